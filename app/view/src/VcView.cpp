/*
 * Shows the documents of one model in a window and turns its size, focus, mouse and other messages
 * into tool actions, drawing passes and repaints. A pass draws into a picture of its own, possibly
 * on a second thread; the finished pixels are copied aside under pictureLock_, then taken over
 * into the window picture that OnPaint shows. Tools draw straight on that window picture and wipe
 * their marks with a back buffer, a snapshot valid for one camera position. A container view holds
 * up to three linked views, draws no model itself and leaves the mouse tools to them. Code that
 * changes pictures or documents first stops the draw thread.
 */
#include "dravelin_view/VcView.h"

#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvEvent.h"

#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"
#include "dravelin_view/VcViewKit.h"
#include "VcEHNavigate.h"
#include "VcPageListDlg.h"
#include "dravelin_view/VcPrintInfo.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// At most N - 1 characters reach the field (255 of a printer name).
template <size_t N> void CopyText(char (&to)[N], const char* from) {
    // A null source counts as length 0, so the field becomes an empty string. With N at 256 the
    // length is at most 255, which leaves the last place for the terminator.
    size_t n = from ? strnlen(from, N - 1) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

// A right click shorter than this shows the context menu.
constexpr uint32_t kContextMenuMs = 200;

} // namespace

using dravelin::detail::FirstDocument;

// The model and the drawing context point at each other, so both links are set here, again in
// Initialize, and are undone together in the destructor. Auto delete ties the object's life to its
// window, which is why ReleaseModel never deletes a linked view whose window exists.
VcView::VcView() {
    SetAutoDelete(true);
    model.gl = &gl;
    gl.model = &model;
    model.undoList = new VcUndoList;
    handlers.view = this;
    RegisterCommands();
}

VcView::~VcView() {
    // The sheet list serves this view only.
    if (VcPageListDlg* list = sheetList) {
        // Both links are cut before the window goes, so nothing that runs while the list is being
        // destroyed can reach back into this half-destroyed view.
        sheetList = nullptr;
        list->view = nullptr;
        list->DestroyWindow();
    }
    // The draw thread stops before ReleaseModel frees the documents and overlays that a running
    // pass may still be reading.
    gl.KillDrawThread();
    ReleaseModel();
    delete printAreaWindow;
    gl.SetHDC(nullptr);
    // The context goes first (members end in reverse order): the model must
    // not reach for it any more.
    model.gl = nullptr;
    gl.model = nullptr;
}

// ---- life cycle -------------------------------------------------------------

void VcView::Initialize() {
    // Brings the view back to its starting state for the next file. ReleaseModel needs linkedCount
    // and linkedViews to destroy the linked views, so it has to run before this reset if any are
    // linked; afterwards it finds none.
    model.gl = &gl;
    gl.model = &model;
    sectionOption0 = 0;
    sectionOption1 = sectionOption2 = sectionOption3 = 1;
    DiscardBackBuffer();
    noShowToggle = 0;
    printerName[0] = 0;
    printPaper = printOrientation = 0;
    printOutputPath[0] = 0;
    // Negative stands apart from any real setting: CopyPrintSettingsFromApp takes over only scales
    // of 0 or more.
    printScale = -1.0;
    printOffsetX = printOffsetY = 0.0;
    faxMode = 0;
    faxName[0] = faxNumber[0] = 0;
    bufferView = VcWindowControl();
    // OnSize refits the drawing only while this is set, so a new file does not inherit the fit of
    // the last one.
    fitKept_ = false;
    printSavedPage = 0;
    headerFontHeight = 0;
    headerFontFace[0] = 0;
    printScaled = 0;
    printScaleValue = 0.0;
    printRectRight = 0;
    searchFound = 0;
    drawStarted = 1;
    rotateChosen = 0;
    linkedCount = 0;
    linkedLayout = 0;
    std::fill(std::begin(linkedViews), std::end(linkedViews), nullptr);
    partnerView = nullptr;
    // After ReleaseModel the pointer is null and the delete does nothing; otherwise the old list
    // goes, so the new file starts with no undo steps.
    delete model.undoList;
    model.undoList = new VcUndoList;
    if (model.markup)
        model.markup->pickAll = 1;
    gl.markupMode = 0;
    // The tool windows of the last file stay closed for the next one.
    model.sectionShown = model.traceShown = model.measureShown = 0;
}

// Frees what the view holds for its file and nulls each pointer, so a second call, such as the one
// from the destructor, finds nothing left to free. Documents stay in the model while compareMode
// is set, here as in OnDestroy. The undo list is null from here until Initialize makes another.
void VcView::ReleaseModel() {
    DiscardBackBuffer();
    for (int i = 0; i < linkedCount && i < 3; ++i) {
        VcView* linked = linkedViews[i];
        // The slot is emptied before the linked view is destroyed, so code that runs during the
        // destruction sees no pointer to a dying view.
        linkedViews[i] = nullptr;
        if (!linked)
            continue;
        if (linked->IsCreated()) {
            linked->ShowWindow(dvui::SW_HIDE);
            linked->DestroyWindow(); // deletes the view with its window
        } else {
            delete linked;
        }
    }
    partnerView = nullptr;
    comparePane = nullptr;
    VgToolWindowsRelease(this);
    delete model.undoList;
    model.undoList = nullptr;
    VgFreeOverlays(overlayTexts);
    VgFreeOverlays(overlayImages);
    VgFreeOverlays(overlayLines);
    VgFreeOverlays(overlayArcs);
    overlayTexts = nullptr;
    overlayImages = nullptr;
    overlayLines = nullptr;
    overlayArcs = nullptr;
    delete headerFooter;
    headerFooter = nullptr;
    if (model.compareMode == 0)
        model.RemoveAllFile();
}

void VcView::OnInitialUpdate(short option) {
    // The tools are set up even for an empty model; only the saved views and the choice of a first
    // tool wait for a document.
    handlers.InitData(windowDC_.get(), &model, this, option);
    if (model.files.IsEmpty())
        return;
    // Saved views are read back only into an empty list, so running this again does not add them
    // to views already there.
    if (model.views.IsEmpty())
        VgRestoreSavedViews(model);
    // A DWG on page 1 starts with the dynamic tool even when Is3DFile says no; the same file on
    // page 2 then starts with the zoom window.
    const bool threeD = model.Is3DFile() || (model.fileType == VD_DOC_DWG && model.curPage == 1);
    ActivateTool(threeD ? VD_EH_DYNAMIC : VD_EH_ZOOMWINDOW);
}

// Falls back to the view's own host when none was given, so callers use the result without a null
// check.
VcViewHost& VcView::Host() const {
    return host_ ? *host_ : ownHost_;
}

void VcView::CopyPrintSettingsFromApp() {
    // Merges the application's batch settings over the view's own. A null or empty text, a zero
    // paper or orientation and a negative scale or offset mean "not given" and leave the present
    // value. An offset of 0 is a real setting and is taken.
    VcBatchPrint batch;
    if (!Host().BatchPrint(batch))
        return;
    if (batch.printer && batch.printer[0])
        CopyText(printerName, batch.printer);
    if (batch.paper)
        printPaper = batch.paper;
    if (batch.orientation)
        printOrientation = batch.orientation;
    if (batch.scale >= 0.0)
        printScale = batch.scale;
    if (batch.offsetX >= 0.0)
        printOffsetX = batch.offsetX;
    if (batch.offsetY >= 0.0)
        printOffsetY = batch.offsetY;
    // Taken even when 0, unlike the fields around it, so a batch without fax switches an earlier
    // fax mode off.
    faxMode = batch.fax;
    if (batch.faxName && batch.faxName[0])
        CopyText(faxName, batch.faxName);
    if (batch.faxNumber && batch.faxNumber[0])
        CopyText(faxNumber, batch.faxNumber);
    // The view keeps copies: the application frees its records after a load.
    if (batch.texts) {
        // A second batch replaces the list instead of adding to it, and the old copy is freed
        // first because the view owns it.
        VgFreeOverlays(overlayTexts);
        overlayTexts = VgCopyOverlays(batch.texts);
    }
    if (batch.images) {
        VgFreeOverlays(overlayImages);
        overlayImages = VgCopyOverlays(batch.images);
    }
    if (batch.lines) {
        VgFreeOverlays(overlayLines);
        overlayLines = VgCopyOverlays(batch.lines);
    }
    if (batch.arcs) {
        VgFreeOverlays(overlayArcs);
        overlayArcs = VgCopyOverlays(batch.arcs);
    }
    if (batch.header || batch.footer) {
        // The record is made once and then kept, so a batch with only a header leaves an earlier
        // footer in place.
        if (!headerFooter)
            headerFooter = new VcHeaderFooter;
        if (batch.header)
            headerFooter->headerText = batch.header;
        if (batch.footer)
            headerFooter->footerText = batch.footer;
    }
}

int VcView::OnCreate() {
    // The order matters: ReSize settles the width and height MakePictures uses, MakePictures
    // creates both devices, and only then can the context get the pass's device and
    // OnInitialUpdate hand the window's device to the tools.
    dvui::DvRect r = GetClientRect();
    if (QWidget* w = dvui::DvClientWidget(this)) {
        // Qt then does not clear the widget before a paint, which avoids flicker; in return
        // OnPaint has to cover the whole area itself.
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setFocusPolicy(Qt::StrongFocus);
    }
    gl.ReSize(r.Width(), r.Height());
    MakePictures(gl.view.WIDTH, gl.view.HEIGHT);
    gl.SetHDC(passDC_.get());
    OnInitialUpdate(0);
    return 0;
}

void VcView::OnDestroy() {
    // Teardown runs from user to used: the thread stops, the context lets go of its device, and
    // each device is freed before the picture selected into it. With finishedPicture_ gone,
    // Presented finds no target and returns.
    gl.KillDrawThread();
    if (model.compareMode == 0)
        model.RemoveAllFile();
    std::fill(std::begin(linkedViews), std::end(linkedViews), nullptr);
    partnerView = nullptr;
    DiscardBackBuffer();
    gl.SetHDC(nullptr);
    {
        std::lock_guard<std::mutex> lock(pictureLock_);
        pictureReady_ = false;
        finishedPicture_.reset();
    }
    passDC_.reset();
    passPicture_.reset();
    windowDC_.reset();
    windowPicture_.reset();
}

std::string VcView::FrameTitle() const {
    dvui::DvFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetTitle() : std::string();
}

dvui::DvWnd* VcView::GetFrame() const {
    if (dvui::DvFrameWnd* frame = GetParentFrame())
        return frame;
    return GetParent();
}

// ---- pictures ---------------------------------------------------------------

bool VcView::IsDrawing() const {
    // The zero timeout makes this a poll that returns at once: as long as doneEvent is not
    // signalled, a pass counts as running.
    return dvp::DvWaitForEvent(gl.doneEvent, 0) != dvp::DV_WAIT_OBJECT_0;
}

// Makes new pictures for a new size and keeps the old window contents until the next pass is done.
// Growing from 800 by 600 to 1000 by 700 leaves the old image at the top left and plain background
// in the added strips. A size of 0 becomes 1, so a collapsed window still has valid pictures.
void VcView::MakePictures(int width, int height) {
    const int w = std::max(width, 1), h = std::max(height, 1);
    auto window = std::make_unique<dvp::DvImage>(w, h);
    window->Fill(gl.backColor);
    if (windowPicture_) {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(window.get()));
        dc->DrawImage(0, 0, windowPicture_.get());
    }
    if (!windowDC_)
        windowDC_.reset(dvp::DvDC::CreateMemoryDC());
    // The device switches to the new picture before the assignment below frees the old one, so it
    // never has a freed picture selected.
    windowDC_->SelectBitmap(window.get());
    windowPicture_ = std::move(window);

    // The pass's device stays the same object: the context keeps it. No
    // pass may draw on the picture that goes.
    gl.KillDrawThread();
    auto pass = std::make_unique<dvp::DvImage>(w, h);
    if (!passDC_) {
        passDC_.reset(dvp::DvDC::CreateMemoryDC());
        passDC_->SetPresentHook(&VcView::Presented, this);
    }
    // Held while the pictures are exchanged, because Presented and TakePicture read the same
    // pointers. The ready flag falls with them: a finished picture of the old size must not reach
    // the window.
    std::lock_guard<std::mutex> lock(pictureLock_);
    passDC_->SelectBitmap(pass.get());
    passPicture_ = std::move(pass);
    finishedPicture_ = std::make_unique<dvp::DvImage>(w, h);
    pictureReady_ = false;
}

void VcView::Presented(void* user) {
    // May run on the draw thread, which must never wait for the window: the
    // complete picture is copied aside and the window told. A pass that was
    // told to stop drew no whole picture.
    auto* view = static_cast<VcView*>(user);
    if (view->gl.DrawAborted())
        return;
    {
        std::lock_guard<std::mutex> lock(view->pictureLock_);
        const dvp::DvImage* from = view->passPicture_.get();
        dvp::DvImage* to = view->finishedPicture_.get();
        // The block copy below relies on equal height and row length; without this test a mismatch
        // would write past the end of the target.
        if (!from || !to || from->Width() != to->Width() || from->Height() != to->Height() ||
            from->BytesPerLine() != to->BytesPerLine())
            return;
        std::memcpy(to->Bits(), from->Bits(), size_t(from->BytesPerLine()) * from->Height());
        view->pictureReady_ = true;
    }
    // Posted after the lock is released, so the draw thread goes on without waiting. WindowProc
    // answers the message with TakePicture.
    view->PostMessage(VD_WM_PICTURE_READY);
}

// Reached both from the posted message and directly from OnDraw. Whichever comes first clears
// pictureReady_, so after a pass drawn in line the later message finds nothing to take and does no
// work.
void VcView::TakePicture() {
    if (!windowDC_)
        return;
    {
        // Never the pass's own picture: a new pass may be drawing on it.
        std::lock_guard<std::mutex> lock(pictureLock_);
        if (!pictureReady_ || !finishedPicture_)
            return;
        pictureReady_ = false;
        windowDC_->DrawImage(0, 0, finishedPicture_.get());
    }
    ++picturesShown_;
    ToolRedrawn();
    // The tools wipe their drawing with this clean copy.
    CreateBackBuffer();
    ShowPicture();
}

// Calls the base class on purpose: the override below would set drawPending_ and start a whole new
// pass, while here only the existing window picture has to be painted again.
void VcView::ShowPicture() {
    DvWnd::Invalidate(false);
}

void VcView::Invalidate(bool erase) {
    // This flag is what makes the next OnPaint run a new pass. Use this call when the model or
    // camera changed, and ShowPicture when only the window picture did.
    drawPending_ = true;
    DvWnd::Invalidate(erase);
}

void VcView::ToolRedrawn() {
    if (VcEH* eh = handlers.GetActiveEH())
        eh->redrawFlag = 1;
}

// Returns 0 on success and 1 while there is no window picture. The snapshot is stamped with the
// camera in bufferView, by which RefreshFromBuffer later tells whether it still fits.
short VcView::CreateBackBuffer() {
    DiscardBackBuffer();
    if (!windowDC_ || !windowPicture_)
        return 1;
    const int w = gl.view.WIDTH, h = gl.view.HEIGHT;
    backDC = dvp::DvDC::CreateMemoryDC();
    backBitmap = new dvp::DvImage(w, h);
    backOldBitmap = backDC->SelectBitmap(backBitmap);
    backDC->BitBlt(0, 0, w, h, windowDC_.get(), 0, 0);
    bufferView = gl.view;
    return 0;
}

void VcView::DiscardBackBuffer() {
    if (!backDC)
        return;
    // The device gets its first bitmap back before the buffer's bitmap is deleted, so that one is
    // no longer selected when it goes.
    backDC->SelectBitmap(backOldBitmap);
    dvp::DvDeleteObject(backBitmap);
    delete backDC;
    backDC = nullptr;
    backBitmap = nullptr;
    backOldBitmap = nullptr;
}

// Wipes what a tool drew by copying the snapshot back. A snapshot taken at another camera position
// is dropped and a new one made from the window as it stands; with copyBack 0 that is all that
// happens in this case. Returns 1 if no snapshot could be made.
short VcView::RefreshFromBuffer(short copyBack) {
    if (backDC && bufferView != gl.view)
        DiscardBackBuffer();
    auto copy = [this] {
        windowDC_->BitBlt(0, 0, gl.view.WIDTH, gl.view.HEIGHT, backDC, 0, 0);
        ToolRedrawn();
        ShowPicture();
    };
    if (backDC) {
        copy();
        return 0;
    }
    if (CreateBackBuffer() != 0)
        return 1;
    if (copyBack)
        copy();
    return 0;
}

// Hands out the view's one lasting device, which stays the view's property and must not be deleted
// by the caller. It is null before OnCreate and after OnDestroy.
dvp::DvDC* VcView::GetWindowDC() {
    return windowDC_.get();
}

void VcView::ReleaseWindowDC(dvp::DvDC*) {
    // Nothing is freed; this is where the window is asked to show what was drawn. A GetWindowDC
    // without its release leaves the drawing unseen until some other repaint.
    ShowPicture();
}

void VcView::SetToolCursor(unsigned id) {
    toolCursor_ = id;
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return;
    // Ids without a case of their own keep the cross, among them the 138 that OnMouseMove passes.
    Qt::CursorShape shape = Qt::CrossCursor;
    switch (id) {
    case 133:
        shape = Qt::OpenHandCursor;
        break;
    case 134:
        shape = Qt::ClosedHandCursor;
        break;
    case 135:
        shape = Qt::SizeAllCursor;
        break;
    case 136:
        shape = Qt::SizeVerCursor;
        break;
    case 165:
        shape = Qt::PointingHandCursor;
        break;
    case 356:
        shape = Qt::ArrowCursor;
        break;
    default:
        break;
    }
    // OnMouseMove comes here at nearly every step, so the widget is touched only when the shape
    // really changes.
    if (w->cursor().shape() != shape)
        w->setCursor(shape);
}

// ---- drawing ----------------------------------------------------------------

void VcView::OnDraw() {
    if (gl.outputKind == 2 || gl.outputKind == 3)
        return;
    gl.KillDrawThread();
    if (IsContainer())
        return;
    DiscardBackBuffer();
    drawStarted = 1;
    // A load puts the context's device back with its other flags.
    if (!gl.GetHDC())
        gl.SetHDC(passDC_.get());
    // If the pass goes on in the draw thread, the TakePicture below finds nothing ready and
    // returns, and the posted message brings the picture later.
    model.Draw(1);
    ToolRedrawn();
    VgOverviewViewChanged(this);
    // Drawn in line: the picture is there already.
    TakePicture();
}

// Prepares the background colour rather than erasing. With blackWhite at 0 the colour is forced to
// 0, and the linked views take over the container's colour so that their next passes match it.
bool VcView::OnEraseBkgnd() {
    if (model.fileType == VD_DOC_HTML)
        return true;
    gl.KillDrawThread();
    if (model.fileType == VD_DOC_MEDIA)
        return true;
    if (vgGVariable.blackWhite == 0)
        gl.backColor = 0;
    for (int i = 0; i < linkedCount && i < 3; ++i)
        if (linkedViews[i])
            linkedViews[i]->gl.backColor = gl.backColor;
    // Only a container shows the bare background: every pass clears its own
    // picture, and the window keeps the last one until the next is drawn.
    if (IsContainer() && windowPicture_) {
        windowPicture_->Fill(gl.backColor);
        ShowPicture();
    }
    return true;
}

void VcView::OnPaint(dvui::DvPaintStruct& ps) {
    // Uncovering the window needs no new picture; a request or a new size
    // does.
    if (drawPending_) {
        // Cleared before drawing, so a request raised during the pass survives and leads to
        // another one at the next paint.
        drawPending_ = false;
        OnEraseBkgnd();
        OnDraw();
    }
    QPainter& painter = ps.Painter();
    if (windowPicture_)
        painter.drawImage(0, 0, dvp::DvQImage(*windowPicture_));
    else
        painter.fillRect(ps.widget->rect(), Qt::black);
}

void VcView::OnSize(unsigned type, int cx, int cy) {
    DvWnd::OnSize(type, cx, cy);
    DiscardBackBuffer();
    gl.KillDrawThread();
    // Decided before gl.ReSize can change the camera. An unchanged camera since the last fit means
    // the user still wants the whole drawing; after a zoom or pan the two differ and the user's
    // view is kept.
    const bool refit = fitKept_ && fitView_ == gl.view && !IsContainer();
    gl.ReSize(cx, cy);
    if (refit) {
        model.SetMBox();
        gl.ZoomFit(0);
        // The new camera is remembered as the fitted one, otherwise the next size change would
        // take it for a user's own view and stop fitting.
        fitView_ = gl.view;
    }
    MakePictures(gl.view.WIDTH, gl.view.HEIGHT);
    drawPending_ = true;
    if (VdTypeIn(model.fileType,
                 {VD_DOC_WATERMARK, VD_DOC_PAGES, VD_DOC_QWL, VD_DOC_MEDIA, VD_DOC_HTML}) &&
        gl.markupMode == 0) {
        if (VcFile* doc = FirstDocument(model)) {
            const bool own = model.fileType == VD_DOC_MEDIA || model.fileType == VD_DOC_HTML;
            // While this is set FitFrameToPlayer returns at once, so a fit request raised inside
            // Resize cannot change the frame's size again in a circle.
            resizing = own ? 1 : 0;
            doc->Resize(cx, cy);
            resizing = 0;
        }
    }
    if (!IsContainer())
        return;
    const int w = cx, h = cy;
    auto place = [](VcView* v, int x, int y, int width, int height) {
        if (v && v->IsCreated())
            v->MoveWindow(x, y, width, height, true);
    };
    if (linkedCount == 3) {
        // For a window of 902 by 602 the first two views are stacked at the left, 300 by 300 at
        // (1, 1) and 300 by 301 at (1, 301), and the third takes the right at (301, 1) with 599 by
        // 600.
        place(linkedViews[0], 1, 1, w / 3, (h - 2) / 2);
        place(linkedViews[1], 1, (h - 2) / 2 + 1, w / 3, h / 2);
        place(linkedViews[2], w / 3 + 1, 1, 2 * (w / 3) - 1, h - 2);
    } else if (linkedCount == 2) {
        // At the same size q is 450: the first view is 451 wide from x 1, the second 450 wide from
        // x 452, so they meet without overlapping.
        const int q = (w - 2) / 2;
        place(linkedViews[0], 1, 1, w / 2, h - 2);
        place(linkedViews[1], q + 2, 1, q, h - 2);
    }
    for (int i = 0; i < linkedCount && i < 3; ++i)
        if (linkedViews[i]) {
            linkedViews[i]->ZoomFitAll();
            linkedViews[i]->Invalidate();
        }
}

void VcView::OnSetFocus() {
    if (dvui::DvFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
    VgToolWindowsFocus(this);
    OnActivateView(true, this, nullptr);
}

void VcView::OnKillFocus() {
    OnActivateView(false, nullptr, this);
}

// ---- the mouse ----------------------------------------------------------------

void VcView::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    // The host hears of the press even in a container, where the tools are then skipped. Its first
    // argument tells the presses apart: 1 left, 2 right, 3 double click.
    Host().MousePressed(1, flags, p.x, p.y);
    if (IsContainer())
        return;
    Default();
    dvp::DvDC* dc = GetWindowDC();
    handlers.OnLButtonDown(dc, flags, p);
    ReleaseWindowDC(dc);
    MarkupListFollows();
}

// The range test below relies on the numeric order of the tool types: a navigation tool numbered
// outside VD_EH_DYNAMIC to VD_EH_PAN would not pass its camera on to the host.
void VcView::OnLButtonUp(unsigned flags, dvui::DvPoint p) {
    if (IsContainer())
        return;
    dvp::DvDC* dc = GetWindowDC();
    handlers.OnLButtonUp(dc, flags, p);
    ReleaseWindowDC(dc);
    // A navigation tool moved the camera.
    if (const short type = handlers.GetActiveEHType(); type >= VD_EH_DYNAMIC && type <= VD_EH_PAN)
        Host().SyncCommand("SetView");
    MarkupListFollows();
    Default();
}

void VcView::OnLButtonDblClk(unsigned flags, dvui::DvPoint p) {
    Host().MousePressed(3, flags, p.x, p.y);
    if (IsContainer())
        return;
    Default();
    dvp::DvDC* dc = GetWindowDC();
    handlers.OnLButtonDblClk(dc, flags, p);
    ReleaseWindowDC(dc);
    MarkupListFollows();
}

void VcView::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    if (IsContainer())
        return;
    Default();
    // The dynamic tool is left out of the cursor choice, so the cursor it shows is not overwritten
    // at each move.
    const short type = handlers.GetActiveEHType();
    if (type == VD_MRK_EH_SELECT || type == VD_MRK_EH_DELETE)
        SetToolCursor(356);
    else if (type != VD_EH_DYNAMIC)
        SetToolCursor(138);
    ShowCursorCoordinates(p.x, p.y);
    dvp::DvDC* dc = GetWindowDC();
    handlers.OnMouseMove(dc, flags, p);
    ReleaseWindowDC(dc);
    MarkupListFollows();
}

void VcView::OnRButtonDown(unsigned flags, dvui::DvPoint p) {
    Host().MousePressed(2, flags, p.x, p.y);
    // Noted before any return, because OnRButtonUp measures the length of the press from it.
    rightPressTick_ = VgGetTickCount();
    if (IsContainer() && linkedCount == 3)
        return;
    if (handlers.GetActiveEHType() == VD_EH_DYNAMIC) {
        dvp::DvDC* dc = GetWindowDC();
        handlers.OnRButtonDown(dc, flags, p);
        ReleaseWindowDC(dc);
    }
    Default();
}

void VcView::OnRButtonUp(unsigned flags, dvui::DvPoint p) {
    if (IsContainer())
        return;
    // Pressed at tick 1000 and released at 1150, the 150 ms open the menu; released at 1200 or
    // later, the click goes to the tool.
    if (VgGetTickCount() - rightPressTick_ < kContextMenuMs) {
        // The tool saw the press but never sees this release: its press
        // ends here, so the next drag does what the tool does.
        if (auto* dynamic = dynamic_cast<VcEHDynamic*>(handlers.GetActiveEH()))
            dynamic->PressTakenByMenu();
        ShowContextMenu(p);
    } else {
        dvp::DvDC* dc = GetWindowDC();
        handlers.OnRButtonUp(dc, flags, p);
        ReleaseWindowDC(dc);
    }
    if (handlers.GetActiveEHType() == VD_EH_DYNAMIC)
        Host().SyncCommand("SetView");
    Default();
}

bool VcView::OnMouseWheel(unsigned, int delta, dvui::DvPoint p) {
    VcFile* doc = FirstDocument(model);
    if (model.fileType == VD_DOC_PAGES && gl.markupMode == 0) {
        // The document's own window scrolls itself.
        if (doc && doc->GetHWnd()) {
            gl.Translate(0, delta, 1);
            ToolRedrawn();
        }
        Default();
        return true;
    }
    (void)p;
    if (!IsContainer()) {
        // The camera moves first and is recorded afterwards, so the undo item holds the new
        // position. The list can be null between ReleaseModel and Initialize.
        gl.Translate(0, delta, 1);
        if (model.undoList)
            model.undoList->AddUndoItem(&gl);
        ToolRedrawn();
    }
    Default();
    return true;
}

// ---- messages ---------------------------------------------------------------

dvui::LRESULT VcView::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    // OwnMessage goes first and can keep a message from the base class; what it declines falls
    // through to the switch and then to DvWnd.
    dvui::LRESULT own = 0;
    if (OwnMessage(msg, wParam, lParam, &own))
        return own;
    switch (msg) {
    case VD_WM_PICTURE_READY:
        TakePicture();
        return 0;
    case VD_WM_IS_RESTRICTED:
        return model.restricted ? 1 : 0;
    case VD_WM_SPIN:
        // With both reference values at 0 there is no rotation to make, and the peers are not told
        // of a step that changes nothing.
        if (gl.rotateRefX != 0 || gl.rotateRefY != 0) {
            // Peers get the view as it stood before this step.
            Host().SyncCommand("SetView");
            gl.Rotate(gl.rotateRefX, gl.rotateRefY, nullptr, 1);
            ToolRedrawn();
        }
        return 0;
    case VD_WM_SYNC_MARKUP:
        // The markup changed under a received command line.
        Host().MarkupChanged();
        return 0;
    default:
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
}

bool VcView::OwnMessage(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam,
                        dvui::LRESULT* result) {
    switch (msg) {
    case dvui::WM_COMMAND: {
        // The low 16 bits of wParam hold the command id. The two restricted commands are stopped
        // here, before the base class could carry them out.
        const unsigned id = static_cast<unsigned>(wParam & 0xFFFF);
        if ((id == ID_RESTRICTED_A || id == ID_RESTRICTED_B) && model.restricted) {
            VgMessageBox(const_cast<char*>("Permission Denied"));
            *result = 1;
            return true;
        }
        return false;
    }
    case dvui::WM_KEYDOWN:
        if (model.fileType == VD_DOC_PAGES || model.fileType == VD_DOC_WATERMARK) {
            if (VcFile* doc = FirstDocument(model)) {
                switch (static_cast<unsigned>(wParam)) {
                case dvui::VK_PRIOR:
                    doc->VkPageUp();
                    break;
                case dvui::VK_NEXT:
                    doc->VkPageDown();
                    break;
                case dvui::VK_UP:
                    doc->VkUp();
                    break;
                case dvui::VK_DOWN:
                    doc->VkDown();
                    break;
                default:
                    break;
                }
            }
        }
        // Also returned after a page key was handled, so the key still takes its normal way
        // through the base class.
        return false;
    case VD_WM_FIT_PLAYER:
        FitFrameToPlayer();
        *result = 0;
        return true;
    // lParam is a pointer to the sender's record, which has to stay valid until this message has
    // been handled.
    case VD_WM_OPEN_TEMP:
        *result = OpenTemporaryFile(reinterpret_cast<const VS_OPEN_TEMP*>(lParam)) ? 1 : 0;
        return true;
    default:
        return false;
    }
}

void VcView::FitFrameToPlayer() {
    dvui::DvWnd* frame = GetFrame();
    if (!frame || resizing != 0)
        return;
    for (VcFile* doc : dravelin::detail::Documents(model)) {
        if (doc->fileType != VD_DOC_MEDIA)
            continue;
        auto* player = static_cast<dvui::DvWnd*>(doc->GetHWnd());
        if (!player)
            continue;
        const dvui::DvRect p = player->GetWindowRect();
        const dvui::DvRect v = GetWindowRect();
        const dvui::DvRect f = frame->GetWindowRect();
        // The frame is the player's size plus what the frame adds around
        // the view: its width and height less the view's.
        const int width = p.Width() + (f.Width() - v.Width()) - 2;
        // A player of 640 by 480, a view of 700 by 500 and a frame of 720 by 560 give 640 + 20 - 2
        // = 658 and 480 + 60 + 18 = 558.
        const int height = p.Height() + (f.Height() - v.Height()) + 18;
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
            continue;
        // A maximized or minimized frame returns to its normal state first, so that the move sets
        // its visible size.
        frame->ShowWindow(dvui::SW_SHOWNORMAL);
        frame->MoveWindow(0, 0, width, height, true);
    }
}

bool VcView::OpenTemporaryFile(const VS_OPEN_TEMP* record) {
    // An empty folder is refused here, and path.back() below depends on it: on an empty string
    // that call is undefined.
    if (!record || !vgGVariable.tempDirectory[0])
        return false;
    const size_t n = strnlen(record->name, sizeof record->name);
    // A length equal to the field's size means no terminator was found, so such a name is refused
    // instead of being used cut off.
    if (n == 0 || n == sizeof record->name)
        return false;
    const std::string name(record->name, n);
    // Only a plain name inside the temporary folder: no separator, no
    // way up, nothing hidden behind a control character.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    std::string path = vgGVariable.tempDirectory;
    if (path.back() != '/')
        path += '/';
    path += name;
    // With an error code the test does not throw: a missing file or a directory simply gives
    // false, and the host is not asked to open it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    return Host().OpenDocument(VcString(path.c_str()));
}
