#pragma once
// Resource strings held by a module.
//
// A resource module (textpack, test modules) exports the plain entry point
// kStringTableEntry that hands out its table; LoadString reads from it the
// way the viewer reads string tables by number.
#include <cstdint>

#include "dvplatform/DvModule.h"
#include "dvplatform/dvplatform_export.h"

namespace dvp {

struct StringResource {
    std::uint32_t id;
    const char* text;
};

// extern "C" const dvp::StringResource* DvStringTable(std::uint32_t* count)
using StringTableFunc = const StringResource* (*)(std::uint32_t* count);
inline constexpr const char* kStringTableEntry = "DvStringTable";

// Copies string `id` of the module into buffer (at most size - 1 bytes, then
// a terminating zero) and gives the number of bytes copied; 0 when the
// module, its table or the string is missing or size is below 1.
DVPLATFORM_EXPORT int LoadString(DvModule module, unsigned id, char* buffer, int size);

} // namespace dvp
