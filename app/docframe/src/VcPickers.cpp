/*
 * Opens colour and line-width palettes from drop-down buttons, in dialogs and on the markup tool
 * bar. A click on a button runs its palette modally; the palette leaves the index that was picked
 * in chosen, and the button turns that index into a value through the global palette tables. In
 * tool bar mode the value also goes into vgGVariable, followed by a command to the parent frame.
 * Because the tables are global, a colour mixed through one picker shows up in the others. The
 * usage ranks beside them decide which colour gives way to a newly mixed one.
 */
#include "dravelin_docframe/VcPickers.h"

#include <algorithm>

#include "dvplatform/DvMessageBox.h"

#include "dvpaint/DvPaint.h"

#include "corvane/VgGVariable.h"

#include "dvui/DvBars.h"
#include "dvui/DvDialog.h"
#include "dvui/DvFrame.h"
#include "dravelin_docframe/VcDropDownButton.h"

namespace {

// An entry's index is also its offset from kFirstColour and its place in the five-column grid:
// index 7 is command 1007, in row 1, column 2.
constexpr dvp::DvColorRef kColors[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                         0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
                                         0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00,
                                         0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// Rank 1 marks the latest use and rank 20 the oldest. The ranks are a permutation of 1 to 20, so
// exactly one entry holds 20 and can give way to a mixed colour.
constexpr short kColorRecency[20] = {1,  3,  5,  7,  9,  11, 13, 15, 17, 19,
                                     20, 18, 16, 14, 12, 10, 8,  6,  4,  2};
constexpr short kWidthRecency[10] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19};

constexpr unsigned kFirstColour = 1000;
constexpr unsigned kFirstWidth = 1202;
constexpr int kCell = 16;
constexpr int kStep = 18;

void FillRect(dvp::DvDC* dc, int l, int t, int r, int b, dvp::DvColorRef c) {
    dvui::DvFillSolidRect(dc, {l, t, r, b}, c);
}

} // namespace

dvp::DvColorRef vgPaletteColors[20];
short vgColorRecency[20];
short vgPaletteWidths[10];
short vgWidthRecency[10];

// Mixed colours and usage ranks are both lost here. Widths become index + 1, so index 4 stands for
// width 5.
void VgResetPaletteTables() {
    std::copy(std::begin(kColors), std::end(kColors), vgPaletteColors);
    std::copy(std::begin(kColorRecency), std::end(kColorRecency), vgColorRecency);
    for (short i = 0; i < 10; ++i)
        vgPaletteWidths[i] = static_cast<short>(i + 1);
    std::copy(std::begin(kWidthRecency), std::end(kWidthRecency), vgWidthRecency);
}

namespace {
// The tables start from their first values.
[[maybe_unused]] const bool kTablesReady = (VgResetPaletteTables(), true);
} // namespace

void VgUpdateRecency(short* recency, int count, int chosen) {
    if (!recency || chosen < 0 || chosen >= count)
        return;
    // Only entries used more recently than the chosen one age by a step, which closes the gap it
    // leaves and keeps distinct ranks distinct. From the first colour ranks, choosing index 2
    // (rank 5) turns ranks 1 to 4 into 2 to 5 and gives index 2 rank 1.
    const short mine = recency[chosen];
    for (int i = 0; i < count; ++i)
        if (recency[i] < mine)
            ++recency[i];
    recency[chosen] = 1;
}

// ---- the colour palette ----

void VcColorPaletteDlg::AddItems() {
    chosen = -1; // nothing picked yet in this opening
    for (unsigned i = 0; i < 20; ++i) {
        // Cells of 16 at a step of 18 leave a gap of 2. For i = 7 the column is 2 and the row 1,
        // which gives x = 40 and y = 22.
        int x = 4 + static_cast<int>(i % 5) * kStep, y = 4 + static_cast<int>(i / 5) * kStep;
        AddItem(kFirstColour + i, {x, y, x + kCell, y + kCell});
    }
    const int y = 4 + 4 * kStep + 2;
    AddItem(ID_MORE_COLOURS, {4, y, 4 + 5 * kStep - 2, y + 20});
}

void VcColorPaletteDlg::DrawFace(unsigned id, dvui::DvDrawItemStruct& item) {
    const dvui::DvRect& r = item.rcItem;
    if (id == ID_MORE_COLOURS) {
        dvui::DvDraw3dRect(item.dc, r, dvui::DvGetSysColor(dvui::COLOR_BTNHIGHLIGHT),
                           dvui::DvGetSysColor(dvui::COLOR_BTNSHADOW));
        item.dc->SetTextColor(dvui::DvGetSysColor(dvui::COLOR_BTNTEXT));
        dvui::DvDrawText(item.dc, "More...", r,
                         dvui::DT_CENTER | dvui::DT_VCENTER | dvui::DT_SINGLELINE);
        return;
    }
    FillRect(item.dc, r.left, r.top, r.right, r.bottom, vgPaletteColors[id - kFirstColour]);
}

void VcColorPaletteDlg::OnItemCommand(unsigned id) {
    if (id != ID_MORE_COLOURS) {
        int index = static_cast<int>(id - kFirstColour);
        VgUpdateRecency(vgColorRecency, 20, index);
        chosen = index;
        VcPalette::OnItemCommand(id);
        return;
    }
    // The palette gives up the mouse before the colour dialog opens and captures it again if that
    // dialog is cancelled.
    LetGoOfMouse();
    // The dialog starts from the picker's present colour, or from white when the button is not a
    // VcColorPicker.
    auto* picker = dynamic_cast<VcColorPicker*>(button);
    dvp::DvColorRef c = picker ? picker->colour : 0xFFFFFF;
    if (!dvui::DvChooseColor(this, c, true, &c)) {
        SetCapture(); // the palette stays open
        return;
    }
    // A mixed colour that is already in the table is reused, so it takes no second cell.
    auto at = std::find(std::begin(vgPaletteColors), std::end(vgPaletteColors), c);
    int index = static_cast<int>(at - std::begin(vgPaletteColors));
    if (at == std::end(vgPaletteColors)) {
        // A new colour takes the place of the one used longest ago.
        index =
            static_cast<int>(std::find(std::begin(vgColorRecency), std::end(vgColorRecency), 20) -
                             std::begin(vgColorRecency));
        if (index >= 20)
            index = 19;
        vgPaletteColors[index] = c;
    }
    VgUpdateRecency(vgColorRecency, 20, index);
    // Set before the base handler runs, because OnClicked reads chosen once DoModal has returned.
    chosen = index;
    VcPalette::OnItemCommand(id);
}

// ---- the width palette ----

void VcWidthPaletteDlg::AddItems() {
    chosen = -1;
    for (unsigned i = 0; i < 10; ++i) {
        int y = 4 + static_cast<int>(i) * 16;
        AddItem(kFirstWidth + i, {4, y, 64, y + 14});
    }
}

void VcWidthPaletteDlg::DrawFace(unsigned id, dvui::DvDrawItemStruct& item) {
    const dvui::DvRect& r = item.rcItem;
    const int w = vgPaletteWidths[id - kFirstWidth];
    // For the first row, from 4 to 18, mid is 11 and a width of 5 fills 9 to 14. Adding the full w
    // to the top edge keeps odd widths exact although w / 2 rounds down.
    const int mid = (r.top + r.bottom) / 2;
    // A geometric pen with flat ends: a band of its width about the centre.
    FillRect(item.dc, r.left + 5, mid - w / 2, r.right - 5, mid - w / 2 + w, 0x000000);
}

void VcWidthPaletteDlg::OnItemCommand(unsigned id) {
    int index = static_cast<int>(id - kFirstWidth);
    VgUpdateRecency(vgWidthRecency, 10, index);
    chosen = index;
    VcPalette::OnItemCommand(id);
}

// ---- the pickers ----

void VcPickerButton::DrawItem(dvui::DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const dvui::DvRect& r = item.rcItem;
    const bool selected = item.itemState & dvui::ODS_SELECTED;
    const bool disabled = item.itemState & dvui::ODS_DISABLED;
    const dvp::DvColorRef grey = 0x808080, white = 0xFFFFFF;
    FillRect(dc, r.left, r.top, r.right, r.bottom, dvui::DvGetSysColor(dvui::COLOR_BTNFACE));
    if (toolBarMode == 0) {
        dvui::DvDraw3dRect(dc, r, selected ? grey : white, selected ? white : grey);
        // The separator before the arrow.
        FillRect(dc, r.right - 10, r.top + 4, r.right - 9, r.bottom - 4, white);
        FillRect(dc, r.right - 11, r.top + 4, r.right - 10, r.bottom - 4, grey);
        const int m = (r.top + r.bottom) / 2;
        const dvp::DvColorRef ink = disabled ? grey : 0x000000;
        // The three calls draw rows of 5, 3 and 1 pixels, a triangle pointing down. When disabled,
        // each row adds one white pixel below and to the right of its end, which the shorter next
        // row does not overwrite.
        auto row = [&](int y, int from, int to) {
            for (int x = from; x <= to; ++x)
                dc->SetPixel(x, y, ink);
            if (disabled)
                dc->SetPixel(to + 1, y + 1, white);
        };
        row(m - 1, r.right - 8, r.right - 4);
        row(m, r.right - 7, r.right - 5);
        row(m + 1, r.right - 6, r.right - 6);
        if (!disabled)
            DrawValue(dc, {r.left + 5, r.top + 4, r.right - 15, r.bottom - 4});
    } else {
        if (selected)
            dvui::DvDraw3dRect(dc, r, grey, white);
        DrawValue(dc, {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
        VgDrawDropDownMark(dc, r);
    }
    if (item.itemState & dvui::ODS_FOCUS)
        dvui::DvDrawFocusRect(dc, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

void VcColorPicker::SetColor(dvp::DvColorRef c) {
    colour = c;
    if (IsCreated())
        Invalidate();
}

void VcColorPicker::DrawValue(dvp::DvDC* dc, const dvui::DvRect& r) {
    FillRect(dc, r.left, r.top, r.right, r.bottom, colour);
}

void VcColorPicker::OnClicked() {
    // The palette resets chosen to -1 each time it adds its items, so an opening that ends without
    // a pick cannot reuse an old index.
    if (palette.DoModal(this) != dvp::IDOK || palette.chosen < 0)
        return;
    SetColor(vgPaletteColors[palette.chosen]);
    if (toolBarMode == 1) {
        // The global is written before the command goes out, so whoever handles the command can
        // already read the new colour.
        vgGVariable.markupColor = colour;
        if (dvui::DvFrameWnd* frame = GetParentFrame())
            frame->SendCommand(ID_MARKUP_COLOR);
    }
}

void VcLineStylePicker::Redraw() {
    if (IsCreated())
        Invalidate();
}

void VcLineStylePicker::DrawValue(dvp::DvDC* dc, const dvui::DvRect& r) {
    const int mid = (r.top + r.bottom) / 2;
    FillRect(dc, r.left, mid - width / 2, r.right, mid - width / 2 + width, 0x000000);
}

void VcLineStylePicker::OnClicked() {
    if (palette.DoModal(this) != dvp::IDOK || palette.chosen < 0)
        return;
    width = vgPaletteWidths[palette.chosen];
    Redraw();
    if (toolBarMode == 1) {
        vgGVariable.markupWidth = width;
        if (dvui::DvFrameWnd* frame = GetParentFrame())
            frame->SendCommand(ID_MARKUP_WIDTH);
    }
}

void VgShowMarkupPickers(dvui::DvToolBar& bar, VcColorPicker& colour, VcLineStylePicker& width,
                         bool* made) {
    // The first call creates the two controls and later calls only show them; the caller keeps the
    // flag between calls.
    if (*made) {
        colour.ShowWindow(dvui::SW_SHOW);
        width.ShowWindow(dvui::SW_SHOW);
        return;
    }
    *made = true;
    int index = bar.CommandToIndex(ID_MARKUP_COLOR);
    // A negative index means the bar has no such button, and that picker is then left out.
    if (index >= 0 && colour.Create(&bar, "", bar.GetItemRect(index), ID_MARKUP_COLOR)) {
        colour.SetOwnerDraw(true);
        // Mode 1 makes OnClicked publish the pick to vgGVariable and the frame; without it the
        // pick would stay in the button.
        colour.toolBarMode = 1;
        colour.SetColor(vgGVariable.markupColor);
        bar.SetButtonControl(index, &colour);
    }
    index = bar.CommandToIndex(ID_MARKUP_WIDTH);
    if (index >= 0 && width.Create(&bar, "", bar.GetItemRect(index), ID_MARKUP_WIDTH)) {
        width.SetOwnerDraw(true);
        width.toolBarMode = 1;
        width.width = vgGVariable.markupWidth;
        width.Redraw();
        bar.SetButtonControl(index, &width);
    }
}
