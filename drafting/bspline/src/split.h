#pragma once
// Cutting a line of control points (a curve, or a row or column of a net)
// at a parameter by de Boor's triangle: the plan of the cut and its knots
// and points, shared by the curve and surface splits; and the start of the
// nearest-point searches on such lines.
#include "pncurves/records.h"

namespace pncurves::detail {

struct SplitPlan {
    double t;  // the cut, snapped to a knot within the tolerance
    int span;  // U[span] < t <= U[span+1] (bsp_scanknot3)
    int mult;  // multiplicity of t as a knot
    int r;     // insertions to reach multiplicity k - 1
    int first; // points of the piece before t
    int second;
};

// False when t lies within (U[n] - U[k-1]) / (1000 n) of an end of the
// range or outside it.
bool planSplit(int n, int k, const double* U, double t, SplitPlan* plan);
void splitKnots(const SplitPlan& plan, int n, int k, const double* U, double* first,
                double* second);
// line: n points on the knots U, contiguous.
void splitPoints(const SplitPlan& plan, int n, int k, const double* U, const SsCONTROL* line,
                 SsCONTROL* first, SsCONTROL* second);

// The index of the control point whose Cartesian point lies nearest to p
// (the first of equals), and the Greville abscissa of control point i (the
// mean of U[i+1 .. i+k-1]; 0 for k < 2): where the Newton searches start.
int nearestControl(int n, const SsCONTROL* P, SsPOINT p);
double greville(const double* U, int k, int i);

} // namespace pncurves::detail
