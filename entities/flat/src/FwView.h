#pragma once
// What the 2D entities ask of the rendering context and its view
// parameters, gathered in one place. Without a context (null) points and
// lengths pass unchanged and nothing is drawn.
#include <cstdint>

#include "corvane/VcPoint2D.h"
#include "corvane/VcString.h"
#include "corvane/VsRecords2D.h"

class VcGL;
struct VS_ATTRIB;

namespace flatwork::detail {

// Picks reach this many device pixels from the entity.
inline constexpr int kPickPixels = 10;

// The model point under a device point, on the view plane.
VcPoint2D DeviceToModel(VcGL* gl, const VcPoint2D& device);
// The model length of a number of device pixels.
double PixelLength(VcGL* gl, int pixels);
// True when the context draws through GDI (arcs are one primitive there).
bool DrawsThroughGdi(VcGL* gl);

void DrawLine(VcGL* gl, VS_LINE* line);
void DrawPolyline(VcGL* gl, VS_POLYLINE* polyline, short option);
void DrawArc(VcGL* gl, VcPoint2D& boxMin, VcPoint2D& boxMax, VcPoint2D& start, VcPoint2D& end,
             short fill, short arc);
void DrawPoint(VcGL* gl, VcPoint2D& p);
// The loops as one region filled by the even-odd rule; 1 when nothing is
// filled.
short DrawFilledLoops(VcGL* gl, const VS_POLYLINE* loops, int count);

// The pen of the attributes' line type and width (in device pixels) in the
// colour given.
void SetPen(VcGL* gl, const VS_ATTRIB& attrib, uint32_t colour);

// The text to the view's output window; 1 when the host has none.
short PrintOutput(VcGL* gl, VcString& text);
// Where a property text goes: appended to text when one is given (or there
// is no view), else to the view's output window. 0.
short DeliverProperty(VcGL* gl, VcString* text, VcString& property);

} // namespace flatwork::detail
