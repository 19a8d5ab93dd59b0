// Bindable nodes and lights.
#include "vrmlscene/VrmlNodeEnvironment.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "NodeClasses.h"
#include "vrmlscene/VrmlScene.h"

using namespace vrmlscene::detail;

namespace {

// Each value is a row number in kOps, so the enum and that table must keep the same order.
enum Kind { kBackground, kFog, kNavigationInfo, kViewpoint };

// The scene's list and binding stack of each bindable kind.
struct BindOps {
    // add and remove maintain the scene's list of nodes of one kind, bound or not; push and pop
    // work on the binding stack.
    void (*add)(VrmlScene*, VrmlNode*);
    void (*remove)(VrmlScene*, VrmlNode*);
    // Gives null when no node of the kind is bound, which eventIn has to test for.
    VrmlNode* (*top)(VrmlScene*);
    void (*push)(VrmlScene*, VrmlNode*);
    // Takes the node as well as the scene, because eventIn also uses it for a node that is not on
    // top.
    void (*pop)(VrmlScene*, VrmlNode*);
    // Printed in front of the offending value when set_bind gets something other than an SFBool.
    const char* message;
};

// Builds one row by pasting the kind into the scene's method names: for Fog the row calls addFog,
// removeFog, bindableFogTop, bindablePushFog and bindableRemoveFog. The lambdas capture nothing,
// which is what lets them convert to the plain function pointers of BindOps. A new kind needs the
// same five methods on VrmlScene.
#define VRML_BIND_OPS(K)                                                                           \
    {                                                                                              \
        [](VrmlScene* s, VrmlNode* n) { s->add##K(n); },                                           \
            [](VrmlScene* s, VrmlNode* n) { s->remove##K(n); },                                    \
            [](VrmlScene* s) { return s->bindable##K##Top(); },                                    \
            [](VrmlScene* s, VrmlNode* n) { s->bindablePush##K(n); },                              \
            [](VrmlScene* s, VrmlNode* n) { s->bindableRemove##K(n); },                            \
            "Error: invalid value for " #K "::set_bind eventIn "                                   \
    }
// Indexed by Kind without a range check, so a new enum value needs its row here at the same
// position.
const BindOps kOps[] = {VRML_BIND_OPS(Background), VRML_BIND_OPS(Fog),
                        VRML_BIND_OPS(NavigationInfo), VRML_BIND_OPS(Viewpoint)};
#undef VRML_BIND_OPS

// True only if all three components match; printFields methods use it to recognise a vector that
// still has its default.
bool NearV(const VrmlSFVec3f& v, float x, float y, float z) {
    return Near(v.x(), x) && Near(v.y(), y) && Near(v.z(), z);
}

// Declares only the input event. Each bindable type adds the matching isBound output in its own
// defineType.
void Bindable(VrmlNodeType* t) {
    t->addEventIn("set_bind", SFBOOL);
}

// The Create functions are handed to StartType by the defineType of the same type, as its way to
// make an instance. Here a null scene is accepted: the node is then built without being registered
// anywhere.
VrmlNode* CreateBackground(VrmlScene* s) {
    return new VrmlNodeBackground(s);
}
VrmlNode* CreateFog(VrmlScene* s) {
    return new VrmlNodeFog(s);
}
VrmlNode* CreateNavigationInfo(VrmlScene* s) {
    return new VrmlNodeNavigationInfo(s);
}
VrmlNode* CreateViewpoint(VrmlScene* s) {
    return new VrmlNodeViewpoint(s);
}
VrmlNode* CreateDirectionalLight(VrmlScene* s) {
    return new VrmlNodeDirectionalLight(s);
}
VrmlNode* CreatePointLight(VrmlScene* s) {
    return new VrmlNodePointLight(s);
}
VrmlNode* CreateSpotLight(VrmlScene* s) {
    return new VrmlNodeSpotLight(s);
}

} // namespace

// ---------------------------------------------------------------- binding

VrmlNodeBindable::VrmlNodeBindable(VrmlScene* scene, int kind) : VrmlNodeChild(scene), kind_(kind) {
    // This runs before the derived part of the node exists, so the scene's add method may store
    // the pointer but must not use the node as a Background, Fog or other concrete type yet.
    if (scene)
        kOps[kind].add(scene, this);
}
// A copy keeps the kind and the field values but belongs to no scene. It is not in any list until
// addToScene is called on it.
VrmlNodeBindable::VrmlNodeBindable(const VrmlNodeBindable& o)
    : VrmlNodeChild(o), FieldHolder(o), kind_(o.kind_) {
    // Without this the copy's destructor would remove it from a list it was never added to, and
    // addToScene with the same scene would return early and never register it.
    scene_ = nullptr;
}
VrmlNodeBindable::~VrmlNodeBindable() {
    // The scene holds bare pointers, so the node has to leave the list before its memory goes. The
    // derived part is already destroyed at this point, so remove can rely on the pointer value
    // alone.
    if (scene_)
        kOps[kind_].remove(scene_, this);
}

// A node that moves to another scene leaves the list of the old one, which
// would otherwise keep a pointer to it.
void VrmlNodeBindable::addToScene(VrmlScene* scene, const char* relativeUrl) {
    // Adding a node again to its own scene must not enter it in the list twice.
    if (scene == scene_)
        return;
    if (scene_)
        kOps[kind_].remove(scene_, this);
    // scene_ changes only after the removal above, which still needs the old scene. A null scene
    // is allowed and just detaches the node.
    scene_ = scene;
    if (scene)
        kOps[kind_].add(scene, this);
}

void VrmlNodeBindable::eventIn(double ts, const char* name, const VrmlField* value) {
    // Events other than set_bind, such as those for exposed fields, get the general treatment of
    // the base class.
    if (std::strcmp(name, "set_bind") != 0) {
        VrmlNode::eventIn(ts, name, value);
        return;
    }
    // Without a scene there is no binding stack, so the event is dropped silently, even if its
    // value is of the wrong type.
    if (!scene_)
        return;
    const BindOps& ops = kOps[kind_];
    // Read before the stack changes: both branches need to know which node was bound when the
    // event arrived.
    VrmlNode* top = ops.top(scene_);
    // Stays null both for a missing value and for one of another type; either way the stack is
    // left untouched and an error goes to stderr.
    const VrmlSFBool* b = value ? value->toSFBool() : nullptr;
    if (!b) {
        std::ostringstream text;
        if (value)
            value->print(text);
        std::fprintf(stderr, "%s%s\n", ops.message, text.str().c_str());
        return;
    }
    // Example with A bound: TRUE sent to B makes A send isBound FALSE, then B goes on top and
    // sends isBound TRUE. A later FALSE sent to B removes it, B sends FALSE, and A, on top again,
    // sends TRUE.
    if (b->get()) {
        // Binding the node that is already bound has no effect: no events are sent and bound() is
        // not called again.
        if (top == this)
            return;
        if (top)
            top->eventOut(ts, "isBound", VrmlSFBool(false));
        // The push comes before the TRUE event and bound(), so whatever reacts to them finds this
        // node on top of the stack.
        ops.push(scene_, this);
        eventOut(ts, "isBound", VrmlSFBool(true));
        bound();
    } else {
        // Done even when the node is not on top, so a node waiting further down is taken out and
        // cannot come back later. In that case no isBound event is sent, since the bound node
        // stays the same.
        ops.pop(scene_, this);
        if (top == this) {
            eventOut(ts, "isBound", VrmlSFBool(false));
            // The node uncovered by the removal becomes the bound one. If the stack is now empty,
            // nobody is told.
            if (VrmlNode* next = ops.top(scene_))
                next->eventOut(ts, "isBound", VrmlSFBool(true));
        }
    }
}

// ---------------------------------------------------------------- Background

VrmlNodeBackground::VrmlNodeBackground(VrmlScene* scene) : VrmlNodeBindable(scene, kBackground) {}
// The other concrete types follow the same pattern. The type description is kept in a
// function-level static, so there is one per node class, and StartType decides whether there is
// still anything to fill in.
VrmlNodeType* VrmlNodeBackground::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    // A non-null result is the finished answer. Only when it is null do the lines below add fields
    // to t, and they dereference it, so nodeType's call with a null t has to end here.
    if (VrmlNodeType* done = StartType(st, t, "Background", CreateBackground))
        return done;
    Bindable(t);
    t->addExposedField("groundAngle", MFFLOAT);
    t->addExposedField("groundColor", MFCOLOR);
    for (const char* u : {"backUrl", "bottomUrl", "frontUrl", "leftUrl", "rightUrl", "topUrl"})
        t->addExposedField(u, MFSTRING);
    t->addExposedField("skyAngle", MFFLOAT);
    t->addExposedField("skyColor", MFCOLOR);
    t->addEventOut("isBound", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeBackground::nodeType() const {
    return defineType(nullptr);
}
// Goes through the VrmlNodeBindable copy constructor, so the result has no scene until addToScene
// is called.
VrmlNode* VrmlNodeBackground::duplicate() const {
    return new VrmlNodeBackground(*this);
}
// The URL is stored on every call, even when the base class returns early because the scene has
// not changed.
void VrmlNodeBackground::addToScene(VrmlScene* scene, const char* relativeUrl) {
    VrmlNodeBindable::addToScene(scene, relativeUrl);
    relativeUrl_.set(relativeUrl);
}
std::ostream& VrmlNodeBackground::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    // Prints a field only if its list has entries, so an untouched Background adds no lines. The
    // order of the calls below is the order in the output.
    auto list = [&](const char* n, const VrmlField& f, int size) {
        if (size > 0)
            printField(os, in, n, f);
    };
    list("groundAngle", groundAngle_, groundAngle_.size());
    list("groundColor", groundColor_, groundColor_.size());
    list("skyAngle", skyAngle_, skyAngle_.size());
    list("skyColor", skyColor_, skyColor_.size());
    list("backUrl", backUrl_, backUrl_.size());
    list("bottomUrl", bottomUrl_, bottomUrl_.size());
    list("frontUrl", frontUrl_, frontUrl_.size());
    list("leftUrl", leftUrl_, leftUrl_.size());
    list("rightUrl", rightUrl_, rightUrl_.size());
    list("topUrl", topUrl_, topUrl_.size());
    return os;
}
// The chain stops at the first SetTyped that returns true; a name that none of them takes is
// passed to VrmlNode. A new field has to be added here, in fieldValue, in printFields and in
// defineType.
void VrmlNodeBackground::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "groundAngle", groundAngle_) ||
        SetTyped(this, name, v, "groundColor", groundColor_) ||
        SetTyped(this, name, v, "backUrl", backUrl_) ||
        SetTyped(this, name, v, "bottomUrl", bottomUrl_) ||
        SetTyped(this, name, v, "frontUrl", frontUrl_) ||
        SetTyped(this, name, v, "leftUrl", leftUrl_) ||
        SetTyped(this, name, v, "rightUrl", rightUrl_) ||
        SetTyped(this, name, v, "topUrl", topUrl_) ||
        SetTyped(this, name, v, "skyAngle", skyAngle_) ||
        SetTyped(this, name, v, "skyColor", skyColor_))
        return;
    VrmlNode::setField(name, v);
}
// Must list the same names as setField, or a field could be written but not read back.
const VrmlField* VrmlNodeBackground::fieldValue(const char* name) const {
    return First(Pick(name, "groundAngle", groundAngle_), Pick(name, "groundColor", groundColor_),
                 Pick(name, "backUrl", backUrl_), Pick(name, "bottomUrl", bottomUrl_),
                 Pick(name, "frontUrl", frontUrl_), Pick(name, "leftUrl", leftUrl_),
                 Pick(name, "rightUrl", rightUrl_), Pick(name, "topUrl", topUrl_),
                 Pick(name, "skyAngle", skyAngle_), Pick(name, "skyColor", skyColor_));
}

// ---------------------------------------------------------------- Fog

VrmlNodeFog::VrmlNodeFog(VrmlScene* scene) : VrmlNodeBindable(scene, kFog), fogType_("LINEAR") {}
// isBound is an output event without a stored value, so it is missing from setField and fieldValue
// on purpose.
VrmlNodeType* VrmlNodeFog::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Fog", CreateFog))
        return done;
    Bindable(t);
    t->addExposedField("color", SFCOLOR);
    t->addExposedField("fogType", SFSTRING);
    t->addExposedField("visibilityRange", SFFLOAT);
    t->addEventOut("isBound", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeFog::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeFog::duplicate() const {
    return new VrmlNodeFog(*this);
}
std::ostream& VrmlNodeFog::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    // Compared exactly, not with Near as the lights do, so a colour that is off white by the
    // smallest amount is still printed.
    const float* c = color_.get();
    if (c[0] != 1 || c[1] != 1 || c[2] != 1)
        printField(os, in, "color", color_);
    // A string field can hold a null pointer, which strcmp must not get; a null fogType is left
    // out just like LINEAR, the value set by the constructor.
    if (fogType_.get() && std::strcmp(fogType_.get(), "LINEAR") != 0)
        printField(os, in, "fogType", fogType_);
    if (visibilityRange_.get() != 0)
        printField(os, in, "visibilityRange", visibilityRange_);
    return os;
}
void VrmlNodeFog::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "color", color_) || SetTyped(this, name, v, "fogType", fogType_) ||
        SetTyped(this, name, v, "visibilityRange", visibilityRange_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeFog::fieldValue(const char* name) const {
    return First(Pick(name, "color", color_), Pick(name, "fogType", fogType_),
                 Pick(name, "visibilityRange", visibilityRange_));
}

// ---------------------------------------------------------------- NavigationInfo

VrmlNodeNavigationInfo::VrmlNodeNavigationInfo(VrmlScene* scene)
    : VrmlNodeBindable(scene, kNavigationInfo) {
    // set replaces the whole list. The same three sizes and two type names appear again in
    // printFields, which leaves them out of the output, so a change here must be made there too.
    static const float avatar[] = {0.25f, 1.6f, 0.75f};
    static const char* const types[] = {"WALK", "ANY"};
    avatarSize_.set(3, avatar);
    type_.set(2, types);
}
VrmlNodeType* VrmlNodeNavigationInfo::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "NavigationInfo", CreateNavigationInfo))
        return done;
    Bindable(t);
    t->addExposedField("avatarSize", MFFLOAT);
    t->addExposedField("headlight", SFBOOL);
    t->addExposedField("speed", SFFLOAT);
    t->addExposedField("type", MFSTRING);
    t->addExposedField("visibilityLimit", SFFLOAT);
    t->addEventOut("isBound", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeNavigationInfo::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeNavigationInfo::duplicate() const {
    return new VrmlNodeNavigationInfo(*this);
}
std::ostream& VrmlNodeNavigationInfo::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    // The size test has to come first: it stops the condition before a[0] to a[2] are read from a
    // list that is empty or too short.
    const float* a = avatarSize_.get();
    if (avatarSize_.size() != 3 || !Near(a[0], 0.25f) || !Near(a[1], 1.6f) || !Near(a[2], 0.75f))
        printField(os, in, "avatarSize", avatarSize_);
    if (!headlight_.get())
        printField(os, in, "headlight", headlight_);
    if (!Near(speed_.get(), 1))
        printField(os, in, "speed", speed_);
    // The order counts: WALK, ANY is the default, but ANY, WALK is printed. Entries of a string
    // list may be null, hence the checks before strcmp.
    bool walkAny = type_.size() == 2 && type_.get(0) && type_.get(1) &&
                   std::strcmp(type_.get(0), "WALK") == 0 && std::strcmp(type_.get(1), "ANY") == 0;
    if (!walkAny)
        printField(os, in, "type", type_);
    // Zero is the value left out of the output; any other limit is written.
    if (!Near(visibilityLimit_.get(), 0))
        printField(os, in, "visibilityLimit", visibilityLimit_);
    return os;
}
void VrmlNodeNavigationInfo::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "avatarSize", avatarSize_) ||
        SetTyped(this, name, v, "headlight", headlight_) ||
        SetTyped(this, name, v, "speed", speed_) || SetTyped(this, name, v, "type", type_) ||
        SetTyped(this, name, v, "visibilityLimit", visibilityLimit_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeNavigationInfo::fieldValue(const char* name) const {
    return First(Pick(name, "avatarSize", avatarSize_), Pick(name, "headlight", headlight_),
                 Pick(name, "speed", speed_), Pick(name, "type", type_),
                 Pick(name, "visibilityLimit", visibilityLimit_));
}

// ---------------------------------------------------------------- Viewpoint

VrmlNodeViewpoint::VrmlNodeViewpoint(VrmlScene* scene) : VrmlNodeBindable(scene, kViewpoint) {}
VrmlNodeType* VrmlNodeViewpoint::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Viewpoint", CreateViewpoint))
        return done;
    Bindable(t);
    t->addExposedField("fieldOfView", SFFLOAT);
    t->addExposedField("jump", SFBOOL);
    t->addExposedField("orientation", SFROTATION);
    t->addExposedField("position", SFVEC3F);
    // A plain field, unlike the exposed ones above: it is given with the node and has no events of
    // its own.
    t->addField("description", SFSTRING);
    t->addEventOut("bindTime", SFTIME);
    t->addEventOut("isBound", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeViewpoint::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeViewpoint::duplicate() const {
    return new VrmlNodeViewpoint(*this);
}
std::ostream& VrmlNodeViewpoint::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    // 0.785398 is pi/4 to six digits. Near is used because the stored float need not match the
    // literal bit for bit.
    if (!Near(fieldOfView_.get(), 0.785398f))
        printField(os, in, "fieldOfView", fieldOfView_);
    if (!jump_.get())
        printField(os, in, "jump", jump_);
    // All four numbers must match 0 0 1 0. A rotation by angle 0 about another axis turns nothing
    // but is still printed, so the axis survives being written out.
    const VrmlSFRotation& o = orientation_;
    if (!Near(o.x(), 0) || !Near(o.y(), 0) || !Near(o.z(), 1) || !Near(o.r(), 0))
        printField(os, in, "orientation", orientation_);
    if (!NearV(position_, 0, 0, 10))
        printField(os, in, "position", position_);
    // Tests for a null pointer, not for empty text, so a description set to an empty string is
    // printed as a pair of quotes.
    if (description_.get())
        printField(os, in, "description", description_);
    return os;
}
void VrmlNodeViewpoint::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "fieldOfView", fieldOfView_) ||
        SetTyped(this, name, v, "jump", jump_) ||
        SetTyped(this, name, v, "orientation", orientation_) ||
        SetTyped(this, name, v, "position", position_) ||
        SetTyped(this, name, v, "description", description_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeViewpoint::fieldValue(const char* name) const {
    return First(Pick(name, "fieldOfView", fieldOfView_), Pick(name, "jump", jump_),
                 Pick(name, "orientation", orientation_), Pick(name, "position", position_),
                 Pick(name, "description", description_));
}
// Called by eventIn after the node has been pushed and has sent isBound TRUE, so only a real
// change of viewpoint is announced, not a repeated set_bind.
void VrmlNodeViewpoint::bound() {
    const char* n = name();
    const char* d = description_.get();
    // Null and empty text count the same here. With name V1 and description Front the notice is
    // "V1: Front"; with only one of them it is that text alone, and with neither there is no
    // notice.
    bool hasName = n && *n, hasDescription = d && *d;
    if (hasName && hasDescription)
        theVrmlServices->reportNotice("%s: %s", n, d);
    else if (hasDescription)
        theVrmlServices->reportNotice("%s", d);
    else if (hasName)
        theVrmlServices->reportNotice("%s", n);
}

// ---------------------------------------------------------------- lights

VrmlNodeType* VrmlNodeLight::defineType(VrmlNodeType* t) {
    // No StartType here, because VrmlNodeLight has no type description of its own: the concrete
    // lights call this with a t that StartType has let through, so t must not be null.
    VrmlNodeChild::defineType(t);
    t->addExposedField("ambientIntensity", SFFLOAT);
    t->addExposedField("color", SFCOLOR);
    t->addExposedField("intensity", SFFLOAT);
    t->addExposedField("on", SFBOOL);
    return t;
}
// Writes the fields shared by the lights. The concrete lights call it first and then add their
// own, so these come first in the output.
std::ostream& VrmlNodeLight::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (!Near(ambientIntensity_.get(), 0))
        printField(os, in, "ambientIntensity", ambientIntensity_);
    const float* c = color_.get();
    if (!Near(c[0], 1) || !Near(c[1], 1) || !Near(c[2], 1))
        printField(os, in, "color", color_);
    if (!Near(intensity_.get(), 1))
        printField(os, in, "intensity", intensity_);
    if (!on_.get())
        printField(os, in, "on", on_);
    return os;
}
// Last step but one for a light's field: the concrete class tries its own names before coming
// here, and what is unknown here goes on to VrmlNode.
void VrmlNodeLight::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "ambientIntensity", ambientIntensity_) ||
        SetTyped(this, name, v, "color", color_) ||
        SetTyped(this, name, v, "intensity", intensity_) || SetTyped(this, name, v, "on", on_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeLight::fieldValue(const char* name) const {
    return First(Pick(name, "ambientIntensity", ambientIntensity_), Pick(name, "color", color_),
                 Pick(name, "intensity", intensity_), Pick(name, "on", on_));
}

VrmlNodeType* VrmlNodeDirectionalLight::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "DirectionalLight", CreateDirectionalLight))
        return done;
    // Adds the shared light fields to the same t, after StartType has accepted it and before the
    // field specific to this type.
    VrmlNodeLight::defineType(t);
    t->addExposedField("direction", SFVEC3F);
    return t;
}
VrmlNodeType* VrmlNodeDirectionalLight::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeDirectionalLight::duplicate() const {
    return new VrmlNodeDirectionalLight(*this);
}
std::ostream& VrmlNodeDirectionalLight::printFields(std::ostream& os, int indent) const {
    VrmlNodeLight::printFields(os, indent);
    // The default direction points along negative z; only a different one is printed.
    if (!NearV(direction_, 0, 0, -1))
        printField(os, indent + 4, "direction", direction_);
    return os;
}
void VrmlNodeDirectionalLight::setField(const char* name, const VrmlField& v) {
    if (!SetTyped(this, name, v, "direction", direction_))
        VrmlNodeLight::setField(name, v);
}
const VrmlField* VrmlNodeDirectionalLight::fieldValue(const char* name) const {
    // The base class lookup is the last argument, so the names of this class come before the
    // shared ones.
    return First(Pick(name, "direction", direction_), VrmlNodeLight::fieldValue(name));
}
void VrmlNodeDirectionalLight::render(VrmlViewer* viewer) {
    // A light that is switched off adds nothing to the viewer.
    if (on_.get())
        viewer->addDirectionalLight(ambientIntensity_.get(), intensity_.get(), color_.get(),
                                    direction_.get());
    // Cleared for a light that is off as well, since switching it off is a change that this pass
    // has now dealt with.
    modified_ = false;
}

VrmlNodeScopedLight::VrmlNodeScopedLight(VrmlScene* scene) : VrmlNodeLight(scene) {
    // Registers the light with the scene at construction. As with bindable nodes, the derived
    // light does not exist yet, so the scene may only keep the pointer.
    if (scene)
        scene->addScopedLight(this);
}
// As with VrmlNodeBindable, a copy starts outside any scene, so that its destructor does not
// unregister a light that was never registered.
VrmlNodeScopedLight::VrmlNodeScopedLight(const VrmlNodeScopedLight& o) : VrmlNodeLight(o) {
    scene_ = nullptr;
}
// Keeps the scene from holding a pointer to a destroyed light.
VrmlNodeScopedLight::~VrmlNodeScopedLight() {
    if (scene_)
        scene_->removeScopedLight(this);
}
// Moves the registration from the old scene to the new one. The early return prevents a double
// entry, and a null scene only detaches the light. The URL is not needed, as lights load nothing.
void VrmlNodeScopedLight::addToScene(VrmlScene* scene, const char*) {
    if (scene == scene_)
        return;
    if (scene_)
        scene_->removeScopedLight(this);
    scene_ = scene;
    if (scene)
        scene->addScopedLight(this);
}

VrmlNodeType* VrmlNodePointLight::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "PointLight", CreatePointLight))
        return done;
    VrmlNodeLight::defineType(t);
    t->addExposedField("attenuation", SFVEC3F);
    t->addExposedField("location", SFVEC3F);
    t->addExposedField("radius", SFFLOAT);
    return t;
}
VrmlNodeType* VrmlNodePointLight::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodePointLight::duplicate() const {
    return new VrmlNodePointLight(*this);
}
std::ostream& VrmlNodePointLight::printFields(std::ostream& os, int indent) const {
    VrmlNodeLight::printFields(os, indent);
    int in = indent + 4;
    // The default attenuation is 1 0 0; a light still using it gets no attenuation line.
    if (!NearV(attenuation_, 1, 0, 0))
        printField(os, in, "attenuation", attenuation_);
    if (!NearV(location_, 0, 0, 0))
        printField(os, in, "location", location_);
    if (!Near(radius_.get(), 100))
        printField(os, in, "radius", radius_);
    return os;
}
void VrmlNodePointLight::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "attenuation", attenuation_) ||
        SetTyped(this, name, v, "location", location_) ||
        SetTyped(this, name, v, "radius", radius_))
        return;
    VrmlNodeLight::setField(name, v);
}
// Own fields first, then the shared ones through the base class, in step with setField.
const VrmlField* VrmlNodePointLight::fieldValue(const char* name) const {
    return First(Pick(name, "attenuation", attenuation_), Pick(name, "location", location_),
                 Pick(name, "radius", radius_), VrmlNodeLight::fieldValue(name));
}
void VrmlNodePointLight::renderScoped(VrmlViewer* viewer) {
    // A radius of zero or less leaves no volume to light, so such a light is skipped just like one
    // that is off.
    if (on_.get() && radius_.get() > 0)
        viewer->addPointLight(ambientIntensity_.get(), attenuation_.get(), color_.get(),
                              intensity_.get(), location_.get(), radius_.get());
    // Reset whether or not the light was handed over, so a light that is off does not keep looking
    // changed.
    modified_ = false;
}

VrmlNodeType* VrmlNodeSpotLight::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "SpotLight", CreateSpotLight))
        return done;
    VrmlNodeLight::defineType(t);
    t->addExposedField("attenuation", SFVEC3F);
    t->addExposedField("beamWidth", SFFLOAT);
    t->addExposedField("cutOffAngle", SFFLOAT);
    t->addExposedField("direction", SFVEC3F);
    t->addExposedField("location", SFVEC3F);
    t->addExposedField("radius", SFFLOAT);
    return t;
}
VrmlNodeType* VrmlNodeSpotLight::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeSpotLight::duplicate() const {
    return new VrmlNodeSpotLight(*this);
}
std::ostream& VrmlNodeSpotLight::printFields(std::ostream& os, int indent) const {
    VrmlNodeLight::printFields(os, indent);
    int in = indent + 4;
    if (!NearV(attenuation_, 1, 0, 0))
        printField(os, in, "attenuation", attenuation_);
    // 1.570796 is pi/2 and the cut-off default below is pi/4, both in radians and rounded to six
    // decimals.
    if (!Near(beamWidth_.get(), 1.570796f))
        printField(os, in, "beamWidth", beamWidth_);
    if (!Near(cutOffAngle_.get(), 0.785398f))
        printField(os, in, "cutOffAngle", cutOffAngle_);
    if (!NearV(direction_, 0, 0, -1))
        printField(os, in, "direction", direction_);
    if (!NearV(location_, 0, 0, 0))
        printField(os, in, "location", location_);
    if (!Near(radius_.get(), 100))
        printField(os, in, "radius", radius_);
    return os;
}
void VrmlNodeSpotLight::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "attenuation", attenuation_) ||
        SetTyped(this, name, v, "beamWidth", beamWidth_) ||
        SetTyped(this, name, v, "cutOffAngle", cutOffAngle_) ||
        SetTyped(this, name, v, "direction", direction_) ||
        SetTyped(this, name, v, "location", location_) ||
        SetTyped(this, name, v, "radius", radius_))
        return;
    // Reached only if none of the six names above matched; colour, intensity, ambientIntensity and
    // on are handled there.
    VrmlNodeLight::setField(name, v);
}
const VrmlField* VrmlNodeSpotLight::fieldValue(const char* name) const {
    return First(Pick(name, "attenuation", attenuation_), Pick(name, "beamWidth", beamWidth_),
                 Pick(name, "cutOffAngle", cutOffAngle_), Pick(name, "direction", direction_),
                 Pick(name, "location", location_), Pick(name, "radius", radius_),
                 VrmlNodeLight::fieldValue(name));
}
void VrmlNodeSpotLight::renderScoped(VrmlViewer* viewer) {
    // Argument order differs from addPointLight, with beamWidth, cutOffAngle and direction mixed
    // in. Several neighbours are plain floats, so a swap would compile without complaint.
    if (on_.get() && radius_.get() > 0)
        viewer->addSpotLight(ambientIntensity_.get(), attenuation_.get(), beamWidth_.get(),
                             color_.get(), cutOffAngle_.get(), direction_.get(), intensity_.get(),
                             location_.get(), radius_.get());
    modified_ = false;
}
