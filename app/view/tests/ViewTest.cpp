// The document view with a test model: mouse, wheel and keys move the
// camera as the tools say, the commands fit, zoom and switch views and
// render modes, the status bar shows the model point under the cursor, a
// slow drawing pass leaves the window answering, and the table's factory and
// hyperlinks behave.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dvplatform/DvNumbers.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "handlerkit/VcEHPick.h"
#include "ViewFixture.h"
#include "VcEHNavigate.h"
#include "dravelin_view/VcScrollBar.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// The tests drive a live view through synthetic Qt events and commands, then compare its camera,
// status texts and flags with values worked out beforehand. Events sent by the helpers are handled
// before the helper returns, while drawing runs on its own, so a test that needs a finished
// picture pumps messages until the view stops drawing. Press lengths come from gTicks, a clock
// that moves when a test adds to it. Hooks, black-and-white mode and the shared tool-window set
// outlive a single step, so a test that changes them puts them back before the fixture destroys
// the hosts.
constexpr double kPi = 3.14159265358979323846;

// Time in milliseconds as the view sees it. Nothing advances it but the tests, so a press is
// exactly as long as the amount added between press and release.
uint32_t gTicks = 0;
uint32_t TestTicks() {
    return gTicks;
}

// Unit vector from the target point towards the eye. The product of two of these is the cosine of
// the angle between them, which is how the rotation tests measure a turn.
VcPoint3D Direction(const VcWindowControl& v) {
    return (v.EYE - v.ORG).UnitVec();
}

class Views : public at::ViewFixture {
protected:
    // The clock is set back to the same start for each test, so ticks added by an earlier one have
    // no effect. The base runs first because it prepares the plug-in table and hooks that opening
    // a view needs.
    void SetUp() override {
        ViewFixture::SetUp();
        gTicks = 100000;
        VgSetTickSource(TestTicks);
    }
    // Reverse order of SetUp: the test clock is taken out first, then the base destroys the hosts
    // and their views.
    void TearDown() override {
        VgSetTickSource(nullptr);
        ViewFixture::TearDown();
    }

    // The model opened in a child frame, its first picture shown.
    VcView* Open(const std::string& text, const std::string& name = "m.igs") {
        return OpenView(text, name);
    }
    static QWidget* Widget(VcView* v) { return dvui::DvClientWidget(v); }

    // `button` is the one that changed and `held` is the state after the event, as Qt defines
    // them. sendEvent delivers directly instead of queueing, so the view has reacted by the time
    // this returns.
    static void Mouse(VcView* v, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        QWidget* w = Widget(v);
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // `held` names the buttons that were down before; the pressed one is added here. A right press
    // with the left button held therefore reports both.
    static void Press(VcView* v, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        Mouse(v, QEvent::MouseButtonPress, p, b, held | b);
    }
    // `held` is what stays down afterwards, so the caller must leave the released button out of
    // it.
    static void Release(VcView* v, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        Mouse(v, QEvent::MouseButtonRelease, p, b, held);
    }
    static void Move(VcView* v, QPoint p, Qt::MouseButtons held) {
        Mouse(v, QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // A drag with one button in `steps` moves. (Zoom steps multiply, and
    // turns below 5 degrees are linearised: one move keeps the sums exact.)
    static void Drag(VcView* v, QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton,
                     int steps = 1) {
        Press(v, from, b, Qt::NoButton);
        // Multiplying before dividing makes the last move land exactly on `to`, whatever the
        // rounding in between. For (60, 30) in 4 steps the x offsets are 15, 30, 45 and 60.
        for (int i = 1; i <= steps; ++i)
            Move(v, from + (to - from) * i / steps, b);
        // The release comes a full second after the press, so a right drag is never taken for the
        // quick click that opens the context menu.
        gTicks += 1000;
        Release(v, to, b, Qt::NoButton);
    }
    static void Key(VcView* v, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Widget(v), &e);
    }
    // The delta goes in as the angle delta and the pixel delta stays null, which is what an
    // ordinary wheel mouse reports; 120 is one notch.
    static void Wheel(VcView* v, QPoint p, int delta) {
        QWidget* w = Widget(v);
        QWheelEvent e(QPointF(p), w->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    static void Near(const VcPoint3D& a, const VcPoint3D& b, double tol, const char* what) {
        EXPECT_NEAR(a.x, b.x, tol) << what;
        EXPECT_NEAR(a.y, b.y, tol) << what;
        EXPECT_NEAR(a.z, b.z, tol) << what;
    }
    // Model units per pixel.
    static double Pixel(VcView* v) { return v->gl.view.SCALE / v->gl.view.INITSCALE; }
    static QPoint Centre(VcView* v) { return {v->gl.view.WIDTH / 2, v->gl.view.HEIGHT / 2}; }
    // A pane that was never written and a pane that was cleared both read as an empty string. The
    // map is searched instead of indexed so that asking does not create an entry.
    std::string Status(int pane) const {
        auto it = status_.find(pane);
        return it == status_.end() ? std::string() : it->second;
    }
    // A tool's prompt: the last line of its command's string.
    static std::string Prompt(unsigned id) {
        // The returned buffer belongs to the caller and is released with free; it may be null. A
        // string "a\nb" gives "b", and one without a line break has no prompt and gives an empty
        // string.
        char* s = VgMsg2Char(id);
        std::string all = s ? s : "";
        std::free(s);
        const auto nl = all.rfind('\n');
        return nl == std::string::npos ? std::string() : all.substr(nl + 1);
    }
};

// The tests rely on points that lie on these lines: (25, 15, 5) is three quarters along the first
// 3D line, and (20, 8, 0) lies on the 2D one. Changing the coordinates means changing those points
// as well.
const char* const k3D = "line -50 -30 -10 50 30 10\nline -50 30 0 50 -30 0\n";
const char* const k2D = "type 9\ngdi\nline -50 -20 0 50 20 0\n";

TEST_F(Views, TheDefaultToolFollowsTheModelKind) {
    // No tool command is sent before the checks, so the active tool is the one the view chose
    // itself while loading.
    VcView* v3 = Open(k3D, "a.igs");
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->handlers.GetActiveEHType(), VD_EH_DYNAMIC);
    VcView* v2 = Open(k2D, "b.igs");
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
    EXPECT_EQ(v2->gl.displayType, 2) << "the test drawing draws by GDI";
}

TEST_F(Views, PanByDragKeepsTheGrabbedPointUnderTheCursor) {
    for (const char* model : {k3D, k2D}) {
        VcView* v = Open(model, std::string("pan") + (model == k3D ? "3" : "2") + ".igs");
        ASSERT_TRUE(v);
        v->SendCommand(ID_PAN_TOOL);
        ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_PAN);
        // Taken in model coordinates before the drag. A correct pan maps the release pixel (160,
        // 130) back to this same point, to within a millionth of a pixel.
        const VcPoint3D grabbed = v->gl.view.DC2GC(100, 100);
        // The undo list is judged by its last item alone: a different pointer after the drag means
        // that an entry was added.
        const VcUndoList* undo = v->model.undoList;
        const auto* before = undo->lastItem;
        Drag(v, {100, 100}, {160, 130}, Qt::LeftButton, 4);
        Near(v->gl.view.DC2GC(160, 130), grabbed, 1e-6 * Pixel(v), model);
        EXPECT_NE(undo->lastItem, before) << "the view change is recorded";
        EXPECT_EQ(v->ToolCursor(), VD_CURSOR_PAN_READY);
    }
}

TEST_F(Views, ZoomByDragFollowsTheVerticalMovement) {
    struct Row {
        int dy;
        int amount; // of a window 1000 high
    } rows[] = {{0, 1000}, {1000, 2000}, {-500, -500}, {250, 1250}};
    // The amount is in thousandths and scales with the window height: no movement gives 1000, a
    // quarter of the height downwards gives 1250. Upward movement gives a negative amount, so the
    // sign carries the direction.
    for (const Row& r : rows)
        EXPECT_EQ(VgDragZoomAmount(r.dy, 1000), r.amount) << r.dy;

    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    v->SendCommand(ID_ZOOM_TOOL);
    const double scale = v->gl.view.SCALE;
    const int h = v->gl.view.HEIGHT;
    Press(v, {100, 100}, Qt::LeftButton, Qt::NoButton);
    Move(v, {100, 100 + h / 4}, Qt::LeftButton);
    Release(v, {100, 100 + h / 4}, Qt::LeftButton, Qt::NoButton);
    // SCALE is the model extent shown, so magnifying divides it. In a window 480 high the drag is
    // 120 pixels, the amount 1250 and the factor 1.25, which leaves SCALE at 0.8 of its old value.
    const double magnified = double(VgDragZoomAmount(h / 4, h)) / 1000.0;
    EXPECT_NEAR(v->gl.view.SCALE, scale / magnified, scale * 1e-9);
}

TEST_F(Views, RotateByDragTurnsTheCameraAndKeepsTheStepForSpin) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    v->SendCommand(ID_ROTATE_TOOL);
    EXPECT_EQ(v->rotateChosen, 1);
    const VcPoint3D n0 = Direction(v->gl.view);
    // One move of 60 pixels turns by 18 degrees, well above the 5 degrees below which turns are
    // linearised, so the exact cosine of about 0.951 can be expected.
    Press(v, {100, 100}, Qt::LeftButton, Qt::NoButton);
    Move(v, {160, 100}, Qt::LeftButton);
    Release(v, {160, 100}, Qt::LeftButton, Qt::NoButton);
    // 600 pixels turn by half a turn.
    const VcPoint3D n1 = Direction(v->gl.view);
    EXPECT_NEAR(n0 * n1, std::cos(kPi * 60 / 600), 1e-6);
    // The pixel step of the last move survives the release. The spin message below reads it and
    // turns the camera by the same angle again.
    EXPECT_EQ(v->gl.rotateRefX, 60);
    EXPECT_EQ(v->gl.rotateRefY, 0);

    // Spin repeats the step; without a step it does nothing.
    v->SendMessage(VD_WM_SPIN);
    EXPECT_NEAR(n1 * Direction(v->gl.view), std::cos(kPi * 60 / 600), 1e-6);
    // Switching spin on also clears the stored step. The spin message that follows then finds
    // nothing to repeat, and the direction must stay put until a new drag supplies a step.
    v->SendCommand(ID_SPIN);
    EXPECT_EQ(v->spinOn, 1);
    EXPECT_EQ(v->gl.rotateRefX, 0);
    const VcPoint3D n2 = Direction(v->gl.view);
    v->SendMessage(VD_WM_SPIN);
    Near(Direction(v->gl.view), n2, 1e-12, "no step, no spin");
    v->SendCommand(ID_SPIN);
    EXPECT_EQ(v->spinOn, 0);
}

TEST_F(Views, TheDynamicToolZoomsRotatesRollsPansAndPicksItsPivot) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    // A plain pointer to the tool that is active now. It is used through the whole test, which
    // works because no command sent below activates another tool.
    auto* dyn = dynamic_cast<VcEHDynamic*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(dyn);
    const QPoint c = Centre(v);
    const int h = v->gl.view.HEIGHT;

    // Left drag: zoom.
    double scale = v->gl.view.SCALE;
    Drag(v, c, c + QPoint(0, h / 4));
    EXPECT_NEAR(v->gl.view.SCALE, scale / (VgDragZoomAmount(h / 4, h) / 1000.0), scale * 1e-9);
    EXPECT_EQ(dyn->mode, 0);

    // Right drag inside the ring: rotation, held long enough to reach the
    // tool at the release.
    VcPoint3D n0 = Direction(v->gl.view);
    Drag(v, c, c + QPoint(60, 0), Qt::RightButton);
    EXPECT_EQ(dyn->rollFlag, 0);
    EXPECT_NEAR(n0 * Direction(v->gl.view), std::cos(kPi * 60 / 600), 1e-6);
    EXPECT_EQ(dyn->mode, 0);

    // Right drag from outside the ring: a roll about the view direction.
    n0 = Direction(v->gl.view);
    const VcPoint3D up0 = v->gl.view.UPVEC;
    // The start (2, 2) is close to the window's corner and so outside the ring, which makes this
    // right drag a roll. Compare the drag above, which starts in the centre and rotates.
    Drag(v, {2, 2}, {2, 42}, Qt::RightButton, 4);
    EXPECT_EQ(dyn->rollFlag, 1);
    Near(Direction(v->gl.view), n0, 1e-9, "the direction stays");
    // A smaller cosine means a larger angle, so this asks for a turn of more than 0.1 radian
    // without fixing the exact amount.
    EXPECT_LT(up0 * v->gl.view.UPVEC, std::cos(0.1)) << "the up vector turned";

    // Both buttons: pan.
    const VcPoint3D grabbed = v->gl.view.DC2GC(c.x(), c.y());
    Press(v, c, Qt::LeftButton, Qt::NoButton);
    // The second press passes the left button as already held, so the event reports both buttons
    // and the tool changes to mode 3, the pan.
    Press(v, c, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(dyn->mode, 3);
    Move(v, c + QPoint(30, 20), Qt::LeftButton | Qt::RightButton);
    gTicks += 1000;
    // Letting go of one button already ends the pan, though the right one is still down. Its own
    // release follows below, long after its press, so no menu opens and no button stays pressed
    // for the next step.
    Release(v, c + QPoint(30, 20), Qt::LeftButton, Qt::RightButton);
    EXPECT_EQ(dyn->mode, 0);
    Near(v->gl.view.DC2GC(c.x() + 30, c.y() + 20), grabbed, 1e-6 * Pixel(v), "pan");
    Release(v, c + QPoint(30, 20), Qt::RightButton, Qt::NoButton);

    // A left click on the model picks the pivot.
    v->SendCommand(ID_ZOOM_FIT);
    // The fit starts a new drawing pass. Waiting for its end lets the pick below run against a
    // settled view and picture.
    at::PumpUntil([v] { return !v->IsDrawing(); });
    VcPoint3D onLine(25, 15, 5);
    int x = 0, y = 0;
    v->gl.view.GC2DC(onLine, &x, &y);
    Press(v, {x, y}, Qt::LeftButton, Qt::NoButton);
    // A short press without movement is a click, which picks; the left drags above moved and
    // zoomed instead.
    gTicks += 50;
    Release(v, {x, y}, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dyn->pivot) << "picked";
    VcPoint2D at = v->gl.view.GC2DC(*dyn->pivot);
    // Compared in pixels on the screen, because the cursor position is rounded to whole pixels and
    // the pick accepts anything within its aperture.
    EXPECT_LE(std::hypot(at.x - x, at.y - y), v->gl.pickAperture);
    EXPECT_EQ(dyn->markerShown, 1);

    // A right press of 300 ms drops it again (shorter ones show the menu).
    Press(v, c, Qt::RightButton, Qt::NoButton);
    gTicks += 300;
    Release(v, c, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(dyn->pivot, nullptr);
}

// In step with other viewers the overview and the magnifier, which they
// cannot follow, are greyed; the other entries keep their state.
TEST_F(Views, InStepTheMenuGreysTheOverviewAndTheMagnifier) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    // Opens the context menu with a 50 ms right click and returns its entries by text, with their
    // enabled state. The keys keep the "&" of the mnemonics. If no menu appears the map stays
    // empty, which the count checks below catch.
    auto entries = [&](bool inStep) {
        // The view asks its host whether it is in step, so setting the host's flag before the
        // click is enough.
        HostOf(v)->syncing = inStep;
        const QPoint c = Centre(v);
        Press(v, c, Qt::RightButton, Qt::NoButton);
        gTicks += 50;
        Release(v, c, Qt::RightButton, Qt::NoButton);
        std::map<std::string, bool> enabled;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->findChildren<QAction*>())
                enabled[a->text().toStdString()] = a->isEnabled();
            menu->close();
        }
        // Waits until the popup is really gone; otherwise the next call could find the old menu
        // and read its entries again.
        at::PumpUntil([] { return !QApplication::activePopupWidget(); });
        return enabled;
    };
    const std::map<std::string, bool> alone = entries(false);
    const std::map<std::string, bool> inStep = entries(true);
    // These checks come first because at() throws for a missing key, while a failed count reports
    // which entry the menu lacks.
    ASSERT_EQ(alone.count("&Magnifier"), 1u);
    ASSERT_EQ(inStep.count("O&verview"), 1u);
    EXPECT_TRUE(alone.at("&Magnifier"));
    EXPECT_FALSE(inStep.at("&Magnifier"));
    EXPECT_FALSE(inStep.at("O&verview"));
    EXPECT_EQ(inStep.at("Zoom &All"), alone.at("Zoom &All"));
}

TEST_F(Views, AQuickRightClickShowsTheMenuInsteadOfReachingTheTool) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    auto* dyn = dynamic_cast<VcEHDynamic*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(dyn);
    const QPoint c = Centre(v);
    Press(v, c, Qt::RightButton, Qt::NoButton);
    // 199 is the longest press that still opens the menu. The second half of the test uses 200,
    // which goes to the tool instead, so the two together fix the limit.
    gTicks += 199;
    Release(v, c, Qt::RightButton, Qt::NoButton);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu) << "the context menu";
    auto* popup = qobject_cast<QMenu*>(menu);
    ASSERT_TRUE(popup);
    ASSERT_FALSE(popup->actions().isEmpty()) << "the resource library's menu";
    EXPECT_EQ(popup->actions().first()->text().toStdString(), "Zoom &All");
    EXPECT_TRUE(popup->actions().first()->isEnabled());
    menu->close();
    at::PumpUntil([] { return !QApplication::activePopupWidget(); });
    EXPECT_EQ(dyn->mode, 0) << "the press is over for the tool too";
    // The tool in force is kept: a left drag zooms, as before the menu.
    const VcPoint3D org = v->gl.view.ORG;
    const double scale = v->gl.view.SCALE;
    const int h = v->gl.view.HEIGHT;
    // If the tool still believed the right button was down, this left drag would count as both
    // buttons and pan. The unchanged ORG below shows that it does not.
    Drag(v, c, c + QPoint(0, h / 4));
    EXPECT_NEAR(v->gl.view.SCALE, scale / (VgDragZoomAmount(h / 4, h) / 1000.0), scale * 1e-9);
    Near(v->gl.view.ORG, org, 1e-9 * Pixel(v), "no pan");

    Press(v, c, Qt::RightButton, Qt::NoButton);
    gTicks += 200;
    Release(v, c, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(dyn->mode, 0);
}

TEST(ContextMenu, TheRowsComeFromTheResourceMenuByTheViewsState) {
    using R = dvp::MenuResource;
    // Each row holds its level, command and text after the leading number. Level 0 is the menu's
    // own title, a null text is a separator, and command 0 with a text is a popup whose entries
    // follow one level deeper.
    const std::vector<R> one = {
        {228, 0, 0, "View"},
        {228, 1, 1, "a"},
        {228, 1, 0, nullptr},
        {228, 1, ID_OVERVIEW_WINDOW, "o"},
        {228, 1, ID_MAGNIFIER, "m"},
        {228, 1, 0, "sub"},
        {228, 2, 5, "s"},
        {228, 1, 6, "x"},
        {228, 1, 7, "y"},
        {228, 1, 8, "z"},
    };
    // Commands; -1 a separator, 0 a popup (its entries one level deeper).
    auto shape = [](const std::vector<R>& rows) {
        // Reduces the rows to command and level, so that a whole menu can be compared in one line.
        std::vector<std::pair<int, unsigned>> out;
        for (const R& r : rows)
            out.emplace_back(r.text ? int(r.command) : -1, r.level);
        return out;
    };
    using S = std::vector<std::pair<int, unsigned>>;
    const int o = ID_OVERVIEW_WINDOW, m = ID_MAGNIFIER;
    // The single title row "View" is dropped and the other rows move up one level: "a" goes from
    // level 1 to 0, and "s" inside the popup from 2 to 1.
    EXPECT_EQ(shape(VcView::ContextMenuRows(one, false, false)),
              (S{{1, 0}, {-1, 0}, {o, 0}, {m, 0}, {0, 0}, {5, 1}, {6, 0}, {7, 0}, {8, 0}}));
    // With the first flag set, the three entries after the popup (6, 7 and 8) are left out and the
    // rest is unchanged.
    EXPECT_EQ(shape(VcView::ContextMenuRows(one, true, false)),
              (S{{1, 0}, {-1, 0}, {o, 0}, {m, 0}, {0, 0}, {5, 1}}));
    // With the second flag set, the overview and the magnifier go, and so does the separator above
    // them, so the menu does not keep a line with nothing under it.
    EXPECT_EQ(shape(VcView::ContextMenuRows(one, false, true)),
              (S{{1, 0}, {0, 0}, {5, 1}, {6, 0}, {7, 0}, {8, 0}}));
    // With two titles there is no single top row to strip: the rows come back as they were, even
    // with the first flag set. An empty resource gives an empty menu.
    const std::vector<R> two = {{1, 0, 0, "A"}, {1, 1, 2, "b"}, {1, 0, 0, "B"}, {1, 1, 3, "c"}};
    EXPECT_EQ(shape(VcView::ContextMenuRows(two, true, false)), shape(two));
    EXPECT_TRUE(VcView::ContextMenuRows({}, false, false).empty());
}

TEST_F(Views, TheWheelMovesThePictureByItsDelta) {
    VcView* v = Open(k2D);
    ASSERT_TRUE(v);
    const QPoint p(120, 90);
    const VcPoint3D under = v->gl.view.DC2GC(p.x(), p.y());
    Wheel(v, p, 120);
    VcPoint2D now = v->gl.view.GC2DC(const_cast<VcPoint3D&>(under));
    EXPECT_NEAR(now.x, p.x(), 1e-6);
    EXPECT_NEAR(now.y, p.y() + 120, 1e-6);
    // The movements add up: 120 down and then 240 up leaves the point 120 pixels above its start.
    // The x coordinate must not change at all.
    Wheel(v, p, -240);
    now = v->gl.view.GC2DC(const_cast<VcPoint3D&>(under));
    EXPECT_NEAR(now.y, p.y() - 120, 1e-6);
}

TEST_F(Views, FitZoomAndZoomWindowCommands) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    v->SendCommand(ID_ZOOM_FIT); // for the window's present size
    const double fitted = v->gl.view.SCALE;
    v->SendCommand(ID_ZOOM_IN);
    // Each zoom-in divides SCALE by 1.1, and F7 does the same as the command, so two give 1.21.
    // Each zoom-out divides by 0.9, giving 0.81 for two. The result is about 1.02 times the fitted
    // scale: zooming out does not exactly undo zooming in, hence the fit afterwards.
    EXPECT_NEAR(v->gl.view.SCALE, fitted / 1.1, fitted * 1e-9) << "zoom-in ratio 1.1";
    Key(v, Qt::Key_F7);
    EXPECT_NEAR(v->gl.view.SCALE, fitted / 1.21, fitted * 1e-9);
    v->SendCommand(ID_ZOOM_OUT);
    Key(v, Qt::Key_F8);
    EXPECT_NEAR(v->gl.view.SCALE, fitted / 1.21 / 0.81, fitted * 1e-9) << "zoom-out ratio 0.9";
    v->SendCommand(ID_ZOOM_FIT);
    EXPECT_NEAR(v->gl.view.SCALE, fitted, fitted * 1e-9);

    // Zoom window from the pan tool: two corners, then back to panning.
    v->SendCommand(ID_PAN_TOOL);
    v->SendCommand(ID_ZOOM_WINDOW);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
    ASSERT_FALSE(Prompt(ID_ZOOM_WINDOW).empty());
    EXPECT_EQ(Status(1), Prompt(ID_ZOOM_WINDOW));
    // Both corners and the pixel size are read before the clicks, because the zoom changes the
    // mapping they come from.
    const VcPoint3D corner = v->gl.view.DC2GC(40, 40);
    const VcPoint3D opposite = v->gl.view.DC2GC(100, 80);
    const double pixel = Pixel(v);
    // The rectangle is given by two separate clicks with a move in between and no button held, not
    // by a drag. The second click zooms and ends the tool.
    Press(v, {40, 40}, Qt::LeftButton, Qt::NoButton);
    Release(v, {40, 40}, Qt::LeftButton, Qt::NoButton);
    Move(v, {100, 80}, Qt::NoButton);
    Press(v, {100, 80}, Qt::LeftButton, Qt::NoButton);
    Release(v, {100, 80}, Qt::LeftButton, Qt::NoButton);
    // The rectangle's centre comes to the window's centre (to the pixel).
    const VcPoint3D middle = (corner + opposite) * 0.5;
    Near(v->gl.view.DC2GC(v->gl.view.WIDTH / 2, v->gl.view.HEIGHT / 2), middle, pixel, "centred");
    EXPECT_LT(v->gl.view.SCALE, fitted) << "magnified";
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_PAN) << "the interrupted tool is back";
}

TEST_F(Views, KeysPanByThePanRatioAndEscapeReturnsToZoomWindow) {
    VcView* v = Open(k2D);
    ASSERT_TRUE(v);
    v->SendCommand(ID_PAN_TOOL);
    const dvui::DvRect r = v->GetClientRect();
    const VcPoint3D under = v->gl.view.DC2GC(50, 50);
    Key(v, Qt::Key_Left);
    // The shift is a fraction of the client size cut to whole pixels, so the expected value has to
    // be cut the same way. Left moves the picture to the right and Up moves it down, hence the
    // plus signs.
    const int dx = static_cast<int>(vgGVariable.zoomRatio[2] * r.Width());
    EXPECT_NEAR(v->gl.view.GC2DC(const_cast<VcPoint3D&>(under)).x, 50 + dx, 1e-6);
    Key(v, Qt::Key_Up);
    const int dy = static_cast<int>(vgGVariable.zoomRatio[2] * r.Height());
    EXPECT_NEAR(v->gl.view.GC2DC(const_cast<VcPoint3D&>(under)).y, 50 + dy, 1e-6);
    Key(v, Qt::Key_Escape);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
}

TEST_F(Views, EachStandardViewAndRenderMode) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    at::TestHost* host = HostOf(v);
    struct ViewRow {
        unsigned command;
        int code;
        unsigned image;
    } views[] = {{ID_VIEW_FRONT, 1, 242},    {ID_VIEW_BACK, 2, 243}, {ID_VIEW_LEFT, 4, 244},
                 {ID_VIEW_RIGHT, 3, 245},    {ID_VIEW_TOP, 5, 246},  {ID_VIEW_BOTTOM, 6, 249},
                 {ID_VIEW_ISOMETRIC, 7, 250}};
    for (const ViewRow& row : views) {
        // The expected camera is a copy of the present one with the standard view set on it, so
        // size and other settings match and the direction and up vector can be compared. The codes
        // do not follow the command order: left is 4 and right is 3.
        VcWindowControl expected = v->gl.view;
        expected.SetDefaultView(row.code);
        dvui::DvCmdUI ui(row.command);
        ASSERT_TRUE(v->OnCmdMsg(row.command, &ui));
        EXPECT_TRUE(ui.enabled);
        v->SendCommand(row.command);
        Near(Direction(v->gl.view), Direction(expected), 1e-9, "direction");
        Near(v->gl.view.UPVEC, expected.UPVEC, 1e-9, "up");
        EXPECT_EQ(Status(0), "Drawing...");
        // The button of kind 3 shows the image of the view chosen last, so it has to change with
        // every command in the table.
        EXPECT_EQ(host->toolImages[3], row.image);
    }
    struct ModeRow {
        unsigned command;
        short mode;
    } modes[] = {
        {ID_RENDER_WIRE, 1}, {ID_RENDER_FACET, 2}, {ID_RENDER_HIDDEN, 5}, {ID_RENDER_SHADED, 3}};
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    for (const ModeRow& row : modes) {
        // Cleared before each mode, because a mesh built for an earlier mode would otherwise hide
        // whether this one asks for it.
        doc->meshed = 0;
        v->SendCommand(row.command);
        EXPECT_EQ(v->gl.renderMode, row.mode);
        // Outlines need no mesh; the other modes build it.
        EXPECT_EQ(doc->meshed, row.mode == 1 ? 0 : 1) << row.mode;
        // The modes exclude one another: after each switch exactly the entry of the current mode
        // is checked, while all four stay enabled.
        for (const ModeRow& other : modes) {
            dvui::DvCmdUI ui(other.command);
            v->OnCmdMsg(other.command, &ui);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.check, other.mode == row.mode ? 1 : 0);
        }
        // The drawing pass has to end before the next round clears the mesh flag and changes the
        // mode.
        ASSERT_TRUE(at::PumpUntil([v] { return !v->IsDrawing(); }));
    }
    // A 2D drawing has no standard views or render modes.
    VcView* flat = Open(k2D, "flat.igs");
    dvui::DvCmdUI ui(ID_VIEW_TOP);
    flat->OnCmdMsg(ID_VIEW_TOP, &ui);
    EXPECT_FALSE(ui.enabled);
    dvui::DvCmdUI shaded(ID_RENDER_SHADED);
    flat->OnCmdMsg(ID_RENDER_SHADED, &shaded);
    EXPECT_FALSE(shaded.enabled);
}

TEST_F(Views, TheStatusBarShowsTheModelPointUnderTheCursor) {
    for (const char* model : {k2D, k3D}) {
        VcView* v = Open(model, std::string("s") + (model == k3D ? "3" : "2") + ".igs");
        ASSERT_TRUE(v);
        VcPoint3D onLine = model == k2D ? VcPoint3D(20, 8, 0) : VcPoint3D(25, 15, 5);
        int x = 0, y = 0;
        // The point is rounded to a whole pixel here. The status text therefore shows the model
        // point of that pixel, which may differ slightly from onLine.
        v->gl.view.GC2DC(onLine, &x, &y);
        Move(v, {x, y}, Qt::NoButton);
        const std::string text = Status(3);
        double shown[3];
        const char* s = text.c_str();
        const char* const last = s + text.size();
        // Reads three numbers separated by commas and blanks. ReadNumber returns where it stopped,
        // or null when there is no number; the skipping loop ends at the string's closing zero at
        // the latest.
        for (double& c : shown) {
            const char* end = dvp::ReadNumber(s, last, c);
            ASSERT_NE(end, nullptr) << text;
            s = end;
            while (*s == ',' || *s == ' ')
                ++s;
        }
        EXPECT_EQ(text, VcView::CoordinateText(v->gl.view.DC2GC(x, y)));
        // The point a pick finds under the cursor is the one shown, within
        // the pick tolerance (in the view plane: the depth is the pick's).
        VcEHPick picker(&v->handlers);
        VcPoint3D picked[3];
        ASSERT_EQ(picker.SelectPickPoint(v->GetWindowDC(), {x, y}, picked, 1), 0) << text;
        const double tol = v->gl.pickAperture * Pixel(v);
        VcPoint3D u, w;
        v->gl.view.GetUvUnitVec(&u, &w);
        // The difference is split along the two unit vectors of the view plane, so in 3D an error
        // in depth does not count. The flat drawing has no such excuse and is checked by the full
        // length.
        VcPoint3D d = VcPoint3D(shown[0], shown[1], shown[2]) - picked[0];
        EXPECT_LE(std::fabs(d * u), tol) << text;
        EXPECT_LE(std::fabs(d * w), tol) << text;
        if (model == k2D) {
            EXPECT_LE(d.GetLength(), tol) << text;
        }
    }
}

// Every text is 11 characters long. Values from 1e-5 to 100000 are written plainly and those
// outside, zero included, with a three-digit exponent. For -1e-6 the leading blank and the sign
// leave no room, so the last digit of the exponent is cut off.
TEST_F(Views, CoordinatesPrintInTheirFixedWidths) {
    struct Row {
        double v;
        const char* text;
    } rows[] = {
        {1234.5, "1234.500000"},   {-2.5, "-2.50000000"},      {0.0, " 0.000e+000"},
        {100000.0, "100000.0000"}, {100000.01, " 1.000e+005"}, {1e-6, " 1.000e-006"},
        {-1e-6, " -1.000e-00"},    {1e-5, "0.000010000"},      {42.125, "42.12500000"},
        {1e300, " 1.000e+300"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VcView::FormatCoordinate(r.v), r.text) << r.v;
    // The three texts are joined by ", ". An exponent form brings its own leading blank, which is
    // why two blanks stand before the last number.
    EXPECT_EQ(VcView::CoordinateText(VcPoint3D(1234.5, -2.5, 0.0)),
              "1234.500000, -2.50000000,  0.000e+000");
}

TEST_F(Views, PromptsFollowTheActiveTool) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->handlers.ActivateEH(VD_EH_ZOOM, 1, 1, 0), 0);
    ASSERT_FALSE(Prompt(ID_ZOOM_TOOL).empty());
    EXPECT_EQ(Status(1), Prompt(ID_ZOOM_TOOL));
    // The result tells which prompt was shown. For a tool without one it is -1, and the pane is
    // emptied so that the previous tool's prompt does not stay behind.
    EXPECT_EQ(v->ShowEHPrompt(), 32774);
    v->handlers.ActivateEH(6, 1, 1, 0);
    EXPECT_EQ(Status(1), "");
    EXPECT_EQ(v->ShowEHPrompt(), -1);
    // Called for its side effect: it also writes the title text to pane 2, which is what the next
    // line looks at.
    v->GetTitleText();
    EXPECT_NE(Status(2).find("  [ "), std::string::npos) << Status(2);
}

TEST_F(Views, TheFactoryMakesPlainToolsForOtherTypes) {
    VcViewEHDB table;
    for (int t : {6, 7, 24, 25, 28, 29, 0, 48, 65535}) {
        // The caller owns what the factory makes. Unlisted types still give a working tool, but
        // with type 0, so a caller never gets null here. The cast turns 65535 into -1, which
        // covers a negative type.
        std::unique_ptr<VcEH> eh(table.CreateEH(static_cast<short>(t), 0));
        ASSERT_TRUE(eh) << t;
        EXPECT_EQ(eh->type, 0) << t;
        EXPECT_TRUE(dynamic_cast<VcEHBasic*>(eh.get())) << t;
    }
    for (int t : {1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 13, 14,
                  15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 47}) {
        std::unique_ptr<VcEH> eh(table.CreateEH(static_cast<short>(t), 0));
        ASSERT_TRUE(eh) << t;
        EXPECT_EQ(eh->type, t);
    }
    // This table was made on its own and belongs to no view. Activating a tool reports success,
    // yet no tool becomes active.
    EXPECT_EQ(table.ActivateEH(2, 1, 1, 0), 0) << "no view: nothing happens";
    EXPECT_EQ(table.GetActiveEH(), nullptr);

    // The markup tools come from the markup library.
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    std::unique_ptr<VcEH> line(v->handlers.CreateEH(32, 0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type, 32);
}

TEST_F(Views, RefreshRestoresTheCleanPictureUnlessTheViewMoved) {
    VcView* v = Open(k2D);
    ASSERT_TRUE(v);
    dvp::DvDC* dc = v->GetWindowDC();
    const dvp::DvColorRef clean = dc->GetPixel(5, 5);
    // Draws over a corner of the window directly, behind the view's back, so that the pixel shows
    // whether the clean copy was put back.
    dc->InvertRect(0, 0, 10, 10);
    ASSERT_NE(dc->GetPixel(5, 5), clean);
    EXPECT_EQ(v->handlers.Refresh(0), 0);
    EXPECT_EQ(dc->GetPixel(5, 5), clean) << "wiped with the picture's clean copy";

    dc->InvertRect(0, 0, 10, 10);
    // Changes the camera without a new picture, so the stored copy no longer belongs to the view.
    // Copying it back would show the old position; instead the window is taken as the new copy,
    // inverted corner included, and bufferView catches up with the view.
    v->gl.Zoom(1100, 0);
    EXPECT_EQ(v->RefreshFromBuffer(0), 0);
    EXPECT_NE(dc->GetPixel(5, 5), clean) << "a new snapshot, nothing copied back";
    EXPECT_FALSE(v->bufferView != v->gl.view);
}

TEST_F(Views, ASlowPassLeavesTheWindowAnsweringAndAResizeStartsItAgain) {
    // Id 11 is served by the tests' own reader, which the fixture put in the table. Its exported
    // functions hold back the slow drawing pass and count what happened to it.
    dvp::DvModule reader = vgGVariable.library.GetInstance(11, 0);
    ASSERT_TRUE(reader);
    auto gate = reinterpret_cast<void (*)(int)>(dvp::ModuleSymbol(reader, "TestSlowGate"));
    auto counts =
        reinterpret_cast<void (*)(int*, int*, int*)>(dvp::ModuleSymbol(reader, "TestSlowCounts"));
    ASSERT_TRUE(gate && counts);
    // Opens the gate on every way out, a failed ASSERT included. Without it a held drawing pass
    // would still be waiting when the fixture destroys the view.
    struct Reopen {
        void (*gate)(int);
        ~Reopen() { gate(1); }
    } reopen{gate};
    // The reader's counters run on from whatever was drawn before, so the test remembers their
    // start and looks at differences.
    int started0 = 0, finished0 = 0, stopped0 = 0;
    counts(&started0, &finished0, &stopped0);
    // Closed before the model is loaded, so that the first pass cannot slip through. LoadView is
    // used below because OpenView would wait for a picture that cannot come yet.
    gate(0);

    VcView* v = LoadView("threaded\nslow -50 0 0 50 0 0\n", "slow.igs");
    ASSERT_TRUE(v);
    // Counts since the start of the test: 0 is passes started, 1 finished, 2 stopped.
    auto count = [&](int which) {
        int c[3];
        counts(&c[0], &c[1], &c[2]);
        return c[which] - (which == 0 ? started0 : which == 1 ? finished0 : stopped0);
    };
    ASSERT_TRUE(at::PumpUntil([&] { return count(0) >= 1 && v->IsDrawing(); }));
    const int startedBefore = count(0);
    const unsigned shown = v->PicturesShown();

    // The window answers: the cursor's coordinates, a command's update.
    Move(v, {70, 50}, Qt::NoButton);
    EXPECT_EQ(Status(3), VcView::CoordinateText(v->gl.view.DC2GC(70, 50)));
    dvui::DvCmdUI ui(ID_ZOOM_FIT);
    EXPECT_TRUE(v->OnCmdMsg(ID_ZOOM_FIT, &ui));
    bool ran = false;
    // A posted task runs when the message loop gets to it. That it runs while the pass is held
    // shows that the loop is not waiting for the drawing.
    dvui::DvRunOnUiThread([&ran] { ran = true; }, true);
    EXPECT_TRUE(at::PumpUntil([&ran] { return ran; }));
    EXPECT_TRUE(v->IsDrawing());
    EXPECT_EQ(v->PicturesShown(), shown) << "the window shows no half-drawn picture";

    // A new size stops the pass and draws again.
    const dvui::DvRect r = v->GetWindowRect();
    v->MoveWindow(r.left, r.top, r.Width() - 40, r.Height() - 30);
    // Two things have to happen: the old pass is stopped, and one more is started for the new
    // size. The gate is still closed, so the new one hangs as well and nothing has finished.
    ASSERT_TRUE(at::PumpUntil([&] { return count(2) >= 1 && count(0) > startedBefore; }));
    EXPECT_TRUE(v->IsDrawing());
    EXPECT_EQ(v->gl.view.WIDTH, r.Width() - 40);
    EXPECT_EQ(count(1), 0);

    gate(1);
    ASSERT_TRUE(at::PumpUntil([&] { return !v->IsDrawing() && v->PicturesShown() > shown; }));
    // Exactly one pass finishes, the one for the new size. The stopped pass must not be counted as
    // finished.
    EXPECT_EQ(count(1), 1);
    QImage shot = Widget(v)->grab().toImage();
    EXPECT_EQ(shot.width(), r.Width() - 40);
    // The model's line runs horizontally through the middle of the picture, so most of the middle
    // row should be red. Counting pixels allows for margins and smoothed edges.
    int red = 0;
    for (int x = 0; x < shot.width(); ++x) {
        QColor c = shot.pixelColor(x, shot.height() / 2);
        red += c.red() > 150 && c.green() < 80;
    }
    EXPECT_GT(red, shot.width() / 2) << "the finished picture";
}

// ---- hyperlinks ----

std::vector<std::string>& Opened() {
    // The opener hook is a plain function pointer and cannot capture anything, so what it records
    // is kept here, outside the test. Tests clear it before each case.
    static std::vector<std::string> opened;
    return opened;
}
bool RecordOpen(const char* url) {
    Opened().push_back(url);
    return true;
}
// The answer AnswerBox gives to the next question; set before each case.
int gAnswer = dvp::IDYES;
std::vector<std::string>& Asked() {
    static std::vector<std::string> asked;
    return asked;
}
int AnswerBox(const char* text, unsigned) {
    Asked().push_back(text);
    return gAnswer;
}

TEST_F(Views, HyperlinksOpenDocumentsAndAddressesOnlyAfterAskingAndNeverRunPrograms) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    namespace fs = std::filesystem;
    const std::string doc = Model("report.pdf", "%PDF-1.4\n");
    const std::string script = Model("run.sh", "#!/bin/sh\necho hi\n");
    // This script has its execute bit set, while the files below do not, so both ways of
    // recognising something that runs are covered.
    fs::permissions(script, fs::perms::owner_all);
    const std::string launcher = Model("app.desktop", "[Desktop Entry]\nExec=xterm\n");
    // What runs here or elsewhere, without an execute bit: by its name, or
    // by what it holds.
    const std::string jar = Model("tool.jar", "PK\x03\x04");
    const std::string plainScript = Model("setup.sh", "echo hi\n");
    const std::string windows = Model("Setup.EXE", "MZ\x90");
    const std::string noName = Model("README", "#!/bin/sh\nrm -rf ~\n");
    VgSetDesktopOpener(RecordOpen);
    dvui::DvSetMessageBoxHook(AnswerBox);
    struct Row {
        std::string target;
        int answer;
        bool asked;
        std::string opened; // empty: nothing
    } rows[] = {
        {"https://example.org/a?b=1", dvp::IDYES, true, "https://example.org/a?b=1"},
        {doc, dvp::IDYES, true, "file://" + doc},
        {doc, dvp::IDNO, true, ""},
        {script, dvp::IDYES, false, ""},
        {launcher, dvp::IDYES, false, ""},
        {jar, dvp::IDYES, false, ""},
        {plainScript, dvp::IDYES, false, ""},
        {windows, dvp::IDYES, false, ""},
        {noName, dvp::IDYES, false, ""},
        {"javascript:alert(1)", dvp::IDYES, false, ""},
        {(dir_ / "missing.pdf").string(), dvp::IDYES, false, ""},
        {"", dvp::IDYES, false, ""},
    };
    for (const Row& r : rows) {
        Opened().clear();
        Asked().clear();
        gAnswer = r.answer;
        // Parameters are passed along with every target, and none of the expected addresses
        // contains them: what is opened is the target alone.
        VcString target(r.target.c_str()), parameters("--run-this");
        // For kind 1 the result is 1 in every row, whether something was opened or not, so the two
        // recorders have to tell the cases apart. Refused targets must not even raise a question.
        EXPECT_EQ(v->handlers.OpenHyperLink(1, &target, &parameters), 1) << r.target;
        EXPECT_EQ(!Asked().empty(), r.asked) << r.target;
        if (r.opened.empty()) {
            EXPECT_TRUE(Opened().empty()) << r.target;
        } else {
            EXPECT_EQ(Opened(), std::vector<std::string>{r.opened}) << r.target;
        }
    }
    VgSetDesktopOpener(nullptr);

    // Kind 0 opens the target in the viewer.
    dvui::DvSetMessageBoxHook(at::Boxes::Hook);
    at::Boxes::Seen().clear();
    VcString missing((dir_ / "gone.igs").string().c_str());
    // A missing file gives 1 and exactly one message box. The existing file below gives 0 and is
    // handed to the host, which in these tests only notes the path.
    EXPECT_EQ(v->handlers.OpenHyperLink(0, &missing, nullptr), 1);
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{"The file cannot be opened."});
    const std::string other = Model("other.igs", "line 0 0 0 1 1 1\n");
    VcString target(other.c_str());
    EXPECT_EQ(v->handlers.OpenHyperLink(0, &target, nullptr), 0);
    EXPECT_EQ(HostOf(v)->opened, std::vector<std::string>{other}) << "the host opens it";
}

TEST_F(Views, OpenInItsProgramAsksFirstWhenAnotherProgramHoldsTheFile) {
    VcView* v = Open(k2D, "held.igs");
    ASSERT_TRUE(v);
    // Copied into a string of the test's own, because the last step makes the view let its
    // document go.
    const std::string path = static_cast<VcFile*>(v->model.files.GetHead())->path.GetString();
    VgSetDesktopOpener(RecordOpen);
    dvui::DvSetMessageBoxHook(AnswerBox);
    // Puts both hooks back even when an ASSERT leaves the test early, since they are global and
    // the next test would inherit them.
    struct Restore {
        ~Restore() {
            VgSetDesktopOpener(nullptr);
            dvui::DvSetMessageBoxHook(at::Boxes::Hook);
        }
    } restore;
    const std::string url = "file://" + std::filesystem::absolute(path).string();

    Opened().clear();
    Asked().clear();
    v->SendCommand(ID_OPEN_IN_APPLICATION);
    EXPECT_TRUE(Asked().empty()) << "a free file goes to its program at once";
    EXPECT_EQ(Opened(), std::vector<std::string>{url});

    // Another program's lock on the file.
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Zeroed on purpose: start and length 0 cover the whole file, and this kind of lock requires
    // the process id field to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // An open-file-description lock belongs to this descriptor and not to the process. It
    // therefore conflicts with other descriptors of the same process, as another program's lock
    // would; an ordinary record lock would not. A write lock needs the file opened for writing.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    Opened().clear();
    gAnswer = dvp::IDNO;
    v->SendCommand(ID_OPEN_IN_APPLICATION);
    ASSERT_EQ(Asked().size(), 1u);
    char* question = VgMsg2Char(62792);
    EXPECT_EQ(Asked()[0], question ? question : "");
    std::free(question);
    EXPECT_TRUE(Opened().empty());
    EXPECT_FALSE(v->model.files.IsEmpty()) << "No leaves the view as it was";

    // Yes lets the view go: its frame closes.
    at::TestHost* host = HostOf(v);
    gAnswer = dvp::IDYES;
    v->SendCommand(ID_OPEN_IN_APPLICATION);
    EXPECT_EQ(Opened(), std::vector<std::string>{url});
    // The view deletes itself with its window, so v must not be used from here on. The host object
    // is still kept by the fixture, and asking it whether its window exists remains valid.
    EXPECT_TRUE(at::PumpUntil([&] { return !host->IsCreated(); }));
    ::close(fd);
}

TEST_F(Views, DocumentsWithWindowsOfTheirOwnTakeTheZoomCommands) {
    dvp::DvModule reader = vgGVariable.library.GetInstance(11, 0);
    auto lastZoom = reinterpret_cast<int (*)()>(dvp::ModuleSymbol(reader, "TestLastZoom"));
    ASSERT_TRUE(lastZoom);
    VcView* v = LoadView("type 32\nline 0 0 0 10 10 0\n", "office.igs");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->model.fileType, 32);
    // Reading the last zoom command also clears it, as the 0 further down shows. This call throws
    // away anything left over from loading.
    lastZoom();
    const VcWindowControl kept = v->gl.view;
    for (unsigned id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_FIT}) {
        // The command number itself reaches the reader, which does the zooming in its own window;
        // the view's camera must be the same afterwards.
        v->SendCommand(id);
        EXPECT_EQ(lastZoom(), int(id));
    }
    EXPECT_FALSE(v->gl.view != kept) << "the view itself does not zoom";
    // In markup mode the view zooms the drawing itself.
    v->gl.markupMode = 1;
    v->SendCommand(ID_ZOOM_IN);
    EXPECT_EQ(lastZoom(), 0);
    EXPECT_LT(v->gl.view.SCALE, kept.SCALE);
    v->gl.markupMode = 0;
}

TEST_F(Views, CopyPutsTheClientAreaWithoutItsBorderOnTheClipboard) {
    VcView* v = Open(k2D);
    ASSERT_TRUE(v);
    v->MoveWindow(0, 0, 300, 200);
    // The new size may arrive later than the call, and the copied image depends on it, so the test
    // waits for it.
    ASSERT_TRUE(at::PumpUntil([v] {
        const dvui::DvRect r = v->GetClientRect();
        return r.Width() == 300 && r.Height() == 200;
    }));
    dvui::DvCmdUI ui(ID_COPY_TO_CLIPBOARD);
    ASSERT_TRUE(v->OnCmdMsg(ID_COPY_TO_CLIPBOARD, &ui));
    EXPECT_TRUE(ui.enabled);
    v->SendCommand(ID_COPY_TO_CLIPBOARD);
    // One pixel is left out on each side: 300 by 200 becomes 298 by 198.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(298, 198));
}

TEST_F(Views, SwapAndShowAllTurnTheShownEntitiesThroughTheirGroups) {
    VcView* v = Open(k3D, "hide.igs");
    ASSERT_TRUE(v);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    ASSERT_TRUE(doc);
    // Adds a group with two members behind the two lines of the file, so that the swap has both
    // loose entities and grouped ones to deal with.
    auto* group = new VcGroup;
    auto* a = new Vc3DEntity(110);
    auto* b = new Vc3DEntity(110);
    group->AddTail(a);
    group->AddTail(b);
    doc->AddEntity(group);
    unsigned int* second = doc->entList->FindIndex(1);
    VcEntity* e[2] = {static_cast<VcEntity*>(doc->entList->GetHead()),
                      static_cast<VcEntity*>(doc->entList->GetAt(second))};
    // The order is first line, second line, group, then the group's members a and b.
    auto flags = [&] {
        return std::vector<int>{e[0]->visible, e[1]->visible, group->visible, a->visible,
                                b->visible};
    };
    dvui::DvCmdUI ui(ID_HIDE_SWAP);
    ASSERT_TRUE(v->OnCmdMsg(ID_HIDE_SWAP, &ui));
    EXPECT_TRUE(ui.enabled);

    // A document nobody hid anything in is shown whole by a swap.
    e[1]->visible = 0;
    a->visible = 0;
    // The first swap in a document without the hide mark shows everything instead of exchanging,
    // and sets the mark. Later swaps then really exchange.
    v->SendCommand(ID_HIDE_SWAP);
    EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(doc->hideMark, 1);

    // Hidden by picking, then swapped twice: back where it was.
    e[1]->visible = 0;
    a->visible = 0;
    // From 1, 0 for the lines and 0, 1 for the members, each flag is reversed. The group itself
    // stays visible, because it still has a visible member; hiding it would hide that member too.
    v->SendCommand(ID_HIDE_SWAP);
    EXPECT_EQ(flags(), (std::vector<int>{0, 1, 1, 1, 0}));
    v->SendCommand(ID_HIDE_SWAP);
    EXPECT_EQ(flags(), (std::vector<int>{1, 0, 1, 0, 1}));
    // A hidden group comes back whole; a flag other than 1 counts as
    // hidden.
    group->visible = 0;
    // A value of 2 has its lowest bit clear and so counts as hidden. The swap sets that bit and
    // keeps the other, which gives 3 and not 1.
    e[0]->visible = 2;
    v->SendCommand(ID_HIDE_SWAP);
    EXPECT_EQ(flags(), (std::vector<int>{3, 1, 1, 1, 1}));

    e[1]->visible = 0;
    b->visible = 0;
    // Shows what is hidden without reversing the rest: the two flags just cleared come back, and
    // the 3 is left as it is.
    v->SendCommand(ID_SHOW_ALL);
    EXPECT_EQ(flags(), (std::vector<int>{3, 1, 1, 1, 1}));

    VcView* flat = Open(k2D, "hide2.igs");
    dvui::DvCmdUI none(ID_SHOW_ALL);
    flat->OnCmdMsg(ID_SHOW_ALL, &none);
    EXPECT_FALSE(none.enabled) << "only 3D models";
}

TEST_F(Views, AContainerLaysOutItsLinkedViewsAndPaintsTheirBackground) {
    VcView* v = Open(k3D);
    ASSERT_TRUE(v);
    for (int i = 0; i < 3; ++i) {
        auto* linked = new VcView;
        ASSERT_TRUE(linked->CreateChild(v, {0, 0, 10, 10}, 200 + i));
        v->linkedViews[i] = linked;
    }
    v->linkedCount = 3;
    v->MoveWindow(0, 0, 301, 200);
    ASSERT_TRUE(at::PumpUntil([v] { return v->GetClientRect().Width() == 301; }));
    // Left, top, right and bottom. The first two views share a column 100 pixels wide, one above
    // the other, and the third takes the remaining 199. The heights are 99, 100 and 198, so the
    // outer edges are not treated alike.
    const dvui::DvRect expected[3] = {{1, 1, 101, 100}, {1, 100, 101, 200}, {101, 1, 300, 199}};
    for (int i = 0; i < 3; ++i) {
        const dvui::DvRect r = v->linkedViews[i]->GetWindowRect();
        EXPECT_EQ(r.left, expected[i].left) << i;
        EXPECT_EQ(r.top, expected[i].top) << i;
        EXPECT_EQ(r.Width(), expected[i].Width()) << i;
        EXPECT_EQ(r.Height(), expected[i].Height()) << i;
    }

    // Black and white mode 0: every view's background is black.
    const auto keptMode = vgGVariable.blackWhite;
    vgGVariable.blackWhite = 0;
    v->gl.backColor = 0xFFFFFF;
    v->linkedViews[1]->gl.backColor = 0xFFFFFF;
    // Called directly, so the result does not depend on when the window is next painted. The
    // container passes the colour on to its linked views.
    v->OnEraseBkgnd();
    vgGVariable.blackWhite = keptMode;
    EXPECT_EQ(v->gl.backColor, 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v->linkedViews[i]->gl.backColor, 0u) << i;

    // Right presses: ignored with three linked views, the dynamic tool's
    // with two.
    v->handlers.ActivateEH(VD_EH_DYNAMIC, 1, 1, 0);
    auto* dyn = dynamic_cast<VcEHDynamic*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(dyn);
    Press(v, {150, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(dyn->mode, 0);
    gTicks += 1000;
    Release(v, {150, 100}, Qt::RightButton, Qt::NoButton);
    // Only the count is changed; the three child windows still exist. The same press now reaches
    // the tool, which goes to mode 2.
    v->linkedCount = 2;
    Press(v, {150, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(dyn->mode, 2);
    v->linkedCount = 0;
    gTicks += 1000;
    Release(v, {150, 100}, Qt::RightButton, Qt::NoButton);
}

TEST_F(Views, AComparedViewLeavesTheDocumentsOfTheViewsItCompares) {
    VcView* v = Open(k3D, "compared.igs");
    ASSERT_TRUE(v);
    v->model.compareMode = 1;
    // In compare mode the documents belong to the compared views, so releasing must leave them in
    // the list. With the mode off, the second release below empties it.
    v->ReleaseModel();
    EXPECT_FALSE(v->model.files.IsEmpty());
    v->model.compareMode = 0;
    v->Initialize();
    ASSERT_TRUE(v->model.undoList) << "a fresh undo list";
    // The view is initialised again after each release, the last one included, so that it has a
    // usable model when the fixture closes it.
    v->ReleaseModel();
    EXPECT_TRUE(v->model.files.IsEmpty());
    v->Initialize();
}

// Stand-ins of the application's tool windows.
struct Overview : VcOverviewHost {
    bool shown = false;
    VcView* view = nullptr;
    VcGL* attached = nullptr;
    int width = 0, height = 0, resets = 0, invalidated = 0;
    bool IsShown() const override { return shown; }
    void Show(bool on) override { shown = on; }
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
    void Reset() override { ++resets; }
    void Attach(VcGL* gl, int w, int h) override {
        attached = gl;
        width = w;
        height = h;
    }
    void Invalidate() override { ++invalidated; }
};
// Keeps the last point it was asked to magnify; -1 means that it was never asked.
struct Magnifier : VcMagnifierHost {
    bool shown = false;
    VcView* view = nullptr;
    int x = -1, y = -1;
    bool IsShown() const override { return shown; }
    void Show(bool on) override { shown = on; }
    VcView* ShownView() const override { return view; }
    void SetShownView(VcView* v) override { view = v; }
    short Magnify(VcGL*, int px, int py) override {
        x = px;
        y = py;
        return 0;
    }
};

TEST_F(Views, TheToolWindowsFollowTheViewTheyShow) {
    Overview overview;
    Magnifier magnifier;
    VcView* v = Open(k3D, "w1.igs");
    ASSERT_TRUE(v);
    // The set is shared by all hosts of the fixture, so the second view opened below finds the
    // same two windows.
    windows_.overview = &overview;
    windows_.magnifier = &magnifier;
    struct Restore {
        VcToolWindows& set;
        ~Restore() { set = {}; }
    } restore{windows_};
    v->SendCommand(ID_OVERVIEW_WINDOW);
    EXPECT_EQ(overview.view, v);
    EXPECT_TRUE(overview.shown);
    EXPECT_EQ(overview.resets, 1);
    EXPECT_EQ(overview.attached, &v->gl);
    EXPECT_EQ(overview.width, v->gl.view.WIDTH);
    dvui::DvCmdUI ui(ID_OVERVIEW_WINDOW);
    v->OnCmdMsg(ID_OVERVIEW_WINDOW, &ui);
    EXPECT_EQ(ui.check, 1);

    // Every view change redraws it.
    v->SendCommand(ID_PAN_TOOL);
    const int invalidated = overview.invalidated;
    Drag(v, {100, 100}, {120, 110});
    EXPECT_GT(overview.invalidated, invalidated);

    // Choosing the tool shows the middle of the window at once, without waiting for the mouse to
    // move.
    v->SendCommand(ID_MAGNIFIER);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_MAGNIFIER);
    EXPECT_EQ(magnifier.view, v);
    EXPECT_EQ(magnifier.x, v->gl.view.WIDTH / 2);
    EXPECT_EQ(magnifier.y, v->gl.view.HEIGHT / 2);

    // Another view takes the focus: both leave this one.
    VcView* other = Open(k3D, "w2.igs");
    ASSERT_TRUE(other);
    QFocusEvent focus(QEvent::FocusIn);
    // The focus event is sent straight to the widget, so the test does not depend on the desktop
    // really activating the window. Both tool windows show a view other than the focused one and
    // are let go.
    QApplication::sendEvent(Widget(other), &focus);
    EXPECT_EQ(overview.view, nullptr);
    EXPECT_FALSE(overview.shown);
    EXPECT_EQ(magnifier.view, nullptr);

    // A view that lets its model go lets them go too.
    other->SendCommand(ID_OVERVIEW_WINDOW);
    other->SendCommand(ID_MAGNIFIER);
    ASSERT_EQ(overview.view, other);
    // Releasing the model has to detach the tool windows as well, since the overview was given a
    // pointer to this view's drawing state.
    other->ReleaseModel();
    other->Initialize();
    EXPECT_EQ(overview.view, nullptr);
    EXPECT_EQ(magnifier.view, nullptr);
    EXPECT_FALSE(magnifier.shown);
}

// A window that keeps the scroll messages it gets.
struct ScrollSink : dvui::DvWnd {
    std::vector<std::pair<unsigned, int>> got; // code, position
    dvui::DvWnd* from = nullptr;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wp, dvui::LPARAM lp) override {
        // The low word of the first parameter is the scroll code, the high word the position, and
        // the second parameter the control that sent it. Other messages go on to the base class.
        if (msg == dvui::WM_HSCROLL) {
            got.emplace_back(dvui::LoWord(wp), dvui::HiWord(wp));
            from = reinterpret_cast<dvui::DvWnd*>(lp);
            return 0;
        }
        return DvWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(Views, TheSliderTellsItsParentLikeAScrollBar) {
    ScrollSink parent;
    ASSERT_TRUE(parent.CreateChild(nullptr, {0, 0, 200, 60}, 0, false));
    VcSliderCtrl slider;
    ASSERT_TRUE(slider.Create(&parent, true, {10, 10, 180, 30}, 1100));
    slider.SetRange(0, 100);
    slider.SetPageSize(10);
    slider.SetPos(40);
    EXPECT_EQ(slider.GetPos(), 40);
    EXPECT_EQ(slider.GetRangeMax(), 100);
    auto* q = qobject_cast<QSlider*>(dvui::DvFrameWidget(&slider));
    ASSERT_TRUE(q);
    // A page step goes from 40 by the page size of 10 to 50, and the jump to the minimum gives 0.
    // Qt's actions have to arrive as the matching scroll codes.
    q->triggerAction(QAbstractSlider::SliderPageStepAdd);
    q->triggerAction(QAbstractSlider::SliderToMinimum);
    // Exactly two messages: setting the range, page size and position from code must not notify
    // the parent.
    ASSERT_EQ(parent.got.size(), 2u);
    EXPECT_EQ(parent.got[0].first, dvui::SB_PAGEDOWN);
    EXPECT_EQ(parent.got[0].second, 50);
    EXPECT_EQ(parent.got[1].first, dvui::SB_TOP);
    EXPECT_EQ(parent.got[1].second, 0);
    EXPECT_EQ(parent.from, &slider);
}

} // namespace
