#pragma once
// The bases of the 3D entities of massform. VcPropertEnt and Vc3DEntObj add
// no data and answer the 3D operations neutrally; VcCurve is the base of
// every 3D curve: it is drawn, picked, boxed, measured, transformed and cut
// through one owned approximating polyline, which each curve kind fills
// from its own geometry (MakeAproxPoly). A curve of this base compares
// unequal to everything and has no property text (the kernel's answers).
//
// Conventions of all 3D entities of this library:
//  - IsSame gives 0 for equal entities, 1 for another type code, otherwise
//    one bit per differing property (each class names its bits).
//  - GetProperty builds a text ("\r\n", a line naming the kind, indented
//    value lines with three decimals) and appends it to the caller's string,
//    or with a null string sends it to the view's output window.
//  - ExportToIges writes the entity's records (and those it depends on,
//    first) and gives its directory pointer. Geometry that is not finite
//    (not a number, infinite) is not written: such an entity gives 0.
#include <cstdint>

#include "corvane/VcEntityTypes.h"
#include "corvane/VcEntity.h"
#include "corvane/VsDrawRecords.h"
#include "massform/massform_export.h"

class MASSFORM_EXPORT VcPropertEnt : public Vc3DEntity {
public:
    VcPropertEnt();
    explicit VcPropertEnt(short type);
    VcPropertEnt(short type, VS_ATTRIB attrib);
    VcPropertEnt(short type, short lineType, double width, uint32_t color);
    ~VcPropertEnt() override;

    // Draws nothing; 1.
    short Draw(VcGL* gl) override;
    // Writes nothing; 1.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
    // 0.
    short MakeMesh(VcGL* gl, double tolerance) override;
    short MakeAproxPoly(double tolerance) override;
    // 1: no surface.
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;
    // 1: no centre.
    unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                         double& radius) override;

protected:
    VcPropertEnt(const VcPropertEnt& other) = default;
    VcPropertEnt& operator=(const VcPropertEnt& other) = default;
};

class MASSFORM_EXPORT Vc3DEntObj : public VcPropertEnt {
public:
    Vc3DEntObj();
    explicit Vc3DEntObj(short type);
    Vc3DEntObj(short type, VS_ATTRIB attrib);
    Vc3DEntObj(short type, short lineType, double width, uint32_t color);
    ~Vc3DEntObj() override;

protected:
    Vc3DEntObj(const Vc3DEntObj& other) = default;
    Vc3DEntObj& operator=(const Vc3DEntObj& other) = default;
};

class MASSFORM_EXPORT VcCurve : public Vc3DEntObj {
public:
    // No polyline; tolerance 0.1.
    VcCurve();
    explicit VcCurve(short type);
    VcCurve(short type, VS_ATTRIB attrib);
    VcCurve(short type, short lineType, double width, uint32_t color);
    // A copy owns a copy of the polyline.
    VcCurve(const VcCurve& other);
    VcCurve& operator=(const VcCurve& other);
    // Frees the polyline.
    ~VcCurve() override;

    // The box of the polyline points (empty without a polyline); 0.
    short SetMBox() override;
    // The polyline, made first at the view's level of detail when there is
    // none; 1 when it cannot be made.
    short Draw(VcGL* gl) override;
    // Every polyline point, then SetMBox; 0. Kinds with defining data
    // transform that as well.
    short Transform(VcTMat& m) override;
    // 0, and nothing written.
    short GetCurvature(VcGL* gl, VcPoint2D p, double* out) override;
    // The view's pick on the polyline; 1 without a polyline.
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    // Section by the plane a x + b y + c z + d = 0: the runs of the
    // polyline on the side where the plane value is at most 0 go to
    // results as new Vc3DPolyline entities, owned by the caller; lines is
    // not touched. 0, or 1 when no polyline could be made.
    short Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines) override;
    // Cut by a fence in the coordinates of the view plane: the pieces of
    // each segment whose middle lies on the fence's retained side
    // (VgCheckSide -1) go to results as new Vc3DLine entities. 0, or 1
    // when no polyline could be made.
    short Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList* lines) override;
    // Length of the polyline (0 for fewer than two points); 0.
    unsigned CalcLength(double tol, double& length) override;

    // The first and last polyline point; 0, or 1 (nothing written) without
    // a polyline.
    virtual short GetStart(double* x, double* y, double* z);
    virtual short GetEnd(double* x, double* y, double* z);
    // The curve's point at parameter t; the base writes nothing and gives 0.
    virtual short GetAtPt(double t, double& x, double& y, double& z);

    // Frees the old polyline; n points at (0, 0, 0) and 0, or 1 for n = 0
    // (no polyline then).
    short AllocPoly(unsigned n);
    // Frees the points; the count keeps its value. 0.
    short FreePoly();
    // Non-zero when the polyline has at least one point.
    short IsPolyExist() const { return poly.count >= 1 && poly.points != nullptr; }
    // The chord height of the facetting angle on a circle of circumference
    // length, scaled by factor.
    static double CalcTolerance(double factor, double length);

    // Count and points: the record the view draws and picks.
    VS_3DPOLYLINE poly{0, nullptr};
    double tolerance = 0.1;

protected:
    // The polyline replaced by n points from the function of the index.
    template <typename F> void FillPoly(int n, F point) {
        if (AllocPoly(unsigned(n)) == 0)
            for (int i = 0; i < n; ++i)
                poly.points[i] = point(i);
    }
    // The polyline at the view's level of detail when there is none; false
    // when it cannot be made.
    bool EnsurePoly(VcGL* gl);
};
