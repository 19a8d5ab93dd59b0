#pragma once
// What the curve and surface converters share: end points from an edge, the
// placement of a conic, the common ending, control point and knot reading
// with the checks that keep a record's arrays from being overrun, and the
// cartesian transformation operators of replicas.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "curvanta/types.h"
#include "part21/part21.h"

class VcLoop;
class VcEntity;

namespace partcourier::detail {

class StepLoad;

// The two ends a bounded conversion runs between, in the curve's own
// direction.
struct StepEnds {
    VcPoint3D start;
    VcPoint3D end;
};
using OptEnds = std::optional<StepEnds>;

// The edge's vertices in the curve's direction (senseReversed swaps them),
// truncated to seven decimals when asked; empty without an edge.
OptEnds StepEdgeEnds(const StepLoad& load, const p21::Instance* edge, short senseReversed,
                     bool truncate);

// The frame of a conic's position: centre, x, y and normal.
struct StepConicFrame {
    VcPoint3D C;
    VcPoint3D X;
    VcPoint3D Y;
    VcPoint3D N;
};
StepConicFrame StepReadConicPlacement(const StepLoad& load, const p21::Instance* conic);
StepConicFrame StepTruncate7(const StepConicFrame& frame);

// The common ending: the record reversed when orientationReversed is 1.
VK_CURVE* StepFinish(VK_CURVE* record, short orientationReversed);

// The control points of a list of cartesian_point, times the length scale;
// false (noted) when an entry is no point or a number is not finite.
bool StepReadPoints(StepLoad& load, const p21::Instance* where, const p21::List& list,
                    std::vector<VK_POINT>& out);
// The knot vector of count points of degree d from multiplicities and knots
// (multiplicities empty: the knots as they stand). False (noted) unless it
// holds exactly count + d + 1 finite values that never decrease.
bool StepReadKnots(StepLoad& load, const p21::Instance* where, const p21::List& multiplicities,
                   const p21::List& knots, int count, int degree, std::vector<double>& out);
// The made-up knot vectors of the forms without knots.
enum class StepKnotRule { Uniform, UniformRecord, QuasiUniform, Bezier };
// False (noted) for a Bezier form whose points make no whole segments.
bool StepMadeKnots(StepLoad& load, const p21::Instance* where, StepKnotRule rule, int count,
                   int degree, std::vector<double>& out);
// A degree the records hold and enough points for it; noted otherwise.
bool StepDegreeFits(StepLoad& load, const p21::Instance* where, std::int64_t degree,
                    std::size_t count);

// A cartesian transformation operator: p maps to origin + scale (p.x a1 +
// p.y a2 + p.z a3).
struct StepOperator {
    VcPoint3D origin;
    std::array<VcPoint3D, 3> axes{VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), VcPoint3D(0, 0, 1)};
    double scale = 1.0;
    VcPoint3D Point(const VcPoint3D& p) const;
    VcPoint3D Direction(const VcPoint3D& d) const; // without origin and scale
};
// Empty (noted) when the instance is no operator or its numbers are unusable.
std::optional<StepOperator> StepReadOperator(StepLoad& load, const p21::Instance* op);
void StepApply(const StepOperator& op, VK_CURVE* curve);
void StepApply(const StepOperator& op, VK_SURFACE* surface);

inline VK_POINT Vk(const VcPoint3D& p) {
    return VK_POINT{p.x, p.y, p.z};
}
inline VcPoint3D Vc(const VK_POINT& p) {
    return VcPoint3D(p.x, p.y, p.z);
}

// A NURBS surface entity over the record with the loops of the face (taken
// out of the array only when the entity is made) and the name; null, the
// record released, when no entity can be made.
// A reversed face (faceReversed 1: same_sense false) looks against the
// surface's normal: the record's u and v exchange, which turns du x dv, the
// side the mesh faces.
VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          int loopCount, VcLoop** loops, const char* name, short faceReversed = 0);
// The same with the loops given apart (taken when the entity is made).
VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          VcLoop* outer, VcLoop** inner, int innerCount, const char* name);

} // namespace partcourier::detail

namespace partcourier::detail {

// The analytic curves (line, circle, ellipse, parabola, hyperbola) between
// two ends, or on their own without ends (the line's segment of its vector,
// the whole circle or ellipse; a parabola or hyperbola needs ends).
// senseReversed turns a closed circle round. Null for other kinds.
VK_CURVE* StepAnalyticRecord(StepLoad& load, const p21::Instance* curve, const OptEnds& ends,
                             short senseReversed);
// The point of an analytic curve at the file's parameter (angles in the
// file's plane angle unit); empty for other kinds.
std::optional<VcPoint3D> StepAnalyticPoint(const StepLoad& load, const p21::Instance* curve,
                                           double t);
VK_CURVE* StepLineRecord(StepLoad& load, const p21::Instance* line, const OptEnds& ends);
VK_CURVE* StepCircleRecord(StepLoad& load, const p21::Instance* circle, const OptEnds& ends,
                           short senseReversed);
VK_CURVE* StepEllipseRecord(StepLoad& load, const p21::Instance* ellipse, const OptEnds& ends);
VK_CURVE* StepParabolaRecord(StepLoad& load, const p21::Instance* parabola, const OptEnds& ends);
VK_CURVE* StepHyperbolaRecord(StepLoad& load, const p21::Instance* hyperbola, const OptEnds& ends);
// The piece of the record between the points nearest to the two ends (on a
// closed record, across its seam when the ends ask for it); the record is
// taken. Null when the ends meet at one parameter of an open record.
// The piece of the record between the two parameters (in either order) as a
// new record; null when curvanta makes none.
VK_CURVE* StepPiece(VK_CURVE* record, double a, double b);
VK_CURVE* StepTrimToEnds(VK_CURVE* record, const StepEnds& ends);

} // namespace partcourier::detail
