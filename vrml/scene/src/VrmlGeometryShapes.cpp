// ElevationGrid, Extrusion, the four primitives and Text.
#include "vrmlscene/VrmlNodeGeometry.h"

#include <cstring>
#include <vector>

#include "NodeClasses.h"
#include "SceneDetail.h"

using namespace vrmlscene::detail;

namespace {

// Implements the shapes that carry their own dimensions or content: height grids, extrusions,
// boxes, cones, cylinders, spheres and text. Each class announces its fields in defineType, takes
// values through setField, gives them back through fieldValue and prints them through printFields,
// so a field name must be spelled alike in all four. insertGeometry turns the current values into
// one viewer call and returns the handle, or 0 when there is too little to draw. The grid and the
// text also hold child nodes, so they alone pass cloning, routes, scene entry and change checks on
// to children.
bool IsFontStyle(const VrmlNode* n) {
    return n->toFontStyle();
}

// This factory and those below have one signature so that StartType can take any of them. The new
// node is returned as a raw pointer and nothing here keeps hold of it.
VrmlNode* CreateElevationGrid(VrmlScene* s) {
    return new VrmlNodeElevationGrid(s);
}
VrmlNode* CreateExtrusion(VrmlScene* s) {
    return new VrmlNodeExtrusion(s);
}
VrmlNode* CreateBox(VrmlScene* s) {
    return new VrmlNodeBox(s);
}
VrmlNode* CreateCone(VrmlScene* s) {
    return new VrmlNodeCone(s);
}
VrmlNode* CreateCylinder(VrmlScene* s) {
    return new VrmlNodeCylinder(s);
}
VrmlNode* CreateSphere(VrmlScene* s) {
    return new VrmlNodeSphere(s);
}
VrmlNode* CreateText(VrmlScene* s) {
    return new VrmlNodeText(s);
}

// Only ever sets bits and never clears them, so the caller has to start from a flag word of 0.
void Flag(unsigned& flags, bool on, unsigned mask) {
    if (on)
        flags |= mask;
}

} // namespace

// ---------------------------------------------------------------- ElevationGrid

VrmlNodeElevationGrid::VrmlNodeElevationGrid(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeType* VrmlNodeElevationGrid::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    // A type returned by StartType is final and goes straight back; the field list below is filled
    // in only when the result is null.
    if (VrmlNodeType* done = StartType(st, t, "ElevationGrid", CreateElevationGrid))
        return done;
    t->addEventIn("set_height", MFFLOAT);
    // The three property nodes are exposed fields, while the grid's shape is held in plain fields.
    // Of those, only height has an eventIn, set_height, for changes at run time.
    t->addExposedField("color", SFNODE);
    t->addExposedField("normal", SFNODE);
    t->addExposedField("texCoord", SFNODE);
    t->addField("ccw", SFBOOL);
    t->addField("colorPerVertex", SFBOOL);
    t->addField("creaseAngle", SFFLOAT);
    t->addField("height", MFFLOAT);
    t->addField("normalPerVertex", SFBOOL);
    t->addField("solid", SFBOOL);
    t->addField("xDimension", SFINT32);
    t->addField("xSpacing", SFFLOAT);
    t->addField("zDimension", SFINT32);
    t->addField("zSpacing", SFFLOAT);
    return t;
}
VRML_NODE_TYPE_OPS(ElevationGrid)
void VrmlNodeElevationGrid::cloneChildren(VrmlNameTable* t) {
    CloneAll(t, color_, normal_, texCoord_);
}
void VrmlNodeElevationGrid::copyRoutes(VrmlNameTable* t) const {
    // Own routes first, then those of the children, which VrmlNode knows nothing about.
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, color_, normal_, texCoord_);
}
void VrmlNodeElevationGrid::addToScene(VrmlScene* s, const char* rel) {
    // The node records its scene before the children are entered with the same relative path.
    scene_ = s;
    AddAllToScene(s, rel, color_, normal_, texCoord_);
}
bool VrmlNodeElevationGrid::isModified() const {
    // An edit to a child's list must also trigger a rebuild, since the viewer object was made from
    // that list.
    return modified_ || AnyModified(color_, normal_, texCoord_);
}
void VrmlNodeElevationGrid::clearFlags() {
    // Clears the visited mark only; modified_ keeps its value until the next render.
    visited_ = false;
    ClearAllFlags(color_, normal_, texCoord_);
}
VrmlNodeColor* VrmlNodeElevationGrid::color() {
    // Null both for no child and for a child that is not a Color.
    return color_.get() ? color_.get()->toColor() : nullptr;
}

std::ostream& VrmlNodeElevationGrid::printFields(std::ostream& os, int indent) const {
    // Booleans are written only when false and height only when it has entries, which keeps
    // untouched fields out of the output.
    return PrintRows(this, os, indent,
                     {IfSet("color", color_), IfSet("normal", normal_),
                      IfSet("texCoord", texCoord_), IfFalse("ccw", ccw_),
                      IfFalse("colorPerVertex", colorPerVertex_),
                      IfFalse("normalPerVertex", normalPerVertex_), IfFalse("solid", solid_),
                      IfSet("creaseAngle", creaseAngle_), IfAny("height", height_),
                      IfSet("xDimension", xDimension_), IfSet("xSpacing", xSpacing_),
                      IfSet("zDimension", zDimension_), IfSet("zSpacing", zSpacing_)});
}

void VrmlNodeElevationGrid::setField(const char* name, const VrmlField& v) {
    // Each helper returns whether it dealt with the name, and the || chain ends at the first that
    // did. The two dimensions pass "SFInt" explicitly, as the index lists elsewhere pass "MFInt".
    if (SetNodeField(this, name, v, "color", color_, "Color", IsColor) ||
        SetNodeField(this, name, v, "normal", normal_, "Normal", IsNormal) ||
        SetNodeField(this, name, v, "texCoord", texCoord_, "TextureCoordinate", IsTexCoord) ||
        SetTyped(this, name, v, "ccw", ccw_) ||
        SetTyped(this, name, v, "colorPerVertex", colorPerVertex_) ||
        SetTyped(this, name, v, "creaseAngle", creaseAngle_) ||
        SetTyped(this, name, v, "height", height_) ||
        SetTyped(this, name, v, "normalPerVertex", normalPerVertex_) ||
        SetTyped(this, name, v, "solid", solid_) ||
        SetTyped(this, name, v, "xDimension", xDimension_, "SFInt") ||
        SetTyped(this, name, v, "xSpacing", xSpacing_) ||
        SetTyped(this, name, v, "zDimension", zDimension_, "SFInt") ||
        SetTyped(this, name, v, "zSpacing", zSpacing_))
        return;
    VrmlNode::setField(name, v);
}

// A grid without heights gives 0, yet the children's flags are still cleared at the end.
VrmlViewer::Object VrmlNodeElevationGrid::insertGeometry(VrmlViewer* viewer) {
    VrmlViewer::Object obj = 0;
    if (height_.size() > 0) {
        // The casts are done up front so that a child that is absent or of the wrong kind becomes
        // a null pointer, which is then passed on as a null array.
        VrmlNodeTextureCoordinate* tc =
            texCoord_.get() ? texCoord_.get()->toTextureCoordinate() : nullptr;
        VrmlNodeNormal* n = normal_.get() ? normal_.get()->toNormal() : nullptr;
        VrmlNodeColor* c = color_.get() ? color_.get()->toColor() : nullptr;
        unsigned flags = 0;
        // Starting from 0, ccw and solid true with both per-vertex fields false gives exactly
        // MASK_CCW | MASK_SOLID.
        Flag(flags, ccw_.get(), VrmlViewer::MASK_CCW);
        Flag(flags, solid_.get(), VrmlViewer::MASK_SOLID);
        Flag(flags, colorPerVertex_.get(), VrmlViewer::MASK_COLOR_PER_VERTEX);
        Flag(flags, normalPerVertex_.get(), VrmlViewer::MASK_NORMAL_PER_VERTEX);
        obj = viewer->addElevationGrid(
            flags, xDimension_.get(), zDimension_.get(), height_.get(), xSpacing_.get(),
            zSpacing_.get(), tc ? tc->coordinate().get() : nullptr, n ? n->normal().get() : nullptr,
            c ? c->color().get() : nullptr);
    }
    // Covers the same three children that isModified() checks. A flag left set here would cause
    // the grid to be rebuilt on the next render.
    for (VrmlSFNode* f : {&color_, &normal_, &texCoord_})
        if (f->get())
            f->get()->clearModified();
    return obj;
}

// ---------------------------------------------------------------- Extrusion

VrmlNodeExtrusion::VrmlNodeExtrusion(VrmlScene* scene) : VrmlNodeGeometry(scene) {
    // Five 2D points, 10 floats, run round a square of side 2: (1,1), (1,-1), (-1,-1), (-1,1) and
    // (1,1) again. The repeated first point closes the outline.
    static const float square[] = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
    // Two 3D points, (0,0,0) and (0,1,0), so an extrusion with no fields set rises one unit along
    // y.
    static const float spine[] = {0, 0, 0, 0, 1, 0};
    // The first argument counts points, not floats: 5 for the 10 values above and 2 for the 6
    // values of the spine.
    crossSection_.set(5, square);
    spine_.set(2, spine);
}

VrmlNodeType* VrmlNodeExtrusion::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Extrusion", CreateExtrusion))
        return done;
    // Only the four lists can be changed by events; caps, winding and the other switches are plain
    // fields.
    t->addEventIn("set_crossSection", MFVEC2F);
    t->addEventIn("set_orientation", MFROTATION);
    t->addEventIn("set_scale", MFVEC2F);
    t->addEventIn("set_spine", MFVEC3F);
    t->addField("beginCap", SFBOOL);
    t->addField("ccw", SFBOOL);
    t->addField("convex", SFBOOL);
    t->addField("creaseAngle", SFFLOAT);
    t->addField("crossSection", MFVEC2F);
    t->addField("endCap", SFBOOL);
    t->addField("orientation", MFROTATION);
    t->addField("scale", MFVEC2F);
    t->addField("solid", SFBOOL);
    t->addField("spine", MFVEC3F);
    return t;
}
VRML_NODE_TYPE_OPS(Extrusion)

std::ostream& VrmlNodeExtrusion::printFields(std::ostream& os, int indent) const {
    // The four lists are written on every print, even while they still hold the values from the
    // constructor. The switches appear only when false.
    return PrintRows(this, os, indent,
                     {IfFalse("beginCap", beginCap_), IfFalse("endCap", endCap_),
                      IfFalse("ccw", ccw_), IfFalse("convex", convex_), IfFalse("solid", solid_),
                      IfSet("creaseAngle", creaseAngle_), Always("crossSection", crossSection_),
                      Always("orientation", orientation_), Always("scale", scale_),
                      Always("spine", spine_)});
}

void VrmlNodeExtrusion::setField(const char* name, const VrmlField& v) {
    // No field here holds a node, so SetTyped is enough for all of them.
    if (SetTyped(this, name, v, "beginCap", beginCap_) || SetTyped(this, name, v, "ccw", ccw_) ||
        SetTyped(this, name, v, "convex", convex_) ||
        SetTyped(this, name, v, "creaseAngle", creaseAngle_) ||
        SetTyped(this, name, v, "crossSection", crossSection_) ||
        SetTyped(this, name, v, "endCap", endCap_) ||
        SetTyped(this, name, v, "orientation", orientation_) ||
        SetTyped(this, name, v, "scale", scale_) || SetTyped(this, name, v, "solid", solid_) ||
        SetTyped(this, name, v, "spine", spine_))
        return;
    VrmlNode::setField(name, v);
}

VrmlViewer::Object VrmlNodeExtrusion::insertGeometry(VrmlViewer* viewer) {
    // One cross-section point is accepted, but a spine needs two, since a single point gives no
    // stretch to sweep along. The constructor's 5 and 2 pass; cutting the spine to one point makes
    // the result 0.
    if (crossSection_.size() < 1 || spine_.size() < 2)
        return 0;
    unsigned flags = 0;
    Flag(flags, ccw_.get(), VrmlViewer::MASK_CCW);
    Flag(flags, convex_.get(), VrmlViewer::MASK_CONVEX);
    Flag(flags, solid_.get(), VrmlViewer::MASK_SOLID);
    // The caps travel as the bottom and top bits: beginCap belongs to the start of the spine and
    // endCap to its finish.
    Flag(flags, beginCap_.get(), VrmlViewer::MASK_BOTTOM);
    Flag(flags, endCap_.get(), VrmlViewer::MASK_TOP);
    // Each list goes over as a count of entries followed by its data, so orientation and scale may
    // differ in length from the spine.
    return viewer->addExtrusion(flags, orientation_.size(), orientation_.get(), scale_.size(),
                                scale_.get(), crossSection_.size(), crossSection_.get(),
                                spine_.size(), spine_.get());
}

// ---------------------------------------------------------------- Box

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene) : VrmlNodeGeometry(scene) {}
VrmlNodeType* VrmlNodeBox::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Box", CreateBox))
        return done;
    t->addField("size", SFVEC3F);
    return t;
}
VRML_NODE_TYPE_OPS(Box)
std::ostream& VrmlNodeBox::printFields(std::ostream& os, int) const {
    // Writes the size as soon as one side is not near 2, and then all three sides. A box of 2 2 3
    // is printed, while 2 2 2 is left out and has to be read back as the default.
    if (!Near(size_.x(), 2) || !Near(size_.y(), 2) || !Near(size_.z(), 2))
        size_.print(os << " size ");
    return os;
}
void VrmlNodeBox::setField(const char* name, const VrmlField& v) {
    // With a single field there is no chain: whatever is not size goes to the base class.
    if (!SetTyped(this, name, v, "size", size_))
        VrmlNode::setField(name, v);
}
VrmlViewer::Object VrmlNodeBox::insertGeometry(VrmlViewer* viewer) {
    // Full edge lengths are passed, not half extents, and in x, y, z order.
    return viewer->addBox(size_.x(), size_.y(), size_.z());
}

// ---------------------------------------------------------------- Cone

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene) : VrmlNodeGeometry(scene) {}
VrmlNodeType* VrmlNodeCone::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Cone", CreateCone))
        return done;
    t->addField("bottom", SFBOOL);
    t->addField("bottomRadius", SFFLOAT);
    t->addField("height", SFFLOAT);
    t->addField("side", SFBOOL);
    return t;
}
VRML_NODE_TYPE_OPS(Cone)
std::ostream& VrmlNodeCone::printFields(std::ostream& os, int indent) const {
    // The literals 1 and 2 stand for the default radius and height. They must agree with the
    // members' starting values, or a cone left at its defaults would not read back the same.
    return PrintRows(this, os, indent,
                     {IfFalse("bottom", bottom_), IfNot("bottomRadius", bottomRadius_, 1),
                      IfNot("height", height_, 2), IfFalse("side", side_)});
}
void VrmlNodeCone::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "bottom", bottom_) ||
        SetTyped(this, name, v, "bottomRadius", bottomRadius_) ||
        SetTyped(this, name, v, "height", height_) || SetTyped(this, name, v, "side", side_))
        return;
    VrmlNode::setField(name, v);
}
VrmlViewer::Object VrmlNodeCone::insertGeometry(VrmlViewer* viewer) {
    // Height comes before radius, and bottom before side. Both pairs share a type, so a swap would
    // compile without complaint.
    return viewer->addCone(height_.get(), bottomRadius_.get(), bottom_.get(), side_.get());
}

// ---------------------------------------------------------------- Cylinder

VrmlNodeCylinder::VrmlNodeCylinder(VrmlScene* scene) : VrmlNodeGeometry(scene) {}
VrmlNodeType* VrmlNodeCylinder::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Cylinder", CreateCylinder))
        return done;
    t->addField("bottom", SFBOOL);
    t->addField("height", SFFLOAT);
    t->addField("radius", SFFLOAT);
    t->addField("side", SFBOOL);
    t->addField("top", SFBOOL);
    return t;
}
VRML_NODE_TYPE_OPS(Cylinder)
std::ostream& VrmlNodeCylinder::printFields(std::ostream& os, int indent) const {
    // Same rule as for the cone: a cylinder of height 2 and radius 1 with all parts on prints no
    // rows.
    return PrintRows(this, os, indent,
                     {IfFalse("bottom", bottom_), IfFalse("side", side_), IfFalse("top", top_),
                      IfNot("height", height_, 2), IfNot("radius", radius_, 1)});
}
void VrmlNodeCylinder::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "bottom", bottom_) || SetTyped(this, name, v, "height", height_) ||
        SetTyped(this, name, v, "radius", radius_) || SetTyped(this, name, v, "side", side_) ||
        SetTyped(this, name, v, "top", top_))
        return;
    VrmlNode::setField(name, v);
}
VrmlViewer::Object VrmlNodeCylinder::insertGeometry(VrmlViewer* viewer) {
    // The three switches follow in the order bottom, side, top, and the compiler cannot tell them
    // apart.
    return viewer->addCylinder(height_.get(), radius_.get(), bottom_.get(), side_.get(),
                               top_.get());
}

// ---------------------------------------------------------------- Sphere

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene) : VrmlNodeGeometry(scene) {}
VrmlNodeType* VrmlNodeSphere::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Sphere", CreateSphere))
        return done;
    t->addField("radius", SFFLOAT);
    return t;
}
VRML_NODE_TYPE_OPS(Sphere)
std::ostream& VrmlNodeSphere::printFields(std::ostream& os, int) const {
    // Compared exactly with 1, so any other radius is written, however close.
    if (radius_.get() != 1)
        radius_.print(os << "radius ");
    return os;
}
void VrmlNodeSphere::setField(const char* name, const VrmlField& v) {
    if (!SetTyped(this, name, v, "radius", radius_))
        VrmlNode::setField(name, v);
}
VrmlViewer::Object VrmlNodeSphere::insertGeometry(VrmlViewer* viewer) {
    // The radius is the sphere's only input, so a new object is needed only after this node itself
    // has been marked as modified.
    return viewer->addSphere(radius_.get());
}

// ---------------------------------------------------------------- Text

VrmlNodeText::VrmlNodeText(VrmlScene* scene) : VrmlNodeGeometry(scene) {}
VrmlNodeType* VrmlNodeText::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Text", CreateText))
        return done;
    // All four fields are exposed, so text can be changed by events while the scene runs.
    t->addExposedField("string", MFSTRING);
    t->addExposedField("fontStyle", SFNODE);
    t->addExposedField("length", MFFLOAT);
    t->addExposedField("maxExtent", SFFLOAT);
    return t;
}
VRML_NODE_TYPE_OPS(Text)
void VrmlNodeText::cloneChildren(VrmlNameTable* t) {
    // The font style is the only child; strings and lengths are plain values of the node.
    CloneAll(t, fontStyle_);
}
void VrmlNodeText::copyRoutes(VrmlNameTable* t) const {
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, fontStyle_);
}
void VrmlNodeText::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, fontStyle_);
}
bool VrmlNodeText::isModified() const {
    // A change in the font style counts as a change of the text, because justify and size are read
    // from it during the build.
    return modified_ || AnyModified(fontStyle_);
}
void VrmlNodeText::clearFlags() {
    visited_ = false;
    ClearAllFlags(fontStyle_);
}
std::ostream& VrmlNodeText::printFields(std::ostream& os, int indent) const {
    // The last row is spelled out by hand: name, value and whether to print it. A maxExtent near 0
    // is left out.
    return PrintRows(this, os, indent,
                     {IfAny("string", string_),
                      IfSet("fontStyle", fontStyle_),
                      IfAny("length", length_),
                      {"maxExtent", maxExtent_, !Near(maxExtent_.get(), 0)}});
}
void VrmlNodeText::setField(const char* name, const VrmlField& v) {
    // fontStyle is checked with IsFontStyle, the predicate defined in this file; the other three
    // fields take values.
    if (SetTyped(this, name, v, "string", string_) ||
        SetNodeField(this, name, v, "fontStyle", fontStyle_, "FontStyle", IsFontStyle) ||
        SetTyped(this, name, v, "length", length_) ||
        SetTyped(this, name, v, "maxExtent", maxExtent_))
        return;
    VrmlNode::setField(name, v);
}

// The font style's justify and size, read through its fields (the style
// node may be of a class of its own or kept by name).
VrmlViewer::Object VrmlNodeText::insertGeometry(VrmlViewer* viewer) {
    // Returns before the font style is looked at, so text without strings never causes a prototype
    // to be instantiated.
    if (string_.size() < 1)
        return 0;
    // These values hold when there is no usable style, and for whatever part of it is missing: 1
    // for both justify entries and a size of 1.
    int justify[2] = {1, 1};
    float size = 1;
    VrmlNode* fs = fontStyle_.get();
    // A prototype stands for the first node in its body, so that node replaces it as the style.
    if (VrmlNodeProto* p = fs ? fs->toProto() : nullptr) {
        // The body has to exist before it can be asked for a child. Instantiation is done once and
        // skipped on later builds.
        if (!p->instantiated())
            p->instantiate();
        // An empty body gives null, and the text is then drawn with the defaults above.
        fs = p->size() > 0 ? p->child(0) : nullptr;
    }
    // The cast finds a node of the FontStyle class; the test by kind name lets in a node that only
    // goes by that name.
    if (fs && (fs->toFontStyle() || IsKind(fs, "FontStyle"))) {
        const VrmlField* j = nullptr;
        const VrmlField* s = nullptr;
        // The two sorts of node are read by different calls, but both yield a field pointer that
        // may be null, which the code below allows for.
        if (const auto* b = dynamic_cast<const BuiltinNode*>(fs)) {
            j = b->value("justify");
            s = b->value("size");
        } else {
            j = FieldValue(fs, "justify");
            s = FieldValue(fs, "size");
        }
        // Reads two entries at most. A shorter list leaves the rest at 1, and further entries are
        // ignored.
        if (const VrmlMFString* js = j ? j->toMFString() : nullptr)
            for (int i = 0; i < 2 && i < js->size(); ++i) {
                // END gives -1, MIDDLE gives 0 and any other word keeps 1. So "MIDDLE" "END"
                // becomes {0, -1}, and "END" alone becomes {-1, 1}. The comparison is
                // case-sensitive.
                const char* e = js->get(i);
                if (e && std::strcmp(e, "END") == 0)
                    justify[i] = -1;
                else if (e && std::strcmp(e, "MIDDLE") == 0)
                    justify[i] = 0;
            }
        // The size is taken over only if the field really is a single float; otherwise it stays 1.
        if (const VrmlSFFloat* sz = s ? s->toSFFloat() : nullptr)
            size = sz->get();
    }
    return viewer->addText(justify, size, string_.size(), string_.get());
}

// Gives read access by name to the same fields that setField accepts. The names are all different,
// so the order of the candidates does not matter.
const VrmlField* VrmlNodeElevationGrid::fieldValue(const char* name) const {
    return First(Pick(name, "color", color_), Pick(name, "normal", normal_),
                 Pick(name, "texCoord", texCoord_), Pick(name, "ccw", ccw_),
                 Pick(name, "colorPerVertex", colorPerVertex_),
                 Pick(name, "creaseAngle", creaseAngle_), Pick(name, "height", height_),
                 Pick(name, "normalPerVertex", normalPerVertex_), Pick(name, "solid", solid_),
                 Pick(name, "xDimension", xDimension_), Pick(name, "xSpacing", xSpacing_),
                 Pick(name, "zDimension", zDimension_), Pick(name, "zSpacing", zSpacing_));
}

// The result is const: a caller can read a list through it, but a change has to go through
// setField.
const VrmlField* VrmlNodeExtrusion::fieldValue(const char* name) const {
    return First(Pick(name, "beginCap", beginCap_), Pick(name, "ccw", ccw_),
                 Pick(name, "convex", convex_), Pick(name, "creaseAngle", creaseAngle_),
                 Pick(name, "crossSection", crossSection_), Pick(name, "endCap", endCap_),
                 Pick(name, "orientation", orientation_), Pick(name, "scale", scale_),
                 Pick(name, "solid", solid_), Pick(name, "spine", spine_));
}

// Uses First even for a single field, so that another one can be added in the same way as in the
// larger shapes.
const VrmlField* VrmlNodeBox::fieldValue(const char* name) const {
    return First(Pick(name, "size", size_));
}

const VrmlField* VrmlNodeCone::fieldValue(const char* name) const {
    return First(Pick(name, "bottom", bottom_), Pick(name, "bottomRadius", bottomRadius_),
                 Pick(name, "height", height_), Pick(name, "side", side_));
}

const VrmlField* VrmlNodeCylinder::fieldValue(const char* name) const {
    return First(Pick(name, "bottom", bottom_), Pick(name, "height", height_),
                 Pick(name, "radius", radius_), Pick(name, "side", side_), Pick(name, "top", top_));
}

const VrmlField* VrmlNodeSphere::fieldValue(const char* name) const {
    return First(Pick(name, "radius", radius_));
}

// fontStyle yields the field that holds the node, not the style's own values; insertGeometry reads
// those from the style itself.
const VrmlField* VrmlNodeText::fieldValue(const char* name) const {
    return First(Pick(name, "string", string_), Pick(name, "fontStyle", fontStyle_),
                 Pick(name, "length", length_), Pick(name, "maxExtent", maxExtent_));
}
