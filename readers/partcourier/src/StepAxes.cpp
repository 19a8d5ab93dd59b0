#include "StepAxes.h"

#include <cmath>

#include "StepLoad.h"
#include "StepPoints.h"

namespace partcourier::detail {

namespace {

double Length(const StepDirection& d) {
    double sum = 0.0;
    for (int i = 0; i < d.count; ++i)
        sum += d.ratios[i] * d.ratios[i];
    return std::sqrt(sum);
}

// The components of a direction (unit) or of a vector (unit orientation
// times magnitude), as vector_difference takes them; empty when the
// direction cannot be normalised.
std::optional<StepDirection> Components(const OptDirection& d) {
    return normalise(d);
}

std::optional<StepDirection> Components(const OptVector& v) {
    if (!v)
        return std::nullopt;
    OptDirection unit = normalise(OptDirection(v->orientation));
    if (!unit)
        return std::nullopt;
    for (int i = 0; i < unit->count; ++i)
        unit->ratios[i] *= v->magnitude;
    return unit;
}

OptVector Difference(const std::optional<StepDirection>& a, const std::optional<StepDirection>& b,
                     const StepDirection& firstOrientation) {
    if (!a || !b || a->count != b->count)
        return std::nullopt;
    StepDirection result;
    result.count = a->count;
    double squared = 0.0;
    for (int i = 0; i < a->count; ++i) {
        result.ratios[i] = a->ratios[i] - b->ratios[i];
        squared += result.ratios[i] * result.ratios[i];
    }
    if (squared > 0.0)
        return StepVector{result, std::sqrt(squared)};
    return StepVector{firstOrientation, 0.0};
}

OptDirection OrientationOf(const OptVector& v) {
    if (!v)
        return std::nullopt;
    return v->orientation;
}

} // namespace

StepDirection MakeDirection(double x, double y, double z) {
    return StepDirection{3, {x, y, z}};
}

StepDirection MakeDirection(double x, double y) {
    return StepDirection{2, {x, y, 0.0}};
}

OptDirection StepReadDirection(const p21::Instance* direction) {
    if (!direction || !direction->IsA(p21::type::direction))
        return std::nullopt;
    const p21::List ratios = direction->GetList("direction_ratios");
    StepDirection d;
    d.count = static_cast<int>(std::min<std::uint32_t>(ratios.Count(), 3));
    for (int i = 0; i < d.count; ++i)
        d.ratios[i] = ratios.GetReal(static_cast<std::uint32_t>(i));
    return d;
}

OptVector StepReadVector(const p21::Instance* vector) {
    if (!vector || !vector->IsA(p21::type::vector))
        return std::nullopt;
    OptDirection orientation = StepReadDirection(vector->GetRef("orientation"));
    if (!orientation)
        return std::nullopt;
    return StepVector{*orientation, vector->GetReal("magnitude")};
}

OptDirection normalise(const OptDirection& direction) {
    if (!direction || direction->count == 0)
        return std::nullopt;
    const double length = Length(*direction);
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    StepDirection unit = *direction;
    for (int i = 0; i < unit.count; ++i)
        unit.ratios[i] /= length;
    return unit;
}

OptVector normalise(const OptVector& vector) {
    if (!vector || !(vector->magnitude > 0.0))
        return std::nullopt;
    OptDirection orientation = normalise(OptDirection(vector->orientation));
    if (!orientation)
        return std::nullopt;
    return StepVector{*orientation, 1.0};
}

double dot_product(const OptDirection& a, const OptDirection& b) {
    if (!a || !b || a->count != b->count)
        return 0.0;
    const OptDirection ua = normalise(a);
    const OptDirection ub = normalise(b);
    if (!ua || !ub)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < ua->count; ++i)
        sum += ua->ratios[i] * ub->ratios[i];
    return sum;
}

OptVector cross_product(const OptDirection& a, const OptDirection& b) {
    if (!a || !b || a->count == 2 || b->count == 2)
        return std::nullopt;
    const OptDirection ua = normalise(a);
    const OptDirection ub = normalise(b);
    if (!ua || !ub || ua->count != 3 || ub->count != 3)
        return std::nullopt;
    const auto& p = ua->ratios;
    const auto& q = ub->ratios;
    const StepDirection c = MakeDirection(p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2],
                                          p[0] * q[1] - p[1] * q[0]);
    const double squared =
        c.ratios[0] * c.ratios[0] + c.ratios[1] * c.ratios[1] + c.ratios[2] * c.ratios[2];
    if (squared > 0.0)
        return StepVector{c, std::sqrt(squared)};
    return StepVector{*a, 0.0};
}

OptVector scalar_times_vector(double s, const OptDirection& direction) {
    if (!direction)
        return std::nullopt;
    StepDirection orientation = *direction;
    double magnitude = s;
    if (s < 0.0) {
        for (int i = 0; i < orientation.count; ++i)
            orientation.ratios[i] = -orientation.ratios[i];
        magnitude = -s;
    }
    const OptDirection unit = normalise(OptDirection(orientation));
    return StepVector{unit ? *unit : orientation, magnitude};
}

OptVector vector_difference(const OptDirection& a, const OptVector& b) {
    if (!a || !b || a->count != b->orientation.count)
        return std::nullopt;
    return Difference(Components(a), Components(b), *a);
}

OptVector vector_difference(const OptVector& a, const OptVector& b) {
    if (!a || !b || a->orientation.count != b->orientation.count)
        return std::nullopt;
    return Difference(Components(a), Components(b), a->orientation);
}

OptDirection first_proj_axis(const OptDirection& zAxis, const OptDirection& arg) {
    const OptDirection z = normalise(zAxis);
    if (!z)
        return std::nullopt;
    OptDirection v;
    if (!arg) {
        const auto& r = z->ratios;
        const bool alongX =
            z->count == 3 && (r[0] == 1.0 || r[0] == -1.0) && r[1] == 0.0 && r[2] == 0.0;
        v = alongX ? MakeDirection(0.0, 1.0, 0.0) : MakeDirection(1.0, 0.0, 0.0);
    } else {
        if (arg->count != 3)
            return std::nullopt;
        const OptVector c = cross_product(arg, z);
        if (!c || c->magnitude == 0.0)
            return std::nullopt;
        v = normalise(arg);
    }
    const OptVector along = scalar_times_vector(dot_product(v, z), z);
    return OrientationOf(normalise(vector_difference(v, along)));
}

OptDirection second_proj_axis(const OptDirection& zAxis, const OptDirection& xAxis,
                              const OptDirection& arg) {
    const OptDirection y = arg ? arg : OptDirection(MakeDirection(0.0, 1.0, 0.0));
    const OptVector t = vector_difference(y, scalar_times_vector(dot_product(y, zAxis), zAxis));
    const OptVector v = vector_difference(t, scalar_times_vector(dot_product(y, xAxis), xAxis));
    return OrientationOf(normalise(v));
}

StepAxisList build_axes(const OptDirection& axis, const OptDirection& refDirection) {
    OptDirection z = normalise(axis);
    if (!z)
        z = MakeDirection(0.0, 0.0, 1.0);
    const OptDirection x = first_proj_axis(z, refDirection);
    const OptDirection y = OrientationOf(normalise(cross_product(z, x)));
    return StepAxisList{3, {x, y, z}};
}

StepAxisList build_2axes(const OptDirection& refDirection) {
    OptDirection d = normalise(refDirection);
    if (!d)
        d = MakeDirection(1.0, 0.0);
    return StepAxisList{2, {d, orthogonal_complement(d), std::nullopt}};
}

OptDirection orthogonal_complement(const OptDirection& direction) {
    if (!direction || direction->count != 2)
        return std::nullopt;
    return MakeDirection(-direction->ratios[1], direction->ratios[0]);
}

StepAxisList base_axis(int dimension, const OptDirection& axis1, const OptDirection& axis2,
                       const OptDirection& axis3) {
    if (dimension == 3) {
        OptDirection z = normalise(axis3);
        if (!z)
            z = MakeDirection(0.0, 0.0, 1.0);
        const OptDirection x = first_proj_axis(z, axis1);
        return StepAxisList{3, {x, second_proj_axis(z, x, axis2), z}};
    }
    StepAxisList u{2, {}};
    if (axis1) {
        const OptDirection d = normalise(axis1);
        u.axes[0] = d;
        u.axes[1] = orthogonal_complement(d);
        if (axis2 && u.axes[1] && dot_product(axis2, u.axes[1]) < 0.0) {
            u.axes[1]->ratios[0] = -u.axes[1]->ratios[0];
            u.axes[1]->ratios[1] = -u.axes[1]->ratios[1];
        }
    } else if (axis2) {
        const OptDirection d = normalise(axis2);
        u.axes[0] = orthogonal_complement(d);
        if (u.axes[0]) {
            u.axes[0]->ratios[0] = -u.axes[0]->ratios[0];
            u.axes[0]->ratios[1] = -u.axes[0]->ratios[1];
        }
        u.axes[1] = d;
    } else {
        u.axes[0] = MakeDirection(1.0, 0.0);
        u.axes[1] = MakeDirection(0.0, 1.0);
    }
    return u;
}

double StepPointDistance(const double a[3], const double b[3]) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool StepPlacementAxes(const p21::Instance* placement, StepDirection out[3]) {
    if (!placement || !placement->IsA(p21::type::axis2_placement_3d))
        return false;
    const OptDirection axis = StepReadDirection(placement->GetRef("axis"));
    StepAxisList list = build_axes(axis, StepReadDirection(placement->GetRef("ref_direction")));
    if (!list.axes[0] || !list.axes[1])
        list = build_axes(axis, std::nullopt);
    for (int i = 0; i < 3; ++i)
        out[i] = list.axes[i] ? *list.axes[i] : StepDirection{3, {}};
    return true;
}

VcPoint3D StepPlacementLocation(const StepLoad& load, const p21::Instance* placement) {
    if (!placement)
        return VcPoint3D(0.0, 0.0, 0.0);
    return StepCartesianPoint(load, placement->GetRef("location"));
}

VcTMat StepPlacementMatrix(StepLoad& load, const p21::Instance* placement) {
    VcTMat m;
    StepDirection axes[3];
    if (!StepPlacementAxes(placement, axes))
        return m;
    const VcPoint3D origin = StepPlacementLocation(load, placement);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[4 * row + col] = axes[row].ratios[col];
    m.m[12] = origin.x;
    m.m[13] = origin.y;
    m.m[14] = origin.z;
    for (double v : m.m)
        if (!std::isfinite(v)) {
            load.Note(placement, "the placement's numbers are out of range; it is not applied");
            return VcTMat();
        }
    return m;
}

} // namespace partcourier::detail
