#pragma once
// Frame windows: the program's main window with its area of child windows
// (multiple-document interface), and the child frames inside it.
//
// Command routing: a main frame offers a command to its active child frame
// first, which offers it to its active view and then to itself; then the
// main frame handles it itself, and last the application object.
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

class DvMDIChildWnd;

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

private:
    DvWnd* activeView_ = nullptr;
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
};

class DVUI_EXPORT DvMDIChildWnd : public DvFrameWnd {
public:
    DvMDIChildWnd();
    ~DvMDIChildWnd() override;

    DvMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    // Shows the child (maximised for SW_SHOWMAXIMIZED) and activates it.
    void ActivateFrame(int showCmd = -1) override;
    void SetTitle(const char* title) override;
    // The active view, then the child itself.
    bool OnCmdMsg(unsigned id, DvCmdUI* ui) override;
};

} // namespace dvui
