#pragma once
// The drop-down palette buttons of the frames' tool strips: the face shows
// the command chosen last; a click opens a palette of a group of view
// commands under the button, and the choice goes to the view.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dvui/DvDraw.h"
#include "dravelin_docframe/VcPalette.h"
#include "dravelin_docframe/VcToolItem.h"

// One group of commands with its palette, picture strip and faces.
struct VcPaletteGroup {
    short kind;                                       // the tool item kind
    unsigned templateId;                              // the palette's template
    unsigned strip;                                   // bitmap of the item pictures
    std::vector<std::pair<unsigned, int>> items;      // command → picture
    std::vector<std::pair<unsigned, unsigned>> faces; // command → face bitmap
    unsigned otherFace;                               // the face of every other command
};

// The group of a tool item kind (3 to 6); null for other kinds.
const VcPaletteGroup* VgPaletteGroup(short kind);
// The face bitmap the button of that kind shows after the command.
unsigned VgPaletteFace(short kind, unsigned command);
// The tooltip of a palette item: the text after the last "\n" of its
// string, at most 79 characters.
std::string VgPaletteTip(unsigned command);

class VcDropDownButton;

class VcPaletteDlg : public VcPalette {
public:
    VcPaletteDlg(VcDropDownButton* owner, short kind);

    unsigned chosen = 0; // the command picked, read after OK
    short kind;
    dvui::DvImageList images;

    void OnItemCommand(unsigned id) override;

protected:
    void AddItems() override;
    void BeforePlacement() override;
    void DrawFace(unsigned id, dvui::DvDrawItemStruct& item) override;
};

class VcDropDownButton : public VcToolBitmapButton {
public:
    // `parent` is the view the chosen commands go to.
    VcDropDownButton(dvui::DvWnd* parent, short kind);

    void DrawItem(dvui::DvDrawItemStruct& item) override;
    void OnClicked() override;

    short kind;
    VcPaletteDlg palette;
};

// The drop-down mark in a button's bottom right corner.
void VgDrawDropDownMark(dvp::DvDC* dc, const dvui::DvRect& r);
