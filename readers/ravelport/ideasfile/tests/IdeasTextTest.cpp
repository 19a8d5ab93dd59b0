// The file layer's small readers: texts of the I-DEAS fonts, and numbers
// read the same in every locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "IdeasLines.h"
#include "ideasfile/IdeasText.h"

using namespace ravelport::detail;

namespace {

// The same four characters are run under fonts 8 and 2: font 8 turns "abc~" into three control
// bytes and a caret, font 2 leaves it alone. A mapping that ignored the font number would fail one
// of the two rows.
TEST(IdeasText, FontCharactersBecomeTheViewersSigns) {
    const struct {
        std::string in;
        int font;
        std::string out;
    } rows[] = {
        {"\\5^j`|x", 1, "`5  ^\\x"},
        {"abc~", 8, std::string("\x09\x08\x02", 3) + "^"},
        {"nqlo]_`{|}", 8, "\\   ]_`{|}"},
        {"abc~", 2, "abc~"},
    };
    for (const auto& r : rows) {
        std::string t = r.in;
        IdeasMapFontChars(t, r.font);
        EXPECT_EQ(t, r.out) << r.in << " font " << r.font;
    }
}

// A pair led by # yields its second byte, any other pair yields both bytes with the high bit set:
// 0x30 0x21 becomes 0xB0 0xA1.
TEST(IdeasText, DoubleByteTextsDecodeByPairs) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"#A#B", "AB"}, {"\x30\x21", "\xB0\xA1"}, {"#A\x30\x21", "A\xB0\xA1"},
        {"#A#", "A"}, // a last byte without its pair
        {"", ""},
    };
    for (const auto& r : rows) {
        std::string t = r.in;
        // Starts away from 0, so the check below proves that the call itself resets it.
        int flag = 5;
        IdeasDecodeDoubleByte(t, &flag);
        EXPECT_EQ(t, r.out);
        EXPECT_EQ(flag, 0);
    }
}

TEST(IdeasLines, NumbersReadAlikeInEveryLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale may overwrite the string behind the returned pointer.
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    double v[3] = {};
    EXPECT_EQ(ReadReals("1.5 -2e3 +0.25", v, 3), 3);
    EXPECT_DOUBLE_EQ(v[0], 1.5);
    EXPECT_DOUBLE_EQ(v[1], -2000.0);
    EXPECT_DOUBLE_EQ(v[2], 0.25);
    // A comma is no decimal point, and no infinity or NaN reads.
    EXPECT_EQ(ReadReals("1,5", v, 1), 0);
    EXPECT_EQ(ReadReals("inf nan", v, 2), 0);
    int n[3] = {};
    // Reading stops at 3.5, which is no whole number, so the 2 behind it is not reached.
    EXPECT_EQ(ReadInts("7 3.5 2", n, 3), 1);
    EXPECT_EQ(ReadInts("99999999999", n, 1), 0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    TextLines lines("a\r\nb\nc");
    std::string_view l;
    ASSERT_TRUE(lines.Next(l));
    EXPECT_EQ(l, "a");
    EXPECT_TRUE(lines.Skip(1));
    // Only "c" is left, so skipping two fails, yet the reader still ends up at the end.
    EXPECT_FALSE(lines.Skip(2));
    EXPECT_TRUE(lines.AtEnd());
}

} // namespace
