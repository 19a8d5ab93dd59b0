#include "VcApp.h"
#include "dravelin_docframe/VcFtp.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"
#include "dravelin_docframe/VcSettingsDlgs.h"

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"
#include "dvplatform/DvPaths.h"

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgDrawThread.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"
#include "corvane/VgVectorFont.h"

#include "dvui/DvInstance.h"
#include "dvui/DvMessageBox.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcCompareView.h"
#include "dravelin_view/VcLayerDialogs.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcCommandStates.h"
#include "dravelin_docframe/VcConferenceLink.h"
#include "VcCrashReporter.h"
#include "VcMainFrame.h"
#include "dravelin_view/VcPrinter.h"
#include "dvpaint/DvPrinter.h"
#include "dvui/DvPrint.h"
#include "dravelin_docframe/VcProgressWnd.h"
#include "VcTestOptions.h"
#include "dravelin_docframe/VcHostDialogs.h"
#include "dravelin_docframe/VcScan.h"
#include "dravelin_docframe/VgUnzip.h"

namespace {

// The product's release date, shown in the About box and the crash report.
constexpr const char* kReleaseDate = "Aug 26 2002";

// Texts the program needs when the resource library itself is missing.
const char* BuiltInText(unsigned id) {
    switch (id) {
    case 62701:
        return "The resource library textpack cannot be loaded. Dravelin stops.";
    default:
        return nullptr;
    }
}

// What the readers trace (what a load left out, why one failed) is for the
// user: the output window shows it, on the user-interface thread whatever
// thread loads. Without the main frame (at start-up, in a batch print) it
// goes to the standard error.
void TraceToOutput(char* text) {
    if (!text || !*text)
        return;
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    dvui::DvRunOnUiThread([line] {
        VcApp* app = VcGetApp();
        VcMainFrame* frame = app ? app->MainFrame() : nullptr;
        if (frame && frame->outputBar.IsCreated() && vgGVariable.messageMode != 1) {
            frame->outputBar.AddText(VcString((line + "\r\n").c_str()));
            return;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

// Office and script documents show in windows of their own, which their
// plug-ins make with the program's window layer.
void ShowDocumentWindow(void* window) {
    static_cast<dvui::DvWnd*>(window)->ShowWindow(dvui::SW_SHOW);
}

// The draw thread's hand-over: queued for the user-interface loop.
void PostToUi(VgUiTask task, void* data) {
    dvui::DvRunOnUiThread([task, data] { task(data); }, true);
}

template <size_t N> void CopyText(char (&to)[N], const std::string& from) {
    // Option texts are cut at 255 characters, as the view takes them.
    size_t n = std::min<size_t>(from.size(), std::min<size_t>(N - 1, 255));
    from.copy(to, n);
    to[n] = '\0';
}

// The text of an overlay option after its first `count` numbers (blanks
// inside it kept); false when not every number could be read.
bool SplitOverlay(const std::string& value, int count, double* numbers, std::string* rest) {
    const char* p = value.c_str();
    const char* const last = p + value.size();
    for (int i = 0; i < count; ++i) {
        p = dvp::ReadNumber(p, last, numbers[i]);
        if (!p)
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    *rest = p;
    return true;
}

// The logo "Logo.bmp" of the application directory, shown for 800 ms.
void ShowLogoWindow() {
    std::string path = std::string(vgGVariable.appDirectory) + "/Logo.bmp";
    QPixmap pixmap(QString::fromStdString(path));
    if (pixmap.isNull())
        return;
    auto* logo = new QLabel;
    logo->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    logo->setPixmap(pixmap);
    logo->setFrameStyle(QFrame::Box | QFrame::Plain);
    logo->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        logo->move(screen->geometry().center() - logo->rect().center());
    logo->show();
    logo->repaint();
    QTimer::singleShot(800, logo, [logo] { logo->deleteLater(); });
}

} // namespace

VcApp* VcGetApp() {
    return static_cast<VcApp*>(dvui::DvGetApp());
}

const VcToolWindows& VgAppToolWindows() {
    static const VcToolWindows none;
    const VcApp* app = VcGetApp();
    return app ? app->toolWindows : none;
}

int VgAppMessageBox(const char* text, unsigned int resourceId, unsigned int type) {
    VcString shown;
    VcApp* app = VcGetApp();
    if (text) {
        shown = text;
    } else if (!shown.LoadStringA(resourceId)) {
        const char* builtIn = BuiltInText(resourceId);
        shown = builtIn ? builtIn : "";
        if (!builtIn)
            shown.Format("Resource ID[%u] not registered.!!!", resourceId);
    }
    // A job handed over from another start tells its caller, not this
    // screen; a question takes its default answer.
    if (std::string* reply = app ? app->BatchReply() : nullptr) {
        *reply += shown.GetString();
        *reply += "\n";
        return dvui::DvDefaultAnswer(type);
    }
    return dvui::DvMessageBox(shown.GetString(), type);
}

VcApp::VcApp() : DvWinApp("Dravelin") {
    commands_.OnCommand(dvui::ID_FILE_NEW, [this] { OnFileNew(); });
    commands_.OnCommand(dvui::ID_FILE_OPEN, [this] { OnFileOpen(); });
    commands_.OnCommand(ID_CLOSE_ALL, [this] { OnCloseAll(); });
    commands_.OnCommand(dvui::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    commands_.OnCommand(ID_HELP_CONTENTS, [this] { OnHelp(); });
    commands_.OnCommand(ID_SCAN_SELECT_SOURCE, [this] { OnScanSelectSource(); });
    commands_.OnCommand(ID_SCAN_ACQUIRE, [this] { OnScanAcquire(); });
    commands_.OnCommand(dvui::ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands_.OnCommand(dvui::ID_APP_EXIT, [this] { OnAppExit(); });
    commands_.OnUpdate(dvui::ID_FILE_MRU_FILE1, [this](dvui::DvCmdUI& ui) {
        ui.Enable(m_pRecentFileList && !m_pRecentFileList->Entries().empty());
    });
    commands_.OnCommandRange(dvui::ID_FILE_MRU_FILE1, dvui::ID_FILE_MRU_FILE16,
                             [this](unsigned id) { OnOpenRecentFile(id); });
    commands_.OnCommand(ID_OPTIONS, [this] {
        VcOptionDlg dlg(m_pMainWnd);
        dlg.onApplied = [this](const VcOptionDlg& d) { OptionsApplied(d); };
        dlg.SetActivePage(0);
        dlg.Run();
    });
    commands_.OnCommand(ID_PEN_COLORS, [this] { VcColorSettingDlg().Run(m_pMainWnd); });
    commands_.OnCommand(ID_SHX_FONTS, [this] { VcShxFontDlg().Run(m_pMainWnd); });
    commands_.OnCommand(ID_APERTURES, [this] { VcApertureDlg().Run(m_pMainWnd); });
    commands_.OnCommand(ID_COMPARE, [this] { OnCompare(); });
    toolWindows.dialogs = VgMakeHostDialog;
    toolWindows.hasDialog = VgHasHostDialog;
    toolWindows.makePrintSetup = [this](VcView* view) {
        return VgMakePrintSetup(view, &headerFooter);
    };
}

void VcApp::OptionsApplied(const VcOptionDlg& d) {
    VcMainFrame* frame = MainFrame();
    if (!frame)
        return;
    frame->colorPicker.SetColor(vgGVariable.markupColor);
    frame->lineStylePicker.width = vgGVariable.markupWidth;
    if (frame->lineStylePicker.IsCreated())
        frame->lineStylePicker.Redraw();
    if (frame->colorToolBar.IsCreated())
        frame->colorToolBar.Invalidate();
    // The active child first, then those after it, then those before.
    std::vector<dvui::DvMDIChildWnd*> children = frame->MDIChildren();
    auto active = std::find(children.begin(), children.end(), frame->MDIGetActive());
    if (active != children.end())
        std::rotate(children.begin(), active, children.end());
    for (dvui::DvMDIChildWnd* c : children) {
        auto* child = dynamic_cast<VcChildFrame*>(c);
        VcView* view = child ? child->view : nullptr;
        if (!view)
            continue;
        if (auto* first = static_cast<VcFile*>(view->model.files.GetHead()))
            first->OnIP_Display_Alias_Set(unsigned(d.general.aliasMode),
                                          unsigned(d.general.aliasLevel), 0);
        view->gl.backColor = d.general.backColor;
        view->Invalidate(true);
    }
}

void VcApp::OnAppExit(int below) {
    const int level = QThread::currentThread()->loopLevel();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && (below == 0 || level < below)) {
        if (m_pMainWnd)
            m_pMainWnd->SendMessage(dvui::WM_CLOSE);
        return;
    }
    if (modal) {
        below = below == 0 ? level : std::min(below, level);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Asked again once the loop has had its turn; the application object is
    // looked up then, as a test may have ended it.
    QTimer::singleShot(20, QCoreApplication::instance(), [below] {
        if (VcApp* app = VcGetApp())
            app->OnAppExit(below);
    });
}

VcApp::~VcApp() {
    delete progressWnd;
    delete headerFooter;
    FreeOverlays();
}

VcMainFrame* VcApp::MainFrame() const {
    return dynamic_cast<VcMainFrame*>(m_pMainWnd);
}

// ---- the child frames' host ----

bool VcApp::BatchPrint(VcBatchPrint& settings) const {
    settings.printer = batchPrinter;
    settings.paper = batchPaper;
    settings.orientation = batchOrientation;
    settings.scale = batchScale;
    settings.offsetX = batchOffsetX;
    settings.offsetY = batchOffsetY;
    settings.fax = batchFax;
    settings.faxName = batchFaxName;
    settings.faxNumber = batchFaxNumber;
    settings.texts = batchTexts;
    settings.images = batchImages;
    settings.lines = batchLines;
    settings.arcs = batchArcs;
    settings.header = batchHeaderSet ? batchHeader.GetString() : nullptr;
    settings.footer = batchFooterSet ? batchFooter.GetString() : nullptr;
    return true;
}

dvui::DvWnd* VcApp::MainWindow() const {
    return MainFrame();
}

bool VcApp::OpenDocument(const VcString& path) {
    return OpenFile(path, 0) != nullptr;
}

void VcApp::AddToRecentFiles(const VcString& path) {
    AddToRecentFileList(path.GetString());
}

VcOutputDlg* VcApp::OutputBar() const {
    VcMainFrame* main = MainFrame();
    return main ? &main->outputBar : nullptr;
}

VcProgressWnd* VcApp::MakeProgressWindow() {
    if (!progressWnd) {
        progressWnd = new VcProgressWnd;
        progressWnd->Create(nullptr);
    }
    return progressWnd;
}

void VcApp::ShowColorToolBar(bool show) {
    if (VcMainFrame* main = MainFrame())
        main->ShowColorToolBar(show ? 1 : 0);
}

void VcApp::FrameClosing(const VcChildFrame& frame) {
    VcMainFrame* main = MainFrame();
    if (statusBar && main && main->MDIChildren().size() <= 1)
        for (int pane = 1; pane <= 3; ++pane)
            statusBar->SetPaneText(pane, "");
    ReleasePackageFolders(&frame);
}

bool VcApp::InitInstance() {
    VcCommandLine cl = VgParseCommandLine(m_args);
    // Test switches change the plug-in table before anything is loaded.
    VcTestOptions test = VgReadTestOptions(cl);
    VgApplyTestPlugins(test);
    // 1. The settings file; 2. the command line (read above).
    LoadInitFile(nullptr);
    const bool printing = cl.shellCommand == VcShellCommand::FilePrint ||
                          cl.shellCommand == VcShellCommand::FilePrintTo;
    if (cl.Has('p'))
        vgGVariable.messageMode = 1; // batch print: messages to standard error
    // A crash offers its dialog only where someone can see it.
    VcCrashReporter::SetDialogAllowed(vgGVariable.messageMode != 1 && !dvui::DvIsHeadless());
    // 3. A request for the running instance is handed over; a print job
    // goes whole, and its result comes back as this start's own.
    if (!cl.embedding && !cl.automation && !cl.files.empty() &&
        (cl.shellCommand == VcShellCommand::FileOpen || printing)) {
        // A start that shows windows claims the instance's name first: of
        // starts at the same moment exactly one serves, and the others hand
        // their requests to it, waiting while it starts. A batch print
        // never serves.
        const bool mayServe = vgGVariable.messageMode != 1;
        bool handed = false;
        bool ok = true;
        const size_t requests = printing ? 1 : cl.files.size();
        for (size_t i = 0; i < requests; ++i) {
            VcHandOverResult result;
            bool given = false;
            // An instance that ended before it listened leaves the name to
            // be claimed again (a lock that cannot be had at all is not
            // tried for ever).
            for (int claim = 0; claim < 10; ++claim) {
                if (mayServe && i == 0 && dvui::DvTakeInstanceLock(VD_INSTANCE_NAME))
                    break;
                result = VcHandOverResult();
                given = VgHandOverToRunningInstance(cl.files[i], m_args, &result) == 0;
                if (given || !mayServe || i != 0 || !result.noInstance)
                    break;
            }
            std::fputs(result.reply.c_str(), stderr);
            if (!given)
                break;
            handed = true;
            ok = ok && result.ok;
        }
        if (handed) {
            SetExitCode(ok ? 0 : 1);
            return false;
        }
    }
    if (test.slowStartMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(test.slowStartMs));
    if (screenRequired && !printing && dvui::DvIsHeadless()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "dravelin: no display to show the windows on (%s%s cannot be reached); "
                     "batch printing (-p) works without one\n",
                     display && *display ? "DISPLAY " : "the screen the environment names",
                     display && *display ? display : "");
        SetExitCode(1);
        return false;
    }
    // The panes open what they list through the application. Set here, not
    // in the constructor: the program's application object is built before
    // the panes' file initialises this variable, which would empty it.
    vgFtpOpener = [this](const std::string& path) {
        if (VgIsZipPackage(path.c_str()))
            OpenZipPackage(path.c_str(), 0, nullptr);
        else if (VgIsAssemblyListFile(path.c_str()))
            OpenAssemblyListFile(path.c_str(), 0, nullptr);
        else
            OpenFile(VcString(path.c_str()), 0);
    };
    // 6. and 7. No windows yet; the kernel's messages come to us.
    progressWnd = nullptr;
    statusBar = nullptr;
    VgTraceFunc = TraceToOutput;
    VgAfxMessageBoxFunc = VgAppMessageBox;
    VgShowWindowFunc = ShowDocumentWindow;
    // Boxes and reports raised on the draw thread wait for nobody.
    VgPostToUiFunc = PostToUi;
    // 8. The resource library.
    resourceModule = vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0);
    if (!resourceModule) {
        VgAppMessageBox(nullptr, 62701, dvp::MB_ICONERROR);
        SetExitCode(2);
        return false;
    }
    // 9. The profile and four recent files.
    SetRegistryKey("KVT");
    LoadStdProfileSettings(4);
    // 10. The progress window, hidden.
    progressWnd = new VcProgressWnd;
    progressWnd->Create(nullptr);
    // 11. The main frame.
    auto* frame = new VcMainFrame;
    if (!frame->LoadFrame(vgGVariable.messageMode != 1)) {
        SetExitCode(2);
        return false;
    }
    m_pMainWnd = frame;
    statusBar = frame->StatusBar();
    // 12. Conferencing: the view's commands, the status bar and the views.
    VcConferenceLink::Install(toolWindows,
                              {[this](const std::string& text) {
                                   if (statusBar)
                                       statusBar->SetPaneText(0, text.c_str());
                               },
                               [this](const std::string& peer, const std::string& line) {
                                   VcMainFrame* main = MainFrame();
                                   VcChildFrame* child = main ? main->ActiveChild() : nullptr;
                                   if (child && child->view)
                                       child->view->ReceiveMarkupCommand(peer, line);
                               }});
    // 13. The logo, unless printing in batch.
    if (vgGVariable.messageMode != 1)
        ShowLogo();
    // 14. and 15. Dropped files, then the frame in its stored placement
    // (hidden while printing in batch).
    frame->DragAcceptFiles(true);
    m_nCmdShow = dvui::SW_SHOWMAXIMIZED;
    frame->RestorePlacement(vgGVariable.messageMode == 1 ? 0 : 1);
    // 16. What the command line asks for.
    if (!ProcessShellCommand(cl))
        return false;
    VgScheduleTestFault(test);
    VgScheduleTestScreenshot(test);
    return true;
}

int VcApp::ExitInstance() {
    VcConferenceLink::Uninstall(toolWindows);
    if (m_pMainWnd)
        m_pMainWnd->DestroyWindow();
    dvui::DvPumpMessages();
    // No package's members outlive the program.
    for (const std::string& folder : packageFolders_)
        VgRemovePackageFolder(folder);
    packageFolders_.clear();
    delete progressWnd;
    progressWnd = nullptr;
    // The settings go back only after a start that read them for a window.
    if (resourceModule)
        WriteInitFile();
    VgExitVectorFont();
    VgAfxMessageBoxFunc = nullptr;
    VgShowWindowFunc = nullptr;
    VgTraceFunc = nullptr;
    VgPostToUiFunc = nullptr;
    vgFtpOpener = nullptr;
    FreeOverlays();
    return DvWinApp::ExitInstance();
}

bool VcApp::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    return VgStopWaitingCommand(id, ui, toolWindows) || DvWinApp::OnCmdMsg(id, ui);
}

bool VcApp::OnIdle(long count) {
    if (VcMainFrame* frame = MainFrame())
        if (VcChildFrame* child = frame->ActiveChild(); child && child->view && child->view->spinOn)
            child->view->SendMessage(dvui::WM_USER + 35);
    return DvWinApp::OnIdle(count);
}

bool VcApp::ProcessShellCommand(const VcCommandLine& cl) {
    switch (cl.shellCommand) {
    case VcShellCommand::FileNew:
        return m_pMainWnd != nullptr;
    case VcShellCommand::FileOpen:
        m_nCmdShow = dvui::SW_SHOWNORMAL;
        for (const std::string& file : cl.files) {
            ParseBatchOptions(cl);
            OpenDocumentFile(file.c_str());
        }
        return true;
    case VcShellCommand::FilePrint:
    case VcShellCommand::FilePrintTo: {
        m_nCmdShow = dvui::SW_HIDE;
        bool ok = !cl.files.empty();
        if (!ok)
            BatchSay("-p names no file to print");
        else
            ok = PrintInBatch(cl.files, cl, dvp::CurrentDirectory(), true);
        SetExitCode(ok ? 0 : 1);
        return false;
    }
    case VcShellCommand::FileDDE:
        m_nCmdShow = dvui::SW_SHOWNORMAL;
        return true;
    case VcShellCommand::AppUnregister:
        // Nothing is registered with the system here.
        return false;
    }
    return false;
}

int VcApp::ParseBatchOptions(const VcCommandLine& cl) {
    batchOptionError.clear();
    for (const VcOption& o : cl.options) {
        switch (o.letter) {
        case 'h':
            batchHeader = o.value.substr(0, 255).c_str();
            batchHeaderSet = 1;
            break;
        case 'f':
            batchFooter = o.value.substr(0, 255).c_str();
            batchFooterSet = 1;
            break;
        case 'w': {
            double n[5];
            std::string rest;
            if (!SplitOverlay(o.value, 5, n, &rest))
                break;
            auto* t = new VS_BATCH_TEXT{n[0], n[1], n[2], n[3], n[4], {}, batchTexts};
            CopyText(t->text, rest);
            batchTexts = t;
            break;
        }
        case 'i': {
            double n[4];
            std::string rest;
            if (!SplitOverlay(o.value, 4, n, &rest))
                break;
            auto* im = new VS_BATCH_IMAGE{n[0], n[1], n[2], n[3], {}, batchImages};
            CopyText(im->path, rest);
            batchImages = im;
            break;
        }
        case 'n':
            batchNoFlag = 1;
            break;
        case 'v':
            CopyText(batchFaxName, o.value);
            break;
        case 'c':
            CopyText(batchFaxNumber, o.value);
            break;
        case 'd':
            CopyText(batchPrintText, o.value);
            break;
        case 't':
            CopyText(batchPrinter, o.value);
            batchFax = std::strcmp(batchPrinter, VD_FAX_PRINTER) == 0 ? 1 : 0;
            break;
        case 's': {
            // A decimal comma is read as the point, whatever the locale; a
            // scale that is no length ratio the pages can hold is refused.
            std::string text = o.value;
            if (text.find('.') == std::string::npos &&
                std::count(text.begin(), text.end(), ',') == 1)
                text[text.find(',')] = '.';
            double scale = 0.0;
            if (dvp::ParseNumber(text, scale) && scale > 0.0 && scale <= kVgMaxBatchScale)
                batchScale = scale;
            else
                batchOptionError = "-s" + o.value +
                                   " is no print scale: give a number above 0 and up to 1000 (1 "
                                   "prints a millimetre as a millimetre)";
            break;
        }
        case 'r':
            batchOrientation = o.value == "1" ? 1 : o.value == "2" ? 2 : 0;
            break;
        case 'a':
            batchPaper = VgPaperCode(o.value);
            break;
        case 'e':
            vgGVariable.reloadFlag = 1;
            break;
        default:
            break;
        }
    }
    return 1;
}

void VcApp::FreeOverlays() {
    VgFreeOverlays(batchTexts);
    VgFreeOverlays(batchImages);
    VgFreeOverlays(batchLines);
    VgFreeOverlays(batchArcs);
    batchTexts = nullptr;
    batchImages = nullptr;
    batchLines = nullptr;
    batchArcs = nullptr;
}

void VcApp::ResetBatchOptions() {
    batchPrinter[0] = 0;
    batchPaper = 0;
    batchOrientation = 0;
    batchPrintText[0] = 0;
    batchScale = -1.0;
    batchOffsetX = batchOffsetY = 0.0;
    // Every view that took the overlay lists holds copies of its own.
    FreeOverlays();
    batchNoFlag = 0;
    batchHeaderSet = batchFooterSet = 0;
    batchHeader.Empty();
    batchFooter.Empty();
    batchFax = 0;
    batchFaxName[0] = batchFaxNumber[0] = 0;
}

bool VcApp::HandOverReceived(const std::string& file, const std::vector<std::string>& args,
                             const std::string& folder, std::string* reply) {
    VcCommandLine cl = VgParseCommandLine(args);
    if (!cl.Has('p')) {
        ParseBatchOptions(cl);
        return OpenDocumentFile(file.c_str()) != nullptr;
    }
    std::vector<std::string> files = cl.files;
    if (files.empty())
        files.push_back(file);
    const std::string where = folder.empty() ? dvp::CurrentDirectory() : folder;
    // Printing through the dialog is the user's to see here; a direct job
    // reports to its caller only.
    if (cl.Has('g'))
        return PrintInBatch(files, cl, where, false);
    std::string local;
    std::string* before = batchReply_;
    batchReply_ = reply ? reply : &local;
    const bool ok = PrintInBatch(files, cl, where, false);
    batchReply_ = before;
    std::fputs(local.c_str(), stderr);
    return ok;
}

bool VcApp::AskingTheUser() const {
    return handingOver_ || QApplication::activeModalWidget() != nullptr;
}

void VcApp::QueueHandOver(HandOverJob job) {
    handOvers_.push_back(std::move(job));
    dvui::DvRunOnUiThread(
        [this, alive = std::weak_ptr<char>(alive_)] {
            if (alive.lock())
                RunHandOvers();
        },
        true);
}

void VcApp::RunHandOvers() {
    if (handingOver_)
        return;
    handingOver_ = true;
    while (!handOvers_.empty()) {
        HandOverJob job = std::move(handOvers_.front());
        handOvers_.pop_front();
        std::string reply;
        const bool ok =
            HandOverReceived(job.file, job.args, job.folder, job.answer ? &reply : nullptr);
        if (job.answer)
            job.answer(ok ? 1 : 2, reply);
    }
    handingOver_ = false;
}

void VcApp::BatchSay(const std::string& text) {
    if (batchReply_)
        *batchReply_ += "dravelin: " + text + "\n";
    else
        std::fprintf(stderr, "dravelin: %s\n", text.c_str());
}

bool VcApp::PrintInBatch(const std::vector<std::string>& files, const VcCommandLine& cl,
                         const std::string& folder, bool closeAll) {
    bool ok = true;
    std::set<std::string> written;
    const bool dialog = cl.Has('g');
    batchPrintTo = cl.shellCommand == VcShellCommand::FilePrintTo ? cl.printerName : "";
    for (const std::string& file : files) {
        ParseBatchOptions(cl);
        if (!batchOptionError.empty()) {
            BatchSay(file + " is not printed: " + batchOptionError);
            ResetBatchOptions();
            ok = false;
            continue;
        }
        VcChildFrame* child = OpenForBatch(file);
        if (!child || !child->view) {
            ResetBatchOptions();
            BatchSay(file + " cannot be opened; nothing printed");
            ok = false;
            continue;
        }
        // A drawing or model of which nothing can be drawn would print a
        // blank page; so would one too far out for OpenGL's precision, when
        // it prints through OpenGL.
        const VcModel& model = child->view->model;
        const short kind = model.dimKind;
        if (kind == VD_KIND_2D || kind == VD_KIND_3D || kind == VD_KIND_FACET) {
            VcMinMax box;
            child->view->model.GetMBox(&box);
            // The model's box falls back on the view's when its documents
            // hold nothing shown (all left out of the view, say).
            bool empty = true;
            VgForEach<VcFile>(model.files, [&](VcFile* doc) {
                VcMinMax b;
                if (doc->shown)
                    doc->GetMBox(&b);
                empty = empty && !(b.min.x <= b.max.x);
            });
            if (empty)
                box.InitValue();
            std::string why;
            const VdDrawability d = VgBoxDrawability(box, &why);
            if (d == VdDrawability::NotDrawable ||
                (d == VdDrawability::Coarse && VgDrawsByOpenGL(child->view->gl, model, 2))) {
                BatchSay(file + " is not printed: it " + why);
                ok = false;
                child->SendMessage(dvui::WM_CLOSE);
                continue;
            }
        }
        std::string out;
        if (!dialog) {
            std::string why;
            if (!BatchOutput(child, cl, folder, written, &out, &why)) {
                BatchSay(file + " is not printed: " + why);
                ok = false;
                child->SendMessage(dvui::WM_CLOSE);
                continue;
            }
            std::snprintf(child->view->printOutputPath, sizeof child->view->printOutputPath, "%s",
                          out.c_str());
        }
        printResult = -1;
        child->view->SendCommand(dialog ? dvui::ID_FILE_PRINT : dvui::ID_FILE_PRINT_DIRECT);
        if (printResult != 0) {
            BatchSay("printing " + file + " failed");
            ok = false;
        } else if (!dialog && !out.empty()) {
            std::error_code ec;
            written.insert(std::filesystem::weakly_canonical(out, ec).string());
        }
        if (!dialog || closeAll)
            child->SendMessage(dvui::WM_CLOSE);
    }
    batchPrintTo.clear();
    return ok;
}

bool VcApp::BatchOutput(VcChildFrame* child, const VcCommandLine& cl, const std::string& folder,
                        const std::set<std::string>& written, std::string* out, std::string* why) {
    std::string printer;
    for (const VcOption& o : cl.options)
        if (o.letter == 't')
            printer = o.value;
    // The name is taken whole or not at all.
    if (printer.size() > 255) {
        *why = "the printer or file given with -t has more than 255 characters (" +
               printer.substr(0, 40) + "...)";
        return false;
    }
    std::filesystem::path path;
    if (VgPrinterNamesFile(printer)) {
        path = printer[0] == '/' ? std::filesystem::path(printer)
                                 : std::filesystem::path(folder) / printer;
    } else if (OpenNamedPrinterDC(printer.c_str()) ||
               (printer.empty() && !dvp::DvPrinter::SystemDefaultPrinter().empty()) ||
               cl.shellCommand == VcShellCommand::FilePrintTo) {
        // A printer of the system prints the job itself.
        out->clear();
        return true;
    } else {
        // A file nobody named never replaces one that is there: a file of
        // this run's is refused as before, any other gets a free name.
        const std::string plain =
            std::filesystem::path(VgDefaultPrintFile(*child->view, folder)).lexically_normal();
        std::error_code ec;
        std::string taken;
        const std::string free = VgFreePrintFile(*child->view, folder, &taken);
        if (written.count(std::filesystem::weakly_canonical(plain, ec).string())) {
            path = plain;
        } else if (free.empty()) {
            *why = "its output " + plain + " already exists, as do its numbered names";
            return false;
        } else {
            path = free;
            if (!taken.empty())
                BatchSay("printing to " + std::filesystem::path(free).lexically_normal().string() +
                         ", since " + plain + " already exists");
        }
    }
    const std::string named = path.lexically_normal().string();
    if (named.size() >= sizeof child->view->printOutputPath) {
        *why = "the path of its output is longer than " +
               std::to_string(sizeof child->view->printOutputPath - 1) + " characters: " + named;
        return false;
    }
    std::error_code ec;
    const std::string key = std::filesystem::weakly_canonical(named, ec).string();
    if (written.count(key)) {
        *why = "its output " + named + " is what another file of this run wrote";
        return false;
    }
    *out = named;
    return true;
}

void VcApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList)
        DvWinApp::AddToRecentFileList(path);
}

void VcApp::ShowLogo() {
    if (!dvui::DvIsHeadless())
        ShowLogoWindow();
}

dvp::DvPrinter* VcApp::PrinterDefaults() {
    if (!printerDefaults_)
        printerDefaults_ = std::make_unique<dvp::DvPrinter>();
    return printerDefaults_.get();
}

void VcApp::OnFilePrintSetup() {
    dvui::DvPageSetupDialog(MainFrame(), *PrinterDefaults());
}

void VcApp::OnFileNew() {
    if (VcMainFrame* frame = MainFrame())
        frame->CreateNewChild(new VcChildFrame(this));
}

short VcApp::OnCompare() {
    VcMainFrame* frame = MainFrame();
    if (!frame)
        return 0;
    // The active child first, then those after it, then those before.
    std::vector<dvui::DvMDIChildWnd*> children = frame->MDIChildren();
    auto active = std::find(children.begin(), children.end(), frame->MDIGetActive());
    if (active != children.end())
        std::rotate(children.begin(), active, children.end());
    std::vector<VcCompareEntry> offered;
    for (dvui::DvMDIChildWnd* c : children) {
        auto* child = dynamic_cast<VcChildFrame*>(c);
        VcCompareEntry entry;
        if (child && VgCompareOffer(child->view, &entry))
            offered.push_back(entry);
    }
    VcCompareDlg dialog(std::move(offered));
    if (dialog.DoModal(frame) != dvp::IDOK)
        return 0;
    auto* compare = new VcChildFrame(this);
    if (!frame->CreateNewChild(compare)) {
        VgShowErrorMessage(110, 1);
        return 0;
    }
    const VcCompareEntry first{dialog.firstPath, dialog.firstView};
    const VcCompareEntry second{dialog.secondPath, dialog.secondView};
    if (!compare->view || VgOpenCompareFiles(compare->view, first, second) != 1) {
        compare->DestroyWindow();
        return 0;
    }
    compare->ShowCompare();
    // The frames whose documents moved into the compare are empty now.
    for (VcView* gave : {first.view, second.view})
        if (dvui::DvFrameWnd* source = gave ? gave->GetParentFrame() : nullptr)
            source->DestroyWindow();
    compare->ActivateFrame();
    return 1;
}

void VcApp::OnCloseAll() {
    VcMainFrame* frame = MainFrame();
    if (!frame)
        return;
    // A child that refuses to close (Cancel) ends the walk.
    for (size_t left = frame->MDIChildren().size(); left > 0;) {
        for (dvui::DvMDIChildWnd* child : frame->MDIChildren())
            child->SendMessage(dvui::WM_CLOSE);
        dvui::DvPumpMessages();
        size_t now = frame->MDIChildren().size();
        if (now >= left)
            break;
        left = now;
    }
    if (statusBar)
        for (int pane = 1; pane <= 3; ++pane)
            statusBar->SetPaneText(pane, "");
}

void VcApp::OnHelp() {
    // The help folder sits in the application directory, beside the
    // program; its pages open as a page document of their own.
    const std::string file = std::string(vgGVariable.appDirectory) + "/help/" + VD_HELP_FILE;
    if (!std::ifstream(file)) {
        VgMessageBox(61661);
        return;
    }
    if (!OpenFile(VcString(file.c_str()), 1)) {
        QApplication::beep();
        VgMessageBox(61662);
    }
}

namespace {

// The scan commands' host: the main window, a file opened in a frame of
// its own, the one-page failure as message 62938.
class ProgramScan : public VcScanHost {
public:
    explicit ProgramScan(VcApp& app) : app_(app) {}
    dvui::DvWnd* ScanParent() override { return app_.m_pMainWnd; }
    VcFile* OpenScanned(const std::string& path) override {
        VcChildFrame* child = app_.OpenFile(VcString(path.c_str()), 0);
        VcView* view = child ? child->view : nullptr;
        return view ? static_cast<VcFile*>(view->model.files.GetHead()) : nullptr;
    }
    bool MayReplace(const std::string& path) override {
        VcString text;
        text.Format("%s already exists.\nDo you want to replace it?", path.c_str());
        return dvui::DvMessageBox(text.GetString(), dvp::MB_YESNO | dvp::MB_ICONQUESTION) ==
               dvp::IDYES;
    }
    void OnePageFailed() override { VgMessageBox(62938); }

private:
    VcApp& app_;
};

} // namespace

void VcApp::OnScanSelectSource() {
    VgScanSelectSource(m_pMainWnd);
}

void VcApp::OnScanAcquire() {
    ProgramScan scan(*this);
    VgScanAcquire(scan);
}

void VcApp::OnAppAbout() {
    VcString text;
    text.LoadStringA(62731);
    text += "\nRelease Date : ";
    text += kReleaseDate;
    dvui::DvMessageBox(text.GetString(), dvp::MB_OK | dvp::MB_ICONINFORMATION, "About Dravelin");
}

void VcApp::OnOpenRecentFile(unsigned id) {
    if (!m_pRecentFileList)
        return;
    unsigned index = id - dvui::ID_FILE_MRU_FILE1;
    const auto& entries = m_pRecentFileList->Entries();
    if (index < entries.size())
        OpenFile(VcString(entries[index].c_str()), 0);
}

// ---- the hand-over, sending side ----

short VgHandOverToRunningInstance(const std::string& file, const std::vector<std::string>& args,
                                  VcHandOverResult* result) {
    VcHandOverResult ignored;
    if (!result)
        result = &ignored;
    // The running instance's current directory is its own: every file name
    // of the request goes as an absolute path.
    std::string path = file;
    if (!path.empty() && path[0] != '/')
        path = dvp::CurrentDirectory() + "/" + path;
    VcCommandLine cl = VgParseCommandLine(args);
    std::vector<std::string> tokens = args;
    const std::string cwd = dvp::CurrentDirectory();
    for (std::string& t : tokens)
        if (!t.empty() && t[0] != '/' &&
            std::find(cl.files.begin(), cl.files.end(), t) != cl.files.end())
            t = cwd + "/" + t;
    // "dravelin.tmp": the file name and the command line, two lines, in the
    // user's private folder beside the instance's socket.
    std::string socket = dvui::DvInstanceSocketPath(VD_INSTANCE_NAME);
    std::string tmp = socket.substr(0, socket.rfind('/') + 1) + "dravelin.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return 1;
        out << path << "\n" << VgJoinCommandLine(tokens) << "\n" << cwd << "\n";
        if (!out)
            return 1;
    }
    // The file, the caller's folder, then the command line.
    std::string block = path;
    block += '\0';
    block += cwd;
    block += '\0';
    for (const std::string& t : tokens) {
        block += t;
        block += '\0';
    }
    dvui::DvCopyData data;
    data.dwData = VD_HANDOVER_CODE;
    data.cbData = static_cast<std::uint32_t>(block.size());
    data.lpData = block.data();
    // The running instance answers 1 as soon as it has taken the request;
    // a direct batch print when it is done: 1 printed, 2 something failed.
    dvui::LRESULT answer = 0;
    switch (
        dvui::DvSendToRunningInstance(VD_INSTANCE_NAME, data, 600000, &answer, &result->reply)) {
    case dvui::DvHandOver::Delivered:
        if (answer == VD_HANDOVER_BUSY) {
            result->busy = true;
            break;
        }
        result->ok = answer == 1;
        return 0;
    case dvui::DvHandOver::Unanswered:
        result->ok = false;
        result->reply += "dravelin: the running Dravelin took the request but did not answer\n";
        return 0;
    case dvui::DvHandOver::NoInstance:
        result->noInstance = true;
        break;
    case dvui::DvHandOver::NotListening:
        result->reply += "dravelin: the running Dravelin has not taken requests for two minutes; "
                         "this start goes on by itself\n";
        break;
    case dvui::DvHandOver::Refused:
        break;
    }
    std::remove(tmp.c_str());
    return 1;
}
