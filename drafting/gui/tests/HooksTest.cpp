// Hooks on a window of somebody else's: the chain's order, removal in any
// order, the window going while hooked, and the spy on the mouse.
#include <gtest/gtest.h>

#include <QtGui/QCursor>

#include <string>
#include <vector>

#include "PnTestHost.h"
#include "pnframes/PnHooks.h"

namespace {

constexpr unsigned kPing = dvui::WM_USER + 7;

// Target and Named share this log, so it shows the order across objects; it is emptied before each
// message whose path is checked.
std::vector<std::string> g_log;

class Target : public dvui::DvWnd {
public:
    int entered = 0;
    int left = 0;
    bool gotNcDestroy = false;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        if (msg == kPing) {
            g_log.push_back("window");
            // Named does not produce this value itself, so seeing it at the sender shows that the
            // window's result came back through the chain.
            return 42;
        }
        if (msg == PN_WM_MOUSE_ENTERED)
            ++entered;
        if (msg == PN_WM_MOUSE_LEFT)
            ++left;
        if (msg == dvui::WM_NCDESTROY)
            gotNcDestroy = true;
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
};

class Named : public PnHookWnd {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        // Logs before passing the message on, so the log gives the order of arrival. The base call
        // carries the message to the next older hook or the window; without it the chain would
        // stop here.
        if (msg == kPing)
            g_log.push_back(name_);
        return PnHookWnd::WindowProc(msg, wParam, lParam);
    }

private:
    std::string name_;
};

TEST(Hooks, TheNewerHookSeesMessagesFirstAndHooksGoInAnyOrder) {
    Target target;
    ASSERT_TRUE(target.CreateChild(nullptr, {0, 0, 100, 100}, 0));
    Named older("older");
    Named newer("newer");
    older.HookWindow(&target);
    newer.HookWindow(&target);
    PnHookWndMap& map = PnHookWndMap::GetHookMap();
    EXPECT_EQ(map.Lookup(&target), &newer);

    g_log.clear();
    EXPECT_EQ(target.SendMessage(kPing), 42);
    EXPECT_EQ(g_log, (std::vector<std::string>{"newer", "older", "window"}));

    // Taken from the middle of the chain newer, older, window: newer must from now on pass
    // straight to the window, and it stays the one the map finds.
    older.UnhookWindow();
    g_log.clear();
    target.SendMessage(kPing);
    EXPECT_EQ(g_log, (std::vector<std::string>{"newer", "window"}));
    EXPECT_EQ(map.Lookup(&target), &newer);

    newer.UnhookWindow();
    EXPECT_EQ(map.Lookup(&target), nullptr);
    g_log.clear();
    target.SendMessage(kPing);
    EXPECT_EQ(g_log, (std::vector<std::string>{"window"}));
    // A hook made again after all went works as the first did.
    older.HookWindow(&target);
    g_log.clear();
    // Posted, not sent: nothing is logged until the pump delivers it, and the hook must see
    // messages on this path too.
    target.PostMessage(kPing);
    dvui::DvPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"older", "window"}));
    target.DestroyWindow();
}

TEST(Hooks, AWindowDestroyedWhileHookedLetsEveryHookGo) {
    Target target;
    ASSERT_TRUE(target.CreateChild(nullptr, {0, 0, 100, 100}, 0));
    Named a("a");
    Named b("b");
    a.HookWindow(&target);
    b.HookWindow(&target);
    // The hooks are not removed first; the window's own end must do that.
    target.DestroyWindow();
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
    EXPECT_EQ(PnHookWndMap::GetHookMap().Lookup(&target), nullptr);
    // The last message reached the window's own procedure.
    EXPECT_TRUE(target.gotNcDestroy);
}

TEST(Hooks, TheSpyTellsTheWindowOnceWhenTheMouseComesAndOnceWhenItGoes) {
    pft::HostWindow host;
    ASSERT_TRUE(host.Make(300, 200));
    Target target;
    ASSERT_TRUE(target.CreateChild(&host, {20, 20, 120, 120}, 5));
    PnHookWnd spy;
    // Without a hooked window there is nothing to watch, so the spy is refused with 0.
    EXPECT_EQ(spy.InstallSpy(), 0);
    spy.HookWindow(&target);
    ASSERT_EQ(spy.InstallSpy(), 1);
    QWidget* w = dvui::DvFrameWidget(&target);
    QCursor::setPos(w->mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(ut::PumpUntil([&target] { return target.entered == 1; }));
    EXPECT_TRUE(spy.IsMouseOver());
    // The target is 100 wide, so x = 200 is outside it but still over the host.
    QCursor::setPos(w->mapToGlobal(QPoint(200, 50)));
    ASSERT_TRUE(ut::PumpUntil([&target] { return target.left == 1; }));
    // Some more ticks change nothing.
    ut::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(target.entered, 1);
    EXPECT_EQ(target.left, 1);
    spy.RemoveSpy();
    EXPECT_FALSE(spy.IsSpyInstalled());
    host.DestroyWindow();
}

} // namespace
