#pragma once
// What the view's and the program's tests share: one Qt application on the
// offscreen platform for the test program, folders of their own for
// settings, keys and the instance socket, the loop pumped until something
// holds, and the message boxes a test saw.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "dvui/DvApp.h"
#include "dvui/DvMessageBox.h"

namespace at {

namespace fs = std::filesystem;

inline fs::path Root() {
    return fs::path(DV_TEST_TMP) / ("dravelin-" + std::to_string(getpid()));
}

// A fresh folder of its own (mode 0700) under the test program's root.
inline fs::path Folder(const std::string& name) {
    fs::path dir = Root() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    return dir;
}

inline std::string Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

inline std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pumps the loop until done() holds (true) or the time is up (false).
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        dvui::DvPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The message boxes a test saw, instead of the user.
struct Boxes {
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    static int Hook(const char* text, unsigned type) {
        Seen().push_back(text);
        return dvui::DvDefaultAnswer(type);
    }
};

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        fs::remove_all(Root());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Folder("config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Folder("runtime").c_str(), 1);
        setenv("TMPDIR", Folder("tmp").c_str(), 1);
        // No print system: printing goes to PDF files, never to a printer
        // of the machine the tests run on.
        setenv("CUPS_SERVER", (Root() / "no-cups.sock").c_str(), 1);
        setenv("DRAVELIN_TEST_OPTIONS", "1", 1);
        setenv("DRAVELIN_TEST_MODULES", DV_TEST_MODULE_DIR, 1);
        static int argc = 1;
        static char name[] = "dravelin_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        dvui::DvPumpMessages();
        delete app_;
        // What a failed test left behind stays for a look.
        if (::testing::UnitTest::GetInstance()->Passed())
            std::filesystem::remove_all(Root());
    }

private:
    QApplication* app_ = nullptr;
};

// The test runs in the comma-decimal locale when the system has it.
class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

} // namespace at
