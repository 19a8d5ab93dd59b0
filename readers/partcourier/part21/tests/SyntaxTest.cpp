// The syntax of the exchange structure, one small file per feature, and the
// errors: each gives its status and a message naming the line, never a
// crash.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "Part21TestSupport.h"
#include "text.h"

namespace {

using namespace p21test;

struct Case {
    const char* name;
    std::string text;
    Status status;
    std::function<void(const Design&)> check;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string CutAfter(const std::string& s, std::string_view marker) {
    return s.substr(0, s.find(marker) + marker.size());
}

const Instance& Get(const Design& d, std::uint64_t id) {
    const Instance* i = d.Find(id);
    if (i == nullptr) {
        static const auto none = Design::Parse(Wrap("#1=X();"));
        ADD_FAILURE() << "no #" << id;
        return *none->At(0);
    }
    return *i;
}

std::vector<Case> FeatureCases() {
    return {
        {"ForwardReference", Wrap("#1=VERTEX_POINT('',#2);\n#2=CARTESIAN_POINT('',(1.,2.,3.));"),
         Status::Ok,
         [](const Design& d) {
             const Instance* p = Get(d, 1).GetRef("vertex_geometry");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->Id(), 2u);
             EXPECT_TRUE(p->IsA(type::cartesian_point));
             EXPECT_EQ(p->GetList("coordinates").GetReal(2), 3.0);
         }},
        {"UnresolvedReferenceReadsAsNull", Wrap("#1=VERTEX_POINT('',#99);"), Status::Ok,
         [](const Design& d) {
             EXPECT_TRUE(Get(d, 1).IsSet("vertex_geometry"));
             EXPECT_EQ(Get(d, 1).GetRef("vertex_geometry"), nullptr);
         }},
        {"ComplexInstance",
         Wrap("#1=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#2,#3),.UNSPECIFIED.,.F.,.F.)\n"
              "B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.) CURVE()\n"
              "GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.5))\n"
              "REPRESENTATION_ITEM('c'));\n"
              "#2=CARTESIAN_POINT('',(0.,0.));#3=CARTESIAN_POINT('',(1.,0.));"),
         Status::Ok,
         [](const Design& d) {
             const Instance& c = Get(d, 1);
             EXPECT_TRUE(c.IsComplex());
             EXPECT_EQ(c.Parts().size(), 7u);
             for (TypeId t : {type::b_spline_curve_with_knots, type::rational_b_spline_curve,
                              type::bounded_curve, type::curve, type::representation_item}) {
                 EXPECT_TRUE(c.IsA(t)) << Schema::Get().Name(t);
             }
             EXPECT_FALSE(c.IsA(type::line));
             EXPECT_TRUE(c.IsA("b_spline_curve_with_knots_and_rational_b_spline_curve"));
             EXPECT_FALSE(c.IsA("b_spline_curve_with_knots_and_line"));
             EXPECT_EQ(c.GetInt("degree"), 1);
             EXPECT_EQ(c.GetList("control_points_list").GetRef(1)->Id(), 3u);
             EXPECT_EQ(c.GetList("knot_multiplicities").GetInt(0), 2);
             EXPECT_EQ(c.GetList("weights_data").GetReal(1), 0.5);
             EXPECT_EQ(c.GetString("name"), "c");
             EXPECT_EQ(c.GetEnum("knot_spec"), "UNSPECIFIED");
             EXPECT_EQ(c.AttrCount(), 10u);
             EXPECT_EQ(c.Attr(9).String(), "c"); // positions run over the parts in order
         }},
        {"TypedParameters",
         Wrap("#1=MEASURE_REPRESENTATION_ITEM('v',VOLUME_MEASURE(2.5),#2);\n"
              "#2=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#3);\n"
              "#3=DESCRIPTIVE_REPRESENTATION_ITEM('x',IFC_LABEL(IFC_TEXT('inner')));"),
         Status::Ok,
         [](const Design& d) {
             const Value& v = Get(d, 1).Attr("value_component");
             EXPECT_TRUE(v.IsTyped());
             EXPECT_EQ(v.TypeName(), "VOLUME_MEASURE");
             EXPECT_EQ(v.Real(), 2.5);
             const Select s = Get(d, 2).GetSelect("value_component");
             EXPECT_TRUE(s.Holds("length_measure"));
             EXPECT_FALSE(s.Holds("plane_angle_measure"));
             EXPECT_EQ(s.GetReal(), 25.4);
             EXPECT_EQ(Get(d, 3).GetString("description"), "inner");
         }},
        {"SelectOfEntityOrValue",
         Wrap("#1=TRIMMED_CURVE('',#2,(#3,PARAMETER_VALUE(0.25)),(0.75),.T.,.PARAMETER.);\n"
              "#2=LINE('',#3,#4);#3=CARTESIAN_POINT('',(0.,0.,0.));"
              "#4=VECTOR('',#5,1.);#5=DIRECTION('',(1.,0.,0.));"),
         Status::Ok,
         [](const Design& d) {
             const List trim1 = Get(d, 1).GetList("trim_1");
             ASSERT_EQ(trim1.Count(), 2u);
             EXPECT_TRUE(trim1.GetSelect(0).IsEntity());
             EXPECT_TRUE(trim1.GetSelect(0).Holds(type::cartesian_point));
             EXPECT_TRUE(trim1.GetSelect(0).Holds("point"));
             EXPECT_TRUE(trim1.GetSelect(1).Holds("parameter_value"));
             EXPECT_EQ(trim1.GetSelect(1).GetReal(), 0.25);
             EXPECT_EQ(Get(d, 1).GetList("trim_2").GetSelect(0).GetReal(), 0.75);
             EXPECT_EQ(Get(d, 1).GetList("trim_2").GetSelect(0).TypeName(), "");
         }},
        {"NestedAggregates",
         Wrap("#1=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#2,#2),(#2,#2),(#2,#2)),"
              ".UNSPECIFIED.,.F.,.F.,.F.,(2,1),(2),(0.,1.,2.),(0.,1.),.UNSPECIFIED.);\n"
              "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=X(((((())))));"),
         Status::Ok,
         [](const Design& d) {
             const List net = Get(d, 1).GetList("control_points_list");
             EXPECT_EQ(net.Count(), 3u);
             EXPECT_EQ(net.GetList(2).Count(), 2u);
             EXPECT_EQ(net.GetList(2).GetRef(1)->Id(), 2u);
             EXPECT_EQ(net.GetList(3).Count(), 0u); // past the end: empty
             EXPECT_EQ(Get(d, 1).GetList("u_knots").GetReal(2), 2.0);
             const Value& deep = Get(d, 3).Attr(0u);
             EXPECT_EQ(deep.Item(0).Item(0).Item(0).Item(0).Count(), 0u);
             EXPECT_TRUE(deep.Item(0).Item(0).Item(0).Item(0).IsList());
         }},
        {"UnsetAndDerived", Wrap("#1=ORIENTED_EDGE('',*,*,#2,.T.);#2=DIRECTION($,());"), Status::Ok,
         [](const Design& d) {
             EXPECT_TRUE(Get(d, 1).Attr("edge_start").IsDerived());
             EXPECT_FALSE(Get(d, 1).IsSet("edge_start"));
             EXPECT_TRUE(Get(d, 2).Attr("name").IsNull());
             EXPECT_TRUE(Get(d, 2).GetList("direction_ratios").Empty());
             EXPECT_EQ(Get(d, 2).GetList("direction_ratios").GetReal(0), 0.0);
             EXPECT_TRUE(Get(d, 1).Attr("no_such_attribute").Kind() == ValueKind::Missing);
         }},
        {"Enumerations", Wrap("#1=X(.T.,.F.,.U.,.UNSPECIFIED.,.t.);"), Status::Ok,
         [](const Design& d) {
             const Instance& x = Get(d, 1);
             EXPECT_EQ(x.Attr(0u).Logic(), Logical::True);
             EXPECT_TRUE(x.Attr(0u).Bool());
             EXPECT_FALSE(x.Attr(1u).Bool(true));
             EXPECT_EQ(x.Attr(2u).Logic(), Logical::Unknown);
             EXPECT_TRUE(x.Attr(2u).Bool(true)); // unknown: the fallback
             EXPECT_EQ(x.Attr(3u).Enum(), "UNSPECIFIED");
             EXPECT_TRUE(x.Attr(4u).Bool());
         }},
        {"Binary", Wrap("#1=X(\"0\",\"3A7F\",\"2ab\");"), Status::Ok,
         [](const Design& d) {
             EXPECT_EQ(Get(d, 1).Attr(0u).Binary(), "0");
             EXPECT_EQ(Get(d, 1).Attr(1u).Binary(), "3A7F");
             EXPECT_EQ(Get(d, 1).Attr(2u).Binary(), "2ab");
         }},
        {"Numbers",
         Wrap("#1=X(1.,-0.5E-3,+2,1E5,-17,0.E+000,99999999999999999999,1E999,-1E999,"
              "1E-999,2.5e3,-0.);"),
         Status::Ok,
         [](const Design& d) {
             const Instance& x = Get(d, 1);
             EXPECT_EQ(x.Attr(0u).Kind(), ValueKind::Real);
             EXPECT_EQ(x.Attr(0u).Real(), 1.0);
             EXPECT_EQ(x.Attr(1u).Real(), -0.0005);
             EXPECT_EQ(x.Attr(2u).Kind(), ValueKind::Integer);
             EXPECT_EQ(x.Attr(2u).Int(), 2);
             EXPECT_EQ(x.Attr(2u).Real(), 2.0); // integers read as reals too
             EXPECT_EQ(x.Attr(3u).Real(), 1e5);
             EXPECT_EQ(x.Attr(4u).Int(), -17);
             EXPECT_EQ(x.Attr(5u).Real(), 0.0);
             EXPECT_EQ(x.Attr(6u).Kind(), ValueKind::Real); // beyond 64 bits
             EXPECT_EQ(x.Attr(6u).Real(), 1e20);
             EXPECT_EQ(x.Attr(7u).Real(), DBL_MAX);
             EXPECT_EQ(x.Attr(8u).Real(), -DBL_MAX);
             EXPECT_EQ(x.Attr(9u).Real(), 0.0);
             EXPECT_EQ(x.Attr(10u).Real(), 2500.0);
             EXPECT_TRUE(std::signbit(x.Attr(11u).Real()));
             EXPECT_EQ(x.Attr(0u).Int(), 1); // a real with no fraction reads as an integer
             EXPECT_EQ(x.Attr(1u).Int(-9), -9);
         }},
        {"StringEscapes",
         Wrap("#1=X('it''s','a\\\\b','\\X\\E9t\\X\\E9','\\X2\\03A903C9\\X0\\ end',"
              "'\\X4\\0001F600\\X0\\','\\S\\i','\\PB\\\\S\\1','\\X2\\D83DDE00\\X0\\',"
              "'C:\\','\\N\\x','\\X2\\D800\\X0\\');"),
         Status::Ok,
         [](const Design& d) {
             const Instance& x = Get(d, 1);
             EXPECT_EQ(x.Attr(0u).String(), "it's");
             EXPECT_EQ(x.Attr(1u).String(), "a\\b");
             EXPECT_EQ(x.Attr(2u).String(), "\xC3\xA9t\xC3\xA9");
             EXPECT_EQ(x.Attr(3u).String(), "\xCE\xA9\xCF\x89 end");
             EXPECT_EQ(x.Attr(4u).String(), "\xF0\x9F\x98\x80");
             EXPECT_EQ(x.Attr(5u).String(), "\xC3\xA9");         // 0x69 + 0x80 in ISO 8859-1
             EXPECT_EQ(x.Attr(6u).String(), "\xC4\x85");         // 0xB1 in ISO 8859-2: a ogonek
             EXPECT_EQ(x.Attr(7u).String(), "\xF0\x9F\x98\x80"); // a surrogate pair
             EXPECT_EQ(x.Attr(8u).String(), "C:\\");             // a lone backslash stays
             EXPECT_EQ(x.Attr(9u).String(), "\\N\\x");
             EXPECT_EQ(x.Attr(10u).String(), "\xEF\xBF\xBD"); // a lone surrogate
         }},
        {"StringBytes",
         Wrap("#1=X('Gr\xC3\xB6\xC3\x9F"
              "e','caf\xE9','line\r\nbreak','tab\there');"),
         Status::Ok,
         [](const Design& d) {
             const Instance& x = Get(d, 1);
             EXPECT_EQ(x.Attr(0u).String(), "Gr\xC3\xB6\xC3\x9F"
                                            "e");           // UTF-8 kept
             EXPECT_EQ(x.Attr(1u).String(), "caf\xC3\xA9"); // ISO 8859-1 byte
             EXPECT_EQ(x.Attr(2u).String(), "linebreak");   // line breaks are not text
             EXPECT_EQ(x.Attr(3u).String(), "tab\there");
         }},
        {"CommentsAnywhere",
         "/* before */ISO-10303-21;/**/HEADER;FILE_SCHEMA((/* in */'AUTOMOTIVE_DESIGN'));"
         "ENDSEC;DATA;/* a ' quote */#1/*x*/=/*y*/X(/*z*/1/*w*/,/**/(2 /* ) */))/*v*/;"
         "ENDSEC;END-ISO-10303-21;/* after",
         Status::Ok,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 1u);
             EXPECT_EQ(Get(d, 1).Attr(1u).Item(0).Int(), 2);
             ASSERT_EQ(d.Schemas().size(), 1u);
             EXPECT_EQ(d.Schemas()[0], "AUTOMOTIVE_DESIGN");
         }},
        {"LineLayouts",
         "ISO-10303-21;\r\nHEADER;\rENDSEC;\r\nDATA;\n#1=X(1,\r\n2);\r#2\n=\nX\n(\n3\n)\n;" +
             std::string("#3=X((") + std::string(200000, '1') + "));\nENDSEC;END-ISO-10303-21;",
         Status::Ok,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 3u);
             EXPECT_EQ(Get(d, 1).Attr(1u).Int(), 2);
             EXPECT_EQ(Get(d, 2).Attr(0u).Int(), 3);
             EXPECT_EQ(Get(d, 3).Attr(0u).Item(0).Kind(), ValueKind::Real); // too long
         }},
        {"CaseOfKeywordsAndNames",
         "iso-10303-21;header;file_schema(('config_control_design'));endsec;data;"
         "#1=Cartesian_Point('',(1.,2.));#2=vertex_point('',#1);endsec;end-iso-10303-21;",
         Status::Ok,
         [](const Design& d) {
             EXPECT_TRUE(Get(d, 1).IsA(type::cartesian_point));
             EXPECT_EQ(Get(d, 2).GetRef("vertex_geometry")->Id(), 1u);
             EXPECT_TRUE(Get(d, 2).IsA("VERTEX"));
             EXPECT_EQ(d.CountOf(type::point), 1u);
         }},
        {"SeveralDataSections",
         "ISO-10303-21;HEADER;ENDSEC;DATA('one',('S'));#1=X(#3);ENDSEC;"
         "ANCHOR;<a>=#1;ENDSEC;DATA;#3=Y('x;y');ENDSEC;END-ISO-10303-21;",
         Status::Ok,
         [](const Design& d) {
             ASSERT_EQ(d.Count(), 2u);
             EXPECT_EQ(d.At(1)->Id(), 3u);
             EXPECT_EQ(Get(d, 1).Attr(0u).Ref(), 3u);
             EXPECT_EQ(d.Resolve(Get(d, 1).Attr(0u))->TypeName(), "y");
         }},
        {"UnknownAndUserDefinedTypes", Wrap("#1=MY_ENTITY(1,#2);#2=!VENDOR_THING('v');"),
         Status::Ok,
         [](const Design& d) {
             EXPECT_TRUE(Get(d, 1).IsA("my_entity"));
             EXPECT_TRUE(Get(d, 1).IsA("MY_ENTITY"));
             EXPECT_FALSE(Get(d, 1).IsA(type::representation_item));
             EXPECT_EQ(Get(d, 1).TypeName(), "my_entity");
             EXPECT_EQ(Get(d, 2).TypeName(), "!vendor_thing");
             EXPECT_EQ(Get(d, 1).Attr(1u).Ref(), 2u);
             EXPECT_EQ(Get(d, 1).Attr("name").Kind(), ValueKind::Missing);
             EXPECT_EQ(d.Instances("my_entity").Count(), 1u);
             EXPECT_EQ(d.Instances("nothing_of_this_name").Count(), 0u);
         }},
        {"SparseInstanceNumbers", Wrap("#1=X(#18446744073709551615);#18446744073709551615=Y();"),
         Status::Ok,
         [](const Design& d) {
             EXPECT_EQ(d.Resolve(Get(d, 1).Attr(0u))->TypeName(), "y");
             EXPECT_EQ(d.Find(2), nullptr);
         }},
        {"ByteOrderMarkAndTrailingText",
         "\xEF\xBB\xBFISO-10303-21;HEADER;ENDSEC;DATA;#1=X();ENDSEC;END-ISO-10303-21;\n"
         "trailing words",
         Status::Ok, [](const Design& d) { EXPECT_EQ(d.Count(), 1u); }},
    };
}

std::vector<Case> ErrorCases() {
    auto messageHasLine = [](std::uint32_t line, const char* words) {
        return [line, words](const Design& d) {
            ASSERT_FALSE(d.Diagnostics().empty());
            EXPECT_EQ(d.Diagnostics()[0].line, line) << d.Message();
            EXPECT_NE(d.Message().find(words), std::string::npos) << d.Message();
            EXPECT_EQ(d.Message().rfind("line " + std::to_string(line) + ": ", 0), 0u)
                << d.Message();
        };
    };
    return {
        {"Empty", "", Status::NotPart21,
         [](const Design& d) { EXPECT_EQ(d.Message(), "the file is empty"); }},
        {"NotAnExchangeFile", "solid cube\nfacet normal 0 0 1\n", Status::NotPart21,
         [](const Design& d) { EXPECT_NE(d.Message().find("ISO-10303-21"), std::string::npos); }},
        {"MissingSemicolon", Wrap("#1=X(1);\n#2=X(2)\n#3=X(3);\n#4=X(4);"), Status::Malformed,
         [=](const Design& d) {
             messageHasLine(10, "#2: expected ';'")(d);
             EXPECT_EQ(d.Count(), 2u); // #2 and #3 are lost together, #4 is read
             EXPECT_NE(d.Find(4), nullptr);
         }},
        {"TrailingComma", Wrap("#1=X(1,);\n#2=X(2);"), Status::Malformed,
         [=](const Design& d) {
             messageHasLine(8, "after ','")(d);
             EXPECT_NE(d.Message().find("#1"), std::string::npos);
             EXPECT_EQ(d.Count(), 1u);
         }},
        {"MissingComma", Wrap("#1=X(1 2);"), Status::Malformed,
         messageHasLine(8, "expected ',' or ')'")},
        {"UnbalancedParentheses", Wrap("#1=X((1,2);\n#2=X(2);"), Status::Malformed,
         [](const Design& d) { EXPECT_EQ(d.Count(), 1u); }},
        {"DuplicateNumber", Wrap("#1=X(1);\n#1=X(2);"), Status::Malformed,
         [=](const Design& d) {
             messageHasLine(9, "#1 is defined again")(d);
             ASSERT_EQ(d.Count(), 1u);
             EXPECT_EQ(d.Find(1)->Attr(0u).Int(), 1);
         }},
        {"TypedValueOfTwo", Wrap("#1=X(LENGTH_MEASURE(1.,2.));"), Status::Malformed,
         messageHasLine(8, "exactly one value")},
        {"BadBinary", Wrap("#1=X(\"5F\");#2=X(\"1FG\");#3=X(3);"), Status::Malformed,
         [](const Design& d) {
             EXPECT_EQ(d.Diagnostics().size(), 2u);
             EXPECT_EQ(d.Count(), 1u);
         }},
        {"BadCharacter", Wrap("#1=X(1,@);\n#2=X(&);\n#3=X(\x01\x7F);"), Status::Malformed,
         [](const Design& d) {
             ASSERT_EQ(d.Diagnostics().size(), 3u);
             EXPECT_NE(d.Diagnostics()[2].message.find("0x7F"), std::string::npos);
         }},
        {"BadEnumeration", Wrap("#1=X(.T);#2=X(.1.);"), Status::Malformed,
         [](const Design& d) { EXPECT_EQ(d.Diagnostics().size(), 2u); }},
        {"BadInstanceNumber", Wrap("#=X();#99999999999999999999=X();#x=X();#5 X();"),
         Status::Malformed, [](const Design& d) { EXPECT_EQ(d.Diagnostics().size(), 4u); }},
        {"DeepNesting", Wrap("#1=X(" + std::string(100000, '(') + ");#2=X();"), Status::Malformed,
         [](const Design& d) {
             EXPECT_NE(d.Message().find("nested too deeply"), std::string::npos);
             EXPECT_NE(d.Find(2), nullptr);
         }},
        {"ManyErrors", Wrap([] {
             std::string s;
             for (int i = 0; i < 300; ++i) {
                 s += "#" + std::to_string(i + 1) + "=X(,);\n";
             }
             return s;
         }()),
         Status::Malformed,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 0u);
             EXPECT_EQ(d.Diagnostics().back().message, "200 further errors");
         }},
        {"UnknownSection", "ISO-10303-21;HEADER;ENDSEC;BOGUS;DATA;#1=X();ENDSEC;END-ISO-10303-21;",
         Status::Malformed,
         [](const Design& d) {
             EXPECT_NE(d.Message().find("unknown section BOGUS"), std::string::npos);
             EXPECT_EQ(d.Count(), 1u);
         }},
        {"TruncatedInRecord", CutAfter(Wrap("#1=X(1);\n#2=X(2);\n#3=X((3,4),"), "#3=X((3,"),
         Status::Truncated,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 2u);
             EXPECT_NE(d.Message().find("ends inside the record of #3"), std::string::npos);
         }},
        {"TruncatedInString", CutAfter(Wrap("#1=X(1);\n#2=X('abc"), "'ab"), Status::Truncated,
         [](const Design& d) { EXPECT_EQ(d.Count(), 1u); }},
        {"TruncatedInComment", CutAfter(Wrap("#1=X(1);/* note"), "/* no"), Status::Truncated,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 1u);
             EXPECT_NE(d.Message().find("comment"), std::string::npos);
         }},
        {"TruncatedInHeader", "ISO-10303-21;\nHEADER;\nFILE_NAME('a',", Status::Truncated,
         [](const Design& d) { EXPECT_EQ(d.Diagnostics()[0].line, 3u); }},
        {"NoEndOfFile", "ISO-10303-21;HEADER;ENDSEC;DATA;#1=X();ENDSEC;", Status::Truncated,
         [](const Design& d) {
             EXPECT_EQ(d.Count(), 1u);
             EXPECT_NE(d.Message().find("before END-ISO-10303-21"), std::string::npos);
         }},
    };
}

class Syntax : public testing::TestWithParam<Case> {};
class SyntaxErrors : public testing::TestWithParam<Case> {};

void Check(const Case& c) {
    const auto d = Design::Parse(c.text);
    EXPECT_EQ(d->GetStatus(), c.status) << StatusText(d->GetStatus()) << ": " << d->Message();
    if (c.status == Status::Ok) {
        EXPECT_TRUE(d->Diagnostics().empty()) << d->Message();
    }
    c.check(*d);
}

TEST_P(Syntax, Read) {
    Check(GetParam());
}
TEST_P(SyntaxErrors, Reported) {
    Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Part21, Syntax, testing::ValuesIn(FeatureCases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Part21, SyntaxErrors, testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// \S\ characters under each \P?\ page: the upper halves of ISO 8859-2 to
// -9, with the positions a page leaves unassigned read as U+FFFD.
TEST(StringCodePages, UpperHalvesOfEveryPage) {
    using partcourier::p21::AppendUtf8;
    using partcourier::p21::DecodeString;
    struct Case {
        const char* raw;
        char32_t cp;
    };
    const Case cases[] = {
        {"\\S\\!", 0x00A1},       {"\\PA\\\\S\\!", 0x00A1}, {"\\PB\\\\S\\!", 0x0104},
        {"\\PC\\\\S\\!", 0x0126}, {"\\PC\\\\S\\%", 0xFFFD}, {"\\PD\\\\S\\\"", 0x0138},
        {"\\PE\\\\S\\p", 0x2116}, {"\\PF\\\\S\\!", 0xFFFD}, {"\\PF\\\\S\\A", 0x0621},
        {"\\PG\\\\S\\$", 0x20AC}, {"\\PH\\\\S\\`", 0x05D0}, {"\\PH\\\\S\\}", 0x200E},
        {"\\PI\\\\S\\P", 0x011E}, {"\\PB\\\\S\\ ", 0x00A0},
    };
    for (const Case& c : cases) {
        std::string got, want;
        DecodeString(c.raw, got);
        AppendUtf8(c.cp, want);
        EXPECT_EQ(got, want) << c.raw;
    }
}

} // namespace
