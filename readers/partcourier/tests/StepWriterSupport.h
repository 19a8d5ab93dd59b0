#pragma once
// What the STEP writer's tests share: faces of planes and cylinders bounded
// by NURBS curve entities, a model of documents holding them, a save through
// the entry, and Open CASCADE's reading of a file (tools/occt-peer).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "curvanta/analytic_makers.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcLoop.h"

namespace writetest {

inline VcLoop* Loop(std::initializer_list<VK_CURVE*> curves) {
    auto* loop = new VcLoop();
    loop->modelCurves = new VcList();
    for (VK_CURVE* c : curves) {
        auto* e = new VcNurbCv();
        e->curve = c;
        loop->modelCurves->AddTail(static_cast<VcEntity*>(e));
    }
    return loop;
}

inline VK_CURVE* Line(VK_POINT a, VK_POINT b) {
    return bsp_makeline(a, b);
}

// A plane face through the corners in order (counter-clockwise seen from
// the side the normal points to).
inline VcPrimSf* PlaneFace(const std::vector<VK_POINT>& corners, VK_POINT normal, VK_POINT ref) {
    VK_PRIMPLANE* p = VcPrimSf::GetVK_PRIMPLANE();
    p->location = corners[0];
    p->axis = normal;
    p->refDirection = ref;
    p->sense = 1;
    auto* loop = new VcLoop();
    loop->modelCurves = new VcList();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        auto* e = new VcNurbCv();
        e->curve = Line(corners[i], corners[(i + 1) % corners.size()]);
        loop->modelCurves->AddTail(static_cast<VcEntity*>(e));
    }
    return new VcPrimSf(p, VD_PRIM_PLANE, loop, nullptr, 0);
}

// The six outward faces of the box from (0, 0, 0) to (a, b, c).
inline std::vector<VcPrimSf*> BoxFaces(double a, double b, double c) {
    const VK_POINT P[8] = {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0},
                           {0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c}};
    auto f = [&](int i, int j, int k, int l, VK_POINT n, VK_POINT r) {
        return PlaneFace({P[i], P[j], P[k], P[l]}, n, r);
    };
    return {f(0, 3, 2, 1, {0, 0, -1}, {1, 0, 0}), f(4, 5, 6, 7, {0, 0, 1}, {1, 0, 0}),
            f(0, 1, 5, 4, {0, -1, 0}, {1, 0, 0}), f(1, 2, 6, 5, {1, 0, 0}, {0, 1, 0}),
            f(2, 3, 7, 6, {0, 1, 0}, {1, 0, 0}),  f(3, 0, 4, 7, {-1, 0, 0}, {0, 1, 0})};
}

// A closed cylinder (semiAngle 0) or cone frustum of radius r at z = 0 and
// height h about the z axis: the side (one loop: bottom circle, seam up,
// top circle backwards, seam down) and the two discs.
inline std::vector<VcPrimSf*> ConeFaces(double r, double h, double semiAngleDegrees) {
    const double rTop = r + h * std::tan(semiAngleDegrees * M_PI / 180.0);
    const VK_POINT c0{0, 0, 0}, c1{0, 0, h}, s0{r, 0, 0}, s1{rTop, 0, h};
    const VK_POINT up{0, 0, 1}, down{0, 0, -1};
    VK_CONE* cone = VcPrimSf::GetVK_CONE();
    cone->location = c0;
    cone->axis = up;
    cone->refDirection = {1, 0, 0};
    cone->semiAngle = semiAngleDegrees;
    cone->radius = r;
    cone->sense = 1;
    auto* side = new VcPrimSf(cone, semiAngleDegrees == 0 ? VD_PRIM_CYLINDER : VD_PRIM_CONE,
                              Loop({bsp_makecircle(c0, s0, up), Line(s0, s1),
                                    bsp_makecircle(c1, s1, down), Line(s1, s0)}),
                              nullptr, 0);
    VK_PRIMPLANE* bottom = VcPrimSf::GetVK_PRIMPLANE();
    *bottom = {{c0, down, {1, 0, 0}}, 1};
    VK_PRIMPLANE* top = VcPrimSf::GetVK_PRIMPLANE();
    *top = {{c1, up, {1, 0, 0}}, 1};
    return {side,
            new VcPrimSf(bottom, VD_PRIM_PLANE, Loop({bsp_makecircle(c0, s0, down)}), nullptr, 0),
            new VcPrimSf(top, VD_PRIM_PLANE, Loop({bsp_makecircle(c1, s1, up)}), nullptr, 0)};
}

// A document of the entities, appended to the model.
inline VcFile* AddDocument(VcModel& model, const std::vector<VcPrimSf*>& faces) {
    auto* doc = new VcFile();
    for (VcPrimSf* f : faces)
        doc->AddEntity(f);
    model.files.AddTail(doc);
    return doc;
}

// SaveSTEP on a copy of the path in a buffer of exactly its size.
inline short Save(const std::string& path, VcModel* model) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    return SaveSTEP(buffer.data(), 2, model);
}

// Open CASCADE's reading of a file.
struct PeerView {
    bool ran = false;
    int status = -1;
    int faces = -1, shells = -1, solids = -1, valid = -1;
    double box[6] = {};
    std::string first;
};

inline std::string PeerPath() {
    return dvtest::OcctPeerPath();
}

inline PeerView Peer(const std::string& file) {
    const dvtest::OcctPeerReport r = dvtest::RunOcctPeer(file);
    PeerView v;
    v.ran = r.ran;
    v.status = r.status;
    v.first = r.first;
    std::copy(r.box, r.box + 6, v.box);
    v.faces = r.faces;
    v.shells = r.shells;
    v.solids = r.solids;
    v.valid = r.valid;
    return v;
}

inline double Diagonal(const double* box) {
    return std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                     (box[5] - box[2]) * (box[5] - box[2]));
}

inline std::filesystem::path Folder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace writetest
