#pragma once
// The environment of a world: the bindable Background, Fog, NavigationInfo
// and Viewpoint, the lights and WorldInfo.
#include "vrmlscene/VrmlNodeGeometry.h"

#define VRML_ENV_MEMBERS(T) VRML_NODE_TYPE_MEMBERS(T)

// Bindable nodes register with their scene's list of their kind.
class VRMLSCENE_EXPORT VrmlNodeBindable : public VrmlNodeChild,
                                          public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeBindable(VrmlScene* scene, int kind);
    VrmlNodeBindable(const VrmlNodeBindable& o);
    ~VrmlNodeBindable() override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

protected:
    virtual void bound() {}
    int kind_;
};

class VRMLSCENE_EXPORT VrmlNodeBackground : public VrmlNodeBindable {
public:
    explicit VrmlNodeBackground(VrmlScene* scene = nullptr);
    VRML_ENV_MEMBERS(Background)
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;

private:
    VrmlMFFloat groundAngle_;
    VrmlMFColor groundColor_;
    VrmlMFString backUrl_, bottomUrl_, frontUrl_, leftUrl_, rightUrl_, topUrl_;
    VrmlMFFloat skyAngle_;
    VrmlMFColor skyColor_;
    VrmlSFString relativeUrl_;
};

class VRMLSCENE_EXPORT VrmlNodeFog : public VrmlNodeBindable {
public:
    explicit VrmlNodeFog(VrmlScene* scene = nullptr);
    VRML_ENV_MEMBERS(Fog)

private:
    VrmlSFColor color_{1, 1, 1};
    VrmlSFString fogType_;
    VrmlSFFloat visibilityRange_{0};
};

class VRMLSCENE_EXPORT VrmlNodeNavigationInfo : public VrmlNodeBindable {
public:
    explicit VrmlNodeNavigationInfo(VrmlScene* scene = nullptr);
    VRML_ENV_MEMBERS(NavigationInfo)

private:
    VrmlMFFloat avatarSize_;
    VrmlSFBool headlight_{true};
    VrmlSFFloat speed_{1};
    VrmlMFString type_;
    VrmlSFFloat visibilityLimit_{0};
};

class VRMLSCENE_EXPORT VrmlNodeViewpoint : public VrmlNodeBindable {
public:
    explicit VrmlNodeViewpoint(VrmlScene* scene = nullptr);
    VRML_ENV_MEMBERS(Viewpoint)
    void accumulateTransform(VrmlNode* parent) override { parentTransform_ = parent; }
    VrmlNode* getParentTransform() override { return parentTransform_; }
    const VrmlSFVec3f& position() const { return position_; }
    const VrmlSFRotation& orientation() const { return orientation_; }
    float fieldOfView() const { return fieldOfView_.get(); }
    const char* description() const { return description_.get(); }

protected:
    void bound() override;

private:
    VrmlSFFloat fieldOfView_{0.785398f};
    VrmlSFBool jump_{true};
    VrmlSFRotation orientation_;
    VrmlSFVec3f position_{0, 0, 10};
    VrmlSFString description_;
    VrmlNode* parentTransform_ = nullptr;
};

class VRMLSCENE_EXPORT VrmlNodeLight : public VrmlNodeChild, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeLight(VrmlScene* scene = nullptr) : VrmlNodeChild(scene) {}
    static VrmlNodeType* defineType(VrmlNodeType* t);
    VrmlNodeLight* toLight() const override { return const_cast<VrmlNodeLight*>(this); }
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    virtual void renderScoped(VrmlViewer* viewer) {}
    virtual float ambientIntensity() { return ambientIntensity_.get(); }
    virtual float intensity() { return intensity_.get(); }
    virtual bool on() { return on_.get(); }
    virtual const VrmlSFColor& color() { return color_; }

protected:
    VrmlSFFloat ambientIntensity_{0};
    VrmlSFColor color_{1, 1, 1};
    VrmlSFFloat intensity_{1};
    VrmlSFBool on_{true};
};

class VRMLSCENE_EXPORT VrmlNodeDirectionalLight : public VrmlNodeLight {
public:
    explicit VrmlNodeDirectionalLight(VrmlScene* scene = nullptr) : VrmlNodeLight(scene) {}
    VRML_NODE_TYPE_MEMBERS(DirectionalLight)
    void render(VrmlViewer* viewer) override;
    virtual const VrmlSFVec3f& direction() { return direction_; }

private:
    VrmlSFVec3f direction_{0, 0, -1};
};

// Point and spot lights register with their scene's scoped lights.
class VRMLSCENE_EXPORT VrmlNodeScopedLight : public VrmlNodeLight {
public:
    explicit VrmlNodeScopedLight(VrmlScene* scene);
    VrmlNodeScopedLight(const VrmlNodeScopedLight& o);
    ~VrmlNodeScopedLight() override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
};

class VRMLSCENE_EXPORT VrmlNodePointLight : public VrmlNodeScopedLight {
public:
    explicit VrmlNodePointLight(VrmlScene* scene = nullptr) : VrmlNodeScopedLight(scene) {}
    VRML_NODE_TYPE_MEMBERS(PointLight)
    void renderScoped(VrmlViewer* viewer) override;
    virtual const VrmlSFVec3f& attenuation() { return attenuation_; }
    virtual const VrmlSFVec3f& location() { return location_; }
    virtual float radius() { return radius_.get(); }

private:
    VrmlSFVec3f attenuation_{1, 0, 0};
    VrmlSFVec3f location_;
    VrmlSFFloat radius_{100};
};

class VRMLSCENE_EXPORT VrmlNodeSpotLight : public VrmlNodeScopedLight {
public:
    explicit VrmlNodeSpotLight(VrmlScene* scene = nullptr) : VrmlNodeScopedLight(scene) {}
    VRML_NODE_TYPE_MEMBERS(SpotLight)
    void renderScoped(VrmlViewer* viewer) override;
    virtual const VrmlSFVec3f& attenuation() { return attenuation_; }
    virtual const VrmlSFVec3f& direction() { return direction_; }
    virtual const VrmlSFVec3f& location() { return location_; }
    virtual float beamWidth() { return beamWidth_.get(); }
    virtual float cutOffAngle() { return cutOffAngle_.get(); }
    virtual float radius() { return radius_.get(); }

private:
    VrmlSFVec3f attenuation_{1, 0, 0};
    VrmlSFFloat beamWidth_{1.570796f};
    VrmlSFFloat cutOffAngle_{0.785398f};
    VrmlSFVec3f direction_{0, 0, -1};
    VrmlSFVec3f location_;
    VrmlSFFloat radius_{100};
};
