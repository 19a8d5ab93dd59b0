// Korean encodings against the C library's converters, and the text
// control codes.
#include <gtest/gtest.h>

#include <iconv.h>

#include <ios>
#include <string>

#include "pnstore/PnKoreanText.h"

namespace {

// An independent reference for the conversion tables. Its failure texts are longer than any
// two-byte code, so a missing converter or a refused code shows up as a mismatch and cannot pass
// for a result.
std::string Iconv(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "(no converter)";
    std::string out(in.size() * 4 + 4, '\0');
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return "(refused)";
    // iconv leaves in ol the bytes it did not use. For a two-byte input the buffer is 12 bytes; if
    // 10 are left, the result is 2 long.
    out.resize(out.size() - ol);
    return out;
}

// The conversion swaps two-byte codes for two-byte codes and copies the rest, so the output buffer
// needs just the length of the input.
std::string ToJohab(const std::string& s) {
    std::string out(s.size(), '\0');
    GfOansungToJohab(s.c_str(), out.data());
    return out;
}

std::string ToWansung(const std::string& s) {
    std::string out(s.size(), '\0');
    GfJohabToOansung(s.c_str(), out.data());
    return out;
}

// Takes the string by value because GfPackingText edits it in place.
std::string Packed(std::string s, int johab = 0, int ks = 0, int braces = 0) {
    GfPackingText(s, johab, ks, braces);
    return s;
}

} // namespace

TEST(KoreanText, TheGivenCodesConvertBothWays) {
    EXPECT_EQ(ToJohab("\xb0\xa1"), "\x88\x61");
    EXPECT_EQ(ToWansung("\x88\x61"), "\xb0\xa1");
    EXPECT_EQ(ToJohab("\xc0\xb7"), "\xb7\x59");
    // A symbol is copied as a unit, the syllable after it converted.
    EXPECT_EQ(ToJohab("\xa1\xb0\xb0\xa1"), "\xa1\xb0\x88\x61");
    unsigned char a = 0, b = 0;
    // A Johab code is a set top bit and three 5-bit fields: initial, vowel and final. 0x8461
    // splits into 1, 3, 1, where 1 is the filler for initial and final, so only the vowel is left.
    // In 0x8841 the fields are 2, 2, 1: an initial with no vowel or final.
    GfJohabCharToOansung(0x84, 0x61, a, b);
    EXPECT_EQ(a << 8 | b, 0xA4BF) << "a vowel written alone";
    GfJohabCharToOansung(0x84, 0x42, a, b);
    EXPECT_EQ(a << 8 | b, 0xA1A1) << "a simple final written alone";
    GfJohabCharToOansung(0x84, 0x44, a, b);
    EXPECT_EQ(a << 8 | b, 0xA4A3) << "a compound final written alone";
    GfJohabCharToOansung(0x88, 0x41, a, b);
    EXPECT_EQ(a << 8 | b, 0xA4A1) << "an initial consonant";
    // Codes outside the scheme give the blank 0xA1A1: lead 0xD4 is past the last initial, and 0x30
    // below is no trail byte.
    GfJohabCharToOansung(0xD4, 0x61, a, b);
    EXPECT_EQ(a << 8 | b, 0xA1A1);
    GfJohabCharToOansung(0x88, 0x30, a, b);
    EXPECT_EQ(a << 8 | b, 0xA1A1);
}

TEST(KoreanText, TablesAgreeWithIconvOnEveryCode) {
    int syllables = 0;
    // The KS syllables fill 25 lead bytes of 94 trail bytes each, 2350 in all, and the count after
    // the loop proves that none was skipped. Each one is checked against iconv on the way out and
    // on the way back.
    for (int lead = 0xB0; lead <= 0xC8; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::string w{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string j = Iconv("JOHAB", "EUC-KR", w);
            ASSERT_EQ(ToJohab(w), j) << std::hex << lead << trail;
            ASSERT_EQ(ToWansung(j), w) << std::hex << lead << trail;
            ++syllables;
        }
    EXPECT_EQ(syllables, 2350);
    // Every Johab pair that the converter takes to a syllable or to a jamo
    // the rules accept maps the same way; every other gives the blank.
    for (int lead = 0x84; lead <= 0xD3; ++lead)
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const std::string j{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string w = Iconv("EUC-KR", "JOHAB", j);
            unsigned char a = 0, b = 0;
            GfJohabCharToOansung(static_cast<unsigned char>(lead),
                                 static_cast<unsigned char>(trail), a, b);
            const std::string ours{static_cast<char>(a), static_cast<char>(b)};
            // A blank is a legitimate answer for jamo the rules do not accept, so it counts as a
            // failure only when iconv finds a syllable, that is, a two-byte result with a lead of
            // 0xB0 or more. The size test keeps the helper's failure texts out.
            if (ours != "\xa1\xa1")
                ASSERT_EQ(ours, w) << std::hex << lead << ' ' << trail;
            else if (w.size() == 2 && static_cast<unsigned char>(w[0]) >= 0xB0)
                ADD_FAILURE() << "syllable not converted: " << std::hex << lead << ' ' << trail;
        }
}

TEST(KoreanText, ConversionsStayInsideTheText) {
    // A lead byte at the end is copied alone; the terminator is not read
    // as its trail.
    EXPECT_EQ(ToJohab("A\xb0"), "A\xb0");
    // The literal is split because a hex escape would otherwise take the 'A' as a further digit.
    // 'A' is no KS trail byte, so both bytes are copied unchanged.
    EXPECT_EQ(ToJohab("\xb0"
                      "A"),
              "\xb0"
              "A")
        << "a lead without its trail range";
    EXPECT_EQ(ToWansung("A\x88"), "A\x88");
}

TEST(KoreanText, ControlCodesPackAsSpecified) {
    struct Case {
        const char* what;
        std::string in;
        int johab, ks, braces;
        std::string out;
    };
    // The three numbers are the johab, ks and braces switches. With johab set, plain Johab text is
    // converted to Wansung, but an \M+4 code keeps its Johab bytes; with it clear, the same code
    // is converted. \U+00B1 is looked up as a symbol, while \U+B0A1 is taken as two raw bytes.
    // Codes cut short at the end are copied or dropped depending on their kind, as the last rows
    // show.
    const Case cases[] = {
        {"diameter as backslash", "%%c50", 0, 0, 0, "\\50"},
        {"diameter as KS symbol", "%%c50", 0, 1, 0,
         "\xa9\xaa"
         "50"},
        {"degree, plus-minus, percent", "%%d%%P%%%", 0, 0, 0, "^`%"},
        {"degree as KS symbol", "%%D", 0, 1, 0, "\xa1\xc6"},
        {"unknown %% code dropped", "a%%zb", 0, 0, 0, "ab"},
        {"paragraph", "abc\\Pdef", 0, 0, 0, "abc\ndef"},
        {"height then stack", "\\H0.7x;\\S1/2;", 0, 0, 0, " 1/2;"},
        {"height alone", "{\\H2x;ab", 0, 0, 0, "ab"},
        {"unicode code", "\\U+00B1x", 0, 1, 0, "\xa1\xbex"},
        {"unicode bytes", "\\U+B0A1", 0, 0, 0, "\xb0\xa1"},
        {"unicode with a zero byte", "\\U+0041", 0, 0, 0, "A"},
        {"multibyte Johab", "\\M+48861", 0, 0, 0, "\xb0\xa1"},
        {"multibyte kept as Johab", "\\M+48861", 1, 0, 0, "\x88\x61"},
        {"multibyte other", "\\M+1B0A1", 0, 0, 0, "\xb0\xa1"},
        {"alignment and font dropped", "\\A1;x\\fArial|b0;y\\C3;z", 0, 0, 0, "xyz"},
        {"braces kept", "{a}", 0, 0, 0, "{a}"},
        {"braces dropped", "{a}", 0, 0, 1, "a"},
        {"escaped braces", "\\{a\\}", 0, 0, 1, "{a}"},
        {"closing run", "a;}b", 0, 0, 0, "ab"},
        {"Johab text", "x\x88\x61", 1, 0, 0, "x\xb0\xa1"},
        {"unterminated font code", "ab\\fArial", 0, 0, 0, "ab"},
        {"unterminated height", "ab\\H2", 0, 0, 0, "ab"},
        {"short codes copied", "\\U+0", 0, 0, 0, "\\U+0"},
        {"short percent", "x%%", 0, 0, 0, "x%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Packed(c.in, c.johab, c.ks, c.braces), c.out) << c.what;
}

TEST(KoreanText, GssJamoGlyphsBecomeSyllables) {
    struct Case {
        std::string in, out;
    };
    // Two or three glyph bytes join into one two-byte syllable, so the text can shrink. The pair
    // \x83\x9e alone makes no syllable and stays as it is, while a \x82 is dropped, both after a
    // syllable and on its own.
    const Case cases[] = {
        {"\x9a\x85"
         "A",
         "\xb0\xa1"
         "A"},
        {"\x9a\x85\x82", "\xb0\xa1"},
        {"\xad\x8e\xe5", "\xb0\xa2"},
        {"\xad\x8e\xe8z", "\xb0\xa3z"},
        {"\x83\x9e\x96\xf9", "\xc8\xfe"},
        {"\x83\x9e", "\x83\x9e"},
        {"\x82"
         "ab",
         "ab"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        GfConvertGSS2KS(s.data());
        // The conversion works in place and does not change the size of s, so the result is read
        // up to its NUL.
        EXPECT_EQ(std::string(s.c_str()), c.out);
    }
}
