#include "flatwork/VcSpline.h"

#include <cmath>
#include <vector>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/FwSpline.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

constexpr int kSamples = 40;
constexpr int kBoxSteps = 80;

double RangeStart(const VS_SPLINE* s) {
    return s->knots[s->order - 1];
}

double RangeEnd(const VS_SPLINE* s) {
    return s->knots[s->count];
}

VcPoint2D LastControlPoint(const VS_SPLINE* s) {
    const double* q = s->ctrlPts + 3 * (s->count - 1);
    return G_CtrlPointToPoint(q[0], q[1], q[2]);
}

// The 40 drawing and picking points; empty for a record the evaluation
// refuses.
std::vector<VcPoint2D> SamplePoints(const VS_SPLINE* s) {
    std::vector<VcPoint2D> points;
    if (!s)
        return points;
    const double a = RangeStart(s), range = RangeEnd(s) - a;
    for (int i = 0; i < kSamples - 1; ++i) {
        VcPoint2D p[1];
        if (!VgBspPoint(s, a + i * range / (kSamples - 1), 0, p))
            return {};
        points.push_back(p[0]);
    }
    points.push_back(LastControlPoint(s));
    return points;
}

} // namespace

VcSpline::VcSpline() : Vc2DEntity(4) {}

VcSpline::VcSpline(VS_SPLINE* s) : Vc2DEntity(4) {
    DataSet(s);
    SetMBox();
}

VcSpline::VcSpline(const VcSpline& other) : Vc2DEntity(other), spline(G_CopySpline(other.spline)) {}

VcSpline& VcSpline::operator=(const VcSpline& other) {
    if (this != &other) {
        Vc2DEntity::operator=(other);
        DataSet(G_CopySpline(other.spline));
    }
    return *this;
}

VcSpline::~VcSpline() {
    G_FreeCurve(spline);
}

short VcSpline::DataSet(VS_SPLINE* s) {
    if (spline != s)
        G_FreeCurve(spline);
    spline = s;
    return 1;
}

short VcSpline::DataGet(VS_SPLINE** out) const {
    *out = spline;
    return 1;
}

short VcSpline::SetMBox() {
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    if (!spline || !spline->knots || !spline->ctrlPts || spline->count < spline->order)
        return 0;
    auto grow = [this](const VcPoint2D& p) {
        minPt.Set(std::fmin(minPt.x, p.x), std::fmin(minPt.y, p.y));
        maxPt.Set(std::fmax(maxPt.x, p.x), std::fmax(maxPt.y, p.y));
    };
    const double a = RangeStart(spline), range = RangeEnd(spline) - a;
    bool any = false;
    VcPoint2D previous[2];
    double previousU = a;
    for (int i = 0; i <= kBoxSteps; ++i) {
        VcPoint2D p[2];
        const double u = i == kBoxSteps ? RangeEnd(spline) : a + i * range / kBoxSteps;
        if (!VgBspPoint(spline, u, 1, p))
            continue;
        grow(p[0]);
        // An extreme in x or y between two samples: where that derivative
        // changes its sign, found by halving.
        for (int axis = 0; any && axis < 2; ++axis) {
            auto slope = [axis](const VcPoint2D* d) { return axis == 0 ? d[1].x : d[1].y; };
            if (slope(previous) * slope(p) >= 0.0)
                continue;
            double lo = previousU, hi = u, loSlope = slope(previous);
            VcPoint2D mid[2];
            for (int k = 0; k < 60; ++k) {
                const double m = (lo + hi) / 2.0;
                if (!VgBspPoint(spline, m, 1, mid))
                    break;
                if ((slope(mid) < 0.0) == (loSlope < 0.0))
                    lo = m, loSlope = slope(mid);
                else
                    hi = m;
            }
            if (VgBspPoint(spline, (lo + hi) / 2.0, 0, mid))
                grow(mid[0]);
        }
        previous[0] = p[0];
        previous[1] = p[1];
        previousU = u;
        any = true;
    }
    // The end of the curve, as drawing takes it.
    if (any)
        grow(LastControlPoint(spline));
    return 0;
}

short VcSpline::Draw(VcGL* gl) {
    std::vector<VcPoint2D> points = SamplePoints(spline);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        VS_LINE line{points[i], points[i + 1], 151};
        flatwork::detail::DrawLine(gl, &line);
    }
    return 1;
}

short VcSpline::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    const std::vector<VcPoint2D> points = SamplePoints(spline);
    if (points.empty())
        return 1;
    if (flatwork::detail::PickPolyline(gl, mode, device, points.data(), int(points.size()), out) !=
        0)
        return 1;
    if (mode == 2) {
        const VcPoint2D q = flatwork::detail::DeviceToModel(gl, *device);
        const VcPoint2D& first = points.front();
        const VcPoint2D& last = points.back();
        flatwork::detail::SetPicked(out, (q - first).GetLength() < (q - last).GetLength() ? first
                                                                                          : last);
    }
    return 0;
}

short VcSpline::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                        double* best) {
    if (flags & FW_HIT_REGION) {
        const short in = (flags & FW_HIT_END_MASK) == FW_HIT_END_POINTS
                             ? G_EndPointsInRegion(flags, this, *a, *b, *c)
                             : G_SplineInRegion(flags, spline, *a, *b, *c);
        return in ? FW_HIT : FW_MISS;
    }
    if (!spline)
        return FW_MISS;
    // Cheap rejection by the box grown by the tolerance.
    if (a->x < minPt.x - tol || a->x > maxPt.x + tol || a->y < minPt.y - tol ||
        a->y > maxPt.y + tol)
        return FW_MISS;
    auto curve = [this](double u, VcPoint2D* p) {
        VcPoint2D out[1];
        if (!VgBspPoint(spline, u, 0, out))
            return false;
        *p = out[0];
        return true;
    };
    const int samples = 8 * (spline->count - spline->order + 1) + kSamples;
    const flatwork::detail::Nearest n =
        flatwork::detail::NearestOnCurve(curve, RangeStart(spline), RangeEnd(spline), samples, *a);
    return flatwork::detail::PointTestDistance(n.distance, tol, best);
}

short VcSpline::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: SPLINE\r\n");
    if (spline) {
        const int k = spline->order, n = spline->count;
        AddBuffer(property, "Order: %d\r\n", k);
        AddBuffer(property, "Num Of Control Point: %d\r\n", n);
        for (int i = 0; i < n; ++i)
            AddBuffer(property, "Control Point[%d]:(%.3f,%.3f)\r\n", i, spline->ctrlPts[3 * i],
                      spline->ctrlPts[3 * i + 1]);
        AddBuffer(property, "Num Of Knots t: %d\r\n", n + k);
        for (int j = 0; j < n + k; ++j)
            AddBuffer(property, "Knots Value[%d]:(%.3f)\r\n", j, spline->knots[j]);
    }
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcSpline::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    if (!spline || !spline->knots || !spline->ctrlPts || spline->count < 1)
        return 0;
    const int k = spline->order, n = spline->count;
    const double* q = spline->ctrlPts;
    auto value = [](double v) { return flatwork::detail::IgesNumber(v) + ","; };
    flatwork::detail::IgesParams p;
    char head[96];
    std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,%d,%d,", 126, n - 1, k - 1, 0, 0, 0, 0);
    p.Pack(head);
    for (int i = 0; i < n + k; ++i)
        p.Pack(value(spline->knots[i]));
    for (int i = 0; i < n; ++i)
        p.Pack(value(q[3 * i + 2]));
    for (int i = 0; i < n; ++i) {
        const VcPoint2D c = G_CtrlPointToPoint(q[3 * i], q[3 * i + 1], q[3 * i + 2]);
        p.Pack(value(c.x));
        p.Pack(value(c.y));
        p.Pack(value(0.0));
    }
    p.Pack(value(spline->knots[k - 1]));
    p.Pack(value(spline->knots[n]));
    p.Pack("0.0,0.0,0.0;");
    return flatwork::detail::WriteIges(dir, param, dirSeq, paramSeq, this, {126, "B-SCV", status},
                                       p);
}

unsigned VcSpline::CalcLength(double tol, double& length) {
    length = 0.0;
    if (!spline || !spline->ctrlPts)
        return 0;
    if (spline->order == 2 && spline->count == 2) {
        const double* q = spline->ctrlPts;
        length = (G_CtrlPointToPoint(q[3], q[4], q[5]) - G_CtrlPointToPoint(q[0], q[1], q[2]))
                     .GetLength();
        return 0;
    }
    if (spline->knots && spline->count >= spline->order)
        length = G_SplineLength(spline, RangeStart(spline), RangeEnd(spline), tol);
    return 0;
}

short VcSpline::Move(double (*m)[3]) {
    double scale = 1.0, angle = 0.0;
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    if (spline && spline->ctrlPts) {
        for (int i = 0; i < spline->count; ++i) {
            double* q = spline->ctrlPts + 3 * i;
            const double w = q[2];
            const VcPoint2D p = flatwork::detail::Apply(m, G_CtrlPointToPoint(q[0], q[1], w));
            q[0] = p.x * w;
            q[1] = p.y * w;
        }
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcSpline::Copy(double (*m)[3]) {
    auto* copy = new VcSpline(G_CopySpline(spline));
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
