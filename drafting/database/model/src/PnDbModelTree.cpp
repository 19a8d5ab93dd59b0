// Operations of a drawing over its part tree: placements, the search for
// the current instance, empty parts, the tree as text, transforms, real
// colours, entities set aside and the libraries and definitions in use.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnModelDimLink.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimRecords.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnPartLists.h"

using pnstore::detail::Descend;
using pnstore::detail::WalkParts;

namespace {

// Returns a copy of the list, so a caller may free sub-parts while stepping through it. A part
// without contents, or one whose contents are external, gives an empty vector.
std::vector<PnDbPart*> SubParts(const PnDbPart* part) {
    std::vector<PnDbPart*> subs;
    if (!part || !part->PartData() || part->IsExternal())
        return subs;
    PnDbEntList* parts = part->PartData()->EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        subs.push_back(static_cast<PnDbPart*>(parts->GetNext(p)));
    return subs;
}

// Depth first: 1 at the visit of part that is the current instance.
bool FindCurrent(PnDbPart* top, const PnDbPart* current, std::int16_t visit) {
    return !WalkParts(top, [&](PnDbPart* part) {
        // n is the number of earlier visits, so this visit is number n + 1. Example: looking for
        // visit 2, the first arrival finds n = 0 and raises it to 1; the second finds n = 1,
        // matches and stops, leaving the count at 1. The counts must be cleared before the walk
        // starts.
        const std::int16_t n = part->VisitCount();
        if (part == current && n + 1 == visit)
            return Descend::Stop;
        part->SetVisitCount(static_cast<std::int16_t>(n + 1));
        return part->PartData() && !part->IsExternal() ? Descend::Into : Descend::Over;
    });
}

} // namespace

// Puts m in front of the matrix already there, where _SetTopPartMatrix() replaces it. The current
// placement contains the top's matrix, so it gets the same factor; changing one alone would part
// the current instance from its drawn position.
void PnDbModel::SetTopPartMatrix(const PnGeMatrix& m) {
    if (!m_pTopPart)
        return;
    m_pTopPart->SetMatrix(m * m_pTopPart->Matrix());
    m_curMatrix = m * m_curMatrix;
}

// Gives the placement the current part sits in, without its own matrix. If m_curMatrix is P * own,
// multiplying by the inverse of own on the right leaves P. The result tells whether the current
// visit was found in the tree; out is written either way once a top and a current part exist. The
// walk also leaves the visit counts as they stand at the current instance.
short PnDbModel::FFtoCurPart(PnGeMatrix& out) {
    if (!m_pTopPart || !m_pCurPart)
        return 0;
    PnGeMatrix own;
    m_pCurPart->Matrix().Inverse(own);
    out = m_curMatrix * own;
    m_pTopPart->ClearVisitCount();
    return FindCurrent(m_pTopPart, m_pCurPart, m_nVisitCount) ? 1 : 0;
}

// Frees empty parts below the given one, never that part itself, and returns how many went. Null
// means the whole tree; then the top is made current first, so that the current part is not among
// those freed.
int PnDbModel::DelEmptyPart(PnDbPart* part) {
    if (!part) {
        part = m_pTopPart;
        if (!part)
            return 0;
        SetCurPart(part, 1);
    }
    // Depth first in list order, as each part's sub-parts stood when the
    // walk came to it: an empty one is freed, another one searched.
    struct Frame {
        PnDbPart* part;
        // Copied when the frame is made, so SubFreeEntity() can change the real list without
        // upsetting next.
        std::vector<PnDbPart*> subs;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({part, SubParts(part), 0});
    int freed = 0;
    while (!stack.empty()) {
        // f refers into the stack, and the push_back below may move the frames, so f must not be
        // used after it.
        Frame& f = stack.back();
        if (f.next == f.subs.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the sub-part is handled, so the walk resumes at the next one
        // when this frame is on top again.
        PnDbPart* sub = f.subs[f.next++];
        if (sub->IsExternal())
            continue;
        // A part is tested once, on arrival and before its own sub-parts. One that becomes empty
        // only because they were freed is not tested again at this place.
        if (!sub->PartData() || sub->PartData()->IsEmpty()) {
            SubFreeEntity(sub, f.part);
            ++freed;
        } else {
            stack.push_back({sub, SubParts(sub), 0});
        }
    }
    return freed;
}

// Numbers start from counter, which comes back raised by the shared contents numbered. Blanks are
// trimmed from the whole of text, including whatever it held on entry.
void PnDbModel::PrintPartTree(int& counter, std::string& text) {
    if (!m_pTopPart)
        return;
    // Shared contents are numbered where they first appear: their marks -1.
    m_pTopPart->ClearVisitCount();
    if (PnDbPartData* top = m_pTopPart->PartData())
        top->ClearId();
    std::unordered_set<const PnDbPartData*> marked;
    WalkParts(m_pTopPart, [&](PnDbPart* part) {
        PnDbPartData* data = part->PartData();
        // Contents placed several times are entered once; a second insert fails and the walk
        // passes over them.
        if (!data || !marked.insert(data).second)
            return Descend::Over;
        if (data->IsShared())
            data->SetSeqId(-1);
        return Descend::Into;
    });
    m_pTopPart->PrintPartTree(counter, text, 0);
    // The sequence numbers serve this printout only and are cleared again afterwards.
    if (PnDbPartData* top = m_pTopPart->PartData())
        top->ClearId();
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t'; };
    // When text is all blank, first ends up at the end and last at the beginning, so the
    // comparison below fails and the result is empty.
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    text = first < last ? std::string(first, last) : std::string();
}

// Makes the current part stand in as the top until the call with 0. A second call with on set
// changes nothing, because the saved pointer is already filled; otherwise the real top would be
// overwritten and lost.
void PnDbModel::SavePartSaveInfo(short on) {
    if (on) {
        if (!m_pSavedTopPart && m_pCurPart && m_pCurPart != m_pTopPart) {
            m_pSavedTopPart = m_pTopPart;
            m_pTopPart = m_pCurPart;
        }
        return;
    }
    if (m_pSavedTopPart) {
        m_pTopPart = m_pSavedTopPart;
        m_pSavedTopPart = nullptr;
    }
}

// The box is set after the move, since it depends on where the entities now lie.
void PnDbModel::Xform(const PnGeMatrix& m) {
    if (!m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    m_pTopPart->Xform(m);
    SetMBox();
}

// This drawing stays as it is; the caller gets the transformed copy, or null when the copy is not
// a model.
void PnDbModel::XformCopy(const PnGeMatrix& m, PnDbModel*& out) {
    out = dynamic_cast<PnDbModel*>(_Copy());
    if (out)
        out->Xform(m);
}

// Replaces negative, logical colours by real ones. Example: -1 on a layer of colour 3 becomes 3,
// -1 without a layer becomes 0, -2 becomes 0, and 5 stays. A null part means the top one.
void PnDbModel::UpdateLogToRealColor(PnDbPart* part) {
    if (!part)
        part = m_pTopPart;
    if (!part || !part->PartData())
        return;
    WalkParts(part, [&](PnDbPart* at) {
        PnDbPartData* data = at->PartData();
        if (!data)
            return Descend::Over;
        // Kind 13, the sub-parts, is left out because the walk reaches them itself.
        for (const std::int16_t kind : {100, 0, 16, 6, 8, 7, 11, 10, 14}) {
            PnDbEntList* list = data->EntList(kind);
            for (POSITION p = list->GetHeadPosition(); p;) {
                auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
                const std::int16_t c = e->Color();
                if (c >= 0)
                    continue;
                const PnDbLayerTableRecord* layer = e->Layer();
                e->SetColor(c == -1 && layer ? layer->Color() : static_cast<std::int16_t>(0), 0);
            }
        }
        // Not into what another drawing's content places.
        return at->IsExternal() ? Descend::Over : Descend::Into;
    });
}

// Stores copies, so the caller keeps its own entities. The earlier set is freed first, and null
// entries are skipped.
void PnDbModel::SetSymEleList(const std::vector<PnDbEntity*>* list) {
    if (!list)
        return;
    FreeSymEleList();
    PnDbCurrentModel scope(this);
    for (const PnDbEntity* e : *list)
        if (auto* copy = e ? dynamic_cast<PnDbEntity*>(e->_Copy()) : nullptr)
            m_symEle.push_back(copy);
}

// The member is emptied by the swap before any entity is deleted, so code run by a destructor
// finds no dying entities in it.
void PnDbModel::FreeSymEleList() {
    std::vector<PnDbEntity*> held;
    held.swap(m_symEle);
    PnDbCurrentModel scope(this);
    for (PnDbEntity* e : held)
        delete e;
}

// The entities themselves go back through AddEntity(), not copies, so nothing is deleted here. The
// redraw goes through the system's current model, but with this model's placement.
void PnDbModel::RestoreSymEleList(short redraw) {
    std::vector<PnDbEntity*> held;
    held.swap(m_symEle);
    PnDbModel* current = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    for (PnDbEntity* e : held) {
        AddEntity(e);
        if (redraw && current)
            current->DrawEntityOnAllWindow(m_curMatrix, e, -9);
    }
}

namespace {

// 1 when an entity here or below answers yes.
template <class F> short AnyEntity(const PnDbPartData* data, F yes) {
    // Null data gives 0. The walk runs to its end, but yes is not asked again after the first hit.
    bool found = false;
    if (data)
        data->ForEachEntity([&](PnDbEntity* e) { found = found || yes(e); });
    return found ? 1 : 0;
}

// Type 7 alone is not enough: the dimension link must confirm it. Without a link nothing counts as
// a dimension.
bool IsDimension(const PnDbEntity* e) {
    PnModelDimLink* dims = GfModelDimLink();
    return e->EntType() == 7 && dims && dims->IsDimension(e);
}

} // namespace

short PnDbPart::IsUsedDimStyle(const PnDbDimStyleTableRecord* style) const {
    return style ? AnyEntity(
                       m_pPartData,
                       [&](PnDbEntity* e) { return IsDimension(e) && GfStyleOf(e, 7) == style; })
                 : 0;
}

// The definitions searched are those of the system's current drawing, while the part tree is this
// drawing's own.
short PnDbModel::IsUsedDimStyle(const PnDbDimStyleTableRecord* style) const {
    if (!style)
        return 0;
    PnDbModel* current = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (PnDbSymDefTable* defs = current ? current->SymDefTable() : nullptr)
        for (POSITION p = defs->RecordList()->GetHeadPosition(); p;)
            if (auto* d = dynamic_cast<PnDbSymDefTableRecord*>(defs->RecordList()->GetNext(p));
                d && d->IsUsedDimStyle(style))
                return 1;
    return m_pTopPart ? m_pTopPart->IsUsedDimStyle(style) : 0;
}

short PnDbPart::SymDefIsUsedForDim(const PnDbSymDefTableRecord* def) const {
    return def ? AnyEntity(m_pPartData,
                           [&](PnDbEntity* e) {
                               _ARROW arrow;
                               // The link can be used unchecked, because IsDimension() is true
                               // only when there is one. The arrow is read only after Arrow() has
                               // filled it.
                               return IsDimension(e) && GfModelDimLink()->Arrow(e, arrow) &&
                                      GfArrowDraws(arrow, def);
                           })
               : 0;
}

short PnDbModel::SymDefIsUsedForDim(const PnDbSymDefTableRecord* def) const {
    return m_pTopPart ? m_pTopPart->SymDefIsUsedForDim(def) : 0;
}

// Compares names where the dimension style test compares addresses, so a record of the same name
// in another table also counts.
short PnDbPart::TextStyleIsUsedForDim(const std::string& name) const {
    return AnyEntity(m_pPartData, [&](PnDbEntity* e) {
        const PnDbSymbolTableRecord* style = IsDimension(e) ? GfStyleOf(e, 6) : nullptr;
        return style && GfSameRecordName(style->Name(), name);
    });
}

// Adds one reference for each user counted, so three users raise the count by three. It does not
// reset the count first; a repeated call adds them again.
void PnDbPart::UpdateTextStyleNoRef(PnDbSymbolTableRecord* style) {
    if (!style || !m_pPartData)
        return;
    for (int users = m_pPartData->CountStyleUsers(6, style); users > 0; --users)
        style->IncreaseNoRef();
}

// depth is the method's own copy, shared by both callbacks: raised on entering contents and
// lowered on leaving them. A part at depth 2 is indented by six blanks.
void PnDbPart::PrintPartTree(int& counter, std::string& text, int depth) {
    WalkParts(
        this,
        [&](PnDbPart* part) {
            ++part->m_nVisit;
            PnDbPartData* data = part->m_pPartData;
            for (int i = 0; i < depth; ++i)
                text += "   ";
            text += part->Name();
            if (data && data->IsShared()) {
                // The mark -1 means not yet numbered. With counter at 1, the first placement of
                // some shared contents prints -s1 and raises counter to 2; later placements of the
                // same contents print -s1 again.
                if (data->SeqId() == -1)
                    data->SetSeqId(counter++);
                text += "-s" + std::to_string(data->SeqId());
            }
            text += '\n';
            // Must come before depth is raised: a part that is not entered has no leaving call to
            // lower it again.
            if (!data)
                return Descend::Over;
            ++depth;
            return Descend::Into;
        },
        [&](PnDbPart*) { --depth; });
}

// Gathers definitions used from outside and reduces them to the tables that own them. Several
// definitions of one library thus give a single entry.
std::unordered_set<const PnDbObject*> PnDbModel::UsedLibraryTables() const {
    std::vector<PnDbSymDefTableRecord*> used;
    GetExternSymDefList(used);
    // The definitions of the drawing's own table may place library ones.
    if (m_pSymDefTable)
        for (POSITION p = m_pSymDefTable->RecordList()->GetHeadPosition(); p;)
            if (auto* d =
                    dynamic_cast<PnDbSymDefTableRecord*>(m_pSymDefTable->RecordList()->GetNext(p)))
                d->GetExternSymDefList(used);
    std::unordered_set<const PnDbObject*> tables;
    for (const PnDbSymDefTableRecord* d : used)
        tables.insert(d->Owner());
    return tables;
}

void PnDbModel::DeleteUnusedSymLib() {
    const std::unordered_set<const PnDbObject*> tables = UsedLibraryTables();
    // Walks a copy, because RemoveSymLibrary() changes m_symLibs. A library without a definition
    // table is removed too.
    for (PnDbModel* lib : std::vector<PnDbModel*>(m_symLibs))
        if (!lib->SymDefTable() || !tables.count(lib->SymDefTable()))
            RemoveSymLibrary(lib);
}

// Libraries are judged first, while the drawing's unused definitions still count as users of them.
void PnDbModel::Purge() {
    DeleteUnusedSymLib();
    if (!m_pSymDefTable)
        return;
    PnDbCurrentModel scope(this);
    // Deleting a definition can leave the ones it placed unused, so the count is taken again after
    // each pass. If A alone places B, B can go only after A. Ten passes are the limit.
    for (int pass = 0; pass < 10 && m_pSymDefTable->GetUnUsedSymDefCount() > 0; ++pass)
        m_pSymDefTable->DeleteUnUsedSymDef();
}
