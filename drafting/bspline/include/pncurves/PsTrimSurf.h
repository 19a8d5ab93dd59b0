#pragma once
// The drafting trimmed B-spline surface (surface record kind 21): one
// trimmed-surface record, owned, with a polygon of every model-space trim
// curve cached for drawing and boxes, and the record's triangle mesh built
// on demand. Points are model points; angles are radians.
#include "pncurves/trimmed.h"
#include "pnstore/PsSurf.h"

class PsNurbC;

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
    // Boundary polygons for a trimmed object, else a 5 by 5 iso net.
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

    int GetType() const { return m_nType; }
    void SetType(int kind) { m_nType = kind; }
    // a iso-lines of constant u through b points each, then b of constant v.
    void DrawBaseSurfFlat(int a, int b);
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
    // Origin, two edge directions and their lengths; kind 0.
    void GenPlane(const PnGePoint& origin, const PnGePoint& d1, const PnGePoint& d2, double a,
                  double b);
    // The bilinear surface of four corners; kind 0.
    void GenPlane(const PnGePoint corners[4]);
    // The model curve through the image of a uv curve on the base surface.
    pncurves::CURVE* Get3DCurveFromUvCurve(const pncurves::CURVE* uv) const;
    void Regen3DCurveByUvCurve(double ua, double ub, double va, double vb);
    short MinDistance(const PnGePoint& p, double ptol, double tol, double* u, double* v,
                      PnGePoint* nearest, double* dist) const;

private:
    // Applies fn to the base net and to every model-space loop curve, then
    // rebuilds the polygons and any mesh.
    template <class Fn> void ForEachNet(Fn fn);
    void Remesh();

    pncurves::TRIMSF* m_pTrimSf = nullptr;
    int m_nType = kTrimmed;
    // Per loop, per model curve: count and points (3 doubles each).
    int m_nPolyLoops = 0;
    int** m_pPolyCount = nullptr;
    double*** m_pPolyPoints = nullptr;
};
