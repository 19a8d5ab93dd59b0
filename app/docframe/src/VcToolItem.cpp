/*
 * Gives a toolbar one item type over several kinds of control: bitmap buttons, a page edit and
 * drop-down buttons. The item's constructor allocates the control from its kind, Create makes the
 * window, and CreateToolTip fails until that is done. The other setup calls find the control's
 * class by cast and return 1 when it does not fit. The id stored by SetCommand is what a clicked
 * button sends to its parent and what the page edit tests before it acts on a page number.
 */
#include "dravelin_docframe/VcToolItem.h"

#include <QtWidgets/QWidget>

#include <cstdlib>

#include "dvpaint/DvPaint.h"

#include "dvui/DvQt.h"
#include "dravelin_docframe/VcDropDownButton.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewAccess.h"

// Embosses the image: a light copy one pixel down and right, then a shadow copy in place. A shape
// pixel at (3, 4) sets light at (x + 4, y + 5) and shadow at (x + 3, y + 4). The light pass must
// finish first, or it would paint over shadow pixels already set.
void VgDrawDisabledBitmap(dvp::DvDC* dc, int x, int y, int width, int height,
                          const dvp::DvImage& image, VcDisabledColours colours) {
    if (!dc)
        return;
    const bool fixed = colours == VcDisabledColours::Fixed;
    const dvp::DvColorRef back1 = fixed ? 0xC0C0C0 : dvui::DvGetSysColor(dvui::COLOR_BTNFACE);
    const dvp::DvColorRef back2 = fixed ? 0xFFFFFF : dvui::DvGetSysColor(dvui::COLOR_BTNHIGHLIGHT);
    const dvp::DvColorRef light = fixed ? 0xFFFFFF : dvui::DvGetSysColor(dvui::COLOR_BTNHIGHLIGHT);
    const dvp::DvColorRef shadow = fixed ? 0x808080 : dvui::DvGetSysColor(dvui::COLOR_BTNSHADOW);
    width = std::min(width, image.Width());
    height = std::min(height, image.Height());
    // The mask: the pixels that are not background.
    auto shape = [&](int i, int j) {
        dvp::DvColorRef c = image.Pixel(i, j) & 0xFFFFFF;
        return c != (back1 & 0xFFFFFF) && c != (back2 & 0xFFFFFF);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                if (shape(i, j)) {
                    if (pass == 0)
                        dc->SetPixel(x + i + 1, y + j + 1, light);
                    else
                        dc->SetPixel(x + i, y + j, shadow);
                }
}

// ---- VcToolBitmapButton ----

VcToolBitmapButton::VcToolBitmapButton() = default;
VcToolBitmapButton::~VcToolBitmapButton() = default;

// An id of 0 empties its face. The result reports on the normal face alone, since FaceFor gives
// nothing to draw without it.
bool VcToolBitmapButton::LoadBitmaps(unsigned normal, unsigned selected, unsigned focused,
                                     unsigned disabled) {
    const unsigned ids[4] = {normal, selected, focused, disabled};
    for (int i = 0; i < 4; ++i)
        faces_[i].reset(ids[i] ? dvui::DvLoadBitmap(ids[i]) : nullptr);
    Invalidate();
    return faces_[0] != nullptr;
}

// Takes ownership of the image and drops the old normal face; null leaves the button undrawn.
void VcToolBitmapButton::SetNormalBitmap(dvp::DvImage* image) {
    faces_[0].reset(image);
    Invalidate();
}

// The tests run by priority: a button both selected and disabled shows its selected face if it has
// one. A state whose face is missing passes on to the next test and in the end to the normal face.
const dvp::DvImage* VcToolBitmapButton::FaceFor(unsigned state) const {
    if (!faces_[0])
        return nullptr;
    if ((state & dvui::ODS_SELECTED) && faces_[1])
        return faces_[1].get();
    if ((state & dvui::ODS_FOCUS) && faces_[2])
        return faces_[2].get();
    if ((state & dvui::ODS_DISABLED) && faces_[3])
        return faces_[3].get();
    return faces_[0].get();
}

void VcToolBitmapButton::DrawItem(dvui::DvDrawItemStruct& item) {
    const dvp::DvImage* face = FaceFor(item.itemState);
    if (!face)
        return;
    dvp::DvDC* dc = item.dc;
    const dvui::DvRect& r = item.rcItem;
    // A latched button is drawn sunken too, but its face still follows the item state alone.
    const bool pressed = (item.itemState & dvui::ODS_SELECTED) || latched == 1;
    // Sunken: black top and left, white bottom and right; raised the other way.
    dvui::DvDraw3dRect(dc, r, pressed ? 0x000000 : 0xFFFFFF, pressed ? 0xFFFFFF : 0x000000);
    const int w = r.Width() - 2, h = r.Height() - 2;
    if (item.itemState & dvui::ODS_DISABLED)
        VgDrawDisabledBitmap(dc, r.left + 1, r.top + 1, w, h, *face, VcDisabledColours::Fixed);
    else
        dvui::DvBlt(dc, r.left + 1, r.top + 1, w, h, *face, 0, 0);
}

void VcToolBitmapButton::OnClicked() {
    if (parent)
        parent->SendMessage(dvui::WM_COMMAND, commandId, 0);
}

// ---- VcPageEdit ----

void VcPageEdit::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    if (vk == dvui::VK_RETURN && commandId == ID_PAGE_TEXT) {
        // The page before the first "/" of "3/10", or the whole text.
        int page = std::atoi(GetText(20).c_str());
        // atoi gives 0 for text that starts with no number, so such input changes no page.
        if (page != 0)
            dravelin::detail::GoToPage(view, page);
        if (view)
            view->SetFocus();
    }
    dvui::DvEdit::OnKeyDown(vk, repeat, flags);
}

void VcPageEdit::OnKillFocus() {
    if (commandId == ID_PAGE_TEXT)
        dravelin::detail::UpdatePageButtons(view);
    dvui::DvEdit::OnKillFocus();
}

// ---- VcToolItem ----

VcToolItem::VcToolItem(dvui::DvWnd* parentWnd, int itemKind, int w, int h)
    : kind(static_cast<short>(itemKind)), width(w), height(h) {
    switch (itemKind) {
    case 0:
    case 1: {
        auto* b = new VcToolBitmapButton;
        b->parent = parentWnd;
        control = b;
        break;
    }
    case 2: {
        auto* e = new VcPageEdit;
        // The cast leaves view null when the parent is not a VcView; OnKeyDown tests for that
        // before setting the focus.
        e->view = dynamic_cast<VcView*>(parentWnd);
        control = e;
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
        control = new VcDropDownButton(parentWnd, static_cast<short>(itemKind));
        break;
    default:
        break;
    }
}

VcToolItem::~VcToolItem() {
    // tipWindow is only a second pointer to control, so it is cleared and not deleted.
    tipWindow = nullptr;
    delete control;
}

VcToolBitmapButton* VcToolItem::Button() const {
    return dynamic_cast<VcToolBitmapButton*>(control);
}

VcPageEdit* VcToolItem::PageEdit() const {
    return dynamic_cast<VcPageEdit*>(control);
}

unsigned VcToolItem::CommandId() const {
    if (VcToolBitmapButton* b = Button())
        return b->commandId;
    if (VcPageEdit* e = PageEdit())
        return e->commandId;
    return 0;
}

// Returns 0 on success and 1 on failure. A button takes just the owner-draw type and the visible
// flag from the style, while the edit is given the whole of it.
short VcToolItem::Create(const char* text, unsigned style, dvui::DvRect rect,
                         dvui::DvWnd* parentWnd) {
    if (VcToolBitmapButton* b = Button()) {
        if (!b->Create(parentWnd, text, rect, 1))
            return 1;
        b->SetOwnerDraw((style & 0xF) == dvui::BS_OWNERDRAW);
        b->ShowWindow((style & dvui::WS_VISIBLE) ? dvui::SW_SHOW : dvui::SW_HIDE);
        return 0;
    }
    if (VcPageEdit* e = PageEdit()) {
        if (!e->Create(parentWnd, style, rect, 1))
            return 1;
        e->SetText(text);
        return 0;
    }
    return 1;
}

short VcToolItem::CreateToolTip(unsigned stringId) {
    if (!control || !control->IsCreated())
        return 1;
    if (!tipText.LoadStringA(stringId) || tipText.IsEmpty())
        tipText = VD_MISSING_TOOLTIP;
    if (QWidget* w = dvui::DvFrameWidget(control))
        w->setToolTip(QString::fromUtf8(tipText.GetString()));
    tipWindow = control;
    return 0;
}

short VcToolItem::SetCommand(unsigned id) {
    if (VcToolBitmapButton* b = Button()) {
        b->commandId = id;
        return 0;
    }
    if (VcPageEdit* e = PageEdit()) {
        e->commandId = id;
        return 0;
    }
    return 1;
}

short VcToolItem::LoadBitmaps(unsigned bitmapId) {
    // Kind 1 holds a bitmap button as well, so the test on Button below would let it through.
    if (kind == 1 || kind == 2)
        return 1;
    VcToolBitmapButton* b = Button();
    if (!b)
        return 1;
    // Recorded before loading, so faceBitmap keeps the id even when the load fails.
    faceBitmap = bitmapId;
    return b->LoadBitmaps(bitmapId) ? 0 : 1;
}

void VcToolItem::Show(int showCommand) {
    if (control)
        control->ShowWindow(showCommand);
}

void VcToolItem::Move(dvui::DvRect rect, bool repaint) {
    // MoveWindow takes a size, not a far corner: {10, 4, 34, 26} becomes 24 by 22 at (10, 4).
    if (control)
        control->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}
