// Texts: boxes and layout origins over alignments, slants, turns, mirrors
// and font kinds; explode; symbol forms; transforms; snaps; style binding
// and reference counts; the MDB record; attribute definitions and
// attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "PnRoundTrip.h"
#include "PnUndoSteps.h"
#include "TextFixture.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnUndo.h"

namespace {

using pntest::TextFixture;

// Adds helpers for exploded texts and glyph geometry to the fixture. Text() hands out a raw
// pointer, so a test either holds it in a unique_ptr or gives it to the model with AddEntity.
class TextEntity : public TextFixture {
protected:
    // Frees what an explode made.
    static void Free(PnObList& out) {
        // GetNext moves the position on before the entity is deleted. The list still holds the
        // dead pointers until RemoveAll, after which the same list can be filled again.
        for (POSITION p = out.GetHeadPosition(); p;)
            delete out.GetNext(p);
        out.RemoveAll();
    }
    // The pointers stay owned by the list, so they are good only until Free. Frame and glyph
    // entities are passed over by the cast.
    static std::vector<PnDbText*> Texts(PnObList& out) {
        std::vector<PnDbText*> v;
        for (POSITION p = out.GetHeadPosition(); p;)
            if (auto* t = dynamic_cast<PnDbText*>(out.GetNext(p)))
                v.push_back(t);
        return v;
    }
    // The glyph geometry of a text as its lines' end points, rounded.
    static std::multiset<std::pair<long, long>> Ends(PnDbText& t) {
        // EnqGeoEntities hands over entities the caller must delete, so each one is deleted here,
        // lines or not. Rounding to a millionth of a unit makes the points comparable with ==, and
        // the multiset makes the order of drawing irrelevant while keeping count of points that
        // occur twice.
        PnPtrList list;
        t.EnqGeoEntities(list);
        std::multiset<std::pair<long, long>> ends;
        for (POSITION p = list.GetHeadPosition(); p;) {
            auto* e = static_cast<PnGeEntity*>(list.GetNext(p));
            if (e->EntType() == kPeLineEnt) {
                const auto* l = static_cast<PnGeLine*>(e);
                for (const PnGePoint& q : {l->StartPt(), l->EndPt()})
                    ends.insert({std::lround(q.x * 1e6), std::lround(q.y * 1e6)});
            }
            delete e;
        }
        return ends;
    }
};

// Compares x and y only; a test that cares about z checks it by itself.
void ExpectNear(const PnGePoint& a, const PnGePoint& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

// Compares the text's own box and layout origin with ones worked out separately by Extents and
// BoxOf, for each row at each alignment from 0 to 10.
TEST_F(TextEntity, BoxesFollowAlignmentSlantTurnAndMirrorInEveryFontKind) {
    const bool faces = Faces();
    const std::string hangul = "\xB0\xA1\xB0\xA2";
    const std::string longText(10000, 'L');
    struct Row {
        PnDbTextStyleTableRecord* style;
        std::string text;
        double slant;
        double angle;
        short mirror;
    };
    // The rows cover the slant limits of 85 and -85, the mirrors 0 to 3, single and double-byte
    // characters, several lines and a very long string.
    std::vector<Row> rows = {
        {shx, "LOV", 0, 0, 0},
        {shx, "LOV", 15, 30, 0},
        {shx, "LO\nV", -15, 0, 1},
        {shx, hangul, 0, 90, 2},
        {shx, "L" + hangul, 30, 200, 3},
        {vector, "AO", 0, 0, 0},
        {vector, "AO\nOA\nA", 85, 45, 1},
        {vector, "AO", -85, 0, 2},
        {shx, longText, 0, 10, 0},
        {shx, "", 0, 0, 0},
    };
    // These rows need real font files, so they join only when the fixture finds the faces.
    if (faces) {
        rows.push_back({dejavu, "LOV", 20, 330, 0});
        rows.push_back({dejavu, "Ab\nc", 0, 0, 3});
        rows.push_back({nanum, hangul + "A", -20, 120, 1});
        rows.push_back({nanum, "\xC7\xD1\xB1\xDB", 0, 0, 0});
    }
    // The point lies away from the origin, so turning or mirroring about the wrong centre would
    // show up in the corners.
    const PnGePoint at(12.5, -4.0, 0.0);
    for (const Row& r : rows) {
        for (short adjust : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
            // Only the first 12 bytes of the string enter the label, or the row of 10000 letters
            // would flood a failure message.
            const std::string what = r.style->Name() + " [" + r.text.substr(0, 12) + "] adjust " +
                                     std::to_string(adjust) + " slant " + std::to_string(r.slant) +
                                     " angle " + std::to_string(r.angle) + " mirror " +
                                     std::to_string(r.mirror);
            std::unique_ptr<PnDbText> t(
                Text(r.text, r.style, 2.0, 0.75, r.slant, adjust, r.angle, r.mirror, at));
            PnGePoint lo, hi;
            // The 1.5 is the character width: height 2.0 times width factor 0.75.
            pntest::Extents(r.text, r.style, 1.5, r.slant, 0.0, 0.5, lo, hi);
            const pntest::ExpectedBox e =
                pntest::BoxOf(lo, hi, 1.5, 2.0, adjust, r.slant, r.angle, r.mirror, at);
            PnGePoint box[4];
            t->Box(box);
            for (int i = 0; i < 4; ++i)
                ExpectNear(box[i], e.corner[i], what + " corner " + std::to_string(i));
            ExpectNear(t->DrawPnt(), e.origin, what + " origin");
            PnGePoint bmin, bmax;
            t->GetMBox(bmin, bmax);
            // The extents only have to enclose the four corners, with 1e-9 of slack for rounding;
            // they need not touch them.
            for (const PnGePoint& c : e.corner) {
                EXPECT_LE(bmin.x, c.x + 1e-9) << what;
                EXPECT_GE(bmax.x, c.x - 1e-9) << what;
                EXPECT_LE(bmin.y, c.y + 1e-9) << what;
                EXPECT_GE(bmax.y, c.y - 1e-9) << what;
            }
            // Alignments 0 and 10 lie outside the range 1 to 9 and apply no shift: the layout
            // starts at the insertion point itself.
            if (adjust == 0 || adjust == 10) {
                ExpectNear(t->DrawPnt(), at, what + " aligns on the layout origin");
            }
        }
    }
    // A missing font is reported through these messages, so an empty list shows that the rows were
    // measured with their own fonts and not with replacements. The front element is read only when
    // the check fails, and then there is one.
    EXPECT_TRUE(model->messages.shown.empty()) << model->messages.shown.front();
}

TEST_F(TextEntity, VectorLayoutExtentsComeFromTheGlyphMetrics) {
    // Advance 0.8 and trailing 0.1 of a cell; gaps in cells between
    // characters; lines 1 + line gap apart.
    struct Case {
        std::string text;
        double gap;
        double lineGap;
        double right;
        double bottom;
    };
    // A right edge of -1.0 means it is not checked for that row. AOA has two gaps of 0.25 cell,
    // hence the added 0.5. The bottom is one step of 1 + line gap for each further line: 1 x 2.0 =
    // 2 for two lines, 2 x 1.5 = 3 for three.
    const Case cases[] = {{"A", 0.0, 0.5, 0.8, 0.0},
                          {"AO", 0.0, 0.5, 1.5, 0.0},
                          {"AOA", 0.25, 0.5, 2.3 + 0.5, 0.0},
                          {"AO\nA", 0.0, 1.0, -1.0, -2.0},
                          {"A\nO\nA", 0.0, 0.5, -1.0, -3.0}};
    for (const Case& c : cases) {
        PnGePoint lo, hi;
        PnGeoEntList list;
        PnDbText::GetDisplayList(1, c.text, "txtblock.vf", "", 0.0, c.lineGap, c.gap, lo, hi, list,
                                 1);
        if (c.right > 0.0) {
            EXPECT_NEAR(hi.x, c.right, 1e-12) << c.text;
        }
        EXPECT_NEAR(hi.y, 1.0, 1e-12) << c.text;
        EXPECT_NEAR(lo.y, c.bottom, 1e-12) << c.text;
        // With 1 as the first argument the call only measures and adds no geometry. The call with
        // 0 there, in the test of missing fonts, does fill its list.
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST_F(TextEntity, CentredShxTextSitsOnItsInsertionPoint) {
    std::unique_ptr<PnDbText> t(Text("LO", shx, 2.5, 1.0, 0.0, 5, 0.0, 0, PnGePoint(3, 4, 0)));
    PnGePoint b[4];
    t->Box(b);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre of the box, which
    // alignment 5 puts on the insertion point.
    EXPECT_NEAR((b[0].x + b[2].x) / 2, 3.0, 1e-12);
    EXPECT_NEAR((b[0].y + b[2].y) / 2, 4.0, 1e-12);
    EXPECT_LT(t->DrawPnt().x, 3.0);
    EXPECT_LT(t->DrawPnt().y, 4.0);
    // Slant 15 widens the box on the right by tan(15) x height; -15 on the left.
    std::unique_ptr<PnDbText> r(Text("LO", shx, 2.5, 1.0, 15.0, 5, 0.0, 0, PnGePoint(3, 4, 0)));
    std::unique_ptr<PnDbText> l(Text("LO", shx, 2.5, 1.0, -15.0, 5, 0.0, 0, PnGePoint(3, 4, 0)));
    PnGePoint rb[4], lb[4];
    r->Box(rb);
    l->Box(lb);
    // About 0.268 x 2.5 = 0.67. The side away from the slant must stay where it was, so a slanted
    // text is not centred again over its wider box.
    const double push = std::tan(15.0 * std::numbers::pi / 180.0) * 2.5;
    EXPECT_NEAR(rb[2].x - b[2].x, push, 1e-12);
    EXPECT_NEAR(rb[0].x, b[0].x, 1e-12);
    EXPECT_NEAR(b[3].x - lb[3].x, push, 1e-12);
    EXPECT_NEAR(lb[1].x, b[1].x, 1e-12);
}

TEST_F(TextEntity, StringsAreTrimmedAndCountTheirLines) {
    std::unique_ptr<PnDbText> t(Text("a\nb\n", shx, 2.5, 1.0, 0, 1, 0, 0, PnGePoint()));
    // The trailing line break is trimmed before the lines are counted; otherwise this text would
    // have three.
    EXPECT_EQ(t->String(), "a\nb");
    EXPECT_EQ(t->NoLine(), 2);
    t->SetString("x  \t", 0);
    EXPECT_EQ(t->String(), "x");
    EXPECT_EQ(t->NoLine(), 1);
}

TEST_F(TextEntity, DraftingSymbolsTakeTheFormOfTheFontKind) {
    std::unique_ptr<PnDbText> t(Text("10`5^\\", shx, 2.5, 1.0, 0, 1, 0, 0, PnGePoint()));
    t->SetStyle(dejavu, 0);
    EXPECT_EQ(t->String(), "10\xA1\xBE"
                           "5\xA1\xC6\xA5\xF5");
    // Going back to a stroke font must undo the conversion exactly, or changing styles to and fro
    // would wear the string away.
    t->SetStyle(vector, 0);
    EXPECT_EQ(t->String(), "10`5^\\") << "a .vf font behaves as SHX";
    // A trail byte equal to a stand-in is not touched: pairs stay whole.
    t->SetString("\xA1\xC6\xA1", 0);
    // The string is read in pairs from the front: the first two bytes are a symbol and become ^,
    // and the single byte left over stays as it is.
    t->SetStyleOnly(shx);
    EXPECT_EQ(t->String(), "^\xA1");
}

TEST_F(TextEntity, TransformsKeepTheCellAndBoundTheSlant) {
    std::unique_ptr<PnDbText> t(Text("LO", shx, 2.0, 0.8, 10.0, 1, 30.0, 0, PnGePoint(1, 1, 0)));
    // The width factor is width over height, so an even scaling leaves it at 0.8 while the height
    // doubles.
    t->_Xform(PnGeMatrix::Scaling(2.0, 2.0, PnGePoint()));
    EXPECT_NEAR(t->Height(), 4.0, 1e-12);
    EXPECT_NEAR(t->WidthFactor(), 0.8, 1e-12);
    EXPECT_NEAR(t->Angle(), 30.0, 1e-9);
    EXPECT_NEAR(t->Slant(), 10.0, 1e-12);
    ExpectNear(t->PickPnt(), PnGePoint(2, 2, 0), "insertion scaled");

    std::unique_ptr<PnDbText> s(Text("LO", shx, 2.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
    // x += 19 y: a slant of atan(19) = 87 degrees, held to 85.
    s->_Xform(PnGeMatrix(1.0, 19.0, 0.0, 0.0, 1.0, 0.0));
    // The limit is set exactly, so no tolerance is needed here.
    EXPECT_EQ(s->Slant(), 85.0);

    struct Mirror {
        PnGeMatrix m;
        short mirror;
        double angle;
    };
    // The baseline's direction after the mirror is 160 degrees; mirroring
    // in x writes the text backward along its reverse.
    const Mirror mirrors[] = {{PnGeMatrix(-1, 0, 0, 0, 1, 0), 1, 340.0},
                              {PnGeMatrix(1, 0, 0, 0, -1, 0), 2, 340.0}};
    // Mirroring x turns the 20 degree baseline to 180 - 20 = 160, and its reverse is 160 + 180 =
    // 340. Mirroring y gives -20, which is 340 without a reversal. The angle is therefore the same
    // in both rows and only the mirror kind tells them apart.
    for (const Mirror& c : mirrors) {
        std::unique_ptr<PnDbText> m(
            Text("LOV", shx, 2.0, 1.0, 0.0, 5, 20.0, 0, PnGePoint(3, 1, 0)));
        PnGePoint before[4];
        m->Box(before);
        m->_Xform(c.m);
        EXPECT_EQ(m->Mirror(), c.mirror);
        EXPECT_NEAR(m->Angle(), c.angle, 1e-9);
        EXPECT_NEAR(m->Height(), 2.0, 1e-12);
        // The box covers the mirrored box's corners (numbered as mirrored
        // texts number them).
        PnGePoint after[4];
        m->Box(after);
        // The corners are matched as a set, because a mirror changes their numbering. Exactly one
        // match each also rules out a box that has collapsed onto itself.
        for (int i = 0; i < 4; ++i) {
            PnGePoint moved = before[i];
            moved.Xform(c.m);
            int found = 0;
            for (const PnGePoint& a : after)
                found += a.IsEqualTo(moved, 1e-9) ? 1 : 0;
            EXPECT_EQ(found, 1) << "mirrored corner " << i;
        }
    }
    // Stretching moves the whole text and answers 0.
    const PnGePoint before = t->PickPnt();
    // The 0 is not a sign that nothing happened; the check below shows that the text moved by the
    // vector.
    EXPECT_EQ(t->_Stretch(1, PnGeVector(1, 2, 0), nullptr), 0);
    ExpectNear(t->PickPnt(), PnGePoint(before.x + 1, before.y + 2, 0), "stretched");
    EXPECT_EQ(GfIsNonUnitScaleMatrix(&PnGeMatrix::m_Identity), 0);
    const PnGeMatrix twice = PnGeMatrix::Scaling(2.0, PnGePoint());
    EXPECT_EQ(GfIsNonUnitScaleMatrix(&twice), 1);
}

TEST_F(TextEntity, SnapsToTheInsertionPointFromInsideItsBox) {
    std::unique_ptr<PnDbText> t(Text("LOV", shx, 2.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint(5, 5, 0)));
    int kind = 0;
    double best = 100.0;
    PnGePoint p(6.0, 6.0, 0.0);
    EXPECT_EQ(t->Osnap(PnGeMatrix(), &p, 0x01, 0.1, best, kind), 0) << "not the insertion snap";
    // The cursor is about 1.41 away from the insertion point, far more than the 0.1 passed in:
    // being inside the box is what counts, not being near the point.
    EXPECT_EQ(t->Osnap(PnGeMatrix(), &p, 0x40, 0.1, best, kind), 1);
    ExpectNear(p, PnGePoint(5, 5, 0), "snapped");
    PnGePoint out(5.0, 9.0, 0.0);
    // One line of height 2 standing on y = 5 ends at y = 7, so y = 9 is above it.
    EXPECT_EQ(t->Osnap(PnGeMatrix(), &out, 0x40, 0.1, best, kind), 0) << "outside the box";
    // Mirrored boxes turn the other way and still snap.
    std::unique_ptr<PnDbText> m(Text("LOV", shx, 2.0, 1.0, 0.0, 1, 0.0, 1, PnGePoint(5, 5, 0)));
    // Mirror 1 makes the text run to the left from x = 5, so x = 4 is inside the box.
    PnGePoint q(4.0, 6.0, 0.0);
    EXPECT_EQ(m->Osnap(PnGeMatrix(), &q, 0x40, 0.1, best, kind), 1);
    // A crossing window that only overlaps gives 0, not the base's -999.
    short stretch = 0;
    // The window starts at x = 5.5 and so cuts through a box that begins at x = 5.
    EXPECT_GE(t->TwoPointPick(0x10, PnGePoint(5.5, 4, 0), PnGePoint(30, 30, 0), stretch, 0.01), 0);
}

TEST_F(TextEntity, HitsStrokesOnlyWhereTheGlyphsAre) {
    // No view: every text is measured by its strokes.
    std::unique_ptr<PnDbText> t(Text("L", shx, 10.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
    EXPECT_EQ(t->IsOn(PnGePoint(0.0, 5.0, 0.0), 0.01), 1) << "on the stem";
    EXPECT_EQ(t->IsOn(PnGePoint(4.0, 5.0, 0.0), 0.01), 0) << "inside the box, off the strokes";
    EXPECT_EQ(t->IsOn(PnGePoint(40.0, 5.0, 0.0), 0.01), 0);
}

// Explode takes a text apart one level at a time: several lines into texts of one line, one line
// into texts of one character, and a single character into glyph entities. ExplodeTotally goes to
// the entities in one go.
TEST_F(TextEntity, ExplodesByLineAndByCharacter) {
    const double h = 2.0, lineGap = 0.5;
    {
        std::unique_ptr<PnDbText> t(
            Text("AO\nOA", vector, h, 1.0, 0.0, 7, 30.0, 0, PnGePoint(1, 2, 0), 2, lineGap));
        PnObList out;
        ASSERT_EQ(t->Explode(out, nullptr), 1);
        const std::vector<PnDbText*> lines = Texts(out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->String(), "AO");
        EXPECT_EQ(lines[1]->String(), "OA");
        EXPECT_EQ(lines[0]->Adjust(), 7);
        EXPECT_EQ(lines[0]->BoundType(), 0) << "the frame exists once";
        ExpectNear(lines[0]->PickPnt(), PnGePoint(1, 2, 0), "first line");
        // The step is 1.5 x 2 = 3 along the text's own downward direction. Turned by 30 degrees,
        // the second line lands at (1 + 3 x 0.5, 2 - 3 x 0.866), about (2.5, -0.6).
        const double step = (lineGap + 1.0) * h;
        const double a = 30.0 * std::numbers::pi / 180.0;
        ExpectNear(lines[1]->PickPnt(),
                   PnGePoint(1 + step * std::sin(a), 2 - step * std::cos(a), 0), "second line");
        EXPECT_GT(out.GetCount(), 2) << "the frame's entities";
        // The pieces draw where the whole drew.
        auto whole = Ends(*t);
        auto pieces = Ends(*lines[0]);
        // Merging multisets keeps equal points from both sides, so the comparison also counts how
        // often a point is drawn.
        pieces.merge(Ends(*lines[1]));
        EXPECT_EQ(pieces, whole);
        Free(out);
    }
    // Each piece takes an insertion point that fits its alignment, so the strokes must stay in
    // place for all nine of them. The turn and the width factor of 0.9 would expose an offset
    // taken along the wrong axis or without the factor.
    for (short adjust : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        std::unique_ptr<PnDbText> t(
            Text("AOA", vector, h, 0.9, 0.0, adjust, 45.0, 0, PnGePoint(3, 1, 0)));
        PnObList out;
        ASSERT_EQ(t->Explode(out, nullptr), 1);
        const std::vector<PnDbText*> chars = Texts(out);
        ASSERT_EQ(chars.size(), 3u);
        std::multiset<std::pair<long, long>> pieces;
        for (PnDbText* c : chars)
            pieces.merge(Ends(*c));
        EXPECT_EQ(pieces, Ends(*t)) << "the pieces draw where the whole drew, adjust " << adjust;
        Free(out);
    }
    {
        // The blank makes no text but keeps its advance.
        std::unique_ptr<PnDbText> t(Text("A A", vector, h, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
        PnObList out;
        ASSERT_EQ(t->Explode(out, nullptr), 1);
        const std::vector<PnDbText*> chars = Texts(out);
        ASSERT_EQ(chars.size(), 2u);
        PnGePoint lo, hi, blo, bhi;
        // Both widths are measured in cells and multiplied by the height afterwards. The second
        // letter has to start after the width of the A plus that of the blank.
        pntest::Extents("A", vector, h, 0.0, 0.0, 0.5, lo, hi);
        pntest::Extents(" ", vector, h, 0.0, 0.0, 0.5, blo, bhi);
        ExpectNear(chars[1]->PickPnt(), PnGePoint((hi.x - lo.x + bhi.x - blo.x) * h, 0, 0),
                   "after the blank");
        Free(out);
    }
    {
        // With alignment 0 a single line is not split into characters: Explode answers 0 and
        // leaves the list untouched. ExplodeTotally still works, as it makes no new texts that
        // would need an alignment.
        std::unique_ptr<PnDbText> t(Text("AO", vector, h, 1.0, 0.0, 0, 0.0, 0, PnGePoint()));
        PnObList out;
        EXPECT_EQ(t->Explode(out, nullptr), 0);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(t->ExplodeTotally(out, nullptr), 1);
        EXPECT_GT(out.GetCount(), 0);
        EXPECT_TRUE(Texts(out).empty());
        Free(out);
    }
    {
        // One double-byte character: glyph entities, on the text's layer.
        std::unique_ptr<PnDbText> t(Text("\xB0\xA1", shx, h, 1.0, 0.0, 1, 0.0, 0, PnGePoint(), 1));
        PnObList out;
        EXPECT_EQ(t->Explode(out, nullptr), 1);
        EXPECT_TRUE(Texts(out).empty());
        EXPECT_GT(out.GetCount(), 1);
        // The new entities must take the layer of the text they came from.
        for (POSITION p = out.GetHeadPosition(); p;) {
            auto* e = dynamic_cast<PnDbEntity*>(out.GetNext(p));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Layer(), model->Layer0());
        }
        // The list is emptied here because the checks below use it again and expect it to stay
        // empty.
        Free(out);
        std::unique_ptr<PnDbText> empty(Text("", shx, h, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
        EXPECT_EQ(empty->Explode(out, nullptr), 0);
        EXPECT_EQ(empty->ExplodeTotally(out, nullptr), 0);
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST_F(TextEntity, EnqueuedGeometryIsTheCallersOwnCopy) {
    std::unique_ptr<PnDbText> t(Text("LOV", shx, 2.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint()));
    PnPtrList list;
    t->EnqGeoEntities(list);
    ASSERT_GT(list.GetCount(), 0);
    // The pool is reset before the entities are read and deleted. Entities that still lived in the
    // pool would be dead by now, so the loop only works on real copies.
    gvGlyphPool.Reset();
    for (POSITION p = list.GetHeadPosition(); p;) {
        auto* e = static_cast<PnGeEntity*>(list.GetNext(p));
        // Checked before the delete, so that a marker ends the test instead of being freed like an
        // entity.
        ASSERT_FALSE(GfIsGeoMarker(e));
        delete e;
    }
}

TEST_F(TextEntity, MissingFontsAreToldOnceAndReplaced) {
    // The path mixes both kinds of separator, and the message must still be cut down to the bare
    // file name.
    auto* lost = Style("TLOST", "", "C:\\fonts/nowhere92.shx");
    auto* face = Style("TFACE", "", "NoSuchFace92");
    std::unique_ptr<PnDbText> a(Text("LO", lost, 2.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    std::unique_ptr<PnDbText> b(Text("LO", lost, 2.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    std::unique_ptr<PnDbText> c(Text("LO", face, 2.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    std::unique_ptr<PnDbText> d(Text("LO", face, 2.0, 1.0, 0, 1, 0, 0, PnGePoint()));
    // Four texts use two lost fonts, so there are two messages: one for each font, in the order
    // the fonts were first used.
    ASSERT_EQ(model->messages.shown.size(), 2u);
    EXPECT_NE(model->messages.shown[0].find("nowhere92.shx"), std::string::npos);
    EXPECT_EQ(model->messages.shown[0].find("fonts"), std::string::npos)
        << "the name is told by its file name";
    EXPECT_NE(model->messages.shown[1].find("NoSuchFace92"), std::string::npos);
    // Even with no font at all, a text has glyphs to draw and hit.
    PnPtrList list;
    PnGeoEntList geo;
    PnGePoint lo, hi;
    PnDbText::GetDisplayList(0, "LO", "", "", 0, 0, 0, lo, hi, geo, 1);
    EXPECT_GT(geo.GetCount(), 0);
    // The reset waits until the list has been looked at.
    gvGlyphPool.Reset();
}

TEST_F(TextEntity, StylesAreBoundAndCountedOncePerText) {
    // The counts are compared with this starting value, so references the fixture may hold already
    // do not matter.
    const std::uint32_t before = shx->NoReferenced();
    auto t = std::make_unique<PnDbText>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "LO", shx,
                                        0.0, 0, PnGePoint());
    EXPECT_EQ(shx->NoReferenced(), before + 1);
    // This constructor takes no height of its own, so the text starts with that of its style.
    EXPECT_EQ(t->Height(), shx->Height());
    t->SetStyle(vector, 0);
    EXPECT_EQ(shx->NoReferenced(), before) << "the reference moves with the style";
    EXPECT_EQ(vector->NoReferenced(), 1u);
    t.reset();
    EXPECT_EQ(vector->NoReferenced(), 0u);

    // An ownerless style with a table's fonts is replaced by the table's.
    auto* loose = new PnDbTextStyleTableRecord(nullptr, "loose", shx->KorFontName(),
                                               shx->EngFontName(), 3, 3, 0, 0, 0, 0, 1, 0);
    // The fonts decide the match; the name loose and the other values of the record play no part.
    auto bound = std::make_unique<PnDbText>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "L",
                                            loose, 0.0, 0, PnGePoint());
    EXPECT_EQ(bound->Style(), shx);
    // One with fonts of its own enters the table.
    auto* fresh =
        new PnDbTextStyleTableRecord(nullptr, "fresh", "", "txtlatin.shx", 3, 3, 0, 0, 0, 0, 1, 0);
    auto entered = std::make_unique<PnDbText>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "L",
                                              fresh, 0.0, 0, PnGePoint());
    // The record itself goes into the table, not a copy, so the caller's pointer stays the style
    // of the text.
    EXPECT_EQ(entered->Style(), fresh);
    EXPECT_EQ(fresh->Owner(), table);
}

TEST_F(TextEntity, SharedOwnerlessStylesOutliveEachUser) {
    // Without a model nothing binds: texts share the ownerless style.
    pntest::TestModel* saved = model.get();
    // With no current model there is no table to bind to, so the constructor keeps the ownerless
    // record.
    gpDbSystem->SetCurModel(nullptr);
    auto* loose =
        new PnDbTextStyleTableRecord(nullptr, "loose", "", "txtlatin.shx", 3, 3, 0, 0, 0, 0, 1, 0);
    auto a = std::make_unique<PnDbText>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, "L", loose, 0.0, 0,
                                        PnGePoint());
    auto b = std::unique_ptr<PnDbText>(static_cast<PnDbText*>(a->_Copy()));
    // Copying a text counts as one more user of the style: the first text and its copy make two.
    EXPECT_EQ(loose->NoReferenced(), 2u);
    // The model has to be current again before SetStyleOnly, which looks for the table there.
    gpDbSystem->SetCurModel(&saved->model);
    // Binding the copy finds the table's style; the first text keeps its own.
    b->SetStyleOnly(loose);
    EXPECT_EQ(b->Style(), loose) << "it enters the table";
    // The first text goes while the copy still uses the record. If giving up one reference freed
    // the style, the font name read next would come from dead memory.
    a.reset();
    EXPECT_EQ(b->Style()->EngFontName(), "txtlatin.shx");
    b.reset();
}

TEST_F(TextEntity, PurgingAfterLoadsAndDeletesKeepsEveryStyleInUse) {
    PnDbPartData* top = model->Top();
    std::vector<PnDbText*> texts;
    // Eight texts over four styles give two texts for each style; with the two read-back copies of
    // each text made below that becomes six.
    PnDbTextStyleTableRecord* styles[] = {shx, vector, dejavu, nanum};
    for (int i = 0; i < 8; ++i) {
        auto* t =
            Text("L" + std::to_string(i), styles[i % 4], 2.0, 1.0, 0, 1, 0, 0, PnGePoint(i, 0, 0));
        // From here on the model owns the text, so the test keeps plain pointers and does not
        // delete them.
        model->model.AddEntity(t);
        texts.push_back(t);
    }
    // Loads: each record read back into a new text of the drawing.
    for (int i = 0; i < 8; ++i) {
        // The vector grows inside this loop, which is fine because it is read by index and only
        // the first eight entries are used as sources.
        const std::string bytes = pntest::WriteMdb(*texts[i], &model->model);
        auto* r = new PnDbText;
        pntest::ReadMdb(*r, bytes, &model->model);
        model->model.AddEntity(r);
        texts.push_back(r);
        const std::string archived = pntest::WriteArchive(*texts[i]);
        auto* a = new PnDbText;
        pntest::ReadArchive(*a, archived);
        model->model.AddEntity(a);
        texts.push_back(a);
    }
    // Deletes: every text of two styles goes.
    for (PnDbText*& t : texts)
        if (t->Style() == shx || t->Style() == dejavu) {
            // SubFreeEntity frees the text. The loop variable is a reference, so the null below
            // lands in the vector and the last loop skips the entry.
            top->SubFreeEntity(t);
            t = nullptr;
        }
    const int purged = table->Purge();
    // At least the two styles whose texts were all deleted must go; other styles nobody uses may
    // add to the number.
    EXPECT_GE(purged, 2);
    EXPECT_EQ(table->GetAt("TSHX"), nullptr);
    for (PnDbText* t : texts)
        if (t) {
            // Each text left must still find its style in the table by name. Recomputing its box
            // then makes real use of that style.
            ASSERT_NE(table->GetAt(t->Style()->Name()), nullptr);
            t->SetMBox();
        }
}

TEST_F(TextEntity, MdbRecordsRoundTripAndFallBackToTheFirstStyle) {
    // The fields get values that differ from their usual ones and mostly from each other, so two
    // fields swapped between writing and reading would show.
    std::unique_ptr<PnDbText> t(
        Text("LO\nV", shx, 2.5, 0.8, 12.0, 6, 33.0, 2, PnGePoint(1, 2, 3), 3, 0.7, 0.2));
    const std::string bytes = pntest::WriteMdb(*t, &model->model);
    PnDbText back;
    pntest::ReadMdb(back, bytes, &model->model);
    EXPECT_EQ(back.String(), t->String());
    EXPECT_EQ(back.Style(), shx);
    EXPECT_EQ(back.Height(), 2.5);
    EXPECT_EQ(back.WidthFactor(), 0.8);
    EXPECT_EQ(back.Slant(), 12.0);
    EXPECT_EQ(back.Adjust(), 6);
    EXPECT_EQ(back.BoundType(), 3);
    EXPECT_EQ(back.LineGap(), 0.7);
    EXPECT_EQ(back.CharGap(), 0.2);
    EXPECT_EQ(back.Mirror(), 2);
    EXPECT_EQ(back.PickPnt().z, 3.0);
    PnGePoint a[4], b[4];
    t->Box(a);
    back.Box(b);
    for (int i = 0; i < 4; ++i)
        ExpectNear(a[i], b[i], "box");
    // A style name the table does not hold: its first record, counted.
    shx->SetName("GONE");
    PnDbText other;
    pntest::ReadMdb(other, bytes, &model->model);
    // The record still holds the name the style had before it was renamed, so the search fails and
    // the head of the list is taken.
    auto* first = static_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetHead());
    EXPECT_EQ(other.Style(), first);
    pntest::ExpectCutsRefused<PnDbText>(bytes, true, &model->model, 7);
}

TEST_F(TextEntity, AttributesKeepTheirStringsInEachRecord) {
    // The last arguments are the second string, the third, the first, and then the flag.
    auto def = std::make_unique<PnDbAttdef>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "TAG",
                                            shx, 2.5, 1.0, 0, 0.0, 0.0, 0.5, 1, 0, 0.0, 0, "two",
                                            "three", "one", 7, PnGePoint(1, 1, 0));
    EXPECT_EQ(def->EntType(), 18);
    EXPECT_EQ(def->_EntType(), 18);
    // The C++ class derives from PnDbText, as the cast in EditsUndoAndRedo shows, yet the runtime
    // class does not say so. Code that looks for texts with IsKindOf passes over definitions.
    EXPECT_FALSE(def->IsKindOf(PN_RUNTIME_CLASS(PnDbText)));
    const std::string mdb = pntest::WriteMdb(*def, &model->model);
    EXPECT_NE(mdb.find("two"), std::string::npos);
    // The MDB record stores the strings in the constructor's order, two, three, one. The archive
    // below stores one, two, three. A reader that took one order for both would mix them up.
    EXPECT_LT(mdb.find("two"), mdb.find("three"));
    EXPECT_LT(mdb.find("three"), mdb.find("one"));
    const std::string arc = pntest::WriteArchive(*def);
    EXPECT_LT(arc.find("one"), arc.find("two"));
    EXPECT_LT(arc.find("two"), arc.find("three"));
    for (const std::string* bytes : {&mdb, &arc}) {
        PnDbAttdef back;
        if (bytes == &mdb)
            pntest::ReadMdb(back, *bytes, &model->model);
        else
            pntest::ReadArchive(back, *bytes);
        EXPECT_EQ(back.String1(), "one");
        EXPECT_EQ(back.String2(), "two");
        EXPECT_EQ(back.String3(), "three");
        EXPECT_EQ(back.Flag(), 7);
        EXPECT_EQ(back.String(), "TAG");
    }
    // An attribute has two strings and no third; again the second comes before the first, followed
    // by the flag.
    auto attrib = std::make_unique<PnDbAttrib>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(),
                                               "VAL", shx, 2.5, 1.0, 0, 0.0, 0.0, 0.5, 1, 0, 0.0, 0,
                                               "second", "first", 3, PnGePoint(1, 1, 0));
    EXPECT_EQ(attrib->EntType(), 19);
    PnDbAttrib back;
    pntest::ReadMdb(back, pntest::WriteMdb(*attrib, &model->model), &model->model);
    EXPECT_EQ(back.String1(), "first");
    EXPECT_EQ(back.String2(), "second");
    EXPECT_EQ(back.Flag(), 3);
    // A plain text with the same layout values is the yardstick for the box of the attribute read
    // back.
    std::unique_ptr<PnDbText> plain(Text("VAL", shx, 2.5, 1.0, 0, 1, 0, 0, PnGePoint(1, 1, 0)));
    PnGePoint a[4], b[4];
    plain->Box(a);
    back.Box(b);
    for (int i = 0; i < 4; ++i)
        ExpectNear(a[i], b[i], "the attribute's box is the text's");
    std::unique_ptr<PnDbAttrib> copy(static_cast<PnDbAttrib*>(attrib->_Copy()));
    EXPECT_EQ(copy->String1(), "first");

    // An empty definition explodes into nothing and still answers 1.
    const std::uint32_t refs = shx->NoReferenced();
    auto empty = std::make_unique<PnDbAttdef>(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "",
                                              shx, 2.5, 1.0, 0, 0.0, 0.0, 0.5, 1, 0, 0.0, 0, "", "",
                                              "", 0, PnGePoint());
    EXPECT_EQ(shx->NoReferenced(), refs + 1);
    PnObList out;
    EXPECT_EQ(empty->Explode(out, nullptr), 1);
    EXPECT_TRUE(out.IsEmpty());
    empty.reset();
    EXPECT_EQ(shx->NoReferenced(), refs) << "its destructor gives the reference back";
}

// The text and the definition are left alone after they are made, while the attribute is held in a
// unique_ptr and so freed by the test itself.
TEST_F(TextEntity, FactoryMakesTextsInTheCurrentPart) {
    PnDbEntity* t = gpDbSystem->CreateText(nullptr, "LO", shx, 0.0, 0, PnGePoint(1, 1, 0), 1,
                                           nullptr, 0.0, 1.0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->EntType(), 6);
    PnDbEntity* d = gpDbSystem->CreateAttdef(nullptr, "T", shx, 2, 1, 0, 0, 0, 0.5, 1, 0, 0, 0, "b",
                                             "c", "a", 1, PnGePoint(), 1, nullptr, 0, 1, nullptr);
    ASSERT_NE(d, nullptr);
    // The factory passes its strings in the constructor's order, so the last of the three is the
    // first string.
    EXPECT_EQ(static_cast<PnDbAttdef*>(d)->String1(), "a");
    std::unique_ptr<PnDbEntity> a(gpDbSystem->CreateAttrib(nullptr, "T", shx, 2, 1, 0, 0, 0, 0.5, 1,
                                                           0, 0, 0, "b", "a", 1, PnGePoint(), 1,
                                                           nullptr, 0, 1, nullptr));
    ASSERT_NE(a, nullptr);
    // A value that is no number is refused with null instead of making an entity.
    EXPECT_EQ(
        gpDbSystem->CreateText(nullptr, "x", shx, NAN, 0, PnGePoint(), 1, nullptr, 0, 1, nullptr),
        nullptr);
}

TEST_F(TextEntity, EditsUndoAndRedo) {
    PnUndo* undo = model->model.Undo();
    auto* t = Text("LO", shx, 2.0, 1.0, 0.0, 1, 0.0, 0, PnGePoint(1, 1, 0));
    auto* def =
        new PnDbAttdef(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), "TAG", shx, 2.5, 1.0, 0, 0.0,
                       0.0, 0.5, 1, 0, 0.0, 0, "two", "three", "one", 7, PnGePoint(5, 5, 0));
    model->model.AddEntity(t);
    model->model.AddEntity(def);
    // Clears the undo record after the two entities are added, so undoing goes back to this point
    // and not past it.
    undo->ResetUndo();
    // Boils down what the edits can change to one string. It reads through the same two pointers
    // after each undo and redo, so these have to restore the objects in place. The fixed six
    // decimals of to_string hide tiny rounding differences.
    auto state = [&] {
        std::string s;
        for (PnDbText* x : {t, static_cast<PnDbText*>(def)}) {
            PnGePoint b[4];
            x->Box(b);
            s += x->String() + "|" + x->Style()->Name() + "|" + std::to_string(x->Angle()) + "|" +
                 std::to_string(x->Height()) + "|" + std::to_string(x->Mirror()) + "|" +
                 std::to_string(b[2].x) + "|" + std::to_string(x->Color()) + "\n";
        }
        return s + def->String1() + def->String3();
    };
    // The order matters: the fourth change of the text's style back to shx is a real change only
    // because the second edit moved it to vector.
    const std::vector<pntest::UndoEdit> edits = {
        {"string", [&] { t->SetString("VOL", 1); }},
        {"style", [&] { t->SetStyle(vector, 1); }},
        {"turned", [&] { t->Xform(PnGeMatrix::Rotation(30, PnGePoint())); }},
        {"mirrored definition", [&] { def->Xform(PnGeMatrix(-1, 0, 0, 0, 1, 0)); }},
        {"style by the pick list",
         [&] {
             // SetStyleOnly takes no flag like the 1 passed to the other edits, so the text is
             // written to the undo record by hand, before it changes.
             undo->WriteUndoEnt(6, t, nullptr);
             t->SetStyleOnly(shx);
         }},
        {"colour", [&] { def->SetColor(4, 1); }},
    };
    pntest::ExpectUndoRedo(undo, edits, state);
}

} // namespace
