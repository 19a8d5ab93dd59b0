// From opening a big STEP file to the meshes of its first shaded picture:
// our load (LoadSTEP) and the meshing of every face, beside Open CASCADE's
// read and transfer (STEPControl_Reader) and BRepMesh, on the same files in
// the same run, both single-threaded. Both sides start at 0.1% of the
// model's diagonal; before the timed runs the side whose largest distance
// from the true surface (sampled alike on both sides) is the smaller is
// kept, and the other is meshed finer until it is as close, so the times
// compare meshes of equal measured quality. The last lines give the ratio
// of the two times, each side's setting, triangle count and deviation.
//
// WholeProcess/<file>: the same two jobs at the matched settings, each in a
// process of its own (this program started again for one job), for each
// side's peak resident size and time; the base is the same program doing
// nothing. The line after it gives both peaks, ours beyond the base, and the
// ratios of ours over Open CASCADE's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcMeshSeal.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

#ifdef PARTCOURIER_BENCH_OCCT
#include <STEPControl_Reader.hxx>

#include "dvtestkit/OcctPeerShape.h"
#endif

#include "BenchReporter.h"
#include "PeakRun.h"
#include "dvtestkit/MeshDeviation.h"

namespace {

// About this many triangles of each side are sampled for the deviation.
constexpr std::size_t kSampled = 4000;

struct Quality {
    double triangles = 0;
    double deviation = 0;
};
std::map<std::string, Quality> gQuality; // "Ours/<file>" and "Occt/<file>"

// Each side's tolerance or deflection as a share of the model's diagonal.
struct Setting {
    double ours = 0.001;
    double occt = 0.001;
};
std::map<std::string, Setting> gSetting; // by file

std::string BaseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

const char* const kFiles[] = {"prims500.step", "prims5000.step", "nurbs2000.step"};

struct Counts {
    std::size_t faces = 0;
    std::size_t meshed = 0;
    std::size_t triangles = 0;
};

void MeshAll(VcList* list, VcGL& view, Counts& counts, int depth) {
    if (!list || depth > 64)
        return;
    unsigned int* pos = list->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* face = dynamic_cast<VcSurface*>(e)) {
            ++counts.faces;
            if (face->MakeMesh(&view, 0) == 0)
                if (VcFacetList* mesh = face->GetMesh()) {
                    ++counts.meshed;
                    unsigned int* t = mesh->triSets.GetHeadPosition();
                    while (t)
                        counts.triangles +=
                            static_cast<VcTriSet*>(mesh->triSets.GetNext(t))->triangleCount;
                }
        }
        MeshAll(e->GetEntList(), view, counts, depth + 1);
    }
}

double Diagonal(VcFile& doc) {
    VcMinMax box;
    doc.SetMBox();
    doc.GetMBox(&box);
    return std::hypot(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
}

// Every face of the loaded document meshed at share of its diagonal, then
// closed along the edges faces share, as the document's meshing pass does.
void MeshAt(VcFile& doc, double share, Counts& counts) {
    VcGL view;
    view.view.INITSCALE = 1;
    view.view.SCALE = share * Diagonal(doc);
    counts = {};
    MeshAll(doc.entList, view, counts, 0);
    VgSealListMeshes(doc.entList, &view);
}

// The same, and the mesh's deviation.
double OursAt(VcFile& doc, double share, Counts& counts) {
    MeshAt(doc, share, counts);
    std::size_t seen = 0;
    return dvtest::OursDeviation(doc.entList, std::max<std::size_t>(1, counts.triangles / kSampled),
                                 seen);
}

void OursOpenShaded(benchmark::State& state, const std::string& path) {
    Counts counts;
    std::unique_ptr<VcFile> kept;
    const double share = gSetting[BaseName(path)].ours;
    for (auto _ : state) {
        kept.reset();
        VcFile* doc = nullptr;
        if (LoadSTEP(path.c_str(), &doc, nullptr) != 0) {
            delete doc;
            state.SkipWithError("the file cannot be loaded");
            return;
        }
        MeshAt(*doc, share, counts);
        kept.reset(doc);
    }
    if (kept) {
        std::size_t seen = 0;
        const double deviation = dvtest::OursDeviation(
            kept->entList, std::max<std::size_t>(1, counts.triangles / kSampled), seen);
        gQuality["Ours/" + BaseName(path)] = {double(counts.triangles), deviation};
        state.counters["deviation"] = deviation;
    }
    state.counters["faces"] = double(counts.faces);
    state.counters["meshed"] = double(counts.meshed);
    state.counters["triangles"] = double(counts.triangles);
}

#ifdef PARTCOURIER_BENCH_OCCT
void OcctOpenShaded(benchmark::State& state, const std::string& path) {
    Counts counts;
    TopoDS_Shape shape;
    const double share = gSetting[BaseName(path)].occt;
    for (auto _ : state) {
        STEPControl_Reader reader;
        if (!occtpeer::ReadShape(reader, path, shape)) {
            state.SkipWithError("Open CASCADE cannot read the file");
            return;
        }
        occtpeer::Mesh(shape, share * occtpeer::Diagonal(shape));
        counts = {};
        for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
            ++counts.faces;
            TopLoc_Location where;
            const Handle(Poly_Triangulation) t =
                BRep_Tool::Triangulation(TopoDS::Face(x.Current()), where);
            if (!t.IsNull()) {
                ++counts.meshed;
                counts.triangles += std::size_t(t->NbTriangles());
            }
        }
    }
    std::size_t seen = 0;
    const double deviation =
        occtpeer::Deviation(shape, std::max<std::size_t>(1, counts.triangles / kSampled), seen);
    gQuality["Occt/" + BaseName(path)] = {double(counts.triangles), deviation};
    state.counters["deviation"] = deviation;
    state.counters["faces"] = double(counts.faces);
    state.counters["meshed"] = double(counts.meshed);
    state.counters["triangles"] = double(counts.triangles);
}

// The settings at which both sides' deviations match, outside the timing.
void Match(const std::string& name) {
    const std::string path = std::string(DV_DATA_DIR) + "/big/" + name;
    VcFile* loaded = nullptr;
    if (LoadSTEP(path.c_str(), &loaded, nullptr) != 0) {
        delete loaded;
        return;
    }
    std::unique_ptr<VcFile> doc(loaded);
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return;
    Setting& s = gSetting[name];
    Counts counts;
    const double ours = OursAt(*doc, s.ours, counts);
    const double diagonal = occtpeer::Diagonal(shape);
    occtpeer::Mesh(shape, s.occt * diagonal);
    const double theirs = occtpeer::SampledDeviation(shape, kSampled);
    if (ours > theirs)
        s.ours = occtpeer::FinerToMatch(s.ours, theirs,
                                        [&](double share) { return OursAt(*doc, share, counts); });
    else
        s.occt = occtpeer::MatchDeflection(shape, s.occt * diagonal, ours, kSampled) / diagonal;
}
#endif

// This program's own path, to start it again for one job.
std::string Self() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// One job in this process: "ours FILE SHARE", "occt FILE SHARE" or "base".
int Job(int argc, char** argv) {
    const std::string job = argc > 0 ? argv[0] : "";
    if (job == "base")
        return 0;
    if (argc < 3)
        return 2;
    const std::string path = argv[1];
    const double share = std::atof(argv[2]);
    if (job == "ours") {
        VcFile* doc = nullptr;
        if (LoadSTEP(path.c_str(), &doc, nullptr) != 0) {
            delete doc;
            return 1;
        }
        Counts counts;
        MeshAt(*doc, share, counts);
        delete doc;
        return counts.meshed > 0 ? 0 : 1;
    }
#ifdef PARTCOURIER_BENCH_OCCT
    if (job == "occt") {
        STEPControl_Reader reader;
        TopoDS_Shape shape;
        if (!occtpeer::ReadShape(reader, path, shape))
            return 1;
        occtpeer::Mesh(shape, share * occtpeer::Diagonal(shape));
        return 0;
    }
#endif
    return 2;
}

struct Peaks {
    dvbench::Peak ours, occt, base;
};
std::map<std::string, Peaks> gPeaks; // by file

void WholeProcess(benchmark::State& state, const std::string& path) {
    const std::string self = Self();
    const Setting& s = gSetting[BaseName(path)];
    Peaks& p = gPeaks[BaseName(path)];
    auto share = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    for (auto _ : state) {
        const dvbench::Peak o = dvbench::RunForPeak({self, "--job", "ours", path, share(s.ours)});
        const dvbench::Peak c = dvbench::RunForPeak({self, "--job", "occt", path, share(s.occt)});
        if (o.exitCode != 0 || c.exitCode != 0) {
            state.SkipWithError(o.exitCode != 0 ? "our job failed" : "Open CASCADE's job failed");
            return;
        }
        p.ours = dvbench::Better(p.ours, o);
        p.occt = dvbench::Better(p.occt, c);
        p.base = dvbench::Better(p.base, dvbench::RunForPeak({self, "--job", "base"}));
        state.SetIterationTime(o.seconds);
    }
    state.counters["ours_mib"] = p.ours.mib;
    state.counters["occt_mib"] = p.occt.mib;
    state.counters["base_mib"] = p.base.mib;
    state.counters["rss_ratio"] = p.ours.mib / p.occt.mib;
    state.counters["time_ratio"] = p.ours.seconds / p.occt.seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--job")
        return Job(argc - 2, argv + 2);
    benchmark::Initialize(&argc, argv);
#ifdef PARTCOURIER_BENCH_OCCT
    const partcourier_bench::FileBenchmark peerRun = OcctOpenShaded;
#else
    const partcourier_bench::FileBenchmark peerRun = nullptr;
#endif
    const std::vector<std::string> names =
        partcourier_bench::RegisterOnBigFiles("partcourier_open_bench", kFiles, "OursOpenShaded",
                                              OursOpenShaded, "OcctOpenShaded", peerRun);
#ifdef PARTCOURIER_BENCH_OCCT
    // Only the files a run is asked for are matched: matching the largest
    // takes longer than a quick run of the others.
    const std::string filter = benchmark::GetBenchmarkFilter();
    const bool negative = !filter.empty() && filter[0] == '-';
    const std::regex wanted(negative         ? filter.substr(1)
                            : filter.empty() ? "."
                                             : filter,
                            std::regex::extended | std::regex::nosubs);
    auto asked = [&](const std::string& name) {
        for (const char* run : {"OursOpenShaded/", "OcctOpenShaded/", "WholeProcess/"})
            if (std::regex_search(run + name, wanted) != negative)
                return true;
        return false;
    };
    for (const std::string& name : names)
        if (filter == "all" || asked(name))
            Match(name);
    for (const std::string& name : names)
        benchmark::RegisterBenchmark(("WholeProcess/" + name).c_str(), WholeProcess,
                                     std::string(DV_DATA_DIR) + "/big/" + name)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
#endif
    partcourier_bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& name : names) {
        const auto ours = reporter.seconds.find("OursOpenShaded/" + name);
        const auto peer = reporter.seconds.find("OcctOpenShaded/" + name);
        if (ours == reporter.seconds.end() || peer == reporter.seconds.end())
            continue;
        const Quality& q = gQuality["Ours/" + name];
        const Quality& o = gQuality["Occt/" + name];
        const Setting& s = gSetting[name];
        std::printf("%s: ours %.0f ms (tolerance %.3g of the diagonal, %.0f triangles, deviation "
                    "%.4g), Open CASCADE %.0f ms (deflection %.3g of the diagonal, %.0f "
                    "triangles, deviation %.4g), ratio %.2f\n",
                    name.c_str(), ours->second * 1e3, s.ours, q.triangles, q.deviation,
                    peer->second * 1e3, s.occt, o.triangles, o.deviation,
                    ours->second / peer->second);
    }
    for (const auto& [name, p] : gPeaks)
        if (p.ours.ran && p.occt.ran)
            std::printf("%s whole processes: ours %.1f MiB (%.1f beyond the base of %.1f) in %.2f "
                        "s, Open CASCADE %.1f MiB (%.1f beyond it) in %.2f s: peak ratio %.2f, "
                        "beyond the base %.2f, time ratio %.2f\n",
                        name.c_str(), p.ours.mib, p.ours.mib - p.base.mib, p.base.mib,
                        p.ours.seconds, p.occt.mib, p.occt.mib - p.base.mib, p.occt.seconds,
                        p.ours.mib / p.occt.mib,
                        (p.ours.mib - p.base.mib) / (p.occt.mib - p.base.mib),
                        p.ours.seconds / p.occt.seconds);
    benchmark::Shutdown();
    return 0;
}
