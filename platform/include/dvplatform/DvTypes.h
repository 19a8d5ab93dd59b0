#pragma once
// Small value types the viewer's interfaces take from the platform.
#include <cstdint>

namespace dvp {

// A 32-bit colour value: red in the low byte, then green, then blue.
using DvColorRef = std::uint32_t;

constexpr DvColorRef DvRGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned DvRed(DvColorRef c) { return c & 0xFFu; }
constexpr unsigned DvGreen(DvColorRef c) { return (c >> 8) & 0xFFu; }
constexpr unsigned DvBlue(DvColorRef c) { return (c >> 16) & 0xFFu; }

} // namespace dvp
