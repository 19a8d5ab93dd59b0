// The assembly list's text read into entries: what the view writes comes
// back whole, and what is not read is said, with its lines. Opening the
// entries is the program's (its tests open lists through the frames).
#include <gtest/gtest.h>

#include <string>

#include "corvane/VgAssemblyList.h"

namespace {

const std::string kRow1 = "1.000000 0.000000 0.000000 0.000000\n";
const std::string kRows234 = "0.000000 1.000000 0.000000 0.000000\n"
                             "0.000000 0.000000 1.000000 0.000000\n"
                             "5.000000 6.000000 7.500000 1.000000\n";

TEST(AssemblyList, ReadsWhatTheViewWrites) {
    const std::string text = "ASSEMBLY_FILE VER 4.0\n[FILE]\nparts/../a.igs\n0 0 -16711936\n" +
                             kRow1 + kRows234 + "[FILE]\n/abs/b c.igs,rest\n1 0 255\n" + kRow1 +
                             kRows234;
    const VgAssemblyList list = VgReadAssemblyList(text, "/lists/here");
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_TRUE(list.refusedLines.empty());
    const VgAssemblyEntry& a = list.entries[0];
    EXPECT_EQ(a.path, "/lists/here/a.igs") << "a relative entry lies beside the list";
    EXPECT_FALSE(a.shown);
    EXPECT_EQ(a.colour, 0xFF00FF00u) << "the colour is written as a signed number";
    EXPECT_EQ(a.firstLine, 5);
    EXPECT_EQ(a.lastLine, 8);
    EXPECT_EQ(a.placement[12], 5.0);
    EXPECT_EQ(a.placement[14], 7.5);
    EXPECT_EQ(list.entries[1].path, "/abs/b c.igs") << "blanks belong to the name";
    EXPECT_TRUE(list.entries[1].shown);
    EXPECT_EQ(list.entries[1].colour, 255u);
}

// Each row: a list, the entries read, and what is said of the rest.
TEST(AssemblyList, SaysWhatItLeavesOut) {
    const std::string head = "ASSEMBLY_FILE VER 3.3\n[FILE]\n/m.igs\n";
    const struct {
        const char* name;
        std::string text;
        size_t entries;
        std::string refusedEntry;
        std::string refusedLine;
    } rows[] = {
        {"empty", "", 0, "", "line 1 names no version"},
        {"old version", "ASSEMBLY_FILE VER 2.0\n[FILE]\n/m.igs\n1 0 0\n" + kRow1 + kRows234, 0, "",
         "line 1 names no version"},
        {"cut in its placement", head + "1 0 0\n" + kRow1 + "0 1 0\n", 0, "",
         "the block of line 2 ends at line 6 without a placement"},
        {"cut after its name", head, 0, "", "the block of line 2 ends at line 3"},
        {"no flags", head + "shown\n" + kRow1 + kRows234, 1, "",
         "line 4 holds no shown flag and colour"},
        {"zero matrix", head + "1 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 1\n", 1,
         "the placement of /m.igs (lines 5 to 8) takes every point of it to one point; it is "
         "left out",
         ""},
        {"not finite", head + "1 0 0\nnan 0 0 0\n" + kRows234, 1,
         "the placement of /m.igs (lines 5 to 8) holds numbers that are not finite; it is left "
         "out",
         ""},
    };
    for (const auto& r : rows) {
        const VgAssemblyList list = VgReadAssemblyList(r.text, "/");
        ASSERT_EQ(list.entries.size(), r.entries) << r.name;
        if (r.entries)
            EXPECT_EQ(list.entries[0].refused, r.refusedEntry) << r.name;
        if (r.refusedLine.empty()) {
            EXPECT_TRUE(list.refusedLines.empty()) << r.name;
        } else {
            ASSERT_EQ(list.refusedLines.size(), 1u) << r.name;
            EXPECT_EQ(list.refusedLines[0].rfind(r.refusedLine, 0), 0u)
                << r.name << ": " << list.refusedLines[0];
        }
    }
}

} // namespace
