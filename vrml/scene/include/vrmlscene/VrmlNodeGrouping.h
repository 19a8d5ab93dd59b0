#pragma once
// Nodes that hold other nodes: Transform (on the Group), Switch, LOD and
// Shape.
#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlNodeGroup.h"

class VRMLSCENE_EXPORT VrmlNodeTransform : public VrmlNodeGroup,
                                           public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeTransform(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Transform)
    void render(VrmlViewer* viewer) override;
    void accumulateTransform(VrmlNode* parent) override;
    VrmlNode* getParentTransform() override;
    void inverseTransform(double m[4][4]) override;
    using VrmlNode::inverseTransform;
    virtual const VrmlSFVec3f& getCenter() const { return center_; }
    virtual const VrmlSFRotation& getRotation() const { return rotation_; }
    virtual const VrmlSFVec3f& getScale() const { return scale_; }
    virtual const VrmlSFRotation& getScaleOrientation() const { return scaleOrientation_; }
    virtual const VrmlSFVec3f& getTranslation() const { return translation_; }

private:
    VrmlSFVec3f center_;
    VrmlSFRotation rotation_;
    VrmlSFVec3f scale_{1, 1, 1};
    VrmlSFRotation scaleOrientation_;
    VrmlSFVec3f translation_;
    VrmlViewer::Object xformObject_ = 0;
};

class VRMLSCENE_EXPORT VrmlNodeSwitch : public VrmlNodeChild,
                                        public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeSwitch(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Switch)
    VRML_NODE_RECURSIVE_MEMBERS
    void render(VrmlViewer* viewer) override;
    const VrmlMFNode& choice() const { return choice_; }
    virtual int whichChoice() { return whichChoice_.get(); }

private:
    VrmlMFNode choice_;
    VrmlSFInt32 whichChoice_{-1};
    bool joined_ = false;
};

class VRMLSCENE_EXPORT VrmlNodeLOD : public VrmlNodeChild, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeLOD(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(LOD)
    VRML_NODE_RECURSIVE_MEMBERS
    void render(VrmlViewer* viewer) override;
    const VrmlMFNode& level() const { return level_; }
    virtual const VrmlMFFloat& getRange() const { return range_; }
    virtual const VrmlSFVec3f& getCenter() const { return center_; }

private:
    VrmlMFNode level_;
    VrmlSFVec3f center_;
    VrmlMFFloat range_;
    bool joined_ = false;
};

class VRMLSCENE_EXPORT VrmlNodeShape : public VrmlNodeChild, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeShape(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Shape)
    VRML_NODE_RECURSIVE_MEMBERS
    void render(VrmlViewer* viewer) override;
    virtual VrmlNode* getAppearance() { return appearance_.get(); }
    virtual VrmlNode* getGeometry() { return geometry_.get(); }

private:
    VrmlSFNode appearance_;
    VrmlSFNode geometry_;
    VrmlViewer::Object viewerObject_ = 0;
};

class VRMLSCENE_EXPORT VrmlNodeAnchor : public VrmlNodeGroup,
                                        public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeAnchor(VrmlScene* scene = nullptr) : VrmlNodeGroup(scene) {}
    VRML_NODE_TYPE_MEMBERS(Anchor)
    void render(VrmlViewer* viewer) override;
    const VrmlSFString& description() const { return description_; }
    const VrmlMFString& parameter() const { return parameter_; }
    const VrmlMFString& url() const { return url_; }

private:
    VrmlSFString description_;
    VrmlMFString parameter_;
    VrmlMFString url_;
};

class VRMLSCENE_EXPORT VrmlNodeBillboard : public VrmlNodeGroup,
                                           public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeBillboard(VrmlScene* scene = nullptr) : VrmlNodeGroup(scene) {}
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;
    VrmlNode* duplicate() const override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    void render(VrmlViewer* viewer) override;
    void accumulateTransform(VrmlNode* parent) override;
    VrmlNode* getParentTransform() override { return billboardParent_; }

private:
    VrmlSFVec3f axisOfRotation_{0, 1, 0};
    VrmlNode* billboardParent_ = nullptr;
    VrmlViewer::Object billboardObject_ = 0;
};

class VRMLSCENE_EXPORT VrmlNodeCollision : public VrmlNodeGroup,
                                           public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeCollision(VrmlScene* scene = nullptr) : VrmlNodeGroup(scene) {}
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;
    VrmlNode* duplicate() const override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    void cloneChildren(VrmlNameTable* table) override;
    void copyRoutes(VrmlNameTable* table) const override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    bool isModified() const override;
    void clearFlags() override;
    bool collide() const { return collide_.get(); }
    VrmlNode* proxy() const { return proxy_.get(); }

private:
    VrmlSFBool collide_{true};
    VrmlSFNode proxy_;
    VrmlSFTime collideTime_{0};
};
