/*
 * Stands between one document view and the control that holds it. What the view reports comes in
 * through the frame's overrides and leaves as an event of the control or as a line to its peers,
 * while menu commands go down to the control or open a settings dialog over the view. Nearly all
 * of it hangs on the control pointer, which is null until the control sets it and again once
 * OnDestroy has run, so the methods test it, directly or through Syncing, before use.
 */
#include "VcControlFrame.h"

#include <cstring>
#include <filesystem>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_view/VcCompareView.h"
#include "dvui/DvMsg.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcSettingsDlgs.h"

namespace {

constexpr unsigned kColorBar = 147;

} // namespace

VcControlFrame::VcControlFrame() {
    // The host object is a member of the frame, so this pointer stays good as long as the frame
    // does.
    frameHost = &controlHost_;
    // File Open waits while the control is kept in step with its peers.
    OnCommand(dvui::ID_FILE_OPEN, [this] {
        if (control)
            control->OnFileOpen();
    });
    OnUpdate(dvui::ID_FILE_OPEN, [this](dvui::DvCmdUI& ui) { ui.Enable(control && !Syncing()); });
    OnCommand(ID_COMPARE, [this] {
        if (control)
            control->OnCompare();
    });
}

void VcControlFrame::ShowColorToolBar(bool show) {
    if (!colorBar.IsCreated()) {
        // Hiding a bar that was never made must not make one, and the bar is a child window, so
        // the frame's own window has to exist first.
        if (!show || !IsCreated())
            return;
        if (!colorBar.CreateEx(this, dvui::TBSTYLE_FLAT | dvui::TBSTYLE_TRANSPARENT,
                               dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_LEFT |
                                   dvui::CBRS_TOOLTIPS | dvui::CBRS_FLYBY) ||
            !colorBar.LoadToolBar(kColorBar))
            return;
        colorImages_.Create(300, 16, 0xFF00FF);
        colorBar.SetImageList(&colorImages_);
    }
    ShowControlBar(&colorBar, show, false);
    if (show)
        VgShowMarkupPickers(colorBar, colorPicker, lineStylePicker, &pickersMade_);
    RecalcLayout();
}

// The message is sent on, not posted, so the sender gets the control's own result; without a
// control it gets 0.
dvui::LRESULT VcControlFrame::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == VD_WM_OPEN_TEMP_FILE)
        return control ? control->SendMessage(msg, wParam, lParam) : 0;
    return VcChildFrame::WindowProc(msg, wParam, lParam);
}

bool VcControlFrame::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    if (OnSettingsCommand(id, ui))
        return true;
    // Only the state query of the markup command is answered here. With a null ui the command is
    // being run, and that goes to the base class, as it does when the view or the control is not
    // there.
    if (id != ID_MARKUP_MODE || !ui || !view || !control)
        return VcChildFrame::OnCmdMsg(id, ui);
    const short type = view->model.fileType;
    const auto* first = static_cast<const VcFile*>(view->model.files.GetHead());
    const char* path = first ? first->path.GetString() : nullptr;
    // The text is looked for anywhere in the path, so set.zip/plan.dwg counts as well as set.zip.
    const bool zip = path && (std::strstr(path, ".zip") || std::strstr(path, ".ZIP"));
    const bool kindAllows = !VdTypeIn(type, {VD_DOC_MEDIA, VD_DOC_QWL, VD_DOC_HTML}) && !zip;
    if (kindAllows && control->Tabs().GetItemCount() > 0) {
        ui->Enable(true);
        ui->SetCheck(view->gl.markupMode == 1 ? 1 : 0);
    } else {
        ui->Enable(false);
        ui->SetCheck(0);
        // The query also changes state: a view left in markup mode drops out of it as soon as its
        // document kind or the lack of tabs rules the mode out.
        view->gl.markupMode = 0;
    }
    return true;
}

// The control has no application to show the settings dialogs: the
// frame shows them over its view, and the options reach this view only.
bool VcControlFrame::OnSettingsCommand(unsigned id, dvui::DvCmdUI* ui) {
    if ((id != ID_OPTIONS && id != ID_PEN_COLORS && id != ID_SHX_FONTS && id != ID_APERTURES) ||
        !view)
        return false;
    // A non-null ui only asks for the command's state, so no dialog may open on this path.
    if (ui) {
        ui->Enable(true);
        if (id == ID_OPTIONS)
            ui->SetCheck(0);
        return true;
    }
    if (id == ID_PEN_COLORS) {
        VcColorSettingDlg().Run(view);
    } else if (id == ID_SHX_FONTS) {
        VcShxFontDlg().Run(view);
    } else if (id == ID_APERTURES) {
        VcApertureDlg().Run(view);
    } else {
        VcOptionDlg dialog(view);
        // Set before Run, so that options applied while the dialog is up already reach the view.
        dialog.onApplied = [this](const VcOptionDlg& d) { ApplyOptions(d); };
        dialog.SetActivePage(0);
        dialog.Run();
    }
    return true;
}

// The alias settings go to the first file of the view only; with no file loaded just the
// background colour changes.
void VcControlFrame::ApplyOptions(const VcOptionDlg& d) {
    if (!view)
        return;
    if (auto* first = static_cast<VcFile*>(view->model.files.GetHead()))
        first->OnIP_Display_Alias_Set(unsigned(d.general.aliasMode), unsigned(d.general.aliasLevel),
                                      0);
    view->gl.backColor = d.general.backColor;
    view->Invalidate(true);
}

// True implies that control is not null; SyncCommand relies on this and uses the pointer without a
// test of its own.
bool VcControlFrame::Syncing() const {
    return control && control->GetSyncMode() != 0;
}

short VcControlFrame::CloseAllFiles() {
    if (!control || !view)
        return 0;
    // The paths are copied out before anything is unloaded, since ClearContents takes away the
    // documents they are read from. Title and tab come last so that they are drawn from the
    // emptied frame.
    std::vector<std::string> paths = control->DocumentPaths(this);
    for (const std::string& path : paths)
        control->ReleaseFile(path.c_str());
    ShowColorToolBar(false);
    ClearContents();
    UpdateTitle();
    control->UpdateFrameTab(this);
    return 1;
}

bool VcControlFrame::FooterHeightInMillimetres() const {
    return control && control->filesAndPrint.footerHeightUnit == 1;
}

std::string VcControlFrameHost::RegistryKeyName() const {
    return "KVT";
}

// The pointer is read from the frame at each call, so the answer follows the control being set and
// cleared.
dvui::DvWnd* VcControlFrameHost::MainWindow() const {
    return frame_.control;
}

bool VcControlFrameHost::OpenDocument(const VcString& path) {
    // OpenFile answers 0 on success, which becomes true here.
    return frame_.control && frame_.control->OpenFile(path, 1, nullptr, 0, 0) == 0;
}

VcToolWindows* VcControlFrameHost::ToolWindows() {
    return &VcControlModule::Instance().ToolWindows();
}

bool VcControlFrame::HasToolItemOfKind(short kind) const {
    for (const VcList* list : {&rightButtons, &bottomButtons})
        if (VgFindIf<VcToolItem>(*list, [kind](VcToolItem* item) { return item->kind == kind; }))
            return true;
    return false;
}

void VcControlFrame::MarkupCommand(const std::string& line) {
    SyncCommand(line);
}

void VcControlFrame::SyncCommand(const std::string& line) {
    // Without the second test a line from a peer would be sent out again while it is applied here,
    // and two peers could pass it back and forth without end.
    if (Syncing() && !control->ApplyingPeerLine())
        control->SendSyncCommand(this, line);
}

void VcControlFrame::MousePressed(short button, unsigned flags, int x, int y) {
    if (!control)
        return;
    // Button 1 is the left press and 2 the right; every other value is reported as a left double
    // click.
    const int event = button == 1   ? VD_EVENT_VIEW_L_BUTTON_DOWN
                      : button == 2 ? VD_EVENT_VIEW_R_BUTTON_DOWN
                                    : VD_EVENT_VIEW_L_BUTTON_DBL_CLK;
    control->FireEvent(event, {DvVariant(static_cast<std::int32_t>(flags)),
                               DvVariant(static_cast<std::int32_t>(x)),
                               DvVariant(static_cast<std::int32_t>(y))});
}

void VcControlFrame::MarkupModeSwitched(short on) {
    // A switch that comes from a peer's line neither fires the event nor fetches markup.
    if (!control || control->ApplyingPeerLine())
        return;
    control->FireEvent(VD_EVENT_MARKUP_MODE, {DvVariant(on)});
    // The fetch follows the event, so a host that changes markupDownloadMode or documentURL in its
    // handler can still affect it. It gets the first document's path, or an empty string when
    // there is none.
    if (on == 1 && control->markupDownloadMode == 1) {
        const std::vector<std::string> docs = control->DocumentPaths(this);
        control->FetchMarkupFile(control->documentURL.c_str(),
                                 docs.empty() ? std::string() : docs.front());
    }
}

void VcControlFrame::MarkupSaved() {
    if (control)
        control->FireEvent(VD_EVENT_MARKUP_IS_SAVED);
}

void VcControlFrame::UserViewAdded(const std::string& name) {
    if (control)
        control->FireEvent(VD_EVENT_SET_USER_DEFINED_VIEW, {DvVariant(name)});
}

void VcControlFrame::PointPicked(double x, double y, double z) {
    if (control)
        control->FireEvent(VD_EVENT_PICK_POSITION, {DvVariant(x), DvVariant(y), DvVariant(z)});
}

// Asking leaves a log entry either way, "SF" for a refusal and "S" for a permission, so call it
// once for each save and not as a mere test. The refusal is logged before the message box goes up.
bool VcControlFrame::SaveAllowed() {
    if (protectionLevel != 0) {
        FailLog("SF");
        VgMessageBox(62957u);
        return false;
    }
    FailLog("S");
    return true;
}

bool VcControlFrame::TrustsPeer(const std::string& peer) const {
    return control && control->TrustsPeer(peer);
}

// The event carries no arguments: the host reads code, file name and key from the control's
// properties, so they are filled before it fires. File and key come from the control's current
// frame, which need not be this one.
void VcControlFrame::FailLog(const char* code) {
    if (!control)
        return;
    control->props.failLogName = code ? code : "";
    // The host hears of it with the file it was about; without one only
    // the code is kept.
    const std::vector<std::string> paths = control->DocumentPaths(control->CurrentFrame());
    if (paths.empty())
        return;
    // Only the last part of the path is given out: /jobs/a/plan.dwg becomes plan.dwg.
    control->props.fileName = std::filesystem::path(paths.front()).filename().string();
    VcControlFrame* shown = control->CurrentFrame();
    control->props.kid = control->filesAndPrint.KeyOf(
        shown && shown->view ? static_cast<const VcFile*>(shown->view->model.files.GetHead())
                             : nullptr);
    control->FireEvent(VD_EVENT_FAIL_LOG);
}

void VcControlFrame::OnDestroy() {
    // The control is told while the frame still knows it; clearing the pointer next makes whatever
    // the base class sets off during its teardown find no control.
    if (control)
        control->FrameDestroyed(this);
    control = nullptr;
    VcChildFrame::OnDestroy();
}
