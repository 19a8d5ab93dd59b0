// The free-format record reader: numbers as files write them, Hollerith
// strings that hold delimiters, and the checked cursor the translator reads with.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "IgesTestSupport.h"
#include "igesfile/VcIgesSections.h"

using namespace neutralis::detail;

namespace {

TEST(IgesNumbers, ReadAsWrittenInAnyLocale) {
    // A comma-decimal locale must not change how a point reads.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5D2", true, 150.0}, {"1.5d2", true, 150.0}, {"-.5E+1", true, -5.0},
        {"+3.", true, 3.0},     {".25", true, 0.25},    {"1.0E-3", true, 0.001},
        {"2E3", true, 2000.0},  {"1e-400", true, 0.0},  {"0.1", true, 0.1},
        {"1e400", false, 0},    {"inf", false, 0},      {"nan", false, 0},
        {"0x10", false, 0},     {"1.5E", false, 0},     {"1 2", false, 0},
        {".", false, 0},        {"1,5", false, 0},      {"--1", false, 0},
    };
    for (const Case& c : cases) {
        double v = -99.0;
        EXPECT_EQ(IgesParseReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    int64_t i = 0;
    EXPECT_TRUE(IgesParseInteger("-42", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(IgesParseInteger("+7", i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(IgesParseInteger("99999999999999999999", i));
    EXPECT_FALSE(IgesParseInteger("1.", i));
    EXPECT_FALSE(IgesParseInteger("-", i));
    std::setlocale(LC_ALL, saved.c_str());
}

std::vector<IgesToken> Tokens(const std::string& text, IgesTokenised* info = nullptr, char pd = ',',
                              char rd = ';') {
    std::vector<IgesToken> t;
    const IgesTokenised r = IgesTokenise(text, pd, rd, t);
    if (info)
        *info = r;
    return t;
}

TEST(IgesTokenise, KindsDefaultsAndStrings) {
    const std::string text = "212, 1 ,,12HHELLO,WORLD;,0H,-2.5D1,  3Habc  ;  comment, 9;";
    IgesTokenised r;
    const std::vector<IgesToken> t = Tokens(text, &r);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.terminated);
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].kind, IgesTokenKind::Integer);
    EXPECT_EQ(t[1].integer, 1);
    EXPECT_EQ(t[2].kind, IgesTokenKind::Empty);
    EXPECT_EQ(t[3].kind, IgesTokenKind::String);
    EXPECT_EQ(text.substr(t[3].offset, t[3].length), "HELLO,WORLD;");
    EXPECT_EQ(t[4].kind, IgesTokenKind::String);
    EXPECT_EQ(t[4].length, 0u);
    EXPECT_EQ(t[5].kind, IgesTokenKind::Real);
    EXPECT_DOUBLE_EQ(t[5].real, -25.0);
    EXPECT_EQ(text.substr(t[6].offset, t[6].length), "abc");
    // Text after the record delimiter is not read.
    EXPECT_EQ(text[r.end - 1], ';');
    EXPECT_EQ(text.substr(r.end, 3), "  c");
}

TEST(IgesTokenise, CustomDelimitersAndEndings) {
    IgesTokenised r;
    std::vector<IgesToken> t = Tokens("110/1.0/2H/#/3#", &r, '/', '#');
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].kind, IgesTokenKind::String);
    EXPECT_EQ(t[3].integer, 3);
    // No record delimiter: what is there is kept, and the record says so.
    t = Tokens("110,1,2,", &r);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.terminated);
    EXPECT_EQ(t.size(), 3u);
    // A trailing empty parameter before the record delimiter counts.
    t = Tokens("110,1,;", &r);
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].kind, IgesTokenKind::Empty);
}

TEST(IgesTokenise, MalformedRecordsSayWhere) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"212,5HAB;", "runs past the end"},
        {"212,99999999999999999999999HAB;", "runs past the end"},
        {"212,2HABC,1;", "after a string"},
        {"110,1.0,abc;", "not a number"},
        {"110,1.0.0;", "not a number"},
    };
    for (const Case& c : cases) {
        IgesTokenised r;
        Tokens(c.text, &r);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << ": " << r.error;
    }
}

// A file of three entries whose first record holds the given parameters
// after its type.
void Load(VcIgesSections& s, const std::string& params) {
    igestest::File f;
    f.entities.push_back({406, "406," + params + ";"});
    for (int k = 0; k < 2; ++k)
        f.entities.push_back({116, "116,0.,0.,0.;"});
    EXPECT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
}

TEST(IgesParamCursor, ReadsInOrderWithChecks) {
    VcIgesSections s;
    Load(s, "3,2.5,1.,-5,4HTEXT,,5,1,3");
    VcIgesParams p;
    ASSERT_TRUE(s.GetParameters(0, p));
    VcIgesParamCursor c(p);
    EXPECT_EQ(c.Int(), 3);
    EXPECT_DOUBLE_EQ(c.Real(), 2.5);
    EXPECT_EQ(c.Int(), 1); // an integral real reads as an integer
    bool negated = false;
    EXPECT_EQ(c.Pointer(&negated), 2); // DE 5 is entity 2
    EXPECT_TRUE(negated);
    EXPECT_EQ(c.String(), "TEXT");
    EXPECT_EQ(c.Pointer(), -1); // an empty pointer is none
    EXPECT_EQ(c.Pointer(), 2);
    EXPECT_EQ(c.Count(1), 1);
    EXPECT_EQ(c.Int(), 3);
    EXPECT_TRUE(c.Ok());
    EXPECT_FALSE(c.PastEnd());
    // Past the end every read is the default.
    EXPECT_EQ(c.Int(), 0);
    EXPECT_EQ(c.Real(), 0.0);
    EXPECT_EQ(c.String(), "");
    EXPECT_TRUE(c.PastEnd());
    EXPECT_TRUE(c.Ok());
}

TEST(IgesParamCursor, WrongKindsAndRangesFail) {
    struct Case {
        const char* params;
        int read; // 0 Int, 1 Real, 2 Pointer, 3 Count of pairs, 4 String
        const char* says;
    };
    const Case cases[] = {
        {"4HTEXT", 0, "string where an integer"},
        {"1.5", 0, "not an integer"},
        {"3000000000", 0, "not an integer"},
        {"2HAB", 1, "string where a number"},
        {"4", 2, "names no directory entry"},
        {"7", 2, "names no directory entry"},
        {"-9", 2, "names no directory entry"},
        {"2.5", 2, "not an integer"},
        {"2,1,1,1", 3, "larger than"},
        {"-1", 3, "negative count"},
        {"12", 4, "number where a string"},
    };
    for (const Case& c : cases) {
        VcIgesSections s;
        Load(s, c.params);
        VcIgesParams p;
        ASSERT_TRUE(s.GetParameters(0, p)) << c.params;
        VcIgesParamCursor cur(p);
        switch (c.read) {
        case 0:
            EXPECT_EQ(cur.Int(), 0);
            break;
        case 1:
            EXPECT_EQ(cur.Real(), 0.0);
            break;
        case 2:
            EXPECT_EQ(cur.Pointer(), -1);
            break;
        case 3:
            EXPECT_EQ(cur.Count(2), 0);
            break;
        default:
            EXPECT_EQ(cur.String(), "");
            break;
        }
        EXPECT_FALSE(cur.Ok()) << c.params;
        EXPECT_NE(cur.Error().find(c.says), std::string::npos) << c.params << ": " << cur.Error();
        EXPECT_NE(cur.Error().find("parameter 2"), std::string::npos) << cur.Error();
    }
}

} // namespace
