// The geometry base, the indexed face and line sets and the point set.
#include "vrmlscene/VrmlNodeGeometry.h"

#include "NodeClasses.h"

using namespace vrmlscene::detail;

// Turns the scene's indexed face sets, indexed line sets and point sets into viewer objects and
// keeps those objects between frames. A frame enters through render(), which asks isModified()
// whether the stored handle still holds and calls the class's insertGeometry() when a new object
// is needed. insertGeometry() reads the property lists out of the child nodes, passes raw arrays
// to the viewer and then clears the children's modified flags. Setting, printing and looking up
// fields go by name, so a new field has to be entered in defineType, setField, printFields and
// fieldValue alike.
VrmlViewer::~VrmlViewer() = default;

// Handle 0 means that there is no object. A node whose insertGeometry() returned 0 therefore tries
// to build again on the next render, even if nothing has changed.
void VrmlNodeGeometry::render(VrmlViewer* viewer) {
    // The stale object is dropped and the handle zeroed first, so that the reuse test below fails
    // and control falls through to the rebuild.
    if (viewerObject_ && isModified()) {
        viewer->dropObject(viewerObject_);
        viewerObject_ = 0;
    }
    if (viewerObject_) {
        viewer->reuseObject(viewerObject_);
        return;
    }
    // Only the node's own flag is cleared here. The flags of child nodes are left to
    // insertGeometry(), which knows which children it has read.
    viewerObject_ = insertGeometry(viewer);
    modified_ = false;
}

// Default for geometry without a colour child; the indexed sets override it.
VrmlNodeColor* VrmlNodeGeometry::color() {
    return nullptr;
}

namespace {

// The property lists as the viewer takes them: null when absent.
const float* Points(const VrmlSFNode& f, int* n = nullptr) {
    // A missing child and a child of another kind end alike: a null list and a count of 0. Callers
    // that must tell an empty Coordinate from none at all test the node itself.
    VrmlNodeCoordinate* c = f.get() ? f.get()->toCoordinate() : nullptr;
    if (n)
        *n = c ? c->coordinate().size() : 0;
    return c ? c->coordinate().get() : nullptr;
}
const float* Colors(const VrmlSFNode& f) {
    VrmlNodeColor* c = f.get() ? f.get()->toColor() : nullptr;
    return c ? c->color().get() : nullptr;
}
const float* Normals(const VrmlSFNode& f) {
    VrmlNodeNormal* c = f.get() ? f.get()->toNormal() : nullptr;
    return c ? c->normal().get() : nullptr;
}
const float* TexPoints(const VrmlSFNode& f, int* n = nullptr) {
    // Same pattern as Points, with the count also optional; the face set needs it only for its
    // error report.
    VrmlNodeTextureCoordinate* c = f.get() ? f.get()->toTextureCoordinate() : nullptr;
    if (n)
        *n = c ? c->coordinate().size() : 0;
    return c ? c->coordinate().get() : nullptr;
}

// Expands to one clearModified() call for each child that is present, from left to right; absent
// children are skipped.
template <class... N> void ClearModified(N&... f) {
    ((f.get() ? f.get()->clearModified() : void()), ...);
}

VrmlNode* CreateIndexedFaceSet(VrmlScene* s) {
    return new VrmlNodeIndexedFaceSet(s);
}
VrmlNode* CreateIndexedLineSet(VrmlScene* s) {
    return new VrmlNodeIndexedLineSet(s);
}
VrmlNode* CreatePointSet(VrmlScene* s) {
    return new VrmlNodePointSet(s);
}

} // namespace

// ---------------------------------------------------------------- IndexedSet

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

// Adds the fields shared by face and line sets to a type that the derived class has already
// started. It makes no type of its own, so t must not be null.
VrmlNodeType* VrmlNodeIndexedSet::defineType(VrmlNodeType* t) {
    t->addEventIn("set_colorIndex", MFINT32);
    t->addEventIn("set_coordIndex", MFINT32);
    t->addExposedField("color", SFNODE);
    t->addExposedField("coord", SFNODE);
    t->addField("colorIndex", MFINT32);
    t->addField("colorPerVertex", SFBOOL);
    t->addField("coordIndex", MFINT32);
    return t;
}

// Left empty because the face set and the line set each clone their own full list of children.
void VrmlNodeIndexedSet::cloneChildren(VrmlNameTable*) {}
// The node's own routes are copied by the base class, then those of the children.
void VrmlNodeIndexedSet::copyRoutes(VrmlNameTable* t) const {
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, color_, coord_);
}
void VrmlNodeIndexedSet::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, color_, coord_);
}
// A change inside the color or coord child counts as a change of the set, because the viewer
// object was built from the children's lists.
bool VrmlNodeIndexedSet::isModified() const {
    return modified_ || AnyModified(color_, coord_);
}
// Resets the visited mark here and passes the call on to the children. modified_ stays as it is,
// so a pending rebuild is not lost.
void VrmlNodeIndexedSet::clearFlags() {
    visited_ = false;
    ClearAllFlags(color_, coord_);
}

std::ostream& VrmlNodeIndexedSet::printFields(std::ostream& os, int indent) const {
    // Rows are conditional: colorPerVertex, for instance, is written only when false, so true has
    // to be what a reader assumes when the row is absent.
    return PrintRows(this, os, indent,
                     {IfSet("color", color_), IfAny("colorIndex", colorIndex_),
                      IfFalse("colorPerVertex", colorPerVertex_), IfSet("coord", coord_),
                      IfAny("coordIndex", coordIndex_)});
}

void VrmlNodeIndexedSet::setField(const char* name, const VrmlField& v) {
    // The chain stops at the first helper that returns true. Node-valued fields also pass a kind
    // name and a predicate, which limit what may be stored as color or coord.
    if (SetNodeField(this, name, v, "color", color_, "Color", IsColor) ||
        SetTyped(this, name, v, "colorIndex", colorIndex_, "MFInt") ||
        SetTyped(this, name, v, "colorPerVertex", colorPerVertex_) ||
        SetNodeField(this, name, v, "coord", coord_, "Coordinate", IsCoordinate) ||
        SetTyped(this, name, v, "coordIndex", coordIndex_, "MFInt"))
        return;
    // Reached only when no helper above took the name, which leaves it to the general node class.
    VrmlNode::setField(name, v);
}

VrmlNodeColor* VrmlNodeIndexedSet::color() {
    return color_.get() ? color_.get()->toColor() : nullptr;
}

// ---------------------------------------------------------------- IndexedFaceSet

VrmlNodeIndexedFaceSet::VrmlNodeIndexedFaceSet(VrmlScene* scene) : VrmlNodeIndexedSet(scene) {}

VrmlNodeType* VrmlNodeIndexedFaceSet::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    // st lives across calls. When StartType returns a type, it is handed back at once and the
    // fields below are not added again.
    if (VrmlNodeType* done = StartType(st, t, "IndexedFaceSet", CreateIndexedFaceSet))
        return done;
    // The shared fields go onto the same t, so the finished type lists both the set's fields and
    // those of the face set.
    VrmlNodeIndexedSet::defineType(t);
    t->addEventIn("set_normalIndex", MFINT32);
    t->addEventIn("set_texCoordIndex", MFINT32);
    t->addExposedField("normal", SFNODE);
    t->addExposedField("texCoord", SFNODE);
    t->addField("ccw", SFBOOL);
    t->addField("convex", SFBOOL);
    t->addField("creaseAngle", SFFLOAT);
    t->addField("normalIndex", MFINT32);
    t->addField("normalPerVertex", SFBOOL);
    t->addField("solid", SFBOOL);
    t->addField("texCoordIndex", MFINT32);
    return t;
}
VRML_NODE_TYPE_OPS(IndexedFaceSet)

void VrmlNodeIndexedFaceSet::cloneChildren(VrmlNameTable* t) {
    // Names all four children, since the base version clones nothing.
    CloneAll(t, color_, coord_, normal_, texCoord_);
}
void VrmlNodeIndexedFaceSet::copyRoutes(VrmlNameTable* t) const {
    // Calls VrmlNode directly and not VrmlNodeIndexedSet, whose version would copy the routes of
    // color and coord as well, and the next line already covers them.
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, color_, coord_, normal_, texCoord_);
}
void VrmlNodeIndexedFaceSet::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, color_, coord_, normal_, texCoord_);
}
bool VrmlNodeIndexedFaceSet::isModified() const {
    return modified_ || AnyModified(color_, coord_, normal_, texCoord_);
}
void VrmlNodeIndexedFaceSet::clearFlags() {
    visited_ = false;
    ClearAllFlags(color_, coord_, normal_, texCoord_);
}

std::ostream& VrmlNodeIndexedFaceSet::printFields(std::ostream& os, int indent) const {
    // The face set's own rows come first; the base call then appends the color and coord rows to
    // the same stream.
    PrintRows(this, os, indent,
              {IfFalse("ccw", ccw_), IfFalse("convex", convex_),
               IfFalse("normalPerVertex", normalPerVertex_), IfFalse("solid", solid_),
               IfSet("creaseAngle", creaseAngle_), IfSet("normal", normal_),
               IfAny("normalIndex", normalIndex_), IfSet("texCoord", texCoord_),
               IfAny("texCoordIndex", texCoordIndex_)});
    return VrmlNodeIndexedSet::printFields(os, indent);
}

void VrmlNodeIndexedFaceSet::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "ccw", ccw_) || SetTyped(this, name, v, "convex", convex_) ||
        SetTyped(this, name, v, "creaseAngle", creaseAngle_) ||
        SetNodeField(this, name, v, "normal", normal_, "Normal", IsNormal) ||
        SetTyped(this, name, v, "normalIndex", normalIndex_, "MFInt") ||
        SetTyped(this, name, v, "normalPerVertex", normalPerVertex_) ||
        SetTyped(this, name, v, "solid", solid_) ||
        SetNodeField(this, name, v, "texCoord", texCoord_, "TextureCoordinate", IsTexCoord) ||
        SetTyped(this, name, v, "texCoordIndex", texCoordIndex_, "MFInt"))
        return;
    // Names that are not special to faces go to the indexed set, and from there to VrmlNode if
    // they are still not taken.
    VrmlNodeIndexedSet::setField(name, v);
}

// Gathers flags and arrays for one addFaceSet call. It returns 0 when coord is not a Coordinate
// node or coordIndex is empty.
VrmlViewer::Object VrmlNodeIndexedFaceSet::insertGeometry(VrmlViewer* viewer) {
    VrmlViewer::Object obj = 0;
    int nCoords = 0;
    const float* coords = Points(coord_, &nCoords);
    // The second half lets a Coordinate node through even if its list pointer is null; the viewer
    // is then called with whatever count the list reports.
    if (coords || (coord_.get() && coord_.get()->toCoordinate())) {
        if (coordIndex_.size() > 0) {
            unsigned flags = 0;
            if (ccw_.get())
                flags |= VrmlViewer::MASK_CCW;
            if (convex_.get())
                flags |= VrmlViewer::MASK_CONVEX;
            if (solid_.get())
                flags |= VrmlViewer::MASK_SOLID;
            if (colorPerVertex_.get())
                flags |= VrmlViewer::MASK_COLOR_PER_VERTEX;
            if (normalPerVertex_.get())
                flags |= VrmlViewer::MASK_NORMAL_PER_VERTEX;
            int nTex = 0;
            const float* tex = TexPoints(texCoord_, &nTex);
            // Without texture points an index has nothing to refer to, so its count is forced to 0
            // and the pointer to null.
            int nTexIndex = tex ? texCoordIndex_.size() : 0;
            const int* texIndex = nTexIndex ? texCoordIndex_.get() : nullptr;
            // An empty texCoordIndex is allowed and not reported, and a longer one than needed
            // passes too. With 8 coordIndex entries and 5 texCoordIndex entries, 0 < 5 < 8 holds,
            // so the mismatch is reported.
            if (tex && nTexIndex > 0 && nTexIndex < coordIndex_.size()) {
                theVrmlServices->reportError(
                    "IndexedFaceSet: not enough texCoordIndex values (there should be at least "
                    "as many as coordIndex values).\n");
                theVrmlServices->reportError(
                    "IndexedFaceSet: #coord %d, #coordIndex %d, #texCoord %d, #texCoordIndex "
                    "%d\n",
                    nCoords, coordIndex_.size(), nTex, nTexIndex);
                // The face set is still built. Only the index is withheld, while the texture
                // points themselves are passed on.
                nTexIndex = 0;
                texIndex = nullptr;
            }
            const float* normals = Normals(normal_);
            // Normals and colours follow the same rule: no list means index count 0, and count 0
            // means a null index pointer.
            int nNormalIndex = normals ? normalIndex_.size() : 0;
            const float* colors = Colors(color_);
            int nColorIndex = colors ? colorIndex_.size() : 0;
            obj = viewer->addFaceSet(flags, nCoords, coords, coordIndex_.size(), coordIndex_.get(),
                                     tex, nTexIndex, texIndex, normals, nNormalIndex,
                                     nNormalIndex ? normalIndex_.get() : nullptr, colors,
                                     nColorIndex, nColorIndex ? colorIndex_.get() : nullptr);
        }
    }
    // Runs even when nothing was built. isModified() looks at these children, so a flag left set
    // would make render() drop and rebuild the object next time.
    ClearModified(color_, coord_, normal_, texCoord_);
    return obj;
}

// ---------------------------------------------------------------- IndexedLineSet

VrmlNodeIndexedLineSet::VrmlNodeIndexedLineSet(VrmlScene* scene) : VrmlNodeIndexedSet(scene) {}

VrmlNodeType* VrmlNodeIndexedLineSet::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "IndexedLineSet", CreateIndexedLineSet))
        return done;
    // A line set adds no fields of its own to the shared ones.
    return VrmlNodeIndexedSet::defineType(t);
}
VRML_NODE_TYPE_OPS(IndexedLineSet)
void VrmlNodeIndexedLineSet::cloneChildren(VrmlNameTable* t) {
    CloneAll(t, color_, coord_);
}
std::ostream& VrmlNodeIndexedLineSet::printFields(std::ostream& os, int indent) const {
    return VrmlNodeIndexedSet::printFields(os, indent);
}
void VrmlNodeIndexedLineSet::setField(const char* name, const VrmlField& v) {
    VrmlNodeIndexedSet::setField(name, v);
}

// Unlike the face set, it has no flag word: colorPerVertex is passed as an argument of its own.
VrmlViewer::Object VrmlNodeIndexedLineSet::insertGeometry(VrmlViewer* viewer) {
    VrmlViewer::Object obj = 0;
    int nCoords = 0;
    const float* coords = Points(coord_, &nCoords);
    // Needs a Coordinate child and at least one index; otherwise the result stays 0.
    if (coord_.get() && coord_.get()->toCoordinate() && coordIndex_.size() > 0) {
        const float* colors = Colors(color_);
        // Index count and pointer are zeroed together when there are no colours.
        int nColorIndex = colors ? colorIndex_.size() : 0;
        obj = viewer->addLineSet(nCoords, coords, coordIndex_.size(), coordIndex_.get(),
                                 colorPerVertex_.get(), colors, nColorIndex,
                                 nColorIndex ? colorIndex_.get() : nullptr);
    }
    ClearModified(color_, coord_);
    return obj;
}

// ---------------------------------------------------------------- PointSet

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene) : VrmlNodeGeometry(scene) {}

VrmlNodeType* VrmlNodePointSet::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "PointSet", CreatePointSet))
        return done;
    // Points are taken in list order, so there are no index fields, and the type does not build on
    // the indexed set.
    t->addExposedField("color", SFNODE);
    t->addExposedField("coord", SFNODE);
    return t;
}
VRML_NODE_TYPE_OPS(PointSet)
void VrmlNodePointSet::cloneChildren(VrmlNameTable* t) {
    CloneAll(t, color_, coord_);
}
void VrmlNodePointSet::copyRoutes(VrmlNameTable* t) const {
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, color_, coord_);
}
void VrmlNodePointSet::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, color_, coord_);
}
bool VrmlNodePointSet::isModified() const {
    return modified_ || AnyModified(color_, coord_);
}
void VrmlNodePointSet::clearFlags() {
    visited_ = false;
    ClearAllFlags(color_, coord_);
}
std::ostream& VrmlNodePointSet::printFields(std::ostream& os, int indent) const {
    // Both rows depend on a child being present, so an empty point set prints no fields.
    return PrintRows(this, os, indent, {IfSet("color", color_), IfSet("coord", coord_)});
}
void VrmlNodePointSet::setField(const char* name, const VrmlField& v) {
    if (SetNodeField(this, name, v, "color", color_, "Color", IsColor) ||
        SetNodeField(this, name, v, "coord", coord_, "Coordinate", IsCoordinate))
        return;
    VrmlNode::setField(name, v);
}

VrmlViewer::Object VrmlNodePointSet::insertGeometry(VrmlViewer* viewer) {
    VrmlViewer::Object obj = 0;
    int n = 0;
    const float* points = Points(coord_, &n);
    // Only the kind of the child is tested, not its length: a Coordinate with no points still
    // leads to a call, with n as 0.
    if (coord_.get() && coord_.get()->toCoordinate())
        obj = viewer->addPointSet(n, points, Colors(color_));
    ClearModified(color_, coord_);
    return obj;
}

// Read counterpart of setField, covering the same five names.
const VrmlField* VrmlNodeIndexedSet::fieldValue(const char* name) const {
    return First(Pick(name, "color", color_), Pick(name, "colorIndex", colorIndex_),
                 Pick(name, "colorPerVertex", colorPerVertex_), Pick(name, "coord", coord_),
                 Pick(name, "coordIndex", coordIndex_));
}

// The indexed set's own answer is the last candidate, which makes color, coord and their indices
// readable through a face set.
const VrmlField* VrmlNodeIndexedFaceSet::fieldValue(const char* name) const {
    return First(Pick(name, "ccw", ccw_), Pick(name, "convex", convex_),
                 Pick(name, "creaseAngle", creaseAngle_), Pick(name, "normal", normal_),
                 Pick(name, "normalIndex", normalIndex_),
                 Pick(name, "normalPerVertex", normalPerVertex_), Pick(name, "solid", solid_),
                 Pick(name, "texCoord", texCoord_), Pick(name, "texCoordIndex", texCoordIndex_),
                 VrmlNodeIndexedSet::fieldValue(name));
}

const VrmlField* VrmlNodeIndexedLineSet::fieldValue(const char* name) const {
    return VrmlNodeIndexedSet::fieldValue(name);
}

const VrmlField* VrmlNodePointSet::fieldValue(const char* name) const {
    return First(Pick(name, "color", color_), Pick(name, "coord", coord_));
}
