#include <algorithm>

#include "pnframes/PnFrames.h"
#include "pnframes/PnPickers.h"
#include "PnText.h"

using dvui::DvRect;
using pnframes_detail::EqualNames;
using pnframes_detail::StartsWith;

namespace {
constexpr int kNewColumnWidth = 60;
constexpr int kBorder = 1;
constexpr int kScrollBarWidth = 16;
// Half the dialog base width unit of the picker's font.
constexpr int kHalfBaseUnit = 3;
constexpr unsigned kFlagBitmap = 261;
constexpr dvp::DvColorRef kWhite = 0xFFFFFF;
} // namespace

void PnLayerData::Set(int flag0, int flag1, int flag2, dvp::DvColorRef colour, const char* name) {
    values_[0] = flag0;
    values_[1] = flag1;
    values_[2] = flag2;
    values_[3] = static_cast<int>(colour);
    name_ = name ? name : "";
    toggled_ = 0;
}

void PnLayerData::SetColumnValue(int column, int value) {
    if (column >= 0 && column < 4)
        values_[column] = value;
}

int PnLayerData::GetColumnValue(int column) const {
    return column >= 0 && column < 4 ? values_[column] : 0;
}

PnLayerPickerComboBox::PnLayerPickerComboBox() : PnPickerComboBox(9, 0x403) {}

PnLayerPickerComboBox::~PnLayerPickerComboBox() = default;

PnPickerComboBox* PnLayerPickerComboBox::CreateButton() {
    return new PnLayerPickerComboBox;
}

const PnButtonClass* PnLayerPickerComboBox::GetButtonClass() {
    static const PnButtonClass c = {"PnLayerPickerComboBox", 9, &CreateButton};
    return &c;
}

bool PnLayerPickerComboBox::CreateWnd(dvui::DvWnd* parent, unsigned long style, const DvRect& rect,
                                      int id) {
    if (!PnPickerComboBox::CreateWnd(parent, style, rect, id))
        return false;
    PnCreateImageList(images_, kFlagBitmap, 16, kWhite);
    widths_ = {20, 20, 20, 20, 80};
    masterColumn_ = 4;
    AdjustToFitSize();
    return true;
}

PnLayerData* PnLayerPickerComboBox::Keep(PnLayerData* record) {
    if (record && std::none_of(records_.begin(), records_.end(),
                               [record](const auto& r) { return r.get() == record; }))
        records_.emplace_back(record);
    return record;
}

int PnLayerPickerComboBox::Attach(int row, PnLayerData* record) {
    if (row < 0)
        return -1;
    DvDrawnComboBox::SetItemData(row, reinterpret_cast<std::uintptr_t>(Keep(record)));
    AdjustToFitSize();
    RedrawList();
    return row;
}

int PnLayerPickerComboBox::AddLayerData(const char* name, PnLayerData* record) {
    return Attach(DvDrawnComboBox::AddString(name), record);
}

int PnLayerPickerComboBox::InsertLayerData(int index, const char* name, PnLayerData* record) {
    return Attach(DvDrawnComboBox::InsertString(index, name), record);
}

int PnLayerPickerComboBox::AddString(const char* text) {
    return InsertString(-1, text);
}

int PnLayerPickerComboBox::AddString(const char* text, int columns) {
    return InsertString(-1, text, columns);
}

int PnLayerPickerComboBox::InsertString(int index, const char* text) {
    const int row = DvDrawnComboBox::InsertString(index, text);
    if (row < 0)
        return -1;
    auto* record = new PnLayerData;
    record->SetColumnString(text ? text : "");
    return Attach(row, record);
}

int PnLayerPickerComboBox::InsertString(int index, const char* text, int columns) {
    if (columns < 1 || columns > GetColumnCount())
        return -1;
    return InsertString(index, text);
}

void PnLayerPickerComboBox::RemoveAllLayerData() {
    ResetContent();
    records_.clear();
}

PnLayerData* PnLayerPickerComboBox::GetRowData(int row) const {
    if (row < 0 || row >= GetCount())
        return nullptr;
    return reinterpret_cast<PnLayerData*>(DvDrawnComboBox::GetItemData(row));
}

bool PnLayerPickerComboBox::SetRowData(int row, PnLayerData* record) {
    if (row < 0 || row >= GetCount())
        return false;
    // The record it replaces stays the control's until the control goes.
    DvDrawnComboBox::SetItemData(row, reinterpret_cast<std::uintptr_t>(Keep(record)));
    return true;
}

int PnLayerPickerComboBox::GetLBLayerData(int row, PnLayerData* out) const {
    const PnLayerData* record = GetRowData(row);
    if (!record || !out)
        return -1;
    *out = *record;
    return 1;
}

std::uintptr_t PnLayerPickerComboBox::GetItemData(int row) const {
    if (row < 0 || row >= GetCount())
        return static_cast<std::uintptr_t>(dvui::CB_ERR);
    const PnLayerData* record = GetRowData(row);
    return record ? record->GetItemData() : 0;
}

bool PnLayerPickerComboBox::SetItemData(int row, std::uintptr_t data) {
    PnLayerData* record = GetRowData(row);
    if (!record)
        return false;
    record->SetItemData(data);
    return true;
}

int PnLayerPickerComboBox::GetLBText(int row, int column, std::string& out) const {
    out.clear();
    const PnLayerData* record = GetRowData(row);
    if (!record || column < 0 || column >= GetColumnCount())
        return -1;
    out = record->GetColumnString();
    return static_cast<int>(out.size());
}

int PnLayerPickerComboBox::GetLBTextLen(int row, int column) const {
    std::string s;
    return GetLBText(row, column, s);
}

int PnLayerPickerComboBox::FindString(int start, int column, const char* text,
                                      bool caseSensitive) const {
    if (column < 0 || column >= GetColumnCount() || !text || !*text)
        return -1;
    for (int i = std::max(0, start + 1); i < GetCount(); ++i)
        if (const PnLayerData* r = GetRowData(i);
            r && StartsWith(r->GetColumnString(), text, caseSensitive))
            return i;
    return -1;
}

int PnLayerPickerComboBox::FindStringExact(int start, int column, const char* text,
                                           bool caseSensitive) const {
    if (column < 0 || column >= GetColumnCount() || !text)
        return -1;
    for (int i = std::max(0, start); i < GetCount(); ++i)
        if (const PnLayerData* r = GetRowData(i);
            r && EqualNames(r->GetColumnString(), text, caseSensitive))
            return i;
    return -1;
}

int PnLayerPickerComboBox::SelectString(int start, int column, const char* text) {
    const int row = FindString(start, column, text, false);
    if (row >= 0)
        SetCurSel(row);
    return row;
}

bool PnLayerPickerComboBox::SetColumnCount(int count) {
    if (count == GetColumnCount())
        return true;
    if (count < 0 || count <= masterColumn_)
        return false;
    widths_.resize(static_cast<size_t>(count), kNewColumnWidth);
    AdjustToFitSize();
    return true;
}

bool PnLayerPickerComboBox::SetColumnWidth(int column, int width) {
    if (column == -1) {
        std::fill(widths_.begin(), widths_.end(), width);
    } else if (column >= 0 && column < GetColumnCount()) {
        widths_[static_cast<size_t>(column)] = width;
    } else {
        return false;
    }
    AdjustToFitSize();
    return true;
}

int PnLayerPickerComboBox::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? widths_[static_cast<size_t>(column)] : -1;
}

bool PnLayerPickerComboBox::SetMasterColumn(int column) {
    if (column == masterColumn_)
        return true;
    if (column < 0 || column >= GetColumnCount())
        return false;
    const int old = masterColumn_;
    std::string selected;
    GetLBText(GetCurSel(), old, selected);
    masterColumn_ = column;
    // Refilled in the former order, each row with its name and record.
    std::vector<std::pair<std::string, PnLayerData*>> rows;
    for (int i = 0; i < GetCount(); ++i)
        rows.emplace_back(DvDrawnComboBox::GetLBText(i), GetRowData(i));
    resetting_ = true;
    ResetContent();
    bool refilled = true;
    for (auto& [name, record] : rows)
        refilled = Attach(DvDrawnComboBox::AddString(name.c_str()), record) >= 0 && refilled;
    resetting_ = false;
    if (!refilled) {
        masterColumn_ = old;
        return false;
    }
    const int row = FindStringExact(-1, old, selected.c_str(), false);
    if (row < 0)
        return false;
    SetCurSel(row);
    return true;
}

int PnLayerPickerComboBox::GetTotalWidth() const {
    int total = 0;
    for (int w : widths_)
        total += w;
    return total;
}

int PnLayerPickerComboBox::GetTotalHeight() const {
    return GetCount() * GetItemHeight();
}

int PnLayerPickerComboBox::AdjustToFitSize() {
    if (!IsCreated())
        return -1;
    int width = 0;
    if (fitToSize_) {
        width = GetTotalWidth() + 2 * kBorder;
        // The list shows a vertical bar past ten rows.
        if (GetCount() > 10)
            width += kScrollBarWidth;
    }
    SetDroppedWidth(width);
    RedrawList();
    return width == 0 ? GetWindowRect().Width() : width;
}

void PnLayerPickerComboBox::CheckItem(int row, int column) {
    PnLayerData* record = GetRowData(row);
    if (!record || column < 0 || column > 2)
        return;
    record->SetColumnValue(column, record->GetColumnValue(column) ? 0 : 1);
    if (column == 0)
        record->SetToggled(1);
}

bool PnLayerPickerComboBox::OnListButtonDown(int row, dvui::DvPoint inRow) {
    int left = 0;
    for (int c = 0; c < 4 && c < GetColumnCount(); ++c) {
        const int right = left + widths_[static_cast<size_t>(c)];
        if (inRow.x > left && inRow.x < right) {
            // The flags toggle in place; the swatch takes the press too, so
            // that only the name chooses the row.
            CheckItem(row, c);
            RedrawList();
            Invalidate();
            return true;
        }
        left = right;
    }
    return false;
}

void PnLayerPickerComboBox::DrawColumnItem(dvp::DvDC* dc, int row, int column, const DvRect& rect,
                                           unsigned itemState) {
    dvp::DvColorRef text = 0;
    dvp::DvColorRef back = 0;
    PnRowColors(itemState, &text, &back);
    const dvp::DvColorRef oldText = dc->SetTextColor(text);
    const dvp::DvColorRef oldBack = dc->SetBkColor(back);
    if (column == masterColumn_ || column == 4)
        dvui::DvFillSolidRect(dc, rect, back);
    DvRect r = rect;
    r.left += kHalfBaseUnit;
    const PnLayerData* record = GetRowData(row);
    if (record) {
        if (column >= 0 && column <= 2) {
            images_.Draw(dc, 2 * column + (record->GetColumnValue(column) ? 0 : 1), r.left, r.top);
        } else if (column == 3) {
            const DvRect swatch = {r.left, r.top + 2, r.left + 12, r.bottom - 2};
            dvui::DvFillSolidRect(
                dc, swatch, static_cast<dvp::DvColorRef>(record->GetColumnValue(3)) & 0xFFFFFF);
            dvui::DvDraw3dRect(dc, swatch, 0, 0);
        } else if (column == 4) {
            std::string name = record->GetColumnString();
            dvp::DvFont* oldFont = GetFont() ? dc->SelectFont(GetFont()) : nullptr;
            // Cut with an ellipsis when too long.
            if (dvui::DvTextWidth(dc, name) > r.Width()) {
                while (!name.empty() && dvui::DvTextWidth(dc, name + "...") > r.Width())
                    name.pop_back();
                name += "...";
            }
            const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);
            dvui::DvDrawText(dc, name, r,
                             dvui::DT_LEFT | dvui::DT_VCENTER | dvui::DT_SINGLELINE |
                                 dvui::DT_NOPREFIX);
            dc->SetBkMode(oldMode);
            if (GetFont())
                dc->SelectFont(oldFont);
        }
    }
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

void PnLayerPickerComboBox::DrawItem(dvui::DvDrawItemStruct& item) {
    const DvRect R = item.rcItem;
    unsigned state = item.itemState;
    if (!IsWindowEnabled())
        state |= dvui::ODS_DISABLED;
    const bool edit = (state & dvui::ODS_COMBOBOXEDIT) != 0;
    const int row = item.itemId;
    if (row < 0) {
        if (GetCount() == 0) {
            dvui::DvDrawFocusRect(item.dc, R);
        } else {
            dvp::DvColorRef text = 0;
            dvp::DvColorRef back = 0;
            PnRowColors(state, &text, &back);
            int left = R.left;
            for (int c = 0; c < masterColumn_ && c < GetColumnCount(); ++c)
                left += widths_[static_cast<size_t>(c)];
            dvui::DvFillSolidRect(item.dc, {left, R.top, R.right, R.bottom}, back);
        }
        return;
    }
    int left = R.left;
    const int count = GetColumnCount();
    for (int c = 0; c < count; ++c) {
        const int w = widths_[static_cast<size_t>(c)];
        DvRect r = {left, R.top, left + w - 1, R.bottom};
        if (!edit && c == count - 1)
            r.right = std::max(R.right, left + w);
        DrawColumnItem(item.dc, row, c, r, state);
        left += w;
    }
}
