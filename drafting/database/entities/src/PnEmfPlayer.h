#pragma once
#include "PnEntitiesPrivate.h"
// A small player of enhanced metafiles: the header, lines, polygons,
// rectangles, ellipses, solid pens and brushes and the window mapping, which
// is what drawings place as pictures. Other records are passed over.
#include <cstddef>
#include <cstdint>

namespace dvp {
class DvImage;
}

// The bits begin with an enhanced metafile header whose sizes agree with
// them.
bool GfIsEnhancedMetafile(const std::uint8_t* bits, std::size_t size);
// The picture played into a white bitmap of width × height; null for bits
// that hold no enhanced metafile or a side below 1.
dvp::DvImage* GfPlayEnhMetafile(const std::uint8_t* bits, std::size_t size, int width, int height);
