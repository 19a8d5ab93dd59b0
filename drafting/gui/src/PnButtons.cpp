/*
 * Two owner-drawn buttons that take their pictures from bitmap resources. The pin button follows
 * the mouse with a short timer: moves start it, the timer sets the hover state, and press, release
 * and hover together decide what is drawn and whether a command goes to the parent. The mapped
 * button cuts one strip into four state pictures, recoloured to the system colours when loaded,
 * and loads it again when those colours change.
 */
#include "pnframes/PnButtons.h"

#include <algorithm>

#include "dvui/DvFocus.h"
#include "pnframes/PnFrames.h"

using dvui::DvRect;

namespace {
constexpr unsigned kHoverTimer = 1;
} // namespace

bool PnCreateOwnerDrawn(dvui::DvButton& button, dvui::DvWnd* parent, const DvRect& r, unsigned id) {
    if (!button.Create(parent, "", r, id))
        return false;
    button.SetOwnerDraw(true);
    return true;
}

// Compares the low 24 bits only. The first matching pair wins, and c is read before the pixel
// changes, so a new colour that equals a later from entry is not mapped a second time.
void PnMapColors(dvp::DvImage& image, const dvp::DvColorRef* from, const dvp::DvColorRef* to,
                 int count) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const dvp::DvColorRef c = image.Pixel(x, y) & 0xFFFFFF;
            for (int i = 0; i < count; ++i)
                if (c == (from[i] & 0xFFFFFF)) {
                    image.SetPixel(x, y, to[i]);
                    break;
                }
        }
}

// ---- pin button ----

PnPinButton::PnPinButton() = default;

// Here the object is still a PnPinButton, so virtual calls during the window's destruction reach
// its own handlers; in a base destructor they would not.
PnPinButton::~PnPinButton() {
    if (IsCreated())
        DestroyWindow();
}

bool PnPinButton::Create(dvui::DvWnd* parent, const DvRect& r, unsigned id) {
    return PnCreateOwnerDrawn(*this, parent, r, id);
}

// The slot is replaced at the very end, so a failed load keeps the old picture. mapFrom points to
// a single colour, which becomes the button face; null leaves the picture as it is.
bool PnPinButton::Load(std::unique_ptr<dvp::DvImage>& slot, int bitmapId,
                       const dvp::DvColorRef* mapFrom) {
    std::unique_ptr<dvp::DvImage> image(PnLoadBitmap(static_cast<unsigned>(bitmapId)));
    if (!image)
        return false;
    if (mapFrom) {
        const dvp::DvColorRef face = dvui::DvGetSysColor(dvui::COLOR_BTNFACE);
        PnMapColors(*image, mapFrom, &face, 1);
    }
    // One size serves all three slots: DrawItem uses that of the picture loaded last, so the
    // pictures should be equally large.
    bitmapRect_ = {0, 0, image->Width(), image->Height()};
    slot = std::move(image);
    Invalidate();
    return true;
}

bool PnPinButton::SetBitmap(int bitmapId, const dvp::DvColorRef* mapFrom, bool checked) {
    return Load(checked ? checkedImage_ : normal_, bitmapId, mapFrom);
}

bool PnPinButton::SetBitmapCheckPress(int bitmapId, const dvp::DvColorRef* mapFrom) {
    return Load(checkPress_, bitmapId, mapFrom);
}

void PnPinButton::DrawItem(dvui::DvDrawItemStruct& item) {
    using namespace dvui;
    dvp::DvDC* dc = item.dc;
    const DvRect R = item.rcItem;
    DvFillSolidRect(dc, R, DvGetSysColor(COLOR_BTNFACE));
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // A pressed button under the mouse shifts its picture by one pixel: a 16 pixel picture in a 20
    // pixel button starts at 2, pressed at 3.
    const int offset = hover_ && selected ? 1 : 0;
    const dvp::DvImage* picture = normal_.get();
    if (checkMode_ && checked_)
        picture = hover_ ? checkPress_.get() : checkedImage_.get();
    if (picture)
        DvBlt(dc, R.left + (R.Width() - bitmapRect_.right) / 2 + offset,
              R.top + (R.Height() - bitmapRect_.bottom) / 2 + offset, bitmapRect_.right,
              bitmapRect_.bottom, *picture, 0, 0);
    const dvp::DvColorRef shadow = DvGetSysColor(COLOR_BTNSHADOW);
    const dvp::DvColorRef light = DvGetSysColor(COLOR_BTNHIGHLIGHT);
    // Shadow first gives the sunken edge, light first the raised one. An unchecked button without
    // hover gets no edge.
    if (checkMode_ && checked_)
        DvDraw3dRect(dc, R, shadow, light);
    else if (hover_)
        DvDraw3dRect(dc, R, selected ? shadow : light, selected ? light : shadow);
}

void PnPinButton::OnClicked() {
    // The pin sends its own command on the release (none in check mode).
}

void PnPinButton::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    SetTimer(kHoverTimer, 10);
    DvButton::OnMouseMove(flags, p);
}

void PnPinButton::OnTimer(unsigned id) {
    // During a press the polling stops and hover_ keeps its value, which DrawItem needs for the
    // pressed look. The next mouse move starts the timer again.
    if (pressed_) {
        KillTimer(kHoverTimer);
        Invalidate();
        return;
    }
    const bool over = dvui::DvWindowFromCursor() == this;
    if (over != hover_) {
        hover_ = over;
        Invalidate();
    }
    if (!over)
        KillTimer(kHoverTimer);
    DvButton::OnTimer(id);
}

dvui::LRESULT PnPinButton::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    // Hover ends when the mouse leaves the button.
    if (msg == dvui::WM_MOUSELEAVE && hover_) {
        hover_ = false;
        Invalidate();
    }
    return DvButton::WindowProc(msg, wParam, lParam);
}

void PnPinButton::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    pressed_ = true;
    DvButton::OnLButtonDown(flags, p);
}

// A release outside the button neither toggles nor sends. Inside, check mode flips the state, and
// otherwise the parent gets WM_COMMAND. Hover is dropped in both cases and comes back with the
// next mouse move and timer tick.
void PnPinButton::OnLButtonUp(unsigned flags, dvui::DvPoint p) {
    pressed_ = false;
    const DvRect r = GetClientRect();
    const bool hit = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    if (checkMode_ && hit) {
        checked_ = !checked_;
        Invalidate();
    }
    if (hover_) {
        hover_ = false;
        Invalidate();
    }
    if (!checkMode_ && hit) {
        // The command may move the focus, for instance by opening a window; the flag keeps
        // OnKillFocus from reporting that to the parent. The button is used again after the call,
        // so the handler must not delete it.
        sending_ = true;
        if (dvui::DvWnd* parent = GetParent())
            parent->SendMessage(dvui::WM_COMMAND,
                                static_cast<dvui::WPARAM>(GetDlgCtrlID() & 0xFFFF),
                                reinterpret_cast<dvui::LPARAM>(this));
        // Always cleared, so that later focus changes are passed on again.
        sending_ = false;
    }
    DvButton::OnLButtonUp(flags, p);
}

// Tells the parent that the focus has left it as a whole, naming the window that has it now. Moves
// to the parent itself or among its children are not reported.
void PnPinButton::OnKillFocus() {
    DvButton::OnKillFocus();
    dvui::DvWnd* to = dvui::DvGetFocus();
    dvui::DvWnd* parent = GetParent();
    if (!to || !parent || to == parent || dvui::DvIsChild(parent, to) || sending_)
        return;
    parent->SendMessage(dvui::WM_KILLFOCUS, reinterpret_cast<dvui::WPARAM>(to), 0);
}

// ---- mapped-bitmap button ----

PnMappedBitmapButton::~PnMappedBitmapButton() {
    if (IsCreated())
        DestroyWindow();
}

bool PnMappedBitmapButton::Create(dvui::DvWnd* parent, const DvRect& r, unsigned id) {
    return PnCreateOwnerDrawn(*this, parent, r, id);
}

// The strip holds four pictures of equal width side by side, so 64 pixels give four of 16. The old
// images go first: after a failed load the button has none and draws nothing.
bool PnMappedBitmapButton::LoadBitmap(unsigned bitmapId) {
    using namespace dvui;
    images_.DeleteImageList();
    bitmapId_ = bitmapId;
    std::unique_ptr<dvp::DvImage> strip(PnLoadBitmap(bitmapId));
    if (!strip || strip->Width() < 4)
        return false;
    // The four greys stand for text, shadow, face and highlight; other colours in the strip stay
    // as they are.
    const dvp::DvColorRef from[4] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    const dvp::DvColorRef to[4] = {DvGetSysColor(COLOR_BTNTEXT), DvGetSysColor(COLOR_BTNSHADOW),
                                   DvGetSysColor(COLOR_BTNFACE), DvGetSysColor(COLOR_BTNHIGHLIGHT)};
    PnMapColors(*strip, from, to, 4);
    // No mask: a colour no mapped picture holds.
    if (!images_.Create(*strip, strip->Width() / 4, 0x010203))
        return false;
    Invalidate();
    return images_.GetImageCount() >= 4;
}

int PnMappedBitmapButton::AutoLoad(unsigned controlId, dvui::DvWnd* parent, unsigned bitmapId) {
    dvui::DvWnd* item = parent ? parent->GetDlgItem(controlId) : nullptr;
    // Loading comes last in the test and before the item is destroyed, so a missing bitmap leaves
    // the dialog's item in place.
    if (!item || item == this || IsCreated() || !LoadBitmap(bitmapId))
        return 0;
    // The layer has no taking over of another object's window: the button
    // takes the item's place instead.
    const dvui::DvRect r = item->GetWindowRect();
    item->DestroyWindow();
    if (!PnCreateOwnerDrawn(*this, parent, r, controlId))
        return 0;
    SizeToContent();
    return 1;
}

void PnMappedBitmapButton::SizeToContent() {
    if (images_.GetImageCount() == 0)
        return;
    const DvRect r = GetWindowRect();
    const dvui::DvSize s = images_.GetImageSize();
    MoveWindow(r.left, r.top, s.cx, s.cy, false);
}

// The images already carry the old system colours, so the strip is fetched anew from bitmapId_ and
// mapped again.
void PnMappedBitmapButton::OnSysColorChange() {
    if (images_.GetImageCount() == 4)
        LoadBitmap(bitmapId_);
    Invalidate();
}

// The pictures are normal, pressed, focused and disabled, in that order. Pressed goes before
// focus, so a focused button shows picture 1 while held down.
void PnMappedBitmapButton::DrawItem(dvui::DvDrawItemStruct& item) {
    using namespace dvui;
    int image = 0;
    if (item.itemState & ODS_SELECTED)
        image = 1;
    else if (item.itemState & ODS_FOCUS)
        image = 2;
    else if (item.itemState & ODS_DISABLED)
        image = 3;
    if (const dvp::DvImage* picture = images_.GetImage(image))
        DvBlt(item.dc, item.rcItem.left, item.rcItem.top, picture->Width(), picture->Height(),
              *picture, 0, 0);
}
