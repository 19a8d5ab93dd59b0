/*
 * Holds a picture's pixels in memory and moves them in from files, bitmaps and archives, and out
 * to a device or an archive. LoadImage checks the path and the file's length, reads the bytes
 * whole and hands them to the virtual Decode, which the reader classes override. Every way in that
 * makes pixels sizes the picture through Resize first, and a refusal goes through Fail, which
 * empties it. Resize keeps m_bits exactly width times height long, and the index sums in Pixel and
 * SetPixel count on that. Rows are stored bottom first, while x and y in the calls run from the
 * top left.
 */
#include "pnpixels/PnPicture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <filesystem>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessages.h"
#include "dvplatform/DvPaths.h"
#include "pnstore/PnArchive.h"

unsigned gnPixelsDlgUpdate = dvp::RegisterWindowMessage("WM_DLG_UPDATE");

// Empties the picture, so that a reader giving up half way leaves no partial pixels behind; the
// transparency settings stay. The answer is false so that callers can return the call itself.
bool PnPicture::Fail(const std::string& why) {
    m_why = why;
    m_header = PsPictureHeader{};
    m_bits.clear();
    return false;
}

bool PnPicture::Resize(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1)
        return Fail("the picture has no pixels");
    // The sides are tested before the product, which is then at most 2^30. Both bounds matter: a
    // picture 32768 wide passes only up to 2048 rows, since 32768 * 2048 is 2^26.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return Fail("the picture is larger than " + std::to_string(kMaxSide) +
                    " pixels a side or " + std::to_string(kMaxPixels) + " pixels");
    m_header = PsPictureHeader{};
    m_header.biWidth = static_cast<std::int32_t>(width);
    m_header.biHeight = static_cast<std::int32_t>(height);
    m_bits.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
    m_why.clear();
    return true;
}

std::uint32_t PnPicture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    // In a picture 4 wide and 3 high, (1, 0) is at (3 - 1 - 0) * 4 + 1 = 9, in the last stored
    // row. The mask drops the alpha byte, so the result can be compared with a 0xRRGGBB colour.
    return m_bits[static_cast<std::size_t>(Height() - 1 - y) * static_cast<std::size_t>(Width()) +
                  static_cast<std::size_t>(x)] &
           0xFFFFFF;
}

bool PnPicture::Decode(const std::uint8_t*, std::size_t) {
    return Fail("a plain picture reads no file");
}

bool PnPicture::LoadImage(const std::string& path) {
    if (const std::string why = dvp::NotAFileReason(path); !why.empty())
        return Fail(path + ": " + why);
    // With the error code given, file_size reports a failure there instead of throwing.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(path + ": " + ec.message());
    if (size > kMaxFile)
        return Fail(path + ": the file is larger than 256 MiB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // Fails when the file could not be opened, and also when it has become shorter since its
    // length was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Fail(path + ": the file cannot be read");
    if (!Decode(bytes.data(), bytes.size()))
        return Fail(path + ": " + m_why);
    return true;
}

int PnPicture::CopyImage(const PnPicture& other) {
    if (&other == this)
        return 1;
    m_header = other.m_header;
    m_bits = other.m_bits;
    m_bTransparent = other.m_bTransparent;
    m_transparentRgb = other.m_transparentRgb;
    m_why.clear();
    return 1;
}

bool PnPicture::CreateFromBitmap(const dvp::DvImage* bitmap) {
    if (!bitmap)
        return Fail("there is no bitmap");
    if (!Resize(bitmap->Width(), bitmap->Height()))
        return false;
    const int w = bitmap->Width();
    for (int y = 0; y < bitmap->Height(); ++y) {
        // Steps by the bitmap's own bytes per line, which need not be four times the width. Row 0
        // is taken as the top one, and SetPixel turns the order round.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(bitmap->Bits()) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->BytesPerLine()));
        for (int x = 0; x < w; ++x)
            SetPixel(x, y, row[x] & 0xFFFFFF);
    }
    return true;
}

// The picture in an archive: sides, transparency, then the pixels as
// blue, green, red and a spare byte, rows bottom first.
void PnPicture::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_header.biWidth << m_header.biHeight
           << static_cast<std::int16_t>(m_bTransparent ? 1 : 0) << m_transparentRgb;
        // The bytes are made by shifts, so the archive does not depend on the machine's byte
        // order: 0xFF102030 is written as 30 20 10 FF.
        std::vector<std::uint8_t> bytes(m_bits.size() * 4);
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            for (int k = 0; k < 4; ++k)
                bytes[i * 4 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(m_bits[i] >> (8 * k));
        if (!bytes.empty())
            ar.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return;
    }
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int16_t transparent = 0;
    std::uint32_t rgb = 0;
    ar >> w >> h >> transparent >> rgb;
    // An empty picture is stored as two zero sides without pixels. Resize would refuse those
    // sides, so they are taken here, and the transparency goes back to its defaults as well.
    if (w == 0 && h == 0) {
        *this = PnPicture();
        return;
    }
    if (!Resize(w, h))
        throw PnArchiveException(PnArchiveException::badData, "picture: " + m_why);
    ar.CheckCount(m_bits.size(), 4, "picture pixels");
    std::vector<std::uint8_t> bytes(m_bits.size() * 4);
    // Resize allows at most 2^26 pixels, so the length is at most 2^28 bytes and fits the 32-bit
    // count.
    ar.ReadExact(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t i = 0; i < m_bits.size(); ++i)
        m_bits[i] = std::uint32_t{bytes[i * 4]} | std::uint32_t{bytes[i * 4 + 1]} << 8 |
                    std::uint32_t{bytes[i * 4 + 2]} << 16 | 0xFF000000u;
    SetTransparent(transparent != 0, rgb);
}

bool PnPicture::Stretch(dvp::DvDC* dc, int x, int y, int width, int height) const {
    if (!dc || Empty() || width == 0 || height == 0)
        return false;
    // The source sides as the header gives them to a bitmap stretch.
    const int sw =
        std::min(static_cast<int>(static_cast<std::uint16_t>(m_header.biWidth)), Width());
    const int sh =
        std::min(static_cast<int>(static_cast<std::uint16_t>(m_header.biHeight)), Height());
    if (sw < 1 || sh < 1)
        return false;
    // Taken in 64 bits because the smallest int has no positive counterpart in 32, and because the
    // product of the two sides is compared with the bound below.
    const std::int64_t dw = std::abs(static_cast<std::int64_t>(width));
    const std::int64_t dh = std::abs(static_cast<std::int64_t>(height));
    if (!m_bTransparent && width > 0 && height > 0) {
        dvp::DvImage image(sw, sh);
        for (int row = 0; row < sh; ++row)
            for (int col = 0; col < sw; ++col) {
                const std::uint32_t p = Pixel(col, row);
                image.SetPixel(col, row, dvp::DvRGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
            }
        dc->StretchImage(x, y, width, height, &image, 0, 0, sw, sh);
        return true;
    }
    // Mirrored or with a transparent colour: a layer of the pixels drawn.
    if (dw * dh > kMaxPixels)
        return false;
    dvp::DvImage layer(static_cast<int>(dw), static_cast<int>(dh), true);
    for (std::int64_t row = 0; row < dh; ++row)
        for (std::int64_t col = 0; col < dw; ++col) {
            // Picks the source pixel by whole-number scaling: with 4 source columns over 8 device
            // columns, column 5 takes 5 * 4 / 8 = 2, or 4 - 1 - 2 = 1 when mirrored.
            std::int64_t sx = col * sw / dw;
            std::int64_t sy = row * sh / dh;
            if (width < 0)
                sx = sw - 1 - sx;
            if (height < 0)
                sy = sh - 1 - sy;
            const std::uint32_t p = Pixel(static_cast<int>(sx), static_cast<int>(sy));
            if (m_bTransparent && p == m_transparentRgb)
                continue;
            layer.SetPixel(static_cast<int>(col), static_cast<int>(row),
                           dvp::DvRGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF));
        }
    // With a negative side, x or y is the last pixel covered: x = 100 and width = -10 put the
    // layer's left edge at 91, covering 91 to 100.
    dc->BlendImage(width < 0 ? x + width + 1 : x, height < 0 ? y + height + 1 : y, &layer, false);
    return true;
}

std::unique_ptr<PnPicture> GfPictureReader(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A path without a dot is taken whole as the extension, so plain "bmp" finds a reader too.
    std::string ext = dot == std::string::npos ? path : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (ext == "bmp")
        return std::make_unique<PnBmpPicture>();
    if (ext == "gif") {
        auto gif = std::make_unique<PnGifPicture>();
        // Sets the colour that a GIF's transparent pixels are given, which Stretch then leaves
        // out.
        gif->SetTransparency(true, 0xF0F0F0);
        return gif;
    }
    if (ext == "jpg")
        return std::make_unique<PnJpegPicture>();
    if (ext == "tif")
        return std::make_unique<PnTiffPicture>();
    if (ext == "pcx")
        return std::make_unique<PnPcxPicture>();
    if (ext == "tga")
        return std::make_unique<PnTgaPicture>();
    return nullptr;
}
