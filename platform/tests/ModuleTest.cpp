/*
 * Checks the loading of modules by Windows-style names, the lookup of their symbols and file
 * names, and the strings read from their tables. Each test loads a module, works with its handle
 * and frees it at the end. Some expectations depend on the build, which supplies the application
 * and test module folders as macros.
 */
#include "dvplatform/DvModule.h"

#include <gtest/gtest.h>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvResource.h"

namespace {

using AnswerFunc = int (*)();

TEST(Module, DllNameFindsTheTargetInTheApplicationDirectory) {
    // Kept to show at the end that none of the loads has moved the process to another directory.
    std::string before = dvp::CurrentDirectory();
    for (const char* name : {"textpack.dll", "TextPack.DLL", "libtextpack.so"}) {
        SCOPED_TRACE(name);
        dvp::DvModule m = dvp::LoadModule(name);
        ASSERT_NE(m, nullptr) << dvp::ModuleLoadError();
        EXPECT_NE(dvp::ModuleSymbol(m, "DvStringTable"), nullptr);
        EXPECT_EQ(dvp::ModuleSymbol(m, "NoSuchEntry"), nullptr);
        // Whatever spelling was asked for, the reported name is that of the shared library on
        // disk: TextPack.DLL gives libtextpack.so.
        EXPECT_EQ(dvp::ModuleFileName(m), std::string(DV_APP_DIR) + "/libtextpack.so");
        EXPECT_TRUE(dvp::FreeModule(m));
    }
    // The tests' own module is not in the application directory: by its
    // path it loads, by its bare name not.
    EXPECT_EQ(dvp::LoadModule("dvtestmodule.dll"), nullptr);
    const std::string path = std::string(DV_TEST_MODULE_DIR) + "/DvTestModule.DLL";
    dvp::DvModule m = dvp::LoadModule(path.c_str());
    ASSERT_NE(m, nullptr) << dvp::ModuleLoadError();
    auto answer = reinterpret_cast<AnswerFunc>(dvp::ModuleSymbol(m, "DvTestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    // Calling through the pointer proves that the symbol is the real entry and not just some
    // non-null address.
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(dvp::ModuleFileName(m), std::string(DV_TEST_MODULE_DIR) + "/libdvtestmodule.so");
    EXPECT_TRUE(dvp::FreeModule(m));
    EXPECT_EQ(dvp::CurrentDirectory(), before);
}

TEST(Module, PathWithBackslashesIsUsedAsAPath) {
    std::string path = std::string(DV_TEST_MODULE_DIR) + "\\dvtestmodule.dll";
    dvp::DvModule m = dvp::LoadModule(path.c_str());
    ASSERT_NE(m, nullptr);
    dvp::FreeModule(m);
}

TEST(Module, MissingModuleGivesNullAndError126) {
    // Cleared first, so that the 126 below must come from this load and not from an earlier
    // failure.
    dvp::SetLastErrorCode(0);
    EXPECT_EQ(dvp::LoadModule("nosuchplugin.dll"), nullptr);
    EXPECT_EQ(dvp::LastErrorCode(), 126u);
    EXPECT_NE(dvp::ModuleLoadError().find("nosuchplugin.dll"), std::string::npos);
    EXPECT_EQ(dvp::LoadModule(""), nullptr);
    EXPECT_EQ(dvp::LoadModule(nullptr), nullptr);
    EXPECT_FALSE(dvp::FreeModule(nullptr));
}

TEST(Module, FileNamesOfProgramAndAddress) {
    EXPECT_NE(dvp::ModuleFileName(nullptr).find("dvplatform_tests"), std::string::npos);
    // The address of a function is enough to find the library that holds it.
    EXPECT_EQ(dvp::ModuleFileNameOf(reinterpret_cast<const void*>(&dvp::AppDirectory)),
              std::string(DV_APP_DIR) + "/libdvplatform.so");
    EXPECT_EQ(dvp::AppDirectory(), DV_APP_DIR);
}

TEST(Resource, LoadStringCopiesAndCuts) {
    dvp::DvModule m = dvp::LoadModule(DV_TEST_MODULE_DIR "/dvtestmodule.dll");
    ASSERT_NE(m, nullptr);
    char buf[512];
    EXPECT_EQ(dvp::LoadString(m, 2, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "second");
    // The size counts the terminator: 96 bytes hold 95 characters and the null, and the result is
    // the count copied, not the full length of 300.
    EXPECT_EQ(dvp::LoadString(m, 3, buf, 96), 95); // cut, still terminated
    EXPECT_EQ(std::string(buf), std::string(95, 'x'));
    EXPECT_EQ(dvp::LoadString(m, 3, buf, sizeof buf), 300);
    // A mark left in the buffer shows that a missing string empties it instead of leaving the old
    // text.
    buf[0] = 'q';
    EXPECT_EQ(dvp::LoadString(m, 99, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(dvp::LoadString(m, 1, buf, 0), 0);
    EXPECT_EQ(dvp::LoadString(nullptr, 1, buf, sizeof buf), 0);
    dvp::FreeModule(m);
}

TEST(Resource, TextpackHoldsTheKernelStrings) {
    dvp::DvModule m = dvp::LoadModule("textpack.dll");
    ASSERT_NE(m, nullptr);
    char buf[260];
    // A result above 0 means that the string exists and is not empty.
    for (unsigned id : {61647u, 62706u, 62879u, 62881u, 62882u, 62883u, 62884u})
        EXPECT_GT(dvp::LoadString(m, id, buf, sizeof buf), 0) << id;
    // Numeric defaults must lie in the ranges the settings accept.
    dvp::LoadString(m, 62881, buf, sizeof buf);
    // atoi gives 0 for text that is not a number, which this lower bound also catches.
    EXPECT_GE(atoi(buf), 4000);
    EXPECT_LE(atoi(buf), 4014);
    dvp::LoadString(m, 62882, buf, sizeof buf);
    EXPECT_GE(atoi(buf), 1101);
    EXPECT_LE(atoi(buf), 1117);
    dvp::LoadString(m, 62883, buf, sizeof buf);
    EXPECT_GE(atoi(buf), 0);
    EXPECT_LE(atoi(buf), 4);
    dvp::FreeModule(m);
}

} // namespace
