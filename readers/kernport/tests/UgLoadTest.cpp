// The Unigraphics and Parasolid reader on part files and transmit files
// written in the test, received by the tests' own kit through the reader's
// frustrum: faces of every surface class, loops, colours, assemblies in
// place, the retries of the trimmed-surface output, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "PkTestKit.h"
#include "UgPartWriter.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "kernport/VcUG.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

namespace {

using namespace kernport::testkit;
namespace fs = std::filesystem;

std::vector<VcEntity*> Entities(VcList* list) {
    std::vector<VcEntity*> out;
    // GetNext moves p on as it returns the entity, so the loop needs no step of its own. The
    // pointers are borrowed: the list's document must stay alive while they are used.
    for (unsigned* p = list->GetHeadPosition(); p;)
        out.push_back(static_cast<VcEntity*>(list->GetNext(p)));
    return out;
}

std::string Name(VcEntity* e) {
    char buffer[VD_ENTNAME_SIZE] = {};
    e->GetEntName(buffer);
    std::string n = buffer;
    // Cuts the name at the first bracket, so that the tests compare only the text before it.
    // Without a bracket find gives npos and the whole name stays.
    return n.substr(0, n.find('['));
}

class UgLoad : public ::testing::Test {
protected:
    PkTestKit kit;
    // Declared after kit, so it is destroyed first and the kit is uninstalled while it still
    // exists.
    Installed installed{&kit};
    fs::path dir = fs::path(DV_TEST_TMP) / "kernport";
    void SetUp() override { fs::create_directories(dir); }

    // A degree-1 B-curve from a to b (metres, or parameters with dim 2).
    int Line(std::vector<double> a, std::vector<double> b) {
        const int c = kit.New(3001);
        PK_BCURVE_sf_t& k = kit.bcurves[c];
        k.degree = 1;
        k.n_vertices = 2;
        k.vertex_dim = int(a.size());
        k.vertex = a;
        k.vertex.insert(k.vertex.end(), b.begin(), b.end());
        // Two knots of multiplicity 2 make 4, which is the 2 vertices plus degree 1 plus 1. The
        // curve thus runs exactly from a at 0 to b at 1.
        k.knot = {0, 1};
        k.knot_mult = {2, 2};
        return c;
    }
    // A loop of fins round the square (x0, y0) side s at height z, metres.
    int Square(int type, double x0, double y0, double s, double z, bool sense = true) {
        const int l = kit.New(5000);
        kit.loops[l].type = type;
        // The first corner is repeated as the fifth point, so that the fourth fin closes the loop.
        const double p[5][2] = {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}, {x0, y0}};
        for (int i = 0; i < 4; ++i) {
            const int f = kit.New(5001);
            kit.fins[f] = {Line({p[i][0], p[i][1], z}, {p[i + 1][0], p[i + 1][1], z}), sense};
            kit.loops[l].fins.push_back(f);
        }
        return l;
    }
    PK_AXIS2_sf_t Axis(double x, double y, double z) {
        // Only the z axis, the x reference direction and the location are set. The location is in
        // metres, and the directions have length 1.
        PK_AXIS2_sf_t a;
        a.location.coord[0] = x, a.location.coord[1] = y, a.location.coord[2] = z;
        a.axis.coord[2] = 1;
        a.ref_direction.coord[0] = 1;
        return a;
    }
    int Face(int cls, std::vector<int> loops) {
        // The surface gets a class but no geometry. The caller has to enter that under
        // kit.faces[f].surface, or the kit answers 13 for it.
        const int s = kit.New(cls);
        const int f = kit.New(5002);
        kit.faces[f].surface = s;
        kit.faces[f].loops = loops;
        return f;
    }
    // A bilinear B-surface face over (0, 0) to (x, y) metres with its
    // trim data: one square in the first trim set, a stray curve in the next.
    int FreeFace(int cls, double x, double y) {
        const int f = Face(cls, {Square(5412, 0, 0, x, 0)});
        const int b = kit.New(4006);
        PK_BSURF_sf_t& s = kit.bsurfs[b];
        s.u_degree = s.v_degree = 1;
        s.n_u_vertices = s.n_v_vertices = 2;
        // The v index runs fastest: (0, 0) and (0, y) belong to the first u row, (x, 0) and (x, y)
        // to the second.
        s.vertex = {0, 0, 0, 0, y, 0, x, 0, 0, x, y, 0};
        s.u_knot = s.v_knot = {0, 1};
        s.u_knot_mult = s.v_knot_mult = {2, 2};
        kit.faces[f].bsurf = b;
        const double uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        // Curves 0 to 3 go round the unit square and the fourth returns to (0, 0). For i = 4 both
        // ends come out as uv[0], a curve of no length, and it is the one put into trim set 1.
        for (int i = 0; i < 5; ++i) {
            const int sp = kit.New(3002);
            kit.spcurves[sp] = {b,
                                Line({uv[i % 4][0], uv[i % 4][1]},
                                     {uv[i + 1 > 4 ? 0 : i + 1][0], uv[i + 1 > 4 ? 0 : i + 1][1]})};
            kit.faces[f].trim.spcurves.push_back(sp);
            kit.faces[f].trim.trim_loop.push_back(0);
            kit.faces[f].trim.trim_set.push_back(i < 4 ? 0 : 1);
        }
        return f;
    }
    // One body of every face kind.
    int Body() {
        const int body = kit.New(5006);
        std::vector<int>& faces = kit.bodies[body];
        // An outer square of 10 mm and, with loop type 5413, an inner one of 1 mm: the plane's
        // inner loop count is checked against this.
        int f = Face(4001, {Square(5412, 0, 0, 0.01, 0), Square(5413, 0.002, 0.002, 0.001, 0)});
        kit.planes[kit.faces[f].surface].basis_set = Axis(0, 0, 0);
        faces.push_back(f);
        f = Face(4002, {Square(5412, 0, 0, 0.01, 0.02)});
        kit.cylinders[kit.faces[f].surface] = {Axis(0, 0, 0), 0.005};
        kit.faces[f].colour = {1, 0, 0};
        faces.push_back(f);
        f = Face(4003, {Square(5412, 0, 0, 0.01, 0.03)});
        kit.cones[kit.faces[f].surface] = {Axis(0, 0, 0), 0.005, std::numbers::pi / 4};
        // Two values instead of three, so the reader must take the face as having no colour.
        kit.faces[f].colour = {1, 0};
        faces.push_back(f);
        const int vertexLoop = kit.New(5000);
        // A loop with no fins and a single vertex. The vertex tag is the loop's plus 1000, which
        // keeps it clear of the tags New gives out in these tests.
        kit.loops[vertexLoop] = {5410, {}, {vertexLoop + 1000}};
        // The centre height of 0.035 plus the radius of 0.005 is 0.04, so the vertex lies on the
        // sphere's pole.
        kit.points[vertexLoop + 1000].coord[2] = 0.04;
        f = Face(4004, {vertexLoop});
        kit.spheres[kit.faces[f].surface] = {Axis(0, 0, 0.035), 0.005};
        faces.push_back(f);
        // The square lies at z = -0.01, lower than anything else in the body, so it sets the
        // bottom of the document's box.
        f = Face(4005, {Square(5412, 0, 0, 0.01, -0.01)});
        kit.tori[kit.faces[f].surface] = {Axis(0, 0, 0), 0.02, 0.004};
        faces.push_back(f);
        faces.push_back(FreeFace(4007, 0.05, 0.01));
        f = FreeFace(4006, 0.01, 0.01);
        kit.loops[kit.faces[f].loops[0]].type = 5414; // a winding first loop: skipped
        faces.push_back(f);
        // A class outside the reader's range needs no geometry, since the face is only counted.
        faces.push_back(Face(4099, {}));
        return body;
    }
    std::string PartFile(const std::string& name, std::vector<int> kinds) {
        UgPartSpec spec;
        // The transmit header as the kit writes it.
        spec.header =
            "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n"
            "**PART1;\nFORMAT=binary;\n**END_OF_HEADER" +
            std::string(65, '*') + "\n";
        // Each partition names the model "box", so a test that wants it received has to fill
        // kit.served["box"].
        for (int k : kinds)
            spec.parts.push_back({k, "PARTS box\n", false});
        const fs::path p = dir / name;
        // Binary mode keeps the bytes as built on every platform. The temporary stream closes at
        // the end of this statement, so the file is complete before its path is handed on.
        std::ofstream(p, std::ios::binary) << UgPartFile(spec);
        return p.string();
    }
};

// Body has eight faces and six are expected back: the one with loop type 5414 is skipped, and the
// one of class 4099 is counted as a surface of another class.
TEST_F(UgLoad, EveryFaceKindOfAPartFile) {
    kit.served["box"] = {Body()};
    const std::string path = PartFile("box.prt", {10});
    // Noted before the load, which must leave the process's working directory as it was.
    const fs::path cwd = fs::current_path();
    dvtest::TraceCapture traces;
    dvtest::Opened o = dvtest::Open(&::LoadUG, path);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(fs::current_path(), cwd);
    auto* doc = dynamic_cast<VcUG*>(o.doc.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->fileType, VD_DOC_UG);
    EXPECT_EQ(doc->kindText, VcString("UniGraphics"));
    ASSERT_EQ(kit.receives.size(), 1u);
    EXPECT_EQ(kit.receives[0].transmit_format, PK_transmit_format_binary);
    EXPECT_EQ(kit.receivedText[0], "PARTS box\n"); // the header was skipped
    EXPECT_TRUE(kit.stopped);

    const auto groups = Entities(doc->entList);
    // One body in one partition gives one group, as SetDataUG wraps each body. The faces are that
    // group's children.
    ASSERT_EQ(groups.size(), 1u);
    const auto faces = Entities(&static_cast<VcGroup*>(groups[0])->children);
    struct Want {
        short type;
        const char* name;
    };
    const Want want[] = {{333, "Plane"},  {333, "Cylinder"}, {333, "Cone"},
                         {333, "Sphere"}, {333, "Torus"},    {332, "Blending Surface"}};
    // Fatal on a mismatch, because the checks below index the faces by position.
    ASSERT_EQ(faces.size(), std::size(want));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i]->entType, want[i].type) << i;
        EXPECT_EQ(Name(faces[i]), want[i].name) << i;
    }
    auto* plane = static_cast<VcPrimSf*>(faces[0]);
    EXPECT_EQ(plane->innerCount, 1);
    EXPECT_EQ(plane->outerLoop->modelCurves->GetSize(), 4);
    EXPECT_DOUBLE_EQ(plane->plane->axis.z, 1000.0); // directions scaled as lengths
    auto* cylinder = static_cast<VcPrimSf*>(faces[1]);
    // The radius of 0.005 m arrives in millimetres.
    EXPECT_DOUBLE_EQ(cylinder->cone->radius, 5.0);
    // Red is the low byte of the stored colour.
    EXPECT_EQ(cylinder->attrib.color, 0x0000FFu); // the face's colour, red
    auto* cone = static_cast<VcPrimSf*>(faces[2]);
    EXPECT_NEAR(cone->cone->semiAngle, 45.0, 1e-12);
    EXPECT_NE(cone->attrib.color, 0x0000FFu); // a colour of two values is none
    auto* sphere = static_cast<VcPrimSf*>(faces[3]);
    // Here the axis keeps its unit length, unlike the plane's axis above.
    EXPECT_DOUBLE_EQ(sphere->sphere->axis.z, 1.0);
    // The vertex loop still yields a model curve list, whose first entity is of type 311.
    ASSERT_NE(sphere->outerLoop->modelCurves, nullptr);
    EXPECT_EQ(Entities(sphere->outerLoop->modelCurves)[0]->entType, 311);
    auto* blend = static_cast<VcNurbSf*>(faces[5]);
    ASSERT_NE(blend->outerLoop->paramCurves, nullptr);
    EXPECT_EQ(blend->outerLoop->paramCurves->GetSize(), 4); // the second trim set is left out

    // The box is computed on demand, so this must come before mbox is read. The 50 comes from the
    // free face 0.05 m wide, the -10 from the torus's square.
    doc->SetMBox();
    EXPECT_NEAR(doc->mbox.max.x, 50, 1e-6);
    EXPECT_NEAR(doc->mbox.min.z, -10, 1e-6);
    EXPECT_TRUE(traces.Has("1 face on surfaces of other classes left out"));
    // The partition's file went with the load's scratch folder.
    EXPECT_FALSE(fs::exists(fs::path(dir / "box.x_b")));
}

TEST_F(UgLoad, TransmitFilesAndAssembliesInPlace) {
    const int body = Body();
    const int assembly = kit.New(PK_CLASS_assembly);
    // The same body is placed twice, the second time 0.1 m along x. This shows that each instance
    // gets its own copy and its own placement.
    for (double x : {0.0, 0.1}) {
        const int inst = kit.New(5100), transf = kit.New(5101);
        kit.instances[inst] = {transf, body};
        kit.transforms[transf] = {{{1, 0, 0, x}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        kit.assemblies[assembly].push_back(inst);
    }
    kit.served["asm"] = {assembly};
    struct Row {
        const char* file;
        int format;
    };
    // The rows cover upper case in the stem and in the extension, and a name with no extension,
    // for which the options' default format must reach the kit.
    const Row rows[] = {{"Asm.x_t", PK_transmit_format_text},
                        {"asm.XMT_BIN", PK_transmit_format_binary},
                        {"asm", PK_transmit_format_applio}};
    for (const Row& r : rows) {
        const fs::path p = dir / r.file;
        std::ofstream(p) << "PARTS asm\n";
        // Emptied for each row, so that at(0) is this row's receive and not the first row's.
        kit.receives.clear();
        dvtest::Opened o = dvtest::Open(&::LoadUG, p.string());
        ASSERT_EQ(o.result, 0) << r.file;
        EXPECT_EQ(o.doc->fileType, VD_DOC_PARASOLID);
        EXPECT_EQ(kit.receives.at(0).transmit_format, r.format) << r.file;
        const auto groups = Entities(o.doc->entList);
        // Two entities and no group around them: for a transmit file the instances go straight
        // into the document's list.
        ASSERT_EQ(groups.size(), 2u);
        VcMinMax a, b;
        groups[0]->GetMBox(&a);
        groups[1]->GetMBox(&b);
        // The distance of 0.1 m between the two placements, times 1000.
        EXPECT_NEAR(b.max.x - a.max.x, 100, 1e-6);
    }
}

TEST_F(UgLoad, TheTrimmedOutputIsAskedAgainLooser) {
    const int body = kit.New(5006);
    const int f = FreeFace(4008, 0.01, 0.01);
    kit.faces[f].failTrimmed = PK_ERROR_cant_get_trimmed;
    // The kit counts tries over all faces, so the body holds just this one face. Tries 1 and 2
    // fail and the third is served.
    kit.faces[f].triesFailing = 2;
    kit.bodies[body] = {f};
    kit.served["t"] = {body};
    std::ofstream(dir / "t.x_b") << "PARTS t\n";
    dvtest::Opened o = dvtest::Open(&::LoadUG, (dir / "t.x_b").string());
    ASSERT_EQ(o.result, 0);
    // The third request succeeds and no fourth follows. The checks below pin what changes from try
    // to try: first the tolerance, then the flag, the second code and a wider tolerance.
    ASSERT_EQ(kit.trimTries.size(), 3u);
    EXPECT_EQ(kit.trimTries[0].second_code, 13906);
    EXPECT_DOUBLE_EQ(kit.trimTries[1].second_tolerance, 1e-4);
    EXPECT_EQ(kit.trimTries[2].first_flag, 1);
    EXPECT_EQ(kit.trimTries[2].second_code, 13907);
    EXPECT_DOUBLE_EQ(kit.trimTries[2].second_tolerance, 0.01);
}

TEST_F(UgLoad, FailuresSayWhatAndHandNothingBack) {
    kit.served["box"] = {Body()};
    const int empty = kit.New(5006);
    // The entry exists but is empty, so asking for its faces succeeds. The load then fails for
    // want of faces, not through a kit code.
    kit.bodies[empty] = {};
    kit.served["empty"] = {empty};
    std::ofstream(dir / "nothing.prt") << "not a part file at all";
    std::ofstream(dir / "other.x_t") << "PARTS unknown\n";
    std::ofstream(dir / "empty.x_t") << "PARTS empty\n";
    struct Row {
        std::string path;
        short result;
        const char* trace;
    };
    // Three rows expect 10, as no kit code was recorded for them. The unknown name instead carries
    // the kit's own 5002 through to the result. The file only14.PRT also checks that the extension
    // is matched without regard to case.
    const Row rows[] = {
        {(dir / "nothing.prt").string(), 10, "the part file holds no Parasolid partition"},
        {PartFile("only14.PRT", {14, 14}), 10, "2 partitions of kind 14 left out"},
        {(dir / "other.x_t").string(), 5002, "the kit cannot receive the file (code 5002)"},
        {(dir / "empty.x_t").string(), 10, "no face of the model could be made"},
    };
    // All rows share one kit, while each has a trace capture of its own, so a message from an
    // earlier row cannot satisfy a later one.
    for (const Row& r : rows) {
        dvtest::TraceCapture traces;
        dvtest::Opened o = dvtest::Open(&::LoadUG, r.path);
        EXPECT_EQ(o.result, r.result) << r.path;
        EXPECT_EQ(o.doc, nullptr);
        EXPECT_TRUE(traces.Has(r.trace)) << r.path;
    }
}

// A plain TEST, since the fixture would install a kit. The test writes no file at the path it
// opens, and the message is expected to be about the kit all the same.
TEST(UgNoKit, TheLoadNamesTheKit) {
    kernport::detail::VgSetParasolidKit(nullptr);
    dvtest::TraceCapture traces;
    dvtest::Opened o = dvtest::Open(&::LoadUG, "/models/box.prt");
    EXPECT_EQ(o.result, 10);
    EXPECT_EQ(o.doc, nullptr);
    EXPECT_TRUE(traces.Has("Unigraphics and Parasolid files are read through the Parasolid "
                           "Communicator kit (PSCOMMUNICATOR), which is not installed"));
}

} // namespace
