// From opening a big IGES file to its first shaded picture: the file read,
// every entity built, every face meshed and one frame drawn headless; beside
// Open CASCADE reading and transferring the same file and meshing it with
// BRepMesh, in the same run, both single-threaded. Ours meshes at the view's
// tolerance, Open CASCADE at a thousandth of the diagonal; before the timed
// run the side whose largest distance from the true surface is the smaller
// is kept and the other meshed finer until it is as close (ours through the
// view's meshing factor), so the times compare meshes of equal measured
// quality.
// Argument: the file (0 prims500, 1 nurbs2000, 2 prims5000). Counters: faces
// and meshed (ours), tolerance (the view's, which our faces mesh at),
// occt_deflection, occt_faces, occt_seconds and time_ratio (our time over Open
// CASCADE's); triangles and deviation of each side (the largest distance of
// sampled triangles from the true surfaces, measured alike in a run of its
// own after the timed one).
#include <benchmark/benchmark.h>

#include <IGESControl_Reader.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/MeshDeviation.h"
#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "PeerTiming.h"
#include "VcIgesReader.h"
#include "corvane/VgGVariable.h"
#include "neutralis/VcIGES.h"
#include "tessaline/VcSurface.h"

namespace {

using neutralis::detail::VcIgesReader;

const char* const kFiles[] = {"prims500.iges", "nurbs2000.iges", "prims5000.iges"};

// About this many triangles of each side are sampled for the deviation.
constexpr std::size_t kSampled = 4000;

struct Quality {
    double triangles = 0;
    double deviation = 0;
};

// Ours: the faces of the file shaded in a headless view, meshed at finer
// times the view's tolerance; the number of faces, and of those with a mesh
// in meshed.
int OpenAndShade(const std::string& path, double finer, int& meshed, double& tolerance,
                 Quality* quality = nullptr) {
    VcIGES doc(path.c_str());
    VcIgesReader reader(path, &doc, true);
    if (reader.Open() != neutralis::detail::IgesStatus::Ok)
        return -1;
    reader.Parse(nullptr);
    kd::Scene scene(1, 800, 600, 4); // the size the headless draw command uses
    std::vector<VcSurface*> faces;
    unsigned int* pos = doc.entList->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<Vc3DEntity*>(doc.entList->GetNext(pos));
        occtpeer::Surfaces(e, faces);
        scene.Add(e);
    }
    doc.entList->RemoveAll(); // the scene holds them now
    scene.doc->SetMBox();
    scene.gl.renderMode = 3;
    scene.Draw(); // fits the view
    scene.gl.WaitUntilDrawThread();
    scene.gl.meshCoarsening = finer;
    tolerance = scene.gl.GetCurWinDrawTol(); // what the faces mesh at
    meshed = 0;
    for (VcSurface* f : faces)
        meshed += f->MakeMesh(&scene.gl, 0) == 0 && f->GetMesh() != nullptr;
    scene.Draw();
    scene.gl.WaitUntilDrawThread();
    if (quality) {
        VcList list;
        std::size_t triangles = 0;
        for (VcSurface* f : faces) {
            list.AddTail(f);
            if (VcFacetList* mesh = f->GetMesh()) {
                unsigned int* t = mesh->triSets.GetHeadPosition();
                while (t)
                    triangles += static_cast<VcTriSet*>(mesh->triSets.GetNext(t))->triangleCount;
            }
        }
        std::size_t seen = 0;
        quality->triangles = double(triangles);
        quality->deviation =
            dvtest::OursDeviation(&list, std::max<std::size_t>(1, triangles / kSampled), seen);
    }
    return static_cast<int>(faces.size());
}

// Open CASCADE: read, transfer, mesh at share of the diagonal.
int OcctOpenAndMesh(const std::string& path, double share, double& deflection,
                    Quality* quality = nullptr) {
    IGESControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return -1;
    deflection = share * occtpeer::Diagonal(shape);
    occtpeer::Mesh(shape, deflection);
    int faces = 0;
    std::size_t triangles = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        ++faces;
        TopLoc_Location where;
        const Handle(Poly_Triangulation) t =
            BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), where);
        triangles += t.IsNull() ? 0 : std::size_t(t->NbTriangles());
    }
    if (quality) {
        std::size_t seen = 0;
        quality->triangles = double(triangles);
        quality->deviation =
            occtpeer::Deviation(shape, std::max<std::size_t>(1, triangles / kSampled), seen);
    }
    return faces;
}

void BM_IgesOpenToShaded(benchmark::State& state) {
    const std::string path = neutralis_bench::BigFile(state, kFiles[state.range(0)]);
    if (path.empty())
        return;
    state.SetLabel(kFiles[state.range(0)]);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    vgGVariable.angularStep = M_PI / 9.0;
    vgGVariable.messageMode = 2; // the messages are not what is timed
    neutralis_bench::PeerTiming timing;
    int faces = 0, occtFaces = 0, meshed = 0;
    double tolerance = 0, deflection = 0;
    // Equal measured quality, found outside the timing.
    double finer = 1.0, share = 0.001;
    Quality ours, theirs;
    OpenAndShade(path, finer, meshed, tolerance, &ours);
    OcctOpenAndMesh(path, share, deflection, &theirs);
    if (ours.deviation > theirs.deviation) {
        finer = occtpeer::FinerToMatch(finer, theirs.deviation, [&](double f) {
            Quality q;
            OpenAndShade(path, f, meshed, tolerance, &q);
            return q.deviation;
        });
    } else {
        IGESControl_Reader reader;
        TopoDS_Shape shape;
        if (occtpeer::ReadShape(reader, path, shape)) {
            const double diagonal = occtpeer::Diagonal(shape);
            share = occtpeer::MatchDeflection(shape, share * diagonal, ours.deviation, kSampled) /
                    diagonal;
        }
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        faces = OpenAndShade(path, finer, meshed, tolerance);
        const auto t1 = std::chrono::steady_clock::now();
        occtFaces = OcctOpenAndMesh(path, share, deflection);
        const auto t2 = std::chrono::steady_clock::now();
        timing.Add(state, t0, t1, t2);
    }
    // Each side's quality, from runs of their own outside the timing.
    OpenAndShade(path, finer, meshed, tolerance, &ours);
    OcctOpenAndMesh(path, share, deflection, &theirs);
    state.counters["triangles"] = ours.triangles;
    state.counters["deviation"] = ours.deviation;
    state.counters["occt_triangles"] = theirs.triangles;
    state.counters["occt_deviation"] = theirs.deviation;
    state.counters["faces"] = faces;
    state.counters["meshed"] = meshed;
    state.counters["tolerance"] = tolerance;
    state.counters["occt_deflection"] = deflection;
    state.counters["occt_faces"] = occtFaces;
    timing.Report(state);
}
BENCHMARK(BM_IgesOpenToShaded)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
