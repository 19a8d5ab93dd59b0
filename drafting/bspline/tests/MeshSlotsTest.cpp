// The interface's triangulations into the database's poly-face meshes: a
// region with holes, a point cloud as a terrain, and the terrain entity of
// the picked entities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "pncurves/PnBspLib.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PsPolyMesh.h"

namespace {

// Runs the interface's triangulations and the command built on them, and checks the meshes by
// geometry rather than by a fixed list of faces. The choice of diagonals is thus left open, while
// total area, centroids and heights are pinned down. The interface tests hand over raw arrays,
// receive a mesh by reference and take ownership of it; the last test goes through the global pick
// list and current model, which must be set up first and put back afterwards.
PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

// The mesh is a poly-face mesh of triangles on its own vertices.
void ExpectTriangles(const PsPolyMesh& m) {
    EXPECT_EQ(m.m_nFlags, 64);
    EXPECT_EQ(m.m_words[0] | m.m_words[1] | m.m_words[2] | m.m_bMClosed | m.m_bNClosed, 0);
    for (int f = 0; f < m.m_nFaces; ++f) {
        // An assertion, since the loop below reads three numbers from the face. It leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(m.m_pFaces[f]->m_nCount, 3);
        for (int k = 0; k < 3; ++k) {
            // Vertex numbers start at 1, so zero and negative numbers fail, and users of the mesh
            // subtract 1 to index the vertex array.
            EXPECT_GE(m.m_pFaces[f]->m_pNumbers[k], 1);
            EXPECT_LE(m.m_pFaces[f]->m_pNumbers[k], m.m_nVertices);
        }
    }
}

// Signed area in plan: z is ignored and anticlockwise triangles are positive. For (0,0), (20,0),
// (20,10) it is 0.5 * (20 * 10 - 20 * 0) = 100.
double Area(const PsPolyMesh& m, int f) {
    const PnGePoint& a = m.m_pVertices[m.m_pFaces[f]->m_pNumbers[0] - 1];
    const PnGePoint& b = m.m_pVertices[m.m_pFaces[f]->m_pNumbers[1] - 1];
    const PnGePoint& c = m.m_pVertices[m.m_pFaces[f]->m_pNumbers[2] - 1];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// The centroid lies strictly inside a triangle that has area, so finding it in a hole proves that
// the face covers part of that hole.
PnGePoint Centroid(const PsPolyMesh& m, int f) {
    PnGePoint s;
    for (int k = 0; k < 3; ++k)
        s = s + m.m_pVertices[m.m_pFaces[f]->m_pNumbers[k] - 1];
    return s / 3.0;
}

TEST(MeshSlots, LoopsBecomeTheRegionInsideTheFirstAndOutsideTheOthers) {
    std::unique_ptr<PnBspInterface> inf(GfGetBspInterface());
    // A 20 x 10 outline, a square hole and an L-shaped (concave) hole whose
    // box diagonal runs outside it.
    std::vector<PnGePoint> outline{P(0, 0, 5), P(20, 0, 5), P(20, 10, 5), P(0, 10, 5)};
    std::vector<PnGePoint> square{P(2, 2), P(6, 2), P(6, 6), P(2, 6)};
    std::vector<PnGePoint> ell{P(10, 2), P(18, 2), P(18, 4), P(12, 4), P(12, 8), P(10, 8)};
    // The order carries meaning: the first loop bounds the region, the later ones are cut out of
    // it.
    PnGePoint* loops[3] = {outline.data(), square.data(), ell.data()};
    int counts[3] = {4, 4, 6};
    PsPolyMesh* mesh = nullptr;
    inf->TriangulateLoops(3, counts, loops, mesh);
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<PsPolyMesh> own(mesh);
    ExpectTriangles(*mesh);
    EXPECT_EQ(mesh->m_nM, 0);
    double area = 0;
    for (int f = 0; f < mesh->m_nFaces; ++f) {
        // Positive signed area means that the faces run anticlockwise in plan.
        EXPECT_GT(Area(*mesh, f), 0.0);
        area += std::fabs(Area(*mesh, f));
        const PnGePoint c = Centroid(*mesh, f);
        EXPECT_FALSE(c.x > 2 && c.x < 6 && c.y > 2 && c.y < 6) << f;
        // The L is tested as two overlapping boxes, its lower arm and its upright.
        const bool inEll = (c.x > 10 && c.x < 18 && c.y > 2 && c.y < 4) ||
                           (c.x > 10 && c.x < 12 && c.y > 2 && c.y < 8);
        EXPECT_FALSE(inEll) << f;
    }
    // The outline has 20 * 10 = 200, the square 4 * 4 = 16, the L 8 * 2 + 2 * 4 = 24, which leaves
    // 160. A gap or an overlap that the centroid test misses would change this sum.
    EXPECT_NEAR(area, 200.0 - 16.0 - (16.0 + 8.0), 1e-9);
    // The outline was given at z = 5, but a region mesh is flat at 0.
    for (int i = 0; i < mesh->m_nVertices; ++i)
        EXPECT_EQ(mesh->m_pVertices[i].z, 0.0);
    // A hole without area, a loop of two points, a NaN: no mesh.
    std::vector<PnGePoint> flat{P(3, 3), P(4, 4), P(5, 5)};
    std::vector<PnGePoint> nan{P(3, 3), P(4, std::numeric_limits<double>::quiet_NaN()), P(3, 4)};
    for (std::vector<PnGePoint>* bad : {&flat, &nan}) {
        PnGePoint* two[2] = {outline.data(), bad->data()};
        int n[2] = {4, 3};
        // A non-null start value shows that the failing call resets the pointer itself.
        mesh = reinterpret_cast<PsPolyMesh*>(1);
        inf->TriangulateLoops(2, n, two, mesh);
        EXPECT_EQ(mesh, nullptr);
    }
    // The outline's array is reused with a count of 2, which makes it a loop too short to enclose
    // anything.
    int two[1] = {2};
    inf->TriangulateLoops(1, two, loops, mesh);
    EXPECT_EQ(mesh, nullptr);
}

TEST(MeshSlots, PointsBecomeATerrainOfTheirHeights) {
    std::unique_ptr<PnBspInterface> inf(GfGetBspInterface());
    // Points of the plane z = 1 + x - 0.5 y, off a regular grid, one twice.
    std::vector<PnGePoint> cloud;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) {
            // The shifts of at most 0.3 and 0.2 are small against the spacing of 3 and 2. The
            // height is computed from the shifted position, so the points stay on the plane and
            // any choice of triangles gives the same heights.
            const double x = i * 3 + 0.3 * std::sin(i * 7 + j);
            const double y = j * 2 + 0.2 * std::cos(i + 5 * j);
            cloud.push_back(P(x, y, 1 + x - 0.5 * y));
        }
    cloud.push_back(cloud[7]);
    PsPolyMesh* mesh = nullptr;
    inf->TriangulatePoints(static_cast<int>(cloud.size()), cloud.data(), mesh);
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<PsPolyMesh> own(mesh);
    ExpectTriangles(*mesh);
    EXPECT_EQ(mesh->m_nM, mesh->m_nVertices);
    EXPECT_EQ(mesh->m_nN, mesh->m_nFaces);
    // The repeated point keeps its own vertex: 6 * 5 + 1 = 31. Vertices also keep the input order,
    // which the comparison of heights by index relies on.
    ASSERT_EQ(mesh->m_nVertices, static_cast<int>(cloud.size()));
    for (int i = 0; i < mesh->m_nVertices; ++i)
        EXPECT_EQ(mesh->m_pVertices[i].z, cloud[static_cast<std::size_t>(i)].z);
    // The terrain answers the plane's height inside the hull.
    for (const PnGePoint& at : {P(4, 3), P(7.5, 5.5), P(12, 1.5), P(1, 7)}) {
        double z = 0;
        ASSERT_EQ(mesh->CalcTinHeight(at, z), 1) << at.x << "," << at.y;
        EXPECT_NEAR(z, 1 + at.x - 0.5 * at.y, 1e-9);
    }
    PsPolyMesh* none = reinterpret_cast<PsPolyMesh*>(1);
    inf->TriangulatePoints(2, cloud.data(), none);
    EXPECT_EQ(none, nullptr);
}

TEST(MeshSlots, PickedEntitiesMakeOneTerrainEntity) {
    GfInitGlobalPointers();
    // The model made below is local to the inner block, so the previous one is remembered and made
    // current again at the end.
    PnDbModel* saved = gpDbSystem->CurModel();
    {
        PnDbModel model;
        gpDbSystem->SetCurModel(&model);
        model.InitModel(0, 1);
        gpPickList->ClearPickList(0, 0);
        // With nothing picked the command reports 0.
        EXPECT_EQ(GfCreatePolyMesh(0.1), 0);
        // Three points and a closed square whose closing point is not
        // repeated.
        std::vector<PnDbEntity*> picked;
        for (const PnGePoint& p : {P(5, 5, 2), P(2, 8, 1), P(8, 3, 4)})
            picked.push_back(new PnDbPosition(nullptr, 1, nullptr, 0, 1, nullptr, p, 0));
        PnArrayTemplate<PnGePoint> corners;
        // Zero bulges make the edges straight, so the four corners describe the square completely.
        PnArrayTemplate<double> bulges, none;
        for (const PnGePoint& p : {P(0, 0, 0), P(10, 0, 0), P(10, 10, 3), P(0, 10, 3)}) {
            corners.Add(p);
            bulges.Add(0.0);
        }
        PnGePolyline square(corners, bulges, 1);
        picked.push_back(
            new PnDbPolyline(square, none, none, nullptr, 1, nullptr, 0, 1, nullptr, 0, 0));
        for (PnDbEntity* e : picked) {
            model.AddEntity(e);
            gpPickList->AddPickEntity(e, nullptr, 0, PnGeMatrix(), 1, nullptr);
        }
        // Counted after the picked entities are added, so the difference is what the command
        // itself creates.
        const int before = model.TopPart()->PartData()->EntityCount();
        ASSERT_EQ(GfCreatePolyMesh(0.1), 1);
        EXPECT_EQ(model.TopPart()->PartData()->EntityCount(), before + 1);
        // The new entity is expected at the tail of the order list. The cast gives null for
        // another entity type, and the test below checks that before asking for the surface type.
        auto* made = dynamic_cast<PnDbSurf*>(model.TopPart()->PartData()->OrderList()->GetTail());
        ASSERT_TRUE(made && made->SurfType() == kPsPolyMesh);
        const auto* mesh = static_cast<const PsPolyMesh*>(made->Surf());
        // Three positions and four corners; a closing point added for the closed square would make
        // eight.
        EXPECT_EQ(mesh->m_nVertices, 7);
        ExpectTriangles(*mesh);
        double area = 0;
        for (int f = 0; f < mesh->m_nFaces; ++f)
            area += std::fabs(Area(*mesh, f));
        // In plan the triangles fill the 10 x 10 square, with the three positions inside it.
        EXPECT_NEAR(area, 100.0, 1e-9);
        double z = 0;
        ASSERT_EQ(made->CalcTinHeight(P(5, 5), z), 1);
        // (5, 5) is a picked position of height 2. The square alone, rising by 0.3 per unit of y,
        // would give 1.5, so this shows that the position shapes the terrain.
        EXPECT_NEAR(z, 2.0, 1e-9);
        // Cleared while the model still exists, so the global list does not carry this test's
        // picks past the block.
        gpPickList->ClearPickList(0, 0);
    }
    gpDbSystem->SetCurModel(saved);
}

} // namespace
