// Window objects: messages posted and sent, timers, commands routed through
// frames, children and views, and the life cycle of frames.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QMdiSubWindow>

#include <atomic>
#include <thread>
#include <vector>

#include "dvui/DvApp.h"
#include "dvui/DvControls.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "UiTestSupport.h"

namespace {

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new ut::QtEnvironment);

using namespace dvui;

class Recorder : public DvWnd {
public:
    LRESULT WindowProc(unsigned msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_USER)
            seen.push_back(static_cast<int>(msg - WM_USER) * 1000 + static_cast<int>(wp));
        return DvWnd::WindowProc(msg, wp, lp);
    }
    void OnTimer(unsigned id) override { ++ticks[id]; }
    void OnLButtonDown(unsigned flags, DvPoint p) override {
        clicks.push_back(p);
        lastFlags = flags;
    }
    void OnKeyDown(unsigned vk, unsigned, unsigned) override { keys.push_back(vk); }
    std::vector<int> seen;
    std::map<unsigned, int> ticks;
    std::vector<DvPoint> clicks;
    std::vector<unsigned> keys;
    unsigned lastFlags = 0;
};

TEST(Window, PostedMessagesArriveInOrderFromTheLoopAndFromOtherThreads) {
    Recorder w;
    ASSERT_TRUE(w.CreateChild(nullptr, {0, 0, 100, 100}, 7));
    EXPECT_TRUE(w.PostMessage(WM_USER + 1, 1));
    EXPECT_TRUE(w.PostMessage(WM_USER + 1, 2));
    EXPECT_TRUE(w.seen.empty()) << "posted messages wait for the loop";
    std::thread other([&w] {
        for (int i = 3; i <= 5; ++i)
            w.PostMessage(WM_USER + 2, static_cast<WPARAM>(i));
    });
    other.join();
    ASSERT_TRUE(ut::PumpUntil([&] { return w.seen.size() == 5; }));
    EXPECT_EQ(w.seen, (std::vector<int>{1001, 1002, 2003, 2004, 2005}));
    // Sent messages are handled at once, also from another thread.
    w.SendMessage(WM_USER + 3, 6);
    EXPECT_EQ(w.seen.back(), 3006);
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        w.SendMessage(WM_USER + 4, 7);
        sent = true;
    });
    ASSERT_TRUE(ut::PumpUntil([&] { return sent.load(); }));
    sender.join();
    EXPECT_EQ(w.seen.back(), 4007);
}

TEST(Window, MessagesPostedToAGoneWindowAreDropped) {
    auto* w = new Recorder;
    ASSERT_TRUE(w->CreateChild(nullptr, {0, 0, 10, 10}, 0));
    w->PostMessage(WM_USER + 1, 1);
    delete w;
    ut::PumpUntil([] { return false; }, 50); // would crash on a dangling target
    Recorder gone;
    EXPECT_FALSE(gone.PostMessage(WM_USER + 1, 1)) << "no window yet";
}

TEST(Window, TimersTickUntilKilled) {
    Recorder w;
    ASSERT_TRUE(w.CreateChild(nullptr, {0, 0, 10, 10}, 0));
    EXPECT_EQ(w.SetTimer(200, 5), 200u);
    ASSERT_TRUE(ut::PumpUntil([&] { return w.ticks[200] >= 3; }));
    EXPECT_TRUE(w.KillTimer(200));
    int before = w.ticks[200];
    ut::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(w.ticks[200], before);
    EXPECT_FALSE(w.KillTimer(200));
}

TEST(Window, MouseAndKeysReachTheHandlersInClientCoordinates) {
    DvWnd parent;
    ASSERT_TRUE(parent.CreateChild(nullptr, {0, 0, 200, 200}, 0));
    Recorder w;
    ASSERT_TRUE(w.CreateChild(&parent, {20, 30, 120, 130}, 5));
    EXPECT_EQ(parent.GetDlgItem(5), &w);
    EXPECT_EQ(w.GetParent(), &parent);
    QTest::mouseClick(DvClientWidget(&w), Qt::LeftButton, Qt::ShiftModifier, QPoint(11, 12));
    ASSERT_EQ(w.clicks.size(), 1u);
    EXPECT_EQ(w.clicks[0].x, 11);
    EXPECT_EQ(w.clicks[0].y, 12);
    EXPECT_EQ(w.lastFlags & (MK_LBUTTON | MK_SHIFT), MK_LBUTTON | MK_SHIFT);
    QTest::keyClick(DvClientWidget(&w), Qt::Key_PageDown);
    QTest::keyClick(DvClientWidget(&w), Qt::Key_F3);
    QTest::keyClick(DvClientWidget(&w), Qt::Key_Q);
    EXPECT_EQ(w.keys, (std::vector<unsigned>{VK_NEXT, VK_F1 + 2, 'Q'}));
    EXPECT_EQ(w.GetClientRect().Width(), 100);
}

// A click whose handler delivers more events to the button while the
// button's own handling is still under way, as a modal palette does while
// its drop-down button repaints.
TEST(Window, TheStandardHandlingMayRunEventsOfItsOwnForTheSameWindow) {
    class Button : public DvButton {
    public:
        void OnLButtonUp(unsigned, DvPoint) override {
            first = Default();
            again = Default();
        }
        LRESULT first = -1;
        LRESULT again = -1;
    };
    class Owner : public DvWnd {
    public:
        Owner() {
            OnCommand(7, [this] {
                ++clicks;
                for (int i = 0; i < 40; ++i) {
                    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(nested, &move);
                }
            });
        }
        QWidget* nested = nullptr;
        int clicks = 0;
    };
    Owner owner;
    ASSERT_TRUE(owner.CreateChild(nullptr, {0, 0, 100, 100}, 0));
    Button button;
    ASSERT_TRUE(button.Create(&owner, "B", {0, 0, 20, 20}, 7));
    owner.nested = DvClientWidget(&button);
    QTest::mouseClick(owner.nested, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(owner.clicks, 1);
    EXPECT_EQ(button.first, 1);
    EXPECT_EQ(button.again, 1) << "the answer stays with its own event";
}

// ---- frames ----

int gAlive = 0;
std::vector<std::string> gLog;

class View : public DvWnd {
public:
    View() {
        SetAutoDelete(true);
        OnCommand(100, [] { gLog.push_back("view 100"); });
        OnUpdate(101, [](DvCmdUI& ui) { ui.SetCheck(1); });
    }
};

class Child : public DvMDIChildWnd {
public:
    explicit Child(bool refuseClose = false) : refuse(refuseClose) {
        ++gAlive;
        OnCommand(100, [] { gLog.push_back("child 100"); });
        OnCommand(102, [] { gLog.push_back("child 102"); });
    }
    ~Child() override { --gAlive; }
    int OnCreate() override {
        view = new View;
        if (!view->CreateChild(this, {0, 0, 50, 50}, 1))
            return -1;
        SetActiveView(view);
        return 0;
    }
    void OnClose() override {
        if (!refuse)
            DvMDIChildWnd::OnClose();
    }
    bool refuse;
    View* view = nullptr;
};

class MainFrame : public DvMDIFrameWnd {
public:
    MainFrame() {
        OnCommand(102, [] { gLog.push_back("frame 102"); });
        OnCommand(103, [] { gLog.push_back("frame 103"); });
    }
};

class App : public DvWinApp {
public:
    App() : DvWinApp("DvuiTest") {
        commands_.OnCommand(104, [] { gLog.push_back("app 104"); });
    }
};

TEST(Frame, CommandsGoToTheActiveViewThenItsFrameThenTheMainFrameThenTheApplication) {
    App app;
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->CreateFrame("main"));
    app.m_pMainWnd = frame;
    auto* first = new Child;
    ASSERT_TRUE(frame->CreateNewChild(first));
    auto* second = new Child;
    ASSERT_TRUE(frame->CreateNewChild(second));
    EXPECT_EQ(frame->MDIGetActive(), second);
    EXPECT_EQ(frame->MDIChildren(), (std::vector<DvMDIChildWnd*>{second, first}));
    frame->MDIActivate(first);
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_EQ(frame->MDIChildren().front(), first);

    gLog.clear();
    for (unsigned id : {100u, 102u, 103u, 104u, 105u})
        frame->SendCommand(id);
    EXPECT_EQ(gLog, (std::vector<std::string>{"view 100", "child 102", "frame 103", "app 104"}));

    DvCmdUI checked(101), plain(103), none(105);
    EXPECT_TRUE(frame->OnCmdMsg(101, &checked));
    EXPECT_EQ(checked.check, 1);
    EXPECT_TRUE(frame->OnCmdMsg(103, &plain));
    EXPECT_TRUE(plain.enabled);
    EXPECT_FALSE(frame->OnCmdMsg(105, &none)) << "nobody handles 105";

    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    DvPumpMessages();
    EXPECT_EQ(gAlive, 0) << "frames delete themselves with their main frame";
}

TEST(Frame, ClosingAChildDestroysItUnlessItsHandlerRefuses) {
    App app;
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->CreateFrame("main"));
    auto* keep = new Child(true);
    auto* go = new Child;
    ASSERT_TRUE(frame->CreateNewChild(keep));
    ASSERT_TRUE(frame->CreateNewChild(go));
    EXPECT_EQ(gAlive, 2);
    // The close button of the sub-window and WM_CLOSE take the same road.
    DvSubWindow(go)->close();
    DvPumpMessages();
    EXPECT_EQ(gAlive, 1);
    EXPECT_EQ(frame->MDIChildren(), (std::vector<DvMDIChildWnd*>{keep}));
    EXPECT_EQ(frame->MDIGetActive(), keep);
    keep->SendMessage(WM_CLOSE);
    DvPumpMessages();
    EXPECT_EQ(frame->MDIChildren().size(), 1u);
    keep->DestroyWindow();
    DvPumpMessages();
    EXPECT_EQ(gAlive, 0);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    frame->DestroyWindow();
}

TEST(Frame, AChildWhoseCreationFailsIsGoneAgain) {
    class Failing : public Child {
    public:
        int OnCreate() override { return -1; }
    };
    App app;
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->CreateFrame("main"));
    EXPECT_FALSE(frame->CreateNewChild(new Failing));
    DvPumpMessages();
    EXPECT_EQ(gAlive, 0);
    EXPECT_TRUE(frame->MDIChildren().empty());
    frame->DestroyWindow();
}

TEST(Frame, ScrollBarsAndButtonsReportToTheirParent) {
    class Owner : public DvWnd {
    public:
        Owner() {
            OnCommand(42, [this] { ++clicked; });
        }
        void OnHScroll(unsigned code, int pos, DvScrollBar* bar) override {
            codes.push_back(code);
            last = pos;
            from = bar;
        }
        std::vector<unsigned> codes;
        int last = -1;
        int clicked = 0;
        DvScrollBar* from = nullptr;
    };
    Owner owner;
    ASSERT_TRUE(owner.CreateChild(nullptr, {0, 0, 300, 100}, 0));
    DvScrollBar bar;
    ASSERT_TRUE(bar.Create(&owner, true, {0, 0, 200, 16}, 100));
    bar.SetScrollRange(0, 1000);
    bar.SetPageSize(50);
    bar.SetScrollPos(500);
    EXPECT_EQ(bar.GetScrollPos(), 500);
    static_cast<QAbstractSlider*>(DvFrameWidget(&bar))
        ->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(owner.codes.size(), 1u);
    EXPECT_EQ(owner.codes[0], SB_PAGEDOWN);
    EXPECT_EQ(owner.last, 550);
    EXPECT_EQ(owner.from, &bar);
    DvButton button;
    ASSERT_TRUE(button.Create(&owner, "B", {0, 20, 16, 36}, 42));
    button.Click();
    EXPECT_EQ(owner.clicked, 1);
}

TEST(Frame, PlacementComesBackAsStored) {
    App app;
    auto* frame = new MainFrame;
    ASSERT_TRUE(frame->CreateFrame("main"));
    DvWindowPlacement p;
    p.showCmd = SW_SHOWNORMAL;
    p.normalPosition = {40, 50, 640, 450};
    ASSERT_TRUE(frame->SetWindowPlacement(p));
    DvWindowPlacement back;
    ASSERT_TRUE(frame->GetWindowPlacement(&back));
    EXPECT_EQ(back.showCmd, static_cast<unsigned>(SW_SHOWNORMAL));
    EXPECT_EQ(back.normalPosition.Width(), 600);
    EXPECT_EQ(back.normalPosition.Height(), 400);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(frame->GetWindowPlacement(&back));
    EXPECT_EQ(back.showCmd, static_cast<unsigned>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(back.normalPosition.Width(), 600) << "the normal rectangle survives maximising";
    frame->DestroyWindow();
}

} // namespace
