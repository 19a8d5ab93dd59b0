// The popup palette and the border-style button, driven with the mouse and
// the keys while the palette waits for its pick.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>

#include <functional>
#include <memory>
#include <vector>

#include "PnTestHost.h"
#include "dvui/DvPopup.h"
#include "pnframes/PnDropDown.h"
#include "pnframes/PnPopupBar.h"

namespace {

using dvui::DvPoint;
using dvui::DvRect;

// A window that keeps what reaches it: the palette's pick notices and the
// clicks passed on to it.
class Owner : public pft::HostWindow {
public:
    std::vector<dvui::LPARAM> picked;
    std::vector<DvPoint> clicks;
    std::vector<unsigned> commands;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        if (msg == PN_WM_POPUPBAR_PICKED)
            picked.push_back(lParam);
        if (msg == dvui::WM_COMMAND)
            commands.push_back(static_cast<unsigned>(dvui::LoWord(wParam)));
        return HostWindow::WindowProc(msg, wParam, lParam);
    }
    void OnLButtonDown(unsigned, DvPoint p) override { clicks.push_back(p); }
};

QWidget* W(const dvui::DvWnd& w) {
    return dvui::DvFrameWidget(&w);
}

QPoint Centre(const DvRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The palette's window moves the mouse there, as the user does (and the
// cursor with it: offscreen moves leave the cursor where it was).
void MoveTo(QWidget* w, QPoint p) {
    QTest::mouseMove(w, p);
    QCursor::setPos(w->mapToGlobal(p));
}

void ClickAt(QWidget* w, QPoint p) {
    MoveTo(w, p);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

// Cancels every palette still open: a test that fails does not hang.
void CancelOpenPalettes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* p = dynamic_cast<PnPopupBarCtrl*>(dvui::DvWndFromWidget(w)))
                p->PostMessage(PnPopupBarCtrl::CancelMessage());
}

// The steps of the latest WhileOpen; an older chain stops when a new one
// starts.
struct Chain {
    std::vector<std::function<void()>> steps;
    size_t index = 0;
};
std::shared_ptr<Chain> gChain;

void RunNext(const std::weak_ptr<Chain>& weak) {
    std::shared_ptr<Chain> chain = weak.lock();
    if (!chain || chain != gChain)
        return;
    if (chain->index >= chain->steps.size()) {
        QTimer::singleShot(3000, [weak] {
            if (std::shared_ptr<Chain> c = weak.lock(); c && c == gChain)
                CancelOpenPalettes();
        });
        return;
    }
    chain->steps[chain->index++]();
    QTimer::singleShot(10, [weak] { RunNext(weak); });
}

// Runs the steps once the palette's loop waits, one after the other.
void WhileOpen(std::vector<std::function<void()>> steps) {
    gChain = std::make_shared<Chain>();
    gChain->steps = std::move(steps);
    std::weak_ptr<Chain> weak = gChain;
    QTimer::singleShot(10, [weak] { RunNext(weak); });
}

struct Palette {
    Owner owner;
    PnPopupBarCtrl bar{20, 4, 0x77, {18, 18}};
    Palette() {
        EXPECT_TRUE(owner.Make(300, 200));
        EXPECT_TRUE(bar.Create(&owner, 0));
        std::vector<std::uint32_t> data;
        for (std::uint32_t k = 0; k < 20; ++k)
            data.push_back(100 + k);
        bar.SetButtonDataTable(data);
    }
    DvRect Anchor() const { return {40, 40, 80, 60}; }
    bool Pick() {
        const DvRect a = Anchor();
        return bar.Pick(PN_ALIGN_BELOW_LEFT, &a, {0, 0});
    }
};

TEST(PopupBar, GridLayoutAndTheElementsOfAValue) {
    PnPopupBarCtrl bar(20, 4);
    EXPECT_EQ(bar.GetNumColumns(), 5u);
    bar.SetNumButtons(7);
    bar.SetNumRows(3);
    EXPECT_EQ(bar.GetNumColumns(), 3u);
    bar.SetNumRows(0);
    EXPECT_EQ(bar.GetNumRows(), 1u);
    bar.SetNumRows(3);
    ASSERT_TRUE(bar.CalcWindowSize());
    // The last row holds one button, under the first column.
    EXPECT_EQ(bar.GetElementRect(7).left, bar.GetElementRect(1).left);
    EXPECT_EQ(bar.GetElementRect(7).top - bar.GetElementRect(4).top, 18);
    EXPECT_EQ(bar.GetElementRect(2).left - bar.GetElementRect(1).left, 18);
    // Tear-off bar, default button, grid and custom button from the top.
    const DvRect tear = bar.GetTearoffRect();
    const DvRect def = bar.GetElementRect(0);
    const DvRect custom = bar.GetElementRect(8);
    EXPECT_EQ(tear.Height(), 6);
    EXPECT_LT(tear.bottom, def.top);
    EXPECT_EQ(bar.GetElementRect(1).top, def.bottom + 2);
    EXPECT_EQ(custom.top, bar.GetElementRect(7).bottom + 2);
    EXPECT_EQ(bar.GetWindowSize().cx, 3 * 18 + 2 * 3 + 8);
    EXPECT_EQ(bar.GetIndexFromPoint({Centre(custom).x(), Centre(custom).y()}), 8u);

    const std::uint32_t data[7] = {10, 20, 30, 40, 50, 60, 70};
    bar.SetButtonDataTable(data, 7);
    bar.SetDefaultData(99);
    struct Case {
        unsigned style;
        std::uint32_t value;
        unsigned index;
    } cases[] = {
        {0, 99, 0},
        {0, 30, 3},
        {0, 12345, 8},
        {PN_PBS_NOCUSTOM, 12345, PN_POPUP_NONE},
        {PN_PBS_NODEFAULT, 99, 8},
        {0, PN_POPUP_NONE, PN_POPUP_NONE},
    };
    for (const Case& c : cases) {
        bar.SetPopupBarStyle(c.style);
        EXPECT_EQ(bar.GetIndexFromData(c.value), c.index) << c.style << " " << c.value;
    }
    bar.SetPopupBarStyle(PN_PBS_NODEFAULT | PN_PBS_NOCUSTOM | PN_PBS_NOTEAROFF);
    EXPECT_EQ(bar.GetFirstButtonIndex(), 1u);
    EXPECT_EQ(bar.GetLastButtonIndex(), 7u);
    ASSERT_TRUE(bar.CalcWindowSize());
    EXPECT_EQ(bar.GetElementRect(1).top, 3 + 2);
}

TEST(PopupBar, PlacedBesideTheAnchorAndKeptOnTheScreen) {
    PnPopupBarCtrl bar(20, 4);
    ASSERT_TRUE(bar.CalcWindowSize());
    const dvui::DvSize s = bar.GetWindowSize();
    const DvRect work = dvui::DvGetWorkArea();
    DvRect placed;
    // Below, and above when the bottom of the work area is near.
    const DvRect low = {100, work.bottom - 30, 140, work.bottom - 10};
    ASSERT_TRUE(bar.AdjustWindowPosition(PN_ALIGN_BELOW_LEFT, low, {0, 0}, &placed));
    EXPECT_EQ(placed.bottom, low.top);
    EXPECT_EQ(placed.left, 100);
    const DvRect high = {100, 100, 140, 120};
    ASSERT_TRUE(bar.AdjustWindowPosition(PN_ALIGN_BELOW_LEFT, high, {2, 3}, &placed));
    EXPECT_EQ(placed.top, 123);
    EXPECT_EQ(placed.left, 102);
    // Left of an anchor at the screen's left edge goes to its right.
    const DvRect edge = {5, 100, 25, 120};
    ASSERT_TRUE(bar.AdjustWindowPosition(PN_ALIGN_LEFT_TOP, edge, {0, 0}, &placed));
    EXPECT_EQ(placed.left, 25);
    ASSERT_TRUE(bar.AdjustWindowPosition(PN_ALIGN_BELOW_RIGHT, high, {0, 0}, &placed));
    EXPECT_EQ(placed.right, 140);
    EXPECT_EQ(placed.Width(), s.cx);
    // No room on either side.
    const DvRect tall = {100, 5, 140, work.bottom - 5};
    EXPECT_FALSE(bar.AdjustWindowPosition(PN_ALIGN_BELOW_LEFT, tall, {0, 0}, &placed));
}

TEST(PopupBar, AClickPicksTheButtonUnderTheMouse) {
    Palette p;
    QWidget* w = nullptr;
    WhileOpen({[&] {
                   w = W(p.bar);
                   ASSERT_TRUE(w->isVisible());
                   // Opened under the anchor.
                   EXPECT_EQ(w->geometry().top(), 60);
                   pft::KeepPicture(&p.bar, "popup-bar");
               },
               [&] { ClickAt(w, Centre(p.bar.GetElementRect(7))); }});
    ASSERT_TRUE(p.Pick());
    EXPECT_EQ(p.bar.GetSelectedData(), 106u);
    EXPECT_FALSE(w->isVisible());
    // The default button answers the default value.
    WhileOpen({[&] { ClickAt(W(p.bar), Centre(p.bar.GetElementRect(0))); }});
    ASSERT_TRUE(p.Pick());
    EXPECT_EQ(p.bar.GetSelectedData(), 0x77u);
    // The custom button picks nothing here.
    WhileOpen({[&] { ClickAt(W(p.bar), Centre(p.bar.GetElementRect(21))); }});
    EXPECT_FALSE(p.Pick());
    EXPECT_EQ(p.bar.GetSelectedData(), 0x77u);
}

TEST(PopupBar, KeysMoveThroughTheElementsAndPick) {
    Palette p;
    p.bar.SetSelectedData(PN_POPUP_NONE);
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        return [&p, k, m] { QTest::keyClick(W(p.owner), k, m); };
    };
    // Each key and the element it makes current, from none.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        unsigned want;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, 0},               // to the first element
        {Qt::Key_Down, {}, 1},                // default button to button 1
        {Qt::Key_Down, {}, 6},                // a row down (5 columns)
        {Qt::Key_Left, {}, 5},                //
        {Qt::Key_Up, {}, 0},                  // from the first row to the default
        {Qt::Key_Up, {}, 21},                 // from the first to the last element
        {Qt::Key_Up, {}, 20},                 // custom button to button N
        {Qt::Key_Up, {}, 15},                 // a row up
        {Qt::Key_Tab, {}, 21},                // from the grid to the last element
        {Qt::Key_Tab, {}, 0},                 // from the last to the first
        {Qt::Key_Tab, Qt::ShiftModifier, 21}, // from the first to the custom button
        {Qt::Key_Tab, Qt::ShiftModifier, 1},  // custom button to button 1
        {Qt::Key_Right, {}, 2},
    };
    std::vector<unsigned> seen;
    std::vector<unsigned> want;
    std::vector<std::function<void()>> run;
    for (const Step& s : steps) {
        run.push_back(key(s.key, s.mods));
        run.push_back([&] { seen.push_back(p.bar.GetCurrentIndex()); });
        want.push_back(s.want);
    }
    run.push_back(key(Qt::Key_Return));
    WhileOpen(run);
    ASSERT_TRUE(p.Pick());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(p.bar.GetSelectedData(), 101u);
    // Space picks as Return does; Escape cancels.
    WhileOpen({key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Space)});
    ASSERT_TRUE(p.Pick());
    EXPECT_EQ(p.bar.GetSelectedData(), 100u);
    WhileOpen({key(Qt::Key_Right), key(Qt::Key_Escape)});
    EXPECT_FALSE(p.Pick());
    EXPECT_EQ(p.bar.GetSelectedData(), 100u);
}

TEST(PopupBar, AClickOutsideClosesItAndReachesTheWindowThere) {
    Palette p;
    WhileOpen({[&] { ClickAt(W(p.owner), QPoint(250, 20)); }});
    EXPECT_FALSE(p.Pick());
    EXPECT_FALSE(W(p.bar)->isVisible());
    ASSERT_TRUE(ut::PumpUntil([&] { return !p.owner.clicks.empty(); }));
    EXPECT_EQ(p.owner.clicks[0].x, 250);
    EXPECT_EQ(p.owner.clicks[0].y, 20);
}

TEST(PopupBar, TheTornOffPaletteFloatsAndStillPicks) {
    Palette p;
    QWidget* w = nullptr;
    QPoint start;
    WhileOpen({[&] {
                   w = W(p.bar);
                   start = w->mapToGlobal(QPoint(0, 0));
                   const QPoint t = Centre(p.bar.GetTearoffRect());
                   MoveTo(w, t);
                   QTest::mousePress(w, Qt::LeftButton, {}, t);
               },
               // Leaving the bar tears it off; the drag follows the mouse.
               [&] { MoveTo(w, Centre(p.bar.GetElementRect(3))); },
               [&] { MoveTo(w, Centre(p.bar.GetElementRect(3)) + QPoint(60, 40)); },
               [&] {
                   QTest::mouseRelease(w, Qt::LeftButton, {},
                                       Centre(p.bar.GetElementRect(3)) + QPoint(60, 40));
               }});
    EXPECT_FALSE(p.Pick());
    ASSERT_TRUE(p.bar.IsFloating());
    QWidget* floating = W(p.bar);
    ASSERT_TRUE(floating->isVisible());
    EXPECT_EQ(floating->geometry().topLeft(), start + QPoint(60, 40));
    EXPECT_FALSE(p.bar.IsTearOff());
    EXPECT_EQ(floating->windowTitle().toStdString(), "Floating bar");
    pft::KeepPicture(&p.bar, "popup-bar-floating");

    // The click picks the button under it, whatever was current before.
    ClickAt(floating, Centre(p.bar.GetElementRect(12)));
    ASSERT_TRUE(ut::PumpUntil([&] { return !p.owner.picked.empty(); }));
    EXPECT_EQ(p.owner.picked[0], reinterpret_cast<dvui::LPARAM>(&p.bar));
    EXPECT_EQ(p.bar.GetSelectedData(), 111u);
    EXPECT_TRUE(floating->isVisible());
    // Escape hides it and tells the owner nothing.
    QTest::keyClick(floating, Qt::Key_Escape);
    dvui::DvPumpMessages();
    EXPECT_FALSE(floating->isVisible());
    EXPECT_EQ(p.owner.picked.size(), 1u);
    // The next pick is modal again.
    WhileOpen({[&] { ClickAt(W(p.bar), Centre(p.bar.GetElementRect(2))); }});
    ASSERT_TRUE(p.Pick());
    EXPECT_FALSE(p.bar.IsFloating());
    EXPECT_EQ(p.bar.GetSelectedData(), 101u);
}

TEST(PopupBar, ATearOffAwayFromThePaletteIsAbandoned) {
    Palette p;
    QWidget* w = nullptr;
    WhileOpen({[&] {
                   w = W(p.bar);
                   const QPoint t = Centre(p.bar.GetTearoffRect());
                   MoveTo(w, t);
                   QTest::mousePress(w, Qt::LeftButton, {}, t);
               },
               [&] { MoveTo(w, QPoint(-30, -30)); }});
    EXPECT_FALSE(p.Pick());
    EXPECT_FALSE(p.bar.IsFloating());
    EXPECT_FALSE(w->isVisible());
}

TEST(BorderPicker, StylesImagesAndTips) {
    EXPECT_EQ(PnIconPickerCtrl::FindImageIndexFromStyle(0x3000F), 5);
    EXPECT_EQ(PnIconPickerCtrl::FindImageIndexFromStyle(0x00000), 9);
    EXPECT_EQ(PnIconPickerCtrl::FindImageIndexFromStyle(0x40000), -1);

    Owner owner;
    ASSERT_TRUE(owner.Make(300, 200));
    PnIconPickerCtrl picker;
    ASSERT_TRUE(picker.Create(&owner, PN_PBS_NOTEAROFF));
    ASSERT_TRUE(picker.SetStylesImages(288, 16, 10, 0xC0C0C0));
    picker.SetSelectedStyle(0x00001);
    const DvRect anchor = {20, 20, 60, 40};
    WhileOpen({[&] {
                   QWidget* w = W(picker);
                   // Two rows of five, no default or custom button.
                   EXPECT_EQ(picker.GetNumColumns(), 5u);
                   EXPECT_TRUE(picker.GetElementRect(0).right == 0);
                   EXPECT_EQ(picker.GetSelectedIndex(), 2u);
                   pft::KeepPicture(&picker, "border-picker");
                   // The tool tip of "All Borders".
                   const QPoint at = Centre(picker.GetElementRect(6));
                   QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
                   QApplication::sendEvent(w, &help);
                   EXPECT_EQ(QToolTip::text().toStdString(), "All Borders");
                   QToolTip::hideText();
                   // Image 5 drawn in button 6: its inside lines show ink.
                   QImage img = w->grab().toImage();
                   const DvRect r = picker.GetElementRect(6);
                   EXPECT_EQ(img.pixel(r.left + 8, r.top + 1 + 7) & 0xFFFFFF, 0x000000u);
               },
               [&] { ClickAt(W(picker), Centre(picker.GetElementRect(6))); }});
    ASSERT_TRUE(picker.Pick(PN_ALIGN_BELOW_LEFT, &anchor, {0, 0}));
    EXPECT_EQ(picker.GetSelectedStyle(), 0x3000Fu);
    // Its own pick shows a tear-off bar.
    EXPECT_EQ(picker.GetPopupBarStyle(), PN_PBS_NODEFAULT | PN_PBS_NOCUSTOM);

    // A table the caller set is kept.
    PnIconPickerCtrl own(3, 1);
    ASSERT_TRUE(own.Create(&owner, 0));
    const std::uint32_t mine[3] = {7, 8, 9};
    own.SetButtonDataTable(mine, 3);
    WhileOpen({[&] { ClickAt(W(own), Centre(own.GetElementRect(2))); }});
    ASSERT_TRUE(own.Pick(PN_ALIGN_BELOW_LEFT, &anchor, {0, 0}));
    EXPECT_EQ(own.GetSelectedStyle(), 8u);
    EXPECT_EQ(own.GetButtonDataTable().size(), 3u);
    EXPECT_EQ(own.GetToolTipTextTable().size(), 10u);
}

// The open border palette, found among the top-level windows.
PnIconPickerCtrl* OpenPicker() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* p = dynamic_cast<PnIconPickerCtrl*>(dvui::DvWndFromWidget(w)))
                return p;
    return nullptr;
}

TEST(DropDownButton, SectionsCommandsAndThePickedStyle) {
    Owner owner;
    ASSERT_TRUE(owner.Make(300, 200));
    PnDropDownButton button;
    ASSERT_TRUE(button.Init(&owner, 10, 10, 4711, 0));
    EXPECT_EQ(button.GetWidth(), 37);
    QWidget* w = W(button);
    dvui::DvPumpMessages();
    pft::KeepPicture(&button, "drop-down-button");

    // The main section is a plain button.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], 4711u);
    // A press there released elsewhere sends nothing.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(80, 80));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(owner.commands.size(), 1u);

    // A press on the arrow released outside both opens nothing.
    EXPECT_TRUE(button.BtnPressDown({10 + 30, 20}));
    EXPECT_TRUE(button.GetState() & PN_TBBS_ARROW_PRESSED);
    button.BtnPressMouseMove({200, 150});
    EXPECT_FALSE(button.GetState() & PN_TBBS_ARROW_PRESSED);
    EXPECT_EQ(button.BtnPressUp({200, 150}), 0u);
    EXPECT_EQ(OpenPicker(), nullptr);

    // On the arrow: the palette opens below; the pick is kept and sent.
    bool opened = false;
    WhileOpen({[&] {
        PnIconPickerCtrl* picker = OpenPicker();
        ASSERT_NE(picker, nullptr);
        opened = true;
        EXPECT_EQ(picker->GetSelectedStyle(), 0x00001u);
        const QPoint corner = w->mapToGlobal(QPoint(30, 12));
        EXPECT_EQ(W(*picker)->geometry().topLeft(), corner + QPoint(0, 22));
        ClickAt(W(*picker), Centre(picker->GetElementRect(4)));
    }});
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(opened);
    EXPECT_EQ(button.GetPickedStyle(), 0x00004u);
    ASSERT_EQ(owner.commands.size(), 2u);
    EXPECT_EQ(owner.commands[1], 4711u);
    EXPECT_EQ(OpenPicker(), nullptr);

    // Without the arrow the whole button is the main section.
    button.SetMode(1);
    EXPECT_EQ(button.GetWidth(), 23);
    EXPECT_FALSE(button.IsArrowShown());
    EXPECT_TRUE(button.BtnPressDown({10 + 20, 20}));
    EXPECT_EQ(button.BtnPressUp({10 + 20, 20}), 4711u);
    button.SetMode(0);
    EXPECT_EQ(button.GetWidth(), 37);
    // A disabled button takes no press.
    button.SetState(PN_TBBS_DISABLED);
    EXPECT_FALSE(button.BtnPressDown({10 + 5, 20}));
}

} // namespace
