// Real IGES files through the reader, held against Open CASCADE's reading
// of them: the same number of faces, and the shaded picture of ours has the
// silhouette of Open CASCADE's own mesh drawn through the same view, with no
// face missing inside it.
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
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "VcIgesReader.h"
#include "corvane/VcGroup.h"
#include "corvane/VgGVariable.h"
#include "neutralis/VcIGES.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

// Mesa's driver leaks the selection stage of every context that picked,
// fontconfig keeps its caches to the end of the process, and Open CASCADE
// its allocator's pools.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libTKernel.so\n";
}

namespace {

using neutralis::detail::VcIgesReader;

constexpr uint32_t kGrey = 0xB0B0B0;
constexpr uint32_t kBackground = 0x603010;

struct Tri {
    VcPoint3D p[3];
};

struct Peer {
    int faces = 0;
    std::vector<Tri> triangles;
};

// Open CASCADE's faces of the file, meshed at a thousandth of the diagonal.
Peer ReadPeer(const std::string& path) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    Peer out;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return out;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    const double diagonal = std::sqrt(box.SquareExtent());
    BRepMesh_IncrementalMesh mesher(shape, 0.001 * diagonal, Standard_False, 0.5, Standard_False);
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        ++out.faces;
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull())
            continue;
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            int n[3];
            tri->Triangle(k).Get(n[0], n[1], n[2]);
            Tri t;
            for (int i = 0; i < 3; ++i) {
                const gp_Pnt p = tri->Node(n[i]).Transformed(loc.Transformation());
                t.p[i] = VcPoint3D(p.X(), p.Y(), p.Z());
            }
            out.triangles.push_back(t);
        }
    }
    return out;
}

VcSurface* MeshEntity(const std::vector<Tri>& tris) {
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
    e->SetColor(kGrey);
    return e;
}

// The surfaces of an entity and of the groups in it.
void Faces(VcEntity* e, std::vector<VcSurface*>& out) {
    if (auto* s = dynamic_cast<VcSurface*>(e)) {
        out.push_back(s);
        return;
    }
    if (auto* g = dynamic_cast<VcGroup*>(e)) {
        unsigned int* pos = g->children.GetHeadPosition();
        while (pos)
            Faces(static_cast<VcEntity*>(g->children.GetNext(pos)), out);
    }
}

std::vector<char> Mask(kd::Scene& s) {
    const int w = s.image.Width(), h = s.image.Height();
    std::vector<char> m(size_t(w * h), 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            m[size_t(y * w + x)] = s.image.Pixel(x, y) != kBackground;
    return m;
}

// Pixels of a farther than r pixels from every pixel of b.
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
        std::filesystem::path(DV_TEST_TMP) / ("neutralis-peer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    s.image.SavePng((dir / (name + ".png")).c_str());
}

class IgesShaded : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(IgesShaded, FacesAndSilhouetteAsOpenCascadeReadsThem) {
    vgGVariable.angularStep = M_PI / 9.0;
    const std::string path = std::string(DV_DATA_DIR) + "/iges/" + GetParam();
    Peer peer = ReadPeer(path);
    ASSERT_GT(peer.faces, 0);

    VcIGES doc(path.c_str());
    VcIgesReader reader(path, &doc, true);
    ASSERT_EQ(reader.Open(), 0);
    reader.Parse(nullptr);
    std::vector<VcEntity*> entities;
    unsigned int* pos = doc.entList->GetHeadPosition();
    while (pos)
        entities.push_back(static_cast<VcEntity*>(doc.entList->GetNext(pos)));
    doc.entList->RemoveAll(); // the scene takes them
    std::vector<VcSurface*> faces;
    for (VcEntity* e : entities)
        Faces(e, faces);
    EXPECT_EQ(int(faces.size()), peer.faces);

    // Both into the scene's frame, seen from above.
    VcMinMax box;
    box.min = VcPoint3D(1e300, 1e300, 1e300);
    box.max = VcPoint3D(-1e300, -1e300, -1e300);
    for (const Tri& t : peer.triangles)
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
    for (Tri& t : peer.triangles)
        for (VcPoint3D& p : t.p)
            m.TransformPoint(&p);

    kd::Scene ours(1, 400, 300, 4);
    ours.gl.backColor = kBackground;
    for (VcEntity* e : entities) {
        VcTMat mm = m;
        static_cast<Vc3DEntity*>(e)->Transform(mm);
        ours.Add(static_cast<Vc3DEntity*>(e));
    }
    for (VcSurface* f : faces)
        f->SetColor(kGrey);
    ours.doc->SetMBox();
    ours.gl.renderMode = 3;
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    int meshed = 0;
    for (VcSurface* f : faces)
        meshed += f->MakeMesh(&ours.gl, 0) == 0 && f->GetMesh() != nullptr;
    EXPECT_EQ(meshed, int(faces.size()));
    ours.Draw();
    ours.gl.WaitUntilDrawThread();
    Keep(ours, std::string(GetParam()) + "-neutralis");

    kd::Scene occt(1, 400, 300, 4);
    occt.gl.backColor = kBackground;
    occt.Add(MeshEntity(peer.triangles));
    occt.doc->SetMBox();
    occt.gl.renderMode = 3;
    occt.Draw();
    occt.gl.WaitUntilDrawThread();
    Keep(occt, std::string(GetParam()) + "-occt");

    const int w = ours.image.Width(), h = ours.image.Height();
    const std::vector<char> a = Mask(ours), b = Mask(occt);
    EXPECT_GT(std::count(b.begin(), b.end(), 1), 5000);
    EXPECT_EQ(Outside(b, a, w, h, 3), 0);
    EXPECT_EQ(Outside(a, b, w, h, 3), 0);
    EXPECT_EQ(Holes(b, a, w, h), 0);
}

INSTANTIATE_TEST_SUITE_P(Data, IgesShaded, ::testing::Values("bearing.iges", "hammer.iges"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });
