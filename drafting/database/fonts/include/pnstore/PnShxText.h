#pragma once
#include "PnFontsLayer.h"
// Text laid out in SHX fonts: single-byte characters in the Latin font (a
// shape or Unicode font), double-byte characters in the big font, in a unit
// where the font's capital height is 1, line by line from the insertion
// point with the character spacing, the line gap and the slant. The
// geometry is the glyph pool's; the caller resets the pool once drawn.
#include <string>

#include "pnstore/PnGL.h"
#include "pnstore/pnstore_export.h"

// 1 when the whole text is laid out; 0 when a font it needs is found
// nowhere (the lines before stay in the list, the corners are not set).
// rawUnits keeps the fonts' own units.
PNSTORE_EXPORT int GfGetShxTextGeoList(int unused, const std::string& text,
                                       const std::string& latinFont, const std::string& bigFont,
                                       const PnGePoint& insertion, double slant, double lineGap,
                                       double spacing, PnGePoint& min, PnGePoint& max,
                                       PnGeoEntList* list, short rawUnits);
