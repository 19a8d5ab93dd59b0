// The Pro/ENGINEER reader on models served by the tests' own Granite kit:
// the walk over features and faces, the loops, curves, surfaces and meshes
// it makes, the entries and the IGES export, and every entry without a kit.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "../src/ProEConvert.h"
#include "GraniteTestKit.h"
#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "curvanta/types.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"
#include "paramport/VcPROE.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

using namespace granite;
using namespace granite::testkit;
namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// An edge with no face attached and both traversals 0, so it runs from a to b.
KH<TEdge> LineEdge(KPoint a, KPoint b) {
    auto e = std::make_shared<TEdge>();
    e->def->curve = std::make_shared<TLine>(a, b);
    return e;
}

// A square loop of four lines in the plane z from (x0, y0), side s.
KH<TLoop> Square(double x0, double y0, double s, double z, int outer) {
    auto l = std::make_shared<TLoop>();
    l->outer = outer;
    // The corners run counter-clockwise seen from +z, and the modulo below joins the fourth back
    // to the first.
    const KPoint p[4] = {{x0, y0, z}, {x0 + s, y0, z}, {x0 + s, y0 + s, z}, {x0, y0 + s, z}};
    for (int i = 0; i < 4; ++i)
        l->edges->push_back(LineEdge(p[i], p[(i + 1) % 4]));
    return l;
}

KH<TFace> PlaneFace(int id, double z, std::vector<KH<KLoop>> loops) {
    auto f = std::make_shared<TFace>();
    f->id = id;
    f->surface = std::make_shared<TPlane>(
        std::make_shared<TCsys>(KPoint{0, 0, z}, KPoint{1, 0, 0}, KPoint{0, 0, 1}));
    f->loops = loops;
    return f;
}

// A bilinear patch over (x0, y0) to (x1, y1) at height z.
KH<TBsplsrf> Patch(double x0, double y0, double x1, double y1, double z) {
    auto b = std::make_shared<TBsplsrf>();
    // Two points per direction at degree 1 need 2 + 1 + 1 = 4 knots.
    b->ku = {0, 0, 1, 1};
    b->kv = {0, 0, 1, 1};
    // v runs fastest: the first two points share x0 and differ in y.
    b->points = {{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}};
    return b;
}

// The square loop need not cover the surface; a smaller one shows whether boxes follow the loop or
// the whole patch.
KH<TFace> SurfaceFace(int id, KH<KSurface> s, double x0, double y0, double size, double z) {
    auto f = std::make_shared<TFace>();
    f->id = id;
    f->surface = s;
    f->loops = std::vector<KH<KLoop>>{Square(x0, y0, size, z, 1)};
    return f;
}

KH<TFeature> Feature(int type, std::vector<KH<KFace>> faces, int state = kActive) {
    auto f = std::make_shared<TFeature>();
    f->type = type;
    f->state = state;
    f->faces = faces;
    return f;
}

// Lengths are divided by units: 1.0 / 25.4 makes one model unit 25.4 in the document.
KH<TComponent> Part(std::vector<KH<KFeature>> features, double units = 1.0) {
    auto m = std::make_shared<TModel>();
    m->features = features;
    auto c = std::make_shared<TComponent>();
    c->model = m;
    c->units = units;
    return c;
}

std::vector<VcEntity*> Entities(VcList* list) {
    std::vector<VcEntity*> out;
    // GetNext moves p on and returns the element just passed; a null position ends the walk. The
    // list keeps its elements.
    for (unsigned* p = list->GetHeadPosition(); p;)
        out.push_back(static_cast<VcEntity*>(list->GetNext(p)));
    return out;
}

std::string Name(VcEntity* e) {
    char buffer[VD_ENTNAME_SIZE] = {};
    e->GetEntName(buffer);
    return buffer;
}

// The part of every face kind the walk meets, with the features it skips.
KH<TComponent> MixedPart() {
    // The type says cylinder but the geometry is a flat patch: the entity's name comes from the
    // type, its shape from the conversion.
    auto cylinder = std::make_shared<TSurface>(kCylinder, Patch(0, 0, 10, 10, 5));
    // Goes into an active feature as its one face, which leaves a group without children.
    auto dormantFace = PlaneFace(9, 0, {Square(0, 0, 1, 0, 1)});
    dormantFace->state = kDormant;
    // Has neither surface nor loops, so it counts in facesWithoutSurface.
    auto noSurface = std::make_shared<TFace>();
    noSurface->id = 7;
    // The planes in the skipped features are 99 wide, at heights 50, 60 and 80, so one that
    // slipped through would push the box past the x = 10 that the test expects.
    return Part({
        Feature(917,
                {PlaneFace(1, 0,
                           {Square(0, 0, 10, 0, 1), Square(2, 2, 1, 0, 0), Square(5, 5, 1, 0, 0)}),
                 SurfaceFace(2, cylinder, 0, 0, 10, 5)}),
        Feature(923, {PlaneFace(3, 50, {Square(0, 0, 99, 50, 1)})}),
        Feature(916, {PlaneFace(4, 80, {Square(0, 0, 99, 80, 1)})}, kDormant),
        Feature(951, {dormantFace}),
        Feature(926, {PlaneFace(5, 60, {Square(0, 0, 99, 60, 1)})}),
        Feature(
            916,
            {noSurface,
             SurfaceFace(8, std::make_shared<TSurface>(kForeign, Patch(0, 0, 1, 1, 0)), 0, 0, 1, 0),
             SurfaceFace(10, std::make_shared<TGenericSurface>(kRuled, Patch(0, 0, 20, 4, -3)), 0,
                         0, 4, -3)}),
    });
}

class ProE : public ::testing::Test {
protected:
    TKit kit;
    // Declared after kit, so it is destroyed first and the kit is uninstalled while it still
    // exists.
    Installed installed{&kit};
    VcModel model;
    fs::path dir = fs::path(DV_TEST_TMP) / "paramport";
    void SetUp() override { fs::create_directories(dir); }

    int Load(const std::string& path, std::unique_ptr<VcFile>& doc) {
        VcFile* out = nullptr;
        const int r = ::LoadPROE(path.c_str(), &model, &out, nullptr);
        // The caller owns the document LoadPROE hands back; if out is still null after a failure,
        // doc ends up empty.
        doc.reset(out);
        return r;
    }
};

TEST_F(ProE, FeaturesBecomeNamedGroupsOfTheirActiveFaces) {
    kit.files["/m/mixed.prt"].part = MixedPart();
    dvtest::TraceCapture traces;
    std::unique_ptr<VcFile> doc;
    ASSERT_EQ(Load("/m/mixed.prt", doc), 0);
    auto* proe = dynamic_cast<VcPROE*>(doc.get());
    ASSERT_NE(proe, nullptr);
    EXPECT_EQ(proe->kindText, VcString("PRO/E Part"));
    EXPECT_EQ(proe->meshed, 1);
    EXPECT_EQ(std::string(model.path), "/m/mixed.prt");

    // Datum planes and axes and the dormant feature make no group; the
    // feature whose only face is dormant keeps an empty one.
    const std::vector<VcEntity*> groups = Entities(doc->entList);
    ASSERT_EQ(groups.size(), 3u);
    struct Want {
        const char* name;
        std::vector<short> kinds;
        std::vector<std::string> names;
    };
    // In feature order, for the types 917, 951 and 916 of MixedPart. The cut keeps just the ruled
    // face; its other two are counted as left out.
    const Want want[] = {{"protrusion", {333, 332}, {"Plane", "Cylinder"}},
                         {"none", {}, {}},
                         {"cut", {332}, {"Ruled Surface"}}};
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(Name(groups[g]), want[g].name);
        const auto children = Entities(&static_cast<VcGroup*>(groups[g])->children);
        ASSERT_EQ(children.size(), want[g].kinds.size()) << want[g].name;
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->entType, want[g].kinds[i]);
            EXPECT_EQ(Name(children[i]), want[g].names[i]);
        }
    }
    // The plane keeps its outer loop and both inner loops.
    auto* plane = static_cast<VcPrimSf*>(Entities(&static_cast<VcGroup*>(groups[0])->children)[0]);
    ASSERT_NE(plane->outerLoop, nullptr);
    EXPECT_EQ(plane->outerLoop->modelCurves->GetSize(), 4);
    EXPECT_EQ(plane->innerCount, 2);
    EXPECT_EQ(plane->innerLoops[1]->modelCurves->GetSize(), 4);
    // PlaneFace leaves the orientation at 1, so the plane is not reversed.
    EXPECT_EQ(plane->plane->sense, 1);

    doc->SetMBox();
    // -3 is the height of the ruled face and 10 the width of the first two faces. The ruled patch
    // reaches x = 20, but its loop stops at 4 and the box follows the loop.
    EXPECT_NEAR(doc->mbox.min.z, -3, 1e-9);
    EXPECT_NEAR(doc->mbox.max.x, 10, 1e-9);
    EXPECT_TRUE(traces.Has("1 face without a surface left out"));
    // This is the kForeign face: the kit offers a B-spline for it, yet the reader is expected to
    // leave it out.
    EXPECT_TRUE(traces.Has("1 face whose surface cannot be converted left out"));
    // The triangulator got the model's angle times 1000.
    EXPECT_DOUBLE_EQ(kit.triangulator->tolerance, 20.0);
}

TEST_F(ProE, LengthsTakeTheComponentsUnit) {
    // The patch is 1 by 2 but its loop is 1 by 1, so after scaling both sides of the box are 25.4;
    // 50.8 in y would mean that the loop was ignored.
    auto b = Patch(0, 0, 1, 2, 0);
    kit.files["/m/inch.prt"].part = Part({Feature(0, {SurfaceFace(1, b, 0, 0, 1, 0)})}, 1.0 / 25.4);
    std::unique_ptr<VcFile> doc;
    ASSERT_EQ(Load("/m/inch.prt", doc), 0);
    doc->SetMBox();
    EXPECT_NEAR(doc->mbox.max.x, 25.4, 1e-9);
    EXPECT_NEAR(doc->mbox.max.y, 25.4, 1e-9);
}

TEST_F(ProE, EdgesBecomeCurvesInDegreesAndTheirFacesSense) {
    VcPROE doc;
    // The axes have lengths 2 and 3, so the expected points below come out only if the frame is
    // normalized.
    auto frame = std::make_shared<TCsys>(KPoint{1, 1, 0}, KPoint{2, 0, 0}, KPoint{0, 0, 3});
    auto face = std::make_shared<TFace>();
    face->id = 4;
    // Face 4 is on side 0 and side 1 has no face, so the face id passed to ConvertEdge decides
    // whether traversal0 applies.
    auto edgeOf = [&](KH<KCurve> c, int traversal0 = 0, int traversal1 = 0) {
        auto e = std::make_shared<TEdge>();
        e->def->curve = c;
        e->faces[0] = face;
        e->traversal[0] = traversal0;
        e->traversal[1] = traversal1;
        return e;
    };
    auto ends = [](VK_CURVE* c) {
        const VK_CPOINT a = c->cpts->data[0], b = c->cpts->data[c->cpts->last];
        // Weighted points are stored already multiplied by their weight; a weight that is not
        // positive marks a plain point, which is divided by 1.
        const double wa = a.w > 0 ? a.w : 1, wb = b.w > 0 ? b.w : 1;
        return std::array<double, 4>{a.x / wa, a.y / wa, b.x / wb, b.y / wb};
    };
    struct Row {
        const char* what;
        KH<KEdge> edge;
        int faceId;
        short form;
        std::array<double, 4> ends; // start x, y, end x, y
    };
    auto bs = std::make_shared<TBspline>();
    bs->degree = 1;
    bs->knots = {0, 0, 1, 1};
    bs->points = {{0, 0, 0}, {4, 0, 0}};
    // The frame's center is (1, 1). Radius 2 along x gives (3, 1), where the full circle starts in
    // spite of its angle of 0.5, and the quarter turn ends at (1, 3). The ellipse has half axes 3
    // and 1, so from -90 to 90 degrees it runs from (1, 0) to (1, 2). The same line is read
    // backwards for face 4 and forwards for face 5.
    const Row rows[] = {
        {"circle",
         edgeOf(std::make_shared<TArc>(0.5, 0.5, 2, frame)),
         4,
         VK_FORM_CIRCLE,
         {3, 1, 3, 1}},
        {"quarter",
         edgeOf(std::make_shared<TArc>(0, kPi / 2, 2, frame)),
         4,
         VK_FORM_ARC,
         {3, 1, 1, 3}},
        {"ellipse",
         edgeOf(std::make_shared<TEllipse>(-kPi / 2, kPi / 2, 3, 1, frame)),
         4,
         VK_FORM_ELLIPSE,
         {1, 0, 1, 2}},
        {"reversed on its face",
         edgeOf(std::make_shared<TLine>(KPoint{0, 0, 0}, KPoint{1, 0, 0}), 1, 0),
         4,
         VK_FORM_LINE,
         {1, 0, 0, 0}},
        {"from the other face",
         edgeOf(std::make_shared<TLine>(KPoint{0, 0, 0}, KPoint{1, 0, 0}), 1, 0),
         5,
         VK_FORM_LINE,
         {0, 0, 1, 0}},
        {"spline",
         edgeOf(std::make_shared<TOtherCurve>(kSpline, bs)),
         4,
         VK_FORM_GENERAL,
         {0, 0, 4, 0}},
    };
    for (const Row& r : rows) {
        VK_CURVE* c = paramport::detail::ConvertEdge(*r.edge, r.faceId, doc);
        ASSERT_NE(c, nullptr) << r.what;
        EXPECT_EQ(c->form, r.form) << r.what;
        const auto got = ends(c);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[std::size_t(i)], r.ends[std::size_t(i)], 1e-9) << r.what << " " << i;
        VcNurbCv owner(c, 0, 0, 0);
    }
    EXPECT_EQ(paramport::detail::ConvertEdge(
                  *edgeOf(std::make_shared<TOtherCurve>(kOtherCurve, nullptr)), 4, doc),
              nullptr);

    // Weights: none marks every point; rational points are stored as
    // curvanta keeps them, times their weight.
    auto rational = std::make_shared<TBspline>(*bs);
    rational->weights = std::vector<double>{1.0, 0.5};
    // Set after the rows above, whose expected ends are unscaled.
    doc.lengthScale = 25.4;
    // The end point x = 4 is stored as 4 * 25.4 = 101.6 without a weight and as 50.8 with weight
    // 0.5.
    for (auto [curve, w] : {std::pair{KH<TBspline>(bs), VK_NO_WEIGHT}, {rational, 0.5}}) {
        VcNurbCv owner(paramport::detail::ConvertEdge(*edgeOf(curve), 4, doc), 0, 0, 0);
        ASSERT_NE(owner.curve, nullptr);
        EXPECT_EQ(owner.curve->cpts->data[1].w, w);
        EXPECT_DOUBLE_EQ(owner.curve->cpts->data[1].x, 4 * 25.4 * (w > 0 ? w : 1));
    }
}

TEST_F(ProE, StripsBecomeOneTriangleSetEach) {
    auto face = PlaneFace(1, 0, {Square(0, 0, 4, 0, 1)});
    // Zigzag vertices: for n = 5, x is 0 0 2 2 4 (integer division) and y is 0 1 0 1 0, each with
    // a normal along +z.
    auto strip = [](int n) {
        auto s = std::make_shared<TStrip>();
        for (int i = 0; i < n; ++i) {
            s->vertices.push_back({double(i / 2 * 2), double(i % 2), 0});
            s->normals.insert(s->normals.end(), {0.0, 0.0, 1.0});
        }
        return s;
    };
    // Strips of 5, 2 and 3 vertices hold 3, 0 and 1 triangles.
    face->strips = std::vector<KH<KStrip>>{strip(5), strip(2), strip(3)};
    kit.files["/m/strips.prt"].part = Part({Feature(917, {face})}, 1.0 / 25.4);
    std::unique_ptr<VcFile> doc;
    ASSERT_EQ(Load("/m/strips.prt", doc), 0);
    auto* group = static_cast<VcGroup*>(Entities(doc->entList)[0]);
    auto* plane = static_cast<VcPrimSf*>(Entities(&group->children)[0]);
    VcFacetList* mesh = plane->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const auto sets = Entities(&mesh->triSets);
    ASSERT_EQ(sets.size(), 2u); // the strip of two vertices makes none
    auto* five = reinterpret_cast<VcTriSet*>(sets[0]);
    ASSERT_EQ(five->triangleCount, 3u);
    // Odd triangles turn back: (0 1 2), (3 2 1), (2 3 4) by position.
    const double wantX[3][3] = {{0, 0, 2}, {2, 2, 0}, {2, 2, 4}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            // Triangles hold indices into the set's vertices, so corners are compared by position
            // and the test does not depend on how the vertices are stored.
            const VcVertexRef v = five->vertices[five->triangles[t].vertexIndex[k]];
            EXPECT_NEAR(v.position.x, wantX[t][k] * 25.4, 1e-6) << t << " " << k;
            EXPECT_NEAR(v.normal.z, 1.0, 1e-9);
        }
}

TEST_F(ProE, EntriesChooseByExtensionAndFailWithTheirReason) {
    // Just the neutral model is set, so the load can succeed through LoadModel alone; the .prt
    // paths need LoadProEModel in the same way.
    kit.files["/m/box.g"].neutral = std::static_pointer_cast<TModel>(MixedPart()->model);
    kit.files["/m/BOX.G"].neutral = kit.files["/m/box.g"].neutral;
    // The folder name contains .g, which must not be taken for the file's extension.
    kit.files["/m/my.gdir/part.prt"].part = MixedPart();
    kit.files["/m/broken.prt"].throws = true;
    // Its one feature is a datum, which the walk skips: WalkModel returns 0, and the entry still
    // has to fail because no face was made.
    kit.files["/m/empty.prt"].part =
        Part({Feature(923, {PlaneFace(1, 0, {Square(0, 0, 1, 0, 1)})})});
    kit.files["/m/nofeatures.prt"].part = Part({});
    // Part({}) has an empty feature list; taking the list away altogether is what makes WalkModel
    // return 1.
    std::static_pointer_cast<TModel>(kit.files["/m/nofeatures.prt"].part->model)->features =
        std::nullopt;
    struct Row {
        const char* path;
        int result;
        const char* kind; // or the trace of the failure
    };
    const Row rows[] = {
        {"/m/box.g", 0, "Granite"},
        {"/m/BOX.G", 0, "Granite"},
        {"/m/my.gdir/part.prt", 0, "PRO/E Part"},
        {"/m/absent.prt", 1, "Granite cannot open the file"},
        {"/m/broken.prt", 1, "Granite failed: the model is damaged"},
        {"/m/empty.prt", 1, "no face of the model could be made"},
        {"/m/nofeatures.prt", 1, "the model holds no feature list"},
    };
    for (const Row& r : rows) {
        dvtest::TraceCapture traces;
        std::unique_ptr<VcFile> doc;
        EXPECT_EQ(Load(r.path, doc), r.result) << r.path;
        if (r.result == 0) {
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->kindText, VcString(r.kind)) << r.path;
        } else {
            EXPECT_EQ(doc, nullptr) << r.path;
            EXPECT_TRUE(traces.Has(std::string("paramport: ") + r.path + ": " + r.kind)) << r.path;
        }
    }
    // The kit gathered the streams of all the rows, so this covers the failing loads too; the
    // absent file never opened one.
    for (const auto& s : kit.streams)
        EXPECT_TRUE(s->closed) << s->path;
}

TEST_F(ProE, AssemblyComponentsComeFromItsFolderInPlace) {
    // The assembly and its components carry names and placement but no model; the geometry comes
    // from the .prt files they name.
    auto assembly = std::make_shared<TComponent>();
    auto bolt = std::make_shared<TComponent>();
    bolt->name = "bolt.prt";
    KMatrix shift{};
    for (int i = 0; i < 4; ++i)
        shift[std::size_t(i)][std::size_t(i)] = 1;
    shift[3][0] = 100; // a point is a row vector
    bolt->transform = shift;
    auto nut = std::make_shared<TComponent>();
    nut->name = "nut.prt";
    // The null entry is a component that is absent: the load goes on and reports it in a trace.
    assembly->components = std::vector<KH<KComponent>>{bolt, nullptr, nut};
    kit.files["/d/my.asm/top.asm"].assembly = assembly;
    auto b = Patch(0, 0, 1, 1, 0);
    kit.files["/d/my.asm/bolt.prt"].part = Part({Feature(917, {SurfaceFace(1, b, 0, 0, 1, 0)})});
    kit.files["/d/my.asm/nut.prt"].part =
        Part({Feature(917, {SurfaceFace(1, b, 0, 0, 1, 0)})}, 0.1);

    dvtest::TraceCapture traces;
    VcFile* out = nullptr;
    ASSERT_EQ(::LoadPROEAssem("/d/my.asm/top.asm", &model, &out, nullptr), 0);
    // An assembly adds its documents to model.files, so out stays null.
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(model.files.GetSize(), 2);
    EXPECT_EQ(model.fileType, VD_DOC_PROE);
    EXPECT_EQ(model.dimKind, VD_KIND_3D);
    const auto docs = Entities(&model.files);
    auto* first = reinterpret_cast<VcPROE*>(docs[0]);
    auto* second = reinterpret_cast<VcPROE*>(docs[1]);
    EXPECT_EQ(first->path, VcString("/d/my.asm/bolt.prt"));
    EXPECT_EQ(first->kindText, VcString("PRO/E Assembly"));
    // The bolt's patch from 0 to 1 moves by 100 and spans 100 to 101. The nut has no transform,
    // and its unit of 0.1 turns 1 into 10. The model's box takes in both, hence 101.
    EXPECT_NEAR(first->mbox.min.x, 100, 1e-9);
    EXPECT_NEAR(second->mbox.max.x, 10, 1e-9);
    EXPECT_NEAR(model.mbox.max.x, 101, 1e-9);
    EXPECT_TRUE(traces.Has("1 component of the assembly absent"));
}

TEST_F(ProE, AssembliesThatCannotLoadWholeFail) {
    auto escape = std::make_shared<TComponent>();
    escape->name = "../secret.prt";
    auto missing = std::make_shared<TComponent>();
    missing->name = "gone.prt";
    struct Row {
        std::vector<KH<KComponent>> components;
        const char* trace;
    };
    // An empty list, a name that leaves the folder and a name with no file behind it: one such
    // component fails the load as a whole.
    const Row rows[] = {
        {{}, "the assembly holds no component"},
        {{escape}, "does not name a file in the assembly's folder"},
        {{missing}, "/a/gone.prt: Granite cannot open the file"},
    };
    for (const Row& r : rows) {
        auto assembly = std::make_shared<TComponent>();
        assembly->components = r.components;
        kit.files["/a/top.asm"].assembly = assembly;
        dvtest::TraceCapture traces;
        // Each row gets its own model, so the size check sees this load alone.
        VcModel m;
        VcFile* out = nullptr;
        EXPECT_EQ(::LoadPROEAssem("/a/top.asm", &m, &out, nullptr), 1) << r.trace;
        EXPECT_EQ(m.files.GetSize(), 0);
        EXPECT_TRUE(traces.Has(r.trace)) << r.trace;
    }
}

std::string Text(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ProE, PartsAreWrittenAsIgesAndNothingElseIs) {
    const fs::path part = dir / "bracket.prt", assembly = dir / "top.asm";
    // Real files, since the export reads the first line from disk itself; the kit's entries use
    // the same path strings so that the session finds them.
    std::ofstream(part) << "#UGC:2 PART 1234\n";
    std::ofstream(assembly) << "#UGC:2 ASSEMBLY 1234\n";
    auto c = MixedPart();
    c->name = "BRACKET";
    kit.files[part.string()].part = c;
    kit.files[assembly.string()].assembly = std::make_shared<TComponent>();
    const fs::path target = dir / "bracket.igs";
    // A file left by an earlier run could pass for this one's output.
    fs::remove(target);
    const fs::path before = fs::current_path();
    {
        dvtest::TraceCapture traces;
        ASSERT_EQ(::SaveProEtoIges(part.c_str(), target.c_str()), 0);
        EXPECT_EQ(Text(target), "CorLenz KVT Co. Ltd.\nDravelin 4.x Translator\nBRACKET\n");
        EXPECT_EQ(kit.translator->last->representation, 1);
        EXPECT_EQ(kit.translator->last->units, 1);
        EXPECT_EQ(kit.translator->last->system, "");
        EXPECT_TRUE(traces.Has("IGES translator: 1 part written"));
    }
    // before is the working directory; the translator's log belongs in the scratch folder.
    EXPECT_FALSE(fs::exists(before / "testiges.log"));
    // Assemblies, a failing translator and a missing kit leave no file.
    const fs::path none = dir / "none.igs";
    fs::remove(none);
    dvtest::TraceCapture traces;
    EXPECT_EQ(::SaveProEtoIges(assembly.c_str(), none.c_str()), 1);
    EXPECT_TRUE(traces.Has("assemblies are not written as IGES"));
    // The session creates the partial file before the translator throws, so this run also checks
    // that it is removed.
    kit.translator->fails = true;
    EXPECT_EQ(::SaveProEtoIges(part.c_str(), none.c_str()), 1);
    EXPECT_TRUE(traces.Has("Granite failed: the translator ran out of room: nothing was written"));
    EXPECT_FALSE(fs::exists(none));
    // The partial file's name starts with a dot, such as .none.igs.part; rfind with position 0
    // matches at the start of the name alone.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind('.', 0), std::string::npos) << e.path();
}

TEST(ProENoKit, EveryEntryFailsNamingTheKit) {
    // Runs without the fixture, which would install a kit; the call also clears one set earlier.
    VgSetGraniteKit(nullptr);
    dvtest::TraceCapture traces;
    VcModel model;
    VcFile* out = nullptr;
    EXPECT_EQ(::LoadPROE("/m/a.prt", &model, &out, nullptr), 1);
    EXPECT_EQ(::LoadPROEAssem("/m/a.asm", &model, &out, nullptr), 1);
    const fs::path part = fs::path(DV_TEST_TMP) / "paramport-nokit.prt";
    fs::create_directories(part.parent_path());
    // The line holds no assembly word, so the export gets as far as the kit check.
    std::ofstream(part) << "part\n";
    EXPECT_EQ(::SaveProEtoIges(part.c_str(), (part.string() + ".igs").c_str()), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(model.files.GetSize(), 0);
    // One trace for each of the three calls; a second message from one of them would fail here.
    EXPECT_EQ(traces.Lines().size(), 3u);
    for (const std::string& l : traces.Lines())
        EXPECT_NE(l.find("Pro/ENGINEER files are read through the Granite kit (granite), which "
                         "is not installed"),
                  std::string::npos)
            << l;
}

} // namespace
