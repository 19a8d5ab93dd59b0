#pragma once
#include "PnEntitiesLayer.h"
// The entity list of a part definition or symbol definition, with the walks
// over all its members: drawing, box, transforming, copying, re-homing
// handles, the tables' bookkeeping, hit tests and picking. The walks that
// reach the parts the members lie in (_Xform, SubFree…) are built by the
// model, picking (…PickEntity) by the interaction layer.
#include <cstdint>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbObjList.h"

class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbPart;
class PnDbStubManager;
class PnDbSymbolTableRecord;
class PnGL;
class PnPickList;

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
    // The pieces of those walks for the walks of part trees, which go
    // through the lists themselves: whether the display filter lets a
    // member be drawn; after every 100 members, whether the user's Escape
    // ends the walk (a long redraw shows its progress); one member drawn
    // through its 3D form as Draw3D draws it.
    static bool DrawsMember(const PnDbEntity* e);
    static bool StopForUser(long n, const PnGL* gl);
    static void DrawMember3D(PnGL* gl, PnDbEntity* e);
    // A hidden-line surface draws a part's content in the outline pass
    // without fill: what the surface was comes back when this ends.
    class OutlinePass {
    public:
        explicit OutlinePass(PnGL& gl);
        ~OutlinePass();
        OutlinePass(const OutlinePass&) = delete;
        OutlinePass& operator=(const OutlinePass&) = delete;

    private:
        PnGL& m_gl;
        std::int16_t m_override;
        std::int16_t m_pass;
        bool m_fill;
    };
    void DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl);

    void SetMBox();
    // Widens min and max by the box of each displayed member; a part's box
    // is made again first unless refreshParts is 0 (the walks of the part
    // tree make them beforehand, deepest first).
    void GetMBox(PnGePoint& min, PnGePoint& max, bool refreshParts = true) const;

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
