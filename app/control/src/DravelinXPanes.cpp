// The dispatch members for the control's panes, trees, dialogs, progress and output windows.
#include <memory>

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "VcControlFrame.h"
#include "VcControlOutputDlg.h"

struct VcControlPanes {
    std::unique_ptr<VcControlOutputDlg> output;
};

void VcControlPanesDeleter::operator()(VcControlPanes* panes) const {
    delete panes;
}

VcControlOutputDlg* DravelinX::OutputWindow() {
    if (!IsCreated())
        return nullptr;
    if (!panes_)
        panes_.reset(new VcControlPanes);
    if (!panes_->output) {
        panes_->output = std::make_unique<VcControlOutputDlg>(this);
        panes_->output->owner = this;
    }
    return panes_->output.get();
}

void DravelinX::AddOutputText(const std::string& text, short fire, std::int32_t x, std::int32_t y,
                              const std::string& first, const std::string& second) {
    output.push_back(text);
    if (VcControlOutputDlg* window = OutputWindow())
        window->AddText(text, fire, x, y, first, second);
}

void VcControlFrame::OnClose() {
    if (!control) {
        VcChildFrame::OnClose();
        return;
    }
    if (view && view->SaveModifiedMarkups() == VD_MARKUP_CANCELLED)
        return;
    std::vector<DvVariant> none;
    DvVariant result;
    if (control->Invoke("Unload", DV_DISPATCH_METHOD, none, &result) != DV_S_OK)
        CloseAllFiles();
}

bool DravelinX::CallPanes(const VcDispatchMember& member, unsigned /*kind*/,
                          std::vector<DvVariant>& args, DvVariant* result) {
    switch (member.dispid) {
    case 80: { // EnableOutputBar
        std::int16_t show = 0;
        VcControlOutputDlg* window = OutputWindow();
        if (window && args[0].ToShort(&show) && (show == 0 || show == 1))
            window->ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE);
        *result = DvVariant(static_cast<std::int16_t>(window ? 1 : 0));
        return true;
    }
    default:
        return false;
    }
}
