#pragma once
// Control bars of the frames: docking bars (a window that docks at an edge
// of a main frame or floats beside it), tool bars (buttons of commands with
// images, tooltips and status prompts) and the status bar (panes of text).
//
// A main frame has four dock bars, one per edge (AFX_IDW_DOCKBAR_TOP ...);
// DvFrameWnd's EnableDocking, DockControlBar, FloatControlBar and
// ShowControlBar move the bars between them, and SaveBarState and
// LoadBarState keep their places in the profile. In a frame without dock
// bars (a child frame) a docking bar is a plain child window that the frame
// lays out itself; it is told the side it stands on (SetDockBarID).
//
// Bars get WM_IDLEUPDATECMDUI at idle time and update their buttons from
// the frame's command routing (OnUpdateCmdUI).
#include <memory>
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvp {
class DvDC;
}

namespace dvui {

class DvFrameWnd;
class DvImageList;

// Bar styles.
inline constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
inline constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
inline constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr unsigned CBRS_ALIGN_ANY = 0xF000;
inline constexpr unsigned CBRS_BORDER_LEFT = 0x0100;
inline constexpr unsigned CBRS_BORDER_TOP = 0x0200;
inline constexpr unsigned CBRS_BORDER_RIGHT = 0x0400;
inline constexpr unsigned CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr unsigned CBRS_BORDER_ANY = 0x0F00;
inline constexpr unsigned CBRS_TOOLTIPS = 0x0010;
inline constexpr unsigned CBRS_FLYBY = 0x0020;
inline constexpr unsigned CBRS_FLOAT_MULTI = 0x0040;
inline constexpr unsigned CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr unsigned CBRS_SIZE_FIXED = 0x0002;
inline constexpr unsigned CBRS_ALL = 0xFFFF;
inline constexpr unsigned CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
inline constexpr unsigned CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr unsigned CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
inline constexpr unsigned CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
// Common-control styles of a docking bar's window.
inline constexpr unsigned CCS_NORESIZE = 0x0004;
inline constexpr unsigned CCS_NOPARENTALIGN = 0x0008;
inline constexpr unsigned CCS_NOMOVEY = 0x0002;
inline constexpr unsigned CCS_NODIVIDER = 0x0040;
// Tool bar control styles.
inline constexpr unsigned TBSTYLE_FLAT = 0x0800;
inline constexpr unsigned TBSTYLE_TRANSPARENT = 0x8000;
// Status bar pane styles.
inline constexpr unsigned SBPS_NORMAL = 0x0000;
inline constexpr unsigned SBPS_STRETCH = 0x08000000;

// Ids of the bars and of the dock bars.
inline constexpr unsigned AFX_IDW_TOOLBAR = 59392;
inline constexpr unsigned AFX_IDW_STATUS_BAR = 59393;
inline constexpr unsigned AFX_IDW_DOCKBAR_TOP = 59419;
inline constexpr unsigned AFX_IDW_DOCKBAR_LEFT = 59420;
inline constexpr unsigned AFX_IDW_DOCKBAR_RIGHT = 59421;
inline constexpr unsigned AFX_IDW_DOCKBAR_BOTTOM = 59422;
inline constexpr unsigned AFX_IDW_DOCKBAR_FLOAT = 59423;
// Commands that show or hide the bar of the same id (and check while shown).
inline constexpr unsigned ID_VIEW_TOOLBAR = AFX_IDW_TOOLBAR;
inline constexpr unsigned ID_VIEW_STATUS_BAR = AFX_IDW_STATUS_BAR;

// Modes of CalcDynamicLayout.
inline constexpr unsigned LM_STRETCH = 0x01;
inline constexpr unsigned LM_HORZ = 0x02;
inline constexpr unsigned LM_MRUWIDTH = 0x04;
inline constexpr unsigned LM_HORZDOCK = 0x08;
inline constexpr unsigned LM_VERTDOCK = 0x10;
inline constexpr unsigned LM_LENGTHY = 0x20;
inline constexpr unsigned LM_COMMIT = 0x40;

// What the profile keeps of a bar beside its place in the frame.
struct DvBarState {
    bool visible = true;
    unsigned dockBarId = 0;
    DvSize horz; // docked at the top or bottom
    DvSize vert; // docked at a side
    DvSize floating;
};

class DVUI_EXPORT DvControlBar : public DvWnd {
public:
    DvControlBar();
    ~DvControlBar() override;

    unsigned GetBarStyle() const { return barStyle_; }
    virtual void SetBarStyle(unsigned style);
    // The edges of the frame the bar may dock at (CBRS_ALIGN_...); 0 keeps
    // it where it is.
    void EnableDocking(unsigned align);
    unsigned GetDockingAlignment() const { return dockAlign_; }
    // The dock bar the bar sits in, AFX_IDW_DOCKBAR_FLOAT when it floats, 0
    // when it is in none.
    unsigned GetDockBarID() const;
    void SetDockBarID(unsigned id) { plainDockBar_ = id; }
    bool IsFloating() const { return GetDockBarID() == AFX_IDW_DOCKBAR_FLOAT; }
    // Docked at the top or the bottom.
    bool IsHorzDocked() const;
    // Shown in its frame (docked or floating).
    bool IsVisible() const;
    // The frame whose dock bars hold the bar.
    DvFrameWnd* GetDockingFrame() const;

    // The size of the bar docked along an edge (horz: the top or bottom).
    virtual DvSize CalcFixedLayout(bool stretch, bool horz);
    // The size of a floating bar for a length in the LM_ mode.
    virtual DvSize CalcDynamicLayout(int length, unsigned mode);
    // Updates the bar's buttons and controls from the target's commands.
    virtual void OnUpdateCmdUI(DvFrameWnd* target, bool disableIfNoHandler);
    virtual void SaveState(DvBarState* state) const;
    virtual void LoadState(const DvBarState& state);

    LRESULT WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    // Closing a bar hides it.
    void OnClose() override;

    // The non-client area of a docking bar: the edge around its client.
    // r is the whole window (0, 0, width, height) and becomes the client.
    virtual void OnNcCalcSize(DvRect* r);
    // The hit code of a screen point over the edge (HTNOWHERE by default).
    virtual unsigned OnNcHitTest(DvPoint screen);
    // The whole window's drawing, after the layer filled it with the face.
    virtual void OnNcPaint(dvp::DvDC* dc);
    virtual void OnNcLButtonDown(unsigned hit, DvPoint screen);
    virtual void OnNcLButtonDblClk(unsigned hit, DvPoint screen);
    // True when the bar set the cursor for the hit code.
    virtual bool OnSetCursor(unsigned hit);
    // The bar docked, floated or changed its size.
    virtual void OnWindowPosChanged();
    virtual void OnCaptureChanged(DvWnd* taker);

    // Asks OnNcCalcSize again, moves the client and repaints the edge.
    void RecalcNonClient();
    // Points between the bar's whole window (its own coordinates, the
    // non-client edge included) and the screen.
    void BarToScreen(DvPoint* p) const;
    void ScreenToBar(DvPoint* p) const;
    // The bar's whole window, its own coordinates.
    DvRect GetBarWindowRect() const;

    struct BarImpl;
    BarImpl* bar() const { return barImpl_.get(); }

protected:
    // A docking bar's window: its client inside the non-client edge, in the
    // frame's dock bar of the style's side (or a plain child of a frame
    // without dock bars).
    bool CreateDockingWindow(DvWnd* parent, const DvRect& r, unsigned id, unsigned style);
    void SetNonClientCursor(unsigned cursor);

    unsigned barStyle_ = 0;
    unsigned dockAlign_ = 0;
    unsigned plainDockBar_ = 0;

private:
    std::unique_ptr<BarImpl> barImpl_;
};

class DVUI_EXPORT DvToolBar : public DvControlBar {
public:
    DvToolBar();
    ~DvToolBar() override;

    // In the frame's dock bar of the style's side (CBRS_TOP, CBRS_LEFT ...).
    bool CreateEx(DvFrameWnd* frame, unsigned ctrlStyle, unsigned style,
                  unsigned id = AFX_IDW_TOOLBAR);
    // The buttons of tool bar `id` of the resource module, with its images
    // when the module has a bitmap of that number; false when it has none.
    bool LoadToolBar(unsigned id);
    // Commands of the buttons, 0 for a separator.
    bool SetButtons(const unsigned* ids, int count);
    int GetCount() const;
    unsigned GetItemID(int index) const;
    int CommandToIndex(unsigned id) const;
    bool IsSeparator(int index) const;
    // The button's rectangle in the bar's client coordinates, and the size
    // it asks for.
    DvRect GetItemRect(int index) const;
    DvSize GetItemSizeHint(int index) const;
    void SetButtonText(int index, const char* text);
    std::string GetButtonText(int index) const;
    void SetSizes(DvSize button, DvSize image);
    DvSize GetButtonSize() const { return buttonSize_; }
    DvSize GetImageSize() const { return imageSize_; }
    unsigned GetToolBarCtrlStyle() const { return ctrlStyle_; }
    void SetToolBarCtrlStyle(unsigned style);
    // Pictures of the buttons, and those under the mouse (not owned).
    void SetImageList(DvImageList* images);
    void SetHotImageList(DvImageList* images);
    // The control takes the button's place on the bar.
    bool SetButtonControl(int index, DvWnd* control);
    DvWnd* GetButtonControl(int index) const;
    // What the last update gave the button.
    bool IsButtonEnabled(int index) const;
    int GetButtonCheck(int index) const;
    std::string GetButtonToolTip(int index) const;
    // Presses the button as a click does: its command goes to the frame.
    bool PressButton(int index);

    void OnUpdateCmdUI(DvFrameWnd* target, bool disableIfNoHandler) override;
    DvSize CalcFixedLayout(bool stretch, bool horz) override;

    struct ToolImpl;

private:
    void RefreshIcons();
    std::unique_ptr<ToolImpl> tool_;
    unsigned ctrlStyle_ = 0;
    DvSize buttonSize_{23, 22};
    DvSize imageSize_{16, 15};
    DvImageList* images_ = nullptr;
    DvImageList* hotImages_ = nullptr;
};

// The size a bar's layout gives a control that stands on it (a window of
// its own put on a tool bar with SetButtonControl).
DVUI_EXPORT void DvSetControlSize(DvWnd* control, DvSize size);

class DVUI_EXPORT DvStatusBar : public DvControlBar {
public:
    DvStatusBar();
    ~DvStatusBar() override;

    // The frame's status bar along its bottom.
    bool Create(DvFrameWnd* frame, unsigned style, unsigned id = AFX_IDW_STATUS_BAR);
    // One pane per id (0: no indicator); false when count is below 1.
    bool SetIndicators(const unsigned* ids, int count);
    bool SetPaneInfo(int index, unsigned id, unsigned style, int width);
    bool GetPaneInfo(int index, unsigned* id, unsigned* style, int* width) const;
    int GetCount() const;
    int CommandToIndex(unsigned id) const;
    // False (and nothing set) when the bar's window does not exist.
    virtual bool SetPaneText(int index, const char* text, bool update = true);
    std::string GetPaneText(int index) const;

    struct StatusImpl;

private:
    std::unique_ptr<StatusImpl> status_;
};

} // namespace dvui
