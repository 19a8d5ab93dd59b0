// The template reader's file layer alone: parser and file model.
#include <gtest/gtest.h>

#include <clocale>

#include "tplfile/TplFileModel.h"
#include "tplfile/TplParser.h"

namespace {

using namespace dvtemplate::detail;

TEST(TplParser, RecordsAsTheyStand) {
    ParseResult r = ParseSegments("DVTPL 1\r\n\n# note\n  LINE 1 -2.5 3e2 4\nEND\n");
    ASSERT_EQ(r.status, ParseStatus::Ok);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].line, 4);
    EXPECT_EQ(r.records[0].keyword, "LINE");
    EXPECT_EQ(r.records[0].values, (std::vector<double>{1, -2.5, 300, 4}));
    EXPECT_EQ(r.records[1].keyword, "END");
    EXPECT_TRUE(r.records[1].values.empty());
}

TEST(TplParser, RefusesOtherFilesAndBadNumbers) {
    struct Case {
        const char* bytes;
        ParseStatus status;
        int badLine;
    };
    const Case cases[] = {
        {"", ParseStatus::NotThisFormat, 0},
        {"DVTPL 2\n", ParseStatus::NotThisFormat, 0},
        {"ISO-10303-21;\n", ParseStatus::NotThisFormat, 0},
        {"DVTPL 1\nLINE 1 2 x 4\n", ParseStatus::Malformed, 2},
        {"DVTPL 1\nLINE 1 2 1e999 4\n", ParseStatus::Malformed, 2},
        {"DVTPL 1\nLINE 1 2 nan 4\n", ParseStatus::Malformed, 2},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseSegments(c.bytes);
        EXPECT_EQ(r.status, c.status) << c.bytes;
        EXPECT_EQ(r.badLine, c.badLine) << c.bytes;
    }
}

// A comma-decimal locale does not change how numbers read.
TEST(TplParser, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    ParseResult r = ParseSegments("DVTPL 1\nLINE 0.5 1,5 2 3\n");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(r.status, ParseStatus::Malformed);
    EXPECT_EQ(ParseSegments("DVTPL 1\nLINE 0.5 1.5 2 3\n").records[0].values[1], 1.5);
}

TEST(TplFileModel, ProblemsStayWithTheirRecords) {
    TplModel m = BuildModel(ParseSegments("DVTPL 1\nLINE 0 0 1 1\nARC 1\nLINE 1 2 3\n"
                                          "LINE 2 2 3 3\n")
                                .records);
    ASSERT_EQ(m.segments.size(), 2u);
    EXPECT_EQ(m.segments[1].x1, 2);
    EXPECT_EQ(m.problems, (std::vector<std::string>{"line 3: unknown record ARC",
                                                    "line 4: LINE needs 4 numbers"}));
}

} // namespace
