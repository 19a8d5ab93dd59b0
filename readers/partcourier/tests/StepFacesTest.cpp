// Faces and their trimming loops: the loops of each bound kind, reversed
// bounds, unreadable bounds, and the test of every joint of a loop.
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/VcGroup.h"
#include "dvtestkit/DrawScene.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "massform/VcLoop.h"

#include "StepFaces.h"
#include "StepLoopCurves.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

struct Ends {
    VcPoint3D start, end;
};

std::vector<Ends> EndsOf(const VcLoop* loop) {
    std::vector<Ends> out;
    for (const VK_CURVE* c : LoopCurves(loop)) {
        VK_POINT s{}, e{};
        GetSPtEPtCv(c, &s, &e);
        out.push_back({MakeClassPt(s), MakeClassPt(e)});
    }
    return out;
}

// A face on a plane with the given bounds (#100 on), points #1 to #4.
const char* kPoints = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                      "#2=CARTESIAN_POINT('',(1.,0.,0.));\n"
                      "#3=CARTESIAN_POINT('',(1.,1.,0.5));\n"
                      "#4=CARTESIAN_POINT('',(0.12345678912,1.,0.));\n"
                      "#5=VERTEX_POINT('',#2);\n"
                      "#9=PLANE('',#10);\n"
                      "#10=AXIS2_PLACEMENT_3D('',#1,$,$);\n";

VcLoop* Square(double gapAt = -1) {
    // Four lines round the unit square; with gapAt = k, curve k starts 1e-3
    // away from where curve k - 1 ends.
    VcLoop* loop = NewStepLoop();
    const VcPoint3D p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        VcPoint3D a = p[k];
        if (k == gapAt)
            a.x += 1e-3;
        AppendCurve(loop, bsp_makeline(MakeStructPt(a), MakeStructPt(p[(k + 1) % 4])));
    }
    return loop;
}

} // namespace

TEST(StepFaces, PolyAndVertexLoops) {
    steptest::Loaded f(std::string(kPoints) +
                       "#20=POLY_LOOP('',(#2,#3,#4));\n#21=FACE_OUTER_BOUND('',#20,.T.);\n"
                       "#22=POLY_LOOP('',(#3));\n#23=FACE_BOUND('',#22,.T.);\n"
                       "#24=VERTEX_LOOP('',#5);\n#25=FACE_BOUND('',#24,.T.);\n"
                       "#26=POLY_LOOP('',(#2,#3,#4));\n#27=FACE_BOUND('',#26,.F.);\n"
                       "#30=ADVANCED_FACE('',(#21,#23,#25,#27),#9,.T.);\n");
    f.load.StepLengthScale = 10.0;
    VcLoop** loops = StepBoundsToLoops(f.load, f.At(30), 4, 30);
    ASSERT_NE(loops, nullptr);

    // Three points: three lines, the last closing the triangle; points in
    // millimetres, cut after the seventh decimal.
    const std::vector<Ends> triangle = EndsOf(loops[0]);
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_EQ(triangle[0].start, VcPoint3D(10, 0, 0));
    EXPECT_EQ(triangle[1].start, VcPoint3D(10, 10, 5));
    EXPECT_NEAR(triangle[2].start.x, 1.2345678, 1e-12);
    EXPECT_EQ(triangle[2].end, VcPoint3D(10, 0, 0));
    // One point, and a vertex loop: one line of no length.
    for (int i : {1, 2}) {
        const std::vector<Ends> one = EndsOf(loops[i]);
        ASSERT_EQ(one.size(), 1u) << i;
        EXPECT_EQ(one[0].start, one[0].end) << i;
    }
    EXPECT_EQ(EndsOf(loops[2])[0].start, VcPoint3D(10, 0, 0));
    // A bound of orientation FALSE: the curves in the opposite order and
    // direction.
    const std::vector<Ends> reversed = EndsOf(loops[3]);
    ASSERT_EQ(reversed.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(reversed[k].start, triangle[2 - k].end) << k;
        EXPECT_EQ(reversed[k].end, triangle[2 - k].start) << k;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(loops[i]->paramCurves, nullptr);
    DeleteLoops(loops, 4);
}

TEST(StepFaces, BoundsThatCannotBeRead) {
    steptest::Loaded f(std::string(kPoints) +
                       "#20=POLY_LOOP('',(#2,#3,#4));\n#21=FACE_OUTER_BOUND('',#20,.T.);\n"
                       "#22=FACE_BOUND('',#99,.T.);\n"
                       "#23=CONNECTED_EDGE_SET('',());\n#24=FACE_BOUND('',#23,.T.);\n"
                       "#25=EDGE_LOOP('',());\n#26=FACE_BOUND('',#25,.T.);\n"
                       "#30=ADVANCED_FACE('',(#24,#21,#26),#9,.T.);\n"
                       "#31=ADVANCED_FACE('',(#21,#22),#9,.T.);\n"
                       "#32=ADVANCED_FACE('',(),#9,.T.);\n");
    // The outer bound comes first, listed second as it is; a loop of a kind
    // not read and an edge loop without edges leave their entries empty,
    // in the face's order.
    VcLoop** loops = StepBoundsToLoops(f.load, f.At(30), 3, 30);
    ASSERT_NE(loops, nullptr);
    ASSERT_NE(loops[0], nullptr);
    EXPECT_EQ(CurveCount(loops[0]), 3u);
    EXPECT_EQ(loops[1], nullptr);
    EXPECT_EQ(loops[2], nullptr);
    DeleteLoops(loops, 3);
    // A bound whose loop does not resolve: the face has no loops at all.
    EXPECT_EQ(StepBoundsToLoops(f.load, f.At(31), 2, 31), nullptr);
    EXPECT_EQ(StepBoundsToLoops(f.load, f.At(32), 0, 32), nullptr);
    EXPECT_FALSE(f.load.Notes().empty());
}

TEST(StepFaces, EveryJointIsTested) {
    struct Case {
        const char* what;
        VcLoop* loop;
        short gaps;
    };
    VcLoop* degenerate = NewStepLoop();
    // The joint before a line of no length is not tested; the next curve
    // goes on from where that line stands.
    AppendCurve(degenerate, bsp_makeline({0, 0, 0}, {1, 0, 0}));
    AppendCurve(degenerate, bsp_makeline({5, 5, 5}, {5, 5, 5}));
    AppendCurve(degenerate, bsp_makeline({5, 5, 5}, {0, 0, 0}));
    VcLoop* circleLike = NewStepLoop();
    AppendCurve(circleLike, bsp_makeline({0, 0, 0}, {1, 0, 0}));
    const Case cases[] = {
        {"closed", Square(), 0},
        {"open at the second joint", Square(1), 1},
        {"open at the last joint", Square(3), 1},
        {"not closed", Square(0), 1},
        {"a degenerate curve", degenerate, 0},
        {"one curve", circleLike, 0},
        {"no curve", NewStepLoop(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepLoopHasGaps(c.loop), c.gaps) << c.what;
        delete c.loop;
    }
}

TEST(StepFaces, FacesWithoutASurfaceEntity) {
    steptest::Loaded f(std::string(kPoints) +
                       "#20=POLY_LOOP('',(#2,#3,#4));\n#21=FACE_OUTER_BOUND('',#20,.T.);\n"
                       "#30=ADVANCED_FACE('',(#21),#9,.T.);\n"
                       "#31=ADVANCED_FACE('',(#21),#99,.T.);\n"
                       "#32=ORIENTED_FACE('',(),#30,.F.);\n");
    VcGroup group;
    f.design->OpenMarkPass();
    EXPECT_EQ(StepFaceToEntity(f.load, f.At(31), &group), 1);
    EXPECT_EQ(StepFaceToEntity(f.load, f.At(32), &group), 1);
    f.At(30)->Mark();
    EXPECT_EQ(StepFaceToEntity(f.load, f.At(30), &group), 1);
    EXPECT_EQ(group.GetNum(), 0);
    // The face's surface keeps its mark through the conversion.
    f.At(9)->Mark();
    f.At(30)->Unmark();
    StepFaceToEntity(f.load, f.At(30), &group);
    EXPECT_TRUE(f.At(9)->IsMarked());
    EXPECT_EQ(f.load.facesRead, 2);
    f.design->CloseMarkPass();
}

// A spherical cap bounded by one latitude circle (a loop that winds round
// the sphere) meshes as the cap at every tolerance, also where the circle
// runs along a row of the facetter's cells.
TEST(StepFaces, ACapMeshesAsTheCapAtEveryTolerance) {
    const std::string cap =
        steptest::kMillimetreContext +
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n"
        "#3=DIRECTION('',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
        "#5=SPHERICAL_SURFACE('',#4,10.);\n#6=CARTESIAN_POINT('',(5.,0.,8.660254037844386));\n"
        "#7=VERTEX_POINT('',#6);\n#8=CARTESIAN_POINT('',(0.,0.,8.660254037844386));\n"
        "#9=AXIS2_PLACEMENT_3D('',#8,#2,#3);\n#10=CIRCLE('',#9,5.);\n"
        "#11=EDGE_CURVE('',#7,#7,#10,.T.);\n#12=ORIENTED_EDGE('',*,*,#11,.T.);\n"
        "#13=EDGE_LOOP('',(#12));\n#14=FACE_BOUND('',#13,.T.);\n"
        "#15=ADVANCED_FACE('',(#14),#5,.T.);\n";
    steptest::Loaded f(cap);
    auto* group = new VcGroup;
    f.document->AddEntity(group);
    ASSERT_EQ(StepFaceToEntity(f.load, f.At(15), group), 0);
    auto* face = dynamic_cast<VcSurface*>(steptest::Children(group).at(0));
    ASSERT_NE(face, nullptr);
    // The cap of polar angle 30 degrees: 2 pi r^2 (1 - cos 30).
    const double expected = 2 * M_PI * 100 * (1 - std::cos(M_PI / 6));
    for (double tol : {0.5, 0.2, 0.1, 0.05, 0.01}) {
        SCOPED_TRACE(tol);
        kd::Scene s(1);
        s.gl.view.INITSCALE = 1;
        s.gl.view.SCALE = tol;
        ASSERT_EQ(face->MakeMesh(&s.gl, 0), 0);
        double area = 0;
        unsigned int* t = face->GetMesh()->triSets.GetHeadPosition();
        while (t) {
            const auto* set = static_cast<VcTriSet*>(face->GetMesh()->triSets.GetNext(t));
            for (unsigned k = 0; k < set->triangleCount; ++k) {
                const VcTriangle& tri = set->triangles[k];
                const VcPoint3D a = set->vertices[tri.vertexIndex[0]].position;
                const VcPoint3D b = set->vertices[tri.vertexIndex[1]].position;
                const VcPoint3D c = set->vertices[tri.vertexIndex[2]].position;
                area += 0.5 * ((b - a) ^ (c - a)).GetLength();
            }
        }
        EXPECT_NEAR(area, expected, 0.05 * expected);
    }
}
