#pragma once
#include "PnEntitiesLayer.h"
// The B-spline curve entity: one geometry spline (order, knots, weighted
// control points), owned. Arcs and ellipses that a transform cannot keep
// hand their spline form out as one. It draws by sampling and explodes into
// arcs and lines.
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

    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short Draw(PnGL* gl) override;
    short Draw3D(PnGL* gl) override;
    void MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) override {}
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    // Arcs and lines within CalConvTol, else lines between samples; added to
    // no part.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    void SetElevation(double z, short relative) override;
    void EnqGeoEntities(PnPtrList& out) override;

    short GetPointAtParam(double param, PnGePoint& p) const override;
    short GetParamAtPoint(const PnGePoint& p, double& param, double tol) const override;
    short GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                             short flag) const override;
    using PnDbCurve::GetPrjPointOnCurve;
    short _Trim(short mode, PnGePoint* points) override;
    PnDbCurve* _Split(short mode, PnGePoint* at) override;
    const PnGeCurve* GeCurve() const override { return m_pSpline; }
    // Journals op 2 and takes a copy of the PnGeSpline given (the box stays).
    short ChangeData(void* data) override;

    void GetData(PnGePoint& start, PnGePoint& end) const;
    // A thousandth of the box's larger side: the tolerance of Explode.
    double CalConvTol() const;
    // The pieces of the arc conversion as arcs and lines, at out's tail.
    void FinishConvert(int count, const PnGeArc* pieces, PnObList& out,
                       const PnDbObject* owner) const;
    // out[0] and out[1]: new splines of the two halves (null when the
    // geometry cannot be split); this one is unchanged.
    void BiSplitBSpline(PnDbSpline** out) const;

    const PnGeSpline* Spline() const { return m_pSpline; }
    // Frees the geometry and takes a copy of the given one.
    void SetSpl(const PnGeSpline& spline);

private:
    // m sample points over the parameter range, the end point last.
    void Samples(int m, PnArrayTemplate<PnGePoint>& out) const;
    // 50 samples, or two a control point beyond 25 (doubled when closed).
    int SampleCount(bool closedDoubles) const;
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

    PnGeSpline* m_pSpline = nullptr;
};

// The spline body of the records (order i16, count i16, knots, weighted
// controls with z when asked); reading refuses what no spline can hold.
PNSTORE_EXPORT void GfWriteSplineBody(PnArchive& ar, const PnGeSpline* spline, bool withZ);
PNSTORE_EXPORT PnGeSpline* GfReadSplineBody(PnArchive& ar, bool withZ);
