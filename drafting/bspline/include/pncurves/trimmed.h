#pragma once
// Trimmed surfaces: a base surface with closed trim loops (loop 0 the outer
// boundary, the rest holes), each loop held twice, as curves in the
// surface's parameter plane ((u, v, 0) control points) and in model space;
// their records, the questions asked of them (inside or outside, trimmed at
// all, planar or cylindrical base) and the tools that build loops, map them
// between the two spaces and sample them. Records own what they point to;
// copies are deep. Allocation failures give null with one line
// "> Error : ...: no memory".
#include "pncurves/records.h"

namespace pncurves {

struct CVSEQ {
    int ncurve;
    CURVE** curves; // ncurve, owned, each may be null
};

struct TRIMLOOP {
    int type1;        // 3 for a rectangle or polygon loop, else 0
    CVSEQ* uvcurves;  // parameter-plane curves, may be null
    CVSEQ* xyzcurves; // the same loop in model space
    int type2;
};

struct TRIMMESH {
    int ntri;
    int* tri; // 3 zero-based vertex indices per triangle
    int npt;
    double* uvpt;   // (u, v, 0) per vertex
    double* xyzpt;  // the surface point per vertex
    double* normal; // unit normal, (1, 1, 1) where the surface has none
};

struct TRIMSF {
    SURFACE* sf;
    int nloop;
    TRIMLOOP** loops; // loops[0] outer, the others holes
    TRIMMESH* mesh;   // null until facetted
};

// Records --------------------------------------------------------------------

// Null for a negative count.
PNCURVES_EXPORT CVSEQ* bsp_cvseq_new(int count);
PNCURVES_EXPORT void bsp_cvseq_del(CVSEQ* seq);
// Null curves stay null; a null sequence gives null.
PNCURVES_EXPORT CVSEQ* bsp_cvseq_copy(const CVSEQ* seq);
PNCURVES_EXPORT TRIMLOOP* bsp_trimloop_new(int type1, int type2);
PNCURVES_EXPORT void bsp_trimloop_del(TRIMLOOP* loop);
PNCURVES_EXPORT TRIMLOOP* bsp_trimloop_copy(const TRIMLOOP* loop);
// Null for a count below 1.
PNCURVES_EXPORT TRIMSF* bsp_trimsf_new(int nloop);
PNCURVES_EXPORT void bsp_trimsf_del(TRIMSF** tsf);
// The copy has no mesh.
PNCURVES_EXPORT TRIMSF* bsp_trimsf_copy(const TRIMSF* tsf);
// Null for negative counts.
PNCURVES_EXPORT TRIMMESH* bsp_trimmesh_new(int ntri, int npt);
PNCURVES_EXPORT void bsp_trimmesh_del(TRIMMESH** mesh);

// Loop queries and surface tests ----------------------------------------------

PNCURVES_EXPORT void bsp_sortdouble(double* values, int count);
// Crossings of the segment through seg's first two control points with cv:
// 1 with *count points (3 doubles each) and the parameters on the segment
// and on the curve (the caller frees the three arrays), 2 when a crossing
// is tangential, 0 none (nothing allocated in both cases).
PNCURVES_EXPORT short bsp_int3d_lncv(const CURVE* seg, const CURVE* cv, double tol, int* count,
                                     double** points, double** segParams, double** cvParams);
// Ray parity in the xy plane: 1 inside, 0 outside, 2 on the curve.
PNCURVES_EXPORT short bsp_pt_in_xyloop(const CURVE* loop, double x, double y);
// Unsigned distance of p from the plane through o with normal n.
PNCURVES_EXPORT double dist_ptplane(SsPOINT p, SsPOINT o, SsPOINT n);
// 1 when every control point lies within tol of the plane of the net's
// corners.
PNCURVES_EXPORT short bsp_sfinq_planar(const SURFACE* sf, double tol);
// 1 when one principal curvature vanishes and the other stays within 2 %
// over the surface.
PNCURVES_EXPORT short bsp_sfinq_cylindrical(const SURFACE* sf);
// 1 inside the trimmed region, 0 outside, 2 on a loop.
PNCURVES_EXPORT short bsp_trimsf_chkinout(const TRIMSF* tsf, double u, double v);
// 1 when the loops cut the surface, 0 when they are its parameter rectangle.
PNCURVES_EXPORT short bsp_trimsf_istrimmed(const TRIMSF* tsf);
PNCURVES_EXPORT BOX bsp_trimsf_loopbox(const TRIMSF* tsf);
// The curves raised to one order and joined end to end, reversed where
// their ends meet that way; null when there is nothing to join.
PNCURVES_EXPORT CURVE* bsp_cvseq_join(int count, CURVE* const* curves);
// A copy of the base surface whose ranges measure its lengths, and one
// joined uv curve per loop in those ranges (*loops: nloop curves, the
// caller frees them and the array with free). 1, or 0 (nothing made).
PNCURVES_EXPORT short bsp_trimsf_reparam_bylength(const TRIMSF* tsf, SURFACE** sf, CURVE*** loops);

// Loop building, mapping and sampling -----------------------------------------

// A one-loop record owning sf, its loop the parameter rectangle.
PNCURVES_EXPORT TRIMSF* bsp_trimsf_selftrimmed(SURFACE* sf);
// The record takes the loop.
PNCURVES_EXPORT short bsp_trimsf_insert_innerloop(TRIMSF* tsf, TRIMLOOP* loop);
PNCURVES_EXPORT short bsp_trimsf_insert_outerloop(TRIMSF* tsf, TRIMLOOP* loop);
// uv curves for the loops of a plane that have none.
PNCURVES_EXPORT short bsp_trimplane_gen_uvloop(TRIMSF* tsf);
// The curves chained end to start and oriented counter-clockwise in xy
// (flag 0) or clockwise: 1; 0 not one chain; -1 bad input or no direction.
PNCURVES_EXPORT short bsp_cvarrange_orient(int flag, int n, CURVE** curves);
// S(c(t)) and its derivatives up to d (0 .. 2).
PNCURVES_EXPORT void bsp_trimsf_uvdif(const SURFACE* sf, const CURVE* uv, double t, int d,
                                      SsPOINT* out);
PNCURVES_EXPORT short bsp_trimsf_uvflat(const SURFACE* sf, const CURVE* uv, double tol);
// Model-space points of S(c(t)); *points from malloc.
PNCURVES_EXPORT short bsp_trimsf_3dmesh(const SURFACE* sf, const CURVE* uv, int* count,
                                        SsPOINT** points, int maximum);
PNCURVES_EXPORT short bsp_trimsf_get_uvcurve(const SURFACE* sf, double tol, const CURVE* xyz,
                                             CURVE** out);
PNCURVES_EXPORT short bsp_trimsf_get_3dcurve(const SURFACE* sf, double unused, const CURVE* uv,
                                             CURVE** out);
PNCURVES_EXPORT short bsp_cvmesh_sampling_simple(const CURVE* cv, int* count, SsPOINT** points);
// Mode 0 measures the uv curve's images on sf, any other mode the curve.
PNCURVES_EXPORT double bsp_ptsampling_next(int mode, const SURFACE* sf, const CURVE* cv, double tol,
                                           double ta, double tb);
PNCURVES_EXPORT short bsp_cvmesh_sampling_adaptive(int mode, const SURFACE* sf, const CURVE* cv,
                                                   double tol, int* count, SsPOINT** points);
PNCURVES_EXPORT short GfIsLoopBoundary(const SURFACE* sf, int m, const int* counts,
                                       SsPOINT* const* points);
PNCURVES_EXPORT short GfMakeBoundaryLoop(TRIMSF* tsf, int i);
PNCURVES_EXPORT short bsp_trimsf_reverse(TRIMSF* tsf);

} // namespace pncurves
