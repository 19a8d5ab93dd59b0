// The overview window and its tool, and the magnifier, driven through the
// view's commands and the windows' own mouse.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>

#include <cmath>
#include <string>

#include "VcOverviewDlg.h"
#include "ViewFixture.h"

namespace {

const char* const kModel = "line -50 -30 -10 50 30 10\nline -50 30 0 50 -30 0\n";

class Overview : public at::ViewFixture {
protected:
    static void Mouse(dvui::DvWnd* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QWidget* widget = dvui::DvClientWidget(w);
        QMouseEvent e(type, QPointF(p), widget->mapToGlobal(QPointF(p)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    static void Press(dvui::DvWnd* w, QPoint p) {
        Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    static void Release(dvui::DvWnd* w, QPoint p) {
        Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    static void Move(dvui::DvWnd* w, QPoint p, Qt::MouseButtons held) {
        Mouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // The overview after its next paint.
    static void Painted(VcOverviewDlg* o) {
        dvui::DvPumpMessages();
        dvui::DvClientWidget(o->Canvas())->repaint();
        at::PumpUntil([o] { return o->HasPicture(); });
    }
    static void Settled(VcView* v) {
        at::PumpUntil([v] { return !v->IsDrawing(); });
        dvui::DvPumpMessages();
    }
    VcOverviewDlg* OpenOverview(VcView* v) {
        v->SendCommand(ID_OVERVIEW_WINDOW);
        auto* o = dynamic_cast<VcOverviewDlg*>(windows_.overview);
        if (o)
            Painted(o);
        return o;
    }
    static bool HasYellow(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 0))
                    return true;
        return false;
    }
};

TEST_F(Overview, TheRectangleFollowsZoomAndPanAndAClickZoomsTheView) {
    VcView* v = OpenView(kModel, "m.igs");
    ASSERT_NE(v, nullptr);
    VcOverviewDlg* o = OpenOverview(v);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsShown());
    EXPECT_EQ(o->ShownView(), v);
    ASSERT_TRUE(o->HasPicture());
    EXPECT_TRUE(HasYellow(dvui::DvClientWidget(o->Canvas())->grab().toImage()));
    const dvui::DvRect fitted = o->ShownRect();

    // Zooming in shrinks the rectangle about the same centre.
    v->OnZoomIn();
    Settled(v);
    Painted(o);
    const dvui::DvRect zoomed = o->ShownRect();
    EXPECT_LT(zoomed.Width(), fitted.Width());
    EXPECT_NEAR((zoomed.left + zoomed.right) / 2.0, (fitted.left + fitted.right) / 2.0, 2.0);

    // A pan moves it and keeps the picture; a turn draws the model anew.
    const int draws = o->Draws();
    v->gl.KillDrawThread();
    v->gl.view.Translate(-60, 0);
    v->Invalidate();
    Settled(v);
    Painted(o);
    const dvui::DvRect panned = o->ShownRect();
    EXPECT_NEAR(panned.Width(), zoomed.Width(), 1);
    EXPECT_GT(std::abs(panned.left - zoomed.left), 2);
    EXPECT_EQ(o->Draws(), draws);
    v->OnStandardView(ID_VIEW_ISOMETRIC);
    Settled(v);
    Painted(o);
    EXPECT_EQ(o->Draws(), draws + 1);

    // A click zooms the view onto the rectangle under the cursor: its
    // centre is the clicked model point.
    const QPoint click(o->GL().view.WIDTH / 2 + 10, o->GL().view.HEIGHT / 2 - 5);
    const VcPoint3D aimed = o->GL().view.DC2GC(click.x(), click.y());
    Press(o->Canvas(), click);
    Release(o->Canvas(), click);
    const VcPoint3D centre = v->gl.view.DC2GC(v->gl.view.WIDTH / 2, v->gl.view.HEIGHT / 2);
    const double overviewPixel = o->GL().view.SCALE / o->GL().view.INITSCALE;
    // Across the view direction: the two planes may lie at other depths.
    VcPoint3D n = v->gl.view.EYE - v->gl.view.ORG;
    n = n.UnitVec();
    VcPoint3D d = centre - aimed;
    d = d - n * (d * n);
    EXPECT_LT(d.GetLength(), 2 * overviewPixel);
}

TEST_F(Overview, TheCursorRectangleTakesTheDraggedSize) {
    VcView* v = OpenView(kModel, "m.igs");
    ASSERT_NE(v, nullptr);
    VcOverviewDlg* o = OpenOverview(v);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->HalfWidth(), 40);
    EXPECT_EQ(o->HalfHeight(), 30);
    struct Case {
        QPoint from, to;
        int halfWidth, halfHeight;
    };
    const Case cases[] = {{{10, 10}, {51, 40}, 20, 15}, {{30, 30}, {30, 30}, 0, 0}};
    for (const Case& c : cases) {
        o->SendCommand(VcOverviewDlg::kSizeMode);
        EXPECT_EQ(o->Mode(), 1);
        Press(o->Canvas(), c.from);
        Move(o->Canvas(), c.to, Qt::LeftButton);
        Release(o->Canvas(), c.to);
        EXPECT_EQ(o->HalfWidth(), c.halfWidth);
        EXPECT_EQ(o->HalfHeight(), c.halfHeight);
        EXPECT_EQ(o->Mode(), 0);
    }
    o->SendCommand(VcOverviewDlg::kLocateMode);
    EXPECT_EQ(o->HalfWidth(), 40);
    // Without a view a press does nothing.
    o->SetShownView(nullptr);
    const VcWindowControl kept = v->gl.view;
    Press(o->Canvas(), {20, 20});
    EXPECT_TRUE(v->gl.view == kept);
    // Closed, it is forgotten; the command makes a new one.
    o->OnCancel();
    dvui::DvPumpMessages();
    EXPECT_EQ(windows_.overview, nullptr);
    EXPECT_NE(OpenOverview(v), nullptr);
}

TEST_F(Overview, TheToolFillsTheOverviewAndHandsOverOnceItIsClosed) {
    VcView* v = OpenView(kModel, "m.igs");
    ASSERT_NE(v, nullptr);
    VcOverviewDlg* o = OpenOverview(v);
    ASSERT_NE(o, nullptr);
    v->handlers.ActivateEH(VD_EH_OVERVIEW, 1, 1, 0);
    ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_OVERVIEW);
    // A move without a button only sets the cursor; a right drag refills.
    const int draws = o->Draws();
    Move(v, {100, 100}, Qt::NoButton);
    Painted(o);
    EXPECT_EQ(o->Draws(), draws);
    EXPECT_EQ(v->ToolCursor(), VcEHOverview::kCursor);
    Move(v, {110, 100}, Qt::RightButton);
    Painted(o);
    EXPECT_EQ(o->Draws(), draws + 1);
    // Hidden: a press goes to the zoom window tool, as its first corner.
    o->Show(false);
    Press(v, {100, 100});
    Release(v, {100, 100});
    ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
    EXPECT_EQ(v->handlers.GetActiveEH()->step, 2);
}

TEST_F(Overview, TheMagnifierShowsThePlaceUnderTheCursorAtItsFactor) {
    VcView* v = OpenView(kModel, "m.igs");
    ASSERT_NE(v, nullptr);
    v->SendCommand(ID_MAGNIFIER);
    auto* m = dynamic_cast<VcMagnifierDlg*>(windows_.magnifier);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_MAGNIFIER);
    EXPECT_TRUE(m->IsShown());
    const double viewPixel = v->gl.view.SCALE / v->gl.view.INITSCALE;
    for (double factor : {2.0, 4.0}) {
        m->factor = factor;
        const QPoint at(v->gl.view.WIDTH / 2 + 40, v->gl.view.HEIGHT / 2 + 24);
        Press(v, at);
        Release(v, at);
        VcWindowControl& mv = m->GL().view;
        const VcPoint3D under = v->gl.view.DC2GC(at.x(), at.y());
        const VcPoint3D shown = mv.DC2GC(mv.WIDTH / 2, mv.HEIGHT / 2);
        EXPECT_LT((shown - under).GetLength(), 2 * viewPixel) << factor;
        EXPECT_NEAR(mv.SCALE / mv.INITSCALE, viewPixel / factor, 1e-9) << factor;
    }
    // At the crossing of the two lines the magnifier shows them.
    m->Magnify(&v->gl, v->gl.view.WIDTH / 2, v->gl.view.HEIGHT / 2);
    dvui::DvPumpMessages();
    const QImage shot = dvui::DvClientWidget(m->Canvas())->grab().toImage();
    const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_GT(c.red(), 150) << c.name().toStdString();
    // Closing gives the 3D view its dynamic tool back.
    m->OnCancel();
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_DYNAMIC);
    EXPECT_FALSE(m->IsShown());
}

} // namespace
