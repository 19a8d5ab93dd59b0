#pragma once
// Trim-loop refinement: one side of a loop rebuilt from the other after the
// surface or the curves changed. From the uv curves (clipped to the
// parameter rectangle where they stick out) the model curves; from the
// model curves the uv curves, moving the seam of a closed surface out of
// the outer loop's way, or, for an outer loop that goes round it, new
// one-loop trimmed surfaces that do not cross the seam (owned by the
// caller; the record given is then left as it is).
#include "pncurves/trimmed.h"

namespace pncurves {

PNCURVES_EXPORT void bsp_trimsf_refine_xyloop(TRIMSF* tsf, int i);
PNCURVES_EXPORT void bsp_trimsf_refine_xyloops(TRIMSF* tsf);
// *count, *pieces: 0 and null unless the loop goes round the surface.
PNCURVES_EXPORT void bsp_trimsf_refine_uvloop(TRIMSF* tsf, int i, int* count, TRIMSF*** pieces);
// Every loop's pieces in one malloc'ed array (untouched when there are none).
PNCURVES_EXPORT void bsp_trimsf_refine_uvloops(TRIMSF* tsf, int* count, TRIMSF*** pieces);
PNCURVES_EXPORT void bsp_trimsf_refine(TRIMSF* tsf);

// The 15-bit generator of the probes (largest value 32767), the same
// sequence on every platform whatever the C library's RAND_MAX.
class PNCURVES_EXPORT ProbeRandom {
public:
    explicit ProbeRandom(unsigned seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    unsigned state_;
};

} // namespace pncurves
