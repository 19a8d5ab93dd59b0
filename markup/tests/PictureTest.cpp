// The pictures of symbol and hyperlink markups: the metafile a picture is
// stored as is read back by libwmf's own converter (the peer) and by us
// with the same pixels; bitmaps round-trip; plots read from HP-GL; a picture
// that cannot be decoded still shows its frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvProcess.h"
#include "dvtestkit/DataFiles.h"
#include "flatwork/VcFloatPoly.h"

#include "MarkupTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Only the middle row goes into the text, which is enough for upright bands and keeps a failure
// message short. The mask drops the top byte, so each pixel prints as six hex digits; with the
// blank and the closing null that takes eight of the sixteen bytes in t.
std::string Dump(const dvp::DvImage& a) {
    std::string s = std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + ":";
    for (int x = 0; x < a.Width(); ++x) {
        char t[16];
        std::snprintf(t, sizeof t, " %06X", a.Pixel(x, a.Height() / 2) & 0xFFFFFF);
        s += t;
    }
    return s;
}

// The sizes are compared first, so the loops never ask b for a pixel outside it. As in Dump, only
// the low 24 bits count: two images that differ just in the top byte are the same.
bool SamePixels(const dvp::DvImage& a, const dvp::DvImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

TEST(Pictures, StoredMetafileReadsBackByThePeerAndByUs) {
    dvp::DvPaintInit();
    VcImage source;
    source.pixels = mt::Bands(24, 10);
    source.SetMBox();
    std::vector<uint8_t> wmf;
    // An ASSERT, because everything below reads the bytes written here.
    ASSERT_EQ(SaveIMAGE(&source, &wmf), 0);
    EXPECT_TRUE(VgIsWellFormedMetafile(wmf.data(), wmf.size()));
    VcImage back;
    ASSERT_TRUE(back.LoadBytes(wmf.data(), wmf.size()));
    EXPECT_TRUE(SamePixels(*source.pixels, *back.pixels)) << Dump(*back.pixels);
    EXPECT_EQ(back.AsMetafile(), wmf) << "a metafile is written back as it came";

    // The checks above need no other program and have run by now. Without wmf2gd the rest is
    // skipped, unless DV_REQUIRE_PEERS is exactly "1", which turns the missing program into a
    // failure. FAIL and GTEST_SKIP both return from the test.
    const std::string peer = dvp::FindProgram("wmf2gd");
    if (peer.empty()) {
        if (const char* need = std::getenv("DV_REQUIRE_PEERS"); need && std::string(need) == "1")
            FAIL() << "wmf2gd (libwmf-bin) is not installed";
        GTEST_SKIP() << "wmf2gd (libwmf-bin) is not installed";
    }
    const fs::path dir = dvtest::FreshDir("wmf");
    const fs::path in = dir / "bands.wmf", out = dir / "bands.png";
    dvtest::WriteBytes(in, std::string(wmf.begin(), wmf.end()));
    ASSERT_TRUE(dvp::RunProgram({peer, "-t", "png", "-o", out.string(), in.string()}));
    std::unique_ptr<dvp::DvImage> seen(dvp::DvImage::LoadPng(out.string().c_str()));
    ASSERT_TRUE(seen);
    // The converter draws at 72 dots per inch and smooths the band edges:
    // the middle of each band keeps its colour.
    EXPECT_EQ(seen->Width(), 18);
    // Both sizes are three quarters of the source: 24 pixels give 18, and 10 give 7.5, of which 7
    // remain.
    EXPECT_EQ(seen->Height(), 7);
    for (int band = 0; band < 4; ++band) {
        // The middle of a band, cut to a whole pixel: with 18 pixels the bands are 4.5 wide and x
        // is 2, 6, 11 and 15. In the 24 pixel source the bands are 6 wide and the matching columns
        // are 3, 9, 15 and 21.
        const int x = static_cast<int>((band + 0.5) * seen->Width() / 4);
        EXPECT_EQ(seen->Pixel(x, 3) & 0xFFFFFF, source.pixels->Pixel(band * 6 + 3, 5) & 0xFFFFFF)
            << "band " << band << ": " << Dump(*seen);
    }
}

// A metafile of other records than our one bitmap is drawn by libwmf.
TEST(Pictures, OtherMetafilesAreDrawnByTheLibrary) {
    VcImage source;
    source.pixels = mt::Bands(24, 10);
    std::vector<uint8_t> wmf = source.AsMetafile();
    // A background mode record before the end record.
    const uint8_t mode[8] = {4, 0, 0, 0, 0x02, 0x01, 1, 0};
    // The end record is the last 6 bytes, so the new one goes in just ahead of it. Its own first
    // field says 4, its length in 16-bit words, which makes the 8 bytes inserted.
    wmf.insert(wmf.end() - 6, mode, mode + 8);
    // The metafile header counts the file in 16-bit words without the 22 byte placeable header in
    // front. The count stands 6 bytes into the metafile header and has to grow by 4 with the
    // record just added. memcpy is used because the address need not be aligned for a 32-bit
    // write.
    const uint32_t words = static_cast<uint32_t>((wmf.size() - 22) / 2);
    std::memcpy(wmf.data() + 22 + 6, &words, 4);
    ASSERT_TRUE(VgIsWellFormedMetafile(wmf.data(), wmf.size()));
    VcImage drawn;
    ASSERT_TRUE(drawn.LoadBytes(wmf.data(), wmf.size()));
    for (int band = 0; band < 4; ++band) {
        const int x = static_cast<int>((band + 0.5) * drawn.pixels->Width() / 4);
        EXPECT_EQ(drawn.pixels->Pixel(x, drawn.pixels->Height() / 2) & 0xFFFFFF,
                  source.pixels->Pixel(band * 6 + 3, 5) & 0xFFFFFF)
            << "band " << band << ": " << Dump(*drawn.pixels);
    }
}

TEST(Pictures, BitmapsRoundTripAndBadBytesAreRefused) {
    std::unique_ptr<dvp::DvImage> bands(mt::Bands(5, 3)); // rows padded to four bytes
    const std::vector<uint8_t> dib = VgEncodeDib(*bands);
    std::unique_ptr<dvp::DvImage> back(VgDecodeDib(dib.data(), dib.size()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*bands, *back));
    VcImageEntity icon;
    int size[2] = {0, 0};
    EXPECT_EQ(icon.FillImageFromBuffer(dib.data(), dib.size(), size), 0);
    EXPECT_EQ(size[0], 5);
    // GetImageSize gives the room SaveMemory needs. With exactly that it returns 0 and writes the
    // bitmap byte for byte as it came in; with one byte less it returns 1.
    std::vector<uint8_t> copy(icon.GetImageSize());
    EXPECT_EQ(icon.SaveMemory(copy.data(), copy.size()), 0);
    EXPECT_EQ(copy, dib);
    EXPECT_EQ(icon.SaveMemory(copy.data(), copy.size() - 1), 1) << "it does not fit";
    // Cut, inflated and garbage bitmaps and metafiles decode to nothing.
    std::vector<uint8_t> cut(dib.begin(), dib.begin() + 30);
    EXPECT_FALSE(std::unique_ptr<dvp::DvImage>(VgDecodeDib(cut.data(), cut.size())));
    std::vector<uint8_t> huge = dib;
    huge[4] = huge[5] = huge[6] = 0x7F; // a width of two thousand million
    EXPECT_FALSE(std::unique_ptr<dvp::DvImage>(VgDecodeDib(huge.data(), huge.size())));
    VcImage source;
    source.pixels = mt::Bands(4, 4);
    std::vector<uint8_t> wmf = source.AsMetafile();
    // The cuts fall at chosen places: no bytes, inside the placeable header, right after it (22),
    // after the 18 byte metafile header with no record following (40), and one word short of the
    // end. The checker and the loader must both refuse each.
    for (size_t cutAt : {size_t(0), size_t(10), size_t(22), size_t(40), wmf.size() - 2}) {
        EXPECT_FALSE(VgIsWellFormedMetafile(wmf.data(), cutAt)) << cutAt;
        VcImage none;
        EXPECT_FALSE(none.LoadBytes(wmf.data(), cutAt)) << cutAt;
    }
}

TEST(Pictures, AnUndecodablePictureShowsItsFrame) {
    vgGVariable.blackWhite = 2;
    VcGL gl;
    mt::PlanView(gl);
    dvp::DvImage image(400, 320);
    image.Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    VcImage unknown;
    // Three bytes that are no metafile, and no pixels. The box is therefore set by hand, as it is
    // all the symbol has to draw from.
    unknown.metafile = {1, 2, 3};
    unknown.mbox.AddToMinMax(VcPoint3D(0, 0, 0));
    unknown.mbox.AddToMinMax(VcPoint3D(40, 20, 0));
    VcPoint3D at(0, 0, 0);
    // The scale is the size of a pixel, 0.25 units, so the 40 x 20 box becomes 10 x 5 units, or 40
    // x 20 pixels on the screen.
    VcMarkupSymbol symbol(&at, gl.GetCurWinDrawTol(), &unknown, VS_ATTRIB{0, 1, 0x0000FF});
    gl.SettingPen(0, 1, 0x0000FF);
    EXPECT_EQ(symbol.Draw(&gl), 0);
    // The view must let go of dc here: dc is declared after gl and so is destroyed before it.
    gl.SetHDC(nullptr);
    // The frame from (200, 160) to (240, 140) and its diagonals.
    EXPECT_EQ(image.Pixel(220, 160), 0x0000FFu);
    // The middle of the frame, where the diagonals cross. The next point is inside the frame on
    // the same row but off both diagonals, so it stays white and shows that the box is not filled.
    EXPECT_EQ(image.Pixel(220, 150), 0x0000FFu);
    EXPECT_EQ(image.Pixel(205, 150), 0xFFFFFFu);
}

TEST(Plots, HpglBecomesFloatPolylines) {
    // A polyline may hold several pen-down runs: the first row lifts the pen but keeps it, giving
    // one polyline with two runs, while the second changes pens twice and gives three of each. In
    // the label row the semicolon inside "Hello;world" belongs to the text, which ends at the
    // \x03, so LB is counted twice and not more.
    struct Row {
        const char* name;
        const char* hpgl;
        short result;
        int polylines;
        int runs;
        const char* skipped;
    } rows[] = {
        {"pen_down_runs", "IN;SP1;PU0,0;PD400,0,400,400;PU800,800;PD1200,800;", 0, 1, 2, ""},
        {"pens_part_polylines", "IN;SP1;PA0,0;PD40,0;SP2;PD40,40;SP3;PU;PA0,0;PD0,40;", 0, 3, 3,
         ""},
        {"relative_moves", "IN;PR;PD40,0,0,40,-40,0,0,-40;", 0, 1, 1, ""},
        {"labels_are_counted", "IN;PD40,0;LBHello;world\x03;LBx\x03;AA0,0,90;", 0, 1, 1,
         "3 instructions not drawn (AA x1, LB x2)"},
        {"nothing_drawn", "IN;SP1;PU40,40;", 1, 0, 0, ""},
        {"absurd_numbers", "IN;PD1e300,1e300,4,40,40,40;PD;", 0, 1, 1, ""},
        {"garbage", "\x01\x02;;;,,,PD", 1, 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        VcHPGL plot;
        VS_HPGL_REPORT report;
        // The result is 0 when something was drawn and 1 when no line came out, as with moves made
        // only with the pen up.
        EXPECT_EQ(VgReadHpgl(r.hpgl, std::strlen(r.hpgl), &plot, &report), r.result);
        EXPECT_EQ(plot.entList->GetSize(), r.polylines);
        EXPECT_EQ(report.runs, r.runs);
        EXPECT_EQ(report.Text(), r.skipped);
    }
    VcHPGL square;
    const char hpgl[] = "IN;PU0,0;PD400,0,400,400,0,400,0,0;";
    // The size leaves out the closing null of the array. No report is asked for here.
    ASSERT_EQ(VgReadHpgl(hpgl, sizeof hpgl - 1, &square, nullptr), 0);
    VcMinMax box;
    square.GetMBox(&box);
    EXPECT_DOUBLE_EQ(box.max.x, 10.0) << "40 plotter units a millimetre";
    auto* poly = static_cast<VcFloatPolyLine*>(square.entList->GetHead());
    // The starting point of PU and the four points of PD. The pen value belongs to the way to a
    // point: 0 for the move to the first, 1 for the line to the second.
    ASSERT_EQ(poly->count, 5);
    EXPECT_EQ(poly->points[0].pen, 0);
    EXPECT_EQ(poly->points[1].pen, 1);
}

} // namespace
