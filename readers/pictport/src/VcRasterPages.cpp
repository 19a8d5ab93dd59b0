#include "pictport/VcRasterPages.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"

namespace pictport {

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

bool InBounds(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
           static_cast<std::int64_t>(w) * h <= kMaxPixels;
}

std::string SizeText(int page, int w, int h) {
    return "page " + std::to_string(page) + " is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, more than the viewer draws";
}

// The picture format by its first bytes.
std::string FormatName(const std::string& bytes) {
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
    return "Raster";
}

bool IsTiff(const std::string& bytes) {
    return bytes.size() >= 4 && (std::memcmp(bytes.data(), "II*\0", 4) == 0 ||
                                 std::memcmp(bytes.data(), "MM\0*", 4) == 0 ||
                                 std::memcmp(bytes.data(), "II+\0", 4) == 0 ||
                                 std::memcmp(bytes.data(), "MM\0+", 4) == 0);
}

} // namespace

VcRasterPages::VcRasterPages() : VcPageFile(VD_DOC_TIFF) {}

VcRasterPages::~VcRasterPages() {
    if (tiff_)
        TIFFClose(static_cast<TIFF*>(tiff_));
}

bool VcRasterPages::Open(const char* path, std::string* why) {
    std::string bytes;
    const VdFileRead read = VgReadWholeFile(path, bytes, 1ULL << 30);
    if (read != VdFileRead::Ok) {
        *why = VgFileReadText(read);
        return false;
    }
    format_ = FormatName(bytes);
    const bool ok = IsTiff(bytes) ? OpenTiff(path, why) : OpenPicture(bytes, why);
    if (!ok)
        return false;
    pageCount = static_cast<int>(pages_.size());
    curPage = 1;
    SetMBox();
    return true;
}

bool VcRasterPages::OpenTiff(const char* path, std::string* why) {
    QuietTiff();
    tiffError.clear();
    TIFF* tif = TIFFOpen(path, "rm");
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
        p.bitsPerPixel = static_cast<unsigned short>(bits * samples);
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

bool VcRasterPages::OpenPicture(const std::string& bytes, std::string* why) {
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadMemory(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kMaxSide));
    if (!image) {
        *why = "the file holds no picture the viewer reads";
        return false;
    }
    if (!InBounds(image->Width(), image->Height())) {
        *why = SizeText(1, image->Width(), image->Height());
        return false;
    }
    RasterPage p;
    p.width = image->Width();
    p.height = image->Height();
    pages_.push_back(p);
    fileType = VD_DOC_RASTER;
    decodedPage_ = 1;
    decoded_ = std::move(image);
    return true;
}

std::string VcRasterPages::FirstDescription() const {
    if (pages_.size() > 1)
        return format_ + " image, " + std::to_string(pages_.size()) + " pages";
    return format_ + " image";
}

std::string VcRasterPages::SecondDescription() const {
    if (pages_.empty())
        return {};
    const RasterPage& p = pages_.front();
    return std::to_string(p.width) + " x " + std::to_string(p.height) + " pixels, " +
           std::to_string(p.bitsPerPixel) + " bits";
}

bool VcRasterPages::PageSize(int page, double* width, double* height) const {
    if (page < 1 || page > static_cast<int>(pages_.size()))
        return false;
    const RasterPage& p = pages_[static_cast<size_t>(page - 1)];
    *width = p.width * 25.4 / p.dpiX;
    *height = p.height * 25.4 / p.dpiY;
    return true;
}

unsigned short VcRasterPages::GetBPP() {
    if (curPage < 1 || curPage > static_cast<int>(pages_.size()))
        return 0;
    return pages_[static_cast<size_t>(curPage - 1)].bitsPerPixel;
}

const dvp::DvImage* VcRasterPages::PagePicture(int page) {
    if (page < 1 || page > static_cast<int>(pages_.size()))
        return nullptr;
    if (decodedPage_ == page && decoded_)
        return decoded_.get();
    auto* tif = static_cast<TIFF*>(tiff_);
    if (!tif || !TIFFSetDirectory(tif, static_cast<tdir_t>(page - 1)))
        return nullptr;
    const RasterPage& p = pages_[static_cast<size_t>(page - 1)];
    std::vector<uint32_t> raster(static_cast<size_t>(p.width) * p.height);
    tiffError.clear();
    if (!TIFFReadRGBAImageOriented(tif, static_cast<uint32_t>(p.width),
                                   static_cast<uint32_t>(p.height), raster.data(),
                                   ORIENTATION_TOPLEFT, 0)) {
        VgTraceLoad("pictport", path.GetString(),
                    "page " + std::to_string(page) + " cannot be decoded" +
                        (tiffError.empty() ? std::string() : ": " + tiffError));
        return nullptr;
    }
    auto image = std::make_unique<dvp::DvImage>(p.width, p.height);
    // libtiff gives A B G R from the high byte down; the bitmap wants
    // 0xFFRRGGBB, on white where the page is transparent.
    for (int y = 0; y < p.height; ++y) {
        std::uint32_t* row = image->Bits() + static_cast<size_t>(y) * image->BytesPerLine() / 4;
        const uint32_t* in = raster.data() + static_cast<size_t>(y) * p.width;
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = in[x];
            const unsigned a = TIFFGetA(v);
            auto over = [a](unsigned c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
            row[x] = 0xFF000000u | (over(TIFFGetR(v)) << 16) | (over(TIFFGetG(v)) << 8) |
                     over(TIFFGetB(v));
        }
    }
    decoded_ = std::move(image);
    decodedPage_ = page;
    return decoded_.get();
}

std::unique_ptr<dvp::DvImage> VcRasterPages::RenderPart(int page, double pixelsPerMm, int x, int y,
                                                        int width, int height) {
    const dvp::DvImage* whole = PagePicture(page);
    double wmm = 0.0, hmm = 0.0;
    if (!whole || !PageSize(page, &wmm, &hmm) || width <= 0 || height <= 0)
        return nullptr;
    // Pixels of the picture per pixel of the part.
    const double fx = whole->Width() / (wmm * pixelsPerMm);
    const double fy = whole->Height() / (hmm * pixelsPerMm);
    auto part = std::make_unique<dvp::DvImage>(width, height);
    part->Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(part.get()));
    dc->SetStretchBltMode(dvp::DV_HALFTONE);
    const int sx = static_cast<int>(std::floor(x * fx));
    const int sy = static_cast<int>(std::floor(y * fy));
    const int sw = std::max(1, static_cast<int>(std::lround(width * fx)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * fy)));
    dc->StretchImage(0, 0, width, height, whole, sx, sy, sw, sh);
    return part;
}

} // namespace pictport
