// The analytic faces of big/prims5000.step meshed by the facetters, and the
// same faces meshed by Open CASCADE's BRepMesh at the same deflection, in one
// run; the ratio of their face rates ends the report.
//
// The facetters get each face's loops already sampled (as the surface entity
// hands them over); BRepMesh's figure includes the sampling of the edges.
#include <benchmark/benchmark.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>

#include <cstdio>
#include <map>
#include <memory>

#include "OcctFacesTestSupport.h"

namespace {

struct Face {
    TopoDS_Face face;
    Shape shape{kPlane, {}};
    std::unique_ptr<Loops> loops;
    VK_BOX box{};
};

struct Model {
    std::vector<Face> faces;
    double deflection = 0;
    bool read = false;
};

// The file is read once, outside every timing. The deflection is that of a
// view showing the whole model 2000 pixels across.
Model& TheModel() {
    static Model model;
    if (model.read)
        return model;
    model.read = true;
    const TopoDS_Shape shape = Read(std::string(DV_DATA_DIR) + "/big/prims5000.step");
    if (shape.IsNull())
        return model;
    Bnd_Box all;
    BRepBndLib::Add(shape, all);
    model.deflection = std::sqrt(all.SquareExtent()) / 2000;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        Face f;
        f.face = TopoDS::Face(ex.Current());
        if (!ShapeOf(f.face, f.shape))
            continue;
        double perimeter = 0;
        f.loops = std::make_unique<Loops>(FaceLoops(f.face, model.deflection, perimeter));
        f.box = BoxOf(f.loops->all);
        model.faces.push_back(std::move(f));
    }
    return model;
}

std::map<std::string, double> rates;

// Meshes every face of the model per iteration; mesh gives a face's
// triangle count.
template <class Mesh> void MeshAll(benchmark::State& state, Mesh mesh) {
    Model& model = TheModel();
    if (model.faces.empty()) {
        state.SkipWithError("big/prims5000.step could not be read");
        return;
    }
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (Face& f : model.faces)
            triangles += mesh(f, model.deflection);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(model.faces.size()));
    state.counters["triangles"] = double(triangles);
    state.counters["faces"] = double(model.faces.size());
}

void Facetters(benchmark::State& state) {
    MeshAll(state, [](Face& f, double deflection) -> size_t {
        auto facetter = MakeFacetter(f.shape, f.box);
        facetter->setEdge(f.loops->count, f.loops->lines.get());
        if (f.shape.kind == kTorus)
            facetter->CheckVibNCorrect(0);
        VcSObjList out;
        facetter->triangulate(&out, deflection);
        auto* set = static_cast<VcTriSet*>(out.firstElement());
        const size_t n = set ? set->triangleCount : 0;
        delete set;
        return n;
    });
}
BENCHMARK(Facetters)->Unit(benchmark::kMillisecond);

void OpenCascadeBRepMesh(benchmark::State& state) {
    MeshAll(state, [](Face& f, double deflection) -> size_t {
        // Each face anew, its edges included: no mesh is kept from the run
        // before.
        BRepTools::Clean(f.face);
        BRepMesh_IncrementalMesh mesh(f.face, deflection, false, 1.0471975511965976, false);
        TopLoc_Location where;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(f.face, where);
        return t.IsNull() ? 0 : size_t(t->NbTriangles());
    });
}
BENCHMARK(OpenCascadeBRepMesh)->Unit(benchmark::kMillisecond);

// Keeps the face rates of the runs for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rates[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = rates["Facetters"], theirs = rates["OpenCascadeBRepMesh"];
    std::printf("faces per second: facetters %.0f, Open CASCADE BRepMesh %.0f", ours, theirs);
    if (ours > 0 && theirs > 0)
        std::printf(", ratio %.2f (deflection %.4g)", ours / theirs, TheModel().deflection);
    std::printf("\n");
    return 0;
}
