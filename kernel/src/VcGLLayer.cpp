// Layers of a picture: a document (or a symbol) whose background-coloured
// objects must clear only what it drew itself is drawn on a transparent
// layer of its own and then laid over the picture below: a bitmap of the
// drawing layer in GDI, an off-screen target of the OpenGL context in
// OpenGL, so that both back ends give one picture.
#include "corvane/VcGL.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"

struct VcGLLayers {
    struct Layer {
        dvp::DvDC* below = nullptr;
        dvp::DvDC* dc = nullptr;
        dvp::DvImage* image = nullptr;
        int x = 0, y = 0;
        int width = 0, height = 0;
        // OpenGL: the target drawn into before this layer.
        dvp::DvGLTarget* glBelow = nullptr;
    };
    std::vector<Layer> stack;
    // The OpenGL layers' targets, one a depth, kept from pass to pass; their
    // buffers die with the context.
    std::vector<dvp::DvGLTarget*> glTargets;
    std::vector<std::uint8_t> pixels;
    ~VcGLLayers() {
        for (dvp::DvGLTarget* t : glTargets)
            delete t;
    }
};

namespace {

// Beyond a few pixels of margin the layer holds nothing of its box.
constexpr int kLayerMargin = 2;

// Device rectangle [left, right) x [top, bottom), y downward.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The device box of corners within the area below (the frame, or the layer
// under this one); false when they leave nothing of it.
bool Within(double x0, double y0, double x1, double y1, int ax, int ay, int aw, int ah, Rect* out) {
    const double left = std::max(double(ax), std::floor(x0) - kLayerMargin);
    const double top = std::max(double(ay), std::floor(y0) - kLayerMargin);
    const double right = std::min(double(ax) + aw, std::ceil(x1) + kLayerMargin + 1);
    const double bottom = std::min(double(ay) + ah, std::ceil(y1) + kLayerMargin + 1);
    if (!(left < right) || !(top < bottom))
        return false;
    *out = {int(left), int(top), int(right), int(bottom)};
    return true;
}

// Colours no entity has: the next pen sends its colour to OpenGL again.
void ForgetGlColour(dvp::DvColorRef& pen, dvp::DvColorRef& brush) {
    pen = 0xFF000000u;
    brush = 0xFF000000u;
}

// Clears the rectangle of the bound target to transparent and far.
void ClearGlRect(const Rect& r, int frameHeight) {
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, frameHeight - r.bottom, r.right - r.left, r.bottom - r.top);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (!scissor)
        glDisable(GL_SCISSOR_TEST);
}

// The pixels at (x, y) (GL's, y upward) laid on the bound target as
// premultiplied colour: over it, or cutting their shape out of it.
void LayGlPixels(int x, int y, int w, int h, int frameWidth, int frameHeight, bool cutOut,
                 const std::uint8_t* pixels) {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(cutOut ? GL_ZERO : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelZoom(1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, frameWidth, 0.0, frameHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2i(x, y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

} // namespace

short VcGL::BeginLayer(const VcMinMax& box) {
    if (!(box.min.x <= box.max.x) || !(box.min.y <= box.max.y))
        return 1;
    // The picture drawn on now: the window's DC, or the bound OpenGL target.
    const bool byGl = displayType != 2;
    if (byGl ? !(hglrc && hglrc->IsCurrent() && hglrc->bound) : !hdc)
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
    int ax = 0, ay = 0;
    int aw = byGl ? hglrc->bound->width : hdc->Width();
    int ah = byGl ? hglrc->bound->height : hdc->Height();
    if (layers_ && !layers_->stack.empty()) {
        const VcGLLayers::Layer& under = layers_->stack.back();
        ax = under.x;
        ay = under.y;
        aw = under.width;
        ah = under.height;
    }
    Rect r;
    if (!Within(x0, y0, x1, y1, ax, ay, aw, ah, &r))
        return 1;
    if (!layers_)
        layers_ = new VcGLLayers;
    VcGLLayers::Layer layer;
    layer.x = r.left;
    layer.y = r.top;
    layer.width = r.right - r.left;
    layer.height = r.bottom - r.top;
    if (byGl) {
        dvp::DvGLTarget* below = hglrc->bound;
        const size_t depth = layers_->stack.size();
        if (layers_->glTargets.size() <= depth)
            layers_->glTargets.resize(depth + 1, nullptr);
        if (!hglrc->Bind(layers_->glTargets[depth], below->width, below->height)) {
            // Bound again at its own size: Bind remakes nothing then.
            dvp::DvGLTarget* again = below;
            hglrc->Bind(again, below->width, below->height);
            return 1;
        }
        ClearGlRect(r, below->height);
        layer.glBelow = below;
        layers_->stack.push_back(layer);
        ForgetGlColour(penColor, brushColor);
        return 0;
    }
    layer.below = hdc;
    layer.image = new dvp::DvImage(layer.width, layer.height, true);
    layer.dc = dvp::DvDC::CreateForImage(layer.image);
    layer.dc->SetViewportOrg(-layer.x, -layer.y);
    layer.dc->SetBkMode(dvp::DV_TRANSPARENT);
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
    if (dvp::DvGLTarget* below = layer.glBelow) {
        // Without the context current the layer cannot be laid on anything.
        if (!hglrc || !hglrc->IsCurrent())
            return 1;
        const int w = layer.width, h = layer.height;
        const int x = layer.x, y = below->height - (layer.y + h);
        std::vector<std::uint8_t>& pixels = layers_->pixels;
        pixels.resize(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Bound again at its own size: Bind remakes nothing then.
        dvp::DvGLTarget* again = below;
        hglrc->Bind(again, below->width, below->height);
        LayGlPixels(x, y, w, h, below->width, below->height, cutOut, pixels.data());
        ForgetGlColour(penColor, brushColor);
        return 0;
    }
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
