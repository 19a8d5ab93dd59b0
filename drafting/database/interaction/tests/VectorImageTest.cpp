// Vector images, their libraries and AutoCAD slides: files written from the
// layouts byte for byte, read back, drawn and fitted, and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PnTextFiles.h"
#include "PnViSamples.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorImage.h"

namespace {

using Bytes = pntest::ViBytes;
using pntest::OneVectorSlide;
using pntest::SlideBody;
using pntest::SlideHeader;
using pntest::SlideLibrary;

// The builders hand back an owning pointer: pass it straight to Add, or keep it in a local and
// lend it out with get(). Left out, colour and style are both 0.
auto Line(int x1, int y1, int x2, int y2, int colour = 0, int style = 0) {
    return pntest::ViLine(x1, y1, x2, y2, colour, style);
}
auto Point(int x, int y, int colour = 0) {
    return pntest::ViPoint(x, y, colour);
}
// Angles are degrees, counter-clockwise from a to b with y upwards. 300 to 60 passes through 0,
// and equal angles mean the full circle.
auto Arc(int cx, int cy, int r, int a, int b, int colour = 0) {
    return pntest::ViArc(cx, cy, r, a, b, colour);
}

// Appends v high byte first. The masks keep the low 16 bits, so a negative value comes out in
// two's complement: -2 gives FF FE.
void BE16(Bytes& b, int v) {
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    b.push_back(static_cast<unsigned char>(v & 0xFF));
}
// Builds the 28 bytes before the first record: a 20-byte signature field, 17 characters with zeros
// behind them, then the four extents of two bytes each. Tests that index into a file count on this
// size.
Bytes MdvHeader(int x0, int y0, int x1, int y1) {
    Bytes b(20, 0);
    std::memcpy(b.data(), "pElOrIaN mDl ViEw", 17);
    BE16(b, x0);
    BE16(b, y0);
    BE16(b, x1);
    BE16(b, y1);
    return b;
}

// Copies by range rather than as a C string, so zero bytes inside the data survive and the result
// can be compared with PnMemFile::Bytes().
std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, so
// callers assert the size before they index.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The size assertion leaves only this helper, not the calling test, but it keeps the loop from
// indexing past the shorter list. The coordinate count comes from a's element; the kind is
// compared first, so a mismatch there is reported too.
void ExpectSameElements(const CPnVectorImage& a, const CPnVectorImage& b) {
    ASSERT_EQ(a.Elements().size(), b.Elements().size());
    for (std::size_t i = 0; i < a.Elements().size(); ++i) {
        const CPnVIData& x = *a.Elements()[i];
        const CPnVIData& y = *b.Elements()[i];
        EXPECT_EQ(x.m_nKind, y.m_nKind) << i;
        EXPECT_EQ(x.m_nColor, y.m_nColor) << i;
        EXPECT_EQ(x.m_nLineStyle, y.m_nLineStyle) << i;
        for (int k = 0; k < x.CoordCount(); ++k)
            EXPECT_EQ(x.m_coords[std::size_t(k)], y.m_coords[std::size_t(k)]) << i << "/" << k;
    }
}

// A picture to draw on, white.
struct Canvas {
    // The image must exist and be white before the DC is made, because the DC draws on it through
    // a plain pointer and Ink counts whatever is no longer white.
    Canvas(int w, int h) : image(std::make_unique<dvp::DvImage>(w, h)) {
        image->Fill(0xFFFFFF);
        dc.reset(dvp::DvDC::CreateForImage(image.get()));
    }
    // The top byte is masked off on both readings, so only the colour counts. Something drawn in
    // white cannot be told from the background.
    bool Ink(int x, int y) const { return (image->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }
    // The box of every drawn pixel; false when nothing is drawn.
    bool InkBox(int& x0, int& y0, int& x1, int& y1) const {
        // The box starts inside out, so the first drawn pixel sets all four sides. Without one, x1
        // stays at -1, which is what the return value tests.
        x0 = y0 = 1 << 30;
        x1 = y1 = -1;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                if (Ink(x, y)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 >= 0;
    }
    // Declared before dc so that it is destroyed after it: members go in reverse order, and the DC
    // still points at the image until then.
    std::unique_ptr<dvp::DvImage> image;
    std::unique_ptr<dvp::DvDC> dc;
};

TEST(VectorImageFile, LinesThatContinueAreWrittenShortAndReadBack) {
    CPnVectorImage image;
    image.Add(Line(0, 0, 10, 0));
    image.Add(Line(10, 0, 10, 10));
    image.Add(Line(10, 0, 20, 0));
    PnMemFile file;
    ASSERT_EQ(image.WriteData(&file), 1);
    // Add leaves the extents alone: the lines reach only to 20, yet the header holds the default 0
    // to 100.
    Bytes want = MdvHeader(0, 0, 100, 100);
    for (int v : {0xF8, 0x00, 0xF9})
        want.push_back(std::uint8_t(v));
    BE16(want, 10);
    BE16(want, 0);
    want.push_back(0xFA);
    BE16(want, 10);
    BE16(want, 10);
    want.push_back(0xF9);
    BE16(want, 20);
    BE16(want, 0);
    want.push_back(0xFE);
    EXPECT_EQ(file.Bytes(), Str(want));

    // The same file object is read back, so its position has to return to the start first.
    file.SeekToBegin();
    CPnVectorImage back;
    ASSERT_EQ(back.ReadData(&file), 1);
    ExpectSameElements(image, back);

    // An empty image: the header and the end record.
    CPnVectorImage empty;
    // Without elements not even a colour record is written, since one is only put out when an
    // element needs it.
    PnMemFile none;
    empty.WriteData(&none);
    Bytes end = MdvHeader(0, 0, 100, 100);
    end.push_back(0xFE);
    EXPECT_EQ(none.Bytes(), Str(end));
}

TEST(VectorImageFile, EveryKindColourAndStyleSurvivesAFile) {
    CPnVectorImage image;
    // The extents are set by hand to cover negative values and one near the 16-bit limit; Add
    // would not change them.
    image.m_nMinX = -300;
    image.m_nMinY = -20;
    image.m_nMaxX = 700;
    image.m_nMaxY = 32000;
    image.Add(Point(-300, 5, 3));
    image.Add(Line(-1, -2, 600, 32000, 3, 1));
    image.Add(Line(4, 5, 6, 7, 8, 3));
    image.Add(Arc(50, -20, 30, 300, 60, 2));
    image.Add(Line(6, 7, -8, 9, 2, 2));
    // A folder and a name with blanks, as users' files have.
    std::filesystem::create_directories(pntest::TestFolder() / "my drawings");
    const std::string path = (pntest::TestFolder() / "my drawings" / "mixed image.mdv").string();
    ASSERT_EQ(image.WriteMDV(path), 1);
    const Bytes bytes = FileBytes(path);
    // The offsets checked below lie in the 28-byte header, so a short or missing file has to stop
    // the test here.
    ASSERT_GE(bytes.size(), 28u);
    // Big-endian extents.
    EXPECT_EQ(bytes[20], 0xFE);
    // -300 is 65536 - 300 = 65236, or FE D4. The fourth extent starts at 20 + 3 * 2 = 26, and
    // 32000 is 7D 00.
    EXPECT_EQ(bytes[21], 0xD4);
    EXPECT_EQ(bytes[26], 0x7D);
    EXPECT_EQ(bytes[27], 0x00);
    CPnVectorImage back;
    ASSERT_EQ(back.ReadMDV(path), 1);
    EXPECT_EQ(back.m_nMinX, -300);
    EXPECT_EQ(back.m_nMaxY, 32000);
    ExpectSameElements(image, back);

    // A file that cannot be opened gives 0 in both directions. The writer does not create the
    // folder "no" for itself.
    EXPECT_EQ(back.ReadMDV((pntest::TestFolder() / "missing.mdv").string()), 0);
    EXPECT_EQ(image.WriteMDV((pntest::TestFolder() / "no" / "folder.mdv").string()), 0);
}

// One hand-built stream takes the reader through each record form, so that the state carried
// between records shows: the current colour, the line style and the two saved points.
TEST(VectorImageFile, ReaderFollowsTheRecordTable) {
    Bytes b = MdvHeader(0, 0, 50, 50);
    b.push_back(0xFC); // a point before any colour record
    BE16(b, 1);
    BE16(b, 2);
    for (int v : {0xF6, 0x33, 0x17, 0xF7, 0x02, 0xF8, 0x05})
        b.push_back(std::uint8_t(v)); // F6 skips its byte, 0x17 is no code
    // The full form gives both ends and saves them: start (1, 1), end (5, 5). The two short
    // records that follow depend on these values.
    b.push_back(0xFB);
    for (int v : {1, 1, 5, 5})
        BE16(b, v);
    b.push_back(0xFA); // from the saved end point (5, 5)
    BE16(b, 9);
    BE16(b, 1);
    b.push_back(0xF9); // from the saved start point, now (5, 5)
    BE16(b, 0);
    BE16(b, 0);
    // An arc record holds five values: centre x and y, radius, start angle and end angle.
    b.push_back(0xFD);
    for (int v : {10, 10, 4, 0, 90})
        BE16(b, v);
    b.push_back(0xFE);
    b.push_back(0xFC); // after the end: not read
    PnMemFile file(b.data(), b.size());
    CPnVectorImage image;
    ASSERT_EQ(image.ReadData(&file), 1);
    const auto& e = image.Elements();
    ASSERT_EQ(e.size(), 5u);
    // -999 marks an element read before any colour record.
    EXPECT_EQ(e[0]->m_nColor, -999);
    EXPECT_EQ(e[0]->m_nKind, CPnVIData::VI_POINT);
    struct Want {
        int x1, y1, x2, y2;
    };
    // The saved points, traced: FB leaves start (1, 1) and end (5, 5). FA draws from (5, 5) to (9,
    // 1) and moves the saved start to (5, 5). F9 then draws from that start, not from (9, 1), to
    // (0, 0). Colour 5 and style 2 were set once and hold for all three lines.
    const Want lines[] = {{1, 1, 5, 5}, {5, 5, 9, 1}, {5, 5, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const auto& c = e[std::size_t(i + 1)]->m_coords;
        EXPECT_EQ(c[0], lines[i].x1);
        EXPECT_EQ(c[1], lines[i].y1);
        EXPECT_EQ(c[2], lines[i].x2);
        EXPECT_EQ(c[3], lines[i].y2);
        EXPECT_EQ(e[std::size_t(i + 1)]->m_nColor, 5);
        EXPECT_EQ(e[std::size_t(i + 1)]->m_nLineStyle, 2);
    }
    EXPECT_EQ(e[4]->m_nKind, CPnVIData::VI_ARC);
    EXPECT_EQ(e[4]->m_coords[4], 90);

    // A colour of -999 is written as the byte 25 and reads back white.
    CPnVectorImage unset;
    unset.Add(Point(0, 0, -999));
    PnMemFile out;
    unset.WriteData(&out);
    // The first record follows the header at offset 28. The cast is needed because char may be
    // signed, and 0xF8 would then compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(out.Bytes()[28]), 0xF8);
    EXPECT_EQ(static_cast<unsigned char>(out.Bytes()[29]), 25);
    EXPECT_EQ(CPnVectorImage::GetMdvColor(25), CPnVectorImage::GetMdvColor(-999));

    // No signature: nothing read.
    Bytes bad = b;
    // One changed character inside the signature is enough for the reader to refuse the file and
    // leave the image empty.
    bad[3] = 'x';
    PnMemFile wrong(bad.data(), bad.size());
    CPnVectorImage none;
    EXPECT_EQ(none.ReadData(&wrong), 0);
    EXPECT_TRUE(none.Elements().empty());
}

TEST(VectorImageGeometry, AnglesArcPointsAndExtremes) {
    // Angles are brought into the range from 0 up to, but not including, 360, so two full turns
    // give 0.
    EXPECT_DOUBLE_EQ(CPnVectorImage::SpecificAngle(-30), 330);
    EXPECT_DOUBLE_EQ(CPnVectorImage::SpecificAngle(720), 0);
    EXPECT_DOUBLE_EQ(CPnVectorImage::SpecificAngle(45), 45);

    // The arc sweeps 120 degrees through 0, so its middle is at angle 0, or (100, 0). A plain
    // average of 300 and 60 would be 180 and land on the opposite side. The start at 300 degrees
    // has y = -86.6, which is cut to -86.
    auto wrap = Arc(0, 0, 100, 300, 60);
    const PnVI_POINT mid = CPnVectorImage::MidPt(wrap.get());
    EXPECT_EQ(mid.x, 100);
    EXPECT_EQ(mid.y, 0);
    EXPECT_EQ(CPnVectorImage::StartPt(wrap.get()).x, 50);
    EXPECT_EQ(CPnVectorImage::StartPt(wrap.get()).y, -86);
    EXPECT_EQ(CPnVectorImage::EndPt(wrap.get()).y, 86);

    struct Case {
        int cx, cy, r, a, b;
        PnVI_POINT min, max;
    };
    // Extremes of the quadrants the arc passes, ends truncated toward zero.
    const Case cases[] = {
        {0, 0, 10, 0, 90, {0, 0}, {10, 10}},      {0, 0, 10, 45, 135, {-7, 7}, {7, 10}},
        {0, 0, 10, 300, 60, {5, -8}, {10, 8}},    {5, 5, 10, 0, 360, {-5, -5}, {15, 15}},
        {0, 0, 10, 30, 30, {-10, -10}, {10, 10}}, {0, 0, 10, 100, 80, {-10, -10}, {10, 9}},
        {0, 0, 10, 180, 270, {-10, -10}, {0, 0}},
    };
    // Two cases worked out. From 45 to 135 the ends are (7.07, 7.07) and (-7.07, 7.07), cut to 7
    // and -7, and the arc passes 90, which raises max y to 10. From 100 to 80 it goes the long way
    // round and misses just 90, so max y comes from an end: 10 * sin 80 = 9.85, cut to 9.
    for (const Case& k : cases) {
        CPnVectorImage image;
        image.Add(Arc(k.cx, k.cy, k.r, k.a, k.b));
        PnVI_POINT min;
        PnVI_POINT max;
        image.GetMBox(min, max);
        EXPECT_EQ(min, k.min) << k.a << ".." << k.b << ": " << min.x << "," << min.y;
        EXPECT_EQ(max, k.max) << k.a << ".." << k.b << ": " << max.x << "," << max.y;
    }
    // An empty image and one of a point and a line.
    CPnVectorImage image;
    // With no element the search's starting values come back, a box whose min lies beyond its max.
    // Callers can't take it for a real box.
    PnVI_POINT min;
    PnVI_POINT max;
    image.GetMBox(min, max);
    EXPECT_EQ(min, (PnVI_POINT{1280, 1024}));
    EXPECT_EQ(max, (PnVI_POINT{0, 0}));
    image.Add(Point(-4, 7));
    image.Add(Line(3, 2, 9, 40));
    // SetMBox stores the measured box as the image's extents. They no longer hold the defaults
    // after this.
    image.SetMBox();
    EXPECT_EQ(image.m_nMinX, -4);
    EXPECT_EQ(image.m_nMinY, 2);
    EXPECT_EQ(image.m_nMaxX, 9);
    EXPECT_EQ(image.m_nMaxY, 40);
}

// The scale is the smaller of the two side ratios times the given ratio, where 0 stands for 0.9.
// The result is centred and cut toward zero. Third case: 100 by 50 for a 100 by 100 image gives
// 0.9 * 0.5 = 0.45, so 45 units centred in 100 start at 27.5. The rectangle's x offset 10 is
// added, giving 37; its y offset 20 is subtracted, so 2.5 - 20 = -17.5 becomes -17.
TEST(VectorImageGeometry, FitScalesByTheTighterSide) {
    struct Case {
        PnVIRect rect;
        double ratio;
        int x0, y0, x1, y1; // extents
        double scale;
        std::int16_t left, bottom, right, top;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, 0.0, 0, 0, 100, 100, 0.9, 55, 5, 145, 95},
        {{0, 0, 200, 100}, 0.5, 0, 0, 100, 100, 0.5, 75, 25, 125, 75},
        {{10, 20, 110, 70}, 0.0, 0, 0, 100, 100, 0.45, 37, -17, 82, 27},
        // A flat image and a point: only a side with extent limits the fit.
        {{0, 0, 200, 100}, 1.0, 0, 5, 50, 5, 4.0, 0, 50, 200, 50},
        {{0, 0, 200, 100}, 1.0, 7, 7, 7, 7, 1.0, 100, 50, 100, 50},
    };
    for (const Case& k : cases) {
        CPnVectorImage image;
        image.m_nMinX = std::int16_t(k.x0);
        image.m_nMinY = std::int16_t(k.y0);
        image.m_nMaxX = std::int16_t(k.x1);
        image.m_nMaxY = std::int16_t(k.y1);
        // With a null DC the fit is still computed and left in the image's placement members,
        // which are all this test looks at.
        image.DrawVectorImage(nullptr, k.rect, k.ratio);
        EXPECT_DOUBLE_EQ(image.m_dScale, k.scale);
        EXPECT_EQ(image.m_nLeft, k.left);
        EXPECT_EQ(image.m_nBottom, k.bottom);
        EXPECT_EQ(image.m_nRight, k.right);
        EXPECT_EQ(image.m_nTop, k.top);
    }
}

TEST(VectorImageDraw, PointsLinesAndArcsLandWhereTheFitPutsThem) {
    // A point fitted into the middle of a 200 by 100 picture: its cross.
    {
        CPnVectorImage image;
        image.Add(Point(50, 50, 7));
        Canvas c(200, 100);
        image.DrawVectorImage(c.dc.get(), {0, 0, 200, 100}, 0.0);
        std::int16_t x = 0;
        std::int16_t y = 0;
        // VDctoDc uses the fit stored by the drawing call, so it has to come after
        // DrawVectorImage.
        image.VDctoDc({50, 50}, x, y);
        EXPECT_TRUE(c.Ink(x, y - 5));
        EXPECT_TRUE(c.Ink(x, y + 4));
        EXPECT_TRUE(c.Ink(x - 5, y));
        EXPECT_TRUE(c.Ink(x + 4, y));
        // A pixel on the diagonal stays white, which tells an upright cross from a filled box or a
        // slanted one.
        EXPECT_FALSE(c.Ink(x + 3, y + 3));
        EXPECT_EQ(c.image->Pixel(x, y) & 0xFFFFFF, CPnVectorImage::GetMdvColor(7));
    }
    // A frame with a circle inside: every drawn pixel lies in the box the
    // extents map to, and the frame reaches its corners.
    CPnVectorImage image;
    image.Add(Line(0, 0, 100, 0, 4));
    image.Add(Line(100, 0, 100, 60, 4));
    image.Add(Line(100, 60, 0, 60, 4));
    image.Add(Line(0, 60, 0, 0, 4));
    image.Add(Arc(50, 30, 20, 0, 360, 7));
    // The extents must be measured before drawing, because the fit works from them. The circle
    // lies inside the frame, so they are 100 by 60, and the scale is 0.9 * 240 / 100 = 2.16: the
    // frame spans x from 12 to 228.
    image.SetMBox();
    Canvas c(240, 160);
    image.DrawVectorImage(c.dc.get(), {0, 0, 240, 160}, 0.0);
    c.image->SavePng((pntest::TestFolder() / "fitted.png").string().c_str());
    std::int16_t lx = 0;
    std::int16_t ly = 0;
    std::int16_t hx = 0;
    std::int16_t hy = 0;
    image.VDctoDc({image.m_nMinX, image.m_nMinY}, lx, ly);
    image.VDctoDc({image.m_nMaxX, image.m_nMaxY}, hx, hy);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    ASSERT_TRUE(c.InkBox(x0, y0, x1, y1));
    // Pixel rows count downwards while image y counts upwards, so the lowest image y belongs to
    // the largest pixel row: hy is compared with y0 and ly with y1. One pixel is allowed for
    // rounding.
    EXPECT_NEAR(x0, lx, 1);
    EXPECT_NEAR(x1, hx, 1);
    EXPECT_NEAR(y0, hy, 1);
    EXPECT_NEAR(y1, ly, 1);
    // The circle: ink on its rightmost point, none at its centre.
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::int16_t rx = 0;
    std::int16_t ry = 0;
    image.VDctoDc({50, 30}, cx, cy);
    image.VDctoDc({70, 30}, rx, ry);
    EXPECT_FALSE(c.Ink(cx, cy));
    // The rim may land one pixel to either side of the computed point, so any ink within that
    // distance will do.
    bool ring = false;
    for (int d = -1; d <= 1; ++d)
        ring = ring || c.Ink(rx + d, ry);
    EXPECT_TRUE(ring);

    // An arc whose ends land on one pixel draws as a line and stays an arc.
    CPnVectorImage tiny;
    // The fit gives 0.9 * 20 / 200 = 0.09 pixels per unit. One degree at radius 100 is about 1.7
    // units, so the ends lie only some 0.16 pixels apart. Drawing must not rewrite the element's
    // kind to get its line.
    tiny.Add(Arc(0, 0, 100, 10, 11));
    tiny.m_nMinX = -100;
    tiny.m_nMinY = -100;
    tiny.m_nMaxX = 100;
    tiny.m_nMaxY = 100;
    Canvas t(20, 20);
    tiny.DrawVectorImage(t.dc.get(), {0, 0, 20, 20}, 0.0);
    EXPECT_EQ(tiny.Elements()[0]->m_nKind, CPnVIData::VI_ARC);
}

TEST(VectorImageDraw, PensFollowTheSystemSwitch) {
    PnSystem* sys = gp;
    ASSERT_NE(sys, nullptr);
    // The switch belongs to the global system object that other tests share, so its value is kept
    // here and put back after the last case.
    const std::int16_t before = sys->m_bVectorImagePens;
    struct Case {
        int style;
        std::int16_t flag;
        int gdi;
        std::vector<std::uint32_t> dashes;
    };
    // With the switch off, styles map to the stock pen styles. With it on, they get their own
    // lengths, drawn and blank in turn: {7, 3} is 7 on, 3 off. The pattern itself can change too:
    // style 2 goes from dots to dash and dot, style 3 gains a second dot. Styles outside 1 to 3
    // stay solid.
    const Case cases[] = {
        {0, 0, dvp::DV_PS_SOLID, {}},
        {1, 0, dvp::DV_PS_DASH, {}},
        {2, 0, dvp::DV_PS_DOT, {}},
        {3, 0, dvp::DV_PS_DASHDOT, {}},
        {4, 0, dvp::DV_PS_SOLID, {}},
        {9, 0, dvp::DV_PS_SOLID, {}},
        {1, 1, dvp::DV_PS_USERSTYLE, {7, 3}},
        {2, 1, dvp::DV_PS_USERSTYLE, {10, 5, 2, 5}},
        {3, 1, dvp::DV_PS_USERSTYLE, {10, 4, 2, 4, 2, 4}},
        {4, 1, dvp::DV_PS_SOLID, {}},
    };
    for (const Case& k : cases) {
        sys->m_bVectorImagePens = k.flag;
        auto e = Line(0, 0, 1, 1, 4, k.style);
        // GetPen passes ownership to the caller, and the pen is released through DvDeleteObject
        // instead of delete.
        std::unique_ptr<dvp::DvPen, void (*)(dvp::DvPen*)> pen(
            CPnVectorImage::GetPen(e.get()), [](dvp::DvPen* p) { dvp::DvDeleteObject(p); });
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->style, k.gdi) << k.style << "/" << k.flag;
        EXPECT_EQ(pen->userStyle, k.dashes) << k.style << "/" << k.flag;
        EXPECT_EQ(pen->color, CPnVectorImage::GetMdvColor(4));
    }
    sys->m_bVectorImagePens = before;
}

TEST(VectorImageLibrary, PagesAreFoundByNameAndReadInOrder) {
    CPnVILibrary lib;
    lib.Add(pntest::ViPage("a", 1));
    lib.Add(pntest::ViPage("b", 2));
    lib.Add(pntest::ViPage("c", 3));
    PnMemFile mem;
    ASSERT_EQ(lib.WriteMVL(&mem), 1);
    const std::string path = pntest::WriteFile("three.mvl", mem.Bytes());
    const Bytes bytes = FileBytes(path);
    // 27 is the 25-byte signature field plus a 2-byte page count. A directory entry takes 34
    // bytes: 30 for the name and 4 for the offset.
    ASSERT_GT(bytes.size(), 27u + 3 * 34);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 21), "pElOrIaN mDl ViEw LiB");
    EXPECT_EQ(bytes[25], 0);
    EXPECT_EQ(bytes[26], 3);
    // Each directory offset points at its page's MDV header.
    for (int i = 0; i < 3; ++i) {
        // Skips the earlier entries and this one's name: page 1 has its offset at 27 + 34 + 30 =
        // 91.
        const std::size_t at = 27 + std::size_t(i) * 34 + 30;
        // The top byte is widened before its shift, since a value of 0x80 or more moved up 24 bits
        // would not fit an int.
        const std::uint32_t off = (std::uint32_t(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                                  (bytes[at + 2] << 8) | bytes[at + 3];
        ASSERT_LT(off + 17, bytes.size());
        EXPECT_EQ(std::string(bytes.begin() + off, bytes.begin() + off + 17), "pElOrIaN mDl ViEw");
    }

    CPnVectorImage b;
    ASSERT_EQ(b.ReadMDVinMVL(path, "b"), 1);
    EXPECT_EQ(b.GetName(), "b");
    ExpectSameElements(*lib.Images()[1], b);
    CPnVectorImage upper;
    // Names are compared with regard to case. A failed lookup leaves the image without elements.
    EXPECT_EQ(upper.ReadMDVinMVL(path, "B"), 0);
    EXPECT_TRUE(upper.Elements().empty());

    CPnVILibrary back;
    PnMemFile in(bytes.data(), bytes.size());
    ASSERT_EQ(back.ReadMVL(&in), 1);
    ASSERT_EQ(back.GetMdvNumber(), 3);
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Images()[std::size_t(i)]->GetName(), names[i]);
        EXPECT_EQ(back.PageNames()[std::size_t(i)], names[i]);
        ExpectSameElements(*lib.Images()[std::size_t(i)], *back.Images()[std::size_t(i)]);
    }

    // The union of the pages' placements.
    back.Images()[0]->m_nLeft = -5;
    back.Images()[2]->m_nTop = 90;
    back.AdjustMvlMinMax();
    for (const auto& i : back.Images()) {
        EXPECT_EQ(i->m_nLeft, -5);
        EXPECT_EQ(i->m_nTop, 90);
    }

    // A negative page count reads no pages.
    Bytes neg(bytes.begin(), bytes.begin() + 25);
    // The count follows the signature field directly and is signed. This is taken as an empty
    // library, not as a damaged one, hence the answer 1.
    BE16(neg, -2);
    PnMemFile negative(neg.data(), neg.size());
    CPnVILibrary none;
    EXPECT_EQ(none.ReadMVL(&negative), 1);
    EXPECT_EQ(none.GetMdvNumber(), 0);
}

TEST(Slides, RecordsBecomeColouredLines) {
    Bytes sld = SlideHeader();
    const Bytes body = SlideBody();
    sld.insert(sld.end(), body.begin(), body.end());
    // The file name alone has 34 characters, so the stored name has to be cut whatever folder
    // stands before it.
    const std::string path = pntest::WriteFile("example-slide-with-a-long-name.sld", Str(sld));
    CPnVectorImage image;
    ASSERT_EQ(image.ReadSLD(path), 1);
    struct Want {
        int x1, y1, x2, y2, colour;
    };
    // Colours are already translated from the slide's numbers to those of vector images:
    // GetDxfColor turns 3 into 0 and 7 into 9.
    const Want want[] = {
        {10, 20, 30, 40, 0}, {11, 22, 10, 20, 0}, {11, 22, 14, 26, 0}, {1, 2, 3, 4, 9}};
    ASSERT_EQ(image.Elements().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const CPnVIData& e = *image.Elements()[std::size_t(i)];
        EXPECT_EQ(e.m_nKind, CPnVIData::VI_LINE);
        EXPECT_EQ(e.m_coords[0], want[i].x1) << i;
        EXPECT_EQ(e.m_coords[1], want[i].y1) << i;
        EXPECT_EQ(e.m_coords[2], want[i].x2) << i;
        EXPECT_EQ(e.m_coords[3], want[i].y2) << i;
        EXPECT_EQ(e.m_nColor, want[i].colour) << i;
        EXPECT_EQ(e.m_nLineStyle, 0);
    }
    // The path is cut to the name field.
    EXPECT_EQ(image.GetName(), path.substr(0, 29));
    // The reader measures the extents from the lines: the smallest x comes from the last line, the
    // largest y from the first.
    EXPECT_EQ(image.m_nMinX, 1);
    EXPECT_EQ(image.m_nMaxY, 40);

    const int colours[][2] = {{1, 7}, {2, 1}, {3, 0}, {4, 2}, {5, 4}, {6, 5}, {7, 9}, {8, 10}};
    for (const auto& c : colours)
        EXPECT_EQ(CPnVILibrary::GetDxfColor(c[0]), c[1]);
}

TEST(Slides, ALibraryGivesOneImagePerSlide) {
    Bytes second = SlideHeader();
    const Bytes body = SlideBody();
    second.insert(second.end(), body.begin(), body.end());
    const Bytes real = SlideLibrary({{"FIRST", OneVectorSlide(1, 2, 30, 40)}, {"SECOND", second}});
    PnMemFile file(real.data(), real.size());
    CPnVILibrary library;
    ASSERT_EQ(library.ReadFromSLD(&file), 1);
    ASSERT_EQ(library.GetMdvNumber(), 2);
    EXPECT_EQ(library.Images()[0]->GetName(), "FIRST");
    EXPECT_EQ(library.Images()[1]->GetName(), "SECOND");
    // Extents are measured for each slide on its own, so the first page shows its single line's
    // values and nothing of the second slide.
    EXPECT_EQ(library.Images()[0]->m_nMinX, 1);
    EXPECT_EQ(library.Images()[0]->m_nMaxY, 40);
    EXPECT_EQ(library.Images()[0]->Elements()[0]->m_nColor, 7);
    EXPECT_EQ(library.Images()[1]->Elements().size(), 4u);
    // The number comes out as 0x1234 only if its two bytes are joined in the right order.
    EXPECT_EQ(library.m_nTestNumber, 0x1234);
    EXPECT_EQ(library.m_nHighXDot, 639);

    // Wrong signature: nothing added.
    Bytes wrong = real;
    wrong[0] = 'a';
    PnMemFile bad(wrong.data(), wrong.size());
    CPnVILibrary none;
    EXPECT_EQ(none.ReadFromSLD(&bad), 0);
    EXPECT_EQ(none.GetMdvNumber(), 0);
}

// Every reader on cut and flipped copies of a good file: it answers, never
// hangs, crashes or reads outside the file (the sanitizers watch).
TEST(VectorImageHostile, CutAndDamagedFilesAreRefusedCleanly) {
    const std::vector<Bytes> samples = pntest::ViSampleFiles();
    auto read = [](int kind, const Bytes& b) {
        // The sample's index doubles as the reader's kind. The count of added pages is checked
        // here, so the loops below get that check even where they ignore the answer.
        std::size_t added = 0;
        const int ok = pntest::ViRead(kind, b.data(), b.size(), &added);
        // A refused library adds nothing.
        if (!ok && kind != pntest::kViMdv && kind != pntest::kViSld) {
            EXPECT_EQ(added, 0u) << kind;
        }
        return ok;
    };
    for (int kind = 0; kind < pntest::kViKinds; ++kind) {
        const Bytes& good = samples[std::size_t(kind)];
        ASSERT_EQ(read(kind, good), 1) << kind;
        // Cut at 16 points before the end: refused.
        for (int k = 0; k < 16; ++k) {
            // Multiplying before dividing keeps the cuts evenly spread. k = 0 gives an empty file
            // and k = 15 one that lacks its last sixteenth.
            const std::size_t n = good.size() * std::size_t(k) / 16;
            EXPECT_EQ(read(kind, Bytes(good.begin(), good.begin() + long(n))), 0)
                << kind << " cut at " << n;
        }
        // Flipped bytes: any answer, no fault.
        std::uint32_t seed = 12345;
        for (int k = 0; k < 200; ++k) {
            Bytes b = good;
            // A fixed seed and unsigned wrap-around give the same damage on every run, so a
            // failure can be repeated.
            seed = seed * 1103515245u + 12345u;
            // Flips a single bit: the upper part of the seed picks the byte, three bits from
            // position 4 pick the bit within it.
            b[(seed >> 8) % b.size()] ^= static_cast<unsigned char>(1u << ((seed >> 4) % 8));
            read(kind, b);
        }
    }
    const Bytes& mvl = samples[pntest::kViMvl];
    const Bytes& slb = samples[pntest::kViSlb];
    // Offsets past the end and into the directory, huge counts.
    Bytes far = mvl;
    // This is the high byte of the page count, which becomes at least 0x7F00, far more pages than
    // the file has room for.
    far[25] = 0x7F;
    EXPECT_EQ(read(pntest::kViMvl, far), 0);
    Bytes slbFar = slb;
    // A slide library has a 32-byte header and 36-byte entries, each a 32-byte name and an offset
    // with its low byte first. Setting the last of the four bytes to 0x7F puts the first slide far
    // past the end.
    slbFar[32 + 32] = 0xFF;
    slbFar[32 + 35] = 0x7F;
    EXPECT_EQ(read(pntest::kViSlb, slbFar), 0);
    Bytes slbBack = slb;
    slbBack[32 + 36 + 32] = 10; // the second slide "at" the header
    slbBack[32 + 36 + 33] = 0;
    slbBack[32 + 36 + 34] = 0;
    slbBack[32 + 36 + 35] = 0;
    EXPECT_EQ(read(pntest::kViSlb, slbBack), 0);
    // A page offset past the end for the lookup by name.
    Bytes lookup = mvl;
    // The high byte of the first page's offset, behind its 30-byte name. Only "one" is damaged:
    // the lookup follows just the offset of the page asked for, so "two" is still found.
    lookup[27 + 30] = 0x7F;
    const std::string path = pntest::WriteFile("far.mvl", Str(lookup));
    CPnVectorImage one;
    EXPECT_EQ(one.ReadMDVinMVL(path, "one"), 0);
    EXPECT_EQ(one.ReadMDVinMVL(path, "two"), 1);
}

TEST(VectorImageArchive, LibraryRoundTripKeepsPagesAndPlacements) {
    CPnVILibrary lib;
    lib.Add(pntest::ViPage("left", 1));
    lib.Add(pntest::ViPage("right", 4));
    lib.Images()[1]->Add(Arc(3, 4, 5, 10, 200, 6));
    // Placements of either sign are set on one page only, so that a value lost or given to the
    // wrong page would show.
    lib.Images()[1]->m_nLeft = 12;
    lib.Images()[1]->m_nTop = -3;
    PnMemFile file;
    ASSERT_EQ(lib.WriteFile(&file), 1);
    file.SeekToBegin();
    CPnVILibrary back;
    ASSERT_EQ(back.ReadFile(&file), 1);
    ASSERT_EQ(back.GetMdvNumber(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Images()[i]->GetName(), lib.Images()[i]->GetName());
        EXPECT_EQ(back.PageNames()[i], lib.Images()[i]->GetName());
        EXPECT_EQ(back.Images()[i]->m_nMaxX, lib.Images()[i]->m_nMaxX);
        ExpectSameElements(*lib.Images()[i], *back.Images()[i]);
    }
    EXPECT_EQ(back.Images()[1]->m_nLeft, 12);
    EXPECT_EQ(back.Images()[1]->m_nTop, -3);
    // The first page follows the signature field, the count and two directory entries: 25 + 2 + 68
    // = 95. The second starts where the first ends, so GetPnVectorImageSize has to agree with the
    // bytes written.
    EXPECT_EQ(back.PageOffsets()[0], 25 + 2 + 2 * 34);
    EXPECT_EQ(back.PageOffsets()[1], 25 + 2 + 2 * 34 + lib.Images()[0]->GetPnVectorImageSize());
}

TEST(VectorImageNames, NamesAreCutToTheFieldWithoutSplittingACharacter) {
    CPnVectorImage image;
    image.SetName(std::string(40, 'x'));
    EXPECT_EQ(image.GetName(), std::string(29, 'x'));
    // 28 bytes and a two-byte character: the character does not fit.
    image.SetName(std::string(28, 'y') + "\xC3\xA4" + "z");
    EXPECT_EQ(image.GetName(), std::string(28, 'y'));
    image.SetName("short");
    EXPECT_EQ(image.GetName(), "short");
    // The default element has no drawable kind and draws nothing.
    CPnVIData blank;
    EXPECT_EQ(blank.m_nKind, 0);
    EXPECT_EQ(blank.CoordCount(), 0);
    CPnVectorImage withBlank;
    // An element without a kind can be added like any other; drawing passes over it, and so does
    // the writer apart from the colour.
    withBlank.Add(std::make_unique<CPnVIData>());
    Canvas c(50, 50);
    withBlank.DrawVectorImage(c.dc.get(), {0, 0, 50, 50}, 0.0);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    EXPECT_FALSE(c.InkBox(x0, y0, x1, y1));
    PnMemFile out;
    withBlank.WriteData(&out);
    // Only its colour record (0 differs from the writer's first 25).
    EXPECT_EQ(out.GetLength(), 28u + 2u + 1u);
}

} // namespace
