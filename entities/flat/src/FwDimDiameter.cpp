// The line work of diameter and radius dimensions: where the leader points
// against the circle, and the tables that place the leader, the shoulder and
// the arrowheads around the text.
#include "flatwork/FwDimGeom.h"

#include <cmath>

#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDim.h"
#include "FwDimTables.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Coincide;
using flatwork::detail::DimDot;
using flatwork::detail::DimLength;
using flatwork::detail::DimRadians;
using flatwork::detail::DimUnit;

// The points the rows name. T1 = C - r u is the far circle point, T2 = C + r
// u the near one (u toward the leader), s the arrow size.
enum Pt : unsigned char {
    pNone,
    pC,
    pT1,
    pT2,
    pN,    // the text block's nearest foot on the leader line
    pX,    // its farthest foot
    pD,    // the on-arc table's limit: T2 + 1.5 s u (small circle), T2 - s u
    pF,    // T1 + s u
    pT1m,  // T1 - 1.5 s u
    pT2p,  // T2 + 1.5 s u
    pT2ms, // T2 - s u
    pK,    // the bend point (or where the leader meets the text)
    pE1,   // first and last crossing of the leader line with the text block
    pE2,
    pXorT2,     // X when it lies beyond T2 on C..T2, else T2
    pXorT2p,    // X when it lies beyond T2p on C..T2p, else T2p
    pXorD,      // X when it lies beyond D on C..D, else D
    pNorT1m,    // N when it lies before T1m on T1m..C, else T1m
    pSwitchOff, // T2 when the arrows switch is 0, else C
    pT2orC,     // C with the arrows inside, else T2
    kPoints
};

struct Ctx {
    bool diameter = false;
    bool inside = false; // the arrows switch is 1
    short arrowSwitch = 0;
    bool small = false;   // 1.5 s >= r
    bool crosses = false; // the leader line crosses the text block
    short leaderCase = 0;
    double r = 0.0, s = 0.0;
    double dK = 0.0; // |K - C|
    VcPoint2D u;
    VcPoint2D p[kPoints];

    short On(Pt x, Pt a, Pt b) const { return G_PointOnSegment(p[x], p[a], p[b]); }
    // Beyond b, before a, or between, on the segment a..b.
    bool Beyond(Pt x, Pt a, Pt b) const { return On(x, a, b) == 1; }
    bool Before(Pt x, Pt a, Pt b) const { return On(x, a, b) == -1; }
    bool Within(Pt x, Pt a, Pt b) const { return On(x, a, b) == 0; }
    double Dist(Pt x) const { return DimLength(p[x] - p[pC]); }
};

// The columns of a row: the leader case (-1 any), the circle ('S' small: 1.5
// s >= r, 'L' large), the text block ('B' beside the leader line, 'X'
// crossed by it), the kind ('D' diameter, 'R' radius), the arrows ('Y'
// inside, 'N' not), then a condition (null: always), and what the row gives:
// a layout of G_DiameterDimEmit (0 nothing) with its two lines.
struct Row {
    signed char leaderCase;
    char circle, box, kind, inside;
    bool (*when)(const Ctx&);
    signed char layout;
    Pt l1a = pNone, l1b = pNone, l2a = pNone, l2b = pNone;
};

bool Match(char column, bool yes) {
    return column == '*' || (column == 'Y') == yes;
}

bool Matches(const Row& row, const Ctx& c) {
    return (row.leaderCase < 0 || row.leaderCase == c.leaderCase) &&
           (row.circle == '*' || (row.circle == 'S') == c.small) &&
           (row.box == '*' || (row.box == 'X') == c.crosses) &&
           (row.kind == '*' || (row.kind == 'D') == c.diameter) && Match(row.inside, c.inside) &&
           (!row.when || row.when(c));
}

// ---- the conditions of the rows ---------------------------------------------------

bool NBeyondT2(const Ctx& c) {
    return c.Beyond(pN, pC, pT2);
}
bool NBeyondT2p(const Ctx& c) {
    return c.Beyond(pN, pC, pT2p);
}
bool NOrXOutsideT1T2(const Ctx& c) {
    return !c.Within(pN, pT1, pT2) || !c.Within(pX, pT1, pT2);
}
bool NBeyondT2Close(const Ctx& c) {
    return NBeyondT2(c) && c.Dist(pN) <= c.r + 1.5 * c.s;
}
bool NBeyondT2Far(const Ctx& c) {
    return NBeyondT2(c) && c.Dist(pN) > c.r + 1.5 * c.s;
}
// N and X both between T1 + s u and T2 - s u.
bool NXInner(const Ctx& c) {
    const VcPoint2D a = c.p[pT1] + c.u * c.s, b = c.p[pT2ms];
    return G_PointOnSegment(c.p[pN], a, b) == 0 && G_PointOnSegment(c.p[pX], a, b) == 0;
}
bool NXInnerNFromCentre(const Ctx& c) {
    return NXInner(c) && c.Within(pN, pC, pT2ms);
}
bool XNearT2(const Ctx& c) {
    return c.Within(pX, pT2ms, pT2);
}
bool NBeyondD(const Ctx& c) {
    return c.Beyond(pN, pC, pD);
}
bool NXWithinCT2(const Ctx& c) {
    return c.Within(pN, pC, pT2) && c.Within(pX, pC, pT2);
}
bool XFarOut(const Ctx& c) {
    return c.Dist(pX) > c.r + 1.5 * c.s;
}
bool XNotInner(const Ctx& c) {
    return c.Dist(pX) >= c.r - 1.5 * c.s;
}
bool XBeforeDNWithin(const Ctx& c) {
    return c.Before(pX, pD, pT2) && c.Within(pN, pC, pT2);
}
bool XWithinDT2(const Ctx& c) {
    return c.Within(pX, pD, pT2);
}
bool XWithinCD(const Ctx& c) {
    return c.Within(pX, pC, pD);
}
bool NBeyondT1(const Ctx& c) {
    return c.Beyond(pN, pT1m, pT1);
}
bool NBeyondCFromF(const Ctx& c) {
    return c.Beyond(pN, pF, pC);
}
bool NWithinT1F(const Ctx& c) {
    return c.Within(pN, pT1, pF);
}
bool KWithinR(const Ctx& c) {
    return c.dK <= c.r;
}
bool KWithinReach(const Ctx& c) {
    return c.dK <= c.r + 1.5 * c.s;
}
bool CrossingsNotInner(const Ctx& c) {
    const double reach = c.r - 1.5 * c.s;
    return !(c.Dist(pE1) < reach && c.Dist(pE2) < reach);
}
bool NoRoomFromCentre(const Ctx& c) {
    return !(c.Dist(pE2) < c.r - 1.5 * c.s && DimDot(c.p[pE1] - c.p[pC], c.u) > c.s);
}

// clang-format off

// The leader toward the whole circle (or more than half of it).
const Row kFull[] = {
    {-1, 'S', 'B', 'R', 'N', nullptr,         5, pT2,     pX},
    {-1, 'S', 'B', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT2,  pXorT2},
    {-1, 'S', 'B', 'R', 'Y', nullptr,         5, pC,      pX},
    {-1, 'S', 'B', 'D', 'Y', nullptr,         3, pNorT1m, pXorT2p},
    {-1, 'S', 'X', '*', 'N', NBeyondT2p,      5, pT2,     pN},
    {-1, 'S', 'X', 'R', 'Y', NBeyondT2p,      5, pC,      pN},
    {-1, 'S', 'X', 'D', 'Y', NBeyondT2p,      3, pT1m,    pN},
    {-1, 'S', 'X', '*', 'N', nullptr,         0},
    {-1, 'S', 'X', '*', '*', NOrXOutsideT1T2, 0},
    {-1, 'S', 'X', '*', '*', nullptr,         4, pT1m,    pN,   pX,   pT2p},
    {-1, 'L', 'B', 'D', 'Y', nullptr,         1, pT1,     pXorT2},
    {-1, 'L', 'B', 'R', 'Y', nullptr,         8, pC,      pXorT2},
    {-1, 'L', 'B', 'R', 'N', nullptr,         5, pT2,     pX},
    {-1, 'L', 'B', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT2,  pXorT2},
    {-1, 'L', 'X', 'D', 'Y', NBeyondT2,       1, pT1,     pN},
    {-1, 'L', 'X', 'R', 'Y', NBeyondT2,       8, pC,      pN},
    {-1, 'L', 'X', '*', '*', NBeyondT2Close,  0},
    {-1, 'L', 'X', 'R', '*', NBeyondT2,       5, pT2,     pN},
    {-1, 'L', 'X', 'D', '*', NBeyondT2,       4, pT1m,    pT1,  pT2,  pN},
    {-1, 'L', 'X', '*', 'N', NXInner,         8, pX,      pT2},
    {-1, 'L', 'X', 'D', 'Y', NXInner,         2, pT1,     pN,   pX,   pT2},
    {-1, 'L', 'X', 'R', 'Y', NXInnerNFromCentre, 9, pC,   pN,   pX,   pT2},
    {-1, 'L', 'X', 'R', 'Y', NXInner,         8, pX,      pT2},
    {-1, 'L', 'X', 'D', 'Y', XNearT2,         4, pT1m,    pT1,  pT2,  pT2p},
    {-1, 'L', 'X', 'R', 'Y', XNearT2,         5, pT2,     pT2p},
    {-1, 'L', 'X', '*', '*', nullptr,         0},
};

// The leader toward the arc: only T2 carries an arrowhead.
const Row kOnArc[] = {
    {-1, 'S', 'B', '*', '*', nullptr,         5, pSwitchOff, pXorD},
    {-1, 'S', 'X', '*', '*', NBeyondD,        5, pT2orC,  pN},
    {-1, 'S', 'X', '*', '*', NXWithinCT2,    10, pC,      pN,   pX,   pD},
    {-1, 'S', 'X', '*', '*', nullptr,         0},
    {-1, 'L', 'B', '*', 'N', XFarOut,         5, pT2,     pX},
    {-1, 'L', 'B', '*', 'N', XNotInner,       0},
    {-1, 'L', 'B', '*', 'N', nullptr,         8, pN,      pT2},
    {-1, 'L', 'B', '*', 'Y', nullptr,         8, pC,      pXorT2},
    {-1, 'L', 'X', '*', 'Y', NBeyondT2,       8, pC,      pN},
    {-1, 'L', 'X', '*', '*', NBeyondT2Far,    5, pT2,     pN},
    {-1, 'L', 'X', '*', '*', NBeyondT2,       0},
    {-1, 'L', 'X', '*', '*', XBeforeDNWithin, 9, pC,      pN,   pX,   pT2},
    {-1, 'L', 'X', '*', '*', XWithinDT2,      5, pT2,     pT2p},
    {-1, 'L', 'X', '*', '*', XWithinCD,       8, pX,      pT2},
    {-1, 'L', 'X', '*', '*', nullptr,         0},
};

// The leader away from the arc: only T1 carries an arrowhead.
const Row kOpposite[] = {
    {-1, 'S', 'B', '*', '*', NBeyondT1,       6, pT1m,    pX},
    {-1, 'S', 'B', '*', '*', nullptr,         6, pT1m,    pT2p},
    {-1, 'S', 'X', '*', '*', NBeyondT1,       6, pT1m,    pN},
    {-1, 'S', 'X', '*', '*', nullptr,         6, pT1m,    pT2p},
    {-1, 'L', 'B', '*', '*', NBeyondCFromF,   7, pT1,     pX},
    {-1, 'L', 'B', '*', '*', NWithinT1F,      6, pT1m,    pX},
    {-1, 'L', 'X', '*', '*', NBeyondCFromF,   7, pT1,     pN},
    {-1, 'L', 'X', '*', '*', NWithinT1F,      6, pT1m,    pT1},
    {-1, 'L', '*', '*', '*', nullptr,         0},
};

// Horizontal text whose bend point K lies clear of the circle; every row
// that draws puts the shoulder first.
const Row kHorFar[] = {
    { 1, 'S', '*', 'D', 'Y', nullptr,         3, pT1m,    pK},
    { 1, 'S', '*', 'R', 'Y', nullptr,         5, pC,      pK},
    { 1, 'S', '*', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT2,  pK},
    { 1, 'S', '*', 'R', 'N', nullptr,         5, pT2,     pK},
    { 1, 'L', '*', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT2,  pK},
    { 1, 'L', '*', 'R', 'N', nullptr,         5, pC,      pK},
    { 1, 'L', '*', 'D', 'Y', nullptr,         1, pT1,     pK},
    { 1, 'L', '*', 'R', 'Y', nullptr,         8, pC,      pK},
    { 2, '*', '*', '*', 'N', nullptr,         5, pT2,     pK},
    { 2, 'S', '*', '*', 'Y', nullptr,         5, pC,      pK},
    { 2, 'L', '*', '*', 'Y', nullptr,         8, pC,      pK},
    { 3, '*', '*', '*', '*', nullptr,         7, pT1,     pK},
    { 0, '*', '*', '*', '*', nullptr,         0},
};

// Horizontal text near the circle with the leader point outside it: K is
// where the leader line meets the text block grown by half a line (or the
// bend point when it misses it).
const Row kHorNearOut[] = {
    { 1, 'L', '*', '*', '*', KWithinR,        0},
    { 1, 'L', '*', 'D', 'Y', nullptr,         1, pT1,     pK},
    { 1, 'L', '*', 'R', 'Y', nullptr,         8, pC,      pK},
    { 1, 'L', '*', '*', 'N', KWithinReach,    0},
    { 1, 'L', '*', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT2,  pK},
    { 1, 'L', '*', 'R', 'N', nullptr,         5, pT2,     pK},
    { 1, 'S', '*', '*', '*', KWithinReach,    0},
    { 1, 'S', '*', 'D', 'Y', nullptr,         3, pT1m,    pK},
    { 1, 'S', '*', 'R', 'Y', nullptr,         5, pC,      pK},
    { 1, 'S', '*', 'D', 'N', nullptr,         4, pT1m,    pT1,  pT1,  pK},
    { 1, 'S', '*', 'R', 'N', nullptr,         5, pT1,     pK},
    { 2, '*', '*', '*', '*', KWithinR,        0},
    { 2, 'L', '*', '*', 'Y', nullptr,         8, pC,      pK},
    { 2, 'S', '*', '*', 'Y', nullptr,         5, pC,      pK},
    { 2, '*', '*', '*', 'N', KWithinReach,    0},
    { 2, '*', '*', '*', 'N', nullptr,         5, pT2,     pK},
    { 3, '*', '*', '*', '*', nullptr,         7, pT1,     pK},
    { 0, '*', '*', '*', '*', nullptr,         0},
};

// Horizontal text with the leader point inside the circle, the leader
// broken where it crosses the grown text block (E1, E2). A leader line that
// misses the block has no such points: nothing is drawn then.
const Row kHorNearIn[] = {
    {-1, '*', 'B', '*', '*', nullptr,         0},
    { 1, 'S', '*', '*', '*', nullptr,         0},
    { 2, 'S', '*', '*', '*', nullptr,         0},
    { 1, '*', '*', '*', '*', CrossingsNotInner, 0},
    { 1, '*', '*', '*', 'Y', nullptr,         2, pT1,     pE1,  pE2,  pT2},
    { 1, '*', '*', '*', 'N', nullptr,         8, pE2,     pT2},
    { 2, '*', '*', '*', '*', NoRoomFromCentre, 0},
    { 2, '*', '*', '*', 'Y', nullptr,         9, pC,      pE1,  pE2,  pT2},
    { 2, '*', '*', '*', 'N', nullptr,         8, pE2,     pT2},
    { 3, '*', '*', '*', '*', nullptr,         7, pT1,     pE1},
    { 0, '*', '*', '*', '*', nullptr,         0},
};

// clang-format on

struct Table {
    const Row* rows;
    int count;
};

template <size_t N> constexpr Table Of(const Row (&rows)[N]) {
    return {rows, int(N)};
}

Table TableOf(short table) {
    switch (table) {
    case FW_DIA_FULL:
        return Of(kFull);
    case FW_DIA_ON_ARC:
        return Of(kOnArc);
    case FW_DIA_OPPOSITE:
        return Of(kOpposite);
    case FW_DIA_HOR_FAR:
        return Of(kHorFar);
    case FW_DIA_HOR_NEAR_OUT:
        return Of(kHorNearOut);
    case FW_DIA_HOR_NEAR_IN:
        return Of(kHorNearIn);
    default:
        return {nullptr, 0};
    }
}

// The circle points and the conditional ends, from C, u, r, s, N, X and D.
void CirclePoints(Ctx& c) {
    VcPoint2D* p = c.p;
    p[pT1] = p[pC] - c.u * c.r;
    p[pT2] = p[pC] + c.u * c.r;
    p[pT1m] = p[pT1] - c.u * (1.5 * c.s);
    p[pT2p] = p[pT2] + c.u * (1.5 * c.s);
    p[pT2ms] = p[pT2] - c.u * c.s;
    p[pF] = p[pT1] + c.u * c.s;
}

void ConditionalPoints(Ctx& c) {
    VcPoint2D* p = c.p;
    p[pXorT2] = c.Beyond(pX, pC, pT2) ? p[pX] : p[pT2];
    p[pXorT2p] = c.Beyond(pX, pC, pT2p) ? p[pX] : p[pT2p];
    p[pXorD] = c.Beyond(pX, pC, pD) ? p[pX] : p[pD];
    p[pNorT1m] = c.Before(pN, pT1m, pC) ? p[pN] : p[pT1m];
    p[pSwitchOff] = c.arrowSwitch == 0 ? p[pT2] : p[pC];
    p[pT2orC] = c.inside ? p[pC] : p[pT2];
}

// The first row of the table that matches: its layout emitted (with the
// shoulder first where asked), the row handed back.
void Fire(short table, const Ctx& c, const _ARROW& arrow, const VcPoint2D* shoulderFrom,
          const VcPoint2D* corners, int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs,
          FW_DIM_ROW* taken) {
    const Table t = TableOf(table);
    for (int i = 0; i < t.count; ++i) {
        const Row& row = t.rows[i];
        if (!Matches(row, c))
            continue;
        if (taken)
            *taken = FW_DIM_ROW{table, short(i + 1), row.layout};
        if (row.layout == 0)
            return;
        if (shoulderFrom && corners)
            G_DimHorShoulder(*shoulderFrom, corners, nLines, lines);
        const VS_LINE l1{c.p[row.l1a], c.p[row.l1b], 151};
        const VS_LINE l2{c.p[row.l2a], c.p[row.l2b], 151};
        G_DiameterDimEmit(row.layout, c.p[pT1], c.p[pT2], l1, l2, &arrow, nLines, nArcs, lines,
                          arcs);
        return;
    }
    if (taken)
        *taken = FW_DIM_ROW{table, 0, 0};
}

Ctx Common(int kind, short inside, VcPoint2D centre, double r, const _ARROW& arrow) {
    Ctx c;
    c.diameter = kind == VD_DIM_DIAMETER;
    c.arrowSwitch = inside;
    c.inside = inside == 1;
    c.r = r;
    c.s = arrow.size;
    c.small = 1.5 * c.s >= r;
    c.p[pC] = centre;
    return c;
}

void HorTextLayout(int kind, short inside, short arcMode, VcPoint2D centre, double r, double start,
                   double end, VcPoint2D leader, const _ARROW& arrow, const VcPoint2D* corners,
                   int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs, FW_DIM_ROW* taken) {
    Ctx c = Common(kind, inside, centre, r, arrow);
    // The line height and its half, read by the box tests below.
    const double w = corners ? DimLength(corners[1] - corners[0]) : 0.0;
    const double h = corners ? DimLength(corners[3] - corners[0]) : 0.0;
    const double halfLine = h / 2.0;
    const double reach = w / 2.0 + h / 2.0 + h;
    const VcPoint2D bend(leader.x > centre.x ? leader.x - reach : leader.x + reach, leader.y);
    if (DimLength(bend - centre) > r + 1.5 * c.s) {
        c.u = DimUnit(bend - centre);
        CirclePoints(c);
        c.p[pK] = bend;
        c.leaderCase = G_DiameterLeaderCase(bend, arcMode, centre, r, start, end);
        Fire(FW_DIA_HOR_FAR, c, arrow, &bend, corners, nLines, nArcs, lines, arcs, taken);
        return;
    }
    c.u = DimUnit(leader - centre);
    CirclePoints(c);
    c.crosses =
        corners && G_LineCrossBox(centre, c.u, corners, halfLine, &c.p[pE1], &c.p[pE2]) != 0;
    if (DimLength(leader - centre) > r) {
        c.p[pK] = c.crosses ? c.p[pE1] : bend;
        c.dK = c.Dist(pK);
        c.leaderCase = G_DiameterLeaderCase(c.p[pK], arcMode, centre, r, start, end);
        Fire(FW_DIA_HOR_NEAR_OUT, c, arrow, nullptr, corners, nLines, nArcs, lines, arcs, taken);
    } else {
        c.leaderCase = G_DiameterLeaderCase(leader, arcMode, centre, r, start, end);
        Fire(FW_DIA_HOR_NEAR_IN, c, arrow, nullptr, corners, nLines, nArcs, lines, arcs, taken);
    }
}

} // namespace

int G_DimLayoutRows(short table) {
    if (table == FW_ARC_LAYOUT)
        return flatwork::detail::ArcLayoutRows();
    return TableOf(table).count;
}

short G_DiameterLeaderCase(VcPoint2D leader, short arcMode, VcPoint2D centre, double radius,
                           double start, double end) {
    if (arcMode == 3)
        return 1;
    if (arcMode != 2)
        return 0;
    VcPoint2D a =
        centre + VcPoint2D(std::cos(DimRadians(start)), std::sin(DimRadians(start))) * radius;
    VcPoint2D b = centre + VcPoint2D(std::cos(DimRadians(end)), std::sin(DimRadians(end))) * radius;
    VcPoint2D c = centre, l = leader;
    const short sa = G_PositionPointAboutLine(&c, &a, &l);
    const short sb = G_PositionPointAboutLine(&c, &b, &l);
    if (sa == -1 && sb == 1)
        return 2;
    if (sa == 1 && sb == -1)
        return 3;
    const short side = G_SideOf3Pts(centre, a, b);
    if (side == -1 || (side == 0 && Coincide(a, b)))
        return 1;
    return 0;
}

void G_DiameterDimGeometry(int kind, short arrowsInside, short arcMode, VcPoint2D centre,
                           double radius, double start, double end, VcPoint2D leader,
                           short orientation, const _ARROW* arrow, const VcPoint2D* corners,
                           int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs,
                           FW_DIM_ROW* taken) {
    if (taken)
        *taken = FW_DIM_ROW{};
    if (!arrow)
        return;
    if (orientation == 0) {
        HorTextLayout(kind, arrowsInside, arcMode, centre, radius, start, end, leader, *arrow,
                      corners, nLines, nArcs, lines, arcs, taken);
        return;
    }
    const short leaderCase = G_DiameterLeaderCase(leader, arcMode, centre, radius, start, end);
    const short table = leaderCase == 1   ? FW_DIA_FULL
                        : leaderCase == 2 ? FW_DIA_ON_ARC
                        : leaderCase == 3 ? FW_DIA_OPPOSITE
                                          : 0;
    if (table == 0)
        return;
    Ctx c = Common(kind, arrowsInside, centre, radius, *arrow);
    c.leaderCase = leaderCase;
    c.u = DimUnit(leader - centre);
    CirclePoints(c);
    // Without a text the leader runs to its point.
    c.p[pN] = c.p[pX] = leader;
    c.crosses = corners && G_DimTextBoxOnLine(centre, c.u, corners, &c.p[pN], &c.p[pX]) == 0;
    c.p[pD] = table == FW_DIA_ON_ARC && !c.small ? c.p[pT2ms] : c.p[pT2p];
    ConditionalPoints(c);
    Fire(table, c, *arrow, nullptr, corners, nLines, nArcs, lines, arcs, taken);
}

void G_DiameterDimEmit(int layout, VcPoint2D t1, VcPoint2D t2, const VS_LINE& l1, const VS_LINE& l2,
                       const _ARROW* arrow, int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!arrow || layout < 1 || layout > 10)
        return;
    auto line = [&](const VS_LINE& l) {
        if (!Coincide(l.start, l.end))
            G_DimAddLine(l.start, l.end, nLines, lines);
    };
    auto first = [&](VcPoint2D from, VcPoint2D tip) {
        G_DimArrowHead(from, tip, arrow->firstKind, arrow->size, arrow->firstOption, nLines, nArcs,
                       lines, arcs);
    };
    auto second = [&](VcPoint2D from) {
        G_DimArrowHead(from, t2, arrow->secondKind, arrow->size, arrow->secondOption, nLines, nArcs,
                       lines, arcs);
    };
    const bool two = layout == 2 || layout == 4 || layout == 9 || layout == 10;
    line(l1);
    if (two)
        line(l2);
    switch (layout) {
    case 1:
        first(t2, t1);
        second(t1);
        break;
    case 2:
        first(l1.end, t1);
        second(l2.start);
        break;
    case 3:
        first(l1.start, t1);
        second(l1.end);
        break;
    case 4:
        first(l1.start, t1);
        second(l2.end);
        break;
    case 5:
        second(l1.end);
        break;
    case 6:
        first(l1.start, t1);
        break;
    case 7:
        first(l1.end, t1);
        break;
    case 8:
    case 9:
        first(l1.start, t2);
        break;
    default: // 10
        first(l2.end, t2);
        break;
    }
}

void G_DimHorShoulder(VcPoint2D k, const VcPoint2D corners[4], int* nLines, VS_LINE* lines) {
    if (!corners)
        return;
    VcPoint2D left, right;
    if (G_DimHorLineOnBox(k, corners, &left, &right) == 1) {
        const double centre = (corners[0].x + corners[2].x) / 2.0;
        G_DimAddLine(k, centre > k.x ? right : left, nLines, lines);
    } else if (left.x > k.x) {
        G_DimAddLine(k, left, nLines, lines);
    } else if (right.x < k.x) {
        G_DimAddLine(k, right, nLines, lines);
    }
}

short G_DimHorLineOnBox(VcPoint2D k, const VcPoint2D corners[4], VcPoint2D* left,
                        VcPoint2D* right) {
    const double top = corners[3].y, bottom = corners[0].y;
    const bool crosses = (top - k.y) * (bottom - k.y) < 1e-7;
    const double grow = crosses ? 1.0 : 0.0;
    if (left)
        left->Set(corners[0].x - grow, k.y);
    if (right)
        right->Set(corners[1].x + grow, k.y);
    return crosses ? 0 : 1;
}

int G_LineCrossBox(VcPoint2D p, VcPoint2D v, const VcPoint2D corners[4], double margin,
                   VcPoint2D* first, VcPoint2D* last) {
    if (!corners)
        return 0;
    const double x0 = corners[0].x - margin, y0 = corners[0].y - margin;
    const double x1 = corners[1].x + margin, y1 = corners[2].y + margin;
    const VcPoint2D box[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const double vv = DimDot(v, v);
    if (!(vv > 0.0))
        return 0;
    auto side = [&](VcPoint2D q) { return flatwork::detail::Cross(v, q - p); };
    double tmin = 1e9, tmax = -1e9;
    bool crossed = false;
    for (int i = 0; i < 4; ++i) {
        const VcPoint2D a = box[i], b = box[(i + 1) % 4];
        const double fa = side(a), fb = side(b);
        if (fa * fb >= 1e-7)
            continue;
        // The crossing on the edge; an edge along the line gives both ends.
        const double den = fa - fb;
        const VcPoint2D points[2] = {den != 0.0 ? a + (b - a) * (fa / den) : a, b};
        for (int k = 0; k < (den != 0.0 ? 1 : 2); ++k) {
            const double t = DimDot(points[k] - p, v) / vv;
            tmin = std::fmin(tmin, t);
            tmax = std::fmax(tmax, t);
        }
        crossed = true;
    }
    if (!crossed)
        return 0;
    if (first)
        *first = p + v * tmin;
    if (last)
        *last = p + v * tmax;
    return 1;
}
