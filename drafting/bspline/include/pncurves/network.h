#pragma once
// Surfaces over a network of curves, cell by cell. Inside a cell one pair of
// opposite boundary curves (the sections) is moved along the other pair (the
// rails), turning and blending from the first section into the second on
// the way; points, derivatives across the boundary and corner twists taken
// from these sweeps are fitted with bicubic patches.
#include "pncurves/records.h"

namespace pncurves {

// The sections S1 and S2 (the same number of control points) placed at the
// rail parameter t of G1 (and the matching one of G2): OUT1, a copy of S1 by
// the caller, gets the section anchored at G1(t), OUT2 the one anchored at
// G2(t); both have the shape of S1 turned the rail fraction of the way
// towards S2. 1, or 0 (outputs untouched) when the sections differ in size,
// a section's ends coincide, or a record cannot be evaluated.
PNCURVES_EXPORT short bsp_sweep_place_section(const CURVE* S1, const CURVE* S2, const CURVE* G1,
                                              const CURVE* G2, double t, CURVE* OUT1, CURVE* OUT2);
// The blend of the two placements at the m section parameters w (on S1's
// knots): homogeneous points, weighted to the rails' weights, and the
// derivatives at w[0] and w[m-1]. 1, or 0 as above (also for m < 2).
PNCURVES_EXPORT short bsp_sweep_blend_section(const CURVE* S1, const CURVE* S2, const CURVE* G1,
                                              const CURVE* G2, double t, int m, const double* w,
                                              SsCONTROL* points, SsCONTROL* start, SsCONTROL* end);
// The homogeneous derivatives of the placed section at its start (on G1)
// and its end (on G2), without the twist alignment. 1, or 0 as above.
PNCURVES_EXPORT short bsp_sweep_section_ends(const CURVE* S1, const CURVE* S2, const CURVE* G1,
                                             const CURVE* G2, double t, SsCONTROL* start,
                                             SsCONTROL* end);

// For every cell of a network of R first-family curves (first[j][i]: piece
// i of curve j, C - 1 pieces each) crossing C second-family curves
// (second[i][j]: piece j of curve i, R - 1 pieces each), three bicubic
// patches: from the sweep of the first family along the second
// (sweepFirst[j][i]), of the second along the first (sweepSecond[j][i]),
// and their average. Pieces are cubics with simple interior knots, the two
// of one family bounding a cell on the same knots; a patch has u along the
// second family (the knots of second[i][j]) and v along the first. The two
// parameter arrays of the generator are not used. 1, or 0 with one line
// "> Error : ..." naming the cell, and no patch left, when a cell's pieces
// are not of that form or its fit fails.
PNCURVES_EXPORT short bsp_sfgen_cvnet_patches(int R, int C, CURVE* const* const* second,
                                              CURVE* const* const* first, const double* uparams,
                                              const double* vparams, SURFACE** const* sweepFirst,
                                              SURFACE** const* sweepSecond,
                                              SURFACE** const* average);

} // namespace pncurves
