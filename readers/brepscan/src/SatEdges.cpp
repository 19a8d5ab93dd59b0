// The curve of an edge, in the direction of the coedge that uses it, and the
// B-spline records of the file's splines.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "curvanta/analytic_makers.h"
#include "curvanta/record_exports.h"

#include "SatTranslate.h"

namespace brepscan::detail {

namespace {

// Brace references of definitions to definitions are followed this deep.
constexpr int kMaxDefinitionDepth = 8;

bool VertexPoint(const VcACISMain& m, int vertex, SatVec3& out) {
    const SatVertex* v = m.Get<SatVertex>(vertex);
    const SatPoint* p = v ? m.Get<SatPoint>(v->point) : nullptr;
    if (!p)
        return false;
    out = p->position;
    return true;
}

VK_POINT Cut(const VK_POINT& p) {
    return {Truncate7(p.x), Truncate7(p.y), Truncate7(p.z)};
}

VK_POINT Point(const SatVec3& v) {
    return {v.x, v.y, v.z};
}

double Distance(const VK_POINT& a, const VK_POINT& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

VK_POINT Cross(const VK_POINT& a, const VK_POINT& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The Cartesian first control point; false for a curve without points.
bool FirstPoint(const VK_CURVE* c, VK_POINT& out) {
    if (!c || !c->cpts || !c->cpts->data || c->cpts->last < 0)
        return false;
    const VK_CPOINT& q = c->cpts->data[0];
    const double w = q.w == VK_NO_WEIGHT || q.w == 0.0 ? 1.0 : q.w;
    out = {q.x / w, q.y / w, q.z == VK_NO_Z ? 0.0 : q.z / w};
    return true;
}

VK_CURVE* Reversed(VK_CURVE* c, bool reverse) {
    if (c && reverse)
        bsp_cvreverse(&c);
    return c;
}

// Knots of a B-spline of the file: distinct values rising, each at most
// degree + 1 times, and the sum of the multiplicities giving `count` points.
bool KnotsMake(const SatKnots& k, int degree, std::size_t count, std::string& why) {
    if (k.values.size() < 2 || k.values.size() != k.multiplicities.size()) {
        why = "it has fewer than two knots";
        return false;
    }
    for (std::size_t i = 0; i < k.values.size(); ++i) {
        if (k.multiplicities[i] < 1 || k.multiplicities[i] > degree + 1) {
            why = "a knot multiplicity is below 1 or above the order";
            return false;
        }
        if (i > 0 && !(k.values[i] > k.values[i - 1])) {
            why = "its knot values do not rise";
            return false;
        }
    }
    if (k.MultiplicitySum() != static_cast<long long>(count) + degree + 1) {
        why = "its knots and control points do not agree";
        return false;
    }
    return true;
}

void FillKnots(const SatKnots& k, double* out) {
    for (std::size_t i = 0; i < k.values.size(); ++i)
        out = std::fill_n(out, k.multiplicities[i], k.values[i]);
}

bool WeightsMake(const std::vector<double>& weights, bool rational, std::size_t count,
                 std::string& why) {
    if (!rational)
        return true;
    if (weights.size() != count) {
        why = "it has not one weight per control point";
        return false;
    }
    if (!std::all_of(weights.begin(), weights.end(),
                     [](double w) { return std::isfinite(w) && w > 0; })) {
        why = "a weight is not a positive number";
        return false;
    }
    return true;
}

} // namespace

VK_CURVE* SatTranslator::SplineCurve(const SatCurveSpline& s, const std::string& where) {
    std::string why;
    const bool rational = s.form == kWordNurbs;
    if (s.degree < 1 || s.degree > VK_MAX_DEGREE)
        why = "its degree is not 1 to " + std::to_string(VK_MAX_DEGREE);
    else if (s.points.size() < static_cast<std::size_t>(s.degree) + 1)
        why = "it has fewer control points than its order";
    if (why.empty() && KnotsMake(s.knots, s.degree, s.points.size(), why) &&
        WeightsMake(s.weights, rational, s.points.size(), why)) {
        VK_CURVE* c = bsp_cvnew(static_cast<int>(s.points.size()), s.degree + 1);
        if (c) {
            FillKnots(s.knots, c->knots->data);
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                const VK_POINT p = Scaled(s.points[i]);
                const double w = rational ? s.weights[i] : 1.0;
                c->cpts->data[i] = {p.x * w, p.y * w, p.z * w, w};
            }
            return c;
        }
        why = "there is no memory for it";
    }
    Note(where + ": its spline is no B-spline (" + why + ")");
    return nullptr;
}

VK_SURFACE* SatTranslator::SplineSurface(const SatSurfaceSpline& s, const std::string& where) {
    std::string why;
    const bool rational = s.form == kWordNurbs;
    const std::size_t count = static_cast<std::size_t>(std::max(s.countU, 0)) *
                              static_cast<std::size_t>(std::max(s.countV, 0));
    if (s.degreeU < 1 || s.degreeU > VK_MAX_DEGREE || s.degreeV < 1 || s.degreeV > VK_MAX_DEGREE)
        why = "its degrees are not 1 to " + std::to_string(VK_MAX_DEGREE);
    else if (s.countU < s.degreeU + 1 || s.countV < s.degreeV + 1)
        why = "it has fewer control points than its order";
    else if (s.points.size() != count)
        why = "its control net is not complete";
    if (why.empty() && KnotsMake(s.knotsU, s.degreeU, static_cast<std::size_t>(s.countU), why) &&
        KnotsMake(s.knotsV, s.degreeV, static_cast<std::size_t>(s.countV), why) &&
        WeightsMake(s.weights, rational, count, why)) {
        VK_SURFACE* f = bsp_sfnew(s.countU, s.degreeU + 1, s.countV, s.degreeV + 1);
        if (f) {
            FillKnots(s.knotsU, f->knotsU->data);
            FillKnots(s.knotsV, f->knotsV->data);
            // The file runs the u index fastest; the net has a row per u.
            for (int j = 0; j < s.countV; ++j)
                for (int i = 0; i < s.countU; ++i) {
                    const std::size_t k =
                        static_cast<std::size_t>(i) +
                        static_cast<std::size_t>(j) * static_cast<std::size_t>(s.countU);
                    const VK_POINT p = Scaled(s.points[k]);
                    const double w = rational ? s.weights[k] : 1.0;
                    f->net->rows[i][j] = {p.x * w, p.y * w, p.z * w, w};
                }
            return f;
        }
        why = "there is no memory for it";
    }
    Note(where + ": its spline is no B-spline surface (" + why + ")");
    return nullptr;
}

VK_CURVE* SatTranslator::EdgeCurve(const SatEdge& edge, int coedgeSense) {
    const std::string where = "edge record " + std::to_string(edge.number);
    SatVec3 a, b;
    if (!VertexPoint(m_, edge.start, a) || !VertexPoint(m_, edge.end, b)) {
        Note(where + ": a vertex or its point is missing; the edge is left out of its loop");
        return nullptr;
    }
    const bool reverse = edge.sense != coedgeSense;
    const VK_POINT start = Cut(Scaled(a)), end = Cut(Scaled(b));
    if (edge.curve == -1)
        return Reversed(bsp_makeline(start, end), reverse);
    // The ends in the direction of the curve.
    VK_POINT p1 = start, p2 = end;
    if (edge.sense == 1)
        std::swap(p1, p2);
    VK_CURVE* c = nullptr;
    switch (m_.KindOf(edge.curve)) {
    case SatKind::Straight:
        c = bsp_makeline(p1, p2);
        break;
    case SatKind::Ellipse: {
        const SatEllipse& e = *m_.Get<SatEllipse>(edge.curve);
        const VK_POINT centre = Cut(Scaled(e.centre));
        const VK_POINT normal = Point(e.normal), major = Point(e.majorDirection);
        const VK_POINT minor = Cross(normal, major);
        const double ra = Truncate7(e.majorRadius * scale_);
        const double rb = Truncate7(e.minorRadius * scale_);
        if (ra == rb)
            c = Distance(p1, p2) < 1e-6 ? bsp_makecircle(centre, p1, normal)
                                        : bsp_makearc(centre, p1, p2, normal);
        else
            c = bsp_makeEllipse2(centre, ra, rb, p1, p2, major, minor);
        if (!c)
            Note(where + ": its ellipse, record " + std::to_string(e.number) +
                 ", gives no curve between its vertices; the edge is left out of its loop");
        break;
    }
    case SatKind::Intcurve:
    case SatKind::Pcurve:
        return IntcurveCurve(*m_.Get<SatIntcurve>(edge.curve), edge, coedgeSense, 0);
    default:
        Note(where + ": its curve, record " + std::to_string(edge.curve) + ", is " +
             (m_.KindOf(edge.curve) == SatKind::None
                  ? std::string("missing")
                  : "a " + std::string(KindName(m_.KindOf(edge.curve)))) +
             "; the edge is left out of its loop");
        return nullptr;
    }
    return Reversed(c, reverse);
}

VK_CURVE* SatTranslator::IntcurveCurve(const SatIntcurve& curve, const SatEdge& edge,
                                       int coedgeSense, int depth) {
    const std::string where = "intcurve record " + std::to_string(curve.number);
    if (curve.isReference) {
        SatIntcurve read = curve;
        if (depth >= kMaxDefinitionDepth || !m_.ReadIntcurveDefinition(curve.refEntry, read)) {
            Note(where + ": subtype definition " + std::to_string(curve.refEntry) +
                 " cannot be read; the edge is left out of its loop");
            return nullptr;
        }
        // The sense is the record's own; the definition has none.
        read.sense = curve.sense;
        return IntcurveCurve(read, edge, coedgeSense, depth + 1);
    }
    SatVec3 a, b;
    VertexPoint(m_, edge.start, a);
    VertexPoint(m_, edge.end, b);
    const VK_POINT start = Scaled(a), end = Scaled(b);
    VK_POINT p1 = start, p2 = end;
    if (edge.sense == 1)
        std::swap(p1, p2);

    const int t = curve.subtype;
    VK_CURVE* c = nullptr;
    if ((t == kWordBldCur || t == kWordParCur) && m_.Header().version > 400) {
        c = bsp_makeline(p1, p2);
    } else if (!curve.hasSpline) {
        Note(where + ": it holds no spline; the edge is left out of its loop");
        return nullptr;
    } else {
        c = SplineCurve(curve.spline, where);
    }
    if (!c)
        return nullptr;

    if (t == kWordProjCur || t == kWordSurfIntCur || t == kWordOffIntCur || t == kWordBldCur ||
        t == kWordParCur) {
        // The data of these may run either way: the curve must start where
        // the coedge does. A closed edge cannot tell, so its senses decide.
        const VK_POINT from = coedgeSense == 0 ? start : end;
        VK_POINT first{};
        FirstPoint(c, first);
        if (Distance(start, end) <= 0.001)
            return Reversed(c, coedgeSense != edge.sense);
        return Reversed(c, Distance(first, from) > 0.001);
    }
    return Reversed(c, (coedgeSense != edge.sense) != (curve.sense == 1));
}

} // namespace brepscan::detail
