// The dispatch members for files, pages, view state, script commands and printing.
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <set>
#include <strings.h>
#include <unistd.h>

#include "corvane/VcListWalk.h"
#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvControls.h"
#include "VcControlFrame.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "VcFilesAndPrint.h"
#include "dravelin_docframe/VcPanes.h"

namespace fs = std::filesystem;

namespace {

// The message number for a path that Readable turns down. MayOpen shows a text of its own instead,
// so the user can tell a refused folder from an unreadable file.
constexpr unsigned kCannotOpen = 61658;

// Gives an empty string both for no document and for a document whose path holds no text, so
// callers can compare or return the answer without a null test.
std::string PathOf(const VcFile* doc) {
    return doc && doc->path.GetString() ? doc->path.GetString() : std::string();
}

// The directory test is needed because access also grants R_OK on a folder, which cannot be loaded
// as a document.
bool Readable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0 && !fs::is_directory(path);
}

// A path a script names is opened only from the folders the host allowed.
bool MayOpen(const DravelinX& x, const std::string& path) {
    // A refusal is shown to the user here, so a caller that gets false sets its result and returns
    // without a second message.
    if (x.filesAndPrint.IsApproved(path))
        return true;
    std::string text = "The file " + path + " lies outside the folders this page may open.";
    VgMessageBox(text.data());
    return false;
}

} // namespace

// ---- the host's folders ----

bool VcControlFilesState::ApproveFolder(const std::string& folder) {
    std::error_code ec;
    // canonical fails for a folder that does not exist and otherwise gives an absolute path
    // without links or dots. IsApproved compares plain text against these entries, so an
    // unresolved folder in the list would never match a resolved file path.
    const fs::path resolved = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(resolved, ec))
        return false;
    // A folder approved twice is stored twice, which does not change what IsApproved answers.
    approved_.push_back(resolved.string());
    return true;
}

namespace {

// The path with every link resolved, also links to what does not exist yet
// (a save through one writes where it points); empty for a loop or a path
// that cannot be resolved.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and only tidies the rest as text.
    // With /a/out a link to the missing /b/new, it leaves /a/out as it stands, and the loop below
    // has to follow that link to reach /b/new.
    fs::path r = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // Each round follows one link. Links that lead back to each other never give a round without a
    // link, so an error or the limit of 40 ends the loop and the empty path is returned.
    for (int hops = 0; !ec && hops < 40; ++hops) {
        // What weakly_canonical left as it stands begins at the first part
        // that does not exist; a link there leads on.
        fs::path prefix, link, rest;
        for (const fs::path& part : r) {
            // Only the first link is followed in a round. The parts behind it are kept in rest,
            // because they belong under the link's target and not under the link.
            if (!link.empty()) {
                rest /= part;
                continue;
            }
            prefix /= part;
            // symlink_status looks at the link itself. A call that follows links would report a
            // link with a missing target as not found, and it would be passed over.
            if (fs::is_symlink(fs::symlink_status(prefix, ec)))
                link = prefix;
        }
        if (link.empty())
            return r;
        fs::path target = fs::read_symlink(link, ec);
        if (ec)
            break;
        // A relative target counts from the folder that holds the link, not from the working
        // folder: /a/out pointing to ../b/new becomes /a/../b/new, which is then tidied to /b/new.
        if (target.is_relative())
            target = link.parent_path() / target;
        // Joining an empty rest would put a slash at the end of the target, so the file name would
        // no longer be the last part; the target is then taken alone.
        r = fs::weakly_canonical(rest.empty() ? target : target / rest, ec);
    }
    return {};
}

} // namespace

// With no approved folder nothing is approved. An approved folder is not inside itself either: the
// path must be longer than the folder with its slash.
bool VcControlFilesState::IsApproved(const std::string& path) const {
    if (path.empty())
        return false;
    // Links and ".." are resolved first: a name inside the folder that
    // leads out of it is outside.
    const std::string resolved = Resolved(path).string();
    if (resolved.empty())
        return false;
    for (const std::string& folder : approved_) {
        // The slash keeps a sibling with the same beginning out: for /data/in the test is on
        // /data/in/, so /data/inbox/a.dwg fails and /data/in/a.dwg passes. The root already ends
        // in a slash; a second one would match nothing.
        const std::string inside = folder == "/" ? folder : folder + "/";
        if (resolved.size() > inside.size() && resolved.compare(0, inside.size(), inside) == 0)
            return true;
    }
    return false;
}

// ---- helpers ----

VcView* VcFilesAndPrint::View(const DravelinX& x) {
    return x.current_ ? x.current_->view : nullptr;
}

VcFile* VcFilesAndPrint::FirstDocument(const DravelinX& x) {
    VcView* view = View(x);
    return view ? static_cast<VcFile*>(view->model.files.GetHead()) : nullptr;
}

// Answers whether the step applies to the shown document at all, not whether anything moved.
// FirstDocument is null without a view, so the test of first also guards the use of view behind
// it.
bool VcFilesAndPrint::PageStep(const DravelinX& x, int step) {
    VcView* view = View(x);
    VcFile* first = FirstDocument(x);
    if (!first || step < 0 || step > 5 ||
        !(view->model.IsDocFile() || view->model.fileType == VD_DOC_HTML))
        return false;
    using Step = int (VcFile::*)();
    // The order is a contract with PageMembers, which computes the index from the member number: 0
    // and 1 are page up and down, 2 to 5 the arrows up, down, left and right.
    constexpr Step kSteps[] = {&VcFile::VkPageUp, &VcFile::VkPageDown, &VcFile::VkUp,
                               &VcFile::VkDown,   &VcFile::VkLeft,     &VcFile::VkRight};
    // A nonzero answer means the document made the step itself, and the view has only to be
    // redrawn. If it answers 0, only steps 0 and 1 have a fallback; an arrow step then does
    // nothing and still counts as handled.
    if ((first->*kSteps[step])() != 0) {
        view->Invalidate();
        return true;
    }
    // A document without paging steps of its own turns the view's pages.
    if (step == 0)
        view->OnPreviousPage();
    else if (step == 1)
        view->OnNextPage();
    return true;
}

// A frame counts only at protection level 3 and with at least one document in its view, so a
// secured frame that has been emptied no longer adds to the number.
int VcFilesAndPrint::SecureFrames(const DravelinX& x) {
    int n = 0;
    for (const VcControlFrame* f : x.frames_)
        n += f->protectionLevel == 3 && f->view && !f->view->model.files.IsEmpty() ? 1 : 0;
    return n;
}

namespace {

// The settings of the outside viewers, in the options' order.
std::int32_t* ViewerSettings(int k) {
    // The pointers lead into the global settings, so a write through one changes them for the
    // whole program. k must be 0 to 3; it is not checked.
    VS_GVARIABLE& g = vgGVariable;
    std::int32_t* settings[] = {&g.acrobat, &g.msWord, &g.msExcel, &g.msPowerPoint};
    return settings[k];
}

} // namespace

// Changes the global reading settings for as long as the object lives. Option 0 belongs to
// officeMode and options 1 to 4 to viewers 0 to 3, hence the k + 1 below.
VcDocReadScope::VcDocReadScope(const DravelinX& x) : officeMode_(vgGVariable.officeMode) {
    const std::int16_t* options = x.filesAndPrint.docOptions;
    for (short k = 0; k < 4; ++k) {
        // Each value is saved before it may be changed, also where the option is off, because the
        // destructor puts all four back without asking which were touched.
        viewers_[k] = *ViewerSettings(k);
        // An option can only switch a viewer on, and only when GetInstallInform answers nonzero
        // for it. An option of 0 leaves the setting as it was and does not switch it off.
        if (options[k + 1] != 0 && GetInstallInform(k) != 0)
            *ViewerSettings(k) = 1;
    }
    if (options[0] != 0)
        vgGVariable.officeMode = 1;
}

VcDocReadScope::~VcDocReadScope() {
    // Whatever was written to these settings during the scope is lost here. Scopes nested in one
    // another restore correctly, since the inner one ends first.
    for (int k = 0; k < 4; ++k)
        *ViewerSettings(k) = viewers_[k];
    vgGVariable.officeMode = officeMode_;
}

void VcFilesAndPrint::RunCompareDialog(DravelinX& x) {
    x.OnCompare();
}

// ---- the members ----

bool DravelinX::CallFilesAndPrint(const VcDispatchMember& member, unsigned /*kind*/,
                                  std::vector<DvVariant>& args, DvVariant* result) {
    // The first group that returns true ends the search, so Files, and with it the clearing in
    // ForgetGone, runs only for a member that Script and Print have both declined.
    return VcFilesAndPrint::Script(*this, member, args, result) ||
           VcFilesAndPrint::Print(*this, member, args, result) ||
           VcFilesAndPrint::Files(*this, member, args, result);
}

namespace {

// Unload with two or more frames: the current one goes, the one before it
// shows.
short UnloadFrame(DravelinX& x, VcControlFrame* frame, int tab) {
    // The paths are read from the frame, so the files must be released while it still exists; its
    // tab goes before its window for the same reason.
    for (const std::string& path : x.DocumentPaths(frame))
        x.ReleaseFile(path.c_str());
    x.RemoveFrameTab(frame);
    frame->DestroyWindow();
    // Unloading tab 2 shows tab 1. Unloading tab 0 selects tab 0 again, which is by then the frame
    // that stood behind it.
    x.SelectTab(std::max(0, tab - 1));
    return 1;
}

// What the members kept for views and documents that are gone goes too.
void ForgetGone(DravelinX& x) {
    // viewFlags and keys are keyed by address. An entry left behind could be taken over by a new
    // view or document that happens to get the same address, so only addresses still found in a
    // frame are kept.
    std::set<const void*> live;
    for (VcControlFrame* f : x.Frames())
        if (f->view) {
            live.insert(f->view);
            VgForEach<VcFile>(f->view->model.files, [&live](VcFile* doc) { live.insert(doc); });
        }
    std::erase_if(x.filesAndPrint.viewFlags, [&](const auto& e) { return !live.count(e.first); });
    std::erase_if(x.filesAndPrint.keys, [&](const auto& e) { return !live.count(e.first); });
}

// The 2D entities of the first document that the window box (device
// points) catches are deleted; the file pane lists the documents again. 1.
short DeleteInBox(VcControlFrame* frame, VcView* view, VcFile* first,
                  const std::vector<DvVariant>& args) {
    // Four arguments must be there: two opposite corners as x, y, x, y.
    std::int32_t c[4] = {};
    for (size_t i = 0; i < 4; ++i)
        args[i].ToLong(&c[i]);
    VcList* list = first ? first->entList : nullptr;
    if (list) {
        const VcPoint3D a = view->gl.view.DC2GC(c[0], c[1]);
        const VcPoint3D b = view->gl.view.DC2GC(c[2], c[3]);
        // The corners may come in any order, and the conversion may turn an axis round, so they
        // are sorted afterwards: (10, 5) and (2, 9) give low (2, 5) and high (10, 9).
        const VS_PNT low{std::min(a.x, b.x), std::min(a.y, b.y)};
        const VS_PNT high{std::max(a.x, b.x), std::max(a.y, b.y)};
        // Drawing is stopped before the list is walked and changed, so that it does not read
        // entities that are being deleted.
        view->gl.KillDrawThread();
        std::vector<unsigned int*> caught;
        unsigned int* pos = list->GetHeadPosition();
        while (pos) {
            // GetNext moves pos on, so the entity's own position has to be kept first; RemoveAt
            // needs it later.
            unsigned int* at = pos;
            auto* e = dynamic_cast<Vc2DEntity*>(static_cast<VcEntity*>(list->GetNext(pos)));
            // Only an entity whose box meets the window: an entity kind
            // without a test of its own would otherwise always be caught.
            if (e && e->maxPt.x >= low.x && e->minPt.x <= high.x && e->maxPt.y >= low.y &&
                e->minPt.y <= high.y && e->EditForDeleteBox(low, high) == 1)
                caught.push_back(at);
        }
        if (!caught.empty()) {
            // The pane's items of the entities go before the entities.
            if (VcFileView* pane = frame->FileView())
                pane->ClearFiles();
            // Removal waits until the walk is over, so the walk never stands on a position that is
            // gone. RemoveAt hands the entity back, and deleting it is this loop's task.
            for (unsigned int* at : caught)
                delete static_cast<VcEntity*>(list->RemoveAt(at));
            if (VcFileView* pane = frame->FileView()) {
                VgForEach<VcFile>(view->model.files, [pane](VcFile* doc) { pane->AddFile(doc); });
            }
        }
    }
    // Redraws and answers 1 also when the box caught nothing or there is no list.
    view->Invalidate();
    return 1;
}

// The document item of the frame's file pane.
QTreeWidgetItem* DocumentItem(VcControlFrame* frame, const VcFile* doc) {
    VcFileView* pane = frame->FileView();
    QTreeWidget* tree = pane ? pane->Tree() : nullptr;
    if (!tree)
        return nullptr;
    // The item is found by the document's address and not by its label, so two documents shown
    // under the same name are not mixed up. The kind is tested first, so the stored address is
    // read only from document items.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, VD_ROLE_KIND).toInt() == VD_ITEM_DOCUMENT &&
            (*it)->data(0, VD_ROLE_OBJECT).value<quintptr>() == quintptr(doc))
            return *it;
    return nullptr;
}

} // namespace

// The members that open files, add them to the shown frame, compare or
// search them, and name the shown one.
bool VcFilesAndPrint::OpenMembers(DravelinX& x, const VcDispatchMember& member,
                                  std::vector<DvVariant>& args, DvVariant* result) {
    VcControlFrame* frame = x.current_;
    VcView* view = View(x);
    VcFile* first = FirstDocument(x);
    switch (member.dispid) {
    case VD_MEMBER_PROTECT_FILE: {
        const std::string path = args[0].ToString();
        if (!Readable(path)) {
            VgMessageBox(kCannotOpen);
            *result = VgI2(1);
            return true;
        }
        *result = DvVariant(x.OpenFile(VcString(path.c_str()), 1, nullptr, 0, 2));
        return true;
    }
    case VD_MEMBER_FILE_ADD: {
        const std::string path = args[0].ToString();
        *result = VgI2(0);
        // The frame is tested first, so without one no message appears. MayOpen comes before
        // Readable, so for a path outside the approved folders the answer does not tell whether
        // the file exists.
        if (!frame || !view || !MayOpen(x, path))
            return true;
        if (!Readable(path)) {
            VgMessageBox(kCannotOpen);
            return true;
        }
        // Any nonzero answer from LoadFile is a failure: the result stays 0, but the tab is still
        // brought up to date.
        if (frame->LoadFile(VcString(path.c_str()), 0, 0) != 0) {
            x.UpdateFrameTab(frame);
            return true;
        }
        // A file added to a protected frame is locked like the frame's protection demands; in a
        // frame at level 0 it is left unlocked.
        if (frame->protectionLevel != 0)
            x.LockFile(path.c_str());
        x.UpdateFrameTab(frame);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_FILE_COMPARE: { // both files read afresh; the frames keep theirs
        const std::string first = args[0].ToString();
        const std::string second = args[1].ToString();
        *result = VgI2(0);
        // The check answers 0 for a usable pair and otherwise the number of the message to show,
        // which is passed on as it is.
        if (const unsigned refused = VgCheckCompareChoice(first, second); refused != 0) {
            VgMessageBox(refused);
            return true;
        }
        *result = VgI2(x.CompareEntries({first, nullptr}, {second, nullptr}));
        return true;
    }
    case VD_MEMBER_GET_OPEN_FILE_NAME:
        *result = DvVariant(PathOf(first));
        return true;
    case VD_MEMBER_TEXT: {
        // The mode matters only after the search: the text is first looked for in the shown
        // document, and only if that finds nothing do modes 1 and 2 take the same text as a path
        // to open.
        const short mode = VgArgShort(args[0]);
        std::string text = args[1].ToString();
        short found = 0;
        if (view && first && view->model.IsDocFile()) {
            // The search takes a writable, terminated buffer. The copy keeps text unchanged, since
            // it may still be needed as a path below.
            std::vector<char> copy(text.begin(), text.end());
            copy.push_back('\0');
            if (first->OnTextSearch(copy.data(), x.matchCase ? 1 : 0, 1, 0, 0, &view->gl) == 0) {
                view->Invalidate();
                *result = VgI2(1);
                return true;
            }
        }
        if (mode == 1 || mode == 2) {
            if (!MayOpen(x, text)) {
                *result = VgI2(1);
                return true;
            }
            // Only mode 1 demands a file that can already be read; mode 2 goes on to OpenFile with
            // other flags and level 0 in place of the control's secured level.
            if (mode == 1 && !Readable(text)) {
                VgMessageBox(kCannotOpen);
                *result = VgI2(1);
                return true;
            }
            *result = DvVariant(x.OpenFile(VcString(text.c_str()), mode == 2 ? 1 : 0, nullptr, 0,
                                           mode == 2 ? 0 : x.securedLevel));
            return true;
        }
        *result = VgI2(found);
        return true;
    }
    default:
        return false;
    }
}

// The members that choose the shown file and close files and frames.
bool VcFilesAndPrint::FrameMembers(DravelinX& x, const VcDispatchMember& member,
                                   std::vector<DvVariant>& args, DvVariant* result) {
    VcControlFrame* frame = x.current_;
    VcView* view = View(x);
    VcFile* first = FirstDocument(x);
    // Without a tab bar the count is 0, which the members below treat like a single frame.
    const int tabs = x.tabs_->IsCreated() ? x.tabs_->GetItemCount() : 0;
    switch (member.dispid) {
    case VD_MEMBER_UNLOAD:
        if (tabs >= 2) {
            *result =
                VgI2(frame && view && first ? UnloadFrame(x, frame, x.tabs_->GetCurSel()) : 0);
        } else {
            // The only frame is kept and just emptied. The basic handler is made active, so no
            // handler goes on working with a document that has been closed.
            if (frame && view) {
                frame->CloseAllFiles();
                view->handlers.ActivateEH(VD_EH_BASIC, 0, 0, 0);
            }
            *result = VgI2(1);
        }
        return true;
    case VD_MEMBER_SET_CURRENT_FILE: {
        const std::string path = args[0].ToString();
        // Only the first document of a frame counts, so a file added to a frame later does not
        // make that frame the one looked for. Upper and lower case are not told apart.
        auto shows = [&](VcControlFrame* f) {
            const std::vector<std::string> paths = x.DocumentPaths(f);
            return !paths.empty() && strcasecmp(paths.front().c_str(), path.c_str()) == 0;
        };
        *result = VgI2(0);
        // With a single frame there is nothing to switch to; the answer just says whether it
        // already shows the file.
        if (tabs < 2) {
            *result = VgI2(frame && shows(frame) ? 1 : 0);
            return true;
        }
        for (int i = 0; i < tabs; ++i)
            if (VcControlFrame* f = x.GetTabFrame(i); f && shows(f)) {
                x.SelectTab(i);
                *result = VgI2(1);
                break;
            }
        return true;
    }
    case VD_MEMBER_CLOSE_FILE: {
        const std::string path = args[0].ToString();
        *result = VgI2(0);
        if (!frame || !view)
            return true;
        VcFile* doc = VgFindIf<VcFile>(view->model.files, [&path](VcFile* d) {
            return d && strcasecmp(PathOf(d).c_str(), path.c_str()) == 0;
        });
        if (!doc)
            return true;
        // The last document of a frame goes as Unload takes it.
        if (view->model.files.GetSize() == 1) {
            std::vector<DvVariant> none;
            DvVariant ignored;
            // Unload may destroy the frame, so frame, view and doc are not used after this call.
            // Its own answer is dropped, as the member reports 1 below.
            Files(x, {VD_MEMBER_UNLOAD, "Unload", 'm', 'i', ""}, none, &ignored);
        } else if (QTreeWidgetItem* item = DocumentItem(frame, doc)) {
            VcEntityTree* tree = VcEntityTree::Of(item->treeWidget());
            if (!tree)
                return true;
            // The close command names no item, so the press that makes this item the current one
            // has to come first.
            tree->OnPress(item, false, 0);
            tree->OnCommand(ID_TREE_CLOSE_DOCUMENT);
            x.ReleaseFile(path.c_str());
            x.UpdateFrameTab(frame);
        }
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_CLOSE_ALL_FILE: { // one frame is kept, empty
        *result = VgI2(0);
        if (tabs >= 2) {
            VcControlFrame* keep = x.frames_.front();
            // The frames are copied out first, because destroying one may change frames_ while the
            // loop runs.
            const std::vector<VcControlFrame*> others(x.frames_.begin() + 1, x.frames_.end());
            for (VcControlFrame* f : others) {
                f->CloseAllFiles();
                f->DestroyWindow();
            }
            // The current frame may be among those just destroyed, so current_ is set to the kept
            // one before anything else can use it.
            x.current_ = keep;
            keep->CloseAllFiles();
            if (keep->view)
                keep->view->SendCommand(ID_ZOOM_FIT);
            x.SelectTab(0);
            x.RecalcLayout();
        } else if (frame && view) {
            frame->CloseAllFiles();
            view->SendCommand(ID_ZOOM_FIT);
        }
        return true;
    }
    default:
        return false;
    }
}

// The members that page through the shown document.
bool VcFilesAndPrint::PageMembers(DravelinX& x, const VcDispatchMember& member,
                                  std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = View(x);
    switch (member.dispid) {
    case VD_MEMBER_GET_TOTAL_PAGE:
        *result =
            VgI2(view ? static_cast<int>(std::min<uint32_t>(view->model.pageCount, 32767)) : 1);
        return true;
    case VD_MEMBER_GET_CURRENT_PAGE:
        *result = VgI2(view ? static_cast<int>(std::min<uint32_t>(view->model.curPage, 32767)) : 1);
        return true;
    case VD_MEMBER_SET_CURRENT_PAGE: {
        const int page = VgArgShort(args[0]);
        // A page below 1 is refused before the cast, which would turn -1 into a huge page number.
        // A nonzero answer from SetPage is a refusal too, and the buttons and zoom then stay as
        // they are.
        if (!view || page < 1 || view->model.SetPage(static_cast<unsigned>(page)) != 0) {
            *result = DvVariant(false);
            return true;
        }
        view->UpdatePageButtons();
        view->ZoomFitAll();
        *result = DvVariant(true);
        return true;
    }
    // Answers 1 on page 2 of a DWG and 0 on its other pages; 2 means that the question does not
    // apply, for another file type or no view.
    case VD_MEMBER_IS_PAPER_SPACE:
        *result = VgI2(
            view && view->model.fileType == VD_DOC_DWG ? (view->model.curPage == 2 ? 1 : 0) : 2);
        return true;
    case VD_MEMBER_PAGE_UP:
    case VD_MEMBER_PAGE_DOWN:
    case VD_MEMBER_ARROW_UP:
    case VD_MEMBER_ARROW_DOWN:
    case VD_MEMBER_ARROW_LEFT:
    case VD_MEMBER_ARROW_RIGHT:
        // The six member numbers must follow one another in the order of the step table: PAGE_UP
        // gives 0 and ARROW_RIGHT gives 5.
        PageStep(x, member.dispid - VD_MEMBER_PAGE_UP);
        return true;
    default:
        return false;
    }
}

// The members that set the documents' options and answer what they are.
bool VcFilesAndPrint::DocumentMembers(DravelinX& x, const VcDispatchMember& member,
                                      std::vector<DvVariant>& args, DvVariant* result) {
    VcControlFrame* frame = x.current_;
    VcView* view = View(x);
    VcFile* first = FirstDocument(x);
    VcControlFilesState& state = x.filesAndPrint;
    switch (member.dispid) {
    case VD_MEMBER_SET_PICK_MODE:
    case VD_MEMBER_LOAD_MVL_PAGE:
    case VD_MEMBER_GOTO_PAGEIN_MVL:
    case VD_MEMBER_LOAD_DXF:
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_DISPLAY_COORD: // stored, and nothing else follows from it
        if (view) {
            // The entry for the view is made on first use and removed by ForgetGone once the view
            // is gone.
            state.viewFlags[view].displayCoord = VgArgFlag(args[0]);
            view->Invalidate();
        }
        *result = DvVariant(false);
        return true;
    case VD_MEMBER_ENABLE_CONTEXT_MENU:
        x.props.contextMenu = VgArgFlag(args[0]);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_SET_DWG_READ_OPTION:
        *result = VgI2(1);
        return true;
    case VD_MEMBER_GET_STATUS:
        *result = DvVariant(x.created_);
        return true;
    case VD_MEMBER_SET_SILENT_MODE:
        state.silentMode = VgArgShort(args[0]);
        *result = VgI2(0);
        return true;
    case VD_MEMBER_RE_DRAW:
        if (view)
            view->Invalidate();
        *result = VgI2(1);
        return true;
    case VD_MEMBER_SET_LOCK_EVENT:
        if (view)
            state.viewFlags[view].eventLock = VgArgShort(args[0]);
        *result = VgI2(view ? 1 : 0);
        return true;
    case VD_MEMBER_CLOSE_ALL_DIALOG: {
        VcToolWindows& windows = VcControlModule::Instance().ToolWindows();
        for (VcToolWindowHost* w : std::initializer_list<VcToolWindowHost*>{
                 windows.transparency, windows.section, windows.measureResult,
                 windows.measureOptions, windows.magnifier, windows.trace})
            if (w && w->IsShown())
                w->Show(false);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_SET_DOC_OPTION:
        // Five arguments are needed. They are only stored here; VcDocReadScope puts them into
        // effect while it lives.
        for (int i = 0; i < 5; ++i)
            state.docOptions[i] = VgArgShort(args[static_cast<size_t>(i)]);
        return true;
    case VD_MEMBER_RESET_DOC_READ_OPTION: // an option not set leaves the host's value
        // The answers go back through the arguments, and an option is cleared once reported. With
        // options 1, 0, 1, 0, 0 and viewer 1 installed, arguments 0 and 2 become 1 and the others
        // keep their values; were viewer 1 missing, option 2 would stay set.
        if (state.docOptions[0] != 0) {
            args[0] = VgI2(1);
            state.docOptions[0] = 0;
        }
        for (short viewer = 0; viewer < 4; ++viewer) {
            std::int16_t& option = state.docOptions[viewer + 1];
            if (option != 0 && GetInstallInform(viewer) != 0) {
                args[static_cast<size_t>(viewer) + 1] = VgI2(1);
                option = 0;
            }
        }
        return true;
    case VD_MEMBER_DELETE_BOX:
        *result = VgI2(view ? DeleteInBox(frame, view, first, args) : 0);
        return true;
    case VD_MEMBER_IS_CHANGED:
        *result = VgI2(first ? first->IsChanged() : 0);
        return true;
    case VD_MEMBER_IS_EXPORT_ON_CLOSE:
        *result = VgI2(first ? first->IsExportOnClose() : 0);
        return true;
    case VD_MEMBER_IS_3D_FILE:
        *result = VgI2(view && view->model.Is3DFile() ? 1 : 0);
        return true;
    case VD_MEMBER_IS_2D_FILE:
        *result = VgI2(view && view->model.Is2DFile() ? 1 : 0);
        return true;
    case VD_MEMBER_SET_KID:
        if (first) {
            // The key is kept per document, while props.kid holds only the one set last.
            state.keys[first] = args[0].ToString();
            x.props.kid = args[0].ToString();
        }
        return true;
    case VD_MEMBER_EXIT: // the control lives on, so its module stays as it is
        return true;
    default:
        return false;
    }
}

bool VcFilesAndPrint::Files(DravelinX& x, const VcDispatchMember& member,
                            std::vector<DvVariant>& args, DvVariant* result) {
    // Must come before the groups, as they look up and add entries by address.
    ForgetGone(x);
    return OpenMembers(x, member, args, result) || FrameMembers(x, member, args, result) ||
           PageMembers(x, member, args, result) || DocumentMembers(x, member, args, result);
}
