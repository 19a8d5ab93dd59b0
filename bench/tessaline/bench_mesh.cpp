// Vertex merging of a real mesh and ear clipping of a many-sided polygon.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "VgPlanar2D.h"
#include "TestSupport.h"
#include "tessaline/VcTriSet.h"

static void MergeStlVertices(benchmark::State& state) {
    const std::vector<StlTriangle> tris = ReadAsciiStl(DataFile("stl/sh1.stl"));
    for (auto _ : state) {
        short kind = 0;
        VcTriSet set(unsigned(tris.size()), kind, 0);
        for (int t = 0; t < int(tris.size()); ++t) {
            StlTriangle copy = tris[t];
            set.FirmTriAdd(t, copy.corner, nullptr);
        }
        benchmark::DoNotOptimize(set.collectedCount);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tris.size()) * 3);
}
BENCHMARK(MergeStlVertices);

// A star of n points: every other vertex concave.
static void EarClipStar(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<VcPoint2D> star;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? 1.0 : 2.0;
        star.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    star.push_back(star.front());
    for (auto _ : state) {
        std::vector<VcPoint2D> work = star;
        VS_POLYLINE out = TriangulatePolygon2D(int(work.size()), work.data());
        const int triangles = out.count;
        benchmark::DoNotOptimize(triangles);
        std::free(out.points);
    }
}
BENCHMARK(EarClipStar)->Arg(16)->Arg(64);
