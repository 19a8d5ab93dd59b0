#pragma once
#include "PnFontsLayer.h"
// What the font readers share: a font file read whole and closed, and one
// conversion through the C library's character converters.
#include <cstdint>
#include <string>
#include <vector>

namespace pnfonts {

// Font files are small; the bound keeps a hostile one from filling memory.
constexpr std::size_t kMaxFontBytes = 64u << 20;

// False when the file cannot be opened or is larger than the bound (data
// then holds what was read).
bool ReadFontFile(const std::string& path, std::vector<std::uint8_t>& data);

// The bytes converted from one encoding to another; false when the
// converter is missing or refuses them.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out);

} // namespace pnfonts
