// The parser on small texts: statements build the expected graph, and
// broken texts are reported with their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Parser.h"
#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeScript.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/Deep.h"
#include "vrmlscene/VrmlNodeGroup.h"

namespace fs = std::filesystem;

namespace {

struct Broken {
    const char* text;
    const char* message; // the whole "Error near line" text expected
};

const Broken kBroken[] = {
    {"Group {\n  children [\n    Shape { }\n  \n", "Error near line 5: parse error\n"},
    {"Transform { translation 1 2 }\n", "Error near line 1: parse error\n"},
    {"\n\nTransform { translation 1 2 x }", "Error near line 3: parse error\n"},
    {"Shape { geometry Box { size 1 1 1 } } }", "Error near line 1: parse error\n"},
    {"DEF Group { }", "Error near line 1: parse error\n"},
    {"WorldInfo { title \"bad \\t escape\" }", "Error near line 1: parse error\n"},
    {"Group {\n\n  bboxSize 1 1\n}", "Error near line 4: parse error\n"},
    {"ROUTE A.x TO\n", "Error near line 2: parse error\n"},
    {"PROTO P [ field SFFloat f \"x\" ] { }", "Error near line 1: parse error\n"},
    {"PROTO P [ field Bogus f 1 ] { }",
     "Error near line 1: invalid field type: Bogus\nError near line 1: parse error\n"},
    {"Frobnicator { }", "Error near line 1: Unknown node type 'Frobnicator'\n"},
    {"Frobnicator {\n size 1 }",
     "Error near line 1: Unknown node type 'Frobnicator'\nError near line 2: parse error\n"},
    {"Box { radius 1 }",
     "Error near line 1: Box nodes do not have radius fields/eventIns/eventOuts\n"
     "Error near line 1: parse error\n"},
    {"WorldInfo { title 12 }", "Error near line 1: SFString missing open-quote\n"},
    {"Transform { translation IS t }",
     "Error near line 1: IS statement (t) must be in a PROTO or Script.\n"},
    {"DEF A Group { }\nROUTE A.children_changed TO B.set_children",
     "Error near line 2: invalid destination node name \"B\" in ROUTE statement.\n"},
    {"ROUTE B.x TO A.y", "Error near line 1: invalid source node name \"B\" in ROUTE statement.\n"},
    {"Group { eventIn SFBool go }", "Error near line 1: interface declaration outside of Script\n"},
    {"DEF A Group { children [ USE A ] }",
     "Error near line 1: USE A inside the definition of A: refused\n"},
};

std::string Errors(const std::string& text, int* nodes = nullptr) {
    vst::Messages log;
    vst::Parsed p(text);
    if (nodes)
        *nodes = p.size();
    return log.text;
}

} // namespace

TEST(Parser, BrokenTextsAreReportedWithTheirLine) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(Errors(b.text), b.message);
    }
}

// 100,000 faults of one kind in a world: the first few are told, then how
// many more there were, once; a fault of another kind is told as before.
TEST(Parser, AFloodOfOneFaultIsCountedNotWritten) {
    const fs::path dir = fs::path(DV_TEST_TMP) / "vrml flood";
    fs::create_directories(dir);
    const fs::path world = dir / "brackets.wrl";
    std::ofstream(world) << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord "
                            "Coordinate { point [ "
                         <<
        [] {
            std::string s;
            for (int i = 0; i < 100000; ++i)
                s += "[ ";
            return s;
        }() << "0 0 0 ] } } }\nWorldInfo { title 12 }\n";
    vst::Messages log;
    VrmlScene scene;
    scene.load(world.string().c_str());
    size_t lines = 0;
    for (char c : log.text)
        lines += c == '\n';
    EXPECT_LE(lines, size_t(VrmlServices::kShownOfAKind + 3)) << log.text;
    EXPECT_TRUE(log.has("(99990 more like this: Error near line 2: Double [)\n")) << log.text;
    EXPECT_TRUE(log.has("Error near line 3: SFString missing open-quote\n")) << log.text;
    // The next stretch counts afresh.
    log.text.clear();
    scene.load(world.string().c_str());
    EXPECT_TRUE(log.has("(99990 more like this")) << log.text;
}

TEST(Parser, NodesBeforeASyntaxErrorStayAndTheNextParseStartsClean) {
    int nodes = 0;
    EXPECT_EQ(Errors("Group { }\nShape { }\n{", &nodes), "Error near line 3: parse error\n");
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(Errors("Group { }", &nodes), "");
    EXPECT_EQ(nodes, 1);
}

TEST(Parser, DocumentsNeedTheVrml97Header) {
    std::filesystem::path dir = dvtest::FreshDir("vrml header");
    struct Case {
        const char* text;
        int nodes;
        const char* error;
    } cases[] = {
        {"#VRML V2.0 utf8\nGroup { }\n", 1, ""},
        {"# a comment first\n#VRML V2.0 utf8 with more\nGroup { }\n", 1, ""},
        {"#VRML V1.0 ascii\nSeparator { }\n", 0, "Error near line 2: parse error\n"},
        {"Group { }\n", 0, "Error near line 1: parse error\n"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir / "a.wrl") << c.text;
        vst::Messages log;
        VrmlNameTable table;
        Doc doc((dir / "a.wrl").c_str());
        std::unique_ptr<VrmlMFNode> nodes(readWRL(&doc, &table));
        EXPECT_EQ(nodes ? nodes->size() : 0, c.nodes);
        EXPECT_EQ(log.text, c.error);
    }
}

TEST(Parser, DefAndUse) {
    vst::Parsed top("DEF A Transform { } USE A");
    EXPECT_EQ(top.size(), 1);
    vst::Parsed list("DEF A Transform { } Group { children [ USE A USE A Shape { } ] }");
    ASSERT_EQ(list.size(), 2);
    auto* g = list[1]->toGroup();
    ASSERT_EQ(g->childCount(), 3);
    EXPECT_EQ(g->childAt(0), list[0]);
    EXPECT_EQ(g->childAt(1), list[0]);
    vst::Messages log;
    vst::Parsed unknown("Group { children USE Nobody }");
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(unknown[0]->toGroup()->childCount(), 0);
    // The first of two nodes of one name keeps it.
    vst::Parsed twice("DEF X Box { } DEF X Sphere { }");
    EXPECT_EQ(vst::TypeOf(twice.find("X")), "Box");
}

TEST(Parser, FieldValues) {
    vst::Parsed p(R"(
        Shape { geometry IndexedFaceSet {
            coordIndex [ 0 1 2 ] texCoordIndex [ 0 1 2 ] colorIndex 4
            coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } } }
        DEF S Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 -1 ] } }
        Transform { translation 1, 2, 3 rotation 0 1 # axis
                    0 1.5 }
        PixelTexture { image 1 1 3 0xFF0000 }
        WorldInfo { info "one" }
        WorldInfo { info [ ] }
        Shape { appearance NULL })");
    ASSERT_EQ(p.size(), 7);
    auto* ifs = vst::Value(p[0], "geometry")->toSFNode()->get();
    auto* ci = vst::Value(ifs, "coordIndex")->toMFInt32();
    EXPECT_EQ(ci->size(), 4);
    EXPECT_EQ(ci->get()[3], -1);
    EXPECT_EQ(vst::Value(ifs, "texCoordIndex")->toMFInt32()->size(), 3);
    EXPECT_EQ(vst::Value(ifs, "colorIndex")->toMFInt32()->size(), 1);
    auto* pts = vst::Value(vst::Value(ifs, "coord")->toSFNode()->get(), "point")->toMFVec3f();
    EXPECT_EQ(pts->size(), 3);
    auto* ifs2 = vst::Value(p[1], "geometry")->toSFNode()->get();
    EXPECT_EQ(vst::Value(ifs2, "coordIndex")->toMFInt32()->size(), 4);
    EXPECT_EQ(vst::Value(p[2], "translation")->toSFVec3f()->z(), 3);
    EXPECT_FLOAT_EQ(vst::Value(p[2], "rotation")->toSFRotation()->r(), 1.5f);
    auto* img = vst::Value(p[3], "image")->toSFImage();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels()[0], 255);
    EXPECT_EQ(img->pixels()[1], 0);
    EXPECT_EQ(vst::Value(p[4], "info")->toMFString()->size(), 1);
    EXPECT_EQ(vst::Value(p[5], "info")->toMFString()->size(), 0);
    const VrmlField* appearance = vst::Value(p[6], "appearance");
    EXPECT_TRUE(!appearance || !appearance->toSFNode()->get());
}

TEST(Parser, Routes) {
    vst::Parsed p(R"(
        DEF T TimeSensor { }
        DEF I PositionInterpolator { }
        DEF X Transform { }
        ROUTE T.fraction_changed TO I.set_fraction
        ROUTE I.value_changed TO X.set_translation
        ROUTE I.value_changed TO X.set_translation)");
    VrmlNode* t = p.find("T");
    VrmlNode* i = p.find("I");
    ASSERT_EQ(t->routes().size(), 1u);
    EXPECT_EQ(t->routes()[0].toNode, i);
    EXPECT_EQ(t->routes()[0].toEventIn, "set_fraction");
    EXPECT_EQ(i->routes().size(), 1u); // the same route twice is one
}

TEST(Parser, ProtoWithIs) {
    vst::Messages log;
    vst::Parsed p(R"(
        PROTO Ball [ field SFFloat r 1  exposedField SFColor c 1 0 0
                     eventIn SFVec3f set_at  eventOut SFVec3f at_changed ] {
            DEF T Transform { set_translation IS set_at translation_changed IS at_changed
                children Shape {
                    appearance Appearance { material Material { diffuseColor IS c } }
                    geometry Sphere { radius IS r } } }
        }
        DEF B1 Ball { }
        DEF B2 Ball { r 3 }
        DEF D PositionInterpolator { }
        ROUTE B1.at_changed TO D.set_fraction)");
    EXPECT_EQ(log.text, "");
    VrmlNodeType* ball = p.table.findType("Ball");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->hasExposedField("c"), SFCOLOR);
    ASSERT_EQ(ball->fieldIS("r")->size(), 1u);
    EXPECT_EQ(ball->fieldIS("r")->front().fieldName, "radius");

    VrmlScene scene;
    auto* table = new VrmlNameTable();
    std::unique_ptr<VrmlMFNode> nodes(readString(R"(
        PROTO Ball [ field SFFloat r 1 eventOut SFVec3f at_changed ] {
            DEF T Transform { translation_changed IS at_changed
                children Shape { geometry Sphere { radius IS r } } } }
        DEF B1 Ball { }
        DEF B2 Ball { r 3 }
        DEF D PositionInterpolator { }
        ROUTE B1.at_changed TO D.set_fraction)",
                                                 table));
    scene.replaceWorld(*nodes, table);
    auto radius = [](VrmlNode* instance) {
        VrmlNodeGroup* t = instance->toGroup(); // the body's Transform copy
        EXPECT_EQ(vst::TypeOf(t), "Transform");
        auto* geometry = t ? vst::Value(t->childAt(0), "geometry") : nullptr;
        auto* sphere = geometry ? geometry->toSFNode()->get() : nullptr;
        auto* r = sphere ? vst::Value(sphere, "radius") : nullptr;
        return r ? r->toSFFloat()->get() : -1.f;
    };
    VrmlNode* b1 = table->findNode("B1");
    VrmlNode* b2 = table->findNode("B2");
    EXPECT_EQ(b1->toProto(), b1);
    EXPECT_FLOAT_EQ(radius(b1), 1); // the default through IS
    EXPECT_FLOAT_EQ(radius(b2), 3); // the instance's own value
    EXPECT_NE(b1->toGroup(), b2->toGroup());
    EXPECT_EQ(b1->getField("never"), nullptr);
    // The instance's route leaves from the body's copy.
    VrmlNode* copy = b1->toProto()->instanceTable()->findNode("T");
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->routes().size(), 1u);
    EXPECT_EQ(copy->routes()[0].fromEventOut, "translation_changed");
    EXPECT_EQ(copy->routes()[0].toNode, table->findNode("D"));
}

TEST(Parser, NestedProtosAndRepeatedNames) {
    vst::Messages log;
    vst::Parsed p(R"(
        PROTO Outer [ field SFFloat s 2 ] {
            PROTO Inner [ field SFFloat s 1 ] { Box { } }
            Group { children Inner { s IS s } }
        }
        PROTO Outer [ ] { Sphere { } }
        Outer { })");
    EXPECT_EQ(log.text, "Warning: PROTO Outer already defined\n");
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.table.findType("Inner"), nullptr); // it lives in Outer's scope
    VrmlNodeType* outer = p.table.findType("Outer");
    ASSERT_TRUE(outer->scope());
    EXPECT_TRUE(outer->scope()->findType("Inner"));
    EXPECT_TRUE(outer->scope()->findType("Outer")); // parents are seen
    EXPECT_TRUE(outer->scope()->findType("Box"));   // and the built-in types
    EXPECT_TRUE(p[0]->toGroup());                   // the first Outer is used
}

TEST(Parser, ExternProtoDeclaresItsInterface) {
    vst::Messages log;
    vst::Parsed p("EXTERNPROTO Far [ field SFFloat r exposedField MFNode kids ] [ \"urn:x\" "
                  "\"far.wrl#Far\" ]\n"
                  "Far { r 2 }");
    EXPECT_EQ(log.text, "");
    VrmlNodeType* t = p.table.findType("Far");
    ASSERT_TRUE(t && t->urls());
    EXPECT_EQ(t->urls()->size(), 2);
    EXPECT_EQ(t->hasExposedField("kids"), MFNODE);
    ASSERT_EQ(p.size(), 1);
    EXPECT_FLOAT_EQ(p[0]->getField("r")->toSFFloat()->get(), 2);
}

TEST(Parser, ScriptInterfaces) {
    vst::Messages log;
    vst::Parsed p(R"(
        DEF S Script {
            eventIn SFFloat tick
            eventOut SFVec3f place
            field SFNode other NULL
            field MFFloat weights [ 1 2 ]
            url "javascript: function tick(v) { }"
        })");
    EXPECT_EQ(log.text, "");
    VrmlNodeScript* s = p.find("S")->toScript();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->eventIns().size() + s->eventOuts().size() + s->fields().size(), 4u);
    EXPECT_EQ(s->hasEventOut("place"), SFVEC3F);
    EXPECT_EQ(s->fieldValue("weights")->toMFFloat()->size(), 2);
    EXPECT_EQ(s->url().size(), 1);
}

// Every recursive path is bounded by the stack: nested nodes, nested
// prototypes, and nodes in prototypes' defaults (which start a node stack of
// their own).
TEST(Parser, DeepNestingEndsTheParse) {
    struct Case {
        const char* name;
        const char* open;
    } cases[] = {
        {"nodes", "Group { children "},
        {"prototypes", "PROTO P [ ] { "},
        {"defaults", "PROTO P [ field SFNode n Group { "},
    };
    for (const Case& c : cases) {
        std::string deep;
        for (int i = dvtest::LevelsBeyondTheStack(); i > 0; --i)
            deep += c.open;
        vst::Messages log;
        vst::Parsed p(deep);
        EXPECT_TRUE(log.has("nested too deeply for the reader's stack")) << c.name;
        EXPECT_EQ(p.size(), 0) << c.name;
    }
    // Within the bound a nested prototype still reads.
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "PROTO P [ ] { ";
    nested += "Group { }";
    for (int i = 0; i < 100; ++i)
        nested += " }";
    vst::Messages log;
    vst::Parsed p(nested + " Group { }");
    EXPECT_FALSE(log.has("too deeply")) << log.text;
    EXPECT_EQ(p.size(), 1);
}
