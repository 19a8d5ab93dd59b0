// The measuring tools driven by mouse events at the device points of known
// model points: a 100 x 50 x 20 box mesh, a circle of radius 25 and two lines
// at 30 degrees; the facet area of STL meshes against admesh's reading of
// them; the measure and snap commands; pick-hide, the rectangle and the
// section tools.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"
#include "curvanta/analytic_makers.h"
#include "knotform/VcNurbCv.h"

#include "dvui/DvQt.h"
#include "ViewFixture.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "VcEHMeasure.h"
#include "VcEHPickTools.h"
#include "VcSectionDlg.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

// Synthetic mouse events are sent to a real view at the pixels where known model points appear,
// and the tools' answers are read back from the output window's text. Most tests follow one path:
// Open loads a small model and may turn the view, Tool or a command activates a tool, Click picks,
// and Output returns what was written since it was last called. The view's handlers carry the
// active tool, its step and the pick and snap modes from one click to the next, so the order of
// clicks and mode changes matters. Expected values come from the geometry of the models, from
// admesh, or from the library's own functions.
class Measure : public at::ViewFixture {
protected:
    // The picks below lie a model unit off edges and corners: within the
    // pick distance at the scale a view of this size shows the models.
    void SetUp() override {
        ViewFixture::SetUp();
        viewSize_ = {372, 686};
    }
    // Returns null if the view could not be opened. A viewCommand of 0 keeps the view's initial
    // direction; the tests that click at points chosen on the z axis view pass ID_VIEW_FRONT.
    VcView* Open(const std::string& text, const std::string& name, unsigned viewCommand) {
        VcView* v = OpenView(text, name);
        if (!v)
            return nullptr;
        if (viewCommand) {
            v->SendCommand(viewCommand);
            // The view must have finished drawing before its projection is read and clicks are
            // sent.
            at::PumpUntil([v] { return !v->IsDrawing(); });
            // Looking down the z axis: x to the right, y up.
            const VcPoint3D n = (v->gl.view.EYE - v->gl.view.ORG).UnitVec();
            // A fatal ASSERT cannot be used here, since it returns without a value and this
            // function returns a pointer.
            EXPECT_NEAR(n.z, 1.0, 1e-12);
        }
        return v;
    }
    // Rounds to the nearest pixel, so a click can land up to half a pixel from the projected point
    // along each axis. Picks therefore need that much room.
    static QPoint At(VcView* v, VcPoint3D p) {
        const VcPoint2D d = v->gl.view.GC2DC(p);
        return {int(std::lround(d.x)), int(std::lround(d.y))};
    }
    // `button` is the one that caused the event and `held` the set that is down after it: a left
    // press passes left for both, a left release passes left and none. sendEvent runs the handlers
    // before it returns, so the event can live on the stack and results can be checked at once.
    static void Mouse(VcView* v, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QWidget* w = dvui::DvClientWidget(v);
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, keys);
        QApplication::sendEvent(w, &e);
    }
    // A left click at the device point of a model point.
    static void Click(VcView* v, VcPoint3D p) { Click(v, At(v, p)); }
    // The move comes first, with no button held, so that the tool sees the cursor arrive at the
    // point before the press, as with a real mouse.
    static void Click(VcView* v, QPoint d) {
        Mouse(v, QEvent::MouseMove, d, Qt::NoButton, Qt::NoButton);
        Mouse(v, QEvent::MouseButtonPress, d, Qt::LeftButton, Qt::LeftButton);
        Mouse(v, QEvent::MouseButtonRelease, d, Qt::LeftButton, Qt::NoButton);
    }
    // The output window's text since the last call.
    std::string Output() {
        // Each call consumes the text, so a result that is checked for several parts has to be
        // kept in a variable. It relies on output_ only growing, as substr throws when seen_ is
        // past the end.
        std::string fresh = output_.substr(seen_);
        seen_ = output_.size();
        return fresh;
    }
    // A failed assertion leaves this helper but not the test that called it. Activation reports
    // success as 0.
    static void Tool(VcView* v, short type) { ASSERT_EQ(v->handlers.ActivateEH(type, 1, 1, 0), 0); }

    // Length of the part of output_ already handed out. It starts at 0 in each test because gtest
    // builds a new fixture object for each.
    size_t seen_ = 0;
};

// The report text without the carriage returns the edit control may drop.
std::string Plain(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r')
            out += c;
    return out;
}

// Both sides lose their carriage returns, so an expected "\r\n" also matches a bare "\n" in the
// report.
#define EXPECT_HAS(text, part) EXPECT_NE(Plain(text).find(Plain(part)), std::string::npos) << (text)

const char* const kBox = "box 0 0 0 100 50 20\n";
// Both lines start at the origin and are 100 long: the second ends at (100 cos 30, 100 sin 30) =
// (86.6025, 50). The circle has radius 25 about (200, 0, 0).
const char* const kCurves = "curve 0 0 0 100 0 0\n"
                            "curve 0 0 0 86.602540378443865 50 0\n"
                            "circle 25 200 0 0\n";

TEST_F(Measure, FacetToolsOnTheBoxReportAreaEdgeVertexDistanceAndAngle) {
    VcView* v = Open(kBox, "box.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    // The box's top face, which is the one turned to the viewer when looking down the z axis.
    const double z = 20;

    Tool(v, VD_EH_FACET_AREA);
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_TRIANGLE);
    Click(v, VcPoint3D(75, 12.5, z));
    std::string out = Output();
    // One of the two triangles of the 100 x 50 face: 5000 / 2 = 2500.
    EXPECT_HAS(out, "\r\nFacet Area =  2500.0000");
    EXPECT_HAS(out, "Normal Vector = (     0.0000,     0.0000,     1.0000 )");

    Tool(v, VD_EH_FACET_EDGE);
    // SCALE / INITSCALE is the model length of one pixel. It decides whether a click one unit off
    // an edge is still within pick distance, so it helps to explain a failed pick below.
    fprintf(stderr, "SIZE %d %d scale %g\n", v->gl.view.WIDTH, v->gl.view.HEIGHT,
            v->gl.view.SCALE / v->gl.view.INITSCALE);
    Click(v, VcPoint3D(50, 1, z));
    EXPECT_HAS(Output(), "\r\n Edge Length = 100.000");

    Tool(v, VD_EH_FACET_POINT);
    Click(v, VcPoint3D(75, 12.5, z));
    out = Output();
    EXPECT_HAS(out, "\r\n Pick Point = (");
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_VERTEX) << "then vertices";
    // One unit off in x and y, yet the report must give the exact corner: the second pick takes
    // the vertex and not the point under the cursor.
    Click(v, VcPoint3D(99, 49, z));
    EXPECT_HAS(Output(), " Pick Point = ( 100.000000,  50.000000,  20.000000 )");

    // Vertex to vertex, then vertex to an edge's line.
    Tool(v, VD_EH_FACET_DISTANCE);
    auto* distance = dynamic_cast<VcEHFacetDistance*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(distance);
    // The tool's kind and the view's pick mode are separate state. They are set together here, as
    // the options window does for a first pick.
    distance->firstKind = VD_FACET_VERTEX;
    v->handlers.facetPickMode = VD_FACET_VERTEX;
    Click(v, VcPoint3D(1, 1, z));
    EXPECT_HAS(Output(), "First Point      = (   0.000000,   0.000000,  20.000000 )");
    EXPECT_EQ(v->handlers.facetPickMode, VD_FACET_VERTEX);
    Click(v, VcPoint3D(99, 49, z));
    out = Output();
    EXPECT_HAS(out, "Second Point = ( 100.000000,  50.000000,  20.000000 )");
    // The two corners are 100 and 50 apart in x and y: sqrt(10000 + 2500) = 111.803399.
    EXPECT_HAS(out, "\r\n[Result Of Measure]\r\nDistance = 111.803399\r\n");
    distance->secondKind = VD_FACET_EDGE;
    Click(v, VcPoint3D(1, 49, z));
    // Changed between the clicks, because the first click still has to pick the vertex (0, 50,
    // 20).
    v->handlers.facetPickMode = VD_FACET_EDGE;
    Click(v, VcPoint3D(99, 25, z)); // the edge x = 100 of the top face
    out = Output();
    // The second point is the foot of the perpendicular from (0, 50, 20) on the line x = 100, so y
    // is 50 although the edge was clicked at y = 25.
    EXPECT_HAS(out, "Second Point = ( 100.000000,  50.000000,  20.000000 )");
    EXPECT_HAS(out, "Distance = 100.000000");

    // Angle between the top face and an axis, and between two faces.
    Tool(v, VD_EH_FACET_ANGLE);
    auto* angle = dynamic_cast<VcEHFacetAngle*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(angle);
    angle->firstKind = VD_FACET_TRIANGLE;
    angle->secondKind = VD_FACET_X_AXIS;
    v->handlers.facetPickMode = VD_FACET_TRIANGLE;
    // An axis needs no pick of its own, so a single click on the face completes the measure. The
    // face normal is at a right angle to the x axis, pi / 2.
    Click(v, VcPoint3D(75, 12.5, z));
    EXPECT_HAS(Output(), "Angle =  1.57080");
    // With the normal and the axis on the same line the expected report is pi, so the angle is not
    // folded into the range up to pi / 2.
    angle->secondKind = VD_FACET_Z_AXIS;
    Click(v, VcPoint3D(75, 12.5, z));
    EXPECT_HAS(Output(), "Angle =  3.14159");
}

TEST(FacetDistance, TheFootOnEachKindOfSecondElement) {
    const VcPoint3D tri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const VcPoint3D q(25, 4, 3); // beyond the edge's end
    // From q = (25, 4, 3) the vertex kind measures to tri[0] and the surface kind to tri[2],
    // giving 25² + 6² + 3² under the root. The edge kind uses the endless line through tri[0] and
    // tri[1]: foot (25, 0, 0), sqrt(16 + 9) = 5. The triangle kind uses the whole plane z = 0, so
    // its foot may lie outside the triangle, 3 away.
    struct Row {
        short kind;
        VcPoint3D foot;
        double distance;
    } rows[] = {
        {VD_FACET_VERTEX, {0, 0, 0}, std::sqrt(625.0 + 16 + 9)},
        {VD_FACET_SURFACE, {0, 10, 0}, std::sqrt(625.0 + 36 + 9)},
        {VD_FACET_EDGE, {25, 0, 0}, 5.0},
        {VD_FACET_TRIANGLE, {25, 4, 0}, 3.0},
    };
    for (const Row& r : rows) {
        VcPoint3D foot;
        // A negative start value cannot pass for a distance if the function leaves it unwritten.
        double d = -1;
        ASSERT_TRUE(VgFacetDistance(r.kind, q, tri, &foot, &d)) << r.kind;
        EXPECT_NEAR((foot - r.foot).GetLength(), 0.0, 1e-12) << r.kind;
        EXPECT_NEAR(d, r.distance, 1e-12) << r.kind;
    }
    VcPoint3D foot;
    double d;
    // An axis has no foot to measure to, so the function refuses the kind.
    EXPECT_FALSE(VgFacetDistance(VD_FACET_X_AXIS, q, tri, &foot, &d));
}

TEST_F(Measure, EntityToolsOnLinesAndACircleInEveryLocale) {
    VcView* v = Open(kCurves, "curves.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    const VcPoint3D endA(100, 0, 0), endB(86.602540378443865, 50, 0);
    // Copied into a string, because later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // German writes a decimal comma, while the reports below are expected with a point in both
        // passes. If the locale is not installed, setlocale changes nothing and the second pass
        // repeats the first.
        std::setlocale(LC_NUMERIC, locale);
        SCOPED_TRACE(locale);
        v->SendCommand(ID_SNAP_END);
        ASSERT_EQ(v->handlers.snapMode, 2);
        v->SendCommand(ID_MEASURE_DISTANCE);
        ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_MEASURE_DISTANCE);
        // The click is at (97, 0, 0), on the line but short of its end. The reported 100.000
        // therefore comes from the snap and not from the cursor.
        Click(v, endA * 0.97);
        std::string out = Output();
        EXPECT_HAS(out, "\r\n[Result Of Measure]\r\nFirst Point   = (100.000,0.000,0.000)\r\n");
        Click(v, endB * 0.97);
        out = Output();
        // Two sides of 100 with 30 degrees between them: 200 sin 15 = 51.763809. The differences
        // run from the first point to the second, so DX is 86.603 - 100 = -13.397.
        EXPECT_HAS(out, "Second Point = ( 86.603, 50.000, 0.000 )\r\n    Distance = 51.763809\r\n"
                        "    [DX:-13.397, DY:50.000, DZ:0.000]\r\n");
        // The same point twice.
        Click(v, endA * 0.97);
        Click(v, endA * 0.97);
        EXPECT_HAS(Output(), "Distance = 0.000000\r\n    [DX:0.000, DY:0.000, DZ:0.000]");

        v->SendCommand(ID_SNAP_CENTER);
        v->SendCommand(ID_MEASURE_POSITION);
        // The click lies on the circle, 25 from its centre; the centre snap turns it into (200, 0,
        // 0).
        Click(v, VcPoint3D(225, 0, 0));
        EXPECT_HAS(Output(), "Position = (200.000,0.000,0.000)\r\n");

        v->SendCommand(ID_MEASURE_CURVATURE);
        Click(v, VcPoint3D(200, 25, 0));
        EXPECT_HAS(Output(), "Curvature = 0.0400000 , Radius = 25.0000000\r\n");
        Click(v, endA * 0.5);
        // A straight line has no finite radius, so the tool writes this message in place of the
        // two numbers.
        EXPECT_HAS(Output(), "Curvature is less than 1e-12!\r\n");

        v->SendCommand(ID_MEASURE_LENGTH);
        Click(v, endB * 0.5);
        EXPECT_HAS(Output(), "Curve Length = 100.000\r\n");
        Click(v, VcPoint3D(200, -25, 0));
        // The full circumference, 2 pi 25 = 157.080, wherever the circle is clicked.
        EXPECT_HAS(Output(), "Curve Length = 157.080\r\n");
    }
    std::setlocale(LC_NUMERIC, kept.c_str());

    // Nothing under the click: the length tool says so, the others are
    // silent and keep their step.
    at::Boxes::Seen().clear();
    Click(v, VcPoint3D(150, 80, 0));
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);
    v->SendCommand(ID_MEASURE_DISTANCE);
    Click(v, VcPoint3D(150, 80, 0));
    // Covers the length tool's miss as well, since nothing has read the output since: that tool
    // used a box and wrote no text.
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(v->handlers.GetActiveEH()->step, 1);
}

// The area of the picked facet is the area of that triangle as admesh
// reads the file.
TEST_F(Measure, FacetAreasOfStlMeshesAgreeWithAdmesh) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/admesh"), "admesh");
    for (const char* name : {"shape.stl", "sh1.stl"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(DV_DATA_DIR) + "/stl/" + name;
        const std::string ascii = (dir_ / (std::string("admesh ") + name)).string();
        // With -c admesh skips its checks and repairs, so the facets it writes are those it read.
        const dvtest::PeerResult r =
            dvtest::RunPeer({"admesh", "-c", "--write-ascii-stl=" + ascii, path});
        ASSERT_TRUE(r.ran && r.status == 0) << r.out;
        std::vector<VcPoint3D> corners;
        {
            std::ifstream in(ascii);
            std::string word;
            // Only the three numbers after each "vertex" are kept; normals and other words pass
            // by. The corners thus lie in groups of three, one group for each facet in file order.
            while (in >> word)
                if (word == "vertex") {
                    VcPoint3D p;
                    in >> p.x >> p.y >> p.z;
                    corners.push_back(p);
                }
        }
        ASSERT_GE(corners.size(), 9u);
        VcView* v = Open("stl " + path + "\n", std::string("m ") + name + ".igs", 0);
        ASSERT_TRUE(v);
        Tool(v, VD_EH_FACET_AREA);
        const VcPoint3D eye = v->gl.view.EYE - v->gl.view.ORG;
        int compared = 0;
        // Takes every seventh triangle. The step of 21 is a multiple of 3, so t stays on a
        // triangle's first corner: 0, 21, 42.
        for (size_t t = 0; t + 2 < corners.size() && compared < 12; t += 3 * 7) {
            const VcPoint3D* c = &corners[t];
            const VcPoint3D n = (c[1] - c[0]) ^ (c[2] - c[0]);
            // n is the unscaled cross product: its dot product with the eye direction is positive
            // for a facet turned to the viewer, and its length is twice the area, so facets under
            // half a square unit are left out.
            if (n * eye <= 0 || n.GetLength() < 1.0)
                continue; // facing away, or too small to hit
            // The centroid lies inside the triangle, away from its edges. A nearer facet may still
            // cover it, which is why the report's own corners, not t, identify the facet below.
            Click(v, (c[0] + c[1] + c[2]) / 3.0);
            const std::string out = Output();
            const auto at = out.find("Facet Area =");
            if (at == std::string::npos)
                continue;
            VcPoint3D got[3];
            // The report's numbers are the C form's in every locale.
            const double area = dvtest::NumberAfter(out, "Facet Area =");
            ASSERT_FALSE(std::isnan(area)) << out;
            for (int i = 0; i < 3; ++i) {
                const auto p = out.find("Point[" + std::to_string(i) + "] = (");
                ASSERT_NE(p, std::string::npos);
                // 12 is the length of "Point[0] = (", so reading starts at the first coordinate.
                const std::vector<double> xyz = dvtest::NumbersIn(out, p + 12, 3);
                ASSERT_EQ(xyz.size(), 3u) << out;
                got[i] = VcPoint3D(xyz[0], xyz[1], xyz[2]);
            }
            // The triangle admesh read with those corners.
            for (size_t u = 0; u + 2 < corners.size(); u += 3) {
                const VcPoint3D* a = &corners[u];
                bool same = true;
                // Corners are compared in order, within a tolerance that allows for the rounding
                // in the printed numbers.
                for (int i = 0; i < 3 && same; ++i)
                    same = (a[i] - got[i]).GetLength() < 1e-3;
                if (!same)
                    continue;
                const double expected = ((a[1] - a[0]) ^ (a[2] - a[0])).GetLength() / 2;
                // The fixed part allows for the area's printed decimals, the relative part for
                // rounding that grows with the size of the facet.
                EXPECT_NEAR(area, expected, 1e-4 + 1e-6 * expected);
                ++compared;
                break;
            }
        }
        // Missed and unmatched clicks are skipped above, so this floor keeps the test from passing
        // with nothing compared.
        EXPECT_GE(compared, 3);
    }
}

TEST_F(Measure, CommandsEnableByModelAndSnapWaitsForFacetTools) {
    VcView* v = Open(kBox, "box.igs", 0);
    ASSERT_TRUE(v);
    // Gives the enabled flag and check mark the view's command handling sets for an id, as a menu
    // would show them.
    auto state = [v](unsigned id) {
        dvui::DvCmdUI ui(id);
        v->OnCmdMsg(id, &ui);
        return std::pair{ui.enabled, ui.check};
    };
    for (unsigned id :
         {ID_MEASURE_DISTANCE, ID_MEASURE_POSITION, ID_MEASURE_PROPERTY, ID_MEASURE_CURVATURE,
          ID_MEASURE_LENGTH, ID_SNAP_ENTITY, ID_SNAP_END, ID_SNAP_MIDDLE, ID_SNAP_CENTER})
        EXPECT_TRUE(state(id).first) << id;
    EXPECT_FALSE(state(ID_MEASURE_OPTIONS).first) << "no measure options window here";
    v->SendCommand(ID_MEASURE_LENGTH);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_MEASURE_LENGTH);
    EXPECT_EQ(state(ID_MEASURE_LENGTH).second, 1);

    // Snapping does not change under a facet tool.
    v->SendCommand(ID_SNAP_END);
    ASSERT_EQ(v->handlers.snapMode, 2);
    Tool(v, VD_EH_FACET_DISTANCE);
    at::Boxes::Seen().clear();
    v->SendCommand(ID_SNAP_CENTER);
    // Still 2, the end snap set before the facet tool became active: the command is answered with
    // one message box and changes nothing.
    EXPECT_EQ(v->handlers.snapMode, 2);
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);

    // A page document measures nothing.
    VcView* pages = Open("type 29\nline 0 0 0 1 1 0\n", "pages.igs", 0);
    ASSERT_TRUE(pages);
    dvui::DvCmdUI ui(ID_MEASURE_DISTANCE);
    pages->OnCmdMsg(ID_MEASURE_DISTANCE, &ui);
    EXPECT_FALSE(ui.enabled);
}

TEST_F(Measure, PickHideHidesThePickedEntityAndRedrawsTheView) {
    // The first argument chooses between the entity form and the file form. The path is cut to its
    // last part after either kind of slash, and the trailing blank belongs to the text.
    EXPECT_EQ(VgPickHideCommand(0, 17, "/a b/part.igs"), "PickHide HIDE 17 0 [part.igs] ");
    EXPECT_EQ(VgPickHideCommand(1, 3, "c:\\x\\y.stl"), "HideFile 3[y.stl] ");
    VcView* v = Open(kCurves, "hide.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    v->SendCommand(ID_PICK_HIDE_TOOL);
    ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_PICKHIDE);
    // Read before the click, so that a redraw that finishes quickly is still counted.
    const unsigned before = v->PicturesShown();
    Click(v, VcPoint3D(150, 80, 0)); // empty space
    EXPECT_EQ(v->entitiesHidden, 0);
    // Waiting for IsDrawing alone could end before the redraw has begun, so the picture count must
    // rise too.
    at::PumpUntil([v, before] { return v->PicturesShown() > before && !v->IsDrawing(); });
    EXPECT_GT(v->PicturesShown(), before) << "the view is drawn again";
    Click(v, VcPoint3D(50, 0, 0));
    EXPECT_EQ(v->entitiesHidden, 1);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    auto* first = static_cast<VcEntity*>(doc->entList->GetHead());
    // The lowest bit of visible is the one hiding clears. The first entity is the line along x,
    // which the click at (50, 0, 0) is on.
    EXPECT_EQ(first->visible & 1, 0);
    EXPECT_TRUE(HostOf(v)->markupLines.empty()) << "nothing is sent outside sync mode";
}

TEST_F(Measure, InSyncModeAPickHideReachesThePeersAsItsCommandText) {
    VcView* v = Open(kCurves, "hide.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    v->SendCommand(ID_PICK_HIDE_TOOL);
    ASSERT_EQ(v->handlers.GetActiveEHType(), VD_EH_PICKHIDE);
    const auto before = vgGVariable.collaboration;
    // A global that other tests share: it is set for the click alone and put back before the
    // assertions, which could leave the test early.
    vgGVariable.collaboration = 1;
    Click(v, VcPoint3D(50, 0, 0));
    vgGVariable.collaboration = before;
    ASSERT_EQ(v->entitiesHidden, 1);
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    auto* first = static_cast<VcEntity*>(doc->entList->GetHead());
    const std::vector<std::string>& sent = HostOf(v)->markupLines;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], VgPickHideCommand(0, first->GetID(), doc->path.GetString()));
}

TEST_F(Measure, TheRectangleToolKeepsItsCornersAndStartsAgain) {
    VcView* v = Open(kCurves, "rect.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    Tool(v, VD_EH_COORDINATE);
    auto* tool = dynamic_cast<VcEHCoordinate*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(tool);
    Click(v, QPoint(40, 40));
    Mouse(v, QEvent::MouseMove, QPoint(90, 70), Qt::NoButton, Qt::NoButton);
    Click(v, QPoint(100, 80));
    // The steps run 1 for no corner yet, 2 for the first corner set and 3 for a finished
    // rectangle.
    EXPECT_EQ(tool->step, 3);
    EXPECT_EQ(tool->rectangles, 1);
    const VcPoint3D a = v->gl.view.DC2GC(40, 40), b = v->gl.view.DC2GC(100, 80);
    EXPECT_NEAR((tool->corners[0] - a).GetLength(), 0, 1e-9);
    EXPECT_NEAR((tool->corners[1] - b).GetLength(), 0, 1e-9);
    Click(v, QPoint(10, 10));
    EXPECT_EQ(tool->step, 2) << "the click is the next first corner";
    v->handlers.OnRButtonDown(nullptr, 0, {20, 20});
    EXPECT_EQ(tool->step, 1);
}

TEST_F(Measure, TheSectionToolsScreenLineAndThreePointPlanes) {
    VcView* v = Open(kBox, "cut.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    Tool(v, VD_EH_SECTION);
    auto* tool = dynamic_cast<VcEHSection*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(tool);
    tool->StartSection(VD_SECTION_LINE);
    // A screen line along x in the top view: the plane y = const.
    Click(v, QPoint(100, 120));
    Click(v, QPoint(200, 120));
    // Points into the view's own plane, so later sections show through it without being fetched
    // again. The four numbers are a normal and an offset, with n * p + offset = 0 for points on
    // the plane.
    const double* plane = v->gl.sectionPlane;
    const VcPoint3D n(plane[0], plane[1], plane[2]);
    EXPECT_NEAR(std::fabs(n.y), 1.0, 1e-9);
    // Halfway between the two clicks, so it must satisfy the plane's equation. The sign of the
    // normal is left open above.
    const VcPoint3D on = v->gl.view.DC2GC(150, 120);
    EXPECT_NEAR(n * on + plane[3], 0.0, 1e-9);
    EXPECT_EQ(v->sectionOption3, 1);

    // Three points picked on the edges of the front face: the plane z = 20.
    Tool(v, VD_EH_SECTION);
    // Fetched again because the activation may have replaced the tool object.
    tool = dynamic_cast<VcEHSection*>(v->handlers.GetActiveEH());
    tool->StartSection(VD_SECTION_POINTS);
    v->handlers.snapMode = 1;
    // Each point lies 0.2 inside a different edge of the face. All have z = 20, so the normal is
    // along z and the offset is 20 in size.
    for (VcPoint3D p : {VcPoint3D(30, 0.2, 20), VcPoint3D(99.8, 25, 20), VcPoint3D(50, 49.8, 20)})
        Click(v, p);
    EXPECT_NEAR(std::fabs(plane[2]), 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(plane[3]), 20.0, 1e-4);

    // Two equal points apply nothing.
    const double kept[4] = {plane[0], plane[1], plane[2], plane[3]};
    for (VcPoint3D p : {VcPoint3D(30, 0.2, 20), VcPoint3D(30, 0.2, 20), VcPoint3D(50, 49.8, 20)})
        Click(v, p);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plane[i], kept[i]);
}

TEST_F(Measure, AFenceEndsAtTheDoubleClickAndStaysInTheContext) {
    VcView* v = Open(kBox, "fence.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    Tool(v, VD_EH_SECTION);
    auto* tool = dynamic_cast<VcEHSection*>(v->handlers.GetActiveEH());
    ASSERT_TRUE(tool);
    tool->StartSection(VD_SECTION_FENCE);
    const QPoint corners[] = {{60, 60}, {200, 70}, {180, 220}};
    for (QPoint p : corners)
        Click(v, p);
    const QPoint last(70, 200);
    // Qt reports a double click as press, release, double click, release. The first press adds the
    // fourth corner; the double click ends the fence without adding a fifth.
    Mouse(v, QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    Mouse(v, QEvent::MouseButtonDblClick, last, Qt::LeftButton, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(v->gl.sectionPolyDev);
    ASSERT_TRUE(v->gl.sectionPolyModel);
    ASSERT_EQ(v->gl.sectionPolyDev->count, 4);
    EXPECT_EQ(v->gl.sectionPolyDev->points[3].x, 70);
    EXPECT_EQ(v->gl.sectionPolyDev->points[0].y, 60);
    const VcPoint3D m = v->gl.view.DC2GC(200, 70);
    // The model polygon keeps the same order as the device one, so index 1 is the second click, at
    // (200, 70).
    EXPECT_NEAR((v->gl.sectionPolyModel->points[1] - m).GetLength(), 0, 1e-9);
    EXPECT_EQ(tool->step, 1);
}

TEST_F(Measure, SnapsFindEndsMiddlesAndCentresWithinThePickRadiusOnly) {
    VcView* v = Open(kCurves, "snaps.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    v->SendCommand(ID_MEASURE_POSITION);
    // Model length of one pixel, used to place clicks at distances given in pixels.
    const double pixel = v->gl.view.SCALE / v->gl.view.INITSCALE;
    const double radius = v->gl.pickAperture / 2; // the pick square's half width
    // An end snap takes the nearer end: x = 70 gives 100 and x = 20 gives 0. The click (80,
    // 46.188) is on the sloping line, as 80 tan 30 = 46.188. The inside row keeps 1.5 pixels of
    // room, more than the rounding of a click, and the missing line click goes downwards, away
    // from the other line.
    struct Row {
        unsigned snap;
        VcPoint3D click;
        const char* report; // null: nothing is picked
    } rows[] = {
        {ID_SNAP_END, {70, 0, 0}, "Position = (100.000,0.000,0.000)"},
        {ID_SNAP_END, {20, 0, 0}, "Position = (0.000,0.000,0.000)"},
        {ID_SNAP_MIDDLE, {80, 0, 0}, "Position = (50.000,0.000,0.000)"},
        {ID_SNAP_MIDDLE, {80, 46.188021535170058, 0}, "Position = (43.301,25.000,0.000)"},
        {ID_SNAP_CENTER, {200, 25, 0}, "Position = (200.000,0.000,0.000)"},
        {ID_SNAP_ENTITY, {40, 0, 0}, "Position = ("},
        // Just inside and well outside the pick radius off the line.
        {ID_SNAP_END, {60, (radius - 1.5) * pixel, 0}, "Position = (100.000,0.000,0.000)"},
        {ID_SNAP_END, {60, -(radius + 4) * pixel, 0}, nullptr},
        {ID_SNAP_CENTER, {200, 25 + (radius + 4) * pixel, 0}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.click.x) + " " + std::to_string(r.click.y));
        // Changes the snap and leaves the position tool active, so one click per row is enough.
        v->SendCommand(r.snap);
        Click(v, r.click);
        const std::string out = Output();
        if (r.report) {
            EXPECT_HAS(out, r.report);
        } else {
            EXPECT_EQ(out, "") << r.click.x << " " << r.click.y;
        }
    }
}

TEST_F(Measure, CurvatureLengthAndCentreOfANurbsCircle) {
    VcView* v = Open("nurbs 25 0 0 0\n", "nurbs.igs", ID_VIEW_FRONT);
    ASSERT_TRUE(v);
    v->SendCommand(ID_MEASURE_CURVATURE);
    Click(v, VcPoint3D(0, 25, 0));
    EXPECT_HAS(Output(), "Curvature = 0.0400000 , Radius = 25.0000000\r\n");
    v->SendCommand(ID_MEASURE_LENGTH);
    Click(v, VcPoint3D(-25, 0, 0));
    EXPECT_HAS(Output(), "Curve Length = 157.080\r\n");
    // The entity's own length of the same record, to the report's digits.
    VcNurbCv same(bsp_makecircle(VK_POINT{0, 0, 0}, VK_POINT{1, 0, 0}, VK_POINT{0, 1, 0}, 25), 0, 0,
                  1.0);
    double length = 0;
    same.CalcLength(0.0001, length);
    EXPECT_NEAR(length, 2 * 3.14159265358979323846 * 25, 1e-6 * length);
    v->SendCommand(ID_SNAP_CENTER);
    v->SendCommand(ID_MEASURE_POSITION);
    Click(v, VcPoint3D(0, -25, 0));
    const std::string out = Output();
    // Parsed as numbers because a computed centre may be printed as -0.000, which a text
    // comparison would reject. 12 is the length of "Position = (".
    const std::vector<double> xyz = dvtest::NumbersIn(out, out.find("Position = (") + 12, 3);
    ASSERT_EQ(xyz.size(), 3u) << out;
    const VcPoint3D c(xyz[0], xyz[1], xyz[2]);
    EXPECT_LT(c.GetLength(), 0.0005) << out; // the centre, to the report's digits
}

} // namespace
