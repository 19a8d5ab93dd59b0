// The NURBS surface entity over a converted record, with the face's loops.
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

#include "StepConvShared.h"
#include "StepDispatch.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"

namespace partcourier::detail {

VcEntity* StepNurbsEntity(StepLoad&, const p21::Instance*, VK_SURFACE* record, VcLoop* outer,
                          VcLoop** inner, int innerCount, const char* name) {
    if (!record)
        return nullptr;
    // Boxed by the surface dispatch, or where its leaf is placed.
    auto* e = new VcNurbSf(record, outer, inner, innerCount);
    e->SetEntName(800, name);
    return e;
}

VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          int loopCount, VcLoop** loops, const char* name, short faceReversed) {
    if (!record)
        return nullptr;
    // The loops are still model curves alone: their (u, v) curves are made
    // on the exchanged surface.
    if (faceReversed == 1 && SwapUVDir(record, nullptr) != 0) {
        load.Note(surface, "its surface cannot be turned to the face's side; the face is left out");
        bsp_sfdel(record);
        return nullptr;
    }
    const StepLoopSet set = StepLoopHandOver(loops, loopCount);
    return StepNurbsEntity(load, surface, record, set.outer, set.inner, set.innerCount, name);
}

} // namespace partcourier::detail
