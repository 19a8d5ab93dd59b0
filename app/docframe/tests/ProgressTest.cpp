// The progress window's steps and bars, and the report functions called from
// another thread.
#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <thread>

#include "corvane/VgGVariable.h"

#include "dvui/DvQt.h"
#include "ViewTestSupport.h"
#include "dravelin_docframe/VcProgressWnd.h"

namespace {

// Each test gets a window of its own, but messageMode is a global that outlives it, so it is
// cleared before and after.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        vgGVariable.messageMode = 0;
        ASSERT_TRUE(wnd.Create(nullptr));
    }
    void TearDown() override { vgGVariable.messageMode = 0; }
    VcProgressWnd wnd;
};

TEST_F(Progress, StepsSetTheBarsFromTheItemAndTheCount) {
    // In mode 1 the first pair is the progress within an item and the second pair is the item's
    // number and the count of items. Modes 2 to 4 use only the first pair.
    struct Row {
        short mode;
        int a, b, c, d;
        int currentPos, totalPos;
        const char* currentText;
        const char* totalText;
        bool visible;
    };
    // The first row is half of item 2 of 4: (1 + 5/10) / 4 = 37.5 %, cut to 37. The rows share one
    // window and depend on their order: modes 3 and 4 leave the total bar alone, so it still shows
    // the 75 set by mode 2.
    const Row rows[] = {
        {1, 5, 10, 2, 4, 50, 37, "Current Processing... 50%", "Total Processing... 37%", false},
        {1, 0, 10, 1, 1, 0, 0, "Current Processing... 0%", "Total Processing... 0%", true},
        {1, 10, 10, 3, 3, 100, 100, "Current Processing... 100%", "Total Processing... 100%",
         false},
        {2, 3, 4, 1, 1, 100, 75, "Current Processing... 100%", "Processing completed 75%", false},
        {3, 1, 4, 1, 1, 25, 75, "Processing completed 25%", "Processing completed 75%", false},
        {4, 1, 2, 1, 1, 50, 75, "Wait a Moment!!...", "Processing completed 75%", false},
    };
    for (const Row& r : rows) {
        // Hidden again before each step, so that being visible afterwards can only come from that
        // step.
        wnd.ShowWindow(dvui::SW_HIDE);
        wnd.Step(r.mode, r.a, r.b, r.c, r.d);
        EXPECT_EQ(wnd.currentBar.GetPos(), r.currentPos) << r.mode << " " << r.a;
        EXPECT_EQ(wnd.totalBar.GetPos(), r.totalPos) << r.mode << " " << r.a;
        EXPECT_EQ(wnd.currentBar.text, r.currentText) << r.mode << " " << r.a;
        EXPECT_EQ(wnd.totalBar.text, r.totalText) << r.mode << " " << r.a;
        EXPECT_EQ(wnd.IsWindowVisible(), r.visible) << r.mode << " " << r.a;
    }
    // In batch printing the window stays hidden.
    vgGVariable.messageMode = 1;
    // The same call in the second row set the bar to 0 and showed the window. Here the bar keeps
    // the 50 of the last row.
    wnd.Step(1, 0, 10, 1, 1);
    EXPECT_FALSE(wnd.IsWindowVisible());
    EXPECT_EQ(wnd.currentBar.GetPos(), 50) << "nothing else changes";
    // Counts of zero show nothing.
    vgGVariable.messageMode = 0;
    // The count would be the divisor of the percentage, so a zero has to end the step before the
    // bars are touched.
    wnd.Step(1, 1, 0, 1, 1);
    EXPECT_EQ(wnd.currentBar.GetPos(), 50);
}

TEST_F(Progress, TheTitleNamesTheWork) {
    // Only kind 0 uses the file's name, and a kind that is not known leaves the title empty.
    const std::pair<int, const char*> rows[] = {{0, "[part.igs] Loading..."},
                                                {1, "Generating Mesh..."},
                                                {2, "Calculating..."},
                                                {3, "Exporting..."},
                                                {9, ""}};
    for (const auto& [kind, title] : rows) {
        wnd.SetTitle(VcString("part.igs"), kind);
        EXPECT_EQ(wnd.GetWindowText(), title) << kind;
    }
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

TEST_F(Progress, TheBarShowsItsTextOrThePercentAndRepaintsOnlyWhenItGrows) {
    VcTextProgressCtrl& bar = wnd.currentBar;
    bar.SetPos(50);
    EXPECT_EQ(bar.ShownText(), "50%");
    bar.SetText("Loading");
    EXPECT_EQ(bar.ShownText(), "Loading");
    char buffer[5];
    // Five bytes hold four characters and the closing zero. The result is the number of characters
    // copied, not the length of the full text.
    EXPECT_EQ(bar.GetText(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Load");
    bar.SetShowText(0);
    EXPECT_EQ(bar.ShownText(), "");
    bar.SetShowText(1);

    wnd.ShowWindow(dvui::SW_SHOW);
    // The first paint is let through before the counter is installed; otherwise it could be
    // counted as one caused by SetPos.
    dvui::DvPumpMessages();
    PaintCounter counter;
    dvui::DvClientWidget(&bar)->installEventFilter(&counter);
    bar.SetRange(0, 10000);
    // With a range of 10000 one step is 0.01 % of the bar, less than a pixel at this size, so 5001
    // fills the same width as 5000. No messages are pumped between the calls, so SetPos has to
    // paint at once.
    bar.SetPos(5000);
    int after = counter.paints;
    EXPECT_GT(after, 0);
    bar.SetPos(5001); // the same filled width
    EXPECT_EQ(counter.paints, after);
    bar.SetPos(9000);
    EXPECT_GT(counter.paints, after);
    EXPECT_EQ(bar.SetPos(10), 9000) << "the previous position";
    VcTextProgressCtrl none;
    EXPECT_EQ(none.SetPos(3), -1) << "no window";
}

TEST_F(Progress, ReportsFromAnotherThreadReachTheWindowsThroughTheLoop) {
    // The title is a local of the thread and is gone by the time the loop runs, so the report must
    // carry its own copy of the text.
    std::thread worker([this] {
        VcString title("model.igs");
        VgReportTitle(&wnd, title, 0);
        VgReportProgress(&wnd, 1, 1, 100, 1, 1);
        VgReportStatus(1, "ignored", nullptr);
    });
    // Joined before any message is pumped. The reports must not wait for the window's thread, or
    // this would hang.
    worker.join();
    EXPECT_EQ(wnd.GetWindowText(), "") << "nothing before the loop runs";
    ASSERT_TRUE(at::PumpUntil([this] { return wnd.currentBar.GetPos() == 1; }));
    EXPECT_EQ(wnd.GetWindowText(), "[model.igs] Loading...");
    EXPECT_TRUE(wnd.IsWindowVisible());
    // Without a window the reports go nowhere.
    VcString text("x");
    // Both calls must return without touching a window.
    VgReportTitle(nullptr, text, 0);
    VgReportProgress(nullptr, 1, 1, 2, 1, 1);
}

} // namespace
