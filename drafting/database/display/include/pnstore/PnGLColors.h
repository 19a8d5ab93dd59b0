#pragma once
#include "PnDisplayLayer.h"
// Colours and ready-made pens of the display, as the system object gives
// them.
#include <cstdint>

#include "pnstore/PnDbColorTable.h"

namespace dvp {
class DvPen;
}

namespace pngl {

// The system's colour table.
const PnDbColorTable* Colors();
// The current background colour's value.
std::uint32_t Background();
// The 24 colour bits of a value (without the palette flag).
constexpr std::uint32_t Rgb(std::uint32_t value) {
    return value & 0xFFFFFFu;
}
// The system's ready-made solid pen of a colour index 0..259, -3 or -4
// (others: 0); null when the system has none.
dvp::DvPen* SystemPen(short index);

} // namespace pngl
