// Geometry of the jogged big radius, the label, the leader points and the
// chamfer leader.
#include <cmath>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends at the index the count holds and then advances it, so successive calls build up one
// list; the array must have room for each segment the caller asks for.
void Put(const PnGePoint& a, const PnGePoint& b, int* lineCount, PnGeLine* lines) {
    lines[(*lineCount)++] = PnGeLine(a, b, kPeSegment);
}

// The sweep of 0 to 360 degrees makes a closed circle, and it counts as an arc, so the line counts
// kept in the state fields are not touched by it.
void Circle(const PnGePoint& c, double r, int* arcCount, PnGeArc* arcs) {
    arcs[(*arcCount)++] = PnGeArc(c, r, 0.0, 360.0, kPeCircle);
}

// Draws the head at tip, with from giving only the side the arrow comes from. Only the first
// arrow's fields of the block are used.
void FirstArrow(const PnGePoint& from, const PnGePoint& tip, _ARROW* arrow, int* lineCount,
                int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list, short& flag,
                PnGeMatrix& m) {
    GfEnqSingleArrow(from, tip, arrow->type1, arrow->size, arrow->value1, arrow->symbol1, lineCount,
                     arcCount, lines, arcs, list, 0, flag, m, 1);
}

// The working block's state fields; a scratch one when there is no block.
std::int32_t& State(std::int32_t PnDimVar::*field) {
    // One scratch value serves each field and keeps its content between calls, so a caller must
    // write its starting value through the reference before it reads it.
    static std::int32_t scratch = 0;
    return gpDimVar ? gpDimVar->*field : scratch;
}

PnGeVector Unit(const PnGePoint& from, const PnGePoint& to) {
    return (to - from).Normal();
}

} // namespace

// The leader runs from start to the point E on the arc, with a jog that brings it onto the line
// through centre. The direction must be a unit vector, since the dot products serve as distances.
// With centre (0,0), dir (1,0), start (10,5), radius 100 and lo at (60,0), F is (10,0) and g is
// 50, so J1 is (45,5), J2 is (30,0) and E is (100,0).
void GfEnqBigRadius(PnGePoint centre, double radius, PnGeVector dir, PnGePoint start,
                    PnGePoint /*pick*/, _ARROW* arrow, PnGePoint* box, int* lineCount,
                    int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                    short& symbolFlag1, short& /*symbolFlag2*/, PnGeMatrix& m1, PnGeMatrix& /*m2*/,
                    short /*horizontal*/) {
    std::int32_t& state = State(&PnDimVar::BigRadiusState);
    // Holds the line count on entry until the subtraction near the end turns it into the number of
    // segments added.
    state = *lineCount;
    const double t = (start - centre).DotProduct(dir);
    if (t < gvMathTol)
        return;
    const PnGePoint F = centre + dir * t;
    PnGePoint lo, hi;
    const PnGePoint origin;
    const int clear = GfTypeOfBoxLine(centre, dir, box, &lo, &hi, 0, origin, origin);
    const double A = arrow->size;
    const double g = (lo - F).DotProduct(dir);
    // The jog needs at least three arrow sizes between F and the near side of the box.
    if (g < 3.0 * A)
        return;
    const PnGePoint J1 = start + dir * (0.7 * g);
    const PnGePoint J2 = F + dir * (0.4 * g);
    const PnGePoint E = centre + dir * radius;
    const double reach = centre.DistanceTo(hi);
    // Result 1 lets the last leg run straight from J2 to E. Otherwise the stretch between lo and
    // hi stays open for the text, and one and a half arrow sizes must remain between hi and the
    // arc for the head.
    if (clear == 1) {
        if (reach > radius)
            return;
        Put(start, J1, lineCount, lines);
        Put(J1, J2, lineCount, lines);
        Put(J2, E, lineCount, lines);
    } else {
        if (reach > radius - 1.5 * A)
            return;
        Put(start, J1, lineCount, lines);
        Put(J1, J2, lineCount, lines);
        Put(J2, lo, lineCount, lines);
        Put(hi, E, lineCount, lines);
    }
    // Taken before the arrow is added, because the arrow call gets the same line count and may
    // raise it.
    state = *lineCount - state;
    FirstArrow(centre, E, arrow, lineCount, arcCount, lines, arcs, list, symbolFlag1, m1);
}

// With a at (0,0) and b at (30,20), mode 0 gives (0,20) and length 30, mode 1 gives (30,0) and
// length 20, and mode 2 keeps a with length 20. Another mode leaves length untouched, so the
// caller must set it first.
void GfLabelCursor(int mode, PnGePoint a, PnGePoint b, PnGePoint* out, double* length) {
    switch (mode) {
    case 0:
        *out = PnGePoint(a.x, b.y, a.z);
        *length = std::fabs(b.x - a.x);
        break;
    case 1:
        *out = PnGePoint(b.x, a.y, a.z);
        *length = std::fabs(b.y - a.y);
        break;
    case 2:
        *out = a;
        *length = std::fabs(b.y - a.y);
        break;
    default:
        *out = a;
        break;
    }
}

void Gf_EnqLabelRubber(short mode, PnGePoint centre, PnGePoint cursor, _ARROW* arrow, double radius,
                       int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                       PnPtrList& list, short& symbolFlag1, short& /*symbolFlag2*/, PnGeMatrix& m1,
                       PnGeMatrix& /*m2*/) {
    if (mode < 0 || mode > 2)
        return;
    double length = 0.0;
    // The centre is both input and output here; that works because the callee takes its points by
    // value.
    GfLabelCursor(mode, centre, cursor, &centre, &length);
    // A length above the radius guarantees that the cursor lies outside the circle, so the line
    // from the rim to the cursor never runs backwards.
    if (length <= radius)
        return;
    Circle(centre, radius, arcCount, arcs);
    const PnGePoint from = centre + Unit(centre, cursor) * radius;
    Put(from, cursor, lineCount, lines);
    FirstArrow(from, cursor, arrow, lineCount, arcCount, lines, arcs, list, symbolFlag1, m1);
}

void GfEnqLabelDim(short mode, PnGePoint centre, PnGePoint tip, PnGePoint knee, _ARROW* arrow,
                   double radius, double offset, int* lineCount, int* arcCount, PnGeLine* lines,
                   PnGeArc* arcs, PnPtrList& list, short& symbolFlag1, short& /*symbolFlag2*/,
                   PnGeMatrix& m1, PnGeMatrix& /*m2*/) {
    const double D = centre.DistanceTo(knee);
    Circle(centre, radius, arcCount, arcs);
    std::int32_t& state = State(&PnDimVar::LabelState);
    state = *lineCount;
    // A knee inside the circle, or on the tip, gives no usable bend: one straight segment from the
    // rim to the tip replaces the two.
    if (D < radius || tip.IsEqualTo(knee, gvMathTol)) {
        Put(centre + Unit(centre, tip) * radius, tip, lineCount, lines);
        state = *lineCount - state;
        FirstArrow(centre, tip, arrow, lineCount, arcCount, lines, arcs, list, symbolFlag1, m1);
        return;
    }
    // The knee drops to the centre's height and then moves by offset towards the tip: with offset
    // 5 and the tip at x 60, a knee at x 40 goes to 45 and one at 80 goes to 75.
    if (mode == 1) {
        knee.y = centre.y;
        knee.x += knee.x > tip.x ? -offset : offset;
    }
    // The leader leaves the circle at its lowest point B. With centre (0,50), radius 10, knee
    // (30,20) and tip (40,0), A is (0,20) and B is (0,40). A tip straight above or below the
    // centre needs no bend and gets one segment.
    if (mode == 2) {
        const PnGePoint A(centre.x, knee.y, 0.0);
        const PnGePoint B(centre.x, centre.y - radius, 0.0);
        if (std::fabs(centre.x - tip.x) > gvGeoTol) {
            Put(knee, tip, lineCount, lines);
            Put(knee, A, lineCount, lines);
            Put(A, B, lineCount, lines);
        } else {
            Put(tip, B, lineCount, lines);
        }
    } else {
        Put(centre + Unit(centre, knee) * radius, knee, lineCount, lines);
        Put(knee, tip, lineCount, lines);
    }
    state = *lineCount - state;
    FirstArrow(knee, tip, arrow, lineCount, arcCount, lines, arcs, list, symbolFlag1, m1);
}

// Adjusts the point in place against the previous one. Mode 2 forces a vertical step, mode 1 a
// horizontal one, and mode 0, also used without a working block, applies ortho or the near-axis
// snap below.
void GfGetLeaderPoint(PnGePoint previous, PnGePoint* point) {
    if (point->IsEqualTo(previous, gvMathTol))
        return;
    const int mode = gpDimVar ? gpDimVar->LeaderMode : 0;
    if (mode == 2) {
        point->x = previous.x;
        return;
    }
    if (mode == 1) {
        point->y = previous.y;
        return;
    }
    if (mode != 0)
        return;
    // Ortho replaces the angle snap altogether. The plain X and Y axes serve when there is no
    // current model to give its own.
    if (gp && gp->m_nOrthoMode) {
        PnGeVector u(1.0, 0.0, 0.0), v(0.0, 1.0, 0.0), scratch;
        if (gpDbSystem && gpDbSystem->CurModel()) {
            u = gpDbSystem->CurModel()->UAxis();
            v = gpDbSystem->CurModel()->VAxis();
        }
        *point = previous.OrthoPoint(*point, u, v, scratch);
        return;
    }
    // Handled before the slope is taken, since V.y / V.x would otherwise divide by a value near
    // zero.
    if (std::fabs(previous.x - point->x) < gvMathTol) {
        point->x = previous.x;
        return;
    }
    // The vector is always taken from left to right, so V.x is positive and one arctangent covers
    // both directions of a line.
    const PnGeVector V = previous.x < point->x ? *point - previous : previous - *point;
    const double theta = std::atan(V.y / V.x);
    // Five degrees. From (0,0), a point at (100,5) lies at about 2.9 degrees and is levelled,
    // (5,100) at about 87.1 is made vertical, and (100,20) at about 11.3 stays as it is.
    const double alpha = kPi / 36.0;
    if (theta > -alpha && theta < alpha)
        point->y = previous.y;
    else if (theta > kPi / 2.0 - alpha || theta < alpha - kPi / 2.0)
        point->x = previous.x;
}

short GfChamferCursorPoint(PnGePoint a, PnGePoint b, PnGePoint p, PnGePoint* out, PnGeVector* dir,
                           double* dist) {
    const PnGePoint M = (a + b) * 0.5;
    *dir = PnGeVector::VecSubNormal(b, a);
    // The signed distance of p from the midpoint along dir. It is reported even when the result is
    // 0, while out is then left unset.
    const double t = (p - M).DotProduct(*dir);
    *dist = t;
    if (std::fabs(t) < gvMathTol)
        return 0;
    *out = M + *dir * t;
    return 1;
}

// The leader ends with its head on the middle M of the edge. Mode 0 draws it to the pick and adds
// a horizontal shelf there; mode 1 carries it on from M through the pick to the box.
short GfEnqChamferDim(int mode, PnGeLine edge, PnGePoint pick, _ARROW* arrow, PnGePoint* box,
                      int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                      PnPtrList& list, short& symbolFlag1, short& /*symbolFlag2*/, PnGeMatrix& m1,
                      PnGeMatrix& /*m2*/) {
    const PnGePoint M = (edge.StartPt() + edge.EndPt()) * 0.5;
    PnGePoint end;
    const PnGeVector U = M.UnitVector(pick);
    std::int32_t& state = State(&PnDimVar::ChamferState);
    state = *lineCount;
    PnGePoint lo, hi;
    const PnGePoint origin;
    if (mode == 0) {
        end = pick;
        // The shelf points away from the edge: to the left for a pick left of M, otherwise to the
        // right.
        const PnGeVector D(pick.x < M.x ? -1.0 : 1.0, 0.0, 0.0);
        const int r = GfTypeOfBoxLine(pick, D, box, &lo, &hi, 0, origin, origin);
        Put(pick, r == 1 ? hi : lo, lineCount, lines);
    } else if (mode == 1) {
        const int r = GfTypeOfBoxLine(pick, U, box, &lo, &hi, 0, origin, origin);
        end = r == 1 ? hi : lo;
    }
    Put(M, end, lineCount, lines);
    state = *lineCount - state;
    FirstArrow(end, M, arrow, lineCount, arcCount, lines, arcs, list, symbolFlag1, m1);
    return 1;
}

int GfAssignArrowAttribute(_ARROW* dst, _ARROW* src) {
    // With either pointer null nothing is copied, and the result is 1 all the same.
    if (dst && src)
        *dst = *src;
    return 1;
}

// Fills four corners in the order the box edges are walked: for 30 by 8 they are (0,0), (30,0),
// (30,8) and (0,8). The z values stay as they were.
void GfBoxPointsFromWH(double w, double h, PnGePoint* box) {
    const double xy[4][2] = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    for (int i = 0; i < 4; ++i) {
        box[i].x = xy[i][0];
        box[i].y = xy[i][1];
    }
}

void GfSHO_ShiftVector(PnGePoint p, PnGeVector d, PnGePoint q, PnGeVector* v) {
    // The reversal enters twice and cancels out, so v is the part of q - p along d: for d (1,0,0),
    // p (0,0) and q (7,3) it is (7,0,0). This needs d to be a unit vector in the plane.
    const PnGeVector reversed(-d.x, -d.y, d.z);
    *v = reversed * (q - p).DotProduct(reversed);
}

PnGePoint GfDimShiftPoint(PnGePoint a, PnGePoint b, PnGeVector d, PnGePoint p, PnGeVector v,
                          double dist, double slant) {
    const double length = d.Length();
    if (length > 0.0)
        d = d / length;
    const PnGeVector n(-d.y, d.x, 0.0);
    // The foot is b carried onto the line through p along d. With a (0,0), b (10,0), d (1,0) and p
    // (3,4) it is (10,4), and a dist of 2 then gives (10,6).
    const PnGePoint foot = p + d * (b - p).DotProduct(d);
    PnGeVector side = -d;
    // When p lies on the other side of a, both the distance and the slant direction turn over, so
    // the slanted points of both sides fall on one line through b.
    if ((p - a).DotProduct(n) < -0.0001) {
        dist = -dist;
        side = d;
    }
    PnGePoint q = foot + n * dist;
    // The slant is in radians and counts only above one degree. At 30 degrees, with q 6 away from
    // b, the point moves about 3.46 sideways.
    if (std::fabs(slant) > kPi / 180.0)
        q = q + side * (b.DistanceTo(q) * std::tan(slant));
    return q + v;
}
