// Rulers, the command input bar and the small buttons, driven with the mouse
// and measured by their pixels.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "PnTestHost.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvFrame.h"
#include "dvui/DvMessageBox.h"
#include "pnframes/PnBars.h"
#include "pnframes/PnButtons.h"
#include "pnframes/PnRulers.h"

namespace {

using dvui::DvRect;

// A white picture and a device context that draws into it. The context is declared after the
// image, so it is destroyed first and does not outlive the pixels it draws on.
struct Picture {
    Picture(int w, int h) : image(std::make_unique<dvp::DvImage>(w, h)) {
        image->Fill(0xFFFFFF);
        dc.reset(dvp::DvDC::CreateForImage(image.get()));
    }
    // The mask drops the top byte, so that a pixel compares equal to a plain 24-bit colour
    // whatever the image keeps there.
    dvp::DvColorRef At(int x, int y) const { return image->Pixel(x, y) & 0xFFFFFF; }
    // Inked rows of column x between rows y0 and y1 (excluded).
    int InkIn(int x, int y0, int y1, dvp::DvColorRef paper) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += At(x, y) != paper ? 1 : 0;
        return n;
    }
    std::unique_ptr<dvp::DvImage> image;
    std::unique_ptr<dvp::DvDC> dc;
};

dvp::DvColorRef Window() {
    return dvui::DvGetSysColor(dvui::COLOR_WINDOW) & 0xFFFFFF;
}

// A horizontal ruler 400 × 18: the scale runs inside a 2-pixel edge, so a
// tick at offset o lies at x = 2 + o, 14 pixels of height to split.
std::unique_ptr<Picture> DrawRuler(PnRulerBar& ruler, int w = 400, int h = 18) {
    auto p = std::make_unique<Picture>(w, h);
    ruler.DrawRuler(p->dc.get(), {0, 0, w, h}, {0, 0, w, h});
    return p;
}

// The blocks share one ruler, so a block that scrolls, calibrates or zooms sets the value back at
// its end; the positions in the next block count on that.
TEST(RulerBar, TheScaleFollowsCalibrationZoomAndScrolling) {
    PnRulerBar ruler;
    ruler.Init(1, 100);
    EXPECT_DOUBLE_EQ(ruler.GetUnitLength(), 100.0);
    {
        auto p = DrawRuler(ruler);
        pft::KeepImage(*p->image, "ruler-bar");
        // Ten ticks per 100-pixel unit, 3 pixels tall, the fifth 7.
        for (int i = 1; i < 10; ++i) {
            // Tick 5 has offset 50 and lies at x = 52; column 57, halfway to tick 6, must be
            // blank. Rows 2 to 15 leave out the edge.
            const int x = 2 + 10 * i;
            EXPECT_EQ(p->InkIn(x, 2, 16, Window()), i == 5 ? 7 : 3) << x;
            EXPECT_EQ(p->InkIn(x + 5, 2, 16, Window()), 0) << x + 5;
        }
        // The first unit's label "1" sits on its division, where no tick is.
        int ink = 0;
        // The division at offset 100 lies at x = 102, inside these columns. More than 3 inked
        // pixels is more than a lone short tick would leave.
        for (int x = 96; x <= 108; ++x)
            ink += p->InkIn(x, 2, 16, Window());
        EXPECT_GT(ink, 3);
        // Every unit is labelled, not only every fiftieth.
        ink = 0;
        for (int x = 296; x <= 308; ++x)
            ink += p->InkIn(x, 2, 16, Window());
        EXPECT_GT(ink, 3);
    }
    {
        // Scrolled by 50: the label moves to x 52, a long tick to x 102.
        ruler.Scroll(50, false);
        // Offsets shrink by 50: the label's 100 becomes 50, and the fifth tick of the second unit,
        // at 150, becomes 100.
        auto p = DrawRuler(ruler);
        EXPECT_EQ(p->InkIn(102, 2, 16, Window()), 7);
        for (int x = 95; x <= 109; ++x) {
            if (x == 102)
                continue;
            EXPECT_EQ(p->InkIn(x, 2, 16, Window()), 0) << x;
        }
        int ink = 0;
        for (int x = 47; x <= 57; ++x)
            ink += p->InkIn(x, 2, 16, Window());
        EXPECT_GT(ink, 3);
        ruler.Scroll(0, false);
    }
    {
        // Another calibration: four ticks per unit (200 pixels), the second
        // long.
        ruler.SetCalibrate(50, false);
        EXPECT_DOUBLE_EQ(ruler.GetUnitLength(), 200.0);
        auto p = DrawRuler(ruler);
        // Ticks are now 50 pixels apart, at offsets 50, 100 and 150. The earlier calibration had a
        // tick at x = 12, which must be gone.
        EXPECT_EQ(p->InkIn(52, 2, 16, Window()), 3);
        EXPECT_EQ(p->InkIn(102, 2, 16, Window()), 7);
        EXPECT_EQ(p->InkIn(152, 2, 16, Window()), 3);
        EXPECT_EQ(p->InkIn(12, 2, 16, Window()), 0);
        ruler.SetCalibrate(100, false);
    }
    {
        // Zoomed out to units of 10 pixels: no ticks, every fifth unit
        // numbered in full.
        ruler.Zoom(10, false);
        EXPECT_DOUBLE_EQ(ruler.GetUnitLength(), 10.0);
        auto p = DrawRuler(ruler);
        // Units one to three end at x = 12, 22 and 32, within this blank span; the fifth ends at 2
        // + 50 = 52, inside the next one.
        int ink = 0;
        for (int x = 10; x <= 40; ++x)
            ink += p->InkIn(x, 2, 16, Window());
        EXPECT_EQ(ink, 0);
        ink = 0;
        for (int x = 44; x <= 60; ++x)
            ink += p->InkIn(x, 2, 16, Window());
        EXPECT_GT(ink, 3);
        ruler.Zoom(100, false);
    }
    // Init with 0 instead of 1 makes the ruler vertical, so x and y swap roles: the long tick at
    // offset 50 is now a run of 7 pixels along row 52.
    PnRulerBar vertical;
    vertical.Init(0, 100);
    auto p = DrawRuler(vertical, 18, 300);
    pft::KeepImage(*p->image, "ruler-bar-vertical");
    int row = 0;
    for (int x = 2; x < 16; ++x)
        row += p->At(x, 52) != Window() ? 1 : 0;
    EXPECT_EQ(row, 7);
}

TEST(RulerBar, TheHighlightBandFollowsTheMouseAndHidesAtTheStart) {
    PnRulerBar ruler;
    ruler.Init(1, 100);
    const DvRect client = {0, 0, 400, 18};
    // Positions 30 and 77 lie between the ticks at 2 + 10 × i, so ink there comes from the band
    // and not from the scale.
    ruler.Hilite(client, 30, 1);
    ASSERT_TRUE(ruler.IsHiliteShown());
    auto p = DrawRuler(ruler);
    EXPECT_NE(p->At(30, 3), Window());
    EXPECT_EQ(p->At(31, 3), Window());
    ruler.Hilite(client, 77, 1);
    p = DrawRuler(ruler);
    EXPECT_EQ(p->At(30, 3), Window());
    EXPECT_NE(p->At(77, 3), Window());
    // Position 1 lies within the 2-pixel edge, before the scale begins, so the band is hidden
    // rather than drawn over the edge.
    ruler.Hilite(client, 1, 1);
    EXPECT_FALSE(ruler.IsHiliteShown());
}

TEST(DialogRulers, TicksAndMarkerFollowPositionAndRange) {
    PnHorizRuler ruler;
    // Draws through DrawItem on a fresh white picture at each call, so ink from an earlier state
    // cannot be counted in a later one.
    auto draw = [&ruler](int w, int h) {
        auto p = std::make_unique<Picture>(w, h);
        dvui::DvDrawItemStruct item;
        item.dc = p->dc.get();
        item.rcItem = {0, 0, w, h};
        ruler.DrawItem(item);
        return p;
    };
    // A tick every 25 pixels, never at 0.
    auto p = draw(300, 40);
    pft::KeepImage(*p->image, "dialog-ruler");
    for (int x : {25, 50, 75, 275})
        EXPECT_EQ(p->InkIn(x, 10, 30, 0xFFFFFF), 20) << x;
    EXPECT_EQ(p->InkIn(0, 10, 30, 0xFFFFFF), 0);
    EXPECT_EQ(p->InkIn(37, 10, 30, 0xFFFFFF), 0);
    // Below the minimum: from the minimum; past the range: nothing.
    ruler.SetPos(-30);
    EXPECT_EQ(ruler.GetPos(), 0);
    ruler.SetPos(5000);
    p = draw(300, 40);
    int ink = 0;
    for (int x = 0; x < 300; ++x)
        ink += p->InkIn(x, 0, 40, 0xFFFFFF);
    EXPECT_EQ(ink, 0);
    ruler.SetPos(10);
    p = draw(300, 40);
    EXPECT_EQ(p->InkIn(15, 10, 30, 0xFFFFFF), 20);

    // The marker: a dotted inverted line, kept over a repaint, gone at -1.
    ruler.DrawMouse(120);
    // An inverted line drawn twice in the same place wipes itself out, so a repeated call must
    // leave the marker standing.
    ruler.DrawMouse(120);
    EXPECT_EQ(ruler.GetMarker(), 120);
    p = draw(300, 40);
    // At position 10 the nearest ticks lie at 115 and 140, so ink in column 120 is the marker's.
    // More than 2 but fewer than 10 of the 10 rows shows that it is dotted.
    EXPECT_GT(p->InkIn(120, 0, 10, 0xFFFFFF), 2);
    EXPECT_LT(p->InkIn(120, 0, 10, 0xFFFFFF), 10);
    ruler.DrawMouse(-1);
    p = draw(300, 40);
    EXPECT_EQ(p->InkIn(120, 0, 10, 0xFFFFFF), 0);

    PnVertRuler vertical;
    vertical.SetRange(100, 2700);
    EXPECT_EQ(vertical.GetPos(), 100);
}

// Answer is handed over as a plain function and can hold no state, so the reply it gives and the
// text it was shown pass through these two globals.
int g_answer = dvp::IDCANCEL;
std::string g_asked;
int Answer(const char* text, unsigned) {
    g_asked = text ? text : "";
    return g_answer;
}

TEST(CommandBar, ClosingFromItsCaptionAsksAndCancelKeepsItDocked) {
    PnCmdInputBar bar;
    // Frames delete themselves once their window is gone.
    auto* frame = new dvui::DvMDIFrameWnd;
    ASSERT_TRUE(frame->CreateFrame("drafting"));
    dvui::DvFrameWidget(frame)->show();
    ASSERT_TRUE(bar.Create(frame, dvui::CBRS_TOP, 0xE900));
    ASSERT_TRUE(ut::PumpUntil([&bar] { return bar.IsVisible(); }));
    auto* dock = qobject_cast<QDockWidget*>(dvui::DvFrameWidget(&bar));
    ASSERT_NE(dock, nullptr);
    // Qt gives this object name to the close button in a dock widget's own title bar, so the click
    // takes the path a user's click would.
    auto* close = dock->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    ASSERT_NE(close, nullptr);
    const unsigned dockedAt = bar.GetDockBarID();
    pft::KeepPicture(frame, "command-bar");

    // Must be in place before the click: the question could otherwise open a real box and wait for
    // somebody to answer.
    dvui::DvSetMessageBoxHook(&Answer);
    g_answer = dvp::IDCANCEL;
    QTest::mouseClick(close, Qt::LeftButton);
    dvui::DvPumpMessages();
    EXPECT_EQ(g_asked, PnLoadString(IDS_PN_HIDE_CMDBAR));
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetDockBarID(), dockedAt);

    g_asked.clear();
    g_answer = dvp::IDOK;
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(ut::PumpUntil([&bar] { return !bar.IsVisible(); }));
    EXPECT_FALSE(g_asked.empty());
    // The hook would outlast this test and answer for later ones.
    dvui::DvSetMessageBoxHook(nullptr);
    QPointer<QWidget> main = dvui::DvFrameWidget(frame);
    frame->DestroyWindow();
    // Gone for good, so that no later test finds it under the mouse.
    if (main)
        main->hide();
    // Carries out deletions queued with deleteLater now; pumping messages alone may leave them for
    // an outer event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pane that keeps the commands and focus losses its buttons pass on.
class Pane : public dvui::DvWnd {
public:
    // The low words of wParam in order of arrival, which for WM_COMMAND hold the control's id.
    std::vector<unsigned> commands;
    // Counts just the WM_KILLFOCUS messages with a nonzero wParam; those with 0 go on to the base
    // class.
    int focusLost = 0;
    // When set, the command handler moves the focus there before it returns, so the loss falls
    // within the button's own sending.
    dvui::DvWnd* moveFocusTo = nullptr;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        if (msg == dvui::WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(dvui::LoWord(wParam)));
            if (moveFocusTo)
                moveFocusTo->SetFocus();
            return 0;
        }
        if (msg == dvui::WM_KILLFOCUS && wParam != 0) {
            ++focusLost;
            return 0;
        }
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
};

using pft::MoveMouse;

// Two pins and an edit live in the pane, a second edit in the host. The focus test rests on this:
// moving to sibling stays in the pane, moving to outside leaves it.
class Buttons : public ::testing::Test {
protected:
    void SetUp() override {
        // Parents are made before their children. A fatal failure here keeps the test body from
        // running, but TearDown still runs.
        ASSERT_TRUE(host.Make(400, 200));
        ASSERT_TRUE(pane.CreateChild(&host, {0, 0, 200, 100}, 50));
        ASSERT_TRUE(first.Create(&pane, {10, 10, 34, 34}, 51));
        ASSERT_TRUE(second.Create(&pane, {40, 10, 64, 34}, 52));
        ASSERT_TRUE(sibling.Create(&pane, 0, {70, 10, 150, 30}, 53));
        ASSERT_TRUE(outside.Create(&host, 0, {210, 10, 300, 30}, 54));
        ASSERT_TRUE(first.SetBitmap(261, nullptr, false));
        ASSERT_TRUE(first.SetBitmap(284, nullptr, true));
        ASSERT_TRUE(first.SetBitmapCheckPress(288, nullptr));
        ASSERT_TRUE(second.SetBitmap(261, nullptr, false));
    }
    void TearDown() override { host.DestroyWindow(); }
    static QWidget* W(const dvui::DvWnd& w) { return dvui::DvFrameWidget(&w); }

    pft::HostWindow host;
    Pane pane;
    PnPinButton first;
    PnPinButton second;
    dvui::DvEdit sibling;
    dvui::DvEdit outside;
};

TEST_F(Buttons, PinHoverClicksAndCheckMode) {
    EXPECT_FALSE(first.SetBitmap(9999, nullptr, false));
    MoveMouse(W(first), QPoint(12, 12));
    ASSERT_TRUE(ut::PumpUntil([this] { return first.IsHover(); }));
    // Straight onto the other pin: the hover moves with the mouse.
    MoveMouse(W(second), QPoint(12, 12));
    // Both conditions are awaited together, as the leave of one pin and the enter of the other
    // need not arrive in one step.
    ASSERT_TRUE(ut::PumpUntil([this] { return second.IsHover() && !first.IsHover(); }))
        << second.IsHover() << first.IsHover();
    pft::KeepPicture(&pane, "pin-buttons-hover");

    QTest::mouseClick(W(first), Qt::LeftButton, {}, QPoint(12, 12));
    dvui::DvPumpMessages();
    EXPECT_EQ(pane.commands, std::vector<unsigned>{51});
    // Released outside: nothing.
    QTest::mousePress(W(first), Qt::LeftButton, {}, QPoint(12, 12));
    // The pin is 24 × 24, so (60, 60) lies outside it and the press begun on the pin ends without
    // a command.
    QTest::mouseRelease(W(first), Qt::LeftButton, {}, QPoint(60, 60));
    dvui::DvPumpMessages();
    EXPECT_EQ(pane.commands.size(), 1u);

    // Check mode toggles the picture and frame, sends nothing.
    first.EnableCheckMode(true);
    QTest::mouseClick(W(first), Qt::LeftButton, {}, QPoint(12, 12));
    dvui::DvPumpMessages();
    EXPECT_TRUE(first.IsDlgButtonChecked());
    EXPECT_EQ(pane.commands.size(), 1u);
    pft::KeepPicture(&first, "pin-button-checked");
    QTest::mouseClick(W(first), Qt::LeftButton, {}, QPoint(12, 12));
    dvui::DvPumpMessages();
    EXPECT_FALSE(first.IsDlgButtonChecked());
}

TEST_F(Buttons, PinPassesOnFocusLeavingItsFamilyButNotDuringItsCommand) {
    first.SetFocus();
    // Focus changes arrive through the event loop, so SetFocus is followed by a wait before the
    // counter is read.
    ASSERT_TRUE(ut::PumpUntil([this] { return W(first)->hasFocus(); }));
    sibling.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(sibling)->hasFocus(); }));
    EXPECT_EQ(pane.focusLost, 0);
    first.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(first)->hasFocus(); }));
    outside.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(outside)->hasFocus(); }));
    EXPECT_EQ(pane.focusLost, 1);

    // The command moves the focus away: that loss is the command's own.
    first.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(first)->hasFocus(); }));
    pane.moveFocusTo = &outside;
    QTest::mouseClick(W(first), Qt::LeftButton, {}, QPoint(12, 12));
    dvui::DvPumpMessages();
    EXPECT_EQ(pane.commands.size(), 1u);
    // Still the 1 from the earlier move to outside, though the focus has left the pane once more.
    EXPECT_EQ(pane.focusLost, 1);
    // And the flag does not stick: the next loss is passed on.
    EXPECT_FALSE(first.IsSending());
    pane.moveFocusTo = nullptr;
    first.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(first)->hasFocus(); }));
    outside.SetFocus();
    ASSERT_TRUE(ut::PumpUntil([this] { return W(outside)->hasFocus(); }));
    EXPECT_EQ(pane.focusLost, 2);
}

TEST_F(Buttons, MappedBitmapTakesTheSystemColoursAndAPictureByState) {
    PnMappedBitmapButton button;
    ASSERT_TRUE(button.Create(&pane, {100, 50, 180, 90}, 60));
    EXPECT_FALSE(button.LoadBitmap(9999));
    ASSERT_TRUE(button.LoadBitmap(288));
    pft::KeepPicture(&button, "mapped-bitmap-button");
    EXPECT_EQ(button.GetImages().GetImageCount(), 4);
    EXPECT_EQ(button.GetImages().GetImageSize().cx, 40);
    button.SizeToContent();
    EXPECT_EQ(button.GetWindowRect().Width(), 40);
    EXPECT_EQ(button.GetWindowRect().Height(), 16);
    // The strip's light grey became the button face.
    const dvp::DvImage* normal = button.GetImages().GetImage(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->Pixel(0, 0) & 0xFFFFFF, dvui::DvGetSysColor(dvui::COLOR_BTNFACE) & 0xFFFFFF);
    // Pairs an item state with the picture it must show; the strip's order is normal, selected,
    // focused, disabled.
    struct Case {
        unsigned state;
        int image;
    };
    for (Case k : {Case{0, 0}, Case{dvui::ODS_SELECTED, 1}, Case{dvui::ODS_FOCUS, 2},
                   Case{dvui::ODS_DISABLED, 3}}) {
        Picture p(40, 16);
        dvui::DvDrawItemStruct item;
        item.dc = p.dc.get();
        item.rcItem = {0, 0, 40, 16};
        item.itemState = k.state;
        button.DrawItem(item);
        const dvp::DvImage* want = button.GetImages().GetImage(k.image);
        // Every pixel must match the stored picture, so anything drawn over it, a focus frame for
        // instance, would fail the test.
        int differ = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 40; ++x)
                differ += p.At(x, y) != (want->Pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        EXPECT_EQ(differ, 0) << k.state;
    }
    // A strip whose width is no multiple of 4: the width is cut.
    ASSERT_TRUE(button.LoadBitmap(287));
    // One pixel per picture means a strip of 5 to 7 pixels: the integer division by 4 gives 1, and
    // the columns left over belong to no picture.
    EXPECT_EQ(button.GetImages().GetImageSize().cx, 1);
    button.DestroyWindow();
}

TEST_F(Buttons, AutoLoadTakesTheDialogItemsPlace) {
    dvui::DvButton item;
    ASSERT_TRUE(item.Create(&pane, "OK", {20, 50, 90, 80}, 61));
    PnMappedBitmapButton button;
    // A missing bitmap or item leaves everything as it was.
    EXPECT_EQ(button.AutoLoad(61, &pane, 9999), 0);
    EXPECT_EQ(button.AutoLoad(62, &pane, 288), 0);
    EXPECT_EQ(pane.GetDlgItem(61), &item);
    EXPECT_FALSE(button.IsCreated());
    // On success the old control is destroyed and the button takes over its id, 61, in the same
    // parent.
    ASSERT_EQ(button.AutoLoad(61, &pane, 288), 1);
    EXPECT_EQ(pane.GetDlgItem(61), &button);
    EXPECT_FALSE(item.IsCreated());
    // The top left corner is the old item's; the size is not its 70 × 30 but that of one picture,
    // 40 × 16.
    const DvRect r = button.GetWindowRect();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 16);
}

} // namespace
