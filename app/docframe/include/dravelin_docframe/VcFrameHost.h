#pragma once
// What the document frame (the child frame, its reports and the progress
// window) needs of the application that holds it: the program's application
// object implements it, and the embeddable control does for its own frames.
// The frame reaches the application only through this interface, as the
// view reaches its frame through VcViewHost; the members the view asks of
// its host through the frame have the same names and meanings here.
//
// A frame without a host behaves as one outside any application: no batch
// print, no main window, no status or output bar, nothing to open.
#include <string>

#include "corvane/VcString.h"

#include "VcDocFrameOnly.h"
#include "dravelin_view/VcViewHost.h"

class VcChildFrame;
class VcOutputDlg;
class VcProgressWnd;
class VcStatusBar;

class VcFrameHost {
public:
    virtual ~VcFrameHost() = default;

    // ---- what the frame's view asks of the application ----
    virtual bool BatchPrint(VcBatchPrint& /*settings*/) const { return false; }
    virtual void PrintDone(short /*result*/) {}
    virtual dvp::DvPrinter* PrinterDefaults() { return nullptr; }
    virtual std::string PrintToPrinter() const { return {}; }
    virtual const VcHeaderFooter* HeaderFooter() const { return nullptr; }
    virtual std::string RegistryKeyName() const { return {}; }
    virtual dvui::DvWnd* MainWindow() const { return nullptr; }
    virtual bool OpenDocument(const VcString& /*path*/) { return false; }
    virtual void AddToRecentFiles(const VcString& /*path*/) {}
    // The tool windows of the application; null: the frame's view keeps a
    // set of its own.
    virtual VcToolWindows* ToolWindows() { return nullptr; }

    // ---- the application's windows the frame reports into ----
    // The main frame's status bar and output bar; null where there is none.
    virtual VcStatusBar* StatusBar() const { return nullptr; }
    virtual VcOutputDlg* OutputBar() const { return nullptr; }
    // The application's progress window as it is (null while there is
    // none), and made on first ask (null when the host keeps none).
    virtual VcProgressWnd* ProgressWindow() const { return nullptr; }
    virtual VcProgressWnd* MakeProgressWindow() { return nullptr; }
    // The main frame's markup colour bar shows while a view is in markup
    // mode.
    virtual void ShowColorToolBar(bool /*show*/) {}
    // The frame's window goes: the host lets go of what it kept for the
    // frame (the folders of the packages its documents came from, the
    // status bar's texts once no frame is left).
    virtual void FrameClosing(const VcChildFrame& /*frame*/) {}
};
