// The B-spline faces of a real IGES file, read by Open CASCADE, built as
// NURBS face entities from their surfaces and model-space edge loops (as
// the IGES reader hands them over), meshed at the view's tolerance and
// shaded headless through OpenGL. Open CASCADE's own mesh of the same
// faces goes through the same drawing; the two silhouettes agree within a
// few pixels, so no face is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "OcctFaces.h"
#include "corvane/VgGVariable.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and Open
// CASCADE's data exchange its session.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTK\n";
}

namespace {

constexpr uint32_t kGrey = 0xB0B0B0;
// A background no shaded pixel has: a face seen from behind shades dark
// but is drawn.
constexpr uint32_t kBackground = 0x603010;

struct Tri {
    VcPoint3D p[3];
};

// Open CASCADE's incremental mesh of every face of the file, each triangle
// turned to the face's outside.
std::vector<Tri> OcctTriangles(const std::string& path, double deflection) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Reader reader;
    std::vector<Tri> out;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return out;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, 0.5, Standard_False);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull())
            continue;
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            int n[3];
            tri->Triangle(k).Get(n[0], n[1], n[2]);
            if (reversed)
                std::swap(n[1], n[2]);
            Tri t;
            for (int i = 0; i < 3; ++i) {
                const gp_Pnt p = tri->Node(n[i]).Transformed(loc.Transformation());
                t.p[i] = VcPoint3D(p.X(), p.Y(), p.Z());
            }
            out.push_back(t);
        }
    }
    return out;
}

// A drawable entity holding the triangles as its mesh.
VcSurface* MeshEntity(const std::vector<Tri>& tris, uint32_t colour) {
    auto* list = new VcFacetList;
    VcTriSet* set = list->AddFirmTriSet(int(tris.size()), int(3 * tris.size()));
    for (size_t t = 0; t < tris.size(); ++t) {
        VcPoint3D n = ((tris[t].p[1] - tris[t].p[0]) ^ (tris[t].p[2] - tris[t].p[0]));
        const VcPoint3D unit = n.GetLength() > 0 ? n.UnitVec() : VcPoint3D(0, 0, 1);
        for (int k = 0; k < 3; ++k) {
            VcVtx& v = set->vertices[3 * t + size_t(k)];
            v.index = int(3 * t) + k;
            v.position = tris[t].p[k];
            v.normal = unit;
            set->triangles[t].vertexIndex[k] = int(3 * t) + k;
        }
        set->triangles[t].number = unsigned(t);
    }
    short mode = 0;
    list->ReOrder1(set, mode);
    list->SetMBox();
    auto* e = new VcSurface;
    e->SetMesh(list);
    e->SetColor(colour);
    return e;
}

VcLoop* ModelLoop(const std::vector<VK_CURVE*>& curves) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    for (VK_CURVE* cv : curves)
        loop->modelCurves->AddTail(new VcNurbCv(bsp_cvcopy(cv), 0, kGrey, 1.0));
    return loop;
}

// The faces as the IGES reader builds them: the surface and its edge loops
// in model space; the entity makes the (u, v) loops.
std::vector<VcNurbSf*> Faces(const curvanta_occt::Model& model) {
    std::vector<VcNurbSf*> out;
    for (const curvanta_occt::Face& f : model.faces) {
        const int inner = int(f.modelLoops.size()) - 1;
        VcLoop** holes = inner > 0 ? new VcLoop*[size_t(inner)] : nullptr;
        for (int i = 0; i < inner; ++i)
            holes[i] = ModelLoop(f.modelLoops[size_t(i) + 1]);
        auto* e = new VcNurbSf(bsp_sfcopy(f.surface), ModelLoop(f.modelLoops[0]), holes, inner);
        e->SetColor(kGrey);
        out.push_back(e);
    }
    return out;
}

// The pixels of the picture that something is drawn on: neither the
// background nor the frame's lines at the picture's border.
std::vector<char> Mask(kd::Scene& s) {
    const int w = s.image.Width(), h = s.image.Height();
    std::vector<char> m(size_t(w * h), 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            m[size_t(y * w + x)] = s.image.Pixel(x, y) != kBackground;
    return m;
}

// Pixels of a that lie farther than r pixels from every pixel of b.
int Outside(const std::vector<char>& a, const std::vector<char>& b, int w, int h, int r) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y * w + x)])
                continue;
            bool near = false;
            for (int dy = -r; dy <= r && !near; ++dy)
                for (int dx = -r; dx <= r && !near; ++dx) {
                    const int X = x + dx, Y = y + dy;
                    near = X >= 0 && Y >= 0 && X < w && Y < h && b[size_t(Y * w + X)];
                }
            n += !near;
        }
    return n;
}

// Pixels drawn in a whose three by three block is undrawn in b.
int Holes(const std::vector<char>& a, const std::vector<char>& b, int w, int h) {
    int n = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            bool open = a[size_t(y * w + x)];
            for (int dy = -1; dy <= 1 && open; ++dy)
                for (int dx = -1; dx <= 1 && open; ++dx)
                    open = !b[size_t((y + dy) * w + x + dx)];
            n += open;
        }
    return n;
}

void Keep(kd::Scene& s, const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(DV_TEST_TMP) / ("knotform-peer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    s.image.SavePng((dir / (name + ".png")).c_str());
}

} // namespace

TEST(RealFacesDraw, BearingShadesEveryFaceAsOpenCascadeDoes) {
    vgGVariable.angularStep = M_PI / 9.0;
    const std::string path = std::string(DV_DATA_DIR) + "/iges/bearing.iges";
    curvanta_occt::Model model;
    ASSERT_TRUE(model.read(path));
    ASSERT_EQ(model.skipped, 0);
    ASSERT_GT(model.faces.size(), 200u);
    std::vector<VcNurbSf*> faces = Faces(model);

    // Both models moved into the scene's frame, seen from above.
    VcMinMax box;
    box.min = VcPoint3D(1e300, 1e300, 1e300);
    box.max = VcPoint3D(-1e300, -1e300, -1e300);
    std::vector<Tri> theirs = OcctTriangles(path, 0.001 * model.diagonal);
    ASSERT_FALSE(theirs.empty());
    for (const Tri& t : theirs)
        for (const VcPoint3D& p : t.p) {
            box.min = VcPoint3D(std::min(box.min.x, p.x), std::min(box.min.y, p.y),
                                std::min(box.min.z, p.z));
            box.max = VcPoint3D(std::max(box.max.x, p.x), std::max(box.max.y, p.y),
                                std::max(box.max.z, p.z));
        }
    const double scale = std::min(60.0 / (box.max.x - box.min.x), 45.0 / (box.max.y - box.min.y));
    VcPoint3D centre = (box.min + box.max) / 2.0;
    VcTMat fit, move;
    fit.Scale(centre, scale, scale, scale);
    move.Translate(50 - centre.x, 37.5 - centre.y, -centre.z);
    const VcTMat m = fit * move;
    for (Tri& t : theirs)
        for (VcPoint3D& p : t.p)
            m.TransformPoint(&p);

    kd::Scene ours(1, 400, 300, 4);
    ours.gl.backColor = kBackground;
    int meshed = 0;
    for (VcNurbSf* f : faces) {
        VcTMat mm = m;
        f->Transform(mm);
        ours.Add(f);
    }
    ours.doc->SetMBox();
    ours.gl.renderMode = 3;
    ours.Draw(); // fits the view
    ours.gl.WaitUntilDrawThread();
    for (VcNurbSf* f : faces)
        meshed += f->MakeMesh(&ours.gl, 0) == 0 && f->GetMesh() != nullptr;
    EXPECT_EQ(meshed, int(faces.size()));
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    Keep(ours, "bearing-knotform");

    kd::Scene occt(1, 400, 300, 4);
    occt.gl.backColor = kBackground;
    occt.Add(MeshEntity(theirs, kGrey));
    occt.doc->SetMBox();
    occt.gl.renderMode = 3;
    occt.Draw();
    occt.gl.WaitUntilDrawThread();
    Keep(occt, "bearing-occt");

    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> a = Mask(ours), b = Mask(occt);
    const long drawn = std::count(b.begin(), b.end(), 1);
    EXPECT_GT(drawn, 5000);
    // Within three pixels either way: no hole where Open CASCADE has a face,
    // nothing drawn where it has none.
    EXPECT_EQ(Outside(b, a, w, h, 3), 0);
    EXPECT_EQ(Outside(a, b, w, h, 3), 0);
    // Inside the silhouette no face is missing: faces meshed one by one
    // may leave a crack of a pixel along a shared edge, but no three by
    // three block is left at the background where Open CASCADE draws.
    EXPECT_EQ(Holes(b, a, w, h), 0);
}
