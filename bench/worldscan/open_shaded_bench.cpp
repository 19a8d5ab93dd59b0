// From opening a VRML97 world to its first shaded picture: our load
// (LoadVRML), the meshes and the headless drawing, beside view3dscene
// loading the same world to its screenshot of the same size (under an Xvfb
// of the benchmark's own), in the same run. Two worlds: 1,000,000 triangles
// of quads, and one concave face of 200,000 corners that both cut into
// triangles. Both draw every triangle of the world; the pictures are
// compared (the share of pixels both cover among those either covers, after
// each is cut to its own silhouette) outside the timed runs, and a line per
// world gives the ratio of the two times.
//
// WholeProcessPicture: one face of 10,000 and one of 100,000 corners at
// random, which cross themselves at about every pair of their edges, from
// the file to the shaded picture: dvhost draw beside view3dscene's
// screenshot, each a process of its own, their peaks and times and the
// ratios. The files say nothing of the faces' convexity, so view3dscene
// takes them as convex and fans them; we fill them by the even-odd rule.
//
// WholeProcessLoad: the world of 1,000,000 triangles (one IndexedFaceSet of
// triangles) loaded by dvhost, beside tovrmlx3d reading it and writing it
// again, each a process of its own: each side's peak resident size, ours
// beyond the program's base (dvhost loading a world of one triangle) per
// triangle, both times and the ratios of ours over tovrmlx3d's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvProcess.h"

#include "PeakRun.h"
#include "PictureSilhouette.h"
#include "TimesReporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 1000, kRows = 500; // 1000 × 500 quads
constexpr int kWidth = 800, kHeight = 600;

constexpr int kCorners = 200000, kTeeth = 50;

fs::path Folder() {
    return fs::temp_directory_path() / ("worldscan_bench_" + std::to_string(getpid()));
}

// The rippled sheet's shape up to its corner numbers, in the C locale.
void WriteSheetPoints(std::ofstream& out) {
    out.imbue(std::locale::classic());
    out << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor "
           "0.8 0.6 0.2 } }\ngeometry IndexedFaceSet { coord Coordinate { point [\n";
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i)
            out << i * 0.01 << ' ' << j * 0.01 << ' '
                << 0.1 * std::sin(i * 0.05) * std::cos(j * 0.07) << ",\n";
    out << "] }\ncoordIndex [\n";
}

// A rippled sheet of one IndexedFaceSet, written in the C locale.
std::string Million() {
    const fs::path p = Folder() / "million.wrl";
    std::ofstream out(p);
    WriteSheetPoints(out);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const int a = j * (kColumns + 1) + i, b = a + 1, c = b + kColumns + 1, d = c - 1;
            out << a << ' ' << b << ' ' << c << ' ' << d << " -1,\n";
        }
    out << "] } }\n";
    return p.string();
}

// One face of a gear of 50 teeth on 200,000 corners, concave: cut along its
// outline, not as a fan.
std::string Gear() {
    const fs::path p = Folder() / "gear.wrl";
    std::ofstream out(p);
    out.imbue(std::locale::classic());
    out.precision(9);
    out << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor "
           "0.8 0.6 0.2 } }\ngeometry IndexedFaceSet { convex FALSE coord Coordinate { point [\n";
    for (int k = 0; k < kCorners; ++k) {
        const double a = 2 * 3.14159265358979323846 * k / kCorners;
        const double r = (k / (kCorners / (2 * kTeeth))) % 2 ? 0.6 : 1.0;
        out << r * std::cos(a) << ' ' << r * std::sin(a) << " 0,\n";
    }
    out << "] }\ncoordIndex [\n";
    for (int k = 0; k < kCorners; ++k)
        out << k << (k % 16 == 15 ? "\n" : " ");
    out << "-1 ] } }\n";
    return p.string();
}

// The same sheet cut into triangles by the file itself: 1,000,000 faces of
// three corners. And a world of one triangle, for each program's base.
std::string TriangleSheet() {
    const fs::path p = Folder() / "triangles.wrl";
    std::ofstream out(p);
    WriteSheetPoints(out);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const int a = j * (kColumns + 1) + i, b = a + 1, c = b + kColumns + 1, d = c - 1;
            out << a << ' ' << b << ' ' << c << " -1 " << a << ' ' << c << ' ' << d << " -1,\n";
        }
    out << "] } }\n";
    return p.string();
}

std::string OneTriangle() {
    const fs::path p = Folder() / "one.wrl";
    std::ofstream out(p);
    out << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 "
           "0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }\n";
    return p.string();
}

// One face of corners at random in the unit square, the same every run.
std::string Scribble(int corners) {
    const fs::path p = Folder() / ("scribble_" + std::to_string(corners) + ".wrl");
    std::ofstream out(p);
    out.imbue(std::locale::classic());
    out << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor "
           "0.8 0.6 0.2 } }\ngeometry IndexedFaceSet { coord Coordinate { point [\n";
    unsigned seed = 1;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int k = 0; k < corners; ++k) {
        const double x = next();
        out << x << ' ' << next() << " 0,\n";
    }
    out << "] }\ncoordIndex [\n";
    for (int k = 0; k < corners; ++k)
        out << k << (k % 16 == 15 ? "\n" : " ");
    out << "-1 ] } }\n";
    return p.string();
}

struct Picture {
    std::string name, path, display;
};

void WholeProcessPicture(benchmark::State& state, const Picture* w) {
    const std::string dvhost = std::string(DV_APP_DIR) + "/dvhost";
    const std::string ours = (Folder() / ("ours-" + w->name + ".png")).string();
    const std::string theirs = (Folder() / ("view3dscene-" + w->name + ".png")).string();
    dvbench::Peak o, t;
    for (auto _ : state) {
        o = dvbench::RunForPeak({dvhost, "draw", w->path, ours, "--mode", "3", "--size",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight)});
        t = dvbench::RunForPeak({"view3dscene", w->path, "--geometry",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                 "--anti-alias", "0", "--screenshot", "0", theirs},
                                {"DISPLAY=" + w->display, "LC_ALL=C"});
        if (o.exitCode != 0 || t.exitCode != 0) {
            state.SkipWithError(o.exitCode != 0 ? "dvhost did not draw the world"
                                                : "view3dscene did not take its screenshot");
            return;
        }
        state.SetIterationTime(o.seconds);
    }
    state.counters["ours_mib"] = o.mib;
    state.counters["ours_seconds"] = o.seconds;
    state.counters["view3dscene_mib"] = t.mib;
    state.counters["view3dscene_seconds"] = t.seconds;
    state.counters["rss_ratio"] = o.mib / t.mib;
    state.counters["time_ratio"] = o.seconds / t.seconds;
    std::printf("%s to its picture: ours %.1f MiB in %.2f s, view3dscene %.1f MiB in %.2f s: "
                "peak ratio %.2f, time ratio %.2f\n",
                w->name.c_str(), o.mib, o.seconds, t.mib, t.seconds, o.mib / t.mib,
                o.seconds / t.seconds);
}

struct WholeProcess {
    std::string path, base;
    long triangles;
};

void WholeProcessLoad(benchmark::State& state, const WholeProcess* w) {
    const std::string dvhost = std::string(DV_APP_DIR) + "/dvhost";
    dvbench::Peak ours, base, peer, peerBase;
    for (auto _ : state) {
        const dvbench::Peak o = dvbench::RunForPeak({dvhost, "load", w->path});
        const dvbench::Peak t = dvbench::RunForPeak({"tovrmlx3d", w->path}, {"LC_ALL=C"});
        if (o.exitCode != 0 || t.exitCode != 0) {
            state.SkipWithError(o.exitCode != 0 ? "dvhost did not load the world"
                                                : "tovrmlx3d did not read the world");
            return;
        }
        ours = dvbench::Better(ours, o);
        peer = dvbench::Better(peer, t);
        base = dvbench::Better(base, dvbench::RunForPeak({dvhost, "load", w->base}));
        peerBase =
            dvbench::Better(peerBase, dvbench::RunForPeak({"tovrmlx3d", w->base}, {"LC_ALL=C"}));
        state.SetIterationTime(o.seconds);
    }
    state.counters["ours_mib"] = ours.mib;
    state.counters["base_mib"] = base.mib;
    state.counters["bytes_per_triangle"] = (ours.mib - base.mib) * 1048576.0 / double(w->triangles);
    state.counters["tovrmlx3d_mib"] = peer.mib;
    state.counters["tovrmlx3d_base_mib"] = peerBase.mib;
    state.counters["ours_seconds"] = ours.seconds;
    state.counters["tovrmlx3d_seconds"] = peer.seconds;
    state.counters["rss_ratio"] = ours.mib / peer.mib;
    state.counters["time_ratio"] = ours.seconds / peer.seconds;
    std::printf("triangles.wrl whole processes: ours %.1f MiB (base %.1f, %.0f bytes per triangle "
                "beyond it) in %.2f s, tovrmlx3d %.1f MiB in %.2f s: peak ratio %.2f, time ratio "
                "%.2f\n",
                ours.mib, base.mib, (ours.mib - base.mib) * 1048576.0 / double(w->triangles),
                ours.seconds, peer.mib, peer.seconds, ours.mib / peer.mib,
                ours.seconds / peer.seconds);
}

struct World {
    std::string name;
    std::string path;
    long worldTriangles; // the world's own: quads split, the face cut without added corners
    std::string oursPng, theirsPng;
    long triangles = 0; // what we draw
};

long Triangles(VcList* list, int depth = 0);

void OursOpenShaded(benchmark::State& state, World* w) {
    for (auto _ : state) {
        VcFile* doc = nullptr;
        if (LoadVRML(w->path.c_str(), &doc, nullptr) != 0 || !doc) {
            state.SkipWithError("the world cannot be loaded");
            return;
        }
        VcGL gl;
        VcModel model;
        model.gl = &gl;
        gl.model = &model;
        model.files.AddTail(doc);
        model.fileType = doc->fileType;
        dvp::DvImage image(kWidth, kHeight);
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        gl.ReSize(kWidth, kHeight);
        gl.displayType = 1;
        gl.outputKind = 3; // an image: the pass runs in line
        gl.showAxes = 0;
        gl.SetHDC(dc.get());
        model.SetMBox();
        gl.ZoomFit(0);
        doc->MakeMesh(&gl);
        gl.renderMode = 3;
        model.Draw(0);
        gl.SetHDC(nullptr);
        state.PauseTiming();
        w->triangles = Triangles(doc->entList);
        image.SavePng(w->oursPng.c_str());
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(w->triangles);
}

void View3dsceneOpenShaded(benchmark::State& state, const World* w, const std::string& display) {
    dvp::RunOptions options;
    options.environment = {"DISPLAY=" + display, "LC_ALL=C"};
    options.output = dvp::Stream::Discarded;
    options.errors = dvp::Stream::Discarded;
    for (auto _ : state) {
        const dvp::RunResult r =
            dvp::RunProgramWith({"view3dscene", w->path, "--geometry",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                 "--anti-alias", "0", "--screenshot", "0", w->theirsPng},
                                options);
        if (!r.Succeeded()) {
            state.SkipWithError("view3dscene did not take its screenshot");
            return;
        }
    }
}

} // namespace

#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

long Triangles(VcList* list, int depth) {
    long n = 0;
    for (unsigned int* p = list ? list->GetHeadPosition() : nullptr; p && depth < 16;) {
        auto* e = static_cast<VcEntity*>(list->GetNext(p));
        if (auto* f = dynamic_cast<VcFacetList*>(e))
            for (unsigned int* t = f->triSets.GetHeadPosition(); t;)
                n += long(static_cast<VcTriSet*>(f->triSets.GetNext(t))->triangleCount);
        n += Triangles(e->GetEntList(), depth + 1);
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fs::create_directories(Folder());
    std::vector<World> worlds = {{"million.wrl", Million(), 2L * kColumns * kRows, "", ""},
                                 {"gear.wrl", Gear(), kCorners - 2L, "", ""}};
    for (World& w : worlds) {
        w.oursPng = (Folder() / ("ours-" + w.name + ".png")).string();
        w.theirsPng = (Folder() / ("view3dscene-" + w.name + ".png")).string();
    }
    const WholeProcess sheet{TriangleSheet(), OneTriangle(), 2L * kColumns * kRows};
    benchmark::RegisterBenchmark("WholeProcessLoad/triangles.wrl", WholeProcessLoad, &sheet)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    worldpictures::XServer x;
    std::vector<Picture> scribbles;
    if (!x.Display().empty())
        for (int corners : {10000, 100000})
            scribbles.push_back(
                {"scribble_" + std::to_string(corners) + ".wrl", Scribble(corners), x.Display()});
    for (const Picture& p : scribbles)
        benchmark::RegisterBenchmark(("WholeProcessPicture/" + p.name).c_str(), WholeProcessPicture,
                                     &p)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (World& w : worlds) {
        benchmark::RegisterBenchmark(("OursOpenShaded/" + w.name).c_str(), OursOpenShaded, &w)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (!x.Display().empty())
            benchmark::RegisterBenchmark(("View3dsceneOpenShaded/" + w.name).c_str(),
                                         View3dsceneOpenShaded, &w, x.Display())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    if (x.Display().empty())
        std::fprintf(stderr, "worldscan_open_bench: no Xvfb, view3dscene is not measured\n");
    dvbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const World& w : worlds) {
        const auto ours = reporter.seconds.find("OursOpenShaded/" + w.name);
        const auto theirs = reporter.seconds.find("View3dsceneOpenShaded/" + w.name);
        if (ours == reporter.seconds.end() || theirs == reporter.seconds.end())
            continue;
        worldpictures::Silhouette a, b;
        std::string why;
        const double overlap = worldpictures::Silhouetted(w.oursPng, a, why) &&
                                       worldpictures::Silhouetted(w.theirsPng, b, why)
                                   ? worldpictures::Overlap(a, b)
                                   : 0.0;
        std::printf("%s: ours %.0f ms (%ld triangles), view3dscene %.0f ms (%ld triangles), "
                    "pictures overlap %.3f, ratio %.2f\n",
                    w.name.c_str(), ours->second * 1e3, w.triangles, theirs->second * 1e3,
                    w.worldTriangles, overlap, ours->second / theirs->second);
    }
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
