#include "StepLoopCurves.h"

#include "corvane/VcList.h"
#include "curvanta/record_exports.h"
#include "massform/VcLoop.h"

namespace partcourier::detail {

namespace {

// The entity that holds one loop curve and releases it with itself.
class StepCurveHolder : public Vc3DEntity {
public:
    explicit StepCurveHolder(VK_CURVE* c) : curve(c) {}
    ~StepCurveHolder() override { bsp_cvdel(curve); }
    StepCurveHolder(const StepCurveHolder&) = delete;
    StepCurveHolder& operator=(const StepCurveHolder&) = delete;

    VK_CURVE* curve;
};

VK_CURVE* CurveOf(void* element) {
    auto* holder = dynamic_cast<StepCurveHolder*>(static_cast<VcEntity*>(element));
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
    loop->modelCurves->AddTail(static_cast<VcEntity*>(new StepCurveHolder(curve)));
}

std::vector<VK_CURVE*> LoopCurves(const VcLoop* loop) {
    std::vector<VK_CURVE*> curves;
    if (!loop || !loop->modelCurves)
        return curves;
    unsigned int* pos = loop->modelCurves->GetHeadPosition();
    while (pos)
        if (VK_CURVE* c = CurveOf(loop->modelCurves->GetNext(pos)))
            curves.push_back(c);
    return curves;
}

std::size_t CurveCount(const VcLoop* loop) {
    return LoopCurves(loop).size();
}

std::vector<VK_CURVE*> TakeCurves(VcLoop* loop) {
    std::vector<VK_CURVE*> curves;
    if (!loop || !loop->modelCurves)
        return curves;
    unsigned int* pos = loop->modelCurves->GetHeadPosition();
    while (pos) {
        auto* entity = static_cast<VcEntity*>(loop->modelCurves->GetNext(pos));
        if (auto* holder = dynamic_cast<StepCurveHolder*>(entity)) {
            curves.push_back(holder->curve);
            holder->curve = nullptr;
        }
        delete entity;
    }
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
