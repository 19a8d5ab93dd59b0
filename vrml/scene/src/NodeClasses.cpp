#include "NodeClasses.h"

#include <cstring>

#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlNodeAppearance.h"
#include "vrmlscene/VrmlNodeEnvironment.h"
#include "vrmlscene/VrmlNodeGrouping.h"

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
    if (n == node) {
        ReportInvalidType(node, field, value, expected);
        return true;
    }
    dest = *sf;
    return true;
}

const VrmlField* FieldValue(const VrmlNode* n, const char* name) {
    auto* h = dynamic_cast<const FieldHolder*>(n);
    return h ? h->fieldValue(name) : nullptr;
}

void CloneNode(VrmlNameTable* t, VrmlSFNode& f) {
    if (VrmlNode* n = f.get())
        if (VrmlNode* c = n->clone(t); c && c != n)
            f.set(c);
}

} // namespace vrmlscene::detail
