#pragma once
// The converters of the STEP reader: one per curve kind into a NURBS curve
// record, one per surface kind into a surface entity or a surface record.
// Only the dispatchers (StepDispatch.h) call them.
//
// Curve converters: (edge or null, curve, senseReversed, orientationReversed,
// faceSlot) → a new record owned by the caller (bsp_cvdel), or null. With
// an edge, its vertices give the curve's end points in the curve's own
// direction (senseReversed swaps them); orientationReversed reverses the
// record made; faceSlot is handed on to nested conversions.
//
// Surface entity converters: (surface, loop count, loops or null, group,
// faceReversed) → the new entity, or null. A converter that makes an
// entity takes the loops it gives the entity out of the array (their
// entries become null); the caller deletes what is left. Converters that
// append to the group themselves return null.
//
// Record converters: (surface[, faceReversed]) → a new record owned by the
// caller, or null.
#include <cstdint>

#include "curvanta/primitives.h"
#include "curvanta/types.h"
#include "part21/part21.h"

class VcEntity;
class VcGroup;
class VcLoop;

namespace partcourier::detail {

class StepLoad;

#define STEP_CURVE_CONVERTER(name)                                                                 \
    VK_CURVE* name(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,          \
                   short senseReversed, short orientationReversed, std::uint32_t faceSlot)

STEP_CURVE_CONVERTER(StepLineToNurbs);
STEP_CURVE_CONVERTER(StepCircleToNurbs);
STEP_CURVE_CONVERTER(StepEllipseToNurbs);
STEP_CURVE_CONVERTER(StepParabolaToNurbs);
STEP_CURVE_CONVERTER(StepHyperbolaToNurbs);
STEP_CURVE_CONVERTER(StepPolylineToNurbs);
STEP_CURVE_CONVERTER(StepTrimmedCurveToNurbs);
STEP_CURVE_CONVERTER(StepCompositeCurveToNurbs);
STEP_CURVE_CONVERTER(StepOffsetCurve2DToNurbs);
STEP_CURVE_CONVERTER(StepOffsetCurve3DToNurbs);
STEP_CURVE_CONVERTER(StepCurveReplicaToNurbs);
STEP_CURVE_CONVERTER(StepPcurveToNurbs);
STEP_CURVE_CONVERTER(StepIntersectionCurveToNurbs);
STEP_CURVE_CONVERTER(StepSeamCurveToNurbs);
STEP_CURVE_CONVERTER(StepBSplineToNurbs);
STEP_CURVE_CONVERTER(StepUniformCurveToNurbs);
STEP_CURVE_CONVERTER(StepQuasiUniformCurveToNurbs);
STEP_CURVE_CONVERTER(StepBezierCurveToNurbs);

#undef STEP_CURVE_CONVERTER

#define STEP_SURFACE_CONVERTER(name)                                                               \
    VcEntity* name(StepLoad& load, const p21::Instance* surface, int loopCount, VcLoop** loops,    \
                   VcGroup* group, short faceReversed)

// Elementary surfaces into analytic surface entities.
STEP_SURFACE_CONVERTER(StepPlaneSurface);
STEP_SURFACE_CONVERTER(StepCylinderSurface);
STEP_SURFACE_CONVERTER(StepConeSurface);
STEP_SURFACE_CONVERTER(StepSphereSurface);
STEP_SURFACE_CONVERTER(StepTorusSurface);
// B-spline surfaces into NURBS surface entities.
STEP_SURFACE_CONVERTER(StepBSplineSurface);
STEP_SURFACE_CONVERTER(StepUniformSurface);
STEP_SURFACE_CONVERTER(StepQuasiUniformSurface);
STEP_SURFACE_CONVERTER(StepBezierSurface);
// Swept, replica and offset surfaces (the replica appends its own entity).
STEP_SURFACE_CONVERTER(StepRevolutionSurface);
STEP_SURFACE_CONVERTER(StepExtrusionSurface);
STEP_SURFACE_CONVERTER(StepReplicaSurface);
STEP_SURFACE_CONVERTER(StepOffsetSurface);
// Curve-bounded and rectangular-trimmed surfaces.
STEP_SURFACE_CONVERTER(StepCurveBoundedSurface);
STEP_SURFACE_CONVERTER(StepTrimmedSurface);

#undef STEP_SURFACE_CONVERTER

// The records of the elementary surfaces, for an analytic surface entity.
VK_PRIMPLANE* StepPlaneRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);
VK_CONE* StepCylinderRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);
VK_CONE* StepConeRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);
VK_SPHERE* StepSphereRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);
VK_TORUS* StepTorusRecord(StepLoad& load, const p21::Instance* surface, short faceReversed);

// The NURBS records of basis surfaces.
VK_SURFACE* StepRevolutionNurbs(StepLoad& load, const p21::Instance* surface);
VK_SURFACE* StepExtrusionNurbs(StepLoad& load, const p21::Instance* surface);
VK_SURFACE* StepBSplineNurbs(StepLoad& load, const p21::Instance* surface);
VK_SURFACE* StepUniformNurbs(StepLoad& load, const p21::Instance* surface);
VK_SURFACE* StepQuasiUniformNurbs(StepLoad& load, const p21::Instance* surface);
VK_SURFACE* StepBezierNurbs(StepLoad& load, const p21::Instance* surface);

} // namespace partcourier::detail
