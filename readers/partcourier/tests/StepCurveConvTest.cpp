// The curve converters on small exchange texts, one per curve kind, each
// checked against its analytic geometry: end points, points along the
// record, knots and weights; and the damaged lists that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"

#include "StepDispatch.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

// Shared records: the origin and the frame of the world, and vertices.
const std::string kFrame = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                           "#2=DIRECTION('',(0.,0.,1.));\n"
                           "#3=DIRECTION('',(1.,0.,0.));\n"
                           "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
                           "#5=CARTESIAN_POINT('',(2.,0.,0.));\n"
                           "#6=CARTESIAN_POINT('',(0.,2.,0.));\n"
                           "#7=VERTEX_POINT('',#5);\n"
                           "#8=VERTEX_POINT('',#6);\n";

VcPoint3D At(const VK_CURVE* c, double u) {
    VK_POINT p{};
    VK_NURB_CvPoint(c, u, 1, &p);
    return MakeClassPt(p);
}

double Lo(const VK_CURVE* c) {
    return c->knots->data[0];
}
double Hi(const VK_CURVE* c) {
    return c->knots->data[c->knots->last];
}

VcPoint3D Start(const VK_CURVE* c) {
    VK_POINT s{}, e{};
    GetSPtEPtCv(c, &s, &e);
    return MakeClassPt(s);
}
VcPoint3D End(const VK_CURVE* c) {
    VK_POINT s{}, e{};
    GetSPtEPtCv(c, &s, &e);
    return MakeClassPt(e);
}

double Dist(const VcPoint3D& a, const VcPoint3D& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The largest of f over points spread along the record.
double MaxAlong(const VK_CURVE* c, const std::function<double(const VcPoint3D&)>& f) {
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i)
        worst = std::max(worst, std::fabs(f(At(c, Lo(c) + (Hi(c) - Lo(c)) * i / 40.0))));
    return worst;
}

std::vector<double> Knots(const VK_CURVE* c) {
    return {c->knots->data, c->knots->data + c->knots->last + 1};
}

struct Case {
    const char* name;
    std::string data; // records after the frame
    std::uint64_t curve;
    std::uint64_t edge; // 0: converted without an edge
    short senseReversed;
    short orientationReversed;
    std::function<void(const VK_CURVE*)> check;
};

const double kPi = std::numbers::pi;

} // namespace

TEST(StepCurveConv, EveryKindAgainstItsGeometry) {
    const VcPoint3D A(2, 0, 0), B(0, 2, 0);
    const Case cases[] = {
        {"line between the edge's vertices, its own point and vector ignored",
         "#10=CARTESIAN_POINT('',(5.,5.,5.));\n#11=VECTOR('',#3,7.);\n#12=LINE('',#10,#11);\n"
         "#13=EDGE_CURVE('',#7,#8,#12,.T.);\n",
         12, 13, 0, 0,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), A);
             EXPECT_EQ(End(c), B);
         }},
        {"line without an edge: the segment of its vector",
         "#10=CARTESIAN_POINT('',(1.,2.,3.));\n#11=VECTOR('',#3,4.);\n#12=LINE('',#10,#11);\n", 12,
         0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(1, 2, 3));
             EXPECT_EQ(End(c), VcPoint3D(5, 2, 3));
         }},
        {"end point coordinates cut after the seventh decimal",
         "#10=CARTESIAN_POINT('',(2.00000009,0.,0.));\n#11=VERTEX_POINT('',#10);\n"
         "#12=LINE('',#1,#14);\n#14=VECTOR('',#3,1.);\n#13=EDGE_CURVE('',#11,#8,#12,.T.);\n",
         12, 13, 0, 0, [](const VK_CURVE* c) { EXPECT_EQ(Start(c).x, 2.0); }},
        {"open circular edge against the circle: the arc the edge covers, reversed once",
         "#10=CIRCLE('',#4,2.);\n#13=EDGE_CURVE('',#8,#7,#10,.F.);\n", 10, 13, 1, 1,
         [&](const VK_CURVE* c) {
             // The quarter from A to B about +z, then turned round.
             EXPECT_EQ(Start(c), B);
             EXPECT_EQ(End(c), A);
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 2.0; }),
                       1e-9);
             const VcPoint3D mid = At(c, (Lo(c) + Hi(c)) / 2);
             EXPECT_GT(mid.x, 0.0);
             EXPECT_GT(mid.y, 0.0);
         }},
        {"closed circular edge: the whole circle from its vertex",
         "#10=CIRCLE('',#4,2.);\n#13=EDGE_CURVE('',#7,#7,#10,.T.);\n", 10, 13, 0, 0,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), A);
             EXPECT_EQ(End(c), A);
             // Counter-clockwise about +z: a quarter on, y is positive.
             EXPECT_GT(At(c, Lo(c) + (Hi(c) - Lo(c)) / 8).y, 0.0);
         }},
        {"closed circular edge, both flags: the circle's own direction",
         "#10=CIRCLE('',#4,2.);\n#13=EDGE_CURVE('',#7,#7,#10,.F.);\n", 10, 13, 1, 1,
         [&](const VK_CURVE* c) { EXPECT_GT(At(c, Lo(c) + (Hi(c) - Lo(c)) / 8).y, 0.0); }},
        {"circle whose start vertex lies 0.01 outside: the radius follows the vertex",
         "#10=CIRCLE('',#4,2.);\n#11=CARTESIAN_POINT('',(2.01,0.,0.));\n#12=VERTEX_POINT('',#11);"
         "\n#13=EDGE_CURVE('',#12,#12,#10,.T.);\n",
         10, 13, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 2.01; }),
                       1e-6);
         }},
        {"ellipse without an edge: the whole ellipse from the end of its first axis",
         "#10=ELLIPSE('',#4,3.,1.);\n", 10, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(3, 0, 0));
             EXPECT_EQ(End(c), VcPoint3D(3, 0, 0));
             EXPECT_LT(MaxAlong(c,
                                [](const VcPoint3D& p) {
                                    return p.x * p.x / 9 + p.y * p.y - 1.0 + std::fabs(p.z);
                                }),
                       1e-9);
             EXPECT_GT(At(c, Lo(c) + (Hi(c) - Lo(c)) / 8).y, 0.0);
         }},
        {"ellipse in a 2D placement lies in z = 0 with build_2axes' axes",
         "#20=CARTESIAN_POINT('',(1.,1.));\n#21=DIRECTION('',(0.,1.));\n"
         "#22=AXIS2_PLACEMENT_2D('',#20,#21);\n#10=ELLIPSE('',#22,2.,1.);\n",
         10, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(1, 3, 0));
             // x of the ellipse along (0, 1), y along (-1, 0).
             EXPECT_LT(MaxAlong(c,
                                [](const VcPoint3D& p) {
                                    const double u = p.y - 1, v = -(p.x - 1);
                                    return u * u / 4 + v * v - 1.0 + std::fabs(p.z);
                                }),
                       1e-9);
         }},
        {"parabolic edge: the arc between its vertices on y^2 = 4 f x",
         "#10=PARABOLA('',#4,0.5);\n#11=CARTESIAN_POINT('',(0.5,1.,0.));\n"
         "#12=CARTESIAN_POINT('',(2.,-2.,0.));\n#14=VERTEX_POINT('',#11);\n"
         "#15=VERTEX_POINT('',#12);\n#13=EDGE_CURVE('',#14,#15,#10,.T.);\n",
         10, 13, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(0.5, 1, 0));
             EXPECT_EQ(End(c), VcPoint3D(2, -2, 0));
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return p.y * p.y - 2.0 * p.x; }), 1e-9);
         }},
        {"hyperbolic edge: the arc between its vertices on one branch",
         "#10=HYPERBOLA('',#4,1.,2.);\n#11=CARTESIAN_POINT('',(1.,0.,0.));\n"
         "#12=CARTESIAN_POINT('',(1.25,1.5,0.));\n#14=VERTEX_POINT('',#11);\n"
         "#15=VERTEX_POINT('',#12);\n#13=EDGE_CURVE('',#14,#15,#10,.T.);\n",
         10, 13, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(End(c), VcPoint3D(1.25, 1.5, 0));
             EXPECT_LT(
                 MaxAlong(c, [](const VcPoint3D& p) { return p.x * p.x - p.y * p.y / 4 - 1; }),
                 1e-9);
         }},
        {"polyline of three points, the edge's vertices not used",
         "#10=POLYLINE('',(#1,#5,#6));\n#13=EDGE_CURVE('',#8,#7,#10,.T.);\n", 10, 13, 0, 1,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), B);
             EXPECT_EQ(End(c), VcPoint3D(0, 0, 0));
         }},
        {"B-spline with multiplicities: knots repeated, the file's range kept",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#5,#6,#20),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,2.5),"
         ".UNSPECIFIED.);\n#20=CARTESIAN_POINT('',(9.,9.,9.));\n",
         10, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Knots(c), (std::vector<double>{0, 0, 0, 0, 2.5, 2.5, 2.5, 2.5}));
             EXPECT_EQ(c->cpts->data[0].w, VK_NO_WEIGHT);
         }},
        {"B-spline edge whose vertices lie far from its first pole stays a B-spline",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#20,#21),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#20=CARTESIAN_POINT('',(7.,0.,0.));\n#21=CARTESIAN_POINT('',(7.,9.,0.));"
         "\n#13=EDGE_CURVE('',#7,#8,#10,.T.);\n",
         10, 13, 0, 0, [](const VK_CURVE* c) { EXPECT_EQ(Start(c), VcPoint3D(7, 0, 0)); }},
        {"rational B-spline as a complex instance: a quarter circle, weighted points",
         "#20=CARTESIAN_POINT('',(1.,1.,0.));\n"
         "#10=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#5,#21,#6),.CIRCULAR_ARC.,.F.,.F.)"
         "B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_"
         "ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));\n"
         "#21=CARTESIAN_POINT('',(2.,2.,0.));\n",
         10, 0, 0, 0,
         [](const VK_CURVE* c) {
             const VK_CPOINT& m = c->cpts->data[1];
             EXPECT_DOUBLE_EQ(m.w, 0.7071067811865476);
             EXPECT_DOUBLE_EQ(m.x, 2.0 * 0.7071067811865476);
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 2.0; }),
                       1e-12);
         }},
        {"uniform curve of degree 2 and four points",
         "#10=UNIFORM_CURVE('',2,(#1,#5,#6,#1),.UNSPECIFIED.,.F.,.F.);\n", 10, 0, 0, 0,
         [](const VK_CURVE* c) {
             const std::vector<double> k = Knots(c);
             const double want[] = {0, 0.2, 0.4, 0.6, 0.8, 1, 1};
             ASSERT_EQ(k.size(), 7u);
             for (int i = 0; i < 7; ++i)
                 EXPECT_NEAR(k[i], want[i], 1e-15);
         }},
        {"quasi-uniform curve of degree 2 and five points",
         "#10=QUASI_UNIFORM_CURVE('',2,(#1,#5,#6,#1,#5),.UNSPECIFIED.,.F.,.F.);\n", 10, 0, 0, 0,
         [](const VK_CURVE* c) {
             const std::vector<double> k = Knots(c);
             const double want[] = {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
             ASSERT_EQ(k.size(), 8u);
             for (int i = 0; i < 8; ++i)
                 EXPECT_NEAR(k[i], want[i], 1e-15);
         }},
        {"Bezier curve of two cubic segments: an inner join of multiplicity 3",
         "#10=BEZIER_CURVE('',3,(#1,#5,#6,#1,#5,#6,#1),.UNSPECIFIED.,.F.,.F.);\n", 10, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Knots(c), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
         }},
        {"trimmed circle without an edge: the arc between its parameters",
         "#10=CIRCLE('',#4,2.);\n#11=TRIMMED_CURVE('',#10,(PARAMETER_VALUE(0.)),"
         "(PARAMETER_VALUE(1.5707963267948966)),.T.,.PARAMETER.);\n",
         11, 0, 0, 0,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), A);
             EXPECT_EQ(End(c), B);
         }},
        {"trimmed circle against its sense: from trim 1 backwards to trim 2",
         "#10=CIRCLE('',#4,2.);\n#11=TRIMMED_CURVE('',#10,(#5),(#6),.F.,.CARTESIAN.);\n", 11, 0, 0,
         0,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), A);
             EXPECT_EQ(End(c), B);
             // The long way round, clockwise: through (0, -2).
             EXPECT_LT(At(c, (Lo(c) + Hi(c)) / 2).y, 0.0);
         }},
        {"trimmed B-spline between points at a quarter and three quarters",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#20),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#20=CARTESIAN_POINT('',(4.,0.,0.));\n"
         "#21=CARTESIAN_POINT('',(1.,0.,0.));\n#22=CARTESIAN_POINT('',(3.,0.,0.));\n"
         "#11=TRIMMED_CURVE('',#10,(#21),(#22),.T.,.CARTESIAN.);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(1, 0, 0));
             EXPECT_EQ(End(c), VcPoint3D(3, 0, 0));
         }},
        {"trimmed B-spline whose parameters lie a rounding outside its range: its ends",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#20),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#20=CARTESIAN_POINT('',(4.,0.,0.));\n"
         "#11=TRIMMED_CURVE('',#10,(PARAMETER_VALUE(-2.4E-12)),(PARAMETER_VALUE(1.0000000000024)),"
         ".T.,.PARAMETER.);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(0, 0, 0));
             EXPECT_EQ(End(c), VcPoint3D(4, 0, 0));
         }},
        {"composite of three segments, the middle one against its parent",
         "#20=CARTESIAN_POINT('',(4.,2.,0.));\n"
         "#10=POLYLINE('',(#1,#5));\n#11=POLYLINE('',(#20,#5));\n#12=POLYLINE('',(#20,#6));\n"
         "#13=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#10);\n"
         "#14=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#11);\n"
         "#15=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#12);\n"
         "#16=COMPOSITE_CURVE('',(#13,#14,#15),.F.);\n",
         16, 0, 0, 0,
         [&](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(0, 0, 0));
             EXPECT_EQ(End(c), B);
             EXPECT_LT(MaxAlong(c,
                                [](const VcPoint3D& p) {
                                    // On one of the three pieces.
                                    const double d1 = std::fabs(p.y) + std::max(0.0, p.x - 2);
                                    const double d2 = std::fabs(p.y - (p.x - 2)) +
                                                      std::max(0.0, p.x - 4) +
                                                      std::max(0.0, 2 - p.x);
                                    const double d3 = std::fabs(p.y - 2) + std::max(0.0, -p.x);
                                    return std::min({d1, d2, d3});
                                }),
                       1e-9);
         }},
        {"seam curve: its 3D curve",
         "#10=CIRCLE('',#4,2.);\n#11=SEAM_CURVE('',#10,(),.CURVE_3D.);\n", 11, 0, 0, 0,
         [&](const VK_CURVE* c) { EXPECT_EQ(Start(c), A); }},
        {"intersection curve on a B-spline against the edge: the reversed B-spline",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#5,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#11=INTERSECTION_CURVE('',#10,(),.CURVE_3D.);\n"
         "#13=EDGE_CURVE('',#8,#7,#11,.F.);\n",
         11, 13, 1, 0, [&](const VK_CURVE* c) { EXPECT_EQ(Start(c), B); }},
        {"pcurve: the parameter-space curve, z = 0, no length unit applied",
         "#20=CARTESIAN_POINT('',(0.25,0.5));\n#21=DIRECTION('',(1.,0.));\n"
         "#22=VECTOR('',#21,0.5);\n#23=LINE('',#20,#22);\n"
         "#24=DEFINITIONAL_REPRESENTATION('',(#23),#30);\n#30=REPRESENTATION_CONTEXT('','');\n"
         "#31=PLANE('',#4);\n#11=PCURVE('',#31,#24);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(0.25, 0.5, 0));
             EXPECT_EQ(End(c), VcPoint3D(0.75, 0.5, 0));
         }},
        {"2D offset of a B-spline line: moved to its left by the distance",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#11=OFFSET_CURVE_2D('',#10,0.5,.F.);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return p.y - 0.5; }), 1e-9);
             EXPECT_NEAR(Start(c).x, 0.0, 1e-9);
             EXPECT_NEAR(End(c).x, 2.0, 1e-9);
         }},
        {"3D offset of a circle of B-spline form: the circle of the radius plus the distance",
         "#20=CARTESIAN_POINT('',(2.,2.,0.));\n#21=CARTESIAN_POINT('',(0.,2.,0.));\n"
         "#10=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#5,#20,#21),.CIRCULAR_ARC.,.F.,.F.)"
         "B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_"
         "ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));\n"
         "#11=OFFSET_CURVE_3D('',#10,-0.5,.F.,#2);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             // The tangent times +z points out of the circle: -0.5 goes in.
             EXPECT_LT(MaxAlong(c, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 1.5; }),
                       1e-4);
         }},
        {"curve replica: the parent moved by its operator",
         "#10=POLYLINE('',(#1,#5));\n#20=CARTESIAN_POINT('',(0.,0.,3.));\n"
         "#21=DIRECTION('',(0.,1.,0.));\n"
         "#22=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#21,$,#20,2.,$);\n"
         "#11=CURVE_REPLICA('',#10,#22);\n",
         11, 0, 0, 0,
         [](const VK_CURVE* c) {
             EXPECT_EQ(Start(c), VcPoint3D(0, 0, 3));
             // (2, 0, 0) along the operator's x axis, (0, 1, 0), scaled 2.
             EXPECT_EQ(End(c), VcPoint3D(0, 4, 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steptest::Loaded l(kFrame + c.data);
        VK_CURVE* r = StepCurveToNurbs(l.load, c.edge ? l.At(c.edge) : nullptr, l.At(c.curve),
                                       c.senseReversed, c.orientationReversed, 0);
        ASSERT_NE(r, nullptr) << (l.load.Notes().empty() ? std::string() : l.load.Notes().front())
                              << l.design->Message();
        c.check(r);
        bsp_cvdel(r);
    }
}

TEST(StepCurveConv, DamagedListsAreRefusedWithANote) {
    const struct {
        const char* name;
        std::string data;
        const char* note;
    } cases[] = {
        {"multiplicities past the knot array",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,9),(0.,1.),"
         ".UNSPECIFIED.);\n",
         "multiplicities"},
        {"multiplicities short of it",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(1,2),(0.,1.),"
         ".UNSPECIFIED.);\n",
         "knots number"},
        {"more multiplicities than knots",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,1,1),(0.,1.),"
         ".UNSPECIFIED.);\n",
         "differ in number"},
        {"knots that decrease",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,2),(1.,0.),"
         ".UNSPECIFIED.);\n",
         "decrease"},
        {"a weight list shorter than the points",
         "#10=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#5),.UNSPECIFIED.,.F.,.F.)"
         "B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_"
         "ITEM()RATIONAL_B_SPLINE_CURVE((1.))REPRESENTATION_ITEM(''));\n",
         "weights number"},
        {"a degree the points cannot carry",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#5),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),"
         ".UNSPECIFIED.);\n",
         "control points for degree"},
        {"a control point that is no point",
         "#10=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n",
         "no cartesian point"},
        {"a Bezier curve of no whole segments",
         "#10=BEZIER_CURVE('',3,(#1,#5,#6,#1,#5),.UNSPECIFIED.,.F.,.F.);\n", "whole segments"},
        {"a parabola without ends", "#10=PARABOLA('',#4,0.5);\n", "ends of its arc"},
        {"a trimmed B-spline whose trims meet",
         "#11=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
         ".UNSPECIFIED.);\n#10=TRIMMED_CURVE('',#11,(#5),(#5),.T.,.CARTESIAN.);\n",
         "meet"},
        {"a composite without segments", "#10=COMPOSITE_CURVE('',(),.F.);\n", "no segments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steptest::Loaded l(kFrame + c.data);
        VK_CURVE* r = StepCurveToNurbs(l.load, nullptr, l.At(10), 0, 0, 0);
        EXPECT_EQ(r, nullptr);
        bsp_cvdel(r);
        ASSERT_FALSE(l.load.Notes().empty());
        EXPECT_NE(l.load.Notes().front().find(c.note), std::string::npos) << l.load.Notes().front();
    }
}

TEST(StepCurveConv, LengthsFollowTheFilesUnit) {
    // In inches every length of a circle without an edge grows by 25.4,
    // its radius as well as its centre.
    steptest::Loaded l(kFrame + "#20=CARTESIAN_POINT('',(1.,0.,0.));\n"
                                "#21=AXIS2_PLACEMENT_3D('',#20,#2,#3);\n#10=CIRCLE('',#21,1.);\n");
    l.load.StepLengthScale = 25.4;
    VK_CURVE* r = StepCurveToNurbs(l.load, nullptr, l.At(10), 0, 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Start(r), VcPoint3D(50.8, 0, 0));
    bsp_cvdel(r);
}
