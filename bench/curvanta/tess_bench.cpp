// Meshing every B-spline face of big/nurbs2000.iges at a deflection of 0.1%
// of the model's diagonal: TessTrimNurbSf (cells flat within half the
// deflection, so that the mesh keeps to it) against Open CASCADE's
// BRepMesh_IncrementalMesh on the same faces at the same deflection, both
// timed in the same run. The faces are read once by Open CASCADE.
// Counters: triangles, triangles_per_second, occt_triangles, occt_seconds,
// time_ratio (our time over Open CASCADE's) and, for TessTrimNurbSf, the
// largest deviation of either mesh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "OcctFaces.h"

namespace {

const curvanta_occt::Model& model() {
    static curvanta_occt::Model m;
    static const bool read = m.Read(std::string(DV_DATA_DIR) + "/big/nurbs2000.iges");
    (void)read;
    return m;
}

// Times MeshFaces or MeshFacesFromModelLoops against BRepMesh on the same
// faces, in the same run.
template <class Mesh>
void MeshBeside(benchmark::State& state, Mesh meshAll,
                double (*measure)(const curvanta_occt::Model&, double) = nullptr) {
    const curvanta_occt::Model& m = model();
    if (m.faces.empty()) {
        state.SkipWithError("big/nurbs2000.iges cannot be read");
        return;
    }
    const double deflection = 0.001 * m.diagonal;
    double ours = 0.0, theirs = 0.0;
    long triangles = 0, occtTriangles = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const curvanta_occt::MeshTotals totals = meshAll(m, deflection);
        const auto t1 = std::chrono::steady_clock::now();
        occtTriangles = m.OcctMesh(deflection);
        const auto t2 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        ours += s;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        triangles = totals.triangles;
        state.SetIterationTime(s);
        if (totals.failed != 0) {
            state.SkipWithError("a face did not mesh");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    // The largest deviations of both meshes, measured alike outside the
    // timed runs.
    if (measure) {
        state.counters["deviation"] = measure(m, deflection);
        state.counters["occt_deviation"] = m.OcctDeviation();
    }
    state.counters["faces"] = static_cast<double>(m.faces.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["triangles_per_second"] = triangles * n / ours;
    state.counters["occt_triangles"] = static_cast<double>(occtTriangles);
    state.counters["occt_seconds"] = theirs / n;
    state.counters["time_ratio"] = ours / theirs;
}

void BM_MeshNurbs2000(benchmark::State& state) {
    MeshBeside(
        state,
        [](const curvanta_occt::Model& m, double deflection) {
            return curvanta_occt::MeshFaces(m, deflection, deflection / 2, false);
        },
        [](const curvanta_occt::Model& m, double deflection) {
            return curvanta_occt::MeshFaces(m, deflection, deflection / 2, false, true).deviation;
        });
}
BENCHMARK(BM_MeshNurbs2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same faces by the closed-surface mesher from their model-space loops
// (the fallback of the surface entity).
void BM_MeshNurbs2000FromModelLoops(benchmark::State& state) {
    MeshBeside(state, [](const curvanta_occt::Model& m, double deflection) {
        return curvanta_occt::MeshFacesFromModelLoops(m, deflection, deflection / 2);
    });
}
BENCHMARK(BM_MeshNurbs2000FromModelLoops)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

namespace {

double SecondsOnThreads(const curvanta_occt::Model& m, double deflection, int threads,
                        long* triangles) {
    const auto t0 = std::chrono::steady_clock::now();
    const curvanta_occt::MeshTotals totals =
        curvanta_occt::MeshFacesOnThreads(m, deflection, deflection / 2, threads);
    const auto t1 = std::chrono::steady_clock::now();
    *triangles = totals.failed == 0 ? totals.triangles : -1;
    return std::chrono::duration<double>(t1 - t0).count();
}

// A control: the same arithmetic shared out among the threads, touching no
// memory, so that its speed-up is what the machine gives the threads at that
// moment (a shared machine gives less than its cores).
double ControlSeconds(int threads) {
    constexpr long kWork = 200000000;
    std::vector<double> sink(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    const auto t0 = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&sink, t, threads] {
            double x = t + 1.0;
            for (long i = t; i < kWork; i += threads) {
                x = std::sqrt(x + static_cast<double>(i));
            }
            sink[static_cast<size_t>(t)] = x;
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink.data());
    return std::chrono::duration<double>(t1 - t0).count();
}

// The same faces shared out among 1, 2, 4 and 8 threads: speed_up is the
// time on one thread (measured once in the run) over the time on n, and
// control_speed_up the same for the control run right after.
void BM_MeshNurbs2000Threads(benchmark::State& state) {
    const curvanta_occt::Model& m = model();
    if (m.faces.empty()) {
        state.SkipWithError("big/nurbs2000.iges cannot be read");
        return;
    }
    const double deflection = 0.001 * m.diagonal;
    long triangles = 0;
    static const double alone = SecondsOnThreads(m, deflection, 1, &triangles);
    static const double controlAlone = ControlSeconds(1);
    const int threads = static_cast<int>(state.range(0));
    double total = 0.0, control = 0.0;
    for (auto _ : state) {
        const double s = SecondsOnThreads(m, deflection, threads, &triangles);
        control += ControlSeconds(threads);
        if (triangles < 0) {
            state.SkipWithError("a face did not mesh");
            return;
        }
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["threads"] = threads;
    state.counters["triangles"] = static_cast<double>(triangles);
    const double n = static_cast<double>(state.iterations());
    state.counters["speed_up"] = alone / (total / n);
    state.counters["control_speed_up"] = controlAlone / (control / n);
}
BENCHMARK(BM_MeshNurbs2000Threads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
