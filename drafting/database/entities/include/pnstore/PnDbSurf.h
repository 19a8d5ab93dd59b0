#pragma once
#include "PnEntitiesLayer.h"
// The surface entity: 3D geometry that is not a curve, held as one surface
// record (PsSurf) that the entity owns. The entity writes the record's kind
// code and the record, and forwards boxes, transforms, picks and drawing to
// it. The B-spline kinds (21 trimmed surface, 22 B-spline curve) come from
// the B-spline library's interface; a kind that cannot be made fails the
// record with a message instead of reading on out of step.
#include "pnstore/PnDbEntity.h"
#include "pnstore/PsSurf.h"

class PNSTORE_EXPORT PnDbSurf : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbSurf)
public:
    PnDbSurf();
    // Takes the record as its own.
    PnDbSurf(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
             double width, double scale, const PnDbLayerTableRecord* layer, PsSurf* record);
    ~PnDbSurf() override;

    // Kind code (below version 2.3 stored as kind - 16), then the record.
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    short Draw(PnGL* gl) override;
    short Draw3D(PnGL* gl) override;
    short IsOn(const PnGePoint& p, double tol) override;
    // The outline edges of traces and solids.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    // Stretch points of traces and solids; the base for the rest.
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(16); }
    short _EntType() const override { return m_pSurf ? m_pSurf->EntType() : 16; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList&, const PnDbObject*) override { return 0; }
    // Op 2: the box and the record (with z); the others the base's.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    // Traces and solids: every corner at z (relative: raised by z).
    void SetElevation(double z, short relative) override;

    short SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol);
    // A mesh's height at p (its CalcTinHeight); 0 for the other kinds.
    short CalcTinHeight(PnGePoint p, double& z) const;

    // A new empty record of the kind, or null (the B-spline kinds load the
    // library first); the entity does not keep it.
    static PsSurf* MallocSurf(short kind);
    PsSurf* Surf() const { return m_pSurf; }
    short SurfType() const { return m_pSurf ? m_pSurf->EntType() : 0; }
    // The record held before is not released.
    void SetSurf(PsSurf* record);

protected:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

private:
    // Traces and solids hold object coordinates of the extrusion.
    bool IsQuad() const;
    // The record's archive form as the journal keeps it (every z).
    void JournalRecord(PnArchive& ar) const;
    // A new record of the kind, read from the archive; throws when the kind
    // cannot be made.
    void ReadRecord(PnArchive& ar, short kind, bool mdb);

    PsSurf* m_pSurf = nullptr;
};
