#include "FwView.h"

// Until the rendering context is part of the kernel these answer as a view
// at scale 1 that draws nothing: device and model coordinates coincide.
namespace fw {

VcPoint2D DeviceToModel(VcGL*, const VcPoint2D& device) {
    return device;
}

double PixelLength(VcGL*, int pixels) {
    return pixels;
}

bool DrawsThroughGdi(VcGL*) {
    return false;
}

void DrawLine(VcGL*, VS_LINE*) {}
void DrawPolyline(VcGL*, VS_POLYLINE*, short) {}
void DrawArc(VcGL*, VcPoint2D&, VcPoint2D&, VcPoint2D&, VcPoint2D&, short, short) {}
void DrawPoint(VcGL*, VcPoint2D&) {}

short PrintOutput(VcGL*, VcString&) {
    return 1;
}

short DeliverProperty(VcGL* gl, VcString* text, VcString& property) {
    if (text)
        *text += property;
    else if (gl)
        PrintOutput(gl, property);
    return 0;
}

} // namespace fw
