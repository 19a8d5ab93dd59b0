#pragma once
// What the document view needs of the window that holds it, and through it
// of the application: the program's child frame implements it, and the
// embeddable control will. The view reaches its frame, the main frame and
// the application only through this interface. Its output and status lines
// reach the frame through the report callbacks the frame installs into the
// view's rendering context; the modeless tool windows through the
// application's tool-window hosts (VcViewToolWindows.h).
//
// A view without a host behaves as one in a window of its own: no batch
// print, no main window, nothing to open, no frame controls.
#include "corvane/VcString.h"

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

// Copies and frees of overlay lists (the order kept).
VS_BATCH_TEXT* VgCopyOverlays(const VS_BATCH_TEXT* list);
VS_BATCH_IMAGE* VgCopyOverlays(const VS_BATCH_IMAGE* list);
void VgFreeOverlays(VS_BATCH_TEXT* list);
void VgFreeOverlays(VS_BATCH_IMAGE* list);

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
};

class VcViewHost {
public:
    virtual ~VcViewHost() = default;

    // ---- the application ----
    // The batch print settings to copy after a load; false when the host
    // has none to give (the view keeps its own).
    virtual bool BatchPrint(VcBatchPrint& /*settings*/) const { return false; }
    // The result of the view's print command, for the batch print loop.
    virtual void PrintDone(short /*result*/) {}
    // The main window, parent of the application's dialogs; null when none.
    virtual dvui::DvWnd* MainWindow() const { return nullptr; }
    // Opens a file in a view of its own; false when it could not be opened.
    virtual bool OpenDocument(const VcString& /*path*/) { return false; }

    // ---- the frame's controls ----
    // True when the file pane's selection stands for a whole document (its
    // root, an entry right under it, or nothing selected).
    virtual bool FileSelectionIsDocument() const { return true; }
    // The frame's tool button of the kind shows the image.
    virtual void SetToolImage(short /*kind*/, unsigned /*image*/) {}
    virtual void ResetScrollBars() {}
    // The workspace bar hides, and its toggle is disabled, while the section
    // window is up.
    virtual void YieldWorkspaceToSection() {}
};
