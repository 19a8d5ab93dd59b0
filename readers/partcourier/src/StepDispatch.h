#pragma once
// The dispatchers of the STEP reader: which converter a curve or surface
// goes to, tested in a fixed order (the first type that matches decides, so
// a supertype tested before its subtypes takes them; a complex instance
// answers for every type it carries), and the functions that append a
// face's surface entity to its group.
#include <cstdint>

#include "curvanta/types.h"
#include "part21/part21.h"

class VcEntity;
class VcGroup;
class VcLoop;
class VcPrimSf;

namespace partcourier::detail {

class StepLoad;

// The curve converters, in the order they are tested.
enum class StepCurveKind : std::uint8_t {
    None, // no converter: the curve gives nothing
    Line,
    Circle,
    Ellipse,
    Parabola,
    Hyperbola,
    Polyline,
    TrimmedCurve,
    CompositeCurve,
    OffsetCurve2D,
    OffsetCurve3D,
    CurveReplica,
    Pcurve,
    IntersectionCurve,
    SeamCurve,
    BSpline,
    UniformCurve,
    QuasiUniformCurve,
    BezierCurve,
    SurfaceCurve3D, // another surface_curve: its curve_3d
    Segment,        // a composite_curve_segment: its parent_curve
};
StepCurveKind StepCurveKindOf(const p21::Instance* curve);

// The curve as a new record (owned by the caller), or null for a missing
// curve and for kinds without a converter.
VK_CURVE* StepCurveToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                           short senseReversed, short orientationReversed, std::uint32_t faceSlot);

// The surface converters, in the order the two dispatchers test them.
enum class StepSurfaceKind : std::uint8_t {
    None,
    // elementary surfaces
    Plane,
    Torus,
    Sphere,
    Cylinder,
    Cone,
    // the others
    Offset,
    Replica,
    Revolution,
    Extrusion,
    CurveBounded,
    Trimmed,
    BSpline,
    Uniform,
    QuasiUniform,
    Bezier,
};
// The converter of a surface and the instance it converts: the surface
// itself, or the parent surface of a surface_patch.
struct StepSurfaceTarget {
    StepSurfaceKind kind = StepSurfaceKind::None;
    const p21::Instance* surface = nullptr;
};
StepSurfaceKind StepElementaryKindOf(const p21::Instance* surface);
StepSurfaceTarget StepBoundedKindOf(const p21::Instance* surface);

// 0 when an entity is appended to the group, 1 when none is. A marked
// surface gives nothing; an elementary surface needs loops.
short StepSurfaceToEntity(StepLoad& load, const p21::Instance* surface, VcGroup* group,
                          VcLoop** loops, short reversed, int loopCount);
VcEntity* StepElementarySurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                                VcLoop** loops, VcGroup* group, short reversed);
VcEntity* StepBoundedSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup* group, short reversed);
// A basis surface as a NURBS record (owned by the caller), or null.
VK_SURFACE* StepSurfaceToNurbs(StepLoad& load, const p21::Instance* surface, int loopCount, int);
// Nonzero for a plane, cylindrical, conical, spherical or toroidal surface.
short StepElementaryKind(const p21::Instance* surface);

// The loops of a face as a surface entity takes them: entry 0 the outer
// loop, the other loops in a new array (entries that hold no loop left
// out); none when every loop is a vertex loop. The loops handed over become
// null in the face's array, which stays the caller's.
struct StepLoopSet {
    VcLoop* outer = nullptr;
    VcLoop** inner = nullptr; // new[], or null when there are none
    int innerCount = 0;
};
StepLoopSet StepLoopHandOver(VcLoop** loops, int loopCount);
// A loop of one curve of no length: a vertex loop, which bounds nothing.
bool StepPointLoop(const VcLoop* loop);

// An analytic surface entity on an elementary basis surface with the given
// loops: outer, and loopCount - 1 inner loops from the array (none when
// loopCount is below 2). The entity takes the loops (their entries in inner
// become null); null, and nothing taken, for other surface kinds or when
// the surface's record cannot be made.
VcPrimSf* StepPrimSurfaceWithLoops(StepLoad& load, const p21::Instance* surface, VcLoop* outer,
                                   VcLoop** inner, int loopCount, short reversed);

} // namespace partcourier::detail
