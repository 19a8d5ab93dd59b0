#include "OcctPlate.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "curvanta/tessellate.h"

namespace curvanta_occt {

namespace {

constexpr double kPitch = 10.0;

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

VK_CURVE* line(double x0, double y0, double x1, double y1, vk_mem* pool) {
    VK_CURVE* cv = AllocNurbCv(1, 1, 3, pool);
    cv->cpts->data[0] = {x0, y0, VK_NO_Z, VK_NO_WEIGHT};
    cv->cpts->data[1] = {x1, y1, VK_NO_Z, VK_NO_WEIGHT};
    const double U[4] = {0, 0, 1, 1};
    std::copy(U, U + 4, cv->knots->data);
    return cv;
}

// The circle about (cx, cy), clockwise: a rational quadratic of four
// quarters.
VK_CURVE* clockwiseCircle(double cx, double cy, double r, vk_mem* pool) {
    const double w = std::sqrt(0.5);
    const double px[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double py[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    VK_CURVE* cv = AllocNurbCv(8, 2, 11, pool);
    for (int i = 0; i < 9; ++i) {
        const double wi = i % 2 == 1 ? w : 1.0;
        cv->cpts->data[i] = {wi * (cx + r * px[i]), wi * (cy + r * py[i]), VK_NO_Z, wi};
    }
    const double U[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    std::copy(U, U + 12, cv->knots->data);
    return cv;
}

} // namespace

struct Plate::Impl {
    vk_mem pool;
    VK_SURFACE* plane = nullptr;
    std::vector<VK_CURVE*> outer;
    std::vector<VK_CURVE*> holes;
    TopoDS_Face face;
    Impl() { AssignNULLMem(&pool); }
    ~Impl() { EmptyMemory(&pool); }
};

Plate::Plate(int side, double radius)
    : side_(side), radius_(radius), impl_(std::make_unique<Impl>()) {
    const double L = kPitch * side;
    vk_mem* pool = &impl_->pool;
    VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, pool);
    sf->net->rows[0][0] = {0, 0, 0, VK_NO_WEIGHT};
    sf->net->rows[1][0] = {L, 0, 0, VK_NO_WEIGHT};
    sf->net->rows[0][1] = {0, L, 0, VK_NO_WEIGHT};
    sf->net->rows[1][1] = {L, L, 0, VK_NO_WEIGHT};
    const double K[4] = {0, 0, L, L};
    std::copy(K, K + 4, sf->knotsU->data);
    std::copy(K, K + 4, sf->knotsV->data);
    impl_->plane = sf;
    impl_->outer = {line(0, 0, L, 0, pool), line(L, 0, L, L, pool), line(L, L, 0, L, pool),
                    line(0, L, 0, 0, pool)};
    BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(L, 0, 0), gp_Pnt(L, L, 0),
                                      gp_Pnt(0, L, 0), Standard_True);
    BRepBuilderAPI_MakeFace maker(gp_Pln(gp::XOY()), square.Wire());
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double cx = kPitch * (i + 0.5), cy = kPitch * (j + 0.5);
            impl_->holes.push_back(clockwiseCircle(cx, cy, radius, pool));
            gp_Circ circle(gp_Ax2(gp_Pnt(cx, cy, 0), gp::DZ()), radius);
            TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle));
            wire.Reverse();
            maker.Add(wire);
        }
    }
    impl_->face = maker.Face();
}

Plate::~Plate() = default;

double Plate::deviation(const std::vector<VK_POINT>& points,
                        const std::vector<std::array<int, 3>>& triangles) const {
    // Boundary edges belong to one triangle.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : triangles) {
        for (int k = 0; k < 3; ++k) {
            const int a = t[k], b = t[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    const double L = kPitch * side_;
    double worst = 0.0;
    for (const auto& [edge, count] : uses) {
        if (count != 1) {
            continue;
        }
        const double x = 0.5 * (points[edge.first].x + points[edge.second].x);
        const double y = 0.5 * (points[edge.first].y + points[edge.second].y);
        const int i = std::clamp(static_cast<int>(x / kPitch), 0, side_ - 1);
        const int j = std::clamp(static_cast<int>(y / kPitch), 0, side_ - 1);
        const double toHole =
            std::fabs(std::hypot(x - kPitch * (i + 0.5), y - kPitch * (j + 0.5)) - radius_);
        const double toSide = std::min(std::min(std::fabs(x), std::fabs(L - x)),
                                       std::min(std::fabs(y), std::fabs(L - y)));
        worst = std::max(worst, std::min(toHole, toSide));
    }
    return worst;
}

void Plate::measure(const std::vector<VK_POINT>& points, const int* t0, const int* t1,
                    const int* t2, int lastTriangle, PlateMesh& out) const {
    std::vector<std::array<int, 3>> triangles;
    for (int k = 0; k <= lastTriangle; ++k) {
        triangles.push_back({t0[k], t1[k], t2[k]});
    }
    out.ok = true;
    out.triangles = lastTriangle + 1;
    out.deviation = deviation(points, triangles);
}

PlateMesh Plate::occtMesh(double deflection) const {
    PlateMesh out;
    BRepTools::Clean(impl_->face);
    const auto t0 = std::chrono::steady_clock::now();
    BRepMesh_IncrementalMesh mesher(impl_->face, deflection, Standard_False, 0.5, Standard_False);
    const auto t1 = std::chrono::steady_clock::now();
    out.seconds = seconds(t0, t1);
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(impl_->face, loc);
    if (tri.IsNull()) {
        return out;
    }
    std::vector<VK_POINT> points(tri->NbNodes());
    for (int k = 1; k <= tri->NbNodes(); ++k) {
        const gp_Pnt P = tri->Node(k);
        points[k - 1] = {P.X(), P.Y(), P.Z()};
    }
    std::vector<std::array<int, 3>> triangles(tri->NbTriangles());
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
        int a, b, c;
        tri->Triangle(k).Get(a, b, c);
        triangles[k - 1] = {a - 1, b - 1, c - 1};
    }
    out.ok = true;
    out.triangles = tri->NbTriangles();
    out.deviation = deviation(points, triangles);
    return out;
}

PlateMesh Plate::mesh(double deflection) const {
    PlateMesh out;
    vk_mem pool;
    AssignNULLMem(&pool);
    const VK_SURFACE* src = impl_->plane;
    VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, &pool);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            sf->net->rows[i][j] = src->net->rows[i][j];
        }
    }
    std::copy(src->knotsU->data, src->knotsU->data + 4, sf->knotsU->data);
    std::copy(src->knotsV->data, src->knotsV->data + 4, sf->knotsV->data);
    std::vector<VK_CURVE*> outer = impl_->outer;
    std::vector<VK_CURVE**> holes;
    for (VK_CURVE*& h : impl_->holes) {
        holes.push_back(&h);
    }
    std::vector<int> holeLast(holes.size(), 0);
    VK_CURVE** o = outer.data();
    VK_CURVE*** h = holes.data();
    int* hl = holeLast.data();
    int outerLast = 3, lastHole = static_cast<int>(holes.size()) - 1;
    double *u, *v;
    int *t0, *t1, *t2, lastVertex = -1, lastTriangle = -1;
    const auto a = std::chrono::steady_clock::now();
    const short status =
        TessTrimNurbSf(sf, &o, &h, 0, &outerLast, &lastHole, &hl, deflection, 2.0 * deflection,
                       1e-6, &u, &v, &lastVertex, &t0, &t1, &t2, &lastTriangle, &pool);
    const auto b = std::chrono::steady_clock::now();
    out.seconds = seconds(a, b);
    if (status == 0) {
        std::vector<VK_POINT> points(lastVertex + 1);
        for (int k = 0; k <= lastVertex; ++k) {
            if (u[k] < 1e300 && v[k] < 1e300) {
                VK_NURB_CalcPtNurbSf(sf, u[k], v[k], 1, 1, &points[k]);
            }
        }
        measure(points, t0, t1, t2, lastTriangle, out);
    }
    EmptyMemory(&pool);
    return out;
}

void Plate::polygons(double deflection, std::vector<VK_POINT>& outer,
                     std::vector<std::vector<VK_POINT>>& holes) const {
    const double L = kPitch * side_;
    outer = {{0, 0, 0}, {L, 0, 0}, {L, L, 0}, {0, L, 0}};
    // Chords whose sagitta is the deflection.
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - deflection / radius_));
    const int n = std::max(3, static_cast<int>(std::ceil(2.0 * M_PI / step)));
    holes.clear();
    for (int i = 0; i < side_; ++i) {
        for (int j = 0; j < side_; ++j) {
            std::vector<VK_POINT> hole;
            for (int k = 0; k < n; ++k) {
                const double t = -2.0 * M_PI * k / n;
                hole.push_back({kPitch * (i + 0.5) + radius_ * std::cos(t),
                                kPitch * (j + 0.5) + radius_ * std::sin(t), 0.0});
            }
            holes.push_back(std::move(hole));
        }
    }
}

PlateMesh Plate::simpleMesh(const std::vector<VK_POINT>& outer,
                            std::vector<std::vector<VK_POINT>>& holes) const {
    PlateMesh out;
    vk_mem pool;
    AssignNULLMem(&pool);
    std::vector<VK_POINT*> ptrs;
    std::vector<int> counts;
    for (auto& h : holes) {
        ptrs.push_back(h.data());
        counts.push_back(static_cast<int>(h.size()));
    }
    std::vector<VK_POINT> o = outer;
    double *x, *y;
    int *t0, *t1, *t2, lastVertex = -1, lastTriangle = -1;
    const auto a = std::chrono::steady_clock::now();
    const short status =
        SimpleMesh(o.data(), static_cast<int>(o.size()), ptrs.data(), static_cast<int>(ptrs.size()),
                   counts.data(), &x, &y, &lastVertex, &t0, &t1, &t2, &lastTriangle, &pool);
    const auto b = std::chrono::steady_clock::now();
    out.seconds = seconds(a, b);
    if (status == 0) {
        std::vector<VK_POINT> points(lastVertex + 1);
        for (int k = 0; k <= lastVertex; ++k) {
            points[k] = {x[k], y[k], 0.0};
        }
        measure(points, t0, t1, t2, lastTriangle, out);
    }
    EmptyMemory(&pool);
    return out;
}

} // namespace curvanta_occt
