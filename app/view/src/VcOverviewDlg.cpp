/*
 * Runs the overview and magnifier windows and the tool that feeds the overview. Each window owns a
 * canvas that passes paint, size and mouse events to it, and a VcLentPicture that draws the
 * source's model into an image. The overview draws lazily: changes clear hasPicture_, and the next
 * Paint draws the model again. The magnifier draws at once in Magnify, and its Paint just shows
 * the result. After a draw, the picture's context keeps the view it was drawn with, and the
 * overview uses it to convert between its pixels and model coordinates.
 */
#include "VcOverviewDlg.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "corvane/VcModel.h"
#include "corvane/VcUndoList.h"

#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvui/DvApp.h"
#include "dvui/DvQt.h"

namespace {

// Half sizes in canvas pixels, so the default locate rectangle is 80 by 60.
constexpr int kDefaultHalfWidth = 40;
constexpr int kDefaultHalfHeight = 30;
constexpr int kCanvasSize = 200;

// The direction from ORG to EYE without its length, so moving the eye nearer or farther does not
// count as a turn.
VcPoint3D Direction(const VcWindowControl& v) {
    VcPoint3D d = v.EYE - v.ORG;
    return d.UnitVec();
}

// A tolerance instead of equality, so rounding in recomputed vectors does not force a new draw.
bool Same(const VcPoint3D& a, const VcPoint3D& b) {
    return (a - b).GetLength() < 1e-9;
}

// The dialog's window: title, the canvas, buttons below it.
QVBoxLayout* Frame(dvui::DvDialog* dialog, const char* title, dvui::DvWnd* canvas) {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(dialog));
    if (!w)
        return nullptr;
    w->setWindowTitle(QString::fromUtf8(title));
    w->setModal(false);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(2, 2, 2, 2);
    // The canvas must exist as a child before its widget can be fetched and put into the layout.
    // It starts at 200 by 150 and then follows the layout, down to the minimum of 80 by 60.
    if (!canvas->CreateChild(dialog, {0, 0, kCanvasSize, kCanvasSize * 3 / 4}, 1000))
        return nullptr;
    QWidget* area = dvui::DvFrameWidget(canvas);
    area->setMinimumSize(80, 60);
    layout->addWidget(area, 1);
    return layout;
}

// The click goes out as a command, which reaches the handler registered with OnCommand in the
// dialog's constructor. The button gets its parent widget when the row's layout is added to the
// dialog's layout.
void Button(QLayout* row, dvui::DvDialog* dialog, const char* text, unsigned command) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    QObject::connect(b, &QPushButton::clicked, [dialog, command] { dialog->SendCommand(command); });
    row->addWidget(b);
}

} // namespace

// ---- the canvas ----------------------------------------------------------------

void VcToolCanvas::OnPaint(dvui::DvPaintStruct& ps) {
    owner_->Paint(ps.Painter());
}

void VcToolCanvas::OnSize(unsigned type, int cx, int cy) {
    // The base class handles the size first; the owner then replaces its picture to match.
    DvWnd::OnSize(type, cx, cy);
    owner_->Resized(cx, cy);
}

void VcToolCanvas::OnLButtonDown(unsigned, dvui::DvPoint p) {
    owner_->Press(p);
}

void VcToolCanvas::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    owner_->Move(flags, p);
}

void VcToolCanvas::OnLButtonUp(unsigned, dvui::DvPoint p) {
    owner_->Release(p);
}

// ---- the lent picture ----------------------------------------------------------

VcLentPicture::VcLentPicture() {
    // Draw returns the model's context right after model->Draw, so the drawing has to be finished
    // by then.
    gl.syncDraw = 1;
    Resize(kCanvasSize, kCanvasSize * 3 / 4);
}

VcLentPicture::~VcLentPicture() {
    // Members are destroyed in reverse order, dc_ and image_ before gl. The context is therefore
    // detached here, while the device context it points to still exists.
    gl.KillDrawThread();
    gl.SetHDC(nullptr);
}

void VcLentPicture::Resize(int width, int height) {
    // A collapsed window can report 0, so a 0 by 0 size becomes a 1 by 1 image.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Taken apart from the user down to the image: the context lets go of the device context,
    // which goes before the image it draws on. The new ones are then built in the opposite order.
    gl.SetHDC(nullptr);
    dc_.reset();
    image_ = std::make_unique<dvp::DvImage>(width, height);
    dc_.reset(dvp::DvDC::CreateForImage(image_.get()));
    gl.SetHDC(dc_.get());
    gl.ReSize(width, height);
}

bool VcLentPicture::Draw(VcGL* source, const VcWindowControl& view) {
    VcModel* model = source ? source->model : nullptr;
    if (!model || !dc_)
        return false;
    // One thread draws the model at a time.
    source->WaitUntilDrawThread();
    gl.renderMode = source->renderMode;
    gl.shadeFlag = source->shadeFlag;
    gl.displayType = source->displayType;
    gl.backColor = source->backColor;
    gl.markupMode = source->markupMode;
    const int width = image_->Width(), height = image_->Height();
    // The caller's view is copied, but its pixel size is replaced by that of the image. The copy
    // stays in gl after the draw for later coordinate conversion.
    gl.view = view;
    gl.view.WIDTH = width;
    gl.view.HEIGHT = height;
    gl.SetHDC(dc_.get());
    // The model draws through its gl pointer, so it is lent this context and then given its own
    // back. gl.model is cleared as well, so no pointer to the model outlasts the draw.
    VcGL* kept = model->gl;
    model->gl = &gl;
    gl.model = model;
    model->Draw(0);
    model->gl = kept;
    gl.model = nullptr;
    return true;
}

// ---- the overview ----------------------------------------------------------------

VcOverviewDlg::VcOverviewDlg()
    : canvas_(std::make_unique<VcToolCanvas>(static_cast<VcToolCanvas::Owner*>(this))) {
    OnCommand(kSizeMode, [this] {
        mode_ = 1;
        dragging_ = false;
        canvas_->Invalidate(false);
    });
    // Also restores the default rectangle, undoing a size dragged out earlier.
    OnCommand(kLocateMode, [this] {
        mode_ = 0;
        halfWidth_ = kDefaultHalfWidth;
        halfHeight_ = kDefaultHalfHeight;
        canvas_->Invalidate(false);
    });
}

VcOverviewDlg* VcOverviewDlg::Make(VcView* view) {
    return VcToolDialog::Make<VcOverviewDlg>(view, &VcToolWindows::overview);
}

bool VcOverviewDlg::OnInitDialog() {
    QVBoxLayout* layout = Frame(this, "Overview", canvas_.get());
    if (!layout)
        return false;
    auto* row = new QHBoxLayout;
    Button(row, this, "Size", kSizeMode);
    Button(row, this, "Reset", kLocateMode);
    layout->addLayout(row);
    return true;
}

void VcOverviewDlg::SetShownView(VcView* view) {
    // A context attached under the former view is forgotten; SourceGL falls back to the new view's
    // own.
    view_ = view;
    attached_ = nullptr;
}

void VcOverviewDlg::Reset() {
    // Just the flag is cleared. The model is drawn in the next Paint, so several resets in a row
    // cost one draw.
    hasPicture_ = false;
    canvas_->Invalidate(false);
}

// An attached context counts only while a view is set.
VcGL* VcOverviewDlg::SourceGL() const {
    if (!view_)
        return nullptr;
    return attached_ ? attached_ : &view_->gl;
}

void VcOverviewDlg::Attach(VcGL* source, int, int) {
    if (!source || !view_)
        return;
    attached_ = source;
    hasPicture_ = false;
    // Hides the locate rectangle until the mouse moves over the canvas again.
    cursorShown_ = false;
    canvas_->Invalidate(false);
}

void VcOverviewDlg::Invalidate() {
    // The canvas is repainted even when the picture stays, because panning or zooming the view
    // moves the yellow rectangle.
    DropIfChanged();
    canvas_->Invalidate(false);
}

void VcOverviewDlg::DropIfChanged() {
    VcGL* s = SourceGL();
    if (!s) {
        hasPicture_ = false;
        return;
    }
    const VcModel* m = s->model;
    // Pan and zoom are left out on purpose: the picture shows the whole model, so they change the
    // rectangle but not the picture. A missing model skips the page test.
    if (!Same(Direction(s->view), direction_) || !Same(s->view.UPVEC, up_) ||
        s->displayType != displayType_ || s->renderMode != renderMode_ ||
        (m && m->curPage != page_))
        hasPicture_ = false;
}

void VcOverviewDlg::Resized(int width, int height) {
    picture_.Resize(width, height);
    hasPicture_ = false;
}

// Two opposite corners of the source view go from its pixels to model coordinates and from there
// to picture pixels. The result depends on the view left in picture_.gl by the last draw.
dvui::DvRect VcOverviewDlg::ShownRect() {
    VcGL* s = SourceGL();
    if (!s)
        return {};
    VcPoint3D a = s->view.DC2GC(0, 0), b = s->view.DC2GC(s->view.WIDTH, s->view.HEIGHT);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    picture_.gl.view.GC2DC(a, &x1, &y1);
    picture_.gl.view.GC2DC(b, &x2, &y2);
    // The corners can come out in either order, so they are sorted: (150, 20) and (50, 95) give
    // left 50, top 20, right 150, bottom 95.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void VcOverviewDlg::Paint(QPainter& painter) {
    DropIfChanged();
    VcGL* s = SourceGL();
    if (s && !hasPicture_) {
        // The whole model, fitted into the window.
        s->WaitUntilDrawThread();
        // The fit works on a copy, so the source's own view does not move. The image size is set
        // first because ZoomFit has to fit that window and not the source's.
        VcWindowControl fitted = s->view;
        fitted.WIDTH = picture_.Image()->Width();
        fitted.HEIGHT = picture_.Image()->Height();
        fitted.SCALE /= scaleDivisor_;
        if (s->model) {
            // The model's box is set before it is read for the fit.
            s->model->SetMBox();
            fitted.SetVCFromMinMaxBox(&s->model->mbox);
        }
        fitted.ZoomFit(0);
        // The state is recorded only after a successful draw, for DropIfChanged to compare with.
        // After a failure hasPicture_ stays false, the canvas is filled black and the next Paint
        // tries again.
        if (picture_.Draw(s, fitted)) {
            ++draws_;
            hasPicture_ = true;
            direction_ = Direction(s->view);
            up_ = s->view.UPVEC;
            displayType_ = s->displayType;
            renderMode_ = s->renderMode;
            page_ = s->model ? s->model->curPage : 0;
        }
    }
    if (hasPicture_)
        painter.drawImage(0, 0, dvp::DvQImage(*picture_.Image()));
    else
        painter.fillRect(painter.viewport(), Qt::black);
    if (!s)
        return;
    const dvui::DvRect r = ShownRect();
    painter.setPen(QPen(QColor(255, 255, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.left, r.top, r.Width(), r.Height());
    QPen cursor(Qt::white, 1, Qt::DotLine);
    painter.setPen(cursor);
    // The locate rectangle is centred on the cursor: at (100, 75) with the default size it starts
    // at (60, 45) and measures 80 by 60. The size rectangle takes minimum and absolute difference,
    // so it can be dragged in any direction.
    if (mode_ == 0 && cursorShown_)
        painter.drawRect(cursor_.x - halfWidth_, cursor_.y - halfHeight_, 2 * halfWidth_,
                         2 * halfHeight_);
    else if (mode_ == 1 && dragging_)
        painter.drawRect(std::min(dragStart_.x, dragEnd_.x), std::min(dragStart_.y, dragEnd_.y),
                         std::abs(dragEnd_.x - dragStart_.x), std::abs(dragEnd_.y - dragStart_.y));
}

void VcOverviewDlg::Press(dvui::DvPoint p) {
    VcGL* s = SourceGL();
    if (!s)
        return;
    if (mode_ == 1) {
        // Both ends start at the press, so the rectangle is empty until the mouse moves.
        dragStart_ = dragEnd_ = p;
        dragging_ = true;
        return;
    }
    // The source zooms onto the rectangle under the cursor.
    VcPoint3D a = picture_.gl.view.DC2GC(p.x - halfWidth_, p.y - halfHeight_);
    // The picture's pixels are not the source's, so the corners pass through model coordinates
    // before ZoomWindow gets them in source pixels.
    VcPoint3D b = picture_.gl.view.DC2GC(p.x + halfWidth_, p.y + halfHeight_);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    s->view.GC2DC(a, &x1, &y1);
    s->view.GC2DC(b, &x2, &y2);
    // A running draw is stopped before the zoom changes the view parameters of that context.
    s->KillDrawThread();
    s->ZoomWindow(x1, y1, x2, y2, 0);
    if (view_) {
        // The item is added once the zoom is done, and just when the model has an undo list.
        if (VcUndoList* undo = view_->model.undoList)
            undo->AddUndoItem(s);
        view_->Invalidate();
    }
    canvas_->Invalidate(false);
}

void VcOverviewDlg::Move(unsigned, dvui::DvPoint p) {
    // In size mode a move without a drag under way changes nothing, and the locate cursor keeps
    // its last place.
    if (mode_ == 1) {
        if (dragging_) {
            dragEnd_ = p;
            canvas_->Invalidate(false);
        }
        return;
    }
    cursor_ = p;
    cursorShown_ = true;
    canvas_->Invalidate(false);
}

void VcOverviewDlg::Release(dvui::DvPoint p) {
    if (mode_ != 1 || !dragging_)
        return;
    dragEnd_ = p;
    // The dragged size becomes the locate rectangle, halved with integer division: from (30, 20)
    // to (131, 100) gives 50 and 40, a rectangle of 100 by 80. The mode then returns to locate, so
    // the next press zooms.
    halfWidth_ = std::abs(dragStart_.x - p.x) / 2;
    halfHeight_ = std::abs(dragStart_.y - p.y) / 2;
    dragging_ = false;
    mode_ = 0;
    canvas_->Invalidate(false);
}

void VcOverviewDlg::OnCancel() {
    // Closed: the application forgets it, and the next command makes a new
    // one.
    view_ = nullptr;
    Close();
}

// ---- the magnifier ----------------------------------------------------------------

VcMagnifierDlg::VcMagnifierDlg()
    : canvas_(std::make_unique<VcToolCanvas>(static_cast<VcToolCanvas::Owner*>(this))) {
    OnCommand(kFactor, [this] { AskFactor(); });
}

VcMagnifierDlg* VcMagnifierDlg::Make(VcView* view) {
    return VcToolDialog::Make<VcMagnifierDlg>(view, &VcToolWindows::magnifier);
}

bool VcMagnifierDlg::OnInitDialog() {
    QVBoxLayout* layout = Frame(this, "Magnifier", canvas_.get());
    if (!layout)
        return false;
    auto* row = new QHBoxLayout;
    Button(row, this, "Factor...", kFactor);
    layout->addLayout(row);
    return true;
}

void VcMagnifierDlg::SetShownView(VcView* view) {
    // The context it drew from may go with the view.
    if (view != view_)
        source_ = nullptr;
    view_ = view;
}

// Gives 1 without a source and 0 otherwise. The source and point are kept so that AskFactor and
// Resized can repeat the draw.
short VcMagnifierDlg::Magnify(VcGL* source, int x, int y) {
    if (!source)
        return 1;
    source_ = source;
    x_ = x;
    y_ = y;
    // The view is copied after the wait, so it is not read while the source's thread is drawing.
    source->WaitUntilDrawThread();
    VcWindowControl around = source->view;
    // The source point to the centre, then enlarged about it.
    around.Translate(source->view.WIDTH / 2 - x, source->view.HEIGHT / 2 - y);
    // A smaller SCALE shows a smaller region, so factor 2 halves it and doubles the size of what
    // is shown.
    around.SCALE /= factor;
    picture_.Draw(source, around);
    canvas_->Invalidate(false);
    return 0;
}

bool VcMagnifierDlg::AskFactor() {
    // The input dialog blocks until the user answers, which cannot happen without a display.
    if (dvui::DvIsHeadless())
        return false;
    bool ok = false;
    const double f = QInputDialog::getDouble(dvui::DvFrameWidget(this), QStringLiteral("Magnifier"),
                                             QStringLiteral("Factor:"), factor, 1.0, 100.0, 1, &ok);
    // Cancelling keeps the old factor and picture.
    if (!ok)
        return false;
    // Stored before the redraw, since Magnify reads the member. The dialog limits it to 1 to 100,
    // so the division by it cannot meet zero.
    factor = f;
    if (source_)
        Magnify(source_, x_, y_);
    return true;
}

void VcMagnifierDlg::Resized(int width, int height) {
    // Resizing replaces the image, and Paint here does not draw the model, so the region is drawn
    // again straight away.
    picture_.Resize(width, height);
    if (source_ && source_->model)
        Magnify(source_, x_, y_);
}

void VcMagnifierDlg::Paint(QPainter& painter) {
    if (source_)
        painter.drawImage(0, 0, dvp::DvQImage(*picture_.Image()));
    else
        painter.fillRect(painter.viewport(), Qt::black);
}

void VcMagnifierDlg::OnCancel() {
    if (view_) {
        // A 3D model goes back to the dynamic tool, others to the zoom window tool.
        const bool threeD = view_->model.Is3DFile() != 0;
        view_->handlers.ActivateEH(threeD ? VD_EH_DYNAMIC : VD_EH_ZOOMWINDOW, 0, 1, 0);
    }
    // Hidden, not closed, so the object and its factor stay for the next use.
    Show(false);
}

// ---- the overview tool ----------------------------------------------------------------

short VcEHOverview::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcOverviewHost* window = VgToolWindowsOf(db).overview;
    if (!window)
        return 0;
    if (!window->IsShown()) {
        // Activating the zoom window tool deletes this one: only locals
        // from here on.
        VcEHDB* table = db;
        table->SetActiveEH(dc, VD_EH_ZOOMWINDOW, 0, 1, 0);
        // The table passes the same press to the tool just activated, so the user need not click
        // twice.
        table->OnLButtonDown(dc, flags, p);
        return 0;
    }
    SetCursor(kCursor);
    pressed = 1;
    window->Show(true);
    window->Attach(GetGL(), p.x, p.y);
    return 0;
}

short VcEHOverview::OnLButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) {
    pressed = 0;
    return 0;
}

short VcEHOverview::OnMouseMove(dvp::DvDC*, unsigned flags, dvui::DvPoint p) {
    VcOverviewHost* window = VgToolWindowsOf(db).overview;
    if (!window)
        return 0;
    // A move with the window closed ends the press but does not switch tools; that is left to the
    // next button press.
    if (!window->IsShown()) {
        pressed = 0;
        return 0;
    }
    SetCursor(kCursor);
    // The button flags count beside pressed, so a drag whose press did not reach this tool still
    // works. Each such move attaches again and so drops the picture.
    if (pressed || (flags & (dvui::MK_LBUTTON | dvui::MK_RBUTTON | dvui::MK_MBUTTON))) {
        window->Show(true);
        window->Attach(GetGL(), p.x, p.y);
    }
    return 0;
}

// ---- made on first use ----------------------------------------------------------------

VcOverviewHost* VgMakeOverviewWindow(VcView* view) {
    return VcOverviewDlg::Make(view);
}

VcMagnifierHost* VgMakeMagnifierWindow(VcView* view) {
    return VcMagnifierDlg::Make(view);
}
