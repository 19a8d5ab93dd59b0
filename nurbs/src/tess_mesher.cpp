// The trimmed-surface mesher and the planar polygon mesher: the trimming
// loops are discretised and mapped into the metric plane, then the grid, the
// cells and the triangles follow (tess_grid, tess_cells, tess_front).
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/matrix.h"
#include "curvanta/memory.h"
#include "curvanta/record_tests.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/stop_check.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"
#include "tess_internal.h"
#include "curvanta/knot_ops.h"

using namespace curvanta::detail;

namespace curvanta::tess {

namespace {

// A polyline in the surface's own parameters, on its way to a Loop.
struct Polyline {
    std::vector<double> u, v;
    int size() const { return static_cast<int>(u.size()); }
    void add(double a, double b) {
        u.push_back(a);
        v.push_back(b);
    }
    void pop() {
        u.pop_back();
        v.pop_back();
    }
};

double signedArea(const std::vector<double>& u, const std::vector<double>& v) {
    double a = 0.0;
    const size_t n = u.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t k1 = k + 1 < n ? k + 1 : 0;
        a += u[k] * v[k1] - u[k1] * v[k];
    }
    return 0.5 * a;
}

struct Domain {
    double umin, umax, vmin, vmax;
};

// The domain edge (1 to 4) that a straight piece runs along, 0 for none, and
// whether it starts and ends at the edge's corners.
struct BoundaryPiece {
    int edge = 0;
    bool startCorner = false, endCorner = false;
    VK_POINT S{}, E{};
};

BoundaryPiece boundaryEdge(const VK_CURVE* piece, const Domain& D, double tol) {
    BoundaryPiece b;
    if (!VK_Util_IsCvStraight(piece, tol)) {
        return b;
    }
    b.S = toPoint(piece->cpts->data[0]);
    b.E = toPoint(piece->cpts->data[piece->cpts->last]);
    const double cu[5] = {0.0, D.umin, D.umax, D.umax, D.umin};
    const double cv[5] = {0.0, D.vmin, D.vmin, D.vmax, D.vmax};
    // Edge: its line coordinate, whether the line is u = const, its corners.
    const int from[5] = {0, 3, 2, 1, 4};
    const int to[5] = {0, 1, 4, 2, 3};
    auto near = [&](const VK_POINT& p, int corner) {
        return std::hypot(p.x - cu[corner], p.y - cv[corner]) <= tol;
    };
    for (int edge = 1; edge <= 4; ++edge) {
        const bool alongV = edge <= 2;
        const double line = edge == 1 ? D.umin : edge == 2 ? D.umax : edge == 3 ? D.vmin : D.vmax;
        const double s = alongV ? b.S.x : b.S.y;
        const double e = alongV ? b.E.x : b.E.y;
        if (std::fabs(s - line) <= tol && std::fabs(e - line) <= tol) {
            b.edge = edge;
            b.startCorner = near(b.S, from[edge]);
            b.endCorner = near(b.E, to[edge]);
        }
    }
    return b;
}

struct LoopMaker {
    const VK_TESSSIZE* size;
    VK_SURFACE* sf;
    Domain D;
    double chordTol, paramTol;
    vk_mem* pool;

    bool sample(VK_CURVE* cv, Polyline& out, int* count) {
        double *u, *v;
        int last;
        if (VK_NURB_SampleTrimCv(size, sf, cv, chordTol, &u, &v, &last, pool) != 0 || last < 0) {
            return false;
        }
        // The first sample repeats the loop's last point, unless the loop
        // has just turned a corner outside the domain: it steps back then.
        if (std::hypot(u[0] - out.u.back(), v[0] - out.v.back()) > paramTol) {
            out.add(u[0], v[0]);
        }
        for (int k = 1; k <= last; ++k) {
            out.add(u[k], v[k]);
        }
        Free1DReal(u, pool);
        Free1DReal(v, pool);
        *count = last + 1;
        return true;
    }

    // Outward direction (du, dv) of an edge and its running direction.
    static void edgeDirs(int edge, double* nu, double* nv, double* tu, double* tv) {
        static const double N[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        static const double T[5][2] = {{0, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        *nu = N[edge][0];
        *nv = N[edge][1];
        *tu = T[edge][0];
        *tv = T[edge][1];
    }

    bool outsideOn(int edge, double u, double v) const {
        switch (edge) {
        case 1:
            return u < D.umin - paramTol;
        case 2:
            return u > D.umax + paramTol;
        case 3:
            return v < D.vmin - paramTol;
        default:
            return v > D.vmax + paramTol;
        }
    }

    bool outer(VK_CURVE** curves, int last, Polyline& loop) {
        const double d = 30.0 * paramTol;
        VK_POINT start = toPoint(curves[0]->cpts->data[0]);
        loop.add(start.x, start.y);
        bool firstPiece = true, movedStart = false;
        for (int c = 0; c <= last; ++c) {
            VK_CURVE** pieces;
            int lastPiece;
            if (VK_NURB_SplitCvAtBreaks(curves[c], &pieces, &lastPiece, pool) != 0) {
                return false;
            }
            int p0 = 0;
            if (c == 0 && lastPiece > 0) {
                double len;
                VK_Util_CPtPolyLength(pieces[0]->cpts->data, pieces[0]->cpts->last, &len);
                if (len <= 0.1 * paramTol) {
                    p0 = 1;
                }
            }
            for (int p = p0; p <= lastPiece; ++p) {
                VK_CURVE* piece = pieces[p];
                const BoundaryPiece b = boundaryEdge(piece, D, paramTol);
                if (b.edge == 0) {
                    int count;
                    if (!sample(piece, loop, &count)) {
                        return false;
                    }
                    if (count == 1 && p == lastPiece) {
                        if (loop.size() < 4) {
                            return false;
                        }
                        VK_POINT end;
                        if (VK_NURB_CvPoint(piece, piece->knots->data[piece->knots->last], 1,
                                            &end) != 0) {
                            return false;
                        }
                        loop.u.back() = end.x;
                        loop.v.back() = end.y;
                    }
                } else {
                    double nu, nv, tu, tv;
                    edgeDirs(b.edge, &nu, &nv, &tu, &tv);
                    if (firstPiece && b.startCorner) {
                        movedStart = true;
                        loop.u[0] = b.S.x + d * nu - d * tu;
                        loop.v[0] = b.S.y + d * nv - d * tv;
                    }
                    const double su = b.S.x + d * nu, sv = b.S.y + d * nv;
                    if (b.startCorner) {
                        if (!outsideOn(b.edge, loop.u.back(), loop.v.back())) {
                            loop.add(su, sv);
                        }
                    } else {
                        const int n = loop.size();
                        if (n >= 2 && loop.u[n - 2] == su && loop.v[n - 2] == sv) {
                            loop.pop();
                            loop.pop();
                        }
                        loop.add(su, sv);
                    }
                    if (b.endCorner) {
                        loop.add(b.E.x + d * nu + d * tu, b.E.y + d * nv + d * tv);
                    } else {
                        loop.add(b.E.x + d * nu, b.E.y + d * nv);
                        loop.add(b.E.x, b.E.y);
                    }
                }
                firstPiece = false;
            }
        }
        if (loop.size() < 4) {
            return false;
        }
        const double g = std::hypot(loop.u.back() - loop.u[0], loop.v.back() - loop.v[0]);
        if (g > paramTol) {
            // A start moved off a corner is met again from the corner itself.
            if (g > 0.02 * (D.umax - D.umin) || movedStart) {
                loop.add(loop.u[0], loop.v[0]);
            } else {
                loop.u.back() = loop.u[0];
                loop.v.back() = loop.v[0];
            }
        }
        return true;
    }

    bool inner(VK_CURVE** curves, int last, Polyline& loop) {
        const VK_POINT start = toPoint(curves[0]->cpts->data[0]);
        loop.add(start.x, start.y);
        for (int c = 0; c <= last; ++c) {
            int count;
            if (!sample(curves[c], loop, &count) || count == 1) {
                return false;
            }
        }
        return loop.size() >= 4;
    }
};

// Snapping onto the domain's bounds and repair of runs that touch a bound
// between two points beyond it.
void cleanOuter(Polyline& loop, const Domain& D, double paramTol) {
    const double snap = 7.0 * paramTol;
    for (int k = 0; k < loop.size(); ++k) {
        double& u = loop.u[k];
        double& v = loop.v[k];
        if (std::fabs(u - D.umin) <= snap) {
            u = D.umin;
        }
        if (std::fabs(u - D.umax) <= snap) {
            u = D.umax;
        }
        if (std::fabs(v - D.vmin) <= snap) {
            v = D.vmin;
        }
        if (std::fabs(v - D.vmax) <= snap) {
            v = D.vmax;
        }
    }
    const int n = loop.size();
    for (int bound = 0; bound < 4; ++bound) {
        std::vector<double>& c = bound < 2 ? loop.u : loop.v;
        const double value = bound == 0   ? D.umin
                             : bound == 1 ? D.umax
                             : bound == 2 ? D.vmin
                                          : D.vmax;
        auto beyond = [&](double x) { return (bound % 2 == 0) ? x < value : x > value; };
        for (int k = 1; k <= n - 2; ++k) {
            if (c[k] != value || !beyond(c[k - 1])) {
                continue;
            }
            int e = k;
            while (e + 1 <= n - 2 && c[e + 1] == value) {
                ++e;
            }
            if (e + 1 <= n - 1 && beyond(c[e + 1])) {
                const double mean = 0.5 * (c[k - 1] + c[e + 1]);
                for (int r = k; r <= e; ++r) {
                    c[r] = mean;
                }
            }
            k = e;
        }
    }
}

// Into the metric plane, with points beyond the domain held just outside it.
Loop toMetric(const Polyline& line, const Domain& D, double su, double sv, const Call& call) {
    Loop loop;
    const double eps = call.eps;
    for (int k = 0; k < line.size(); ++k) {
        double U = (line.u[k] - D.umin) * su;
        double V = (line.v[k] - D.vmin) * sv;
        if (U < 0.0) {
            U = -3.1 * eps;
        } else if (U > call.domainU + 0.001 * eps) {
            U = call.domainU + 3.1 * eps;
        }
        if (V < 0.0) {
            V = -3.1 * eps;
        } else if (V > call.domainV + 0.001 * eps) {
            V = call.domainV + 3.1 * eps;
        }
        loop.u.push_back(U);
        loop.v.push_back(V);
    }
    // The loop is held closed: a last point that repeats the first goes.
    while (loop.size() > 1 &&
           std::hypot(loop.u.back() - loop.u[0], loop.v.back() - loop.v[0]) <= eps) {
        loop.u.pop_back();
        loop.v.pop_back();
    }
    loop.updateBox();
    return loop;
}

// Loop points within eps of a grid line move onto it, so that the cells
// meet every such point exactly; repeated points go.
void snapToGrid(Call& call) {
    const Grid& grid = call.grid;
    auto snap = [&](const std::vector<double>& nodes, double x) {
        const auto it = std::lower_bound(nodes.begin(), nodes.end(), x);
        double best = x, dist = call.eps;
        if (it != nodes.end() && std::fabs(*it - x) <= dist) {
            best = *it;
            dist = std::fabs(*it - x);
        }
        if (it != nodes.begin() && std::fabs(*(it - 1) - x) <= dist) {
            best = *(it - 1);
        }
        return best;
    };
    for (Region& region : call.regions) {
        for (Loop& loop : region.loops) {
            Loop kept;
            for (int k = 0; k < loop.size(); ++k) {
                const double U = snap(grid.nodeU, loop.u[k]);
                const double V = snap(grid.nodeV, loop.v[k]);
                if (!kept.u.empty() && kept.u.back() == U && kept.v.back() == V) {
                    continue;
                }
                kept.u.push_back(U);
                kept.v.push_back(V);
            }
            while (kept.size() > 1 && kept.u.back() == kept.u[0] && kept.v.back() == kept.v[0]) {
                kept.u.pop_back();
                kept.v.pop_back();
            }
            loop.u.swap(kept.u);
            loop.v.swap(kept.v);
            loop.updateBox();
        }
    }
}

// True when two segments of the region's loops cross each other properly.
bool loopsCross(const Region& region) {
    struct Seg {
        double ulo, uhi, vlo, vhi;
        int loop, k;
    };
    std::vector<Seg> segs;
    for (size_t l = 0; l < region.loops.size(); ++l) {
        const Loop& loop = region.loops[l];
        const int n = loop.size();
        for (int k = 0; k < n; ++k) {
            const int k1 = k + 1 < n ? k + 1 : 0;
            segs.push_back({std::min(loop.u[k], loop.u[k1]), std::max(loop.u[k], loop.u[k1]),
                            std::min(loop.v[k], loop.v[k1]), std::max(loop.v[k], loop.v[k1]),
                            static_cast<int>(l), k});
        }
    }
    std::sort(segs.begin(), segs.end(), [](const Seg& a, const Seg& b) { return a.ulo < b.ulo; });
    auto ends = [&](const Seg& s, double* ax, double* ay, double* bx, double* by) {
        const Loop& loop = region.loops[s.loop];
        const int k1 = s.k + 1 < loop.size() ? s.k + 1 : 0;
        *ax = loop.u[s.k];
        *ay = loop.v[s.k];
        *bx = loop.u[k1];
        *by = loop.v[k1];
    };
    std::vector<size_t> active;
    for (size_t s = 0; s < segs.size(); ++s) {
        const Seg& a = segs[s];
        size_t keep = 0;
        for (const size_t t : active) {
            if (segs[t].uhi >= a.ulo) {
                active[keep++] = t;
            }
        }
        active.resize(keep);
        double ax, ay, bx, by;
        ends(a, &ax, &ay, &bx, &by);
        for (const size_t t : active) {
            const Seg& b = segs[t];
            if (b.vhi < a.vlo || b.vlo > a.vhi) {
                continue;
            }
            double cx, cy, dx, dy;
            ends(b, &cx, &cy, &dx, &dy);
            if (crossProperly(ax, ay, bx, by, cx, cy, dx, dy)) {
                return true;
            }
        }
        active.push_back(s);
    }
    return false;
}

// Stages 3 to 7 on loops given in the surface's parameters: the metric
// plane, the grid, the seams, the cells and the containment check.
bool meshLoops(Call& call, VK_SURFACE* sf, std::vector<std::vector<Polyline>>& lines,
               const Domain& D, double su, double sv, double cellTol) {
    for (auto& region : lines) {
        Region r;
        for (size_t l = 0; l < region.size(); ++l) {
            Loop loop = toMetric(region[l], D, su, sv, call);
            if (loop.size() < 3) {
                if (l == 0) {
                    return false;
                }
                continue;
            }
            // The face lies to the left of every loop; an outer loop without
            // area bounds no face.
            const double area = signedArea(loop.u, loop.v);
            if (l == 0 && area == 0.0) {
                return false;
            }
            if ((l == 0) != (area > 0.0)) {
                std::reverse(loop.u.begin(), loop.u.end());
                std::reverse(loop.v.begin(), loop.v.end());
            }
            r.loops.push_back(std::move(loop));
        }
        call.regions.push_back(std::move(r));
    }
    if (!BuildParamGrid(call, sf, cellTol)) {
        return false;
    }
    AddSeamTwins(call, VK_Util_IsSfClosed(sf, 1) != 0, VK_Util_IsSfClosed(sf, 2) != 0);
    snapToGrid(call);
    for (const Region& region : call.regions) {
        if (region.loops.empty() || region.loops[0].size() < 3 || loopsCross(region)) {
            return false;
        }
    }
    if (!MeshCells(call)) {
        return false;
    }
    if (call.regions.size() == 1) {
        const Loop& outer = call.regions[0].loops[0];
        const double m = 1.2 * call.eps;
        for (const auto& tri : call.mesh.triangles) {
            for (const int v : tri) {
                const double U = call.mesh.U[v], V = call.mesh.V[v];
                if (U < outer.umin - m || U > outer.umax + m || V < outer.vmin - m ||
                    V > outer.vmax + m) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Stage 1: the size record, the scale of the metric plane and its tolerance.
bool scale(Call& call, VK_SURFACE* sf, double paramTol, Domain* D, double* su, double* sv) {
    VK_Util_GetSfParamRange(sf, &D->umin, &D->umax, &D->vmin, &D->vmax);
    VK_TESSSIZE& size = call.size;
    if (EstiMakeSfArea(sf, &size.area, &size.lengthU, &size.lengthV) != 0) {
        return false;
    }
    if (VK_Util_CheckOverflow(size.lengthU, D->umax - D->umin, 4) ||
        VK_Util_CheckOverflow(size.lengthV, D->vmax - D->vmin, 4)) {
        return false;
    }
    *su = size.lengthU / (D->umax - D->umin);
    *sv = size.lengthV / (D->vmax - D->vmin);
    call.domainU = size.lengthU;
    call.domainV = size.lengthV;
    call.eps = std::max(size.lengthU, size.lengthV) * paramTol;
    return true;
}

bool emitVertices(const Mesh& mesh, double** u, double** v, int* lastVertex, vk_mem* pool) {
    const int last = static_cast<int>(mesh.U.size()) - 1;
    double* a = Alloc1DReal(last, pool);
    double* b = a ? Alloc1DReal(last, pool) : nullptr;
    if (!b) {
        return false;
    }
    std::copy(mesh.U.begin(), mesh.U.end(), a);
    std::copy(mesh.V.begin(), mesh.V.end(), b);
    *u = a;
    *v = b;
    *lastVertex = last;
    return true;
}

// The mesh of the discretised loops, its rings and its vertices in the pool.
short meshAndEmit(Call& call, VK_SURFACE* sf, std::vector<std::vector<Polyline>>& lines,
                  const Domain& D, double su, double sv, double cellTol, double** u, double** v,
                  int* lastVertex, int*** rings, int** ringCounts, vk_mem* pool) {
    // A stop request is taken between the stages.
    if (!meshLoops(call, sf, lines, D, su, sv, cellTol) || StopCheck::Requested() ||
        !BuildRings(call, rings, ringCounts, pool) || StopCheck::Requested() ||
        !emitVertices(call.mesh, u, v, lastVertex, pool)) {
        return 1;
    }
    return 0;
}

// A surface to mesh: a net of at least 2 x 2 points that the meshers can
// work on (sorted knots, no zero in the denominator).
bool validSurface(const VK_SURFACE* sf) {
    return meshableSurface(sf) && sf->net->lastRow >= 1 && sf->net->lastCol >= 1 &&
           sf->degreeU >= 1 && sf->degreeV >= 1;
}

bool validCurve(const VK_CURVE* cv) {
    return curveSizesOk(cv) && cv->degree >= 1 && knotsSorted(cv->knots->data, cv->knots->last) &&
           std::all_of(cv->cpts->data, cv->cpts->data + cv->cpts->last + 1,
                       [](const VK_CPOINT& p) { return finitePositive(p); });
}

short tessTrimCore(VK_SURFACE* sf, VK_CURVE*** outer, VK_CURVE**** inner, int lastRegion,
                   int* lastOuterCurve, int* lastInnerLoop, int** lastInnerCurve, double chordTol,
                   double cellTol, double paramTol, double** u, double** v, int* lastVertex,
                   int*** rings, int** ringCounts, vk_mem* pool) {
    if (!validSurface(sf) || lastRegion < 0 || !outer || !lastOuterCurve) {
        return 1;
    }
    auto curvesOf = [](VK_CURVE** curves, int last, std::vector<VK_CURVE*>& out) {
        if (last < 0 || !curves) {
            return false;
        }
        out.assign(curves, curves + last + 1);
        return std::all_of(out.begin(), out.end(), validCurve);
    };
    LoopCurves loops(lastRegion + 1);
    for (int r = 0; r <= lastRegion; ++r) {
        loops[r].emplace_back();
        if (!curvesOf(outer[r], lastOuterCurve[r], loops[r].back())) {
            return 1;
        }
        const int holes = lastInnerLoop ? lastInnerLoop[r] : -1;
        for (int l = 0; l <= holes; ++l) {
            loops[r].emplace_back();
            if (!inner || !inner[r] || !lastInnerCurve ||
                !curvesOf(inner[r][l], lastInnerCurve[r][l], loops[r].back())) {
                return 1;
            }
        }
    }
    curvanta::detail::ScratchPool scratch;
    if (!BringLoopsIntoRange(sf, loops, chordTol, paramTol, scratch)) {
        return 1;
    }
    Call call;
    Domain D;
    double su, sv;
    if (!scale(call, sf, paramTol, &D, &su, &sv)) {
        return 1;
    }
    LoopMaker maker{&call.size, sf, D, chordTol, paramTol, scratch};
    std::vector<std::vector<Polyline>> lines(lastRegion + 1);
    for (int r = 0; r <= lastRegion; ++r) {
        std::vector<VK_CURVE*>& curves = loops[r][0];
        const int lastCurve = static_cast<int>(curves.size()) - 1;
        Polyline loop;
        if (!maker.outer(curves.data(), lastCurve, loop)) {
            return 1;
        }
        if (signedArea(loop.u, loop.v) < 0.0) {
            // Given clockwise: the same loop the other way round, so that
            // the pieces along the domain boundary are pushed outwards.
            std::vector<VK_CURVE*> reversed(lastCurve + 1);
            for (int c = 0; c <= lastCurve; ++c) {
                reversed[c] = AllocCvStruct(scratch);
                if (!reversed[c] ||
                    VK_NURB_ReverseCv(curves[lastCurve - c], reversed[c], scratch) != 0) {
                    return 1;
                }
            }
            loop = Polyline();
            if (!maker.outer(reversed.data(), lastCurve, loop)) {
                return 1;
            }
        }
        cleanOuter(loop, D, paramTol);
        lines[r].push_back(std::move(loop));
        for (size_t l = 1; l < loops[r].size(); ++l) {
            Polyline hole;
            if (!maker.inner(loops[r][l].data(), static_cast<int>(loops[r][l].size()) - 1, hole)) {
                return 1;
            }
            lines[r].push_back(std::move(hole));
        }
    }
    return meshAndEmit(call, sf, lines, D, su, sv, cellTol, u, v, lastVertex, rings, ringCounts,
                       pool);
}

short simpleMeshCore(VK_SURFACE* plane, VK_POINT* outer, int outerCount, VK_POINT** holes,
                     int holeCount, int* holeCounts, double chordTol, double cellTol,
                     double paramTol, double** u, double** v, int* lastVertex, int*** rings,
                     int** ringCounts, vk_mem* pool) {
    if (!validSurface(plane) || !outer || outerCount < 3 || holeCount < 0 ||
        (holeCount > 0 && (!holes || !holeCounts))) {
        return 1;
    }
    auto finitePoints = [](const VK_POINT* pts, int count) {
        return std::all_of(pts, pts + count, [](const VK_POINT& p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        });
    };
    if (!finitePoints(outer, outerCount)) {
        return 1;
    }
    for (int h = 0; h < holeCount; ++h) {
        if (!holes[h] || holeCounts[h] < 3 || !finitePoints(holes[h], holeCounts[h])) {
            return 1;
        }
    }
    Call call;
    Domain D;
    double su, sv;
    if (!scale(call, plane, paramTol, &D, &su, &sv)) {
        return 1;
    }
    auto makeLine = [&](const VK_POINT* pts, int count) {
        Polyline line;
        for (int k = 0; k < count; ++k) {
            line.add(pts[k].x, pts[k].y);
        }
        if (std::hypot(line.u.back() - line.u[0], line.v.back() - line.v[0]) > paramTol) {
            line.add(line.u[0], line.v[0]);
        }
        return line;
    };
    std::vector<std::vector<Polyline>> lines(1);
    lines[0].push_back(makeLine(outer, outerCount));
    cleanOuter(lines[0][0], D, paramTol);
    for (int h = 0; h < holeCount; ++h) {
        if (holeCounts[h] < 3 || !holes[h]) {
            return 1;
        }
        lines[0].push_back(makeLine(holes[h], holeCounts[h]));
    }
    return meshAndEmit(call, plane, lines, D, su, sv, cellTol, u, v, lastVertex, rings, ringCounts,
                       pool);
}

} // namespace

} // namespace curvanta::tess

using namespace curvanta::tess;

short VK_NURB_TessTrimCore(VK_SURFACE* surface, VK_CURVE*** outer, VK_CURVE**** inner,
                           int lastRegion, int* lastOuterCurve, int* lastInnerLoop,
                           int** lastInnerCurve, double chordTol, double cellTol, double paramTol,
                           double** u, double** v, int* lastVertex, int*** rings, int** ringCounts,
                           vk_mem* pool) {
    try {
        return tessTrimCore(surface, outer, inner, lastRegion, lastOuterCurve, lastInnerLoop,
                            lastInnerCurve, chordTol, cellTol, paramTol, u, v, lastVertex, rings,
                            ringCounts, pool);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

short TessTrimNurbSf(VK_SURFACE* surface, VK_CURVE*** outer, VK_CURVE**** inner, int lastRegion,
                     int* lastOuterCurve, int* lastInnerLoop, int** lastInnerCurve, double chordTol,
                     double cellTol, double paramTol, double** u, double** v, int* lastVertex,
                     int** tri0, int** tri1, int** tri2, int* lastTriangle, vk_mem* pool) {
    curvanta::detail::ScratchPool scratch;
    int** rings;
    int* counts;
    if (VK_NURB_TessTrimCore(surface, outer, inner, lastRegion, lastOuterCurve, lastInnerLoop,
                             lastInnerCurve, chordTol, cellTol, paramTol, u, v, lastVertex, &rings,
                             &counts, scratch) != 0) {
        return 1;
    }
    // The vertices were made in the scratch pool; the caller's pool gets them.
    double* U = Alloc1DReal(*lastVertex, pool);
    double* V = U ? Alloc1DReal(*lastVertex, pool) : nullptr;
    if (!V) {
        return 1;
    }
    std::copy(*u, *u + *lastVertex + 1, U);
    std::copy(*v, *v + *lastVertex + 1, V);
    *u = U;
    *v = V;
    return VK_NURB_CollectTriangles(rings, counts, *lastVertex, tri0, tri1, tri2, lastTriangle,
                                    pool);
}

short VK_NURB_SimpleMeshCore(VK_SURFACE* plane, VK_POINT* outer, int outerCount, VK_POINT** holes,
                             int holeCount, int* holeCounts, double chordTol, double cellTol,
                             double paramTol, double** u, double** v, int* lastVertex, int*** rings,
                             int** ringCounts, vk_mem* pool) {
    try {
        return simpleMeshCore(plane, outer, outerCount, holes, holeCount, holeCounts, chordTol,
                              cellTol, paramTol, u, v, lastVertex, rings, ringCounts, pool);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

short SimpleMesh(VK_POINT* outer, int outerCount, VK_POINT** holes, int holeCount, int* holeCounts,
                 double** x, double** y, int* lastVertex, int** tri0, int** tri1, int** tri2,
                 int* lastTriangle, vk_mem* pool) {
    if (!outer || outerCount < 3 || !std::all_of(outer, outer + outerCount, [](const VK_POINT& p) {
            return std::isfinite(p.x) && std::isfinite(p.y);
        })) {
        return 1;
    }
    double xmin = outer[0].x, xmax = outer[0].x, ymin = outer[0].y, ymax = outer[0].y;
    for (int k = 1; k < outerCount; ++k) {
        xmin = std::min(xmin, outer[k].x);
        xmax = std::max(xmax, outer[k].x);
        ymin = std::min(ymin, outer[k].y);
        ymax = std::max(ymax, outer[k].y);
    }
    if (!(xmax > xmin) || !(ymax > ymin)) {
        return 1;
    }
    // The plane over the box with u = x and v = y.
    const VK_POINT corners[4] = {
        {xmin, ymin, 0.0}, {xmax, ymin, 0.0}, {xmin, ymax, 0.0}, {xmax, ymax, 0.0}};
    const VK_POINT knots[2] = {{xmin, ymin, 0.0}, {xmax, ymax, 0.0}};
    VK_SURFACE* plane = nullptr;
    const short made = MakePlaneWCptKnot(corners, knots, &plane);
    const std::unique_ptr<VK_SURFACE, short (*)(VK_SURFACE*)> owned(plane, bsp_sfdel);
    if (made != 0) {
        return 1;
    }
    curvanta::detail::ScratchPool scratch;
    int** rings;
    int* counts;
    if (VK_NURB_SimpleMeshCore(plane, outer, outerCount, holes, holeCount, holeCounts, 1.0, 1.0,
                               1e-12, x, y, lastVertex, &rings, &counts, scratch) != 0) {
        return 1;
    }
    double* X = Alloc1DReal(*lastVertex, pool);
    double* Y = X ? Alloc1DReal(*lastVertex, pool) : nullptr;
    if (!Y) {
        return 1;
    }
    for (int k = 0; k <= *lastVertex; ++k) {
        X[k] = (*x)[k] + xmin;
        Y[k] = (*y)[k] + ymin;
    }
    *x = X;
    *y = Y;
    return VK_NURB_CollectTriangles(rings, counts, *lastVertex, tri0, tri1, tri2, lastTriangle,
                                    pool);
}
