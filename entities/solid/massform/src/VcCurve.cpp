#include "massform/VcCurve.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgLinePlane.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "MfGeom.h"

// ---- VcPropertEnt, Vc3DEntObj ----------------------------------------------

VcPropertEnt::VcPropertEnt() = default;
VcPropertEnt::VcPropertEnt(short type) : Vc3DEntity(type) {}
VcPropertEnt::VcPropertEnt(short type, VS_ATTRIB attrib) : Vc3DEntity(type, attrib) {}
VcPropertEnt::VcPropertEnt(short type, short lineType, double width, uint32_t color)
    : Vc3DEntity(type, lineType, width, color) {}
VcPropertEnt::~VcPropertEnt() = default;

short VcPropertEnt::Draw(VcGL*) {
    return 1;
}
uint32_t VcPropertEnt::ExportToIges(FILE*, FILE*, uint32_t&, uint32_t&, const char*, uint32_t) {
    return 1;
}
short VcPropertEnt::MakeMesh(VcGL*, double) {
    return 0;
}
short VcPropertEnt::MakeAproxPoly(double) {
    return 0;
}
unsigned VcPropertEnt::GetSurfaceInfo(int&, int&, double&, double&, VcPoint3D*) {
    return 1;
}
unsigned VcPropertEnt::GetCenterPt(VcPoint3D*, VcPoint3D*, VcPoint3D*, VcPoint3D*, double&) {
    return 1;
}

Vc3DEntObj::Vc3DEntObj() = default;
Vc3DEntObj::Vc3DEntObj(short type) : VcPropertEnt(type) {}
Vc3DEntObj::Vc3DEntObj(short type, VS_ATTRIB attrib) : VcPropertEnt(type, attrib) {}
Vc3DEntObj::Vc3DEntObj(short type, short lineType, double width, uint32_t color)
    : VcPropertEnt(type, lineType, width, color) {}
Vc3DEntObj::~Vc3DEntObj() = default;

// ---- VcCurve: polyline ------------------------------------------------------

VcCurve::VcCurve() = default;
VcCurve::VcCurve(short type) : Vc3DEntObj(type) {}
VcCurve::VcCurve(short type, VS_ATTRIB attrib) : Vc3DEntObj(type, attrib) {}
VcCurve::VcCurve(short type, short lineType, double width, uint32_t color)
    : Vc3DEntObj(type, lineType, width, color) {}

VcCurve::VcCurve(const VcCurve& other)
    : Vc3DEntObj(other), poly{other.poly.count, nullptr}, tolerance(other.tolerance) {
    if (other.IsPolyExist()) {
        poly.points = new VcPoint3D[size_t(other.poly.count)];
        std::copy(other.poly.points, other.poly.points + other.poly.count, poly.points);
    }
}

VcCurve& VcCurve::operator=(const VcCurve& other) {
    if (this == &other)
        return *this;
    Vc3DEntObj::operator=(other);
    VcPoint3D* copy = nullptr;
    if (other.IsPolyExist()) {
        copy = new VcPoint3D[size_t(other.poly.count)];
        std::copy(other.poly.points, other.poly.points + other.poly.count, copy);
    }
    FreePoly();
    poly.count = other.poly.count;
    poly.points = copy;
    tolerance = other.tolerance;
    return *this;
}

VcCurve::~VcCurve() {
    FreePoly();
}

short VcCurve::AllocPoly(unsigned n) {
    FreePoly();
    if (n == 0)
        return 1;
    poly.count = int(n);
    poly.points = new VcPoint3D[n];
    return 0;
}

short VcCurve::FreePoly() {
    delete[] poly.points;
    poly.points = nullptr;
    return 0;
}

double VcCurve::CalcTolerance(double factor, double length) {
    return factor * (length / massform::detail::kTwoPi) *
           (1.0 - std::cos(vgGVariable.angularStep / 2.0));
}

bool VcCurve::EnsurePoly(VcGL* gl) {
    if (IsPolyExist())
        return true;
    return gl && MakeAproxPoly(gl->GetRefOfLOD()) == 0 && IsPolyExist();
}

// ---- VcCurve: entity operations --------------------------------------------

short VcCurve::SetMBox() {
    mbox.InitValue();
    if (IsPolyExist())
        for (int i = 0; i < poly.count; ++i)
            mbox.AddToMinMax(poly.points[i]);
    return 0;
}

short VcCurve::Draw(VcGL* gl) {
    if (!gl || !EnsurePoly(gl))
        return 1;
    return gl->Draw3DPolyline(poly);
}

short VcCurve::Transform(VcTMat& m) {
    if (IsPolyExist())
        for (int i = 0; i < poly.count; ++i)
            m.TransformPoint(&poly.points[i]);
    SetMBox();
    return 0;
}

short VcCurve::GetCurvature(VcGL*, VcPoint2D, double*) {
    return 0;
}

short VcCurve::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (!gl || !IsPolyExist())
        return 1;
    return gl->PickPointFromPoly(mode, p, poly, out);
}

unsigned VcCurve::CalcLength(double, double& length) {
    length = 0.0;
    if (IsPolyExist())
        for (int i = 1; i < poly.count; ++i)
            length += poly.points[i] || poly.points[i - 1];
    return 0;
}

short VcCurve::GetStart(double* x, double* y, double* z) {
    if (!IsPolyExist() || !x || !y || !z)
        return 1;
    *x = poly.points[0].x;
    *y = poly.points[0].y;
    *z = poly.points[0].z;
    return 0;
}

short VcCurve::GetEnd(double* x, double* y, double* z) {
    if (!IsPolyExist() || !x || !y || !z)
        return 1;
    const VcPoint3D& p = poly.points[poly.count - 1];
    *x = p.x;
    *y = p.y;
    *z = p.z;
    return 0;
}

short VcCurve::GetAtPt(double, double&, double&, double&) {
    return 0;
}

// ---- sections -------------------------------------------------------------

namespace {

// A run of kept points as a new polyline in the curve's colour.
void CloseRun(std::vector<VcPoint3D>& run, uint32_t colour, VcList* results) {
    if (run.empty())
        return;
    auto* piece = new Vc3DPolyline(int(run.size()), run.data(), colour);
    if (!results || !results->AddTail(piece))
        delete piece;
    run.clear();
}

} // namespace

short VcCurve::Intersect(VcGL* gl, double* plane, VcList* results, VcList*) {
    if (!plane || !EnsurePoly(gl))
        return 1;
    const uint32_t colour = attrib.color;
    const VcPoint3D* p = poly.points;
    std::vector<VcPoint3D> run;
    run.reserve(size_t(poly.count));
    bool open = VgFunctionValue(plane, p[0]) <= 0.0;
    if (open)
        run.push_back(p[0]);
    for (int i = 1; i < poly.count; ++i) {
        const VcPoint3D& a = p[i - 1];
        const VcPoint3D& b = p[i];
        // Both ends by the same snapped value: a point within 1e-7 of the
        // plane lies on it, whichever end of a segment it is.
        const double g = VgFunctionValue(plane, b);
        const double f = VgFunctionValue(plane, a);
        if (g < 0.0) {
            if (f > 0.0)
                run.push_back(VgCalPtLinePlane(plane, a, b));
            run.push_back(b);
            open = true;
        } else if (g == 0.0) {
            run.push_back(b);
            open = true;
        } else if (f < 0.0) {
            run.push_back(VgCalPtLinePlane(plane, a, b));
            CloseRun(run, colour, results);
            open = false;
        } else if (open) {
            CloseRun(run, colour, results);
            open = false;
        }
    }
    if (open)
        CloseRun(run, colour, results);
    return 0;
}

short VcCurve::Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* results, VcList*) {
    if (!EnsurePoly(gl))
        return 1;
    const uint32_t colour = attrib.color;
    VcPoint3D dir = massform::detail::UnitOr(gl->view.EYE - gl->view.ORG, VcPoint3D(0, 0, 1));
    VcPoint3D u, v;
    VgGetUvUnitVecOfPlane(dir.x, dir.y, dir.z, &u, &v);
    const VcPoint3D origin(0, 0, 0);
    const int fenceCount = fence.count > 0 ? fence.count : 0;
    std::vector<VcPoint2D> work(size_t(fenceCount) + 2);
    auto addLine = [&](const VcPoint3D& s, const VcPoint3D& e) {
        VcPoint3D a = s, b = e;
        auto* piece = new Vc3DLine(a, b, colour);
        if (!results || !results->AddTail(piece))
            delete piece;
    };
    for (int i = 1; i < poly.count; ++i) {
        VcPoint3D A = poly.points[i - 1], B = poly.points[i];
        const VcPoint2D a = gl->view.GC2UV(A, origin, u, v);
        const VcPoint2D b = gl->view.GC2UV(B, origin, u, v);
        work[0] = a;
        VS_POLYLINE list{1, work.data()};
        const int crossings = VgCheckXNSide(fence, a, b, &list);
        if (crossings == -1) {
            addLine(A, B);
            continue;
        }
        if (crossings <= 0 || list.count < 2)
            continue;
        // The crossings in order along the segment, then b.
        std::sort(work.begin() + 1, work.begin() + list.count,
                  [&](const VcPoint2D& p, const VcPoint2D& q) { return (a || p) < (a || q); });
        work[size_t(list.count)] = b;
        const int n = list.count + 1;
        auto lift = [&](int k) {
            if (k == 0)
                return A;
            if (k == n - 1)
                return B;
            const double ap = a || work[size_t(k)], pb = work[size_t(k)] || b;
            const double sum = ap + pb;
            return sum > 0.0 ? A + (B - A) * (ap / sum) : A;
        };
        for (int k = 1; k < n; ++k) {
            const VcPoint2D mid = (work[size_t(k - 1)] + work[size_t(k)]) / 2.0;
            if (VgCheckSide(fence, mid) == -1)
                addLine(lift(k - 1), lift(k));
        }
    }
    return 0;
}
