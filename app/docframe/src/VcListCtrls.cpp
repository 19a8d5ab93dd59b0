/*
 * Paints list rows by hand and turns mouse presses into check, visibility and colour changes.
 * VcOwnerDrawList holds the common part: DrawItem walks the columns and calls the virtual
 * DrawCell, RowAt and ColumnAt find the pressed cell, ToggleImage flips check images and
 * FinishClick redraws and passes the press on. State lives in the cells themselves, as image
 * numbers and decimal colour text. VcLayerListCtrl also copies visibility into its layer records
 * at once, while VcMarkupLayerListCtrl leaves its values to be read back by name.
 */
#include "dravelin_docframe/VcListCtrls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dvpaint/DvPaint.h"

#include "corvane/VcMarkupLayer.h"

#include "dvui/DvDialog.h"

namespace {

constexpr int kMargin = 6;
// Within the group the swatch takes 0 to 10 and the flag image starts at 14. A press from 0 up to
// 14 counts for the swatch, from 14 up to 25 for the flag.
constexpr int kGroup = 25; // swatch and flag of the markup list's colour cell

// The check image of a cell: the state image in column 0, else the cell's.
int CheckImage(const dvui::DvListCtrl& list, int row, int column) {
    return column == 0 ? list.GetStateImage(row) : list.GetItemImage(row, column);
}

void SetCheckImage(dvui::DvListCtrl& list, int row, int column, int image) {
    if (column == 0)
        list.SetStateImage(row, image);
    else
        list.SetItemImage(row, column, image);
}

void Swatch(dvp::DvDC* dc, const dvui::DvRect& r, dvp::DvColorRef colour) {
    dvui::DvFillSolidRect(dc, r, colour);
    dvui::DvDraw3dRect(dc, r, 0, 0);
}

// The left of the markup list's swatch group in a cell.
int GroupLeft(const dvui::DvRect& cell) {
    // Centres the group, but never starts left of the cell. A cell from 220 to 300 gives 220 + (80
    // - 25) / 2 = 247; one 20 wide would give a negative shift, so its own left is used.
    return std::max(cell.left, cell.left + (cell.Width() - kGroup) / 2);
}

} // namespace

VcOwnerDrawList::VcOwnerDrawList()
    : textColour(dvui::DvGetSysColor(dvui::COLOR_WINDOWTEXT)),
      textBackground(dvui::DvGetSysColor(dvui::COLOR_WINDOW)),
      background(dvui::DvGetSysColor(dvui::COLOR_WINDOW)) {}

std::string VcOwnerDrawList::FitText(dvp::DvDC* dc, const std::string& text, int cellWidth) {
    // Text, dots and a margin on both sides have to fit. With 10 units a letter and 9 for the
    // dots, eight letters in a cell of 70 need 80 + 12 and are too wide; five need 50 + 12 + 9 =
    // 71 and four need 61, so four letters and the dots remain. The loop ends at one byte, so even
    // a very narrow cell gets something before the dots.
    const int offset = 2 * kMargin;
    if (text.empty() || dvui::DvTextWidth(dc, text) + offset <= cellWidth)
        return text;
    const int dots = dvui::DvTextWidth(dc, "...");
    std::string shortText = text;
    for (size_t i = text.size() - 1; i > 0; --i) {
        shortText.resize(i);
        if (dvui::DvTextWidth(dc, shortText) + offset + dots <= cellWidth)
            break;
    }
    return shortText + "...";
}

bool VcOwnerDrawList::IsCheckColumn(int) const {
    return false;
}

bool VcOwnerDrawList::IsColourColumn(int) const {
    return false;
}

void VcOwnerDrawList::DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell) {
    if (IsCheckColumn(column)) {
        // The small image list wins over the state list, and with neither the cell stays blank. No
        // text is drawn for a check column here, which is why DrawItem handles a check column 0
        // itself.
        dvui::DvImageList* list = GetImageList(dvui::LVSIL_SMALL);
        if (!list)
            list = GetImageList(dvui::LVSIL_STATE);
        if (list)
            list->Draw(dc, CheckImage(*this, row, column), cell.left + kMargin,
                       cell.top + (cell.Height() - list->GetImageSize().cy) / 2);
        return;
    }
    const int format = GetColumnFormat(column);
    const unsigned align = format == dvui::LVCFMT_RIGHT    ? dvui::DT_RIGHT
                           : format == dvui::LVCFMT_CENTER ? dvui::DT_CENTER
                                                           : dvui::DT_LEFT;
    std::string text = FitText(dc, GetItemText(row, column), cell.Width());
    dvui::DvDrawText(dc, text, {cell.left + kMargin, cell.top, cell.right - kMargin, cell.bottom},
                     align | dvui::DT_VCENTER | dvui::DT_SINGLELINE | dvui::DT_NOPREFIX);
}

void VcOwnerDrawList::DrawItem(dvui::DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const int row = item.itemId;
    const bool selected = IsSelected(row);
    const dvp::DvColorRef fill =
        selected ? dvui::DvGetSysColor(dvui::COLOR_HIGHLIGHT) : textBackground;
    dc->SetTextColor(selected ? dvui::DvGetSysColor(dvui::COLOR_HIGHLIGHTTEXT) : textColour);
    dvui::DvFillSolidRect(dc, item.rcItem, fill);
    int x = item.rcItem.left;
    for (int column = 0; column < GetColumnCount(); ++column) {
        dvui::DvRect cell{x, item.rcItem.top, x + GetColumnWidth(column), item.rcItem.bottom};
        x = cell.right;
        if (column == 0 && !IsCheckColumn(0)) {
            // The state and item images at the left, then the label.
            int left = cell.left;
            if (dvui::DvImageList* state = GetImageList(dvui::LVSIL_STATE);
                state && GetStateImage(row) >= 0) {
                state->Draw(dc, GetStateImage(row), left, cell.top);
                left += state->GetImageSize().cx;
            }
            if (dvui::DvImageList* small = GetImageList(dvui::LVSIL_SMALL);
                small && GetItemImage(row, 0) >= 0) {
                small->Draw(dc, GetItemImage(row, 0), left, cell.top);
                left += small->GetImageSize().cx;
            }
            // The cell handed on starts after the images, so FitText shortens the label to the
            // room that is left.
            DrawCell(dc, row, 0, {left, cell.top, cell.right, cell.bottom});
            continue;
        }
        if (column == 0) {
            // The check box, then the label beside it.
            int left = cell.left;
            if (dvui::DvImageList* state = GetImageList(dvui::LVSIL_STATE); state) {
                if (GetStateImage(row) >= 0)
                    state->Draw(dc, GetStateImage(row), left, cell.top);
                // Room for the box is taken even when this row has no state image, so labels line
                // up from row to row.
                left += state->GetImageSize().cx;
            }
            std::string text = FitText(dc, GetItemText(row, 0), cell.right - left);
            dvui::DvDrawText(dc, text,
                             {left + kMargin, cell.top, cell.right - kMargin, cell.bottom},
                             dvui::DT_VCENTER | dvui::DT_SINGLELINE | dvui::DT_NOPREFIX);
            continue;
        }
        DrawCell(dc, row, column, cell);
    }
    if (item.itemState & dvui::ODS_FOCUS)
        dvui::DvDrawFocusRect(dc, item.rcItem);
}

int VcOwnerDrawList::RowAt(dvui::DvPoint p) const {
    const int last = std::min(GetItemCount(), GetTopIndex() + GetCountPerPage());
    // Rows of the visible page alone are tried; a press below the last one gives -1, which the
    // press handlers pass to the base class.
    for (int row = GetTopIndex(); row < last; ++row) {
        dvui::DvRect r;
        if (GetItemRect(row, &r) && p.y >= r.top && p.y < r.bottom)
            return row;
    }
    return -1;
}

int VcOwnerDrawList::ColumnAt(dvui::DvPoint p, int columns, int* cellLeft) const {
    int x = 0;
    for (int column = 0; column < std::min(columns, GetColumnCount()); ++column) {
        int w = GetColumnWidth(column);
        // A cell owns its left edge but not its right: with widths 90, 40 and 90, x = 90 falls in
        // column 1 with a cellLeft of 90, and x = 220 is past the end and gives -1.
        if (p.x >= x && p.x < x + w) {
            if (cellLeft)
                *cellLeft = x;
            return column;
        }
        x += w;
    }
    return -1;
}

std::vector<int> VcOwnerDrawList::ToggleImage(int row, int onImage, int offImage) {
    // The check column is the one the derived list names.
    int column = 0;
    while (column < GetColumnCount() && !IsCheckColumn(column))
        ++column;
    // The pressed row decides for the whole selection, so a mixed selection ends up alike: if rows
    // 2 (on) and 4 (off) are selected and 4 is pressed, both end on. A press on an unselected row
    // changes that row alone. The rows changed are returned so that a caller can store them
    // elsewhere.
    const int now = CheckImage(*this, row, column) == onImage ? offImage : onImage;
    std::vector<int> changed;
    if (IsSelected(row)) {
        for (int r = 0; r < GetItemCount(); ++r)
            if (IsSelected(r)) {
                SetCheckImage(*this, r, column, now);
                changed.push_back(r);
            }
    } else {
        SetCheckImage(*this, row, column, now);
        changed.push_back(row);
    }
    return changed;
}

void VcOwnerDrawList::FinishClick(unsigned flags, dvui::DvPoint p, int column) {
    // Redraws every row because a toggle may have touched several. With more than one row
    // selected, a press outside column 0 then stops here, so the base handler gets no chance to
    // change the selection.
    RedrawItems(0, GetItemCount() - 1);
    if (GetSelectedCount() > 1 && column != 0)
        return;
    DvListCtrl::OnLButtonDown(flags, p);
}

// ---- VcCheckListCtrl ----

void VcCheckListCtrl::InvertChecks() {
    // Anything but image 1 counts as off, so a row with no image yet becomes checked.
    for (int r = 0; r < GetItemCount(); ++r)
        SetStateImage(r, GetStateImage(r) == 1 ? 0 : 1);
    RedrawItems(0, GetItemCount() - 1);
}

void VcCheckListCtrl::CheckAll() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetStateImage(r, 1);
    RedrawItems(0, GetItemCount() - 1);
}

void VcCheckListCtrl::UncheckAll() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetStateImage(r, 0);
    RedrawItems(0, GetItemCount() - 1);
}

void VcCheckListCtrl::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    int row = RowAt(p);
    int column = row >= 0 ? ColumnAt(p, 3) : -1;
    if (column < 0) {
        DvListCtrl::OnLButtonDown(flags, p);
        return;
    }
    // The toggle comes before FinishClick, so it works on the selection as it stood before this
    // press reached the base handler.
    if (column == 0)
        ToggleImage(row, 1, 0);
    FinishClick(flags, p, column);
}

// ---- VcLayerListCtrl ----

void VcLayerListCtrl::WriteThrough(int row) {
    // Finds the record by name in a chain of raw records: the name at the start, the visible value
    // at VD_LAYER_VISIBLE_OFFSET and the next pointer at VD_LAYER_NEXT_OFFSET. The first match is
    // written and ends the walk; a null layerList or an unknown name changes nothing.
    if (!layerList)
        return;
    std::string label = GetItemText(row, 0).substr(0, 259);
    const std::int32_t visible = GetItemImage(row, 1) == 1 ? 1 : 0;
    for (auto* record = static_cast<unsigned char*>(layerList); record;) {
        const char* name = reinterpret_cast<const char*>(record);
        // strnlen keeps the read inside the name field even when no terminator is there.
        if (label == std::string(name, strnlen(name, VD_LAYER_VISIBLE_OFFSET))) {
            std::memcpy(record + VD_LAYER_VISIBLE_OFFSET, &visible, sizeof visible);
            return;
        }
        // memcpy takes the pointer out of raw bytes without needing an aligned offset; a null next
        // pointer ends the loop.
        std::memcpy(&record, record + VD_LAYER_NEXT_OFFSET, sizeof record);
    }
}

void VcLayerListCtrl::InvertColumn() {
    for (int r = 0; r < GetItemCount(); ++r) {
        SetItemImage(r, 1, GetItemImage(r, 1) == 1 ? 0 : 1);
        WriteThrough(r);
    }
    RedrawItems(0, GetItemCount() - 1);
}

void VcLayerListCtrl::CheckColumn() {
    for (int r = 0; r < GetItemCount(); ++r) {
        SetItemImage(r, 1, 1);
        WriteThrough(r);
    }
    RedrawItems(0, GetItemCount() - 1);
}

void VcLayerListCtrl::DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell) {
    if (!IsColourColumn(column)) {
        VcOwnerDrawList::DrawCell(dc, row, column, cell);
        return;
    }
    dvui::DvFillSolidRect(dc, cell, 0xFFFFFF);
    // The cell's text is the colour as a decimal number; text that does not start with one reads
    // as 0.
    const auto colour = static_cast<dvp::DvColorRef>(std::atol(GetItemText(row, column).c_str()));
    const int centre = (cell.left + cell.right) / 2;
    Swatch(dc, {centre - 5, cell.top + 2, centre + 5, cell.bottom - 6}, colour);
}

void VcLayerListCtrl::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    int row = RowAt(p);
    int column = row >= 0 ? ColumnAt(p, 3) : -1;
    if (column < 0) {
        DvListCtrl::OnLButtonDown(flags, p);
        return;
    }
    // ToggleImage changes the column IsCheckColumn names while WriteThrough reads column 1, so the
    // two have to be the same. Every changed row is written, not just the pressed one.
    if (column == 1)
        for (int r : ToggleImage(row, 1, 0))
            WriteThrough(r);
    FinishClick(flags, p, column);
}

// ---- VcMarkupLayerListCtrl ----

void VcMarkupLayerListCtrl::GetLayerRow(const char* name, char* user, char* date,
                                        dvp::DvColorRef* colour, short* visible, short* flag) {
    // Matches the name in column 0 with letter case counting, then reads the row back: user from
    // column 2, colour text and flag image from 3, date from 4, and visible when column 1 has
    // image 3. Null targets are skipped. When no row matches, nothing is written and the caller
    // keeps its old values.
    for (int r = 0; r < GetItemCount(); ++r) {
        if (!name || GetItemText(r, 0) != name)
            continue;
        auto copy = [](char* to, const std::string& from) {
            if (!to)
                return;
            std::strncpy(to, from.c_str(), VD_MARKUP_TEXT_SIZE - 1);
            // strncpy adds no terminator when the text fills the buffer, so one is set at the
            // text's length or at the last byte, whichever comes first.
            to[std::min(from.size(), static_cast<size_t>(VD_MARKUP_TEXT_SIZE - 1))] = '\0';
        };
        copy(user, GetItemText(r, 2));
        copy(date, GetItemText(r, 4));
        if (visible)
            *visible = GetItemImage(r, 1) == 3 ? 1 : 0;
        if (flag)
            *flag = GetItemImage(r, 3) != 0 ? 1 : 0;
        if (colour)
            *colour = static_cast<dvp::DvColorRef>(std::atol(GetItemText(r, 3).c_str()));
        return;
    }
}

void VcMarkupLayerListCtrl::ShowAll() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemImage(r, 1, 3);
    RedrawItems(0, GetItemCount() - 1);
}

void VcMarkupLayerListCtrl::HideAll() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemImage(r, 1, 2);
    RedrawItems(0, GetItemCount() - 1);
}

void VcMarkupLayerListCtrl::AddExtendedStyle(unsigned style) {
    SetExtendedStyle(GetExtendedStyle() | style);
}

void VcMarkupLayerListCtrl::DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell) {
    if (!IsColourColumn(column)) {
        VcOwnerDrawList::DrawCell(dc, row, column, cell);
        return;
    }
    dvui::DvFillSolidRect(dc, cell, 0xFFFFFF);
    const auto colour = static_cast<dvp::DvColorRef>(std::atol(GetItemText(row, column).c_str()));
    // OnLButtonDown works out its press areas from the same GroupLeft, so a change to these
    // offsets has to be made there too.
    const int left = GroupLeft(cell);
    Swatch(dc, {left, cell.top + 3, left + 10, cell.bottom - 4}, colour);
    dvui::DvImageList* list = GetImageList(dvui::LVSIL_SMALL);
    if (!list)
        list = GetImageList(dvui::LVSIL_STATE);
    if (list && GetItemImage(row, column) >= 0)
        list->Draw(dc, GetItemImage(row, column), left + 14,
                   cell.top + (cell.Height() - list->GetImageSize().cy) / 2);
}

void VcMarkupLayerListCtrl::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    int row = RowAt(p);
    int cellLeft = 0;
    int column = row >= 0 ? ColumnAt(p, 5, &cellLeft) : -1;
    if (column < 0) {
        DvListCtrl::OnLButtonDown(flags, p);
        return;
    }
    // Visibility goes to the whole selection through ToggleImage; colour and flag below change the
    // pressed row alone.
    if (column == 1) {
        ToggleImage(row, 3, 2);
    } else if (column == 3) {
        dvui::DvRect r;
        GetItemRect(row, &r);
        const int left = GroupLeft({cellLeft, r.top, cellLeft + GetColumnWidth(3), r.bottom});
        if (p.x >= left && p.x < left + 14) {
            dvp::DvColorRef c =
                static_cast<dvp::DvColorRef>(std::atol(GetItemText(row, 3).c_str()));
            if (dvui::DvChooseColor(this, c, false, &c)) {
                char text[16];
                // The colour goes back as decimal text, the form atol reads when the cell is
                // drawn. Picking one also sets the flag image to 1.
                std::snprintf(text, sizeof text, "%d", static_cast<int>(c));
                SetItemText(row, 3, text);
                SetItemImage(row, 3, 1);
            }
        } else if (p.x >= left + 14 && p.x < left + kGroup) {
            SetItemImage(row, 3, GetItemImage(row, 3) != 0 ? 0 : 1);
        }
    }
    FinishClick(flags, p, column);
}

// Image cells of the lists' check strip: 0 clear, 1 checked, 2 hidden,
// 3 shown.
void VgMakeCheckImages(dvui::DvImageList* images) {
    // The image resource is tried first. When that fails, four cells 16 wide are painted instead,
    // and in that strip images 0 and 2 are the same empty box.
    if (images->Create(155u, 16, 0xFF00FF))
        return;
    dvp::DvImage strip(64, 16);
    strip.Fill(0xFF00FF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&strip));
    for (int cell = 0; cell < 4; ++cell) {
        const int x = cell * 16;
        dvui::DvFillSolidRect(dc.get(), {x + 2, 2, x + 14, 14}, 0x808080);
        dvui::DvFillSolidRect(dc.get(), {x + 3, 3, x + 13, 13}, 0xFFFFFF);
        if (cell == 1)
            dvui::DvFillSolidRect(dc.get(), {x + 5, 5, x + 11, 11}, 0x000000);
        if (cell == 3)
            dvui::DvFillSolidRect(dc.get(), {x + 5, 5, x + 11, 11}, 0x00A000);
    }
    // Ends the drawing on the strip before the strip is read.
    dc.reset();
    images->Create(strip, 16, 0xFF00FF);
}
