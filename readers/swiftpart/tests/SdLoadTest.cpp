// The SolidWorks reader on files written from the stream layouts: parts,
// assemblies and drawings at the oldest and a newer display-list version,
// plain and imploded, through the entry to entities, their kinds, counts,
// points in millimetres, texts and sheets; damaged copies; pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "SdLoad.h"
#include "SdWriter.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/Deep.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFloatPoly.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"
#include "massform/Vc3DPolyline.h"
#include "swiftpart/VcSdWork.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "tessaline/VcVtx.h"

namespace {

namespace fs = std::filesystem;
using swtest::Bucket;
using swtest::Face;
using swtest::V3;
using swtest::Xf;

// The oldest version that loads: a test below has 628 refused. None of the fields that the writer
// adds by version is present in it.
constexpr unsigned kOldest = 629;
// Above the highest version the writer compares with, 1900, so the fields added by version are all
// there.
constexpr unsigned kNewer = 2200;

fs::path Dir() {
    // The static runs FreshDir once per process, so files of one test stay in place for the next.
    // Tests that need their own file must use a name and extension of their own.
    static const fs::path dir = dvtest::FreshDir("swiftpart");
    return dir;
}

// Both version elements get the same number. EXPECT is used for the check because ASSERT cannot be
// used in a function that returns a value.
fs::path WriteFile(const std::string& name, unsigned v, const std::string& lists, bool zipped) {
    swtest::Compound c;
    c.modelVersion = v;
    c.listVersion = v;
    c.displayLists = lists;
    c.zipped = zipped;
    const fs::path p = Dir() / name;
    EXPECT_TRUE(swtest::WriteCompound(p.string(), c));
    return p;
}

std::vector<VcEntity*> Entities(VcList* list) {
    std::vector<VcEntity*> out;
    // A missing list gives an empty vector, so the caller sees a wrong count, not a crash. The
    // list's order is kept, and several tests index by it.
    if (!list)
        return out;
    unsigned int* pos = list->GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

std::string Name(VcEntity* e) {
    // Zeroed first, so the result is an empty text if the call writes nothing.
    char buffer[VD_ENTNAME_SIZE] = {};
    e->GetEntName(buffer);
    return buffer;
}

// The millimetre points of a 3D polyline.
std::vector<V3> Points(VcEntity* e) {
    // An entity of another kind gives no points, which ExpectPoints then reports as a wrong size.
    auto* p = dynamic_cast<Vc3DPolyline*>(e);
    std::vector<V3> out;
    if (p)
        for (int k = 0; k < p->GetNum(); ++k)
            out.push_back({p->points[k].x, p->points[k].y, p->points[k].z});
    return out;
}

// Repeats what the reader should do: t1, then t2, then metres to millimetres. For (0.01, 0, 0)
// with a move of 0.001 and a quarter turn it gives (0.011, 0, 0), then (0, 0.011, 0), then (0, 11,
// 0).
std::vector<V3> Expected(const std::vector<V3>& stored, const Xf& t1, const Xf& t2) {
    std::vector<V3> out;
    for (const V3& p : stored) {
        // Stored as floats.
        const V3 f{double(float(p.x)), double(float(p.y)), double(float(p.z))};
        const V3 q = t2.Map(t1.Map(f));
        out.push_back({q.x * 1000, q.y * 1000, q.z * 1000});
    }
    return out;
}

void ExpectPoints(const std::vector<V3>& got, const std::vector<V3>& want,
                  const std::string& what) {
    // Ends only this function, which is enough to keep the loop below from indexing past the
    // shorter vector. The calling test goes on and is still marked as failed.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-6) << what << " point " << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-6) << what << " point " << k;
        EXPECT_NEAR(got[k].z, want[k].z, 1e-6) << what << " point " << k;
    }
}

// Adds up the triangles of each set in the facet list, and gives 0 for an entity that is not a
// facet list.
unsigned Triangles(VcEntity* e) {
    auto* f = dynamic_cast<VcFacetList*>(e);
    unsigned n = 0;
    if (f) {
        unsigned int* pos = f->triSets.GetHeadPosition();
        while (pos)
            n += static_cast<VcTriSet*>(f->triSets.GetNext(pos))->triangleCount;
    }
    return n;
}

uint32_t Colour(VcEntity* e) {
    uint32_t c = 0;
    e->GetColor(&c);
    return c;
}

// A face of two strips (5 and 3 vertices: four triangles) and one of one.
Face StripFace(double x0, bool coloured) {
    Face f;
    f.strips = {5, 3};
    // The points step 1 mm along x and alternate between y = 0 and y = 1 mm, so that no three
    // neighbours lie on a line. With x0 = 0 the last point is (0.007, 0.001, 0).
    for (int k = 0; k < 8; ++k)
        f.vertices.push_back({x0 + 0.001 * k, 0.001 * (k % 2), 0});
    f.normals.assign(8, {0, 0, 1});
    f.hasColour = coloured;
    f.colour = 0x0000FF;
    return f;
}

// A right triangle with legs of 2 mm and its corner at x0. The box checks rest on this size: moved
// by 0.1 m it must reach from 100 to 102.
Face Triangle(double x0) {
    Face f;
    f.strips = {3};
    f.vertices = {{x0, 0, 0}, {x0 + 0.002, 0, 0}, {x0, 0.002, 0}};
    f.normals.assign(3, {0, 0, 1});
    return f;
}

const std::vector<V3> kEdge1 = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.02, 0}};
const std::vector<V3> kEdge3 = {{0, 0, 0.005}, {0, 0, 0.006}};
const std::vector<V3> kChildEdge = {{0.003, 0, 0}, {0.004, 0, 0}};

swtest::Part TestPart() {
    swtest::Part p;
    // A move and a turn give different results in a different order, so the pair also checks that
    // t1 comes before t2.
    p.t1 = Xf::Move(0.001, 0, 0);
    p.t2 = Xf::TurnZ();
    p.bucket.list.arrays[0] = {kEdge1};
    p.bucket.list.arrays[1] = {{{1, 1, 1}, {2, 2, 2}}}; // a kind not shown
    // The second polyline has no points and must not become an entity.
    p.bucket.list.arrays[2] = {kEdge3, {}};
    Bucket child;
    child.hasTransform = true;
    child.transform = Xf::Move(0, 0, 0.002);
    child.list.arrays[4] = {kChildEdge};
    Bucket hidden;
    // Hides this bucket. Were it loaded, the count of five entities in the test would no longer
    // hold.
    hidden.flags = 0;
    hidden.list.arrays[0] = {{{9, 9, 9}, {8, 8, 8}}};
    p.bucket.children = {child, hidden};
    // One body with two faces: the first brings its own colour, the second has to fall back on the
    // part's.
    p.bodies = {{StripFace(0, true), Triangle(0.05)}};
    return p;
}

struct Row {
    // Used both as the file name and as the test's name, so it must be unique within its suite and
    // hold only letters, digits and underscores.
    std::string name;
    unsigned version;
    bool zipped;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

class SdPart : public ::testing::TestWithParam<Row> {};

// Runs the same part through each row. Three polylines and two faces must come out in a fixed
// order, whatever the version or packing.
TEST_P(SdPart, EdgesAndFacesInMillimetres) {
    const Row& row = GetParam();
    const swtest::Part spec = TestPart();
    const fs::path file = WriteFile(row.name + ".sldprt", row.version,
                                    swtest::PartStream(row.version, spec), row.zipped);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    // Must stop the test on failure, since the document is used right after it.
    ASSERT_EQ(o.result, 0) << trace.Text();
    auto* doc = dynamic_cast<VcSdWorkPart*>(o.doc.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->kindText), "SolidWorks Part");
    EXPECT_EQ(doc->GetFileType(), VD_DOC_SOLIDWORKS);
    const std::vector<VcEntity*> e = Entities(doc->entList);
    ASSERT_EQ(e.size(), 5u);
    // The child bucket first (its own transform), then the bucket's arrays
    // 1 and 3 (the instance's), each then turned by the second transform.
    ExpectPoints(Points(e[0]), Expected(kChildEdge, spec.bucket.children[0].transform, spec.t2),
                 "child");
    ExpectPoints(Points(e[1]), Expected(kEdge1, spec.t1, spec.t2), "array 1");
    ExpectPoints(Points(e[2]), Expected(kEdge3, spec.t1, spec.t2), "array 3");
    EXPECT_EQ(Triangles(e[3]), 4u);
    EXPECT_EQ(Triangles(e[4]), 1u);
    EXPECT_EQ(Colour(e[3]), 0x0000FFu); // the face's own
    // A face without its own look takes the part's: the tessellation's in
    // newer streams, the shading's before.
    EXPECT_EQ(Colour(e[4]), row.version >= 998 ? spec.tessColour : spec.colour);
    VcMinMax box;
    doc->GetMBox(&box);
    // The far corner of Triangle(0.05) sets this limit. It also shows that the instance's
    // transforms do not touch the faces: the move alone would give 53, and the turn would take the
    // corner off the x axis.
    EXPECT_NEAR(box.max.x, 50 + 2, 1e-3);
    // Checks both ways: from 1858 the writer stores array 2 and the message must appear; below
    // that the array is not in the stream and the message must be absent.
    EXPECT_EQ(trace.Has("left out: polylines of the kinds not shown (1)"), row.version >= 1858)
        << trace.Text();
}

// Crosses the two versions with plain and imploded storage, so a failure in the zipped rows alone
// points to the unpacking.
INSTANTIATE_TEST_SUITE_P(Files, SdPart,
                         ::testing::Values(Row{"oldest_plain", kOldest, false},
                                           Row{"oldest_zipped", kOldest, true},
                                           Row{"newer_plain", kNewer, false},
                                           Row{"newer_zipped", kNewer, true}),
                         RowName);

// The strip order: (0, 1, 2), then (1, 2, 3) turned to (3, 2, 1), then
// (2, 3, 4).
TEST(SdPartStrips, EverySecondTriangleTurns) {
    swtest::Part spec;
    // Hides the edges, so the face is the only entity to come out.
    spec.bucket.flags = 0;
    Face f;
    f.strips = {5};
    f.vertices = {{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}, {0.001, 0.001, 0}, {0, 0.002, 0}};
    f.normals.assign(5, {0, 0, 1});
    spec.bodies = {{f}};
    const fs::path file =
        WriteFile("strip.sldprt", kNewer, swtest::PartStream(kNewer, spec), false);
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    ASSERT_EQ(o.result, 0);
    const std::vector<VcEntity*> e = Entities(o.doc->entList);
    ASSERT_EQ(e.size(), 1u);
    auto* list = dynamic_cast<VcFacetList*>(e[0]);
    ASSERT_NE(list, nullptr);
    unsigned int* pos = list->triSets.GetHeadPosition();
    auto* set = static_cast<VcTriSet*>(list->triSets.GetAt(pos));
    ASSERT_EQ(set->triangleCount, 3u);
    // Without the turn the second triangle would face the other way: points 1, 2, 3 run clockwise
    // here, while 0, 1, 2 and 2, 3, 4 run counterclockwise. Taken as 3, 2, 1 the three agree.
    const int want[3][3] = {{0, 1, 2}, {3, 2, 1}, {2, 3, 4}};
    for (unsigned t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k) {
            // Compares positions through the index and not the indices themselves, so the reader
            // is free to number its vertices in its own way.
            const int index = set->triangles[t].vertexIndex[k];
            ASSERT_LT(unsigned(index), set->vertexCount);
            const VcPoint3D& c = set->vertices[index].position;
            const V3& v = f.vertices[size_t(want[t][k])];
            EXPECT_NEAR(c.x, float(v.x) * 1000, 1e-4) << t << " " << k;
            EXPECT_NEAR(c.y, float(v.y) * 1000, 1e-4) << t << " " << k;
        }
    }
}

swtest::Assembly TestAssembly() {
    swtest::Assembly a;
    // Applies to the wires only. The test expects the second component to reach y = 2 mm, where
    // this move would have made it 12.
    a.t2 = Xf::Move(0, 0.01, 0);
    swtest::Wire w0;
    w0.transform = Xf::Move(0.001, 0, 0);
    w0.bucket.list.arrays[0] = {kEdge1};
    swtest::Wire w1;
    // A wire without a bucket, to check that it still gets its numbered group.
    w1.hasBucket = false;
    a.wires = {w0, w1};
    // Three paths of growing depth. The second and third both pass through Sub-1, so they check
    // that a group is made once and then shared. The three colours differ, so a mixed-up look
    // would show.
    a.components = {{"P1-1@Top", Xf::Move(0.1, 0, 0), 0x00FF00, {{Triangle(0)}}},
                    {"Sub-1@Top/P2-1@Sub", Xf::TurnZ(), 0x0000FF, {{Triangle(0)}}},
                    {"Sub-1@Top/Deep-1@Sub/P3-1@Deep", Xf(), 0xFF0000, {{Triangle(0)}}}};
    return a;
}

VcGroup* Child(VcList* list, const std::string& name) {
    // Passes over facets and other entities that lie in the same list as groups, and gives the
    // first group of that name, or null if there is none.
    for (VcEntity* e : Entities(list))
        if (auto* g = dynamic_cast<VcGroup*>(e); g && Name(g) == name)
            return g;
    return nullptr;
}

class SdAssembly : public ::testing::TestWithParam<Row> {};

// The wires come first, in groups named by their number, then one tree for the components. Group
// names are the instance names without the part after the '@', apart from the root, which is named
// by it.
TEST_P(SdAssembly, ComponentsInTheirGroups) {
    const Row& row = GetParam();
    const swtest::Assembly spec = TestAssembly();
    const fs::path file = WriteFile(row.name + ".sldasm", row.version,
                                    swtest::AssemblyStream(row.version, spec), row.zipped);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    ASSERT_EQ(o.result, 0) << trace.Text();
    auto* doc = dynamic_cast<VcSdWorkAssm*>(o.doc.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->kindText), "SolidWorks Assembly");
    const std::vector<VcEntity*> top = Entities(doc->entList);
    // Two wires and one shared "Top"; a separate root for each component would make five.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(Name(top[0]), "0");
    EXPECT_EQ(Name(top[1]), "1");
    EXPECT_EQ(Name(top[2]), "Top");
    const std::vector<VcEntity*> wire = Entities(dynamic_cast<VcGroup*>(top[0])->GetEntList());
    ASSERT_EQ(wire.size(), 1u);
    // The wire's own transform takes the place that t1 has in a part, and the assembly's t2
    // follows.
    ExpectPoints(Points(wire[0]), Expected(kEdge1, spec.wires[0].transform, spec.t2), "wire");
    EXPECT_TRUE(Entities(dynamic_cast<VcGroup*>(top[1])->GetEntList()).empty());

    VcList* topList = dynamic_cast<VcGroup*>(top[2])->GetEntList();
    VcGroup* p1 = Child(topList, "P1-1");
    VcGroup* sub = Child(topList, "Sub-1");
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(sub, nullptr);
    VcGroup* p2 = Child(sub->GetEntList(), "P2-1");
    VcGroup* deep = Child(sub->GetEntList(), "Deep-1");
    ASSERT_NE(p2, nullptr);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(Child(deep->GetEntList(), "P3-1"), nullptr);
    const std::vector<VcEntity*> facets = Entities(p1->GetEntList());
    ASSERT_EQ(facets.size(), 1u);
    EXPECT_EQ(Triangles(facets[0]), 1u);
    EXPECT_EQ(Colour(facets[0]), 0x00FF00u);
    // The component's transform places its facets: 0.1 m along x.
    VcMinMax box;
    facets[0]->GetMBox(&box);
    EXPECT_NEAR(box.min.x, 100, 1e-4);
    EXPECT_NEAR(box.max.x, 102, 1e-4);
    VcMinMax turned;
    // The quarter turn takes the corner at x = 2 mm to y = 2 and the one at y = 2 mm to x = -2.
    // Reading the rows as columns would swap the signs and fail both checks.
    Entities(p2->GetEntList())[0]->GetMBox(&turned);
    EXPECT_NEAR(turned.min.x, -2, 1e-4);
    EXPECT_NEAR(turned.max.y, 2, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Files, SdAssembly,
                         ::testing::Values(Row{"oldest_plain", kOldest, false},
                                           Row{"oldest_zipped", kOldest, true},
                                           Row{"newer_plain", kNewer, false},
                                           Row{"newer_zipped", kNewer, true}),
                         RowName);

TEST(SdAssemblyShading, WithoutShadingOnlyTheWireGroups) {
    swtest::Assembly spec = TestAssembly();
    // Ends the stream at the shading flag, so the components of the description are not written.
    spec.shaded = false;
    const fs::path file =
        WriteFile("wire-only.sldasm", kNewer, swtest::AssemblyStream(kNewer, spec), false);
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    ASSERT_EQ(o.result, 0);
    const std::vector<VcEntity*> top = Entities(o.doc->entList);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Name(top[1]), "1");
}

TEST(SdComponentPaths, SplitIntoTheirLevels) {
    using swiftpart::detail::SplitComponentPath;
    // The instance is the last step of the path up to its '@'. The chain starts with the name
    // after the '@' of the first step and goes on with the instance names of the steps between. So
    // "A-1@Top/B-1@A/C-1@B" gives C-1 below Top, A-1, B-1, and a path of several steps whose first
    // has no '@' gives an empty chain.
    struct Case {
        const char* name;
        const char* instance;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"Part", "Part", {}},
        {"P1@Top", "P1", {"Top"}},
        {"Sub-1@Top/P1@Sub", "P1", {"Top", "Sub-1"}},
        {"Sub-1/P1@Sub", "P1", {}},
        {"A-1@Top/B-1@A/C-1@B", "C-1", {"Top", "A-1", "B-1"}},
        {"A-1@Top/Last", "Last", {"Top", "A-1"}},
    };
    for (const Case& c : cases) {
        const auto p = SplitComponentPath(c.name);
        EXPECT_EQ(p.instance, c.instance) << c.name;
        EXPECT_EQ(p.chain, c.chain) << c.name;
    }
}

// Component paths nest as deep as the stack leaves room for, every level's
// box holding what is below it; deeper paths fail the load.
TEST(SdComponentPaths, NestAsDeepAsTheStackAllows) {
    // Makes a path with the given number of groups named "a" between the root and the instance:
    // path(3, "P1") is "a@Top/a@a/a@a/P1@a".
    auto path = [](int levels, const std::string& instance) {
        std::string name = "a@Top";
        for (int i = 1; i < levels; ++i)
            name += "/a@a";
        return name + "/" + instance + "@a";
    };
    {
        swtest::Assembly spec;
        // Both share the whole chain and lie on opposite sides of the origin, from 100 to 102 and
        // from -100 to -98. The box of the root can reach from -100 to 102 only if both have been
        // carried up through the 2000 levels.
        spec.components = {{path(2000, "P1"), Xf::Move(0.1, 0, 0), 0x00FF00, {{Triangle(0)}}},
                           {path(2000, "P2"), Xf::Move(-0.1, 0, 0), 0x00FF00, {{Triangle(0)}}}};
        const fs::path file =
            WriteFile("deep.sldasm", kNewer, swtest::AssemblyStream(kNewer, spec), false);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
        ASSERT_EQ(o.result, 0) << trace.Text();
        const std::vector<VcEntity*> top = Entities(o.doc->entList);
        // The description has no wires, so the root of the components is the only entity at the
        // top.
        ASSERT_EQ(top.size(), 1u);
        VcGroup* level = dynamic_cast<VcGroup*>(top[0]);
        VcMinMax box;
        level->GetMBox(&box);
        EXPECT_NEAR(box.min.x, -100, 1e-4);
        EXPECT_NEAR(box.max.x, 102, 1e-4);
        int depth = 0;
        // Walks down one level at a time in a loop, not by recursion. When no further "a" is
        // found, level is left at the deepest group, and that is where the two parts must be.
        for (VcGroup* below; (below = Child(level->GetEntList(), "a")); level = below)
            ++depth;
        EXPECT_EQ(depth, 2000);
        EXPECT_NE(Child(level->GetEntList(), "P1"), nullptr);
        EXPECT_NE(Child(level->GetEntList(), "P2"), nullptr);
    }
    swtest::Assembly spec;
    // A shallow component stands first in the stream, so the failure must discard the whole
    // document, including what could have been loaded.
    spec.components = {
        {"P0@Top", Xf(), 0x00FF00, {{Triangle(0)}}},
        {path(dvtest::LevelsBeyondTheStack(), "P1"), Xf(), 0x00FF00, {{Triangle(0)}}}};
    const fs::path file =
        WriteFile("too-deep.sldasm", kNewer, swtest::AssemblyStream(kNewer, spec), false);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    EXPECT_NE(o.result, 0);
    EXPECT_EQ(o.doc, nullptr);
    EXPECT_TRUE(trace.Has("components nest too deeply for the stack")) << trace.Text();
}

// The sheets of a drawing: the sheet format's geometry items and the views
// placed on them.
swtest::Drawing TestDrawing(unsigned v) {
    swtest::Drawing d;
    // Takes the stream's version, because the layout of the text and font items depends on it.
    swtest::Items s1(v);
    // The order of the items is part of the test: each style must act on the line after it, and
    // the font on the two texts. The two arcs differ only in the sign of their normal. The note at
    // the end must be counted as not drawn.
    s1.Style(1, 2, 0)
        .Line({0, 0, 0}, {0.1, 0, 0})
        .Style(2, 0, 0)
        .Line({0, 0.01, 0}, {0.1, 0.01, 0})
        .Arc({0.01, 0, 0}, {0, 0.01, 0}, {0, 0, 0}, 1)
        .Arc({0.01, 0, 0}, {0, 0.01, 0}, {0, 0, 0}, -1)
        .Font(0.0035, "Arial")
        .Text({0.02, 0.03, 0}, M_PI / 2, 3, "<MOD-DIAM>10\nX")
        .Text({0.02, 0.04, 0}, 0, 9, "<XYZ><MOD-PM>", true)
        .Note("hidden");
    swtest::Items s2(v);
    s2.Point({0.005, 0.006, 0})
        .Poly({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}})
        .Poly({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}}, true)
        .Ellipse({0.02, 0, 0}, {0, 0.01, 0}, {0, 0, 0}, {1, 0, 0}, 0.02, 0.01);
    swtest::Items s3(v);
    s3.Colour(0x00FF00).Line({0, 0, 0}, {0.05, 0.05, 0});
    // The second sheet has an empty name even where names are stored, so it must get a numbered
    // one in each version.
    d.sheets = {{"Front", s1.items}, {"", s2.items}, {"Detail", s3.items}};
    swtest::View onTwo;
    onTwo.bucket.list.arrays[0] = {{{0, 0, 0}, {0.01, 0.01, 0}}};
    onTwo.bucket.list.arrays[6] = {{{0, 0, 0}, {0.02, 0, 0}}}; // shown when a = 0 and b != 0
    onTwo.bucket.list.arrays[3] = {{{0, 0, 0}, {0, 0.02, 0}}}; // shown: line display on
    onTwo.t1 = Xf::Move(0.001, 0, 0);
    onTwo.t2 = Xf::Move(0, 0.002, 0);
    // Views count sheets from 0, so this is the second sheet, named in the variable.
    onTwo.sheet = 1;
    // With a left at 0 this switches array 7 on, but only in streams from 767, where the two
    // values are stored.
    onTwo.b = 1;
    swtest::View outside;
    // The drawing has three sheets. A view on one that is not there must be left out and counted
    // in the trace, without failing the load.
    outside.sheet = 7;
    outside.bucket.list.arrays[0] = {{{0, 0, 0}, {1, 1, 0}}};
    d.views = {onTwo, outside};
    return d;
}

// Keeps the order of the list, so an index into the result follows the order in which the entities
// were made. A class derived from T would match as well.
template <typename T> std::vector<T*> OfKind(VcList* list) {
    std::vector<T*> out;
    for (VcEntity* e : Entities(list))
        if (auto* t = dynamic_cast<T*>(e))
            out.push_back(t);
    return out;
}

class SdDrawing : public ::testing::TestWithParam<Row> {};

TEST_P(SdDrawing, SheetsOfTwoDimensionalEntities) {
    const Row& row = GetParam();
    const unsigned v = row.version;
    const fs::path file =
        WriteFile(row.name + ".slddrw", v, swtest::DrawingStream(v, TestDrawing(v)), row.zipped);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
    ASSERT_EQ(o.result, 0) << trace.Text();
    auto* doc = dynamic_cast<VcSdWork2D*>(o.doc.get());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->kindText), "SolidWorks 2D");
    EXPECT_EQ(doc->GetFileType(), VD_DOC_SOLIDWORKS_DRAWING);
    EXPECT_EQ(doc->pageCount, 3);
    EXPECT_EQ(doc->entList, doc->Sheet(0));
    char name[256];
    // Names are in the stream from 1331 on; before that the sheets are numbered, with two spaces
    // in the name.
    const bool stored = v >= 1331;
    const char* names[] = {stored ? "Front" : "Sheet  1", "Sheet  2",
                           stored ? "Detail" : "Sheet  3"};
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(doc->GetSheetName(k, name), 0);
        EXPECT_STREQ(name, names[k - 1]);
    }
    // GetSheetName and SetPage count from 1, while Sheet counts from 0. 0 and 4 are just outside
    // the three sheets on either side.
    EXPECT_EQ(doc->GetSheetName(0, name), 1);
    EXPECT_EQ(doc->GetSheetName(4, name), 1);
    EXPECT_TRUE(trace.Has("views placed on a sheet the drawing does not have (1)")) << trace.Text();
    EXPECT_TRUE(trace.Has("geometry items of kind 11, which are not drawn (1)")) << trace.Text();

    // Sheet 1: lines with their styles, arcs and texts.
    VcList* s1 = doc->Sheet(0);
    const auto lines = OfKind<VcLine>(s1);
    ASSERT_EQ(lines.size(), 2u);
    VS_ATTRIB a{};
    lines[0]->GetAttrib(&a);
    // The first style's width of 2 must arrive as 0.5, and the second style's kind of 2 as line
    // type 3 below.
    EXPECT_EQ(a.width, 0.5);
    EXPECT_EQ(a.color, 0u);
    EXPECT_NEAR(lines[0]->end.x, 100, 1e-9);
    lines[1]->GetAttrib(&a);
    EXPECT_EQ(a.lineType, 3);
    EXPECT_EQ(a.color, 0u);
    const auto arcs = OfKind<VcArc>(s1);
    ASSERT_EQ(arcs.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        short kind;
        VcPoint2D c;
        double r, a0, a1;
        arcs[k]->DataGet(&kind, &c, &r, &a0, &a1);
        EXPECT_NEAR(r, 10, 1e-9);
        // The arc keeps its sweep; its angles may be given a turn apart.
        EXPECT_NEAR(std::fmod(a0 + 720, 360), k == 0 ? 0 : 90, 1e-9) << k;
        EXPECT_NEAR(std::fmod(a1 + 720, 360), k == 0 ? 90 : 0, 1e-9) << k;
    }
    const auto texts = OfKind<VcText>(s1);
    ASSERT_EQ(texts.size(), 2u);
    const VS_TEXT* t = texts[0]->GetText();
    // Split into two literals because a hex escape takes in any hex digits that follow; in one
    // literal the "10" would become part of the last escape.
    EXPECT_EQ(std::string(t->text), "\xA9\xAA"
                                    "10\r\nX");
    // The stored font height gets 0.6 mm added: 3.5 becomes 4.1.
    EXPECT_NEAR(t->height, (0.0035 + 0.0006) * 1000, 1e-9);
    EXPECT_NEAR(t->angle, 90, 1e-12);
    EXPECT_EQ(t->adjust, 9);
    EXPECT_NEAR(t->insertPoint.x, 20, 1e-9);
    EXPECT_EQ(std::string(t->font), "Arial");
    EXPECT_EQ(std::string(texts[1]->GetText()->text), "<XYZ><MOD-PM>");
    EXPECT_EQ(texts[1]->GetText()->adjust, 1);

    // Sheet 2: the format's point, polyline, polygon and ellipse, and the
    // view's polylines (array 7 only where the stream stores its switch).
    VcList* s2 = doc->Sheet(1);
    EXPECT_EQ(OfKind<VcPnt>(s2).size(), 1u);
    EXPECT_EQ(OfKind<VcFloatPolyGon>(s2).size(), 1u);
    ASSERT_EQ(OfKind<VcEllipse>(s2).size(), 1u);
    const auto polylines = OfKind<VcPolyline>(s2);
    // One comes from the sheet's own items, and arrays 1 and 4 of the view give two more. Array 7
    // is the fourth, and only from 767. The filled polygon is not among them.
    ASSERT_EQ(polylines.size(), v >= 767 ? 4u : 3u);
    int n = 0;
    VcPoint2D pts[4];
    polylines[1]->DataGet(&n, pts);
    ASSERT_EQ(n, 2);
    // Index 0 is the sheet's own polyline, so 1 is the view's first. Its end at 0.01, 0.01 is
    // moved by 0.001 along x and 0.002 along y, which makes 11 and 12.
    EXPECT_NEAR(pts[1].x, 11, 1e-4);
    EXPECT_NEAR(pts[1].y, 12, 1e-4);
    VcPoint2D centre;
    double rotation, major, minor, s, e;
    OfKind<VcEllipse>(s2)[0]->DataGet(&centre, &rotation, &major, &minor, &s, &e);
    EXPECT_NEAR(major, 20, 1e-9);
    EXPECT_NEAR(minor, 10, 1e-9);
    // The ellipse runs from (20, 0) to (0, 10), a quarter counted from the major axis.
    EXPECT_NEAR(e, 90, 1e-9);

    // Sheet 3: the colour item colours the line after it.
    const auto third = OfKind<VcLine>(doc->Sheet(2));
    ASSERT_EQ(third.size(), 1u);
    third[0]->GetAttrib(&a);
    EXPECT_EQ(a.color, 0x00FF00u);

    // Page 3 is Sheet(2). Changing the page must move both the entity list and the document's box,
    // which then reaches to the 50 mm end of that sheet's line.
    ASSERT_EQ(doc->SetPage(3), 0);
    EXPECT_EQ(doc->entList, doc->Sheet(2));
    EXPECT_NEAR(doc->mbox.max.x, 50, 1e-6);
    EXPECT_EQ(doc->SetPage(4), 1);
}

// The row at 1330 lies just below the version that stores sheet names, so it needs numbered names
// although the other fields added up to then are present.
INSTANTIATE_TEST_SUITE_P(Files, SdDrawing,
                         ::testing::Values(Row{"oldest_plain", kOldest, false},
                                           Row{"oldest_zipped", kOldest, true},
                                           Row{"v1330_plain", 1330, false},
                                           Row{"newer_plain", kNewer, false},
                                           Row{"newer_zipped", kNewer, true}),
                         RowName);

// The font height of one load does not reach the next: a text before any
// font item is 0 high.
TEST(SdDrawingFonts, TheFontHeightStartsAtZeroEachLoad) {
    // Loads a drawing of one sheet and gives the height of its first text, or -1 if there is no
    // document, a value that neither check below accepts.
    auto load = [](const std::string& name, const swtest::Items& items) {
        swtest::Drawing d;
        d.sheets = {{"S", items.items}};
        const fs::path file = WriteFile(name, kNewer, swtest::DrawingStream(kNewer, d), false);
        dvtest::Opened o = dvtest::Open(&::LoadSdWork, file.string());
        EXPECT_EQ(o.result, 0);
        auto* doc = dynamic_cast<VcSdWork2D*>(o.doc.get());
        return doc ? OfKind<VcText>(doc->Sheet(0))[0]->GetText()->height : -1.0;
    };
    swtest::Items first(kNewer);
    first.Font(0.005, "A").Text({}, 0, 0, "a");
    swtest::Items second(kNewer);
    second.Text({}, 0, 0, "b");
    // Must run first, so that a height kept between loads would show in the second file. 5 mm with
    // the 0.6 added gives 5.6.
    EXPECT_NEAR(load("font1.slddrw", first), 5.6, 1e-9);
    // Compared exactly: without a font item the 0.6 mm must not be added either.
    EXPECT_EQ(load("font2.slddrw", second), 0.0);
}

TEST(SdDrawingTexts, SymbolsAndLineBreaks) {
    using swiftpart::detail::SdTextForSheet;
    // Each symbol that is known becomes two bytes, also when two stand side by side; a text with
    // an unknown one stays as it is.
    EXPECT_EQ(SdTextForSheet("<MOD-DIAM>10"), "\xA9\xAA"
                                              "10");
    EXPECT_EQ(SdTextForSheet("<MOD-DEG><GTOL-PERP>"), "\xA1\xC6\xA1\xD1");
    EXPECT_EQ(SdTextForSheet("<XYZ><MOD-PM>"), "<XYZ><MOD-PM>");
    // A lone line feed gets a carriage return in front, and one that already has it is not given a
    // second.
    EXPECT_EQ(SdTextForSheet("a\nb\r\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(SdTextForSheet("> <MOD-MMC>"), "> <MOD-MMC>");
    // A long run before the symbol checks that neither the text is cut nor the symbol missed far
    // from the start.
    EXPECT_EQ(SdTextForSheet(std::string(5000, 'x') + "<GTOL-CONC>"),
              std::string(5000, 'x') + "\xA1\xDD");
}

// The entry: the kind by extension, and loads that fail say why.
TEST(SdEntry, KindsAndRefusals) {
    // Upper and lower case count the same. A name without a dot has no kind, even if it ends like
    // a known extension.
    EXPECT_EQ(VgGetSdFileKind("/a/B.SLDPRT"), VdSdKind::Part);
    EXPECT_EQ(VgGetSdFileKind("b.prt"), VdSdKind::Part);
    EXPECT_EQ(VgGetSdFileKind("c.lfp"), VdSdKind::Part);
    EXPECT_EQ(VgGetSdFileKind("c.sldlfp"), VdSdKind::Part);
    EXPECT_EQ(VgGetSdFileKind("d.asm"), VdSdKind::Assembly);
    EXPECT_EQ(VgGetSdFileKind("e.Drw"), VdSdKind::Drawing);
    EXPECT_EQ(VgGetSdFileKind("f.txt"), VdSdKind::None);
    EXPECT_EQ(VgGetSdFileKind("rw"), VdSdKind::None);

    // An address that is never followed, only compared. When the extension is not one of the
    // reader's, the call must return 1 and leave the caller's pointer as it was.
    VcFile* untouched = reinterpret_cast<VcFile*>(0x1);
    EXPECT_EQ(LoadSdWork("x.txt", &untouched), 1);
    EXPECT_EQ(untouched, reinterpret_cast<VcFile*>(0x1));

    const fs::path lfp =
        WriteFile("feature.lfp", kNewer, swtest::PartStream(kNewer, TestPart()), false);
    dvtest::Opened o = dvtest::Open(&::LoadSdWork, lfp.string());
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(std::string(o.doc->kindText), "SolidWorks Part");

    struct Case {
        const char* name;
        std::string bytes;
        const char* traced;
    };
    swtest::Part empty;
    // With the bucket hidden and no shading, the stream is well formed but holds nothing that can
    // be shown.
    empty.bucket.flags = 0;
    empty.shaded = false;
    std::string noData;
    {
        swtest::Archive a(kNewer);
        // A single 0 where PartStream writes a 1, and then nothing more.
        a.Int(0);
        noData = a.bytes;
    }
    auto compound = [](unsigned v, const std::string& lists) {
        // Goes through a file because the writer needs a path, then gives its bytes back. Each
        // call overwrites the same file, which is fine because the bytes have been copied by then.
        const fs::path p = WriteFile("probe.sldprt", v, lists, false);
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Each case fails at another step, from the container to the version to the content. In the
    // cut case the container is whole and only the display lists end after 300 bytes. The traced
    // text is checked too, so a load that fails for another reason does not pass.
    const Case cases[] = {
        {"text.sldprt", "just text", "not a compound file"},
        {"old.sldprt", compound(628, noData), "older than the oldest read (629)"},
        {"nothing.sldprt", compound(kNewer, noData), "nothing to show"},
        {"empty.sldprt", compound(kNewer, swtest::PartStream(kNewer, empty)), "nothing to show"},
        {"cut.sldprt", compound(kNewer, swtest::PartStream(kNewer, TestPart()).substr(0, 300)),
         "the display lists cannot be read"},
    };
    for (const Case& c : cases) {
        const fs::path p = Dir() / c.name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the load below.
        std::ofstream(p, std::ios::binary) << c.bytes;
        dvtest::TraceCapture trace;
        dvtest::Opened r = dvtest::Open(&::LoadSdWork, p.string());
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_EQ(r.doc, nullptr) << c.name;
        EXPECT_TRUE(trace.Has(c.traced)) << c.name << ": " << trace.Text();
    }
}

// Damaged copies of every kind of test file, cut at 16 lengths and with
// bytes flipped: each load ends with a status, a document only on success.
TEST(SdDamage, DamagedFilesEndCleanly) {
    // A mixture of the three kinds, both versions and both packings, because damage in an imploded
    // stream meets other code than damage in a plain one.
    const fs::path files[] = {
        WriteFile("dmg.sldprt", kNewer, swtest::PartStream(kNewer, TestPart()), false),
        WriteFile("dmgz.sldprt", kOldest, swtest::PartStream(kOldest, TestPart()), true),
        WriteFile("dmg.sldasm", kNewer, swtest::AssemblyStream(kNewer, TestAssembly()), true),
        WriteFile("dmg.slddrw", kNewer, swtest::DrawingStream(kNewer, TestDrawing(kNewer)), false),
        WriteFile("dmgo.slddrw", kOldest, swtest::DrawingStream(kOldest, TestDrawing(kOldest)),
                  true),
    };
    for (const fs::path& f : files)
        dvtest::ExpectCleanOnDamage(
            f,
            [](const std::string& path) {
                dvtest::Opened o = dvtest::Open(&::LoadSdWork, path);
                // Turns a disagreement into 2: success without a document, or failure with one.
                // Otherwise the loader's own result is passed on, and the check below accepts only
                // 0 and 1.
                return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
            },
            [](const dvtest::Damage& d, int status) { EXPECT_LE(status, 1) << d.label; }, 16);
}

// The kept test files (the fuzz seeds) load whole.
TEST(SdKeptFiles, LoadWhole) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(SWIFTPART_TEST_DATA)) {
        ++n;
        dvtest::Opened o = dvtest::Open(&::LoadSdWork, entry.path().string());
        EXPECT_EQ(o.result, 0) << entry.path();
    }
    // An empty folder would otherwise pass without having loaded a single file.
    EXPECT_GT(n, 0);
}

// Pictures drawn headless by the test host: a shaded part and a sheet.
swtest::Part PicturePart() {
    swtest::Part p;
    const std::vector<V3> square = {{0, 0, 0}, {0.05, 0, 0}, {0, 0.05, 0}, {0.05, 0.05, 0}};
    // The points are in strip order, which zigzags across the square. The outline therefore goes
    // 0, 1, 3, 2 and back to 0; taken in plain order it would cross itself.
    p.bucket.list.arrays[0] = {{square[0], square[1], square[3], square[2], square[0]}};
    Face f;
    f.strips = {4};
    f.vertices = square;
    f.normals.assign(4, {0, 0, 1});
    p.bodies = {{f}};
    return p;
}

TEST(SdPictures, PartAndSheetDraw) {
    const fs::path part =
        WriteFile("picture.sldprt", kNewer, swtest::PartStream(kNewer, PicturePart()), true);
    const std::string png = (Dir() / "part.png").string();
    dvtest::HostRun run =
        dvtest::RunHost({"draw", part.string(), png, "--gl", "--mode", "3", "--size", "400x300"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A fiftieth of the picture, 2400 of 120000 pixels. This asks only that the face was drawn,
    // not that it matches a stored picture.
    EXPECT_GT(dvtest::DrawnPixels(png), 400 * 300 / 50) << run.output;

    const fs::path sheet = WriteFile("picture.slddrw", kNewer,
                                     swtest::DrawingStream(kNewer, TestDrawing(kNewer)), false);
    const std::string png2 = (Dir() / "sheet.png").string();
    run = dvtest::RunHost({"draw", sheet.string(), png2, "--gdi", "--size", "400x300"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A sheet is mostly thin lines, so it is held to a much lower number of pixels than the shaded
    // part.
    EXPECT_GT(dvtest::DrawnPixels(png2), 200) << run.output;
}

} // namespace
