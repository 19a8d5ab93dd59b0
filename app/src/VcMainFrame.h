#pragma once
// The program's main frame in the form start-up needs now: the area of child
// frames, the status bar that the views report into, a small menu of the
// application's commands, the window placement kept in the profile, and the
// receiving end of the single-instance hand-over. The bars, menus and panes
// of the full frame build on it.
#include <memory>
#include <string>
#include <vector>

#include "dvui/DvFrame.h"
#include "dvui/DvInstance.h"

class VcChildFrame;

// The status bar's panes: 0 the message pane, 1 to 3 the view's panes.
class VcStatusBar : public dvui::DvWnd {
public:
    bool Create(dvui::DvMDIFrameWnd* frame);
    void SetPaneText(int pane, const char* text);
    std::string GetPaneText(int pane) const;
};

class VcMainFrame : public dvui::DvMDIFrameWnd {
public:
    VcMainFrame();
    ~VcMainFrame() override;

    // Makes the frame, hidden; `findable` lets a second start find it.
    bool LoadFrame(bool findable);
    VcStatusBar* StatusBar() const { return statusBar_.get(); }
    VcChildFrame* ActiveChild() const;

    // Shows the frame: maximised without a complete stored placement, else
    // the stored one with its show state replaced by showState unless that
    // is 1 (0 keeps the frame hidden).
    void RestorePlacement(int showState);
    // 1 when a complete stored placement was read.
    short ReadPlacement(dvui::DvWindowPlacement* placement);
    void WritePlacement(const dvui::DvWindowPlacement& placement);

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    bool OnCopyData(const dvui::DvCopyData& data) override;

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void BuildMenu();

    std::unique_ptr<VcStatusBar> statusBar_;
    std::unique_ptr<dvui::DvInstanceServer> server_;
    bool findable_ = false;
};
