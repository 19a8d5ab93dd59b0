#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"

#include <algorithm>
#include <cmath>
#include <memory>

// --- Equal division -------------------------------------------------------------------

int PnGeSpline::_GetDividePtsCommon(int n, double first, double step, double total, PnGePoint** pts,
                                    double** angles) const {
    if (n < 1 || !m_pKnots || !(total > 0.0))
        return 0;
    const double t0 = m_pKnots[m_order - 1], t1 = m_pKnots[m_count + m_order - 1];
    const double tau = 0.04 * std::exp(-static_cast<double>(n)) + gvGeoTol;
    int stored = 0;
    for (int i = 0; i < n; ++i) {
        const double s = first + step * i;
        double t = t0 + (t1 - t0) * s / total;
        for (int it = 0; it < 10; ++it) {
            const double err = BspCvLength(t0, t) - s;
            PnGePoint out[2];
            if (!BspPoint(t, 1, out))
                break;
            const double D = std::hypot(out[1].x, out[1].y);
            if (D < gvGeoTol)
                break;
            const double h = err / D;
            if (std::fabs(h) < tau) {
                (*pts)[stored] = out[0];
                (*angles)[stored] = PnGeVector(out[1].x, out[1].y, 0.0).Angle();
                ++stored;
                break;
            }
            t = std::clamp(t - h, t0, t1);
        }
    }
    return stored;
}

int PnGeSpline::GetDividePts(int n, PnGePoint** pts, double** angles) const {
    if (n < 2 || n > 1000000)
        return 0;
    const double L = Length();
    *pts = new PnGePoint[n - 1];
    *angles = new double[n - 1];
    return _GetDividePtsCommon(n - 1, L / n, L / n, L, pts, angles);
}

int PnGeSpline::GetDividePts(short fromStart, double step, PnGePoint** pts, double** angles) const {
    const double L = Length();
    if (!(step > 0.0) || !(L / step < 1e6))
        return 0;
    const int m = static_cast<int>(L / step);
    if (m < 1)
        return 0;
    *pts = new PnGePoint[m];
    *angles = new double[m];
    const double first = fromStart ? step : L - m * step;
    return _GetDividePtsCommon(m, first, step, L, pts, angles);
}

// --- Arcs and straight pieces ---------------------------------------------------------------

namespace {

constexpr double kStraightRadius = -10.0;

// The largest distance from the fitted piece over samples of the curve:
// radial and beyond the sweep for an arc, across and beyond the ends for a
// straight piece.
double Deviation(const PnGeSpline& s, const PnGeArc* arc, const PnGePoint& p0,
                 const PnGePoint& p1) {
    const int N = 32;
    const double t0 = s.KnotAt(s.Order() - 1), t1 = s.KnotAt(s.Count());
    double worst = 0.0;
    for (int i = 0; i <= N; ++i) {
        const PnGePoint q = s.PointAtParam(t0 + (t1 - t0) * i / N);
        double d;
        if (arc) {
            const PnGePoint c = arc->CenterPt();
            d = std::fabs(std::hypot(q.x - c.x, q.y - c.y) - arc->Radius());
            double u = 0.0;
            if (!arc->IsOn(arc->GetPtFromTheta(std::atan2(q.y - c.y, q.x - c.x)), u,
                           1e-9 * arc->Radius()))
                d = std::max(
                    d, std::min(q.DistanceToIn2D(arc->StartPt()), q.DistanceToIn2D(arc->EndPt())));
        } else {
            const double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
            const double ux = (p1.x - p0.x) / L, uy = (p1.y - p0.y) / L;
            const double along = ux * (q.x - p0.x) + uy * (q.y - p0.y);
            d = std::fabs(ux * (q.y - p0.y) - uy * (q.x - p0.x));
            if (along < 0.0)
                d = std::max(d, -along);
            if (along > L)
                d = std::max(d, along - L);
        }
        worst = std::max(worst, d);
    }
    return worst;
}

} // namespace

short PnGeSpline::CanConvertToArcFromSpline(double tol, PnGeArc* arc) const {
    if (!arc || !m_pKnots || m_order < 2 || m_order > kMaxOrder || m_count < m_order)
        return 0;
    const PnGePoint P0 = StartPt(), P1 = EndPt(), Pm = MidPt();
    if (std::hypot(P1.x - P0.x, P1.y - P0.y) < 1e-4)
        return 0;
    PnGeArc fit;
    if (fit.SetArc(P0, P1, Pm, kPeArc) && fit.Radius() <= 10000.0) {
        if (!(Deviation(*this, &fit, P0, P1) <= tol))
            return 0;
        *arc = fit;
        return 1;
    }
    if (!(Deviation(*this, nullptr, P0, P1) <= tol))
        return 0;
    arc->Set(P0, 1.0, kPeArc);
    arc->SetRadius(kStraightRadius);
    arc->SetStartAngle(P1.x);
    arc->SetEndAngle(P1.y);
    arc->SetArcType(kPeArc);
    return 1;
}

short PnGeSpline::ConvSplToArc(int* count, SPL_EXP_DATA* out, double tol) const {
    if (*count >= out->capacity) {
        auto* grown = new PnGeArc[out->capacity + 55];
        for (int i = 0; i < *count; ++i)
            grown[i] = out->arcs[i];
        delete[] out->arcs;
        out->arcs = grown;
        out->capacity += 55;
    }
    if (CanConvertToArcFromSpline(tol, &out->arcs[*count])) {
        *count += 1;
        return 1;
    }
    if (--m_numCall <= 98000)
        return 0;
    PnGeSpline* halves[2] = {nullptr, nullptr};
    if (!BiSplitBspline(halves))
        return 0;
    std::unique_ptr<PnGeSpline> a(halves[0]), b(halves[1]);
    return a->ConvSplToArc(count, out, tol) && b->ConvSplToArc(count, out, tol) ? 1 : 0;
}

short PnGeSpline::EnqSpline(PnArrayTemplate<PnGeLine>& lines, PnArrayTemplate<PnGeArc>& arcs) {
    SPL_EXP_DATA work;
    work.capacity = 100;
    work.arcs = new PnGeArc[100];
    std::unique_ptr<PnGeArc[]> guard;
    m_numCall = 100000;
    int count = 0;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const double tol = 0.001 * std::max(hi.x - lo.x, hi.y - lo.y);
    const short ok = ConvSplToArc(&count, &work, tol);
    guard.reset(work.arcs);
    if (!ok)
        return 0;
    for (int i = 0; i < count; ++i) {
        const PnGeArc& a = work.arcs[i];
        if (a.Radius() <= 0.0)
            lines.Add(
                PnGeLine(a.CenterPt(), PnGePoint(a.StartAngle(), a.EndAngle(), 0.0), kPeSegment));
        else
            arcs.Add(a);
    }
    return 1;
}
