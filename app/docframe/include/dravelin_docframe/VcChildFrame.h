#pragma once
// The child frame of one open view: the view as its pane, a workspace bar on
// its left, a row of command buttons with a horizontal scroll bar along the
// bottom and a column of buttons with a vertical scroll bar along the right.
// Its LoadFile is the road from a path to a drawn view.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VcList.h"
#include "corvane/VcString.h"

#include "dvui/DvControls.h"
#include "dvui/DvFrame.h"
#include "dravelin_view/VcScrollBar.h"
#include "dravelin_docframe/VcToolItem.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"
#include "dravelin_docframe/VcWorkspaceBar.h"

class VcFrameHost;

class VcFile;
class VcFileView;

// The frame is its view's host: it answers for itself and for the
// application.
// While it lives, the reasons the readers trace for the file at path are
// collected (on the UI thread); the trace goes on as before.
class VcLoadReasons {
public:
    VcLoadReasons(const char* path, std::vector<std::string>* reasons);
    ~VcLoadReasons();
    VcLoadReasons(const VcLoadReasons&) = delete;
    VcLoadReasons& operator=(const VcLoadReasons&) = delete;

private:
    bool active_ = false;
};

// "The file PATH cannot be opened: REASON." for a failed load.
std::string VgLoadFailureText(const std::string& path, const std::vector<std::string>& reasons);

class VcChildFrame : public dvui::DvMDIChildWnd, public VcViewHost {
public:
    // A frame of the application that host stands for (null: outside any).
    explicit VcChildFrame(VcFrameHost* host = nullptr);
    ~VcChildFrame() override;

    // The load result of the model (0 success).
    short LoadFile(VcString path, short replace, short noButtons);
    // Commands that wait for their work stop here; then the view, the frame.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;
    // Empties the frame before a reload; 1.
    short ClearContents();
    short CreateToolButtons(short docType, short noButtons);
    void UpdateTitle();
    void ConnectReports();
    void ToggleWorkspaceBar();
    void UpdateWorkspaceButton();
    void ShowToolButtons(int showState);
    void ShowViewButtons(int showState);
    // 0 when found: the right column when the selector's low byte is set,
    // else the bottom row and then the right column.
    short FindToolButton(unsigned commandId, VcToolItem** button, short selector);
    void RecalcPaneLayout(int cx, int cy);
    void Relayout();
    // The "Workspace" tab's list of the documents.
    VcFileView* FileView() const;
    // Repaints, with the new faces of buttons whose bitmap was changed.
    void Invalidate(bool erase = true) override;

    // ---- VcViewHost ----
    bool BatchPrint(VcBatchPrint& settings) const override;
    void PrintDone(short result) override;
    dvp::DvPrinter* PrinterDefaults() override;
    std::string PrintToPrinter() const override;
    const VcHeaderFooter* HeaderFooter() const override;
    std::string RegistryKeyName() const override;
    dvui::DvWnd* MainWindow() const override;
    bool OpenDocument(const VcString& path) override;
    short LoadIntoView(const VcString& path) override;
    void AddToRecentFiles(const VcString& path) override;
    bool FileSelectionIsDocument() const override;
    void SetToolImage(short kind, unsigned image) override;
    void RemakeToolButtons(short docType) override;
    void EnableToolButton(unsigned command, bool enable) override;
    bool HasToolButton(unsigned command, short list) const override;
    void EnableToolButtonIn(unsigned command, short list, bool enable) override;
    void SetToolButtonText(unsigned command, short list, const std::string& text) override;
    void SetToolButtonPressed(unsigned command, short state) override;
    void ResetScrollBars() override;
    void YieldWorkspaceToSection() override;
    void ShowColorToolBar(bool show) override;
    // Markup lines go to the conference and come from its members.
    void MarkupCommand(const std::string& line) override;
    bool TrustsPeer(const std::string& peer) const override;
    void SavedViewsChanged() override;
    // The markup pane lists what the model's markup holds now.
    void MarkupChanged() override;
    // The entity tree's compare marks follow the panes shown.
    void PanesSwitched() override;
    void DocumentsChanged() override { UpdateTitle(); }
    void EntitiesPicked(VcEntity* entity, VcEntity* member, bool measured) override;
    void ShownChanged(bool swap) override;
    // The frame of a compare made in its view: the file pane lists
    // "Compare" and both documents, the bar and the buttons show. 1; 0
    // without a compare.
    short ShowCompare();
    // The application's set, shared by all its frames.
    VcToolWindows& ToolWindows() override;

    VcList rightButtons;  // of VcToolItem*, owned, top to bottom
    VcList bottomButtons; // of VcToolItem*, owned, left to right
    int32_t buttonSize = 16;
    int32_t bottomX = 0;
    int32_t rightY = 0;
    int32_t textButtonHeight = 16;
    int32_t squareButtonWidth = 16;
    int32_t pageTextWidth = 50;
    int32_t labelWidth = 0;
    VcScrollBar hScroll;
    VcScrollBar vScroll;
    int32_t bottomShow = 5;
    int32_t rightShow = 5;
    VcView* view = nullptr; // deletes itself with its window
    VcWorkspaceBar workspaceBar;
    int32_t workspaceShown = 0;
    // What the frame asks of the application; null: none, the frame stands
    // outside any application.
    VcFrameHost* frameHost = nullptr;
    VcFrameHost* Host() const;

protected:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void OnVScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void OnDestroy() override;
    // Changed markup files are offered for saving first; a cancel keeps the
    // frame open.
    void OnClose() override;
    // The message of a load result (none for 0).
    void ShowLoadResult(short result, const std::string& path,
                        const std::vector<std::string>& reasons);
    // The message of a load the user stopped: that it was, and what was
    // left out.
    void ShowStoppedLoad(short result, const std::string& path,
                         const std::vector<std::string>& reasons);
    // A document the model took: the bars and buttons for the first one,
    // its entry in the file pane, the view fitted.
    void ShowLoadedDocument(VcFile* doc, short noButtons);
    void ListDocument(VcFile* doc);

private:
    // Adds a button to a row (right true: the right column).
    VcToolItem* AddButton(bool right, short kind, unsigned commandId, unsigned tooltipId,
                          const char* caption = nullptr, unsigned bitmap = 0);
    void DeleteButtons();
    // The conditions under which the workspace toggle works.
    bool WorkspaceToggleAllowed() const;
    // Steps a to c of the load road for one document.
    void SetUpForDocument(short noButtons);
};

// The command and tooltip numbers of the frame's own button.
inline constexpr unsigned ID_WORKSPACE_TOGGLE = 32843;
