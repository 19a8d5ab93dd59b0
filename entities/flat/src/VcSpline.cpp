/*
 * Wraps a B-spline record with weighted control points as a drawing entity. The entity owns the
 * record: the setter takes it over and frees the previous one, copying duplicates it, and the
 * destructor frees the last. Drawing and picking share the same sampled points, while the bounding
 * box is found from the Bezier pieces of the curve. Hit testing relies on that box for its quick
 * rejection, so the box has to be worked out again after the record changes; construction from a
 * record and moving do this, the setter alone does not.
 */
#include "flatwork/VcSpline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/FwSpline.h"
#include "FwSplineEval.h"
#include "FwIges.h"
#include "FwMath.h"
#include "FwPick.h"
#include "FwView.h"

namespace {

constexpr int kSamples = 40;
constexpr int kBoxSteps = 80;

// The curve is defined from knot order - 1 to knot count. With order 4 and 6 control points there
// are 10 knots, and the range runs from knots[3] to knots[6].
double RangeStart(const VS_SPLINE* s) {
    return s->knots[s->order - 1];
}

double RangeEnd(const VS_SPLINE* s) {
    return s->knots[s->count];
}

// The 40 drawing and picking points; empty for a record the evaluation
// refuses.
std::vector<VcPoint2D> SamplePoints(const VS_SPLINE* s) {
    std::vector<VcPoint2D> points;
    if (!flatwork::detail::SplineUsable(s))
        return points;
    const double a = RangeStart(s), range = RangeEnd(s) - a;
    // Gives 39 points at steps of range / 39, from the start up to one step before the end; the
    // end point is added separately.
    for (int i = 0; i < kSamples - 1; ++i) {
        VcPoint2D p[1];
        if (!VgBspPoint(s, a + i * range / (kSamples - 1), 0, p))
            return {};
        points.push_back(p[0]);
    }
    // The end of the curve itself (for a clamped record the last control
    // point).
    points.push_back(flatwork::detail::SplineEnd(s, false));
    return points;
}

// Starts turned inside out, so the first point grown sets both corners. A low above the high
// therefore means that nothing was added, which SetMBox tests.
struct Box {
    VcPoint2D low{1e300, 1e300}, high{-1e300, -1e300};

    void Grow(const VcPoint2D& p) {
        low.Set(std::fmin(low.x, p.x), std::fmin(low.y, p.y));
        high.Set(std::fmax(high.x, p.x), std::fmax(high.y, p.y));
    }
};

// Grows the box by the rational Bezier piece q of the given degree. The
// piece lies in the hull of its control points when the weights are
// positive: a piece whose hull reaches out of the box by more than slack is
// halved until it no longer does, so a spike between close knots is held
// like any other extreme.
void GrowByBezier(Box& box, const double* q, int degree, double slack, int depth) {
    bool positive = true;
    Box hull;
    for (int i = 0; i <= degree; ++i) {
        const double w = q[3 * i + 2];
        positive = positive && w > 0.0;
        // A zero weight has no finite point to project to. It has also cleared positive, so such a
        // piece is sampled instead of judged by its hull.
        if (w != 0.0)
            hull.Grow(G_CtrlPointToPoint(q[3 * i], q[3 * i + 1], w));
    }
    if (!positive) {
        // Without the hull property the piece is sampled.
        for (int i = 0; i <= 64; ++i) {
            const double x = i / 64.0;
            // De Casteljau's scheme on a working copy: degree rounds of blending leave the curve
            // point in the first triple. The weights are blended along with x and y, so the
            // division by the weight has to come last.
            double work[3 * FW_MAX_SPLINE_ORDER];
            std::copy(q, q + 3 * (degree + 1), work);
            for (int level = 1; level <= degree; ++level)
                for (int j = 0; j <= degree - level; ++j)
                    for (int c = 0; c < 3; ++c)
                        work[3 * j + c] = (1.0 - x) * work[3 * j + c] + x * work[3 * j + 3 + c];
            if (work[2] != 0.0)
                box.Grow(G_CtrlPointToPoint(work[0], work[1], work[2]));
        }
        return;
    }
    // Both ends lie on the curve itself, so they can enter the box before the hull is compared
    // with it.
    box.Grow(G_CtrlPointToPoint(q[0], q[1], q[2]));
    box.Grow(G_CtrlPointToPoint(q[3 * degree], q[3 * degree + 1], q[3 * degree + 2]));
    // How far the hull sticks out of the box on its worst side; zero or less when it lies inside.
    const double beyond = std::fmax(std::fmax(box.low.x - hull.low.x, box.low.y - hull.low.y),
                                    std::fmax(hull.high.x - box.high.x, hull.high.y - box.high.y));
    // The depth limit ends the halving even when slack is zero. What still sticks out of the hull
    // is added, so the box may be a trace too large but does not cut the piece off.
    if (beyond <= slack || depth >= 60) {
        if (beyond > 0.0) {
            box.Grow(hull.low);
            box.Grow(hull.high);
        }
        return;
    }
    // The parent node lives on the stack and only borrows q, so just the two halves are freed,
    // each after its own recursion has finished with its control points.
    _BEZIER_NODE node{degree, const_cast<double*>(q), 0.0, 1.0, nullptr};
    _BEZIER_NODE* halves[2];
    G_SplitBezNode(&node, 0.5, halves);
    for (_BEZIER_NODE* half : halves) {
        GrowByBezier(box, half->ctrlPts, degree, slack, depth + 1);
        G_FreeBezNode(half);
    }
}

} // namespace

VcSpline::VcSpline() : Vc2DEntity(VD_SPLINE_TYPE) {}

VcSpline::VcSpline(VS_SPLINE* s) : Vc2DEntity(VD_SPLINE_TYPE) {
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

// Takes ownership of s. Setting the record that is already held must not free it, hence the
// comparison.
short VcSpline::DataSet(VS_SPLINE* s) {
    if (spline != s)
        G_FreeCurve(spline);
    spline = s;
    return 1;
}

// Hands out the held record, not a copy: the caller must not free it, and the pointer ends with
// the next DataSet of another record or with the entity.
short VcSpline::DataGet(VS_SPLINE** out) const {
    *out = spline;
    return 1;
}

short VcSpline::SetMBox() {
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    if (!flatwork::detail::SplineValid(spline))
        return 0;
    Box box;
    // The tolerance follows the size of the curve: a control box of size 1000 gives a slack of
    // 1e-9.
    const double slack = flatwork::detail::ControlBoxSize(spline) * 1e-12;
    const double* t = spline->knots;
    for (int i = spline->order - 1; i < spline->count; ++i) {
        // Repeated knots make spans of no length, which hold no piece of the curve. The negated
        // test also skips knots that are not numbers.
        if (!(t[i] < t[i + 1]))
            continue;
        double piece[3 * FW_MAX_SPLINE_ORDER];
        flatwork::detail::SpanBezier(spline, i, piece);
        GrowByBezier(box, piece, spline->order - 1, slack, 0);
    }
    if (box.low.x > box.high.x)
        return 0;
    minPt = box.low;
    maxPt = box.high;
    return 0;
}

short VcSpline::Draw(VcGL* gl) {
    std::vector<VcPoint2D> points = SamplePoints(spline);
    // Forty points give 39 segments. Writing i + 1 < size() keeps the unsigned count from wrapping
    // round when there are no points.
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
    // In mode 2 the picked point is replaced by the nearer end of the curve; at equal distances
    // the last point wins.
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
    // The sampling gets denser with the number of knot spans: order 4 with 6 control points gives
    // 8 * 3 + 40 = 64 samples.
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
    // IGES entity 126 wants the highest control point index and the degree, not the count and the
    // order: order 4 with 6 points starts "126,5,3,". The knots, weights, points and parameter
    // range must follow in this order.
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
    // An order 2 curve with two control points is a straight line, so its length is the distance
    // between them and needs no integration. Failure returns 1 with the length at zero.
    if (spline && spline->ctrlPts && spline->order == 2 && spline->count == 2) {
        const double* q = spline->ctrlPts;
        length = (G_CtrlPointToPoint(q[3], q[4], q[5]) - G_CtrlPointToPoint(q[0], q[1], q[2]))
                     .GetLength();
        if (std::isfinite(length))
            return 0;
        length = 0.0;
        return 1;
    }
    // A record the evaluation refuses has no length to report.
    if (!flatwork::detail::SplineValid(spline))
        return 1;
    length = G_SplineLength(spline, RangeStart(spline), RangeEnd(spline), tol);
    return 0;
}

short VcSpline::Move(double (*m)[3]) {
    // A matrix with values that are not finite moves nothing.
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    double scale = 1.0, angle = 0.0;
    // The pen width follows the scale only when VgCheckNormalMatrix accepts the matrix.
    if (VgCheckNormalMatrix(m, &scale, &angle))
        attrib.width *= scale;
    if (spline && spline->ctrlPts) {
        for (int i = 0; i < spline->count; ++i) {
            double* q = spline->ctrlPts + 3 * i;
            // Control points are stored multiplied by their weight, so each is divided out, moved
            // and multiplied back. The triple (4, 6, 2) is the point (2, 3); a shift by 1 in x
            // gives (3, 3), stored as (6, 6, 2).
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
    // The attributes are set after the move, so the copy ends with those of this entity and not
    // with a scaled pen width.
    auto* copy = new VcSpline(G_CopySpline(spline));
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
