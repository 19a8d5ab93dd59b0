#pragma once
// Painting a window with the 2D drawing layer: a window's WM_PAINT draws on
// a device context over a picture of its client area, which is then shown.
#include <functional>

#include "dvui/DvMsg.h"
#include "dvui/dvui_export.h"

namespace dvp {
class DvDC;
}

namespace dvui {

struct DvPaintStruct;

// From OnPaint: `draw` gets the DC and the client rectangle (the picture
// starts in the window colour).
DVUI_EXPORT void DvPaintWithDC(DvPaintStruct& ps,
                               const std::function<void(dvp::DvDC*, const DvRect&)>& draw);

} // namespace dvui
