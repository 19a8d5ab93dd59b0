/*
 * Keeps a multi-column list in memory and paints it, header included, with its own vertical scroll
 * bar. Rows are addressed by index, and the index of the first row shown ties painting, hit
 * testing and row rectangles together. Code that changes the row count, the row height or that
 * first index calls UpdateScrollBar, which brings the index back into range and passes it to the
 * bar. Painting walks down from the first row, takes each rectangle from GetItemRect and hands the
 * row to DrawItem.
 */
#include "dvui/DvListCtrl.h"

#include <algorithm>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "dvui/DvApp.h"
#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {
constexpr int kHeader = 20;
constexpr int kRow = 17;
constexpr int kScroll = 16;
} // namespace

struct DvListCtrl::Data {
    struct Column {
        std::string heading;
        int format;
        int width;
    };
    // texts and images always have the same length, at least one. That length may differ from the
    // number of columns, so a cell index is checked against the row itself.
    struct Row {
        std::vector<std::string> texts;
        std::vector<int> images;
        int state = -1;
        bool selected = false;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
    int top = 0;
    int focused = -1;
    // The row where a shift-click range starts, or -1. OnLButtonDown indexes rows from it without
    // a check, so code that removes rows has to reset it, as DeleteAllItems does.
    int anchor = -1;
    // Borrowed pointers, indexed by the LVSIL_ kind. Nothing here frees them, and RowHeight and
    // DrawItem use them, so a list must stay alive while it is set.
    DvImageList* images[3] = {nullptr, nullptr, nullptr};
    DvScrollBar scroll;

    // Turns an index into a row, or null when it is out of range. The pointer is good only until
    // rows are inserted or cleared.
    Row* At(int row) {
        return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(row)]
                                                               : nullptr;
    }
    const Row* At(int row) const {
        return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(row)]
                                                               : nullptr;
    }
};

DvListCtrl::DvListCtrl() : data_(std::make_unique<Data>()) {}
DvListCtrl::~DvListCtrl() = default;

bool DvListCtrl::Create(DvWnd* parent, const DvRect& r, unsigned id) {
    if (!CreateChild(parent, r, id))
        return false;
    // The size given here is provisional: UpdateScrollBar places the bar at the right edge below
    // the header and decides whether it shows.
    data_->scroll.Create(this, false, {0, 0, kScroll, 10}, 1);
    UpdateScrollBar();
    return true;
}

// The index is clamped, so a large one appends, and the index really used is returned. Negative
// widths become 0.
int DvListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
    auto& cols = data_->columns;
    column = std::clamp(column, 0, static_cast<int>(cols.size()));
    cols.insert(cols.begin() + column, {heading ? heading : "", format, std::max(0, width)});
    for (auto& row : data_->rows) {
        // Existing cells move right with their columns. A row with fewer cells than the index gets
        // the new one at its end: with one cell and column 3 it goes in at 1.
        row.texts.insert(row.texts.begin() + std::min<size_t>(row.texts.size(), column), "");
        row.images.insert(row.images.begin() + std::min<size_t>(row.images.size(), column), -1);
    }
    Invalidate();
    return column;
}

int DvListCtrl::GetColumnCount() const {
    return static_cast<int>(data_->columns.size());
}

int DvListCtrl::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return data_->columns[static_cast<size_t>(column)].width;
}

bool DvListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount())
        return false;
    data_->columns[static_cast<size_t>(column)].width = std::max(0, width);
    Invalidate();
    return true;
}

int DvListCtrl::GetColumnFormat(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return LVCFMT_LEFT;
    return data_->columns[static_cast<size_t>(column)].format;
}

// Clamps the index as InsertColumn does and returns the one used. The row starts with an empty
// cell for each column, and with one cell even when there are no columns yet, because the text and
// image go into cell 0.
int DvListCtrl::InsertItem(int row, const char* text, int image) {
    auto& rows = data_->rows;
    row = std::clamp(row, 0, static_cast<int>(rows.size()));
    Data::Row r;
    size_t n = std::max<size_t>(1, data_->columns.size());
    r.texts.assign(n, "");
    r.images.assign(n, -1);
    r.texts[0] = text ? text : "";
    r.images[0] = image;
    rows.insert(rows.begin() + row, std::move(r));
    // Keeps the focus on the same row: with row 3 focused, an insertion at 2 makes it 4. A focus
    // of -1 stays, since row is never negative here.
    if (data_->focused >= row)
        ++data_->focused;
    UpdateScrollBar();
    Invalidate();
    return row;
}

int DvListCtrl::GetItemCount() const {
    return static_cast<int>(data_->rows.size());
}

bool DvListCtrl::DeleteAllItems() {
    data_->rows.clear();
    data_->top = 0;
    data_->focused = data_->anchor = -1;
    UpdateScrollBar();
    Invalidate();
    return true;
}

bool DvListCtrl::SetItemText(int row, int column, const char* text) {
    Data::Row* r = data_->At(row);
    if (!r || column < 0)
        return false;
    // Writing past the row's last cell grows both vectors together: column 5 on a row of one cell
    // makes six, the new ones empty and with image -1.
    if (static_cast<size_t>(column) >= r->texts.size()) {
        r->texts.resize(static_cast<size_t>(column) + 1);
        r->images.resize(static_cast<size_t>(column) + 1, -1);
    }
    r->texts[static_cast<size_t>(column)] = text ? text : "";
    return true;
}

std::string DvListCtrl::GetItemText(int row, int column) const {
    const Data::Row* r = data_->At(row);
    if (!r || column < 0 || static_cast<size_t>(column) >= r->texts.size())
        return {};
    return r->texts[static_cast<size_t>(column)];
}

int DvListCtrl::GetStateImage(int row) const {
    const Data::Row* r = data_->At(row);
    return r ? r->state : -1;
}

bool DvListCtrl::SetStateImage(int row, int image) {
    Data::Row* r = data_->At(row);
    if (!r)
        return false;
    r->state = image;
    return true;
}

int DvListCtrl::GetItemImage(int row, int column) const {
    const Data::Row* r = data_->At(row);
    if (!r || column < 0 || static_cast<size_t>(column) >= r->images.size())
        return -1;
    return r->images[static_cast<size_t>(column)];
}

// Grows the row just as SetItemText does. An image of -1 leaves the cell without a picture.
bool DvListCtrl::SetItemImage(int row, int column, int image) {
    Data::Row* r = data_->At(row);
    if (!r || column < 0)
        return false;
    if (static_cast<size_t>(column) >= r->images.size()) {
        r->texts.resize(static_cast<size_t>(column) + 1);
        r->images.resize(static_cast<size_t>(column) + 1, -1);
    }
    r->images[static_cast<size_t>(column)] = image;
    return true;
}

bool DvListCtrl::IsSelected(int row) const {
    const Data::Row* r = data_->At(row);
    return r && r->selected;
}

// Changes this one row only; other selected rows, the focus and the anchor stay as they are.
bool DvListCtrl::SetSelected(int row, bool on) {
    Data::Row* r = data_->At(row);
    if (!r)
        return false;
    r->selected = on;
    RedrawItems(row, row);
    return true;
}

int DvListCtrl::GetSelectedCount() const {
    return static_cast<int>(std::count_if(data_->rows.begin(), data_->rows.end(),
                                          [](const Data::Row& r) { return r.selected; }));
}

int DvListCtrl::GetFocusedItem() const {
    return data_->focused;
}

// A row that does not exist clears the focus. The selection is not touched.
void DvListCtrl::SetFocusedItem(int row) {
    data_->focused = data_->At(row) ? row : -1;
    Invalidate();
}

int DvListCtrl::HeaderHeight() const {
    return kHeader;
}

// The tallest image list plus one pixel, but never less than kRow: images 24 high give 25. The
// result is therefore never zero, which the divisions by it rely on.
int DvListCtrl::RowHeight() const {
    int h = kRow;
    for (DvImageList* list : data_->images)
        if (list)
            h = std::max(h, list->GetImageSize().cy + 1);
    return h;
}

int DvListCtrl::GetTopIndex() const {
    return data_->top;
}

// Counts whole rows only. A client height of 200 leaves 180 below the header, which holds 10 rows
// of 17. It is 0 when not even one fits, so callers that step by a page raise it to 1.
int DvListCtrl::GetCountPerPage() const {
    DvRect c = GetClientRect();
    return std::max(0, (c.Height() - kHeader) / RowHeight());
}

// Scrolls no further than needed. With top 0 and a page of 10, row 12 sets top to 3, so that it
// becomes the last whole row; a row above top becomes the first.
bool DvListCtrl::EnsureVisible(int row) {
    if (!data_->At(row))
        return false;
    int page = std::max(1, GetCountPerPage());
    if (row < data_->top)
        data_->top = row;
    else if (row >= data_->top + page)
        data_->top = row - page + 1;
    UpdateScrollBar();
    Invalidate();
    return true;
}

// The rectangle is in client coordinates and as wide as the columns together, not as the window.
// Rows scrolled off get one too: with top 5 and rows of 17, row 3 starts at 20 - 34 = -14.
bool DvListCtrl::GetItemRect(int row, DvRect* r) const {
    if (!data_->At(row) || !r)
        return false;
    int width = 0;
    for (const auto& c : data_->columns)
        width += c.width;
    int y = kHeader + (row - data_->top) * RowHeight();
    *r = {0, y, width, y + RowHeight()};
    return true;
}

void DvListCtrl::SetImageList(DvImageList* images, int kind) {
    if (kind >= 0 && kind < 3)
        data_->images[kind] = images;
    UpdateScrollBar();
    Invalidate();
}

DvImageList* DvListCtrl::GetImageList(int kind) const {
    return kind >= 0 && kind < 3 ? data_->images[kind] : nullptr;
}

// The range is ignored and the whole control is repainted.
void DvListCtrl::RedrawItems(int, int) {
    Invalidate();
}

// Does nothing until the bar exists, so it can be called at any stage, such as from a size message
// that comes while the window is being created.
void DvListCtrl::UpdateScrollBar() {
    DvScrollBar& bar = data_->scroll;
    if (!bar.IsCreated())
        return;
    DvRect c = GetClientRect();
    int page = GetCountPerPage();
    int count = GetItemCount();
    // The last allowed top leaves the final page full: 25 rows with a page of 10 allow 0 to 15.
    // When all rows fit, only 0 is left. Callers may store any top first and rely on this clamp.
    data_->top = std::clamp(data_->top, 0, std::max(0, count - std::max(1, page)));
    bool needed = count > page;
    bar.MoveWindow(c.Width() - kScroll, kHeader, kScroll, std::max(0, c.Height() - kHeader));
    bar.SetScrollRange(0, std::max(0, count - std::max(1, page)));
    bar.SetPageSize(std::max(1, page));
    bar.SetScrollPos(data_->top);
    bar.ShowWindow(needed ? SW_SHOW : SW_HIDE);
}

void DvListCtrl::OnSize(unsigned, int, int) {
    UpdateScrollBar();
}

void DvListCtrl::OnVScroll(unsigned code, int pos, DvScrollBar*) {
    int page = std::max(1, GetCountPerPage());
    int top = data_->top;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= page;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        top = pos;
        break;
    default:
        return;
    }
    // May be out of range at this point, for instance -1 after a line up from the first row; the
    // call below corrects it.
    data_->top = top;
    UpdateScrollBar();
    Invalidate();
}

bool DvListCtrl::OnMouseWheel(unsigned, int delta, DvPoint) {
    // A usual wheel notch of 120 moves three rows, and a positive delta moves towards the start.
    data_->top -= delta / 40;
    UpdateScrollBar();
    Invalidate();
    return true;
}

// A plain click selects one row, Ctrl toggles it, Shift selects from the anchor, and Ctrl with
// Shift adds that range to the selection. A click on the header or below the last row counts as no
// row and clears the selection unless one of those keys is held.
void DvListCtrl::OnLButtonDown(unsigned flags, DvPoint p) {
    SetFocus();
    int row = -1;
    if (p.y >= kHeader) {
        // With top 4 and rows of 17, a click at y 60 gives 4 + 40 / 17 = row 6.
        int at = data_->top + (p.y - kHeader) / RowHeight();
        if (at < GetItemCount())
            row = at;
    }
    auto& rows = data_->rows;
    if (row < 0) {
        if (!(flags & (MK_CONTROL | MK_SHIFT)))
            for (auto& r : rows)
                r.selected = false;
    } else if (flags & MK_SHIFT) {
        // The anchor is left where it is, so successive shift-clicks start from the same row: with
        // anchor 3, clicking 7 and then 5 leaves 3 to 5 selected. Without an anchor the range is
        // the clicked row.
        int from = data_->anchor >= 0 ? data_->anchor : row;
        if (!(flags & MK_CONTROL))
            for (auto& r : rows)
                r.selected = false;
        for (int i = std::min(from, row); i <= std::max(from, row); ++i)
            rows[static_cast<size_t>(i)].selected = true;
        data_->focused = row;
    } else if (flags & MK_CONTROL) {
        rows[static_cast<size_t>(row)].selected = !rows[static_cast<size_t>(row)].selected;
        data_->focused = data_->anchor = row;
    } else {
        for (auto& r : rows)
            r.selected = false;
        rows[static_cast<size_t>(row)].selected = true;
        data_->focused = data_->anchor = row;
    }
    Invalidate();
}

// Reads the selection, focus and cells by itemId; of the struct it otherwise uses just the DC and
// the rectangle.
void DvListCtrl::DrawItem(DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const int row = item.itemId;
    const bool selected = IsSelected(row);
    const dvp::DvColorRef text = DvGetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    DvFillSolidRect(dc, item.rcItem, DvGetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->SetTextColor(text);
    int x = item.rcItem.left;
    for (int col = 0; col < GetColumnCount(); ++col) {
        int w = GetColumnWidth(col);
        DvRect cell{x, item.rcItem.top, x + w, item.rcItem.bottom};
        // Left edge of what is still to be drawn in the cell. Each picture pushes it on, so the
        // text follows the state image and the small image; with only a small image 16 wide the
        // text starts at 20.
        int left = cell.left + 2;
        if (col == 0) {
            if (DvImageList* state = data_->images[LVSIL_STATE]; state && GetStateImage(row) >= 0) {
                state->Draw(dc, GetStateImage(row), left, cell.top);
                left += state->GetImageSize().cx;
            }
        }
        int image = GetItemImage(row, col);
        if (DvImageList* small = data_->images[LVSIL_SMALL]; small && image >= 0) {
            small->Draw(dc, image, left, cell.top);
            left += small->GetImageSize().cx + 2;
        }
        int format = GetColumnFormat(col);
        // The format is compared as a whole, so a value that is neither exactly right nor exactly
        // centre is drawn left-aligned.
        unsigned align = format == LVCFMT_RIGHT    ? DT_RIGHT
                         : format == LVCFMT_CENTER ? DT_CENTER
                                                   : 0;
        DvDrawText(dc, GetItemText(row, col), {left, cell.top, cell.right - 2, cell.bottom},
                   align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        x += w;
    }
    if (GetFocusedItem() == row)
        DvDrawFocusRect(dc, item.rcItem);
}

void DvListCtrl::OnPaint(DvPaintStruct& ps) {
    DvPaintOwnerDrawn(ps.widget, [this](dvp::DvDC* dc, const DvRect& all) {
        DvFillSolidRect(dc, all, DvGetSysColor(COLOR_WINDOW));
        // The header: one raised cell per column.
        int x = 0;
        dc->SetTextColor(DvGetSysColor(COLOR_BTNTEXT));
        for (int col = 0; col < GetColumnCount(); ++col) {
            DvRect cell{x, 0, x + GetColumnWidth(col), kHeader};
            DvFillSolidRect(dc, cell, DvGetSysColor(COLOR_BTNFACE));
            DvDraw3dRect(dc, cell, DvGetSysColor(COLOR_BTNHIGHLIGHT),
                         DvGetSysColor(COLOR_BTNSHADOW));
            DvDrawText(dc, data_->columns[static_cast<size_t>(col)].heading,
                       {cell.left + 6, 0, cell.right - 6, kHeader},
                       DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            x = cell.right;
        }
        // One row more than the whole ones, for the strip left at the bottom: at height 200 ten
        // rows take 170 of the 180 pixels and the eleventh shows in the last 10.
        int last = std::min(GetItemCount(), data_->top + GetCountPerPage() + 1);
        for (int row = data_->top; row < last; ++row) {
            DvDrawItemStruct item;
            item.dc = dc;
            item.itemId = row;
            item.ctlId = GetDlgCtrlID();
            item.itemState =
                (IsSelected(row) ? ODS_SELECTED : 0) | (GetFocusedItem() == row ? ODS_FOCUS : 0);
            GetItemRect(row, &item.rcItem);
            DrawItem(item);
        }
    });
}

} // namespace dvui
