#pragma once
// The view on its own, without the program: a window of the tests' own holds
// it and is its host, the kernel's callbacks go to the test, and the tests'
// reader plug-in serves the IGES, STEP and CATIA ids.
#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgDrawThread.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"
#include "ViewTestSupport.h"

namespace at {

// Whether the view enables the command now.
inline bool Enabled(VcView* v, unsigned id) {
    dvui::DvCmdUI ui(id);
    v->OnCmdMsg(id, &ui);
    return ui.enabled;
}

// The view's window gets the focus.
inline void Focus(VcView* v) {
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(dvui::DvClientWidget(v), &focus);
}

// A top-level window that holds one view as the program's child frame does
// and is its host: it answers as a frame with nothing to offer and records
// what the view tells it. Its tool windows are its own unless it is given a
// set to share with other hosts.
class TestHost : public dvui::DvFrameWnd, public VcViewHost {
public:
    explicit TestHost(VcToolWindows* shared = nullptr) : shared_(shared) { SetAutoDelete(false); }
    // The view goes before the host it asks.
    ~TestHost() override {
        if (IsCreated())
            DestroyWindow();
    }

    // The window of that client size with its view; false when either could
    // not be made.
    bool Create(int width = 640, int height = 480) {
        if (!CreateChild(nullptr, {0, 0, width, height}, 0))
            return false;
        view = new VcView;
        view->SetHost(this);
        if (!view->CreateChild(this, {0, 0, width, height}, 0xE900))
            return false;
        SetActiveView(view);
        view->gl.statusCallback = [](int pane, const char* text, void* host) {
            (*static_cast<TestHost*>(host)->statusTo)[pane] = text ? text : "";
        };
        view->gl.statusHandle = this;
        view->gl.outputCallback = [](void* host, VcString& text, short, int32_t, int32_t,
                                     const char*, const char*) {
            *static_cast<TestHost*>(host)->outputTo += text.GetString() ? text.GetString() : "";
        };
        view->gl.outputHandle = this;
        ShowWindow(dvui::SW_SHOW);
        return true;
    }

    // The file into the view, as the frame loads one: the model's load,
    // the host's print settings, the view set up for the document and
    // fitted. The load's result (0 when it was read).
    short Load(const std::string& path) {
        VcString p(path.c_str());
        short plugin = 0;
        const short type = VgGetFileType(p, &plugin, 0);
        VcModel& model = view->model;
        model.hWnd = dvui::DvClientWidget(view);
        VcFile* doc = nullptr;
        unsigned char appended = 0;
        const short result = model.LoadFile(p, type, plugin, &doc, &appended, 0);
        if (result != 0)
            return result;
        view->CopyPrintSettingsFromApp();
        // The view is set up for its first document (or the first a plug-in
        // appended); later documents join it.
        if (appended ? model.listedFlag == 0 : model.files.GetSize() == 1)
            view->OnInitialUpdate(0);
        if (appended)
            model.listedFlag = 1;
        SetTitle(Title().c_str());
        view->ZoomFitAll();
        return 0;
    }
    // The frame's title: the documents' file names joined by " + ".
    std::string Title() const {
        std::string title;
        unsigned int* pos = view->model.files.GetHeadPosition();
        while (pos) {
            const auto* d = static_cast<const VcFile*>(view->model.files.GetNext(pos));
            const char* p = d->path.GetString();
            title += (title.empty() ? "" : " + ") +
                     std::filesystem::path(p ? p : "").filename().string();
        }
        return title;
    }

    // ---- VcViewHost ----
    void PrintDone(short result) override { printResult = result; }
    const VcHeaderFooter* HeaderFooter() const override { return headerFooter; }
    std::string RegistryKeyName() const override { return registryKey; }
    dvui::DvWnd* MainWindow() const override { return const_cast<TestHost*>(this); }
    bool OpenDocument(const VcString& path) override {
        opened.push_back(path.GetString() ? path.GetString() : "");
        return true;
    }
    // As the frame's load: a failure is said.
    short LoadIntoView(const VcString& path) override {
        const short result = Load(path.GetString() ? path.GetString() : "");
        if (result != 0)
            VgShowErrorMessage(110, 1);
        return result;
    }
    void AddToRecentFiles(const VcString& path) override {
        recent.push_back(path.GetString() ? path.GetString() : "");
    }
    // The frame's buttons: those of `buttons` exist, and remember what the
    // view made of them.
    struct Button {
        bool enabled = true;
        std::string text;
        short pressed = 0;
    };
    bool HasToolButton(unsigned command, short list) const override {
        return buttons.count({command, list}) != 0;
    }
    void EnableToolButton(unsigned command, bool enable) override {
        buttons[{command, 0}].enabled = enable;
    }
    void EnableToolButtonIn(unsigned command, short list, bool enable) override {
        buttons[{command, list}].enabled = enable;
    }
    void SetToolButtonText(unsigned command, short list, const std::string& text) override {
        buttons[{command, list}].text = text;
    }
    void SetToolButtonPressed(unsigned command, short state) override {
        buttons[{command, 0}].pressed = state;
    }
    void SetToolImage(short kind, unsigned image) override { toolImages[kind] = image; }
    bool FileSelectionIsDocument() const override { return fileSelectionIsDocument; }
    void YieldWorkspaceToSection() override { ++workspaceYields; }
    VcToolWindows& ToolWindows() override { return shared_ ? *shared_ : VcViewHost::ToolWindows(); }
    void MarkupCommand(const std::string& line) override { markupLines.push_back(line); }
    bool Syncing() const override { return syncing; }
    bool TrustsPeer(const std::string& peer) const override {
        return std::find(trustedPeers.begin(), trustedPeers.end(), peer) != trustedPeers.end();
    }
    void MarkupChanged() override { ++markupChanges; }

    VcView* view = nullptr; // deletes itself with its window
    // What the view said: the status panes' last texts, the output lines.
    std::map<int, std::string> status;
    std::string output;
    // Where the status texts and output lines go: the host's own, or one
    // status bar and output window that several hosts share.
    std::map<int, std::string>* statusTo = &status;
    std::string* outputTo = &output;
    // The images the view gave the tool buttons, by button kind.
    std::map<short, unsigned> toolImages;
    bool fileSelectionIsDocument = true;
    int workspaceYields = 0;
    short printResult = -1;
    std::vector<std::string> opened;
    std::vector<std::string> recent;
    std::map<std::pair<unsigned, short>, Button> buttons;
    // The markup command lines the view's tools sent, the peers whose lines
    // may change the view's markup, and how often the markup pane was told.
    std::vector<std::string> markupLines;
    bool syncing = false; // kept in step with other viewers
    std::vector<std::string> trustedPeers;
    int markupChanges = 0;
    const VcHeaderFooter* headerFooter = nullptr; // not owned
    std::string registryKey;

protected:
    void OnSize(unsigned type, int cx, int cy) override {
        DvFrameWnd::OnSize(type, cx, cy);
        if (view && view->IsCreated())
            view->MoveWindow(0, 0, cx, cy);
    }

private:
    VcToolWindows* shared_;
};

// Each test starts with its own settings folder, the kernel's message boxes
// and hand-overs to the user-interface thread in the test's hands, and the
// tests' reader in the plug-in table. Views open in hosts of their own that
// share one set of tool windows, as the program's frames do.
class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        Boxes::Seen().clear();
        dvui::DvSetMessageBoxHook(Boxes::Hook);
        for (short id : {11, 14, 15}) {
            char name[] = DV_TEST_MODULE_DIR "/dravelin_test_reader.dll";
            vgGVariable.library.AddDLL(id, name);
        }
        LoadInitFile(nullptr);
        // Menus, bitmaps and strings come from the resource library.
        dvui::DvSetResourceModule(vgGVariable.library.GetInstance(VD_PLUGIN_TEXTPACK, 0));
        VgAfxMessageBoxFunc = MessageBox;
        VgPostToUiFunc = [](VgUiTask task, void* data) {
            dvui::DvRunOnUiThread([task, data] { task(data); }, true);
        };
    }
    void TearDown() override {
        hosts_.clear();
        dvui::DvPumpMessages();
        VgAfxMessageBoxFunc = nullptr;
        VgPostToUiFunc = nullptr;
        dvui::DvSetMessageBoxHook(nullptr);
        vgGVariable.messageMode = 0;
        vgGVariable.reloadFlag = 0;
    }

    // The model opened in a host of its own, its first picture shown; null
    // when it did not load.
    VcView* OpenView(const std::string& text, const std::string& name) {
        VcView* v = LoadView(text, name);
        if (v)
            PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        return v;
    }
    // The model loaded into a view in a host of its own, without waiting for
    // its picture; null when it did not load.
    VcView* LoadView(const std::string& text, const std::string& name) {
        auto host = std::make_unique<TestHost>(&windows_);
        host->statusTo = &status_;
        host->outputTo = &output_;
        if (!host->Create(viewSize_.cx, viewSize_.cy) || host->Load(Model(name, text)) != 0)
            return nullptr;
        hosts_.push_back(std::move(host));
        return hosts_.back()->view;
    }
    std::string Model(const std::string& name, const std::string& text = "line 0 0 0 10 10 0\n") {
        return Write(dir_ / name, text);
    }
    // The host of a view this fixture opened; null for another.
    TestHost* HostOf(const VcView* v) const {
        for (const auto& h : hosts_)
            if (h->view == v)
                return h.get();
        return nullptr;
    }

    // The kernel's message box: the text, or the resource string of the
    // number, to the test's hook.
    static int MessageBox(const char* text, unsigned id, unsigned type) {
        VcString shown;
        if (text)
            shown = text;
        else if (!shown.LoadStringA(id))
            shown.Format("Resource ID[%u] not registered.!!!", id);
        return dvui::DvMessageBox(shown.GetString(), type);
    }

    // The client size of the views OpenView opens.
    dvui::DvSize viewSize_{640, 480};
    VcToolWindows windows_;
    // The status texts and output lines of every view the fixture opened,
    // as the program's one status bar and output window show them.
    std::map<int, std::string> status_;
    std::string output_;
    std::vector<std::unique_ptr<TestHost>> hosts_;
    fs::path dir_;
};

} // namespace at
