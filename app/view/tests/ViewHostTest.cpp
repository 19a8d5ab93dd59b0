// The view reaches the window that holds it only through its host: with a
// host of the test's own, the view's requests come to that host, and the
// host's tool windows are its own, apart from those of another host in the
// same process.
#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>

#include <string>
#include <vector>

#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewHost.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "ViewFixture.h"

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

struct Overview : VcOverviewHost {
    bool IsShown() const override { return shown; }
    void Show(bool s) override { shown = s; }
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
    void Reset() override {}
    void Attach(VcGL*, int, int) override {}
    void Invalidate() override {}
    bool shown = false;
    VcView* view = nullptr;
};

struct Dialog : VcModalDialog {
    int DoModal() override { return 1; }
};

using ViewHost = at::ViewFixture;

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

TEST_F(ViewHost, ViewsInTwoHostsHaveToolWindowsOfTheirOwn) {
    at::TestHost a, b;
    ASSERT_TRUE(a.Create() && b.Create());
    const char* model = "line -50 -30 -10 50 30 10\n";
    ASSERT_EQ(a.Load(Model("a.igs", model)), 0);
    ASSERT_EQ(b.Load(Model("b.igs", model)), 0);
    ASSERT_NE(&a.view->ToolWindows(), &b.view->ToolWindows());

    // A command waits in the host that has no dialog for it; the overview
    // is made on first use, in the host of the view that asks.
    Overview overview;
    a.ToolWindows().overview = &overview;
    a.ToolWindows().dialogs = [](unsigned, VcView*) { return std::make_unique<Dialog>(); };
    EXPECT_TRUE(at::Enabled(a.view, ID_FILE_INFORMATION));
    EXPECT_FALSE(at::Enabled(b.view, ID_FILE_INFORMATION));
    EXPECT_TRUE(at::Enabled(b.view, ID_OVERVIEW_WINDOW));

    // The other host's view takes the focus and lets its model go: the
    // overview keeps serving its own host's view.
    a.view->SendCommand(ID_OVERVIEW_WINDOW);
    ASSERT_EQ(overview.view, a.view);
    at::Focus(b.view);
    b.view->ReleaseModel();
    EXPECT_EQ(overview.view, a.view);
    EXPECT_TRUE(overview.shown);

    // Each view's section window goes into its own host's set, and leaves it
    // when it closes.
    a.view->OnSectionWindow();
    ASSERT_NE(a.ToolWindows().section, nullptr);
    EXPECT_EQ(b.ToolWindows().section, nullptr);
    EXPECT_EQ(a.ToolWindows().section->ShownView(), a.view);
    a.view->ReleaseModel();
    EXPECT_EQ(overview.view, nullptr);
    a.ToolWindows().overview = nullptr;

    // Views without a host are windows of their own, with windows of their own.
    VcView lone1, lone2;
    EXPECT_NE(&lone1.ToolWindows(), &lone2.ToolWindows());
    EXPECT_NE(&lone1.ToolWindows(), &a.ToolWindows());
}

} // namespace
