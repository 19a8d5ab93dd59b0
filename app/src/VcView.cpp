#include "VcView.h"

#include <QtGui/QImage>

#include <cstdio>
#include <cstring>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvPaths.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "VcApp.h"
#include "VcPrinter.h"

namespace {

// Private message: a draw pass handed its picture to the view.
constexpr unsigned WM_PICTURE_READY = dvui::WM_USER + 1300;

// At most N - 1 characters reach the field (255 of a printer name).
template <size_t N> void CopyText(char (&to)[N], const char* from) {
    size_t n = from ? strnlen(from, N - 1) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

} // namespace

VcView::VcView() {
    SetAutoDelete(true);
    model.gl = &gl;
    gl.model = &model;
    model.undoList = new VcUndoList;
    OnCommand(dvui::ID_FILE_PRINT_DIRECT, [this] {
        if (VcApp* app = VcGetApp())
            app->printResult = DoFilePrint(true);
    });
    OnCommand(dvui::ID_FILE_PRINT, [this] {
        if (VcApp* app = VcGetApp())
            app->printResult = DoFilePrint(false);
    });
    OnUpdate(dvui::ID_FILE_PRINT, [this](dvui::DvCmdUI& ui) { ui.Enable(!model.files.IsEmpty()); });
    OnUpdate(dvui::ID_FILE_PRINT_DIRECT,
             [this](dvui::DvCmdUI& ui) { ui.Enable(!model.files.IsEmpty()); });
}

VcView::~VcView() {
    gl.KillDrawThread();
    ReleaseModel();
    gl.SetHDC(nullptr);
    // The context goes first (members end in reverse order): the model must
    // not reach for it any more.
    model.gl = nullptr;
    gl.model = nullptr;
}

void VcView::Initialize() {
    model.gl = &gl;
    gl.model = &model;
    printerName[0] = 0;
    printPaper = printOrientation = 0;
    printOutputPath[0] = 0;
    printScale = -1.0;
    printOffsetX = printOffsetY = 0.0;
    faxMode = 0;
    faxName[0] = faxNumber[0] = 0;
    drawStarted = 1;
    delete model.undoList;
    model.undoList = new VcUndoList;
    if (model.markup)
        model.markup->pickAll = 1;
    gl.markupMode = 0;
    stale_ = true;
}

void VcView::ReleaseModel() {
    delete model.undoList;
    model.undoList = nullptr;
    VgFreeOverlays(overlayTexts);
    VgFreeOverlays(overlayImages);
    overlayTexts = nullptr;
    overlayImages = nullptr;
    if (model.compareMode == 0)
        model.RemoveAllFile();
    stale_ = true;
}

void VcView::CopyPrintSettingsFromApp() {
    VcApp* app = VcGetApp();
    if (!app)
        return;
    if (app->batchPrinter[0])
        CopyText(printerName, app->batchPrinter);
    if (app->batchPaper)
        printPaper = app->batchPaper;
    if (app->batchOrientation)
        printOrientation = app->batchOrientation;
    if (app->batchScale >= 0.0)
        printScale = app->batchScale;
    if (app->batchOffsetX >= 0.0)
        printOffsetX = app->batchOffsetX;
    if (app->batchOffsetY >= 0.0)
        printOffsetY = app->batchOffsetY;
    faxMode = app->batchFax;
    if (app->batchFaxName[0])
        CopyText(faxName, app->batchFaxName);
    if (app->batchFaxNumber[0])
        CopyText(faxNumber, app->batchFaxNumber);
    // The view keeps copies: the application frees its records after a load.
    if (app->batchTexts) {
        VgFreeOverlays(overlayTexts);
        overlayTexts = VgCopyOverlays(app->batchTexts);
    }
    if (app->batchImages) {
        VgFreeOverlays(overlayImages);
        overlayImages = VgCopyOverlays(app->batchImages);
    }
}

void VcView::ZoomFitAll() {
    gl.ZoomFit(0);
    stale_ = true;
    Invalidate();
}

int VcView::OnCreate() {
    dvui::DvRect r = GetClientRect();
    OnSize(dvui::SIZE_RESTORED, r.Width(), r.Height());
    if (QWidget* w = dvui::DvClientWidget(this)) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setFocusPolicy(Qt::StrongFocus);
    }
    return 0;
}

void VcView::OnDestroy() {
    gl.KillDrawThread();
    if (model.compareMode == 0)
        model.RemoveAllFile();
    gl.SetHDC(nullptr);
    pictureDC_.reset();
    picture_.reset();
}

void VcView::OnSize(unsigned type, int cx, int cy) {
    DvWnd::OnSize(type, cx, cy);
    gl.KillDrawThread();
    gl.ReSize(cx, cy);
    int w = cx > 0 ? cx : 1;
    int h = cy > 0 ? cy : 1;
    if (!picture_ || picture_->Width() != w || picture_->Height() != h) {
        gl.SetHDC(nullptr);
        pictureDC_.reset();
        picture_ = std::make_unique<dvp::DvImage>(w, h);
        pictureDC_.reset(dvp::DvDC::CreateForImage(picture_.get()));
        pictureDC_->SetPresentHook(&VcView::Presented, this);
        gl.SetHDC(pictureDC_.get());
    }
    stale_ = true;
}

void VcView::Presented(void* view) {
    // May run on the drawing thread: only a message crosses over.
    static_cast<VcView*>(view)->PostMessage(WM_PICTURE_READY);
}

void VcView::DrawModel() {
    drawStarted = 1;
    stale_ = false;
    // A load sets the context's flags back, the device with them.
    gl.SetHDC(pictureDC_.get());
    // A view command that moves nothing draws the model again in line.
    gl.Translate(0, 0, 1);
}

void VcView::OnPaint(dvui::DvPaintStruct& ps) {
    if (gl.outputKind != 1)
        return;
    if (stale_)
        DrawModel();
    QPainter& p = ps.Painter();
    if (picture_)
        p.drawImage(0, 0, dvp::DvQImage(*picture_));
}

void VcView::OnSetFocus() {
    if (dvui::DvFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
}

short VcView::DoFilePrint(bool direct) {
    if (model.files.IsEmpty())
        return 1;
    VgPrintJob job;
    if (!VgChoosePrintOutput(*this, direct, &job))
        return 1;
    std::unique_ptr<dvp::DvDC> dc(
        dvp::DvDC::CreatePdf(job.path.c_str(), job.widthMM, job.heightMM, job.dpi));
    if (!dc) {
        std::string text = "The print file " + job.path + " cannot be written.";
        VgMessageBox(text.data());
        return 1;
    }
    gl.KillDrawThread();
    VcWindowControl screen = gl.view;
    dvp::DvDC* screenDC = gl.GetHDC();
    gl.savedView = gl.view;
    gl.outputKind = 2;
    const int width = dc->Width();
    const int height = dc->Height();
    if ((gl.renderMode == 3 || gl.renderMode == 5) && model.Is3DFile()) {
        gl.imageValid = 0;
        VcPoint3D centre = gl.view.BOXCENTER;
        gl.view.SetForPrinting(centre, width / 2, height / 2, 1.0, width, height);
        gl.PrintBegin(dc.get());
        gl.Print(dc.get(), 0);
        gl.PrintEnd();
    } else {
        // The shown model fitted to the page, drawn straight on it.
        gl.SetHDC(dc.get());
        gl.ReSize(width, height);
        gl.ZoomFit(1);
        gl.WaitUntilDrawThread();
    }
    gl.SetHDC(screenDC);
    gl.view = screen;
    gl.outputKind = 1;
    gl.ReSize(screen.WIDTH, screen.HEIGHT);
    stale_ = true;
    Invalidate();
    if (dc->EndDoc() != 0) {
        std::string text = "The print file " + job.path + " could not be completed.";
        VgMessageBox(text.data());
        return 1;
    }
    return 0;
}

dvui::LRESULT VcView::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == WM_PICTURE_READY) {
        Invalidate();
        return 0;
    }
    return DvWnd::WindowProc(msg, wParam, lParam);
}
