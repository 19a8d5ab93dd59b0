// The VRML 1.0 reader on small texts: the syntax it takes, the errors it
// reports and the trees it builds.
#include <gtest/gtest.h>

#include <string>

#include "dvtestkit/Deep.h"
#include "qvfile/QvReader.h"

using namespace qv;

namespace {

// Ends with the newline that closes the header line, so a case can append its nodes directly.
// Cases about the header itself write their own.
const std::string kHead = "#VRML V1.0 ascii\n";

// Joins the messages, one to a line, for the output of a failed check.
std::string Errors(const QvReadResult& r) {
    std::string text;
    for (const std::string& e : r.errors)
        text += e + "\n";
    return text;
}

struct ReadCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::string text;
    bool ok;
    const char* error; // part of the first error, or ""
};

class Reads : public testing::TestWithParam<ReadCase> {};

// The outcome is compared in each case, the message just where the case gives one. An empty error
// with ok false, as in image_cut_short, asks for a failure and leaves its wording open.
TEST_P(Reads, AsTheSyntaxSays) {
    const ReadCase& c = GetParam();
    const QvReadResult r = ReadVrml1(c.text);
    EXPECT_EQ(r.ok, c.ok) << Errors(r);
    if (*c.error) {
        // An assertion and not an expectation, because the next line reads the first element.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << Errors(r);
    }
}

// Some cases turn on their numbers. "1." with forty digits is 42 characters, over the 31 allowed;
// 1e99 does not fit a float, nor 99999999999 a 32-bit integer. In use_brace_glued the name after
// USE runs on through the brace, so "A}" is looked up and not "A".
INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    testing::Values(
        ReadCase{"header_only", kHead, true, ""},
        ReadCase{"crlf_header", "#VRML V1.0 ascii\r\nCube {}\r\n", true, ""},
        ReadCase{"header_trailing_blank", "#VRML V1.0 ascii \nCube {}", false,
                 "File does not have a valid header string"},
        ReadCase{"no_header", "Cube {}", false, "File does not have a valid header string"},
        ReadCase{"empty", "", false, "File does not have a valid header string"},
        ReadCase{"two_numbers_without_comma", kHead + "Material { transparency [0.5 0.2] }", false,
                 "Expected ',' or ']' but got '0' while reading value 1"},
        ReadCase{"use_brace_glued", kHead + "Separator { DEF A Cube {} USE A}", false,
                 "Unknown reference \"A}\""},
        ReadCase{"closing_brace_at_top", kHead + "}", false,
                 "Extra characters ('}') found in input"},
        ReadCase{"def_without_class", kHead + "DEF A {", false, "Invalid definition of A"},
        ReadCase{"missing_brace", kHead + "Cube width 2", false, "Expected '{'"},
        ReadCase{"cut_short", kHead + "Separator { Cube { width 2 ", false,
                 "Expected '}'; got EOF"},
        ReadCase{"bool_two", kHead + "PointLight { on 2 }", false, "Illegal value for QvSFBool: 2"},
        ReadCase{"bad_enum", kHead + "ShapeHints { vertexOrdering SIDEWAYS }", false,
                 "Unknown QvSFEnum enumeration value \"SIDEWAYS\""},
        ReadCase{"bad_mask", kHead + "Cone { parts (SIDES|TOP) }", false,
                 "Unknown QvSFBitMask bit mask value \"TOP\""},
        ReadCase{"long_number", kHead + "Cube { width 1." + std::string(40, '1') + " }", false,
                 "Number longer than 31 characters"},
        ReadCase{"huge_number", kHead + "Cube { width 1e99 }", false, "out of range"},
        ReadCase{"huge_index", kHead + "IndexedFaceSet { coordIndex [ 99999999999 ] }", false,
                 "out of range"},
        ReadCase{"bad_declaration", kHead + "Cube { fields [ SFWhat width ] }", false,
                 "Bad field declarations for node"},
        ReadCase{"image_too_large", kHead + "Texture2 { image 30000 30000 9 }", false,
                 "is not an image"},
        ReadCase{"image_cut_short", kHead + "Texture2 { image 30000 30000 3 1 2 3 }", false, ""},
        ReadCase{"deep_nesting",
                 [] {
                     std::string t = kHead;
                     // The separators are left open on purpose: the depth check has to stop the
                     // reading before the end of the text is reached, or the message would be
                     // about a brace.
                     for (int i = dvtest::LevelsBeyondTheStack(); i > 0; --i)
                         t += "Separator {";
                     return t;
                 }(),
                 false, "nested too deeply for the stack"},
        // Other browsers' classes pass without failing the world.
        ReadCase{"unknown_class", kHead + "Group { Fog { color 1 0 0 range [1, 2] } Cube {} }",
                 true, ""},
        ReadCase{"comment_to_eof", kHead + "Cube {} # the end", true, ""}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// The cast is unchecked, so the node passed in must be a group, and i must be one of its children.
const QvNode* Child(const QvNode* n, int i) {
    return static_cast<const QvGroup*>(n)->getChild(i);
}

TEST(Reader, ListsSingleValuesAndTildes) {
    // Covers the forms a list can take: brackets with a comma at the end, a bare value that makes
    // a list of one, empty brackets, and a tilde in place of a value.
    const QvReadResult r = ReadVrml1(kHead + "Group { Material { transparency [0.5, 0.25,] "
                                             "diffuseColor 1 0 0 ambientColor [] shininess ~ } "
                                             "Cube { width 3 ~ } }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const auto* m = static_cast<const QvMaterial*>(Child(r.tree.root, 0));
    ASSERT_EQ(m->transparency.values.size(), 2u); // a comma before "]" ends the list
    EXPECT_FLOAT_EQ(m->transparency.values[1][0], 0.25f);
    ASSERT_EQ(m->diffuseColor.values.size(), 1u); // the default list replaced
    EXPECT_FLOAT_EQ(m->diffuseColor.values[0][0], 1.0f);
    // Empty brackets are a value of their own: the list becomes empty and does not fall back to
    // the default.
    EXPECT_TRUE(m->ambientColor.values.empty());
    // A tilde alone marks the field as ignored and leaves the default in it, here 0.2. After a
    // value, as in "width 3 ~", the field is ignored as well but no longer default.
    EXPECT_TRUE(m->shininess.isDefault() && m->shininess.isIgnored());
    EXPECT_FLOAT_EQ(m->shininess.values[0][0], 0.2f);
    const auto* c = static_cast<const QvCube*>(Child(r.tree.root, 1));
    EXPECT_FLOAT_EQ(c->width[0], 3.0f);
    EXPECT_TRUE(c->width.isIgnored());
    EXPECT_FALSE(c->width.isDefault());
}

TEST(Reader, IntegersTakeTheirBaseFromTheText) {
    const QvReadResult r =
        ReadVrml1(kHead + "Group { PointSet { startIndex 0x1F numPoints 010 } }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const auto* p = static_cast<const QvPointSet*>(Child(r.tree.root, 0));
    // 0x1F is 16 + 15 = 31, and the leading zero makes 010 octal, which is 8.
    EXPECT_EQ(p->startIndex.value, 31);
    EXPECT_EQ(p->numPoints.value, 8);
    // An upper-case X is not hexadecimal: 0, then "X1F" is passed over as
    // another browser's field.
    const QvReadResult x = ReadVrml1(kHead + "PointSet { startIndex 0X1F }");
    ASSERT_TRUE(x.ok) << Errors(x);
    EXPECT_EQ(static_cast<const QvPointSet*>(x.tree.root)->startIndex.value, 0);
    EXPECT_EQ(x.passedOver.at("unknown field X1F of PointSet"), 1);
}

TEST(Reader, DefaultsAsTheClassesGiveThem) {
    const QvReadResult r = ReadVrml1(kHead + "Group { Cone {} Cylinder {} FontStyle {} "
                                             "AsciiText { string [\"a\", \"b\"] } Material {} }");
    ASSERT_TRUE(r.ok) << Errors(r);
    // The defaults have a bit set for each part: 3 for the two parts of a cone, 7 for the three of
    // a cylinder.
    EXPECT_EQ(static_cast<const QvCone*>(Child(r.tree.root, 0))->parts.value, 3);
    EXPECT_EQ(static_cast<const QvCylinder*>(Child(r.tree.root, 1))->parts.value, 7);
    const auto* f = static_cast<const QvFontStyle*>(Child(r.tree.root, 2));
    EXPECT_EQ(f->family.value, 0);
    EXPECT_EQ(f->style.value, 0);
    EXPECT_EQ(static_cast<const QvAsciiText*>(Child(r.tree.root, 3))->string.values.size(), 2u);
    const auto* m = static_cast<const QvMaterial*>(Child(r.tree.root, 4));
    // A Material without fields still has a diffuse colour of 0.2, unlike a world without a
    // Material, which the converter shows in its own grey.
    EXPECT_FLOAT_EQ(m->diffuseColor.values[0][0], 0.2f);
}

TEST(Reader, ReferencesNameTheSameNode) {
    const QvReadResult r = ReadVrml1(kHead + "Group { DEF A Cube {} USE A DEF A Sphere {} USE A "
                                             "DEF B Separator { USE B } }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const QvNode* root = r.tree.root;
    // USE gives the same pointer and not a copy. A second DEF of a name takes over from there on,
    // while nodes found through the first keep what they have.
    EXPECT_EQ(Child(root, 0), Child(root, 1));
    EXPECT_EQ(Child(root, 3), Child(root, 2)); // the later definition
    EXPECT_EQ(Child(root, 2)->kind, QvKind::Sphere);
    // The name B is entered before the body is read, so the USE inside finds the separator still
    // being read. The tree then has a loop, and a plain recursive walk over it would not end.
    const QvNode* b = Child(root, 4);
    EXPECT_EQ(Child(b, 0), b);          // a separator that holds itself
    // The four are the Cube, the Sphere, the Separator and the outer Group; the three USE words
    // add none.
    EXPECT_EQ(r.tree.nodes.size(), 4u); // each node once
}

TEST(Reader, NamesAreCleanedButReferencesKeepTheirText) {
    // The text in the file is 1\ab. The node's name gets an underscore before the leading digit
    // and another for the backslash, but USE has to match the name as the file spells it.
    const QvReadResult r = ReadVrml1(kHead + "Group { DEF 1\\ab Cube {} USE 1\\ab }");
    ASSERT_TRUE(r.ok) << Errors(r);
    EXPECT_EQ(Child(r.tree.root, 0)->name(), "_1_ab");
    EXPECT_EQ(Child(r.tree.root, 1), Child(r.tree.root, 0));
}

TEST(Reader, GroupsTakeChildrenAfterTheirFields) {
    const QvReadResult r =
        ReadVrml1(kHead + "Separator { renderCulling ON Switch { whichChild 1 Cube {} Sphere {} } "
                          "WWWInline { name \"x.wrl\" Cube {} } NULL }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const auto* s = static_cast<const QvGroup*>(r.tree.root);
    // The two are the Switch and the WWWInline, which takes children like other groups.
    ASSERT_EQ(s->getNumChildren(), 2); // NULL ends the children
    EXPECT_EQ(static_cast<const QvSwitch*>(s->getChild(0))->whichChild.value, 1);
    // whichChild picks a child for the walk and not for the reading, so both children are in the
    // tree.
    EXPECT_EQ(static_cast<const QvGroup*>(s->getChild(0))->getNumChildren(), 2);
    EXPECT_EQ(static_cast<const QvGroup*>(s->getChild(1))->getNumChildren(), 1);
}

TEST(Reader, DeclaredClassesAndOtherWriters) {
    const QvReadResult r =
        ReadVrml1(kHead + "Group { ExtendedMaterial { fields [ MFString isA, MFColor "
                          "diffuseColor ] isA [\"Material\"] diffuseColor 1 0 0 } "
                          "Cube { fields [ SFFloat width ] width 10 } "
                          "LOD { range [ 10, 20 ] center 1 0 0 Cube {} Sphere {} } "
                          "Text3 { string \"x\" } }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const QvNode* root = r.tree.root;
    // ExtendedMaterial declares its fields, so its body is read by them and it is not counted as
    // passed over. Text3 below declares none, so its body is skipped and counted.
    EXPECT_EQ(Child(root, 0)->kind, QvKind::Unknown);
    EXPECT_EQ(Child(root, 0)->className, "ExtendedMaterial");
    // A known class may declare a field it already has; the value still lands in the class's own
    // member.
    EXPECT_FLOAT_EQ(static_cast<const QvCube*>(Child(root, 1))->width[0], 10.0f);
    EXPECT_EQ(Child(root, 2)->kind, QvKind::LevelOfDetail);
    EXPECT_EQ(static_cast<const QvGroup*>(Child(root, 2))->getNumChildren(), 2);
    EXPECT_EQ(r.passedOver.at("node of the unknown class Text3"), 1);
}

// Fields other browsers add are passed over with their values and counted.
TEST(Reader, OtherBrowsersFieldsArePassedOver) {
    const QvReadResult r = ReadVrml1(
        kHead + "Separator { WWWInline { name \"a.wrl\" separate TRUE } Texture2 { filename "
                "\"x.png\" alphaChannel \"TEST\" wrapT CLAMP } Cube { size 2 3 [1, 2] depth 4 "
                "} }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const QvNode* root = r.tree.root;
    // Passing over a field must stop at the next one: the three children and the fields wrapT and
    // depth, which follow unknown ones, have to come through.
    ASSERT_EQ(static_cast<const QvGroup*>(root)->getNumChildren(), 3);
    EXPECT_EQ(static_cast<const QvTexture2*>(Child(root, 1))->wrapT.value, 1);
    EXPECT_FLOAT_EQ(static_cast<const QvCube*>(Child(root, 2))->depth[0], 4.0f);
    EXPECT_EQ(r.passedOver.at("unknown field separate of WWWInline"), 1);
    EXPECT_EQ(r.passedOver.at("unknown field alphaChannel of Texture2"), 1);
    // The value "2 3 [1, 2]" is several tokens and a list, yet it counts as one field.
    EXPECT_EQ(r.passedOver.at("unknown field size of Cube"), 1);
}

TEST(Reader, SeveralTopNodesReadAsOneGroup) {
    const QvReadResult r = ReadVrml1(kHead + "Cube {} Translation { translation 2 0 0 } Sphere {}");
    ASSERT_TRUE(r.ok) << Errors(r);
    // A Group and not a Separator, so in the converter the Translation acts on the Sphere after it
    // but not on the Cube before it.
    ASSERT_EQ(r.tree.root->kind, QvKind::Group);
    EXPECT_EQ(static_cast<const QvGroup*>(r.tree.root)->getNumChildren(), 3);
}

TEST(Reader, TextureWithAFileNameCountsItsImageAsNotGiven) {
    const QvReadResult r =
        ReadVrml1(kHead + "Group { Texture2 { filename \"a.png\" image 1 1 3 0xFF0000 } "
                          "Texture2 { image 2 1 1 0x10 0x20 } }");
    ASSERT_TRUE(r.ok) << Errors(r);
    const auto* a = static_cast<const QvTexture2*>(Child(r.tree.root, 0));
    // The file name takes precedence: the image counts as default although its pixels were read
    // and kept.
    EXPECT_TRUE(a->image.isDefault());
    // A pixel of three components is one number with the first component in its highest byte, so
    // 0xFF0000 gives FF, 0, 0. With one component, as in the second texture, each number gives one
    // byte.
    EXPECT_EQ(a->image.pixels, (std::vector<uint8_t>{0xFF, 0, 0}));
    const auto* b = static_cast<const QvTexture2*>(Child(r.tree.root, 1));
    EXPECT_FALSE(b->image.isDefault());
    EXPECT_EQ(b->image.pixels, (std::vector<uint8_t>{0x10, 0x20}));
}

} // namespace
