// Building the curve and surface entities of the big IGES files (lines,
// circular arcs, composite curves, surfaces of revolution, rational
// B-spline curves and surfaces, each entry of those types on its own as the
// entity the document would hold) against Open CASCADE's transfer of the same
// entries (IGESControl_Reader::TransferEntity), both from the file already
// read into each one's model, timed in the same run.
// Argument: the file (0 prims500, 1 prims5000, 2 nurbs2000). Counters: entries, built,
// occt_seconds and time_ratio (our time over Open CASCADE's).
#include <benchmark/benchmark.h>

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Standard_Failure.hxx>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PeerTiming.h"
#include "VcIgesReader.h"

namespace {

using namespace neutralis::detail;

const char* const kFiles[] = {"prims500.iges", "prims5000.iges", "nurbs2000.iges"};

bool Measured(int type) {
    return type == 100 || type == 102 || type == 110 || type == 120 || type == 126 || type == 128;
}

void BM_IgesTranslate(benchmark::State& state) {
    const std::string path = neutralis_bench::BigFile(state, kFiles[state.range(0)]);
    if (path.empty())
        return;
    state.SetLabel(kFiles[state.range(0)]);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    VcIgesReader reader(path, nullptr, false);
    if (reader.Open() != IgesStatus::Ok) {
        state.SkipWithError("the file cannot be read");
        return;
    }
    std::vector<int> entries;
    for (int i = 0; i < reader.Sections().EntityCount(); ++i)
        if (Measured(reader.Sections().GetEntry(i).type))
            entries.push_back(i);
    neutralis_bench::PeerTiming timing;
    long built = 0;
    for (auto _ : state) {
        built = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i : entries) {
            IgesBuilt b = reader.BuildEntity(i, IgesMode::Native);
            built += Empty(b) ? 0 : 1;
        }
        // A fresh model each time: Open CASCADE keeps what it transferred.
        state.PauseTiming();
        IGESControl_Reader occt;
        if (occt.ReadFile(path.c_str()) != IFSelect_RetDone) {
            state.SkipWithError("Open CASCADE cannot read the file");
            return;
        }
        Handle(IGESData_IGESModel) model = occt.IGESModel();
        state.ResumeTiming();
        const auto t1 = std::chrono::steady_clock::now();
        for (int i : entries) {
            try {
                occt.TransferEntity(model->Value(i + 1));
            } catch (const Standard_Failure&) {
                // counted as done: it failed as fast as it could
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        timing.Add(state, t0, t1, t2);
    }
    state.counters["entries"] = static_cast<double>(entries.size());
    state.counters["built"] = static_cast<double>(built);
    timing.Report(state);
}
BENCHMARK(BM_IgesTranslate)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
