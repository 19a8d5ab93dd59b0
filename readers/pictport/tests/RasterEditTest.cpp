// The image edits of a raster document, pixel by pixel on a small picture
// the plug-in's own writer made: invert, quarter and free turns, brightness
// and contrast, the median filter, each undone to the exact pixels and done
// again; the bounded history; the display smoothing; and the page written
// back over its file in its own format (a three-page TIFF file of
// ImageMagick's keeping its other pages, as ImageMagick reads it back).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dvpaint/DvImageFile.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PageFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "pictport/VcRasterPages.h"

namespace {

namespace fs = std::filesystem;

using Pixels = std::vector<std::uint32_t>; // 0x00RRGGBB, rows top first

// Holds its pixels by value, so a picture taken before an edit stays as it was while the document
// changes. Equality compares width, height and pixels together: a 4 x 5 picture never equals a 5 x
// 4 one of the same bytes.
struct Picture {
    int width = 0, height = 0;
    Pixels pixels;
    std::uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
    bool operator==(const Picture&) const = default;
};

// Copies the image row by row, so that At can index by y * width + x. Rows may be longer than the
// width, hence the step of BytesPerLine / 4 pixels, and the top byte is masked off to let pictures
// compare by colour alone. A null image gives a 0 x 0 picture.
Picture Of(const dvp::DvImage* image) {
    Picture p;
    if (!image)
        return p;
    p.width = image->Width();
    p.height = image->Height();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(image->Bits()[size_t(y) * image->BytesPerLine() / 4 + size_t(x)] &
                               0xFFFFFFu);
    return p;
}

// The list is static and outlives a test, so SetUp has to empty it or one test would see the
// messages of another.
std::vector<std::string>& Said() {
    static std::vector<std::string> said;
    return said;
}

// Takes the place of the message box, so that no window waits for an answer. A null text is kept
// as an empty entry, which leaves the number of messages right.
int Keep(const char* text, unsigned, unsigned) {
    Said().push_back(text ? text : "");
    return 0;
}

// A 5 x 4 picture: grey 100 with a red top-right corner, a green bottom-left
// one and a white salt pixel at (2, 1), written as a BMP by the plug-in.
std::string WritePicture(const fs::path& dir, const char* name = "small.bmp", int format = 5) {
    constexpr int kW = 5, kH = 4;
    std::vector<std::uint32_t> pixels(kW * kH, 0xFF646464u);
    pixels[kW - 1] = 0xFFFF0000u;
    pixels[(kH - 1) * kW] = 0xFF00FF00u;
    pixels[1 * kW + 2] = 0xFFFFFFFFu;
    // The third value is the length of a row in bytes, 5 x 4 = 20 here. The bitmap points into the
    // vector, which must live until the writer returns.
    const VS_BITMAP bitmap{kW, kH, kW * 4, pixels.data()};
    const std::string path = (dir / name).string();
    return SaveBMPAsImage(&bitmap, path.c_str(), format, kW, kH, 960) == 1 ? path : "";
}

class RasterEdit : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dvtest::FreshDir("pictport-edit");
        Said().clear();
        VgAfxMessageBoxFunc = Keep;
    }
    // The hook is a global pointer; clearing it keeps later tests of the same program from
    // reporting into this list.
    void TearDown() override { VgAfxMessageBoxFunc = nullptr; }

    // The document belongs to loaded_, so a pointer from an earlier call is dead after the next
    // one: take what is needed from it first. Null means that the load failed or gave another kind
    // of document.
    pictport::VcRasterPages* Open(const std::string& path) {
        // The model goes before the context it draws through.
        loaded_.model.reset();
        loaded_.gl.reset();
        loaded_ = dvtest::LoadFile(path);
        return loaded_.result == 0 ? dynamic_cast<pictport::VcRasterPages*>(loaded_.First())
                                   : nullptr;
    }
    // Follows curPage, the page the edits work on, and returns a copy.
    static Picture Page(pictport::VcRasterPages* doc) { return Of(doc->PagePicture(doc->curPage)); }

    fs::path dir_;
    dvtest::Loaded loaded_;
};

// One row of the table below: run makes the edit and returns 0 when it was done, check compares
// the copies taken before and after it.
struct Edit {
    const char* name;
    std::function<short(pictport::VcRasterPages*)> run;
    // The edited picture, checked against the picture before.
    std::function<void(const Picture& before, const Picture& after)> check;
};

// Channel 0 is red, 1 green and 2 blue, by shifts of 16, 8 and 0 bits: Level(0xFF0000, 0) is 255.
int Level(std::uint32_t p, int channel) {
    return int((p >> (16 - 8 * channel)) & 0xFF);
}

// The names become test names, so they must be unique and hold letters, digits or underscores. An
// ASSERT inside a check leaves that lambda alone; the test goes on to its undo and redo steps.
const Edit kEdits[] = {
    {"Invert", [](auto* d) { return d->OnImgInverse(); },
     [](const Picture& b, const Picture& a) {
         ASSERT_EQ(a.width, b.width);
         // Grey 0x646464 becomes 0x9B9B9B, and white becomes black.
         for (size_t i = 0; i < a.pixels.size(); ++i)
             EXPECT_EQ(a.pixels[i], 0xFFFFFFu ^ b.pixels[i]) << i;
     }},
    // A quarter turn counter-clockwise: the red top-right corner comes to
    // the top left, the green bottom-left one to the bottom right.
    {"QuarterTurn", [](auto* d) { return d->OnIPRotate(90.0, 0); },
     [](const Picture& b, const Picture& a) {
         ASSERT_EQ(a.width, b.height);
         ASSERT_EQ(a.height, b.width);
         EXPECT_EQ(a.At(0, 0), 0xFF0000u);
         EXPECT_EQ(a.At(a.width - 1, a.height - 1), 0x00FF00u);
         // A pixel (x, y) moves to (y, 4 - x): red from (4, 0) to (0, 0), green from (0, 3) to (3,
         // 4).
         for (int y = 0; y < b.height; ++y)
             for (int x = 0; x < b.width; ++x)
                 EXPECT_EQ(a.At(y, b.width - 1 - x), b.At(x, y)) << x << "," << y;
     }},
    {"HalfTurnBackwards", [](auto* d) { return d->OnIPRotate(-180.0, 0); },
     [](const Picture& b, const Picture& a) {
         ASSERT_EQ(a.width, b.width);
         // Here (x, y) moves to (4 - x, 3 - y), so red goes from (4, 0) to (0, 3) and the salt
         // pixel from (2, 1) to (2, 2).
         EXPECT_EQ(a.At(0, b.height - 1), 0xFF0000u);
         EXPECT_EQ(a.At(b.width - 1, 0), 0x00FF00u);
         EXPECT_EQ(a.At(2, 2), 0xFFFFFFu) << "the salt pixel";
     }},
    // A free turn grows the page to hold the turned picture, on white.
    {"FreeTurnGrows", [](auto* d) { return d->OnIPRotate(30.0, 0); },
     [](const Picture& b, const Picture& a) {
         // For 5 x 4 pixels the width is 4.33 + 2 = 6.33, rounded up to 7, and the height 2.5 +
         // 3.46 = 5.96, rounded up to 6.
         const double r = 30.0 * M_PI / 180.0;
         EXPECT_EQ(a.width, int(std::ceil(b.width * std::cos(r) + b.height * std::sin(r))));
         EXPECT_EQ(a.height, int(std::ceil(b.width * std::sin(r) + b.height * std::cos(r))));
         EXPECT_EQ(a.At(0, 0), 0xFFFFFFu) << "outside the turned picture";
         // Sampled at (3, 4), a row below the middle, because the salt pixel lies above it and
         // could tint the grey.
         EXPECT_EQ(Level(a.At(a.width / 2, a.height / 2 + 1), 1), 100) << "its middle";
     }},
    {"FreeTurnKeepsTheSize", [](auto* d) { return d->OnIPRotate(45.0, 1); },
     [](const Picture& b, const Picture& a) {
         // A last argument of 1 keeps the page at 5 x 4; grown to hold this turn it would be 7 x
         // 7, as 9 x 0.707 = 6.36.
         EXPECT_EQ(a.width, b.width);
         EXPECT_EQ(a.height, b.height);
     }},
    // Brightness from the first value 50 ((50 + 255) x 2 / 501), no contrast.
    {"Brightness", [](auto* d) { return d->OnIPAdjust(nullptr, 610.0 / 501.0, 0.0); },
     [](const Picture&, const Picture& a) {
         EXPECT_EQ(a.At(0, 0), 0x7A7A7Au) << "100 x 610 / 501 = 121.8";
         // Red would reach 310 and is held at 255, while the zero channels stay zero because
         // brightness is a factor and not an offset.
         EXPECT_EQ(a.At(4, 0), 0xFF0000u) << "255 stays within the range";
     }},
    // Full contrast doubles the distance from 128.
    {"Contrast", [](auto* d) { return d->OnIPAdjust(nullptr, 1.0, 255.0); },
     [](const Picture&, const Picture& a) {
         EXPECT_EQ(a.At(0, 0), 0x484848u) << "128 - 2 x 28 = 72";
         // White would come to 128 + 2 x 127 = 382 and is held at 255.
         EXPECT_EQ(a.At(2, 1), 0xFFFFFFu);
     }},
    // An area limits the edit to its pixels.
    {"AdjustInAnArea",
     [](auto* d) {
         // Covers the pixels 0 and 1 of row 0; column 2 and row 1 are already outside. Half of 100
         // is 50, or 0x32.
         VS_RECT area{0, 0, 2, 1};
         return d->OnIPAdjust(&area, 0.5, 0.0);
     },
     [](const Picture& b, const Picture& a) {
         EXPECT_EQ(a.At(0, 0), 0x323232u);
         EXPECT_EQ(a.At(1, 0), 0x323232u);
         for (int y = 0; y < b.height; ++y)
             for (int x = 0; x < b.width; ++x)
                 if (y > 0 || x > 1)
                     EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
     }},
    {"MedianRemovesTheSalt", [](auto* d) { return d->OnIPMedian(nullptr, 3, 3); },
     [](const Picture&, const Picture& a) {
         // The coloured corners go as well as the salt: a corner's window cut to the page still
         // holds three grey pixels out of four.
         for (int y = 0; y < a.height; ++y)
             for (int x = 0; x < a.width; ++x)
                 EXPECT_EQ(a.At(x, y), 0x646464u) << x << "," << y;
     }},
};

// Joins the fixture to the table, so that the TEST_P shares Open and the message hook with the
// plain tests of RasterEdit.
class RasterEdits : public RasterEdit, public ::testing::WithParamInterface<Edit> {};

TEST_P(RasterEdits, ChangeThePixelsAndAreUndoneAndDoneAgainExactly) {
    const Edit& e = GetParam();
    pictport::VcRasterPages* doc = Open(WritePicture(dir_));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->IsIPUndo(), 0);
    const Picture before = Page(doc);
    // Makes sure of the fixture's colours and of the top row coming first before any edit is
    // judged by them.
    ASSERT_EQ(before.At(4, 0), 0xFF0000u);
    ASSERT_EQ(e.run(doc), 0);
    const Picture after = Page(doc);
    e.check(before, after);
    double w = 0, h = 0;
    ASSERT_TRUE(doc->PageSize(1, &w, &h));
    // The ratio is free of the page's units: 1.25 for 5 x 4 pixels must become 0.8 after a quarter
    // turn.
    EXPECT_NEAR(w / h, double(after.width) / after.height, 1e-9) << "the page follows its pixels";

    EXPECT_EQ(doc->IsIPUndo(), 1);
    EXPECT_EQ(doc->IsIPRedo(), 0);
    doc->OnIPUndo();
    EXPECT_EQ(Page(doc), before);
    EXPECT_EQ(doc->IsIPUndo(), 0);
    EXPECT_EQ(doc->IsIPRedo(), 1);
    doc->OnIPRedo();
    EXPECT_EQ(Page(doc), after);
    EXPECT_EQ(doc->IsIPRedo(), 0);
    // A new edit drops what could be done again.
    doc->OnIPUndo();
    ASSERT_EQ(doc->OnImgInverse(), 0);
    EXPECT_EQ(doc->IsIPRedo(), 0);
    // Neither the edits nor undo and redo may bring up a message.
    EXPECT_TRUE(Said().empty());
}

INSTANTIATE_TEST_SUITE_P(Each, RasterEdits, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RasterEdit, ValuesOutOfRangeChangeNothingAndTheHistoryIsBounded) {
    pictport::VcRasterPages* doc = Open(WritePicture(dir_));
    ASSERT_NE(doc, nullptr);
    const Picture before = Page(doc);
    // Lies wholly beyond the 5 x 4 picture, so no pixel is left to filter.
    VS_RECT outside{10, 10, 20, 20};
    EXPECT_EQ(doc->OnIPMedian(nullptr, 16, 3), 1);
    EXPECT_EQ(doc->OnIPMedian(nullptr, 0, 3), 1);
    EXPECT_EQ(doc->OnIPMedian(&outside, 3, 3), 1);
    EXPECT_EQ(doc->OnIPAdjust(nullptr, 1.0, 300.0), 1);
    // NaN compares false with any bound, so a plain test for too small or too large would let it
    // pass.
    EXPECT_EQ(doc->OnIPAdjust(nullptr, NAN, 0.0), 1);
    EXPECT_EQ(doc->OnIPRotate(INFINITY, 0), 1);
    EXPECT_EQ(Page(doc), before);
    EXPECT_EQ(doc->IsIPUndo(), 0);
    doc->OnIPUndo(); // nothing to undo
    EXPECT_EQ(Page(doc), before);

    // The surplus of 5 is odd on purpose of the last check: after an even one the picture would
    // end as it began, and lost steps would not show in its pixels.
    for (size_t i = 0; i < pictport::VcRasterPages::kUndoSteps + 5; ++i)
        ASSERT_EQ(doc->OnImgInverse(), 0);
    size_t undone = 0;
    while (doc->IsIPUndo()) {
        doc->OnIPUndo();
        ++undone;
    }
    EXPECT_EQ(undone, pictport::VcRasterPages::kUndoSteps);
    // 21 inversions, 16 undone: the picture stays inverted.
    EXPECT_EQ(Page(doc).At(0, 0), 0x9B9B9Bu);
}

TEST_F(RasterEdit, DisplaySmoothingSoftensTheDrawnPictureOnly) {
    pictport::VcRasterPages* doc = Open(WritePicture(dir_));
    ASSERT_NE(doc, nullptr);
    // Starting at 9 shows that the call really fills in the values, since zeros are expected.
    unsigned mode = 9, level = 9;
    int option = 9;
    ASSERT_EQ(doc->OnIP_Display_Alias_Get(&mode, &level, &option), 0);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(level, 0u);
    double w = 0, h = 0;
    ASSERT_TRUE(doc->PageSize(1, &w, &h));
    // The scale gives 5 drawn pixels across the page's width, one for each picture pixel, so no
    // resampling blurs the values. The rendered image lives until Of has copied it.
    auto drawn = [&] { return Of(doc->RenderPart(1, 5.0 / w, 0, 0, 5, 4).get()); };
    const Picture sharp = drawn();
    EXPECT_EQ(sharp.At(2, 1), 0xFFFFFFu);
    // Mode 3 and level 101 are refused, whereas modes 1 and 2 and level 100 are accepted below.
    EXPECT_EQ(doc->OnIP_Display_Alias_Set(3, 50, 0), 1);
    EXPECT_EQ(doc->OnIP_Display_Alias_Set(1, 101, 0), 1);
    // At level 100 the smoothed value stands alone: 1055 / 9 = 117.2, which is 0x75.
    ASSERT_EQ(doc->OnIP_Display_Alias_Set(1, 100, 1), 0);
    ASSERT_EQ(doc->OnIP_Display_Alias_Get(&mode, &level, &option), 0);
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(level, 100u);
    EXPECT_EQ(option, 1);
    // The salt pixel is spread over its 3 x 3 box: (255 + 8 x 100) / 9.
    EXPECT_EQ(drawn().At(2, 1), 0x757575u);
    // At level 50 the smoothed value is mixed half and half with the sharp one: 2228 / 16 = 139,
    // then 395 / 2 = 197. The added 8 and 1 round each division.
    ASSERT_EQ(doc->OnIP_Display_Alias_Set(2, 50, 0), 0);
    // Weighted 4 of 16, then half of it: (255 + (4 x 255 + 12 x 100) / 16) / 2.
    EXPECT_EQ(Level(drawn().At(2, 1), 0), (255 + (4 * 255 + 12 * 100 + 8) / 16 + 1) / 2);
    EXPECT_EQ(Page(doc).At(2, 1), 0xFFFFFFu) << "the page keeps its pixels";
    // Smoothing is a setting of the display and takes no step in the history.
    EXPECT_EQ(doc->IsIPUndo(), 0);
}

// The page written over its file in its own format and read again.
TEST_F(RasterEdit, TheEditedPictureIsWrittenBackInItsOwnFormat) {
    struct Row {
        const char* name;
        int format; // the plug-in writer's code for the fixture
    };
    for (const Row& r : {Row{"small.bmp", 5}, Row{"small.gif", 4}, Row{"small.tif", 7}}) {
        SCOPED_TRACE(r.name);
        const std::string path = WritePicture(dir_, r.name, r.format);
        pictport::VcRasterPages* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // Kept as a string because opening the file again destroys this document.
        const std::string kind = doc->FirstDescription();
        // The turn changes the size to 4 x 5 and the inversion changes the colours, so a file left
        // as it was would fail on both.
        ASSERT_EQ(doc->OnIPRotate(90, 0), 0);
        ASSERT_EQ(doc->OnImgInverse(), 0);
        const Picture edited = Page(doc);
        ASSERT_EQ(doc->OverwriteImagePage(const_cast<char*>(path.c_str()), 1), 0);
        // The streamed text is evaluated only when the check fails, that is when the list has a
        // first entry.
        EXPECT_TRUE(Said().empty()) << Said().front();
        pictport::VcRasterPages* again = Open(path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->FirstDescription(), kind);
        // Exact equality can be asked since these formats lose nothing here: the picture has four
        // colours, well within a GIF palette.
        EXPECT_EQ(Page(again), edited);
        // No file with this ending may stay beside the picture once the write is over.
        EXPECT_FALSE(fs::exists(path + ".writing"));
    }
    // A folder that is not there: said, and nothing written.
    pictport::VcRasterPages* doc = Open(WritePicture(dir_));
    ASSERT_NE(doc, nullptr);
    const std::string missing = (dir_ / "no" / "small.bmp").string();
    EXPECT_EQ(doc->OverwriteImagePage(const_cast<char*>(missing.c_str()), 1), 1);
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_NE(Said()[0].find("cannot be saved over " + missing + " as a BMP file"),
              std::string::npos)
        << Said()[0];
    EXPECT_EQ(doc->OverwriteImagePage(const_cast<char*>(missing.c_str()), 2), 1) << "no page 2";
}

TEST_F(RasterEdit, AnEditedTiffPageIsWrittenBackWithTheOtherPagesAsImageMagickReadsThem) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "ImageMagick");
    DV_NEED_PEER(dvtest::HavePeer("identify"), "ImageMagick");
    const std::string file = dvtest::WriteTiff(dir_);
    ASSERT_FALSE(file.empty());
    pictport::VcRasterPages* doc = Open(file);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pageCount, 3);
    std::vector<Picture> pages;
    // All three pages are copied before the edit, to show later that pages 1 and 3 came through
    // unchanged.
    for (int p = 1; p <= 3; ++p)
        pages.push_back(Of(doc->PagePicture(p)));
    // Edits take no page number; they act on curPage, which counts from 1, so page 2 is pages[1]
    // in the vector.
    doc->curPage = 2;
    ASSERT_EQ(doc->OnIPRotate(-90, 0), 0);
    pages[1] = Page(doc);
    ASSERT_EQ(pages[1].width, 50);
    ASSERT_EQ(doc->OverwriteImagePage(const_cast<char*>(file.c_str()), 2), 0);
    // identify prints one line per page, which checks the number of pages and their order as well
    // as the sizes.
    const dvtest::PeerResult sizes = dvtest::RunPeer({"identify", "-format", "%w %h\n", file});
    ASSERT_EQ(sizes.status, 0) << sizes.out;
    EXPECT_EQ(sizes.out, "60 40\n50 80\n30 70\n");
    for (int p = 0; p < 3; ++p) {
        // ImageMagick counts pages from 0 and writes three raw bytes per pixel, red first, the
        // order in which Level numbers its channels.
        const dvtest::PeerResult rgb = dvtest::RunPeer(
            {"convert", file + "[" + std::to_string(p) + "]", "-depth", "8", "rgb:-"});
        ASSERT_EQ(rgb.status, 0);
        const Picture& ours = pages[size_t(p)];
        // Must hold before the loop below, which indexes the peer's bytes by our pixel count.
        ASSERT_EQ(rgb.out.size(), ours.pixels.size() * 3) << p;
        int most = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i)
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(std::uint8_t(rgb.out[i * 3 + size_t(c)])) -
                                               Level(ours.pixels[i], c)));
        EXPECT_EQ(most, 0) << "page " << p + 1;
    }
}

} // namespace
