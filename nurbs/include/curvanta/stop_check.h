#pragma once
// A request to give a mesh up, for the long loops of the face meshers.
//
// The meshers' entry points keep the argument lists their callers know, so
// the request travels with the thread: a caller that may have to stop (a
// drawing pass that is aborted) holds a StopCheck while it meshes, and a
// mesher on that thread that finds the check true gives up as it does on a
// failure (result 1), keeping nothing of the mesh. Checks nest: the one held
// before comes back when a check ends.
#include <functional>

#include "curvanta/curvanta_export.h"

namespace curvanta {

class CURVANTA_EXPORT StopCheck {
public:
    explicit StopCheck(std::function<bool()> check);
    ~StopCheck();
    StopCheck(const StopCheck&) = delete;
    StopCheck& operator=(const StopCheck&) = delete;

    // True when a check is held on this thread and it answers true.
    static bool Requested();

private:
    std::function<bool()> check_;
    const StopCheck* outer_;
};

} // namespace curvanta
