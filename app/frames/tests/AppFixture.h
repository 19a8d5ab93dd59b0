#pragma once
// The application object started in the test process, as the program
// starts it, with the tests' reader plug-in.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvMessageBox.h"
#include "dvui/DvQt.h"
#include "AppTestSupport.h"
#include "VcApp.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "VcMainFrame.h"
#include "dravelin_docframe/VcPickers.h"

namespace at {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Every test starts as a first start: its own settings, window
        // placement and recent files, and the palettes' first order.
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        VgResetPaletteTables();
        Boxes::Seen().clear();
        dvui::DvSetMessageBoxHook(Boxes::Hook);
    }
    void TearDown() override {
        if (app_)
            app_->ExitInstance();
        app_.reset();
        dvui::DvSetMessageBoxHook(nullptr);
        dvui::DvPumpMessages();
        // The application's end asks the main loop to quit; one short run of
        // it takes that request, so the next test's dialogs run loops of
        // their own.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        vgGVariable.messageMode = 0;
        vgGVariable.reloadFlag = 0;
        // Plug-ins a test served by other libraries are the program's own
        // again for the tests after it in this process.
        VcLibrary defaults;
        for (short id : servedByTest_) {
            std::string name(static_cast<const char*>(defaults.GetInstanceName(id)));
            // A renamed entry keeps its loaded module: the test's library
            // stays loaded, unused, and the program's is loaded on next use.
            if (VcDLL* dll = vgGVariable.library.FindDLL(id))
                dll->module = nullptr;
            vgGVariable.library.AddDLL(id, name.data());
        }
        servedByTest_.clear();
    }

    bool Start(const std::vector<std::string>& args = {}) {
        app_ = std::make_unique<VcApp>();
        app_->m_args = WithReader(args);
        for (const std::string& a : app_->m_args)
            if (a.rfind("--test-plugin=", 0) == 0)
                servedByTest_.push_back(static_cast<short>(std::atoi(a.c_str() + 14)));
        return app_->InitInstance();
    }
    VcMainFrame* Frame() const { return app_ ? app_->MainFrame() : nullptr; }
    std::vector<VcChildFrame*> Children() const {
        std::vector<VcChildFrame*> out;
        if (Frame())
            for (dvui::DvMDIChildWnd* c : Frame()->MDIChildren())
                out.push_back(dynamic_cast<VcChildFrame*>(c));
        return out;
    }
    // The titles of the sub-windows in the main window's area, as Qt has them.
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
    // The model opened in a child frame, its first picture shown.
    VcView* OpenView(const std::string& text, const std::string& name) {
        if (!app_ && !Start())
            return nullptr;
        auto* child = static_cast<VcChildFrame*>(app_->OpenDocumentFile(Model(name, text).c_str()));
        if (!child || !child->view)
            return nullptr;
        VcView* v = child->view;
        PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        return v;
    }
    // A copy of the file in the test's folder (what is written beside it
    // goes there), opened in a started program, its first picture shown.
    VcView* OpenCopy(const fs::path& source) {
        const fs::path path = dir_ / source.filename();
        if (!fs::exists(path))
            fs::copy_file(source, path);
        auto* child = static_cast<VcChildFrame*>(app_->OpenDocumentFile(path.string().c_str()));
        if (!child || !child->view)
            return nullptr;
        VcView* v = child->view;
        PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        return v;
    }
    std::string Model(const std::string& name, const std::string& text = "line 0 0 0 10 10 0\n") {
        return Write(dir_ / name, text);
    }

    std::unique_ptr<VcApp> app_;
    fs::path dir_;
    std::vector<short> servedByTest_; // plug-in ids the test served by other libraries
};

} // namespace at
