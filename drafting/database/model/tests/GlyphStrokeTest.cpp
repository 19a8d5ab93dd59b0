// Vector glyphs drawn straight from their stroke records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "PnDisplayFixture.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"

namespace {

constexpr int kW = 200;
constexpr int kH = 200;

using pntest::InkMask;
using pntest::Picture;

// Owns the entities that the drawing calls append to list: the destructor deletes them, so no test
// may keep a pointer past the scope of its Made. The counters stay at 0 until Count() is called.
struct Made {
    PnDbEntityList list;
    int lines = 0, arcs = 0;
    std::vector<PnGeLine> segs;
    // Adds to the counters rather than resetting them, so it is called once per Made. Entities
    // that are neither lines nor arcs change nothing, and segs keeps the lines in drawing order,
    // which the index checks rely on.
    void Count() {
        for (POSITION p = list.GetHeadPosition(); p;) {
            PnDbEntity* e = list.GetNext(p);
            if (auto* l = dynamic_cast<PnDbLine*>(e)) {
                ++lines;
                segs.push_back(l->Line());
            }
            arcs += dynamic_cast<PnDbArc*>(e) != nullptr;
        }
    }
    ~Made() {
        // GetNext moves p on before it returns the entity, so deleting that entity leaves the walk
        // intact.
        for (POSITION p = list.GetHeadPosition(); p;)
            delete list.GetNext(p);
    }
};

class GlyphStroke : public pntest::DisplayTest {
protected:
    // As a fixture member the model outlives every Made declared inside a test body.
    pntest::TestModel model;
};

} // namespace

TEST_F(GlyphStroke, ATriangleDrawsClosedAndMirrors) {
    // Three bytes per record: a flag, then x and y. 0x02 marks the last point of a contour and
    // draws the side back to its first point; 0x01 ends the glyph and its own 0, 0 draws nothing.
    const std::uint8_t tri[] = {0, 0, 0, 0, 100, 0, 0x02, 100, 100, 0x01, 0, 0};
    for (double mirror : {1.0, -1.0}) {
        PnGL view(0, 0, 20, 20, kW, kH);
        Picture pic(kW, kH);
        view.OpenDisplay(pic.dc, 1);
        // At factor 0.05 the 100 of a record becomes 5 units, and 20 units over 200 pixels make
        // that 50 pixels. The glyph starts at (10, 5), which is pixel (100, 150).
        view._DrawText(PnGeMatrix(), tri, sizeof tri, PnGePoint(10, 5, 0), 1, 0, 0.05, 1.0, 1.0,
                       0.0, 0.0, mirror, 0, 1, 1, nullptr);
        view.CloseDisplay(pic.dc, 1);
        const InkMask ink = InkMask::Of(pic.image, false);
        // The hypotenuse's middle and the far corner, 5 units away.
        const int side = mirror > 0 ? 1 : -1;
        // The hypotenuse is the closing side, so ink here shows that flag 0x02 closed the contour.
        // Two neighbouring rows are accepted because of pixel rounding.
        EXPECT_TRUE(ink.At(100 + side * 25, kH - 50 - 25) || ink.At(100 + side * 25, kH - 50 - 26))
            << mirror;
        EXPECT_TRUE(ink.At(100 + side * 49, kH - 51) || ink.At(100 + side * 50, kH - 50)) << mirror;
        EXPECT_FALSE(ink.At(100 - side * 20, kH - 50)) << mirror;
    }
    // Made entities: three lines, a closed triangle from the origin.
    PnGL view(0, 0, 20, 20, kW, kH);
    Made made;
    // With a list given, the strokes arrive as entities, and the view needs no open display.
    view._DrawText(PnGeMatrix(), tri, sizeof tri, PnGePoint(0, 0, 0), 1, 0, 0.01, 1.0, 1.0, 0.0,
                   0.0, 1.0, 0, 0, 1, &made.list);
    made.Count();
    ASSERT_EQ(made.lines, 3);
    EXPECT_EQ(made.segs[0].StartPt(), PnGePoint(0, 0, 0));
    EXPECT_EQ(made.segs[2].EndPt(), PnGePoint(0, 0, 0));
}

TEST_F(GlyphStroke, PiecesBecomeEntitiesByTheirKind) {
    PnGL view(0, 0, 20, 20, kW, kH);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> records;
        double slant, sx, sy;
        int lines, arcs;
    };
    // A 0x20 record carries a fourth byte, the bulge, and a lone 1 is enough to end the records. A
    // slanted circular arc is no longer circular, so it comes out as 10 chords instead of an arc
    // entity.
    const Case cases[] = {
        {"zero bulge: the chord", {0, 0, 0, 0x20, 100, 0, 0, 1}, 0.0, 1, 1, 1, 0},
        {"bulge arc", {0, 0, 0, 0x20, 100, 0, 64, 1}, 0.0, 1, 1, 0, 1},
        {"slanted arc: chords", {0, 0, 0, 0x20, 100, 0, 64, 1}, 20.0, 1, 1, 10, 0},
        {"zero-length segment", {0, 50, 50, 0, 50, 50, 1, 0, 0}, 0.0, 1, 1, 0, 0},
        {"slant 30 of a top segment", {0, 0, 100, 0, 100, 100, 1, 0, 0}, 30.0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Made made;
        view._DrawText(PnGeMatrix(), c.records.data(), c.records.size(), PnGePoint(0, 0, 0), 1, 0,
                       0.01, c.sx, c.sy, c.slant, 0.0, 1.0, 0, 0, 1, &made.list);
        made.Count();
        EXPECT_EQ(made.lines, c.lines) << c.what;
        EXPECT_EQ(made.arcs, c.arcs) << c.what;
    }
    // A top segment 1 above the origin moves right by tan 30.
    Made slanted;
    const std::uint8_t top[] = {0, 0, 100, 0, 100, 100, 1, 0, 0};
    view._DrawText(PnGeMatrix(), top, sizeof top, PnGePoint(0, 0, 0), 1, 0, 0.01, 1.0, 1.0, 30.0,
                   0.0, 1.0, 0, 0, 1, &slanted.list);
    slanted.Count();
    ASSERT_EQ(slanted.lines, 1);
    EXPECT_NEAR(slanted.segs[0].StartPt().x, std::tan(30.0 * std::numbers::pi / 180.0), 1e-12);
    // Records without an end stop at 1024 bytes: 341 records, 340 lines.
    std::vector<std::uint8_t> endless;
    // x alternates between 0 and 100 so that no segment has zero length and gets dropped. 1024 / 3
    // gives 341 whole records, and the first of them only sets the start.
    for (int i = 0; i < 700; ++i)
        endless.insert(endless.end(), {0, static_cast<std::uint8_t>(i % 2 ? 100 : 0), 0});
    Made bounded;
    view._DrawText(PnGeMatrix(), endless.data(), endless.size(), PnGePoint(0, 0, 0), 1, 0, 0.01,
                   1.0, 1.0, 0.0, 0.0, 1.0, 0, 0, 1, &bounded.list);
    bounded.Count();
    EXPECT_EQ(bounded.lines, 340);
}

TEST_F(GlyphStroke, OutlineFormDrawsOneCurvePerControlRun) {
    PnGL view(0, 0, 20, 20, kW, kH);
    // On A, control C, on B: one quadratic curve, made as its 10 chords.
    const std::uint8_t q[] = {0x04, 0, 0, 0x08, 50, 100, 0x04, 100, 0, 0x01, 0, 0};
    Made made;
    view._DrawOutlineText(PnGeMatrix(), q, sizeof q, PnGePoint(0, 0, 0), 1, 0, 0.01, 1.0, 1.0, 0.0,
                          0.0, 1.0, 0, 0, 1, &made.list);
    made.Count();
    // At factor 0.01, A is (0, 0), C is (0.5, 1) and B is (1, 0), so the middle is (0.5, 0.5),
    // where the fifth of the ten chords ends.
    ASSERT_EQ(made.lines, 10);
    // The curve's middle: (A + 2C + B) / 4.
    EXPECT_NEAR(made.segs[4].EndPt().x, 0.5, 1e-12);
    EXPECT_NEAR(made.segs[4].EndPt().y, 0.5, 1e-12);
}

TEST_F(GlyphStroke, FilledContoursKeepTheirHoles) {
    // A square with a square hole.
    const std::uint8_t ring[] = {0,  0, 0,  0,  100, 0,  0,  100,  100, 0x02, 0,    100, 0, 30,
                                 30, 0, 70, 30, 0,   70, 70, 0x02, 30,  70,   0x01, 0,   0};
    PnGL view(0, 0, 20, 20, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    view._DrawText(PnGeMatrix(), ring, sizeof ring, PnGePoint(5, 5, 0), 1, 0, 0.1, 1.0, 1.0, 0.0,
                   0.0, 1.0, 1, 1, 2, nullptr);
    view.CloseDisplay(pic.dc, 1);
    const InkMask ink = InkMask::Of(pic.image, false);
    // The outer square spans pixels 50 to 150 and the hole 80 to 120 on both axes, so 60 lies in
    // the ring and 100 in the middle of the hole.
    EXPECT_TRUE(ink.At(60, kH - 60)) << "the ring is filled";
    EXPECT_FALSE(ink.At(100, kH - 100)) << "the hole is not";
}

TEST_F(GlyphStroke, CollectedPointsContinueOrStartStrokes) {
    PnGL view(0, 0, 20, 20, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    dvp::DvPen* old = view.GetPen(1, 0.0, dvp::DV_PS_SOLID);
    view.BeginTextByPolyline();
    view.AddDCPoint({10, 10}, 0);
    view.AddDCPoint({20, 10}, 0);
    view.AddDCPoint({20, 10}, 1);
    // The held points are a static member, shared by all views, so points left behind would reach
    // the next text drawn.
    EXPECT_EQ(PnGL::m_txtPtArr.size(), 2u) << "the same point continues the stroke";
    view.AddDCPoint({30, 30}, 1);
    EXPECT_EQ(PnGL::m_txtPtArr.size(), 1u) << "a new stroke flushes the held points";
    view.EndTextByPolyline();
    EXPECT_EQ(PnGL::m_bDrawTextByPolyline, 0);
    EXPECT_TRUE(PnGL::m_txtPtArr.empty());
    view.FreePen(old);
    view.CloseDisplay(pic.dc, 1);
    // The flushed stroke runs from x 10 to 20, so this much ink shows it was drawn and not just
    // discarded.
    EXPECT_GT(pic.InkCount(), 8);
}
