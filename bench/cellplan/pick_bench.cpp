// Picks on a design file of 1,000,000 line strings written by ogr2ogr,
// loaded by LoadDGN into a model shown whole in a view of 1,000 x 800
// pixels: a point pick and a window pick of 40 x 40 pixels through the
// viewer's own pick path (the picking tool's SelectPickEntity, as the pick,
// measure and compare tools call it), beside a plain loop over every
// entity's own hit test at the same point with the same tolerance (for the
// window, over the entities whose box meets the window). The points are the
// same pseudo-random ones on both sides; the document's index is built
// once after the load, as the view builds it. Counters: found (the picks
// that found an entity), and after the runs a line each with the pick's
// time over its loop's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "handlerkit/VcEHDB.h"
#include "handlerkit/VcEHPick.h"

#include "OgrLineStrings.h"
#include "TimesReporter.h"

namespace {

constexpr int kWidth = 1000, kHeight = 800, kWindow = 40;
constexpr int kPoints = 64;

struct Scene {
    Scene() {
        const std::string path = dvbench::WriteLineStringsByOgr(1000000);
        if (path.empty()) {
            why = "ogr2ogr cannot write the file";
            return;
        }
        VcFile* doc = nullptr;
        const short loaded = LoadDGN(path.c_str(), &doc, nullptr);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (loaded != 0 || !doc) {
            delete doc;
            why = "the file does not load";
            return;
        }
        model.gl = &gl;
        gl.model = &model;
        gl.ReSize(kWidth, kHeight);
        doc->id = 1;
        model.files.AddTail(doc);
        model.fileType = doc->fileType;
        model.dimKind = VgGetDimByFileType(doc->fileType);
        VcMinMax box;
        doc->GetMBox(&box);
        gl.view.InitData(box);
        picture = std::make_unique<dvp::DvImage>(kWidth, kHeight);
        dc.reset(dvp::DvDC::CreateForImage(picture.get()));
        db.InitData(dc.get(), &model, nullptr, 0);
        doc->BuildPickIndex();
        entities = doc->entList;
        // The same points every run, over the whole view.
        unsigned seed = 12345;
        for (int i = 0; i < kPoints; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int x = int(seed >> 8) % (kWidth - kWindow);
            seed = seed * 1103515245u + 12345u;
            const int y = int(seed >> 8) % (kHeight - kWindow);
            points.push_back({x, y});
        }
    }
    ~Scene() {
        model.RemoveAllFile();
        model.gl = nullptr;
        gl.model = nullptr;
    }
    double Tolerance() const { return gl.pickAperture * gl.view.SCALE / gl.view.INITSCALE; }
    VcPoint2D ModelPoint(dvui::DvPoint p) {
        VcPoint2D d(p.x, p.y);
        const VcPoint3D m = gl.view.DC2GC(d);
        return VcPoint2D(m.x, m.y);
    }

    std::string why;
    VcModel model;
    VcGL gl;
    VcEHDB db;
    std::unique_ptr<dvp::DvImage> picture;
    std::unique_ptr<dvp::DvDC> dc;
    VcList* entities = nullptr;
    std::vector<dvui::DvPoint> points;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Pick(benchmark::State& state, bool window) {
    Scene& s = TheScene();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    VcEHPick pick(&s.db);
    std::size_t i = 0, found = 0, picks = 0;
    for (auto _ : state) {
        const dvui::DvPoint a = s.points[i++ % s.points.size()];
        const dvui::DvPoint b = window ? dvui::DvPoint{a.x + kWindow, a.y + kWindow} : a;
        found += pick.SelectPickEntity(s.dc.get(), a, b) ? 1 : 0;
        ++picks;
    }
    state.counters["found"] = double(found) / double(picks);
}

// The nearest entity within the tolerance by the entities' own hit tests,
// over the whole list (for a window, only the entities whose box meets it).
void PlainLoop(benchmark::State& state, bool window) {
    Scene& s = TheScene();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const double tol = s.Tolerance();
    std::size_t i = 0, found = 0, picks = 0;
    for (auto _ : state) {
        const dvui::DvPoint a = s.points[i++ % s.points.size()];
        VcPoint2D q = s.ModelPoint(a);
        const VcPoint2D c = s.ModelPoint({a.x + kWindow, a.y + kWindow});
        const double x0 = std::min(q.x, c.x), x1 = std::max(q.x, c.x);
        const double y0 = std::min(q.y, c.y), y1 = std::max(q.y, c.y);
        double best = 1e300;
        VcEntity* nearest = nullptr;
        VgForEach<VcEntity>(s.entities, [&](VcEntity* e) {
            if (e->visible != 1)
                return;
            if (window) {
                VcMinMax box;
                e->GetMBox(&box);
                if (box.max.x < x0 || box.min.x > x1 || box.max.y < y0 || box.min.y > y1)
                    return;
            }
            double d = best;
            if (e->HitTest(0, tol, &q, nullptr, nullptr, &d) == 0 && d < best) {
                best = d;
                nearest = e;
            }
        });
        benchmark::DoNotOptimize(nearest);
        found += nearest ? 1 : 0;
        ++picks;
    }
    state.counters["found"] = double(found) / double(picks);
}

void BM_PointPick(benchmark::State& state) {
    Pick(state, false);
}
void BM_WindowPick(benchmark::State& state) {
    Pick(state, true);
}
void BM_PlainLoopPoint(benchmark::State& state) {
    PlainLoop(state, false);
}
void BM_PlainLoopWindow(benchmark::State& state) {
    PlainLoop(state, true);
}

BENCHMARK(BM_PointPick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLoopPoint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowPick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLoopWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dvbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Point", "Window"}) {
        const auto pick = reporter.seconds.find(std::string("BM_") + kind + "Pick");
        const auto loop = reporter.seconds.find(std::string("BM_PlainLoop") + kind);
        if (pick != reporter.seconds.end() && loop != reporter.seconds.end())
            std::printf("%s pick: %.4g ms, plain loop %.4g ms: ratio %.3f\n", kind,
                        pick->second * 1e3, loop->second * 1e3, pick->second / loop->second);
    }
    benchmark::Shutdown();
    return 0;
}
