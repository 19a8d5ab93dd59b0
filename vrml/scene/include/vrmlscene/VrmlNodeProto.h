#pragma once
// Instances of PROTO and EXTERNPROTO node types: the body is copied into the
// instance's own name table when it is first needed.
#include <string>
#include <utility>
#include <vector>

#include "vrmlscene/VrmlNode.h"

class VRMLSCENE_EXPORT VrmlNodeProto : public VrmlNode {
public:
    VrmlNodeProto(VrmlNodeType* nodeDef, VrmlScene* scene);
    VrmlNodeProto(const VrmlNodeProto& o);
    ~VrmlNodeProto() override;

    VrmlNodeType* nodeType() const override { return nodeType_; }
    VrmlNode* duplicate() const override;
#define VRML_PROTO_DOWNCAST(T) VrmlNode##T* to##T() const override;
    VRML_NODE_CLASSES(VRML_PROTO_DOWNCAST)
#undef VRML_PROTO_DOWNCAST
    VrmlNodeProto* toProto() const override {
        return const_cast<VrmlNodeProto*>(this);
    }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* getField(const char* fieldName) const override;
    void render(VrmlViewer* viewer) override;
    void accumulateTransform(VrmlNode* parent) override;

    void instantiate();
    bool instantiated() const {
        return instantiated_;
    }
    int size() const {
        return nodes_ ? nodes_->size() : 0;
    }
    VrmlNode* child(int index) const {
        return nodes_ ? (*nodes_)[index] : nullptr;
    }
    VrmlNameTable* instanceTable() const {
        return scope_;
    }

private:
    VrmlNode* firstNode() const;
    struct EventDispatch {
        std::string name;
        std::vector<std::pair<VrmlNode*, std::string>> targets;
    };
    VrmlNodeType* nodeType_;
    bool instantiated_ = false;
    bool joined_ = false;
    VrmlNameTable* scope_ = nullptr;
    VrmlMFNode* nodes_ = nullptr;
    std::vector<std::pair<std::string, VrmlField*>> fields_;
    std::vector<EventDispatch> eventDispatch_;
    long viewerObject_ = 0;
};

// The node type read from the first usable url of an EXTERNPROTO (counted
// once for the caller), or none.
VRMLSCENE_EXPORT VrmlNodeType* readPROTO(const VrmlMFString* urls, const Doc* relative);
