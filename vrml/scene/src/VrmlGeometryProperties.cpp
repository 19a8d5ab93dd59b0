// Coordinate, Color, Normal and TextureCoordinate: one list each.
#include "vrmlscene/VrmlNodeGeometry.h"

#include "NodeClasses.h"

using namespace vrmlscene::detail;

// Generates the whole implementation of a node that holds a single list: factory, type definition,
// printing, setting and lookup. T is pasted into the class and factory names, NAME is the type
// name in the scene, and FIELD with MEMBER ties the field's name to the variable behind it. Since
// the expansion opens an unnamed namespace and defines member functions, it can be used only at
// namespace scope. An empty list prints nothing, and a name other than FIELD is passed to
// VrmlNode::setField.
#define VRML_PROPERTY_NODE(T, NAME, TYPE, FIELD, MEMBER)                                           \
    namespace {                                                                                    \
    VrmlNode* Create##T(VrmlScene* s) {                                                            \
        return new VrmlNode##T(s);                                                                 \
    }                                                                                              \
    }                                                                                              \
    VrmlNodeType* VrmlNode##T::defineType(VrmlNodeType* t) {                                       \
        static VrmlNodeType* st = nullptr;                                                         \
        if (VrmlNodeType* done = StartType(st, t, NAME, Create##T))                                \
            return done;                                                                           \
        t->addExposedField(FIELD, TYPE);                                                           \
        return t;                                                                                  \
    }                                                                                              \
    VRML_NODE_TYPE_OPS(T)                                                                          \
    std::ostream& VrmlNode##T::printFields(std::ostream& os, int indent) const {                   \
        if (MEMBER.size() > 0)                                                                     \
            printField(os, indent + 4, FIELD, MEMBER);                                             \
        return os;                                                                                 \
    }                                                                                              \
    void VrmlNode##T::setField(const char* name, const VrmlField& v) {                             \
        if (!SetTyped(this, name, v, FIELD, MEMBER))                                               \
            VrmlNode::setField(name, v);                                                           \
    }                                                                                              \
    const VrmlField* VrmlNode##T::fieldValue(const char* name) const {                             \
        return Pick(name, FIELD, MEMBER);                                                          \
    }

// TYPE has to agree with the declared type of MEMBER, because defineType announces the one while
// setField stores into the other. Two nodes call their field "point", yet each has its own point_:
// Coordinate lists 3 floats per entry, TextureCoordinate 2. A further node of this kind takes one
// more line here and a class that declares the member.
VRML_PROPERTY_NODE(Coordinate, "Coordinate", MFVEC3F, "point", point_)
VRML_PROPERTY_NODE(Color, "Color", MFCOLOR, "color", color_)
VRML_PROPERTY_NODE(Normal, "Normal", MFVEC3F, "vector", vector_)
VRML_PROPERTY_NODE(TextureCoordinate, "TextureCoordinate", MFVEC2F, "point", point_)
