// The surface base: its loops and meshes, drawing by render mode (OpenGL
// through EGL), edge and facet picks, the mesh writers handed to the
// meshes, and the surface sets that plane and fence cuts make of it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "corvane/VgGVariable.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "SectionTestSupport.h"
#include "tessaline/VcSurface.h"
#include "dvtestkit/DrawScene.h"

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlack = 0x000000;

VcLoop* Rectangle(double x0, double y0, double x1, double y1, double z = 0) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    const VcPoint3D c[4] = {VcPoint3D(x0, y0, z), VcPoint3D(x1, y0, z), VcPoint3D(x1, y1, z),
                            VcPoint3D(x0, y1, z)};
    for (int i = 0; i < 4; ++i) {
        VcPoint3D a = c[i], b = c[(i + 1) % 4];
        loop->modelCurves->AddTail(new Vc3DLine(a, b, kRed));
    }
    return loop;
}

VcFacetList* Mesh(double x0, double y0, double x1, double y1, double z = 0) {
    const VcPoint3D a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
    auto list = ft::SmoothList({ft::Tri(a, b, c), ft::Tri(a, c, d)});
    list->SetMBox();
    return list.release();
}

// The plate 20..80 x 15..60 with a hole 40..50 x 30..40 and a mesh over
// the plate.
std::unique_ptr<VcSurface> Plate(bool meshed = true) {
    auto** inner = new VcLoop* [1] { Rectangle(40, 30, 50, 40) };
    auto s =
        std::make_unique<VcSurface>(VcPoint3D(1, 0, 0), 0, Rectangle(20, 15, 80, 60), inner, 1);
    if (meshed)
        s->SetMesh(Mesh(20, 15, 80, 60));
    s->SetMBox();
    return s;
}

std::vector<VcEntity*> Members(const VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

} // namespace

TEST(Surface, ConstructionColourAndTolerance) {
    VcSurface plain;
    EXPECT_EQ(plain.GetEntType(), 332);
    EXPECT_EQ(plain.tolerance, 0.1);
    EXPECT_EQ(plain.outerLoop, nullptr);
    EXPECT_EQ(plain.mesh, nullptr);
    EXPECT_EQ(plain.SetMBox(), 1);
    // No array, no count.
    VcSurface counted(Rectangle(0, 0, 1, 1), nullptr, 3);
    EXPECT_EQ(counted.innerCount, 0);

    VcSurface coloured(VcPoint3D(0.5, 1.0, 0.0), 2, nullptr, nullptr, 0);
    uint32_t colour = 0;
    coloured.GetColor(&colour);
    EXPECT_EQ(colour, 128u + 256u * 255u);
    EXPECT_EQ(coloured.attrib.lineType, 2);
    coloured.SetMesh(Mesh(0, 0, 1, 1));
    coloured.SetColor(0x00FF00);
    coloured.GetMesh()->GetColor(&colour);
    EXPECT_EQ(colour, 0x00FF00u);

    const double kept = vgGVariable.angularStep;
    vgGVariable.angularStep = M_PI / 9;
    EXPECT_NEAR(VcSurface::CalcTolerance(1.0, 4 * M_PI), 1 - std::cos(M_PI / 18), 1e-15);
    EXPECT_NEAR(VcSurface::CalcTolerance(0.7, 16 * M_PI), 1.4 * (1 - std::cos(M_PI / 18)), 1e-15);
    vgGVariable.angularStep = kept;
}

TEST(Surface, BoxTransformAndFiguresGoThroughLoopsAndMeshes) {
    auto s = Plate();
    EXPECT_TRUE(s->mbox.min == VcPoint3D(20, 15, 0));
    EXPECT_TRUE(s->mbox.max == VcPoint3D(80, 60, 0));
    VcTMat m;
    m.Translate(0, 0, 5);
    EXPECT_EQ(s->Transform(m), 0);
    EXPECT_TRUE(s->mbox.max == VcPoint3D(80, 60, 5));
    VcMinMax box;
    s->GetMesh()->GetMBox(&box);
    EXPECT_TRUE(box.min == VcPoint3D(20, 15, 5));
    s->innerLoops[0]->GetMBox(&box);
    EXPECT_TRUE(box.min == VcPoint3D(40, 30, 5));

    int surfaces = 0, facets = 0;
    double area = 0, volume = 0;
    VcPoint3D moment;
    EXPECT_EQ(s->GetSurfaceInfo(surfaces, facets, area, volume, &moment), 0u);
    EXPECT_EQ(surfaces, 1);
    EXPECT_EQ(facets, 2);
    EXPECT_NEAR(area, 60 * 45, 1e-9);

    // Hidden loop curves leave the box empty; without a mesh the loops
    // still move and the answer is 1.
    auto bare = Plate(false);
    for (VcLoop* loop : {bare->outerLoop, bare->innerLoops[0]})
        for (VcEntity* e : Members(loop->modelCurves))
            e->visible = 0;
    bare->SetMBox();
    EXPECT_GT(bare->mbox.min.x, bare->mbox.max.x);
    EXPECT_EQ(bare->Transform(m), 1);
    auto* edge = static_cast<Vc3DLine*>(Members(bare->outerLoop->modelCurves)[0]);
    EXPECT_TRUE(edge->startPt == VcPoint3D(20, 15, 5));
}

TEST(Surface, DrawsLoopsInWireFrameAndTheMeshOtherwise) {
    kd::Scene s(1, 200, 150, 4);
    VcSurface* plate = s.Add(Plate().release());
    s.doc->SetMBox();
    s.gl.renderMode = 1;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(50, 15, kRed));     // outer edge
    EXPECT_TRUE(s.Near(45, 30, kRed));     // the hole's edge
    EXPECT_FALSE(s.Near(30, 50, kRed, 3)); // inside: no mesh in wire frame
    EXPECT_FALSE(s.Near(52, 39, kRed, 3)); // the mesh's diagonal is not drawn

    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    const dvp::DvColorRef shaded = s.At(30, 50);
    EXPECT_GT(dvp::DvRed(shaded), 60) << std::hex << shaded;
    EXPECT_EQ(s.At(90, 70), kBlack);

    // Hidden lines: the loops, and the mesh filled in the background.
    s.gl.renderMode = 5;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(50, 15, kRed));
    EXPECT_EQ(s.At(30, 50), kBlack);
    EXPECT_EQ(s.gl.renderMode, 5);

    // Without a mesh, only the wire frame draws.
    plate->DeleteMesh();
    EXPECT_EQ(plate->Draw(&s.gl), 1);
    s.gl.renderMode = 1;
    VcSurface empty;
    EXPECT_EQ(empty.Draw(&s.gl), 1);
}

TEST(Surface, PicksAnEdgeThenAFacet) {
    kd::Scene s(1, 200, 150, 4);
    VcSurface* plate = s.Add(Plate().release());
    s.doc->SetMBox();
    s.Draw();
    s.gl.WaitUntilDrawThread();
    VcPoint3D out[3];
    double pixel = 0;
    s.gl.view.DL2VDL(1, &pixel);
    // On the outer edge and on the hole's edge: the point of that edge.
    for (const VcPoint3D& at : {VcPoint3D(50, 15, 0), VcPoint3D(50, 35, 0)}) {
        VcPoint2D d = s.Device(at.x, at.y + pixel);
        ASSERT_EQ(plate->PickCurve(&s.gl, 1, &d, out), 0);
        EXPECT_LT((out[0] - at).GetLength(), 3 * pixel);
    }
    // Inside: no edge; in wire frame nothing, shaded the triangle.
    VcPoint2D inside = s.Device(30, 50);
    s.gl.renderMode = 1;
    EXPECT_EQ(plate->Pick(&s.gl, 7, &inside, out), 1);
    s.gl.renderMode = 3;
    ASSERT_EQ(plate->Pick(&s.gl, 7, &inside, out), 0);
    VcMinMax picked;
    for (const VcPoint3D& p : out)
        picked.AddToMinMax(p);
    EXPECT_TRUE(picked.min == VcPoint3D(20, 15, 0));
    EXPECT_TRUE(picked.max == VcPoint3D(80, 60, 0));
    EXPECT_EQ(s.gl.renderMode, 3);
    VcPoint2D outside = s.Device(95, 70);
    EXPECT_EQ(plate->Pick(&s.gl, 7, &outside, out), 1);
    EXPECT_EQ(plate->GetSubEntity(12345), plate);
}

// Every mesh takes the surface's colour, as it comes and when the surface
// is coloured again, and is written in it.
TEST(Surface, EveryMeshTakesTheSurfacesColour) {
    auto s = Plate();
    s->AddMesh(Mesh(0, 0, 5, 5, 9));
    s->SetColor(0x0000FF);
    const std::string vrml = ft::Capture([&](FILE* f) { EXPECT_EQ(s->SaveAsVRML2(f), 0); });
    const std::string red = "diffuseColor 1.000000 0.000000 0.000000";
    size_t shapes = 0, reds = 0;
    for (size_t at = vrml.find("diffuseColor "); at != std::string::npos;
         at = vrml.find("diffuseColor ", at + 1), ++shapes)
        reds += vrml.compare(at, red.size(), red) == 0;
    EXPECT_EQ(shapes, 2u);
    EXPECT_EQ(reds, 2u);
    s->AddMesh(Mesh(0, 0, 1, 1));
    uint32_t colour = 0;
    s->GetMesh(2)->GetColor(&colour);
    EXPECT_EQ(colour, 0x0000FFu);
}

TEST(Surface, MeshWritersGoToEveryMeshAndFailuresComeBack) {
    auto s = Plate();
    s->AddMesh(Mesh(0, 0, 5, 5, 9));
    const std::string both = ft::Capture([&](FILE* f) { EXPECT_EQ(s->SaveAsSTL(f), 0); });
    const std::string first = ft::Capture([&](FILE* f) { s->GetMesh(0)->SaveAsSTL(f); });
    const std::string second = ft::Capture([&](FILE* f) { s->GetMesh(1)->SaveAsSTL(f); });
    EXPECT_EQ(both, first + second);
    int next = 1;
    EXPECT_EQ(ft::Capture([&](FILE* f) { EXPECT_EQ(s->SaveAsSTEP(f, nullptr, next), 0); }), "");
    EXPECT_EQ(next, 1);
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(s->SaveAsRAW(full), 1);
    std::fclose(full);
    int objects = 0;
    const int32_t length = [&] {
        FILE* f = std::tmpfile();
        const int32_t l = s->SaveAs3DS(f, 100, objects);
        std::fclose(f);
        return l;
    }();
    EXPECT_GT(length, 100);
    EXPECT_EQ(objects, 2);
    VcSurface none;
    int count = 0;
    EXPECT_EQ(none.SaveAs3DS(nullptr, 42, count), 42);

    // The dvm chunk is the first mesh's only.
    const auto dir = ft::TestDir("dvm");
    auto chunk = [&](VcEntity& e) {
        const auto path = dir / "chunk.bin";
        std::fstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
        EXPECT_EQ(e.ExportToDVM(out), 0);
        out.close();
        return ft::ReadFile(path);
    };
    EXPECT_EQ(chunk(*s), chunk(*s->GetMesh(0)));
    EXPECT_EQ(chunk(none), "");
}

TEST(Surface, PlaneCutMakesASurfaceSetOfPiecesAndMesh) {
    auto s = Plate();
    double plane[4] = {1, 0, 0, -45}; // x = 45, keeping x < 45
    st::Cut cut;
    EXPECT_EQ(s->Intersect(nullptr, plane, &cut.kept, &cut.lines), 0);
    ASSERT_EQ(cut.kept.GetSize(), 1);
    auto* set = dynamic_cast<VcXSurface*>(static_cast<VcEntity*>(cut.kept.GetHead()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetEntType(), 338);
    EXPECT_EQ(set->source, s.get());
    uint32_t colour = 0;
    set->GetColor(&colour);
    EXPECT_EQ(colour, 0x0000FFu);
    // The loop curves' pieces: outer bottom, left and top edges (two cut),
    // and the hole's left edge and its two cut edges.
    const std::vector<VcEntity*> pieces = Members(set->pieces);
    EXPECT_EQ(pieces.size(), 3u + 3u);
    for (VcEntity* e : pieces) {
        auto* p = dynamic_cast<Vc3DPolyline*>(e);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < p->num; ++i)
            EXPECT_LE(p->points[i].x, 45 + 1e-9);
    }
    EXPECT_TRUE(set->mbox.min == VcPoint3D(20, 15, 0));
    EXPECT_TRUE(set->mbox.max == VcPoint3D(45, 60, 0));
    EXPECT_EQ(set->GetSubEntity(pieces[2]->GetID()), pieces[2]);
    EXPECT_EQ(set->GetSubEntity(0), nullptr);
    // The mesh kept where x < 45, with its section line across the plate.
    EXPECT_NEAR(st::Area(st::Triangles(set->GetMesh())), 25 * 45, 1e-9);
    EXPECT_NEAR(cut.LineLength(), 45, 1e-9);
    VcTMat m;
    EXPECT_EQ(set->Transform(m), 0);
    EXPECT_EQ(set->Pick(nullptr, 1, nullptr, nullptr), 1);

    // A plane that cuts the loop curves but misses the mesh, and a surface
    // without a mesh: no set.
    auto narrow = std::make_unique<VcSurface>(Rectangle(0, 0, 100, 10), nullptr, 0);
    narrow->SetMesh(Mesh(0, 0, 50, 10));
    double beyond[4] = {-1, 0, 0, 60}; // keeping x > 60
    st::Cut missed;
    EXPECT_EQ(narrow->Intersect(nullptr, beyond, &missed.kept, &missed.lines), 1);
    EXPECT_TRUE(missed.kept.IsEmpty());
    auto bare = Plate(false);
    EXPECT_EQ(bare->Intersect(nullptr, plane, &missed.kept, &missed.lines), 1);
    EXPECT_TRUE(missed.kept.IsEmpty());
    VcSurface loopless;
    EXPECT_EQ(loopless.Intersect(nullptr, plane, &missed.kept, &missed.lines), 1);
}

TEST(Surface, FenceCutAndTheSetsDrawing) {
    kd::Scene s(1, 200, 150, 4);
    auto plate = Plate();
    // Seen from above; a clockwise square keeps what it encloses.
    s.gl.view.EYE.Set(0, 0, 100);
    s.gl.view.ORG.Set(0, 0, 0);
    std::vector<VcPoint2D> fence = {{10, 10}, {10, 50}, {60, 50}, {60, 10}, {10, 10}};
    st::Cut cut;
    EXPECT_EQ(plate->Multi_Intersect(&s.gl, VS_POLYLINE{5, fence.data()}, &cut.kept, &cut.lines),
              0);
    ASSERT_EQ(cut.kept.GetSize(), 1);
    auto* set = static_cast<VcXSurface*>(static_cast<VcEntity*>(cut.kept.GetHead()));
    EXPECT_NEAR(st::Area(st::Triangles(set->GetMesh())), 40 * 35, 1e-9);
    EXPECT_NEAR(cut.LineLength(), 40 + 35, 1e-9);
    for (VcEntity* e : Members(set->pieces))
        EXPECT_NE(dynamic_cast<Vc3DLine*>(e), nullptr);
    // Fenced apart from the mesh: nothing, and still 0.
    std::vector<VcPoint2D> away = {{90, 90}, {90, 99}, {99, 99}, {99, 90}, {90, 90}};
    st::Cut none;
    EXPECT_EQ(plate->Multi_Intersect(&s.gl, VS_POLYLINE{5, away.data()}, &none.kept, &none.lines),
              0);
    EXPECT_TRUE(none.kept.IsEmpty());

    // The set draws its pieces in wire frame and its mesh otherwise.
    cut.kept.RemoveAll();
    s.Add(set);
    s.doc->SetMBox();
    s.gl.renderMode = 1;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(40, 15, kRed));
    EXPECT_FALSE(s.Near(70, 15, kRed, 3));
    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_GT(dvp::DvRed(s.At(30, 40)), 60);
    EXPECT_EQ(s.At(70, 40), kBlack);
}
