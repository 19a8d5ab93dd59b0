// The built-in VRML97 node types. Group has its own class; the other
// types are served by BuiltinNode and GroupingNode, which keep their values
// by name, until their own classes come.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <unordered_set>
#include <utility>
#include <ostream>
#include <sstream>

#include "NodeClasses.h"
#include "SceneDetail.h"
#include "vrmlscene/VrmlNodeScript.h"
#include "dvplatform/DvStack.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlScene.h"

namespace vrmlscene::detail {
namespace {

enum Kind { kNone = 0, kChild = 1, kGrouping = 2 };

struct BuiltinDef {
    const char* name;
    int kind;
    // Entries: "x" exposedField, "f" field, "i" eventIn, "o" eventOut, then
    // the type and the name, separated by blanks.
    const char* entries;
};

const BuiltinDef kDefs[] = {
    {"Anchor", kGrouping, "x SFString description x MFString parameter x MFString url"},
    {"Appearance", kNone, "x SFNode material x SFNode texture x SFNode textureTransform"},
    {"AudioClip", kNone,
     "x SFString description x SFBool loop x SFFloat pitch x SFTime startTime "
     "x SFTime stopTime x MFString url o SFTime duration_changed o SFBool isActive"},
    {"Background", kChild,
     "i SFBool set_bind x MFFloat groundAngle x MFColor groundColor x MFString backUrl "
     "x MFString bottomUrl x MFString frontUrl x MFString leftUrl x MFString rightUrl "
     "x MFString topUrl x MFFloat skyAngle x MFColor skyColor o SFBool isBound"},
    {"Billboard", kGrouping, "x SFVec3f axisOfRotation"},
    {"Box", kNone, "f SFVec3f size"},
    {"Collision", kGrouping, "x SFBool collide f SFNode proxy o SFTime collideTime"},
    {"Color", kNone, "x MFColor color"},
    {"ColorInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFColor keyValue o SFColor value_changed"},
    {"Cone", kNone, "f SFFloat bottomRadius f SFFloat height f SFBool side f SFBool bottom"},
    {"Coordinate", kNone, "x MFVec3f point"},
    {"CoordinateInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFVec3f keyValue o MFVec3f value_changed"},
    {"Cylinder", kNone,
     "f SFBool bottom f SFFloat height f SFFloat radius f SFBool side f SFBool top"},
    {"CylinderSensor", kChild,
     "x SFBool autoOffset x SFFloat diskAngle x SFBool enabled x SFFloat maxAngle "
     "x SFFloat minAngle x SFFloat offset o SFBool isActive o SFRotation rotation_changed "
     "o SFVec3f trackPoint_changed"},
    {"DirectionalLight", kChild,
     "x SFFloat ambientIntensity x SFColor color x SFVec3f direction x SFFloat intensity "
     "x SFBool on"},
    {"ElevationGrid", kNone,
     "i MFFloat set_height x SFNode color x SFNode normal x SFNode texCoord f MFFloat height "
     "f SFBool ccw f SFBool colorPerVertex f SFFloat creaseAngle f SFBool normalPerVertex "
     "f SFBool solid f SFInt32 xDimension f SFFloat xSpacing f SFInt32 zDimension "
     "f SFFloat zSpacing"},
    {"Extrusion", kNone,
     "i MFVec2f set_crossSection i MFRotation set_orientation i MFVec2f set_scale "
     "i MFVec3f set_spine f SFBool beginCap f SFBool ccw f SFBool convex f SFFloat creaseAngle "
     "f MFVec2f crossSection f SFBool endCap f MFRotation orientation f MFVec2f scale "
     "f SFBool solid f MFVec3f spine"},
    {"Fog", kChild,
     "x SFColor color x SFString fogType x SFFloat visibilityRange i SFBool set_bind "
     "o SFBool isBound"},
    {"FontStyle", kNone,
     "f MFString family f SFBool horizontal f MFString justify f SFString language "
     "f SFBool leftToRight f SFFloat size f SFFloat spacing f SFString style "
     "f SFBool topToBottom"},
    {"IndexedFaceSet", kNone,
     "i MFInt32 set_colorIndex i MFInt32 set_coordIndex i MFInt32 set_normalIndex "
     "i MFInt32 set_texCoordIndex x SFNode color x SFNode coord x SFNode normal "
     "x SFNode texCoord f SFBool ccw f MFInt32 colorIndex f SFBool colorPerVertex "
     "f SFBool convex f MFInt32 coordIndex f SFFloat creaseAngle f MFInt32 normalIndex "
     "f SFBool normalPerVertex f SFBool solid f MFInt32 texCoordIndex"},
    {"IndexedLineSet", kNone,
     "i MFInt32 set_colorIndex i MFInt32 set_coordIndex x SFNode color x SFNode coord "
     "f MFInt32 colorIndex f SFBool colorPerVertex f MFInt32 coordIndex"},
    {"ImageTexture", kNone, "x MFString url f SFBool repeatS f SFBool repeatT"},
    {"Inline", kGrouping, "x MFString url"},
    {"LOD", kChild, "x MFNode level f SFVec3f center f MFFloat range"},
    {"Material", kNone,
     "x SFFloat ambientIntensity x SFColor diffuseColor x SFColor emissiveColor "
     "x SFFloat shininess x SFColor specularColor x SFFloat transparency"},
    {"MovieTexture", kNone,
     "x SFBool loop x SFFloat speed x SFTime startTime x SFTime stopTime x MFString url "
     "f SFBool repeatS f SFBool repeatT o SFTime duration_changed o SFBool isActive"},
    {"NavigationInfo", kChild,
     "i SFBool set_bind x MFFloat avatarSize x SFBool headlight x SFFloat speed "
     "x MFString type x SFFloat visibilityLimit o SFBool isBound"},
    {"Normal", kNone, "x MFVec3f vector"},
    {"NormalInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFVec3f keyValue o MFVec3f value_changed"},
    {"OrientationInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFRotation keyValue o SFRotation value_changed"},
    {"PixelTexture", kNone, "x SFImage image f SFBool repeatS f SFBool repeatT"},
    {"PlaneSensor", kChild,
     "x SFBool autoOffset x SFBool enabled x SFVec2f maxPosition x SFVec2f minPosition "
     "x SFVec3f offset o SFBool isActive o SFVec3f trackPoint_changed "
     "o SFVec3f translation_changed"},
    {"PointLight", kChild,
     "x SFFloat ambientIntensity x SFVec3f attenuation x SFColor color x SFFloat intensity "
     "x SFVec3f location x SFBool on x SFFloat radius"},
    {"PointSet", kNone, "x SFNode color x SFNode coord"},
    {"PositionInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFVec3f keyValue o SFVec3f value_changed"},
    {"ProximitySensor", kChild,
     "x SFVec3f center x SFVec3f size x SFBool enabled o SFBool isActive "
     "o SFVec3f position_changed o SFRotation orientation_changed o SFTime enterTime "
     "o SFTime exitTime"},
    {"ScalarInterpolator", kChild,
     "i SFFloat set_fraction x MFFloat key x MFFloat keyValue o SFFloat value_changed"},
    {"Script", kChild, "x MFString url f SFBool directOutput f SFBool mustEvaluate"},
    {"Shape", kChild, "x SFNode appearance x SFNode geometry"},
    {"Sound", kChild,
     "x SFVec3f direction x SFFloat intensity x SFVec3f location x SFFloat maxBack "
     "x SFFloat maxFront x SFFloat minBack x SFFloat minFront x SFFloat priority "
     "x SFNode source f SFBool spatialize"},
    {"Sphere", kNone, "f SFFloat radius"},
    {"SphereSensor", kChild,
     "x SFBool autoOffset x SFBool enabled x SFRotation offset o SFBool isActive "
     "o SFRotation rotation_changed o SFVec3f trackPoint_changed"},
    {"SpotLight", kChild,
     "x SFFloat ambientIntensity x SFVec3f attenuation x SFFloat beamWidth x SFColor color "
     "x SFFloat cutOffAngle x SFVec3f direction x SFFloat intensity x SFVec3f location "
     "x SFBool on x SFFloat radius"},
    {"Switch", kChild, "x MFNode choice x SFInt32 whichChoice"},
    {"Text", kNone, "x MFString string x SFNode fontStyle x MFFloat length x SFFloat maxExtent"},
    {"TextureCoordinate", kNone, "x MFVec2f point"},
    {"TextureTransform", kNone,
     "x SFVec2f center x SFFloat rotation x SFVec2f scale x SFVec2f translation"},
    {"TimeSensor", kChild,
     "x SFTime cycleInterval x SFBool enabled x SFBool loop x SFTime startTime "
     "x SFTime stopTime o SFTime cycleTime o SFFloat fraction_changed o SFBool isActive "
     "o SFTime time"},
    {"TouchSensor", kChild,
     "x SFBool enabled o SFVec3f hitNormal_changed o SFVec3f hitPoint_changed "
     "o SFVec2f hitTexCoord_changed o SFBool isActive o SFBool isOver o SFTime touchTime"},
    {"Transform", kGrouping,
     "x SFVec3f center x SFRotation rotation x SFVec3f scale x SFRotation scaleOrientation "
     "x SFVec3f translation"},
    {"Viewpoint", kChild,
     "i SFBool set_bind x SFFloat fieldOfView x SFBool jump x SFRotation orientation "
     "x SFVec3f position f SFString description o SFTime bindTime o SFBool isBound"},
    {"VisibilitySensor", kChild,
     "x SFVec3f center x SFBool enabled x SFVec3f size o SFTime enterTime o SFTime exitTime "
     "o SFBool isActive"},
    {"WorldInfo", kChild, "f MFString info f SFString title"},
};

const BuiltinDef* FindDef(const char* name) {
    for (const BuiltinDef& d : kDefs)
        if (std::strcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

void AddEntries(VrmlNodeType* t, const char* entries) {
    std::istringstream in(entries);
    std::string what, type, name;
    while (in >> what >> type >> name) {
        int ty = VrmlField::fieldTypeFromName(type.c_str());
        if (what == "x")
            t->addExposedField(name.c_str(), ty);
        else if (what == "f")
            t->addField(name.c_str(), ty);
        else if (what == "i")
            t->addEventIn(name.c_str(), ty);
        else
            t->addEventOut(name.c_str(), ty);
    }
}

// One creator per table row, so a node knows its type from its creator.
template <int I> VrmlNode* Create(VrmlScene* scene);

VrmlNodeType*& TypeSlot(int i) {
    static VrmlNodeType* types[std::size(kDefs)] = {};
    return types[i];
}

template <int I> VrmlNode* Create(VrmlScene* scene) {
    VrmlNodeType* t = TypeSlot(I);
    if (kDefs[I].kind == kGrouping)
        return new GroupingNode(t, scene);
    return new BuiltinNode(t, kDefs[I].kind, scene);
}

template <size_t... I> constexpr auto Creators(std::index_sequence<I...>) {
    return std::array<VrmlNodeCreator, sizeof...(I)>{&Create<int(I)>...};
}

void ClearValues(std::vector<std::pair<std::string, VrmlField*>>& v) {
    for (auto& e : v)
        delete e.second;
    v.clear();
}

void CopyValues(std::vector<std::pair<std::string, VrmlField*>>& to,
                const std::vector<std::pair<std::string, VrmlField*>>& from) {
    for (const auto& e : from)
        to.emplace_back(e.first, e.second->clone());
}

void StoreValue(std::vector<std::pair<std::string, VrmlField*>>& values, const char* name,
                const VrmlField& v) {
    for (auto& e : values)
        if (e.first == name) {
            delete e.second;
            e.second = v.clone();
            return;
        }
    values.emplace_back(name, v.clone());
}

const VrmlField* FindValue(const std::vector<std::pair<std::string, VrmlField*>>& values,
                           const char* name) {
    for (const auto& e : values)
        if (e.first == name)
            return e.second;
    return nullptr;
}

// Node-valued entries of a value list: each node of it, with a way to put
// another one in its place.
template <class F> void EachNode(std::vector<std::pair<std::string, VrmlField*>>& values, F f) {
    for (auto& e : values) {
        if (VrmlSFNode* sf = e.second->toSFNode()) {
            if (sf->get())
                if (VrmlNode* n = f(sf->get()); n != sf->get())
                    sf->set(n);
        } else if (VrmlMFNode* mf = e.second->toMFNode()) {
            for (int i = 0; i < mf->size(); ++i)
                if ((*mf)[i])
                    if (VrmlNode* n = f((*mf)[i]); n != (*mf)[i])
                        mf->replace(i, n);
        }
    }
}

template <class F>
void EachNodeConst(const std::vector<std::pair<std::string, VrmlField*>>& values, F f) {
    for (const auto& e : values) {
        if (const VrmlSFNode* sf = e.second->toSFNode()) {
            if (sf->get())
                f(sf->get());
        } else if (const VrmlMFNode* mf = e.second->toMFNode()) {
            for (int i = 0; i < mf->size(); ++i)
                if ((*mf)[i])
                    f((*mf)[i]);
        }
    }
}

bool SetChecked(VrmlNodeType* t, VrmlNode* node,
                std::vector<std::pair<std::string, VrmlField*>>& values, const char* name,
                const VrmlField& v) {
    int expected = t->hasField(name);
    if (!expected)
        return false;
    if (v.fieldType() != expected) {
        theVrmlServices->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n",
                                     v.fieldTypeName(), name, t->getName(),
                                     VrmlField::typeName(expected));
        return true;
    }
    // A node may not hold itself, however far below: that would be a cycle.
    if (CycleProbe(node).closes(v)) {
        theVrmlServices->reportError("%s node %s refers to itself in its %s field.\n", t->getName(),
                                     node->name(), name);
        return true;
    }
    StoreValue(values, name, v);
    node->setModified();
    return true;
}

std::ostream& PrintValues(const VrmlNode* n, std::ostream& os, int indent,
                          const std::vector<std::pair<std::string, VrmlField*>>& values) {
    for (const auto& e : values)
        n->printField(os, indent + 4, e.first.c_str(), *e.second);
    return os;
}

thread_local std::vector<const VrmlNode*> tPrinting;
thread_local std::vector<std::string> tLoading;
thread_local int tDepth = 0;
thread_local std::vector<std::unordered_set<const VrmlNode*>> tRouteCopies;

} // namespace

void RegisterBuiltins(std::vector<VrmlNodeType*>& list) {
    static const auto creators = Creators(std::make_index_sequence<std::size(kDefs)>());
    for (size_t i = 0; i < std::size(kDefs); ++i) {
        if (std::strcmp(kDefs[i].name, "IndexedFaceSet") == 0)
            list.push_back(VrmlNodeGroup::defineType()); // alphabetical: Group comes here
        if (VrmlNodeType* own = OwnNodeType(kDefs[i].name)) {
            TypeSlot(int(i)) = own;
            list.push_back(own);
            continue;
        }
        VrmlNodeType* t = new VrmlNodeType(kDefs[i].name, creators[i]);
        if (kDefs[i].kind == kGrouping && std::strcmp(kDefs[i].name, "Inline") != 0)
            VrmlNodeGroup::defineType(t);
        else if (std::strcmp(kDefs[i].name, "Inline") == 0) {
            t->addField("bboxCenter", SFVEC3F);
            t->addField("bboxSize", SFVEC3F);
        }
        AddEntries(t, kDefs[i].entries);
        TypeSlot(int(i)) = t;
        list.push_back(t);
    }
}

RouteCopyPass::RouteCopyPass() {
    tRouteCopies.emplace_back();
}
RouteCopyPass::~RouteCopyPass() {
    tRouteCopies.pop_back();
}
bool FirstRouteCopy(const VrmlNode* n) {
    return tRouteCopies.empty() || tRouteCopies.back().insert(n).second;
}

int LiveTables(int delta) {
    static int live = 0;
    return live += delta;
}

PrintGuard::PrintGuard(const VrmlNode* n) : n_(n) {
    first_ = std::find(tPrinting.begin(), tPrinting.end(), n) == tPrinting.end();
    if (first_)
        tPrinting.push_back(n);
}
PrintGuard::~PrintGuard() {
    if (first_)
        tPrinting.pop_back();
}

std::string DocumentKey(Doc* doc) {
    char name[4096];
    if (!doc || !doc->localName(name, sizeof name))
        return {};
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
    return ec ? std::string(name) : p.string();
}

LoadGuard::LoadGuard(const std::string& what) {
    ok_ = tDepth < kMaxDepth && dvp::StackHasRoom() &&
          (what.empty() || std::find(tLoading.begin(), tLoading.end(), what) == tLoading.end());
    if (ok_) {
        ++tDepth;
        if (!what.empty()) {
            tLoading.push_back(what);
            pushed_ = true;
        }
    }
}
LoadGuard::~LoadGuard() {
    if (ok_) {
        --tDepth;
        if (pushed_)
            tLoading.pop_back();
    }
}

// ---------------------------------------------------------------- BuiltinNode

BuiltinNode::BuiltinNode(VrmlNodeType* type, int kind, VrmlScene* scene)
    : VrmlNodeChild(scene), type_(type), kind_(kind) {}
BuiltinNode::BuiltinNode(const BuiltinNode& o)
    : VrmlNodeChild(o), type_(o.type_), kind_(o.kind_), declared_(o.declared_) {
    CopyValues(values_, o.values_);
}
BuiltinNode::~BuiltinNode() {
    join(nullptr);
    ClearValues(values_);
}

// The bindable kinds are listed by their scene, and bound through it.
int BuiltinNode::bindable() const {
    static const char* const kinds[] = {"Background", "Fog", "NavigationInfo", "Viewpoint"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(type_->getName(), kinds[i]) == 0)
            return i + 1;
    return 0;
}

void BuiltinNode::join(VrmlScene* scene) {
    int kind = bindable();
    if (!kind || scene == scene_)
        return;
    if (scene_) {
        switch (kind) {
        case 1:
            scene_->removeBackground(this), scene_->bindableRemoveBackground(this);
            break;
        case 2:
            scene_->removeFog(this), scene_->bindableRemoveFog(this);
            break;
        case 3:
            scene_->removeNavigationInfo(this), scene_->bindableRemoveNavigationInfo(this);
            break;
        default:
            scene_->removeViewpoint(this), scene_->bindableRemoveViewpoint(this);
            break;
        }
    }
    if (scene) {
        switch (kind) {
        case 1:
            scene->addBackground(this);
            break;
        case 2:
            scene->addFog(this);
            break;
        case 3:
            scene->addNavigationInfo(this);
            break;
        default:
            scene->addViewpoint(this);
            break;
        }
    }
}

void BuiltinNode::eventIn(double timeStamp, const char* eventName, const VrmlField* value) {
    int kind = bindable();
    const VrmlSFBool* on = value ? value->toSFBool() : nullptr;
    if (kind && on && scene_ && std::strcmp(eventName, "set_bind") == 0) {
        // A node bound while it is destroyed would outlive its scene's
        // count: the stacks retain what they hold.
        switch (kind * 2 + on->get()) {
        case 2:
            scene_->bindableRemoveBackground(this);
            break;
        case 3:
            scene_->bindablePushBackground(this);
            break;
        case 4:
            scene_->bindableRemoveFog(this);
            break;
        case 5:
            scene_->bindablePushFog(this);
            break;
        case 6:
            scene_->bindableRemoveNavigationInfo(this);
            break;
        case 7:
            scene_->bindablePushNavigationInfo(this);
            break;
        case 8:
            scene_->bindableRemoveViewpoint(this);
            break;
        default:
            scene_->bindablePushViewpoint(this);
            break;
        }
        return;
    }
    VrmlNode::eventIn(timeStamp, eventName, value);
}
VrmlNodeChild* BuiltinNode::toChild() const {
    return kind_ & kChild ? const_cast<BuiltinNode*>(this) : nullptr;
}
void BuiltinNode::cloneChildren(VrmlNameTable* table) {
    EachNode(values_, [table](VrmlNode* n) {
        VrmlNode* c = n->clone(table);
        return c ? c : n;
    });
}
void BuiltinNode::copyRoutes(VrmlNameTable* table) const {
    if (!FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(table);
    EachNodeConst(values_, [table](VrmlNode* n) { n->copyRoutes(table); });
}
void BuiltinNode::addToScene(VrmlScene* scene, const char* relativeUrl) {
    std::string url = relativeUrl ? relativeUrl : "";
    if (scene ? joined_ && scene == scene_ && url == joinedUrl_ : !scene_ && !joined_)
        return; // a node shared many times below joins (and leaves) once
    joined_ = scene != nullptr;
    joinedUrl_ = url;
    join(scene);
    scene_ = scene;
    EachNodeConst(values_, [&](VrmlNode* n) { n->addToScene(scene, relativeUrl); });
}
std::ostream& BuiltinNode::printFields(std::ostream& os, int indent) const {
    return PrintValues(this, os, indent, values_);
}
bool BuiltinNode::isModified() const {
    bool m = modified_;
    EachNodeConst(values_, [&](VrmlNode* n) { m = m || n->isModified(); });
    return m;
}
void BuiltinNode::clearFlags() {
    if (!visited_)
        return;
    visited_ = false;
    EachNodeConst(values_, [](VrmlNode* n) { n->clearFlags(); });
}
void BuiltinNode::setField(const char* name, const VrmlField& v) {
    for (const Declared& d : declared_)
        if (d.kind == 'f' && d.name == name) {
            if (v.fieldType() == d.type)
                StoreValue(values_, name, v);
            else
                theVrmlServices->reportError(
                    "Invalid type (%s) for %s field of %s node (expected %s).\n", v.fieldTypeName(),
                    name, type_->getName(), VrmlField::typeName(d.type));
            return;
        }
    if (!SetChecked(type_, this, values_, name, v))
        VrmlNode::setField(name, v);
}
const VrmlField* BuiltinNode::value(const char* name) const {
    return FindValue(values_, name);
}
void BuiltinNode::addEventIn(const char* name, int type) {
    declared_.push_back({'i', name, type});
}
void BuiltinNode::addEventOut(const char* name, int type) {
    declared_.push_back({'o', name, type});
}
void BuiltinNode::addField(const char* name, int type, const VrmlField* value) {
    declared_.push_back({'f', name, type});
    if (value && value->fieldType() == type)
        StoreValue(values_, name, *value);
}

// ---------------------------------------------------------------- GroupingNode

GroupingNode::GroupingNode(VrmlNodeType* type, VrmlScene* scene)
    : VrmlNodeGroup(scene), type_(type) {}
GroupingNode::GroupingNode(const GroupingNode& o) : VrmlNodeGroup(o), type_(o.type_) {
    CopyValues(values_, o.values_);
}
GroupingNode::~GroupingNode() {
    ClearValues(values_);
}
bool GroupingNode::isInline() const {
    return std::strcmp(type_->getName(), "Inline") == 0;
}
void GroupingNode::cloneChildren(VrmlNameTable* table) {
    VrmlNodeGroup::cloneChildren(table);
    EachNode(values_, [table](VrmlNode* n) {
        VrmlNode* c = n->clone(table);
        return c ? c : n;
    });
}
void GroupingNode::copyRoutes(VrmlNameTable* table) const {
    if (!FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(table);
    for (int k = 0; k < children_.size(); ++k)
        if (children_[k])
            children_[k]->copyRoutes(table);
    EachNodeConst(values_, [table](VrmlNode* n) { n->copyRoutes(table); });
}
void GroupingNode::addToScene(VrmlScene* scene, const char* relativeUrl) {
    if (joinedAgain(scene, loaded_ ? worldUrl_.c_str() : relativeUrl))
        return;
    VrmlNodeGroup::addToScene(scene, loaded_ ? worldUrl_.c_str() : relativeUrl);
    EachNodeConst(values_, [&](VrmlNode* n) { n->addToScene(scene, relativeUrl); });
    if (isInline())
        loadInline();
}
std::ostream& GroupingNode::printFields(std::ostream& os, int indent) const {
    if (!isInline())
        VrmlNodeGroup::printFields(os, indent);
    return PrintValues(this, os, indent, values_);
}
bool GroupingNode::isModified() const {
    bool m = VrmlNodeGroup::isModified();
    EachNodeConst(values_, [&](VrmlNode* n) { m = m || n->isModified(); });
    return m;
}
void GroupingNode::clearFlags() {
    if (!visited_)
        return;
    VrmlNodeGroup::clearFlags();
    EachNodeConst(values_, [](VrmlNode* n) { n->clearFlags(); });
}
void GroupingNode::setField(const char* name, const VrmlField& v) {
    if (isInline() && std::strcmp(name, "children") == 0) {
        VrmlNode::setField(name, v);
        return;
    }
    if (std::strcmp(name, "bboxCenter") == 0 || std::strcmp(name, "bboxSize") == 0 ||
        std::strcmp(name, "children") == 0) {
        VrmlNodeGroup::setField(name, v);
        return;
    }
    if (!SetChecked(type_, this, values_, name, v))
        VrmlNode::setField(name, v);
}
const VrmlField* GroupingNode::value(const char* name) const {
    return FindValue(values_, name);
}

// The world an Inline names becomes its children, read once, when the node
// joins a scene.
void GroupingNode::loadInline() {
    if (loaded_ || !scene_)
        return;
    loaded_ = true;
    const VrmlMFString* urls = nullptr;
    if (const VrmlField* f = value("url"))
        urls = f->toMFString();
    if (!urls || urls->size() == 0)
        return;
    // The url is read against the document that named the Inline, and
    // nested worlds are bounded (a world that includes itself is refused).
    Doc relative(relative_.get());
    VrmlNameTable table;
    for (int i = 0; i < urls->size(); ++i) {
        const char* url = urls->get(i);
        if (!url)
            continue;
        Doc doc(url, &relative);
        // A world already being read (this one, or one that includes it)
        // is not read again inside itself.
        LoadGuard guard(DocumentKey(&doc));
        if (!guard.ok()) {
            theVrmlServices->reportError("Refused to read '%s': it is already being read.\n",
                                         doc.url() ? doc.url() : "");
            return;
        }
        if (VrmlMFNode* kids = readWRL(&doc, &table)) {
            // The world's own urls are relative to its document.
            worldUrl_ = doc.url();
            relative_.set(worldUrl_.c_str());
            addChildren(*kids);
            delete kids;
            return;
        }
        if (i + 1 < urls->size() && std::strncmp(url, "urn:", 4) != 0)
            theVrmlServices->reportWarning("Couldn't read url '%s': %s\n", url, std::strerror(0));
    }
}

std::vector<VrmlNode*> NodeRefs(const VrmlNode* n) {
    std::vector<VrmlNode*> out;
    if (!n)
        return out;
    if (const VrmlNodeProto* p = n->toProto()) {
        for (int i = 0; i < p->size(); ++i)
            if (p->child(i))
                out.push_back(p->child(i));
        return out;
    }
    auto add = [&](VrmlNode* c) { out.push_back(c); };
    if (const auto* g = dynamic_cast<const VrmlNodeGroup*>(n))
        for (int i = 0; i < g->childCount(); ++i)
            if (g->childAt(i))
                out.push_back(g->childAt(i));
    if (const auto* b = dynamic_cast<const BuiltinNode*>(n))
        EachNodeConst(b->values(), add);
    if (const auto* b = dynamic_cast<const GroupingNode*>(n))
        EachNodeConst(b->values(), add);
    if (const auto* h = dynamic_cast<const FieldHolder*>(n))
        for (const VrmlInterfaceEntry& e : n->nodeType()->fields())
            if (const VrmlField* f = h->fieldValue(e.name.c_str()))
                EachNodeConst({{e.name, const_cast<VrmlField*>(f)}}, add);
    if (const VrmlNodeScript* script = n->toScript())
        for (const auto* list : {&script->fields(), &script->eventIns(), &script->eventOuts()})
            for (const VrmlNodeScript::ScriptField& f : *list)
                if (f.value)
                    EachNodeConst({{f.name, f.value}}, add);
    return out;
}

bool CycleProbe::closes(const VrmlNode* n) {
    if (!n)
        return false;
    if (n == holder_)
        return true;
    if (!holder_->wasHeld())
        return false;
    std::vector<const VrmlNode*> todo{n};
    while (!todo.empty()) {
        const VrmlNode* m = todo.back();
        todo.pop_back();
        if (m == holder_) {
            // Nodes met on the way may lead to it too: walk them again.
            clear_.clear();
            return true;
        }
        if (!clear_.insert(m).second)
            continue;
        for (const VrmlNode* c : NodeRefs(m))
            todo.push_back(c);
    }
    return false;
}

bool CycleProbe::closes(const VrmlField& value) {
    if (const VrmlSFNode* sf = value.toSFNode())
        return closes(sf->get());
    if (const VrmlMFNode* mf = value.toMFNode())
        for (int i = 0; i < mf->size(); ++i)
            if (closes((*mf)[i]))
                return true;
    return false;
}

} // namespace vrmlscene::detail
