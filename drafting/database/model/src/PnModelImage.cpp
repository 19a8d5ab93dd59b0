// Pictures of a drawing in the raster formats an export offers: PNG through
// the image layer, JPEG through libjpeg, TIFF through libtiff and BMP by a
// writer of our own (24 bits a pixel, rows bottom first).
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include "PnModelFiles.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbModel.h"

namespace {

// The picture as RGB bytes, top row first.
std::vector<std::uint8_t> Rgb(const dvp::DvImage& image) {
    const int w = image.Width();
    const int h = image.Height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    // Each row is found through BytesPerLine rather than w * 4, so any padding at a row's end is
    // stepped over. A pixel is one 32-bit word with red in bits 16 to 23, green in 8 to 15 and
    // blue in 0 to 7: 0x00FF8040 comes out as 255, 128, 64. The top byte is dropped.
    const auto* bits = reinterpret_cast<const std::uint8_t*>(image.Bits());
    std::size_t at = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bits + y * image.BytesPerLine());
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            rgb[at++] = static_cast<std::uint8_t>(p >> 16);
            rgb[at++] = static_cast<std::uint8_t>(p >> 8);
            rgb[at++] = static_cast<std::uint8_t>(p);
        }
    }
    return rgb;
}

// Appends the low bytes of v, least significant first, whatever the byte order of the host: 3780
// (0x0EC4) in four bytes goes out as C4 0E 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool WriteBmp(const dvp::DvImage& image, const std::string& path) {
    const int w = image.Width();
    const int h = image.Height();
    // A BMP row takes a multiple of four bytes. Five pixels need 15, so the stride is 16 with one
    // byte of padding; four pixels need 12 and get none.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t size = stride * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    out.reserve(54 + size);
    out.push_back('B');
    out.push_back('M');
    // The pixels start at byte 54: 14 bytes of file header and 40 of picture header. The fields
    // have no names in the file, so their order and widths here are the format.
    PutLe(out, 54 + size, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(w), 4);
    // A positive height tells readers that the bottom row comes first, which the loop below must
    // match.
    PutLe(out, static_cast<std::uint32_t>(h), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, size, 4);
    // 96 dots an inch.
    PutLe(out, 3780, 4);
    PutLe(out, 3780, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    const std::vector<std::uint8_t> rgb = Rgb(image);
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            // BMP stores blue, green, red, the reverse of what Rgb gives.
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to
// the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that its error exit does not return, and its default one ends the process. The
// jump goes back to the setjmp in WriteJpeg instead.
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool WriteJpeg(const dvp::DvImage& image, const std::string& path, int quality) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The pixels are made before setjmp, so a jump back skips no destructor and the vector is
    // still released on return.
    const std::vector<std::uint8_t> rgb = Rgb(image);
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    // Set after jpeg_std_error, which fills in the default handlers, and before
    // jpeg_create_compress, which can already fail.
    error.mgr.error_exit = JpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also set a
    // quality, so the caller's must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.Width()) * 3;
    // jpeg_write_scanlines advances next_scanline itself; the loop has no counter of its own.
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

bool WriteTiff(const dvp::DvImage& image, const std::string& path) {
    // libtiff's warnings would reach stderr; failures are told by the result.
    TIFFSetWarningHandler(nullptr);
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    const auto w = static_cast<std::uint32_t>(image.Width());
    const auto h = static_cast<std::uint32_t>(image.Height());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The default strip size is worked out from the width, samples and bits set above, so this
    // field comes after them.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<std::uint8_t> rgb = Rgb(image);
    bool ok = true;
    for (std::uint32_t y = 0; ok && y < h; ++y)
        ok = TIFFWriteScanline(t, rgb.data() + static_cast<std::size_t>(y) * w * 3, y, 0) == 1;
    TIFFClose(t);
    return ok;
}

} // namespace

namespace pnmodel {

bool WriteImage(const dvp::DvImage& image, const std::string& path, short format, long quality) {
    switch (format) {
    case PnDbModel::kImagePng:
        return image.SavePng(path.c_str());
    case PnDbModel::kImageJpeg:
        // The quality is checked as a long, before it is narrowed to int. Values outside 1 to 100
        // become 75, so 0 and 150 both give 75.
        return WriteJpeg(image, path,
                         quality >= 1 && quality <= 100 ? static_cast<int>(quality) : 75);
    case PnDbModel::kImageBmp:
        return WriteBmp(image, path);
    case PnDbModel::kImageTiff:
        return WriteTiff(image, path);
    default:
        return false;
    }
}

} // namespace pnmodel
