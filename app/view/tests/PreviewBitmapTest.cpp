// The preview bitmap's stream: a 16-colour bitmap stored and read back, and
// streams whose sizes or colours do not fit their bytes refused, the bitmap
// left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "dvpaint/DvPaint.h"

#include "dravelin_view/VcPreviewBitmap.h"

namespace {

using Image = std::unique_ptr<dvp::DvImage>;

Image Solid(int w, int h, dvp::DvColorRef c) {
    auto image = std::make_unique<dvp::DvImage>(w, h);
    image->Fill(c);
    return image;
}

std::string Stored(Image image) {
    VcPreviewBitmap bitmap;
    // release() gives up the image without deleting it, so the unique_ptr does not free what the
    // bitmap now holds.
    bitmap.Attach(image.release());
    std::stringstream s;
    VcArchive ar(s, VcArchive::store);
    bitmap.Serialize(ar);
    return s.str();
}

// Loads the bytes; the exception's text, or "" when the load succeeded.
std::string Load(const std::string& bytes, VcPreviewBitmap* into = nullptr) {
    VcPreviewBitmap local;
    // A caller that passes its own bitmap can look at it after the load, whether it succeeded or
    // was refused; otherwise a throwaway one is filled.
    VcPreviewBitmap& bitmap = into ? *into : local;
    std::stringstream s(bytes);
    VcArchive ar(s, VcArchive::load);
    try {
        bitmap.Serialize(ar);
    } catch (const VcArchiveException& e) {
        return e.what();
    }
    return "";
}

// Overwrites four bytes in place, lowest byte first as BMP headers keep their numbers: 1000
// (0x3E8) becomes E8 03 00 00. The string must already reach at + 4.
void Put32(std::string& s, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(PreviewBitmap, StoresASixteenColourBmpAndReadsItBack) {
    Image image = Solid(10, 10, 0xFFFFFF);
    // Marks in two opposite corners on white: if rows or columns came back reversed, (0, 0) would
    // read white.
    image->SetPixel(0, 0, 0x0000FF);
    image->SetPixel(9, 9, 0x000000);
    std::string bytes = Stored(std::move(image));
    // 14 file header + 40 info header + 16 colours of 4 bytes + 10 rows of 8 bytes. A row's 10
    // pixels take 5 bytes at 4 bits each, padded to a multiple of 4.
    ASSERT_EQ(bytes.size(), 198u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 198);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 14 + 40 + 64) << "bits offset";
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 4) << "bits per pixel";
    VcPreviewBitmap back;
    ASSERT_EQ(Load(bytes, &back), "");
    ASSERT_NE(back.GetImage(), nullptr);
    EXPECT_EQ(back.GetImage()->Width(), 10);
    const dvp::DvImage& read = *back.GetImage();
    // The mask drops the top byte, so just the 24 colour bits are compared.
    EXPECT_EQ(read.Pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(read.Pixel(9, 9) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(read.Pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    // An empty bitmap is not stored.
    VcPreviewBitmap empty;
    std::stringstream s;
    VcArchive ar(s, VcArchive::store);
    EXPECT_THROW(empty.Serialize(ar), VcArchiveException);
}

TEST(PreviewBitmap, AStreamWhoseSizesOrColoursDoNotFitItsBytesIsRefused) {
    const std::string good = Stored(Solid(10, 10, 0x00FF00));
    struct Case {
        const char* what;
        // Built when its case runs; each one damages its own copy, so good stays intact for the
        // next.
        std::function<std::string()> bytes;
    } cases[] = {
        {"no bitmap", [&] { return "XY" + good.substr(2); }},
        {"cut in its file header", [&] { return good.substr(0, 9); }},
        {"shorter than its file size", [&] { return good.substr(0, 120); }},
        {"a file size of 4 GB on a short stream",
         [&] {
             std::string b = good;
             Put32(b, 2, 0xFFFFFFF0u);
             return b;
         }},
        {"a file size below the headers",
         [&] {
             std::string b = good;
             // Less than the 54 bytes of the two headers.
             Put32(b, 2, 20);
             return b;
         }},
        {"pixels beyond the bytes",
         [&] {
             std::string b = good;
             // 1000 rows of 8 bytes need 8000 bytes where 80 are present.
             Put32(b, 14 + 8, 1000); // height
             return b;
         }},
        {"a width beyond the bytes",
         [&] {
             std::string b = good;
             // At 4 bits a pixel this row's bit count exceeds 32 bits, so a size check done in
             // 32-bit arithmetic could wrap to a small number.
             Put32(b, 14 + 4, 0x7FFFFFFF);
             return b;
         }},
        {"more colours than 4 bits can name",
         [&] {
             std::string b = good;
             Put32(b, 14 + 32, 17);
             return b;
         }},
        {"a colour table longer than the stream",
         [&] {
             std::string b = good;
             b[14 + 14] = 8; // 8 bits: 256 colours of 4 bytes
             b[14 + 15] = 0;
             return b;
         }},
        {"a header size past the bytes",
         [&] {
             std::string b = good;
             Put32(b, 14, 4000);
             return b;
         }},
        {"compressed",
         [&] {
             std::string b = good;
             Put32(b, 14 + 16, 2);
             return b;
         }},
    };
    for (const Case& c : cases) {
        VcPreviewBitmap bitmap;
        // 3 pixels wide against the stream's 10, so the width tells whether a refused load
        // replaced the image.
        bitmap.Attach(Solid(3, 3, 0x0000FF).release());
        EXPECT_NE(Load(c.bytes(), &bitmap), "") << c.what;
        ASSERT_NE(bitmap.GetImage(), nullptr) << c.what;
        EXPECT_EQ(bitmap.GetImage()->Width(), 3) << c.what << ": the bitmap is left as it was";
    }
    // A 16-colour bitmap may name fewer colours.
    std::string fewer = good;
    // The table now ends at 14 + 40 + 8 = 62 while the bits offset still says 118, so the pixels
    // have to be found by the offset.
    Put32(fewer, 14 + 32, 2);
    EXPECT_EQ(Load(fewer), "");
}

} // namespace
