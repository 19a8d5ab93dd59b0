// Hot paths of the drafting geometry engine. The ellipse's length and
// nearest point run beside Open CASCADE's (GCPnts_AbscissaPoint::Length and
// GeomAPI_ProjectPointOnCurve on the same Geom_Ellipse) where it is
// installed; before the timing both sides answer and the run fails unless
// they agree.
#include <benchmark/benchmark.h>

#include <cmath>

#ifdef PNSHAPE_BENCH_OCCT
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#endif

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"

namespace {

void BM_SplinePointAndDerivatives(benchmark::State& state) {
    // A full turn, from 0 to 360 degrees, so the spline covers the closed ellipse.
    const PnGeEllipse e(PnGePoint(2, 1, 0), 30.0, 5.0, 2.0, 0.0, 360.0);
    // The spline comes back as a bare pointer that this function owns and deletes after the loop.
    PnGeSpline* s = PnGeSpline::ConvElpsToSpline(e);
    PnGePoint out[3];
    double t = 0.0;
    for (auto _ : state) {
        // Order 2 fills three entries: the point and its first two derivatives.
        s->BspPoint(t, 2, out);
        benchmark::DoNotOptimize(out);
        // Moves on by 0.001 a call and starts again past 1, so successive calls land on different
        // places along the spline.
        t += 0.001;
        if (t > 1.0)
            t = 0.0;
    }
    delete s;
}
BENCHMARK(BM_SplinePointAndDerivatives);

// Flat ellipses need finer quadrature; the range shows what that costs.
void BM_EllipseLength(benchmark::State& state) {
    // The argument is how many times longer the major axis is than the minor: 1 is a circle of
    // radius 10, and 22 gives a minor radius of about 0.45.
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
        // Shifts the point a little so that no two successive calls have the same input; a million
        // iterations move it by just 1 unit, so the work stays alike.
        p.x += 1e-6;
    }
}
BENCHMARK(BM_EllipseNearestPoint);

void BM_BezierApproximation(benchmark::State& state) {
    // Controls 1 to 3 are set here; control 0 keeps what the constructor gave it.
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
    // The step is 2 pi / 64, so the vertices go once round the unit circle and the first is not
    // repeated at the end; vertex 16 is at (0, 1).
    for (int i = 0; i < 64; ++i)
        poly[i] = PnGePoint(std::cos(i * 0.098174770424681), std::sin(i * 0.098174770424681), 0);
    // About 0.36 from the centre and so well inside: a test against the polygon's bounding box
    // could not settle the answer.
    const PnGePoint p(0.3, -0.2, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(GfIsPointInPolygon(p, 64, poly));
}
BENCHMARK(BM_PointInPolygon);

#ifdef PNSHAPE_BENCH_OCCT
// The drafting ellipse as Open CASCADE's: the axis turned by the angle, the
// parameter the eccentric angle.
Handle(Geom_Ellipse) OcctEllipse(double cx, double cy, double degrees, double rx, double ry) {
    // gp_Elips wants the major radius first and no smaller than the minor one; both callers keep
    // to that.
    const double a = degrees * M_PI / 180.0;
    const gp_Ax2 axes(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(a), std::sin(a), 0));
    return new Geom_Ellipse(gp_Elips(axes, rx, ry));
}

void BM_OcctEllipseLength(benchmark::State& state) {
    // The same ellipse, arc and arguments as BM_EllipseLength, so the rows of the two can be
    // compared one to one.
    const double ratio = 1.0 / static_cast<double>(state.range(0));
    const PnGeEllipse e(PnGePoint::kOrigin, 10.0, 10.0, 10.0 * ratio, 15.0, 300.0);
    const GeomAdaptor_Curve c(OcctEllipse(0, 0, 10.0, 10.0, 10.0 * ratio));
    // Open CASCADE takes the ends as radians.
    const double u0 = 15.0 * M_PI / 180.0, u1 = 300.0 * M_PI / 180.0;
    const double ours = e.Length();
    const double theirs = GCPnts_AbscissaPoint::Length(c, u0, u1, 1e-9);
    // A relative bound: the circle's arc of 285 degrees is about 49.74 long, so the two may differ
    // by about 5e-6.
    if (std::fabs(ours - theirs) > 1e-7 * theirs) {
        state.SkipWithError("Open CASCADE's length differs from ours");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GCPnts_AbscissaPoint::Length(c, u0, u1, 1e-9));
}
BENCHMARK(BM_OcctEllipseLength)->Arg(1)->Arg(4)->Arg(22);

void BM_OcctEllipseNearestPoint(benchmark::State& state) {
    const PnGeEllipse e(PnGePoint(10, -5, 0), 35.0, 6.0, 1.5, 0.0, 360.0);
    const Handle(Geom_Ellipse) c = OcctEllipse(10, -5, 35.0, 6.0, 1.5);
    gp_Pnt p(20, 3, 0);
    const PnGePoint ours = e.GetPrjPointTo(PnGePoint(20, 3, 0), 1e-7);
    GeomAPI_ProjectPointOnCurve first(p, c);
    // The count is tested first because NearestPoint throws when there is no projection.
    if (first.NbPoints() == 0 || first.NearestPoint().Distance(gp_Pnt(ours.x, ours.y, 0)) > 1e-6) {
        state.SkipWithError("Open CASCADE's nearest point differs from ours");
        return;
    }
    for (auto _ : state) {
        // The constructor does the projecting, so it belongs inside the loop.
        GeomAPI_ProjectPointOnCurve projection(p, c);
        benchmark::DoNotOptimize(projection.NearestPoint());
        // The same step as in BM_EllipseNearestPoint, so both sides answer for the same series of
        // points.
        p.SetX(p.X() + 1e-6);
    }
}
BENCHMARK(BM_OcctEllipseNearestPoint);
#endif

} // namespace
