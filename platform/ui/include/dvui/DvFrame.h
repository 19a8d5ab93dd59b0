#pragma once
// Frame windows: the program's main window with its area of child windows
// (multiple-document interface), and the child frames inside it.
//
// Command routing: a main frame offers a command to its active child frame
// first, which offers it to its active view and then to itself; then the
// main frame handles it itself, and last the application object. A frame
// also answers the commands that show and hide its control bars (the id of
// the bar: ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR), with a check while shown.
//
// Menus come from the resource module (DvDraw.h): each entry shows the
// state its update handler gives when its popup opens, and its prompt in
// the message pane while it is under the mouse. An entry of ID_FILE_MRU_FILE1
// stands for the application's recent files.
#include <string>
#include <vector>

#include "dvui/DvBars.h"
#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvp {
class DvImage;
}

namespace dvui {

class DvControlBar;
class DvMDIChildWnd;

// One entry of a frame's menu as it shows now.
struct DvMenuEntry {
    unsigned command = 0; // 0 for popups and separators
    std::string text;
    bool separator = false;
    bool enabled = true;
    int check = 0;
    bool radio = false;
    std::vector<DvMenuEntry> items; // of a popup
};

// The bitmap menus show beside radio-checked entries; a program may paint
// its own mark into it (its size stays).
DVUI_EXPORT dvp::DvImage* DvMenuRadioBitmap();

class DVUI_EXPORT DvFrameWnd : public DvWnd {
public:
    DvFrameWnd();
    ~DvFrameWnd() override;

    // The title as the frame shows it.
    virtual void SetTitle(const char* title);
    std::string GetTitle() const;

    // The view that receives commands first (a child window of the frame).
    void SetActiveView(DvWnd* view);
    DvWnd* GetActiveView() const;

    // Shows the frame (-1: its default state) and makes it the active one.
    virtual void ActivateFrame(int showCmd = -1);

    bool GetWindowPlacement(DvWindowPlacement* placement) const;
    bool SetWindowPlacement(const DvWindowPlacement& placement);

    bool OnCmdMsg(unsigned id, DvCmdUI* ui) override;
    // Opens every dropped file through the application.
    void OnDropFiles(const std::vector<std::string>& files) override;
    void OnDestroy() override;
    LRESULT WindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) override;

    // Docking: the edges of the frame that take bars (CBRS_ALIGN_...). Only
    // a main frame has dock bars.
    void EnableDocking(unsigned align);
    unsigned GetDockingAlignment() const { return dockAlign_; }
    // Into that dock bar (AFX_IDW_DOCKBAR_...), or with 0 into the first
    // the bar allows: top, bottom, left, right.
    void DockControlBar(DvControlBar* bar, unsigned dockBarId = 0);
    // Floating, its top left at the screen point.
    void FloatControlBar(DvControlBar* bar, DvPoint point, unsigned style = CBRS_ALIGN_TOP);
    void ShowControlBar(DvControlBar* bar, bool show, bool delay);
    // The first control bar of the frame with that id, else null.
    DvControlBar* GetControlBar(unsigned id) const;
    std::vector<DvControlBar*> GetControlBars() const;
    // Lays the bars out after a change (docking bars take their fixed
    // sizes). The layer calls it once things settled after the frame or a
    // bar changed; a derived frame places what depends on the bars after
    // the base.
    virtual void RecalcLayout();
    // The dock bar's rectangle in the frame's client coordinates and those
    // of the bars in it (their contents, not the row they stretch over);
    // false when the frame has no such dock bar or it is empty.
    bool GetDockBarRect(unsigned dockBarId, DvRect* area, std::vector<DvRect>* bars) const;
    // The bars' places, sizes and visibility under the profile's sections
    // "<profile>-Summary" and "<profile>-Bar<n>"; LoadBarState puts them
    // back (false, and nothing changed, when the stored bars are not the
    // frame's bars).
    void SaveBarState(const char* profile) const;
    bool LoadBarState(const char* profile);

    // The message pane: pane 0 of the frame's status bar.
    virtual void SetMessageText(const char* text);
    // The prompt of string `id` (up to its first "\n").
    void SetMessageText(unsigned id);

    // The menu bar from menu `id` of the resource module; false when the
    // frame has no menu bar or the module no such menu.
    bool LoadMenu(unsigned id);
    unsigned GetMenuId() const { return menuId_; }
    // The menu bar as it shows now, every entry updated as when its popup
    // opens.
    std::vector<DvMenuEntry> GetMenuEntries();

    // Inside the layer: a layout pass is due.
    void PostRecalcLayout();

private:
    DvWnd* activeView_ = nullptr;
    unsigned dockAlign_ = 0;
    unsigned menuId_ = 0;
    bool layoutPosted_ = false;
};

class DVUI_EXPORT DvMDIFrameWnd : public DvFrameWnd {
public:
    DvMDIFrameWnd();
    ~DvMDIFrameWnd() override;

    // Makes the main window (hidden) with its child-window area; false when
    // OnCreate answered -1.
    bool CreateFrame(const char* title);

    // The active child frame, or null.
    DvMDIChildWnd* MDIGetActive() const;
    // The child frames from the front one (the active one) to the back.
    std::vector<DvMDIChildWnd*> MDIChildren() const;
    void MDIActivate(DvMDIChildWnd* child);
    // Creates the child's window in the area, sends it OnCreate and shows it
    // (maximised when no child was active); false when OnCreate failed (the
    // child then deletes itself, as frames do).
    bool CreateNewChild(DvMDIChildWnd* child);

    bool OnCmdMsg(unsigned id, DvCmdUI* ui) override;
    // The main window's close ends the program's loop.
    void OnDestroy() override;

    // The menus shown without and with child frames.
    bool SetMenus(unsigned frameMenu, unsigned childMenu);
    // Shows the menu that fits the children now.
    void UpdateMenu();

private:
    unsigned frameMenu_ = 0;
    unsigned childMenu_ = 0;
};

class DVUI_EXPORT DvMDIChildWnd : public DvFrameWnd {
public:
    DvMDIChildWnd();
    ~DvMDIChildWnd() override;

    DvMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    // Shows the child (maximised for SW_SHOWMAXIMIZED, and a child shown
    // the first time while the active one is maximised) and activates it.
    void ActivateFrame(int showCmd = -1) override;
    void SetTitle(const char* title) override;
    // The active view, then the child itself.
    bool OnCmdMsg(unsigned id, DvCmdUI* ui) override;
};

} // namespace dvui
