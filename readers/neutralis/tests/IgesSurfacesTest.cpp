// The surface entities, each from a small IGES text: the surfaces their
// curves make, the planes and directions, and the records that give nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "IgesBuilders.h"
#include "NeutralisTestSupport.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

using namespace nt;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The rows of the matrix send (x, y, z) to (z, y, -x), so +z lands on +x and +x on -z. It has no
// shift, so a wrong result here points at the turn alone.
const char* kTurnZOntoX = "124,0.,0.,1.,0.,0.,1.,0.,0.,-1.,0.,0.,0.;";
// The same turn followed by a shift of (7, 8, 9). The three shifts differ, so a swapped axis or a
// shift applied before the turn shows up in the expected points.
const char* kTurnAndShift = "124,0.,0.,1.,7.,0.,1.,0.,8.,-1.,0.,0.,9.;";

// The pointer is borrowed: the surface stays owned by b, which must outlive every use of it. It is
// null when b holds anything but a surface, so callers assert on it before they measure.
VK_SURFACE* Surface(IgesBuilt& b) {
    auto* s = std::get_if<SurfacePtr>(&b);
    return s ? s->get() : nullptr;
}

// The surface at the corners of its parameter rectangle: (u0, v0), (u1, v0),
// (u0, v1), (u1, v1).
std::vector<VcPoint3D> Corners(const VK_SURFACE* s) {
    // The end knots stand for the ends of the parameter range. That holds for the surfaces tested
    // here, and it lets the tests work whatever range a builder gives its surface.
    const double u0 = First(s->knotsU), u1 = Last(s->knotsU);
    const double v0 = First(s->knotsV), v1 = Last(s->knotsV);
    return {SurfaceAt(s, u0, v0), SurfaceAt(s, u1, v0), SurfaceAt(s, u0, v1), SurfaceAt(s, u1, v1)};
}

// The two lines run the same way, from x = 0 to x = 1, so a reversed rail can be told from a
// straight one by its x.
const char* kLineX = "110,0.,0.,0.,1.,0.,0.;";
const char* kLineXAtY1 = "110,0.,1.,0.,1.,1.,0.;";

} // namespace

// With flag 0 the rails are joined start to start and end to end; with flag 1 the start of the
// first meets the end of the second. Here u crosses from rail to rail and v runs along them, so
// only the corners at u1 depend on the flag: (u1, v0) is (0, 1, 0) for flag 0 and (1, 1, 0) for
// flag 1.
TEST(IgesRuledSurface, JoinsItsRailsAsTheDirectionFlagSays) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        // References in the records are directory numbers, not indices: the entity at index i has
        // number 2 * i + 1. So 3 and 5 name the two lines after the surface, while BuildEntity(0)
        // takes the index. Inserting an entity in such a list means renumbering every reference
        // behind it.
        auto r = Open(MakeFile({E(118, "118,3,5," + std::to_string(flag) + ",0;"), E(110, kLineX),
                                E(110, kLineXAtY1)}));
        IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
        ASSERT_TRUE(Surface(b)) << Joined(r->Messages());
        const std::vector<VcPoint3D> c = Corners(Surface(b));
        ExpectNear(c[0], P(0, 0, 0));
        ExpectNear(c[1], flag == 0 ? P(0, 1, 0) : P(1, 1, 0));
        ExpectNear(c[2], P(1, 0, 0));
        ExpectNear(c[3], flag == 0 ? P(1, 1, 0) : P(0, 1, 0));
    }
}

// The line at directory number 5 is the first rail of both surfaces. The second surface has flag
// 1, so its corner (u1, v0) is the far end of the line at z = 1, the point (1, 0, 1).
TEST(IgesRuledSurface, ARailTwoSurfacesShareIsMadeOnceAndServesBoth) {
    const File f = MakeFile({E(118, "118,5,7,0,0;"), E(118, "118,5,9,1,0;"), E(110, kLineX),
                             E(110, kLineXAtY1), E(110, "110,0.,0.,1.,1.,0.,1.;")});
    VcIgesReader r("test.igs", nullptr, false);
    ASSERT_EQ(r.OpenBytes(igestest::Write(f)), IgesStatus::Ok);
    r.Parse(nullptr); // finds which entries are members, and of how many
    // The second round asks for the same entities again: it fails if the first round handed out
    // the stored rail itself or changed it while joining the surfaces.
    for (int round = 0; round < 2; ++round) {
        IgesBuilt a = r.BuildEntity(0, IgesMode::Raw);
        IgesBuilt b = r.BuildEntity(1, IgesMode::Raw);
        ASSERT_TRUE(Surface(a) && Surface(b)) << Joined(r.Messages());
        ExpectNear(Corners(Surface(a))[0], P(0, 0, 0));
        ExpectNear(Corners(Surface(a))[3], P(1, 1, 0));
        ExpectNear(Corners(Surface(b))[1], P(1, 0, 1));
        // The shared rail reaches each surface as its own copy.
        IgesBuilt rail = r.BuildEntity(2, IgesMode::Raw);
        ASSERT_TRUE(std::holds_alternative<CurvePtr>(rail));
        IgesBuilt again = r.BuildEntity(2, IgesMode::Raw);
        // Both results are still alive here, so different addresses do mean two objects; had the
        // first been freed, its address could have been used again.
        EXPECT_NE(std::get<CurvePtr>(rail).get(), std::get<CurvePtr>(again).get());
    }
}

// The axis is the z axis and the generatrix runs from (1, 0, 0) to (1, 0, 2). In the result u
// follows the generatrix and v is the angle in radians, so c[1] is the generatrix's end and c[2]
// its start after a quarter turn, (0, 1, 0).
TEST(IgesRevolvedSurface, TurnsItsGeneratrixAboutTheAxisBetweenTheAngles) {
    auto r = Open(MakeFile({E(120, "120,3,5,0.,1.5707963267948966;"),
                            E(110, "110,0.,0.,0.,0.,0.,1.;"), E(110, "110,1.,0.,0.,1.,0.,2.;")}));
    IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
    VK_SURFACE* s = Surface(b);
    ASSERT_TRUE(s) << Joined(r->Messages());
    EXPECT_NEAR(First(s->knotsV), 0.0, 1e-12);
    EXPECT_NEAR(Last(s->knotsV), 0.5 * kPi, 1e-12);
    const std::vector<VcPoint3D> c = Corners(s);
    ExpectNear(c[0], P(1, 0, 0));
    ExpectNear(c[1], P(1, 0, 2));
    ExpectNear(c[2], P(0, 1, 0));
    ExpectNear(c[3], P(0, 1, 2));
    const VcPoint3D mid = SurfaceAt(s, First(s->knotsU), 0.25 * kPi);
    // The corners alone would also fit a flat strip between the two end positions. Halfway, such a
    // strip lies about 0.707 from the axis, and the turned surface lies at 1.
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 1.0, 1e-9);
}

// Here u follows the directrix and v the sweep. The matrix, number 5, must turn the generatrix end
// along with the directrix: the far corner (1, 0, 2) becomes (2, 0, -1). Turning the directrix
// alone would leave the sweep along z.
TEST(IgesTabulatedCylinder, SweepsItsDirectrixToTheGeneratrixEnd) {
    auto r = Open(MakeFile({E(122, "122,3,0.,0.,2.;", 0, 5), E(110, kLineX), E(124, kTurnZOntoX)}));
    IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
    VK_SURFACE* s = Surface(b);
    ASSERT_TRUE(s) << Joined(r->Messages());
    // Built from (0,0,0)-(1,0,0) up to z = 2, then turned z onto x.
    const std::vector<VcPoint3D> c = Corners(s);
    ExpectNear(c[0], P(0, 0, 0));
    ExpectNear(c[1], P(0, 0, -1));
    ExpectNear(c[2], P(2, 0, 0));
    ExpectNear(c[3], P(2, 0, -1));
}

TEST(IgesPlane, BoundedPlanesCoverTheirBoundaryWhateverCurveItIs) {
    struct Case {
        const char* name;
        std::vector<Entity> boundary;
        double half; // the boundary's half extent in x and y
    };
    // The second pair of digits marks a curve as dependent on the entity that refers to it.
    const char* dependent = "00010000";
    const Case cases[] = {
        {"a single circular arc", {E(100, "100,5.,0.,0.,2.,0.,2.,0.;", 0, 0, dependent)}, 2},
        {"a composite of four lines",
         {E(102, "102,4,5,7,9,11;", 0, 0, dependent),
          E(110, "110,-1.,-1.,5.,1.,-1.,5.;", 0, 0, dependent),
          E(110, "110,1.,-1.,5.,1.,1.,5.;", 0, 0, dependent),
          E(110, "110,1.,1.,5.,-1.,1.,5.;", 0, 0, dependent),
          E(110, "110,-1.,1.,5.,-1.,-1.,5.;", 0, 0, dependent)},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plane is 0x + 0y + 1z = 5. Its boundary reference is 3, so the bounding curve has to
        // come first in each case's list; the composite's lines then take numbers 5 to 11. The arc
        // starts and ends at (2, 0), which makes it a full circle.
        std::vector<Entity> es{E(108, "108,0.,0.,1.,5.,3,0.,0.,0.,0.;", 1)};
        es.insert(es.end(), c.boundary.begin(), c.boundary.end());
        auto r = Open(MakeFile(es));
        IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
        VK_SURFACE* s = Surface(b);
        ASSERT_TRUE(s) << Joined(r->Messages());
        // Only the height and the distance from the z axis are held, so the order of the corners
        // and the directions of u and v in the plane are left free. For the circle of radius 2
        // each corner lies about 2.83 out, for the square about 1.41.
        for (const VcPoint3D& p : Corners(s)) {
            EXPECT_NEAR(p.z, 5.0, 1e-9);
            // Over the box of the boundary as drawn.
            EXPECT_NEAR(std::hypot(p.x, p.y), c.half * std::sqrt(2.0), 1e-2 * c.half);
        }
        // The distances would also fit four corners that fall on one point. The middle of the
        // parameter rectangle must lie on the axis, which rules that out.
        const double u = 0.5 * (First(s->knotsU) + Last(s->knotsU));
        const double v = 0.5 * (First(s->knotsV) + Last(s->knotsV));
        ExpectNear(SurfaceAt(s, u, v), P(0, 0, 5), 1e-2 * c.half);
    }
}

TEST(IgesPlane, BoundedPlanesAreAnalyticFacesInTheirLoopMovedOnce) {
    const char* dependent = "00010000";
    // Form 1 is a bounded plane and form -1 a hole. Both must give the same geometry and differ
    // only in the sense.
    for (int form : {1, -1}) {
        SCOPED_TRACE(form);
        // The display point (0, 0, 0) lies off the plane z = 5: its foot
        // places the face.
        const Loaded l = Load(MakeFile({
            E(108, "108,0.,0.,2.,10.,3,0.,0.,0.,0.;", form, 13),
            E(102, "102,4,5,7,9,11;", 0, 0, dependent),
            E(110, "110,-1.,-2.,5.,1.,-2.,5.;", 0, 0, dependent),
            E(110, "110,1.,-2.,5.,1.,2.,5.;", 0, 0, dependent),
            E(110, "110,1.,2.,5.,-1.,2.,5.;", 0, 0, dependent),
            E(110, "110,-1.,2.,5.,-1.,-2.,5.;", 0, 0, dependent),
            E(124, "124,1.,0.,0.,10.,0.,1.,0.,20.,0.,0.,1.,30.;"),
        }));
        // The composite, its lines and the matrix are in the file too, but only the plane becomes
        // an entity of the document.
        ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
        auto* face = dynamic_cast<VcPrimSf*>(l.Entities()[0]);
        ASSERT_TRUE(face);
        ASSERT_EQ(face->kind, VD_PRIM_PLANE);
        ASSERT_TRUE(face->plane);
        const VK_PRIMPLANE& p = *face->plane;
        // The record's 2z = 10 is the plane z = 5, so the foot of the display point is (0, 0, 5),
        // and the shift (10, 20, 30) takes it to (10, 20, 35). A shift applied twice would give
        // (20, 40, 65).
        ExpectNear(P(p.location.x, p.location.y, p.location.z), P(10, 20, 35));
        ExpectNear(P(p.axis.x, p.axis.y, p.axis.z), P(0, 0, 1));
        // From the loop box's lowest corner to its highest, in the plane.
        ExpectNear(P(p.refDirection.x, p.refDirection.y, p.refDirection.z),
                   P(1, 2, 0) / std::sqrt(5.0));
        // The boundary turns counter-clockwise about the normal: a positive
        // plane agrees with it, a hole does not.
        EXPECT_EQ(p.sense, form == 1 ? 1 : 0);
        // The composite reaches the loop as its four lines, not as one joined curve.
        ASSERT_TRUE(face->outerLoop && face->outerLoop->modelCurves);
        EXPECT_EQ(face->outerLoop->modelCurves->GetSize(), 4);
        // The box tells whether the loop moved with the plane: x from -1 to 1 and y from -2 to 2
        // become 9 to 11 and 18 to 22.
        const VcMinMax box = Box(face);
        ExpectNear(box.min, P(9, 18, 35));
        ExpectNear(box.max, P(11, 22, 35));
    }
    // A boundary that turns the other way reverses the face.
    const Loaded cw =
        Load(MakeFile({E(108, "108,0.,0.,1.,0.,3,0.,0.,0.,0.;", 1),
                       E(106, "106,2,4,0.,0.,0.,0.,1.,0.,1.,1.,0.,0.,0.,0.;", 12, 0, dependent)}));
    // The boundary runs (0, 0), (0, 1), (1, 1) and back, which is clockwise seen from +z. The form
    // is 1, so the sense of 0 comes from the direction of the boundary alone.
    ASSERT_EQ(cw.Entities().size(), 1u) << Joined(cw.messages);
    auto* reversed = dynamic_cast<VcPrimSf*>(cw.Entities()[0]);
    ASSERT_TRUE(reversed && reversed->plane);
    EXPECT_EQ(reversed->plane->sense, 0);
    // A single circle bounds a plane too.
    const Loaded circle = Load(MakeFile({E(108, "108,0.,0.,1.,0.,3,0.,0.,0.,0.;", 1),
                                         E(100, "100,0.,0.,0.,2.,0.,2.,0.;", 0, 0, dependent)}));
    ASSERT_EQ(circle.Entities().size(), 1u) << Joined(circle.messages);
    auto* face = dynamic_cast<VcPrimSf*>(circle.Entities()[0]);
    ASSERT_TRUE(face && face->outerLoop && face->outerLoop->modelCurves);
    // A full circle stays one closed curve in the loop; it is not cut into arcs.
    EXPECT_EQ(face->outerLoop->modelCurves->GetSize(), 1);
}

TEST(IgesPlane, AnUnboundedPlaneIsNotShown) {
    // Form 0 with a boundary reference of 0 is a plane without an edge. An empty document could
    // also come from a record that failed to read, so the message is checked as well.
    Loaded l = Load(MakeFile({E(108, "108,0.,0.,1.,5.,0,0.,0.,0.,0.;")}));
    EXPECT_TRUE(l.Entities().empty());
    EXPECT_NE(Joined(l.messages).find("unbounded plane"), std::string::npos);
}

TEST(IgesPlaneSurface, LocationNormalAndReferenceDirection) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        // The expected values as they stand after any matrix, with the normal at unit length even
        // where the file's direction is 2 or 3 long.
        VcPoint3D location, normal, ref;
    };
    // Form 0 names no reference direction, so one is derived from the normal; form 1 names its own
    // as a third reference. Under the plane's matrix the point (1, 2, 3) goes to (7 + 3, 8 + 2, 9
    // - 1) = (10, 10, 8). When the matrix belongs to the direction instead, the point stays and
    // only the normal turns from z to x.
    const Case cases[] = {
        {"form 0 about z: y",
         {E(190, "190,3,5;"), E(116, "116,1.,2.,3.;"), E(123, "123,0.,0.,2.;")},
         P(1, 2, 3),
         P(0, 0, 1),
         P(0, 1, 0)},
        {"form 0 about y: z",
         {E(190, "190,3,5;"), E(116, "116,1.,2.,3.;"), E(123, "123,0.,3.,0.;")},
         P(1, 2, 3),
         P(0, 1, 0),
         P(0, 0, 1)},
        {"form 1: its own reference",
         {E(190, "190,3,5,7;", 1), E(116, "116,1.,2.,3.;"), E(123, "123,0.,0.,1.;"),
          E(123, "123,1.,0.,0.;")},
         P(1, 2, 3),
         P(0, 0, 1),
         P(1, 0, 0)},
        // Its own matrix places the plane; a direction's own matrix turns it
        // without moving it.
        {"moved by its matrix",
         {E(190, "190,3,5;", 0, 7), E(116, "116,1.,2.,3.;"), E(123, "123,0.,0.,1.;"),
          E(124, kTurnAndShift)},
         P(10, 10, 8),
         P(1, 0, 0),
         P(0, 1, 0)},
        {"a turned direction",
         {E(190, "190,3,5;"), E(116, "116,1.,2.,3.;"), E(123, "123,0.,0.,1.;", 0, 7),
          E(124, kTurnAndShift)},
         P(1, 2, 3),
         P(1, 0, 0),
         P(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plane surface gives the same plane record in either mode, unlike the other surfaces,
        // which come back as a face in Entity mode.
        for (IgesMode mode : {IgesMode::Raw, IgesMode::Entity}) {
            auto r = Open(MakeFile(c.entities));
            IgesBuilt b = r->BuildEntity(0, mode);
            auto* plane = std::get_if<IgesPlane>(&b);
            ASSERT_TRUE(plane) << Joined(r->Messages());
            ExpectNear(P(plane->location[0], plane->location[1], plane->location[2]), c.location);
            ExpectNear(P(plane->normal[0], plane->normal[1], plane->normal[2]), c.normal);
            ExpectNear(P(plane->refDir[0], plane->refDir[1], plane->refDir[2]), c.ref);
            EXPECT_EQ(plane->flag, 1);
        }
    }
    // Neither a plane surface nor a direction is an entity of the document.
    Loaded l = Load(MakeFile(cases[0].entities));
    EXPECT_TRUE(l.Entities().empty());
}

// A normal along y gets z as its reference whatever its sign, and normals along x and z get y. A
// zero normal has no direction to derive from and is answered with -1.
TEST(IgesPlaneSurface, RefDirFollowsTheWorldAxes) {
    struct Case {
        double n[3];
        double ref[3];
        short status;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 1, 0}, 0},
        {{0, -2, 0}, {0, 0, 1}, 0},
        {{1, 0, 0}, {0, 1, 0}, 0},
        {{0, 0, 0}, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        // The function scales the normal to unit length in place, so it gets a copy and the table
        // stays as written. The reference starts at zero, so the failing case shows that nothing
        // was left in it.
        double n[3] = {c.n[0], c.n[1], c.n[2]}, ref[3] = {0, 0, 0};
        EXPECT_EQ(VgIgesPlaneRefDir(n, ref), c.status);
        ExpectNear(P(ref[0], ref[1], ref[2]), P(c.ref[0], c.ref[1], c.ref[2]));
        if (c.status == 0) {
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-15);
        }
    }
}

TEST(IgesSurfaces, RecordsThatDoNotBuildGiveNothingWithAMessage) {
    struct Case {
        std::vector<Entity> entities;
        // A part of the expected message, enough to tell the reason for the refusal from another
        // one.
        const char* message;
    };
    // The counts in the first three records ask for more values than the text holds, or are
    // negative; a million by a million control points must be refused before memory is sized by
    // them. In the other records a reference is 0 or names the wrong kind of entity, or a vector
    // has no length: the generatrix of the 122 ends at (0, 0, 0), where its directrix starts.
    const Case cases[] = {
        {{E(128, "128,1000000,1000000,1,1,0,0,0,0,0;")}, "do not fit"},
        {{E(128, "128,1,-3,1,1,0,0,0,0,0;")}, "do not fit"},
        {{E(114, "114,3,0,2,2,0.,1.;")}, "do not fit"},
        {{E(118, "118,3,0,0,0;"), E(102, "102,1,5;"), E(110, kLineX)}, "is not a single curve"},
        {{E(120, "120,0,3,0.,1.;"), E(110, kLineX)}, "it has no axis"},
        {{E(122, "122,3,0.,0.,0.;"), E(110, kLineX)}, "generatrix has no length"},
        {{E(190, "190,3,5;"), E(116, "116,1.,2.,3.;"), E(123, "123,0.,0.,0.;")}, "no length"},
        {{E(190, "190,3,3;"), E(116, "116,1.,2.,3.;")}, "a direction belongs here"},
        {{E(108, "108,0.,0.,0.,1.,3,0.,0.,0.,0.;", 1), E(110, kLineX)}, "no normal"},
        {{E(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", 1)}, "bounding curve is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = Open(MakeFile(c.entities));
        // One reader serves both modes and its messages add up, so the check below holds that the
        // reason was given, not in which mode.
        for (IgesMode mode : {IgesMode::Raw, IgesMode::Entity})
            EXPECT_TRUE(Empty(r->BuildEntity(0, mode)));
        EXPECT_NE(Joined(r->Messages()).find(c.message), std::string::npos)
            << Joined(r->Messages());
    }
}

// The free-form surfaces from their arrays, at points inside and at corners
// that tell u from v; as entities, untrimmed NURBS faces.
TEST(IgesFreeFormSurfaces, FollowTheirArraysAndTheirMatrix) {
    // S(u, v) = (u, v, u v) over [0, 1]^2, by both entity types.
    std::string spline = "114,3,1,1,1,0.,1.,0.,1.";
    // The 16 coefficients of one coordinate, all zero but one. The power of s runs fastest, so the
    // coefficient of s^i t^j stands at i + 4 * j: index 1 is s, index 4 is t and index 5 is s t.
    auto block = [](int one) {
        std::string s;
        for (int k = 0; k < 16; ++k)
            s += k == one ? ",1." : ",0.";
        return s;
    };
    spline += block(1) + block(4) + block(5); // x = s, y = t, z = s t
    for (int k = 0; k < 48; ++k)
        spline += ",0."; // the closing group of the u segment
    spline += ";";
    // Degree 1 both ways on a net of two by two points, listed with u running fastest: (0, 0, 0),
    // (1, 0, 0), (0, 1, 0), (1, 1, 1). Bilinear blending of these gives z = u v, the same surface
    // as the patch.
    const std::string bilinear = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                 "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,1.,0.,1.,0.,1.;";
    struct Case {
        const char* name;
        Entity entity;
        bool shifted;
    };
    const Case cases[] = {
        {"parametric spline patch", E(114, spline), false},
        {"bilinear B-spline", E(128, bilinear), false},
        {"bilinear B-spline, turned and moved", E(128, bilinear, 0, 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entity> es{c.entity};
        if (c.shifted)
            es.push_back(E(124, kTurnAndShift));
        auto r = Open(MakeFile(es));
        IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
        VK_SURFACE* s = Surface(b);
        ASSERT_TRUE(s) << Joined(r->Messages());
        // (x, y, z) -> (z, y, -x) + (7, 8, 9) under the matrix.
        auto place = [&](VcPoint3D p) { return c.shifted ? P(7 + p.z, 8 + p.y, 9 - p.x) : p; };
        const std::vector<VcPoint3D> corners = Corners(s);
        ExpectNear(corners[1], place(P(1, 0, 0)));
        ExpectNear(corners[2], place(P(0, 1, 0)));
        ExpectNear(corners[3], place(P(1, 1, 1)));
        // The samples are fractions of the surface's own range, so the test does not depend on the
        // builder keeping [0, 1]. Most have u and v unequal, so swapped directions fail.
        const double u0 = First(s->knotsU), u1 = Last(s->knotsU);
        const double v0 = First(s->knotsV), v1 = Last(s->knotsV);
        for (double u : {0.25, 0.5, 0.9})
            for (double v : {0.1, 0.5, 0.75})
                ExpectNear(SurfaceAt(s, u0 + (u1 - u0) * u, v0 + (v1 - v0) * v),
                           place(P(u, v, u * v)));

        IgesBuilt face = r->BuildEntity(0, IgesMode::Entity);
        ASSERT_TRUE(std::holds_alternative<EntityPtr>(face)) << Joined(r->Messages());
        auto* nurbs = dynamic_cast<VcNurbSf*>(std::get<EntityPtr>(face).get());
        ASSERT_TRUE(nurbs);
        ASSERT_TRUE(nurbs->surface);
        // The face must carry the matrix exactly once, like the raw surface: (1, 1, 1) goes to (8,
        // 9, 8), and a second pass would take it to (15, 17, 1).
        ExpectNear(Corners(nurbs->surface)[3], place(P(1, 1, 1)));
        EXPECT_TRUE(nurbs->outerLoop) << "an untrimmed face is bounded by its parameter rectangle";
    }
}

// The same for a surface periodic in u (a whole turn from 0.5 to 2.5 over
// knots whose domain is [1, 3]); in v the range must lie inside.
TEST(IgesFreeFormSurfaces, APeriodOfAPeriodicSurfaceRunningPastItsKnotsReads) {
    // Five knots in u, four in v, six weights of 1, then three by two control points. At degree 1
    // the control points lie at u = 1, 2 and 3.
    const std::string net = "0.,1.,2.,3.,4.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,"
                            "0.,0.,0.,1.,0.,0.,1.,1.,0.,0.,0.,1.,1.,0.,1.,1.,1.,1.,";
    // The two sets differ only in the fourth value, the flag for periodic in u. Without it a range
    // starting at 0.5 lies outside [1, 3] and no surface may come back.
    for (const char* props : {"0,0,1,1,0", "0,0,1,0,0"}) {
        SCOPED_TRACE(props);
        auto r = Open(
            MakeFile({E(128, std::string("128,2,1,1,1,") + props + "," + net + "0.5,2.5,0.,1.;")}));
        IgesBuilt b = r->BuildEntity(0, IgesMode::Raw);
        const bool periodic = std::string(props) == "0,0,1,1,0";
        ASSERT_EQ(Surface(b) != nullptr, periodic) << Joined(r->Messages());
        if (!periodic)
            continue;
        const std::vector<VcPoint3D> c = Corners(Surface(b));
        // The corners are those of the domain [1, 3], not of the file's 0.5 to 2.5: the first
        // control point at u = 1 and the third, (1, 1, 0), at u = 3.
        ExpectNear(c[0], P(0, 0, 0));
        ExpectNear(c[1], P(1, 1, 0));
        ExpectNear(c[3], P(1, 1, 1));
    }
}
