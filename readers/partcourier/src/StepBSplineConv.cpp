// The B-spline curves and surfaces: control points, weights and knots of
// the file into records of the same degrees. Counts are checked before
// anything is written, so a damaged list never runs past a record's arrays.
#include <cmath>

#include "curvanta/interface_exports.h"
#include "curvanta/knot_clamp.h"
#include "curvanta/record_exports.h"

#include "StepConvShared.h"
#include "StepConvert.h"
#include "StepLoad.h"

namespace partcourier::detail {

namespace {

namespace t = p21::type;

enum class Form { WithKnots, Uniform, QuasiUniform, Bezier };

bool ReadWeights(StepLoad& load, const p21::Instance* where, const p21::List& list,
                 std::size_t count, std::vector<double>& out) {
    out.clear();
    if (list.Count() != count) {
        load.Note(where, "the weights number " + std::to_string(list.Count()) + " where " +
                             std::to_string(count) + " are needed; it is left out");
        return false;
    }
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        const double w = list.GetReal(i, -1.0);
        if (!(w > 0.0) || !std::isfinite(w)) {
            load.Note(where,
                      "weight " + std::to_string(i + 1) + " is not positive; it is left out");
            return false;
        }
        out.push_back(w);
    }
    return true;
}

VK_CPOINT Control(const VK_POINT& p, const double* weight) {
    if (!weight)
        return VK_CPOINT{p.x, p.y, p.z, VK_NO_WEIGHT};
    const double w = *weight;
    return VK_CPOINT{p.x * w, p.y * w, p.z * w, w};
}

bool Knots(StepLoad& load, const p21::Instance* where, Form form, bool record,
           const p21::List& multiplicities, const p21::List& knots, int count, int degree,
           std::vector<double>& out) {
    switch (form) {
    case Form::WithKnots:
        return StepReadKnots(load, where, multiplicities, knots, count, degree, out);
    case Form::Uniform:
        return StepMadeKnots(load, where,
                             record ? StepKnotRule::UniformRecord : StepKnotRule::Uniform, count,
                             degree, out);
    case Form::QuasiUniform:
        return StepMadeKnots(load, where, StepKnotRule::QuasiUniform, count, degree, out);
    case Form::Bezier:
        return StepMadeKnots(load, where, StepKnotRule::Bezier, count, degree, out);
    }
    return false;
}

VK_CURVE* CurveRecord(StepLoad& load, const p21::Instance* curve, Form form) {
    const std::int64_t degree = curve->GetInt("degree", -1);
    std::vector<VK_POINT> points;
    if (!StepReadPoints(load, curve, curve->GetList("control_points_list"), points))
        return nullptr;
    if (!StepDegreeFits(load, curve, degree, points.size()))
        return nullptr;
    const int n = static_cast<int>(points.size());
    const int d = static_cast<int>(degree);
    std::vector<double> weights;
    const bool rational = curve->IsA(t::rational_b_spline_curve);
    if (rational &&
        !ReadWeights(load, curve, curve->GetList("weights_data"), points.size(), weights))
        return nullptr;
    std::vector<double> knots;
    if (!Knots(load, curve, form, false,
               form == Form::WithKnots ? curve->GetList("knot_multiplicities") : p21::List(),
               form == Form::WithKnots ? curve->GetList("knots") : p21::List(), n, d, knots))
        return nullptr;
    VK_CURVE* record = bsp_cvnew(n, d + 1);
    if (!record)
        return nullptr;
    record->degree = d;
    for (int i = 0; i < n; ++i)
        record->cpts->data[i] = Control(points[static_cast<std::size_t>(i)],
                                        rational ? &weights[static_cast<std::size_t>(i)] : nullptr);
    for (int k = 0; k <= record->knots->last; ++k)
        record->knots->data[k] = knots[static_cast<std::size_t>(k)];
    // An unclamped curve (a periodic one, say) is cut to its valid range,
    // so that it starts and ends where its end points say.
    double range[2];
    if (form == Form::WithKnots)
        VK_NURB_ClampCvKnots(record, range, nullptr);
    return record;
}

VK_SURFACE* SurfaceRecord(StepLoad& load, const p21::Instance* surface, Form form, bool record) {
    const std::int64_t p = surface->GetInt("u_degree", -1);
    const std::int64_t q = surface->GetInt("v_degree", -1);
    const p21::List rows = surface->GetList("control_points_list");
    const std::size_t nu = rows.Count();
    const std::size_t nv = nu ? rows.GetList(0).Count() : 0;
    if (!StepDegreeFits(load, surface, p, nu) || !StepDegreeFits(load, surface, q, nv))
        return nullptr;
    if (nu * nv > (1u << 24)) {
        load.Note(surface, "the control net is too large; the surface is left out");
        return nullptr;
    }
    std::vector<VK_POINT> net;
    net.reserve(nu * nv);
    std::vector<VK_POINT> row;
    for (std::uint32_t i = 0; i < nu; ++i) {
        const p21::List points = rows.GetList(i);
        if (points.Count() != nv) {
            load.Note(surface, "row " + std::to_string(i + 1) + " of the control net holds " +
                                   std::to_string(points.Count()) +
                                   " points where the first holds " + std::to_string(nv) +
                                   "; the surface is left out");
            return nullptr;
        }
        if (!StepReadPoints(load, surface, points, row))
            return nullptr;
        net.insert(net.end(), row.begin(), row.end());
    }
    const bool rational = surface->IsA(t::rational_b_spline_surface);
    std::vector<double> weights;
    if (rational) {
        const p21::List wrows = surface->GetList("weights_data");
        if (wrows.Count() != nu) {
            load.Note(surface, "the weights have " + std::to_string(wrows.Count()) +
                                   " rows where the net has " + std::to_string(nu) +
                                   "; the surface is left out");
            return nullptr;
        }
        std::vector<double> wrow;
        for (std::uint32_t i = 0; i < nu; ++i) {
            if (!ReadWeights(load, surface, wrows.GetList(i), nv, wrow))
                return nullptr;
            weights.insert(weights.end(), wrow.begin(), wrow.end());
        }
    }
    const int inu = static_cast<int>(nu);
    const int inv = static_cast<int>(nv);
    std::vector<double> ku;
    std::vector<double> kv;
    const bool knotted = form == Form::WithKnots;
    if (!Knots(load, surface, form, record,
               knotted ? surface->GetList("u_multiplicities") : p21::List(),
               knotted ? surface->GetList("u_knots") : p21::List(), inu, static_cast<int>(p), ku) ||
        !Knots(load, surface, form, record,
               knotted ? surface->GetList("v_multiplicities") : p21::List(),
               knotted ? surface->GetList("v_knots") : p21::List(), inv, static_cast<int>(q), kv))
        return nullptr;
    VK_SURFACE* sf = bsp_sfnew(inu, static_cast<int>(p) + 1, inv, static_cast<int>(q) + 1);
    if (!sf)
        return nullptr;
    sf->degreeU = static_cast<int>(p);
    sf->degreeV = static_cast<int>(q);
    for (int k = 0; k <= sf->knotsU->last; ++k)
        sf->knotsU->data[k] = ku[static_cast<std::size_t>(k)];
    for (int k = 0; k <= sf->knotsV->last; ++k)
        sf->knotsV->data[k] = kv[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t j = 0; j < nv; ++j)
            sf->net->rows[i][j] =
                Control(net[i * nv + j], rational ? &weights[i * nv + j] : nullptr);
    // The meshers and the loop checks take clamped surfaces.
    double rangeU[2];
    double rangeV[2];
    if (form == Form::WithKnots)
        VK_NURB_ClampSfKnots(sf, rangeU, rangeV, nullptr);
    return sf;
}

} // namespace

VK_CURVE* StepBSplineToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                             short senseReversed, short orientationReversed, std::uint32_t) {
    VK_CURVE* record = CurveRecord(load, curve, Form::WithKnots);
    // An edge may use part of its curve: the record is cut to the edge's
    // vertices when they are not its own ends.
    if (const OptEnds ends = StepEdgeEnds(load, edge, senseReversed, false); ends && record) {
        VK_POINT a{};
        VK_POINT b{};
        if (GetSPtEPtCv(record, &a, &b) == 0 && !(Vc(a) == ends->start && Vc(b) == ends->end) &&
            !(ends->start == ends->end && Vc(a) == Vc(b)))
            record = StepTrimToEnds(record, *ends);
    }
    return StepFinish(record, orientationReversed);
}

VK_CURVE* StepUniformCurveToNurbs(StepLoad& load, const p21::Instance*, const p21::Instance* curve,
                                  short, short orientationReversed, std::uint32_t) {
    return StepFinish(CurveRecord(load, curve, Form::Uniform), orientationReversed);
}

VK_CURVE* StepQuasiUniformCurveToNurbs(StepLoad& load, const p21::Instance*,
                                       const p21::Instance* curve, short, short orientationReversed,
                                       std::uint32_t) {
    return StepFinish(CurveRecord(load, curve, Form::QuasiUniform), orientationReversed);
}

VK_CURVE* StepBezierCurveToNurbs(StepLoad& load, const p21::Instance*, const p21::Instance* curve,
                                 short, short orientationReversed, std::uint32_t) {
    return StepFinish(CurveRecord(load, curve, Form::Bezier), orientationReversed);
}

VK_SURFACE* StepBSplineNurbs(StepLoad& load, const p21::Instance* surface) {
    return surface ? SurfaceRecord(load, surface, Form::WithKnots, true) : nullptr;
}

VK_SURFACE* StepUniformNurbs(StepLoad& load, const p21::Instance* surface) {
    return surface ? SurfaceRecord(load, surface, Form::Uniform, true) : nullptr;
}

VK_SURFACE* StepQuasiUniformNurbs(StepLoad& load, const p21::Instance* surface) {
    return surface ? SurfaceRecord(load, surface, Form::QuasiUniform, true) : nullptr;
}

VK_SURFACE* StepBezierNurbs(StepLoad& load, const p21::Instance* surface) {
    return surface ? SurfaceRecord(load, surface, Form::Bezier, true) : nullptr;
}

VcEntity* StepBSplineSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup*, short faceReversed) {
    if (!surface || !surface->IsA(t::b_spline_surface_with_knots))
        return nullptr;
    return StepNurbsEntity(load, surface, SurfaceRecord(load, surface, Form::WithKnots, false),
                           loopCount, loops, "BSpline Surface", faceReversed);
}

VcEntity* StepUniformSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup*, short faceReversed) {
    return StepNurbsEntity(load, surface, SurfaceRecord(load, surface, Form::Uniform, false),
                           loopCount, loops, "Uniform Surface", faceReversed);
}

VcEntity* StepQuasiUniformSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                                  VcLoop** loops, VcGroup*, short faceReversed) {
    return StepNurbsEntity(load, surface, SurfaceRecord(load, surface, Form::QuasiUniform, false),
                           loopCount, loops, "QuasiUniform Surface", faceReversed);
}

VcEntity* StepBezierSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                            VcLoop** loops, VcGroup*, short faceReversed) {
    return StepNurbsEntity(load, surface, SurfaceRecord(load, surface, Form::Bezier, false),
                           loopCount, loops, "Bezier Surface", faceReversed);
}

} // namespace partcourier::detail
