#pragma once
// The placement functions of ISO 10303-42 under their EXPRESS names: the
// orthonormal axes of a placement whose axis and reference direction need
// be neither unit length nor at right angles.
//
// They work on values read from the file's direction and vector instances,
// so the file's own instances stay as they are and nothing is created in
// the design; the axes are those the standard's functions give. An absent
// argument or an indeterminate result is an empty optional.
#include <array>
#include <optional>

#include "corvane/VcTMat.h"
#include "part21/part21.h"

namespace partcourier::detail {

class StepLoad;

// A direction: its two or three ratios.
struct StepDirection {
    int count = 0;
    std::array<double, 3> ratios{};
};
using OptDirection = std::optional<StepDirection>;

// A vector: an orientation and a magnitude.
struct StepVector {
    StepDirection orientation;
    double magnitude = 0.0;
};
using OptVector = std::optional<StepVector>;

// An axis list: three directions (x, y, z) or two (x, y).
struct StepAxisList {
    int count = 0;
    std::array<OptDirection, 3> axes{};
};

StepDirection MakeDirection(double x, double y, double z);
StepDirection MakeDirection(double x, double y);

// The ratios of a direction instance (the first three where a file gives
// more); empty when the instance is missing or is no direction.
OptDirection StepReadDirection(const p21::Instance* direction);
// A vector instance; empty when it is missing, is no vector or has no
// orientation.
OptVector StepReadVector(const p21::Instance* vector);

// The unit direction; empty when missing, without ratios or of length 0.
OptDirection normalise(const OptDirection& direction);
// Magnitude 1 and the orientation made unit; empty when missing or the
// magnitude is 0 or less.
OptVector normalise(const OptVector& vector);
// 0.0 when either is missing or their ratio counts differ; otherwise the
// sum of the products of the normalised ratios.
double dot_product(const OptDirection& a, const OptDirection& b);
// Empty when either is missing or has two ratios. Otherwise the cross
// product of the normalised arguments with its length as magnitude, or the
// first argument with magnitude 0 when the product vanishes.
OptVector cross_product(const OptDirection& a, const OptDirection& b);
// s times the direction (normalised): a negative s turns the orientation
// round and gives the magnitude -s. Empty when the direction is missing.
OptVector scalar_times_vector(double s, const OptDirection& direction);
// a - b, a direction counting as its unit vector and a vector as its unit
// orientation times its magnitude; empty when either is missing or their
// ratio counts differ. A vanishing difference gives a's orientation and
// magnitude 0.
OptVector vector_difference(const OptDirection& a, const OptVector& b);
OptVector vector_difference(const OptVector& a, const OptVector& b);
// The x axis of a placement with that z axis: arg made square to z, or
// (1, 0, 0) made square to z without arg ((0, 1, 0) when z is exactly
// (1, 0, 0) or (-1, 0, 0)). Empty when z is missing, or arg does not have
// three ratios or is parallel to z.
OptDirection first_proj_axis(const OptDirection& zAxis, const OptDirection& arg);
// The y axis: arg ((0, 1, 0) when absent) made square to z and then to x.
OptDirection second_proj_axis(const OptDirection& zAxis, const OptDirection& xAxis,
                              const OptDirection& arg);
// x, y, z of a 3D placement: z the normalised axis or (0, 0, 1), x from
// first_proj_axis, y = z × x. x and y are empty when ref_direction is
// parallel to the axis.
StepAxisList build_axes(const OptDirection& axis, const OptDirection& refDirection);
// x, y of a 2D placement: the normalised ref_direction or (1, 0), and its
// orthogonal complement.
StepAxisList build_2axes(const OptDirection& refDirection);
// (-d1, d0); empty unless the direction has two ratios.
OptDirection orthogonal_complement(const OptDirection& direction);
// The axes of a cartesian transformation operator of that dimension (2 or
// 3) from its three optional axes.
StepAxisList base_axis(int dimension, const OptDirection& axis1, const OptDirection& axis2,
                       const OptDirection& axis3);
double StepPointDistance(const double a[3], const double b[3]);

// The axes of an axis2_placement_3d instance as the reader uses them: those
// of build_axes, where a reference direction parallel to the axis gives
// the axes of a placement without one (so there always are three). False
// when the instance is missing or is no axis2_placement_3d.
bool StepPlacementAxes(const p21::Instance* placement, StepDirection out[3]);
// The location of a placement (any placement), times the load's length
// scale; (0, 0, 0) when it has none.
VcPoint3D StepPlacementLocation(const StepLoad& load, const p21::Instance* placement);
// The matrix of an axis2_placement_3d: rows 1 to 3 its x, y and z axes,
// row 4 its location; a point p of the placed frame maps to p times the
// matrix. The identity for anything that is no axis2_placement_3d, and
// (noted) for a placement whose numbers are out of range.
VcTMat StepPlacementMatrix(StepLoad& load, const p21::Instance* placement);

} // namespace partcourier::detail
