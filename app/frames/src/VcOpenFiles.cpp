// Opening files: the File Open command, one path of any kind, a plain file
// into a child frame, zip packages and assembly lists.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvPaths.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcTMat.h"
#include "corvane/VgAssemblyList.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvui/DvQt.h"
#include "VcApp.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "VcMainFrame.h"
#include "dravelin_docframe/VcFileOpenDlg.h"
#include "dravelin_docframe/VgPackageOpen.h"
#include "dravelin_docframe/VgUnzip.h"

// The choice made in the file dialog: 1 opens each chosen file in a window of its own, 0 gathers
// them in one child frame. OnFileOpen sets it back to 1 before the dialog shows, so a 0 does not
// carry over to the next File Open command.
short openInNewWindow = 1;
// Changed only when the dialog ends with OK, so a cancelled dialog keeps the filter of the last
// accepted one.
int lastOpenFilter = 1;

namespace {

VcFile* FirstDocument(VcChildFrame* child) {
    return child && child->view ? static_cast<VcFile*>(child->view->model.files.GetHead())
                                : nullptr;
}

// The file-open dialog: several files, and the box that says whether each
// opens in its own window. False when cancelled (or nobody can answer).
bool ChooseFiles(std::vector<std::string>* paths) {
    VcApp* app = VcGetApp();
    VcFileOpenDlg dialog("All Files|*|Drawings and models|*.igs;*.iges;*.stp;*.step;*.sat;*.wrl;"
                         "*.dgn;*.gbr;*.dvm;*.dvz;*.dvs|Web pages and office documents|*.htm;"
                         "*.html;*.pdf;*.doc;*.docx;*.odt;*.rtf;*.xls;*.xlsx;*.ods;*.ppt;*.pptx;"
                         "*.odp|",
                         1, app ? app->m_pMainWnd : nullptr);
    dialog.SetFilterIndex(lastOpenFilter);
    // The dialog and this function exchange the window choice through this global: it is set
    // before DoModal and read back after OK. On cancel neither openInNewWindow nor *paths is
    // touched here.
    vgOpenOptionSetting = openInNewWindow;
    if (dialog.DoModal() != dvp::IDOK)
        return false;
    openInNewWindow = vgOpenOptionSetting;
    lastOpenFilter = dialog.FilterIndex();
    *paths = dialog.Files();
    return true;
}

// A name from the shell or another process stands for the file in the
// caller's folder: it is made absolute once, on the way in.
std::string Absolute(const char* path) {
    // With /work as the current folder, "x/../part.dvm" becomes "/work/part.dvm". The ".." is
    // taken out of the text alone, without following links. OpenFile finds open documents by
    // comparing paths, so two spellings of one file should end up the same. If the folder cannot
    // be resolved, the path comes back as it was given.
    std::string full = path;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (!ec)
        full = abs.lexically_normal().string();
    return full;
}

// Only a regular file is opened: opening a FIFO waits for a writer (and
// with it every later request), and a folder or a device has nothing to
// show. Anything else is refused with its reason, before any reader is
// asked.
bool MayOpen(const char* path) {
    // An empty reason means a regular file. The fallback text below keeps the refusal readable
    // when the string resource cannot be loaded.
    const std::string why = dvp::NotAFileReason(path);
    if (why.empty())
        return true;
    VcString text;
    if (!text.LoadStringA(61658))
        text = "The file cannot be opened.";
    text += " ";
    text += path;
    text += " ";
    text += why.c_str();
    text += ".";
    VgMessageBox(const_cast<char*>(text.GetString()));
    return false;
}

} // namespace

// Takes the same steps as OpenDocumentFile, except that a plain file is opened with newWindow 1:
// it gets a new child even when another child already shows it.
VcChildFrame* VcApp::OpenForBatch(const std::string& path) {
    if (path.empty())
        return nullptr;
    const std::string full = Absolute(path.c_str());
    if (!MayOpen(full.c_str()))
        return nullptr;
    if (VgIsZipPackage(full.c_str()))
        return OpenZipPackage(full.c_str(), 0, nullptr);
    if (VgIsAssemblyListFile(full.c_str()))
        return OpenAssemblyListFile(full.c_str(), 0, nullptr);
    return OpenFile(VcString(full.c_str()), 1);
}

// Packages and assembly lists are recognised first, because OpenFile would hand them to LoadFile
// as plain documents. A null or empty path gives nullptr without a message.
dvui::DvWnd* VcApp::OpenDocumentFile(const char* path) {
    if (!path || !*path)
        return nullptr;
    const std::string full = Absolute(path);
    if (!MayOpen(full.c_str()))
        return nullptr;
    if (VgIsZipPackage(full.c_str()))
        return OpenZipPackage(full.c_str(), 0, nullptr);
    if (VgIsAssemblyListFile(full.c_str()))
        return OpenAssemblyListFile(full.c_str(), 0, nullptr);
    return OpenFile(VcString(full.c_str()), 0);
}

VcChildFrame* VcApp::OpenFile(VcString path, short newWindow) {
    if (!MayOpen(path.GetString()))
        return nullptr;
    VcMainFrame* frame = MainFrame();
    if (!frame)
        return nullptr;
    VcChildFrame* child = nullptr;
    // With newWindow 1 the search is skipped. Otherwise only the first document of each child is
    // compared, so a file that was added to a child as its second document does not count as open.
    if (newWindow != 1) {
        for (dvui::DvMDIChildWnd* c : frame->MDIChildren()) {
            auto* candidate = dynamic_cast<VcChildFrame*>(c);
            VcFile* doc = FirstDocument(candidate);
            if (!doc || !(doc->path == path))
                continue;
            candidate->ActivateFrame();
            // Without a reload request the child that is already open is the answer, and nothing
            // is loaded. With one, the child is emptied and goes through the same LoadFile call as
            // a new child.
            if (!vgGVariable.reloadFlag)
                return candidate;
            candidate->ClearContents();
            child = candidate;
            break;
        }
    }
    if (!child) {
        child = new VcChildFrame(this);
        if (!frame->CreateNewChild(child))
            child = nullptr;
    }
    // The reload request serves one opening; left set, it would make the next opening of a shown
    // file reload it too.
    vgGVariable.reloadFlag = 0;
    if (!child) {
        VgShowErrorMessage(110, 1);
        return nullptr;
    }
    // Anything but 0 is a failure, and the child goes away, a reused one included. The recent file
    // list is reached only after a successful load.
    if (child->LoadFile(path, 0, 0) != 0) {
        child->DestroyWindow();
        return nullptr;
    }
    AddToRecentFileList(path.GetString());
    ResetBatchOptions();
    // A reload may have replaced the last document of a package.
    ReleasePackageFolders(nullptr);
    return child;
}

void VcApp::OnFileOpen() {
    openInNewWindow = 1;
    std::vector<std::string> paths;
    if (!ChooseFiles(&paths))
        return;
    OpenChosenFiles(paths);
}

// With openInNewWindow 0 and an active child, the first file is loaded with replace 1 and later
// ones with 0. For a refused file, then A, then B: the refused one leaves first at 1, A replaces
// the content, and B is checked and added.
void VcApp::OpenChosenFiles(const std::vector<std::string>& paths) {
    VcMainFrame* frame = MainFrame();
    VcChildFrame* target = frame ? frame->ActiveChild() : nullptr;
    short first = 1;
    for (const std::string& p : paths) {
        if (!MayOpen(p.c_str()))
            continue;
        VcString path(p.c_str());
        short plugin = 0;
        const short system = VgGetSystemVersion();
        const bool ntFamily = system == 0 || system == 4 || system == 5;
        // This ends the whole run, not just this file: files handled earlier stay open and the
        // remaining ones are not tried.
        if (VgGetFileTypeByExt(path, &plugin, 0) == VD_DOC_QWL && ntFamily) {
            VgMessageBox(61678);
            return;
        }
        bool opened = false;
        if (openInNewWindow == 1 || !target) {
            VcChildFrame* result = nullptr;
            if (VgIsZipPackage(p.c_str()))
                result = OpenZipPackage(p.c_str(), 0, nullptr);
            else if (VgIsAssemblyListFile(p.c_str()))
                result = OpenAssemblyListFile(p.c_str(), 0, nullptr);
            else
                result = OpenFile(path, 0);
            // When no child was active, the child made for this file becomes the target, so the
            // files after it are added there instead of each getting a window.
            if (openInNewWindow == 0)
                target = result;
            opened = true;
        } else {
            short verdict = 0;
            // The first file replaces the content, so it has nothing to match. A later one is
            // compared with the target's first document; verdicts 1 and 2 show their message and
            // skip that file only.
            if (first != 1) {
                VcFile* doc = FirstDocument(target);
                verdict = CheckCompareDimension(path, doc ? VgGetDimByFileType(doc) : 0);
                if (verdict == 1)
                    VgMessageBox(62711);
                else if (verdict == 2)
                    VgMessageBox(62712);
            }
            if (verdict == 0) {
                if (VgIsZipPackage(p.c_str()))
                    OpenZipPackage(p.c_str(), first, target);
                else if (VgIsAssemblyListFile(p.c_str()))
                    OpenAssemblyListFile(p.c_str(), first, target);
                else
                    target->LoadFile(path, first, 0);
                opened = true;
            }
        }
        if (opened)
            first = 0;
        // The program's current folder follows the files, which also changes what Absolute makes
        // of a relative name later. The size test leaves room in dir for the closing null.
        char dir[VG_MAX_PATH] = {};
        if (p.size() < sizeof dir && VgGetFilePath(p.c_str(), dir) == 0)
            dvp::ChangeDirectory(dir);
    }
}

// The two ways of loading that the package and assembly list readers get: a path into a new child,
// or a path into a given child with its replace value. The first one holds this object's address,
// so the road must not outlive it.
VcOpenRoad VcApp::Road() {
    return {[this](const VcString& path) { return OpenFile(path, 1); },
            [](VcChildFrame* child, const VcString& path, short replace) {
                return child->LoadFile(path, replace, 0);
            }};
}

VcChildFrame* VcApp::OpenZipPackage(const char* path, short replace, VcChildFrame* child) {
    std::string folder;
    child = VgOpenZipMembers(path, replace, child, Road(), &folder);
    if (folder.empty())
        return nullptr;
    // The folder is listed only after its members are opened. OpenFile, reached through the road,
    // releases unused folders after each load, and a folder listed earlier could be removed while
    // no child shows its files yet. The release that follows drops the folder at once if no child
    // ended up using it.
    packageFolders_.push_back(folder);
    ReleasePackageFolders(nullptr);
    return child;
}

// Removes each unpacked folder that no child still shows a document from. The child passed as
// leaving is treated as already gone, and without a main frame every folder counts as unused.
void VcApp::ReleasePackageFolders(const VcChildFrame* leaving) {
    VcMainFrame* frame = MainFrame();
    auto used = [&](const std::string& folder) {
        if (!frame)
            return false;
        // The closing slash keeps similar names apart: "/tmp/p1/" does not match "/tmp/p10/a.dvm",
        // which "/tmp/p1" would. All documents of a child are tested here, not just the first.
        const std::string prefix = folder + "/";
        for (dvui::DvMDIChildWnd* c : frame->MDIChildren()) {
            auto* child = dynamic_cast<VcChildFrame*>(c);
            if (!child || child == leaving || !child->view)
                continue;
            if (VgFindIf<VcFile>(child->view->model.files, [&prefix](VcFile* doc) {
                    return doc && std::string(doc->path.GetString()).rfind(prefix, 0) == 0;
                }))
                return true;
        }
        return false;
    };
    // Erasing gives back the next position, so the loop steps forward by itself only past folders
    // it keeps.
    for (auto it = packageFolders_.begin(); it != packageFolders_.end();) {
        if (used(*it)) {
            ++it;
            continue;
        }
        VgRemovePackageFolder(*it);
        it = packageFolders_.erase(it);
    }
}

VcChildFrame* VcApp::OpenAssemblyListFile(const char* path, short replace, VcChildFrame* child) {
    return VgOpenAssemblyList(path, replace, child, Road());
}

short VcApp::CheckCompareDimension(VcString& path, short currentKind) {
    return VgCheckAddDimension(path, currentKind);
}
