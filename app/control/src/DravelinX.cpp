#include "dravelin_control/DravelinX.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <strings.h>
#include <unistd.h>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"

#include "dravelin_control/VcControlModule.h"
#include "dravelin_view/VcCompareView.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvApp.h"
#include "dvui/DvBars.h"
#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcControlBars.h"
#include "VcControlFrame.h"
#include "VcControlKeys.h"
#include "VcFilesAndPrint.h"
#include "dravelin_docframe/VgPackageOpen.h"
#include "dravelin_docframe/VgUnzip.h"
#include "dravelin_docframe/VcProgressWnd.h"

namespace {

constexpr unsigned kToolBarId = 153;
constexpr int kShow = dvui::SW_SHOW;
constexpr int kHide = dvui::SW_HIDE;

// Reports may come from a drawing thread and reach the user-interface loop
// after their control is gone: they find it in this set first.
std::mutex gLiveLock;
std::set<const DravelinX*> gLive;

bool Alive(const DravelinX* x) {
    std::lock_guard guard(gLiveLock);
    return gLive.count(x) != 0;
}

void ReportStatus(int pane, const char* text, void* status) {
    auto* x = static_cast<DravelinX*>(status);
    std::string copy = text ? text : "";
    dvui::DvRunOnUiThread([x, pane, copy] {
        if (Alive(x))
            x->SetStatusText(pane, copy.c_str());
    });
}

// A load's messages (what it left out, why it failed) reach the host.
void ReportOutput(void* output, VcString& text, short fire, int32_t px, int32_t py,
                  const char* first, const char* second) {
    auto* x = static_cast<DravelinX*>(output);
    std::string copy = text.GetString() ? text.GetString() : "";
    std::string a = first ? first : "";
    std::string b = second ? second : "";
    dvui::DvRunOnUiThread([x, copy, fire, px, py, a, b] {
        if (Alive(x))
            x->AddOutputText(copy, fire, px, py, a, b);
    });
}

bool SamePath(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Inside the folder (compared without case, as a prefix of whole names).
bool Inside(const std::string& path, std::string folder) {
    if (folder.empty())
        return false;
    if (folder.back() != '/')
        folder += '/';
    return path.size() > folder.size() &&
           strncasecmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

std::string MarkupPathOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".mrk";
    return path.substr(0, dot) + ".mrk";
}

} // namespace

DravelinX::DravelinX()
    : tabs_(std::make_unique<dvui::DvTabCtrl>()), toolBar_(std::make_unique<dvui::DvToolBar>()),
      statusBar_(std::make_unique<VcStatusBar>()) {
    // The host owns the control: its window going does not delete it.
    SetAutoDelete(false);
    current_ = new VcControlFrame;
    OnCommand(dvui::ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_COMPARE, [this] { OnCompare(); });
    std::lock_guard guard(gLiveLock);
    gLive.insert(this);
}

DravelinX::~DravelinX() {
    {
        std::lock_guard guard(gLiveLock);
        gLive.erase(this);
    }
    ReleaseAllFiles();
    if (IsCreated())
        DestroyWindow();
    for (const std::string& folder : packageFolders_)
        VgRemovePackageFolder(folder);
    // The folder of the control's own downloads goes with it.
    if (!downloadFolder.empty() && madeFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(downloadFolder, ignored);
    }
    // The first frame when its window was never made.
    if (current_ && frames_.empty())
        delete current_;
}

bool DravelinX::Create(dvui::DvWnd* parent, const dvui::DvRect& r) {
    return CreateChild(parent, r, 0, true);
}

QWidget* DravelinX::Widget() const {
    return dvui::DvFrameWidget(this);
}

dvui::DvToolBar& DravelinX::ToolBar() const {
    return *toolBar_;
}

int DravelinX::OnCreate() {
    if (DvFrameWnd::OnCreate() == -1)
        return -1;
    if (!toolBar_->CreateEx(this, dvui::TBSTYLE_FLAT,
                            dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_ALIGN_TOP |
                                dvui::CBRS_BORDER_BOTTOM | dvui::CBRS_FLYBY | dvui::CBRS_TOOLTIPS,
                            dvui::AFX_IDW_TOOLBAR) ||
        !toolBar_->LoadToolBar(kToolBarId))
        return -1;
    if (!statusBar_->Create(this))
        return -1;
    if (NewFrame() != 0)
        return -1;
    keys_ = std::make_unique<VcControlKeys>(*this);
    created_ = true;
    const dvui::DvRect client = GetClientRect();
    width_ = client.Width();
    height_ = client.Height();
    RecalcLayout();
    return 0;
}

void DravelinX::OnDestroy() {
    keys_.reset();
    // The frames go with the window; none is addressed after this.
    for (VcControlFrame* f : frames_)
        f->control = nullptr;
    frames_.clear();
    tabFrames_.clear();
    current_ = nullptr;
    DvFrameWnd::OnDestroy();
}

short DravelinX::NewFrame() {
    VcControlFrame* frame = nullptr;
    if (frames_.empty()) {
        if (!tabs_->IsCreated()) {
            if (!tabs_->Create(this, dvui::TCS_BOTTOM, {0, 0, 100, 100}, ID_CONTROL_TABS))
                return 1;
            tabs_->ShowWindow(kHide);
        }
        frame = current_ ? current_ : new VcControlFrame;
    } else {
        frame = new VcControlFrame;
    }
    frame->control = this;
    if (!frame->CreateChild(this, {0, 0, 0, 0}, 0, false)) {
        // A frame whose window failed deletes itself.
        if (frame == current_)
            current_ = frames_.empty() ? nullptr : frames_.back();
        VgAfxMessageBoxFunc
            ? VgAfxMessageBoxFunc("For lack of resource, no more window can be open.\nAfter "
                                  "closing other windows, try again.",
                                  0, dvp::MB_ICONERROR)
            : 0;
        return 1;
    }
    frame->ShowWindow(kHide);
    if (frame->view) {
        frame->view->gl.PrintpWndSet(VcControlModule::Instance().ProgressWindow(), this, this);
        VgConnectReportCallbacks(frame->view->gl);
        frame->view->gl.statusCallback = ReportStatus;
        frame->view->gl.outputCallback = ReportOutput;
    }
    frames_.push_back(frame);
    current_ = frame;
    return 0;
}

void DravelinX::OnSize(unsigned type, int cx, int cy) {
    DvFrameWnd::OnSize(type, cx, cy);
    width_ = cx;
    height_ = cy;
    RecalcLayout();
}

void DravelinX::RecalcLayout() {
    if (!created_)
        return;
    const int W = width_;
    const int H = height_;
    const int T = toolBarShow_ == kShow ? kControlToolBarHeight : 0;
    const int S = statusBarShow_ == kShow ? kControlStatusBarHeight : 0;
    if (toolBar_->IsCreated()) {
        if (toolBarShow_ == kShow)
            toolBar_->MoveWindow(0, 0, W, kControlToolBarHeight);
        toolBar_->ShowWindow(toolBarShow_);
        if (current_)
            toolBar_->OnUpdateCmdUI(current_, false);
    }
    if (statusBar_->IsCreated()) {
        if (statusBarShow_ == kShow)
            statusBar_->MoveWindow(0, H - kControlStatusBarHeight, W, kControlStatusBarHeight);
        statusBar_->ShowWindow(statusBarShow_);
    }
    if (!current_)
        return;
    const int area = std::max(0, H - S - T);
    if (frames_.size() >= 2) {
        for (VcControlFrame* f : frames_)
            if (f != current_)
                f->ShowWindow(kHide);
        // The frame stands over the tab strip's area and leaves the bottom
        // of it, where the tabs are, free.
        const int frameHeight = std::max(0, H - S - kControlTabReserve);
        const int strip = std::max(0, area - frameHeight);
        tabs_->MoveWindow(0, T + frameHeight, W, strip);
        tabs_->ShowWindow(kShow);
        current_->MoveWindow(0, T, W, frameHeight);
        current_->ShowWindow(kShow);
    } else {
        tabs_->ShowWindow(kHide);
        current_->MoveWindow(0, T, W, area);
        current_->ShowWindow(kShow);
    }
}

void DravelinX::EnableToolBar(bool show) {
    props.toolBar = show;
    toolBarShow_ = show ? kShow : kHide;
    RecalcLayout();
}

void DravelinX::EnableStatusBar(bool show) {
    props.statusBar = show;
    statusBarShow_ = show ? kShow : kHide;
    RecalcLayout();
}

short DravelinX::UpdateFrameTab(VcControlFrame* frame) {
    if (!frame || !tabs_->IsCreated())
        return 1;
    const std::string title = frame->GetTitle();
    auto at = std::find(tabFrames_.begin(), tabFrames_.end(), frame);
    if (at != tabFrames_.end()) {
        tabs_->SetItemText(static_cast<int>(at - tabFrames_.begin()), title.c_str());
    } else {
        const int index = tabs_->InsertItem(tabs_->GetItemCount(), title.c_str());
        tabFrames_.insert(tabFrames_.begin() + index, frame);
        if (index > 0)
            tabs_->SetCurSel(index);
    }
    RecalcLayout();
    return 0;
}

short DravelinX::RemoveFrameTab(VcControlFrame* frame) {
    auto at = std::find(tabFrames_.begin(), tabFrames_.end(), frame);
    if (at == tabFrames_.end())
        return 1;
    tabs_->DeleteItem(static_cast<int>(at - tabFrames_.begin()));
    tabFrames_.erase(at);
    frames_.erase(std::remove(frames_.begin(), frames_.end(), frame), frames_.end());
    return 0;
}

VcControlFrame* DravelinX::GetTabFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(tabFrames_.size()))
        return nullptr;
    return tabFrames_[static_cast<size_t>(index)];
}

void DravelinX::FrameDestroyed(VcControlFrame* frame) {
    RemoveFrameTab(frame);
    frames_.erase(std::remove(frames_.begin(), frames_.end(), frame), frames_.end());
    if (current_ == frame) {
        const int sel = tabs_->IsCreated() ? tabs_->GetCurSel() : -1;
        current_ = GetTabFrame(sel);
        if (!current_ && !frames_.empty())
            current_ = frames_.back();
    }
    RecalcLayout();
}

void DravelinX::SelectTab(int index) {
    if (!GetTabFrame(index))
        return;
    tabs_->SetCurSel(index);
    OnTabSelChange();
}

dvui::LRESULT DravelinX::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == dvui::WM_NOTIFY && wParam == ID_CONTROL_TABS) {
        const auto* header = reinterpret_cast<const dvui::DvNmHdr*>(lParam);
        if (header && header->code == dvui::TCN_SELCHANGE)
            OnTabSelChange();
        return 0;
    }
    if (msg == VD_WM_OPEN_TEMP_FILE)
        return OpenTempFileRecord(reinterpret_cast<const void*>(lParam),
                                  static_cast<std::size_t>(wParam)) == 0
                   ? 1
                   : 0;
    return DvFrameWnd::WindowProc(msg, wParam, lParam);
}

bool DravelinX::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    return (current_ && current_->IsCreated() && current_->OnCmdMsg(id, ui)) ||
           DvFrameWnd::OnCmdMsg(id, ui);
}

void DravelinX::OnTabSelChange() {
    VcControlFrame* frame = GetTabFrame(tabs_->GetCurSel());
    if (!frame)
        return;
    current_ = frame;
    RecalcLayout();
    if (frame->view)
        SetActiveView(frame->view);
    protectionLevel = frame->protectionLevel;
    TabChanged();
}

std::vector<std::string> DravelinX::DocumentPaths(const VcControlFrame* frame) const {
    std::vector<std::string> out;
    if (!frame || !frame->view)
        return out;
    VgForEach<VcFile>(frame->view->model.files, [&out](const VcFile& doc) {
        if (doc.path.GetString())
            out.emplace_back(doc.path.GetString());
    });
    return out;
}

// ---- the open road ----

namespace {

// The caller's level as the frame keeps it, raised by the read option.
short FrameLevel(short level, short kept, short readOption) {
    short out = kept;
    switch (level) {
    case 0:
        out = 0;
        break;
    case 1:
        out = 2;
        break;
    case 2:
        out = 1;
        break;
    case 3:
        out = 3;
        break;
    default:
        break;
    }
    if (readOption == 1 && (out == 0 || out == 2))
        out = 1;
    else if (readOption == 2 && out == 0)
        out = 2;
    else if (readOption == 3)
        out = 3;
    return out;
}

} // namespace

short DravelinX::OpenFile(VcString path, short newWindow, VcControlFrame** outFrame,
                          short toolButtons, short level) {
    char longPath[VD_FILENAME_SIZE] = {};
    if (path.GetString() && path.GetLength() < VD_FILENAME_SIZE &&
        VgMakeLongFileName(path.GetString(), longPath) == 0 && longPath[0])
        path = longPath;
    // A package or list opens its files through this road in turn; one
    // naming itself, or others without end, stops a few levels down.
    if (openDepth_ < 4) {
        const char* p = path.GetString();
        if (VgIsAssemblyListFile(p))
            return OpenAssemblyListFile(p, nullptr);
        if (VgIsZipPackage(p))
            return OpenZipPackage(p, nullptr);
    }
    short failed = 0;
    VcControlFrame* frame = FrameForOpen(newWindow, level, failed);
    if (!frame)
        return failed;
    short result;
    {
        VcDocReadScope options(*this);
        result = frame->LoadFile(path, 0, toolButtons);
    }
    if (result == 0 && frame->protectionLevel != 0)
        LockFile(path.GetString());
    return Opened(frame, result, outFrame);
}

short DravelinX::OpenFromMemory(const void* data, std::size_t size, const char* path,
                                short newWindow, VcControlFrame** outFrame, short toolButtons,
                                short level) {
    if (!path || !*path || (!data && size != 0))
        return 1;
    short failed = 0;
    VcControlFrame* frame = FrameForOpen(newWindow, level, failed);
    if (!frame)
        return failed;
    short result;
    {
        VcDocReadScope options(*this);
        result = frame->LoadFromMemory(data, size, path, 0, toolButtons);
    }
    return Opened(frame, result, outFrame);
}

VcControlFrame* DravelinX::FrameForOpen(short newWindow, short level, short& failed) {
    failed = 0;
    if (newWindow && current_ && current_->view && !current_->view->model.files.IsEmpty())
        if (failed = NewFrame(); failed != 0)
            return nullptr;
    VcControlFrame* frame = current_;
    if (!frame || !frame->view) {
        failed = 1;
        return nullptr;
    }
    // A page or a movie has the view to itself: what opens next takes its
    // place instead of joining it, and is what the view prints.
    if (VdTypeIn(frame->view->model.fileType, {VD_DOC_HTML, VD_DOC_MEDIA}) &&
        !frame->view->model.files.IsEmpty())
        frame->CloseAllFiles();
    frame->protectionLevel = FrameLevel(level, frame->protectionLevel, readOption);
    protectionLevel = frame->protectionLevel;
    if (protectionLevel == 3)
        VcControlKeys::TakeClipboard();
    return frame;
}

short DravelinX::Opened(VcControlFrame* frame, short result, VcControlFrame** outFrame) {
    UpdateFrameTab(frame);
    if (result != 0)
        return result;
    frame->view->ZoomFitAll();
    if (outFrame)
        *outFrame = frame;
    return 0;
}

short DravelinX::CheckCompareDimension(VcString path, short dim) {
    short plugin = 0;
    const short type = VgGetFileTypeByExt(path, &plugin, 0);
    const short kind = type == VD_DOC_DGN ? VgGetDgnDimType(path) : VgGetDimByFileType(type);
    auto model = [](short k) { return k == VD_KIND_3D || k == VD_KIND_FACET; };
    if ((kind == VD_KIND_2D && dim == VD_KIND_2D) || (model(kind) && model(dim)))
        return 0;
    if (kind == VD_KIND_RASTER || kind == VD_KIND_DOCUMENT)
        return 1;
    return 2;
}

// ---- protected files ----

short DravelinX::LockFile(const char* path) {
    if (!path || !*path)
        return 0;
    for (const Locked& entry : locked_)
        if (SamePath(entry.path, path))
            return 1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // Open-file-description locks: held per open, not per process, so two
    // controls of one host exclude each other too.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 30;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return 0;
    }
    locked_.push_back({fd, path});
    return 1;
}

bool DravelinX::IsLocked(const char* path) const {
    return path && std::any_of(locked_.begin(), locked_.end(),
                               [path](const Locked& e) { return SamePath(e.path, path); });
}

void DravelinX::Unlock(const Locked& entry, bool removeMarkup) {
    ::close(entry.fd);
    if (!Inside(entry.path, downloadFolder))
        return;
    std::remove(entry.path.c_str());
    if (removeMarkup)
        std::remove(MarkupPathOf(entry.path).c_str());
}

short DravelinX::ReleaseFile(const char* path) {
    if (!path)
        return 1;
    auto at = std::find_if(locked_.begin(), locked_.end(),
                           [path](const Locked& e) { return SamePath(e.path, path); });
    if (at == locked_.end())
        return 1;
    Unlock(*at, false);
    locked_.erase(at);
    return 1;
}

short DravelinX::ReleaseAllFiles() {
    for (const Locked& entry : locked_)
        Unlock(entry, true);
    locked_.clear();
    return 1;
}

void DravelinX::SetStatusText(int pane, const char* text) {
    if (statusBar_->IsCreated())
        statusBar_->SetPaneText(pane, text);
}

std::string DravelinX::StatusText(int pane) const {
    return statusBar_->IsCreated() ? statusBar_->GetPaneText(pane) : std::string();
}

bool DravelinX::SaveFramePicture(VcControlFrame* frame, const std::string& path) const {
    QWidget* w = frame ? dvui::DvFrameWidget(frame) : nullptr;
    if (!w)
        return false;
    return w->grab().toImage().save(QString::fromStdString(path), "PNG");
}
