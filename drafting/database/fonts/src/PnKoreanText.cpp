/*
 * Converts Korean text between KS X 1001 (Wansung) and Johab codes, reduces drawing text with its
 * formatting codes to plain bytes, and turns jamo-glyph patterns back into syllables. Tables,
 * built on first use with pnfonts::Convert, holds both directions: an array from syllables to
 * Johab and a map for the way back. GfPackingText and GfConvertGSS2KS read from a copy and write
 * over the caller's text. That works because each replacement is at most as long as what it
 * replaces.
 */
#include "pnstore/PnKoreanText.h"

#include "pnstore/PnFontFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The correspondence of KS X 1001 and its Johab annex, as the C library's
// converters know it.
struct Tables {
    // Lead 0xB0 to 0xC8 by trail 0xA1 to 0xFE: the Johab code.
    std::array<std::array<std::uint16_t, 94>, 25> toJohab{};
    // Johab code to Wansung code: the syllables and the jamo written alone.
    std::map<std::uint16_t, std::uint16_t> toWansung;

    Tables() {
        {
            // 25 leads by 94 trails give 2350 syllables. A pair the converter refuses yields 0 and
            // stays out of the map.
            for (int l = 0; l < 25; ++l)
                for (int t = 0; t < 94; ++t) {
                    const std::uint16_t j = Convert("JOHAB", "EUC-KR", 0xB0 + l, 0xA1 + t);
                    toJohab[static_cast<std::size_t>(l)][static_cast<std::size_t>(t)] = j;
                    if (j)
                        toWansung[j] = static_cast<std::uint16_t>((0xB0 + l) << 8 | (0xA1 + t));
                }
        }
        {
            // Jamo written alone: vowels and compound finals (leads 0x84 to
            // 0x87), initial consonants with filler vowel and final.
            for (int lead = 0x84; lead <= 0xD3; ++lead)
                for (int trail = 0x41; trail <= 0xFE; ++trail) {
                    const bool alone = lead <= 0x87;
                    // A Johab code is a set top bit and three five-bit fields: initial, vowel and
                    // final. Stepping the initial by one adds 0x0400, hence every fourth lead from
                    // 0x88 to 0xD0, which makes 19 consonants. 0x8841 is 1 00010 00010 00001, the
                    // first consonant with both fillers.
                    const bool initial =
                        lead >= 0x88 && lead <= 0xD0 && (lead & 3) == 0 && trail == 0x41;
                    if (!alone && !initial)
                        continue;
                    const std::uint16_t w = Convert("EUC-KR", "JOHAB", lead, trail);
                    // A failed conversion is 0 and passes neither test. Simple consonants met as
                    // finals fail AloneJamo, so they get into the map through the initials alone.
                    if (alone ? AloneJamo(w) : (w >= 0xA4A1 && w <= 0xA4BE))
                        toWansung[static_cast<std::uint16_t>(lead << 8 | trail)] = w;
                }
        }
    }

    static bool AloneJamo(std::uint16_t w) {
        // The 21 vowels and the 11 compound final consonants.
        static constexpr std::uint16_t kFinals[] = {0xA4A3, 0xA4A5, 0xA4A6, 0xA4AA, 0xA4AB, 0xA4AC,
                                                    0xA4AD, 0xA4AE, 0xA4AF, 0xA4B0, 0xA4B4};
        if (w >= 0xA4BF && w <= 0xA4D3)
            return true;
        for (std::uint16_t f : kFinals)
            if (f == w)
                return true;
        return false;
    }

    // Gives 0 when the conversion fails or does not yield exactly two bytes; the constructor takes
    // 0 as no code.
    static std::uint16_t Convert(const char* to, const char* from, int a, int b) {
        std::string out;
        if (!pnfonts::Convert(to, from, std::string{static_cast<char>(a), static_cast<char>(b)},
                              out) ||
            out.size() != 2)
            return 0;
        return static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                          static_cast<unsigned char>(out[1]));
    }
};

const Tables& TheTables() {
    // Built at the first call, which pays for all the conversions; later calls share the result.
    static const Tables tables;
    return tables;
}

// The jamo-glyph patterns of the syllables known here: 3 to 6 significant
// bytes, then 0x20; 0x82 stands for an absent part.
struct GssEntry {
    unsigned char wansung[2];
    unsigned char pattern[7];
};
// A new entry needs at least two bytes that have to match, or GfConvertGSS2KS could write more
// than it read. Its pattern must not start with 0x82, which is dropped before the table is
// searched.
constexpr GssEntry kGss[] = {
    {{0xB0, 0xA1}, {0x9A, 0x85, 0x82, 0x20}},
    {{0xB0, 0xA2}, {0xAD, 0x8E, 0xE5, 0x20}},
    {{0xB0, 0xA3}, {0xAD, 0x8E, 0xE8, 0x20}},
    {{0xC8, 0xFE}, {0x83, 0x9E, 0x96, 0xF9, 0x20}},
};

std::size_t Significant(const GssEntry& e) {
    std::size_t n = 0;
    // The initialiser fills short patterns up with zeros, so a zero ends them as well as 0x20.
    while (n < sizeof e.pattern && e.pattern[n] != 0x20 && e.pattern[n] != 0)
        ++n;
    return n;
}

bool Hex4(const char* s, unsigned& v) {
    // The digits are checked first because sscanf alone would accept a sign or leading spaces.
    for (int i = 0; i < 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    char digits[5] = {s[0], s[1], s[2], s[3], 0};
    return std::sscanf(digits, "%x", &v) == 1;
}

bool Is(const char* s, char upper) {
    return *s == upper || *s == static_cast<char>(std::tolower(static_cast<unsigned char>(upper)));
}

} // namespace

// Returns 0 for bytes outside the syllable range. 0xB0 0xA1 reads element [0][0] and 0xC8 0xFE
// element [24][93].
unsigned GfWansungSyllableToJohab(unsigned char lead, unsigned char trail) {
    if (lead < 0xB0 || lead > 0xC8 || trail < 0xA1 || trail > 0xFE)
        return 0;
    return TheTables().toJohab[lead - 0xB0u][trail - 0xA1u];
}

// Each pair gives a pair, so positions agree in source and destination. Both bytes are read before
// either is written, so the two may be the same buffer.
void GfOansungToJohab(const char* source, char* destination) {
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    auto* d = reinterpret_cast<unsigned char*>(destination);
    std::size_t i = 0;
    while (s[i]) {
        const unsigned char a = s[i];
        const unsigned char b = s[i + 1];
        if (a >= 0xB0 && a <= 0xC8 && b >= 0xA1 && b <= 0xFE) {
            const unsigned j = GfWansungSyllableToJohab(a, b);
            d[i] = static_cast<unsigned char>(j >> 8);
            d[i + 1] = static_cast<unsigned char>(j & 0xFF);
            i += 2;
        } else if (a >= 0xA1 && a <= 0xFE && b) {
            // Other two-byte codes pass whole, so that their trail is not mistaken for the lead of
            // a syllable.
            d[i] = a;
            d[i + 1] = b;
            i += 2;
        } else {
            d[i] = a;
            ++i;
        }
    }
}

// The input bytes are taken by value, so the outputs may be the same variables, as in
// GfPackingText. Low bytes are raised before the lookup: 0x80 0x10 is looked up as 0x8441.
void GfJohabCharToOansung(unsigned char lead, unsigned char trail, unsigned char& outLead,
                          unsigned char& outTrail) {
    if (lead < 0x84)
        lead = 0x84;
    if (trail < 0x20)
        trail = 0x41;
    // 0xA1A1, the full-width space of KS X 1001, stands for whatever has no entry, including any
    // lead above 0xD3.
    outLead = outTrail = 0xA1;
    if (lead > 0xD3 || trail < 0x41)
        return;
    const auto& map = TheTables().toWansung;
    const auto it = map.find(static_cast<std::uint16_t>(lead << 8 | trail));
    if (it == map.end())
        return;
    outLead = static_cast<unsigned char>(it->second >> 8);
    outTrail = static_cast<unsigned char>(it->second & 0xFF);
}

void GfJohabToOansung(const char* source, char* destination) {
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    auto* d = reinterpret_cast<unsigned char*>(destination);
    std::size_t i = 0;
    while (s[i]) {
        // A high byte just before the end has no partner and is copied as it is.
        if (s[i] >= 0x80 && s[i + 1]) {
            GfJohabCharToOansung(s[i], s[i + 1], d[i], d[i + 1]);
            i += 2;
        } else {
            d[i] = s[i];
            ++i;
        }
    }
}

// The result is read back as a C string, so a zero byte inside the text cuts it off there.
void GfPackingText(std::string& text, int johabText, int ksSymbol, int braces) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    GfPackingText(buffer.data(), johabText, ksSymbol, braces);
    text = buffer.data();
}

void GfPackingText(char* text, int johabText, int ksSymbol, int braces) {
    if (!text)
        return;
    const std::string copy(text);
    const char* s = copy.c_str();
    const std::size_t n = copy.size();
    std::size_t i = 0;
    // A new branch below must not write more bytes than it consumes, or out would run past the end
    // of the caller's buffer.
    char* out = text;
    auto put = [&](unsigned char c) {
        // A zero byte would end the text early.
        if (c)
            *out++ = static_cast<char>(c);
    };
    auto symbol = [&](unsigned code) {
        switch (code) {
        case 0x00B0:
            if (ksSymbol) {
                put(0xA1);
                put(0xC6);
            } else {
                put('^');
            }
            return;
        case 0x00B1:
            if (ksSymbol) {
                put(0xA1);
                put(0xBE);
            } else {
                put('`');
            }
            return;
        case 0x2205:
            if (ksSymbol) {
                put(0xA9);
                put(0xAA);
            } else {
                put('\\');
            }
            return;
        default:
            // Other codes go out as high byte, then low byte. put drops a zero, so \U+0041 gives
            // just A.
            put(static_cast<unsigned char>(code >> 8));
            put(static_cast<unsigned char>(code & 0xFF));
        }
    };
    // Everything up to the next ';' (or the end): its position.
    auto semicolon = [&](std::size_t from) {
        const std::size_t at = copy.find(';', from);
        return at == std::string::npos ? n : at;
    };
    while (i < n) {
        const char* p = s + i;
        unsigned code = 0;
        // The length test guarantees Hex4 its four characters. With malformed digits the sequence
        // falls through and is copied character by character.
        if (n - i >= 8 && std::strncmp(p, "\\M+", 3) == 0 && Hex4(p + 4, code)) {
            unsigned char a = static_cast<unsigned char>(code >> 8);
            unsigned char b = static_cast<unsigned char>(code & 0xFF);
            if (p[3] == '4' && !johabText)
                GfJohabCharToOansung(a, b, a, b);
            put(a);
            put(b);
            i += 8;
        } else if (n - i >= 7 && std::strncmp(p, "\\U+", 3) == 0 && Hex4(p + 3, code)) {
            symbol(code);
            i += 7;
        } else if (n - i >= 3 && p[0] == '%' && p[1] == '%') {
            if (Is(p + 2, 'D'))
                symbol(0x00B0);
            else if (Is(p + 2, 'P'))
                symbol(0x00B1);
            else if (Is(p + 2, 'C'))
                symbol(0x2205);
            else if (p[2] == '%')
                put('%');
            // Any other character after the two signs, such as the u of %%u, writes nothing and is
            // dropped with them.
            i += 3;
        } else if (braces && (p[0] == '{' || p[0] == '}')) {
            // An escaped brace starts with a backslash, so it does not come here and is kept by
            // the next branch.
            ++i;
        } else if (p[0] == '\\' && (p[1] == '{' || p[1] == '}')) {
            put(static_cast<unsigned char>(p[1]));
            i += 2;
        } else if (p[0] == '\\' && Is(p + 1, 'P')) {
            put('\n');
            i += 2;
        } else if (p[0] == '\\' && (Is(p + 1, 'A') || Is(p + 1, 'F') || Is(p + 1, 'C'))) {
            // Without a semicolon the rest of the text is dropped; semicolon then gives n, and min
            // keeps i from passing it.
            i = std::min(n, semicolon(i) + 1);
        } else if ((p[0] == '\\' && Is(p + 1, 'H')) ||
                   (p[0] == '{' && p[1] == '\\' && Is(p + 2, 'H'))) {
            // A height change directly before a stack becomes one space. In {\H0.7x;\S1/2;} the
            // semicolon is at 7, reading goes on at 10, and the result is a space and 1/2, as the
            // closing ;} is dropped by a later branch.
            const std::size_t at = semicolon(i);
            if (at + 2 < n && s[at + 1] == '\\' && Is(s + at + 2, 'S')) {
                put(' ');
                i = at + 3;
            } else {
                i = std::min(n, at + 1);
            }
        } else if (p[0] == ';' && p[1] == '}') {
            i += 2;
        } else if (johabText == 1 && static_cast<unsigned char>(p[0]) >= 0x80 && p[1]) {
            // Taking both bytes together keeps a Johab trail byte such as 0x5C from being read as
            // a backslash.
            unsigned char a = 0, b = 0;
            GfJohabCharToOansung(static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]),
                                 a, b);
            put(a);
            put(b);
            i += 2;
        } else {
            put(static_cast<unsigned char>(p[0]));
            ++i;
        }
    }
    *out = 0;
}

void GfConvertGSS2KS(char* text) {
    if (!text)
        return;
    const std::string copy(text);
    const auto* s = reinterpret_cast<const unsigned char*>(copy.c_str());
    const std::size_t n = copy.size();
    std::string out;
    for (std::size_t i = 0; i < n;) {
        if (s[i] == 0x82) {
            ++i;
            continue;
        }
        bool matched = false;
        // The first matching entry wins. Input 0x9A 0x85 0x41 matches two of the first entry's
        // three bytes and the third is 0x82, so 0xB0 0xA1 is written and 0x41 is read next.
        for (const GssEntry& e : kGss) {
            const std::size_t k = Significant(e);
            std::size_t m = 0;
            while (m < k && i + m < n && s[i + m] == e.pattern[m])
                ++m;
            // A mismatch at the last significant byte is forgiven when that
            // byte stands for an absent part.
            const bool whole = m == k || (m == k - 1 && e.pattern[k - 1] == 0x82);
            // A match of no bytes has to be turned away, as i would not advance.
            if (m == 0 || !whole)
                continue;
            out += static_cast<char>(e.wansung[0]);
            out += static_cast<char>(e.wansung[1]);
            i += m;
            matched = true;
            break;
        }
        if (!matched)
            out += static_cast<char>(s[i++]);
    }
    std::memcpy(text, out.c_str(), out.size() + 1);
}
