#pragma once
// The program's tests: one Qt application on the offscreen platform for
// the test program, folders of their own for settings, keys and the
// instance socket, the program run as a process, and the application
// object started in the test process with the tests' reader plug-in.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtWidgets/QApplication>

#include <chrono>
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

// The tests' reader serves the IGES, STEP and CATIA ids.
inline std::vector<std::string> ReaderSwitches() {
    return {"--test-plugin=11=dravelin_test_reader.dll",
            "--test-plugin=15=dravelin_test_reader.dll",
            "--test-plugin=14=dravelin_test_reader.dll"};
}

struct Run {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

// Changes to the environment of a run: a value, or unset when empty.
using EnvChanges = std::vector<std::pair<std::string, std::string>>;

// The program as a process: its environment is the test's (offscreen, the
// test's folders) with the test switches allowed.
inline QProcess* Start(const std::vector<std::string>& args, const fs::path& cwd,
                       const EnvChanges& changes = {}) {
    auto* p = new QProcess;
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DRAVELIN_TEST_OPTIONS", "1");
    for (const auto& [name, value] : changes) {
        if (value.empty())
            env.remove(QString::fromStdString(name));
        else
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdString(cwd.string()));
    p->start(QString::fromUtf8(DV_APP_DIR "/dravelin"), list);
    return p;
}

inline Run Finish(QProcess* p, int ms = 60000) {
    Run r;
    bool done = PumpUntil([p] { return p->state() == QProcess::NotRunning; }, ms);
    if (!done) {
        p->kill();
        p->waitForFinished(5000);
    }
    r.crashed = p->exitStatus() == QProcess::CrashExit;
    r.exitCode = done ? p->exitCode() : -1;
    r.out = p->readAllStandardOutput().toStdString();
    r.err = p->readAllStandardError().toStdString();
    delete p;
    return r;
}

inline Run RunProgram(const std::vector<std::string>& args, const fs::path& cwd,
                      const EnvChanges& changes = {}) {
    return Finish(Start(args, cwd, changes));
}

// The tests' reader switches, then the arguments.
inline std::vector<std::string> WithReader(const std::vector<std::string>& args) {
    std::vector<std::string> all = ReaderSwitches();
    all.insert(all.end(), args.begin(), args.end());
    return all;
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

} // namespace at
