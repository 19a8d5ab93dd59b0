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
enum Pt : std::uint8_t {
    kNo,     // the origin (an unset line)
    kC,      // centre
    kPa,     // C - r U, the far end of the diameter
    kPb,     // C + r U, the near end
    kPaOut,  // Pa - t U
    kPbOut,  // Pb + t U
    kPaIn,   // Pa + A U
    kPbIn,   // Pb - A U
    kQ,      // elbow of the horizontal text, or the entry into its box
    kR1,     // entry into the grown box
    kR2,     // exit from it
    kT1,     // text end towards C
    kT2,     // text end away from C
    kE,      // T2 when it lies beyond Pb, else Pb
    kPbOutT, // Pb + t U, or T2 when the text reaches beyond it
    kPaOutT, // Pa - t U, or T1 when the text reaches beyond it
};

// Conditions; kLoc compares GfStatusOfLocate(x, a, b) with v.
enum Cond : std::uint8_t {
    kTrue,
    kTltR,     // t < r
    kCl1,      // centre line 1
    kCl0,      // centre line 0
    kClear,    // the text box is clear of the radial line
    kCQleR,    // |CQ| <= r
    kCQleRt,   // |CQ| <= r + t
    kCT1leRt,  // |CT1| <= r + t
    kCT2leRt,  // |CT2| <= r + t
    kCT2ltRmt, // |CT2| < r - t
    kCR1geRmt, // |CR1| >= r - t
    kCR2geRmt, // |CR2| >= r - t
    kR1UleA,   // (R1 - C).U <= A
    kLoc,
};

struct Test {
    Cond cond = kTrue;
    bool want = true;
    Pt x = kNo, a = kNo, b = kNo;
    std::int8_t v = 0;
};

// Which kinds a row serves.
enum Kinds : std::uint8_t { kBoth, kDia, kRad };

// mode 0: nothing; -1: stop before any geometry.
struct Row {
    std::int8_t k;
    Kinds kinds;
    std::array<Test, 5> tests;
    Pt l1s, l1e, l2s, l2e;
    std::int8_t mode;
};

constexpr Test Is(Cond c) {
    return {c, true, kNo, kNo, kNo, 0};
}
constexpr Test Not(Cond c) {
    return {c, false, kNo, kNo, kNo, 0};
}
constexpr Test Loc(Pt x, Pt a, Pt b, int v) {
    return {kLoc, true, x, a, b, static_cast<std::int8_t>(v)};
}

// Horizontal text well outside the circle (by the case of the elbow).
constexpr Row kZoneA[] = {
    {0, kBoth, {}, kNo, kNo, kNo, kNo, -1},
    {1, kDia, {Is(kCl1), Is(kTltR)}, kPa, kQ, kNo, kNo, 1},
    {1, kRad, {Is(kCl1), Is(kTltR)}, kC, kQ, kNo, kNo, 8},
    {1, kDia, {Is(kCl1)}, kPaOut, kQ, kNo, kNo, 3},
    {1, kRad, {Is(kCl1)}, kC, kQ, kNo, kNo, 5},
    {1, kDia, {}, kPaOut, kPa, kPb, kQ, 4},
    {1, kRad, {}, kPb, kQ, kNo, kNo, 5},
    {2, kBoth, {Is(kCl1), Is(kTltR)}, kC, kQ, kNo, kNo, 8},
    {2, kBoth, {Is(kCl1)}, kC, kQ, kNo, kNo, 5},
    {2, kBoth, {}, kPb, kQ, kNo, kNo, 5},
    {3, kBoth, {}, kPa, kQ, kNo, kNo, 7},
};

// Horizontal text close outside (by the case of the box entry).
constexpr Row kZoneB[] = {
    {1, kBoth, {Is(kTltR), Is(kCQleR)}, kNo, kNo, kNo, kNo, 0},
    {1, kDia, {Is(kTltR), Is(kCl1)}, kPa, kQ, kNo, kNo, 1},
    {1, kRad, {Is(kTltR), Is(kCl1)}, kC, kQ, kNo, kNo, 8},
    {1, kBoth, {Is(kTltR), Is(kCQleRt)}, kNo, kNo, kNo, kNo, 0},
    {1, kDia, {Is(kTltR)}, kPaOut, kPa, kPb, kQ, 4},
    {1, kRad, {Is(kTltR)}, kPb, kQ, kNo, kNo, 5},
    {1, kBoth, {Is(kCQleRt)}, kNo, kNo, kNo, kNo, 0},
    {1, kDia, {Is(kCl1)}, kPaOut, kQ, kNo, kNo, 3},
    {1, kRad, {Is(kCl1)}, kC, kQ, kNo, kNo, 5},
    {1, kDia, {}, kPaOut, kPa, kPb, kQ, 4},
    {1, kRad, {}, kPb, kQ, kNo, kNo, 5},
    {2, kBoth, {Is(kCQleR)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Is(kCl1), Is(kTltR)}, kC, kQ, kNo, kNo, 8},
    {2, kBoth, {Is(kCl1)}, kC, kQ, kNo, kNo, 5},
    {2, kBoth, {Is(kCQleRt)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {}, kPb, kQ, kNo, kNo, 5},
    {3, kBoth, {}, kPa, kQ, kNo, kNo, 7},
    {0, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Horizontal text inside the circle (by the case of the pick point).
constexpr Row kZoneC[] = {
    {1, kBoth, {Not(kTltR)}, kNo, kNo, kNo, kNo, 0},
    {1, kBoth, {Is(kCR2geRmt)}, kNo, kNo, kNo, kNo, 0},
    {1, kBoth, {Is(kCR1geRmt)}, kNo, kNo, kNo, kNo, 0},
    {1, kDia, {Is(kCl1)}, kPa, kR1, kR2, kPb, 2},
    {1, kRad, {Is(kCl1)}, kC, kR1, kR2, kPb, 9},
    {1, kBoth, {}, kR2, kPb, kNo, kNo, 8},
    {2, kBoth, {Not(kTltR)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Is(kCR2geRmt)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Is(kR1UleA)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Is(kCl1)}, kC, kR1, kR2, kPb, 9},
    {2, kBoth, {}, kR2, kPb, kNo, kNo, 8},
    {3, kBoth, {}, kPa, kR1, kNo, kNo, 7},
    {0, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Aligned text, both rays meet the curve; t < r.
constexpr Row kCase1Small[] = {
    {1, kDia, {Is(kClear), Is(kCl1)}, kPa, kE, kNo, kNo, 1},
    {1, kRad, {Is(kClear), Is(kCl1)}, kC, kE, kNo, kNo, 8},
    {1, kBoth, {Is(kClear), Is(kCT2leRt)}, kT1, kPb, kNo, kNo, 8},
    {1, kDia, {Is(kClear)}, kPaOut, kPa, kPb, kE, 4},
    {1, kRad, {Is(kClear)}, kPb, kT2, kNo, kNo, 5},
    {1, kDia, {Loc(kT1, kC, kPb, 1), Is(kCl1)}, kPa, kT1, kNo, kNo, 1},
    {1, kRad, {Loc(kT1, kC, kPb, 1), Is(kCl1)}, kC, kT1, kNo, kNo, 8},
    {1, kBoth, {Loc(kT1, kC, kPb, 1), Is(kCT1leRt)}, kNo, kNo, kNo, kNo, 0},
    {1, kDia, {Loc(kT1, kC, kPb, 1)}, kPaOut, kPa, kPb, kT1, 4},
    {1, kRad, {Loc(kT1, kC, kPb, 1)}, kPb, kT1, kNo, kNo, 5},
    {1,
     kDia,
     {Loc(kT2, kPaIn, kPbIn, 0), Loc(kT1, kPaIn, kPbIn, 0), Is(kCl1)},
     kPa,
     kT1,
     kT2,
     kPb,
     2},
    {1,
     kRad,
     {Loc(kT2, kPaIn, kPbIn, 0), Loc(kT1, kPaIn, kPbIn, 0), Is(kCl1), Loc(kT1, kC, kPbIn, 0)},
     kC,
     kT1,
     kT2,
     kPb,
     9},
    {1,
     kRad,
     {Loc(kT2, kPaIn, kPbIn, 0), Loc(kT1, kPaIn, kPbIn, 0), Is(kCl1)},
     kT2,
     kPb,
     kNo,
     kNo,
     8},
    {1, kBoth, {Loc(kT2, kPaIn, kPbIn, 0), Loc(kT1, kPaIn, kPbIn, 0)}, kT2, kPb, kNo, kNo, 8},
    {1, kDia, {Loc(kT2, kPbIn, kPb, 0), Is(kCl1)}, kPaOut, kPa, kPb, kPbOut, 4},
    {1, kRad, {Loc(kT2, kPbIn, kPb, 0), Is(kCl1)}, kPb, kPbOut, kNo, kNo, 5},
    {1, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Both rays; t >= r (the arrowheads outside).
constexpr Row kCase1Big[] = {
    {1, kDia, {Is(kClear), Is(kCl1)}, kPaOutT, kPbOutT, kNo, kNo, 3},
    {1, kRad, {Is(kClear), Is(kCl1)}, kC, kT2, kNo, kNo, 5},
    {1, kDia, {Is(kClear)}, kPaOut, kPa, kPb, kE, 4},
    {1, kRad, {Is(kClear)}, kPb, kT2, kNo, kNo, 5},
    {1, kDia, {Loc(kT1, kC, kPbOut, 1), Is(kCl1)}, kPaOut, kT1, kNo, kNo, 3},
    {1, kRad, {Loc(kT1, kC, kPbOut, 1), Is(kCl1)}, kC, kT1, kNo, kNo, 5},
    {1, kBoth, {Loc(kT1, kC, kPbOut, 1)}, kPb, kT1, kNo, kNo, 5},
    {1,
     kBoth,
     {Loc(kT1, kPa, kPb, 0), Loc(kT2, kPa, kPb, 0), Is(kCl1)},
     kPaOut,
     kT1,
     kT2,
     kPbOut,
     4},
    {1, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Only the reference ray meets the curve; t < r.
constexpr Row kCase2Small[] = {
    {2, kBoth, {Is(kClear), Is(kCl1)}, kC, kE, kNo, kNo, 8},
    {2, kBoth, {Is(kClear), Not(kCT2leRt)}, kPb, kT2, kNo, kNo, 5},
    {2, kBoth, {Is(kClear), Is(kCT2ltRmt)}, kT1, kPb, kNo, kNo, 8},
    {2, kBoth, {Is(kClear)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Loc(kT1, kC, kPb, 1), Is(kCl1)}, kC, kT1, kNo, kNo, 8},
    {2, kBoth, {Loc(kT1, kC, kPb, 1), Not(kCT1leRt)}, kPb, kT1, kNo, kNo, 5},
    {2, kBoth, {Loc(kT1, kC, kPb, 1)}, kNo, kNo, kNo, kNo, 0},
    {2, kBoth, {Loc(kT2, kPbIn, kPb, -1), Loc(kT1, kC, kPb, 0)}, kC, kT1, kT2, kPb, 9},
    {2, kBoth, {Loc(kT2, kPbIn, kPb, 0)}, kPb, kPbOut, kNo, kNo, 5},
    {2, kBoth, {Loc(kT2, kC, kPbIn, 0)}, kT2, kPb, kNo, kNo, 8},
    {2, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Only the reference ray; t >= r.
constexpr Row kCase2Big[] = {
    {2, kBoth, {Is(kClear), Is(kCl0)}, kPb, kPbOutT, kNo, kNo, 5},
    {2, kBoth, {Is(kClear)}, kC, kPbOutT, kNo, kNo, 5},
    {2, kBoth, {Loc(kT1, kC, kPbOut, 1), Not(kCl1)}, kPb, kT1, kNo, kNo, 5},
    {2, kBoth, {Loc(kT1, kC, kPbOut, 1)}, kC, kT1, kNo, kNo, 5},
    {2, kBoth, {Loc(kT1, kC, kPb, 0), Loc(kT2, kC, kPb, 0)}, kC, kT1, kT2, kPbOut, 10},
    {2, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

// Only the opposite ray; neither the kind nor the centre line matters.
constexpr Row kCase3Small[] = {
    {3, kBoth, {Is(kClear), Loc(kT1, kPaIn, kC, 1)}, kPa, kT2, kNo, kNo, 7},
    {3, kBoth, {Is(kClear), Loc(kT1, kPa, kPaIn, 0)}, kPaOut, kT2, kNo, kNo, 6},
    {3, kBoth, {Not(kClear), Loc(kT1, kPaIn, kC, 1)}, kPa, kT1, kNo, kNo, 7},
    {3, kBoth, {Not(kClear), Loc(kT1, kPa, kPaIn, 0)}, kPaOut, kPa, kNo, kNo, 6},
    {3, kBoth, {}, kNo, kNo, kNo, kNo, 0},
};

constexpr Row kCase3Big[] = {
    {3, kBoth, {Is(kClear)}, kPaOut, kT2, kNo, kNo, 6},
    {3, kBoth, {}, kPaOut, kT1, kNo, kNo, 6},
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
        case kC:
            return C;
        case kPa:
            return Along(-r);
        case kPb:
            return Along(r);
        case kPaOut:
            return Along(-r - t);
        case kPbOut:
            return Along(r + t);
        case kPaIn:
            return Along(-r + A);
        case kPbIn:
            return Along(r - A);
        case kQ:
            return Q;
        case kR1:
            return R1;
        case kR2:
            return R2;
        case kT1:
            return T1;
        case kT2:
            return T2;
        case kE:
            return GfStatusOfLocate(T2, C, At(kPb)) == 1 ? T2 : At(kPb);
        case kPbOutT:
            return GfStatusOfLocate(T2, C, At(kPbOut)) == 1 ? T2 : At(kPbOut);
        case kPaOutT:
            return GfStatusOfLocate(T1, At(kPaOut), C) == -1 ? T1 : At(kPaOut);
        case kNo:
            break;
        }
        return {};
    }
    double FromC(const PnGePoint& p) const { return C.DistanceTo(p); }
    bool Holds(const Test& c) const {
        bool v = true;
        switch (c.cond) {
        case kTrue:
            break;
        case kTltR:
            v = t < r;
            break;
        case kCl1:
            v = centerLine == 1;
            break;
        case kCl0:
            v = centerLine == 0;
            break;
        case kClear:
            v = clear;
            break;
        case kCQleR:
            v = FromC(Q) <= r;
            break;
        case kCQleRt:
            v = FromC(Q) <= r + t;
            break;
        case kCT1leRt:
            v = FromC(T1) <= r + t;
            break;
        case kCT2leRt:
            v = FromC(T2) <= r + t;
            break;
        case kCT2ltRmt:
            v = FromC(T2) < r - t;
            break;
        case kCR1geRmt:
            v = FromC(R1) >= r - t;
            break;
        case kCR2geRmt:
            v = FromC(R2) >= r - t;
            break;
        case kR1UleA:
            v = (R1 - C).DotProduct(U) <= A;
            break;
        case kLoc:
            v = GfStatusOfLocate(At(c.x), At(c.a), At(c.b)) == c.v;
            break;
        }
        return v == c.want;
    }
    // The first row of case k for this kind whose tests all hold.
    const Row* Pick(std::span<const Row> rows, int k) const {
        const Kinds mine = dimType == 207 ? kDia : kRad;
        for (const Row& row : rows) {
            if (row.k != k || (row.kinds != kBoth && row.kinds != mine))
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
    const PnGeLine l1 = row.l1s == kNo ? PnGeLine() : PnGeLine(g.At(row.l1s), g.At(row.l1e));
    const PnGeLine l2 = row.l2s == kNo ? PnGeLine() : PnGeLine(g.At(row.l2s), g.At(row.l2e));
    Gf_EnqLineArrow(row.mode, first, g.At(kPb), l1, l2, o.arrow, o.lineCount, o.arcCount, o.lines,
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
    static const Row none{0, kBoth, {}, kNo, kNo, kNo, kNo, 0};
    // Case 2 hands the origin as the far point: none of its modes reads it.
    Emit(g, row ? *row : none, k == 2 ? PnGePoint() : g.At(kPa), o);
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
        Emit(g, *row, g.At(kPa), o);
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
    Emit(g, *row, g.At(kPa), o);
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
