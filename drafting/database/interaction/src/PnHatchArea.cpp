// Area, first moments and perimeter of a face found by the boundary search.
#include <cmath>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnHatchBoundary.h"

namespace {

// The area a spline sweeps run forwards, and its length (the engine's own
// answers are coarse): chord sums at two resolutions, extrapolated.
double SplineArea(const PnGeSpline& s, double* mx, double* my, double* length) {
    const int k = s.Order(), n = s.Count();
    if (k < 1 || n < k)
        return 0.0;
    const double t0 = s.KnotAt(k - 1), t1 = s.KnotAt(n);
    const auto chords = [&](int steps, double* x, double* y, double* len) {
        double sum = 0.0;
        PnGePoint prev = s.StartPt();
        for (int i = 1; i <= steps; ++i) {
            PnGePoint p = i == steps ? s.EndPt() : prev;
            if (i < steps && !s.BspPoint(t0 + (t1 - t0) * i / steps, 0, &p))
                p = prev;
            sum += PnGeLine(prev, p, kPeSegment).Area(x, y, 1, 1.0);
            *len += std::hypot(p.x - prev.x, p.y - prev.y);
            prev = p;
        }
        return sum;
    };
    const int steps = 256 * std::max(1, n - k + 1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, l1 = 0, l2 = 0;
    const double a1 = chords(steps, &x1, &y1, &l1), a2 = chords(2 * steps, &x2, &y2, &l2);
    *length = (4.0 * l2 - l1) / 3.0;
    if (mx)
        *mx += (4.0 * x2 - x1) / 3.0;
    if (my)
        *my += (4.0 * y2 - y1) / 3.0;
    return (4.0 * a2 - a1) / 3.0;
}

} // namespace

AREA_FACE::~AREA_FACE() {
    delete hatch;
}

double AREA_FACE::AreaOfFace(double* sx, double* sy, double* perimeter) const {
    double area = 0.0;
    if (!hatch)
        return area;
    for (const HATCH_LOOP* l : hatch->Loops())
        for (const auto& e : l->edges) {
            const PnGeCurve* c = e->curve;
            if (!c)
                continue;
            // Circles count by the loop they bound; other curves by the
            // sense they are walked in (the walk keeps the face on its
            // right).
            const double o = GfIsFullCircle(c) ? (l == hatch->outerLoop ? 1.0 : -1.0)
                                               : -static_cast<double>(e->direction);
            // Each curve's forward area, its sense and the factor applied
            // here: the curve kinds read their direction argument alike
            // only for 1.
            double mx = 0.0, my = 0.0, length = 0.0;
            const double a = c->EntType() == kPeSplineEnt
                                 ? SplineArea(*static_cast<const PnGeSpline*>(c), &mx, &my, &length)
                                 : c->Area(&mx, &my, 1, 1.0);
            if (c->EntType() != kPeSplineEnt)
                length = c->Length();
            area += o * factor * a;
            if (sx)
                *sx += o * factor * mx;
            if (sy)
                *sy += o * factor * my;
            if (perimeter)
                *perimeter += length;
        }
    return area;
}
