#include "WorkEarClipper.h"

#include <cmath>

int16_t WorkEarClipper::init(double* pu, double* pv, unsigned count) {
    uWork.clear();
    vWork.clear();
    convexity.clear();
    triangles.clear();
    if (count < 5)
        return 1;
    n = count;
    u = pu;
    v = pv;
    ntri = 0;
    nReflex = 0;
    triangles.reserve(count - 2);
    convexity.assign(count, 0);
    uWork.assign(count, 0.0);
    vWork.assign(count, 0.0);
    return 0;
}

double WorkEarClipper::area2(double x1, double y1, double x2, double y2, double x3, double y3) {
    return (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
}

bool WorkEarClipper::isClockwise() const {
    if (n == 1)
        return false;
    double area = 0.0;
    for (uint32_t i = 0; i + 1 < n; ++i)
        area += area2(0.0, 0.0, u[i], v[i], u[i + 1], v[i + 1]) / 2.0;
    return area < 0.0;
}

bool WorkEarClipper::isConvex(int prev, int vertex, int next) const {
    // A turn lost in round-off is none: a vertex on the line of its
    // neighbours (a loop point on a cell edge) would make an ear of no area
    // in the domain that is a sliver on the surface.
    const double scale = std::hypot(u[vertex] - u[prev], v[vertex] - v[prev]) *
                         std::hypot(u[next] - u[vertex], v[next] - v[vertex]);
    return area2(u[prev], v[prev], u[vertex], v[vertex], u[next], v[next]) < -1e-9 * scale;
}

void WorkEarClipper::classifyVertices() {
    nReflex = 0;
    if (ntri == 0 && !isClockwise()) {
        for (uint32_t i = 0; i < n; ++i) {
            uWork[i] = u[n - 1 - i];
            vWork[i] = v[n - 1 - i];
        }
        for (uint32_t i = 0; i < n; ++i) {
            u[i] = uWork[i];
            v[i] = vWork[i];
        }
    }
    for (int i = 0; i + 1 < int(n); ++i) {
        if (isConvex(prevOf(i), i, nextOf(i))) {
            convexity[i] = 1;
        } else {
            convexity[i] = -1;
            ++nReflex;
        }
    }
}

int WorkEarClipper::side(int a, int b, int p) const {
    const double s = area2(u[a], v[a], u[b], v[b], u[p], v[p]);
    // Round-off of the products must not move a point on the line off it.
    const double scale =
        std::hypot(u[b] - u[a], v[b] - v[a]) * std::hypot(u[p] - u[a], v[p] - v[a]);
    if (std::fabs(s) <= 1e-12 * scale)
        return 0;
    return s > 0 ? 1 : -1;
}

bool WorkEarClipper::hasReflexInside(int c1, int c2, int c3) const {
    if (n == 1)
        return false;
    const int corner[3] = {c1, c2, c3};
    for (int j = 0; j + 1 < int(n); ++j) {
        if (convexity[j] != -1)
            continue;
        // A vertex that repeats a corner (where the polygon touches itself)
        // does not block the ear.
        bool isCorner = false;
        for (int c : corner)
            isCorner = isCorner || (u[j] == u[c] && v[j] == v[c]);
        if (isCorner)
            continue;
        const int s1 = side(c1, c2, j), s2 = side(c2, c3, j), s3 = side(c3, c1, j);
        // Inside or on the ear's outline: where the polygon touches itself (a
        // hole meeting the outer loop), cutting that ear would take in area
        // of the other side, or leave a rest whose later ears reach outside.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
            return true;
    }
    return false;
}

bool WorkEarClipper::isEar(int c1, int c2, int c3) const {
    return nReflex == 0 || !hasReflexInside(c1, c2, c3);
}

void WorkEarClipper::makeEar(int i) {
    WorkEarTriangle t;
    const int corner[3] = {prevOf(i), i, nextOf(i)};
    for (int k = 0; k < 3; ++k) {
        t.u[k] = u[corner[k]];
        t.v[k] = v[corner[k]];
    }
    triangles.push_back(t);
    ++ntri;
}

void WorkEarClipper::removeVertex(int i) {
    for (int k = i; k + 2 < int(n); ++k) {
        u[k] = u[k + 1];
        v[k] = v[k + 1];
    }
    --n;
    u[n - 1] = u[0];
    v[n - 1] = v[0];
}

void WorkEarClipper::clipOneEar() {
    for (int i = 0; i + 1 < int(n); ++i) {
        if (convexity[i] == 1 && isEar(prevOf(i), i, nextOf(i))) {
            makeEar(i);
            removeVertex(i);
            return;
        }
    }
}
