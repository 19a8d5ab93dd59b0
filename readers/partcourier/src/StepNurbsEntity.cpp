// The NURBS surface entity over a converted record, with the face's loops.
#include "curvanta/record_exports.h"
#include "massform/VcLoop.h"

#include "StepConvShared.h"
#include "StepDispatch.h"
#include "StepLoad.h"

#if __has_include("knotform/VcNurbSf.h")
#include "knotform/VcNurbSf.h"
#define STEP_HAVE_NURBSF 1
#else
#define STEP_HAVE_NURBSF 0
#endif

namespace partcourier::detail {

VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          VcLoop* outer, VcLoop** inner, int innerCount, const char* name) {
    if (!record)
        return nullptr;
#if STEP_HAVE_NURBSF
    auto* e = new VcNurbSf(record, outer, inner, innerCount);
    e->SetEntName(800, name);
    return e;
#else
    (void)outer;
    (void)inner;
    (void)innerCount;
    (void)name;
    bsp_sfdel(record);
    load.Note(surface, "NURBS surface entities are not available; the face is left out");
    return nullptr;
#endif
}

VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          int loopCount, VcLoop** loops, const char* name) {
    if (!record)
        return nullptr;
#if STEP_HAVE_NURBSF
    const StepLoopSet set = StepLoopHandOver(loops, loopCount);
    return StepNurbsEntity(load, surface, record, set.outer, set.inner, set.innerCount, name);
#else
    (void)loopCount;
    (void)loops;
    return StepNurbsEntity(load, surface, record, nullptr, nullptr, 0, name);
#endif
}

} // namespace partcourier::detail
