#pragma once
// Small fixtures shared by the curvanta tests.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "curvanta/curvanta.h"

namespace curvanta_test {

// A pool that is emptied when the test scope ends.
class Pool {
public:
    Pool() { AssignNULLMem(&pool_); }
    ~Pool() { EmptyMemory(&pool_); }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    operator vk_mem*() { return &pool_; }
    vk_mem* get() { return &pool_; }

    // Number of blocks registered in one list.
    int count(int list) const {
        int n = 0;
        for (const VK_MEMNODE* node = pool_.head[list]; node; node = node->next) {
            ++n;
        }
        return n;
    }
    int total() const {
        int n = 0;
        for (int list = 0; list < VK_MEM_LISTS; ++list) {
            n += count(list);
        }
        return n;
    }

private:
    vk_mem pool_;
};

// Makes allocations of many gigabytes fail for the scope's duration, so that
// the failure paths can be driven. Under AddressSanitizer the test program's
// sanitizer options do the same (allocator_may_return_null with a size cap).
class HugeAllocationsFail {
public:
    HugeAllocationsFail() {
#if !defined(__SANITIZE_ADDRESS__)
        getrlimit(RLIMIT_AS, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = rlim_t{4} << 30;
        if (saved_.rlim_cur == RLIM_INFINITY || saved_.rlim_cur > limited.rlim_cur) {
            setrlimit(RLIMIT_AS, &limited);
        }
#endif
    }
    ~HugeAllocationsFail() {
#if !defined(__SANITIZE_ADDRESS__)
        setrlimit(RLIMIT_AS, &saved_);
#endif
    }

    // A last index whose VK_CPOINT block is far beyond the limit (64 GB).
    static constexpr int kHugeLast = 0x7ffffffe;

private:
    rlimit saved_{};
};

// A curve in the pool with the given control points (x, y, z, w as stored)
// and knots.
inline VK_CURVE* makeCurve(int degree, std::initializer_list<VK_CPOINT> pts,
                           std::initializer_list<double> knots, vk_mem* pool) {
    VK_CURVE* cv = AllocNurbCv(static_cast<int>(pts.size()) - 1, degree,
                               static_cast<int>(knots.size()) - 1, pool);
    int i = 0;
    for (const VK_CPOINT& p : pts) {
        cv->cpts->data[i++] = p;
    }
    i = 0;
    for (double k : knots) {
        cv->knots->data[i++] = k;
    }
    return cv;
}

// Full circle of radius r about c in the xy-plane: rational quadratic, four
// quarter segments.
inline VK_CURVE* makeCircle(VK_POINT c, double r, vk_mem* pool) {
    const double w = std::sqrt(0.5);
    const double px[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double py[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    VK_CURVE* cv = AllocNurbCv(8, 2, 11, pool);
    for (int i = 0; i < 9; ++i) {
        const double wi = i % 2 == 1 ? w : 1.0;
        cv->cpts->data[i] = {wi * (c.x + r * px[i]), wi * (c.y + r * py[i]), wi * c.z, wi};
    }
    const double knots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    std::copy(knots, knots + 12, cv->knots->data);
    return cv;
}

// The octant x, y, z >= 0 of the sphere of radius r about the origin: a
// quarter meridian from the north pole (rows, u) revolved a quarter turn
// about z (columns, v). Rational biquadratic.
inline VK_SURFACE* makeSphereOctant(double r, vk_mem* pool) {
    const double w = std::sqrt(0.5);
    const double mx[3] = {0, r, r};
    const double mz[3] = {r, r, 0};
    const double mw[3] = {1, w, 1};
    const double rw[3] = {1, w, 1};
    VK_SURFACE* sf = AllocNurbSf(2, 2, 2, 2, 5, 5, pool);
    for (int i = 0; i < 3; ++i) {
        const VK_POINT turn[3] = {{mx[i], 0, mz[i]}, {mx[i], mx[i], mz[i]}, {0, mx[i], mz[i]}};
        for (int j = 0; j < 3; ++j) {
            const double wij = mw[i] * rw[j];
            sf->net->rows[i][j] = {wij * turn[j].x, wij * turn[j].y, wij * turn[j].z, wij};
        }
    }
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    std::copy(knots, knots + 6, sf->knotsU->data);
    std::copy(knots, knots + 6, sf->knotsV->data);
    return sf;
}

// Degree 1 x 1 patch: [0][0] = a, [1][0] = b, [0][1] = c, [1][1] = d over
// [u0, u1] x [v0, v1].
inline VK_SURFACE* makeBilinear(VK_POINT a, VK_POINT b, VK_POINT c, VK_POINT d, double u0,
                                double u1, double v0, double v1, vk_mem* pool) {
    VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, pool);
    sf->net->rows[0][0] = {a.x, a.y, a.z, VK_NO_WEIGHT};
    sf->net->rows[1][0] = {b.x, b.y, b.z, VK_NO_WEIGHT};
    sf->net->rows[0][1] = {c.x, c.y, c.z, VK_NO_WEIGHT};
    sf->net->rows[1][1] = {d.x, d.y, d.z, VK_NO_WEIGHT};
    const double U[4] = {u0, u0, u1, u1};
    const double V[4] = {v0, v0, v1, v1};
    std::copy(U, U + 4, sf->knotsU->data);
    std::copy(V, V + 4, sf->knotsV->data);
    return sf;
}

inline void expectNear(VK_POINT a, VK_POINT b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

inline VK_CPOINT cpt(double x, double y, double z) {
    return {x, y, z, VK_NO_WEIGHT};
}
inline VK_CPOINT cpt2d(double x, double y) {
    return {x, y, VK_NO_Z, VK_NO_WEIGHT};
}
// Weighted point from Cartesian coordinates.
inline VK_CPOINT wpt(double x, double y, double z, double w) {
    return {x * w, y * w, z * w, w};
}

} // namespace curvanta_test
