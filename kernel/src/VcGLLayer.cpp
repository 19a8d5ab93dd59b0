// Layers of a GDI picture: a document (or a symbol) whose background-coloured
// objects must clear only what it drew itself is drawn on a transparent
// layer of its own and then laid over the picture below.
#include "corvane/VcGL.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dvpaint/DvPaint.h"

struct VcGLLayers {
    struct Layer {
        dvp::DvDC* below;
        dvp::DvDC* dc;
        dvp::DvImage* image;
        int x, y;
        int width, height;
    };
    std::vector<Layer> stack;
};

namespace {

// Beyond a few pixels of margin the layer holds nothing of its box.
constexpr int kLayerMargin = 2;

} // namespace

short VcGL::BeginLayer(const VcMinMax& box) {
    if (displayType != 2 || !hdc || !(box.min.x <= box.max.x) || !(box.min.y <= box.max.y))
        return 1;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        VcPoint2D p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y);
        const VcPoint2D d = ToDevice(p);
        if (!std::isfinite(d.x) || !std::isfinite(d.y))
            return 1;
        x0 = std::min(x0, d.x);
        y0 = std::min(y0, d.y);
        x1 = std::max(x1, d.x);
        y1 = std::max(y1, d.y);
    }
    // Within the picture below: the window, or the layer under this one.
    int ax = 0, ay = 0, aw = hdc->Width(), ah = hdc->Height();
    if (layers_ && !layers_->stack.empty()) {
        const VcGLLayers::Layer& under = layers_->stack.back();
        ax = under.x;
        ay = under.y;
        aw = under.width;
        ah = under.height;
    }
    const double left = std::max(double(ax), std::floor(x0) - kLayerMargin);
    const double top = std::max(double(ay), std::floor(y0) - kLayerMargin);
    const double right = std::min(double(ax) + aw, std::ceil(x1) + kLayerMargin + 1);
    const double bottom = std::min(double(ay) + ah, std::ceil(y1) + kLayerMargin + 1);
    if (!(left < right) || !(top < bottom))
        return 1;
    VcGLLayers::Layer layer;
    layer.below = hdc;
    layer.x = int(left);
    layer.y = int(top);
    layer.width = int(right - left);
    layer.height = int(bottom - top);
    layer.image = new dvp::DvImage(layer.width, layer.height, true);
    layer.dc = dvp::DvDC::CreateForImage(layer.image);
    layer.dc->SetViewportOrg(-layer.x, -layer.y);
    layer.dc->SetBkMode(dvp::DV_TRANSPARENT);
    if (!layers_)
        layers_ = new VcGLLayers;
    layers_->stack.push_back(layer);
    hdc = layer.dc;
    if (pen)
        hdc->SelectPen(pen);
    if (brush)
        hdc->SelectBrush(brush);
    return 0;
}

short VcGL::EndLayer(bool cutOut) {
    if (!layers_ || layers_->stack.empty())
        return 1;
    const VcGLLayers::Layer layer = layers_->stack.back();
    layers_->stack.pop_back();
    hdc = layer.below;
    if (hdc)
        hdc->BlendImage(layer.x, layer.y, layer.image, cutOut);
    delete layer.dc;
    dvp::DvDeleteObject(layer.image);
    if (hdc && pen)
        hdc->SelectPen(pen);
    if (hdc && brush)
        hdc->SelectBrush(brush);
    return 0;
}

bool VcGL::InLayer() const {
    return layers_ && !layers_->stack.empty();
}

void VcGL::DropLayers() {
    while (InLayer())
        EndLayer(false);
    delete layers_;
    layers_ = nullptr;
}
