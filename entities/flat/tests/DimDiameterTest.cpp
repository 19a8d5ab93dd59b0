// Diameter and radius dimensions: every row of their layout tables against
// line work worked out by hand, turned as well as square; where the leader
// points; and the entity's moves, texts and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flatwork/FwDimGeom.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"

namespace {

using dimtest::ExpectSameSegments;
using dimtest::OpenArrow;
using dimtest::P;
using dimtest::Seg;

// The leader runs along +x from the centre (0, 0) unless a case is turned.
// Circles: 'L' radius 10 with arrows 2 long, 'S' radius 4 with arrows 3 long
// (so 1.5 arrows reach past its radius), 'Z' radius 0 with arrows 2 long. Arcs: 'W' the whole
// circle, 'T' the arc 315..45 (the leader points toward it), 'A' the arc 135..225 (away from it),
// 'N' the arc 60..120 (nowhere the dimension can point).
struct Case {
    short table, row; // the row that must be taken
    char circle;
    int kind;
    short inside;
    char arc;
    short orientation;
    double leaderX;
    double x0, x1, y0, y1;                         // the text block
    std::vector<std::pair<double, double>> lines;  // from x to x on y = 0
    std::vector<std::pair<double, double>> arrows; // tip x and direction (+1 or -1)
};

constexpr int kD = VD_DIM_DIAMETER, kR = VD_DIM_RADIUS;

// clang-format off
const std::vector<Case> kCases = {
    // The leader toward the whole circle, aligned text.
    {FW_DIA_FULL,  1, 'S', kR, 0, 'W', 1, 30, 10, 16, 2, 5, {{4, 16}}, {{4, -1}}},
    {FW_DIA_FULL,  2, 'S', kD, 0, 'W', 1, 30, 10, 16, 2, 5, {{-8.5, -4}, {4, 16}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_FULL,  3, 'S', kR, 1, 'W', 1, 30, 10, 16, 2, 5, {{0, 16}}, {{4, -1}}},
    {FW_DIA_FULL,  4, 'S', kD, 1, 'W', 1, 30, 10, 16, 2, 5, {{-8.5, 16}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_FULL,  4, 'S', kD, 1, 'W', 1, 30, -20, -12, 2, 5, {{-20, 8.5}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_FULL,  5, 'S', kD, 0, 'W', 1, 30, 11, 16, -1.5, 1.5, {{4, 10}}, {{4, -1}}},
    {FW_DIA_FULL,  6, 'S', kR, 1, 'W', 1, 30, 11, 16, -1.5, 1.5, {{0, 10}}, {{4, -1}}},
    {FW_DIA_FULL,  7, 'S', kD, 1, 'W', 1, 30, 11, 16, -1.5, 1.5, {{-8.5, 10}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_FULL,  8, 'S', kD, 0, 'W', 1, 30, 1, 3, -1.5, 1.5, {}, {}},
    {FW_DIA_FULL,  9, 'S', kD, 1, 'W', 1, 30, 2, 6, -1.5, 1.5, {}, {}},
    {FW_DIA_FULL, 10, 'S', kD, 1, 'W', 1, 30, -1, 1, -1.5, 1.5, {{-8.5, -2}, {2, 8.5}}, {{-4, 1}, {4, -1}}},
    // A circle of no radius: both circle points on the centre.
    {FW_DIA_FULL,  4, 'Z', kD, 1, 'W', 1, 30, 10, 16, 2, 5, {{-3, 16}}, {{0, 1}, {0, -1}}},
    {FW_DIA_FULL,  1, 'Z', kR, 0, 'W', 1, 30, 10, 16, 2, 5, {{0, 16}}, {{0, -1}}},
    {FW_DIA_HOR_FAR, 1, 'Z', kD, 1, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {-3, 19}}, {{0, 1}, {0, -1}}},
    {FW_DIA_FULL, 11, 'L', kD, 1, 'W', 1, 30, 4, 8, 2, 5, {{-10, 10}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_FULL, 11, 'L', kD, 1, 'W', 1, 30, 14, 20, 2, 5, {{-10, 20}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_FULL, 12, 'L', kR, 1, 'W', 1, 30, 14, 20, 2, 5, {{0, 20}}, {{10, 1}}},
    {FW_DIA_FULL, 13, 'L', kR, 0, 'W', 1, 30, 14, 20, 2, 5, {{10, 20}}, {{10, -1}}},
    {FW_DIA_FULL, 14, 'L', kD, 0, 'W', 1, 30, 14, 20, 2, 5, {{-13, -10}, {10, 20}}, {{-10, 1}, {10, -1}}},
    {FW_DIA_FULL, 15, 'L', kD, 1, 'W', 1, 30, 14, 20, -1.5, 1.5, {{-10, 13}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_FULL, 16, 'L', kR, 1, 'W', 1, 30, 14, 20, -1.5, 1.5, {{0, 13}}, {{10, 1}}},
    {FW_DIA_FULL, 17, 'L', kD, 0, 'W', 1, 30, 12, 16, -1.5, 1.5, {}, {}},
    {FW_DIA_FULL, 18, 'L', kR, 0, 'W', 1, 30, 16, 20, -1.5, 1.5, {{10, 15}}, {{10, -1}}},
    {FW_DIA_FULL, 19, 'L', kD, 0, 'W', 1, 30, 16, 20, -1.5, 1.5, {{-13, -10}, {10, 15}}, {{-10, 1}, {10, -1}}},
    {FW_DIA_FULL, 20, 'L', kD, 0, 'W', 1, 30, -2, 2, -1.5, 1.5, {{3, 10}}, {{10, 1}}},
    {FW_DIA_FULL, 21, 'L', kD, 1, 'W', 1, 30, -2, 2, -1.5, 1.5, {{-10, -3}, {3, 10}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_FULL, 22, 'L', kR, 1, 'W', 1, 30, 2, 5, -1.5, 1.5, {{0, 1}, {6, 10}}, {{10, 1}}},
    {FW_DIA_FULL, 23, 'L', kR, 1, 'W', 1, 30, -2, 2, -1.5, 1.5, {{3, 10}}, {{10, 1}}},
    {FW_DIA_FULL, 24, 'L', kD, 1, 'W', 1, 30, 5, 8, -1.5, 1.5, {{-13, -10}, {10, 13}}, {{-10, 1}, {10, -1}}},
    {FW_DIA_FULL, 25, 'L', kR, 1, 'W', 1, 30, 5, 8, -1.5, 1.5, {{10, 13}}, {{10, -1}}},
    {FW_DIA_FULL, 26, 'L', kD, 1, 'W', 1, 30, -12, -5, -1.5, 1.5, {}, {}},
    // The leader toward the arc.
    {FW_DIA_ON_ARC,  1, 'S', kD, 0, 'T', 1, 30, 10, 16, 2, 5, {{4, 16}}, {{4, -1}}},
    {FW_DIA_ON_ARC,  1, 'S', kD, 1, 'T', 1, 30, 5, 7, 2, 5, {{0, 8.5}}, {{4, -1}}},
    {FW_DIA_ON_ARC,  2, 'S', kD, 0, 'T', 1, 30, 11, 16, -1.5, 1.5, {{4, 10}}, {{4, -1}}},
    {FW_DIA_ON_ARC,  2, 'S', kD, 1, 'T', 1, 30, 11, 16, -1.5, 1.5, {{0, 10}}, {{4, -1}}},
    {FW_DIA_ON_ARC,  3, 'S', kD, 1, 'T', 1, 30, 1.5, 2.5, -1.5, 1.5, {{0, 0.5}, {3.5, 8.5}}, {{4, -1}}},
    {FW_DIA_ON_ARC,  4, 'S', kD, 1, 'T', 1, 30, 5, 7, -1.5, 1.5, {}, {}},
    {FW_DIA_ON_ARC,  5, 'L', kD, 0, 'T', 1, 30, 14, 20, 2, 5, {{10, 20}}, {{10, -1}}},
    {FW_DIA_ON_ARC,  6, 'L', kD, 0, 'T', 1, 30, 5, 9, 2, 5, {}, {}},
    {FW_DIA_ON_ARC,  7, 'L', kD, 0, 'T', 1, 30, 2, 5, 2, 5, {{2, 10}}, {{10, 1}}},
    {FW_DIA_ON_ARC,  8, 'L', kD, 1, 'T', 1, 30, 2, 5, 2, 5, {{0, 10}}, {{10, 1}}},
    {FW_DIA_ON_ARC,  8, 'L', kD, 1, 'T', 1, 30, 14, 20, 2, 5, {{0, 20}}, {{10, 1}}},
    {FW_DIA_ON_ARC,  9, 'L', kD, 1, 'T', 1, 30, 14, 20, -1.5, 1.5, {{0, 13}}, {{10, 1}}},
    {FW_DIA_ON_ARC, 10, 'L', kD, 0, 'T', 1, 30, 15, 20, -1.5, 1.5, {{10, 14}}, {{10, -1}}},
    {FW_DIA_ON_ARC, 11, 'L', kD, 0, 'T', 1, 30, 12, 20, -1.5, 1.5, {}, {}},
    {FW_DIA_ON_ARC, 12, 'L', kD, 0, 'T', 1, 30, 2, 5, -1.5, 1.5, {{0, 1}, {6, 10}}, {{10, 1}}},
    {FW_DIA_ON_ARC, 13, 'L', kD, 0, 'T', 1, 30, 7, 8, -1.5, 1.5, {{10, 13}}, {{10, -1}}},
    {FW_DIA_ON_ARC, 14, 'L', kD, 0, 'T', 1, 30, -3, 5, -1.5, 1.5, {{6, 10}}, {{10, 1}}},
    {FW_DIA_ON_ARC, 15, 'L', kD, 0, 'T', 1, 30, -8, -3, -1.5, 1.5, {}, {}},
    // The leader away from the arc: the arrowhead on its far side.
    {FW_DIA_OPPOSITE, 1, 'S', kD, 1, 'A', 1, 30, 2, 6, 2, 5, {{-8.5, 6}}, {{-4, 1}}},
    {FW_DIA_OPPOSITE, 2, 'S', kD, 1, 'A', 1, 30, -12, -10, 2, 5, {{-8.5, 8.5}}, {{-4, 1}}},
    {FW_DIA_OPPOSITE, 3, 'S', kD, 1, 'A', 1, 30, 3, 6, -1.5, 1.5, {{-8.5, 2}}, {{-4, 1}}},
    {FW_DIA_OPPOSITE, 4, 'S', kD, 1, 'A', 1, 30, -12, -10, -1.5, 1.5, {{-8.5, 8.5}}, {{-4, 1}}},
    {FW_DIA_OPPOSITE, 5, 'L', kD, 1, 'A', 1, 30, 3, 6, 2, 5, {{-10, 6}}, {{-10, -1}}},
    {FW_DIA_OPPOSITE, 6, 'L', kD, 1, 'A', 1, 30, -9, -5, 2, 5, {{-13, -5}}, {{-10, 1}}},
    {FW_DIA_OPPOSITE, 7, 'L', kD, 1, 'A', 1, 30, 3, 6, -1.5, 1.5, {{-10, 2}}, {{-10, -1}}},
    {FW_DIA_OPPOSITE, 8, 'L', kD, 1, 'A', 1, 30, -8, -6, -1.5, 1.5, {{-13, -10}}, {{-10, 1}}},
    {FW_DIA_OPPOSITE, 9, 'L', kD, 1, 'A', 1, 30, -5, -2, 2, 5, {}, {}},
    // Horizontal text, the bend 11 short of the leader point (a block 10 by
    // 4 about it): the shoulder from the bend to 1.0 before the block.
    {FW_DIA_HOR_FAR,  1, 'S', kD, 1, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {-8.5, 19}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_HOR_FAR,  2, 'S', kR, 1, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {0, 19}}, {{4, -1}}},
    {FW_DIA_HOR_FAR,  3, 'S', kD, 0, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {-8.5, -4}, {4, 19}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_HOR_FAR,  4, 'S', kR, 0, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {4, 19}}, {{4, -1}}},
    {FW_DIA_HOR_FAR,  5, 'L', kD, 0, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {-13, -10}, {10, 19}}, {{-10, 1}, {10, -1}}},
    {FW_DIA_HOR_FAR,  6, 'L', kR, 0, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {0, 19}}, {{10, -1}}},
    {FW_DIA_HOR_FAR,  7, 'L', kD, 1, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {-10, 19}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_HOR_FAR,  8, 'L', kR, 1, 'W', 0, 30, 25, 35, -2, 2, {{19, 24}, {0, 19}}, {{10, 1}}},
    {FW_DIA_HOR_FAR,  9, 'L', kD, 0, 'T', 0, 30, 25, 35, -2, 2, {{19, 24}, {10, 19}}, {{10, -1}}},
    {FW_DIA_HOR_FAR, 10, 'S', kD, 1, 'T', 0, 30, 25, 35, -2, 2, {{19, 24}, {0, 19}}, {{4, -1}}},
    {FW_DIA_HOR_FAR, 11, 'L', kD, 1, 'T', 0, 30, 25, 35, -2, 2, {{19, 24}, {0, 19}}, {{10, 1}}},
    {FW_DIA_HOR_FAR, 12, 'L', kD, 1, 'A', 0, 30, 25, 35, -2, 2, {{19, 24}, {-10, 19}}, {{-10, -1}}},
    {FW_DIA_HOR_FAR, 13, 'L', kD, 1, 'N', 0, 30, 25, 35, -2, 2, {}, {}},
    // Horizontal text near the circle, the leader point outside it: the
    // leader ends where it meets the block grown by half a line (7 short).
    {FW_DIA_HOR_NEAR_OUT,  1, 'L', kD, 1, 'W', 0, 14, 9, 19, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_OUT,  1, 'L', kD, 1, 'W', 0, 14, 9, 19, 10, 14, {}, {}},
    {FW_DIA_HOR_NEAR_OUT,  2, 'L', kD, 1, 'W', 0, 18, 13, 23, -2, 2, {{-10, 11}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_HOR_NEAR_OUT,  3, 'L', kR, 1, 'W', 0, 18, 13, 23, -2, 2, {{0, 11}}, {{10, 1}}},
    {FW_DIA_HOR_NEAR_OUT,  4, 'L', kD, 0, 'W', 0, 18, 13, 23, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_OUT,  5, 'L', kD, 0, 'W', 0, 21, 16, 26, -2, 2, {{-13, -10}, {10, 14}}, {{-10, 1}, {10, -1}}},
    {FW_DIA_HOR_NEAR_OUT,  6, 'L', kR, 0, 'W', 0, 21, 16, 26, -2, 2, {{10, 14}}, {{10, -1}}},
    {FW_DIA_HOR_NEAR_OUT,  7, 'S', kD, 1, 'W', 0, 12, 7, 17, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_OUT,  8, 'S', kD, 1, 'W', 0, 19, 14, 24, -2, 2, {{-8.5, 12}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_HOR_NEAR_OUT,  9, 'S', kR, 1, 'W', 0, 19, 14, 24, -2, 2, {{0, 12}}, {{4, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 10, 'S', kD, 0, 'W', 0, 19, 14, 24, -2, 2, {{-8.5, -4}, {-4, 12}}, {{-4, 1}, {4, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 11, 'S', kR, 0, 'W', 0, 19, 14, 24, -2, 2, {{-4, 12}}, {{4, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 12, 'L', kD, 1, 'T', 0, 14, 9, 19, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_OUT, 13, 'L', kD, 1, 'T', 0, 18, 13, 23, -2, 2, {{0, 11}}, {{10, 1}}},
    {FW_DIA_HOR_NEAR_OUT, 14, 'S', kD, 1, 'T', 0, 19, 14, 24, -2, 2, {{0, 12}}, {{4, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 15, 'L', kD, 0, 'T', 0, 18, 13, 23, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_OUT, 16, 'L', kD, 0, 'T', 0, 21, 16, 26, -2, 2, {{10, 14}}, {{10, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 17, 'L', kD, 1, 'A', 0, 14, 9, 19, -2, 2, {{-10, 7}}, {{-10, -1}}},
    {FW_DIA_HOR_NEAR_OUT, 18, 'L', kD, 1, 'N', 0, 14, 9, 19, -2, 2, {}, {}},
    // Horizontal text with the leader point inside the circle.
    {FW_DIA_HOR_NEAR_IN,  1, 'L', kD, 1, 'W', 0, 5, 0, 10, 10, 14, {}, {}},
    {FW_DIA_HOR_NEAR_IN,  2, 'S', kD, 1, 'W', 0, 3, -2, 8, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_IN,  3, 'S', kD, 1, 'T', 0, 3, -2, 8, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_IN,  4, 'L', kD, 1, 'W', 0, 5, 0, 10, -2, 2, {}, {}},
    {FW_DIA_HOR_NEAR_IN,  5, 'L', kD, 1, 'W', 0, 2, 1, 3, -0.5, 0.5, {{-10, 0.5}, {3.5, 10}}, {{-10, -1}, {10, 1}}},
    {FW_DIA_HOR_NEAR_IN,  6, 'L', kD, 0, 'W', 0, 2, 1, 3, -0.5, 0.5, {{3.5, 10}}, {{10, 1}}},
    {FW_DIA_HOR_NEAR_IN,  7, 'L', kD, 1, 'T', 0, 2, 1, 3, -0.5, 0.5, {}, {}},
    {FW_DIA_HOR_NEAR_IN,  8, 'L', kD, 1, 'T', 0, 4, 3, 5, -0.5, 0.5, {{0, 2.5}, {5.5, 10}}, {{10, 1}}},
    {FW_DIA_HOR_NEAR_IN,  9, 'L', kD, 0, 'T', 0, 4, 3, 5, -0.5, 0.5, {{5.5, 10}}, {{10, 1}}},
    {FW_DIA_HOR_NEAR_IN, 10, 'L', kD, 1, 'A', 0, 2, 1, 3, -0.5, 0.5, {{-10, 0.5}}, {{-10, -1}}},
    {FW_DIA_HOR_NEAR_IN, 11, 'L', kD, 1, 'N', 0, 2, 1, 3, -0.5, 0.5, {}, {}},
};
// clang-format on

struct Arc {
    short mode;
    double start, end;
};

Arc ArcOf(char c) {
    switch (c) {
    case 'T':
        return {2, 315, 45};
    case 'A':
        return {2, 135, 225};
    case 'N':
        return {2, 60, 120};
    default:
        return {3, 0, 360};
    }
}

void Turn(double degrees, double m[3][3]) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
}

std::string Label(const Case& c, double turn) {
    return "table " + std::to_string(c.table) + " row " + std::to_string(c.row) + " kind " +
           std::to_string(c.kind) + " inside " + std::to_string(c.inside) + " box " +
           std::to_string(c.x0) + ".." + std::to_string(c.x1) + " turned " + std::to_string(turn);
}

TEST(DiameterLayouts, EveryRowAsWorkedOutByHand) {
    std::map<short, std::set<short>> taken;
    for (const Case& c : kCases) {
        const double r = c.circle == 'L' ? 10 : c.circle == 'S' ? 4 : 0;
        const double s = c.circle == 'S' ? 3 : 2;
        const _ARROW arrow{VD_ARROW_OPEN, VD_ARROW_OPEN, 0, 0, s};
        const Arc arc = ArcOf(c.arc);
        // Aligned text turns with the drawing; horizontal text stays level.
        for (double turn : c.orientation == 0 ? std::vector<double>{0} : std::vector{0.0, 37.0}) {
            double m[3][3];
            Turn(turn, m);
            const P box[4] = {P(c.x0, c.y0), P(c.x1, c.y0), P(c.x1, c.y1), P(c.x0, c.y1)};
            P corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = dimtest::Place(m, box[i]);
            FW_DIM_LIST got;
            FW_DIM_ROW row;
            G_DiameterDimGeometry(c.kind, c.inside, arc.mode, P(0, 0), r, arc.start + turn,
                                  arc.end + turn, dimtest::Place(m, P(c.leaderX, 0)), c.orientation,
                                  &arrow, corners, &got.nLines, &got.nArcs, got.lines, got.arcs,
                                  &row);
            const std::string label = Label(c, turn);
            EXPECT_EQ(row.table, c.table) << label;
            EXPECT_EQ(row.row, c.row) << label;
            std::vector<Seg> want;
            for (auto [a, b] : c.lines)
                want.push_back({P(a, 0), P(b, 0)});
            for (auto [tip, dir] : c.arrows)
                dimtest::Append(want, OpenArrow(P(tip, 0), P(dir, 0), s));
            ExpectSameSegments(got, want, m, 1e-9, label);
            EXPECT_EQ(got.nArcs, 0) << label;
            // A row that names a layout draws it.
            EXPECT_EQ(row.layout != 0, got.nLines > 0) << label;
            taken[row.table].insert(row.row);
        }
    }
    for (short table : {FW_DIA_FULL, FW_DIA_ON_ARC, FW_DIA_OPPOSITE, FW_DIA_HOR_FAR,
                        FW_DIA_HOR_NEAR_OUT, FW_DIA_HOR_NEAR_IN})
        for (short row = 1; row <= G_DimLayoutRows(table); ++row)
            EXPECT_TRUE(taken[table].count(row)) << "table " << table << " row " << row;
}

TEST(DiameterLayouts, WhereTheLeaderPoints) {
    struct Point {
        short mode;
        double start, end;
        P leader;
        short want;
    };
    const std::vector<Point> cases = {
        {3, 0, 0, P(5, 5), 1},        // a whole circle
        {7, 0, 90, P(5, 5), 0},       // no such arc mode
        {2, 315, 45, P(30, 1), 2},    // toward the arc
        {2, 135, 225, P(30, 1), 3},   // away from it
        {2, 60, 120, P(30, 0), 0},    // beside both
        {2, 90, 0, P(-1, -1), 2},     // within three quarters of a turn
        {2, 90, 0, P(1, 1), 3},       // within the missing quarter
        {2, 90, 0, P(0, 5), 1},       // on a leg of an arc of more than half a turn
        {2, 0, 90, P(5, 0), 0},       // on a leg of a quarter
        {2, 30, 30, P(-4, 1), 1},     // an arc that closes on itself
        {2, 30, 30.00001, P(3, 2), 0} // no more than a sliver
    };
    for (const Point& c : cases)
        EXPECT_EQ(G_DiameterLeaderCase(c.leader, c.mode, P(0, 0), 10, c.start, c.end), c.want)
            << c.mode << " " << c.start << ".." << c.end << " toward " << c.leader.x << ", "
            << c.leader.y;
}

TEST(DiameterLayouts, ShoulderAndBoxTests) {
    const P box[4] = {P(25, -2), P(35, -2), P(35, 2), P(25, 2)};
    struct Shoulder {
        P from;
        std::vector<Seg> want;
    };
    const std::vector<Shoulder> cases = {
        {P(19, 0), {{P(19, 0), P(24, 0)}}},   // level with the block: 1.0 before it
        {P(40, 1), {{P(40, 1), P(36, 1)}}},   // from its right
        {P(30, 0), {}},                       // from inside it: none
        {P(19, 5), {{P(19, 5), P(35, 5)}}},   // above: under the whole block
        {P(50, -3), {{P(50, -3), P(25, -3)}}} // below, from the right
    };
    for (const Shoulder& c : cases) {
        FW_DIM_LIST got;
        G_DimHorShoulder(c.from, box, &got.nLines, got.lines);
        ExpectSameSegments(got, c.want, nullptr, 1e-12,
                           "shoulder from " + std::to_string(c.from.x) + ", " +
                               std::to_string(c.from.y));
    }
    // A line along an edge of the grown block meets it at both ends of that
    // edge; one that misses it leaves the points untouched.
    P first(-1, -1), last(-1, -1);
    EXPECT_EQ(G_LineCrossBox(P(0, 4), P(1, 0), box, 2.0, &first, &last), 1);
    EXPECT_TRUE(dimtest::Near(first, P(23, 4), 1e-12));
    EXPECT_TRUE(dimtest::Near(last, P(37, 4), 1e-12));
    first.Set(-1, -1);
    EXPECT_EQ(G_LineCrossBox(P(0, 9), P(1, 0), box, 2.0, &first, &last), 0);
    EXPECT_TRUE(dimtest::Near(first, P(-1, -1), 0));
    // A diagonal through the corner region.
    EXPECT_EQ(G_LineCrossBox(P(0, 0), P(std::sqrt(0.5), std::sqrt(0.5)), box, 0.0, &first, &last),
              0);
}

// The emitted layouts, each drawing what its number says.
TEST(DiameterLayouts, TenLeaderLayouts) {
    const _ARROW arrow{VD_ARROW_OPEN, VD_ARROW_CLOSED, 0, 0, 2};
    const P t1(-10, 0), t2(10, 0);
    const VS_LINE l1{P(-13, 0), P(-5, 0), 151}, l2{P(5, 0), P(20, 0), 151};
    for (int layout = 0; layout <= 11; ++layout) {
        FW_DIM_LIST got;
        G_DiameterDimEmit(layout, t1, t2, l1, l2, &arrow, &got.nLines, &got.nArcs, got.lines,
                          got.arcs);
        const bool known = layout >= 1 && layout <= 10;
        EXPECT_EQ(got.nLines > 0, known) << layout;
        if (!known)
            continue;
        const bool two = layout == 2 || layout == 4 || layout == 9 || layout == 10;
        const int arrowLines = got.nLines - (two ? 2 : 1);
        // Open arrowheads have two lines, closed ones three.
        const int want = layout <= 4 ? 5 : (layout == 5 ? 3 : 2);
        EXPECT_EQ(arrowLines, want) << layout;
    }
    // A second line that ends on its own arrowhead's tip draws neither.
    FW_DIM_LIST got;
    const VS_LINE point{t2, t2, 151};
    G_DiameterDimEmit(4, t1, t2, l1, point, &arrow, &got.nLines, &got.nArcs, got.lines, got.arcs);
    EXPECT_EQ(got.nLines, 3); // the first line and its open arrowhead
}

// ---- the entity ------------------------------------------------------------------------

struct Record {
    _ARROW arrow{1, 1, 0, 0, 2.0};
    _D_DIAMETER_ATTR attr{1.0, 1, 1, 0};
    _D_DIAMETER data{3, P(0, 0), 10, 0, 360, P(30, 0), 20, 1, &attr};
};

_DTEXT* Text(const char* value, P c0, P c2, short fixed = 0) {
    return dimtable::BoxText(value, c0, c2, 1, 5.0, fixed);
}

TEST(DiameterDimension, ArcModesAndTheAutomaticTexts) {
    for (short mode : {0, 1, 4, -3}) {
        Record r;
        r.data.arcMode = mode;
        VcDimDia d(kD, &r.arrow, Text("x", P(14, 2), P(20, 5)), &r.data);
        FW_DIM_LIST l;
        d.EnqDiameterDim(&l.nLines, &l.nArcs, l.lines, l.arcs);
        EXPECT_EQ(l.nLines + l.nArcs, 0) << mode;
    }
    struct Auto {
        int kind;
        double radius, scale;
        int decimals;
        const char* want;
    };
    for (const Auto& a : {Auto{kR, 5, 1, 2, "R5.00"}, Auto{kD, 5, 1, 2, "\\10.00"},
                          Auto{kD, 12.5, 2, -2, "\\50"}, Auto{kR, 0, 1, 1, "R0.0"}}) {
        Record r;
        r.data.radius = a.radius;
        r.data.scale = a.scale;
        _DTEXT* t = Text("stale", P(14, 2), P(20, 5));
        t->decimals = a.decimals;
        VcDimDia d(a.kind, &r.arrow, t, &r.data);
        double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        ASSERT_EQ(d.Move(identity), 0);
        EXPECT_STREQ(d.GetDText()->mainText, a.want);
    }
}

TEST(DiameterDimension, MovesTurnMirrorAndScale) {
    // A quarter arc mirrored about the y axis: its angles change ends and
    // are reflected, its radius stays.
    Record r;
    r.data.arcMode = 2;
    r.data.startAngle = 10;
    r.data.endAngle = 80;
    r.data.leaderPoint.Set(20, 20);
    VcDimDia d(kD, &r.arrow, Text("\\20", P(22, 22), P(30, 26), 1), &r.data);
    double mirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(mirror), 0);
    EXPECT_NEAR(d.GetData()->startAngle, 100, 1e-12);
    EXPECT_NEAR(d.GetData()->endAngle, 170, 1e-12);
    EXPECT_EQ(d.GetData()->radius, 10);
    EXPECT_EQ(d.GetData()->leaderPoint.x, -20);
    // Twice the size, turned a quarter: radius and value scale, the angles turn.
    double twice[3][3] = {{0, -2, 0}, {2, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(twice), 0);
    EXPECT_NEAR(d.GetData()->radius, 20, 1e-12);
    EXPECT_NEAR(d.GetData()->value, 40, 1e-12);
    EXPECT_NEAR(d.GetData()->startAngle, 190, 1e-12);
    EXPECT_NEAR(d.GetData()->endAngle, 260, 1e-12);
    EXPECT_STREQ(d.GetDText()->mainText, "\\20"); // fixed
    double broken[3][3] = {{1, 0, INFINITY}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(d.Move(broken), 1);
}

// The text is set after the base has moved it: horizontal text stays level
// and aligned text follows the leader, once, whatever the turn.
TEST(DiameterDimension, TextAfterATurn) {
    for (double turn : {30.0, 90.0, 180.0, -135.0}) {
        for (short orientation : {0, 1}) {
            Record r;
            r.attr.textOrientation = orientation;
            VcDimDia d(kD, &r.arrow, Text("\\20", P(25, -2), P(35, 2), 1), &r.data);
            double m[3][3];
            Turn(turn, m);
            ASSERT_EQ(d.Move(m), 0);
            const _DTEXT& t = *d.GetDText();
            double want = 0.0;
            if (orientation == 1)
                VgDimTextAngleFromVec(G_VecSubUnit(d.GetData()->leaderPoint, P(0, 0)), &want);
            EXPECT_NEAR(t.angle, want, 1e-9) << turn << " " << orientation;
            // The block reads along the text: its first edge along the angle.
            const P edge = t.corners[1] - t.corners[0];
            EXPECT_NEAR(std::atan2(edge.y, edge.x) * 180 / M_PI, want, 1e-9) << turn;
            // And it stands where the turn put it.
            const P centre = (t.corners[0] + t.corners[2]) * 0.5;
            EXPECT_TRUE(dimtest::Near(centre, dimtest::Place(m, P(30, 0)), 1e-9)) << turn;
        }
    }
}

TEST(DiameterDimension, PropertiesAndCopies) {
    Record r;
    VcDimDia d(kR, &r.arrow, Text("R10", P(25, -2), P(35, 2), 1), &r.data);
    VcString text;
    d.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: Radius Dimension\r\nText: R10\r\n"
                                   "Value: 20.000000\r\nRadius: 10.000000\r\n"
                                   "Center Point: 0.000000, 0.000000\r\n"
                                   "Start Angle: 0.000000\r\nEnd Angle: 360.000000\r\n");
    P cursor(-1, -1);
    G_DimCursorPoint(&d, &cursor);
    EXPECT_EQ(cursor.x, 30);
    short location = -1;
    double gap = -1;
    VgGetLocTeO(&d, &location, &gap);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(gap, 1.0);
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> copy(d.Copy(identity));
    auto* c = dynamic_cast<VcDimDia*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetDimType(), kR);
    FW_DIM_LIST a, b;
    d.EnqDimLineArc(&a.nLines, &a.nArcs, a.lines, a.arcs);
    c->EnqDimLineArc(&b.nLines, &b.nArcs, b.lines, b.arcs);
    ASSERT_EQ(a.nLines, b.nLines);
    for (int i = 0; i < a.nLines; ++i)
        EXPECT_TRUE(dimtest::Near(a.lines[i].start, b.lines[i].start, 1e-12));
    // The record and its block are the dimension's own.
    Record other;
    other.data.radius = 3;
    other.attr.arrowsInside = 0;
    d.SetDDia(&other.data);
    other.attr.arrowsInside = 7;
    EXPECT_EQ(d.GetData()->radius, 3);
    EXPECT_EQ(d.GetData()->attr->arrowsInside, 0);
    EXPECT_NE(d.GetData()->attr, &other.attr);
}

} // namespace
