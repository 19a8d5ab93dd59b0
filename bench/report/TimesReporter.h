#pragma once
// The console reporter that keeps each run's time per iteration by its
// function name, for the ratios a benchmark prints after its table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace dvbench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    explicit TimesReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.run_name.function_name] =
                    run.real_accumulated_time / double(run.iterations);
    }
    std::map<std::string, double> seconds;
};

} // namespace dvbench
