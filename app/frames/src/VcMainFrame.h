#pragma once
// The program's main frame: the area of child frames with the menus, the
// main tool bar, the status bar, the explorer bar (file and FTP tabs), the
// output bar, the markup colour tool bar with its pickers and the animated
// logo; its window placement and the places of its bars kept in the
// profile; the questions before it closes; and the receiving end of the
// single-instance hand-over.
#include "VcProgramOnly.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dvui/DvInstance.h"
#include "dravelin_docframe/VcControlBars.h"
#include "VcLogoButton.h"
#include "dravelin_docframe/VcPickers.h"
#include "dravelin_docframe/VcWorkspaceBar.h"

class QObject;
class VcChildFrame;
class VcFile;

// The commands of the main frame.
inline constexpr unsigned ID_VIEW_EXPLORER = 32950;
inline constexpr unsigned ID_VIEW_OUTPUT = 32899;
inline constexpr unsigned ID_FTP_TRANSFER = 32897;
// Ids of the bars.
inline constexpr unsigned ID_DOCKING_BAR = 32772;
// The profile section of the bars' places.
inline constexpr const char* VD_BAR_STATE = "BarState";

class VcMainFrame : public dvui::DvMDIFrameWnd {
public:
    VcMainFrame();
    ~VcMainFrame() override;

    // Makes the frame, hidden; `findable` lets a second start find it.
    bool LoadFrame(bool findable);
    VcStatusBar* StatusBar() { return &statusBar; }
    VcChildFrame* ActiveChild() const;

    // Shows the frame: maximised without a complete stored placement, else
    // the stored one with its show state replaced by showState unless that
    // is 1 (0 keeps the frame hidden).
    void RestorePlacement(int showState);
    // 1 when a complete stored placement was read.
    short ReadPlacement(dvui::DvWindowPlacement* placement);
    void WritePlacement(const dvui::DvWindowPlacement& placement);
    // 0 hides the colour tool bar, 1 shows it (with its pickers, made the
    // first time); 0.
    short ShowColorToolBar(short show);

    // The title is the program's alone, without the documents' names, even
    // while a child shows maximised.
    void OnUpdateFrameTitle(bool addToTitle);

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    bool OnCopyData(const dvui::DvCopyData& data) override;
    // A second start's request: 0 not one, 1 done, 2 something failed.
    dvui::LRESULT TakeHandOver(const dvui::DvCopyData& data);
    // Commands that wait for their work stop here; then the active child,
    // the frame, the application.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;
    void RecalcLayout() override;

    VcWorkspaceBar explorerBar;
    VcStatusBar statusBar;
    VcMainToolBar mainToolBar;
    VcToolBar colorToolBar;
    VcOutputDlg outputBar;
    VcLogoButton logoButton;
    VcColorPicker colorPicker;
    VcLineStylePicker lineStylePicker;
    std::string titleText;

    // The first documents asked about unsaved image changes in the close
    // under way.
    std::set<VcFile*> askedDocuments;

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // The question about unsaved image changes of every child before the
    // frame closes; false when the close stops.
    bool AskImageChanges();
    void ToggleBar(dvui::DvControlBar& bar);
    void OnFtpTransfer();

    dvui::DvImageList mainImages_;
    dvui::DvImageList mainHotImages_;
    dvui::DvImageList colorImages_;
    bool pickersMade_ = false;
    std::unique_ptr<dvui::DvInstanceServer> server_;
    std::unique_ptr<QObject> titleKeeper_;
    bool findable_ = false;
};

// Paints the program's radio mark (a dot) into the menus' radio bitmap.
void VgPaintMenuRadioMark();
