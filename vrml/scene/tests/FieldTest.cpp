// Field values: how they print, and every type read from text and written
// back the same, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeGroup.h"

namespace {

std::string Print(const VrmlField& f) {
    std::ostringstream os;
    f.print(os);
    return os.str();
}

// The default of field `f` of PROTO P declared as `type` with `text`.
std::string ReadBack(const std::string& type, const std::string& text, std::string* log = nullptr) {
    vst::Messages m;
    vst::Parsed p("PROTO P [ field " + type + " f " + text + " ] { Group { } }");
    VrmlNodeType* t = p.table.findType("P");
    const VrmlField* v = t ? t->fieldDefault("f") : nullptr;
    if (log)
        *log = m.text;
    return v ? Print(*v) : "<none>";
}

struct RoundTrip {
    const char* type;
    const char* text;
    const char* printed;
};

const RoundTrip kRoundTrips[] = {
    {"SFBool", "TRUE", "TRUE"},
    {"SFBool", "FALSE", "FALSE"},
    {"SFColor", "1 0.5 .25", "1 0.5 0.25"},
    {"SFFloat", "-1.5e3", "-1500"},
    {"SFFloat", "+2.", "2"},
    {"SFFloat", "0.000001234", "1.234e-06"},
    {"SFTime", "2e-999", "0"},
    {"SFInt32", "-42", "-42"},
    {"SFInt32", "0x1F", "31"},
    {"SFInt32", "010", "8"},
    {"SFRotation", "0 1 0 3.14159", "0 1 0 3.14159"},
    {"SFTime", "1234567.5", "1.23457e+06"},
    {"SFVec2f", "1, 2", "1 2"},
    {"SFVec3f", "1 # a comment\n 2, 3", "1 2 3"},
    {"SFImage", "2 1 3 0xFF0000 0x00FF00", "2 1 3 16711680 65280 "},
    {"SFImage", "2 1 1 255 0", "2 1 1 255 0 "},
    {"SFImage", "0 0 0", "0 0 0 "},
    {"SFString", "\"a \\\"quoted\\\" \\\\ text\"", "\"a \\\"quoted\\\" \\\\ text\""},
    {"SFString", "\"two\nlines \\n\"", "\"two\nlines \\n\""},
    {"MFColor", "[ 1 0 0, 0 1 0 ]", "[1 0 0, 0 1 0 ]"},
    {"MFFloat", "[]", "[]"},
    {"MFFloat", "0.5", "0.5"},
    {"MFInt32", "[ 1 2 3 ]", "[1, 2, 3 ]"},
    {"MFRotation", "[ 0 0 1 1.5 ]", "0 0 1 1.5"},
    {"MFString", "\"one\"", "\"one\" "},
    {"MFString", "[ \"a\" \"b\" ]", "[\"a\" \"b\" ]"},
    {"MFString", "[ ]", "[]"},
    {"MFVec2f", "[ 0 0, 1 1 ]", "[0 0, 1 1 ]"},
    {"MFVec3f", "1 2 3", "1 2 3"},
    {"MFVec3f", "[ 1 2 3, 4 5 6 ]", "[1 2 3, 4 5 6 ]"},
};

class CommaLocale {
public:
    CommaLocale() {
        old_ = std::setlocale(LC_ALL, nullptr);
        ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (ok_)
            std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, old_.c_str());
        std::locale::global(std::locale::classic());
    }
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_;
};

} // namespace

TEST(Fields, EveryTypeReadsAndPrintsBackTheSame) {
    for (const RoundTrip& r : kRoundTrips) {
        SCOPED_TRACE(std::string(r.type) + " " + r.text);
        std::string log;
        std::string once = ReadBack(r.type, r.text, &log);
        EXPECT_EQ(once, r.printed) << log;
        EXPECT_EQ(ReadBack(r.type, once), once);
    }
}

TEST(Fields, NumbersReadAndPrintTheSameUnderACommaLocale) {
    CommaLocale de;
    ASSERT_TRUE(de.ok()) << "the de_DE.UTF-8 locale is missing (scripts/setup.sh makes it)";
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    for (const RoundTrip& r : kRoundTrips) {
        SCOPED_TRACE(std::string(r.type) + " " + r.text);
        EXPECT_EQ(ReadBack(r.type, r.text), r.printed);
    }
    std::ostringstream os; // a stream of the global locale
    VrmlMFFloat({1.5f}).print(os);
    EXPECT_EQ(os.str(), "1.5");
}

TEST(Fields, NumbersBeyondTheRangeAreInfiniteOrZero) {
    EXPECT_EQ(ReadBack("SFFloat", "-1.5e999"), "-inf");
    EXPECT_EQ(ReadBack("SFFloat", "1e39"), "inf"); // beyond a float
    EXPECT_EQ(ReadBack("MFFloat", "[ 1e-999 ]"), "0");
    EXPECT_EQ(ReadBack("SFInt32", "99999999999"), "2147483647");
}

TEST(Fields, TypeNamesAndNumbers) {
    EXPECT_STREQ(VrmlField::typeName(1), "SFBool");
    EXPECT_STREQ(VrmlField::typeName(19), "MFNode");
    EXPECT_STREQ(VrmlField::typeName(0), "<invalid field type>");
    EXPECT_STREQ(VrmlField::typeName(20), "<invalid field type>");
    EXPECT_EQ(VrmlField::fieldTypeFromName("SFVec3f"), SFVEC3F);
    EXPECT_EQ(VrmlField::fieldTypeFromName("sfvec3f"), NO_FIELD);
    EXPECT_EQ(VrmlField::fieldTypeFromName("MFNode"), MFNODE);
    EXPECT_STREQ(VrmlMFString().fieldTypeName(), "MFString");
    VrmlSFInt32 i(3);
    EXPECT_EQ(i.toSFInt32(), &i);
    EXPECT_EQ(i.toSFFloat(), nullptr);
}

TEST(Fields, MultiValuesShareTheirBlockUntilSet) {
    float v[] = {1, 2, 3};
    VrmlMFFloat a(3, v);
    std::unique_ptr<VrmlField> b(a.clone());
    EXPECT_EQ(b->toMFFloat()->block(), a.block());
    EXPECT_EQ(a.block()->refs, 2);
    float w[] = {9};
    b->toMFFloat()->set(1, w);
    EXPECT_EQ(Print(a), "[1, 2, 3 ]");
    EXPECT_EQ(Print(*b), "9");
    EXPECT_EQ(a.block()->refs, 1);
}

TEST(Fields, NodeListsRetainAndGrowByTen) {
    VrmlNodeGroup* g = new VrmlNodeGroup();
    g->retain();
    {
        VrmlMFNode list;
        std::vector<VrmlNode*> nodes;
        for (int i = 0; i < 10; ++i) {
            nodes.push_back(new VrmlNodeGroup());
            list.addNode(nodes.back());
        }
        EXPECT_EQ(list.capacity(), 10);
        list.addNode(nodes[3]); // already there
        EXPECT_EQ(list.size(), 10);
        list.addNode(g);
        EXPECT_EQ(list.capacity(), 20);
        EXPECT_EQ(g->refCount(), 2);
        list.removeNode(nodes[0]); // released: destroyed
        EXPECT_EQ(list.size(), 10);
        EXPECT_EQ(list[0], nodes[1]);
        VrmlMFNode copy(list);
        EXPECT_EQ(g->refCount(), 3);
    }
    EXPECT_EQ(g->refCount(), 1);
    g->release();
}

TEST(Fields, OneEntryListsPrintWithoutBrackets) {
    VrmlNodeGroup* g = new VrmlNodeGroup();
    VrmlMFNode one(g);
    EXPECT_EQ(Print(one), "Group {  }\n");
    EXPECT_EQ(Print(VrmlMFString("x")), "\"x\" ");
    EXPECT_EQ(Print(VrmlMFVec3f()), "[]");
    EXPECT_EQ(Print(VrmlSFString()), "\"\"");
}

TEST(Fields, ColourAndVectorHelpers) {
    VrmlSFColor c;
    c.setHSV(360, 1, 1);
    EXPECT_EQ(Print(c), "1 0 0");
    float h, s, v;
    VrmlSFColor().getHSV(h, s, v);
    EXPECT_EQ(h + s + v, 0);
    VrmlSFColor(0, 0, 1).getHSV(h, s, v);
    EXPECT_FLOAT_EQ(h, 240);
    VrmlSFColor back;
    back.setHSV(h, s, v);
    EXPECT_EQ(Print(back), "0 0 1");

    float tiny[3] = {0, 0, 1e-8f};
    VrmlVecNormalize(tiny);
    EXPECT_EQ(tiny[2], 1e-8f);
    EXPECT_EQ(VrmlVecLength(tiny), 0);
    VrmlSFVec3f x(2, 0, 0);
    x.normalize();
    x.cross(VrmlSFVec3f(0, 1, 0));
    EXPECT_EQ(Print(x), "0 0 1");

    double m[4][4];
    float axis[4] = {0, 0, 2, 3.14159265f / 2};
    VrmlMatRotation(m, axis);
    EXPECT_FLOAT_EQ(axis[2], 1); // the caller's axis is normalised
    EXPECT_NEAR(m[0][1], -1, 1e-6);
    double s2[4][4];
    float k[3] = {2, 2, 2};
    VrmlMatScale(s2, k);
    VrmlMatMultiply(m, s2);
    EXPECT_NEAR(m[0][1], -2, 1e-6);
    EXPECT_NEAR(m[3][3], 1, 1e-12);
}
