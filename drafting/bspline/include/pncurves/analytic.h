#pragma once
// Exact rational B-spline planes, cylinders, cones, spheres and tori. Rings
// are the nine-point quadratic circle (corner weight the half root of two,
// to full precision); u runs round the axis. The result is a new surface the
// caller frees, its form code (1 .. 5) saying what it is; null for a zero
// or non-finite direction or radius.
#include "pncurves/records.h"

namespace pncurves {

// u along d1 over length a, v along d2 over length b.
PNCURVES_EXPORT SURFACE* bsp_sfgen_plane(const SsPOINT* p0, const SsPOINT* d1, const SsPOINT* d2,
                                         double a, double b);
// Radius r, height h along axis, from the reference direction ref (within a
// degree of perpendicular to the axis) through the angle phi (0 .. 2 pi);
// u counts quarter turns (0 .. 4). A partial sweep is cut at phi itself.
PNCURVES_EXPORT SURFACE* bsp_sfgen_cylinder(SsPOINT base, SsPOINT axis, SsPOINT ref, double r,
                                            double h, double phi);
// From the rim through rim (its direction across the axis) at height h along
// the axis (v = 0) to the apex (v = 1).
PNCURVES_EXPORT SURFACE* bsp_sfgen_cone(const SsPOINT* apex, const SsPOINT* axis, double h,
                                        double unused, const SsPOINT* rim);
// v from the south pole to the north pole; u starts towards equator.
PNCURVES_EXPORT SURFACE* bsp_sfgen_sphere(const SsPOINT* centre, const SsPOINT* axis, double radius,
                                          const SsPOINT* equator);
// Major radius a, minor b; u starts towards tube (a point of the tube's
// centre circle), v at the bottom of the tube running outwards.
PNCURVES_EXPORT SURFACE* bsp_sfgen_torus(const SsPOINT* centre, const SsPOINT* axis, double a,
                                         double b, const SsPOINT* tube);

} // namespace pncurves
