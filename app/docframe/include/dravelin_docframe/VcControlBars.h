#pragma once
// The program's control bars: the resizable docking bar with its sizing
// edge, the output bar built on it, the main tool bar with button texts and
// the status bar with its four panes. The tabbed workspace bar is in
// VcWorkspaceBar.h.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <memory>
#include <string>

#include "corvane/VcString.h"

#include "dvui/DvBars.h"
#include "dvui/DvControls.h"

class QRubberBand;

// A docking bar whose size the user drags at its edge, the edge facing the
// frame's centre.
class VcSizingControlBar : public dvui::DvControlBar {
public:
    VcSizingControlBar();
    ~VcSizingControlBar() override;

    // The bar's window in `parent` with the size (cx, cy) for every place;
    // false when it cannot be made.
    virtual bool Create(dvui::DvWnd* parent, int cx, int cy, unsigned id, unsigned style);

    dvui::DvSize CalcFixedLayout(bool stretch, bool horz) override;
    dvui::DvSize CalcDynamicLayout(int length, unsigned mode) override;
    void OnUpdateCmdUI(dvui::DvFrameWnd* target, bool disableIfNoHandler) override;
    void SaveState(dvui::DvBarState* state) const override;
    void LoadState(const dvui::DvBarState& state) override;

    void OnNcCalcSize(dvui::DvRect* r) override;
    unsigned OnNcHitTest(dvui::DvPoint screen) override;
    void OnNcPaint(dvp::DvDC* dc) override;
    void OnNcLButtonDown(unsigned hit, dvui::DvPoint screen) override;
    bool OnSetCursor(unsigned hit) override;
    void OnWindowPosChanged() override;
    void OnCaptureChanged(dvui::DvWnd* taker) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDblClk(unsigned flags, dvui::DvPoint p) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnDestroy() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    // Docked at the top or the bottom.
    bool IsHorizontal() const;

    dvui::DvFrameWnd* ownerFrame = nullptr; // set by the frame before Create
    dvui::DvSize minSize{12, 32};
    dvui::DvSize horzSize{200, 200};
    dvui::DvSize vertSize{200, 200};
    dvui::DvSize floatSize{200, 200};
    dvui::DvRect borderRect;  // the sizing edge, window coordinates
    dvui::DvRect trackerRect; // the drag tracker, the docking frame's client coordinates
    unsigned dockBarId = 0;
    dvui::DvPoint dragStart;
    short tracking = 0;
    short inRecalcNC = 0;
    int edgeWidth = 6;
    dvui::DvWnd* ownerWindow = nullptr; // takes the focus when the bar goes

protected:
    // The frame's client size, the space the bars share.
    dvui::DvSize FrameClientSize() const;

private:
    // A screen point in the docking frame's client coordinates, moved as
    // the drag expects for bars docked right or at the bottom.
    dvui::DvPoint TrackPoint(dvui::DvPoint screen) const;
    void MoveTracker(dvui::DvPoint framePoint);
    void DrawTracker(bool show);
    // The end of a drag: the tracker's move becomes the new docked size.
    void ApplyTracker();
    void EndTracking(bool apply);

    std::unique_ptr<QRubberBand> tracker_;
    unsigned lastDockBarId_ = 0; // where a double click docks a floating bar
};

// The output bar's text: read-only, Escape is ignored.
class VcOutputEdit : public dvui::DvEdit {
public:
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
};

// The text window of the reports of the measure tools and the kernel.
class VcOutputDlg : public VcSizingControlBar {
public:
    VcOutputDlg();
    ~VcOutputDlg() override;
    // Appends to the shown text, or replaces what a hidden bar held; the bar
    // shows with its last line in view.
    void AddText(VcString text);

    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnClose() override;
    void OnUpdateCmdUI(dvui::DvFrameWnd* target, bool disableIfNoHandler) override;

    VcOutputEdit edit; // control 3094
};

// The main tool bar: buttons with the tip of their command as text.
class VcMainToolBar : public dvui::DvToolBar {
public:
    // The buttons of tool bar `id`; with text, each button takes the last
    // part of its command's string. False when the tool bar cannot be read.
    bool LoadToolBar(unsigned id, bool withText);
    void OnWindowPosChanged() override;

    short floatStyleFixed = 0;
};

class VcToolBar : public dvui::DvToolBar {};

// Four panes: the frame's messages, the active tool's prompt, the title
// with the first document's name (stretching), the cursor coordinates.
class VcStatusBar : public dvui::DvStatusBar {
public:
    VcStatusBar();
    ~VcStatusBar() override;
    bool Create(dvui::DvFrameWnd* frame);
    int OnCreate() override;
    // False when the bar's window does not exist (nothing is set then).
    bool SetPaneText(int pane, const char* text, bool update = true) override;
};

inline constexpr unsigned ID_OUTPUT_EDIT = 3094;
