// Small SAT texts through the whole load: what each surface kind, colour,
// transform and unit rule becomes in the document.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

#include "knotform/VcNurbCv.h"
#include "SatTestSupport.h"
#include "SatTranslate.h"

namespace {

using namespace brepscan::detail;
using brepscan::test::SatFile;

using Pt = std::array<double, 3>;

// One body of one face: records 0 body, 1 lump, 2 shell, 3 face, 4 the
// surface, then the extra records from 5 on, then each loop (a loop record
// and, per corner, a coedge, an edge from this corner to the next, a vertex
// and a point).
struct Face {
    int version = 400;
    std::string surface; // the surface record after its attribute
    std::vector<std::vector<Pt>> loops;
    std::vector<std::string> extras; // whole records, numbered from 5
    int bodyAttribute = -1, transform = -1;
    std::string faceSense = "forward";
    double units = 1.0;
    int curve = -1; // the curve of every edge
};

std::string Num(double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string Ref(int n) {
    return "$" + std::to_string(n);
}

std::string Text(const Face& f) {
    const std::string id = f.version >= 700 ? "$-1 -1 $-1 " : "$-1 ";
    auto rec = [&](const std::string& kind, const std::string& rest) {
        return kind + " " + id + rest + " #\n";
    };
    const int surface = f.surface.empty() ? -1 : 4;
    std::string t = "body " + Ref(f.bodyAttribute) + (f.version >= 700 ? " -1 $-1" : "") +
                    " $1 $-1 " + Ref(f.transform) + " #\n";
    t += rec("lump", "$-1 $2 $0");
    t += rec("shell", "$-1 $-1 $3 $-1 $1");
    int next = 5 + static_cast<int>(f.extras.size());
    t += rec("face", "$-1 " + Ref(f.loops.empty() ? -1 : next) + " $2 $-1 " + Ref(surface) + " " +
                         f.faceSense + " single");
    if (f.surface.empty()) {
        t += rec("point", "0 0 0");
    } else {
        // The row's text holds the kind and the attribute "$-1".
        const std::size_t kind = f.surface.find(' ');
        t += rec(f.surface.substr(0, kind), f.surface.substr(kind + 5));
    }
    for (const std::string& e : f.extras)
        t += e + "\n";
    for (std::size_t l = 0; l < f.loops.size(); ++l) {
        const int loop = next;
        const int n = static_cast<int>(f.loops[l].size());
        const int after = loop + 1 + 4 * n;
        t += rec("loop", Ref(l + 1 < f.loops.size() ? after : -1) + " " + Ref(loop + 1) + " $3");
        for (int i = 0; i < n; ++i) {
            const int base = loop + 1 + 4 * i;
            const int nextCoedge = loop + 1 + 4 * ((i + 1) % n);
            const int prevCoedge = loop + 1 + 4 * ((i + n - 1) % n);
            const int nextVertex = loop + 1 + 4 * ((i + 1) % n) + 2;
            t += rec("coedge", Ref(nextCoedge) + " " + Ref(prevCoedge) + " $-1 " + Ref(base + 1) +
                                   " forward " + Ref(loop) + " $-1");
            const std::string params = f.version >= 500 ? " 0 " : " ";
            t += rec("edge", Ref(base + 2) + params + Ref(nextVertex) +
                                 (f.version >= 500 ? " 1 " : " ") + Ref(base) + " " + Ref(f.curve) +
                                 " forward");
            t += rec("vertex", Ref(base + 1) + " " + Ref(base + 3));
            const Pt& p = f.loops[l][i];
            t += rec("point", Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]));
        }
        next = after;
    }
    return SatFile(f.version, t, f.units);
}

// The settings' defaults, as the viewer has them before any file opens.
class Settings : public ::testing::Environment {
public:
    void SetUp() override { InitGlobalVar1(nullptr); }
};
const auto* const kSettings = ::testing::AddGlobalTestEnvironment(new Settings);

struct Opened {
    short result = 1;
    std::unique_ptr<VcFile> doc;
    std::vector<std::string> traces;

    VcGroup* Group(int i = 0) const {
        unsigned int* pos = doc->entList->GetHeadPosition();
        VcEntity* e = nullptr;
        for (int k = 0; k <= i && pos; ++k)
            e = static_cast<VcEntity*>(doc->entList->GetNext(pos));
        return dynamic_cast<VcGroup*>(e);
    }
    template <typename T> T* Member(int i = 0) const {
        VcGroup* g = Group();
        if (!g)
            return nullptr;
        unsigned int* pos = g->children.GetHeadPosition();
        VcEntity* e = nullptr;
        for (int k = 0; k <= i && pos; ++k)
            e = static_cast<VcEntity*>(g->children.GetNext(pos));
        return dynamic_cast<T*>(e);
    }
    bool Traced(const std::string& part) const {
        for (const std::string& t : traces)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

Opened Open(const std::string& text) {
    const std::filesystem::path dir = dvtest::FreshDir("sat translate");
    const std::filesystem::path file = dir / "a face.sat";
    dvtest::WriteBytes(file, text);
    Opened o;
    {
        dvtest::TraceCapture traces;
        dvtest::Opened loaded = dvtest::Open(&::LoadACIS, file.string());
        o.result = loaded.result;
        o.doc = std::move(loaded.doc);
        o.traces = traces.Lines();
    }
    std::filesystem::remove_all(dir);
    return o;
}

uint32_t Colour(VcEntity* e) {
    uint32_t c = 0;
    e->GetColor(&c);
    return c;
}

std::string Name(VcEntity* e) {
    char name[80] = {};
    if (e)
        e->GetEntName(name);
    return name;
}

void ExpectPoint(const VK_POINT& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

const std::vector<Pt> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

struct Row {
    const char* name;
    Face face;
    std::function<void(const Opened&)> check;
};

void RunRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Opened o = Open(Text(r.face));
        // A file whose only face is left out makes nothing: it fails.
        ASSERT_EQ(o.result == 0, o.doc != nullptr);
        r.check(o);
    }
}

TEST(SatTranslate, AnalyticSurfaces) {
    const std::string cone = "cone-surface $-1 0 0 0 0 0 1 10 0 0 1 I I ";
    std::vector<Row> rows = {
        {"plane: the root scaled, its loop of four lines",
         {400, "plane-surface $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I", {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Plane Surface[4]");
             EXPECT_EQ(f->kind, VD_PRIM_PLANE);
             ExpectPoint(f->plane->location, 1, 2, 3);
             ExpectPoint(f->plane->refDirection, 1, 0, 0);
             ASSERT_NE(f->outerLoop, nullptr);
             EXPECT_EQ(f->outerLoop->modelCurves->GetSize(), 4);
             EXPECT_EQ(f->innerCount, 0);
             EXPECT_EQ(Name(o.Group()), "Body[1]");
             EXPECT_EQ(Colour(o.Group()), kSatDefaultColour);
         }},
        {"cone of sine 0: a cylinder",
         {400, cone + "0 1 10 forward I I I I", {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Cylinder Surface[4]");
             EXPECT_EQ(f->kind, VD_PRIM_CYLINDER);
             EXPECT_EQ(f->cone->radius, 10);
             ExpectPoint(f->cone->axis, 0, 0, 1);
         }},
        {"cone of sine -0.5: 30 degrees about the reversed axis",
         {500, cone + "-0.5 0.866 10 forward I I I I", {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Cone Surface[4]");
             EXPECT_EQ(f->kind, VD_PRIM_CONE);
             EXPECT_NEAR(f->cone->semiAngle, 30, 1e-9);
             ExpectPoint(f->cone->axis, 0, 0, -1);
         }},
        {"sphere",
         {700, "sphere-surface $-1 1 2 3 7 1 0 0 0 0 1 forward_v I I I I", {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Sphere Surface[4]");
             EXPECT_EQ(f->kind, VD_PRIM_SPHERE);
             EXPECT_EQ(f->sphere->radius, 7);
             ExpectPoint(f->sphere->location, 1, 2, 3);
         }},
        {"torus of minor radius -2: radius 2, the other sense",
         {700, "torus-surface $-1 0 0 0 0 0 1 20 -2 1 0 0 forward_v I I I I", {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Torus Surface[4]");
             EXPECT_EQ(f->torus->minorRadius, 2);
             EXPECT_EQ(f->torus->majorRadius, 20);
             EXPECT_EQ(f->torus->sense, 1);
         }},
        {"units of 25.4 mm: lengths in millimetres",
         {400,
          "sphere-surface $-1 1 0 0 2 1 0 0 0 0 1 forward_v I I I I",
          {kSquare},
          {},
          -1,
          -1,
          "forward",
          25.4},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_NEAR(f->sphere->radius, 50.8, 1e-9);
             ExpectPoint(f->sphere->location, 25.4, 0, 0);
             EXPECT_NEAR(o.doc->mbox.max.x, 4 * 25.4, 1e-6);
         }},
        {"no unit given: the setting's default of 1000",
         {400,
          "sphere-surface $-1 1 0 0 2 1 0 0 0 0 1 forward_v I I I I",
          {kSquare},
          {},
          -1,
          -1,
          "forward",
          -1},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_NEAR(f->sphere->radius, 2000, 1e-9);
         }},
    };
    RunRows(rows);
}

// A header without a usable unit scales by the setting, and the load says so
// with the factor applied (not "millimetres").
TEST(SatTranslate, AScaleTheHeaderDoesNotGiveIsNamed) {
    struct Case {
        const char* units; // the units line; null for none
        double setting;
        double radius;
        const char* said;
    };
    const Case cases[] = {
        {nullptr, 1000, 2000,
         "the header states no units: lengths are multiplied by 1000, the ACIS scale setting"},
        {"0 1e-06 1e-10", 10, 20,
         "the header's units (0) are no length: lengths are multiplied by 10, the ACIS scale "
         "setting"},
        // Not read as a number: the line is named, then the factor.
        {"nan 1e-06 1e-10", 10, 20, "lengths are multiplied by 10, the ACIS scale setting"},
        {"-3 1e-06 1e-10", -1, 2000,
         "the header's units (-3) are no length: lengths are multiplied by 1000, the ACIS "
         "scale's default"},
    };
    const double kept = vgGVariable.acisScale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units ? c.units : "no units line");
        Face f{400, "sphere-surface $-1 1 0 0 2 1 0 0 0 0 1 forward_v I I I I", {kSquare}};
        std::string text = Text(f);
        // The units line is the third.
        const std::size_t second = text.find('\n') + 1;
        const std::size_t third = text.find('\n', second) + 1;
        const std::size_t end = text.find('\n', third) + 1;
        text.replace(third, end - third, c.units ? std::string(c.units) + "\n" : std::string());
        vgGVariable.acisScale = c.setting;
        const Opened o = Open(text);
        vgGVariable.acisScale = kept;
        auto* face = o.Member<VcPrimSf>();
        ASSERT_NE(face, nullptr);
        EXPECT_NEAR(face->sphere->radius, c.radius, 1e-9);
        EXPECT_TRUE(o.Traced(c.said)) << testing::PrintToString(o.traces);
        EXPECT_FALSE(o.Traced("millimetres"));
    }
}

TEST(SatTranslate, ColoursAndTransforms) {
    const std::string plane = "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I";
    const std::vector<std::string> stColour = {"display_attribute-st-attrib $-1 $6 $-1 $0 #",
                                               "rgb_color-st-attrib $-1 $-1 $5 $0 1 0 0.5 #"};
    std::vector<Row> rows = {
        {"104: the rgb record an st-attrib names",
         {104, plane, {kSquare}, stColour, 5},
         [](const Opened& o) { EXPECT_EQ(Colour(o.Group()), 0x7f00ffu); }},
        {"103: an st-attrib gives the default colour",
         {103, plane, {kSquare}, stColour, 5},
         [](const Opened& o) { EXPECT_EQ(Colour(o.Group()), kSatDefaultColour); }},
        {"a transform of scale 2 moving by (1, 0, 0): half of it",
         {400,
          plane,
          {kSquare},
          {"transform $-1 1 0 0 0 1 0 0 0 1 1 0 0 2 no_rotate no_reflect no_shear #"},
          -1,
          5},
         [](const Opened& o) {
             EXPECT_NEAR(o.Group()->mbox.min.x, 0.5, 1e-9);
             EXPECT_NEAR(o.Group()->mbox.max.x, 4.5, 1e-9);
             EXPECT_NEAR(o.doc->mbox.max.y, 4, 1e-9);
         }},
    };
    RunRows(rows);
}

TEST(SatTranslate, LoopsOfAFace) {
    const std::string plane = "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I";
    const std::vector<Pt> big = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    const std::vector<Pt> hole = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    std::vector<Row> rows = {
        {"the largest loop is the outer one, the others keep their order",
         {400, plane, {hole, big, kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             ASSERT_NE(f->outerLoop, nullptr);
             f->outerLoop->SetMBox();
             EXPECT_NEAR(f->outerLoop->mbox.min.x, -10, 1e-9);
             ASSERT_EQ(f->innerCount, 2);
             EXPECT_EQ(f->innerLoops[0]->modelCurves->GetSize(), 3);
             EXPECT_EQ(f->innerLoops[1]->modelCurves->GetSize(), 4);
         }},
        // A plane face looks along the plane's normal, or against it when
        // reversed; its loops run as the coedges do, about the face's side.
        {"a face forward on its plane: along the normal, the loop as the coedges run",
         {400, plane, {kSquare}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->plane->sense, 1);
             auto* c = static_cast<VcNurbCv*>(
                 static_cast<VcEntity*>(f->outerLoop->modelCurves->GetHead()));
             ASSERT_NE(c->curve, nullptr);
             const VK_CPOINT& p = c->curve->cpts->data[0];
             EXPECT_NEAR(p.x, 0, 1e-9);
             EXPECT_NEAR(p.y, 0, 1e-9);
             const VK_CPOINT& q = c->curve->cpts->data[c->curve->cpts->last];
             EXPECT_NEAR(q.x, 4, 1e-9);
             EXPECT_NEAR(q.y, 0, 1e-9);
         }},
        {"a face reversed against its plane: against the normal, the loop as the coedges run",
         {400, plane, {kSquare}, {}, -1, -1, "reversed"},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->plane->sense, 0);
             auto* c = static_cast<VcNurbCv*>(
                 static_cast<VcEntity*>(f->outerLoop->modelCurves->GetHead()));
             const VK_CPOINT& q = c->curve->cpts->data[c->curve->cpts->last];
             EXPECT_NEAR(q.x, 4, 1e-9);
             EXPECT_NEAR(q.y, 0, 1e-9);
         }},
        {"a face without loops: a face without an outer loop",
         {400, plane, {}},
         [](const Opened& o) {
             auto* f = o.Member<VcPrimSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->outerLoop, nullptr);
         }},
    };
    RunRows(rows);
}

// Circles of an ellipse record: one whose ends coincide or lie within 1e-6
// of each other is whole, an arc between distinct ends is not.
TEST(SatTranslate, CircularEdges) {
    const std::string circle = "ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #";
    for (const auto& [end, closed] : std::vector<std::pair<Pt, bool>>{
             {{5, 0, 0}, true}, {{5, 1e-7, 0}, true}, {{0, 5, 0}, false}}) {
        SCOPED_TRACE(end[1]);
        Face f{400,
               "plane-surface $-1 0 0 0 0 0 1 1 0 0 reverse_v I I I I",
               {{{5, 0, 0}, end}},
               {circle}};
        f.curve = 5;
        const Opened o = Open(Text(f));
        ASSERT_EQ(o.result, 0);
        auto* face = o.Member<VcPrimSf>();
        ASSERT_NE(face, nullptr);
        auto* c =
            static_cast<VcNurbCv*>(static_cast<VcEntity*>(face->outerLoop->modelCurves->GetHead()));
        ASSERT_NE(c->curve, nullptr);
        c->SetMBox();
        EXPECT_NEAR(c->mbox.min.x, closed ? -5 : 0, 1e-3);
        EXPECT_NEAR(c->mbox.max.y, 5, 1e-3);
    }
}

TEST(SatTranslate, FacesThatGiveNothingAreReported) {
    // A face with no surface: its shell makes no group, and a file of
    // nothing else makes nothing: it fails, and says why.
    Opened o = Open(Text({400, "", {kSquare}}));
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.doc, nullptr);
    EXPECT_TRUE(o.Traced("face record 3: the face has no surface; the face is left out"));
    EXPECT_TRUE(o.Traced("no body of the file gives a face: nothing to show"));

    o = Open(Text({400, "plane-surface $-1 0 0 0 0 0 0 1 0 0 forward_v I I I I", {kSquare}}));
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.Traced("its normal has no length"));
    EXPECT_TRUE(o.Traced("1 of 1 faces are left out"));

    // Units past any length a number holds give faces of no box: the load
    // fails, saying so, and shows no empty model.
    std::string huge =
        Text({400, "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I", {kSquare}});
    const std::size_t second = huge.find('\n') + 1;
    const std::size_t third = huge.find('\n', second) + 1;
    huge.replace(third, huge.find('\n', third) + 1 - third, "1e300 1e-06 1e-10\n");
    o = Open(huge);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.doc, nullptr);
    EXPECT_TRUE(o.Traced("its geometry is not finite or lies beyond 1e+12 (lengths multiplied by "
                         "1e+300); the face is left out"))
        << testing::PrintToString(o.traces);
}

// A 1 by 1 bilinear patch on z = 0 over the unit square, and its loop.
const std::string kPatch = "1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
                           "0 0 0 1 0 0 0 1 0 1 1 0";
const std::vector<Pt> kUnit = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::string Spline(const std::string& data) {
    return "spline-surface $-1 forward { " + data + " } I I I I";
}

// The box of a NURBS face's control net (Cartesian points).
std::array<double, 6> NetBox(const VK_SURFACE* f) {
    std::array<double, 6> b = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i <= f->net->lastRow; ++i)
        for (int j = 0; j <= f->net->lastCol; ++j) {
            const VK_CPOINT& q = f->net->rows[i][j];
            const double w = q.w == VK_NO_WEIGHT ? 1.0 : q.w;
            const double v[3] = {q.x / w, q.y / w, q.z / w};
            for (int k = 0; k < 3; ++k) {
                b[k] = std::min(b[k], v[k]);
                b[k + 3] = std::max(b[k + 3], v[k]);
            }
        }
    return b;
}

TEST(SatTranslate, SplineSurfaces) {
    const std::string exact =
        "spline-surface $-1 forward { exactsur nubs " + kPatch + " 0 } I I I I #";
    std::vector<Row> rows = {
        {"exact: a NURBS face with its loop",
         {400, Spline("exactsur nubs " + kPatch + " 0"), {kUnit}},
         [](const Opened& o) {
             auto* f = o.Member<VcNurbSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Spline Surface[4]");
             ASSERT_NE(f->surface, nullptr);
             EXPECT_EQ(f->surface->degreeU, 1);
             EXPECT_EQ(f->surface->net->lastRow, 1);
             EXPECT_EQ(f->surface->knotsU->last, 3);
             ASSERT_NE(f->outerLoop, nullptr);
             EXPECT_EQ(f->outerLoop->modelCurves->GetSize(), 4);
         }},
        {"rational, weights 2: net points with doubled coordinates and weight 2",
         {700,
          Spline("exactsur nurbs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
                 "0 0 0 2 1 0 0 2 0 1 0 2 1 1 0 2 0"),
          {kUnit}},
         [](const Opened& o) {
             auto* f = o.Member<VcNurbSf>();
             ASSERT_NE(f, nullptr);
             const VK_CPOINT& q = f->surface->net->rows[1][1];
             EXPECT_EQ(q.x, 2);
             EXPECT_EQ(q.y, 2);
             EXPECT_EQ(q.w, 2);
             EXPECT_EQ(f->surface->net->rows[1][0].x, 2); // u runs fastest in the file
             EXPECT_EQ(f->surface->net->rows[1][0].y, 0);
         }},
        {"a reference to a later definition: its exact surface",
         {400, Spline("ref 0"), {kUnit}, {exact}},
         [](const Opened& o) {
             auto* f = o.Member<VcNurbSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Spline Surface[4]");
             EXPECT_EQ(NetBox(f->surface)[3], 1);
         }},
        {"net, skin and law surfaces by their names",
         {500, Spline("netsur open open nubs " + kPatch + " 0"), {kUnit}},
         [](const Opened& o) { EXPECT_EQ(Name(o.Member<VcNurbSf>()), "Net Surface[4]"); }},
        {"sum of two straights: the sweep between their bounds",
         {700,
          Spline("sumsur straight 1 0 0 1 0 0 F 0 F 10 straight 0 0 0 0 1 0 F -1 F 2"),
          {kUnit}},
         [](const Opened& o) {
             auto* f = o.Member<VcNurbSf>();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(Name(f), "Sum Surface[4]");
             const std::array<double, 6> b = NetBox(f->surface);
             EXPECT_NEAR(b[0], 1, 1e-9);
             EXPECT_NEAR(b[3], 11, 1e-9);
             EXPECT_NEAR(b[4] - b[1], 3, 1e-9);
         }},
        {"offset: a group of Coons patches over the loop",
         {700, Spline("offsur nubs " + kPatch), {kUnit}},
         [](const Opened& o) {
             auto* g = o.Member<VcGroup>();
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(Name(g), "Boundary Surface");
             ASSERT_EQ(g->GetNum(), 1);
             auto* patch = dynamic_cast<VcNurbSf*>(static_cast<VcEntity*>(g->children.GetHead()));
             ASSERT_NE(patch, nullptr);
             const std::array<double, 6> b = NetBox(patch->surface);
             EXPECT_NEAR(b[0], 0, 1e-9);
             EXPECT_NEAR(b[4], 1, 1e-9);
         }},
        {"pipe: left out, said",
         {700,
          Spline("pipesur 2.5 intcurve forward { exactcur nubs 1 open 2 0 1 1 1 0 0 0 0 0 1 }"),
          {kUnit}},
         [](const Opened& o) {
             EXPECT_EQ(o.result, 1);
             EXPECT_TRUE(o.Traced("pipe surfaces are not converted"));
             EXPECT_TRUE(o.Traced("nothing to show"));
         }},
        {"a spline whose knots and points disagree: left out, said",
         {400,
          Spline("exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0"),
          {kUnit}},
         [](const Opened& o) {
             EXPECT_EQ(o.result, 1);
             EXPECT_TRUE(o.Traced("left out"));
         }},
    };
    RunRows(rows);
}

// Spline, sum and Coons faces mesh as the views shade them.
TEST(SatTranslate, FreeFormFacesMesh) {
    const std::string surfaces[] = {
        Spline("exactsur nubs " + kPatch + " 0"),
        Spline("sumsur straight 0 0 0 1 0 0 F 0 F 1 straight 0 0 0 0 1 0 F 0 F 1"),
        Spline("offsur nubs " + kPatch),
    };
    for (const std::string& surface : surfaces) {
        SCOPED_TRACE(surface);
        const std::filesystem::path dir = dvtest::FreshDir("sat free form");
        const std::filesystem::path file = dir / "free form.sat";
        dvtest::WriteBytes(file, Text({700, surface, {kUnit}}));
        dvtest::Loaded l = dvtest::LoadFile(file.string());
        ASSERT_EQ(l.result, 0);
        VcFile* doc = l.First();
        ASSERT_NE(doc, nullptr);
        doc->MakeMesh(l.gl.get());
        int surfacesMeshed = 0, facets = 0;
        double area = 0, volume = 0;
        static_cast<VcEntity*>(doc->entList->GetHead())
            ->GetSurfaceInfo(surfacesMeshed, facets, area, volume, nullptr);
        EXPECT_GT(facets, 0);
        EXPECT_NEAR(area, 1.0, 0.05);
        std::filesystem::remove_all(dir);
    }
}

// Intcurve edges: the spline in the coedge's direction, a blend curve of a
// later file as the line between its vertices.
TEST(SatTranslate, IntcurveEdges) {
    const std::string plane = "plane-surface $-1 0 0 0 0 0 1 1 0 0 reverse_v I I I I";
    struct Case {
        const char* name;
        int version;
        std::string curve;
        double firstX; // of the first edge's curve
        int controlPoints;
    };
    const Case cases[] = {
        {"exact, running with the edge", 400,
         "intcurve-curve $-1 forward { exactcur nubs 2 open 2 0 2 1 2 0 0 0 2 2 0 4 0 0 } I I #", 0,
         3},
        {"exact, reversed against the edge", 400,
         "intcurve-curve $-1 reversed { exactcur nubs 2 open 2 0 2 1 2 4 0 0 2 2 0 0 0 0 } I I "
         "#",
         0, 3},
        {"surface intersection stored the other way: turned to start at the coedge", 500,
         "intcurve-curve $-1 forward { surfintcur nubs 2 open 2 0 2 1 2 4 0 0 2 2 0 0 0 0 } I I "
         "#",
         0, 3},
        {"blend curve after 400: the line between the vertices", 500,
         "intcurve-curve $-1 forward { bldcur nubs 2 open 2 0 2 1 2 0 0 0 2 2 0 4 0 0 } I I #", 0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Face f{c.version, plane, {{{0, 0, 0}, {4, 0, 0}}}, {c.curve}};
        f.curve = 5;
        const Opened o = Open(Text(f));
        ASSERT_EQ(o.result, 0);
        auto* face = o.Member<VcPrimSf>();
        ASSERT_NE(face, nullptr);
        auto* m =
            static_cast<VcNurbCv*>(static_cast<VcEntity*>(face->outerLoop->modelCurves->GetHead()));
        ASSERT_NE(m->curve, nullptr);
        EXPECT_EQ(m->curve->cpts->last + 1, c.controlPoints);
        EXPECT_NEAR(m->curve->cpts->data[0].x, c.firstX, 1e-9);
        EXPECT_NEAR(m->curve->cpts->data[m->curve->cpts->last].x, 4, 1e-9);
    }
}

// Seeded random damage of a text with every free-form kind (spline, sum,
// offset and reference faces, intcurve edges, transforms, colours): each
// copy translates without a crash or a read past an end.
TEST(SatTranslate, DamagedFreeFormTextsTranslate) {
    std::vector<std::string> texts;
    for (const std::string& surface :
         {Spline("exactsur nurbs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
                 "0 0 0 2 1 0 0 2 0 1 0 2 1 1 0 2 0"),
          Spline("sumsur straight 0 0 0 1 0 0 F 0 F 1 straight 0 0 0 0 1 0 F 0 F 1"),
          Spline("offsur nubs " + kPatch), Spline("ref 1")}) {
        Face f{700,
               surface,
               {kUnit, {{0.2, 0.2, 0}, {0.5, 0.2, 0}, {0.5, 0.5, 0}}},
               {"intcurve-curve $-1 -1 $-1 forward { exactcur nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 "
                "} I I #",
                "spline-surface $-1 -1 $-1 forward { exactsur nubs " + kPatch + " 0 } I I I I #"}};
        f.curve = 5;
        texts.push_back(Text(f));
    }
    std::mt19937 random(39);
    for (int i = 0; i < 200; ++i) {
        std::string b = texts[static_cast<std::size_t>(i) % texts.size()];
        std::uniform_int_distribution<std::size_t> at(0, b.size() - 1);
        std::uniform_int_distribution<int> value(i % 2 ? '0' : 0, i % 2 ? '9' : 255);
        for (int k = 0; k < 1 + i % 5; ++k)
            b[at(random)] = static_cast<char>(value(random));
        VcACISMain m;
        if (m.Load(b) != SatLoadStatus::Ok)
            continue;
        VcFile doc(VD_DOC_SAT);
        SatTranslator(m, 1.0).Translate(doc);
    }
}

// Numbers are written with a point whatever the locale of the viewer.
TEST(SatTranslate, CommaDecimalLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const Opened o = Open(
        Text({400, "sphere-surface $-1 0.5 0 0 2.25 1 0 0 0 0 1 forward_v I I I I", {kSquare}}));
    std::setlocale(LC_ALL, saved.c_str());
    auto* f = o.Member<VcPrimSf>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sphere->radius, 2.25);
    EXPECT_EQ(f->sphere->location.x, 0.5);
}

} // namespace
