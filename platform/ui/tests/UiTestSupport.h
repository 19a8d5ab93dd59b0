#pragma once
// A Qt application on the offscreen platform (or the one QT_QPA_PLATFORM
// names: xcb under Xvfb) for the whole test program, and
// a key store of its own under the test folder.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "dvui/DvApp.h"

namespace ut {

inline std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(DV_TEST_TMP) / ("dvui-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    return dir;
}

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", TestFolder("config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", TestFolder("runtime").c_str(), 1);
        static int argc = 1;
        static char name[] = "dvui_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        dvui::DvPumpMessages();
        delete app_;
        // What a failed test left behind stays for a look.
        if (::testing::UnitTest::GetInstance()->Passed())
            std::filesystem::remove_all(std::filesystem::path(DV_TEST_TMP) /
                                        ("dvui-" + std::to_string(getpid())));
    }

private:
    QApplication* app_ = nullptr;
};

// Pumps the loop until done() holds (true) or the time is up (false).
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        dvui::DvPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace ut
