// Analytic faces bounded by exact edge curves meshed by the entity at the
// view's drawing tolerance, measured against their surfaces; the refusals
// and the life of the mesh.
#include <gtest/gtest.h>

#include <set>

#include "PrimSfTestSupport.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/TraceCapture.h"

using pt::Entity;
using pt::View;

TEST(PrimSfMesh, FacesOfEveryKindMeshOnTheirSurfacesAtTheViewsTolerance) {
    for (const Face& f : Faces()) {
        for (double tolerance : {0.1, 0.03}) {
            SCOPED_TRACE(std::string(f.what) + ", tolerance " + std::to_string(tolerance));
            auto face = Entity(f);
            View view(tolerance);
            ASSERT_EQ(face->MakeMesh(&view.gl, 0.0), 0);
            ASSERT_EQ(face->mesh->count, 1);
            VcFacetList* mesh = face->GetMesh();
            ASSERT_EQ(pt::Sets(mesh).size(), 1u);
            // The vertex normals are the mean of their triangles' normals.
            ExpectFaceMesh(f, pt::MeshOf(mesh), tolerance, pt::BoxOf(face->mbox), 0.5);
        }
    }
}

TEST(PrimSfMesh, TheViewsToleranceGovernsAndTheArgumentDoesNot) {
    const Face f = pt::FaceNamed("cylinder part");
    auto face = Entity(f);
    View fine(0.01), coarse(0.1);
    ASSERT_EQ(face->MakeMesh(&coarse.gl, 0.001), 0);
    const auto first = pt::MeshOf(face->GetMesh());
    ASSERT_EQ(face->MakeMesh(&coarse.gl, 5.0), 0);
    const auto second = pt::MeshOf(face->GetMesh());
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(first[i].p[k] == second[i].p[k]);
    ASSERT_EQ(face->MakeMesh(&fine.gl, 0.1), 0);
    EXPECT_GT(pt::MeshOf(face->GetMesh()).size(), 2 * first.size());
    // Meshing again leaves one mesh.
    EXPECT_EQ(face->mesh->count, 1);
}

TEST(PrimSfMesh, RefusalsKeepTheOldMesh) {
    auto face = Entity(pt::FaceNamed("cylinder part"));
    View good(0.1);
    ASSERT_EQ(face->MakeMesh(&good.gl, 0), 0);
    VcFacetList* old = face->GetMesh();
    for (double tol : {0.000009, 0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(tol);
        View view(tol);
        EXPECT_EQ(face->MakeMesh(&view.gl, 1.0), 1);
        EXPECT_EQ(face->GetMesh(), old);
    }
    EXPECT_EQ(face->MakeMesh(nullptr, 1.0), 1);
    EXPECT_EQ(face->GetMesh(), old);
    View smallest(0.00001);
    EXPECT_EQ(face->MakeMesh(&smallest.gl, 0), 0);
    EXPECT_NE(face->GetMesh(), old);

    // A kind outside 1 to 8 is not meshed; its record stays the caller's.
    VK_SPHERE record{kPlace, 3, 1};
    VcPrimSf unknown(&record, 9, nullptr, nullptr, 0);
    EXPECT_EQ(unknown.MakeMesh(&good.gl, 0), 1);
    EXPECT_EQ(unknown.GetMesh(), nullptr);
    VcPrimSf bare;
    EXPECT_EQ(bare.MakeMesh(&good.gl, 0), 1);
}

TEST(PrimSfMesh, LoopCurvesJoinAtOnePoint) {
    // A plane face of two arcs and two lines: the boundary has each joint
    // once, so the mesh is the exact polygon of the sampled curves.
    VS_ATTRIB pen = pt::Pen();
    VcPoint3D a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    loop->modelCurves->AddTail(new Vc3DLine(a, b, pen));
    loop->modelCurves->AddTail(new Vc3DLine(b, c, pen));
    auto* arc = new Vc3DArc(5, 0, M_PI, VcPoint3D(5, 10, 0), VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0),
                            pen, 1);
    loop->modelCurves->AddTail(arc);
    loop->modelCurves->AddTail(new Vc3DLine(d, a, pen));
    VcPrimSf face(new VK_PRIMPLANE{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1}, 1, loop, nullptr, 0);
    View view(0.01);
    ASSERT_EQ(face.MakeMesh(&view.gl, 0), 0);
    const auto triangles = pt::MeshOf(face.GetMesh());
    // Sampled at half the tolerance, the half disc's chords lose at most
    // its perimeter times that.
    double area = 0;
    for (const MeshTriangle& t : triangles) {
        area += t.area();
        EXPECT_GT(t.cross().z, 0);
    }
    const double exact = 100 + M_PI * 25 / 2;
    EXPECT_LT(area, exact);
    EXPECT_GT(area, exact - M_PI * 5 * 0.005);
    // As many boundary vertices as distinct curve points.
    std::set<std::pair<long, long>> corners;
    for (const MeshTriangle& t : triangles)
        for (const VcPoint3D& p : t.p)
            corners.insert({std::lround(p.x * 1e6), std::lround(p.y * 1e6)});
    EXPECT_EQ(corners.size(), size_t(arc->poly.count) + 2);
}

TEST(PrimSfMesh, AFaceEnclosingNothingGetsAnEmptyMesh) {
    // A loop too small to enclose a point of the domain: a new mesh without
    // triangles, and success.
    VS_ATTRIB pen = pt::Pen();
    VcPoint3D a(0, 0, 0), b(1e-9, 0, 0);
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    loop->modelCurves->AddTail(new Vc3DLine(a, b, pen));
    VcPrimSf face(new VK_PRIMPLANE{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1}, 1, loop, nullptr, 0);
    View view(0.1);
    ASSERT_EQ(face.MakeMesh(&view.gl, 0), 0);
    ASSERT_NE(face.GetMesh(), nullptr);
    EXPECT_TRUE(pt::MeshOf(face.GetMesh()).empty());
}

TEST(PrimSfMesh, TheMeshTakesTheFacesColourWhenMeshed) {
    auto face = Entity(pt::FaceNamed("sphere part"));
    face->SetColor(0x123456);
    View view(0.1);
    ASSERT_EQ(face->MakeMesh(&view.gl, 0), 0);
    uint32_t colour = 0;
    face->GetMesh()->GetColor(&colour);
    EXPECT_EQ(colour, 0x123456u);
}

// A document whose meshes would pass the view's triangle bound (a close zoom
// on a big model) is meshed again coarser, whole, and says so; one within
// the bound is meshed at the view's tolerance without a word.
TEST(PrimSfMesh, ADocumentKeepsWithinItsTriangleBound) {
    for (const bool bounded : {true, false}) {
        SCOPED_TRACE(bounded ? "bounded" : "within");
        VcFile doc(VD_DOC_STEP);
        for (int i = 0; i < 40; ++i) {
            const VK_AXIS2PLACE at{{30.0 * i, 0, 0}, {0, 0, 1}, {1, 0, 0}};
            doc.entList->AddTail(
                new VcPrimSf(new VK_SPHERE{at, 10.0, 1}, VD_PRIM_SPHERE, nullptr, nullptr, 0));
        }
        View view(0.01);
        view.gl.maxModelTriangles = bounded ? 50000 : 4000000;
        dvtest::TraceCapture traces;
        doc.MakeMesh(&view.gl);
        EXPECT_EQ(doc.meshed, 1);
        EXPECT_EQ(view.gl.meshCoarsening, 1.0);
        std::size_t triangles = 0;
        double area = 0;
        unsigned int* pos = doc.entList->GetHeadPosition();
        while (pos) {
            auto* face = static_cast<VcPrimSf*>(doc.entList->GetNext(pos));
            ASSERT_NE(face->GetMesh(), nullptr);
            triangles += face->GetMesh()->TriangleCount();
            int surfaces = 0, facets = 0;
            double volume = 0;
            face->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
        }
        EXPECT_LE(triangles, view.gl.maxModelTriangles);
        EXPECT_EQ(view.gl.meshedTriangles, 0u); // counted again by the next pass
        EXPECT_NEAR(area, 40 * 4 * M_PI * 100, 0.02 * 40 * 4 * M_PI * 100);
        EXPECT_EQ(traces.Has("not 0.01: the finer mesh would pass 50000 triangles"), bounded)
            << traces.Text();
        if (!bounded)
            EXPECT_GT(triangles, 50000u);
    }
}
