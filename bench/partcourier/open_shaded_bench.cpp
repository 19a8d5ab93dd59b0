// From opening a big STEP file to the meshes of its first shaded picture:
// our load (LoadSTEP) and the meshing of every face, beside Open CASCADE's
// read and transfer (STEPControl_Reader) and BRepMesh, on the same files in
// the same run, both single-threaded. Both sides start at 0.1% of the
// model's diagonal; before the timed runs the side whose largest distance
// from the true surface (sampled alike on both sides) is the smaller is
// kept, and the other is meshed finer until it is as close, so the times
// compare meshes of equal measured quality. Matching takes many meshings of
// both sides, so the settings it found are kept in the file beside this
// program (matched: each file's settings, the deviations they gave and Open
// CASCADE's version). A run meshes our side once at the kept setting: while
// our deviation and Open CASCADE's version are as kept, the kept settings
// still give equal quality and are used; else the file is matched again
// and the line to keep printed (written into the file when
// DV_BENCH_STORE_MATCHED is set). A timed run whose deviation is not the
// one its setting was kept with fails. The last lines give the ratio of the
// two times, each side's setting, triangle count and deviation.
//
// WholeProcess/<file>: the same two jobs at the matched settings, each in a
// process of its own (this program started again for one job), for each
// side's peak resident size and time; the base is the same program doing
// nothing. The line after it gives both peaks, ours beyond the base, and the
// ratios of ours over Open CASCADE's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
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
#include <Standard_Version.hxx>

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

// Each side's tolerance or deflection as a share of the model's diagonal,
// and, once matched, the deviations they gave and the peer's version.
struct Setting {
    double ours = 0.001;
    double occt = 0.001;
    double oursDeviation = 0;
    double occtDeviation = 0;
    std::string peer;
    bool kept = false; // the settings of the matched file, still holding
};
std::map<std::string, Setting> gSetting; // by file

// Two deviations of one mesh at one setting, measured alike, are the same
// but for the last digits of the sums.
bool SameDeviation(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

// Numbers of the matched file, the same in any locale.
std::string Number(double v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

bool ReadNumber(const std::string& word, double& v) {
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    return r.ec == std::errc() && r.ptr == word.data() + word.size() && std::isfinite(v);
}

// The matched file's lines by file name: name, our share and deviation, the
// peer's share and deviation, the peer's version. Lines it cannot read are
// left out (the file is matched again).
std::map<std::string, Setting> ReadMatched(const std::string& path) {
    std::map<std::string, Setting> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, w[4], peer;
        if (!(words >> name >> w[0] >> w[1] >> w[2] >> w[3] >> peer))
            continue;
        Setting s;
        if (ReadNumber(w[0], s.ours) && ReadNumber(w[1], s.oursDeviation) &&
            ReadNumber(w[2], s.occt) && ReadNumber(w[3], s.occtDeviation)) {
            s.peer = peer;
            out[name] = s;
        }
    }
    return out;
}

std::string MatchedLine(const std::string& name, const Setting& s) {
    return name + " " + Number(s.ours) + " " + Number(s.oursDeviation) + " " + Number(s.occt) +
           " " + Number(s.occtDeviation) + " " + s.peer;
}

// The matched file with these files' lines put in (others kept as they stand).
void StoreMatched(const std::string& path, const std::map<std::string, Setting>& matched) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::map<std::string, bool> written;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        const auto it = line.empty() || line[0] == '#' ? matched.end() : matched.find(name);
        if (it != matched.end()) {
            line = MatchedLine(name, it->second);
            written[name] = true;
        }
        lines.push_back(line);
    }
    in.close();
    for (const auto& [name, s] : matched)
        if (!written[name])
            lines.push_back(MatchedLine(name, s));
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << '\n';
}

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
        const Setting& s = gSetting[BaseName(path)];
        if (s.oursDeviation > 0 && !SameDeviation(deviation, s.oursDeviation))
            state.SkipWithError("the mesh's deviation is not the one its setting was matched "
                                "with: the sides are not of equal quality");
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
    const Setting& s = gSetting[BaseName(path)];
    if (s.occtDeviation > 0 && !SameDeviation(deviation, s.occtDeviation))
        state.SkipWithError("Open CASCADE's deviation is not the one its setting was matched "
                            "with: the sides are not of equal quality (match the file again)");
    state.counters["faces"] = double(counts.faces);
    state.counters["meshed"] = double(counts.meshed);
    state.counters["triangles"] = double(counts.triangles);
}

// The settings at which both sides' deviations match, outside the timing.
// Kept settings whose deviation on our side is still the kept one, with the
// same peer, are taken as they stand (the peer's side is checked as it is
// timed); else the file is matched again. True when it was.
bool Match(const std::string& name, const Setting* kept) {
    const std::string path = std::string(DV_DATA_DIR) + "/big/" + name;
    VcFile* loaded = nullptr;
    if (LoadSTEP(path.c_str(), &loaded, nullptr) != 0) {
        delete loaded;
        return false;
    }
    std::unique_ptr<VcFile> doc(loaded);
    Counts counts;
    if (kept && kept->peer == OCC_VERSION_COMPLETE &&
        SameDeviation(OursAt(*doc, kept->ours, counts), kept->oursDeviation)) {
        gSetting[name] = *kept;
        gSetting[name].kept = true;
        return false;
    }
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return false;
    Setting& s = gSetting[name];
    s = Setting();
    const double ours = OursAt(*doc, s.ours, counts);
    const double diagonal = occtpeer::Diagonal(shape);
    occtpeer::Mesh(shape, s.occt * diagonal);
    const double theirs = occtpeer::SampledDeviation(shape, kSampled);
    if (ours > theirs)
        s.ours = occtpeer::FinerToMatch(s.ours, theirs,
                                        [&](double share) { return OursAt(*doc, share, counts); });
    else
        s.occt = occtpeer::MatchDeflection(shape, s.occt * diagonal, ours, kSampled) / diagonal;
    // The deviations at the settings found, measured as the timed runs
    // measure them: our side on the file loaded afresh.
    doc.reset();
    if (LoadSTEP(path.c_str(), &loaded, nullptr) != 0) {
        delete loaded;
        return false;
    }
    doc.reset(loaded);
    s.oursDeviation = OursAt(*doc, s.ours, counts);
    BRepTools::Clean(shape);
    occtpeer::Mesh(shape, s.occt * diagonal);
    s.occtDeviation = occtpeer::SampledDeviation(shape, kSampled);
    s.peer = OCC_VERSION_COMPLETE;
    return true;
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
    const std::map<std::string, Setting> kept = ReadMatched(PARTCOURIER_MATCHED_FILE);
    std::map<std::string, Setting> matched;
    for (const std::string& name : names)
        if (filter == "all" || asked(name)) {
            const auto it = kept.find(name);
            if (Match(name, it == kept.end() ? nullptr : &it->second))
                matched[name] = gSetting[name];
        }
    for (const auto& [name, s] : matched)
        std::printf("%s: matched again; its line of %s is\n  %s\n", name.c_str(),
                    PARTCOURIER_MATCHED_FILE, MatchedLine(name, s).c_str());
    if (!matched.empty() && std::getenv("DV_BENCH_STORE_MATCHED"))
        StoreMatched(PARTCOURIER_MATCHED_FILE, matched);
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
