/*
 * Holds the shared display settings and maps colours to pens, with pen numbers clamped when the
 * table is filled and again at lookup.
 */
#include "pnstore/PnDisplaySettings.h"

#include <algorithm>

PnDisplaySettings gvDisplay;

PnDisplaySettings::PnDisplaySettings() {
    Reset();
}

// Goes through the int constructor, since the default one calls Reset and would recurse without
// end.
void PnDisplaySettings::Reset() {
    *this = PnDisplaySettings(0);
}

PnDisplaySettings::PnDisplaySettings(int) {
    // Colour i plots with pen i (pens 1..255; colour 0 with pen 1).
    for (int i = 0; i < 260; ++i) {
        m_penTable[i] = static_cast<short>(std::clamp(i, 1, kPens - 1));
        m_penWidth[i] = 0.25;
    }
}

short PnDisplaySettings::PenOf(short colour) const {
    const short pen = colour >= 0 && colour < 260 ? m_penTable[colour] : m_penTable[0];
    return static_cast<short>(std::clamp<int>(pen, 0, kPens - 1));
}
