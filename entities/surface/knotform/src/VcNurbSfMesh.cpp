// The mesh of a trimmed NURBS face: the (u, v) loops through the trimmed-
// surface mesher, the model-space loops through the closed-surface mesher
// when that fails, the vertices evaluated on the surface.
#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "KfSupport.h"
#include "corvane/VcGL.h"
#include "corvane/VgMessage.h"
#include "curvanta/closed_mesh.h"
#include "curvanta/trim_loops.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/stop_check.h"
#include "curvanta/tessellate.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

using knotform::detail::Members;

namespace {

// The pool of one meshing and the curve copies handed to the meshers.
class MeshWork {
public:
    MeshWork() { AssignNULLMem(&pool); }
    ~MeshWork() {
        FreeCurves();
        EmptyMemory(&pool);
    }
    MeshWork(const MeshWork&) = delete;
    MeshWork& operator=(const MeshWork&) = delete;

    // The loops' curves of one kind (the (u, v) or the model-space ones) as
    // the meshers' arrays. Curves that cannot be converted are left out and
    // the counts say what the arrays hold; an inner loop left without
    // curves is given up. False when memory runs out.
    bool Build(VcLoop* outer, VcLoop** inner, int innerCount, bool param) {
        FreeCurves();
        std::vector<VK_CURVE*> o = Copies(outer, param);
        outerArr = Alloc2PtCv(int(o.size()) - 1 < 0 ? 0 : int(o.size()) - 1, &pool);
        if (!outerArr)
            return false;
        std::copy(o.begin(), o.end(), outerArr);
        lastOuter = int(o.size()) - 1;
        std::vector<std::vector<VK_CURVE*>> holes;
        for (int i = 0; inner && i < innerCount; ++i) {
            std::vector<VK_CURVE*> h = Copies(inner[i], param);
            if (!h.empty())
                holes.push_back(std::move(h));
        }
        lastInner = int(holes.size()) - 1;
        innerLasts.assign(holes.size(), 0);
        innerArr = nullptr;
        if (!holes.empty()) {
            innerArr = Alloc3PtCv(lastInner, &pool);
            if (!innerArr)
                return false;
            for (size_t i = 0; i < holes.size(); ++i) {
                innerArr[i] = Alloc2PtCv(int(holes[i].size()) - 1, &pool);
                if (!innerArr[i])
                    return false;
                std::copy(holes[i].begin(), holes[i].end(), innerArr[i]);
                innerLasts[i] = int(holes[i].size()) - 1;
            }
        }
        return true;
    }

    // One mesher call on the surface at the tolerances.
    template <class Mesher>
    short Run(Mesher mesher, VK_SURFACE* surface, double chordTol, double cellTol) {
        VK_CURVE*** outerPtr = &outerArr;
        VK_CURVE**** innerPtr = innerArr ? &innerArr : nullptr;
        int* lastsPtr = innerLasts.empty() ? nullptr : innerLasts.data();
        int** lastsPtrPtr = lastsPtr ? &lastsPtr : nullptr;
        lastTriangle = -1;
        lastVertex = -1;
        return mesher(surface, outerPtr, innerPtr, 0, &lastOuter, &lastInner, lastsPtrPtr, chordTol,
                      cellTol, 1e-6, &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, &pool);
    }

    vk_mem pool;
    VK_CURVE** outerArr = nullptr;
    VK_CURVE*** innerArr = nullptr;
    int lastOuter = -1;
    int lastInner = -1;
    std::vector<int> innerLasts;
    double* u = nullptr;
    double* v = nullptr;
    int* t0 = nullptr;
    int* t1 = nullptr;
    int* t2 = nullptr;
    int lastVertex = -1;
    int lastTriangle = -1;

private:
    std::vector<VK_CURVE*> Copies(VcLoop* loop, bool param) {
        std::vector<VK_CURVE*> out;
        if (!loop)
            return out;
        for (VcEntity* e : Members(param ? loop->paramCurves : loop->modelCurves)) {
            VK_CURVE* cv = nullptr;
            if (auto* n = dynamic_cast<VcNurbCv*>(e))
                cv = n->curve ? bsp_cvcopy(n->curve) : nullptr;
            else
                cv = VcNurbSf::ConvertToNurbCv(dynamic_cast<VcCurve*>(e));
            if (cv) {
                out.push_back(cv);
                copies_.push_back(cv);
            }
        }
        return out;
    }
    void FreeCurves() {
        for (VK_CURVE* cv : copies_)
            bsp_cvdel(cv);
        copies_.clear();
    }
    std::vector<VK_CURVE*> copies_;
};

// Mesh vertices where the surface has no normal (a pole) take the mean of
// the normals of the triangles around them.
void NormalsFromFaces(VcTriSet& set, const std::vector<char>& missing) {
    std::vector<VcPoint3D> sum(set.vertexCount);
    for (unsigned t = 0; t < set.triangleCount; ++t)
        for (int k : set.triangles[t].vertexIndex)
            if (k >= 0 && unsigned(k) < set.vertexCount && missing[size_t(k)])
                sum[size_t(k)] = sum[size_t(k)] + set.triangles[t].normal;
    for (unsigned i = 0; i < set.vertexCount; ++i)
        if (missing[i] && sum[i].GetLength() > 0.0)
            set.vertices[i].normal = sum[i].UnitVec();
}

// The trimmed-surface mesher's work grows as the tolerance falls, without
// bound: at a view tolerance far below the face's size (a close zoom, a
// tiny tolerance) one face could take minutes. Its triangles are bounded:
// a probe at a coarse tolerance foretells the count at the one wanted
// (about inversely proportional on a curved face), and a tolerance that
// would pass the bound is raised to one that keeps within it.
constexpr int kMaxFaceTriangles = 200000;
// The flatness the grid's cells are held to, as a share of the chord
// tolerance: a cell's two triangles stray from the surface by about its
// flatness, which at twice the tolerance would take the mesh twice as far
// off the surface as the view asks.
constexpr double kCellShare = 1.0;
constexpr double kProbeShare = 1e-3; // of the face's size

double BoundedTolerance(VcLoop* outer, VcLoop** inner, int innerCount, VK_SURFACE* surface,
                        double tol, double size) {
    const double probe = kProbeShare * size;
    if (!(probe > tol) || !std::isfinite(probe))
        return tol;
    MeshWork work;
    VK_SURFACE* copy = work.Build(outer, inner, innerCount, true) ? bsp_sfcopy(surface) : nullptr;
    if (!copy)
        return tol;
    const short status = work.Run(TessTrimNurbSf, copy, probe, kCellShare * probe);
    const double count = status == 0 ? double(work.lastTriangle + 1) : 0.0;
    bsp_sfdel(copy);
    if (!(count > 0) || count * probe / tol <= kMaxFaceTriangles)
        return tol;
    return probe * count / kMaxFaceTriangles;
}

} // namespace

short VcNurbSf::MakeMesh(VcGL* gl, double) {
    if (!gl || !surface || !outerLoop)
        return 1;
    double tol = gl->GetCurWinDrawTol();
    double area = 0.0, lengthU = 0.0, lengthV = 0.0;
    EstiMakeSfArea(surface, &area, &lengthU, &lengthV);
    if (!(tol >= 1e-5))
        tol = CalcTolerance(0.7, area);
    if (!(tol >= 1e-5) || !std::isfinite(tol))
        return 1;

    // An aborted pass gives the face up in the middle of its mesh; the
    // document meshes it again with the next pass.
    const curvanta::StopCheck stop([gl] { return gl->DrawAborted(); });
    MeshWork work;
    if (!work.Build(outerLoop, innerLoops, innerCount, true))
        return 1;
    const double wanted = tol;
    tol = BoundedTolerance(outerLoop, innerLoops, innerCount, surface, tol,
                           std::sqrt(std::max(area, 0.0)));
    VK_SURFACE* copy = bsp_sfcopy(surface);
    if (!copy)
        return 1;
    short status = work.Run(TessTrimNurbSf, copy, tol, kCellShare * tol);
    if (status != 0 && !gl->DrawAborted()) {
        // The closed-surface mesher works from the model-space loops, which
        // need no (u, v) curves that stay on one side of a seam.
        if (!work.Build(outerLoop, innerLoops, innerCount, false)) {
            bsp_sfdel(copy);
            return 1;
        }
        status = work.Run(TessTrimClosedNurbSf, copy, 0.5 * tol, kCellShare * tol);
    }
    if (status != 0 && gl->DrawAborted()) {
        bsp_sfdel(copy);
        return 1;
    }
    if (status != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "NURBS surface %u: no mesh, drawn as wire frame\n",
                      unsigned(GetID()));
        VgObjTrace(text);
        bsp_sfdel(copy);
        return 1;
    }
    if (work.lastTriangle >= 0 && work.lastVertex >= 0) {
        auto* list = new VcFacetList;
        VcTriSet* set = list->AddFirmTriSet(work.lastTriangle + 1, work.lastVertex + 1);
        if (!set) {
            delete list;
            bsp_sfdel(copy);
            return 1;
        }
        std::vector<char> missing(size_t(work.lastVertex) + 1, 0);
        for (int i = 0; i <= work.lastVertex; ++i) {
            const VcVertexRef vtx = set->vertices[i];
            const double u = work.u[i], v = work.v[i];
            if (u == DBL_MAX || v == DBL_MAX)
                continue;
            VK_POINT point, du, dv, normal;
            if (bsp_sfPtNNorm(copy, u, v, &point, &du, &dv, &normal) == 0) {
                vtx.position = MakeClassPt(point);
                vtx.normal = MakeClassPt(normal);
            } else if (VK_NURB_CalcPtNurbSf(copy, u, v, 1, 1, &point) == 0) {
                vtx.position = MakeClassPt(point);
                missing[size_t(i)] = 1;
            }
        }
        for (int t = 0; t <= work.lastTriangle; ++t) {
            const VcTriangleRef tri = set->triangles[t];
            tri.vertexIndex[0] = work.t0[t];
            tri.vertexIndex[1] = work.t1[t];
            tri.vertexIndex[2] = work.t2[t];
        }
        short mode = 0;
        list->ReOrder1(set, mode);
        NormalsFromFaces(*set, missing);
        list->SetMBox();
        gl->meshedTriangles += list->TriangleCount();
        SetMesh(list); // in the entity's colour
    }
    bsp_sfdel(copy);
    if (tol > wanted) {
        // Numbers with a point whatever the user's locale.
        auto number = [](double v) {
            char digits[32];
            const auto r =
                std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
            return std::string(digits, r.ptr);
        };
        std::string text = "NURBS surface " + std::to_string(GetID()) + ": meshed at tolerance " +
                           number(tol) + ", not " + number(wanted) +
                           ": the finer mesh would pass " + std::to_string(kMaxFaceTriangles) +
                           " triangles\n";
        VgObjTrace(text.data());
    }
    return 0;
}
