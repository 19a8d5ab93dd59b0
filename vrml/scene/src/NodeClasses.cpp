#include "NodeClasses.h"

#include <cmath>
#include <cstring>

#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlNodeAppearance.h"
#include "vrmlscene/VrmlNodeEnvironment.h"
#include "vrmlscene/VrmlNodeGrouping.h"
#include "vrmlscene/VrmlNodeInterpolators.h"
#include "vrmlscene/VrmlNodeScript.h"
#include "vrmlscene/VrmlNodeSensors.h"

namespace vrmlscene::detail {

VrmlNodeType* OwnNodeType(const char* name) {
    using Definer = VrmlNodeType* (*)(VrmlNodeType*);
    static const struct {
        const char* name;
        Definer define;
    } kOwn[] = {
        {"Anchor", VrmlNodeAnchor::defineType},
        {"Appearance", VrmlNodeAppearance::defineType},
        {"Background", VrmlNodeBackground::defineType},
        {"Billboard", VrmlNodeBillboard::defineType},
        {"Box", VrmlNodeBox::defineType},
        {"Collision", VrmlNodeCollision::defineType},
        {"Color", VrmlNodeColor::defineType},
        {"Cone", VrmlNodeCone::defineType},
        {"Coordinate", VrmlNodeCoordinate::defineType},
        {"Cylinder", VrmlNodeCylinder::defineType},
        {"DirectionalLight", VrmlNodeDirectionalLight::defineType},
        {"ElevationGrid", VrmlNodeElevationGrid::defineType},
        {"Extrusion", VrmlNodeExtrusion::defineType},
        {"Fog", VrmlNodeFog::defineType},
        {"FontStyle", VrmlNodeFontStyle::defineType},
        {"ImageTexture", VrmlNodeImageTexture::defineType},
        {"IndexedFaceSet", VrmlNodeIndexedFaceSet::defineType},
        {"LOD", VrmlNodeLOD::defineType},
        {"Material", VrmlNodeMaterial::defineType},
        {"Shape", VrmlNodeShape::defineType},
        {"SpotLight", VrmlNodeSpotLight::defineType},
        {"Switch", VrmlNodeSwitch::defineType},
        {"Transform", VrmlNodeTransform::defineType},
        {"Viewpoint", VrmlNodeViewpoint::defineType},
        {"IndexedLineSet", VrmlNodeIndexedLineSet::defineType},
        {"MovieTexture", VrmlNodeMovieTexture::defineType},
        {"NavigationInfo", VrmlNodeNavigationInfo::defineType},
        {"Normal", VrmlNodeNormal::defineType},
        {"PixelTexture", VrmlNodePixelTexture::defineType},
        {"PointLight", VrmlNodePointLight::defineType},
        {"PointSet", VrmlNodePointSet::defineType},
        {"Sphere", VrmlNodeSphere::defineType},
        {"Text", VrmlNodeText::defineType},
        {"TextureCoordinate", VrmlNodeTextureCoordinate::defineType},
        {"TextureTransform", VrmlNodeTextureTransform::defineType},
        {"AudioClip", VrmlNodeAudioClip::defineType},
        {"ColorInterpolator", VrmlNodeColorInterpolator::defineType},
        {"CoordinateInterpolator", VrmlNodeCoordinateInterpolator::defineType},
        {"CylinderSensor", VrmlNodeCylinderSensor::defineType},
        {"NormalInterpolator", VrmlNodeNormalInterpolator::defineType},
        {"OrientationInterpolator", VrmlNodeOrientationInterpolator::defineType},
        {"PlaneSensor", VrmlNodePlaneSensor::defineType},
        {"PositionInterpolator", VrmlNodePositionInterpolator::defineType},
        {"ProximitySensor", VrmlNodeProximitySensor::defineType},
        {"ScalarInterpolator", VrmlNodeScalarInterpolator::defineType},
        {"Script", VrmlNodeScript::defineType},
        {"Sound", VrmlNodeSound::defineType},
        {"SphereSensor", VrmlNodeSphereSensor::defineType},
        {"TimeSensor", VrmlNodeTimeSensor::defineType},
        {"TouchSensor", VrmlNodeTouchSensor::defineType},
        {"VisibilitySensor", VrmlNodeVisibilitySensor::defineType},
    };
    for (const auto& o : kOwn)
        if (std::strcmp(o.name, name) == 0)
            return o.define(nullptr);
    return nullptr;
}

void ReportInvalidType(const VrmlNode* node, const char* field, const VrmlField& value,
                       const char* expected) {
    VrmlNodeType* t = node->nodeType();
    theVrmlServices->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n",
                                 value.fieldTypeName(), field, t ? t->getName() : "", expected);
}

bool IsKind(const VrmlNode* n, const char* typeName) {
    VrmlNodeType* t = n->nodeType();
    return t && !t->isProto() && std::strcmp(t->getName(), typeName) == 0;
}

bool SetNodeField(VrmlNode* node, const char* name, const VrmlField& value, const char* field,
                  VrmlSFNode& dest, const char* expected, bool (*accept)(const VrmlNode*)) {
    if (std::strcmp(name, field) != 0)
        return false;
    const VrmlSFNode* sf = value.toSFNode();
    const VrmlNode* n = sf ? sf->get() : nullptr;
    if (!sf || (n && !n->toProto() && !accept(n) && !IsKind(n, expected))) {
        ReportInvalidType(node, field, value, expected);
        return true;
    }
    if (CycleProbe(node).closes(n)) {
        ReportHeldInside(node, field);
        return true;
    }
    dest = *sf;
    return true;
}

void ReportHeldInside(const VrmlNode* node, const char* field) {
    const VrmlNodeType* t = node->nodeType();
    theVrmlServices->reportError("%s node %s refers to itself in its %s field.\n",
                                 t ? t->getName() : "", node->name(), field);
}

const VrmlField* FieldValue(const VrmlNode* n, const char* name) {
    auto* h = dynamic_cast<const FieldHolder*>(n);
    return h ? h->fieldValue(name) : nullptr;
}

bool AssignField(VrmlField& dest, const VrmlField& v) {
    if (dest.fieldType() != v.fieldType())
        return false;
#define VRML_ASSIGN(T)                                                                             \
    if (Vrml##T* d = dest.to##T()) {                                                               \
        *d = *v.to##T();                                                                           \
        return true;                                                                               \
    }
    VRML_FIELD_CLASSES(VRML_ASSIGN)
#undef VRML_ASSIGN
    return false;
}

namespace {
bool NearAll(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-7f)
            return false;
    return true;
}
template <class M> bool SameNumbers(const M* a, const M* b, int per) {
    if (a->size() != b->size())
        return false;
    for (int i = 0; i < a->size() * per; ++i)
        if (std::fabs(double(a->get()[i]) - double(b->get()[i])) > 1e-7)
            return false;
    return true;
}
bool SameText(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}
} // namespace

bool SameValue(const VrmlField& a, const VrmlField& b) {
    if (a.fieldType() != b.fieldType())
        return false;
    switch (a.fieldType()) {
    case SFBOOL:
        return a.toSFBool()->get() == b.toSFBool()->get();
    case SFFLOAT:
        return Near(a.toSFFloat()->get(), b.toSFFloat()->get());
    case SFINT32:
        return a.toSFInt32()->get() == b.toSFInt32()->get();
    case SFTIME:
        return std::fabs(a.toSFTime()->get() - b.toSFTime()->get()) <= 1e-7;
    case SFCOLOR:
        return NearAll(a.toSFColor()->get(), b.toSFColor()->get(), 3);
    case SFVEC2F:
        return NearAll(a.toSFVec2f()->get(), b.toSFVec2f()->get(), 2);
    case SFVEC3F:
        return NearAll(a.toSFVec3f()->get(), b.toSFVec3f()->get(), 3);
    case SFROTATION:
        return NearAll(a.toSFRotation()->get(), b.toSFRotation()->get(), 4);
    case SFSTRING:
        return SameText(a.toSFString()->get(), b.toSFString()->get());
    case SFNODE:
        return a.toSFNode()->get() == b.toSFNode()->get();
    case MFSTRING: {
        const VrmlMFString *x = a.toMFString(), *y = b.toMFString();
        if (x->size() != y->size())
            return false;
        for (int i = 0; i < x->size(); ++i)
            if (!SameText(x->get(i), y->get(i)))
                return false;
        return true;
    }
    case MFNODE: {
        const VrmlMFNode *x = a.toMFNode(), *y = b.toMFNode();
        if (x->size() != y->size())
            return false;
        for (int i = 0; i < x->size(); ++i)
            if ((*x)[i] != (*y)[i])
                return false;
        return true;
    }
    case MFFLOAT:
        return SameNumbers(a.toMFFloat(), b.toMFFloat(), 1);
    case MFINT32:
        return SameNumbers(a.toMFInt32(), b.toMFInt32(), 1);
    case MFCOLOR:
        return SameNumbers(a.toMFColor(), b.toMFColor(), 3);
    case MFVEC2F:
        return SameNumbers(a.toMFVec2f(), b.toMFVec2f(), 2);
    case MFVEC3F:
        return SameNumbers(a.toMFVec3f(), b.toMFVec3f(), 3);
    case MFROTATION:
        return SameNumbers(a.toMFRotation(), b.toMFRotation(), 4);
    default:
        return false; // images are always printed
    }
}

void CloneNode(VrmlNameTable* t, VrmlSFNode& f) {
    if (VrmlNode* n = f.get())
        if (VrmlNode* c = n->clone(t); c && c != n)
            f.set(c);
}

} // namespace vrmlscene::detail
