// Picks per second over an entity list of 100,000 lines: the list's one-point
// and window picks, and beside them a plain loop over the same lines that
// finds the nearest line under the point with the geometry alone (the ratio
// of the two is the cost of the walk's rules), and a plain loop that takes
// the lines wholly inside the window. After the runs, each pick's time
// over its plain loop's, for the picks of both files.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <random>
#include <vector>

#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"

#include "TimesReporter.h"

namespace {

// Used by the list's picks and by the plain nearest loop alike, so both reach equally far from the
// point.
constexpr double kTol = 0.5;

// Holds the same 100,000 lines twice: as entities in the list for the picks, and as bare geometry
// in the same order for the plain loops.
struct Drawing {
    Drawing() {
        gpDbSystem->SetCurModel(&model);
        model.InitModel(0, 1);
        // The list is built over the top part's data, so the model has to be initialised first.
        list = std::make_unique<PnDbEntList>(model.TopPart()->PartData());
        // The fixed seed makes runs repeatable. The query points are drawn from the same generator
        // after the lines, so changing the number of lines changes the points as well.
        std::mt19937 random(1982);
        std::uniform_real_distribution<double> at(0.0, 1000.0);
        // Up to 5 along each axis, so a line is at most about 7.1 long in a field 1000 wide.
        std::uniform_real_distribution<double> step(-5.0, 5.0);
        auto* layer = static_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt("0"));
        for (int i = 0; i < 100000; ++i) {
            const PnGePoint a(at(random), at(random), 0);
            const PnGePoint b(a.x + step(random), a.y + step(random), 0);
            list->AddObject(new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, a, b));
            lines.emplace_back(a, b, kPeSegment);
        }
        for (int i = 0; i < 1024; ++i)
            points.emplace_back(at(random), at(random), 0);
    }
    ~Drawing() {
        // Released while the model is still current. Left to the member's own destruction, the
        // list would go after this body, when no model is current.
        list.reset();
        gpDbSystem->SetCurModel(nullptr);
    }
    PnDbModel model;
    std::unique_ptr<PnDbEntList> list;
    std::vector<PnGeLine> lines;
    std::vector<PnGePoint> points;
};

// Built on the first call and shared by the benchmarks. They call it before their loops, so the
// building is not timed.
Drawing& TheDrawing() {
    static Drawing d;
    return d;
}

void BM_OnePointPick(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::size_t i = 0;
    for (auto _ : state) {
        PnPickList picks;
        // Cycles through the 1024 points; the same point serves as both corners of the pick.
        const PnGePoint& p = d.points[i++ % d.points.size()];
        benchmark::DoNotOptimize(
            d.list->PickEntity(0, nullptr, 0, PnGeMatrix(), p, p, &picks, kTol));
    }
    // As a rate, the iteration count is divided by the measured time, which gives picks per
    // second.
    state.counters["picks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnePointPick)->Unit(benchmark::kMillisecond);

void BM_WindowPick(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh pick list each time, so results do not pile up from one pick to the next; making
        // and freeing it is part of the time.
        PnPickList picks;
        const PnGePoint& lo = d.points[i++ % d.points.size()];
        // At 0.1 lines per square unit, about 160 lines start in a 40 x 40 window. Near the upper
        // edges it reaches past the field and holds fewer: from x = 990 it runs to 1030.
        const PnGePoint hi(lo.x + 40, lo.y + 40, 0);
        benchmark::DoNotOptimize(
            d.list->PickEntity(0x4, nullptr, 0, PnGeMatrix(), lo, hi, &picks, kTol));
    }
    state.counters["picks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowPick)->Unit(benchmark::kMillisecond);

void BM_PlainLoopNearest(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::size_t i = 0;
    for (auto _ : state) {
        const PnGePoint& p = d.points[i++ % d.points.size()];
        const PnGeLine* best = nullptr;
        double bestDist = static_cast<double>(FLT_MAX);
        // Goes from the last line added to the first; with the strict comparison below, the later
        // of two equally near lines wins.
        for (auto g = d.lines.rbegin(); g != d.lines.rend(); ++g) {
            // Rejects lines out of reach before the projection, which then runs for only a few of
            // them. If none is in reach, best stays null.
            if (!g->IsOn(p, kTol))
                continue;
            const PnGePoint on = g->PrjPointOnCurve(p, kTol);
            const double dist = std::hypot(p.x - on.x, p.y - on.y);
            if (dist < bestDist) {
                bestDist = dist;
                best = &*g;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["picks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoopNearest)->Unit(benchmark::kMillisecond);

void BM_PlainLoopWindow(benchmark::State& state) {
    Drawing& d = TheDrawing();
    std::size_t i = 0;
    for (auto _ : state) {
        const PnGePoint& lo = d.points[i++ % d.points.size()];
        const PnGePoint hi(lo.x + 40, lo.y + 40, 0);
        std::vector<const PnGeLine*> inside;
        for (const PnGeLine& g : d.lines) {
            const PnGePoint a = g.StartPt(), b = g.EndPt();
            // Both ends inside means the whole line is inside, as a rectangle is convex. The
            // comparisons are strict: with a window from 100 to 140, an end at exactly 140 leaves
            // the line out.
            if (a.x > lo.x && a.x < hi.x && a.y > lo.y && a.y < hi.y && b.x > lo.x && b.x < hi.x &&
                b.y > lo.y && b.y < hi.y)
                inside.push_back(&g);
        }
        benchmark::DoNotOptimize(inside.data());
    }
    state.counters["picks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoopWindow)->Unit(benchmark::kMillisecond);

} // namespace

// Has its own main because the ratios need the times that the reporter gathers during the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dvbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each pick beside its plain loop. The names are looked up as the benchmarks were registered,
    // so renaming a benchmark means changing it here too.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_OnePointPick", "BM_PlainLoopNearest"},
        {"BM_WindowPick", "BM_PlainLoopWindow"},
        {"BM_PolylinePointPick", "BM_PlainLoopOverSegments"},
        {"BM_PolylineWindowPick", "BM_PlainLoopWindowOverSegments"},
    };
    for (const auto& [pick, loop] : pairs) {
        const auto a = reporter.seconds.find(pick), b = reporter.seconds.find(loop);
        // A pair is printed only when both its times are there, so a run filtered to some
        // benchmarks simply prints fewer lines. A pick of 3 ms beside a loop of 2 ms gives a ratio
        // of 1.50.
        if (a != reporter.seconds.end() && b != reporter.seconds.end())
            std::printf("%s: %.4g ms, %s %.4g ms: ratio %.2f\n", pick, a->second * 1e3, loop,
                        b->second * 1e3, a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
