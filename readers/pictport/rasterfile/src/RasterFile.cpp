#include "rasterfile/RasterFile.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace rasterfile {

namespace {

// libtiff's own complaints would go to the standard error: the last one is
// kept for the message of a failed load instead.
thread_local std::string tiffError;

void TiffError(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    tiffError = std::string(module ? module : "libtiff") + ": " + text;
}

void TiffWarning(const char*, const char*, va_list) {}

void QuietTiff() {
    TIFFSetErrorHandler(TiffError);
    TIFFSetWarningHandler(TiffWarning);
}

} // namespace

bool InBounds(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
           static_cast<std::int64_t>(w) * h <= kMaxPixels;
}

std::string SizeText(int page, int w, int h) {
    return "page " + std::to_string(page) + " is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, more than the viewer draws";
}

std::string FormatName(std::string_view bytes) {
    auto starts = [&](const char* magic, size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
    };
    if (starts("\x89PNG", 4))
        return "PNG";
    if (starts("\xFF\xD8", 2))
        return "JPEG";
    if (starts("BM", 2))
        return "BMP";
    if (starts("GIF8", 4))
        return "GIF";
    if (starts("II", 2) || starts("MM", 2))
        return "TIFF";
    if (starts("\xD7\xCD\xC6\x9A", 4) || starts("\x01\x00\x09\x00", 4) ||
        starts("\x02\x00\x09\x00", 4))
        return "WMF";
    return "Raster";
}

bool IsTiff(std::string_view bytes) {
    return bytes.size() >= 4 && (std::memcmp(bytes.data(), "II*\0", 4) == 0 ||
                                 std::memcmp(bytes.data(), "MM\0*", 4) == 0 ||
                                 std::memcmp(bytes.data(), "II+\0", 4) == 0 ||
                                 std::memcmp(bytes.data(), "MM\0+", 4) == 0);
}

TiffFile::~TiffFile() {
    if (tiff_)
        TIFFClose(static_cast<TIFF*>(tiff_));
}

bool TiffFile::Open(const char* path, std::string* why) {
    QuietTiff();
    tiffError.clear();
    // A strip libtiff allocates in one piece is bounded: a page of few
    // pixels may claim thousands of samples each, and its one strip
    // would take gigabytes before a byte of it is read.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAlloc);
    TIFF* tif = TIFFOpenExt(path, "rm", options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        *why = tiffError.empty() ? "the TIFF file cannot be opened" : tiffError;
        return false;
    }
    tiff_ = tif;
    // A directory chain that loops is refused by libtiff; the count bounds
    // the walk all the same.
    int page = 0;
    do {
        ++page;
        if (page > 100000) {
            *why = "the file claims more pages than a TIFF file holds";
            return false;
        }
        uint32_t w = 0, h = 0;
        uint16_t bits = 1, samples = 1, unit = RESUNIT_INCH;
        float rx = 0.0f, ry = 0.0f;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide) ||
            !InBounds(static_cast<int>(w), static_cast<int>(h))) {
            *why = w == 0 || h == 0 ? "page " + std::to_string(page) + " has no pixels"
                                    : SizeText(page, static_cast<int>(w), static_cast<int>(h));
            return false;
        }
        RasterPage p;
        p.width = static_cast<int>(w);
        p.height = static_cast<int>(h);
        // Absurd depths stay absurd rather than wrap round to small ones.
        p.bitsPerPixel = static_cast<unsigned short>(
            std::min<std::uint32_t>(std::uint32_t{bits} * samples, 0xFFFF));
        const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &rx) && std::isfinite(rx) && rx > 1.0f &&
            rx < 1e5f)
            p.dpiX = rx * perInch;
        if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &ry) && std::isfinite(ry) && ry > 1.0f &&
            ry < 1e5f)
            p.dpiY = ry * perInch;
        else
            p.dpiY = p.dpiX;
        pages_.push_back(p);
    } while (TIFFReadDirectory(tif));
    return true;
}

bool TiffFile::Decode(int page, std::vector<std::uint32_t>& pixels, std::string* why) {
    auto* tif = static_cast<TIFF*>(tiff_);
    if (!tif || page < 1 || page > static_cast<int>(pages_.size()) ||
        !TIFFSetDirectory(tif, static_cast<tdir_t>(page - 1))) {
        why->clear();
        return false;
    }
    const RasterPage& p = pages_[static_cast<size_t>(page - 1)];
    pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    tiffError.clear();
    if (!TIFFReadRGBAImageOriented(tif, static_cast<uint32_t>(p.width),
                                   static_cast<uint32_t>(p.height), pixels.data(),
                                   ORIENTATION_TOPLEFT, 0)) {
        *why = "page " + std::to_string(page) + " cannot be decoded" +
               (tiffError.empty() ? std::string() : ": " + tiffError);
        return false;
    }
    // libtiff gives A B G R from the high byte down; the pixels are
    // 0xFFRRGGBB, on white where the page is transparent.
    for (std::uint32_t& v : pixels) {
        const unsigned a = TIFFGetA(v);
        auto over = [a](unsigned c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
        v = 0xFF000000u | (over(TIFFGetR(v)) << 16) | (over(TIFFGetG(v)) << 8) | over(TIFFGetB(v));
    }
    return true;
}

} // namespace rasterfile
