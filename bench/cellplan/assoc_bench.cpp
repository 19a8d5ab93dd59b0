// Design files of N associated dimension points (N / 2 lines carrying
// identifiers, N / 2 linear dimensions whose two points lie on the ends of
// those lines), written once per size and loaded whole by LoadDGN, beside
// ogrinfo reading the same file as a process of its own, in the same run.
// Argument: N. Counters: ns_per_point (our load time per associated point:
// flat across the sizes when the load is linear), ogr_seconds and
// time_ratio (our time over GDAL's).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DgnTestSupport.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"

namespace fs = std::filesystem;
using namespace dgntest;

namespace {

std::string WriteFile(long points) {
    const fs::path path =
        fs::temp_directory_path() /
        ("dv-cellplan-assoc-" + std::to_string(points) + "-" + std::to_string(getpid()) + ".dgn");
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
    const Bytes bytes = File(all);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written ? path.string() : std::string();
}

// ogrinfo reading the file: its exit code, -1 when it could not run.
int Ogr(const std::string& path) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execlp("ogrinfo", "ogrinfo", "-al", "-so", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
}

void BM_AssociatedPoints(benchmark::State& state) {
    const long points = long(state.range(0));
    const std::string path = WriteFile(points);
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
        const int peer = Ogr(path);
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
    state.counters["ns_per_point"] = ours / double(state.iterations()) / double(points) * 1e9;
    state.counters["ogr_seconds"] = theirs / double(state.iterations());
    state.counters["time_ratio"] = ours / theirs;
}

BENCHMARK(BM_AssociatedPoints)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
