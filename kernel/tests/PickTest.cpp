// Picking through OpenGL selection, headless: the entity under the cursor,
// the nearest of overlapping ones, nothing off the model, selection buffers
// too small for the hits; the point picks on polylines, edges and meshes,
// and the geometry of the radius pick.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "corvane/VcList.h"
#include "dvtestkit/DrawScene.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;

// A 3D segment drawn by OpenGL lines.
class Line3 : public Vc3DEntity {
public:
    Line3(VcPoint3D a, VcPoint3D b) : Vc3DEntity(311, 0, 0.0, kRed), a(a), b(b) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
    }
    short Draw(VcGL* gl) override { return gl->DrawLine(a, b); }
    VcPoint3D a, b;
};

// A scene drawn once by OpenGL so that the view is set, then picked.
class Pick : public ::testing::Test {
protected:
    Pick() : s(1, 400, 300, 4) {}
    void Draw() {
        s.doc->SetMBox();
        s.Draw();
    }
    VcPoint3D Model(double x, double y, double z = 0) { return VcPoint3D(x, y, z); }
    // The entity the model's picking pass finds at the model point.
    unsigned PickAt(double x, double y, int* hits = nullptr) {
        VcPoint2D p = s.Device(x, y);
        int n = s.model.DrawForPicking(&s.gl, int(buffer.size()), buffer.data(), p, p);
        if (hits)
            *hits = n;
        return s.gl.GetZMinParentIDfromSelBuf(n, buffer.data());
    }
    kd::Scene s;
    std::vector<unsigned> buffer = std::vector<unsigned>(512);
};

} // namespace

TEST_F(Pick, TheEntityUnderTheCursor) {
    auto* low = s.Add(new kd::Line(10, 10, 90, 10, kRed));
    auto* high = s.Add(new kd::Line(10, 40, 90, 40, kRed));
    Draw();
    EXPECT_EQ(PickAt(50, 40), high->id);
    EXPECT_EQ(PickAt(20, 10.5), low->id);
    EXPECT_EQ(s.gl.displayType, 1) << "the display type is put back";
}

TEST_F(Pick, NothingOffTheModel) {
    s.Add(new kd::Line(10, 10, 90, 10, kRed));
    Draw();
    int hits = -1;
    EXPECT_EQ(PickAt(50, 50, &hits), 0u);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(PickAt(500, 500, &hits), 0u) << "outside the window";
    EXPECT_EQ(hits, 0);
}

TEST_F(Pick, TheNearestOfOverlappingEntitiesWins) {
    // Seen from above, the higher segment lies in front whatever the order.
    for (bool nearFirst : {true, false}) {
        kd::Scene fresh(1, 400, 300, 4);
        Line3* lowLine = new Line3(Model(10, 40, 0), Model(90, 40, 0));
        Line3* highLine = new Line3(Model(50, 10, 20), Model(50, 70, 20));
        if (nearFirst) {
            fresh.Add(highLine);
            fresh.Add(lowLine);
        } else {
            fresh.Add(lowLine);
            fresh.Add(highLine);
        }
        fresh.doc->SetMBox();
        fresh.Draw();
        VcPoint2D p = fresh.Device(50, 40);
        int n = fresh.model.DrawForPicking(&fresh.gl, int(buffer.size()), buffer.data(), p, p);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(fresh.gl.GetZMinParentIDfromSelBuf(n, buffer.data()), highLine->id)
            << "near first " << nearFirst;
    }
}

TEST_F(Pick, DocumentsAndEntitiesAreNamedOnTheStack) {
    s.doc->id = 1;
    auto* first = s.Add(new kd::Line(10, 40, 90, 40, kRed));
    auto* other = new kd::Doc(s.model.fileType);
    other->id = 2;
    auto* second = new kd::Line(50, 10, 50, 70, kRed);
    other->AddEntity(second);
    s.model.files.AddTail(other);
    Draw();
    VcPoint2D p = s.Device(50, 40);
    int n = s.model.DrawForPicking(&s.gl, int(buffer.size()), buffer.data(), p, p);
    ASSERT_EQ(n, 2);
    // Each record: three names (document, entity, entity), the document's
    // at the bottom.
    EXPECT_EQ(buffer[0], 3u);
    EXPECT_EQ(buffer[3], 1u);
    EXPECT_EQ(buffer[4], first->id);
    EXPECT_EQ(buffer[6], 3u);
    EXPECT_EQ(buffer[9], 2u);
    EXPECT_EQ(buffer[10], second->id);
    unsigned doc = 0, entity = 0;
    s.gl.GetZMinParentIDfromSelBuf(n, buffer.data(), &doc, &entity);
    EXPECT_EQ(doc, 1u) << "equally near: the first record";
    EXPECT_EQ(entity, first->id);

    // A document that is hidden or transparent takes no part.
    other->shown = 0;
    n = s.model.DrawForPicking(&s.gl, int(buffer.size()), buffer.data(), p, p);
    EXPECT_EQ(n, 1);
}

TEST_F(Pick, ASelectionBufferTooSmallForTheHits) {
    for (int i = 0; i < 20; ++i)
        s.Add(new kd::Line(10, 30 + i * 0.05, 90, 30 + i * 0.05, kRed));
    Draw();
    std::vector<unsigned> small(16, 0xABABABABu);
    VcPoint2D p = s.Device(50, 30.5);
    int n = s.model.DrawForPicking(&s.gl, int(small.size()), small.data(), p, p);
    EXPECT_LT(n, 0) << "an overflow is reported, not a short count";
    EXPECT_EQ(s.gl.GetZMinParentIDfromSelBuf(n, small.data()), 0u);
    unsigned a = 7, b = 7;
    s.gl.GetZMinParentIDfromSelBuf(n, small.data(), &a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    // A buffer that holds them all.
    EXPECT_NE(PickAt(50, 30.5, &n), 0u);
    EXPECT_EQ(n, 20);

    // The polyline pick's own buffer: a zigzag of 600 segments under the
    // cursor gives nothing and leaves the result alone.
    std::vector<VcPoint3D> zigzag;
    for (int i = 0; i <= 600; ++i)
        zigzag.push_back(Model(49.9 + 0.2 * (i % 2), 30.5, 0));
    VS_3DPOLYLINE poly{int(zigzag.size()), zigzag.data()};
    VcPoint3D out[3] = {Model(1, 2, 3), Model(1, 2, 3), Model(1, 2, 3)};
    EXPECT_EQ(s.gl.PickPointFromPoly(2, &p, poly, out), 1);
    EXPECT_TRUE(out[0] == Model(1, 2, 3));
}

TEST_F(Pick, OneEntityAlone) {
    auto* line = s.Add(new kd::Line(10, 40, 90, 40, kRed));
    Draw();
    VcPoint2D on = s.Device(30, 40), off = s.Device(30, 60);
    EXPECT_EQ(s.gl.DrawForPicking(line, int(buffer.size()), buffer.data(), &on, &on), 1);
    EXPECT_EQ(s.gl.DrawForPicking(line, int(buffer.size()), buffer.data(), &off, &off), 0);
    // A rectangle across it catches it, one beside it does not.
    VcPoint2D lo = s.Device(20, 30), hi = s.Device(40, 50);
    EXPECT_EQ(s.gl.DrawForPicking(line, int(buffer.size()), buffer.data(), &lo, &hi), 1);
    lo = s.Device(20, 50);
    hi = s.Device(40, 70);
    EXPECT_EQ(s.gl.DrawForPicking(line, int(buffer.size()), buffer.data(), &lo, &hi), 0);
}

TEST(PickRecords, TheNearestRecordByMinimumDepth) {
    VcGL gl;
    // count, zmin, zmax, names...
    std::vector<unsigned> equal = {2, 500, 900, 7, 70, 2, 500, 600, 8, 80, 1, 400, 400, 9};
    EXPECT_EQ(gl.GetZMinParentIDfromSelBuf(2, equal.data()), 70u) << "the first of equals";
    // The third record is nearest but has no second name.
    EXPECT_EQ(gl.GetZMinParentIDfromSelBuf(3, equal.data()), 0u);
    std::vector<unsigned> far = {2, 0xEE6B27FFu, 0xFFFFFFFFu, 1, 10,
                                 2, 0xF0000000u, 0xF0000000u, 2, 20};
    EXPECT_EQ(gl.GetZMinParentIDfromSelBuf(2, far.data()), 0u) << "too far to be chosen";
    far[1] = 0xEE6B27FEu;
    unsigned a = 0, b = 0;
    EXPECT_EQ(gl.GetZMinParentIDfromSelBuf(2, far.data(), &a, &b), 0);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 10u);
    EXPECT_EQ(gl.GetZMinParentIDfromSelBuf(0, far.data()), 0u);
}

// ---- point picks ------------------------------------------------------------

TEST_F(Pick, PolylinePoints) {
    Draw();
    struct Row {
        std::vector<VcPoint3D> points;
        short mode;
        double cursorX, cursorY;
        VcPoint3D expected;
    };
    const Row rows[] = {
        // Two points go through the edge pick: the end nearer the cursor.
        {{Model(10, 40), Model(90, 40)}, 2, 80, 40, Model(90, 40)},
        {{Model(10, 40), Model(90, 40)}, 2, 20, 40, Model(10, 40)},
        // An odd polyline's middle vertex; an even one's middle segment.
        {{Model(10, 10), Model(20, 30), Model(30, 10), Model(40, 30), Model(50, 10)},
         3,
         15,
         20,
         Model(30, 10)},
        {{Model(10, 10), Model(20, 30), Model(30, 10), Model(40, 30)}, 3, 35, 20, Model(25, 20)},
        // Mode 2 on a longer polyline: the last point from its second half.
        {{Model(10, 10), Model(20, 30), Model(30, 10), Model(40, 30)}, 2, 35, 20, Model(40, 30)},
    };
    for (const Row& r : rows) {
        std::vector<VcPoint3D> pts = r.points;
        VS_3DPOLYLINE poly{int(pts.size()), pts.data()};
        VcPoint2D p = s.Device(r.cursorX, r.cursorY);
        VcPoint3D out[3];
        ASSERT_EQ(s.gl.PickPointFromPoly(r.mode, &p, poly, out), 0)
            << pts.size() << " points, mode " << r.mode;
        EXPECT_TRUE(out[0] == r.expected) << out[0].x << " " << out[0].y << " mode " << r.mode;
    }
    // Nothing under the cursor, and modes without a meaning.
    std::vector<VcPoint3D> pts = {Model(10, 10), Model(20, 30), Model(30, 10)};
    VS_3DPOLYLINE poly{3, pts.data()};
    VcPoint2D away = s.Device(80, 60), on = s.Device(15, 20);
    VcPoint3D out[3];
    EXPECT_EQ(s.gl.PickPointFromPoly(2, &away, poly, out), 1);
    EXPECT_EQ(s.gl.PickPointFromPoly(7, &on, poly, out), 1);
}

TEST_F(Pick, EdgePointsByBisection) {
    Draw();
    VcPoint3D a = Model(10, 40), b = Model(90, 40), out[3];
    VcPoint2D p = s.Device(30, 40);
    ASSERT_EQ(s.gl.PickPointOnEdge(1, &p, &a, &b, out), 0);
    EXPECT_NEAR(out[0].x, 30, 2.0) << "the point under the cursor";
    EXPECT_NEAR(out[0].y, 40, 1e-9);
    ASSERT_EQ(s.gl.PickPointOnEdge(3, &p, &a, &b, out), 0);
    EXPECT_TRUE(out[0] == Model(50, 40)) << "the middle";
    ASSERT_EQ(s.gl.PickPointOnEdge(5, &p, &a, &b, out), 0);
    EXPECT_TRUE(out[0] == a);
    EXPECT_TRUE(out[2] == b);

    // A segment wholly under the aperture: its middle at once.
    VcPoint3D c = Model(29.5, 40), d = Model(30.5, 40);
    ASSERT_EQ(s.gl.PickPointOnEdge(1, &p, &c, &d, out), 0);
    EXPECT_TRUE(out[0] == Model(30, 40));
    EXPECT_TRUE(out[1] == c);
    EXPECT_TRUE(out[2] == d);

    // A segment of no length ends at once, on the cursor or off it.
    VcPoint3D e = Model(30, 40), f = e;
    ASSERT_EQ(s.gl.PickPointOnEdge(1, &p, &e, &f, out), 0);
    EXPECT_TRUE(out[0] == e);
    VcPoint2D away = s.Device(60, 60);
    EXPECT_EQ(s.gl.PickPointOnEdge(1, &away, &e, &f, out), 1);
    // The ends may be the result array itself.
    out[0] = a;
    out[1] = b;
    ASSERT_EQ(s.gl.PickPointOnEdge(2, &p, &out[0], &out[1], out), 0);
    EXPECT_TRUE(out[0] == a);
    EXPECT_TRUE(out[1] == Model(50, 40));
}

namespace {

// A ring of triangles between radius 10 and 30 about (50, 40): its outer
// vertices lie on one circle.
kd::Mesh* Ring(int segments) {
    auto* mesh = new kd::Mesh(kRed);
    std::vector<VcPoint3D> inner, outer;
    for (int k = 0; k <= segments; ++k) {
        const double t = 2.0 * M_PI * (k % segments) / segments;
        inner.emplace_back(50 + 10 * std::cos(t), 40 + 10 * std::sin(t), 0);
        outer.emplace_back(50 + 30 * std::cos(t), 40 + 30 * std::sin(t), 0);
    }
    for (int k = 0; k < segments; ++k) {
        mesh->AddTriangle(inner[k], outer[k], outer[k + 1]);
        mesh->AddTriangle(inner[k], outer[k + 1], inner[k + 1]);
    }
    return mesh;
}

} // namespace

TEST_F(Pick, MeshTrianglesEdgesAndVertices) {
    auto* mesh = s.Add(new kd::Mesh(kRed));
    mesh->AddTriangle(Model(10, 10), Model(60, 10), Model(60, 60));
    mesh->AddTriangle(Model(10, 10), Model(60, 60), Model(10, 60));
    Draw();
    VcList sets;
    sets.AddTail(static_cast<VcFacetSource*>(mesh));
    VcPoint3D out[3];

    VcPoint2D inside = s.Device(20, 45);
    ASSERT_EQ(s.gl.PickFacetTri(7, &inside, &sets, out), 0) << "mode 7 picks inside";
    EXPECT_TRUE(out[0] == Model(10, 10));
    EXPECT_TRUE(out[1] == Model(60, 60));
    EXPECT_TRUE(out[2] == Model(10, 60));

    // On the second triangle's top edge: mode 6 puts that edge first.
    VcPoint2D top = s.Device(30, 60);
    ASSERT_EQ(s.gl.PickFacetTri(6, &top, &sets, out), 0);
    EXPECT_TRUE(out[0] == Model(60, 60));
    EXPECT_TRUE(out[1] == Model(10, 60));
    EXPECT_TRUE(out[2] == Model(10, 10));
    // Mode 2 goes on to the nearer end of that edge.
    VcPoint2D nearLeft = s.Device(15, 60);
    ASSERT_EQ(s.gl.PickFacetTri(2, &nearLeft, &sets, out), 0);
    EXPECT_TRUE(out[0] == Model(10, 60));

    VcPoint2D corner = s.Device(59.5, 10.5);
    ASSERT_EQ(s.gl.PickFacetVtx(5, &corner, &sets, out), 0);
    EXPECT_TRUE(out[0] == Model(60, 10));

    VcPoint2D away = s.Device(90, 70);
    EXPECT_EQ(s.gl.PickFacetTri(7, &away, &sets, out), 1);
    EXPECT_EQ(s.gl.PickFacetVtx(5, &away, &sets, out), 1);
}

TEST_F(Pick, TheRadiusOfACircularEdge) {
    auto* ring = s.Add(Ring(12));
    Draw();
    VcList sets;
    sets.AddTail(static_cast<VcFacetSource*>(ring));
    // The middle of the outer edge from 0 to 30 degrees.
    const double t = 15.0 * M_PI / 180.0, r = 30 * std::cos(t);
    VcPoint2D p = s.Device(50 + r * std::cos(t), 40 + r * std::sin(t));
    VcPoint3D out[3];
    ASSERT_EQ(s.gl.PickFacetRad(8, &p, &sets, out), 0);
    EXPECT_NEAR((out[0] - Model(50, 40)).GetLength(), 30, 1e-9);
    EXPECT_NEAR((out[1] - Model(50, 40)).GetLength(), 30, 1e-9);
    EXPECT_NEAR(out[2].x, 50, 1e-6);
    EXPECT_NEAR(out[2].y, 40, 1e-6);
    EXPECT_NEAR(out[2].z, 0, 1e-6);

    // An inner spoke has no circle through it.
    VcPoint2D spoke = s.Device(50 + 20 * std::cos(2 * t), 40 + 20 * std::sin(2 * t));
    EXPECT_EQ(s.gl.PickFacetRad(8, &spoke, &sets, out), 1);
}

TEST(PickGeometry, CirclesAndCrossingLines) {
    VcGL gl;
    VcPoint3D out(9, 9, 9);
    EXPECT_EQ(gl.XLineLine(VcPoint3D(0, 0, 0), VcPoint3D(2, 0, 0), VcPoint3D(5, -3, 0),
                           VcPoint3D(0, 1, 0), &out),
              0);
    EXPECT_TRUE(out == VcPoint3D(5, 0, 0));
    out.Set(9, 9, 9);
    EXPECT_EQ(gl.XLineLine(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 0), VcPoint3D(0, 5, 0),
                           VcPoint3D(-2, -2, 0), &out),
              1);
    EXPECT_TRUE(out == VcPoint3D(9, 9, 9)) << "parallel lines leave the result";

    const VcPoint3D c(2, 3, 1), n(0, 0, 1);
    VcPoint3D centre =
        gl.GetCpFrom3Pt(c + VcPoint3D(5, 0, 0), c + VcPoint3D(0, 5, 0), c + VcPoint3D(-3, 4, 0), n);
    EXPECT_TRUE(centre == c) << centre.x << " " << centre.y << " " << centre.z;
    EXPECT_TRUE(gl.GetCpFrom3Pt(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 0), VcPoint3D(2, 2, 0), n) ==
                VcPoint3D(0, 0, 0))
        << "three points on a line";
}

TEST(PickGeometry, PointsJoinedByFacets) {
    VcGL gl;
    kd::Mesh mesh(kRed);
    const VcPoint3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(b, d, c);
    VcList sets;
    sets.AddTail(static_cast<VcFacetSource*>(&mesh));
    EXPECT_EQ(gl.GetConnectedPts(&sets, a, b, nullptr, nullptr), 1) << "only c";
    int found[12];
    VcPoint3D pts[4];
    ASSERT_EQ(gl.GetConnectedPts(&sets, c, a, found, pts), 3) << "b twice, and d";
    EXPECT_EQ(found[0], 0);
    EXPECT_EQ(found[1], 0);
    EXPECT_EQ(found[2], 1);
    EXPECT_TRUE(pts[0] == b);
    EXPECT_EQ(found[4], 1);
    EXPECT_TRUE(pts[1] == b);
    EXPECT_TRUE(pts[2] == d);
}
