#pragma once
// The Group node, and the base of the other grouping nodes.
#include "vrmlscene/VrmlNode.h"

class VRMLSCENE_EXPORT VrmlNodeGroup : public VrmlNodeChild {
public:
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;

    explicit VrmlNodeGroup(VrmlScene* scene = nullptr);
    VrmlNodeGroup(const VrmlNodeGroup& o);
    ~VrmlNodeGroup() override;

    VrmlNode* duplicate() const override;
    void cloneChildren(VrmlNameTable* table) override;
    void copyRoutes(VrmlNameTable* table) const override;
    VrmlNodeGroup* toGroup() const override { return const_cast<VrmlNodeGroup*>(this); }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    bool isModified() const override;
    void clearFlags() override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    void render(VrmlViewer* viewer) override;
    void accumulateTransform(VrmlNode* parent) override;
    VrmlNode* getParentTransform() override;

    int childCount() const { return children_.size(); }
    VrmlNode* childAt(int index) const;
    void addChildren(const VrmlMFNode& children);
    void removeChildren(const VrmlMFNode& children);
    void removeChildren();
    const VrmlMFNode& children() const { return children_; }

protected:
    VrmlSFVec3f bboxCenter_;
    VrmlSFVec3f bboxSize_;
    VrmlMFNode children_;
    VrmlSFString relative_;
    VrmlNode* parentTransform_ = nullptr;
    long viewerObject_ = 0;
    // Joined to scene_ with relative_ already: a node shared many times
    // below (USE in USE) joins once, not once per path.
    bool joined_ = false;
    bool accumulated_ = false;
    bool joinedAgain(VrmlScene* scene, const char* relativeUrl) const;
};
