// VRML 1.0 worlds through the load entry: state that earlier nodes set for
// later shapes, the groups that choose children, and the faults of damaged
// or hostile worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "dvtestkit/Deep.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "worldscan/VcVRML.h"

#include "VrmlMesh.h"
#include "WorldFiles.h"

namespace {

namespace fs = std::filesystem;
using worlds::Count;
using worlds::Counts;
using worlds::Scratch;

// Writes small VRML 1.0 worlds to scratch files, opens them with LoadVRML and checks the document
// that comes back. A table covers worlds judged by result code, message and counts of triangles
// and polylines; the tests after it look into the groups for placement, colour, normals and area.
// Lengths in the document are a thousand times those in the world's text, so a default cube
// reaches from -1000 to 1000. The last tests cover the walk budget, inlined worlds, damaged copies
// and gzip input.
const std::string kHead = "#VRML V1.0 ascii\n";

// One row of the table. The two counts are compared only when result is 0, so rows that expect a
// failure leave them at 0.
struct World1Case {
    const char* name;
    std::string body;
    int result;
    int triangles, polylines;
    const char* message; // part of the load's messages, or ""
};

class Worlds1 : public testing::TestWithParam<World1Case> {};

TEST_P(Worlds1, ConvertAsTheyShould) {
    const World1Case& w = GetParam();
    dvtest::TraceCapture trace;
    dvtest::Opened o =
        dvtest::Open(&::LoadVRML, Scratch(std::string(w.name) + "_1.wrl", w.body).string());
    // The cast lets codes above 32767 be written as positive numbers: 61658 held in a signed
    // 16-bit result would read as -3878.
    ASSERT_EQ(int(static_cast<unsigned short>(o.result)), w.result) << trace.Text();
    if (*w.message) {
        EXPECT_TRUE(trace.Has(w.message)) << trace.Text();
    }
    // A failed load must hand back no document at all, so there is nothing to count and the case
    // ends here.
    if (w.result != 0) {
        EXPECT_EQ(o.doc, nullptr);
        return;
    }
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.doc->versionText, "1.0");
    const Counts c = Count(*o.doc);
    EXPECT_EQ(c.triangles, w.triangles) << trace.Text();
    EXPECT_EQ(c.polylines, w.polylines) << trace.Text();
}

// Points 0 to 3 are the unit square, counterclockwise seen from +z, and point 4 is a peak above
// its top edge. The node only sets coordinates, so it has to stand before the face or line set
// that uses them, in the same Separator. The trailing blank lets rows join it straight to the next
// node.
const std::string kSquare = "Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 1.5 0] } ";

// Puts one cube inside the given number of Separators, so a load that succeeds gives 12 triangles
// whatever the depth.
std::string Nested(int depth) {
    std::string t = kHead;
    for (int i = 0; i < depth; ++i)
        t += "Separator {\n";
    t += "Cube {}";
    for (int i = 0; i < depth; ++i)
        t += "}";
    return t;
}

// Each level uses the one below twice: 2^24 cubes if walked in full.
std::string Doubling() {
    // Level 24 alone would be 12 * 2^24 = 201,326,592 triangles, from a text of only some 26
    // lines.
    std::string t = kHead + "Separator { DEF L0 Cube {}\n";
    for (int i = 1; i <= 24; ++i)
        t += "DEF L" + std::to_string(i) + " Separator { USE L" + std::to_string(i - 1) + " USE L" +
             std::to_string(i - 1) + " }\n";
    return t + "}";
}

// The counts follow from the parts. A cube is 12 triangles, a cone's side 32 and the whole cone
// 64, a sphere 760, so switch_all gives 12 + 760 = 772. In "faces" a corner triple gives 1
// triangle and a five-cornered face 3. In "bad_index" the indices 99 and -7 each cost their own
// face and the first face stays. In "switch_none" a missing whichChild, an index past the children
// and -2 all choose nothing, which leaves the cone. A world that parses but yields no shape gives
// 61658, and one that cannot be read gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Worlds1,
    testing::Values(
        // Short worlds without "Separator" are worlds all the same.
        World1Case{"cube", kHead + "Cube {}", 0, 12, 0, ""},
        World1Case{"cone_sides", kHead + "Cone { parts SIDES }", 0, 32, 0, ""},
        World1Case{"cylinder_parts", kHead + "Cylinder { parts (TOP|BOTTOM) }", 0, 64, 0, ""},
        World1Case{"sphere", kHead + "Sphere {}", 0, 760, 0, ""},
        World1Case{"faces",
                   kHead + "Separator { " + kSquare +
                       "IndexedFaceSet { coordIndex [0, 1, 2, -1, 0, 1, 2, 4, 3, -1] } }",
                   0, 4, 0, ""},
        World1Case{"bad_index",
                   kHead + "Separator { " + kSquare +
                       "IndexedFaceSet { coordIndex [0, 1, 2, -1, 0, 1, 99, -1, 0, -7, 2] } }",
                   0, 1, 0, "2 IndexedFaceSet face with an index outside its points"},
        World1Case{"face_without_points", kHead + "IndexedFaceSet { coordIndex [0, 1, 2] }", 61658,
                   0, 0, "no shape"},
        // Larger faces than any fixed buffer: cut by ears, n - 2 triangles.
        World1Case{"big_face",
                   kHead + "Separator { Coordinate3 { point [" +
                       [] {
                           // 150 points on the unit circle. The last lies at 149 * 0.0418 = 6.228
                           // radians, just short of a full turn of 6.283, so the outline does not
                           // overlap itself.
                           std::string s;
                           for (int i = 0; i < 150; ++i)
                               s += std::to_string(std::cos(i * 0.0418)) + " " +
                                    std::to_string(std::sin(i * 0.0418)) + " 0,";
                           return s;
                       }() +
                       "] } IndexedFaceSet { coordIndex [" +
                       [] {
                           // Indices 0 to 149, each with a comma after it, so the closing -1 can
                           // follow directly. 150 corners make 148 triangles.
                           std::string s;
                           for (int i = 0; i < 150; ++i)
                               s += std::to_string(i) + ",";
                           return s;
                       }() +
                       "-1] } }",
                   0, 148, 0, ""},
        // The last run of a line set counts without its closing -1.
        World1Case{"lines",
                   kHead + "Separator { " + kSquare +
                       "IndexedLineSet { coordIndex [0, 1, 2, -1, 0, 2, 3] } }",
                   0, 0, 2, ""},
        World1Case{"switch_all", kHead + "Switch { whichChild -3 Cube {} Sphere {} }", 0, 772, 0,
                   ""},
        World1Case{"switch_one", kHead + "Switch { whichChild 1 Cube {} Sphere {} }", 0, 760, 0,
                   ""},
        World1Case{"switch_none",
                   kHead + "Group { Switch { Cube {} } Switch { whichChild 5 Cube {} Cube {} "
                           "Cube {} } Switch { whichChild -2 Cube {} } Cone {} }",
                   0, 64, 0, ""},
        World1Case{"level_of_detail",
                   kHead + "LevelOfDetail { screenArea [100] Cube {} Sphere {} }", 0, 12, 0, ""},
        World1Case{"lod_of_other_writers",
                   kHead + "LOD { range [10] center 0 0 0 Cube {} Sphere {} }", 0, 12, 0, ""},
        World1Case{"use_twice", kHead + "Group { DEF C Cube {} USE C }", 0, 24, 0, ""},
        World1Case{"self_use", kHead + "DEF A Separator { Cube {} USE A }", 0, 12, 0,
                   "node used inside itself"},
        World1Case{"deep_nesting", Nested(dvtest::LevelsBeyondTheStack()), 1, 0, 0,
                   "nested too deeply for the stack"},
        World1Case{"deep_enough", Nested(999), 0, 12, 0, ""},
        World1Case{"only_inline_and_unknown",
                   kHead + "Group { WWWInline { name \"missing.wrl\" Cube {} } Fog { Cube {} } }",
                   61658, 0, 0, "1 node of the unknown class Fog"},
        World1Case{"only_text", kHead + "AsciiText { string \"a\" }", 61658, 0, 0,
                   "1 AsciiText node"},
        World1Case{"syntax_error", kHead + "Separator { Cube { width } }", 1, 0, 0,
                   "Couldn't read value for field \"width\""},
        World1Case{"cut_short", kHead + "Separator { Cube {} Sphere { rad", 1, 0, 0,
                   "cannot be read"},
        World1Case{"header_only", kHead, 61658, 0, 0, "no shape"},
        World1Case{"no_header", "Cube {}", 1, 0, 0, ""}),
    [](const testing::TestParamInfo<World1Case>& i) { return std::string(i.param.name); });

// Has the entity set its box before reading it, so the checks do not depend on an earlier caller
// having done so.
VcMinMax Box(VcEntity& e) {
    e.SetMBox();
    VcMinMax box;
    e.GetMBox(&box);
    return box;
}

// Lists the groups in the order the walk meets them, which the tests rely on when they take g[k]
// as the k-th shape of the world. The pointers lead into the document and must not be used after
// it is gone.
std::vector<VcGroup*> Groups(VcFile& doc) {
    std::vector<VcGroup*> g;
    worlds::EachGroup(doc, [&](VcGroup& x) { g.push_back(&x); });
    return g;
}

// Adds the header line to the body and expects the load to succeed. GoogleTest's ASSERT macros
// need a void function, so a failure here is only recorded and the caller still has to check doc
// before using it.
dvtest::Opened Open1(const std::string& name, const std::string& body) {
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, Scratch(name, kHead + body).string());
    EXPECT_EQ(o.result, 0) << trace.Text();
    return o;
}

// A separator keeps its properties to itself; a group does not; a
// transform separator keeps only the transformations.
TEST(Worlds1, PropertiesReachTheShapesAfterThem) {
    dvtest::Opened o =
        Open1("state_1.wrl", "Group { Separator { Translation { translation 1 0 0 } Cube {} } "
                             "Cube {} Group { Translation { translation 0 3 0 } } Cube {} "
                             "TransformSeparator { Translation { translation 0 0 5 } Material { "
                             "diffuseColor 1 0 0 } } Cube {} }");
    ASSERT_NE(o.doc, nullptr);
    const std::vector<VcGroup*> g = Groups(*o.doc);
    ASSERT_EQ(g.size(), 4u);
    char name[VD_ENTNAME_SIZE];
    g[0]->GetEntName(name);
    EXPECT_STREQ(name, "Box");
    // The cube's own -1 plus the translation of 1 gives 0.
    EXPECT_NEAR(Box(*g[0]).min.x, 0.0, 1e-6);
    // Still at -1: the translation ended with its Separator.
    EXPECT_NEAR(Box(*g[1]).min.x, -1000.0, 1e-6);
    // The inner Group lets its translation out, so y starts at -1 + 3 = 2.
    EXPECT_NEAR(Box(*g[2]).min.y, 2000.0, 1e-6);
    EXPECT_NEAR(Box(*g[3]).min.z, -1000.0, 1e-6); // not moved on z
    // Colours are packed with red in the lowest byte, so 0x0000FF is pure red.
    uint32_t colour = 0;
    g[3]->GetColor(&colour);
    EXPECT_EQ(colour, 0x0000FFu); // but coloured red
}

// Transform: scale about the centre in its orientation, turn, move; a
// Rotation turns +y onto +z about +x; MatrixTransform moves by its last row.
TEST(Worlds1, TransformationsAsVrml1TurnsThem) {
    dvtest::Opened o = Open1(
        "turn_1.wrl", "Group { Separator { Transform { translation 0 1 0 center 0 0.5 0 "
                      "scaleFactor 2 2 2 } Cube { width 0.2 height 0.2 depth 0.2 } } Separator { "
                      "Rotation { rotation 1 0 0 1.5707963 } Translation { translation 0 1 0 } "
                      "Cube { width 0.2 height 0.2 depth 0.2 } } Separator { MatrixTransform { "
                      "matrix 1 0 0 0 0 1 0 0 0 0 1 0 4 0 0 1 } Scale { scaleFactor 1 3 1 } "
                      "Cube {} } Cylinder { radius 1 height 2 } }");
    ASSERT_NE(o.doc, nullptr);
    const std::vector<VcGroup*> g = Groups(*o.doc);
    ASSERT_EQ(g.size(), 4u);
    // Scaled about y = 0.5 to -0.7 .. -0.3, then moved up by 1.
    EXPECT_NEAR(Box(*g[0]).min.y, 300.0, 1e-3);
    EXPECT_NEAR(Box(*g[0]).max.y, 700.0, 1e-3);
    // The translation follows the rotation and so acts in the turned frame: one unit along y
    // becomes one along z. The cube of half size 0.1 then spans 0.9 to 1.1 on z and stays within
    // 0.1 on y.
    EXPECT_NEAR(Box(*g[1]).min.z, 900.0, 1e-3);
    EXPECT_NEAR(Box(*g[1]).max.y, 100.0, 1e-3);
    // The matrix moves x by 4, which puts the cube's left side at -1 + 4 = 3. The scale after it
    // stretches only y, from 1 to 3.
    EXPECT_NEAR(Box(*g[2]).min.x, 3000.0, 1e-3);
    EXPECT_NEAR(Box(*g[2]).max.y, 3000.0, 1e-3);
    // The cylinder stands along y, and none of the transformations inside the Separators before it
    // reach it.
    const VcMinMax cyl = Box(*g[3]);
    EXPECT_NEAR(cyl.max.y - cyl.min.y, 2000.0, 1e-6);
    EXPECT_NEAR(cyl.max.x, 1000.0, 1e-6);
}

// What the material test compares of a group, gathered in one value.
struct Look {
    uint32_t colour;
    float opacity;
    bool transparent;
};

// The colour comes through GetColor and the other two from the group's own fields. The value
// starts zeroed, so no member is read unset.
Look LookOf(VcGroup& g) {
    Look l{};
    g.GetColor(&l.colour);
    l.opacity = g.opacity;
    l.transparent = g.transparent != 0;
    return l;
}

// The material in force colours every shape; a bound first materialIndex
// picks its colour; transparency makes a see-through shape.
TEST(Worlds1, MaterialsColourTheShapes) {
    dvtest::Opened o = Open1(
        "colour_1.wrl",
        "Group { Cube {} Separator { Material { diffuseColor 1 0 0 } Cube {} } Separator { " +
            kSquare +
            "Material { diffuseColor [1 0 0, 0 1 0] transparency 0.5 } MaterialBinding { value "
            "PER_FACE_INDEXED } IndexedFaceSet { coordIndex [0, 1, 2, -1] materialIndex [1] } "
            "MaterialBinding { value OVERALL } IndexedFaceSet { coordIndex [0, 1, 2, -1] "
            "materialIndex [1, 0] } } }");
    ASSERT_NE(o.doc, nullptr);
    const std::vector<VcGroup*> g = Groups(*o.doc);
    ASSERT_EQ(g.size(), 4u);
    // No Material stands before this cube, so it has the default mid grey.
    EXPECT_EQ(LookOf(*g[0]).colour, 0x808080u);
    EXPECT_FALSE(LookOf(*g[0]).transparent);
    EXPECT_EQ(LookOf(*g[1]).colour, 0x0000FFu);
    // PER_FACE_INDEXED with materialIndex [1] picks the second diffuse colour, green.
    EXPECT_EQ(LookOf(*g[2]).colour, 0x00FF00u);
    EXPECT_TRUE(LookOf(*g[2]).transparent);
    EXPECT_FLOAT_EQ(LookOf(*g[2]).opacity, 0.5f);
    EXPECT_EQ(LookOf(*g[3]).colour, 0x0000FFu); // not bound: the first colour
    EXPECT_EQ(o.doc->transparent, 2);
}

// The normal of the first triangle of the first group's first set.
VcPoint3D FirstNormal(VcFile& doc) {
    // The walks have no early way out here, so the flag keeps later sets from replacing the first
    // normal found. A set without triangles is passed over before its first element is touched; if
    // no set has any, the point comes back as constructed.
    VcPoint3D n;
    bool got = false;
    worlds::EachGroup(doc, [&](VcGroup& g) {
        worlds::EachFacetList(g, [&](VcFacetList& l) {
            worlds::EachTriSet(l, [&](VcTriSet& s) {
                if (!got && s.triangleCount > 0) {
                    n = s.triangles[0].normal;
                    got = true;
                }
            });
        });
    });
    return n;
}

// Only CLOCKWISE turns the faces round; UNKNOWN_ORDERING keeps the file's.
TEST(Worlds1, ShapeHintsTurnOnlyClockwiseFaces) {
    // The face 0, 1, 2 runs counterclockwise seen from +z, so its normal is +1 on z as written and
    // -1 when the order is taken as clockwise.
    for (const auto& [hint, z] :
         {std::pair{"", 1.0}, std::pair{"COUNTERCLOCKWISE", 1.0}, std::pair{"CLOCKWISE", -1.0},
          std::pair{"UNKNOWN_ORDERING", 1.0}}) {
        // An empty hint leaves the whole ShapeHints node out, which tests the default rather than
        // an empty value.
        const std::string hints =
            *hint ? std::string("ShapeHints { vertexOrdering ") + hint + " } " : "";
        dvtest::Opened o = Open1(std::string("hint_") + hint + ".wrl",
                                 "Separator { " + hints + kSquare +
                                     "IndexedFaceSet { coordIndex [0, 1, 2, -1] } }");
        ASSERT_NE(o.doc, nullptr);
        EXPECT_NEAR(FirstNormal(*o.doc).z, z, 1e-9) << hint;
    }
}

// A concave face keeps its notch: the triangles cover its area, no more.
TEST(Worlds1, ConcaveFacesKeepTheirNotches) {
    dvtest::Opened o =
        Open1("notch_1.wrl", "Separator { Coordinate3 { point [0 0 0, 3 0 0, 3 3 0, 2 3 0, 2 1 "
                             "0, 1 1 0, 1 3 0, 0 3 0] } IndexedFaceSet { coordIndex [0, 1, 2, 3, "
                             "4, 5, 6, 7, -1] } }");
    ASSERT_NE(o.doc, nullptr);
    double area = 0;
    int triangles = 0;
    worlds::EachGroup(*o.doc, [&](VcGroup& g) {
        worlds::EachFacetList(g, [&](VcFacetList& l) {
            worlds::EachTriSet(l, [&](VcTriSet& s) {
                for (unsigned t = 0; t < s.triangleCount; ++t) {
                    // The indices count within this set's own vertices, so they must not be used
                    // with those of another set.
                    const int* v = s.triangles[t].vertexIndex;
                    const VcPoint3D& a = s.vertices[v[0]].position;
                    const VcPoint3D& b = s.vertices[v[1]].position;
                    const VcPoint3D& c = s.vertices[v[2]].position;
                    // Signed: a triangle turned the wrong way takes area off.
                    area += ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
                    ++triangles;
                }
            });
        });
    });
    // Eight corners make 8 - 2 = 6 triangles. The 3 by 3 square less its 1 by 2 notch is 7 square
    // units, or 7e6 once each length is multiplied by 1000.
    EXPECT_EQ(triangles, 6);
    EXPECT_NEAR(area, 7e6, 1e-3);
}

// A world of nodes used again and again is bounded by the world's budget
// (here a small one), not walked for ever.
TEST(Worlds1, RepeatsAreBounded) {
    // The shift is done in size_t because 4 << 30 is 2^32, too large for a 32-bit int.
    const worldscan::detail::WalkGuard::Budget small{1000000, 20000000, std::size_t(4) << 30};
    worldscan::detail::WalkGuard::SetBudget(&small);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, Scratch("doubling_1.wrl", Doubling()).string());
    // The budget is set by pointer to a local and applies beyond this test. It has to be taken
    // back before the first ASSERT, which may return early and leave the pointer dangling for the
    // tests that follow.
    worldscan::detail::WalkGuard::SetBudget(nullptr);
    ASSERT_EQ(o.result, 0) << trace.Text();
    const int triangles = Count(*o.doc).triangles;
    // Running out of budget is no failure: the load keeps what it has made. The cube that crosses
    // the limit may still be whole, hence the 12 to spare; 83,334 cubes make 1,000,008 triangles.
    EXPECT_GE(triangles, 1000000);
    EXPECT_LE(triangles, 1000000 + 12);
    EXPECT_TRUE(trace.Has("node beyond the world's budget of 1,000,000 triangles")) << trace.Text();
}

// WWWInline worlds: named relative to the file that names them, inside the
// opened world's folder, each read once however often it is named.
TEST(Worlds1, InlineWorldsOfTheWorldsFolder) {
    // The inlined files are written before the top world is opened, since the load looks for them
    // on disk. mid.wrl names its leaf without a folder, which works only if the name is resolved
    // from sub and not from the top world's folder.
    Scratch("inl/sub/leaf.wrl", kHead + "Cube {}");
    Scratch("inl/sub/mid.wrl", kHead + "WWWInline { name \"leaf.wrl\" }");
    Scratch("inl/loop.wrl", kHead + "Group { Sphere {} WWWInline { name \"loop.wrl\" } }");
    // This file exists and holds a cube, so a fourth group would show that it had been read in
    // spite of lying outside.
    Scratch("outside.wrl", kHead + "Cube {}");
    dvtest::TraceCapture trace;
    const std::string top =
        Scratch("inl/top.wrl", kHead + "Group { WWWInline { name \"sub/mid.wrl\" } "
                                       "Translation { translation 5 0 0 } WWWInline { "
                                       "name \"sub/mid.wrl\" } WWWInline { name "
                                       "\"../outside.wrl\" } WWWInline { name "
                                       "\"loop.wrl\" } }")
            .string();
    dvtest::Opened o = dvtest::Open(&::LoadVRML, top);
    ASSERT_EQ(o.result, 0) << trace.Text();
    const std::vector<VcGroup*> g = Groups(*o.doc);
    ASSERT_EQ(g.size(), 3u) << trace.Text(); // two cubes, the loop's sphere once
    // The second use of mid.wrl comes after the translation by 5, so its cube starts at -1 + 5 =
    // 4. Reading a file once must not tie its shapes to the first place it was used.
    EXPECT_NEAR(Box(*g[1]).min.x, 4000.0, 1e-6);
    EXPECT_TRUE(trace.Has("1 WWWInline outside the world's folder")) << trace.Text();
    EXPECT_TRUE(trace.Has("WWWInline that includes itself")) << trace.Text();
}

// Damaged copies of every shared VRML 1.0 world: cut at sixteen points and
// with bytes flipped. Each opens or fails with a message; none crashes or
// hangs (the sanitizer build runs this too).
TEST(Worlds1, DamagedWorldsFailCleanly) {
    const fs::path root = fs::path(DV_DATA_DIR) / "vrml";
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same damage on
    // every run, so a failing copy can be made again.
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int worldsSeen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // extension() gives only the last suffix, so files ending in .wrl.gz are passed over here.
        if (!entry.is_regular_file() || entry.path().extension() != ".wrl")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A search that may match only at position 0 is a test for the prefix; worlds of other
        // versions are left out.
        if (text.rfind("#VRML V1.0", 0) != 0)
            continue;
        ++worldsSeen;
        std::vector<std::string> copies;
        // The cuts fall at 1/17 to 16/17 of the length, so no copy is the complete text.
        for (int k = 1; k <= 16; ++k)
            copies.push_back(text.substr(0, text.size() * size_t(k) / 17));
        for (int k = 0; k < 8; ++k) {
            std::string t = text;
            // One flipped bit, plus one more for every 200 bytes: a world of 1000 bytes gets 6.
            // The text is known to begin with the header, so the remainder by its size never
            // divides by zero.
            for (int f = 0; f < 1 + int(t.size() / 200); ++f)
                t[next() % t.size()] ^= char(1 << (next() % 8));
            copies.push_back(t);
        }
        for (size_t k = 0; k < copies.size(); ++k) {
            // A new capture for each copy, so that a message from an earlier one cannot stand in
            // for a copy that fails silently.
            dvtest::TraceCapture trace;
            dvtest::Opened o =
                dvtest::Open(&::LoadVRML, Scratch("damaged_" + std::to_string(k) + "_" +
                                                      entry.path().filename().string(),
                                                  copies[k])
                                              .string());
            if (o.result != 0)
                EXPECT_FALSE(trace.Text().empty()) << entry.path() << " copy " << k;
            else
                EXPECT_GT(o.doc->entList->GetSize(), 0) << entry.path() << " copy " << k;
        }
    }
    // Without a lower bound the test would pass on a data folder that is empty or misplaced.
    EXPECT_GT(worldsSeen, 10);
}

// The compressed file is passed to the load as it is. The version text shows that the header was
// read from the unpacked content.
TEST(Worlds1, GzipWorldsOpen) {
    const fs::path p = fs::path(DV_DATA_DIR) / "vrml" / "vrml_1" / "cones_gzip_compressed.wrl.gz";
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadVRML, p.string());
    ASSERT_EQ(o.result, 0) << trace.Text();
    EXPECT_EQ(o.doc->versionText, "1.0");
    EXPECT_GT(Count(*o.doc).triangles, 0);
}

} // namespace
