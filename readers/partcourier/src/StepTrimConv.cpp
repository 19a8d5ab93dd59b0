// The curves that trim, join, offset, copy or re-express another curve.
#include <algorithm>
#include <cmath>

#include "curvanta/analytic_makers.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/interpolation.h"
#include "curvanta/record_exports.h"
#include "curvanta/vector.h"

#include "StepAxes.h"
#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepDispatch.h"
#include "StepLoad.h"
#include "StepPoints.h"

namespace partcourier::detail {

namespace {

namespace t = p21::type;

bool IsAnalytic(const p21::Instance* c) {
    return c && (c->IsA(t::line) || c->IsA(t::conic));
}

// A trimming select: a point, or a parameter value.
struct Trim {
    std::optional<VcPoint3D> point;
    std::optional<double> parameter;
};

Trim ReadTrim(const StepLoad& load, const p21::List& list) {
    Trim out;
    if (list.Empty())
        return out;
    const p21::Select s = list.GetSelect(0);
    if (s.IsEntity()) {
        const p21::Instance* p = s.Entity();
        if (p && p->IsA(t::cartesian_point))
            out.point = StepCartesianPoint(load, p);
    } else if (s.Get().IsNumber()) {
        out.parameter = s.GetReal();
    }
    return out;
}

// The trim as a point on the basis: the point itself, or the basis at the
// parameter.
std::optional<VcPoint3D> TrimPoint(const StepLoad& load, const p21::Instance* basis,
                                   const Trim& trim, bool points) {
    if (points)
        return trim.point;
    if (!trim.parameter)
        return std::nullopt;
    return StepAnalyticPoint(load, basis, *trim.parameter);
}

// Writers round their trims: a parameter just outside the basis' range
// (-2.4e-12 on [0, 1]) is its end, within the points' tolerance of the span.
double ClampToRange(const VK_CURVE* c, double t) {
    if (!c || !c->knots || c->knots->last < 2 * c->degree + 1 || c->degree < 0)
        return t;
    const double lo = c->knots->data[c->degree];
    const double hi = c->knots->data[c->knots->last - c->degree];
    const double tol = 1e-7 * (hi - lo);
    if (t < lo && t >= lo - tol)
        return lo;
    if (t > hi && t <= hi + tol)
        return hi;
    return t;
}

} // namespace

VK_CURVE* StepTrimmedCurveToNurbs(StepLoad& load, const p21::Instance* edge,
                                  const p21::Instance* curve, short senseReversed,
                                  short orientationReversed, std::uint32_t faceSlot) {
    const p21::Instance* basis = curve->GetRef("basis_curve");
    if (!basis) {
        load.Note(curve, "the trimmed curve has no basis curve; it is left out");
        return nullptr;
    }
    Trim t1 = ReadTrim(load, curve->GetList("trim_1"));
    Trim t2 = ReadTrim(load, curve->GetList("trim_2"));
    const bool agrees = curve->GetLogical("sense_agreement") != p21::Logical::False;
    // The kind of the first trim decides for both.
    const bool points = t1.point.has_value();
    if (!agrees)
        std::swap(t1, t2);

    if (basis->IsA(t::b_spline_curve)) {
        VK_CURVE* R =
            StepCurveToNurbs(load, edge, basis, senseReversed, orientationReversed, faceSlot);
        if (!R)
            return nullptr;
        double a = 0.0;
        double b = 0.0;
        VK_POINT foot{};
        if (points) {
            if (!t2.point) {
                bsp_cvdel(R);
                load.Note(curve, "the trims cannot be read; the curve is left out");
                return nullptr;
            }
            bsp_cvpt_uv_val(R, Vk(*t1.point), 1e-12, 1e-12, &a, &foot, nullptr, 0);
            bsp_cvpt_uv_val(R, Vk(*t2.point), 1e-12, 1e-12, &b, &foot, nullptr, 0);
        } else if (t1.parameter && t2.parameter) {
            a = ClampToRange(R, *t1.parameter);
            b = ClampToRange(R, *t2.parameter);
        } else {
            bsp_cvdel(R);
            load.Note(curve, "the trims cannot be read; the curve is left out");
            return nullptr;
        }
        VK_CURVE* piece = StepPiece(R, a, b);
        bsp_cvdel(R);
        if (!piece)
            load.Note(curve, "the trims meet at one parameter of the basis curve; it is left out");
        return piece;
    }

    // Bounded by the edge: the basis between the edge's vertices.
    if (edge || !IsAnalytic(basis))
        return StepCurveToNurbs(load, edge, basis, senseReversed, orientationReversed, faceSlot);

    // Without an edge the trims bound an analytic basis.
    const std::optional<VcPoint3D> p1 = TrimPoint(load, basis, t1, points);
    const std::optional<VcPoint3D> p2 = TrimPoint(load, basis, t2, points);
    if (!p1 || !p2) {
        load.Note(curve, "the trims cannot be read; the curve is left out");
        return nullptr;
    }
    VK_CURVE* record = StepAnalyticRecord(load, basis, StepEnds{*p1, *p2}, 0);
    // Against the basis: the curve runs from trim_1 to trim_2 backwards.
    if (record && !agrees)
        bsp_cvreverse(&record);
    return StepFinish(record, orientationReversed);
}

VK_CURVE* StepCompositeCurveToNurbs(StepLoad& load, const p21::Instance* edge,
                                    const p21::Instance* curve, short senseReversed,
                                    short orientationReversed, std::uint32_t faceSlot) {
    const p21::List segments = curve->GetList("segments");
    const std::uint32_t n = segments.Count();
    if (n == 0) {
        load.Note(curve, "the composite curve has no segments; it is left out");
        return nullptr;
    }
    // One segment spans the edge; several each keep their own ends.
    const p21::Instance* segmentEdge = n == 1 ? edge : nullptr;
    std::vector<VK_CURVE*> records;
    records.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const p21::Instance* segment = segments.GetRef(i);
        VK_CURVE* r = nullptr;
        if (segment && segment->IsA(t::composite_curve_segment))
            r = StepCurveToNurbs(load, segmentEdge, segment, senseReversed, 0, faceSlot);
        if (!r) {
            load.Note(curve, "segment " + std::to_string(i + 1) +
                                 " gives no curve; it is left out of the composite");
            continue;
        }
        records.push_back(r);
    }
    VK_CURVE* out = nullptr;
    if (records.size() == 1) {
        out = records[0];
    } else if (!records.empty()) {
        out = bsp_makeCvcomposite(records.data(), static_cast<int>(records.size()));
        for (VK_CURVE* r : records)
            bsp_cvdel(r);
    }
    return StepFinish(out, orientationReversed);
}

VK_CURVE* StepIntersectionCurveToNurbs(StepLoad& load, const p21::Instance* edge,
                                       const p21::Instance* curve, short senseReversed,
                                       short orientationReversed, std::uint32_t faceSlot) {
    const p21::Instance* c3 = curve->GetRef("curve_3d");
    if (!c3)
        return nullptr;
    if (c3->IsA(t::line))
        return StepCurveToNurbs(load, edge, c3, 0, orientationReversed, faceSlot);
    if (c3->IsA(t::circle)) {
        if (senseReversed == 1) {
            const OptEnds ends = StepEdgeEnds(load, edge, 0, true);
            if (ends && ends->start != ends->end && orientationReversed == 1)
                return StepCurveToNurbs(load, edge, c3, 1, 0, faceSlot);
            return StepCurveToNurbs(load, edge, c3, 1, orientationReversed, faceSlot);
        }
        return StepCurveToNurbs(load, edge, c3, 0, orientationReversed, faceSlot);
    }
    VK_CURVE* r = StepCurveToNurbs(load, edge, c3, senseReversed, orientationReversed, faceSlot);
    if (r && c3->IsA(t::b_spline_curve_with_knots) && senseReversed == 1)
        bsp_cvreverse(&r);
    return r;
}

VK_CURVE* StepSeamCurveToNurbs(StepLoad& load, const p21::Instance* edge,
                               const p21::Instance* curve, short senseReversed,
                               short orientationReversed, std::uint32_t faceSlot) {
    return StepCurveToNurbs(load, edge, curve->GetRef("curve_3d"), senseReversed,
                            orientationReversed, faceSlot);
}

VK_CURVE* StepPcurveToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                            short senseReversed, short orientationReversed,
                            std::uint32_t faceSlot) {
    const p21::Instance* rep = curve->GetRef("reference_to_curve");
    const p21::Instance* c = rep ? rep->GetList("items").GetRef(0) : nullptr;
    if (!c) {
        load.Note(curve, "the pcurve refers to no curve; it is left out");
        return nullptr;
    }
    // Parameters are no lengths: the file's length unit does not apply.
    const double scale = load.StepLengthScale;
    load.StepLengthScale = 1.0;
    VK_CURVE* r = StepCurveToNurbs(load, edge, c, senseReversed, orientationReversed, faceSlot);
    load.StepLengthScale = scale;
    return r;
}

namespace {

// The basis record offset by d: sideways in the plane (2D) or along the
// cross product of the tangent with the reference direction (3D), through
// points sampled on the basis and a cubic through them.
VK_CURVE* OffsetRecord(VK_CURVE* basis, double d, const std::optional<VcPoint3D>& ref) {
    if (!basis || !basis->knots || !basis->cpts)
        return nullptr;
    const double lo = basis->knots->data[0];
    const double hi = basis->knots->data[basis->knots->last];
    const int n = std::clamp(8 * (basis->cpts->last + 1), 33, 2001);
    std::vector<VK_POINT> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double u = lo + (hi - lo) * i / (n - 1);
        VK_POINT p{};
        VK_POINT tan{};
        if (VK_NURB_CalcCvUnitTangent(basis, u, i == n - 1 ? 2 : 1, &p, &tan) != 0)
            return nullptr;
        VK_POINT side{};
        if (ref)
            side = normalize(cross(tan, Vk(*ref)));
        else
            side = normalize(getvec(-tan.y, tan.x, 0.0));
        if (!std::isfinite(side.x) || !std::isfinite(side.y) || !std::isfinite(side.z))
            return nullptr;
        points.push_back(addvec(p, mulvec(d, side)));
    }
    VK_CURVE* out = bsp_cvnew();
    if (!out || FCvIntpWithNRCubicCv(points.data(), n, out) != 0) {
        bsp_cvdel(out);
        return nullptr;
    }
    return out;
}

VK_CURVE* OffsetCurve(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                      short senseReversed, short orientationReversed, std::uint32_t faceSlot,
                      bool threeD) {
    const p21::Instance* basis = curve->GetRef("basis_curve");
    if (!basis)
        return nullptr;
    const double d = curve->GetReal("distance") * load.StepLengthScale;
    // An edge on a line or circle: its vertices lie on the offset curve,
    // which is a line or a circle about the same centre.
    if (edge && (basis->IsA(t::line) || basis->IsA(t::circle)))
        return StepCurveToNurbs(load, edge, basis, senseReversed, orientationReversed, faceSlot);
    VK_CURVE* b = StepCurveToNurbs(load, nullptr, basis, 0, 0, faceSlot);
    if (!b)
        return nullptr;
    std::optional<VcPoint3D> ref;
    if (threeD) {
        const OptDirection r = normalise(StepReadDirection(curve->GetRef("ref_direction")));
        if (!r) {
            bsp_cvdel(b);
            load.Note(curve, "the offset curve has no reference direction; it is left out");
            return nullptr;
        }
        ref = VcPoint3D(r->ratios[0], r->ratios[1], r->count > 2 ? r->ratios[2] : 0.0);
    }
    VK_CURVE* out = d == 0.0 ? b : OffsetRecord(b, d, ref);
    if (out != b)
        bsp_cvdel(b);
    if (!out) {
        load.Note(curve, "the offset curve cannot be made; it is left out");
        return nullptr;
    }
    if (const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true))
        out = StepTrimToEnds(out, *ends);
    return StepFinish(out, orientationReversed);
}

} // namespace

VK_CURVE* StepOffsetCurve2DToNurbs(StepLoad& load, const p21::Instance* edge,
                                   const p21::Instance* curve, short senseReversed,
                                   short orientationReversed, std::uint32_t faceSlot) {
    return OffsetCurve(load, edge, curve, senseReversed, orientationReversed, faceSlot, false);
}

VK_CURVE* StepOffsetCurve3DToNurbs(StepLoad& load, const p21::Instance* edge,
                                   const p21::Instance* curve, short senseReversed,
                                   short orientationReversed, std::uint32_t faceSlot) {
    return OffsetCurve(load, edge, curve, senseReversed, orientationReversed, faceSlot, true);
}

VK_CURVE* StepCurveReplicaToNurbs(StepLoad& load, const p21::Instance* edge,
                                  const p21::Instance* curve, short senseReversed,
                                  short orientationReversed, std::uint32_t faceSlot) {
    const std::optional<StepOperator> op = StepReadOperator(load, curve->GetRef("transformation"));
    if (!op)
        return nullptr;
    // The parent where it lies, then moved to where the replica is; the
    // edge's vertices lie on the replica.
    const p21::Instance* parent = curve->GetRef("parent_curve");
    const OptEnds edgeEnds = StepEdgeEnds(load, edge, senseReversed, true);
    if (edgeEnds && parent && parent->IsA(t::line))
        return StepFinish(bsp_makeline(Vk(edgeEnds->start), Vk(edgeEnds->end)),
                          orientationReversed);
    VK_CURVE* r = StepCurveToNurbs(load, nullptr, curve->GetRef("parent_curve"), 0, 0, faceSlot);
    if (!r)
        return nullptr;
    StepApply(*op, r);
    if (edgeEnds)
        r = StepTrimToEnds(r, *edgeEnds);
    return StepFinish(r, orientationReversed);
}

} // namespace partcourier::detail
