#pragma once
// Curves turned into point sequences: the adaptive samplers whose density
// follows a curve's length, bending and speed, the chord-height sampler of
// the display, the sampler that carries trim curves into model space, and the
// power-basis segments as records.
//
// Every call keeps its state to itself (the sampled object travels with the
// callback's context), so calls may run at the same time on different
// threads, and the same input always gives the same samples. Routines return
// 0, or 1 on failure with no output delivered.
#include "curvanta/memory.h"

// Point of the sampled object at t; 0, or 1 when it cannot be evaluated.
using VK_SAMPLEFN = short (*)(void* context, double t, VK_POINT* out);

// Kinds of sampler output: 1 points and curve parameters; 2 also the
// cumulative chord length normalised to [0, 1]; 3 centripetal parameters
// instead.
enum : short {
    VK_SAMPLE_PARAMS = 1,
    VK_SAMPLE_CHORD = 2,
    VK_SAMPLE_CENTRIPETAL = 3,
};

// Samples the curve evaluated by fn (through its context) span by span of
// the knot vector of cv (only its degree and knots are read). tol sets the
// chord deviation scale, a new point closer than minDist to the last one is
// not kept. The arrays (points, curve parameters and, for kinds 2 and 3,
// normalised parameters into *normalised) come from the pool, or from the
// heap (free()) without one; *last is the last point index. The int is not
// used. 1 for tol <= 0, a malformed record, a failed evaluation or
// allocation.
CURVANTA_EXPORT short VK_NURB_SampleNurbCv(const VK_CURVE* cv, VK_SAMPLEFN fn, void* context, int,
                                           short kind, double tol, double minDist,
                                           VK_POINT** points, int* last, double** params,
                                           VK_ARRAY1D<double>* normalised, vk_mem* pool);
// The same over [t0, t1] of any curve, pre-sampled at 2 density + 2 (at least
// 20) equal steps.
CURVANTA_EXPORT short VK_NURB_SamplePowerFunc(VK_SAMPLEFN fn, void* context, double t0, double t1,
                                              int density, short kind, double tol, double minDist,
                                              VK_POINT** points, int* last, double** params,
                                              double** normalised, vk_mem* pool);

// Chord-height sampling for display: the parameter range is split (at a
// fixed fraction of 0.45 .. 0.55 of each interval, the same on every call)
// until that point and the quarter points of every interval lie within tol
// of its chord.
// The points come from the pool, or from the heap (Free1DPt) without one.
// Intervals narrower than 1e-12 of the range, and every interval once a
// million points are reached, are not split further. The short is ignored.
// 1 for tol <= 0, a malformed curve or a failed evaluation or allocation.
CURVANTA_EXPORT short GetSamplingPtsInNurbs(const VK_CURVE* cv, double tol, VK_POINT** points,
                                            int* last, short, vk_mem* pool);
// A power-basis segment over [t0, t1] by the adaptive sampler (chord kind);
// heap points (Free1DPt).
CURVANTA_EXPORT short GetSamplingPtsInPowerFunc(const VK_POWERFUNC* pf, double tol,
                                                VK_POINT** points, int* last);
// The model-space image on the surface of a trim curve (x = u, y = v; a
// point outside the surface's range is moved by whole periods into it in a
// direction in which the surface closes, and clamped onto it in one in
// which it does not), by the adaptive sampler over the curve's spans; heap
// points (Free1DPt).
CURVANTA_EXPORT short VK_NURB_ModelLoopSample(const VK_SURFACE* sf, const VK_CURVE* uvCurve,
                                              double tol, VK_POINT** points, int* last);

// A power segment record: degree last, the control-point record pointing at
// coefs[0..last] (not copied; lowest power first) and the two knots t0, t1.
// Its array records and knots come from the pool; release them, not the
// coefficients.
CURVANTA_EXPORT short VK_Util_SetCvPowerSeg(VK_CURVE* cv, VK_CPOINT* coefs, int last, double t0,
                                            double t1, vk_mem* pool);

// One power-basis segment (coefficients x[0..n], y, z, lowest power first)
// over [t0, t1] as a B-spline curve, or null.
CURVANTA_EXPORT VK_CURVE* VK_NURB_Cvnpower2bsp(const double* x, const double* y, const double* z,
                                               int n, double t0, double t1);
// count segments (segment i: coefficients xs[i][0..degrees[i]] over [t0s[i],
// t1s[i]], the intervals joining end to end) as one B-spline curve, or null.
// Segments of lower degree count with zero higher coefficients.
CURVANTA_EXPORT VK_CURVE* VK_NURB_Cvnpower2bsp(const double* const* xs, const double* const* ys,
                                               const double* const* zs, int count,
                                               const int* degrees, const double* t0s,
                                               const double* t1s);
// A rows x cols grid of power patches (coefficient nets with their
// rectangles as knots, one degree throughout) as one B-spline surface, or
// null.
CURVANTA_EXPORT VK_SURFACE* VK_NURB_Sfnpower2bsp(VK_SURFACE*** patches, int rows, int cols);
