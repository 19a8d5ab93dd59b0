#pragma once
// Geometry shared by the facetters of the analytic surfaces: the local frame
// of a placement, angles around an axis in quarter turns, the face's box, the
// angular step of a chord tolerance and normals by difference quotients.
#include "curvanta/types.h"

class WorkSurface;

namespace shapelet::detail {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kDegree = 0.017453292519943295;

inline double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// X, Y, Z (unit, right-handed) and O of a placement.
void readFrame(VK_AXIS2PLACE* place, double* X, double* Y, double* Z, double* O);

// An angle in radians brought into [0, 2 pi], in quarter turns (0 to 4).
double quarterTurns(double angle);

// The angle of p around the axis (O, Z), from X towards Y, in [0, 2 pi]. A
// guarded angle is 0 for a point within 1e-6 of the axis.
double angleAround(const double* p, const double* O, const double* X, const double* Y,
                   const double* Z, bool guarded);

// The domain of the surfaces along an axis (cylinders, cones): u 0 to 4
// round it, v -1 to 1 along it, h = -2 lengthScale v, with lengthScale the
// box diagonal, negated when sense is 1 so that v grows along Z.
template <class Axial> void axialDomain(Axial& s, double boxDiagonal) {
    s.lengthScale = s.sense != 1 ? boxDiagonal : -boxDiagonal;
    s.uMin = 0.0;
    s.uMax = 4.0;
    s.vMin = -1.0;
    s.vMax = 1.0;
}

// The height of p along the axis Z from O.
template <class Axial> double heightOf(const Axial& s, const double* p) {
    const double d[3] = {p[0] - s.O[0], p[1] - s.O[1], p[2] - s.O[2]};
    return dot(d, s.Z);
}

void boxCentre(const VK_BOX& box, double* centre);
// Moves O along the axis Z to the point nearest the box centre; gives how
// far it went.
double toBoxCentre(const VK_BOX& box, double* O, const double* Z);
double boxDiagonal(const VK_BOX& box);
// The largest distance from the axis (O, Z) of the box's eight corners: no
// point of a face inside the box lies farther from the axis.
double boxAxisReach(const VK_BOX& box, const double* O, const double* Z);

// The share of the tolerance given to each direction of a grid that steps
// in both: a triangle across a cell strays from the surface by about the sum
// of the chord heights of its two sides.
constexpr double kCellShare = 0.5;

// The unit normal du x dv of the surface at (u, v) by difference quotients
// (backwards at uMax and vMax). Where the surface shrinks to a point (a cone's
// apex, a degenerate torus on its axis) du or dv vanishes; the normal is then
// taken just off that point, towards the middle of the domain.
void differenceNormal(WorkSurface& surface, double u, double v, double* normal);

} // namespace shapelet::detail
