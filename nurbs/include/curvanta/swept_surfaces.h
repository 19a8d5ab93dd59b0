#pragma once
// Swept surfaces: a profile curve placed in moving frames along a trajectory
// and a surface skinned through the copies, interpolating or approximating
// within a tolerance.
//
// Sections are curves of one degree and knot vector. Direction 1 puts the
// skin (across the sections) in u and each section in v, direction 2 the
// transpose. Builders fill a surface the caller owns, its arrays from the
// result pool (a null pool means heap blocks); intermediate records go to
// the scratch pool. They return 0, or 1 on failure.
#include "curvanta/memory.h"

// Status of an approximating skin that could not be brought within its
// tolerance: the surface of the last attempt is kept.
constexpr short VK_SKIN_OUTSIDE_TOL = 2;

// Sweep of profile P along trajectory T with nsec + 1 sections: the profile
// is given with the trajectory direction along x and up along z; up is the
// first frame's up vector, nsub the frames between sections (at least 1),
// Sc an optional scaling curve (per-axis factors about the origin), e the
// skin degree (0: T's own, with at least as many sections as T has control
// points). tol >= 1e-12 approximates within tol (VK_SKIN_OUTSIDE_TOL when
// that cannot be met), otherwise the sections are interpolated.
CURVANTA_EXPORT short VK_NURB_MakeSweepSfCore(const VK_CURVE* T, const VK_CURVE* P, int nsec,
                                              VK_POINT up, int nsub, const VK_CURVE* Sc, int e,
                                              short direction, double tol, VK_SURFACE* out,
                                              vk_mem* pool);
// The same on a new heap surface stored through *out (null on failure).
CURVANTA_EXPORT short MakeSweepSf(const VK_CURVE* T, const VK_CURVE* P, int nsec, VK_POINT up,
                                  int nsub, const VK_CURVE* Sc, int e, short direction, double tol,
                                  VK_SURFACE** out);
// Up vectors U[0..m] at the trajectory parameters w[0..m]: unit(up), then each
// the previous one made normal to the tangent; on a closed trajectory whose
// last vector comes back turned, the turn is spread back over the others.
CURVANTA_EXPORT short VK_NURB_SweepUpVectors(const VK_CURVE* T, VK_POINT up, const double* w, int m,
                                             VK_POINT* U);
// Interpolating skin of degree c through sections 0..k at the parameters t
// on the knots (as many as the skin's control points plus c + 1). With
// compat 1 the sections are made compatible first (in place); with closed 1
// and the first and last sections equal within 1e-7 the skin closes (k + 3
// control points, matching derivatives at the seam).
CURVANTA_EXPORT short VK_NURB_ASCGSU(VK_CURVE** sections, int k, short compat, short closed, int c,
                                     short direction, const double* t,
                                     const VK_ARRAY1D<double>* knots, VK_SURFACE* out,
                                     vk_mem* scratch, vk_mem* resultPool);
// Least-squares skin with d + 1 control points of degree e (knots of last
// index d + e + 1); the first and last sections are met exactly.
CURVANTA_EXPORT short VK_NURB_ASCASU(VK_CURVE** sections, int k, short compat, short closed, int d,
                                     int e, short direction, const double* t,
                                     const VK_ARRAY1D<double>* knots, VK_SURFACE* out,
                                     vk_mem* scratch, vk_mem* resultPool);
// Approximating skin: for start degrees c..d, the interpolating skin thinned
// by knot removal within f at the data and raised towards degree d by least
// squares while every inner section stays within f. With unify 1 the
// sections are first unified within unifyTol (in place). 0 when a skin of
// degree d within f is built, VK_SKIN_OUTSIDE_TOL when the last attempt
// missed f (its surface stays), 1 on failure.
CURVANTA_EXPORT short VK_NURB_ASCASE(VK_CURVE** sections, int k, short unify, short closed, int c,
                                     int d, double unifyTol, double f, short direction,
                                     VK_SURFACE* out, vk_mem* scratch, vk_mem* resultPool);
// Deviation of section j from the surface: its skin parameter corrected to
// the mean of the section's Greville points projected onto the skin
// iso-curves from it (tolerances projTol, paramTol), then the 4D distances of
// the section's control points from the surface's iso-curve there, as a
// function on the section's knots evaluated at the data parameters b[0..L]:
// they fill the section's entries of the error grid E (indexed [u][v]) and
// the largest comes back in *deviation.
CURVANTA_EXPORT short VK_NURB_SectionDeviation(const VK_SURFACE* sf, const VK_CURVE* section,
                                               short direction, double param, double projTol,
                                               double paramTol, const double* b, int L, double** E,
                                               int j, double* corrected, double* deviation);
