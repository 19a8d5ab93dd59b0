// Curve and surface point evaluation, degrees 3 and 5, plain and rational.
// items_per_second is points per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "curvanta/curvanta.h"

namespace {

constexpr int kCurvePoints = 64;
constexpr int kNetSize = 24;
constexpr int kParams = 1024;

// Clamped uniform knots for n + 1 control points of degree p.
void uniformKnots(double* U, int n, int p) {
    const int m = n + p + 1;
    for (int i = 0; i <= m; ++i) {
        U[i] = std::clamp(static_cast<double>(i - p) / (n - p + 1), 0.0, 1.0);
    }
}

VK_CPOINT controlPoint(int i, int j, bool rational) {
    const double x = i + 0.3 * std::sin(0.7 * j);
    const double y = j + 0.3 * std::cos(1.3 * i);
    const double z = std::sin(0.5 * i) * std::cos(0.4 * j);
    const double w = rational ? 1.0 + 0.5 * std::sin(0.9 * i + 0.2 * j) : VK_NO_WEIGHT;
    return rational ? VK_CPOINT{w * x, w * y, w * z, w} : VK_CPOINT{x, y, z, VK_NO_WEIGHT};
}

class Pool {
public:
    Pool() { AssignNULLMem(&pool_); }
    ~Pool() { EmptyMemory(&pool_); }
    vk_mem* get() { return &pool_; }

private:
    vk_mem pool_;
};

void CurvePoint(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    const bool rational = state.range(1) != 0;
    Pool pool;
    const int n = kCurvePoints - 1;
    VK_CURVE* cv = AllocNurbCv(n, p, n + p + 1, pool.get());
    for (int i = 0; i <= n; ++i) {
        cv->cpts->data[i] = controlPoint(i, 2 * i, rational);
    }
    uniformKnots(cv->knots->data, n, p);
    double params[kParams];
    for (int k = 0; k < kParams; ++k) {
        params[k] = (k + 0.5) / kParams;
    }
    VK_POINT P;
    int k = 0;
    for (auto _ : state) {
        VK_NURB_CvPoint(cv, params[k], 1, &P);
        benchmark::DoNotOptimize(P);
        k = (k + 1) % kParams;
    }
    state.SetItemsProcessed(state.iterations());
}

void SurfacePoint(benchmark::State& state) {
    const int p = static_cast<int>(state.range(0));
    const bool rational = state.range(1) != 0;
    Pool pool;
    const int n = kNetSize - 1;
    VK_SURFACE* sf = AllocNurbSf(n, n, p, p, n + p + 1, n + p + 1, pool.get());
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            sf->net->rows[i][j] = controlPoint(i, j, rational);
        }
    }
    uniformKnots(sf->knotsU->data, n, p);
    uniformKnots(sf->knotsV->data, n, p);
    VK_POINT P;
    int k = 0;
    for (auto _ : state) {
        const double u = (k % 32 + 0.5) / 32;
        const double v = (k / 32 + 0.5) / 32;
        VK_NURB_CalcPtNurbSf(sf, u, v, 1, 1, &P);
        benchmark::DoNotOptimize(P);
        k = (k + 1) % 1024;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(CurvePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
BENCHMARK(SurfacePoint)->ArgNames({"degree", "rational"})->ArgsProduct({{3, 5}, {0, 1}});
