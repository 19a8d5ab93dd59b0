#include <benchmark/benchmark.h>

#include <cmath>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"

namespace {

void BM_SplinePointAndDerivatives(benchmark::State& state) {
    const PnGeEllipse e(PnGePoint(2, 1, 0), 30.0, 5.0, 2.0, 0.0, 360.0);
    PnGeSpline* s = PnGeSpline::ConvElpsToSpline(e);
    PnGePoint out[3];
    double t = 0.0;
    for (auto _ : state) {
        s->BspPoint(t, 2, out);
        benchmark::DoNotOptimize(out);
        t += 0.001;
        if (t > 1.0)
            t = 0.0;
    }
    delete s;
}
BENCHMARK(BM_SplinePointAndDerivatives);

// Flat ellipses need finer quadrature; the range shows what that costs.
void BM_EllipseLength(benchmark::State& state) {
    const double ratio = 1.0 / static_cast<double>(state.range(0));
    const PnGeEllipse e(PnGePoint::kOrigin, 10.0, 10.0, 10.0 * ratio, 15.0, 300.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Length());
}
BENCHMARK(BM_EllipseLength)->Arg(1)->Arg(4)->Arg(22);

void BM_EllipseNearestPoint(benchmark::State& state) {
    const PnGeEllipse e(PnGePoint(10, -5, 0), 35.0, 6.0, 1.5, 0.0, 360.0);
    PnGePoint p(20, 3, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.GetPrjPointTo(p, 1e-7));
        p.x += 1e-6;
    }
}
BENCHMARK(BM_EllipseNearestPoint);

void BM_BezierApproximation(benchmark::State& state) {
    PnGeBezier b(3);
    b.SetControlAt(1, PnGeControl(PnGePoint(1, 3, 0), 0.5));
    b.SetControlAt(2, PnGeControl(PnGePoint(4, 3, 0), 2.0));
    b.SetControlAt(3, PnGeControl(PnGePoint(5, -1, 0), 1.0));
    PnGePoint out[PnGeBezier::kMaxApproxPts];
    int n = 0;
    for (auto _ : state) {
        b.GetApproximatePts(0.001, n, out);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BezierApproximation);

void BM_PointInPolygon(benchmark::State& state) {
    PnGePoint poly[64];
    for (int i = 0; i < 64; ++i)
        poly[i] = PnGePoint(std::cos(i * 0.098174770424681), std::sin(i * 0.098174770424681), 0);
    const PnGePoint p(0.3, -0.2, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(GfIsPointInPolygon(p, 64, poly));
}
BENCHMARK(BM_PointInPolygon);

} // namespace
