#pragma once
// The popup palette: small square buttons that pop up next to an anchor
// (a tool-bar button, a combo box), pick one with the mouse or the keyboard
// and answer the 32-bit value of the picked button. Above the grid it can
// show a default button and a tear-off bar, below it a custom button;
// dragging the tear-off bar turns the palette into a floating tool window
// that stays open and tells its owner of every pick (PN_WM_POPUPBAR_PICKED,
// lParam: the palette). The class draws the frames of the grid buttons;
// derived palettes draw their faces.
//
// Elements share one index space: 0 the default button, 1 .. N the grid
// buttons row by row, N + 1 the custom button, PN_POPUP_NONE no element.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvui/DvWnd.h"
#include "pnframes/PnPickers.h"
#include "pnframes/pnframes_export.h"

namespace dvui {
class DvImageList;
class DvToolBar;
} // namespace dvui

inline constexpr std::uint32_t PN_POPUP_NONE = 0xFFFFFFFF;
// Posted to the owner of a floating palette after a pick.
inline constexpr unsigned PN_WM_POPUPBAR_PICKED = 0x8146;
inline constexpr unsigned PN_POPUPBAR_TIMER = 243;

// Style bits: each switches something off.
inline constexpr unsigned PN_PBS_NOTOOLTIP = 0x01;
inline constexpr unsigned PN_PBS_NODEFAULT = 0x02;
inline constexpr unsigned PN_PBS_NOCUSTOM = 0x04;
inline constexpr unsigned PN_PBS_NOTFLAT = 0x08;
inline constexpr unsigned PN_PBS_NOTEAROFF = 0x10;

// Where the palette opens beside its anchor.
enum PnPopupAlign : unsigned {
    PN_ALIGN_LEFT_TOP = 0,
    PN_ALIGN_RIGHT_TOP = 1,
    PN_ALIGN_ABOVE_LEFT = 2,
    PN_ALIGN_BELOW_LEFT = 3,
    PN_ALIGN_LEFT_BOTTOM = 4,
    PN_ALIGN_RIGHT_BOTTOM = 5,
    PN_ALIGN_ABOVE_RIGHT = 6,
    PN_ALIGN_BELOW_RIGHT = 7,
};

struct ButtonToolTipTable {
    std::uint32_t data;
    const char* text;
};

class PNFRAMES_EXPORT PnPopupBarCtrl : public dvui::DvWnd {
public:
    // The palette's messages to itself (registered by name).
    static unsigned OkMessage();
    static unsigned CancelMessage();
    static unsigned CustomButtonPickedMessage();
    static unsigned TearoffMessage();

    explicit PnPopupBarCtrl(unsigned numButtons = 20, unsigned numRows = 4,
                            std::uint32_t defaultData = PN_POPUP_NONE,
                            dvui::DvSize buttonSize = {18, 18},
                            const std::string& defaultText = "Default",
                            const std::string& customText = "Custom...");
    ~PnPopupBarCtrl() override;

    // Hidden, beside the owner; background PN_COLOR_NONE: the button face.
    bool Create(dvui::DvWnd* owner, unsigned style, dvp::DvColorRef background = PN_COLOR_NONE);
    // Shows the palette by the anchor (screen coordinates; null: the owner's
    // window) and waits for a pick: true with the value in GetSelectedData,
    // false on cancel, tear-off or when it does not fit on the screen.
    virtual bool Pick(unsigned alignment, const dvui::DvRect* anchor, dvui::DvSize offset);

    bool SetButtonDataTable(const std::uint32_t* values, unsigned count);
    bool SetButtonDataTable(const std::vector<std::uint32_t>& values);
    const std::vector<std::uint32_t>& GetButtonDataTable() const { return data_; }
    bool SetToolTipTextTable(const ButtonToolTipTable* entries, unsigned count);
    bool SetToolTipTextTable(const std::map<std::uint32_t, std::string>& entries);
    const std::map<std::uint32_t, std::string>& GetToolTipTextTable() const { return tips_; }

    void SetNumButtons(unsigned n);
    unsigned GetNumButtons() const { return numButtons_; }
    void SetNumRows(unsigned n);
    unsigned GetNumRows() const { return numRows_; }
    unsigned GetNumColumns() const;

    void SetSelectedData(std::uint32_t data) { selectedData_ = data; }
    std::uint32_t GetSelectedData() const { return selectedData_; }
    void SetDefaultData(std::uint32_t data) { defaultData_ = data; }
    std::uint32_t GetDefaultData() const { return defaultData_; }
    void SetButtonSize(dvui::DvSize size) { buttonSize_ = size; }
    dvui::DvSize GetButtonSize() const { return buttonSize_; }

    void SetDefaultButtonText(const std::string& text) { defaultText_ = text; }
    const std::string& GetDefaultButtonText() const { return defaultText_; }
    void SetCustomButtonText(const std::string& text) { customText_ = text; }
    const std::string& GetCustomButtonText() const { return customText_; }
    void SetCaptionText(const std::string& text) { captionText_ = text; }
    const std::string& GetCaptionText() const { return captionText_; }
    void SetTearoffText(const std::string& text) { tearoffText_ = text; }
    const std::string& GetTearoffText() const { return tearoffText_; }
    // A copy of the font; false without one.
    bool SetTextFont(const dvp::DvFont* font);
    dvp::DvFont* GetTextFont() const { return font_.get(); }

    void SetPopupBarStyle(unsigned style) { style_ = style; }
    unsigned GetPopupBarStyle() const { return style_; }
    bool IsToolTip() const { return !(style_ & PN_PBS_NOTOOLTIP); }
    bool IsDefaultButton() const { return !(style_ & PN_PBS_NODEFAULT); }
    bool IsCustomButton() const { return !(style_ & PN_PBS_NOCUSTOM); }
    bool IsFlat() const { return !(style_ & PN_PBS_NOTFLAT); }
    bool IsTearOff() const { return !(style_ & PN_PBS_NOTEAROFF) && !floating_; }
    bool IsFloating() const { return floating_; }

    unsigned GetFirstButtonIndex() const { return IsDefaultButton() ? 0 : 1; }
    unsigned GetLastButtonIndex() const { return IsCustomButton() ? numButtons_ + 1 : numButtons_; }
    // The element showing the value (see the class comment).
    unsigned GetIndexFromData(std::uint32_t data) const;
    unsigned GetIndexFromPoint(dvui::DvPoint p) const;
    // An element's rectangle in client coordinates, empty when not shown.
    dvui::DvRect GetElementRect(unsigned index) const;
    dvui::DvRect GetTearoffRect() const { return tearoff_; }
    unsigned GetCurrentIndex() const { return current_; }
    unsigned GetSelectedIndex() const { return selected_; }
    bool IsPressed() const { return pressed_; }

    // The layout for the present settings; the window's size.
    bool CalcWindowSize();
    dvui::DvSize GetWindowSize() const { return size_; }
    // The window's place on the screen by the anchor; false when the work
    // area cannot hold it on either side.
    bool AdjustWindowPosition(unsigned alignment, const dvui::DvRect& anchor, dvui::DvSize offset,
                              dvui::DvRect* placed) const;

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnTimer(unsigned id) override;
    void OnClose() override;
    void OnDestroy() override;

protected:
    virtual void DrawBackground(dvp::DvDC* dc, const dvui::DvRect& client);
    // Button k (zero-based): its frame; derived palettes add the face.
    virtual void DrawButton(dvp::DvDC* dc, unsigned k);
    virtual void DrawTearoffBar(dvp::DvDC* dc);
    virtual void DrawDefaultButton(dvp::DvDC* dc);
    virtual void DrawCustomButton(dvp::DvDC* dc);
    virtual void DrawFrameRect(dvp::DvDC* dc, dvui::DvRect& rect, unsigned index);
    virtual void OnMouseButtonDown(dvui::DvPoint p);
    virtual void OnMouseButtonUp(dvui::DvPoint p);
    // What the custom button does; true when it picked something.
    virtual bool OnCustomButton();
    virtual void OnChangeCurrentIndex(unsigned index);
    virtual void OnChangeSelectedIndex(unsigned index);

    void PickElement(unsigned index);
    void SendNotification(unsigned msg);
    bool PopulateToolTip();
    bool ConvertToTearOff();
    void RedrawElement(unsigned index);
    dvui::DvPoint ToScreen(dvui::DvPoint p) const;

private:
    bool TrackBar();
    // Ends a tear-off drag at the mouse event's point; false when none runs.
    bool EndTrack(dvui::DvPoint p, bool ok);
    void ChangeIndex(unsigned* slot, unsigned index);

    std::vector<std::uint32_t> data_;
    unsigned numButtons_;
    unsigned numRows_;
    unsigned style_ = 0;
    std::map<std::uint32_t, std::string> tips_;
    std::uint32_t selectedData_ = PN_POPUP_NONE;
    std::uint32_t defaultData_;
    dvui::DvSize buttonSize_;
    std::string defaultText_;
    std::string customText_;
    std::string tearoffText_ = "Drag to make this menu float";
    std::string captionText_ = "Floating bar";
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> font_;
    dvui::DvWnd* owner_ = nullptr;
    dvp::DvColorRef background_ = PN_COLOR_NONE;
    // The click that closed the palette, screen coordinates.
    bool clickMarked_ = false;
    dvui::DvPoint markedClick_;
    unsigned timer_ = 0;
    int hover_ = 1;
    dvui::DvPoint lastMouse_{-1, -1};
    dvui::DvPoint lastScreen_{-1, -1};
    // The tear-off drag: where the palette goes, and where the mouse was.
    bool tracking_ = false;
    bool trackOk_ = false;
    dvui::DvPoint trackPoint_;
    dvui::DvRect trackRect_;
    unsigned current_ = PN_POPUP_NONE;
    unsigned selected_ = PN_POPUP_NONE;
    dvui::DvSize size_;
    dvui::DvRect default_;
    dvui::DvRect custom_;
    dvui::DvRect tearoff_;
    std::vector<dvui::DvRect> buttons_;
    bool pressed_ = false;
    bool tearoffArmed_ = false;
    bool floating_ = false;
    bool inLoop_ = false;
    int exitCode_ = 0;
};

// The palette of border styles: ten buttons in two rows, each an image of
// a combination of outside and inside lines, named by its tool tip.
inline constexpr std::uint32_t PN_BORDER_TOP = 0x00001;
inline constexpr std::uint32_t PN_BORDER_BOTTOM = 0x00002;
inline constexpr std::uint32_t PN_BORDER_LEFT = 0x00004;
inline constexpr std::uint32_t PN_BORDER_RIGHT = 0x00008;
inline constexpr std::uint32_t PN_BORDER_INSIDE_HORZ = 0x10000;
inline constexpr std::uint32_t PN_BORDER_INSIDE_VERT = 0x20000;

class PNFRAMES_EXPORT PnIconPickerCtrl : public PnPopupBarCtrl {
public:
    static const std::uint32_t m_defaultBorderStyles[10];
    static const ButtonToolTipTable m_defaultArrToolTipText[10];

    explicit PnIconPickerCtrl(unsigned numButtons = 10, unsigned numRows = 2,
                              std::uint32_t defaultData = 0x3000F,
                              dvui::DvSize buttonSize = {19, 19},
                              const std::string& defaultText = std::string(),
                              const std::string& customText = std::string());
    ~PnIconPickerCtrl() override;

    void SetSelectedStyle(std::uint32_t style) { SetSelectedData(style); }
    std::uint32_t GetSelectedStyle() const { return GetSelectedData(); }
    void SetDefaultStyle(std::uint32_t style) { SetDefaultData(style); }
    std::uint32_t GetDefaultStyle() const { return GetDefaultData(); }
    // The images from bitmap `bitmapId` of the resource chain.
    bool SetStylesImages(unsigned bitmapId, int imageWidth, int grow, dvp::DvColorRef mask);
    dvui::DvImageList* GetStylesImages() const { return images_.get(); }
    static int FindImageIndexFromStyle(std::uint32_t style);

    bool Pick(unsigned alignment, const dvui::DvRect* anchor, dvui::DvSize offset) override;

protected:
    void DrawButton(dvp::DvDC* dc, unsigned k) override;

private:
    std::unique_ptr<dvui::DvImageList> images_;
};
