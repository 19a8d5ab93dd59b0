#pragma once
// The patch of a surface over one grid cell, for the flatness test: the
// kernel's extraction run on the spans around the cell only, so that a cell
// costs the same on a large net as on a small one.
#include <vector>

#include "curvanta/types.h"

namespace curvanta::tess {

class PatchExtractor {
public:
    PatchExtractor();
    ~PatchExtractor();
    PatchExtractor(const PatchExtractor&) = delete;
    PatchExtractor& operator=(const PatchExtractor&) = delete;

    // The patch over [ua, ub] x [va, vb]; false unless ub > ua and vb > va
    // inside the surface's range or when memory runs out. The patch lives
    // until the next call.
    bool extract(const VK_SURFACE* sf, double ua, double ub, double va, double vb);
    const VK_SURFACE* patch() const { return patch_; }

private:
    std::vector<VK_CPOINT*> rows_;
    vk_mem* pool_;
    VK_SURFACE* patch_ = nullptr;
};

} // namespace curvanta::tess
