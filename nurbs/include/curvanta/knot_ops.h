#pragma once
// Knot and degree operations on curves, scalar functions and surfaces: knot
// refinement and insertion, degree elevation, splitting, extraction of
// segments, patches and iso-curves, joining, and making several records
// compatible. Except for the splits, they leave the geometry unchanged.
//
// Results go to another record or to the source itself. Another record is set
// up with the result pool (an empty record gets arrays, one with arrays gets
// the new sizes, its arrays growing when too small). In place, the record gets
// fresh arrays from the in-place pool and its old ones are released to their
// pool once the result is complete; a failure leaves it as it was. A null
// pool means heap blocks. Routines return 0, or 1 on failure. Knot vectors
// must be non-decreasing; the routines that work on Bezier segments
// (elevation, splitting at corner knots) need both ends clamped, and
// parameters outside a record's range are brought to its nearest end.
#include "curvanta/memory.h"

// Every knot of X (non-decreasing, inside the curve's range) inserted; 1 when
// X is empty.
CURVANTA_EXPORT short VK_NURB_RefineNurbCvWKnt(VK_CURVE* cv, const VK_ARRAY1D<double>* X,
                                               VK_CURVE* result, vk_mem* inPlacePool,
                                               vk_mem* resultPool);
CURVANTA_EXPORT short VK_NURB_RefineNurbCvFnWKnt(VK_NURBFN* fn, const VK_ARRAY1D<double>* X,
                                                 VK_NURBFN* result, vk_mem* inPlacePool,
                                                 vk_mem* resultPool);
// Degree p raised to p + t; 1 for t < 0 or p + t > 28 (t = 0 copies).
CURVANTA_EXPORT short VK_NURB_ElevateDegNurbCv(VK_CURVE* cv, int t, VK_CURVE* result,
                                               vk_mem* inPlacePool, vk_mem* resultPool);
// The parts before and after u into two records other than the source; 1
// unless u lies strictly inside the range. At a knot of multiplicity p + 1 the
// parts are the two sides of the jump.
CURVANTA_EXPORT short VK_NURB_SplitNurbCv(const VK_CURVE* cv, double u, VK_CURVE* left,
                                          VK_CURVE* right, vk_mem* pool);
// The part between u1 and u2 as a clamped curve; 1 unless u2 > u1.
CURVANTA_EXPORT short VK_NURB_ExtractCvsegNurbCv(VK_CURVE* cv, double u1, double u2,
                                                 VK_CURVE* result, vk_mem* inPlacePool,
                                                 vk_mem* resultPool);
// The curve cut at every interior knot whose multiplicity reaches the degree:
// *pieces gets last + 1 new curves from the pool.
CURVANTA_EXPORT short VK_NURB_SplitCvAtBreaks(const VK_CURVE* cv, VK_CURVE*** pieces, int* last,
                                              vk_mem* pool);
// Curves 0..c changed in place to one kind, one range ([0, 1] when theirs
// differ), the largest degree and one knot vector.
CURVANTA_EXPORT short VK_NURB_MakeCvsCompatible(VK_CURVE** curves, int c, vk_mem* pool);

// Surfaces. Direction 1 is u (each column of the net is a curve in u),
// direction 2 is v (each row); any other direction fails.

// Direction 1: the curve S(u, t) (t a v value); direction 2: S(t, v).
CURVANTA_EXPORT short VK_NURB_ExtractIsoCvNurbSf(const VK_SURFACE* sf, double t, short direction,
                                                 VK_CURVE* result, vk_mem* pool);
CURVANTA_EXPORT short VK_NURB_ElevateDegNurbSf(VK_SURFACE* sf, int t, short direction,
                                               VK_SURFACE* result, vk_mem* inPlacePool,
                                               vk_mem* resultPool);
// u inserted r times; 1 when r < 0 or r plus the multiplicity of u exceeds the
// degree.
CURVANTA_EXPORT short VK_NURB_InsertKntNurbSf(VK_SURFACE* sf, double u, int r, short direction,
                                              VK_SURFACE* result, vk_mem* inPlacePool,
                                              vk_mem* resultPool);
CURVANTA_EXPORT short VK_NURB_RefineNurbSfWKnt(VK_SURFACE* sf, const VK_ARRAY1D<double>* X,
                                               short direction, VK_SURFACE* result,
                                               vk_mem* inPlacePool, vk_mem* resultPool);
// The patch [ua, ub] x [va, vb] as a clamped surface; 1 unless ub > ua and
// vb > va.
CURVANTA_EXPORT short VK_NURB_ExtractSegNurbSf(VK_SURFACE* sf, double ua, double ub, double va,
                                               double vb, VK_SURFACE* result, vk_mem* inPlacePool,
                                               vk_mem* resultPool);
// B appended to A along A's last row (direction 1) or last column (direction
// 2), the lower degree raised first and the joint knot removed where the
// tolerance allows. 1 when the sizes or degrees across the joint differ, or
// when the two boundaries (control points and knots) do not meet within the
// tolerance. The result may be A or B.
CURVANTA_EXPORT short VK_NURB_JoinSfAtCommon(VK_SURFACE* A, VK_SURFACE* B, short direction,
                                             double tol, VK_SURFACE* result, vk_mem* pool);
// Surfaces 0..c changed in place to one kind, common ranges, the largest
// degrees and common knot vectors in u and v.
CURVANTA_EXPORT short VK_NURB_MakeSfsCompatible(VK_SURFACE** surfaces, int c, vk_mem* pool);
