// The document frame reaches the application only through its frame host:
// with a host of the test's own, what its view asks of the application and
// what it reports (progress, status, output) come to that host and its
// windows; the frames of one host share its tool windows, and a second host
// in the same process answers for its own frames only; a frame without a
// host stands outside any application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corvane/VcString.h"

#include "dvui/DvQt.h"
#include "FrameFixture.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcControlBars.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcProgressWnd.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

using FrameHost = at::FrameFixture;

VcChildFrame* FrameOf(VcView* v) {
    return dynamic_cast<VcChildFrame*>(v ? v->GetParentFrame() : nullptr);
}

TEST_F(FrameHost, TheViewsRequestsReachTheFramesHost) {
    VcBatchPrint batch;
    batch.printer = "Host Printer";
    batch.paper = 9;
    host_.batch = &batch;
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "m.igs");
    ASSERT_NE(v, nullptr);
    VcChildFrame* frame = FrameOf(v);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Host(), &host_);
    VcViewHost& asked = v->Host();
    EXPECT_EQ(asked.MainWindow(), Frame());
    EXPECT_EQ(asked.RegistryKeyName(), host_.RegistryKeyName());
    VcBatchPrint got;
    ASSERT_TRUE(asked.BatchPrint(got));
    EXPECT_EQ(std::string(got.printer), "Host Printer");
    EXPECT_EQ(got.paper, 9);
    asked.PrintDone(7);
    EXPECT_EQ(host_.printResult, 7);
    asked.AddToRecentFiles(VcString("/a/b.igs"));
    EXPECT_EQ(host_.recent, (std::vector<std::string>{"/a/b.igs"}));

    // The host opens what the view hands it: here in a new frame.
    const std::string other = Model("other.igs");
    EXPECT_TRUE(asked.OpenDocument(VcString(other.c_str())));
    EXPECT_EQ(host_.opened, (std::vector<std::string>{other}));
    ASSERT_EQ(Children().size(), 2u);
    // A host that refuses: the view hears so.
    host_.open = nullptr;
    EXPECT_FALSE(asked.OpenDocument(VcString(other.c_str())));
    EXPECT_EQ(Children().size(), 2u);
}

TEST_F(FrameHost, TheFramesReportIntoTheirHostsWindows) {
    const std::string slow = Model("slow.igs", "steps 4\nline 0 0 0 1 1 0\n");
    VcChildFrame* child = Open(slow);
    ASSERT_NE(child, nullptr);
    VcView* v = child->view;
    // The load's progress in the host's one progress window.
    ASSERT_NE(host_.progressWnd, nullptr);
    EXPECT_EQ(host_.progressWnd->GetWindowText(), "[" + slow + "] Loading...");
    // A result line of the view in the host's output bar, a status text in
    // its status bar.
    VcString line("Distance : 10.000\r\n");
    EXPECT_EQ(v->gl.PrintOnOutPutWnd(line, 0, 0, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(at::PumpUntil([this] { return Frame()->outputBar.IsVisible(); }));
    EXPECT_NE(Frame()->outputBar.edit.GetText().find("Distance : 10.000"), std::string::npos);
    VcString where("12.5, 4.0");
    v->gl.PrintOnStatusBar(3, where);
    ASSERT_TRUE(at::PumpUntil([this] { return Frame()->statusBar.GetPaneText(3) == "12.5, 4.0"; }));
    // Markup mode shows the host's colour bar; the frame's close tells it.
    v->Host().ShowColorToolBar(true);
    EXPECT_TRUE(host_.colorBarShown);
    child->SendMessage(dvui::WM_CLOSE);
    ASSERT_TRUE(at::PumpUntil([this] { return Children().empty(); }));
    EXPECT_EQ(host_.closing, (std::vector<const VcChildFrame*>{child}));
}

// Two hosts in one process, as the program beside a control would be:
// each answers for its own frames, with its own tool windows and windows.
TEST_F(FrameHost, EachFrameAsksItsOwnHost) {
    VcView* mine = OpenView("line 0 0 0 10 10 0\n", "mine.igs");
    VcView* alsoMine = OpenView("line 0 0 0 10 10 0\n", "also.igs");
    ASSERT_TRUE(mine && alsoMine);

    at::TestFrameWindow otherWindow;
    ASSERT_TRUE(otherWindow.Make());
    at::TestFrameHost other;
    other.window = &otherWindow;
    auto* theirs = new VcChildFrame(&other);
    ASSERT_TRUE(otherWindow.CreateNewChild(theirs));
    ASSERT_EQ(theirs->LoadFile(VcString(Model("theirs.igs").c_str()), 0, 0), 0);

    EXPECT_EQ(&mine->ToolWindows(), &host_.toolWindows);
    EXPECT_EQ(&alsoMine->ToolWindows(), &host_.toolWindows);
    EXPECT_EQ(&theirs->view->ToolWindows(), &other.toolWindows);
    EXPECT_EQ(theirs->view->Host().MainWindow(), &otherWindow);
    theirs->view->Host().PrintDone(3);
    EXPECT_EQ(other.printResult, 3);
    EXPECT_EQ(host_.printResult, -1) << "the other host heard nothing";
    VcString line("theirs\r\n");
    theirs->view->gl.PrintOnOutPutWnd(line, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(at::PumpUntil([&] { return otherWindow.outputBar.IsVisible(); }));
    EXPECT_FALSE(Frame()->outputBar.IsVisible());
    theirs->DestroyWindow();
    dvui::DvPumpMessages();
}

// Without a host a frame answers as one outside any application: no main
// window, nothing printed in batch, nothing opened, no windows to report
// into.
TEST_F(FrameHost, AFrameWithoutAHostStandsOutsideAnyApplication) {
    ASSERT_TRUE(Start());
    auto* alone = new VcChildFrame;
    ASSERT_TRUE(Frame()->CreateNewChild(alone));
    EXPECT_EQ(alone->Host(), nullptr);
    ASSERT_EQ(alone->LoadFile(VcString(Model("alone.igs").c_str()), 0, 0), 0);
    VcViewHost& asked = alone->view->Host();
    EXPECT_EQ(asked.MainWindow(), nullptr);
    VcBatchPrint settings;
    EXPECT_FALSE(asked.BatchPrint(settings));
    EXPECT_FALSE(asked.OpenDocument(VcString("/elsewhere.igs")));
    EXPECT_EQ(asked.RegistryKeyName(), "");
    VcString line("nowhere\r\n");
    alone->view->gl.PrintOnOutPutWnd(line, 0, 0, 0, nullptr, nullptr);
    dvui::DvPumpMessages();
    EXPECT_FALSE(Frame()->outputBar.IsVisible());
    EXPECT_TRUE(host_.opened.empty());
    alone->DestroyWindow();
    dvui::DvPumpMessages();
}

} // namespace
