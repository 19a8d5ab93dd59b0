// A flat square face with 1,024 or 4,096 round holes (radius 3 at a pitch of
// 10), meshed at a deflection of 0.01 by TessTrimNurbSf and by SimpleMesh
// (on the holes as polygons within the deflection), each beside Open
// CASCADE's BRepMesh_IncrementalMesh of the same face at the same
// deflection in the same run. Counters: triangles, deviation (the largest
// distance of a boundary edge from the exact boundary), the same for Open
// CASCADE, occt_seconds and time_ratio (our time over Open CASCADE's).
#include <benchmark/benchmark.h>

#include <vector>

#include "OcctPlate.h"

namespace {

constexpr double kDeflection = 0.01;

template <class Mesh> void besideOcct(benchmark::State& state, Mesh meshOurs) {
    const curvanta_occt::Plate plate(static_cast<int>(state.range(0)), 3.0);
    double ours = 0.0, theirs = 0.0;
    curvanta_occt::PlateMesh mine, occt;
    for (auto _ : state) {
        mine = meshOurs(plate);
        occt = plate.occtMesh(kDeflection);
        if (!mine.ok || !occt.ok) {
            state.SkipWithError("the plate did not mesh");
            return;
        }
        ours += mine.seconds;
        theirs += occt.seconds;
        state.SetIterationTime(mine.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["holes"] = plate.holes();
    state.counters["triangles"] = static_cast<double>(mine.triangles);
    state.counters["deviation"] = mine.deviation;
    state.counters["occt_triangles"] = static_cast<double>(occt.triangles);
    state.counters["occt_deviation"] = occt.deviation;
    state.counters["occt_seconds"] = theirs / n;
    state.counters["time_ratio"] = ours / theirs;
}

void BM_PlateWithHoles(benchmark::State& state) {
    besideOcct(state, [](const curvanta_occt::Plate& p) { return p.mesh(kDeflection); });
}
BENCHMARK(BM_PlateWithHoles)
    ->Arg(32)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PlateWithHolesSimpleMesh(benchmark::State& state) {
    besideOcct(state, [](const curvanta_occt::Plate& p) {
        std::vector<VK_POINT> outer;
        std::vector<std::vector<VK_POINT>> holes;
        p.polygons(kDeflection, outer, holes);
        return p.simpleMesh(outer, holes);
    });
}
BENCHMARK(BM_PlateWithHolesSimpleMesh)
    ->Arg(32)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
