#pragma once
// The two knot operations the mesher needs of the kernel: cutting a curve at
// its corner knots and taking the patch of a surface over a parameter
// rectangle. Kept apart so that the kernel's own routines can take their place.
#include <vector>

#include "curvanta/types.h"

namespace curvanta::tess {

// The curve cut at every interior knot whose multiplicity reaches the
// degree, as clamped pieces from the pool (one piece when there is none);
// last is the index of the last piece. 1 when an allocation fails.
short SplitCvAtBreaks(const VK_CURVE* cv, VK_CURVE*** pieces, int* last, vk_mem* pool);

// The patch of a surface over [ua, ub] x [va, vb] as a clamped surface whose
// arrays the extractor owns and reuses from one call to the next.
class PatchExtractor {
public:
    // false unless ub > ua and vb > va inside the surface's range.
    bool extract(const VK_SURFACE* sf, double ua, double ub, double va, double vb);
    const VK_SURFACE* patch() const { return &patch_; }

private:
    std::vector<VK_CPOINT> uPass_;
    std::vector<VK_CPOINT> net_;
    std::vector<VK_CPOINT*> rows_;
    std::vector<double> knotsU_, knotsV_, work_;
    std::vector<VK_CPOINT> line_;
    VK_ARRAY2D<VK_CPOINT> netRec_{};
    VK_ARRAY1D<double> uRec_{}, vRec_{};
    VK_SURFACE patch_{};
};

} // namespace curvanta::tess
