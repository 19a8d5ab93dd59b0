#pragma once
#include "PnFontsLayer.h"
// Text in a TrueType face as outline geometry: lines and cubic Bezier
// curves (or splines) in a unit where the capital "A" is 1 high, so that it
// scales, rotates, mirrors, fills and plots as drawing content does. The
// outlines come from FreeType in the font's own units; double-byte
// characters are Wansung (CP949).
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnGL.h"
#include "pnstore/pnstore_export.h"

// The face of a text: its font file and the face's index in it.
struct PsTTFont {
    std::string file;
    long index = 0;
};

// The font of an installed face by its family name; an empty file when the
// system knows no such face.
PNSTORE_EXPORT PsTTFont GfTTFontOf(const std::string& face);
// A 16.16 fixed-point number: the signed integer part plus the fraction.
PNSTORE_EXPORT double GfFixedToDouble(std::int16_t value, std::uint16_t fraction);
// A run of quadratic B-spline points (on, off..., on) rewritten as cubic
// Bezier controls: the first point, then three per piece; fewer than three
// points are left alone.
PNSTORE_EXPORT void GfQSplineToBezier(std::vector<PnGePoint>& points);
// Lays the text out; 1 done, 0 when the font cannot be read (nothing is
// added). Line gap and spacing are in capital heights; splines asks for
// splines in place of Bezier curves.
PNSTORE_EXPORT int GfGetTTFTextGeoList(short measureOnly, const std::string& text,
                                       const PsTTFont& font, const PnGePoint& insertion,
                                       double slant, double lineGap, double spacing, PnGePoint& min,
                                       PnGePoint& max, PnGeoEntList* list, short splines);
// The font's em size in its own units (0 when it cannot be read).
PNSTORE_EXPORT int GfTTFontEm(const PsTTFont& font);
