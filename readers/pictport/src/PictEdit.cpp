/*
 * Changes raster pictures held in memory, or makes new ones from them, one packed 32-bit pixel at
 * a time. Areas given by the caller are first cut to the picture, so the loops over them need no
 * bounds checks. Where a result depends on neighbouring pixels, the source is copied before
 * anything is written, since a pixel already changed would otherwise feed into the next. Turning
 * leaves its input alone and hands back a new picture or null.
 */
#include "PictEdit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pictport {

namespace {

// Row length in pixels. It comes from BytesPerLine rather than Width, so padding at the end of a
// row is stepped over.
size_t Stride(const dvp::DvImage& image) {
    return static_cast<size_t>(image.BytesPerLine()) / 4;
}

std::uint32_t* Row(dvp::DvImage& image, int y) {
    return image.Bits() + static_cast<size_t>(y) * Stride(image);
}

const std::uint32_t* Row(const dvp::DvImage& image, int y) {
    return image.Bits() + static_cast<size_t>(y) * Stride(image);
}

int Channel(std::uint32_t p, int c) {
    return static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
}

// Each value must already lie within 0..255: a larger one would spill into the bits above it.
// Alpha is set to opaque.
std::uint32_t Pixel(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

} // namespace

// An area wholly outside collapses instead of failing: with a width of 100, left 120 and right 150
// both become 100, which Empty reports. Reversed edges are not swapped, so they count as empty
// too.
PixelArea Clip(const dvp::DvImage& image, const PixelArea& area) {
    PixelArea a;
    a.left = std::clamp(area.left, 0, image.Width());
    a.right = std::clamp(area.right, 0, image.Width());
    a.top = std::clamp(area.top, 0, image.Height());
    a.bottom = std::clamp(area.bottom, 0, image.Height());
    return a;
}

std::unique_ptr<dvp::DvImage> Clone(const dvp::DvImage& image) {
    auto copy = std::make_unique<dvp::DvImage>(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(Row(*copy, y), Row(image, y),
                    static_cast<size_t>(image.Width()) * sizeof(std::uint32_t));
    return copy;
}

void Invert(dvp::DvImage& image) {
    for (int y = 0; y < image.Height(); ++y) {
        std::uint32_t* row = Row(image, y);
        for (int x = 0; x < image.Width(); ++x)
            row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
    }
}

void Adjust(dvp::DvImage& image, const PixelArea& area, double factor, double contrast) {
    std::array<std::uint8_t, 256> map{};
    // The formula is worked out once for each of the 256 values and then looked up. With contrast
    // 51 and factor 1, 178 becomes 50 * 306 / 255 + 128 = 188, and 128 stays where it is.
    for (int c = 0; c < 256; ++c) {
        const double v = ((c - 128.0) * (255.0 + contrast) / 255.0 + 128.0) * factor;
        map[static_cast<size_t>(c)] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    }
    const PixelArea a = Clip(image, area);
    for (int y = a.top; y < a.bottom; ++y) {
        std::uint32_t* row = Row(image, y);
        for (int x = a.left; x < a.right; ++x)
            row[x] = Pixel(map[static_cast<size_t>(Channel(row[x], 0))],
                           map[static_cast<size_t>(Channel(row[x], 1))],
                           map[static_cast<size_t>(Channel(row[x], 2))]);
    }
}

bool Median(dvp::DvImage& image, const PixelArea& area, int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > kMostMedianSide || rows > kMostMedianSide)
        return false;
    const PixelArea a = Clip(image, area);
    if (a.Empty())
        return false;
    // The area's pixels are read from a copy of the rows the window reaches.
    const int w = image.Width(), h = image.Height();
    // An even window reaches one further left and up than right and down: 4 columns give rx = 2
    // and offsets -2 to 1.
    const int rx = columns / 2, ry = rows / 2;
    const int firstRow = std::max(0, a.top - ry), lastRow = std::min(h - 1, a.bottom - 1 + ry);
    std::vector<std::uint32_t> source(static_cast<size_t>(lastRow - firstRow + 1) *
                                      static_cast<size_t>(w));
    for (int y = firstRow; y <= lastRow; ++y)
        std::memcpy(source.data() + static_cast<size_t>(y - firstRow) * static_cast<size_t>(w),
                    Row(image, y), static_cast<size_t>(w) * sizeof(std::uint32_t));
    // The copied band is cut short only at the picture's own top and bottom, so clamping to it
    // repeats border pixels and never hides a row the window should see.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, firstRow, lastRow);
        return source[static_cast<size_t>(y - firstRow) * static_cast<size_t>(w) +
                      static_cast<size_t>(x)];
    };
    const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::array<std::vector<int>, 3> window;
    for (auto& v : window)
        v.resize(n);
    for (int y = a.top; y < a.bottom; ++y) {
        std::uint32_t* row = Row(image, y);
        for (int x = a.left; x < a.right; ++x) {
            size_t i = 0;
            for (int dy = -ry; dy < rows - ry; ++dy)
                for (int dx = -rx; dx < columns - rx; ++dx, ++i) {
                    const std::uint32_t p = at(x + dx, y + dy);
                    for (int c = 0; c < 3; ++c)
                        window[static_cast<size_t>(c)][i] = Channel(p, c);
                }
            std::array<int, 3> mid{};
            for (int c = 0; c < 3; ++c) {
                std::vector<int>& v = window[static_cast<size_t>(c)];
                // Only the middle value has to be in place, so a full sort is not needed. Of an
                // even count the upper middle one is taken: 10, 20, 30, 40 gives 30. The
                // reordering does no harm, as the window is filled anew for each pixel.
                std::nth_element(v.begin(), v.begin() + static_cast<long>(n / 2), v.end());
                mid[static_cast<size_t>(c)] = v[n / 2];
            }
            row[x] = Pixel(mid[0], mid[1], mid[2]);
        }
    }
    return true;
}

std::unique_ptr<dvp::DvImage> Rotate(const dvp::DvImage& image, double degrees, bool keepSize,
                                     long long maxPixels) {
    const int w = image.Width(), h = image.Height();
    const double turns = degrees / 90.0;
    // The bound keeps the cast to long long in range; an infinite or NaN angle fails these tests
    // and is turned away further down.
    if (std::abs(turns) <= 1e6 && turns == std::round(turns) && !keepSize) {
        // The remainder of a negative number is negative or zero, so 4 is added before the second
        // one: -90 degrees gives -1, then 3.
        const int q = static_cast<int>(((static_cast<long long>(turns) % 4) + 4) % 4);
        const int ow = q % 2 ? h : w, oh = q % 2 ? w : h;
        auto out = std::make_unique<dvp::DvImage>(ow, oh);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* from = Row(image, y);
            for (int x = 0; x < w; ++x) {
                // Where the pixel goes after q counter-clockwise quarter turns.
                int tx = x, ty = y;
                switch (q) {
                case 1:
                    tx = y;
                    ty = w - 1 - x;
                    break;
                case 2:
                    tx = w - 1 - x;
                    ty = h - 1 - y;
                    break;
                case 3:
                    tx = h - 1 - y;
                    ty = x;
                    break;
                default:
                    break;
                }
                Row(*out, ty)[tx] = from[x];
            }
        }
        return out;
    }
    if (!std::isfinite(degrees))
        return nullptr;
    const double r = degrees * M_PI / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    int ow = w, oh = h;
    if (!keepSize) {
        // The box around the turned corners: 100 x 100 at 45 degrees gives 142 x 142. Taking off
        // 1e-9 keeps a rounding crumb just above a whole number from adding a column.
        ow = static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-9));
        oh = static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-9));
        ow = std::max(ow, 1);
        oh = std::max(oh, 1);
    }
    if (static_cast<long long>(ow) * oh > maxPixels)
        return nullptr;
    auto out = std::make_unique<dvp::DvImage>(ow, oh);
    const double cx = w / 2.0, cy = h / 2.0, ocx = ow / 2.0, ocy = oh / 2.0;
    for (int y = 0; y < oh; ++y) {
        std::uint32_t* to = Row(*out, y);
        for (int x = 0; x < ow; ++x) {
            // The turned picture's pixel centre, taken back into the picture
            // (rows grow downwards, so a turn seen counter-clockwise has the
            // sine's sign swapped).
            const double dx = x + 0.5 - ocx, dy = y + 0.5 - ocy;
            // Working back from each output pixel gives every one of them a value, with no holes.
            // The last 0.5 turns a position into an index, where whole numbers are pixel centres.
            const double sx = c * dx - s * dy + cx - 0.5;
            const double sy = s * dx + c * dy + cy - 0.5;
            if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5) {
                to[x] = 0xFFFFFFFFu;
                continue;
            }
            // floor, not a plain cast, as sx can go down to -0.5: -0.3 gives x0 = -1 and fx = 0.7,
            // and px then repeats the border pixel.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            auto px = [&](int xx, int yy) {
                return Row(image, std::clamp(yy, 0, h - 1))[std::clamp(xx, 0, w - 1)];
            };
            const std::uint32_t p00 = px(x0, y0), p10 = px(x0 + 1, y0), p01 = px(x0, y0 + 1),
                                p11 = px(x0 + 1, y0 + 1);
            std::array<int, 3> v{};
            for (int k = 0; k < 3; ++k) {
                const double top = Channel(p00, k) * (1 - fx) + Channel(p10, k) * fx;
                const double bottom = Channel(p01, k) * (1 - fx) + Channel(p11, k) * fx;
                v[static_cast<size_t>(k)] =
                    std::clamp(static_cast<int>(std::lround(top * (1 - fy) + bottom * fy)), 0, 255);
            }
            to[x] = Pixel(v[0], v[1], v[2]);
        }
    }
    return out;
}

void Smooth(dvp::DvImage& image, int mode, int level) {
    if (mode == 0 || level <= 0 || image.Width() < 2 || image.Height() < 2)
        return;
    level = std::min(level, 100);
    static constexpr int kBox[3] = {1, 1, 1};
    static constexpr int kWeighted[3] = {1, 2, 1};
    const int* k = mode == 1 ? kBox : kWeighted;
    // The window is the row of weights times itself, so the totals are 9 and 16; in the weighted
    // one the centre counts 4, a side 2 and a corner 1.
    const int total = (k[0] + k[1] + k[2]) * (k[0] + k[1] + k[2]);
    const std::unique_ptr<dvp::DvImage> from = Clone(image);
    const int w = image.Width(), h = image.Height();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* to = Row(image, y);
        for (int x = 0; x < w; ++x) {
            std::array<int, 3> sum{};
            for (int dy = -1; dy <= 1; ++dy) {
                const std::uint32_t* row = Row(*from, std::clamp(y + dy, 0, h - 1));
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::uint32_t p = row[std::clamp(x + dx, 0, w - 1)];
                    const int weight = k[dx + 1] * k[dy + 1];
                    for (int c = 0; c < 3; ++c)
                        sum[static_cast<size_t>(c)] += weight * Channel(p, c);
                }
            }
            const std::uint32_t own = Row(*from, y)[x];
            std::array<int, 3> v{};
            for (int c = 0; c < 3; ++c) {
                const int smooth = (sum[static_cast<size_t>(c)] + total / 2) / total;
                // Both parts lie within 0..255 and their shares add up to 100, so no clamp is
                // needed: own 100 and smooth 200 at level 25 give (7500 + 5000 + 50) / 100 = 125.
                v[static_cast<size_t>(c)] =
                    (Channel(own, c) * (100 - level) + smooth * level + 50) / 100;
            }
            to[x] = Pixel(v[0], v[1], v[2]);
        }
    }
}

} // namespace pictport
