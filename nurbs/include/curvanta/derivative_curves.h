#pragma once
// Scalar B-spline functions and derivative curves: the value of a function,
// the common knots of two knot vectors, and the derivative curves and
// functions of plain and rational curves.
//
// Routines return 0, or 1 on failure. Results go to another record, set up
// with the pool (a null pool means heap blocks); the result may be the source
// record itself.
#include "curvanta/memory.h"

// Value of the function at t (side flags of basis.h); 1, value untouched, when
// t lies outside the knot range or the record is malformed.
CURVANTA_EXPORT short VK_NURB_EvalNurbFn(const VK_NURBFN* fn, double t, short side, double* value);

// When the first or the last knots of A and B differ by more than 1e-12, the
// vector with the narrower range (A when both are as wide) is mapped linearly
// onto the other's range in place. Then every distinct interior value of A
// that B lacks (within 1e-12) goes once to toB, and every one of B that A lacks
// to toA, whatever its multiplicity; the lists' last indexes are set (-1 when
// empty). toA must have room for B's interior knots, toB for A's.
CURVANTA_EXPORT short VK_NURB_MatchCvParamRange(VK_ARRAY1D<double>* A, VK_ARRAY1D<double>* B,
                                                int pA, int pB, VK_ARRAY1D<double>* toA,
                                                VK_ARRAY1D<double>* toB);

// The k-th derivative of a plain curve (of a function): degree p - k, knots
// U[k..m-k]; 1 for k < 0, k > p, a rational curve, or a zero knot span that
// the difference quotients would divide by.
CURVANTA_EXPORT short VK_NURB_MakeDerivCvNR(const VK_CURVE* cv, int k, VK_CURVE* result,
                                            vk_mem* pool);
CURVANTA_EXPORT short VK_NURB_MakeDerivFnNR(const VK_NURBFN* fn, int k, VK_NURBFN* result,
                                            vk_mem* pool);
// The first derivative of a curve; of a rational curve N / w as the rational
// curve (w N' - w' N) / w^2 of degree 2p. Needs interior knot multiplicities
// below p for a rational curve.
CURVANTA_EXPORT short VK_NURB_MakeDerivCv(const VK_CURVE* cv, VK_CURVE* result, vk_mem* pool);
