#pragma once
#include "PnCoreLayer.h"
// The base of every persistent thing of the drafting database: a handle in
// its model's handle table, an owner, its node in the owner's list and
// per-application user data, with an archive form and an MDB form.
//
// While the database system's registration switch is on, a new object takes
// a handle from the current model's handle table. An object stays in at most
// one handle table and leaves it when destroyed, so no handle ever resolves
// to a freed object.
#include <cstdint>
#include <string>

#include "pnstore/PnDbTypes.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnObject.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbStubManager;
class PnMdbFiler;

class PNSTORE_EXPORT PnDbObject : public PnObject {
    PN_DECLARE_SERIAL(PnDbObject)
public:
    PnDbObject();
    explicit PnDbObject(const PnDbObject* owner);
    ~PnDbObject() override;

    void Serialize(PnArchive& ar) override;
    // Owner, position and a deep copy of the user data; not the handle.
    virtual PnDbObject& SetDataFrom(const PnDbObject* other);
    virtual Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer);
    // A new object of the same class (with a fresh handle while registration
    // is on) holding this one's data; the caller owns it.
    virtual PnDbObject* _Copy() const;

    std::int32_t Handle() const { return m_nHandle; }
    // A new handle outside any table: the object leaves the table it was in
    // (a handle table maps it with SetAt).
    void SetHandle(std::int32_t h);
    PnDbObject* Owner() const { return m_pOwner; }
    PnDbObject* SetOwner(const PnDbObject* owner);
    POSITION Pos() const { return m_pos; }
    void SetPos(POSITION pos) { m_pos = pos; }
    // `_Copy`, then the new owner when one is given.
    PnDbObject* Copy(const PnDbObject* owner = nullptr) const;

    // The user data list itself (null when the object has none).
    const PnUdList* UdList() const { return m_pUdBuf; }
    // Deep copies of all items (empty name) or of one application's group;
    // the caller owns the list (free it with FreePnUdBuf and delete it).
    // Null when there is nothing to copy.
    PnUdList* UdBufList(const std::string& app) const;
    // Installs one group (its first item names the application): the
    // application's old group goes, copies of the items are appended.
    PnDbObject* SetPnUdBuf(const PnUdList& group);
    // Empty name: every item goes (an empty list stays). A name: that group
    // goes, and the list with it when nothing is left.
    PnDbObject* ReleasePsUdBuf(const std::string& app);
    static void FreePnUdBuf(PnUdList& list);

    // The handle table this object's handle belongs to (null when none).
    PnDbStubManager* StubTable() const { return m_pStubs; }

protected:
    void CopyUserData(const PnDbObject* other);
    // The user data list pointer itself, for an entity that takes another's
    // place (the list then moves, it is not copied).
    PnUdList*& UdListPointer() { return m_pUdBuf; }

private:
    friend class PnDbStubManager;

    std::int32_t m_nHandle = -1;
    PnDbObject* m_pOwner = nullptr;
    POSITION m_pos = nullptr;
    PnUdList* m_pUdBuf = nullptr;
    PnDbStubManager* m_pStubs = nullptr;
};

// The user data items of both serial forms: u16 type, then the value (one,
// two, four or eight bytes; a u16 length and bytes for strings; nothing for
// other types). Reading refuses a count or length larger than the bytes left.
PNSTORE_EXPORT void GfWriteUdItems(PnArchive& ar, const PnUdList& list, PnMdbFiler* filer);
PNSTORE_EXPORT PnUdList* GfReadUdItems(PnArchive& ar);
