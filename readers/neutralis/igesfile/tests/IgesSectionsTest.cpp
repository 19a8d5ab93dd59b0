// Sections, the Global section and directory entries of small IGES texts
// written in the tests, in the layouts other programs write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IgesTestSupport.h"
#include "igesfile/VcIgesSections.h"

using namespace neutralis::detail;
using igestest::Entity;
using igestest::File;
using igestest::Layout;

namespace {

bool Has(const VcIgesSections& s, IgesProblem problem, int de = -1) {
    for (const VcIgesMessage& m : s.Messages())
        if (m.problem == problem && (de < 0 || m.de == de))
            return true;
    return false;
}

std::string AllMessages(const VcIgesSections& s) {
    std::string out;
    for (const VcIgesMessage& m : s.Messages())
        out += std::string(IgesProblemKey(m.problem)) + ": " + m.text + "\n";
    return out;
}

// A line, a note whose string holds both delimiters and runs over a line
// end, and an arc with a long record on three lines.
File Sample() {
    File f;
    f.entities.push_back({110, "110,0.,0.,0.,1.5D2,2.,3.;"});
    Entity note{212, "212,1,26,10.,2.,1,0.,0.,0,0,0.,0.,0.,26HA note, with; delimiters!!;"};
    note.form = 0;
    note.color = 2;
    note.label = "NOTE";
    note.subscript = 7;
    f.entities.push_back(note);
    f.entities.push_back({100, "100,0.000000000000E+00,0.000000000000E+00,0.000000000000E+00,"
                               "1.000000000000E+00,0.000000000000E+00,1.000000000000E+00,"
                               "0.000000000000E+00;"});
    return f;
}

// What a layout must not change: entries, parameters, units.
std::string Summary(const VcIgesSections& s) {
    std::string out = "scale " + std::to_string(s.UnitScale()) + " product " +
                      s.Global().senderProductId + " date " + s.Global().fileDate + "\n";
    VcIgesParams p;
    for (int i = 0; i < s.EntityCount(); ++i) {
        const VS_IGES_DE& e = s.GetEntry(i);
        out += std::to_string(e.type) + "/" + std::to_string(e.form) + "/" +
               std::to_string(e.color) + "/" + e.label + "/" + std::to_string(e.subscript) + ":";
        if (!const_cast<VcIgesSections&>(s).GetParameters(i, p)) {
            out += " unreadable\n";
            continue;
        }
        for (size_t k = 0; k < p.Count(); ++k) {
            const IgesToken& t = p.Token(k);
            out += " ";
            out += t.kind == IgesTokenKind::String ? "'" + std::string(p.String(k)) + "'"
                                                   : std::to_string(t.real);
        }
        out += "\n";
    }
    return out;
}

TEST(IgesSections, PlainFileReadsWhole) {
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(Sample())), IgesStatus::Ok);
    EXPECT_TRUE(s.Messages().empty()) << AllMessages(s);
    EXPECT_EQ(s.Section('S').size(), 1u);
    EXPECT_EQ(s.Section('G').size(), (Sample().global.size() + 71) / 72);
    EXPECT_EQ(s.Section('D').size(), 6u);
    EXPECT_EQ(s.Section('T').size(), 1u);
    EXPECT_EQ(s.TerminateCounts()[2], 6);
    ASSERT_EQ(s.EntityCount(), 3);
    VcIgesParams p;
    ASSERT_TRUE(s.GetParameters(1, p));
    EXPECT_EQ(p.String(13), "A note, with; delimiters!!");
    ASSERT_TRUE(s.GetParameters(0, p));
    EXPECT_DOUBLE_EQ(p.Token(4).real, 150.0);
    ASSERT_TRUE(s.GetParameters(2, p));
    EXPECT_EQ(p.Count(), 8u);
    EXPECT_EQ(s.Global().senderProductId, "test");
    EXPECT_EQ(s.Global().unitsFlag, 2);
    EXPECT_DOUBLE_EQ(s.UnitScale(), 1.0);
    EXPECT_DOUBLE_EQ(s.Global().minResolution, 1.0e-6);
    EXPECT_DOUBLE_EQ(s.Global().maxCoordinate, 100.0);
    EXPECT_EQ(s.Global().versionFlag, 11);
}

class IgesLayouts : public testing::TestWithParam<Layout> {};

TEST_P(IgesLayouts, ReadLikeThePlainFile) {
    VcIgesSections plain, other;
    ASSERT_EQ(plain.LoadBytes(igestest::Write(Sample())), IgesStatus::Ok);
    File f = Sample();
    f.layout = GetParam();
    ASSERT_EQ(other.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    EXPECT_EQ(Summary(other), Summary(plain));
    EXPECT_TRUE(other.Messages().empty()) << AllMessages(other);
}

const std::pair<Layout, const char*> kLayoutNames[] = {{Layout::CrLf, "CrLf"},
                                                       {Layout::Cr, "Cr"},
                                                       {Layout::Unterminated, "Unterminated"},
                                                       {Layout::TrimmedSeq, "TrimmedSeq"},
                                                       {Layout::TrimmedData, "TrimmedData"},
                                                       {Layout::Long, "Long"},
                                                       {Layout::Stream, "Stream"}};

INSTANTIATE_TEST_SUITE_P(All, IgesLayouts,
                         testing::Values(Layout::CrLf, Layout::Cr, Layout::Unterminated,
                                         Layout::TrimmedSeq, Layout::TrimmedData, Layout::Long,
                                         Layout::Stream),
                         [](const testing::TestParamInfo<Layout>& info) {
                             for (const auto& [layout, name] : kLayoutNames)
                                 if (layout == info.param)
                                     return std::string(name);
                             return std::to_string(info.index);
                         });

TEST(IgesSections, CustomDelimitersReadLikeTheDefaultOnes) {
    VcIgesSections plain, custom;
    ASSERT_EQ(plain.LoadBytes(igestest::Write(Sample())), IgesStatus::Ok);
    File f = Sample();
    // "/" between parameters and "#" after records; strings may hold both.
    f.global = "1H//1H#/4Htest/8Htest.igs/4Htest/3H1.0/32/38/6/308/15/4Htest/1.0/2/"
               "2HMM/1/0.1/15H20240101.120000/1.0E-6/100.0/6Htester/4Htest/11/0#";
    for (Entity& e : f.entities) {
        std::string out;
        bool inString = false;
        size_t left = 0;
        for (size_t k = 0; k < e.params.size(); ++k) {
            const char c = e.params[k];
            if (inString) {
                out += c;
                inString = --left > 0;
                continue;
            }
            if (c == 'H' && k > 0 && std::isdigit(static_cast<unsigned char>(e.params[k - 1]))) {
                size_t a = k;
                while (a > 0 && std::isdigit(static_cast<unsigned char>(e.params[a - 1])))
                    --a;
                left = std::stoul(e.params.substr(a, k - a));
                inString = left > 0;
                out += c;
                continue;
            }
            out += c == ',' ? '/' : c == ';' ? '#' : c;
        }
        e.params = out;
    }
    ASSERT_EQ(custom.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    EXPECT_EQ(custom.Global().parameterDelimiter, '/');
    EXPECT_EQ(custom.Global().recordDelimiter, '#');
    EXPECT_EQ(Summary(custom), Summary(plain));
    EXPECT_TRUE(custom.Messages().empty()) << AllMessages(custom);
}

TEST(IgesGlobal, UnitsFromFlagOrName) {
    struct Case {
        const char* units; // parameters 14 and 15
        double scale;
        bool message;
    };
    const Case cases[] = {
        {"1,4HINCH", 25.4, false},
        {"2,2HMM", 1.0, false},
        {"3,4HINCH", 25.4, false},
        {"3,2HMM", 1.0, false},
        {"6,1HM", 1000.0, false},
        {"4,2HFT", 304.8, false},
        {"9,2HUM", 0.001, false},
        {"10,2HCM", 10.0, false},
        {"0,2HMM", 1.0, false},
        // Neither given: the standard's inches, said.
        {",", 25.4, true},
        {"3,3HFOO", 25.4, true},
        {"42,", 25.4, true},
    };
    for (const Case& c : cases) {
        File f;
        f.global = std::string("1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,"
                               "2.0,") +
                   c.units + ",1,0.1,15H20240101.120000,1.0E-6,100.0;";
        f.entities.push_back({110, "110,0.,0.,0.,1.,1.,1.;"});
        VcIgesSections s;
        ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok) << c.units;
        EXPECT_DOUBLE_EQ(s.UnitScale(), c.scale) << c.units;
        EXPECT_EQ(Has(s, IgesProblem::GlobalUnits), c.message) << c.units;
        EXPECT_DOUBLE_EQ(s.Global().modelScale, 2.0);
    }
}

TEST(IgesGlobal, BadFieldsKeepDefaultsAndSayWhy) {
    struct Case {
        const char* global;
        IgesProblem problem;
        char pd;
    };
    const Case cases[] = {
        // "1" would read as part of a number.
        {"1H1,1H;,4Htest;", IgesProblem::GlobalSyntax, ','},
        {"1H,,1H,,4Htest;", IgesProblem::GlobalSyntax, ','},
        {"4Htest,4Htest;", IgesProblem::GlobalSyntax, ','},
        // Parameter 7 (integer bits) written as a string, 13 (scale) negative.
        {"1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,2H32;", IgesProblem::GlobalField, ','},
        {"1H,,1H;,,,,,,,,,,,-1.0;", IgesProblem::GlobalField, ','},
        {"1H,,1H;,4Htest,8Htest.igs,3Habcd;", IgesProblem::GlobalSyntax, ','},
    };
    for (const Case& c : cases) {
        File f;
        f.global = c.global;
        f.entities.push_back({110, "110,0.,0.,0.,1.,1.,1.;"});
        VcIgesSections s;
        ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok) << c.global;
        EXPECT_TRUE(Has(s, c.problem)) << c.global << "\n" << AllMessages(s);
        EXPECT_EQ(s.Global().parameterDelimiter, c.pd);
        EXPECT_DOUBLE_EQ(s.Global().modelScale, 1.0);
        // The entity still reads with the delimiters in force.
        EXPECT_EQ(s.EntityCount(), 1);
    }
    // Defaulted delimiters and an empty Global section are the format's own;
    // only the inches it gives are said.
    File f;
    f.global = ",,;";
    f.entities.push_back({110, "110,0.,0.,0.,1.,1.,1.;"});
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    ASSERT_EQ(s.Messages().size(), 1u) << AllMessages(s);
    EXPECT_TRUE(Has(s, IgesProblem::GlobalUnits));
    EXPECT_DOUBLE_EQ(s.UnitScale(), 25.4);
}

TEST(IgesSections, FormsAndFilesThatAreNotRead) {
    VcIgesSections s;
    EXPECT_EQ(s.LoadBytes(""), IgesStatus::Empty);
    EXPECT_EQ(s.LoadBytes("hello world\nnot an iges file\n"), IgesStatus::Empty);
    EXPECT_EQ(s.EntityCount(), 0);
    std::string compressed = igestest::Write(Sample());
    compressed[72] = 'C';
    EXPECT_EQ(s.LoadBytes(compressed), IgesStatus::Compressed);
    std::string binary(200, '\0');
    binary[72] = 'B';
    EXPECT_EQ(s.LoadBytes(binary), IgesStatus::Binary);
    EXPECT_EQ(s.Load("", false), IgesStatus::CannotOpen);
    EXPECT_EQ(s.Load(DV_TEST_TMP "/no such folder/none.igs", true), IgesStatus::CannotOpen);
    EXPECT_NE(std::string(IgesStatusText(IgesStatus::Compressed)).find("compressed"),
              std::string::npos);
}

TEST(IgesSections, TerminateAndOrderProblemsAreNamed) {
    File f = Sample();
    f.terminate = false;
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    EXPECT_TRUE(Has(s, IgesProblem::TerminateMissing));
    EXPECT_EQ(s.EntityCount(), 3);

    std::string text = igestest::Write(Sample());
    const size_t t = text.rfind("S      1G");
    ASSERT_NE(t, std::string::npos);
    text.replace(t, 9, "S      2G");
    ASSERT_EQ(s.LoadBytes(text), IgesStatus::Ok);
    EXPECT_TRUE(Has(s, IgesProblem::TerminateCounts));

    // A stray Start line after the directory, and a line with no letter.
    text = igestest::Write(Sample());
    const size_t p = text.find("\n", text.find("D      6")) + 1;
    text.insert(p, igestest::Line("stray", 'S', 2, Layout::Plain) + "\nno letter here\n");
    ASSERT_EQ(s.LoadBytes(text), IgesStatus::Ok);
    EXPECT_TRUE(Has(s, IgesProblem::SectionOrder));
    EXPECT_TRUE(Has(s, IgesProblem::LineSection));
    EXPECT_EQ(s.EntityCount(), 3);
}

TEST(IgesDirectory, FieldsAndStatusDigits) {
    File f;
    Entity e{126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"};
    e.form = 2;
    e.status = "01010502";
    e.lineFont = 3;
    e.level = -9;
    e.color = 5;
    e.label = "  CURVE";
    e.subscript = 12;
    f.entities.push_back(e);
    Entity blank{110, "110,0.,0.,0.,1.,1.,1.;"};
    blank.status = "   1    ";
    f.entities.push_back(blank);
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    const VS_IGES_DE& d = s.GetEntry(0);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.type, 126);
    EXPECT_EQ(d.parameter, 1);
    EXPECT_EQ(d.lineCount, 1);
    EXPECT_EQ(d.form, 2);
    EXPECT_EQ(d.lineFont, 3);
    EXPECT_EQ(d.level, -9);
    EXPECT_EQ(d.color, 5);
    EXPECT_EQ(d.label, "CURVE");
    EXPECT_EQ(d.subscript, 12);
    EXPECT_EQ(d.sequence, 1);
    EXPECT_EQ(d.blank, 1);
    EXPECT_EQ(d.subordinate, 1);
    EXPECT_EQ(d.use, 5);
    EXPECT_EQ(d.hierarchy, 2);
    EXPECT_TRUE(d.IsBlanked());
    EXPECT_TRUE(d.IsDependent());
    // Blanks in the status number read as zeros: "   1    " is 00010000.
    const VS_IGES_DE& b = s.GetEntry(1);
    EXPECT_EQ(b.blank, 0);
    EXPECT_EQ(b.subordinate, 1);
    EXPECT_EQ(s.EntityIndex(3), 1);
    EXPECT_EQ(s.EntityIndex(-3), 1);
    EXPECT_EQ(s.EntityIndex(2), -1);
    EXPECT_EQ(s.EntityIndex(5), -1);
    EXPECT_FALSE(s.GetEntry(7).valid);
    EXPECT_FALSE(s.GetEntry(-1).valid);
}

TEST(IgesDirectory, BadEntriesAreSkippedByName) {
    // Entry 0 stays good throughout; entry 1 (DE 3) is damaged per case.
    struct Case {
        const char* name;
        void (*damage)(Entity&);
        IgesProblem problem;
        bool valid;
    };
    const Case cases[] = {
        {"pointer not a number", [](Entity& e) { e.pointerField = "  12x"; },
         IgesProblem::EntryField, false},
        {"pointer past the section", [](Entity& e) { e.pointerField = "99"; },
         IgesProblem::ParameterRange, false},
        {"pointer zero", [](Entity& e) { e.pointerField = "0"; }, IgesProblem::ParameterRange,
         false},
        {"no parameter lines", [](Entity& e) { e.countField = "0"; }, IgesProblem::ParameterRange,
         false},
        {"too many parameter lines", [](Entity& e) { e.countField = "1000000"; },
         IgesProblem::ParameterRange, false},
        {"types differ", [](Entity& e) { e.typeField2 = "112"; }, IgesProblem::EntryMismatch,
         false},
        {"status not digits", [](Entity& e) { e.status = "00A00000"; }, IgesProblem::EntryField,
         false},
        {"level not a number", [](Entity& e) { e.levelField = "LAYER1"; },
         IgesProblem::EntryDefaulted, true},
    };
    for (const Case& c : cases) {
        File f;
        f.entities.push_back({116, "116,1.,2.,3.;"});
        Entity bad{110, "110,0.,0.,0.,1.,1.,1.;"};
        c.damage(bad);
        f.entities.push_back(bad);
        f.entities.push_back({116, "116,4.,5.,6.;"});
        VcIgesSections s;
        ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok) << c.name;
        EXPECT_TRUE(Has(s, c.problem, 3)) << c.name << "\n" << AllMessages(s);
        bool named = false;
        for (const VcIgesMessage& m : s.Messages())
            named = named || m.text.find("DE 3") != std::string::npos;
        EXPECT_TRUE(named) << c.name;
        EXPECT_EQ(s.GetEntry(1).valid, c.valid) << c.name;
        VcIgesParams p;
        EXPECT_EQ(s.GetParameters(1, p), c.valid) << c.name;
        // The others load.
        EXPECT_TRUE(s.GetParameters(0, p)) << c.name;
        EXPECT_TRUE(s.GetParameters(2, p)) << c.name;
        EXPECT_DOUBLE_EQ(p.Token(2).real, 5.0);
    }
    // An odd directory line is dropped, the entries before it read.
    std::string text = igestest::Write(Sample());
    const size_t at = text.find("\n", text.find("D      6")) + 1;
    text.insert(at, igestest::Line("     110", 'D', 7, Layout::Plain) + "\n");
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(text), IgesStatus::Ok);
    EXPECT_TRUE(Has(s, IgesProblem::DirectoryOdd));
    EXPECT_EQ(s.EntityCount(), 3);
}

TEST(IgesParameters, GatheredByPointerAndCount) {
    File f;
    // Three lines, with a comment after the record delimiter on the last.
    f.entities.push_back({126, "126,1,1,0,0,1,0,\n0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,\n0.,1.; a "
                               "comment, 5;"});
    // No record delimiter in its declared line.
    f.entities.push_back({116, "116,1.,2.,3."});
    // A back-pointer naming another entry: read, and said.
    Entity owner{116, "116,4.,5.,6.;"};
    owner.backPointer = "1";
    f.entities.push_back(owner);
    // A record of another type than its entry's.
    f.entities.push_back({116, "110,0.,0.,0.,1.,1.,1.;"});
    // A string longer than its record.
    f.entities.push_back({212, "212,1,5,1.,1.,1,0.,0.,0,0,0.,0.,0.,40HSHORT;"});
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok);
    VcIgesParams p;
    ASSERT_TRUE(s.GetParameters(0, p));
    EXPECT_EQ(p.Count(), 21u);
    EXPECT_TRUE(p.Terminated());
    EXPECT_DOUBLE_EQ(p.Token(20).real, 1.0);

    ASSERT_TRUE(s.GetParameters(1, p));
    EXPECT_FALSE(p.Terminated());
    EXPECT_EQ(p.Count(), 4u);
    EXPECT_TRUE(Has(s, IgesProblem::ParameterOpen, 3));
    VcIgesParamCursor c(p, 3);
    EXPECT_DOUBLE_EQ(c.Real(), 3.0);
    EXPECT_EQ(c.Real(), 0.0);
    EXPECT_TRUE(c.PastEnd());

    EXPECT_TRUE(s.GetParameters(2, p));
    EXPECT_TRUE(Has(s, IgesProblem::ParameterOwner, 5));
    EXPECT_FALSE(s.GetParameters(3, p));
    EXPECT_TRUE(Has(s, IgesProblem::ParameterType, 7));
    EXPECT_FALSE(s.GetParameters(4, p));
    EXPECT_TRUE(Has(s, IgesProblem::ParameterSyntax, 9));
    EXPECT_EQ(p.Count(), 0u);
}

} // namespace
