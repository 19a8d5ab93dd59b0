// The conversions of curve and surface kinds that are not built yet: each
// makes nothing, so the edges and faces that need one are left out of the
// model and the load's log says which.
#include "StepConvert.h"

namespace partcourier::detail {

VK_CURVE* StepLineToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                          std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepCircleToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                            std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepEllipseToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                             std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepParabolaToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                              std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepHyperbolaToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                               std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepPolylineToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                              std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepTrimmedCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                  short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepCompositeCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                    short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepOffsetCurve2DToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                   short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepOffsetCurve3DToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                   short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepCurveReplicaToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                  short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepPcurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                            std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepIntersectionCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                       short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepSeamCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                               std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepBSplineToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short, short,
                             std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepUniformCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                  short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepQuasiUniformCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                       short, std::uint32_t) {
    return nullptr;
}

VK_CURVE* StepBezierCurveToNurbs(StepLoad&, const p21::Instance*, const p21::Instance*, short,
                                 short, std::uint32_t) {
    return nullptr;
}

VcEntity* StepPlaneSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepCylinderSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepConeSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepSphereSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepTorusSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepBSplineSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepUniformSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepQuasiUniformSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepBezierSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepRevolutionSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepExtrusionSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepReplicaSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepOffsetSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepCurveBoundedSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VcEntity* StepTrimmedSurface(StepLoad&, const p21::Instance*, int, VcLoop**, VcGroup*, short) {
    return nullptr;
}

VK_PRIMPLANE* StepPlaneRecord(StepLoad&, const p21::Instance*, short) {
    return nullptr;
}

VK_CONE* StepCylinderRecord(StepLoad&, const p21::Instance*, short) {
    return nullptr;
}

VK_CONE* StepConeRecord(StepLoad&, const p21::Instance*, short) {
    return nullptr;
}

VK_SPHERE* StepSphereRecord(StepLoad&, const p21::Instance*, short) {
    return nullptr;
}

VK_TORUS* StepTorusRecord(StepLoad&, const p21::Instance*, short) {
    return nullptr;
}

VK_SURFACE* StepRevolutionNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

VK_SURFACE* StepExtrusionNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

VK_SURFACE* StepBSplineNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

VK_SURFACE* StepUniformNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

VK_SURFACE* StepQuasiUniformNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

VK_SURFACE* StepBezierNurbs(StepLoad&, const p21::Instance*) {
    return nullptr;
}

} // namespace partcourier::detail
