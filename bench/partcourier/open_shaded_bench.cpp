// From opening a big STEP file to the meshes of its first shaded picture:
// our load (LoadSTEP) and the meshing of every face, beside Open CASCADE's
// read and transfer (STEPControl_Reader) and BRepMesh, on the same files in
// the same run, both single-threaded. Both sides start at 0.1% of the
// model's diagonal; before the timed runs the side whose largest distance
// from the true surface (sampled alike on both sides) is the smaller is
// kept, and the other is meshed finer until it is as close, so the times
// compare meshes of equal measured quality. The last lines give the ratio
// of the two times, each side's setting, triangle count and deviation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

#ifdef PARTCOURIER_BENCH_OCCT
#include <STEPControl_Reader.hxx>

#include "dvtestkit/OcctPeerShape.h"
#endif

#include "BenchReporter.h"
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

// Every face of the loaded document meshed at share of its diagonal.
void MeshAt(VcFile& doc, double share, Counts& counts) {
    VcGL view;
    view.view.INITSCALE = 1;
    view.view.SCALE = share * Diagonal(doc);
    counts = {};
    MeshAll(doc.entList, view, counts, 0);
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

} // namespace

int main(int argc, char** argv) {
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
    for (const std::string& name : names)
        Match(name);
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
    benchmark::Shutdown();
    return 0;
}
