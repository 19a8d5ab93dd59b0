#include "knotform/VcNurbCv.h"

#include <cmath>

#include "KfSupport.h"
#include "curvanta/eval_exports.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"

using knotform::detail::Near;

namespace {

constexpr int32_t kDegreeOrKnotCount = 524288; // 2^19
constexpr int32_t kKnotValue = 1048576;        // 2^20
constexpr int32_t kControlPoints = 2097152;    // 2^21

bool HasArrays(const VK_CURVE* cv) {
    return cv && cv->cpts && cv->cpts->data && cv->knots && cv->knots->data &&
           cv->cpts->last >= 0 && cv->knots->last >= 0;
}

} // namespace

VcNurbCv::VcNurbCv() {
    SetEntType(VD_NURBCURVE_TYPE);
}

VcNurbCv::VcNurbCv(VK_CURVE* cv, short lineType, uint32_t colour, double width)
    : VcCurve(VD_NURBCURVE_TYPE, lineType, width, colour), curve(cv) {
    if (MakeAproxPoly(0.0) == 0)
        SetMBox();
}

VcNurbCv::VcNurbCv(const VcNurbCv& other)
    : VcCurve(other), curve(other.curve ? bsp_cvcopy(other.curve) : nullptr) {}

VcNurbCv& VcNurbCv::operator=(const VcNurbCv& other) {
    if (this == &other)
        return *this;
    VK_CURVE* copy = other.curve ? bsp_cvcopy(other.curve) : nullptr;
    VcCurve::operator=(other);
    bsp_cvdel(curve);
    curve = copy;
    return *this;
}

VcNurbCv::~VcNurbCv() {
    bsp_cvdel(curve);
    curve = nullptr;
}

double VcNurbCv::DefaultTolerance(const VK_CURVE* cv) {
    const double L = bsp_CvCptLength(cv);
    return L < 1e-5 ? 0.001 : CalcTolerance(1.0, L);
}

short VcNurbCv::MakeAproxPoly(double tol) {
    if (!HasArrays(curve))
        return 1;
    // A view without a fitted scale gives a level of detail that is not a
    // number: sample as without one.
    if (tol == 0.0 || !std::isfinite(tol))
        tol = DefaultTolerance(curve);
    VK_POINT* points = nullptr;
    int last = -1;
    const short status = GetSamplingPtsInNurbs(curve, tol, &points, &last, 0, nullptr);
    if (status != 0)
        return status;
    if (AllocPoly(unsigned(last + 1)) == 0)
        for (int i = 0; i <= last; ++i)
            poly.points[i] = MakeClassPt(points[i]);
    Free1DPt(points);
    return 0;
}

short VcNurbCv::SetMBox() {
    if (!IsPolyExist())
        MakeAproxPoly(0.0);
    return VcCurve::SetMBox();
}

int32_t VcNurbCv::SaveAs3DS(FILE*, int32_t length, int&) {
    return length;
}

int32_t VcNurbCv::SaveAs3DSMat(FILE*, int32_t length, int&) {
    return length;
}

short VcNurbCv::SaveAsSTLB(int, int&) {
    return 0;
}

int32_t VcNurbCv::IsSame(VcEntity* other, VcGL*, double tol, unsigned char detail) {
    auto* o = dynamic_cast<VcNurbCv*>(other);
    if (!o || o->GetEntType() != GetEntType() || !HasArrays(o->curve) || !HasArrays(curve))
        return 1;
    const VK_CURVE& a = *curve;
    const VK_CURVE& b = *o->curve;
    const bool sameDegree = a.degree == b.degree;
    const bool samePoints = a.cpts->last == b.cpts->last;
    const bool sameKnots = a.knots->last == b.knots->last;
    auto pointsDiffer = [&] {
        for (int i = 0; i <= a.cpts->last; ++i)
            if (!Near(a.cpts->data[i], b.cpts->data[i], tol))
                return true;
        return false;
    };
    auto knotsDiffer = [&] {
        for (int i = 0; i <= a.knots->last; ++i)
            if (!Near(a.knots->data[i], b.knots->data[i], tol))
                return true;
        return false;
    };
    if (detail == 0)
        return !sameDegree || !samePoints || !sameKnots || pointsDiffer() || knotsDiffer() ? 1 : 0;
    int32_t bits = 0;
    if (!sameDegree || !sameKnots)
        bits |= kDegreeOrKnotCount;
    if (!samePoints || pointsDiffer())
        bits |= kControlPoints;
    if (sameKnots && knotsDiffer())
        bits |= kKnotValue;
    return bits;
}

short VcNurbCv::Transform(VcTMat& m) {
    if (HasArrays(curve)) {
        double a[4][4];
        knotform::detail::AffineArray(m, a);
        TransformCv(curve, a);
        if (MakeAproxPoly(0.0) != 0)
            VcCurve::Transform(m); // the old polyline follows at least
    }
    SetMBox();
    return 0;
}

unsigned VcNurbCv::GetCenterPt(VcPoint3D* a, VcPoint3D*, VcPoint3D*, VcPoint3D* center,
                               double& radius) {
    if (!HasArrays(curve) || !a || !center)
        return 1;
    return bsp_CalcCurvature(curve, *a, *a, *a, *center, radius) != 0 ? 1 : 0;
}

short VcNurbCv::GetCurvature(VcGL* gl, VcPoint2D p, double* out) {
    if (!out)
        return 1;
    *out = 0.0;
    VcPoint3D picked[3]; // the pick fills three points
    if (const short status = Pick(gl, 1, &p, picked); status != 0)
        return status;
    VcPoint3D centre;
    double radius = 0.0;
    if (const unsigned status = GetCenterPt(&picked[0], nullptr, nullptr, &centre, radius);
        status != 0)
        return short(status);
    *out = 1.0 / radius;
    return 0;
}

short VcNurbCv::Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) {
    if (mode <= 0 || mode > 4 || !gl || !p || !out || !EnsurePoly(gl))
        return 1;
    if (mode <= 3)
        return gl->PickPointFromPoly(mode, p, poly, out);
    if (const short status = gl->PickPointFromPoly(1, p, poly, out); status != 0)
        return status;
    VcPoint3D centre;
    double radius = 0.0;
    if (const unsigned status = GetCenterPt(&out[0], nullptr, nullptr, &centre, radius);
        status != 0)
        return short(status);
    if (1.0 / radius < 1e-12)
        return 1;
    out[0] = centre;
    p->x = radius;
    p->y = -1.0;
    return 0;
}

unsigned VcNurbCv::CalcLength(double tol, double& length) {
    length = 0.0;
    if (!HasArrays(curve))
        return 0;
    if (!(tol > 0.0))
        tol = DefaultTolerance(curve);
    const int K = curve->cpts->last;
    if (curve->degree < 0 || K + 1 > curve->knots->last)
        return 0;
    length = bsp_cvlength(curve, curve->knots->data[curve->degree], curve->knots->data[K + 1], tol);
    return 0;
}

short VcNurbCv::Get3DLine(VcPoint3D* start, VcPoint3D* end) {
    if (!HasArrays(curve) || curve->cpts->last != 1 || curve->degree != 1 || !start || !end)
        return 1;
    VK_POINT a, b;
    GetCptToPt(curve->cpts->data[0], a);
    GetCptToPt(curve->cpts->data[1], b);
    *start = MakeClassPt(a);
    *end = MakeClassPt(b);
    return 0;
}

short VcNurbCv::GetProperty(VcGL* gl, VcString* out) {
    if (!HasArrays(curve))
        return 1;
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: NURB Curve\r\n");
    AddBuffer(t, "Entity ID: %d \r\n", int(GetID()));
    AddBuffer(t, "    DEGREE (U) :  %d \r\n", curve->degree);
    AddBuffer(t, "    Number of Points (Control, U Knot) :    %d, %d\r\n", curve->cpts->last + 1,
              curve->knots->last + 1);
    AddBuffer(t, "    Control Points\r\n");
    for (int i = 0; i <= curve->cpts->last; ++i) {
        const VK_CPOINT& c = curve->cpts->data[i];
        AddBuffer(t, "      %d: (%.3f,%.3f,%.3f,%.3f)\r\n", i, c.x, c.y, c.z == VK_NO_Z ? 0.0 : c.z,
                  c.w == VK_NO_WEIGHT ? 0.0 : c.w);
    }
    AddBuffer(t, "    U Knot Points\r\n");
    for (int i = 0; i <= curve->knots->last; ++i)
        AddBuffer(t, "      %d: %.3f\r\n", i, curve->knots->data[i]);
    knotform::detail::Emit(gl, out, t);
    return 0;
}
