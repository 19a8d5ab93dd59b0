// The one rule for IGES reals and parameter lines that every record writer
// of the kernel and the entity libraries shares.
#include "corvane/VgIgesPack.h"

#include <gtest/gtest.h>

#include <clocale>
#include <charconv>
#include <limits>
#include <string>

namespace {

TEST(IgesPack, RealsInOneFormWhateverTheLocale) {
    // setlocale returns a pointer that a later setlocale call may overwrite, so the name is copied
    // into `saved` before the locale changes.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    struct Case {
        double v;
        const char* text;
    };
    // The switch to exponent form is pinned from both sides: -1234567890123 takes 1 + 13 + 1 + 9 =
    // 24 characters and stays fixed, while the 15 digits of 123456789012345 would need 25. NaN and
    // infinity must come out as plain zero.
    const Case cases[] = {
        {0.0, "0.000000000"},
        {-0.0, "0.000000000"},
        {-4e-10, "0.000000000"}, // rounds to zero: no sign
        {-6e-10, "-0.000000001"},
        {123.456, "123.456000000"},
        {-2.5, "-2.500000000"},
        {-1234567890123.0, "-1234567890123.000000000"}, // 24 characters: still fixed
        {123456789012345.0, "1.234567890E+14"},         // 25: the exponent form
        {-1e300, "-1.000000000E+300"},
        {std::numeric_limits<double>::quiet_NaN(), "0.000000000"},
        {std::numeric_limits<double>::infinity(), "0.000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VgIgesReal(c.v), c.text) << c.v;
    EXPECT_EQ(VgIgesInt(-402), "-402");
    // The shortest exact form: read back, the same number.
    const Case exact[] = {{100.0, "100.0"},
                          {0.001, "0.001"},
                          {-250.5, "-250.5"},
                          {1e30, "1.0E30"},
                          {2.5e-7, "2.5E-07"},
                          {0.0, "0.0"},
                          {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : exact) {
        EXPECT_EQ(VgIgesExactReal(c.v), c.text) << c.v;
        const std::string text = VgIgesExactReal(c.v);
        // None of the cases is -1.0, so a parse that fails and leaves `back` untouched fails the
        // comparison too. from_chars ignores the locale, which still has a decimal comma here.
        double back = -1.0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, c.v) << c.text;
    }
    std::setlocale(LC_ALL, saved.c_str());
    // The skip comes last, after the checks have run and the locale is restored, because
    // GTEST_SKIP returns from the test.
    if (!comma)
        GTEST_SKIP() << "no de_DE.UTF-8 locale here: checked in the C locale only";
}

TEST(IgesPack, LinesNeverSplitAnItem) {
    VgIgesParams p;
    const std::string wide(30, '1');
    p.Line({"110,", wide + ",", wide + ","}); // 4 + 31 + 31 > 64: breaks between items
    for (int i = 0; i < 5; ++i)
        p.Pack(std::string(20, '2') + ",", 62); // 21 columns: two fit within 62
    // Five items of 21 columns pack as 2, 2 and 1. The last line has room for "9;", so closing the
    // packing here is what puts that item on a sixth line.
    p.EndPacking();
    p.Pack("9;", 62);
    ASSERT_EQ(p.Count(), 6u);
    EXPECT_EQ(p.Lines()[0], "110," + wide + ",");
    EXPECT_EQ(p.Lines()[1], wide + ",");
    EXPECT_EQ(p.Lines()[2].size(), 42u);
    EXPECT_EQ(p.Lines()[4].size(), 21u);
    EXPECT_EQ(p.Lines()[5], "9;");

    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    uint32_t seq = 7;
    p.Write(f, 33, seq);
    // Six lines numbered from 7 use 7 to 12, leaving 13 as the next free number.
    EXPECT_EQ(seq, 13u);
    std::rewind(f);
    char line[128];
    ASSERT_TRUE(std::fgets(line, sizeof line, f));
    EXPECT_EQ(std::string(line),
              "110," + wide + "," + std::string(64 - 35, ' ') + "      33P      7\n");
    std::fclose(f);
}

} // namespace
