#pragma once
// The Qt objects behind the layer's bitmaps.
#include <QtGui/QImage>

#include "dvpaint/DvPaint.h"

namespace dvp {

struct DvImage::Impl {
    QImage image;
};

} // namespace dvp
