#pragma once
// Shared helpers of the kernel's service tests: a fresh folder per test, and
// the user's configuration and temporary folders pointed into it, so tests
// never touch the real user's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "dvplatform/DvPaths.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

namespace kt {

namespace fs = std::filesystem;

// A folder of the running test's own, made empty.
inline fs::path TestDir() {
    return dvtest::FreshDir("corvane");
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process runs under a locale whose decimal mark is a comma while this
// lives, as the program does for a German user (Qt takes the locale from the
// environment). The locale is installed by scripts/setup.sh.
class CommaLocale {
public:
    CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(active_) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

// The search path while it lives: a folder with LibreOffice's program
// (OfficeSuite), or none, so that a test does not depend on the machine.
class SearchPath {
public:
    explicit SearchPath(const std::string& value) {
        const char* old = std::getenv("PATH");
        old_ = old ? old : "";
        setenv("PATH", value.c_str(), 1);
    }
    ~SearchPath() { setenv("PATH", old_.c_str(), 1); }
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

private:
    std::string old_;
};

// A folder holding a stand-in for LibreOffice's program.
inline fs::path OfficeSuite(const fs::path& dir) {
    const fs::path suite = dir / "suite";
    fs::create_directories(suite);
    std::FILE* f = std::fopen((suite / "soffice").c_str(), "w");
    if (f) {
        std::fputs("#!/bin/sh\n", f);
        std::fclose(f);
    }
    fs::permissions(suite / "soffice", fs::perms::owner_all);
    return suite;
}

// Gives each test its own configuration folder (key store, settings file)
// and temporary folder.
class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir();
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "tmp");
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        cwd_ = dvp::CurrentDirectory();
    }
    void TearDown() override {
        EXPECT_EQ(dvp::CurrentDirectory(), cwd_) << "the current directory changed";
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("TMPDIR");
    }
    fs::path dir_;
    std::string cwd_;
};

// Collects what reaches the program's message-box function.
struct MessageLog {
    struct Entry {
        std::string text;
        unsigned resourceId;
        unsigned type;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    static int Func(const char* text, unsigned id, unsigned type) {
        Entries().push_back({text ? text : "(null)", id, type});
        return 1;
    }
};

// An isolated test with a settings block read afresh and the message boxes
// collected in the log.
class LoggedTest : public IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        LoadInitFile(nullptr);
        MessageLog::Entries().clear();
        VgAfxMessageBoxFunc = MessageLog::Func;
    }
    void TearDown() override {
        VgAfxMessageBoxFunc = nullptr;
        IsolatedTest::TearDown();
    }
};

} // namespace kt
