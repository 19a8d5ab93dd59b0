// A facet list of 1,000,000 triangles drawn shaded through OpenGL, headless,
// frame after frame, beside the same triangles sent straight to OpenGL from
// plain arrays in the same view: the frames per second of each and their
// ratio show what the entity, its sets and the view's facet drawing cost.
// Also the smoothing of a real mesh.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "dvtestkit/DrawScene.h"

namespace {

constexpr int kAround = 1000, kAcross = 500; // 2 x 1000 x 500 triangles

// A torus of radii 100 and 30, finished with shared vertices and smooth
// normals as a mesher hands it over.
VcFacetList* Torus() {
    auto* list = new VcFacetList;
    list->SetColor(0x3080E0);
    VcTriSet* set = list->AddFirmTriSet(2 * kAround * kAcross, kAround * kAcross);
    auto at = [](int i, int j) { return (i % kAround) * kAcross + (j % kAcross); };
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kAcross; ++j) {
            const double u = 2 * M_PI * i / kAround, v = 2 * M_PI * j / kAcross;
            set->vertices[at(i, j)].position.Set((100 + 30 * std::cos(v)) * std::cos(u),
                                                 (100 + 30 * std::cos(v)) * std::sin(u),
                                                 30 * std::sin(v));
        }
    int t = 0;
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kAcross; ++j) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            const int quads[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto& q : quads) {
                for (int k = 0; k < 3; ++k)
                    set->triangles[t].vertexIndex[k] = q[k];
                ++t;
            }
        }
    short mode = 0;
    list->ReOrder(set, mode);
    list->SetMBox();
    return list;
}

// The same triangles from plain arrays, one normal per corner, in one
// immediate-mode batch: the least any entity can do.
class PlainTriangles : public Vc3DEntity {
public:
    explicit PlainTriangles(VcFacetList& list) : Vc3DEntity(0) {
        const auto* s = static_cast<const VcTriSet*>(list.triSets.GetHead());
        for (unsigned t = 0; t < s->triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const VcVertexRef v = s->vertices[s->triangles[t].vertexIndex[k]];
                for (double c : {v.normal.x, v.normal.y, v.normal.z})
                    normals.push_back(float(c));
                for (double c : {v.position.x, v.position.y, v.position.z})
                    points.push_back(float(c));
            }
        mbox = list.mbox;
        attrib.color = list.attrib.color;
    }
    short Draw(VcGL* gl) override {
        gl->SettingPen(0, 0, attrib.color);
        glEnable(GL_LIGHTING);
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < points.size(); i += 3) {
            glNormal3fv(&normals[i]);
            glVertex3fv(&points[i]);
        }
        glEnd();
        glDisable(GL_LIGHTING);
        return 0;
    }
    std::vector<float> normals, points;
};

void Frames(benchmark::State& state, bool plain) {
    dvp::DvPaintInit();
    kd::Scene s(1, 1024, 768, 4);
    VcFacetList* torus = Torus();
    if (plain) {
        s.Add(new PlainTriangles(*torus));
        delete torus;
    } else {
        s.Add(torus);
    }
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw(); // fits the view and makes the OpenGL context
    for (auto _ : state) {
        s.gl.SetHDC(s.dc.get());
        s.gl.Zoom(1000, 1); // no change of scale, one more pass
    }
    state.counters["frames/s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles/s"] =
        benchmark::Counter(2.0 * kAround * kAcross, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ShadedFacetList(benchmark::State& state) {
    Frames(state, false);
}
void BM_ShadedPlainArrays(benchmark::State& state) {
    Frames(state, true);
}

// Real time: OpenGL rasterises on the driver's own threads.
BENCHMARK(BM_ShadedFacetList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ShadedPlainArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Smoothing the loose triangles of a real mesh into groups with normals.
void BM_SmoothStlMesh(benchmark::State& state) {
    const std::vector<StlTriangle> tris = ReadAsciiStl(DataFile("stl/sh1.stl"));
    for (auto _ : state) {
        VcFacetList list;
        VcTriSet* set = list.AddTriSet(int(tris.size()), 0);
        for (int t = 0; t < int(tris.size()); ++t)
            for (int k = 0; k < 3; ++k)
                set->VertexAdd(t, k, tris[size_t(t)].corner[k], 0);
        list.ReGenerator(set, 1);
        benchmark::DoNotOptimize(list.triSets.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tris.size()));
}
BENCHMARK(BM_SmoothStlMesh)->Unit(benchmark::kMillisecond);

} // namespace
