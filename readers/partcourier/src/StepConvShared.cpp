#include "StepConvShared.h"

#include <cmath>

#include "curvanta/record_exports.h"

#include "StepAxes.h"
#include "StepLoad.h"
#include "StepPoints.h"

namespace partcourier::detail {

namespace {

VcPoint3D FromDirection(const OptDirection& d) {
    if (!d)
        return VcPoint3D(0.0, 0.0, 0.0);
    return VcPoint3D(d->ratios[0], d->ratios[1], d->count > 2 ? d->ratios[2] : 0.0);
}

bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

OptEnds StepEdgeEnds(const StepLoad& load, const p21::Instance* edge, short senseReversed,
                     bool truncate) {
    if (!edge)
        return std::nullopt;
    VcPoint3D a = StepVertexPoint(load, edge->GetRef("edge_start"));
    VcPoint3D b = StepVertexPoint(load, edge->GetRef("edge_end"));
    if (truncate) {
        a = StepTruncate7(a);
        b = StepTruncate7(b);
    }
    if (senseReversed == 1)
        return StepEnds{b, a};
    return StepEnds{a, b};
}

StepConicFrame StepReadConicPlacement(const StepLoad& load, const p21::Instance* conic) {
    StepConicFrame f{VcPoint3D(0, 0, 0), VcPoint3D(0, 0, 0), VcPoint3D(0, 0, 0),
                     VcPoint3D(0, 0, 0)};
    const p21::Instance* position = conic ? conic->GetRef("position") : nullptr;
    if (!position)
        return f;
    if (position->IsA(p21::type::axis2_placement_2d)) {
        const StepAxisList axes = build_2axes(StepReadDirection(position->GetRef("ref_direction")));
        f.C = StepPlacementLocation(load, position);
        f.X = FromDirection(axes.axes[0]);
        f.Y = FromDirection(axes.axes[1]);
        f.N = VcPoint3D(0.0, 0.0, 1.0);
    } else if (position->IsA(p21::type::axis2_placement_3d)) {
        const StepAxisList axes = build_axes(StepReadDirection(position->GetRef("axis")),
                                             StepReadDirection(position->GetRef("ref_direction")));
        f.C = StepPlacementLocation(load, position);
        f.X = FromDirection(axes.axes[0]);
        f.Y = FromDirection(axes.axes[1]);
        f.N = FromDirection(axes.axes[2]);
    }
    return f;
}

StepConicFrame StepTruncate7(const StepConicFrame& f) {
    return {StepTruncate7(f.C), StepTruncate7(f.X), StepTruncate7(f.Y), StepTruncate7(f.N)};
}

VK_CURVE* StepFinish(VK_CURVE* record, short orientationReversed) {
    if (record && orientationReversed == 1)
        bsp_cvreverse(&record);
    return record;
}

bool StepReadPoints(StepLoad& load, const p21::Instance* where, const p21::List& list,
                    std::vector<VK_POINT>& out) {
    out.clear();
    out.reserve(list.Count());
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        const p21::Instance* point = list.GetRef(i);
        if (!point || !point->IsA(p21::type::cartesian_point)) {
            load.Note(where, "control point " + std::to_string(i + 1) +
                                 " is no cartesian point; the curve or surface is left out");
            return false;
        }
        const VcPoint3D p = StepCartesianPoint(load, point);
        if (!Finite(p)) {
            load.Note(where, "control point " + std::to_string(i + 1) +
                                 " is out of range; the curve or surface is left out");
            return false;
        }
        out.push_back(Vk(p));
    }
    return true;
}

bool StepDegreeFits(StepLoad& load, const p21::Instance* where, std::int64_t degree,
                    std::size_t count) {
    if (degree < 1 || degree > VK_MAX_DEGREE) {
        load.Note(where, "the degree " + std::to_string(degree) +
                             " cannot be read; the curve or surface is left out");
        return false;
    }
    if (count < static_cast<std::size_t>(degree) + 1) {
        load.Note(where, "there are " + std::to_string(count) + " control points for degree " +
                             std::to_string(degree) + "; the curve or surface is left out");
        return false;
    }
    // Counts past what an int index holds cannot be records.
    if (count > (1u << 24)) {
        load.Note(where, "too many control points; the curve or surface is left out");
        return false;
    }
    return true;
}

bool StepReadKnots(StepLoad& load, const p21::Instance* where, const p21::List& multiplicities,
                   const p21::List& knots, int count, int degree, std::vector<double>& out) {
    const std::size_t need = static_cast<std::size_t>(count) + degree + 1;
    out.clear();
    if (!multiplicities.Empty()) {
        if (multiplicities.Count() != knots.Count()) {
            load.Note(where, "the knots and their multiplicities differ in number; the curve or "
                             "surface is left out");
            return false;
        }
        for (std::uint32_t i = 0; i < multiplicities.Count(); ++i) {
            const std::int64_t m = multiplicities.GetInt(i, -1);
            if (m < 1 || static_cast<std::size_t>(m) > need - out.size()) {
                load.Note(where, "the knot multiplicities do not add up to " +
                                     std::to_string(need) + "; the curve or surface is left out");
                return false;
            }
            out.insert(out.end(), static_cast<std::size_t>(m), knots.GetReal(i));
        }
    } else {
        for (std::uint32_t i = 0; i < knots.Count() && out.size() <= need; ++i)
            out.push_back(knots.GetReal(i));
    }
    if (out.size() != need) {
        load.Note(where, "the knots number " + std::to_string(out.size()) + " where " +
                             std::to_string(need) +
                             " are needed; the curve or surface is left out");
        return false;
    }
    for (std::size_t k = 0; k < out.size(); ++k)
        if (!std::isfinite(out[k]) || (k > 0 && out[k] < out[k - 1])) {
            load.Note(where, "the knots decrease or are out of range; the curve or surface is "
                             "left out");
            return false;
        }
    if (out[static_cast<std::size_t>(degree)] >= out[static_cast<std::size_t>(count)]) {
        load.Note(where, "the knots span no parameter range; the curve or surface is left out");
        return false;
    }
    return true;
}

bool StepMadeKnots(StepLoad& load, const p21::Instance* where, StepKnotRule rule, int count,
                   int degree, std::vector<double>& out) {
    const int L = count + degree;
    const int d = degree;
    const int n = count;
    out.assign(static_cast<std::size_t>(L) + 1, 0.0);
    for (int k = 0; k <= L; ++k) {
        double v = 0.0;
        switch (rule) {
        case StepKnotRule::Uniform:
            v = k == 0 ? 0.0 : k < L - 1 ? double(k) / (L - 1) : 1.0;
            break;
        case StepKnotRule::UniformRecord:
            v = k == 0 ? 0.0 : k < d + L - 1 ? double(k) / (d + L - 2) : 1.0;
            break;
        case StepKnotRule::QuasiUniform:
            v = k <= d ? 0.0 : k < n ? double(k - d) / (n - d) : 1.0;
            break;
        case StepKnotRule::Bezier:
            v = k <= d ? 0.0 : 1.0;
            break;
        }
        out[static_cast<std::size_t>(k)] = v;
    }
    if (rule == StepKnotRule::Bezier && n > d + 1) {
        // Several segments: inner joins of multiplicity d.
        if ((n - 1) % d != 0) {
            load.Note(where, "the Bezier control points make no whole segments; the curve or "
                             "surface is left out");
            return false;
        }
        const int segments = (n - 1) / d;
        std::size_t k = static_cast<std::size_t>(d) + 1;
        for (int s = 1; s < segments; ++s)
            for (int r = 0; r < d; ++r)
                out[k++] = double(s) / segments;
        for (; k < out.size(); ++k)
            out[k] = 1.0;
    }
    return true;
}

VcPoint3D StepOperator::Point(const VcPoint3D& p) const {
    const VcPoint3D d = Direction(p);
    return VcPoint3D(origin.x + scale * d.x, origin.y + scale * d.y, origin.z + scale * d.z);
}

VcPoint3D StepOperator::Direction(const VcPoint3D& p) const {
    return VcPoint3D(p.x * axes[0].x + p.y * axes[1].x + p.z * axes[2].x,
                     p.x * axes[0].y + p.y * axes[1].y + p.z * axes[2].y,
                     p.x * axes[0].z + p.y * axes[1].z + p.z * axes[2].z);
}

std::optional<StepOperator> StepReadOperator(StepLoad& load, const p21::Instance* op) {
    if (!op || !op->IsA(p21::type::cartesian_transformation_operator)) {
        load.Note(op, "the replica's transformation cannot be read; the replica is left out");
        return std::nullopt;
    }
    const int dim = op->IsA(p21::type::cartesian_transformation_operator_3d) ? 3 : 2;
    StepAxisList axes = base_axis(dim, StepReadDirection(op->GetRef("axis1")),
                                  StepReadDirection(op->GetRef("axis2")),
                                  dim == 3 ? StepReadDirection(op->GetRef("axis3")) : std::nullopt);
    // Without axis2 the default y axis may fall along x: y is then z x x.
    if (dim == 3 && axes.axes[0] && axes.axes[2] && !axes.axes[1]) {
        const OptVector y = cross_product(axes.axes[2], axes.axes[0]);
        if (y && y->magnitude > 0.0)
            axes.axes[1] = normalise(OptDirection(y->orientation));
    }
    StepOperator out;
    out.origin = StepCartesianPoint(load, op->GetRef("local_origin"));
    out.scale = op->IsSet("scale") ? op->GetReal("scale", 1.0) : 1.0;
    for (int i = 0; i < dim; ++i) {
        if (!axes.axes[static_cast<std::size_t>(i)]) {
            load.Note(op, "the replica's axes are parallel; the replica is left out");
            return std::nullopt;
        }
        out.axes[static_cast<std::size_t>(i)] =
            FromDirection(axes.axes[static_cast<std::size_t>(i)]);
    }
    if (!(out.scale > 0.0) || !std::isfinite(out.scale) || !Finite(out.origin)) {
        load.Note(op, "the replica's scale or origin is out of range; the replica is left out");
        return std::nullopt;
    }
    return out;
}

namespace {

void ApplyTo(const StepOperator& op, VK_CPOINT& c) {
    const bool weighted = c.w != VK_NO_WEIGHT;
    const double w = weighted ? c.w : 1.0;
    const double z = c.z == VK_NO_Z ? 0.0 : c.z;
    const VcPoint3D p = op.Point(VcPoint3D(c.x / w, c.y / w, z / w));
    c.x = p.x * w;
    c.y = p.y * w;
    c.z = p.z * w;
}

} // namespace

void StepApply(const StepOperator& op, VK_CURVE* curve) {
    if (!curve || !curve->cpts)
        return;
    for (int i = 0; i <= curve->cpts->last; ++i)
        ApplyTo(op, curve->cpts->data[i]);
    // The analytic form no longer holds after a general operator.
    curve->form = VK_FORM_GENERAL;
}

void StepApply(const StepOperator& op, VK_SURFACE* surface) {
    if (!surface || !surface->net)
        return;
    for (int i = 0; i <= surface->net->lastRow; ++i)
        for (int j = 0; j <= surface->net->lastCol; ++j)
            ApplyTo(op, surface->net->rows[i][j]);
}

} // namespace partcourier::detail
