#include "VcMainFrame.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "dvplatform/DvMessageBox.h"

#include "dvpaint/DvPaint.h"

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "VcApp.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_view/VcCommandStates.h"
#include "dravelin_docframe/VcExplorerPane.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcViewAccess.h"

namespace {

constexpr unsigned kMainToolBar = 128;
constexpr unsigned kColorToolBar = 147;
constexpr unsigned kFrameMenu = 128;
constexpr unsigned kChildMenu = 129;
// The drop-down notification of a tool bar button.
constexpr unsigned TBN_DROPDOWN = static_cast<unsigned>(-710);

// The hand-over's texts: the file name, then the command line's tokens,
// each ended by a zero byte.
std::vector<std::string> SplitBlock(const dvui::DvCopyData& data) {
    std::vector<std::string> parts;
    const char* p = static_cast<const char*>(data.lpData);
    std::string current;
    for (std::uint32_t i = 0; p && i < data.cbData; ++i) {
        if (p[i] == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += p[i];
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Puts the frame's own title back whenever the window system (a maximised
// child) changes it.
class TitleKeeper : public QObject {
public:
    explicit TitleKeeper(VcMainFrame* frame) : frame_(frame) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange)
            frame_->OnUpdateFrameTitle(true);
        return QObject::eventFilter(watched, event);
    }

private:
    VcMainFrame* frame_;
};

} // namespace

void VgPaintMenuRadioMark() {
    dvp::DvImage* mark = dvui::DvMenuRadioBitmap();
    if (!mark)
        return;
    const int w = mark->Width(), h = mark->Height();
    mark->Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(mark));
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, 0);
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(0);
    dc->SelectPen(pen);
    dc->SelectBrush(brush);
    const int l = w / 2 - 2, t = h / 2 - 2, r = w - w / 2 + 2, b = h - h / 2 + 2;
    // The whole ellipse: both rays on the same point.
    dc->Chord(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2);
    dc.reset();
    dvp::DvDeleteObject(pen);
    dvp::DvDeleteObject(brush);
}

VcMainFrame::VcMainFrame() {
    VgPaintMenuRadioMark();
    OnCommand(ID_VIEW_EXPLORER, [this] { ToggleBar(explorerBar); });
    OnUpdate(ID_VIEW_EXPLORER, [this](dvui::DvCmdUI& ui) {
        ui.Enable(explorerBar.IsCreated());
        ui.SetCheck(explorerBar.IsCreated() && explorerBar.IsVisible() ? 1 : 0);
    });
    OnCommand(ID_VIEW_OUTPUT, [this] { ToggleBar(outputBar); });
    OnUpdate(ID_VIEW_OUTPUT, [this](dvui::DvCmdUI& ui) {
        ui.Enable(outputBar.IsCreated());
        ui.SetCheck(outputBar.IsCreated() && outputBar.IsVisible() ? 1 : 0);
    });
    OnCommand(ID_FTP_TRANSFER, [this] { OnFtpTransfer(); });
}

VcMainFrame::~VcMainFrame() = default;

bool VcMainFrame::LoadFrame(bool findable) {
    findable_ = findable;
    // Menus, tool bars and bitmaps come from the resource library.
    VcApp* app = VcGetApp();
    dvp::DvModule resources = app && app->resourceModule
                                  ? app->resourceModule
                                  : vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0);
    if (resources)
        dvui::DvSetResourceModule(resources);
    titleText = "Dravelin";
    return CreateFrame(titleText.c_str());
}

int VcMainFrame::OnCreate() {
    // 1. The main tool bar with the texts of its buttons, flat, with its
    // normal and hot pictures.
    constexpr unsigned kBarStyle =
        dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOOLTIPS | dvui::CBRS_FLYBY;
    if (!mainToolBar.CreateEx(this, dvui::TBSTYLE_FLAT, kBarStyle | dvui::CBRS_TOP) ||
        !mainToolBar.LoadToolBar(kMainToolBar, true))
        return -1;
    mainImages_.Create(131, 20, 0x000000);
    mainHotImages_.Create(132, 20, 0x000000);
    mainToolBar.SetImageList(&mainImages_);
    mainToolBar.SetHotImageList(&mainHotImages_);
    // 2. The status bar.
    if (!statusBar.Create(this))
        return -1;
    // 3. The markup colour tool bar, left, hidden until markup mode.
    if (colorToolBar.CreateEx(this, dvui::TBSTYLE_FLAT | dvui::TBSTYLE_TRANSPARENT,
                              kBarStyle | dvui::CBRS_LEFT) &&
        colorToolBar.LoadToolBar(kColorToolBar)) {
        colorImages_.Create(300, 16, 0xFF00FF);
        colorToolBar.SetImageList(&colorImages_);
        colorToolBar.EnableDocking(dvui::CBRS_ALIGN_LEFT);
    }
    // 4. The output bar.
    if (outputBar.Create(this, 400, 200, ID_DOCKING_BAR,
                         dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOP))
        outputBar.SetBarStyle(dvui::CBRS_TOOLTIPS | dvui::CBRS_FLYBY | dvui::CBRS_SIZE_DYNAMIC |
                              dvui::CBRS_FLOAT_MULTI);
    // 5. Docking.
    EnableDocking(dvui::CBRS_ALIGN_ANY);
    mainToolBar.EnableDocking(dvui::CBRS_ALIGN_TOP);
    DockControlBar(&mainToolBar);
    if (colorToolBar.IsCreated()) {
        DockControlBar(&colorToolBar, dvui::AFX_IDW_DOCKBAR_LEFT);
        ShowControlBar(&colorToolBar, false, true);
    }
    if (outputBar.IsCreated()) {
        outputBar.EnableDocking(dvui::CBRS_ALIGN_BOTTOM);
        DockControlBar(&outputBar, dvui::AFX_IDW_DOCKBAR_BOTTOM);
        ShowControlBar(&outputBar, false, false);
        FloatControlBar(&outputBar, {150, 150}, dvui::CBRS_ALIGN_BOTTOM);
    }
    // 6. The logo on the top dock bar.
    if (vgGVariable.animation == 1 && (GetDockingAlignment() & dvui::CBRS_ALIGN_TOP) &&
        logoButton.Create(this, {0, 0, 32, 32}, ID_LOGO_BUTTON))
        logoButton.LoadImages(310, 310, 46, 0xFFFFFF);
    // 7. The explorer bar with its tabs.
    explorerBar.ownerFrame = this;
    if (explorerBar.Create(this, 200, 500, ID_DOCKING_BAR,
                           dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOP)) {
        explorerBar.SetBarStyle(dvui::CBRS_ALIGN_LEFT | dvui::CBRS_TOOLTIPS |
                                dvui::CBRS_SIZE_DYNAMIC);
        explorerBar.EnableDocking(dvui::CBRS_ALIGN_LEFT);
        DockControlBar(&explorerBar, dvui::AFX_IDW_DOCKBAR_LEFT);
        explorerBar.AddView("FILE", VcRuntimeClassOf<VcExplorerView>());
        explorerBar.AddView("FTP", VcRuntimeClassOf<VcFtpView>());
        VcString title;
        title.LoadStringA(62920);
        explorerBar.SetWindowText(title.GetString());
        explorerBar.EnableDocking(dvui::CBRS_ALIGN_ANY);
        ShowControlBar(&explorerBar, true, false);
    }
    if (QWidget* w = dvui::DvFrameWidget(this)) {
        titleKeeper_ = std::make_unique<TitleKeeper>(this);
        w->installEventFilter(titleKeeper_.get());
    }
    SetMenus(kFrameMenu, kChildMenu);
    // The bars come back where the last run left them.
    LoadBarState(VD_BAR_STATE);
    // Only markup mode shows the colour tool bar, whatever the last run left.
    if (colorToolBar.IsCreated())
        ShowControlBar(&colorToolBar, false, false);
    SetMessageText(dvui::AFX_IDS_IDLEMESSAGE);
    if (findable_) {
        server_ = std::make_unique<dvui::DvInstanceServer>(this);
        // Another instance already listening keeps the name; this one then
        // runs on its own.
        server_->Listen(VD_INSTANCE_NAME);
    }
    return 0;
}

void VcMainFrame::ToggleBar(dvui::DvControlBar& bar) {
    if (bar.IsCreated())
        ShowControlBar(&bar, !bar.IsVisible(), false);
}

short VcMainFrame::ShowColorToolBar(short show) {
    if (!colorToolBar.IsCreated())
        return 0;
    if (show == 0) {
        ShowControlBar(&colorToolBar, false, true);
        return 0;
    }
    ShowControlBar(&colorToolBar, true, true);
    VgShowMarkupPickers(colorToolBar, colorPicker, lineStylePicker, &pickersMade_);
    return 0;
}

void VcMainFrame::OnFtpTransfer() {
    if (!explorerBar.IsCreated())
        return;
    auto* ftp = explorerBar.GetView<VcFtpView>();
    if (!ftp || ftp->TransferFiles(0, "", "", "", "", 21, 0) == 2)
        return;
    if (!ftp->IsWindowVisible()) {
        ShowControlBar(&explorerBar, true, false);
        for (int tab = 0; tab < explorerBar.TabCount(); ++tab)
            if (explorerBar.GetView(tab) == ftp)
                explorerBar.SetActiveView(tab);
    }
}

VcChildFrame* VcMainFrame::ActiveChild() const {
    return dynamic_cast<VcChildFrame*>(MDIGetActive());
}

short VcMainFrame::ReadPlacement(dvui::DvWindowPlacement* p) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (!app || !p)
        return 0;
    std::string text = app->GetProfileString("Settings", "WindowPos");
    int n = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p->flags, &p->showCmd,
                        &p->minPosition.x, &p->minPosition.y, &p->maxPosition.x, &p->maxPosition.y,
                        &p->normalPosition.left, &p->normalPosition.top, &p->normalPosition.right,
                        &p->normalPosition.bottom);
    return n == 10 ? 1 : 0;
}

void VcMainFrame::WritePlacement(const dvui::DvWindowPlacement& p) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (!app)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd,
                  p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y,
                  p.normalPosition.left, p.normalPosition.top, p.normalPosition.right,
                  p.normalPosition.bottom);
    app->WriteProfileString("Settings", "WindowPos", text);
}

void VcMainFrame::RestorePlacement(int showState) {
    dvui::DvWindowPlacement p;
    if (!ReadPlacement(&p)) {
        if (showState != 0)
            ShowWindow(dvui::SW_SHOWMAXIMIZED);
        return;
    }
    if (showState != 1)
        p.showCmd = static_cast<unsigned>(showState);
    else if (p.flags & dvui::WPF_RESTORETOMAXIMIZED)
        p.showCmd = dvui::SW_SHOWMAXIMIZED;
    SetWindowPlacement(p);
}

bool VcMainFrame::AskImageChanges() {
    askedDocuments.clear();
    for (dvui::DvMDIChildWnd* c : MDIChildren()) {
        auto* child = dynamic_cast<VcChildFrame*>(c);
        VcView* view = child ? child->view : nullptr;
        if (!view || view->model.files.IsEmpty())
            continue;
        auto* doc = static_cast<VcFile*>(view->model.files.GetHead());
        askedDocuments.insert(doc);
        if (!doc->changed || view->gl.outputKind == 3)
            continue;
        VcString text;
        VcString format;
        format.LoadStringA(62893);
        text.Format(format.GetString(), doc->path.GetString());
        int answer = VgAfxMessageBox(text.GetString(), dvp::MB_YESNOCANCEL);
        if (answer == dvp::IDCANCEL)
            return false;
        if (answer == dvp::IDYES && dravelin::detail::SaveImageChanges(view) != 0)
            return false;
    }
    return true;
}

void VcMainFrame::OnClose() {
    dvui::DvWindowPlacement p;
    if (GetWindowPlacement(&p)) {
        p.flags = IsZoomed() ? dvui::WPF_RESTORETOMAXIMIZED : 0;
        WritePlacement(p);
    }
    SaveBarState(VD_BAR_STATE);
    VcChildFrame* active = ActiveChild();
    if (!(active && active->view && active->view->gl.outputKind == 3))
        for (dvui::DvMDIChildWnd* c : MDIChildren())
            if (auto* child = dynamic_cast<VcChildFrame*>(c))
                // A cancel keeps the program open.
                if (dravelin::detail::SaveModifiedMarkups(child->view) == VD_MARKUP_CANCELLED)
                    return;
    DvMDIFrameWnd::OnClose();
}

void VcMainFrame::OnSize(unsigned type, int cx, int cy) {
    DvMDIFrameWnd::OnSize(type, cx, cy);
    PostRecalcLayout();
}

void VcMainFrame::RecalcLayout() {
    DvMDIFrameWnd::RecalcLayout();
    logoButton.RecalcPosition();
}

void VcMainFrame::OnUpdateFrameTitle(bool) {
    QWidget* w = dvui::DvFrameWidget(this);
    const QString title = QString::fromStdString(titleText);
    if (w && w->windowTitle() != title)
        w->setWindowTitle(title);
}

void VcMainFrame::OnDestroy() {
    if (QWidget* w = dvui::DvFrameWidget(this); w && titleKeeper_)
        w->removeEventFilter(titleKeeper_.get());
    titleKeeper_.reset();
    server_.reset();
    DvMDIFrameWnd::OnDestroy();
}

bool VcMainFrame::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    return VgStopWaitingCommand(id, ui, VgAppToolWindows()) || DvMDIFrameWnd::OnCmdMsg(id, ui);
}

bool VcMainFrame::OnCopyData(const dvui::DvCopyData& data) {
    return TakeHandOver(data) != 0;
}

dvui::LRESULT VcMainFrame::TakeHandOver(const dvui::DvCopyData& data) {
    if (data.dwData != VD_HANDOVER_CODE)
        return 0;
    std::vector<std::string> parts = SplitBlock(data);
    if (parts.size() < 2 || parts[0].empty())
        return 0;
    VcApp* app = VcGetApp();
    if (!app)
        return 0;
    VcApp::HandOverJob job{parts[0], {parts.begin() + 2, parts.end()}, parts[1], {}};
    // A direct batch print is the caller's job: its outcome is the caller's
    // answer. Anything else is answered now; what it shows stays here.
    const VcCommandLine cl = VgParseCommandLine(job.args);
    // Nor does it wait for this instance's user: while a box or a request
    // is under way here, the caller prints it itself.
    if (cl.Has('p') && !cl.Has('g') && app->AskingTheUser())
        return VD_HANDOVER_BUSY;
    if (cl.Has('p') && !cl.Has('g') && data.answerLater && *data.answerLater) {
        job.answer = std::move(*data.answerLater);
        *data.answerLater = nullptr;
    }
    app->QueueHandOver(std::move(job));
    return 1;
}

dvui::LRESULT VcMainFrame::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == dvui::WM_CLOSE && !AskImageChanges())
        return 0;
    // The hand-over answers 1 when the request is taken (a direct batch
    // print: 1 when all was printed, 2 when something failed).
    if (msg == dvui::WM_COPYDATA && lParam)
        if (const dvui::LRESULT taken =
                TakeHandOver(*reinterpret_cast<const dvui::DvCopyData*>(lParam)))
            return taken;
    if (msg == vgLogoClickMessage)
        return 0;
    if (msg == dvui::WM_NOTIFY) {
        auto* header = reinterpret_cast<const dvui::DvNmHdr*>(lParam);
        if (header && header->code == TBN_DROPDOWN)
            return 0;
    }
    if (msg != VD_WM_HANDOVER_FILE)
        return DvMDIFrameWnd::WindowProc(msg, wParam, lParam);
    // The request as "dravelin.tmp" holds it: the file name, then the
    // command line; the file is read once.
    std::string socket = dvui::DvInstanceSocketPath(VD_INSTANCE_NAME);
    std::string tmp = socket.substr(0, socket.rfind('/') + 1) + "dravelin.tmp";
    std::string file, line, folder;
    {
        std::ifstream in(tmp);
        if (!in || !std::getline(in, file))
            return 0;
        std::getline(in, line);
        std::getline(in, folder);
    }
    std::remove(tmp.c_str());
    if (file.size() > 255)
        file.resize(255);
    if (line.size() > 1023)
        line.resize(1023);
    if (!file.empty())
        if (VcApp* app = VcGetApp())
            app->QueueHandOver({file, VgSplitCommandLine(line), folder, {}});
    return 1;
}
