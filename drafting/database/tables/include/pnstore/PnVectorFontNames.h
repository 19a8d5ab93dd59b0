#pragma once
#include "PnTablesLayer.h"
// The process-wide tables of loaded vector fonts: row 0 holds Latin
// (single-byte) fonts, row 1 Korean (double-byte) fonts, 30 entries each,
// filled from index 0 and never emptied while the process runs. A font is
// known by its file name; the combined index is the row entry for Latin
// fonts and 30 + the entry for Korean fonts, as models store them.
//
// This is the name part of the font tables: the font loader (PnVectorFont.h)
// enters each font it opens; reading glyphs comes with the font library.
#include <cstdint>
#include <string>

#include "pnstore/pnstore_export.h"

PNSTORE_EXPORT extern int gvMaxENGFont;
PNSTORE_EXPORT extern int gvMaxKORFont;

constexpr int kVectorFontRow = 30;

// The file name of entry i of a row (korean 0 or 1); empty outside the row's
// loaded entries.
PNSTORE_EXPORT std::string GfVectorFontName(short korean, int index);
// Enters a loaded font under its file name; its combined index, the one it
// already has when the name is known, or -1 when the row is full.
PNSTORE_EXPORT int GfEnterVectorFont(const std::string& name, short korean);
