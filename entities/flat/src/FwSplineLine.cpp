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

namespace {

constexpr int kMaxCrossings = 100;
// Halving stops here: a piece this short in parameter counts as flat, so a
// segment lying on the line cannot recurse without end.
constexpr double kMinWidth = 1e-12;
constexpr int kMaxDepth = 60;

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

void Search(short flat, const _BEZIER_NODE* node, const VS_LINE& segment, double tol, int depth,
            int* count, VcPoint2D* points, double* sp, double* lp) {
    if (*count < 0 || !G_BezNodeMeetsLine(node, segment))
        return;
    if (!flat && depth < kMaxDepth && node->t1 - node->t0 > kMinWidth) {
        _BEZIER_NODE* halves[2];
        G_SplitBezNode(node, 0.5, halves);
        for (_BEZIER_NODE* half : halves) {
            Search(G_IsBezNodeFlat(half, tol), half, segment, tol, depth + 1, count, points, sp,
                   lp);
            G_FreeBezNode(half);
        }
        return;
    }
    const VcPoint2D a = NodePoint(node, 0), b = NodePoint(node, node->degree);
    VcPoint2D x;
    double s, u;
    if (!G_IntSegSegTol(a, b, segment.start, segment.end, &x, &s, &u))
        return;
    points[*count] = x;
    sp[*count] = node->t0 + (node->t1 - node->t0) * s;
    lp[*count] = u;
    if (++*count >= kMaxCrossings)
        *count = -1;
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
    Search(flat, node, segment, tol, 0, count, points, sp, lp);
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

int G_IntSplineLine(const VS_SPLINE* s, const VS_LINE& line, int* count, VcPoint2D* points,
                    double* sp, double* lp) {
    *count = 0;
    VS_LINE extended;
    _BEZIER_LIST* list = G_SplineToBezList(s);
    if (!list)
        return 0;
    if (!G_ExtendLineOverSpline(s, line.start, line.end, &extended)) {
        G_FreeBezList(list);
        return 0;
    }
    int found = 0;
    for (_BEZIER_NODE* node = G_FirstBezNode(list); node && found >= 0; node = G_NextBezNode(list))
        G_SubdivideBezNode(G_IsBezNodeFlat(node, 1.0), node, extended, 1.0, &found, points, sp, lp);
    G_FreeBezList(list);
    if (found <= 0)
        return found;
    G_RefineSplineLine(s, extended, &found, points, sp, lp);
    // Keep the points on the line of its own kind at the front.
    int pass = 0, last = found - 1;
    while (pass <= last) {
        double t;
        if (G_IsPointOnLineKind(points[pass], line, 0.001, &t)) {
            lp[pass] = t;
            ++pass;
        } else {
            std::swap(points[pass], points[last]);
            std::swap(sp[pass], sp[last]);
            std::swap(lp[pass], lp[last]);
            --last;
        }
    }
    *count = pass;
    return found;
}
