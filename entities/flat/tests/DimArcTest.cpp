// The dimension arc of arc-length and angular dimensions: every row of its
// table against arcs and arrowheads worked out by hand, tiny and huge
// sweeps, small and zero radii; then the two kinds' extension lines, moves
// and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flatwork/FwDimGeom.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDim.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"

namespace {

using dimtest::ExpectSameSegments;
using dimtest::OpenArrow;
using dimtest::P;
using dimtest::Seg;

// Worked out apart: the angle an arrow of 2 (12) takes on a circle of 20,
// 2 asin(s / 40) in degrees, and one drawing unit of arc on it.
constexpr double kK2 = 5.731967965198, kK12 = 34.915206247444;
constexpr double kUnit = 2.864788975654116;

P Polar(double r, double degrees) {
    const double a = degrees * M_PI / 180;
    return P(r * std::cos(a), r * std::sin(a));
}

double Turn(double degrees) {
    double a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360 : a;
}

// The arrowheads of an arc: each its tip's angle and the angle of the arc
// point it is drawn from.
std::vector<Seg> ArcArrows(double r, double s, const std::vector<std::pair<double, double>>& a) {
    std::vector<Seg> out;
    for (auto [tip, from] : a) {
        const P t = Polar(r, tip), f = Polar(r, from);
        const P d = (t - f) / (t - f).GetLength();
        dimtest::Append(out, OpenArrow(t, d, s));
    }
    return out;
}

void ExpectArcs(const FW_DIM_LIST& got, P centre, double r,
                const std::vector<std::pair<double, double>>& want, const std::string& label) {
    ASSERT_EQ(got.nArcs, int(want.size())) << label;
    for (int i = 0; i < got.nArcs; ++i) {
        const VS_ARC& a = got.arcs[i];
        EXPECT_TRUE(dimtest::Near(a.center, centre, 1e-9)) << label;
        EXPECT_NEAR(a.radius, r, 1e-9) << label;
        if (want[size_t(i)].second - want[size_t(i)].first >= 360) {
            EXPECT_EQ(a.kind, 3) << label;
            continue;
        }
        EXPECT_EQ(a.kind, 2) << label;
        EXPECT_NEAR(a.startAngle, Turn(want[size_t(i)].first), 1e-6) << label << " arc " << i;
        EXPECT_NEAR(a.endAngle, Turn(want[size_t(i)].second), 1e-6) << label << " arc " << i;
        EXPECT_TRUE(a.startAngle >= 0 && a.startAngle < 360 && a.endAngle < 360) << label;
    }
}

// A block whose corners stand at radii r0 and r1 and angles t0 and t1
// (its first corner at r0, t0), about the centre (0, 0).
struct Box {
    double r0, r1, t0, t1;
};

struct Row {
    short row;
    double s;
    Box box;
    std::vector<std::pair<double, double>> arcs;   // from, to degrees
    std::vector<std::pair<double, double>> arrows; // tip, from degrees
};

// The arc from 0 to 90 degrees, radius 20.
// clang-format off
const std::vector<Row> kRows = {
    { 1, 12, {24, 28, 40, 50}, {{-1.5 * kK12, 90 + 1.5 * kK12}}, {{0, -kK12}, {90, 90 + kK12}}},
    { 2,  2, {24, 28, 40, 50}, {{0, 90}}, {{0, kK2}, {90, 90 - kK2}}},
    { 2,  2, {24, 28, -10, 50}, {{-10, 90}}, {{0, kK2}, {90, 90 - kK2}}},
    { 3,  2, {24, 28, 100, 110}, {{-1.5 * kK2, 110}}, {{0, -kK2}, {90, 90 + kK2}}},
    { 4,  2, {24, 28, -20, -10}, {{-20, 90 + 1.5 * kK2}}, {{0, -kK2}, {90, 90 + kK2}}},
    { 7,  2, {18, 22, 40, 50}, {{0, 40 - kUnit}, {50 + kUnit, 90}}, {{0, kK2}, {90, 90 - kK2}}},
    { 8,  2, {18, 22, 3, 50}, {{-1.5 * kK2, 3 - kUnit}, {50 + kUnit, 90 + 1.5 * kK2}}, {{0, -kK2}, {90, 90 + kK2}}},
    { 9,  2, {18, 22, -10, 50}, {{50 + kUnit, 90 + 1.5 * kK2}}, {{90, 90 + kK2}}},
    {10,  2, {18, 22, -10, 85}, {}, {}},
    {11,  2, {18, 22, 3, 95}, {{-1.5 * kK2, 3 - kUnit}}, {{0, -kK2}}},
    {12,  2, {18, 22, 40, 95}, {{0, 40 - kUnit}}, {{0, kK2}}},
    {13,  2, {18, 22, -10, 95}, {}, {}},
    {14, 12, {18, 22, 40, 50}, {{-1.5 * kK12, 40 - kUnit}, {50 + kUnit, 90 + 1.5 * kK12}}, {{0, -kK12}, {90, 90 + kK12}}},
    {15, 12, {18, 22, -10, 50}, {{50 + kUnit, 90 + 1.5 * kK12}}, {{90, 90 + kK12}}},
    {16,  2, {18, 22, -60, -50}, {{-50 + kUnit, 90 + 1.5 * kK2}}, {{0, -kK2}, {90, 90 + kK2}}},
    {17,  2, {18, 22, -10, -3}, {{-3 + kUnit, 90 + 1.5 * kK2}}, {{90, 90 + kK2}}},
    {18,  2, {18, 22, 100, 110}, {{-1.5 * kK2, 100 - kUnit}}, {{0, -kK2}, {90, 90 + kK2}}},
    {19, 12, {18, 22, -10, 95}, {}, {}},
    {20, 12, {18, 22, 40, 95}, {{-1.5 * kK12, 40 - kUnit}}, {{0, -kK12}}},
};
// clang-format on

TEST(DimensionArc, EveryRowAsWorkedOutByHand) {
    std::set<short> taken;
    auto run = [&](short wantRow, double s, double turn, const P corners[4],
                   const std::string& label) -> FW_DIM_LIST {
        const _ARROW arrow{VD_ARROW_OPEN, VD_ARROW_OPEN, 0, 0, s};
        FW_DIM_LIST got;
        FW_DIM_ROW row;
        G_DimArcLayout(P(0, 0), turn, 90 + turn, 20, &arrow, corners, &got.nLines, &got.nArcs,
                       got.lines, got.arcs, &row);
        EXPECT_EQ(row.table, FW_ARC_LAYOUT) << label;
        EXPECT_EQ(row.row, wantRow) << label;
        EXPECT_EQ(row.layout != 0, got.nArcs > 0) << label; // a layout draws its arc
        taken.insert(row.row);
        return got;
    };
    // Each row as it stands and turned by 130 degrees.
    for (double turn : {0.0, 130.0})
        for (const Row& c : kRows) {
            const Box& b = c.box;
            const double t0 = b.t0 + turn, t1 = b.t1 + turn;
            const P corners[4] = {Polar(b.r0, t0), Polar(b.r0, t1), Polar(b.r1, t1),
                                  Polar(b.r1, t0)};
            const std::string label = "row " + std::to_string(c.row) + " box " +
                                      std::to_string(b.t0) + ".." + std::to_string(b.t1) +
                                      " turned " + std::to_string(turn);
            const FW_DIM_LIST got = run(c.row, c.s, turn, corners, label);
            std::vector<std::pair<double, double>> arcs = c.arcs, arrows = c.arrows;
            for (auto& [from, to] : arcs)
                from += turn, to += turn;
            for (auto& [tip, from] : arrows)
                tip += turn, from += turn;
            ExpectArcs(got, P(0, 0), 20, arcs, label);
            ExpectSameSegments(got, ArcArrows(20, c.s, arrows), nullptr, 1e-9, label);
        }
    // Blocks whose centre is the arc's centre have no place along it.
    const P around[4] = {P(-26, -26), P(26, -26), P(26, 26), P(-26, 26)};
    EXPECT_EQ(run(5, 2, 0, around, "around the circle").nArcs, 0);
    const P across[4] = {P(-30, -5), P(5, 0), P(30, 5), P(-5, 0)};
    EXPECT_EQ(run(6, 2, 0, across, "across the centre").nArcs, 0);
    for (short row = 1; row <= G_DimLayoutRows(FW_ARC_LAYOUT); ++row)
        EXPECT_TRUE(taken.count(row)) << "row " << row;
}

TEST(DimensionArc, TinyAndHugeSweepsSmallAndZeroRadii) {
    struct Sweep {
        const char* what;
        double a, b, r, s;
        std::vector<std::pair<double, double>> arcs;
    };
    const std::vector<Sweep> cases = {
        // Shorter than three arrows: carried past both ends.
        {"a thousandth of a degree", 10, 10.001, 20, 2, {{10 - 1.5 * kK2, 10.001 + 1.5 * kK2}}},
        {"almost a turn", 0, 359.9, 20, 2, {{0, 359.9}}},
        // An arrow longer than the diameter takes half a turn: the arc
        // carried past its ends closes into the whole circle.
        {"arrows longer than the circle", 0, 90, 0.5, 2, {{-270, 360}}},
        {"no radius", 0, 90, 0.0005, 2, {}},
        {"no sweep", 30, 30, 20, 2, {}},
        {"a sweep that is no number", 0, NAN, 20, 2, {}},
    };
    for (const Sweep& c : cases) {
        const _ARROW arrow{VD_ARROW_OPEN, VD_ARROW_OPEN, 0, 0, c.s};
        FW_DIM_LIST got;
        G_DimArcLayout(P(0, 0), c.a, c.b, c.r, &arrow, nullptr, &got.nLines, &got.nArcs, got.lines,
                       got.arcs);
        ExpectArcs(got, P(0, 0), c.r, c.arcs, c.what);
        for (int i = 0; i < got.nLines; ++i)
            EXPECT_TRUE(std::isfinite(got.lines[i].start.x) && std::isfinite(got.lines[i].end.y))
                << c.what;
        EXPECT_EQ(got.nLines, c.arcs.empty() ? 0 : 4) << c.what;
    }
}

// ---- the arc-length dimension ---------------------------------------------------------

struct ArcRecord {
    _ARROW arrow{1, 1, 0, 0, 2.0};
    _D_ARC_ATTR attr{1, 2, 1, 0, {0, 0, 0}};
    _D_ARC data{P(0, 0), 0, 90, 20, 31.4, P(0, 0), 1, &attr};
};

_DTEXT* Text(const char* value, P c0, P c2, short fixed = 1) {
    return dimtable::BoxText(value, c0, c2, 1, 5.0, fixed);
}

TEST(ArcLengthDimension, ExtensionLinesOutsideInsideAndWithoutRadius) {
    struct Case {
        const char* what;
        double radius;
        P position;
        std::vector<Seg> extensions;
        double arcRadius;
    };
    const double h = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {"outside the arc",
         20,
         P(30 * h, 30 * h),
         {{P(21, 0), P(32, 0)}, {P(0, 21), P(0, 32)}},
         30},
        // Inside, both turn toward the centre.
        {"inside the arc", 20, P(10 * h, 10 * h), {{P(19, 0), P(8, 0)}, {P(0, 19), P(0, 8)}}, 10},
        // An arc of no radius still has its radial directions.
        {"no radius", 0, P(10 * h, 10 * h), {{P(1, 0), P(12, 0)}, {P(0, 1), P(0, 12)}}, 10},
        {"on the centre", 20, P(0.0005, 0), {}, 0},
    };
    for (const Case& c : cases) {
        ArcRecord r;
        r.data.radius = c.radius;
        r.data.positionPoint = c.position;
        VcDimArc d(&r.arrow, nullptr, &r.data);
        FW_DIM_LIST got;
        d.EnqArcDim(&got.nLines, &got.nArcs, got.lines, got.arcs);
        if (c.extensions.empty()) {
            EXPECT_EQ(got.nLines + got.nArcs, 0) << c.what;
            continue;
        }
        // Two extension lines, then the arc's two arrowheads.
        ASSERT_GE(got.nLines, 2) << c.what;
        FW_DIM_LIST ext;
        ext.nLines = 2;
        ext.lines[0] = got.lines[0];
        ext.lines[1] = got.lines[1];
        ExpectSameSegments(ext, c.extensions, nullptr, 1e-9, c.what);
        ASSERT_EQ(got.nArcs, 1) << c.what;
        EXPECT_NEAR(got.arcs[0].radius, c.arcRadius, 1e-9) << c.what;
    }
}

TEST(ArcLengthDimension, MovesTextsAndMirrors) {
    // A quarter arc of radius 10 reads 16 after a move.
    ArcRecord r;
    r.data.radius = 10;
    r.data.positionPoint = Polar(15, 45);
    r.arrow.secondKind = VD_ARROW_DOT;
    VcDimArc d(&r.arrow, Text("stale", P(12, 12), P(14, 14), 0), &r.data);
    double shift[3][3] = {{1, 0, 5}, {0, 1, -5}, {0, 0, 1}};
    ASSERT_EQ(d.Move(shift), 0);
    EXPECT_STREQ(d.GetDText()->mainText, "16");
    // The text reads along the arc at its position point.
    EXPECT_NEAR(d.GetDText()->angle, -45, 1e-9);
    FW_DIM_LIST before;
    d.EnqArcDim(&before.nLines, &before.nArcs, before.lines, before.arcs);
    // Mirrored about the line x = 5, the line work is the mirror image: the
    // arc runs the other way round, its dot arrowhead at the other end.
    double mirror[3][3] = {{-1, 0, 10}, {0, 1, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(mirror), 0);
    EXPECT_NEAR(d.GetData()->startAngle, 90, 1e-12);
    EXPECT_NEAR(d.GetData()->endAngle, 180, 1e-12);
    EXPECT_EQ(d.GetArrow()->firstKind, VD_ARROW_DOT);
    FW_DIM_LIST after;
    d.EnqArcDim(&after.nLines, &after.nArcs, after.lines, after.arcs);
    std::vector<Seg> mirrored;
    for (int i = 0; i < before.nLines; ++i)
        mirrored.push_back({before.lines[i].start, before.lines[i].end});
    ExpectSameSegments(after, mirrored, mirror, 1e-9, "mirrored arc length");
    ASSERT_EQ(after.nArcs, before.nArcs);
    // The dot moves with the end it stood at.
    const P dot = dimtest::Place(mirror, before.arcs[1].center);
    EXPECT_TRUE(dimtest::Near(after.arcs[1].center, dot, 1e-9));
    EXPECT_STREQ(d.GetDText()->mainText, "16");
    VcString text;
    d.GetProperty(nullptr, &text);
    EXPECT_NE(std::string(text.GetString())
                  .find("Radius: 10.000000\r\nCenter Point: 5.000000, "
                        "-5.000000\r\nStart Angle: 90.000000"),
              std::string::npos)
        << text.GetString();
}

// ---- the angular dimension ---------------------------------------------------------------

struct AngleRecord {
    _ARROW arrow{1, 1, 0, 0, 2.0};
    _D_ANGLE_ATTR attr{1, 2, 1, 0, 0, {0, 0}};
    _D_ANGLE data{P(0, 0), {P(5, 0), P(0, 5)}, {P(10, 0), P(0, 10)}, Polar(20, 45), 90, 1, &attr};
};

TEST(AngularDimension, ExtensionLinesWhereTheLegsFallShort) {
    struct Case {
        const char* what;
        P s0, e0, s1, e1;
        std::vector<Seg> extensions;
        bool arc;
    };
    const std::vector<Case> cases = {
        {"legs short of the arc",
         P(5, 0),
         P(10, 0),
         P(0, 5),
         P(0, 10),
         {{P(11, 0), P(22, 0)}, {P(0, 11), P(0, 22)}},
         true},
        {"legs across the arc", P(0, 0), P(30, 0), P(0, 0), P(0, 30), {}, true},
        // Given from its far end: the line runs through the vertex.
        {"a leg toward the vertex",
         P(10, 0),
         P(5, 0),
         P(0, 5),
         P(0, 10),
         {{P(4, 0), P(-22, 0)}, {P(0, 11), P(0, 22)}},
         true},
        {"legs beyond the arc",
         P(25, 0),
         P(30, 0),
         P(0, 5),
         P(0, 10),
         {{P(18, 0), P(24, 0)}, {P(0, 11), P(0, 22)}},
         true},
        // Parallel legs pointing one way: no arc to draw. The second leg's
        // direction meets the arc on the first's line.
        {"parallel legs",
         P(5, 0),
         P(10, 0),
         P(6, 1),
         P(12, 1),
         {{P(11, 0), P(22, 0)}, {P(13, 1), P(22, 0)}},
         false},
    };
    for (const Case& c : cases) {
        AngleRecord r;
        r.data.startPoints[0] = c.s0, r.data.endPoints[0] = c.e0;
        r.data.startPoints[1] = c.s1, r.data.endPoints[1] = c.e1;
        VcDimAng d(&r.arrow, nullptr, &r.data);
        FW_DIM_LIST got;
        FW_DIM_ROW row;
        G_AngularDimGeometry(r.data.vertex, r.data.startPoints, r.data.endPoints,
                             r.data.positionPoint, &r.arrow, &r.attr, nullptr, &got.nLines,
                             &got.nArcs, got.lines, got.arcs, &row);
        FW_DIM_LIST ext;
        ext.nLines = std::min(got.nLines, int(c.extensions.size()));
        for (int i = 0; i < ext.nLines; ++i)
            ext.lines[i] = got.lines[i];
        ExpectSameSegments(ext, c.extensions, nullptr, 1e-9, c.what);
        EXPECT_EQ(got.nArcs, c.arc ? 1 : 0) << c.what;
        EXPECT_EQ(got.nLines, int(c.extensions.size()) + (c.arc ? 4 : 0)) << c.what;
        FW_DIM_LIST viaEntity;
        d.EnqAngularDim(&viaEntity.nLines, &viaEntity.nArcs, viaEntity.lines, viaEntity.arcs);
        EXPECT_EQ(viaEntity.nLines, got.nLines) << c.what;
    }
    // The arc from the first leg's direction to the second's.
    AngleRecord r;
    FW_DIM_LIST got;
    G_AngularDimGeometry(r.data.vertex, r.data.startPoints, r.data.endPoints, r.data.positionPoint,
                         &r.arrow, &r.attr, nullptr, &got.nLines, &got.nArcs, got.lines, got.arcs);
    ExpectArcs(got, P(0, 0), 20, {{0, 90}}, "quarter");
    // A hundredth of a degree: too short for the arrows, which go outside;
    // nearly a whole turn: the arc from the first leg round to the second.
    for (auto [second, arc] : {std::pair{0.01, std::pair{-1.5 * kK2, 0.01 + 1.5 * kK2}},
                               {350.0, std::pair{0.0, 350.0}}}) {
        AngleRecord t;
        t.data.startPoints[1] = Polar(5, second);
        t.data.endPoints[1] = Polar(10, second);
        FW_DIM_LIST l;
        G_AngularDimGeometry(t.data.vertex, t.data.startPoints, t.data.endPoints,
                             t.data.positionPoint, &t.arrow, &t.attr, nullptr, &l.nLines, &l.nArcs,
                             l.lines, l.arcs);
        ExpectArcs(l, P(0, 0), 20, {arc}, "legs " + std::to_string(second) + " apart");
    }
    // A position on the vertex gives no arc and nothing else.
    r.data.positionPoint.Set(0, 0);
    VcDimAng onVertex(&r.arrow, nullptr, &r.data);
    FW_DIM_LIST none;
    onVertex.EnqAngularDim(&none.nLines, &none.nArcs, none.lines, none.arcs);
    EXPECT_EQ(none.nLines + none.nArcs, 0);
}

TEST(AngularDimension, TurnsKeepTheAngleAndMirrorsKeepTheArcBetweenTheLegs) {
    for (double turn : {90.0, 200.0}) {
        AngleRecord r;
        VcDimAng d(&r.arrow, Text("stale", P(16, 16), P(20, 19), 0), &r.data);
        const double a = turn * M_PI / 180;
        double m[3][3] = {{std::cos(a), -std::sin(a), 3}, {std::sin(a), std::cos(a), 4}, {0, 0, 1}};
        ASSERT_EQ(d.Move(m), 0);
        EXPECT_EQ(d.GetData()->value, 90);
        EXPECT_STREQ(d.GetDText()->mainText, "90^");
        double tangent;
        VgDimTextAngleFromVec(G_VecSubNormal(d.GetData()->vertex, d.GetData()->positionPoint),
                              &tangent);
        EXPECT_NEAR(d.GetDText()->angle, tangent, 1e-9) << turn;
    }
    // Mirrored, the dimension arc still spans the quarter between the legs,
    // not the rest of the turn.
    AngleRecord r;
    r.arrow.firstKind = VD_ARROW_CLOSED;
    VcDimAng d(&r.arrow, nullptr, &r.data);
    double mirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(mirror), 0);
    FW_DIM_LIST got;
    d.EnqAngularDim(&got.nLines, &got.nArcs, got.lines, got.arcs);
    ExpectArcs(got, P(0, 0), 20, {{90, 180}}, "mirrored");
    // The closed arrowhead stays on the leg it was on, now at the arc's end.
    EXPECT_EQ(d.GetArrow()->secondKind, VD_ARROW_CLOSED);
    VcString text;
    d.GetProperty(nullptr, &text);
    EXPECT_NE(std::string(text.GetString()).find("Start Point[#0]: 0.000000, 5.000000"),
              std::string::npos)
        << text.GetString();
}

} // namespace
