#include "curvanta/ear_clipper.h"

#include <algorithm>
#include <new>

VK_EarClipper::VK_EarClipper() = default;
VK_EarClipper::~VK_EarClipper() = default;

short VK_EarClipper::Init(const double* xs, const double* ys, int m) {
    n = 0;
    triangleCount = 0;
    reflexCount = 0;
    oriented_ = false;
    x = xs;
    y = ys;
    xIndex.clear();
    yIndex.clear();
    work1.clear();
    work2.clear();
    kind.clear();
    triangles.clear();
    reflex_.clear();
    if (m < 5 || !xs || !ys) {
        return 1;
    }
    try {
        xIndex.resize(m);
        for (int k = 0; k < m - 1; ++k) {
            xIndex[k] = k;
        }
        xIndex[m - 1] = 0;
        yIndex = xIndex;
        work1.resize(m);
        work2.resize(m);
        kind.assign(m, 0);
        triangles.reserve(m - 2);
        reflex_.reserve(m);
    } catch (const std::bad_alloc&) {
        xIndex.clear();
        yIndex.clear();
        work1.clear();
        work2.clear();
        kind.clear();
        return 1;
    }
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int k = 1; k < m; ++k) {
        x0 = std::min(x0, xs[k]);
        x1 = std::max(x1, xs[k]);
        y0 = std::min(y0, ys[k]);
        y1 = std::max(y1, ys[k]);
    }
    const double size = std::max(x1 - x0, y1 - y0);
    flat_ = 1e-14 * size * size;
    n = static_cast<unsigned int>(m);
    return 0;
}

double VK_EarClipper::TwiceArea(double x1, double y1, double x2, double y2, double x3, double y3) {
    return (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
}

bool VK_EarClipper::IsClockwise() const {
    if (n < 2) {
        return false;
    }
    double area = 0.0;
    for (unsigned int k = 0; k + 1 < n; ++k) {
        area += X(k) * Y(k + 1) - X(k + 1) * Y(k);
    }
    return area < 0.0;
}

void VK_EarClipper::Classify() {
    reflexCount = 0;
    reflex_.clear();
    if (n < 4) {
        return;
    }
    // Turned once only: a polygon without area would otherwise flip back and
    // forth between rounds, and its reflex vertices would pass for convex.
    if (!oriented_ && triangleCount == 0 && !IsClockwise()) {
        for (unsigned int k = 0; k < n; ++k) {
            work1[k] = xIndex[n - 1 - k];
            work2[k] = yIndex[n - 1 - k];
        }
        xIndex.swap(work1);
        yIndex.swap(work2);
    }
    oriented_ = true;
    remaining_ = 0.0;
    for (unsigned int k = 0; k + 1 < n; ++k) {
        remaining_ += X(k) * Y(k + 1) - X(k + 1) * Y(k);
    }
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        const int p = Prev(i);
        const int q = Next(i);
        // Within rounding of a line counts as on it.
        if (TwiceArea(X(p), Y(p), X(i), Y(i), X(q), Y(q)) < -flat_) {
            kind[i] = 1;
        } else {
            kind[i] = -1;
            ++reflexCount;
            reflex_.push_back(i);
        }
    }
}

bool VK_EarClipper::HasReflexInside(int prev, int ear, int next) const {
    const double ax = X(prev), ay = Y(prev);
    const double bx = X(ear), by = Y(ear);
    const double cx = X(next), cy = Y(next);
    const double s = TwiceArea(ax, ay, bx, by, cx, cy) < 0.0 ? -1.0 : 1.0;
    // Whether the point lies strictly inside the triangle's angle at corner
    // k (0, 1, 2 for the previous, ear, next vertex).
    const double px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    auto inAngle = [&](int k, double qx, double qy) {
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        return s * TwiceArea(px[k], py[k], px[k1], py[k1], qx, qy) > 0.0 &&
               s * TwiceArea(px[k2], py[k2], px[k], py[k], qx, qy) > 0.0;
    };
    for (const int r : reflex_) {
        if (r == prev || r == ear || r == next) {
            continue;
        }
        const double vx = X(r), vy = Y(r);
        // A vertex at a corner's place (the polygon touching itself there)
        // blocks when one of its edges leaves into the triangle.
        int corner = -1;
        for (int k = 0; k < 3; ++k) {
            if (vx == px[k] && vy == py[k]) {
                corner = k;
            }
        }
        if (corner >= 0) {
            const int a = Prev(r), b = Next(r);
            if (inAngle(corner, X(a), Y(a)) || inAngle(corner, X(b), Y(b))) {
                return true;
            }
            continue;
        }
        const double t = s * TwiceArea(ax, ay, bx, by, vx, vy);
        const double u = s * TwiceArea(bx, by, cx, cy, vx, vy);
        const double w = s * TwiceArea(cx, cy, ax, ay, vx, vy);
        // On a side counts too: a vertex on the new diagonal would be cut
        // off into a triangle of no area later.
        if (t >= 0.0 && u >= 0.0 && w >= 0.0) {
            return true;
        }
    }
    return false;
}

bool VK_EarClipper::IsEar(int prev, int ear, int next) const {
    return reflexCount == 0 || !HasReflexInside(prev, ear, next);
}

short VK_EarClipper::EmitTriangle(int i) {
    const int p = Prev(i);
    const int q = Next(i);
    try {
        triangles.push_back(
            {0, {xIndex[p], xIndex[i], xIndex[q]}, {yIndex[p], yIndex[i], yIndex[q]}});
    } catch (const std::bad_alloc&) {
        return 1;
    }
    ++triangleCount;
    return 0;
}

void VK_EarClipper::RemoveVertex(int i) {
    for (unsigned int k = static_cast<unsigned int>(i); k + 2 < n; ++k) {
        xIndex[k] = xIndex[k + 1];
        yIndex[k] = yIndex[k + 1];
        kind[k] = kind[k + 1];
    }
    --n;
    xIndex[n - 1] = xIndex[0];
    yIndex[n - 1] = yIndex[0];
}

short VK_EarClipper::ClipOneEar() {
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        if (kind[i] != 1) {
            continue;
        }
        // An ear never holds more area than the polygon left: where it would,
        // the rest folds onto itself (spikes between repeated points).
        const int p = Prev(i), q = Next(i);
        const double a = TwiceArea(X(p), Y(p), X(i), Y(i), X(q), Y(q));
        if (-a > -remaining_ * (1.0 + 1e-9)) {
            continue;
        }
        if (IsEar(p, i, q)) {
            if (EmitTriangle(i) != 0) {
                return 1;
            }
            RemoveVertex(i);
            remaining_ -= a;
            return 0;
        }
    }
    return 1;
}
