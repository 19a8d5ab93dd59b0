/*
 * Holds small pictures as one palette index per pixel, top row first, and converts them to and
 * from BMP bytes. CreateModelPreview works out a view of the model and passes a drawing callback
 * to CreateTNBitmap, which paints a full-colour image and maps each pixel to the nearest of
 * sixteen fixed colours. Write turns the indices into an uncompressed 4-bit BMP, and Read takes
 * indices back from 1, 4 or 8-bit files.
 */
#include "pnstore/PnTNBitmap.h"

#include <cstring>
#include <limits>

#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"

// Red is in the low byte, so 0x0000FF at index 9 is red. Stored pixels are positions in this
// table, so reordering it would change the colours of pictures already saved and read back.
const std::uint32_t PnTNBitmap::kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

namespace {

// Limits both drawn and loaded pictures. At 4096 × 4096 the largest pixel index is 16777215, so
// the int arithmetic y * width + x cannot overflow.
constexpr int kMaxSide = 4096;

// Takes the smallest squared distance over the three channels. The strict comparison lets the
// lower index win a tie: 0x404040 is 12288 away from both 0x000000 and 0x808080, and gives 0.
std::uint8_t Nearest(std::uint32_t bgr) {
    const int r = static_cast<int>(bgr & 0xFF);
    const int g = static_cast<int>((bgr >> 8) & 0xFF);
    const int b = static_cast<int>((bgr >> 16) & 0xFF);
    int best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t p = PnTNBitmap::kPalette[i];
        const long dr = r - static_cast<int>(p & 0xFF);
        const long dg = g - static_cast<int>((p >> 8) & 0xFF);
        const long db = b - static_cast<int>((p >> 16) & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t Get32(const unsigned char* p) {
    // The top byte is widened to unsigned before its shift, since 0x80 or more shifted by 24 would
    // not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// Reads up to 36 bytes of the header, whose first field is its own size. The 12-byte form has its
// bit depth at offset 10 and no count of used colours; in the longer form a nonzero count at
// offset 32 wins over the depth.
unsigned PnTNBitmap::DIBNumColors(const unsigned char* header) {
    const std::uint32_t size = Get32(header);
    unsigned bits = 0;
    if (size == 12) {
        bits = Get16(header + 10);
    } else {
        if (const std::uint32_t used = Get32(header + 32))
            return used;
        bits = Get16(header + 14);
    }
    switch (bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Table size in bytes: entries take three bytes after a 12-byte header and four otherwise, so 16
// colours need 48 or 64.
unsigned PnTNBitmap::PaletteSize(const unsigned char* header) {
    return DIBNumColors(header) * (Get32(header) == 12 ? 3u : 4u);
}

std::unique_ptr<PnTNBitmap>
PnTNBitmap::CreateTNBitmap(int cx, int cy, const std::function<void(dvp::DvDC*)>& draw) {
    if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide)
        return nullptr;
    dvp::DvImage image(cx, cy);
    // Painted first because the callback need not cover the whole image; without a database system
    // the ground is black.
    image.Fill(gpDbSystem ? gpDbSystem->CurBkColorRef() : 0);
    {
        // The inner scope destroys the drawing context before the pixels are read back below.
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        if (draw)
            draw(dc.get());
    }
    auto bmp = std::make_unique<PnTNBitmap>();
    bmp->m_width = cx;
    bmp->m_height = cy;
    bmp->m_pixels.resize(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            bmp->m_pixels[static_cast<std::size_t>(y * cx + x)] = Nearest(image.Pixel(x, y));
    return bmp;
}

std::unique_ptr<PnTNBitmap> PnTNBitmap::CreateModelPreview(PnDbModel& model, int cx, int cy) {
    PnGePoint lo;
    PnGePoint hi;
    model.SetMBoxAll();
    model.GetMBox(lo, hi);
    // Written as a negation so that a box with NaN in x or y falls back to the drawing limits too,
    // as an inverted one does.
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        model.GetLimits(lo, hi);
    // A margin of a twentieth, and the picture's own proportions.
    const double w = std::max(hi.x - lo.x, 1e-9);
    // The floor keeps a drawing without width or height, such as a single point, from giving a
    // window of zero size.
    const double h = std::max(hi.y - lo.y, 1e-9);
    // Model units per pixel, from the tighter direction so that both fit. A 200 × 50 model in 100
    // × 100 pixels gives max(2, 0.5) × 1.1 = 2.2, a window 220 units square with 10 to spare at
    // left and right.
    const double side = std::max(w / cx, h / cy) * 1.1;
    const double mx = (lo.x + hi.x) / 2;
    const double my = (lo.y + hi.y) / 2;
    return CreateTNBitmap(cx, cy, [&](dvp::DvDC* dc) {
        PnGL gl(mx - side * cx / 2, my - side * cy / 2, mx + side * cx / 2, my + side * cy / 2, cx,
                cy);
        gl.OpenDisplay(dc, 0);
        model.Draw(&gl);
        gl.CloseDisplay(dc, 0);
    });
}

std::string PnTNBitmap::Write() const {
    // BMP rows are padded to whole 32-bit words: 9 pixels take 36 bits, so (36 + 31) / 32 = 2
    // words, or 8 bytes.
    const std::uint32_t row = ((4u * static_cast<std::uint32_t>(m_width) + 31u) / 32u) * 4u;
    const std::uint32_t image = row * static_cast<std::uint32_t>(m_height);
    const std::uint32_t dib = 40 + 64 + image;
    std::string s;
    s.reserve(14 + dib);
    // Low byte first, this puts the letters BM at the start.
    Put16(s, 0x4D42);
    Put32(s, 14 + dib);
    Put16(s, 0);
    Put16(s, 0);
    Put32(s, 14 + 40 + 64);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(m_width));
    // A positive height declares the rows bottom first, which the loop at the end must match.
    Put32(s, static_cast<std::uint32_t>(m_height));
    Put16(s, 1);
    Put16(s, 4);
    Put32(s, 0);
    Put32(s, image);
    Put32(s, 0);
    Put32(s, 0);
    // Zero colours used means the full table for the depth, 16 entries here, as DIBNumColors also
    // reads it.
    Put32(s, 0);
    Put32(s, 0);
    // The file's table stores blue first, so red and blue change places: 0x0000FF becomes 0xFF0000
    // and is written as 00 00 FF 00.
    for (std::uint32_t c : kPalette)
        Put32(s, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    // Rows bottom first, two pixels a byte, the first in the high nibble.
    for (int y = m_height - 1; y >= 0; --y) {
        std::string line(row, '\0');
        for (int x = 0; x < m_width; ++x) {
            const std::uint8_t v = m_pixels[static_cast<std::size_t>(y * m_width + x)] & 0x0F;
            line[x / 2] = static_cast<char>(line[x / 2] | (x % 2 ? v : v << 4));
        }
        s += line;
    }
    return s;
}

// The members are assigned only after the last check, so a refused picture leaves the object as it
// was. The reason is optional.
bool PnTNBitmap::Read(const std::string& bytes, std::string* why) {
    auto fail = [why](const char* text) {
        if (why)
            *why = text;
        return false;
    };
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 14 + 40 || Get16(b) != 0x4D42)
        return fail("not a BMP picture");
    const unsigned char* h = b + 14;
    if (Get32(h) != 40)
        return fail("a BMP header of another size");
    const auto w = static_cast<std::int32_t>(Get32(h + 4));
    // Signed on purpose: a top-down BMP has a negative height and is refused by the size check
    // below.
    const auto ht = static_cast<std::int32_t>(Get32(h + 8));
    const unsigned bits = Get16(h + 14);
    if (Get32(h + 16) != 0)
        return fail("a compressed BMP picture");
    if (w < 1 || ht < 1 || w > kMaxSide || ht > kMaxSide)
        return fail("a BMP picture of an unusable size");
    if (bits != 1 && bits != 4 && bits != 8)
        return fail("a BMP picture of another depth");
    // The 64-bit sums and the offset test ahead of the subtraction keep a large offset from
    // wrapping round and passing as enough data.
    const std::uint64_t row = ((static_cast<std::uint64_t>(bits) * w + 31) / 32) * 4;
    const std::uint64_t offset = Get32(b + 10);
    if (offset > bytes.size() || bytes.size() - offset < row * static_cast<std::uint64_t>(ht))
        return fail("a BMP picture cut short");
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(ht));
    for (int y = 0; y < ht; ++y) {
        const unsigned char* line = b + offset + row * static_cast<std::uint64_t>(ht - 1 - y);
        for (int x = 0; x < w; ++x) {
            const unsigned bit = static_cast<unsigned>(x) * bits;
            // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, bit is 12, so
            // byte 1 is shifted by 8 - 4 - 4 = 0 and its low nibble is taken.
            const unsigned v = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            pixels[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(v & 0x0F);
        }
    }
    m_width = w;
    m_height = ht;
    m_pixels = std::move(pixels);
    return true;
}
