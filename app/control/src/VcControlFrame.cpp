#include "VcControlFrame.h"

#include "corvane/VcFile.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"

short VcControlFrame::CloseAllFiles() {
    if (!control || !view)
        return 0;
    std::vector<std::string> paths = control->DocumentPaths(this);
    for (const std::string& path : paths)
        control->ReleaseFile(path.c_str());
    ShowColorToolBar(false);
    ClearContents();
    UpdateTitle();
    control->UpdateFrameTab(this);
    return 1;
}

std::string VcControlFrame::RegistryKeyName() const {
    return "KVT";
}

dvui::DvWnd* VcControlFrame::MainWindow() const {
    return control;
}

bool VcControlFrame::OpenDocument(const VcString& path) {
    return control && control->OpenFile(path, 1, nullptr, 0, 0) == 0;
}

void VcControlFrame::AddToRecentFiles(const VcString&) {
    // The control keeps no recent files: its host decides what is opened.
}

VcToolWindows& VcControlFrame::ToolWindows() {
    return VcControlModule::Instance().ToolWindows();
}

bool VcControlFrame::HasToolItemOfKind(short kind) const {
    for (const VcList* list : {&rightButtons, &bottomButtons}) {
        unsigned int* pos = list->GetHeadPosition();
        while (pos)
            if (static_cast<VcToolItem*>(list->GetNext(pos))->kind == kind)
                return true;
    }
    return false;
}

void VcControlFrame::MarkupCommand(const std::string& line) {
    if (control && control->GetSyncMode() != 0)
        control->SendSyncCommand(this, line);
}

bool VcControlFrame::TrustsPeer(const std::string& peer) const {
    return control && control->TrustsPeer(peer);
}

void VcControlFrame::FailLog(const char* code) {
    if (!control)
        return;
    control->props.failLogName = code ? code : "";
    control->FireEvent(10);
}

void VcControlFrame::OnDestroy() {
    if (control)
        control->FrameDestroyed(this);
    control = nullptr;
    VcChildFrame::OnDestroy();
}
