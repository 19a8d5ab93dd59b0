#pragma once
// What the markup tools share: the standard attributes, the command layer
// name and the hand-over of commands, drawing on the window through the
// rendering context, and the inverting pen of rubber bands.
#include <cmath>
#include <cstdint>
#include <string>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"

#include "dvui/DvMsg.h"

class VcEHDB;
class VcGL;
class VcMarkupFile;
class VcMarkupLayer;
class VcModel;

namespace redpen::detail {

VS_ATTRIB StandardAttrib();

// The model's current markup file; with create, the first of its list made
// current, or a new one appended, when there is none.
VcMarkupFile* CurrentMarkupFile(VcModel* model, bool create);

// The name of the current layer of the model's current markup file, or the
// placeholder of a sender without one.
std::string CommandLayerName(VcModel* model);

// The command's text bytes to the table's view window (WM_COPYDATA with the
// markup command code); nothing while commands are off or without a window.
void SendCommand(VcEHDB* db, const std::string& text);

// An id token as commands carry it: the number with a trailing point.
std::string IdToken(uint32_t id);

// The context draws by GDI on dc while one lives (the window's picture, not
// the picture of a drawing pass); the device, drawing mode and pen cache
// come back after.
class DrawOnDC {
public:
    DrawOnDC(VcGL* gl, dvp::DvDC* dc);
    ~DrawOnDC();
    DrawOnDC(const DrawOnDC&) = delete;
    DrawOnDC& operator=(const DrawOnDC&) = delete;

private:
    VcGL* gl_;
    dvp::DvDC* kept_;
    short keptType_;
};

// Draws a markup with its layer's pen on the window and on the view's clean
// picture, so that wiping the tools' drawing keeps it.
void DrawLasting(VcEHDB* db, VcGL* gl, dvp::DvDC* dc, VcMarkupLayer* layer, VcEntity* entity);

// A one-pixel white pen in the inverting mode while one lives.
class InvertPen {
public:
    explicit InvertPen(dvp::DvDC* dc);
    ~InvertPen();
    InvertPen(const InvertPen&) = delete;
    InvertPen& operator=(const InvertPen&) = delete;
    // Segments of no length are left out: they would invert a lone pixel
    // that the next pass does not put back.
    void Line(dvui::DvPoint a, dvui::DvPoint b);
    void Polyline(const dvui::DvPoint* p, int n, bool closed);
    void Circle(dvui::DvPoint centre, int radius);

private:
    dvp::DvDC* dc_;
    dvp::DvPen* pen_ = nullptr;
    dvp::DvPen* old_ = nullptr;
    int rop_ = dvp::DV_R2_COPYPEN;
};

// A device position as a pixel, far values held inside the device range.
inline int Pixel(double v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::fmax(-1e8, std::fmin(1e8, v))));
}
inline dvui::DvPoint ToPixel(const VcPoint2D& p) {
    return {Pixel(p.x), Pixel(p.y)};
}

inline VcPoint3D Unit(VcPoint3D v) {
    v.UnitVec();
    return v;
}

} // namespace redpen::detail
