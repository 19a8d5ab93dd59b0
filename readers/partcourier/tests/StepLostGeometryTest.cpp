// Geometry that real files hold and a load must not lose in silence: whole
// closed faces, boundaries written the plain way, and the messages of what
// a load leaves out. Each case is a small file through the model, to the
// mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

#include "StepTestSupport.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Shaded {
    short result = 0;
    VcMinMax loaded; // before meshing
    VcMinMax box;
    int faces = 0; // faces with a mesh
    double area = 0;
};

// The file loaded through the model as a view opens it, meshed, its box and
// its meshes' area.
Shaded LoadAndMesh(const std::string& name, const std::string& data) {
    const auto path = steptest::WriteFile("step-lost", name, steptest::Part21(data));
    dvtest::Loaded l = dvtest::LoadFile(path.string());
    Shaded s;
    s.result = l.result;
    if (l.result != 0 || !l.First())
        return s;
    VcFile* doc = l.First();
    doc->SetMBox();
    doc->GetMBox(&s.loaded);
    doc->MakeMesh(l.gl.get());
    doc->SetMBox();
    doc->GetMBox(&s.box);
    std::vector<VcEntity*> todo = steptest::Entities(doc);
    while (!todo.empty()) {
        VcEntity* e = todo.back();
        todo.pop_back();
        if (dynamic_cast<VcGroup*>(e)) {
            for (VcEntity* c : steptest::Children(e))
                todo.push_back(c);
            continue;
        }
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        e->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
        s.faces += facets > 0 ? 1 : 0;
        s.area += area;
    }
    return s;
}

void ExpectBox(const VcMinMax& box, const VcPoint3D& lo, const VcPoint3D& hi, double tol) {
    EXPECT_NEAR(box.min.x, lo.x, tol);
    EXPECT_NEAR(box.min.y, lo.y, tol);
    EXPECT_NEAR(box.min.z, lo.z, tol);
    EXPECT_NEAR(box.max.x, hi.x, tol);
    EXPECT_NEAR(box.max.y, hi.y, tol);
    EXPECT_NEAR(box.max.z, hi.z, tol);
}

const std::string kPlace = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n"
                           "#3=DIRECTION('',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n";

} // namespace

// A sphere or torus face bounded by one vertex is the whole closed surface:
// it shades all round, and its box is the surface's, not the vertex.
TEST(StepLostGeometry, AFaceBoundByAVertexIsTheWholeClosedSurface) {
    struct Case {
        const char* name;
        const char* surface; // #5
        const char* vertex;  // the point on it
        VcPoint3D lo, hi;
        double area;
        int faces = 1;
    };
    const Case cases[] = {
        {"sphere",
         "SPHERICAL_SURFACE('',#4,10.)",
         "(0.,0.,10.)",
         {-10, -10, -10},
         {10, 10, 10},
         4 * kPi * 100},
        {"torus",
         "TOROIDAL_SURFACE('',#4,20.,5.)",
         "(25.,0.,0.)",
         {-25, -25, -5},
         {25, 25, 5},
         4 * kPi * kPi * 100},
        // A tube wider than its distance from the axis: the outer part and
        // the inner one, r times the integral of |R + r cos a| round both.
        {"spindle torus",
         "TOROIDAL_SURFACE('',#4,5.,10.)",
         "(15.,0.,0.)",
         {-15, -15, -10},
         {15, 15, 10},
         2 * kPi * 10 * (10 * kPi / 3 + 20 * std::sqrt(3.0)),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shaded s =
            LoadAndMesh(std::string(c.name) + ".stp",
                        kPlace + "#5=" + c.surface + ";\n#6=CARTESIAN_POINT(''," + c.vertex +
                            ");\n#7=VERTEX_POINT('',#6);\n#8=VERTEX_LOOP('',#7);\n"
                            "#9=FACE_BOUND('',#8,.T.);\n"
                            "#10=ADVANCED_FACE('',(#9),#5,.T.);\n");
        ASSERT_EQ(s.result, 0);
        EXPECT_EQ(s.faces, c.faces);
        ExpectBox(s.box, c.lo, c.hi, 0.05);
        EXPECT_NEAR(s.area, c.area, 0.02 * c.area);
    }
}

// A sphere's cap bounded by one circle, and a torus's outer half bounded by
// its top and bottom circles, bulge beyond their loops: the face's box holds
// the bulge as loaded (so a first fit does not cut it) and once shaded.
TEST(StepLostGeometry, TrimmedFacesAreBoxedByTheirBulge) {
    // A closed circle edge as loop #13 + k: its centre #6 + k, start #9 + k.
    auto Circle = [](int k, const std::string& centre, const std::string& radius,
                     const std::string& start, const char* sense) {
        auto n = [k](int i) { return "#" + std::to_string(i + k); };
        return n(6) + "=CARTESIAN_POINT('',(" + centre + "));\n" + n(7) +
               "=AXIS2_PLACEMENT_3D(''," + n(6) + ",#2,#3);\n" + n(8) + "=CIRCLE(''," + n(7) + "," +
               radius + ");\n" + n(9) + "=CARTESIAN_POINT('',(" + start + "));\n" + n(10) +
               "=VERTEX_POINT(''," + n(9) + ");\n" + n(11) + "=EDGE_CURVE(''," + n(10) + "," +
               n(10) + "," + n(8) + ",.T.);\n" + n(12) + "=ORIENTED_EDGE('',*,*," + n(11) + "," +
               sense + ");\n" + n(13) + "=EDGE_LOOP('',(" + n(12) + "));\n";
    };
    const struct {
        const char* name;
        std::string data;
        double area;
        VcPoint3D lo, hi;
    } cases[] = {
        {"cap",
         "#5=SPHERICAL_SURFACE('',#4,10.);\n" + Circle(0, "0.,0.,6.", "8.", "8.,0.,6.", ".T.") +
             "#14=FACE_OUTER_BOUND('',#13,.T.);\n#15=ADVANCED_FACE('',(#14),#5,.T.);\n",
         2 * kPi * 10 * 4,
         {-8, -8, 6},
         {8, 8, 10}},
        {"outer half torus",
         "#5=TOROIDAL_SURFACE('',#4,20.,5.);\n" + Circle(0, "0.,0.,5.", "20.", "20.,0.,5.", ".F.") +
             Circle(10, "0.,0.,-5.", "20.", "20.,0.,-5.", ".T.") +
             "#14=FACE_BOUND('',#13,.T.);\n#24=FACE_BOUND('',#23,.T.);\n"
             "#15=ADVANCED_FACE('',(#14,#24),#5,.T.);\n",
         2 * kPi * 5 * (kPi * 20 + 2 * 5),
         {-25, -25, -5},
         {25, 25, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shaded s = LoadAndMesh(std::string(c.name) + ".stp", kPlace + c.data);
        ASSERT_EQ(s.result, 0);
        ASSERT_EQ(s.faces, 1);
        // The other side of the surface would be far off (the inner half
        // torus 1660); the mesh's chords take up to 3 %.
        EXPECT_NEAR(s.area, c.area, 0.03 * c.area);
        ExpectBox(s.loaded, c.lo, c.hi, 1e-6);
        // Within the drawing tolerance of the extremes.
        ExpectBox(s.box, c.lo, c.hi, 0.2);
    }
}

// A curve-bounded surface whose boundaries are all plain boundary curves, as
// CAD programs write them: the widest is the outer boundary, the others
// holes.
TEST(StepLostGeometry, PlainBoundaryCurvesBoundACurveBoundedSurface) {
    const std::string square = "#10=CARTESIAN_POINT('',(0.,0.,0.));\n"
                               "#11=CARTESIAN_POINT('',(10.,0.,0.));\n"
                               "#12=CARTESIAN_POINT('',(10.,10.,0.));\n"
                               "#13=CARTESIAN_POINT('',(0.,10.,0.));\n"
                               "#14=POLYLINE('',(#10,#11,#12,#13,#10));\n"
                               "#15=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#14);\n"
                               "#16=BOUNDARY_CURVE('',(#15),.F.);\n"
                               "#17=OUTER_BOUNDARY_CURVE('',(#15),.F.);\n"
                               "#20=CARTESIAN_POINT('',(2.,2.,0.));\n"
                               "#21=CARTESIAN_POINT('',(4.,2.,0.));\n"
                               "#22=CARTESIAN_POINT('',(4.,4.,0.));\n"
                               "#23=CARTESIAN_POINT('',(2.,4.,0.));\n"
                               "#24=POLYLINE('',(#20,#21,#22,#23,#20));\n"
                               "#25=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#24);\n"
                               "#26=BOUNDARY_CURVE('',(#25),.F.);\n#5=PLANE('',#4);\n";
    const struct {
        const char* name;
        const char* bounds;
        double area;
    } cases[] = {
        {"one", "(#16)", 100},
        {"outer", "(#17)", 100},
        {"outer-hole", "(#17,#26)", 96},
        {"hole-first", "(#26,#16)", 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shaded s = LoadAndMesh(std::string("bounded-") + c.name + ".stp",
                                     kPlace + square + "#30=CURVE_BOUNDED_SURFACE(''," + "#5," +
                                         c.bounds + ",.F.);\n");
        ASSERT_EQ(s.result, 0);
        EXPECT_EQ(s.faces, 1);
        ExpectBox(s.box, {0, 0, 0}, {10, 10, 0}, 1e-6);
        // The plane facetter comes within a thousandth of the area.
        EXPECT_NEAR(s.area, c.area, 1e-3 * c.area);
    }
}

// What a load leaves out is said with its kind and count; a file whose
// shapes all are of kinds the reader does not show fails with that.
TEST(StepLostGeometry, WhatALoadLeavesOutIsSaid) {
    const std::string wire = "#20=CARTESIAN_POINT('',(0.,0.,0.));\n"
                             "#21=CARTESIAN_POINT('',(5.,0.,0.));\n"
                             "#22=POLYLINE('',(#20,#21));\n"
                             "#23=GEOMETRIC_CURVE_SET('',(#22));\n";
    const std::string face = "#5=PLANE('',#4);\n#6=POLY_LOOP('',(#1,#11,#12));\n"
                             "#11=CARTESIAN_POINT('',(1.,0.,0.));\n"
                             "#12=CARTESIAN_POINT('',(0.,1.,0.));\n"
                             "#7=FACE_OUTER_BOUND('',#6,.T.);\n#8=ADVANCED_FACE('',(#7),#5,.T.);\n";
    // A part placed in an assembly through a mapped item whose shape is a
    // solid held in a plain shape representation (a leaf is read from a
    // B-rep representation only).
    const std::string sphere =
        "#5=SPHERICAL_SURFACE('',#4,10.);\n#6=CARTESIAN_POINT('',(0.,0.,10.));\n"
        "#7=VERTEX_POINT('',#6);\n#8=VERTEX_LOOP('',#7);\n#9=FACE_BOUND('',#8,.T.);\n"
        "#10=ADVANCED_FACE('',(#9),#5,.T.);\n#11=CLOSED_SHELL('',(#10));\n"
        "#12=MANIFOLD_SOLID_BREP('',#11);\n";
    const std::string mapped =
        steptest::kMillimetreContext + kPlace + sphere +
        "#20=SHAPE_REPRESENTATION('part',(#12,#4),#905);\n#21=REPRESENTATION_MAP(#4,#20);\n"
        "#22=MAPPED_ITEM('',#21,#4);\n#30=SHAPE_REPRESENTATION('assembly',(#22,#4),#905);\n"
        "#800=APPLICATION_CONTEXT('');\n#801=PRODUCT_CONTEXT('',#800,'');\n"
        "#802=PRODUCT_DEFINITION_CONTEXT('',#800,'');\n#810=PRODUCT('A','A','',(#801));\n"
        "#811=PRODUCT_DEFINITION_FORMATION('','',#810);\n"
        "#812=PRODUCT_DEFINITION('','',#811,#802);\n#813=PRODUCT_DEFINITION_SHAPE('','',#812);\n"
        "#814=SHAPE_DEFINITION_REPRESENTATION(#813,#30);\n#820=PRODUCT('P','P','',(#801));\n"
        "#821=PRODUCT_DEFINITION_FORMATION('','',#820);\n"
        "#822=PRODUCT_DEFINITION('','',#821,#802);\n#823=PRODUCT_DEFINITION_SHAPE('','',#822);\n"
        "#824=SHAPE_DEFINITION_REPRESENTATION(#823,#20);\n"
        "#830=NEXT_ASSEMBLY_USAGE_OCCURRENCE('I1','I1','',#812,#822,$);\n";
    // One record whose parameters nest deeper than the reader takes.
    const std::string deep =
        "#1=CARTESIAN_POINT(''," + std::string(300, '(') + "0." + std::string(300, ')') + ");\n";
    const struct {
        const char* name;
        std::string data;
        short result;
        const char* said;
        const char* why = "";
    } cases[] = {
        {"face-and-wire", kPlace + face + wire, 0, "left out: 1 geometric_set (wireframe)"},
        {"wire-only", kPlace + wire, 17, "left out: 1 geometric_set (wireframe)"},
        {"solid-in-a-plain-representation", mapped, 17,
         "left out: 1 manifold_solid_brep held in a shape_representation, which is not read"},
        {"one-record-nested-too-deep", deep, 17, "left out: 1 record that cannot be read (line ",
         "#1: parameters are nested too deeply)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dvtest::TraceCapture traces;
        const auto path = steptest::WriteFile("step-lost", std::string(c.name) + ".stp",
                                              steptest::Part21(c.data));
        const dvtest::Opened e = dvtest::Open(&::LoadSTEP, path.string());
        EXPECT_EQ(e.result, c.result);
        EXPECT_NE(traces.Last().find(c.said), std::string::npos) << traces.Last();
        EXPECT_NE(traces.Last().find(c.why), std::string::npos) << traces.Last();
    }
}
