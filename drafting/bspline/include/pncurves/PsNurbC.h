#pragma once
// The drafting B-spline curve (surface record kind 22): one kernel curve,
// owned, with a polygon of it cached for drawing and boxes. The curve
// operations of the drafting commands are thin layers over the kernel; every
// one that changes the curve rebuilds the polygon at the default chord.
// Points are model points; angles are radians (the kernel's unit).
#include "pncurves/records.h"
#include "pnstore/PsSurf.h"

class PsTrimSurf;
class PnBspPickView;
struct PnDevPoint;

class PNCURVES_EXPORT PsNurbC : public PsSurf {
public:
    // Kind words.
    static constexpr int kLine = 0;
    static constexpr int kCircle = 1;
    static constexpr int kArc = 2;
    static constexpr int kGeneral = 3;

    PsNurbC() = default;
    ~PsNurbC() override;

    PsSurf* Copy() const override;
    // n, k, knots, control points (z only in a 3D model), form, flag word.
    void Serialize(PnArchive& ar) override;
    // The same layout through the MDB filer.
    void MdbSerialize(PnMdbFiler* filer) override;
    short EntType() const override { return kPsNurbC; }
    short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
                 double thickness, const PnGeVector& extrusion) override;
    short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
               long entity) override;
    void Xform(const PnGeMatrix& m) override;
    short IsOn(const PnGePoint& p, double tol, double thickness,
               const PnGeVector& extrusion) override;
    short TwoPointPick(int, const PnGePoint&, const PnGePoint&, short&, double) override {
        return 0;
    }
    int RectPick(int, PnGePoint&, PnGePoint&, PnGePoint&, int&, unsigned short**) override {
        return 0;
    }
    short Stretch(short, const PnGeVector&, unsigned short*) override { return 0; }
    // Box of the polygon (built at the default chord when missing).
    void GetMBox(PnGePoint& min, PnGePoint& max) override;
    short SnapVertex(PnGePoint&, int&, PnGePoint&, double) override { return 0; }

    // Picks and front-buffer drawing on a 3D view. Pick: the parameter of
    // the curve under the window point by halving it under selection, 1; 0
    // when nothing is hit, the object is empty or a half cannot be made.
    short Pick(PnBspPickView* view, const PnDevPoint& at, double* t);
    // The control point under the window point (from 0): 1, or 0.
    short PickControl(PnBspPickView* view, const PnDevPoint& at, int* index);
    // Control point i (from 1) as a point under the name i.
    void DrawControlForPicking();
    // Control polygon and points in yellow, the curve in red.
    void ShowControl(PnBspPickView* view);
    void DrawTemp(PnBspPickView* view);

    int GetType() const { return m_nType; }
    void SetType(int kind) { m_nType = kind; }
    // A chord that is not positive means the default: 1e-3 of the curve's
    // control box.
    void MakePoly(double tol);
    void DeletePoly();
    // One GL line strip of the polygon.
    void DrawPoly();

    const pncurves::CURVE* Curve() const { return m_pCurve; }
    int PolyCount() const { return m_nPoly; }
    const double* PolyPoints() const { return m_pPoly; }

    void FreeData();
    // Takes the curve (null ignored); kind 3.
    void SetData(pncurves::CURVE* curve);
    void SetData(int n, int k, const double* knots, const pncurves::SsCONTROL* controls);
    PnGePoint StartPoint() const;
    PnGePoint EndPoint() const;
    double StartParameter() const;
    double EndParameter() const;
    void GetRange(double* start, double* end) const;
    double Length() const;
    PnGePoint Position(double t) const;
    PnGePoint Tangent(double t) const;
    // out[0] the point, out[i] the i-th derivative, i below n.
    void Derivative(double t, int n, PnGePoint* out) const;
    void Curvature(double t, double* first, double* second) const;
    double Curvature(double t) const;
    double ParameterTol() const;
    double SpaceTol();
    int InsertKnot(double t, int multiplicity);
    void RaiseOrder();
    void Reparameter(double start, double end);
    short IsLine() const;
    void Interpolate(int n, const PnGePoint* points);
    void PointSet(int n, const PnGePoint* points, double tol);
    void GenLine(const PnGePoint& start, const PnGePoint& end);
    void GenCircle(const PnGePoint& centre, const PnGePoint& start, const PnGePoint& normal);
    void GenCirArc(const PnGePoint& centre, const PnGePoint& start, const PnGePoint& end,
                   const PnGePoint& normal);
    void GenCirArc3Pts(const PnGePoint& start, const PnGePoint& through, const PnGePoint& end,
                       const PnGePoint& normal);
    void GenPolyline(int n, const PnGePoint* points);
    // The ellipse of half axes a, b along xaxis, yaxis from start to end
    // (whole when they coincide); kind 3.
    void GenEllipse(const PnGePoint& centre, double a, double b, const PnGePoint& xaxis,
                    const PnGePoint& yaxis, const PnGePoint& start, const PnGePoint& end);
    // The kernel's planarity code and its frame (origin, two axes, normal).
    short IsPlanar(PnGePoint& origin, PnGePoint& x, PnGePoint& y, PnGePoint& normal) const;
    // The sixteen values as the kernel's transform_control takes them.
    void Transform(const double m[16]);
    void Translate(const PnGePoint& offset);
    void Rotate(const PnGePoint& axisPoint, const PnGePoint& axisDir, double angle);
    void Scale(const PnGePoint& centre, double sx, double sy, double sz);
    void MoveTo2Pts(const PnGePoint& start, const PnGePoint& end);
    void MoveControl(int index, const PnGePoint& offset);
    void Reverse();
    // New objects with this kind word; 0 (both null) when the split fails.
    short Split(double t, PsNurbC** first, PsNurbC** second) const;
    // Sorts the parameters; m + 1 pieces in a malloc'ed array, or null.
    short Split(int m, double* params, PsNurbC*** out) const;
    void Merge(const PsNurbC* a, const PsNurbC* b);
    void Merge(int n, PsNurbC* const* curves);
    // Degree-one join of n two-point lines over [0, 1].
    void MergeWithLines(int n, PsNurbC* const* lines);
    // Lines raised to order 3 (the given objects change), joined with arcs.
    void MergeWithLinesArcs(int n, PsNurbC* const* segments);
    // Along d onto the plane through q with normal n; kind 0 for a
    // two-point result, else 3 unless it was 0. Nothing for d in the plane.
    void Project(const PnGePoint& d, const PnGePoint& q, const PnGePoint& n);
    // Crossings with another curve (tolerance 1e-6): malloc'ed arrays.
    void Intersect(const PsNurbC* other, int* count, PnGePoint** points, double** params) const;
    // Crossings with the base surface of a trimmed surface (its loops not
    // consulted), tolerance 1e-6; params (the curve's) when given.
    void Intersect(const PsTrimSurf* surface, int* count, PnGePoint** points,
                   double** params) const;
    short MinDistance(const PnGePoint& p, double ptol, double atol, double* t, PnGePoint* nearest,
                      double* dist) const;

private:
    // After a change of the curve.
    void Rebuilt() { MakePoly(0.0); }

    pncurves::CURVE* m_pCurve = nullptr;
    int m_nType = kGeneral;
    int m_nPoly = 0;
    double* m_pPoly = nullptr;
};

// The record layout of a curve shared with the trimmed surface's loops:
// reading gives a checked curve or throws PnArchiveException.
PNCURVES_EXPORT void GfWriteBspCurve(PnArchive& ar, const pncurves::CURVE* cv, bool withZ);
PNCURVES_EXPORT pncurves::CURVE* GfReadBspCurve(PnArchive& ar, bool withZ);
