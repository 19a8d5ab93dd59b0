// The analytic faces of big/prims5000.step meshed by the facetters, by the
// analytic face entity (VcPrimSf::MakeMesh at a view of the same drawing
// tolerance), and by Open CASCADE's BRepMesh at the same deflection, in one
// run; the ratios of their face rates end the report.
//
// The facetters get each face's loops already sampled (as the surface entity
// hands them over); the entity's loops are curves holding those samples, so
// its figure adds its own work (boxes, boundary lists, the facet list) to the
// facetters'; BRepMesh's figure includes the sampling of the edges.
#include <benchmark/benchmark.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>

#include <cstdio>
#include <map>
#include <memory>

#include "OcctFacesTestSupport.h"
#include "corvane/VcGL.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcCurve.h"
#include "tessaline/VcFacetList.h"

namespace {

// An edge curve that holds the points it was sampled into: resampling keeps
// them.
class SampledCurve : public VcCurve {
public:
    explicit SampledCurve(const std::vector<VcPoint3D>& points) {
        FillPoly(int(points.size()), [&](int i) { return points[size_t(i)]; });
    }
    short MakeAproxPoly(double) override { return 0; }
};

// The face as a reader makes it: its record and one loop per wire.
std::unique_ptr<VcPrimSf> Entity(const Shape& shape,
                                 const std::vector<std::vector<VcPoint3D>>& loops) {
    std::vector<VcLoop*> made;
    for (const auto& points : loops) {
        auto* loop = new VcLoop;
        loop->modelCurves = new VcList;
        loop->modelCurves->AddTail(new SampledCurve(points));
        made.push_back(loop);
    }
    const int inner = int(made.size()) - 1;
    VcLoop** holes = inner > 0 ? new VcLoop*[size_t(inner)] : nullptr;
    for (int i = 0; i < inner; ++i)
        holes[i] = made[size_t(i) + 1];
    return std::make_unique<VcPrimSf>(NewRecord(shape), short(shape.kind),
                                      made.empty() ? nullptr : made[0], holes, inner);
}

struct Face {
    TopoDS_Face face;
    Shape shape{kPlane, {}};
    std::unique_ptr<Loops> loops;
    std::unique_ptr<VcPrimSf> entity;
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
        const auto sampled = FaceLoops(f.face, model.deflection, perimeter);
        f.loops = std::make_unique<Loops>(sampled);
        f.box = BoxOf(f.loops->all);
        f.entity = Entity(f.shape, sampled);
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

void PrimSfMakeMesh(benchmark::State& state) {
    VcGL view;
    view.view.INITSCALE = 1;
    view.view.SCALE = TheModel().deflection;
    MeshAll(state, [&](Face& f, double) -> size_t {
        if (f.entity->MakeMesh(&view, 0) != 0)
            return 0;
        size_t n = 0;
        VcFacetList* mesh = f.entity->GetMesh();
        unsigned int* pos = mesh->triSets.GetHeadPosition();
        while (pos)
            n += static_cast<VcTriSet*>(mesh->triSets.GetNext(pos))->triangleCount;
        return n;
    });
}
BENCHMARK(PrimSfMakeMesh)->Unit(benchmark::kMillisecond);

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
    const double ours = rates["Facetters"], entity = rates["PrimSfMakeMesh"],
                 theirs = rates["OpenCascadeBRepMesh"];
    std::printf("faces per second: facetters %.0f, VcPrimSf::MakeMesh %.0f, Open CASCADE "
                "BRepMesh %.0f",
                ours, entity, theirs);
    if (ours > 0 && entity > 0 && theirs > 0)
        std::printf(", ratios %.2f and %.2f (deflection %.4g)", ours / theirs, entity / theirs,
                    TheModel().deflection);
    std::printf("\n");
    return 0;
}
