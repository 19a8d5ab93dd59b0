#pragma once
// The program's tests on a virtual X display of their own: an Xvfb server
// started for the test process (it picks a free display and names it), Qt's
// xcb platform on it, and folders of the test's own for settings, keys and
// the instance socket. Menus, palettes and dialogs open for real there, so
// a test drives them as a user does.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../AppTestSupport.h"

namespace xt {

class XDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server_ = fork();
        if (server_ == 0) {
            // The server ends with the test process, however that ends, and
            // keeps its output to itself.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            if (int null = open("/dev/null", O_RDWR); null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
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
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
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
