// The dimension arc of angular and arc-length dimensions: extension lines
// by where the arc crosses the measured sides, then the arc itself, broken
// around a text that sits on it, with its arrowheads inside when there is
// room and outside on stubs when there is not.
#include <algorithm>
#include <cmath>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

// Angles in this file are in degrees, including those given to PnGeArc; kDeg converts them where a
// trigonometric function needs radians.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

PnGePoint OnCircle(const PnGePoint& C, double R, double deg) {
    return {C.x + R * std::cos(deg * kDeg), C.y + R * std::sin(deg * kDeg), C.z};
}

double StubFactor() {
    // Without the system object a stub is as long as one arrowhead.
    return gp ? gp->m_dArrowStubFactor : 1.0;
}

// The arrangement of the arc pieces and arrowheads.
struct ArcPlan {
    // Decides what is drawn. States 1 to 6 draw arc1, and 2 and 4 also arc2. Arrowheads lie inside
    // for 1 and 2 and outside for 3 and 4; 5 has the first one alone and 6 the second. Other
    // values add neither arc nor arrowhead.
    int state = 0;
    PnGeArc arc1;
    PnGeArc arc2;
};

// Here max and min are the text box's reach as fractions of the sweep, 0 at the start and 1 at the
// end, and q is one arrowhead in the same measure. A k of 1 means the box does not cross the arc,
// which then stays in one piece; otherwise the arc is broken or cut short at the box.
void Plan(ArcPlan& p, int k, short where, double max, double min, double s, double W, double L,
          double A, double q, double stub, bool full, double e) {
    // Turns a fraction back into degrees: with s = 30 and W = 60, 0.5 gives 60.
    const auto at = [&](double x) { return s + x * W; };
    PnGeArc& a1 = p.arc1;
    PnGeArc& a2 = p.arc2;
    const auto outside = [&] { a1.SetAngles(s - stub, e + stub); };
    if (k == 1) {
        // Arrowheads fit inside only when the arc is longer than three of them.
        if (where == 1 && 3 * A < L) {
            p.state = 1;
            // The arc is drawn on under a text that overhangs it. With s = 0, W = 50 and max = 1.2
            // it ends at 60 degrees.
            if (max > 1)
                a1.SetEndAngle(at(max));
            if (min < 0)
                a1.SetStartAngle(at(min));
        } else if (where == 1) {
            p.state = 3;
            outside();
        } else if (where == 2) {
            p.state = 3;
            outside();
            // The stub already reaches past the end, so the arc is drawn out to the text only when
            // the box goes more than one arrowhead beyond. A full circle has no end to extend.
            if (!full && max > q + 1)
                a1.SetEndAngle(at(max));
        } else if (where == 3) {
            p.state = 3;
            outside();
            if (!full && min < -q)
                a1.SetStartAngle(at(min));
        }
        return;
    }
    if (where == 1 && 3 * A < L) {
        // True when the piece after the text can still hold an arrowhead.
        const bool room = !full && max <= 1 - q;
        if (max > 1) {
            if (!full && min > q) {
                p.state = 8;
                a1.SetAngles(s, at(min));
            } else if (min > 0) {
                p.state = 5;
                a1.SetAngles(s - stub, at(min));
            } else {
                p.state = 0;
                a1.SetAngles(s, at(min));
            }
        } else if (room && min > q) {
            // Both pieces can hold their arrowhead. With s = 0, W = 90, q = 0.1 and a text from
            // 0.4 to 0.6, they run from 0 to 36 and from 54 to 90.
            p.state = 2;
            a1.SetAngles(s, at(min));
            a2.SetAngles(at(max), e);
        } else if (room && min > 0) {
            // The first piece is too short for its arrowhead, so both go outside on stubs.
            p.state = 4;
            a1.SetAngles(s - stub, at(min));
            a2.SetAngles(at(max), e + stub);
        } else if (room && min < 0) {
            p.state = 6;
            a1.SetAngles(at(max), e + stub);
        } else if (room) {
            p.state = 0;
        } else if (min > 0) {
            p.state = 4;
            a1.SetAngles(s - stub, at(min));
            a2.SetAngles(at(max), e + stub);
        } else {
            p.state = 0;
        }
        return;
    }
    // From here the arrowheads do not go inside, or the text lies off the sweep. The result is -1
    // when the box reaches past the end, 0 when its far edge is within the sweep and 1 when it
    // lies before the start.
    const int mx = GfAngGfStatusOfLocate(max, 1.0, 0.0);
    if (mx == -1) {
        const int mn = GfAngGfStatusOfLocate(min, q + 1.0, 0.0);
        if (mn == -1) {
            p.state = 3;
            a1.SetAngles(s - stub, at(min));
        } else if (mn == 0) {
            p.state = 5;
            a1.SetAngles(s - stub, at(min));
        } else {
            p.state = 0;
            a1.SetStartAngle(s - stub);
        }
    } else if (mx == 0) {
        if (GfAngGfStatusOfLocate(min, 1.0, 0.0) == 1) {
            p.state = 6;
            a1.SetAngles(at(max), e + stub);
        } else {
            p.state = 4;
            a1.SetAngles(s - stub, at(min));
            a2.SetAngles(at(max), e + stub);
        }
    } else {
        // A box more than one arrowhead before the start leaves room for both outside arrowheads.
        // Nearer than that it covers the first one's place, so only the second is drawn.
        p.state = GfAngGfStatusOfLocate(max, 1.0, -q) == 1 ? 3 : 6;
        a1.SetAngles(at(max), e + stub);
    }
}

} // namespace

void GfEnqAngularDim(PnGePoint C, PnGePoint* first, PnGePoint* second, PnGePoint P, _ARROW* arrow,
                     _D_A_ATTR* attr, PnGePoint* box, int* lineCount, int* arcCount,
                     PnGeLine* lines, PnGeArc* arcs, PnPtrList& curves, short& state1,
                     short& state2, PnGeMatrix& m1, PnGeMatrix& m2, short textHorizontal,
                     short& extIndex1, short& extIndex2, short ext1, short ext2) {
    const double R = C.DistanceTo(P);
    // Holds the starting count for now; the subtraction after the loop turns it into the number of
    // extension lines added.
    gpDimVar->ExtLineCount = *lineCount;
    PnGeVector U[2];
    for (int i = 0; i < 2; ++i) {
        const PnGePoint& F = first[i];
        const PnGePoint& S = second[i];
        U[i] = F.UnitVector(S);
        // Where the dimension arc crosses the line of this side.
        const PnGePoint Q = C + U[i] * R;
        // The ends of the side, widened by the offset. With the centre at (0,0), a side from (5,0)
        // to (10,0), offset 1, extension 2 and a radius of 15, the line runs from (11,0) to
        // (17,0).
        const PnGePoint X1 = F - U[i] * attr->ExOffset;
        const PnGePoint X2 = S + U[i] * attr->ExOffset;
        const PnGeVector ext = U[i] * attr->ExExtension;
        PnGeLine line;
        bool made = false;
        const int side = GfStatusOfLocate(C, F, S);
        if (side == -1) {
            const int at = GfStatusOfLocate(Q, X1, X2);
            if (at == -1) {
                line = PnGeLine(Q - ext, X1);
                made = true;
            } else if (at == 1) {
                line = PnGeLine(X2, Q + ext);
                made = true;
            }
        } else if (side == 1 || GfStatusOfLocate(Q, F, X2) == 1) {
            line = PnGeLine(X2, Q + ext);
            made = true;
        }
        // The index is stored before the count goes up, so it is the line's place in the array. It
        // keeps the caller's value when no line is made.
        if (made && (i == 0 ? ext1 : ext2)) {
            (i == 0 ? extIndex1 : extIndex2) = static_cast<short>(*lineCount);
            lines[(*lineCount)++] = line;
        }
    }
    gpDimVar->ExtLineCount = *lineCount - gpDimVar->ExtLineCount;
    double s = 0.0, e = 0.0;
    // The sweep runs from the first side to the second, so swapping the sides measures the other
    // part of the circle.
    GfDimVectorAngle(U[0], &s);
    GfDimVectorAngle(U[1], &e);
    GfEnqAngleArrow(C, s, e, R, arrow, box, lineCount, arcCount, lines, arcs, curves, state1,
                    state2, m1, m2, textHorizontal);
}

int GfEnqArcDim(PnGePoint C, double s, double e, double r, PnGePoint P, _ARROW* arrow,
                _D_A_L_ATTR* attr, PnGePoint* box, int* lineCount, int* arcCount, PnGeLine* lines,
                PnGeArc* arcs, PnPtrList& curves, short& state1, short& state2, PnGeMatrix& m1,
                PnGeMatrix& m2, short textHorizontal, short& extIndex1, short& extIndex2,
                short ext1, short ext2) {
    const PnGePoint Ps = OnCircle(C, r, s);
    const PnGePoint Pe = OnCircle(C, r, e);
    PnGeVector Vs = C.UnitVector(Ps);
    PnGeVector Ve = C.UnitVector(Pe);
    const double d = C.DistanceTo(P);
    // A pick on the centre gives the dimension arc no radius, so nothing is added and 0 is
    // returned.
    if (d < 0.001)
        return 0;
    const double delta = d - r;
    // A pick point inside the arc turns the extension lines inward.
    if (delta < 0) {
        Vs = Vs * -1.0;
        Ve = Ve * -1.0;
    }
    // Measured from the arc's end, so the line passes the dimension arc by the extension. With r =
    // 10 and extension 2, a pick at distance 15 gives 7 and ends at radius 17; a pick at 6 gives 6
    // and ends at radius 4.
    const double reach = std::fabs(delta) + attr->ExExtension;
    if (ext1) {
        extIndex1 = static_cast<short>(*lineCount);
        lines[(*lineCount)++] = PnGeLine(Ps + Vs * attr->ExOffset, Ps + Vs * reach);
    }
    if (ext2) {
        extIndex2 = static_cast<short>(*lineCount);
        lines[(*lineCount)++] = PnGeLine(Pe + Ve * attr->ExOffset, Pe + Ve * reach);
    }
    GfEnqAngleArrow(C, s, e, d, arrow, box, lineCount, arcCount, lines, arcs, curves, state1,
                    state2, m1, m2, textHorizontal);
    return 1;
}

void GfEnqAngleArrow(PnGePoint C, double s, double e, double R, _ARROW* arrow, PnGePoint* box,
                     int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                     PnPtrList& curves, short& state1, short& state2, PnGeMatrix& m1,
                     PnGeMatrix& m2, short) {
    const double W = GfSpecificAngle(e - s);
    // Equal start and end angles come out as a sweep of 0 and are taken as a full circle.
    const bool full = std::fabs(W) < gvMathTol;
    const double L = R * W * kPi / 180.0;
    const PnGePoint Ps = OnCircle(C, R, s);
    const PnGePoint Pe = OnCircle(C, R, e);
    const double A = arrow->size;
    // The arrowhead is a chord and cannot be longer than the diameter. Written as a negation so
    // that a NaN from a zero radius and zero size returns too, before asin and before the shared
    // results are touched.
    if (!(std::fabs(A / (2.0 * R)) <= 1.0))
        return;
    // The angle whose chord is one arrowhead: size 10 on radius 10 gives 60 degrees.
    const double h = 2.0 * std::asin(A / (2.0 * R)) / kDeg;
    // The arrowhead's share of the sweep; a full circle needs its own form because W would divide
    // by zero.
    const double q = full ? A / (2.0 * R) : h / W;
    ArcPlan p;
    p.arc1 = PnGeArc(C, R, s, e, kPeArc);
    p.arc2 = p.arc1;
    double max = 0.0, min = 0.0;
    short where = 0;
    const int k = GfTypeOfBoxArc(C, s, e, R, box, &max, &min, &where);
    Plan(p, k, where, max, min, s, W, L, A, q, h * StubFactor(), full, e);
    // Stubs and fractions can carry the angles below 0 or past 360, so they are normalised before
    // use.
    for (PnGeArc* a : {&p.arc1, &p.arc2})
        a->SetAngles(GfSpecificAngle(a->StartAngle()), GfSpecificAngle(a->EndAngle()));
    // The arrowhead points at the arc's end from fromDeg. Starting from s + h puts it inside the
    // sweep and from s - h outside; the second end mirrors this.
    const auto first = [&](double fromDeg) {
        GfEnqSingleArrow(OnCircle(C, R, fromDeg), Ps, arrow->type1, A, arrow->value1,
                         arrow->symbol1, lineCount, arcCount, lines, arcs, curves, 0, state1, m1,
                         1);
    };
    const auto second = [&](double fromDeg) {
        GfEnqSingleArrow(OnCircle(C, R, fromDeg), Pe, arrow->type2, A, arrow->value2,
                         arrow->symbol2, lineCount, arcCount, lines, arcs, curves, 3, state2, m2,
                         0);
    };
    const int state = p.state;
    if (state >= 1 && state <= 6)
        arcs[(*arcCount)++] = p.arc1;
    if (state == 2 || state == 4)
        arcs[(*arcCount)++] = p.arc2;
    if (state == 1 || state == 2) {
        first(s + h);
        second(e - h);
    } else if (state == 3 || state == 4) {
        first(s - h);
        second(e + h);
    } else if (state == 5) {
        first(s - h);
    } else if (state == 6) {
        second(e + h);
    }
    gpDimVar->ArrowPt1 = Ps;
    gpDimVar->ArrowPt2 = Pe;
    gpDimVar->DimArc1 = p.arc1;
    gpDimVar->DimArc2 = p.arc2;
    gpDimVar->ArcArrowState = state;
}

int GfTypeOfBoxArc(PnGePoint C, double s, double e, double r, PnGePoint* box, double* maxRatio,
                   double* minRatio, short* where) {
    r = std::max(r, gvMathTol);
    const double W = std::max(GfSpecificAngle(e - s), gvMathTol);
    int clear = 1;
    // The corners are compared by the side of the circle they lie on. On radius 10, corners at
    // distances 9 and 11 give opposite signs, so the box crosses the arc and 0 is returned.
    const double d0 = r - C.DistanceToIn2D(box[0]);
    for (int i = 1; i < 4; ++i)
        if ((r - C.DistanceToIn2D(box[i])) * d0 < 0)
            clear = 0;
    const PnGePoint M((box[0].x + box[2].x) / 2.0, (box[0].y + box[2].y) / 2.0, 0.0);
    *where = 0;
    // With *where at 0 this call classifies the box centre. The corner calls below then use that
    // result to choose how they count, so the order matters.
    double rel = 0.0, ratio = 0.0;
    GfAngleParameter(where, C, s, e, M, &rel, &ratio);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4; ++i) {
        // Reset because GfAngleParameter leaves it alone for a corner on the centre.
        ratio = 0.0;
        GfAngleParameter(where, C, s, e, box[i], &rel, &ratio);
        lo = std::min(lo, ratio);
        hi = std::max(hi, ratio);
    }
    if (clear == 0) {
        // One drawing unit of arc length either way.
        const double g = (1.0 / r) * (180.0 / kPi) / W;
        hi += g;
        lo -= g;
    }
    *maxRatio = hi;
    *minRatio = lo;
    return clear;
}

void GfAngleParameter(short* mode, PnGePoint C, double s, double e, PnGePoint Q, double* relAngle,
                      double* ratio) {
    // A point on the centre has no angle; the outputs and the mode stay as they were.
    if (Q.IsEqualTo(C, gvMathTol))
        return;
    const double a = GfSpecificAngle(std::atan2(Q.y - C.y, Q.x - C.x) / kDeg);
    const double W = std::max(GfSpecificAngle(e - s), gvMathTol);
    const double rel = GfSpecificAngle(a - s);
    *relAngle = rel;
    switch (*mode) {
    // The part outside the sweep is split at its middle. With W = 90 the split is at 225 degrees,
    // so 200 counts as past the end (2) and 300 as before the start (3).
    case 0:
        *mode = rel < W ? 1 : rel < W / 2.0 + 180.0 ? 2 : 3;
        break;
    case 1:
        *ratio = rel > W / 2.0 + 180.0 ? -(360.0 - rel) / W : rel / W;
        break;
    case 3:
        *ratio = rel > W ? -(360.0 - rel) / W : rel / W;
        break;
    default:
        *ratio = rel / W;
        break;
    }
}

// Gives -1 above the range, 1 below it and 0 within it, both bounds included.
int GfAngGfStatusOfLocate(double x, double high, double low) {
    if (x > high)
        return -1;
    if (x < low)
        return 1;
    return 0;
}

PnGePoint GfAngularMidPoint(PnGePoint O, PnGePoint A, PnGePoint B, PnGePoint R) {
    // Turns from the direction of A by half the angle, then goes out as far as R lies from O. For
    // a 90 degree angle starting along x and R at distance 10 this is about (7.07, 7.07), with z
    // set to 0.
    const double a = std::atan2(A.y - O.y, A.x - O.x) + 0.5 * GfAngleOf3Pts(O, A, B) * kDeg;
    const double d = O.DistanceTo(R);
    return {O.x + d * std::cos(a), O.y + d * std::sin(a), 0.0};
}

int GfGetPropertyOfCursorArc(PnGePoint C, PnGePoint S, double s, double e, PnGePoint Q,
                             double* ratio) {
    // Kept above zero because the next line divides by it.
    const double W = std::max(GfSpecificAngle(e - s), gvMathTol);
    *ratio = GfAngleOf3Pts(C, S, Q) / W;
    return 1;
}

short GfDimVectorAngle(PnGeVector V, double* angle) {
    double a = std::atan2(V.y, V.x) / kDeg;
    // A direction along x yields 360 and not 0; (0,-1) yields 270.
    if (a < 0.0001)
        a += 360.0;
    *angle = a;
    return 1;
}

// Gives the line as a*x + b*y + c = 0. The points (0,1) and (1,1) give 0, -1 and 1, which is y =
// 1. Two equal points give three zeros.
int GfFindCoefLine(PnGePoint P1, PnGePoint P2, double* a, double* b, double* c) {
    *a = P2.y - P1.y;
    *b = P1.x - P2.x;
    *c = P2.x * P1.y - P1.x * P2.y;
    return 1;
}

int GfPoint_of_TwoLines(PnGeLine* L1, PnGeLine* L2, PnGePoint* P) {
    double a1 = 0, b1 = 0, c1 = 0, a2 = 0, b2 = 0, c2 = 0;
    GfFindCoefLine(L1->StartPt(), L1->EndPt(), &a1, &b1, &c1);
    GfFindCoefLine(L2->StartPt(), L2->EndPt(), &a2, &b2, &c2);
    // The lines count as endless, so the crossing may lie beyond either segment. For y = 1 through
    // (0,1) and (1,1) and x = 3 through (3,0) and (3,2), D is 2 and the point is (3,1).
    const double D = a1 * b2 - a2 * b1;
    if (std::fabs(D) >= gvMathTol) {
        P->x = (b1 * c2 - b2 * c1) / D;
        P->y = (a2 * c1 - a1 * c2) / D;
        return 1;
    }
    // Parallel lines still meet if they share an end point, and that point is returned. Otherwise
    // the result is 0 and P is left as it was.
    const auto same = [](const PnGePoint& p, const PnGePoint& q) {
        return p.IsEqualTo(q, gvMathTol) != 0;
    };
    if (same(L1->StartPt(), L2->StartPt()) || same(L1->StartPt(), L2->EndPt())) {
        *P = L1->StartPt();
        return 1;
    }
    if (same(L1->EndPt(), L2->StartPt()) || same(L1->EndPt(), L2->EndPt())) {
        *P = L1->EndPt();
        return 1;
    }
    return 0;
}
