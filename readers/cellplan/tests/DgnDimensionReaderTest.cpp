// Design files with dimension elements written here, one per dimension type
// and number format, through LoadDGN: the dimensions' texts and points
// against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DgnOgrPeer.h"
#include "DgnTestSupport.h"
#include "cellplan/VcDGN.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "corvane/VcPluginContract.h"
#include "dgnfile/DgnDimension.h"
#include "dvtestkit/TraceCapture.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"

using namespace dgntest;
using namespace cellplan::detail;
namespace fs = std::filesystem;

namespace {

// Builds design files from byte vectors, loads them through LoadDGN and checks the entities and
// trace messages that come out. A test describes dimensions as Dim values, turns them into
// elements with Dimension and hands them to LoadFile, which writes the file, opens it and captures
// the messages. Of then picks the entities of one class in document order, so the indices in the
// checks follow the order of elements in the file. Loaded carries the result of one such round,
// and its entity pointers lead into the document's own list, so they must not be used after the
// document is gone.
struct Loaded {
    dvtest::Opened opened;
    std::vector<VcEntity*> all;
    // What was traced while this one file was opened; tests search it for the reason a dimension
    // was left out.
    std::string traces;
};

// A header whose master and sub-unit names are given.
Bytes NamedUnits(const char* master, const char* sub, int resolution = 10, int subUnits = 100) {
    Bytes h = Header(resolution, subUnits);
    // Exactly two bytes go in per name: a one-letter name stores its terminator as the second
    // byte, an empty one would be read past its end, and letters after the second are dropped.
    h[1120] = uint8_t(master[0]), h[1121] = uint8_t(master[1]);
    h[1122] = uint8_t(sub[0]), h[1123] = uint8_t(sub[1]);
    return h;
}

// Writes the header and elements as name.dgn and loads that file. The name becomes a file name, so
// the row names passed in by the table tests must be valid as one. A failed load is returned like
// any other, with its result code and an empty entity list, and the caller has to check for it.
Loaded LoadFile(const std::string& name, const std::vector<Bytes>& elements,
                const Bytes& header = NamedUnits("MM", "UM")) {
    // Static, so the directory is set up by the first call and shared by the later ones; a
    // repeated name writes to the same path again.
    static const fs::path dir = dvtest::FreshDir("cellplan dimensions");
    std::vector<Bytes> all{header};
    all.insert(all.end(), elements.begin(), elements.end());
    const fs::path path = Write(dir / (name + ".dgn"), File(all));
    // The capture has to exist before the file is opened, or messages of the load would be missed.
    dvtest::TraceCapture traces;
    Loaded l{dvtest::Open(&::LoadDGN, path.string()), {}, {}};
    l.traces = traces.Text();
    // Without a document there is no list to walk; all stays empty and Of then finds nothing.
    if (l.opened.doc) {
        unsigned int* pos = l.opened.doc->entList->GetHeadPosition();
        while (pos)
            l.all.push_back(static_cast<VcEntity*>(l.opened.doc->entList->GetNext(pos)));
    }
    return l;
}

// Matches by dynamic_cast, so classes derived from T are included, and keeps the order of the
// document's list, on which the index-based checks depend.
template <class T> std::vector<T*> Of(const Loaded& l) {
    std::vector<T*> v;
    for (VcEntity* e : l.all)
        if (auto* t = dynamic_cast<T*>(e))
            v.push_back(t);
    return v;
}

std::string Main(const VcDim* d) {
    return d && d->GetDText() && d->GetDText()->mainText ? d->GetDText()->mainText : "<none>";
}
// Here a missing tolerance and an empty one both read as "". Unlike Main, this needs a dimension
// that has its text data.
std::string Upper(const VcDim* d) {
    return d->GetDText()->upperTol ? d->GetDText()->upperTol : "";
}
std::string Lower(const VcDim* d) {
    return d->GetDText()->lowerTol ? d->GetDText()->lowerTol : "";
}

// A macro, so that a failure is reported at the line of the check. The point expression is
// evaluated twice and must have no side effects. The tolerance of 1e-6 is far finer than the usual
// file grid of 0.001, so points that fall between grid steps need a wider one.
#define EXPECT_POINT(p, X, Y)                                                                      \
    do {                                                                                           \
        EXPECT_NEAR((p).x, (X), 1e-6);                                                             \
        EXPECT_NEAR((p).y, (Y), 1e-6);                                                             \
    } while (0)

// Sets the type and the points and leaves the rest at Dim's defaults, which many expected values
// below rest on. It serves angular, radial and note types as well as linear ones.
Dim Linear(int type, std::vector<DimPoint> points) {
    Dim d;
    d.type = type;
    d.points = std::move(points);
    return d;
}

// A plain point in master units with no association; offset is how far out the dimension line
// lies, as in a line at y = 5 for an offset of 5 along x.
DimPoint At(double x, double y, double offset = 0.0) {
    DimPoint p;
    p.x = x, p.y = y, p.offset = offset;
    return p;
}

TEST(DgnDimensions, LinearChainsStacksAndCustom) {
    // A chain with offsets 5, 5, 5: the second line goes on from the
    // first's end; with 5, 5, -5 it starts the stack offset (3) out.
    Loaded chain =
        LoadFile("chain", {Dimension(Linear(1, {At(0, 0, 5), At(10, 0, 5), At(25, 0, 5)})),
                           Dimension(Linear(1, {At(0, 0, 5), At(10, 0, 5), At(25, 0, -5)}))});
    ASSERT_EQ(chain.opened.result, 0) << chain.traces;
    auto s = Of<VcDimSin>(chain);
    // Two elements of three points give two dimensions each: indices 0 and 1 are the first
    // element's, 2 and 3 the second's.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(Main(s[0]), "10");
    EXPECT_EQ(Main(s[1]), "15");
    EXPECT_POINT(s[0]->GetData()->linePoint, 5, 5);
    EXPECT_POINT(s[1]->GetData()->firstPoint, 10, 0);
    EXPECT_POINT(s[1]->GetData()->secondPoint, 25, 0);
    // The line point sits over the middle of its own segment: (10 + 25) / 2 = 17.5.
    EXPECT_POINT(s[1]->GetData()->linePoint, 17.5, 5);
    // The negative offset of the last point starts the stack, so the line lies at 5 + 3 = 8 and
    // not at 5 as in the plain chain.
    EXPECT_POINT(s[3]->GetData()->linePoint, 17.5, 8);
    EXPECT_EQ(s[0]->GetArrow()->firstKind, VD_ARROW_OPEN);

    // Type 3 measures from point 0, only its first dimension marks it.
    Loaded origin =
        LoadFile("from origin", {Dimension(Linear(3, {At(0, 0, 5), At(10, 0, 5), At(30, 0, 5)}))});
    auto o = Of<VcDimSin>(origin);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(Main(o[0]), "10");
    // 30 is the distance from point 0; measured from the previous point it would be 20.
    EXPECT_EQ(Main(o[1]), "30");
    EXPECT_EQ(o[0]->GetArrow()->firstKind, VD_ARROW_DOT);
    EXPECT_EQ(o[1]->GetArrow()->firstKind, VD_ARROW_NONE);
    EXPECT_EQ(o[1]->GetArrow()->secondKind, VD_ARROW_OPEN);

    // Stacked from point 0, each line 3 further out; a custom dimension
    // without a first offset runs through point 0; alignment 3 makes
    // neither.
    Dim stacked = Linear(4, {At(0, 0, 5), At(10, 0), At(20, 0), At(35, 0)});
    // The points differ in y as well, but the length is taken along x: the text is 10, not the
    // slant distance of about 10.77.
    Dim custom = Linear(15, {At(0, 0), At(10, 4)});
    Dim unaligned = custom;
    // The alignment is held in the flags from bit 12 up; this sets it to 3.
    unaligned.flags = 3u << 12;
    Loaded stack = LoadFile("stack", {Dimension(stacked), Dimension(custom), Dimension(unaligned)});
    auto k = Of<VcDimSin>(stack);
    // Three stacked dimensions, one custom one, and nothing from the element with alignment 3.
    ASSERT_EQ(k.size(), 4u);
    const char* texts[] = {"10", "20", "35"};
    // Middles of 0 to 10, 0 to 20 and 0 to 35, with the lines at 5, 5 + 3 and 5 + 6.
    const double lines[][2] = {{5, 5}, {10, 8}, {17.5, 11}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Main(k[size_t(i)]), texts[i]);
        EXPECT_POINT(k[size_t(i)]->GetData()->firstPoint, 0, 0);
        EXPECT_POINT(k[size_t(i)]->GetData()->linePoint, lines[i][0], lines[i][1]);
    }
    EXPECT_EQ(Main(k[3]), "10");
    EXPECT_POINT(k[3]->GetData()->linePoint, 5, 0);
}

TEST(DgnDimensions, ParallelAxesAreLeftOutAndSaid) {
    Dim d = Linear(1, {At(0, 0, 5), At(10, 0, 5)});
    d.axes[2] = 1.0, d.axes[3] = 0.0; // y axis along x
    // The extra line gives the file something to convert. A file whose dimensions all give nothing
    // fails to load, and the result check below would then stop the test.
    Loaded l = LoadFile("parallel", {Dimension(d), Line(0, 0, 1, 1)});
    ASSERT_EQ(l.opened.result, 0);
    EXPECT_TRUE(Of<VcDimSin>(l).empty());
    EXPECT_NE(l.traces.find("dimension elements were left out: whose extension lines run "
                            "parallel to their dimension line (1)"),
              std::string::npos)
        << l.traces;
}

// Point 0 is the centre, point 1 lies on the circle and point 2 places the dimension line.
TEST(DgnDimensions, ParallelDiameter) {
    Dim d = Linear(13, {At(0, 0), At(5, 0), At(3, 20)});
    Loaded l = LoadFile("parallel diameter", {Dimension(d)});
    auto s = Of<VcDimSin>(l);
    ASSERT_EQ(s.size(), 1u);
    // The C++ escape stands for one backslash, which precedes a diameter's number. The value is
    // twice the radius of 5.
    EXPECT_EQ(Main(s[0]), "\\10");
    EXPECT_POINT(s[0]->GetData()->firstPoint, 5, 0);
    // The second end is point 1 mirrored through the centre.
    EXPECT_POINT(s[0]->GetData()->secondPoint, -5, 0);
    // Point 2 gives the height of 20, but its x of 3 is not used: the line point lies midway
    // between the two ends, at x = 0.
    EXPECT_POINT(s[0]->GetData()->linePoint, 0, 20);
}

TEST(DgnDimensions, Angles) {
    // Between two lines: radius 15, the extension lines to 15 + G1 (1).
    Dim between = Linear(9, {At(0, 0), At(10, 0, 5), At(0, 10)});
    // Zero primary gives whole degrees, "90^"; with the default an angle is written with two
    // decimals, as "60.00^" in the axis test.
    between.primary = 0;
    // The same two rays in the other order. Angles run counterclockwise from the first ray to the
    // second, so from 90 degrees round to 0 is 270.
    Dim reversed = Linear(9, {At(0, 0), At(0, 10, 5), At(10, 0)});
    reversed.primary = 0;
    Dim chain = Linear(5, {At(0, 0), At(10, 0), At(0, 10), At(-10, 0)});
    chain.primary = 0;
    Dim stack = chain;
    stack.type = 7;
    // The distance between stacked arcs, set here so that the second arc has radius 10 + 2 = 12.
    stack.g[7] = 2.0;
    Loaded l = LoadFile(
        "angles", {Dimension(between), Dimension(reversed), Dimension(chain), Dimension(stack)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto a = Of<VcDimAng>(l);
    auto lines = Of<VcLine>(l);
    // One arc each from the first two elements and two each from the chain and the stack, every
    // one with two extension lines: 6 arcs and 12 lines.
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(Main(a[0]), "90^");
    EXPECT_NEAR(a[0]->GetData()->value, 90.0, 1e-9);
    // The middle of the arc, at 45 degrees on radius 10 + 5 = 15.
    const double m = 15.0 / std::sqrt(2.0);
    EXPECT_POINT(a[0]->GetData()->positionPoint, m, m);
    // The text stands across the ray at 45 degrees: 45 - 90 = -45, written as 315.
    EXPECT_NEAR(a[0]->GetDText()->angle, 315.0, 1e-9);
    VcPoint2D p, q;
    lines[0]->DataGet(&p, &q);
    EXPECT_POINT(p, 0, 0);
    EXPECT_POINT(q, 16, 0);
    EXPECT_EQ(Main(a[1]), "270^");
    // The chain: two angles of radius 10, the second from the first's
    // second ray; the stack's second arc 2 further out.
    EXPECT_EQ(Main(a[2]), "90^");
    EXPECT_EQ(Main(a[3]), "90^");
    EXPECT_POINT(a[3]->GetData()->endPoints[0], 0, 10);
    // The stack measures each angle from the first ray, so its second one is 180 where the chain's
    // second is 90.
    EXPECT_EQ(Main(a[5]), "180^");
    EXPECT_POINT(a[5]->GetData()->endPoints[1], -12, 0);
}

TEST(DgnDimensions, RadiusDiameterAndCentreMark) {
    Dim radius = Linear(11, {At(0, 0), At(-5, 0)});
    radius.primary = 0;
    Dim free = Linear(12, {At(0, 0), At(-5, 0), At(0, 0)});
    free.primary = 0;
    Dim offset = free;
    // The offset on the third point moves the end of the leader by that amount: from x = -1 in the
    // element without it to x = 1 here.
    offset.points[2].offset = 2.0;
    Dim mark = Linear(19, {At(5, 5)});
    // Half the length of the mark's strokes: around (5, 5) they run from 3 to 7 in x and in y.
    mark.g[8] = 2.0;
    Loaded l = LoadFile("radial",
                        {Dimension(radius), Dimension(free), Dimension(offset), Dimension(mark)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto d = Of<VcDimDia>(l);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]->GetDimType(), VD_DIM_RADIUS);
    EXPECT_EQ(Main(d[0]), "R5");
    EXPECT_POINT(d[0]->GetData()->leaderPoint, -1, 0);
    // The measured point lies to the left of the centre, at 180 degrees, yet the text reads at 0
    // and is not upside down.
    EXPECT_NEAR(d[0]->GetDText()->angle, 0.0, 1e-9);
    EXPECT_EQ(d[1]->GetDimType(), VD_DIM_DIAMETER);
    EXPECT_EQ(Main(d[1]), "\\10");
    EXPECT_POINT(d[1]->GetData()->leaderPoint, -1, 0);
    EXPECT_POINT(d[2]->GetData()->leaderPoint, 1, 0);
    auto lines = Of<VcLine>(l);
    // Both lines are the centre mark's, which gives no dimension entity; the three radial
    // dimensions add no lines of their own.
    ASSERT_EQ(lines.size(), 2u);
    VcPoint2D p, q;
    lines[0]->DataGet(&p, &q);
    EXPECT_POINT(p, 3, 5);
    EXPECT_POINT(q, 7, 5);
    lines[1]->DataGet(&p, &q);
    EXPECT_POINT(p, 5, 3);
    EXPECT_POINT(q, 5, 7);
}

// ---- number formats of whole files ----

struct FormatRow {
    // Doubles as the file name and as the label of a failed check.
    const char* name;
    // Applied to a plain two-point linear dimension just before it is written, so a row states
    // just what differs from the defaults.
    std::function<void(Dim&)> set;
    double length; // between the two points
    const char* value;
    const char* upper;
    const char* lower;
    // Picks a header in inches with 1000 sub-units each. Rows that leave it out get the millimetre
    // header.
    bool inch = false;
};

TEST(DgnDimensions, NumberFormatsOfFiles) {
    const FormatRow rows[] = {
        {"metric decimals", [](Dim& d) { d.flags = kDimKeepLeadingZero; }, 12.346, "12.35", "", ""},
        {"decimal comma",
         [](Dim& d) {
             // Keeps one decimal where the default keeps two. Trailing zeros are dropped in both:
             // 10.0 reads "10" in the rows with default decimals.
             d.primary = 0x81;
             d.format = kFmtComma;
             d.flags = kDimKeepLeadingZero;
         },
         12.5, "12,5", "", ""},
        {"inch and thousandths",
         [](Dim& d) {
             // With no decimals the rest goes into whole sub-units: 0.25 x 1000 = 250TH.
             d.primary = 0;
             d.flags = kDimUnitsDisplay;
             d.format = kFmtMasterSub | kFmtLabels;
         },
         3.25, "3IN 250TH", "", "", true},
        {"feet and inches from a units block",
         [](Dim& d) {
             d.primary = 0;
             d.flags = kDimUnitsDisplay;
             d.format = kFmtMasterSub | kFmtLabels | kFmtDash;
             // The block's units replace those of the file, whose header says MM and UM: 0.5 x 12
             // = 6IN. The dash flag puts the "-" between the two parts.
             d.blocks = {UnitsBlock(12, "FT", "IN")};
         },
         3.5, "3FT-6IN", "", ""},
        {"eighths",
         [](Dim& d) {
             // Selects eighths: 2.3 x 8 = 18.4 rounds to 18, and 18/8 is reduced to 2 1/4. The
             // expected text ends in a blank, which the comparison needs.
             d.primary = 4;
             d.flags = kDimKeepLeadingZero;
         },
         2.3, "2 1/4 ", "", ""},
        {"limits",
         [](Dim& d) {
             d.primary = 0x81;
             d.flags = kDimKeepLeadingZero | kDimTolerance | kDimLimits;
             // The lower tolerance comes first and the upper second, so the limits are 10 + 0.1
             // and 10 - 0.2. Limits take the place of the value, and the main text is empty.
             d.blocks = {ToleranceBlock(0.2, 0.1)};
         },
         10.0, "", "10.1", "9.8"},
        {"equal tolerances",
         [](Dim& d) {
             // Equal tolerances share one text, marked by a backquote and stored as the upper one.
             // Without the leading-zero flag 0.05 is written ".05"; the next row sets the flag and
             // gets "+0.1".
             d.flags = kDimTolerance;
             d.blocks = {ToleranceBlock(0.05, 0.05)};
         },
         10.0, "10", "`.05", ""},
        {"unequal tolerances",
         [](Dim& d) {
             d.flags = kDimTolerance | kDimKeepLeadingZero;
             d.blocks = {ToleranceBlock(0.2, 0.1)};
         },
         10.0, "10", "+0.1", "-0.2"},
        {"tolerance flag without its block", [](Dim& d) { d.flags = kDimTolerance; }, 10.0, "10",
         "", ""},
        {"tolerance block without its flag", [](Dim& d) { d.blocks = {ToleranceBlock(0.2, 0.1)}; },
         10.0, "10", "", ""},
        {"replacement text",
         [](Dim& d) {
             // An offset into the texts below, where this point's zero-terminated string starts.
             // The flag on the point makes that string stand in for the measured value.
             d.points[1].textOffset = 0;
             d.points[1].flags = kPointReplaces;
             d.texts = {'S', 'E', 'E', ' ', 'A', 0};
         },
         10.0, "SEE A", "", ""},
        {"dimension scale", [](Dim& d) { d.dimScale = 2.0; }, 10.0, "20", "", ""},
    };
    for (const FormatRow& r : rows) {
        Dim d = Linear(1, {At(0, 0, 5), At(r.length, 0, 5)});
        // Runs after the points are set, because the replacement text row changes points[1].
        r.set(d);
        Loaded l = LoadFile(r.name, {Dimension(d)},
                            r.inch ? NamedUnits("IN", "TH", 1, 1000) : NamedUnits("MM", "UM"));
        auto s = Of<VcDimSin>(l);
        ASSERT_EQ(s.size(), 1u) << r.name << l.traces;
        EXPECT_EQ(Main(s[0]), r.value) << r.name;
        EXPECT_EQ(Upper(s[0]), r.upper) << r.name;
        EXPECT_EQ(Lower(s[0]), r.lower) << r.name;
        // The measured point stays where it was drawn. For the scaled row the text says 20 while
        // the point is still at x = 10.
        EXPECT_POINT(s[0]->GetData()->secondPoint, r.length, 0);
    }
}

TEST(DgnDimensions, AngleLimitsAndTolerances) {
    // Limits of an angle are written as angles; a plus-minus tolerance is
    // not shown on an angle.
    Dim limits = Linear(9, {At(0, 0), At(10, 0, 5), At(0, 10)});
    limits.primary = 0;
    limits.flags = kDimTolerance | kDimLimits;
    // Lower 1, upper 2: the limits of the 90 degree angle become 89 and 92.
    limits.blocks = {ToleranceBlock(1, 2)};
    Dim pm = limits;
    pm.flags = kDimTolerance;
    Loaded l = LoadFile("angle limits", {Dimension(limits), Dimension(pm)});
    auto a = Of<VcDimAng>(l);
    ASSERT_EQ(a.size(), 2u);
    // As with lengths, limits leave the main text empty; the plus-minus case below keeps it.
    EXPECT_EQ(Main(a[0]), "");
    EXPECT_EQ(Upper(a[0]), "92^");
    EXPECT_EQ(Lower(a[0]), "89^");
    EXPECT_EQ(Main(a[1]), "90^");
    EXPECT_EQ(Upper(a[1]), "");
}

// ---- associated points ----

struct AssocRow {
    const char* name;
    DimPoint point;
    // The place where the dimension's first point has to land; not looked at when resolves is
    // false.
    double x, y;
    bool resolves = true;
};

TEST(DgnDimensions, AssociatedPoints) {
    // The targets: a line (1), a line string of five vertices (2), an arc
    // from 0 with a sweep of 90 (3), a full-turn arc (4), an ellipse (5), a
    // cell (6), a second line crossing the first (7), and a line without
    // its identifier bit (8).
    Bytes hidden = WithId(Line(0, 0, 1, 1), 8);
    // The identifier itself stays in the element and just the bit that announces it is cleared, so
    // a search by number alone would wrongly find it.
    hidden[33] &= ~0x08;
    const std::vector<Bytes> targets = {
        WithId(Line(0, 0, 10, 0), 1),
        WithId(LineString({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 4}}), 2),
        WithId(Arc(0, 0, 5, 0, 90), 3),
        WithId(Arc(20, 0, 2, 0, 0), 4),
        WithId(Ellipse(0, 0, 4, 2, 0), 5),
        WithId(CellHeader(7, 8), 6),
        WithId(Line(5, -5, 5, 5), 7),
        hidden,
    };
    // Assoc takes the kind, the identifier and the kind's own values. Kind 1 has vertex, numerator
    // and denominator: {0, 1, 2} is halfway from vertex 0 to vertex 1, x = 5. Kind 6 has a
    // fraction as two words, low word first, then the vertex. Kind 3 chooses centre, start or end
    // with its last value. Kind 2 has the second element's identifier, again low word first.
    // Identifier 65537 has 1 in its low 16 bits, so it would hit the first line if it were cut
    // short.
    const AssocRow rows[] = {
        {"line middle", Assoc(1, 1, {0, 1, 2}), 5, 0},
        {"line end by vertex 1", Assoc(1, 1, {1, 1, 3}), 10, 0},
        {"zero denominator", Assoc(1, 1, {0, 1, 0}), 0, 0, false},
        {"string vertex 3 to 4", Assoc(6, 2, {int16_t(0), int16_t(0x4000), 3}), 3, 2},
        {"string vertex past the last segment", Assoc(6, 2, {0, 0, 4}), 0, 0, false},
        {"arc centre", Assoc(3, 3, {0, 0, 1}), 0, 0},
        {"arc start", Assoc(3, 3, {0, 0, 2}), 5, 0},
        {"arc end", Assoc(3, 3, {0, 0, 3}), 0, 5},
        {"full-turn arc end", Assoc(3, 4, {0, 0, 3}), 22, 0},
        {"ellipse end is its start", Assoc(3, 5, {0, 0, 3}), 4, 0},
        {"cell origin", Assoc(7, 6, {}), 7, 8},
        {"origin of no cell", Assoc(7, 1, {}), 0, 0, false},
        {"intersection", Assoc(2, 1, {7, 0}), 5, 0},
        {"intersection with an arc", Assoc(2, 1, {3, 0}), 0, 0, false},
        {"unknown identifier", Assoc(1, 99, {0, 1, 2}), 0, 0, false},
        {"identifier bit clear", Assoc(1, 8, {0, 1, 2}), 0, 0, false},
        {"identifier past 16 bits", Assoc(1, 65536 + 1, {0, 1, 2}), 0, 0, false},
        {"unknown kind", Assoc(4, 1, {0, 1, 2}), 0, 0, false},
    };
    // The fraction of kind 6 is a 31-bit fraction: 0x40000000 / (2^31 - 1)
    // is a hair over a half.
    const double half = double(0x40000000) / 2147483647.0;
    for (const AssocRow& r : rows) {
        // The second point is plain and away from every target, so the outcome depends on the
        // associated point alone.
        Dim d = Linear(1, {r.point, At(30, 30, 5)});
        std::vector<Bytes> elements = targets;
        elements.push_back(Dimension(d));
        Loaded l = LoadFile(r.name, elements);
        auto s = Of<VcDimSin>(l);
        // A point that cannot be placed drops the whole dimension and must be reported; it must
        // not fall back to (0, 0).
        if (!r.resolves) {
            EXPECT_TRUE(s.empty()) << r.name;
            EXPECT_NE(l.traces.find("with an associated point that names no element"),
                      std::string::npos)
                << r.name << l.traces;
            continue;
        }
        ASSERT_EQ(s.size(), 1u) << r.name << l.traces;
        // This row goes up the segment from (3, 0) to (3, 4), so its fraction is multiplied by the
        // segment's length of 4.
        const double y = std::string(r.name) == "string vertex 3 to 4" ? 4 * half : r.y;
        EXPECT_NEAR(s[0]->GetData()->firstPoint.x, r.x, 1e-6) << r.name;
        EXPECT_NEAR(s[0]->GetData()->firstPoint.y, y, 1e-6) << r.name;
    }
}

// The file is read as it is walked and what lies behind is given back: a
// dimension whose associated point names an element megabytes before it
// still finds it, and one named after it too; of two elements that carry
// one identifier the first is the one found, the intersection of two far
// elements holds both while it is worked out, and an identifier nothing
// carries leaves its dimension out, said.
TEST(DgnDimensions, AssociatedPointsFarFromTheirElements) {
    std::vector<Bytes> elements{WithId(Line(0, 0, 10, 0), 1), WithId(Line(5, -5, 5, 5), 4)};
    for (int i = 0; i < 50000; ++i)
        elements.push_back(Line(i, 5, i, 6));
    // Repeats identifier 1 at y = 40. If this later line were the one found, the first dimension
    // would start at (5, 40) and not at (5, 0).
    elements.push_back(WithId(Line(0, 40, 10, 40), 1));
    elements.push_back(Dimension(Linear(1, {Assoc(1, 1, {0, 1, 2}), At(30, 30, 5)})));
    elements.push_back(Dimension(Linear(1, {Assoc(1, 2, {0, 1, 2}), At(30, 30, 5)})));
    elements.push_back(Dimension(Linear(1, {Assoc(2, 4, {1, 0}), At(30, 30, 5)})));
    elements.push_back(Dimension(Linear(1, {Assoc(1, 3, {0, 1, 2}), At(30, 30, 5)})));
    for (int i = 0; i < 50000; ++i)
        elements.push_back(Line(i, 7, i, 8));
    elements.push_back(WithId(Line(0, 20, 4, 20), 2));
    Loaded l = LoadFile("far", elements);
    ASSERT_TRUE(l.opened.doc) << l.traces;
    // 2 + 50000 + 1 + 50000 + 1: every line comes through, those with repeated or unused
    // identifiers too.
    EXPECT_EQ(Of<VcLine>(l).size(), 100004u);
    auto s = Of<VcDimSin>(l);
    // Four dimensions were written, and the one tied to identifier 3 is missing.
    ASSERT_EQ(s.size(), 3u) << l.traces;
    EXPECT_POINT(s[0]->GetData()->firstPoint, 5, 0);
    // The middle of the line from (0, 20) to (4, 20), which comes at the very end of the file,
    // after the dimension that names it.
    EXPECT_POINT(s[1]->GetData()->firstPoint, 2, 20);
    EXPECT_POINT(s[2]->GetData()->firstPoint, 5, 0);
    EXPECT_NE(l.traces.find("with an associated point that names no element"), std::string::npos)
        << l.traces;
}

TEST(DgnDimensions, RelativePointsFollowPointZero) {
    Dim d = Linear(1, {At(10, 10, 5), At(5, 0, 5), At(8, 0, 5)});
    // Flags 2 and 4 both make a point relative to point 0 at (10, 10): (5, 0) becomes (15, 10) and
    // (8, 0) becomes (18, 10). Adding up from the previous point would give x = 23 for the last.
    d.points[1].flags = 2;
    d.points[2].flags = 4;
    Loaded l = LoadFile("relative", {Dimension(d)});
    auto s = Of<VcDimSin>(l);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_POINT(s[0]->GetData()->secondPoint, 15, 10);
    EXPECT_POINT(s[1]->GetData()->secondPoint, 18, 10); // point 0's, not the previous point's
}

TEST(DgnDimensions, LabelLineAndNote) {
    // The label line on segment 3 to 4 of a line string; its own points run
    // right to left, so both texts read left to right.
    Dim label;
    label.type = 52;
    label.primary = 0x81;
    label.flags = kDimKeepLeadingZero;
    // Vertex 3 with the fraction 0/1 is (3, 0) itself, so the label's own line runs from there to
    // (-10, 0).
    label.points = {Assoc(1, 2, {3, 0, 1}), At(-10, 0)};
    Dim note;
    note.type = 53;
    note.points = {At(0, 0), At(10, 10), At(20, 10)};
    note.points[2].textOffset = 0;
    note.points[2].flags = kPointReplaces;
    note.texts = {'N', 'O', 'T', 'E', 0};
    Loaded l =
        LoadFile("label and note", {WithId(LineString({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 4}}), 2),
                                    Dimension(label), Dimension(note)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto t = Of<VcText>(l);
    // The label gives two texts, angle and length, and the note gives the third.
    ASSERT_EQ(t.size(), 3u);
    // The labelled segment goes straight up, at 90 degrees; the 180 is the direction of the
    // label's own points. The length of 4 below is the segment's.
    EXPECT_EQ(std::string(t[0]->GetText()->text), "180^");
    EXPECT_EQ(std::string(t[1]->GetText()->text), "4");
    EXPECT_NEAR(t[0]->GetText()->angle, 0.0, 1e-9);
    const double lift = 1.0 + 0.5; // half the text height and G2
    // The two texts sit on opposite sides of the label line, by the same distance.
    EXPECT_POINT(t[0]->GetText()->insertPoint, 3, -lift);
    EXPECT_POINT(t[1]->GetText()->insertPoint, 3, lift);
    auto lea = Of<VcDimLea>(l);
    ASSERT_EQ(lea.size(), 1u);
    EXPECT_EQ(lea[0]->GetData()->count, 3);
    EXPECT_EQ(std::string(t[2]->GetText()->text), "NOTE");
}

TEST(DgnDimensions, UnconvertedAndDamagedElementsAreSaid) {
    Dim unknown = Linear(14, {At(0, 0), At(1, 0)});
    Bytes cut = Dimension(Linear(1, {At(0, 0), At(1, 0)}));
    // With this byte changed the element announces more points than it has room for, which the
    // reader has to notice before it reads them.
    cut[49] = 90;
    // The plain line lets the load succeed although neither dimension converts; the last check
    // shows the result without such an element.
    Loaded l = LoadFile("left out", {Dimension(unknown), cut, Line(0, 0, 1, 0)});
    ASSERT_EQ(l.opened.result, 0);
    EXPECT_NE(l.traces.find("of dimension type 14, which this reader does not convert (1)"),
              std::string::npos)
        << l.traces;
    EXPECT_NE(l.traces.find("damaged, points past the element's end (1)"), std::string::npos)
        << l.traces;
    // A file of nothing but dimensions that give nothing fails.
    Loaded none = LoadFile("nothing", {Dimension(unknown)});
    EXPECT_EQ(none.opened.result, 1);
}

} // namespace

namespace {

// GDAL reads no dimension element, but it reads the elements dimensions
// are tied to, with their identifiers: the points placed on them agree
// with its reading, and the elements, levels and points it reports are
// those the load made.
TEST(DgnDimensions, AssociatedPointsAgreeWithGdal) {
    Dim linear = Linear(1, {Assoc(1, 1, {0, 1, 2}), Assoc(6, 2, {0, 0, 3})});
    // Level 6 is used by none of the three tied elements, which are on levels 3, 4 and 5.
    linear.level = 6;
    Dim radius = Linear(11, {Assoc(3, 3, {0, 0, 1}), Assoc(3, 3, {0, 0, 3})});
    radius.level = 6;
    Loaded l = LoadFile(
        "with gdal", {WithId(Line(1, 2, 9, 6, 3), 1),
                      WithId(LineString({{0, 0}, {1, 0}, {2, 1}, {3, 5}, {4, 4}}, 4, 4), 2),
                      WithId(Arc(10, 10, 5, 30, 90, 5), 3), Dimension(linear), Dimension(radius)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    DV_NEED_PEER(dvtest::HavePeer("ogrinfo"), "ogrinfo (GDAL)");
    bool ran = false;
    const std::vector<Feature> peer = Ogr(l.opened.doc->path.GetString(), &ran);
    ASSERT_TRUE(ran);
    ASSERT_EQ(peer.size(), 3u);
    // The three elements GDAL reports come first, followed by the two dimensions, so one index
    // serves both lists in the loop below.
    ASSERT_EQ(l.all.size(), 5u);
    auto* doc = l.opened.doc.get();
    auto onLevel = [&](VcEntity* e, int level) {
        // Levels count from 1 and the array from 0; a level of 0 would index before its start.
        VcList& list = static_cast<VcDGN*>(doc)->levelLists[level - 1];
        unsigned int* pos = list.GetHeadPosition();
        while (pos)
            if (list.GetNext(pos) == e)
                return true;
        return false;
    };
    for (size_t i = 0; i < peer.size(); ++i) {
        EXPECT_TRUE(onLevel(l.all[i], peer[i].level)) << i;
        // The identifiers were given as 1, 2 and 3 in file order.
        EXPECT_EQ(peer[i].link, int(i) + 1) << i;
    }
    EXPECT_TRUE(onLevel(l.all[3], 6));
    EXPECT_TRUE(onLevel(l.all[4], 6));
    const auto& line = peer[0].points;
    const auto& string = peer[1].points;
    const auto& arc = peer[2].points;
    ASSERT_EQ(line.size(), 2u);
    ASSERT_EQ(string.size(), 5u);
    ASSERT_GE(arc.size(), 2u);
    auto s = Of<VcDimSin>(l);
    auto d = Of<VcDimDia>(l);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(d.size(), 1u);
    // The line runs from (1, 2) to (9, 6), so the point should be (5, 4); it is worked out from
    // GDAL's reading so that both readers are compared.
    EXPECT_POINT(s[0]->GetData()->firstPoint, (line[0].first + line[1].first) / 2,
                 (line[0].second + line[1].second) / 2);
    EXPECT_POINT(s[0]->GetData()->secondPoint, string[3].first, string[3].second);
    // The arc's end on GDAL's stroked arc, its radius the distance to it.
    const VcPoint2D c = d[0]->GetData()->center;
    EXPECT_NEAR(std::hypot(arc.back().first - c.x, arc.back().second - c.y), 5.0, 1e-6);
    EXPECT_NEAR(d[0]->GetData()->radius, 5.0, 1e-6);
    // The arc starts at 30 degrees and sweeps 90, so it ends at 120, which should be the last
    // point of GDAL's stroked arc.
    EXPECT_POINT(
        VcPoint2D(c.x + 5.0 * std::cos(120 * M_PI / 180), c.y + 5.0 * std::sin(120 * M_PI / 180)),
        arc.back().first, arc.back().second);
}

} // namespace

namespace {

// Every dimension type of these tests in one file, with the elements its
// points are tied to.
std::vector<Bytes> EveryKind() {
    std::vector<Bytes> e = {WithId(Line(0, 0, 10, 0), 1),
                            WithId(LineString({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 4}}), 2),
                            WithId(Arc(0, 0, 5, 0, 90), 3)};
    // One element with an associated point, a replacement text and both kinds of block, so that
    // damage can reach each of these parts in turn.
    Dim tol = Linear(1, {Assoc(1, 1, {0, 1, 2}), At(20, 0, 5), At(30, 0, 5)});
    tol.flags = kDimTolerance;
    tol.blocks = {ToleranceBlock(0.1, 0.2), UnitsBlock(12, "FT", "IN")};
    tol.points[1].textOffset = 0;
    tol.points[1].flags = kPointReplaces;
    tol.texts = {'A', 'B', 0, 0};
    e.push_back(Dimension(tol));
    for (int type : {3, 4, 15}) {
        Dim d = Linear(type, {At(0, 0, 5), At(10, 0), At(20, 0)});
        e.push_back(Dimension(d));
    }
    for (int type : {5, 6, 7, 9, 50, 51})
        e.push_back(Dimension(Linear(type, {At(0, 0), At(10, 0, 2), At(0, 10), At(-5, 5)})));
    for (int type : {11, 12, 13, 19})
        e.push_back(Dimension(Linear(type, {Assoc(3, 3, {0, 0, 1}), At(5, 0), At(3, 9, 1)})));
    Dim label = Linear(52, {Assoc(1, 2, {3, 0, 1}), At(-10, 0)});
    e.push_back(Dimension(label));
    Dim note = Linear(53, {At(0, 0), At(10, 10), At(20, 10)});
    note.points[2].textOffset = 0;
    note.points[2].flags = kPointReplaces;
    note.texts = {'N', 0};
    e.push_back(Dimension(note));
    return e;
}

TEST(DgnDimensions, DamagedCopies) {
    // Cut at 16 points and with bytes flipped: no crash, no hang, no
    // sanitizer report.
    const fs::path dir = dvtest::FreshDir("cellplan dimension damage");
    std::vector<Bytes> all{Header()};
    for (Bytes& b : EveryKind())
        all.push_back(std::move(b));
    const fs::path file = Write(dir / "every kind.dgn", File(all));
    // The undamaged file must load first; otherwise the damaged copies could all be refused early
    // and the run would show nothing.
    const dvtest::Opened whole = dvtest::Open(&::LoadDGN, file.string());
    ASSERT_EQ(whole.result, 0);
    dvtest::ExpectCleanOnDamage(
        file,
        [](const std::string& path) {
            const dvtest::Opened o = dvtest::Open(&::LoadDGN, path);
            // Status 2 marks a result code that disagrees with whether there is a document. The
            // check below accepts 0 and 1, so a damaged copy may load or fail, but must do so
            // consistently.
            return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
        },
        [](const dvtest::Damage& d, int status) { EXPECT_LE(status, 1) << d.label; }, 16);
}

TEST(DgnDimensions, DrawnInTheFilesTextColour) {
    // A linear dimension alone, its text in colour 3 of the file's table
    // (red) and its lines in colour 1 (blue).
    const fs::path dir = dvtest::FreshDir("cellplan dimension draw");
    Dim d = Linear(1, {At(0, 0, 10), At(100, 0, 10)});
    d.colour = 1;
    d.textColour = 3;
    d.alternateColour = true;
    // Text a tenth as high as the dimension is long covers enough pixels at 400 x 200 to be
    // counted.
    d.textHeight = d.textWidth = 10.0;
    d.g[5] = 5.0;
    const fs::path dgn = Write(dir / "one dimension.dgn", File({Header(), Dimension(d)}));
    const std::string png = (dir / "one dimension.png").string();
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", dgn.string(), png, "--gdi", "--size", "400x200"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.c_str()));
    ASSERT_TRUE(image);
    int red = 0, blue = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const dvp::DvColorRef c = image->Pixel(x, y);
            // Red is in the lowest byte, then green, then blue.
            const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
            // Counts pixels close to pure red; ones blended with the background or with the blue
            // lines are left out by the thresholds.
            red += r > 200 && g < 60 && b < 60;
            blue += b > 200 && g < 60 && r < 60;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
}

} // namespace

namespace {

TEST(DgnDimensions, AxisAnglesAndInwardExtensions) {
    // Rays at 90 and 150 degrees, the arc 15 out: its middle at 120
    // degrees, so the text reads at 30 degrees. Type 50 then closes the arc
    // end to point 2, type 51 the arc start to point 1.
    const double c = std::cos(150 * M_PI / 180), s = std::sin(150 * M_PI / 180);
    // Both measured points are 10 from the centre, and the offset of 5 puts the arc at radius 15.
    Dim axis = Linear(50, {At(0, 0), At(0, 10, 5), At(10 * c, 10 * s)});
    Dim other = axis;
    other.type = 51;
    // An arc's angle with a negative offset: the extension lines start G0
    // inside the points and run inward.
    Dim inward = Linear(6, {At(0, 0), At(10, 0, -2), At(0, 10)});
    Loaded l = LoadFile("axis angles", {Dimension(axis), Dimension(other), Dimension(inward)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto a = Of<VcDimAng>(l);
    auto lines = Of<VcLine>(l);
    ASSERT_EQ(a.size(), 3u);
    // Types 50 and 51 draw one extension line each, on opposite sides, and the inward angle draws
    // two.
    ASSERT_EQ(lines.size(), 4u);
    // Point 2 lies on the file's grid of 0.001, a hair off 150 degrees.
    EXPECT_NEAR(a[0]->GetDText()->angle, 30.0, 1e-3);
    EXPECT_EQ(Main(a[0]), "60.00^");
    VcPoint2D p, q;
    lines[0]->DataGet(&p, &q);
    // From the arc's end at radius 15 back to point 2 at radius 10.
    EXPECT_NEAR(p.x, 15 * c, 1e-3);
    EXPECT_NEAR(p.y, 15 * s, 1e-3);
    EXPECT_NEAR(q.x, 10 * c, 1e-3);
    EXPECT_NEAR(q.y, 10 * s, 1e-3);
    lines[1]->DataGet(&p, &q);
    // Type 51 closes the other side, along the first ray at 90 degrees. Its points lie exactly on
    // the grid, so the narrow tolerance holds.
    EXPECT_POINT(p, 0, 15);
    EXPECT_POINT(q, 0, 10);
    lines[2]->DataGet(&p, &q);
    // Half a unit inside the measured point at x = 10; a positive offset would send the line
    // outward.
    EXPECT_POINT(p, 9.5, 0);
    EXPECT_POINT(q, 6.5, 0);
}

TEST(DgnDimensions, NotesLabelsAndUnitsOfOneElement) {
    Dim seven = Linear(53, {At(0, 0), At(1, 1), At(2, 1), At(3, 2), At(4, 2), At(5, 3), At(6, 3)});
    Dim one = Linear(53, {At(0, 0)});
    Dim label = Linear(52, {Assoc(1, 77, {0, 0, 1}), At(5, 0)});
    // Replaces the associated point with a plain one, so the label names no element at all.
    label.points[0] = At(0, 0);
    Dim feet = Linear(1, {At(0, 0, 5), At(3.5, 0, 5)});
    feet.primary = 0;
    feet.flags = kDimUnitsDisplay;
    feet.format = kFmtMasterSub | kFmtLabels | kFmtDash;
    feet.blocks = {UnitsBlock(12, "FT", "IN")};
    Dim file = feet;
    // The same dimension without its block, written after the one that has it: units carried over
    // from the earlier element would show up here as "3FT-6IN".
    file.blocks.clear();
    Loaded l = LoadFile("notes and units", {Dimension(seven), Dimension(one), Dimension(label),
                                            Dimension(feet), Dimension(file)});
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto lea = Of<VcDimLea>(l);
    ASSERT_EQ(lea.size(), 1u);
    // Seven points were given; the leader keeps six.
    EXPECT_EQ(lea[0]->GetData()->count, 6);
    EXPECT_NE(l.traces.find("note leaders of more than six points keep their first six: 1"),
              std::string::npos)
        << l.traces;
    EXPECT_NE(l.traces.find("notes of fewer than two points (1)"), std::string::npos);
    EXPECT_NE(l.traces.find("label lines whose labelled element is missing or no line (1)"),
              std::string::npos);
    // The units block serves its own element only.
    auto s = Of<VcDimSin>(l);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(Main(s[0]), "3FT-6IN");
    // The file's own units, with 100 sub-units per master unit: 0.5 x 100 = 50UM.
    EXPECT_EQ(Main(s[1]), "3MM-50UM");
}

} // namespace

namespace {

// Dimensions inside a shared cell definition or an attached file belong to
// the cell or the attachment, placed with it, not to the drawing at the
// definition's own coordinates.
TEST(DgnDimensions, InsideCellsAndAttachedFiles) {
    const fs::path dir = dvtest::FreshDir("cellplan dimension cells");
    const Bytes member = Dimension(Linear(1, {At(0, 0, 5), At(10, 0, 5)}));
    Bytes def = Element(34, 1, 180);
    PutText(def, 164, "DIMS");
    // The length in words that tells the reader how far the definition reaches. It has to cover
    // the member, or the dimension would be taken for one of the drawing's own.
    Put16(def, 36, uint16_t((member.size() + 142) / 2));
    Bytes instance = Element(35, 3, 180, 2);
    PutDouble(instance, 76, 1), PutDouble(instance, 84, 0), PutDouble(instance, 92, 0),
        PutDouble(instance, 100, 1);
    Put32(instance, 148, uint32_t(U(10))), Put32(instance, 152, uint32_t(U(20)));
    PutText(instance, 164, "DIMS");
    // Written before the master file is opened and into the same directory, because the attachment
    // names it without a path.
    Write(dir / "ref.dgn", File({Header(), member}));
    Bytes attach = Element(5, 9, 292);
    PutText(attach, 38, "ref.dgn");
    PutDouble(attach, 200, 1), PutDouble(attach, 224, 1), PutDouble(attach, 272, 1);
    const dvtest::Opened o = dvtest::Open(
        &::LoadDGN,
        Write(dir / "master.dgn", File({Header(), def, member, instance, attach})).string());
    ASSERT_EQ(o.result, 0);
    std::vector<VcEntity*> top;
    unsigned int* pos = o.doc->entList->GetHeadPosition();
    while (pos)
        top.push_back(static_cast<VcEntity*>(o.doc->entList->GetNext(pos)));
    // The placed cell and the attachment. The definition and the dimension inside it must not
    // appear at the top level.
    ASSERT_EQ(top.size(), 2u);
    for (VcEntity* e : top) {
        auto* g = dynamic_cast<VcGroup2D*>(e);
        ASSERT_NE(g, nullptr);
        // Each group holds the one dimension, which shows that it went into the cell or attachment
        // and was not lost.
        ASSERT_EQ(g->GetSymbol()->GetList()->GetSize(), 1);
        unsigned int* at = g->GetSymbol()->GetList()->GetHeadPosition();
        EXPECT_NE(
            dynamic_cast<VcDimSin*>(static_cast<VcEntity*>(g->GetSymbol()->GetList()->GetNext(at))),
            nullptr);
    }
}

} // namespace

namespace {

TEST(DgnDimensions, CustomOrChainByTheFirstOffset) {
    // 10^8 units of resolution per master unit: a first offset of 5 units
    // (5e-8) is none and makes the custom dimension, which alignment 3
    // leaves out; 10 units (1e-7) makes the chain, which it does not.
    auto make = [](double offset) {
        // At 1000 file units for each unit passed in, 0.005 becomes 5 file units and 0.01 becomes
        // 10; divided by 10^8 these are 5e-8 and 1e-7.
        Dim d = Linear(15, {At(0, 0, offset), At(10, 0, offset)});
        // Alignment 3 drops a custom dimension but not a chain, so whether an entity appears tells
        // which way the element was read.
        d.flags = 3u << 12;
        return Dimension(d);
    };
    // The writer's coordinates are thousandths of these files' units.
    const Loaded l =
        LoadFile("first offset", {make(0.005), make(0.01)}, NamedUnits("MM", "UM", 10000, 10000));
    ASSERT_EQ(l.opened.result, 0) << l.traces;
    auto s = Of<VcDimSin>(l);
    ASSERT_EQ(s.size(), 1u);
    // The line's height is the offset of the second element, so the survivor is the one with 10
    // units; the tolerance is tightened to suit so small a value.
    EXPECT_NEAR(s[0]->GetData()->linePoint.y, 1e-7, 1e-12);
}

} // namespace
