// The JPEG reader, over libjpeg: grey stays grey, everything else comes back
// as red, green and blue. A damaged file is refused, never a process exit.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "vrmlscene/VrmlImage.h"

namespace {

const size_t kMaxBytes = size_t(1) << 28;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    std::fprintf(stderr, "Image reader: %s\n", text);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void Quiet(j_common_ptr, int) {}

} // namespace

unsigned char* ReadJpegImage(std::FILE* fp, int* w, int* h, int* nc) {
    *w = *h = *nc = 0;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = Quiet;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, fp);
    jpeg_read_header(&cinfo, TRUE);
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space != JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int components = cmyk ? 3 : cinfo.output_components;
    size_t inRow = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    size_t outRow = size_t(cinfo.output_width) * size_t(components);
    if (cinfo.output_width == 0 || cinfo.output_height == 0 ||
        inRow * cinfo.output_height > kMaxBytes) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    pixels = static_cast<unsigned char*>(std::malloc(inRow * cinfo.output_height));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + size_t(cinfo.output_scanline) * inRow;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    unsigned char* px = pixels;
    if (cmyk) {
        // Adobe writes CMYK inverted: each channel times black is the colour.
        size_t n = size_t(cinfo.output_width) * cinfo.output_height;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* s = px + 4 * i;
            unsigned char* d = px + 3 * i;
            int k = s[3];
            int r = s[0] * k / 255, g = s[1] * k / 255, b = s[2] * k / 255;
            d[0] = static_cast<unsigned char>(r);
            d[1] = static_cast<unsigned char>(g);
            d[2] = static_cast<unsigned char>(b);
        }
    }
    (void)outRow;
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    *nc = components;
    jpeg_destroy_decompress(&cinfo);
    return px;
}
