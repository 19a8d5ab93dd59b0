#include "Commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "dvui/DvApp.h"

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPageFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

// Fontconfig keeps its caches for the life of the process; text drawing
// starts it, and LeakSanitizer would count its caches as leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

int DrawUsage() {
    std::fprintf(stderr, "usage: dvhost draw FILE OUT.png [--gdi|--gl] [--size WxH | --dpi N] "
                         "[--mode N] [--no-axes]\n");
    return 2;
}

bool ParseSize(const char* text, int* width, int* height) {
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    long h = std::strtol(rest, &end, 10);
    if (end == rest || *end || w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

// At a fixed scale the picture is the model box at dots per inch of model
// millimetres, and the half pixel a hairline on the box's sides reaches
// beyond them: floor(extent / 25.4 * dpi + 0.75) + 1 pixels each way, with
// the box's left and top sides a quarter pixel right of and below the
// middle of the first pixel (1 for an empty model). False when that is more
// than an image holds.
bool SizeForDpi(const VcMinMax& box, double dpi, int* width, int* height) {
    *width = *height = 1;
    if (!box.IsFinite() || box.min.x > box.max.x || box.min.y > box.max.y)
        return true;
    const double k = dpi / 25.4;
    const double w = std::floor((box.max.x - box.min.x) * k + 0.75 + 1e-9) + 1.0;
    const double h = std::floor((box.max.y - box.min.y) * k + 0.75 + 1e-9) + 1.0;
    if (!(w <= 16384.0 && h <= 16384.0))
        return false;
    *width = std::max(1, int(w));
    *height = std::max(1, int(h));
    return true;
}

// Web pages and office documents are shown by engines that need the
// widgets' application object (sharing OpenGL contexts, set before it),
// made here in place of the painting one; off the screen unless a
// platform was asked for.
bool ShownByTheDocumentEngines(const char* file) {
    VcString path(file);
    short plugin = 0;
    VgGetFileType(path, &plugin, 0);
    return plugin == VD_PLUGIN_WEBLET;
}

void StartDocumentEngines() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dvui::DvStartWidgets("dvhost");
}

// A document shown in a window of its own (no entities to draw): its
// window's picture, through the plug-in's picture entry.
int DrawDocumentWindow(VcModel& model, const char* file, const char* out, int width, int height) {
    using SavePictureFn = short (*)(VcFile*, const char*, int, int);
    auto* doc = static_cast<VcFile*>(model.files.GetHead());
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_WEBLET, 0);
    auto save = module
                    ? reinterpret_cast<SavePictureFn>(dvp::ModuleSymbol(module, "HTMLSavePicture"))
                    : nullptr;
    if (!doc || !save) {
        std::fprintf(stderr, "dvhost: %s has no picture to draw\n", file);
        return 1;
    }
    if (save(doc, out, width, height) != 0) {
        std::fprintf(stderr, "dvhost: the picture of %s cannot be written to %s\n", file, out);
        return 1;
    }
    std::printf("drawn=%s display=window mode=0 size=%dx%d\n", out, width, height);
    return 0;
}

} // namespace

// The picture is drawn as a view on the screen shows it, into an image
// instead of a window; no display is needed.
int DrawCommand(int argc, char** argv) {
    if (argc < 2)
        return DrawUsage();
    const char* file = argv[0];
    const char* out = argv[1];
    short displayType = 0; // as the load chose
    short renderMode = 0;
    int width = 800, height = 600;
    double dpi = 0.0;
    bool axes = true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gdi") == 0) {
            displayType = 2;
        } else if (std::strcmp(argv[i], "--gl") == 0) {
            displayType = 1;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!ParseSize(argv[++i], &width, &height))
                return DrawUsage();
        } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            const char* last = text + std::strlen(text);
            auto [end, ec] = std::from_chars(text, last, dpi);
            if (ec != std::errc() || end != last || !(dpi >= 1.0 && dpi <= 100000.0))
                return DrawUsage();
        } else if (std::strcmp(argv[i], "--no-axes") == 0) {
            // The axis cross left out: the picture holds the model alone.
            axes = false;
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long mode = std::strtol(argv[++i], &end, 10);
            if (*end || mode < 1 || mode > 6)
                return DrawUsage();
            renderMode = short(mode);
        } else {
            return DrawUsage();
        }
    }
    if (!Readable(file))
        return 1;
    if (OutputIsInput(file, out))
        return 2;
    const bool documentWindow = ShownByTheDocumentEngines(file);
    if (documentWindow)
        StartDocumentEngines();
    dvp::DvPaintInit();

    VcGL gl;
    VcModel model;
    model.gl = &gl;
    gl.model = &model;
    gl.ReSize(width, height);
    short result = LoadModel(file, model);
    if (result != 0) {
        std::fprintf(stderr, "dvhost: cannot load %s (result %d)\n", file, result);
        return 1;
    }
    if (documentWindow)
        return DrawDocumentWindow(model, file, out, width, height);
    {
        // A picture of nothing is no picture: say so instead of writing one.
        VcMinMax box;
        model.GetMBox(&box);
        std::string why;
        if (VgBoxDrawability(box, &why) == VdDrawability::NotDrawable) {
            std::fprintf(stderr, "dvhost: nothing of %s can be drawn: it %s\n", file, why.c_str());
            return 1;
        }
    }
    if (dpi > 0.0) {
        VcMinMax box;
        model.GetMBox(&box);
        if (!SizeForDpi(box, dpi, &width, &height)) {
            std::fprintf(stderr, "dvhost: %s is too large to draw at %g dpi\n", file, dpi);
            return 1;
        }
        gl.ReSize(width, height);
    }
    if (displayType)
        gl.displayType = displayType;
    if (renderMode)
        gl.renderMode = renderMode;
    if (!axes)
        gl.showAxes = 0;

    dvp::DvImage image(width, height);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    gl.ZoomFit(0);
    if (dpi > 0.0) {
        // One pixel is 25.4 / dpi mm; the box's left and top sides lie
        // three quarters of a pixel inside the picture's left and top
        // borders (GDI's device pixels are centred on whole coordinates, so
        // the border is at -0.5; OpenGL's on halves): a hairline on them,
        // half a pixel to either side, is within the picture, and edges on
        // the file's grid fall neither on a pixel's centre nor on its
        // border, where the fill rules break ties, in either back end.
        const double k = 25.4 / dpi;
        gl.view.SCALE = gl.view.INITSCALE * k;
        VcMinMax box;
        model.GetMBox(&box);
        const double sx = ((box.max.x - box.min.x) / k - width) / 2.0 + 0.25;
        const double sy = ((box.max.y - box.min.y) / k - height) / 2.0 + 0.25;
        const VcPoint3D shift(-sx * k, sy * k, 0.0);
        gl.view.ORG = gl.view.ORG + shift;
        gl.view.EYE = gl.view.EYE + shift;
    }
    // As a view draws: on the draw thread, the picture ready once "done" is
    // set. Messages of the pass go to stderr.
    model.Draw(2);
    gl.WaitUntilDrawThread();
    gl.SetHDC(nullptr);
    // A page its reader could not make would come out blank: the reader's
    // message says why, and no picture is written.
    const VcPageFile* failed = nullptr;
    VgForEach<VcFile>(model.files, [&](VcFile& doc) {
        const auto* pages = dynamic_cast<const VcPageFile*>(&doc);
        if (pages && pages->PageDrawFailed())
            failed = pages;
        return !failed;
    });
    if (failed) {
        std::fprintf(stderr, "dvhost: page %d of %s cannot be drawn\n", failed->curPage, file);
        return 1;
    }
    if (gl.displayType != 2 && !gl.hglrc) {
        std::fprintf(stderr, "dvhost: no OpenGL context on this machine\n");
        return 1;
    }
    if (!image.SavePng(out)) {
        std::fprintf(stderr, "dvhost: cannot write %s\n", out);
        return 1;
    }
    std::printf("drawn=%s display=%s mode=%d size=%dx%d\n", out, gl.displayType == 2 ? "gdi" : "gl",
                gl.renderMode, width, height);
    return 0;
}
