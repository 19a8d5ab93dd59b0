#pragma once
// The state of one meshing call and its stages. Everything a call needs lives
// in its Call object, so calls on different threads never meet.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "curvanta/tessellate.h"

namespace curvanta::tess {

// A closed polyline in the metric plane: its last point joins its first.
struct Loop {
    std::vector<double> u, v;
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    int size() const { return static_cast<int>(u.size()); }
    void updateBox();
};

// One face: loop 0 is the outer loop (counter-clockwise), the others holes.
struct Region {
    std::vector<Loop> loops;
};

// Rectangle (u0, u1, v0, v1).
struct Rect {
    double u0, u1, v0, v1;
};

// The adaptive grid as a sparse node table over the sorted distinct corner
// coordinates. Grid vertices are the first mesh vertices.
struct Grid {
    std::vector<double> nodeU, nodeV;
    // Per grid vertex: its node, its two flags and the state of its node.
    std::vector<int> nodeI, nodeJ;
    std::vector<short> flagU, flagV, state;
    // rows[j]: the (i, vertex) of row j by ascending i; cols[i] likewise.
    std::vector<std::vector<std::pair<int, int>>> rows, cols;

    int nu() const { return static_cast<int>(nodeU.size()) - 1; }
    int nv() const { return static_cast<int>(nodeV.size()) - 1; }
    int vertexAt(int i, int j) const;
    void addVertex(int vertex, int i, int j, short fu, short fv, short st);
    // The cell whose low-u, low-v corner is node (i, j): i2 and j2, or false.
    bool cellExtent(int i, int j, int* i2, int* j2) const;
};

// The vertices of the mesh, each position held once, and its triangles.
struct Mesh {
    std::vector<double> U, V;
    std::vector<std::array<int, 3>> triangles;

    int add(double u, double v);
    // The vertex at exactly (u, v), made when there is none.
    int at(double u, double v);

private:
    struct KeyHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& k) const {
            return static_cast<size_t>(k.first * 0x9E3779B97F4A7C15ull ^
                                       (k.second + (k.first << 6)));
        }
    };
    std::unordered_map<std::pair<uint64_t, uint64_t>, int, KeyHash> byPosition_;
};

struct Call {
    VK_TESSSIZE size{};
    double domainU = 0.0, domainV = 0.0;
    double eps = 0.0;
    std::vector<Region> regions;
    Grid grid;
    Mesh mesh;
};

// Exact sign of the turn a -> b -> c: 1 left, -1 right, 0 collinear.
int orient(double ax, double ay, double bx, double by, double cx, double cy);

// Whether the segments a-b and c-d cross at a point inside both (touching
// and overlapping do not count).
inline bool crossProperly(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy) {
    return orient(ax, ay, bx, by, cx, cy) * orient(ax, ay, bx, by, dx, dy) < 0 &&
           orient(cx, cy, dx, dy, ax, ay) * orient(cx, cy, dx, dy, bx, by) < 0;
}

// Rectangle against one loop: -1 outside, 0 crossing, 1 inside, 2 the loop
// lies inside the rectangle. Against one region and against all regions: -1
// outside the face, 0 crossed, 1 inside, 2 a loop inside, 3 crossed with a
// loop inside.
short ClassifyRectLoop(const Loop& loop, const Rect& r, double eps);
short ClassifyRectRegion(const Region& region, const Rect& r, double eps);
short ClassifyRect(const std::vector<Region>& regions, const Rect& r, double eps);

// The curves of every loop, per region: the outer loop first, then the
// holes.
using LoopCurves = std::vector<std::vector<std::vector<VK_CURVE*>>>;
// Stage 2, before the loops are sampled: loops outside the parameter range
// moved by whole periods of a closed surface, the surface's range moved
// onto theirs where they span another period (the surface is changed in
// place); moved curves are copies from the pool. False, with a message
// traced, when a loop cannot be brought into the range.
bool BringLoopsIntoRange(VK_SURFACE* sf, LoopCurves& loops, double chordTol, double paramTol,
                         vk_mem* pool);

// Stage 4: reparametrises the surface onto [0, Au] x [0, Av] and builds the
// grid and its vertices.
bool BuildParamGrid(Call& call, VK_SURFACE* surface, double cellTol);
// Stage 5: twin vertices on the seams of a closed surface.
void AddSeamTwins(Call& call, bool closedU, bool closedV);
// Stage 6: the triangles of every cell and region.
bool MeshCells(Call& call);
// The polygons of one region in one cell, as vertex lists with their parents
// (-1 for an outer polygon).
bool CellPolygons(Call& call, const Region& region, int i, int j, int i2, int j2, short state,
                  std::vector<std::vector<int>>& polygons, std::vector<int>& parents);
// What the front has done: the candidate vertices it scored and the edges it
// tested for crossings.
struct FrontWork {
    long candidates = 0;
    long edgeTests = 0;
};
// Triangulates an outer polygon with its holes (polygons[0] and the rest, as
// vertex indexes of the mesh) into mesh.triangles; false when it cannot.
bool TriangulatePolygon(Mesh& mesh, const std::vector<const std::vector<int>*>& polygons,
                        FrontWork* work = nullptr);
// Per-vertex rings of the triangles; a vertex whose triangles fall into
// separate fans is split into one vertex per fan.
bool BuildRings(Call& call, int*** rings, int** counts, vk_mem* pool);

} // namespace curvanta::tess
