// Linear dimension geometry: the layouts of the linear kinds, the
// arrowhead builders every kind shares, and the small vector helpers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnshape/PnGeEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The callback that supplies a symbol's entities. While it is null, arrowheads of type 7 draw
// nothing.
PnDimSymbolEntities gvSymbolEntities = nullptr;

// An upright slant would make the extension lines endless: it is taken a
// hair short of upright.
double SlantRadians(double extSlant) {
    // The normalised angle serves the test alone, and any other slant is converted as given.
    // Moving off the exact upright keeps the cosine that GfSlantedExtDir divides by away from
    // zero.
    const double norm = GfSpecificAngle(extSlant);
    if (norm == 90.0)
        extSlant = 90.0 - gvMathTol;
    else if (norm == 270.0)
        extSlant = 270.0 - gvMathTol;
    return extSlant * kDegToRad;
}

// The direction in the xy plane, z ignored: from (0, 0) to (3, 4) gives (0.6, 0.8). Points that
// coincide in plan give a default vector instead of a division by zero.
PnGeVector Unit2D(const PnGePoint& from, const PnGePoint& to) {
    PnGeVector u(to.x - from.x, to.y - from.y, 0.0);
    const double len = std::hypot(u.x, u.y);
    return len > 0.0 ? u * (1.0 / len) : PnGeVector();
}

// *count is the next free slot. No capacity is passed, so the caller must have left room.
void AddLine(int* count, PnGeLine* lines, const PnGePoint& a, const PnGePoint& b) {
    lines[*count] = PnGeLine(a, b);
    ++*count;
}

} // namespace

// The former callback is returned so that a caller can put it back later.
PnDimSymbolEntities GfSetDimSymbolEntities(PnDimSymbolEntities fn) {
    const PnDimSymbolEntities old = gvSymbolEntities;
    gvSymbolEntities = fn;
    return old;
}

// Tells where x lies relative to the span a to b: -1 before a, 1 beyond b, 0 otherwise. It
// compares distances, so no direction is needed: on a span from 0 to 10, x = -2 is 12 from b and 2
// from a, hence -1, while x = 13 gives 1. The comparisons are strict, so a point exactly at either
// end gives 0.
int GfStatusOfLocate(PnGePoint x, PnGePoint a, PnGePoint b) {
    const double ab = a.DistanceTo(b), ax = a.DistanceTo(x), bx = b.DistanceTo(x);
    if (bx > ab && ax < bx)
        return -1;
    if (ax > ab && bx < ax)
        return 1;
    return 0;
}

// Finds the normal of d that points from q towards the line through p, and the distance along it.
// With d = (1, 0), p = (0, 5) and q = (3, 2) it gives n = (0, 1) and 3, whichever way UnitPerpVec
// turns.
int GfDisNorVec(PnGePoint p, PnGeVector d, PnGePoint q, PnGeVector* n, double* dist) {
    *n = d.UnitPerpVec();
    *dist = (p - q).DotProduct(*n);
    // For a point practically on the line the sign is mere rounding, so the normal is not flipped
    // and the distance may stay a tiny negative number.
    if (std::fabs(*dist) >= 0.00001 && *dist < 0.0) {
        *dist = -*dist;
        n->x = -n->x;
        n->y = -n->y;
    }
    return 1;
}

// The point halfway between a and b along d, at the height of c and a further offset away from a.
// d must be a unit vector. With a = (0, 0), b = (10, 0), c = (3, 4) and offset 1 the result is (5,
// 5).
PnGePoint GfLinearMidPoint(PnGePoint& a, PnGePoint& b, PnGeVector& d, PnGePoint& c, double offset) {
    const PnGeVector n = d.UnitPerpVec();
    const double h = (b - a).DotProduct(d) / 2.0;
    const double e = (c - a).DotProduct(n);
    const double off = e < -0.0001 ? e - offset : e + offset;
    return a + d * h + n * off;
}

// Projects c onto the line through p along the unit vector n, keeping at least minDist from p.
// With p at the origin, n = (0, 1), c = (7, 2) and minDist 5 the result is (0, 5). A c level with
// p goes to the negative side.
PnGePoint GfCoordCursorPoint(PnGePoint c, PnGeVector n, PnGePoint p, double minDist) {
    double t = (c - p).DotProduct(n);
    if (std::fabs(t) < minDist)
        t = t > 0.0 ? minDist : -minDist;
    return p + n * t;
}

void GfMinimunDistance(PnGeVector d, PnGePoint a, PnGePoint b, double minDist, PnGePoint* cursor) {
    if (minDist < 1.0)
        return;
    const PnGeVector n = d.UnitPerpVec();
    // Half the spread of a and b across d, so that m lies midway between them and the required
    // distance clears both points. With d = (1, 0), a = (0, 0), b = (10, 4) and minDist 3, the
    // cursor (5, 3) is 1 above the middle but needs 5, so it moves to (5, 7), which is 3 above b.
    const double h = (b - a).DotProduct(n) / 2.0;
    const PnGePoint m = a + n * h;
    const double t = (*cursor - m).DotProduct(n);
    const double need = std::fabs(h) + minDist;
    if (std::fabs(t) < need)
        *cursor += n * ((t > 0.0 ? need : -need) - t);
}

// Sets a unit direction by rule: 1 from p1 to p2, 2 and 3 along x or y, 4 to 6 from the stored
// inclination. Rules 2 and 3 return 0 and leave *out untouched when the points do not differ along
// that axis. Without useStored, rules 4 to 6 merely normalise what the caller passed in.
int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGeVector* out, int useStored) {
    const PnGeVector stored = gpDimVar ? gpDimVar->InclineDir : PnGeVector(1.0, 0.0, 0.0);
    switch (rule) {
    case 1:
        *out = p2 - p1;
        break;
    case 2:
        if (p1.x == p2.x)
            return 0;
        // The sign of the difference is kept, so p1.x = 8 and p2.x = 3 lead to (-1, 0).
        out->Set(p2.x - p1.x, 0.0, 0.0);
        break;
    case 3:
        if (p1.y == p2.y)
            return 0;
        out->Set(0.0, p2.y - p1.y, 0.0);
        break;
    case 4:
        if (useStored)
            *out = stored;
        break;
    case 5:
        // A quarter turn clockwise: (1, 0) becomes (0, -1).
        if (useStored)
            out->Set(stored.y, -stored.x, 0.0);
        break;
    case 6:
        if (useStored) {
            PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
            const double twist = model ? model->TwistTheta() : 0.0;
            PnGePoint r(stored);
            // The twist is divided by kDegToRad because RotateBy takes degrees here. Without a
            // current model the stored direction is used unturned.
            r.RotateBy(twist / kDegToRad, PnGePoint::kOrigin);
            *out = PnGeVector(r);
        }
        break;
    default:
        break;
    }
    out->Normalize();
    return 1;
}

int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGePoint* out, int useStored) {
    // The vector starts from the caller's value because some rules keep it. *out is written back
    // on success alone.
    PnGeVector v(*out);
    const int r = GfVecInclined(p1, p2, rule, &v, useStored);
    if (r)
        *out = PnGePoint(v);
    return r;
}

int GfDimCalLength(PnGePoint p1, PnGePoint p2, PnGeVector d, double* length) {
    *length = std::fabs((p2.x - p1.x) * d.x + (p2.y - p1.y) * d.y);
    // The length is measured along the unit vector d, so (0, 0) to (3, 4) along x gives 3. It is
    // stored even when 0 is returned for a length that is too small or too large.
    return *length >= gvMathTol && *length <= 1000000000.0 ? 1 : 0;
}

// The angle is in radians here, unlike the degrees that RotateBy takes, and p keeps its z.
PnGePoint GfRotVec(double angle, PnGePoint center, PnGePoint p) {
    const double dx = p.x - center.x, dy = p.y - center.y;
    const double c = std::cos(angle), s = std::sin(angle);
    return {center.x + dx * c - dy * s, center.y + dx * s + dy * c, p.z};
}

void GfGetDimGarc(PnGeArc* from, PnGeArc* to) {
    *to = *from;
}

void GfTransPoints(double dx, double dy, int n, PnGePoint* points) {
    for (int i = 0; i < n; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

PnGeVector GfSlantedExtDir(const PnGeVector& n, double extSlantDeg, int kind, double* factor) {
    // Kind 201 alone slants its extension lines; the others go straight along n.
    if (kind != 201) {
        *factor = 1.0;
        return n;
    }
    const double s = SlantRadians(extSlantDeg);
    const double c = std::cos(s), sn = std::sin(s);
    *factor = 1.0 / c;
    return {c * n.x - sn * n.y, sn * n.x + c * n.y, 0.0};
}

// Projects the text box onto the line through p along the unit vector d and returns 0 when the
// text interrupts that line, else 1. lo and hi are the ends of the box's extent on the line. For a
// line along x from the origin and a box from (4, -1) to (8, 1), the extent 4 to 8 is widened by
// 0.3 times the height 2, giving 3.4 to 8.6.
int GfTypeOfBoxLine(PnGePoint p, PnGeVector d, PnGePoint* box, PnGePoint* lo, PnGePoint* hi,
                    short mode, PnGePoint q, PnGePoint /*q2*/) {
    const double m = 0.3 * box[0].DistanceTo(box[3]);
    const PnGeVector t(-d.y, d.x, 0.0);
    const auto side = [&](const PnGePoint& c) { return (c - p).DotProduct(t); };
    bool crosses = false;
    // Corners on different sides of the line mean that it runs through the box.
    const double s0 = side(box[0]);
    for (int i = 1; i < 4; ++i)
        if ((side(box[i]) > 0.0) != (s0 > 0.0))
            crosses = true;
    // In mode 1 a crossing counts just where the box overlaps the stretch from p to q in x. Modes
    // 2 and 3 never report one, so the extent is not widened for them.
    if (crosses && mode == 1) {
        crosses = d.x >= 0.0 ? (box[1].x >= p.x && box[0].x <= q.x)
                             : (box[0].x <= p.x && box[1].x >= q.x);
    } else if (mode == 2 || mode == 3) {
        crosses = false;
    }
    double tLo = (box[0] - p).DotProduct(d), tHi = tLo;
    for (int i = 1; i < 4; ++i) {
        const double ti = (box[i] - p).DotProduct(d);
        tLo = std::min(tLo, ti);
        tHi = std::max(tHi, ti);
    }
    *lo = p + d * tLo;
    *hi = p + d * tHi;
    if (crosses) {
        *lo -= d * m;
        *hi += d * m;
        return 0;
    }
    return 1;
}

int GfTypeOfBoxHorLine(PnGePoint p, PnGePoint* box, PnGePoint* lo, PnGePoint* hi) {
    // The two height differences have opposite signs when the level of p passes through the box.
    // That gives 0 and a span one unit longer at each end: a box from x 2 to 6 yields 1 to 7.
    const int r = (box[3].y - p.y) * (box[0].y - p.y) < gvMathTol ? 0 : 1;
    lo->Set(box[0].x - (r ? 0.0 : 1.0), p.y, lo->z);
    hi->Set(box[1].x + (r ? 0.0 : 1.0), p.y, hi->z);
    return r;
}

// Appends one arrowhead at tip, pointing away from from. Kind 0 or coinciding points add nothing.
// symbolFlag and matrix change for a symbol that yields entities and otherwise keep the caller's
// values.
void GfEnqSingleArrow(PnGePoint from, PnGePoint tip, short kind, double size, short filled,
                      PnDbSymbolTableRecord* symbol, int* lineCount, int* arcCount, PnGeLine* lines,
                      PnGeArc* arcs, PnPtrList& list, int fillSlot, short& symbolFlag,
                      PnGeMatrix& matrix, short /*first*/) {
    if (kind == 0 || tip.IsEqualTo(from, gvMathTol))
        return;
    const double s = size;
    const PnGeVector u = Unit2D(from, tip);
    const PnGeVector n(-u.y, u.x, 0.0);
    // gpDimVar must exist from here on. Fill slot 0 uses the first three points and flags 1 and 2;
    // any other slot uses the next three points and flags 4 and 8, so both heads of a dimension
    // can be filled together.
    _ARRFILL& fill = gpDimVar->ArrowFill;
    const bool slot0 = fillSlot == 0;
    PnGePoint* fp = fill.p + (slot0 ? 0 : 3);
    switch (kind) {
    case 1:
    case 4: {
        // The head is s long and s / 3 wide: for size 3 at the origin pointing along +x the rear
        // corners are (-3, 0.5) and (-3, -0.5). Kind 4 adds the closing base and may be filled,
        // kind 1 is never filled.
        const PnGePoint b1 = tip - u * s + n * (s / 6.0);
        const PnGePoint b2 = tip - u * s - n * (s / 6.0);
        if (kind == 4)
            AddLine(lineCount, lines, b1, b2);
        AddLine(lineCount, lines, tip, b1);
        AddLine(lineCount, lines, tip, b2);
        if (kind == 4 && filled) {
            fp[0] = b1;
            fp[1] = b2;
            fp[2] = tip;
            fill.flags |= slot0 ? 1 : 4;
        }
        break;
    }
    case 2: {
        // A stroke of length s centred on the tip, turned 45 degrees from the dimension line.
        const PnGePoint r = GfRotVec(std::numbers::pi / 4.0, PnGePoint::kOrigin, PnGePoint(u));
        const PnGeVector u2(r.x, r.y, 0.0);
        AddLine(lineCount, lines, tip + u2 * (s / 2.0), tip - u2 * (s / 2.0));
        break;
    }
    case 3:
        arcs[*arcCount] = PnGeArc(tip, s / 6.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        if (filled) {
            // A filled circle is recorded by its centre and one point on its rim, under a flag of
            // its own.
            fp[0] = tip;
            fp[1].Set(tip.x + s / 6.0, tip.y, tip.z);
            fill.flags |= slot0 ? 2 : 8;
        }
        break;
    case 5: {
        // The base passes through the tip and the third corner lies s behind it. This half width
        // makes all three sides about 1.155 s long.
        const double w = s * 0.5773502692;
        const PnGePoint back = tip - u * s;
        const PnGePoint l = tip + n * w, r = tip - n * w;
        AddLine(lineCount, lines, back, l);
        AddLine(lineCount, lines, l, r);
        AddLine(lineCount, lines, r, back);
        if (filled) {
            fp[0] = back;
            fp[1] = r;
            fp[2] = l;
            fill.flags |= slot0 ? 1 : 4;
        }
        break;
    }
    case 6:
        arcs[*arcCount] = PnGeArc(tip, s / 12.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        arcs[*arcCount] = PnGeArc(tip, s / 6.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        // The stroke runs on past the tip, away from the dimension line.
        AddLine(lineCount, lines, tip, tip + u * (2.0 * s / 3.0));
        break;
    case 7: {
        if (!symbol || symbol->Name().empty() || !gvSymbolEntities)
            break;
        PnPtrList local;
        // The entities delivered are altered in place and passed on to the caller's list, so the
        // callback must hand out copies and not the symbol's own entities.
        gvSymbolEntities(symbol, local);
        if (local.IsEmpty())
            break;
        symbolFlag = 1;
        const double angle = std::atan2(u.y, u.x) / kDegToRad;
        // Where the copies stand, for an explode of the symbol itself.
        matrix = PnGeMatrix::Translation(tip - PnGePoint::kOrigin) *
                 PnGeMatrix::Rotation(angle, PnGePoint::kOrigin) *
                 PnGeMatrix::Scaling(s, PnGePoint::kOrigin);
        for (POSITION pos = local.GetHeadPosition(); pos;) {
            auto* e = static_cast<PnGeEntity*>(local.GetNext(pos));
            // Turning before scaling gives the same as the matrix, which scales first, because the
            // scale is uniform and both work about the origin.
            e->RotateBy(angle, PnGePoint::kOrigin);
            e->ScaleBy(s, PnGePoint::kOrigin);
            e->TranslateBy(tip - PnGePoint::kOrigin);
            list.AddTail(e);
        }
        break;
    }
    default:
        break;
    }
}

// Draws one or two given lines and the arrowheads that the mode asks for, then records the layout
// in gpDimVar. A head's direction follows from the line end it is aimed from: mode 1 aims from the
// opposite foot, so the heads point outwards, while mode 3 aims from the outer line ends, so they
// point inwards.
void Gf_EnqLineArrow(int mode, PnGePoint a, PnGePoint b, PnGeLine l1, PnGeLine l2, _ARROW* arrow,
                     int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                     short& arrowFlag1, short& arrowFlag2, PnGeMatrix& m1, PnGeMatrix& m2) {
    const auto first = [&](const PnGePoint& from, const PnGePoint& tip) {
        GfEnqSingleArrow(from, tip, arrow->type1, arrow->size, arrow->value1, arrow->symbol1,
                         lineCount, arcCount, lines, arcs, list, 0, arrowFlag1, m1, 1);
    };
    const auto second = [&](const PnGePoint& from, const PnGePoint& tip) {
        GfEnqSingleArrow(from, tip, arrow->type2, arrow->size, arrow->value2, arrow->symbol2,
                         lineCount, arcCount, lines, arcs, list, 3, arrowFlag2, m2, 0);
    };
    const auto put = [&](const PnGeLine& l) {
        lines[*lineCount] = l;
        ++*lineCount;
    };
    switch (mode) {
    case 1:
        put(l1);
        first(b, a);
        second(a, b);
        break;
    case 2:
        put(l1);
        put(l2);
        first(l1.EndPt(), a);
        second(l2.StartPt(), b);
        break;
    case 3:
        put(l1);
        first(l1.StartPt(), a);
        second(l1.EndPt(), b);
        break;
    case 4:
        put(l1);
        put(l2);
        first(l1.StartPt(), a);
        second(l2.EndPt(), b);
        break;
    case 5:
        put(l1);
        second(l1.EndPt(), b);
        break;
    case 6:
        put(l1);
        first(l1.StartPt(), a);
        break;
    case 7:
        put(l1);
        first(l1.EndPt(), a);
        break;
    case 8:
        put(l1);
        // Modes 8 to 10 put the head at b but with the first arrow's type, fill and symbol.
        first(l1.StartPt(), b);
        break;
    case 9:
        put(l1);
        put(l2);
        first(l1.StartPt(), b);
        break;
    case 10:
        put(l1);
        put(l2);
        first(l2.EndPt(), b);
        break;
    default:
        break;
    }
    // Recorded for every mode, even one that draws nothing.
    gpDimVar->ArrowMode = mode;
    gpDimVar->ArrowPt1 = a;
    gpDimVar->ArrowPt2 = b;
    gpDimVar->ArrowLines[0] = l1;
    gpDimVar->ArrowLines[1] = l2;
}

namespace {

// Bundles the caller's output places so that the layouts need not pass them singly. It holds
// pointers and references, so it must not outlive the call that made it.
struct LinearOut {
    int* lineCount;
    int* arcCount;
    PnGeLine* lines;
    PnGeArc* arcs;
    PnPtrList& list;
    short& flag1;
    short& flag2;
    PnGeMatrix& m1;
    PnGeMatrix& m2;

    short Put(const PnGeLine& l) const {
        lines[*lineCount] = l;
        // Returns the slot just filled, which the callers keep as the extension line's index.
        return static_cast<short>((*lineCount)++);
    }
    void First(const _ARROW& a, const PnGePoint& from, const PnGePoint& tip) const {
        GfEnqSingleArrow(from, tip, a.type1, a.size, a.value1, a.symbol1, lineCount, arcCount,
                         lines, arcs, list, 0, flag1, m1, 1);
    }
    void Second(const _ARROW& a, const PnGePoint& from, const PnGePoint& tip) const {
        GfEnqSingleArrow(from, tip, a.type2, a.size, a.value2, a.symbol2, lineCount, arcCount,
                         lines, arcs, list, 3, flag2, m2, 0);
    }
};

// One-sided: the feet X1, X2 on the dimension line, shifted along it when
// the extension line is slanted.
bool OneSidedFeet(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& pick,
                  const PnGeVector& dir, double sigma, PnGePoint& x1, PnGePoint& x2) {
    x1 = pick + dir * (p1 - pick).DotProduct(dir);
    x2 = pick + dir * (p2 - pick).DotProduct(dir);
    // Slants of up to one degree count as straight and leave the plain projections.
    if (!(std::fabs(sigma) > kDegToRad))
        return false;
    const PnGeVector n = dir.UnitPerpVec();
    PnGeVector w = dir;
    if ((p2 - pick).DotProduct(n) < 0.0)
        w = -w;
    // Both feet move by the shift found at p2, so their distance stays the same. At 45 degrees and
    // a distance of 10 they move by 10, the side of p2 deciding the direction.
    const double t = p2.DistanceTo(x2) * std::tan(sigma);
    x1 += w * t;
    x2 += w * t;
    return true;
}

// Draws the second side alone: the line from the text to the foot x2, the second arrowhead and the
// extension line at p2.
void OneSided(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& pick,
              const PnGeVector& dir, double sigma, const _ARROW& arrow, const _D_L_ATTR& attr,
              PnGePoint* box, short horizontal, short& ext2Index, const LinearOut& out) {
    PnGePoint x1, x2;
    const bool slanted = OneSidedFeet(p1, p2, pick, dir, sigma, x1, x2);
    PnGePoint e1, e2;
    int r = 1;
    short below = 0;
    if (horizontal) {
        r = GfTypeOfBoxLine(x1, dir, box, &e1, &e2, 2, x2, PnGePoint::kOrigin);
        below = box[0].y < pick.y ? 1 : 0;
    } else {
        r = GfTypeOfBoxLine(x1, dir, box, &e1, &e2, 0, PnGePoint::kOrigin, PnGePoint::kOrigin);
    }
    const double h = std::fabs(box[3].y - box[0].y);
    PnGeLine la, lb;
    la.SetEndPt(x2);
    // When x2 falls within the text's extent (0), neither dimension line nor arrowhead is drawn,
    // but the extension line still is.
    const int q = GfStatusOfLocate(x2, e1, e2);
    if (q != 0) {
        if (!horizontal) {
            // A text beside the line (r is 1) has the line run along it from its far end. A text
            // that interrupts the line has it start at the near end.
            la.SetStartPt(r == 1 ? (q == 1 ? e1 : e2) : (q == 1 ? e2 : e1));
            out.Put(la);
        } else if (dir.x == 0.0) {
            la.SetStartPt(q == 1 ? e2 : e1);
            out.Put(la);
        } else {
            la.SetStartPt(pick);
            // The shoulder's end by the side and whether the text hangs
            // below the pick point.
            const bool positive = (q == 1) == (dir.x > 0.0);
            double x = 0.0;
            // A text standing above the pick level is underlined to its far edge; otherwise the
            // shoulder stops half a text height before the near edge. For a box from x 2 to 6 of
            // height 2 and the foot to the right, that is x = 2 or x = 7.
            if (!below)
                x = positive ? box[0].x : box[1].x;
            else
                x = positive ? box[1].x + h / 2.0 : box[0].x - h / 2.0;
            lb.Set(pick, PnGePoint(x, pick.y, 0.0), kPeSegment);
            out.Put(la);
            out.Put(lb);
        }
        out.Second(arrow, la.StartPt(), x2);
    }
    PnGeLine ext;
    if (slanted) {
        const PnGeVector w2 = p2.UnitVector(x2);
        ext.Set(p2 + w2 * attr.ExOffset, x2 + w2 * attr.ExExtension, kPeSegment);
    } else {
        PnGeVector n2;
        double d2 = 0.0;
        GfDisNorVec(pick, dir, p2, &n2, &d2);
        ext.Set(p2 + n2 * attr.ExOffset, p2 + n2 * (d2 + attr.ExExtension), kPeSegment);
    }
    ext2Index = out.Put(ext);
    gpDimVar->ArrowLines[1] = la;
    // No first extension line is drawn, so its record is cleared of an earlier dimension's line.
    gpDimVar->HorLeaderLine[0] = PnGeLine();
    gpDimVar->HorLeaderLine[1] = ext;
}

// Draws just the leader from p2 to the text, at right angles to dir, with no dimension line and no
// arrowhead. ext2Index ends at the last segment put out.
void ChainMember(const PnGePoint& p2, const PnGePoint& pick, const PnGeVector& dir,
                 const _ARROW& arrow, const _D_L_ATTR& attr, PnGePoint* box, short horizontal,
                 short& ext2Index, short bent, double bendLength, const LinearOut& out) {
    const PnGeVector np(-dir.y, dir.x, 0.0);
    const double s53 = 5.0 / 3.0 * arrow.size;
    PnGePoint f1, f2;
    const int t = GfTypeOfBoxLine(pick, np, box, &f1, &f2, horizontal ? 3 : 0, PnGePoint::kOrigin,
                                  PnGePoint::kOrigin);
    const PnGeVector d = pick - p2;
    const double side = d.DotProduct(np) < 0.0 ? -1.0 : 1.0;
    // f1 and f2 are ordered along np. Seen from p2, the near end is f1 on the positive side and f2
    // on the negative.
    const PnGePoint fn = side < 0.0 ? f2 : f1;
    const PnGePoint ff = side < 0.0 ? f1 : f2;
    // A leader beside the text runs to its far end; one that would cross the text stops at its
    // near end.
    PnGePoint k = t == 1 ? ff : fn;
    const PnGePoint q0 = p2 + np * (side * attr.ExOffset);
    const auto segment = [&](const PnGePoint& a, const PnGePoint& b) {
        // Segments without length are skipped, so the index stays at the last one really drawn.
        if (!a.IsEqualTo(b, gvMathTol))
            ext2Index = out.Put(PnGeLine(a, b));
    };
    if (bent) {
        // A set bend goes out by bendLength, across until it is level with the text, then on to
        // the text.
        const PnGePoint q1 = p2 + np * (side * bendLength);
        const PnGePoint q2 = q1 + dir * (k - q1).DotProduct(dir);
        segment(q0, q1);
        segment(q1, q2);
        segment(q2, k);
    } else if (std::fabs(d.DotProduct(dir)) < 0.001) {
        if (attr.LocFlag == 1 && dir.x == 0.0)
            k = fn;
        ext2Index = out.Put(PnGeLine(q0, k));
    } else {
        // Otherwise the jog is placed 5/3 of the arrow size before the text. With p2 = (0, 0), dir
        // along x, the near end at (4, 20) and size 3, the leader turns at (0, 15) and (4, 15).
        const PnGePoint q2 = fn - np * (side * s53);
        const PnGePoint q1 = q2 - dir * (q2 - p2).DotProduct(dir);
        ext2Index = out.Put(PnGeLine(q0, q1));
        if (q1.IsEqualTo(q2, gvMathTol)) {
            ext2Index = out.Put(PnGeLine(q1, k));
        } else {
            ext2Index = out.Put(PnGeLine(q1, q2));
            ext2Index = out.Put(PnGeLine(q2, k));
        }
    }
}

} // namespace

// Finds the feet without drawing. The steps must stay the same as in GfEnqLinearDim and OneSided,
// or the feet would part from the lines drawn.
void GfLinearDimFeet(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& pick,
                     const PnGeVector& dir, double extSlant, int kind, PnGePoint& f1,
                     PnGePoint& f2) {
    if (kind == 204) {
        OneSidedFeet(p1, p2, pick, dir, SlantRadians(extSlant), f1, f2);
        return;
    }
    const auto foot = [&](const PnGePoint& p) {
        PnGeVector n;
        double d = 0.0;
        GfDisNorVec(pick, dir, p, &n, &d);
        double factor = 1.0;
        const PnGeVector e = GfSlantedExtDir(n, extSlant, kind, &factor);
        return p + e * (d * factor);
    };
    f1 = foot(p1);
    f2 = foot(p2);
}

int GfEnqLinearDim(PnGePoint p1, PnGePoint p2, PnGePoint pick, PnGeVector dir, double extSlant,
                   short kind, _ARROW* arrow, _D_L_ATTR* attr, double /*charWidth*/, PnGePoint* box,
                   int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                   short& arrowFlag1, short& arrowFlag2, PnGeMatrix& m1, PnGeMatrix& m2,
                   short horizontal, short& ext1Index, short& ext2Index, short bent,
                   double bendLength) {
    // The results go straight to the caller's arrays and references. Kinds 205 and 204 have
    // layouts of their own and return before the two-sided one.
    const LinearOut out{lineCount, arcCount, lines, arcs, list, arrowFlag1, arrowFlag2, m1, m2};
    if (kind == 205) {
        ChainMember(p2, pick, dir, *arrow, *attr, box, horizontal, ext2Index, bent, bendLength,
                    out);
        return 1;
    }
    if (kind == 204) {
        OneSided(p1, p2, pick, dir, SlantRadians(extSlant), *arrow, *attr, box, horizontal,
                 ext2Index, out);
        return 1;
    }
    PnGeLine ext[2];
    PnGePoint feet[2];
    const PnGePoint defs[2] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
        PnGeVector n;
        double d = 0.0;
        GfDisNorVec(pick, dir, defs[i], &n, &d);
        double factor = 1.0;
        const PnGeVector e = GfSlantedExtDir(n, extSlant, kind, &factor);
        const double len = d * factor;
        // The line starts ExOffset away from the measured point and passes the foot by
        // ExExtension. Unslanted at distance 10 with offset 1 and extension 2, it covers 1 to 12.
        ext[i].Set(defs[i] + e * attr->ExOffset, defs[i] + e * (len + attr->ExExtension),
                   kPeSegment);
        feet[i] = defs[i] + e * len;
        // A suppressed extension line leaves its index at the caller's value, though its geometry
        // is still recorded below.
        if (i == 0 ? attr->Ext1 : attr->Ext2)
            (i == 0 ? ext1Index : ext2Index) = out.Put(ext[i]);
    }
    gpDimVar->HorLeaderLine[0] = ext[0];
    gpDimVar->HorLeaderLine[1] = ext[1];
    GfEnqLinearDimLine(feet[0], feet[1], arrow, box, lineCount, arcCount, lines, arcs, list,
                       arrowFlag1, arrowFlag2, m1, m2, horizontal, pick);
    return 1;
}

// Chooses how line, text and arrowheads share the space between the feet a and b, then draws the
// choice. Feet that coincide return 0 before anything is drawn or recorded.
int GfEnqLinearDimLine(PnGePoint a, PnGePoint b, _ARROW* arrow, PnGePoint* box, int* lineCount,
                       int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                       short& arrowFlag1, short& arrowFlag2, PnGeMatrix& m1, PnGeMatrix& m2,
                       short horizontal, PnGePoint pick) {
    if (a.IsEqualTo(b, gvMathTol))
        return 0;
    const LinearOut out{lineCount, arcCount, lines, arcs, list, arrowFlag1, arrowFlag2, m1, m2};
    const double s = arrow->size;
    const double k = gp ? gp->m_dArrowStubFactor : 1.0;
    const PnGeVector u = a.UnitVector(b);
    const double h = std::fabs(box[3].y - box[0].y);
    const double wide = (box[1].x - box[0].x) + 1.5 * h;
    // f1 drops to 0 when a horizontal text reaches below the pick point, f2 when the pick lies
    // left of both feet or, on an upright line, below both. Together they set the side and the end
    // of the shoulder.
    short f1 = 1;
    if (horizontal && pick.y - box[0].y > gvMathTol)
        f1 = 0;
    short f2 = 1;
    if (pick.x < a.x && pick.x < b.x)
        f2 = 0;
    if (std::fabs(pick.x - a.x) < gvMathTol && std::fabs(pick.x - b.x) < gvMathTol &&
        pick.y < a.y && pick.y < b.y)
        f2 = 0;
    PnGePoint c1, c2;
    const int r = GfTypeOfBoxLine(a, u, box, &c1, &c2, horizontal ? 1 : 0,
                                  horizontal ? b : PnGePoint::kOrigin, PnGePoint::kOrigin);
    double shoulderX = 0.0;
    if (f1)
        shoulderX = f2 ? pick.x + wide : pick.x - wide;
    else
        shoulderX = f2 ? box[0].x - h / 2.0 : box[1].x + h / 2.0;
    const PnGeLine shoulder(pick, PnGePoint(shoulderX, pick.y, 0.0));
    // Three pairs of marks around the feet: one arrow size outside, 1.5 sizes inside, and the end
    // of the stub that carries an outside head.
    const PnGePoint aOut = a - u * s, bOut = b + u * s;
    const PnGePoint aIn = a + u * (1.5 * s), bIn = b - u * (1.5 * s);
    const PnGePoint aStub = a - u * (k * s), bStub = b + u * (k * s);
    const auto at = [](const PnGePoint& x, const PnGePoint& p, const PnGePoint& q) {
        return GfStatusOfLocate(x, p, q);
    };
    PnGeLine la, lb;
    int layout = 0;
    // Heads fit between the feet when these are more than three arrow sizes apart: over 9 for size
    // 3.
    const bool room = a.DistanceTo(b) > 3.0 * s;
    if (r == 1) {
        la.Set(room ? a : aStub, room ? b : bStub, kPeSegment);
        // With outside heads the text must lie beyond the head, not merely beyond the foot, before
        // the line is lengthened to reach it.
        const PnGePoint& lowRef = room ? a : aOut;
        const PnGePoint& highRef = room ? b : bOut;
        if (at(c1, lowRef, b) == -1) {
            if (horizontal) {
                la.SetStartPt(pick);
                lb = shoulder;
            } else {
                la.SetStartPt(c1);
            }
        }
        if (at(c2, a, highRef) == 1) {
            if (horizontal) {
                la.SetEndPt(pick);
                lb = shoulder;
            } else {
                la.SetEndPt(c2);
            }
        }
        layout = room ? 1 : 3;
    } else if (room) {
        // The text interrupts the line, so c1 and c2 are the ends of a gap. Where both lie decides
        // which parts and heads remain: a gap over both feet leaves nothing, and one over a single
        // foot leaves a stub and head at the other.
        const int s1 = at(c1, a, b), s2 = at(c2, a, b);
        if (s1 == -1 && s2 == -1) {
            la.Set(c2, b, kPeSegment);
            layout = 1;
        } else if (s1 == -1 && s2 == 1) {
            layout = 0;
        } else if (s1 == -1) {
            la.Set(b, bStub, kPeSegment);
            layout = 5;
        } else if (s1 == 1) {
            if (horizontal) {
                la.Set(a, pick, kPeSegment);
                lb.Set(pick, PnGePoint(pick.x + wide, pick.y, 0.0), kPeSegment);
            } else {
                la.Set(a, c1, kPeSegment);
            }
            layout = 1;
        } else if (s2 == 1) {
            la.Set(aStub, a, kPeSegment);
            layout = 6;
        } else if (at(c1, aIn, bIn) == 0 && at(c2, aIn, bIn) == 0) {
            la.Set(a, c1, kPeSegment);
            lb.Set(c2, b, kPeSegment);
            layout = 2;
        } else {
            la.Set(aStub, a, kPeSegment);
            lb.Set(b, bStub, kPeSegment);
            layout = 4;
        }
    } else {
        // Without room the line runs from stub to stub with outside heads, and the tests below cut
        // away what the gap hides.
        la.Set(aStub, bStub, kPeSegment);
        // This tests against the outer end of a's head, so a gap that covers the head is told from
        // one that starts between the head's end and the foot.
        const int o1 = at(c1, aOut, b);
        const int s1 = at(c1, a, b), s2 = at(c2, a, b);
        const int b1 = at(c1, b, bOut), b2 = at(c2, b, bOut);
        if (o1 == -1 && at(c2, aOut, b) == -1) {
            la.SetStartPt(c2);
            layout = 3;
        } else if (o1 == -1 && s2 == 1) {
            layout = 0;
        } else if (o1 == -1) {
            la.SetStartPt(c2);
            layout = 5;
        } else if (s1 == -1 && s2 == 1) {
            la.SetEndPt(c1);
            layout = 6;
        } else if (s1 == -1) {
            la.SetStartPt(c2);
            layout = 5;
        } else if (b1 == -1 && b2 == -1) {
            // The second piece must take the outer end from la before la is cut back to the gap.
            lb.Set(c2, la.EndPt(), kPeSegment);
            la.SetEndPt(c1);
            layout = 4;
        } else if (b1 == -1 || b1 == 0) {
            // The gap starts before the outer end of b's head, so that head is dropped and a's
            // side is kept.
            la.SetEndPt(c1);
            layout = 6;
        } else if (at(c2, a, bOut) == 1) {
            la.SetEndPt(c1);
            layout = 3;
        } else {
            layout = 0;
        }
    }
    // In layouts 1 and 3 lb is the shoulder, drawn for horizontal text when it has a length. In 2
    // and 4 it is the second piece of the line.
    const bool withShoulder = horizontal && lb.GetLength() > gvGeoTol;
    // The numbers mean the same lines and heads as modes 1 to 6 of Gf_EnqLineArrow, apart from the
    // shoulder. Keep the two in step.
    switch (layout) {
    case 1:
        out.Put(la);
        if (withShoulder)
            out.Put(lb);
        out.First(*arrow, b, a);
        out.Second(*arrow, a, b);
        break;
    case 2:
        out.Put(la);
        out.Put(lb);
        out.First(*arrow, la.EndPt(), a);
        out.Second(*arrow, lb.StartPt(), b);
        break;
    case 3:
        out.Put(la);
        if (withShoulder)
            out.Put(lb);
        out.First(*arrow, la.StartPt(), a);
        out.Second(*arrow, la.EndPt(), b);
        break;
    case 4:
        out.Put(la);
        out.Put(lb);
        out.First(*arrow, la.StartPt(), a);
        out.Second(*arrow, lb.EndPt(), b);
        break;
    case 5:
        out.Put(la);
        out.Second(*arrow, la.EndPt(), b);
        break;
    case 6:
        out.Put(la);
        out.First(*arrow, la.StartPt(), a);
        break;
    default:
        break;
    }
    // Layout 0 is recorded too, though it draws nothing.
    gpDimVar->LinearArrowMode = layout;
    gpDimVar->ArrowPt1 = a;
    gpDimVar->ArrowPt2 = b;
    gpDimVar->ArrowLines[0] = la;
    gpDimVar->ArrowLines[1] = lb;
    return 1;
}
