#pragma once
// What the views and their tools need of the application's modeless tool
// windows (overview, magnifier, section window, transparency, transform,
// trace and measure options dialogs, the two-entity measure window and the
// conference dialog) and of the view's modal dialogs. The application keeps
// one of each window and installs it in its host's set (VcToolWindows);
// while none is installed the commands and tools that use it only do their
// own part.
//
// "Dropping" a window (a view that releases its model, or the focus moving
// to another view) means it forgets its view and hides: the next command
// that shows it points it at its view again.
#include <functional>
#include <memory>
#include <string>

class VcFile;
class VcGL;
class VcPoint3D;
class VcView;

namespace dvui {
class DvWnd;
}

// What every tool window has: it shows or hides, and serves one view.
class VcToolWindowHost {
public:
    virtual ~VcToolWindowHost() = default;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
    // The view it serves; null when none.
    virtual VcView* ShownView() const = 0;
    virtual void SetShownView(VcView* view) = 0;
};

class VcMagnifierHost : public VcToolWindowHost {
public:
    // Draws the region of the view's picture around the device point.
    virtual short Magnify(VcGL* gl, int x, int y) = 0;
};

class VcOverviewHost : public VcToolWindowHost {
public:
    // Re-reads the shown view's direction and page.
    virtual void Reset() = 0;
    // Takes the view parameters, model and box of gl and fits itself to it.
    virtual void Attach(VcGL* gl, int width, int height) = 0;
    // Its picture is stale: the shown view changed.
    virtual void Invalidate() = 0;
};

// The section and section export window.
class VcSectionHost : public VcToolWindowHost {
public:
    // Re-reads the shown view's model.
    virtual void Refresh() = 0;
};

class VcTransparencyHost : public VcToolWindowHost {
public:
    // The slider follows the shown view's entity transparency.
    virtual void UpdateSlider() = 0;
    // The dialog's own shown flag, which the view sets when it shows it:
    // 1 the whole model, 0 one document.
    virtual void SetShownFlag(short flag) = 0;
    // The one document it sets, its slider at the document's value.
    virtual void SetDocument(VcFile* /*document*/) {}
};

// The transform dialog keeps its last transformation in the context.
class VcTransformHost : public VcToolWindowHost {};

// The two-point move dialog: the point-pick tool it starts hands it each
// point picked in its view.
class VcTwoPointHost : public VcToolWindowHost {
public:
    // state 1: the first point, 2: the second.
    virtual void SetPickedPoint(short state, const VcPoint3D& p) = 0;
};

// The tool-path trace dialog; its worker draws on the shown view's window.
class VcTraceHost : public VcToolWindowHost {
public:
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Enable(bool enable) = 0;
    // The worker stops where it is (it reads the shown view's model).
    virtual void SuspendWorker() = 0;
};

class VcMeasureOptionsHost : public VcToolWindowHost {
public:
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Enable(bool enable) = 0;
    // The measure command's use: the lists afresh, the distance tool
    // active.
    virtual void Restart() {}
};

// The two-entity measure window: besides its shown view it remembers the
// views its two picks were made in.
class VcMeasureResultHost : public VcToolWindowHost {
public:
    virtual VcView* FirstPickView() const = 0;
    virtual VcView* SecondPickView() const = 0;
    // The picks made in the view are cleared.
    virtual void ForgetView(VcView* view) = 0;
};

// The running conference and the application's dialog that starts one.
class VcConferenceHost {
public:
    virtual ~VcConferenceHost() = default;
    virtual bool HasDialog() const = 0;
    // Makes the dialog on the main window and keeps it; false when it could
    // not be made.
    virtual bool CreateDialog(dvui::DvWnd* mainWindow) = 0;
    virtual void ShowDialog() = 0;
    virtual void Leave() = 0;
};

// A modal dialog of the view; DoModal answers the dialog's result.
class VcModalDialog {
public:
    virtual ~VcModalDialog() = default;
    virtual int DoModal() = 0;
    // Lists dialogs fill their lists from the view's documents before they
    // show: false when there is nothing to list.
    virtual bool Fill() { return true; }
    // How many entries the filled list holds (the paper dialog's paper
    // spaces).
    virtual int Count() const { return 0; }
};

class VcPrintArea;

// Dialog resources of the view's modal dialogs.
inline constexpr unsigned VD_DLG_FILE_INFO_2D = 376;
inline constexpr unsigned VD_DLG_FILE_INFO_3D = 378;
inline constexpr unsigned VD_DLG_VIEW_TABS = 384;
inline constexpr unsigned VD_DLG_DRAFT_LIST = 291;
inline constexpr unsigned VD_DLG_LAYER_FILTER = 310;
inline constexpr unsigned VD_DLG_DWG_BLOCKS = 2005;
inline constexpr unsigned VD_DLG_DWG_LAYERS = 229;
inline constexpr unsigned VD_DLG_DWG_PAPER = 224;
inline constexpr unsigned VD_DLG_DWG_VIEWS = 2004;
inline constexpr unsigned VD_DLG_MODEL_LIST = 2006;
inline constexpr unsigned VD_DLG_MARKUP_LAYERS = 226;
inline constexpr unsigned VD_DLG_MARKUP_SYMBOL = 2002;
// The kinds of file a markup symbol is read from.
inline constexpr const char* VD_SYMBOL_FILTER =
    "Image Files|*.bmp;*.wmf;*.tif;*.gif;*.jpg;*.jpeg|HP-GL Files|*.*gl*;*.hp*;*.plt;*.prn;*.plf|";

class VcFile;

// The markup symbol file dialog: after OK, the file chosen and the
// document its preview loaded (null when the file could not be loaded).
class VcSymbolFileDialog : public VcModalDialog {
public:
    virtual std::string ChosenPath() const = 0;
    virtual std::unique_ptr<VcFile> TakeDocument() = 0;
};

// Makes the dialog of the resource for the view; null when there is none.
using VcDialogFactory =
    std::function<std::unique_ptr<VcModalDialog>(unsigned resource, VcView* view)>;

// The tool windows and the dialog factory of one host: a view finds them
// through its host (VcViewHost::ToolWindows), so views in two hosts of one
// process each have their own. Null (or empty) while the host has none.
struct VcToolWindows {
    VcMagnifierHost* magnifier = nullptr;
    VcOverviewHost* overview = nullptr;
    VcSectionHost* section = nullptr;
    VcTransparencyHost* transparency = nullptr;
    VcTransformHost* transform = nullptr;
    VcTwoPointHost* twoPointMove = nullptr;
    VcTraceHost* trace = nullptr;
    VcMeasureOptionsHost* measureOptions = nullptr;
    VcMeasureResultHost* measureResult = nullptr;
    VcConferenceHost* conference = nullptr;
    VcDialogFactory dialogs;
    // Which resources the factory makes; without it, all of them.
    std::function<bool(unsigned resource)> hasDialog;
    // Makes the view's print set-up window (owned by the view); null while
    // the host has none to give.
    std::function<VcPrintArea*(VcView* view)> makePrintSetup;

    // The dialog of the resource for the view; null without a factory or
    // when it makes none.
    std::unique_ptr<VcModalDialog> MakeDialog(unsigned resource, VcView* view) const;
    // True when MakeDialog may make the resource's dialog.
    bool HasDialog(unsigned resource) const;
};

// Makes the section window for the view and installs it in the view's
// tool windows; null when it cannot be made.
VcSectionHost* VgMakeSectionWindow(VcView* view);

// Make the overview and the magnifier window for the view and install them
// in the view's tool windows; null when they cannot be made.
VcOverviewHost* VgMakeOverviewWindow(VcView* view);
VcMagnifierHost* VgMakeMagnifierWindow(VcView* view);
// The same for the trace dialog and the entity comparison window.
VcTraceHost* VgMakeTraceWindow(VcView* view);
VcMeasureResultHost* VgMakeEntityCompareWindow(VcView* view);
VcMeasureOptionsHost* VgMakeMeasureOptionsWindow(VcView* view);
VcTransparencyHost* VgMakeTransparencyWindow(VcView* view);
// The transparency dialog (made when missing) for the view, shown: for the
// whole model, or for one document of it (the entity tree's command). Null
// when it cannot be made.
VcTransparencyHost* VgOpenTransparencyDlg(VcView* view, VcFile* document);

// The trace dialog's title for the view: its text, then the frame title in
// brackets.
std::string VgTraceTitle(const VcView& view);

// These work on the tool windows of the view's host.
// The overview is redrawn when it shows the view.
void VgOverviewViewChanged(const VcView* view);
// The windows that serve `view` let it go (it releases its model).
void VgToolWindowsRelease(VcView* view);
// The floating windows that show hide while linked views are laid out.
void VgToolWindowsHide(VcView* view);
// The windows follow `view`, which got the focus.
void VgToolWindowsFocus(VcView* view);
