#pragma once
// The program's tests on a virtual X display of their own: an Xvfb server
// started for the test process (it picks a free display and names it), Qt's
// xcb platform on it, and folders of the test's own for settings, keys and
// the instance socket. Menus, palettes and dialogs open for real there, so
// a test drives them as a user does.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <cstdlib>
#include <string>

#include "../AppTestSupport.h"
#include "Xvfb.h"

namespace xt {

class XDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string display = StartXvfb(&server_);
        if (display.empty())
            return;
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_CONFIG_HOME", at::Folder("config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", at::Folder("runtime").c_str(), 1);
        setenv("TMPDIR", at::Folder("tmp").c_str(), 1);
        setenv("DRAVELIN_TEST_OPTIONS", "1", 1);
        setenv("DRAVELIN_TEST_MODULES", DV_TEST_MODULE_DIR, 1);
        // No print system: nothing reaches a printer of the machine.
        setenv("CUPS_SERVER", (at::Root() / "no-cups.sock").c_str(), 1);
        static int argc = 1;
        static char name[] = "dravelin_xtests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        if (app_) {
            dvui::DvPumpMessages();
            delete app_;
        }
        StopXvfb(server_);
        if (::testing::UnitTest::GetInstance()->Passed())
            at::fs::remove_all(at::Root());
    }
    // False when no X server could be started here.
    static bool Ready() { return QApplication::instance() != nullptr; }

private:
    pid_t server_ = -1;
    QApplication* app_ = nullptr;
};

} // namespace xt
