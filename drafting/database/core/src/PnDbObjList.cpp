/*
 * Keeps an owning list of database objects: members are deleted with the list, and each one stores
 * its node and gets the list's owner as its own. AddObject sets both, which lets SubtractObject
 * unlink a member without a search. Copying clones the members, and both loaders restore the same
 * links.
 */
#include "pnstore/PnDbObjList.h"

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbObjList, PnObList, 0)

// ---- PnDbObjList --------------------------------------------------------

PnDbObjList::PnDbObjList(const PnDbObject* owner)
    : PnObList(10), m_pOwner(const_cast<PnDbObject*>(owner)) {}

PnDbObjList::~PnDbObjList() {
    FreeAll();
}

void PnDbObjList::FreeAll() {
    while (!IsEmpty())
        delete RemoveHead();
}

void PnDbObjList::SetListOwner(const PnDbObject* owner) {
    m_pOwner = const_cast<PnDbObject*>(owner);
}

const PnRuntimeClass* PnDbObjList::MemberClass() const {
    return PN_RUNTIME_CLASS(PnDbObject);
}

POSITION PnDbObjList::AddObject(PnDbObject* obj) {
    if (!obj)
        return nullptr;
    POSITION pos = AddTail(obj);
    obj->SetPos(pos);
    obj->SetOwner(m_pOwner);
    return pos;
}

// The objects themselves are added, not clones, and each one's stored position now names a node of
// this list. The last position comes back, or null if nothing was added.
POSITION PnDbObjList::AddObject(const PnObList& other) {
    POSITION last = nullptr;
    for (POSITION p = other.GetHeadPosition(); p;)
        if (auto* obj = dynamic_cast<PnDbObject*>(other.GetNext(p)))
            last = AddObject(obj);
    return last;
}

// The object must be the one held at its stored position, otherwise nothing happens. It is
// unlinked but not deleted; SubFreeObject does both.
short PnDbObjList::SubtractObject(PnDbObject* obj) {
    if (!obj || !obj->Pos() || GetAt(obj->Pos()) != obj)
        return 0;
    RemoveAt(obj->Pos());
    return 1;
}

short PnDbObjList::SubFreeObject(PnDbObject* obj) {
    if (!SubtractObject(obj))
        return 0;
    delete obj;
    return 1;
}

// AddObject matters here because a clone comes with its original's position and owner, which must
// be replaced by those of this list.
void PnDbObjList::SetDataFrom(const PnDbObjList* other) {
    if (!other || other == this)
        return;
    FreeAll();
    for (POSITION p = other->GetHeadPosition(); p;)
        AddObject(static_cast<PnDbObject*>(other->GetNext(p))->_Copy());
}

PnDbObjList* PnDbObjList::_Copy() const {
    auto* copy = new PnDbObjList(m_pOwner);
    for (POSITION p = GetHeadPosition(); p;)
        copy->AddObject(static_cast<PnDbObject*>(GetNext(p))->_Copy());
    return copy;
}

void PnDbObjList::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        PnObList::Serialize(ar);
        return;
    }
    const std::uint32_t n = ar.ReadCount();
    ar.CheckCount(n, 2, "object list");
    for (std::uint32_t i = 0; i < n; ++i)
        if (PnObject* obj = ar.ReadObject(MemberClass()))
            AddTail(obj);
    // A member is owned by the list's owner, as when it is added: the
    // owner's handle in the file may name an object the load replaces
    // (a part's first part data) and frees.
    for (POSITION p = GetHeadPosition(); p;) {
        const POSITION at = p;
        auto* obj = static_cast<PnDbObject*>(GetNext(p));
        // Positions are not in the file, so each member gets its node here. Without a list owner,
        // the owner read with the member stays.
        obj->SetPos(at);
        if (m_pOwner)
            obj->SetOwner(m_pOwner);
    }
}

Pelor::ErrorStatus PnDbObjList::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(GetCount());
        for (POSITION p = GetHeadPosition(); p;)
            filer->WriteObjectRecord(static_cast<PnDbObject*>(GetNext(p)));
        return Pelor::eOk;
    }
    std::uint32_t n = 0;
    *filer >> n;
    // A record takes at least its class id and size.
    filer->CheckCount(n, 6, "object list");
    // A record that yields no object is skipped: with a count of 3 and one such record, the list
    // gains two members.
    for (std::uint32_t i = 0; i < n; ++i)
        if (PnDbObject* obj = filer->ReadObjectRecord(MemberClass()))
            AddObject(obj);
    return Pelor::eOk;
}
