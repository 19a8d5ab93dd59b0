#pragma once
// For the program's windows only: the Qt image behind a bitmap of the 2D
// drawing layer, so a widget can show a finished picture. Keeps Qt out of
// DvPaint.h.
#include <QtGui/QImage>

#include "dvpaint/DvPaint.h"

namespace dvp {

// The image itself, not a copy; valid while the bitmap lives.
DVPAINT_EXPORT QImage& DvQImage(DvImage& image);

} // namespace dvp
