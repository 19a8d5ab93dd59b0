#pragma once
// The meshes both VRML generations share: primitives, faces cut into
// triangles, and the groups they become in the document. Lengths arrive in
// metres and leave in millimetres.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "corvane/VcTMat.h"
#include "tessaline/VcMeshBuilder.h"

class VcFile;

namespace worldscan::detail {

constexpr double kMm = 1000.0;
constexpr double kPi = 3.14159265358979323846;

using Pt = VcPoint3D;

inline Pt P(double x, double y, double z) {
    return Pt(x * kMm, y * kMm, z * kMm);
}

// The triangles of one shape, counter-clockwise from outside, each corner
// placed by the shape's matrix and merged into the vertices as it comes: a
// shape of a million triangles is held as its vertices and corner indexes,
// never as loose corners.
struct Mesh {
    explicit Mesh(const VcTMat& placement = VcTMat()) : m(placement) {}
    void Add(Pt a, Pt b, Pt c) {
        m.TransformPoint(&a);
        m.TransformPoint(&b);
        m.TransformPoint(&c);
        built.Add(a, b, c);
    }
    size_t Triangles() const { return built.TriangleCount(); }
    // Corner k of triangle t at 3t + k, placed.
    const Pt& Corner(size_t i) const { return built.Corner(i); }

    VcTMat m;
    VcMeshBuilder built;
    // Faces whose outlines cross themselves: those cut where their edges
    // cross, and (placed, in order, with their winding) those that cross too
    // often to be cut so while the world loads, filled when first drawn.
    int crossedFaces = 0;
    struct Later {
        std::vector<Pt> outline;
        bool ccw;
    };
    std::vector<Later> later;
};

struct ConvertReport {
    int groups = 0;
    long triangles = 0;
    int polylines = 0;
    // What was left out, by kind, with counts: reaches the user.
    std::map<std::string, int> skipped;
    void Skip(const std::string& kind, int count = 1) { skipped[kind] += count; }
    std::string Summary() const;
    // What was made otherwise than the world says (faces that cross
    // themselves), by kind, with counts: reaches the user too.
    std::map<std::string, int> noted;
    void Note(const std::string& kind, int count = 1) { noted[kind] += count; }
    std::string Notes() const;
};

// Guards a walk of a scene graph: a node met below itself (a USE in its own
// body) is not walked again, nesting is bounded by the stack, and a world
// costs at most its budget: triangles made, memory taken, nodes walked. A
// real model stays far below it (ten million triangles load whole), so a
// node used again and again is walked every time it is used; a small file
// whose levels each use the one below twice reaches the budget and what is
// beyond it is refused. Where a node makes the same wherever it is used (a
// VRML97 node; not a VRML 1.0 one, which takes the state it meets), a node
// met again whose first walk made nothing is not walked again, and one whose
// first walk's triangles would pass the budget is refused without a walk.
// The walk also stops when its stop says so (the user stopped the load).
// What is refused is told.
class WalkGuard {
public:
    struct Budget {
        long triangles;
        long visits;
        std::size_t bytes; // growth of the process's resident size
    };
    // 50,000,000 triangles, 20,000,000 nodes walked, and half the machine's
    // memory up to 4 GiB.
    static Budget DefaultBudget();
    // For tests of what lies beyond the budget; the default again with none.
    static void SetBudget(const Budget* budget);

    WalkGuard(ConvertReport& report, bool sameEverywhere, std::function<bool()> stop = {});
    // False when the node is not to be walked.
    bool Enter(const void* node);
    void Leave(const void* node);
    bool Stopped() const { return stopped_; }

private:
    struct Made {
        long triangles = 0;
        int groups = 0, polylines = 0;
        bool Nothing() const { return triangles == 0 && groups == 0 && polylines == 0; }
    };
    Made Now() const { return {report_.triangles, report_.groups, report_.polylines}; }
    bool Refuse(const std::string& kind);
    bool Spent(long triangles);
    struct Open {
        const void* node;
        Made before;
        long refusedBefore;
        bool again;
    };
    ConvertReport& report_;
    bool sameEverywhere_;
    std::function<bool()> stop_;
    Budget budget_;
    std::size_t resident0_;
    std::vector<Open> path_;
    std::set<const void*> onPath_;
    std::unordered_set<const void*> seen_;
    // What a node's first walk made, for nodes walked whole.
    std::unordered_map<const void*, Made> made_;
    long visits_ = 0;
    long refused_ = 0;
    std::string spent_; // why the budget is spent, once it is
    bool stopped_ = false;
};

// Row-vector matrices (p' = p × M): rotation by +angle about the axis, the
// VRML sense; a null axis turns nothing.
VcTMat RowMatrix(const double r[3][3], double tx = 0, double ty = 0, double tz = 0);
VcTMat Translation(double x, double y, double z);
VcTMat Rotation(double x, double y, double z, double angle);
VcTMat Scaling(double x, double y, double z);
// A Transform's own matrix (lengths in metres): scale about the centre in
// its orientation, rotate, translate.
VcTMat TransformMatrix(const float centre[3], const float rotation[4], const float scale[3],
                       const float scaleOrientation[4], const float translation[3]);

uint32_t ColorRef(const float rgb[3]);

// Sizes in metres; the primitives stand about the origin.
void BoxMesh(double x, double y, double z, Mesh& mesh);
void ConeMesh(double radius, double height, bool bottom, bool side, Mesh& mesh);
void CylinderMesh(double radius, double height, bool bottom, bool top, bool side, Mesh& mesh);
void SphereMesh(double radius, Mesh& mesh);
// One face of the points in order (millimetres): triangles and quads as
// they stand, larger faces cut in their plane along their outline, so
// notches stay open; ccw false turns them round. An outline that crosses
// itself is cut where its edges cross when it crosses itself at most as
// often as it has corners, so the load takes a time that grows with the
// world's corners; one that crosses itself more is kept in mesh.later.
// False for a face of three corners or more whose corners meet, so that
// fewer than three distinct ones are left.
bool FaceMesh(const std::vector<Pt>& face, bool ccw, Mesh& mesh);

// Crossings a face kept for later may have to be cut where its edges cross;
// past these the cut is given up (its cost grows with every crossing) and
// the face is filled by the even-odd rule.
constexpr size_t kDrawCrossings = 20000;
// The cells along the longer side of a face filled by the even-odd rule.
constexpr int kFillCells = 1024;

// A placed outline that crosses itself into triangles, off the loading
// thread: cut where it crosses when it crosses itself at most kDrawCrossings
// times, else filled by the even-odd rule on a grid of `cells` along its
// longer side. stop is asked now and then; false when it said so, or when
// the outline encloses nothing.
bool CutCrossedFace(const std::vector<Pt>& outline, bool ccw, int cells,
                    const std::function<bool()>& stop, Mesh& mesh);

enum class OutlineCut {
    Made,    // triangles appended
    Nothing, // the outline encloses nothing, or a coordinate is not finite
    Crossed, // its edges cross at more than the bound
    Stopped, // stop said so
};
// The triangles of a closed outline in its plane, counter-clockwise, three
// corners each: an index into the outline, or -1 - k for crossings[k], a
// point where two of its edges cross. Appended only when Made. The work
// grows as n log n for n corners plus the crossings, which are bounded;
// stop is asked between edges.
OutlineCut CutOutline(const std::vector<double>& x, const std::vector<double>& y,
                      std::vector<int>& triangles, std::vector<std::array<double, 2>>& crossings,
                      size_t crossingBound = SIZE_MAX, const std::function<bool()>& stop = {});

// What a closed outline encloses by the even-odd rule, on a grid over its
// box of `cells` along the longer side: the cells whose centres lie inside,
// as rectangles (x0, y0, x1, y1), runs of a row merged, and runs alike in
// rows one under the other merged. The work grows as the rows each edge
// spans plus the cells, whatever the crossings. False (nothing appended)
// when nothing is inside or stop said so; stopped tells which.
bool FillEvenOdd(const std::vector<double>& x, const std::vector<double>& y, int cells,
                 std::vector<std::array<double, 4>>& rects, const std::function<bool()>& stop,
                 bool* stopped = nullptr);

// The mesh as one facet list in its own group (its arrays move into the
// list), with a facet list of its own for each face kept for later; the
// colour with the opacity (1 - transparency). False for an empty mesh.
bool AddFacetGroup(VcFile& doc, Mesh& mesh, const float rgb[3], float transparency,
                   ConvertReport& report, const char* name);
// Polylines of the points (millimetres) between the -1 ends, moved by the
// matrix. False when none has two points.
bool AddLineGroup(VcFile& doc, const std::vector<std::vector<Pt>>& lines, uint32_t colour,
                  const VcTMat& m, ConvertReport& report, const char* name);

} // namespace worldscan::detail
