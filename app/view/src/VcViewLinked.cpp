// Adding files to the view, and the layouts of linked views.
#include <string>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"
#include "corvane/VcString.h"

#include "VcSaveDialog.h"
#include "dravelin_view/VcViewKit.h"
#include "dravelin_view/VcView.h"

using dravelin::detail::Documents;
using dravelin::detail::FirstDocument;

namespace {

// The kind a document of the view counts as when files are added to it.
short KindOf(VcFile* doc) {
    // DGN documents go to the overload that takes the document itself; for the others the type
    // code is enough.
    if (doc->fileType == VD_DOC_DGN_2D || doc->fileType == VD_DOC_DGN_3D)
        return VgGetDimByFileType(doc);
    return VgGetDimByFileType(doc->fileType);
}

// Searches the database's own list by document pointer and does not look at doc->markupFile. Null
// entries in the list are passed over. AddFiles asks this first so that no document gets a second
// markup file loaded.
bool HasMarkupFile(const VcMarkupDB& db, const VcFile* doc) {
    return VgFindIf<const VcMarkupFile>(db.files, [doc](const VcMarkupFile* f) {
               return f && f->document == doc;
           }) != nullptr;
}

// A linked view's first document and its markup file shown or hidden in
// the container; shown makes the markup file the current one.
void ShowLinkedDocument(VcModel& container, VcView* linked, bool show) {
    // A null view and a view without a document are both left alone, so callers may pass an empty
    // slot of linkedViews.
    VcFile* doc = linked ? FirstDocument(linked->model) : nullptr;
    if (!doc)
        return;
    doc->shown = show ? 1 : 0;
    if (VcMarkupFile* file = doc->markupFile) {
        // Hiding clears the flag but leaves the current markup file as it is. When several
        // documents are shown one after another, the last one shown holds the current markup file.
        file->shown = show ? 1 : 0;
        if (show && container.markup)
            container.markup->SetCurMarkupFile(file);
    }
}

} // namespace

// Asks for the files and passes the answer to AddFiles. A cancelled dialog changes nothing, and a
// title that did not load is replaced by an empty one.
void VcView::OnAddFiles() {
    VcString title;
    title.LoadStringA(62918);
    VcOpenChoice choice;
    if (!VgAskOpenFiles(this, "All Files (*)|*|", title.GetString() ? title.GetString() : "",
                        &choice))
        return;
    AddFiles(choice.paths, choice.separateWindows);
}

// Returns how many files were loaded into this view. Files opened in windows of their own are not
// counted, so with separateWindows the result is 0 however many were opened. A refused file is
// reported and skipped, and the rest are still tried.
int VcView::AddFiles(const std::vector<std::string>& paths, bool separateWindows) {
    if (paths.empty())
        return 0;
    SetupFor3D();
    int added = 0;
    // Outcome of the latest file alone: 0 once it passed the check and was loaded, nonzero
    // otherwise. It starts at 1 so that a run that only opens separate windows does not reach the
    // closing SetupFor3D.
    short last = 1;
    for (const std::string& p : paths) {
        VcString path(p.c_str());
        if (separateWindows) {
            Host().OpenDocument(path);
            continue;
        }
        // Looked up again for each path. The first document decides which kind of file may join,
        // so a view without one cannot take any.
        VcFile* first = FirstDocument(model);
        if (!first) {
            VgMessageBox(62711);
            last = 1;
            continue;
        }
        model.dimKind = KindOf(first);
        // Results 1 and 2 both refuse the file, each with its own message; any other result goes
        // on to the load.
        last = VgCheckAddDimension(path, model.dimKind);
        if (last == 1) {
            VgMessageBox(62711);
            continue;
        }
        if (last == 2) {
            VgMessageBox(62712);
            continue;
        }
        if (Host().LoadIntoView(path) != 0) {
            last = 1; // the frame's load said why
            continue;
        }
        ++added;
        Host().AddToRecentFiles(path);
        if (VcMarkupDB* db = model.markup) {
            // Goes over all documents of the view, not just the new one, so a document from an
            // earlier load that still lacks a markup file gets one too.
            for (VcFile* doc : Documents(model))
                if (!HasMarkupFile(*db, doc))
                    db->LoadMarkupFile(doc, &gl);
            VcMinMax box;
            // The markup's box widens the model box only when it was computed, is finite and is
            // not inverted. A box with min.x 1 and max.x -1, for example, holds nothing and would
            // spoil the extents.
            if (db->GetMBox(&box, static_cast<int>(model.curPage)) == 0 && box.IsFinite() &&
                box.min.x <= box.max.x)
                model.mbox.AddToMinMax(&box);
            Host().MarkupChanged();
        }
    }
    // Set up once more after loading, and just for a CATIA first document whose latest added file
    // went in.
    if (last == 0 && FirstDocument(model) && FirstDocument(model)->fileType == VD_DOC_CATIA)
        SetupFor3D();
    if (added > 0)
        Invalidate();
    return added;
}

// ---- linked views -----------------------------------------------------------

short VcView::ShowLinkedViewsSplit() {
    // Without linked views there is nothing to split. The result is 0 in every case, so it does
    // not tell whether the layout changed.
    if (linkedCount == 0)
        return 0;
    VgToolWindowsHide(this);
    // Read from the container before the loop, so that each linked view starts the same tool the
    // container has.
    const short type = handlers.GetActiveEHType();
    for (int i = 0; i < linkedCount && i < 3; ++i) {
        VcView* v = linkedViews[i];
        if (!v)
            continue;
        if (v->IsCreated())
            v->ShowWindow(dvui::SW_SHOW);
        v->handlers.ActivateEH(type, 1, 1, 0);
        // Here the modes go from the container to the linked views; ShowOneLinkedView copies them
        // the other way.
        v->gl.renderMode = gl.renderMode;
        v->gl.outputKind = gl.outputKind;
    }
    // 0 stands for the split, 1 for the first view alone and 2 for the second; the menu checks and
    // ReapplyLinkedLayout read these values.
    linkedLayout = 0;
    // The second view goes before the first on purpose: each call may set the current markup file,
    // and the later one wins, so the first view's markup ends up current.
    ShowLinkedDocument(model, linkedViews[1], true);
    ShowLinkedDocument(model, linkedViews[0], true);
    Host().MarkupChanged();
    Host().PanesSwitched();
    const dvui::DvRect r = GetClientRect();
    // The window itself has not changed size, so the size handler is called directly with the
    // present client area.
    OnSize(0, r.Width(), r.Height());
    return 0;
}

// Accepts index 0 or 1, which lets 1 - index name the other view: 0 gives 1 and 1 gives 0. A wrong
// index or an empty slot returns before anything is hidden.
short VcView::ShowOneLinkedView(int index) {
    if (linkedCount == 0 || index < 0 || index > 1)
        return 0;
    VcView* shown = linkedViews[index];
    VcView* other = linkedViews[1 - index];
    if (!shown)
        return 0;
    VgToolWindowsHide(this);
    // The chosen view's window is hidden along with the rest. The container takes over its render
    // mode and output kind and records it as partnerView.
    for (int i = 0; i < linkedCount && i < 3; ++i)
        if (linkedViews[i] && linkedViews[i]->IsCreated())
            linkedViews[i]->ShowWindow(dvui::SW_HIDE);
    gl.renderMode = shown->gl.renderMode;
    gl.outputKind = shown->gl.outputKind;
    partnerView = shown;
    linkedLayout = static_cast<short>(index + 1);
    ShowLinkedDocument(model, shown, true);
    // Order does not matter for the current markup file here, because hiding leaves it alone.
    ShowLinkedDocument(model, other, false);
    Host().MarkupChanged();
    Host().PanesSwitched();
    ZoomFitAll();
    return 0;
}

short VcView::ShowFirstLinkedView() {
    return ShowOneLinkedView(0);
}

short VcView::ShowSecondLinkedView() {
    return ShowOneLinkedView(1);
}

// Puts the layout back by running its command again. A partnerView found among the linked views
// overrides the stored number: if it is linkedViews[1], linkedLayout becomes 2 and the second view
// is shown.
short VcView::ReapplyLinkedLayout() {
    if (linkedCount == 0)
        return 0;
    for (int i = 0; i < linkedCount && i < 3; ++i)
        if (partnerView && linkedViews[i] == partnerView)
            linkedLayout = static_cast<short>(i + 1);
    if (linkedLayout == 0)
        return ShowLinkedViewsSplit();
    if (linkedLayout == 2)
        return ShowSecondLinkedView();
    return ShowFirstLinkedView();
}

void VcView::RegisterLinkedCommands() {
    OnCommand(ID_ADD_FILES, [this] { OnAddFiles(); });
    // Files cannot be added to a container of linked views, to raster or document kinds, to the
    // listed types, or to a view without a first document.
    OnUpdate(ID_ADD_FILES, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.dimKind != VD_KIND_RASTER && model.dimKind != VD_KIND_DOCUMENT &&
                  linkedCount == 0 &&
                  !VdTypeIn(model.fileType, {VD_DOC_MDL, VD_DOC_MDW, VD_DOC_MEDIA, VD_DOC_HTML}) &&
                  FirstDocument(model));
    });
    OnCommand(ID_LINKED_SPLIT, [this] { ShowLinkedViewsSplit(); });
    // Splitting also needs markup mode off and no entity measuring tool running; the two single
    // layouts ask just for linked views. The three checks compare linkedLayout with different
    // values, so at most one is set.
    OnUpdate(ID_LINKED_SPLIT, [this](dvui::DvCmdUI& ui) {
        const short type = handlers.GetActiveEHType();
        ui.Enable(linkedCount != 0 && gl.markupMode == 0 && !VgIsEntityMeasureEH(type));
        ui.SetCheck(linkedCount != 0 && linkedLayout == 0 ? 1 : 0);
    });
    OnCommand(ID_LINKED_FIRST, [this] { ShowFirstLinkedView(); });
    OnUpdate(ID_LINKED_FIRST, [this](dvui::DvCmdUI& ui) {
        ui.Enable(linkedCount != 0);
        ui.SetCheck(linkedCount != 0 && linkedLayout == 1 ? 1 : 0);
    });
    OnCommand(ID_LINKED_SECOND, [this] { ShowSecondLinkedView(); });
    OnUpdate(ID_LINKED_SECOND, [this](dvui::DvCmdUI& ui) {
        ui.Enable(linkedCount != 0);
        ui.SetCheck(linkedCount != 0 && linkedLayout == 2 ? 1 : 0);
    });
}
