#pragma once
// The B-spline curve entity: one geometry spline (order, knots, weighted
// control points), owned. Arcs and ellipses that a transform cannot keep
// hand their spline form out as one. Here: the geometry, its box,
// transforms, both records and the undo record; drawing, explosion and the
// rest of the spline's own operations come with the spline issue.
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbCurve.h"

class PNSTORE_EXPORT PnDbSpline : public PnDbCurve {
    PN_DECLARE_SERIAL(PnDbSpline)
public:
    // No geometry until it is read.
    PnDbSpline() = default;
    // Takes the geometry as its own.
    PnDbSpline(PnGeSpline* geometry, const PnDbObject* owner, std::int16_t colour,
               const PnDbLinetypeTableRecord* ltype, double width, double scale,
               const PnDbLayerTableRecord* layer);
    ~PnDbSpline() override;
    PnDbSpline(const PnDbSpline&) = delete;
    PnDbSpline& operator=(const PnDbSpline&) = delete;

    // Order, count, knots and the controls (z*w in a 3D model).
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void SetMBox() override;
    using PnDbCurve::IsOn;
    short IsOn(const PnGePoint& p, double tol) override;
    PeEntityType EntType() const override { return kPeSplineEnt; }
    short _EntType() const override { return 4; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: the record's fields (z*w in a 3D model).
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    const PnGeCurve* GeCurve() const override { return m_pSpline; }

    const PnGeSpline* Spline() const { return m_pSpline; }
    // Frees the geometry and takes a copy of the given one.
    void SetSpl(const PnGeSpline& spline);

private:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

    PnGeSpline* m_pSpline = nullptr;
};
