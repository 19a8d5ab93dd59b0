#pragma once
// Helpers the node classes share: typed setField checks, printing of
// non-default values (as slots or as rows), and the table that hands the
// built-in registration the node types that have classes of their own.
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <type_traits>

#include "SceneDetail.h"
#include "vrmlscene/VrmlNode.h"
#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlNodeProto.h"

namespace vrmlscene::detail {

// The node type of a class of its own for a built-in type name, or null.
VrmlNodeType* OwnNodeType(const char* name);

void ReportInvalidType(const VrmlNode* node, const char* field, const VrmlField& value,
                       const char* expected);
// A value refused because the node would hold itself through it.
void ReportHeldInside(const VrmlNode* node, const char* field);

// Stores value into dest when name is field; answers whether the name was
// field's. A value of another type is refused with expected in the message
// (the type's own name when null); nodes the node would hold itself through
// are refused too.
template <class F>
bool SetTyped(VrmlNode* node, const char* name, const VrmlField& value, const char* field, F& dest,
              const char* expected = nullptr) {
    if (std::strcmp(name, field) != 0)
        return false;
    if (value.fieldType() != dest.fieldType()) {
        ReportInvalidType(node, field, value,
                          expected ? expected : VrmlField::typeName(dest.fieldType()));
        return true;
    }
    if constexpr (std::is_same_v<F, VrmlMFNode> || std::is_same_v<F, VrmlSFNode>)
        if (CycleProbe(node).closes(value)) {
            ReportHeldInside(node, field);
            return true;
        }
    dest = static_cast<const F&>(value);
    return true;
}

// An SFNode field that takes null, a node that accept() answers for, or a
// PROTO instance. Nodes of a built-in type without a class of their own are
// known by their type name.
bool SetNodeField(VrmlNode* node, const char* name, const VrmlField& value, const char* field,
                  VrmlSFNode& dest, const char* expected, bool (*accept)(const VrmlNode*));

bool IsKind(const VrmlNode* n, const char* typeName);

// The node kinds node fields take.
inline bool IsColor(const VrmlNode* n) {
    return n->toColor();
}
inline bool IsCoordinate(const VrmlNode* n) {
    return n->toCoordinate();
}
inline bool IsNormal(const VrmlNode* n) {
    return n->toNormal();
}
inline bool IsTexCoord(const VrmlNode* n) {
    return n->toTextureCoordinate();
}

// The start of a class's defineType: the class's type when it exists
// already (answered), else a new one in t (null answered, go on declaring).
inline VrmlNodeType* StartType(VrmlNodeType*& st, VrmlNodeType*& t, const char* name,
                               VrmlNodeCreator creator) {
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType(name, creator);
    }
    return nullptr;
}

// A class's node type (from its defineType) and its copy.
#define VRML_NODE_TYPE_OPS(T)                                                                      \
    VrmlNodeType* VrmlNode##T::nodeType() const {                                                  \
        return defineType(nullptr);                                                                \
    }                                                                                              \
    VrmlNode* VrmlNode##T::duplicate() const {                                                     \
        return new VrmlNode##T(*this);                                                             \
    }

inline bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-7f;
}

// The helpers for the recursive operations over a node's node fields.
template <class... N> void AddAllToScene(VrmlScene* s, const char* rel, N&... f) {
    ((f.get() ? f.get()->addToScene(s, rel) : void()), ...);
}
template <class... N> void CopyAllRoutes(VrmlNameTable* t, N&... f) {
    ((f.get() ? f.get()->copyRoutes(t) : void()), ...);
}
template <class... N> void ClearAllFlags(N&... f) {
    ((f.get() ? f.get()->clearFlags() : void()), ...);
}
template <class... N> bool AnyModified(const N&... f) {
    return ((f.get() && f.get()->isModified()) || ...);
}
// A field's value from a FieldHolder, none for other nodes.
const VrmlField* FieldValue(const VrmlNode* n, const char* name);
inline const VrmlField* Pick(const char* name, const char* field, const VrmlField& f) {
    return std::strcmp(name, field) == 0 ? &f : nullptr;
}

// The first of the values that is there.
template <class... F> const VrmlField* First(F... f) {
    for (const VrmlField* x : {static_cast<const VrmlField*>(f)...})
        if (x)
            return x;
    return nullptr;
}

void CloneNode(VrmlNameTable* t, VrmlSFNode& f);
template <class... N> void CloneAll(VrmlNameTable* t, N&... f) {
    (CloneNode(t, f), ...);
}

// A field of a printFields list: printed under its name when shown.
struct PrintRow {
    const char* name;
    const VrmlField& field;
    bool shown;
};
// Shown when it holds a node, or a value other than 0 or false.
template <class F> PrintRow IfSet(const char* name, const F& f) {
    return {name, f, static_cast<bool>(f.get())};
}
// Shown when false (the field defaults to true).
inline PrintRow IfFalse(const char* name, const VrmlSFBool& f) {
    return {name, f, !f.get()};
}
// Shown when the value is not the default v.
template <class F, class V> PrintRow IfNot(const char* name, const F& f, V v) {
    return {name, f, f.get() != v};
}
// Shown when the list holds a value.
template <class F> PrintRow IfAny(const char* name, const F& f) {
    return {name, f, f.size() > 0};
}
inline PrintRow Always(const char* name, const VrmlField& f) {
    return {name, f, true};
}
// The rows that are shown, in their order, at indent + 4.
inline std::ostream& PrintRows(const VrmlNode* node, std::ostream& os, int indent,
                               std::initializer_list<PrintRow> rows) {
    for (const PrintRow& r : rows)
        if (r.shown)
            node->printField(os, indent + 4, r.name, r.field);
    return os;
}

// Generic value operations for classes that list their fields as slots.
// AssignField copies v into dest when both have one type; SameValue compares
// two values of one type, floats within 1e-7.
bool AssignField(VrmlField& dest, const VrmlField& v);
bool SameValue(const VrmlField& a, const VrmlField& b);

template <class S> VrmlField* FindSlot(const S& slots, const char* name) {
    for (const FieldSlot& f : slots)
        if (std::strcmp(f.name, name) == 0)
            return f.value;
    return nullptr;
}
// Stores a value of the slot's type (others are refused with the common
// message); answers whether name is a slot.
template <class S>
bool SetSlot(VrmlNode* node, const S& slots, const char* name, const VrmlField& v) {
    VrmlField* d = FindSlot(slots, name);
    if (!d)
        return false;
    if (!AssignField(*d, v))
        ReportInvalidType(node, name, v, VrmlField::typeName(d->fieldType()));
    return true;
}
// Prints the slots whose values differ from those of a default node.
template <class S>
std::ostream& PrintChangedSlots(const VrmlNode* node, std::ostream& os, int indent, const S& slots,
                                const S& defaults) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (!SameValue(*slots[i].value, *defaults[i].value))
            node->printField(os, indent + 4, slots[i].name, *slots[i].value);
    return os;
}

} // namespace vrmlscene::detail
