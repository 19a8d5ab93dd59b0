/*
 * Reads and writes pictures stored as Windows metafiles and as device-independent bitmaps.
 * RenderMetafile checks the bytes, then tries SingleBitmap, which gives back the stored pixels
 * unscaled, and falls back on the general renderer for other metafiles. MetafileOfBitmap writes
 * the very record layout that SingleBitmap recognises, so the two must change together. Both lean
 * on the bitmap pair VgEncodeDib and VgDecodeDib, and the image a decoder returns belongs to the
 * caller.
 */
#include "MarkupMetafile.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dvpaint/DvMetafile.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"

#include "redpen/VcMarkupPicture.h"

using dvp::LoadLE;
using dvp::StoreLE;

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr uint32_t kSrcCopy = 0x00CC0020u;

// The placeable header is optional, so the standard header starts at byte 22 or at 0.
size_t HeaderStart(const uint8_t* data, size_t size) {
    return size >= kPlaceableSize && LoadLE<uint32_t>(data) == kPlaceableKey ? kPlaceableSize : 0;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    const size_t at = out.size();
    out.resize(at + 2);
    StoreLE<uint16_t>(out.data() + at, v);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    StoreLE<uint32_t>(out.data() + at, v);
}

} // namespace

bool VgIsWellFormedMetafile(const uint8_t* data, size_t size) {
    return dvp::DvIsWellFormedMetafile(data, size);
}

namespace redpen::detail {

bool MetafileSize(const uint8_t* data, size_t size, int* width, int* height) {
    return dvp::DvMetafileSize(data, size, width, height);
}

namespace {

// The bitmap of a metafile that holds nothing but one bitmap drawn whole
// over its window (as the markup library writes pictures), decoded as it
// is: no resampling, the same pixels back.
dvp::DvImage* SingleBitmap(const uint8_t* data, size_t size) {
    size_t at = HeaderStart(data, size) + kHeaderSize;
    const uint8_t* bitmap = nullptr;
    size_t bitmapSize = 0;
    int extW = 0, extH = 0, destW = 0, destH = 0, srcW = 0, srcH = 0;
    while (at + 6 <= size) {
        const uint32_t words = LoadLE<uint32_t>(data + at);
        const uint16_t function = LoadLE<uint16_t>(data + at + 4);
        // Record sizes count 16-bit words, including the six bytes of size and function.
        const size_t length = static_cast<size_t>(words) * 2;
        if (function == 0)
            break;
        // Metafile parameters are stored last argument first, so the height comes before the
        // width.
        if (function == kSetWindowExt && length >= 10) {
            extH = LoadLE<int16_t>(data + at + 6);
            extW = LoadLE<int16_t>(data + at + 8);
        } else if (function == kStretchDib && length > 28 && !bitmap) {
            const uint8_t* p = data + at + 6;
            if (LoadLE<uint32_t>(p) != kSrcCopy)
                return nullptr;
            srcH = LoadLE<int16_t>(p + 6);
            srcW = LoadLE<int16_t>(p + 8);
            if (LoadLE<int16_t>(p + 10) != 0 || LoadLE<int16_t>(p + 12) != 0 ||
                LoadLE<int16_t>(p + 18) != 0 || LoadLE<int16_t>(p + 20) != 0)
                return nullptr;
            destH = LoadLE<int16_t>(p + 14);
            destW = LoadLE<int16_t>(p + 16);
            bitmap = p + 22;
            bitmapSize = length - 28;
        } else if (function != kSetWindowOrg) {
            return nullptr;
        }
        at += length;
    }
    // Source, destination and window must agree in size; otherwise drawing would scale the bitmap
    // and its raw pixels would not be the picture.
    if (!bitmap || srcW != destW || srcH != destH || destW != extW || destH != extH)
        return nullptr;
    dvp::DvImage* image = VgDecodeDib(bitmap, bitmapSize);
    // The decoder is given a side limit and the bitmap has its own header, so the decoded size is
    // checked against the record's.
    if (image && (image->Width() != srcW || image->Height() != srcH)) {
        dvp::DvDeleteObject(image);
        return nullptr;
    }
    return image;
}

} // namespace

dvp::DvImage* RenderMetafile(const uint8_t* data, size_t size, int maxSide) {
    if (!VgIsWellFormedMetafile(data, size))
        return nullptr;
    if (dvp::DvImage* exact = SingleBitmap(data, size))
        return exact;
    return dvp::DvRenderMetafile(data, size, maxSide);
}

std::vector<uint8_t> MetafileOfBitmap(const dvp::DvImage& image) {
    const std::vector<uint8_t> dib = VgEncodeDib(image);
    // The records hold signed 16-bit sizes, hence the bound of 32767.
    const int w = std::min(image.Width(), 32767), h = std::min(image.Height(), 32767);
    std::vector<uint8_t> out;
    // Placeable header: one unit a pixel at 96 dots per inch.
    Put32(out, kPlaceableKey);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(w));
    Put16(out, static_cast<uint16_t>(h));
    Put16(out, 96);
    Put32(out, 0);
    // The checksum is the XOR of the ten words before it, so it can be computed only once those 20
    // bytes are in place.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= LoadLE<uint16_t>(out.data() + i);
    Put16(out, sum);
    // Sizes in words. A 2 by 2 picture has a bitmap of 40 + 2 * 8 = 56 bytes, so 28 words; its
    // record takes 14 + 28 = 42 and the whole 9 + 5 + 5 + 42 + 3 = 64, not counting the placeable
    // header.
    const uint32_t dibWords = static_cast<uint32_t>((dib.size() + 1) / 2);
    const uint32_t stretchWords = 3 + 2 + 1 + 8 + dibWords;
    const uint32_t totalWords = 9 + 5 + 5 + stretchWords + 3;
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, totalWords);
    Put16(out, 0);
    // The header also names the largest record, which is the bitmap's: at least 14 words against 5
    // and 3 for the others.
    Put32(out, stretchWords);
    Put16(out, 0);
    Put32(out, 5);
    Put16(out, kSetWindowOrg);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 5);
    Put16(out, kSetWindowExt);
    Put16(out, static_cast<uint16_t>(h));
    Put16(out, static_cast<uint16_t>(w));
    Put32(out, stretchWords);
    Put16(out, kStretchDib);
    Put32(out, kSrcCopy);
    Put16(out, 0); // colours are RGB values
    Put16(out, static_cast<uint16_t>(h));
    Put16(out, static_cast<uint16_t>(w));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(h));
    Put16(out, static_cast<uint16_t>(w));
    Put16(out, 0);
    Put16(out, 0);
    out.insert(out.end(), dib.begin(), dib.end());
    // Records end on a word boundary; dibWords was rounded up to count this byte.
    if (dib.size() % 2)
        out.push_back(0);
    Put32(out, 3);
    Put16(out, 0);
    return out;
}

} // namespace redpen::detail

std::vector<uint8_t> VgEncodeDib(const dvp::DvImage& image) {
    const int w = image.Width(), h = image.Height();
    // Rows are padded to four bytes: 2 pixels take 6 bytes and get 8, 4 pixels take 12 and stay
    // 12.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> dib(40 + stride * h, 0);
    uint8_t* p = dib.data();
    StoreLE<uint32_t>(p, 40);
    StoreLE<int32_t>(p + 4, w);
    StoreLE<int32_t>(p + 8, h);
    StoreLE<uint16_t>(p + 12, 1);
    StoreLE<uint16_t>(p + 14, 24);
    StoreLE<uint32_t>(p + 16, 0);
    StoreLE<uint32_t>(p + 20, static_cast<uint32_t>(stride * h));
    // 3780 pixels per metre is about 96 dots per inch.
    StoreLE<int32_t>(p + 24, 3780);
    StoreLE<int32_t>(p + 28, 3780);
    for (int y = 0; y < h; ++y) {
        // A positive height means the rows are stored bottom up, so image row 0 goes last.
        uint8_t* row = p + 40 + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = image.Pixel(x, y); // red in the low byte
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    return dib;
}

dvp::DvImage* VgDecodeDib(const uint8_t* data, size_t size) {
    if (!data || size < 12 || size > (256u << 20))
        return nullptr;
    const uint32_t headerSize = LoadLE<uint32_t>(data);
    if (headerSize < 12 || headerSize > size)
        return nullptr;
    uint32_t palette = 0;
    if (headerSize >= 40) {
        const uint16_t bits = LoadLE<uint16_t>(data + 14);
        const uint32_t compression = LoadLE<uint32_t>(data + 16);
        const uint32_t used = LoadLE<uint32_t>(data + 32);
        // Up to 8 bits a colour table follows the header. With 8 bits and no count given it has
        // 256 entries of 4 bytes, so the pixels start at 14 + 40 + 1024 = 1078. Bit-field bitmaps
        // with the 40-byte header have three 4-byte masks there instead.
        if (bits <= 8)
            palette = 4 * (used ? std::min<uint32_t>(used, 256) : (1u << bits));
        else if (compression == 3 && headerSize == 40)
            palette = 12;
    } else {
        const uint16_t bits = LoadLE<uint16_t>(data + 10);
        // The old 12-byte header has no colour count, and its table entries take 3 bytes.
        if (bits <= 8)
            palette = 3 * (1u << bits);
    }
    // A bitmap file is the bitmap behind a 14-byte header that says where
    // its pixels start.
    std::vector<uint8_t> file(14 + size);
    file[0] = 'B';
    file[1] = 'M';
    StoreLE<uint32_t>(file.data() + 2, static_cast<uint32_t>(file.size()));
    StoreLE<uint32_t>(file.data() + 10, 14 + headerSize + palette);
    std::memcpy(file.data() + 14, data, size);
    return dvp::DvImage::LoadMemory(file.data(), file.size(), VD_MRK_PICTURE_MAX_SIDE);
}
