#pragma once
// The document frame on its own, without the program: a window of the
// tests' own holds the child frames as the program's main frame does (an MDI
// frame that routes commands to the active child, with the bars the frames
// report into), and a frame host of the tests' own answers for the
// application. The tests' reader plug-in serves the IGES, STEP and CATIA
// ids.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgDrawThread.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcControlBars.h"
#include "dravelin_docframe/VcExplorerPane.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcFtp.h"
#include "dravelin_docframe/VcHostDialogs.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcPickers.h"
#include "dravelin_docframe/VcPrintSetupDlg.h"
#include "dravelin_docframe/VcProgressWnd.h"
#include "dravelin_docframe/VcSettingsDlgs.h"
#include "dravelin_docframe/VcWorkspaceBar.h"
#include "dravelin_docframe/VgPackageOpen.h"
#include "dravelin_docframe/VgUnzip.h"
#include "dravelin_view/VcHeaderFooter.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "ViewTestSupport.h"

namespace at {

// The window the frames live in, in place of the program's main frame: the
// status bar, the markup colour tool bar with its pickers, the output bar
// and the explorer bar with the file and FTP panes, made as the program
// makes them.
class TestFrameWindow : public dvui::DvMDIFrameWnd {
public:
    TestFrameWindow() { SetAutoDelete(false); }
    ~TestFrameWindow() override {
        if (IsCreated())
            DestroyWindow();
    }

    bool Make() { return CreateFrame("Dravelin"); }

    std::vector<VcChildFrame*> Children() {
        std::vector<VcChildFrame*> out;
        for (dvui::DvMDIChildWnd* c : MDIChildren())
            if (auto* child = dynamic_cast<VcChildFrame*>(c))
                out.push_back(child);
        return out;
    }
    VcChildFrame* ActiveChild() const { return dynamic_cast<VcChildFrame*>(MDIGetActive()); }

    // The settings commands an application answers, the child's first: the
    // settings dialogs over this window; the options' Apply is recorded.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override {
        if (dvui::DvMDIFrameWnd::OnCmdMsg(id, ui))
            return true;
        if (id != ID_OPTIONS && id != ID_PEN_COLORS && id != ID_SHX_FONTS && id != ID_APERTURES)
            return false;
        if (ui) {
            ui->Enable(true);
            return true;
        }
        if (id == ID_OPTIONS) {
            VcOptionDlg dlg(this);
            dlg.onApplied = [this](const VcOptionDlg& d) {
                ++optionsApplied;
                appliedBackColor = d.general.backColor;
            };
            dlg.SetActivePage(0);
            dlg.Run();
        } else if (id == ID_PEN_COLORS) {
            VcColorSettingDlg().Run(this);
        } else if (id == ID_SHX_FONTS) {
            VcShxFontDlg().Run(this);
        } else {
            VcApertureDlg().Run(this);
        }
        return true;
    }

    // The colour bar shows with its pickers while a view is in markup mode.
    void ShowColorToolBar(bool show) {
        if (!colorToolBar.IsCreated())
            return;
        ShowControlBar(&colorToolBar, show, false);
        if (show)
            VgShowMarkupPickers(colorToolBar, colorPicker, lineStylePicker, &pickersMade_);
    }

    VcStatusBar statusBar;
    VcToolBar colorToolBar;
    VcOutputDlg outputBar;
    VcWorkspaceBar explorerBar;
    VcColorPicker colorPicker;
    VcLineStylePicker lineStylePicker;
    int optionsApplied = 0;
    dvp::DvColorRef appliedBackColor = 0;

protected:
    int OnCreate() override {
        constexpr unsigned kBarStyle =
            dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOOLTIPS | dvui::CBRS_FLYBY;
        if (!statusBar.Create(this))
            return -1;
        if (colorToolBar.CreateEx(this, dvui::TBSTYLE_FLAT | dvui::TBSTYLE_TRANSPARENT,
                                  kBarStyle | dvui::CBRS_LEFT) &&
            colorToolBar.LoadToolBar(147)) {
            colorImages_.Create(300, 16, 0xFF00FF);
            colorToolBar.SetImageList(&colorImages_);
            colorToolBar.EnableDocking(dvui::CBRS_ALIGN_LEFT);
        }
        outputBar.Create(this, 400, 200, 32772, dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOP);
        EnableDocking(dvui::CBRS_ALIGN_ANY);
        if (colorToolBar.IsCreated()) {
            DockControlBar(&colorToolBar, dvui::AFX_IDW_DOCKBAR_LEFT);
            ShowControlBar(&colorToolBar, false, true);
        }
        if (outputBar.IsCreated()) {
            outputBar.EnableDocking(dvui::CBRS_ALIGN_BOTTOM);
            DockControlBar(&outputBar, dvui::AFX_IDW_DOCKBAR_BOTTOM);
            ShowControlBar(&outputBar, false, false);
        }
        explorerBar.ownerFrame = this;
        if (explorerBar.Create(this, 200, 500, 32772,
                               dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOP)) {
            explorerBar.SetBarStyle(dvui::CBRS_ALIGN_LEFT | dvui::CBRS_TOOLTIPS |
                                    dvui::CBRS_SIZE_DYNAMIC);
            explorerBar.EnableDocking(dvui::CBRS_ALIGN_LEFT);
            DockControlBar(&explorerBar, dvui::AFX_IDW_DOCKBAR_LEFT);
            explorerBar.AddView("FILE", VcRuntimeClassOf<VcExplorerView>());
            explorerBar.AddView("FTP", VcRuntimeClassOf<VcFtpView>());
            ShowControlBar(&explorerBar, true, false);
        }
        return 0;
    }

private:
    dvui::DvImageList colorImages_;
    bool pickersMade_ = false;
};

// What the frames ask of the application, answered by the tests: the
// window above as the main window, the tool windows all frames share, one
// progress window, and a record of what the frames asked for.
class TestFrameHost : public VcFrameHost {
public:
    TestFrameHost() {
        toolWindows.dialogs = VgMakeHostDialog;
        toolWindows.hasDialog = VgHasHostDialog;
        toolWindows.makePrintSetup = [this](VcView* view) {
            return VgMakePrintSetup(view, &headerFooter);
        };
    }
    ~TestFrameHost() override {
        delete progressWnd;
        delete headerFooter;
    }

    bool BatchPrint(VcBatchPrint& settings) const override {
        if (!batch)
            return false;
        settings = *batch;
        return true;
    }
    void PrintDone(short result) override { printResult = result; }
    const VcHeaderFooter* HeaderFooter() const override { return headerFooter; }
    std::string RegistryKeyName() const override { return "Software\\KVT\\Dravelin"; }
    dvui::DvWnd* MainWindow() const override { return window; }
    bool OpenDocument(const VcString& path) override {
        opened.push_back(path.GetString() ? path.GetString() : "");
        return open && open(opened.back());
    }
    void AddToRecentFiles(const VcString& path) override {
        recent.push_back(path.GetString() ? path.GetString() : "");
    }
    VcToolWindows* ToolWindows() override { return &toolWindows; }
    VcStatusBar* StatusBar() const override { return window ? &window->statusBar : nullptr; }
    VcOutputDlg* OutputBar() const override { return window ? &window->outputBar : nullptr; }
    VcProgressWnd* ProgressWindow() const override { return progressWnd; }
    VcProgressWnd* MakeProgressWindow() override {
        if (!progressWnd) {
            progressWnd = new VcProgressWnd;
            progressWnd->Create(nullptr);
        }
        return progressWnd;
    }
    void ShowColorToolBar(bool show) override {
        colorBarShown = show;
        if (window)
            window->ShowColorToolBar(show);
    }
    void FrameClosing(const VcChildFrame& frame) override { closing.push_back(&frame); }

    TestFrameWindow* window = nullptr;
    VcToolWindows toolWindows;
    VcHeaderFooter* headerFooter = nullptr; // owned
    VcProgressWnd* progressWnd = nullptr;   // owned
    const VcBatchPrint* batch = nullptr;    // the batch print settings, when printing in batch
    short printResult = -1;
    bool colorBarShown = false;
    std::vector<std::string> opened;
    std::vector<std::string> recent;
    std::vector<const VcChildFrame*> closing;
    // How the host opens a document a frame hands it; none: it refuses.
    std::function<bool(const std::string&)> open;
};

// Each test starts with its own settings folder, the kernel's message boxes
// in the test's hands and the tests' reader in the plug-in table; frames
// open in the test's window with the test's host.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        VgResetPaletteTables();
        Boxes::Seen().clear();
        dvui::DvSetMessageBoxHook(Boxes::Hook);
        for (short id : {11, 14, 15})
            Serve(id, DV_TEST_MODULE_DIR "/dravelin_test_reader.dll");
        LoadInitFile(nullptr);
        // Menus, bitmaps and strings come from the resource library.
        dvui::DvSetResourceModule(vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0));
        VgAfxMessageBoxFunc = MessageBox;
        VgPostToUiFunc = [](VgUiTask task, void* data) {
            dvui::DvRunOnUiThread([task, data] { task(data); }, true);
        };
        // The profile an application keeps (the views saved for a file).
        profile_ = std::make_unique<dvui::DvWinApp>("Dravelin");
        profile_->SetRegistryKey("KVT");
        host_.open = [this](const std::string& path) { return OpenAny(path) != nullptr; };
        vgFtpOpener = [this](const std::string& path) { OpenAny(path); };
    }
    void TearDown() override {
        Stop();
        vgFtpOpener = nullptr;
        VgAfxMessageBoxFunc = nullptr;
        VgPostToUiFunc = nullptr;
        dvui::DvSetMessageBoxHook(nullptr);
        vgGVariable.messageMode = 0;
        vgGVariable.reloadFlag = 0;
        // Plug-ins a test served by other libraries are the program's own
        // again for the tests after it in this process.
        VcLibrary defaults;
        for (short id : servedIds_) {
            std::string name(static_cast<const char*>(defaults.GetInstanceName(id)));
            vgGVariable.library.AddDLL(id, name.data());
        }
        servedIds_.clear();
        profile_.reset();
    }

    static int MessageBox(const char* text, unsigned int resource, unsigned int type) {
        VcString shown;
        if (text)
            shown = text;
        else if (!shown.LoadStringA(resource))
            shown.Format("Resource ID[%u] not registered.!!!", resource);
        return dvui::DvMessageBox(shown.GetString(), type);
    }

    // The plug-in id served by a library (a name of the application
    // directory, or a path) until the test ends.
    void Serve(short id, const char* library) {
        std::string name = library;
        vgGVariable.library.AddDLL(id, name.data());
        servedIds_.push_back(id);
    }

    // The window with the files opened in frames of their own; false when
    // the window could not be made.
    bool Start(const std::vector<std::string>& files = {}) {
        if (!window_) {
            window_ = std::make_unique<TestFrameWindow>();
            if (!window_->Make())
                return false;
            window_->ShowWindow(dvui::SW_SHOWMAXIMIZED);
            host_.window = window_.get();
        }
        for (const std::string& f : files)
            Open(f);
        return true;
    }
    // The frames and the window go, as when an application ends.
    void Stop() {
        if (window_) {
            for (VcChildFrame* c : window_->Children())
                c->DestroyWindow();
            dvui::DvPumpMessages();
            window_.reset();
            host_.window = nullptr;
        }
        dvui::DvPumpMessages();
        // The packages' members go once no frame shows them.
        for (const std::string& folder : packageFolders_)
            fs::remove_all(folder);
        packageFolders_.clear();
    }
    // The file in a new frame of the window, as the program opens one; null
    // when it did not load (the frame then goes).
    VcChildFrame* Open(const std::string& path) {
        if (!window_ && !Start())
            return nullptr;
        auto* child = new VcChildFrame(&host_);
        if (!window_->CreateNewChild(child))
            return nullptr;
        if (child->LoadFile(VcString(path.c_str()), 0, 0) != 0) {
            child->DestroyWindow();
            return nullptr;
        }
        return child;
    }

    // A package's members, an assembly list's parts or the file, each in a
    // frame of its own, as the program opens what its panes hand it.
    VcChildFrame* OpenAny(const std::string& path) {
        const VcOpenRoad road{[this](const VcString& p) { return Open(p.GetString()); },
                              [](VcChildFrame* child, const VcString& p, short replace) {
                                  return child->LoadFile(p, replace, 0);
                              }};
        if (VgIsZipPackage(path.c_str())) {
            std::string folder;
            VcChildFrame* child = VgOpenZipMembers(path.c_str(), 0, nullptr, road, &folder);
            if (!folder.empty())
                packageFolders_.push_back(folder);
            return child;
        }
        if (VgIsAssemblyListFile(path.c_str()))
            return VgOpenAssemblyList(path.c_str(), 0, nullptr, road);
        return Open(path);
    }

    TestFrameWindow* Frame() const { return window_.get(); }
    std::vector<VcChildFrame*> Children() const {
        return window_ ? window_->Children() : std::vector<VcChildFrame*>{};
    }
    // The titles of the sub-windows in the window's area, as Qt has them.
    std::vector<std::string> WindowTitles() const {
        std::vector<std::string> out;
        if (QMdiArea* area = dvui::DvMdiArea(Frame()))
            for (QMdiSubWindow* sub : area->subWindowList())
                out.push_back(sub->windowTitle().toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Paths(VcChildFrame* child) {
        std::vector<std::string> out;
        unsigned int* pos = child->view->model.files.GetHeadPosition();
        while (pos)
            out.push_back(
                static_cast<VcFile*>(child->view->model.files.GetNext(pos))->path.GetString());
        return out;
    }
    // The model opened in a frame of its own, its first picture shown.
    VcView* OpenView(const std::string& text, const std::string& name) {
        return ShownView(Open(Model(name, text)));
    }
    // A copy of the file in the test's folder (what is written beside it
    // goes there), opened in a frame, its first picture shown.
    VcView* OpenCopy(const fs::path& source) {
        const fs::path path = dir_ / source.filename();
        if (!fs::exists(path))
            fs::copy_file(source, path);
        return ShownView(Open(path.string()));
    }
    std::string Model(const std::string& name, const std::string& text = "line 0 0 0 10 10 0\n") {
        return Write(dir_ / name, text);
    }

    TestFrameHost host_;
    std::unique_ptr<TestFrameWindow> window_;
    fs::path dir_;

private:
    static VcView* ShownView(VcChildFrame* child) {
        if (!child || !child->view)
            return nullptr;
        VcView* v = child->view;
        PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        return v;
    }

    std::unique_ptr<dvui::DvWinApp> profile_;
    std::vector<short> servedIds_;            // plug-in ids the test served by other libraries
    std::vector<std::string> packageFolders_; // where packages opened their members
};

} // namespace at
