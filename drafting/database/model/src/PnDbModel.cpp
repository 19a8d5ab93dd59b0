/*
 * Holds one drawing in memory: its symbol tables, its tree of parts, the journal of changes, and
 * links to symbol libraries and external part drawings. InitModel builds whatever is missing, and
 * most of the later work is handed to the top part or its part data, which walk the entities. One
 * part is current at a time, with a visit number that tells its instances apart and a matrix that
 * places that instance in the drawing. Steps that depend on the system's current model make this
 * model current for their duration. Destruction runs from content to tables to handles, because
 * each stage still refers to the next.
 */
#include "pnstore/PnDbModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "pnshape/PnGeTol.h"

#include "dvplatform/DvNumbers.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbModel, PnDbObject, 0)

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

// Only the class manager is made here. The tables, the top part and the undo manager come from
// InitModel, so the methods below check for a missing table or top part.
PnDbModel::PnDbModel(const PnDbObject* owner, const std::string& version)
    : PnDbObject(owner), m_version(version), m_pClassManager(new PnDbClassManager) {}

PnModelReactor::~PnModelReactor() = default;

// The model takes ownership: RemoveModelReactor and the destructor delete what is listed, so a
// reactor must come from new. A second listing of the same one is refused because the destructor
// would then delete it twice.
void PnDbModel::AddModelReactor(PnModelReactor* reactor) {
    if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void PnDbModel::RemoveModelReactor(PnModelReactor* reactor) {
    const auto at = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    // A reactor that is not listed here is left alone and stays with the caller; only a listed one
    // is deleted.
    if (!reactor || at == m_reactors.end())
        return;
    m_reactors.erase(at);
    delete reactor;
}

short PnDbModel::SetCurLineType(const std::string&) const {
    PnDbModel* current = CurModel();
    PnDbLinetypeTable* table = current ? current->LineTypeTable() : nullptr;
    // The current one may be the by-layer or by-block marker, which is no
    // record: every line type answers code 1.
    return table && table->CurRecord() ? static_cast<short>(1) : static_cast<short>(0);
}

PnDbModel::~PnDbModel() {
    // The entities leave their layers, so the part tree goes before the
    // tables; every object leaves the handle table, so it goes last.
    PnDbModel* saved = CurModel();
    ResetContent();
    delete m_pClassManager;
    m_pClassManager = nullptr;
    for (PnModelReactor* r : m_reactors)
        delete r;
    m_reactors.clear();
    // Its items went with the entities that held them; the rest go here.
    PnHostDocument* own = m_pOwnDocument;
    m_pOwnDocument = nullptr;
    delete own;
    // m_pDocument can also name a document this model does not own, so it is cleared only when it
    // was the one just deleted.
    if (m_pDocument == own)
        m_pDocument = nullptr;
    // The model that was current on entry becomes current again, except when it is this one, which
    // would leave the system pointing at freed memory.
    if (gpDbSystem)
        gpDbSystem->SetCurModel(saved == this ? nullptr : saved);
}

void PnDbModel::AdoptDocument(PnHostDocument* doc) {
    // Adopting the document already held must do nothing, or the delete below would destroy the
    // one being kept. Any other call, null included, ends the life of the former document once
    // both members have moved on.
    if (doc == m_pOwnDocument)
        return;
    PnHostDocument* old = m_pOwnDocument;
    m_pOwnDocument = doc;
    m_pDocument = doc;
    delete old;
}

void PnDbModel::DeleteTopPart() {
    // The part standing in for the top part belongs to the tree.
    if (m_pSavedTopPart)
        m_pTopPart = m_pSavedTopPart;
    m_pSavedTopPart = nullptr;
    FreeSymEleList();
    PnDbPart* top = m_pTopPart;
    // Both pointers are cleared before anything is deleted, so code reached while the tree comes
    // down finds no top part instead of a half-destroyed one. The data to free is also noted
    // beforehand, since it cannot be asked of the top part afterwards.
    m_pTopPart = m_pCurPart = nullptr;
    if (!top)
        return;
    // The top part data of a drawing loaded for an external part is
    // external, which no part deletes: it goes with its drawing.
    PnDbPartData* owned =
        top->PartData() && top->PartData()->IsModelOwned() ? top->PartData() : nullptr;
    delete top;
    if (owned) {
        // Parts of other drawings that still place it lose it with this one.
        for (PnDbPart* part : std::vector<PnDbPart*>(owned->SharedPart()))
            part->SetPartData(nullptr);
        delete owned;
    }
}

// The model owns its handle table and deletes the former one here. The model's own entry is not
// moved to the new table; InitModel does that when it sees that the two differ.
void PnDbModel::SetStubManager(PnDbStubManager* stubs) {
    if (stubs == m_pStubs)
        return;
    delete m_pStubs;
    m_pStubs = stubs;
}

// full decides whether new tables get their standard records, and withUndo whether changes are
// journalled. InitModel(0, 0) gives bare tables, a top part with an empty name and a dummy undo
// manager. The order matters: handles come before records, text styles before dimension styles,
// and layers before the top part.
void PnDbModel::InitModel(short withUndo, short full) {
    PnDbCurrentModel scope(this);
    // Called again on a model that holds records, it only adds what is
    // missing: a new handle table would leave every record made before
    // with a handle the next object takes again, which a save then writes
    // twice.
    if (!m_pStubs) {
        SetStubManager(new PnDbStubManager(1024));
        if (StubTable())
            StubTable()->Remove(this);
        SetHandle(-1);
        m_pStubs->Add(this);
    } else if (StubTable() != m_pStubs) {
        // Reached when a handle table was set from outside: the model is still listed in another
        // table or in none. It leaves the old table before its handle is reset, and joins the new
        // one last.
        if (StubTable())
            StubTable()->Remove(this);
        SetHandle(-1);
        m_pStubs->Add(this);
    }
    if (!m_pLinetypeTable) {
        m_pLinetypeTable = new PnDbLinetypeTable(this);
        if (full)
            m_pLinetypeTable->Init(std::string());
    }
    if (!m_pLayerTable) {
        m_pLayerTable = new PnDbLayerTable(this);
        if (full)
            m_pLayerTable->Init(std::string());
    }
    if (!m_pHatchTable) {
        m_pHatchTable = new PnDbHatchPatternTable(this);
        if (full)
            m_pHatchTable->Init(std::string());
    }
    if (!m_pTextStyleTable) {
        m_pTextStyleTable = new PnDbTextStyleTable(this);
        if (full)
            m_pTextStyleTable->Init(std::string());
    }
    if (!m_pDimStyleTable) {
        m_pDimStyleTable = new PnDbDimStyleTable(this);
        // The dimension styles are set up from the text style table, which therefore has to exist
        // by now.
        if (full)
            m_pDimStyleTable->Init(m_pTextStyleTable);
        // A full model should not be left without a current dimension style, so STANDARD is chosen
        // when Init has picked none.
        if (full && !m_pDimStyleTable->CurRecord())
            m_pDimStyleTable->SetCurRecord("STANDARD");
    }
    if (!m_pMlineStyleTable) {
        m_pMlineStyleTable = new PnDbMlineStyleTable(this);
        if (full)
            m_pMlineStyleTable->Init(std::string());
    }
    if (!m_pRegAppTable)
        m_pRegAppTable = new PnDbRegAppTable(this);
    if (!m_pUCSTable) {
        m_pUCSTable = new PnDbUCSTable(this);
        if (full)
            m_pUCSTable->Init(std::string());
    }
    if (!m_pViewTable)
        m_pViewTable = new PnDbViewTable(this);
    if (!m_pVPortTable) {
        m_pVPortTable = new PnDbVPortTable(this);
        if (full)
            m_pVPortTable->Init(std::string());
    }
    if (!m_pXtdpGlobal)
        m_pXtdpGlobal = new PnDbXtdpGlobal(this);
    if (!m_pSymDefTable)
        m_pSymDefTable = new PnDbSymDefTable(this);
    if (!m_pTopPart) {
        m_pTopPart = new PnDbPart(nullptr, full ? "root" : "");
        m_pCurPart = m_pTopPart;
        m_nVisitCount = 1;
        // The top part counts as an entity of the layer that is current now. UpdateLayerCount
        // counts it separately too, so the two must stay in step.
        if (full && m_pLayerTable->CurRecord())
            static_cast<PnDbLayerTableRecord*>(m_pLayerTable->CurRecord())
                ->AddEntity(static_cast<PnDbEntity*>(m_pTopPart));
    }
    // Unlike the tables, the undo manager is replaced on every call, so calling InitModel again on
    // a drawing in use drops its journal.
    if (withUndo)
        InitUndoManager();
    else
        DummyUndoManager();
}

void PnDbModel::InitUndoManager() {
    PnDbCurrentModel scope(this);
    delete m_pUndo;
    m_pUndo = new PnUndo(0);
    m_pUndo->ResetUndo();
}

void PnDbModel::DummyUndoManager() {
    delete m_pUndo;
    m_pUndo = new PnUndo(1);
}

// Only the pointer changes. The former top part is not deleted and the current part stays as it
// was, so a caller has to deal with both.
short PnDbModel::SetTopPart(PnDbPart* part) {
    if (!part)
        return 0;
    m_pTopPart = part;
    return 1;
}

short PnDbModel::SetCurPart(PnDbPart* part, std::int16_t visit) {
    // Visits count from 1. Asking for the instance that is already current also answers 0, so 0
    // means that nothing changed and not always that the request was bad.
    if (!part || visit < 1 || (part == m_pCurPart && visit == m_nVisitCount))
        return 0;
    // Working in an external part means opening its drawing: the host's.
    if (part->IsExternal()) {
        // The path is left where the host can pick it up, and the current part, visit and matrix
        // stay as they were.
        if (gp)
            gp->m_externPartPath = part->PartData()->Path();
        return 0;
    }
    // The journal entry holds the part and visit being left, so it has to be written before either
    // member changes.
    if (m_pUndo) {
        std::int16_t old = m_nVisitCount;
        m_pUndo->WriteUndoPart(PnUndo::kPartCurrent, m_pCurPart, &old);
    }
    m_pCurPart = part;
    // Part data can be shared by several parts but has one owner, so the part now being worked in
    // takes that place.
    if (part->PartData())
        part->PartData()->SetOwner(part);
    m_nVisitCount = visit;
    PnGeMatrix m;
    if (part != m_pTopPart || visit != 1)
        FindResultMatrix(part, visit, m);
    else
        m = part->Matrix();
    // The stored inverse is not renewed here. CurInvMatrix tests it against this matrix and works
    // out a new one when the two disagree.
    m_curMatrix = m;
    return 1;
}

short PnDbModel::FindResultMatrix(PnDbPart* part, std::int16_t visit, PnGeMatrix& out) {
    if (!m_pTopPart)
        return 0;
    // The visit counts are kept in the tree itself, so they are cleared before the walk. Counts
    // left by an earlier search would make visit 2 mean some other instance.
    m_pTopPart->ClearVisitCount();
    if (!m_pTopPart->_FindResultMatrix(part, visit, out))
        return 0;
    PlaceInTop(part, out);
    return 1;
}

// Both callers have checked that there is a top part, which is needed here. For the top part
// itself nothing is added, since its own matrix must not be applied twice.
void PnDbModel::PlaceInTop(const PnDbPart* part, PnGeMatrix& out) const {
    // The walk composes only shared content's matrices, but drawing
    // applies the top's own matrix (the view twist) to the whole tree: a
    // placement below the top without it would put the current instance
    // apart from the rest of the drawing.
    if (part != m_pTopPart && !m_pTopPart->IsShared())
        out = m_pTopPart->Matrix() * out;
}

short PnDbModel::GetPartParentMatrix(PnDbPart* part, std::int16_t visit, PnGeMatrix& out) {
    if (!m_pTopPart)
        return 0;
    m_pTopPart->ClearVisitCount();
    // The walk starts from the identity, so the top part's matrix is not in the result until
    // PlaceInTop adds it.
    if (!m_pTopPart->_GetPartParentMatrix(PnGeMatrix(), part, visit, out))
        return 0;
    PlaceInTop(part, out);
    return 1;
}

long PnDbModel::GetPartNum() {
    if (!m_pTopPart || !m_pTopPart->PartData())
        return 0;
    // The ids serve as marks during the count. They are cleared before it so that old marks do not
    // distort the result, and after it so that none are left for the next walk.
    m_pTopPart->PartData()->ClearId();
    const long n = m_pTopPart->GetPartNum();
    m_pTopPart->PartData()->ClearId();
    return n;
}

// The current part is searched first, so when a name occurs both there and elsewhere in the tree,
// the one nearer to the work in hand is found.
short PnDbModel::GetPartFromName(PnDbPart*& out, const std::string& name) {
    if (m_pCurPart && m_pCurPart->GetPartFromName(out, name))
        return 1;
    return m_pTopPart ? m_pTopPart->GetPartFromName(out, name) : 0;
}

// The box is worked out in the tree and then copied. m_boxMin and m_boxMax do not follow later
// edits until this or SetMBoxAll is called again.
void PnDbModel::SetMBox() {
    if (!m_pTopPart)
        return;
    m_pTopPart->SetMBox();
    m_pTopPart->GetMBox(m_boxMin, m_boxMax);
}

void PnDbModel::SetMBoxAll() {
    if (!m_pTopPart)
        return;
    m_pTopPart->SetMBoxAll();
    m_pTopPart->GetMBox(m_boxMin, m_boxMax);
}

// This only resets the counts. They have to be built up again before anything relies on them,
// because PnDbLayerTable::_MergeLayer takes a zero count to mean that a layer has no users.
void PnDbModel::ClearLayerCounts() {
    if (!m_pLayerTable)
        return;
    for (POSITION p = m_pLayerTable->RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbLayerTableRecord*>(m_pLayerTable->RecordList()->GetNext(p))->ClearNoRef();
}

void PnDbModel::ClearTextStyleCounts() {
    if (!m_pTextStyleTable)
        return;
    for (POSITION p = m_pTextStyleTable->RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbSymbolTableRecord*>(m_pTextStyleTable->RecordList()->GetNext(p))
            ->ClearNoRef();
}

std::int16_t PnDbModel::SetColor(std::int16_t c) {
    const std::int16_t old = m_nColor;
    m_nColor = c;
    return old;
}

double PnDbModel::SetWidth(double w) {
    const double old = m_dWidth;
    // Besides real widths only the exact values -1 and -2 are accepted. With a width of 0.5 set,
    // SetWidth(-0.5) returns 0.5 and changes nothing, so the result does not show whether the
    // value was taken.
    if (w >= 0.0 || w == -1.0 || w == -2.0)
        m_dWidth = w;
    return old;
}

double PnDbModel::SetScale(double s) {
    const double old = m_dScale;
    // Zero, negative and NaN scales are ignored, and the old value is returned either way.
    if (s > 0.0)
        m_dScale = s;
    return old;
}

double PnDbModel::SetLtScale(double s) {
    const double old = m_dLtScale;
    if (s > 0.0)
        m_dLtScale = s;
    return old;
}

short PnDbModel::SetDrawScale(double s) {
    // The comparison is written in the negative so that NaN, which fails every comparison, is
    // refused along with values below the tolerance. Infinity would pass it and needs the second
    // test.
    if (!(s >= gvMathTol) || !std::isfinite(s))
        return 0;
    m_dDrawScale = s;
    return 1;
}

std::string PnDbModel::FontName(std::int16_t i) const {
    // An index outside the table gives an empty string, so callers need no range check but cannot
    // tell it from an empty name.
    return i >= 0 && i < static_cast<int>(m_fontTable.size()) ? m_fontTable[i] : std::string();
}

short PnDbModel::SetFontName(std::int16_t i, const std::string& name) {
    if (i < 0 || i >= static_cast<int>(m_fontTable.size()))
        return 0;
    m_fontTable[i] = name;
    return 1;
}

short PnDbModel::AddFontName(const std::string& name) {
    if (std::find(m_fontTable.begin(), m_fontTable.end(), name) != m_fontTable.end())
        return 0;
    m_fontTable.push_back(name);
    return static_cast<short>(m_fontTable.size() - 1);
}

short PnDbModel::SetFontTable(const std::vector<std::string>* table) {
    if (!table)
        return 0;
    m_fontTable = *table;
    return 1;
}

PnDbDictionary* PnDbModel::Dictionary(const std::string& name) const {
    for (PnDbDictionary* d : m_dictionaries)
        if (d->Name() == name)
            return d;
    return nullptr;
}

short PnDbModel::AddDictionary(PnDbDictionary* dictionary) {
    if (!dictionary)
        return 0;
    // One listing each: adding a listed dictionary again keeps it once.
    if (std::find(m_dictionaries.begin(), m_dictionaries.end(), dictionary) == m_dictionaries.end())
        m_dictionaries.push_back(dictionary);
    // The owner is set even when the dictionary was already listed. From here on the model may
    // delete it, through DeleteDictionary.
    dictionary->SetOwner(this);
    return 1;
}

// Only the first dictionary of that name goes. The erase invalidates the iterator, so the method
// returns at once instead of going on with the loop.
short PnDbModel::DeleteDictionary(const std::string& name) {
    for (auto it = m_dictionaries.begin(); it != m_dictionaries.end(); ++it)
        if ((*it)->Name() == name) {
            delete *it;
            m_dictionaries.erase(it);
            return 1;
        }
    return 0;
}

PnDbModel* PnDbModel::SymLibrary(const std::string& fileName) const {
    for (PnDbModel* m : m_symLibs)
        if (m->FileName() == fileName)
            return m;
    return nullptr;
}

short PnDbModel::DeleteSymLibrary(const std::string& fileName) {
    PnDbModel* lib = SymLibrary(fileName);
    if (!lib)
        return 0;
    // Only the link is removed; the library's model lives on. This differs from DeleteExternPart,
    // which deletes the model it finds.
    RemoveSymLibrary(lib);
    return 1;
}

// A listed model can be deleted through DeleteExternPart, so it must be listed once and not be
// freed elsewhere while it is here. A repeat answers 0, unlike AddSymLibrary, which answers 1.
short PnDbModel::AddExternPart(PnDbModel* model) {
    if (!model ||
        std::find(m_externParts.begin(), m_externParts.end(), model) != m_externParts.end())
        return 0;
    m_externParts.push_back(model);
    return 1;
}

short PnDbModel::DeleteExternPart(const std::string& fileName) {
    for (auto it = m_externParts.begin(); it != m_externParts.end(); ++it) {
        if ((*it)->FileName() != fileName)
            continue;
        PnDbModel* m = *it;
        // The entry leaves the list before the model dies, so no search by file name can meet a
        // dead one. The model is made current for its own deletion, and its destructor then sets
        // no current model rather than itself.
        m_externParts.erase(it);
        PnDbCurrentModel scope(m);
        delete m;
        return 1;
    }
    return 0;
}

PnDbModel* PnDbModel::ExternPartPtr(const std::string& fileName) const {
    for (PnDbModel* m : m_externParts)
        if (m->FileName() == fileName)
            return m;
    return nullptr;
}

short PnDbModel::IsExistExternPart(const std::string& fileName) const {
    return ExternPartPtr(fileName) ? 1 : 0;
}

POSITION PnDbModel::AddEntity(PnDbEntity* entity, PnDbPart* part) {
    if (!entity)
        return nullptr;
    // Without a part the entity goes into the current part. A null position means that there was
    // no entity or no part data to take it; nothing is journalled here.
    PnDbPart* into = part ? part : m_pCurPart;
    if (!into || !into->PartData())
        return nullptr;
    return into->PartData()->AddEntity(entity);
}

short PnDbModel::SubtractEntity(PnDbEntity* entity, PnDbPart* part) {
    PnDbPart* from = part ? part : m_pCurPart;
    if (!entity || !from || !from->PartData())
        return 0;
    return from->PartData()->SubtractEntity(entity);
}

namespace {

// A removed part goes into the journal whole, in the form a drawing file
// holds, which nests only so deep: a deeper content is journalled in
// pieces this many levels apart, the deepest first, so that undo puts back
// the outer piece and then each one below into the part that held it.
constexpr int kJournalPieceDepth = 256;

// The parts of part's own content (through content no other part places)
// that begin a piece, the deepest first, each with the part holding it.
std::vector<std::pair<PnDbPart*, PnDbPart*>> JournalPieces(PnDbPart* part) {
    // path holds the chain from the outermost part down to the one being visited. A part is judged
    // on the way out, after it is popped, so its depth is the path's size and its holder is the
    // last entry. A chain of 600 parts nested below the given one yields the part at depth 512
    // first and then the one at 256.
    std::vector<std::pair<PnDbPart*, PnDbPart*>> pieces;
    std::vector<PnDbPart*> path;
    pnstore::detail::WalkParts(
        part,
        [&](PnDbPart* sub) {
            // Content that other parts place as well, or that belongs to another drawing, is not
            // cut up, so the walk does not go into it.
            if (sub != part && (!sub->PartData() || sub->IsShared() || sub->IsExternal()))
                return pnstore::detail::Descend::Over;
            path.push_back(sub);
            return pnstore::detail::Descend::Into;
        },
        [&](PnDbPart* sub) {
            path.pop_back();
            const std::size_t depth = path.size();
            // Depth 0 is the removed part itself, which the caller journals, and which has no
            // holder on the path.
            if (depth > 0 && depth % kJournalPieceDepth == 0)
                pieces.emplace_back(sub, path.back());
        });
    return pieces;
}

} // namespace

short PnDbModel::SubFreeEntity(PnDbEntity* entity, PnDbPart* part) {
    if (!entity)
        return 0;
    // Only a part (type 13) can nest, and splitting matters only while the journal is being
    // written. Each piece goes through this same method, and by its turn the deeper pieces are
    // gone, so it is not split again.
    if (m_pUndo && m_pUndo->UndoDataWriteFlag() && entity->EntType() == 13 &&
        GfPartTreeDepth(static_cast<PnDbPart*>(entity)) >= kJournalPieceDepth)
        for (auto [piece, holder] : JournalPieces(static_cast<PnDbPart*>(entity)))
            SubFreeEntity(piece, holder);
    // The data comes from the given part, or else from the entity's owner. If that yields nothing,
    // the current part's data is used, also when a part was given that has none.
    PnDbPartData* data = part ? part->PartData() : dynamic_cast<PnDbPartData*>(entity->Owner());
    if (!data && m_pCurPart)
        data = m_pCurPart->PartData();
    if (!data)
        return 0;
    // An entity without an owner gets one before the journal entry is written, so that the entry
    // can tell where the entity belonged.
    if (!entity->Owner())
        entity->SetOwner(data);
    // Every removal is journalled, OLE entities' too.
    if (m_pUndo)
        m_pUndo->WriteUndoEnt(PnUndo::kEntRemoved, entity, nullptr);
    // The system is told while the entity is still whole. Like the journal entry, this has to come
    // before the freeing below.
    if (gpDbSystem)
        gpDbSystem->PreFreeEntity(this, entity);
    data->SubFreeEntity(entity);
    return 0;
}

double PnDbModel::VersionNumber() const {
    double v = 0.0;
    // Text that is no number counts as version 0.0, so a result of 0.0 can also mean an unreadable
    // version.
    return dvp::ParseNumber(m_version, v) ? v : 0.0;
}

// A library that is already linked is not listed twice but still answers 1. The link does not make
// this model the library's owner.
short PnDbModel::AddSymLibrary(PnDbModel* lib) {
    if (!lib)
        return 0;
    if (!IsRefered(lib))
        m_symLibs.push_back(lib);
    return 1;
}

void PnDbModel::RemoveSymLibrary(PnDbModel* lib) {
    std::erase(m_symLibs, lib);
}

short PnDbModel::IsRefered(const PnDbModel* lib) const {
    for (const PnDbModel* m : m_symLibs)
        if (m == lib)
            return 1;
    return 0;
}

std::int16_t PnDbModel::SetBkColor(std::int16_t c) {
    const std::int16_t old = m_nBkColor;
    m_nBkColor = c;
    return old;
}

void PnDbModel::UpdateLayerCount(PnDbLayerTableRecord* layer) {
    if (!layer)
        return;
    // The count is rebuilt from nothing, so earlier drift does not carry over. The top part is not
    // among its own entities and is therefore counted apart from its data.
    layer->ClearNoRef();
    if (!m_pTopPart)
        return;
    if (m_pTopPart->Layer() == layer)
        layer->IncreaseNoRef();
    if (m_pTopPart->PartData())
        m_pTopPart->PartData()->UpdateLayerCount(layer);
}

void PnDbModel::SubFreeLayerWithEntity(PnDbLayerTableRecord* layer) {
    SubFreeDefinedLineTypeEntityInLayer(layer, 0);
}

void PnDbModel::SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short flag) {
    if (!layer || !m_pTopPart || !m_pTopPart->PartData())
        return;
    // The freeing goes through this drawing's journal. Every entity lets
    // the snap engine and the pick list go of itself as it is freed, so no
    // candidate is left pointing at it.
    PnDbCurrentModel scope(this);
    m_pTopPart->PartData()->SubFreeLayerWithEntity(layer, flag);
}

// gl may be null, as it is when _MergeLayer of the layer table has no surface. This form goes
// straight to the part data, while the one below goes through the top part itself.
void PnDbModel::MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (m_pTopPart && m_pTopPart->PartData())
        m_pTopPart->PartData()->MergeLayer(gl, from, to);
}

void PnDbModel::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    if (!m_pTopPart)
        return;
    // The update status on the part data is cleared before the merge so that marks left by an
    // earlier pass do not affect this one. MergeStyle does the same.
    if (m_pTopPart->PartData())
        m_pTopPart->PartData()->ClearUpdateStyleStatus();
    m_pTopPart->MergeLayer(from, to);
}

void PnDbModel::MergeStyle(short type, const PnDbSymbolTableRecord* from,
                           PnDbSymbolTableRecord* to) {
    if (!m_pTopPart || !m_pTopPart->PartData())
        return;
    m_pTopPart->PartData()->ClearUpdateStyleStatus();
    m_pTopPart->PartData()->MergeStyle(type, from, to);
}

std::uint32_t PnDbModel::UpdateTextStyleNoRef(const std::string& name) {
    PnDbSymbolTableRecord* style = m_pTextStyleTable ? m_pTextStyleTable->GetAt(name) : nullptr;
    if (!style)
        return 0;
    // The style is recounted over the whole drawing rather than read from its stored count. A name
    // that is not in the table answers 0, the same as an unused style.
    style->ClearNoRef();
    if (m_pTopPart)
        m_pTopPart->UpdateTextStyleNoRef(style);
    return style->NoReferenced();
}

short PnDbModel::TextStyleIsUsedForDim(const std::string& name) const {
    return m_pTopPart ? m_pTopPart->TextStyleIsUsedForDim(name) : 0;
}

// Line types are referred to from three places: the part tree, the multiline styles and the
// layers. All three have to be moved before the old record can be given up.
void PnDbModel::MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to) {
    if (m_pTopPart)
        m_pTopPart->MergeLinetype(from, to);
    if (m_pMlineStyleTable)
        m_pMlineStyleTable->MergeLinetype(from, to);
    if (!m_pLayerTable)
        return;
    for (POSITION p = m_pLayerTable->RecordList()->GetHeadPosition(); p;) {
        auto* layer = static_cast<PnDbLayerTableRecord*>(m_pLayerTable->RecordList()->GetNext(p));
        if (layer->Linetype() == from)
            layer->SetLinetype(to);
    }
}

PnGeMatrix PnDbModel::CurInvMatrix() const {
    // A stored inverse left behind by a later change of the matrix would
    // carry points to the wrong place.
    if ((m_curMatrix * m_curInvMatrix).IsEqualTo(PnGeMatrix(), gvMathTol))
        return m_curInvMatrix;
    // With a matrix that scales by 2 and a stored inverse still at the identity, the product is
    // not the identity, so a scale of 0.5 is worked out here. The result is not stored. A matrix
    // without an inverse gives the identity, which leaves points where they are.
    PnGeMatrix inv;
    if (!m_curMatrix.Inverse(inv))
        inv = PnGeMatrix();
    return inv;
}

namespace {

// The record's type code picks the table. A code without a case of its own falls to the layer
// table, so a new kind of record needs a case here before it is added or removed.
PnDbSymbolTable* TableFor(const PnDbModel& m, short type) {
    switch (type) {
    case 1:
        return (m.LineTypeTable());
    case 6:
        return (m.TextStyleTable());
    case 7:
        return (m.DimStyleTable());
    case 8:
        return (m.HatchPatternTable());
    case 10:
        return m.SymDefTable();
    case 14:
        return (m.MlineStyleTable());
    default:
        return (m.LayerTable());
    }
}

} // namespace

short PnDbModel::AddSymbolTableRecord(PnDbSymbolTableRecord* record) {
    PnDbSymbolTable* table = record ? TableFor(*this, record->RecordType()) : nullptr;
    // A record is also refused when its table has not been made yet, as on a model that InitModel
    // has not set up.
    if (!table)
        return 0;
    if (m_pStubs)
        m_pStubs->Add(record);
    return table->Add(record);
}

short PnDbModel::SubtractSymbolTableRecord(PnDbSymbolTableRecord* record) {
    PnDbSymbolTable* table = record ? TableFor(*this, record->RecordType()) : nullptr;
    // The table is asked first because it can refuse to let the record go. In that case the record
    // must also keep its place in the handle table.
    if (!table || !table->Detach(record))
        return 0;
    if (m_pStubs)
        m_pStubs->Remove(record);
    return 1;
}

short PnDbModel::SubFreeSymbolTableRecord(PnDbSymbolTableRecord* record) {
    // A record still in its table (or in use) is not freed.
    if (!SubtractSymbolTableRecord(record))
        return 0;
    delete record;
    return 1;
}

namespace {

// Every entity of the part data and of the part data it places, each part
// data once; external parts' drawings are not entered.
template <class F> void ForEachOwnEntity(PnDbPartData* top, F f) {
    // The top data counts as seen from the start. Data placed by three parts has all three parts
    // passed to f but its content only once. The explicit stack keeps deep nesting from using up
    // the call stack.
    std::unordered_set<const PnDbPartData*> seen{top};
    std::vector<PnDbPartData*> stack{top};
    while (!stack.empty()) {
        PnDbPartData* data = stack.back();
        stack.pop_back();
        for (POSITION p = data->OrderList()->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(data->OrderList()->GetNext(p));
            f(e);
            if (e->EntType() != 13)
                continue;
            PnDbPartData* inner = static_cast<PnDbPart*>(e)->PartData();
            if (inner && !inner->IsExternal() && seen.insert(inner).second)
                stack.push_back(inner);
        }
    }
}

} // namespace

void PnDbModel::MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to) {
    if (!from || from == to || !m_pTopPart || !m_pTopPart->PartData())
        return;
    // Gathered first: retargeting changes the definitions' instance lists.
    std::vector<PnDbEntity*> users;
    ForEachOwnEntity(m_pTopPart->PartData(), [&](PnDbEntity* e) {
        // A symbol definition shared with external drawings is moved only for the users in this
        // drawing's own content, as the walk stops at external data.
        if (GfSymDefOf(e) == from)
            users.push_back(e);
    });
    for (PnDbEntity* e : users)
        e->ReplaceStyle(10, from, to);
}

void PnDbModel::GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const {
    PnDbPartData* top = m_pTopPart ? m_pTopPart->PartData() : nullptr;
    if (!top)
        return;
    std::vector<PnDbSymDefTableRecord*> found;
    top->ClearId();
    top->GetExternSymDefList(found);
    top->ClearId();
    // Each once, after what the caller has.
    std::unordered_set<const PnDbSymDefTableRecord*> listed(out.begin(), out.end());
    // The insert both tests and records, so repeats within found drop out too. If out holds A and
    // the walk gives B, A, B, the caller ends up with A, B.
    for (PnDbSymDefTableRecord* d : found)
        if (listed.insert(d).second)
            out.push_back(d);
}
