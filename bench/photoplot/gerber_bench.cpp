// Loading and drawing every .gbx file of the shared Gerber folder at 600 dpi
// into a PNG picture, as `dvhost draw FILE OUT.png --gdi --dpi 600` does (a
// file too large for a picture at that scale is loaded only), against
// gerbv's PNG export of the same files at the same resolution, both timed in
// one run. Counters: files, gerbv_seconds (per pass) and time_ratio (our time
// over gerbv's, below 1 when the reader and the view are the faster).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "dvpaint/DvPaint.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 600.0;

std::vector<std::string> GerberFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(DV_DATA_DIR) / "gerber", ec))
        if (e.path().extension() == ".gbx")
            out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The file through the plug-in table into a model, drawn on the draw thread
// into a picture of its box at 600 dpi, saved as PNG; false when it fails.
bool LoadAndDraw(const std::string& file, const std::string& png) {
    VcGL gl;
    VcModel model;
    model.gl = &gl;
    gl.model = &model;
    gl.ReSize(800, 600);
    VcString path(file.c_str());
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);
    VcFile* doc = nullptr;
    unsigned char added = 0;
    if (model.LoadFile(path, type, plugin, &doc, &added, 0) != 0)
        return false;
    VcMinMax box;
    model.GetMBox(&box);
    const double k = kDpi / 25.4;
    int w = 1, h = 1;
    if (box.IsFinite() && box.min.x <= box.max.x) {
        const double ew = std::ceil((box.max.x - box.min.x) * k - 1e-9);
        const double eh = std::ceil((box.max.y - box.min.y) * k - 1e-9);
        // Beyond what a picture holds dvhost refuses to draw; so does this.
        if (!(ew <= 16384.0 && eh <= 16384.0))
            return true;
        w = std::max(1, int(ew));
        h = std::max(1, int(eh));
    }
    gl.ReSize(w, h);
    gl.displayType = 2;
    dvp::DvImage image(w, h);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    gl.ZoomFit(0);
    gl.view.SCALE = gl.view.INITSCALE / k;
    model.Draw(2);
    gl.WaitUntilDrawThread();
    gl.SetHDC(nullptr);
    return image.SavePng(png.c_str());
}

bool Gerbv(const std::string& file, const std::string& png) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // gerbv's warnings about the test files are not the benchmark's.
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        execlp("gerbv", "gerbv", "-x", "png", "-D", "600", "-o", png.c_str(), file.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_GerberFolderAt600Dpi(benchmark::State& state) {
    LoadInitFile(nullptr);
    vgGVariable.messageMode = 1;
    dvp::DvPaintInit();
    const std::vector<std::string> files = GerberFiles();
    if (files.empty()) {
        state.SkipWithError("no .gbx files in the shared data");
        return;
    }
    const fs::path out =
        fs::temp_directory_path() / ("photoplot-bench-" + std::to_string(getpid()));
    fs::create_directories(out);
    const std::string ours = (out / "ours.png").string(), theirs = (out / "gerbv.png").string();
    double oursTotal = 0.0, theirsTotal = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& f : files)
            if (!LoadAndDraw(f, ours)) {
                state.SkipWithError(("cannot load or draw " + f).c_str());
                return;
            }
        const auto t1 = std::chrono::steady_clock::now();
        for (const std::string& f : files)
            if (!Gerbv(f, theirs)) {
                state.SkipWithError("gerbv cannot be run");
                return;
            }
        const auto t2 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        oursTotal += s;
        theirsTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    fs::remove_all(out);
    const double n = double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["gerbv_seconds"] = theirsTotal / n;
    state.counters["time_ratio"] = oursTotal / theirsTotal;
}
BENCHMARK(BM_GerberFolderAt600Dpi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
