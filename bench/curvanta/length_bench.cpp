// Curve length of the rational B-spline curves (entity 126) of the shared IGES
// files that are neither lines nor arcs, between their end parameters:
// VK_NURB_CvLength with an absolute tolerance of 1e-6 and 1e-9 beside Open
// CASCADE's GCPnts_AbscissaPoint::Length at the same tolerance, in the same
// run.
// Counters: curves, max_error and occt_max_error (the largest difference from
// Open CASCADE's length at 1e-15), occt_seconds and time_ratio (our time
// over Open CASCADE's).
#include <benchmark/benchmark.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "IgesBsplines.h"
#include "curvanta/conversion.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "occt/OcctRecords.h"

namespace {

struct Curves {
    std::vector<curvanta_test::IgesBsplines> files;
    std::vector<const VK_CURVE*> ours;
    std::vector<GeomAdaptor_Curve> theirs;
    std::vector<double> reference;
    vk_mem pool;
    Curves() { AssignNULLMem(&pool); }
};

const Curves& curves() {
    static Curves c;
    static const bool read = [] {
        for (const char* name : {"iges/bearing.iges", "iges/hammer.iges", "big/nurbs2000.iges"}) {
            c.files.push_back(
                curvanta_test::readIgesBsplines(std::string(DV_DATA_DIR) + "/" + name, &c.pool));
            for (VK_CURVE* cv : c.files.back().curves) {
                // Lines and arcs have closed forms here, not in Open CASCADE.
                VK_POINT A, B, dir, normal;
                double radius, sweep, size;
                short kind;
                VK_NURB_CvBoxDiagonal(cv, &size);
                if (VK_NURB_CheckLineOrArc(cv, 1e-9 * size, &A, &B, &dir, &normal, &radius, &sweep,
                                           &kind) != 0 ||
                    kind == VK_SHAPE_LINE || kind == VK_SHAPE_ARC) {
                    continue;
                }
                c.ours.push_back(cv);
                c.theirs.emplace_back(curvanta_test::toOcct(cv));
            }
        }
        for (GeomAdaptor_Curve& a : c.theirs) {
            c.reference.push_back(
                GCPnts_AbscissaPoint::Length(a, a.FirstParameter(), a.LastParameter(), 1e-15));
        }
        return true;
    }();
    (void)read;
    return c;
}

void BM_CurveLength(benchmark::State& state) {
    const Curves& c = curves();
    if (c.ours.empty()) {
        state.SkipWithError("big/nurbs2000.iges gives no curves");
        return;
    }
    const double tol = std::pow(10.0, -static_cast<double>(state.range(0)));
    double ours = 0.0, theirs = 0.0, error = 0.0, occtError = 0.0;
    for (auto _ : state) {
        std::vector<double> mine(c.ours.size()), occt(c.ours.size());
        const auto t0 = std::chrono::steady_clock::now();
        for (size_t k = 0; k < c.ours.size(); ++k) {
            const VK_CURVE* cv = c.ours[k];
            const double a = cv->knots->data[cv->degree];
            const double b = cv->knots->data[cv->knots->last - cv->degree];
            if (VK_NURB_CvLength(cv, a, b, tol, 1, &mine[k]) != 0) {
                state.SkipWithError("a length failed");
                return;
            }
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (size_t k = 0; k < c.ours.size(); ++k) {
            GeomAdaptor_Curve& a = const_cast<GeomAdaptor_Curve&>(c.theirs[k]);
            occt[k] = GCPnts_AbscissaPoint::Length(a, a.FirstParameter(), a.LastParameter(), tol);
        }
        const auto t2 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        ours += s;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
        for (size_t k = 0; k < c.ours.size(); ++k) {
            error = std::max(error, std::fabs(mine[k] - c.reference[k]));
            occtError = std::max(occtError, std::fabs(occt[k] - c.reference[k]));
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["curves"] = static_cast<double>(c.ours.size());
    state.counters["max_error"] = error;
    state.counters["occt_max_error"] = occtError;
    state.counters["occt_seconds"] = theirs / n;
    state.counters["time_ratio"] = ours / theirs;
}
BENCHMARK(BM_CurveLength)
    ->Arg(6)
    ->Arg(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
