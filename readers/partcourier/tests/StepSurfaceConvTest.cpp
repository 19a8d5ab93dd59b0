// The surface converters on small exchange texts, one per surface kind:
// the records they make checked against the analytic geometry, the names
// and loops of the entities, and the damaged nets that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

#include "StepConvert.h"
#include "StepDispatch.h"
#include "StepLoopCurves.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

// Each test joins this shared frame with records of its own, loads the text through
// steptest::Loaded and hands one surface id to the dispatcher by way of Convert, or calls a single
// converter directly. The entity is read back from the group and cast to the class it should have;
// free-form results are also sampled as records and measured against a closed formula. Ids #1 to
// #9 are taken here, so the added records start at #10. Different tests may use the same id for
// different things, because each text is loaded by itself.
const std::string kFrame = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n"
                           "#2=DIRECTION('',(0.,0.,1.));\n"
                           "#3=DIRECTION('',(1.,0.,0.));\n"
                           "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
                           "#5=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                           "#6=CARTESIAN_POINT('',(1.,0.,0.));\n"
                           "#7=CARTESIAN_POINT('',(0.,1.,0.));\n"
                           "#8=CARTESIAN_POINT('',(1.,1.,0.));\n"
                           "#9=CARTESIAN_POINT('',(1.,2.,3.));\n";

// A bilinear patch over the unit square in z = 0, knots (2,2) (0,1).
const std::string kPatch =
    "#30=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#7),(#6,#8)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),"
    "(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n";

// A square loop of side s in the plane z.
VcLoop* Square(double s, double z = 0.0, double at = 0.0) {
    // The corners run counterclockwise seen from +z, starting at (at, at), and the last line
    // returns to the first corner through (k + 1) % 4. Square(0.1, 0, 0.2) goes (0.2, 0.2), (0.3,
    // 0.2), (0.3, 0.3), (0.2, 0.3) and back. The caller releases the loop.
    VcLoop* loop = NewStepLoop();
    const VcPoint3D p[] = {{at, at, z}, {at + s, at, z}, {at + s, at + s, z}, {at, at + s, z}};
    for (int k = 0; k < 4; ++k)
        AppendCurve(loop, bsp_makeline(MakeStructPt(p[k]), MakeStructPt(p[(k + 1) % 4])));
    return loop;
}

// Keep the whole struct alive while the entity is in use: the group is held here, the entity is
// only a plain pointer taken from its children. It stays null when the conversion adds no child,
// which is how the tests recognise a refused surface.
struct Made {
    std::unique_ptr<VcGroup> group = std::make_unique<VcGroup>();
    VcEntity* entity = nullptr; // the group's last child
};

// The face's geometry through the dispatcher, with `loopCount` loops.
Made Convert(steptest::Loaded& l, std::uint64_t surface, int loopCount, short reversed = 0) {
    Made m;
    auto** loops = loopCount ? new VcLoop*[loopCount] : nullptr;
    // The first loop is the unit square, the later ones are small squares on its diagonal. With
    // three loops the inner ones cover 0.2 to 0.3 and 0.4 to 0.5, so they lie inside the outer
    // loop and do not touch each other.
    for (int i = 0; i < loopCount; ++i)
        loops[i] = Square(i == 0 ? 1.0 : 0.1, 0.0, i == 0 ? 0.0 : 0.2 * i);
    StepSurfaceToEntity(l.load, l.At(surface), m.group.get(), loops, reversed, loopCount);
    // The array is released here, yet tests look at the face's outerLoop after Convert has
    // returned. A conversion must therefore not leave the face pointing at a loop that is deleted
    // by this call.
    DeleteLoops(loops, loopCount);
    const std::vector<VcEntity*> children = steptest::Children(m.group.get());
    m.entity = children.empty() ? nullptr : children.back();
    return m;
}

// This evaluates the untrimmed record, so the face's loops have no influence on what is measured.
VcPoint3D SfAt(const VK_SURFACE* s, double u, double v) {
    VK_POINT p{};
    VK_NURB_CalcPtNurbSf(s, u, v, 1, 1, &p);
    return MakeClassPt(p);
}

// The largest of f over a grid of points of the record.
double MaxOver(const VK_SURFACE* s, const std::function<double(const VcPoint3D&)>& f) {
    // The parameter range goes from the first stored knot to the last one, whatever values the
    // knots have; the field named last is an index, not a count.
    const double u0 = s->knotsU->data[0], u1 = s->knotsU->data[s->knotsU->last];
    const double v0 = s->knotsV->data[0], v1 = s->knotsV->data[s->knotsV->last];
    // The grid has 13 by 13 points and includes both ends of each range. Absolute values are
    // compared, so f may return a signed deviation such as radius minus 1. Some callers ignore the
    // result and use f to collect extremes along the way.
    double worst = 0.0;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j)
            worst = std::max(
                worst, std::fabs(f(SfAt(s, u0 + (u1 - u0) * i / 12, v0 + (v1 - v0) * j / 12))));
    return worst;
}

// The end pointer is one past the last index. Four knots have last = 3, and all four are copied.
std::vector<double> KnotsU(const VK_SURFACE* s) {
    return {s->knotsU->data, s->knotsU->data + s->knotsU->last + 1};
}

// The result is null for an analytic face and also for a null entity, since dynamic_cast passes
// null through; one check by the caller covers both. The record still belongs to the face and must
// not be deleted through this pointer.
VK_SURFACE* NurbsOf(VcEntity* e) {
    auto* n = dynamic_cast<VcNurbSf*>(e);
    return n ? n->surface : nullptr;
}

} // namespace

// Surfaces with an analytic form must arrive as VcPrimSf with the matching kind and name. The one
// exception here is the torus whose tube radius exceeds its main radius, which must arrive as a
// VcNurbSf.
TEST(StepSurfaceConv, ElementarySurfacesAsAnalyticFaces) {
    steptest::Loaded l(kFrame + "#10=PLANE('',#5);\n"
                                "#11=CYLINDRICAL_SURFACE('',#4,2.123456789);\n"
                                "#12=CONICAL_SURFACE('',#4,1.,0.5);\n"
                                "#13=SPHERICAL_SURFACE('',#4,3.);\n"
                                "#14=TOROIDAL_SURFACE('',#4,5.,1.);\n");
    // A plane without axes: z up, x along (1, 0, 0); the face's sense.
    for (short reversed : {0, 1}) {
        const Made m = Convert(l, 10, 1, reversed);
        auto* f = dynamic_cast<VcPrimSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, VD_PRIM_PLANE);
        EXPECT_EQ(steptest::NameOf(f), "Plane");
        EXPECT_EQ(f->plane->axis.z, 1.0);
        EXPECT_EQ(f->plane->refDirection.x, 1.0);
        // The stored flag is the inverse of the argument: reversed 0 gives sense 1, reversed 1
        // gives sense 0.
        EXPECT_EQ(f->plane->sense, reversed ? 0 : 1);
    }
    const struct {
        std::uint64_t id;
        short kind;
        const char* name;
    } kinds[] = {{11, VD_PRIM_CYLINDER, "Cylindrical Surface"},
                 {12, VD_PRIM_CONE, "Conical Surface"},
                 {13, VD_PRIM_SPHERE, "Spherical Surface"},
                 {14, VD_PRIM_TORUS, "Toroidal Surface"}};
    for (const auto& k : kinds) {
        const Made m = Convert(l, k.id, 3);
        auto* f = dynamic_cast<VcPrimSf*>(m.entity);
        ASSERT_NE(f, nullptr) << k.name;
        EXPECT_EQ(f->kind, k.kind);
        EXPECT_EQ(steptest::NameOf(f), k.name);
        EXPECT_NE(f->outerLoop, nullptr);
        // Three loops went in; one serves as the outer bound, which leaves two to be counted as
        // inner.
        EXPECT_EQ(f->innerCount, 2);
    }
    // The entity cuts the radius after the seventh decimal, the record not.
    const Made cylinder = Convert(l, 11, 1);
    // Exact comparison tells cutting from rounding: 2.123456789 cut after seven decimals is
    // 2.1234567, while rounding would give 2.1234568. Cylinders keep their radius in the cone
    // field, just as StepCylinderRecord below returns a VK_CONE.
    EXPECT_EQ(dynamic_cast<VcPrimSf*>(cylinder.entity)->cone->radius, 2.1234567);
    VK_CONE* record = StepCylinderRecord(l.load, l.At(11), 0);
    EXPECT_EQ(record->radius, 2.123456789);
    delete record;
    {
        // A tube wider than its distance from the axis: a NURBS face on the
        // exact torus.
        steptest::Loaded d(kFrame + "#15=TOROIDAL_SURFACE('',#4,1.,5.);\n");
        const Made m = Convert(d, 15, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Toroidal Surface");
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        // The tube circle of radius 5 around rho = 1 crosses the axis, and rho cannot be negative,
        // so a point beyond the axis has to be measured from -1. At x = 1 - 5 = -4, rho is 4: the
        // first term gives |3 - 5| = 2, the second |5 - 5| = 0, and the smaller one is the true
        // deviation.
        EXPECT_LT(MaxOver(s,
                          [](const VcPoint3D& p) {
                              const double rho = std::hypot(p.x, p.y);
                              return std::min(std::fabs(std::hypot(rho - 1.0, p.z) - 5.0),
                                              std::fabs(std::hypot(rho + 1.0, p.z) - 5.0));
                          }),
                  1e-9);
    }
    // No loops: the whole sphere, bounded by its seam.
    auto* bare =
        dynamic_cast<VcPrimSf*>(StepSphereSurface(l.load, l.At(13), 0, nullptr, nullptr, 0));
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare->outerLoop, nullptr);
    // The face came straight from the converter and no Made holds it, so the test deletes it
    // itself.
    delete bare;
}

// With the degrees flag at 0 both converters go by the size of the number, but not by the same
// limit. They agree on 0.5, taken as radians (28.648 degrees), and on 30, taken as degrees. For
// 3.0 the surface keeps 3 degrees while the record reads radians and gives 171.887. With the flag
// at 1 the number is kept as it is.
TEST(StepSurfaceConv, ConeAnglesByTheFilesUnit) {
    const struct {
        double stored;
        short degrees;
        double surface; // StepConeSurface
        double record;  // StepConeRecord
    } cases[] = {
        {0.5, 0, 0.5 * 180 / std::numbers::pi, 0.5 * 180 / std::numbers::pi},
        {30.0, 0, 30.0, 30.0},
        {3.0, 0, 3.0, 3.0 * 180 / std::numbers::pi},
        {3.0, 1, 3.0, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // std::to_string writes six decimals, which is exact for the values in this table. A case
        // with more digits would reach the text shortened.
        steptest::Loaded l(kFrame + "#12=CONICAL_SURFACE('',#4,1.," + std::to_string(c.stored) +
                           ");\n");
        // The flag is set after loading and before the first conversion, so the case decides the
        // unit and not the text.
        l.load.StepAnglesInDegrees = c.degrees;
        auto* f =
            dynamic_cast<VcPrimSf*>(StepConeSurface(l.load, l.At(12), 0, nullptr, nullptr, 0));
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->cone->semiAngle, c.surface, 1e-9);
        delete f;
        VK_CONE* r = StepConeRecord(l.load, l.At(12), 0);
        EXPECT_NEAR(r->semiAngle, c.record, 1e-9);
        delete r;
    }
}

// A right angle gives no cone: its tangent is unbounded, and a mesh of it
// stretches past any model. The face is left out with a note.
TEST(StepSurfaceConv, ConeOfARightAngleIsRefused) {
    const struct {
        // The angle is kept as text so that the right angle in radians arrives with all its
        // digits; std::to_string would shorten it to 1.570796, which is slightly less than a right
        // angle.
        const char* stored;
        short degrees;
    } cases[] = {{"90.", 1}, {"1.5707963267948966", 0}, {"-90.", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        steptest::Loaded l(kFrame + "#12=CONICAL_SURFACE('',#4,1.," + c.stored + ");\n");
        l.load.StepAnglesInDegrees = c.degrees;
        EXPECT_EQ(StepConeSurface(l.load, l.At(12), 0, nullptr, nullptr, 0), nullptr);
        // This has to be a fatal check, because back() on an empty list is undefined. The newest
        // note is the one examined.
        ASSERT_FALSE(l.load.Notes().empty());
        EXPECT_NE(l.load.Notes().back().find("gives no cone"), std::string::npos)
            << l.load.Notes().back();
    }
}

// A B-spline face whose sense is reversed (same_sense false) faces against
// its surface's normal: its mesh turns to the other side, over the same
// area.
TEST(StepSurfaceConv, ReversedBSplineFaceMeshesToTheOtherSide) {
    for (short reversed : {0, 1}) {
        SCOPED_TRACE(reversed);
        steptest::Loaded l(kFrame + kPatch);
        Made m = Convert(l, 30, 1, reversed);
        auto* face = dynamic_cast<VcNurbSf*>(m.entity);
        ASSERT_NE(face, nullptr);
        VcGL gl;
        gl.view.INITSCALE = 1;
        gl.view.SCALE = 0.01;
        ASSERT_EQ(face->MakeMesh(&gl, 0), 0);
        ASSERT_NE(face->GetMesh(), nullptr);
        double area = 0.0, side = 0.0;
        VgForEach<VcTriSet>(face->GetMesh()->triSets, [&](const VcTriSet& set) {
            for (unsigned t = 0; t < set.triangleCount; ++t) {
                const VcTriangleRef tri = set.triangles[t];
                VcPoint3D p[3];
                // Vertex indices count within their own triangle set, so positions must come from
                // the same set as the triangle.
                for (int k = 0; k < 3; ++k)
                    p[k] = set.vertices[tri.vertexIndex[k]].position;
                // The cross product is as long as twice the triangle's area, and its z is positive
                // when the corners run counterclockwise seen from +z. The corners (0,0), (1,0),
                // (1,1) give n.z = 1 and add 0.5 to both sums. If only some triangles were turned,
                // the area would still be 1 but side would fall between -1 and 1. The parentheses
                // are needed, as ^ binds more loosely than minus.
                const VcPoint3D n = (p[1] - p[0]) ^ (p[2] - p[0]);
                area += n.GetLength() / 2.0;
                side += n.z / 2.0;
            }
        });
        EXPECT_NEAR(area, 1.0, 1e-6);
        EXPECT_NEAR(side, reversed ? -1.0 : 1.0, 1e-6);
    }
}

TEST(StepSurfaceConv, BSplineNetsKnotsAndWeights) {
    // Three rows of five points: the unequal counts make an exchange of u and v show up in lastRow
    // and lastCol below. Only the shape of this net matters, not where its points lie.
    const std::string net35 = "((#1,#6,#7,#8,#9),(#1,#6,#7,#8,#9),(#1,#6,#7,#8,#9))";
    steptest::Loaded l(
        kFrame + kPatch +
        // A rational patch: the quarter cylinder of radius 1 about z, as a
        // complex instance.
        "#20=CARTESIAN_POINT('',(1.,0.,0.));\n#21=CARTESIAN_POINT('',(1.,1.,0.));\n"
        "#22=CARTESIAN_POINT('',(0.,1.,0.));\n#23=CARTESIAN_POINT('',(1.,0.,1.));\n"
        "#24=CARTESIAN_POINT('',(1.,1.,1.));\n#25=CARTESIAN_POINT('',(0.,1.,1.));\n"
        "#31=(BOUNDED_SURFACE()B_SPLINE_SURFACE(2,1,((#20,#23),(#21,#24),(#22,#25)),"
        ".UNSPECIFIED.,.F.,.F.,.F.)B_SPLINE_SURFACE_WITH_KNOTS((3,3),(2,2),(0.,1.),(0.,1.),"
        ".UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_SURFACE(((1.,1.),"
        "(0.7071067811865476,0.7071067811865476),(1.,1.)))REPRESENTATION_ITEM('')SURFACE());\n"
        "#32=UNIFORM_SURFACE('',3,1,((#1,#6),(#1,#6),(#1,#6),(#1,#6)),.UNSPECIFIED.,.F.,.F.,.F.);"
        "\n#33=QUASI_UNIFORM_SURFACE('',2,2," +
        net35 +
        ",.UNSPECIFIED.,.F.,.F.,.F.);\n"
        "#34=BEZIER_SURFACE('',3,3,((#1,#6,#7,#8),(#1,#6,#7,#8),(#1,#6,#7,#8),(#1,#6,#7,#8)),"
        ".UNSPECIFIED.,.F.,.F.,.F.);\n"
        "#35=QUASI_UNIFORM_SURFACE('',2,2,((#1,#6,#7,#8,#9),(#1,#6,#7,#8,#9),(#1,#6,#7,#8,#9),"
        "(#1,#6,#7,#8,#9),(#1,#6,#7,#8,#9)),.UNSPECIFIED.,.F.,.F.,.F.);\n");
    {
        const Made m = Convert(l, 30, 1);
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(steptest::NameOf(m.entity), "BSpline Surface");
        // A net without weights carries the marker VK_NO_WEIGHT in w, not a weight of 1.
        EXPECT_EQ(s->net->rows[0][0].w, VK_NO_WEIGHT);
        // The multiplicities (2,2) on the values (0,1) are written out as 0, 0, 1, 1: two points
        // plus degree 1 plus 1 make four knots.
        EXPECT_EQ(KnotsU(s), (std::vector<double>{0, 0, 1, 1}));
    }
    {
        const Made m = Convert(l, 31, 1);
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        // Row 1 is the middle control point (1, 1, 0). The record stores coordinates already
        // multiplied by the weight, so x is 1 times 0.7071 and equals w.
        const VK_CPOINT& c = s->net->rows[1][0];
        EXPECT_DOUBLE_EQ(c.w, 0.7071067811865476);
        EXPECT_DOUBLE_EQ(c.x, 0.7071067811865476);
        // This fails if the weights are lost: without them the middle of the arc would be (0.75,
        // 0.75), about 1.061 from the axis instead of 1.
        EXPECT_LT(MaxOver(s, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 1.0; }), 1e-12);
    }
    // Uniform knots: the entity's rule and the record's rule.
    {
        const Made m = Convert(l, 32, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Uniform Surface");
        const std::vector<double> k = KnotsU(NurbsOf(m.entity));
        ASSERT_EQ(k.size(), 8u);
        // Four points of degree 3 need eight knots. The entity's rule divides by 6 and holds the
        // end at 1: 0, 1/6, up to 5/6, 1, 1. The record's rule below divides by 8 and stops at
        // 7/8, so the two arrays are not interchangeable.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(k[i], i < 6 ? i / 6.0 : 1.0, 1e-15);
        VK_SURFACE* r = StepUniformNurbs(l.load, l.At(32));
        const std::vector<double> kr = KnotsU(r);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(kr[i], i / 8.0, 1e-15);
        // The record was requested directly and belongs to no face, so it is released here.
        bsp_sfdel(r);
    }
    {
        const Made m = Convert(l, 33, 1);
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(steptest::NameOf(m.entity), "QuasiUniform Surface");
        EXPECT_EQ(s->net->lastRow, 2); // three rows in u
        EXPECT_EQ(s->net->lastCol, 4); // five points in v
        const std::vector<double> kv(s->knotsV->data, s->knotsV->data + s->knotsV->last + 1);
        // Five points of degree 2 need eight knots: each end is repeated three times, and the two
        // left over divide the range into equal thirds.
        const double want[] = {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
        ASSERT_EQ(kv.size(), 8u);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(kv[i], want[i], 1e-15);
    }
    {
        const Made m = Convert(l, 34, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Bezier Surface");
        EXPECT_EQ(KnotsU(NurbsOf(m.entity)), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    }
    // Three loops: one outer and two inner, for a free-form face too.
    {
        const Made m = Convert(l, 30, 3);
        auto* f = dynamic_cast<VcNurbSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->outerLoop, nullptr);
        EXPECT_EQ(f->innerCount, 2);
    }
}

TEST(StepSurfaceConv, DamagedNetsAreRefusedWithANote) {
    const struct {
        const char* name;
        std::string data;
        // A fragment that must occur in the first note. Rows are counted from one in the text, so
        // the short second row is reported as "row 2".
        const char* note;
    } cases[] = {
        {"ragged rows",
         "#30=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#7),(#6)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),"
         "(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n",
         "row 2"},
        {"u multiplicities past the knot array",
         "#30=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#1,#7),(#6,#8)),.UNSPECIFIED.,.F.,.F.,.F.,(2,"
         "7),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n",
         "multiplicities"},
        {"weights of fewer rows than the net",
         "#30=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#1,#7),(#6,#8)),.UNSPECIFIED.,.F.,.F.,.F.)"
         "B_SPLINE_SURFACE_WITH_KNOTS((2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)GEOMETRIC_"
         "REPRESENTATION_ITEM()RATIONAL_B_SPLINE_SURFACE(((1.,1.)))REPRESENTATION_ITEM('')"
         "SURFACE());\n",
         "weights have 1 rows"},
        {"a short weight row",
         "#30=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#1,#7),(#6,#8)),.UNSPECIFIED.,.F.,.F.,.F.)"
         "B_SPLINE_SURFACE_WITH_KNOTS((2,2),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.)GEOMETRIC_"
         "REPRESENTATION_ITEM()RATIONAL_B_SPLINE_SURFACE(((1.,1.),(1.)))REPRESENTATION_ITEM('')"
         "SURFACE());\n",
         "weights number"},
        {"an offset of a free-form surface", kPatch + "#40=OFFSET_SURFACE('',#30,1.,.F.);\n",
         "free-form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steptest::Loaded l(kFrame + c.data);
        // The id is chosen by looking for "#40=" in the case's text. A new case must define its
        // surface as #30, or as #40 when it is built on another surface.
        const Made m = Convert(l, c.data.find("#40=") != std::string::npos ? 40 : 30, 1);
        EXPECT_EQ(m.entity, nullptr);
        ASSERT_FALSE(l.load.Notes().empty());
        EXPECT_NE(l.load.Notes().front().find(c.note), std::string::npos) << l.load.Notes().front();
    }
}

TEST(StepSurfaceConv, SweptSurfacesFollowTheirProfile) {
    steptest::Loaded l(
        kFrame +
        // A line from (2, 0, 0) to (2, 0, 1) turned about z: a cylinder of radius 2.
        "#10=CARTESIAN_POINT('',(2.,0.,0.));\n#11=VECTOR('',#2,1.);\n#12=LINE('',#10,#11);\n"
        "#13=AXIS1_PLACEMENT('',#1,$);\n#14=SURFACE_OF_REVOLUTION('',#12,#13);\n"
        // A unit circle extruded along (0, 0, 2) of magnitude 5.
        "#20=CIRCLE('',#4,1.);\n#21=DIRECTION('',(0.,0.,2.));\n#22=VECTOR('',#21,5.);\n"
        "#23=SURFACE_OF_LINEAR_EXTRUSION('',#20,#22);\n");
    {
        const Made m = Convert(l, 14, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Revolution Surface");
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        // The profile line runs parallel to the axis at distance 2, so every sampled point should
        // have that distance from z.
        EXPECT_LT(MaxOver(s, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 2.0; }), 1e-9);
    }
    {
        VK_SURFACE* s = StepExtrusionNurbs(l.load, l.At(23));
        ASSERT_NE(s, nullptr);
        EXPECT_LT(MaxOver(s, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 1.0; }), 1e-9);
        double top = 0.0;
        // MaxOver serves only as a walk over the grid here. Its last step lands on the end knot
        // itself, so the true top is sampled; a direction of (0, 0, 2) used without normalising
        // would give 10.
        MaxOver(s, [&](const VcPoint3D& p) { return top = std::max(top, p.z); });
        // The vector's own length: magnitude 5 along the unit direction.
        EXPECT_NEAR(top, 5.0, 1e-12);
        bsp_sfdel(s);
    }
    {
        // The face's loops at z = 7 lie past the vector: the surface reaches them.
        Made m;
        // Convert places its loops at z = 0, so this case builds its own and calls the dispatcher
        // directly. The vector alone would end at z = 5.
        auto** loops = new VcLoop* [1] { Square(0.5, 7.0) };
        StepSurfaceToEntity(l.load, l.At(23), m.group.get(), loops, 0, 1);
        DeleteLoops(loops, 1);
        m.entity = steptest::Children(m.group.get()).back();
        EXPECT_EQ(steptest::NameOf(m.entity), "Extrusion Surface");
        VK_SURFACE* s = NurbsOf(m.entity);
        ASSERT_NE(s, nullptr);
        double top = -1e9, bottom = 1e9;
        MaxOver(s, [&](const VcPoint3D& p) {
            top = std::max(top, p.z);
            bottom = std::min(bottom, p.z);
            return 0.0;
        });
        // Together with the next check this puts the loop's height between the lowest and highest
        // sampled point, whichever way the surface was lengthened.
        EXPECT_GE(top, 7.0);
        EXPECT_LE(bottom, 7.0);
        EXPECT_LT(MaxOver(s, [](const VcPoint3D& p) { return std::hypot(p.x, p.y) - 1.0; }), 1e-9);
    }
}

TEST(StepSurfaceConv, ReplicasOffsetsAndBoundedSurfaces) {
    steptest::Loaded l(
        kFrame + kPatch +
        "#40=CARTESIAN_POINT('',(0.,0.,4.));\n"
        "#41=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',$,$,#40,$,$);\n"
        "#42=PLANE('',#4);\n#43=SURFACE_REPLICA('',#42,#41);\n#44=SURFACE_REPLICA('',#30,#41);\n"
        "#45=OFFSET_SURFACE('',#42,1.5,.F.);\n"
        "#46=CYLINDRICAL_SURFACE('',#4,2.);\n#47=OFFSET_SURFACE('',#46,-0.5,.F.);\n"
        // A curve-bounded plane: an outer square and an inner one.
        "#50=POLYLINE('',(#1,#6,#8,#7,#1));\n#51=CARTESIAN_POINT('',(0.2,0.2,0.));\n"
        "#52=CARTESIAN_POINT('',(0.4,0.2,0.));\n#53=CARTESIAN_POINT('',(0.4,0.4,0.));\n"
        "#54=POLYLINE('',(#51,#52,#53,#51));\n"
        "#55=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#50);\n"
        "#56=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#54);\n"
        "#57=OUTER_BOUNDARY_CURVE('',(#55),.F.);\n#58=BOUNDARY_CURVE('',(#56),.F.);\n"
        "#59=CURVE_BOUNDED_SURFACE('',#42,(#57,#58),.F.);\n"
        "#60=CURVE_BOUNDED_SURFACE('',#30,(#57,#58,#58),.F.);\n"
        "#61=RECTANGULAR_TRIMMED_SURFACE('',#30,0.,0.5,0.,0.5,.T.,.T.);\n"
        "#62=RECTANGULAR_TRIMMED_SURFACE('',#42,0.,0.5,0.,0.5,.T.,.T.);\n");
    {
        // A replica of a plane: the parent's kind and name, moved up 4.
        const Made m = Convert(l, 43, 1);
        auto* f = dynamic_cast<VcPrimSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(steptest::NameOf(f), "Plane");
        // The operator gives only an origin, (0, 0, 4), and leaves its axes unset, so the plane is
        // shifted without being turned.
        EXPECT_EQ(f->plane->location.z, 4.0);
    }
    {
        const Made m = Convert(l, 44, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Replica Surface");
        ASSERT_NE(NurbsOf(m.entity), nullptr);
        // The patch's corner at (u, v) = (1, 1) is (1, 1, 0), and the shift by 4 takes it to (1,
        // 1, 4).
        EXPECT_EQ(SfAt(NurbsOf(m.entity), 1, 1), VcPoint3D(1, 1, 4));
    }
    {
        const Made m = Convert(l, 45, 1);
        auto* f = dynamic_cast<VcPrimSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->plane->location.z, 1.5);
        const Made n = Convert(l, 47, 1);
        auto* g = dynamic_cast<VcPrimSf*>(n.entity);
        ASSERT_NE(g, nullptr);
        // The signed distance is added to the radius: 2 - 0.5 = 1.5. For the plane above, it moves
        // the location along the normal instead.
        EXPECT_EQ(g->cone->radius, 1.5);
    }
    {
        // The face's own loops are not used: the boundaries are.
        const Made m = Convert(l, 59, 3);
        auto* f = dynamic_cast<VcPrimSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, VD_PRIM_PLANE);
        EXPECT_EQ(steptest::NameOf(f), "CurveBoundary Surface");
        // Convert passed three loops, which would have given two inner ones. A count of 1 shows
        // that #57 and #58 were used in their place.
        EXPECT_EQ(f->innerCount, 1);
        // The outer boundary has a single segment, and its five-point polyline stays one curve
        // instead of being split into four lines.
        EXPECT_EQ(CurveCount(f->outerLoop), 1u);
    }
    {
        const Made m = Convert(l, 60, 1);
        auto* f = dynamic_cast<VcNurbSf*>(m.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(steptest::NameOf(f), "BSpline Surface");
        // The inner boundary #58 is listed twice and counted twice; repeated boundaries are not
        // merged.
        EXPECT_EQ(f->innerCount, 2);
    }
    {
        const Made m = Convert(l, 61, 1);
        EXPECT_EQ(steptest::NameOf(m.entity), "Trimmed Surface");
        EXPECT_NE(NurbsOf(m.entity), nullptr);
        // An elementary basis keeps its face too.
        const Made n = Convert(l, 62, 1);
        auto* f = dynamic_cast<VcPrimSf*>(n.entity);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, VD_PRIM_PLANE);
    }
}

TEST(StepSurfaceConv, AFaceBoundByAVertexAloneIsTheWholeSurface) {
    // A closed surface whose face is bounded by one vertex loop: the vertex
    // bounds nothing, the face gets the surface's own boundary.
    steptest::Loaded l(kFrame + kPatch);
    auto** loops = new VcLoop* [1] { NewStepLoop() };
    // A line from a point to itself stands in for the vertex, so the loop holds one curve of no
    // length.
    AppendCurve(loops[0], bsp_makeline(MakeStructPt({0, 0, 0}), MakeStructPt({0, 0, 0})));
    Made m;
    StepSurfaceToEntity(l.load, l.At(30), m.group.get(), loops, 0, 1);
    DeleteLoops(loops, 1);
    auto* f = dynamic_cast<VcNurbSf*>(steptest::Children(m.group.get()).back());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->outerLoop, nullptr);
    // The loop passed in had one curve, so more than one means the boundary was replaced. A
    // missing curve list counts as 0 and fails the check without being dereferenced.
    EXPECT_GT(f->outerLoop->modelCurves ? f->outerLoop->modelCurves->GetSize() : 0, 1);
}
