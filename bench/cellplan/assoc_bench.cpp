// Design files written once per size and loaded whole by LoadDGN, beside
// ogrinfo reading the same file as a process of its own, in the same run:
// N associated dimension points (N / 2 lines carrying identifiers, N / 2
// linear dimensions whose two points lie on the ends of those lines), and
// 3D files of N elements (line strings and shapes, the shapes made planar
// faces). Argument: N. Counters: ns_per_point or ns_per_element (our load
// time per item: flat across the sizes when the load is linear),
// ogr_seconds and time_ratio (our time over GDAL's).
//
// BM_LineStringsWholeProcess: a file of N four-point line strings written by
// ogr2ogr -f DGN, loaded by dvhost (the kernel's load, as the viewer opens
// it) and read whole by ogrinfo, each a process of its own: the counters
// give each side's peak resident size (MiB), ours beyond the program's base
// (dvhost loading the 2D seed file) per element, both times and the ratios
// of our peak and time over GDAL's.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Dgn3DTestSupport.h"
#include "PeakRun.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"

namespace fs = std::filesystem;
using namespace dgntest;

namespace {

std::string Save(const std::string& kind, long n, const std::vector<Bytes>& all) {
    const fs::path path =
        fs::temp_directory_path() /
        ("dv-cellplan-" + kind + "-" + std::to_string(n) + "-" + std::to_string(getpid()) + ".dgn");
    const Bytes bytes = File(all);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written ? path.string() : std::string();
}

std::string WriteFile(long points) {
    std::vector<Bytes> all{Header()};
    const long lines = points / 2;
    for (long i = 0; i < lines; ++i)
        all.push_back(WithId(Line(0, double(i), 10, double(i)), uint16_t(i % 65535 + 1)));
    for (long i = 0; i < lines; ++i) {
        Dim d;
        const int32_t id = int32_t(i % 65535 + 1);
        d.points = {Assoc(1, id, {0, 0, 1}), Assoc(1, id, {1, 1, 1})};
        d.points[0].offset = 0.5;
        all.push_back(Dimension(d));
    }
    return Save("assoc", points, all);
}

std::string Write3DFile(long elements) {
    std::vector<Bytes> all{Header3D()};
    for (long i = 0; i < elements; ++i) {
        const double x = double(i % 1000), y = double(i / 1000), z = double(i % 7);
        if (i % 2)
            all.push_back(Vertices3D(4, {{x, y, z}, {x + 0.5, y, z + 1}, {x + 0.5, y + 0.5, z}}));
        else
            all.push_back(Rect({x, y, z}, {x + 0.8, y, z}, {x + 0.8, y + 0.8, z}, {x, y + 0.8, z}));
    }
    return Save("3d", elements, all);
}

// ogrinfo reading the file (its summary, or every feature): its exit code,
// -1 when it could not run.
int Ogr(const std::string& path, bool everyFeature) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execlp("ogrinfo", "ogrinfo", "-al", everyFeature ? "-q" : "-so", path.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
}

// Our load and GDAL's of the file of n items, timed side by side.
void LoadBeside(benchmark::State& state, const std::string& path, long n, const char* perItem,
                bool everyFeature) {
    if (path.empty()) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        VcFile* doc = nullptr;
        const short result = LoadDGN(path.c_str(), &doc, nullptr);
        delete doc;
        const auto t1 = std::chrono::steady_clock::now();
        const int peer = Ogr(path, everyFeature);
        const auto t2 = std::chrono::steady_clock::now();
        if (result != 0 || peer != 0) {
            state.SkipWithError(result != 0 ? "the file did not load" : "ogrinfo did not run");
            break;
        }
        const double s = std::chrono::duration<double>(t1 - t0).count();
        ours += s;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    std::error_code ec;
    fs::remove(path, ec);
    if (state.iterations() == 0 || theirs <= 0.0)
        return;
    state.counters[perItem] = ours / double(state.iterations()) / double(n) * 1e9;
    state.counters["ogr_seconds"] = theirs / double(state.iterations());
    state.counters["time_ratio"] = ours / theirs;
}

void BM_AssociatedPoints(benchmark::State& state) {
    const long points = long(state.range(0));
    LoadBeside(state, WriteFile(points), points, "ns_per_point", false);
}

void BM_3DElements(benchmark::State& state) {
    const long elements = long(state.range(0));
    // GDAL reads every feature, as our load converts every element.
    LoadBeside(state, Write3DFile(elements), elements, "ns_per_element", true);
}

// N line strings of four points each, written by ogr2ogr from a CSV of
// their WKT; empty when ogr2ogr cannot write it.
std::string WriteByOgr(long n) {
    const fs::path base = fs::temp_directory_path() /
                          ("dv-cellplan-ogr-" + std::to_string(n) + "-" + std::to_string(getpid()));
    const std::string csv = base.string() + ".csv", dgn = base.string() + ".dgn";
    std::FILE* f = std::fopen(csv.c_str(), "w");
    if (!f)
        return {};
    std::fputs("id,WKT\n", f);
    for (long i = 0; i < n; ++i) {
        const long x = i % 1000 * 10, y = i / 1000 * 10;
        std::fprintf(f, "%ld,\"LINESTRING (%ld %ld,%ld %ld,%ld %ld,%ld %ld)\"\n", i, x, y, x + 3,
                     y + 1, x + 5, y + 4, x + 8, y + 2);
    }
    const bool written = std::fclose(f) == 0;
    const dvbench::Peak made =
        written ? dvbench::RunForPeak({"ogr2ogr", "-f", "DGN", dgn, csv}) : dvbench::Peak();
    std::error_code ec;
    fs::remove(csv, ec);
    return made.ran && made.exitCode == 0 && fs::exists(dgn) ? dgn : std::string();
}

void BM_LineStringsWholeProcess(benchmark::State& state) {
    const long n = long(state.range(0));
    const std::string path = WriteByOgr(n);
    if (path.empty()) {
        state.SkipWithError("ogr2ogr cannot write the file");
        return;
    }
    const std::string dvhost = std::string(DV_APP_DIR) + "/dvhost";
    const std::string seed = std::string(DV_DATA_DIR) + "/dgn/seed_2d.dgn";
    dvbench::Peak ours, base, ogr, ogrBase;
    for (auto _ : state) {
        const dvbench::Peak o = dvbench::RunForPeak({dvhost, "load", path});
        const dvbench::Peak g = dvbench::RunForPeak({"ogrinfo", "-al", "-q", path});
        if (o.exitCode != 0 || g.exitCode != 0) {
            state.SkipWithError(o.exitCode != 0 ? "dvhost did not load the file"
                                                : "ogrinfo did not read the file");
            break;
        }
        ours = dvbench::Better(ours, o);
        ogr = dvbench::Better(ogr, g);
        base = dvbench::Better(base, dvbench::RunForPeak({dvhost, "load", seed}));
        ogrBase = dvbench::Better(ogrBase, dvbench::RunForPeak({"ogrinfo", "-al", "-q", seed}));
        state.SetIterationTime(o.seconds);
    }
    std::error_code ec;
    fs::remove(path, ec);
    if (!ours.ran || !ogr.ran)
        return;
    state.counters["ours_mib"] = ours.mib;
    state.counters["base_mib"] = base.mib;
    state.counters["bytes_per_element"] = (ours.mib - base.mib) * 1048576.0 / double(n);
    state.counters["ogr_mib"] = ogr.mib;
    state.counters["ogr_bytes_per_element"] = (ogr.mib - ogrBase.mib) * 1048576.0 / double(n);
    state.counters["ours_seconds"] = ours.seconds;
    state.counters["ogr_seconds"] = ogr.seconds;
    state.counters["rss_ratio"] = ours.mib / ogr.mib;
    state.counters["time_ratio"] = ours.seconds / ogr.seconds;
}

BENCHMARK(BM_LineStringsWholeProcess)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_3DElements)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_AssociatedPoints)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
