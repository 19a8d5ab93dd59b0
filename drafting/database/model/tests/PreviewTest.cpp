// Previews read from drawing files without opening them, from the end of a
// model database and from the start of a compound file, decoded back into
// pictures; lengths that do not fit the file are refused; the painting's
// placement in a rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "DocumentFixture.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"

using pntest::Drawing;

namespace {

std::string Path(const std::string& name) {
    return (pntest::TestFolder() / name).string();
}

// The drawing saved by a document with a view, as a compound file and as
// a model database.
void SaveShown(const std::string& mdw, const std::string& mdb) {
    Drawing d;
    // A drawing borrowed by the document, not given to it.
    pntest::ShownDocument doc(1, 1, 0);
    pntest::Fill(d.model, false);
    doc.SetModel(&d.model);
    doc.m_bSymLib = 0;
    ASSERT_EQ(doc.OnSaveDocument(mdw.c_str()), 1) << d.model.LastFileReport();
    ASSERT_EQ(d.model.SaveMdbFile(mdb.c_str(), 0), 1) << d.model.LastFileReport();
    doc.m_bSymLib = 1;
}

void ExpectAPicture(const PnTNBitmap& bmp) {
    EXPECT_EQ(bmp.Width(), 300);
    EXPECT_EQ(bmp.Height(), 300);
    // Decoded by the image layer as any BMP file.
    const std::string bytes = bmp.Write();
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadMemory(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 300);
    // The drawing shows: not every pixel is the ground.
    int drawn = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            drawn += bmp.Index(x, y) != bmp.Index(0, 0);
    EXPECT_GT(drawn, 100);
}

} // namespace

TEST(Previews, ComeFromBothFileFormsAsPictures) {
    const std::string mdw = Path("shown.mdw");
    const std::string mdb = Path("shown.mdb");
    SaveShown(mdw, mdb);
    for (const std::string& path : {mdw, mdb}) {
        SCOPED_TRACE(path);
        std::string why;
        std::unique_ptr<PnTNBitmap> bmp = GfLoadThumbnail(path.c_str(), &why);
        ASSERT_NE(bmp, nullptr) << why;
        ExpectAPicture(*bmp);
    }
    // The same drawing in both.
    EXPECT_EQ(GfLoadThumbnail(mdw.c_str())->Write().size(),
              GfLoadThumbnail(mdb.c_str())->Write().size());
}

TEST(Previews, FilesWithoutOneOrWithLyingLengthsGiveNone) {
    const std::string mdw = Path("hostile.mdw");
    const std::string mdb = Path("hostile.mdb");
    SaveShown(mdw, mdb);
    const std::string mdbBytes = pntest::ReadBytes(mdb);
    const std::string contents = pntest::ContentsOf(mdw);
    auto withU32 = [](std::string s, std::size_t at, std::uint32_t v) {
        dvp::StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(s.data() + at), v);
        return s;
    };
    const std::size_t trailer = mdbBytes.size() - 19;
    std::string otherMarker = mdbBytes;
    otherMarker[mdbBytes.size() - 3] ^= 0x20;
    std::string noViews = contents;
    noViews[0] = 0;
    noViews[1] = 0;
    const struct {
        const char* name;
        std::string bytes;
        bool compound;
    } cases[] = {
        {"other-marker.mdb", otherMarker, false},
        {"length-past-start.mdb", withU32(mdbBytes, trailer, 0xFFFFFF00u), false},
        {"length-one-past.mdb", withU32(mdbBytes, trailer, static_cast<std::uint32_t>(trailer + 1)),
         false},
        {"bmp-cut.mdb", withU32(mdbBytes, trailer, 100), false},
        {"flag-0.mdw", noViews, true},
        {"bmp-size-huge.mdw", withU32(contents, 4, 0x7FFFFFFFu), true},
        {"bmp-size-small.mdw", withU32(contents, 4, 4), true},
        {"bmp-not-bmp.mdw", withU32(contents, 2, 0x12345678u), true},
        {"contents-cut.mdw", contents.substr(0, 1), true},
        {"text.mdw", "no drawing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (c.compound)
            pntest::WriteContents(path, c.bytes);
        else
            pntest::WriteBytes(path, c.bytes);
        std::string why;
        EXPECT_EQ(GfLoadThumbnail(path.c_str(), &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
    // A compound file without the stream, and no file at all.
    pntest::WriteBytes(Path("other-stream.mdw"), pntest::CompoundBytes("Other", "x"));
    EXPECT_EQ(GfLoadThumbnail(Path("other-stream.mdw").c_str()), nullptr);
    EXPECT_EQ(GfLoadThumbnail(Path("none.mdw").c_str()), nullptr);
}

TEST(Previews, ArePlacedCentredOrStretchedToTheRectangle) {
    const struct {
        int w, h;
        int at[4];
    } cases[] = {
        {100, 50, {100, 125, 100, 50}}, {600, 300, {0, 75, 300, 150}},
        {300, 600, {75, 0, 150, 300}},  {300, 300, {0, 0, 300, 300}},
        {299, 300, {0, 0, 299, 300}},   {0, 10, {0, 0, 0, 0}},
    };
    const int rect[4] = {0, 0, 300, 300};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        int at[4];
        GfThumbnailPlace(c.w, c.h, rect, at);
        EXPECT_EQ(std::vector<int>(at, at + 4), std::vector<int>(c.at, c.at + 4));
    }
}

TEST(Previews, PaintIntoTheirRectangle) {
    ASSERT_TRUE(dvp::DvPaintInit());
    dvp::DvImage target(40, 40);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&target));
    const int rect[4] = {0, 0, 40, 40};
    GfClearThumbnail(dc.get(), rect);
    EXPECT_EQ(target.Pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    // A 10 × 10 picture of palette colour 1 sits unscaled in the middle.
    auto bmp = PnTNBitmap::CreateTNBitmap(10, 10, [](dvp::DvDC* d) {
        dvp::DvBrush brush;
        brush.color = PnTNBitmap::kPalette[1];
        d->FillRect(0, 0, 10, 10, &brush);
    });
    ASSERT_NE(bmp, nullptr);
    GfDisplayThumbnail(dc.get(), rect, *bmp);
    EXPECT_EQ(target.Pixel(20, 20) & 0xFFFFFF, PnTNBitmap::kPalette[1] & 0xFFFFFF);
    EXPECT_EQ(target.Pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    GfClearThumbnail(dc.get(), rect);
    GfDisplayNoThumbnail(dc.get(), rect);
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            inked += (target.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(inked, 0);
}
