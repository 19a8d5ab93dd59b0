#pragma once
// Picking and point tests shared by the 2D entities.
#include <cmath>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VsRecords2D.h"

class VcGL;

namespace flatwork::detail {

// All three pick outputs become p (z = 0).
void SetPicked(VcPoint3D* out, const VcPoint2D& p);

// Keeps the pick outputs of the element whose foot point lies nearest the
// picked model point; ties keep the earlier element.
struct NearestPick {
    VcPoint2D point; // the picked model point
    double best = 1e30;
    short result = 1; // 0 once an element is taken
    void Offer(const VcPoint2D& foot, const VcPoint3D picked[3], VcPoint3D* out);
};

// Offers each segment picked as a line to nearest.
void OfferSegments(NearestPick& nearest, VcGL* gl, short mode, VcPoint2D* device,
                   const VS_LINE* segments, int count, VcPoint3D* out);
// Picks each segment as a line and keeps the output of the one whose foot
// point lies nearest the picked model point; 0 when one was picked, else 1.
short PickSegments(VcGL* gl, short mode, VcPoint2D* device, const VS_LINE* segments, int count,
                   VcPoint3D* out);
// The same over the chords of a polyline of count points.
short PickPolyline(VcGL* gl, short mode, VcPoint2D* device, const VcPoint2D* points, int count,
                   VcPoint3D* out);

// The distance from p to its foot point on the line through a and b when p
// lies within tol of the segment (G_IsPointOnSegment), else 1e300.
double SegmentDistance(const VcPoint2D& p, const VcPoint2D& a, const VcPoint2D& b, double tol);

// The point test's answer for an entity at distance from the point: found
// (0, *best lowered) when within tol and nearer than *best, else 1.
short PointTestDistance(double distance, double tol, double* best);

// The nearest point of a curve c(t), t in [t0, t1]: sampled, then every
// sample that is nearer than both neighbours (the ends included) narrowed by
// golden-section search between its neighbours. Every basin the samples
// show is searched, not only the best sample's: on a flat curve the best
// sample may lie beside the wrong side.
struct Nearest {
    double distance;
    double t;
};
template <class Curve>
Nearest NearestOnCurve(const Curve& c, double t0, double t1, int samples, const VcPoint2D& q) {
    Nearest best{1e300, t0};
    if (samples < 1)
        samples = 1;
    const double step = (t1 - t0) / samples;
    auto dist = [&](double t) {
        VcPoint2D p;
        return c(t, &p) ? (p - q).GetLength() : 1e300;
    };
    std::vector<double> d(size_t(samples) + 1);
    for (int i = 0; i <= samples; ++i) {
        const double t = i == samples ? t1 : t0 + i * step;
        d[size_t(i)] = dist(t);
        if (d[size_t(i)] < best.distance)
            best = {d[size_t(i)], t};
    }
    if (best.distance >= 1e300)
        return best;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i <= samples; ++i) {
        const double here = d[size_t(i)];
        if ((i > 0 && d[size_t(i - 1)] < here) || (i < samples && d[size_t(i + 1)] < here))
            continue;
        double a = i > 0 ? t0 + (i - 1) * step : t0;
        double b = i < samples ? std::fmin(t1, t0 + (i + 1) * step) : t1;
        double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = dist(x1), f2 = dist(x2);
        for (int k = 0; k < 100 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++k) {
            if (f1 < f2) {
                b = x2, x2 = x1, f2 = f1;
                x1 = b - g * (b - a), f1 = dist(x1);
            } else {
                a = x1, x1 = x2, f1 = f2;
                x2 = a + g * (b - a), f2 = dist(x2);
            }
        }
        const double t = (a + b) / 2.0, dt = dist(t);
        if (dt < best.distance)
            best = {dt, t};
    }
    return best;
}

} // namespace flatwork::detail
