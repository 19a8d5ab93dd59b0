#pragma once
// The drafting trimmed B-spline surface (surface record kind 21): one
// trimmed-surface record, owned, with a polygon of every model-space trim
// curve cached for drawing and boxes, and the record's triangle mesh built
// on demand. Points are model points; angles are radians.
#include "pncurves/trimmed.h"
#include "pnstore/PsSurf.h"

class PsNurbC;
class PnBspPickView;
struct PnDevPoint;

class PNCURVES_EXPORT PsTrimSurf : public PsSurf {
public:
    // Kind words.
    static constexpr int kPlane = 0;
    static constexpr int kCylinder = 1;
    static constexpr int kCone = 2;
    static constexpr int kSphere = 3;
    static constexpr int kTorus = 4;
    static constexpr int kFreeForm = 5;
    static constexpr int kTrimmed = 6;

    PsTrimSurf() = default;
    ~PsTrimSurf() override;

    // A copy of the record without its mesh, and the kind word.
    PsSurf* Copy() const override;
    // Kind, base surface (z only in a 3D model), its form and flags, then
    // the loops, each its uv curves and its model curves.
    void Serialize(PnArchive& ar) override;
    void MdbSerialize(PnMdbFiler* filer) override;
    short EntType() const override { return kPsTrimSurf; }
    // Boundary polygons for a trimmed object, else 5 by 5 iso-lines.
    short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
                 double thickness, const PnGeVector& extrusion) override;
    // The boundary polygons.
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
    void GetMBox(PnGePoint& min, PnGePoint& max) override;
    short SnapVertex(PnGePoint&, int&, PnGePoint&, double) override { return 0; }

    // The surface point under the window point: the ray through it cut with
    // the base surface, the hit inside or on the trimmed region nearest the
    // eye; 1, or 0 (a message when the point cannot be unprojected).
    short Pick(PnBspPickView* view, const PnDevPoint& at, double* u, double* v);
    // The control point under the window point (u fastest, from 0): 1, or 0.
    short PickControl(PnBspPickView* view, const PnDevPoint& at, int* index);
    void DrawControlForPicking();
    // The control net in yellow; the outline in red.
    void ShowControl(PnBspPickView* view);
    void DrawTemp(PnBspPickView* view);

    int GetType() const { return m_nType; }
    void SetType(int kind) { m_nType = kind; }
    // a iso-lines of constant u through b points each, then b of constant v.
    void DrawBaseSurfFlat(int a, int b);
    // a iso-lines along v and b along u, drawn as curves.
    void DrawBaseSurfSmooth(int a, int b);
    void MakePoly(double tol);
    void DeletePoly();
    void DrawPoly();
    // A tolerance that is not positive means 0.002 of the box diagonal; a
    // surface smaller than the tolerance keeps no mesh.
    void MakeMesh(double tol);
    void DeleteMesh();
    // 3 filled and lit, any other mode outlined.
    void DrawMesh(int mode);

    const pncurves::TRIMSF* Record() const { return m_pTrimSf; }
    const pncurves::SURFACE* Base() const { return m_pTrimSf ? m_pTrimSf->sf : nullptr; }
    // Polygon of model curve j of loop i (count 0 when there is none).
    int PolyCount(int loop, int curve) const;
    const double* PolyPoints(int loop, int curve) const;

    void FreeData();
    // Takes the record (null ignored); kind 6.
    void SetData(pncurves::TRIMSF* record, double tol);
    // A rectangle-trimmed base surface from the arrays; kind 5.
    void SetData(int nu, int ku, int nv, int kv, const double* uknots, const double* vknots,
                 const pncurves::SsCONTROL* net);
    double Area();
    PnGePoint Position(double u, double v) const;
    PnGePoint Normal(double u, double v) const;
    double ParameterTol() const;
    double SpaceTol();
    int Parameter(const PnGePoint& p, double* u, double* v);
    int InsertKnotU(double t, int multiplicity);
    int InsertKnotV(double t, int multiplicity);
    void Reparameter(double ua, double ub, double va, double vb);
    void GetURange(double* start, double* end) const;
    void GetVRange(double* start, double* end) const;
    void Reverse();
    short IsTrimmed() const;
    int UClosed() const;
    int VClosed() const;
    void Transform(const double m[16]);
    void Translate(const PnGePoint& offset);
    void Rotate(const PnGePoint& axisPoint, const PnGePoint& axisDir, double angle);
    void Scale(const PnGePoint& centre, double sx, double sy, double sz);
    // Moves control point index (u fastest) and rebuilds the model curves
    // of the loops where it acts.
    void MoveControl(int index, const PnGePoint& offset);
    // Along d onto the plane through q with normal n: a trimmed object its
    // record, any other its base surface made rectangle-trimmed; kind 6, no
    // mesh. Nothing changes when the projection is refused.
    void Project(const PnGePoint& d, const PnGePoint& q, const PnGePoint& n);
    // Origin, two edge directions and their lengths; kind 0.
    void GenPlane(const PnGePoint& origin, const PnGePoint& d1, const PnGePoint& d2, double a,
                  double b);
    // The bilinear surface of four corners; kind 0.
    void GenPlane(const PnGePoint corners[4]);
    // The plane of a closed polygon (its first three points give the
    // plane), trimmed by it; kind 6. Nothing for fewer than three points or
    // three on one line.
    void GenPlane(int n, const PnGePoint* polygon);
    // The analytic surfaces of the kernel, rectangle-trimmed, and their kind
    // words; nothing changes when the kernel refuses the input.
    void GenCylinder(const PnGePoint& base, const PnGePoint& axis, const PnGePoint& ref, double r,
                     double h, double angle);
    void GenCone(const PnGePoint& apex, const PnGePoint& axis, double h, double unused,
                 const PnGePoint& rim);
    void GenSphere(const PnGePoint& centre, const PnGePoint& axis, double radius,
                   const PnGePoint& equator);
    void GenTorus(const PnGePoint& centre, const PnGePoint& axis, double a, double b,
                  const PnGePoint& tube);
    // Generated free-form surfaces, rectangle-trimmed, kind 5. Nothing
    // changes when the kernel fails.
    void Extrude(const PsNurbC* profile, const PnGePoint& offset);
    // About the axis from a to b, from angle start to angle end. A profile
    // lying wholly on the axis sweeps nothing: refused.
    void Revolve(const PsNurbC* profile, const PnGePoint& a, const PnGePoint& b, double start,
                 double end);
    // The axis through the first two control points of axis.
    void Revolve(const PsNurbC* profile, const PsNurbC* axis, double start, double end);
    void Sweep(int n, PsNurbC* const* profiles, int m, PsNurbC* const* paths,
               const PnGePoint& point);
    void Loft(int n, PsNurbC* const* curves);
    // The network surface of b first-family and a second-family curves; the
    // objects take back the curves the network leaves them.
    void CurveNet(int type, int a, int b, int refFirst, int refSecond, PsNurbC* const* first,
                  PsNurbC* const* second);
    // An untrimmed surface cut at t (within the range widened by 1e-6 of
    // it) into two new rectangle-trimmed objects of kind 5; both null
    // otherwise.
    void USplit(double t, PsTrimSurf** first, PsTrimSurf** second) const;
    void VSplit(double t, PsTrimSurf** first, PsTrimSurf** second) const;
    // out[i][j]: the derivative of order i in u and j in v, i <= a, j <= b.
    void Derivative(double u, double v, int a, int b, PnGePoint (*out)[20]) const;
    // The joined curves, mapped into the parameter plane, become the outer
    // loop (replacing it) or a further inner loop; kind 6. Nothing changes
    // when they do not join or do not lie on the surface.
    void InsertOuterLoop(int n, PsNurbC* const* curves);
    void InsertInnerLoop(int n, PsNurbC* const* curves);
    // Curves along which the two base surfaces meet (loops not consulted),
    // every one of them, in new objects of kind 3 in a malloc'ed array;
    // count 0 and null for none.
    void Intersect(const PsTrimSurf* other, int* count, PsNurbC*** curves) const;
    // The model curve through the image of a uv curve on the base surface.
    pncurves::CURVE* Get3DCurveFromUvCurve(const pncurves::CURVE* uv) const;
    // The same as a new object: a line of kind 0 or a cubic of kind 3.
    void Get3DCurveFromUvCurve(const PsNurbC* uv, PsNurbC** out) const;
    // The parameter-plane curve (points (u, v, 0)) of a model curve on the
    // base surface: a new object, null when a sample of it is not on the
    // surface.
    void GetUvCurveFrom3DCurve(const PsNurbC* xyz, PsNurbC** out);
    void Regen3DCurveByUvCurve(double ua, double ub, double va, double vb);
    short MinDistance(const PnGePoint& p, double ptol, double tol, double* u, double* v,
                      PnGePoint* nearest, double* dist) const;

private:
    // Applies fn to the base net and to every model-space loop curve, then
    // rebuilds the polygons and any mesh.
    template <class Fn> void ForEachNet(Fn fn);
    void Remesh();
    // Takes sf (freed when it cannot be held) rectangle-trimmed with the
    // kind word; false when sf is null.
    bool TakeBase(pncurves::SURFACE* sf, int kind);
    void InsertLoop(int n, PsNurbC* const* curves, bool outer);

    pncurves::TRIMSF* m_pTrimSf = nullptr;
    int m_nType = kTrimmed;
    // Per loop, per model curve: count and points (3 doubles each).
    int m_nPolyLoops = 0;
    int** m_pPolyCount = nullptr;
    double*** m_pPolyPoints = nullptr;
};
