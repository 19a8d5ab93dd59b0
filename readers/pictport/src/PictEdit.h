#pragma once
// The pixel edits of raster pages: each works on 0xFFRRGGBB pictures and
// answers false, leaving the picture as it was, when it cannot be done.
#include <memory>

#include "dvpaint/DvPaint.h"

namespace pictport {

// A part of a picture in pixels: left and top inside, right and bottom
// outside.
struct PixelArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The part of the area inside the picture.
PixelArea Clip(const dvp::DvImage& image, const PixelArea& area);

std::unique_ptr<dvp::DvImage> Clone(const dvp::DvImage& image);

// Every channel c becomes 255 - c.
void Invert(dvp::DvImage& image);

// Brightness and contrast of every channel in the area: c becomes
// ((c - 128) * (255 + contrast) / 255 + 128) * factor, rounded and kept
// within 0..255.
void Adjust(dvp::DvImage& image, const PixelArea& area, double factor, double contrast);

// Each channel in the area becomes the median of the window of that many
// columns and rows around it (the border pixels repeated outside the
// picture). Windows of 1 to kMostMedianSide a side.
inline constexpr int kMostMedianSide = 15;
bool Median(dvp::DvImage& image, const PixelArea& area, int columns, int rows);

// The picture turned counter-clockwise by the angle in degrees as it is
// seen: quarter turns move pixels exactly; other angles are sampled
// bilinearly onto white, the picture growing to hold the turned whole
// (keepSize false) or keeping its size around the centre. Null when the
// turned picture would be larger than maxPixels.
std::unique_ptr<dvp::DvImage> Rotate(const dvp::DvImage& image, double degrees, bool keepSize,
                                     long long maxPixels);

// The display smoothing: off (mode 0), a 3 x 3 box (mode 1) or a 3 x 3
// weighted window (mode 2), mixed with the picture at level percent.
void Smooth(dvp::DvImage& image, int mode, int level);

} // namespace pictport
