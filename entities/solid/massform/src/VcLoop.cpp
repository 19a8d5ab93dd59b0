#include "massform/VcLoop.h"

#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "massform/MfIges.h"

namespace {

// The curves of a list in order; none for a null list.
std::vector<VcEntity*> Curves(const VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        if (auto* e = static_cast<VcEntity*>(list->GetNext(pos)))
            out.push_back(e);
    return out;
}

void DeleteCurves(VcList*& list) {
    for (VcEntity* e : Curves(list))
        delete e;
    delete list;
    list = nullptr;
}

constexpr int32_t kCurveCountDiffers = 4194304;
constexpr size_t kCompositeLine = 62;
constexpr const char* kParamStatus = "00010500";

} // namespace

VcLoop::VcLoop() = default;

VcLoop::~VcLoop() {
    DeleteCurves(modelCurves);
    DeleteCurves(paramCurves);
}

short VcLoop::SetMBox() {
    mbox.InitValue();
    if (!modelCurves)
        return 1;
    for (VcEntity* e : Curves(modelCurves)) {
        if (e->visible != 1)
            continue;
        VcMinMax box;
        e->SetMBox();
        e->GetMBox(&box);
        mbox.AddToMinMax(&box);
    }
    return 0;
}

short VcLoop::Draw(VcGL* gl) {
    for (VcEntity* e : Curves(modelCurves))
        if (e->visible == 1)
            e->Draw(gl);
    return 0;
}

short VcLoop::MakeAproxPoly(double lod) {
    for (VcEntity* e : Curves(modelCurves))
        if (e->visible == 1)
            e->MakeAproxPoly(lod);
    return 0;
}

short VcLoop::DrawForPicking(VcGL* gl) {
    gl->VcglLoadName(GetID());
    gl->VcglPushName(GetID());
    for (VcEntity* e : Curves(modelCurves)) {
        if (e->visible != 1)
            continue;
        gl->VcglLoadName(e->GetID());
        gl->VcglPushName(e->GetID());
        e->Draw(gl);
        gl->VcglPopName();
    }
    gl->VcglPopName();
    return 0;
}

short VcLoop::Transform(VcTMat& m) {
    for (VcEntity* e : Curves(modelCurves)) {
        e->Transform(m);
        e->SetMBox();
    }
    return 0;
}

int32_t VcLoop::IsSame(VcEntity* other, VcGL*, double tol, unsigned char flag) {
    auto* loop = dynamic_cast<VcLoop*>(other);
    if (!loop || other->GetEntType() != GetEntType())
        return 1;
    const std::vector<VcEntity*> model = Curves(modelCurves),
                                 otherModel = Curves(loop->modelCurves);
    const std::vector<VcEntity*> params = Curves(paramCurves),
                                 otherParams = Curves(loop->paramCurves);
    if (model.size() != otherModel.size() || params.size() != otherParams.size())
        return kCurveCountDiffers;
    for (size_t i = 0; i < model.size(); ++i)
        if (int32_t r = model[i]->IsSame(otherModel[i], nullptr, tol, flag))
            return r;
    for (size_t i = 0; i < params.size(); ++i)
        if (int32_t r = params[i]->IsSame(otherParams[i], nullptr, tol, flag))
            return r;
    return 0;
}

short VcLoop::GetProperty(VcGL*, VcString*) {
    return 1;
}

uint32_t VcLoop::WriteIgesComposite(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                    VcList* curves, const char* status) {
    std::vector<uint32_t> members;
    for (VcEntity* e : Curves(curves)) {
        const uint32_t before = dirSeq;
        const uint32_t pointer = e->ExportToIges(dir, param, dirSeq, paramSeq, status, 0);
        // A curve that wrote no record has no pointer to refer to, whatever
        // it answered.
        if (dirSeq != before && pointer != 0)
            members.push_back(pointer);
    }
    if (members.empty())
        return 0;
    massform::IgesLines lines;
    lines.Pack("102," + massform::Int(static_cast<long long>(members.size())) + ",",
               kCompositeLine);
    for (size_t i = 0; i < members.size(); ++i)
        lines.Pack(massform::Int(members[i]) + (i + 1 < members.size() ? "," : ";"),
                   kCompositeLine);
    massform::IgesEntry entry;
    entry.type = 102;
    entry.status = status;
    entry.label = "COMCV";
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

uint32_t VcLoop::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                              const char* status, uint32_t surface) {
    const uint32_t paramCurve =
        WriteIgesComposite(dir, param, dirSeq, paramSeq, paramCurves, kParamStatus);
    const uint32_t modelCurve = WriteIgesComposite(dir, param, dirSeq, paramSeq, modelCurves,
                                                   massform::kIgesDependentStatus);
    massform::IgesLines lines;
    lines.Line({"142,", "0,", massform::Int(surface) + ",", massform::Int(paramCurve) + ",",
                massform::Int(modelCurve) + ",", massform::Int(prefRep) + ";"});
    massform::IgesEntry entry;
    entry.type = 142;
    entry.status = status;
    entry.label = "CVONPSF";
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

short VcLoop::MakeMesh(VcGL*, double) {
    return 0;
}

unsigned VcLoop::GetSurfaceInfo(int&, int&, double&, double&, VcPoint3D*) {
    return 1;
}

unsigned VcLoop::GetCenterPt(VcPoint3D*, VcPoint3D*, VcPoint3D*, VcPoint3D*, double&) {
    return 1;
}
