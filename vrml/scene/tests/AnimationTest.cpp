// Time sensors driving interpolators along routes, the interpolation rules,
// and the sensor and sound nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingViewer.h"
#include "SceneTestSupport.h"
#include "vrmlscene/VrmlNodeInterpolators.h"
#include "vrmlscene/VrmlNodeSensors.h"

namespace {

// A world with the numbers of its fields at hand.
struct World : vst::World {
    explicit World(const std::string& text) : vst::World(text) { EXPECT_TRUE(nodes) << text; }
    std::vector<float> floats(const char* node, const char* field) const {
        const VrmlField* f = vst::Value(find(node), field);
        EXPECT_TRUE(f) << node << "." << field;
        if (!f)
            return {};
        std::vector<float> v;
        if (auto* x = f->toSFFloat())
            return {x->get()};
        if (auto* x = f->toSFVec3f())
            return {x->x(), x->y(), x->z()};
        if (auto* x = f->toSFColor())
            return {x->r(), x->g(), x->b()};
        if (auto* x = f->toSFRotation())
            return {x->x(), x->y(), x->z(), x->r()};
        if (auto* x = f->toMFVec3f())
            return {x->get(), x->get() + 3 * x->size()};
        ADD_FAILURE() << "no numbers in " << field;
        return {};
    }
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
}

// What each interpolator must give: plain arithmetic, written out here.
std::vector<float> Lerp(const std::vector<float>& a, const std::vector<float>& b, double t) {
    std::vector<float> r;
    for (size_t i = 0; i < a.size(); ++i)
        r.push_back(float(a[i] + t * (b[i] - a[i])));
    return r;
}

struct AnimationCase {
    const char* name;
    const char* interpolator; // DEF I ... routed from T.fraction_changed
    const char* target;       // holds DEF X, receiving I.value_changed
    const char* eventIn;
    const char* field;
    // fraction -> expected value
    std::vector<float> (*expected)(double f);
};

const double kPi = std::numbers::pi;
const char* const kMaterial = "Shape { appearance Appearance { material DEF X Material {} } }";

const AnimationCase kAnimations[] = {
    {"Position", "PositionInterpolator { key [0 1] keyValue [0 0 0, 4 -2 8] }",
     "DEF X Transform {}", "set_translation", "translation",
     [](double f) {
         return Lerp({0, 0, 0}, {4, -2, 8}, f);
     }},
    {"ScalarThreeKeys", "ScalarInterpolator { key [0 0.5 1] keyValue [1 0 0.5] }", kMaterial,
     "set_transparency", "transparency",
     [](double f) {
         return f <= 0.5 ? Lerp({1}, {0}, f / 0.5) : Lerp({0}, {0.5f}, (f - 0.5) / 0.5);
     }},
    {"OrientationWrapsTheShortWay",
     "OrientationInterpolator { key [0 1] keyValue [0 1 0 0.1, 0 1 0 6.0] }", "DEF X Transform {}",
     "set_rotation", "rotation",
     [](double f) {
         double a = 0.1 + 2 * kPi + f * (6.0 - 0.1 - 2 * kPi);
         if (a >= 2 * kPi)
             a -= 2 * kPi;
         return std::vector<float>{0, 1, 0, float(a)};
     }},
    {"OrientationOppositeAxes",
     "OrientationInterpolator { key [0 1] keyValue [0 1 0 1, 0 -1 0 1] }", "DEF X Transform {}",
     "set_rotation", "rotation",
     [](double f) {
         double a = 1 - 2 * f;
         if (a < 0)
             a += 2 * kPi;
         return std::vector<float>{0, 1, 0, float(a)};
     }},
    {"SingleKey", "PositionInterpolator { key [0.3] keyValue [7 7 7] }", "DEF X Transform {}",
     "set_scale", "scale",
     [](double) {
         return std::vector<float>{7, 7, 7};
     }},
    {"ColorThroughMagenta", "ColorInterpolator { key [0 1] keyValue [1 0 0, 0 0 1] }", kMaterial,
     "set_diffuseColor", "diffuseColor",
     [](double f) {
         // hue from 360 down to 240, full saturation and value
         double h = 360 - 120 * f;
         if (h >= 360)
             h -= 360;
         VrmlSFColor c;
         c.setHSV(float(h), 1, 1);
         return std::vector<float>{c.r(), c.g(), c.b()};
     }},
    {"CoordinateGroups",
     "CoordinateInterpolator { key [0 1] keyValue [0 0 0, 1 1 1, 2 0 0, 3 3 3, 9 9 9] }",
     "Shape { geometry IndexedFaceSet { coord DEF X Coordinate {} } }", "set_point", "point",
     [](double f) {
         return Lerp({0, 0, 0, 1, 1, 1}, {2, 0, 0, 3, 3, 3}, f);
     }},
    {"NormalSlerp", "NormalInterpolator { key [0 1] keyValue [1 0 0, 0 1 0] }",
     "Shape { geometry IndexedFaceSet { normal DEF X Normal {} } }", "set_vector", "vector",
     [](double f) {
         double th = kPi / 2;
         return std::vector<float>{float(std::sin((1 - f) * th) / std::sin(th)),
                                   float(std::sin(f * th) / std::sin(th)), 0};
     }},
};

class Animation : public testing::TestWithParam<AnimationCase> {};

} // namespace

// A TimeSensor of cycle 2 s started at 10 drives the interpolator; the
// target's field follows fraction (t - 10) / 2 at every step and keeps the
// end value once the sensor stops.
TEST_P(Animation, TimeSensorDrivesTheTargetThroughRoutes) {
    const AnimationCase& c = GetParam();
    World w(std::string("DEF T TimeSensor { cycleInterval 2 startTime 10 }\nDEF I ") +
            c.interpolator + "\n" + c.target +
            "\nROUTE T.fraction_changed TO I.set_fraction\nROUTE I.value_changed TO X." +
            c.eventIn);
    w.scene.update(9);
    EXPECT_FALSE(w.find("T")->toTimeSensor()->isActive());
    for (double t : {10.0, 10.5, 11.0, 11.25, 11.9}) {
        SCOPED_TRACE(t);
        EXPECT_GT(w.scene.update(t), 0);
        EXPECT_TRUE(w.find("T")->toTimeSensor()->isActive());
        ExpectNear(w.floats("X", c.field), c.expected((t - 10) / 2), c.field);
    }
    w.scene.update(13); // past the end of the cycle: the last fraction is 1
    EXPECT_FALSE(w.find("T")->toTimeSensor()->isActive());
    ExpectNear(w.floats("X", c.field), c.expected(1), c.field);
    EXPECT_EQ(w.scene.update(14), 0);
}

INSTANTIATE_TEST_SUITE_P(Interpolators, Animation, testing::ValuesIn(kAnimations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Animation, LoopingSensorSendsCycleTimesAndStopsAtStopTime) {
    World w(R"(DEF T TimeSensor { cycleInterval 1 loop TRUE startTime 0 stopTime 2.5 }
        DEF S Script { eventIn SFTime cycle eventIn SFFloat f eventIn SFBool active }
        ROUTE T.cycleTime TO S.cycle ROUTE T.fraction_changed TO S.f ROUTE T.isActive TO S.active)");
    auto events = [&](double t) {
        w.find("T")->toTimeSensor()->update(t);
        std::string s;
        for (int i = 0; i < w.scene.queuedEvents(); ++i) {
            const VrmlEvent* e = w.scene.queuedEvent(i);
            std::ostringstream v;
            e->value->print(v);
            s += std::string(e->toEventIn) + "=" + v.str() + " ";
        }
        w.scene.flushEvents();
        return s;
    };
    EXPECT_EQ(events(0), "active=TRUE cycle=0 f=0 ");
    EXPECT_EQ(events(0.5), "f=0.5 ");
    EXPECT_EQ(events(1.25), "cycle=1.25 f=0.25 ");
    EXPECT_EQ(events(3), "f=0.5 active=FALSE ");
    EXPECT_EQ(events(4), "");
}

TEST(Animation, TimeSensorEventIns) {
    World w("DEF T TimeSensor { } DEF S Script { eventIn SFTime s eventIn SFBool e }\n"
            "ROUTE T.startTime_changed TO S.s ROUTE T.enabled_changed TO S.e");
    VrmlNode* t = w.find("T");
    VrmlSFTime start(5);
    t->eventIn(1, "set_startTime", &start);
    EXPECT_EQ(t->toTimeSensor()->startTime(), 5);
    ASSERT_EQ(w.scene.queuedEvents(), 1);
    EXPECT_STREQ(w.scene.queuedEvent(0)->toEventIn, "s");
    w.scene.flushEvents();
    VrmlSFBool off(false);
    t->eventIn(2, "set_enabled", &off);
    ASSERT_EQ(w.scene.queuedEvents(), 1);
    EXPECT_STREQ(w.scene.queuedEvent(0)->toEventIn, "e");
    EXPECT_FALSE(t->toTimeSensor()->enabled());
    w.scene.flushEvents();
    // Disabled while active: time, fraction and isActive FALSE go out.
    VrmlSFBool on(true);
    t->eventIn(3, "set_enabled", &on);
    t->toTimeSensor()->update(5.25);
    ASSERT_TRUE(t->toTimeSensor()->isActive());
    t->eventIn(5.5, "set_enabled", &off);
    EXPECT_FALSE(t->toTimeSensor()->isActive());
    // While active, a new startTime is ignored.
    t->eventIn(5.6, "set_enabled", &on);
    t->toTimeSensor()->update(5.75);
    ASSERT_TRUE(t->toTimeSensor()->isActive());
    VrmlSFTime later(100);
    t->eventIn(6.1, "set_startTime", &later);
    EXPECT_EQ(t->toTimeSensor()->startTime(), 5);
}

// Keys and fractions the search must get right, on a scalar interpolator.
TEST(Interpolators, KeySearch) {
    struct Row {
        const char* key;
        const char* values;
        float fraction;
        float expected;
    } rows[] = {
        {"0 1", "10 20", 0.25f, 12.5f},
        {"0 1", "10 20", -1, 10},
        {"0 1", "10 20", 2, 20},
        {"0 1", "10 20", 1, 20},
        {"0 .5 .5 1", "0 1 2 3", 0.5f, 1},
        {"0 .5 .5 1", "0 1 2 3", 0.75f, 2.5f},
        {"0.3", "7", 0.2f, 7},
        {"0.3", "7", 0.3f, 7},
        {"0.3", "7", 0.4f, 7},
        // out of order: below the first key
        {"1 0", "5 6", 0.5f, 5},
        // fewer values than keys: keys past the values are not reached
        {"0 1 2", "4 8", 1.5f, 0},
        {"0 1 2", "4 8", 0.5f, 6},
        {"", "", 0.5f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " @ " + std::to_string(r.fraction));
        World w(std::string("DEF I ScalarInterpolator { key [") + r.key + "] keyValue [" +
                r.values + "] }");
        VrmlSFFloat f(r.fraction);
        w.find("I")->eventIn(0, "set_fraction", &f);
        EXPECT_NEAR(w.floats("I", "value_changed")[0], r.expected, 1e-6);
    }
    // A NaN fraction compares with nothing: the previous value again.
    World w("DEF I ScalarInterpolator { key [0 1] keyValue [3 4] }");
    VrmlSFFloat f(std::nanf(""));
    w.find("I")->eventIn(0, "set_fraction", &f);
    EXPECT_EQ(w.floats("I", "value_changed")[0], 0);
}

TEST(Interpolators, EveryFractionSendsAndWrongTypesAreRefused) {
    vst::Messages log;
    World w("DEF I PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n"
            "DEF X Transform {} ROUTE I.value_changed TO X.set_translation");
    VrmlSFFloat half(0.5f);
    w.find("I")->eventIn(1, "set_fraction", &half);
    w.find("I")->eventIn(2, "set_fraction", &half);
    EXPECT_EQ(w.scene.queuedEvents(), 2);
    w.scene.flushEvents();
    VrmlSFInt32 wrong(1);
    w.find("I")->eventIn(3, "set_fraction", &wrong);
    EXPECT_EQ(w.scene.queuedEvents(), 0);
    EXPECT_TRUE(log.has(
        "Invalid type for PositionInterpolator eventIn set_fraction (expected SFFloat).\n"));
    log.text.clear();
    w.find("I")->setField("keyValue", VrmlMFFloat(1.f));
    EXPECT_TRUE(log.has("Invalid type (MFFloat) for keyValue field of PositionInterpolator node "
                        "(expected MFVec3f).\n"));
    // set_key through the base: the field changes.
    VrmlMFFloat key(0.5f);
    w.find("I")->eventIn(4, "set_key", &key);
    EXPECT_EQ(vst::Value(w.find("I"), "key")->toMFFloat()->size(), 1);
}

TEST(Interpolators, PrintKeysAndWholeValues) {
    World w("DEF A ScalarInterpolator { } DEF B OrientationInterpolator { key [0] }\n"
            "DEF C CoordinateInterpolator { key [0 1] keyValue [1 2 3] }");
    std::ostringstream a, b, c;
    w.find("A")->printFields(a, 0);
    w.find("B")->printFields(b, 0);
    w.find("C")->printFields(c, 0);
    EXPECT_EQ(a.str(), "");
    EXPECT_NE(b.str().find("key"), std::string::npos);
    EXPECT_EQ(b.str().find("keyValue"), std::string::npos);
    EXPECT_NE(c.str().find("keyValue"), std::string::npos);
}

TEST(Sensors, DefaultsAndPrintedFields) {
    World w("DEF P PlaneSensor { minPosition -1 -1 } DEF Q PlaneSensor { minPosition 0 0 }\n"
            "DEF S SphereSensor { } DEF C CylinderSensor { diskAngle 0.5 } DEF T TouchSensor {}");
    std::ostringstream p, q, c;
    w.find("P")->printFields(p, 0);
    w.find("Q")->printFields(q, 0);
    w.find("C")->printFields(c, 0);
    EXPECT_NE(p.str().find("minPosition"), std::string::npos);
    EXPECT_EQ(q.str(), "");
    EXPECT_NE(c.str().find("diskAngle 0.5"), std::string::npos);
    ExpectNear(w.floats("S", "offset"), {0, 1, 0, 0}, "offset");
    EXPECT_TRUE(w.find("T")->modified());
    EXPECT_FALSE(w.find("T")->nodeType()->hasEventOut("isOver"));
    EXPECT_EQ(w.find("P")->toPlaneSensor(), w.find("P"));
}

TEST(Sensors, ProximityEntersAndLeaves) {
    World w("DEF P ProximitySensor { size 2 2 2 } DEF Z ProximitySensor { }");
    vst::Recorder v;
    auto* p = static_cast<VrmlNodeProximitySensor*>(w.find("P"));
    auto names = [&] {
        std::string s;
        for (int i = 0; i < w.scene.queuedEvents(); ++i)
            s += std::string(w.scene.queuedEvent(i)->toEventIn) + " ";
        w.scene.flushEvents();
        return s;
    };
    // Events are queued only along routes; the queue is read, not delivered.
    VrmlNode* l = w.find("Z");
    p->addRoute("isActive", l, "isActive");
    p->addRoute("enterTime", l, "enterTime");
    p->addRoute("exitTime", l, "exitTime");
    p->addRoute("position_changed", l, "position");
    p->addRoute("orientation_changed", l, "orientation");
    v.position[0] = v.position[1] = v.position[2] = 1;
    p->render(&v);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(names(), "isActive enterTime position ");
    v.position[0] = 1.01f, v.position[1] = v.position[2] = 0;
    p->render(&v);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(names(), "isActive exitTime position "); // sent while leaving
    auto* z = static_cast<VrmlNodeProximitySensor*>(w.find("Z"));
    v.position[0] = 0;
    z->render(&v);
    EXPECT_FALSE(z->isActive());
}

namespace {
// A viewer whose mapPoints puts the two points where the test says.
struct Mapper : vst::Recorder {
    float to[6] = {};
    void mapPoints(int, float* p) override { std::copy(to, to + 6, p); }
};
} // namespace

TEST(Sensors, VisibilityOfTheMappedBox) {
    struct Row {
        float center[3], corner[3];
        bool withLimit;
        bool visible;
    } rows[] = {
        {{0, 0, -10}, {1, 1, -9}, false, true},
        {{8, 0, -10}, {9, 1, -9}, false, false},
        {{0, 0, -10}, {1, 1, -9}, true, false},
        {{0, 0, 10}, {1, 1, 11}, false, false},
    };
    for (const Row& r : rows) {
        World w(std::string("DEF V VisibilitySensor { size 1 1 1 }") +
                (r.withLimit ? " NavigationInfo { visibilityLimit 5 }" : ""));
        Mapper m;
        std::copy(r.center, r.center + 3, m.to);
        std::copy(r.corner, r.corner + 3, m.to + 3);
        auto* v = static_cast<VrmlNodeVisibilitySensor*>(w.find("V"));
        v->render(&m);
        EXPECT_EQ(v->isActive(), r.visible) << r.center[0] << " " << r.withLimit;
    }
}

TEST(Sound, SourceAndAudioClip) {
    vst::Messages log;
    World w("DEF S Sound { source DEF A AudioClip { url \"a.wav\" } } DEF M Material {}");
    VrmlNode* s = w.find("S");
    auto* a = w.find("A")->toAudioClip();
    ASSERT_TRUE(a);
    EXPECT_EQ(s->toSound()->source(), a);
    EXPECT_TRUE(a->urlChanged());
    log.text.clear();
    s->setField("source", VrmlSFNode(w.find("M")));
    EXPECT_EQ(log.text, "Invalid type (SFNode) for source field of Sound node (expected AudioClip "
                        "or MovieTexture).\n");
    EXPECT_EQ(s->toSound()->source(), a);
    // The url of a clip marks it modified even when the value is refused.
    a->clearModified();
    a->setField("url", VrmlSFBool(true));
    EXPECT_TRUE(a->modified());
    std::ostringstream p;
    s->setField("direction", VrmlSFVec3f(1, 0, 0));
    s->printFields(p, 0);
    EXPECT_NE(p.str().find("direction 1 0 0"), std::string::npos);
    EXPECT_NE(p.str().find("AudioClip"), std::string::npos);
}

TEST(Animation, RoutesInACircleAreCutOff) {
    vst::Messages log;
    World w("DEF A ScalarInterpolator { key [0 1] keyValue [0 1] }\n"
            "DEF B ScalarInterpolator { key [0 1] keyValue [0 1] }\n"
            "ROUTE A.value_changed TO B.set_fraction ROUTE B.value_changed TO A.set_fraction");
    VrmlSFFloat f(0.5f);
    w.scene.queueEvent(0, f.clone(), w.find("A"), "set_fraction");
    EXPECT_EQ(w.scene.deliverEvents(), VrmlScene::kMaxCascade);
    EXPECT_TRUE(log.has("routes in a circle"));
    EXPECT_EQ(w.scene.queuedEvents(), 0);
}

// The animated worlds of the data folder: a looping clock of 10 s turns
// Sphere_Ob through the file's three keys; at each time the rotation is the
// file's keys interpolated here.
TEST(Animation, RealWorldsTurnAsTheirKeysSay) {
    for (const char* file : {"camera_rot.wrl", "camera_orient.wrl"}) {
        SCOPED_TRACE(file);
        vst::Messages log;
        std::string path = std::string(DV_DATA_DIR) + "/vrml/vrml_2/" + file;
        VrmlScene scene(path.c_str());
        VrmlNode* sphere = scene.nameTable()->findNode("Sphere_Ob");
        ASSERT_TRUE(sphere);
        for (double t : {0.0, 2.5, 5.0, 7.5, 12.5}) {
            SCOPED_TRACE(t);
            scene.update(t);
            double f = std::fmod(t, 10) / 10;
            // keys 0, 0.5, 1 with angles -6.28, -3.14, 0, wrapped into [0, 2 pi)
            double a = f <= 0.5 ? -6.28 + f / 0.5 * 3.14 : -3.14 + (f - 0.5) / 0.5 * 3.14;
            if (a < 0)
                a += 2 * kPi;
            const VrmlField* r = vst::Value(sphere, "rotation");
            ASSERT_TRUE(r);
            ExpectNear({r->toSFRotation()->get(), r->toSFRotation()->get() + 4},
                       {0, 1, 0, float(a)}, "rotation");
        }
        EXPECT_FALSE(log.has("rror")) << log.text;
    }
}
