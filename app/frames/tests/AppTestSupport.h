#pragma once
// The program's tests: the program run as a process, and the tests' reader
// plug-in named on its command line.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "dvtestkit/SanitizerReport.h"

namespace at {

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
    env.insert("DRAVELIN_TEST_MODULES", DV_TEST_MODULE_DIR);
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
    if (const std::string report = dvtest::SanitizerReport(r.err); !report.empty())
        ADD_FAILURE() << "the program's sanitizer report:\n" << report;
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

} // namespace at
