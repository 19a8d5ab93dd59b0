// The mesh of an analytic face: its loops sampled into model-space
// polylines, handed to the facetter of its kind and triangulated there.
#include "knotform/VcPrimSf.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "corvane/VcGL.h"
#include "corvane/VgMessage.h"
#include "massform/VcCurve.h"
#include "shapelet/WorkCone.h"
#include "shapelet/WorkCylinder.h"
#include "shapelet/WorkDegenTorus.h"
#include "shapelet/WorkEllipCone.h"
#include "shapelet/WorkEllipCylinder.h"
#include "shapelet/WorkPlane.h"
#include "shapelet/WorkSphere.h"
#include "shapelet/WorkTorus.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

// The loops are sampled finer than the mesh: a triangle at the face's
// boundary strays from the surface by the chord of its loop edge as well as
// by that of its cell, and once the faces are closed along their edges by
// the points its neighbour holds there.
constexpr double kLoopShare = 0.35;

// Each model curve's approximating polyline at tol, appended point by point;
// a point equal to the last one kept (the joint of two curves) is dropped.
// With keep, each curve gets its own polyline back afterwards: the view
// draws that one.
void SampleLoop(VcLoop* loop, double tol, WorkPolyline3d& into, bool keep = false) {
    unsigned int* pos = loop && loop->modelCurves ? loop->modelCurves->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(loop->modelCurves->GetNext(pos));
        if (!e)
            continue;
        auto* curve = dynamic_cast<VcCurve*>(e);
        VS_3DPOLYLINE own{0, nullptr};
        const double ownTolerance = curve ? curve->tolerance : 0.0;
        if (keep && curve) {
            own = curve->poly;
            curve->poly = {0, nullptr};
        }
        e->MakeAproxPoly(tol);
        for (int i = 0; curve && curve->IsPolyExist() && i < curve->poly.count; ++i) {
            auto* p = new VcPoint3D(curve->poly.points[i]);
            if (!into.add(p))
                delete p;
        }
        if (keep && curve) {
            curve->FreePoly();
            curve->poly = own;
            curve->tolerance = ownTolerance;
        }
    }
}

std::unique_ptr<WorkSurface> MakeFacetter(const VcPrimSf& f, VK_BOX& box) {
    switch (f.kind) {
    case VD_PRIM_PLANE:
        return std::make_unique<WorkPlane>(f.plane, box);
    case VD_PRIM_CYLINDER:
        return std::make_unique<WorkCylinder>(f.cone, box);
    case VD_PRIM_CONE:
        return std::make_unique<WorkCone>(f.cone, box);
    case VD_PRIM_SPHERE:
        return std::make_unique<WorkSphere>(f.sphere);
    case VD_PRIM_TORUS:
        return std::make_unique<WorkTorus>(f.torus);
    case VD_PRIM_ELLIPCONE:
        return std::make_unique<WorkEllipCone>(f.ellipCone, box);
    case VD_PRIM_ELLIPCYLINDER:
        return std::make_unique<WorkEllipCylinder>(f.ellipCone, box);
    case VD_PRIM_DEGENTORUS:
        return std::make_unique<WorkDegenTorus>(f.degenTorus);
    default:
        return nullptr;
    }
}

// The boundary polylines of one meshing, their points deleted with them.
class Boundary {
public:
    Boundary(WorkPolyline3d* lines, int count) : lines_(lines), count_(count) {}
    ~Boundary() {
        for (int i = 0; lines_ && i < count_; ++i)
            lines_[i].deletePoints();
        delete[] lines_;
    }
    Boundary(const Boundary&) = delete;
    Boundary& operator=(const Boundary&) = delete;
    WorkPolyline3d* lines() const { return lines_; }

private:
    WorkPolyline3d* lines_;
    int count_;
};

} // namespace

short VcPrimSf::SetEdge(double tol, WorkPolyline3d** out) {
    const int count = int(innerCount > 0 ? innerCount : 0) + 1;
    auto* lines = new WorkPolyline3d[size_t(count)];
    for (int i = 0; i < count; ++i)
        lines[i].setAutoDelete(1);
    if (outerLoop)
        SampleLoop(outerLoop, tol, lines[0]);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        SampleLoop(innerLoops[i], tol, lines[i + 1]);
    *out = lines;
    return 0;
}

std::unique_ptr<WorkSurface> VcPrimSf::BoundFacetter(double tol) {
    const int count = int(innerCount > 0 ? innerCount : 0) + 1;
    Boundary boundary(new WorkPolyline3d[size_t(count)], count);
    for (int i = 0; i < count; ++i)
        boundary.lines()[i].setAutoDelete(1);
    SampleLoop(outerLoop, tol, boundary.lines()[0], true);
    for (int i = 0; innerLoops && i < innerCount; ++i)
        SampleLoop(innerLoops[i], tol, boundary.lines()[i + 1], true);
    VK_BOX box{mbox.min.x, mbox.min.y, mbox.min.z, mbox.max.x, mbox.max.y, mbox.max.z};
    std::unique_ptr<WorkSurface> facetter = MakeFacetter(*this, box);
    if (!facetter)
        return nullptr;
    if (loopsByRole_)
        facetter->OrientLoops(count, boundary.lines());
    facetter->setEdge(count, boundary.lines());
    if (kind == VD_PRIM_TORUS)
        facetter->CheckVibNCorrect(0);
    return facetter;
}

VcFacetList* VcPrimSf::Facet(double tol, VcGL* gl) {
    const int count = int(innerCount > 0 ? innerCount : 0) + 1;
    // Loops closer together than their chords stray (a sliver, a hole just
    // inside the rim) give polylines that cross, which no triangulation
    // fills: such a face is meshed again with its loops sampled finer.
    constexpr int kRefinements = 3;
    constexpr double kFiner = 1.0 / 8.0;
    double share = kLoopShare;
    for (int attempt = 0;; ++attempt, share *= kFiner) {
        WorkPolyline3d* lines = nullptr;
        if (SetEdge(tol * share, &lines) != 0)
            return nullptr;
        Boundary boundary(lines, count);
        // The box of the polylines just made: the facetters size their
        // domains by it.
        VcSurface::SetMBox();
        VK_BOX box{mbox.min.x, mbox.min.y, mbox.min.z, mbox.max.x, mbox.max.y, mbox.max.z};
        std::unique_ptr<WorkSurface> facetter = MakeFacetter(*this, box);
        if (!facetter)
            return nullptr;
        if (loopsByRole_)
            facetter->OrientLoops(count, lines);
        facetter->setEdge(count, lines);
        if (gl)
            facetter->stopCheck = [gl] { return gl->DrawAborted(); };
        if (kind == VD_PRIM_TORUS)
            facetter->CheckVibNCorrect(0);
        const bool last = attempt == kRefinements;
        facetter->traceGaps = last;
        VcSObjList triangles;
        if (facetter->triangulate(&triangles, tol) != 0)
            return nullptr;
        auto* set = static_cast<VcTriSet*>(triangles.firstElement());
        if (!last && facetter->unmeshedPolygons() > 0) {
            delete set;
            continue;
        }
        auto* list = new VcFacetList;
        short mode = 0;
        list->ReOrder(set, mode);
        list->SetMBox();
        return list;
    }
}

short VcPrimSf::MakeMesh(VcGL* gl, double) {
    if (!gl)
        return 1;
    const double tol = gl->GetCurWinDrawTol();
    if (!(tol >= WorkSurface::kMinTolerance) || kind < VD_PRIM_PLANE || kind > VD_PRIM_DEGENTORUS)
        return 1;
    if (kind == VD_PRIM_CONE && !(cone && std::fabs(cone->semiAngle) < 90.0 - 1e-9)) {
        // A right angle flattens the cone into a plane its facetter would
        // stretch without bound.
        char text[96];
        std::snprintf(text, sizeof text,
                      "Conical surface %u: a semi-angle of 90 degrees gives no mesh\n",
                      unsigned(GetID()));
        VgObjTrace(text);
        return 1;
    }
    VcFacetList* list = Facet(tol, gl);
    if (!list)
        return 1;
    gl->meshedTriangles += list->TriangleCount();
    SetMesh(list);
    SetMBox();
    return 0;
}
