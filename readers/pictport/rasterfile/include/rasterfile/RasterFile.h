#pragma once
// Picture files as they stand: the format by the first bytes, and the pages
// of a TIFF file read through libtiff (their pixels, resolution and depth,
// each page decoded when asked). Knows no document and no entity.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rasterfile {

// A page of the file as it stands: pixels and resolution.
struct RasterPage {
    int width = 0;
    int height = 0;
    double dpiX = 72.0;
    double dpiY = 72.0;
    unsigned short bitsPerPixel = 24;
};

// The most pixels one page may hold (a side, and in all).
inline constexpr int kMaxSide = 32768;
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
// The most bytes libtiff may take in one piece while decoding: a page of
// kMaxPixels at 16 bits a sample, four samples a pixel, in one strip.
inline constexpr std::int64_t kMaxSingleAlloc = kMaxPixels * 8;

// True for a page of that many pixels a side that stays within the bounds.
bool InBounds(int width, int height);
// "page 2 is 40000 x 10 pixels, more than the viewer draws".
std::string SizeText(int page, int width, int height);

// The picture format by its first bytes ("PNG", "JPEG", "BMP", "GIF",
// "TIFF", "WMF"; "Raster" for any other).
std::string FormatName(std::string_view bytes);
// True when the bytes begin as a TIFF or BigTIFF file does.
bool IsTiff(std::string_view bytes);

// A TIFF file, open while this object lives.
class TiffFile {
public:
    TiffFile() = default;
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    // Reads every page's directory; false with the reason when the file
    // does not open, claims too many pages, or a page is out of bounds.
    bool Open(const char* path, std::string* why);
    const std::vector<RasterPage>& Pages() const { return pages_; }

    // The page (from 1) as 0xFFRRGGBB pixels, a row after the other, on
    // white where it is transparent; false with the reason when it cannot
    // be decoded (none when the file has no such page).
    bool Decode(int page, std::vector<std::uint32_t>& pixels, std::string* why);

private:
    void* tiff_ = nullptr; // TIFF
    std::vector<RasterPage> pages_;
};

} // namespace rasterfile
