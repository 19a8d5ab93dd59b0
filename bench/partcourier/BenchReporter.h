#pragma once
// The console reporter of partcourier's benchmarks, keeping each run's time
// per iteration for the ratios printed after the table, and the registration
// of a benchmark pair on each big file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TimesReporter.h"

namespace partcourier_bench {

class Reporter : public dvbench::TimesReporter {
public:
    Reporter() : TimesReporter(OO_Tabular) {}
};

using FileBenchmark = void (*)(benchmark::State&, const std::string&);

// For each big file at hand, ours as "<ours>/<file>" and, where given, the
// peer's as "<peer>/<file>"; the files registered. A missing file is named
// on stderr under program.
template <std::size_t N>
std::vector<std::string> RegisterOnBigFiles(const char* program, const char* const (&files)[N],
                                            const char* ours, FileBenchmark oursRun,
                                            const char* peer, FileBenchmark peerRun) {
    std::vector<std::string> names;
    for (const char* file : files) {
        const std::string path = std::string(DV_DATA_DIR) + "/big/" + file;
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "%s: %s is missing\n", program, path.c_str());
            continue;
        }
        names.push_back(file);
        benchmark::RegisterBenchmark((std::string(ours) + "/" + file).c_str(), oursRun, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (peerRun)
            benchmark::RegisterBenchmark((std::string(peer) + "/" + file).c_str(), peerRun, path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return names;
}

} // namespace partcourier_bench
