// Reading a big STEP file into its instances: our ISO 10303-21 layer beside
// Open CASCADE's STEP reader (STEPControl_Reader::ReadFile, which parses the
// file into its model without translating shapes), on the same files in
// the same run. bytes_per_second is the file size over the reading time;
// the last lines give the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "part21/part21.h"

#ifdef PARTCOURIER_BENCH_OCCT
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#endif

#include "BenchReporter.h"

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"prims5000.step", "nurbs2000.step"};

void Part21Read(benchmark::State& state, const std::string& path) {
    std::size_t instances = 0;
    for (auto _ : state) {
        const auto design = partcourier::p21::Design::Read(path);
        if (design->GetStatus() != partcourier::p21::Status::Ok) {
            state.SkipWithError(design->Message().c_str());
            return;
        }
        instances = design->Count();
        benchmark::DoNotOptimize(instances);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
    state.counters["instances"] = double(instances);
}

#ifdef PARTCOURIER_BENCH_OCCT
void OcctRead(benchmark::State& state, const std::string& path) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    std::size_t instances = 0;
    for (auto _ : state) {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            state.SkipWithError("Open CASCADE cannot read the file");
            return;
        }
        instances = std::size_t(reader.Model()->NbEntities());
        benchmark::DoNotOptimize(instances);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
    state.counters["instances"] = double(instances);
}
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifdef PARTCOURIER_BENCH_OCCT
    const partcourier_bench::FileBenchmark peerRun = OcctRead;
#else
    const partcourier_bench::FileBenchmark peerRun = nullptr;
#endif
    const std::vector<std::string> names = partcourier_bench::RegisterOnBigFiles(
        "partcourier_bench", kFiles, "Part21Read", Part21Read, "OcctRead", peerRun);
    partcourier_bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& name : names) {
        const auto ours = reporter.seconds.find("Part21Read/" + name);
        const auto peer = reporter.seconds.find("OcctRead/" + name);
        if (ours == reporter.seconds.end()) {
            continue;
        }
        const double mb = double(fs::file_size(std::string(DV_DATA_DIR) + "/big/" + name)) / 1e6;
        std::printf("%s: part21 %.0f MB/s", name.c_str(), mb / ours->second);
        if (peer != reporter.seconds.end()) {
            std::printf(", Open CASCADE %.1f MB/s, part21 reads %.1f times as fast",
                        mb / peer->second, peer->second / ours->second);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
