#pragma once
// A surface through an ordered list of section curves: the sections run
// along u and are brought onto one knot vector, that of the section with the
// most control points, by re-interpolating each; across them the surface is
// cubic with end derivatives from the data for three sections or more,
// linear for two and a single row for one.
#include "pncurves/records.h"

namespace pncurves {

// The lofted surface, a new record the caller frees; the sections are not
// changed. Each section is sampled over its own parameter range (mapped
// onto the reference's). Null, with one line "> Error : ..." on standard
// output, for no sections, a section that cannot be evaluated, a reference
// section without clamped ends, or a system that cannot be solved.
PNCURVES_EXPORT SURFACE* bsp_sfgen_lofting(int count, CURVE* const* sections);

} // namespace pncurves
