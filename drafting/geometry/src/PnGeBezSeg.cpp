#include "pnshape/PnGeBezSeg.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace pnshape::detail;

namespace {

constexpr int kMaxTriangleDegree = 9;

// Subdivisions one search may make; with the depth limit it bounds the work
// on segments that never test flat.
constexpr int kSubdivisionBudget = 20000;
int g_budget = kSubdivisionBudget;

PnGePoint Pt2(const PnGeControl& c) {
    return PnGePoint(c.x / c.w, c.y / c.w, 0.0);
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

} // namespace

// --- Records ------------------------------------------------------------------------------

BEZIER::BEZIER(int n) : degree(static_cast<short>(std::max(n, 0))) {
    controls = new PnGeControl[degree + 1];
}

BEZIER::~BEZIER() {
    delete[] controls;
}

BEZIER_LIST::~BEZIER_LIST() {
    for (BEZIER* b = head; b;) {
        BEZIER* n = b->next;
        delete b;
        b = n;
    }
}

BEZIER* BEZIER_LIST::AddBezierList(BEZIER* b) {
    b->next = nullptr;
    if (!head)
        head = b;
    else
        tail->next = b;
    tail = b;
    return b;
}

BEZIER* BEZIER_LIST::TopBezierList() {
    return tail = head;
}

BEZIER* BEZIER_LIST::NextBezierList() {
    return tail = tail ? tail->next : nullptr;
}

int BEZIER_LIST::Count() const {
    int n = 0;
    for (const BEZIER* b = head; b; b = b->next)
        ++n;
    return n;
}

BEZIER_LIST* PnGeSpline::SplToBezCv() const {
    auto* list = new BEZIER_LIST;
    const int k = Order();
    if (k < 2 || k > kMaxOrder || Count() < k || !Knots())
        return list;
    std::unique_ptr<PnGeSpline> c(ConvertSplToBezTypeSpline());
    for (int j = 0; j < c->Count() - 1; j += k - 1) {
        if (j + k - 1 >= c->Count())
            break;
        auto* b = new BEZIER(k - 1);
        for (int i = 0; i < k; ++i)
            b->controls[i] = c->ControlAt(j + i);
        b->t0 = c->KnotAt(k - 1 + j);
        b->t1 = c->KnotAt(2 * k - 2 + j);
        if (b->t1 > b->t0)
            list->AddBezierList(b);
        else
            delete b;
    }
    return list;
}

PnGeSpline* BEZIER::BezierToSpline() const {
    auto* s = new PnGeSpline(static_cast<short>(degree + 1), degree + 1, 401);
    for (int i = 0; i <= degree; ++i) {
        s->SetKnotAt(i, 0.0);
        s->SetKnotAt(degree + 1 + i, 1.0);
        s->SetControlAt(i, controls[i]);
    }
    return s;
}

namespace {

// A quadratic rational segment from the points at the two ends, the tangent
// meeting point and the point halfway.
BEZIER* Conic(const PnGePoint& p0, const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& s,
              double t0, double t1) {
    const PnGeVector ctrl[3] = {PnGeVector(p0), PnGeVector(p1), PnGeVector(p2)};
    const double w = GfW1_Conic(ctrl, PnGeVector(s));
    auto* b = new BEZIER(2);
    b->controls[0] = PnGeControl(p0, 1.0);
    b->controls[1] = PnGeControl(p1, w);
    b->controls[2] = PnGeControl(p2, 1.0);
    b->t0 = t0;
    b->t1 = t1;
    return b;
}

} // namespace

BEZIER_LIST* BEZIER_LIST::ArcToBezList(const PnGeArc& a, int n) {
    auto* list = new BEZIER_LIST;
    if (n < 1)
        n = 1;
    double step = kTwoPi / (3.0 * n);
    const double a0 = GfSpecificAngle(a.StartAngle()) * kTwoPi / 360.0;
    double a1 = GfSpecificAngle(a.EndAngle()) * kTwoPi / 360.0;
    if (a.ArcType() == kPeCircle)
        a1 = a0;
    if (a1 < a0 + 0.0001)
        a1 += kTwoPi;
    const double sweep = a1 - a0;
    while (std::ceil(sweep / step) > 100)
        step *= 2;
    std::vector<double> th{a0};
    while (th.size() < 100) {
        const double next = th.back() + step;
        if (next >= a1 - kTwoPi / 12) {
            th.push_back(a1);
            break;
        }
        th.push_back(next);
    }
    if (th.back() != a1)
        th.back() = a1;
    const PnGePoint c = a.CenterPt();
    for (size_t i = 0; i + 1 < th.size(); ++i) {
        const PnGePoint p0 = a.GetPtFromTheta(th[i]), p2 = a.GetPtFromTheta(th[i + 1]);
        const PnGePoint s = a.GetPtFromTheta(0.5 * (th[i] + th[i + 1]));
        list->AddBezierList(
            Conic(p0, GfP1_Arc(c, p0, p2), p2, s, (th[i] - a0) / sweep, (th[i + 1] - a0) / sweep));
    }
    return list;
}

BEZIER_LIST* BEZIER_LIST::EllipseToBezList(const PnGeEllipse& e) {
    auto* list = new BEZIER_LIST;
    const double a0 = GfSpecificAngle(e.StartAngle()) * kTwoPi / 360.0;
    double a1 = GfSpecificAngle(e.EndAngle()) * kTwoPi / 360.0;
    if (a1 < a0 + 0.001)
        a1 += kTwoPi;
    const double sweep = a1 - a0;
    std::vector<double> th{a0};
    for (;;) {
        const double next = th.back() + kTwoPi / 3;
        if (next >= a1 - kTwoPi / 12) {
            th.push_back(a1);
            break;
        }
        th.push_back(next);
    }
    const double toDeg = 360.0 / kTwoPi;
    for (size_t i = 0; i + 1 < th.size(); ++i) {
        const PnGePoint p0 = e.GetPtFromAngle(th[i] * toDeg);
        const PnGePoint p2 = e.GetPtFromAngle(th[i + 1] * toDeg);
        const PnGePoint s = e.GetPtFromAngle(0.5 * (th[i] + th[i + 1]) * toDeg);
        list->AddBezierList(Conic(p0, e.P1_Ellipse(th[i], th[i + 1]), p2, s, (th[i] - a0) / sweep,
                                  (th[i + 1] - a0) / sweep));
    }
    return list;
}

// --- Evaluation and subdivision ----------------------------------------------------------

short BEZIER::De_Casteljau(double s, PnGeControl* tri) const {
    const int n = degree;
    for (int i = 0; i <= n; ++i)
        tri[i] = controls[i];
    for (int r = 1; r <= n; ++r) {
        PnGeControl* prev = &tri[(r - 1) * (2 * n + 3 - (r - 1)) / 2];
        PnGeControl* cur = &tri[r * (2 * n + 3 - r) / 2];
        for (int i = 0; i <= n - r; ++i) {
            cur[i].x = (1 - s) * prev[i].x + s * prev[i + 1].x;
            cur[i].y = (1 - s) * prev[i].y + s * prev[i + 1].y;
            cur[i].w = (1 - s) * prev[i].w + s * prev[i + 1].w;
            cur[i].z = 0.0;
        }
    }
    return 1;
}

short BEZIER::BezPoint(double s, short d, PnGePoint* out) const {
    const int n = degree;
    if (n > kMaxTriangleDegree || d < 0)
        return 0;
    d = static_cast<short>(std::min<int>(d, n));
    PnGeControl tri[(kMaxTriangleDegree + 1) * (kMaxTriangleDegree + 2) / 2];
    De_Casteljau(s, tri);
    PnGeControl H[kMaxTriangleDegree + 1];
    for (int r = 0; r <= d; ++r) {
        const PnGeControl* row = &tri[(n - r) * (2 * n + 3 - (n - r)) / 2];
        double f = 1.0;
        for (int q = 0; q < r; ++q)
            f *= n - q;
        PnGeControl h(0, 0, 0, 0);
        for (int i = 0; i <= r; ++i) {
            const double c = ((r - i) % 2 ? -1.0 : 1.0) * Binomial(r, i) * f;
            h.x += c * row[i].x;
            h.y += c * row[i].y;
            h.w += c * row[i].w;
        }
        H[r] = h;
    }
    for (int r = 0; r <= d; ++r) {
        double x = H[r].x, y = H[r].y;
        for (int j = 1; j <= r; ++j) {
            x -= Binomial(r, j) * H[j].w * out[r - j].x;
            y -= Binomial(r, j) * H[j].w * out[r - j].y;
        }
        out[r].x = x / H[0].w;
        out[r].y = y / H[0].w;
    }
    return 1;
}

short BEZIER::SubDevideBez(double s, BEZIER* halves[2]) const {
    const int n = degree;
    if (n > kMaxTriangleDegree)
        return 0;
    PnGeControl tri[(kMaxTriangleDegree + 1) * (kMaxTriangleDegree + 2) / 2];
    De_Casteljau(s, tri);
    halves[0] = new BEZIER(n);
    halves[1] = new BEZIER(n);
    for (int r = 0; r <= n; ++r) {
        const PnGeControl* row = &tri[r * (2 * n + 3 - r) / 2];
        halves[0]->controls[r] = row[0];
        halves[1]->controls[n - r] = row[n - r];
    }
    halves[0]->t0 = t0;
    halves[1]->t0 = halves[0]->t1 = 0.5 * (t0 + t1);
    halves[1]->t1 = t1;
    return 1;
}

short BEZIER::FlatTest(double tol) const {
    const PnGePoint P0 = Pt2(controls[0]), Pn = Pt2(controls[degree]);
    const double L = std::hypot(Pn.x - P0.x, Pn.y - P0.y);
    if (!(L >= 0.001))
        return 0;
    const double ux = (Pn.x - P0.x) / L, uy = (Pn.y - P0.y) / L;
    for (int i = 1; i < degree; ++i) {
        const PnGePoint p = Pt2(controls[i]);
        if (std::fabs(Cross(ux, uy, p.x - P0.x, p.y - P0.y)) > tol)
            return 0;
    }
    return 1;
}

// --- Boxes and hulls --------------------------------------------------------------------

void BEZIER::GetConvexHull(PnGePoint& min, PnGePoint& max) const {
    min = max = Pt2(controls[0]);
    for (int i = 1; i <= degree; ++i) {
        const PnGePoint p = Pt2(controls[i]);
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
    }
}

short BEZIER::OverlapRectOfBezPt(const PnGePoint& p, double tol) const {
    PnGePoint lo, hi;
    GetConvexHull(lo, hi);
    return p.x >= lo.x - tol && p.x <= hi.x + tol && p.y >= lo.y - tol && p.y <= hi.y + tol;
}

short BEZIER::OverlapRectOfBezBez(const BEZIER* o, double) const {
    PnGePoint a0, a1, b0, b1;
    GetConvexHull(a0, a1);
    o->GetConvexHull(b0, b1);
    return !(a1.x < b0.x || b1.x < a0.x || a1.y < b0.y || b1.y < a0.y);
}

short BEZIER::OverlapTestOfBezPt(const PnGePoint& p, double tol) const {
    PnGePoint hull[4];
    int n = degree + 1;
    if (n <= 4 && GfFindCH_LessThan5(controls, n, hull))
        return GfOverlapCHPt(hull, p, n, tol);
    return OverlapRectOfBezPt(p, tol);
}

short BEZIER::OverlapCHOfBezBez(const BEZIER* o, double tol) const {
    PnGePoint ha[4], hb[4];
    int na = degree + 1, nb = o->degree + 1;
    if (na <= 4 && nb <= 4 && GfFindCH_LessThan5(controls, na, ha) &&
        GfFindCH_LessThan5(o->controls, nb, hb))
        return GfOverlapCHCH(ha, hb, na, nb, tol) || GfOverlapCHCH(hb, ha, nb, na, tol);
    return OverlapRectOfBezBez(o, tol);
}

short BEZIER::OverlapTestOfBezBez(const BEZIER* o, int how, double tol) const {
    if (how == 1)
        return OverlapRectOfBezBez(o, tol);
    if (how == 2)
        return OverlapCHOfBezBez(o, tol);
    return 0;
}

short BEZIER::OverlapTestOfBezLine(const PnGeLine& l, double tol) const {
    PnGePoint hull[4];
    int n = degree + 1;
    if (n <= 4 && GfFindCH_LessThan5(controls, n, hull))
        return GfOverlapCHLine(hull, l, n, tol);
    return 1;
}

short GfSortByXValue(PnGePoint* p, short n) {
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
            if (p[i].x < p[i + 1].x)
                std::swap(p[i], p[i + 1]);
    return 1;
}

short GfFindCH_3(PnGePoint* p, int& n, PnGePoint* hull) {
    GfSortByXValue(p, 3);
    hull[0] = p[0];
    hull[1] = p[1];
    hull[2] = p[2];
    if (GfPositionPointAboutLine(p[2], p[0], p[1]) > 0)
        std::swap(hull[1], hull[2]);
    n = 3;
    return 1;
}

short GfFindCH_4(PnGePoint* p, int& n, PnGePoint* hull) {
    GfSortByXValue(p, 4);
    // A point inside the triangle of the other three is dropped.
    for (int drop = 0; drop < 4; ++drop) {
        PnGePoint tri[3];
        for (int i = 0, j = 0; i < 4; ++i)
            if (i != drop)
                tri[j++] = p[i];
        int m = 3;
        PnGePoint h[3];
        GfFindCH_3(tri, m, h);
        if (GfOverlapCHPt(h, p[drop], 3, 0.0)) {
            hull[0] = h[0];
            hull[1] = h[1];
            hull[2] = h[2];
            n = 3;
            return 1;
        }
    }
    // All four are corners: order them counter-clockwise about their centroid.
    const double cx = (p[0].x + p[1].x + p[2].x + p[3].x) / 4;
    const double cy = (p[0].y + p[1].y + p[2].y + p[3].y) / 4;
    std::copy(p, p + 4, hull);
    const double a0 = std::atan2(hull[0].y - cy, hull[0].x - cx);
    std::sort(hull + 1, hull + 4, [&](const PnGePoint& a, const PnGePoint& b) {
        auto rel = [&](const PnGePoint& q) {
            double v = std::atan2(q.y - cy, q.x - cx) - a0;
            while (v < 0)
                v += kTwoPi;
            return v;
        };
        return rel(a) < rel(b);
    });
    n = 4;
    return 1;
}

short GfFindCH_LessThan5(const PnGeControl* c, int& n, PnGePoint* hull) {
    if (n < 2 || n > 4)
        return 0;
    PnGePoint p[4];
    for (int i = 0; i < n; ++i)
        p[i] = Pt2(c[i]);
    if (n == 2) {
        hull[0] = p[0];
        hull[1] = p[1];
        return 1;
    }
    return n == 3 ? GfFindCH_3(p, n, hull) : GfFindCH_4(p, n, hull);
}

int GfWhichSide(const PnGePoint& a, const PnGePoint& b, const PnGePoint& p, double tol) {
    const double vx = p.x - a.x, vy = p.y - a.y, ex = b.x - a.x, ey = b.y - a.y;
    if (ex * ex + ey * ey < 1e-4)
        return std::hypot(vx, vy) < tol ? 0 : 2;
    const double d = (vx * ey - vy * ex) / std::hypot(ex, ey);
    if (d < -tol)
        return -1;
    if (d > tol)
        return 1;
    return 0;
}

short GfOverlapCHPt(const PnGePoint* hull, const PnGePoint& p, int n, double tol) {
    if (n <= 0)
        return 0;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const PnGePoint& a = hull[i];
        const PnGePoint& b = hull[(i + 1) % n];
        const int side = GfWhichSide(a, b, p, tol);
        if (side == 1)
            return 0;
        if (side == 0) {
            if (std::hypot(p.x - a.x, p.y - a.y) <= tol || std::hypot(p.x - b.x, p.y - b.y) <= tol)
                return 1;
            if ((a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y) < 0.0)
                return 1;
        }
        if (side == -1)
            inside = true;
    }
    return inside ? 1 : 0;
}

short GfOverlapCHLine(const PnGePoint* hull, const PnGeLine& l, int& n, double tol) {
    const PnGePoint a = l.StartPt(), b = l.EndPt();
    for (int i = 0; i < n; ++i) {
        PnGePoint out;
        double s = 0, t = 0;
        const int j = (i + 1) % n;
        if (n == 2 && i == 1)
            break;
        if (GfIntLineWith4Pts(hull[i], hull[j], kPeSegment, a, b, l.LineType(), tol, &out, s, t))
            return 1;
    }
    return GfOverlapCHPt(hull, a, n, tol);
}

short GfOverlapCHCH(const PnGePoint* hullA, const PnGePoint* hullB, int countA, int countB,
                    double tol) {
    for (int i = 0; i < countA; ++i)
        for (int j = 0; j < countB; ++j) {
            PnGePoint out;
            double s = 0, t = 0;
            if (GfIntLineWith4Pts(hullA[i], hullA[(i + 1) % countA], kPeSegment, hullB[j],
                                  hullB[(j + 1) % countB], kPeSegment, tol, &out, s, t))
                return 1;
        }
    return GfOverlapCHPt(hullA, hullB[0], countA, tol) ||
           GfOverlapCHPt(hullB, hullA[0], countB, tol);
}

short GfIntLineWith4Pts(const PnGePoint& a1, const PnGePoint& a2, PeLineType ta,
                        const PnGePoint& b1, const PnGePoint& b2, PeLineType tb, double tol,
                        PnGePoint* out, double& s, double& t) {
    const double d1x = a2.x - a1.x, d1y = a2.y - a1.y, d2x = b2.x - b1.x, d2y = b2.y - b1.y;
    const double d3x = b1.x - a1.x, d3y = b1.y - a1.y;
    const double den = Cross(d1x, d1y, d2x, d2y);
    if (std::fabs(den) < gvMathTol)
        return 0;
    s = Cross(d3x, d3y, d2x, d2y) / den;
    t = Cross(d3x, d3y, d1x, d1y) / den;
    out->x = a1.x + s * d1x;
    out->y = a1.y + s * d1y;
    auto inside = [](double v, PeLineType type) {
        switch (type) {
        case kPeEndBoundedRay:
            return v < 1.0;
        case kPeStartBoundedRay:
            return v > 0.0;
        case kPeInfiniteLine:
            return true;
        default:
            return v > 0.0 && v < 1.0;
        }
    };
    if (inside(s, ta) && inside(t, tb))
        return 1;
    const PnGeLine A(a1, a2, ta), B(b1, b2, tb);
    double u = 0.0;
    if (B.IntersectWith(a1, u, 2 * tol))
        *out = a1;
    else if (B.IntersectWith(a2, u, 2 * tol))
        *out = a2;
    else if (A.IntersectWith(b1, u, 2 * tol))
        *out = b1;
    else if (A.IntersectWith(b2, u, 2 * tol))
        *out = b2;
    else
        return 0;
    out->z = a1.z;
    return 1;
}

// --- Point location ---------------------------------------------------------------------

double BEZIER::InitialValue(const PnGePoint& p) const {
    const PnGePoint P0 = Pt2(controls[0]), Pn = Pt2(controls[degree]);
    const double L = std::hypot(Pn.x - P0.x, Pn.y - P0.y);
    if (L < gvGeoTol)
        return 0.5;
    return ((p.x - P0.x) * (Pn.x - P0.x) + (p.y - P0.y) * (Pn.y - P0.y)) / L / L;
}

short BEZIER::IntPointBezier(PnGePoint& p, double tol, double& t) const {
    if (!OverlapTestOfBezPt(p, tol))
        return 0;
    double s = std::clamp(InitialValue(p), 0.0, 1.0);
    for (int it = 0; it < 30; ++it) {
        PnGePoint P[2];
        if (!BezPoint(s, 1, P))
            return 0;
        if (std::fabs(P[0].x - p.x) < tol && std::fabs(P[0].y - p.y) < tol) {
            t = t0 + (t1 - t0) * s;
            p.x = P[0].x;
            p.y = P[0].y;
            return 1;
        }
        const double den = P[1].x * P[1].x + P[1].y * P[1].y;
        if (!(den > 0.0))
            return 0;
        s = std::clamp(s - (P[1].x * (P[0].x - p.x) + P[1].y * (P[0].y - p.y)) / den, 0.0, 1.0);
    }
    return 0;
}

// --- Intersections ------------------------------------------------------------------------

short BEZIER::IntFlatBezier(const BEZIER* b, double tol, PnGeSplineHit& hit) const {
    double s = 0, v = 0;
    PnGePoint out;
    if (!GfIntLineWith4Pts(Pt2(controls[0]), Pt2(controls[degree]), kPeSegment, Pt2(b->controls[0]),
                           Pt2(b->controls[b->degree]), kPeSegment, tol, &out, s, v))
        return 0;
    hit.pt = out;
    hit.t = t0 + (t1 - t0) * std::clamp(s, 0.0, 1.0);
    hit.u = b->t0 + (b->t1 - b->t0) * std::clamp(v, 0.0, 1.0);
    return 1;
}

short BEZIER::IntFlatBezierLine(const PnGeLine& l, double tol, PnGeSplineHit& hit) const {
    double s = 0, v = 0;
    PnGePoint out;
    if (!GfIntLineWith4Pts(Pt2(controls[0]), Pt2(controls[degree]), kPeSegment, l.StartPt(),
                           l.EndPt(), l.LineType(), tol, &out, s, v))
        return 0;
    hit.pt = out;
    hit.t = t0 + (t1 - t0) * std::clamp(s, 0.0, 1.0);
    hit.u = v;
    return 1;
}

void BEZIER::IntBezBez(int flat, int flatB, const BEZIER* b, double tol,
                       PnArrayTemplate<PnGeSplineHit>& hits, int depth) const {
    if (!OverlapTestOfBezBez(b, 2, tol))
        return;
    if ((flat && flatB) || depth >= kMaxDepth || --g_budget < 0) {
        PnGeSplineHit h;
        if (IntFlatBezier(b, tol, h))
            hits.Add(h);
        return;
    }
    BEZIER* mine[2] = {nullptr, nullptr};
    BEZIER* theirs[2] = {nullptr, nullptr};
    const BEZIER* a[2] = {this, nullptr};
    const BEZIER* c[2] = {b, nullptr};
    int na = 1, nc = 1;
    if (!flat && SubDevideBez(0.5, mine)) {
        a[0] = mine[0];
        a[1] = mine[1];
        na = 2;
    }
    if (!flatB && b->SubDevideBez(0.5, theirs)) {
        c[0] = theirs[0];
        c[1] = theirs[1];
        nc = 2;
    }
    if (na == 1 && nc == 1) {
        PnGeSplineHit h;
        if (IntFlatBezier(b, tol, h))
            hits.Add(h);
        return;
    }
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nc; ++j)
            a[i]->IntBezBez(na == 2 ? a[i]->FlatTest(tol) : flat,
                            nc == 2 ? c[j]->FlatTest(tol) : flatB, c[j], tol, hits, depth + 1);
    for (BEZIER* p : {mine[0], mine[1], theirs[0], theirs[1]})
        delete p;
}

void BEZIER::IntBezLine(int flat, const PnGeLine& l, double tol,
                        PnArrayTemplate<PnGeSplineHit>& hits, int depth) const {
    if (!OverlapTestOfBezLine(l, tol))
        return;
    BEZIER* halves[2] = {nullptr, nullptr};
    if (flat || depth >= kMaxDepth || --g_budget < 0 || !SubDevideBez(0.5, halves)) {
        PnGeSplineHit h;
        if (IntFlatBezierLine(l, tol, h))
            hits.Add(h);
        return;
    }
    std::unique_ptr<BEZIER> a(halves[0]), b(halves[1]);
    a->IntBezLine(a->FlatTest(tol), l, tol, hits, depth + 1);
    b->IntBezLine(b->FlatTest(tol), l, tol, hits, depth + 1);
}

int BEZIER::IntBezierBezier(const BEZIER* b, PnArrayTemplate<PnGeSplineHit>& hits) const {
    g_budget = kSubdivisionBudget;
    IntBezBez(FlatTest(0.5), b->FlatTest(0.5), b, 0.5, hits);
    return hits.GetSize();
}

int BEZIER::IntBezierLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits) const {
    double poly = 0.0;
    for (int i = 0; i < degree; ++i) {
        const PnGePoint a = Pt2(controls[i]), b = Pt2(controls[i + 1]);
        poly += std::hypot(b.x - a.x, b.y - a.y);
    }
    const double tol = std::max(0.01 * poly, gvGeoTol);
    g_budget = kSubdivisionBudget;
    IntBezLine(FlatTest(tol), l, tol, hits);
    return hits.GetSize();
}

int BEZIER_LIST::IntBezierLists(BEZIER_LIST* other, PnArrayTemplate<PnGeSplineHit>& hits) {
    for (BEZIER* a = head; a; a = a->next)
        for (BEZIER* b = other->head; b; b = b->next)
            a->IntBezierBezier(b, hits);
    return hits.GetSize();
}

int BEZIER_LIST::IntBezierListLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits) {
    for (BEZIER* a = head; a; a = a->next)
        a->IntBezierLine(l, hits);
    return hits.GetSize();
}
