#pragma once
#include "PnFontsLayer.h"
// Compiled shape fonts (SHX files) of the three kinds: shape fonts (shapes
// 0 to 511 by number), big fonts (double-byte codes) and Unicode fonts.
// Every font read stays for the process; the most recently named font of
// each kind is the current one, and the shape lookups read from it. A file
// is read whole and closed; one whose index or definitions do not fit the
// file, or whose shape numbers are not ascending below 512, is refused
// with a message to the host.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/pnstore_export.h"

// The bytes of one shape: its name, a zero byte, its drawing codes.
struct PNSTORE_EXPORT PsShxShapeData {
    std::vector<std::uint8_t> bytes;
    // The first byte after the name (an index into bytes).
    std::size_t codes = 0;
    std::string Name() const;
};

// One entry of a font's index: a code (shape number), its definition's
// length and where it starts in the file.
struct PsShxIndex {
    unsigned code = 0;
    unsigned length = 0;
    std::size_t offset = 0;
};

// By the first line of the file: 0 shape font, 1 Unicode font, 2 big font,
// -1 unreadable or none of these. (Not the kind codes of GfLoadShxFont.)
PNSTORE_EXPORT int GetShxType(const std::string& path);
// 0 shape font, 1 big font, 2 Unicode font, -1 not usable. The font
// becomes the current font of its kind. A path read before (any letter
// case) is answered without opening the file.
PNSTORE_EXPORT int GfLoadShxFont(const std::string& path);
// The kind bytes in memory would load as (why: the reason of a refusal);
// nothing is kept.
PNSTORE_EXPORT int GfCheckShxFont(const std::uint8_t* data, std::size_t size,
                                  std::string* why = nullptr);
// Loads a font from bytes under a path, as GfLoadShxFont would from a file
// (a path already read answers from memory).
PNSTORE_EXPORT int GfLoadShxFontBytes(const std::string& path, const std::uint8_t* data,
                                      std::size_t size);
// The codes of the current font of a kind, in index order.
PNSTORE_EXPORT std::vector<unsigned> GfShxFontCodes(int kind);
// Shape n (0 to 511) of the current shape font; false when there is no such
// shape or no current shape font.
PNSTORE_EXPORT bool GfGetShxShapeData(int n, PsShxShapeData& out);
// A code of the current big or Unicode font.
PNSTORE_EXPORT bool GfGetShxBigShapeData(unsigned code, PsShxShapeData& out);
PNSTORE_EXPORT bool GfGetShxUnicodeShapeData(unsigned code, PsShxShapeData& out);
// Binary search of a sorted index from low (inclusive) to high (exclusive);
// the position or -1.
PNSTORE_EXPORT int GfFindShxCode(const std::vector<PsShxIndex>& index, unsigned code, int low,
                                 int high);
// True when the current big font's index has the code.
PNSTORE_EXPORT bool GfHasShxBigCode(unsigned code);
// Whether a current font of the kind (0, 1, 2) is set.
PNSTORE_EXPORT bool GfHasCurrentShxFont(int kind);
// The path of a font file for a font name, "" when it is found nowhere
// (the answer is kept for the name): the name as given; then its file part
// trimmed, in lower case, with ".shx" (".vf" becomes ".shx"), in the
// current folder, the host's font folder and where the host finds files.
PNSTORE_EXPORT std::string GfGetShxFontPath(const std::string& name);
// The number of the shape of that name (any letter case) in a shape font;
// 1 when found.
PNSTORE_EXPORT short GfGetIdFromName(const std::string& fontName, const std::string& shapeName,
                                     unsigned& id);
// Forgets every font, the current fonts and the path cache (at unload).
PNSTORE_EXPORT void GfFreeShxFonts();
