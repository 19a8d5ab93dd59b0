#pragma once
// The console reporter of partcourier's benchmarks, keeping each run's time
// per iteration for the ratios printed after the table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace partcourier_bench {

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] =
                    run.real_accumulated_time / double(run.iterations);
    }
    std::map<std::string, double> seconds;
};

} // namespace partcourier_bench
