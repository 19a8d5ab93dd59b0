#pragma once
// System error codes and their texts, and the debugger output.
//
// Error codes keep the numbering the viewer's callers pass around (2 file not
// found, 5 access denied, 110 open failed, 126 module not found, ...); an
// errno value without such a code travels as kErrnoCodeBit | errno.
#include <cstdint>
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

inline constexpr std::uint32_t kErrnoCodeBit = 0x20000000u;

// The calling thread's last error code, as set by this layer's calls.
DVPLATFORM_EXPORT std::uint32_t LastErrorCode();
DVPLATFORM_EXPORT void SetLastErrorCode(std::uint32_t code);
// The system error code for an errno value.
DVPLATFORM_EXPORT std::uint32_t ErrorCodeFromErrno(int err);
// The text for a system error code (never empty).
DVPLATFORM_EXPORT std::string ErrorText(std::uint32_t code);

// Writes `text` as it stands (no line break added) to the debugger output,
// which is standard error here.
DVPLATFORM_EXPORT void DebugOutput(const char* text);

} // namespace dvp
