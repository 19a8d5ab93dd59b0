#pragma once
// Windows metafiles in memory: checked, measured and drawn into pixels by
// libwmf, for every library that shows them.
#include <cstddef>
#include <cstdint>

#include "dvpaint/dvpaint_export.h"

namespace dvp {

class DvImage;

// A standard metafile (with or without its placeable header) whose records
// run whole up to the end record.
DVPAINT_EXPORT bool DvIsWellFormedMetafile(const std::uint8_t* data, std::size_t size);
// The metafile's size in pixels at 96 dots per inch (from its placeable
// header, else from its window extent); false when it tells none.
DVPAINT_EXPORT bool DvMetafileSize(const std::uint8_t* data, std::size_t size, int* width,
                                   int* height);
// The metafile drawn into pixels, width × height (its own size for 0),
// each side bounded by maxSide; null when it cannot be drawn or holds
// records the player could not draw in bounded time.
DVPAINT_EXPORT DvImage* DvRenderMetafile(const std::uint8_t* data, std::size_t size, int maxSide,
                                         int width = 0, int height = 0);

} // namespace dvp
