/*
 * Implements named records and the table that owns them in an ordered list, with names compared
 * without regard to ASCII case. AppendRecord and Unlink keep the list, the record's position and
 * the current record in step, and the adding, copying, merging and reading code builds on them.
 * Loading appends records without a name check and then runs AssignUniqueName to part duplicates.
 * Picks, models and handles are reached through global link objects, and the steps that need a
 * link are skipped when it is not set.
 */
#include "pnstore/PnDbSymbolTable.h"

#include <cctype>
#include <limits>
#include <unordered_set>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnTableLinks.h"

PN_IMPLEMENT_SERIAL(PnDbSymbolTableRecord, PnDbObject, 0)
PN_IMPLEMENT_SERIAL(PnDbSymbolTable, PnDbObject, 0)

namespace {

// The key under which names are the same record name.
std::string NameKey(const std::string& name) {
    // Must fold names just as GfSameRecordName does, or AssignUniqueName and GetAt would disagree
    // on which names are equal.
    std::string key = name;
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool SamePrefix(const std::string& name, const std::string& base) {
    return name.size() >= base.size() && GfSameRecordName(name.substr(0, base.size()), base);
}

PnDbSymbolTableRecord* Rec(PnObject* o) {
    // The cast is unchecked, so a record list may hold nothing but PnDbSymbolTableRecord objects.
    return static_cast<PnDbSymbolTableRecord*>(o);
}

} // namespace

bool GfSameRecordName(const std::string& a, const std::string& b) {
    // Folding works byte by byte and cannot change the length, so names of different length never
    // match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Bytes of double-byte characters are compared as they are.
        if (ca < 0x80 && cb < 0x80 ? std::tolower(ca) != std::tolower(cb) : ca != cb)
            return false;
    }
    return true;
}

// ---- records ---------------------------------------------------------------

PnDbSymbolTableRecord::PnDbSymbolTableRecord(const PnDbObject* owner, const std::string& name)
    : PnDbObject(owner), m_name(name) {}

PnDbSymbolTableRecord::~PnDbSymbolTableRecord() = default;

PnDbSymbolTableRecord* PnDbSymbolTableRecord::SetName(const std::string& name) {
    m_name = name;
    return this;
}

short PnDbSymbolTableRecord::DecreaseNoRef() {
    // The count stops at zero, and the result is 1 even when nothing was taken off.
    if (m_nNoRef > 0)
        --m_nNoRef;
    return 1;
}

// A plain record holds no entities, so there is no position to return.
POSITION PnDbSymbolTableRecord::AddEntity(PnDbEntity*) {
    return nullptr;
}

void PnDbSymbolTableRecord::AddEntity(PnPickList* picks) {
    PnTablePickLink* link = GfTablePickLink();
    if (!picks || !link)
        return;
    std::vector<PnDbEntity*> picked;
    // The picks are collected into a separate vector first, so adding an entity does not disturb
    // the walk.
    link->Picked(picks, picked);
    for (PnDbEntity* e : picked)
        AddEntity(e);
}

void PnDbSymbolTableRecord::AddEntity(PnGL* gl, PnPickList* picks) {
    PnTablePickLink* link = GfTablePickLink();
    if (!gl || !picks || !link)
        return;
    AddEntity(picks);
    link->DrawPicked(picks, -9);
}

short PnDbSymbolTableRecord::SubtractEntity(PnDbEntity*) {
    return 0;
}

void PnDbSymbolTableRecord::SubtractEntity(PnPickList* picks) {
    PnTablePickLink* link = GfTablePickLink();
    if (!picks || !link)
        return;
    std::vector<PnDbEntity*> picked;
    link->Picked(picks, picked);
    for (PnDbEntity* e : picked)
        SubtractEntity(e);
}

short PnDbSymbolTableRecord::RecordType() const {
    return -1;
}

PnDbObject& PnDbSymbolTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbObject::SetDataFrom(other);
    // The reference count is not copied here: users of the other record do not use this one, and
    // Subtract relies on the count to decide whether a record may go.
    if (const auto* r = dynamic_cast<const PnDbSymbolTableRecord*>(other))
        m_name = r->m_name;
    return *this;
}

void PnDbSymbolTableRecord::SetDataKeepingNameOwner(const PnDbSymbolTableRecord* other) {
    if (!other || other == this)
        return;
    // SetDataFrom overwrites the name, so it is saved by value. Name, owner and position tie the
    // record to its table and must survive, or lookups and the list position would no longer fit.
    const std::string name = m_name;
    PnDbObject* owner = Owner();
    const POSITION pos = Pos();
    SetDataFrom(other);
    m_name = name;
    SetOwner(owner);
    SetPos(pos);
}

PnDbObject* PnDbSymbolTableRecord::_Copy() const {
    // A derived record needs its own _Copy; CopyRecord, MergeRecords and the table's SetDataFrom
    // rely on it to keep the record's kind.
    auto* copy = new PnDbSymbolTableRecord(Owner(), m_name);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbSymbolTableRecord::Serialize(PnArchive& ar) {
    PnDbObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_name << m_nNoRef;
    else
        ar >> m_name >> m_nNoRef;
}

Pelor::ErrorStatus PnDbSymbolTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_name);
        *filer << m_nNoRef;
    } else {
        filer->LoadStringA(m_name);
        *filer >> m_nNoRef;
    }
    return Pelor::eOk;
}

// ---- tables ----------------------------------------------------------------

PnDbSymbolTable::PnDbSymbolTable(const PnDbObject* owner)
    : PnDbObject(owner), m_pRecords(new PnObList(10)) {}

PnDbSymbolTable::~PnDbSymbolTable() {
    // GetNext moves p on before the record is deleted. The table owns whatever is still in its
    // list, so a record handed elsewhere must be unlinked first.
    for (POSITION p = m_pRecords->GetHeadPosition(); p;)
        delete m_pRecords->GetNext(p);
    delete m_pRecords;
}

PnDbSymbolTableRecord* PnDbSymbolTable::GetHead() const {
    return m_pRecords->IsEmpty() ? nullptr : Rec(m_pRecords->GetHead());
}

PnDbSymbolTableRecord* PnDbSymbolTable::GetAt(const std::string& name) const {
    // A linear search in list order; if duplicates are present while loading, the first one wins.
    for (POSITION p = m_pRecords->GetHeadPosition(); p;) {
        auto* r = Rec(m_pRecords->GetNext(p));
        if (GfSameRecordName(r->Name(), name))
            return r;
    }
    return nullptr;
}

// Looks for this very object, not for one with the same name.
short PnDbSymbolTable::Exists(const PnDbSymbolTableRecord* record) const {
    return record && m_pRecords->Find(const_cast<PnDbSymbolTableRecord*>(record)) ? 1 : 0;
}

// Does not look at the name. Callers either check it first or run AssignUniqueName once all
// records are in.
void PnDbSymbolTable::AppendRecord(PnDbSymbolTableRecord* record) {
    record->SetPos(m_pRecords->AddTail(record));
    record->SetOwner(this);
}

// The record stays alive and keeps its owner pointer; the caller must delete it or pass it on.
short PnDbSymbolTable::Unlink(PnDbSymbolTableRecord* record) {
    POSITION p = record ? m_pRecords->Find(record) : nullptr;
    if (!p)
        return 0;
    m_pRecords->RemoveAt(p);
    record->SetPos(nullptr);
    // A table never points at a record it no longer holds.
    if (m_pCurRecord == record)
        m_pCurRecord = nullptr;
    return 1;
}

short PnDbSymbolTable::Add(PnDbSymbolTableRecord* record) {
    // On 0 the table has not taken the record, and the caller still owns it.
    if (!record || GetAt(record->Name()))
        return 0;
    AppendRecord(record);
    return 1;
}

short PnDbSymbolTable::AddWithUniqueName(PnDbSymbolTableRecord* record) {
    if (!record)
        return 0;
    std::string name = record->Name().empty() ? std::string("Style") : record->Name();
    if (GetAt(name)) {
        std::string found;
        // Tries the suffixes 0 to 1000 on the whole name: with "Style" and "Style0" taken the
        // record becomes "Style1", and a taken "Wall1" turns into "Wall10". If all are in use, the
        // record keeps its name and stays with the caller.
        for (int i = 0; i <= 1000 && found.empty(); ++i) {
            const std::string candidate = name + std::to_string(i);
            if (!GetAt(candidate))
                found = candidate;
        }
        if (found.empty())
            return 0;
        name = found;
    }
    record->SetName(name);
    AppendRecord(record);
    return 1;
}

short PnDbSymbolTable::Subtract(PnDbSymbolTableRecord* record) {
    // The reference count is tested before Unlink, so a record in use stays in the list. A record
    // of another table is not deleted either, because Unlink returns 0.
    if (!record || record->NoReferenced() != 0 || !Unlink(record))
        return 0;
    delete record;
    return 1;
}

short PnDbSymbolTable::Detach(PnDbSymbolTableRecord* record) {
    // Same conditions as Subtract, but the record lives on and the caller becomes its owner.
    return record && record->NoReferenced() == 0 && Unlink(record) ? 1 : 0;
}

short PnDbSymbolTable::Delete(const std::string& name) {
    // An unknown name gives null here, which Subtract answers with 0.
    return Subtract(GetAt(name));
}

short PnDbSymbolTable::SetCurRecord(const std::string& name) {
    PnDbSymbolTableRecord* r = GetAt(name);
    // A name that is not found leaves the current record unchanged.
    if (!r)
        return 0;
    m_pCurRecord = r;
    return 1;
}

short PnDbSymbolTable::SetCurRecord(const PnDbSymbolTableRecord* record) {
    if (!record)
        return 0;
    // The record must be one this table holds, because Unlink clears this pointer just for records
    // it takes out of the list.
    m_pCurRecord = const_cast<PnDbSymbolTableRecord*>(record);
    return 1;
}

void PnDbSymbolTable::Init(const std::string&) {}

PnDbSymbolTableRecord* PnDbSymbolTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    if (!record)
        return nullptr;
    // The result may be a record that was here before, with its own data untouched. Either way the
    // table owns it, so the caller must not delete it.
    if (PnDbSymbolTableRecord* same = GetAt(record->Name()))
        return same;
    auto* copy = dynamic_cast<PnDbSymbolTableRecord*>(record->_Copy());
    if (!copy)
        return nullptr;
    copy->SetOwner(this);
    if (!Add(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void PnDbSymbolTable::Merge(PnDbSymbolTable* other, PnDbPart*) {
    if (!other || other == this)
        return;
    // Nothing refers to these records: a name already here keeps this
    // table's record, any other comes over as a copy (the source keeps its
    // own, and a loaded add-on's module stays with it).
    std::vector<const PnDbSymbolTableRecord*> theirs;
    for (POSITION p = other->RecordList()->GetHeadPosition(); p;)
        theirs.push_back(Rec(other->RecordList()->GetNext(p)));
    for (const PnDbSymbolTableRecord* r : theirs)
        CopyRecord(r);
}

decltype(PnDbSymbolTable::MergeHooks::repoint)
PnDbSymbolTable::StyleRepoint(short type, const PnDbSymbolTable* from) {
    PnTableModelLink* link = GfTableModelLink();
    // The source's model is looked up now, when the hook is built. The hook keeps plain pointers,
    // so the link and that model must outlive it.
    PnDbModel* otherModel = from && link ? link->ModelOf(from->Owner()) : nullptr;
    return [type, link, otherModel](PnDbSymbolTableRecord* theirs, PnDbSymbolTableRecord* mine,
                                    PnDbPart* into, bool) {
        // With a part, the users inside that part are moved; without one, the users in the
        // source's model. If neither can be reached, nothing happens.
        if (into && link)
            link->MoveStyleUsers(into, type, theirs, mine);
        else if (!into && otherModel)
            link->MoveStyleUsers(otherModel, type, theirs, mine);
    };
}

// With a part, the source keeps its records and missing ones come over as copies. Without one,
// missing records move over themselves. Suppose the source has A and B and this table has A: with
// a part, B is copied and users of both are repointed; without one, users of A are repointed and B
// moves, so its users already point at the right record.
void PnDbSymbolTable::MergeRecords(PnDbSymbolTable* other, PnDbPart* part,
                                   const MergeHooks& hooks) {
    if (!other || other == this)
        return;
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    // Pointers are gathered first because Unlink below changes the source's list during the merge.
    std::vector<PnDbSymbolTableRecord*> theirs;
    for (POSITION p = other->RecordList()->GetHeadPosition(); p;)
        theirs.push_back(Rec(other->RecordList()->GetNext(p)));
    for (PnDbSymbolTableRecord* r : theirs) {
        PnDbSymbolTableRecord* mine = GetAt(r->Name());
        const bool existed = mine != nullptr;
        if (part) {
            if (!mine) {
                mine = dynamic_cast<PnDbSymbolTableRecord*>(r->_Copy());
                if (!mine)
                    continue;
                mine->SetOwner(this);
                // The hook sees a copy that has its new owner but is not yet in the list.
                if (hooks.adopt)
                    hooks.adopt(mine);
                if (!Add(mine)) {
                    delete mine;
                    continue;
                }
            }
            if (link)
                link->ClearUpdateStyleStatus(part);
            if (hooks.repoint)
                hooks.repoint(r, mine, part, existed);
        } else if (mine) {
            if (hooks.repoint)
                hooks.repoint(r, mine, nullptr, true);
        } else {
            // The record leaves the source's list and its old stub table before it enters this
            // model's stubs, so it is not registered in two places.
            other->Unlink(r);
            if (r->StubTable())
                r->StubTable()->Remove(r);
            if (PnDbStubManager* stubs = model ? link->Stubs(model) : nullptr)
                stubs->Add(r);
            if (hooks.adopt)
                hooks.adopt(r);
            // By now the source no longer holds r, so a refused record has to be deleted here.
            if (!Add(r))
                delete r;
        }
    }
}

// Builds the name from the part before "$#" and one more than the highest number in use. With
// "Door" and "door$#5" in the table, "Door$#2" becomes "Door$#6"; with no numbered name present,
// "Door" becomes "Door$#0". The record's own number counts too if it is already in the table.
void PnDbSymbolTable::SetUniqueName(PnDbSymbolTableRecord* record) const {
    if (!record)
        return;
    const std::string& name = record->Name();
    const std::size_t mark = name.find("$#");
    const std::string base = mark == std::string::npos ? name : name.substr(0, mark);
    const std::size_t n = base.size();
    // Numbers are read saturated, so a hostile "$#99999999999999999999"
    // cannot overflow; the next number still lies above it.
    constexpr long long kMax = std::numeric_limits<long long>::max() / 16;
    long long number = 0;
    for (POSITION p = m_pRecords->GetHeadPosition(); p;) {
        const std::string& other = Rec(m_pRecords->GetNext(p))->Name();
        // The length test comes first, so compare never starts beyond the end of the name.
        if (other.size() < n + 2 || other.compare(n, 2, "$#") != 0 || !SamePrefix(other, base))
            continue;
        long long v = 0;
        // Reading stops at the first non-digit: "Door$#3x" counts as 3, and a bare "Door$#" as 0.
        for (std::size_t i = n + 2;
             i < other.size() && std::isdigit(static_cast<unsigned char>(other[i])); ++i)
            v = v >= kMax / 10 ? kMax : v * 10 + (other[i] - '0');
        if (v >= number)
            number = v + 1;
    }
    record->SetName(base + "$#" + std::to_string(number));
}

// The first holder of a name keeps it and later ones are renamed. Two unnamed records become
// "UNKNOWN" and "UNKNOWN$#0".
void PnDbSymbolTable::AssignUniqueName() {
    std::unordered_set<std::string> seen;
    for (POSITION p = m_pRecords->GetHeadPosition(); p;) {
        PnDbSymbolTableRecord* r = Rec(m_pRecords->GetNext(p));
        if (r->Name().empty())
            r->SetName("UNKNOWN");
        // SetUniqueName looks at the whole list, later records included: for "A", "a", "A$#0" the
        // second becomes "a$#1", and the third can keep its name.
        if (seen.count(NameKey(r->Name())))
            SetUniqueName(r);
        // The key is built again because the name may just have changed.
        seen.insert(NameKey(r->Name()));
    }
}

PnDbObject& PnDbSymbolTable::SetDataFrom(const PnDbObject* other) {
    PnDbObject::SetDataFrom(other);
    const auto* t = dynamic_cast<const PnDbSymbolTable*>(other);
    if (!t || t == this)
        return *this;
    // The old records are deleted, so pointers to them from outside end here. Copying a table onto
    // itself has to stop above, or it would delete its own source.
    for (POSITION p = m_pRecords->GetHeadPosition(); p;)
        delete m_pRecords->GetNext(p);
    m_pRecords->RemoveAll();
    m_pCurRecord = nullptr;
    for (POSITION p = t->m_pRecords->GetHeadPosition(); p;) {
        const PnDbSymbolTableRecord* from = Rec(t->m_pRecords->GetNext(p));
        // Each record copies as its own kind.
        auto* r = dynamic_cast<PnDbSymbolTableRecord*>(from->_Copy());
        if (!r)
            continue;
        r->SetOwner(this);
        AppendRecord(r);
        // The current record is matched by object, so this table points at its own copy and not at
        // the source's record.
        if (from == t->m_pCurRecord)
            m_pCurRecord = r;
    }
    return *this;
}

PnDbObject* PnDbSymbolTable::_Copy() const {
    auto* copy = new PnDbSymbolTable(Owner());
    copy->SetDataFrom(this);
    return copy;
}

void PnDbSymbolTable::SerializeRecords(PnArchive& ar, const PnRuntimeClass* base) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(m_pRecords->GetCount()));
        for (POSITION p = m_pRecords->GetHeadPosition(); p;)
            ar.WriteObject(m_pRecords->GetNext(p));
        return;
    }
    const std::uint32_t n = ar.ReadCount();
    ar.CheckCount(n, 2, "symbol table");
    for (std::uint32_t i = 0; i < n; ++i) {
        // The map count grows when an object is read for the first time, so an unchanged count
        // reveals a reference to an earlier one.
        const std::uint32_t before = ar.MapCount();
        PnObject* obj = ar.ReadObject(base);
        // A record belongs to one table once: null and references to objects
        // read before are refused.
        if (!obj || ar.MapCount() == before)
            throw PnArchiveException(PnArchiveException::badData,
                                     "symbol table: a record that is not a new object");
        // Appended at once, so if a later record throws, the table still owns and frees those read
        // so far.
        AppendRecord(Rec(obj));
    }
}

void PnDbSymbolTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbSymbolTableRecord));
}

// Derived tables pass the class of their own records as base. The current record is stored by
// handle, with 0 for none.
void PnDbSymbolTable::SerializeTable(PnArchive& ar, const PnRuntimeClass* base) {
    PnDbObject::Serialize(ar);
    SerializeRecords(ar, base);
    if (ar.IsStoring()) {
        ar << (m_pCurRecord ? m_pCurRecord->Handle() : static_cast<std::int32_t>(0));
        return;
    }
    std::int32_t h = 0;
    ar >> h;
    PnDbModelLink* link = GfModelLink();
    PnDbStubManager* stubs = link ? link->Stubs() : nullptr;
    auto* cur = h != 0 && stubs ? dynamic_cast<PnDbSymbolTableRecord*>(stubs->At(h)) : nullptr;
    // The handle may lead to a record of another table, so it is accepted only if this table holds
    // it.
    m_pCurRecord = Exists(cur) ? cur : nullptr;
    // Renaming can wait until the end because the current record was found by handle, not by name.
    AssignUniqueName();
}

void PnDbSymbolTable::MdbSerializeCurRecord(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        // Storing can change the table: without a current record the head becomes current, and its
        // name is what gets written.
        if (!m_pCurRecord)
            m_pCurRecord = GetHead();
        // An empty table writes an empty name, which reads back as none.
        filer->SaveString(m_pCurRecord ? m_pCurRecord->Name() : std::string());
        return;
    }
    std::string name;
    filer->LoadStringA(name);
    // A name that matches no record leaves the table without a current record.
    m_pCurRecord = name.empty() ? nullptr : GetAt(name);
}

// Writes the bodies without their class, so it suits tables with a single kind of record. On
// loading, make must create the same kind that was stored, or the fields will not line up.
void PnDbSymbolTable::MdbSerializeBodies(PnMdbFiler* filer, MakeRecord make) {
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(m_pRecords->GetCount());
        for (POSITION p = m_pRecords->GetHeadPosition(); p;)
            Rec(m_pRecords->GetNext(p))->MdbSerialize(filer);
        return;
    }
    std::uint32_t n = 0;
    *filer >> n;
    // Each body holds at least its handle, user data flag, name length and
    // reference count.
    filer->CheckCount(n, 11, "symbol table");
    for (std::uint32_t i = 0; i < n; ++i) {
        PnDbSymbolTableRecord* r = make();
        // Appended first, so a body that does not read is freed with the table.
        AppendRecord(r);
        r->MdbSerialize(filer);
    }
}

Pelor::ErrorStatus PnDbSymbolTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(m_pRecords->GetCount());
        // Unlike the bodies format, records are written here as objects, and loading asks the
        // filer to create them.
        for (POSITION p = m_pRecords->GetHeadPosition(); p;)
            filer->WriteObjectRecord(Rec(m_pRecords->GetNext(p)));
    } else {
        std::uint32_t n = 0;
        *filer >> n;
        filer->CheckCount(n, 6, "symbol table");
        // An object that comes back null is skipped, where SerializeRecords would throw.
        for (std::uint32_t i = 0; i < n; ++i)
            if (PnDbObject* obj = filer->ReadObjectRecord(PN_RUNTIME_CLASS(PnDbSymbolTableRecord)))
                AppendRecord(Rec(obj));
    }
    // Must run before AssignUniqueName: the current record is stored by name, and a rename first
    // could leave that name pointing at nothing or at another record.
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}
