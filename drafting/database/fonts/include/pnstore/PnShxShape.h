#pragma once
#include "PnFontsLayer.h"
// The shape interpreter of compiled SHX fonts: the drawing codes of one
// shape become lines and arcs (from the glyph pool) appended to a list,
// moving a pen the caller owns. Subshapes come from the current font of the
// same kind. Hostile bytes are bounded: reading stops at the end of the
// definition, a fifth push and a pop of the empty stack are ignored, a
// divisor 0 is ignored, and subshapes nest at most kMaxShxDepth deep
// within a budget of commands per shape.
#include <cstddef>
#include <cstdint>

#include "pnstore/PnGL.h"
#include "pnstore/pnstore_export.h"

constexpr int kMaxShxDepth = 16;
constexpr long kMaxShxCommands = 200000;

// The pen state where the shape ended (1 down, 0 up). kind: 0 shape font,
// 1 big font, 2 Unicode font; extents grows to the pen's maximum x and y.
PNSTORE_EXPORT int GfRunShxShape(int kind, const std::uint8_t* bytes, std::size_t size,
                                 PnGeoEntList* list, double& x, double& y, PnGePoint& extents,
                                 double& scale, int vertical);
// 0 to 15 for a hexadecimal digit in either case, -1 for any other.
PNSTORE_EXPORT int GfHexDigitValue(char c);
