#include "TlSection.h"

#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace tl {

void AddSectionLine(VcList* lines, const VcPoint3D& a, const VcPoint3D& b) {
    if (!lines)
        return;
    VcPoint3D start = a, end = b;
    auto* line = new Vc3DLine(start, end, kSectionLineColour);
    if (!lines->AddTail(line))
        delete line;
}

SectionResult::~SectionResult() {
    delete result_; // only when it was never handed over
}

void SectionResult::AddSet(const VcTriSet& from, const std::vector<VcPoint3D>& corners) {
    const int triangles = int(corners.size() / 3);
    if (triangles == 0)
        return;
    if (!result_) {
        VcFacetData data;
        data.NewFacetList();
        result_ = data.facetList;
        result_->SetColor(cut_.attrib.color);
    }
    VcTriSet* set = result_->AddFirmTriSet(triangles);
    if (!set)
        return;
    set->attribute = from.attribute;
    set->transparency = from.transparency;
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k)
            set->FirmVertexAdd(t, k, corners[size_t(3 * t + k)]);
    short mode = 0;
    result_->ReOrder(set, mode);
}

void SectionResult::HandOver(VcList* kept) {
    if (!result_)
        return;
    result_->SetMBox();
    if (kept && kept->AddTail(result_))
        result_ = nullptr;
}

} // namespace tl
