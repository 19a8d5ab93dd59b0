// Faces from small IGES texts: trimmed and bounded surfaces with their
// loops, the solid primitives as their surfaces, a B-rep cube trimmed by its
// loops, and triangle elements.
#include <charconv>
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <string>
#include <vector>

#include "IgesBuilders.h"
#include "NeutralisTestSupport.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/Vc3DPolyline.h"
#include "massform/VcLoop.h"

using namespace nt;

namespace {

// In the C form whatever the process's locale.
std::string Num(double v) {
    // Six decimals are kept, so 10 is written as 10.000000 and anything finer than a millionth is
    // rounded away. to_chars adds no terminating zero; the string is therefore built from the
    // range between buf and the end pointer it returns.
    char buf[64];
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr);
}

// A file put together entity by entity: Add gives the entity's DE number.
struct Builder {
    // The position here fixes the DE number: the entity at index k has DE 2k + 1. Inserting or
    // reordering entries later would shift the numbers already written into other entities'
    // parameters.
    std::vector<Entity> entities;
    // Read at the moment a line or composite is added, so a test that wants another status sets it
    // before its first Line or Polygon call.
    std::string curveStatus = "00000000"; // of the lines and composites made here
    // An entry takes two directory lines, so the numbers are odd: the first entity gets 1, the
    // second 3, the third 5.
    int Add(Entity e) {
        entities.push_back(std::move(e));
        return 2 * static_cast<int>(entities.size()) - 1;
    }
    int Line(VcPoint3D a, VcPoint3D b) {
        return Add(E(110,
                     "110," + Num(a.x) + "," + Num(a.y) + "," + Num(a.z) + "," + Num(b.x) + "," +
                         Num(b.y) + "," + Num(b.z) + ";",
                     0, 0, curveStatus));
    }
    // The closed polygon through the points as a composite of lines.
    int Polygon(const std::vector<VcPoint3D>& p) {
        // The lines are added while the text grows, so they come before their composite. In an
        // empty builder a square's lines get DE 1, 3, 5 and 7, and the composite returned gets 9.
        std::string params = "102," + std::to_string(p.size());
        // The modulo joins the last point back to the first, so n points give n lines and the
        // first point must not be repeated at the end.
        for (size_t k = 0; k < p.size(); ++k)
            params += "," + std::to_string(Line(p[k], p[(k + 1) % p.size()]));
        return Add(E(102, params + ";", 0, 0, curveStatus));
    }
    // The builder keeps its entities, so it can be copied or added to after a file has been made
    // from it.
    File Done() const { return MakeFile(entities); }
};

// The square [x0, x1] x [y0, y1] at z 0, and the same in the unit parameter
// square of a 10 x 10 patch.
std::vector<VcPoint3D> Square(double x0, double y0, double x1, double y1, double scale = 1) {
    // Corners run counter-clockwise seen from +z. With scale 0.1 the square 2 .. 4 becomes 0.2 ..
    // 0.4, its place in the patch's (u, v) square.
    return {P(x0 * scale, y0 * scale, 0), P(x1 * scale, y0 * scale, 0),
            P(x1 * scale, y1 * scale, 0), P(x0 * scale, y1 * scale, 0)};
}

// The flat 10 x 10 B-spline patch over (0, 0) .. (10, 10), u along x.
const char* kPatch = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,"
                     "0.,0.,10.,0.,10.,10.,0.,0.,1.,0.,1.;";

// A missing list counts as empty, so a loop with no parameter curves compares equal to 0 whether
// the list is null or has no members.
int Count(VcList* l) {
    return l ? l->GetSize() : 0;
}

// A member that is not a T stays in the result as null, so sizes and indices match the group's
// own; callers test the pointers before use. Null, or an entity that is no group, gives an empty
// vector.
template <class T> std::vector<T*> Children(VcEntity* group) {
    std::vector<T*> out;
    auto* g = dynamic_cast<VcGroup*>(group);
    if (!g)
        return out;
    // GetNext returns the member at pos and moves pos on; the walk ends when pos becomes null.
    unsigned int* pos = g->children.GetHeadPosition();
    while (pos)
        out.push_back(dynamic_cast<T*>(static_cast<VcEntity*>(g->children.GetNext(pos))));
    return out;
}

// The pointers still belong to the list, so they are good for as long as the loaded document is. A
// null list gives an empty vector.
std::vector<VcEntity*> Curves(VcList* l) {
    std::vector<VcEntity*> out;
    unsigned int* pos = l ? l->GetHeadPosition() : nullptr;
    while (pos)
        out.push_back(static_cast<VcEntity*>(l->GetNext(pos)));
    return out;
}

// A wrong count is recorded as a failure with the reader's messages, but the test goes on. With no
// entity the result is null, which the callers' dynamic_cast passes on to their own ASSERT.
VcEntity* Single(const Loaded& l) {
    EXPECT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
    return l.Entities().empty() ? nullptr : l.Entities().front();
}

} // namespace

// A patch with an outer boundary and holes: four model and four parameter
// curves in the outer loop, the inner boundaries that build kept in order.
TEST(IgesTrimmedSurface, APatchWithHolesKeepsItsLoops) {
    Builder b;
    const int patch = b.Add(E(128, kPatch));
    // Adds eleven entities: two polygons of four lines and a composite, then the 142 that names
    // surface, parameter curve and model curve in that order. With the patch at DE 1, the outer
    // boundary is DE 23 and the holes are 45 and 67.
    auto boundary = [&](double x0, double y0, double x1, double y1) {
        const int model = b.Polygon(Square(x0, y0, x1, y1));
        const int param = b.Polygon(Square(x0, y0, x1, y1, 0.1));
        return b.Add(E(142, "142,1," + std::to_string(patch) + "," + std::to_string(param) + "," +
                                std::to_string(model) + ",2;"));
    };
    const int outer = boundary(0, 0, 10, 10);
    const int hole1 = boundary(2, 2, 4, 4);
    const int hole2 = boundary(6, 6, 8, 8);
    // An entity that can give no loop, placed between the two holes in the face's list, so that a
    // failed inner boundary is seen not to stop the one after it.
    const int stray = b.Add(E(999, "999,1;"));
    b.Add(E(144, "144," + std::to_string(patch) + ",1,3," + std::to_string(outer) + "," +
                     std::to_string(hole1) + "," + std::to_string(stray) + "," +
                     std::to_string(hole2) + ";"));
    // The patch, lines and composites all have an independent status, yet one entity is expected:
    // what the face uses does not appear a second time by itself.
    const Loaded l = Load(b.Done());
    auto* face = dynamic_cast<VcNurbSf*>(Single(l));
    ASSERT_TRUE(face) << Joined(l.messages);
    ASSERT_TRUE(face->surface && face->outerLoop);
    EXPECT_EQ(Count(face->outerLoop->modelCurves), 4);
    EXPECT_EQ(Count(face->outerLoop->paramCurves), 4);
    // The model curves are written as 110 lines but are held in the loop as NURBS curves.
    for (VcEntity* c : Curves(face->outerLoop->modelCurves))
        EXPECT_TRUE(dynamic_cast<VcNurbCv*>(c));
    // The face names three inner boundaries, and the count is of those built. The box corners then
    // show which is which: index 0 starts at (2, 2), index 1 ends at (8, 8).
    ASSERT_EQ(face->innerCount, 2);
    ExpectNear(Box(face->innerLoops[0]).min, P(2, 2, 0), 1e-6);
    ExpectNear(Box(face->innerLoops[1]).max, P(8, 8, 0), 1e-6);
}

TEST(IgesTrimmedSurface, WithoutOuterBoundaryItIsTheWholeSurfaceMovedByItsMatrix) {
    Builder b;
    const int patch = b.Add(E(128, kPatch));
    // The matrix is written row by row with the translation last in each row, so this one moves by
    // (5, 0, 3) without turning.
    const int shift = b.Add(E(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,3.;"));
    // The flag 1 announces an outer boundary but its pointer is 0, which must be taken as no
    // boundary and not as a failed one.
    b.Add(E(144, "144," + std::to_string(patch) + ",1,0,0;", 0, shift));
    const Loaded l = Load(b.Done());
    auto* face = dynamic_cast<VcNurbSf*>(Single(l));
    ASSERT_TRUE(face && face->surface) << Joined(l.messages);
    // The patch corner (0, 0, 0) lands on (5, 0, 3). A matrix applied twice would put it on (10,
    // 0, 6).
    ExpectNear(SurfaceAt(face->surface, 0, 0), P(5, 0, 3));
    ExpectNear(SurfaceAt(face->surface, 1, 1), P(15, 10, 3));
}

// A face on an unbounded plane is an analytic plane face bounded by its
// model-space loop: the plane has no parameters of its own, so (u, v)
// curves given in a writer's convention (here a sheared one) do not shape
// the face.
TEST(IgesTrimmedSurface, OnAnUnboundedPlaneIsBoundedByItsModelLoop) {
    Builder b;
    // The coefficients say 0x + 0y + 1z = 2, and the 0 after them is the pointer to a bounding
    // curve, so the plane has none. The model loop below has to lie at z 2.
    const int plane = b.Add(E(108, "108,0.,0.,1.,2.,0,0.,0.,0.,0.;"));
    const int model = b.Polygon({P(0, 0, 2), P(4, 0, 2), P(4, 3, 2), P(0, 3, 2)});
    // Taken as plane coordinates this outline would reach x 1.5 and y 1, so the box of 4 by 3
    // checked at the end can come from the model loop alone.
    const int sheared = b.Polygon({P(0, 0, 0), P(1, 0, 0), P(1.5, 1, 0), P(0.5, 1, 0)});
    const int curve =
        b.Add(E(142, "142,1," + std::to_string(plane) + "," + std::to_string(sheared) + "," +
                         std::to_string(model) + ",1;"));
    b.Add(E(144, "144," + std::to_string(plane) + ",1,0," + std::to_string(curve) + ";"));
    const Loaded l = Load(b.Done());
    auto* face = dynamic_cast<VcPrimSf*>(Single(l));
    ASSERT_TRUE(face && face->kind == VD_PRIM_PLANE && face->plane) << Joined(l.messages);
    EXPECT_EQ(face->plane->sense, 1);
    EXPECT_NEAR(face->plane->axis.z, 1.0, 1e-12);
    const VcMinMax box = Box(face);
    ExpectNear(box.min, P(0, 0, 2), 1e-6);
    ExpectNear(box.max, P(4, 3, 2), 1e-6);
}

// What a trimmed face leaves out is said, with why: by the entity that
// gives nothing, in its own words, and never as a type not read.
TEST(IgesTrimmedSurface, WhatItLeavesOutIsSaidWithWhy) {
    // The second pair of digits, 01, marks an entity as dependent on another, which keeps the
    // patch and the curve from standing in the document by themselves.
    const std::string dependent = "00010000";
    struct Case {
        const char* what;
        std::function<File()> file;
        const char* said;
    };
    // A patch (DE 1) trimmed by the curve on it at DE 3 written as given.
    auto trimmed = [&](const std::string& onSurface, std::string faceStatus = "00000000") {
        // The order of the three Add calls gives the DE numbers that the parameters and the
        // expected messages rely on: patch 1, curve on surface 3, face 5.
        Builder b;
        Entity patch = E(128, kPatch, 0, 0, dependent);
        b.Add(patch);
        b.Add(E(142, onSurface, 0, 0, dependent));
        b.Add(E(144, "144,1,1,0,3;", 0, 0, faceStatus));
        return b.Done();
    };
    // In the 142 texts the third and fourth numbers are the parameter and model curve pointers:
    // both 0 names no curve, while 1 in the third place points at the patch, which is no curve.
    const Case cases[] = {
        {"a curve on the surface naming no curve", [&] { return trimmed("142,0,1,0,0,1;"); },
         "DE 3 (type 142): it names no curve"},
        {"a curve on the surface naming a surface", [&] { return trimmed("142,0,1,1,0,1;"); },
         "DE 3 (type 142): its parameter-space curve (DE 1, type 128) gives no curve"},
        {"a base surface whose entry is skipped",
         [&] {
             File f = trimmed("142,0,1,0,0,1;");
             // Entity 0 is the patch. A count of 99 parameter lines does not fit its record, so
             // its entry is skipped while the curve and the face remain; the field keeps its eight
             // columns.
             f.entities[0].countField = "      99";
             return f;
         },
         "its base surface (DE 1) gives no surface (its entry was skipped): the face is left out"},
        {"a dependent face no shell uses", [&] { return trimmed("142,0,1,0,0,1;", dependent); },
         "DE 5 (type 144): it is marked as a dependent face, but no shell or other entity uses it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded l = Load(c.file());
        const std::string said = Joined(l.messages);
        // The expected text may stand anywhere among the messages, so further messages do no harm.
        // The second check makes sure that none of them blames an unread type.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("which this reader does not read"), std::string::npos) << said;
    }
}

TEST(IgesBoundary, SenseAndParameterCurvesAsItsTypeSays) {
    Builder b;
    // The three lines take DE 1, 3 and 5. The boundary names the first as its model curve with
    // sense 2 and the other two as that curve's parameter curves.
    const int line = b.Line(P(0, 0, 0), P(5, 0, 0));
    const int p1 = b.Line(P(0, 0, 0), P(1, 0, 0));
    const int p2 = b.Line(P(1, 0, 0), P(1, 1, 0));
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        // A copy per type, so that the boundary has the same place, DE 7, in both rounds.
        Builder one = b;
        one.Add(E(141, "141," + std::to_string(type) + ",0,0,1," + std::to_string(line) + ",2,2," +
                           std::to_string(p1) + "," + std::to_string(p2) + ";"));
        auto r = Open(one.Done());
        // BuildEntity counts entities from 0, so 3 is the boundary at DE 7. It is built directly,
        // without a document around it.
        IgesBuilt built = r->BuildEntity(3, IgesMode::Raw);
        auto* e = std::get_if<EntityPtr>(&built);
        ASSERT_TRUE(e && *e) << Joined(r->Messages());
        auto* loop = dynamic_cast<VcLoop*>(e->get());
        ASSERT_TRUE(loop);
        ASSERT_EQ(Count(loop->modelCurves), 1);
        // Sense 2: the curve runs the other way.
        auto* c = dynamic_cast<VcNurbCv*>(Curves(loop->modelCurves)[0]);
        ASSERT_TRUE(c && c->curve);
        ExpectNear(CurveStart(c->curve), P(5, 0, 0));
        // Both files list two parameter curves; type 0 says that the boundary has model curves
        // only, so the two must be ignored there.
        EXPECT_EQ(Count(loop->paramCurves), type == 1 ? 2 : 0);
    }
}

// A curve on a surface that stands alone at the top level (as some writers
// send one, status 00000501) shows its model-space curves, which the box
// holds; one with only a parameter-space curve is left out, and said.
TEST(IgesCurveOnSurface, AtTheTopLevelShowsItsModelSpaceCurves) {
    for (const bool model : {true, false}) {
        SCOPED_TRACE(model ? "model-space curve" : "parameter-space curve only");
        Builder b;
        b.curveStatus = "00010000"; // as CAD systems write the curves of a face
        const int patch = b.Add(E(128, kPatch));
        // The square lies outside the patch, which ends at 10, so a document box reaching 21 can
        // only come from the loop's curves.
        const int curve = b.Polygon(Square(20, 20, 21, 21));
        // The parameter curve pointer comes first and the model curve pointer second; 0 stands for
        // none.
        const std::string pointers =
            model ? "0," + std::to_string(curve) : std::to_string(curve) + ",0";
        const int onSurface = b.Add(
            E(142, "142,1," + std::to_string(patch) + "," + pointers + ",2;", 0, 0, "00000501"));
        const Loaded l = Load(b.Done());
        // The patch has an independent status and shows in both rounds: a curve lying on it does
        // not use it up, unlike a trimmed face. The loop is the second entity.
        ASSERT_EQ(l.Entities().size(), model ? 2u : 1u) << Joined(l.messages);
        int surfaces = 0;
        const VcLoop* loop = nullptr;
        for (VcEntity* e : l.Entities()) {
            surfaces += dynamic_cast<VcNurbSf*>(e) ? 1 : 0;
            loop = loop ? loop : dynamic_cast<VcLoop*>(e);
        }
        EXPECT_EQ(surfaces, 1);
        if (model) {
            ASSERT_TRUE(loop);
            EXPECT_EQ(Count(loop->modelCurves), 4);
            EXPECT_DOUBLE_EQ(l.doc->mbox.max.x, 21.0);
            continue;
        }
        const std::string said = "DE " + std::to_string(onSurface) + " (type 142): it stands alone";
        EXPECT_NE(Joined(l.messages).find(said), std::string::npos) << Joined(l.messages);
    }
}

// A bounded surface on a plane surface is an analytic plane; its matrix
// turns the plane and every loop once.
TEST(IgesBoundedSurface, OnAPlaneSurfaceIsAPlaneFaceTurnedOnce) {
    Builder b;
    const int point = b.Add(E(116, "116,0.,0.,0.;"));
    const int normal = b.Add(E(123, "123,0.,0.,1.;"));
    const int plane =
        b.Add(E(190, "190," + std::to_string(point) + "," + std::to_string(normal) + ";"));
    // A single open line serves as each loop, since the test looks at the loops' boxes and not at
    // whether they close.
    const int outerCurve = b.Line(P(0, 0, 0), P(4, 0, 0));
    const int holeCurve = b.Line(P(1, 1, 0), P(2, 1, 0));
    const int outer = b.Add(
        E(141, "141,0,0," + std::to_string(plane) + ",1," + std::to_string(outerCurve) + ",1,0;"));
    const int hole = b.Add(
        E(141, "141,0,0," + std::to_string(plane) + ",1," + std::to_string(holeCurve) + ",1,0;"));
    // A quarter turn about z.
    const int turn = b.Add(E(124, "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;"));
    // The matrix takes (x, y) to (-y, x). The end (4, 0) of the outer line goes to (0, 4), and the
    // hole's line goes to x -1 with y from 1 to 2. Turned twice, the outer line would end at (-4,
    // 0) instead.
    b.Add(E(143,
            "143,0," + std::to_string(plane) + ",2," + std::to_string(outer) + "," +
                std::to_string(hole) + ";",
            0, turn));
    const Loaded l = Load(b.Done());
    auto* face = dynamic_cast<VcPrimSf*>(Single(l));
    ASSERT_TRUE(face) << Joined(l.messages);
    EXPECT_EQ(face->kind, VD_PRIM_PLANE);
    ASSERT_TRUE(face->outerLoop);
    ASSERT_EQ(face->innerCount, 1);
    ExpectNear(Box(face->outerLoop).max, P(0, 4, 0), 1e-6);
    ExpectNear(Box(face->innerLoops[0]).min, P(-1, 1, 0), 1e-6);
}

// The cube [0, 10]^3 as a manifold solid: shell, six faces on plane
// surfaces, one loop each over an edge list of twelve lines and a vertex
// list. Each face is trimmed by its loop, whose edges run end to end.
TEST(IgesBrep, ACubeIsSixPlaneFacesInTheirLoops) {
    Builder b;
    // Solid and shell are added empty because their parameters name entities that come later. They
    // must stay the first two, as they are filled in through indices 0 and 1 at the end.
    const int solid = b.Add(E(186, ""));
    const int shell = b.Add(E(514, ""));
    // A corner's number holds its place in its bits: 1 for x, 2 for y, 4 for z. Corner 5 is (10,
    // 0, 10).
    auto corner = [](int v) { return P(v & 1 ? 10 : 0, v & 2 ? 10 : 0, v & 4 ? 10 : 0); };
    // edges[k] holds the end corners of lines[k]; the two grow together, and k + 1 is the edge's
    // number in the edge list.
    std::vector<std::pair<int, int>> edges;
    std::vector<int> lines;
    // An edge goes from a corner to the one with one more bit set, so it is found from its lower
    // end alone: 3 from corner 0, 2 each from 1, 2 and 4, 1 each from 3, 5 and 6, which makes 12.
    for (int v = 0; v < 8; ++v)
        for (int bit : {1, 2, 4})
            if (!(v & bit)) {
                edges.emplace_back(v, v | bit);
                lines.push_back(b.Line(corner(v), corner(v | bit)));
            }
    std::string vertices = "502,8";
    for (int v = 0; v < 8; ++v)
        vertices += "," + Num(corner(v).x) + "," + Num(corner(v).y) + "," + Num(corner(v).z);
    const int vertexList = b.Add(E(502, vertices + ";", 1));
    std::string edgeParams = "504,12";
    // An edge is its curve, then list and index for the start vertex and for the end vertex.
    // Indices in the lists count from 1, hence the + 1 on the corner numbers.
    for (size_t k = 0; k < edges.size(); ++k)
        edgeParams += "," + std::to_string(lines[k]) + "," + std::to_string(vertexList) + "," +
                      std::to_string(edges[k].first + 1) + "," + std::to_string(vertexList) + "," +
                      std::to_string(edges[k].second + 1);
    const int edgeList = b.Add(E(504, edgeParams + ";", 1));
    std::string shellParams = "514,6";
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // u and w follow the axis in cyclic order, so u cross w points along +axis: for x they
            // are y and z, for y they are z and x.
            const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
            const int base = side ? bit : 0;
            // Counter-clockwise about the outward normal.
            std::vector<int> ring = {base, base | u, base | u | w, base | w};
            // On the low side the outward normal is -axis, so the ring is reversed: base, u, u|w,
            // w becomes base, w, u|w, u.
            if (!side)
                std::swap(ring[1], ring[3]);
            std::string loop = "508,4";
            for (int k = 0; k < 4; ++k) {
                const int a = ring[k], c = ring[(k + 1) % 4];
                // The edge may be stored against the ring's direction, so both are tried. The flag
                // is 1 when it runs from a to c and 0 when the loop takes it backwards; two faces
                // sharing an edge run along it in opposite directions.
                for (size_t j = 0; j < edges.size(); ++j)
                    if ((edges[j].first == a && edges[j].second == c) ||
                        (edges[j].first == c && edges[j].second == a))
                        loop += ",0," + std::to_string(edgeList) + "," + std::to_string(j + 1) +
                                "," + (edges[j].first == a ? "1" : "0") + ",0";
            }
            const int loopDe = b.Add(E(508, loop + ";", 1));
            // The centre is the midpoint of the face's diagonal. For the face at x 10, corners 1
            // and 7 give (10, 5, 5), a point on the plane.
            VcPoint3D centre = corner(base | u | w);
            centre = P((centre.x + corner(base).x) / 2, (centre.y + corner(base).y) / 2,
                       (centre.z + corner(base).z) / 2);
            const int point = b.Add(
                E(116, "116," + Num(centre.x) + "," + Num(centre.y) + "," + Num(centre.z) + ";"));
            const double n = side ? 1.0 : -1.0;
            const int normal =
                b.Add(E(123, "123," + Num(axis == 0 ? n : 0) + "," + Num(axis == 1 ? n : 0) + "," +
                                 Num(axis == 2 ? n : 0) + ";"));
            const int plane =
                b.Add(E(190, "190," + std::to_string(point) + "," + std::to_string(normal) + ";"));
            const int face = b.Add(
                E(510, "510," + std::to_string(plane) + ",1,1," + std::to_string(loopDe) + ";", 1));
            shellParams += "," + std::to_string(face) + ",1";
        }
    // By now all faces have their DE numbers, so the two entities set aside at the start can be
    // completed.
    b.entities[0].params = "186," + std::to_string(shell) + ",1,0;";
    b.entities[1].params = shellParams + ";";
    b.entities[1].form = 1;
    (void)solid;
    const Loaded l = Load(b.Done());
    VcEntity* group = Single(l);
    const std::vector<VcPrimSf*> faces = Children<VcPrimSf>(group);
    ASSERT_EQ(faces.size(), 6u) << Joined(l.messages);
    for (VcPrimSf* f : faces) {
        ASSERT_TRUE(f && f->outerLoop);
        const std::vector<VcEntity*> curves = Curves(f->outerLoop->modelCurves);
        ASSERT_EQ(curves.size(), 4u);
        // The modulo also compares the fourth curve's end with the first one's start. An edge
        // taken backwards must have been reversed for these ends to meet.
        for (size_t k = 0; k < 4; ++k) {
            auto* a = dynamic_cast<VcNurbCv*>(curves[k]);
            auto* c = dynamic_cast<VcNurbCv*>(curves[(k + 1) % 4]);
            ASSERT_TRUE(a && c);
            ExpectNear(CurveEnd(a->curve), CurveStart(c->curve), 1e-9);
        }
    }
    const VcMinMax box = Box(group);
    ExpectNear(box.min, P(0, 0, 0), 1e-6);
    ExpectNear(box.max, P(10, 10, 10), 1e-6);
}

TEST(IgesBrep, AShellWithoutFacesAndASolidOfItselfGiveNothing) {
    for (const char* params : {"514,0;", "186,1,1,0;"}) {
        SCOPED_TRACE(params);
        // The third character tells the two texts apart: 514 has a 4 there, 186 a 6. The solid's
        // shell pointer is DE 1, the solid itself.
        const int type = params[2] == '4' ? 514 : 186;
        const Loaded l = Load(MakeFile({E(type, params, 1)}));
        EXPECT_TRUE(l.Entities().empty());
    }
}

TEST(IgesBlock, SixQuadrilateralsOnItsCorners) {
    const Loaded l = Load(MakeFile({E(150, "150,10.,20.,30.,0.,0.,0.,1.,0.,0.,0.,0.,1.;")}));
    const std::vector<Vc3DPolygon*> faces = Children<Vc3DPolygon>(Single(l));
    ASSERT_EQ(faces.size(), 6u);
    // The first face is the bottom, listed clockwise seen from above, so its normal points down,
    // out of the block.
    ASSERT_TRUE(faces[0] && faces[0]->num == 4);
    ExpectNear(faces[0]->points[0], P(0, 0, 0));
    ExpectNear(faces[0]->points[1], P(0, 20, 0));
    ExpectNear(faces[0]->points[2], P(10, 20, 0));
    ExpectNear(faces[0]->points[3], P(10, 0, 0));
    const VcMinMax box = Box(Single(l));
    ExpectNear(box.max, P(10, 20, 30));
}

// Cylinders and tori along every axis keep their surface: the reference
// direction is never parallel to the axis.
TEST(IgesCylinder, SideAndTwoCapsWhateverTheAxis) {
    // The last axis has length √3, so it also shows that the direction is normalised: the far cap
    // must lie 4 from the origin, not 4√3.
    for (const char* axis : {"1.,0.,0.", "-1.,0.,0.", "0.,1.,0.", "0.,0.,-1.", "1.,1.,1."}) {
        SCOPED_TRACE(axis);
        const Loaded l = Load(MakeFile({E(154, std::string("154,4.,1.,0.,0.,0.,") + axis + ";"),
                                        E(160, std::string("160,5.,1.,0.,0.,0.,") + axis + ";")}));
        ASSERT_EQ(l.Entities().size(), 2u) << Joined(l.messages);
        const std::vector<VcSurface*> parts = Children<VcSurface>(l.Entities()[0]);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_TRUE(dynamic_cast<VcNurbSf*>(parts[0]));
        EXPECT_TRUE(dynamic_cast<VcPrimSf*>(parts[1]));
        EXPECT_TRUE(dynamic_cast<VcPrimSf*>(parts[2]));
        // The caps at the two ends of the axis, radius 1.
        VcMinMax side = Box(parts[0]), first = Box(parts[1]), second = Box(parts[2]);
        (void)side;
        const VcPoint3D c1 = P((first.min.x + first.max.x) / 2, (first.min.y + first.max.y) / 2,
                               (first.min.z + first.max.z) / 2);
        const VcPoint3D c2 = P((second.min.x + second.max.x) / 2, (second.min.y + second.max.y) / 2,
                               (second.min.z + second.max.z) / 2);
        // (boxes of sampled circles)
        ExpectNear(c1, P(0, 0, 0), 2e-3);
        // The distance is checked and not the point, so one test serves for each axis; the
        // tolerance allows for boxes taken from sampled points.
        EXPECT_NEAR(std::sqrt(c2.x * c2.x + c2.y * c2.y + c2.z * c2.z), 4.0, 2e-3);
        auto* torus = dynamic_cast<VcNurbSf*>(l.Entities()[1]);
        ASSERT_TRUE(torus && torus->surface);
    }
}

TEST(IgesCylinder, AsTheBaseOfATrimmedSurfaceIsItsSideAlone) {
    auto r = Open(MakeFile({E(154, "154,4.,1.,0.,0.,0.,0.,0.,1.;")}));
    // Built alone in Raw mode, the cylinder is a bare surface, where a whole load gives a group
    // with the caps.
    IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
    EXPECT_TRUE(std::holds_alternative<SurfacePtr>(b));
}

TEST(IgesSphere, PolesOnTheAxisThroughItsCentre) {
    auto r = Open(MakeFile({E(158, "158,2.,1.,2.,3.;")}));
    IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
    auto* s = std::get_if<SurfacePtr>(&b);
    ASSERT_TRUE(s && *s) << Joined(r->Messages());
    const VK_SURFACE* sf = s->get();
    // The two ends of the v range are the poles. For radius 2 about (1, 2, 3) they are 4 apart in
    // z, and the test does not care which comes first.
    const double u0 = First(sf->knotsU), v0 = First(sf->knotsV), v1 = Last(sf->knotsV);
    const VcPoint3D a = SurfaceAt(sf, u0, v0), c = SurfaceAt(sf, u0, v1);
    ExpectNear(P(a.x, a.y, 0), P(1, 2, 0), 1e-9);
    ExpectNear(P(c.x, c.y, 0), P(1, 2, 0), 1e-9);
    EXPECT_NEAR(std::fabs(a.z - c.z), 4.0, 1e-9);
}

TEST(IgesExtrusion, SideAndCapsAtBothEnds) {
    // The extrusion takes the closed curve at DE 3 along z by 5. The curve is dependent, so the
    // group of side, start cap and end cap is the one entity.
    const Loaded l = Load(MakeFile({
        E(164, "164,3,5.,0.,0.,1.;"),
        E(106, "106,1,5,0.,0.,0.,4.,0.,4.,3.,0.,3.,0.,0.;", 63, 0, "00010000"),
    }));
    const std::vector<VcNurbSf*> parts = Children<VcNurbSf>(Single(l));
    ASSERT_EQ(parts.size(), 3u) << Joined(l.messages);
    ExpectNear(Box(parts[1]).max, P(4, 3, 0), 1e-6);
    ExpectNear(Box(parts[2]).min, P(0, 0, 5), 1e-6);
}

TEST(IgesFiniteElement, TrianglesInTheElementsColourOthersNothing) {
    // Node numbers are DE numbers, so the order in the file matters: this triangle is DE 1 and its
    // nodes are 3, 5 and 7. The second corner is thus the node at (1, 0, 0).
    Entity tri = E(136, "136,2,3,3,5,7,8HTRIANGLE;");
    tri.color = 2;
    const Loaded l = Load(MakeFile({tri, E(134, "134,0.,0.,0.,0;"), E(134, "134,1.,0.,0.,0;"),
                                    E(134, "134,0.,1.,0.,0;"), E(136, "136,5,4,3,5,7,9,4HQUAD;"),
                                    E(134, "134,5.,5.,5.,3;"), E(136, "136,2,3,3,5,11,1HT;")}));
    // The quadrilateral and the element on a node of its own frame give
    // nothing; nodes are not shown.
    auto* t = dynamic_cast<Vc3DPolygon*>(Single(l));
    ASSERT_TRUE(t && t->num == 3) << Joined(l.messages);
    ExpectNear(t->points[1], P(1, 0, 0));
    uint32_t colour = 0;
    t->GetColor(&colour);
    EXPECT_EQ(colour, VgIgesColor(2));
}
