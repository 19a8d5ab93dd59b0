#pragma once
// What the tests that hold our shaded pictures against Open CASCADE share:
// its triangles drawn through our GL as one mesh entity, the headless
// shading of a scene, and the comparison of two pictures' silhouettes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/OcctPeerShape.h"
#include "corvane/VcEntity.h"
#include "corvane/VcGroup.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

namespace occtpeer {

constexpr uint32_t kGrey = 0xB0B0B0;
// A background no shaded pixel has: a face seen from behind shades dark
// but is drawn.
constexpr uint32_t kBackground = 0x603010;

// A drawable entity holding the triangles as its mesh.
inline VcSurface* MeshEntity(const std::vector<Tri>& tris, uint32_t colour = kGrey) {
    auto* list = new VcFacetList;
    VcTriSet* set = list->AddFirmTriSet(int(tris.size()), int(3 * tris.size()));
    for (size_t t = 0; t < tris.size(); ++t) {
        VcPoint3D n = (tris[t].p[1] - tris[t].p[0]) ^ (tris[t].p[2] - tris[t].p[0]);
        const VcPoint3D unit = n.GetLength() > 0 ? n.UnitVec() : VcPoint3D(0, 0, 1);
        for (int k = 0; k < 3; ++k) {
            const VcVertexRef v = set->vertices[3 * t + size_t(k)];
            v.position = tris[t].p[k];
            v.normal = unit;
            set->triangles[t].vertexIndex[k] = int(3 * t) + k;
        }
    }
    short mode = 0;
    list->ReOrder1(set, mode);
    list->SetMBox();
    auto* e = new VcSurface;
    e->SetMesh(list);
    e->SetColor(colour);
    return e;
}

// The matrix that moves the triangles' box into the middle of the scene's
// frame, seen from above; the triangles are moved with it.
inline VcTMat FitToScene(std::vector<Tri>& tris) {
    VcPoint3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const Tri& t : tris)
        for (const VcPoint3D& p : t.p) {
            lo = VcPoint3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = VcPoint3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    const double scale =
        std::min(60.0 / std::max(hi.x - lo.x, 1e-9), 45.0 / std::max(hi.y - lo.y, 1e-9));
    VcPoint3D centre = (lo + hi) / 2.0;
    VcTMat fit, move;
    fit.Scale(centre, scale, scale, scale);
    move.Translate(50 - centre.x, 37.5 - centre.y, -centre.z);
    const VcTMat m = fit * move;
    for (Tri& t : tris)
        for (VcPoint3D& p : t.p)
            m.TransformPoint(&p);
    return m;
}

// The surfaces of an entity and of the groups in it.
inline void Surfaces(VcEntity* e, std::vector<VcSurface*>& out) {
    if (auto* s = dynamic_cast<VcSurface*>(e)) {
        out.push_back(s);
        return;
    }
    if (auto* g = dynamic_cast<VcGroup*>(e)) {
        unsigned int* pos = g->children.GetHeadPosition();
        while (pos)
            Surfaces(static_cast<VcEntity*>(g->children.GetNext(pos)), out);
    }
}

// The scene shaded on the background, the view fitted to its model.
inline void Shade(kd::Scene& s) {
    s.gl.backColor = kBackground;
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
}

// The pixels of the picture that something is drawn on: neither the
// background nor the frame's lines at the picture's border.
inline std::vector<char> Mask(kd::Scene& s) {
    const int w = s.image.Width(), h = s.image.Height();
    std::vector<char> m(size_t(w * h), 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            m[size_t(y * w + x)] = s.image.Pixel(x, y) != kBackground;
    return m;
}

// Pixels of a that lie farther than r pixels from every pixel of b.
inline int Outside(const std::vector<char>& a, const std::vector<char>& b, int w, int h, int r) {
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
inline int Holes(const std::vector<char>& a, const std::vector<char>& b, int w, int h) {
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

#ifdef DV_TEST_TMP
// The picture kept as name.png in the folder dir under the tests' scratch
// folder, to look at when a comparison fails.
inline void Keep(kd::Scene& s, const std::string& dir, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(DV_TEST_TMP) / dir;
    std::filesystem::create_directories(folder);
    s.image.SavePng((folder / (name + ".png")).c_str());
}
#endif

} // namespace occtpeer
