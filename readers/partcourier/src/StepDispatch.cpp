#include "StepDispatch.h"

#include "corvane/VcGroup.h"
#include "dvplatform/DvStack.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcPrimSf.h"

#include "StepConvert.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"

namespace partcourier::detail {

namespace {

namespace t = p21::type;

// Curves and surfaces refer to curves and surfaces: a damaged file can make
// that a cycle, so nested conversions stop at this depth, or sooner where
// the stack would not hold another.
constexpr int kMaxNesting = 64;

class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool TooDeep() const { return depth_ > kMaxNesting || !dvp::StackHasRoom(); }

private:
    int& depth_;
};

} // namespace

StepCurveKind StepCurveKindOf(const p21::Instance* curve) {
    if (!curve)
        return StepCurveKind::None;
    static constexpr struct {
        p21::TypeId type;
        StepCurveKind kind;
    } kRows[] = {
        {t::line, StepCurveKind::Line},
        {t::circle, StepCurveKind::Circle},
        {t::ellipse, StepCurveKind::Ellipse},
        {t::parabola, StepCurveKind::Parabola},
        {t::hyperbola, StepCurveKind::Hyperbola},
        {t::polyline, StepCurveKind::Polyline},
        {t::trimmed_curve, StepCurveKind::TrimmedCurve},
        {t::composite_curve, StepCurveKind::CompositeCurve},
        {t::offset_curve_2d, StepCurveKind::OffsetCurve2D},
        {t::offset_curve_3d, StepCurveKind::OffsetCurve3D},
        {t::curve_replica, StepCurveKind::CurveReplica},
        {t::pcurve, StepCurveKind::Pcurve},
        {t::intersection_curve, StepCurveKind::IntersectionCurve},
        {t::seam_curve, StepCurveKind::SeamCurve},
        {t::b_spline_curve_with_knots, StepCurveKind::BSpline},
        {t::uniform_curve, StepCurveKind::UniformCurve},
        {t::quasi_uniform_curve, StepCurveKind::QuasiUniformCurve},
        {t::bezier_curve, StepCurveKind::BezierCurve},
        {t::surface_curve, StepCurveKind::SurfaceCurve3D},
        {t::bounded_curve, StepCurveKind::None},
        {t::conic, StepCurveKind::None},
        {t::composite_curve_segment, StepCurveKind::Segment},
    };
    for (const auto& row : kRows)
        if (curve->IsA(row.type))
            return row.kind;
    return StepCurveKind::None;
}

VK_CURVE* StepCurveToNurbs(StepLoad& load, const p21::Instance* edge, const p21::Instance* curve,
                           short senseReversed, short orientationReversed, std::uint32_t faceSlot) {
    if (!curve)
        return nullptr;
    const Nesting nesting(load.curveNesting);
    if (nesting.TooDeep()) {
        load.Note(curve, "the curve refers to curves nested too deep; it is left out");
        return nullptr;
    }
    const short sr = senseReversed;
    const short orr = orientationReversed;
    switch (StepCurveKindOf(curve)) {
    case StepCurveKind::None:
        return nullptr;
    case StepCurveKind::Line:
        return StepLineToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Circle:
        return StepCircleToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Ellipse:
        return StepEllipseToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Parabola:
        return StepParabolaToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Hyperbola:
        return StepHyperbolaToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Polyline:
        return StepPolylineToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::TrimmedCurve:
        return StepTrimmedCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::CompositeCurve:
        return StepCompositeCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::OffsetCurve2D:
        return StepOffsetCurve2DToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::OffsetCurve3D:
        return StepOffsetCurve3DToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::CurveReplica:
        return StepCurveReplicaToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::Pcurve:
        return StepPcurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::IntersectionCurve:
        return StepIntersectionCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::SeamCurve:
        return StepSeamCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::BSpline:
        return StepBSplineToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::UniformCurve:
        return StepUniformCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::QuasiUniformCurve:
        return StepQuasiUniformCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::BezierCurve:
        return StepBezierCurveToNurbs(load, edge, curve, sr, orr, faceSlot);
    case StepCurveKind::SurfaceCurve3D:
        return StepCurveToNurbs(load, edge, curve->GetRef("curve_3d"), sr, orr, faceSlot);
    case StepCurveKind::Segment: {
        VK_CURVE* record =
            StepCurveToNurbs(load, edge, curve->GetRef("parent_curve"), sr, orr, faceSlot);
        if (record && curve->GetLogical("same_sense") == p21::Logical::False)
            bsp_cvreverse(&record);
        return record;
    }
    }
    return nullptr;
}

StepSurfaceKind StepElementaryKindOf(const p21::Instance* surface) {
    if (!surface)
        return StepSurfaceKind::None;
    static constexpr struct {
        p21::TypeId type;
        StepSurfaceKind kind;
    } kRows[] = {
        {t::plane, StepSurfaceKind::Plane},
        {t::toroidal_surface, StepSurfaceKind::Torus},
        {t::spherical_surface, StepSurfaceKind::Sphere},
        {t::cylindrical_surface, StepSurfaceKind::Cylinder},
        {t::conical_surface, StepSurfaceKind::Cone},
    };
    for (const auto& row : kRows)
        if (surface->IsA(row.type))
            return row.kind;
    return StepSurfaceKind::None;
}

StepSurfaceTarget StepBoundedKindOf(const p21::Instance* surface) {
    if (!surface)
        return {};
    static constexpr struct {
        p21::TypeId type;
        StepSurfaceKind kind;
    } kRows[] = {
        {t::offset_surface, StepSurfaceKind::Offset},
        {t::surface_replica, StepSurfaceKind::Replica},
        {t::surface_of_revolution, StepSurfaceKind::Revolution},
        {t::surface_of_linear_extrusion, StepSurfaceKind::Extrusion},
        {t::curve_bounded_surface, StepSurfaceKind::CurveBounded},
        {t::rectangular_trimmed_surface, StepSurfaceKind::Trimmed},
        {t::b_spline_surface_with_knots, StepSurfaceKind::BSpline},
        {t::uniform_surface, StepSurfaceKind::Uniform},
        {t::quasi_uniform_surface, StepSurfaceKind::QuasiUniform},
        {t::bezier_surface, StepSurfaceKind::Bezier},
        {t::rational_b_spline_surface, StepSurfaceKind::BSpline},
    };
    for (const auto& row : kRows)
        if (surface->IsA(row.type))
            return {row.kind, surface};
    if (surface->IsA(t::surface_patch)) {
        const p21::Instance* parent = surface->GetRef("parent_surface");
        if (!parent)
            return {};
        if (parent->IsA(t::b_spline_surface))
            return {StepSurfaceKind::BSpline, parent};
        if (parent->IsA(t::rectangular_trimmed_surface))
            return {StepSurfaceKind::Trimmed, parent};
        if (parent->IsA(t::curve_bounded_surface))
            return {StepSurfaceKind::CurveBounded, parent};
    }
    return {};
}

short StepSurfaceToEntity(StepLoad& load, const p21::Instance* surface, VcGroup* group,
                          VcLoop** loops, short reversed, int loopCount) {
    if (!surface || !group || surface->IsMarked())
        return 1;
    VcEntity* entity = nullptr;
    if (surface->IsA(t::elementary_surface)) {
        if (!loops)
            return 1;
        entity = StepElementarySurface(load, surface, loopCount, loops, group, reversed);
    } else {
        entity = StepBoundedSurface(load, surface, loopCount, loops, group, reversed);
    }
    if (!entity)
        return 1;
    auto* solid = dynamic_cast<Vc3DEntity*>(entity);
    if (!solid) {
        delete entity;
        return 1;
    }
    if (auto* prim = dynamic_cast<VcPrimSf*>(entity); prim && load.loopsByRole)
        prim->SetLoopsByRole(true);
    // The group's box grows by the child's, made here, so it is never
    // recomputed whole; a leaf still to be placed is boxed once there.
    if (!load.boxWhenPlaced)
        solid->SetMBox();
    group->AddTail(solid);
    return 0;
}

VcEntity* StepElementarySurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                                VcLoop** loops, VcGroup* group, short reversed) {
    switch (StepElementaryKindOf(surface)) {
    case StepSurfaceKind::Plane:
        return StepPlaneSurface(load, surface, loopCount, loops, group, reversed);
    case StepSurfaceKind::Torus:
        return StepTorusSurface(load, surface, loopCount, loops, group, reversed);
    case StepSurfaceKind::Sphere:
        return StepSphereSurface(load, surface, loopCount, loops, group, reversed);
    case StepSurfaceKind::Cylinder:
        return StepCylinderSurface(load, surface, loopCount, loops, group, reversed);
    case StepSurfaceKind::Cone:
        return StepConeSurface(load, surface, loopCount, loops, group, reversed);
    default:
        return nullptr;
    }
}

VcEntity* StepBoundedSurface(StepLoad& load, const p21::Instance* surface, int loopCount,
                             VcLoop** loops, VcGroup* group, short reversed) {
    const Nesting nesting(load.surfaceNesting);
    if (nesting.TooDeep()) {
        load.Note(surface, "the surface refers to surfaces nested too deep; it is left out");
        return nullptr;
    }
    const StepSurfaceTarget target = StepBoundedKindOf(surface);
    const p21::Instance* s = target.surface;
    if (s && s != surface)
        s->Unmark();
    switch (target.kind) {
    case StepSurfaceKind::Offset:
        return StepOffsetSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Replica:
        return StepReplicaSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Revolution:
        return StepRevolutionSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Extrusion:
        return StepExtrusionSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::CurveBounded:
        return StepCurveBoundedSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Trimmed:
        return StepTrimmedSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::BSpline:
        return StepBSplineSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Uniform:
        return StepUniformSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::QuasiUniform:
        return StepQuasiUniformSurface(load, s, loopCount, loops, group, reversed);
    case StepSurfaceKind::Bezier:
        return StepBezierSurface(load, s, loopCount, loops, group, reversed);
    default:
        return nullptr;
    }
}

VK_SURFACE* StepSurfaceToNurbs(StepLoad& load, const p21::Instance* surface, int, int) {
    if (!surface)
        return nullptr;
    const Nesting nesting(load.surfaceNesting);
    if (nesting.TooDeep()) {
        load.Note(surface, "the surface refers to surfaces nested too deep; it is left out");
        return nullptr;
    }
    if (surface->IsA(t::surface_of_revolution))
        return StepRevolutionNurbs(load, surface);
    if (surface->IsA(t::surface_of_linear_extrusion))
        return StepExtrusionNurbs(load, surface);
    if (surface->IsA(t::curve_bounded_surface) || surface->IsA(t::rectangular_trimmed_surface))
        return nullptr;
    if (surface->IsA(t::b_spline_surface_with_knots))
        return StepBSplineNurbs(load, surface);
    if (surface->IsA(t::uniform_surface))
        return StepUniformNurbs(load, surface);
    if (surface->IsA(t::quasi_uniform_surface))
        return StepQuasiUniformNurbs(load, surface);
    if (surface->IsA(t::bezier_surface))
        return StepBezierNurbs(load, surface);
    return nullptr;
}

short StepElementaryKind(const p21::Instance* surface) {
    return StepElementaryKindOf(surface) != StepSurfaceKind::None ? 1 : 0;
}

bool StepPointLoop(const VcLoop* loop) {
    const std::vector<VK_CURVE*> curves = LoopCurves(loop);
    if (curves.size() != 1)
        return false;
    VK_POINT a{};
    VK_POINT b{};
    return GetSPtEPtCv(curves[0], &a, &b) == 0 && MakeClassPt(a) == MakeClassPt(b) &&
           curves[0]->degree == 1 && curves[0]->cpts->last == 1;
}

StepLoopSet StepLoopHandOver(VcLoop** loops, int loopCount) {
    StepLoopSet set;
    if (!loops || loopCount < 1)
        return set;
    // A face bounded by vertex loops alone (a whole sphere, torus or closed
    // B-spline) is the whole surface: it takes no loops, and the entity
    // makes the surface's own boundary.
    bool onlyPoints = true;
    for (int i = 0; i < loopCount; ++i)
        onlyPoints = onlyPoints && (!loops[i] || StepPointLoop(loops[i]));
    if (onlyPoints)
        return set;
    set.outer = loops[0];
    loops[0] = nullptr;
    int held = 0;
    for (int i = 1; i < loopCount; ++i)
        held += loops[i] ? 1 : 0;
    if (held == 0)
        return set;
    set.inner = new VcLoop*[held];
    for (int i = 1; i < loopCount; ++i)
        if (loops[i]) {
            set.inner[set.innerCount++] = loops[i];
            loops[i] = nullptr;
        }
    return set;
}

VcPrimSf* StepPrimSurfaceWithLoops(StepLoad& load, const p21::Instance* surface, VcLoop* outer,
                                   VcLoop** inner, int loopCount, short reversed) {
    void* record = nullptr;
    short kind = 0;
    switch (StepElementaryKindOf(surface)) {
    case StepSurfaceKind::Plane:
        record = StepPlaneRecord(load, surface, reversed);
        kind = VD_PRIM_PLANE;
        break;
    case StepSurfaceKind::Cylinder:
        record = StepCylinderRecord(load, surface, reversed);
        kind = VD_PRIM_CYLINDER;
        break;
    case StepSurfaceKind::Cone:
        record = StepConeRecord(load, surface, reversed);
        kind = VD_PRIM_CONE;
        break;
    case StepSurfaceKind::Sphere:
        record = StepSphereRecord(load, surface, reversed);
        kind = VD_PRIM_SPHERE;
        break;
    case StepSurfaceKind::Torus:
        record = StepTorusRecord(load, surface, reversed);
        kind = VD_PRIM_TORUS;
        break;
    default:
        return nullptr;
    }
    if (!record)
        return nullptr;
    // The entity's inner loops: a new array of those present.
    VcLoop** own = nullptr;
    int count = 0;
    if (loopCount >= 2 && inner) {
        own = new VcLoop*[loopCount - 1];
        for (int i = 0; i < loopCount - 1; ++i)
            if (inner[i]) {
                own[count++] = inner[i];
                inner[i] = nullptr;
            }
        if (count == 0) {
            delete[] own;
            own = nullptr;
        }
    }
    return new VcPrimSf(record, kind, outer, own, count);
}

} // namespace partcourier::detail
