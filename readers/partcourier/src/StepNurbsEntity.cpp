// The NURBS surface entity over a converted record, with the face's loops.
#include "curvanta/interface_exports.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

#include "StepConvShared.h"
#include "StepDispatch.h"
#include "StepLoad.h"
#include "StepLoopCurves.h"

namespace partcourier::detail {

namespace {

// A loop of one curve of no length: a vertex loop, which bounds nothing.
bool PointLoop(const VcLoop* loop) {
    const std::vector<VK_CURVE*> curves = LoopCurves(loop);
    if (curves.size() != 1)
        return false;
    VK_POINT a{};
    VK_POINT b{};
    return GetSPtEPtCv(curves[0], &a, &b) == 0 && MakeClassPt(a) == MakeClassPt(b) &&
           curves[0]->degree == 1 && curves[0]->cpts->last == 1;
}

} // namespace

VcEntity* StepNurbsEntity(StepLoad&, const p21::Instance*, VK_SURFACE* record, VcLoop* outer,
                          VcLoop** inner, int innerCount, const char* name) {
    if (!record)
        return nullptr;
    auto* e = new VcNurbSf(record, outer, inner, innerCount);
    e->SetEntName(800, name);
    e->SetMBox();
    return e;
}

VcEntity* StepNurbsEntity(StepLoad& load, const p21::Instance* surface, VK_SURFACE* record,
                          int loopCount, VcLoop** loops, const char* name) {
    if (!record)
        return nullptr;
    // A face bounded by vertex loops alone (a closed surface such as a whole
    // sphere) is the whole surface: it takes no loops and gets its own
    // boundary.
    bool onlyPoints = loopCount > 0;
    for (int i = 0; loops && i < loopCount; ++i)
        onlyPoints = onlyPoints && (!loops[i] || PointLoop(loops[i]));
    if (onlyPoints)
        return StepNurbsEntity(load, surface, record, nullptr, nullptr, 0, name);
    const StepLoopSet set = StepLoopHandOver(loops, loopCount);
    return StepNurbsEntity(load, surface, record, set.outer, set.inner, set.innerCount, name);
}

} // namespace partcourier::detail
