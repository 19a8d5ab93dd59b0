#pragma once
// Stroke fonts written by the text tests, and the box the layout rules give
// for texts of such fonts.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"
#include "corvane/VgVectorFont.h"
#include "flatwork/VcText.h"

namespace fwtext {

// One glyph: advance, trailing gap, lowest and highest y (font units) and
// its stroke records.
struct Glyph {
    int advance;
    int trailing;
    int bottom;
    int top;
    std::vector<unsigned char> strokes;
};

// Strokes of a box from (x0, y0) to (x1, y1) with one diagonal, closed.
inline std::vector<unsigned char> BoxStrokes(int x0, int y0, int x1, int y1) {
    auto b = [](int v) { return static_cast<unsigned char>(static_cast<signed char>(v)); };
    return {0,    b(x0), b(y0), 0, b(x1), b(y0), 0,    b(x1), b(y1),
            0x02, b(x0), b(y1), 8, b(x1), b(y0), 0x01, 0,     0};
}

// A .vf file: header with sign word, units and highest code, then the
// directory and the strokes.
inline std::string FontBytes(int32_t flag, int32_t units, const std::map<int, Glyph>& glyphs,
                             const char* name) {
    const int highest = glyphs.empty() ? 0 : glyphs.rbegin()->first;
    std::string s(116 + 11 * size_t(highest + 1), '\0');
    auto put32 = [&s](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char(v >> (24 - 8 * i));
    };
    put32(20, uint32_t(flag));
    put32(24, uint32_t(units));
    put32(32, uint32_t(highest));
    std::memcpy(&s[36], name, std::strlen(name));
    for (const auto& [code, g] : glyphs) {
        const size_t e = 116 + 11 * size_t(code);
        put32(e, uint32_t(s.size()));
        s[e + 4] = char(g.strokes.size() >> 8);
        s[e + 5] = char(g.strokes.size() & 0xFF);
        s[e + 6] = char(g.advance);
        s[e + 8] = char(g.trailing);
        s[e + 9] = char(static_cast<signed char>(g.bottom));
        s[e + 10] = char(g.top);
        s.append(g.strokes.begin(), g.strokes.end());
    }
    return s;
}

// Metrics of the test fonts (units 100).
inline constexpr int kAdvance = 60, kTrailing = 10, kTop = 80; // single-byte glyphs
inline constexpr int kWideAdvance = 100, kWideTrailing = 5, kWideTop = 90, kWideBottom = -10;

// Korean "han guk" (KS X 1001) and Japanese "ni hon" (Shift-JIS).
inline const char kKorean[] = "\xC7\xD1\xB1\xB9";
inline const char kJapanese[] = "\x93\xFA\x96\x7B";

inline int KoreanCode(unsigned char b1, unsigned char b2) {
    return (b1 - 0xA1) * 96 + (b2 - 0xA1);
}
inline int JapaneseCode(unsigned char b1, unsigned char b2) {
    return (b1 - 0x81) * 192 + (b2 - 0x40);
}

// Writes the fonts into a folder of its own, points the settings at it and
// sets the tables up: fastV.vf (row 0 entry 0) with every printable
// character, KORdansun.vf and JAPsjis.vf (row 1 entries 0 and 1) with the
// two characters of each test string.
class TestFonts {
public:
    TestFonts() {
        dir_ = std::filesystem::temp_directory_path() /
               ("fwtext fonts-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial()));
        std::filesystem::create_directories(dir_);
        std::map<int, Glyph> single;
        for (int c = 1; c < 95; ++c)
            single[c] = {kAdvance, kTrailing, 0, kTop, BoxStrokes(10, 0, 50, kTop)};
        single[0] = {kAdvance, kAdvance, 0, 0, {0x01, 0, 0}}; // the space
        Write("fastV.vf", FontBytes(1, 100, single, "Test Simplex"));
        std::map<int, Glyph> korean, japanese;
        const Glyph wide{kWideAdvance, kWideTrailing, kWideBottom, kWideTop,
                         BoxStrokes(0, kWideBottom, 95, kWideTop)};
        korean[KoreanCode(0xC7, 0xD1)] = korean[KoreanCode(0xB1, 0xB9)] = wide;
        japanese[JapaneseCode(0x93, 0xFA)] = japanese[JapaneseCode(0x96, 0x7B)] = wide;
        Write("KORdansun.vf", FontBytes(-1, 100, korean, "Test Korean"));
        Write("JAPsjis.vf", FontBytes(-1, 100, japanese, "Test Japanese"));
        VgInitVectorFont();
        std::strcpy(vgGVariable.fontDirectory, dir_.c_str());
        vgGVariable.vectorFontPath[0] = '\0';
        vgGVariable.language = 1;
    }
    ~TestFonts() {
        VgExitVectorFont();
        VgInitVectorFont();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    static int& Serial() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
};

inline VS_TEXT Record(const char* text, double x, double y, double height, short adjust = 1) {
    VS_TEXT t;
    t.text = text;
    t.insertPoint.Set(x, y);
    t.height = height;
    t.widthFactor = 1.0;
    t.adjust = adjust;
    return t;
}

// Whether p lies inside the quadrilateral q (either orientation) grown by
// margin.
inline bool InQuad(const VcPoint2D q[4], VcPoint2D p, double margin) {
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += q[i] ^ q[(i + 1) % 4];
    const double sign = area >= 0 ? 1.0 : -1.0;
    for (int i = 0; i < 4; ++i) {
        const VcPoint2D e = q[(i + 1) % 4] - q[i];
        const double len = e.GetLength();
        if (len <= 0)
            continue;
        if (sign * (e ^ (p - q[i])) / len < -margin)
            return false;
    }
    return true;
}

} // namespace fwtext
