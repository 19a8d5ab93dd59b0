// The Inventor reader on models served by the tests' own server: bodies,
// shells and faces of every surface type with their loops, edge curves and
// facets, in the server's unit; assemblies of occurrences; drawings; and
// every entry without a server.
#include <gtest/gtest.h>

#include <filesystem>

#include "../src/InvConvert.h"
#include "InventorTestKit.h"
#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "curvanta/types.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

using namespace assemblo::testkit;
namespace fs = std::filesystem;

// Serves hand-built models from memory and checks what the reader makes of them. Small builders
// put together edges, loops, faces and a mixed body; the fixture installs a kit that finds them by
// path, and LoadInventor is then run on that path. The resulting document is walked group by
// group, with lengths ten times the served ones because the kit's unit is 10 mm. Tests of curves
// and loops call the converters directly with a fresh InvWalk, whose unit is 1, and the last test
// runs with no kit at all.
std::vector<VcEntity*> Entities(VcList* list) {
    std::vector<VcEntity*> out;
    for (unsigned* p = list->GetHeadPosition(); p;)
        out.push_back(static_cast<VcEntity*>(list->GetNext(p)));
    return out;
}
// The cast is unchecked, so pass groups only, never a face.
std::vector<VcEntity*> Children(VcEntity* g) {
    return Entities(&static_cast<VcGroup*>(g)->children);
}
std::string Name(VcEntity* e) {
    char buffer[VD_ENTNAME_SIZE] = {};
    e->GetEntName(buffer);
    return buffer;
}

// The edge always runs from a to b; opposed says that the loop goes through it from b to a.
IH<TEdgeUse> LineUse(IPoint a, IPoint b, bool opposed = false) {
    auto u = std::make_shared<TEdgeUse>();
    u->edge = std::make_shared<TEdge>();
    u->edge->a = a, u->edge->b = b;
    u->opposed = opposed;
    return u;
}
// A square loop (x0, y0), side s, at height z, in the server's unit.
IH<TLoop> Square(double x0, double y0, double s, double z, bool outer) {
    auto l = std::make_shared<TLoop>();
    l->outer = outer;
    // The first corner is repeated at the end, so that four steps from p[i] to p[i + 1] close the
    // square. It runs counter-clockwise seen from above.
    const IPoint p[5] = {
        {x0, y0, z}, {x0 + s, y0, z}, {x0 + s, y0 + s, z}, {x0, y0 + s, z}, {x0, y0, z}};
    for (int i = 0; i < 4; ++i)
        l->uses->items.push_back(LineUse(p[i], p[i + 1]));
    return l;
}
// The geometry may be null, which the face of an unhandled type below makes use of.
IH<TFace> FaceOf(int type, IH<ISurface> g, std::vector<IH<ILoop>> loops) {
    auto f = std::make_shared<TFace>();
    f->type = type;
    f->geometry = g;
    f->loops = List<ILoop>(loops);
    return f;
}

// Seven faces in two shells: one of each handled type and one that is not. Each carries an
// irregularity or a size that the part test looks for.
IH<TBody> MixedBody() {
    auto plane = std::make_shared<TPlane>();
    // Not of unit length on purpose; the plane's axis must come out as 1 along z.
    plane->normal = {0, 0, 2};
    // The small unflagged loop stands ahead of the flagged one, so the order has to be changed by
    // the reader.
    auto planeFace =
        FaceOf(kPlaneSurface, plane, {Square(1, 1, 1, 0, false), Square(0, 0, 4, 0, true)});
    planeFace->facets = std::make_shared<TFacets>();
    // A square of side 4 split into two triangles. No other face gets facets, which is what makes
    // the document fall back to the view's meshing.
    planeFace->facets->vertices = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    planeFace->facets->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    planeFace->facets->indices = {0, 1, 2, 0, 2, 3};
    auto cyl = std::make_shared<TCylinder>();
    cyl->axis = {0, 0, 1};
    auto cylFace = FaceOf(kCylinderSurface, cyl, {Square(0, 0, 1, 1, true)});
    cylFace->reversed = true;
    auto cone = std::make_shared<TCone>();
    cone->axis = {0, 0, 1};
    // Turns the cone's axis to -z in the result.
    cone->flag = false;
    auto sphere = std::make_shared<TSphere>();
    sphere->centre = {0, 0, 5};
    auto torus = std::make_shared<TTorus>();
    torus->axis = {0, 0, 1};
    auto bs = std::make_shared<TBSplineSurface>();
    // A flat 2 by 2 net, u first, reaching x = 6 and z = -1. These are the extremes the document's
    // box is checked against.
    bs->poles = {0, 0, -1, 6, 0, -1, 0, 2, -1, 6, 2, -1};
    auto shell1 = std::make_shared<TShell>();
    shell1->faces->items = {planeFace, cylFace,
                            FaceOf(kConeSurface, cone, {Square(0, 0, 1, 2, true)}),
                            FaceOf(kSphereSurface, sphere, {})};
    auto shell2 = std::make_shared<TShell>();
    // The type 5892 has no converter, so this face must be counted and skipped without failing the
    // load.
    shell2->faces->items = {FaceOf(kTorusSurface, torus, {Square(0, 0, 1, 3, true)}),
                            FaceOf(kBSplineSurface, bs, {Square(0, 0, 6, -1, true)}),
                            FaceOf(5892, nullptr, {})};
    auto body = std::make_shared<TBody>();
    body->shells->items = {shell1, shell2};
    return body;
}

class Inventor : public ::testing::Test {
protected:
    TKit kit;
    // Holds the address of kit, so it must be declared after it: members are destroyed in reverse
    // order, and this one goes first.
    Installed installed{&kit};

    // One definition with one body, under a red document. The path is the key, so the load must
    // ask for exactly the same string.
    void ServePart(const std::string& path, IH<TBody> body) {
        auto def = std::make_shared<TDefinition>();
        def->bodies->items = {body};
        auto doc = std::make_shared<TDocument>();
        doc->definitions->items = {def};
        doc->colour = std::make_shared<TColour>(255, 0, 0);
        kit.files[path] = doc;
    }
};

// One load checked from top to bottom: tree, names, order of faces, geometry, mesh, colour, box
// and traces.
TEST_F(Inventor, PartBodiesShellsAndFacesInMillimetres) {
    ServePart("/m/mixed.ipt", MixedBody());
    dvtest::TraceCapture traces;
    dvtest::Opened o = dvtest::Open(&::LoadInventor, "/m/mixed.ipt");
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.doc->fileType, VD_DOC_INVENTOR);
    EXPECT_EQ(o.doc->kindText, VcString("Inventor Part"));
    // A part that loads closes the server's file exactly once.
    EXPECT_EQ(kit.closes, 1);
    const auto bodies = Entities(o.doc->entList);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Name(bodies[0]), "Body");
    const auto shells = Children(bodies[0]);
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(Name(shells[1]), "Shell");
    const auto first = Children(shells[0]), second = Children(shells[1]);
    const std::vector<std::string> names = {"Plane Surface", "Cylinder Surface", "Cone Surface",
                                            "Sphere Surface"};
    ASSERT_EQ(first.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Name(first[i]), names[i]);
    // The second shell was served three faces; the unhandled one is missing.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(Name(second[0]), "Torus Surface");
    EXPECT_EQ(Name(second[1]), "BSpline Surface");
    EXPECT_EQ(second[1]->entType, 332);

    // The flagged outer loop comes first, the plane's facets are its mesh.
    auto* plane = static_cast<VcPrimSf*>(first[0]);
    // One of the two loops became the outer, which leaves one inner.
    EXPECT_EQ(plane->innerCount, 1);
    // This face is not reversed, yet its sense is 1; the reversed cylinder below has 1 too,
    // because planes count the other way.
    EXPECT_EQ(plane->plane->sense, 1);
    EXPECT_DOUBLE_EQ(plane->plane->axis.z, 1.0);
    ASSERT_NE(plane->GetMesh(), nullptr);
    auto* set = static_cast<VcTriSet*>(plane->GetMesh()->triSets.GetHead());
    EXPECT_EQ(set->triangleCount, 2u);
    VcMinMax meshBox;
    plane->GetMesh()->GetMBox(&meshBox);
    // Side 4 times 10 mm. The mesh is scaled apart from the surface, so it is checked on its own.
    EXPECT_NEAR(meshBox.max.x, 40, 1e-6);
    EXPECT_EQ(plane->attrib.color, 0x0000FFu); // the document's colour
    auto* cylinder = static_cast<VcPrimSf*>(first[1]);
    EXPECT_EQ(cylinder->cone->sense, 1);
    EXPECT_DOUBLE_EQ(cylinder->cone->radius, 10.0);
    auto* cone = static_cast<VcPrimSf*>(first[2]);
    EXPECT_DOUBLE_EQ(cone->cone->axis.z, -1.0);
    // Served as 0.5 radians, about 28.65 degrees.
    EXPECT_NEAR(cone->cone->semiAngle, 0.5 * 180 / 3.141592653589793, 1e-12);
    auto* sphere = static_cast<VcPrimSf*>(first[3]);
    EXPECT_DOUBLE_EQ(sphere->sphere->location.z, 50.0);

    o.doc->SetMBox();
    // From the B-spline face: 6 and -1 times 10 mm.
    EXPECT_NEAR(o.doc->mbox.max.x, 60, 1e-6);
    EXPECT_NEAR(o.doc->mbox.min.z, -10, 1e-6);
    // Faces without facets leave the meshing to the view.
    EXPECT_EQ(o.doc->meshed, 0);
    // The singular form matters here, as exactly one face was skipped.
    EXPECT_TRUE(traces.Has("1 face of other surface types left out"));
    EXPECT_TRUE(traces.Has("faces without the server's facets, meshed by the view"));
}

// Every row gives the edge's type, ends and direction and expects the form and the first point of
// the curve.
TEST_F(Inventor, EdgesBecomeCurvesTurnedAsTheirUseSays) {
    InvWalk w;
    struct Row {
        const char* what;
        int type;
        IH<ICurve> curve;
        IPoint a, b;
        bool reverse;
        short form;
        IPoint first;
    };
    // The reversed line must start at its stop point {1, 0, 0}. The circle has equal ends and so
    // is full; the ellipse of ratio 1 has different ends and so becomes an arc.
    const Row rows[] = {
        {"line", kLineCurve, nullptr, {0, 0, 0}, {1, 0, 0}, false, VK_FORM_LINE, {0, 0, 0}},
        {"reversed line", kLineCurve, nullptr, {0, 0, 0}, {1, 0, 0}, true, VK_FORM_LINE, {1, 0, 0}},
        {"full circle",
         kCircleCurve,
         std::make_shared<TCircle>(IPoint{0, 0, 0}, IPoint{0, 0, 1}, 2),
         {2, 0, 0},
         {2, 0, 0},
         false,
         VK_FORM_CIRCLE,
         {2, 0, 0}},
        {"ellipse of ratio 1",
         kEllipseCurve,
         std::make_shared<TEllipse>(IPoint{0, 0, 0}, IPoint{2, 0, 0}, 1.0, IPoint{0, 0, 1}),
         {2, 0, 0},
         {0, 2, 0},
         false,
         VK_FORM_ARC,
         {2, 0, 0}},
    };
    for (const Row& r : rows) {
        VcNurbCv owner(MakeEdgeCurve(r.type, r.curve.get(), r.a, r.b, r.reverse, w), 0, 0, 0);
        ASSERT_NE(owner.curve, nullptr) << r.what;
        EXPECT_EQ(owner.curve->form, r.form) << r.what;
        const VK_CPOINT p = owner.curve->cpts->data[0];
        // Rational control points are stored multiplied by their weight and are divided by it
        // before comparing. A weight not above zero marks a point without one and counts as 1.
        const double wt = p.w > 0 ? p.w : 1;
        EXPECT_NEAR(p.x / wt, r.first[0], 1e-9) << r.what;
        EXPECT_NEAR(p.y / wt, r.first[1], 1e-9) << r.what;
    }
    // A type without a converter gives null and must not end the walk, hence the check of w.failed
    // after it.
    EXPECT_EQ(MakeEdgeCurve(5130, nullptr, {0, 0, 0}, {1, 0, 0}, false, w), nullptr);
    EXPECT_FALSE(w.failed);

    // The reference direction of a normal along y comes from z.
    IPoint ref{}, x{};
    // y cross y vanishes, so z is taken: x becomes {1, 0, 0}, and x cross y is {0, 0, 1}. A zero
    // normal has no frame and returns 1.
    EXPECT_EQ(MakeReferenceFrame({0, 1, 0}, ref, x), 0);
    EXPECT_EQ(ref, (IPoint{0, 0, 1}));
    EXPECT_EQ(MakeReferenceFrame({0, 0, 0}, ref, x), 1);
}

// The loops come back as plain pointers and no entity takes them here, so the test deletes them
// itself.
TEST_F(Inventor, LoopsPutTheOuterFirst) {
    InvWalk w;
    // Not flagged: the one loop is the outer loop.
    auto one = List<ILoop>({Square(0, 0, 1, 0, false)});
    std::vector<VcLoop*> loops = MakeFaceLoops(*one, w);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->modelCurves->GetSize(), 4);
    delete loops[0];
    // An edge used against its direction is reversed unless its flag says no.
    auto l = std::make_shared<TLoop>();
    // The same edge twice, both times used against its direction; the flag set on the second is
    // the sole difference.
    l->uses->items = {LineUse({0, 0, 0}, {1, 0, 0}, true), LineUse({0, 0, 0}, {1, 0, 0}, true)};
    std::static_pointer_cast<TEdgeUse>(l->uses->items[1])->edge->flag = true;
    loops = MakeFaceLoops(*List<ILoop>({l}), w);
    const auto curves = Entities(loops[0]->modelCurves);
    // The first curve was turned and starts at x = 1, the second kept its direction and starts at
    // 0.
    EXPECT_DOUBLE_EQ(static_cast<VcNurbCv*>(curves[0])->curve->cpts->data[0].x, 1.0);
    EXPECT_DOUBLE_EQ(static_cast<VcNurbCv*>(curves[1])->curve->cpts->data[0].x, 0.0);
    delete loops[0];
    // Of two loops the one with the largest box goes first.
    loops = MakeFaceLoops(*List<ILoop>({Square(0, 0, 1, 0, false), Square(0, 0, 9, 0, false)}), w);
    ChooseOuterLoop(loops);
    VcMinMax box;
    loops[0]->GetMBox(&box);
    EXPECT_NEAR(box.max.x, 9, 1e-9);
    for (VcLoop* p : loops)
        delete p;
}

// A tree of two levels: the top level mixes leaves with a node, and the order of the three must be
// kept.
TEST_F(Inventor, AssembliesKeepTheirOccurrenceTree) {
    // A leaf with one cylinder face whose square starts at x, so that its place in the box shows
    // which leaf it is.
    auto leaf = [](const char* name, double x) {
        auto o = std::make_shared<TOccurrence>();
        o->name = name;
        auto cyl = std::make_shared<TCylinder>();
        cyl->axis = {0, 0, 1};
        auto shell = std::make_shared<TShell>();
        shell->faces->items = {FaceOf(kCylinderSurface, cyl, {Square(x, 0, 1, 0, true)})};
        auto body = std::make_shared<TBody>();
        body->shells->items = {shell};
        o->bodies->items = {body};
        // Green on the definition, since an assembly's leaves are coloured from there and not from
        // the document.
        o->definition->colour = std::make_shared<TColour>(0, 255, 0);
        return o;
    };
    auto sub = std::make_shared<TOccurrence>();
    sub->name = "sub";
    sub->subs->items = {leaf("nut", 5)};
    auto def = std::make_shared<TDefinition>();
    def->occurrences->items = {leaf("bolt", 0), sub, leaf("washer", 9)};
    auto doc = std::make_shared<TDocument>();
    doc->definitions->items = {def};
    // The folder ends in .ipt on purpose: the kind must come from the file name alone.
    kit.files["/d/x.ipt/top.iam"] = doc;

    dvtest::Opened o = dvtest::Open(&::LoadInventor, "/d/x.ipt/top.iam");
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.doc->kindText, VcString("Inventor Assembly"));
    const auto groups = Entities(o.doc->entList);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(Name(groups[0]), "bolt");
    EXPECT_EQ(Name(groups[1]), "sub");
    ASSERT_EQ(Children(groups[1]).size(), 1u);
    EXPECT_EQ(Name(Children(groups[1])[0]), "nut");
    EXPECT_EQ(Name(Children(groups[0])[0]), "Body");
    VcMinMax box;
    groups[1]->GetMBox(&box);
    // The nut lies at 5 units, so the box of the group above it starts at 50 mm.
    EXPECT_NEAR(box.min.x, 50, 1e-6);
    // Down from the occurrence through its body and shell to the face: the colour set on the group
    // must have reached it.
    auto* face = Children(Children(Children(groups[0])[0])[0])[0];
    EXPECT_EQ(face->attrib.color, 0x00FF00u);
}

// All rows expect code 1, as none of them has a server call that fails in the middle of the walk;
// that would give 2.
TEST_F(Inventor, FailuresSayWhatAndHandNothingBack) {
    auto migrating = std::make_shared<TDocument>();
    migrating->migrate = true;
    kit.files["/m/old.iam"] = migrating;
    // A body without shells reads well but yields no face, which has to count as a failure.
    ServePart("/m/empty.ipt", std::make_shared<TBody>());
    struct Row {
        const char* path;
        int result;
        const char* trace;
    };
    const Row rows[] = {
        {"/m/absent.ipt", 1, "the server cannot open the file"},
        {"/m/old.iam", 1, "cannot read the assembly as it is stored"},
        {"/m/empty.ipt", 1, "no face of the model could be made"},
        {"/m/file.txt", 1, "not an Inventor part, assembly or drawing"},
        {"/m/absent.idw", 1, "the server cannot open the drawing"},
    };
    for (const Row& r : rows) {
        dvtest::TraceCapture traces;
        dvtest::Opened o = dvtest::Open(&::LoadInventor, r.path);
        EXPECT_EQ(o.result, r.result) << r.path;
        // Also holds for the empty part, where a document had been filled before it was given up.
        EXPECT_EQ(o.doc, nullptr) << r.path;
        EXPECT_TRUE(traces.Has(r.trace)) << r.path;
    }
}

TEST_F(Inventor, FacetsOutsideTheirVerticesAreNotUsed) {
    auto body = MixedBody();
    auto face = std::static_pointer_cast<TFace>(
        std::static_pointer_cast<TShell>(body->shells->items[0])->faces->items[0]);
    // The plane has 4 vertices, so index 7 points past them. The two valid indices must not save
    // the set.
    face->facets->indices = {0, 1, 7};
    ServePart("/m/bad.ipt", body);
    dvtest::Opened o = dvtest::Open(&::LoadInventor, "/m/bad.ipt");
    // Bad facets cost the face its mesh, not its place in the document.
    ASSERT_EQ(o.result, 0);
    auto* plane = static_cast<VcPrimSf*>(Children(Children(Entities(o.doc->entList)[0])[0])[0]);
    EXPECT_EQ(plane->GetMesh(), nullptr);
}

TEST_F(Inventor, DrawingSheetsGoToScratchDwfFiles) {
    auto drawing = std::make_shared<TDrawing>();
    std::vector<std::string> exported;
    // Each sheet writes its format and target file to the shared list, in the order of export.
    for (int i = 0; i < 3; ++i)
        drawing->sheets->items.push_back(std::make_shared<TSheet>(&exported));
    kit.drawings["/m/plan.idw"] = drawing;
    dvtest::TraceCapture traces;
    dvtest::Opened o = dvtest::Open(&::LoadInventor, "/m/plan.idw");
    // No DWF plug-in is installed here: the drawing fails and says so.
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.doc, nullptr);
    EXPECT_TRUE(traces.Has("the DWF plug-in (netsheet), which is not installed"));
    // All three sheets were exported although the load failed, since the plug-in is looked for
    // afterwards.
    ASSERT_EQ(exported.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string& e = exported[std::size_t(i)];
        // A search that may start at 0 alone is a test for the prefix; the four characters are
        // then cut off to leave the path.
        EXPECT_EQ(e.rfind("DWF ", 0), 0u);
        EXPECT_EQ(fs::path(e.substr(4)).filename(), "TempIDWView" + std::to_string(i + 1) + ".dwf");
        // The scratch folder must be gone after a failed load too.
        EXPECT_FALSE(fs::exists(fs::path(e.substr(4)).parent_path()));
    }
}

// Stands outside the fixture, which would install a kit.
TEST(InventorNoServer, EveryKindFailsNamingTheServer) {
    assemblo::detail::VgSetInventorKit(nullptr);
    // The same missing server gives 23 for models and 1 for a drawing, with the same message for
    // all three.
    for (auto [path, result] : {std::pair{"/m/a.ipt", 23}, {"/m/a.iam", 23}, {"/m/a.idw", 1}}) {
        dvtest::TraceCapture traces;
        dvtest::Opened o = dvtest::Open(&::LoadInventor, path);
        EXPECT_EQ(o.result, result) << path;
        EXPECT_EQ(o.doc, nullptr);
        EXPECT_TRUE(traces.Has("Inventor files are read through the Inventor Apprentice Server "
                               "(Inventor.ApprenticeServer), which is not installed"))
            << path;
    }
}

} // namespace
