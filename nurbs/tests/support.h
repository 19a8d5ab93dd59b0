#pragma once
// Small fixtures shared by the curvanta tests.
#include <sys/resource.h>

#include <initializer_list>
#include <vector>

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
