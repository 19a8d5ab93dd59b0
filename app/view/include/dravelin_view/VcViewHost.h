#pragma once
// What the document view needs of the window that holds it, and through it
// of the application: the document window's child frame implements it,
// for the program and the embeddable control alike. The view reaches its
// frame, the main frame and the application only through this interface.
// Its output and status lines reach the frame through the report callbacks
// the frame installs into the view's rendering context; the modeless tool
// windows through the set of tool windows the host gives
// (VcViewToolWindows.h).
//
// A view without a host behaves as one in a window of its own: no batch
// print, no main window, nothing to open, no frame controls.
#include <string>

#include "corvane/VcString.h"

#include "dravelin_view/VcHeaderFooter.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace dvp {
class DvPrinter;
}

namespace dvui {
class DvWnd;
}

// Text overlay of a batch print (option -w): five numbers, then the text.
struct VS_BATCH_TEXT {
    double x, y, height, angle, shade;
    char text[256];
    VS_BATCH_TEXT* next;
};

// Image overlay of a batch print (option -i): four numbers, then the path.
struct VS_BATCH_IMAGE {
    double x, y, width, height;
    char path[260];
    VS_BATCH_IMAGE* next;
};

// Line and arc overlays: millimetres on the paper from its lower left,
// angles in degrees.
struct VS_BATCH_LINE {
    double x1, y1, x2, y2;
    VS_BATCH_LINE* next;
};

struct VS_BATCH_ARC {
    double x, y, radius, start, end;
    VS_BATCH_ARC* next;
};

// Copies and frees of overlay lists (the order kept).
VS_BATCH_TEXT* VgCopyOverlays(const VS_BATCH_TEXT* list);
VS_BATCH_IMAGE* VgCopyOverlays(const VS_BATCH_IMAGE* list);
VS_BATCH_LINE* VgCopyOverlays(const VS_BATCH_LINE* list);
VS_BATCH_ARC* VgCopyOverlays(const VS_BATCH_ARC* list);
void VgFreeOverlays(VS_BATCH_TEXT* list);
void VgFreeOverlays(VS_BATCH_IMAGE* list);
void VgFreeOverlays(VS_BATCH_LINE* list);
void VgFreeOverlays(VS_BATCH_ARC* list);

// The print settings a batch print of the command line asks for; texts,
// names and records stay the host's (the view copies what it keeps).
struct VcBatchPrint {
    const char* printer = ""; // empty: the view's own printer
    short paper = 0;          // 0: the view's own
    short orientation = 0;    // 0: the view's own
    double scale = -1.0;      // below 0: the view's own
    double offsetX = -1.0;
    double offsetY = -1.0;
    short fax = 0;
    const char* faxName = "";
    const char* faxNumber = "";
    const VS_BATCH_TEXT* texts = nullptr;
    const VS_BATCH_IMAGE* images = nullptr;
    const VS_BATCH_LINE* lines = nullptr;
    const VS_BATCH_ARC* arcs = nullptr;
    // The header and footer texts; null where none was given.
    const char* header = nullptr;
    const char* footer = nullptr;
};

class VcEntity;
class VcViewHost {
public:
    virtual ~VcViewHost() = default;

    // ---- the application ----
    // The batch print settings to copy after a load; false when the host
    // has none to give (the view keeps its own).
    virtual bool BatchPrint(VcBatchPrint& /*settings*/) const { return false; }
    // The result of the view's print command, for the batch print loop.
    virtual void PrintDone(short /*result*/) {}
    // The printer the application's print set-up chose, which the print
    // dialog starts from; null: the system's default printer.
    virtual dvp::DvPrinter* PrinterDefaults() { return nullptr; }
    // The printer the command line's print-to names; empty when it names
    // none.
    virtual std::string PrintToPrinter() const { return {}; }
    // The application's header and footer record; null while it has none.
    virtual const VcHeaderFooter* HeaderFooter() const { return nullptr; }
    // Whether a footer height above 1 counts millimetres (the program's
    // rule); otherwise it is the text's height in the printer's units.
    virtual bool FooterHeightInMillimetres() const { return true; }
    // The name of the company key the application keeps its settings
    // under.
    virtual std::string RegistryKeyName() const { return {}; }
    // The main window, parent of the application's dialogs; null when none.
    virtual dvui::DvWnd* MainWindow() const { return nullptr; }
    // The program holds its main window still while pages print; a host
    // that embeds the view leaves its window to the user.
    virtual bool HoldsMainWindowWhilePrinting() const { return true; }
    // Opens a file in a view of its own; false when it could not be opened.
    virtual bool OpenDocument(const VcString& /*path*/) { return false; }
    // Loads a further file into this view as the frame loads one (the
    // model's load, the file pane, the title): the load's result, 0 when it
    // was read. A load that fails leaves the view's documents as they were.
    virtual short LoadIntoView(const VcString& /*path*/) { return 1; }
    // The path joins the application's recent-file list.
    virtual void AddToRecentFiles(const VcString& /*path*/) {}

    // ---- the frame's controls ----
    // True when the file pane's selection stands for a whole document (its
    // root, an entry right under it, or nothing selected).
    virtual bool FileSelectionIsDocument() const { return true; }
    // The frame's tool button of the kind shows the image.
    virtual void SetToolImage(short /*kind*/, unsigned /*image*/) {}
    // The frame's buttons made again for the document type.
    virtual void RemakeToolButtons(short /*docType*/) {}
    // The frame's first button of the command (in the bottom row, then the
    // right column) is enabled or disabled.
    virtual void EnableToolButton(unsigned /*command*/, bool /*enable*/) {}
    // The buttons of the command in one list of the frame (0 the bottom row,
    // 1 the right column): whether there is one, its enabling, its text and
    // its pressed state (0 up, 1 down).
    virtual bool HasToolButton(unsigned /*command*/, short /*list*/) const { return false; }
    virtual void EnableToolButtonIn(unsigned /*command*/, short /*list*/, bool /*enable*/) {}
    virtual void SetToolButtonText(unsigned /*command*/, short /*list*/,
                                   const std::string& /*text*/) {}
    virtual void SetToolButtonPressed(unsigned /*command*/, short /*state*/) {}
    virtual void ResetScrollBars() {}
    // The workspace bar hides, and its toggle is disabled, while the section
    // window is up.
    virtual void YieldWorkspaceToSection() {}
    // The main frame's markup colour bar shows while the view is in markup
    // mode.
    virtual void ShowColorToolBar(bool /*show*/) {}

    // ---- markup ----
    // The view's markup changed (markups added or deleted, files loaded or
    // dropped): the markup pane follows.
    virtual void MarkupChanged() {}
    // The linked views shown changed (both, or one alone).
    virtual void PanesSwitched() {}
    // A document left the view's model: the host's title follows.
    virtual void DocumentsChanged() {}
    // A tool picked an entity (and the member of it that was hit, or null):
    // the entity tree makes their items current, listing every level first
    // when a measure picked them.
    virtual void EntitiesPicked(VcEntity* /*entity*/, VcEntity* /*member*/, bool /*measured*/) {}
    // The hide-swap (swap) or show-all command changed what is shown.
    virtual void ShownChanged(bool /*swap*/) {}
    // The model's saved views changed: the user-defined views pane follows.
    virtual void SavedViewsChanged() {}
    // A markup command line the view's tools sent (its text, whole): the
    // host passes it on to the other viewers.
    virtual void MarkupCommand(const std::string& /*line*/) {}
    // Whether command lines from that peer may change this view's markup.
    // None may unless the host says so.
    virtual bool TrustsPeer(const std::string& /*peer*/) const { return false; }

    // ---- protection ----
    // The protection level of the view's documents: 0 none; 1 and 3 forbid
    // printing and its preview, any level the copy of document views.
    virtual short ProtectionLevel() const { return 0; }
    // What the view did or refused under protection ("P" printed, "PF"
    // print refused, "C" copied, "CF" copy refused), for the host to tell.
    virtual void FailLog(const char* /*code*/) {}

    // ---- an embedding host ----
    // A view change other viewers repeat, as the start of its line
    // ("SetView", "ViewRender", "SetViewPnt TOP", "Snap", "PickHide SWAP  ",
    // "CHANGE_MARKUP_MODE 0 "): a host that keeps viewers in step completes
    // it with the view's state and passes it on.
    virtual void SyncCommand(const std::string& /*line*/) {}
    // A press of the left (1) or right (2) button, or a left double click
    // (3), at a point of the view's client area, before the view acts on it.
    virtual void MousePressed(short /*button*/, unsigned /*flags*/, int /*x*/, int /*y*/) {}
    // The markup-mode command entered (1) or left (0) markup mode; leaving
    // after changed markups were dropped is not told.
    virtual void MarkupModeSwitched(short /*on*/) {}
    // The markup save command ran (whatever it gave).
    virtual void MarkupSaved() {}
    // The user saved the view under the name.
    virtual void UserViewAdded(const std::string& /*name*/) {}
    // The point-picking measure gave a model point.
    virtual void PointPicked(double /*x*/, double /*y*/, double /*z*/) {}
    // While the host keeps viewers in step, the markup tools peers cannot
    // follow (symbol, hyperlink, following a link) are disabled.
    virtual bool Syncing() const { return false; }
    // Whether the view's picture or text may be saved; a host that refuses
    // tells the user why.
    virtual bool SaveAllowed() { return true; }

    // ---- the tool windows ----
    // The tool windows and dialogs the host's views share. The base keeps a
    // set of its own; a host of many views (the program's frames) gives
    // them all one set.
    virtual VcToolWindows& ToolWindows() { return toolWindows_; }

private:
    VcToolWindows toolWindows_;
};
