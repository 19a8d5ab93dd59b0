/*
 * Keeps symbol definitions in two lists: the base table's record list, and m_order, which points
 * at the same records sorted by name, so a record that enters or leaves one has to do so in the
 * other. Definitions can place one another through instances, and much of the work follows from
 * that: DepthWalk measures the nesting, saving sorts the records by it, and copying, merging and
 * replacing redirect instances to the right record. Loading reads the path and the records, then
 * CleanUp drops unusable entries and rebuilds m_order, and its counts go to the filer's or the
 * model's report.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbSymDefTable, PnDbSymbolTable, 0)

namespace {

using Rec = PnDbSymDefTableRecord;

// The cast is unchecked. It holds for the record list because Add refuses a record of another
// class.
Rec* AsRec(PnObject* o) {
    return static_cast<Rec*>(o);
}

PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// Byte order with case, as the order list sorts.
int CompareNames(const std::string& a, const std::string& b) {
    return a.compare(b);
}

// A snapshot of the pointers: callers can unlink or delete records, or refill the record list,
// while they loop over the result.
std::vector<Rec*> Records(const PnDbSymbolTable& t) {
    std::vector<Rec*> all;
    for (POSITION p = t.RecordList()->GetHeadPosition(); p;)
        all.push_back(AsRec(t.RecordList()->GetNext(p)));
    return all;
}

// Also a snapshot, so that an instance can be taken out of the definition during a loop. Null
// entries are passed on as they are; CleanUp therefore removes them before it calls this.
std::vector<PnDbEntity*> Entities(const Rec* r) {
    std::vector<PnDbEntity*> all;
    for (POSITION p = r->EntListPtr()->GetHeadPosition(); p;)
        all.push_back(Ent(r->EntListPtr()->GetNext(p)));
    return all;
}

// Calls f(dimension) for every dimension of the model, in its parts and in
// its definitions.
template <class F> void ForEachDimension(PnDbModel* model, F f) {
    if (!model)
        return;
    // By class: every dimension kind derives from the dimension base.
    auto visit = [&f](PnDbEntity* e) {
        if (auto* dim = dynamic_cast<PnDbDimension*>(e))
            f(dim);
    };
    // Parts and definitions hold separate entity lists, so both are visited. A dimension inside a
    // definition is met once, however many instances place that definition.
    if (model->TopPart() && model->TopPart()->PartData())
        model->TopPart()->PartData()->ForEachEntity(visit);
    if (PnDbSymDefTable* defs = model->SymDefTable())
        for (Rec* r : Records(*defs))
            for (PnDbEntity* e : Entities(r))
                visit(e);
}

// The definitions drawn as arrows by the current model's dimension styles or
// dimensions, gathered once for a walk over the table.
struct ArrowsInUse {
    PnDbDimStyleTable* styles = nullptr;
    std::unordered_set<const PnDbSymbolTableRecord*> byDimensions;

    ArrowsInUse() {
        PnDbModel* model = CurModel();
        styles = model ? model->DimStyleTable() : nullptr;
        ForEachDimension(model, [this](PnDbDimension* d) {
            // The symbol of an arrow end counts only while its type is kUserArrow; a pointer left
            // beside another arrow type does not keep a definition in use. The two ends are judged
            // separately.
            const _ARROW a = d->Arrow();
            if (a.type1 == kUserArrow && a.symbol1)
                byDimensions.insert(a.symbol1);
            if (a.type2 == kUserArrow && a.symbol2)
                byDimensions.insert(a.symbol2);
        });
    }
    bool Uses(const Rec* r) const {
        // The dimension styles are asked afresh each time, while the dimensions were collected by
        // the constructor. An object of this type therefore goes stale when a dimension changes
        // its arrow, and should live no longer than one walk.
        return (styles && styles->UseForArrow(r)) || byDimensions.count(r) != 0;
    }
};

// Depth first over the definitions of `table` reached from root, with its own
// stack. onBackEdge(definition, instance) is told of each instance that
// places a definition still being walked (the nesting closes there); the
// depths found are memoised (-1 for a definition whose nesting closes).
struct DepthWalk {
    const PnDbSymDefTable* table;
    std::unordered_map<const Rec*, int> depth; // 0 while being walked

    // Gives the number of nesting levels under root, counting root itself: if A places B and B
    // places C, which places nothing, C gets 1, B gets 2 and A gets 3. A closed nesting gives -1.
    // The depth map outlives the call, so running one walk over many roots visits the entities of
    // a definition once.
    template <class OnBackEdge> int Run(Rec* root, OnBackEdge onBackEdge) {
        if (auto it = depth.find(root); it != depth.end())
            return it->second == 0 ? -1 : it->second;
        struct Frame {
            Rec* def;
            POSITION pos;
            int best;
            bool closes;
        };
        std::vector<Frame> stack{{root, root->EntListPtr()->GetHeadPosition(), 0, false}};
        depth[root] = 0;
        int result = 1;
        while (!stack.empty()) {
            // This reference points into the vector and dies with any push or pop. That is why
            // closes is copied out before pop_back, and why the push below is followed at once by
            // continue.
            Frame& f = stack.back();
            if (!f.pos) {
                const int d = f.closes ? -1 : f.best + 1;
                depth[f.def] = d;
                result = d;
                const bool closes = f.closes;
                stack.pop_back();
                if (!stack.empty()) {
                    // A closed nesting spreads outwards: whatever places such a definition is
                    // closed too. Its d of -1 cannot raise best, so the flag has to carry the
                    // news.
                    stack.back().closes = stack.back().closes || closes;
                    stack.back().best = std::max(stack.back().best, d);
                }
                continue;
            }
            // GetNext moves f.pos past the instance before anything is done with it, so onBackEdge
            // may remove that instance from the list without upsetting the walk.
            PnDbEntity* e = Ent(f.def->EntListPtr()->GetNext(f.pos));
            // The test against root lets a record of another table be measured as well: a nesting
            // that leads back to it is still recognised.
            Rec* inner = GfSymDefOf(e);
            // Definitions of other tables (libraries) are leaves here.
            if (!inner || (inner->Owner() != table && inner != root))
                continue;
            auto it = depth.find(inner);
            if (it == depth.end()) {
                depth[inner] = 0;
                stack.push_back({inner, inner->EntListPtr()->GetHeadPosition(), 0, false});
                continue;
            }
            // A depth of 0 means the definition is still on the stack. With A placing B and B
            // placing A, the instance found in B closes the ring. A callback that returns true
            // says it has removed the instance, and the depth is then worked out as if it had not
            // been there.
            if (it->second == 0) {
                if (!onBackEdge(f.def, e))
                    f.closes = true;
            } else if (it->second < 0) {
                f.closes = true;
            } else {
                f.best = std::max(f.best, it->second);
            }
        }
        return result;
    }
};

} // namespace

PnDbSymDefTable::PnDbSymDefTable(const PnDbObject* owner, const std::string& path)
    : PnDbSymbolTable(owner), m_path(path) {}

PnDbSymDefTable::~PnDbSymDefTable() {
    m_order.RemoveAll();
}

// ---- order list ------------------------------------------------------------

const PnDbSymDefTable::OrderList* PnDbSymDefTable::MakeOrderList() {
    // This drops pointers only; the records stay in the record list, from which the order list is
    // refilled.
    m_order.RemoveAll();
    for (Rec* r : Records(*this))
        AddToOrderList(r);
    return &m_order;
}

void PnDbSymDefTable::AddToOrderList(PnDbSymDefTableRecord* record) {
    // The search by pointer keeps a record from being listed twice, which makes a repeated call
    // harmless to the order.
    if (!record || m_order.Find(record))
        return;
    // The record goes before the first name that is strictly greater, so equal names keep the
    // order in which they were added. Adding "B" to "A", "B", "C" puts it between the old "B" and
    // "C". The list must already be sorted for this to find the right place.
    for (POSITION p = m_order.GetHeadPosition(); p;) {
        const POSITION at = p;
        if (CompareNames(m_order.GetNext(p)->Name(), record->Name()) > 0) {
            m_order.InsertBefore(at, record);
            return;
        }
    }
    m_order.AddTail(record);
}

// Takes out the first record of that name and stops; further records with the same name stay.
void PnDbSymDefTable::DeleteFromOrderList(const std::string& name) {
    for (POSITION p = m_order.GetHeadPosition(); p;) {
        const POSITION at = p;
        if (m_order.GetNext(p)->Name() == name) {
            m_order.RemoveAt(at);
            return;
        }
    }
}

// Goes by pointer and not by name, so it still finds a record that was renamed after it was
// listed, as Merge does with SetUniqueName.
void PnDbSymDefTable::DeleteFromOrderList(const PnDbSymDefTableRecord* record) {
    if (POSITION p = record ? m_order.Find(const_cast<Rec*>(record)) : nullptr)
        m_order.RemoveAt(p);
}

PnDbSymDefTableRecord* PnDbSymDefTable::Find(const std::string& name) const {
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        Rec* r = AsRec(RecordList()->GetNext(p));
        if (r->Name() == name)
            return r;
    }
    return nullptr;
}

// ---- adding and deleting ---------------------------------------------------

short PnDbSymDefTable::Add(PnDbSymbolTableRecord* record) {
    auto* r = dynamic_cast<Rec*>(record);
    // The base table decides first. When it refuses the record, the order list stays untouched and
    // the record remains the caller's to delete, as CopyRecord and Merge do.
    if (!r || !PnDbSymbolTable::Add(r))
        return 0;
    AddToOrderList(r);
    return 1;
}

short PnDbSymDefTable::Delete(const std::string& name) {
    return DeleteSymDef(dynamic_cast<Rec*>(GetAt(name)));
}

short PnDbSymDefTable::DeleteSymDef(PnDbSymDefTableRecord* record) {
    // A record of another table is refused with 0 and not deleted.
    if (!record || !Exists(record))
        return 0;
    // The record has to leave both lists before it is deleted, otherwise the order list would keep
    // a dangling pointer that the next name comparison reads.
    DeleteFromOrderList(record);
    record->ClearNoRef();
    Unlink(record);
    delete record;
    return 1;
}

int PnDbSymDefTable::GetUnUsedSymDefCount() const {
    const ArrowsInUse arrows;
    int n = 0;
    for (Rec* r : Records(*this))
        if (r->SymEntListPtr()->IsEmpty() && !arrows.Uses(r))
            ++n;
    return n;
}

// Tests and deletes in a single pass, so a definition that loses its last instance during the pass
// goes too if it comes later in the list. The result can therefore be higher than the number
// GetUnUsedSymDefCount gave just before.
int PnDbSymDefTable::DeleteUnUsedSymDef() {
    // A dimension that draws an arrow with a definition keeps it, so no
    // dimension is left pointing at a deleted one.
    const ArrowsInUse arrows;
    int n = 0;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        // The position is advanced before r can be deleted, as r's own node disappears with it.
        Rec* r = AsRec(RecordList()->GetNext(p));
        // Deleting r may empty the instance lists of records after it, but
        // never takes another record out of the list.
        if (r->SymEntListPtr()->IsEmpty() && !arrows.Uses(r))
            n += DeleteSymDef(r);
    }
    return n;
}

// Gathers the arrows of the whole model for this one question. To test many records, build one
// ArrowsInUse and ask it repeatedly, as the two functions above do.
short GfIsArrowInUse(const PnDbSymDefTableRecord* record) {
    return record && ArrowsInUse().Uses(record) ? 1 : 0;
}

// Changes the dimensions only, not the dimension styles, and returns how many dimensions changed.
// A dimension with the symbol at both ends counts once.
int GfReplaceArrow(PnDbModel* model, const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to) {
    int n = 0;
    if (!from || from == to)
        return 0;
    ForEachDimension(model, [&](PnDbDimension* d) {
        _ARROW a = d->Arrow();
        if (!GfReplaceArrowSymbol(a, from, to))
            return;
        d->SetArrow(a);
        ++n;
    });
    return n;
}

// ---- copying and merging ---------------------------------------------------

PnDbSymbolTableRecord* PnDbSymDefTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    // The result is not always a new record: an external definition is returned itself, and a
    // definition of this table, or a name match under the copy flag, gives the record already
    // here. Null means that the copy was refused or that the nesting closed on itself.
    const auto* source = dynamic_cast<const Rec*>(record);
    if (!source)
        return nullptr;
    const auto* sourceTable = dynamic_cast<const PnDbSymDefTable*>(source->Owner());
    if (sourceTable && sourceTable->IsExternal())
        return const_cast<Rec*>(source);
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    PnDbRecordMap* map = model ? model->CopyMap() : nullptr;
    bool clash = false;
    if (Rec* same = Find(source->Name())) {
        // The same name does not prove the same definition. Unless one of these conditions holds,
        // the source is first looked up among the copies already made, and failing that it is
        // copied under a unique name.
        if (sourceTable == this || (gp && gp->m_bCopyFlag))
            return same;
        if (map)
            if (auto it = map->find(source); it != map->end())
                return it->second;
        clash = true;
    } else if (map) {
        if (auto it = map->find(source); it != map->end())
            return it->second;
    }
    // A definition being copied that is reached again through its own
    // nesting: the nesting closes there and is not followed.
    if (!m_copying.insert(source).second)
        return nullptr;
    auto* copy = static_cast<Rec*>(source->_Copy());
    if (clash || GetAt(copy->Name()))
        SetUniqueName(copy);
    copy->SetOwner(this);
    // Entered before the nested definitions are copied, so that later requests for this source
    // find the one copy. The entry is taken back below if Add refuses the copy, since the copy is
    // then deleted.
    if (map)
        (*map)[source] = copy;
    // Nested definitions come along first, so that this table keeps a
    // definition after those it places.
    for (PnDbEntity* e : Entities(copy)) {
        Rec* inner = GfSymDefOf(e);
        if (!inner || inner->Owner() == this)
            continue;
        // There are three outcomes: a record of this table, to which the instance is redirected;
        // inner itself, when it is external and the instance stays as it is; or null, when nothing
        // can be placed and the instance is dropped from the copy.
        auto* mine = static_cast<Rec*>(CopyRecord(inner));
        if (mine && mine != inner)
            e->ReplaceStyle(10, inner, mine);
        else if (!mine)
            copy->SubFreeEntity(e);
    }
    m_copying.erase(source);
    // The entities are listed again because the loop above may have dropped some of them.
    if (model)
        model->EnrollListData(Entities(copy));
    if (!Add(copy)) {
        if (map)
            map->erase(source);
        delete copy;
        return nullptr;
    }
    return copy;
}

// Works in two ways. With a part, the other table keeps its records and this one receives copies,
// to which the part's references are moved. Without a part, the records themselves change tables
// and the other one is left empty.
void PnDbSymDefTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* theirs = dynamic_cast<PnDbSymDefTable*>(other);
    if (!theirs || theirs == this)
        return;
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    auto* source = dynamic_cast<PnDbModel*>(theirs->Owner());
    PnDbStubManager* mine = model ? model->StubManager() : nullptr;
    PnDbStubManager* from = source ? source->StubManager() : nullptr;
    const std::vector<Rec*> records = Records(*theirs);
    if (part) {
        // All copies are made before any instance is redirected, so an instance finds its
        // counterpart even when the definition it places comes later in the list.
        std::unordered_map<const Rec*, Rec*> copies;
        for (Rec* r : records) {
            auto* copy = static_cast<Rec*>(r->_Copy());
            if (GetAt(copy->Name()))
                SetUniqueName(copy);
            copy->SetOwner(this);
            copies[r] = copy;
        }
        // The copies place each other, not the records they came from.
        for (Rec* r : records) {
            Rec* copy = copies[r];
            // An entity that places nothing from the other table is not found in the map and stays
            // as it is.
            for (PnDbEntity* e : Entities(copy))
                if (auto it = copies.find(GfSymDefOf(e)); it != copies.end())
                    e->ReplaceStyle(10, it->first, it->second);
            if (model)
                model->EnrollListData(Entities(copy));
            if (!Add(copy)) {
                copies.erase(r);
                delete copy;
                continue;
            }
            if (PnDbPartData* data = part->PartData()) {
                data->ClearUpdateStyleStatus();
                data->MergeStyle(10, r, copy);
            }
        }
        return;
    }
    for (Rec* r : records) {
        if (GetAt(r->Name()))
            SetUniqueName(r);
        // The record has to be out of its old table before Add links it into this one.
        theirs->DeleteFromOrderList(r);
        theirs->Unlink(r);
        // Its ids move from the old stub manager's numbering to the new one, and it is taken out
        // of the old stub table before the new manager adds it.
        r->UpdateId(from, mine);
        if (model)
            model->EnrollListData(Entities(r));
        if (r->StubTable())
            r->StubTable()->Remove(r);
        if (mine)
            mine->Add(r);
        if (!Add(r))
            delete r;
    }
}

short PnDbSymDefTable::MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to) {
    // A ring is refused once (the record tells the user), before any
    // record changes.
    if (from && to && from != to && to->IsInSymDef(from))
        return to->MergeSymDef(from, to);
    // Each record redirects its own instances. The result is 1 here even when no instance referred
    // to the old definition.
    for (Rec* r : Records(*this))
        r->MergeSymDef(from, to);
    return 1;
}

// Puts the record in the old one's place and deletes the old one. It returns 0 if the name is
// unknown or the record null, and 1 without any change if both are the same record.
short PnDbSymDefTable::ReplaceSymDef(const std::string& name, PnDbSymDefTableRecord* record,
                                     PnDbModel* model) {
    auto* old = dynamic_cast<Rec*>(GetAt(name));
    if (!old || !record)
        return 0;
    if (old == record)
        return 1;
    // The old record goes: one that the new one places would be left
    // placed by a ring.
    if (record->IsInSymDef(old))
        return record->MergeSymDef(old, record);
    // A record already in this table is unlinked first; otherwise it would stand in the list twice
    // once it takes over the old position.
    if (Exists(record)) {
        DeleteFromOrderList(record);
        Unlink(record);
    }
    // References in the model and in the other definitions are redirected while the old record
    // still exists, so that none points at it when it is deleted.
    if (model)
        model->MergeStyle(10, old, record);
    MergeSymDef(old, record);
    POSITION at = RecordList()->Find(old);
    RecordList()->SetAt(at, record);
    record->SetPos(at);
    record->SetOwner(this);
    if (POSITION o = m_order.Find(old))
        m_order.SetAt(o, record);
    else
        AddToOrderList(record);
    if (CurRecord() == old)
        SetCurRecordOnly(record);
    // The list position now belongs to the new record, so the old one must give it up before it is
    // destroyed.
    old->SetPos(nullptr);
    old->ClearNoRef();
    delete old;
    return 1;
}

void PnDbSymDefTable::GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const {
    for (Rec* r : Records(*this))
        r->GetExternSymDefList(out);
}

// ---- depth -----------------------------------------------------------------

int PnDbSymDefTable::Depth(const PnDbSymDefTableRecord* record) const {
    if (!record)
        return 0;
    DepthWalk walk{this, {}};
    return walk.Run(const_cast<Rec*>(record), [](Rec*, PnDbEntity*) { return false; });
}

// Sorts the record list so that a definition follows those it places: if A places B and B places
// C, the order becomes C, B, A. Records of equal depth keep their relative order, because each
// bucket is filled in list order and the map runs through the depths upwards.
short PnDbSymDefTable::AdjustOrderByDependency() {
    const std::vector<Rec*> records = Records(*this);
    if (records.empty())
        return 1;
    DepthWalk walk{this, {}};
    std::map<int, std::vector<Rec*>> buckets;
    for (Rec* r : records) {
        const int d = walk.Run(r, [](Rec*, PnDbEntity*) { return false; });
        // The list is emptied only after all depths are known, so this early return leaves the
        // order as it was.
        if (d < 0)
            return 0;
        buckets[d].push_back(r);
    }
    RecordList()->RemoveAll();
    for (auto& [depth, list] : buckets)
        for (Rec* r : list)
            r->SetPos(RecordList()->AddTail(r));
    MakeOrderList();
    return 1;
}

// ---- walks over every record ----------------------------------------------

void PnDbSymDefTable::SetMBox() {
    for (Rec* r : Records(*this))
        r->SetMBox();
}

int PnDbSymDefTable::ConvertUdEntToPrxEnt(const std::string& app) {
    int n = 0;
    for (Rec* r : Records(*this))
        n += r->ConvertUdEntToPrxEnt(app);
    return n;
}

int PnDbSymDefTable::ConvertPrxEntToUdEnt(const std::string& app) {
    int n = 0;
    for (Rec* r : Records(*this))
        n += r->ConvertPrxEntToUdEnt(app);
    return n;
}

long PnDbSymDefTable::IsRecordRefered(PnDbSymbolTableRecord* record) {
    long n = 0;
    if (record)
        for (Rec* r : Records(*this))
            n += r->EntListPtr()->IsRecordRefered(record);
    return n;
}

void PnDbSymDefTable::MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    for (Rec* r : Records(*this))
        r->MergeLayer(from, to);
}

void PnDbSymDefTable::UpdateTextStyleNoRef(PnDbSymbolTableRecord* style) const {
    for (Rec* r : Records(*this))
        r->UpdateTextStyleNoRef(style);
}

// ---- clean-up --------------------------------------------------------------

std::vector<std::pair<std::string, int>> PnDbSymDefTable::CleanUpReport::Lines() const {
    std::vector<std::pair<std::string, int>> lines;
    if (nulls)
        lines.emplace_back("empty entries of symbol definitions dropped", nulls);
    if (missing)
        lines.emplace_back("symbol instances of missing definitions dropped", missing);
    if (cycles)
        lines.emplace_back("symbol instances placing a definition that contains them dropped",
                           cycles);
    if (texts)
        lines.emplace_back("texts of symbol definitions without a string, height or style dropped",
                           texts);
    return lines;
}

// The steps build on each other: null entries and instances without a definition go first, since
// the later loops dereference what they find; then the texts; then the instances that close a
// ring. The order list is built last, from the names the records have at that point.
PnDbSymDefTable::CleanUpReport PnDbSymDefTable::CleanUp() {
    CleanUpReport report;
    for (Rec* r : Records(*this)) {
        PnDbEntList* list = r->EntListPtr();
        for (POSITION p = list->GetHeadPosition(); p;) {
            const POSITION at = p;
            PnObject* o = list->GetNext(p);
            if (!o) {
                list->RemoveAt(at);
                ++report.nulls;
            } else if (Ent(o)->EntType() == 10 && !GfSymDefOf(Ent(o))) {
                r->SubFreeEntity(Ent(o));
                ++report.missing;
            }
        }
        // The null entries are gone by now, so every pointer in this snapshot can be used.
        for (PnDbEntity* e : Entities(r)) {
            if (e->EntType() != 6)
                continue;
            auto* text = dynamic_cast<PnDbText*>(e);
            if (!text)
                continue;
            std::string s = text->String();
            // Only the end of the string is trimmed: "A1 \r\n" becomes "A1", and a string of
            // nothing but blanks becomes empty and is dropped below. The position is npos when no
            // other character exists, which the next line turns into 0.
            const std::size_t end = s.find_last_not_of(" \t\r\n");
            s.erase(end == std::string::npos ? 0 : end + 1);
            if (s != text->String())
                text->SetString(s, 0);
            // Written as a negated comparison so that a height that is not a number fails too. A
            // height of 0.005 stays and 0.004 goes. A style without an owner counts as no style.
            if (s.empty() || !(text->Height() >= 0.005) || !text->Style() ||
                !text->Style()->Owner()) {
                r->SubFreeEntity(e);
                ++report.texts;
            }
        }
    }
    // Instances that close a nesting on itself are dropped where the walk
    // meets them, which leaves every nesting finite.
    DepthWalk walk{this, {}};
    for (Rec* r : Records(*this))
        walk.Run(r, [&](Rec* def, PnDbEntity* instance) {
            def->SubFreeEntity(instance);
            ++report.cycles;
            return true;
        });
    // Boxes are recomputed here because a dropped instance may have been what stretched a
    // definition's box.
    if (report.cycles)
        SetMBox();
    MakeOrderList();
    return report;
}

namespace {

// What a read left out goes to the filer's report (MDB) or to the drawing's
// file report (the compound file's archive).
void Report(const PnDbSymDefTable::CleanUpReport& report, PnMdbFiler* filer) {
    PnDbModel* model = CurModel();
    for (const auto& [what, n] : report.Lines()) {
        if (filer)
            filer->NoteProblem(what, n);
        else if (model)
            model->NoteFileProblem(what, n);
    }
}

} // namespace

// ---- storage ---------------------------------------------------------------

void PnDbSymDefTable::Serialize(PnArchive& ar) {
    // The path comes before the records in both directions, and reading must follow the same order
    // as writing. A nesting that closes on itself makes the sort give up, and the records are then
    // written in their present order.
    if (ar.IsStoring()) {
        // Readers meet a definition before its first use.
        AdjustOrderByDependency();
        ar << m_path;
        SerializeTable(ar, PN_RUNTIME_CLASS(PnDbSymDefTableRecord));
        return;
    }
    ar >> m_path;
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbSymDefTableRecord));
    Report(CleanUp(), nullptr);
}

Pelor::ErrorStatus PnDbSymDefTable::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring())
        AdjustOrderByDependency();
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring())
        filer->SaveString(m_path);
    else
        filer->LoadStringA(m_path);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new Rec(); });
    if (filer->IsLoading()) {
        // Names are settled before CleanUp, because CleanUp sorts the order list by them.
        AssignUniqueName();
        Report(CleanUp(), filer);
    }
    return Pelor::eOk;
}
