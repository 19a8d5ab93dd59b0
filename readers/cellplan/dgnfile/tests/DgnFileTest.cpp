// The file layer alone: the number encodings and tables, the element
// walk and the first pass over a file's bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DgnTestSupport.h"
#include "dgnfile/DgnFile.h"

using namespace cellplan::detail;

namespace {

// Checks the file layer bottom up: single number decoders, lookup tables, the header pass, the
// element walk, and reading from disk in blocks. The bytes are written by hand or by the dgntest
// helpers, so each expected value follows from known input. Load32 joins four bytes low byte
// first, the form in which the integer and angle decoders take them; those decoders then swap the
// 16-bit halves.
int Load32(const uint8_t (&b)[4]) {
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return int(v);
}

TEST(DgnNumbers, FileIntegersAngles) {
    struct Case {
        uint8_t bytes[4];
        int value;
    };
    // File integers hold the high word first, each word low byte first. {0, 0, 1, 0} loads as
    // 0x00010000 and swaps to 1; {0xff, 0xff, 0xfe, 0xff} loads as 0xfffeffff and swaps to
    // 0xfffffffe, which is -2.
    const Case cases[] = {{{0, 0, 1, 0}, 1}, {{1, 0, 0, 0}, 65536}, {{0xff, 0xff, 0xfe, 0xff}, -2}};
    for (const Case& c : cases) {
        int v = 0;
        VgDgnSwapWords(Load32(c.bytes), &v);
        EXPECT_EQ(v, c.value);
    }
    // Angles are sign and magnitude, not two's complement. The words are 0x8005 and 0xbba0;
    // without the top bit they give 0x0005bba0 = 375712, and the two inputs differ in that bit
    // alone.
    const uint8_t negative[4] = {0x05, 0x80, 0xa0, 0xbb};
    const uint8_t positive[4] = {0x05, 0x00, 0xa0, 0xbb};
    double a = 0, b = 0;
    VgDgnAngle(Load32(negative), &a);
    VgDgnAngle(Load32(positive), &b);
    EXPECT_NEAR(a, -375712 / 360000.0, 1e-12);
    EXPECT_NEAR(b, 375712 / 360000.0, 1e-12);
}

TEST(DgnNumbers, VaxDoubles) {
    // 1.0 is 0x4080 0 0 0 as VAX D_floating; -2.5 is 0xC120 0 0 0.
    struct Case {
        uint16_t w0;
        double value;
    } cases[] = {{0x4080, 1.0}, {0xc120, -2.5}, {0x0000, 0.0}, {0x3380, 0.0}}; // 2^-25 reads as 0
    for (const Case& c : cases) {
        uint8_t b[8] = {uint8_t(c.w0), uint8_t(c.w0 >> 8), 0, 0, 0, 0, 0, 0};
        // Starts at a value no case expects, so a decoder that leaves its output untouched fails
        // the zero cases too.
        double d = -1.0;
        VgDgnDouble(b, 1.0, &d);
        EXPECT_EQ(d, c.value) << std::hex << c.w0;
    }
    // The first word is 0x4220: exponent 132 and fraction 0.25 give 0.625 * 2^4 = 10.
    uint8_t ten[8] = {0x20, 0x42, 0, 0, 0, 0, 0, 0}; // 10.0
    double d = 0;
    // The second argument divides the result: 10 / 4 = 2.5.
    VgDgnDouble(ten, 4.0, &d);
    EXPECT_EQ(d, 2.5);
}

TEST(DgnTables, FontsAndNames) {
    double h, o, w;
    VgDgnFontMetrics(200, &h, &o, &w);
    EXPECT_EQ(h, 0.8);
    EXPECT_EQ(w, 0.7);
    VgDgnFontMetrics(30, &h, &o, &w);
    EXPECT_EQ(o, 0.23765);
    char text[16];
    const unsigned short one[1] = {1};
    // A word packs three characters in base 40, so 1 is two blanks and an A. All three come out
    // although the count asked for is 1.
    VgDgnRad50(1, one, text);
    EXPECT_STREQ(text, "  A");
    // Letters count from A = 1, so 3, 5, 12 spell CEL; in the second word 30 is the digit 0, 27
    // the dollar sign and 0 a blank.
    const unsigned short name[2] = {uint16_t(3 * 1600 + 5 * 40 + 12),
                                    uint16_t(30 * 1600 + 27 * 40 + 0)};
    VgDgnRad50(6, name, text);
    EXPECT_STREQ(text, "CEL0$ ");
    // A count of 0 must still end the string, or the name from the call before would show.
    VgDgnRad50(0, name, text);
    EXPECT_STREQ(text, "");
}

// Copies by range, so the zero bytes that fill these elements do not end the string early.
std::string Text(const dgntest::Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(DgnFile, FirstPassCountsElementsAndReadsTheHeader) {
    using namespace dgntest;
    DgnFile f;
    ASSERT_EQ(f.Read(Text(File({Header(10, 100, {3, 64}), Line(0, 0, 1, 1), Line(1, 1, 2, 2)}))),
              DgnReadStatus::Ok);
    EXPECT_EQ(f.ElementCount(), 3);
    EXPECT_TRUE(f.HasEndMarker());
    // 10 units per sub-unit times 100 sub-units per master unit.
    EXPECT_EQ(f.Header().Scale(), 1000.0);
    EXPECT_FALSE(f.Header().threeD);
    // Indices are view - 1 and level - 1. Level 64 is the top bit of the fourth mask word, and the
    // view 2 check shows that hiding a level in view 1 leaves the others alone.
    EXPECT_EQ(f.Header().levelDisplay[0][2], 0);
    EXPECT_EQ(f.Header().levelDisplay[0][63], 0);
    EXPECT_EQ(f.Header().levelDisplay[0][1], 1);
    EXPECT_EQ(f.Header().levelDisplay[1][2], 1);
    EXPECT_STREQ(f.Header().masterUnitName, "mm");
    EXPECT_EQ(f.HeaderElement().size(), 1536u);

    // Without the marker the count ends at the last whole element; a cut
    // element is not counted.
    Bytes cut = File({Header(), Line(0, 0, 1, 1), Line(1, 1, 2, 2)}, false);
    // Leaves 42 of the last line's 52 bytes. The same DgnFile is read again, so its marker flag
    // and count from the first read must be replaced.
    cut.resize(cut.size() - 10);
    ASSERT_EQ(f.Read(Text(cut)), DgnReadStatus::Ok);
    EXPECT_EQ(f.ElementCount(), 2);
    EXPECT_FALSE(f.HasEndMarker());
    EXPECT_TRUE(f.CutShort());
    ASSERT_EQ(f.Read(Text(File({Header(), Line(0, 0, 1, 1)}, false))), DgnReadStatus::Ok);
    EXPECT_FALSE(f.CutShort()); // no marker, but no element cut either

    // Header stores the origin in units of resolution, 12.5 * 1000 = 12500; the reader has to
    // divide it back to master units.
    Bytes origin = Header(10, 100, {}, true, 12.5, -4);
    ASSERT_EQ(f.Read(Text(File({origin}))), DgnReadStatus::Ok);
    EXPECT_TRUE(f.Header().threeD);
    EXPECT_DOUBLE_EQ(f.Header().originX, 12.5);
    EXPECT_DOUBLE_EQ(f.Header().originY, -4);
}

TEST(DgnFile, WhatIsNoDesignFile) {
    using namespace dgntest;
    struct Case {
        const char* name;
        std::string bytes;
        DgnReadStatus status;
    };
    // Right type and level, but 600 bytes end well before the origin, which Header writes at byte
    // 1240.
    Bytes shortHeader = Element(9, 8, 600);
    const Case cases[] = {
        {"empty", "", DgnReadStatus::NoHeader},
        {"a marker only", "\xff\xff", DgnReadStatus::NoHeader},
        {"a line first", Text(File({Line(0, 0, 1, 1)})), DgnReadStatus::NoHeader},
        {"a header too short for the origin", Text(File({shortHeader})), DgnReadStatus::NoHeader},
        {"words of text", "ISO-10303-21;\nHEADER;\n", DgnReadStatus::NoHeader},
        {"no working units", Text(File({Header(0, 100)})), DgnReadStatus::NoWorkingUnits},
    };
    for (const Case& c : cases) {
        DgnFile f;
        EXPECT_EQ(f.Read(c.bytes), c.status) << c.name;
        EXPECT_STRNE(DgnFile::StatusText(c.status), "") << c.name;
    }
}

TEST(DgnElementCursor, StopsAtTheMarkerAndAtWhatDoesNotFit) {
    using namespace dgntest;
    const DgnBytes whole(Text(File({Header(), Line(0, 0, 1, 1)})));
    DgnElementCursor cursor(&whole);
    DgnElement e;
    ASSERT_TRUE(cursor.Next(e));
    EXPECT_EQ(e.Type(), 9);
    ASSERT_TRUE(cursor.Next(e));
    EXPECT_EQ(e.Type(), 3);
    // The head's word count excludes its first four bytes: 24 words * 2 + 4 = 52.
    EXPECT_EQ(e.size, 52u);
    EXPECT_FALSE(cursor.Next(e));
    EXPECT_TRUE(cursor.AtEndMarker());
    // A failed step empties the element, so a caller cannot go on using the line read before.
    EXPECT_EQ(e.size, 0u);

    // A word count below the head's, and a length past the end.
    Bytes small = Line(0, 0, 1, 1);
    // 5 words make 14 bytes, less than the 36 of an element head; the 4000 below make 8004 bytes
    // in a buffer of 52.
    Put16(small, 2, 5);
    Bytes big = Line(0, 0, 1, 1);
    Put16(big, 2, 4000);
    for (const Bytes& b : {small, big}) {
        const DgnBytes text(Text(b));
        DgnElementCursor c(&text);
        EXPECT_FALSE(c.Next(e));
        EXPECT_FALSE(c.AtEndMarker());
    }
    DgnElementCursor none;
    EXPECT_FALSE(none.Next(e));
}

// A file read as it is walked: what the walk gave back is read again from
// the file, the same bytes; once the file is cut, what it no longer holds
// ends the walk instead of being made up.
TEST(DgnBytes, GivenBackBytesAreReadAgainAndACutFileEndsTheWalk) {
    using namespace dgntest;
    std::vector<Bytes> elements{Header()};
    // Every line gets its own x, so bytes read back from a wrong offset would differ.
    for (int i = 0; i < 100000; ++i)
        elements.push_back(Line(i, 0, i, 1));
    const std::string whole = Text(File(elements));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("dgnbytes-" + std::to_string(getpid()) + ".dgn"))
            .string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(whole.data(), 1, whole.size(), f), whole.size());
    ASSERT_EQ(std::fclose(f), 0);

    DgnBytes bytes;
    ASSERT_EQ(bytes.Open(path.c_str(), whole.size()), DgnBytes::Opened::Ok);
    // The second argument is the largest size accepted: the exact size opens, one byte less is
    // refused, and the same object can then be opened again.
    EXPECT_EQ(bytes.Open(path.c_str(), whole.size() - 1), DgnBytes::Opened::TooLarge);
    ASSERT_EQ(bytes.Open(path.c_str(), whole.size()), DgnBytes::Opened::Ok);
    DgnElementCursor cursor(&bytes);
    DgnElement e;
    int n = 0;
    while (cursor.Next(e)) {
        ++n;
        cursor.GiveBackBehind();
    }
    EXPECT_EQ(n, 100001);
    EXPECT_TRUE(cursor.AtEndMarker());
    for (size_t at : {size_t(0), whole.size() / 3, whole.size() - 600}) {
        const uint8_t* b = bytes.Map(at, 500);
        ASSERT_TRUE(b) << at;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 500), whole.substr(at, 500)) << at;
    }
    EXPECT_FALSE(bytes.Map(whole.size() - 10, 11));
    // A lookup's read, which loads no block: the same bytes across a block
    // read and one given back, and from a block given back alone.
    std::vector<uint8_t> scratch;
    // The first block border after the point a third into the file; starting 250 bytes before it
    // makes a 500-byte read span two blocks.
    const size_t border = (whole.size() / 3 / DgnBytes::kBlock + 1) * DgnBytes::kBlock;
    for (size_t at : {border - 250, size_t(DgnBytes::kBlock + 10)}) {
        const uint8_t* b = bytes.Peek(at, 500, scratch);
        ASSERT_TRUE(b) << at;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 500), whole.substr(at, 500)) << at;
    }
    EXPECT_FALSE(bytes.Peek(whole.size() - 10, 11, scratch));

    // Gives everything back before the cut, so that later reads must go to the shortened file
    // instead of blocks still in memory.
    bytes.GiveBack(whole.size());
    ASSERT_EQ(truncate(path.c_str(), off_t(whole.size() / 2)), 0);
    EXPECT_TRUE(bytes.Map(0, 100));
    EXPECT_FALSE(bytes.Map(whole.size() / 4 * 3, 500));
    EXPECT_TRUE(bytes.Peek(100, 100, scratch));
    EXPECT_FALSE(bytes.Peek(whole.size() / 4 * 3, 500, scratch));
    DgnElementCursor again(&bytes);
    n = 0;
    while (again.Next(e))
        ++n;
    // About 50,000 elements fit in the remaining half. The bounds are loose: the walk must get
    // well into the file and still stop early, without taking the cut for an end marker.
    EXPECT_GT(n, 1000);
    EXPECT_LT(n, 100001);
    EXPECT_FALSE(again.AtEndMarker());
    std::filesystem::remove(path);
}

} // namespace
