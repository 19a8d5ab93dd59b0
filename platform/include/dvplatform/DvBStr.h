#pragma once
// Length-prefixed wide strings of the automation interfaces (the part of
// BSTR), and the conversion between the program's multi-byte texts (UTF-8
// here) and wide texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// Points at the first wide character; the 32-bit byte length sits just
// before it and a zero character after the text.
using BSTR = char16_t*;

// A new string of `len` characters copied from s (left zero when s is
// null); null when memory runs out. Freed with SysFreeString.
DVPLATFORM_EXPORT BSTR SysAllocStringLen(const char16_t* s, unsigned len);
DVPLATFORM_EXPORT void SysFreeString(BSTR s);
// The number of characters; 0 for null.
DVPLATFORM_EXPORT unsigned SysStringLen(BSTR s);

// Invalid UTF-8 bytes become U+FFFD.
DVPLATFORM_EXPORT std::u16string WideFromMultiByte(std::string_view text);
DVPLATFORM_EXPORT std::string MultiByteFromWide(std::u16string_view text);

} // namespace dvp

namespace dvp {

// Status codes of the automation interfaces.
inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t E_UNEXPECTED = static_cast<std::int32_t>(0x8000FFFFu);
inline constexpr std::int32_t E_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000Eu);

} // namespace dvp
