// The fuzz target of the SHX font reader: an input is read as a font file;
// when it loads, every shape it holds is interpreted, and a text of every
// single-byte code is laid out in it. A crash, a hang, a leak or a
// sanitizer report is a finding; a refusal is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnShxFont.h"
#include "pnstore/PnShxShape.h"
#include "pnstore/PnShxText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GfFreeShxFonts();
    const int kind = GfLoadShxFontBytes("fuzz.shx", data, size);
    if (kind < 0)
        return 0;
    for (unsigned code : GfShxFontCodes(kind)) {
        PsShxShapeData shape;
        const bool found = kind == 0   ? GfGetShxShapeData(static_cast<int>(code), shape)
                           : kind == 1 ? GfGetShxBigShapeData(code, shape)
                                       : GfGetShxUnicodeShapeData(code, shape);
        if (!found || shape.codes >= shape.bytes.size())
            continue;
        PnGeoEntList list;
        double x = 0.0, y = 0.0, scale = 1.0;
        PnGePoint extents(0.0, 0.0, 0.0);
        GfRunShxShape(kind, shape.bytes.data() + shape.codes, shape.bytes.size() - shape.codes,
                      &list, x, y, extents, scale, 0);
        gvGlyphPool.Reset();
    }
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    PnGeoEntList list;
    PnGePoint lo, hi;
    const std::string latin = kind == 1 ? std::string() : "fuzz.shx";
    const std::string big = kind == 1 ? "fuzz.shx" : std::string();
    GfGetShxTextGeoList(0, text, latin, big, PnGePoint(0.0, 0.0, 0.0), 15.0, 0.5, 0.1, lo, hi,
                        &list, 0);
    gvGlyphPool.Reset();
    GfFreeShxFonts();
    return 0;
}
