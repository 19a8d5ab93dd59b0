#pragma once
// The picture dvhost draws of a file held against the same file drawn here
// in the same view, after the test changed what it loaded (a text given the
// glyphs it should show, say): what one picture inks that the other does
// not, pixel by pixel.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/ReaderHarness.h"

namespace dvtest {

// A view of `dvhost draw`, without the axes: its size, display (2 GDI,
// 1 OpenGL) and render mode (0: as the load chose).
struct HostView {
    int width = 800;
    int height = 600;
    short displayType = 2;
    short renderMode = 0;
};

// The arguments of `dvhost draw FILE PNG` for the view.
inline std::vector<std::string> DrawArgs(const std::string& file, const std::string& png,
                                         const HostView& v) {
    std::vector<std::string> args = {
        "draw",     file,
        png,        v.displayType == 2 ? "--gdi" : "--gl",
        "--size",   std::to_string(v.width) + "x" + std::to_string(v.height),
        "--no-axes"};
    if (v.renderMode) {
        args.push_back("--mode");
        args.push_back(std::to_string(v.renderMode));
    }
    return args;
}

// The file loaded through the model as dvhost loads it: the context sized
// to the view first, with the colours dvhost starts with (the settings'
// defaults: white entities in real colours, the background of its picture).
inline Loaded LoadForView(const std::string& path, const HostView& v, const dvp::DvImage& host,
                          short pluginId = -1) {
    vgGVariable.backColor = host.Pixel(0, 0);
    vgGVariable.entityColor = 0xFFFFFF;
    vgGVariable.blackWhite = 2;
    Loaded l = LoadFile(path, pluginId, v.width, v.height);
    l.gl->model = l.model.get();
    return l;
}

// What dvhost draws of the loaded model in the view.
inline std::unique_ptr<dvp::DvImage> DrawForView(Loaded& l, const HostView& v) {
    auto image = std::make_unique<dvp::DvImage>(v.width, v.height);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image.get()));
    VcGL& gl = *l.gl;
    gl.displayType = v.displayType;
    if (v.renderMode)
        gl.renderMode = v.renderMode;
    gl.showAxes = 0;
    gl.SetHDC(dc.get());
    gl.ZoomFit(0);
    l.model->Draw(2);
    gl.WaitUntilDrawThread();
    gl.SetHDC(nullptr);
    return image;
}

// Pixels that differ from the picture's top left corner (its background):
// both pictures come from one renderer, so any colour but the background's
// counts, a dark pen on a dark background too.
inline std::vector<bool> Ink(const dvp::DvImage& img) {
    const dvp::DvColorRef back = img.Pixel(0, 0);
    std::vector<bool> ink(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const dvp::DvColorRef p = img.Pixel(x, y);
            ink[size_t(y) * size_t(img.Width()) + size_t(x)] =
                std::abs(int(dvp::DvRed(p)) - int(dvp::DvRed(back))) +
                    std::abs(int(dvp::DvGreen(p)) - int(dvp::DvGreen(back))) +
                    std::abs(int(dvp::DvBlue(p)) - int(dvp::DvBlue(back))) >
                24;
        }
    return ink;
}

// How many pixels are inked.
inline int InkCount(const dvp::DvImage& img) {
    int n = 0;
    for (bool b : Ink(img))
        n += b;
    return n;
}

// Marked pixels of a with no marked pixel of b within reach pixels (two
// masks of pictures w x h).
inline int MarkNotIn(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h,
                     int reach) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y) * size_t(w) + size_t(x)])
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int u = x + dx, t = y + dy;
                    near =
                        u >= 0 && t >= 0 && u < w && t < h && b[size_t(t) * size_t(w) + size_t(u)];
                }
            n += !near;
        }
    return n;
}

// Inked pixels of a with no ink of b within reach pixels (the pictures are
// of one size); -1 when they are not.
inline int InkNotIn(const dvp::DvImage& a, const dvp::DvImage& b, int reach) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    return MarkNotIn(Ink(a), Ink(b), a.Width(), a.Height(), reach);
}

// Pixels of the colour, each channel within 24 of it.
inline std::vector<bool> Marked(const dvp::DvImage& img, dvp::DvColorRef colour) {
    std::vector<bool> marked(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const dvp::DvColorRef p = img.Pixel(x, y);
            marked[size_t(y) * size_t(img.Width()) + size_t(x)] =
                std::abs(int(dvp::DvRed(p)) - int(dvp::DvRed(colour))) <= 24 &&
                std::abs(int(dvp::DvGreen(p)) - int(dvp::DvGreen(colour))) <= 24 &&
                std::abs(int(dvp::DvBlue(p)) - int(dvp::DvBlue(colour))) <= 24;
        }
    return marked;
}

} // namespace dvtest
