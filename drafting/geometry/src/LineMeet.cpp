#include "LineMeet.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "GeMath.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace pnshape::detail {

namespace {

constexpr int kSteps = 1024;
constexpr int kMaxPoints = 100;

// Root of f in [a, b] where f changes sign, by bisection to the last bit.
double Bisect(const std::function<double(double)>& f, double a, double b, double fa) {
    for (int k = 0; k < 200 && b - a > 1e-17; ++k) {
        const double m = 0.5 * (a + b), fm = f(m);
        if (fm == 0.0)
            return m;
        if ((fm < 0.0) == (fa < 0.0))
            a = m, fa = fm;
        else
            b = m;
    }
    return 0.5 * (a + b);
}

// Minimum of |f| in [a, b] by golden-section search (a touching point).
double MinAbs(const std::function<double(double)>& f, double a, double b) {
    return pnshape::detail::GoldenMin([&](double t) { return std::fabs(f(t)); }, a, b, 150, 1e-17);
}

} // namespace

bool MeetParametric(const PnGeLine& line, const PnGeCurve& other, int& count, PnGePoint* pts) {
    std::function<PnGePoint(double)> at;
    double t0 = 0.0, t1 = 1.0;
    switch (other.EntType()) {
    case kPeEllipseEnt: {
        const auto* e = static_cast<const PnGeEllipse*>(&other);
        at = [e](double t) { return e->PointAtParam(t); };
        break;
    }
    case kPeBezierEnt: {
        const auto* b = static_cast<const PnGeBezier*>(&other);
        if (b->Degree() < 0)
            return false;
        at = [b](double t) {
            PnGePoint p;
            b->BezPoint(t, p);
            return p;
        };
        break;
    }
    case kPeSplineEnt: {
        const auto* s = static_cast<const PnGeSpline*>(&other);
        if (s->Order() < 1 || s->Count() < s->Order() || !s->Knots())
            return false;
        t0 = s->KnotAt(s->Order() - 1);
        t1 = s->KnotAt(s->Count());
        at = [s](double t) { return s->PointAtParam(t); };
        break;
    }
    default:
        return false;
    }
    count = 0;
    const PnGePoint s = line.StartPt();
    const PnGeVector d = line.EndPt() - s;
    const double len = std::hypot(d.x, d.y);
    if (len <= 0.0 || !(t1 > t0))
        return true;
    // Signed distance from the carrier.
    const std::function<double(double)> f = [&](double t) { return (d * (at(t) - s)) / len; };
    std::vector<double> v(kSteps + 1);
    auto param = [&](int i) { return t0 + (t1 - t0) * i / kSteps; };
    double scale = len;
    for (int i = 0; i <= kSteps; ++i) {
        v[i] = f(param(i));
        const PnGePoint p = at(param(i));
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    }
    const double tol = std::max(gvGeoTol, 1e-12 * scale);
    auto add = [&](double t) {
        const PnGePoint p = at(t);
        if (std::fabs(f(t)) > tol || !line.IsOn(p, std::max(tol, 1e-9 * scale)))
            return;
        for (int i = 0; i < count; ++i)
            if (pts[i].IsEqualTo(p, tol * 10.0))
                return;
        if (count < kMaxPoints)
            pts[count++] = p;
    };
    for (int i = 0; i <= kSteps; ++i) {
        if (std::fabs(v[i]) <= tol)
            add(param(i));
        if (i < kSteps && v[i] * v[i + 1] < 0.0)
            add(Bisect(f, param(i), param(i + 1), v[i]));
        // A local minimum of |f| that does not change sign may touch.
        if (i > 0 && i < kSteps && v[i] * v[i - 1] > 0.0 && v[i] * v[i + 1] > 0.0 &&
            std::fabs(v[i]) <= std::fabs(v[i - 1]) && std::fabs(v[i]) <= std::fabs(v[i + 1]))
            add(MinAbs(f, param(i - 1), param(i + 1)));
    }
    return true;
}

} // namespace pnshape::detail
