// Transform, Switch, LOD and Shape: what they hand the viewer and how they
// refuse nodes of the wrong kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RecordingViewer.h"
#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeGrouping.h"

namespace {

std::string Render(VrmlNode* n, float distance = 0) {
    vst::Recorder r;
    r.position[2] = distance;
    n->render(&r);
    return r.log.str();
}

} // namespace

TEST(Grouping, ShapesDrawTheirGeometryInsideAnObject) {
    vst::Parsed p(R"(DEF A Shape { geometry Box { size 1 2 3 } }
        DEF B Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
                      coordIndex [0 1 2 -1] color Color { color [1 0 0] } } }
        DEF C Shape { appearance Appearance { } }
        DEF T Transform { translation 5 0 0 children [ Shape { geometry Sphere { } } ] }
        DEF E Transform { })");
    EXPECT_EQ(Render(p.find("A")), "open A; plain 1111; lighting 0; mode 00; box 1 2 3; close");
    EXPECT_EQ(Render(p.find("B")),
              "open B; plain 1111; lighting 0; mode 01; faces c7 3 4 tc 0 00 n 0 00 c 1 00; close");
    EXPECT_EQ(Render(p.find("C")), "");
    // The Transform opens its object and pushes its values; its children go
    // through the group, and an empty Transform draws nothing.
    EXPECT_EQ(Render(p.find("T")), "open T; push 5; ; pop; close");
    EXPECT_EQ(Render(p.find("E")), "");
}

TEST(Grouping, SwitchAndLodChooseOneChild) {
    vst::Parsed p(R"(DEF S Switch { whichChoice 1 choice [ Shape { geometry Box { } }
                                                       Shape { geometry Sphere { } } ] }
        DEF N Switch { whichChoice 5 choice [ Shape { geometry Box { } } ] }
        DEF M LOD { level [ Shape { geometry Box { } } Shape { geometry Sphere { } } ] })");
    EXPECT_NE(Render(p.find("S")).find("sphere 1"), std::string::npos);
    EXPECT_EQ(Render(p.find("N")), "");
    // Without ranges the last level is drawn.
    EXPECT_NE(Render(p.find("M")).find("sphere"), std::string::npos);
    const std::pair<float, const char*> rows[] = {
        {0, "box"}, {9.9f, "box"}, {10, "sphere"}, {19, "sphere"}, {25, "cone"}};
    for (const auto& [d, what] : rows) {
        vst::Parsed l(R"(DEF L LOD { range [10, 20] level [ Shape { geometry Box { } }
            Shape { geometry Sphere { } } Shape { geometry Cone { } } ] })");
        EXPECT_NE(Render(l.find("L"), d).find(what), std::string::npos) << d;
        EXPECT_EQ(l.find("L")->toLOD()->getRange().size(), 2);
    }
    auto* s = p.find("S")->toSwitch();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->whichChoice(), 1);
}

TEST(Grouping, WrongKindsAreRefused) {
    vst::Parsed p("DEF S Shape { } DEF W Switch { }");
    vst::Messages log;
    VrmlNode* material = VrmlNameTable::builtins().front()->newNode(); // Anchor: a child node
    VrmlSFNode held(material);
    p.find("S")->setField("geometry", held);
    p.find("S")->setField("appearance", VrmlSFNode(VrmlNodeBox::defineType()->newNode()));
    p.find("W")->setField("whichChoice", VrmlSFFloat(1));
    EXPECT_EQ(log.text,
              "Invalid type (SFNode) for geometry field of Shape node (expected Geometry).\n"
              "Invalid type (SFNode) for appearance field of Shape node (expected Appearance).\n"
              "Invalid type (SFFloat) for whichChoice field of Switch node (expected SFInt).\n");
    EXPECT_EQ(p.find("S")->toShape()->getGeometry(), nullptr);
    EXPECT_EQ(p.find("W")->toSwitch()->whichChoice(), -1);
}

TEST(Grouping, InverseTransformUndoesRotationAndScale) {
    vst::Parsed p(R"(DEF O Transform { rotation 0 0 1 0.7 translation 9 9 9
        children DEF I Transform { scale 0 4 1 } })");
    auto* inner = p.find("I")->toTransform();
    ASSERT_NE(inner, nullptr);
    p.find("O")->accumulateTransform(nullptr);
    EXPECT_EQ(inner->getParentTransform(), p.find("O"));
    // The outer one alone: its rotation undone, translation left out.
    double m[4][4], r[4][4];
    p.find("O")->inverseTransform(m);
    float axisAngle[4] = {0, 0, 1, 0.7f};
    VrmlMatRotation(r, axisAngle);
    VrmlMatMultiply(m, r);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], i == j ? 1 : 0, 1e-6) << i << j;
    // The inner one: the parent's, then the reciprocal scales, a zero kept.
    inner->inverseTransform(m);
    double expected[4][4], back[4][4], scale[4][4];
    float undo[4] = {0, 0, 1, -0.7f};
    const float reciprocal[3] = {0, 0.25f, 1};
    VrmlMatRotation(back, undo);
    VrmlMatScale(scale, reciprocal);
    VrmlMatIdentity(expected);
    VrmlMatMultiply(expected, back);
    VrmlMatMultiply(expected, scale);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], expected[i][j], 1e-6) << i << j;
}

TEST(Grouping, AnchorBillboardAndCollision) {
    vst::Messages log;
    vst::Parsed p(R"(DEF A Anchor { url "x.wrl" children Shape { geometry Box { } } }
        DEF B Billboard { children Shape { geometry Box { } } }
        DEF C Collision { proxy Box { } children DEF S Shape { } })");
    EXPECT_EQ(Render(p.find("A")), "target A; target -; ");
    EXPECT_EQ(Render(p.find("B")), "open B; billboard 1; ; close");
    EXPECT_TRUE(
        log.has("Invalid type (SFNode) for proxy field of Collision node (expected Child)"));
    ASSERT_NE(p.find("C")->toGroup(), nullptr);
    EXPECT_EQ(p.find("C")->toGroup()->childCount(), 1);
    EXPECT_EQ(p.find("A")->toAnchor()->url().size(), 1);
}

TEST(Grouping, SwitchesSharedManyTimesOverJoinOnce) {
    // Each level USEs the one below twice: 2^60 paths, 61 nodes.
    std::string text = "DEF N0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 60; ++i)
        text += "DEF N" + std::to_string(i) + (i % 2 ? " Switch { choice [" : " LOD { level [") +
                " USE N" + std::to_string(i - 1) + " USE N" + std::to_string(i - 1) + " ] }\n";
    for (const std::string& world : {text, "PROTO Deep [ ] { " + text + " }\nDeep { }\n"}) {
        vst::Messages log;
        VrmlScene scene;
        auto* table = new VrmlNameTable();
        std::unique_ptr<VrmlMFNode> nodes(readString(world.c_str(), table));
        ASSERT_TRUE(nodes);
        scene.replaceWorld(*nodes, table);
        EXPECT_EQ(log.text, "");
    }
}

// Worlds that name, use, define and route many things load in about the time
// their text takes to read: a cost per child, name, prototype or route that grew
// with what came before made these take minutes. Sizes are those at which
// that showed plainly and that load at once now.
TEST(Grouping, WorldsOfManyUsesNamesAndPrototypesLoadWhole) {
    const int n = 100000;
    {
        // One shape used by every group of the world.
        std::string text = "DEF A Shape { geometry Box { } }\n";
        for (int i = 0; i < n; ++i)
            text += "Group { children [ USE A ] }\n";
        vst::Messages log;
        vst::World w(text);
        ASSERT_EQ(w.nodes->size(), n + 1);
        VrmlNode* a = w.find("A");
        for (int i = 1; i <= n; i += n / 10)
            EXPECT_EQ((*w.nodes)[i]->toGroup()->childAt(0), a) << i;
        EXPECT_EQ(log.text, "");
    }
    {
        // A chain: each group holds the one named before it.
        std::string text = "DEF N0 Group { children [ Shape { geometry Box { } } ] }\n";
        for (int i = 1; i < n; ++i)
            text += "DEF N" + std::to_string(i) + " Group { children [ USE N" +
                    std::to_string(i - 1) + " ] }\n";
        vst::Messages log;
        vst::World w(text);
        ASSERT_EQ(w.nodes->size(), n);
        EXPECT_EQ(w.find("N99999")->toGroup()->childAt(0), w.find("N99998"));
        EXPECT_EQ(log.text, "");
    }
    {
        // A prototype whose body is the many groups.
        std::string text = "PROTO P [ ] { DEF A Shape { geometry Box { } }\n";
        for (int i = 0; i < n; ++i)
            text += "Group { children [ USE A ] }\n";
        text += "} P { }\n";
        vst::Messages log;
        vst::World w(text);
        ASSERT_EQ(w.nodes->size(), 1);
        ASSERT_NE((*w.nodes)[0]->toProto(), nullptr);
        EXPECT_EQ((*w.nodes)[0]->toProto()->size(), n + 1);
        EXPECT_EQ(log.text, "");
    }
    {
        // Many prototypes, each used once.
        const int types = n / 5;
        std::string text;
        for (int i = 0; i < types; ++i)
            text += "PROTO P" + std::to_string(i) + " [ ] { Group { } }\n";
        for (int i = types - 1; i >= 0; --i)
            text += "P" + std::to_string(i) + " { }\n";
        vst::Messages log;
        vst::World w(text);
        ASSERT_EQ(w.nodes->size(), types);
        EXPECT_EQ((*w.nodes)[0]->nodeType()->getName(), "P" + std::to_string(types - 1));
        EXPECT_EQ(log.text, "");
    }
    {
        // Many names, each used once, the first last.
        const int names = n / 2;
        std::string text;
        for (int i = 0; i < names; ++i)
            text += "DEF N" + std::to_string(i) + " Group { }\n";
        for (int i = names - 1; i >= 0; --i)
            text += "Group { children [ USE N" + std::to_string(i) + " ] }\n";
        vst::Messages log;
        vst::World w(text);
        ASSERT_EQ(w.nodes->size(), 2 * names);
        EXPECT_EQ((*w.nodes)[2 * names - 1]->toGroup()->childAt(0), w.find("N0"));
        EXPECT_EQ(log.text, "");
    }
    {
        // One sensor driving many interpolators, each route given twice.
        const int routes = n / 2;
        std::string text = "DEF T TimeSensor { }\n";
        for (int i = 0; i < routes; ++i) {
            const std::string route =
                "ROUTE T.fraction_changed TO I" + std::to_string(i) + ".set_fraction\n";
            text += "DEF I" + std::to_string(i) + " PositionInterpolator { }\n" + route + route;
        }
        vst::Messages log;
        vst::World w(text);
        VrmlNode* t = w.find("T");
        ASSERT_EQ(t->routes().size(), size_t(routes));
        EXPECT_EQ(t->routes()[0].toNode, w.find(("I" + std::to_string(routes - 1)).c_str()));
        EXPECT_EQ(t->routes()[routes - 1].toNode, w.find("I0"));
        EXPECT_EQ(log.text, "");
    }
}
