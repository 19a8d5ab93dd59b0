#include "corvane/VcLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dvplatform/DvModule.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "KernelTestSupport.h"

namespace {

namespace fs = std::filesystem;

using AnswerFunc = int (*)();
using TextFunc = const char* (*)();

class Library : public kt::LoggedTest {
protected:
    void SetUp() override {
        kt::LoggedTest::SetUp();
        // Start from another folder than the application directory.
        ASSERT_TRUE(dvp::ChangeDirectory(dir_.string()));
    }
    void TearDown() override {
        ASSERT_TRUE(dvp::ChangeDirectory(cwd_));
        kt::LoggedTest::TearDown();
    }
    static std::string Missing(const char* name) {
        return std::string("Cannot load the plug-in library [") + name + "]";
    }
};

TEST_F(Library, FixedTable) {
    VcLibrary lib;
    const std::pair<short, const char*> rows[] = {
        {1, "textpack.dll"},
        {3, "redpen.dll"},
        {11, "neutralis.dll"},
        {19, "kernport.dll"},
        {20, "kernport.dll"},
        {43, "pagefilter.dll"},
        {62, "ravelport.dll"},
        {64, "ravelport.dll"},
        {42, "quillport.dll"},
        {54, "worldscan.dll"},
        {0, ""},
        {2, ""},
        {39, ""},
    };
    for (auto [id, name] : rows)
        EXPECT_EQ(lib.GetInstanceName(id), VcString(name)) << id;
}

// The tests' module, named by its path: it is no part of the program.
constexpr const char* kTestModule = DV_TEST_MODULE_DIR "/dvtestmodule.dll";

TEST_F(Library, LoadsAModuleByIdFromTheApplicationDirectory) {
    VcLibrary lib;
    EXPECT_EQ(lib.AddDLL(43, const_cast<char*>("textpack.dll")), 1);
    dvp::DvModule m = lib.GetInstance(43, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(dvp::ModuleFileName(m), std::string(DV_APP_DIR) + "/libtextpack.so");
    EXPECT_NE(dvp::ModuleSymbol(m, "DvStringTable"), nullptr);
    // Ids 0 and 2 are served by 43.
    EXPECT_EQ(lib.GetInstance(0, 0), m);
    EXPECT_EQ(lib.GetInstance(2, 0), m);
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
    EXPECT_EQ(dvp::CurrentDirectory(), fs::canonical(dir_).string());
}

TEST_F(Library, ABareNameLoadsFromTheApplicationDirectoryByItsFullPath) {
    fs::path app = dir_ / "app";
    fs::create_directories(app);
    fs::copy_file(fs::path(DV_TEST_MODULE_DIR) / "libdvtestmodule.so", app / "libdvtestmodule.so");
    std::string saved = vgGVariable.appDirectory;
    std::strcpy(vgGVariable.appDirectory, app.c_str());
    VcLibrary lib;
    lib.AddDLL(38, const_cast<char*>("dvtestmodule.dll"));
    dvp::DvModule m = lib.GetInstance(38, 0);
    std::strcpy(vgGVariable.appDirectory, saved.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(fs::canonical(dvp::ModuleFileName(m)), fs::canonical(app / "libdvtestmodule.so"));
    // The folder stayed the caller's all along, the load included: other
    // threads resolve their relative paths against it meanwhile.
    auto where = reinterpret_cast<TextFunc>(dvp::ModuleSymbol(m, "DvTestModuleLoadDirectory"));
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(std::string(where()), fs::canonical(dir_).string());
    EXPECT_EQ(dvp::CurrentDirectory(), fs::canonical(dir_).string());
}

TEST_F(Library, EntriesOfOneFileHoldTheirOwnHandles) {
    VcLibrary lib;
    lib.AddDLL(19, const_cast<char*>(kTestModule));
    lib.AddDLL(20, const_cast<char*>(kTestModule));
    EXPECT_NE(lib.GetInstance(19, 0), nullptr);
    EXPECT_EQ(lib.FindDLL(20)->module, nullptr); // loaded on its own first use
    EXPECT_NE(lib.GetInstance(20, 0), nullptr);
    EXPECT_NE(lib.FindDLL(19)->module, nullptr);
    EXPECT_NE(lib.FindDLL(20)->module, nullptr);
}

TEST_F(Library, MissingLibraryGivesOneMessageAndNull) {
    VcLibrary lib;
    EXPECT_EQ(lib.GetInstance(30, 0), nullptr); // penplot is not built
    ASSERT_EQ(kt::MessageLog::Entries().size(), 1u);
    EXPECT_EQ(kt::MessageLog::Entries()[0].text, Missing("penplot.dll"));
    EXPECT_EQ(lib.GetInstance(39, 0), nullptr); // no entry at all
    ASSERT_EQ(kt::MessageLog::Entries().size(), 2u);
    EXPECT_EQ(kt::MessageLog::Entries()[1].text, Missing(""));
    EXPECT_EQ(dvp::CurrentDirectory(), fs::canonical(dir_).string());
}

TEST_F(Library, FailedLoadIsTriedAgain) {
    fs::path later = dir_ / "later";
    fs::create_directories(later);
    VcLibrary lib;
    lib.AddDLL(55, const_cast<char*>((later / "dvtestmodule.dll").c_str()));
    EXPECT_EQ(lib.GetInstance(55, 0), nullptr);
    EXPECT_EQ(lib.GetInstance(55, 0), nullptr);
    EXPECT_EQ(kt::MessageLog::Entries().size(), 2u); // one message per failed call
    fs::copy_file(fs::path(DV_TEST_MODULE_DIR) / "libdvtestmodule.so",
                  later / "libdvtestmodule.so");
    EXPECT_NE(lib.GetInstance(55, 0), nullptr);
    EXPECT_EQ(kt::MessageLog::Entries().size(), 2u);
}

TEST_F(Library, RenamingKeepsALoadedModule) {
    VcLibrary lib;
    lib.AddDLL(43, const_cast<char*>(kTestModule));
    dvp::DvModule m = lib.GetInstance(43, 0);
    ASSERT_NE(m, nullptr);
    lib.AddDLL(43, const_cast<char*>("other.dll"));
    EXPECT_EQ(lib.GetInstanceName(43), VcString("other.dll"));
    EXPECT_EQ(lib.GetInstance(43, 0), m);
    lib.AddDLL(43, nullptr);
    EXPECT_EQ(lib.GetInstanceName(43), VcString(""));
}

TEST_F(Library, SharedTableFindsTheResourceLibrary) {
    dvp::DvModule m = vgGVariable.library.GetInstance(1, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(dvp::ModuleFileName(m), std::string(DV_APP_DIR) + "/libtextpack.so");
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
}

} // namespace
