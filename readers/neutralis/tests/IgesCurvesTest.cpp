// The curve entities, each from a small IGES text: what each mode gives and
// where it lies, with matrices, and the records that give nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "NeutralisTestSupport.h"
#include "corvane/VcGroup.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DLine.h"

using namespace nt;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rotations and mirrors as 124 parameters (x' = R x + T, R row by row).
const char* kTurnZOntoX = "124,0.,0.,1.,0.,0.,1.,0.,0.,-1.,0.,0.,0.;";
const char* kMirrorX = "124,-1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;";
const char* kShift = "124,1.,0.,0.,10.,0.,1.,0.,20.,0.,0.,1.,30.;";

IgesBuilt Build(const File& f, int i, IgesMode mode) {
    auto r = Open(f);
    return r->BuildEntity(i, mode);
}

template <typename T> T* As(IgesBuilt& b) {
    auto* e = std::get_if<EntityPtr>(&b);
    return e ? dynamic_cast<T*>(e->get()) : nullptr;
}

VK_CURVE* Curve(IgesBuilt& b) {
    auto* c = std::get_if<CurvePtr>(&b);
    return c ? c->get() : nullptr;
}

} // namespace

TEST(IgesArc, NativeCirclesAndArcsRunCounterClockwiseAboutTheirNormal) {
    struct Case {
        const char* name;
        const char* params;
        const char* matrix; // none when null
        double end;         // end angle; 0 for a full circle
        VcPoint3D normal;
        VcPoint3D at; // a point the curve passes, at its middle
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"equal ends: a circle", "100,0.,0.,0.,2.,0.,2.,0.;", nullptr, 0, P(0, 0, 1), P(-2, 0, 0)},
        {"three quarters", "100,0.,0.,0.,1.,0.,0.,-1.;", nullptr, 1.5 * kPi, P(0, 0, 1),
         P(-h, h, 0)},
        {"z turned onto x", "100,0.,0.,0.,1.,0.,0.,1.;", kTurnZOntoX, 0.5 * kPi, P(1, 0, 0),
         P(0, h, -h)},
        // The mirror image of a quarter is a quarter: the normal turns too.
        {"mirrored", "100,0.,0.,0.,1.,0.,0.,1.;", kMirrorX, 0.5 * kPi, P(0, 0, -1), P(-h, h, 0)},
        {"at a height, moved", "100,5.,1.,1.,2.,1.,1.,2.;", kShift, 0.5 * kPi, P(0, 0, 1),
         P(11 + h, 21 + h, 35)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entity> es;
        es.push_back(E(100, c.params, 0, c.matrix ? 3 : 0));
        if (c.matrix)
            es.push_back(E(124, c.matrix));
        IgesBuilt b = Build(MakeFile(es), 0, IgesMode::Native);
        if (c.end == 0) {
            auto* circle = As<Vc3DCircle>(b);
            ASSERT_TRUE(circle);
            EXPECT_NEAR(circle->radius, 2.0, 1e-12);
            ExpectNear(circle->xAxis ^ circle->yAxis, c.normal);
            ExpectNear(circle->center - circle->xAxis * circle->radius, c.at, 1e-9);
            continue;
        }
        auto* arc = As<Vc3DArc>(b);
        ASSERT_TRUE(arc);
        EXPECT_NEAR(arc->startAngle, 0.0, 1e-12);
        EXPECT_NEAR(arc->endAngle, c.end, 1e-9);
        ExpectNear(arc->xAxis ^ arc->yAxis, c.normal);
        ExpectNear(arc->PointAt(c.end / 2), c.at, 1e-9);
    }
}

TEST(IgesArc, RawAndEntityModesGiveTheSameCurve) {
    const File f = MakeFile({E(100, "100,1.,0.,0.,1.,0.,0.,1.;")});
    IgesBuilt raw = Build(f, 0, IgesMode::Raw);
    VK_CURVE* c = Curve(raw);
    ASSERT_TRUE(c);
    ExpectNear(CurveStart(c), P(1, 0, 1));
    ExpectNear(CurveEnd(c), P(0, 1, 1));
    const VcPoint3D mid = CurveAt(c, 0.5 * (First(c->knots) + Last(c->knots)));
    EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y, 1.0, 1e-9);
    EXPECT_GT(mid.x, 0.5);

    // A full circle: equal ends.
    IgesBuilt full = Build(MakeFile({E(100, "100,0.,0.,0.,3.,0.,3.,0.;")}), 0, IgesMode::Raw);
    ASSERT_TRUE(Curve(full));
    ExpectNear(CurveStart(Curve(full)), CurveEnd(Curve(full)));

    IgesBuilt entity = Build(f, 0, IgesMode::Entity);
    ASSERT_TRUE(std::holds_alternative<EntityPtr>(entity));
    const std::vector<VcPoint3D> pts = Points(std::get<EntityPtr>(entity).get());
    ASSERT_GE(pts.size(), 3u);
    ExpectNear(pts.front(), P(1, 0, 1));
    ExpectNear(pts.back(), P(0, 1, 1));
    for (const VcPoint3D& p : pts)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 2e-3);
}

// Curves on surfaces made from an arc (a sphere's generatrix, written by
// Open CASCADE with its start at -90 degrees) are written in the arc's own
// parameter, the angle about the centre: the curve runs over the same
// angles. Over [0, 180] instead, the trim of such a sphere kept half of it.
TEST(IgesArc, RunsOverTheAnglesOfItsEnds) {
    const struct {
        const char* params;
        double cx, cy, r, t0, t1;
    } cases[] = {
        {"100,0.,0.,0.,0.,-6.,0.,6.;", 0, 0, 6, -kPi / 2, kPi / 2},
        {"100,0.,1.,2.,1.,4.,-1.,2.;", 1, 2, 2, kPi / 2, kPi},
        {"100,0.,0.,0.,0.,3.,0.,3.;", 0, 0, 3, kPi / 2, kPi / 2 + 2 * kPi},
    };
    for (const auto& c : cases) {
        IgesBuilt b = Build(MakeFile({E(100, c.params)}), 0, IgesMode::Raw);
        VK_CURVE* cv = Curve(b);
        ASSERT_TRUE(cv) << c.params;
        EXPECT_NEAR(First(cv->knots), c.t0, 1e-12) << c.params;
        EXPECT_NEAR(Last(cv->knots), c.t1, 1e-12) << c.params;
        // The ends sit at their angles (between them a rational arc's
        // parameter follows the angle only closely).
        for (double t : {c.t0, c.t1}) {
            const VcPoint3D p = CurveAt(cv, t);
            EXPECT_NEAR(p.x, c.cx + c.r * std::cos(t), 1e-9) << c.params << " at " << t;
            EXPECT_NEAR(p.y, c.cy + c.r * std::sin(t), 1e-9) << c.params << " at " << t;
        }
    }
}

TEST(IgesArc, StartOnTheCentreGivesNothingInAnyMode) {
    const File f = MakeFile({E(100, "100,0.,1.,1.,1.00000001,1.,2.,2.;")});
    for (IgesMode mode : {IgesMode::Raw, IgesMode::Entity, IgesMode::Native}) {
        auto r = Open(f);
        EXPECT_TRUE(Empty(r->BuildEntity(0, mode)));
        EXPECT_NE(Joined(r->Messages()).find("start point lies on its centre"), std::string::npos);
    }
}

TEST(IgesLine, NativeLinesAndNurbsLinesWithTheEntrysAttributes) {
    Entity line = E(110, "110,1.,2.,3.,4.,5.,6.;", 0, 3);
    line.color = 2;
    line.lineFont = 2;
    const File f = MakeFile({line, E(124, kShift)});
    IgesBuilt native = Build(f, 0, IgesMode::Native);
    auto* l = As<Vc3DLine>(native);
    ASSERT_TRUE(l);
    ExpectNear(l->startPt, P(11, 22, 33));
    ExpectNear(l->endPt, P(14, 25, 36));
    EXPECT_EQ(l->attrib.color, 0x0000FFu);
    EXPECT_EQ(l->attrib.lineType, 1);

    IgesBuilt raw = Build(f, 0, IgesMode::Raw);
    ASSERT_TRUE(Curve(raw));
    ExpectNear(CurveStart(Curve(raw)), P(11, 22, 33));
    ExpectNear(CurveEnd(Curve(raw)), P(14, 25, 36));

    IgesBuilt entity = Build(f, 0, IgesMode::Entity);
    ASSERT_TRUE(std::holds_alternative<EntityPtr>(entity));
    EntityPtr& e = std::get<EntityPtr>(entity);
    EXPECT_EQ(e->attrib.color, 0x0000FFu);
    EXPECT_EQ(e->attrib.lineType, 1);
    const std::vector<VcPoint3D> pts = Points(e.get());
    ASSERT_GE(pts.size(), 2u);
    ExpectNear(pts.front(), P(11, 22, 33));
    ExpectNear(pts.back(), P(14, 25, 36));
}

TEST(IgesPoint, IsAZeroLengthCurve) {
    const File f = MakeFile({E(116, "116,1.,2.,3.,0;", 0, 3), E(124, kShift)});
    IgesBuilt raw = Build(f, 0, IgesMode::Raw);
    ASSERT_TRUE(Curve(raw));
    ExpectNear(CurveStart(Curve(raw)), P(11, 22, 33));
    ExpectNear(CurveEnd(Curve(raw)), P(11, 22, 33));
    // At the top level it is a curve entity of no length at the point.
    Loaded l = Load(f);
    ASSERT_EQ(l.Entities().size(), 1u);
    const VcMinMax b = Box(l.Entities()[0]);
    ExpectNear(b.min, P(11, 22, 33));
    ExpectNear(b.max, P(11, 22, 33));
}

TEST(IgesCompositeCurve, GroupsItsMembersAtTheTopAndListsThemForLoops) {
    const char* dependent = "00010000";
    const File f = MakeFile({
        E(102, "102,3,3,5,7;", 0, 9),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 0, dependent),
        E(110, "110,1.,0.,0.,1.,1.,0.;", 0, 0, dependent),
        E(100, "100,0.,0.,1.,1.,1.,0.,2.;", 0, 0, dependent),
        E(124, kShift),
    });
    IgesBuilt top = Build(f, 0, IgesMode::Native);
    auto* group = As<VcGroup>(top);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetEntType(), VD_GROUP_TYPE);
    ASSERT_EQ(group->GetNum(), 3);
    unsigned int* pos = group->children.GetHeadPosition();
    auto* a = dynamic_cast<Vc3DLine*>(static_cast<VcEntity*>(group->children.GetNext(pos)));
    auto* b = dynamic_cast<Vc3DLine*>(static_cast<VcEntity*>(group->children.GetNext(pos)));
    auto* arc = dynamic_cast<Vc3DArc*>(static_cast<VcEntity*>(group->children.GetNext(pos)));
    ASSERT_TRUE(a && b && arc);
    // The composite's matrix moves its members.
    ExpectNear(a->startPt, P(10, 20, 30));
    ExpectNear(b->endPt, P(11, 21, 30));
    ExpectNear(arc->center, P(10, 21, 30));
    EXPECT_NEAR(arc->endAngle, 0.5 * kPi, 1e-9);

    IgesBuilt raw = Build(f, 0, IgesMode::Raw);
    auto* list = std::get_if<EntityList>(&raw);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    // In a loop the members are NURBS curve entities, also moved.
    const std::vector<VcPoint3D> last = Points((*list)[2].get());
    ASSERT_FALSE(last.empty());
    ExpectNear(last.front(), P(11, 21, 30));
    ExpectNear(last.back(), P(10, 22, 30));
}

TEST(IgesCompositeCurve, GivesNothingWhenNoMemberBuildsOrItContainsItself) {
    {
        auto r = Open(MakeFile(
            {E(102, "102,2,3,5;"), E(100, "100,0.,0.,0.,0.,0.,1.,1.;"), E(314, "314,1.,2.,3.;")}));
        EXPECT_TRUE(Empty(r->BuildEntity(0, IgesMode::Native)));
        EXPECT_NE(Joined(r->Messages()).find("none of its members"), std::string::npos);
    }
    {
        // A composite that holds itself, and two that hold each other.
        auto r = Open(MakeFile({E(102, "102,2,1,3;"), E(110, "110,0.,0.,0.,1.,0.,0.;"),
                                E(102, "102,1,7;"), E(102, "102,1,5;")}));
        IgesBuilt self = r->BuildEntity(0, IgesMode::Native);
        auto* g = As<VcGroup>(self);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GetNum(), 1); // the line; itself is left out
        EXPECT_TRUE(Empty(r->BuildEntity(2, IgesMode::Native)));
        EXPECT_NE(Joined(r->Messages()).find("contains itself"), std::string::npos);
    }
}

TEST(IgesCopiousData, LinearPathsFollowTheirPointsAndTheirMatrix) {
    // Form 12, x y z triples.
    IgesBuilt path =
        Build(MakeFile({E(106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,1.;", 12)}), 0, IgesMode::Raw);
    ASSERT_TRUE(Curve(path));
    ExpectNear(CurveStart(Curve(path)), P(0, 0, 0));
    ExpectNear(CurveEnd(Curve(path)), P(1, 1, 1));
    ExpectNear(CurveAt(Curve(path), 1.0), P(1, 0, 0));

    // Form 11 at height 0 is turned out of the xy-plane by its matrix like
    // any other curve.
    const File planar =
        MakeFile({E(106, "106,1,3,0.,1.,0.,2.,0.,2.,3.;", 11, 3), E(124, kTurnZOntoX)});
    Loaded l = Load(planar);
    ASSERT_EQ(l.Entities().size(), 1u);
    const VcMinMax b = Box(l.Entities()[0]);
    ExpectNear(b.min, P(0, 0, -2), 1e-9);
    ExpectNear(b.max, P(0, 3, -1), 1e-9);

    // Sextuples drop their vectors; a closed path (63) reads the same way.
    IgesBuilt closed = Build(
        MakeFile({E(106, "106,3,3,0.,0.,0.,0.,0.,1.,2.,0.,0.,0.,0.,1.,0.,0.,0.,0.,0.,1.;", 63)}), 0,
        IgesMode::Raw);
    ASSERT_TRUE(Curve(closed));
    ExpectNear(CurveAt(Curve(closed), 1.0), P(2, 0, 0));
    ExpectNear(CurveEnd(Curve(closed)), P(0, 0, 0));
}

TEST(IgesCopiousData, CenterlinesAndWitnessLinesAreGroupsOfLines) {
    struct Case {
        int form;
        const char* params;
        int lines;
        short groupType;
    };
    const Case cases[] = {
        {20, "106,1,5,2.,0.,0.,1.,0.,2.,0.,3.,0.,4.,4.;", 2, VD_GROUP_TYPE},
        {21, "106,1,2,0.,0.,0.,0.,5.;", 1, VD_GROUP_TYPE},
        {40, "106,1,3,1.,9.,9.,0.,0.,1.,1.;", 1, 337},
        {40, "106,1,4,1.,9.,9.,0.,0.,1.,1.,2.,2.;", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " " + c.params);
        IgesBuilt b = Build(MakeFile({E(106, c.params, c.form)}), 0, IgesMode::Entity);
        if (c.lines == 0) {
            EXPECT_TRUE(Empty(b));
            continue;
        }
        auto* g = As<VcGroup>(b);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->GetEntType(), c.groupType);
        ASSERT_EQ(g->GetNum(), c.lines);
        auto* first = dynamic_cast<Vc3DLine*>(static_cast<VcEntity*>(g->children.GetHead()));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->attrib.color, VD_DEFAULT_ENTCOLOR);
        if (c.form == 20) {
            ExpectNear(first->startPt, P(0, 0, 2));
            ExpectNear(first->endPt, P(1, 0, 2));
            auto* second = dynamic_cast<Vc3DLine*>(static_cast<VcEntity*>(g->children.GetTail()));
            ExpectNear(second->startPt, P(2, 0, 2));
            ExpectNear(second->endPt, P(3, 0, 2));
        }
        if (c.form == 40) {
            ExpectNear(first->startPt, P(0, 0, 1));
            ExpectNear(first->endPt, P(1, 1, 1));
        }
    }
}

TEST(IgesCurves, RecordsThatDoNotFitTheirCountsGiveNothingWithAMessage) {
    struct Case {
        int type;
        int form;
        const char* params;
        const char* message;
    };
    const Case cases[] = {
        {102, 0, "102,1000000000,3;", "count larger"},
        {102, 0, "102,-1;", "negative count"},
        {102, 0, "102,1,999;", "names no directory entry"},
        {106, 12, "106,2,4,0.,0.,0.;", "count larger"},
        {106, 1, "106,1,1,0.,0.,0.;", "form 1 is not read"},
        {106, 11, "106,7,1,0.,0.,0.;", "kind 7"},
        {106, 12, "106,2,1,0.,0.,0.;", "fewer than two points"},
        {110, 0, "110,1.,2HAB,3.,4.,5.,6.;", "a string where a number belongs"},
        {112, 0, "112,3,1,3,2,0.,1.;", "count larger"},
        {126, 0, "126,2000000000,3,0,0,0,0,0.;", "do not fit"},
        {126, 0, "126,-1,3,0,0,0,0;", "do not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        auto r = Open(MakeFile({E(c.type, c.params, c.form), E(110, "110,0.,0.,0.,1.,0.,0.;")}));
        for (IgesMode mode : {IgesMode::Raw, IgesMode::Native})
            EXPECT_TRUE(Empty(r->BuildEntity(0, mode)));
        EXPECT_NE(Joined(r->Messages()).find(c.message), std::string::npos)
            << Joined(r->Messages());
    }
}

// The free-form curves from their arrays: where they start and end, and a
// rule every point of them keeps (the shape the arrays describe).
TEST(IgesFreeFormCurves, FollowTheirArraysAndTheirMatrix) {
    struct Case {
        const char* name;
        int type;
        int form;
        std::string params;
        bool shifted; // under (10, 20, 30)
        VcPoint3D start, end;
        double (*offCurve)(const VcPoint3D&); // 0 on the curve
    };
    const Case cases[] = {
        {"cubic Bezier B-spline", 126, 0,
         "126,3,3,1,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,2.,0.,3.,2.,0.,4.,0.,"
         "0.,0.,1.,0.,0.,1.;",
         false, P(0, 0, 0), P(4, 0, 0),
         // y = 6 t (1 - t) where x = t (3 + 3 t - 2 t^2): checked at the middle below.
         [](const VcPoint3D& p) { return std::fabs(p.z); }},
        {"rational quarter circle, moved", 126, 2,
         "126,2,2,1,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.70710678118654757,1.,1.,0.,0.,1.,1.,0.,0.,1.,"
         "0.,0.,1.,0.,0.,1.;",
         true, P(11, 20, 30), P(10, 21, 30),
         [](const VcPoint3D& p) {
             return std::fabs(std::hypot(p.x - 10, p.y - 20) - 1) + std::fabs(p.z - 30);
         }},
        {"a cubic segment of a parametric spline", 112, 0,
         "112,3,1,3,1,0.,2.,0.,1.,0.,0.,0.,0.,1.,0.,1.,0.,0.,0.;", false, P(0, 0, 1), P(2, 4, 1),
         [](const VcPoint3D& p) { return std::fabs(p.y - p.x * p.x) + std::fabs(p.z - 1); }},
        {"two spline segments", 112, 0,
         "112,3,1,3,2,0.,1.,2.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,"
         "1.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;",
         false, P(0, 0, 0), P(2, 0, 0), [](const VcPoint3D& p) { return std::hypot(p.y, p.z); }},
        {"quarter ellipse", 104, 1, "104,0.25,0.,1.,0.,0.,-1.,3.,2.,0.,0.,1.;", false, P(2, 0, 3),
         P(0, 1, 3),
         [](const VcPoint3D& p) {
             return std::fabs(p.x * p.x / 4 + p.y * p.y - 1) + std::fabs(p.z - 3) +
                    (p.x < -1e-9 || p.y < -1e-9 ? 1 : 0);
         }},
        {"parabola arc, moved", 104, 3, "104,1.,0.,0.,0.,-1.,0.,0.,-1.,1.,2.,4.;", true,
         P(9, 21, 30), P(12, 24, 30),
         [](const VcPoint3D& p) {
             return std::fabs((p.y - 20) - (p.x - 10) * (p.x - 10)) + std::fabs(p.z - 30);
         }},
    };
    const std::string shift = "124,1.,0.,0.,10.,0.,1.,0.,20.,0.,0.,1.,30.;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entity> es{E(c.type, c.params, c.form, c.shifted ? 3 : 0)};
        if (c.shifted)
            es.push_back(E(124, shift));
        auto r = Open(MakeFile(es));
        IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
        VK_CURVE* curve = Curve(b);
        ASSERT_TRUE(curve) << Joined(r->Messages());
        ExpectNear(CurveStart(curve), c.start);
        ExpectNear(CurveEnd(curve), c.end);
        const double t0 = First(curve->knots), t1 = Last(curve->knots);
        for (int k = 0; k <= 16; ++k)
            EXPECT_NEAR(c.offCurve(CurveAt(curve, t0 + (t1 - t0) * k / 16)), 0.0, 1e-9) << k;
        if (c.type == 126 && !c.shifted)
            ExpectNear(CurveAt(curve, 0.5), P(2, 1.5, 0));

        // As an entity: a NURBS curve whose polyline runs along the curve.
        IgesBuilt entity = r->BuildEntity(0, IgesMode::Entity);
        ASSERT_TRUE(std::holds_alternative<EntityPtr>(entity));
        const std::vector<VcPoint3D> pts = Points(std::get<EntityPtr>(entity).get());
        ASSERT_GE(pts.size(), 2u);
        ExpectNear(pts.front(), c.start);
        ExpectNear(pts.back(), c.end);
    }
}

TEST(IgesFreeFormCurves, ArraysTheBuildersRefuseGiveNothingWithAMessage) {
    struct Case {
        int type;
        int form;
        const char* params;
    };
    const Case cases[] = {
        // Knots that decrease; a weight of zero; fewer points than the degree needs.
        {126, 0, "126,1,1,1,0,1,0,1.,0.,0.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.;"},
        {126, 0, "126,1,1,1,0,0,0,0.,0.,1.,1.,0.,1.,0.,0.,0.,1.,0.,0.,0.,1.;"},
        {126, 0, "126,1,2,1,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.;"},
        // A range past the knots of a curve that is not periodic.
        {126, 0, "126,2,1,0,0,1,0,0.,1.,2.,3.,4.,1.,1.,1.,0.,0.,0.,1.,0.,0.,1.,1.,0.,1.5,3.5;"},
        // Breakpoints that do not increase.
        {112, 0, "112,3,1,3,1,1.,1.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;"},
        // Not a conic the reader places: a rotated ellipse.
        {104, 1, "104,1.,1.,1.,0.,0.,-1.,0.,1.,0.,0.,1.;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        auto r = Open(MakeFile({E(c.type, c.params, c.form)}));
        for (IgesMode mode : {IgesMode::Raw, IgesMode::Entity})
            EXPECT_TRUE(Empty(r->BuildEntity(0, mode)));
        EXPECT_NE(Joined(r->Messages()).find("no curve could be made"), std::string::npos)
            << Joined(r->Messages());
    }
}

// Writers of periodic B-splines give a whole period that may start inside
// the knots and run past them: the curve over its knots' own period.
TEST(IgesFreeFormCurves, APeriodOfAPeriodicCurveRunningPastItsKnotsReads) {
    auto r = Open(MakeFile(
        {E(126, "126,2,1,0,1,0,1,0.,1.,2.,3.,4.,1.,1.,1.,0.,0.,0.,1.,0.,0.,1.,1.,0.,1.5,3.5;")}));
    IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
    ASSERT_TRUE(Curve(b)) << Joined(r->Messages());
    ExpectNear(CurveStart(Curve(b)), P(0, 0, 0));
    ExpectNear(CurveEnd(Curve(b)), P(1, 1, 0));
    EXPECT_EQ(Joined(r->Messages()), "");
}
