// Web Access model files written from their layout: parts as meshes in
// their colours, a five-level assembly placed by its transforms, inch units
// and the annotations' polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "massform/Vc3DPolyline.h"
#include "ravelport/VcIDEAS.h"
#include "tessaline/VcFacetList.h"

namespace fs = std::filesystem;

namespace {

// Collects a Web Access file line by line in a public string. The helpers append only, so the
// calls must come in file order, and single lines can be put between them with L.
class Web {
public:
    // The marker line carries the version that the document later shows, 8 as "8.0". A file
    // without it is refused as not being a Web Access file.
    explicit Web(int version) {
        L("<?xml version=\"1.0\"?>");
        L("<!-- #SDRC_IDI_V" + std::to_string(version) + " -->");
    }
    void L(const std::string& s) { out += s + "\n"; }
    // The filler lines hold the places before the unit name, which is found by its distance from
    // the tag; their text does not matter, but their number does.
    void Units(const char* units) {
        L("<ExportPkg>");
        for (int i = 0; i < 13; ++i)
            L("x");
        L("1");
        L(units);
    }
    // Two entries, each with its number in the second place and then red, green and blue from 0 to
    // 1. Mesh asks for number 2.
    void Colours() {
        L("<Ct>");
        L("<![CDATA[");
        L("2");
        L("<CtColor>");
        L("0 1");
        L("1 0 0");
        L("<CtColor>");
        L("0 2");
        L("0 0.5 1");
        L("</Ct>");
    }
    // A unit square as a strip of two triangles (one normal for all) and a
    // fan of four, in colour 2.
    void Mesh() {
        L("<Point3fs>");
        L("4");
        L("0 0 0");
        L("1 0 0");
        L("0 1 0");
        L("1 1 0");
        L("<Normalfs>");
        L("1");
        // The normal is deliberately not of unit length.
        L("0 0 2");
        L("<FaSt>");
        L("4 0");
        L("0 1 2 3");
        L("0");
        L("</FaSt>");
        L("<FaFn>");
        L("4 0");
        // The fan goes round the square's corners in order, 0, 1, 3, 2, while the strip above
        // zigzags through them.
        L("0 1 3 2");
        L("</FaFn>");
        L("<FaApp>");
        L("2 0 0");
        L("</TsTr>");
    }
    void Part(const std::string& name) {
        L("<PtPkg>");
        for (int i = 0; i < 4; ++i)
            L("x");
        L(name);
        Mesh();
    }
    // A package of an assembly, moved by (1, 0, 0).
    void Package(int partId, const std::string& name) {
        L("<PtPkg>");
        L("x");
        L(std::to_string(partId) + " 0");
        L("x");
        L(name);
        // Five fillers lead to the placement: kind 1 is a displacement alone, with its vector on
        // the next line.
        for (int i = 0; i < 5; ++i)
            L("x");
        L("1");
        L("1 0 0");
        Mesh();
    }
    // Leaves the item open. Further items written before the closing tags become its children, so
    // the caller decides the depth and must write one closing tag for each item.
    void Item(int instance, int partId, const std::string& name) {
        L("<AsHiIn>");
        L("x");
        L(std::to_string(instance) + " 0");
        for (int i = 0; i < 5; ++i)
            L("x");
        L(std::to_string(partId));
        L("x");
        L(name);
        for (int i = 0; i < 4; ++i)
            L("x");
    }
    void Annotation() {
        L("<Ai>");
        L("<Attr2dFrame>");
        // The frame: an origin and two axis directions of lengths 2 and 3. Since the point (1, 1)
        // has to land on (1, 1, 0), the axes are brought to unit length before use.
        L("0 0 0");
        L("2 0 0");
        L("0 3 0");
        L("<AtId>");
        L("x");
        L("NOTE1");
        L("<PmPl>");
        L("2");
        L("0 0 0");
        L("1 1 1");
        L("</PmPl>");
        // This polyline has two coordinates a point and gets its place in space from the frame;
        // the one before it has three and needs none.
        L("<Pm2dPl>");
        L("2");
        L("0 0");
        L("1 1");
        L("</Pm2dPl>");
        L("</Ai>");
    }
    std::string out;
};

// The V8 file: one part, millimetres.
std::string PartFile() {
    Web w(8);
    w.Units("MM");
    w.Colours();
    w.Part("BRACKET");
    w.Annotation();
    return w.out;
}

// The V9 file: inches, an assembly five levels deep whose top item turns
// by 90 degrees about z and whose other items move by 10 along x.
std::string AssemblyFile() {
    Web w(9);
    w.Units("IN");
    w.Colours();
    w.Package(7, "BOLT");
    w.L("<Assemblies>");
    // The part number 100 repeats through the upper levels, so the instance number is what tells
    // the items apart when their transforms are looked up.
    w.Item(1, 100, "TOP");
    w.Item(2, 100, "SUB2");
    w.Item(3, 100, "SUB3");
    w.Item(4, 100, "SUB4");
    w.Item(5, 7, "BOLT5");
    w.Item(6, 7, "DEEP6"); // below the deepest level an assembly has
    for (int i = 0; i < 6; ++i)
        w.L("</AsHiIn>");
    w.L("</AsHi>");
    w.L("<AsCfPkg>");
    w.L("<AsCfXf>");
    // Five transforms for six items: the one below the deepest level has none.
    w.L("5");
    w.L("<AsCfXfInst>");
    // Part number and instance of the item placed, here the top one.
    w.L("100 1 0");
    w.L("x");
    // Kind 2 is three rows of rotation and a displacement. The rows are the images of the axes: x
    // goes to (0, 1, 0) and y to (-1, 0, 0), a quarter turn about z.
    w.L("2");
    w.L("0 1 0");
    w.L("-1 0 0");
    w.L("0 0 1");
    w.L("0 0 0");
    for (int i = 2; i <= 5; ++i) {
        // Instance 5 is the item made from part 7, the bolt; the key must name that part and not
        // 100.
        w.L("<AsCfXfInst>");
        w.L(std::to_string(i == 5 ? 7 : 100) + " " + std::to_string(i) + " 0");
        w.L("x");
        w.L("1");
        w.L("10 0 0");
    }
    w.L("</AsCfXf>");
    w.L("</AsCfPkg>");
    w.L("<NlPkg>");
    for (int i = 0; i < 10; ++i)
        w.L("x");
    // The placement for the annotations, in the same form as a package's: kind 1 and a
    // displacement.
    w.L("1");
    w.L("0 0 5");
    w.Annotation();
    return w.out;
}

fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dvtest::FreshDir("ravelport web " + name) / (name + ".idi");
    dvtest::WriteBytes(path, bytes);
    return path;
}

// An entity that is not a group gives an empty list, so the size checks in the tests fail cleanly
// instead of following a bad pointer.
std::vector<VcEntity*> Children(VcEntity* e) {
    std::vector<VcEntity*> out;
    if (auto* g = dynamic_cast<VcGroup*>(e))
        VgForEach<VcEntity>(g->children, [&](VcEntity& c) {
            out.push_back(&c);
            return true;
        });
    return out;
}

std::vector<VcEntity*> Top(VcFile* doc) {
    std::vector<VcEntity*> out;
    VgForEach<VcEntity>(*doc->entList, [&](VcEntity& e) {
        out.push_back(&e);
        return true;
    });
    return out;
}

// An entity may have no stored name; constructing a string from a null pointer would be undefined.
std::string Name(VcEntity* e) {
    return e->StoredName() ? e->StoredName() : "";
}

// Only the facet count is wanted; the other variables are there because the call fills them too.
int Facets(VcEntity* e) {
    int surfaces = 0, facets = 0;
    double area = 0, volume = 0;
    VcPoint3D moment;
    e->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
    return facets;
}

TEST(IdeasWeb, APartBecomesAColouredMeshBesideItsAnnotations) {
    const fs::path path = Write("part", PartFile());
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadIDEAS3D, path.string(), VD_DOC_IDEAS_IDI);
    ASSERT_EQ(o.result, 0) << trace.Text();
    EXPECT_EQ(o.doc->GetFileType(), VD_DOC_IDEAS_IDI);
    EXPECT_STREQ(o.doc->kindText.GetString(), "I-DEAS Web Access");
    EXPECT_STREQ(o.doc->versionText.GetString(), "8.0");
    const std::vector<VcEntity*> top = Top(o.doc.get());
    // The sizes are asserted, not expected, because the lines below index into the vectors.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Name(top[0]), "BRACKET");
    const std::vector<VcEntity*> meshes = Children(top[0]);
    ASSERT_EQ(meshes.size(), 1u);
    // A strip of 4 gives 2 triangles, a fan of 4 gives 4.
    EXPECT_EQ(Facets(meshes[0]), 6);
    EXPECT_EQ(meshes[0]->attrib.color, 0xFF7F00u); // (0, 0.5, 1) as 0x00BBGGRR
    VcMinMax box;
    top[0]->GetMBox(&box);
    EXPECT_DOUBLE_EQ(box.max.x, 1.0);
    EXPECT_DOUBLE_EQ(box.max.y, 1.0);
    // The annotations: "PMI" holding NOTE1 with its two white polylines,
    // the second laid in the frame: (1, 1) to (0, 0, 0) + 1 x + 1 y.
    EXPECT_EQ(Name(top[1]), "PMI");
    const std::vector<VcEntity*> notes = Children(top[1]);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Name(notes[0]), "NOTE1");
    const std::vector<VcEntity*> lines = Children(notes[0]);
    ASSERT_EQ(lines.size(), 2u);
    auto* framed = dynamic_cast<Vc3DPolyline*>(lines[1]);
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->attrib.color, 0xFFFFFFu);
    lines[1]->GetMBox(&box);
    EXPECT_NEAR(box.max.x, 1.0, 1e-12);
    EXPECT_NEAR(box.max.y, 1.0, 1e-12);
    // A flat z shows that the framed polyline was checked and not the first one, which rises to z
    // = 1.
    EXPECT_NEAR(box.max.z, 0.0, 1e-12);
}

TEST(IdeasWeb, AFiveLevelAssemblyInInchesIsPlacedByTheProductOfItsTransforms) {
    const fs::path path = Write("assembly", AssemblyFile());
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadIDEAS3D, path.string(), VD_DOC_IDEAS_IDI);
    ASSERT_EQ(o.result, 0) << trace.Text();
    EXPECT_STREQ(o.doc->versionText.GetString(), "9.0");
    // The sixth item is reported and left out, yet the load as a whole still succeeds.
    EXPECT_TRUE(trace.Has("assembly item DEEP6 stands at level 6, outside 1 to 5")) << trace.Text();
    const std::vector<VcEntity*> top = Top(o.doc.get());
    ASSERT_EQ(top.size(), 2u);
    VcEntity* at = top[0];
    // Walks down one level at a time. A single child at each step also shows that no item was
    // attached to the wrong parent.
    for (const char* name : {"TOP", "SUB2", "SUB3", "SUB4"}) {
        EXPECT_EQ(Name(at), name);
        const std::vector<VcEntity*> c = Children(at);
        ASSERT_EQ(c.size(), 1u) << name;
        at = c[0];
    }
    // The lowest entity bears the package's name, not the item's BOLT5.
    EXPECT_EQ(Name(at), "BOLT");
    // The unit square, moved by its package (1, 0, 0), by levels 5 to 2
    // (4 x (10, 0, 0)), then turned by the top item: x 41..42 becomes
    // y 41..42, x -1..0; all times 25.4.
    VcMinMax box;
    at->GetMBox(&box);
    EXPECT_NEAR(box.min.x, -25.4, 1e-9);
    EXPECT_NEAR(box.max.x, 0.0, 1e-9);
    EXPECT_NEAR(box.min.y, 41 * 25.4, 1e-9);
    EXPECT_NEAR(box.max.y, 42 * 25.4, 1e-9);
    EXPECT_EQ(Facets(Children(at)[0]), 6);
    // The annotation group is kept hidden, its note moved by the <NlPkg>
    // placement (0, 0, 5) inches.
    EXPECT_EQ(Name(top[1]), "PMI");
    EXPECT_EQ(top[1]->visible, 0);
    const std::vector<VcEntity*> notes = Children(top[1]);
    ASSERT_EQ(notes.size(), 1u);
    notes[0]->GetMBox(&box);
    // The three-dimensional polyline runs from z 0 to 1, so moved by 5 it spans 5 to 6 inches, or
    // 127 to 152.4 millimetres.
    EXPECT_NEAR(box.min.z, 5 * 25.4, 1e-9);
    EXPECT_NEAR(box.max.z, 6 * 25.4, 1e-9);
}

TEST(IdeasWeb, HostileCountsAndIndicesAreHeldToTheFile) {
    Web w(9);
    w.Units("MM");
    w.Colours();
    w.L("<PtPkg>");
    for (int i = 0; i < 5; ++i)
        w.L("x");
    w.L("<Point3fs>");
    // Claims two billion points, but three lines follow before the next tag. The reader must keep
    // to those three.
    w.L("2000000000");
    w.L("0 0 0");
    w.L("1 0 0");
    w.L("0 1 0");
    w.L("<FaSt>");
    w.L("3 0");
    // Point 7 does not exist among the three, which costs the whole strip.
    w.L("0 1 7");
    w.L("</FaSt>");
    w.L("<FaFn>");
    w.L("3 0");
    w.L("0 1 2");
    // Normals outside the table are reported, but the fan keeps its triangles because its points
    // are valid.
    w.L("-5 99");
    w.L("</FaFn>");
    w.L("</TsTr>");
    w.L("<Ai>");
    // No frame has been given in this annotation, so a polyline in two coordinates cannot be
    // placed.
    w.L("<Pm2dPl>");
    w.L("2");
    w.L("0 0");
    w.L("1 1");
    w.L("</Pm2dPl>");
    w.L("<PmPl>");
    w.L("999999999");
    w.L("0 0 0");
    w.L("</PmPl>");
    w.L("</Ai>");
    const fs::path path = Write("hostile", w.out);
    dvtest::TraceCapture trace;
    dvtest::Opened o = dvtest::Open(&::LoadIDEAS3D, path.string(), VD_DOC_IDEAS_IDI);
    // The fan of valid points stands; the strip naming point 7 and the
    // polylines are left out, and say so.
    ASSERT_EQ(o.result, 0) << trace.Text();
    EXPECT_TRUE(trace.Has("holds 3 of its 2000000000 points")) << trace.Text();
    EXPECT_TRUE(trace.Has("names point 7")) << trace.Text();
    EXPECT_TRUE(trace.Has("names normal -5")) << trace.Text();
    EXPECT_TRUE(trace.Has("has no frame")) << trace.Text();
    EXPECT_TRUE(trace.Has("holds 1 of its 999999999 points")) << trace.Text();
    // A fan yields as many triangles as it has points, here 3; had the strip of 3 been kept there
    // would be 4.
    EXPECT_EQ(Facets(Children(Top(o.doc.get())[0])[0]), 3);
}

TEST(IdeasWeb, FilesOfWhichNothingIsMadeFail) {
    // Has its marker and a complete part, so the lack of a colour table is the one reason left for
    // refusing it.
    Web noColours(8);
    noColours.Part("P");
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"unmarked", "<?xml version=\"1.0\"?>\n<PtPkg>\n", "not an I-DEAS Web Access file"},
        {"no colour table", noColours.out, "no colour table"},
    };
    for (const auto& c : cases) {
        const fs::path path = Write("fail", c.bytes);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadIDEAS3D, path.string(), VD_DOC_IDEAS_IDI);
        // The message is checked besides the result, since both files end in the same 1 and only
        // the text tells the causes apart.
        EXPECT_EQ(o.result, 1) << c.name;
        EXPECT_TRUE(trace.Has(c.message)) << c.name << ": " << trace.Text();
    }
}

TEST(IdeasWeb, CutAndFlippedCopiesComeBack) {
    // Both files are used because the assembly brings in packages, nested items, transforms and
    // the annotation placement, which the part file does not have.
    for (const std::string& bytes : {PartFile(), AssemblyFile()}) {
        const fs::path path = Write("damage", bytes);
        dvtest::ExpectCleanOnDamage(
            path,
            [](const std::string& p) {
                // Catches the messages that the damaged copies give rise to; only the result of
                // each load goes back to the harness.
                dvtest::TraceCapture quiet;
                return int(dvtest::Open(&::LoadIDEAS3D, p, VD_DOC_IDEAS_IDI).result);
            },
            {}, 16);
    }
}

} // namespace
