#pragma once
// Helpers of the scene library's tests: captured messages, parsing texts,
// counting the nodes of a parse by type.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NodeClasses.h"
#include "SceneDetail.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlScene.h"

namespace vst {

// Collects every message while it lives.
class Messages : public VrmlServices {
public:
    Messages() { previous_ = VrmlServices::install(this); }
    ~Messages() override { VrmlServices::install(previous_ == this ? nullptr : previous_); }
    std::string text;
    bool has(const std::string& s) const { return text.find(s) != std::string::npos; }

protected:
    void write(const char* t) override { text += t; }

private:
    VrmlServices* previous_;
};

// The top-level nodes of a text (in memory, no header line) in `table`.
struct Parsed {
    VrmlNameTable table;
    VrmlMFNode* nodes = nullptr;
    explicit Parsed(const std::string& text) { nodes = readString(text.c_str(), &table); }
    ~Parsed() { delete nodes; }
    int size() const { return nodes ? nodes->size() : 0; }
    VrmlNode* operator[](int i) const { return nodes ? (*nodes)[i] : nullptr; }
    VrmlNode* find(const char* name) const { return table.findNode(name); }
};

// A world read from a text into a scene of its own; its scripts run when
// runScripts is given.
struct World {
    std::unique_ptr<VrmlMFNode> nodes;
    VrmlScene scene;
    explicit World(const std::string& text, bool runScripts = false) {
        scene.setRunScripts(runScripts);
        auto* t = new VrmlNameTable();
        nodes.reset(readString(text.c_str(), t));
        if (nodes)
            scene.replaceWorld(*nodes, t);
        else
            delete t;
        scene.flushEvents();
    }
    VrmlNode* find(const char* n) const { return scene.nameTable()->findNode(n); }
};

inline std::string TypeOf(const VrmlNode* n) {
    VrmlNodeType* t = n ? n->nodeType() : nullptr;
    return t ? t->getName() : "";
}

// The value of field `name` of a node of a built-in type, or none.
inline const VrmlField* Value(const VrmlNode* n, const char* name) {
    if (auto* b = dynamic_cast<const vrmlscene::detail::BuiltinNode*>(n))
        return b->value(name);
    if (auto* g = dynamic_cast<const vrmlscene::detail::GroupingNode*>(n))
        return g->value(name);
    return vrmlscene::detail::FieldValue(n, name);
}

// Every node written in the text of a parse, counted once by type: the
// top-level nodes, PROTO bodies and defaults and what they refer to.
inline std::map<std::string, int> CountByType(const VrmlMFNode* top, const VrmlNameTable& table) {
    std::map<std::string, int> counts;
    std::set<const VrmlNode*> seen;
    std::vector<const VrmlNode*> todo;
    auto push = [&](const VrmlNode* n) {
        if (n && seen.insert(n).second)
            todo.push_back(n);
    };
    auto pushValue = [&](const VrmlField* f) {
        if (!f)
            return;
        if (const VrmlSFNode* s = f->toSFNode())
            push(s->get());
        if (const VrmlMFNode* m = f->toMFNode())
            for (int i = 0; i < m->size(); ++i)
                push((*m)[i]);
    };
    std::vector<const VrmlNameTable*> tables{&table};
    while (!tables.empty()) {
        const VrmlNameTable* t = tables.back();
        tables.pop_back();
        for (VrmlNodeType* type : t->types()) {
            // An EXTERNPROTO's body is in another file.
            if (!type->urls())
                if (VrmlMFNode* impl = type->getImplementationNodes())
                    pushValue(impl);
            for (const VrmlInterfaceEntry& e : type->fields())
                pushValue(e.defaultValue);
            if (type->scope())
                tables.push_back(type->scope());
        }
    }
    if (top)
        pushValue(top);
    while (!todo.empty()) {
        const VrmlNode* n = todo.back();
        todo.pop_back();
        ++counts[TypeOf(n)];
        if (const VrmlNodeProto* p = n->toProto()) {
            for (const VrmlInterfaceEntry& e : p->nodeType()->fields())
                pushValue(p->getField(e.name.c_str()));
            continue;
        }
        for (VrmlNode* c : vrmlscene::detail::NodeRefs(n))
            push(c);
    }
    return counts;
}

} // namespace vst
