#pragma once
// Triangulation of one simple polygon in the plane by clipping ears.
//
// The polygon lives in caller-owned coordinate arrays (x[k], y[k]) given
// closed: the last entry repeats the first. The clipper keeps the polygon as
// index lists into those arrays, turns it clockwise, marks every vertex
// convex (+1) or reflex (-1; collinear vertices count as reflex) and removes
// the first convex vertex whose triangle holds no reflex vertex, in its
// interior or on its sides. Each removal emits the triangle (previous, ear,
// next), clockwise. An ear that would hold more area than the polygon left
// is not taken: the rest then folds onto itself.
//
// The caller's loop: Init; then, while n > 3, Classify and ClipOneEar,
// stopping at the first ClipOneEar that reports 1. A polygon that overlaps
// itself or has no area left (collinear or repeated points only) has no ear:
// the loop ends there, with the triangles found so far.
#include <vector>

#include "curvanta/curvanta_export.h"

// One emitted triangle: the tag (0), then the x indexes and the y indexes of
// the previous, the ear and the next vertex.
struct VK_EarTriangle {
    int tag;
    int x[3];
    int y[3];
};

class CURVANTA_EXPORT VK_EarClipper {
public:
    VK_EarClipper();
    ~VK_EarClipper();
    VK_EarClipper(const VK_EarClipper&) = delete;
    VK_EarClipper& operator=(const VK_EarClipper&) = delete;

    // Forgets an earlier polygon and takes m entries of x and y (the last
    // repeating the first). 1 for m < 5 (fewer than four distinct entries
    // counted with the repeat: a triangle needs no clipping) or when memory
    // runs out; the clipper is then empty.
    short Init(const double* x, const double* y, int m);
    // Turns the polygon clockwise (once, before the first triangle) and marks
    // the vertices convex or reflex.
    void Classify();
    // Clips the first ear found: 0, or 1 when no vertex is an ear (or memory
    // runs out).
    short ClipOneEar();

    // Twice the signed area of the triangle, positive counter-clockwise.
    static double TwiceArea(double x1, double y1, double x2, double y2, double x3, double y3);
    // The stored polygon runs clockwise (negative area); false below two
    // entries.
    bool IsClockwise() const;
    // A reflex vertex other than the three lies in the triangle of the
    // entries (previous, ear, next) or on its sides.
    bool HasReflexInside(int prev, int ear, int next) const;
    bool IsEar(int prev, int ear, int next) const;
    // Stores the triangle of entry i with its neighbours; 1 when memory runs
    // out.
    short EmitTriangle(int i);
    void RemoveVertex(int i);

    // Entries of the closed index lists (distinct vertices + 1).
    unsigned int n = 0;
    int triangleCount = 0;
    int reflexCount = 0;
    const double* x = nullptr;
    const double* y = nullptr;
    std::vector<int> xIndex;
    std::vector<int> yIndex;
    std::vector<int> work1;
    std::vector<int> work2;
    std::vector<int> kind;
    std::vector<VK_EarTriangle> triangles;

private:
    int Prev(int i) const { return i == 0 ? static_cast<int>(n) - 2 : i - 1; }
    int Next(int i) const { return i + 1; }
    double X(int entry) const { return x[xIndex[entry]]; }
    double Y(int entry) const { return y[yIndex[entry]]; }

    // Entries marked reflex by the last classification.
    std::vector<int> reflex_;
    // Twice the signed area of the polygon left (negative: clockwise).
    double remaining_ = 0.0;
    // Twice the area below which three vertices count as on one line.
    double flat_ = 0.0;
    bool oriented_ = false;
};
