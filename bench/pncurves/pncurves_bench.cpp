// Curve and surface point evaluation: bsp_cvdif and bsp_sfdif (order 0)
// against Open CASCADE's Geom_BSplineCurve::D0 and Geom_BSplineSurface::D0
// on the same records and parameters, both timed in each iteration.
// Counters: points_per_second (ours), occt_points_per_second and time_ratio
// (our time over Open CASCADE's; below 1 is faster). Cubic interpolation
// beside GeomAPI_Interpolate and planar curve/curve intersection beside
// Geom2dAPI_InterCurveCurve on the curves of a real file, where the tests
// show both give the same results; the interpolation also reports how far
// each cubic passes from its points and how far the two lie apart.
#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <chrono>

#include "OcctPeer.h"

using namespace pncurves;
using namespace pncurves_test;
using namespace pncurves_occt;

namespace {

using Clock = std::chrono::steady_clock;

// Running totals over a benchmark's iterations: seconds spent on each side, and the units of work
// that both sides did. One count serves both rates, since each loop gives the two sides the same
// inputs.
struct Timing {
    double ours = 0, theirs = 0;
    long points = 0;
};

void report(benchmark::State& state, const Timing& t) {
    state.counters["points_per_second"] = t.points / t.ours;
    state.counters["occt_points_per_second"] = t.points / t.theirs;
    state.counters["time_ratio"] = t.ours / t.theirs;
}

// Curves of the degree given, 64 control points, 4096 parameters.
void BM_CurvePoint(benchmark::State& state) {
    const int degree = static_cast<int>(state.range(0));
    const bool rational = state.range(1) != 0;
    std::mt19937_64 rng(5);
    // A clamped cubic with 64 control points has 64 + 4 = 68 knots, 8 of them in the two ends; the
    // 60 left are the last argument, 64 - 3 - 1.
    Curve c = randomCurve(rng, degree, rational, Knots::Clamped, 64 - degree - 1);
    Handle(Geom_BSplineCurve) occ = toOcct(c.get());
    // The curve is defined from knot[k - 1] to knot[n]; for a cubic of 64 control points that is
    // knot[3] to knot[64]. The count given to params is of steps, so 4095 yields 4096 parameters.
    const std::vector<double> ts = params(c->knot[c->k - 1], c->knot[c->n], 4095);
    Timing t;
    for (auto _ : state) {
        SsPOINT D[1];
        double sum = 0;
        const auto t0 = Clock::now();
        for (double u : ts) {
            // Order 0 asks for the point alone, which is why D needs just one element.
            bsp_cvdif(c.get(), u, 0, D);
            // Our x is added and theirs subtracted, so both results are used and neither loop can
            // be dropped as dead code; the sum itself is never checked.
            sum += D[0].x;
        }
        const auto t1 = Clock::now();
        for (double u : ts)
            sum -= occ->Value(u).X();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        t.ours += std::chrono::duration<double>(t1 - t0).count();
        t.theirs += std::chrono::duration<double>(t2 - t1).count();
        t.points += static_cast<long>(ts.size());
        // The library sees our seconds alone and chooses the number of iterations from them; Open
        // CASCADE's time shows up only in the counters.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, t);
}
// Four runs: degrees 3 and 5, each non-rational and rational. Manual time is needed because an
// iteration also holds the Open CASCADE loop, which the ordinary clock would charge to us.
BENCHMARK(BM_CurvePoint)
    ->ArgNames({"degree", "rational"})
    ->ArgsProduct({{3, 5}, {0, 1}})
    ->UseManualTime();

// Timed grids of 32 x 32 points on each surface.
template <class Surfaces> Timing surfaceGrid(const Surfaces& surfaces, benchmark::State& state) {
    // Takes a range of pairs, each a surface of ours and the same surface in Open CASCADE's form.
    // The clock is read anew for each surface, so building its parameter lists stays outside both
    // times.
    Timing t;
    for (auto _ : state) {
        double ours = 0, theirs = 0, sum = 0;
        for (const auto& [s, occ] : surfaces) {
            const std::vector<double> us = params(s->uknot[s->ku - 1], s->uknot[s->nu], 31);
            const std::vector<double> vs = params(s->vknot[s->kv - 1], s->vknot[s->nv], 31);
            // bsp_sfdif fills a 20 x 20 table of derivatives; at order 0 in both directions the
            // point is in D[0][0], the one entry read here.
            SsPOINT D[20][20];
            const auto t0 = Clock::now();
            for (double u : us)
                for (double v : vs) {
                    bsp_sfdif(s, u, v, 0, 0, D);
                    sum += D[0][0].x;
                }
            const auto t1 = Clock::now();
            for (double u : us)
                for (double v : vs)
                    sum -= occ->Value(u, v).X();
            const auto t2 = Clock::now();
            ours += std::chrono::duration<double>(t1 - t0).count();
            theirs += std::chrono::duration<double>(t2 - t1).count();
            // 31 steps each way give 32 x 32 = 1024 points per surface.
            t.points += static_cast<long>(us.size() * vs.size());
        }
        benchmark::DoNotOptimize(sum);
        t.ours += ours;
        t.theirs += theirs;
        // Called once per iteration with the sum over the surfaces, since a later call would
        // replace the earlier time rather than add to it.
        state.SetIterationTime(ours);
    }
    return t;
}

void BM_SurfacePoint(benchmark::State& state) {
    const int degree = static_cast<int>(state.range(0));
    const bool rational = state.range(1) != 0;
    std::mt19937_64 rng(6);
    Surface s = randomSurface(rng, degree, degree, rational, Knots::Clamped, Knots::Clamped);
    // The pair holds a bare pointer into s, so s has to outlive the grid run.
    std::vector<std::pair<const SURFACE*, Handle(Geom_BSplineSurface)>> one{
        {s.get(), toOcct(s.get())}};
    report(state, surfaceGrid(one, state));
}
BENCHMARK(BM_SurfacePoint)
    ->ArgNames({"degree", "rational"})
    ->ArgsProduct({{3, 5}, {0, 1}})
    ->UseManualTime();

// Every B-spline surface of iges/bearing.iges, read once by Open CASCADE.
void BM_SurfacePointBearing(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so
    // the geometry is static and a successful read is not repeated. The converted surfaces keep
    // the order of g.surfaces, and the index pairing below relies on that.
    static RealGeometry g;
    static std::vector<Surface> ours;
    if (ours.empty() && readGeometry(std::string(DV_DATA_DIR) + "/iges/bearing.iges", &g))
        for (const auto& occ : g.surfaces)
            ours.push_back(fromOcct(occ));
    if (ours.empty()) {
        state.SkipWithError("iges/bearing.iges cannot be read");
        return;
    }
    std::vector<std::pair<const SURFACE*, Handle(Geom_BSplineSurface)>> all;
    for (size_t i = 0; i < ours.size(); ++i)
        all.push_back({ours[i].get(), g.surfaces[i]});
    state.counters["surfaces"] = static_cast<double>(all.size());
    report(state, surfaceGrid(all, state));
}
BENCHMARK(BM_SurfacePointBearing)->UseManualTime()->Unit(benchmark::kMillisecond);

// The B-spline curves of iges/bearing.iges, read once.
const std::vector<Curve>& BearingCurves() {
    // The flag is set before the read, so a failed read is not tried again: callers then get an
    // empty list and skip their run with an error. The list is shared between benchmarks, so a
    // caller that wants to alter a curve must copy it first.
    static std::vector<Curve> curves;
    static bool read = false;
    if (!read) {
        read = true;
        RealGeometry g;
        if (readGeometry(std::string(DV_DATA_DIR) + "/iges/bearing.iges", &g))
            for (const auto& occ : g.curves)
                curves.push_back(fromOcct(occ));
    }
    return curves;
}

// 40 points along each curve of bearing.iges, both cubics with the same
// parameters and end derivatives.
void BM_CubicInterpolationBearing(benchmark::State& state) {
    // What both sides need for one curve, prepared before the timing: the points, their parameters
    // and the end derivatives, then the same points and parameters in Open CASCADE's arrays.
    struct Row {
        std::vector<SsPOINT> p;
        std::vector<double> t;
        SsPOINT d0, d1;
        Handle(TColgp_HArray1OfPnt) pts;
        Handle(TColStd_HArray1OfReal) par;
    };
    std::vector<Row> rows;
    for (const Curve& c : BearingCurves()) {
        Row r;
        for (double u : params(c->knot[c->k - 1], c->knot[c->n], 39))
            r.p.push_back(curvePoint(c.get(), u));
        // A first fit, made only to learn the parameters our interpolation picks. 40 points and
        // two end conditions give 42 control points; a curve whose fit fails or has another count
        // is left out.
        Curve fit(bspcv_cubic_interpol(40, r.p.data()));
        if (!fit || fit->n != 42)
            continue;
        // A cubic with 42 control points has 46 knots, and knot[3] to knot[42] are the 40
        // parameters of the points.
        r.t.assign(fit->knot + 3, fit->knot + 43);
        bspcv_bessel_tangents(40, r.t.data(), r.p.data(), &r.d0, &r.d1);
        // Where the ends meet within 0.001 the curve counts as closed, and both ends take the mean
        // of the two tangents so that it joins smoothly: (2, 0, 0) and (0, 2, 0) both become (1,
        // 1, 0).
        if (distance(r.p.back(), r.p.front()) < 0.001)
            r.d0 = r.d1 = mulvec(0.5, addvec(r.d0, r.d1));
        r.pts = new TColgp_HArray1OfPnt(1, 40);
        r.par = new TColStd_HArray1OfReal(1, 40);
        for (int i = 0; i < 40; ++i) {
            // Open CASCADE's arrays were made with bounds 1 to 40, hence i + 1.
            r.pts->SetValue(i + 1, gp_Pnt(r.p[i].x, r.p[i].y, r.p[i].z));
            r.par->SetValue(i + 1, r.t[i]);
        }
        rows.push_back(r);
    }
    if (rows.empty()) {
        state.SkipWithError("iges/bearing.iges cannot be read");
        return;
    }
    Timing t;
    for (auto _ : state) {
        double sum = 0;
        const auto t0 = Clock::now();
        for (const Row& r : rows) {
            // The curve is freed at the end of each pass, so its release is part of our time.
            Curve c(bspcv_cubic_interpol(40, r.p.data()));
            sum += c->control[1].x;
        }
        const auto t1 = Clock::now();
        for (const Row& r : rows) {
            GeomAPI_Interpolate interp(r.pts, r.par, Standard_False, 1e-12);
            // The last argument turns off scaling, so the derivatives are used at the length
            // given. Load has to come before Perform, and Curve is valid only after it.
            interp.Load(gp_Vec(r.d0.x, r.d0.y, r.d0.z), gp_Vec(r.d1.x, r.d1.y, r.d1.z),
                        Standard_False);
            interp.Perform();
            // Poles count from 1, so Pole(2) is the counterpart of our control[1].
            sum -= interp.Curve()->Pole(2).X();
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        t.ours += std::chrono::duration<double>(t1 - t0).count();
        t.theirs += std::chrono::duration<double>(t2 - t1).count();
        t.points += 40 * static_cast<long>(rows.size());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    // The quality both reach: the farthest either curve passes from its
    // points at their parameters, and the farthest the two curves lie apart,
    // relative to each point set's extent.
    double ourGap = 0, theirGap = 0, apart = 0;
    // Fits each curve once more after the timed loop, so that measuring quality costs neither side
    // time. The three figures are maxima over the curves: one bad fit shows and is not averaged
    // away.
    for (const Row& r : rows) {
        Curve c(bspcv_cubic_interpol(40, r.p.data()));
        GeomAPI_Interpolate interp(r.pts, r.par, Standard_False, 1e-12);
        interp.Load(gp_Vec(r.d0.x, r.d0.y, r.d0.z), gp_Vec(r.d1.x, r.d1.y, r.d1.z), Standard_False);
        interp.Perform();
        Handle(Geom_BSplineCurve) occ = interp.Curve();
        // The floor keeps the divisions below defined for a curve of zero extent. A gap of 0.001
        // on a curve of extent 100 counts as 1e-5.
        const double size = std::max(extent(c.get()), 1e-300);
        for (int i = 0; i < 40; ++i) {
            ourGap = std::max(ourGap, distance(curvePoint(c.get(), r.t[i]), r.p[i]) / size);
            const gp_Pnt q = occ->Value(r.t[i]);
            theirGap = std::max(theirGap, distance({q.X(), q.Y(), q.Z()}, r.p[i]) / size);
        }
        // Compares the curves between the interpolated points too, at 201 parameters from 0 to 1.
        for (double u : params(0.0, 1.0, 200)) {
            const gp_Pnt q = occ->Value(u);
            apart = std::max(apart, distance(curvePoint(c.get(), u), {q.X(), q.Y(), q.Z()}) / size);
        }
    }
    state.counters["curves"] = static_cast<double>(rows.size());
    state.counters["point_gap"] = ourGap;
    state.counters["occt_point_gap"] = theirGap;
    state.counters["curves_apart"] = apart;
    report(state, t);
}
BENCHMARK(BM_CubicInterpolationBearing)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each curve of bearing.iges flattened onto the xy plane and crossed by a
// line through one of its points: bsp_int2d_cvcv beside
// Geom2dAPI_InterCurveCurve. points counts the pairs.
void BM_CurveCurve2dBearing(benchmark::State& state) {
    struct Pair {
        Curve a, b;
        Handle(Geom2d_BSplineCurve) pa, pb;
    };
    std::vector<Pair> pairs;
    for (const Curve& c : BearingCurves()) {
        // Works on a copy, because the curves in BearingCurves are shared. Setting z to 0 on the
        // control points is enough to flatten the whole curve, as its points are weighted means of
        // them.
        Curve flat(bsp_cvcopy(c.get()));
        for (int i = 0; i < flat->n; ++i)
            flat->control[i].z = 0;
        SsPOINT D[2];
        // The point and first derivative 37% of the way through the parameter range.
        bsp_cvdif(flat.get(), 0.63 * flat->knot[flat->k - 1] + 0.37 * flat->knot[flat->n], 1, D);
        // The tangent turned by a quarter turn and scaled to 0.4 of the extent: a derivative of
        // (3, 4) on a curve of extent 10 gives (-3.2, 2.4). The line runs this far to both sides
        // of the point, so it crosses the curve there.
        const SsPOINT across = mulvec(0.4 * extent(flat.get()), unitvec({-D[1].y, D[1].x, 0}));
        // Written as a negation so that a NaN length is rejected along with a zero one.
        if (!(magvec(across) > 0) || bsp_cvinq_line(flat.get()))
            continue;
        Curve line(bsp_makeline(subvec(D[0], across), addvec(D[0], across)));
        // flat and line are empty after the moves, so the conversions below must read p.a and p.b.
        Pair p{std::move(flat), std::move(line), nullptr, nullptr};
        p.pa = ToOcct2d(p.a.get());
        p.pb = ToOcct2d(p.b.get());
        pairs.push_back(std::move(p));
    }
    if (pairs.empty()) {
        state.SkipWithError("iges/bearing.iges cannot be read");
        return;
    }
    Timing t;
    for (auto _ : state) {
        double sum = 0;
        const auto t0 = Clock::now();
        for (const Pair& p : pairs) {
            int count = 0;
            CVCVXP* list = nullptr;
            bsp_int2d_cvcv(p.a.get(), p.b.get(), 1e-6, &count, &list);
            sum += count;
            // The list is released for each pair, inside our time.
            del_cvcvxp(list);
        }
        const auto t1 = Clock::now();
        for (const Pair& p : pairs) {
            Geom2dAPI_InterCurveCurve inter(p.pa, p.pb, 1e-10);
            sum -= inter.NbPoints();
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        t.ours += std::chrono::duration<double>(t1 - t0).count();
        t.theirs += std::chrono::duration<double>(t2 - t1).count();
        t.points += static_cast<long>(pairs.size());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, t);
}
BENCHMARK(BM_CurveCurve2dBearing)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
