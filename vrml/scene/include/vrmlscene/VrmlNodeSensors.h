#pragma once
// Sensors, the TimeSensor and the sound nodes. Pointing-device sensors hold
// their fields; proximity and visibility sensors do their work when a host
// renders the scene; a TimeSensor ticks when its scene is updated.
#include "vrmlscene/VrmlNodeGeometry.h"

// The node operations of a class without a downcast of its own.
#define VRML_NODE_TYPE_MEMBERS_NOCAST(T)                                                           \
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);                                    \
    VrmlNodeType* nodeType() const override;                                                       \
    VrmlNode* duplicate() const override;                                                          \
    std::ostream& printFields(std::ostream& os, int indent) const override;                        \
    void setField(const char* fieldName, const VrmlField& fieldValue) override;                    \
    const VrmlField* fieldValue(const char* name) const override;

class VRMLSCENE_EXPORT VrmlNodeTimeSensor : public VrmlNodeChild,
                                            public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeTimeSensor(VrmlScene* scene = nullptr);
    VrmlNodeTimeSensor(const VrmlNodeTimeSensor& o);
    ~VrmlNodeTimeSensor() override;
    VRML_NODE_TYPE_MEMBERS(TimeSensor)
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    virtual double cycleInterval() { return cycleInterval_.get(); }
    virtual bool enabled() { return enabled_.get(); }
    virtual bool loop() { return loop_.get(); }
    virtual double startTime() { return startTime_.get(); }
    virtual double stopTime() { return stopTime_.get(); }

    // Advances the sensor to the time now (seconds): activates it once its
    // startTime is reached, sends fraction_changed and time while it is
    // active, cycleTime at the start of each cycle, and deactivates it at
    // its stopTime or, not looping, at the end of its cycle.
    void update(double now);
    bool isActive() const { return isActive_.get(); }

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeTimeSensor*>(this);
        return vrmlscene::detail::FieldSlots<5>{{{"cycleInterval", &m->cycleInterval_},
                                                 {"enabled", &m->enabled_},
                                                 {"loop", &m->loop_},
                                                 {"startTime", &m->startTime_},
                                                 {"stopTime", &m->stopTime_}}};
    }
    double fractionAt(double t);
    void deactivate(double timeStamp, double fraction);
    VrmlSFTime cycleInterval_{1};
    VrmlSFBool enabled_{true};
    VrmlSFBool loop_{false};
    VrmlSFTime startTime_{0};
    VrmlSFTime stopTime_{0};
    VrmlSFBool isActive_{false};
    double cycleStart_ = 0; // start of the current cycle while active
};

// The pointing-device sensors and their shared eventOut values.
class VRMLSCENE_EXPORT VrmlNodeTouchSensor : public VrmlNodeChild,
                                             public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeTouchSensor(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(TouchSensor)

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeTouchSensor*>(this);
        return vrmlscene::detail::FieldSlots<1>{{{"enabled", &m->enabled_}}};
    }
    VrmlSFBool enabled_{true};
    VrmlSFVec3f hitNormal_, hitPoint_;
    VrmlSFVec2f hitTexCoord_;
    VrmlSFBool isActive_{false};
    VrmlSFTime touchTime_{0};
};

class VRMLSCENE_EXPORT VrmlNodePlaneSensor : public VrmlNodeChild,
                                             public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodePlaneSensor(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(PlaneSensor)
    void accumulateTransform(VrmlNode* parent) override { parentTransform_ = parent; }
    VrmlNode* getParentTransform() override { return parentTransform_; }

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodePlaneSensor*>(this);
        return vrmlscene::detail::FieldSlots<5>{{{"autoOffset", &m->autoOffset_},
                                                 {"enabled", &m->enabled_},
                                                 {"maxPosition", &m->maxPosition_},
                                                 {"minPosition", &m->minPosition_},
                                                 {"offset", &m->offset_}}};
    }
    VrmlSFBool autoOffset_{true};
    VrmlSFBool enabled_{true};
    VrmlSFVec2f maxPosition_{-1, -1};
    VrmlSFVec2f minPosition_{0, 0};
    VrmlSFVec3f offset_;
    VrmlSFBool isActive_{false};
    VrmlSFVec3f translation_, trackPoint_;
    VrmlNode* parentTransform_ = nullptr;
};

class VRMLSCENE_EXPORT VrmlNodeSphereSensor : public VrmlNodeChild,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeSphereSensor(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS_NOCAST(SphereSensor)

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeSphereSensor*>(this);
        return vrmlscene::detail::FieldSlots<3>{
            {{"autoOffset", &m->autoOffset_}, {"enabled", &m->enabled_}, {"offset", &m->offset_}}};
    }
    VrmlSFBool autoOffset_{true};
    VrmlSFBool enabled_{true};
    VrmlSFRotation offset_{0, 1, 0, 0};
    VrmlSFBool isActive_{false};
    VrmlSFRotation rotation_;
    VrmlSFVec3f trackPoint_;
};

class VRMLSCENE_EXPORT VrmlNodeCylinderSensor : public VrmlNodeChild,
                                                public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeCylinderSensor(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS_NOCAST(CylinderSensor)

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeCylinderSensor*>(this);
        return vrmlscene::detail::FieldSlots<6>{{{"autoOffset", &m->autoOffset_},
                                                 {"diskAngle", &m->diskAngle_},
                                                 {"enabled", &m->enabled_},
                                                 {"maxAngle", &m->maxAngle_},
                                                 {"minAngle", &m->minAngle_},
                                                 {"offset", &m->offset_}}};
    }
    VrmlSFBool autoOffset_{true};
    VrmlSFFloat diskAngle_{0.262f};
    VrmlSFBool enabled_{true};
    VrmlSFFloat maxAngle_{-1};
    VrmlSFFloat minAngle_{0};
    VrmlSFFloat offset_{0};
    VrmlSFBool isActive_{false};
    VrmlSFRotation rotation_;
    VrmlSFVec3f trackPoint_;
};

// Proximity and visibility sensors: a box given by center and size.
class VRMLSCENE_EXPORT VrmlNodeRegionSensor : public VrmlNodeChild,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeRegionSensor(VrmlScene* scene) : VrmlNodeChild(scene) {}
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    bool isActive() const { return isActive_.get(); }

protected:
    auto slots() const {
        auto* m = const_cast<VrmlNodeRegionSensor*>(this);
        return vrmlscene::detail::FieldSlots<3>{
            {{"center", &m->center_}, {"enabled", &m->enabled_}, {"size", &m->size_}}};
    }
    void enterOrExit(bool inside, double t, const char* fmt, float x, float y, float z);
    VrmlSFVec3f center_;
    VrmlSFBool enabled_{true};
    VrmlSFVec3f size_;
    VrmlSFBool isActive_{false};
    VrmlSFTime enterTime_{0}, exitTime_{0};
};

class VRMLSCENE_EXPORT VrmlNodeProximitySensor : public VrmlNodeRegionSensor {
public:
    explicit VrmlNodeProximitySensor(VrmlScene* scene = nullptr);
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;
    VrmlNode* duplicate() const override;
    const VrmlField* fieldValue(const char* name) const override;
    void render(VrmlViewer* viewer) override;

private:
    VrmlSFVec3f position_;
    VrmlSFRotation orientation_;
};

class VRMLSCENE_EXPORT VrmlNodeVisibilitySensor : public VrmlNodeRegionSensor {
public:
    explicit VrmlNodeVisibilitySensor(VrmlScene* scene = nullptr);
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;
    VrmlNode* duplicate() const override;
    void render(VrmlViewer* viewer) override;
};

class VRMLSCENE_EXPORT VrmlNodeAudioClip : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeAudioClip(VrmlScene* scene = nullptr);
    VrmlNodeAudioClip(const VrmlNodeAudioClip& o);
    ~VrmlNodeAudioClip() override;
    VRML_NODE_TYPE_MEMBERS(AudioClip)
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    bool urlChanged() const { return urlChanged_; }
    const char* relativeUrl() const { return relativeUrl_.get(); }

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeAudioClip*>(this);
        return vrmlscene::detail::FieldSlots<6>{{{"description", &m->description_},
                                                 {"loop", &m->loop_},
                                                 {"pitch", &m->pitch_},
                                                 {"startTime", &m->startTime_},
                                                 {"stopTime", &m->stopTime_},
                                                 {"url", &m->url_}}};
    }
    VrmlSFString description_;
    VrmlSFBool loop_{false};
    VrmlSFFloat pitch_{1};
    VrmlSFTime startTime_{0}, stopTime_{0};
    VrmlMFString url_;
    VrmlSFTime duration_{0};
    VrmlSFBool isActive_{false};
    VrmlSFString relativeUrl_;
    bool urlChanged_ = false;
};

class VRMLSCENE_EXPORT VrmlNodeSound : public VrmlNodeChild, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeSound(VrmlScene* scene = nullptr) : VrmlNodeChild(scene) {}
    VRML_NODE_TYPE_MEMBERS(Sound)
    VRML_NODE_RECURSIVE_MEMBERS
    void render(VrmlViewer* viewer) override;
    VrmlNode* source() const { return source_.get(); }

private:
    auto slots() const {
        auto* m = const_cast<VrmlNodeSound*>(this);
        return vrmlscene::detail::FieldSlots<10>{{{"direction", &m->direction_},
                                                  {"intensity", &m->intensity_},
                                                  {"location", &m->location_},
                                                  {"maxBack", &m->maxBack_},
                                                  {"maxFront", &m->maxFront_},
                                                  {"minBack", &m->minBack_},
                                                  {"minFront", &m->minFront_},
                                                  {"priority", &m->priority_},
                                                  {"source", &m->source_},
                                                  {"spatialize", &m->spatialize_}}};
    }
    VrmlSFVec3f direction_{0, 0, 1};
    VrmlSFFloat intensity_{1};
    VrmlSFVec3f location_;
    VrmlSFFloat maxBack_{10}, maxFront_{10}, minBack_{1}, minFront_{1};
    VrmlSFFloat priority_{0};
    VrmlSFNode source_;
    VrmlSFBool spatialize_{true};
};
