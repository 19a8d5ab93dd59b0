// Sensors, the TimeSensor and the sound nodes.
#include "vrmlscene/VrmlNodeSensors.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "NodeClasses.h"
#include "vrmlscene/VrmlNodeEnvironment.h"
#include "vrmlscene/VrmlScene.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateTimeSensor(VrmlScene* s) {
    return new VrmlNodeTimeSensor(s);
}
VrmlNode* CreateTouchSensor(VrmlScene* s) {
    return new VrmlNodeTouchSensor(s);
}
VrmlNode* CreatePlaneSensor(VrmlScene* s) {
    return new VrmlNodePlaneSensor(s);
}
VrmlNode* CreateSphereSensor(VrmlScene* s) {
    return new VrmlNodeSphereSensor(s);
}
VrmlNode* CreateCylinderSensor(VrmlScene* s) {
    return new VrmlNodeCylinderSensor(s);
}
VrmlNode* CreateProximitySensor(VrmlScene* s) {
    return new VrmlNodeProximitySensor(s);
}
VrmlNode* CreateVisibilitySensor(VrmlScene* s) {
    return new VrmlNodeVisibilitySensor(s);
}
VrmlNode* CreateAudioClip(VrmlScene* s) {
    return new VrmlNodeAudioClip(s);
}
VrmlNode* CreateSound(VrmlScene* s) {
    return new VrmlNodeSound(s);
}

void SensorOuts(VrmlNodeType* t, const char* const* outs, const int* types, int n) {
    for (int i = 0; i < n; ++i)
        t->addEventOut(outs[i], types[i]);
}

bool Differs(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-7f)
            return true;
    return false;
}

} // namespace

// The node operations every class here has in the same shape.
#define VRML_TYPE_OPS(T)                                                                           \
    VrmlNodeType* VrmlNode##T::nodeType() const {                                                  \
        return defineType(nullptr);                                                                \
    }                                                                                              \
    VrmlNode* VrmlNode##T::duplicate() const {                                                     \
        return new VrmlNode##T(*this);                                                             \
    }
#define VRML_SLOT_OPS(T)                                                                           \
    std::ostream& VrmlNode##T::printFields(std::ostream& os, int indent) const {                   \
        VrmlNode##T def;                                                                           \
        return PrintChangedSlots(this, os, indent, slots(), def.slots());                          \
    }                                                                                              \
    void VrmlNode##T::setField(const char* name, const VrmlField& v) {                             \
        if (!SetSlot(this, slots(), name, v))                                                      \
            VrmlNode::setField(name, v);                                                           \
    }

// ---------------------------------------------------------------- TimeSensor

VrmlNodeTimeSensor::VrmlNodeTimeSensor(VrmlScene* scene) : VrmlNodeChild(scene) {
    if (scene)
        scene->addTimeSensor(this);
}
VrmlNodeTimeSensor::VrmlNodeTimeSensor(const VrmlNodeTimeSensor& o)
    : VrmlNodeChild(o), FieldHolder(o), cycleInterval_(o.cycleInterval_), enabled_(o.enabled_),
      loop_(o.loop_), startTime_(o.startTime_), stopTime_(o.stopTime_) {
    scene_ = nullptr; // a copy joins its scene when added
}
VrmlNodeTimeSensor::~VrmlNodeTimeSensor() {
    if (scene_)
        scene_->removeTimeSensor(this);
}
VrmlNodeType* VrmlNodeTimeSensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "TimeSensor", CreateTimeSensor))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("cycleInterval", SFTIME);
    t->addExposedField("enabled", SFBOOL);
    t->addExposedField("loop", SFBOOL);
    t->addExposedField("startTime", SFTIME);
    t->addExposedField("stopTime", SFTIME);
    t->addEventOut("cycleTime", SFTIME);
    t->addEventOut("fraction_changed", SFFLOAT);
    t->addEventOut("isActive", SFBOOL);
    t->addEventOut("time", SFTIME);
    return t;
}
VRML_TYPE_OPS(TimeSensor)
VRML_SLOT_OPS(TimeSensor)
const VrmlField* VrmlNodeTimeSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "isActive", isActive_));
}

void VrmlNodeTimeSensor::addToScene(VrmlScene* scene, const char*) {
    if (scene == scene_)
        return;
    if (scene_)
        scene_->removeTimeSensor(this);
    scene_ = scene;
    if (scene)
        scene->addTimeSensor(this);
}

double VrmlNodeTimeSensor::fractionAt(double t) {
    double ci = cycleInterval_.get();
    if (ci <= 0)
        return 1.0;
    double f = std::fmod(t - startTime_.get(), ci);
    return std::fabs(f) > 1e-7 ? f / ci : 1.0;
}

void VrmlNodeTimeSensor::deactivate(double ts, double fraction) {
    isActive_.set(false);
    eventOut(ts, "time", VrmlSFTime(ts));
    eventOut(ts, "fraction_changed", VrmlSFFloat(float(fraction)));
    eventOut(ts, "isActive", isActive_);
}

void VrmlNodeTimeSensor::eventIn(double ts, const char* eventName, const VrmlField* value) {
    theVrmlServices->reportDebug("TimeSensor.%s eventIn %s\n", name(), eventName);
    const char* base = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;
    if (value && (std::strcmp(base, "cycleInterval") == 0 || std::strcmp(base, "startTime") == 0)) {
        if (!isActive_.get()) {
            setField(base, *value);
            eventOut(ts, (std::string(base) + "_changed").c_str(), *value);
        }
    } else if (value && std::strcmp(base, "enabled") == 0) {
        setField(base, *value);
        if (isActive_.get() && !enabled_.get())
            deactivate(ts, fractionAt(ts));
        eventOut(ts, "enabled_changed", *value);
    } else {
        VrmlNode::eventIn(ts, eventName, value);
    }
    clearModified();
}

void VrmlNodeTimeSensor::update(double now) {
    if (!enabled_.get())
        return;
    const double start = startTime_.get(), stop = stopTime_.get(), ci = cycleInterval_.get();
    // A stopTime at or before the startTime is ignored; without looping the
    // sensor ends with its first cycle.
    double end = std::numeric_limits<double>::infinity();
    if (!loop_.get() && ci > 0)
        end = start + ci;
    if (stop > start)
        end = std::min(end, stop);
    if (!isActive_.get()) {
        if (now < start || now >= end)
            return;
        isActive_.set(true);
        cycleStart_ = ci > 0 ? start + std::floor((now - start) / ci) * ci : now;
        eventOut(now, "isActive", isActive_);
        eventOut(now, "cycleTime", VrmlSFTime(now));
    } else if (now >= end) {
        // The last event of a run is the fraction at its end, however late
        // the update that finds it.
        deactivate(now, !loop_.get() && ci > 0 && end == start + ci ? 1.0 : fractionAt(end));
        return;
    } else if (ci > 0 && now >= cycleStart_ + ci) {
        cycleStart_ = start + std::floor((now - start) / ci) * ci;
        eventOut(now, "cycleTime", VrmlSFTime(now));
    }
    double f = ci > 0 ? std::fmod(now - start, ci) / ci : 0.0;
    if (f == 0 && now > start)
        f = 1.0;
    eventOut(now, "fraction_changed", VrmlSFFloat(float(f)));
    eventOut(now, "time", VrmlSFTime(now));
}

// ---------------------------------------------------------------- pointing-device sensors

VrmlNodeTouchSensor::VrmlNodeTouchSensor(VrmlScene* scene) : VrmlNodeChild(scene) {
    setModified();
}
VrmlNodeType* VrmlNodeTouchSensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "TouchSensor", CreateTouchSensor))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("enabled", SFBOOL);
    static const char* const outs[] = {"hitNormal_changed", "hitPoint_changed",
                                       "hitTexCoord_changed", "isActive", "touchTime"};
    static const int types[] = {SFVEC3F, SFVEC3F, SFVEC2F, SFBOOL, SFTIME};
    SensorOuts(t, outs, types, 5);
    return t;
}
VRML_TYPE_OPS(TouchSensor)
VRML_SLOT_OPS(TouchSensor)
const VrmlField* VrmlNodeTouchSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "hitNormal_changed", hitNormal_),
                 Pick(name, "hitPoint_changed", hitPoint_),
                 Pick(name, "hitTexCoord_changed", hitTexCoord_), Pick(name, "isActive", isActive_),
                 Pick(name, "touchTime", touchTime_));
}

VrmlNodePlaneSensor::VrmlNodePlaneSensor(VrmlScene* scene) : VrmlNodeChild(scene) {
    setModified();
}
VrmlNodeType* VrmlNodePlaneSensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "PlaneSensor", CreatePlaneSensor))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("autoOffset", SFBOOL);
    t->addExposedField("enabled", SFBOOL);
    t->addExposedField("maxPosition", SFVEC2F);
    t->addExposedField("minPosition", SFVEC2F);
    t->addExposedField("offset", SFVEC3F);
    static const char* const outs[] = {"isActive", "translation_changed", "trackPoint_changed"};
    static const int types[] = {SFBOOL, SFVEC3F, SFVEC3F};
    SensorOuts(t, outs, types, 3);
    return t;
}
VRML_TYPE_OPS(PlaneSensor)
VRML_SLOT_OPS(PlaneSensor)
const VrmlField* VrmlNodePlaneSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "isActive", isActive_),
                 Pick(name, "translation_changed", translation_),
                 Pick(name, "trackPoint_changed", trackPoint_));
}

VrmlNodeSphereSensor::VrmlNodeSphereSensor(VrmlScene* scene) : VrmlNodeChild(scene) {
    setModified();
}
VrmlNodeType* VrmlNodeSphereSensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "SphereSensor", CreateSphereSensor))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("autoOffset", SFBOOL);
    t->addExposedField("enabled", SFBOOL);
    t->addExposedField("offset", SFROTATION);
    static const char* const outs[] = {"isActive", "rotation_changed", "trackPoint_changed"};
    static const int types[] = {SFBOOL, SFROTATION, SFVEC3F};
    SensorOuts(t, outs, types, 3);
    return t;
}
VRML_TYPE_OPS(SphereSensor)
VRML_SLOT_OPS(SphereSensor)
const VrmlField* VrmlNodeSphereSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "isActive", isActive_),
                 Pick(name, "rotation_changed", rotation_),
                 Pick(name, "trackPoint_changed", trackPoint_));
}

VrmlNodeCylinderSensor::VrmlNodeCylinderSensor(VrmlScene* scene) : VrmlNodeChild(scene) {
    setModified();
}
VrmlNodeType* VrmlNodeCylinderSensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "CylinderSensor", CreateCylinderSensor))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("autoOffset", SFBOOL);
    t->addExposedField("diskAngle", SFFLOAT);
    t->addExposedField("enabled", SFBOOL);
    t->addExposedField("maxAngle", SFFLOAT);
    t->addExposedField("minAngle", SFFLOAT);
    t->addExposedField("offset", SFFLOAT);
    static const char* const outs[] = {"isActive", "rotation_changed", "trackPoint_changed"};
    static const int types[] = {SFBOOL, SFROTATION, SFVEC3F};
    SensorOuts(t, outs, types, 3);
    return t;
}
VRML_TYPE_OPS(CylinderSensor)
VRML_SLOT_OPS(CylinderSensor)
const VrmlField* VrmlNodeCylinderSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "isActive", isActive_),
                 Pick(name, "rotation_changed", rotation_),
                 Pick(name, "trackPoint_changed", trackPoint_));
}

// ---------------------------------------------------------------- proximity and visibility

namespace {
void RegionType(VrmlNodeType* t) {
    VrmlNodeChild::defineType(t);
    t->addExposedField("center", SFVEC3F);
    t->addExposedField("enabled", SFBOOL);
    t->addExposedField("size", SFVEC3F);
    t->addEventOut("enterTime", SFTIME);
    t->addEventOut("exitTime", SFTIME);
    t->addEventOut("isActive", SFBOOL);
}
} // namespace

std::ostream& VrmlNodeRegionSensor::printFields(std::ostream& os, int indent) const {
    VrmlNodeProximitySensor def;
    return PrintChangedSlots(this, os, indent, slots(), def.slots());
}
void VrmlNodeRegionSensor::setField(const char* name, const VrmlField& v) {
    if (!SetSlot(this, slots(), name, v))
        VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeRegionSensor::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "isActive", isActive_),
                 Pick(name, "enterTime", enterTime_), Pick(name, "exitTime", exitTime_));
}

void VrmlNodeRegionSensor::enterOrExit(bool inside, double t, const char* fmt, float x, float y,
                                       float z) {
    theVrmlServices->reportDebug(fmt, name(), x, y, z);
    isActive_.set(inside);
    eventOut(t, "isActive", isActive_);
    VrmlSFTime& when = inside ? enterTime_ : exitTime_;
    when.set(t);
    eventOut(t, inside ? "enterTime" : "exitTime", when);
}

VrmlNodeProximitySensor::VrmlNodeProximitySensor(VrmlScene* scene) : VrmlNodeRegionSensor(scene) {
    setModified();
}
VrmlNodeType* VrmlNodeProximitySensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "ProximitySensor", CreateProximitySensor))
        return done;
    RegionType(t);
    t->addEventOut("orientation_changed", SFROTATION);
    t->addEventOut("position_changed", SFVEC3F);
    return t;
}
VRML_TYPE_OPS(ProximitySensor)
const VrmlField* VrmlNodeProximitySensor::fieldValue(const char* name) const {
    return First(VrmlNodeRegionSensor::fieldValue(name), Pick(name, "position_changed", position_),
                 Pick(name, "orientation_changed", orientation_));
}

void VrmlNodeProximitySensor::render(VrmlViewer* viewer) {
    const float* c = center_.get();
    const float* s = size_.get();
    if (!enabled_.get() || s[0] <= 0 || s[1] <= 0 || s[2] <= 0 || viewer->drawingMode()) {
        clearModified();
        return;
    }
    double t = theVrmlServices->currentTime();
    float x, y, z;
    viewer->getPosition(&x, &y, &z);
    bool inside = std::fabs(x - c[0]) <= 0.5 * s[0] && std::fabs(y - c[1]) <= 0.5 * s[1] &&
                  std::fabs(z - c[2]) <= 0.5 * s[2];
    bool wasActive = isActive_.get();
    if (inside && !wasActive)
        enterOrExit(true, t, "PS.%s::render ENTER %g %g %g\n", x, y, z);
    else if (!inside && wasActive)
        enterOrExit(false, t, "PS.%s::render EXIT %g %g %g\n", x, y, z);
    if (inside || wasActive) {
        const float p[3] = {x, y, z};
        if (Differs(p, position_.get(), 3)) {
            position_ = VrmlSFVec3f(x, y, z);
            eventOut(t, "position_changed", position_);
        }
        float o[4];
        viewer->getOrientation(o);
        if (Differs(o, orientation_.get(), 4)) {
            orientation_ = VrmlSFRotation(o[0], o[1], o[2], o[3]);
            eventOut(t, "orientation_changed", orientation_);
        }
    }
}

VrmlNodeVisibilitySensor::VrmlNodeVisibilitySensor(VrmlScene* scene) : VrmlNodeRegionSensor(scene) {
    setModified();
}
VrmlNodeType* VrmlNodeVisibilitySensor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "VisibilitySensor", CreateVisibilitySensor))
        return done;
    RegionType(t);
    return t;
}
VRML_TYPE_OPS(VisibilitySensor)

void VrmlNodeVisibilitySensor::render(VrmlViewer* viewer) {
    if (!enabled_.get()) {
        clearModified();
        return;
    }
    double t = theVrmlServices->currentTime();
    const float* c = center_.get();
    const float* s = size_.get();
    float pts[6] = {c[0], c[1], c[2], c[0] + s[0], c[1] + s[1], c[2] + s[2]};
    viewer->mapPoints(2, pts);
    double dx = pts[3] - pts[0], dy = pts[4] - pts[1], dz = pts[5] - pts[2];
    double sq = dx * dx + dy * dy + dz * dz;
    double r = sq > 1e-7 ? std::sqrt(sq) : sq;
    float x = pts[0], y = pts[1], z = pts[2];
    bool visible = z < 0;
    if (visible && scene_)
        if (VrmlNode* nav = scene_->bindableNavigationInfoTop())
            if (const VrmlField* f = FieldValue(nav, "visibilityLimit"))
                if (float v = f->toSFFloat()->get(); std::fabs(v) > 1e-7f && z < -v)
                    visible = false;
    visible = visible && std::fabs(x) < r - z / 2 && std::fabs(y) < r - z / 2;
    if (visible && !isActive_.get())
        enterOrExit(true, t, "VS enter %.0s%g, %g, %g\n", x, y, z);
    else if (!visible && isActive_.get())
        enterOrExit(false, t, "VS exit %.0s%g, %g, %g\n", x, y, z);
}

// ---------------------------------------------------------------- AudioClip

VrmlNodeAudioClip::VrmlNodeAudioClip(VrmlScene* scene) : VrmlNode(scene) {
    if (scene)
        scene->addAudioClip(this);
}
VrmlNodeAudioClip::VrmlNodeAudioClip(const VrmlNodeAudioClip& o)
    : VrmlNode(o), FieldHolder(o), description_(o.description_), loop_(o.loop_), pitch_(o.pitch_),
      startTime_(o.startTime_), stopTime_(o.stopTime_), url_(o.url_), relativeUrl_(o.relativeUrl_),
      urlChanged_(o.urlChanged_) {
    scene_ = nullptr;
}
VrmlNodeAudioClip::~VrmlNodeAudioClip() {
    if (scene_)
        scene_->removeAudioClip(this);
}
VrmlNodeType* VrmlNodeAudioClip::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "AudioClip", CreateAudioClip))
        return done;
    t->addExposedField("description", SFSTRING);
    t->addExposedField("loop", SFBOOL);
    t->addExposedField("pitch", SFFLOAT);
    t->addExposedField("startTime", SFTIME);
    t->addExposedField("stopTime", SFTIME);
    t->addExposedField("url", MFSTRING);
    t->addEventOut("duration_changed", SFTIME);
    t->addEventOut("isActive", SFBOOL);
    return t;
}
VRML_TYPE_OPS(AudioClip)
std::ostream& VrmlNodeAudioClip::printFields(std::ostream& os, int indent) const {
    VrmlNodeAudioClip def;
    return PrintChangedSlots(this, os, indent, slots(), def.slots());
}
void VrmlNodeAudioClip::setField(const char* name, const VrmlField& v) {
    bool known = SetSlot(this, slots(), name, v);
    if (std::strcmp(name, "url") == 0) {
        urlChanged_ = true;
        setModified();
    }
    if (!known)
        VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeAudioClip::fieldValue(const char* name) const {
    return First(FindSlot(slots(), name), Pick(name, "duration_changed", duration_),
                 Pick(name, "isActive", isActive_));
}
void VrmlNodeAudioClip::addToScene(VrmlScene* scene, const char* relativeUrl) {
    relativeUrl_.set(relativeUrl);
    if (scene == scene_)
        return;
    if (scene_)
        scene_->removeAudioClip(this);
    scene_ = scene;
    if (scene)
        scene->addAudioClip(this);
}

// ---------------------------------------------------------------- Sound

namespace {
bool IsSoundSource(const VrmlNode* n) {
    return n->toAudioClip() || n->toMovieTexture();
}
} // namespace

VrmlNodeType* VrmlNodeSound::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Sound", CreateSound))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("direction", SFVEC3F);
    t->addExposedField("intensity", SFFLOAT);
    t->addExposedField("location", SFVEC3F);
    t->addExposedField("maxBack", SFFLOAT);
    t->addExposedField("maxFront", SFFLOAT);
    t->addExposedField("minBack", SFFLOAT);
    t->addExposedField("minFront", SFFLOAT);
    t->addExposedField("priority", SFFLOAT);
    t->addExposedField("source", SFNODE);
    t->addField("spatialize", SFBOOL);
    return t;
}
VRML_TYPE_OPS(Sound)
std::ostream& VrmlNodeSound::printFields(std::ostream& os, int indent) const {
    VrmlNodeSound def;
    return PrintChangedSlots(this, os, indent, slots(), def.slots());
}
void VrmlNodeSound::setField(const char* name, const VrmlField& v) {
    if (std::strcmp(name, "source") == 0) {
        const VrmlSFNode* sf = v.toSFNode();
        const VrmlNode* n = sf ? sf->get() : nullptr;
        if (!sf || n == this ||
            (n && !n->toProto() && !IsSoundSource(n) && !IsKind(n, "AudioClip") &&
             !IsKind(n, "MovieTexture"))) {
            VrmlNodeType* t = nodeType();
            theVrmlServices->reportError(
                "Invalid type (%s) for %s field of %s node (expected %s or %s).\n",
                v.fieldTypeName(), name, t->getName(), "AudioClip", "MovieTexture");
            return;
        }
        source_ = *sf;
        return;
    }
    if (!SetSlot(this, slots(), name, v))
        VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeSound::fieldValue(const char* name) const {
    return FindSlot(slots(), name);
}
void VrmlNodeSound::cloneChildren(VrmlNameTable* table) {
    CloneAll(table, source_);
}
void VrmlNodeSound::copyRoutes(VrmlNameTable* table) const {
    VrmlNode::copyRoutes(table);
    CopyAllRoutes(table, source_);
}
void VrmlNodeSound::addToScene(VrmlScene* scene, const char* relativeUrl) {
    scene_ = scene;
    AddAllToScene(scene, relativeUrl, source_);
}
bool VrmlNodeSound::isModified() const {
    return VrmlNode::isModified();
}
void VrmlNodeSound::clearFlags() {
    VrmlNode::clearFlags();
    ClearAllFlags(source_);
}
void VrmlNodeSound::render(VrmlViewer* viewer) {
    if (VrmlNode* s = source_.get(); s && s->isModified())
        s->render(viewer);
}
