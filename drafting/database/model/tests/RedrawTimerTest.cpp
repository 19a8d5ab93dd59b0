// A long redraw on OpenGL shows its progress once a second of the clock,
// through the thread timer the walk dispatches; nothing else changes.
#include <chrono>

#include "PnDisplayFixture.h"
#include "PnManualClock.h"
#include "PnSampleDrawing.h"
#include "pnstore/PnProxyView.h"
#include "pnstore/PnThreadTimer.h"

using namespace std::chrono_literals;

namespace {

constexpr int kW = 200;
constexpr int kH = 150;

// The host's main window as a host would have it (the library's timer
// dispatch), with a clock that moves half a second at each dispatch.
class SlowWindow : public PnHostWindow {
public:
    explicit SlowWindow(pntest::ManualClock& c) : clock(c) {}
    void DispatchTimer(int id) override {
        ++dispatched;
        clock.now += 500ms;
        PnHostWindow::DispatchTimer(id);
    }
    pntest::ManualClock& clock;
    int dispatched = 0;
};

class OneView : public PnProxyView {
public:
    explicit OneView(PnGL* gl) : m_gl(gl) {}
    PnGL* ViewGL(int, int) override { return m_gl; }

private:
    PnGL* m_gl;
};

void CountPresent(void* n) {
    ++*static_cast<int*>(n);
}

} // namespace

class RedrawTimer : public pntest::DisplayTest {};

TEST_F(RedrawTimer, ALongOpenGLRedrawShowsItselfEverySecond) {
    pntest::Drawing d;
    d.model.InitModel(0, 1);
    PnDbLayerTableRecord* zero = pntest::Layer(d.model, "0");
    // Enough lines for the walk to dispatch the timer a number of times.
    for (int i = 0; i < 1000; ++i)
        d.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, pntest::P(i % 40, 0),
                                       pntest::P(i % 40, 30)));
    pntest::ManualClock clock;
    SlowWindow window(clock);
    PnHostWindow* const savedWnd = gp->m_pMainWnd;
    PnViewProvider* const savedViews = gp->m_pViewProvider;
    const std::int16_t savedMode = gp->m_nRedrawMode;
    const int savedCommand = gp->m_nCurCommand;
    gp->m_pMainWnd = &window;
    gp->m_nRedrawMode = 2;
    PnGL view(0, 0, 40, 30, kW, kH);
    OneView views(&view);
    gp->m_pViewProvider = &views;
    pntest::Picture pic(kW, kH);
    int presented = 0;
    pic.dc->SetPresentHook(CountPresent, &presented);
    struct Run {
        int command;
        int dispatched;
        int presented;
    };
    std::vector<Run> runs;
    bool haveGL = true;
    for (const int command : {0, 101}) {
        gp->m_nCurCommand = command;
        window.dispatched = 0;
        presented = 0;
        clock.now = 0ms;
        gvDisplay.m_nGLMode = 1;
        view.OnCreate(pic.dc);
        if (!view.GLContext()) {
            haveGL = false;
            break;
        }
        view.OpenDisplay(pic.dc, 1);
        d.model.Draw(&view);
        view.CloseDisplay(pic.dc, 0);
        gvDisplay.m_nGLMode = 0;
        EXPECT_EQ(d.model.RedrawTimer(), 0);
        runs.push_back({command, window.dispatched, presented});
    }
    gvDisplay.m_nGLMode = 0;
    gp->m_pMainWnd = savedWnd;
    gp->m_pViewProvider = savedViews;
    gp->m_nRedrawMode = savedMode;
    gp->m_nCurCommand = savedCommand;
    if (!haveGL)
        return pntest::NoGL();
    ASSERT_EQ(runs.size(), 2u);
    // Half a second a dispatch: a picture every second dispatch.
    ASSERT_GE(runs[0].dispatched, 4);
    EXPECT_EQ(runs[0].presented, runs[0].dispatched / 2);
    // The command that asks for no progress gets none.
    EXPECT_EQ(runs[1].dispatched, runs[0].dispatched);
    EXPECT_EQ(runs[1].presented, 0);
    // Drawn on the painting layer there is no timer to show anything.
    window.dispatched = 0;
    presented = 0;
    gp->m_pMainWnd = &window;
    gp->m_nRedrawMode = 2;
    pntest::DrawOnGdi(view, pic, [&](PnGL& g) { d.model.Draw(&g); });
    gp->m_pMainWnd = savedWnd;
    gp->m_nRedrawMode = savedMode;
    EXPECT_GE(window.dispatched, 4);
    EXPECT_EQ(presented, 0);
}
