#pragma once
#include "PnFontsLayer.h"
// Korean text arrives in Johab, with DWG-style control codes, or in the GSS
// jamo-glyph code; the library holds it in Wansung (EUC-KR). These work on
// plain zero-ended byte strings. The two string conversions write exactly
// as many bytes as they read and no terminating zero; a lead byte at the
// end of a string is copied, never paired with the terminator.
#include <string>

#include "pnstore/pnstore_export.h"

PNSTORE_EXPORT void GfOansungToJohab(const char* source, char* destination);
PNSTORE_EXPORT void GfJohabToOansung(const char* source, char* destination);
// One Johab pair; 0xA1 0xA1 for a code outside KS X 1001.
PNSTORE_EXPORT void GfJohabCharToOansung(unsigned char lead, unsigned char trail,
                                         unsigned char& outLead, unsigned char& outTrail);
// Rewrites the mtext control codes in place; the result is never longer.
PNSTORE_EXPORT void GfPackingText(char* text, int johabText, int ksSymbol, int braces);
PNSTORE_EXPORT void GfPackingText(std::string& text, int johabText, int ksSymbol, int braces);
// GSS to Wansung in place.
PNSTORE_EXPORT void GfConvertGSS2KS(char* text);

// The Johab code of the Wansung syllable (lead 0xB0 to 0xC8, trail 0xA1
// to 0xFE), 0 outside.
PNSTORE_EXPORT unsigned GfWansungSyllableToJohab(unsigned char lead, unsigned char trail);
