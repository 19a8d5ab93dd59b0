// The view's display and navigation commands: fitting and zooming, the
// navigation tools, the standard views, 2D rotation, render, projection and
// shading modes, the box-while-moving option, the magnifier tool, copying
// the picture, opening the document in its own program, the application's
// tool windows (section window, transparency and trace dialogs), the modal
// information and view tab dialogs, and the conference commands. Each
// command has an update handler that enables and checks it; the command
// repeats the essential test. On a container view the changes go to its
// linked views.
#include "dravelin_view/VcView.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cmath>
#include <initializer_list>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvFrame.h"
#include "dravelin_view/VcCommandStates.h"
#include "VcEHNavigate.h"
#include "dravelin_view/VcViewKit.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// One row per standard view. OnStandardView looks a row up by its command, and RegisterCommands
// loops over the same table, so a new row gets its command and update handler without further
// code.
struct StandardView {
    unsigned command;
    // Handed to SetDefaultView as it stands.
    int code;
    unsigned image;
    const char* line; // what other viewers are told
};

// The codes do not follow the order of the rows: left is 4 and right is 3. The isometric row sends
// "XYZ", not its command's name, so the line cannot be derived from the command.
const StandardView kStandardViews[] = {
    {ID_VIEW_FRONT, 1, 242, "SetViewPnt FRONT"},   {ID_VIEW_BACK, 2, 243, "SetViewPnt BACK"},
    {ID_VIEW_LEFT, 4, 244, "SetViewPnt LEFT"},     {ID_VIEW_RIGHT, 3, 245, "SetViewPnt RIGHT"},
    {ID_VIEW_TOP, 5, 246, "SetViewPnt TOP"},       {ID_VIEW_BOTTOM, 6, 249, "SetViewPnt BOTTOM"},
    {ID_VIEW_ISOMETRIC, 7, 250, "SetViewPnt XYZ"},
};

// One row per render command. The mode is what gl.renderMode stores and what the update handler
// compares with to set the check mark.
struct RenderMode {
    unsigned command;
    short mode;
    unsigned image;
};

// Mode 4 has no row. OnRenderMode would still set such a mode, but the lookup would leave its
// image at 0.
const RenderMode kRenderModes[] = {
    {ID_RENDER_WIRE, 1, 309},
    {ID_RENDER_FACET, 2, 263},
    {ID_RENDER_HIDDEN, 5, 270},
    {ID_RENDER_SHADED, 3, 308},
};

// Tool items of the frame whose image follows the command.
constexpr short kStandardViewItem = 3;
// Both item numbers are the first argument of SetToolImage. The image is changed on the paths for
// a view without linked views, not for a container.
constexpr short kRenderModeItem = 6;

// Takes the head of the model's file list. A model can be without documents, so the callers here
// test the result for null before they use it.
VcFile* FirstDocument(const VcModel& model) {
    return static_cast<VcFile*>(model.files.GetHead());
}

// Documents that show in a window of their own and keep their own zoom.
bool OwnWindow(const VcView& v) {
    // Pages and watermark documents count only while gl.markupMode is 0. In any other markup mode
    // they zoom through the view's own context like a drawing.
    const short t = v.model.fileType;
    return VdTypeIn(t, {VD_DOC_QWL, VD_DOC_MEDIA, VD_DOC_HTML}) ||
           (VdTypeIn(t, {VD_DOC_PAGES, VD_DOC_WATERMARK}) && v.gl.markupMode == 0);
}

bool Empty(const VcView& v) {
    return v.model.files.IsEmpty() != 0;
}

// 3D models, and the first page of type 8.
bool ThreeDLike(const VcView& v) {
    // A drawing of type VD_DOC_DWG qualifies on page 1 alone. The standard views, the two rotating
    // tools and the view tabs dialog are enabled by this test.
    return v.model.Is3DFile() || (v.model.fileType == VD_DOC_DWG && v.model.curPage == 1);
}

// The zoom-in or zoom-out amount of the settings.
int ZoomAmount(bool in) {
    // The ratio is counted in thousandsths and cut to a whole number, and the sign gives the
    // direction: a ratio of 0.25 becomes 250 for zooming in and -250 for zooming out. A ratio
    // below 0.001 becomes 0.
    const double ratio = in ? vgGVariable.zoomRatio[0] : vgGVariable.zoomRatio[1];
    const int amount = static_cast<int>(std::trunc(ratio / 0.001));
    return in ? amount : -amount;
}

// Groups pass showing and swapping on to their children.
bool IsGroupType(short type) {
    switch (type) {
    case VD_GROUP_TYPE:
    case VD_WITNESS_GROUP_TYPE:
    case VD_CATIA_SOLID_TYPE:
    case VD_CATIA_SKIN_TYPE:
    case VD_CATIA_CCV_TYPE:
    case VD_CATIA_LITE_FACE_TYPE:
    case VD_CATIA_MOCKUP_SOLID_TYPE:
        return true;
    default:
        return false;
    }
}

// Sets the lowest bit and leaves the others alone, so 0 becomes 1 and 2 becomes 3. A group is
// marked itself and then passes the call down through all nested groups.
void ShowEntity(VcEntity* e) {
    e->visible |= 1;
    if (IsGroupType(e->GetEntType()))
        VgForEach<VcEntity>(e->GetEntList(), [](VcEntity& member) { ShowEntity(&member); });
}

// Shown (exactly 1) becomes hidden, anything else shown. A shown group
// swaps its members; a hidden one is shown with all of them.
void SwapEntity(VcEntity* e) {
    if (IsGroupType(e->GetEntType())) {
        // The group's own flag stays 1 when its members are swapped, even if they all end up
        // hidden. The next swap therefore reaches the members again instead of showing the whole
        // group.
        if (e->visible == 1)
            VgForEach<VcEntity>(e->GetEntList(), [](VcEntity& member) { SwapEntity(&member); });
        else
            ShowEntity(e);
        return;
    }
    // The comparison is with exactly 1, not with the lowest bit: 1 becomes 0, 0 becomes 1, 2
    // becomes 3, and 3 stays 3.
    e->visible = e->visible == 1 ? 0 : (e->visible | 1);
}

// Show all, or swap: a document never hidden before is shown whole.
void ShowOrSwap(VcFile* doc, VcList* list, bool swap) {
    if (!list)
        return;
    // Must be worked out before the next line sets the mark. With the two lines exchanged, the
    // first swap of a document would already swap its entities instead of showing them all.
    const bool whole = !swap || doc->hideMark == 0;
    // Show all sets the mark too, so a swap that follows it does swap.
    doc->hideMark |= 1;
    VgForEach<VcEntity>(list, [whole](VcEntity& e) { whole ? ShowEntity(&e) : SwapEntity(&e); });
}

// Documents, pictures and pages without an information dialog.
bool WithoutInformation(short type) {
    return VdTypeIn(type, {VD_DOC_RASTER, VD_DOC_HWP, VD_DOC_HPGL, VD_DOC_MDL, VD_DOC_MDW,
                           VD_DOC_DWG, VD_DOC_DXF, VD_DOC_PAGES, VD_DOC_QWL, VD_DOC_MEDIA,
                           VD_DOC_WATERMARK, VD_DOC_HTML});
}

// The dialog of the model: 376 for 2D drawings and the 2D side of a CATIA
// model, 378 for 3D models and its 3D side, 0 for none.
unsigned InformationDialog(const VcModel& model) {
    const short t = model.fileType;
    // CATIA is decided first, by page alone: page 1 gives the 2D dialog and any other page the 3D
    // one. The excluded types are turned away next, so that one which also counts as 2D or 3D
    // still gets no dialog.
    if (t == VD_DOC_CATIA)
        return model.curPage == 1 ? VD_DLG_FILE_INFO_2D : VD_DLG_FILE_INFO_3D;
    if (WithoutInformation(t))
        return 0;
    if (model.Is2DFile())
        return VD_DLG_FILE_INFO_2D;
    if (model.Is3DFile())
        return VD_DLG_FILE_INFO_3D;
    return 0;
}

// The file pane's selection is its root (also when nothing is selected) or
// an entry right under it: the information is about a whole document.
bool FileSelectionIsDocument(const VcView& view) {
    return view.Host().FileSelectionIsDocument();
}

} // namespace

// The view's own handler is switched even on a container, because the update handlers read the
// active tool from this view to set the check mark. The linked views then get the same tool.
void VcView::ActivateTool(short type) {
    handlers.ActivateEH(type, 1, 1, 0);
    if (IsContainer())
        ActivateEHOnLinkedViews(type, 1, 1);
}

// Reads at most three slots whatever linkedCount says, and skips empty ones. The other loops over
// linkedViews in these commands keep the same two guards.
void VcView::ActivateEHOnLinkedViews(short type, short reserve, short activate) {
    for (int i = 0; i < linkedCount && i < 3; ++i)
        if (linkedViews[i])
            linkedViews[i]->handlers.ActivateEH(type, reserve, activate, 0);
}

// Shared by the pick-hide tool, hide swap and show all, so the three are enabled together. The
// type list narrows the 3D test further: a listed type is refused even if Is3DFile accepts it.
bool VcView::CanPickHide() const {
    return !model.IsDocFile() && model.Is3DFile() && !IsContainer() &&
           !VdTypeIn(model.fileType,
                     {VD_DOC_MEDIA, VD_DOC_GERBER, VD_DOC_DWG, VD_DOC_RASTER, VD_DOC_MDL,
                      VD_DOC_HPGL, VD_DOC_DWF, VD_DOC_SOLIDWORKS_DRAWING, VD_DOC_HTML});
}

void VcView::SetToolImage(short kind, unsigned image) {
    Host().SetToolImage(kind, image);
}

// ---- fit and zoom ----

void VcView::ZoomFitAll() {
    // On a container the fit is done in the linked views, each from its own model box. Nothing
    // goes into an undo list, no view is kept and no sync line is sent on this path.
    if (IsContainer()) {
        for (int i = 0; i < linkedCount && i < 3; ++i)
            if (VcView* v = linkedViews[i]) {
                // The drawing pass is stopped before the box and the camera change, since both
                // belong to the picture being drawn.
                v->gl.KillDrawThread();
                v->model.SetMBox();
                v->gl.ZoomFit(0);
            }
        Invalidate();
        return;
    }
    const short t = model.fileType;
    // These documents zoom in their own window, so the request is passed to the first document and
    // the view's camera, undo list and scroll bars stay untouched.
    if (VdTypeIn(t, {VD_DOC_MEDIA, VD_DOC_QWL}) ||
        (VdTypeIn(t, {VD_DOC_PAGES, VD_DOC_WATERMARK}) && gl.markupMode == 0)) {
        if (VcFile* doc = FirstDocument(model))
            doc->SendZoomMessage(ID_ZOOM_FIT);
        return;
    }
    gl.KillDrawThread();
    model.SetMBox();
    gl.ZoomFit(0);
    // The copy has to follow ZoomFit; taken earlier it would hold the view from before the fit.
    // fitKept_ marks that fitView_ now has a value.
    fitView_ = gl.view;
    fitKept_ = true;
    // The undo item is added after the camera has changed, here as in the zoom step and the
    // standard views, so the list records the state the command led to. A model may have no undo
    // list.
    if (model.undoList)
        model.undoList->AddUndoItem(&gl);
    Host().ResetScrollBars();
    Host().SyncCommand("SetView");
    Invalidate();
}

void VcView::OnZoomIn() {
    ZoomStep(true);
}

void VcView::OnZoomOut() {
    ZoomStep(false);
}

// Common path of zoom in and zoom out; the direction reaches the camera only as the sign of the
// amount. A document with its own window is asked first, then a container, and only a plain view
// records undo and sends a sync line.
void VcView::ZoomStep(bool in) {
    if (OwnWindow(*this)) {
        if (VcFile* doc = FirstDocument(model))
            doc->SendZoomMessage(in ? ID_ZOOM_IN : ID_ZOOM_OUT);
        return;
    }
    const int amount = ZoomAmount(in);
    if (IsContainer()) {
        for (int i = 0; i < linkedCount && i < 3; ++i)
            if (VcView* v = linkedViews[i]) {
                // The amount comes from the settings and is the same for each linked view, but it
                // is applied to that view's own camera, so views at different scales stay
                // different.
                v->gl.Zoom(amount, 0);
                v->Invalidate();
            }
        return;
    }
    gl.Zoom(amount, 0);
    if (model.undoList)
        model.undoList->AddUndoItem(&gl);
    Host().SyncCommand("SetView");
    Invalidate();
}

// ---- views and modes ----

void VcView::OnStandardView(unsigned command) {
    // A command without a row falls out of the loop and does nothing.
    for (const StandardView& s : kStandardViews) {
        if (s.command != command)
            continue;
        // Linked views turn to the same standard view, but the undo list, the tool image and the
        // sync line are left out for them.
        if (IsContainer()) {
            for (int i = 0; i < linkedCount && i < 3; ++i)
                if (VcView* v = linkedViews[i]) {
                    v->gl.KillDrawThread();
                    v->gl.SetDefaultView(s.code, 0);
                    v->Invalidate();
                }
            return;
        }
        VcString drawing("Drawing...");
        // Shown before the camera is set, so the text is already requested when the new pass
        // starts.
        gl.PrintOnStatusBar(0, drawing);
        // The camera must not change under a running pass.
        gl.KillDrawThread();
        gl.SetDefaultView(s.code, 0);
        if (model.undoList)
            model.undoList->AddUndoItem(&gl);
        SetToolImage(kStandardViewItem, s.image);
        Host().SyncCommand(s.line);
        Invalidate();
        return;
    }
}

void VcView::OnRotateBy(int degrees) {
    // Takes the view as a parameter so that one body serves both cases. Linked views are turned
    // with record false and their undo lists stay as they are; the repaint is asked for only when
    // Rotate returns 0.
    auto turn = [degrees](VcView& v, bool record) {
        if (v.gl.Rotate(degrees) == 0)
            v.Invalidate();
        if (record && v.model.undoList)
            v.model.undoList->AddUndoItem(&v.gl);
    };
    if (IsContainer()) {
        for (int i = 0; i < linkedCount && i < 3; ++i)
            if (linkedViews[i])
                turn(*linkedViews[i], false);
        return;
    }
    turn(*this, true);
    Host().SyncCommand("SetView");
}

void VcView::OnRenderMode(short mode) {
    unsigned image = 0;
    for (const RenderMode& r : kRenderModes)
        if (r.mode == mode)
            image = r.image;
    gl.KillDrawThread();
    // Also set on a container, although its linked views draw the model: the update handler sets
    // the check mark from this view's renderMode.
    gl.renderMode = mode;
    if (IsContainer()) {
        for (int i = 0; i < linkedCount && i < 3; ++i)
            if (VcView* v = linkedViews[i]) {
                v->gl.KillDrawThread();
                v->gl.renderMode = mode;
                // The order of the two tests matters. Mode 1 is drawn without a mesh, so MakeMesh
                // is not called for it; in the other modes the view is repainted only if MakeMesh
                // returns 0.
                if (mode == 1 || v->model.MakeMesh() == 0)
                    v->Invalidate();
            }
        Invalidate();
        return;
    }
    if (mode == 1 || model.MakeMesh() == 0)
        Invalidate();
    SetToolImage(kRenderModeItem, image);
    Host().SyncCommand("ViewRender");
}

void VcView::OnSpin() {
    // Flips between 0 and 1. The reference point for rotating is cleared both when spinning starts
    // and when it stops, so no old point is carried over.
    spinOn = spinOn ? 0 : 1;
    gl.rotateRefX = gl.rotateRefY = 0;
}

// Runs both commands: swap true exchanges shown and hidden entities, false shows everything.
// Drawing is stopped first because the visible flags it reads are about to change.
void VcView::OnShowHidden(bool swap) {
    gl.KillDrawThread();
    gl.boxDirty = 1;
    // With layout 1 or 2 and a partner view, the change goes to the first document of the partner
    // and its entList. Otherwise every document of this model is changed, through its draw list.
    if ((linkedLayout == 1 || linkedLayout == 2) && partnerView) {
        if (VcFile* doc = FirstDocument(partnerView->model)) {
            partnerView->gl.KillDrawThread();
            ShowOrSwap(doc, doc->entList, swap);
        }
    } else {
        VgForEach<VcFile>(model.files,
                          [swap](VcFile& doc) { ShowOrSwap(&doc, doc.GetDrawList(), swap); });
    }
    // The box is emptied, gathered again and only then given to the camera. In another order the
    // view would be set from the old box or from an empty one.
    model.mbox.InitValue();
    model.GetMBox(&model.mbox);
    gl.box.InitValue();
    gl.view.SetVCFromMinMaxBox(&model.mbox);
    Invalidate();
    // The host is told after the flags are final, so whatever it shows about the entities is read
    // from the new state.
    Host().ShownChanged(swap);
    // The line ends in two blanks, as other viewers read it.
    Host().SyncCommand(swap ? "PickHide SWAP  " : "PickHide SHOWALL  ");
}

void VcView::OnOverviewWindow() {
    // A window that already exists is used again; one is made only when there is none. The
    // section, trace and magnifier commands follow the same pattern, and they do nothing more if
    // the making fails.
    VcOverviewHost* window = ToolWindows().overview;
    if (!window)
        window = VgMakeOverviewWindow(this);
    if (!window)
        return;
    // The old view is taken away before Reset and the new one set after it, so the reset does not
    // run with a view attached.
    window->SetShownView(nullptr);
    window->Reset();
    window->SetShownView(this);
    window->Show(true);
    // A view without linked views hands over its own context and size. With linked views the
    // overview tool is activated in each of them instead.
    if (linkedCount == 0)
        window->Attach(&gl, gl.view.WIDTH, gl.view.HEIGHT);
    else
        ActivateEHOnLinkedViews(VD_EH_OVERVIEW, 1, 1);
}

// ---- copy and open ----

void VcView::OnCopyToClipboard() {
    const short t = model.fileType;
    // These documents copy themselves. A protection level other than 0 ends the command with a log
    // entry and a message before any document is asked to copy; the log gets "CF" for the refusal
    // and "C" for the copy.
    if (VdTypeIn(t, {VD_DOC_PAGES, VD_DOC_WATERMARK})) {
        if (Host().ProtectionLevel() != 0) {
            Host().FailLog("CF");
            VgMessageBox(kProtectedMessage);
            return;
        }
        VgForEach<VcFile>(model.files, [](VcFile* doc) { doc->OnCopyClipBoard(); });
        Host().FailLog("C");
        return;
    }
    dvui::DvRect r = GetClientRect();
    // Other types are copied as a picture of the window. The source starts at (2, 2) and the size
    // is two pixels less each way: a client area of 800 by 600 gives an image of 798 by 598. An
    // area of two pixels or less gives no copy.
    const int w = r.Width() - 2, h = r.Height() - 2;
    dvp::DvDC* window = GetWindowDC();
    if (!window || w <= 0 || h <= 0)
        return;
    dvp::DvImage shot(w, h);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&shot));
    dc->BitBlt(0, 0, w, h, window, 2, 2);
    // The drawing context refers to the image, so it is released before the image is read and
    // before either goes out of scope.
    dc.reset();
    // QImage::copy makes a deep copy, so the clipboard's picture does not depend on shot, which
    // ends with this function.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(dvp::DvQImage(shot).copy());
}

void VcView::OnOpenInApplication() {
    // The update handler leaves the command enabled for a restricted model, so that the user gets
    // this message instead of a grey entry.
    if (model.restricted) {
        VgMessageBox(62957);
        return;
    }
    VcFile* doc = FirstDocument(model);
    if (!doc || doc->path.IsEmpty())
        return;
    // A copy of its own, because RemoveAllFile below takes the document out of the model, and doc
    // and its path must not be used after that.
    const std::string path = doc->path.GetString();
    // A document its program holds (and type 60, whose program shows it in
    // this view) can only go to the program when the view lets it go.
    if (model.fileType == VD_DOC_PAGES || !dravelin::detail::FreeForWriting(path)) {
        // The text is allocated for the caller and released with free. A null result is replaced
        // by an empty question, so the box still asks.
        char* question = VgMsg2Char(62792);
        const int answer = VgAfxMessageBox(question ? question : "", dvp::MB_YESNO);
        std::free(question);
        if (answer != dvp::IDYES)
            return;
        // Must come before the program is started; only then has the view let go of the file. Any
        // answer but Yes has already left the function with the document still shown.
        model.RemoveAllFile();
        if (VgOpenOnDesktop(path) != 0)
            VgMessageBox(62913);
        // The view has no document any more, so its frame closes even if the program did not
        // start. The close message is posted, not sent, so this command can return before its
        // window goes away.
        if (dvui::DvWnd* frame = GetFrame())
            frame->PostMessage(dvui::WM_CLOSE);
        return;
    }
    // Here the file is free, so the document stays in the view. Result 0 is success and says
    // nothing; 2 and 3 have messages of their own, and anything else gets the general one.
    switch (VgOpenOnDesktop(path)) {
    case 0:
        break;
    case 2:
        VgMessageBox(62910);
        break;
    case 3:
        VgMessageBox(62911);
        break;
    default:
        VgMessageBox(62913);
        break;
    }
}

// ---- tool windows and dialogs ----
void VcView::OnSectionWindow() {
    if (model.Is2DFile() || model.fileType == VD_DOC_MDW)
        VgMessageBox(61663);
    VcSectionHost* window = ToolWindows().section;
    if (!window)
        window = VgMakeSectionWindow(this);
    if (!window)
        return;
    // The window may last have served another view, so it is given this view before it refreshes
    // and appears.
    window->SetShownView(this);
    window->Refresh();
    window->Show(true);
    Host().YieldWorkspaceToSection();
}

void VcView::OnTransparency() {
    VgOpenTransparencyDlg(this, nullptr);
    model.MakeMesh();
}

void VcView::OnTraceToolPath() {
    // Tests the type of the first document, while the update handler tests the model's type. An
    // empty model ends here too.
    VcFile* doc = FirstDocument(model);
    if (!doc || doc->fileType != VD_DOC_ISO_NC)
        return;
    // Set even when no trace window can be made.
    model.traceShown = 1;
    VcTraceHost* window = ToolWindows().trace;
    if (!window)
        window = VgMakeTraceWindow(this);
    if (window) {
        window->SetShownView(this);
        window->SetTitle(VgTraceTitle(*this));
        window->Show(true);
    }
}

// Gives other code the same choice of dialog that the command and its update handler use, so the
// rule stays in one function.
unsigned VcView::InformationDialogResource() const {
    return InformationDialog(model);
}

void VcView::OnFileInformation() {
    const unsigned resource = InformationDialog(model);
    if (!resource)
        return;
    // MakeDialog can return nothing, and then no dialog opens. The dialog belongs to this
    // statement and is destroyed when DoModal has returned.
    if (std::unique_ptr<VcModalDialog> dialog = ToolWindows().MakeDialog(resource, this))
        dialog->DoModal();
}

void VcView::OnViewTabs() {
    if (std::unique_ptr<VcModalDialog> dialog = ToolWindows().MakeDialog(VD_DLG_VIEW_TABS, this))
        dialog->DoModal();
}

void VcView::OnUserDefinedViewSelect() {
    Host().SavedViewsChanged();
}

void VcView::OnConferenceStart() {
    VcConferenceHost* conference = ToolWindows().conference;
    if (!conference)
        return;
    // The dialog is made on first use, with the main window as its parent. Without a main window,
    // or if the making fails, nothing is shown; later calls only show it again.
    if (!conference->HasDialog()) {
        dvui::DvWnd* main = Host().MainWindow();
        if (!main || !conference->CreateDialog(main))
            return;
    }
    conference->ShowDialog();
}

void VcView::OnConferenceLeave() {
    if (VcConferenceHost* conference = ToolWindows().conference)
        conference->Leave();
    // Cleared even when there is no conference host, because the update handlers enable starting
    // and leaving by this flag alone.
    vgGVariable.conference = 0;
}

void VcView::RegisterToolWindowCommands() {
    OnCommand(ID_SECTION_WINDOW, [this] { OnSectionWindow(); });
    OnUpdate(ID_SECTION_WINDOW, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.Is3DFile() && model.fileType != VD_DOC_ISO_NC);
    });
    OnCommand(ID_TRANSPARENCY, [this] { OnTransparency(); });
    OnUpdate(ID_TRANSPARENCY,
             [this](dvui::DvCmdUI& ui) { ui.Enable(model.Is3DFile() && gl.renderMode == 3); });
    OnCommand(ID_TRACE_TOOL_PATH, [this] { OnTraceToolPath(); });
    OnUpdate(ID_TRACE_TOOL_PATH, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.fileType == VD_DOC_ISO_NC && linkedCount < 2);
    });
    OnCommand(ID_FILE_INFORMATION, [this] { OnFileInformation(); });
    OnUpdate(ID_FILE_INFORMATION, [this](dvui::DvCmdUI& ui) {
        bool on = false;
        const unsigned resource = InformationDialog(model);
        // The dialog must exist for this model and the view must not be a container. A 2D model
        // then needs nothing more, while a 3D model also needs a whole document selected in the
        // file pane.
        if (!IsContainer() && resource && ToolWindows().HasDialog(resource)) {
            if (model.Is2DFile())
                on = true;
            else if (model.Is3DFile())
                on = FileSelectionIsDocument(*this);
        }
        ui.Enable(on);
    });
    OnCommand(ID_VIEW_TABS, [this] { OnViewTabs(); });
    OnUpdate(ID_VIEW_TABS, [this](dvui::DvCmdUI& ui) {
        ui.Enable(ThreeDLike(*this) && ToolWindows().HasDialog(VD_DLG_VIEW_TABS));
    });
    OnCommand(ID_CONFERENCE_START, [this] { OnConferenceStart(); });
    OnUpdate(ID_CONFERENCE_START,
             [](dvui::DvCmdUI& ui) { ui.Enable(vgGVariable.conference == 0); });
    OnCommand(ID_CONFERENCE_LEAVE, [this] { OnConferenceLeave(); });
    OnUpdate(ID_CONFERENCE_LEAVE,
             [](dvui::DvCmdUI& ui) { ui.Enable(vgGVariable.conference != 0); });
}

// ---- the command table ----

bool VcView::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    // The waiting command gets the first look at each id. Only if it declines does the normal
    // table of the base class handle the message.
    return VgStopWaitingCommand(id, ui, ToolWindows()) || DvWnd::OnCmdMsg(id, ui);
}

// Fills the view's command table. The handlers capture this as a plain pointer, so the table must
// not outlive the view. Helpers declared here are locals and are captured by copy, since the
// handlers run long after this function has returned.
void VcView::RegisterCommands() {
    OnCommand(dvui::ID_FILE_PRINT_DIRECT, [this] { Host().PrintDone(PrintDocument(true)); });
    OnCommand(dvui::ID_FILE_PRINT, [this] { Host().PrintDone(PrintDocument(false)); });
    auto printRule = [this](dvui::DvCmdUI& ui) {
        const VcFile* first = FirstDocument(model);
        const short t = model.fileType;
        // Shared by both print commands. A pages document is also refused when its first document
        // has pageBoxKind 8; the test of first keeps an empty model from being read through a null
        // pointer.
        ui.Enable(t != VD_DOC_MEDIA && !IsContainer() &&
                  !(t == VD_DOC_PAGES && first && first->pageBoxKind == 8) && !Empty(*this));
    };
    OnUpdate(dvui::ID_FILE_PRINT, printRule);
    OnUpdate(dvui::ID_FILE_PRINT_DIRECT, printRule);
    OnCommand(dvui::ID_FILE_PRINT_PREVIEW, [this] { OnPrintPreview(); });
    OnUpdate(dvui::ID_FILE_PRINT_PREVIEW, [this](dvui::DvCmdUI& ui) {
        const VcFile* first = FirstDocument(model);
        const short t = model.fileType;
        // The name stays null for an empty model. It is tested before strstr, which does not
        // accept a null pointer.
        const char* name = first ? first->path.GetString() : nullptr;
        ui.Enable(t != VD_DOC_PAGES && t != VD_DOC_MEDIA && !model.IsOLE() && first &&
                  !(t == VD_DOC_HTML && name && std::strstr(name, ".pdf")) && !IsContainer() &&
                  !Empty(*this));
    });
    // The application's print set-up, for a view without linked views.
    OnUpdate(dvui::ID_FILE_PRINT_SETUP, [this](dvui::DvCmdUI& ui) {
        if (model.fileType == VD_DOC_MEDIA || linkedCount != 0)
            ui.Enable(false);
        else
            ui.Enable(true);
    });

    // One rule for fit, zoom in and zoom out: off for HTML and for an empty model.
    auto fitRule = [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.fileType != VD_DOC_HTML && !Empty(*this));
    };
    OnCommand(ID_ZOOM_FIT, [this] { ZoomFitAll(); });
    OnUpdate(ID_ZOOM_FIT, fitRule);
    OnCommand(ID_ZOOM_IN, [this] { OnZoomIn(); });
    OnUpdate(ID_ZOOM_IN, fitRule);
    OnCommand(ID_ZOOM_OUT, [this] { OnZoomOut(); });
    OnUpdate(ID_ZOOM_OUT, fitRule);

    // The navigation tools.
    auto toolRule = [this](short type) {
        // Builds an update handler for one tool. The tool's type is captured by value because the
        // parameter is gone once the handler has been returned.
        return [this, type](dvui::DvCmdUI& ui) {
            ui.Enable(!OwnWindow(*this) && !Empty(*this));
            ui.SetCheck(handlers.GetActiveEHType() == type ? 1 : 0);
        };
    };
    // Like toolRule, for the two rotating tools, but limited to 3D models and page 1 of a drawing.
    auto rotateRule = [this](short type) {
        return [this, type](dvui::DvCmdUI& ui) {
            const short active = handlers.GetActiveEHType();
            ui.Enable(ThreeDLike(*this) && !Empty(*this));
            ui.SetCheck(active == type ? 1 : 0);
            // An update handler with a side effect: while neither rotating tool is active,
            // refreshing the entry clears the reference point, so the next rotation does not
            // continue from an old one.
            if (active != VD_EH_DYNAMIC && active != VD_EH_ROTATE)
                gl.rotateRefX = gl.rotateRefY = 0;
        };
    };
    OnCommand(ID_ZOOM_WINDOW, [this] { ActivateTool(VD_EH_ZOOMWINDOW); });
    OnUpdate(ID_ZOOM_WINDOW, toolRule(VD_EH_ZOOMWINDOW));
    OnCommand(ID_ZOOM_TOOL, [this] { ActivateTool(VD_EH_ZOOM); });
    OnUpdate(ID_ZOOM_TOOL, toolRule(VD_EH_ZOOM));
    OnCommand(ID_PAN_TOOL, [this] { ActivateTool(VD_EH_PAN); });
    OnUpdate(ID_PAN_TOOL, toolRule(VD_EH_PAN));
    OnCommand(ID_DYNAMIC_TOOL, [this] {
        // Cleared before the tool becomes active, so that its first movement does not start from a
        // point left by earlier use. The rotate tool does the same.
        gl.rotateRefX = gl.rotateRefY = 0;
        ActivateTool(VD_EH_DYNAMIC);
    });
    OnUpdate(ID_DYNAMIC_TOOL, rotateRule(VD_EH_DYNAMIC));
    OnCommand(ID_ROTATE_TOOL, [this] {
        gl.rotateRefX = gl.rotateRefY = 0;
        ActivateTool(VD_EH_ROTATE);
        rotateChosen = 1;
    });
    OnUpdate(ID_ROTATE_TOOL, rotateRule(VD_EH_ROTATE));

    // Turning the picture in its plane.
    auto turnRule = [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        // A drawing may be turned on page 1 only; this concerns the type VD_DOC_DWG and leaves
        // other types to the tests before it.
        ui.Enable(!model.IsDocFile() && !VdTypeIn(t, {VD_DOC_MEDIA, VD_DOC_HTML}) &&
                  !(t == VD_DOC_DWG && model.curPage != 1) && !Empty(*this));
    };
    for (auto [id, degrees] : {std::pair{ID_ROTATE_90, 90}, std::pair{ID_ROTATE_180, 180},
                               std::pair{ID_ROTATE_270, 270}}) {
        // A structured binding cannot be captured by name before C++20, so degrees is copied with
        // an initialiser.
        OnCommand(id, [this, degrees = degrees] { OnRotateBy(degrees); });
        OnUpdate(id, turnRule);
    }

    for (const StandardView& s : kStandardViews) {
        OnCommand(s.command, [this, id = s.command] { OnStandardView(id); });
        OnUpdate(s.command, [this](dvui::DvCmdUI& ui) { ui.Enable(ThreeDLike(*this)); });
    }
    // Common test of the render modes and the box option; each caller adds the types it leaves
    // out. The list is read during the call and is not kept.
    auto shadedRule = [this](dvui::DvCmdUI& ui, std::initializer_list<VdDocType> excluded) {
        ui.Enable(model.Is3DFile() && !model.IsDocFile() && !VdTypeIn(model.fileType, excluded));
    };
    for (const RenderMode& r : kRenderModes) {
        OnCommand(r.command, [this, mode = r.mode] { OnRenderMode(mode); });
        // Captures shadedRule by copy. A reference would point to a local that no longer exists
        // when the handler is called.
        OnUpdate(r.command, [this, shadedRule, mode = r.mode](dvui::DvCmdUI& ui) {
            shadedRule(ui, {VD_DOC_ISO_NC, VD_DOC_MEDIA, VD_DOC_HTML});
            ui.SetCheck(gl.renderMode == mode ? 1 : 0);
        });
    }

    // Projection, shading and the box option: the context of the view or of
    // each linked view.
    auto eachContext = [this](auto change) {
        // Applies one change with the order kept in one place: stop the drawing pass, change,
        // repaint. For a container it does so in each linked view and leaves the container's own
        // context alone.
        if (IsContainer()) {
            for (int i = 0; i < linkedCount && i < 3; ++i)
                if (VcView* v = linkedViews[i]) {
                    v->gl.KillDrawThread();
                    change(*v);
                    v->Invalidate();
                }
            return;
        }
        gl.KillDrawThread();
        change(*this);
        Invalidate();
    };
    OnCommand(ID_PERSPECTIVE,
              [eachContext] { eachContext([](VcView& v) { v.gl.SetViewMode(1); }); });
    OnUpdate(ID_PERSPECTIVE, [this](dvui::DvCmdUI& ui) { ui.SetCheck(gl.perspective == 1); });
    OnCommand(ID_ORTHOGRAPHIC,
              [eachContext] { eachContext([](VcView& v) { v.gl.SetViewMode(0); }); });
    OnUpdate(ID_ORTHOGRAPHIC, [this](dvui::DvCmdUI& ui) { ui.SetCheck(gl.perspective == 0); });
    OnCommand(ID_FLAT_SHADING,
              [eachContext] { eachContext([](VcView& v) { v.gl.shadeFlag = 0; }); });
    OnCommand(ID_SMOOTH_SHADING,
              [eachContext] { eachContext([](VcView& v) { v.gl.shadeFlag = 1; }); });
    OnCommand(ID_BOX_WHILE_MOVING, [this] {
        auto toggle = [](VcView& v) {
            v.gl.KillDrawThread();
            // Each linked view flips its own flag, so two views at 1 and 0 end at 0 and 1 and not
            // at a common value. No repaint is requested; the option shows with the next drawing.
            v.gl.boxOnly = v.gl.boxOnly ? 0 : 1;
        };
        if (IsContainer()) {
            for (int i = 0; i < linkedCount && i < 3; ++i)
                if (linkedViews[i])
                    toggle(*linkedViews[i]);
        } else {
            toggle(*this);
        }
    });
    OnUpdate(ID_BOX_WHILE_MOVING, [this, shadedRule](dvui::DvCmdUI& ui) {
        // ISO_NC is left out of the render modes but not of this option, so its list is shorter.
        shadedRule(ui, {VD_DOC_MEDIA, VD_DOC_HTML});
        ui.SetCheck(gl.boxOnly != 0 ? 1 : 0);
    });

    OnCommand(ID_PICK_HIDE_TOOL, [this] {
        if (IsContainer())
            ActivateEHOnLinkedViews(VD_EH_PICKHIDE, 1, 1);
        handlers.ActivateEH(VD_EH_PICKHIDE, 1, 1, 0);
    });
    OnUpdate(ID_PICK_HIDE_TOOL, [this](dvui::DvCmdUI& ui) {
        ui.Enable(CanPickHide());
        ui.SetCheck(handlers.GetActiveEHType() == VD_EH_PICKHIDE ? 1 : 0);
    });

    OnCommand(ID_MAGNIFIER, [this] {
        ActivateTool(VD_EH_MAGNIFIER);
        // A container magnifies its first linked view if that slot is filled, and otherwise
        // itself.
        VcView* shown = IsContainer() && linkedViews[0] ? linkedViews[0] : this;
        VcMagnifierHost* window = ToolWindows().magnifier;
        if (!window)
            window = VgMakeMagnifierWindow(this);
        if (window) {
            window->Show(true);
            window->SetShownView(shown);
            // Starts at the middle of the picture: a view of 800 by 600 is magnified around (400,
            // 300). The window has been given the view in the line before.
            window->Magnify(&shown->gl, shown->gl.view.WIDTH / 2, shown->gl.view.HEIGHT / 2);
        }
    });
    OnUpdate(ID_MAGNIFIER, [this](dvui::DvCmdUI& ui) {
        // Among document types, media and HTML only HWP has the magnifier. All other types have it
        // unless the view is a container. The overview window uses the same rule.
        if (model.IsDocFile() || model.fileType == VD_DOC_MEDIA || model.fileType == VD_DOC_HTML)
            ui.Enable(model.fileType == VD_DOC_HWP);
        else
            ui.Enable(!IsContainer());
        ui.SetCheck(handlers.GetActiveEHType() == VD_EH_MAGNIFIER ? 1 : 0);
    });

    OnCommand(ID_HIDE_SWAP, [this] { OnShowHidden(true); });
    OnCommand(ID_SHOW_ALL, [this] { OnShowHidden(false); });
    for (unsigned id : {ID_HIDE_SWAP, ID_SHOW_ALL})
        OnUpdate(id, [this](dvui::DvCmdUI& ui) { ui.Enable(CanPickHide()); });

    OnCommand(ID_OVERVIEW_WINDOW, [this] { OnOverviewWindow(); });
    OnUpdate(ID_OVERVIEW_WINDOW, [this](dvui::DvCmdUI& ui) {
        if (model.IsDocFile() || model.fileType == VD_DOC_MEDIA || model.fileType == VD_DOC_HTML)
            ui.Enable(model.fileType == VD_DOC_HWP);
        else
            ui.Enable(!IsContainer());
        VcOverviewHost* window = ToolWindows().overview;
        // An existing window is not enough for the check mark; it must also have a view to show.
        ui.SetCheck(window && window->ShownView() ? 1 : 0);
    });

    OnCommand(ID_COPY_TO_CLIPBOARD, [this] { OnCopyToClipboard(); });
    // Always enabled. Protection is tested in the command, so a refused copy can give its message.
    OnUpdate(ID_COPY_TO_CLIPBOARD, [](dvui::DvCmdUI& ui) { ui.Enable(true); });
    OnCommand(ID_OPEN_IN_APPLICATION, [this] { OnOpenInApplication(); });
    // Without a document file there is nothing to hand over.
    OnUpdate(ID_OPEN_IN_APPLICATION, [this](dvui::DvCmdUI& ui) {
        const VcFile* doc = FirstDocument(model);
        ui.Enable(model.restricted || (doc && !doc->path.IsEmpty()));
    });
    // The memo and the opinion of a document of type 37 (its plug-in shows
    // them; a document without them does nothing).
    OnCommand(ID_QWL_MEMO, [this] {
        if (VcFile* doc = FirstDocument(model); doc && model.fileType == VD_DOC_QWL)
            doc->OnQwlMemo();
    });
    OnCommand(ID_QWL_OPINION, [this] {
        if (VcFile* doc = FirstDocument(model); doc && model.fileType == VD_DOC_QWL)
            doc->OnQwlOpinion();
    });
    for (unsigned id : {ID_QWL_MEMO, ID_QWL_OPINION})
        OnUpdate(id, [this](dvui::DvCmdUI& ui) {
            ui.Enable(model.fileType == VD_DOC_QWL && FirstDocument(model) != nullptr);
        });

    OnCommand(ID_SPIN, [this] { OnSpin(); });
    OnUpdate(ID_SPIN, [this](dvui::DvCmdUI& ui) {
        ui.Enable(model.Is3DFile() != 0);
        ui.SetCheck(spinOn ? 1 : 0);
    });
    // The remaining groups are registered by functions of their own, so that this one call sets up
    // the whole table.
    RegisterToolWindowCommands();
    RegisterExportCommands();
    RegisterPackageCommands();
    RegisterCatiaCommands();
    RegisterImageCommands();
    RegisterPageCommands();
    RegisterLinkedCommands();
    RegisterDwgCommands();
    RegisterSearchCommands();
    RegisterMeasureCommands();
    RegisterMarkupCommands();
    // Accepted, and nothing to do.
    for (unsigned id : {dvui::ID_FILE_SAVE, 32807u, 32808u}) {
        OnCommand(id, [] {});
        NoEntry(id, "accepted from hosts and scripts that send it; the viewer saves nothing");
    }
}
