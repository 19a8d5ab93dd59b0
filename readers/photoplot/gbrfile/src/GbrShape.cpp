/*
 * Makes the line, arc and circle edges of aperture outlines and turns whole shape members about a
 * point. Angles are in degrees, counterclockwise, and turned arc angles are brought back into the
 * range from 0 up to but not including 360.
 */
#include "gbrfile/GbrShape.h"

#include <cmath>
#include <numbers>

namespace photoplot::detail {

GbrEdge GbrEdge::Line(GbrPoint from, GbrPoint to) {
    GbrEdge e;
    e.a = from;
    e.b = to;
    return e;
}

GbrEdge GbrEdge::Arc(GbrPoint centre, double radius, double start, double end) {
    GbrEdge e;
    e.arc = true;
    e.c = centre;
    e.r = radius;
    e.start = start;
    e.end = end;
    return e;
}

GbrEdge GbrEdge::Circle(GbrPoint centre, double radius) {
    GbrEdge e = Arc(centre, radius, 0.0, 360.0);
    e.full = true;
    return e;
}

double GbrNormalAngle(double degrees) {
    if (!std::isfinite(degrees))
        return 0.0;
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    return a >= 360.0 ? 0.0 : a;
}

// Turning (3, 4) by 90 degrees about the origin gives (-4, 3).
GbrPoint GbrRotate(GbrPoint p, double degrees, GbrPoint centre) {
    const double t = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double x = p.x - centre.x, y = p.y - centre.y;
    return GbrPoint(centre.x + c * x - s * y, centre.y + s * x + c * y);
}

namespace {

void RotateEdge(GbrEdge& e, double degrees, GbrPoint centre) {
    if (e.arc) {
        e.c = GbrRotate(e.c, degrees, centre);
        // A full circle keeps 0 and 360; normalising would turn the 360 into 0.
        if (!e.full) {
            e.start = GbrNormalAngle(e.start + degrees);
            e.end = GbrNormalAngle(e.end + degrees);
        }
    } else {
        e.a = GbrRotate(e.a, degrees, centre);
        e.b = GbrRotate(e.b, degrees, centre);
    }
}

} // namespace

void GbrRotate(GbrMember& m, double degrees, GbrPoint centre) {
    // A turn below the kernel's tolerance leaves the shape as built.
    if (std::fabs(degrees) < 1e-7)
        return;
    // All three points are turned whatever the member's kind, so no kind needs a case of its own.
    m.c = GbrRotate(m.c, degrees, centre);
    m.a = GbrRotate(m.a, degrees, centre);
    m.b = GbrRotate(m.b, degrees, centre);
    for (GbrLoop& loop : m.loops)
        for (GbrEdge& e : loop.edges)
            RotateEdge(e, degrees, centre);
}

} // namespace photoplot::detail
