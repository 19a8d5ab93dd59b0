// The parser alone: header, record framing and numbering, classification
// and the subtype definitions that brace references count.
#include <gtest/gtest.h>

#include "SatTestSupport.h"
#include "satfile/SatText.h"

namespace {

using namespace brepscan::detail;
using brepscan::test::SatFile;

// The tests pass temporaries and read token texts after this call returns, so the result must hold
// its own text instead of pointing into the argument.
SatText Parse(const std::string& text, SatMessages& messages) {
    return ParseSatText(text, messages);
}

// hasUnits tells only that a units line was present: "-1" gives hasUnits true with unitsMm -1, and
// a header without the line gives false with the same -1. HeaderScale falls back to 1 in both
// cases, while 25.4 is returned as it stands.
TEST(SatParser, HeaderOfEachForm) {
    struct Case {
        const char* text;
        int version, records, bodies;
        const char* product;
        const char* date;
        bool hasUnits;
        double unitsMm, headerScale;
    };
    const Case cases[] = {
        {"700 12 1 0\n@7 ezdxf 1 @12 ACIS 32.0 NT @3 Sat\n1 1e-06 1e-10\nEnd-of-ACIS-data\n", 700,
         12, 1, "ezdxf 1", "Sat", true, 1, 1},
        // Counted strings without "@"; a product name holding "#" is no record.
        {"400 0 2 0\n11 Scheme #IDE 11 ACIS 4.0 NT 24 Mon Apr 12 13:59:03 1998\n25.4 1e-06 "
         "1e-10\nEnd-of-ACIS-data\n",
         400, 0, 2, "Scheme #IDE", "Mon Apr 12 13:59:03 1998", true, 25.4, 25.4},
        // "-1": units not set.
        {"712 0 4 0\r\n@11 Scheme AIDE @11 ACIS 7.0 NT @24 Mon Apr 09 16:44:18 2001\r\n-1 "
         "9.9999999999999995e-007 1e-010\r\nbody $-1 -1 $-1 $-1 $-1 $-1 #\r\n",
         712, 0, 4, "Scheme AIDE", "Mon Apr 09 16:44:18 2001", true, -1, 1},
        // No product line, no units line: the records follow the version line.
        {"106 0 1 0\nbody $-1 $-1 $-1 $-1 #\n", 106, 0, 1, "", "", false, -1, 1},
    };
    for (const Case& c : cases) {
        // Names the failing text in every report, since the expectations below look alike for each
        // case.
        SCOPED_TRACE(c.text);
        SatMessages m;
        SatText t = Parse(c.text, m);
        // The other fields are compared only after a good status; a failure here ends the whole
        // test, later cases included.
        ASSERT_EQ(t.status, SatParseStatus::Ok);
        EXPECT_EQ(t.header.version, c.version);
        EXPECT_EQ(t.header.recordCount, c.records);
        EXPECT_EQ(t.header.bodyCount, c.bodies);
        EXPECT_EQ(t.header.product, c.product);
        EXPECT_EQ(t.header.date, c.date);
        EXPECT_EQ(t.header.hasUnits, c.hasUnits);
        EXPECT_DOUBLE_EQ(t.header.unitsMm, c.unitsMm);
        EXPECT_DOUBLE_EQ(t.header.HeaderScale(), c.headerScale);
    }
}

TEST(SatParser, RefusesWhatIsNoSatFile) {
    // The version number has to start at the very first byte: one leading blank is enough for
    // refusal, as are an empty text and a word in its place.
    for (const char* text : {"", "ACIS\n700 0 1 0\n", " 700 0 1 0\n", "ISO-10303-21;\n"}) {
        SatMessages m;
        EXPECT_EQ(Parse(text, m).status, SatParseStatus::NotSat) << text;
    }
}

// Records are numbered by their "-n" prefix, else by their place; a record
// may span lines, and "#" inside a counted string ends nothing.
TEST(SatParser, RecordsFramedAndNumbered) {
    // The first two records stand in reverse of their numbers, so a record's place in the vector
    // and its number differ: RecordIndex(1) is 0 and RecordIndex(0) is 1.
    SatMessages m;
    SatText t = Parse(SatFile(700, "-1 lump $-1 -1 $-1 $-1 $-1 $0 #\n"
                                   "-0 body $-1 -1 $-1 $1 $-1\n $-1 #\n"
                                   "-2 face $-1 -1 $-1 $-1 $-1 $-1 $-1 $-1\n"
                                   "forward single #\n"
                                   "-3 name_attrib-gen-attrib $-1 -1 @5 a # b #\n"),
                      m);
    ASSERT_EQ(t.records.size(), 4u);
    EXPECT_EQ(t.recordCount, 4);
    EXPECT_TRUE(t.endMarker);
    const int numbers[] = {1, 0, 2, 3};
    const SatKind kinds[] = {SatKind::Lump, SatKind::Body, SatKind::Face, SatKind::Other};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.records[i].number, numbers[i]);
        EXPECT_EQ(t.records[i].kind, kinds[i]);
        EXPECT_EQ(t.RecordIndex(numbers[i]), static_cast<int>(i));
    }
    EXPECT_EQ(t.records[1].line, 5u);
    // Six fields follow the keyword: First() is past "body", and end is the index of the "#", not
    // of the token after it.
    EXPECT_EQ(t.records[1].end - t.records[1].First(), 6u);
    const SatRecord& attrib = t.records[3];
    EXPECT_EQ(t.tokens[attrib.end - 1].kind, SatTokenKind::String);
    EXPECT_EQ(t.Text(attrib.end - 1), "a # b");
    // The streamed text is evaluated only on failure, so front() is not called on an empty list
    // when the test passes.
    EXPECT_TRUE(m.Empty()) << m.Lines().front();

    SatText plain = Parse(SatFile(400, "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\n"), m);
    ASSERT_EQ(plain.records.size(), 2u);
    EXPECT_EQ(plain.records[0].number, 0);
    EXPECT_EQ(plain.records[1].number, 1);
}

// A number outside the file's records or given twice leaves that record
// out; the record cut off by the end of the file is left out; the history
// section after its marker is not read.
TEST(SatParser, BadNumbersAndEndsAreReported) {
    SatMessages m;
    SatText t = Parse(SatFile(700, "-0 body $-1 -1 $-1 $-1 $-1 $-1 #\n"
                                   "-7 lump $-1 -1 $-1 $-1 $-1 $0 #\n"
                                   "-0 shell $-1 -1 $-1 $-1 $-1 $-1 $-1 $-1 #\n"
                                   "-2 #\n"),
                      m);
    // Only the first body stays, yet recordCount still counts all four framed records. That count
    // sets the allowed range, 0 to 3, which is why 7 is refused while the faulty records still
    // widen the range.
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.recordCount, 4);
    EXPECT_TRUE(m.Holds("record number 7 lies outside 0 to 3"));
    EXPECT_TRUE(m.Holds("a second record numbered 0"));
    EXPECT_TRUE(m.Holds("a record without a keyword"));

    // The lump has neither "#" nor an end marker after it, so two separate messages are due; the
    // complete body before it is kept.
    SatMessages cut;
    t = Parse("700 0 1 0\n@1 a @1 b @1 c\n1 1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\nlump "
              "$-1 -1",
              cut);
    EXPECT_EQ(t.records.size(), 1u);
    EXPECT_FALSE(t.endMarker);
    EXPECT_TRUE(cut.Holds("line 5: the file ends inside a record"));
    EXPECT_TRUE(cut.Holds("no end marker"));

    // The history marker counts as an end marker. The lump behind it repeats number 0, so the
    // empty message list proves that it was not read: otherwise a duplicate would be reported.
    SatMessages history;
    t = Parse("700 0 1 0\n@1 a @1 b @1 c\n1 1e-06 1e-10\n-0 body $-1 -1 $-1 $-1 $-1 $-1 #\n"
              "Begin-of-ACIS-History-data\n-0 lump $-1 -1 $-1 $-1 $-1 $0 #\n",
              history);
    EXPECT_EQ(t.records.size(), 1u);
    EXPECT_TRUE(t.endMarker);
    EXPECT_TRUE(history.Empty());
}

TEST(SatParser, KeywordClassification) {
    struct Case {
        const char* keyword;
        SatKind kind;
    };
    // Several names contain another one, as "subshell" holds "shell" and "tcoedge-coedge" holds
    // "edge", so a search for the shorter name first would give the wrong kind. The pairs
    // "intcurve-curve" with "intcurve" and "rh_material" with "rh-material" show that a partial or
    // differently joined name is not enough.
    const Case cases[] = {
        {"body", SatKind::Body},
        {"subshell", SatKind::Subshell},
        {"shell", SatKind::Shell},
        {"coedge", SatKind::Coedge},
        {"tcoedge-coedge", SatKind::Coedge},
        {"edge", SatKind::Edge},
        {"tvertex-vertex", SatKind::Vertex},
        {"point", SatKind::Point},
        {"intcurve-curve", SatKind::Intcurve},
        {"intcurve", SatKind::Other},
        {"pcurve", SatKind::Other},
        {"spline-surface", SatKind::SplineSurface},
        {"face", SatKind::Face},
        {"rgb_color-st-attrib", SatKind::RgbColour},
        {"display_attribute-st-attrib", SatKind::StAttrib},
        {"body_attrib-st-attrib", SatKind::StAttrib},         // "body" only without "attrib"
        {"face_material-rbase-attrib", SatKind::RbaseAttrib}, // "face" only without "attrib"
        {"rh_material-attrib", SatKind::RhMaterial},
        {"rh-material-attrib", SatKind::Other},
        {"transform", SatKind::Transform},
        {"wire", SatKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindEntityName(c.keyword), c.kind) << c.keyword;
}

// Definitions are numbered as their "{" appear, nested ones after the one
// holding them and in records the reader does not use; "{ ref n }" is none.
TEST(SatParser, SubtypeDefinitionsInOrder) {
    // Traced through the text: exppc is 0, surfintcur 1, exactsur a 2 and exactsur b 3. The two
    // "ref" braces take no number; had "{ ref 0 }" counted, exactsur b would be 4 and references
    // after it would point to the wrong definition.
    SatMessages m;
    SatText t = Parse(SatFile(700, "-0 pcurve $-1 -1 $-1 0 { exppc nubs 1 } #\n"
                                   "-1 intcurve-curve $-1 -1 $-1 forward { surfintcur "
                                   "{ exactsur a } { ref 0 } { exactsur b } } I I #\n"
                                   "-2 intcurve-curve $-1 -1 $-1 forward { ref 2 } I I #\n"),
                      m);
    ASSERT_EQ(t.subtypes.size(), 4u);
    const char* heads[] = {"exppc", "surfintcur", "exactsur", "exactsur"};
    for (size_t i = 0; i < 4; ++i) {
        // open is the index of the "{" token, so the subtype's name is the token after it.
        EXPECT_EQ(t.Text(t.subtypes[i].open + 1), heads[i]);
        EXPECT_EQ(t.tokens[t.subtypes[i].close].kind, SatTokenKind::Close);
    }
    EXPECT_EQ(t.Text(t.subtypes[2].open + 2), "a");
    EXPECT_EQ(t.Text(t.subtypes[3].open + 2), "b");
    EXPECT_EQ(t.subtypes[1].record, 1);
    // Nothing stands between the two closing braces, so the inner definition must end exactly one
    // token before the outer one.
    EXPECT_EQ(t.subtypes[3].close + 1, t.subtypes[1].close);
    EXPECT_TRUE(m.Empty());

    // The "#" ends the record while the brace is still open; a definition may not run on into the
    // next record.
    SatMessages open;
    Parse(SatFile(700, "-0 spline-surface $-1 -1 $-1 forward { exactsur nubs #\n"), open);
    EXPECT_TRUE(open.Holds("not closed in its record"));
}

} // namespace
