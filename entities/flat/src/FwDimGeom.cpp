/*
 * Turns a linear dimension into plain line and arc records appended to the caller's fixed-size
 * arrays, with the running counts held by the caller. G_LinearDimGeometry drops each measured
 * point onto the dimension line, adds the extension lines and hands the two feet to
 * G_DimLineLayout. That function compares the feet with the arrow size and the text box, then
 * picks one of several arrangements of line pieces and arrowheads. All output passes through
 * G_DimAddLine and G_DimAddArc, so the counts must be set before the first call. The helpers at
 * the end derive the direction, length and text angle of a dimension and intersect two lines.
 */
#include "flatwork/FwDimGeom.h"

#include <cmath>

#include "flatwork/FwGeom2D.h"
#include "flatwork/VcDim.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Coincide;
using flatwork::detail::DimDot;
using flatwork::detail::DimLength;
using flatwork::detail::DimUnit;

void Arrow(VcPoint2D from, VcPoint2D tip, short kind, short option, const _ARROW& arrow,
           int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    G_DimArrowHead(from, tip, kind, arrow.size, option, nLines, nArcs, lines, arcs);
}

} // namespace

bool G_DimAddLine(VcPoint2D start, VcPoint2D end, int* nLines, VS_LINE* lines) {
    // A full array, or a count that is out of range, leaves both the array and the count as they
    // were.
    if (!nLines || !lines || *nLines < 0 || *nLines >= FW_DIM_MAX_LINES)
        return false;
    lines[(*nLines)++] = VS_LINE{start, end, 151};
    return true;
}

bool G_DimAddArc(VcPoint2D centre, double radius, double start, double end, short kind, int* nArcs,
                 VS_ARC* arcs) {
    if (!nArcs || !arcs || *nArcs < 0 || *nArcs >= FW_DIM_MAX_ARCS)
        return false;
    arcs[(*nArcs)++] = VS_ARC{radius, start, end, centre, kind};
    return true;
}

// The head lies on the side of the tip that faces from, so callers choose inward or outward arrows
// purely by the point they pass as from.
void G_DimArrowHead(VcPoint2D from, VcPoint2D tip, short kind, double size, short, int* nLines,
                    int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    // Coinciding points give no direction to normalise, so no head is drawn. The range test relies
    // on the open and triangle kinds being the lowest and highest values.
    if (Coincide(from, tip) || kind < VD_ARROW_OPEN || kind > VD_ARROW_TRIANGLE)
        return;
    const VcPoint2D u = DimUnit(tip - from);
    const VcPoint2D n(-u.y, u.x);
    const double s = size;
    const VcPoint2D back = tip - u * s;
    const VcPoint2D side = n * (0.166667 * s);
    switch (kind) {
    case VD_ARROW_OPEN:
        G_DimAddLine(tip, back + side, nLines, lines);
        G_DimAddLine(tip, back - side, nLines, lines);
        break;
    case VD_ARROW_TICK:
        // A stroke of length size, centred on the tip and turned 45 degrees from the dimension
        // line.
        G_DimAddLine(G_RotatePoint45(tip + u * (0.5 * s), tip),
                     G_RotatePoint45(tip - u * (0.5 * s), tip), nLines, lines);
        break;
    case VD_ARROW_DOT:
        G_DimAddArc(tip, 0.166667 * s, 0.0, 360.0, 3, nArcs, arcs);
        break;
    case VD_ARROW_CLOSED:
        G_DimAddLine(back + side, back - side, nLines, lines);
        G_DimAddLine(tip, back + side, nLines, lines);
        G_DimAddLine(tip, back - side, nLines, lines);
        break;
    case VD_ARROW_TRIANGLE: {
        // Equilateral: the base passes through the tip and the apex lies one size back. For size 3
        // the half base is 1.732, so every side is about 3.46.
        const VcPoint2D a = back;
        const VcPoint2D b = tip + n * (0.5773502692 * s);
        const VcPoint2D c = tip - n * (0.5773502692 * s);
        G_DimAddLine(a, b, nLines, lines);
        G_DimAddLine(b, c, nLines, lines);
        G_DimAddLine(c, a, nLines, lines);
        break;
    }
    default:
        break;
    }
}

// Returns 0 when the line through o along u cuts the box and 1 when it does not. u must have unit
// length, because the dot products are used directly as distances.
short G_DimTextBoxOnLine(VcPoint2D o, VcPoint2D u, const VcPoint2D corners[4], VcPoint2D* nearFoot,
                         VcPoint2D* farFoot) {
    const VcPoint2D w(-u.y, u.x);
    // A corner whose signed distance has the opposite sign to that of corner 0 lies across the
    // line. A box that merely touches the line does not count as crossing.
    const double first = DimDot(w, corners[0] - o);
    bool crosses = false;
    for (int i = 1; i < 4; ++i)
        if (first * DimDot(w, corners[i] - o) < 0.0)
            crosses = true;
    int least = 0, most = 0;
    for (int i = 1; i < 4; ++i) {
        const double along = DimDot(u, corners[i] - o);
        if (along < DimDot(u, corners[least] - o))
            least = i;
        if (along > DimDot(u, corners[most] - o))
            most = i;
    }
    VcPoint2D n = corners[least], x = corners[most];
    // A crossing box is widened by one unit at each end to leave a gap around the text. With o at
    // the origin, u = (1,0) and a box spanning x 4 to 8, the feet are at 3 and 9.
    if (crosses) {
        n = n - u;
        x = x + u;
    }
    if (nearFoot)
        *nearFoot = o + u * DimDot(u, n - o);
    if (farFoot)
        *farFoot = o + u * DimDot(u, x - o);
    return crosses ? 0 : 1;
}

// For collinear points: -1 when x lies before p, 1 when it lies beyond q, 0 when between or on an
// end. With p at 0 and q at 10, x at -2 has distances 12 to q and 2 to p, giving -1; x at 13 gives
// 1.
short G_PointOnSegment(VcPoint2D x, VcPoint2D p, VcPoint2D q) {
    const double c = DimLength(x - q), f = DimLength(p - q), b = DimLength(x - p);
    if (c > f && c > b)
        return -1;
    if (f < b && c < b)
        return 1;
    return 0;
}

short G_DimOffsetOfPoint(VcPoint2D d, VcPoint2D dir, VcPoint2D p, VcPoint2D* normal,
                         double* distance) {
    VcPoint2D n;
    G_VecUnitNormal(dir, &n);
    double t = DimDot(d - p, n);
    // Flipping makes the normal point from p towards the line, whichever side p is on. Within 1e-5
    // of the line it stays as computed, so an extension line still has a direction.
    if (t <= -1e-5) {
        t = -t;
        n = n * -1.0;
    }
    if (normal)
        *normal = n;
    if (distance)
        *distance = t;
    return 1;
}

VcPoint2D G_RotatePoint45(VcPoint2D p, VcPoint2D centre) {
    const double h = std::sqrt(0.5);
    const VcPoint2D d = p - centre;
    return centre + VcPoint2D(h * (d.x - d.y), h * (d.x + d.y));
}

void G_LinearDimGeometry(VcPoint2D p1, VcPoint2D p2, VcPoint2D d, VcPoint2D dir, double oblique,
                         int kind, const _ARROW* arrow, const _D_SINGLE_ATTR* attr,
                         const VcPoint2D* corners, int* nLines, int* nArcs, VS_LINE* lines,
                         VS_ARC* arcs) {
    if (!arrow || !attr)
        return;
    double a = oblique * 3.141592653589793 * 0.005555555555555556;
    // At a right angle the extension lines never meet the dimension line.
    if (!std::isfinite(a) || std::fabs(std::cos(a)) < 1e-7)
        a = 0.0;
    // The foot is computed even when the extension line is not drawn, since the layout needs both
    // feet.
    auto extension = [&](VcPoint2D p, short drawn, VcPoint2D* foot) {
        VcPoint2D e;
        double t;
        G_DimOffsetOfPoint(d, dir, p, &e, &t);
        VcPoint2D g = e;
        double r = t;
        if (kind == VD_DIM_SINGULAR) {
            g = VcPoint2D(std::cos(a) * e.x - std::sin(a) * e.y,
                          std::sin(a) * e.x + std::cos(a) * e.y);
            // The slanted path is longer by 1/cos(a), which keeps the foot on the dimension line:
            // an offset of 10 at 60 degrees oblique becomes 20.
            r = t / std::cos(a);
        }
        if (drawn)
            G_DimAddLine(p + g * attr->extensionGap, p + g * (r + attr->extensionOvershoot), nLines,
                         lines);
        *foot = p + g * r;
    };
    VcPoint2D f1, f2;
    extension(p1, kind != VD_DIM_SHORT && attr->firstExtension, &f1);
    extension(p2, attr->secondExtension, &f2);
    if (kind != VD_DIM_EXTENSION_ONLY)
        G_DimLineLayout(f1, f2, arrow, corners, kind, nLines, nArcs, lines, arcs);
}

void G_DimLineLayout(VcPoint2D f1, VcPoint2D f2, const _ARROW* arrow, const VcPoint2D* corners,
                     int kind, int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs) {
    if (!arrow || Coincide(f1, f2))
        return;
    const _ARROW& ar = *arrow;
    const VcPoint2D u = DimUnit(f2 - f1);
    const double s = ar.size;
    VcPoint2D n = f1, x = f2;
    // Without corners n and x stay on the feet, so the later tests treat the text as lying within
    // the dimension.
    const bool crosses = corners && G_DimTextBoxOnLine(f1, u, corners, &n, &x) == 0;
    auto line = [&](VcPoint2D a, VcPoint2D b) { G_DimAddLine(a, b, nLines, lines); };
    auto first = [&](VcPoint2D from) {
        Arrow(from, f1, ar.firstKind, ar.firstOption, ar, nLines, nArcs, lines, arcs);
    };
    auto second = [&](VcPoint2D from) {
        Arrow(from, f2, ar.secondKind, ar.secondOption, ar, nLines, nArcs, lines, arcs);
    };
    if (kind == VD_DIM_SHORT) {
        line(f1, f2);
        second(f1);
        return;
    }
    // The heads go between the feet only if the span exceeds three arrow sizes. At size 3 a span
    // of 10 qualifies and a span of 9 does not.
    const bool inside = DimLength(f2 - f1) > 3.0 * s;
    const VcPoint2D S = f1 - u * (1.5 * s), E = f2 + u * (1.5 * s);
    const VcPoint2D A1 = f1 - u * s, B1 = f2 + u * s;
    const VcPoint2D I1 = f1 + u * (1.5 * s), I2 = f2 - u * (1.5 * s);
    auto before = [](VcPoint2D p, VcPoint2D a, VcPoint2D b) {
        return G_PointOnSegment(p, a, b) == -1;
    };
    auto after = [](VcPoint2D p, VcPoint2D a, VcPoint2D b) {
        return G_PointOnSegment(p, a, b) == 1;
    };
    auto within = [](VcPoint2D p, VcPoint2D a, VcPoint2D b) {
        return G_PointOnSegment(p, a, b) == 0;
    };

    int layout = 0;
    VcPoint2D start = f1, end = f2;
    VcPoint2D stub1a = S, stub1b = f1, stub2a = f2, stub2b = E;
    // Text off the line never breaks it, but the line is stretched to reach under text beyond a
    // foot. With feet at 0 and 20 and text projecting to 22 and 30, the line runs from 0 to 30.
    if (!crosses && inside) {
        layout = 1;
        start = before(n, f1, f2) ? n : f1;
        end = after(x, f1, f2) ? x : f2;
    } else if (!crosses) {
        layout = 3;
        start = before(n, A1, f2) ? n : S;
        end = after(x, f1, B1) ? x : E;
    } else if (inside) {
        // The line has to stop at the text. With feet at 0 and 20 and size 3, text from 7 to 13
        // leaves 4.5 free at both ends and gives layout 2; text from 3 to 13 crowds the first
        // head, so layout 4 moves both heads outside.
        if (before(n, f1, f2) && before(x, f1, f2))
            layout = 1, start = x, end = f2;
        else if (before(n, f1, f2) && after(x, f1, f2))
            layout = 0;
        else if (before(n, f1, f2))
            layout = 5, start = f2, end = E;
        else if (after(n, f1, f2))
            layout = 1, start = f1, end = n;
        else if (after(x, f1, f2))
            layout = 6, start = S, end = f1;
        else if (within(n, I1, I2) && within(x, I1, I2))
            layout = 2;
        else
            layout = 4;
    } else {
        // Heads are outside here, so the text is tested against the feet pushed out by one arrow
        // size. With feet at 0 and 6 and size 3, text from 2 to 4 gives pieces from -4.5 to 2 and
        // from 4 to 10.5.
        if (before(n, A1, f2) && before(x, A1, f2))
            layout = 3, start = x, end = E;
        else if (before(n, A1, f2) && after(x, f1, f2))
            layout = 0;
        else if (before(n, A1, f2))
            layout = 5, start = x, end = E;
        else if (before(n, f1, f2) && !after(x, f1, f2))
            layout = 5, start = x, end = E;
        else if (before(n, f1, f2))
            layout = 6, start = S, end = n;
        else if (before(n, f2, B1) && before(x, f2, B1))
            layout = 4, stub1b = n, stub2a = x;
        else if (before(n, f2, B1))
            layout = 6, start = S, end = n;
        else if (after(n, f2, B1) && after(x, f1, B1))
            layout = 3, start = S, end = n;
        else if (after(n, f2, B1))
            layout = 0;
        else
            layout = 6, start = S, end = n;
    }

    // Layout 1 is one line with heads inside, 2 is the same split by text, 3 is one line with
    // heads outside, and 4 is two pieces with heads outside. 5 keeps only the second side, 6 only
    // the first, and 0 draws nothing.
    switch (layout) {
    case 1:
        line(start, end);
        first(f2);
        second(f1);
        break;
    case 2:
        line(f1, n);
        line(x, f2);
        first(n);
        second(x);
        break;
    case 3:
        line(start, end);
        first(start);
        second(end);
        break;
    case 4:
        line(stub1a, stub1b);
        line(stub2a, stub2b);
        first(stub1a);
        second(stub2b);
        break;
    case 5:
        line(start, end);
        second(end);
        break;
    case 6:
        line(start, end);
        first(start);
        break;
    default:
        break;
    }
}

// ---- setting dimensions up -----------------------------------------------------------

int VgVecInclined(VcPoint2D ref, VcPoint2D p1, VcPoint2D p2, int mode, VcPoint2D* out, int useRef) {
    if (!out)
        return 0;
    switch (mode) {
    case 1:
        *out = p2 - p1;
        break;
    case 2:
        if (p1.x == p2.x)
            return 0;
        out->Set(p2.x - p1.x, 0.0);
        break;
    case 3:
        if (p1.y == p2.y)
            return 0;
        out->Set(0.0, p2.y - p1.y);
        break;
    case 5:
        if (useRef)
            out->Set(ref.y, -ref.x);
        break;
    case 4:
    case 6:
        if (useRef)
            *out = ref;
        break;
    default:
        break;
    }
    G_VecNormalize(out);
    return 1;
}

// Measures along dir, which must be a unit vector: (0,0) to (3,4) along (1,0) gives 3. The length
// is stored even when it is outside the accepted range and 0 is returned.
int VgDimCalLength(VcPoint2D p1, VcPoint2D p2, VcPoint2D dir, double* out) {
    const double length = std::fabs(DimDot(p2 - p1, dir));
    if (out)
        *out = length;
    return length >= 1e-7 && length <= 1e9 ? 1 : 0;
}

int VgDimTextAngle(VcPoint2D p1, VcPoint2D p2, double* out) {
    double angle = 90.0;
    if (std::fabs(p1.x - p2.x) >= 0.0001) {
        // Ordering the points left to right keeps text from turning upside down, with angles above
        // -90 and up to 90. From (10,0) to (0,10) the vector becomes (10,-10), giving -45.
        const VcPoint2D v = p1.x < p2.x ? p2 - p1 : p1 - p2;
        angle = std::atan2(v.y, v.x) * (180.0 / 3.141592653589793);
    }
    if (out)
        *out = angle;
    return 1;
}

int VgDimTextAngleFromVec(VcPoint2D v, double* out) {
    double angle = 90.0;
    if (std::fabs(v.x) >= 0.0001) {
        if (v.x < 0.0)
            v = v * -1.0;
        angle = std::atan2(v.y, v.x) * (180.0 / 3.141592653589793);
    }
    if (out)
        *out = angle;
    return 1;
}

double VgGetDimAngle(VcPoint2D direction, short kind) {
    VcPoint2D v = direction;
    // Text follows the normal for this kind. Its sign does not matter, because VgDimTextAngle
    // gives opposite vectors the same angle.
    if (kind == VD_DIM_EXTENSION_ONLY)
        G_VecUnitNormal(direction, &v);
    double angle = 0.0;
    VgDimTextAngle(VcPoint2D(0.0, 0.0), v, &angle);
    return angle;
}

// Coefficients of A*x + B*y + C = 0, not normalised, so they scale with the distance between the
// points.
int G_LineCoefOf2Pts(VcPoint2D a, VcPoint2D b, double* A, double* B, double* C) {
    *A = b.y - a.y;
    *B = a.x - b.x;
    *C = b.x * a.y - a.x * b.y;
    return 1;
}

int G_Point_of_TwoLines(const VS_LINE* p, const VS_LINE* q, VcPoint2D* out) {
    if (!p || !q || !out)
        return 0;
    double a1, b1, c1, a2, b2, c2;
    G_LineCoefOf2Pts(p->start, p->end, &a1, &b1, &c1);
    G_LineCoefOf2Pts(q->start, q->end, &a2, &b2, &c2);
    // The determinant is the cross product of the two directions, so it is near zero for parallel
    // lines. Both lines are treated as infinite, and the result may lie outside either segment.
    const double det = b2 * a1 - a2 * b1;
    if (std::fabs(det) >= 1e-7) {
        out->Set((b1 * c2 - b2 * c1) / det, (a2 * c1 - c2 * a1) / det);
        return 1;
    }
    // Parallel lines still yield a point if they share an endpoint; otherwise out is left
    // untouched.
    const VcPoint2D* pairs[4][2] = {
        {&p->start, &q->start}, {&p->start, &q->end}, {&p->end, &q->start}, {&p->end, &q->end}};
    for (const auto& pair : pairs)
        if (Coincide(*pair[0], *pair[1], 1e-7 + 1e-300)) {
            *out = *pair[0];
            return 1;
        }
    return 0;
}
