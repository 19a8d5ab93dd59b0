// The writer: reals in the form of the format in every locale, strings
// escaped so they read back as written, records and their separators.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <locale>

#include "part21/writer.h"
#include "Part21TestSupport.h"

namespace {

using namespace p21test;

TEST(Writer, RealsInTheFormOfTheFormat) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {1.0, "1."},         {0.5, "0.5"},
        {1e-7, "1.E-07"},    {-0.0, "-0."},
        {100.0, "100."},     {1e22, "1.E+22"},
        {0.1, "0.1"},        {-2.5e-300, "-2.5E-300"},
        {25.4, "25.4"},      {123456789.125, "123456789.125"},
        {5e-324, "5.E-324"}, {DBL_MAX, "1.7976931348623157E+308"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Writer::FormatReal(row.value), row.text);
    }
}

// Every double reads back as the same double, under a comma-decimal locale too.
TEST(Writer, RealsReadBackExactlyInAnyLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string restore = saved != nullptr ? saved : "C";
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (german) {
        std::locale::global(std::locale("de_DE.UTF-8"));
    }
    std::string out;
    Writer w(out);
    std::vector<double> values = {
        0.1, 1.0 / 3.0, -1e-310, 6.02214076e23, 2.0, DBL_MIN, std::nextafter(1.0, 2.0), 1e15 + 0.5};
    w.BeginFile();
    w.BeginHeader();
    w.EndSection();
    w.BeginData();
    w.BeginRecord(1, "CARTESIAN_POINT");
    w.String("");
    w.Reals(values.data(), values.size());
    w.EndRecord();
    w.EndSection();
    w.EndFile();
    if (german) {
        std::locale::global(std::locale::classic());
    }
    std::setlocale(LC_ALL, restore.c_str());
    const auto d = Design::Parse(out);
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message() << "\n" << out;
    const List coordinates = d->Find(1)->GetList("coordinates");
    ASSERT_EQ(coordinates.Count(), values.size());
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(coordinates.GetReal(i), values[i]) << Writer::FormatReal(values[i]);
    }
}

TEST(Writer, StringsEscaped) {
    const struct {
        const char* text;
        const char* literal;
    } rows[] = {
        {"plain", "'plain'"},
        {"it's", "'it''s'"},
        {"a\\b", "'a\\\\b'"},
        {"caf\xC3\xA9", "'caf\\X\\E9'"},
        {"\xCE\xA9\xCF\x89!", "'\\X2\\03A903C9\\X0\\!'"},
        {"\xF0\x9F\x98\x80", "'\\X4\\0001F600\\X0\\'"},
        {"line\nbreak", "'line\\X\\0Abreak'"},
        {"bad\xFF", "'bad\\X\\FF'"}, // not UTF-8: the byte as ISO 8859-1
        {"", "''"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Writer::QuoteString(row.text), row.literal);
    }
    // Read back, each gives its text (the stray byte as its ISO 8859-1 character).
    std::string records;
    int n = 0;
    for (const auto& row : rows) {
        records += "#" + std::to_string(++n) + "=X(" + Writer::QuoteString(row.text) + ");\n";
    }
    const auto d = Design::Parse(Wrap(records));
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message();
    for (int i = 0; i < n; ++i) {
        const std::string expected = i == 7 ? "bad\xC3\xBF" : rows[i].text;
        EXPECT_EQ(d->Find(std::uint64_t(i + 1))->Attr(0u).String(), expected) << rows[i].literal;
    }
}

TEST(Writer, RecordsAndSeparators) {
    std::string out;
    Writer w(out);
    w.BeginRecord(10, "CARTESIAN_POINT");
    w.String("NONE");
    const double xyz[] = {0.0, 1.5, -2.0};
    w.Reals(xyz, 3);
    w.EndRecord();
    w.BeginComplex(20);
    w.BeginPart("LENGTH_UNIT");
    w.EndPart();
    w.BeginPart("NAMED_UNIT");
    w.Derived();
    w.EndPart();
    w.BeginPart("SI_UNIT");
    w.Enum("MILLI");
    w.Enum("METRE");
    w.EndPart();
    w.EndComplex();
    w.BeginRecord(30, "X");
    w.Null();
    w.Int(-7);
    w.Bool(true);
    w.Ref(10);
    w.Binary("2A");
    w.BeginList();
    w.BeginList();
    w.EndList();
    w.BeginTyped("PARAMETER_VALUE");
    w.Real(0.25);
    w.EndTyped();
    w.EndList();
    w.Real(std::numeric_limits<double>::quiet_NaN());
    w.Real(-std::numeric_limits<double>::infinity());
    w.EndRecord();
    EXPECT_EQ(out, "#10=CARTESIAN_POINT('NONE',(0.,1.5,-2.));\n"
                   "#20=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                   "#30=X($,-7,.T.,#10,\"2A\",((),PARAMETER_VALUE(0.25)),$,$);\n");
    EXPECT_EQ(w.NonFiniteCount(), 2u);
}

TEST(Writer, DesignFileThroughAPathWithABlank) {
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "part21 writer";
    std::filesystem::create_directories(dir);
    const auto d = Design::Parse(Wrap("#1=(A(1)B('x\\X\\E9',(#1,$,*)))/* c */;\n#2=C(D(.E.));"));
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message();
    const std::filesystem::path file = dir / "a copy.stp";
    ASSERT_TRUE(WriteDesignFile(*d, file));
    const auto again = Design::Read(file);
    ASSERT_EQ(again->GetStatus(), Status::Ok) << again->Message();
    EXPECT_EQ(CompareDesigns(*d, *again), "");
    EXPECT_FALSE(WriteDesignFile(*d, dir / "no such folder" / "x.stp"));
}

} // namespace
