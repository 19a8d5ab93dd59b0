// The main frame: its placement kept in the profile, dropped files, and the
// menu's commands reaching the application.
#include <gtest/gtest.h>

#include "dvplatform/DvMessageBox.h"

#include "AppFixture.h"

namespace {

using MainFrame = at::AppFixture;

// Three runs share one profile: the first finds no placement, the second finds the one stored on
// closing, the third finds one written by hand. Each run ends with ExitInstance() and a reset, so
// that the next Start() builds a new application that has to read the profile.
TEST_F(MainFrame, AFirstStartOpensMaximisedAndTheNextOneAsItWasLeft) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsZoomed()) << "no stored placement yet";
    Frame()->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    std::string stored = app_->GetProfileString("Settings", "WindowPos");
    // The entry begins with the flags and the show command: 2 is restore-to-maximised and 3 is
    // shown maximised.
    EXPECT_EQ(stored.rfind("2,3,", 0), 0u) << stored;
    app_->ExitInstance();
    app_.reset();

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsZoomed());
    dvui::DvWindowPlacement p;
    ASSERT_TRUE(Frame()->GetWindowPlacement(&p));
    // With the restore-to-maximised flag left in, the stored placement would not be a plain normal
    // window.
    p.flags = 0;
    p.showCmd = dvui::SW_SHOWNORMAL;
    p.normalPosition = {30, 40, 830, 640};
    // Written directly and with no WM_CLOSE after it, since closing would store the window's
    // present, maximised state over it.
    Frame()->WritePlacement(p);
    app_->ExitInstance();
    app_.reset();

    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame()->IsZoomed());
    EXPECT_TRUE(Frame()->IsWindowVisible());
    dvui::DvWindowPlacement back;
    ASSERT_EQ(Frame()->ReadPlacement(&back), 1);
    EXPECT_EQ(back.normalPosition.right, 830);
    app_->ExitInstance();
    app_.reset();

    // An incomplete entry counts as none.
    dvui::DvWinApp profile("Dravelin");
    // A second application object with the same name and key reaches the same profile before the
    // real one starts. Three numbers stand where a whole entry has ten, as in the batch test
    // below.
    profile.SetRegistryKey("KVT");
    profile.WriteProfileString("Settings", "WindowPos", "0,1,2");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsZoomed());
}

// The stored entry asks for a normal visible window (show command 1), so only the batch mode can
// keep the frame hidden. The frame is built by hand here, without Start().
TEST_F(MainFrame, PrintingInBatchKeepsTheFrameHidden) {
    dvui::DvWinApp profile("Dravelin");
    profile.SetRegistryKey("KVT");
    profile.WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,10,10,610,410");
    vgGVariable.messageMode = 1;
    app_ = std::make_unique<VcApp>();
    auto* frame = new VcMainFrame;
    ASSERT_TRUE(frame->LoadFrame(false));
    app_->m_pMainWnd = frame;
    frame->RestorePlacement(0);
    EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(MainFrame, DroppedFilesOpen) {
    ASSERT_TRUE(Start());
    std::vector<std::string> files = {Model("one.igs"), Model("two.igs")};
    // The message carries a pointer to a local vector, so the files must be taken before
    // SendMessage() returns.
    Frame()->SendMessage(dvui::WM_DROPFILES, reinterpret_cast<dvui::WPARAM>(&files));
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"one.igs", "two.igs"}));
}

TEST_F(MainFrame, RecentFilesOpenFromTheirCommands) {
    std::string a = Model("a.igs"), b = Model("b.igs");
    ASSERT_TRUE(Start({a, b}));
    app_->OnCloseAll();
    ASSERT_TRUE(Children().empty());
    dvui::DvCmdUI ui(dvui::ID_FILE_MRU_FILE1);
    // With a DvCmdUI the call only asks for the command's state; the child count below shows that
    // nothing was opened by it.
    EXPECT_TRUE(Frame()->OnCmdMsg(ui.id, &ui));
    EXPECT_TRUE(ui.enabled);
    Frame()->SendCommand(dvui::ID_FILE_MRU_FILE1 + 1); // the older entry
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Paths(Children()[0]), (std::vector<std::string>{a}));
}

} // namespace

namespace {

// No for the first question, Cancel for every later one.
int NoThenCancel(const char* text, unsigned) {
    // Pushing comes first, so a size of 1 means the first question. The list has to be empty when
    // this hook is set, or even the first answer would be Cancel.
    at::Boxes::Seen().push_back(text);
    return at::Boxes::Seen().size() == 1 ? dvp::IDNO : dvp::IDCANCEL;
}

TEST_F(MainFrame, ClosingAsksAboutImageChangesOncePerChildAndCancelKeepsAll) {
    std::string a = Model("a.igs"), b = Model("b.igs");
    ASSERT_TRUE(Start({a, b}));
    ASSERT_EQ(Children().size(), 2u);
    for (VcChildFrame* child : Children()) {
        unsigned int* pos = child->view->model.files.GetHeadPosition();
        static_cast<VcFile*>(child->view->model.files.GetNext(pos))->changed = 1;
    }
    at::Boxes::Seen().clear();
    dvui::DvSetMessageBoxHook(NoThenCancel);
    Frame()->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    // Put back before the first ASSERT, which would leave the test and let this hook answer for
    // later ones.
    dvui::DvSetMessageBoxHook(at::Boxes::Hook);
    const std::vector<std::string> asked = at::Boxes::Seen();
    ASSERT_EQ(asked.size(), 2u);
    // b was opened last and is active, so it gets the No and a gets the Cancel. The Cancel also
    // keeps b, which had already been answered.
    EXPECT_NE(asked[0].find(b), std::string::npos) << "the active child first: " << asked[0];
    EXPECT_NE(asked[1].find(a), std::string::npos) << asked[1];
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(Frame()->askedDocuments.size(), 2u);
    EXPECT_TRUE(Frame()->IsWindowVisible());
    // The title is the program's alone, whatever the children hold.
    EXPECT_EQ(dvui::DvFrameWidget(Frame())->windowTitle().toStdString(), Frame()->titleText);
}

} // namespace
