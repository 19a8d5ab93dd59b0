#pragma once
// Windows metafiles and device-independent bitmaps, in memory: the form in
// which markup records store pictures and icons.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dvp {
class DvImage;
}

namespace redpen::detail {

// The metafile's size in pixels at 96 dots per inch (from its placeable
// header, else from its window extent); false when it tells none.
bool MetafileSize(const uint8_t* data, size_t size, int* width, int* height);
// The metafile drawn into pixels by libwmf, at its size (bounded by maxSide
// a side); null when it cannot be drawn.
dvp::DvImage* RenderMetafile(const uint8_t* data, size_t size, int maxSide);
// A placeable metafile of one bitmap record that holds the pixels, one
// metafile unit a pixel.
std::vector<uint8_t> MetafileOfBitmap(const dvp::DvImage& image);

} // namespace redpen::detail
