// The tool-path trace: the dots of a path, and the dialog that puts them on
// the view while the user pauses, resumes and stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corvane/VcWindowControl.h"
#include "VcTraceDlg.h"
#include "ViewFixture.h"

namespace {

class Trace : public at::ViewFixture {
protected:
    static std::string Text(unsigned id) {
        VcString s;
        s.LoadStringA(id);
        return s.GetString() ? s.GetString() : "";
    }
    VcTraceDlg* OpenTrace(VcView* v) {
        v->SendCommand(ID_TRACE_TOOL_PATH);
        return dynamic_cast<VcTraceDlg*>(windows_.trace);
    }
};

// A view box whose diagonal is 1000: the step is 2.
VcWindowControl Box() {
    VcWindowControl view;
    view.BOXMIN = VcPoint3D(0, 0, 0);
    view.BOXMAX = VcPoint3D(1000, 0, 0);
    return view;
}

TEST_F(Trace, DotsLieAlongSegmentsAndArcsAtTheStep) {
    // A segment shorter than a step has one dot, at its start; one 2.5 steps
    // long three, at 0, 0.4 and 0.8 of it; the last point none.
    VcView* v = OpenView("type 44\npolyline 3 0 0 0 1 0 0 6 0 0\n"
                         "arc 100 0 0.1 0 0 0 1\narc 100 0 0.1 0 0 0 0\ncurve 0 0 0 9 9 9\n",
                         "path.igs");
    ASSERT_NE(v, nullptr);
    const std::vector<VcPoint3D> dots = VgTracePath(v->model, Box());
    ASSERT_GE(dots.size(), 4u + 2u);
    const double want[] = {0, 1, 3, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(dots[i].x, want[i], 1e-9) << i;
        EXPECT_NEAR(dots[i].y, 0.0, 1e-9) << i;
    }
    // The arcs: one from its start up, the other from its end down, each dot
    // on the circle, a step of atan(2 / 100) apart, the model line skipped.
    const double step = std::atan(0.02);
    const size_t perArc = (dots.size() - 4) / 2;
    ASSERT_EQ(dots.size(), 4 + 2 * perArc);
    EXPECT_EQ(perArc, static_cast<size_t>(std::floor(0.1 / step)) + 1);
    for (size_t i = 0; i < perArc; ++i) {
        const VcPoint3D up = dots[4 + i], down = dots[4 + perArc + i];
        EXPECT_NEAR(std::atan2(up.y, up.x), step * i, 1e-9) << i;
        EXPECT_NEAR(std::atan2(down.y, down.x), 0.1 - step * i, 1e-9) << i;
        EXPECT_NEAR(std::hypot(up.x, up.y), 100.0, 1e-9);
    }
    // Only tool-path documents are traced.
    VcView* other = OpenView("polyline 2 0 0 0 50 0 0\n", "plain.igs");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(VgTracePath(other->model, Box()).empty());
}

TEST_F(Trace, StartPauseResumeAndStopTheDotsOnTheView) {
    VcView* v = OpenView("type 44\npolyline 2 -100 0 0 100 0 0\n", "path.igs");
    ASSERT_NE(v, nullptr);
    VcTraceDlg* t = OpenTrace(v);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsShown());
    EXPECT_EQ(t->ShownView(), v);
    EXPECT_EQ(v->model.traceShown, 1);
    EXPECT_EQ(t->Delay(), 35);
    t->SetSpeed(1);
    EXPECT_EQ(t->Delay(), 69);
    t->SetSpeed(69);
    EXPECT_EQ(t->Delay(), 1);

    t->SendCommand(VcTraceDlg::kStart);
    ASSERT_GT(t->DotCount(), 100u);
    ASSERT_TRUE(at::PumpUntil([t] { return t->DotsShown() >= 5; }));
    // A dot shows in yellow where the path's first point is.
    int x = 0, y = 0;
    VcPoint3D first(-100, 0, 0);
    v->gl.view.GC2DC(first, &x, &y);
    const QImage shot = dvui::DvClientWidget(v)->grab().toImage();
    EXPECT_EQ(shot.pixel(x, y), qRgb(255, 255, 0));

    t->SendCommand(VcTraceDlg::kPause);
    at::PumpUntil([] { return false; }, 60);
    const size_t held = t->DotsShown();
    at::PumpUntil([] { return false; }, 80);
    EXPECT_EQ(t->DotsShown(), held);
    t->SendCommand(VcTraceDlg::kResume);
    ASSERT_TRUE(at::PumpUntil([&] { return t->DotsShown() > held + 3; }));
    // The view lets its model go: the trace stops and draws no more.
    t->Stop();
    const size_t stopped = t->DotsShown();
    at::PumpUntil([] { return false; }, 60);
    EXPECT_EQ(t->DotsShown(), stopped);
    EXPECT_EQ(t->Worker(), nullptr);
}

TEST_F(Trace, APathWithoutDotsSaysSoAndAFinishedTraceToo) {
    VcView* v = OpenView("type 44\ncurve 0 0 0 5 5 5\n", "empty.igs");
    ASSERT_NE(v, nullptr);
    VcTraceDlg* t = OpenTrace(v);
    ASSERT_NE(t, nullptr);
    at::Boxes::Seen().clear();
    t->Start();
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{Text(61695)}));
    EXPECT_EQ(t->Worker(), nullptr);

    VcView* w = OpenView("type 44\npolyline 2 0 0 0 1 0 0\n", "short.igs");
    ASSERT_NE(w, nullptr);
    w->SendCommand(ID_TRACE_TOOL_PATH);
    ASSERT_EQ(t->ShownView(), w);
    t->SetSpeed(69);
    at::Boxes::Seen().clear();
    t->Start();
    ASSERT_TRUE(at::PumpUntil([] { return !at::Boxes::Seen().empty(); }));
    EXPECT_EQ(t->DotsShown(), t->DotCount());
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{Text(61695)}));
}

TEST_F(Trace, TheDialogClosesCleanlyMidRun) {
    VcView* v = OpenView("type 44\npolyline 2 -100 0 0 100 0 0\n", "path.igs");
    ASSERT_NE(v, nullptr);
    VcTraceDlg* t = OpenTrace(v);
    ASSERT_NE(t, nullptr);
    t->SetSpeed(69);
    t->Start();
    ASSERT_TRUE(at::PumpUntil([t] { return t->DotsShown() >= 2; }));
    t->OnCancel();
    dvui::DvPumpMessages();
    EXPECT_EQ(windows_.trace, nullptr);
    EXPECT_EQ(v->model.traceShown, 0);
    // A new command makes a new dialog; a view that lets its model go stops
    // its trace.
    VcTraceDlg* again = OpenTrace(v);
    ASSERT_NE(again, nullptr);
    again->Start();
    ASSERT_TRUE(at::PumpUntil([again] { return again->DotsShown() >= 1; }));
    v->ReleaseModel();
    EXPECT_EQ(again->Worker(), nullptr);
    EXPECT_FALSE(again->IsShown());
}

} // namespace
