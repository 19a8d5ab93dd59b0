// Transform, Switch, LOD and Shape.
#include "vrmlscene/VrmlNodeGrouping.h"

#include <cmath>

#include "NodeClasses.h"
#include "SceneDetail.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateTransform(VrmlScene* s) {
    return new VrmlNodeTransform(s);
}
VrmlNode* CreateSwitch(VrmlScene* s) {
    return new VrmlNodeSwitch(s);
}
VrmlNode* CreateLOD(VrmlScene* s) {
    return new VrmlNodeLOD(s);
}
VrmlNode* CreateShape(VrmlScene* s) {
    return new VrmlNodeShape(s);
}

bool IsAppearance(const VrmlNode* n) {
    return n->toAppearance();
}
bool IsGeometry(const VrmlNode* n) {
    return n->toGeometry();
}

template <class F> void EachOf(const VrmlMFNode& list, F f) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i])
            f(list[i]);
}

void CloneList(VrmlNameTable* t, VrmlMFNode& list) {
    for (int i = 0; i < list.size(); ++i)
        if (VrmlNode* n = list[i])
            if (VrmlNode* c = n->clone(t); c && c != n)
                list.replace(i, c);
}

bool ListModified(const VrmlMFNode& list) {
    bool m = false;
    EachOf(list, [&](VrmlNode* n) { m = m || n->isModified(); });
    return m;
}

bool NearVec(const VrmlSFVec3f& v, float x, float y, float z) {
    return Near(v.x(), x) && Near(v.y(), y) && Near(v.z(), z);
}
bool NearRot(const VrmlSFRotation& r) {
    return Near(r.x(), 0) && Near(r.y(), 0) && Near(r.z(), 1) && Near(r.r(), 0);
}

} // namespace

// ---------------------------------------------------------------- Transform

VrmlNodeTransform::VrmlNodeTransform(VrmlScene* scene) : VrmlNodeGroup(scene) {}

VrmlNodeType* VrmlNodeTransform::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Transform", CreateTransform);
    }
    VrmlNodeGroup::defineType(t);
    t->addExposedField("center", SFVEC3F);
    t->addExposedField("rotation", SFROTATION);
    t->addExposedField("scale", SFVEC3F);
    t->addExposedField("scaleOrientation", SFROTATION);
    t->addExposedField("translation", SFVEC3F);
    return t;
}
VrmlNodeType* VrmlNodeTransform::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeTransform::duplicate() const {
    return new VrmlNodeTransform(*this);
}

std::ostream& VrmlNodeTransform::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (!NearVec(center_, 0, 0, 0))
        printField(os, in, "center", center_);
    if (!NearRot(rotation_))
        printField(os, in, "rotation", rotation_);
    if (!NearVec(scale_, 1, 1, 1))
        printField(os, in, "scale", scale_);
    if (!NearRot(scaleOrientation_))
        printField(os, in, "scaleOrientation", scaleOrientation_);
    if (!NearVec(translation_, 0, 0, 0))
        printField(os, in, "translation", translation_);
    return VrmlNodeGroup::printFields(os, indent);
}

void VrmlNodeTransform::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "center", center_) ||
        SetTyped(this, name, v, "rotation", rotation_) ||
        SetTyped(this, name, v, "scale", scale_) ||
        SetTyped(this, name, v, "scaleOrientation", scaleOrientation_) ||
        SetTyped(this, name, v, "translation", translation_))
        return;
    VrmlNodeGroup::setField(name, v);
}

const VrmlField* VrmlNodeTransform::fieldValue(const char* name) const {
    for (const VrmlField* f :
         {Pick(name, "center", center_), Pick(name, "rotation", rotation_),
          Pick(name, "scale", scale_), Pick(name, "scaleOrientation", scaleOrientation_),
          Pick(name, "translation", translation_), Pick(name, "children", children_),
          Pick(name, "bboxCenter", bboxCenter_), Pick(name, "bboxSize", bboxSize_)})
        if (f)
            return f;
    return nullptr;
}

void VrmlNodeTransform::render(VrmlViewer* viewer) {
    if (xformObject_ && isModified()) {
        viewer->dropObject(xformObject_);
        xformObject_ = 0;
    }
    if (xformObject_) {
        viewer->reuseObject(xformObject_);
    } else if (children_.size() > 0) {
        xformObject_ = viewer->openObject(name(), 0);
        viewer->pushTransform(center_.get(), rotation_.get(), scale_.get(), scaleOrientation_.get(),
                              translation_.get());
        VrmlNodeGroup::render(viewer);
        viewer->popTransform(center_.get(), rotation_.get(), scale_.get(), scaleOrientation_.get(),
                             translation_.get());
        viewer->closeObject();
    }
    modified_ = false;
}

void VrmlNodeTransform::accumulateTransform(VrmlNode* parent) {
    parentTransform_ = parent;
    EachOf(children_, [this](VrmlNode* n) { n->accumulateTransform(this); });
}

VrmlNode* VrmlNodeTransform::getParentTransform() {
    return parentTransform_;
}

void VrmlNodeTransform::inverseTransform(double m[4][4]) {
    if (parentTransform_)
        parentTransform_->inverseTransform(m);
    else
        VrmlMatIdentity(m);
    float r[4] = {rotation_.x(), rotation_.y(), rotation_.z(), -rotation_.r()};
    double rm[4][4];
    VrmlMatRotation(rm, r);
    VrmlMatMultiply(m, rm);
    float s[3];
    for (int i = 0; i < 3; ++i) {
        float c = scale_.get()[i];
        s[i] = std::fabs(c) > 1e-7f ? 1 / c : c;
    }
    double sm[4][4];
    VrmlMatScale(sm, s);
    VrmlMatMultiply(m, sm);
}

// ---------------------------------------------------------------- Switch

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene) : VrmlNodeChild(scene) {}

VrmlNodeType* VrmlNodeSwitch::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Switch", CreateSwitch);
    }
    VrmlNodeChild::defineType(t);
    t->addExposedField("choice", MFNODE);
    t->addExposedField("whichChoice", SFINT32);
    return t;
}
VrmlNodeType* VrmlNodeSwitch::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeSwitch::duplicate() const {
    return new VrmlNodeSwitch(*this);
}
void VrmlNodeSwitch::cloneChildren(VrmlNameTable* t) {
    CloneList(t, choice_);
}
void VrmlNodeSwitch::copyRoutes(VrmlNameTable* t) const {
    if (!FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(t);
    EachOf(choice_, [t](VrmlNode* n) { n->copyRoutes(t); });
}
// A node shared many times over joins once, not once per path to it.
void VrmlNodeSwitch::addToScene(VrmlScene* s, const char* rel) {
    if (s == scene_ && (s ? joined_ : !joined_))
        return;
    joined_ = s != nullptr;
    scene_ = s;
    EachOf(choice_, [&](VrmlNode* n) { n->addToScene(s, rel); });
}
bool VrmlNodeSwitch::isModified() const {
    if (modified_)
        return true;
    int w = whichChoice_.get();
    return w >= 0 && w < choice_.size() && choice_[w] && choice_[w]->isModified();
}
void VrmlNodeSwitch::clearFlags() {
    if (!visited_)
        return;
    visited_ = false;
    EachOf(choice_, [](VrmlNode* n) { n->clearFlags(); });
}
std::ostream& VrmlNodeSwitch::printFields(std::ostream& os, int indent) const {
    if (choice_.size() > 0)
        printField(os, indent + 4, "choice", choice_);
    if (whichChoice_.get() != -1)
        printField(os, indent + 4, "whichChoice", whichChoice_);
    return os;
}
void VrmlNodeSwitch::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "choice", choice_) ||
        SetTyped(this, name, v, "whichChoice", whichChoice_, "SFInt"))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeSwitch::fieldValue(const char* name) const {
    if (const VrmlField* f = Pick(name, "choice", choice_))
        return f;
    return Pick(name, "whichChoice", whichChoice_);
}
void VrmlNodeSwitch::render(VrmlViewer* viewer) {
    int w = whichChoice_.get();
    if (w >= 0 && w < choice_.size() && choice_[w])
        choice_[w]->render(viewer);
    modified_ = false;
}

// ---------------------------------------------------------------- LOD

VrmlNodeLOD::VrmlNodeLOD(VrmlScene* scene) : VrmlNodeChild(scene) {}

VrmlNodeType* VrmlNodeLOD::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("LOD", CreateLOD);
    }
    VrmlNodeChild::defineType(t);
    t->addExposedField("level", MFNODE);
    t->addField("center", SFVEC3F);
    t->addField("range", MFFLOAT);
    return t;
}
VrmlNodeType* VrmlNodeLOD::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeLOD::duplicate() const {
    return new VrmlNodeLOD(*this);
}
void VrmlNodeLOD::cloneChildren(VrmlNameTable* t) {
    CloneList(t, level_);
}
void VrmlNodeLOD::copyRoutes(VrmlNameTable* t) const {
    if (!FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(t);
    EachOf(level_, [t](VrmlNode* n) { n->copyRoutes(t); });
}
// A node shared many times over joins once, not once per path to it.
void VrmlNodeLOD::addToScene(VrmlScene* s, const char* rel) {
    if (s == scene_ && (s ? joined_ : !joined_))
        return;
    joined_ = s != nullptr;
    scene_ = s;
    EachOf(level_, [&](VrmlNode* n) { n->addToScene(s, rel); });
}
bool VrmlNodeLOD::isModified() const {
    return modified_ || ListModified(level_);
}
void VrmlNodeLOD::clearFlags() {
    if (!visited_)
        return;
    visited_ = false;
    EachOf(level_, [](VrmlNode* n) { n->clearFlags(); });
}
std::ostream& VrmlNodeLOD::printFields(std::ostream& os, int indent) const {
    if (level_.size() > 0)
        printField(os, indent + 4, "level", level_);
    if (!NearVec(center_, 0, 0, 0))
        printField(os, indent + 4, "center", center_);
    if (range_.size() > 0)
        printField(os, indent + 4, "range", range_);
    return os;
}
void VrmlNodeLOD::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "level", level_) || SetTyped(this, name, v, "center", center_) ||
        SetTyped(this, name, v, "range", range_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeLOD::fieldValue(const char* name) const {
    for (const VrmlField* f :
         {Pick(name, "level", level_), Pick(name, "center", center_), Pick(name, "range", range_)})
        if (f)
            return f;
    return nullptr;
}
void VrmlNodeLOD::render(VrmlViewer* viewer) {
    modified_ = false;
    int levels = level_.size();
    if (levels == 0)
        return;
    float x = 0, y = 0, z = 0;
    viewer->getPosition(&x, &y, &z);
    float dx = x - center_.x(), dy = y - center_.y(), dz = z - center_.z();
    float d2 = dx * dx + dy * dy + dz * dz;
    int ranges = range_.size();
    int i = 0;
    while (i < ranges && d2 >= range_.get()[i] * range_.get()[i])
        ++i;
    if (ranges == 0 || i >= levels)
        i = levels - 1;
    if (level_[i])
        level_[i]->render(viewer);
    EachOf(level_, [](VrmlNode* n) { n->clearModified(); });
}

// ---------------------------------------------------------------- Shape

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene) : VrmlNodeChild(scene) {}

VrmlNodeType* VrmlNodeShape::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Shape", CreateShape);
    }
    VrmlNodeChild::defineType(t);
    t->addExposedField("appearance", SFNODE);
    t->addExposedField("geometry", SFNODE);
    return t;
}
VrmlNodeType* VrmlNodeShape::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeShape::duplicate() const {
    return new VrmlNodeShape(*this);
}
void VrmlNodeShape::cloneChildren(VrmlNameTable* t) {
    CloneAll(t, appearance_, geometry_);
}
void VrmlNodeShape::copyRoutes(VrmlNameTable* t) const {
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, appearance_, geometry_);
}
void VrmlNodeShape::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, appearance_, geometry_);
}
bool VrmlNodeShape::isModified() const {
    return modified_ || AnyModified(geometry_, appearance_);
}
void VrmlNodeShape::clearFlags() {
    visited_ = false;
    ClearAllFlags(appearance_, geometry_);
}
std::ostream& VrmlNodeShape::printFields(std::ostream& os, int indent) const {
    if (appearance_.get())
        printField(os, indent + 4, "appearance", appearance_);
    if (geometry_.get())
        printField(os, indent + 4, "geometry", geometry_);
    return os;
}
void VrmlNodeShape::setField(const char* name, const VrmlField& v) {
    if (SetNodeField(this, name, v, "appearance", appearance_, "Appearance", IsAppearance) ||
        SetNodeField(this, name, v, "geometry", geometry_, "Geometry", IsGeometry))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeShape::fieldValue(const char* name) const {
    if (const VrmlField* f = Pick(name, "appearance", appearance_))
        return f;
    return Pick(name, "geometry", geometry_);
}

void VrmlNodeShape::render(VrmlViewer* viewer) {
    VrmlNodeGeometry* g = geometry_.get() ? geometry_.get()->toGeometry() : nullptr;
    if (viewerObject_ && isModified()) {
        viewer->dropObject(viewerObject_);
        viewerObject_ = 0;
    }
    if (viewerObject_) {
        viewer->reuseObject(viewerObject_);
    } else if (g) {
        viewerObject_ = viewer->openObject(name(), 0);
        if (viewer->drawingMode() != 1) {
            VrmlNode* a = appearance_.get();
            if (VrmlNodeProto* p = a ? a->toProto() : nullptr) {
                if (!p->instantiated())
                    p->instantiate();
                a = p->size() > 0 ? p->child(0) : nullptr;
            }
            if (a && !a->toAppearance() && !IsKind(a, "Appearance"))
                a = nullptr;
            int t = 0;
            if (a) {
                a->render(viewer);
                const VrmlField* tf = FieldValue(a, "texture");
                if (auto* b = dynamic_cast<const BuiltinNode*>(a))
                    tf = b->value("texture");
                if (tf)
                    if (VrmlNode* tn = tf->toSFNode() ? tf->toSFNode()->get() : nullptr)
                        if (VrmlNodeTexture* tex = tn->toTexture())
                            t = tex->nComponents();
            } else {
                viewer->setPlainColor(1, 1, 1, 1);
                viewer->setLighting(0);
            }
            viewer->setColorMode(t, g->color() != nullptr);
        }
        g->render(viewer);
        viewer->closeObject();
    } else if (appearance_.get()) {
        appearance_.get()->clearModified();
    }
    modified_ = false;
}

// ---------------------------------------------------------------- Anchor, Billboard, Collision

namespace {
VrmlNode* CreateAnchor(VrmlScene* s) {
    return new VrmlNodeAnchor(s);
}
VrmlNode* CreateBillboard(VrmlScene* s) {
    return new VrmlNodeBillboard(s);
}
VrmlNode* CreateCollision(VrmlScene* s) {
    return new VrmlNodeCollision(s);
}
bool IsChild(const VrmlNode* n) {
    return n->toChild();
}

const VrmlField* GroupField(const char* name, const VrmlMFNode& children, const VrmlSFVec3f& center,
                            const VrmlSFVec3f& size) {
    if (const VrmlField* f = Pick(name, "children", children))
        return f;
    if (const VrmlField* f = Pick(name, "bboxCenter", center))
        return f;
    return Pick(name, "bboxSize", size);
}
} // namespace

VrmlNodeType* VrmlNodeAnchor::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Anchor", CreateAnchor);
    }
    VrmlNodeGroup::defineType(t);
    t->addExposedField("description", SFSTRING);
    t->addExposedField("parameter", MFSTRING);
    t->addExposedField("url", MFSTRING);
    return t;
}
VrmlNodeType* VrmlNodeAnchor::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeAnchor::duplicate() const {
    return new VrmlNodeAnchor(*this);
}
std::ostream& VrmlNodeAnchor::printFields(std::ostream& os, int indent) const {
    VrmlNodeGroup::printFields(os, indent);
    if (description_.get())
        printField(os, indent + 4, "description", description_);
    if (parameter_.size() > 0)
        printField(os, indent + 4, "parameter", parameter_);
    if (url_.size() > 0)
        printField(os, indent + 4, "url", url_);
    return os;
}
void VrmlNodeAnchor::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "description", description_) ||
        SetTyped(this, name, v, "parameter", parameter_) || SetTyped(this, name, v, "url", url_))
        return;
    VrmlNodeGroup::setField(name, v);
}
const VrmlField* VrmlNodeAnchor::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "description", description_),
                               Pick(name, "parameter", parameter_), Pick(name, "url", url_)})
        if (f)
            return f;
    return GroupField(name, children_, bboxCenter_, bboxSize_);
}
void VrmlNodeAnchor::render(VrmlViewer* viewer) {
    viewer->setPointerTarget(this);
    VrmlNodeGroup::render(viewer);
    viewer->setPointerTarget(nullptr);
}

VrmlNodeType* VrmlNodeBillboard::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Billboard", CreateBillboard);
    }
    VrmlNodeGroup::defineType(t);
    t->addExposedField("axisOfRotation", SFVEC3F);
    return t;
}
VrmlNodeType* VrmlNodeBillboard::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeBillboard::duplicate() const {
    return new VrmlNodeBillboard(*this);
}
std::ostream& VrmlNodeBillboard::printFields(std::ostream& os, int indent) const {
    if (!NearVec(axisOfRotation_, 0, 1, 0))
        printField(os, indent + 4, "axisOfRotation", axisOfRotation_);
    return VrmlNodeGroup::printFields(os, indent);
}
void VrmlNodeBillboard::setField(const char* name, const VrmlField& v) {
    if (!SetTyped(this, name, v, "axisOfRotation", axisOfRotation_))
        VrmlNodeGroup::setField(name, v);
}
const VrmlField* VrmlNodeBillboard::fieldValue(const char* name) const {
    if (const VrmlField* f = Pick(name, "axisOfRotation", axisOfRotation_))
        return f;
    return GroupField(name, children_, bboxCenter_, bboxSize_);
}
void VrmlNodeBillboard::accumulateTransform(VrmlNode* parent) {
    billboardParent_ = parent;
    EachOf(children_, [this](VrmlNode* n) { n->accumulateTransform(this); });
}
void VrmlNodeBillboard::render(VrmlViewer* viewer) {
    if (billboardObject_ && isModified()) {
        viewer->dropObject(billboardObject_);
        billboardObject_ = 0;
    }
    if (billboardObject_) {
        viewer->reuseObject(billboardObject_);
    } else if (children_.size() > 0) {
        billboardObject_ = viewer->openObject(name(), 0);
        viewer->pushBillboard(axisOfRotation_.get());
        VrmlNodeGroup::render(viewer);
        viewer->popBillboard(axisOfRotation_.get());
        viewer->closeObject();
    }
    modified_ = false;
}

VrmlNodeType* VrmlNodeCollision::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Collision", CreateCollision);
    }
    VrmlNodeGroup::defineType(t);
    t->addExposedField("collide", SFBOOL);
    t->addField("proxy", SFNODE);
    t->addEventOut("collideTime", SFTIME);
    return t;
}
VrmlNodeType* VrmlNodeCollision::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeCollision::duplicate() const {
    return new VrmlNodeCollision(*this);
}
std::ostream& VrmlNodeCollision::printFields(std::ostream& os, int indent) const {
    if (!collide_.get())
        printField(os, indent + 4, "collide", collide_);
    if (proxy_.get())
        printField(os, indent + 4, "proxy", proxy_);
    return VrmlNodeGroup::printFields(os, indent);
}
void VrmlNodeCollision::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "collide", collide_) ||
        SetNodeField(this, name, v, "proxy", proxy_, "Child", IsChild))
        return;
    VrmlNodeGroup::setField(name, v);
}
const VrmlField* VrmlNodeCollision::fieldValue(const char* name) const {
    if (const VrmlField* f = Pick(name, "collide", collide_))
        return f;
    if (const VrmlField* f = Pick(name, "proxy", proxy_))
        return f;
    return GroupField(name, children_, bboxCenter_, bboxSize_);
}
void VrmlNodeCollision::cloneChildren(VrmlNameTable* t) {
    VrmlNodeGroup::cloneChildren(t);
    CloneAll(t, proxy_);
}
void VrmlNodeCollision::copyRoutes(VrmlNameTable* t) const {
    VrmlNodeGroup::copyRoutes(t);
    CopyAllRoutes(t, proxy_);
}
void VrmlNodeCollision::addToScene(VrmlScene* s, const char* rel) {
    VrmlNodeGroup::addToScene(s, rel);
    AddAllToScene(s, rel, proxy_);
}
bool VrmlNodeCollision::isModified() const {
    return AnyModified(proxy_) || VrmlNodeGroup::isModified();
}
void VrmlNodeCollision::clearFlags() {
    VrmlNodeGroup::clearFlags();
    ClearAllFlags(proxy_);
}
