// Facet lists drawn headless through OpenGL in wire-frame, shaded,
// hidden-line and transparent modes (the pictures are kept in the test's
// scratch folder), marked triangles, GDI edges, picking and selection.
#include <gtest/gtest.h>

#include <cmath>

#include "FacetSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "dvtestkit/DrawScene.h"

// Mesa's driver leaks the selection stage of every context that picked,
// and fontconfig keeps its caches to the end of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

using ft::Sets;

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlack = 0x000000;

// A square of two triangles from (x0, y0) to (x1, y1) at height z, as loose
// triangles that still want smoothing.
VcFacetList* Square(double x0, double y0, double x1, double y1, double z, uint32_t colour) {
    const VcPoint3D a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
    auto list = ft::LooseList({ft::Tri(a, b, c), ft::Tri(a, c, d)});
    list->SetColor(colour);
    list->SetMBox();
    return list.release();
}

void Keep(kd::Scene& s, const std::string& name) {
    static const ft::fs::path dir = [] {
        ft::fs::path d =
            ft::fs::path(DV_TEST_TMP) / ("tessaline-facet-pictures-" + std::to_string(getpid()));
        ft::fs::create_directories(d);
        return d;
    }();
    s.image.SavePng((dir / (name + ".png")).c_str());
}

// Draws its facet list as containers draw a member they select by name.
class ByName : public Vc3DEntity {
public:
    explicit ByName(VcFacetList* list) : list_(list) {}
    short Draw(VcGL* gl) override { return list_->DrawForPicking(gl); }

private:
    VcFacetList* list_;
};

bool Lit(dvp::DvColorRef c) {
    return dvp::DvRed(c) > 60 && dvp::DvGreen(c) < 40 && dvp::DvBlue(c) < 40;
}

} // namespace

TEST(FacetDraw, WireFrameDrawsEveryTriangleEdge) {
    kd::Scene s(1, 200, 150, 4);
    VcFacetList* list = s.Add(Square(20, 20, 80, 60, 0, kRed));
    s.doc->SetMBox();
    s.gl.renderMode = 1;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "wire");
    EXPECT_TRUE(s.Near(50, 20, kRed));
    EXPECT_TRUE(s.Near(20, 40, kRed));
    EXPECT_TRUE(s.Near(50, 40, kRed)); // the shared diagonal
    EXPECT_FALSE(s.Near(65, 30, kRed, 3));
    // Wire frames need no smoothing.
    EXPECT_EQ(list->orderFlag, 0);

    // Marks of a comparison show in their colours.
    VcTriSet* set = Sets(*list)[0];
    set->triangles[0].state = 1;
    set->triangles[1].state = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(50, 20, 0xFF0000)); // blue edge of triangle 0
    EXPECT_TRUE(s.Near(20, 40, 0x00FFFF)); // yellow edge of triangle 1

    // GDI draws the edges too.
    kd::Scene g(2, 200, 150, 4);
    g.Add(Square(20, 20, 80, 60, 0, kRed));
    g.doc->SetMBox();
    g.Draw();
    g.gl.WaitUntilDrawThread();
    EXPECT_TRUE(g.Near(50, 20, kRed));
    EXPECT_TRUE(g.Near(50, 40, kRed));
    EXPECT_FALSE(g.Near(65, 30, kRed, 3));
}

TEST(FacetDraw, ShadedDrawSmoothsTheListOnceAndFillsItsTriangles) {
    kd::Scene s(1, 200, 150, 4);
    VcFacetList* list = s.Add(Square(20, 20, 80, 60, 0, kRed));
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "shaded");
    EXPECT_EQ(list->orderFlag, 1);
    ASSERT_EQ(list->triSets.GetSize(), 1);
    VcTriSet* smoothed = Sets(*list)[0];
    EXPECT_EQ(smoothed->vertexCount, 4u);
    EXPECT_TRUE(Lit(s.At(65, 30))) << std::hex << s.At(65, 30);
    EXPECT_TRUE(Lit(s.At(30, 50))) << std::hex << s.At(30, 50);
    EXPECT_EQ(s.At(90, 70), kBlack);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_EQ(Sets(*list)[0], smoothed); // not smoothed again
}

// A large mesh goes to the rasteriser in batches: the triangles on either
// side of each seam between batches still show, shaded, in wire frame and
// with hidden lines. All others of the mesh are points of no size.
TEST(FacetDraw, LargeMeshesLoseNoTriangleAtTheSeamsOfTheirBatches) {
    constexpr unsigned kBatch = 1u << 16, kCount = 2 * kBatch + 8;
    const unsigned shown[] = {kBatch - 1, kBatch, 2 * kBatch - 1, 2 * kBatch};
    auto mesh = [&] {
        auto* list = new VcFacetList;
        VcTriSet* set = list->AddFirmTriSet(int(kCount), 1 + 3 * 4);
        set->vertices[0].position = VcPoint3D(50, 70, 0);
        for (unsigned t = 0; t < kCount; ++t)
            for (int k = 0; k < 3; ++k)
                set->triangles[t].vertexIndex[k] = 0;
        for (unsigned j = 0; j < 4; ++j) {
            const double x = 5 + 24.0 * j;
            const VcPoint3D corner[3] = {{x, 10, 0}, {x + 20, 10, 0}, {x, 50, 0}};
            for (int k = 0; k < 3; ++k) {
                set->vertices[1 + 3 * j + k].position = corner[k];
                set->triangles[shown[j]].vertexIndex[k] = int(1 + 3 * j + k);
            }
        }
        short mode = 0;
        list->ReOrder(set, mode);
        list->SetColor(kRed);
        list->SetMBox();
        return list;
    };
    for (const short renderMode : {3, 1}) {
        SCOPED_TRACE(renderMode);
        kd::Scene s(1, 200, 150, 4);
        s.Add(mesh());
        s.doc->SetMBox();
        s.gl.renderMode = renderMode;
        s.Draw();
        s.gl.WaitUntilDrawThread();
        for (unsigned j = 0; j < 4; ++j) {
            const double x = 5 + 24.0 * j;
            // Inside each triangle when shaded; on its edge in wire frame.
            if (renderMode == 3)
                EXPECT_TRUE(Lit(s.At(x + 5, 20))) << j;
            else
                EXPECT_TRUE(s.Near(x + 10, 10, kRed)) << j;
        }
    }
}

TEST(FacetDraw, HiddenLinesStayBehindTheNearerMesh) {
    kd::Scene s(1, 200, 150, 4);
    // The far square reaches under the near one; the view looks down z.
    s.Add(Square(10, 10, 60, 50, 0, kGreen));
    s.Add(Square(40, 25, 90, 70, 10, kRed));
    s.doc->SetMBox();
    s.gl.renderMode = 5;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "hidden-line");
    EXPECT_EQ(s.gl.renderMode, 5);
    EXPECT_TRUE(s.Near(25, 10, kGreen));     // the far square's free edge
    EXPECT_TRUE(s.Near(65, 25, kRed));       // the near square's edge
    EXPECT_FALSE(s.Near(50, 50, kGreen, 1)); // the far edge under the near square
    EXPECT_FALSE(s.Near(60, 40, kGreen, 1));
    EXPECT_EQ(s.At(75, 35), kBlack); // faces fill in the background
    EXPECT_TRUE(s.Near(15, 40, kBlack, 0));
}

TEST(FacetDraw, TransparentDocumentLetsTheMeshBehindShowThrough) {
    kd::Scene s(1, 200, 150, 4);
    s.Add(Square(10, 10, 60, 50, 0, kGreen));
    auto* front = new kd::Doc(s.model.fileType);
    front->transparent = 1;
    front->opacity = 0.5f;
    s.model.files.AddTail(front);
    front->AddEntity(Square(40, 25, 90, 70, 10, kRed));
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    Keep(s, "transparent");
    const dvp::DvColorRef both = s.At(50, 40), red = s.At(75, 60), green = s.At(20, 20);
    EXPECT_GT(dvp::DvRed(both), 30u) << std::hex << both;
    EXPECT_GT(dvp::DvGreen(both), 30u) << std::hex << both;
    EXPECT_GT(dvp::DvRed(red), 30u) << std::hex << red;
    EXPECT_LT(dvp::DvGreen(red), 20u) << std::hex << red;
    EXPECT_GT(dvp::DvGreen(green), dvp::DvGreen(both)) << std::hex << green;
    EXPECT_LT(dvp::DvRed(green), 20u) << std::hex << green;
}

TEST(FacetDraw, PicksFindTheTriangleAndTheVertexUnderTheCursor) {
    kd::Scene s(1, 200, 150, 4);
    VcFacetList* list = s.Add(Square(20, 20, 80, 60, 0, kRed));
    s.doc->SetMBox();
    s.Draw();
    s.gl.WaitUntilDrawThread();
    VcPoint3D out[3];
    VcPoint2D at = s.Device(70, 30);
    ASSERT_EQ(list->Pick(&s.gl, 7, &at, out), 0);
    // The lower right triangle, (20, 20), (80, 20), (80, 60) in some order.
    VcMinMax picked;
    for (const VcPoint3D& p : out)
        picked.AddToMinMax(p);
    EXPECT_TRUE(picked.min == VcPoint3D(20, 20, 0));
    EXPECT_TRUE(picked.max == VcPoint3D(80, 60, 0));
    EXPECT_LT(out[0].x + out[1].x + out[2].x - 180, 1e-9);

    at = s.Device(79, 59);
    ASSERT_EQ(list->Pick(&s.gl, 5, &at, out), 0);
    EXPECT_TRUE(out[0] == VcPoint3D(80, 60, 0));
    at = s.Device(95, 5);
    EXPECT_EQ(list->Pick(&s.gl, 7, &at, out), 1);

    // The radius of a round edge: a disc of 36 sides, picked on its rim (its
    // corners lie on the 1e-7 grid).
    std::vector<StlTriangle> fan;
    const VcPoint3D centre(50, 37, 0);
    auto rim = [&](int i) {
        return centre + VcPoint3D(std::cos(i * M_PI / 18), std::sin(i * M_PI / 18), 0) * 30.0;
    };
    for (int i = 0; i < 36; ++i)
        fan.push_back(ft::Tri(centre, rim(i), rim(i + 1)));
    auto disc = ft::SmoothList(fan);
    const VcPoint3D middle = (rim(4) + rim(5)) * 0.5;
    at = s.Device(middle.x, middle.y);
    ASSERT_EQ(disc->Pick(&s.gl, 8, &at, out), 0);
    EXPECT_LT((out[2] - centre).GetLength(), 1e-4) << out[2].x << " " << out[2].y;

    // Selection of the entity: its triangles under the cursor are hit. A
    // container that selects its members by name finds every triangle
    // under the name 1.
    unsigned buffer[256];
    VcPoint2D p = s.Device(50, 40);
    ASSERT_EQ(s.gl.DrawForPicking(list, 256, buffer, &p, &p), 1);
    ByName byName(list);
    ASSERT_EQ(s.gl.DrawForPicking(&byName, 256, buffer, &p, &p), 1);
    ASSERT_EQ(buffer[0], 2u);
    EXPECT_EQ(buffer[3], 1u);
    EXPECT_EQ(buffer[4], 1u);
    p = s.Device(95, 5);
    EXPECT_EQ(s.gl.DrawForPicking(list, 256, buffer, &p, &p), 0);
    EXPECT_EQ(s.gl.DrawForPicking(&byName, 256, buffer, &p, &p), 0);
}
