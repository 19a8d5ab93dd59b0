#pragma once
// Internals shared by the scene library's sources (and its tests).
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vrmlscene/VrmlNode.h"
#include "vrmlscene/VrmlNodeGroup.h"

namespace vrmlscene::detail {

// Registers the built-in node types, alphabetically.
void RegisterBuiltins(std::vector<VrmlNodeType*>& list);
int LiveTables(int delta);

// True the first time a node is entered on this thread's current print.
class PrintGuard {
public:
    explicit PrintGuard(const VrmlNode* n);
    ~PrintGuard();
    bool first() const { return first_; }

private:
    const VrmlNode* n_;
    bool first_;
};

// Nested loads (Inline worlds, EXTERNPROTO bodies, PROTO instances) are
// bounded, and a document already being read is not read again inside
// itself.
std::string DocumentKey(Doc* doc); // the file a document names, for LoadGuard
class LoadGuard {
public:
    explicit LoadGuard(const std::string& what);
    ~LoadGuard();
    bool ok() const { return ok_; }
    static const int kMaxDepth = 32;

private:
    bool ok_;
    bool pushed_ = false;
};

// While one lives, a node's routes are copied once however often the node is
// shared below (FirstRouteCopy answers false the second time).
class RouteCopyPass {
public:
    RouteCopyPass();
    ~RouteCopyPass();
};
bool FirstRouteCopy(const VrmlNode* n);

// A node of a built-in type whose class comes later: it keeps the values set
// on it by name and refers to the nodes of its node-valued fields.
class BuiltinNode : public VrmlNodeChild {
public:
    BuiltinNode(VrmlNodeType* type, int kind, VrmlScene* scene);
    BuiltinNode(const BuiltinNode& o);
    ~BuiltinNode() override;
    VrmlNodeType* nodeType() const override { return type_; }
    VrmlNode* duplicate() const override { return new BuiltinNode(*this); }
    VrmlNodeChild* toChild() const override;
    void cloneChildren(VrmlNameTable* table) override;
    void copyRoutes(VrmlNameTable* table) const override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    bool isModified() const override;
    void clearFlags() override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    const VrmlField* value(const char* fieldName) const;
    const std::vector<std::pair<std::string, VrmlField*>>& values() const { return values_; }

    // A Script node's own interface, declared in its body.
    void addEventIn(const char* name, int type);
    void addEventOut(const char* name, int type);
    void addField(const char* name, int type, const VrmlField* value);
    struct Declared {
        char kind; // 'i', 'o' or 'f'
        std::string name;
        int type;
    };
    const std::vector<Declared>& declared() const { return declared_; }

private:
    int bindable() const;
    void join(VrmlScene* scene);
    bool joined_ = false;
    std::string joinedUrl_;
    VrmlNodeType* type_;
    int kind_;
    std::vector<Declared> declared_;
    std::vector<std::pair<std::string, VrmlField*>> values_;
};

// Anchor, Billboard, Collision, Transform and Inline: grouping nodes that keep
// their further fields by name.
class GroupingNode : public VrmlNodeGroup {
public:
    GroupingNode(VrmlNodeType* type, VrmlScene* scene);
    GroupingNode(const GroupingNode& o);
    ~GroupingNode() override;
    VrmlNodeType* nodeType() const override { return type_; }
    VrmlNode* duplicate() const override { return new GroupingNode(*this); }
    void cloneChildren(VrmlNameTable* table) override;
    void copyRoutes(VrmlNameTable* table) const override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    bool isModified() const override;
    void clearFlags() override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* value(const char* fieldName) const;
    const std::vector<std::pair<std::string, VrmlField*>>& values() const { return values_; }
    bool isInline() const;
    bool loaded() const { return loaded_; }

private:
    void loadInline();
    VrmlNodeType* type_;
    std::vector<std::pair<std::string, VrmlField*>> values_;
    bool loaded_ = false;
    std::string worldUrl_;
};

// The nodes a node refers to through its fields (children, SFNode and
// MFNode values, a PROTO instance's copies, the values a Script keeps),
// empty entries left out.
std::vector<VrmlNode*> NodeRefs(const VrmlNode* n);

// Whether storing a node in a field of `holder` would make the graph a
// cycle (which would keep every node on it alive for ever): whether the node
// is the holder or refers to it somewhere below, through the fields of nodes
// of every kind. A holder that was never a field's value is below no node,
// so a world being read costs no walk. One probe serves a whole list: the
// nodes a walk went through without meeting the holder are not walked again.
class CycleProbe {
public:
    explicit CycleProbe(const VrmlNode* holder) : holder_(holder) {}
    bool closes(const VrmlNode* n);
    // Any node of an SFNode or MFNode value.
    bool closes(const VrmlField& value);

private:
    const VrmlNode* holder_;
    std::unordered_set<const VrmlNode*> clear_;
};

} // namespace vrmlscene::detail
