#pragma once
#include "PnFontsLayer.h"
// Loading vector fonts into the process-wide font tables
// (PnVectorFontNames.h), and checking that a model's fonts are there.
#include <string>

#include "pnstore/PnVectorFontNames.h"
#include "pnstore/pnstore_export.h"

// The combined index of the font of that name (letter case aside; the
// Korean row is searched first), loading it when it is not yet: from the
// font folder, as given, or where GfGetExistFileName finds it; its row by
// its description. -1 when no file is found, the file is no font (a short
// or unterminated header, glyphs past its end) or its row is full.
PNSTORE_EXPORT int GfLoadVectorFont(const std::string& name, short flag = 0);
// 1 when the per-row index (row 1 with dbcs 1) names a loaded font,
// perhaps after replacing it by the replacement recorded for it; else the
// user is asked once for a replacement file (until a Cancel stops all
// questions); 0 when none is had (index then perhaps 0).
PNSTORE_EXPORT int GfCheckFontLoaded(int& index, int dbcs);
// The replacements and the question switch as in a new process.
PNSTORE_EXPORT void GfResetFontCheck();
