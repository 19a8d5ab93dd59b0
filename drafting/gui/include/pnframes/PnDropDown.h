#pragma once
// A tool-bar button with an arrow section on its right: a press on the main
// section works as a plain tool-bar button (its command goes to the frame
// when released over it), a press on the arrow opens the border-style
// palette below the button. The picked style stays with the button
// (GetPickedStyle) and the release answers the button's command, so the
// host hears of the pick; a cancelled palette answers nothing.
#include <cstdint>

#include "dvpaint/DvPaint.h"
#include "dvui/DvWnd.h"
#include "pnframes/pnframes_export.h"

namespace dvui {
class DvImageList;
}

// Style bits of the button.
inline constexpr unsigned PN_TBBS_CHECKBOX = 0x0002;
// The arrow sends the tool bar's owner a drop-down notification instead of
// opening the palette.
inline constexpr unsigned PN_TBBS_DROPDOWN_NOTIFY = 0x0008;
// State bits.
inline constexpr unsigned PN_TBBS_PRESSED = 0x0001;
inline constexpr unsigned PN_TBBS_DISABLED = 0x0004;
inline constexpr unsigned PN_TBBS_CHECKED = 0x0010;
inline constexpr unsigned PN_TBBS_INDETERMINATE = 0x0020;
inline constexpr unsigned PN_TBBS_ARROW_TRACKING = 0x0100;
inline constexpr unsigned PN_TBBS_ARROW_PRESSED = 0x0200;
// The drop-down notification (WM_NOTIFY to the tool bar's owner).
inline constexpr unsigned PN_TBN_DROPDOWN = static_cast<unsigned>(-710);
inline constexpr int PN_ARROW_WIDTH = 14;

class PnDropDownButton;
struct PnDropDownButtonClass {
    const char* name;
    int buttonType;
    PnDropDownButton* (*create)();
};

class PNFRAMES_EXPORT PnDropDownButton : public dvui::DvWnd {
public:
    static constexpr int kButtonType = 1;

    PnDropDownButton() = default;
    ~PnDropDownButton() override;
    static PnDropDownButton* CreateButton();
    static const PnDropDownButtonClass* GetButtonClass();

    // The button's window at (x, y) on the tool bar (or any parent), with
    // the command id and the style bits.
    bool Init(dvui::DvWnd* toolBar, int x, int y, unsigned id, unsigned style);
    // Size from the tool bar's standard button (23 × 22 without a tool bar).
    void AdjustSize();
    // Non-zero hides the arrow: the button is then a plain one.
    void SetMode(int mode);
    bool IsArrowShown() const { return arrow_ != 0; }
    // The picture of the main section: image `index` of the list (not owned).
    void SetImage(const dvui::DvImageList* images, int index);

    unsigned GetID() const { return GetDlgCtrlID(); }
    unsigned GetStyle() const { return style_; }
    void SetStyle(unsigned style) { style_ = style; }
    unsigned GetState() const { return state_; }
    void SetState(unsigned state);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The tool bar's standard button width.
    int GetStandardWidth() const;

    // Points in the tool bar's client coordinates. BtnPressDown answers
    // whether the tool bar tracks the mouse; BtnPressUp the command to send
    // (0 for none).
    bool BtnPressDown(dvui::DvPoint p);
    void BtnPressMouseMove(dvui::DvPoint p);
    unsigned BtnPressUp(dvui::DvPoint p);
    void BtnPressCancel();

    std::uint32_t GetPickedStyle() const { return picked_; }
    void SetDropDownResult(unsigned result) { dropDownResult_ = result; }
    unsigned GetDropDownResult() const { return dropDownResult_; }

    virtual void DrawButton(dvp::DvDC* dc);

    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

protected:
    // Opens the border-style palette below the release point; true on a
    // pick (the style then is GetPickedStyle).
    virtual bool OpenBorderPicker(dvui::DvPoint release);

private:
    dvui::DvPoint ToBar(dvui::DvPoint p) const;
    bool InMain(dvui::DvPoint bar) const;
    bool InArrow(dvui::DvPoint bar) const;
    void Resize(int width);
    void Redraw();

    int arrow_ = 1;
    unsigned dropDownResult_ = 0;
    unsigned style_ = 0;
    unsigned state_ = 0;
    int width_ = 23 + PN_ARROW_WIDTH;
    int height_ = 22;
    std::uint32_t picked_ = 0x00001;
    const dvui::DvImageList* images_ = nullptr;
    int image_ = -1;
    bool tracking_ = false;
};
