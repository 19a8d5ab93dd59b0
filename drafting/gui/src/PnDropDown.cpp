/*
 * Implements a toolbar button with an optional arrow part that opens a picker or notifies the
 * owner. The mouse handlers turn client points into toolbar coordinates with ToBar and pass them
 * to BtnPressDown, BtnPressMouseMove and BtnPressUp, which change bits in state_; DrawButton
 * paints from those bits. BtnPressUp returns a command id, or 0 for none, and OnLButtonUp sends it
 * to the parent frame or, failing that, the parent. Losing the capture in mid-press goes through
 * BtnPressCancel instead.
 */
#include "pnframes/PnDropDown.h"

#include <memory>

#include "dvui/DvBars.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dvui/DvPaintDC.h"
#include "pnframes/PnFrames.h"
#include "pnframes/PnPopupBar.h"

using dvui::DvPoint;
using dvui::DvRect;

namespace {

constexpr unsigned kArrowBitmap = 287;
constexpr unsigned kBorderBitmap = 288;
// Painted width of the arrow part. The window size and the hit test use PN_ARROW_WIDTH, so look at
// both when changing either.
constexpr int kArrowSection = 15;

dvui::DvToolBar* ToolBarOf(const dvui::DvWnd* w) {
    return dynamic_cast<dvui::DvToolBar*>(w->GetParent());
}

// Up: light at the top left; down: the shadow there.
void Edge(dvp::DvDC* dc, const DvRect& r, bool sunken) {
    using namespace dvui;
    const dvp::DvColorRef light = DvGetSysColor(COLOR_BTNHIGHLIGHT);
    const dvp::DvColorRef shadow = DvGetSysColor(COLOR_BTNSHADOW);
    DvDraw3dRect(dc, r, sunken ? shadow : light, sunken ? light : shadow);
}

} // namespace

PnDropDownButton::~PnDropDownButton() {
    if (IsCreated())
        DestroyWindow();
}

PnDropDownButton* PnDropDownButton::CreateButton() {
    return new PnDropDownButton;
}

const PnDropDownButtonClass* PnDropDownButton::GetButtonClass() {
    static const PnDropDownButtonClass c = {"PnDropDownButton", kButtonType, &CreateButton};
    return &c;
}

bool PnDropDownButton::Init(dvui::DvWnd* toolBar, int x, int y, unsigned id, unsigned style) {
    style_ = style;
    if (!CreateChild(toolBar, {x, y, x + width_, y + height_}, id))
        return false;
    AdjustSize();
    return true;
}

int PnDropDownButton::GetStandardWidth() const {
    if (dvui::DvToolBar* bar = ToolBarOf(this))
        return bar->GetButtonSize().cx;
    return 23;
}

void PnDropDownButton::AdjustSize() {
    dvui::DvToolBar* bar = ToolBarOf(this);
    height_ = bar ? bar->GetButtonSize().cy : 22;
    Resize(arrow_ ? GetStandardWidth() + PN_ARROW_WIDTH : GetStandardWidth());
}

// The sense is reversed: mode 0 shows the arrow and any other value removes it. With a standard
// width of 23, the button is 23 + PN_ARROW_WIDTH wide with the arrow and 23 without.
void PnDropDownButton::SetMode(int mode) {
    arrow_ = mode ? 0 : 1;
    Resize(arrow_ ? GetStandardWidth() + PN_ARROW_WIDTH : GetStandardWidth());
}

// Before the window exists only the width is stored, for Init to create it with. The height is
// applied here too, so AdjustSize sets height_ before it calls this.
void PnDropDownButton::Resize(int width) {
    width_ = width;
    if (!IsCreated())
        return;
    const DvRect r = GetWindowRect();
    MoveWindow(r.left, r.top, width_, height_);
    dvui::DvSetControlSize(this, {width_, height_});
    Redraw();
}

// The list is kept by pointer, so it must live as long as the button may paint with it. A negative
// index shows no image.
void PnDropDownButton::SetImage(const dvui::DvImageList* images, int index) {
    images_ = images;
    image_ = index;
    Redraw();
}

void PnDropDownButton::SetState(unsigned state) {
    state_ = state;
    Redraw();
}

void PnDropDownButton::Redraw() {
    if (IsCreated())
        Invalidate(false);
}

DvPoint PnDropDownButton::ToBar(DvPoint p) const {
    const DvRect r = GetWindowRect();
    return {p.x + r.left, p.y + r.top};
}

// Takes toolbar coordinates. The ranges are half-open, so no point lies in both parts: with left
// at 100 and a standard width of 23, x 122 is in the main part and 123 in the arrow.
bool PnDropDownButton::InMain(DvPoint p) const {
    const DvRect r = GetWindowRect();
    return p.x >= r.left && p.x < r.left + GetStandardWidth() && p.y >= r.top &&
           p.y < r.top + height_;
}

bool PnDropDownButton::InArrow(DvPoint p) const {
    const DvRect r = GetWindowRect();
    return p.x >= r.left + GetStandardWidth() && p.x < r.left + width_ && p.y >= r.top &&
           p.y < r.top + height_;
}

// ---- pressing ----

bool PnDropDownButton::BtnPressDown(DvPoint p) {
    if (state_ & PN_TBBS_DISABLED)
        return false;
    if (!arrow_ || InMain(p)) {
        state_ |= PN_TBBS_PRESSED;
        state_ &= ~PN_TBBS_ARROW_TRACKING;
        Redraw();
        return true;
    }
    if (!InArrow(p))
        return false;
    // Without the notify style the arrow is tracked like a button, and the picker opens on
    // release. With it, the owner is told at once and the result is false, so that OnLButtonDown
    // starts no tracking and takes no capture.
    if (!(style_ & PN_TBBS_DROPDOWN_NOTIFY)) {
        state_ |= PN_TBBS_ARROW_TRACKING | PN_TBBS_ARROW_PRESSED;
        Redraw();
        return true;
    }
    state_ |= PN_TBBS_ARROW_PRESSED;
    Redraw();
    // Paints the pressed arrow now, because SendMessage does not return until the owner has
    // handled the notification.
    UpdateWindow();
    if (dvui::DvWnd* bar = GetParent()) {
        dvui::DvWnd* owner = bar->GetParentFrame();
        if (!owner)
            owner = bar->GetParent();
        if (!owner)
            owner = bar;
        dvui::DvNmHdr hdr{this, GetDlgCtrlID(), PN_TBN_DROPDOWN};
        owner->SendMessage(dvui::WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<dvui::LPARAM>(&hdr));
    }
    state_ &= ~PN_TBBS_ARROW_PRESSED;
    Redraw();
    return false;
}

// A press belongs to the part where it began. Leaving that part lifts it, and coming back presses
// it again.
void PnDropDownButton::BtnPressMouseMove(DvPoint p) {
    if (state_ & PN_TBBS_ARROW_TRACKING) {
        if (InArrow(p))
            state_ |= PN_TBBS_ARROW_PRESSED;
        else
            state_ &= ~PN_TBBS_ARROW_PRESSED;
    } else if (InMain(p) || (!arrow_ && InArrow(p))) {
        state_ |= PN_TBBS_PRESSED;
    } else {
        state_ &= ~PN_TBBS_PRESSED;
    }
    Redraw();
}

void PnDropDownButton::BtnPressCancel() {
    state_ &= ~(PN_TBBS_ARROW_TRACKING | PN_TBBS_ARROW_PRESSED | PN_TBBS_PRESSED);
    Redraw();
}

// Tracking is read before its bit is cleared. A main press gives the button's id if released
// inside. An arrow press gives 0 if released elsewhere or if the picker returns no choice;
// otherwise a nonzero dropDownResult_ takes the place of the id.
unsigned PnDropDownButton::BtnPressUp(DvPoint p) {
    const bool arrowTracking = (state_ & PN_TBBS_ARROW_TRACKING) != 0;
    state_ &= ~(PN_TBBS_PRESSED | PN_TBBS_ARROW_PRESSED | PN_TBBS_ARROW_TRACKING);
    Redraw();
    if (arrowTracking) {
        if (!InArrow(p))
            return 0;
        if ((style_ & PN_TBBS_CHECKBOX) && !(state_ & PN_TBBS_DISABLED)) {
            state_ ^= PN_TBBS_CHECKED;
            state_ &= ~PN_TBBS_INDETERMINATE;
        }
        if (!OpenBorderPicker(p))
            return 0;
        // The pick reaches the host as the button's command.
        return dropDownResult_ ? dropDownResult_ : GetDlgCtrlID();
    }
    return InMain(p) || (!arrow_ && InArrow(p)) ? GetDlgCtrlID() : 0;
}

// The release point is in toolbar coordinates, so the bar converts it to screen ones. picked_
// carries the choice over to the next opening, and a pick that fails leaves it unchanged.
bool PnDropDownButton::OpenBorderPicker(DvPoint release) {
    dvui::DvWnd* bar = GetParent();
    PnIconPickerCtrl picker;
    if (!picker.Create(bar ? bar : this, PN_PBS_NOTEAROFF))
        return false;
    picker.SetSelectedStyle(picked_);
    picker.SetStylesImages(kBorderBitmap, 16, 10, 0xC0C0C0);
    DvPoint corner = release;
    if (bar)
        bar->ClientToScreen(&corner);
    const DvRect anchor = {corner.x, corner.y, corner.x + width_, corner.y + height_};
    if (!picker.Pick(PN_ALIGN_BELOW_LEFT, &anchor, {0, 0}))
        return false;
    picked_ = picker.GetSelectedStyle();
    return true;
}

// ---- the window ----

void PnDropDownButton::OnLButtonDown(unsigned, DvPoint p) {
    // The capture keeps moves and the release coming while the pointer is outside the button.
    if (BtnPressDown(ToBar(p))) {
        tracking_ = true;
        SetCapture();
    }
}

void PnDropDownButton::OnMouseMove(unsigned, DvPoint p) {
    if (tracking_)
        BtnPressMouseMove(ToBar(p));
}

void PnDropDownButton::OnLButtonUp(unsigned, DvPoint p) {
    if (!tracking_)
        return;
    // Must come before ReleaseCapture, which raises WM_CAPTURECHANGED: WindowProc would otherwise
    // cancel the press and clear the bits that BtnPressUp is about to read.
    tracking_ = false;
    if (GetCapture() == this)
        ReleaseCapture();
    const unsigned command = BtnPressUp(ToBar(p));
    if (!command)
        return;
    dvui::DvWnd* target = GetParentFrame();
    if (!target)
        target = GetParent();
    if (target)
        target->SendMessage(dvui::WM_COMMAND, command, 0);
}

dvui::LRESULT PnDropDownButton::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    // lParam is the window gaining the capture. When another window takes it in mid-press, the
    // release may never arrive here, so the press is dropped.
    if (msg == dvui::WM_CAPTURECHANGED && tracking_ &&
        reinterpret_cast<dvui::DvWnd*>(lParam) != this) {
        tracking_ = false;
        BtnPressCancel();
    }
    return DvWnd::WindowProc(msg, wParam, lParam);
}

void PnDropDownButton::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(ps, [this](dvp::DvDC* dc, const DvRect&) { DrawButton(dc); });
}

void PnDropDownButton::DrawButton(dvp::DvDC* dc) {
    using namespace dvui;
    const int standard = GetStandardWidth();
    const DvRect whole = {0, 0, width_, height_};
    DvFillSolidRect(dc, whole, DvGetSysColor(COLOR_BTNFACE));
    const DvRect main = {0, 0, arrow_ ? standard : width_, height_};
    const bool pressed = (state_ & PN_TBBS_PRESSED) != 0;
    const bool checked = (state_ & PN_TBBS_CHECKED) != 0;
    if (checked && !pressed)
        DvFillSolidRect(dc, {main.left + 1, main.top + 1, main.right - 1, main.bottom - 1},
                        DvGetSysColor(COLOR_3DLIGHT));
    Edge(dc, main, pressed || checked);
    if (images_ && image_ >= 0) {
        const DvSize s = images_->GetImageSize();
        // A 16 x 16 image in a 23 x 22 main part sits at 3, 3 and moves to 4, 4 while pressed.
        const int shift = pressed ? 1 : 0;
        const int x = (main.Width() - s.cx) / 2 + shift;
        const int y = (main.Height() - s.cy) / 2 + shift;
        images_->Draw(dc, image_, x, y);
        if (state_ & PN_TBBS_DISABLED) {
            // Greyed: the picture behind a veil of the face colour.
            for (int yy = y; yy < y + s.cy; ++yy)
                for (int xx = x + (yy & 1); xx < x + s.cx; xx += 2)
                    dc->SetPixel(xx, yy, DvGetSysColor(COLOR_BTNFACE));
        } else if (state_ & PN_TBBS_INDETERMINATE) {
            // Lightens every second pixel of every second row, a quarter of the picture. The
            // disabled look takes precedence over this one.
            for (int yy = y; yy < y + s.cy; yy += 2)
                for (int xx = x; xx < x + s.cx; xx += 2)
                    dc->SetPixel(xx, yy, DvGetSysColor(COLOR_BTNHIGHLIGHT));
        }
    }
    if (!arrow_)
        return;
    // Starts on the last column of the main part, so that the two borders overlap there: with a
    // standard width of 23 it covers x 22 to 36.
    const DvRect arrow = {standard - 1, 0, standard - 1 + kArrowSection, height_};
    DvFillSolidRect(dc, {arrow.left + 1, arrow.top + 1, arrow.right - 1, arrow.bottom - 1},
                    DvGetSysColor(COLOR_BTNFACE));
    Edge(dc, arrow, (state_ & PN_TBBS_ARROW_PRESSED) != 0);
    std::unique_ptr<dvp::DvImage> image(PnLoadBitmap(kArrowBitmap));
    if (image) {
        const int shift = (state_ & PN_TBBS_ARROW_PRESSED) ? 1 : 0;
        DvTransparentBlt(dc, arrow.left + (arrow.Width() - image->Width()) / 2 + shift,
                         (height_ - image->Height()) / 2 + shift, image->Width(), image->Height(),
                         *image, 0, 0, 0xC0C0C0);
    }
}
