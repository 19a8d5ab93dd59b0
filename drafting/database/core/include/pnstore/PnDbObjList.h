#pragma once
// Owned lists of database objects, and the entity list of a part definition
// or symbol definition with the walks over all its members: drawing, box,
// transforming, copying, re-homing handles, the tables' bookkeeping, hit
// tests and picking. Every member knows its node in the list.
#include <cstdint>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbTypes.h"
#include "pnstore/PnObList.h"

class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbObject;
class PnDbPart;
class PnDbStubManager;
class PnDbSymbolTableRecord;
class PnGL;
class PnMdbFiler;
class PnPickList;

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

class PNSTORE_EXPORT PnDbEntList : public PnDbObjList {
    PN_DECLARE_SERIAL(PnDbEntList)
public:
    explicit PnDbEntList(const PnDbObject* owner = nullptr);
    ~PnDbEntList() override;

    void Serialize(PnArchive& ar) override;
    PnDbObjList* _Copy() const override;
    // u32 count, then per member the start mark, the type code and the
    // entity's MDB form.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;

    // Drawing: stops with success at a pending Escape (looked for every 100
    // members); 0 when a part instance fails.
    short Draw(PnGL* gl);
    short Draw(std::int16_t mode);
    short Draw3D(PnGL* gl);
    void DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl);

    void SetMBox();
    // Widens min and max by the box of each displayed member.
    void GetMBox(PnGePoint& min, PnGePoint& max) const;

    void Xform(const PnGeMatrix& m);
    // Members that answer with a replacement are replaced in place.
    void _Xform(const PnGeMatrix& m);
    void Explode(PnArrayTemplate<void*>& out) const;
    // A new list (same owner) of copies; the copies belong to it alone.
    PnDbEntList* Copy() const;

    void UpdateLayerCount(PnDbLayerTableRecord* layer);
    void SubFreeLayerWithEntity(PnDbLayerTableRecord* layer);
    void SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short unused);
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer);
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    // Counts each member that refers to the record on it; the number added.
    long IsRecordRefered(PnDbSymbolTableRecord* record);
    void UpdateId(PnDbStubManager* from, PnDbStubManager* to);
    void EnqGeoEntities(PnPtrList& out);

    // Hit tests. Members the current display surface does not pick are
    // passed over.
    short IsOn(const PnGePoint& p, double tol);
    short RectPick(int flags, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& mask);
    short TwoPointPick(int flags, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol);
    short HitTest(int flags, const PnGePoint& p1, const PnGePoint& p2, double& dist,
                  PnArrayTemplate<void*>& hits, double tol, short all);
    // Adds members under the point or in the area to the pick list, or
    // removes them; 1 when the pick list changed.
    short PickEntity(int flags, const PnDbPart* part, std::int16_t index, const PnGeMatrix& m,
                     const PnGePoint& p1, const PnGePoint& p2, PnPickList* picks, double tol);
    short OnePointPickEntity(int flags, const PnDbPart* part, std::int16_t index,
                             const PnGeMatrix& m, const PnGePoint& p, PnPickList* picks,
                             double tol);
    short TwoPointPickEntity(int flags, const PnDbPart* part, std::int16_t index,
                             const PnGeMatrix& m, const PnGePoint& p1, const PnGePoint& p2,
                             PnPickList* picks, double tol);

protected:
    const PnRuntimeClass* MemberClass() const override;
};
