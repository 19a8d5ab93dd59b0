// Text and binary STL as the file layer reads them: which form a file is,
// what a cut or damaged file still gives, and where a text stops.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "dvtestkit/ProblemText.h"
#include "stlfile/StlParser.h"

namespace {

using stlfile::ParseStl;
using stlfile::StlStatus;

const char* const kFacet = " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n"
                           "   vertex 1.5e+001 0 0\n   vertex 0 -2.5 0\n  endloop\n endfacet\n";

// count and records are separate so that a file can declare more facets than it holds. Each record
// is the normal (0, 0, 1) and the corners (0, 0, 0), (x, 0, 0) and (0, 1, 0), 48 bytes in all,
// with the last two left zero. A NaN for x spoils one coordinate of every record.
std::string Binary(const char* header, uint32_t count, int records, float x = 1.0f) {
    std::string b(84, '\0');
    std::memcpy(b.data(), header, std::strlen(header));
    std::memcpy(b.data() + 80, &count, 4);
    for (int r = 0; r < records; ++r) {
        std::string rec(50, '\0');
        const float v[12] = {0, 0, 1, 0, 0, 0, x, 0, 0, 0, 1, 0};
        std::memcpy(rec.data(), v, sizeof v);
        b += rec;
    }
    return b;
}

struct Case {
    const char* name;
    std::string bytes;
    StlStatus status;
    bool binary;
    size_t facets;
    const char* problem; // part of a problem, or ""
    // Stays 0 unless the text is malformed, also for a binary file that was first tried as text.
    int badLine;
};

TEST(StlParser, FormsAndDamage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"text", std::string("solid part one\n") + kFacet + kFacet + "endsolid part one\n",
         StlStatus::Ok, false, 2, "", 0},
        {"two solids",
         std::string("solid a\n") + kFacet + "endsolid a\nsolid b\n" + kFacet + "endsolid\n",
         StlStatus::Ok, false, 2, "", 0},
        {"empty solid", "solid\nendsolid\n", StlStatus::Ok, false, 0, "", 0},
        {"bad number",
         std::string("solid\n") + kFacet +
             " facet normal 0 0 1\n outer loop\n"
             " vertex 0 0,5 0\n",
         StlStatus::Malformed, false, 0, "", 11},
        {"text cut", std::string("solid\n") + kFacet + " facet normal 0 0 1\n outer loop\n",
         StlStatus::Malformed, false, 0, "", 11},
        {"text with nan",
         std::string("solid\n") + kFacet +
             " facet normal 0 0 1\n outer loop\n vertex nan 0 0\n"
             " vertex 0 0 0\n vertex 0 0 0\n endloop\n endfacet\nendsolid\n",
         StlStatus::Ok, false, 1, "1 facet with a coordinate", 0},
        {"binary", Binary("made by a CAD system", 3, 3), StlStatus::Ok, true, 3, "", 0},
        {"binary named solid", Binary("solid part", 2, 2), StlStatus::Ok, true, 2, "", 0},
        {"binary cut", Binary("x", 5, 2), StlStatus::Ok, true, 2, "cut: 2 facets of 5", 0},
        {"binary cut, named solid", Binary("solid x", 5, 2), StlStatus::Ok, true, 2, "cut", 0},
        {"binary with tail", Binary("x", 1, 1) + "junk", StlStatus::Ok, true, 1,
         "4 bytes after the last facet", 0},
        {"binary nan", Binary("x", 2, 2, nan), StlStatus::Ok, true, 0, "2 facets with", 0},
        {"binary huge count", Binary("x", 0xFFFFFFFFu, 1), StlStatus::Ok, true, 1, "cut", 0},
        {"short garbage", "hello", StlStatus::NotStl, false, 0, "", 0},
        {"empty", "", StlStatus::NotStl, false, 0, "", 0},
    };
    // The checks are EXPECTs, so one failing row does not hide the rows after it; the trace names
    // the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const stlfile::StlFile f = ParseStl(c.bytes);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.binary, c.binary);
        EXPECT_EQ(f.facets.size(), c.facets);
        EXPECT_EQ(f.badLine, c.badLine);
        dvtest::ExpectProblem(f.problems, c.problem);
    }
}

TEST(StlParser, TextNumbersAndNamesStandAsWritten) {
    // Blanks before "solid" must not hide the text form, and the name loses its outer blanks and
    // the carriage return but keeps the one inside.
    const stlfile::StlFile f =
        ParseStl(std::string("  solid  wing part \r\n") + kFacet + "endsolid wing part\n");
    // An ASSERT, because the lines below index the first facet.
    ASSERT_EQ(f.facets.size(), 1u);
    EXPECT_EQ(f.name, "wing part");
    EXPECT_EQ(f.facets[0].corner[1][0], 15.0);
    EXPECT_EQ(f.facets[0].corner[2][1], -2.5);
}

} // namespace
