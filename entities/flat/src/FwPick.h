#pragma once
// Picking and point tests shared by the 2D entities.
#include <cmath>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VsRecords2D.h"

class VcGL;

namespace flatwork::detail {

// All three pick outputs become p (z = 0).
void SetPicked(VcPoint3D* out, const VcPoint2D& p);

// Picks each segment as a line and keeps the output of the one whose foot
// point lies nearest the picked model point; 0 when one was picked, else 1.
short PickSegments(VcGL* gl, short mode, VcPoint2D* device, const VS_LINE* segments, int count,
                   VcPoint3D* out);
// The same over the chords of a polyline of count points.
short PickPolyline(VcGL* gl, short mode, VcPoint2D* device, const VcPoint2D* points, int count,
                   VcPoint3D* out);

// The point test's answer for an entity at distance from the point: found
// (0, *best lowered) when within tol and nearer than *best, else 1.
short PointTestDistance(double distance, double tol, double* best);

// The nearest point of a curve c(t), t in [t0, t1]: sampled, then narrowed
// round the best sample by golden-section search.
struct Nearest {
    double distance;
    double t;
};
template <class Curve>
Nearest NearestOnCurve(const Curve& c, double t0, double t1, int samples, const VcPoint2D& q) {
    Nearest best{1e300, t0};
    const double step = (t1 - t0) / samples;
    for (int i = 0; i <= samples; ++i) {
        const double t = i == samples ? t1 : t0 + i * step;
        VcPoint2D p;
        if (!c(t, &p))
            continue;
        const double d = (p - q).GetLength();
        if (d < best.distance)
            best = {d, t};
    }
    if (best.distance >= 1e300)
        return best;
    double a = std::fmax(t0, best.t - step), b = std::fmin(t1, best.t + step);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    auto dist = [&](double t) {
        VcPoint2D p;
        return c(t, &p) ? (p - q).GetLength() : 1e300;
    };
    double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = dist(x1), f2 = dist(x2);
    for (int i = 0; i < 100 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++i) {
        if (f1 < f2) {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - g * (b - a), f1 = dist(x1);
        } else {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + g * (b - a), f2 = dist(x2);
        }
    }
    const double t = (a + b) / 2.0, d = dist(t);
    if (d < best.distance)
        best = {d, t};
    return best;
}

} // namespace flatwork::detail
