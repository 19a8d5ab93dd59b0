/*
 * Shows a frameless popup of owner-drawn items beside a button and ends with the item picked.
 * OnInitDialog collects the items through AddItems, creates their windows, sizes and places the
 * palette and takes the mouse once it is visible. From then on the palette itself follows the
 * mouse: moves set hotItem, a press and release on one enabled item calls OnItemCommand, and a
 * press outside cancels.
 */
#include "dravelin_docframe/VcPalette.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "dvplatform/DvMessageBox.h"

#include "dvpaint/DvPaint.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"

void VcPaletteItem::DrawItem(dvui::DvDrawItemStruct& item) {
    palette_->DrawPaletteItem(GetDlgCtrlID(), item);
}

// A second way to choose, for a click that reaches the item window itself; it obeys the same
// enabled check as OnLButtonUp.
void VcPaletteItem::OnClicked() {
    unsigned id = GetDlgCtrlID();
    if (palette_->IsItemEnabled(id))
        palette_->OnItemCommand(id);
}

VcPalette::VcPalette(dvui::DvWnd* owner) : button(owner) {}
VcPalette::~VcPalette() = default;

dvui::DvPoint VcPalette::Place(const dvui::DvRect& b, dvui::DvSize size, dvui::DvSize screen) {
    dvui::DvPoint p{b.left, b.bottom};
    // With a button from 700 to 730, a height of 100 and a screen of 768, the bottom would be 830;
    // p.y drops by 830 - 700 to 600, so the palette ends at the button's top.
    if (p.y + size.cy > screen.cy)
        p.y -= p.y + size.cy - b.top; // above the button
    if (p.x + size.cx > screen.cx)
        p.x -= p.x + size.cx - screen.cx;
    return p;
}

void VcPalette::AddItem(unsigned id, dvui::DvRect rect) {
    items_.push_back({id, rect, true, nullptr});
}

bool VcPalette::OnInitDialog() {
    // AddItems appends, so a second showing would double the items without this.
    items_.clear();
    AddItems();
    for (Item& item : items_) {
        item.window = std::make_unique<VcPaletteItem>(this);
        if (!item.window->Create(this, "", item.rect, item.id))
            return false;
        item.window->SetOwnerDraw(true);
    }
    hotItem = -1;
    // Runs when the item windows exist but the size is not yet taken, so EnableItem reaches the
    // windows here.
    BeforePlacement();
    QWidget* w = dvui::DvFrameWidget(this);
    if (!w)
        return false;
    // Changing window flags hides a widget in Qt, so this belongs before the palette is shown.
    // Tracking is needed for moves without a pressed button.
    w->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    w->setMouseTracking(true);
    dvui::DvSize size = GetPaletteSize();
    w->setFixedSize(size.cx, size.cy);
    if (button && button->IsCreated()) {
        dvui::DvPoint tl{0, 0};
        button->ClientToScreen(&tl);
        dvui::DvRect c = button->GetClientRect();
        dvui::DvRect screenRect{tl.x, tl.y, tl.x + c.Width(), tl.y + c.Height()};
        dvui::DvSize screen{1 << 16, 1 << 16};
        if (QScreen* s = QGuiApplication::primaryScreen())
            screen = {s->geometry().width(), s->geometry().height()};
        dvui::DvPoint at = Place(screenRect, size, screen);
        w->move(at.x, at.y);
    }
    // The mouse is taken once the palette shows; a palette gone by then
    // (its window went with it) takes nothing.
    dvui::DvRunOnUiThread(
        [this, w = QPointer<QWidget>(w)] {
            if (w && w->isVisible())
                SetCapture();
        },
        true);
    return true;
}

const VcPalette::Item* VcPalette::Find(unsigned id) const {
    for (const Item& item : items_)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Left and top edges belong to an item, right and bottom do not. With neighbours at 0..20 and
// 20..40, x = 20 hits the second alone. Gaps give -1.
int VcPalette::ItemAt(dvui::DvPoint p) const {
    for (const Item& item : items_) {
        const dvui::DvRect& r = item.rect;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return static_cast<int>(item.id);
    }
    return -1;
}

bool VcPalette::IsItemEnabled(unsigned id) const {
    const Item* item = Find(id);
    return item && item->enabled;
}

void VcPalette::EnableItem(unsigned id, bool on) {
    for (Item& item : items_)
        if (item.id == id) {
            item.enabled = on;
            if (item.window)
                item.window->EnableWindow(on);
        }
}

bool VcPalette::GetItemRect(unsigned id, dvui::DvRect* r) const {
    const Item* item = Find(id);
    if (!item || !r)
        return false;
    *r = item->rect;
    return true;
}

std::vector<unsigned> VcPalette::ItemIds() const {
    std::vector<unsigned> ids;
    for (const Item& item : items_)
        ids.push_back(item.id);
    return ids;
}

// Two pixels are left beyond the outermost item edges: items reaching 80 by 40 give 82 by 42.
dvui::DvSize VcPalette::GetPaletteSize() const {
    int right = 0, bottom = 0;
    for (const Item& item : items_) {
        right = std::max(right, item.rect.right);
        bottom = std::max(bottom, item.rect.bottom);
    }
    return {right + 2, bottom + 2};
}

void VcPalette::Repaint(int id) {
    if (id < 0)
        return;
    if (const Item* item = Find(static_cast<unsigned>(id)); item && item->enabled && item->window)
        item->window->Invalidate();
}

void VcPalette::OnMouseMove(unsigned, dvui::DvPoint p) {
    dvui::DvRect c = GetClientRect();
    if (p.x < 0 || p.y < 0 || p.x >= c.right || p.y >= c.bottom)
        return;
    int id = ItemAt(p);
    if (id < 0 || id == hotItem)
        return;
    int old = hotItem;
    // Set before the repaints, so the old item draws without the frame and the new one with it.
    hotItem = id;
    Repaint(old);
    Repaint(id);
}

void VcPalette::OnLButtonDown(unsigned, dvui::DvPoint p) {
    dvui::DvRect c = GetClientRect();
    if (p.x < 0 || p.y < 0 || p.x >= c.right || p.y >= c.bottom) {
        LetGoOfMouse();
        EndDialog(dvp::IDCANCEL);
        return;
    }
    int id = ItemAt(p);
    pressed_ = id >= 0 && IsItemEnabled(static_cast<unsigned>(id)) ? id : -1;
}

void VcPalette::OnLButtonUp(unsigned, dvui::DvPoint p) {
    int id = ItemAt(p);
    int pressed = pressed_;
    // Cleared before the command, which may end the dialog; a release on another item chooses
    // nothing.
    pressed_ = -1;
    if (id >= 0 && id == pressed && IsItemEnabled(static_cast<unsigned>(id)))
        OnItemCommand(static_cast<unsigned>(id));
}

void VcPalette::OnItemCommand(unsigned) {
    LetGoOfMouse();
    EndDialog(dvp::IDOK);
}

void VcPalette::DrawPaletteItem(unsigned id, dvui::DvDrawItemStruct& item) {
    DrawFace(id, item);
    if (hotItem == static_cast<int>(id))
        dvui::DvDraw3dRect(item.dc, item.rcItem, 0, 0);
}

void VcPalette::LetGoOfMouse() {
    // Another window may hold the capture by now, and it must keep it.
    if (GetCapture() == this)
        ReleaseCapture();
}
