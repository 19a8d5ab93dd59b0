#pragma once
// The colour picker and the markup line width picker with their palettes.
// Both are owner-drawn buttons; a click opens the palette under them, and
// on the main frame's colour tool bar the choice also becomes the markup
// colour or width of the settings block and a command to the frame.
#include "VcDocFrameOnly.h"

#include <cstdint>

#include "dvplatform/DvTypes.h"

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "dravelin_docframe/VcPalette.h"

// The palette tables, program-wide: colour cells 1000-1019 and width cells
// 1202-1211, each with its recency number (1 used last).
extern dvp::DvColorRef vgPaletteColors[20];
extern short vgColorRecency[20];
extern short vgPaletteWidths[10];
extern short vgWidthRecency[10];
// The tables as every start has them.
void VgResetPaletteTables();
// The chosen entry becomes the one used last: every entry used more
// recently than it moves one back.
void VgUpdateRecency(short* recency, int count, int chosen);

inline constexpr unsigned ID_MARKUP_COLOR = 32970;
inline constexpr unsigned ID_MARKUP_WIDTH = 32971;
inline constexpr unsigned ID_MORE_COLOURS = 1020;

class VcColorPaletteDlg : public VcPalette {
public:
    explicit VcColorPaletteDlg(dvui::DvWnd* owner) : VcPalette(owner) {}
    int chosen = -1; // the index of the cell picked
    void OnItemCommand(unsigned id) override;

protected:
    void AddItems() override;
    void DrawFace(unsigned id, dvui::DvDrawItemStruct& item) override;
};

class VcWidthPaletteDlg : public VcPalette {
public:
    explicit VcWidthPaletteDlg(dvui::DvWnd* owner) : VcPalette(owner) {}
    int chosen = -1;
    void OnItemCommand(unsigned id) override;

protected:
    void AddItems() override;
    void DrawFace(unsigned id, dvui::DvDrawItemStruct& item) override;
};

// What the two pickers share: the face and frame, the arrow, the focus.
class VcPickerButton : public dvui::DvButton {
public:
    short toolBarMode = 0; // 1 on the main frame's colour tool bar
    void DrawItem(dvui::DvDrawItemStruct& item) override;

protected:
    // The value inside the rectangle: a swatch, or a line.
    virtual void DrawValue(dvp::DvDC* dc, const dvui::DvRect& r) = 0;
};

class VcColorPicker : public VcPickerButton {
public:
    VcColorPicker() : palette(this) {}
    // Repaints when the window exists.
    void SetColor(dvp::DvColorRef c);
    void OnClicked() override;

    dvp::DvColorRef colour = 0xFFFFFF;
    VcColorPaletteDlg palette;

protected:
    void DrawValue(dvp::DvDC* dc, const dvui::DvRect& r) override;
};

class VcLineStylePicker;
class VcColorPicker;
namespace dvui {
class DvToolBar;
}
// The markup colour bar's pickers over its colour and width buttons, made
// the first time (*made is set; colour and width from the settings block),
// shown again after.
void VgShowMarkupPickers(dvui::DvToolBar& bar, VcColorPicker& colour, VcLineStylePicker& width,
                         bool* made);

class VcLineStylePicker : public VcPickerButton {
public:
    VcLineStylePicker() : palette(this) {}
    // Repaints after the owner changed the width.
    void Redraw();
    void OnClicked() override;

    short width = 1; // 1 to 10
    VcWidthPaletteDlg palette;

protected:
    void DrawValue(dvp::DvDC* dc, const dvui::DvRect& r) override;
};
