/*
 * A palette of button cells in a popup window, with an optional text button above the grid,
 * another below it and a tear-off strip on top. Pick lays the window out beside an anchor,
 * captures the mouse and runs a modal loop; key and mouse handlers move the current element and
 * post registered messages, which WindowProc turns into the exit code that ends the loop. Dragging
 * out of the strip recreates the window as a floating one that stays up and posts its picks to the
 * owner. Elements are numbered 0 for the default button, 1 to n for the cells and n + 1 for the
 * custom button. CalcWindowSize must have run before their rectangles are used. A derived picker
 * draws border-style icons in the cells.
 */
#include "pnframes/PnPopupBar.h"

#include <algorithm>

#include "dvui/DvDraw.h"
#include "dvui/DvFocus.h"
#include "dvui/DvPaintDC.h"
#include "dvui/DvPopup.h"
#include "pnframes/PnFrames.h"

using dvui::DvPoint;
using dvui::DvRect;
using dvui::DvSize;

namespace {

// The palette draws its own dialog frame inside its window.
constexpr int kDlgFrame = 3;

struct Margins {
    int left, top, right, bottom;
};
constexpr Margins kWindow = {4, 2, 4, 2};
constexpr Margins kButton = {0, 0, 0, 0};
constexpr Margins kDefault = {0, 0, 0, 2};
constexpr Margins kCustom = {0, 2, 0, 0};
// The top margin of -1 moves the strip up a pixel, so it uses 6 - 1 + 2 = 7 pixels of height in
// all.
constexpr Margins kTearoff = {2, -1, 2, 2};
constexpr int kTearoffHeight = 6;

// Right and bottom edges don't belong to the rectangle, so a point on the border of two touching
// cells falls in just one of them.
bool Inside(const DvRect& r, DvPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool Empty(const DvRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

DvRect Offset(DvRect r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

DvRect Shrink(const DvRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Measures on a throwaway 4 by 4 image, so no window is needed. Empty text is measured as "Ag",
// which keeps a button without a label at normal height.
int TextHeight(dvp::DvFont* font, const std::string& text) {
    dvp::DvImage image(4, 4);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    dvp::DvFont* old = dc->SelectFont(font);
    int w = 0;
    int h = 0;
    const std::string probe = text.empty() ? std::string("Ag") : text;
    dc->GetTextExtent(probe.c_str(), static_cast<int>(probe.size()), &w, &h);
    dc->SelectFont(old);
    return h;
}

void DrawLabel(dvp::DvDC* dc, dvp::DvFont* font, const std::string& text, const DvRect& r) {
    dvp::DvFont* old = dc->SelectFont(font);
    const int mode = dc->SetBkMode(dvp::DV_TRANSPARENT);
    const dvp::DvColorRef color = dc->SetTextColor(dvui::DvGetSysColor(dvui::COLOR_BTNTEXT));
    // Cut with an ellipsis where the text is wider than the button.
    std::string shown = text;
    if (dvui::DvTextWidth(dc, shown) > r.Width()) {
        // Drops characters from the end until the rest fits together with the dots. If nothing
        // fits, the dots are drawn alone.
        while (!shown.empty() && dvui::DvTextWidth(dc, shown + "...") > r.Width())
            shown.pop_back();
        shown += "...";
    }
    dvui::DvDrawText(dc, shown, r, dvui::DT_CENTER | dvui::DT_VCENTER | dvui::DT_SINGLELINE);
    dc->SetTextColor(color);
    dc->SetBkMode(mode);
    dc->SelectFont(old);
}

} // namespace

// The four message numbers are known at run time only, so WindowProc compares them with if and not
// in a switch.
unsigned PnPopupBarCtrl::OkMessage() {
    static const unsigned m = dvui::DvRegisterWindowMessage("_POPUPBAR_OK_");
    return m;
}
unsigned PnPopupBarCtrl::CancelMessage() {
    static const unsigned m = dvui::DvRegisterWindowMessage("_POPUPBAR_CANCEL_");
    return m;
}
unsigned PnPopupBarCtrl::CustomButtonPickedMessage() {
    static const unsigned m = dvui::DvRegisterWindowMessage("_POPUPBAR_CUSTOMBUTTONPICKED_");
    return m;
}
unsigned PnPopupBarCtrl::TearoffMessage() {
    static const unsigned m = dvui::DvRegisterWindowMessage("_POPUPBAR_TEAROFF_");
    return m;
}

// Makes no window; Create does that. The row count is raised to at least 1 because GetNumColumns
// divides by it.
PnPopupBarCtrl::PnPopupBarCtrl(unsigned numButtons, unsigned numRows, std::uint32_t defaultData,
                               DvSize buttonSize, const std::string& defaultText,
                               const std::string& customText)
    : numButtons_(numButtons), numRows_(std::max(1u, numRows)), defaultData_(defaultData),
      buttonSize_(buttonSize), defaultText_(defaultText), customText_(customText) {}

// A derived class is already gone at this point, so virtual calls made while the window is
// destroyed end in this class.
PnPopupBarCtrl::~PnPopupBarCtrl() {
    if (IsCreated())
        DestroyWindow();
}

// Owner, style and background are kept because Pick and ConvertToTearOff create the window again
// with the same values. floating_ decides the kind of window and must be set before the call.
bool PnPopupBarCtrl::Create(dvui::DvWnd* owner, unsigned style, dvp::DvColorRef background) {
    owner_ = owner;
    style_ = style;
    background_ = background;
    const auto kind = floating_ ? dvui::DvPopupKind::ToolWindow : dvui::DvPopupKind::Popup;
    if (!dvui::DvCreatePopup(this, owner, kind, captionText_.c_str(), 0))
        return false;
    // The timer feeds OnTimer every 200 milliseconds. Without it the window is destroyed again, so
    // a false result leaves no half-made palette behind.
    timer_ = SetTimer(PN_POPUPBAR_TIMER, 200);
    if (!timer_) {
        DestroyWindow();
        return false;
    }
    return true;
}

// ---- tables and counts ----

bool PnPopupBarCtrl::SetButtonDataTable(const std::uint32_t* values, unsigned count) {
    // For a floating palette this hides the window at once, so it does not stay up showing a
    // layout that no longer fits its data.
    if (floating_)
        SendNotification(CancelMessage());
    // The values are copied. A null table counts as empty, whatever count says.
    data_.assign(values, values + (values ? count : 0));
    return true;
}

bool PnPopupBarCtrl::SetButtonDataTable(const std::vector<std::uint32_t>& values) {
    return SetButtonDataTable(values.data(), static_cast<unsigned>(values.size()));
}

// Replaces the earlier tips. When a value occurs twice the later text wins, and a null text is
// stored as an empty one.
bool PnPopupBarCtrl::SetToolTipTextTable(const ButtonToolTipTable* entries, unsigned count) {
    tips_.clear();
    for (unsigned i = 0; entries && i < count; ++i)
        tips_[entries[i].data] = entries[i].text ? entries[i].text : "";
    return true;
}

bool PnPopupBarCtrl::SetToolTipTextTable(const std::map<std::uint32_t, std::string>& entries) {
    tips_ = entries;
    return true;
}

// The cells are not laid out again here; that waits for the next CalcWindowSize.
void PnPopupBarCtrl::SetNumButtons(unsigned n) {
    if (floating_)
        SendNotification(CancelMessage());
    numButtons_ = n;
}

void PnPopupBarCtrl::SetNumRows(unsigned n) {
    if (floating_)
        SendNotification(CancelMessage());
    // At least one row.
    numRows_ = std::max(1u, n);
}

unsigned PnPopupBarCtrl::GetNumColumns() const {
    // Rounds up so that no button is lost: 10 buttons in 3 rows give (10 + 2) / 3 = 4 columns,
    // with 2 cells in the last row.
    return (numButtons_ + numRows_ - 1) / numRows_;
}

bool PnPopupBarCtrl::SetTextFont(const dvp::DvFont* font) {
    if (!font)
        return false;
    // Builds a separate font from the description, so the caller keeps its own. If that fails
    // font_ is empty, and CalcWindowSize makes the standard one.
    dvp::DvLogFont log = font->log;
    font_.reset(dvp::DvCreateFontIndirect(&log));
    return font_ != nullptr;
}

// ---- indices ----

unsigned PnPopupBarCtrl::GetIndexFromData(std::uint32_t data) const {
    if (data == PN_POPUP_NONE)
        return PN_POPUP_NONE;
    // The default button is tried before the cells, so a value found in both places marks the
    // default button.
    if (IsDefaultButton() && data == defaultData_)
        return 0;
    for (unsigned k = 0; k < numButtons_ && k < data_.size(); ++k)
        if (data_[k] == data)
            return k + 1;
    // A value that is nowhere in the table is taken to come from the custom button, if there is
    // one. With 10 buttons that is index 11.
    return IsCustomButton() ? numButtons_ + 1 : PN_POPUP_NONE;
}

// Points on the frame or in the margins belong to no element and give PN_POPUP_NONE.
unsigned PnPopupBarCtrl::GetIndexFromPoint(DvPoint p) const {
    if (IsDefaultButton() && Inside(default_, p))
        return 0;
    for (unsigned k = 0; k < buttons_.size(); ++k)
        if (Inside(buttons_[k], p))
            return k + 1;
    if (IsCustomButton() && Inside(custom_, p))
        return numButtons_ + 1;
    return PN_POPUP_NONE;
}

DvRect PnPopupBarCtrl::GetElementRect(unsigned index) const {
    if (index == 0)
        return IsDefaultButton() ? default_ : DvRect{};
    if (index <= buttons_.size())
        return buttons_[index - 1];
    if (index == numButtons_ + 1)
        return IsCustomButton() ? custom_ : DvRect{};
    return {};
}

// ---- layout ----

bool PnPopupBarCtrl::CalcWindowSize() {
    // Stale rectangles are cleared first, so elements that are switched off stay empty. The blocks
    // are then stacked from the top: strip, default button, grid, custom button. With 10 buttons
    // of 20 by 20 in 2 rows there are 5 columns; the width is 100 + 6 + 8 = 114 and the height 40
    // + 6 + 4 = 50 before the optional blocks are added.
    default_ = custom_ = tearoff_ = {};
    buttons_.assign(numButtons_, DvRect{});
    const unsigned columns = GetNumColumns();
    const int bw = buttonSize_.cx + kButton.left + kButton.right;
    const int bh = buttonSize_.cy + kButton.top + kButton.bottom;
    const int width = static_cast<int>(columns) * bw + 2 * kDlgFrame + kWindow.left + kWindow.right;
    int height = static_cast<int>(numRows_) * bh + 2 * kDlgFrame + kWindow.top + kWindow.bottom;
    if (!font_)
        font_.reset(PnCreateFont("MS Sans Serif", -11, 400));
    // The layout fails without a font, even when neither text button is shown. size_ then keeps
    // its old value.
    if (!font_)
        return false;
    const int inner = width - 2 * kDlgFrame - kWindow.left - kWindow.right;
    int above = 0; // the tear-off and default blocks over the grid
    if (IsTearOff()) {
        tearoff_ = {kWindow.left + kTearoff.left, kWindow.top + kTearoff.top,
                    kWindow.left + kTearoff.left + inner - kTearoff.left - kTearoff.right,
                    kWindow.top + kTearoff.top + kTearoffHeight};
        above += kTearoffHeight + kTearoff.top + kTearoff.bottom;
        height += kTearoffHeight + kTearoff.top + kTearoff.bottom;
    }
    if (IsDefaultButton()) {
        // The extra 8 pixels leave 4 above and 4 below the text for the nested frames of
        // DrawDefaultButton, which move in by 1, 2 and 1.
        const int h = TextHeight(font_.get(), defaultText_) + 8;
        const int top = kWindow.top + kDefault.top + above;
        default_ = {kWindow.left + kDefault.left, top,
                    kWindow.left + kDefault.left + inner - kDefault.left - kDefault.right, top + h};
        above += h + kDefault.top + kDefault.bottom;
        height += h + kDefault.top + kDefault.bottom;
    }
    if (IsCustomButton()) {
        const int h = TextHeight(font_.get(), customText_) + 8;
        // The height so far covers all blocks above plus both window margins. Less the frame and
        // one margin it gives the end of the grid, with the other margin standing in for that
        // distance: 50 - 6 - 2 + 2 = 44 in the example, 2 pixels below a grid that ends at 42.
        const int top = height - 2 * kDlgFrame - kWindow.top + kCustom.top;
        custom_ = {kWindow.left + kCustom.left, top,
                   kWindow.left + kCustom.left + inner - kCustom.left - kCustom.right, top + h};
        height += h + kCustom.top + kCustom.bottom;
    }
    const int x0 = kWindow.left + kButton.left;
    const int y0 = kWindow.top + kButton.top + above;
    // Cells run row by row: with 5 columns, k = 7 is row 1, column 2. With no buttons columns is
    // 0, but then the loop body and its division are never reached.
    for (unsigned k = 0; k < numButtons_; ++k) {
        const int i = static_cast<int>(k / columns);
        const int j = static_cast<int>(k % columns);
        const int x = x0 + j * bw;
        const int y = y0 + i * bh;
        buttons_[k] = {x, y, x + buttonSize_.cx, y + buttonSize_.cy};
    }
    // Client coordinates start outside the frame the palette draws.
    default_ = Empty(default_) ? default_ : Offset(default_, kDlgFrame, kDlgFrame);
    custom_ = Empty(custom_) ? custom_ : Offset(custom_, kDlgFrame, kDlgFrame);
    tearoff_ = Empty(tearoff_) ? tearoff_ : Offset(tearoff_, kDlgFrame, kDlgFrame);
    for (DvRect& r : buttons_)
        r = Offset(r, kDlgFrame, kDlgFrame);
    // Stored last, once the whole layout has succeeded.
    size_ = {width, height};
    return true;
}

// Works from size_, so CalcWindowSize has to come first. Returns false when the palette is larger
// than the work area, when neither side of the anchor has room, or when the alignment is unknown;
// placed is written on success alone and may be null.
bool PnPopupBarCtrl::AdjustWindowPosition(unsigned alignment, const DvRect& anchor, DvSize offset,
                                          DvRect* placed) const {
    const DvRect work = dvui::DvGetWorkArea();
    const int workW = work.right;
    const int workH = work.bottom;
    const int W = size_.cx;
    const int H = size_.cy;
    if (workW - work.left < W || workH - work.top < H)
        return false;
    const int dx = offset.cx;
    const int dy = offset.cy;
    int x = 0;
    int y = 0;
    // Before the anchor (lo - size - d), or after it when that leaves the
    // screen; after it (hi + d), or before it when that passes the limit.
    auto before = [](int lo, int hi, int size, int d, int limit, int* v) {
        *v = lo - size - d;
        // With an anchor from 30 to 50, size 40 and distance 2, the first try is 30 - 40 - 2 =
        // -12. That is off the screen, so the position becomes 52, which needs a limit of at least
        // 92.
        if (*v >= 0)
            return true;
        *v = hi + d;
        return limit >= hi + d + size;
    };
    // The mirror image: tries the far side first and falls back to the near one.
    auto after = [](int lo, int hi, int size, int d, int limit, int* v) {
        *v = hi + d;
        if (*v + size <= limit)
            return true;
        *v = lo - size - d;
        return *v >= 0;
    };
    auto leftOf = [&] { return before(anchor.left, anchor.right, W, dx, workW, &x); };
    auto rightOf = [&] { return after(anchor.left, anchor.right, W, dx, workW, &x); };
    auto above = [&] { return before(anchor.top, anchor.bottom, H, dy, workH, &y); };
    auto below = [&] { return after(anchor.top, anchor.bottom, H, dy, workH, &y); };
    bool ok = true;
    // In each case one axis goes beside the anchor and may flip to the other side or fail. The
    // other axis lines up with an edge of the anchor and can't fail; it is just pushed back on the
    // screen further down.
    switch (alignment) {
    case PN_ALIGN_LEFT_TOP:
        ok = leftOf();
        y = anchor.top + dy;
        break;
    case PN_ALIGN_RIGHT_TOP:
        ok = rightOf();
        y = anchor.top + dy;
        break;
    case PN_ALIGN_ABOVE_LEFT:
        x = anchor.left + dx;
        ok = above();
        break;
    case PN_ALIGN_BELOW_LEFT:
        x = anchor.left + dx;
        ok = below();
        break;
    case PN_ALIGN_LEFT_BOTTOM:
        ok = leftOf();
        y = anchor.bottom - H - dy;
        break;
    case PN_ALIGN_RIGHT_BOTTOM:
        ok = rightOf();
        y = anchor.bottom - H - dy;
        break;
    case PN_ALIGN_ABOVE_RIGHT:
        x = anchor.right - W - dx;
        ok = above();
        break;
    case PN_ALIGN_BELOW_RIGHT:
        x = anchor.right - W - dx;
        ok = below();
        break;
    default:
        return false;
    }
    if (!ok)
        return false;
    // Kept on the screen.
    if (x < 0)
        x = 0;
    else if (x + W > workW)
        x = workW - W;
    if (y < 0)
        y = 0;
    else if (y + H > workH)
        y = workH - H;
    if (placed)
        *placed = {x, y, x + W, y + H};
    return true;
}

// ---- the modal pick ----

bool PnPopupBarCtrl::Pick(unsigned alignment, const DvRect* anchor, DvSize offset) {
    // A floating palette becomes a popup again. The window kind is fixed at creation, so the old
    // window has to go, and floating_ must be cleared before Create reads it.
    if (floating_) {
        DestroyWindow();
        floating_ = false;
        if (!Create(owner_, style_, background_))
            return false;
    }
    if (!IsCreated())
        return false;
    // Cells without a value get 0, so each one has something to report when picked.
    if (data_.size() < numButtons_)
        data_.resize(numButtons_, 0);
    DvRect around;
    if (anchor) {
        around = *anchor;
    } else if (owner_ && owner_->IsCreated()) {
        // Without an anchor the palette lines up with the owner's client area, turned into screen
        // coordinates because the window is placed on the screen.
        around = owner_->GetClientRect();
        DvPoint tl{around.left, around.top};
        DvPoint br{around.right, around.bottom};
        owner_->ClientToScreen(&tl);
        owner_->ClientToScreen(&br);
        around = {tl.x, tl.y, br.x, br.y};
    }
    DvRect placed;
    // The size must be known before a position can be found, hence the order of the two calls.
    if (!CalcWindowSize() || !AdjustWindowPosition(alignment, around, offset, &placed))
        return false;
    current_ = PN_POPUP_NONE;
    // Marks the element picked last time, found again by its value and not by its position, as the
    // table may have changed since.
    selected_ = GetIndexFromData(selectedData_);
    PopulateToolTip();
    MoveWindow(placed.left, placed.top, placed.Width(), placed.Height());
    // Shown without being activated. The focus and the previous mouse capture are noted before
    // SetCapture so that both can be handed back afterwards.
    ShowWindow(dvui::SW_SHOWNA);
    Invalidate();
    dvui::DvWnd* focus = dvui::DvGetFocus();
    dvui::DvWnd* previousCapture = dvui::DvWnd::GetCapture();
    SetCapture();
    // Zero means undecided. State left from an earlier pick has to be cleared before the loop
    // starts, or an old press or armed strip would act on the first event. The (-1, -1) makes the
    // first mouse move inside count as a real one.
    exitCode_ = 0;
    clickMarked_ = false;
    pressed_ = false;
    tearoffArmed_ = false;
    lastMouse_ = {-1, -1};
    inLoop_ = true;
    // The loop also ends when the window is destroyed or another window takes the capture. The
    // exit code is then normally still 0, and Pick returns false.
    dvui::DvRunModalLoop([this] { return exitCode_ != 0 || !IsCreated() || GetCapture() != this; },
                         this);
    inLoop_ = false;
    // Copied because a nested loop, such as the one in TrackBar, resets exitCode_.
    const int code = exitCode_;
    // With code 4 the window stays visible, since the user is about to drag it.
    if (code != 4 && IsCreated())
        ShowWindow(dvui::SW_HIDE);
    bool result = code == 1;
    // The custom button's handler runs with the palette already hidden, and its answer becomes the
    // result of Pick.
    if (code == 3)
        result = OnCustomButton();
    if (focus && focus->IsCreated())
        focus->SetFocus();
    // Our own capture is given up before the earlier holder gets it back.
    if (GetCapture() == this)
        ReleaseCapture();
    if (previousCapture && previousCapture->IsCreated())
        previousCapture->SetCapture();
    if (clickMarked_ && code == 2) {
        // The click that closed the palette reaches the window under it.
        clickMarked_ = false;
        if (dvui::DvWnd* under = dvui::DvWindowFromPoint(markedClick_)) {
            DvPoint p = markedClick_;
            under->ScreenToClient(&p);
            // A client click carries client coordinates, a click on the frame carries screen
            // coordinates. Both are posted, so the target handles them from the message loop and
            // not inside Pick.
            if (Inside(under->GetClientRect(), p))
                under->PostMessage(dvui::WM_LBUTTONDOWN, dvui::MK_LBUTTON,
                                   dvui::MakeLParam(p.x, p.y));
            else
                under->PostMessage(dvui::WM_NCLBUTTONDOWN, dvui::HTNOWHERE,
                                   dvui::MakeLParam(markedClick_.x, markedClick_.y));
        }
    }
    // Comes last, after the capture is released, because TrackBar refuses to start while a window
    // holds it. Pick still returns false here, as tearing off picks nothing.
    if (code == 4)
        ConvertToTearOff();
    return result;
}

void PnPopupBarCtrl::PickElement(unsigned index) {
    // The custom button leaves the selection alone: what was picked is up to OnCustomButton.
    if (index == numButtons_ + 1 && IsCustomButton()) {
        SendNotification(CustomButtonPickedMessage());
        return;
    }
    if (index == PN_POPUP_NONE || index > numButtons_ + 1)
        return;
    // Selection and value are updated before the notice goes out, so whoever receives it reads the
    // new ones. A cell beyond the end of the data reports 0.
    OnChangeSelectedIndex(index);
    if (index == 0)
        selectedData_ = defaultData_;
    else if (index - 1 < data_.size())
        selectedData_ = data_[index - 1];
    else
        selectedData_ = 0;
    SendNotification(OkMessage());
}

// In modal use the message is posted to the palette itself, so the handler at work finishes before
// WindowProc ends the loop. A floating palette has no such loop, so the message is acted on here:
// cancel hides the window and a pick is posted to the owner. The custom button reaches the owner
// only if OnCustomButton returns true.
void PnPopupBarCtrl::SendNotification(unsigned msg) {
    if (!floating_) {
        PostMessage(msg);
        return;
    }
    if (msg == CustomButtonPickedMessage()) {
        if (OnCustomButton() && owner_)
            owner_->PostMessage(PN_WM_POPUPBAR_PICKED, 0, reinterpret_cast<dvui::LPARAM>(this));
    } else if (msg == CancelMessage()) {
        hover_ = 0;
        ShowWindow(dvui::SW_HIDE);
    } else if (owner_) {
        owner_->PostMessage(PN_WM_POPUPBAR_PICKED, 0, reinterpret_cast<dvui::LPARAM>(this));
    }
}

// The base version declines, so a custom button counts as no pick unless a derived class overrides
// this.
bool PnPopupBarCtrl::OnCustomButton() {
    return false;
}

dvui::LRESULT PnPopupBarCtrl::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == OkMessage() || msg == CancelMessage() || msg == CustomButtonPickedMessage() ||
        msg == TearoffMessage()) {
        // Exit codes are 1 for a pick, 2 for cancel, 3 for the custom button and 4 for tear-off. A
        // message that arrives outside a loop is swallowed, so a late one can't set a code then.
        if (inLoop_) {
            exitCode_ = msg == OkMessage()        ? 1
                        : msg == CancelMessage()  ? 2
                        : msg == TearoffMessage() ? 4
                                                  : 3;
        }
        return 0;
    }
    return DvWnd::WindowProc(msg, wParam, lParam);
}

// ---- tool tips ----

bool PnPopupBarCtrl::PopulateToolTip() {
    if (!IsCreated())
        return false;
    // Uses the rectangles from CalcWindowSize, so it has to follow it. Tips are looked up by a
    // cell's value, not its position, and a cell without an entry gets none. With tool tips off an
    // empty list is passed.
    std::vector<dvui::DvToolTipArea> areas;
    if (IsToolTip()) {
        for (unsigned k = 0; k < buttons_.size() && k < data_.size(); ++k) {
            auto it = tips_.find(data_[k]);
            if (it != tips_.end())
                areas.push_back({buttons_[k], it->second});
        }
        if (IsDefaultButton())
            areas.push_back({default_, defaultText_});
        if (IsCustomButton())
            areas.push_back({custom_, customText_});
        if (IsTearOff())
            areas.push_back({tearoff_, tearoffText_});
    }
    dvui::DvSetToolTips(this, areas);
    return true;
}

// ---- keys ----

void PnPopupBarCtrl::OnKeyDown(unsigned vk, unsigned, unsigned flags) {
    using namespace dvui;
    const unsigned first = GetFirstButtonIndex();
    const unsigned last = GetLastButtonIndex();
    const unsigned n = numButtons_;
    const unsigned columns = GetNumColumns();
    const unsigned cur = current_;
    const bool none = cur == PN_POPUP_NONE;
    const bool custom = IsCustomButton() && cur == n + 1;
    const bool grid = !none && cur >= 1 && cur <= n;
    // Using these keys stops the hover check. Otherwise OnTimer would clear the element the keys
    // chose as soon as it found the pointer outside the cells.
    if (floating_ && (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN ||
                      vk == VK_TAB || vk == VK_RETURN || vk == VK_SPACE))
        hover_ = 0;
    switch (vk) {
    // Right and left go through the elements in order and wrap at the ends; with no current
    // element they start at the first or the last.
    case VK_RIGHT:
        OnChangeCurrentIndex(none || cur >= last ? first : cur + 1);
        break;
    case VK_LEFT:
        OnChangeCurrentIndex(none || cur <= first ? last : cur - 1);
        break;
    // Moves down one row in the same column. With 10 cells in 5 columns, 3 goes to 8; from 8 the
    // target 13 does not exist, so it goes to the custom button, or to the first element if there
    // is none.
    case VK_DOWN:
        if (none || cur == last)
            OnChangeCurrentIndex(first);
        else if (cur == 0)
            OnChangeCurrentIndex(1);
        else if (cur + columns <= n)
            OnChangeCurrentIndex(cur + columns);
        else
            OnChangeCurrentIndex(IsCustomButton() ? n + 1 : first);
        break;
    // The reverse: 8 goes to 3, and 3 goes to the default button or else wraps to the last
    // element. From the custom button it lands on the last cell.
    case VK_UP:
        if (none || cur == first)
            OnChangeCurrentIndex(last);
        else if (custom)
            OnChangeCurrentIndex(n);
        else if (cur > columns)
            OnChangeCurrentIndex(cur - columns);
        else
            OnChangeCurrentIndex(IsDefaultButton() ? 0 : last);
        break;
    case VK_TAB: {
        // Tab jumps between blocks, not cells: default button, grid, custom button. With Shift the
        // order is reversed, and entering the grid means its first cell either way.
        if (flags & DV_KF_SHIFT) {
            if (none || cur == first || (grid && !IsDefaultButton()))
                OnChangeCurrentIndex(IsCustomButton() ? n + 1 : 1);
            else if (custom)
                OnChangeCurrentIndex(1);
            else if (grid)
                OnChangeCurrentIndex(0);
            break;
        }
        if (none || cur == last)
            OnChangeCurrentIndex(first);
        else if (grid && !IsCustomButton())
            OnChangeCurrentIndex(first);
        else if (cur == 0)
            OnChangeCurrentIndex(1);
        else
            OnChangeCurrentIndex(last);
        break;
    }
    // With no current element Enter closes a modal palette and does nothing to a floating one.
    case VK_RETURN:
        if (!none)
            PickElement(cur);
        else if (!floating_)
            PostMessage(CancelMessage());
        break;
    // Space acts like a mouse button: it presses here and picks on release in OnKeyUp. Testing
    // pressed_ ignores the repeats of a key held down.
    case VK_SPACE:
        if (!pressed_ && !none) {
            pressed_ = true;
            RedrawElement(cur);
        }
        break;
    default:
        break;
    }
}

void PnPopupBarCtrl::OnKeyUp(unsigned vk, unsigned, unsigned) {
    using namespace dvui;
    if (vk == VK_ESCAPE) {
        SendNotification(CancelMessage());
    } else if (vk == VK_SPACE) {
        // Released before the pick, so the element is no longer drawn sunken if the palette stays
        // open.
        pressed_ = false;
        RedrawElement(current_);
        if (current_ != PN_POPUP_NONE)
            PickElement(current_);
        else if (!floating_)
            PostMessage(CancelMessage());
    }
}

// ---- mouse ----

DvPoint PnPopupBarCtrl::ToScreen(DvPoint p) const {
    ClientToScreen(&p);
    return p;
}

void PnPopupBarCtrl::OnLButtonDown(unsigned, DvPoint p) {
    // The screen position is kept on each mouse event because ConvertToTearOff starts its drag
    // from the latest one.
    lastScreen_ = ToScreen(p);
    if (tracking_) {
        return;
    }
    // While the palette has the capture, clicks elsewhere arrive here too. Such a click is
    // remembered in screen coordinates for Pick to pass on. OnMouseButtonDown has merely posted
    // the cancel, so the mark is set before the loop sees the exit code.
    const bool outside = !Inside(GetClientRect(), p);
    OnMouseButtonDown(p);
    if (outside && !floating_ && inLoop_) {
        clickMarked_ = true;
        markedClick_ = lastScreen_;
    }
}

// Stops a drag and notes whether it counts. Returns false when no drag was going on, which tells
// the caller to treat the event as an ordinary click.
bool PnPopupBarCtrl::EndTrack(DvPoint p, bool ok) {
    lastScreen_ = ToScreen(p);
    if (!tracking_)
        return false;
    trackOk_ = ok;
    tracking_ = false;
    return true;
}

void PnPopupBarCtrl::OnLButtonUp(unsigned, DvPoint p) {
    // The left button ends a drag, the right one cancels it.
    if (!EndTrack(p, true))
        OnMouseButtonUp(p);
}

void PnPopupBarCtrl::OnRButtonDown(unsigned, DvPoint p) {
    if (!EndTrack(p, false))
        OnMouseButtonDown(p);
}

void PnPopupBarCtrl::OnRButtonUp(unsigned, DvPoint p) {
    lastScreen_ = ToScreen(p);
    if (!tracking_)
        OnMouseButtonUp(p);
}

void PnPopupBarCtrl::OnMouseButtonDown(DvPoint p) {
    if (Inside(GetClientRect(), p)) {
        pressed_ = true;
        // The element pressed is the one picked, even when no move came
        // before the press.
        OnChangeCurrentIndex(GetIndexFromPoint(p));
        RedrawElement(current_);
    } else if (!floating_) {
        PostMessage(CancelMessage());
    }
    // A press on the strip arms the tear-off; it starts when the pointer then leaves the strip in
    // OnMouseMove.
    if (IsTearOff() && Inside(tearoff_, p))
        tearoffArmed_ = true;
}

// The pick happens on release and takes the current element, which may have changed since the
// press as the pointer moved. A release without a press seen here, like the end of the click that
// opened the palette, picks nothing.
void PnPopupBarCtrl::OnMouseButtonUp(DvPoint) {
    tearoffArmed_ = false;
    if (pressed_) {
        if (current_ != PN_POPUP_NONE)
            PickElement(current_);
        else if (!floating_)
            PostMessage(CancelMessage());
    }
    pressed_ = false;
}

void PnPopupBarCtrl::OnMouseMove(unsigned, DvPoint p) {
    const DvPoint screen = ToScreen(p);
    if (tracking_) {
        // During a drag just the stored rectangle moves, by the distance from the last point: from
        // (100, 100) to (110, 95) it shifts by 10 and -5. ConvertToTearOff puts the new window
        // there when the drag ends.
        trackRect_ = Offset(trackRect_, screen.x - trackPoint_.x, screen.y - trackPoint_.y);
        trackPoint_ = screen;
        lastScreen_ = screen;
        return;
    }
    lastScreen_ = screen;
    // Switches on the timer's check for the pointer leaving a floating palette.
    if (floating_)
        hover_ = 1;
    if (!floating_ && IsTearOff() && tearoffArmed_ && !Inside(tearoff_, p)) {
        tearoffArmed_ = false;
        PostMessage(TearoffMessage());
        return;
    }
    // Windows can send a move message without any movement. Skipping those keeps a resting pointer
    // from undoing a choice made with the keys.
    if (p.x != lastMouse_.x || p.y != lastMouse_.y) {
        lastMouse_ = p;
        OnChangeCurrentIndex(GetIndexFromPoint(p));
    }
}

void PnPopupBarCtrl::OnTimer(unsigned id) {
    if (id != PN_POPUPBAR_TIMER) {
        DvWnd::OnTimer(id);
        return;
    }
    // A floating palette does not hold the capture and gets no move message once the pointer is
    // outside, so the timer looks up the cursor and clears the highlight.
    if (floating_ && hover_) {
        DvPoint p = dvui::DvGetCursorPos();
        ScreenToClient(&p);
        if (GetIndexFromPoint(p) == PN_POPUP_NONE)
            OnChangeCurrentIndex(PN_POPUP_NONE);
    }
}

// Closing a floating palette hides it but keeps its window and state.
void PnPopupBarCtrl::OnClose() {
    if (floating_)
        ShowWindow(dvui::SW_HIDE);
    else
        DvWnd::OnClose();
}

// Runs each time the window is recreated as well, so the timer is stopped here and Create starts a
// new one.
void PnPopupBarCtrl::OnDestroy() {
    if (timer_)
        KillTimer(timer_);
    timer_ = 0;
    DvWnd::OnDestroy();
}

// ---- current and selected ----

void PnPopupBarCtrl::ChangeIndex(unsigned* slot, unsigned index) {
    if (index == *slot)
        return;
    // The new index is stored before the redraws, so painting already sees the new state. Both
    // elements change: one loses the highlight, the other gains it.
    const unsigned old = *slot;
    *slot = index;
    RedrawElement(old);
    RedrawElement(index);
}

void PnPopupBarCtrl::OnChangeCurrentIndex(unsigned index) {
    ChangeIndex(&current_, index);
}

void PnPopupBarCtrl::OnChangeSelectedIndex(unsigned index) {
    ChangeIndex(&selected_, index);
}

void PnPopupBarCtrl::RedrawElement(unsigned index) {
    if (index > numButtons_ + 1 || !IsCreated())
        return;
    // The whole client area is repainted, not one element. Erasing is skipped because
    // DrawBackground fills the area anyway, which avoids flicker.
    Invalidate(false);
}

// ---- the tear-off ----

bool PnPopupBarCtrl::ConvertToTearOff() {
    const DvRect window = GetWindowRect();
    if (!Inside(window, lastScreen_)) {
        // Abandoned: nothing stays on screen without its loop.
        ShowWindow(dvui::SW_HIDE);
        return false;
    }
    // The drag begins from the palette's present place and the last pointer position; OnMouseMove
    // moves both on.
    trackRect_ = window;
    trackPoint_ = lastScreen_;
    if (!TrackBar()) {
        ShowWindow(dvui::SW_HIDE);
        return false;
    }
    const DvRect target = trackRect_;
    DestroyWindow();
    // Set before Create, which reads it to choose a tool window. The popup is already destroyed,
    // so if Create fails there is no window left and the flag goes back.
    floating_ = true;
    if (!Create(owner_, style_, background_)) {
        floating_ = false;
        return false;
    }
    CalcWindowSize();
    PopulateToolTip();
    // The corner comes from the drag, the size from the fresh layout.
    MoveWindow(target.left, target.top, size_.cx, size_.cy);
    ShowWindow(dvui::SW_SHOW);
    Invalidate();
    UpdateWindow();
    return true;
}

// A second modal loop, ended by the mouse handlers through EndTrack: releasing the left button
// accepts the place, pressing the right one rejects it. Losing the capture or the window also ends
// it, and trackOk_ is then still false.
bool PnPopupBarCtrl::TrackBar() {
    if (GetCapture())
        return false;
    SetCapture();
    tracking_ = true;
    trackOk_ = false;
    inLoop_ = true;
    exitCode_ = 0;
    dvui::DvRunModalLoop([this] { return !tracking_ || !IsCreated() || GetCapture() != this; },
                         this);
    inLoop_ = false;
    const bool ok = trackOk_ && tracking_ == false;
    tracking_ = false;
    if (GetCapture() == this)
        ReleaseCapture();
    return ok && IsCreated();
}

// ---- drawing ----

void PnPopupBarCtrl::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(ps, [this](dvp::DvDC* dc, const DvRect& client) {
        // The background has to come first, as it fills the whole client area.
        DrawBackground(dc, client);
        for (unsigned k = 0; k < buttons_.size(); ++k)
            DrawButton(dc, k);
        if (IsTearOff())
            DrawTearoffBar(dc);
        if (IsDefaultButton())
            DrawDefaultButton(dc);
        if (IsCustomButton())
            DrawCustomButton(dc);
    });
}

void PnPopupBarCtrl::DrawBackground(dvp::DvDC* dc, const DvRect& client) {
    using namespace dvui;
    const dvp::DvColorRef face =
        background_ == PN_COLOR_NONE ? DvGetSysColor(COLOR_BTNFACE) : background_;
    DvFillSolidRect(dc, client, face);
    // The dialog frame: raised.
    DvDraw3dRect(dc, client, DvGetSysColor(COLOR_BTNFACE), 0x404040);
    // The second ring lies one pixel inside the first. Together they make the raised border within
    // the 3 pixels that the layout keeps free.
    DvDraw3dRect(dc, Shrink(client, 1), DvGetSysColor(COLOR_BTNHIGHLIGHT),
                 DvGetSysColor(COLOR_BTNSHADOW));
}

// Shrinks the caller's rectangle by one pixel, so what is drawn next stays inside the border. The
// current element's border goes over the selected one's: sunken while pressed, raised otherwise.
void PnPopupBarCtrl::DrawFrameRect(dvp::DvDC* dc, DvRect& rect, unsigned index) {
    using namespace dvui;
    const dvp::DvColorRef shadow = DvGetSysColor(COLOR_BTNSHADOW);
    const dvp::DvColorRef light = DvGetSysColor(COLOR_BTNHIGHLIGHT);
    if (index == selected_)
        DvDraw3dRect(dc, rect, shadow, light);
    if (index == current_) {
        if (pressed_)
            DvDraw3dRect(dc, rect, shadow, light);
        else
            DvDraw3dRect(dc, rect, light, shadow);
    }
    rect = Shrink(rect, 1);
    // The light fill marks a selected element when it is not also the current one.
    if (index == selected_ && index != current_)
        DvFillSolidRect(dc, rect, DvGetSysColor(COLOR_3DLIGHT));
}

void PnPopupBarCtrl::DrawButton(dvp::DvDC* dc, unsigned k) {
    // Works on a copy, because DrawFrameRect shrinks the rectangle it is given and the stored cell
    // must keep its size for hit tests.
    DvRect r = buttons_[k];
    DrawFrameRect(dc, r, k + 1);
}

void PnPopupBarCtrl::DrawTearoffBar(dvp::DvDC* dc) {
    dvui::DvFillSolidRect(dc, tearoff_, dvui::DvGetSysColor(dvui::COLOR_HIGHLIGHT));
}

void PnPopupBarCtrl::DrawDefaultButton(dvp::DvDC* dc) {
    DvRect r = default_;
    DrawFrameRect(dc, r, 0);
    r = Shrink(r, 2);
    dvui::DvDraw3dRect(dc, r, dvui::DvGetSysColor(dvui::COLOR_BTNSHADOW),
                       dvui::DvGetSysColor(dvui::COLOR_BTNSHADOW));
    r = Shrink(r, 1);
    DrawLabel(dc, font_.get(), defaultText_, r);
}

void PnPopupBarCtrl::DrawCustomButton(dvp::DvDC* dc) {
    DvRect r = custom_;
    DrawFrameRect(dc, r, numButtons_ + 1);
    // With the pixel taken by DrawFrameRect this is 4 per side, matching the 8 that CalcWindowSize
    // adds to the text height.
    r = Shrink(r, 3);
    DrawLabel(dc, font_.get(), customText_, r);
}

// ---- the border-style picker ----

const std::uint32_t PnIconPickerCtrl::m_defaultBorderStyles[10] = {
    0x0000F, 0x00001, 0x00002, 0x00004, 0x00008, 0x3000F, 0x30000, 0x10000, 0x20000, 0x00000};

// The values are bit sets: 0x0000F joins the four outer sides 1, 2, 4 and 8, 0x30000 joins the two
// inside lines, and 0x3000F is both together. Tips are found by value, so the order here is free.
const ButtonToolTipTable PnIconPickerCtrl::m_defaultArrToolTipText[10] = {
    {0x0000F, "Outside Borders"}, {0x00001, "Top Border"},        {0x00002, "Bottom Border"},
    {0x00004, "Left Border"},     {0x00008, "Right Border"},      {0x3000F, "All Borders"},
    {0x30000, "Inside Borders"},  {0x10000, "Horizontal Inside"}, {0x20000, "Vertical Inside"},
    {0x00000, "No Borders"}};

PnIconPickerCtrl::PnIconPickerCtrl(unsigned numButtons, unsigned numRows, std::uint32_t defaultData,
                                   DvSize buttonSize, const std::string& defaultText,
                                   const std::string& customText)
    : PnPopupBarCtrl(numButtons, numRows, defaultData, buttonSize, defaultText, customText) {}

PnIconPickerCtrl::~PnIconPickerCtrl() = default;

bool PnIconPickerCtrl::SetStylesImages(unsigned bitmapId, int imageWidth, int,
                                       dvp::DvColorRef mask) {
    // The image list is made on the first call and used again later. Until then DrawButton draws
    // frames without icons.
    if (!images_)
        images_ = std::make_unique<dvui::DvImageList>();
    return PnCreateImageList(*images_, bitmapId, imageWidth, mask);
}

// The first match wins, and -1 means the value is not among the ten standard ones.
int PnIconPickerCtrl::FindImageIndexFromStyle(std::uint32_t style) {
    for (int i = 0; i < 10; ++i)
        if (m_defaultBorderStyles[i] == style)
            return i;
    return -1;
}

bool PnIconPickerCtrl::Pick(unsigned alignment, const DvRect* anchor, DvSize offset) {
    // The standard tables fill in only where the caller has set none, so custom ones survive. This
    // must precede the base Pick, which would pad an empty table with zeros.
    if (GetButtonDataTable().empty() && !SetButtonDataTable(m_defaultBorderStyles, 10))
        return false;
    if (GetToolTipTextTable().empty() && !SetToolTipTextTable(m_defaultArrToolTipText, 10))
        return false;
    // Set on each pick, so a style chosen earlier does not carry over.
    SetPopupBarStyle(PN_PBS_NODEFAULT | PN_PBS_NOCUSTOM);
    return PnPopupBarCtrl::Pick(alignment, anchor, offset);
}

void PnIconPickerCtrl::DrawButton(dvp::DvDC* dc, unsigned k) {
    PnPopupBarCtrl::DrawButton(dc, k);
    if (!images_)
        return;
    const DvRect r = GetElementRect(k + 1);
    // The cell number is the image number, so the images must follow the order of the button
    // table. The icon goes on top of the frame the base class has just drawn.
    images_->Draw(dc, static_cast<int>(k), r.left, r.top + 1);
}
