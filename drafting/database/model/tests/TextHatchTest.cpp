// Filled glyphs through the hatch fill: outlines with their holes, on the
// painting layer and OpenGL, and as hatch entities when text explodes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnHatch.h"

namespace {

// The filled-glyph test shows 20 x 20 units on these 200 x 200 pixels, so one unit is 10 pixels,
// the factor Misfilled divides by.
constexpr int kW = 200;
constexpr int kH = 200;

using pntest::InkMask;
using pntest::Picture;

class TextHatch : public pntest::DisplayTest {};

struct Rect {
    double x0, y0, x1, y1;
    // Edges do not count as inside: a point on the outer square's edge is unfilled, while one on a
    // hole's edge still counts as filled.
    bool Holds(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

// The "8" drawn: a square from (5, 5) to (15, 15) with two holes.
constexpr Rect kOuter{5, 5, 15, 15};
constexpr std::array<Rect, 2> kHoles{{{7, 6, 13, 9}, {7, 11, 13, 14}}};

// The expected answer comes from the rectangles alone, so it does not depend on the drawing code
// under test.
bool Filled(double x, double y) {
    if (!kOuter.Holds(x, y))
        return false;
    for (const Rect& h : kHoles)
        if (h.Holds(x, y))
            return false;
    return true;
}

// Stroke records in 0.1 units at (5, 5): three closed contours.
void DrawEight(PnGL& view, short mode, PnDbEntityList* list) {
    const std::uint8_t eight[] = {0,  0,  0,  0,  100, 0,  0,  100,  100,  0x02, 0,    100, 0,
                                  20, 10, 0,  80, 10,  0,  80, 40,   0x02, 20,   40,   0,   20,
                                  60, 0,  80, 60, 0,   80, 90, 0x02, 20,   90,   0x01, 0,   0};
    // The caller picks the output: mode 1 without a list draws on the view, mode 0 with a list
    // collects the entities of the exploded glyph.
    view._DrawText(PnGeMatrix(), eight, sizeof eight, PnGePoint(5, 5, 0), 1, 0, 0.1, 1.0, 1.0, 0.0,
                   0.0, 1.0, 1, mode, 2, list);
}
void DrawFilledEight(PnGL& view) {
    DrawEight(view, 1, nullptr);
}

// Pixels whose neighbourhood (2.5 px each way) is all inside or all outside
// the outline computed here that disagree with the ink.
int Misfilled(const InkMask& ink) {
    int wrong = 0;
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            // Turns a pixel centre into drawing units; rows count downwards while y grows upwards.
            // Pixel (100, 100) becomes (10.05, 9.95), in the bar between the two holes, so it has
            // to be inked.
            auto at = [&](double dx, double dy) {
                return Filled((px + 0.5 + dx) / 10.0, (kH - py - 0.5 + dy) / 10.0);
            };
            const bool in = at(0, 0);
            // A pixel close to an edge is left out, since the outline's width may ink it either
            // way. In a filled row, column 51 has its centre at x 5.15, but the sample 2.5 pixels
            // to the left falls at 4.9, outside the square, so the pixel is skipped.
            bool clear = true;
            for (double dx : {-2.5, 0.0, 2.5})
                for (double dy : {-2.5, 0.0, 2.5})
                    clear = clear && at(dx, dy) == in;
            if (clear && ink.At(px, py) != in)
                ++wrong;
        }
    return wrong;
}

// The caller owns the new loop until DrawTextByHatch takes it over. The modulo joins the fourth
// corner back to the first, which closes the loop.
HATCH_LOOP* Loop(const Rect& r) {
    auto* l = new HATCH_LOOP;
    const PnGePoint p[4] = {{r.x0, r.y0, 0}, {r.x1, r.y0, 0}, {r.x1, r.y1, 0}, {r.x0, r.y1, 0}};
    for (int i = 0; i < 4; ++i)
        l->AddEntityToHatchEdge(new PnGeLine(p[i], p[(i + 1) % 4], kPeSegment), 1);
    return l;
}

} // namespace

TEST_F(TextHatch, AFilledGlyphKeepsItsHolesOnBothOutputs) {
    PnGL gdiView(0, 0, 20, 20, kW, kH);
    Picture gdi(kW, kH);
    pntest::DrawOnGdi(gdiView, gdi, DrawFilledEight);
    const InkMask a = InkMask::Of(gdi.image, false);
    // Checked before OpenGL is tried, so the painting layer is tested even where the rest of the
    // test is skipped.
    EXPECT_EQ(Misfilled(a), 0);
    PnGL glView(0, 0, 20, 20, kW, kH);
    Picture gl(kW, kH);
    if (!pntest::DrawOnGL(glView, gl, DrawFilledEight)) {
        // A missing context is a failure where the peers are required and a skip elsewhere.
        if (dvtest::PeersRequired())
            FAIL() << "no OpenGL context";
        GTEST_SKIP() << "no OpenGL context";
    }
    const InkMask b = InkMask::Of(gl.image, false);
    EXPECT_EQ(Misfilled(b), 0);
    // The filled area: 100 - 2 * 18 square units of 100 pixels, give or
    // take the outline.
    for (const InkMask* m : {&a, &b})
        EXPECT_NEAR(m->Count(), 6400, 400);
    EXPECT_GE(pntest::Within(a, b, 2), 0.99);
    EXPECT_GE(pntest::Within(b, a, 2), 0.99);
}

TEST_F(TextHatch, ExplodedOutlinesBecomeHatchesWithTheirHoles) {
    // One expected hatch: its number of loops and the corners of its box after the matrix.
    struct Want {
        std::size_t loops;
        double x0, y0, x1, y1;
    };
    // Outer, hole and island lie one inside the other; beside touches none of them and so must get
    // a hatch of its own. Doubled, the island's box 4 to 6 becomes 8 to 12 and beside becomes (24,
    // 0) to (28, 4).
    const Rect outer{0, 0, 10, 10}, hole{2, 2, 8, 8}, island{4, 4, 6, 6}, beside{12, 0, 14, 2};
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        std::vector<Want> want;
    };
    // Boxes scaled by 2. Either way the island ends up filled: as a loop of
    // the outline (alternate rule) or as an outline of its own.
    const Case cases[] = {
        {"outer first", {outer, hole, island, beside}, {{3, 0, 0, 20, 20}, {1, 24, 0, 28, 4}}},
        {"island first",
         {island, hole, outer, beside},
         {{1, 8, 8, 12, 12}, {2, 0, 0, 20, 20}, {1, 24, 0, 28, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HATCH_LOOP*> loops;
        // The corners run parallel to the loops: index i in all three arrays means the same
        // outline, and one count covers them.
        std::vector<PnGePoint> lo, hi;
        for (const Rect& r : c.rects) {
            loops.push_back(Loop(r));
            lo.emplace_back(r.x0, r.y0, 0);
            hi.emplace_back(r.x1, r.y1, 0);
        }
        PnGL view(0, 0, 20, 20, kW, kH);
        PnDbEntityList made;
        view.DrawTextByHatch(loops.data(), lo.data(), hi.data(), static_cast<int>(loops.size()),
                             PnGeMatrix::Scaling(2.0, PnGePoint(0, 0, 0)), 3, 0, nullptr, &made);
        // A loop that a hatch has taken is expected to be nulled in the caller's array. Deleting
        // null does nothing, so the delete frees just the loops that were left over.
        for (HATCH_LOOP* l : loops) {
            EXPECT_EQ(l, nullptr) << "every loop went to a hatch";
            delete l;
        }
        std::size_t i = 0;
        EXPECT_EQ(static_cast<std::size_t>(made.GetCount()), c.want.size());
        // The counter moves in the loop header so that it also advances on continue. The pointer
        // taken from the list is owned here and deleted at the end of its round.
        for (POSITION p = made.GetHeadPosition(); p; ++i) {
            std::unique_ptr<PnDbEntity> e(made.GetNext(p));
            auto* h = dynamic_cast<PnDbHatch*>(e.get());
            ASSERT_NE(h, nullptr);
            // A surplus hatch has no expectation to compare with; the count above has already
            // reported it, and it is still freed.
            if (i >= c.want.size())
                continue;
            SCOPED_TRACE(i);
            const Want& w = c.want[i];
            EXPECT_EQ(h->Hatch()->Loops().size(), w.loops);
            PnGePoint mn, mx;
            h->Hatch()->GetMBox(mn, mx);
            EXPECT_NEAR(mn.x, w.x0, 1e-9);
            EXPECT_NEAR(mn.y, w.y0, 1e-9);
            EXPECT_NEAR(mx.x, w.x1, 1e-9);
            EXPECT_NEAR(mx.y, w.y1, 1e-9);
        }
    }
}

TEST_F(TextHatch, AnExplodedFilledGlyphGivesItsLinesAndOneHatch) {
    PnGL view(0, 0, 20, 20, kW, kH);
    PnDbEntityList made;
    DrawEight(view, 0, &made);
    int lines = 0;
    // These pointers are borrowed from the list, so the entities are deleted at the very end,
    // after the last look at a hatch.
    std::vector<PnDbHatch*> hatches;
    for (POSITION p = made.GetHeadPosition(); p;) {
        PnDbEntity* e = made.GetNext(p);
        lines += dynamic_cast<PnDbLine*>(e) != nullptr;
        if (auto* h = dynamic_cast<PnDbHatch*>(e))
            hatches.push_back(h);
    }
    // Three contours of four sides give 12 lines, and the same three contours are the loops of the
    // single hatch.
    EXPECT_EQ(lines, 12);
    ASSERT_EQ(hatches.size(), 1u);
    EXPECT_EQ(hatches[0]->Hatch()->Loops().size(), 3u);
    PnGePoint mn, mx;
    hatches[0]->Hatch()->GetMBox(mn, mx);
    EXPECT_NEAR(mn.x, kOuter.x0, 1e-9);
    EXPECT_NEAR(mn.y, kOuter.y0, 1e-9);
    EXPECT_NEAR(mx.x, kOuter.x1, 1e-9);
    EXPECT_NEAR(mx.y, kOuter.y1, 1e-9);
    for (POSITION p = made.GetHeadPosition(); p;)
        delete made.GetNext(p);
}

// A glyph list exploded with the fill flag: a glyph that may be filled gives
// its lines and a hatch of its contours through the matrix; a stroke glyph
// or no fill flag gives lines only.
TEST_F(TextHatch, AnExplodedGlyphListHatchesItsFilledGlyphs) {
    // The hatch count is 1 just where both conditions meet: the glyph is of the fill kind and the
    // fill flag is set.
    struct Case {
        std::uintptr_t kind;
        short fill;
        std::size_t hatches;
    } const cases[] = {{kGeoFillGlyph, 1, 1}, {kGeoFillGlyph, 0, 0}, {kGeoStrokeGlyph, 1, 0}};
    for (const Case& c : cases) {
        PnGeoEntList list;
        // The list is laid out as a marker with the glyph's kind, then the lines of a contour and
        // an end marker, twice over, then a marker that ends the glyph.
        list.AddTail(GfGeoMarker(c.kind));
        for (const Rect& r : {kOuter, kHoles[0]}) {
            const PnGePoint p[4] = {
                {r.x0, r.y0, 0}, {r.x1, r.y0, 0}, {r.x1, r.y1, 0}, {r.x0, r.y1, 0}};
            for (int i = 0; i < 4; ++i)
                list.AddTail(new PnGeLine(p[i], p[(i + 1) % 4], kPeSegment));
            list.AddTail(GfGeoMarker(kGeoEndContour));
        }
        list.AddTail(GfGeoMarker(kGeoEndGlyph));
        // The matrix doubles the glyph, which then reaches 30, so this view is 40 units wide
        // instead of 20.
        PnGL view(0, 0, 40, 40, kW, kH);
        PnDbEntityList made;
        view.DrawTextGeoList(PnGeMatrix::Scaling(2.0, PnGePoint(0, 0, 0)), &list, 0, c.fill, 3,
                             &made);
        int lines = 0;
        std::vector<PnDbHatch*> hatches;
        for (POSITION p = made.GetHeadPosition(); p;) {
            PnDbEntity* e = made.GetNext(p);
            lines += dynamic_cast<PnDbLine*>(e) != nullptr;
            if (auto* h = dynamic_cast<PnDbHatch*>(e))
                hatches.push_back(h);
        }
        // Two contours of four sides; the lines come out in all three cases, with or without a
        // hatch.
        EXPECT_EQ(lines, 8) << c.fill;
        ASSERT_EQ(hatches.size(), c.hatches) << c.fill;
        if (!hatches.empty()) {
            EXPECT_EQ(hatches[0]->Hatch()->Loops().size(), 2u);
            EXPECT_EQ(hatches[0]->Color(), 3);
            PnGePoint mn, mx;
            hatches[0]->Hatch()->GetMBox(mn, mx);
            // The outer square's corners 5 and 15 are expected at 10 and 30, which shows that the
            // hatch went through the matrix as well.
            EXPECT_NEAR(mn.x, 2 * kOuter.x0, 1e-9);
            EXPECT_NEAR(mx.y, 2 * kOuter.y1, 1e-9);
        }
        for (POSITION p = made.GetHeadPosition(); p;)
            delete made.GetNext(p);
        // The source list keeps its lines after the explosion, so they are freed here. Markers sit
        // in the same list as entity pointers but were not made with new, so they must be told
        // apart before the delete.
        for (POSITION p = list.GetHeadPosition(); p;) {
            PnGeEntity* e = list.GetNext(p);
            if (!GfIsGeoMarker(e))
                delete e;
        }
    }
}
