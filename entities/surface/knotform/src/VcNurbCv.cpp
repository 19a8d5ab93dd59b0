#include "knotform/VcNurbCv.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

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

// The point at t of the knot span [U[k], U[k + 1]]; points are stored
// weighted (x w, y w, z w, w), a missing weight meaning 1. False where the
// weights sum to nothing.
bool PointAt(const VK_CURVE* cv, int k, double t, VK_POINT& out) {
    const int p = cv->degree;
    const double* U = cv->knots->data;
    double N[32], left[32], right[32];
    if (p >= 31)
        return false;
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[k + 1 - j];
        right[j] = U[k + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double d = right[r + 1] + left[j - r];
            const double tmp = d != 0.0 ? N[r] / d : 0.0;
            N[r] = saved + right[r + 1] * tmp;
            saved = left[j - r] * tmp;
        }
        N[j] = saved;
    }
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
    bool zSet = true; // a plane curve leaves its z unset: it gives 0 there
    for (int i = 0; i <= p; ++i) {
        const VK_CPOINT& c = cv->cpts->data[k - p + i];
        const double wi = c.w == VK_NO_WEIGHT ? 1.0 : c.w;
        x += N[i] * c.x;
        y += N[i] * c.y;
        zSet = zSet && std::fabs(c.z) < 1e300;
        z += N[i] * c.z;
        w += N[i] * wi;
    }
    if (!zSet)
        z = 0.0;
    if (w == 0.0 || !std::isfinite(x / w) || !std::isfinite(y / w) || !std::isfinite(z / w))
        return false;
    out.x = x / w;
    out.y = y / w;
    out.z = z / w;
    return true;
}

double Coord(const VK_POINT& p, int c) {
    return c == 0 ? p.x : c == 1 ? p.y : p.z;
}

// Widens the box to the curve's own extremes. A polyline within a chord
// tolerance stops short of a bulge between its points by up to that
// tolerance; here each knot span is sampled and every sample that may hold
// an extreme of a coordinate is refined by a golden-section search, so the
// box is the curve's to rounding, not to the facetting step.
void AddExtremes(VK_CURVE* cv, VcMinMax& box) {
    const int p = cv->degree;
    const int last = cv->cpts->last;
    if (p < 2 || cv->knots->last != last + p + 1)
        return; // a polyline of control points has its extremes at its vertices
    // A coordinate left unset (a plane curve's z) is no extent: it is not
    // searched, the others are.
    bool unset[3] = {false, false, false};
    for (int i = 0; i <= last; ++i) {
        const VK_CPOINT& c = cv->cpts->data[i];
        const double q[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k)
            unset[k] = unset[k] || !(std::fabs(q[k]) < 1e300);
    }
    if (unset[0] || unset[1])
        return;
    // The curve lies in the hull of its control points (positive weights):
    // a side the box already reaches there is the curve's own, exactly.
    bool tight[3][2] = {{true, true}, {true, true}, {true, true}};
    bool allTight = true;
    for (int i = 0; i <= last; ++i) {
        const VK_CPOINT& c = cv->cpts->data[i];
        const double w = c.w == VK_NO_WEIGHT ? 1.0 : c.w;
        if (!(w > 0.0)) {
            allTight = false;
            tight[0][0] = tight[0][1] = tight[1][0] = tight[1][1] = tight[2][0] = tight[2][1] =
                false;
            break;
        }
        const double q[3] = {c.x / w, c.y / w, c.z / w};
        const double lo[3] = {box.min.x, box.min.y, box.min.z};
        const double hi[3] = {box.max.x, box.max.y, box.max.z};
        for (int k = 0; k < 3; ++k) {
            if (unset[k])
                continue;
            const double slack = 1e-12 * (std::fabs(lo[k]) + std::fabs(hi[k]) + 1.0);
            if (q[k] < lo[k] - slack)
                tight[k][0] = allTight = false;
            if (q[k] > hi[k] + slack)
                tight[k][1] = allTight = false;
        }
    }
    if (allTight)
        return;
    constexpr int kSteps = 8;
    struct Sample {
        double t;
        int span;
        VK_POINT at;
    };
    std::vector<Sample> s;
    const double* U = cv->knots->data;
    for (int k = p; k <= last; ++k) {
        const double a = U[k], b = U[k + 1];
        if (!(b > a))
            continue;
        for (int i = s.empty() ? 0 : 1; i <= kSteps; ++i) {
            const double t = i == kSteps ? b : a + (b - a) * i / kSteps;
            VK_POINT q;
            if (!PointAt(cv, k, t, q))
                return;
            s.push_back({t, k, q});
        }
    }
    if (s.size() < 3)
        return;
    // A point of the curve into the box, an unset coordinate left out.
    auto add = [&](const VK_POINT& at) {
        VcPoint3D q = MakeClassPt(at);
        if (unset[2])
            q.z = box.min.z <= box.max.z ? box.min.z : 0.0;
        box.AddToMinMax(q);
    };
    for (const Sample& q : s)
        add(q.at);
    for (int c = 0; c < 3; ++c) {
        for (int sign = -1; sign <= 1; sign += 2) {
            if (tight[c][sign > 0 ? 1 : 0])
                continue;
            // f is maximised: sign 1 for the largest coordinate, -1 for the least.
            // The span of a point between two samples: that of the later
            // one, unless it lies before that span's start.
            auto spanOf = [&](double t, size_t r) {
                const int k = s[r].span;
                return t < U[k] ? s[r - 1].span : k;
            };
            size_t right = 0;
            auto f = [&](double t, bool& ok) {
                VK_POINT q;
                ok = PointAt(cv, spanOf(t, right), t, q);
                return ok ? sign * Coord(q, c) : 0.0;
            };
            const VcPoint3D& edge = sign > 0 ? box.max : box.min;
            const double bound = sign * (c == 0 ? edge.x : c == 1 ? edge.y : edge.z);
            for (size_t j = 0; j < s.size(); ++j) {
                // An end sample holds an extreme that may lie just inside it.
                const size_t l = j == 0 ? 0 : j - 1, r = j + 1 == s.size() ? j : j + 1;
                const double fj = sign * Coord(s[j].at, c);
                const double fl = sign * Coord(s[l].at, c);
                const double fr = sign * Coord(s[r].at, c);
                if (fj < fl || fj < fr)
                    continue;
                // A bulge between samples rises above fj by no more than the
                // steps beside it (the samples are dense against the degree).
                if (fj + 2.0 * std::max(fj - fl, fj - fr) < bound)
                    continue;
                if (l == r)
                    continue;
                double lo = s[l].t, hi = s[r].t;
                right = r;
                constexpr double kG = 0.6180339887498949;
                double x1 = hi - kG * (hi - lo), x2 = lo + kG * (hi - lo);
                bool ok1, ok2;
                double f1 = f(x1, ok1), f2 = f(x2, ok2);
                for (int it = 0; it < 60 && ok1 && ok2 && hi - lo > 1e-12 * (std::fabs(lo) + 1);
                     ++it) {
                    if (f1 < f2) {
                        lo = x1;
                        x1 = x2;
                        f1 = f2;
                        x2 = lo + kG * (hi - lo);
                        f2 = f(x2, ok2);
                    } else {
                        hi = x2;
                        x2 = x1;
                        f2 = f1;
                        x1 = hi - kG * (hi - lo);
                        f1 = f(x1, ok1);
                    }
                }
                VK_POINT q;
                if (PointAt(cv, spanOf(0.5 * (lo + hi), right), 0.5 * (lo + hi), q))
                    add(q);
            }
        }
    }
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
    FillPoly(last + 1, [points](int i) { return MakeClassPt(points[i]); });
    Free1DPt(points);
    return 0;
}

namespace {

// A digest of what the curve's shape depends on; never 0.
std::size_t RecordKey(const VK_CURVE* cv) {
    const std::string_view points(reinterpret_cast<const char*>(cv->cpts->data),
                                  sizeof(VK_CPOINT) * static_cast<std::size_t>(cv->cpts->last + 1));
    const std::string_view knots(reinterpret_cast<const char*>(cv->knots->data),
                                 sizeof(double) * static_cast<std::size_t>(cv->knots->last + 1));
    const std::hash<std::string_view> hash;
    std::size_t key = hash(points);
    key ^= hash(knots) + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2);
    key ^= static_cast<std::size_t>(cv->degree) * 0x100000001b3ULL;
    return key | 1;
}

} // namespace

short VcNurbCv::SetMBox() {
    if (!IsPolyExist())
        MakeAproxPoly(0.0);
    const short status = VcCurve::SetMBox();
    if (HasArrays(curve) && IsPolyExist()) {
        // Boxes are asked for again and again (each loop, face and
        // document): the search runs once per state of the record.
        const std::size_t key = RecordKey(curve);
        if (key != extremesKey_) {
            extremes_ = mbox;
            AddExtremes(curve, extremes_);
            extremesKey_ = key;
        }
        mbox.AddToMinMax(&extremes_);
    }
    return status;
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
        // A motion keeps the curve's shape, and so the points its polyline
        // samples at its own tolerance: they move with it.
        if (IsPolyExist() && knotform::detail::IsMotion(m))
            return VcCurve::Transform(m);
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
