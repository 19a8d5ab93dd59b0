/*
 * Draws through DvDC onto small bitmaps held in memory and checks the result by reading pixels
 * back. Most tests start from a Canvas, a white image with a DC bound to it, so a coloured pixel
 * must come from the calls under test. Pens, brushes and fonts belong to the test: a DC borrows
 * them through its Select calls, selecting null gives them up again, and DvDeleteObject then ends
 * them. Glyph bitmaps are checked directly, and PNG and PDF output is written to a directory of
 * its own and loaded back as an image.
 */
#include "dvpaint/DvPaint.h"
#include "dvtestkit/Poppler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Fontconfig keeps its caches for the life of the process; text drawing
// starts it, and LeakSanitizer would count its caches as leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // A line of the form leak:pattern drops the leaks whose stack has a module, function or source
    // file matching the pattern. Leaks elsewhere are still reported.
    return "leak:libfontconfig.so\n";
}

using namespace dvp;
namespace fs = std::filesystem;

namespace {

// Colours are laid out as 0xBBGGRR with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr DvColorRef kWhite = 0xFFFFFF;
constexpr DvColorRef kRed = 0x0000FF;
constexpr DvColorRef kBlue = 0xFF0000;

std::string FreshDir(const std::string& name) {
    // The process id keeps test programs that run at the same time apart.
    fs::path dir = fs::path(DV_TEST_TMP) / ("dvpaint-" + name + "-" + std::to_string(getpid()));
    // An id can come round again, so what an earlier run left under the same name goes first.
    // Nothing removes the directory after the test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// A white image with a DC on it.
struct Canvas {
    // The DC is made on the address of the member image, so a Canvas must stay where it is. The
    // unique_ptr rules out copying, and the declared destructor leaves the class without a move
    // constructor.
    explicit Canvas(int w = 64, int h = 48) : image(w, h) {
        image.Fill(kWhite);
        dc.reset(DvDC::CreateForImage(&image));
    }
    ~Canvas() { dc.reset(); }
    // Counts exact matches, so a pixel blended from two colours counts for neither.
    int Count(DvColorRef c) const {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += image.Pixel(x, y) == c;
        return n;
    }
    // Declared before dc so that it is built first and destroyed last; the DC draws into it for
    // its whole life.
    DvImage image;
    std::unique_ptr<DvDC> dc;
};

} // namespace

TEST(Paint, LinesUseTheSelectedPen) {
    Canvas c;
    DvPen* red = DvCreatePen(DV_PS_SOLID, 1, kRed);
    // SelectPen returns the pen it replaces, and null stands for the default pen that a new DC
    // starts with.
    EXPECT_EQ(c.dc->SelectPen(red), nullptr);
    c.dc->MoveTo(5, 10);
    c.dc->LineTo(40, 10);
    EXPECT_EQ(c.image.Pixel(20, 10), kRed);
    EXPECT_EQ(c.image.Pixel(20, 11), kWhite);
    EXPECT_EQ(c.image.Pixel(50, 10), kWhite);
    EXPECT_EQ(c.image.Pixel(5, 10), kRed);
    EXPECT_EQ(c.image.Pixel(40, 10), kWhite); // GDI leaves out the last pixel
    // Far-off end points are cut to the bitmap first.
    c.dc->MoveTo(-100000000, 30);
    c.dc->LineTo(100000000, 30);
    // The first line covers x = 5 to 39, which is 35 pixels, and the second crosses the whole
    // width of 64. The total also shows that neither drew a pixel elsewhere.
    EXPECT_EQ(c.Count(kRed), 35 + 64);
    c.dc->MoveTo(0, 0);
    c.dc->LineTo(63, 47);
    // At x = 32 the ideal line is at y = 32 * 47 / 63 = 23.9, which rounds to row 24.
    EXPECT_EQ(c.image.Pixel(0, 0), kRed);
    EXPECT_EQ(c.image.Pixel(32, 24), kRed);
    // Taking the pen out hands it back to the test, so it is in no DC when it is deleted.
    EXPECT_EQ(c.dc->SelectPen(nullptr), red);
    DvDeleteObject(red);
}

TEST(Paint, WidePensAndDashes) {
    Canvas c;
    // A width of 5 is centred on the line, so a line along row 20 covers rows 18 to 22.
    DvPen* wide = DvExtCreatePen(DvEndCap::Square, 5, kBlue);
    c.dc->SelectPen(wide);
    c.dc->MoveTo(10, 20);
    c.dc->LineTo(50, 20);
    EXPECT_EQ(c.image.Pixel(30, 18), kBlue);
    EXPECT_EQ(c.image.Pixel(30, 22), kBlue);
    EXPECT_EQ(c.image.Pixel(30, 25), kWhite);

    DvPen* dash = DvCreatePen(DV_PS_DOT, 1, kRed);
    c.dc->SelectPen(dash);
    // In GDI an opaque background mode paints the gaps of a styled pen with the background colour;
    // the transparent mode leaves them alone.
    c.dc->SetBkMode(DV_TRANSPARENT);
    c.dc->MoveTo(0, 40);
    c.dc->LineTo(60, 40);
    int red = 0;
    for (int x = 0; x < 60; ++x)
        red += c.image.Pixel(x, 40) == kRed;
    // The bounds do not fix the dot pattern. A solid line would give about 60 red pixels and fail
    // the upper one.
    EXPECT_GT(red, 15);
    EXPECT_LT(red, 45); // gaps between the dots
    // The dotted pen had already replaced the wide one, so this one call leaves both free to
    // delete.
    c.dc->SelectPen(nullptr);
    DvDeleteObject(wide);
    DvDeleteObject(dash);
}

TEST(Paint, DeletingASelectedObjectPutsTheDefaultBack) {
    Canvas c;
    DvPen* pen = DvCreatePen(DV_PS_SOLID, 1, kRed);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    c.dc->SelectPen(pen);
    c.dc->SelectBrush(brush);
    // Deleted while still selected: the DC must drop its pointer, or the LineTo below would draw
    // with a pen that is gone.
    EXPECT_TRUE(DvDeleteObject(pen));
    EXPECT_TRUE(DvDeleteObject(brush));
    EXPECT_EQ(c.dc->GetPen(), nullptr);
    EXPECT_EQ(c.dc->GetBrush(), nullptr);
    c.dc->MoveTo(0, 5);
    c.dc->LineTo(30, 5); // the default black pen
    EXPECT_EQ(c.image.Pixel(10, 5), 0u);
    // Null is refused with false and does no harm.
    EXPECT_FALSE(DvDeleteObject(nullptr));
}

TEST(Paint, PolygonsArcsAndChordsFill) {
    Canvas c(100, 100);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    c.dc->SelectBrush(brush);
    // The long side runs along x + y = 50. (15, 15) sums to 30 and is inside, (38, 38) sums to 76
    // and is outside, and both are far from the outline drawn by the pen.
    DvPoint tri[3] = {{10, 10}, {40, 10}, {10, 40}};
    c.dc->Polygon(tri, 3);
    EXPECT_EQ(c.image.Pixel(15, 15), kBlue);
    EXPECT_EQ(c.image.Pixel(38, 38), kWhite);

    // A quarter arc counter-clockwise from 3 o'clock to 12 o'clock.
    DvPen* red = DvCreatePen(DV_PS_SOLID, 1, kRed);
    c.dc->SelectPen(red);
    // The box gives a circle of radius 20 about (70, 70). The last four numbers are the start
    // point (90, 70) and the end point (70, 50).
    c.dc->Arc(50, 50, 90, 90, 90, 70, 70, 50);
    // Red pixels are sorted by quadrant, with one pixel of slack about the centre. An arc drawn
    // the wrong way round would cover the other three quadrants and show up in lowerLeft.
    int upperRight = 0, lowerLeft = 0;
    for (int y = 50; y <= 90; ++y)
        for (int x = 50; x <= 90; ++x)
            if (c.image.Pixel(x, y) == kRed)
                (x >= 69 && y <= 71 ? upperRight : lowerLeft)++;
    EXPECT_GT(upperRight, 20);
    EXPECT_EQ(lowerLeft, 0);

    Canvas d(100, 100);
    // The same brush is now selected into two DCs, so it has to be taken out of both before it is
    // deleted.
    d.dc->SelectBrush(brush);
    d.dc->Chord(10, 10, 90, 90, 90, 50, 10, 50); // the upper half disc
    EXPECT_EQ(d.image.Pixel(50, 30), kBlue);
    EXPECT_EQ(d.image.Pixel(50, 70), kWhite);
    d.dc->SelectBrush(nullptr);
    c.dc->SelectBrush(nullptr);
    c.dc->SelectPen(nullptr);
    DvDeleteObject(brush);
    DvDeleteObject(red);
}

// Sub-pixel polygons fill exactly the pixels whose centres they hold; a
// polygon inside another is a hole and one inside that fills again.
TEST(Paint, FilledPolygonsTakeThePixelsWhoseCentresTheyHold) {
    Canvas c(40, 40);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    c.dc->SelectBrush(brush);
    // The rings lie end to end in one array, and counts tells how many points belong to each.
    const DvPointF rings[] = {
        {2.7, 3.3},   {30.3, 3.3},  {30.3, 33.6}, {2.7, 33.6},  // outline
        {10.4, 10.6}, {20.6, 10.6}, {20.6, 20.4}, {10.4, 20.4}, // hole
        {14.2, 14.2}, {16.8, 14.2}, {16.8, 16.8}, {14.2, 16.8}, // island
    };
    const int counts[] = {4, 4, 4};
    c.dc->FillPolygons(rings, counts, 3);
    // Pixel i has its centre at i + 0.5. For the outline's 2.7 to 30.3, pixel 2 (2.5) is out, 3
    // (3.5) is in, 29 (29.5) is in and 30 (30.5) is out.
    auto inside = [](double lo, double hi, int i) { return i + 0.5 > lo && i + 0.5 < hi; };
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool outline = inside(2.7, 30.3, x) && inside(3.3, 33.6, y);
            const bool hole = inside(10.4, 20.6, x) && inside(10.6, 20.4, y);
            const bool island = inside(14.2, 16.8, x) && inside(14.2, 16.8, y);
            const bool filled = outline && (!hole || island);
            // Counts errors both ways, pixels left out as well as pixels filled too many.
            wrong += (c.image.Pixel(x, y) == kBlue) != filled;
        }
    EXPECT_EQ(wrong, 0);
    // A slanted edge: the triangle's pixels are those of its area, within
    // its border.
    Canvas t(40, 40);
    t.dc->SelectBrush(brush);
    const DvPointF tri[] = {{0.0, 0.0}, {40.0, 0.0}, {0.0, 40.0}};
    const int three[] = {3};
    t.dc->FillPolygons(tri, three, 1);
    // The centres with x + y = 39 lie exactly on the slanted edge. Without those 40 pixels the
    // fill has 39 + 38 + ... + 0 = 780, with them 820, so the tolerance accepts either rule for
    // the edge.
    EXPECT_NEAR(t.Count(kBlue), 800, 40);
    EXPECT_EQ(t.image.Pixel(5, 5), kBlue);
    EXPECT_EQ(t.image.Pixel(30, 30), kWhite);
    // Nothing for short or missing polygons; a hollow brush fills nothing.
    Canvas e(20, 20);
    e.dc->SelectBrush(brush);
    // A ring needs three points to enclose anything, so a count of 2 draws nothing.
    const int two[] = {2};
    e.dc->FillPolygons(tri, two, 1);
    e.dc->FillPolygons(nullptr, three, 1);
    DvBrush* hollow = DvCreateHollowBrush();
    e.dc->SelectBrush(hollow);
    e.dc->FillPolygons(tri, three, 1);
    // One count serves for all three calls, since blue left by an earlier one would still be
    // there.
    EXPECT_EQ(e.Count(kBlue), 0);
    e.dc->SelectBrush(nullptr);
    t.dc->SelectBrush(nullptr);
    c.dc->SelectBrush(nullptr);
    DvDeleteObject(brush);
    DvDeleteObject(hollow);
}

// One ring alone takes the pixels it would take among others, whatever its
// shape: convex and off the pixel grid, rising and falling once but not
// convex, crossing itself, turning back in y, with flat tops and bottoms,
// past the bitmap's sides, and seen through a viewport origin.
TEST(Paint, ARingAloneFillsAsAmongOthers) {
    // The ring with flat tops and bottoms has its edges at .5, right on pixel centres, where a tie
    // rule decides. The last one listed here repeats points, which gives edges of no length.
    std::vector<std::vector<DvPointF>> rings = {
        {{3.3, 2.1}, {30.7, 5.6}, {33.2, 27.9}, {12.4, 36.1}, {1.2, 20.25}},
        {{5.0, 2.0}, {30.0, 10.0}, {12.0, 18.0}, {30.0, 34.0}, {4.0, 37.5}},
        {{2.0, 2.0}, {35.0, 35.0}, {35.0, 2.0}, {2.0, 35.0}},
        {{2.0, 2.0}, {30.0, 20.0}, {2.0, 37.0}, {20.0, 20.0}},
        {{2.5, 4.5}, {20.5, 4.5}, {37.5, 4.5}, {37.5, 30.5}, {20.5, 30.5}, {2.5, 30.5}},
        {{-15.3, -4.7}, {50.2, 3.3}, {18.0, 60.6}},
        {{10.25, 0.75}, {10.25, 0.75}, {25.75, 12.25}, {25.75, 12.25}, {4.25, 30.75}},
    };
    // A thin sliver, as a hairline stroke's outline is.
    rings.push_back({{0.0, 0.0}, {40.0, 39.0}, {40.0, 40.0}, {0.0, 1.0}});
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    for (int origin = 0; origin < 2; ++origin)
        for (size_t i = 0; i < rings.size(); ++i) {
            // A failure names the ring by its index and says whether the origin was moved.
            SCOPED_TRACE(std::to_string(i) + (origin ? " moved" : ""));
            Canvas alone(40, 40), among(40, 40);
            // Both canvases get the same brush and origin, so the count of rings is the one
            // difference between them.
            for (Canvas* c : {&alone, &among}) {
                c->dc->SelectBrush(brush);
                if (origin)
                    c->dc->SetViewportOrg(-3, 2);
            }
            const int one[] = {int(rings[i].size())};
            alone.dc->FillPolygons(rings[i].data(), one, 1);
            // A second ring too short to fill keeps the first among others.
            std::vector<DvPointF> both = rings[i];
            // Two points enclose nothing, so the picture must not change, yet the call now has two
            // rings to deal with.
            both.insert(both.end(), {{0.0, 0.0}, {1.0, 1.0}});
            const int two[] = {int(rings[i].size()), 2};
            among.dc->FillPolygons(both.data(), two, 2);
            // The two results are compared with each other and not with computed pixels, so a
            // centre lying on an edge may go either way as long as both agree.
            int differ = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    differ += alone.image.Pixel(x, y) != among.image.Pixel(x, y);
            EXPECT_EQ(differ, 0);
            // Without this, two blank canvases would pass as equal.
            EXPECT_GT(alone.Count(kBlue), 0);
            for (Canvas* c : {&alone, &among})
                c->dc->SelectBrush(nullptr);
        }
    DvDeleteObject(brush);
}

TEST(Paint, ACombOfThousandsOfTeethFillsEveryTooth) {
    // 5,000 teeth of two pixels with gaps of two on one outline: each
    // tooth's pixels filled, each gap's left alone, clipped to the bitmap.
    Canvas c(20010, 12);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    c.dc->SelectBrush(brush);
    // The outline starts at the lower left corner of the band that joins the teeth.
    std::vector<DvPointF> comb{{0.0, 10.0}};
    for (int i = 0; i < 5000; ++i) {
        const double x = 4.0 * i;
        // Up and over the tooth, down its right side, then along the gap to the next. Tooth 1 adds
        // (4, 2), (6, 2), (6, 8) and (8, 8).
        comb.insert(comb.end(), {{x, 2.0}, {x + 2.0, 2.0}, {x + 2.0, 8.0}, {x + 4.0, 8.0}});
    }
    comb.push_back({20000.0, 10.0});
    const int counts[] = {int(comb.size())};
    c.dc->FillPolygons(comb.data(), counts, 1);
    // The teeth are 2 wide and 6 high, from y = 2 to 8, which makes 60,000 pixels. The band below
    // them, y = 8 to 10, adds 40,000.
    EXPECT_EQ(c.Count(kBlue), 5000 * 2 * 6 + 20000 * 2);
    // Tooth 4321 starts at x = 17284 and its gap at 17286, so an error that grows along the comb
    // would show here.
    EXPECT_EQ(c.image.Pixel(4 * 4321, 3), kBlue);
    EXPECT_EQ(c.image.Pixel(4 * 4321 + 2, 3), kWhite);
    EXPECT_EQ(c.image.Pixel(20005, 9), kWhite);
    c.dc->SelectBrush(nullptr);
    DvDeleteObject(brush);
}

TEST(Paint, LayersEraseAndAreLaidOverOrCutOut) {
    // A layer over the part (10, 10)-(30, 30) of a white picture, drawn with
    // the picture's coordinates: a blue square with a hole erased in it.
    Canvas c(40, 40);
    // The third argument makes the image start out transparent, which erasing needs.
    DvImage layer(20, 20, true);
    EXPECT_TRUE(layer.Transparent());
    std::unique_ptr<DvDC> dc(DvDC::CreateForImage(&layer));
    // Moves picture coordinates into the layer: (12, 12) is drawn at (2, 2). BlendImage at (10,
    // 10) moves it back by the same amount.
    dc->SetViewportOrg(-10, -10);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    dc->SelectBrush(brush);
    const DvPointF square[] = {{12, 12}, {28, 12}, {28, 28}, {12, 28}};
    const DvPointF hole[] = {{18, 18}, {22, 18}, {22, 22}, {18, 22}};
    const int four[] = {4};
    dc->FillPolygons(square, four, 1);
    // SetErase returns the mode that was set before, so false here means erasing was off and not
    // that the call failed.
    EXPECT_FALSE(dc->SetErase(true));
    dc->FillPolygons(hole, four, 1);
    dc->SetErase(false);
    dc->SelectBrush(nullptr);
    c.dc->BlendImage(10, 10, &layer, false);
    // The square covers 256 pixels and the hole takes 16 away, which leaves 240.
    EXPECT_EQ(c.Count(kBlue), 16 * 16 - 4 * 4);
    EXPECT_EQ(c.image.Pixel(13, 13), kBlue);
    EXPECT_EQ(c.image.Pixel(20, 20), kWhite) << "the hole shows what lay below";
    EXPECT_EQ(c.image.Pixel(5, 5), kWhite);

    // Cut out of another layer: what lay there goes where the layer drew.
    DvImage below(40, 40, true);
    std::unique_ptr<DvDC> under(DvDC::CreateForImage(&below));
    under->SelectBrush(brush);
    const DvPointF all[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    under->FillPolygons(all, four, 1);
    // With true the layer's pixels are removed from the target, not drawn on it. The hole drew
    // nothing, so the blue under it stays.
    under->BlendImage(10, 10, &layer, true);
    under->SelectBrush(nullptr);
    // Laid over white, the places that were cut out show as white and can be counted.
    Canvas shown(40, 40);
    shown.dc->BlendImage(0, 0, &below, false);
    EXPECT_EQ(shown.Count(kWhite), 16 * 16 - 4 * 4);
    EXPECT_EQ(shown.image.Pixel(20, 20), kBlue);
    // An opaque bitmap cannot be erased.
    EXPECT_FALSE(c.dc->SetErase(true));
    // The call before returns false whether or not it took effect. This second call returns the
    // mode it left behind, which shows that erasing stayed off.
    EXPECT_FALSE(c.dc->SetErase(false));
    dc.reset();
    under.reset();
    DvDeleteObject(brush);
}

TEST(Paint, PathsStrokeAndFillOpenFigures) {
    Canvas c(80, 80);
    DvBrush* brush = DvCreateSolidBrush(kBlue);
    c.dc->SelectBrush(brush);
    c.dc->BeginPath();
    c.dc->MoveTo(10, 10);
    c.dc->LineTo(70, 10);
    c.dc->LineTo(70, 70);
    c.dc->EndPath();
    // The lines between BeginPath and EndPath are recorded as a path and not drawn.
    EXPECT_EQ(c.Count(kBlue), 0); // nothing drawn inside the bracket
    c.dc->StrokeAndFillPath();
    // Closing the figure runs along x = y from (70, 70) back to (10, 10). (60, 20) lies on the
    // filled side and (20, 60) on the other.
    EXPECT_EQ(c.image.Pixel(60, 20), kBlue); // filled as if closed
    EXPECT_EQ(c.image.Pixel(20, 60), kWhite);
    c.dc->SelectBrush(nullptr);
    DvDeleteObject(brush);
}

TEST(Paint, XorTwiceRestoresAndInvertFlips) {
    Canvas c;
    DvBrush* redBrush = DvCreateSolidBrush(kRed);
    // FillRect takes the brush as an argument and never selects it, so it can be deleted straight
    // away. The right edge is left out: columns 0 to 31 turn red.
    c.dc->FillRect(0, 0, 32, 48, redBrush);
    DvDeleteObject(redBrush);
    DvPen* pen = DvCreatePen(DV_PS_SOLID, 1, kWhite);
    c.dc->SelectPen(pen);
    c.dc->SetROP2(DV_R2_XORPEN);
    // The first pass turns red 0x0000FF into 0xFFFF00 and white into 0. The second applies the
    // same xor again and brings both back.
    for (int pass = 0; pass < 2; ++pass) {
        c.dc->MoveTo(0, 20);
        c.dc->LineTo(63, 20);
        if (pass == 0) {
            EXPECT_EQ(c.image.Pixel(10, 20), 0xFFFF00u); // white xor red
            EXPECT_EQ(c.image.Pixel(50, 20), 0u);
        }
    }
    EXPECT_EQ(c.image.Pixel(10, 20), kRed);
    EXPECT_EQ(c.image.Pixel(50, 20), kWhite);
    c.dc->SetROP2(DV_R2_COPYPEN);
    c.dc->InvertRect(40, 0, 64, 10);
    EXPECT_EQ(c.image.Pixel(50, 5), 0u);
    EXPECT_EQ(c.image.Pixel(10, 5), kRed);
    c.dc->SelectPen(nullptr);
    DvDeleteObject(pen);
}

TEST(Paint, TextDrawsHeadlessInTheTextColour) {
    ASSERT_TRUE(DvPaintInit());
    Canvas c(200, 60);
    DvLogFont lf;
    // In GDI a negative height asks for the size of the characters without the extra space above
    // them, so the line measured below must be at least 24 high.
    lf.lfHeight = -24;
    DvFont* font = DvCreateFontIndirect(&lf);
    c.dc->SelectFont(font);
    c.dc->SetTextColor(kRed);
    c.dc->SetBkMode(DV_TRANSPARENT);
    c.dc->TextOut(10, 10, "HELLO", 5);
    int w = 0, h = 0;
    c.dc->GetTextExtent("HELLO", 5, &w, &h);
    EXPECT_GT(w, 40);
    EXPECT_GE(h, 24);
    // The box is the one GetTextExtent measured, set at the point given to TextOut. Ink outside it
    // would mean that measuring and drawing disagree.
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.image.Pixel(x, y) == kRed)
                (x >= 10 && x < 10 + w && y >= 10 && y < 10 + h ? inside : outside)++;
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    c.dc->SelectFont(nullptr);
    DvDeleteObject(font);
}

TEST(Paint, SystemGlyphsForBitmapText) {
    DvGlyphBitmap g;
    ASSERT_TRUE(DvSystemGlyph('A', &g));
    EXPECT_GT(g.width, 3);
    EXPECT_GT(g.height, 8);
    int set = 0;
    // Bits are packed eight to a byte and rows start on a new byte: a glyph 9 wide and 12 high
    // takes 2 * 12 = 24 bytes.
    for (int i = 0; i < (g.width + 7) / 8 * g.height; ++i)
        set += __builtin_popcount(g.bits[i]);
    EXPECT_GT(set, 10);
    DvGlyphBitmap space;
    ASSERT_TRUE(DvSystemGlyph(' ', &space));
    // A space may have no ink, but it must still move the pen on.
    EXPECT_GT(space.advance, 0);
}

TEST(Paint, StretchAndBlit) {
    DvImage small(4, 4);
    small.Fill(kBlue);
    small.SetPixel(0, 0, kRed);
    Canvas c(40, 40);
    // Scaled by 3, source pixel (0, 0) covers 0 to 2 each way, while (4, 4) comes from source
    // pixel (1, 1).
    c.dc->StretchImage(0, 0, 12, 12, &small, 0, 0, 4, 4);
    EXPECT_EQ(c.image.Pixel(1, 1), kRed);
    EXPECT_EQ(c.image.Pixel(4, 4), kBlue);
    EXPECT_EQ(c.image.Pixel(20, 20), kWhite);
    std::unique_ptr<DvDC> src(DvDC::CreateForImage(&small));
    // Copied one to one, so (33, 33) is source pixel (3, 3).
    c.dc->BitBlt(30, 30, 4, 4, src.get(), 0, 0);
    EXPECT_EQ(c.image.Pixel(30, 30), kRed);
    EXPECT_EQ(c.image.Pixel(33, 33), kBlue);
}

TEST(Paint, ImagesRoundTripThroughPng) {
    std::string dir = FreshDir("png");
    DvImage img(7, 5);
    img.Fill(kBlue);
    img.SetPixel(6, 4, kRed);
    std::string path = dir + "/a.png";
    ASSERT_TRUE(img.SavePng(path.c_str()));
    std::unique_ptr<DvImage> back(DvImage::LoadPng(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 7);
    EXPECT_EQ(back->Pixel(6, 4), kRed);
    EXPECT_EQ(back->Pixel(0, 0), kBlue);
    EXPECT_EQ(DvImage::LoadPng((dir + "/missing.png").c_str()), nullptr);
    // Pictures of a few colours are written with a palette, those of more
    // than 256 as they are: either way every pixel comes back.
    for (int colours : {2, 256, 257, 4096}) {
        DvImage many(64, 64);
        // The low byte of the number goes to red and the rest to green, so each number gives its
        // own colour: 256 becomes red 0, green 1. With 4096 colours no two pixels are alike.
        for (int i = 0; i < 64 * 64; ++i)
            many.SetPixel(i % 64, i / 64,
                          DvRGB(unsigned(i % colours) & 0xFF, unsigned(i % colours) >> 8, 7));
        const std::string file = dir + "/many.png";
        ASSERT_TRUE(many.SavePng(file.c_str()));
        std::unique_ptr<DvImage> read(DvImage::LoadPng(file.c_str()));
        ASSERT_TRUE(read);
        int wrong = 0;
        for (int i = 0; i < 64 * 64; ++i)
            wrong += read->Pixel(i % 64, i / 64) != many.Pixel(i % 64, i / 64);
        EXPECT_EQ(wrong, 0) << colours;
    }

    // Rows as OpenGL reads them back: bottom row first.
    std::uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255};
    DvImage two(2, 2);
    ASSERT_TRUE(two.SetFromRgba(rgba, 2, 2, true));
    // The first row of the buffer, red then black, ends up as row 1 of the image.
    EXPECT_EQ(two.Pixel(0, 1), kRed);
    EXPECT_EQ(two.Pixel(0, 0), kBlue);
    // The size must match the image. 3 by 2 would also need 24 bytes where the buffer has 16.
    EXPECT_FALSE(two.SetFromRgba(rgba, 3, 2, true));
}

TEST(Paint, PdfPagesShowTheDrawing) {
    std::string dir = FreshDir("pdf");
    std::string pdf = dir + "/page.pdf";
    std::unique_ptr<DvDC> dc(DvDC::CreatePdf(pdf.c_str(), 100.0, 50.0, 100));
    ASSERT_TRUE(dc);
    EXPECT_NEAR(dc->Width(), 394, 2); // 100 mm at 100 dpi
    EXPECT_EQ(dc->GetKind(), DvDC::Kind::Pdf);
    DvBrush* red = DvCreateSolidBrush(kRed);
    // Covers the left half in the DC's own units, so the rendered page must be red on the left and
    // white on the right.
    dc->FillRect(0, 0, dc->Width() / 2, dc->Height(), red);
    EXPECT_EQ(dc->EndDoc(), 0);
    dc.reset();
    DvDeleteObject(red);

    ASSERT_TRUE(dvtest::PdfPageToPng(pdf, dir + "/page", 50));
    std::unique_ptr<DvImage> page(DvImage::LoadPng((dir + "/page.png").c_str()));
    ASSERT_TRUE(page);
    // 100 mm at 50 dpi is 196.9 pixels. The checks below stay 20 pixels away from the sides, clear
    // of blended edges.
    EXPECT_NEAR(page->Width(), 197, 2);
    EXPECT_EQ(page->Pixel(20, page->Height() / 2), kRed);
    EXPECT_EQ(page->Pixel(page->Width() - 20, page->Height() / 2), kWhite);
}

TEST(Paint, PdfThatCannotBeWrittenGivesNull) {
    // The failure shows when the DC is made, before anything is drawn, for a directory that does
    // not exist and for a null path alike.
    EXPECT_EQ(DvDC::CreatePdf("/nonexistent-dir/x.pdf", 100, 100, 100), nullptr);
    EXPECT_EQ(DvDC::CreatePdf(nullptr, 100, 100, 100), nullptr);
}
