#pragma once
// What neutralis's benchmarks share: the big file each run reads, and our
// time beside Open CASCADE's, both taken in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace neutralis_bench {

// The path of the big file name; empty, with the run skipped, where the file
// is not at hand. bytes, where given, is its size.
inline std::string BigFile(benchmark::State& state, const char* name,
                           std::uintmax_t* bytes = nullptr) {
    const std::string path = std::string(DV_DATA_DIR) + "/big/" + name;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        state.SkipWithError("the file is not at hand");
        return {};
    }
    if (bytes)
        *bytes = size;
    return path;
}

// Our time and Open CASCADE's over the iterations; each iteration's manual
// time is ours.
struct PeerTiming {
    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double theirs = 0.0;

    // Ours ran from t0 to t1, Open CASCADE from t1 to t2.
    void Add(benchmark::State& state, Clock::time_point t0, Clock::time_point t1,
             Clock::time_point t2) {
        const double s = std::chrono::duration<double>(t1 - t0).count();
        ours += s;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }

    // The counters occt_seconds (per iteration) and time_ratio (our time
    // over Open CASCADE's).
    void Report(benchmark::State& state) const {
        state.counters["occt_seconds"] = theirs / static_cast<double>(state.iterations());
        state.counters["time_ratio"] = ours / theirs;
    }
};

} // namespace neutralis_bench
