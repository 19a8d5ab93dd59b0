// Which converter a curve or surface goes to: the order of the tests, the
// complex instances, the patches, and curves that refer to themselves.
#include <gtest/gtest.h>

#include "corvane/VcGroup.h"
#include "massform/VcLoop.h"

#include "StepDispatch.h"
#include "StepFormatPass.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

TEST(StepDispatch, CurveKinds) {
    steptest::Loaded f(
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(1.,0.,0.));\n"
        "#3=VECTOR('',#2,1.);\n#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
        "#10=LINE('',#1,#3);\n#11=CIRCLE('',#4,2.);\n#12=ELLIPSE('',#4,2.,1.);\n"
        "#13=PARABOLA('',#4,1.);\n#14=HYPERBOLA('',#4,1.,1.);\n#15=POLYLINE('',(#1,#1));\n"
        "#16=TRIMMED_CURVE('',#11,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,"
        ".PARAMETER.);\n"
        "#17=COMPOSITE_CURVE('',(#30),.F.);\n#18=OFFSET_CURVE_2D('',#10,1.,.F.);\n"
        "#19=OFFSET_CURVE_3D('',#10,1.,.F.,#2);\n#20=CURVE_REPLICA('',#10,$);\n"
        "#21=PCURVE('',$,$);\n#22=INTERSECTION_CURVE('',#10,(),.CURVE_3D.);\n"
        "#23=SEAM_CURVE('',#10,(),.CURVE_3D.);\n"
        "#24=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#1),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),"
        ".UNSPECIFIED.);\n"
        "#25=(BOUNDED_CURVE() B_SPLINE_CURVE(1,(#1,#1),.UNSPECIFIED.,.F.,.F.) "
        "B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.) CURVE() "
        "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE((1.,1.)) "
        "REPRESENTATION_ITEM(''));\n"
        "#26=UNIFORM_CURVE('',1,(#1,#1),.UNSPECIFIED.,.F.,.F.);\n"
        "#27=QUASI_UNIFORM_CURVE('',1,(#1,#1),.UNSPECIFIED.,.F.,.F.);\n"
        "#28=BEZIER_CURVE('',1,(#1,#1),.UNSPECIFIED.,.F.,.F.);\n"
        "#29=SURFACE_CURVE('',#10,(),.CURVE_3D.);\n"
        "#30=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#10);\n"
        "#31=B_SPLINE_CURVE('',1,(#1,#1),.UNSPECIFIED.,.F.,.F.);\n"
        "#32=BOUNDED_PCURVE('',$,$);\n#33=BOUNDARY_CURVE('',(#30),.F.);\n"
        "#34=CARTESIAN_POINT('',(1.,1.,1.));\n");
    const struct {
        std::uint64_t id;
        StepCurveKind kind;
    } rows[] = {
        {10, StepCurveKind::Line},
        {11, StepCurveKind::Circle},
        {12, StepCurveKind::Ellipse},
        {13, StepCurveKind::Parabola},
        {14, StepCurveKind::Hyperbola},
        {15, StepCurveKind::Polyline},
        {16, StepCurveKind::TrimmedCurve},
        {17, StepCurveKind::CompositeCurve},
        {18, StepCurveKind::OffsetCurve2D},
        {19, StepCurveKind::OffsetCurve3D},
        {20, StepCurveKind::CurveReplica},
        {21, StepCurveKind::Pcurve},
        {22, StepCurveKind::IntersectionCurve},
        {23, StepCurveKind::SeamCurve},
        {24, StepCurveKind::BSpline},
        {25, StepCurveKind::BSpline},
        {26, StepCurveKind::UniformCurve},
        {27, StepCurveKind::QuasiUniformCurve},
        {28, StepCurveKind::BezierCurve},
        {29, StepCurveKind::SurfaceCurve3D},
        {30, StepCurveKind::Segment},
        {31, StepCurveKind::None},
        {32, StepCurveKind::Pcurve},
        {33, StepCurveKind::CompositeCurve},
        {34, StepCurveKind::None},
    };
    ASSERT_EQ(f.design->GetStatus(), partcourier::p21::Status::Ok) << f.design->Message();
    for (const auto& r : rows)
        EXPECT_EQ(StepCurveKindOf(f.At(r.id)), r.kind) << "#" << r.id;
    EXPECT_EQ(StepCurveKindOf(nullptr), StepCurveKind::None);
}

TEST(StepDispatch, SurfaceKinds) {
    steptest::Loaded f(
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
        "#10=PLANE('',#4);\n#11=CYLINDRICAL_SURFACE('',#4,1.);\n"
        "#12=CONICAL_SURFACE('',#4,1.,10.);\n#13=SPHERICAL_SURFACE('',#4,1.);\n"
        "#14=TOROIDAL_SURFACE('',#4,2.,1.);\n#15=DEGENERATE_TOROIDAL_SURFACE('',#4,1.,2.,.T.);\n"
        "#20=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.,"
        "(2),(2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n"
        "#21=(BOUNDED_SURFACE() B_SPLINE_SURFACE(1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.) "
        "B_SPLINE_SURFACE_WITH_KNOTS((2),(2),(0.,1.),(0.,1.),.UNSPECIFIED.) "
        "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_SURFACE(((1.,1.),(1.,1.))) "
        "REPRESENTATION_ITEM('') SURFACE());\n"
        "#22=(BOUNDED_SURFACE() B_SPLINE_SURFACE(1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.) "
        "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_SURFACE(((1.,1.),(1.,1.))) "
        "REPRESENTATION_ITEM('') SURFACE());\n"
        "#23=UNIFORM_SURFACE('',1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.);\n"
        "#24=QUASI_UNIFORM_SURFACE('',1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.);\n"
        "#25=BEZIER_SURFACE('',1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,.F.,.F.,.F.);\n"
        "#26=OFFSET_SURFACE('',#20,1.,.F.);\n#27=SURFACE_REPLICA('',#20,$);\n"
        "#28=SURFACE_OF_REVOLUTION('',$,$);\n#29=SURFACE_OF_LINEAR_EXTRUSION('',$,$);\n"
        "#30=CURVE_BOUNDED_SURFACE('',#10,(),.T.);\n"
        "#31=RECTANGULAR_TRIMMED_SURFACE('',#20,0.,1.,0.,1.,.T.,.T.);\n"
        "#32=SURFACE_PATCH(#20,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);\n"
        "#33=SURFACE_PATCH(#31,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);\n"
        "#34=SURFACE_PATCH(#10,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);\n"
        "#35=RECTANGULAR_COMPOSITE_SURFACE('',((#32)));\n");
    ASSERT_EQ(f.design->GetStatus(), partcourier::p21::Status::Ok) << f.design->Message();
    const struct {
        std::uint64_t id;
        StepSurfaceKind kind;
    } elementary[] = {{10, StepSurfaceKind::Plane}, {11, StepSurfaceKind::Cylinder},
                      {12, StepSurfaceKind::Cone},  {13, StepSurfaceKind::Sphere},
                      {14, StepSurfaceKind::Torus}, {15, StepSurfaceKind::Torus},
                      {20, StepSurfaceKind::None}};
    for (const auto& r : elementary) {
        EXPECT_EQ(StepElementaryKindOf(f.At(r.id)), r.kind) << "#" << r.id;
        EXPECT_EQ(StepElementaryKind(f.At(r.id)), r.kind != StepSurfaceKind::None) << r.id;
    }
    const struct {
        std::uint64_t id;
        StepSurfaceKind kind;
        std::uint64_t target;
    } bounded[] = {
        {20, StepSurfaceKind::BSpline, 20},      {21, StepSurfaceKind::BSpline, 21},
        {22, StepSurfaceKind::BSpline, 22},      {23, StepSurfaceKind::Uniform, 23},
        {24, StepSurfaceKind::QuasiUniform, 24}, {25, StepSurfaceKind::Bezier, 25},
        {26, StepSurfaceKind::Offset, 26},       {27, StepSurfaceKind::Replica, 27},
        {28, StepSurfaceKind::Revolution, 28},   {29, StepSurfaceKind::Extrusion, 29},
        {30, StepSurfaceKind::CurveBounded, 30}, {31, StepSurfaceKind::Trimmed, 31},
        {32, StepSurfaceKind::BSpline, 20},      {33, StepSurfaceKind::Trimmed, 31},
        {34, StepSurfaceKind::None, 0},          {35, StepSurfaceKind::None, 0},
        {10, StepSurfaceKind::None, 0},
    };
    for (const auto& r : bounded) {
        const StepSurfaceTarget target = StepBoundedKindOf(f.At(r.id));
        EXPECT_EQ(target.kind, r.kind) << "#" << r.id;
        EXPECT_EQ(target.surface ? target.surface->Id() : 0, r.target) << "#" << r.id;
    }
}

TEST(StepDispatch, SurfacesThatGiveNothing) {
    steptest::Loaded f("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                       "#10=PLANE('',#4);\n#11=CYLINDRICAL_SURFACE('',#4,1.);\n");
    VcGroup group;
    f.design->OpenMarkPass();
    // An elementary surface needs loops; a marked surface gives nothing.
    EXPECT_EQ(StepSurfaceToEntity(f.load, f.At(10), &group, nullptr, 0, 0), 1);
    f.At(11)->Mark();
    VcLoop* none[1] = {nullptr};
    EXPECT_EQ(StepSurfaceToEntity(f.load, f.At(11), &group, none, 0, 1), 1);
    EXPECT_EQ(group.GetNum(), 0);
    f.design->CloseMarkPass();
}

TEST(StepDispatch, CurvesThatReferToThemselves) {
    // A damaged file: a surface curve whose 3D curve is itself, and a
    // segment whose parent is a surface curve leading back to it.
    steptest::Loaded f("#1=SURFACE_CURVE('',#1,(),.CURVE_3D.);\n"
                       "#2=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#3);\n"
                       "#3=SURFACE_CURVE('',#2,(),.CURVE_3D.);\n");
    EXPECT_EQ(StepCurveToNurbs(f.load, nullptr, f.At(1), 0, 0, 0), nullptr);
    EXPECT_EQ(StepCurveToNurbs(f.load, nullptr, f.At(2), 0, 0, 0), nullptr);
    EXPECT_EQ(f.load.curveNesting, 0);
    EXPECT_EQ(f.load.Notes().size(), 2u);
}

TEST(StepDispatch, BasisEntitiesAreMarked) {
    steptest::Loaded f("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(1.,0.,0.));\n"
                       "#3=VECTOR('',#2,1.);\n#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                       "#10=LINE('',#1,#3);\n#11=CIRCLE('',#4,2.);\n#12=PLANE('',#4);\n"
                       "#13=CYLINDRICAL_SURFACE('',#4,1.);\n#14=LINE('',#1,#3);\n"
                       "#20=TRIMMED_CURVE('',#11,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,"
                       ".PARAMETER.);\n"
                       "#21=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#10);\n"
                       "#22=PCURVE('',#13,$);\n"
                       "#23=SURFACE_OF_LINEAR_EXTRUSION('',#14,#3);\n"
                       "#24=VERTEX_POINT('',#1);\n#25=EDGE_CURVE('',#24,#24,#11,.T.);\n"
                       "#26=ORIENTED_EDGE('',*,*,#25,.T.);\n#27=EDGE_LOOP('',(#26));\n"
                       "#28=FACE_OUTER_BOUND('',#27,.T.);\n#29=ADVANCED_FACE('',(#28),#12,.T.);\n"
                       "#30=CARTESIAN_POINT('',(1.,1.,1.));\n");
    f.design->OpenMarkPass();
    for (std::size_t i = 0; i < f.design->Count(); ++i)
        StepMarkBasisEntities(f.design->At(i));
    for (std::uint64_t id : {11, 10, 13, 14, 25, 12})
        EXPECT_TRUE(f.At(id)->IsMarked()) << "#" << id;
    for (std::uint64_t id : {1, 4, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30})
        EXPECT_FALSE(f.At(id)->IsMarked()) << "#" << id;
    f.design->CloseMarkPass();
}

TEST(StepDispatch, LoopHandOver) {
    VcLoop* a = new VcLoop();
    VcLoop* b = new VcLoop();
    VcLoop* c = new VcLoop();
    VcLoop* loops[4] = {a, b, nullptr, c};
    EXPECT_EQ(StepLoopHandOver(loops, 0).outer, nullptr);
    EXPECT_EQ(StepLoopHandOver(nullptr, 3).outer, nullptr);
    // The outer loop, then the inner loops that are there; each handed-over
    // entry is taken out of the face's array.
    const StepLoopSet set = StepLoopHandOver(loops, 4);
    EXPECT_EQ(set.outer, a);
    ASSERT_EQ(set.innerCount, 2);
    EXPECT_EQ(set.inner[0], b);
    EXPECT_EQ(set.inner[1], c);
    for (VcLoop* l : loops)
        EXPECT_EQ(l, nullptr);
    VcLoop* single[1] = {set.outer};
    const StepLoopSet one = StepLoopHandOver(single, 1);
    EXPECT_EQ(one.outer, a);
    EXPECT_EQ(one.inner, nullptr);
    EXPECT_EQ(one.innerCount, 0);
    delete a;
    delete b;
    delete c;
    delete[] set.inner;
}

TEST(StepDispatch, AnalyticEntityOnlyForElementarySurfaces) {
    steptest::Loaded f("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                       "#10=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#1),(#1,#1)),.UNSPECIFIED.,"
                       ".F.,.F.,.F.,(2),(2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n");
    VcLoop* outer = new VcLoop();
    VcLoop* inner[1] = {new VcLoop()};
    // Nothing made: the loops stay the caller's.
    EXPECT_EQ(StepPrimSurfaceWithLoops(f.load, f.At(10), outer, inner, 2, 0), nullptr);
    EXPECT_NE(inner[0], nullptr);
    delete outer;
    delete inner[0];
}
