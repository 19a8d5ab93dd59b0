// The analytic face entity: its records, comparison, property text,
// sub-entities and transform.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <type_traits>

#include "PrimSfTestSupport.h"

using pt::Entity;
using pt::FaceNamed;
using pt::View;

// Checked while compiling: a copied face would hold the same record and loop pointers as its
// source, and two owners would each release them. Giving the class a copy constructor or
// assignment stops this file from building.
static_assert(!std::is_copy_constructible_v<VcPrimSf> && !std::is_copy_assignable_v<VcPrimSf>,
              "a face owns its record and loops: no copies");

namespace {

// The three coordinates differ so that a swapped pair shows. The expected property texts below
// spell these values out, so a change here has to be made in them as well.
const VK_AXIS2PLACE kAt{{1, 2, 3}, {0, 0, 1}, {1, 0, 0}};

VcLoop* LineLoop(std::initializer_list<VcPoint3D> corners) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    std::vector<VcPoint3D> p(corners);
    for (size_t i = 0; i < p.size(); ++i)
        loop->modelCurves->AddTail(new Vc3DLine(p[i], p[(i + 1) % p.size()], pt::Pen()));
    return loop;
}

// The entities of a list in list order, still belonging to the list. A null list gives an empty
// vector. GetNext returns the entry and moves the position on, so the loop ends when the position
// becomes null.
std::vector<VcEntity*> Curves(VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

// An entity's own property text. The expected strings are put together from it, so the tests of
// the face fix the order and headings of the curves but not the wording of a line's text.
std::string Text(VcEntity* e) {
    VcString t;
    e->GetProperty(nullptr, &t);
    return t.GetString();
}

} // namespace

// The constructor takes an untyped record, and the kind number alone decides which typed pointer
// receives it. A wrong pairing would read one structure as another, so the test checks the five
// pointers that must stay null as well as the one that is set.
TEST(PrimSf, EachKindKeepsItsRecordInItsOwnPointer) {
    VcPrimSf empty;
    EXPECT_EQ(empty.GetEntType(), VD_PRIMSURFACE_TYPE);
    EXPECT_EQ(empty.kind, -1);
    EXPECT_EQ(empty.outerLoop, nullptr);

    for (short kind = 1; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        Shape s = MakeShape(Kind(kind), kAt, 5, 1, 2, 10, 1.5, 10);
        void* record = NewRecord(s);
        VcPrimSf f(record, kind, nullptr, nullptr, 0);
        EXPECT_EQ(f.GetEntType(), VD_PRIMSURFACE_TYPE);
        EXPECT_EQ(f.kind, kind);
        const void* held[] = {f.plane, f.cone, f.sphere, f.torus, f.ellipCone, f.degenTorus};
        // Indexed by kind, giving the place in held; entry 0 is only a filler as kinds start at 1.
        // Kinds 2 and 3 share the cone record, 6 and 7 the elliptic cone's. For kind 7, slot[7] is
        // 4, so ellipCone must hold the record and the other five must be null.
        const int slot[] = {0, 0, 1, 1, 2, 3, 4, 4, 5};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(held[i], i == slot[kind] ? record : nullptr) << i;
    }

    // The readers' records, then the colour form.
    VK_CONE* cone = VcPrimSf::GetVK_CONE();
    *cone = {kAt, 0, 4, 1};
    VcPrimSf cylinder(cone, 2, VcPoint3D(1, 0, 0), 3, LineLoop({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
                      nullptr, 0);
    EXPECT_EQ(cylinder.cone, cone);
    uint32_t colour = 0;
    cylinder.GetColor(&colour);
    // The colour was given as components from 0 to 1 and comes back packed with red in the lowest
    // byte: (1, 0, 0) becomes 0x0000FF.
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(cylinder.attrib.lineType, 3);
    VK_PRIMPLANE* plane = VcPrimSf::GetVK_PRIMPLANE();
    *plane = {kAt, 0};
    VcPrimSf face(plane, 1, nullptr, nullptr, 0);
    EXPECT_EQ(face.plane, plane);

    // No record: no primitive.
    VcPrimSf none(nullptr, 3, nullptr, nullptr, 0);
    // The kind asked for was 3, yet the face must look like a default-built one, so code that
    // tests the kind does not go on to a null record.
    EXPECT_EQ(none.kind, -1);
    EXPECT_EQ(none.cone, nullptr);
}

TEST(PrimSf, ASphereOrTorusWithoutLoopsIsTheWholeSurface) {
    VcPrimSf ball(new VK_SPHERE{kAt, 5, 1}, 4, nullptr, nullptr, 0);
    EXPECT_EQ(ball.kind, 4);
    EXPECT_EQ(ball.SelfTrimTorus(), 1);
    EXPECT_EQ(ball.CheckSphereLoop(), 0);
    EXPECT_EQ(ball.Move(), 0);
    VcGL gl;
    gl.renderMode = 1;
    EXPECT_EQ(ball.Draw(&gl), 0); // the seam
    gl.renderMode = 3;
    EXPECT_EQ(ball.Draw(&gl), 1); // no mesh yet
    // Boxed by the surface, not by its seam; a torus turned off its axis
    // reaches R sin + r.
    VcMinMax box;
    ball.GetMBox(&box);
    const VcPoint3D c(kAt.location.x, kAt.location.y, kAt.location.z);
    // Centre (1, 2, 3) and radius 5 put the corners at (-4, -3, -2) and (6, 7, 8). The seam alone
    // is a curve on the sphere and would give a smaller box.
    EXPECT_LT((box.min - (c - VcPoint3D(5, 5, 5))).GetLength(), 1e-9);
    EXPECT_LT((box.max - (c + VcPoint3D(5, 5, 5))).GetLength(), 1e-9);
    VK_AXIS2PLACE tilted = kAt;
    // The axis lies halfway between y and z, at 45 degrees to both, and stays a unit vector at
    // right angles to the reference direction along x.
    tilted.axis = {0, std::sqrt(0.5), std::sqrt(0.5)};
    tilted.refDirection = {1, 0, 0};
    VcPrimSf ring(new VK_TORUS{tilted, 5, 1, 1}, 5, nullptr, nullptr, 0);
    EXPECT_EQ(ring.torus->majorRadius, 5);
    // Asked straight after construction, with no SetMBox and no mesh before it, so the whole
    // surface's box has to be there without either.
    ring.GetMBox(&box);
    // Along a direction at angle t to the axis a torus reaches R sin t + r. Along x, at 90
    // degrees, that is 5 + 1 = 6; along y and z, at 45 degrees, 5 * 0.7071 + 1 = 4.536.
    const double yz = 5 * std::sqrt(0.5) + 1;
    EXPECT_LT((box.max - (c + VcPoint3D(6, yz, yz))).GetLength(), 1e-9);
}

// Each case is compared both ways round, since the result must not depend on which face is asked.
// Each face gets a record of its own from NewRecord, so equality has to come from the values and
// not from a shared pointer.
TEST(PrimSf, ComparesKindSenseAndEveryValueWithinTheTolerance) {
    struct Case {
        const char* what;
        Shape a, b;
        double tol;
        // The value IsSame must return, which is 0 for equal faces and 1 for different ones.
        int32_t same;
    };
    const Shape cyl = MakeShape(kCylinder, kAt, 5, 1);
    Shape cone = cyl;
    cone.kind = kCone;
    Shape wider = cyl;
    // The offsets and tolerances are sums of powers of two, so 5.25 - 5 is exactly 0.25. That lets
    // the table test the limit itself: a difference equal to the tolerance still counts as the
    // same.
    wider.radius = 5.25;
    Shape moved = cyl;
    moved.place.location.z += 0.5;
    Shape turned = cyl;
    // Off by 0.5 in y as it stands, or by 0.447 once brought to unit length; both are beyond the
    // tolerance of 0.25 used for it.
    turned.place.refDirection = {1, 0.5, 0};
    Shape tilted = cyl;
    tilted.place.axis = {0, 0.5, 1};
    Shape apart = MakeShape(kDegenTorus, kAt, 2, 1, 3);
    Shape inner = apart;
    // Only the choice of part differs from the other torus. It is a choice and not a measure, so
    // even a tolerance of 1 must not make the two equal.
    inner.rangeSelect = 10;
    Shape bad = cyl;
    // Every ordered comparison with a NaN is false, so a check written as "differs by more than
    // the tolerance" would let it through as equal. The case compares the value with itself and
    // still expects 1.
    bad.radius = std::nan("");
    const Case cases[] = {
        {"equal cylinders", cyl, cyl, 0, 0},
        {"cylinder and cone of one record", cyl, cone, 1, 1},
        {"planes of opposite sense", MakeShape(kPlane, kAt, 0, 1), MakeShape(kPlane, kAt, 0, 0), 1,
         1},
        {"radius apart by exactly the tolerance", cyl, wider, 0.25, 0},
        {"radius apart by more", cyl, wider, 0.125, 1},
        {"location apart", cyl, moved, 0.25, 1},
        {"location within", cyl, moved, 0.5, 0},
        {"reference direction apart", cyl, turned, 0.25, 1},
        {"axis apart", cyl, tilted, 0.25, 1},
        {"tori of equal values", MakeShape(kTorus, kAt, 5, 1, 1), MakeShape(kTorus, kAt, 5, 1, 1),
         0, 0},
        {"tori of other minor radius", MakeShape(kTorus, kAt, 5, 1, 1),
         MakeShape(kTorus, kAt, 5, 1, 1.5), 0.25, 1},
        {"elliptic cones of other ratio", MakeShape(kEllipCone, kAt, 5, 1, 0, 10, 1.5),
         MakeShape(kEllipCone, kAt, 5, 1, 0, 10, 2), 0.25, 1},
        {"the two parts of a degenerate torus", apart, inner, 1, 1},
        {"a radius that is not a number", bad, bad, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VcPrimSf a(NewRecord(c.a), short(c.a.kind), nullptr, nullptr, 0);
        VcPrimSf b(NewRecord(c.b), short(c.b.kind), nullptr, nullptr, 0);
        EXPECT_EQ(a.IsSame(&b, nullptr, c.tol, 0), c.same);
        EXPECT_EQ(b.IsSame(&a, nullptr, c.tol, 0), c.same);
    }
    // Other entities, and kinds outside 1 to 8.
    VcPrimSf a(NewRecord(cyl), 2, nullptr, nullptr, 0);
    VcPoint3D p(0, 0, 0), q(1, 0, 0);
    Vc3DLine line(p, q, pt::Pen());
    EXPECT_EQ(a.IsSame(&line, nullptr, 1, 0), 1);
    // These records may live on the stack because a face of an unknown kind does not take its
    // record over. They hold equal values, so the 1 expected below comes from the kind alone.
    VK_CONE r1{kAt, 0, 5, 1}, r2{kAt, 0, 5, 1};
    VcPrimSf u1(&r1, 9, nullptr, nullptr, 0), u2(&r2, 9, nullptr, nullptr, 0);
    EXPECT_EQ(u1.kind, 9);
    EXPECT_EQ(u1.IsSame(&u2, nullptr, 1, 0), 1);
}

TEST(PrimSf, SubEntitiesAreTheLoopsModelCurves) {
    VcLoop* outer = LineLoop({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    // Allocated with new[] and handed to the face together with its count; the test releases
    // neither the array nor the loops.
    auto** holes = new VcLoop* [2] {
        LineLoop({{2, 2, 0}, {2, 3, 0}, {3, 3, 0}}), LineLoop({{5, 5, 0}, {5, 6, 0}, {6, 6, 0}})
    };
    VcPrimSf f(new VK_PRIMPLANE{kAt, 1}, 1, outer, holes, 2);
    for (VcLoop* loop : {f.outerLoop, f.innerLoops[0], f.innerLoops[1]})
        for (VcEntity* e : Curves(loop->modelCurves))
            EXPECT_EQ(f.GetSubEntity(e->GetID()), e);
    // The face's own ID is not one of its sub-entities, so a search for it ends in null just as
    // one for an unused ID does.
    EXPECT_EQ(f.GetSubEntity(f.GetID()), nullptr);
    EXPECT_EQ(f.GetSubEntity(0xFFFFFFFFu), nullptr);
}

TEST(PrimSf, PropertyTextListsTheSurfaceAndEveryLoopCurve) {
    VcLoop* outer = LineLoop({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    outer->paramCurves = new VcList;
    VcPoint3D u0(0, 0, 0), u1(1, 0, 0);
    outer->paramCurves->AddTail(new Vc3DLine(u0, u1, pt::Pen()));
    auto** holes = new VcLoop* [1] { LineLoop({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}) };
    VcPrimSf f(new VK_CONE{{{1, 2, 3}, {0, 0, 1}, {1, 0, 0}}, 12.5, 4, 1}, 3, outer, holes, 1);

    const auto xy = Curves(outer->modelCurves);
    const auto inner = Curves(holes[0]->modelCurves);
    // The order is fixed: heading and ID, record, placement, loop count, outer model curves, outer
    // parameter curves, then each inner loop. The count of 2 is the outer loop plus one hole;
    // model and parameter curves of one loop are not counted apart.
    std::string expected =
        "\r\nEntity Type: Primitive Surface : CONE \r\nEntity ID: " + std::to_string(f.GetID()) +
        " \r\nBase ellipse\r\nSine of cone angle : 12.500\r\n"
        "Radius of cone : 4.000\r\nRef Direction : (1.000,0.000,0.000)\r\n"
        "Axis : (0.000,0.000,1.000)\r\nLocation : (1.000,2.000,3.000)\r\n"
        "    Number of Loop: 2\r\n    Outer Loop\r\n";
    // The curves' texts are fetched here, before the locale is switched below, so the expected
    // string is written with the numbers of the locale the test started in.
    for (size_t i = 0; i < xy.size(); ++i)
        expected += "**** Outer XY Loop(" + std::to_string(i) + ") : Begin****\r\n" + Text(xy[i]);
    expected += "**** Outer UV Loop(0) : Begin****\r\n" + Text(Curves(outer->paramCurves)[0]) +
                "    Inner Loop[0]\r\n";
    for (size_t i = 0; i < inner.size(); ++i)
        expected += "**** Inner Loop[0] XY Loop(" + std::to_string(i) + ") : Begin****\r\n" +
                    Text(inner[i]);

    // Appended to the caller's text, numbers alike in every locale.
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    // German numbers use a decimal comma, so text that followed the locale would read 12,500 in
    // place of 12.500. Where this locale is not installed the call changes nothing and the
    // comparison runs under the earlier one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    VcString text("before");
    EXPECT_EQ(f.GetProperty(nullptr, &text), 0);
    std::setlocale(LC_NUMERIC, kept.c_str());
    EXPECT_EQ(std::string(text.GetString()), "before" + expected);

    // Without a text, to the view's output window.
    static std::string shown;
    VcGL gl;
    // The lambda reaches the collecting string without a capture because that string is static.
    // Appending makes the result the same whether the text arrives in one call or in several.
    gl.outputCallback = [](void*, VcString& t, short, int32_t, int32_t, const char*, const char*) {
        shown += t.GetString();
    };
    EXPECT_EQ(f.GetProperty(&gl, nullptr), 0);
    EXPECT_EQ(shown, expected);
}

TEST(PrimSf, PropertyTextOfEachKind) {
    struct Case {
        Shape shape;
        std::string values;
    };
    // The bar marks where the entity ID line goes, as the ID is known only once the face exists.
    // The plane has no values of its own and so no bar.
    const Case cases[] = {
        {MakeShape(kPlane, kAt, 0, 1), "Entity Type: Primitive Surface : PLANE \r\n"},
        {MakeShape(kCylinder, kAt, 2, 1),
         "Entity Type: Primitive Surface : CYLINDER \r\n|Base ellipse\r\nSine of cone angle : "
         "0.000\r\nRadius of cone : 2.000\r\n"},
        {MakeShape(kEllipCylinder, kAt, 2, 1, 0, 0, 3),
         "Entity Type: Primitive Surface : CYLINDER \r\n|Base ellipse\r\nSine of cone angle : "
         "0.000\r\nRadius of cone : 2.000\r\n"},
        {MakeShape(kEllipCone, kAt, 2, 1, 0, 30, 3),
         "Entity Type: Primitive Surface : CONE \r\n|Base ellipse\r\nSine of cone angle : "
         "30.000\r\nRadius of cone : 2.000\r\n"},
        {MakeShape(kSphere, kAt, 7.25, 1),
         "Entity Type: Primitive Surface : SPHERE \r\n|Base ellipse\r\nRadius of sphere : "
         "7.250\r\n"},
        {MakeShape(kTorus, kAt, 5, 1, 1.5),
         "Entity Type: Primitive Surface : TORUS \r\n|Base ellipse\r\nMajor radius : "
         "5.000\r\nMinor radius : 1.500\r\n"},
        {MakeShape(kDegenTorus, kAt, 1, 1, 2),
         "Entity Type: Primitive Surface : TORUS \r\n|Base ellipse\r\nMajor radius : "
         "1.000\r\nMinor radius : 2.000\r\n"},
    };
    const std::string placement = "Ref Direction : (1.000,0.000,0.000)\r\nAxis : "
                                  "(0.000,0.000,1.000)\r\nLocation : (1.000,2.000,3.000)\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        VcPrimSf f(NewRecord(c.shape), short(c.shape.kind), nullptr, nullptr, 0);
        VcString text;
        ASSERT_EQ(f.GetProperty(nullptr, &text), 0);
        const size_t bar = c.values.find('|');
        const std::string label = c.values.substr(0, bar);
        // Without a bar the position is npos, and npos + 1 wraps to 0, which would return the
        // whole label a second time as the values; hence the separate case.
        const std::string values = bar == std::string::npos ? "" : c.values.substr(bar + 1);
        // No outer loop: no loop count; a sphere or torus is the whole
        // surface, its seam loop after the record.
        const std::string head = "\r\n" + label + "Entity ID: " + std::to_string(f.GetID()) +
                                 " \r\n" + values + placement;
        const std::string got = text.GetString();
        // Only the beginning is compared, because a sphere or torus goes on with the text of its
        // seam loop.
        EXPECT_EQ(got.substr(0, head.size()), head);
        // The degenerate torus prints the same TORUS label but is not in this group: built without
        // loops it gets no seam, and so no loop count.
        const bool closed = c.shape.kind == kSphere || c.shape.kind == kTorus;
        EXPECT_EQ(got.find("Number of Loop: 1") != std::string::npos, closed);
    }
    // A face without an outer loop still lists its inner loops.
    auto** holes = new VcLoop* [1] { LineLoop({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}) };
    VcPrimSf holed(new VK_PRIMPLANE{kAt, 1}, 1, nullptr, holes, 1);
    VcString text;
    holed.GetProperty(nullptr, &text);
    const std::string t = text.GetString();
    EXPECT_EQ(t.find("Number of Loop"), std::string::npos);
    // The inner loop's heading must follow the placement directly, with neither a loop count nor
    // an outer loop heading between them.
    EXPECT_NE(t.find(placement + "    Inner Loop[0]\r\n**** Inner Loop[0] XY Loop(0) : Begin****"),
              std::string::npos);
    // Unknown kinds list nothing.
    VK_PRIMPLANE record{kAt, 1};
    VcPrimSf unknown(&record, 0, nullptr, nullptr, 0);
    VcString none("x");
    EXPECT_EQ(unknown.GetProperty(nullptr, &none), 1);
    EXPECT_EQ(std::string(none.GetString()), "x");
}

TEST(PrimSf, ATranslationMovesTheBox) {
    auto f = Entity(FaceNamed("cylinder part"));
    f->SetMBox();
    VcMinMax before, after;
    f->GetMBox(&before);
    VcTMat m;
    m.Translate(3, -4, 5);
    EXPECT_EQ(f->Transform(m), 0); // no mesh yet, still 0
    f->GetMBox(&after);
    EXPECT_TRUE(after.min == before.min + VcPoint3D(3, -4, 5));
    EXPECT_TRUE(after.max == before.max + VcPoint3D(3, -4, 5));
    EXPECT_EQ(f->cone->radius, 5);
}

TEST(PrimSf, ATransformAndItsInverseGiveTheFaceBack) {
    // Turned, scaled by 2 about a point and moved: every length of the
    // record doubles (the element (4, 4) stays 1); the inverse undoes it.
    VcPoint3D axis(1, 2, -1), centre(3, 1, 2);
    VcTMat turn, scale, move;
    turn.Rotate(axis, 0.7);
    scale.Scale(centre, 2, 2, 2);
    move.Translate(-6, 2, 9);
    const VcTMat m = turn * scale * move;
    for (const char* what : {"torus part", "sphere cap round a pole", "cone part",
                             "degenerate torus, inner part", "elliptic cylinder part"}) {
        SCOPED_TRACE(what);
        const Face f = FaceNamed(what);
        auto face = Entity(f);
        View view(0.1);
        ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
        // The loops' box (the loop curves' polylines, made alike); the
        // face's own box adds its mesh's, which follows the meshing.
        VcMinMax box;
        face->MakeAproxPoly(0.01);
        // The qualified name runs the base class's version, leaving out what the face's own adds
        // from its mesh. The same calls with the same 0.01 are made after the way back, which is
        // what allows the two boxes to be compared to 1e-9.
        face->VcSurface::SetMBox();
        face->GetMBox(&box);
        VcTMat forward = m, back = m.Inverse();
        ASSERT_EQ(face->Transform(forward), 0);

        // The moved face is the face of the moved surface.
        Face moved = f;
        // The expected surface is worked out here from the placement and not read from the
        // transformed face. The origin goes through the matrix as a point, while the axis and
        // reference direction are only turned, since a shift must not alter a direction.
        VcPoint3D o = f.shape.O(), z = f.shape.Z(), x = f.shape.X();
        forward.TransformPoint(&o);
        forward.RotateVector(&z);
        forward.RotateVector(&x);
        moved.shape.place = {{o.x, o.y, o.z}, {z.x, z.y, z.z}, {x.x, x.y, x.z}};
        moved.shape.radius *= 2;
        moved.shape.minor *= 2;
        moved.curvature *= 2;
        // Parameters that are lengths (along an axis) double as well.
        if (f.shape.kind != kSphere && f.shape.kind != kTorus && f.shape.kind != kDegenTorus) {
            // The range along the axis is a length and grows with the scale, so 0 to 10 would
            // become 0 to 20. On a sphere or torus both parameters are angles, which scaling
            // leaves alone.
            moved.t0 *= 2;
            moved.t1 *= 2;
        }
        VcMinMax movedBox;
        // Read before the face is meshed again, so the box checked against the new mesh is the one
        // Transform left behind.
        face->GetMBox(&movedBox);
        ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
        ExpectFaceMesh(moved, pt::MeshOf(face->GetMesh()), 0.1, pt::BoxOf(movedBox), 0.5);

        ASSERT_EQ(face->Transform(back), 0);
        VcMinMax again;
        face->MakeAproxPoly(0.01);
        face->VcSurface::SetMBox();
        face->GetMBox(&again);
        EXPECT_LT((again.min - box.min).GetLength(), 1e-9);
        EXPECT_LT((again.max - box.max).GetLength(), 1e-9);
        auto original = Entity(f);
        // The box alone could agree while the record was off, so the values are compared with a
        // freshly built face. The tolerance leaves room for the rounding of the matrix and its
        // inverse.
        EXPECT_EQ(face->IsSame(original.get(), nullptr, 1e-9, 0), 0);
    }
}

TEST(PrimSf, TheHomogeneousElementScalesNothing) {
    auto f = Entity(FaceNamed("torus part"));
    VcTMat m;
    // The last of the sixteen elements, (4, 4). Taken for a scale factor it would turn the radii
    // 10 and 3 into 30 and 9, or divide them by 3.
    m.m[15] = 3;
    f->Transform(m);
    EXPECT_EQ(f->torus->majorRadius, 10);
    EXPECT_EQ(f->torus->minorRadius, 3);
}

namespace {

// Half the length of the cross product of two edges, summed over the triangles. The length has no
// sign, so winding does not matter here and is left to Sides; a triangle without area adds
// nothing.
double MeshArea(const std::vector<MeshTriangle>& mesh) {
    double a = 0;
    for (const MeshTriangle& t : mesh)
        a += 0.5 * ((t.p[1] - t.p[0]) ^ (t.p[2] - t.p[0])).GetLength();
    return a;
}

// How many triangles face away from the axis through o along a, and how
// many towards it.
std::pair<int, int> Sides(const std::vector<MeshTriangle>& mesh, VcPoint3D o, VcPoint3D a) {
    // The axis must have unit length for the projection below: d * a is then the distance along
    // the axis, and taking a * (d * a) from d leaves the part at right angles to it.
    a = a.UnitVec();
    std::pair<int, int> n{0, 0};
    for (const MeshTriangle& t : mesh) {
        const VcPoint3D d = (t.p[0] + t.p[1] + t.p[2]) / 3.0 - o;
        const VcPoint3D radial = d - a * (d * a);
        // The cross product follows the winding of the corners, so its sign against the radial
        // vector tells which way the triangle faces. A product of exactly 0 is counted as facing
        // the axis.
        const double s = ((t.p[1] - t.p[0]) ^ (t.p[2] - t.p[0])) * radial;
        (s > 0 ? n.first : n.second)++;
    }
    return n;
}

} // namespace

TEST(PrimSf, AMirroredFaceMeshesItselfNotTheRestOfItsSurface) {
    // The cylinder part of radius 5 over 1.7 rad and 5 in height: 42.5.
    const VcPoint3D o(kPlace.location.x, kPlace.location.y, kPlace.location.z);
    const VcPoint3D a(kPlace.axis.x, kPlace.axis.y, kPlace.axis.z);
    for (const char* what : {"cylinder part", "cylinder with a hole"}) {
        SCOPED_TRACE(what);
        auto face = Entity(FaceNamed(what));
        View view(0.01);
        ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
        const std::vector<MeshTriangle> mesh = pt::MeshOf(face->GetMesh());
        const double area = MeshArea(mesh);
        if (std::string(what) == "cylinder part")
            EXPECT_NEAR(area, 42.5, 0.1);
        const std::pair<int, int> sides = Sides(mesh, o, a);
        VcTMat mirror;
        mirror.Mirror_Z();
        ASSERT_EQ(face->Transform(mirror), 0);
        ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
        const std::vector<MeshTriangle> mirrored = pt::MeshOf(face->GetMesh());
        // The rest of the cylinder would measure 5 * (2 pi - 1.7) * 5 = 114.6 against 42.5, so a
        // loop taken the wrong way round is far outside this tolerance.
        EXPECT_NEAR(MeshArea(mirrored), area, 1e-3 * area);
        // The mirrored triangles face the mirrored axis as the first did.
        const std::pair<int, int> after =
            Sides(mirrored, VcPoint3D(o.x, o.y, -o.z), VcPoint3D(a.x, a.y, -a.z));
        // Mirroring the corners alone reverses each triangle's winding, so the face has to make up
        // for it to keep its side. Only whether a side is empty is compared, as the two meshes
        // need not have equal numbers of triangles.
        EXPECT_EQ(sides.first == 0, after.first == 0);
        EXPECT_EQ(sides.second == 0, after.second == 0);
        ASSERT_EQ(face->Transform(mirror), 0);
        ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
        // Mirrored twice, the face is back in its first place, so the area is held a thousand
        // times closer than that of the mirrored mesh.
        EXPECT_NEAR(MeshArea(pt::MeshOf(face->GetMesh())), area, 1e-6 * area);
    }
}

// Caps, bands, lunes, parts across seams, torus halves and a part round the
// tube bulge beyond their loops, or do not: boxed before they are meshed,
// each takes what a fine mesh of it reaches, no more and no less.
TEST(PrimSf, ASphereOrTorusFaceIsBoxedByItsSurfaceBeforeItIsMeshed) {
    // Planes, cylinders, cones and degenerate tori are passed over. The faces that remain curve in
    // both directions, so they can reach beyond the box of their edges.
    for (const Face& f : Faces()) {
        if (f.shape.kind != kSphere && f.shape.kind != kTorus)
            continue;
        SCOPED_TRACE(f.what);
        auto face = Entity(f);
        // The readers' loop curves box themselves exactly; these arcs by
        // their polylines.
        face->MakeAproxPoly(0.001);
        face->SetMBox();
        VcMinMax loaded;
        // Copied before MakeMesh, because the face's box takes in the mesh once there is one and
        // the comparison would then partly test the mesh against itself.
        face->GetMBox(&loaded);
        View fine(0.001);
        ASSERT_EQ(face->MakeMesh(&fine.gl, 0), 0);
        VcMinMax meshed;
        ASSERT_EQ(face->GetMesh()->GetMBox(&meshed), 0);
        // Each box is off by its own sampling, and the distance between corners joins the errors
        // of three axes, so the limit is wider than the tolerance of 0.001. Checking the distance
        // catches a box that is too large as well as one too small.
        EXPECT_LT((loaded.min - meshed.min).GetLength(), 0.02);
        EXPECT_LT((loaded.max - meshed.max).GetLength(), 0.02);
    }
}
