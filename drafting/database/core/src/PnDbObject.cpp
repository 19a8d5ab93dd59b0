/*
 * Gives database objects their handle, owner, list position and user data. Constructors enter an
 * object in the registration table if there is one, and the destructor takes it out. User data is
 * one flat list of typed items in which an application name starts a group that runs to the next
 * such name. Serialize and MdbSerialize file the handle and the user data through the shared item
 * reader and writer, but only Serialize files the owner.
 */
#include "pnstore/PnDbObject.h"

#include <cstring>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbObject, PnObject, 0)

namespace {

// The handle table that new objects enter: the current model's, while the
// system's registration switch is on.
PnDbStubManager* RegistrationTable() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->EntryStubs() : nullptr;
}

PnDbStubManager* CurrentTable() {
    // Loading uses this table, which does not depend on the registration switch.
    PnDbModelLink* link = GfModelLink();
    return link ? link->Stubs() : nullptr;
}

// Deletes the items and empties the list, but the list object itself stays for the caller to
// delete or reuse.
void FreeItems(PnUdList& list) {
    for (POSITION p = list.GetHeadPosition(); p;)
        delete list.GetNext(p);
    list.RemoveAll();
}

// The node of the group of app (its type-5 item), null when none.
POSITION FindGroup(const PnUdList& list, const std::string& app) {
    for (POSITION p = list.GetHeadPosition(); p;) {
        const POSITION at = p;
        const PsUdItem* item = list.GetNext(p);
        if (item->type == PsUdItem::kAppName && item->Text() == app)
            return at;
    }
    return nullptr;
}

// Removes the group starting at `at` (its type-5 item and what follows up
// to the next type-5 item).
void RemoveGroup(PnUdList& list, POSITION at) {
    // The flag lets the group's own name pass. With items A, 1, 2, B, 3 and `at` on A, the loop
    // deletes A, 1 and 2 and stops at B.
    bool first = true;
    while (at) {
        PsUdItem* item = list.GetAt(at);
        if (!first && item->type == PsUdItem::kAppName)
            break;
        first = false;
        // The next position is fetched before the node is removed, since a removed node can no
        // longer lead on.
        POSITION next = at;
        list.GetNext(next);
        list.RemoveAt(at);
        delete item;
        at = next;
    }
}

} // namespace

PnDbObject::PnDbObject() {
    if (PnDbStubManager* table = RegistrationTable())
        table->Add(this);
}

PnDbObject::PnDbObject(const PnDbObject* owner) : m_pOwner(const_cast<PnDbObject*>(owner)) {
    if (PnDbStubManager* table = RegistrationTable())
        table->Add(this);
}

PnDbObject::~PnDbObject() {
    if (m_pUdBuf) {
        FreeItems(*m_pUdBuf);
        delete m_pUdBuf;
    }
    // Whatever the registration switch says: a handle must not outlive its
    // object, or a later look-up would give a freed object.
    if (m_pStubs)
        m_pStubs->Remove(this);
}

// The object leaves its table while it still has the old handle. The new number is only stored;
// this call does not enter the object under it.
void PnDbObject::SetHandle(std::int32_t h) {
    if (h == m_nHandle)
        return;
    if (m_pStubs)
        m_pStubs->Remove(this);
    m_nHandle = h;
}

PnDbObject* PnDbObject::SetOwner(const PnDbObject* owner) {
    m_pOwner = const_cast<PnDbObject*>(owner);
    return this;
}

PnDbObject* PnDbObject::Copy(const PnDbObject* owner) const {
    PnDbObject* copy = _Copy();
    // With a null owner the copy keeps the one _Copy gave it, which here is the source's owner.
    if (copy && owner)
        copy->SetOwner(owner);
    return copy;
}

// Returns a new list of copied items that the caller must free, items and list alike. An empty
// name asks for all groups; null means that there is no user data or no such group.
PnUdList* PnDbObject::UdBufList(const std::string& app) const {
    if (!m_pUdBuf)
        return nullptr;
    POSITION p = m_pUdBuf->GetHeadPosition();
    if (!app.empty()) {
        p = FindGroup(*m_pUdBuf, app);
        if (!p)
            return nullptr;
    }
    auto* out = new PnUdList(10);
    bool first = true;
    while (p) {
        const PsUdItem* item = m_pUdBuf->GetNext(p);
        if (!app.empty() && !first && item->type == PsUdItem::kAppName)
            break;
        first = false;
        out->AddTail(new PsUdItem(*item));
    }
    return out;
}

// Replaces one application's group. The list must begin with the application name, or nothing
// changes; the old group of that name is removed and copies of the new items go to the end, so the
// caller keeps its own list.
PnDbObject* PnDbObject::SetPnUdBuf(const PnUdList& group) {
    if (group.IsEmpty() || group.GetHead()->type != PsUdItem::kAppName)
        return this;
    if (!m_pUdBuf)
        m_pUdBuf = new PnUdList(10);
    if (POSITION old = FindGroup(*m_pUdBuf, group.GetHead()->Text()))
        RemoveGroup(*m_pUdBuf, old);
    for (POSITION p = group.GetHeadPosition(); p;)
        m_pUdBuf->AddTail(new PsUdItem(*group.GetNext(p)));
    return this;
}

PnDbObject* PnDbObject::ReleasePsUdBuf(const std::string& app) {
    if (!m_pUdBuf)
        return this;
    // An empty name clears all groups but keeps the empty list, so UdBufList then gives an empty
    // list rather than null.
    if (app.empty()) {
        FreeItems(*m_pUdBuf);
        return this;
    }
    if (POSITION at = FindGroup(*m_pUdBuf, app))
        RemoveGroup(*m_pUdBuf, at);
    if (m_pUdBuf->IsEmpty()) {
        delete m_pUdBuf;
        m_pUdBuf = nullptr;
    }
    return this;
}

void PnDbObject::FreePnUdBuf(PnUdList& list) {
    FreeItems(list);
}

// The present data is freed first, so `other` must not be this object; SetDataFrom checks for
// that. Passing null simply clears the data.
void PnDbObject::CopyUserData(const PnDbObject* other) {
    if (m_pUdBuf) {
        FreeItems(*m_pUdBuf);
        delete m_pUdBuf;
        m_pUdBuf = nullptr;
    }
    if (other && other->m_pUdBuf) {
        m_pUdBuf = new PnUdList(10);
        for (POSITION p = other->m_pUdBuf->GetHeadPosition(); p;)
            m_pUdBuf->AddTail(new PsUdItem(*other->m_pUdBuf->GetNext(p)));
    }
}

// The handle is left out because it identifies one object. The position is copied and still names
// the source's node, so a list taking the object must set it anew, as PnDbObjList::AddObject does.
PnDbObject& PnDbObject::SetDataFrom(const PnDbObject* other) {
    if (!other || other == this)
        return *this;
    m_pOwner = other->m_pOwner;
    m_pos = other->m_pos;
    CopyUserData(other);
    return *this;
}

PnDbObject* PnDbObject::_Copy() const {
    auto* copy = new PnDbObject(m_pOwner);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbObject::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nHandle << static_cast<std::uint8_t>(0)
           << (m_pOwner ? m_pOwner->Handle() : static_cast<std::int32_t>(-1))
           << static_cast<std::uint8_t>(m_pUdBuf ? 1 : 0);
        if (m_pUdBuf)
            GfWriteUdItems(ar, *m_pUdBuf, nullptr);
        ar << static_cast<std::uint8_t>(0);
        return;
    }
    std::int32_t handle = -1;
    std::int32_t owner = -1;
    std::uint8_t reserved = 0;
    std::uint8_t hasUd = 0;
    ar >> handle >> reserved >> owner >> hasUd;
    PnDbStubManager* table = CurrentTable();
    // -1 means no handle was stored, and the object keeps what it has. If there is no table or it
    // refuses the handle, the number is still kept in the object.
    if (handle != -1) {
        if (!table || !table->SetAt(handle, this))
            SetHandle(handle);
    }
    // The owner is looked up at once, so one that is not yet in the table leaves this null; a
    // containing list or dictionary may set it later.
    m_pOwner = (owner != -1 && table) ? table->At(owner) : nullptr;
    if (hasUd) {
        // The new items are read completely before the old ones are freed, so a read that throws
        // leaves the present user data in place.
        PnUdList* items = GfReadUdItems(ar);
        CopyUserData(nullptr);
        m_pUdBuf = items;
    }
    // Takes up the closing byte that the storing branch writes, keeping the archive in step for
    // what follows.
    ar >> reserved;
}

// The owner is not part of this record; the container that reads the object sets it, as
// PnDbObjList and PnDbDictionary do.
Pelor::ErrorStatus PnDbObject::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        *filer << m_nHandle << static_cast<std::uint8_t>(m_pUdBuf ? 1 : 0);
        if (m_pUdBuf)
            GfWriteUdItems(*filer, *m_pUdBuf, filer);
        return Pelor::eOk;
    }
    std::int32_t handle = -1;
    std::uint8_t hasUd = 0;
    *filer >> handle >> hasUd;
    filer->EnterHandle(this, handle);
    if (hasUd) {
        PnUdList* items = GfReadUdItems(*filer);
        CopyUserData(nullptr);
        m_pUdBuf = items;
    }
    return Pelor::eOk;
}

// Each item is its type followed by a value of that type's size; an unknown type is written with
// no value, and the reader treats it alike. The filer serves only to report cut strings and may be
// null.
void GfWriteUdItems(PnArchive& ar, const PnUdList& list, PnMdbFiler* filer) {
    ar << static_cast<std::uint16_t>(list.GetCount());
    for (POSITION p = list.GetHeadPosition(); p;) {
        const PsUdItem* item = list.GetNext(p);
        ar << item->type;
        switch (item->type) {
        case PsUdItem::kString:
        case PsUdItem::kAppName: {
            // A null string counts as length 0. The length field has 16 bits, so a string of 70000
            // bytes is stored as its first 65535.
            std::size_t n = item->value.str ? std::strlen(item->value.str) : 0;
            if (n > PsUdItem::kMaxString) {
                n = PsUdItem::kMaxString;
                if (filer)
                    filer->NoteProblem("user data strings cut to 65535 bytes");
            }
            ar << static_cast<std::uint16_t>(n);
            ar.Write(item->value.str, static_cast<std::uint32_t>(n));
            break;
        }
        case PsUdItem::kByte:
            ar << item->value.b;
            break;
        case PsUdItem::kShort:
            ar << item->value.s;
            break;
        case PsUdItem::kLong:
            ar << item->value.l;
            break;
        case PsUdItem::kDouble:
            ar << item->value.d;
            break;
        default:
            break;
        }
    }
}

// The list returned belongs to the caller. If reading fails midway, everything read so far is
// freed and the exception passes on.
PnUdList* GfReadUdItems(PnArchive& ar) {
    std::uint16_t count = 0;
    ar >> count;
    ar.CheckCount(count, 2, "user data");
    auto* list = new PnUdList(10);
    try {
        for (std::uint16_t i = 0; i < count; ++i) {
            auto* item = new PsUdItem;
            // The item joins the list before its data is read, so the catch block frees it too if
            // the read throws.
            list->AddTail(item);
            ar >> item->type;
            switch (item->type) {
            case PsUdItem::kString:
            case PsUdItem::kAppName: {
                std::uint16_t n = 0;
                ar >> n;
                ar.CheckCount(n, 1, "user data string");
                // The file holds no terminator, so one byte more is allocated: a length of 5 takes
                // 6 bytes with the zero at index 5. The writer's strlen depends on it.
                item->value.str = new char[n + 1u];
                item->value.str[n] = '\0';
                ar.ReadExact(item->value.str, n);
                break;
            }
            case PsUdItem::kByte:
                ar >> item->value.b;
                break;
            case PsUdItem::kShort:
                ar >> item->value.s;
                break;
            case PsUdItem::kLong:
                ar >> item->value.l;
                break;
            case PsUdItem::kDouble:
                ar >> item->value.d;
                break;
            default:
                break;
            }
        }
    } catch (...) {
        FreeItems(*list);
        delete list;
        throw;
    }
    return list;
}
