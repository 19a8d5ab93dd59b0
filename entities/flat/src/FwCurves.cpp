/*
 * Splits entities into simple pieces (segment, arc, ellipse, spline) and finds the points where
 * two pieces meet. PiecesOf fills the list and IntersectPieces takes one pair, rejects it by boxes
 * and picks a method by the two kinds. Lines are solved directly, or for splines through the hits
 * of SplineLineAll; a circle or ellipse against another curve becomes a root search along that
 * curve; two splines are subdivided and then refined by Newton's method. Points are appended to
 * the caller's list, repeats included, and Unique thins such a list. Bit 2 of a returned word
 * marks a tangent contact or curves that run along each other.
 */
#include "FwCurves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "FwArcShared.h"
#include "FwMath.h"
#include "FwSplineEval.h"

namespace flatwork::detail {

namespace {

constexpr double kTurn = 2.0 * kPi;

// The angle brought into [0, 2 pi).
double Wrap(double a) {
    // fmod keeps the sign of its first argument, so a negative angle comes out in (-2 pi, 0] and
    // needs one more turn.
    a = std::fmod(a, kTurn);
    return a < 0.0 ? a + kTurn : a;
}

// Rows of the inverse of the matrix whose columns are the ellipse's axes;
// false when they are parallel or vanish.
bool EllipseInverse(const EllipseArc& e, double inv[2][2]) {
    const double det = Cross(e.a, e.b);
    // The bound grows with both axis lengths, so it measures the angle between the axes and not
    // the ellipse's size.
    if (det == 0.0 || std::fabs(det) <= 1e-12 * e.a.GetLength() * e.b.GetLength())
        return false;
    inv[0][0] = e.b.y / det, inv[0][1] = -e.b.x / det;
    inv[1][0] = -e.a.y / det, inv[1][1] = e.a.x / det;
    return true;
}

VcPoint2D Mul(const double m[2][2], const VcPoint2D& v) {
    return VcPoint2D(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y);
}

// Whether p, a point of the arc's circle, lies on the arc: within its sweep
// or within 1e-7 of an end.
bool OnArc(const VS_ARC& arc, const VcPoint2D& p) {
    // The difference needs an end that is not below the start, which PiecesOf sees to.
    const double sweep = Radians(arc.endAngle - arc.startAngle);
    if (arc.kind == VD_ARC_CIRCLE || sweep >= kTurn)
        return true;
    const double d =
        Wrap(std::atan2(p.y - arc.center.y, p.x - arc.center.x) - Radians(arc.startAngle));
    // A point a hair before the start wraps to almost a full turn and fails the sweep test;
    // comparing it with the two end points catches it.
    return d <= sweep * (1.0 + 1e-12) || Coincide(p, G_ArcStartPoint(arc)) ||
           Coincide(p, G_ArcEndPoint(arc));
}

// Open sides of rays and infinite lines follow the candidate parameter.
bool InKindRange(short kind, double t, double e) {
    // Kinds 152 and 154 are open below the start and 153 and 154 beyond the end. For kind 152 and
    // t = -7 the lower limit is -17, so t passes; other kinds keep to 0 to 1, widened by e.
    const double low = kind == 152 || kind == 154 ? t - 10.0 : -e;
    const double high = kind == 153 || kind == 154 ? t + 10.0 : 1.0 + e;
    return low <= t && t <= high;
}

// A curve whose zero set is a circle or an ellipse: the value is a signed
// distance near the curve for a circle, the excess of the radius in the
// ellipse's own frame for an ellipse; with its gradient.
struct Implicit {
    bool ellipse = false;
    VcPoint2D c;
    double r = 0.0;
    double inv[2][2] = {{1.0, 0.0}, {0.0, 1.0}};

    double Value(const VcPoint2D& p, VcPoint2D* grad) const {
        if (!ellipse) {
            const VcPoint2D d = p - c;
            // At the centre no direction is defined and the gradient is the zero vector, so
            // callers check its length before dividing by it.
            const double l = d.GetLength();
            *grad = l > 0.0 ? d / l : VcPoint2D();
            return l - r;
        }
        // By the chain rule the gradient is the transposed inverse applied to the unit vector q /
        // l. The value has no unit of length; divided by the gradient's length it approximates a
        // distance, which is how Roots compares it with a tolerance.
        const VcPoint2D q = Mul(inv, p - c);
        const double l = q.GetLength();
        *grad = l > 0.0 ? VcPoint2D(inv[0][0] * q.x + inv[1][0] * q.y,
                                    inv[0][1] * q.x + inv[1][1] * q.y) /
                              l
                        : VcPoint2D();
        return l - 1.0;
    }
};

// A curve by its parameter: an arc (radians), an ellipse or a spline, over
// the ranges it is smooth on.
struct ParamCurve {
    // Only a pointer is held, so the piece has to outlive the curve.
    const Piece* piece;

    // Gives the point and the derivative at t, or false when the spline cannot be evaluated or the
    // piece is a segment.
    bool Eval(double t, VcPoint2D* p, VcPoint2D* d) const {
        switch (piece->kind) {
        case Piece::kArc: {
            const VS_ARC& a = piece->arc;
            *p = CirclePoint(a.center, a.radius, t);
            *d = VcPoint2D(-a.radius * std::sin(t), a.radius * std::cos(t));
            return true;
        }
        case Piece::kEllipse: {
            const EllipseArc& e = piece->ellipse;
            *p = EllipsePoint(e, t);
            *d = e.b * std::cos(t) - e.a * std::sin(t);
            return true;
        }
        case Piece::kSpline: {
            VcPoint2D out[2];
            if (!VgBspPoint(piece->spline, t, 1, out))
                return false;
            *p = out[0];
            *d = out[1];
            return true;
        }
        default:
            return false;
        }
    }

    // The ranges and the samples each takes.
    std::vector<std::pair<std::pair<double, double>, int>> Ranges() const {
        std::vector<std::pair<std::pair<double, double>, int>> ranges;
        switch (piece->kind) {
        case Piece::kArc: {
            const VS_ARC& a = piece->arc;
            const double t0 = a.kind == VD_ARC_CIRCLE ? 0.0 : Radians(a.startAngle);
            const double t1 = a.kind == VD_ARC_CIRCLE ? kTurn : Radians(a.endAngle);
            // A circle is cut into 64 intervals. A 10 degree arc would get 2 by the same density
            // and is raised to 8, so that extremes between samples still show up.
            ranges.push_back({{t0, t1}, std::max(8, int(std::ceil(64.0 * (t1 - t0) / kTurn)))});
            break;
        }
        case Piece::kEllipse: {
            const EllipseArc& e = piece->ellipse;
            const double sweep = e.full ? kTurn : e.sweep;
            // Ellipses are sampled twice as densely as arcs, because their curvature varies along
            // the way.
            ranges.push_back(
                {{e.start, e.start + sweep}, std::max(16, int(std::ceil(128.0 * sweep / kTurn)))});
            break;
        }
        case Piece::kSpline: {
            const VS_SPLINE* s = piece->spline;
            // The spline's domain runs from knot order - 1 to knot count. Each span is its own
            // range since the curve is smooth only within one, and repeated knots give empty
            // spans, which are skipped. An order of 4 means 32 intervals for each span.
            for (int i = s->order - 1; i < s->count; ++i)
                if (s->knots[i] < s->knots[i + 1])
                    ranges.push_back({{s->knots[i], s->knots[i + 1]}, 8 * s->order});
            break;
        }
        default:
            break;
        }
        return ranges;
    }
};

struct Root {
    // The parameter belongs to the followed curve, not to the circle or ellipse it meets.
    double t;
    VcPoint2D p;
    bool tangent;
};

// Roots of g(t) = F(C(t)) on every range of the curve: sign changes between
// samples, and pairs of roots or touching points around the extremes of g
// that lie between samples. Each root is found by halving to the last bit.
void Roots(const Implicit& f, const ParamCurve& curve, double tangentTol, std::vector<Root>* out) {
    // The slope is the gradient of F times the curve's derivative. It is zero where the curve runs
    // along F's outline, which is what the search for tangent contacts rests on.
    auto g = [&](double t, double* value, double* slope, VcPoint2D* grad) {
        VcPoint2D p, d;
        if (!curve.Eval(t, &p, &d))
            return false;
        *value = f.Value(p, grad);
        *slope = *grad * d;
        return std::isfinite(*value) && std::isfinite(*slope);
    };
    auto sign = [](double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); };
    // Halves [a, b] on the sign of value (which = 0) or slope (which = 1).
    auto halve = [&](double a, double b, int which) {
        double va = 0.0, sa = 0.0;
        VcPoint2D grad;
        g(a, &va, &sa, &grad);
        // The sign at a is kept as the reference, so the chosen quantity must have opposite signs
        // at a and b for the halving to close in on its zero.
        const int fa = sign(which == 0 ? va : sa);
        for (int i = 0; i < 200; ++i) {
            const double m = (a + b) / 2.0;
            // Once no double lies strictly between a and b the midpoint equals one of them and the
            // search is done; the count of 200 is only an upper bound.
            if (!(m > a && m < b))
                break;
            double vm, sm;
            if (!g(m, &vm, &sm, &grad))
                break;
            const int fm = sign(which == 0 ? vm : sm);
            if (fm == 0)
                return m;
            if (fm == fa)
                a = m;
            else
                b = m;
        }
        return (a + b) / 2.0;
    };
    // Where the curves meet nearly along each other the root of g is poorly
    // placed; the contact is where g turns, found on its slope.
    auto settle = [&](double t, double lo, double hi, bool* tangent) {
        double v, sl;
        VcPoint2D grad, p, d;
        if (!g(t, &v, &sl, &grad) || !curve.Eval(t, &p, &d))
            return t;
        const double gl = grad.GetLength(), dl = d.GetLength();
        // The slope over both lengths is the sine of the crossing angle. From 1e-3 upwards the
        // crossing is sharp enough for the root to be kept as found.
        if (!(gl > 0.0 && dl > 0.0) || std::fabs(sl) >= 1e-3 * gl * dl)
            return t;
        // The window around t grows until the slope changes sign within it. For a neighbourhood of
        // width 1 the half widths are 0.001, 0.004, 0.016 and so on up to 1.024, cut off at lo and
        // hi.
        for (double w = (hi - lo) * 1e-3; w <= 2.0 * (hi - lo); w *= 4.0) {
            const double a = std::fmax(lo, t - w), b = std::fmin(hi, t + w);
            double va, sa, vb, sb;
            if (!g(a, &va, &sa, &grad) || !g(b, &vb, &sb, &grad))
                break;
            if (sign(sa) == sign(sb))
                continue;
            const double te = halve(a, b, 1);
            double ve, se;
            // The turning point replaces the root only if the curves really touch there. Otherwise
            // these are two separate crossings close together, and t stays as it was.
            if (g(te, &ve, &se, &grad) && grad.GetLength() > 0.0 &&
                std::fabs(ve) / grad.GetLength() <= tangentTol) {
                *tangent = true;
                return te;
            }
            break;
        }
        return t;
    };
    auto add = [&](double t, bool tangent, double lo, double hi) {
        // settle can both move the root and raise its tangent mark, so the point is evaluated
        // afterwards at the final parameter.
        t = settle(t, lo, hi, &tangent);
        VcPoint2D p, d;
        if (curve.Eval(t, &p, &d))
            out->push_back({t, p, tangent});
    };
    for (const auto& entry : curve.Ranges()) {
        const double t0 = entry.first.first, t1 = entry.first.second;
        const int samples = entry.second;
        std::vector<double> ts, vs, ss, gs;
        std::vector<bool> ok;
        for (int i = 0; i <= samples; ++i) {
            // The last sample is t1 itself, because the interpolated value could miss the end of
            // the range by a rounding error.
            const double t = i == samples ? t1 : t0 + (t1 - t0) * i / samples;
            double v = 0.0, s = 0.0;
            VcPoint2D grad;
            // A sample that fails is still stored, marked as not ok, so that all five lists keep
            // the same index.
            ok.push_back(g(t, &v, &s, &grad));
            ts.push_back(t), vs.push_back(v), ss.push_back(s), gs.push_back(grad.GetLength());
        }
        // The neighbourhood of interval i in which a contact is settled.
        auto lo = [&](int i) { return ts[size_t(std::max(i - 1, 0))]; };
        // The neighbourhood reaches one sample beyond the interval on either side, as far as the
        // range goes, so a contact sitting on a sample can be settled from both sides.
        auto hi = [&](int i) { return ts[size_t(std::min(i + 2, samples))]; };
        // A range that begins or ends on the other curve: a meeting at its end.
        for (int i : {0, samples})
            if (ok[size_t(i)] && gs[size_t(i)] > 0.0 &&
                std::fabs(vs[size_t(i)]) / gs[size_t(i)] <= tangentTol)
                add(ts[size_t(i)], false, lo(i), hi(i));
        for (int i = 0; i < samples; ++i) {
            // An interval with a failed end says nothing reliable about signs and is passed over.
            if (!ok[size_t(i)] || !ok[size_t(i + 1)])
                continue;
            const double a = ts[size_t(i)], b = ts[size_t(i + 1)];
            const int ga = sign(vs[size_t(i)]), gb = sign(vs[size_t(i + 1)]);
            // A zero exactly on a sample belongs to the interval that begins there. The interval
            // before it skips it, and the last sample is handled after the loop.
            if (ga == 0) {
                add(a, false, lo(i), hi(i));
                continue;
            }
            if (gb != 0 && ga != gb) {
                add(halve(a, b, 0), false, lo(i), hi(i));
                continue;
            }
            const int sa = sign(ss[size_t(i)]), sb = sign(ss[size_t(i + 1)]);
            // With equal signs at both ends, only opposite slopes reveal an extreme in between. A
            // zero at b is left to the next interval.
            if (gb == 0 || sa == 0 || sb == 0 || sa == sb)
                continue;
            // An extreme of g lies between the samples.
            const double te = halve(a, b, 1);
            double ve, se;
            VcPoint2D grad;
            if (!g(te, &ve, &se, &grad))
                continue;
            if (sign(ve) == 0) {
                // The extreme lies exactly on the other curve, so this is a touching point.
                add(te, true, lo(i), hi(i));
            } else if (sign(ve) != ga) {
                // The values at a and b might be 0.2 and 0.3 with a minimum of -0.1 between them:
                // the curve went through and came back. Each side of te then holds one sign change
                // and one root.
                add(halve(a, te, 0), false, lo(i), hi(i));
                add(halve(te, b, 0), false, lo(i), hi(i));
            } else {
                const double gl = grad.GetLength();
                // The curve comes near without crossing. Within the tolerance, measured as a
                // distance, this still counts as touching.
                if (gl > 0.0 && std::fabs(ve) / gl <= tangentTol)
                    add(te, true, lo(i), hi(i));
            }
        }
        if (ok.back() && vs.back() == 0.0)
            add(t1, false, lo(samples), hi(samples));
    }
}

// The points of the whole ellipse's frame for a circle or an ellipse piece.
bool ImplicitOf(const Piece& p, Implicit* f) {
    // An arc is given as its whole circle and an ellipse arc as its whole ellipse, so roots found
    // with it must still pass OnPiece. Segments, splines and ellipses with collapsed axes give
    // false.
    if (p.kind == Piece::kArc) {
        f->ellipse = false;
        f->c = p.arc.center;
        f->r = p.arc.radius;
        return true;
    }
    if (p.kind == Piece::kEllipse) {
        f->ellipse = true;
        f->c = p.ellipse.c;
        return EllipseInverse(p.ellipse, f->inv);
    }
    return false;
}

bool OnPiece(const Piece& p, const VcPoint2D& q) {
    if (p.kind == Piece::kArc)
        return OnArc(p.arc, q);
    if (p.kind == Piece::kEllipse)
        return OnEllipseArc(p.ellipse, q);
    return true;
}

// The box of a piece: lo > hi in x for an unbounded one.
void PieceBox(const Piece& p, VcPoint2D* lo, VcPoint2D* hi) {
    switch (p.kind) {
    case Piece::kSegment:
        // Rays and infinite lines get an inverted box, which IntersectPieces recognises by lo.x >
        // hi.x and does not use for rejection.
        if (p.line.kind != VD_LINE_SEGMENT) {
            *lo = VcPoint2D(1.0, 0.0), *hi = VcPoint2D(-1.0, 0.0);
            return;
        }
        *lo = VcPoint2D(std::fmin(p.line.start.x, p.line.end.x),
                        std::fmin(p.line.start.y, p.line.end.y));
        *hi = VcPoint2D(std::fmax(p.line.start.x, p.line.end.x),
                        std::fmax(p.line.start.y, p.line.end.y));
        return;
    // The box of the full circle is used even for a short arc. It may be larger than needed but
    // never cuts anything off.
    case Piece::kArc:
        *lo = p.arc.center - VcPoint2D(p.arc.radius, p.arc.radius);
        *hi = p.arc.center + VcPoint2D(p.arc.radius, p.arc.radius);
        return;
    case Piece::kEllipse: {
        const EllipseArc& e = p.ellipse;
        // Over all t, a.x cos t + b.x sin t reaches at most hypot(a.x, b.x): axes with x parts 3
        // and 4 reach 5 to each side of the centre.
        const VcPoint2D h(std::hypot(e.a.x, e.b.x), std::hypot(e.a.y, e.b.y));
        *lo = e.c - h, *hi = e.c + h;
        return;
    }
    case Piece::kSpline: {
        const VS_SPLINE* s = p.spline;
        *lo = VcPoint2D(1e300, 1e300), *hi = VcPoint2D(-1e300, -1e300);
        for (int i = 0; i < s->count; ++i) {
            const double* q = s->ctrlPts + 3 * i;
            // Control points are triples whose third value is the weight. Written as a negated
            // comparison, the test also turns away a weight that is not a number.
            if (!(q[2] > 0.0)) {
                // The hull does not hold a curve with weights that are not
                // positive.
                *lo = VcPoint2D(1.0, 0.0), *hi = VcPoint2D(-1.0, 0.0);
                return;
            }
            const VcPoint2D c = G_CtrlPointToPoint(q[0], q[1], q[2]);
            lo->Set(std::fmin(lo->x, c.x), std::fmin(lo->y, c.y));
            hi->Set(std::fmax(hi->x, c.x), std::fmax(hi->y, c.y));
        }
        return;
    }
    }
}

double BoxSize(const VcPoint2D& lo, const VcPoint2D& hi) {
    // An unbounded piece counts as size 0, so the scale of a pair comes from the other piece.
    return lo.x <= hi.x ? std::hypot(hi.x - lo.x, hi.y - lo.y) : 0.0;
}

unsigned LineEllipse(const VS_LINE& line, const EllipseArc& e, std::vector<VcPoint2D>* points) {
    double inv[2][2];
    if (!EllipseInverse(e, inv))
        return 0;
    const VcPoint2D d = line.end - line.start;
    const double l2 = d * d;
    // A line shorter than 1e-7 has no usable direction and gives no points.
    if (l2 < 1e-14)
        return 0;
    const double length = std::sqrt(l2);
    // In the ellipse's frame the line is q0 + s w, with the same parameter s as the original line.
    // Solutions for s can therefore be used directly on line.start + d s.
    const VcPoint2D q0 = Mul(inv, line.start - e.c), w = Mul(inv, d);
    const double a = w * w, b = q0 * w;
    // In the ellipse's frame the ellipse is the unit circle; m is the line's
    // distance from its centre there, h the ellipse's reach along the line's
    // normal, so (1 - |m|) h is how deep the line cuts in.
    const double m = Cross(w, q0) / std::sqrt(a);
    const VcPoint2D n(-d.y / length, d.x / length);
    // For half axes 3 along x and 2 along y and the line y = 1, m is 0.5 in size and h is 2, so
    // the depth is 1: the line runs 1 below the top. A negative depth is the gap of a miss.
    const double h = std::hypot(e.a * n, e.b * n), depth = (1.0 - std::fabs(m)) * h;
    if (depth <= -1e-7)
        return 0;
    // The tolerance of 1e-7 is a length; dividing by the line's length turns it into a step of the
    // parameter.
    const double foot = -b / a, e7 = 1e-7 / length;
    auto take = [&](double s) {
        const VcPoint2D p = line.start + d * s;
        if (InKindRange(line.kind, s, e7) && OnEllipseArc(e, p))
            points->push_back(p);
    };
    // This close to the outline the two crossings cannot be told apart, and the foot of the
    // perpendicular in the ellipse's frame stands for both.
    if (depth < 1e-7) {
        take(foot);
        return 2;
    }
    // Writing 1 - m * m as a product keeps its digits when |m| is close to 1, just where the two
    // crossings draw together.
    const double half = std::sqrt((1.0 - std::fabs(m)) * (1.0 + std::fabs(m)) / a);
    take(foot - half);
    take(foot + half);
    return 0;
}

// A spline whose control points all lie on the line lies along it: the part
// of the line it covers, from one end of that overlap to the other (one
// point where it only touches the line's end); 2 for the contact along.
bool SplineAlongLine(const VS_LINE& line, const VS_SPLINE* s, double scale,
                     std::vector<VcPoint2D>* points, unsigned* flags) {
    VcPoint2D u = line.end - line.start;
    const double length = u.GetLength();
    if (!(length > 0.0) || !G_VecNormalize(&u))
        return false;
    // The product of n with an offset from the line's start is the signed distance from the line,
    // as n has unit length.
    const VcPoint2D n(-u.y, u.x);
    const double tol = 1e-7 * std::fmax(1.0, scale);
    // With positive weights the curve stays in the hull of its control points. If these are all
    // within tol of the line, so is the whole curve.
    for (int i = 0; i < s->count; ++i) {
        const double* q = s->ctrlPts + 3 * i;
        if (!(q[2] > 0.0))
            return false;
        const VcPoint2D c(q[0] / q[2], q[1] / q[2]);
        if (std::fabs(n * (c - line.start)) > tol)
            return false;
    }
    // The reach of the spline along the line, sampled with its ends.
    const double t0 = s->knots[s->order - 1], t1 = s->knots[s->count];
    double lo = 1e300, hi = -1e300;
    // The spline may turn back on itself along the line, so its two ends alone do not give its
    // reach.
    for (int i = 0; i <= 256; ++i) {
        VcPoint2D pd[1];
        if (!VgBspPoint(s, i == 256 ? t1 : t0 + (t1 - t0) * i / 256.0, 0, pd))
            continue;
        const double d = (pd[0] - line.start) * u;
        lo = std::fmin(lo, d);
        hi = std::fmax(hi, d);
    }
    if (lo > hi)
        return false;
    // A segment runs from its start to its end; the rays past one of them.
    if (line.kind == VD_LINE_SEGMENT || line.kind == VD_LINE_RAY_FROM_START)
        lo = std::fmax(lo, 0.0);
    if (line.kind == VD_LINE_SEGMENT || line.kind == VD_LINE_RAY_TO_END)
        hi = std::fmin(hi, length);
    // True without points is meant here: it tells LineSpline that the case is settled and no hits
    // need to be searched.
    if (lo > hi + tol)
        return true; // on the carrier, beyond the line's own reach
    points->push_back(line.start + u * lo);
    // When the overlap is no longer than tol both ends would be the same point, so only the first
    // is kept.
    if (hi - lo > tol)
        points->push_back(line.start + u * hi);
    *flags |= 2;
    return true;
}

unsigned LineSpline(const VS_LINE& line, const VS_SPLINE* s, double scale,
                    std::vector<VcPoint2D>* points) {
    unsigned along = 0;
    // The overlap is settled first, because a curve lying on the line has no isolated hits to
    // search for.
    if (SplineAlongLine(line, s, scale, points, &along))
        return along;
    std::vector<SplineLineHit> hits;
    SplineLineAll(s, line, &hits);
    unsigned flags = 0;
    VcPoint2D u = line.end - line.start;
    G_VecNormalize(&u);
    const VcPoint2D n(-u.y, u.x);
    const double t0 = s->knots[s->order - 1], t1 = s->knots[s->count];
    for (const SplineLineHit& h : hits) {
        VcPoint2D pd[3];
        VcPoint2D at = h.point;
        if (VgBspPoint(s, h.splineParam, 1, pd)) {
            const double l = pd[1].GetLength();
            // The cross product over l is the sine of the angle between curve and line; hits
            // steeper than 1e-3 are taken as they are.
            if (l > 0.0 && std::fabs(Cross(u, pd[1])) < 1e-3 * l) {
                // Nearly along the line: the contact of a tangent is where the
                // curve turns back, found to the last digits on the slope.
                double t = h.splineParam;
                for (int i = 0; i < 30 && VgBspPoint(s, t, 2, pd); ++i) {
                    // Newton's method on the derivative's part across the line: slope is its value
                    // and bend its rate of change. A zero bend would mean dividing by zero, and
                    // the refinement stops there.
                    const double slope = n * pd[1], bend = n * pd[2];
                    if (bend == 0.0)
                        break;
                    // The step is held within the spline's domain, so a contact at the very end
                    // cannot push t outside it.
                    const double next = std::fmin(std::fmax(t - slope / bend, t0), t1);
                    if (std::fabs(next - t) <= 1e-16 * (1.0 + std::fabs(t))) {
                        t = next;
                        break;
                    }
                    t = next;
                }
                // The refined point is used only if it lies on the line and the curve is parallel
                // to it there. If not, the hit was a shallow crossing and its own point stands.
                if (VgBspPoint(s, t, 1, pd) &&
                    std::fabs(n * (pd[0] - line.start)) <= 1e-7 * std::fmin(1.0, scale) &&
                    std::fabs(Cross(u, pd[1])) < 1e-6 * pd[1].GetLength()) {
                    at = pd[0];
                    flags |= 2;
                }
            }
        }
        points->push_back(at);
    }
    return flags;
}

// One of the two pieces is a circle or an ellipse: the other (an arc, an
// ellipse or a spline) is followed by its parameter.
unsigned CurveImplicit(const Piece& implicitPiece, const Piece& other, double scale,
                       std::vector<VcPoint2D>* points) {
    Implicit f;
    if (!ImplicitOf(implicitPiece, &f))
        return 0;
    const ParamCurve curve{&other};
    std::vector<Root> roots;
    // Below a scale of 1 the tolerance shrinks with the pieces, so that small figures do not count
    // as touching too easily.
    Roots(f, curve, 1e-7 * std::fmin(1.0, scale), &roots);
    unsigned flags = 0;
    for (const Root& r : roots) {
        // The roots are those of the whole circle or ellipse, and this keeps the ones on the part
        // the piece covers. The other curve needs no such test, since its ranges span only its own
        // sweep.
        if (!OnPiece(implicitPiece, r.p))
            continue;
        points->push_back(r.p);
        VcPoint2D p, d, grad;
        curve.Eval(r.t, &p, &d);
        f.Value(p, &grad);
        const double gl = grad.GetLength(), dl = d.GetLength();
        // A gradient perpendicular to the derivative means both curves share a direction here, so
        // a shallow root counts as tangent even if Roots did not mark it.
        if (r.tangent || (gl > 0.0 && dl > 0.0 && std::fabs(grad * d) < 1e-6 * gl * dl))
            flags |= 2;
    }
    return flags;
}

// Two splines: pairs of Bezier pieces whose boxes meet are halved until both
// are small, then Newton's method on s(u) = t(v) from their middles.
unsigned SplineSpline(const VS_SPLINE* sa, const VS_SPLINE* sb, double scale,
                      std::vector<VcPoint2D>* points) {
    _BEZIER_LIST* la = G_SplineToBezList(sa);
    _BEZIER_LIST* lb = G_SplineToBezList(sb);
    std::vector<std::pair<double, double>> seeds;
    const double small = 1e-4 * scale;
    bool crowded = false;
    auto box = [](const _BEZIER_NODE* n, VcPoint2D* lo, VcPoint2D* hi) {
        *lo = VcPoint2D(1e300, 1e300), *hi = VcPoint2D(-1e300, -1e300);
        for (int i = 0; i <= n->degree; ++i) {
            const double* q = n->ctrlPts + 3 * i;
            // Without positive weights the hull does not bound the curve, and the caller must not
            // reject the pair by this box.
            if (!(q[2] > 0.0))
                return false;
            const VcPoint2D c = G_CtrlPointToPoint(q[0], q[1], q[2]);
            lo->Set(std::fmin(lo->x, c.x), std::fmin(lo->y, c.y));
            hi->Set(std::fmax(hi->x, c.x), std::fmax(hi->y, c.y));
        }
        return true;
    };
    // The function receives itself as an argument because a lambda has no name of its own to call
    // in its body.
    auto pair = [&](auto& self, const _BEZIER_NODE* a, const _BEZIER_NODE* b, int depth) -> void {
        if (crowded)
            return;
        VcPoint2D alo, ahi, blo, bhi;
        const bool hullA = box(a, &alo, &ahi), hullB = box(b, &blo, &bhi);
        const double grow = 1e-9 * scale;
        if (hullA && hullB &&
            (alo.x > bhi.x + grow || blo.x > ahi.x + grow || alo.y > bhi.y + grow ||
             blo.y > ahi.y + grow))
            return;
        // A node without a usable box counts as huge: it is never small enough for a seed and is
        // split until the depth limit ends the recursion.
        const double sizeA = hullA ? BoxSize(alo, ahi) : 1e300;
        const double sizeB = hullB ? BoxSize(blo, bhi) : 1e300;
        if ((sizeA < small && sizeB < small) || depth > 80) {
            seeds.push_back({(a->t0 + a->t1) / 2.0, (b->t0 + b->t1) / 2.0});
            // Splines that run along each other make small pairs without end. Past 4096 seeds the
            // search stops, and the result carries the flag for a contact along.
            crowded = seeds.size() > 4096;
            return;
        }
        _BEZIER_NODE* halves[2];
        // Halving the larger node keeps both at a similar size, so the boxes separate after fewer
        // splits.
        if (sizeA >= sizeB) {
            G_SplitBezNode(a, 0.5, halves);
            self(self, halves[0], b, depth + 1);
            self(self, halves[1], b, depth + 1);
        } else {
            G_SplitBezNode(b, 0.5, halves);
            self(self, a, halves[0], depth + 1);
            self(self, a, halves[1], depth + 1);
        }
        // The halves belong to this call and are freed only after the recursion into them has
        // returned; a and b still belong to the caller.
        G_FreeBezNode(halves[0]);
        G_FreeBezNode(halves[1]);
    };
    if (la && lb)
        for (_BEZIER_NODE* a = static_cast<_BEZIER_NODE*>(la->first); a; a = a->next)
            for (_BEZIER_NODE* b = static_cast<_BEZIER_NODE*>(lb->first); b; b = b->next)
                pair(pair, a, b, 0);
    G_FreeBezList(la);
    G_FreeBezList(lb);
    const double ua = sa->knots[sa->order - 1], ub = sa->knots[sa->count];
    const double va = sb->knots[sb->order - 1], vb = sb->knots[sb->count];
    unsigned flags = crowded ? 2u : 0u;
    // Neighbouring seeds can lead to the same meeting point, so one crossing may be added several
    // times.
    for (auto [u, v] : seeds) {
        bool converged = false;
        VcPoint2D pa[2], pb[2];
        for (int step = 0; step < 40; ++step) {
            if (!VgBspPoint(sa, u, 1, pa) || !VgBspPoint(sb, v, 1, pb))
                break;
            const VcPoint2D f = pa[0] - pb[0];
            if (f.GetLength() <= 1e-14 * scale) {
                converged = true;
                break;
            }
            // pa'(u) du - pb'(v) dv = -f
            const double det = Cross(pa[1], pb[1] * -1.0);
            // Parallel derivatives leave the two equations without a unique solution, and the seed
            // is given up.
            if (det == 0.0)
                break;
            // Cramer's rule on the two equations in du and dv.
            const double du = Cross(f * -1.0, pb[1] * -1.0) / det;
            const double dv = Cross(pa[1], f * -1.0) / det;
            u = std::fmin(std::fmax(u + du, ua), ub);
            v = std::fmin(std::fmax(v + dv, va), vb);
            // The parameters have stopped moving, though the gap may be stuck above 1e-14 by
            // rounding or by the ends of the domains. The points are computed again at the final u
            // and v and judged by a wider limit of 1e-10.
            if (std::fabs(du) <= 1e-16 * (1.0 + std::fabs(u)) &&
                std::fabs(dv) <= 1e-16 * (1.0 + std::fabs(v))) {
                VgBspPoint(sa, u, 1, pa);
                VgBspPoint(sb, v, 1, pb);
                converged = (pa[0] - pb[0]).GetLength() <= 1e-10 * scale;
                break;
            }
        }
        if (!converged)
            continue;
        points->push_back((pa[0] + pb[0]) / 2.0);
        const double la1 = pa[1].GetLength(), lb1 = pb[1].GetLength();
        if (la1 > 0.0 && lb1 > 0.0 && std::fabs(Cross(pa[1], pb[1])) < 1e-6 * la1 * lb1)
            flags |= 2;
    }
    return flags;
}

} // namespace

VcPoint2D EllipsePoint(const EllipseArc& e, double t) {
    return e.c + e.a * std::cos(t) + e.b * std::sin(t);
}

// Gives the parameter of EllipsePoint, not the angle seen from the centre. For half axes 3 and 2,
// t = 45 degrees is the point (2.12, 1.41), which is seen at about 33.7 degrees. The result is in
// radians from -pi to pi.
bool EllipseParam(const EllipseArc& e, const VcPoint2D& p, double* t) {
    double inv[2][2];
    if (!EllipseInverse(e, inv))
        return false;
    const VcPoint2D q = Mul(inv, p - e.c);
    *t = std::atan2(q.y, q.x);
    return true;
}

bool OnEllipseArc(const EllipseArc& e, const VcPoint2D& p) {
    if (e.full)
        return true;
    double t;
    if (!EllipseParam(e, p, &t))
        return false;
    // Measured from the start, so a sweep across 0 needs no special case. The comparison with the
    // end points serves the same purpose as in OnArc.
    if (Wrap(t - e.start) <= e.sweep * (1.0 + 1e-12))
        return true;
    return Coincide(p, EllipsePoint(e, e.start)) || Coincide(p, EllipsePoint(e, e.start + e.sweep));
}

void Unique(std::vector<VcPoint2D>* points) {
    const size_t n = points->size();
    if (n < 2)
        return;
    // By x, so each point meets only the few within 1e-7 of it.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    const std::vector<VcPoint2D>& p = *points;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return p[a].x < p[b].x || (p[a].x == p[b].x && a < b); });
    std::vector<bool> gone(n, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t a = order[i];
        // The points are sorted by x, so the first one that is 1e-7 or more away ends the search
        // for this point.
        for (size_t j = i + 1; j < n && p[order[j]].x - p[a].x < 1e-7; ++j) {
            const size_t b = order[j];
            // Of two coinciding points the one later in the caller's list goes, whatever the sort
            // order. A point already dropped removes no others, so in a chain of three the last
            // may survive.
            if (!gone[b] && !gone[a] && Coincide(p[a], p[b]))
                gone[std::max(a, b)] = true;
        }
    }
    std::vector<VcPoint2D> kept;
    // Going by the original index keeps the caller's order; points with a value that is not finite
    // are dropped as well.
    for (size_t i = 0; i < n; ++i)
        if (!gone[i] && std::isfinite(p[i].x) && std::isfinite(p[i].y))
            kept.push_back(p[i]);
    *points = std::move(kept);
}

// Appends to pieces without clearing it. False means null or an unsupported kind of entity, while
// true may still come with no pieces, as for an invalid spline.
bool PiecesOf(Vc2DEntity* entity, std::vector<Piece>* pieces) {
    if (!entity)
        return false;
    Piece p;
    if (auto* line = dynamic_cast<VcLine*>(entity)) {
        p.kind = Piece::kSegment;
        p.line = line->GetLine();
        pieces->push_back(p);
        return true;
    }
    const VS_ARC* arc = nullptr;
    if (auto* a = dynamic_cast<VcArc*>(entity))
        arc = &a->arc;
    else if (auto* f = dynamic_cast<VcFillArc*>(entity))
        arc = &f->arc;
    if (arc) {
        p.kind = Piece::kArc;
        p.arc = *arc;
        if (p.arc.kind == VD_ARC_CIRCLE) {
            p.arc.startAngle = 0.0;
            p.arc.endAngle = 360.0;
        } else if (p.arc.endAngle < p.arc.startAngle) {
            p.arc.endAngle += 360.0;
        }
        pieces->push_back(p);
        return true;
    }
    if (auto* e = dynamic_cast<VcEllipse*>(entity)) {
        const VS_ELLIPSE& r = e->ellipse;
        p.kind = Piece::kEllipse;
        p.ellipse.c = r.center;
        // The axes are scaled by the radii and turned by the rotation once here, so that centre, a
        // and b describe the curve without the entity.
        p.ellipse.a = G_RotVec(r.rotation, e->u * r.major);
        p.ellipse.b = G_RotVec(r.rotation, e->v * r.minor);
        p.ellipse.start = Radians(r.startAngle);
        p.ellipse.sweep = Radians(e->Sweep());
        p.ellipse.full = e->Sweep() >= 360.0;
        pieces->push_back(p);
        return true;
    }
    if (auto* s = dynamic_cast<VcSpline*>(entity)) {
        if (!SplineValid(s->spline))
            return true;
        p.kind = Piece::kSpline;
        // The piece borrows the entity's spline, so it is valid only as long as the entity keeps
        // that spline.
        p.spline = s->spline;
        pieces->push_back(p);
        return true;
    }
    if (auto* pl = dynamic_cast<VcPolyline*>(entity)) {
        p.kind = Piece::kSegment;
        // Fewer than two points give no piece, and no closing segment is added.
        for (int i = 0; i + 1 < pl->polyline.count; ++i) {
            p.line = VS_LINE{pl->polyline.points[i], pl->polyline.points[i + 1], VD_LINE_SEGMENT};
            pieces->push_back(p);
        }
        return true;
    }
    if (auto* pc = dynamic_cast<VcPolyCurve*>(entity)) {
        for (int i = 0; i < pc->SegmentCount(); ++i) {
            // The call fills either p.line or p.arc, and its result tells which one.
            p.kind = pc->Segment(i, &p.line, &p.arc) == 1 ? Piece::kArc : Piece::kSegment;
            pieces->push_back(p);
        }
        return true;
    }
    return false;
}

unsigned IntersectPieces(const Piece& first, const Piece& second, std::vector<VcPoint2D>* points) {
    VcPoint2D alo, ahi, blo, bhi;
    PieceBox(first, &alo, &ahi);
    PieceBox(second, &blo, &bhi);
    const double scale = std::fmax(BoxSize(alo, ahi), BoxSize(blo, bhi));
    // Boxes are compared only when both pieces are bounded; a ray or a line goes straight to the
    // exact methods.
    if (alo.x <= ahi.x && blo.x <= bhi.x) {
        const double grow = 1e-7 + 1e-9 * scale;
        if (alo.x > bhi.x + grow || blo.x > ahi.x + grow || alo.y > bhi.y + grow ||
            blo.y > ahi.y + grow)
            return 0;
    }
    // Kinds in order: segment, arc, ellipse, spline.
    const Piece* a = &first;
    const Piece* b = &second;
    // After the swap only the pairs with a->kind up to b->kind need a case, which relies on the
    // kinds being declared in that order.
    if (a->kind > b->kind)
        std::swap(a, b);
    int count = 0;
    VcPoint2D found[4];
    unsigned word = 0;
    switch (a->kind) {
    case Piece::kSegment:
        switch (b->kind) {
        case Piece::kSegment:
            word = G_IntLineLine(a->line, b->line, &count, found);
            break;
        case Piece::kArc:
            word = G_IntArcLine(b->arc, a->line, &count, found);
            break;
        case Piece::kEllipse:
            return LineEllipse(a->line, b->ellipse, points);
        case Piece::kSpline:
            return LineSpline(a->line, b->spline, scale, points);
        }
        break;
    case Piece::kArc:
        if (b->kind == Piece::kArc) {
            word = G_IntArcArc(a->arc, b->arc, &count, found);
            break;
        }
        // The arc has the lower kind and so serves as the implicit curve, while the ellipse or
        // spline is followed by its parameter.
        return CurveImplicit(*a, *b, scale, points);
    case Piece::kEllipse: {
        Implicit f;
        if (ImplicitOf(*a, &f))
            return CurveImplicit(*a, *b, scale, points);
        // The first ellipse has collapsed axes and cannot be inverted, but it can still be
        // followed by its parameter along the second.
        if (b->kind == Piece::kEllipse && ImplicitOf(*b, &f))
            return CurveImplicit(*b, *a, scale, points);
        return 0;
    }
    case Piece::kSpline:
        return SplineSpline(a->spline, b->spline, scale, points);
    }
    for (int i = 0; i < count; ++i)
        points->push_back(found[i]);
    // Of the word returned by the G_Int functions only bit 2 is passed on, to match what the other
    // branches return.
    return word & 2;
}

} // namespace flatwork::detail
