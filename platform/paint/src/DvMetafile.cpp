#include "dvpaint/DvMetafile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"

namespace dvp {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr size_t kMaxRecords = 1u << 20;

size_t HeaderStart(const uint8_t* data, size_t size) {
    return size >= kPlaceableSize && LoadLE<uint32_t>(data) == kPlaceableKey ? kPlaceableSize : 0;
}

// libwmf keeps state of its own per call; one picture at a time.
std::mutex& WmfLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

bool DvIsWellFormedMetafile(const uint8_t* data, size_t size) {
    if (!data)
        return false;
    const size_t start = HeaderStart(data, size);
    if (size < start + kHeaderSize)
        return false;
    const uint8_t* h = data + start;
    const uint16_t type = LoadLE<uint16_t>(h);
    const uint16_t headerWords = LoadLE<uint16_t>(h + 2);
    const uint16_t version = LoadLE<uint16_t>(h + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0300 && version != 0x0100))
        return false;
    size_t at = start + kHeaderSize;
    for (size_t n = 0; n < kMaxRecords; ++n) {
        if (at + 6 > size)
            return false;
        const uint32_t words = LoadLE<uint32_t>(data + at);
        const uint16_t function = LoadLE<uint16_t>(data + at + 4);
        if (words < 3 || words > (size - at) / 2)
            return false;
        if (function == 0)
            return words == 3;
        at += static_cast<size_t>(words) * 2;
    }
    return false;
}

bool DvMetafileSize(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = 0;
    if (!DvIsWellFormedMetafile(data, size))
        return false;
    if (HeaderStart(data, size) == kPlaceableSize) {
        const int16_t left = LoadLE<int16_t>(data + 6), top = LoadLE<int16_t>(data + 8);
        const int16_t right = LoadLE<int16_t>(data + 10), bottom = LoadLE<int16_t>(data + 12);
        const uint16_t inch = LoadLE<uint16_t>(data + 14);
        if (inch == 0)
            return false;
        *width = static_cast<int>(std::abs(right - left) * 96.0 / inch + 0.5);
        *height = static_cast<int>(std::abs(bottom - top) * 96.0 / inch + 0.5);
        return *width > 0 && *height > 0;
    }
    size_t at = kHeaderSize;
    while (at + 6 <= size) {
        const uint32_t words = LoadLE<uint32_t>(data + at);
        const uint16_t function = LoadLE<uint16_t>(data + at + 4);
        if (function == kSetWindowExt && words >= 5) {
            *height = std::abs(LoadLE<int16_t>(data + at + 6));
            *width = std::abs(LoadLE<int16_t>(data + at + 8));
            return *width > 0 && *height > 0;
        }
        if (function == 0 || words < 3)
            break;
        at += static_cast<size_t>(words) * 2;
    }
    return false;
}

namespace {

constexpr int kMaxBitmapSide = 4096;
constexpr int64_t kMaxBitmapPixels = 4 << 20;
// The most pixels libwmf draws a picture into; a larger one is drawn
// smaller and stretched over its box.
constexpr int64_t kMaxRenderPixels = 2 << 20;

// A device-independent bitmap libwmf can read without running away: sane
// sizes, an uncompressed or bit-field format, and every pixel row there.
bool SaneBitmap(const uint8_t* p, size_t size) {
    if (size < 40)
        return false;
    const uint32_t header = LoadLE<uint32_t>(p);
    if (header < 40 || header > size)
        return false;
    const int64_t w = LoadLE<int32_t>(p + 4);
    const int64_t h = std::llabs(static_cast<int64_t>(LoadLE<int32_t>(p + 8)));
    const uint16_t bits = LoadLE<uint16_t>(p + 14);
    const uint32_t compression = LoadLE<uint32_t>(p + 16);
    const uint32_t used = LoadLE<uint32_t>(p + 32);
    if (w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide || w * h > kMaxBitmapPixels)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return false;
    int64_t palette = 0;
    if (bits <= 8)
        palette = 4 * (used ? std::min<int64_t>(used, int64_t(1) << bits) : int64_t(1) << bits);
    else if (compression == 3)
        palette = 12;
    const int64_t stride = ((w * bits + 31) / 32) * 4;
    return header + palette + stride * h <= static_cast<int64_t>(size);
}

// A metafile whose bitmap records libwmf can read in bounded time: every
// bitmap sane, no old-style bitmap. A destination is in the picture's own
// units (hundredths of a millimetre and finer): what it costs to draw is
// bounded in device pixels as the player draws it.
bool SafeForPlayer(const uint8_t* data, size_t size) {
    size_t at = HeaderStart(data, size) + kHeaderSize;
    while (at + 6 <= size) {
        const size_t length = static_cast<size_t>(LoadLE<uint32_t>(data + at)) * 2;
        const uint16_t function = LoadLE<uint16_t>(data + at + 4);
        if (function == 0)
            return true;
        const uint8_t* p = data + at + 6;
        const size_t params = length - 6;
        // Where the bitmap begins among the parameters.
        // Players go by the low byte of the function alone.
        size_t dib = 0;
        switch (function & 0xFF) {
        case kStretchDib & 0xFF:
            dib = 22;
            break;
        case 0x41:
            dib = 20;
            break; // stretch blit of a bitmap
        case 0x40:
            dib = 16;
            break; // blit of a bitmap
        case 0x33:
            dib = 18;
            break; // bitmap to device
        case 0x42:
            dib = 4;
            break; // pattern brush of a bitmap
        case 0x22: // old-style bitmaps
        case 0x23:
        case 0xF9:
            return false;
        default:
            break;
        }
        if (dib && (params <= dib || !SaneBitmap(p + dib, params - dib)))
            return false;
        at += length;
    }
    return false;
}

// The player draws a bitmap pixel by pixel over its whole destination,
// however little of it the picture shows; a destination scaled far beyond
// the picture would take hours. Such a picture is refused.
struct BitmapGuard {
    void (*draw)(wmfAPI*, wmfBMP_Draw_t*) = nullptr;
    double scaleX = 0.0, scaleY = 0.0; // device pixels per player unit
    bool refused = false;
};
BitmapGuard gGuard; // under WmfLock

constexpr double kMaxBitmapDrawPixels = 16.0 * kMaxRenderPixels;

void GuardedBitmapDraw(wmfAPI* api, wmfBMP_Draw_t* draw) {
    const double w = std::fabs(draw->pixel_width * draw->crop.w * gGuard.scaleX);
    const double h = std::fabs(draw->pixel_height * draw->crop.h * gGuard.scaleY);
    if (!(w * h <= kMaxBitmapDrawPixels)) {
        gGuard.refused = true;
        return;
    }
    gGuard.draw(api, draw);
}

// The player sizes some of its buffers from the file; no picture of ours
// needs more than this in one piece.
constexpr size_t kMaxPlayerBlock = size_t(256) << 20;

void* PlayerMalloc(void*, size_t size) {
    return size > kMaxPlayerBlock ? nullptr : std::malloc(size);
}
void* PlayerRealloc(void*, void* mem, size_t size) {
    return size > kMaxPlayerBlock ? nullptr : std::realloc(mem, size);
}
void PlayerFree(void*, void* mem) {
    std::free(mem);
}

} // namespace

DvImage* DvRenderMetafile(const uint8_t* data, size_t size, int maxSide, int width, int height) {
    if (!DvIsWellFormedMetafile(data, size) || size > static_cast<size_t>(LONG_MAX))
        return nullptr;
    if (!SafeForPlayer(data, size))
        return nullptr;
    std::lock_guard<std::mutex> hold(WmfLock());
    wmfAPI* api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    options.malloc = PlayerMalloc;
    options.realloc = PlayerRealloc;
    options.free = PlayerFree;
    const unsigned long flags = WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL |
                                WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return nullptr;
    }
    DvImage* out = nullptr;
    // Without a status function of its own the player prints its progress.
    wmf_status_function(api, nullptr, [](void*, float) { return 0; });
    wmf_gd_t* device = WMF_GD_GetData(api);
    wmfD_Rect bbox;
    // libwmf reads the bytes in place and never writes them.
    auto* bytes = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(data));
    if (wmf_mem_open(api, bytes, static_cast<long>(size)) == wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        int w = width, h = height;
        if ((w <= 0 || h <= 0) && !DvMetafileSize(data, size, &w, &h)) {
            float fw = 0.0f, fh = 0.0f;
            wmf_size(api, &fw, &fh);
            w = static_cast<int>(std::ceil(fw));
            h = static_cast<int>(std::ceil(fh));
        }
        if (w > 0 && h > 0 && static_cast<int64_t>(w) * h > kMaxRenderPixels) {
            const double k = std::sqrt(double(kMaxRenderPixels) / (double(w) * h));
            w = std::max(1, static_cast<int>(w * k));
            h = std::max(1, static_cast<int>(h * k));
        }
        if (w > 0 && h > 0 && w <= maxSide && h <= maxSide) {
            // The player's own image would outlive it (libwmf gives no way
            // to free it): the picture comes out as PNG bytes into memory.
            char* png = nullptr;
            size_t pngSize = 0;
            std::FILE* sink = open_memstream(&png, &pngSize);
            if (sink) {
                device->type = wmf_gd_png;
                device->file = sink;
                device->flags |= WMF_GD_OUTPUT_FILE;
                device->bbox = bbox;
                device->width = static_cast<unsigned>(w);
                device->height = static_cast<unsigned>(h);
                auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
                gGuard = BitmapGuard{};
                gGuard.draw = functions->bmp_draw;
                gGuard.scaleX = w / std::max(double(bbox.BR.x - bbox.TL.x), 1e-9);
                gGuard.scaleY = h / std::max(double(bbox.BR.y - bbox.TL.y), 1e-9);
                if (gGuard.draw)
                    functions->bmp_draw = GuardedBitmapDraw;
                const bool played = wmf_play(api, 0, &bbox) == wmf_E_None && !gGuard.refused;
                wmf_api_destroy(api);
                api = nullptr;
                std::fclose(sink);
                if (played && png && pngSize > 0)
                    out = DvImage::LoadMemory(reinterpret_cast<const uint8_t*>(png), pngSize,
                                              maxSide);
                std::free(png);
            }
        }
    }
    if (api)
        wmf_api_destroy(api);
    return out;
}

} // namespace dvp
