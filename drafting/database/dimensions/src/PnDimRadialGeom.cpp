// The dimension line of radius and diameter dimensions. Every layout is a
// table of ordered rows: the first row whose conditions all hold gives the
// one or two line pieces (by named points) and the arrowhead mode, which
// the line-arrow builder turns into lines and arrowheads.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The named points of the layouts; U is the radial unit vector, A the
// arrow size and t = 1.5 A.
enum class Pt : std::uint8_t {
    PtNo,     // the origin (an unset line)
    PtC,      // centre
    PtPa,     // C - r U, the far end of the diameter
    PtPb,     // C + r U, the near end
    PtPaOut,  // Pa - t U
    PtPbOut,  // Pb + t U
    PtPaIn,   // Pa + A U
    PtPbIn,   // Pb - A U
    PtQ,      // elbow of the horizontal text, or the entry into its box
    PtR1,     // entry into the grown box
    PtR2,     // exit from it
    PtT1,     // text end towards C
    PtT2,     // text end away from C
    PtE,      // T2 when it lies beyond Pb, else Pb
    PtPbOutT, // Pb + t U, or T2 when the text reaches beyond it
    PtPaOutT, // Pa - t U, or T1 when the text reaches beyond it
};

// Conditions; IfLoc compares GfStatusOfLocate(x, a, b) with v.
enum class Cond : std::uint8_t {
    IfTrue,
    IfTltR,     // t < r
    IfCl1,      // centre line 1
    IfCl0,      // centre line 0
    IfClear,    // the text box is clear of the radial line
    IfCQleR,    // |CQ| <= r
    IfCQleRt,   // |CQ| <= r + t
    IfCT1leRt,  // |CT1| <= r + t
    IfCT2leRt,  // |CT2| <= r + t
    IfCT2ltRmt, // |CT2| < r - t
    IfCR1geRmt, // |CR1| >= r - t
    IfCR2geRmt, // |CR2| >= r - t
    IfR1UleA,   // (R1 - C).U <= A
    IfLoc,
};

using enum Pt;
using enum Cond;

struct Test {
    Cond cond = IfTrue;
    bool want = true;
    Pt x = PtNo, a = PtNo, b = PtNo;
    std::int8_t v = 0;
};

// Which kinds a row serves.
enum class Kinds : std::uint8_t { ForBoth, ForDia, ForRad };

using enum Kinds;

// mode 0: nothing; -1: stop before any geometry.
struct Row {
    std::int8_t k;
    Kinds kinds;
    std::array<Test, 5> tests;
    Pt l1s, l1e, l2s, l2e;
    std::int8_t mode;
};

constexpr Test Is(Cond c) {
    return {c, true, PtNo, PtNo, PtNo, 0};
}
constexpr Test Not(Cond c) {
    return {c, false, PtNo, PtNo, PtNo, 0};
}
constexpr Test Loc(Pt x, Pt a, Pt b, int v) {
    return {IfLoc, true, x, a, b, static_cast<std::int8_t>(v)};
}

// Horizontal text well outside the circle (by the case of the elbow).
constexpr Row kZoneA[] = {
    {0, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, -1},
    {1, ForDia, {Is(IfCl1), Is(IfTltR)}, PtPa, PtQ, PtNo, PtNo, 1},
    {1, ForRad, {Is(IfCl1), Is(IfTltR)}, PtC, PtQ, PtNo, PtNo, 8},
    {1, ForDia, {Is(IfCl1)}, PtPaOut, PtQ, PtNo, PtNo, 3},
    {1, ForRad, {Is(IfCl1)}, PtC, PtQ, PtNo, PtNo, 5},
    {1, ForDia, {}, PtPaOut, PtPa, PtPb, PtQ, 4},
    {1, ForRad, {}, PtPb, PtQ, PtNo, PtNo, 5},
    {2, ForBoth, {Is(IfCl1), Is(IfTltR)}, PtC, PtQ, PtNo, PtNo, 8},
    {2, ForBoth, {Is(IfCl1)}, PtC, PtQ, PtNo, PtNo, 5},
    {2, ForBoth, {}, PtPb, PtQ, PtNo, PtNo, 5},
    {3, ForBoth, {}, PtPa, PtQ, PtNo, PtNo, 7},
};

// Horizontal text close outside (by the case of the box entry).
constexpr Row kZoneB[] = {
    {1, ForBoth, {Is(IfTltR), Is(IfCQleR)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForDia, {Is(IfTltR), Is(IfCl1)}, PtPa, PtQ, PtNo, PtNo, 1},
    {1, ForRad, {Is(IfTltR), Is(IfCl1)}, PtC, PtQ, PtNo, PtNo, 8},
    {1, ForBoth, {Is(IfTltR), Is(IfCQleRt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForDia, {Is(IfTltR)}, PtPaOut, PtPa, PtPb, PtQ, 4},
    {1, ForRad, {Is(IfTltR)}, PtPb, PtQ, PtNo, PtNo, 5},
    {1, ForBoth, {Is(IfCQleRt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForDia, {Is(IfCl1)}, PtPaOut, PtQ, PtNo, PtNo, 3},
    {1, ForRad, {Is(IfCl1)}, PtC, PtQ, PtNo, PtNo, 5},
    {1, ForDia, {}, PtPaOut, PtPa, PtPb, PtQ, 4},
    {1, ForRad, {}, PtPb, PtQ, PtNo, PtNo, 5},
    {2, ForBoth, {Is(IfCQleR)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Is(IfCl1), Is(IfTltR)}, PtC, PtQ, PtNo, PtNo, 8},
    {2, ForBoth, {Is(IfCl1)}, PtC, PtQ, PtNo, PtNo, 5},
    {2, ForBoth, {Is(IfCQleRt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {}, PtPb, PtQ, PtNo, PtNo, 5},
    {3, ForBoth, {}, PtPa, PtQ, PtNo, PtNo, 7},
    {0, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Horizontal text inside the circle (by the case of the pick point).
constexpr Row kZoneC[] = {
    {1, ForBoth, {Not(IfTltR)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForBoth, {Is(IfCR2geRmt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForBoth, {Is(IfCR1geRmt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForDia, {Is(IfCl1)}, PtPa, PtR1, PtR2, PtPb, 2},
    {1, ForRad, {Is(IfCl1)}, PtC, PtR1, PtR2, PtPb, 9},
    {1, ForBoth, {}, PtR2, PtPb, PtNo, PtNo, 8},
    {2, ForBoth, {Not(IfTltR)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Is(IfCR2geRmt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Is(IfR1UleA)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Is(IfCl1)}, PtC, PtR1, PtR2, PtPb, 9},
    {2, ForBoth, {}, PtR2, PtPb, PtNo, PtNo, 8},
    {3, ForBoth, {}, PtPa, PtR1, PtNo, PtNo, 7},
    {0, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Aligned text, both rays meet the curve; t < r.
constexpr Row kCase1Small[] = {
    {1, ForDia, {Is(IfClear), Is(IfCl1)}, PtPa, PtE, PtNo, PtNo, 1},
    {1, ForRad, {Is(IfClear), Is(IfCl1)}, PtC, PtE, PtNo, PtNo, 8},
    {1, ForBoth, {Is(IfClear), Is(IfCT2leRt)}, PtT1, PtPb, PtNo, PtNo, 8},
    {1, ForDia, {Is(IfClear)}, PtPaOut, PtPa, PtPb, PtE, 4},
    {1, ForRad, {Is(IfClear)}, PtPb, PtT2, PtNo, PtNo, 5},
    {1, ForDia, {Loc(PtT1, PtC, PtPb, 1), Is(IfCl1)}, PtPa, PtT1, PtNo, PtNo, 1},
    {1, ForRad, {Loc(PtT1, PtC, PtPb, 1), Is(IfCl1)}, PtC, PtT1, PtNo, PtNo, 8},
    {1, ForBoth, {Loc(PtT1, PtC, PtPb, 1), Is(IfCT1leRt)}, PtNo, PtNo, PtNo, PtNo, 0},
    {1, ForDia, {Loc(PtT1, PtC, PtPb, 1)}, PtPaOut, PtPa, PtPb, PtT1, 4},
    {1, ForRad, {Loc(PtT1, PtC, PtPb, 1)}, PtPb, PtT1, PtNo, PtNo, 5},
    {1,
     ForDia,
     {Loc(PtT2, PtPaIn, PtPbIn, 0), Loc(PtT1, PtPaIn, PtPbIn, 0), Is(IfCl1)},
     PtPa,
     PtT1,
     PtT2,
     PtPb,
     2},
    {1,
     ForRad,
     {Loc(PtT2, PtPaIn, PtPbIn, 0), Loc(PtT1, PtPaIn, PtPbIn, 0), Is(IfCl1),
      Loc(PtT1, PtC, PtPbIn, 0)},
     PtC,
     PtT1,
     PtT2,
     PtPb,
     9},
    {1,
     ForRad,
     {Loc(PtT2, PtPaIn, PtPbIn, 0), Loc(PtT1, PtPaIn, PtPbIn, 0), Is(IfCl1)},
     PtT2,
     PtPb,
     PtNo,
     PtNo,
     8},
    {1,
     ForBoth,
     {Loc(PtT2, PtPaIn, PtPbIn, 0), Loc(PtT1, PtPaIn, PtPbIn, 0)},
     PtT2,
     PtPb,
     PtNo,
     PtNo,
     8},
    {1, ForDia, {Loc(PtT2, PtPbIn, PtPb, 0), Is(IfCl1)}, PtPaOut, PtPa, PtPb, PtPbOut, 4},
    {1, ForRad, {Loc(PtT2, PtPbIn, PtPb, 0), Is(IfCl1)}, PtPb, PtPbOut, PtNo, PtNo, 5},
    {1, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Both rays; t >= r (the arrowheads outside).
constexpr Row kCase1Big[] = {
    {1, ForDia, {Is(IfClear), Is(IfCl1)}, PtPaOutT, PtPbOutT, PtNo, PtNo, 3},
    {1, ForRad, {Is(IfClear), Is(IfCl1)}, PtC, PtT2, PtNo, PtNo, 5},
    {1, ForDia, {Is(IfClear)}, PtPaOut, PtPa, PtPb, PtE, 4},
    {1, ForRad, {Is(IfClear)}, PtPb, PtT2, PtNo, PtNo, 5},
    {1, ForDia, {Loc(PtT1, PtC, PtPbOut, 1), Is(IfCl1)}, PtPaOut, PtT1, PtNo, PtNo, 3},
    {1, ForRad, {Loc(PtT1, PtC, PtPbOut, 1), Is(IfCl1)}, PtC, PtT1, PtNo, PtNo, 5},
    {1, ForBoth, {Loc(PtT1, PtC, PtPbOut, 1)}, PtPb, PtT1, PtNo, PtNo, 5},
    {1,
     ForBoth,
     {Loc(PtT1, PtPa, PtPb, 0), Loc(PtT2, PtPa, PtPb, 0), Is(IfCl1)},
     PtPaOut,
     PtT1,
     PtT2,
     PtPbOut,
     4},
    {1, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Only the reference ray meets the curve; t < r.
constexpr Row kCase2Small[] = {
    {2, ForBoth, {Is(IfClear), Is(IfCl1)}, PtC, PtE, PtNo, PtNo, 8},
    {2, ForBoth, {Is(IfClear), Not(IfCT2leRt)}, PtPb, PtT2, PtNo, PtNo, 5},
    {2, ForBoth, {Is(IfClear), Is(IfCT2ltRmt)}, PtT1, PtPb, PtNo, PtNo, 8},
    {2, ForBoth, {Is(IfClear)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Loc(PtT1, PtC, PtPb, 1), Is(IfCl1)}, PtC, PtT1, PtNo, PtNo, 8},
    {2, ForBoth, {Loc(PtT1, PtC, PtPb, 1), Not(IfCT1leRt)}, PtPb, PtT1, PtNo, PtNo, 5},
    {2, ForBoth, {Loc(PtT1, PtC, PtPb, 1)}, PtNo, PtNo, PtNo, PtNo, 0},
    {2, ForBoth, {Loc(PtT2, PtPbIn, PtPb, -1), Loc(PtT1, PtC, PtPb, 0)}, PtC, PtT1, PtT2, PtPb, 9},
    {2, ForBoth, {Loc(PtT2, PtPbIn, PtPb, 0)}, PtPb, PtPbOut, PtNo, PtNo, 5},
    {2, ForBoth, {Loc(PtT2, PtC, PtPbIn, 0)}, PtT2, PtPb, PtNo, PtNo, 8},
    {2, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Only the reference ray; t >= r.
constexpr Row kCase2Big[] = {
    {2, ForBoth, {Is(IfClear), Is(IfCl0)}, PtPb, PtPbOutT, PtNo, PtNo, 5},
    {2, ForBoth, {Is(IfClear)}, PtC, PtPbOutT, PtNo, PtNo, 5},
    {2, ForBoth, {Loc(PtT1, PtC, PtPbOut, 1), Not(IfCl1)}, PtPb, PtT1, PtNo, PtNo, 5},
    {2, ForBoth, {Loc(PtT1, PtC, PtPbOut, 1)}, PtC, PtT1, PtNo, PtNo, 5},
    {2, ForBoth, {Loc(PtT1, PtC, PtPb, 0), Loc(PtT2, PtC, PtPb, 0)}, PtC, PtT1, PtT2, PtPbOut, 10},
    {2, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

// Only the opposite ray; neither the kind nor the centre line matters.
constexpr Row kCase3Small[] = {
    {3, ForBoth, {Is(IfClear), Loc(PtT1, PtPaIn, PtC, 1)}, PtPa, PtT2, PtNo, PtNo, 7},
    {3, ForBoth, {Is(IfClear), Loc(PtT1, PtPa, PtPaIn, 0)}, PtPaOut, PtT2, PtNo, PtNo, 6},
    {3, ForBoth, {Not(IfClear), Loc(PtT1, PtPaIn, PtC, 1)}, PtPa, PtT1, PtNo, PtNo, 7},
    {3, ForBoth, {Not(IfClear), Loc(PtT1, PtPa, PtPaIn, 0)}, PtPaOut, PtPa, PtNo, PtNo, 6},
    {3, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0},
};

constexpr Row kCase3Big[] = {
    {3, ForBoth, {Is(IfClear)}, PtPaOut, PtT2, PtNo, PtNo, 6},
    {3, ForBoth, {}, PtPaOut, PtT1, PtNo, PtNo, 6},
};

// The working values of one layout.
struct Layout {
    short dimType = 206;
    short centerLine = 0;
    PnGePoint C;
    PnGeVector U;
    double r = 0.0;
    double A = 0.0;
    double t = 0.0;
    bool clear = true;
    PnGePoint Q, R1, R2, T1, T2;

    PnGePoint Along(double d) const { return C + U * d; }
    PnGePoint At(Pt p) const {
        switch (p) {
        case PtC:
            return C;
        case PtPa:
            return Along(-r);
        case PtPb:
            return Along(r);
        case PtPaOut:
            return Along(-r - t);
        case PtPbOut:
            return Along(r + t);
        case PtPaIn:
            return Along(-r + A);
        case PtPbIn:
            return Along(r - A);
        case PtQ:
            return Q;
        case PtR1:
            return R1;
        case PtR2:
            return R2;
        case PtT1:
            return T1;
        case PtT2:
            return T2;
        case PtE:
            return GfStatusOfLocate(T2, C, At(PtPb)) == 1 ? T2 : At(PtPb);
        case PtPbOutT:
            return GfStatusOfLocate(T2, C, At(PtPbOut)) == 1 ? T2 : At(PtPbOut);
        case PtPaOutT:
            return GfStatusOfLocate(T1, At(PtPaOut), C) == -1 ? T1 : At(PtPaOut);
        case PtNo:
            break;
        }
        return {};
    }
    double FromC(const PnGePoint& p) const { return C.DistanceTo(p); }
    bool Holds(const Test& c) const {
        bool v = true;
        switch (c.cond) {
        case IfTrue:
            break;
        case IfTltR:
            v = t < r;
            break;
        case IfCl1:
            v = centerLine == 1;
            break;
        case IfCl0:
            v = centerLine == 0;
            break;
        case IfClear:
            v = clear;
            break;
        case IfCQleR:
            v = FromC(Q) <= r;
            break;
        case IfCQleRt:
            v = FromC(Q) <= r + t;
            break;
        case IfCT1leRt:
            v = FromC(T1) <= r + t;
            break;
        case IfCT2leRt:
            v = FromC(T2) <= r + t;
            break;
        case IfCT2ltRmt:
            v = FromC(T2) < r - t;
            break;
        case IfCR1geRmt:
            v = FromC(R1) >= r - t;
            break;
        case IfCR2geRmt:
            v = FromC(R2) >= r - t;
            break;
        case IfR1UleA:
            v = (R1 - C).DotProduct(U) <= A;
            break;
        case IfLoc:
            v = GfStatusOfLocate(At(c.x), At(c.a), At(c.b)) == c.v;
            break;
        }
        return v == c.want;
    }
    // The first row of case k for this kind whose tests all hold.
    const Row* Pick(std::span<const Row> rows, int k) const {
        const Kinds mine = dimType == 207 ? ForDia : ForRad;
        for (const Row& row : rows) {
            if (row.k != k || (row.kinds != ForBoth && row.kinds != mine))
                continue;
            bool all = true;
            for (const Test& c : row.tests)
                all = all && Holds(c);
            if (all)
                return &row;
        }
        return nullptr;
    }
};

struct Outputs {
    _ARROW* arrow;
    int* lineCount;
    int* arcCount;
    PnGeLine* lines;
    PnGeArc* arcs;
    PnPtrList& curves;
    short& state1;
    short& state2;
    PnGeMatrix& m1;
    PnGeMatrix& m2;
};

void Emit(const Layout& g, const Row& row, const PnGePoint& first, Outputs& o) {
    const PnGeLine l1 = row.l1s == PtNo ? PnGeLine() : PnGeLine(g.At(row.l1s), g.At(row.l1e));
    const PnGeLine l2 = row.l2s == PtNo ? PnGeLine() : PnGeLine(g.At(row.l2s), g.At(row.l2e));
    Gf_EnqLineArrow(row.mode, first, g.At(PtPb), l1, l2, o.arrow, o.lineCount, o.arcCount, o.lines,
                    o.arcs, o.curves, o.state1, o.state2, o.m1, o.m2);
}

void Text(Layout& g, PnGePoint* box) {
    const PnGePoint origin;
    g.clear = GfTypeOfBoxLine(g.C, g.U, box, &g.T1, &g.T2, 0, origin, origin) == 1;
}

int Aligned(std::span<const Row> small, std::span<const Row> big, int k, short dimType,
            short centerLine, PnGePoint C, double r, PnGeVector U, PnGePoint* box, Outputs o) {
    Layout g;
    g.dimType = dimType;
    g.centerLine = centerLine;
    g.C = C;
    g.r = r;
    g.U = U;
    g.A = o.arrow ? o.arrow->size : 0.0;
    g.t = 1.5 * g.A;
    Text(g, box);
    const Row* row = g.Pick(g.t < r ? small : big, k);
    static const Row none{0, ForBoth, {}, PtNo, PtNo, PtNo, PtNo, 0};
    // Case 2 hands the origin as the far point: none of its modes reads it.
    Emit(g, row ? *row : none, k == 2 ? PnGePoint() : g.At(PtPa), o);
    return 1;
}

} // namespace

int GfWhichDiameterCase(PnGePoint P, short arcType, PnGePoint C, double r, double s, double e) {
    if (arcType == 3)
        return 1;
    if (arcType != 2)
        return 0;
    const double rs = s * kPi * (1.0 / 180.0);
    const double re = e * kPi * (1.0 / 180.0);
    // The side tests run on unit directions from C: their tolerance is a
    // drawing length, and small drawings would fall within it everywhere.
    const PnGePoint E1(C.x + std::cos(rs), C.y + std::sin(rs), C.z);
    const PnGePoint E2(C.x + std::cos(re), C.y + std::sin(re), C.z);
    const PnGePoint Q = C + C.UnitVector(P);
    const int s1 = GfPositionPointAboutLine(Q, C, E1);
    const int s2 = GfPositionPointAboutLine(Q, C, E2);
    if (s1 == -1 && s2 == 1)
        return 2;
    if (s1 == 1 && s2 == -1)
        return 3;
    const int g = GfSignVectorProduct(C, E1, E2);
    if (g == -1)
        return 1;
    if (g == 1)
        return 0;
    return E1.IsEqualTo(E2, gvMathTol) ? 1 : 0;
}

int GfDiaEpIIgroup(PnGePoint C, PnGeVector U, PnGePoint* box, double grow, PnGePoint* first,
                   PnGePoint* last) {
    const double x0 = box[0].x - grow, y0 = box[0].y - grow;
    const double x1 = box[1].x + grow, y2 = box[2].y + grow;
    const PnGePoint g[4] = {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y2, 0.0}, {x0, y2, 0.0}};
    const auto f = [&](const PnGePoint& X) { return U.x * (X.y - C.y) - U.y * (X.x - C.x); };
    double tmin = 1e9, tmax = -1e9;
    int hit = 0;
    for (int i = 0; i < 4; ++i) {
        const PnGePoint& a = g[i];
        const PnGePoint& b = g[(i + 1) % 4];
        const double fa = f(a), fb = f(b);
        // By sign: a tolerance on the product of two distances would let
        // edges of a small drawing's text pass for crossings.
        if ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0))
            continue;
        // The edge's crossing; an edge along the line gives its start.
        const double lambda = std::fabs(fa - fb) > 0.0 ? fa / (fa - fb) : 0.0;
        const PnGePoint X = a + (b - a) * lambda;
        const double t = (X.x - C.x) * U.x + (X.y - C.y) * U.y;
        if (t < tmin) {
            first->x = C.x + t * U.x;
            first->y = C.y + t * U.y;
            tmin = t;
            hit = 1;
        }
        if (t > tmax) {
            last->x = C.x + t * U.x;
            last->y = C.y + t * U.y;
            tmax = t;
            hit = 1;
        }
    }
    return hit;
}

void GfEnqDiaHorLeader(PnGePoint Q, PnGePoint* box, int* lineCount, PnGeLine* lines) {
    const double m = (box[1].x + box[0].x) / 2.0;
    PnGePoint L, R;
    const int above = GfTypeOfBoxHorLine(Q, box, &L, &R);
    PnGeLine& line = lines[*lineCount];
    line.SetStartPt(Q);
    bool append = true;
    if (above == 1)
        line.SetEndPt(m > Q.x ? R : L);
    else if (L.x > Q.x)
        line.SetEndPt(L);
    else if (R.x < Q.x)
        line.SetEndPt(R);
    else
        append = false;
    if (append)
        ++*lineCount;
    if (*lineCount > 0) {
        gpDimVar->HasHorLeader = 1;
        gpDimVar->HorLeaderLine[0] = lines[*lineCount - 1];
    }
}

void GfEnqDiaLineHor(short dimType, short centerLine, short arcType, PnGePoint C, double r,
                     double s, double e, PnGePoint pick, _ARROW* arrow, PnGePoint* box,
                     int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                     PnPtrList& curves, short& state1, short& state2, PnGeMatrix& m1,
                     PnGeMatrix& m2) {
    Outputs o{arrow, lineCount, arcCount, lines, arcs, curves, state1, state2, m1, m2};
    const double H = box[3].y - box[0].y;
    const double W = box[1].x - box[0].x;
    gpDimVar->TextBoxHeight = H;
    gpDimVar->TextBoxHalfHeight = H / 2.0;
    Layout g;
    g.dimType = dimType;
    g.centerLine = centerLine;
    g.C = C;
    g.r = r;
    g.A = arrow ? arrow->size : 0.0;
    g.t = 1.5 * g.A;
    double d = W / 2.0 + H / 2.0 + H;
    if (pick.x > C.x)
        d = -d;
    g.Q = PnGePoint(pick.x + d, pick.y, pick.z);
    const Row* row = nullptr;
    if (g.FromC(g.Q) > r + g.t) {
        g.U = C.UnitVector(g.Q);
        const int k = GfWhichDiameterCase(g.Q, arcType, C, r, s, e);
        row = g.Pick(kZoneA, k);
        if (!row || row->mode < 0)
            return;
        GfEnqDiaHorLeader(g.Q, box, lineCount, lines);
        Emit(g, *row, g.At(PtPa), o);
        return;
    }
    g.U = C.UnitVector(pick);
    const bool inside = g.FromC(pick) <= r;
    PnGePoint exit;
    // Where the radial line misses the text no layout fits: the text stands
    // alone rather than the dimension line running to stale points.
    const int hit = inside ? GfDiaEpIIgroup(C, g.U, box, H / 2.0, &g.R1, &g.R2)
                           : GfDiaEpIIgroup(C, g.U, box, H / 2.0, &g.Q, &exit);
    if (hit) {
        const int k = GfWhichDiameterCase(inside ? pick : g.Q, arcType, C, r, s, e);
        row = inside ? g.Pick(kZoneC, k) : g.Pick(kZoneB, k);
    }
    if (!row || row->mode <= 0) {
        gpDimVar->ArrowMode = 0;
        return;
    }
    Emit(g, *row, g.At(PtPa), o);
}

int GfEnqDiameterCase_1(short dimType, short centerLine, PnGePoint C, double r, PnGeVector U,
                        PnGePoint* box, _ARROW* arrow, int* lineCount, int* arcCount,
                        PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves, short& state1,
                        short& state2, PnGeMatrix& m1, PnGeMatrix& m2) {
    return Aligned(kCase1Small, kCase1Big, 1, dimType, centerLine, C, r, U, box,
                   {arrow, lineCount, arcCount, lines, arcs, curves, state1, state2, m1, m2});
}

int GfEnqDiameterCase_2(short dimType, short centerLine, PnGePoint C, double r, PnGeVector U,
                        PnGePoint* box, _ARROW* arrow, int* lineCount, int* arcCount,
                        PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves, short& state1,
                        short& state2, PnGeMatrix& m1, PnGeMatrix& m2) {
    return Aligned(kCase2Small, kCase2Big, 2, dimType, centerLine, C, r, U, box,
                   {arrow, lineCount, arcCount, lines, arcs, curves, state1, state2, m1, m2});
}

int GfEnqDiameterCase_3(short dimType, short centerLine, PnGePoint C, double r, PnGeVector U,
                        PnGePoint* box, _ARROW* arrow, int* lineCount, int* arcCount,
                        PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves, short& state1,
                        short& state2, PnGeMatrix& m1, PnGeMatrix& m2) {
    return Aligned(kCase3Small, kCase3Big, 3, dimType, centerLine, C, r, U, box,
                   {arrow, lineCount, arcCount, lines, arcs, curves, state1, state2, m1, m2});
}

void GfEnqDiameterLine(short dimType, short centerLine, short arcType, PnGePoint C, double r,
                       double s, double e, PnGePoint pick, short slope, _ARROW* arrow,
                       PnGePoint* box, int* lineCount, int* arcCount, PnGeLine* lines,
                       PnGeArc* arcs, PnPtrList& curves, short& state1, short& state2,
                       PnGeMatrix& m1, PnGeMatrix& m2) {
    if (slope == 0) {
        gpDimVar->HasHorLeader = 0;
        GfEnqDiaLineHor(dimType, centerLine, arcType, C, r, s, e, pick, arrow, box, lineCount,
                        arcCount, lines, arcs, curves, state1, state2, m1, m2);
        return;
    }
    const PnGeVector U = C.UnitVector(pick);
    switch (GfWhichDiameterCase(pick, arcType, C, r, s, e)) {
    case 1:
        GfEnqDiameterCase_1(dimType, centerLine, C, r, U, box, arrow, lineCount, arcCount, lines,
                            arcs, curves, state1, state2, m1, m2);
        break;
    case 2:
        GfEnqDiameterCase_2(dimType, centerLine, C, r, U, box, arrow, lineCount, arcCount, lines,
                            arcs, curves, state1, state2, m1, m2);
        break;
    case 3:
        GfEnqDiameterCase_3(dimType, centerLine, C, r, U, box, arrow, lineCount, arcCount, lines,
                            arcs, curves, state1, state2, m1, m2);
        break;
    default:
        break;
    }
}
