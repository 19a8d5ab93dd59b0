/*
 * Keeps a list of named elements, each pointing to an object that the dictionary either owns or
 * merely refers to. MakeElement decides which from the object's owner at that moment, and ObjectOf
 * checks a reference against its handle table before giving the object out. Look-ups walk the list
 * and take the first match. Removing or replacing an element deletes an owned object once no other
 * element owns it, and both serializers rebuild elements through MakeElement.
 */
#include "pnstore/PnDbDictionary.h"

#include <algorithm>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbDictionary, PnDbObject, 0)

PnDbDictionary::PnDbDictionary(const PnDbObject* owner, const std::string& name)
    : PnDbObject(owner), m_name(name) {}

// Several names may own the same object, so the pointers are gathered without duplicates first and
// each object is deleted once. The elements go before the objects they point to.
PnDbDictionary::~PnDbDictionary() {
    // Objects owned by the dictionary have no other owner to free them.
    std::vector<PnDbObject*> owned;
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        const PsDbDictElement* e = m_elements.GetNext(p);
        if (e->owned && e->object &&
            std::find(owned.begin(), owned.end(), e->object) == owned.end())
            owned.push_back(e->object);
    }
    FreeElements();
    for (PnDbObject* obj : owned)
        delete obj;
}

// An object whose owner is this dictionary is owned; for others the handle and table are kept so
// that ObjectOf can tell later whether the object still lives. A foreign object in no table is
// held by its bare pointer. The owner must therefore be set before this call.
PsDbDictElement* PnDbDictionary::MakeElement(const std::string& name, PnDbObject* obj) const {
    auto* e = new PsDbDictElement;
    e->name = name;
    e->object = obj;
    e->owned = obj && obj->Owner() == this;
    if (obj && !e->owned && obj->StubTable()) {
        e->handle = obj->Handle();
        e->table = obj->StubTable();
    }
    return e;
}

// The stored pointer is only compared, not followed. If the object under handle 7 was deleted, the
// table gives null or a different object for 7, and either way the result is null. Owned elements
// carry no table and return their pointer directly.
PnDbObject* PnDbDictionary::ObjectOf(const PsDbDictElement* e) {
    if (!e || !e->table)
        return e ? e->object : nullptr;
    // The slot holds the object only while it lives.
    PnDbObject* now = e->table->At(e->handle);
    return now == e->object ? now : nullptr;
}

// Tells whether an element other than `except` also owns the object, in which case it must not be
// deleted yet.
bool PnDbDictionary::HeldElsewhere(const PnDbObject* obj, const PsDbDictElement* except) const {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        const PsDbDictElement* e = m_elements.GetNext(p);
        if (e != except && e->owned && e->object == obj)
            return true;
    }
    return false;
}

void PnDbDictionary::FreeElements() {
    while (!m_elements.IsEmpty())
        delete m_elements.RemoveHead();
}

short PnDbDictionary::SetName(const std::string& name) {
    if (name.empty())
        return 0;
    m_name = name;
    return 1;
}

short PnDbDictionary::IsEntry(const std::string& name) const {
    for (POSITION p = m_elements.GetHeadPosition(); p;)
        if (m_elements.GetNext(p)->name == name)
            return 1;
    return 0;
}

// An object entered under several names gives the first of them in list order; null gives an empty
// string.
std::string PnDbDictionary::GetNameAt(const PnDbObject* obj) const {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        const PsDbDictElement* e = m_elements.GetNext(p);
        if (obj && ObjectOf(e) == obj)
            return e->name;
    }
    return std::string();
}

PnDbObject* PnDbDictionary::GetAt(const std::string& name) const {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        const PsDbDictElement* e = m_elements.GetNext(p);
        if (e->name == name)
            return ObjectOf(e);
    }
    return nullptr;
}

// Refuses a null object, an empty name and a name already present; SetAt is the call that
// replaces.
short PnDbDictionary::Add(const std::string& name, const PnDbObject* obj) {
    if (!obj || name.empty() || IsEntry(name))
        return 0;
    m_elements.AddTail(MakeElement(name, const_cast<PnDbObject*>(obj)));
    return 1;
}

short PnDbDictionary::SetAt(const std::string& name, const PnDbObject* obj) {
    if (!obj || name.empty())
        return 0;
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        PsDbDictElement* e = m_elements.GetNext(p);
        if (e->name != name)
            continue;
        // The element is overwritten in place, so the name keeps its position in the list. The old
        // object is deleted only if it was owned, differs from the new one and is owned by no
        // other element; setting the same object again thus leaves it alive.
        PsDbDictElement* made = MakeElement(name, const_cast<PnDbObject*>(obj));
        PnDbObject* old = e->object;
        const bool oldOwned = e->owned;
        *e = *made;
        delete made;
        if (old != obj && old && oldOwned && !HeldElsewhere(old, e))
            delete old;
        return 1;
    }
    m_elements.AddTail(MakeElement(name, const_cast<PnDbObject*>(obj)));
    return 1;
}

// The element is unlinked first but freed last, since its object pointer and owned flag are still
// needed to decide on the deletion.
void PnDbDictionary::RemoveAt(POSITION pos) {
    PsDbDictElement* e = m_elements.GetAt(pos);
    m_elements.RemoveAt(pos);
    if (e->owned && e->object && !HeldElsewhere(e->object, e))
        delete e->object;
    delete e;
}

short PnDbDictionary::Remove(const std::string& name) {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        // GetNext moves p on, so the node to remove is remembered beforehand.
        const POSITION at = p;
        if (m_elements.GetNext(p)->name == name) {
            RemoveAt(at);
            return 1;
        }
    }
    return 0;
}

short PnDbDictionary::Remove(const PnDbObject* obj) {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        const POSITION at = p;
        if (obj && ObjectOf(m_elements.GetNext(p)) == obj) {
            RemoveAt(at);
            return 1;
        }
    }
    return 0;
}

// Only the name changes; the element keeps its object and its place.
short PnDbDictionary::SetName(const std::string& oldName, const std::string& newName) {
    for (POSITION p = m_elements.GetHeadPosition(); p;) {
        PsDbDictElement* e = m_elements.GetNext(p);
        if (e->name == oldName) {
            e->name = newName;
            return 1;
        }
    }
    return 0;
}

PnDbObject& PnDbDictionary::SetDataFrom(const PnDbObject* other) {
    PnDbObject::SetDataFrom(other);
    // A source that is no dictionary contributes only its base data, and the elements here stay as
    // they are.
    const auto* d = dynamic_cast<const PnDbDictionary*>(other);
    if (!d || d == this)
        return *this;
    m_name = d->m_name;
    FreeElements();
    // The copy refers to the same objects; it owns none of them.
    for (POSITION p = d->m_elements.GetHeadPosition(); p;) {
        const PsDbDictElement* e = d->m_elements.GetNext(p);
        // Elements whose object is gone are not carried over, so the copy can be shorter than the
        // source.
        if (PnDbObject* obj = ObjectOf(e))
            m_elements.AddTail(MakeElement(e->name, obj));
    }
    return *this;
}

PnDbObject* PnDbDictionary::_Copy() const {
    auto* copy = new PnDbDictionary(Owner(), std::string());
    copy->SetDataFrom(this);
    return copy;
}

// The base part goes first: on loading it enters this dictionary's handle in the table, so that an
// element's object read afterwards can find the dictionary as its owner and MakeElement can mark
// it owned.
void PnDbDictionary::Serialize(PnArchive& ar) {
    PnDbObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_name << static_cast<std::uint32_t>(m_elements.GetCount());
        for (POSITION p = m_elements.GetHeadPosition(); p;) {
            const PsDbDictElement* e = m_elements.GetNext(p);
            ar << e->name;
            // A vanished object is written as null to keep the count right; the loading side then
            // drops that element.
            ar.WriteObject(ObjectOf(e));
        }
        return;
    }
    std::uint32_t n = 0;
    ar >> m_name >> n;
    // A name takes a byte, an object its tag.
    ar.CheckCount(n, 3, "dictionary");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string name;
        ar >> name;
        PnDbObject* obj = ar.ReadObjectOf<PnDbObject>();
        if (obj && !name.empty())
            m_elements.AddTail(MakeElement(name, obj));
    }
}

// Each element is a name and a 32-bit reference: 0 says that the object's own record follows,
// another value is the handle of an object filed elsewhere, and -1 stands for an object that is
// gone.
Pelor::ErrorStatus PnDbDictionary::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_name);
        *filer << static_cast<std::uint32_t>(m_elements.GetCount());
        for (POSITION p = m_elements.GetHeadPosition(); p;) {
            const PsDbDictElement* e = m_elements.GetNext(p);
            PnDbObject* obj = ObjectOf(e);
            if (!obj)
                filer->NoteProblem("dictionary elements whose object is gone written empty");
            filer->SaveString(e->name);
            const bool owned = obj && e->owned;
            *filer << (owned ? static_cast<std::int32_t>(0) : obj ? obj->Handle() : -1);
            if (owned)
                filer->WriteObjectRecord(obj);
        }
        return Pelor::eOk;
    }
    std::uint32_t n = 0;
    filer->LoadStringA(m_name);
    *filer >> n;
    // A name and a reference take at least six bytes.
    filer->CheckCount(n, 6, "dictionary");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string name;
        std::int32_t ref = 0;
        filer->LoadStringA(name);
        *filer >> ref;
        if (ref != 0) {
            // The handle is looked up at once, so the object it names must already be in the table
            // when the dictionary is read.
            PnDbObject* obj = filer->StubManager() ? filer->StubManager()->At(ref) : nullptr;
            if (!obj || name.empty()) {
                filer->NoteProblem("dictionary elements whose object is missing passed over");
                continue;
            }
            m_elements.AddTail(MakeElement(name, obj));
            continue;
        }
        PnDbObject* obj = filer->ReadObjectRecord(PN_RUNTIME_CLASS(PnDbObject));
        if (!obj)
            continue;
        if (name.empty()) {
            filer->NoteProblem("dictionary elements without a name passed over");
            delete obj;
            continue;
        }
        // The owner is set before MakeElement runs, or the element would count as a mere reference
        // and the object would not be freed with the dictionary.
        obj->SetOwner(this);
        POSITION pos = m_elements.AddTail(MakeElement(name, obj));
        obj->SetPos(pos);
    }
    return Pelor::eOk;
}
