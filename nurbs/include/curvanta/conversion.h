#pragma once
// Form conversion and measures of curves: power-basis segments and patches
// joined into B-splines, linear rational reparametrisation, end-weight
// balancing of rational curves, and arc length.
//
// Routines return 0, or 1 on failure.
#include "curvanta/memory.h"

// Power segments s[0..k]: each a curve record whose degree p + 1 control
// points hold the power coefficients (lowest power first) and whose two
// knots hold its interval [a, b]. All must have the degree of the first,
// increasing intervals, and join end to end. The result (set up with the
// pool) is the clamped curve of the segments' Bezier forms with every inner
// knot that the point tolerance allows removed; the removal's status is the
// result.
CURVANTA_EXPORT short VK_NURB_ConvertNurbsForm(VK_CURVE* const* s, int k, VK_CURVE* result,
                                               vk_mem* pool);
// Power patches P[i][j] (k + 1 rows in u of l + 1 patches in v), each a
// (p + 1) x (q + 1) coefficient net with its rectangle [a, b] x [c, d] as two
// u and two v knots; joined and thinned in both directions the same way.
CURVANTA_EXPORT short VK_NURB_ConvertNurbsSfForm(VK_SURFACE* const* const* P, int k, int l,
                                                 VK_SURFACE* result, vk_mem* pool);
// Knots mapped by u' = (a u + b) / (c u + d) and weights changed so that the
// curve keeps its shape; the result may be the input. 1 unless
// a d - b c >= 1e-12 and the map keeps the knots in order (no pole inside the
// range). A plain input first gets unit weights in place.
CURVANTA_EXPORT short VK_NURB_MakeCvReparaLinFn(VK_CURVE* cv, double a, double b, double c,
                                                double d, VK_CURVE* result, vk_mem* pool);
// A rational curve moved onto [a, b] with equal end weights whose mean is w,
// in place; a plain curve is left alone (0). 1 for end weights that are not
// positive or a degree below 1.
CURVANTA_EXPORT short VK_NURB_ReparamCvLin(VK_CURVE* cv, double w, double a, double b);
// Length between t0 and t1: exact for straight and circular pieces, else per
// Bezier segment within the tolerance shared out among the spans. Mode 1 takes
// the tolerance as a length, mode 2 as a fraction of the piece's control-box
// diagonal.
CURVANTA_EXPORT short VK_NURB_CvLength(const VK_CURVE* cv, double t0, double t1, double tol,
                                       short mode, double* length);
