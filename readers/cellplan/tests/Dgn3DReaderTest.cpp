// Small 3D design files written here, one per element kind, through LoadDGN:
// the entities each makes, their points, boxes and loops against values
// worked out by hand, what a load tells of what it left out, and damaged
// copies of every file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Dgn3DTestSupport.h"
#include "VcDGNReader3D.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "curvanta/eval_exports.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"

using namespace dgntest;
namespace fs = std::filesystem;

namespace {

// Writes design files element by element into one folder, loads them and compares the entities
// with known values. Building a Doc takes a case from element bytes to loaded entities, and the
// tests then pick these out by class with Of. The table from Kinds drives the count test, supplies
// two face cases by position and, joined into one file, feeds the damage test. The folder is made
// at the first call and shared by the tests in a run, so a later case with the same file name
// reuses that path.
const fs::path& Dir() {
    static const fs::path dir = dvtest::FreshDir("cellplan 3d files"); // a blank in the path
    return dir;
}

// A loaded file of the test's folder.
struct Doc : Loaded3D {
    // The base is built first, so opened already holds the outcome when result and file are taken
    // from it. The file pointer is borrowed from opened.doc: it must not be deleted or used after
    // the Doc is gone, and it is null when the load gave no document.
    Doc(const std::string& name, const std::vector<Bytes>& elements)
        : Loaded3D(Dir(), name, elements), result(opened.result), file(opened.doc.get()) {}
    const std::vector<VcEntity*>& Entities() const { return entities; }
    short result;
    VcFile* file;
};

// A missing loop and a loop without a curve list both count as 0, so a face without a boundary
// fails the count comparison instead of crashing the test.
int Curves(const VcLoop* l) {
    return l && l->modelCurves ? int(l->modelCurves->GetSize()) : 0;
}

// SetMBox comes before GetMBox so that the box read is one worked out from the entity as it stands
// now.
VcMinMax Box(VcEntity* e) {
    e->SetMBox();
    VcMinMax b;
    e->GetMBox(&b);
    return b;
}

// Checks all six sides separately, so a failure shows which coordinate is off; the text passed in
// tells which face it was.
void ExpectBox(VcEntity* e, P3 lo, P3 hi, double tol, const std::string& what) {
    const VcMinMax b = Box(e);
    EXPECT_NEAR(b.min.x, lo.x, tol) << what;
    EXPECT_NEAR(b.min.y, lo.y, tol) << what;
    EXPECT_NEAR(b.min.z, lo.z, tol) << what;
    EXPECT_NEAR(b.max.x, hi.x, tol) << what;
    EXPECT_NEAR(b.max.y, hi.y, tol) << what;
    EXPECT_NEAR(b.max.z, hi.z, tol) << what;
}

// Corners of a square of side 10 in the plane z = 5, in order around it. A closed shape has to
// repeat kA at the end.
const P3 kA{0, 0, 5}, kB{10, 0, 5}, kC{10, 10, 5}, kD{0, 10, 5};

// Each file: the count of every kind of entity it gives.
struct Kind {
    // Also the stem of the file name the case is written under.
    const char* name;
    std::vector<Bytes> elements;
    // Filled by position in the table below, so the order of these fields must match the order of
    // the numbers there.
    int lines, polylines, arcs, ellipses, curves, texts, faces;
};

std::vector<Kind> Kinds() {
    std::vector<P3> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back({double(i), std::sin(i), double(i) * 0.5});
    // FacesAndCones takes the complex shape and the cell with holes by index, 11 and 12, so new
    // cases belong at the end. A case whose counts are all 0 expects its load to fail. The cell
    // gives one face because its holes become inner loops, not entities. After the shared cell
    // definition, the two lines repeating its members are not drawn; only the third, from (5,5,5),
    // counts.
    return {
        {"line", {Line3D({1, 2, 3}, {4, 5, 6})}, 1, 0, 0, 0, 0, 0, 0},
        {"point line", {Line3D({1, 2, 3}, {1, 2, 3})}, 0, 0, 0, 0, 0, 0, 0},
        {"deleted between lines",
         {Line3D({0, 0, 0}, {1, 0, 0}), Deleted(Line3D({0, 0, 0}, {0, 1, 0})),
          Line3D({0, 0, 0}, {0, 0, 1})},
         2,
         0,
         0,
         0,
         0,
         0,
         0},
        {"line string", {Vertices3D(4, {kA, kA, kB, kB, kC})}, 0, 1, 0, 0, 0, 0, 0},
        {"curve", {Vertices3D(11, eight)}, 0, 0, 0, 0, 1, 0, 0},
        {"arc", {Arc3D({1, 1, 1}, 2, 2, 350, 20)}, 0, 0, 1, 0, 0, 0, 0},
        {"elliptic arc", {Arc3D({1, 1, 1}, 3, 2, 0, -90)}, 0, 0, 0, 1, 0, 0, 0},
        {"hole ellipse", {Hole(Ellipse3D({0, 0, 2}, 3, 2))}, 0, 0, 0, 1, 0, 0, 0},
        {"solid ellipse", {Ellipse3D({0, 0, 2}, 3, 2)}, 0, 0, 0, 0, 0, 0, 1},
        {"text", {Text3D({1, 2, 3}, "AB")}, 0, 0, 0, 0, 0, 1, 0},
        {"shape", {Vertices3D(6, {kA, kB, kC, kD, kA})}, 0, 0, 0, 0, 0, 0, 1},
        {"complex shape",
         {ComplexShape3D(2), Vertices3D(4, {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}}),
          Arc3D({10, 5, 0}, 5, 5, 90, -180)},
         0,
         0,
         0,
         0,
         0,
         0,
         1},
        {"cell with holes",
         {CellHeader(0, 0), ComplexShape3D(1), Vertices3D(6, {kA, kB, kC, kD, kA}),
          Hole(Vertices3D(6, {{1, 1, 5}, {2, 1, 5}, {2, 2, 5}, {1, 1, 5}})),
          Hole(Vertices3D(6, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 5, 5}})),
          Hole(Ellipse3D({7, 2, 5}, 1, 0.5)), Hole(Line3D({1, 8, 5}, {2, 8, 5}))},
         0,
         0,
         0,
         0,
         0,
         0,
         1},
        {"cone", {Cone3D({0, 0, 0}, 5, {0, 0, 10}, 0)}, 0, 0, 0, 0, 0, 0, 2},
        {"shared cell definition",
         {SharedCellDefinition({Line3D({0, 0, 0}, {1, 1, 1}), Line3D({0, 0, 0}, {2, 2, 2})}),
          Line3D({0, 0, 0}, {1, 1, 1}), Line3D({0, 0, 0}, {2, 2, 2}), Line3D({5, 5, 5}, {6, 6, 6})},
         1,
         0,
         0,
         0,
         0,
         0,
         0},
    };
}

TEST(Dgn3DFiles, EveryKindConverts) {
    for (const Kind& k : Kinds()) {
        const Doc d(std::string(k.name) + ".dgn", k.elements);
        const int total =
            k.lines + k.polylines + k.arcs + k.ellipses + k.curves + k.texts + k.faces;
        // With nothing to draw the load must return 1, as for the point line, whose only element
        // has no length.
        ASSERT_EQ(d.result, total > 0 ? 0 : 1) << k.name;
        // A failed load leaves no document to ask for its type or entities.
        if (!d.file)
            continue;
        EXPECT_EQ(d.file->GetFileType(), VD_DOC_DGN_3D) << k.name;
        EXPECT_EQ(int(d.Of<Vc3DLine>().size()), k.lines) << k.name;
        EXPECT_EQ(int(d.Of<Vc3DPolyline>().size()), k.polylines) << k.name;
        EXPECT_EQ(int(d.Of<Vc3DArc>().size()), k.arcs) << k.name;
        EXPECT_EQ(int(d.Of<Vc3DEllipse>().size()), k.ellipses) << k.name;
        EXPECT_EQ(int(d.Of<VcNurbCv>().size()), k.curves) << k.name;
        EXPECT_EQ(int(d.Of<Vc3DText>().size()), k.texts) << k.name;
        EXPECT_EQ(int(d.Of<VcNurbSf>().size()), k.faces) << k.name;
        // The counts by class miss an entity of a class not listed; comparing the sum with the
        // whole list catches it.
        EXPECT_EQ(int(d.Entities().size()), total) << k.name;
    }
}

TEST(Dgn3DFiles, WiresAndTexts) {
    {
        const Doc d("points.dgn",
                    {Vertices3D(4, {kA, kA, kB, kB, kC}), Vertices3D(4, {kA, kB, kA})});
        const auto p = d.Of<Vc3DPolyline>();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0]->GetNum(), 3); // only neighbours are compared
        EXPECT_EQ(p[1]->GetNum(), 3);
        // The last vertex must be kC: kB would give y = 0 here.
        EXPECT_DOUBLE_EQ(p[0]->GetPoly()[2].y, 10.0);
        EXPECT_DOUBLE_EQ(p[0]->GetPoly()[2].z, 5.0);
    }
    {
        // Eight points give 10 control points and 14 knots, uniform inside.
        std::vector<P3> pts;
        // Each point's x is its own index, so the x of an end control point tells which point the
        // curve starts or ends at.
        for (int i = 0; i < 8; ++i)
            pts.push_back({double(i), 0.5 * i * i, 1.0});
        const Doc d("curve.dgn", {Vertices3D(11, pts)});
        const auto c = d.Of<VcNurbCv>();
        ASSERT_EQ(c.size(), 1u);
        const VK_CURVE* cv = c[0]->curve;
        EXPECT_EQ(cv->degree, 3);
        EXPECT_EQ(cv->cpts->last + 1, 10);
        ASSERT_EQ(cv->knots->last + 1, 14);
        // Degree 3 takes four knots at each end, leaving 14 - 8 = 6 inside: data[4] is 1/7 and
        // data[9] is 6/7.
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(cv->knots->data[3 + i], i / 7.0, 1e-12);
        // From point 2 to point 5.
        EXPECT_DOUBLE_EQ(cv->cpts->data[0].x, 2.0);
        EXPECT_DOUBLE_EQ(cv->cpts->data[9].x, 5.0);
    }
    {
        const Doc d("arcs.dgn", {Arc3D({1, 1, 1}, 2, 2, 350, 20), Arc3D({1, 1, 1}, 3, 2, 0, -90)});
        const auto a = d.Of<Vc3DArc>();
        const auto e = d.Of<Vc3DEllipse>();
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(e.size(), 1u);
        // A start of 350 degrees with a sweep of 20 becomes -10 to 10, so the end angle stays
        // above the start.
        EXPECT_NEAR(a[0]->startAngle, -10.0 * M_PI / 180.0, 1e-9);
        EXPECT_NEAR(a[0]->endAngle, 10.0 * M_PI / 180.0, 1e-9);
        // A sweep of -90 from 0 is stored the other way round, from -90 to 0, again with the start
        // below the end.
        EXPECT_NEAR(e[0]->startAngle, -M_PI / 2.0, 1e-9);
        EXPECT_NEAR(e[0]->endAngle, 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(a[0]->center.z, 1.0);
    }
    {
        const Doc d("texts.dgn",
                    {Text3D({1, 2, 3}, "AB", 82), Text3D({1, 2, 3}, "", 3, {0x0041, 0xB0A1})});
        const auto t = d.Of<Vc3DText>();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_STREQ(t[0]->GetString(), "AB");
        // A 16-bit character that fits one byte gives one, 0x0041 as 41; a larger one gives two,
        // high byte first, 0xB0A1 as B0 A1.
        EXPECT_STREQ(t[1]->GetString(), "\x41\xB0\xA1");
        EXPECT_EQ(t[0]->fontNumber, 0);
        EXPECT_EQ(t[1]->fontNumber, -1);
        EXPECT_DOUBLE_EQ(t[0]->origin.z, 3.0);
    }
}

TEST(Dgn3DFiles, FacesAndCones) {
    {
        // A square of five vertices: four edges, each running backwards.
        const Doc d("square.dgn",
                    {Vertices3D(6, {kA, kB, kC, kD, kA}), Vertices3D(6, {kA, kA, kB, kC, kA})});
        const auto f = d.Of<VcNurbSf>();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(Curves(f[0]->outerLoop), 4);
        // The repeated kA makes no edge of its own, so five vertices leave a triangle.
        EXPECT_EQ(Curves(f[1]->outerLoop), 3);
        ExpectBox(f[0], {0, 0, 5}, {10, 10, 5}, 1e-9, "square");
    }
    {
        const Doc d("cell faces.dgn", Kinds()[12].elements);
        const auto f = d.Of<VcNurbSf>();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Curves(f[0]->outerLoop), 4);
        // The two triangles and the ellipse make the three loops.
        EXPECT_EQ(f[0]->innerCount, 3); // the hole line contributes nothing
    }
    {
        // A line string of three segments and a half circle: four curves.
        const Doc d("complex.dgn", Kinds()[11].elements);
        const auto f = d.Of<VcNurbSf>();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Curves(f[0]->outerLoop), 4);
        // The half circle about (10,5) with radius 5 runs from (10,10) to (10,0) and bulges to x =
        // 15, closing the open side of the line string.
        ExpectBox(f[0], {0, 0, 0}, {15, 10, 0}, 1e-6, "complex");
    }
    {
        // Radii 5 and 0: the lateral surface up to the apex and one cap.
        const Doc d("cone.dgn", {Cone3D({0, 0, 0}, 5, {0, 0, 10}, 0)});
        const auto f = d.Of<VcNurbSf>();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0]->outerLoop != nullptr, true);
        VK_POINT top{};
        const VK_SURFACE* s = f[0]->surface;
        ASSERT_NE(s, nullptr);
        // The only cap lies at the base, z = 0, since the end at z = 10 has radius 0.
        ExpectBox(f[1], {-5, -5, 0}, {5, 5, 0}, 1e-6, "cap");
        (void)top;
    }
}

TEST(Dgn3DFiles, ReferenceInAnotherFolderAndUnits) {
    // The attached file counts 100 units per master unit, the master 1000:
    // each is read in its own units, then placed, turned and scaled.
    const fs::path sub = Dir() / "parts";
    std::vector<Bytes> part{Header3D(10, 10)};
    Bytes line = Element(3, 2, 60);
    // Two points of 12 bytes each, at 36 and 48, fill the element to its 60 bytes. They are
    // written at 100 units to the master unit, to match this file's header.
    PutPoint(line, 36, {0, 0, 0}, 100.0), PutPoint(line, 48, {1, 0, 0}, 100.0);
    part.push_back(line);
    // The part must be on disk before the master is loaded, because the master's load opens it.
    Write(sub / "part.dgn", File(part));
    const double turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}; // x to y
    const Doc d("master.dgn", {Line3D({0, 0, 0}, {0, 0, 1}),
                               Reference3D("parts/part.dgn", {0, 0, 0}, {5, 5, 5}, 2.0, turn)});
    ASSERT_EQ(d.result, 0);
    const auto l = d.Of<Vc3DLine>();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NEAR(l[1]->startPt.x, 5.0, 1e-9);
    EXPECT_NEAR(l[1]->endPt.x, 5.0, 1e-9);
    // The end (1,0,0) scaled by 2 is (2,0,0), turned (0,2,0), and moved by (5,5,5) lands on
    // (5,7,5). Read in the master's 1000 units it would come out at y = 5.2.
    EXPECT_NEAR(l[1]->endPt.y, 7.0, 1e-9);
    EXPECT_NEAR(l[1]->endPt.z, 5.0, 1e-9);

    // A name that resolves nowhere is told, the master still loads.
    dvtest::TraceCapture trace;
    const Doc missing("missing ref.dgn",
                      {Line3D({0, 0, 0}, {0, 0, 1}), Reference3D("nowhere.dgn", {}, {})});
    EXPECT_EQ(missing.result, 0);
    EXPECT_TRUE(trace.Has("Reference file not read: nowhere.dgn")) << trace.Text();

    // The design file itself: a moved copy of every entity, read once more.
    const Doc self("self.dgn",
                   {Line3D({0, 0, 0}, {0, 0, 1}), Reference3D("self.dgn", {}, {1, 0, 0})});
    const auto s = self.Of<Vc3DLine>();
    // Exactly two lines: the reference inside the attached copy is not followed again, which would
    // otherwise go on without end.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[1]->startPt.x, 1.0, 1e-9);
}

TEST(Dgn3DFiles, LeftOutIsTold) {
    dvtest::TraceCapture trace;
    // 40 bytes cannot hold a line's two points, which reach to byte 60.
    Bytes shortLine = Element(3, 1, 40);
    Bytes longCount = Vertices3D(4, {kA, kB});
    // Claims 3000 vertices in an element that holds two.
    Put16(longCount, 36, 3000);
    const Doc d("told.dgn",
                {Line3D({0, 0, 0}, {1, 1, 1}), shortLine, longCount, Line3D({2, 2, 2}, {2, 2, 2})});
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.Entities().size(), 1u);
    EXPECT_TRUE(trace.Has("damaged elements (shorter than their fields), by type: 3 (1)"))
        << trace.Text();
    EXPECT_TRUE(
        trace.Has("damaged elements (counts or points outside the element), by type: 4 (1)"))
        << trace.Text();
    EXPECT_TRUE(trace.Has("lines of no length")) << trace.Text();

    // Nothing drawable: the load fails and says so.
    trace.Clear();
    // Clearing first keeps the earlier load's messages out of this check.
    const Doc none("none.dgn", {Line3D({2, 2, 2}, {2, 2, 2})});
    EXPECT_EQ(none.result, 1);
    EXPECT_TRUE(trace.Has("holds no element to draw")) << trace.Text();
}

TEST(Dgn3DFiles, DamagedCopies) {
    std::vector<Bytes> all;
    for (const Kind& k : Kinds())
        all.insert(all.end(), k.elements.begin(), k.elements.end());
    // The temporary Doc is gone after this statement; only the path is kept, and the file stays on
    // disk as the source of the damaged copies.
    const fs::path every = Doc("every kind.dgn", all).path;
    dvtest::ExpectCleanOnDamage(
        every,
        [](const std::string& path) {
            const dvtest::Opened o = dvtest::Open(&::LoadDGN, path);
            // A damaged file may load or be refused, but the result and the document must agree: 0
            // with a document, otherwise none. A mismatch returns 2, which the check below rejects
            // along with any other result above 1.
            return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
        },
        [](const dvtest::Damage& dmg, int status) { EXPECT_LE(status, 1) << dmg.label; }, 16);
}

} // namespace
