// Curve and surface point evaluation, degrees 3 and 5, plain and rational:
// VK_NURB_CvPoint and VK_NURB_CalcPtNurbSf, and beside them (where Open
// CASCADE is installed) Geom_BSplineCurve::D0 and Geom_BSplineSurface::D0
// on the same control points, weights, knots and parameters, in the same
// run; before the timing both sides evaluate a sample of the parameters and
// the run fails unless they agree. items_per_second is points per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvanta/curvanta.h"

#ifdef CURVANTA_BENCH_OCCT
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

// With 64 control points the highest index n is 63. The surface net has 24 in each direction, so n
// is 23 there.
constexpr int kCurvePoints = 64;
constexpr int kNetSize = 24;
// SurfaceU and SurfaceV split an index into a 32 by 32 grid, and 32 * 32 is this same 1024, so
// changing the count here leaves the surface grid as it is.
constexpr int kParams = 1024;

// Clamped uniform knots for n + 1 control points of degree p.
void uniformKnots(double* U, int n, int p) {
    // m is the last knot index, so U must have room for m + 1 values: 68 for n = 63 and p = 3.
    const int m = n + p + 1;
    for (int i = 0; i <= m; ++i) {
        // The clamp gives p + 1 zeros at the start and p + 1 ones at the end. For n = 63 and p = 3
        // the divisor is 61: i = 0 to 3 give 0, i = 4 gives 1/61, i = 63 gives 60/61 and i = 64 to
        // 67 give 1.
        U[i] = std::clamp(static_cast<double>(i - p) / (n - p + 1), 0.0, 1.0);
    }
}

VK_CPOINT controlPoint(int i, int j, bool rational) {
    const double x = i + 0.3 * std::sin(0.7 * j);
    const double y = j + 0.3 * std::cos(1.3 * i);
    const double z = std::sin(0.5 * i) * std::cos(0.4 * j);
    // The weight stays between 0.5 and 1.5, so Pole can divide by it.
    const double w = rational ? 1.0 + 0.5 * std::sin(0.9 * i + 0.2 * j) : VK_NO_WEIGHT;
    // A rational point is stored homogeneous, its coordinates already multiplied by the weight; a
    // plain one keeps its coordinates and carries VK_NO_WEIGHT.
    return rational ? VK_CPOINT{w * x, w * y, w * z, w} : VK_CPOINT{x, y, z, VK_NO_WEIGHT};
}

class Pool {
public:
    // The pool has to be initialised before the first allocation from it, and the destructor
    // empties it.
    Pool() { AssignNULLMem(&pool_); }
    ~Pool() { EmptyMemory(&pool_); }
    vk_mem* get() { return &pool_; }

private:
    vk_mem pool_;
};

// The test curve and surface of a degree: control points and knots.
struct Curve {
    Curve(int p, bool rational) : pool(), cv(nullptr) {
        const int n = kCurvePoints - 1;
        // The allocator takes the highest indices, not counts: n for the points and n + p + 1 for
        // the knots.
        cv = AllocNurbCv(n, p, n + p + 1, pool.get());
        for (int i = 0; i <= n; ++i)
            cv->cpts->data[i] = controlPoint(i, 2 * i, rational);
        uniformKnots(cv->knots->data, n, p);
    }
    // Declared before the pointer, so it is ready when the constructor body allocates from it; the
    // curve's memory goes with it and cv is not freed separately.
    Pool pool;
    VK_CURVE* cv;
};

struct Surface {
    Surface(int p, bool rational) : pool(), sf(nullptr) {
        const int n = kNetSize - 1;
        sf = AllocNurbSf(n, n, p, p, n + p + 1, n + p + 1, pool.get());
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                sf->net->rows[i][j] = controlPoint(i, j, rational);
        uniformKnots(sf->knotsU->data, n, p);
        uniformKnots(sf->knotsV->data, n, p);
    }
    Pool pool;
    VK_SURFACE* sf;
};

double CurveParam(int k) {
    // Midpoints of 1024 equal steps, from about 0.0005 to 0.9995, so the ends 0 and 1 of the knot
    // range are not evaluated.
    return (k + 0.5) / kParams;
}
double SurfaceU(int k) {
    return (k % 32 + 0.5) / 32;
}
double SurfaceV(int k) {
    // The integer division picks the row before the half is added: k = 33 gives u = v = 1.5 / 32.
    // Below k = 1024 both parameters stay inside 0 to 1.
    return (k / 32 + 0.5) / 32;
}

void CurvePoint(benchmark::State& state) {
    // The first argument is the degree, the second the rational flag. Building the curve before
    // the loop keeps allocation out of the timing.
    const Curve c(static_cast<int>(state.range(0)), state.range(1) != 0);
    VK_POINT P;
    int k = 0;
    for (auto _ : state) {
        VK_NURB_CvPoint(c.cv, CurveParam(k), 1, &P);
        // Keeps the compiler from dropping an evaluation whose result is not used.
        benchmark::DoNotOptimize(P);
        k = (k + 1) % kParams;
    }
    state.SetItemsProcessed(state.iterations());
}

void SurfacePoint(benchmark::State& state) {
    const Surface s(static_cast<int>(state.range(0)), state.range(1) != 0);
    VK_POINT P;
    int k = 0;
    for (auto _ : state) {
        VK_NURB_CalcPtNurbSf(s.sf, SurfaceU(k), SurfaceV(k), 1, 1, &P);
        benchmark::DoNotOptimize(P);
        k = (k + 1) % 1024;
    }
    state.SetItemsProcessed(state.iterations());
}

#ifdef CURVANTA_BENCH_OCCT
// A clamped knot vector of m + 1 values as distinct knots and
// multiplicities.
void Distinct(const double* U, int m, std::vector<double>& knots, std::vector<int>& mults) {
    // Exact comparison is enough because the clamp yields exactly 0.0 and 1.0 at the ends, and
    // equal knots are adjacent. For n = 63 and p = 3 the 68 values become 62 knots, with
    // multiplicity 4 at both ends and 1 between.
    for (int i = 0; i <= m; ++i) {
        if (!knots.empty() && U[i] == knots.back()) {
            ++mults.back();
        } else {
            knots.push_back(U[i]);
            mults.push_back(1);
        }
    }
}

TColStd_Array1OfReal Reals(const std::vector<double>& v) {
    // Open CASCADE's arrays are given bounds from 1 here, hence the shift by one when filling.
    TColStd_Array1OfReal a(1, int(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        a(int(i) + 1) = v[i];
    return a;
}

TColStd_Array1OfInteger Integers(const std::vector<int>& v) {
    TColStd_Array1OfInteger a(1, int(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i)
        a(int(i) + 1) = v[i];
    return a;
}

// The homogeneous control point as a pole and its weight.
gp_Pnt Pole(const VK_CPOINT& c, bool rational, double* w) {
    *w = rational ? c.w : 1.0;
    // Open CASCADE takes Cartesian poles with separate weights, so the multiplication done in
    // controlPoint is undone here.
    return gp_Pnt(c.x / *w, c.y / *w, c.z / *w);
}

Handle(Geom_BSplineCurve) OcctCurve(const Curve& c, bool rational) {
    const int n = kCurvePoints - 1, p = c.cv->degree;
    TColgp_Array1OfPnt poles(1, n + 1);
    TColStd_Array1OfReal weights(1, n + 1);
    for (int i = 0; i <= n; ++i)
        poles(i + 1) = Pole(c.cv->cpts->data[i], rational, &weights(i + 1));
    std::vector<double> knots;
    std::vector<int> mults;
    Distinct(c.cv->knots->data, n + p + 1, knots, mults);
    if (rational)
        return new Geom_BSplineCurve(poles, weights, Reals(knots), Integers(mults), p);
    // The plain constructor ignores the weights, which Pole has set to 1, so Open CASCADE
    // evaluates a non-rational curve as our side does.
    return new Geom_BSplineCurve(poles, Reals(knots), Integers(mults), p);
}

Handle(Geom_BSplineSurface) OcctSurface(const Surface& s, bool rational) {
    const int n = kNetSize - 1, p = s.sf->degreeU;
    TColgp_Array2OfPnt poles(1, n + 1, 1, n + 1);
    TColStd_Array2OfReal weights(1, n + 1, 1, n + 1);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            poles(i + 1, j + 1) = Pole(s.sf->net->rows[i][j], rational, &weights(i + 1, j + 1));
    std::vector<double> knots;
    std::vector<int> mults;
    // One knot vector serves both directions, since Surface fills U and V with the same n and p.
    Distinct(s.sf->knotsU->data, n + p + 1, knots, mults);
    if (rational)
        return new Geom_BSplineSurface(poles, weights, Reals(knots), Reals(knots), Integers(mults),
                                       Integers(mults), p, p);
    return new Geom_BSplineSurface(poles, Reals(knots), Reals(knots), Integers(mults),
                                   Integers(mults), p, p);
}

bool Near(const VK_POINT& a, const gp_Pnt& b) {
    // The sum of the coordinate differences is at least the distance, so passing means the points
    // lie within 1e-9. A NaN fails the comparison and counts as a difference.
    return std::fabs(a.x - b.X()) + std::fabs(a.y - b.Y()) + std::fabs(a.z - b.Z()) < 1e-9;
}

void OcctCurvePoint(benchmark::State& state) {
    const bool rational = state.range(1) != 0;
    const Curve c(static_cast<int>(state.range(0)), rational);
    const Handle(Geom_BSplineCurve) occ = OcctCurve(c, rational);
    // A step of 37 checks 28 parameters, k = 0 to 999, before the timing starts.
    for (int k = 0; k < kParams; k += 37) {
        VK_POINT ours;
        VK_NURB_CvPoint(c.cv, CurveParam(k), 1, &ours);
        if (!Near(ours, occ->Value(CurveParam(k)))) {
            state.SkipWithError("Open CASCADE's curve point differs from ours");
            return;
        }
    }
    gp_Pnt P;
    int k = 0;
    for (auto _ : state) {
        occ->D0(CurveParam(k), P);
        benchmark::DoNotOptimize(P);
        k = (k + 1) % kParams;
    }
    state.SetItemsProcessed(state.iterations());
}

void OcctSurfacePoint(benchmark::State& state) {
    const bool rational = state.range(1) != 0;
    const Surface s(static_cast<int>(state.range(0)), rational);
    const Handle(Geom_BSplineSurface) occ = OcctSurface(s, rational);
    // 37 shares no factor with 32, so the 28 samples each fall on a different u while v moves on
    // through the rows.
    for (int k = 0; k < 1024; k += 37) {
        VK_POINT ours;
        VK_NURB_CalcPtNurbSf(s.sf, SurfaceU(k), SurfaceV(k), 1, 1, &ours);
        if (!Near(ours, occ->Value(SurfaceU(k), SurfaceV(k)))) {
            state.SkipWithError("Open CASCADE's surface point differs from ours");
            return;
        }
    }
    gp_Pnt P;
    int k = 0;
    for (auto _ : state) {
        occ->D0(SurfaceU(k), SurfaceV(k), P);
        benchmark::DoNotOptimize(P);
        k = (k + 1) % 1024;
    }
    state.SetItemsProcessed(state.iterations());
}
#endif

} // namespace

// The product gives four runs, degrees 3 and 5 each plain and rational, in the order that range(0)
// and range(1) are read.
BENCHMARK(CurvePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
BENCHMARK(SurfacePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
#ifdef CURVANTA_BENCH_OCCT
// The same arguments as for our own benchmarks, so each row has its counterpart.
BENCHMARK(OcctCurvePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
BENCHMARK(OcctSurfacePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
#endif
