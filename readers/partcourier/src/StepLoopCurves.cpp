#include "StepLoopCurves.h"

#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "massform/VcLoop.h"

namespace partcourier::detail {

namespace {

// Each loop curve is a NURBS curve entity, which the face meshers sample;
// it is made without sampling, so the loop repairs that take the records
// out and put them back cost nothing, and samples on first use.
VcNurbCv* Holder(VK_CURVE* c) {
    auto* holder = new VcNurbCv();
    holder->curve = c;
    return holder;
}

VK_CURVE* CurveOf(void* element) {
    auto* holder = dynamic_cast<VcNurbCv*>(static_cast<VcEntity*>(element));
    return holder ? holder->curve : nullptr;
}

} // namespace

VcLoop* NewStepLoop() {
    auto* loop = new VcLoop();
    loop->modelCurves = new VcList();
    return loop;
}

void AppendCurve(VcLoop* loop, VK_CURVE* curve) {
    if (!loop || !curve)
        return;
    if (!loop->modelCurves)
        loop->modelCurves = new VcList();
    loop->modelCurves->AddTail(static_cast<VcEntity*>(Holder(curve)));
}

std::vector<VK_CURVE*> LoopCurves(const VcLoop* loop) {
    std::vector<VK_CURVE*> curves;
    if (!loop || !loop->modelCurves)
        return curves;
    VgForEach<VcEntity>(loop->modelCurves, [&](VcEntity* e) {
        if (VK_CURVE* c = CurveOf(e))
            curves.push_back(c);
    });
    return curves;
}

std::size_t CurveCount(const VcLoop* loop) {
    return LoopCurves(loop).size();
}

std::vector<VK_CURVE*> TakeCurves(VcLoop* loop) {
    std::vector<VK_CURVE*> curves;
    if (!loop || !loop->modelCurves)
        return curves;
    VgForEach<VcEntity>(loop->modelCurves, [&](VcEntity* entity) {
        if (auto* holder = dynamic_cast<VcNurbCv*>(entity)) {
            curves.push_back(holder->curve);
            holder->curve = nullptr;
        }
        delete entity;
    });
    loop->modelCurves->RemoveAll();
    return curves;
}

void DeleteLoops(VcLoop** loops, int count) {
    if (!loops)
        return;
    for (int i = 0; i < count; ++i)
        delete loops[i];
    delete[] loops;
}

} // namespace partcourier::detail
