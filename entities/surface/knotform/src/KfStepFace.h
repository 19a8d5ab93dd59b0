#pragma once
// The STEP records the face entities share: a face's bounds through the
// shell of the file, and the face record listing them.
#include <cstdio>

class VcList;
class VcLoop;
class VcStepShell;
class VcSurface;

namespace knotform::detail {

// The shell bound to the file, or a new one bound for this call.
class StepShellFor {
public:
    explicit StepShellFor(FILE* file);
    ~StepShellFor();
    StepShellFor(const StepShellFor&) = delete;
    StepShellFor& operator=(const StepShellFor&) = delete;
    VcStepShell& operator*() { return *shell_; }

private:
    VcStepShell* shell_;
    VcStepShell* own_ = nullptr;
};

// The loop as an EDGE_LOOP in a FACE_OUTER_BOUND (outer) or a FACE_BOUND;
// the bound's number, or -1 (records may have been written, none refers to
// them) when the loop has no curve or a curve that is not a NURBS curve
// entity with a record STEP can carry.
int StepBound(FILE* file, VcLoop* loop, bool outer, int& counter);
// The loop has a curve of some length (not only sides shrunk to a point).
bool LoopHasLength(VcLoop* loop);
// The bounds of the face's loops, outer first, then the ADVANCED_FACE on the
// surface record; its number is appended to faces. -1, nothing appended,
// when the face has no outer loop or a bound cannot be written.
int StepFace(FILE* file, VcSurface* face, int surface, bool sameSense, VcList* faces, int& counter);

} // namespace knotform::detail
