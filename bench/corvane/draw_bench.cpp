// A drawing pass over a model of 100,000 line entities, headless, through
// each back end: the document's walk, the pen of every entity and the
// primitive, then the picture handed to the view's image.
#include <benchmark/benchmark.h>

#include <random>

#include "dvtestkit/DrawScene.h"

namespace {

constexpr int kLines = 100000;

void DrawLines(benchmark::State& state, short displayType) {
    dvp::DvPaintInit();
    kd::Scene s(displayType, 1024, 768);
    s.doc->AddEntity(new kd::Frame(0, 0, 1000, 750));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 1000.0), y(0.0, 750.0);
    const uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int i = 0; i < kLines; ++i)
        s.doc->AddEntity(new kd::Line(x(random), y(random), x(random), y(random), colours[i % 4]));
    s.Draw(); // fits the view and makes the OpenGL context
    for (auto _ : state) {
        s.gl.SetHDC(s.dc.get());
        s.gl.Zoom(1000, 1); // no change of scale, one more pass
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["entities/s"] =
        benchmark::Counter(double(kLines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DrawLinesGdi(benchmark::State& state) {
    DrawLines(state, 2);
}
void BM_DrawLinesOpenGL(benchmark::State& state) {
    DrawLines(state, 1);
}

// Real time: OpenGL rasterises on the driver's own threads.
BENCHMARK(BM_DrawLinesGdi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawLinesOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
