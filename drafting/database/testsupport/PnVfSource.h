#pragma once
// Vector font files (*.vf) written from their layout for the font tests:
// a big-endian header, 11-byte index entries and the glyph data.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pntest {

struct VfGlyph {
    std::vector<std::uint8_t> strokes;
    unsigned advance = 0, trailing = 0;
};

// A vector font file: big-endian header, 11-byte index entries, glyph data.
inline std::string VfFile(const std::string& name, const std::string& description,
                          std::int32_t unit, std::int32_t ySigned,
                          const std::map<long, VfGlyph>& glyphs) {
    const long highest = glyphs.empty() ? -1 : glyphs.rbegin()->first;
    std::string d(116 + 11 * static_cast<std::size_t>(highest + 1), '\0');
    auto be = [&d](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (24 - 8 * i)) & 0xFF);
    };
    d.replace(0, name.size(), name);
    be(20, ySigned);
    be(24, unit);
    be(32, static_cast<std::int32_t>(highest));
    d.replace(36, description.size(), description);
    for (const auto& [u, g] : glyphs) {
        const std::size_t e = 116 + 11 * static_cast<std::size_t>(u);
        be(e, static_cast<std::int32_t>(d.size()));
        d[e + 4] = static_cast<char>(g.strokes.size() >> 8);
        d[e + 5] = static_cast<char>(g.strokes.size() & 0xFF);
        d[e + 6] = static_cast<char>(g.advance);
        d[e + 8] = static_cast<char>(g.trailing);
        d.append(g.strokes.begin(), g.strokes.end());
    }
    return d;
}

// "A" (u 33): two strokes up and down and a bar; "O" (u 47): a closed
// square with an arc; both 100 units high, advance 80, trailing 10.
inline std::map<long, VfGlyph> LatinGlyphs() {
    return {{33,
             {{0x04, 0, 0, 0x04, 40, 100, 0x14, 80, 0, 0x04, 20, 50, 0x04, 60, 50, 0x01, 0, 0},
              80,
              10}},
            {47, {{0x04, 0, 0, 0x04, 60, 0, 0x20, 60, 100, 64, 0x06, 0, 100, 0x01, 0, 0}, 80, 10}}};
}

} // namespace pntest
