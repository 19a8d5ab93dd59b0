/*
 * Converts a whole design in a fixed order: units, marks, then either the assembly walk or a
 * single group filled instance by instance. Both schema readers run the same FormatPass. A basis
 * may stand before or after its user in the file, so all marks are set before the first
 * conversion. Success is judged by what the document holds at the end, not by the results of
 * single conversions.
 */
#include "StepFormatPass.h"

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"

#include "StepAssembly.h"
#include "StepDispatch.h"
#include "StepFaces.h"
#include "StepLoad.h"
#include "StepUnits.h"

namespace partcourier::detail {

namespace t = p21::type;

namespace {

// True when the list holds an entity that is not an empty group.
bool HoldsEntities(VcList* list) {
    // Looks into groups at any depth: an entity without a member list counts at once, a group only
    // if something inside it counts. A group holding nothing but empty groups is therefore empty.
    return list && VgFindIf<VcEntity>(*list, [](VcEntity* e) {
                       VcList* members = e ? e->GetEntList() : nullptr;
                       return e && (!members || HoldsEntities(members));
                   }) != nullptr;
}

VdReadResult FormatPass(StepLoad& load, const char* title, p21::TypeId assemblyType) {
    p21::Design& design = load.design;
    StepReadLengthUnit(load);
    StepReadAngleUnit(load);
    const bool assembly = design.CountOf(assemblyType) > 0;

    design.OpenMarkPass();
    const std::size_t n = design.Count();
    for (std::size_t i = 0; i < n; ++i)
        StepMarkBasisEntities(design.At(i));
    load.ProgressTitle(title);

    if (assembly) {
        // The added 1 keeps the total above zero even when no such usage is counted; Progress
        // shows nothing for a total of 0.
        const auto total =
            static_cast<std::int64_t>(1 + design.CountOf(t::next_assembly_usage_occurrence));
        StepReadAssembly(load, total, 0);
        load.Progress(total, total);
    } else {
        auto* group = new VcGroup();
        group->SetEntName(VD_EX_USERNAME, "Part");
        for (std::size_t i = 0; i < n; ++i) {
            load.Progress(static_cast<std::int64_t>(i), static_cast<std::int64_t>(n));
            StepConvertObject(load, design.At(i), group);
        }
        // The group is added even if no instance gave an entity, which is why HoldsEntities looks
        // inside groups instead of testing the list for emptiness.
        load.document->AddEntity(group);
        // Free wireframe is not shown.
        load.LeftOut("geometric_set (wireframe)",
                     static_cast<std::int64_t>(design.CountOf(t::geometric_set)));
    }
    load.Progress(static_cast<std::int64_t>(n), static_cast<std::int64_t>(n));
    design.CloseMarkPass();
    return HoldsEntities(load.document->entList) ? VdReadResult::Made : VdReadResult::NothingMade;
}

// The basis an instance names, by the first row that applies.
const p21::Instance* BasisOf(const p21::Instance* o) {
    // The instance must not be null; StepMarkBasisEntities checks that.
    if (o->IsA(t::composite_curve_segment))
        return o->GetRef("parent_curve");
    // Each general type closes its branch with null, so a curve that names no basis, such as a
    // line, is not tested further. Only the direct basis is returned. Chains are covered because
    // the mark pass visits each instance: a trimmed curve marks its replica, and the replica marks
    // its parent.
    if (o->IsA(t::curve)) {
        if (o->IsA(t::trimmed_curve))
            return o->GetRef("basis_curve");
        if (o->IsA(t::curve_replica))
            return o->GetRef("parent_curve");
        if (o->IsA(t::pcurve))
            return o->GetRef("basis_surface");
        if (o->IsA(t::offset_curve_2d) || o->IsA(t::offset_curve_3d))
            return o->GetRef("basis_curve");
        if (o->IsA(t::surface_curve))
            return o->GetRef("curve_3d");
        return nullptr;
    }
    if (o->IsA(t::surface)) {
        if (o->IsA(t::swept_surface))
            return o->GetRef("swept_curve");
        if (o->IsA(t::curve_bounded_surface))
            return o->GetRef("basis_surface");
        return nullptr;
    }
    if (o->IsA(t::surface_patch))
        return o->GetRef("parent_surface");
    if (o->IsA(t::edge)) {
        if (o->IsA(t::edge_curve))
            return o->GetRef("edge_geometry");
        if (o->IsA(t::oriented_edge))
            return o->GetRef("edge_element");
        return nullptr;
    }
    if (o->IsA(t::face) && o->IsA(t::face_surface))
        return o->GetRef("face_geometry");
    return nullptr;
}

} // namespace

VdReadResult StepReadAP203(StepLoad& load) {
    return FormatPass(load, "STEP AP203 File", t::assembly_component_usage);
}

VdReadResult StepReadAP214(StepLoad& load) {
    return FormatPass(load, "STEP AP214 File", t::next_assembly_usage_occurrence);
}

void StepConvertObject(StepLoad& load, const p21::Instance* object, VcGroup* group) {
    if (!object)
        return;
    // Topological items end here. Edges, vertices and loops give nothing by themselves, since a
    // face brings in what it uses.
    if (object->IsA(t::topological_representation_item)) {
        if (object->IsA(t::face))
            StepFaceToEntity(load, object, group);
        return;
    }
    // A free surface has no bounds, so it goes to the same dispatch as a face's surface with no
    // loops, unreversed.
    if (object->IsA(t::geometric_representation_item) && object->IsA(t::surface))
        StepSurfaceToEntity(load, object, group, nullptr, 0, 0);
}

void StepMarkBasisEntities(const p21::Instance* object) {
    if (!object)
        return;
    if (const p21::Instance* basis = BasisOf(object))
        basis->Mark();
}

} // namespace partcourier::detail
