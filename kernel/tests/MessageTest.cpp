/*
 * Checks how message texts travel from a resource number or a plain string to the place they are
 * shown. The mode in vgGVariable decides the road: 0 hands the text to the installed function,
 * whose calls the log records, 1 writes it to stderr and 2 drops it. Error codes are turned into
 * text and follow the mode too, while traces have a function pointer of their own. Mode and trace
 * pointer are global, so the fixture puts them back after each test.
 */
#include "corvane/VgMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "dvplatform/DvError.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"
#include "dvtestkit/TraceCapture.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class Messages : public kt::LoggedTest {
protected:
    void SetUp() override {
        kt::LoggedTest::SetUp();
    }
    void TearDown() override {
        VgTraceFunc = nullptr;
        vgGVariable.messageMode = 0;
        kt::LoggedTest::TearDown();
    }
    static const std::vector<kt::MessageLog::Entry>& Shown() { return kt::MessageLog::Entries(); }
};

TEST_F(Messages, ResourceNumberReachesTheInstalledFunction) {
    CaptureStderr();
    EXPECT_EQ(VgMessageBox(61647u), 0u);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Cannot load the plug-in library ");
    // The number has already been turned into text when the function is called, so the log sees 0
    // and not 61647.
    EXPECT_EQ(Shown()[0].resourceId, 0u);
    EXPECT_EQ(Shown()[0].type, 0u);
}

TEST_F(Messages, MessageModes) {
    vgGVariable.messageMode = 1;
    CaptureStderr();
    EXPECT_EQ(VgMessageBox(61647u), 0u);
    EXPECT_EQ(VgMessageBox(const_cast<char*>("plain text")), 0u);
    EXPECT_EQ(GetCapturedStderr(), "Cannot load the plug-in library \nplain text\n");
    vgGVariable.messageMode = 2;
    CaptureStderr();
    // Mode 2 returns 1 although the number is registered, so a 1 does not by itself mean an
    // unknown text.
    EXPECT_EQ(VgMessageBox(61647u), 1u);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Messages, UnknownNumberAndNullText) {
    CaptureStderr();
    EXPECT_EQ(VgMessageBox(12345u), 1u);
    EXPECT_EQ(VgMessageBox(static_cast<char*>(nullptr)), 1u);
    EXPECT_EQ(GetCapturedStderr(),
              "Resource ID[12345] not registered.!!!\nNull string Inputed.!!!\n");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Messages, NoFunctionInstalled) {
    VgAfxMessageBoxFunc = nullptr;
    EXPECT_EQ(VgAfxMessageBox("x", dvp::MB_YESNO), 0);
    EXPECT_EQ(VgMessageBox(61647u), 0u);
}

TEST_F(Messages, StringsByNumber) {
    char* text = VgMsg2Char(62883);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1");
    // The text comes from the C heap and belongs to the caller.
    std::free(text);
    EXPECT_EQ(VgMsg2Char(12345), nullptr);

    VcString s("kept");
    EXPECT_EQ(s.LoadStringA(12345), 0);
    EXPECT_STREQ(s.GetString(), "kept");
    EXPECT_EQ(s.LoadStringA(62706), 1);
    EXPECT_STREQ(s.GetString(), "The output file cannot be created.");
}

TEST_F(Messages, ErrorTexts) {
    EXPECT_EQ(VgShowErrorMessage(110, 1), 110);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "The device or file cannot be opened.");
    EXPECT_EQ(Shown()[0].type, dvp::MB_ICONINFORMATION);
    CaptureStderr();
    // A second argument of 0 sends the text to stderr even in mode 0. Code 5 below is passed with
    // 1, and there it is mode 1 that does so. The log therefore stays at one entry.
    EXPECT_EQ(VgShowErrorMessage(2, 0), 2);
    vgGVariable.messageMode = 1;
    EXPECT_EQ(VgShowErrorMessage(5, 1), 5);
    EXPECT_EQ(GetCapturedStderr(), "The file cannot be found.\nAccess is denied.\n");
    EXPECT_EQ(Shown().size(), 1u);

    dvp::SetLastErrorCode(0);
    EXPECT_EQ(VgGetLastError(1), 0);
    EXPECT_EQ(Shown().size(), 1u);
    vgGVariable.messageMode = 0;
    dvp::SetLastErrorCode(5);
    EXPECT_EQ(VgGetLastError(1), 5);
    EXPECT_EQ(Shown().back().text, "Access is denied.");
}

TEST_F(Messages, Traces) {
    VgObjTrace(const_cast<char*>("dropped")); // nothing installed
    dvtest::TraceCapture traces;
    VgObjTrace(const_cast<char*>("step 1"));
    EXPECT_EQ(traces.Lines(), std::vector<std::string>{"step 1"});
}

} // namespace
