#pragma once
// Evaluation of curves and surfaces: points, derivatives, curvature and
// frames, boxes, equal-chord sampling, line and arc recognition, and the
// operations that act on every control point of a curve.
//
// Points come back Cartesian (an unset z as 0) unless a routine says
// otherwise. The side flags are those of basis.h. Routines return 0, or 1 on
// failure with the outputs not yet written left alone.
#include "curvanta/memory.h"

// Curve point at u.
CURVANTA_EXPORT short VK_NURB_CvPoint(const VK_CURVE* cv, double u, short side, VK_POINT* out);
// CK[0] the point, CK[k] the k-th derivative, k = 0..d (d at most 28); 1 when u
// lies outside [U[0], U[m]].
CURVANTA_EXPORT short VK_NURB_CvDerivs(const VK_CURVE* cv, double u, short side, int d,
                                       VK_POINT* CK);
// Derivatives 0..n of the four-coordinate curve as weighted points, without
// the rational quotient (marks as in the control points).
CURVANTA_EXPORT short VK_NURB_CalcCvDerivatives(const VK_CURVE* cv, double u, short side, int n,
                                                VK_CPOINT* out);
// Curvature, point and unit tangent; with flag 1 also the centre of curvature
// and the unit binormal (1 for a zero curvature).
CURVANTA_EXPORT short VK_NURB_CvCurvature(const VK_CURVE* cv, double u, short side,
                                          double* curvature, VK_POINT* point, VK_POINT* tangent,
                                          short flag, VK_POINT* centre, VK_POINT* binormal);
// Point, unit tangent, principal normal and unit binormal; 1 for degree <= 1.
CURVANTA_EXPORT short VK_NURB_CvFrenetFrame(const VK_CURVE* cv, double u, short side,
                                            VK_POINT* point, VK_POINT* tangent, VK_POINT* normal,
                                            VK_POINT* binormal);
CURVANTA_EXPORT short VK_NURB_CalcCvUnitTangent(const VK_CURVE* cv, double u, short side,
                                                VK_POINT* point, VK_POINT* tangent);
// Box of the Cartesian control points, and its diagonal.
CURVANTA_EXPORT short VK_NURB_CvBox(const VK_CURVE* cv, VK_BOX* box);
CURVANTA_EXPORT short VK_NURB_CvBoxDiagonal(const VK_CURVE* cv, double* length);
// n + 1 parameters from t0 to t1 (and their points) whose chords differ from
// their mean by at most relTol of it; either output may be null. 1 for n <= 1.
CURVANTA_EXPORT short VK_NURB_SampleCvAtEqualParams(const VK_CURVE* cv, double t0, double t1, int n,
                                                    double relTol, VK_POINT* points,
                                                    double* params);
// Smallest and largest weight (both VK_NO_WEIGHT for a plain curve) and the
// smallest and largest distance of the Cartesian control points from the origin.
CURVANTA_EXPORT short VK_NURB_GetCvWeightRange(const VK_CURVE* cv, double* minWeight,
                                               double* maxWeight, double* minDist, double* maxDist);
// The reversed curve into target (which may be the source); the form fields
// are not touched.
CURVANTA_EXPORT short VK_NURB_ReverseCv(VK_CURVE* src, VK_CURVE* target, vk_mem* pool);
// Control-point operations in place. All but the scaling give a 2D curve z = 0
// first.
CURVANTA_EXPORT short VK_NURB_RotateCv(VK_CURVE* cv, VK_POINT point, VK_POINT axis, double degrees);
// Scaling about the centre c by the factors f per axis.
CURVANTA_EXPORT short VK_NURB_XformCvCtrlPts(VK_CURVE* cv, double cx, double cy, double cz,
                                             double fx, double fy, double fz);
// Every stored value (weights included) times the factor.
CURVANTA_EXPORT short VK_NURB_ScaleCvCPts(VK_CURVE* cv, double factor);
CURVANTA_EXPORT short VK_NURB_TransformCvMat(VK_CURVE* cv, const rmatrix* M);
CURVANTA_EXPORT short VK_NURB_TranslateCv(VK_CURVE* cv, double vx, double vy, double vz);
// Degree-1 line from P0 to P1 (or from P to P + D), knots 0, 0, 1, 1.
CURVANTA_EXPORT short VK_NURB_MakeLineCv(VK_POINT P0, VK_POINT P1, VK_CURVE* target, vk_mem* pool);
CURVANTA_EXPORT short VK_NURB_MakeLineCvPtVec(VK_POINT P, VK_POINT D, VK_CURVE* target,
                                              vk_mem* pool);

// Line and arc kinds answered by VK_NURB_CheckLineOrArc.
enum : short {
    VK_SHAPE_LINE = 1,
    VK_SHAPE_ARC = 2,
    VK_SHAPE_OTHER = 11,
};

// Recognises a straight segment (kind 1: A start, B end - start) or a circular
// arc within tol (kind 2: A centre, B axis, start direction, in-plane normal,
// radius, sweep in degrees); kind 11 with status 0 when it is neither.
CURVANTA_EXPORT short VK_NURB_CheckLineOrArc(const VK_CURVE* cv, double tol, VK_POINT* A,
                                             VK_POINT* B, VK_POINT* startDir, VK_POINT* normal,
                                             double* radius, double* sweep, short* kind);

// Box of the Cartesian control net.
CURVANTA_EXPORT short VK_NURB_SfCPtBox(const VK_SURFACE* sf, VK_BOX* box);
// SKL[k][l]: derivative k times in u and l times in v (at most 5 each). With
// layout 1 and du == dv only k + l <= du is computed and row k holds du - k + 1
// entries; otherwise rows hold dv + 1 entries.
CURVANTA_EXPORT short VK_NURB_SfDerivs(const VK_SURFACE* sf, double u, double v, short sideU,
                                       short sideV, short layout, int du, int dv, VK_POINT** SKL);
// Coefficients of the control points (su - p + i, sv - q + j) in the partial
// derivatives k times in u and l times in v at (u, v), k <= du, l <= dv (at
// most 5 each), stored at coef[((k (dv + 1) + l) (p + 1) + i) (q + 1) + j]
// (caller-sized). The plain builder takes u and v up to 1e-7 outside the
// range; the rational one (the quotient rule with the weights) only inside,
// and fills only k + l <= du with layout 1 and du == dv.
CURVANTA_EXPORT short VK_NURB_SfBasisDerivs(const VK_SURFACE* sf, double u, double v, short sideU,
                                            short sideV, int du, int dv, double* coef, int* su,
                                            int* sv);
CURVANTA_EXPORT short VK_NURB_RatSfBasisDerivs(const VK_SURFACE* sf, double u, double v,
                                               short sideU, short sideV, short layout, int du,
                                               int dv, double* coef, int* su, int* sv);
// Smallest and largest net weight (both VK_NO_WEIGHT for a plain surface) and
// the smallest and largest distance of the Cartesian net points from the
// origin.
CURVANTA_EXPORT short VK_NURB_GetSfWeightRange(const VK_SURFACE* sf, double* minWeight,
                                               double* maxWeight, double* minDist, double* maxDist);
// Surface point at (u, v).
CURVANTA_EXPORT short VK_NURB_CalcPtNurbSf(const VK_SURFACE* sf, double u, double v, short sideU,
                                           short sideV, VK_POINT* out);
// Surface point at the (u, v) that a trim curve in the parameter plane gives
// at t, clamped into the surface's range.
CURVANTA_EXPORT short VK_NURB_TrimCvModelPt(const VK_SURFACE* sf, const VK_CURVE* uvCurve, double t,
                                            VK_POINT* out);
// Maps the surface's knots onto the given ranges where they differ.
CURVANTA_EXPORT short VK_NURB_MatchSfParamRange(VK_SURFACE* sf, double u0, double u1, double v0,
                                                double v1);
