/*
 * Stores a preview image in an archive as an uncompressed 16-colour bitmap and loads bitmaps of 1
 * to 32 bits per pixel back. Storing builds the whole bitmap in memory and writes it in one go.
 * Loading reads the file header, then as many bytes as it claims, and checks header, colour table
 * and pixel size against that block before a pixel is touched. Trouble is reported by exceptions,
 * and the image held before stays until a new one is complete.
 */
#include "dravelin_view/VcPreviewBitmap.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <vector>

#include "dvpaint/DvPaint.h"

namespace {

// The default palette of 16 colours a 4-bit bitmap is stored with (red,
// green, blue).
constexpr std::uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};

// The letters B and M as a number read low byte first.
constexpr std::uint16_t kBM = 0x4D42;
constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kCoreHeader = 12;
// No preview is larger than this on either side.
constexpr std::int64_t kMaxSide = 1 << 15;

[[noreturn]] void Refuse(const char* why) {
    throw VcArchiveException(VcArchiveException::generic, why);
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Put together byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
std::uint32_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t Get32(const std::uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// Picks the palette entry with the smallest squared distance in red, green and blue. Red 100 alone
// is 10000 from black but 784 from the dark red 128, so it gets index 1. On a tie the lower index
// stays, as only a smaller distance replaces it.
int Nearest(dvp::DvColorRef c) {
    int best = 0;
    std::int32_t bestDistance = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < 16; ++i) {
        const std::int32_t dr = std::int32_t(dvp::DvRed(c)) - kPalette[i][0];
        const std::int32_t dg = std::int32_t(dvp::DvGreen(c)) - kPalette[i][1];
        const std::int32_t db = std::int32_t(dvp::DvBlue(c)) - kPalette[i][2];
        const std::int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

void VcArchive::Write(const void* data, size_t size) {
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!stream_)
        throw VcArchiveException(VcArchiveException::generic, "the archive cannot be written");
}

size_t VcArchive::Read(void* data, size_t size) {
    stream_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    size_t n = static_cast<size_t>(stream_.gcount());
    // A short read sets the fail bit. It is cleared so that the caller can judge by the count
    // returned; the end-of-file bit stays set.
    if (n < size)
        stream_.clear(stream_.rdstate() & ~std::ios::failbit);
    return n;
}

VcPreviewBitmap::VcPreviewBitmap() = default;
VcPreviewBitmap::~VcPreviewBitmap() = default;

// Takes over the image and deletes the one held before. Null leaves the bitmap empty, and an empty
// one cannot be stored.
void VcPreviewBitmap::Attach(dvp::DvImage* image) {
    image_.reset(image);
}

void VcPreviewBitmap::Serialize(VcArchive& ar) {
    if (ar.IsStoring()) {
        if (!image_)
            Refuse("an empty bitmap cannot be stored");
        const int w = image_->Width(), h = image_->Height();
        // Four bits per pixel, rounded up to whole groups of 4 bytes: 9 pixels need 36 bits and
        // take 8 bytes.
        const std::uint32_t stride = static_cast<std::uint32_t>((w * 4 + 31) / 32 * 4);
        const std::uint32_t image = stride * static_cast<std::uint32_t>(h);
        const std::uint32_t table = 16 * 4;
        std::vector<std::uint8_t> out;
        Put16(out, kBM);
        Put32(out, kFileHeader + kInfoHeader + table + image);
        Put16(out, 0);
        Put16(out, 0);
        // The pixels start after both headers and the table, at 14 + 40 + 64 = 118.
        Put32(out, kFileHeader + kInfoHeader + table);
        Put32(out, kInfoHeader);
        Put32(out, static_cast<std::uint32_t>(w));
        Put32(out, static_cast<std::uint32_t>(h));
        Put16(out, 1);
        Put16(out, 4);
        // The remaining header fields stay 0. For the compression this means none, and for the
        // number of colours the full 16, which is how the loading side below reads them too.
        for (int i = 0; i < 6; ++i)
            Put32(out, 0);
        for (const auto& c : kPalette) {
            // The table is stored blue first, the reverse of kPalette, with a fourth byte of 0.
            out.push_back(c[2]);
            out.push_back(c[1]);
            out.push_back(c[0]);
            out.push_back(0);
        }
        // A positive height means the bottom row comes first. The padding at the end of each row
        // stays 0.
        for (int y = h - 1; y >= 0; --y) {
            std::vector<std::uint8_t> row(stride, 0);
            for (int x = 0; x < w; ++x) {
                int index = Nearest(image_->Pixel(x, y));
                // The even pixel of a pair takes the upper half of the byte: pixel 4 goes into the
                // upper and pixel 5 into the lower half of byte 2.
                row[static_cast<size_t>(x / 2)] |=
                    static_cast<std::uint8_t>(x % 2 ? index : index << 4);
            }
            out.insert(out.end(), row.begin(), row.end());
        }
        ar.Write(out.data(), out.size());
        return;
    }

    std::uint8_t head[kFileHeader];
    if (ar.Read(head, sizeof head) != sizeof head)
        throw VcArchiveException(VcArchiveException::endOfFile, "the bitmap is cut short");
    if (Get16(head) != kBM)
        Refuse("the stream holds no bitmap");
    const std::uint32_t fileSize = Get32(head + 2);
    // At least 26 bytes in all leave 12 after the file header, enough for the header size and the
    // fields of the short header read below.
    if (fileSize < kFileHeader + kCoreHeader)
        Refuse("the bitmap's size is too small");
    // Only what the stream really holds is taken, however large the size
    // claims to be.
    const size_t wanted = fileSize - kFileHeader;
    std::vector<std::uint8_t> block;
    for (size_t got = 0; got < wanted;) {
        // The block grows by at most 65536 bytes a step, so a false size costs no more than one
        // step beyond what the stream holds.
        size_t chunk = std::min<size_t>(wanted - got, 1 << 16);
        block.resize(got + chunk);
        size_t n = ar.Read(block.data() + got, chunk);
        got += n;
        if (n < chunk)
            Refuse("the bitmap is shorter than its size says");
    }
    const std::uint32_t headerSize = Get32(block.data());
    const bool core = headerSize == kCoreHeader;
    // A long header must have its 40 bytes inside the block, as fields up to byte 35 are read from
    // it.
    if (!core && (headerSize < kInfoHeader || headerSize > block.size()))
        Refuse("the bitmap's header cannot be read");
    std::int64_t width, height;
    std::uint32_t planes, bits, compression = 0, used = 0;
    if (core) {
        width = Get16(block.data() + 4);
        height = Get16(block.data() + 6);
        planes = Get16(block.data() + 8);
        bits = Get16(block.data() + 10);
    } else {
        width = static_cast<std::int32_t>(Get32(block.data() + 4));
        height = static_cast<std::int32_t>(Get32(block.data() + 8));
        planes = Get16(block.data() + 12);
        bits = Get16(block.data() + 14);
        compression = Get32(block.data() + 16);
        used = Get32(block.data() + 32);
    }
    // A negative height marks rows stored from the top down. It is held in 64 bits, so even the
    // lowest 32-bit value can be negated and then fails the limit on the sides.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || planes != 1)
        Refuse("the bitmap's size cannot be right");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Refuse("the bitmap's colour depth cannot be read");
    if (compression != 0)
        Refuse("compressed bitmaps cannot be read");
    // The colour table: as many entries as the header names, at most one
    // per index the pixels can hold.
    std::uint64_t colours = used;
    if (bits <= 8) {
        // No number given means the full table, such as 256 entries for 8 bits.
        if (colours == 0)
            colours = 1u << bits;
        if (colours > (1u << bits))
            Refuse("the bitmap names more colours than its pixels can use");
    } else if (colours > 256) {
        // Above 8 bits the pixels carry their own colours; a table is only stepped over to find
        // them.
        Refuse("the bitmap's colour table is too long");
    }
    // Entries take 3 bytes after the short header and 4 after the long one.
    const std::uint64_t entry = core ? 3 : 4;
    const std::uint64_t tableEnd = headerSize + colours * entry;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // The table is tested first, so the subtraction that follows cannot wrap below zero.
    if (tableEnd > block.size() ||
        stride * static_cast<std::uint64_t>(height) > block.size() - tableEnd)
        Refuse("the bitmap is shorter than its pixels");
    const std::uint8_t* table = block.data() + headerSize;
    const std::uint8_t* pixels = block.data() + tableEnd;
    auto image = std::make_unique<dvp::DvImage>(static_cast<int>(width), static_cast<int>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // In a bitmap 10 rows high stored from the bottom up, the top row of the image is stored
        // row 9.
        const std::uint8_t* row =
            pixels + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
        for (std::int64_t x = 0; x < width; ++x) {
            dvp::DvColorRef c = 0;
            if (bits <= 8) {
                const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
                const unsigned byte = row[bit / 8];
                // The leftmost pixel sits in the highest bits. With 4 bits, pixel 3 starts at bit
                // 12, which is byte 1 with a shift of 0, its lower half; pixel 2 has a shift of 4.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past the table shows black.
                if (index < colours) {
                    const std::uint8_t* q = table + index * entry;
                    c = dvp::DvRGB(q[2], q[1], q[0]);
                }
            } else if (bits == 16) {
                const unsigned v = Get16(row + x * 2);
                // Five bits for each colour, red highest, stretched to 0 to 255: 31 gives 255 and
                // 16 gives 131.
                c = dvp::DvRGB((v >> 10 & 31) * 255 / 31, (v >> 5 & 31) * 255 / 31,
                               (v & 31) * 255 / 31);
            } else {
                // At 32 bits the fourth byte of each pixel is passed over.
                const std::uint8_t* q = row + x * (bits / 8);
                c = dvp::DvRGB(q[2], q[1], q[0]);
            }
            image->SetPixel(static_cast<int>(x), static_cast<int>(y), c);
        }
    }
    // Only now is the earlier image replaced, so a bitmap refused on the way leaves it as it was.
    image_ = std::move(image);
}
