// Curve and surface point evaluation: bsp_cvdif and bsp_sfdif (order 0)
// against Open CASCADE's Geom_BSplineCurve::D0 and Geom_BSplineSurface::D0
// on the same records and parameters, both timed in each iteration.
// Counters: points_per_second (ours), occt_points_per_second and time_ratio
// (our time over Open CASCADE's; below 1 is faster).
#include <benchmark/benchmark.h>

#include <chrono>

#include "OcctPeer.h"

using namespace pncurves;
using namespace pncurves_test;
using namespace pncurves_occt;

namespace {

using Clock = std::chrono::steady_clock;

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
    Curve c = randomCurve(rng, degree, rational, Knots::Clamped, 64 - degree - 1);
    Handle(Geom_BSplineCurve) occ = toOcct(c.get());
    const std::vector<double> ts = params(c->knot[c->k - 1], c->knot[c->n], 4095);
    Timing t;
    for (auto _ : state) {
        SsPOINT D[1];
        double sum = 0;
        const auto t0 = Clock::now();
        for (double u : ts) {
            bsp_cvdif(c.get(), u, 0, D);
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
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    report(state, t);
}
BENCHMARK(BM_CurvePoint)
    ->ArgNames({"degree", "rational"})
    ->ArgsProduct({{3, 5}, {0, 1}})
    ->UseManualTime();

// Timed grids of 32 x 32 points on each surface.
template <class Surfaces> Timing surfaceGrid(const Surfaces& surfaces, benchmark::State& state) {
    Timing t;
    for (auto _ : state) {
        double ours = 0, theirs = 0, sum = 0;
        for (const auto& [s, occ] : surfaces) {
            const std::vector<double> us = params(s->uknot[s->ku - 1], s->uknot[s->nu], 31);
            const std::vector<double> vs = params(s->vknot[s->kv - 1], s->vknot[s->nv], 31);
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
            t.points += static_cast<long>(us.size() * vs.size());
        }
        benchmark::DoNotOptimize(sum);
        t.ours += ours;
        t.theirs += theirs;
        state.SetIterationTime(ours);
    }
    return t;
}

void BM_SurfacePoint(benchmark::State& state) {
    const int degree = static_cast<int>(state.range(0));
    const bool rational = state.range(1) != 0;
    std::mt19937_64 rng(6);
    Surface s = randomSurface(rng, degree, degree, rational, Knots::Clamped, Knots::Clamped);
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

} // namespace
