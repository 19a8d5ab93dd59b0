// A second start while the program runs: the request reaches the running
// instance, which opens (and prints) the file; the second process ends.
#include <gtest/gtest.h>

#include "dvui/DvInstance.h"

#include "AppFixture.h"

namespace {

using HandOver = at::AppFixture;

at::fs::path TmpFile() {
    std::string socket = dvui::DvInstanceSocketPath(VD_INSTANCE_NAME);
    return at::fs::path(socket).parent_path() / "dravelin.tmp";
}

TEST_F(HandOver, ASecondStartHandsItsFileToTheRunningInstanceAndEnds) {
    ASSERT_TRUE(Start());
    // A name with a blank, a ";" and option letters, given relative to the
    // second start's folder.
    std::string name = "c; -p v2.igs";
    std::string c = Model(name);
    QProcess* second = at::Start(at::WithReader({"--", name}), dir_);
    at::Run r = at::Finish(second);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Children().size(), 1u) << r.err;
    EXPECT_EQ(Paths(Children()[0]), (std::vector<std::string>{c}));
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{name}));
    // dravelin.tmp holds the file name and the command line.
    std::string tmp = at::Read(TmpFile());
    EXPECT_EQ(tmp.substr(0, tmp.find('\n')), c);
    EXPECT_NE(tmp.find(" -- \"" + c + "\"\n"), std::string::npos) << tmp;
}

TEST_F(HandOver, APrintRequestPrintsInTheRunningInstanceAndClosesItsFrame) {
    ASSERT_TRUE(Start());
    std::string c = Model("print me.igs", "line 0 0 0 100 100 0\n");
    at::fs::path pdf = dir_ / "handed.pdf";
    at::Run r = at::RunProgram(at::WithReader({"-p", "-t" + pdf.string(), c}), dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(pdf));
    EXPECT_TRUE(at::PumpUntil([this] { return Children().empty(); }))
        << "printing directly closes the frame";
    EXPECT_TRUE(Frame()->IsWindowVisible()) << "the running window stays";
}

// The caller's folder, options and outcome travel with the request; the
// running instance's own folder, windows and screen stay as they were.
TEST_F(HandOver, ABatchPrintIsTheCallersJobWhereverTheRunningInstanceRuns) {
    ASSERT_TRUE(Start());
    const at::fs::path caller = at::Folder("caller");
    const std::string shown = Model("shown.igs", "line 0 0 0 100 100 0\n");
    auto* users = static_cast<VcChildFrame*>(app_->OpenDocumentFile(shown.c_str()));
    ASSERT_TRUE(users);
    // A file of the running instance's folder that a wrong folder would
    // replace.
    const at::fs::path theirs = at::fs::current_path() / "shown.pdf";
    at::Write(theirs, "the user's own file");
    struct Remove {
        at::fs::path p;
        ~Remove() { at::fs::remove(p); }
    } remove{theirs};

    // The document the user is looking at prints in a frame of its own; the
    // user's frame stays. Outputs land where the caller stands.
    at::fs::create_directories(caller / "out");
    at::Run r = at::RunProgram(at::WithReader({"-p", shown, "-tout/named.pdf"}), caller);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(caller / "out" / "named.pdf")) << "-t relative to the caller";
    r = at::RunProgram(at::WithReader({"-p", shown}), caller);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(caller / "shown.pdf"))
        << "the default output, in the caller's folder";
    EXPECT_EQ(at::Read(theirs), "the user's own file");
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 1; }));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0], users) << "the user's window is still there";

    // Failures are the caller's: a missing file, an output that cannot be
    // written; the exit status says it, the reason is on the caller's
    // standard error, and no box waits on this screen.
    at::Boxes::Seen().clear();
    r = at::RunProgram(at::WithReader({"-p", (caller / "missing.igs").string()}), caller);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The file cannot be opened."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.igs"), std::string::npos) << r.err;
    r = at::RunProgram(at::WithReader({"-p", "-t/no/such/folder/x.pdf", shown}), caller);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/no/such/folder/x.pdf"), std::string::npos) << r.err;
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(HandOver, TheRequestFileIsReadOnceByItsMessage) {
    ASSERT_TRUE(Start());
    std::string c = Model("from file.igs");
    at::Write(TmpFile(), c + "\n" + VgJoinCommandLine({c}) + "\n");
    EXPECT_EQ(Frame()->SendMessage(VD_WM_HANDOVER_FILE), 1);
    EXPECT_FALSE(at::fs::exists(TmpFile()));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Paths(Children()[0]), (std::vector<std::string>{c}));
    EXPECT_EQ(Frame()->SendMessage(VD_WM_HANDOVER_FILE), 0) << "nothing to read any more";
}

TEST_F(HandOver, WithoutARunningInstanceTheSecondStartRunsOnItsOwn) {
    EXPECT_EQ(VgHandOverToRunningInstance(Model("alone.igs"), {"alone.igs"}), 1);
    EXPECT_FALSE(at::fs::exists(TmpFile()));
}

} // namespace
