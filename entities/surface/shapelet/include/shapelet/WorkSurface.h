#pragma once
#include <functional>

#include "corvane/VcObject.h"
#include "shapelet/WorkPolyline3d.h"
#include "shapelet/shapelet_export.h"
#include "tessaline/VcSObjList.h"

class WorkPointUV;
class WorkTriangulator;

// The kinds of analytic surface, as the facetting engine tells them apart.
enum WorkSurfaceType : int {
    WORK_PLANE = 0,
    WORK_CYLINDER = 1,
    WORK_CONE = 2,
    WORK_TORUS = 3,
    WORK_SPHERE = 4,
};

// Common base of the facetters of analytic faces. A facetter maps its
// surface between 3D and a rectangular (u, v) parameter domain; this base
// carries the face's trimming loops into that domain (setEdge) and meshes it
// (triangulate) through the engine behind it.
//
// Angles around an axis are measured in quarter turns: a closed direction
// spans 0 to 4.
//
// Use: construct the facetter, setEdge once, triangulate once, delete it.
// A facetter owns its engine and its loops, so it cannot be copied.
class SHAPELET_EXPORT WorkSurface : public VcObject {
public:
    int grade = 3;
    double uMin = 0.0;
    double uMax = 0.0;
    double vMin = 0.0;
    double vMax = 0.0;
    // Box of all points of loops; the maxima start at -1e10, the minima at +1e10.
    double loopUMax = -1e10;
    double loopUMin = 1e10;
    double loopVMax = -1e10;
    double loopVMin = 1e10;
    int sense = 1;
    // Angular facetting step in radians (SetPrimSurfTol).
    double stepAngle = 0.0;
    WorkTriangulator* triangulator = nullptr;
    // The face's loops in the parameter domain (WorkPolylineUV), auto-delete on.
    VcSObjList loops;
    // Polled while meshing; true gives the mesh up (a draw that was
    // aborted must not wait for a face).
    std::function<bool()> stopCheck;
    // Off, triangulate leaves its gaps untold: a caller that meshes the face
    // again finer tells what stays.
    bool traceGaps = true;

    WorkSurface();
    ~WorkSurface() override;
    WorkSurface(const WorkSurface&) = delete;
    WorkSurface& operator=(const WorkSurface&) = delete;

    // (u, v) of a 3D point of the face.
    virtual void getEdgeUV(double x, double y, double z, double* uv) = 0;
    // 3D point of (u, v).
    virtual void getEdgeXYZ(double u, double v, double* xyz) = 0;
    // Unit surface normal at (u, v).
    virtual void getVertexNormal(double u, double v, double* normal) = 0;
    virtual void vectorProjection(double*, double*) {}
    virtual int isUClosed() = 0;
    virtual int isVClosed() = 0;
    virtual WorkSurfaceType getType() = 0;
    // Lets a kind move its seam or turn its frame before the loops are mapped.
    virtual bool CheckSeamNRotate(int count, WorkPolyline3d* loops);
    // Sets the angular step(s) from the chord tolerance.
    virtual void SetPrimSurfTol(double tolerance) {}
    // The angular step of the v direction of a torus grid; the other kinds
    // have one step for both directions.
    virtual double getVStepAngle() { return stepAngle; }
    // Where the chord from a to b of a loop stands for a curve that passes
    // a point at which the surface shrinks to a point (a sphere's pole,
    // which a loop sampled on both sides of it skips): that point; false
    // for a chord that passes none.
    virtual bool SingularOnChord(const VcPoint3D&, const VcPoint3D&, VcPoint3D&) { return false; }

    void setGrade(int g) { grade = g; }
    int getGrade() const { return grade; }

    // Carries the loops into the parameter domain: loops[0] is the outer
    // loop, the others are holes. A loop that does not end where it starts
    // gets a copy of its first point appended (a new VcPoint3D that belongs
    // with the loop's other points). Loops of fewer than 3 points, and closed
    // loops of 3 points (only two distinct ones), are skipped.
    // A point whose u the facetter gives as not a number (a pole or an
    // apex, where u has no value) is placed at the u of the loop points
    // before and after it. Runs of points along a seam (a seam edge of the
    // file) are placed on the domain edge that keeps the face on the left of
    // the loop.
    void setEdge(int count, WorkPolyline3d* loops);
    // Turns loops round by their role before setEdge: loops[0] to hold the
    // face on its left, every other loop on its right. Only a loop that
    // closes in the (u, v) domain has a side of its own; one that winds
    // round a closed direction (a band's rim) is left as it runs.
    void OrientLoops(int count, WorkPolyline3d* loops);
    // Snaps loops that nearly follow a constant-parameter line onto it: the
    // line v = const for direction 0, u = const otherwise.
    void CheckVibNCorrect(short direction);
    // Meshes the face and appends exactly one new VcTriSet, owned by the
    // caller, to out (through add(set, false)); returns 0. A face whose loops
    // reach no cell gives an empty set. Cell polygons that could not be
    // triangulated whole are counted in unmeshedPolygons and traced.
    // A tolerance below kMinTolerance (or not a number) meshes nothing:
    // out and the last mesh stay as they are, and the result is 1. A mesh
    // that stopCheck gave up appends nothing and gives 2.
    short triangulate(VcSObjList* out, double tolerance);
    static constexpr double kMinTolerance = 1e-5;
    // Cell polygons of the last triangulate whose triangles do not cover them.
    int unmeshedPolygons() const;

    // Whether the face holds the point (u, v) of its domain, read after
    // setEdge from its loops alone (nothing is meshed): on the way from the
    // point to a loop, the first loop met holds the face on its left. A
    // pole's u may be not a number. Meant for points away from the loops.
    bool Covers(double u, double v);

    // 2 acos((r - tol) / r): the arc angle whose chord stays within tol of a
    // circle of radius r; 1.5 when tol is not below r.
    static double CalcRadianFromTol(double radius, double tolerance);

    bool isOnBoundry(WorkPointUV& p);
    bool isOnBoundry(double u, double v);
    bool isOnSameBoundry(WorkPointUV&, WorkPointUV&) { return false; }
};
