// The dimension arc of arc-length and angular dimensions, with the table
// that breaks, shortens or carries it past its ends around the text, and
// the two kinds' extension lines.
#include "flatwork/FwDimGeom.h"

#include <algorithm>
#include <cmath>

#include "corvane/VgGeom2D.h"
#include "flatwork/FwGeom2D.h"
#include "FwDimTables.h"
#include "FwDimShared.h"
#include "FwMath.h"

namespace {

using flatwork::detail::Coincide;
using flatwork::detail::DimLength;
using flatwork::detail::DimRadians;

constexpr double kPiPart = 3.141592653589793;

VcPoint2D Direction(double degrees) {
    return VcPoint2D(std::cos(DimRadians(degrees)), std::sin(DimRadians(degrees)));
}

// An angle in [0, 360).
double Turn(double degrees) {
    const double a = VgSpecificAngle(degrees);
    return a >= 360.0 ? a - 360.0 : a;
}

struct ArcCtx {
    bool crosses = false;
    short cls = 0;
    double s = 0.0;     // arrow size
    double L = 0.0;     // length of the dimension arc
    double K = 0.0;     // the angle one arrow length takes on it, degrees
    double k = 0.0;     // K as a part of the sweep
    double sweep = 0.0; // degrees
    double tmin = 0.0, tmax = 0.0;
    bool Long() const { return L > 3.0 * s; }
};

// The arc ends the rows name, as offsets from a in degrees.
enum Ang : unsigned char {
    aNone,
    aA,          // a
    aB,          // b
    aAmK,        // a - 1.5 K
    aBpK,        // b + 1.5 K
    aTmin,       // a + tmin
    aTmax,       // a + tmax
    aTminIfNeg,  // a + tmin when tmin < 0, else a
    aTmaxIfOver, // a + tmax when tmax > 1, else b
    aTmaxOrBK,   // a + tmax when tmax > k + 1, else b + 1.5 K
    aTminOrAK,   // a + tmin when tmin < -k, else a - 1.5 K
};

double Offset(Ang which, const ArcCtx& c) {
    const double w = c.sweep;
    switch (which) {
    case aB:
        return w;
    case aAmK:
        return -1.5 * c.K;
    case aBpK:
        return w + 1.5 * c.K;
    case aTmin:
        return c.tmin * w;
    case aTmax:
        return c.tmax * w;
    case aTminIfNeg:
        return c.tmin < 0.0 ? c.tmin * w : 0.0;
    case aTmaxIfOver:
        return c.tmax > 1.0 ? c.tmax * w : w;
    case aTmaxOrBK:
        return c.tmax > c.k + 1.0 ? c.tmax * w : w + 1.5 * c.K;
    case aTminOrAK:
        return c.tmin < -c.k ? c.tmin * w : -1.5 * c.K;
    default:
        return 0.0;
    }
}

// A row: the text block ('N' beside the dimension arc's circle, 'Y' crossed
// by it), a condition (null: always), the layout (0 nothing) and its first
// and second arcs.
struct ArcRow {
    char crosses;
    bool (*when)(const ArcCtx&);
    signed char layout;
    Ang f1 = aNone, t1 = aNone, f2 = aNone, t2 = aNone;
};

bool Cls0(const ArcCtx& c) {
    return c.cls == 0;
}
bool Cls1Short(const ArcCtx& c) {
    return c.cls == 1 && !c.Long();
}
bool Cls1(const ArcCtx& c) {
    return c.cls == 1;
}
bool Cls2(const ArcCtx& c) {
    return c.cls == 2;
}
bool Cls3(const ArcCtx& c) {
    return c.cls == 3;
}
bool Cls1Long(const ArcCtx& c) {
    return c.cls == 1 && c.Long();
}
bool Split(const ArcCtx& c) {
    return Cls1Long(c) && c.tmax <= 1.0 - c.k && c.tmin > c.k;
}
bool SplitOutside(const ArcCtx& c) {
    return Cls1Long(c) && c.tmax <= 1.0 && c.tmin > 0.0;
}
bool CoversStart(const ArcCtx& c) {
    return Cls1Long(c) && c.tmax <= 1.0 - c.k && c.tmin < 0.0;
}
bool Cls1LongEndsIn(const ArcCtx& c) {
    return Cls1Long(c) && c.tmax <= 1.0;
}
bool Cls1LongNearStart(const ArcCtx& c) {
    return Cls1Long(c) && c.tmin > 0.0 && c.tmin <= c.k;
}
bool Cls1LongPastEnd(const ArcCtx& c) {
    return Cls1Long(c) && c.tmin > c.k;
}
bool EndsInStartsIn(const ArcCtx& c) {
    return G_RangePos(c.tmax, 1.0, 0.0) == 0 && c.tmin >= 0.0;
}
bool EndsIn(const ArcCtx& c) {
    return G_RangePos(c.tmax, 1.0, 0.0) == 0;
}
bool EndsBeforeK(const ArcCtx& c) {
    return c.tmax < -c.k;
}
bool EndsBefore(const ArcCtx& c) {
    return c.tmax < 0.0;
}
bool StartsPastK(const ArcCtx& c) {
    return c.tmin > c.k + 1.0;
}
bool StartsBefore(const ArcCtx& c) {
    return c.tmin < 0.0;
}

// clang-format off
const ArcRow kArcRows[] = {
    {'N', Cls1Short,         3, aAmK,       aBpK},
    {'N', Cls1,              1, aTminIfNeg, aTmaxIfOver},
    {'N', Cls2,              3, aAmK,       aTmaxOrBK},
    {'N', Cls3,              3, aTminOrAK,  aBpK},
    {'N', nullptr,           0},
    // A block centred on the centre has no place along the arc.
    {'Y', Cls0,              0},
    {'Y', Split,             2, aA,         aTmin,  aTmax, aB},
    {'Y', SplitOutside,      4, aAmK,       aTmin,  aTmax, aBpK},
    {'Y', CoversStart,       6, aTmax,      aBpK},
    {'Y', Cls1LongEndsIn,    0},
    {'Y', Cls1LongNearStart, 5, aAmK,       aTmin},
    // The arc from its start to the text, the arrowhead inside as the
    // neighbouring rows draw it.
    {'Y', Cls1LongPastEnd,   7, aA,         aTmin},
    {'Y', Cls1Long,          0},
    {'Y', EndsInStartsIn,    4, aAmK,       aTmin,  aTmax, aBpK},
    {'Y', EndsIn,            6, aTmax,      aBpK},
    {'Y', EndsBeforeK,       3, aTmax,      aBpK},
    {'Y', EndsBefore,        6, aTmax,      aBpK},
    {'Y', StartsPastK,       3, aAmK,       aTmin},
    {'Y', StartsBefore,      0},
    {'Y', nullptr,           5, aAmK,       aTmin},
};
// clang-format on

// An arc from a + from to a + to; a span of a turn or more is the whole
// circle, one of no angle is left out.
void AddArc(VcPoint2D centre, double r, double a, double from, double to, int* nArcs,
            VS_ARC* arcs) {
    const double span = to - from;
    if (!(span > 1e-9))
        return;
    if (span >= 360.0)
        G_DimAddArc(centre, r, 0.0, 360.0, 3, nArcs, arcs);
    else
        G_DimAddArc(centre, r, Turn(a + from), Turn(a + to), 2, nArcs, arcs);
}

} // namespace

namespace flatwork::detail {

int ArcLayoutRows() {
    return int(std::size(kArcRows));
}

} // namespace flatwork::detail

short G_RangePos(double x, double lo, double hi) {
    if (x > lo)
        return -1;
    return x < hi ? 1 : 0;
}

short G_ArcParamOfPoint(short cls, VcPoint2D centre, double a, double b, VcPoint2D p,
                        double* place) {
    if (Coincide(p, centre))
        return 0;
    const double theta =
        Turn(flatwork::detail::Degrees(std::atan2(p.y - centre.y, p.x - centre.x)));
    const double sweep = VgSpecificAngle(b - a);
    const double rel = VgSpecificAngle(theta - a);
    if (cls == 0) {
        if (rel < sweep)
            return 1;
        return rel < sweep / 2.0 + 180.0 ? 2 : 3;
    }
    if (place && sweep > 0.0) {
        const bool behind = (cls == 1 && rel > sweep / 2.0 + 180.0) || (cls == 3 && rel > sweep);
        *place = behind ? -(360.0 - rel) / sweep : rel / sweep;
    }
    return cls;
}

short G_ArcTextBoxTest(VcPoint2D centre, double a, double b, double r, const VcPoint2D corners[4],
                       short* cls, double* tmin, double* tmax) {
    const double first = r - DimLength(centre - corners[0]);
    bool crosses = false;
    for (int i = 1; i < 4; ++i)
        crosses = crosses || first * (r - DimLength(centre - corners[i])) < 0.0;
    const short c = G_ArcParamOfPoint(0, centre, a, b, (corners[0] + corners[2]) * 0.5, nullptr);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4 && c != 0; ++i) {
        double t;
        if (G_ArcParamOfPoint(c, centre, a, b, corners[i], &t) != 0) {
            lo = std::fmin(lo, t);
            hi = std::fmax(hi, t);
        }
    }
    const double sweep = VgSpecificAngle(b - a);
    if (crosses && sweep > 0.0) {
        // One drawing unit of arc length on each side.
        const double unit = (180.0 / (r * kPiPart)) / sweep;
        lo -= unit;
        hi += unit;
    }
    if (cls)
        *cls = c;
    if (tmin)
        *tmin = lo;
    if (tmax)
        *tmax = hi;
    return crosses ? 0 : 1;
}

void G_DimArcLayout(VcPoint2D centre, double a, double b, double r, const _ARROW* arrow,
                    const VcPoint2D* corners, int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs,
                    FW_DIM_ROW* taken) {
    if (taken)
        *taken = FW_DIM_ROW{};
    if (!arrow || !(r >= 0.001) || !flatwork::detail::Finite({a, b, r, arrow->size}))
        return;
    ArcCtx c;
    c.sweep = VgSpecificAngle(b - a);
    if (!(c.sweep > 0.0))
        return;
    c.s = arrow->size;
    c.L = r * c.sweep * kPiPart * 0.005555555555555556;
    // An arrow longer than the circle's diameter takes half a turn.
    c.K = std::asin(std::clamp(c.s / (2.0 * r), -1.0, 1.0)) * 360.0 / kPiPart;
    c.k = c.K / c.sweep;
    if (corners) {
        c.crosses = G_ArcTextBoxTest(centre, a, b, r, corners, &c.cls, &c.tmin, &c.tmax) == 0;
    } else {
        // No text: the arc is free between its ends.
        c.cls = 1;
        c.tmin = c.tmax = 0.5;
    }
    const ArcRow* row = nullptr;
    for (const ArcRow& candidate : kArcRows)
        if ((candidate.crosses == 'Y') == c.crosses && (!candidate.when || candidate.when(c))) {
            row = &candidate;
            break;
        }
    if (!row)
        return;
    if (taken)
        *taken = FW_DIM_ROW{FW_ARC_LAYOUT, short(row - kArcRows + 1), row->layout};
    if (row->layout == 0)
        return;
    AddArc(centre, r, a, Offset(row->f1, c), Offset(row->t1, c), nArcs, arcs);
    if (row->layout == 2 || row->layout == 4)
        AddArc(centre, r, a, Offset(row->f2, c), Offset(row->t2, c), nArcs, arcs);
    // The arrowheads stand on the arc: drawn from a point of it one arrow
    // length from the tip, inside the sweep or outside it.
    const double end = a + c.sweep;
    const VcPoint2D tipA = centre + Direction(a) * r, tipB = centre + Direction(end) * r;
    auto first = [&](double fromAngle) {
        G_DimArrowHead(centre + Direction(fromAngle) * r, tipA, arrow->firstKind, c.s,
                       arrow->firstOption, nLines, nArcs, lines, arcs);
    };
    auto second = [&](double fromAngle) {
        G_DimArrowHead(centre + Direction(fromAngle) * r, tipB, arrow->secondKind, c.s,
                       arrow->secondOption, nLines, nArcs, lines, arcs);
    };
    switch (row->layout) {
    case 1:
    case 2:
        first(a + c.K);
        second(end - c.K);
        break;
    case 3:
    case 4:
        first(a - c.K);
        second(end + c.K);
        break;
    case 5:
        first(a - c.K);
        break;
    case 6:
        second(end + c.K);
        break;
    default: // 7
        first(a + c.K);
        break;
    }
}

int G_ArcDimGeometry(VcPoint2D centre, double start, double end, double radius, VcPoint2D position,
                     const _ARROW* arrow, const _D_ARC_ATTR* attr, const VcPoint2D* corners,
                     int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs, FW_DIM_ROW* taken) {
    if (taken)
        *taken = FW_DIM_ROW{};
    if (!arrow || !attr)
        return 0;
    const double rho = DimLength(position - centre);
    if (!(rho >= 0.001))
        return 0;
    // The radial directions from the angles, so an arc of no radius still
    // has them.
    VcPoint2D eA = Direction(start), eB = Direction(end);
    const VcPoint2D a = centre + eA * radius, b = centre + eB * radius;
    if (rho < radius) {
        eA = eA * -1.0;
        eB = eB * -1.0;
    }
    const double d = std::fabs(rho - radius);
    G_DimAddLine(a + eA * attr->extensionGap, a + eA * (d + attr->extensionOvershoot), nLines,
                 lines);
    G_DimAddLine(b + eB * attr->extensionGap, b + eB * (d + attr->extensionOvershoot), nLines,
                 lines);
    G_DimArcLayout(centre, start, end, rho, arrow, corners, nLines, nArcs, lines, arcs, taken);
    return 1;
}

void G_AngularDimGeometry(VcPoint2D vertex, const VcPoint2D starts[2], const VcPoint2D ends[2],
                          VcPoint2D position, const _ARROW* arrow, const _D_ANGLE_ATTR* attr,
                          const VcPoint2D* corners, int* nLines, int* nArcs, VS_LINE* lines,
                          VS_ARC* arcs, FW_DIM_ROW* taken) {
    if (taken)
        *taken = FW_DIM_ROW{};
    const double r = DimLength(position - vertex);
    // A position on the vertex gives no arc to dimension with.
    if (!arrow || !attr || !(r >= 0.001))
        return;
    const double gap = attr->extensionGap, over = attr->extensionOvershoot;
    double angles[2];
    for (int i = 0; i < 2; ++i) {
        const VcPoint2D s = starts[i], e = ends[i];
        const VcPoint2D u = G_VecSubUnit(e, s);
        const VcPoint2D q = vertex + u * r;
        const VcPoint2D before = s - u * gap, after = e + u * gap;
        switch (G_PointOnSegment(vertex, s, e)) {
        case -1: // the vertex before the leg's start
            if (G_PointOnSegment(q, before, after) == -1)
                G_DimAddLine(q - u * over, before, nLines, lines);
            else if (G_PointOnSegment(q, before, after) == 1)
                G_DimAddLine(after, q + u * over, nLines, lines);
            break;
        case 1: // beyond its end: the leg points back through the vertex
            G_DimAddLine(after, q + u * over, nLines, lines);
            break;
        default:
            if (G_PointOnSegment(q, s, after) == 1)
                G_DimAddLine(after, q + u * over, nLines, lines);
            break;
        }
        G_DimVectorAngle(u, &angles[i]);
    }
    if (std::fabs(angles[0] - angles[1]) >= 1e-7)
        G_DimArcLayout(vertex, angles[0], angles[1], r, arrow, corners, nLines, nArcs, lines, arcs,
                       taken);
}
