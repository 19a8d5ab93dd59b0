#pragma once
// The IGES records of the NURBS records: the rational B-spline curve (126)
// and surface (128), packed into parameter lines of at most 62 columns.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "massform/MfIges.h"
#include "curvanta/types.h"

class VcLoop;

namespace knotform::detail {

// A curve record the 126 form can carry: control points and knots of the
// right counts, finite, knots in order, weights positive.
bool IgesCurveOk(const VK_CURVE* cv);
bool IgesSurfaceOk(const VK_SURFACE* sf);

// The 126 of the curve under the entry (type and label set by the caller);
// its directory pointer, 0 (nothing written) for a record it cannot carry.
uint32_t WriteIges126(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                      const VK_CURVE* cv, massform::IgesEntry entry);

// The trimmed surface (144) over the surface (128, physically dependent)
// and the loops written as curves on it (142); the 144's directory pointer,
// 0 when the surface cannot be written. With natural, the face is bounded
// by the surface's own boundary: the outer loop is not written.
uint32_t WriteIgesTrimmed(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const VK_SURFACE* surface, VcLoop* outer,
                          const std::vector<VcLoop*>& inner, massform::IgesEntry entry,
                          bool natural = false);

} // namespace knotform::detail
