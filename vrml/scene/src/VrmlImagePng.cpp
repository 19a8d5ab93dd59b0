// The PNG reader, over libpng: palettes, low bit depths and tRNS expanded,
// 16-bit samples stripped, gamma corrected for a 2.2 screen; grey palettes
// come back as grey.
#include <csetjmp>
#include <cstdlib>

#include <png.h>

#include "vrmlscene/VrmlImage.h"

namespace {
// Larger images are refused before any pixel memory is asked for.
const size_t kMaxBytes = size_t(1) << 28;
} // namespace

unsigned char* ReadPngImage(std::FILE* fp, int* w, int* h, int* nc) {
    *w = *h = *nc = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Volatile: they change between setjmp and a libpng error's longjmp.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(pixels);
        std::free(rows);
        return nullptr;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    int components = png_get_channels(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_expand(png);
        components = 3;
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
        components += 1;
    }
    bool greyPalette = false;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        greyPalette = true;
        if (png_get_PLTE(png, info, &palette, &count))
            for (int i = 0; i < count; ++i)
                if (palette[i].red != palette[i].green || palette[i].green != palette[i].blue)
                    greyPalette = false;
    }
    double fileGamma = 0;
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = 0.45455;
    png_set_gamma(png, 2.2, fileGamma);
    if (interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    // The transformations decide the row size; it must match what we lay out.
    size_t rowBytes = size_t(components) * width;
    if (width == 0 || height == 0 || png_get_rowbytes(png, info) != rowBytes ||
        rowBytes * height > kMaxBytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(pixels);
        std::free(rows);
        return nullptr;
    }
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = pixels + i * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);

    unsigned char* px = pixels;
    size_t n = size_t(width) * height;
    if (greyPalette && components == 3) {
        for (size_t i = 0; i < n; ++i)
            px[i] = px[3 * i];
        components = 1;
    } else if (greyPalette && components == 4) {
        for (size_t i = 0; i < n; ++i) {
            px[2 * i] = px[4 * i];
            px[2 * i + 1] = px[4 * i + 3];
        }
        components = 2;
    }
    *w = int(width);
    *h = int(height);
    *nc = components;
    return px;
}
