// Lines, circles and polylines, and the points of the analytic curves at
// their parameters.
#include <cmath>
#include <numbers>

#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/vector.h"

#include "StepAxes.h"
#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepLoad.h"
#include "StepPoints.h"

namespace partcourier::detail {

namespace t = p21::type;

VK_CURVE* StepLineRecord(StepLoad& load, const p21::Instance* line, const OptEnds& ends) {
    if (ends)
        return bsp_makeline(Vk(ends->start), Vk(ends->end));
    const VcPoint3D P = StepCartesianPoint(load, line->GetRef("pnt"));
    const p21::Instance* dir = line->GetRef("dir");
    const OptVector v = StepReadVector(dir);
    if (!v) {
        load.Note(line, "the line has no direction; it is left out");
        return nullptr;
    }
    // The magnitude is a length of the file.
    const double m = v->magnitude * load.StepLengthScale;
    const VK_POINT V = mulvec(m, getvec(v->orientation.ratios[0], v->orientation.ratios[1],
                                        v->orientation.count > 2 ? v->orientation.ratios[2] : 0.0));
    return bsp_makeline(Vk(P), addvec(Vk(P), V));
}

VK_CURVE* StepCircleRecord(StepLoad& load, const p21::Instance* circle, const OptEnds& ends,
                           short senseReversed) {
    const StepConicFrame f = StepTruncate7(StepReadConicPlacement(load, circle));
    if (ends) {
        if (ends->start == ends->end) {
            VK_CURVE* full = bsp_makecircle(Vk(f.C), Vk(ends->start), Vk(f.N));
            if (full && senseReversed == 1)
                bsp_cvreverse(&full);
            return full;
        }
        return bsp_makearc(Vk(f.C), Vk(ends->start), Vk(ends->end), Vk(f.N));
    }
    const double r = circle->GetReal("radius") * load.StepLengthScale;
    const VcPoint3D S(f.C.x + r * f.X.x, f.C.y + r * f.X.y, f.C.z + r * f.X.z);
    return bsp_makecircle(Vk(f.C), Vk(S), Vk(f.N));
}

VK_CURVE* StepAnalyticRecord(StepLoad& load, const p21::Instance* curve, const OptEnds& ends,
                             short senseReversed) {
    if (!curve)
        return nullptr;
    if (curve->IsA(t::line))
        return StepLineRecord(load, curve, ends);
    if (curve->IsA(t::circle))
        return StepCircleRecord(load, curve, ends, senseReversed);
    if (curve->IsA(t::ellipse))
        return StepEllipseRecord(load, curve, ends);
    if (curve->IsA(t::parabola))
        return StepParabolaRecord(load, curve, ends);
    if (curve->IsA(t::hyperbola))
        return StepHyperbolaRecord(load, curve, ends);
    return nullptr;
}

std::optional<VcPoint3D> StepAnalyticPoint(const StepLoad& load, const p21::Instance* curve,
                                           double u) {
    if (!curve)
        return std::nullopt;
    const double s = load.StepLengthScale;
    if (curve->IsA(t::line)) {
        const VcPoint3D P = StepCartesianPoint(load, curve->GetRef("pnt"));
        const OptVector v = StepReadVector(curve->GetRef("dir"));
        if (!v)
            return std::nullopt;
        const double m = v->magnitude * s * u;
        const auto& r = v->orientation.ratios;
        return VcPoint3D(P.x + m * r[0], P.y + m * r[1],
                         P.z + (v->orientation.count > 2 ? m * r[2] : 0.0));
    }
    if (!curve->IsA(t::conic))
        return std::nullopt;
    const StepConicFrame f = StepReadConicPlacement(load, curve);
    const double angle = load.StepAnglesInDegrees == 1 ? u * std::numbers::pi / 180.0 : u;
    double x = 0.0;
    double y = 0.0;
    if (curve->IsA(t::circle)) {
        const double r = curve->GetReal("radius") * s;
        x = r * std::cos(angle);
        y = r * std::sin(angle);
    } else if (curve->IsA(t::ellipse)) {
        x = curve->GetReal("semi_axis_1") * s * std::cos(angle);
        y = curve->GetReal("semi_axis_2") * s * std::sin(angle);
    } else if (curve->IsA(t::parabola)) {
        const double fd = curve->GetReal("focal_dist") * s;
        x = fd * u * u;
        y = 2.0 * fd * u;
    } else if (curve->IsA(t::hyperbola)) {
        x = curve->GetReal("semi_axis") * s * std::cosh(u);
        y = curve->GetReal("semi_imag_axis") * s * std::sinh(u);
    } else {
        return std::nullopt;
    }
    const VcPoint3D p(f.C.x + x * f.X.x + y * f.Y.x, f.C.y + x * f.X.y + y * f.Y.y,
                      f.C.z + x * f.X.z + y * f.Y.z);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return std::nullopt;
    return p;
}

VK_CURVE* StepLineToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                          short senseReversed, short orientationReversed, std::uint32_t) {
    const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true);
    return StepFinish(StepLineRecord(load, curve, ends), orientationReversed);
}

VK_CURVE* StepCircleToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                            short senseReversed, short orientationReversed, std::uint32_t) {
    const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, true);
    return StepFinish(StepCircleRecord(load, curve, ends, senseReversed), orientationReversed);
}

VK_CURVE* StepPolylineToNurbs(StepLoad& load, const p21::Instance*, const p21::Instance* curve,
                              short, short orientationReversed, std::uint32_t) {
    std::vector<VK_POINT> points;
    if (!StepReadPoints(load, curve, curve->GetList("points"), points))
        return nullptr;
    if (points.size() < 2) {
        load.Note(curve, "the polyline has fewer than two points; it is left out");
        return nullptr;
    }
    return StepFinish(bsp_makePolyline(points.data(), static_cast<int>(points.size())),
                      orientationReversed);
}

VK_CURVE* StepPiece(VK_CURVE* record, double a, double b) {
    VK_CURVE* out = bsp_cvnew();
    if (out && bsp_cvsplit_trim(record, a, b, &out) == 0)
        return out;
    bsp_cvdel(out);
    return nullptr;
}

VK_CURVE* StepTrimToEnds(VK_CURVE* record, const StepEnds& ends) {
    if (!record || !record->knots || record->knots->last < 1)
        return record;
    const double lo = record->knots->data[0];
    const double hi = record->knots->data[record->knots->last];
    double t1 = lo;
    double t2 = hi;
    VK_POINT foot{};
    bsp_cvpt_uv_val(record, Vk(ends.start), 1e-12, 1e-12, &t1, &foot, nullptr, 0);
    bsp_cvpt_uv_val(record, Vk(ends.end), 1e-12, 1e-12, &t2, &foot, nullptr, 0);
    VK_POINT a{};
    VK_POINT b{};
    const bool closed = GetSPtEPtCv(record, &a, &b) == 0 && Vc(a) == Vc(b);
    VK_CURVE* out = nullptr;
    if (std::fabs(t2 - t1) < 1e-7) {
        if (!closed) {
            bsp_cvdel(record);
            return nullptr;
        }
        return record;
    }
    if (t1 < t2) {
        out = StepPiece(record, t1, t2);
    } else if (closed) {
        // Across the seam: from t1 to the end, then from the start to t2.
        VK_CURVE* parts[2] = {hi - t1 >= 1e-7 ? StepPiece(record, t1, hi) : nullptr,
                              t2 - lo >= 1e-7 ? StepPiece(record, lo, t2) : nullptr};
        const bool head = parts[0] != nullptr;
        const bool tail = parts[1] != nullptr;
        if (head && tail)
            out = bsp_makeCvcomposite(parts, 2);
        else if (head)
            std::swap(out, parts[0]);
        else if (tail)
            std::swap(out, parts[1]);
        bsp_cvdel(parts[0]);
        bsp_cvdel(parts[1]);
    } else if ((out = StepPiece(record, t2, t1)) != nullptr) {
        bsp_cvreverse(&out);
    }
    bsp_cvdel(record);
    return out;
}

} // namespace partcourier::detail
