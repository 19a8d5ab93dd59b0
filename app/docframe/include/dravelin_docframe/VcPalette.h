#pragma once
// The small palette windows that drop down from a button: a grid of items,
// opened under the button (above it at the screen's bottom), holding the
// mouse while open. A click outside cancels; presses inside go to the item
// under the mouse, whose command closes the palette with OK; the item under
// the mouse is framed.
#include "VcDocFrameOnly.h"

#include <memory>
#include <vector>

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvDraw.h"

class VcPalette;

// One item of a palette: an owner-drawn button the palette paints.
class VcPaletteItem : public dvui::DvButton {
public:
    explicit VcPaletteItem(VcPalette* palette) : palette_(palette) {}
    void DrawItem(dvui::DvDrawItemStruct& item) override;
    void OnClicked() override;

private:
    VcPalette* palette_;
};

class VcPalette : public dvui::DvDialog {
public:
    explicit VcPalette(dvui::DvWnd* owner);
    ~VcPalette() override;

    // The top left of a palette of `size` opened for a button whose screen
    // rectangle is `buttonRect`, on a screen of `screen`.
    static dvui::DvPoint Place(const dvui::DvRect& buttonRect, dvui::DvSize size,
                               dvui::DvSize screen);

    bool OnInitDialog() override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;

    // The item's command: the palette closes with OK.
    virtual void OnItemCommand(unsigned id);
    // Paints an item: its picture (DrawFace), then the frame of the hot
    // item.
    void DrawPaletteItem(unsigned id, dvui::DvDrawItemStruct& item);

    // The id of the enabled item at the client point, -1 for none.
    int ItemAt(dvui::DvPoint p) const;
    bool IsItemEnabled(unsigned id) const;
    void EnableItem(unsigned id, bool on);
    // The item's rectangle in the palette's client coordinates.
    bool GetItemRect(unsigned id, dvui::DvRect* r) const;
    std::vector<unsigned> ItemIds() const;
    dvui::DvSize GetPaletteSize() const;

    dvui::DvWnd* button; // the owning button (the dialog's parent)
    int hotItem = -1;

protected:
    void AddItem(unsigned id, dvui::DvRect rect);
    // Releases the mouse when the palette holds it.
    void LetGoOfMouse();
    // Adds the palette's items.
    virtual void AddItems() = 0;
    // Sets what may be chosen, before the palette is placed.
    virtual void BeforePlacement() {}
    // The picture of one item inside its rectangle.
    virtual void DrawFace(unsigned id, dvui::DvDrawItemStruct& item) = 0;

private:
    struct Item {
        unsigned id;
        dvui::DvRect rect;
        bool enabled = true;
        std::unique_ptr<VcPaletteItem> window;
    };
    const Item* Find(unsigned id) const;
    void Repaint(int id);
    std::vector<Item> items_;
    int pressed_ = -1;
};
