// The view reaches the window that holds it only through its host: with a
// host of the test's own in place of its child frame, the view's commands
// come to that host, and the frame's host answers for the frame and the
// application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppFixture.h"
#include "VcApp.h"
#include "VcChildFrame.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"

namespace {

class RecordingHost : public VcViewHost {
public:
    bool BatchPrint(VcBatchPrint& s) const override {
        s.printer = "Host Printer";
        s.paper = 9;
        s.scale = 2.5;
        return true;
    }
    bool OpenDocument(const VcString& path) override {
        calls.push_back(std::string("open ") + path.GetString());
        return true;
    }
    void ResetScrollBars() override { calls.push_back("scroll bars"); }
    void SetToolImage(short kind, unsigned image) override {
        calls.push_back("image " + std::to_string(kind) + " " + std::to_string(image));
    }
    std::vector<std::string> calls;
};

class ViewHost : public at::AppFixture {};

TEST_F(ViewHost, RequestsGoToTheHost) {
    VcView* v = OpenView("line -50 -30 -10 50 30 10\n", "m.igs");
    ASSERT_NE(v, nullptr);
    RecordingHost host;
    v->SetHost(&host);

    v->CopyPrintSettingsFromApp();
    EXPECT_STREQ(v->printerName, "Host Printer");
    EXPECT_EQ(v->printPaper, 9);
    EXPECT_EQ(v->printScale, 2.5);

    v->ZoomFitAll();
    const std::string doc = Model("other.igs");
    VcString target(doc.c_str());
    EXPECT_EQ(v->handlers.OpenHyperLink(0, &target, nullptr), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"scroll bars", "open " + doc}));

    // Without a host the view keeps its own settings and opens nothing.
    v->SetHost(nullptr);
    v->printPaper = 3;
    v->CopyPrintSettingsFromApp();
    EXPECT_EQ(v->printPaper, 3);
    EXPECT_EQ(v->handlers.OpenHyperLink(0, &target, nullptr), 1);
}

TEST_F(ViewHost, TheChildFrameIsItsViewsHost) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "m.igs");
    ASSERT_NE(v, nullptr);
    auto* frame = dynamic_cast<VcChildFrame*>(v->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(&v->Host(), static_cast<VcViewHost*>(frame));
    EXPECT_EQ(v->Host().MainWindow(), app_->MainFrame());
    v->Host().PrintDone(7);
    EXPECT_EQ(app_->printResult, 7);
    EXPECT_TRUE(v->Host().FileSelectionIsDocument());
}

} // namespace
