// The main frame's children and the application behind them: it is their
// frame host, closing the last one empties the status panes it keeps, its
// new and close-all commands make and close them, its compare command makes
// one frame of two, and the options it applies reach the open views.
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

#include "AppFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcCompareView.h"

namespace {

using Frames = at::AppFixture;

// Each frame asks the application that made it: its views reach the main
// frame and the application's one set of tool windows through it.
TEST_F(Frames, TheApplicationIsItsFramesHost) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "m.igs");
    VcView* w = OpenView("line 0 0 0 10 10 0\n", "n.igs");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(w, nullptr);
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Host(), static_cast<VcFrameHost*>(app_.get()));
    EXPECT_EQ(v->Host().MainWindow(), app_->MainFrame());
    v->Host().PrintDone(7);
    EXPECT_EQ(app_->printResult, 7);
    EXPECT_EQ(&v->ToolWindows(), &app_->toolWindows);
    EXPECT_EQ(&w->ToolWindows(), &app_->toolWindows);
}

TEST_F(Frames, ClosingTheLastChildEmptiesTheStatusPanes) {
    std::string f = Model("part.igs");
    ASSERT_TRUE(Start({f}));
    app_->statusBar->SetPaneText(2, "x=1 y=2");
    Frame()->SendCommand(dvui::ID_FILE_CLOSE);
    ASSERT_TRUE(at::PumpUntil([this] { return Children().empty(); }));
    EXPECT_EQ(app_->statusBar->GetPaneText(2), "");
    app_->OnFileNew();
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->GetTitle(), "Dravelin4.0");
    app_->OnCloseAll();
    EXPECT_TRUE(Children().empty());
}

// The compare command: the frames offered, the two chosen in the dialog
// give their documents to one new compare frame and close.
TEST_F(Frames, TheCompareCommandMakesOneFrameOfTheChosenDocuments) {
    VcView* a = OpenView("line -50 -30 -10 50 30 10\n", "first.igs");
    VcView* b = OpenView("line -50 -30 -10 50 30 10\nline 0 0 0 20 40 20\n", "second.igs");
    ASSERT_TRUE(a && b);
    auto* docA = static_cast<VcFile*>(a->model.files.GetHead());
    auto* docB = static_cast<VcFile*>(b->model.files.GetHead());
    {
        // The active frame is offered first.
        dd::Drive<VcCompareDlg> drive([](VcCompareDlg* d) {
            d->Select(0, 1);
            d->Select(1, 0);
            d->OnOK();
            return true;
        });
        Frame()->SendMessage(dvui::WM_COMMAND, ID_COMPARE, 0);
    }
    dvui::DvPumpMessages();
    ASSERT_EQ(Children().size(), 1u) << "the frames that gave their documents closed";
    VcChildFrame* compare = Children()[0];
    ASSERT_EQ(compare->view->linkedCount, 2);
    EXPECT_EQ(compare->view->model.files.GetHead(), docA);
    EXPECT_EQ(compare->view->model.files.GetTail(), docB);
    EXPECT_EQ(compare->FileView()->Files(),
              (std::vector<std::string>{"Compare", "first.igs", "second.igs"}));
    EXPECT_EQ(compare->Host(), static_cast<VcFrameHost*>(app_.get()));
}

// The options applied reach every open view: its background takes the new
// colour.
TEST_F(Frames, TheOptionsAppliedReachTheOpenViews) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "a.igs");
    ASSERT_NE(v, nullptr);
    dd::Drive<VcOptionDlg> drive([](VcOptionDlg* d) {
        d->general.backPicker.SetColor(dvp::DvRGB(10, 20, 30));
        dd::Click(dd::Child<QPushButton>(d, 1053)); // Apply
        dd::Click(dd::Child<QPushButton>(d, 2));
        return true;
    });
    Frame()->SendCommand(ID_OPTIONS);
    EXPECT_EQ(v->gl.backColor, dvp::DvRGB(10, 20, 30));
}

} // namespace
