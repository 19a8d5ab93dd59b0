// The dispatch members for the control's panes, trees, dialogs, progress and output windows.
#include <memory>
#include <strings.h>

#include "corvane/VgMessage.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcView.h"
#include "VcControlFrame.h"
#include "VcControlOutputDlg.h"
#include "VcExplorer1.h"
#include "dravelin_docframe/VcFtp.h"

// Backs the control's output window, its two-file compare and the side panes of its frames. The
// output window is built on first need and lives in a holder the control owns, so text and the
// show/hide member reach the same window. A compare by path first looks for a frame that already
// offers each file, then both entries go through one routine that picks a frame, fills it and
// makes it current. Frames use the rest to set up their panes on creation and to unload on close.
struct VcControlPanes {
    std::unique_ptr<VcControlOutputDlg> output;
};

// The delete must be compiled where the struct is complete, or the output window's destructor
// would not run.
void VcControlPanesDeleter::operator()(VcControlPanes* panes) const {
    delete panes;
}

// Gives null until the control's own window exists, so callers must test the result.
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
    // Kept before the window is asked for, so text that arrives too early for a window is still
    // recorded.
    output.push_back(text);
    if (VcControlOutputDlg* window = OutputWindow())
        window->AddText(text, fire, x, y, first, second);
}

short DravelinX::CompareFiles(const std::string& first, const std::string& second) {
    if (const unsigned why = VgCheckCompareChoice(first, second)) {
        VgMessageBox(why);
        return 0;
    }
    // A file a frame shows alone comes from that frame, else from disk.
    auto entryOf = [this](const std::string& path) {
        VcCompareEntry entry{path, nullptr};
        for (VcControlFrame* frame : frames_) {
            VcCompareEntry offer;
            if (frame->view && VgCompareOffer(frame->view, &offer) &&
                strcasecmp(offer.text.c_str(), path.c_str()) == 0) {
                entry.view = frame->view;
                break;
            }
        }
        return entry;
    };
    return CompareEntries(entryOf(first), entryOf(second));
}

short DravelinX::CompareEntries(const VcCompareEntry& a, const VcCompareEntry& b) {
    VcControlFrame* before = current_;
    // An empty current frame is taken over unless it belongs to one of the two entries, since
    // those frames are destroyed below.
    const bool reuse = current_ && current_->view && current_->view->model.files.IsEmpty() &&
                       current_->view != a.view && current_->view != b.view;
    if (!reuse && NewFrame() != 0)
        return 0;
    VcControlFrame* compare = current_;
    if (!compare->view || VgOpenCompareFiles(compare->view, a, b) != 1) {
        // Only a frame made for this compare is torn down; a reused one was there before and
        // stays.
        if (compare != before) {
            compare->DestroyWindow();
            current_ = before;
        }
        RecalcLayout();
        return 0;
    }
    compare->ShowCompare();
    // The frames whose files moved into the compare are empty now.
    for (VcView* gave : {a.view, b.view})
        if (auto* source = gave ? dynamic_cast<VcControlFrame*>(gave->GetParentFrame()) : nullptr)
            source->DestroyWindow();
    current_ = compare;
    UpdateFrameTab(compare);
    for (int i = 0; GetTabFrame(i); ++i)
        if (GetTabFrame(i) == compare)
            SelectTab(i);
    RecalcLayout();
    return 1;
}

int VcControlFrame::OnCreate() {
    if (VcChildFrame::OnCreate() != 0)
        return -1;
    // Both panes must be added before the accessors below are dereferenced.
    if (!workspaceBar.AddView("FILE", VcRuntimeClassOf<VcExplorer1>()) ||
        !workspaceBar.AddView("FTP", VcRuntimeClassOf<VcFtpView>()))
        return -1;
    // In the control the panes open nothing: the explorer's choice is
    // taken as handled, the FTP pane's download ends with the file on disk.
    Explorer()->opener = [](const std::string&) {};
    Ftp()->opensDownloads = false;
    return 0;
}

VcExplorer1* VcControlFrame::Explorer() const {
    return workspaceBar.GetView<VcExplorer1>();
}

VcFtpView* VcControlFrame::Ftp() const {
    return workspaceBar.GetView<VcFtpView>();
}

void VcControlFrame::OnClose() {
    if (!control) {
        VcChildFrame::OnClose();
        return;
    }
    // Cancelling the markup save leaves the frame and its files open.
    if (view && view->SaveModifiedMarkups() == VD_MARKUP_CANCELLED)
        return;
    std::vector<DvVariant> none;
    DvVariant result;
    // The files are closed directly only when the dispatch call itself fails.
    if (control->Invoke("Unload", DV_DISPATCH_METHOD, none, &result) != DV_S_OK)
        CloseAllFiles();
}

bool DravelinX::CallPanes(const VcDispatchMember& member, unsigned /*kind*/,
                          std::vector<DvVariant>& args, DvVariant* result) {
    switch (member.dispid) {
    case VD_MEMBER_ENABLE_OUTPUT_BAR: {
        std::int16_t show = 0;
        VcControlOutputDlg* window = OutputWindow();
        // Another value, such as 2, leaves the window as it is, yet the result is still 1 because
        // the window exists.
        if (window && args[0].ToShort(&show) && (show == 0 || show == 1))
            window->ShowWindow(show ? dvui::SW_SHOW : dvui::SW_HIDE);
        *result = DvVariant(static_cast<std::int16_t>(window ? 1 : 0));
        return true;
    }
    default:
        return false;
    }
}
