// Binding of the bindable nodes, lights handed to the viewer, and what
// their printing leaves out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RecordingViewer.h"
#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeEnvironment.h"

namespace {

// Records the isBound events that reach it.
struct Listener {
    VrmlNameTable table;
    std::unique_ptr<VrmlMFNode> nodes;
    VrmlScene scene;
    explicit Listener(const char* text) {
        auto* t = new VrmlNameTable();
        nodes.reset(readString(text, t));
        scene.replaceWorld(*nodes, t);
        scene.flushEvents();
    }
    VrmlNode* find(const char* n) { return scene.nameTable()->findNode(n); }
    std::string events() {
        std::string s;
        for (int i = 0; i < scene.queuedEvents(); ++i) {
            const VrmlEvent* e = scene.queuedEvent(i);
            s += std::string(e->toNode->name()) + "." + e->toEventIn + "=" +
                 (e->value->toSFBool()->get() ? "T" : "F") + "@" +
                 std::to_string(int(e->timeStamp)) + " ";
        }
        scene.flushEvents();
        return s;
    }
};

} // namespace

TEST(Environment, BindingSendsIsBoundAlongRoutes) {
    vst::Messages log;
    Listener w(R"(DEF A Viewpoint { description "front" }
        DEF B Viewpoint { description "back" }
        DEF C Viewpoint { }
        DEF SA Script { eventIn SFBool a } DEF SB Script { eventIn SFBool b }
        DEF SC Script { eventIn SFBool c }
        ROUTE A.isBound TO SA.a ROUTE B.isBound TO SB.b ROUTE C.isBound TO SC.c)");
    EXPECT_EQ(w.scene.bindableViewpointTop(), w.find("A"));
    log.text.clear();
    VrmlSFBool on(true), off(false);
    w.find("A")->eventIn(5, "set_bind", &on); // already bound: nothing
    EXPECT_EQ(w.events(), "");
    w.find("B")->eventIn(6, "set_bind", &on);
    EXPECT_EQ(w.events(), "SA.a=F@6 SB.b=T@6 ");
    EXPECT_EQ(log.text, "B: back\n");
    w.find("C")->eventIn(7, "set_bind", &on);
    w.events();
    w.find("B")->eventIn(8, "set_bind", &off); // not on top: removed silently
    EXPECT_EQ(w.events(), "");
    w.find("C")->eventIn(9, "set_bind", &off); // the top: the next one takes over
    EXPECT_EQ(w.events(), "SC.c=F@9 SA.a=T@9 ");
    EXPECT_EQ(w.scene.bindableViewpointTop(), w.find("A"));
    testing::internal::CaptureStderr();
    VrmlSFFloat bad(1);
    w.find("C")->eventIn(10, "set_bind", &bad);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: invalid value for Viewpoint::set_bind eventIn 1\n");
    EXPECT_EQ(w.scene.bindableViewpointTop(), w.find("A"));
}

TEST(Environment, LightsAndPrinting) {
    vst::Parsed p(R"(DEF D DirectionalLight { intensity 0.5 } DEF O DirectionalLight { on FALSE }
        DEF P PointLight { radius 0 } DEF Q PointLight { } DEF S SpotLight { }
        DEF N NavigationInfo { type ["ANY", "WALK"] } DEF M NavigationInfo { type ["WALK", "ANY"] })");
    auto render = [](VrmlNode* n, bool scoped) {
        vst::Recorder r;
        if (scoped)
            n->toLight()->renderScoped(&r);
        else
            n->render(&r);
        return r.log.str();
    };
    EXPECT_EQ(render(p.find("D"), false), "directional 0.5; ");
    EXPECT_EQ(render(p.find("O"), false), "");
    EXPECT_EQ(render(p.find("P"), true), "");
    EXPECT_EQ(render(p.find("Q"), true), "point 100; ");
    EXPECT_EQ(render(p.find("Q"), false), "");
    EXPECT_EQ(render(p.find("S"), true), "spot 100; ");
    auto print = [](VrmlNode* n) {
        std::ostringstream os;
        n->printFields(os, 0);
        return os.str();
    };
    EXPECT_EQ(print(p.find("S")), "");
    EXPECT_NE(print(p.find("N")).find("type"), std::string::npos);
    EXPECT_EQ(print(p.find("M")), "");
}
