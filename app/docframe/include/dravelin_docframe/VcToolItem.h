#pragma once
// The small controls of the frames' tool strips: the framed bitmap button,
// the page box, and the tool item through which a frame builds its row of
// controls, each with its tooltip. Also the disabled look of a bitmap that
// the buttons and palettes share.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <memory>
#include <string>

#include "dvplatform/DvTypes.h"

#include "corvane/VcString.h"

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

class VcView;

// The two colour sets of the disabled look.
enum class VcDisabledColours {
    Fixed,  // light grey and white background; white highlight, grey shadow
    System, // button face and highlight background; system highlight and shadow
};

// Draws width × height of the image at (x, y) as a disabled control shows
// it: its shape embossed in the highlight colour one pixel right and down,
// then in the shadow colour, the background colours of the set left out.
void VgDrawDisabledBitmap(dvp::DvDC* dc, int x, int y, int width, int height,
                          const dvp::DvImage& image, VcDisabledColours colours);

// A button that shows a face bitmap inside a one-pixel 3-D frame and sends
// its command to the window it serves.
class VcToolBitmapButton : public dvui::DvButton {
public:
    VcToolBitmapButton();
    ~VcToolBitmapButton() override;

    // Loads the face bitmaps by number from the resource library (0: none);
    // false when the normal face cannot be loaded.
    bool LoadBitmaps(unsigned normal, unsigned selected = 0, unsigned focused = 0,
                     unsigned disabled = 0);
    // The face of the normal state (owned by the button); null for none.
    void SetNormalBitmap(dvp::DvImage* image);
    const dvp::DvImage* NormalBitmap() const { return faces_[0].get(); }

    void DrawItem(dvui::DvDrawItemStruct& item) override;
    // The command goes to `parent` when there is one.
    void OnClicked() override;

    short latched = 0;             // 1 draws the button pressed
    unsigned commandId = 0;        // the command it sends
    dvui::DvWnd* parent = nullptr; // the window that receives the command

protected:
    // The face bitmap for the item's state: selected, focused, disabled or
    // normal, the first that is present.
    const dvp::DvImage* FaceFor(unsigned state) const;

    std::unique_ptr<dvp::DvImage> faces_[4]; // normal, selected, focused, disabled
};

// The page box of a frame's bottom row: Enter goes to the page typed,
// leaving the box lets the view write its page text back.
class VcPageEdit : public dvui::DvEdit {
public:
    unsigned commandId = 0; // 32886 (ID_PAGE_TEXT) for the page box
    VcView* view = nullptr; // the document view it serves

    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKillFocus() override;
};

// The page box's command.
inline constexpr unsigned ID_PAGE_TEXT = 32886;

// One control of a tool strip: the control of its kind, owned, with its
// tooltip. Kinds 0 and 1 are bitmap buttons, 2 the page box, 3 to 6 the
// drop-down palette buttons (standard views, measure, snap, render modes);
// other kinds have no control and every operation answers 1.
class VcToolItem {
public:
    VcToolItem(dvui::DvWnd* parent, int kind, int width, int height);
    ~VcToolItem();
    VcToolItem(const VcToolItem&) = delete;
    VcToolItem& operator=(const VcToolItem&) = delete;

    // 0, or 1 when there is no control or it could not be made.
    short Create(const char* text, unsigned style, dvui::DvRect rect, dvui::DvWnd* parentWnd);
    // The tooltip from string stringId; 0, or 1 without a control window.
    short CreateToolTip(unsigned stringId);
    short SetCommand(unsigned id);
    // Kinds 0 and 3 to 6 load their normal face; 1 for the others.
    short LoadBitmaps(unsigned bitmapId);
    void Show(int showCommand);
    void Move(dvui::DvRect rect, bool repaint);

    // The control's command, 0 without one.
    unsigned CommandId() const;
    dvui::DvWnd* Window() const { return control; }
    VcToolBitmapButton* Button() const;
    VcPageEdit* PageEdit() const;
    std::string GetToolTip() const { return tipText.GetString(); }

    dvui::DvWnd* tipWindow = nullptr; // the control that carries the tip, once made
    short kind = 0;
    dvui::DvWnd* control = nullptr; // owned
    int width = 0;
    int height = 0;
    VcString tipText;

    // What the frame that builds the strip keeps with the item; a changed
    // upBitmap becomes the face when the frame repaints.
    unsigned upBitmap = 0;
    unsigned faceBitmap = 0; // the upBitmap the face was last loaded from
    unsigned downBitmap = 0;
    unsigned commandId = 0;
    unsigned tooltipId = 0;
    dvui::DvWnd* target = nullptr;
    std::string caption;
};

// The tip shown where the tooltip string is missing.
inline constexpr const char* VD_MISSING_TOOLTIP = "[경고]Tooltip을 입력하시오";
