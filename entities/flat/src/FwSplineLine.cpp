// Spline and line intersection by Bezier clipping: segments whose control
// hull misses the line are dropped, the others halved until flat, their
// chords cut with the line and every chord crossing refined by Newton steps
// on the true curve.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "FwMath.h"
#include "FwSplineEval.h"
#include "FwCurves.h"

namespace {

constexpr int kMaxCrossings = 100;
// Chord crossings the whole search collects at most: beyond this a record is
// treated as unusable rather than searched without end.
constexpr size_t kSearchLimit = 1u << 20;
// Halving stops here: a piece this short in parameter counts as flat, so a
// segment lying on the line cannot recurse without end.
constexpr double kMinWidth = 1e-12;
constexpr int kMaxDepth = 60;
// The size of the frame the search runs in.
constexpr double kFrameSize = 1000.0;

VcPoint2D NodePoint(const _BEZIER_NODE* node, int i) {
    const double* q = node->ctrlPts + 3 * i;
    return G_CtrlPointToPoint(q[0], q[1], q[2]);
}

// Convex hull of up to four points, counter-clockwise (monotone chain).
int Hull(std::vector<VcPoint2D> p, VcPoint2D* out) {
    std::sort(p.begin(), p.end(), [](const VcPoint2D& a, const VcPoint2D& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    const int n = int(p.size());
    if (n < 3) {
        for (int i = 0; i < n; ++i)
            out[i] = p[size_t(i)];
        return n;
    }
    std::vector<VcPoint2D> h(size_t(2 * n));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && flatwork::detail::Cross(h[size_t(k - 1)] - h[size_t(k - 2)],
                                                 p[size_t(i)] - h[size_t(k - 2)]) <= 0.0)
            --k;
        h[size_t(k++)] = p[size_t(i)];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && flatwork::detail::Cross(h[size_t(k - 1)] - h[size_t(k - 2)],
                                                     p[size_t(i)] - h[size_t(k - 2)]) <= 0.0)
            --k;
        h[size_t(k++)] = p[size_t(i)];
    }
    k = std::max(k - 1, 1);
    for (int i = 0; i < k; ++i)
        out[i] = h[size_t(i)];
    return k;
}

// Distance of p from the infinite line through the segment.
double LineDistance(const VcPoint2D& p, const VS_LINE& line) {
    const VcPoint2D d = line.end - line.start;
    const double length = d.GetLength();
    return length > 0.0 ? std::fabs(flatwork::detail::Cross(p - line.start, d)) / length
                        : (p - line.start).GetLength();
}

// Chord crossings found by the search, with the parameter range of the
// piece each came from. The list grows up to its limit; reaching the limit
// marks it full and ends the search.
struct Candidates {
    std::vector<VcPoint2D> points;
    std::vector<double> sp, lp, low, high;
    size_t limit;
    bool full = false;
};

void Append(const _BEZIER_NODE* node, double param, const VcPoint2D& point, double lineParam,
            Candidates& c) {
    c.points.push_back(point);
    c.sp.push_back(param);
    c.lp.push_back(lineParam);
    c.low.push_back(node->t0);
    c.high.push_back(node->t1);
    if (c.points.size() >= c.limit)
        c.full = true;
}

void Search(short flat, const _BEZIER_NODE* node, const VS_LINE& segment, double tol, int depth,
            Candidates& c) {
    if (c.full || !G_BezNodeMeetsLine(node, segment))
        return;
    if (!flat) {
        // A piece that has shrunk to a point (a cusp, or control points that
        // coincide) is never flat: it is a candidate when it touches the line,
        // and halving it further would only double the work.
        double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;
        for (int i = 0; i <= node->degree; ++i) {
            const VcPoint2D p = NodePoint(node, i);
            lowX = std::fmin(lowX, p.x), highX = std::fmax(highX, p.x);
            lowY = std::fmin(lowY, p.y), highY = std::fmax(highY, p.y);
        }
        if (std::hypot(highX - lowX, highY - lowY) < 0.001) {
            const VcPoint2D p = NodePoint(node, 0);
            if (LineDistance(p, segment) < 0.001)
                Append(node, (node->t0 + node->t1) / 2.0, p, 0.0, c);
            return;
        }
    }
    if (!flat && depth < kMaxDepth && node->t1 - node->t0 > kMinWidth) {
        _BEZIER_NODE* halves[2];
        G_SplitBezNode(node, 0.5, halves);
        for (_BEZIER_NODE* half : halves) {
            Search(G_IsBezNodeFlat(half, tol), half, segment, tol, depth + 1, c);
            G_FreeBezNode(half);
        }
        return;
    }
    const VcPoint2D a = NodePoint(node, 0), b = NodePoint(node, node->degree);
    VcPoint2D x;
    double s, u;
    if (!G_IntSegSegTol(a, b, segment.start, segment.end, &x, &s, &u))
        return;
    Append(node, node->t0 + (node->t1 - node->t0) * s, x, u, c);
}

// Signed distance of the curve point at t from the line, and its slope.
bool LineFunction(const VS_SPLINE* s, const VcPoint2D& normal, const VcPoint2D& base, double t,
                  double* g, double* slope, VcPoint2D* at) {
    VcPoint2D pd[2];
    if (!VgBspPoint(s, t, 1, pd))
        return false;
    *g = normal * (pd[0] - base);
    *slope = normal * pd[1];
    *at = pd[0];
    return true;
}

// Refines the candidates on the extended line. A candidate whose piece has
// its ends on either side of the line keeps to that piece: Newton steps that
// would leave the bracket are replaced by halving it, so a seed beside a
// turn of the curve still finds the crossing of its piece. Other candidates
// take G_RefineSplineLine's Newton steps. Candidates that end at one crossing
// are kept once.
void RefineBracketed(const VS_SPLINE* s, const VS_LINE& line, Candidates& c) {
    std::vector<VcPoint2D>& points = c.points;
    std::vector<double>&sp = c.sp, &lp = c.lp;
    const std::vector<double>&low = c.low, &high = c.high;
    const int total = int(points.size());
    const VcPoint2D q1 = line.start, q2 = line.end;
    VcPoint2D normal(q2.y - q1.y, q1.x - q2.x);
    const double length = normal.GetLength();
    if (normal * normal < 0.00001) {
        points.clear(), sp.clear(), lp.clear();
        return;
    }
    normal = normal / length;
    int kept = 0;
    for (int i = 0; i < total; ++i) {
        double a = low[i], b = high[i], ga, gb, slope;
        VcPoint2D at;
        bool accepted = false;
        double t = sp[i];
        if (LineFunction(s, normal, q1, a, &ga, &slope, &at) &&
            LineFunction(s, normal, q1, b, &gb, &slope, &at) && (ga < 0.0) != (gb < 0.0)) {
            if (ga > 0.0)
                std::swap(a, b); // g(a) < 0 <= g(b)
            t = std::fmin(std::fmax(t, std::fmin(a, b)), std::fmax(a, b));
            for (int step = 0; step < 200; ++step) {
                double g;
                if (!LineFunction(s, normal, q1, t, &g, &slope, &at))
                    break;
                if (g == 0.0) {
                    accepted = true;
                    break;
                }
                (g < 0.0 ? a : b) = t;
                double next = slope != 0.0 ? t - g / slope : (a + b) / 2.0;
                if (!(next > std::fmin(a, b) && next < std::fmax(a, b)))
                    next = (a + b) / 2.0;
                const bool settled = std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t));
                t = next;
                if (settled || std::fabs(b - a) <= 1e-15 * (1.0 + std::fabs(t))) {
                    accepted = LineFunction(s, normal, q1, t, &g, &slope, &at);
                    break;
                }
            }
        } else {
            int one = 1;
            VcPoint2D p = points[i];
            double u = sp[i], l = lp[i];
            G_RefineSplineLine(s, line, &one, &p, &u, &l);
            accepted = one == 1;
            t = u;
            at = p;
        }
        if (!accepted)
            continue;
        bool again = false;
        for (int j = 0; j < kept && !again; ++j)
            again = std::fabs(sp[j] - t) <= 1e-12 && (points[j] - at).GetLength() <= 1e-9;
        if (again)
            continue;
        points[kept] = at;
        sp[kept] = t;
        lp[kept] = ((at - q1) * (q2 - q1)) / length;
        ++kept;
    }
    points.resize(size_t(kept));
    sp.resize(size_t(kept));
    lp.resize(size_t(kept));
}

// The search in a frame of the caller's: see G_IntSplineLine. Every point
// that passes the test against the line's kind goes to hits; the result is
// the number of refined points before that test, 0 when the record gives no
// Bezier list, -1 when the candidates passed the limit.
int IntersectInFrame(const VS_SPLINE* s, const VS_LINE& line, size_t limit,
                     std::vector<flatwork::detail::SplineLineHit>* hits) {
    VS_LINE extended;
    _BEZIER_LIST* list = G_SplineToBezList(s);
    if (!list)
        return 0;
    if (!G_ExtendLineOverSpline(s, line.start, line.end, &extended)) {
        G_FreeBezList(list);
        return 0;
    }
    Candidates c;
    c.limit = limit;
    for (_BEZIER_NODE* node = G_FirstBezNode(list); node && !c.full; node = G_NextBezNode(list))
        Search(G_IsBezNodeFlat(node, 1.0), node, extended, 1.0, 0, c);
    G_FreeBezList(list);
    if (c.full)
        return -1;
    RefineBracketed(s, extended, c);
    // Only the points on the line of its own kind.
    for (size_t i = 0; i < c.points.size(); ++i) {
        double t;
        if (G_IsPointOnLineKind(c.points[i], line, 0.001, &t))
            hits->push_back({c.points[i], c.sp[i], t});
    }
    return int(c.points.size());
}

} // namespace

short G_ExtendLineOverSpline(const VS_SPLINE* s, VcPoint2D p1, VcPoint2D p2, VS_LINE* out) {
    VcPoint2D u = p2 - p1;
    if (!G_VecNormalize(&u))
        return 0;
    double lowX = std::fmin(p1.x, p2.x), highX = std::fmax(p1.x, p2.x);
    double lowY = std::fmin(p1.y, p2.y), highY = std::fmax(p1.y, p2.y);
    for (int i = 0; i < s->count; ++i) {
        const double* q = s->ctrlPts + 3 * i;
        const VcPoint2D p = G_CtrlPointToPoint(q[0], q[1], q[2]);
        lowX = std::fmin(lowX, p.x), highX = std::fmax(highX, p.x);
        lowY = std::fmin(lowY, p.y), highY = std::fmax(highY, p.y);
    }
    const double e = std::hypot(highX - lowX, highY - lowY);
    out->start = p1 - u * e;
    out->end = p2 + u * e;
    out->kind = 151;
    return 1;
}

short G_IsBezNodeFlat(const _BEZIER_NODE* node, double tol) {
    const VcPoint2D a = NodePoint(node, 0), b = NodePoint(node, node->degree);
    const VcPoint2D d = b - a;
    const double length = d.GetLength();
    if (length < 0.001)
        return 0;
    for (int i = 1; i < node->degree; ++i)
        if (std::fabs(flatwork::detail::Cross(NodePoint(node, i) - a, d)) / length > tol)
            return 0;
    return 1;
}

short G_BezNodeMeetsLine(const _BEZIER_NODE* node, const VS_LINE& segment) {
    const int n = node->degree + 1;
    if (n > 4)
        return 1;
    std::vector<VcPoint2D> points;
    for (int i = 0; i < n; ++i)
        points.push_back(NodePoint(node, i));
    VcPoint2D hull[8];
    const int h = Hull(points, hull);
    VcPoint2D x;
    double s, u;
    for (int i = 0; i < h; ++i)
        if (G_IntSegSegTol(hull[i], hull[(i + 1) % h], segment.start, segment.end, &x, &s, &u))
            return 1;
    return G_IsPointInHull(hull, h, segment.start, 0.001);
}

void G_SubdivideBezNode(short flat, const _BEZIER_NODE* node, const VS_LINE& segment, double tol,
                        int* count, VcPoint2D* points, double* sp, double* lp) {
    if (*count < 0)
        return;
    Candidates c;
    c.limit = size_t(kMaxCrossings - *count);
    Search(flat, node, segment, tol, 0, c);
    for (size_t i = 0; i < c.points.size(); ++i) {
        points[*count] = c.points[i];
        sp[*count] = c.sp[i];
        lp[*count] = c.lp[i];
        ++*count;
    }
    if (c.full)
        *count = -1;
}

short G_IntSegSegTol(VcPoint2D a0, VcPoint2D a1, VcPoint2D b0, VcPoint2D b1, VcPoint2D* point,
                     double* sa, double* sb) {
    const VcPoint2D da = a1 - a0, db = b0 - b1, r = b0 - a0;
    const double f = da.x * db.y - da.y * db.x;
    if (std::fabs(f) < 0.0001)
        return 0;
    const double s = (r.x * db.y - r.y * db.x) / f;
    const double u = (da.x * r.y - da.y * r.x) / f;
    if (s < -0.0001 || s > 1.0001 || u < -0.0001 || u > 1.0001)
        return 0;
    *point = a0 + da * s;
    *sa = s;
    *sb = u;
    return 1;
}

short G_IsPointInHull(const VcPoint2D* hull, int count, VcPoint2D p, double tol) {
    bool inside = false;
    for (int i = 1; i <= count; ++i) {
        const VcPoint2D a = hull[i - 1], b = hull[i % count];
        switch (G_SignedSideOfLine(a, b, p, tol)) {
        case -1:
            inside = true;
            break;
        case 1:
            return 0;
        case 0:
            if ((p - a).GetLength() < tol || (p - b).GetLength() < tol || (p - a) * (p - b) < 0.0)
                return 1;
            break;
        default:
            break;
        }
    }
    return inside ? 1 : 0;
}

short G_SignedSideOfLine(VcPoint2D a, VcPoint2D b, VcPoint2D p, double tol) {
    const VcPoint2D d = b - a;
    const double l2 = d * d;
    if (l2 < 0.0001)
        return (p - a).GetLength() < tol ? 0 : 2;
    const double side = flatwork::detail::Cross(p - a, d) / std::sqrt(l2);
    if (side > tol)
        return 1;
    if (side < -tol)
        return -1;
    return 0;
}

void G_RefineSplineLine(const VS_SPLINE* s, const VS_LINE& line, int* count, VcPoint2D* points,
                        double* sp, double* lp) {
    const VcPoint2D q1 = line.start, q2 = line.end;
    VcPoint2D normal(q2.y - q1.y, q1.x - q2.x);
    const double n2 = normal * normal;
    if (n2 < 0.00001)
        return;
    const double length = std::sqrt(n2);
    normal = normal / length;
    const double c = -(normal * q1);
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
        double t = sp[i];
        bool accepted = false;
        VcPoint2D at;
        for (int step = 0; step < 30; ++step) {
            VcPoint2D pd[2];
            if (!VgBspPoint(s, t, 1, pd))
                break;
            const double g = normal * pd[0] + c, dg = normal * pd[1];
            if (std::fabs(dg) < 0.0001) {
                accepted = std::fabs(g) < 0.0001;
                at = pd[0];
                break;
            }
            const double delta = g / dg;
            t -= delta;
            if (std::fabs(delta) < 0.00001) {
                // Converged: a few more steps take the point onto the line to
                // the last digits (each squares the error).
                for (int more = 0; more < 4; ++more) {
                    VcPoint2D qd[2];
                    if (!VgBspPoint(s, t, 1, qd))
                        break;
                    const double slope = normal * qd[1];
                    if (std::fabs(slope) < 0.0001)
                        break;
                    const double step2 = (normal * qd[0] + c) / slope;
                    if (!(std::fabs(step2) < std::fabs(delta)) || std::fabs(step2) < 1e-16)
                        break;
                    t -= step2;
                }
                VcPoint2D moved[1];
                accepted = VgBspPoint(s, t, 0, moved) != 0;
                at = moved[0];
                break;
            }
        }
        if (!accepted)
            continue;
        points[kept] = at;
        sp[kept] = t;
        lp[kept] = ((at - q1) * (q2 - q1)) / length;
        ++kept;
    }
    *count = kept;
}

namespace flatwork::detail {

int SplineLineAll(const VS_SPLINE* s, const VS_LINE& line, std::vector<SplineLineHit>* hits) {
    hits->clear();
    if (!flatwork::detail::SplineValid(s) ||
        !flatwork::detail::Finite({line.start.x, line.start.y, line.end.x, line.end.y}))
        return 0;
    // The search's tolerances are lengths and parameter steps fit for a
    // curve of some thousand units on [0, 1]: it runs on a copy moved to the
    // centre of the control points, scaled up to that size when smaller, and
    // reparameterised, so small curves are searched as finely as large ones.
    // Line parameters do not change under that map; spline parameters and
    // points are taken back.
    double lowX = 1e300, lowY = 1e300, highX = -1e300, highY = -1e300;
    for (int i = 0; i < s->count; ++i) {
        const double* q = s->ctrlPts + 3 * i;
        if (q[2] == 0.0)
            continue;
        const VcPoint2D p = G_CtrlPointToPoint(q[0], q[1], q[2]);
        lowX = std::fmin(lowX, p.x), highX = std::fmax(highX, p.x);
        lowY = std::fmin(lowY, p.y), highY = std::fmax(highY, p.y);
    }
    if (!(lowX <= highX))
        return 0;
    const VcPoint2D centre((lowX + highX) / 2.0, (lowY + highY) / 2.0);
    const double size = std::hypot(highX - lowX, highY - lowY);
    const double scale = size > 0.0 && size < kFrameSize ? kFrameSize / size : 1.0;
    auto toFrame = [&](const VcPoint2D& p) { return (p - centre) * scale; };

    VS_SPLINE* local = G_CopySpline(s);
    for (int i = 0; i < local->count; ++i) {
        double* q = local->ctrlPts + 3 * i;
        const double w = q[2];
        if (w == 0.0)
            continue;
        const VcPoint2D p = toFrame(G_CtrlPointToPoint(q[0], q[1], w));
        q[0] = p.x * w;
        q[1] = p.y * w;
    }
    // Every knot maps alike (an unclamped record keeps its shape).
    const double a = s->knots[s->order - 1], range = s->knots[s->count] - a;
    for (int i = 0; i < local->order + local->count; ++i)
        local->knots[i] = (local->knots[i] - a) / range;
    const VS_LINE localLine{toFrame(line.start), toFrame(line.end), line.kind};
    const int refined = IntersectInFrame(local, localLine, kSearchLimit, hits);
    G_FreeCurve(local);
    if (refined < 0) {
        hits->clear();
        return -1;
    }
    for (SplineLineHit& h : *hits) {
        h.splineParam = a + h.splineParam * range;
        VcPoint2D p[1];
        h.point = VgBspPoint(s, h.splineParam, 0, p) ? p[0] : h.point / scale + centre;
    }
    return refined;
}

} // namespace flatwork::detail

int G_IntSplineLine(const VS_SPLINE* s, const VS_LINE& line, int* count, VcPoint2D* points,
                    double* sp, double* lp) {
    *count = 0;
    std::vector<flatwork::detail::SplineLineHit> hits;
    const int refined = flatwork::detail::SplineLineAll(s, line, &hits);
    // The caller's arrays hold kMaxCrossings points: more is an error, never
    // a silent "no intersection" or a cut list.
    if (refined < 0 || hits.size() > size_t(kMaxCrossings))
        return -1;
    for (const flatwork::detail::SplineLineHit& h : hits) {
        points[*count] = h.point;
        sp[*count] = h.splineParam;
        lp[*count] = h.lineParam;
        ++*count;
    }
    return refined;
}
