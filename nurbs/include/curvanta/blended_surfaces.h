#pragma once
// Surfaces blended from boundary curves: bilinearly and bicubically blended
// Coons patches, the translational sweep, patches over a loop of boundary
// curves and the n-sided patch, and the end-derivative adjustment they use.
//
// The builders fill an output record the caller owns, its arrays from the
// result pool (a null pool means heap blocks), keep their intermediate
// records in a scratch pool of their own, and return 0, or 1 on failure. The
// exported makers return heap records, or null on failure; a returned array
// of patches is a heap block that the caller frees (free()) with every
// non-null patch in it (its arrays, then the record).
#include "curvanta/memory.h"

// Bilinearly blended Coons surface: C[0], C[1] are the boundaries at v = 0
// and v = 1 (parameter u), D[0], D[1] those at u = 0 and u = 1 (parameter v).
// The corners are the means of the curve ends that meet there. A rational
// curve makes every curve rational with end weights equal to the mean end
// weight (in place); the curves are made compatible in place (compatPool).
CURVANTA_EXPORT short VK_NURB_ASCBLC(VK_CURVE** C, VK_CURVE** D, VK_SURFACE* out,
                                     vk_mem* compatPool, vk_mem* resultPool);
// Bicubically blended Coons surface from the boundaries C0, C1 at u = 0 and
// 1 (over v) with their cross-boundary u-derivative curves T0, T1, and D0, D1
// at v = 0 and 1 (over u) with their v-derivative curves S0, S1. All plain,
// each group of four on one parameter range (made compatible in place). With
// check 1 the derivative curves must meet the boundary tangents at the
// corners within 1e-7 and the twist pairs agree within 1e-5; otherwise the
// twists are averaged.
CURVANTA_EXPORT short VK_NURB_ASCBBC(VK_CURVE* C0, VK_CURVE* T0, VK_CURVE* C1, VK_CURVE* T1,
                                     VK_CURVE* D0, VK_CURVE* S0, VK_CURVE* D1, VK_CURVE* S1,
                                     short check, VK_SURFACE* out, vk_mem* compatPool,
                                     vk_mem* resultPool);
// The plain curve R with first derivatives D0 at its start and D1 at its end
// (three doubles each), by moving its second and second-last control points;
// where that would turn them by more than theta degrees a knot is inserted
// near the end first. out may be R. 1 for a rational curve, a knot that would
// fall outside the end span, or fewer than four control points to move.
CURVANTA_EXPORT short VK_NURB_ASCACB(VK_CURVE* R, const double* D0, const double* D1, double theta,
                                     VK_CURVE* out, vk_mem* pool);
// Translational sweep: A along u, B along v, net[i][j] = A_i + B_j (weights
// multiplied when both have them).
CURVANTA_EXPORT short VK_NURB_ASCTSW(const VK_CURVE* B, const VK_CURVE* A, VK_SURFACE* out,
                                     vk_mem* pool);

// The Coons surface of c1, c2 (v = 0, v = 1) and c3, c4 (u = 0, u = 1).
CURVANTA_EXPORT VK_SURFACE* bsp_Bilinear_CoonsSurface(VK_CURVE* c1, VK_CURVE* c2, VK_CURVE* c3,
                                                      VK_CURVE* c4, int);
// Patches over a closed loop of n curves (curve b runs from corner b to
// corner b + 1): four curves give one Coons patch in slot 0 of four (curves 2
// and 3 are reversed in place); other counts give n patches meeting at the
// loop's centre. A slot is null where no patch could be made; null when the
// array cannot be had.
CURVANTA_EXPORT VK_SURFACE** MakeCoonsPatch(VK_CURVE** curves, int n, int);
// Mean of the curves' points at their mid parameters.
CURVANTA_EXPORT VK_POINT FindCenterFromBoundaryCV(VK_CURVE** curves, int n);
// The translational sweep of A (u) and B (v), or null.
CURVANTA_EXPORT VK_SURFACE* bsp_makeSweepSurf(VK_CURVE* A, VK_CURVE* B);
// A circle of radius r about the curve's start, normal to its start
// direction, swept along the curve; 0 and the surface in *out, or 1 and null.
CURVANTA_EXPORT short MakePipeSf(VK_CURVE* curve, double r, VK_SURFACE** out);

// The n-sided patch over the loop B[0..k] (n = k + 1 >= 3 plain curves, B[i]
// from corner i to corner i + 1): n bicubically blended patches around a
// centre. X[i] is the cross-boundary derivative curve of side i (X or an
// entry may be null for the default). With flag 1 the given centre O and
// normal N are used (N is normalised); otherwise both are computed and
// written when given. *patches receives an array of n surfaces from the
// result pool. The boundary curves are changed in place (z filled, made
// compatible with their derivative curves).
CURVANTA_EXPORT short VK_NURB_NsidePatchCore(VK_CURVE** B, VK_CURVE** X, int k, double theta,
                                             VK_POINT* O, VK_POINT* N, short flag,
                                             VK_SURFACE*** patches, vk_mem* pairPool,
                                             vk_mem* resultPool);
// D(t) = a(t) R'(t) + b(t) n(t) along the radial curve R: the cross-boundary
// derivative that equals E at R's start and B at its end, n turning from
// unit(Z x R'(start)) to unit(N x R'(end)).
CURVANTA_EXPORT short VK_NURB_RadialCrossDerivCv(const VK_CURVE* R, VK_POINT Z, VK_POINT N,
                                                 VK_POINT E, VK_POINT B, VK_CURVE* out,
                                                 vk_mem* pool);
// The n-sided patch of n curves with default derivatives (rational curves
// are made plain in place): a heap array of n patches, or null.
CURVANTA_EXPORT VK_SURFACE** bsp_nth_CoonsSurface(VK_CURVE** curves, int n, int);
// The n-sided patch with the curves' own first-derivative curves as the
// cross-boundary derivatives: a heap array of n patches, or null.
CURVANTA_EXPORT VK_SURFACE** MakeNsidePatch(VK_CURVE** curves, int n);
