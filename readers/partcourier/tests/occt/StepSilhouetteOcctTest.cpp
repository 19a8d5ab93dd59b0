// Each real STEP file loaded and shaded headless through OpenGL beside
// Open CASCADE's mesh of the same file drawn through the same view
// (test-only): the two silhouettes agree within a few pixels, so no face
// is missing or drawn where Open CASCADE has none.
#include <gtest/gtest.h>

#include <STEPControl_Reader.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/OcctPeerSupport.h"
#include "corvane/VgGVariable.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/TraceCapture.h"
#include "StepTestSupport.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and so does Open
// CASCADE its blocks (libTK*).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTK\n";
}

namespace {

using namespace occtpeer;

// Open CASCADE's mesh within a thousandth of the width looked at (the
// model's diagonal when 0).
std::vector<Tri> OcctTriangles(const std::string& path, double width) {
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!ReadShape(reader, path, shape))
        return {};
    Mesh(shape, 0.001 * (width > 0 ? width : Diagonal(shape)));
    return Triangles(shape, false);
}

// Every face under the list meshed at the view's tolerance; the count of
// faces that give no mesh.
int MeshAll(VcList* list, VcGL& gl) {
    int failed = 0;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* f = dynamic_cast<VcSurface*>(e))
            failed += f->MakeMesh(&gl, 0) != 0 || !f->GetMesh();
        failed += MeshAll(e->GetEntList(), gl);
    }
    return failed;
}

// The turn that puts the thinnest side of the triangles' box towards the
// viewer (who looks down z): a flat model seen across its flat side shows
// most. The triangles are turned with it.
VcTMat FaceThinnestSide(std::vector<Tri>& tris) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const Tri& t : tris)
        for (const VcPoint3D& p : t.p) {
            const double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
    int thin = 2;
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] < hi[thin] - lo[thin] - 1e-9 * (hi[2] - lo[2] + 1.0))
            thin = k;
    // A cyclic turn of the axes that takes the thin one to z.
    VcTMat turn;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            turn.m[4 * k + j] = (k + 2 - thin + 3) % 3 == j ? 1.0 : 0.0;
    for (Tri& t : tris)
        for (VcPoint3D& p : t.p)
            turn.TransformPoint(&p);
    return turn;
}

// Our shading of a file beside Open CASCADE's, in one view.
struct Pictures {
    kd::Scene ours{1, 400, 300, 4};
    kd::Scene occt{1, 400, 300, 4};
    VcTMat placed; // from the model into the scenes
    int unmeshedFaces = 0;
    std::string gaps; // what the meshes say they left open
};

// Both shaded, the view fitted to the whole model; ours meshed at that
// view's tolerance.
void ShadeBoth(const std::string& path, Pictures& p, double width = 0) {
    vgGVariable.angularStep = M_PI / 9.0;
    std::vector<Tri> theirs = OcctTriangles(path, width);
    ASSERT_FALSE(theirs.empty());

    dvtest::Opened e = dvtest::Open(&::LoadSTEP, path);
    ASSERT_EQ(e.result, 0);

    // Both models moved into the scene's frame by Open CASCADE's box.
    const VcTMat turn = FaceThinnestSide(theirs);
    p.placed = turn * FitToScene(theirs);
    for (VcEntity* entity : steptest::Entities(e.doc.get())) {
        VcTMat mm = p.placed;
        entity->Transform(mm);
        entity->SetMBox();
        p.ours.Add(entity);
    }
    e.doc->entList->RemoveAll(); // the scene owns them now
    Shade(p.ours);
    // The faces meshed at the fitted view's tolerance, then drawn.
    dvtest::TraceCapture traces;
    p.unmeshedFaces = MeshAll(p.ours.doc->entList, p.ours.gl);
    for (const std::string& line : traces.Lines())
        if (line.find("could not be triangulated") != std::string::npos)
            p.gaps += line;
    Shade(p.ours);
    p.occt.Add(MeshEntity(theirs));
    Shade(p.occt);
}

// Both pictures' silhouettes agree within a few pixels: nothing drawn by
// one lies farther than that from what the other draws. The count of
// pixels Open CASCADE draws.
long ExpectSilhouettesAgree(Pictures& p, const std::string& name) {
    Keep(p.ours, "step-silhouettes", name + "-ours");
    Keep(p.occt, "step-silhouettes", name + "-occt");
    const int w = p.ours.image.Width(), h = p.ours.image.Height();
    const std::vector<char> a = Mask(p.ours), b = Mask(p.occt);
    EXPECT_LE(Outside(b, a, w, h, 3), 0) << "drawn by Open CASCADE, not by us";
    EXPECT_LE(Outside(a, b, w, h, 3), 0) << "drawn by us, not by Open CASCADE";
    return std::count(b.begin(), b.end(), 1);
}

// Open CASCADE's picture of a whole model must show this much to tell
// anything; a thinner one is looked at in its close-up.
constexpr long kShown = 2000;

// A part of a model looked at closely, through the view that shows the
// whole model and its meshes (a sliver of a thousandth of a millimetre, a
// hole just inside the rim): both pictures hold the part's face and the
// gap beside it.
struct CloseUp {
    const char* path; // under the data folder, or a fixture's name
    double x, y, z;   // the middle of the part, in the model
    double width;     // of the view, in the model's units
};

void PrintTo(const CloseUp& c, std::ostream* os) {
    *os << c.path;
}

// The text of a number as a file gives it.
std::string Real(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    std::string s = text;
    return s.find_first_of(".e") == std::string::npos ? s + "." : s;
}

// A disc of radius 47.5 on z = 0 with a round hole of radius 2 whose rim
// runs `gap` inside the disc's, at `degrees` about the disc's middle.
std::string HoleByTheRimFile(double gap, double degrees) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double d = 47.5 - 2.0 - gap, e = 47.5 - gap;
    const std::string dir = "(" + Real(c) + "," + Real(s) + ",0.)";
    return steptest::Part21(
        steptest::kMillimetreContext +
        "#1=DIRECTION('',(0.,0.,1.));\n#2=DIRECTION('',(1.,0.,0.));\n"
        "#3=CARTESIAN_POINT('',(0.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#3,#1,#2);\n"
        "#5=PLANE('',#4);\n#6=CARTESIAN_POINT('',(47.5,0.,0.));\n#7=VERTEX_POINT('',#6);\n"
        "#8=CIRCLE('',#4,47.5);\n#9=EDGE_CURVE('',#7,#7,#8,.T.);\n"
        "#10=ORIENTED_EDGE('',*,*,#9,.T.);\n#11=EDGE_LOOP('',(#10));\n"
        "#12=FACE_OUTER_BOUND('',#11,.T.);\n#13=CARTESIAN_POINT('',(" +
        Real(d * c) + "," + Real(d * s) +
        ",0.));\n"
        "#26=DIRECTION(''," +
        dir +
        ");\n#14=AXIS2_PLACEMENT_3D('',#13,#1,#26);\n#15=CIRCLE('',#14,2.);\n"
        "#16=CARTESIAN_POINT('',(" +
        Real(e * c) + "," + Real(e * s) +
        ",0.));\n#17=VERTEX_POINT('',#16);\n"
        "#18=EDGE_CURVE('',#17,#17,#15,.T.);\n#19=ORIENTED_EDGE('',*,*,#18,.F.);\n"
        "#20=EDGE_LOOP('',(#19));\n#21=FACE_BOUND('',#20,.T.);\n"
        "#22=ADVANCED_FACE('',(#12,#21),#5,.T.);\n#23=OPEN_SHELL('',(#22));\n"
        "#24=SHELL_BASED_SURFACE_MODEL('',(#23));\n"
        "#25=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('',(#24),#905);\n"
        "#800=APPLICATION_CONTEXT('');\n#801=PRODUCT_CONTEXT('',#800,'');\n"
        "#802=PRODUCT_DEFINITION_CONTEXT('',#800,'');\n#810=PRODUCT('P','P','',(#801));\n"
        "#811=PRODUCT_DEFINITION_FORMATION('','',#810);\n"
        "#812=PRODUCT_DEFINITION('','',#811,#802);\n#813=PRODUCT_DEFINITION_SHAPE('','',#812);\n"
        "#814=SHAPE_DEFINITION_REPRESENTATION(#813,#25);\n");
}

constexpr double kRimGap = 0.01;
constexpr double kRimDegrees = 7.0;

const CloseUp kCloseUps[] = {
    // The hole written in the outer loop's sense, and beside the outer
    // bound written the other way: the rounded rectangle is cut.
    {"step/disc-hole-in-outer-sense.stp", -41.78, -5.5, 0, 8},
    {"step/disc-outer-bound-reversed.stp", -41.78, -5.5, 0, 8},
    // The quarter annulus 0.001 wide, at 45 degrees.
    {"step/plane-sliver-annulus.stp", 1.76812, 1.76812, 0, 0.01},
    // A hole a hundredth of a millimetre inside the rim.
    {"hole-by-the-rim", 47.13602, 5.78758, 0, 0.15},
};

bool HasCloseUp(const std::string& relative) {
    return std::any_of(std::begin(kCloseUps), std::end(kCloseUps),
                       [&](const CloseUp& c) { return relative == c.path; });
}

void CompareSilhouettes(const std::string& relative) {
    Pictures p;
    ShadeBoth(dvtest::DataPath(relative).string(), p);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(p.unmeshedFaces, 0);
    EXPECT_EQ(p.gaps, "");
    const std::vector<char> b = Mask(p.occt);
    const long shown = std::count(b.begin(), b.end(), 1);
    if (shown <= kShown) {
        EXPECT_TRUE(HasCloseUp(relative))
            << "Open CASCADE's picture shows " << shown << " pixels; no close-up looks closer";
        return;
    }
    ExpectSilhouettesAgree(p, dvtest::Identifier(relative));
}

// Zooms both views onto the square of the model's width about its point,
// in steps the views' whole pixels can tell.
void ZoomOnto(Pictures& p, const CloseUp& c) {
    VcPoint3D middle(c.x, c.y, c.z);
    p.placed.TransformPoint(&middle);
    const double scale = std::hypot(p.placed.m[0], p.placed.m[1], p.placed.m[2]);
    const double half = 0.5 * c.width * scale;
    for (int step = 0; step < 12; ++step) {
        const VcPoint2D lo = p.ours.Device(middle.x - half, middle.y - 0.75 * half);
        const VcPoint2D hi = p.ours.Device(middle.x + half, middle.y + 0.75 * half);
        const double wide = std::fabs(hi.x - lo.x);
        if (wide >= 0.9 * p.ours.image.Width())
            break;
        // At most ten times closer in one step, on at least 40 pixels.
        const double r = std::max(wide, 40.0) / 2.0;
        const double cx = (lo.x + hi.x) / 2.0, cy = (lo.y + hi.y) / 2.0;
        for (kd::Scene* s : {&p.ours, &p.occt}) {
            s->gl.ZoomWindow(int(std::lround(cx - r)), int(std::lround(cy - 0.75 * r)),
                             int(std::lround(cx + r)), int(std::lround(cy + 0.75 * r)), 1);
            s->gl.WaitUntilDrawThread();
        }
    }
}

} // namespace

class StepSilhouetteCloseUp : public ::testing::TestWithParam<CloseUp> {};

TEST_P(StepSilhouetteCloseUp, OursAgreesWithOpenCascadesMeshThere) {
    const CloseUp& c = GetParam();
    const std::string name = dvtest::Identifier(c.path);
    const std::string path = std::string(c.path).starts_with("step/")
                                 ? dvtest::DataPath(c.path).string()
                                 : steptest::WriteFile("step-closeups", name + ".stp",
                                                       HoleByTheRimFile(kRimGap, kRimDegrees))
                                       .string();
    Pictures p;
    ShadeBoth(path, p, c.width);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(p.unmeshedFaces, 0);
    EXPECT_EQ(p.gaps, "");
    // Ours meshed again at the close view's tolerance, as the view meshes
    // what it shows closely.
    ZoomOnto(p, c);
    EXPECT_EQ(MeshAll(p.ours.doc->entList, p.ours.gl), 0);
    // Drawn again in the same view: the window it already shows.
    p.ours.gl.ZoomWindow(0, 0, p.ours.image.Width(), p.ours.image.Height(), 1);
    p.ours.gl.WaitUntilDrawThread();
    const long drawn = ExpectSilhouettesAgree(p, name + "-close");
    // The close view holds both the face and the gap beside it.
    const long all = long(p.occt.image.Width()) * p.occt.image.Height();
    EXPECT_GT(drawn, all / 20);
    EXPECT_LT(drawn, all - all / 20);
}

INSTANTIATE_TEST_SUITE_P(Parts, StepSilhouetteCloseUp, ::testing::ValuesIn(kCloseUps),
                         [](const auto& info) { return dvtest::Identifier(info.param.path); });

class StepSilhouette : public ::testing::TestWithParam<std::string> {};

TEST_P(StepSilhouette, OursAgreesWithOpenCascadesMesh) {
    CompareSilhouettes(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, StepSilhouette, ::testing::ValuesIn(dvtest::DataFiles("step")),
                         [](const auto& info) { return dvtest::Identifier(info.param); });
