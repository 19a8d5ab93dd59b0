#pragma once
#include "PnCoreLayer.h"
// A named container mapping names to database objects, in insertion order.
// An element owns its object when the object's owner is the dictionary as the
// element is made (the dictionary then frees it); otherwise it only refers to
// an object that lives elsewhere in the model. A reference is held by the
// object's handle as well: once that object is gone the element gives null,
// never a freed object.
// Names compare exactly; the empty name is never an element's name.
#include <cstdint>
#include <string>

#include "pnstore/PnDbObject.h"
#include "pnstore/PnListTemplate.h"

class PnDbStubManager;

struct PsDbDictElement {
    std::string name;
    // Read it through PnDbDictionary::ObjectOf (a reference may be gone).
    PnDbObject* object = nullptr;
    bool owned = false;
    // A reference's handle and handle table (-1 and null: held by pointer).
    std::int32_t handle = -1;
    PnDbStubManager* table = nullptr;
};

class PNSTORE_EXPORT PnDbDictionary : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbDictionary)
public:
    explicit PnDbDictionary(const PnDbObject* owner = nullptr,
                            const std::string& name = std::string());
    // Frees the element records and the objects it owns; the objects it
    // only refers to are left to their owners.
    ~PnDbDictionary() override;

    void Serialize(PnArchive& ar) override;
    // The object part, the name, and copies of the element records (the
    // same objects).
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    const std::string& Name() const { return m_name; }
    short SetName(const std::string& name);
    short IsEntry(const std::string& name) const;
    std::string GetNameAt(const PnDbObject* obj) const;
    int GetNoEntry() const { return m_elements.GetCount(); }
    // The object of the first element of that name, null when none (or when
    // the object it referred to is gone).
    PnDbObject* GetAt(const std::string& name) const;
    // An element's object, null for a reference whose object is gone.
    static PnDbObject* ObjectOf(const PsDbDictElement* e);
    // 0 for null, an empty name or a name present; the owner is not changed.
    short Add(const std::string& name, const PnDbObject* obj);
    // Replaces the object of an element (deleting an owned one) in its place,
    // or appends a new element.
    short SetAt(const std::string& name, const PnDbObject* obj);
    short Remove(const std::string& name);
    short Remove(const PnDbObject* obj);
    short SetName(const std::string& oldName, const std::string& newName);
    const PnListTemplate<PsDbDictElement*>& Elements() const { return m_elements; }

private:
    void FreeElements();
    void RemoveAt(POSITION pos);
    bool HeldElsewhere(const PnDbObject* obj, const PsDbDictElement* except) const;
    PsDbDictElement* MakeElement(const std::string& name, PnDbObject* obj) const;

    std::string m_name;
    PnListTemplate<PsDbDictElement*> m_elements{10};
};
