#pragma once
// Ear clipping of one closed polygon of the parameter domain. The polygon is
// given as two coordinate arrays of n points whose last repeats the first;
// the clipper works in those arrays (it turns the polygon clockwise and
// removes the clipped vertices) and keeps the triangles it cuts off, each
// clockwise.
#include <cstdint>
#include <vector>

struct WorkEarTriangle {
    int32_t tag = 0;
    double u[3] = {};
    double v[3] = {};
};

class WorkEarClipper {
public:
    // Points of the polygon, the closing repeat of the first included.
    uint32_t n = 0;
    uint32_t ntri = 0;
    // Reflex vertices counted by the last classifyVertices.
    uint32_t nReflex = 0;
    double* u = nullptr; // the caller's arrays
    double* v = nullptr;
    std::vector<double> uWork;
    std::vector<double> vWork;
    // +1 convex, -1 reflex (collinear vertices count as reflex).
    std::vector<int32_t> convexity;
    std::vector<WorkEarTriangle> triangles;

    // 1, and nothing prepared, for fewer than four distinct vertices (n < 5).
    int16_t init(double* pu, double* pv, unsigned count);

    // Twice the signed area, positive for a counter-clockwise triangle.
    static double area2(double x1, double y1, double x2, double y2, double x3, double y3);
    bool isClockwise() const;
    bool isConvex(int prev, int vertex, int next) const;
    // One pass: on the first (before any ear) the polygon is made clockwise,
    // then every vertex is marked convex or reflex.
    void classifyVertices();
    bool hasReflexInside(int c1, int c2, int c3) const;
    // Which side of the line a-b point p lies on: 1 left, -1 right, 0 on it.
    int side(int a, int b, int p) const;
    bool isEar(int c1, int c2, int c3) const;
    void makeEar(int i);
    void removeVertex(int i);
    // Clips the first ear in vertex order, if there is one.
    void clipOneEar();

    int prevOf(int i) const { return i == 0 ? int(n) - 2 : i - 1; }
    int nextOf(int i) const { return i + 1; }
};
