// Picks per second on one polyline of 100,000 vertices with bulges: the
// entity's point pick and window pick, and beside them a plain loop over the
// same segments with the geometry alone (the ratio of the two is the cost of
// the entity's prefilters and the polyline's own walk), and a plain loop
// of the segments' own window tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSystem.h"

namespace {

constexpr int kVertices = 100000;
constexpr double kTol = 0.05;

struct Chain {
    Chain() {
        gpDbSystem->SetCurModel(&model);
        model.InitModel(0, 1);
        std::mt19937 random(1982);
        std::uniform_real_distribution<double> step(0.5, 1.5);
        std::uniform_real_distribution<double> turn(-0.3, 0.3);
        std::uniform_real_distribution<double> bulge(-0.4, 0.4);
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges, none;
        double x = 0, y = 0;
        for (int i = 0; i < kVertices; ++i) {
            // A meander across a square of about 300 units.
            x += step(random);
            y += turn(random) + ((i / 300) % 2 ? -1.0 : 1.0);
            if (x > 300)
                x -= 300;
            pts.Add(PnGePoint(x, y, 0));
            bulges.Add(i % 3 ? 0.0 : bulge(random));
        }
        PnGePolyline g(pts, bulges, 0);
        auto* layer = static_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt("0"));
        polyline = std::make_unique<PnDbPolyline>(g, none, none, nullptr, 1, nullptr, 0.0, 1.0,
                                                  layer, 0.0, 0.0);
        for (int i = 0; i + 1 < g.GetCount(); ++i) {
            PnGePoint a = g.GetVertexAt(i), b = g.GetVertexAt(i + 1);
            if (g.GetBulgeAt(i) != 0.0) {
                arcs.emplace_back();
                arcs.back().Set(a, b, g.GetBulgeAt(i), kPeArc);
            } else {
                lines.emplace_back(a, b, kPeSegment);
            }
        }
        for (int i = 0; i < 256; ++i)
            probes.push_back(g.PointAtParam((i + 0.5) / 256.0));
    }
    ~Chain() {
        polyline.reset();
        gpDbSystem->SetCurModel(nullptr);
    }
    PnDbModel model;
    std::unique_ptr<PnDbPolyline> polyline;
    std::vector<PnGeLine> lines;
    std::vector<PnGeArc> arcs;
    std::vector<PnGePoint> probes;
};

Chain& TheChain() {
    static Chain c;
    return c;
}

void BM_PolylinePointPick(benchmark::State& state) {
    Chain& c = TheChain();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        hits += c.polyline->IsOn(c.probes[i++ % c.probes.size()], kTol);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PolylinePointPick)->Unit(benchmark::kMillisecond);

void BM_PolylineWindowPick(benchmark::State& state) {
    Chain& c = TheChain();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const PnGePoint& p = c.probes[i++ % c.probes.size()];
        PnGePoint lo(p.x - 1, p.y - 1, 0), lr(p.x + 1, p.y - 1, 0), ul(p.x - 1, p.y + 1, 0);
        int count = 0;
        // Crossing: the window meets a piece of the polyline.
        hits += c.polyline->RectPick(0x10, lo, lr, ul, count, nullptr);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PolylineWindowPick)->Unit(benchmark::kMillisecond);

void BM_PlainLoopOverSegments(benchmark::State& state) {
    Chain& c = TheChain();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const PnGePoint& p = c.probes[i++ % c.probes.size()];
        short on = 0;
        for (const PnGeLine& l : c.lines)
            if ((on = l.IsOn(p, kTol)) != 0)
                break;
        for (std::size_t k = 0; !on && k < c.arcs.size(); ++k)
            on = c.arcs[k].IsOn(p, kTol);
        hits += on;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainLoopOverSegments)->Unit(benchmark::kMillisecond);

void BM_PlainLoopWindowOverSegments(benchmark::State& state) {
    Chain& c = TheChain();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const PnGePoint& p = c.probes[i++ % c.probes.size()];
        PnGePoint lo(p.x - 1, p.y - 1, 0), lr(p.x + 1, p.y - 1, 0), ul(p.x - 1, p.y + 1, 0);
        int count = 0, on = 0;
        for (std::size_t k = 0; !on && k < c.lines.size(); ++k)
            on = c.lines[k].RectPick(0x10, lo, lr, ul, count, nullptr);
        for (std::size_t k = 0; !on && k < c.arcs.size(); ++k)
            on = c.arcs[k].RectPick(0x10, lo, lr, ul, count, nullptr);
        hits += on != 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainLoopWindowOverSegments)->Unit(benchmark::kMillisecond);

} // namespace
