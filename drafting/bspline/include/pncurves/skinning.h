#pragma once
// Surfaces skinned between two rails through section curves, curves made
// compatible (one order, one set of interior knots), a curve stretched
// between two points, and curve segments and surface patches that meet end
// to end joined into one record.
#include "pncurves/records.h"

namespace pncurves {

// The surface along the rails r1 and r2 (u, r1's knots) through every
// section (v, the first section's knots) at the rail parameter where the
// section's first point lies on r1; columns between sections blend the
// sections stretched between the rails. Nothing given is changed. Null,
// with one line "> Error : ..." on standard output, for no sections, a
// record that cannot be evaluated, or a system that cannot be solved.
PNCURVES_EXPORT SURFACE* bsp_sfgen_uskin(const CURVE* r1, const CURVE* r2, int count,
                                         CURVE* const* sections);
// In place: every curve raised to the highest order among them (the array
// entries are replaced and the old records freed).
PNCURVES_EXPORT void bsp_cvraise_common(int count, CURVE** curves);
// In place: knots inserted until every curve has the same interior knots
// with the same multiplicities. The curves must share one order and one
// parameter range; otherwise nothing changes and one line says why.
PNCURVES_EXPORT void bsp_cvknot_merge(int count, CURVE** curves);
// In place: the curve moved, scaled and turned so that it runs from s to e;
// weights are kept. With s and e within 1e-6 every point becomes s.
PNCURVES_EXPORT void bsp_cvto2pt(CURVE* cv, SsPOINT s, SsPOINT e);
// *out = the segments joined in order (one order, consecutive ranges, each
// one starting on the last control point of the one before); joints keep
// multiplicity k-1. Null, with one line, when they do not fit together.
PNCURVES_EXPORT void composite_segment(int count, CURVE* const* curves, CURVE** out);
// *out = the patches[i][j] (i along u, j along v) joined; neighbours share
// their boundary row or column, which the later patch writes. Null, with
// one line, when the patches' sizes, orders or ranges do not fit together.
PNCURVES_EXPORT void composite_patch(int count_u, int count_v, SURFACE* const* const* patches,
                                     SURFACE** out);

} // namespace pncurves
