// Reading each big IGES file into the file model (lines indexed, sections,
// Global section, directory, matrix chains, and every entity's parameter
// record tokenised) against Open CASCADE's IGESControl_Reader::ReadFile,
// which reads the same file into its own model, timed in the same run.
// Arguments: the file (0 nurbs2000, 1 prims500, 2 prims5000) and the mode
// (0 memory, 1 stream). Counters: entities, parameters, mb_per_second,
// occt_seconds and time_ratio (our time over Open CASCADE's).
#include <benchmark/benchmark.h>

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <chrono>
#include <filesystem>
#include <string>

#include "PeerTiming.h"
#include "igesfile/VcIgesSections.h"

namespace {

using neutralis::detail::IgesStatus;
using neutralis::detail::VcIgesParams;
using neutralis::detail::VcIgesSections;

const char* const kFiles[] = {"nurbs2000.iges", "prims500.iges", "prims5000.iges"};

void BM_IgesFileModel(benchmark::State& state) {
    std::uintmax_t bytes = 0;
    const std::string path = neutralis_bench::BigFile(state, kFiles[state.range(0)], &bytes);
    if (path.empty())
        return;
    const bool stream = state.range(1) != 0;
    state.SetLabel(std::string(kFiles[state.range(0)]) + (stream ? " stream" : " memory"));
    // Open CASCADE's reader reports through its messenger; the report would
    // only slow it down.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    neutralis_bench::PeerTiming timing;
    long entities = 0, parameters = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        VcIgesSections sections;
        if (sections.Load(path, stream) != IgesStatus::Ok) {
            state.SkipWithError("the file model cannot be read");
            return;
        }
        VcIgesParams params;
        parameters = 0;
        for (int i = 0; i < sections.EntityCount(); ++i)
            if (sections.GetParameters(i, params))
                parameters += static_cast<long>(params.Count());
        entities = sections.EntityCount();
        const auto t1 = std::chrono::steady_clock::now();
        {
            IGESControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
                state.SkipWithError("Open CASCADE cannot read the file");
                return;
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        timing.Add(state, t0, t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["parameters"] = static_cast<double>(parameters);
    state.counters["mb_per_second"] = static_cast<double>(bytes) * n / timing.ours / 1.0e6;
    timing.Report(state);
}
BENCHMARK(BM_IgesFileModel)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
