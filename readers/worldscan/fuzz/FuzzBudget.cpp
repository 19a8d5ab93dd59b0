// The VRML load's fuzz runs give a world a budget that their limits hold: a
// world that would pass it is refused at it, as users' worlds are at
// theirs, instead of being reported as out of memory or hung. Under the
// sanitizers and the fuzzer's coverage a triangle made costs up to 25 µs
// and a node walked 3 µs, so 100,000 triangles and a million nodes take a
// few of the ten seconds an input has, and 512 MiB of growth stays well
// within the 2 GiB the run allows.
#include <cstddef>

#include "VrmlMesh.h"

extern "C" void WorldscanFuzzBudget() {
    static const worldscan::detail::WalkGuard::Budget budget{100000, 1000000,
                                                             std::size_t(512) << 20};
    worldscan::detail::WalkGuard::SetBudget(&budget);
}
