// The file layer alone: the walk of the element list and the bounded reads
// of the model data, and the CATIA4.PRJ tables.
#include <gtest/gtest.h>

#include "CatArena.h"
#include "catfile/CatData.h"
#include "catfile/CatPrj.h"

using namespace aerofold::detail;
using namespace aerofold::test;

namespace {

// The arena is shared, not copied, so a later patch to it is seen through the returned library.
FakeLibrary Serve(std::shared_ptr<Arena> arena) {
    FakeLibrary lib;
    lib.models.push_back({arena, "m"});
    return lib;
}

} // namespace

// The numeric fields of the first element all differ, so two swapped byte offsets would show up.
// The list holds two elements because the closing record of type 0 ends the walk and is not
// counted.
TEST(CatElements, WalkReadsEveryFieldToTheClosingRecord) {
    auto arena = std::make_shared<Arena>();
    const CatAddress data = arena->Add(Rec(48).P3(0, 1, 2, 3));
    arena->Element({2, data, 7, 3, 0x20, 4, 5, 1, "edge"});
    arena->Element({10, data, 0, 2, 0, 0, 9, 0});
    const CatAddress handle = arena->Finish();
    FakeLibrary lib = Serve(arena);
    const CatElementList list = CatWalkElements(lib, handle);
    ASSERT_EQ(list.elements.size(), 2u);
    EXPECT_TRUE(list.problem.empty());
    const CatElement& e = list.elements[0];
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.layer, 7);
    EXPECT_EQ(e.color, 3);
    EXPECT_EQ(e.lineType, 0x20);
    EXPECT_EQ(e.lineWidth, 4);
    EXPECT_EQ(e.view, 5);
    EXPECT_EQ(e.show, 1);
    EXPECT_EQ(CatReadCString(lib, e.name), "edge");
    EXPECT_EQ(e.data, data);
    EXPECT_EQ(list.elements[1].show, 0);
}

TEST(CatElements, HostileListsEndWithAReason) {
    struct Case {
        const char* name;
        void (*spoil)(Arena&);
        std::size_t kept;
    };
    // Byte 20 of an element record is its next address and byte 4 of the handle record is the
    // first address. In the first case the first record becomes its own successor, so one element
    // is kept before the repeat. Address 0x10 lies below the arena's base, so that walk keeps
    // nothing.
    const Case cases[] = {
        // The second record points back at the first.
        {"cycle", [](Arena& a) { a.Patch(a.first + 24 * 0 + 20, a.first); }, 1},
        {"next outside the data", [](Arena& a) { a.Patch(a.first + 20, 0x7FFFFFF0); }, 1},
        {"handle's first record outside", [](Arena& a) { a.Patch(a.handle + 4, 0x10); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arena = std::make_shared<Arena>();
        arena->Element({2, 0});
        arena->Element({2, 0});
        const CatAddress handle = arena->Finish();
        // The spoiling has to follow Finish, which writes the links and sets the first and handle
        // addresses used here.
        c.spoil(*arena);
        FakeLibrary lib = Serve(arena);
        const CatElementList list = CatWalkElements(lib, handle);
        EXPECT_EQ(list.elements.size(), c.kept);
        EXPECT_FALSE(list.problem.empty());
    }
}

TEST(CatData, ArraysAndTextsStayInsideTheData) {
    auto arena = std::make_shared<Arena>();
    const CatAddress d = arena->Doubles({1.5, 2.5});
    // The two doubles take 16 bytes and the text starts right after them with 4 bytes, terminator
    // included, so the data ends 20 bytes from the base.
    const CatAddress t = arena->Text("abc");
    FakeLibrary lib = Serve(arena);
    std::vector<double> v;
    EXPECT_TRUE(CatReadDoubles(lib, d, 2, v));
    EXPECT_EQ(v, (std::vector<double>{1.5, 2.5}));
    EXPECT_FALSE(CatReadDoubles(lib, d, 1'000'000, v)) << "a count beyond the data";
    EXPECT_FALSE(CatReadDoubles(lib, d, -1, v));
    // This count stands for 16,000,000,000 bytes, more than 32 bits can hold, so it also covers a
    // size computed too narrowly.
    EXPECT_FALSE(CatReadDoubles(lib, d, 2'000'000'000, v)) << "a count beyond any model";
    // A count of zero succeeds even at address 0, since there is nothing to read.
    EXPECT_TRUE(CatReadDoubles(lib, 0, 0, v));
    // The length 4 is given because the terminator is part of the expected text; CatReadCString
    // below stops before it.
    EXPECT_EQ(CatReadText(lib, t, 400), std::string("abc\0", 4)) << "cut at the data's end";
    EXPECT_EQ(CatReadCString(lib, t), "abc");
    CatBlock b;
    EXPECT_FALSE(b.Read(lib, t, 4096));
    // After a failed read the block gives zero for a field instead of stale or foreign bytes.
    EXPECT_EQ(b.F64(0), 0.0);
}

TEST(CatPrj, DefaultsAndSections) {
    CatPrjTables t = CatDefaultPrjTables();
    EXPECT_EQ(t.fonts[0].number, 1);
    EXPECT_FLOAT_EQ(t.fonts[99].first, 3.5f);
    EXPECT_FLOAT_EQ(t.hatches[8].angle, -30.f);
    EXPECT_FLOAT_EQ(t.hatches[6].spacing, 5.f);
    EXPECT_EQ(t.hatches[29].pattern, 8);
    // Entry 163 is the last one the default loop sets: 160 + 3 with the fourth angle. Entry 500
    // gets no default there and shows the initial values of the struct.
    EXPECT_FLOAT_EQ(t.hatches[163].angle, -45.f);
    EXPECT_FLOAT_EQ(t.hatches[163].third, 0.1f);
    EXPECT_FLOAT_EQ(t.hatches[500].spacing, 1.f);

    // The text mixes good lines with ones to be ignored: "7 bad" has too few fields, 200 is beyond
    // the font table, and "6 X 9 9 0" follows the '#' line and so belongs to no section.
    CatReadPrj("junk\n[FONT TYPE WIDTH HEIGHT TABLE]\n5 ROMAN 2.0 3.0 1\n7 bad\n"
               "200 X 1 1 1\n# end\n6 X 9 9 0\n[HATCHING TYPE TABLE]\n3 40 NAME 12.5 2 0.25\n"
               "3 4000 NAME 1 1 1\n",
               t);
    // The default number at this index was 6, so the 5 shows that the line was read.
    EXPECT_EQ(t.fonts[5].number, 5);
    EXPECT_FLOAT_EQ(t.fonts[5].first, 2.f);
    EXPECT_FLOAT_EQ(t.fonts[5].second, 3.f);
    EXPECT_EQ(t.fonts[5].square, 1);
    EXPECT_FLOAT_EQ(t.fonts[7].first, 3.5f) << "a line that does not read changes nothing";
    EXPECT_FLOAT_EQ(t.fonts[6].first, 3.5f) << "a comment ends the section";
    EXPECT_EQ(t.hatches[40].pattern, 3) << "a later section is still found";
    EXPECT_FLOAT_EQ(t.hatches[40].angle, 12.5f);
    EXPECT_FLOAT_EQ(t.hatches[40].third, 0.25f);
    EXPECT_TRUE(t.messages.empty());
}

TEST(CatPrj, MoreThanAHundredFontsIsToldOnceAndKept) {
    CatPrjTables t = CatDefaultPrjTables();
    std::string text = "[FONT TYPE WIDTH HEIGHT TABLE]\n";
    for (int i = 0; i < 101; ++i)
        text += std::to_string(i) + " F 1.25 2 0\n";
    CatReadPrj(text, t);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0], "The number of Font is over 100!!");
    EXPECT_FLOAT_EQ(t.fonts[99].first, 1.25f);
}
