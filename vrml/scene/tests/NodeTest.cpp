// Nodes, node types, name tables, the Group node and the scene's lists.
#include <gtest/gtest.h>

#include <sstream>

#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeGroup.h"

namespace {

VrmlNode* Make(const char* type) {
    VrmlNameTable t;
    return t.findType(type)->newNode();
}

// A node held for the test's length.
struct Held {
    explicit Held(VrmlNode* n) : node(n) { n->retain(); }
    ~Held() { node->release(); }
    VrmlNode* node;
};

} // namespace

TEST(Nodes, EventsSetFieldsAndSendAlongRoutes) {
    VrmlScene scene;
    Held x(Make("Transform")), y(Make("Transform"));
    x.node->addToScene(&scene, nullptr);
    x.node->addRoute("translation_changed", y.node, "set_translation");
    x.node->addRoute("translation_changed", y.node, "set_translation");
    EXPECT_EQ(x.node->routes().size(), 1u);
    VrmlSFVec3f v(1, 2, 3);
    for (const char* name : {"set_translation", "translation"}) {
        SCOPED_TRACE(name);
        scene.flushEvents();
        scene.clearModified();
        x.node->eventIn(0, name, &v);
        EXPECT_EQ(vst::Value(x.node, "translation")->toSFVec3f()->z(), 3);
        ASSERT_EQ(scene.queuedEvents(), 1);
        EXPECT_EQ(scene.queuedEvent(0)->toNode, y.node);
        EXPECT_STREQ(scene.queuedEvent(0)->toEventIn, "set_translation");
        EXPECT_TRUE(scene.isModified());
    }
    // An eventIn with a plain field: set, nothing sent.
    Held grid(Make("ElevationGrid"));
    grid.node->addToScene(&scene, nullptr);
    grid.node->addRoute("height", y.node, "x");
    scene.flushEvents();
    VrmlMFFloat h(2.f);
    grid.node->eventIn(0, "set_height", &h);
    EXPECT_EQ(vst::Value(grid.node, "height")->toMFFloat()->size(), 1);
    EXPECT_EQ(scene.queuedEvents(), 0);
    // An unknown event changes nothing.
    vst::Messages log;
    scene.clearModified();
    x.node->setName("X");
    x.node->eventIn(0, "bogus", &v);
    EXPECT_EQ(log.text, "Error: unhandled eventIn Transform::X.bogus\n");
    EXPECT_FALSE(scene.isModified());
}

TEST(Nodes, TheEventQueueKeepsTheNewest399) {
    VrmlScene scene;
    Held n(Make("Group"));
    for (int i = 0; i < VrmlScene::MAXEVENTS; ++i)
        scene.queueEvent(i, new VrmlSFFloat(float(i)), n.node, "x");
    EXPECT_EQ(scene.queuedEvents(), 399);
    EXPECT_EQ(scene.queuedEvent(0)->timeStamp, 1);
}

TEST(Nodes, NodeTypeInterface) {
    vst::Messages log;
    VrmlNodeType t("Thing", nullptr);
    t.addExposedField("size", SFFLOAT);
    t.addField("plain", SFINT32);
    t.addEventIn("set_plain", SFFLOAT);
    t.addEventOut("plain_changed", SFINT32);
    EXPECT_EQ(t.hasExposedField("size"), SFFLOAT);
    EXPECT_EQ(t.hasEventIn("set_size"), SFFLOAT);
    EXPECT_EQ(t.hasExposedField("plain"), 0); // its eventIn is of another type
    t.setFieldDefault("missing", nullptr);
    EXPECT_EQ(log.text, "setFieldDefault for field missing of Thing failed: no such field.");
    log.text.clear();
    VrmlSFFloat one(1), two(2);
    t.setFieldDefault("size", &one);
    t.setFieldDefault("size", &two);
    EXPECT_EQ(log.text, "Default for field size of Thing already set.");
    EXPECT_EQ(t.fieldDefault("size")->toSFFloat()->get(), 2);
}

TEST(Nodes, NameTablesScopeNamesButNotTypes) {
    VrmlNameTable parent;
    VrmlNameTable child(&parent);
    Held a(Make("Group"));
    a.node->setName("A", &parent);
    EXPECT_EQ(parent.findNode("A"), a.node);
    EXPECT_EQ(child.findNode("A"), nullptr);
    auto* t = new VrmlNodeType("Mine", nullptr);
    parent.addNodeType(t);
    EXPECT_EQ(child.findType("Mine"), t);
    EXPECT_TRUE(child.findType("Group"));
    EXPECT_EQ(child.findType("group"), nullptr);
    EXPECT_EQ(VrmlNameTable::builtins().size(), 54u);
    EXPECT_STREQ(VrmlNameTable::builtins().front()->getName(), "Anchor");
    EXPECT_STREQ(VrmlNameTable::builtins().back()->getName(), "WorldInfo");
    parent.removeNodeName(a.node);
    EXPECT_EQ(parent.findNode("A"), nullptr);
    EXPECT_EQ(a.node->refCount(), 1);
}

TEST(Nodes, GroupChildren) {
    VrmlScene scene;
    Held g(new VrmlNodeGroup());
    auto* group = g.node->toGroup();
    group->addToScene(&scene, nullptr);
    EXPECT_EQ(group->childAt(-1), nullptr);
    EXPECT_EQ(group->childAt(0), nullptr);

    Held shape(Make("Shape")), material(Make("Material"));
    vst::Messages log;
    group->render(nullptr);
    group->addChildren(VrmlMFNode(material.node));
    EXPECT_EQ(log.text, "Error: Attempt to add a Material node as a child of a Group node.\n");
    EXPECT_EQ(group->childCount(), 0);
    EXPECT_FALSE(group->isModified());

    group->addChildren(VrmlMFNode(shape.node));
    EXPECT_EQ(group->childCount(), 1);
    EXPECT_EQ(shape.node->scene(), &scene);
    group->render(nullptr);
    shape.node->render(nullptr);
    group->addChildren(VrmlMFNode(shape.node));
    EXPECT_EQ(group->childCount(), 1);
    EXPECT_FALSE(group->isModified());
    group->removeChildren(VrmlMFNode(material.node));
    EXPECT_EQ(group->childCount(), 1);

    log.text.clear();
    VrmlSFNode wrong(shape.node);
    group->eventIn(0, "addChildren", &wrong);
    EXPECT_EQ(log.text, "VrmlNodeGroup. addChildren eventIn invalid field type.\n");
    log.text.clear();
    EXPECT_EQ(group->getField("children"), nullptr);
    EXPECT_EQ(log.text, "Group::getField: no such field (children)");

    // A group may not hold itself.
    log.text.clear();
    group->addChildren(VrmlMFNode(g.node));
    EXPECT_EQ(group->childCount(), 1);
    EXPECT_NE(log.text, "");

    std::ostringstream os;
    VrmlNodeGroup plain;
    plain.print(os, 0);
    EXPECT_EQ(os.str(), "Group {  }");
    group->removeChildren();
    EXPECT_EQ(group->childCount(), 0);
}

TEST(Nodes, SceneBindsTheFirstViewpointAndNamedOnes) {
    vst::Messages log;
    VrmlScene scene;
    auto* table = new VrmlNameTable();
    std::unique_ptr<VrmlMFNode> nodes(
        readString("DEF One Viewpoint { } DEF Top Viewpoint { } Group { }", table));
    scene.replaceWorld(*nodes, table);
    EXPECT_EQ(scene.root()->childCount(), 3);
    EXPECT_TRUE(scene.isModified());
    EXPECT_EQ(scene.bindableViewpointTop(), table->findNode("One")); // the first in the file
    EXPECT_TRUE(scene.load("#Top"));
    EXPECT_EQ(scene.bindableViewpointTop(), table->findNode("Top"));
    EXPECT_TRUE(scene.load("#Nobody"));
    EXPECT_EQ(scene.bindableViewpointTop(), table->findNode("Top"));
    EXPECT_EQ(scene.bindablePushViewpoint(table->findNode("One")), 2); // moved, not doubled
    EXPECT_EQ(scene.bindableViewpointTop(), table->findNode("One"));
    EXPECT_TRUE(scene.newViewpoint());
    EXPECT_STREQ(scene.getName(), "LibVRML97");
    EXPECT_STREQ(scene.getVersion(), "0.8.0");
    EXPECT_EQ(log.text, "");
}

TEST(Nodes, UnreadableWorldsLeaveTheSceneEmpty) {
    vst::Messages log;
    VrmlScene scene("/nonexistent/world.wrl");
    EXPECT_EQ(scene.root()->childCount(), 0);
    EXPECT_EQ(log.text, "Couldn't load '/nonexistent/world.wrl'.\n");
    VrmlScene stdinScene("-");
    EXPECT_EQ(stdinScene.root()->childCount(), 0);
    EXPECT_NE(log.text.find("standard input"), std::string::npos);
}

TEST(Docs, Urls) {
    Doc world("/models/a.wrl");
    struct Case {
        const char* url;
        const char* resolved;
        const char* protocol;
    } cases[] = {
        {"tex.png", "/models/tex.png", "file"},
        {"./tex.png", "/models/tex.png", "file"},
        {"/other/tex.png", "/other/tex.png", "file"},
        {"HTTP://host/x.wrl", "HTTP://host/x.wrl", "http"},
        {"file:///a/b.wrl", "file:///a/b.wrl", "file"},
        {"sub/b.wrl#View", "/models/sub/b.wrl#View", "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Doc d(c.url, &world);
        EXPECT_STREQ(d.url(), c.resolved);
        EXPECT_STREQ(d.urlProtocol(), c.protocol);
    }
    EXPECT_STREQ(Doc("sub/b.wrl#View").urlModifier(), "#View");
    EXPECT_STREQ(Doc("b.wrl").urlModifier(), "");
    EXPECT_STREQ(Doc("/models/a.wrl").urlPath(), "/models/");
    EXPECT_STREQ(Doc::stripProtocol("http://h/x"), "//h/x");
    EXPECT_TRUE(Doc::isAbsolute("file:/x"));
    EXPECT_FALSE(Doc::isAbsolute("x/y"));
    // http reads only what the services fetch: nothing here.
    Doc web("http://host/x.wrl");
    char name[64];
    EXPECT_FALSE(web.localName(name, sizeof name));
    EXPECT_EQ(web.gzopen("rb"), nullptr);
}

TEST(Nodes, LoadingAWorldBindsWithoutComplaint) {
    vst::Messages log;
    VrmlScene scene((std::string(DV_DATA_DIR) + "/vrml/vrml_2/camera_rot.wrl").c_str());
    EXPECT_EQ(log.text, "");
    EXPECT_TRUE(scene.bindableViewpointTop());
    EXPECT_TRUE(scene.bindableNavigationInfoTop());
}
