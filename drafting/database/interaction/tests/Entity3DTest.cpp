// Lines, arcs, ellipses, points, polylines, splines and multi-lines drawn
// by the 3D view in each of its display modes: ink where the camera puts
// the entity and nowhere outside its box, raised faces lit brighter toward
// the light in the shaded mode, and point markers in a caller's run of
// OpenGL points.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "View3DFixture.h"
#include "pnshape/PnGeControl.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"

namespace {

using pntest::Project;
using P = PnGePoint;

// Puts entities into a fresh model, draws them through a view onto a 400 by 300 picture and judges
// the result by reading its pixels. The fixture's steps depend on one another: NewModel drops the
// old view and model, Add fills the new model, Open makes the picture and fits the camera, and
// after that Draw paints and At tells where a model point lands. Expected positions come from the
// view's own window control, so the tests compare what was painted with what the camera says. When
// Open reports that there is no OpenGL, the test ends through NoGL instead of failing.
constexpr int kW = 400;
constexpr int kH = 300;
constexpr std::int16_t kColour = 1;

// The coordinates are cut to whole numbers rather than rounded, so 12.9 reads column 12, the pixel
// that holds the point. The three channels are added without weights, which is enough to compare
// two faces of one colour.
int Brightness(const dvp::DvImage& image, const PnGePoint2D& at) {
    const pntest::Rgb c = pntest::At(image, static_cast<int>(at.x), static_cast<int>(at.y));
    return c.r + c.g + c.b;
}

class Entity3D : public pntest::DisplayTest {
protected:
    // The view was opened on the picture's dc and on the model, so it goes while both still exist.
    // The base class clears up last.
    void TearDown() override {
        view.reset();
        picture.reset();
        model.reset();
        DisplayTest::TearDown();
    }
    // A fresh model for the next row.
    pntest::TestModel& NewModel() {
        // The view must go before the model it shows. The explicit reset of the model matters too:
        // assigning the new one alone would build it while the old one was still alive.
        view.reset();
        model.reset();
        model = std::make_unique<pntest::TestModel>();
        return *model;
    }
    PnDbEntity* Add(PnDbEntity* e) {
        model->Top()->AddEntity(e);
        return e;
    }
    // The 3D view of the model seen from dir (towards the eye), fitted, with
    // neither axes nor working planes; false without OpenGL.
    bool Open(const PnGeVector& dir) {
        // This replaces the picture, so no view may still be using the old one; NewModel has
        // dropped it by then. The new picture also means that ink from an earlier view cannot
        // satisfy a later check.
        picture = std::make_unique<pntest::Picture>(kW, kH);
        view = pntest::Open3DView(&model->model, picture->dc, kW, kH);
        if (!view)
            return false;
        // Axes and working planes would leave ink outside the entity's box, and the box test
        // allows none there.
        view->m_showAxes = 0;
        view->m_showDatumPlanes = 0;
        // The direction comes before the fit, because what fills the window depends on where the
        // model is seen from.
        view->SetViewDir(dir, nullptr);
        view->ZoomFit();
        return true;
    }
    void Draw(int mode) {
        view->SetDisplayMode(mode);
        view->DisplayNotUsingDisplayLists(&model->model);
    }
    // Works only after a successful Open, and a result holds only as long as the camera stays
    // where it was.
    PnGePoint2D At(const PnGePoint& p) const { return Project(view->m_windowControl, p); }

    std::unique_ptr<pntest::TestModel> model;
    std::unique_ptr<pntest::Picture> picture;
    std::unique_ptr<Pn3DGL> view;
};

// The bulge list may be shorter than the corner list: corners without an entry get 0, a straight
// side. So {} with three corners gives 0, 0, 0. The two arrays must end up equally long, as they
// are matched by position.
PnDbPolyline* Polyline(const std::vector<P>& corners, const std::vector<double>& bulge,
                       PnDbLayerTableRecord* layer) {
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges, none;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        pts.Add(corners[i]);
        bulges.Add(i < bulge.size() ? bulge[i] : 0.0);
    }
    PnGePolyline g(pts, bulges, 0);
    return new PnDbPolyline(g, none, none, nullptr, kColour, nullptr, 0.0, 1.0, layer, 0.0, 0.0);
}

// A clamped cubic through four controls from a to b, bowed by h across.
PnDbSpline* Spline(const P& a, const P& b, double h, PnDbLayerTableRecord* layer) {
    // A cubic with four controls needs 4 + 3 + 1 = 8 knots. Four equal ones at either end make the
    // curve start exactly at a and end exactly at b.
    auto* knots = new double[8]{0, 0, 0, 0, 1, 1, 1, 1};
    auto* controls = new PnGeControl[4];
    const P d = b - a;
    // The direction a to b turned a quarter to the left and scaled to length h. From (0, 0, 3) to
    // (30, 10, 3) with h = 4 the length is 31.62 and across is about (-1.26, 3.79, 0). The ends
    // must differ, or this divides by zero.
    const P across(-d.y * h / d.GetLength(), d.x * h / d.GetLength(), 0);
    // The controls stand at thirds of the way and the middle two are moved by across. Together
    // they weigh 3/4 at the middle of the curve, so h = 4 bows it by 3 units. With h = 0 the
    // controls lie evenly on a line and the spline is straight, which the shading test relies on.
    for (int i = 0; i < 4; ++i)
        controls[i].Set(a + d * (i / 3.0) + (i == 1 || i == 2 ? across : P()), 1.0);
    return new PnDbSpline(new PnGeSpline(4, 4, knots, controls, 401), nullptr, kColour, nullptr,
                          0.0, 1.0, layer);
}

// The element count is set separately after the elements are added, so it has to be kept equal to
// the number of passes of the loop.
PnDbMlineStyleTableRecord* TwoLineStyle() {
    auto* s = new PnDbMlineStyleTableRecord(nullptr, "");
    for (int i = 0; i < 2; ++i) {
        auto* e = new PsDbMlineElement;
        e->offset = i == 0 ? 1.0 : -1.0;
        e->color = kColour;
        s->AddElement(e);
    }
    s->SetNoElement(2);
    return s;
}

// The entity's own box is projected to the picture and the ink is counted on both sides of its
// outline. Ink inside shows that something was drawn, and no ink outside shows that drawing, box
// and camera agree. A thickness left out of the box, for example, would show as ink outside.
TEST_F(Entity3D, EveryKindInEveryModeDrawsWithinItsBoxWhereTheCameraPutsIt) {
    struct Row {
        const char* name;
        std::function<PnDbEntity*(PnDbLayerTableRecord*)> make;
        // Pixels of slack round the box: markers are five pixels.
        double slack;
        // Flat ones nearly edge-on, so that a wrong height misses the box.
        bool flat = false;
    };
    const Row rows[] = {
        {"raised line",
         [](PnDbLayerTableRecord* l) {
             auto* e = new PnDbLine(nullptr, kColour, nullptr, 0, 1, l, P(0, 0, 5), P(30, 10, 5));
             // With thickness 8 at height 5 the line becomes a wall from z 5 to z 13, so the box
             // has to reach above both end points.
             e->SetThickness(8);
             return e;
         },
         2},
        {"raised arc",
         [](PnDbLayerTableRecord* l) {
             auto* e =
                 new PnDbArc(nullptr, kColour, nullptr, 0, 1, l, kPeArc, P(10, 10, 4), 8, 20, 250);
             e->SetThickness(6);
             return e;
         },
         2},
        {"ellipse up high",
         [](PnDbLayerTableRecord* l) {
             return new PnDbEllipse(nullptr, kColour, nullptr, 0, 1, l, P(10, 10, 12), 20, 12, 5, 0,
                                    360);
         },
         2, true},
        {"point up high",
         [](PnDbLayerTableRecord* l) {
             return new PnDbPosition(nullptr, kColour, nullptr, 0, 1, l, P(10, 10, 12), 3);
         },
         7, true},
        {"raised polyline with a bulge",
         [](PnDbLayerTableRecord* l) {
             // By the usual bulge rule (the tangent of a quarter of the arc's angle) 0.5 over the
             // 20 unit side gives an arc that stands 5 units off it. A box taken from the corners
             // alone would miss that arc.
             auto* e = Polyline({P(0, 0, 2), P(20, 0, 2), P(20, 15, 2)}, {0.5, 0, 0}, l);
             e->SetThickness(5);
             return e;
         },
         2},
        {"raised spline",
         [](PnDbLayerTableRecord* l) {
             auto* e = Spline(P(0, 0, 3), P(30, 10, 3), 4, l);
             e->SetThickness(7);
             return e;
         },
         2},
        {"multi-line up high",
         [](PnDbLayerTableRecord* l) {
             PnArrayTemplate<PnGePoint> pts;
             for (const P& p : {P(0, 0, 9), P(20, 0, 9), P(20, 15, 9)})
                 pts.Add(p);
             return new PnDbMline(nullptr, kColour, nullptr, 0, 1, l, 1, 1.0, 0, 2, &pts,
                                  TwoLineStyle());
         },
         2, true},
    };
    for (const Row& row : rows) {
        // Comes before row.make, which needs a layer of the new model. With one entity in the
        // model the ink can belong to nothing else, and the fit is made for it alone.
        NewModel();
        PnDbEntity* e = Add(row.make(model->Layer0()));
        // The flat rows are seen from about 3 degrees above the horizon, where height turns almost
        // wholly into picture height. The others are seen from about 34 degrees.
        if (!Open(row.flat ? PnGeVector(1, -0.2, 0.05) : PnGeVector(1, -2, 1.5)))
            return pntest::NoGL();
        PnGePoint lo, hi;
        e->GetMBox(lo, hi);
        // The bounds start inside out, so the first corner sets all four.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        // The three bits of i choose low or high for x, y and z: i = 5 is (hi.x, lo.y, hi.z).
        // Under a slanted camera any of the eight corners may be the outermost one, so lo and hi
        // alone would not bound the box.
        for (int i = 0; i < 8; ++i) {
            const PnGePoint2D d =
                At(P(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
            x0 = std::min(x0, d.x - row.slack);
            y0 = std::min(y0, d.y - row.slack);
            x1 = std::max(x1, d.x + row.slack);
            y1 = std::max(y1, d.y + row.slack);
        }
        // The bounds are computed once, before this loop, because changing the mode leaves the
        // camera alone.
        for (int mode = 1; mode <= 5; ++mode) {
            Draw(mode);
            int inside = 0, outside = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (!picture->Ink(x, y))
                        continue;
                    const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                    ++(in ? inside : outside);
                }
            EXPECT_GT(inside, 8) << row.name << " in mode " << mode;
            EXPECT_EQ(outside, 0) << row.name << " in mode " << mode;
        }
    }
}

// Both walls stand in one model and are read from one picture, so they share camera and lights.
// The unlit mode then shows that the difference comes from the lighting and not from the colours.
TEST_F(Entity3D, RaisedFacesTowardTheLightAreBrighterWhenShaded) {
    // The view's lights sit with the camera, up and to either side of the
    // eye: a face turned to the eye takes both, a face turned 80 degrees
    // away one light at a slant. Seen along +x, up +z.
    struct Row {
        const char* name;
        std::function<PnDbEntity*(const P& a, const P& b, PnDbLayerTableRecord*)> make;
    };
    const Row rows[] = {
        {"line",
         [](const P& a, const P& b, PnDbLayerTableRecord* l) {
             return new PnDbLine(nullptr, kColour, nullptr, 0, 1, l, a, b);
         }},
        {"polyline",
         [](const P& a, const P& b, PnDbLayerTableRecord* l) {
             // The middle corner puts a joint right where the wall's brightness is read.
             return Polyline({a, (a + b) * 0.5, b}, {}, l);
         }},
        {"spline",
         [](const P& a, const P& b, PnDbLayerTableRecord* l) { return Spline(a, b, 0.0, l); }},
    };
    constexpr double kT = 10;
    const double turn = 80.0 * std::numbers::pi / 180.0;
    // A faces the eye; B is turned away about the vertical.
    const P a0(0, 5, 0), a1(0, 25, 0);
    // B is 40 long and ends at about (39.4, -13.1), so from the eye it covers y -20 to -13.1, some
    // 7 units. That is wide enough to sample and well clear of A, which covers 5 to 25.
    const P b0(0, -20, 0), b1(40 * std::sin(turn), -20 + 40 * std::cos(turn), 0);
    for (const Row& row : rows) {
        NewModel();
        for (PnDbEntity* e :
             {row.make(a0, a1, model->Layer0()), row.make(b0, b1, model->Layer0())}) {
            // Set before Open, so that the fit already counts the full height of the walls.
            e->SetThickness(kT);
            Add(e);
        }
        if (!Open(PnGeVector(1, 0, 0)))
            return pntest::NoGL();
        // Lifts the sample to half the wall's height. A is read at (0, 15, 5); without the lift
        // the point would lie on the lower edge, where background may be hit.
        const P up(0, 0, kT / 2);
        const PnGePoint2D pa = At((a0 + a1) * 0.5 + up), pb = At((b0 + b1) * 0.5 + up);
        Draw(3);
        const int litA = Brightness(picture->image, pa), litB = Brightness(picture->image, pb);
        EXPECT_GT(litA, litB + 40) << row.name;
        EXPECT_GT(litB, 0) << row.name << ": the face is drawn";
        // Filled without lighting both show the colour as it is.
        Draw(4);
        EXPECT_NEAR(Brightness(picture->image, pa), Brightness(picture->image, pb), 3) << row.name;
        EXPECT_GT(Brightness(picture->image, pa), 200) << row.name;
    }
}

TEST_F(Entity3D, PointsJoinTheCallersRunOfOpenGLPoints) {
    NewModel();
    std::vector<PnDbEntity*> points;
    // The plus stands between the two dots on purpose: the last dot shows that the run of points
    // still works after an entity that needs more than a single point.
    for (const auto& [p, style] :
         {std::pair{P(10, 10, 0), 1}, std::pair{P(30, 20, 0), 0}, std::pair{P(50, 30, 0), 1}})
        points.push_back(Add(new PnDbPosition(nullptr, kColour, nullptr, 0, 1, model->Layer0(), p,
                                              static_cast<PePointType>(style))));
    // Both dots and the plus with its arms (five pixels each way).
    const auto drawnInRun = [&](PnGL& gl, const std::function<PnGePoint2D(const P&)>& at) {
        // Tells the points that a run is already open. It must go back to 0 after glEnd, or later
        // points would count on a run that no longer exists.
        PnDbPosition::m_bGLInit = 1;
        glBegin(GL_POINTS);
        for (PnDbEntity* e : points)
            EXPECT_EQ(e->Draw(&gl), 1);
        glEnd();
        PnDbPosition::m_bGLInit = 0;
        // Read after glEnd, since OpenGL forbids glGetError between glBegin and glEnd. A nested
        // glBegin or an unmatched glEnd during the draws would be reported here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gl.CloseDisplay(picture->dc, 1);
        for (const P& p : {P(10, 10, 0), P(50, 30, 0)}) {
            const PnGePoint2D d = at(p);
            EXPECT_TRUE(pntest::InkNear(picture->image, d.x, d.y)) << p.x;
        }
        const PnGePoint2D c = at(P(30, 20, 0));
        // Four pixels out is just inside the tip of a five pixel arm. Rows count downwards, so c.y
        // - dy looks above the centre for dy = 4.
        for (const auto& [dx, dy] : {std::pair{4, 0}, std::pair{-4, 0}, std::pair{0, 4}})
            EXPECT_TRUE(pntest::InkNear(picture->image, c.x + dx, c.y - dy)) << dx << ", " << dy;
    };
    // The flat view: 60 x 45 units on the picture.
    {
        picture = std::make_unique<pntest::Picture>(kW, kH);
        // Lives in its own block, so it is gone before Open replaces the picture it draws on.
        PnGL flat(0, 0, 60, 45, kW, kH);
        gvDisplay.m_nGLMode = 1;
        flat.OnCreate(picture->dc);
        if (!flat.GLContext())
            return pntest::NoGL();
        flat.OpenDisplay(picture->dc, 1);
        ASSERT_EQ(flat.m_nDisplayState, PnGL::kGLOpen);
        // 400 / 60 equals 300 / 45, so one scale serves both directions. The point (10, 10) lands
        // at (66.7, 233.3), with y turned over because rows count downwards.
        const double k = kW / 60.0;
        drawnInRun(flat, [&](const P& p) { return PnGePoint2D(p.x * k, kH - p.y * k); });
    }
    if (!Open(PnGeVector(0, 0, 1)))
        return pntest::NoGL();
    view->SetDisplayMode(1);
    view->OpenDisplay(picture->dc, 1);
    // The raw OpenGL calls that follow need an open display, so the test cannot usefully go on
    // without one.
    ASSERT_EQ(view->m_nDisplayState, PnGL::kGLOpen);
    drawnInRun(*view, [&](const P& p) { return At(p); });
}

} // namespace
