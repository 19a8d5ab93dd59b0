#include "corvane/VcMarkupLayer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VgGVariable.h"
#include "dvplatform/DvUser.h"
#include "VcGLBridge.h"
#include "VcMarkupLibrary.h"
#include "VgDeviceInt.h"

namespace {

void CopyText(char (&out)[VD_MARKUP_TEXT_SIZE], const char* text) {
    std::snprintf(out, sizeof out, "%.*s", VD_MARKUP_TEXT_SIZE - 1, text ? text : "");
}

void DefaultUser(char (&out)[VD_MARKUP_TEXT_SIZE]) {
    if (vgGVariable.userName[0]) {
        CopyText(out, vgGVariable.userName);
        return;
    }
    std::string name = dvp::LogonUserName();
    CopyText(out, name.empty() ? "None" : name.substr(0, 255).c_str());
}

void Today(char (&out)[VD_MARKUP_TEXT_SIZE]) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::snprintf(out, sizeof out, "%d.%d.%d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

// The current page of the context's model, or none.
struct PageFilter {
    explicit PageFilter(VcGL* gl) : known(corvane::detail::ModelPage(gl, &page)) {}
    bool Passes(const VcEntity* e) const { return !known || VcMarkupLayer::IsOnPage(e, page); }
    unsigned page = 0;
    bool known;
};

} // namespace

VcMarkupLayer::VcMarkupLayer() : VcMarkupLayer(nullptr, nullptr) {}

VcMarkupLayer::VcMarkupLayer(const char* name_, const char* user_) {
    CopyText(name, name_ ? name_ : "Default");
    if (user_)
        CopyText(user, user_);
    else
        DefaultUser(user);
    Today(date);
}

VcMarkupLayer::~VcMarkupLayer() {
    VgForEach<VcEntity>(entList, [](VcEntity* e) { delete e; });
    entList.RemoveAll();
}

short VcMarkupLayer::AddEntity(VcEntity* entity) {
    if (!entity)
        return 1;
    entList.AddTail(entity);
    VcMinMax box;
    entity->GetMBox(&box);
    mbox.AddToMinMax(&box);
    return 0;
}

VcEntity* VcMarkupLayer::GetSubEntity(unsigned id) {
    return VgFindIf<VcEntity>(entList,
                              [&](VcEntity* e) { return e->visible != 0 && e->GetID() == id; });
}

bool VcMarkupLayer::IsOnPage(const VcEntity* entity, unsigned page) {
    const VS_DBINFO* record = entity->GetViewRecord();
    return !record || record->page == page;
}

short VcMarkupLayer::SetMBox(unsigned page) {
    mbox.InitValue();
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (e->visible == 0 || !IsOnPage(e, page))
            return;
        VcMinMax box;
        e->GetMBox(&box);
        mbox.AddToMinMax(&box);
    });
    return 0;
}

short VcMarkupLayer::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

void VcMarkupLayer::SettingPen(VcGL* gl, VcEntity* entity) const {
    if (colorByLayer == 1)
        corvane::detail::SettingPen(gl, 0, 0, color);
    else
        corvane::detail::SettingPen(gl, entity->attrib.lineType,
                                    VgClampToInt(entity->attrib.width, kVgPenWidthLimit),
                                    entity->attrib.color);
}

short VcMarkupLayer::Draw(VcGL* gl) {
    PageFilter filter(gl);
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (e->visible == 0 || !filter.Passes(e))
            return;
        SettingPen(gl, e);
        e->Draw(gl);
    });
    return 0;
}

short VcMarkupLayer::DrawEntity(VcGL* gl, VcEntity* entity) {
    if (!entity)
        return 1;
    short was = corvane::detail::SwapDisplayType(gl, 2);
    SettingPen(gl, entity);
    entity->Draw(gl);
    corvane::detail::SwapDisplayType(gl, was);
    return 0;
}

short VcMarkupLayer::DrawForPicking(VcGL* gl) {
    PageFilter filter(gl);
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (e->visible == 0 || !filter.Passes(e))
            return;
        corvane::detail::LoadPushName(gl, e->GetID());
        e->DrawForPicking(gl);
        corvane::detail::PopName(gl);
    });
    return 0;
}

short VcMarkupLayer::IsEntity(VcEntity* entity) {
    return entity && entList.Find(entity) ? 1 : 0;
}

short VcMarkupLayer::SaveMarkupLayer(FILE* stream) {
    return SaveLayerBlock(stream, corvane::detail::SaveEntityEntry());
}

short VcMarkupLayer::SaveLayerBlock(FILE* stream, short (*writer)(FILE*, VcMarkupLayer*)) {
    if (!stream)
        return 1;
    std::fprintf(stream, "LAYER_BEGIN\n%s\n%s\n%s\n%d\n%d\n%d\n",
                 corvane::detail::OneLine(name).c_str(), corvane::detail::OneLine(user).c_str(),
                 corvane::detail::OneLine(date).c_str(), static_cast<int32_t>(color), visible,
                 colorByLayer);
    if (writer)
        writer(stream, this);
    std::fputs("LAYER_END\n", stream);
    return 0;
}
