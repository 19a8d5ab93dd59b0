// Script nodes running their programs: initialize, eventIns and eventOuts,
// the value classes, the Browser object, and programs that must be stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeScript.h"

namespace fs = std::filesystem;

namespace {

// A world whose scripts run.
struct ScriptWorld : vst::World {
    explicit ScriptWorld(const std::string& text) : vst::World(text, true) {
        EXPECT_TRUE(nodes) << text;
    }
    VrmlNodeScript* script(const char* n = "S") const { return find(n)->toScript(); }
    // Sends an event to a node and delivers what it causes.
    void send(const char* node, const char* eventIn, const VrmlField& v, double t = 1) {
        find(node)->eventIn(t, eventIn, &v);
        scene.deliverEvents();
    }
    std::string text(const char* node, const char* field) const {
        const VrmlField* f = vst::Value(find(node), field);
        if (!f)
            return "(none)";
        std::ostringstream os;
        f->print(os);
        return os.str();
    }
};

// A program that answers each "go" event by setting the eventOut s to the
// text of an expression.
std::string Eval(const std::string& expr) {
    std::string program =
        "javascript: function go(v, t) { s = String((function() { " + expr + " })()); }";
    std::string world = "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
                        "DEF X Transform { translation 1 2 3 }\n"
                        "DEF S Script { eventIn SFBool go eventOut SFString s\n"
                        "  field SFNode from USE P field SFNode to USE X\n"
                        "  url \"" +
                        program + "\" }";
    vst::Messages own;
    ScriptWorld w(world);
    w.send("S", "go", VrmlSFBool(true));
    const VrmlField* f = w.script()->fieldValue("s");
    return f && f->toSFString() ? f->toSFString()->get() : "(not set) " + own.text;
}

} // namespace

TEST(Script, InitializeRunsOnceAndEventsReachTheirFunctions) {
    vst::Messages log;
    ScriptWorld w(R"(DEF X Transform {}
        DEF S Script {
            eventIn SFFloat go
            eventOut SFVec3f pos
            eventOut SFInt32 count
            field SFInt32 n 0
            url [ "script.js" "javascript:
                function initialize() { n = n + 1; count = n; }
                function go(v, t) { pos = new SFVec3f(v, 2 * v, t); pos = new SFVec3f(v, v, t); }" ]
        }
        ROUTE S.pos TO X.set_translation)");
    EXPECT_EQ(w.text("S", "count"), "1");
    // set_ plus the declared name reaches the function; assigned twice, the
    // eventOut goes out once, with the last value.
    w.find("S")->eventIn(3, "set_go", std::make_unique<VrmlSFFloat>(0.5f).get());
    EXPECT_EQ(w.scene.queuedEvents(), 1);
    w.scene.deliverEvents();
    EXPECT_EQ(w.text("X", "translation"), "0.5 0.5 3");
    EXPECT_EQ(w.script()->eventsReceived(), 1);
    // Joining another scene does not initialise again.
    VrmlScene other;
    other.setRunScripts(true);
    w.find("S")->addToScene(&other, nullptr);
    w.find("S")->addToScene(&w.scene, nullptr);
    EXPECT_EQ(w.text("S", "count"), "1");
    EXPECT_EQ(log.text, "");
}

TEST(Script, EventOutRules) {
    vst::Messages log;
    ScriptWorld w(R"(DEF X Transform {}
        DEF S Script {
            eventIn SFFloat member eventIn SFFloat number eventIn SFFloat nothing
            eventOut SFVec3f pos
            url "vrmlscript: function member(v) { pos.x = v; } function number(v) { pos = 5; }"
        }
        ROUTE S.pos TO X.set_translation)");
    // Changing one member of an eventOut's value sends the whole value.
    w.send("S", "member", VrmlSFFloat(4));
    EXPECT_EQ(w.text("X", "translation"), "4 0 0");
    // A number is no SFVec3f: refused, nothing sent.
    w.find("S")->eventIn(2, "number", std::make_unique<VrmlSFFloat>(1).get());
    EXPECT_EQ(w.scene.queuedEvents(), 0);
    EXPECT_TRUE(log.has("Error: invalid type in assignment to eventOut pos\n")) << log.text;
    // An eventIn without a function does nothing and says nothing.
    log.text.clear();
    w.send("S", "nothing", VrmlSFFloat(1));
    EXPECT_EQ(w.scene.queuedEvents(), 0);
    EXPECT_EQ(log.text, "");
}

TEST(Script, OnlyInlineProgramsMakeScriptObjects) {
    ScriptWorld w(R"(DEF A Script { url [ "a.js" "b.class" ] }
        DEF B Script { url [ "a.js" "javascript: function initialize() {}" ] }
        DEF C Script { url "http://example.com/x.js" })");
    EXPECT_FALSE(w.script("A")->scriptObject());
    EXPECT_TRUE(w.script("B")->scriptObject());
    EXPECT_FALSE(w.script("C")->scriptObject());
}

// What a program sees of the value classes, as text.
TEST(Script, ValueClasses) {
    struct Row {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"return new SFRotation().toString();", "0 1 0 0"},
        {"return new SFRotation(1).toString();", "1 1 0 0"},
        {"return new SFRotation(new SFVec3f(0,0,1), 2).toString();", "0 0 1 2"},
        {"return new SFRotation(new SFVec3f(1,0,0), new SFVec3f(0,1,0)).toString();",
         "0 0 1 1.5708"},
        {"return new SFRotation(0,0,1,2).inverse().toString();", "0 0 1 -2"},
        {"return new SFRotation(1,2,3,4).getAxis().join(' ');", "1 2 3"},
        {"var r = new SFRotation(0,0,1,2); return r.multiply(new SFRotation(1,0,0,1)).toString();",
         "0 0 1 2"},
        {"return new SFRotation(0,0,1,2).multVec(new SFVec3f(1,2,3)).toString();", "0 0 0"},
        {"var r = new SFRotation(0,0,1,2); r.setAxis(new SFVec3f(1,0,0)); return r.toString();",
         "1 0 0 2"},
        {"return new SFRotation(0,0,1,2).slerp(new SFRotation(), 0.5).toString();", "0 0 1 2"},
        {"try { new SFRotation('a', 'b'); return 'made'; } catch (e) { return 'failed'; }",
         "failed"},
        {"return new SFVec3f(1).toString();", "1 0 0"},
        {"var v = new SFVec3f(); v.x = '2'; return v.x;", "2"},
        {"var v = new SFVec3f(); try { v[5] = 1; return 'set'; } catch (e) { return 'refused'; }",
         "refused"},
        {"var a = new SFVec3f(1,2,3), b = new SFVec3f(4,5,6); return a.dot(b);", "32"},
        {"var a = new SFVec3f(1,2,3); a.add(new SFVec3f(4,5,6)); return a.toString();", "1 2 3"},
        {"return new SFVec3f(1,2,3).add(new SFVec3f(4,5,6)).toString();", "5 7 9"},
        {"return new SFVec3f(1,2,3).subtract(new SFVec3f(4,5,6)).toString();", "-3 -3 -3"},
        {"return new SFVec3f(1,2,3).cross(new SFVec3f(4,5,6)).toString();", "-3 6 -3"},
        {"return new SFVec3f(1,2,3).multiply(2).divide(4).negate().toString();", "-0.5 -1 -1.5"},
        {"return new SFVec2f(3,4).length();", "5"},
        {"return new SFVec2f(3,4).normalize().toString();", "0.6 0.8"},
        {"return new SFVec2f(1,2).add(new SFVec2f(3,4)).dot(new SFVec2f(1,1));", "10"},
        {"try { new SFVec2f(1,2).add(new SFVec3f()); return 'added'; } catch (e) "
         "{ return 'failed'; }",
         "failed"},
        {"try { new SFVec3f().multiply(); return 'multiplied'; } catch (e) { return 'failed'; }",
         "failed"},
        {"var c = new SFColor(1,0,0); return c.getHSV().join(' ');", "0 1 1"},
        {"var c = new SFColor(1,0,0); c.setHSV(120,1,1); return c.toString();", "0 1 0"},
        {"return new SFColor(0.5).g;", "0"},
        {"var i = new SFImage(2,1,2,[258,772]); return [i.x, i.y, i.comp].join(' ');", "2 1 2"},
        {"return new SFImage(2,1,2,[258,772]).toString();", "2 1 2 513 1027 "},
        {"try { new SFImage(2,2,1,[1,2,3]); return 'made'; } catch (e) { return 'failed'; }",
         "failed"},
        {"var i = new SFImage(1,1,1,[1]); try { i.x = 5; return 'set'; } catch (e) "
         "{ return 'refused'; }",
         "refused"},
        {"return new SFNode('Transform { translation 1 2 3 }').translation.toString();", "1 2 3"},
        {"try { new SFNode(5); return 'made'; } catch (e) { return 'failed'; }", "failed"},
        {"try { new SFNode('Bogus {}'); return 'made'; } catch (e) { return 'failed'; }", "failed"},
        {"return [String(TRUE), String(FALSE)].join(' ');", "true false"},
        {"return [typeof MFFloat, typeof MFNode].join(' ');", "undefined undefined"},
        {"return Browser.getCurrentSpeed();", "0"},
        {"return Browser.getName() + ' ' + Browser.getVersion();", "LibVRML97 0.8.0"},
        {"return Browser.getCurrentFrameRate() + '[' + Browser.getWorldURL() + ']';", "0[]"},
        {"return Browser.createVrmlFromString('Box {} Sphere {}').length;", "2"},
        {"try { Browser.createVrmlFromString('Bogus {'); return 'read'; } catch (e) "
         "{ return 'failed'; }",
         "failed"},
        {"Browser.addRoute(from, 'value_changed', to, 'set_translation'); return 'added';",
         "added"},
        {"try { Browser.addRoute(from, 'x', null, 'y'); return 'added'; } catch (e) "
         "{ return 'failed'; }",
         "failed"},
        {"return to.translation.toString() + ' ' + to.translation_changed.y;", "1 2 3 2"},
        {"to.translation = new SFVec3f(9,9,9); return to.translation.x;", "1"},
        // No file, process or network: the engine's standard classes only.
        {"return [typeof require, typeof os, typeof load, typeof read, typeof XMLHttpRequest, "
         "typeof fetch].join(' ');",
         "undefined undefined undefined undefined undefined undefined"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expr);
        EXPECT_EQ(Eval(r.expr), r.expected);
    }
}

TEST(Script, NodeObjectsQueueEventsAndBrowserRoutes) {
    vst::Messages log;
    ScriptWorld w(R"(DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 2 2 2] }
        DEF X Transform { }
        DEF S Script { eventIn SFBool go eventIn SFBool unroute
            field SFNode from USE P field SFNode to USE X
            url "javascript:
              function go() { to.set_translation = new SFVec3f(0, 1, 0); to.translation = 5;
                              Browser.addRoute(from, 'value_changed', to, 'set_scale'); }
              function unroute() { Browser.deleteRoute(from, 'value_changed', to, 'set_scale'); }"
        })");
    ASSERT_TRUE(w.script()->scriptObject());
    w.find("S")->eventIn(7, "go", std::make_unique<VrmlSFBool>(true).get());
    ASSERT_EQ(w.scene.queuedEvents(), 1) << log.text;
    EXPECT_STREQ(w.scene.queuedEvent(0)->toEventIn, "set_translation");
    EXPECT_EQ(w.scene.queuedEvent(0)->timeStamp, 7);
    w.scene.deliverEvents();
    EXPECT_EQ(w.text("X", "translation"), "0 1 0");
    w.send("P", "set_fraction", VrmlSFFloat(0.5f));
    EXPECT_EQ(w.text("X", "scale"), "1 1 1");
    w.send("S", "unroute", VrmlSFBool(true));
    w.send("P", "set_fraction", VrmlSFFloat(1));
    EXPECT_EQ(w.text("X", "scale"), "1 1 1");
    EXPECT_EQ(log.text, "");
}

TEST(Script, PrintAndDescription) {
    vst::Messages log;
    testing::internal::CaptureStdout();
    ScriptWorld w("DEF S Script { url \"javascript: function initialize() {"
                  " print(1, 'a', true); Browser.setDescription('the view'); }\" }");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 a true\n");
    EXPECT_TRUE(log.has("the view")) << log.text;
}

// Programs that would hang, exhaust memory or the stack, or throw: each is
// stopped within its budget with a message, and the world and other scripts
// go on.
TEST(Script, RunawayProgramsAreStopped) {
    const double seconds = VrmlScriptObject::budgetSeconds();
    const std::size_t bytes = VrmlScriptObject::budgetBytes();
    struct Row {
        const char* name;
        double seconds; // the time budget: long where memory must run out first
        const char* body;
        const char* message;
    } rows[] = {
        {"loop", 0.3, "while (true) {}", "ran longer than 0.3 s"},
        {"allocate", 30, "var a = []; while (true) a.push(new Array(1000000).fill(1.5));",
         "more than 64 MB of memory"},
        {"strings", 30, "var s = 'x'; while (true) s += s;", "JS_CallFunctionName(go) failed"},
        {"recurse", 30, "function f() { return f() + 1; } f();", "too much recursion"},
        {"throw", 30, "throw new Error('boom');", "boom"},
        {"promises", 0.3, "function f() { return Promise.resolve().then(f); } f();",
         "Script S stopped in go: it ran longer than 0.3 s"},
        {"await", 0.3, "(async function () { for (;;) await null; })();",
         "Script S stopped in go: it ran longer than 0.3 s"},
        {"reject", 30, "Promise.reject(new Error('refused'));",
         "Script S: a promise was rejected and nothing handled it\njavascript: line 1: refused\n"},
        {"async throw", 30, "(async function () { await null; null.x; })();",
         "nothing handled it\njavascript: line 1: null has no properties\n"},
        {"image", 30, "var a = []; a.length = 16384 * 16384; new SFImage(16384, 16384, 4, a);",
         "beyond the memory budget"},
        {"sparse", 30, "var a = []; a.length = 4000000000; Browser.replaceWorld(a);",
         "unhandled type (expected 19)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        VrmlScriptObject::setBudget(r.seconds, std::size_t(64) << 20);
        vst::Messages log;
        ScriptWorld w(std::string(R"(DEF X Transform {}
            DEF S Script { eventIn SFBool go url "javascript: function go() { )") +
                      r.body + R"( }" }
            DEF T Script { eventIn SFFloat go eventOut SFVec3f pos
                url "javascript: function go(v) { pos = new SFVec3f(v, v, v); }" }
            ROUTE T.pos TO X.set_translation)");
        w.send("S", "go", VrmlSFBool(true));
        EXPECT_TRUE(log.has(r.message)) << log.text;
        // The world and its other scripts keep working.
        w.send("T", "go", VrmlSFFloat(2));
        EXPECT_EQ(w.text("X", "translation"), "2 2 2");
        w.send("S", "go", VrmlSFBool(true));
    }
    // A program that never ends at load is stopped there too.
    VrmlScriptObject::setBudget(0.3, std::size_t(64) << 20);
    vst::Messages log;
    ScriptWorld w("DEF S Script { url \"javascript: while (true) {}\" }");
    EXPECT_TRUE(log.has("Script S stopped in its program: it ran longer than 0.3 s")) << log.text;
    VrmlScriptObject::setBudget(seconds, bytes);
}

// Twenty programs that never end, in one world: the first is stopped by
// its own budget, the next by what the world's budget has left, and the
// others, and every script of the world from then on, are not run, which is
// told once.
TEST(Script, AWorldsScriptsShareOneBudget) {
    const double seconds = VrmlScriptObject::budgetSeconds();
    const std::size_t bytes = VrmlScriptObject::budgetBytes();
    VrmlScriptObject::setBudget(0.2, bytes);
    std::string text = R"(DEF X Transform {}
        DEF T Script { eventIn SFFloat go eventOut SFVec3f pos
            url "javascript: function go(v) { pos = new SFVec3f(v, v, v); }" }
        ROUTE T.pos TO X.set_translation
    )";
    for (int i = 0; i < 20; ++i)
        text += "DEF S" + std::to_string(i) +
                " Script { url \"javascript: function initialize() { for (;;) {} }\" }\n";
    vst::Messages log;
    ScriptWorld w(text);
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = 0; (at = log.text.find(what, at)) != std::string::npos; at += what.size())
            ++n;
        return n;
    };
    EXPECT_EQ(count("stopped in initialize"), 2) << log.text;
    EXPECT_TRUE(log.has("Script S0 stopped in initialize: it ran longer than 0.2 s")) << log.text;
    EXPECT_TRUE(
        log.has("Script S1 stopped in initialize: the world's scripts ran longer than 0.4 s"))
        << log.text;
    EXPECT_EQ(count("The world's scripts ran for their budget of 0.4 s: none of them is run "
                    "again.\n"),
              1)
        << log.text;
    w.send("T", "go", VrmlSFFloat(2));
    EXPECT_EQ(w.text("X", "translation"), "0 0 0");
    VrmlScriptObject::setBudget(seconds, bytes);
}

// A script hands a node's ancestor to the node as its children, choices or
// levels: refused for every grouping node, and through every kind of node
// between them, so no cycle keeps the world alive when it goes.
struct Cycle {
    const char* name;
    const char* outer; // the ancestor and its field holding the inner node
    const char* outerField;
    const char* inner; // the node the script gives the ancestor to
    const char* innerField;
    const char* message;
};

class ScriptCycles : public testing::TestWithParam<Cycle> {};

TEST_P(ScriptCycles, AreRefused) {
    const Cycle& c = GetParam();
    const std::string world =
        std::string("DEF G ") + c.outer + " { whichChoice 0 " + c.outerField + " [ DEF W " +
        c.inner + " { " + c.innerField + " [ Shape { geometry Box {} } ] } ] }\n" +
        "DEF S Script { eventIn SFBool go eventOut MFNode out field SFNode g USE G\n"
        "  url \"javascript: function go() { out = [g]; }\" }\n" +
        "ROUTE S.out TO W.set_" + c.innerField;
    vst::Messages log;
    ScriptWorld w(std::string(world).replace(world.find("whichChoice 0 "),
                                             std::strcmp(c.outer, "Switch") ? 14 : 0, ""));
    w.send("S", "go", VrmlSFBool(true));
    EXPECT_TRUE(log.has(c.message)) << world << "\n" << log.text;
    VrmlNode* inner = w.find("W");
    if (VrmlNodeGroup* g = inner->toGroup()) {
        EXPECT_EQ(g->childCount(), 1);
    } else {
        const VrmlField* held = vst::Value(inner, c.innerField);
        ASSERT_TRUE(held && held->toMFNode());
        EXPECT_EQ(held->toMFNode()->size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, ScriptCycles,
    testing::Values(Cycle{"switch", "Group", "children", "Switch", "choice",
                          "Switch node W refers to itself in its choice field"},
                    Cycle{"lod", "Group", "children", "LOD", "level",
                          "LOD node W refers to itself in its level field"},
                    Cycle{"group", "Transform", "children", "Group", "children",
                          "Group node W cannot be a child of itself"},
                    Cycle{"transform", "Group", "children", "Transform", "children",
                          "Transform node W cannot be a child of itself"},
                    Cycle{"anchor", "Group", "children", "Anchor", "children",
                          "Anchor node W cannot be a child of itself"},
                    Cycle{"billboard", "Group", "children", "Billboard", "children",
                          "Billboard node W cannot be a child of itself"},
                    Cycle{"collision", "Group", "children", "Collision", "children",
                          "Collision node W cannot be a child of itself"},
                    // The way back to the group runs through a Switch and a LOD.
                    Cycle{"group_under_switch", "Switch", "choice", "Group", "children",
                          "Group node W cannot be a child of itself"},
                    Cycle{"group_under_lod", "LOD", "level", "Group", "children",
                          "Group node W cannot be a child of itself"}),
    [](const testing::TestParamInfo<Cycle>& i) { return std::string(i.param.name); });

// 100,000 rejections nothing handled in one event: a few are told, then how
// many more there were.
TEST(Script, AFloodOfRejectionsIsCountedNotWritten) {
    vst::Messages log;
    ScriptWorld w(R"(DEF S Script { eventIn SFBool go url "javascript: function go() {
        for (var i = 0; i < 100000; ++i) Promise.reject(new Error('refused ' + i)); }" })");
    w.send("S", "go", VrmlSFBool(true));
    size_t lines = 0;
    for (char c : log.text)
        lines += c == '\n';
    EXPECT_LE(lines, size_t(12 * VrmlServices::kShownOfAKind)) << log.text.substr(0, 2000);
    EXPECT_TRUE(log.has("(99990 more like this: Script S: a promise was rejected and nothing "
                        "handled it)\n"))
        << log.text.substr(0, 2000);
}

TEST(Script, EngineErrorsAreReportedWithTheirLine) {
    vst::Messages log;
    ScriptWorld w("DEF S Script { url \"javascript: function f() {}\n  var x = ;\" }");
    EXPECT_TRUE(log.has("javascript: line 2: expected expression, got ';':\n")) << log.text;
    EXPECT_TRUE(log.has("  var x = ;\n..........\n")) << log.text;
    EXPECT_TRUE(log.has("JS_EvaluateScript failed\n")) << log.text;
}

TEST(Script, TheEngineLivesWhileScriptsDo) {
    int starts = VrmlScriptObject::engineStarts();
    {
        ScriptWorld a("DEF S Script { url \"javascript: function initialize() {}\" }");
        ScriptWorld b("DEF S Script { url \"javascript: function initialize() {}\" }");
        EXPECT_EQ(VrmlScriptObject::engineStarts(), starts + 1);
    }
    ScriptWorld c("DEF S Script { url \"javascript: function initialize() {}\" }");
    EXPECT_EQ(VrmlScriptObject::engineStarts(), starts + 2);
}

TEST(Script, AConvertedWorldRunsNoScripts) {
    vst::Messages log;
    auto* t = new VrmlNameTable();
    std::unique_ptr<VrmlMFNode> nodes(readString(
        "DEF S Script { url \"javascript: function initialize() { print('ran'); }\" }", t));
    testing::internal::CaptureStdout();
    VrmlScene scene;
    scene.replaceWorld(*nodes, t);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(scene.nameTable()->findNode("S")->toScript()->scriptObject());
    EXPECT_TRUE(log.has("1 Script node program(s) not run")) << log.text;
}

// Worlds read by createVrmlFromURL come from the world's own folder.
TEST(Script, CreateVrmlFromUrlStaysInTheWorldsFolder) {
    fs::path dir = fs::temp_directory_path() / ("vrml script " + std::to_string(::getpid()));
    fs::create_directories(dir / "world");
    std::ofstream(dir / "world" / "part.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    std::ofstream(dir / "outside.wrl") << "#VRML V2.0 utf8\nShape { geometry Sphere {} }\n";
    std::ofstream(dir / "world" / "main.wrl") << R"(#VRML V2.0 utf8
DEF G Group {}
DEF S Script { eventIn SFString get field SFNode g USE G
    url "javascript: function get(u) { Browser.createVrmlFromURL(u, g, 'addChildren'); }" })";
    vst::Messages log;
    VrmlScene scene((dir / "world" / "main.wrl").c_str(), nullptr, true);
    VrmlNode* s = scene.nameTable()->findNode("S");
    auto* g = dynamic_cast<VrmlNodeGroup*>(scene.nameTable()->findNode("G"));
    ASSERT_TRUE(s && g);
    s->eventIn(1, "get", std::make_unique<VrmlSFString>("part.wrl").get());
    EXPECT_EQ(g->childCount(), 1);
    s->eventIn(2, "get", std::make_unique<VrmlSFString>("../outside.wrl").get());
    s->eventIn(3, "get", std::make_unique<VrmlSFString>((dir / "outside.wrl").c_str()).get());
    EXPECT_EQ(g->childCount(), 1);
    EXPECT_TRUE(log.has("outside the folder of the opened document")) << log.text;
    fs::remove_all(dir);
}

TEST(Script, ArraysBecomeMultipleValuesAndClonesKeepFields) {
    vst::Messages log;
    ScriptWorld w(R"(Shape { geometry IndexedFaceSet { coord DEF C Coordinate {} } }
        DEF S Script { eventIn SFBool go eventOut MFVec3f points eventOut MFString names
            eventOut SFNode made field SFFloat f 2.5
            url "javascript: function go() {
                points = [new SFVec3f(1, 2, 3), 7, new SFVec3f(4, 5, 6)];
                names = ['a', '', 5];
                made = new SFNode('Shape {} Group {}'); }" }
        ROUTE S.points TO C.set_point)");
    w.send("S", "go", VrmlSFBool(true));
    EXPECT_EQ(w.text("C", "point"), "[1 2 3, 0 0 0, 4 5 6 ]");
    const VrmlMFString* names = w.script()->fieldValue("names")->toMFString();
    ASSERT_EQ(names->size(), 3);
    EXPECT_STREQ(names->get(0), "a");
    EXPECT_TRUE(!names->get(1) || !*names->get(1));
    VrmlNode* made = w.script()->fieldValue("made")->toSFNode()->get();
    ASSERT_TRUE(made);
    EXPECT_EQ(vst::TypeOf(made), "Group"); // two nodes come in a group
    // A clone keeps the declarations and field values, not the events'.
    std::unique_ptr<VrmlNode> copy(w.script()->duplicate());
    VrmlNodeScript* c = copy->toScript();
    EXPECT_EQ(c->hasEventOut("points"), MFVEC3F);
    EXPECT_EQ(w.text("S", "f"), "2.5");
    EXPECT_FALSE(c->fieldValue("points"));
    EXPECT_EQ(c->fieldValue("f")->toSFFloat()->get(), 2.5f);
    EXPECT_FALSE(c->scriptObject());
    EXPECT_EQ(log.text, "");
}

// Every truncated copy of a world with scripts reads as far as it goes, and
// what runs of its programs runs within the budget.
TEST(Script, TruncatedWorldsComeBack) {
    const std::string world = R"(DEF X Transform {}
DEF S Script { eventIn SFFloat go eventOut SFVec3f pos field SFNode to USE X
  url "javascript: function initialize() { pos = new SFVec3f(1, 2, 3); }
       function go(v) { to.set_translation = new SFVec3f(v, v, v); while (v > 0) {} }" }
ROUTE S.pos TO X.set_translation)";
    const double seconds = VrmlScriptObject::budgetSeconds();
    VrmlScriptObject::setBudget(0.05, VrmlScriptObject::budgetBytes());
    for (size_t n = 0; n < world.size(); n += 7) {
        SCOPED_TRACE(n);
        vst::Messages log;
        vst::World w(world.substr(0, n), true);
        if (VrmlNode* s = w.nodes ? w.find("S") : nullptr) {
            s->eventIn(1, "go", std::make_unique<VrmlSFFloat>(1).get());
            w.scene.deliverEvents();
        }
    }
    VrmlScriptObject::setBudget(seconds, VrmlScriptObject::budgetBytes());
}

// Promise reactions and the continuations of async functions run before
// the event that started them ends, so what they set goes out with it.
// Both worlds tick for two seconds.
TEST(Script, PromisesAndAsyncFunctionsRunWithTheirEvent) {
    struct Row {
        const char* name;
        const char* program;
    } rows[] = {
        {"promise", R"(javascript:
            function initialize() { Promise.resolve(1).then(function (v) { ready = v + 1; }); }
            function fraction(f, t) {
                n = n + 1; ticks = n;
                new Promise(function (resolve) { resolve(f); })
                    .then(function (v) { return 2 * v; })
                    .then(function (v) { pos = new SFVec3f(v, v, v); });
            })"},
        {"async", R"(javascript:
            async function initialize() { ready = await Promise.resolve(2); }
            async function doubled(v) { await null; return 2 * v; }
            async function fraction(f, t) {
                n = n + 1; ticks = n;
                var v = await doubled(f);
                pos = new SFVec3f(v, v, v);
            })"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        vst::Messages log;
        ScriptWorld w(std::string(R"(DEF X Transform {}
            DEF C TimeSensor { cycleInterval 2 startTime 10 }
            DEF S Script { eventIn SFFloat fraction eventOut SFVec3f pos eventOut SFInt32 ready
                eventOut SFInt32 ticks field SFInt32 n 0
                url ")") +
                      r.program + R"(" }
            ROUTE C.fraction_changed TO S.fraction
            ROUTE S.pos TO X.set_translation)");
        EXPECT_EQ(w.text("S", "ready"), "2");
        int ticks = 0;
        for (int i = 0; i <= 20; ++i) {
            double t = 10 + i * 0.1;
            SCOPED_TRACE(t);
            w.scene.update(t);
            ++ticks;
            const VrmlSFVec3f* p = vst::Value(w.find("X"), "translation")->toSFVec3f();
            float expected = float(std::min(1.0, (t - 10) / 2) * 2);
            EXPECT_NEAR(p->x(), expected, 1e-4);
            EXPECT_NEAR(p->z(), expected, 1e-4);
        }
        EXPECT_EQ(w.text("S", "ticks"), std::to_string(ticks));
        EXPECT_EQ(log.text, "");
    }
}
