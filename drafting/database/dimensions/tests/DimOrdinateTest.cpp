// Coordinate tables: the origin mark and the entries' leaders, the
// coordinate texts after turned, mirrored and scaled placements (tiny,
// huge and long values), label numbering with labels of any length, the
// table outline and the table made in the model, copies, label moves,
// stretches, and the records of both kinds in every form, hostile ones
// refused.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DimAnnotFixture.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

using pntest::DimForm;
using pntest::P;

// A line's ends as the test sees them.
bool Joins(const PnGeLine& l, const PnGePoint& a, const PnGePoint& b, double tol = 1e-9) {
    // Direction counts: a line running from b to a does not pass, so the callers also pin the
    // order in which the ends are produced.
    return l.StartPt().IsEqualTo(a, tol) && l.EndPt().IsEqualTo(b, tol);
}

// The tables are locals of the test bodies while the entries made by Entry() belong to the
// fixture, so an entry normally outlives its table. This relies on a table that goes leaving its
// entries without one.
class Ordinate : public pntest::AnnotDims {
protected:
    // The last copied table is a global that entry copies join. It is reset here so that a copy
    // made in one test cannot take in an entry copied in the next.
    void TearDown() override {
        entries.clear();
        if (gp)
            gp->m_pLastXYTable = nullptr;
    }
    // Character cells 2 wide and 3 high, two decimals.
    template <class D> static D& Dress(D& d) {
        // The later numbers rest on these cells: a text of n characters is 2n wide, so "P12" is 6
        // x 3.
        Plain(d);
        d.SetTextHeight(3.0);
        d.SetTextWidth(2.0);
        return d;
    }
    // v1 to v4 get four different values, one of them negative, so the record tests notice two
    // fields that change places or lose their sign.
    std::unique_ptr<PnDbXYTableDim> Table(const PnGePoint& origin) {
        auto* o = new _D_ORIGIN;
        o->origin = origin;
        o->v1 = 7;
        o->v2 = -3;
        o->v3 = 99;
        o->v4 = 5;
        auto t = std::make_unique<PnDbXYTableDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("(0,0)"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(213), 1, 1, 0, 0, 0, o, nullptr);
        Dress(*t);
        // Five characters of "(0,0)" at 2 each give 10. The size is set by hand because the update
        // that follows lays out the origin text from it.
        t->Text()->width = 10;
        t->Text()->height = 3;
        GfUpdateOfOrgDent(t.get());
        return t;
    }
    // An entry of the table, its coordinates renewed.
    PnDbNcDim* NewEntry(PnDbXYTableDim* table, const char* label, const PnGePoint& point,
                        const PnGeVector& offset = PnGeVector(5, 5, 0), short inTable = 1) {
        auto* r = new _D_NC;
        r->point = point;
        r->offset = offset;
        r->inTable = inTable;
        auto* e = new PnDbNcDim(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(label),
                                static_cast<PnDbDimStyleTableRecord*>(nullptr), Block(212), 1, 1, 0,
                                0, 0, r, nullptr);
        Dress(*e);
        // The entry joins its table before the update. Joining may rename the label, and the
        // coordinates are measured from the table's origin, so an update made earlier would size
        // the box for the old label and find no origin.
        if (table)
            table->PutNCDent(e);
        GfUpdateOfXYTable(e);
        return e;
    }
    // The same kept by the test.
    PnDbNcDim* Entry(PnDbXYTableDim* table, const char* label, const PnGePoint& point,
                     const PnGeVector& offset = PnGeVector(5, 5, 0), short inTable = 1) {
        // The returned pointer stays valid when the vector grows, since only the owning pointers
        // move and the entries stay where they are.
        entries.emplace_back(NewEntry(table, label, point, offset, inTable));
        return entries.back().get();
    }
    static std::vector<std::string> Labels(const PnDbXYTableDim& t) {
        std::vector<std::string> out;
        // GetNext returns the element at p and steps p on, so the labels come out in list order,
        // which is also the order of numbering.
        for (POSITION p = t.NcList()->GetHeadPosition(); p;)
            out.push_back(static_cast<PnDbNcDim*>(t.NcList()->GetNext(p))->Label());
        return out;
    }

    std::vector<std::unique_ptr<PnDbNcDim>> entries;
};

TEST_F(Ordinate, OriginMarkAndEntryLeader) {
    // The sizes span seven powers of ten, and the tolerances below are multiplied by the size so
    // that each case is held to the same relative accuracy.
    for (const double size : {1e-3, 3.0, 1e4}) {
        PnGeLine lines[20];
        int n = 0;
        PnPtrList list;
        short f1 = 0, f2 = 0;
        PnGeMatrix m1, m2;
        const PnGePoint o = P(-7, 11);
        EXPECT_EQ(GfEnqDimOrg(o, 99, size, &n, lines, list, f1, f2, m1, m2), 1);
        // Two axes of 3 size, then two lines of each open arrowhead at
        // their ends.
        ASSERT_EQ(n, 6) << size;
        // With size 3 and the origin at (-7, 11) the X axis ends at (2, 11) and the Y axis at (-7,
        // 20).
        EXPECT_TRUE(Joins(lines[0], o, P(-7 + 3 * size, 11), 1e-9 * size));
        EXPECT_TRUE(Joins(lines[1], o, P(-7, 11 + 3 * size), 1e-9 * size));
        for (int i = 2; i < 6; ++i) {
            const PnGePoint tip = i < 4 ? lines[0].EndPt() : lines[1].EndPt();
            EXPECT_TRUE(lines[i].StartPt().IsEqualTo(tip, 1e-9 * size) ||
                        lines[i].EndPt().IsEqualTo(tip, 1e-9 * size))
                << size << " " << i;
            EXPECT_NEAR(lines[i].StartPt().DistanceTo(lines[i].EndPt()), size, 0.2 * size);
        }
        EXPECT_TRUE(list.IsEmpty());
    }
    // The leader goes to the box corner that faces the point.
    const PnGePoint box[4] = {P(10, 10), P(14, 10), P(14, 13), P(10, 13)};
    // The corners run counterclockwise from the lower left, and the point is (0, 7). An anchor to
    // the right and above, as (12, 14), gives the lower left corner 0; right and below gives 3,
    // left and above 1, left and below 2. An anchor level with the point, (20, 7), counts as
    // above.
    const struct {
        PnGePoint anchor;
        int corner;
    } cases[] = {{P(12, 14), 0}, {P(12, 0), 3}, {P(-12, 14), 1}, {P(-12, 0), 2}, {P(20, 7), 0}};
    for (const auto& c : cases) {
        PnGeLine lines[8];
        // Starting at 1 shows that the lines are appended: slot 0 stays untouched, the leader goes
        // to slot 1 and the four box sides to 2 to 5, which makes n 6.
        int n = 1;
        EXPECT_EQ(GfEnqNCLineBoxDim(P(0, 7), c.anchor, box, &n, lines), 1);
        ASSERT_EQ(n, 6);
        EXPECT_TRUE(Joins(lines[1], P(0, 7), box[c.corner])) << c.corner;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Joins(lines[2 + i], box[i], box[(i + 1) % 4]));
    }
}

TEST_F(Ordinate, CoordinateTextsAndBoxesAfterPlacements) {
    // A translation by zero stands for no placement, so the plain cases run through the same
    // _Xform calls as the others.
    const PnGeMatrix none = PnGeMatrix::Translation(PnGeVector(0, 0, 0));
    const struct {
        const char* what;
        PnGePoint origin;
        PnGePoint point;
        short decimals;
        PnGeMatrix m;
    } cases[] = {
        {"plain", P(10, 20), P(40, 35), 2, none},
        {"left of and below the origin", P(10, 20), P(-30.5, 5.25), 2, none},
        {"moved", P(0, 0), P(12, 7), 2, PnGeMatrix::Translation(PnGeVector(-3, 8, 0))},
        {"turned", P(0, 0), P(12, 7), 3, PnGeMatrix::Rotation(30, P(4, 4))},
        {"mirrored", P(1, 2), P(12, 7), 2, PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 9)))},
        {"scaled by 1000", P(1, 2), P(12, 7), 2, PnGeMatrix::Scaling(1000, P(0, 0))},
        {"scaled by 0.001", P(1, 2), P(12, 7), 4, PnGeMatrix::Scaling(0.001, P(0, 0))},
        {"tiny offsets", P(0, 0), P(1e-6, -2e-6), 4, none},
        {"more than nine characters", P(0, 0), P(12345.6789, -98765.4321), 4, none},
        {"huge values", P(-1e15, 0), P(1e15, 3e14), 2, none},
    };
    for (const auto& c : cases) {
        auto table = Table(c.origin);
        PnDbNcDim* e = Entry(table.get(), "P12", c.point);
        e->SetDecimal(c.decimals);
        // Both objects get the same matrix, as neither carries the other along. The table goes
        // first, so the entry, when its texts are renewed, is measured from the origin already
        // placed.
        table->_Xform(c.m);
        e->_Xform(c.m);
        PnGePoint o = c.origin, p = c.point, a = c.point + PnGeVector(5, 5, 0);
        o.Xform(c.m);
        p.Xform(c.m);
        a.Xform(c.m);
        const _D_NC& r = *e->Nc();
        // The expected texts come from the differences of the placed points along the world axes.
        // In the mirrored case the origin (1, 2) goes to (-1, 2) and the point (12, 7) to (-12,
        // 7), so X reads -11.00 and Y 5.00. Using the same formatter keeps the check on the
        // difference and not on the rounding.
        const std::string x = GfFormatDimValue(c.decimals, p.x - o.x, 0, 0, 0);
        const std::string y = GfFormatDimValue(c.decimals, p.y - o.y, 0, 0, 0);
        // Table values never carry separators or units.
        const auto marks = PnDbDimension::kCommas | PnDbDimension::kShowUnit;
        EXPECT_EQ(e->LocalFlags() & marks, 0u);
        EXPECT_EQ(table->LocalFlags() & marks, 0u);
        EXPECT_STREQ(r.xText, x.c_str()) << c.what;
        EXPECT_STREQ(r.yText, y.c_str()) << c.what;
        // The widths follow the text length at 2 a character, so "-11.00" is 12 wide. They do not
        // grow when the placement scales the points.
        EXPECT_DOUBLE_EQ(r.xWidth, 2.0 * x.size()) << c.what;
        EXPECT_DOUBLE_EQ(r.yWidth, 2.0 * y.size()) << c.what;
        // The tolerance grows with the anchor's coordinates because neighbouring doubles near 1e15
        // are already 0.125 apart, and a fixed 1e-9 could not be met there.
        const double tol = 1e-9 * (1 + std::fabs(a.x) + std::fabs(a.y));
        EXPECT_TRUE(r.point.IsEqualTo(p, tol)) << c.what;
        EXPECT_TRUE((r.point + r.offset).IsEqualTo(a, tol)) << c.what;
        // The label "P12" (6 x 3) in a box with a margin of a quarter
        // height, standing on the anchor and centred over it.
        const PsDimText& t = *e->Text();
        // These offsets hold for every matrix in the list, so the label stays level and keeps its
        // size even when the points are turned or scaled by 1000. The box is 7.5 wide and 4.5
        // high, its bottom at the anchor's height.
        EXPECT_NEAR(t.box[0].x, a.x - 3 - 0.75, tol) << c.what;
        EXPECT_NEAR(t.box[0].y, a.y, tol) << c.what;
        EXPECT_NEAR(t.box[2].x, a.x + 3 + 0.75, tol) << c.what;
        EXPECT_NEAR(t.box[2].y, a.y + 3 + 1.5, tol) << c.what;
        // The stored width is 1.5 times the text width, 9 for "P12", and so differs from the box's
        // 7.5. The stored height, 4.5, does equal the box's.
        EXPECT_DOUBLE_EQ(t.width, 1.5 * 6);
        EXPECT_DOUBLE_EQ(t.height, 1.5 * 3);
        EXPECT_TRUE(t.position.IsEqualTo(t.box[0], 1e-12));
        // The table's text stands below and left of its origin.
        const PsDimText& ot = *table->Text();
        EXPECT_NEAR(ot.box[0].x, table->Origin()->origin.x - 1.5 * 2, tol) << c.what;
        EXPECT_NEAR(ot.box[0].y, table->Origin()->origin.y - 1.3 * 3, tol) << c.what;
        PnGeLine lines[20];
        PnGeArc arcs[20];
        int nl = 0, na = 0;
        short e1 = 0, e2 = 0;
        PnPtrList others;
        e->EnqDim(&nl, &na, lines, arcs, others, e1, e2, 1);
        EXPECT_EQ(nl, 9);
        EXPECT_EQ(na, 0);
        EXPECT_EQ(e1, -1);
        // The first line starts at the measured point itself, after placement, and not at the
        // label.
        EXPECT_TRUE(lines[0].StartPt().IsEqualTo(p, tol)) << c.what;
    }
}

// After a style change an entry's label box and the table's origin text
// are laid out in the new text height.
TEST_F(Ordinate, StyleChangesLayTheTextsOutAgain) {
    auto table = Table(P(10, 20));
    PnDbNcDim* e = Entry(table.get(), "P1", P(40, 35));
    // Setting the height is only half of the change; the boxes are checked after
    // UpdateByStyleRecordChange, which has to be called for the entry and the table alike.
    e->SetTextHeight(6.0);
    table->SetTextHeight(6.0);
    e->UpdateByStyleRecordChange();
    table->UpdateByStyleRecordChange();
    const PsDimText& t = *e->Text();
    EXPECT_DOUBLE_EQ(t.height, 1.5 * 6);
    // The anchor is (40, 35) plus the offset (5, 5), so its height is 40. The new box is 6 high
    // with margins of 1.5 above and below and ends at 49.
    EXPECT_NEAR(t.box[0].y, 40, 1e-9);
    EXPECT_NEAR(t.box[2].y, 40 + 6 + 3, 1e-9);
    // The coordinate is 40 - 10 and does not depend on the text height.
    EXPECT_STREQ(e->Nc()->xText, "30.00");
    EXPECT_NEAR(table->Text()->box[0].y, 20 - 1.3 * 6, 1e-9);
}

TEST_F(Ordinate, LabelsAreNumberedInTheTable) {
    auto table = Table(P(0, 0));
    Entry(table.get(), "P1", P(1, 1));
    Entry(table.get(), "P2", P(2, 2));
    Entry(table.get(), "P3", P(3, 3));
    // The label "P2" is taken already, so the newcomer gets the number after the last entry and
    // becomes P4. The entries in front of it keep theirs.
    PnDbNcDim* again = Entry(table.get(), "P2", P(4, 4));
    EXPECT_EQ(Labels(*table), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    // The list finds the entry by its pointer, so it is the same object under a new label and no
    // replacement.
    EXPECT_EQ(static_cast<PnDbNcDim*>(table->NcList()->GetAt(table->NcList()->Find(again))), again);
    // The count runs one ahead of the list: four entries give 5, and after one has left it is 4.
    // An empty table therefore starts at 1.
    EXPECT_EQ(table->Origin()->count, 5);
    // An entry that is in the list already is turned down with 0, so it cannot appear twice.
    // Taking out one that is not there also gives 0 and leaves the count alone.
    EXPECT_EQ(table->PutNCDent(again), 0);
    EXPECT_EQ(table->SubtractNCDent(again), 1);
    EXPECT_EQ(Labels(*table), (std::vector<std::string>{"P1", "P2", "P3"}));
    // Leaving clears both sides of the link: the list loses the entry, and the entry loses its
    // table and its inTable mark.
    EXPECT_EQ(again->Origin(), nullptr);
    EXPECT_EQ(again->Nc()->inTable, 0);
    EXPECT_EQ(table->SubtractNCDent(again), 0);
    EXPECT_EQ(table->Origin()->count, 4);
    // An entry that goes renumbers those behind it.
    entries[1].reset();
    // The destroyed entry was P2. It takes itself off the list, and P3 moves up to become P2.
    EXPECT_EQ(Labels(*table), (std::vector<std::string>{"P1", "P2"}));

    // No digits count as 0; labels and numbers of any length.
    const std::string longPrefix(70, 'Q');
    // The first entry keeps its spelling and the ones behind it are numbered on from it, so H007
    // stays but H008 becomes H8 as the leading zeros drop. A number of twenty nines exceeds what
    // 64 bits can hold, and the step to 1 followed by twenty zeros must still come out exact.
    const struct {
        const char* what;
        std::vector<std::string> have;
        std::string add;
        std::vector<std::string> then;
    } cases[] = {
        {"no digits", {"A"}, "A", {"A", "A1"}},
        {"leading zeros", {"H007", "H008"}, "H007", {"H007", "H8", "H9"}},
        {"long prefix",
         {longPrefix + "9"},
         longPrefix + "9",
         {longPrefix + "9", longPrefix + "10"}},
        {"twenty digits",
         {"N99999999999999999999"},
         "N99999999999999999999",
         {"N99999999999999999999", "N100000000000000000000"}},
    };
    for (const auto& c : cases) {
        auto t = Table(P(0, 0));
        for (const std::string& l : c.have)
            Entry(t.get(), l.c_str(), P(1, 1));
        Entry(t.get(), c.add.c_str(), P(2, 2));
        EXPECT_EQ(Labels(*t), c.then) << c.what;
        // The renamed entry's box fits its label.
        const auto* last = static_cast<PnDbNcDim*>(t->NcList()->GetTail());
        // The width is 2 for each character plus two margins of 0.75: "A1" gives 5.5, and the 22
        // characters of the longest number give 45.5. The box must be laid out from the new label
        // and not from the one asked for.
        EXPECT_NEAR(last->Text()->box[1].x - last->Text()->box[0].x,
                    2.0 * c.then.back().size() + 0.75 * 2, 1e-9)
            << c.what;
    }
}

TEST_F(Ordinate, TableOutline) {
    auto table = Table(P(0, 0));
    PnGeLine lines[200];
    int n = 0;
    table->EnqNCTable(P(5, 50), &n, lines);
    // A table without entries has no outline at all, not even a top line.
    EXPECT_EQ(n, 0);
    // Labels 30 wide in boxes 6 high, X and Y texts 20 and 24 wide.
    for (int i = 0; i < 2; ++i) {
        PnDbNcDim* e = Entry(table.get(), i ? "B" : "A", P(1, 1));
        // The boxes and widths are written over by hand after the update, so the outline can be
        // checked against round numbers.
        PsDimText& t = *e->Text();
        t.box[0] = P(0, 0);
        t.box[1] = P(30, 0);
        t.box[2] = P(30, 6);
        t.box[3] = P(0, 6);
        e->Nc()->xWidth = 20;
        e->Nc()->yWidth = 24;
    }
    table->EnqNCTable(P(5, 50), &n, lines);
    // Two rows need three lines across, the top one and one below each row, and four lines down.
    ASSERT_EQ(n, 3 + 4);
    // The label column is 30 wide. Both value columns take the wider of the two texts plus two
    // margins of a sixth of the row height, 24 + 2 = 26, so the right edge lies at 5 + 30 + 26 +
    // 26 = 87.
    EXPECT_TRUE(Joins(lines[0], P(5, 50), P(87, 50)));
    EXPECT_TRUE(Joins(lines[1], P(5, 44), P(87, 44)));
    EXPECT_TRUE(Joins(lines[2], P(5, 38), P(87, 38)));
    EXPECT_TRUE(Joins(lines[3], P(5, 50), P(5, 38)));
    EXPECT_TRUE(Joins(lines[4], P(87, 50), P(87, 38)));
    EXPECT_TRUE(Joins(lines[5], P(35, 50), P(35, 38)));
    EXPECT_TRUE(Joins(lines[6], P(61, 50), P(61, 38)));
    // Past 98 rows the outline stops after the 98th row line.
    for (int i = 0; i < 99; ++i)
        Entry(table.get(), "R", P(1, 1));
    n = 0;
    table->EnqNCTable(P(0, 0), &n, lines);
    // The table now has 101 entries. The top line and 98 row lines make 99; the lines down are
    // left out too.
    EXPECT_EQ(n, 99);
}

TEST_F(Ordinate, TableMadeInTheModel) {
    auto table = Table(P(0, 0));
    // With no entries nothing is made, and the result 0 says so.
    EXPECT_EQ(table->MakeNCTable(P(0, 0)), 0);
    Entry(table.get(), "P1", P(10, 20));
    // The last argument clears inTable, so P2 stays in the table's list but gets no texts in the
    // table made.
    Entry(table.get(), "P2", P(-3, 4), PnGeVector(5, 5, 0), 0);
    Entry(table.get(), "P3", P(123.25, 0.5));
    ASSERT_EQ(table->MakeNCTable(P(100, 100)), 1);
    std::vector<PnDbText*> texts;
    int lines = 0;
    PnDbEntList& made = *tm.Top()->OrderList();
    for (POSITION p = made.GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(made.GetNext(p));
        // The lines and texts made are read back from the model's top list in the order they were
        // added, which gives the texts row by row: label, X, Y.
        if (auto* t = dynamic_cast<PnDbText*>(e))
            texts.push_back(t);
        else if (e->EntType() == kPeLineEnt)
            ++lines;
    }
    // Four row lines (one a row, shown or not) and four column lines.
    EXPECT_EQ(lines, 4 + 4);
    // Rows of the shown entries only, three texts each.
    ASSERT_EQ(texts.size(), 6u);
    // The row height is 4.5, the margin 0.75, the label column's text part 4 + 1.5 = 5.5, and a
    // value column's 12, set by the six characters of "123.25". The full width W is 5.5 + 24 + 3 =
    // 32.5.
    const double h = 4.5, m = h / 6, wL = 4 + 1.5, wC = 2.0 * std::string("123.25").size();
    const double W = wL + 2 * wC + 4 * m;
    const char* want[] = {"P1", "10.00", "20.00", "P3", "123.25", "0.50"};
    // Dividing i by 3 gives the row among the shown entries, so P3 stands directly under P1 and
    // leaves no gap for P2. The text heights are 96.25 and 91.75.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i]->String(), want[i]);
        EXPECT_NEAR(texts[i]->PickPnt().y, 100 - h + m - (i / 3) * h, 1e-9) << i;
        EXPECT_DOUBLE_EQ(texts[i]->Height(), 3.0);
        // The width factor is the cell width over the cell height, 2 / 3, which keeps the model
        // texts as wide as the columns were reckoned.
        EXPECT_DOUBLE_EQ(texts[i]->WidthFactor(), 2.0 / 3.0);
    }
    // The label is set from the left, the values from the right. "10.00" is 10 wide and starts at
    // 108.25, ending one margin before its column's right side at 119; "20.00" starts at 121.75
    // and ends one margin before the table's edge at 132.5.
    EXPECT_NEAR(texts[0]->PickPnt().x, 100 + m, 1e-9);
    EXPECT_NEAR(texts[1]->PickPnt().x, 100 + W - 3 * m - wC - 10, 1e-9);
    EXPECT_NEAR(texts[2]->PickPnt().x, 100 + W - m - 10, 1e-9);
}

// The entries come from NewEntry and not from Entry, since here FreeNcDentList gets rid of them.
// If the fixture held them as well, they would be deleted twice.
TEST_F(Ordinate, EntriesFreedFromTheModel) {
    auto table = Table(P(0, 0));
    PnDbEntList& all = *tm.Top()->OrderList();
    const int before = all.GetCount();
    for (const char* label : {"P1", "P2", "P3"})
        tm.model.AddEntity(NewEntry(table.get(), label, P(1, 2)), nullptr);
    ASSERT_EQ(all.GetCount(), before + 3);
    table->FreeNcDentList();
    EXPECT_EQ(table->NcList(), nullptr);
    EXPECT_EQ(all.GetCount(), before);
    // The list is null by now, and a second call must accept that.
    table->FreeNcDentList();
}

TEST_F(Ordinate, CopiesJoinTheTableCopiedLast) {
    auto table = Table(P(3, 4));
    PnDbNcDim* e = Entry(table.get(), "P1", P(10, 20));
    // No table copy yet: an entry has nowhere to go.
    EXPECT_EQ(e->_Copy(), nullptr);
    // Copying the table makes the copy the one that later entry copies join, so a table has to be
    // copied before its entries.
    std::unique_ptr<PnDbXYTableDim> copy(static_cast<PnDbXYTableDim*>(table->_Copy()));
    EXPECT_EQ(gp->m_pLastXYTable, copy.get());
    EXPECT_EQ(copy->Origin()->v3, 99);
    EXPECT_TRUE(copy->Origin()->origin.IsEqualTo(P(3, 4), 1e-12));
    // The entries are not copied along with the table; each joins the copy through its own _Copy.
    EXPECT_TRUE(copy->NcList()->IsEmpty());
    std::unique_ptr<PnDbNcDim> ec(static_cast<PnDbNcDim*>(e->_Copy()));
    ASSERT_TRUE(ec);
    EXPECT_EQ(ec->Origin(), copy.get());
    EXPECT_EQ(Labels(*copy), std::vector<std::string>{"P1"});
    // The value is measured from the copy's origin, 10 - 3 = 7.
    EXPECT_STREQ(ec->Nc()->xText, "7.00");
    // This compares the pointers and not the characters: each entry must have its own buffer, or
    // changing one would change the other.
    EXPECT_NE(ec->Nc()->xText, e->Nc()->xText);
    // The copy's table goes first: the entry is left without one.
    copy.reset();
    EXPECT_EQ(ec->Origin(), nullptr);
    // A table that goes clears the global when it is the one remembered there; otherwise the next
    // entry copy would join a freed table.
    EXPECT_EQ(gp->m_pLastXYTable, nullptr);
}

TEST_F(Ordinate, LabelMovesStretchesAndEntriesWithoutTable) {
    auto table = Table(P(0, 0));
    PnDbNcDim* e = Entry(table.get(), "P1", P(10, 10));
    PnGePoint box[4];
    std::copy(e->Text()->box, e->Text()->box + 4, box);
    short c = 0;
    // The anchor was (10, 10) + (5, 5) = (15, 15). Moving it to (20, 30) shifts the box by (5, 15)
    // and makes the offset (10, 20), while the measured point stays.
    e->MoveTextLine(P(20, 30), 0, c);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(e->Text()->box[i].IsEqualTo(box[i] + PnGeVector(5, 15, 0), 1e-12));
    EXPECT_TRUE(PnGePoint(e->Nc()->offset).IsEqualTo(P(10, 20), 1e-12));
    // The rubber band of a drag changes nothing.
    std::copy(e->Text()->box, e->Text()->box + 4, box);
    e->MoveTextLineMotion(P(-40, 3), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(e->Text()->box[i].IsEqualTo(box[i], 1e-12));
    EXPECT_TRUE(PnGePoint(e->Nc()->offset).IsEqualTo(P(10, 20), 1e-12));
    // The start value (-1, -1) shows whether the function writes at all: an entry hands back its
    // anchor, a table leaves the point as it was.
    PnGePoint anchor = P(-1, -1);
    GfDimCursorPoint(e, &anchor);
    EXPECT_TRUE(anchor.IsEqualTo(P(20, 30), 1e-12));
    anchor = P(-1, -1);
    GfDimCursorPoint(table.get(), &anchor);
    EXPECT_TRUE(anchor.IsEqualTo(P(-1, -1), 1e-12));
    // The text edits leave both kinds' texts as they are.
    std::string number;
    EXPECT_EQ(e->GetDimText(number), 0);
    EXPECT_EQ(number, "P1");
    GfChangeDimString(e);
    GfChangeDimString(table.get());
    EXPECT_STREQ(e->Text()->value, "P1");
    EXPECT_STREQ(table->Text()->value, "(0,0)");
    // 212 is the kind of an entry and 213 that of a table. For both the typed number is turned
    // down with 0, since their values come from positions.
    for (const int kind : {212, 213}) {
        gpDimVar->CurDimKind = kind;
        EXPECT_EQ(GfDimTextScalarInput("12.5", 0, 0, 0), 0) << kind;
    }
    gpDimVar->CurDimKind = 201;

    // The entry's point follows bit 2 of the mask. 5 is 4 + 1 and lacks it, so nothing moves and
    // the result is 0; with 2 alone the point goes to (11, 8) and both texts are renewed.
    EXPECT_EQ(e->_Stretch(5, PnGeVector(1, 1, 0), nullptr), 0);
    EXPECT_TRUE(e->Nc()->point.IsEqualTo(P(10, 10), 1e-12));
    EXPECT_EQ(e->_Stretch(2, PnGeVector(1, -2, 0), nullptr), 1);
    EXPECT_STREQ(e->Nc()->xText, "11.00");
    EXPECT_STREQ(e->Nc()->yText, "8.00");
    // The table moves its origin whatever the mask; its entries follow.
    EXPECT_EQ(table->_Stretch(0, PnGeVector(1, 0, 0), nullptr), 1);
    // The origin moves from 0 to 1 while the point stays at 11, so X falls to 10.00 without a call
    // on the entry.
    EXPECT_STREQ(e->Nc()->xText, "10.00");
    auto lonely = Table(P(0, 0));
    // The result is 0 for a table without entries, yet its origin and text have moved. The result
    // therefore does not tell whether the table itself changed.
    EXPECT_EQ(lonely->_Stretch(7, PnGeVector(2, 2, 0), nullptr), 0);
    EXPECT_TRUE(lonely->Text()->box[0].IsEqualTo(P(2 - 3, 2 - 3.9), 1e-12));

    // Without a table the texts stay; without a record nothing happens.
    PnDbNcDim* loose = Entry(nullptr, "F", P(1, 1));
    EXPECT_EQ(loose->Nc()->xText, nullptr);
    loose->_Xform(PnGeMatrix::Scaling(2, P(0, 0)));
    EXPECT_EQ(loose->_Stretch(2, PnGeVector(1, 0, 0), nullptr), 1);
    // Scaling by 2 takes (1, 1) to (2, 2), and the stretch adds (1, 0). The point moves without a
    // table; only the coordinate texts need one.
    EXPECT_TRUE(loose->Nc()->point.IsEqualTo(P(3, 2), 1e-12));
    EXPECT_EQ(loose->Nc()->xText, nullptr);
    // A default entry has no _D_NC yet, the state it is in before a record is read. Each of these
    // calls must cope with that.
    PnDbNcDim bare;
    EXPECT_EQ(bare._Stretch(7, PnGeVector(1, 0, 0), nullptr), 0);
    bare._Xform(PnGeMatrix::Scaling(2, P(0, 0)));
    bare.MoveTextLine(P(1, 1), 0, c);
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    short e1 = 0, e2 = 0;
    PnPtrList others;
    EXPECT_EQ(bare.EnqDim(&nl, &na, lines, arcs, others, e1, e2, 1), 1);
    EXPECT_EQ(nl, 0);
}

TEST_F(Ordinate, EntryRecordsInEveryForm) {
    auto table = Table(P(0, 0));
    const std::string longX(300, '7');
    for (int i = 0; i < 4; ++i) {
        const DimForm f = pntest::kForms[i];
        PnDbNcDim* e = Entry(table.get(), "P9", P(10, 20, 3), PnGeVector(4, -5, 6));
        _D_NC& r = *e->Nc();
        // The long text is put in after the update, which would write over it. At 300 characters
        // it shows that the length is not kept in a single byte.
        GfReplaceDimString(r.xText, longX);
        r.v1 = 1.25;
        r.v2 = -7.5;
        std::size_t own = 0;
        const std::string bytes = Record(*e, f, &own);
        // Two of the four forms keep the z coordinate. In the others it reads back as 0, both for
        // the point and for the offset.
        const bool z = f == DimForm::Archive3D || f == DimForm::Mdb;
        // The point and the offset take six doubles or four, and each text a two-byte length and
        // its characters, 302 for the long one and 7 for "20.00". A form with z comes to 391
        // bytes, one without to 375; all but the undo form add a four-byte handle of the table.
        const std::size_t fields = (z ? 48 : 32) + 2 + 300 + 2 + 5 + 32 + 2;
        EXPECT_EQ(own, fields + (f == DimForm::Undo ? 0 : 4)) << i;
        PnDbNcDim back;
        ReadBack(back, bytes, f);
        ASSERT_TRUE(back.Nc()) << i;
        EXPECT_TRUE(back.Nc()->point.IsEqualTo(P(10, 20, z ? 3 : 0), 1e-12)) << i;
        EXPECT_TRUE(PnGePoint(back.Nc()->offset).IsEqualTo(P(4, -5, z ? 6 : 0), 1e-12)) << i;
        EXPECT_EQ(std::string(back.Nc()->xText), longX);
        EXPECT_STREQ(back.Nc()->yText, "20.00");
        EXPECT_EQ(back.Nc()->v1, 1.25);
        EXPECT_EQ(back.Nc()->v2, -7.5);
        EXPECT_EQ(back.Nc()->inTable, 1);
        // The archive finds its table through the model's handles.
        if (f == DimForm::Archive2D || f == DimForm::Archive3D) {
            EXPECT_EQ(back.Origin(), table.get()) << i;
        }
        // Reading may have joined the local entry to the table. It is taken out again so that the
        // table holds only the test's own entries.
        if (back.Origin())
            table->SubtractNCDent(&back);

        // Hostile: a point that is not finite, a text longer than the
        // record, cut records.
        std::string bad = bytes;
        // The entry's own part lies at the end of the bytes, so size minus own is where it starts,
        // and its first eight bytes are the point's x.
        bad.replace(bytes.size() - own, 8, pntest::DoubleBytes(NAN));
        PnDbNcDim refused;
        EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i;
        bad = bytes;
        const std::size_t len = bytes.size() - own + (z ? 48 : 32);
        // The two bytes replace the length of the X text. Low byte first they read 32767, far more
        // than the record still holds.
        bad[len] = '\xff';
        bad[len + 1] = '\x7f';
        EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i;
        for (const std::size_t cut : {std::size_t{3}, own / 2})
            EXPECT_THROW(ReadBack(refused, bytes.substr(0, bytes.size() - cut), f),
                         PnArchiveException)
                << i;
        // One object takes all the refused reads of a form. None of them may leave it joined to a
        // table.
        EXPECT_EQ(refused.Origin(), nullptr);
    }
    // Empty texts read back as none; a handle that names no table is
    // passed over.
    PnDbNcDim* e = Entry(nullptr, "E", P(1, 1));
    std::size_t own = 0;
    std::string bytes = Record(*e, DimForm::Archive2D, &own);
    // The last four bytes are the table's handle, here replaced by one that belongs to no table.
    // The rest of the record must still be read.
    bytes.replace(bytes.size() - 4, 4, std::string("\x01\x00\x00\x00", 4));
    PnDbNcDim back;
    ReadBack(back, bytes, DimForm::Archive2D);
    EXPECT_EQ(back.Nc()->xText, nullptr);
    EXPECT_EQ(back.Nc()->yText, nullptr);
    EXPECT_EQ(back.Origin(), nullptr);
}

TEST_F(Ordinate, TheModelDatabaseMakesBothKinds) {
    // The numbers 212 and 213 are all the filer gets, and each must yield the matching class with
    // its style index preset to 12.
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    const std::unique_ptr<PnDbEntity> nc(filer.NewEntity(212));
    const std::unique_ptr<PnDbEntity> table(filer.NewEntity(213));
    EXPECT_NE(dynamic_cast<PnDbNcDim*>(nc.get()), nullptr);
    EXPECT_NE(dynamic_cast<PnDbXYTableDim*>(table.get()), nullptr);
    EXPECT_EQ(static_cast<PnDbDimension*>(nc.get())->DimStyleNdx(), 12);
    EXPECT_EQ(static_cast<PnDbDimension*>(table.get())->DimStyleNdx(), 12);
}

TEST_F(Ordinate, TableRecordsInEveryForm) {
    auto table = Table(P(-5, 6, 2));
    Entry(table.get(), "P1", P(1, 1));
    Entry(table.get(), "P2", P(2, 2));
    for (int i = 0; i < 4; ++i) {
        const DimForm f = pntest::kForms[i];
        std::size_t own = 0;
        const std::string bytes = Record(*table, f, &own);
        const bool z = f == DimForm::Archive3D || f == DimForm::Mdb;
        const std::size_t origin = 14 + (z ? 24 : 16);
        // The undo form holds the origin's part and two more bytes, 32 in all. The others put two
        // bytes in front and end with the number of entries and a four-byte handle for each of the
        // two, which makes 42 bytes without z and 50 with it.
        EXPECT_EQ(own, f == DimForm::Undo ? origin + 2 : 2 + origin + 2 + 8) << i;
        PnDbXYTableDim back;
        ReadBack(back, bytes, f);
        ASSERT_TRUE(back.Origin());
        EXPECT_EQ(back.Origin()->v1, 7);
        EXPECT_EQ(back.Origin()->v2, -3);
        EXPECT_EQ(back.Origin()->v3, 99);
        EXPECT_EQ(back.Origin()->v4, 5);
        EXPECT_TRUE(back.Origin()->origin.IsEqualTo(P(-5, 6, z ? 2 : 0), 1e-12)) << i;
        // The undo form brings back the count as it stood, two entries plus one. In the other
        // forms it is built up again from the entries that join, and as none do here it stays at
        // 1.
        EXPECT_EQ(back.Origin()->count, f == DimForm::Undo ? 3 : 1) << i;
        // Entries of another table are not taken over.
        EXPECT_TRUE(!back.NcList() || back.NcList()->IsEmpty()) << i;

        // The origin's coordinates start 14 bytes into its part, or 16 where the two leading bytes
        // are written.
        std::string bad = bytes;
        bad.replace(bytes.size() - own + (f == DimForm::Undo ? 14 : 16), 8,
                    pntest::DoubleBytes(INFINITY));
        PnDbXYTableDim refused;
        EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i;
        EXPECT_THROW(ReadBack(refused, bytes.substr(0, bytes.size() - 3), f), PnArchiveException);
        // The checks below alter the number of entries and the handles, which the undo form does
        // not have.
        if (f == DimForm::Undo)
            continue;
        // A count that the record cannot hold, a negative one.
        for (const char* count : {"\xff\x7f", "\xfe\xff"}) {
            // The last ten bytes, the number and two handles, give way to a number alone. Low byte
            // first the pairs read 32767 and -2.
            bad = bytes.substr(0, bytes.size() - 10) + std::string(count, 2);
            EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i;
        }
    }
    // Entries that belong to no table join the table read.
    auto other = Table(P(0, 0));
    PnDbNcDim* c = Entry(other.get(), "Q1", P(1, 1));
    PnDbNcDim* d = Entry(other.get(), "Q2", P(2, 2));
    std::size_t own = 0;
    // The record must be written while the entries are still listed, since it holds their handles.
    // Emptying the list afterwards sets them free, and reading can then find them by handle and
    // take them in.
    const std::string bytes = Record(*other, DimForm::Archive2D, &own);
    other->SetNcList(PnObList());
    EXPECT_EQ(c->Origin(), nullptr);
    PnDbXYTableDim back;
    ReadBack(back, bytes, DimForm::Archive2D);
    EXPECT_EQ(Labels(back), (std::vector<std::string>{"Q1", "Q2"}));
    EXPECT_EQ(d->Origin(), &back);
    EXPECT_EQ(back.Origin()->count, 3);
}

} // namespace

namespace {

using pntest::P;

// The rubber bands of a text frame and of a linear dimension being placed,
// from the current style and the working block.
class RubberBands : public pntest::AnnotDims {
protected:
    // These tests change the global dimension variables, the two picked points and the current
    // style's text style. All of them are saved here and put back in TearDown, so that later tests
    // find them unchanged.
    void SetUp() override {
        AnnotDims::SetUp();
        savedVar = *gpDimVar;
        saved1 = gp->m_DimPoint1;
        saved2 = gp->m_DimPoint2;
        record = static_cast<PnDbDimStyleTableRecord*>(tm.model.DimStyleTable()->CurRecord());
        ASSERT_TRUE(record);
        savedStyle = record->TextStyle(1);
        record->SetTextStyle(1, &framed);
        gpDimVar->CurDimKind = 201;
        // A text box 8 x 2 turned by 30 degrees about its lower-left corner.
        const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
        // The corners are those of the upright box, turned by hand: (8, 2) goes to about (5.93,
        // 5.73). Because of the turn the width and height cannot be read off the corners' x and y,
        // and they are set separately below.
        const double x[4] = {0, 8, 8, 0}, y[4] = {0, 0, 2, 2};
        for (int i = 0; i < 4; ++i)
            gpDimVar->TextValue.box[i] = P(x[i] * c - y[i] * s, x[i] * s + y[i] * c);
        gpDimVar->TextValue.boxWidth = 8;
        gpDimVar->TextValue.boxHeight = 2;
    }
    void TearDown() override {
        // The style record points to a member of this fixture. It must get its old text style back
        // before the fixture goes, or it would be left with a dangling pointer.
        record->SetTextStyle(1, savedStyle);
        gp->m_DimPoint1 = saved1;
        gp->m_DimPoint2 = saved2;
        *gpDimVar = savedVar;
    }

    PnDbTextStyleTableRecord framed;
    PnDbDimStyleTableRecord* record = nullptr;
    PnDbTextStyleTableRecord* savedStyle = nullptr;
    PnDimVar savedVar;
    PnGePoint saved1, saved2;
};

TEST_F(RubberBands, TextFrameByBoundType) {
    // The box taken relative to *p; frames 0.2 heights outside it.
    PnGePoint p = P(-10, 5);
    PnGePoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = gpDimVar->TextValue.box[i] - PnGeVector(-10, 5, 0);
    // The middle of two opposite corners is the box's centre at whatever angle the box is turned.
    const PnGePoint mid = (c[0] + c[2]) * 0.5;
    // The box is 2 high, so its half height is 1. A frame 0.2 heights outside stands 1 + 0.4 = 1.4
    // from the middle, and the single line of type 1 only 1.2. Type 0 draws nothing and type 4 is
    // one circle.
    const struct {
        short bound;
        int lines;
        int arcs;
        double reach; // how far the outline stands off the box's middle across
    } cases[] = {{0, 0, 0, 0},   {1, 1, 0, 1.2}, {2, 4, 0, 1.4},
                 {3, 2, 2, 1.4}, {4, 0, 1, 0},   {5, 4, 4, 1.4}};
    for (const auto& k : cases) {
        // The type is set on the text style that the current dimension style points to;
        // GfEnqRubBound is not given it as an argument.
        framed.SetBoundType(k.bound);
        PnGeLine lines[8];
        PnGeArc arcs[8];
        // The counts start above zero to show that the pieces are appended behind those already
        // there.
        int nl = 2, na = 1;
        GfEnqRubBound(&p, &nl, &na, lines, arcs);
        ASSERT_EQ(nl - 2, k.lines) << k.bound;
        ASSERT_EQ(na - 1, k.arcs) << k.bound;
        // This is the unit vector across the turned box, (-sin 30, cos 30). The dot product with
        // it gives the distance from the middle whatever the line's position along the text.
        const PnGeVector up(-0.5, std::cos(M_PI / 6), 0);
        if (k.lines) {
            EXPECT_NEAR(std::fabs((lines[2].StartPt() - mid).DotProduct(up)), k.reach, 1e-9)
                << k.bound;
        }
        // Closed outlines: every end of a piece meets an end of another.
        if (k.bound == 3 || k.bound == 5) {
            std::vector<PnGePoint> ends;
            for (int i = 2; i < nl; ++i)
                ends.insert(ends.end(), {lines[i].StartPt(), lines[i].EndPt()});
            for (int i = 1; i < na; ++i)
                ends.insert(ends.end(), {arcs[i].StartPt(), arcs[i].EndPt()});
            // Each end is compared with itself too, so 2 means exactly one partner. An open gap
            // would give 1, and three pieces meeting in a point would give 3.
            for (const PnGePoint& e : ends) {
                int meets = 0;
                for (const PnGePoint& f : ends)
                    meets += e.IsEqualTo(f, 1e-9) ? 1 : 0;
                EXPECT_EQ(meets, 2) << k.bound;
            }
        }
        if (k.bound == 4) {
            EXPECT_TRUE(arcs[1].CenterPt().IsEqualTo(mid, 1e-9));
            // The box's diagonal is the root of 8 x 8 + 2 x 2 = 68. The circle's radius is 0.6 of
            // it, about 4.95, where half the diagonal would just touch the corners.
            EXPECT_NEAR(arcs[1].Radius(), 0.6 * std::sqrt(68.0), 1e-9);
        }
    }
    // Kinds the styles do not know make no frame.
    PnGeLine lines[8];
    PnGeArc arcs[8];
    int nl = 0, na = 0;
    for (const short bound : {-1, 6, 32767})
        GfEnqBoundFrame(bound, c, &nl, &na, lines, arcs);
    EXPECT_EQ(nl + na, 0);
}

TEST_F(RubberBands, LinearDimensionBeingPlaced) {
    gp->m_DimPoint1 = P(0, 0);
    gp->m_DimPoint2 = P(30, 0);
    // The measured line runs along X from 0 to 30, so the offset of the dimension line is simply
    // the cursor's y, and the smallest one allowed is 6.
    gpDimVar->DimDir = PnGeVector(1, 0, 0);
    gpDimVar->MinDistance = 6;
    for (int i = 0; i < 4; ++i)
        gpDimVar->TextValue.box[i] = P(i == 1 || i == 2 ? 4 : -4, i >= 2 ? 2 : 0);
    // Too near the measured line: the cursor is kept the smallest offset
    // away; far enough it stays. A chain member's goes onto the line
    // across the direction through the second point, which its one line
    // joins to the text.
    const struct {
        short kind;
        PnGePoint cursor;
        PnGePoint placed;
    } cases[] = {{201, P(15, 2), P(15, 6)},
                 {201, P(12, -3), P(12, -6)},
                 {201, P(15, 20), P(15, 20)},
                 {205, P(15, 20), P(30, 20)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        gpDimVar->CurDimKind = k.kind;
        PnGePoint cursor = k.cursor;
        PnGeLine lines[20];
        PnGeArc arcs[20];
        int nl = 0, na = 0;
        PnPtrList list;
        short f1 = 0, f2 = 0;
        PnGeMatrix m1, m2;
        // The cursor is passed by pointer and comes back corrected. At (12, -3) it goes to (12,
        // -6), so it keeps its side of the measured line.
        EXPECT_EQ(GfEnqRubLinear(k.kind, &cursor, &nl, &na, lines, arcs, list, f1, f2, m1, m2, 0),
                  1);
        EXPECT_TRUE(cursor.IsEqualTo(k.placed, 1e-9));
        // Four lines are the text frame. Beyond them a plain linear dimension has at least two and
        // a chain member at least one.
        ASSERT_GE(nl, k.kind == 205 ? 4 + 1 : 4 + 2);
        EXPECT_LE(nl, 14);
        // The text frame at the cursor closes the band.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(lines[nl - 4 + i].StartPt().IsEqualTo(
                gpDimVar->TextValue.box[i] + PnGeVector(cursor.x, cursor.y, 0), 1e-9));
        // Some line runs at the dimension line's height, or for a chain
        // member up the second point's column to below the text.
        bool atCursor = false;
        // The last four lines are left out, since the frame's lower side also runs at the cursor's
        // height and would meet the check by itself.
        for (int i = 0; i < nl - 4; ++i) {
            const PnGeLine& l = lines[i];
            if (k.kind == 205)
                atCursor |= std::fabs(l.StartPt().x - cursor.x) < 1e-9 &&
                            std::fabs(l.EndPt().x - cursor.x) < 1e-9 && l.StartPt().y < 1 &&
                            l.EndPt().y > cursor.y - 1 && l.EndPt().y < cursor.y;
            else
                atCursor |= std::fabs(l.StartPt().y - cursor.y) < 1e-9 &&
                            std::fabs(l.EndPt().y - cursor.y) < 1e-9;
        }
        EXPECT_TRUE(atCursor);
        // The caller owns the entities put in the list; the list itself holds bare pointers, so
        // they are deleted one by one.
        for (POSITION p = list.GetHeadPosition(); p;)
            delete static_cast<PnGeEntity*>(list.GetNext(p));
    }
}

} // namespace
