#pragma once
// The application object of dravelin: start-up in its fixed order, the
// command line and its batch print options, the hand-over between a second
// start and the running instance, opening files (plain files, zip packages,
// assembly lists), the application's commands, idle processing and
// shut-down.
#include "VcProgramOnly.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dvplatform/DvModule.h"

#include "corvane/VcString.h"

#include "dvui/DvApp.h"
#include "VcCommandLine.h"
#include "dravelin_view/VcViewHost.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VgPackageOpen.h"

namespace dvp {
class DvPrinter;
}

class VcChildFrame;
class VcMainFrame;
class VcOptionDlg;
class VcProgressWnd;
class VcStatusBar;

// The codes of the hand-over: a second start's request, and the private
// message that reads the request from "dravelin.tmp".
inline constexpr std::uintptr_t VD_HANDOVER_CODE = 1004;
// The running instance's answer to a direct batch print while it asks its
// user something: the caller prints the job itself.
inline constexpr std::intptr_t VD_HANDOVER_BUSY = 3;
inline constexpr unsigned VD_WM_HANDOVER_FILE = 0x0400 + 124;
// Name under which the running instance is found.
inline constexpr const char* VD_INSTANCE_NAME = "Dravelin4";
// Fax printer name of the batch settings.
inline constexpr const char* VD_FAX_PRINTER = "Telvex Manager Printer";
// The largest print scale of the command line: beyond it a drawing would
// print on millions of pages.
inline constexpr double kVgMaxBatchScale = 1000.0;

// The application commands with their numbers.
inline constexpr unsigned ID_CLOSE_ALL = 32919;
inline constexpr unsigned ID_HELP_CONTENTS = 32920;
inline constexpr unsigned ID_SCAN_SELECT_SOURCE = 32996;
inline constexpr unsigned ID_SCAN_ACQUIRE = 32997;
// The help the help command opens, in the folder "help" of the
// application directory.
inline constexpr const char* VD_HELP_FILE = "Dravelin.html";

class VcApp : public dvui::DvWinApp, public VcFrameHost {
public:
    VcApp();
    ~VcApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    bool OnIdle(long count) override;
    // Commands that wait for their work stop here.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;

    // Carries out the command line's shell command; false ends the program
    // (after a batch print, with the exit code set).
    bool ProcessShellCommand(const VcCommandLine& cl);
    // Reads the program's options into the batch fields; 1.
    int ParseBatchOptions(const VcCommandLine& cl);
    // Clears the batch fields; the overlay records are freed.
    void ResetBatchOptions();

    // A request of a second start, made in the caller's folder `folder`:
    // opens the file, or with "-p" prints the files of its command line as
    // one batch run, each in a frame of its own, telling what happened in
    // *reply (never in a message box). False when a file was not opened or
    // printed.
    bool HandOverReceived(const std::string& file, const std::vector<std::string>& args,
                          const std::string& folder, std::string* reply);
    // A request of a second start, taken as it comes: requests wait in line
    // and are done from the event loop, one at a time, never inside another
    // (whose message box may be showing). A direct batch print answers its
    // caller through `answer` when it is done (1 printed, 2 not, with what
    // it has to say); any other request has its answer already.
    struct HandOverJob {
        std::string file;
        std::vector<std::string> args;
        std::string folder;
        std::function<void(dvui::LRESULT, const std::string&)> answer;
    };
    void QueueHandOver(HandOverJob job);
    // Requests waiting for their turn (the one under way not counted).
    size_t HandOversWaiting() const { return handOvers_.size(); }
    // A request is under way or a modal box or dialog waits for the user: a
    // direct batch print handed over now would wait for the user too, and
    // is left to its caller.
    bool AskingTheUser() const;
    // A batch print run: each file opens in a frame of its own, prints
    // directly (or through the print dialog with -g) and, printed directly
    // or when `closeAll`, closes again. Relative outputs go to `folder`;
    // two files of the run never write one output. False when a file was
    // not printed.
    bool PrintInBatch(const std::vector<std::string>& files, const VcCommandLine& cl,
                      const std::string& folder, bool closeAll);
    // The file a direct batch print of the child's document writes (the -t
    // file, else "<document name>.pdf" in `folder`); false, with the reason,
    // when it cannot be written as named or a file of the run wrote it.
    bool BatchOutput(VcChildFrame* child, const VcCommandLine& cl, const std::string& folder,
                     const std::set<std::string>& written, std::string* out, std::string* why);
    // While a handed-over batch job runs, what the program would show goes
    // here; null otherwise.
    std::string* BatchReply() const { return batchReply_; }

    // Opening files.
    dvui::DvWnd* OpenDocumentFile(const char* path) override;
    VcChildFrame* OpenFile(VcString path, short newWindow);
    void OnFileOpen();
    // The files chosen in the File Open dialog, as the command opens them.
    void OpenChosenFiles(const std::vector<std::string>& paths);
    VcChildFrame* OpenZipPackage(const char* path, short replace, VcChildFrame* child);
    // The folders of opened packages that no document of a child frame
    // (other than `leaving`) comes from any more are removed.
    void ReleasePackageFolders(const VcChildFrame* leaving);
    VcChildFrame* OpenAssemblyListFile(const char* path, short replace, VcChildFrame* child);
    // How a package's or list's files open in the program.
    VcOpenRoad Road();
    short CheckCompareDimension(VcString& path, short currentKind);
    void AddToRecentFileList(const char* path) override;

    // The printer of the print set-up, which every print dialog starts
    // from (the system's default printer at first).
    dvp::DvPrinter* PrinterDefaults() override;

    // Commands.
    void OnFileNew();
    // The page set-up of the printer defaults: paper and orientation.
    void OnFilePrintSetup();
    void OnCloseAll();
    // Exit. A box or dialog open beneath (reached past its modality, as
    // assistive technology does) is closed with its escape answer first,
    // and the main window closes once the loops that ran them have ended:
    // a window closed beneath a running box would take the box with it.
    // `below` is the loop level the exit waits to get under.
    void OnAppExit(int below = 0);
    // Two documents chosen in the compare dialog (of open frames or from
    // disk) side by side in a new compare frame; the frames that gave their
    // documents close. 1 when the compare stands.
    short OnCompare();
    // The help's contents page opened as a page of its own; message 61661
    // when it is missing, 61662 when it does not open.
    void OnHelp();
    void OnScanSelectSource();
    // A scanned page opens as a new picture with unsaved changes.
    void OnScanAcquire();
    void OnAppAbout();
    void OnOpenRecentFile(unsigned id);
    // The options dialog applied: the main frame's markup pickers and every
    // open view follow.
    void OptionsApplied(const VcOptionDlg& dialog);

    VcMainFrame* MainFrame() const;

    // ---- VcFrameHost: what the child frames ask of the application ----
    // The command line's batch print settings, taken from the members below.
    bool BatchPrint(VcBatchPrint& settings) const override;
    void PrintDone(short result) override { printResult = result; }
    std::string PrintToPrinter() const override { return batchPrintTo; }
    const VcHeaderFooter* HeaderFooter() const override { return headerFooter; }
    std::string RegistryKeyName() const override { return RegistryKey(); }
    dvui::DvWnd* MainWindow() const override;
    // A file in a frame of its own, where the program opens files.
    bool OpenDocument(const VcString& path) override;
    void AddToRecentFiles(const VcString& path) override;
    VcToolWindows* ToolWindows() override { return &toolWindows; }
    VcStatusBar* StatusBar() const override { return statusBar; }
    VcOutputDlg* OutputBar() const override;
    VcProgressWnd* ProgressWindow() const override { return progressWnd; }
    VcProgressWnd* MakeProgressWindow() override;
    void ShowColorToolBar(bool show) override;
    // The status bar's document panes empty once the last frame goes; the
    // frame's packages go with its documents.
    void FrameClosing(const VcChildFrame& frame) override;

    // Set when the program was started to show windows on a screen: Qt
    // falls back to drawing off screen when that screen cannot be reached,
    // and the program then says so and ends.
    bool screenRequired = false;

    dvp::DvModule resourceModule = nullptr;
    VcProgressWnd* progressWnd = nullptr; // owned
    VcStatusBar* statusBar = nullptr;     // the main frame's
    char batchPrinter[260] = {};
    short batchPaper = 0;
    short batchOrientation = 0;
    char batchPrintText[260] = {};
    double batchScale = -1.0;
    std::string batchOptionError; // why the last options cannot be printed by; empty when they can
    double batchOffsetX = 0.0;
    double batchOffsetY = 0.0;
    VS_BATCH_TEXT* batchTexts = nullptr; // owned, newest first
    VS_BATCH_IMAGE* batchImages = nullptr;
    VS_BATCH_LINE* batchLines = nullptr; // no option fills these two
    VS_BATCH_ARC* batchArcs = nullptr;
    std::uint32_t batchNoFlag = 0;
    std::uint32_t batchHeaderSet = 0;
    std::uint32_t batchFooterSet = 0;
    VcString batchHeader;
    VcString batchFooter;
    short batchFax = 0;
    char batchFaxName[64] = {};
    char batchFaxNumber[64] = {};
    // Result of the last print command: 0 printed, 1 failed, -1 none ran.
    short printResult = -1;
    // The printer a batch print's print-to names, while it runs.
    std::string batchPrintTo;
    // The application's header and footer record (owned), made by the
    // print set-up; null until then.
    VcHeaderFooter* headerFooter = nullptr;
    // The tool windows and view dialogs all the application's views share.
    VcToolWindows toolWindows;

private:
    // The logo for a moment, unless printing in batch.
    void ShowLogo();
    // Frees the overlay records the batch fields hold.
    void FreeOverlays();

    // The folders the opened packages were unpacked into.
    std::vector<std::string> packageFolders_;
    std::unique_ptr<dvp::DvPrinter> printerDefaults_;
    std::string* batchReply_ = nullptr;
    std::deque<HandOverJob> handOvers_;
    bool handingOver_ = false;
    // A request's turn comes later: it finds out whether the application is
    // still there.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    // Does the waiting requests in order; a call while one is under way
    // leaves them to it.
    void RunHandOvers();

    // One line of a batch run for the caller: standard error, or the reply
    // of a handed-over job.
    void BatchSay(const std::string& text);
    // A file for a batch job: always in a frame of its own.
    VcChildFrame* OpenForBatch(const std::string& path);
};

// 1: every file the File Open command opens gets its own child frame; 0:
// the chosen files go into the active child. Initially 1.
extern short openInNewWindow;
// The filter chosen last in the File Open dialog (1-based).
extern int lastOpenFilter;

// The application object of the process, or null.
VcApp* VcGetApp();
// The application's tool windows; an empty set while there is no
// application.
const VcToolWindows& VgAppToolWindows();

// What the running instance made of a request.
struct VcHandOverResult {
    bool ok = true;    // it opened (and printed) everything
    std::string reply; // what it says about it, line by line
    // With result 1: nobody holds the instance's name (the start may serve),
    // or the instance asks its user something (a direct batch print is then
    // the start's own).
    bool noInstance = false;
    bool busy = false;
};

// 0 when the request went to the running instance, 1 when the program must
// start on its own. File names are sent as absolute paths, with the current
// folder; the running instance's answer lands in *result. An instance that
// holds the name but is still starting is waited for.
short VgHandOverToRunningInstance(const std::string& file, const std::vector<std::string>& args,
                                  VcHandOverResult* result = nullptr);

// The program's message-box function for the kernel: the text, or string
// resourceId of the resource library, in a box of that type.
int VgAppMessageBox(const char* text, unsigned int resourceId, unsigned int type);
