#pragma once
#include "PnCoreLayer.h"
// Owned lists of database objects (the entity list of a part definition or
// symbol definition, PnDbEntList, is one of them). Every member knows its
// node in the list.
#include <cstdint>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbTypes.h"
#include "pnstore/PnObList.h"

class PnDbObject;
class PnMdbFiler;

class PNSTORE_EXPORT PnDbObjList : public PnObList {
    PN_DECLARE_SERIAL(PnDbObjList)
public:
    explicit PnDbObjList(const PnDbObject* owner = nullptr);
    // Deletes every member.
    ~PnDbObjList() override;

    void Serialize(PnArchive& ar) override;
    virtual PnDbObjList* _Copy() const;
    // u32 count, then per member an object record with class id and size.
    virtual Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer);

    PnDbObject* ListOwner() const { return m_pOwner; }
    void SetListOwner(const PnDbObject* owner);
    // Appended with the list's owner and its node recorded; null for null.
    POSITION AddObject(PnDbObject* obj);
    POSITION AddObject(const PnObList& other);
    // Unlinks the member (it is the caller's again); 0 when its position is
    // not its node here.
    short SubtractObject(PnDbObject* obj);
    short SubFreeObject(PnDbObject* obj);
    // Deletes the own members and takes copies of the other's.
    void SetDataFrom(const PnDbObjList* other);
    // Deletes every member.
    void FreeAll();

protected:
    // The class new members must have when read.
    virtual const PnRuntimeClass* MemberClass() const;

private:
    PnDbObject* m_pOwner = nullptr;
};
