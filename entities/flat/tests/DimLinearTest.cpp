// Linear dimensions read from a table of records, as a drawing reader makes
// them: their extension lines, dimension lines, arrowheads and texts
// against values worked out by hand, in place, turned and mirrored.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgMessage.h"
#include "flatwork/FwDimText.h"
#include "flatwork/FwRegion.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"

namespace {

using P = VcPoint2D;
using dimtest::ExpectSameSegments;
using dimtest::Near;
using dimtest::Place;
using dimtest::Seg;

// What a row draws where the table puts it before placing.
struct Expect {
    std::vector<Seg> lines;
    std::vector<P> dots; // centres of dot arrowheads
    // Strings in the order EnqDimText hands them out. The count must match as well, so an empty
    // list stands for a row without text.
    std::vector<std::string> texts;
    // An empty list switches the position check off. Otherwise it needs an entry for each text,
    // because the test reads both lists with the same index.
    std::vector<P> at; // piece positions, for rows that are only shifted
};

constexpr double kS = 3.0;              // arrowhead size of the table
// 3 x 0.166667 gives 0.500001, not 0.5. The same number is the expected radius of a dot arrowhead,
// so strokes and dots follow one factor.
constexpr double kSide = 0.166667 * kS; // half the width of an arrowhead
const P kF1(0, 20), kF2(100, 20);
// The measured points are (0, 0) and (100, 0). An extension line leaves a gap of 2 above its point
// and runs 3 past the dimension line at y = 20, hence 2 to 23.
const Seg kE1{P(0, 2), P(0, 23)}, kE2{P(100, 2), P(100, 23)};

// An open arrowhead with its tip at `tip`, pointing along (dx, dy).
std::vector<Seg> Open(P tip, P d) {
    // `d` has to be a unit vector, since it scales both the length and the half width. For the tip
    // (0, 20) and d = (-1, 0), back is (3, 20) and n is (0, -1), so the two strokes end at x = 3,
    // about half a unit below and above the line.
    const P back = tip - d * kS, n(-d.y, d.x);
    return {{tip, back + n * kSide}, {tip, back - n * kSide}};
}

// Adds the stroke across the base to the two strokes of Open, so a closed arrowhead counts as
// three segments.
std::vector<Seg> Closed(P tip, P d) {
    const P back = tip - d * kS, n(-d.y, d.x);
    std::vector<Seg> s{{back + n * kSide, back - n * kSide}};
    for (const Seg& o : Open(tip, d))
        s.push_back(o);
    return s;
}

// Takes a braced list of vectors, so loose segments and the results of the arrowhead helpers can
// be mixed in one expression.
std::vector<Seg> Join(std::initializer_list<std::vector<Seg>> parts) {
    std::vector<Seg> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Directions for the arrowheads. In the usual case they point outward from the middle of the line,
// left at kF1 and right at kF2; rows with too little room swap them.
const P kLeft(-1, 0), kRight(1, 0);

// The dimension line is passed in because a text may break or lengthen it: one piece from 0 to
// 100, two pieces about a text inside, or one piece running on to 130.
std::vector<Seg> Standard(std::vector<Seg> line) {
    return Join({{kE1, kE2}, line, Open(kF1, kLeft), Open(kF2, kRight)});
}

// Kind 201 at an oblique angle of 30 degrees: the extension lines lean left,
// their feet stay on the dimension line y = 20.
std::vector<Seg> Oblique() {
    // r is the distance along the leaning direction g from a measured point to y = 20: 20 / cos 30
    // = 23.094. With g = (-0.5, 0.866) the feet land at x = -11.547 and x = 88.453.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), r = 20 / c;
    const P g(-s, c);
    std::vector<Seg> lines;
    for (double x : {0.0, 100.0})
        lines.push_back({P(x, 0) + g * 2, P(x, 0) + g * (r + 3)});
    // Both feet shift by the same amount, so the dimension line is still 100 long and the text
    // still reads 100. The gap of 2 and the overrun of 3 are measured along the leaning line, not
    // along y.
    const P f1 = g * r, f2 = P(100, 0) + g * r;
    return Join({lines, {{f1, f2}}, Open(f1, kLeft), Open(f2, kRight)});
}

// Built on the first call and shared from then on. The keys have to match the row names of the
// table: the line work test compares the number of entries and looks up the name of each row.
const std::map<std::string, Expect>& Expected() {
    static const std::map<std::string, Expect> rows = [] {
        std::map<std::string, Expect> m;
        const std::vector<Seg> standard = Standard({{kF1, kF2}});
        // Turned and mirrored rows can share this line work because it is stated before placing.
        // The tests bring in row.place when they compare.
        for (const char* name : {"above", "chain-square", "rotated", "mirrored", "fixed-moved",
                                 "metric", "inch", "measured"})
            m[name].lines = standard;
        m["above"].texts = m["chain-square"].texts = m["rotated"].texts = m["mirrored"].texts =
            m["measured"].texts = {"100"};
        m["above"].at = {P(40, 21)};
        m["fixed-moved"].texts = {"TYP"};
        m["metric"].texts = {"100.00"};
        // The length of 100 millimetres shown in inches: 100 / 25.4 = 3.937 to three decimals.
        m["inch"].texts = {"3.937"};
        // The text stands in the line, which stops at x = 39 and goes on at x = 61. Both
        // arrowheads stay at the feet.
        m["inside"] = {Standard({{kF1, P(39, 20)}, {P(61, 20), kF2}}), {}, {"100"}, {}};
        // The line does not end at the second foot but runs on from 100 to 130 to reach the text,
        // while the second arrowhead keeps its tip at x = 100.
        m["beyond"] = {Standard({{kF1, P(130, 20)}}), {}, {"100"}, {}};
        // The text's origin stands in for the first point; one arrowhead.
        m["short"] = {Join({{kE2, {P(40, 20), kF2}}, Open(kF2, kRight)}), {}, {"60"}, {}};
        // Neither a dimension line nor arrowheads are expected here, yet the text is still handed
        // out.
        m["extensions"] = {{kE1, kE2}, {}, {"100"}, {}};
        m["oblique"] = m["mirrored-oblique"] = {Oblique(), {}, {"100"}, {}};
        // Feet 8 apart, arrows outside pointing in, the line reaching the text.
        m["narrow"] = {Join({{{P(0, 2), P(0, 23)}, {P(8, 2), P(8, 23)}, {P(-4.5, 20), P(35, 20)}},
                             Open(kF1, kRight),
                             Open(P(8, 20), kLeft)}),
                       {},
                       {"8"},
                       {}};
        // A dot is enquired as an arc and not as segments, so the second end appears in `dots` and
        // the line list holds the closed arrowhead of the first end alone.
        m["closed-dot"] = {Join({{kE1, kE2, {kF1, kF2}}, Closed(kF1, kLeft)}), {kF2}, {"100"}, {}};
        // t is tan 30 x 3 = 1.732, half the base of an equilateral triangle 3 high that stands on
        // the first foot with its apex at x = 3. r is 1.5 x sqrt(0.5) = 1.061, the reach in x and
        // y of half a tick 3 long at 45 degrees.
        const double t = 0.5773502692 * kS, r = 1.5 * std::sqrt(0.5);
        m["triangle-tick"] = {{kE1,
                               kE2,
                               {kF1, kF2},
                               {P(3, 20), P(0, 20 - t)},
                               {P(0, 20 - t), P(0, 20 + t)},
                               {P(0, 20 + t), P(3, 20)},
                               {P(100 + r, 20 + r), P(100 - r, 20 - r)}},
                              {},
                              {"100"},
                              {}};
        // The length is 100.5 and the text drops trailing zeros, unlike the row "metric", which
        // shows 100.00. The second extension line and arrowhead move out with the foot.
        m["metric-trimmed"] = {Join({{kE1, {P(100.5, 2), P(100.5, 23)}, {kF1, P(100.5, 20)}},
                                     Open(kF1, kLeft),
                                     Open(P(100.5, 20), kRight)}),
                               {},
                               {"100.5"},
                               {}};
        // tg = 0.8 x 0.5, raise = 5 x 0.2, rise = 5 x (0.6 + 0 + 0.1), a limit
        // line 5 x 1.3, pg = 0.8 x 0.3.
        m["plus-minus"] = {standard, {}, {"100", "`0.1"}, {P(40, 21), P(52.4, 22)}};
        // The pieces come as value, lower deviation, upper deviation, suffix. The value is 12
        // wide, so the deviations start at 38 + 12 + 0.4 = 50.4. The upper one stands 5 x 0.7 =
        // 3.5 higher, and the suffix follows a tolerance 5 wide at 50.4 + 5 + 0.4 = 55.8.
        m["deviations"] = {standard,
                           {},
                           {"100", "-0.05", "+0.1", "mm"},
                           {P(38, 21), P(50.4, 21), P(50.4, 24.5), P(55.8, 21)}};
        // Limits replace the value: 100 - 0.05 and 100 + 0.1. The lower one comes first and the
        // upper one stands 6.5 above it, at 21 + 6.5 = 27.5.
        m["limits"] = {standard, {}, {"99.95", "100.1"}, {P(40, 21), P(40, 27.5)}};
        // The prefix is centred between the two limits, at 21 + 3.25 = 24.25. It is 6 wide, so the
        // limits start at 36 + 6 + 0.24 = 42.24.
        m["prefix-limits"] = {
            standard, {}, {"2x", "99.95", "100.1"}, {P(36, 24.25), P(42.24, 21), P(42.24, 27.5)}};
        // The lower limit still comes first after mirroring. Positions are left out because the
        // text is kept readable and so does not simply follow the mirrored placing.
        m["mirrored-limits"] = {
            Join({{kE1, kE2, {kF1, kF2}}, Closed(kF1, kLeft), Closed(kF2, kRight)}),
            {},
            {"99.95", "100.1"},
            {}};
        return m;
    }();
    return rows;
}

// Reads the table once for the whole suite and lets the tests share the rows. A test that changed
// a row would change what the later ones see, so they enquire or copy and leave the dimensions as
// they are.
class LinearTable : public ::testing::Test {
protected:
    // Runs before the first test of the suite. If the table cannot be read, the assertion returns
    // from here and tol_ keeps its starting value of 0.
    static void SetUpTestSuite() {
        std::ifstream in(DV_SOURCE_DIR "/entities/flat/tests/dims/linear-table.txt");
        std::string error;
        ASSERT_TRUE(dimtable::Read(in, &rows_, &error)) << error;
        // The drawing's extent sets the bar: 1e-9 of it.
        VcMinMax box;
        // The boxes of the rows, as placed, are joined into one, so the bar follows the largest
        // coordinates spread in the table and not the size of a single dimension.
        for (auto& row : rows_) {
            VcMinMax b;
            row.dim->GetMBox(&b);
            box.AddToMinMax(&b);
        }
        // The longer side counts: an extent of 200 would give a bar of 2e-7.
        tol_ = 1e-9 * std::fmax(box.max.x - box.min.x, box.max.y - box.min.y);
    }
    // Destroys the dimensions at the end of the suite rather than leaving them to the destruction
    // of static objects at exit.
    static void TearDownTestSuite() { rows_.clear(); }
    static std::vector<dimtable::Row> rows_;
    static double tol_;
};

std::vector<dimtable::Row> LinearTable::rows_;
double LinearTable::tol_ = 0;

// Expected segments are stated before placing and the enquired ones are in the row's final place,
// so row.place goes along into the comparison.
TEST_F(LinearTable, LineWorkAsWorkedOutByHand) {
    ASSERT_EQ(rows_.size(), Expected().size());
    for (dimtable::Row& row : rows_) {
        auto it = Expected().find(row.name);
        ASSERT_NE(it, Expected().end()) << row.name;
        const Expect& want = it->second;
        FW_DIM_LIST got;
        EXPECT_EQ(row.dim->EnqDimLineArc(&got.nLines, &got.nArcs, got.lines, got.arcs), 0);
        ExpectSameSegments(got, want.lines, row.place, tol_, row.name);
        // An assertion and not an expectation, because the loop below indexes want.dots by the
        // number of arcs enquired.
        ASSERT_EQ(got.nArcs, int(want.dots.size())) << row.name;
        for (int i = 0; i < got.nArcs; ++i) {
            EXPECT_TRUE(Near(got.arcs[i].center, Place(row.place, want.dots[size_t(i)]), tol_))
                << row.name;
            EXPECT_NEAR(got.arcs[i].radius, kSide, tol_) << row.name;
            EXPECT_EQ(got.arcs[i].kind, 3) << row.name;
        }
    }
}

TEST_F(LinearTable, TextsAsWorkedOutByHand) {
    for (dimtable::Row& row : rows_) {
        const Expect& want = Expected().at(row.name);
        VS_TEXT pieces[VD_DIM_MAX_PIECES + 1];
        // Starting at -1 makes a count that was not written fail the comparison, even for a row
        // expecting no text.
        int count = -1;
        ASSERT_EQ(row.dim->EnqDimText(&count, pieces), 0) << row.name;
        ASSERT_EQ(count, int(want.texts.size())) << row.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_STREQ(pieces[i].text.GetString(), want.texts[size_t(i)].c_str()) << row.name;
            // Rows without stated positions are still checked below against the corners of their
            // text block.
            if (!want.at.empty()) {
                EXPECT_TRUE(Near(pieces[i].insertPoint, Place(row.place, want.at[size_t(i)]), tol_))
                    << row.name << " piece " << i << " at " << pieces[i].insertPoint.x << ", "
                    << pieces[i].insertPoint.y;
            }
        }
        // Every piece stands in the text block, reading left to right.
        const _DTEXT* t = row.dim->GetDText();
        // Brings the angle into -180 to 180, so 350 is judged as -10. A text at 180 would be
        // upside down and fails; one at 90 reads upward and passes.
        const double a = std::remainder(t->angle, 360.0);
        EXPECT_TRUE(a > -90 - 1e-9 && a <= 90 + 1e-9) << row.name << " reads at " << t->angle;
        // The slack of 1e-6 admits a piece that starts on the very edge of the block.
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(G_IsPointInBox(pieces[i].insertPoint, t->corners, 1e-6))
                << row.name << " piece " << i;
    }
}

// The row "above" is compared without row.place, so these numbers hold as long as the table leaves
// it unmoved.
TEST_F(LinearTable, BoxHoldsLinesAndText) {
    for (dimtable::Row& row : rows_) {
        if (row.name != "above")
            continue;
        // Extension lines from y = 2, the text block up to y = 28.
        EXPECT_NEAR(row.dim->minPt.x, 0, tol_);
        // The measured points at y = 0 are not part of the box; the gap of 2 before the extension
        // lines shows in it.
        EXPECT_NEAR(row.dim->minPt.y, 2, tol_);
        EXPECT_NEAR(row.dim->maxPt.x, 100, tol_);
        EXPECT_NEAR(row.dim->maxPt.y, 28, tol_);
    }
}

TEST_F(LinearTable, CopiesEnquireAlike) {
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (dimtable::Row& row : rows_) {
        // Copy returns a new object that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<Vc2DEntity> copy(row.dim->Copy(identity));
        auto* dim = dynamic_cast<VcDimSin*>(copy.get());
        ASSERT_NE(dim, nullptr);
        FW_DIM_LIST a, b;
        row.dim->EnqDimLineArc(&a.nLines, &a.nArcs, a.lines, a.arcs);
        dim->EnqDimLineArc(&b.nLines, &b.nArcs, b.lines, b.arcs);
        ASSERT_EQ(a.nLines, b.nLines) << row.name;
        for (int i = 0; i < a.nLines; ++i)
            EXPECT_TRUE(Near(a.lines[i].start, b.lines[i].start, 1e-12) &&
                        Near(a.lines[i].end, b.lines[i].end, 1e-12))
                << row.name;
        EXPECT_STREQ(dim->GetDText()->mainText, row.dim->GetDText()->mainText);
        // Equal text at a different address: the copy owns its own string, so either dimension can
        // be destroyed without harming the other.
        EXPECT_NE(dim->GetDText()->mainText, row.dim->GetDText()->mainText);
    }
}

// ---- the records and their moves ---------------------------------------------------

_DTEXT* Text(const char* value, P c0 = P(40, 21), P c2 = P(60, 28)) {
    // Makes a text on the heap with the opposite corners c0 and c2 of its block. The tests pass it
    // to a dimension and do not free it themselves.
    return dimtable::BoxText(value, c0, c2);
}

// A valid set of input for a dimension of 100 whose line runs through (50, 20). data.attr points
// at the member attr beside it, so a copied Record would still refer to the attributes of the one
// it came from.
struct Record {
    _ARROW arrow{1, 1, 0, 0, 3.0};
    _D_SINGLE_ATTR attr{2, 3, 1, 0, 0, 1, 1};
    _D_SINGLE data{P(0, 0), P(100, 0), P(50, 20), 0, P(1, 0), 100, 1, &attr};
};

TEST(LinearDimension, ThreeArrowSizesApartIsTooClose) {
    // The limit itself counts as too close: with arrowheads of size 3, a gap of exactly 9 turns
    // them outside, and a millionth more keeps them inside.
    for (auto [gap, inside] : {std::pair{9.0, false}, {9.0 + 1e-6, true}}) {
        Record r;
        r.data.secondPoint.Set(gap, 0);
        VcDimSin d(&r.arrow, Text("9", P(20, 21), P(30, 28)), &r.data, 202);
        FW_DIM_LIST l;
        d.EnqLinearDim(&l.nLines, &l.nArcs, l.lines, l.arcs);
        ASSERT_GE(l.nLines, 3);
        // The line runs between the feet, or from the stub before the first
        // to the text beyond the second.
        EXPECT_NEAR(l.lines[2].start.x, inside ? 0.0 : -4.5, 1e-12) << gap;
        // The text block spans x = 20 to 30, beyond the second foot in both cases, so the line
        // reaches its far edge either way.
        EXPECT_NEAR(l.lines[2].end.x, 30.0, 1e-12) << gap;
        // The enquiry puts two extension lines first, then the dimension line, then the
        // arrowheads. The start of this stroke is the tip at x = 0 and its end lies one arrow size
        // behind: +3 when it points left, -3 when it points right.
        const VS_LINE& arrow = l.lines[3];
        EXPECT_NEAR(arrow.end.x, inside ? 3.0 : -3.0, 1e-12) << gap; // which way it points
    }
}

TEST(LinearDimension, RightAngledObliqueIsRefusedWithAMessage) {
    // Static because VgTraceFunc takes a plain function pointer: a lambda that captured a local
    // could not be converted to one. It is therefore cleared by hand before use.
    static std::string said;
    said.clear();
    VgTraceFunc = [](char* text) { said += text; };
    // At these angles an extension line would run parallel to the dimension line and not meet it,
    // as the cosine in 20 / cos is zero. NaN is listed because it compares false with everything
    // and can slip through a range check.
    for (double angle : {90.0, -90.0, 270.0, double(NAN)}) {
        Record r;
        r.attr.obliqueAngle = angle;
        said.clear();
        // The constructor does the checking: the message has to arrive between the clearing above
        // and the check below, and the stored angle is already 0.
        VcDimSin d(&r.arrow, Text("100"), &r.data, 201);
        EXPECT_EQ(d.GetData()->attr->obliqueAngle, 0.0) << angle;
        EXPECT_NE(said.find("oblique angle"), std::string::npos) << angle;
        FW_DIM_LIST l;
        d.EnqLinearDim(&l.nLines, &l.nArcs, l.lines, l.arcs);
        EXPECT_NEAR(l.lines[0].end.x, 0, 1e-12) << angle; // square to the line
        EXPECT_NEAR(l.lines[0].end.y, 23, 1e-12) << angle;
    }
    // Other kinds do not read the angle and say nothing.
    Record r;
    r.attr.obliqueAngle = 90;
    said.clear();
    VcDimSin chain(&r.arrow, Text("100"), &r.data, 202);
    EXPECT_TRUE(said.empty());
    // The geometry function alone takes such an angle as 0 too.
    FW_DIM_LIST l;
    G_LinearDimGeometry(P(0, 0), P(100, 0), P(50, 20), P(1, 0), 90, 201, &r.arrow, &r.attr, nullptr,
                        &l.nLines, &l.nArcs, l.lines, l.arcs);
    EXPECT_NEAR(l.lines[0].end.x, 0, 1e-12);
    // The hook is global and would go on writing to `said` in later tests. This test uses no
    // ASSERT, which could return before this line.
    VgTraceFunc = nullptr;
}

// The constructor and SetDSin both copy, down to the attributes behind the pointer. The first
// record is deleted and the second one altered before the results are read, so a kept pointer
// would show.
TEST(LinearDimension, OwnsCopiesOfWhatItIsGiven) {
    auto* r = new Record;
    VcDimSin d(&r->arrow, Text("100"), &r->data, 201);
    Record other;
    other.data.secondPoint.Set(40, 0);
    other.attr.extensionGap = 7;
    d.SetDSin(&other.data);
    // Fetched after SetDSin, since the attributes held before that call may have been replaced.
    const _D_SINGLE_ATTR* own = d.GetData()->attr;
    delete r;
    other.attr.extensionGap = 99;
    EXPECT_EQ(d.GetData()->secondPoint.x, 40);
    EXPECT_EQ(own->extensionGap, 7);
    EXPECT_NE(own, &other.attr);
    EXPECT_NE(d.GetArrow(), &other.arrow);
}

TEST(LinearDimension, MovesKeepLengthAndRewriteTheValue) {
    Record r;
    // The text does not match the length on purpose: Move has to write the value anew, even for a
    // plain shift.
    VcDimSin d(&r.arrow, Text("stale"), &r.data, 201);
    // The matrices act on column vectors, with the shift in the third column. The text origin goes
    // from x = 40 to 70.
    double shift[3][3] = {{1, 0, 30}, {0, 1, -5}, {0, 0, 1}};
    ASSERT_EQ(d.Move(shift), 0);
    EXPECT_EQ(d.GetData()->length, 100);
    EXPECT_STREQ(d.GetDText()->mainText, "100");
    EXPECT_EQ(d.GetDText()->origin.x, 70);
    EXPECT_EQ(d.GetDText()->height, 5);
    EXPECT_EQ(d.GetArrow()->size, 3);

    // Twice the size: the text and the arrows grow, the line width too; the
    // block's width and the width factor stay as they are.
    d.attrib.width = 0.5;
    // Values set by hand so that it shows which fields follow the scale: boxWidth stays at 20
    // while boxHeight goes from 7 to 14.
    d.GetDText()->boxWidth = 20;
    d.GetDText()->prefixWidth = 1;
    d.GetDText()->suffixWidth = 2;
    d.GetDText()->toleranceWidth = 3;
    d.GetDText()->boxHeight = 7;
    double twice[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(twice), 0);
    const _DTEXT& t = *d.GetDText();
    EXPECT_EQ(t.height, 10);
    EXPECT_EQ(t.boxHeight, 14);
    EXPECT_EQ(t.mainWidth, 24);
    EXPECT_EQ(t.prefixWidth, 2);
    EXPECT_EQ(t.suffixWidth, 4);
    EXPECT_EQ(t.toleranceWidth, 6);
    EXPECT_EQ(t.boxWidth, 20);
    EXPECT_EQ(t.widthFactor, 0.8);
    EXPECT_EQ(d.GetArrow()->size, 6);
    EXPECT_EQ(d.attrib.width, 1.0);
    EXPECT_STREQ(t.mainText, "200");
    EXPECT_EQ(d.GetData()->length, 200);

    // A matrix holding NaN is refused with 1 before anything changes, so the length keeps its last
    // good value.
    double broken[3][3] = {{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(d.Move(broken), 1);
    EXPECT_EQ(d.GetData()->length, 200);
}

TEST(LinearDimension, PropertyText) {
    Record r;
    VcDimSin d(&r.arrow, Text("100"), &r.data, 205);
    VcString text;
    EXPECT_EQ(d.GetProperty(nullptr, &text), 0);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: Singular Dimension\r\nText: 100\r\n"
                                   "Center Point: 50.000000, 20.000000\r\n"
                                   "Start Point: 0.000000, 0.000000\r\n"
                                   "End Point: 100.000000, 0.000000\r\n");
    VcDimSin chain(&r.arrow, Text("100"), &r.data, 202);
    // Emptied between calls so that a check sees the text of its own call alone.
    text = "";
    chain.GetProperty(nullptr, &text);
    EXPECT_NE(std::string(text.GetString()).find("Chain Dimension"), std::string::npos);
    // Without an arc record the property text still gives the type and the text.
    VcDimArc arc(&r.arrow, Text("7.85"), nullptr);
    text = "";
    arc.GetProperty(nullptr, &text);
    // rfind with position 0 can match at the very start alone, which makes it a test for a
    // beginning.
    EXPECT_EQ(std::string(text.GetString())
                  .rfind("\r\nEntity Type: Arc Length Dimension\r\nText: 7.85\r\n", 0),
              0u)
        << text.GetString();
    VcDim unknown;
    text = "";
    unknown.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\n");
}

TEST(DimensionBase, ColoursBoxesAndTheEmptyDimension) {
    // Numbers outside the known colours, on either side, give 0.
    EXPECT_EQ(GetColorFromID(10), 0u);
    EXPECT_EQ(GetColorFromID(-1), 0u);
    EXPECT_EQ(GetColorFromID(7), 0x0000FFu);
    EXPECT_EQ(GetColorFromID(4), 0xFF0000u);

    VcDim d;
    // With nothing to hold, the box is left inside out, from 1e30 down to -1e30, so that the first
    // point added sets both ends. Null arrays are allowed when the counts are 0.
    d.SetBox(0, 0, nullptr, nullptr);
    EXPECT_EQ(d.minPt.x, 1e30);
    EXPECT_EQ(d.maxPt.y, -1e30);
    VS_LINE line{P(1, 2), P(-3, 5), 151};
    // A quarter circle of radius 2 about (10, 0) reaches x = 12 but does not go below y = 0; a
    // full circle would have lowered the box to -2. The other two sides come from the line.
    VS_ARC arc{2, 0, 90, P(10, 0), 2};
    d.SetBox(1, 1, &line, &arc);
    EXPECT_EQ(d.minPt.x, -3);
    EXPECT_EQ(d.minPt.y, 0);
    EXPECT_EQ(d.maxPt.x, 12);
    EXPECT_EQ(d.maxPt.y, 5);
    int n = 7, m = 7;
    EXPECT_EQ(d.EnqDimLineArc(&n, &m, nullptr, nullptr), 1);
    VS_TEXT texts[6];
    // Starts at 3 to show that a refused enquiry sets it to 0, which keeps a caller that loops
    // over the count from reading unset pieces.
    int count = 3;
    EXPECT_EQ(d.EnqDimText(&count, texts), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(d.Draw(nullptr), 1);
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(d.Copy(identity), nullptr);
    // Unlike the enquiries, moving an empty dimension succeeds.
    EXPECT_EQ(d.Move(identity), 0);
}

TEST(DimensionBase, HitsOnLinesArcsAndTheTextBlock) {
    VcDim d;
    VS_LINE lines[2] = {{P(0, 0), P(10, 0), 151}, {P(0, 5), P(10, 5), 151}};
    VS_ARC arcs[2] = {{1, 0, 90, P(50, 50), 2}, {1, 0, 360, P(20, 0), 3}};
    // The point lies 0.02 outside the circle of radius 1 about (20, 0), within the tolerance of
    // 0.05.
    P at(20, 1.02), b, c;
    double best = 1.0;
    // HitDim returns 1 for a hit, whereas HitTest further down returns 0 for one. `best` goes in
    // as the distance to beat and comes out as the distance found, so it is set again before the
    // next search.
    EXPECT_EQ(d.HitDim(2, 2, lines, arcs, 0, 0.05, &at, &b, &c, &best), 1); // the last arc
    EXPECT_LT(best, 0.05);
    best = 1.0;
    EXPECT_EQ(d.HitDim(0, 0, lines, arcs, 0, 0.05, &at, &b, &c, &best), 0);
    at.Set(70, 70);
    EXPECT_EQ(d.HitDim(2, 2, lines, arcs, 0, 0.05, &at, &b, &c, &best), 0);

    Record r;
    VcDimSin sin(&r.arrow, Text("100"), &r.data, 201);
    P inText(50, 25), far(50, 60);
    best = 1e30;
    EXPECT_EQ(sin.HitTest(0, 0.1, &inText, &b, &c, &best), 0);
    best = 1e30;
    EXPECT_EQ(sin.HitTest(0, 0.1, &far, &b, &c, &best), 1);
    P onLine(50, 20.05);
    best = 1e30;
    EXPECT_EQ(sin.HitTest(0, 0.1, &onLine, &b, &c, &best), 0);
    // A small window inside the text block holds no line: a region's first
    // corner says nothing about the text.
    P corner(50, 25), right(51, 25), up(50, 26);
    EXPECT_EQ(sin.HitTest(FW_HIT_REGION, 0.1, &corner, &right, &up, &best), 1);
    // This window runs from (-10, -10) to (120, 40) and holds the whole dimension.
    P wideA(-10, -10), wideB(120, -10), wideC(-10, 40);
    EXPECT_EQ(sin.HitTest(FW_HIT_REGION, 0.1, &wideA, &wideB, &wideC, &best), 0);
}

// ---- the text layouts ----------------------------------------------------------

struct Layout {
    // The number is a sum: 1 for a prefix, 2 for a suffix, and 0, 4, 8 or 12 for no tolerance, a
    // single one, two deviations or limits. So 7 is prefix, value, tolerance and suffix.
    int layout;
    // The letters are the strings given below: P prefix, V value, S suffix, U upper and L lower
    // tolerance.
    std::vector<std::string> pieces;
    std::vector<P> at;
    std::vector<double> heights;
};

TEST(DimensionText, SixteenLayouts) {
    // H = 10, w = 0.8, default ratios: pg 0.24, tg 0.4, raise 2, rise 7, a
    // limit line 13 (half 6.5); widths: prefix 5, value 20, tolerance 6.
    const double pg = 0.24, tg = 0.4;
    // Traced for layout 7: the value starts at 0.24 + 5 = 5.24, the tolerance at 5.24 + 20 + 0.4 =
    // 25.64 and 2 higher, the suffix at 25.64 + 6 + 0.4 = 32.04. From 12 on the limits take the
    // place of the value. Layouts outside 0 to 15 give no pieces, yet the enquiry returns 0.
    const std::vector<Layout> cases = {
        {0, {"V"}, {P(0, 0)}, {10}},
        {1, {"P", "V"}, {P(0, 0), P(pg + 5, 0)}, {10, 10}},
        {2, {"V", "S"}, {P(0, 0), P(pg + 20, 0)}, {10, 10}},
        {3, {"P", "V", "S"}, {P(0, 0), P(pg + 5, 0), P(2 * pg + 25, 0)}, {10, 10, 10}},
        {4, {"V", "U"}, {P(0, 0), P(20.4, 2)}, {10, 6}},
        {5, {"P", "V", "U"}, {P(0, 0), P(pg + 5, 0), P(pg + 5 + 20.4, 2)}, {10, 10, 6}},
        {6, {"V", "U", "S"}, {P(0, 0), P(20.4, 2), P(20.4 + tg + 6, 0)}, {10, 6, 10}},
        {7,
         {"P", "V", "U", "S"},
         {P(0, 0), P(pg + 5, 0), P(pg + 25.4, 2), P(pg + 25.4 + tg + 6, 0)},
         {10, 10, 6, 10}},
        {8, {"V", "L", "U"}, {P(0, 0), P(20.4, 0), P(20.4, 7)}, {10, 6, 6}},
        {9,
         {"P", "V", "L", "U"},
         {P(0, 0), P(pg + 5, 0), P(pg + 25.4, 0), P(pg + 25.4, 7)},
         {10, 10, 6, 6}},
        {10, {"V", "L", "U", "S"}, {P(0, 0), P(20.4, 0), P(20.4, 7), P(26.8, 0)}, {10, 6, 6, 10}},
        {11,
         {"P", "V", "L", "U", "S"},
         {P(0, 0), P(pg + 5, 0), P(pg + 25.4, 0), P(pg + 25.4, 7), P(pg + 31.8, 0)},
         {10, 10, 6, 6, 10}},
        {12, {"L", "U"}, {P(0, 0), P(0, 13)}, {10, 10}},
        {13, {"P", "L", "U"}, {P(0, 6.5), P(pg + 5, 0), P(pg + 5, 13)}, {10, 10, 10}},
        {14, {"L", "U", "S"}, {P(0, 0), P(0, 13), P(pg + 20, 6.5)}, {10, 10, 10}},
        {15,
         {"P", "L", "U", "S"},
         {P(0, 6.5), P(pg + 5, 0), P(pg + 5, 13), P(2 * pg + 25, 6.5)},
         {10, 10, 10, 10}},
        {16, {}, {}, {}},
        {-1, {}, {}, {}},
    };
    for (double angle : {0.0, 90.0}) {
        for (const Layout& c : cases) {
            // The braces zero the fields not set below. The dimension made from it takes the text
            // over, so its strings are allocated copies and not literals.
            auto* t = new _DTEXT{};
            t->height = 10;
            t->widthFactor = 0.8;
            t->ratios = VcDimEH::m_Gdtr;
            t->angle = angle;
            t->layout = c.layout;
            t->textStyle = 2;
            t->prefixWidth = 5;
            t->mainWidth = 20;
            t->toleranceWidth = 6;
            t->mainText = G_DupString("V");
            t->prefix = G_DupString("P");
            t->suffix = G_DupString("S");
            t->upperTol = G_DupString("U");
            t->lowerTol = nullptr; // absent reads as empty
            _ARROW arrow{1, 1, 0, 0, 3};
            VcDim d(201, &arrow, t);
            VS_TEXT out[VD_DIM_MAX_PIECES + 1];
            int count = -1;
            ASSERT_EQ(d.EnqDimText(&count, out), 0);
            ASSERT_EQ(count, int(c.pieces.size())) << c.layout;
            for (int i = 0; i < count; ++i) {
                // An absent lower tolerance still takes up a piece with its own position; just its
                // string is empty.
                const std::string want = c.pieces[size_t(i)] == "L" ? "" : c.pieces[size_t(i)];
                EXPECT_STREQ(out[i].text.GetString() ? out[i].text.GetString() : "", want.c_str())
                    << c.layout;
                // Along +y for a text at 90 degrees, and up is -x.
                const P w = c.at[size_t(i)];
                // A quarter turn takes (x, y) to (-y, x): the tolerance at (20.4, 2) is expected
                // at (-2, 20.4).
                const P p = angle == 0 ? w : P(-w.y, w.x);
                EXPECT_NEAR(out[i].insertPoint.x, p.x, 1e-12) << c.layout << " piece " << i;
                EXPECT_NEAR(out[i].insertPoint.y, p.y, 1e-12) << c.layout << " piece " << i;
                EXPECT_NEAR(out[i].height, c.heights[size_t(i)], 1e-12) << c.layout;
                // Tolerances at 0.6 of the height shrink their width factor alike: 0.8 x 0.6 =
                // 0.48. Limits keep the full height and so keep 0.8.
                EXPECT_NEAR(out[i].widthFactor, c.heights[size_t(i)] == 6 ? 0.48 : 0.8, 1e-12);
                EXPECT_EQ(out[i].frameType, 2);
                EXPECT_EQ(out[i].adjust, 1);
                EXPECT_EQ(out[i].angle, angle);
            }
        }
    }
}

} // namespace
