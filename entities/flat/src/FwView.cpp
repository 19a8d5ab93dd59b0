#include "FwView.h"

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcWindowControl.h"

namespace flatwork::detail {

VcPoint2D DeviceToModel(VcGL* gl, const VcPoint2D& device) {
    if (!gl)
        return device;
    VcPoint2D d = device;
    const VcPoint3D p = gl->view.DC2GC(d);
    return VcPoint2D(p.x, p.y);
}

double PixelLength(VcGL* gl, int pixels) {
    if (!gl)
        return pixels;
    double length = 0.0;
    gl->view.DL2VDL(pixels, &length);
    return length;
}

bool DrawsThroughGdi(VcGL* gl) {
    return gl && gl->displayType == 2;
}

void DrawLine(VcGL* gl, VS_LINE* line) {
    if (gl)
        gl->DrawLine(line);
}

void DrawPolyline(VcGL* gl, VS_POLYLINE* polyline, short option) {
    if (gl)
        gl->DrawPolyline(polyline, option);
}

void DrawArc(VcGL* gl, VcPoint2D& boxMin, VcPoint2D& boxMax, VcPoint2D& start, VcPoint2D& end,
             short fill, short arc) {
    if (gl)
        gl->DrawArc(boxMin, boxMax, start, end, fill, arc);
}

void DrawPoint(VcGL* gl, VcPoint2D& p) {
    if (gl)
        gl->DrawPoint(p);
}

short DrawFilledLoops(VcGL* gl, const VS_POLYLINE* loops, int count) {
    return gl ? gl->DrawFilledLoops(loops, count) : 1;
}

void SetPen(VcGL* gl, const VS_ATTRIB& attrib, uint32_t colour) {
    if (!gl)
        return;
    int pixels = 0;
    gl->view.VDL2DL(attrib.width, &pixels);
    gl->SettingPen(attrib.lineType, pixels, colour);
}

short PrintOutput(VcGL* gl, VcString& text) {
    return gl ? gl->PrintOnOutPutWnd(text, 0, 0, 0, nullptr, nullptr) : 1;
}

short DeliverProperty(VcGL* gl, VcString* text, VcString& property) {
    if (text)
        *text += property;
    else if (gl)
        PrintOutput(gl, property);
    return 0;
}

} // namespace flatwork::detail
