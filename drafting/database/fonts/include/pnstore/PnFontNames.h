#pragma once
#include "PnFontsLayer.h"
// The names drawings give their fonts: TrueType file names and typeface
// names (Korean faces by their Korean names, held in Wansung), the
// library's stroke font names, their 8.3 short forms and the short codes of
// another Korean drafting system; and the family name read out of a
// TrueType file's naming table.
#include <map>
#include <string>

#include "pnstore/pnstore_export.h"

// File name to typeface (106 rows), and typeface to file name (the later of
// two files of one face wins).
PNSTORE_EXPORT const std::map<std::string, std::string>& GfTtfNameTable();
PNSTORE_EXPORT const std::map<std::string, std::string>& GfTtfFileNameTable();

// 1 with the typeface of a TrueType file (its naming table, else the
// table above); 0 with the host's default typeface.
PNSTORE_EXPORT int GfGetTypefaceName(const std::string& file, std::string& name);
// 1 when the file has a naming table; family cut to 255 bytes, style to 35.
PNSTORE_EXPORT int GfReadTtfFamilyName(const std::string& file, std::string& family,
                                       std::string& style);
// The file of a typeface; "Gulim.ttf" for one not in the table.
PNSTORE_EXPORT std::string GfGetTtfFileName(const std::string& typeface);
// 1 when the name (exactly, in its case) is a typeface of the table.
PNSTORE_EXPORT short GfIsTrueTypeFont(const std::string& name);
// The stroke font of a short code (any case); other codes unchanged.
PNSTORE_EXPORT std::string GfSehanTarFontNameMatch(const std::string& code,
                                                   const std::string& text);
// 1 for a stroke font name or its short form (rewritten to the long form).
PNSTORE_EXPORT short GfCheckTarFonts(std::string& name);
// The stored name of a loaded vector font (table 1 the double-byte row)
// cut at ".vf"; 0 for an index outside the row.
PNSTORE_EXPORT int GfGetShapeFileFromTarFont(int index, int table, std::string& name);
