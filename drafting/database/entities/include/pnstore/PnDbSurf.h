#pragma once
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
    PeEntityType EntType() const override { return static_cast<PeEntityType>(16); }
    short _EntType() const override { return m_pSurf ? m_pSurf->EntType() : 16; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList&, const PnDbObject*) override { return 0; }

    // A new empty record of the kind, or null (the B-spline kinds load the
    // library first); the entity does not keep it.
    static PsSurf* MallocSurf(short kind);
    PsSurf* Surf() const { return m_pSurf; }
    short SurfType() const { return m_pSurf ? m_pSurf->EntType() : 0; }
    // The record held before is not released.
    void SetSurf(PsSurf* record);

private:
    // A new record of the kind, read from the archive; throws when the kind
    // cannot be made.
    void ReadRecord(PnArchive& ar, short kind, bool mdb);

    PsSurf* m_pSurf = nullptr;
};
