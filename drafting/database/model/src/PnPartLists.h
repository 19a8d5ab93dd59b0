#pragma once
// The orders in which the walks over a part data ask its kind lists.
#include <cstdint>

namespace pnstore::detail {

// List order: boxes, transforms, hit tests.
inline constexpr std::int16_t kPartListOrder[] = {100, 0,  16,  6,    8,   7, 11,
                                                  10,  14, 101, 1000, 102, 13};

} // namespace pnstore::detail
