// Zip packages, assembly lists and the File Open command of the control:
// every file they name takes the control's open road, so a frame per file,
// its protection and its tab follow as for any other open.
#include <algorithm>

#include "corvane/VcFile.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dvplatform/DvMessageBox.h"
#include "VcControlFrame.h"
#include "VcFilesAndPrint.h"
#include "dravelin_docframe/VcFileOpenDlg.h"
#include "dravelin_docframe/VgPackageOpen.h"
#include "dravelin_docframe/VgUnzip.h"

namespace {

// The dialog's filter index, kept from one use to the next.
int lastOpenFilter = 1;

const char* const kOpenFilter =
    "All Files|*|Drawings and models|*.igs;*.iges;*.stp;*.step;*.sat;*.wrl;*.dgn;*.gbr;"
    "*.dvm;*.dvz;*.dvs|";

short KindOf(const VcControlFrame* frame) {
    VcFile* doc =
        frame && frame->view ? static_cast<VcFile*>(frame->view->model.files.GetHead()) : nullptr;
    return doc ? VgGetDimByFileType(doc) : 0;
}

bool HasDocuments(const VcControlFrame* frame) {
    return frame && frame->view && !frame->view->model.files.IsEmpty();
}

// The open of a package or a list, one level deeper while it runs.
class Deeper {
public:
    explicit Deeper(int& depth) : depth_(depth) { ++depth_; }
    ~Deeper() { --depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;

private:
    int& depth_;
};

} // namespace

short DravelinX::AddToFrame(VcControlFrame* frame, const VcString& path, short replace) {
    if (!frame || !frame->view)
        return 1;
    short result;
    {
        VcDocReadScope options(*this);
        result = frame->LoadFile(path, replace, 0);
    }
    if (result == 0 && frame->protectionLevel != 0)
        LockFile(path.GetString());
    UpdateFrameTab(frame);
    if (result == 0)
        frame->view->ZoomFitAll();
    return result;
}

short DravelinX::OpenZipPackage(const char* path, VcControlFrame* into) {
    return OpenThrough(path, into, true);
}

short DravelinX::OpenAssemblyListFile(const char* path, VcControlFrame* into) {
    return OpenThrough(path, into, false);
}

short DravelinX::OpenThrough(const char* path, VcControlFrame* into, bool package) {
    Deeper deeper(openDepth_);
    VcOpenRoad road;
    road.openNew = [this](const VcString& file) -> VcChildFrame* {
        VcControlFrame* frame = nullptr;
        return OpenFile(file, 1, &frame, 0, 0) == 0 ? frame : nullptr;
    };
    road.add = [this, package](VcChildFrame* child, const VcString& file, short replace) -> short {
        auto* frame = static_cast<VcControlFrame*>(child);
        // A package's member of another kind than the view's stays out.
        if (package && HasDocuments(frame) && CheckCompareDimension(file, KindOf(frame)) != 0) {
            VgMessageBox(62713u);
            return 1;
        }
        return AddToFrame(frame, file, replace);
    };
    VcChildFrame* shown = nullptr;
    if (package) {
        std::string folder;
        shown = VgOpenZipMembers(path, 0, into, road, &folder);
        if (folder.empty())
            return 1;
        packageFolders_.push_back(folder);
    } else {
        shown = VgOpenAssemblyList(path, 0, into, road);
    }
    return shown && HasDocuments(static_cast<VcControlFrame*>(shown)) ? 0 : 1;
}

void DravelinX::OnFileOpen() {
    markupDownloadMode = 0;
    VcFileOpenDlg dialog(kOpenFilter, 1, this);
    dialog.SetFilterIndex(lastOpenFilter);
    vgOpenOptionSetting = 0;
    if (dialog.DoModal() != dvp::IDOK)
        return;
    lastOpenFilter = dialog.FilterIndex();
    OpenChosenFiles(dialog.Files(), vgOpenOptionSetting == 1);
}

void DravelinX::OpenChosenFiles(const std::vector<std::string>& paths, bool newWindow) {
    for (const std::string& chosen : paths) {
        const VcString path(chosen.c_str());
        const char* p = chosen.c_str();
        if (!newWindow && paths.size() >= 2 && HasDocuments(current_)) {
            // A package's members are checked one by one as they join.
            if (VgIsZipPackage(p))
                OpenZipPackage(p, current_);
            else if (VgIsAssemblyListFile(p))
                OpenAssemblyListFile(p, current_);
            else if (CheckCompareDimension(path, KindOf(current_)) != 0)
                VgMessageBox(62713u);
            else
                AddToFrame(current_, path, 0);
            continue;
        }
        // The first open that fails ends the command.
        if (OpenFile(path, 1, nullptr, 0, 0) != 0)
            return;
    }
}

void DravelinX::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (current_ && current_->view)
        current_->view->SendMessage(
            dvui::WM_KEYDOWN, key,
            dvui::MakeLParam(static_cast<int>(repeat), static_cast<int>(flags)));
    DvFrameWnd::OnKeyDown(key, repeat, flags);
}

short DravelinX::OnCompare() {
    // The shown frame's document is offered first, then those after it.
    std::vector<VcControlFrame*> order = frames_;
    if (auto at = std::find(order.begin(), order.end(), current_); at != order.end())
        std::rotate(order.begin(), at, order.end());
    std::vector<VcCompareEntry> offered;
    for (VcControlFrame* frame : order) {
        VcCompareEntry entry;
        if (frame->view && VgCompareOffer(frame->view, &entry))
            offered.push_back(entry);
    }
    VcCompareDlg dialog(std::move(offered));
    if (dialog.DoModal(this) != dvp::IDOK)
        return 0;
    return CompareEntries({dialog.firstPath, dialog.firstView},
                          {dialog.secondPath, dialog.secondView});
}
