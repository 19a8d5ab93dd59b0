#pragma once
// Test records: owners, random curves and surfaces of every degree (plain
// and rational, clamped, closed and unclamped), sizes and comparisons.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pncurves/pncurves.h"

namespace pncurves_test {

using namespace pncurves;

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
struct SurfaceFree {
    void operator()(SURFACE* s) const { bsp_sfdel(s); }
};
using Curve = std::unique_ptr<CURVE, CurveFree>;
using Surface = std::unique_ptr<SURFACE, SurfaceFree>;

// Clamped: end knots of multiplicity k. Multiple: clamped with interior
// knots of multiplicity up to the degree. Closed: clamped, last control point
// on the first. Unclamped: uniform knots, the last degree points repeating
// the first (a periodic curve on its range).
enum class Knots { Clamped, Multiple, Closed, Unclamped };

inline const char* knotsName(Knots k) {
    switch (k) {
    case Knots::Clamped:
        return "clamped";
    case Knots::Multiple:
        return "multiple";
    case Knots::Closed:
        return "closed";
    case Knots::Unclamped:
        return "unclamped";
    }
    return "?";
}

inline std::vector<double> makeKnots(std::mt19937_64& rng, int n, int k, Knots kind) {
    std::uniform_real_distribution<double> gap(0.3, 1.7);
    std::vector<double> U(static_cast<size_t>(n + k));
    if (kind == Knots::Unclamped) {
        for (int i = 0; i < n + k; ++i)
            U[i] = 0.5 * i - 1.0;
        return U;
    }
    const double start = -0.75;
    for (int i = 0; i < k; ++i)
        U[i] = start;
    double t = start;
    for (int i = k; i < n;) {
        t += gap(rng);
        int m = 1;
        if (kind == Knots::Multiple && k > 2)
            m = std::min<int>(1 + static_cast<int>(rng() % (k - 1)), n - i);
        for (int j = 0; j < m; ++j)
            U[i++] = t;
    }
    t += gap(rng);
    for (int i = n; i < n + k; ++i)
        U[i] = t;
    return U;
}

inline SsPOINT randomPoint(std::mt19937_64& rng, double size) {
    std::uniform_real_distribution<double> c(-size, size);
    return {c(rng), c(rng), c(rng)};
}

inline double randomWeight(std::mt19937_64& rng, bool rational) {
    std::uniform_real_distribution<double> w(0.3, 2.5);
    return rational ? w(rng) : 1.0;
}

inline Curve randomCurve(std::mt19937_64& rng, int degree, bool rational, Knots kind,
                         int extra = 4) {
    const int k = degree + 1;
    const int n = k + extra;
    Curve c(bsp_cvnew(n, k));
    const std::vector<double> U = makeKnots(rng, n, k, kind);
    std::copy(U.begin(), U.end(), c->knot);
    std::vector<SsPOINT> P(static_cast<size_t>(n));
    std::vector<double> W(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        P[i] = randomPoint(rng, 10.0);
        W[i] = randomWeight(rng, rational);
    }
    if (kind == Knots::Closed) {
        P[n - 1] = P[0];
        W[n - 1] = W[0];
    }
    if (kind == Knots::Unclamped) {
        for (int i = 0; i < degree; ++i) {
            P[n - degree + i] = P[i];
            W[n - degree + i] = W[i];
        }
    }
    for (int i = 0; i < n; ++i)
        c->control[i] = getcon(P[i].x, P[i].y, P[i].z, W[i]);
    return c;
}

inline Surface randomSurface(std::mt19937_64& rng, int du, int dv, bool rational, Knots ku,
                             Knots kv) {
    const int ou = du + 1, ov = dv + 1;
    const int nu = ou + 3, nv = ov + 2;
    Surface s(bsp_sfnew(nu, ou, nv, ov));
    const std::vector<double> U = makeKnots(rng, nu, ou, ku);
    const std::vector<double> V = makeKnots(rng, nv, ov, kv);
    std::copy(U.begin(), U.end(), s->uknot);
    std::copy(V.begin(), V.end(), s->vknot);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const SsPOINT p = {i + 0.3 * randomPoint(rng, 1.0).x, j + 0.3 * randomPoint(rng, 1.0).y,
                               randomPoint(rng, 2.0).z};
            const double w = randomWeight(rng, rational);
            s->control[j * nu + i] = getcon(p.x, p.y, p.z, w);
        }
    return s;
}

// The clamped cubic of the control points p, its inner knots evenly spread
// over [0, 1].
inline Curve CubicThrough(std::initializer_list<SsPOINT> p) {
    const int n = static_cast<int>(p.size());
    Curve c(bsp_cvnew(n, 4));
    for (int i = 0; i < n + 4; ++i)
        c->knot[i] = i < 4 ? 0.0 : i >= n ? 1.0 : (i - 3.0) / (n - 3.0);
    int i = 0;
    for (const SsPOINT& q : p)
        c->control[i++] = makecon(q);
    return c;
}

// Box diagonal of the Cartesian control points.
inline double extent(int n, const SsCONTROL* P) {
    const BOX b = minmax_box3d(n, P);
    return magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
}
inline double extent(const CURVE* c) {
    return extent(c->n, c->control);
}
inline double extent(const SURFACE* s) {
    return extent(s->nu * s->nv, s->control);
}

// What a record's coordinates round against: its extent, or its distance
// from the origin when larger.
inline double sizeOf(int n, const SsCONTROL* P) {
    const BOX b = minmax_box3d(n, P);
    const double far = std::max({std::fabs(b.xmin), std::fabs(b.ymin), std::fabs(b.zmin),
                                 std::fabs(b.xmax), std::fabs(b.ymax), std::fabs(b.zmax)});
    return std::max(extent(n, P), far);
}
inline double sizeOf(const CURVE* c) {
    return sizeOf(c->n, c->control);
}
inline double sizeOf(const SURFACE* s) {
    return sizeOf(s->nu * s->nv, s->control);
}

// n + 1 parameters across [a, b], the ends included, and every distinct knot
// of the range.
inline std::vector<double> params(double a, double b, int n, const double* U = nullptr,
                                  int first = 0, int last = -1) {
    std::vector<double> t;
    for (int i = 0; i <= n; ++i)
        t.push_back(i == n ? b : a + (b - a) * i / n);
    for (int i = first; U && i <= last; ++i)
        t.push_back(U[i]);
    return t;
}

inline double distance(SsPOINT a, SsPOINT b) {
    return magvec(subvec(a, b));
}

inline SsPOINT curvePoint(const CURVE* c, double t) {
    SsPOINT D[1];
    bsp_cvdif(c, t, 0, D);
    return D[0];
}

inline SsPOINT surfacePoint(const SURFACE* s, double u, double v) {
    SsPOINT D[20][20];
    bsp_sfdif(s, u, v, 0, 0, D);
    return D[0][0];
}

// The largest distance between the two curves at shared parameters of a's
// range.
// Distance of p from the curve: the best of 400 samples, then narrowed.
inline double GapTo(const CURVE* cv, SsPOINT p) {
    const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
    const int m = 400;
    int best = 0;
    for (int i = 1; i <= m; ++i)
        if (distance(curvePoint(cv, t0 + (t1 - t0) * i / m), p) <
            distance(curvePoint(cv, t0 + (t1 - t0) * best / m), p))
            best = i;
    double a = t0 + (t1 - t0) * std::max(best - 1, 0) / m;
    double b = t0 + (t1 - t0) * std::min(best + 1, m) / m;
    for (int i = 0; i < 100; ++i) {
        const double x = a + (b - a) / 3, y = b - (b - a) / 3;
        if (distance(curvePoint(cv, x), p) < distance(curvePoint(cv, y), p))
            b = y;
        else
            a = x;
    }
    return distance(curvePoint(cv, 0.5 * (a + b)), p);
}

// The distance from p to the surface by the nearest-point search, and the
// largest over samples of a curve.
inline double SurfaceGap(const SURFACE* s, SsPOINT p) {
    double u = 0, v = 0, d = 0;
    SsPOINT foot;
    bsp_sfpt_mindistance(s, p, 1e-9, 1e-12, &u, &v, &foot, &d);
    return d;
}
inline double SurfaceGap(const SURFACE* s, const CURVE* c, int samples = 25) {
    double worst = 0;
    for (double t : params(c->knot[c->k - 1], c->knot[c->n], samples))
        worst = std::max(worst, SurfaceGap(s, curvePoint(c, t)));
    return worst;
}

// Curves owned together (the array forms of the kernel take them).
struct CurveList {
    std::vector<CURVE*> curves;
    CurveList() = default;
    CurveList(const CurveList&) = delete;
    CurveList& operator=(const CurveList&) = delete;
    ~CurveList() {
        for (CURVE* c : curves)
            bsp_cvdel(c);
    }
};

inline double curveGap(const CURVE* a, const CURVE* b, int samples = 40) {
    double gap = 0.0;
    for (double t : params(a->knot[a->k - 1], a->knot[a->n], samples))
        gap = std::max(gap, distance(curvePoint(a, t), curvePoint(b, t)));
    return gap;
}

// One row of the random tables: degree, weights and knot kind.
struct CurveCase {
    int degree;
    bool rational;
    Knots knots;
};

inline std::vector<CurveCase> curveCases() {
    std::vector<CurveCase> cases;
    for (int d = 1; d <= 7; ++d)
        for (bool r : {false, true})
            for (Knots k : {Knots::Clamped, Knots::Multiple, Knots::Closed, Knots::Unclamped})
                cases.push_back({d, r, k});
    return cases;
}

inline std::string caseName(const CurveCase& c) {
    return "degree" + std::to_string(c.degree) + (c.rational ? "_rational_" : "_plain_") +
           knotsName(c.knots);
}

inline void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << caseName(c);
}

struct SurfaceCase {
    int du, dv;
    bool rational;
    Knots ku, kv;
};

inline std::vector<SurfaceCase> surfaceCases() {
    std::vector<SurfaceCase> cases;
    const int degrees[][2] = {{1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 3}, {5, 2}, {5, 5}, {7, 4}};
    const Knots kinds[][2] = {{Knots::Clamped, Knots::Multiple},
                              {Knots::Multiple, Knots::Clamped},
                              {Knots::Unclamped, Knots::Unclamped}};
    for (const auto& d : degrees)
        for (bool r : {false, true})
            for (const auto& k : kinds)
                cases.push_back({d[0], d[1], r, k[0], k[1]});
    return cases;
}

inline std::string surfaceName(const SurfaceCase& c) {
    return "degrees" + std::to_string(c.du) + "x" + std::to_string(c.dv) +
           (c.rational ? "_rational_" : "_plain_") + knotsName(c.ku) + "_" + knotsName(c.kv);
}

inline void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << surfaceName(c);
}

// The bilinear plane z = 0 over [0, w] x [0, h], parameters [0, 1]^2.
inline Surface makePlane(double w, double h) {
    Surface s(bsp_sfnew(2, 2, 2, 2));
    const double U[4] = {0, 0, 1, 1};
    std::copy(U, U + 4, s->uknot);
    std::copy(U, U + 4, s->vknot);
    s->control[0] = getcon(0, 0, 0, 1);
    s->control[1] = getcon(w, 0, 0, 1);
    s->control[2] = getcon(0, h, 0, 1);
    s->control[3] = getcon(w, h, 0, 1);
    return s;
}

// A curve of the knots and homogeneous control points given.
inline Curve makeCurve(std::initializer_list<double> knots,
                       std::initializer_list<SsCONTROL> points) {
    const int n = static_cast<int>(points.size());
    Curve c(bsp_cvnew(n, static_cast<int>(knots.size()) - n));
    std::copy(knots.begin(), knots.end(), c->knot);
    std::copy(points.begin(), points.end(), c->control);
    return c;
}

// Rows of points to interpolate: random in a box, along a line, on a helix,
// millimetre data far from the origin, a closed circle, unevenly spaced.
struct PointSet {
    std::string name;
    std::vector<SsPOINT> points;
};

inline std::vector<PointSet> pointSets() {
    std::mt19937_64 rng(111);
    std::vector<PointSet> sets;
    PointSet random{"random", {}};
    for (int i = 0; i < 9; ++i)
        random.points.push_back(randomPoint(rng, 10.0));
    sets.push_back(random);
    PointSet line{"collinear", {}};
    for (int i = 0; i < 6; ++i)
        line.points.push_back({1.0 + 2.0 * i, -1.0 + i, 0.5 * i});
    sets.push_back(line);
    PointSet helix{"helix", {}};
    for (int i = 0; i < 25; ++i)
        helix.points.push_back({5 * std::cos(0.4 * i), 5 * std::sin(0.4 * i), 0.3 * i});
    sets.push_back(helix);
    PointSet far{"far_from_origin", {}};
    for (int i = 0; i < 12; ++i)
        far.points.push_back({1250.0 + 0.8 * i, -830.0 + 0.3 * i * i, 412.5 + std::sin(0.7 * i)});
    sets.push_back(far);
    PointSet circle{"closed", {}};
    for (int i = 0; i <= 16; ++i)
        circle.points.push_back({3 * std::cos(M_PI * i / 8), 3 * std::sin(M_PI * i / 8), 0});
    sets.push_back(circle);
    PointSet uneven{"uneven", {}};
    double x = 0;
    for (int i = 0; i < 10; ++i) {
        x += i % 3 == 0 ? 0.01 : 2.0;
        uneven.points.push_back({x, std::sin(x), 0.1 * x});
    }
    sets.push_back(uneven);
    return sets;
}

inline void PrintTo(const PointSet& s, std::ostream* os) {
    *os << s.name;
}

// Box diagonal of the points.
inline double extent(const std::vector<SsPOINT>& p) {
    BOX b{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (const SsPOINT& q : p)
        updatebox(&b, &q);
    return magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
}

} // namespace pncurves_test
