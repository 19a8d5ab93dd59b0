// Appearance, Material, TextureTransform and FontStyle.
#include "vrmlscene/VrmlNodeAppearance.h"

#include "NodeClasses.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateAppearance(VrmlScene* s) {
    return new VrmlNodeAppearance(s);
}
VrmlNode* CreateMaterial(VrmlScene* s) {
    return new VrmlNodeMaterial(s);
}
VrmlNode* CreateTextureTransform(VrmlScene* s) {
    return new VrmlNodeTextureTransform(s);
}
VrmlNode* CreateFontStyle(VrmlScene* s) {
    return new VrmlNodeFontStyle(s);
}

bool IsMaterial(const VrmlNode* n) {
    return n->toMaterial();
}
bool IsTexture(const VrmlNode* n) {
    return n->toTexture();
}
bool IsTextureTransform(const VrmlNode* n) {
    return n->toTextureTransform();
}

bool NearColor(const VrmlSFColor& c, float r, float g, float b) {
    return Near(c.get()[0], r) && Near(c.get()[1], g) && Near(c.get()[2], b);
}
bool NearVec2(const VrmlSFVec2f& v, float x, float y) {
    return Near(v.x(), x) && Near(v.y(), y);
}
bool IsOne(const VrmlMFString& s, const char* only) {
    return s.size() == 1 && s.get(0) && std::strcmp(s.get(0), only) == 0;
}

} // namespace

// ---------------------------------------------------------------- Appearance

VrmlNodeType* VrmlNodeAppearance::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Appearance", CreateAppearance))
        return done;
    t->addExposedField("material", SFNODE);
    t->addExposedField("texture", SFNODE);
    t->addExposedField("textureTransform", SFNODE);
    return t;
}
VrmlNodeType* VrmlNodeAppearance::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeAppearance::duplicate() const {
    return new VrmlNodeAppearance(*this);
}
void VrmlNodeAppearance::cloneChildren(VrmlNameTable* t) {
    CloneAll(t, material_, texture_, textureTransform_);
}
void VrmlNodeAppearance::copyRoutes(VrmlNameTable* t) const {
    VrmlNode::copyRoutes(t);
    CopyAllRoutes(t, material_, texture_, textureTransform_);
}
void VrmlNodeAppearance::addToScene(VrmlScene* s, const char* rel) {
    scene_ = s;
    AddAllToScene(s, rel, material_, texture_, textureTransform_);
}
bool VrmlNodeAppearance::isModified() const {
    return modified_ || AnyModified(material_, texture_, textureTransform_);
}
void VrmlNodeAppearance::clearFlags() {
    visited_ = false;
    ClearAllFlags(material_, texture_, textureTransform_);
}
std::ostream& VrmlNodeAppearance::printFields(std::ostream& os, int indent) const {
    if (material_.get())
        printField(os, indent + 4, "material", material_);
    if (texture_.get())
        printField(os, indent + 4, "texture", texture_);
    if (textureTransform_.get())
        printField(os, indent + 4, "textureTransform", textureTransform_);
    return os;
}
void VrmlNodeAppearance::setField(const char* name, const VrmlField& v) {
    if (SetNodeField(this, name, v, "material", material_, "Material", IsMaterial) ||
        SetNodeField(this, name, v, "texture", texture_, "Texture", IsTexture) ||
        SetNodeField(this, name, v, "textureTransform", textureTransform_, "TextureTransform",
                     IsTextureTransform))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeAppearance::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "material", material_), Pick(name, "texture", texture_),
                               Pick(name, "textureTransform", textureTransform_)})
        if (f)
            return f;
    return nullptr;
}

void VrmlNodeAppearance::render(VrmlViewer* viewer) {
    VrmlNodeMaterial* m = material_.get() ? material_.get()->toMaterial() : nullptr;
    VrmlNodeTexture* t = texture_.get() ? texture_.get()->toTexture() : nullptr;
    if (m) {
        float transparency = m->transparency();
        float diffuse[3] = {m->diffuseColor()[0], m->diffuseColor()[1], m->diffuseColor()[2]};
        if (t) {
            int n = t->nComponents();
            if (n == 2 || n == 4)
                transparency = 0;
            if (n >= 3)
                diffuse[0] = diffuse[1] = diffuse[2] = 1;
        }
        viewer->setMaterial(m->ambientIntensity(), diffuse, m->emissiveColor(), m->shininess(),
                            m->specularColor(), transparency);
        m->clearModified();
    } else {
        viewer->setPlainColor(1, 1, 1, 1);
        viewer->setLighting(0);
    }
    if (t) {
        if (textureTransform_.get())
            textureTransform_.get()->render(viewer);
        else
            viewer->setTextureTransform(nullptr, 0, nullptr, nullptr);
        t->render(viewer);
    }
    modified_ = false;
}

// ---------------------------------------------------------------- Material

VrmlNodeType* VrmlNodeMaterial::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Material", CreateMaterial))
        return done;
    t->addExposedField("ambientIntensity", SFFLOAT);
    t->addExposedField("diffuseColor", SFCOLOR);
    t->addExposedField("emissiveColor", SFCOLOR);
    t->addExposedField("shininess", SFFLOAT);
    t->addExposedField("specularColor", SFCOLOR);
    t->addExposedField("transparency", SFFLOAT);
    return t;
}
VrmlNodeType* VrmlNodeMaterial::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeMaterial::duplicate() const {
    return new VrmlNodeMaterial(*this);
}
std::ostream& VrmlNodeMaterial::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (!Near(ambientIntensity_.get(), 0.2f))
        printField(os, in, "ambientIntensity", ambientIntensity_);
    if (!NearColor(diffuseColor_, 0.8f, 0.8f, 0.8f))
        printField(os, in, "diffuseColor", diffuseColor_);
    if (!NearColor(emissiveColor_, 0, 0, 0))
        printField(os, in, "emissiveColor", emissiveColor_);
    if (!Near(shininess_.get(), 0.2f))
        printField(os, in, "shininess", shininess_);
    if (!NearColor(specularColor_, 0, 0, 0))
        printField(os, in, "specularColor", specularColor_);
    if (!Near(transparency_.get(), 0))
        printField(os, in, "transparency", transparency_);
    return os;
}
void VrmlNodeMaterial::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "ambientIntensity", ambientIntensity_) ||
        SetTyped(this, name, v, "diffuseColor", diffuseColor_) ||
        SetTyped(this, name, v, "emissiveColor", emissiveColor_) ||
        SetTyped(this, name, v, "shininess", shininess_) ||
        SetTyped(this, name, v, "specularColor", specularColor_) ||
        SetTyped(this, name, v, "transparency", transparency_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeMaterial::fieldValue(const char* name) const {
    for (const VrmlField* f :
         {Pick(name, "ambientIntensity", ambientIntensity_),
          Pick(name, "diffuseColor", diffuseColor_), Pick(name, "emissiveColor", emissiveColor_),
          Pick(name, "shininess", shininess_), Pick(name, "specularColor", specularColor_),
          Pick(name, "transparency", transparency_)})
        if (f)
            return f;
    return nullptr;
}
void VrmlNodeMaterial::render(VrmlViewer* viewer) {
    viewer->setMaterial(ambientIntensity_.get(), diffuseColor_.get(), emissiveColor_.get(),
                        shininess_.get(), specularColor_.get(), transparency_.get());
    modified_ = false;
}

// ---------------------------------------------------------------- TextureTransform

VrmlNodeType* VrmlNodeTextureTransform::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "TextureTransform", CreateTextureTransform))
        return done;
    t->addExposedField("center", SFVEC2F);
    t->addExposedField("rotation", SFFLOAT);
    t->addExposedField("scale", SFVEC2F);
    t->addExposedField("translation", SFVEC2F);
    return t;
}
VrmlNodeType* VrmlNodeTextureTransform::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeTextureTransform::duplicate() const {
    return new VrmlNodeTextureTransform(*this);
}
std::ostream& VrmlNodeTextureTransform::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (!NearVec2(center_, 0, 0))
        printField(os, in, "center", center_);
    if (!Near(rotation_.get(), 0))
        printField(os, in, "rotation", rotation_);
    if (!NearVec2(scale_, 1, 1))
        printField(os, in, "scale", scale_);
    if (!NearVec2(translation_, 0, 0))
        printField(os, in, "translation", translation_);
    return os;
}
void VrmlNodeTextureTransform::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "center", center_) ||
        SetTyped(this, name, v, "rotation", rotation_) ||
        SetTyped(this, name, v, "scale", scale_) ||
        SetTyped(this, name, v, "translation", translation_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeTextureTransform::fieldValue(const char* name) const {
    for (const VrmlField* f :
         {Pick(name, "center", center_), Pick(name, "rotation", rotation_),
          Pick(name, "scale", scale_), Pick(name, "translation", translation_)})
        if (f)
            return f;
    return nullptr;
}
void VrmlNodeTextureTransform::render(VrmlViewer* viewer) {
    viewer->setTextureTransform(center_.get(), rotation_.get(), scale_.get(), translation_.get());
    modified_ = false;
}

// ---------------------------------------------------------------- FontStyle

VrmlNodeFontStyle::VrmlNodeFontStyle(VrmlScene* scene)
    : VrmlNode(scene), family_("SERIF"), justify_("BEGIN"), style_("PLAIN") {}

VrmlNodeType* VrmlNodeFontStyle::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "FontStyle", CreateFontStyle))
        return done;
    t->addField("family", MFSTRING);
    t->addField("horizontal", SFBOOL);
    t->addField("justify", MFSTRING);
    t->addField("language", SFSTRING);
    t->addField("leftToRight", SFBOOL);
    t->addField("size", SFFLOAT);
    t->addField("spacing", SFFLOAT);
    t->addField("style", SFSTRING);
    t->addField("topToBottom", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeFontStyle::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeFontStyle::duplicate() const {
    return new VrmlNodeFontStyle(*this);
}
std::ostream& VrmlNodeFontStyle::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (!IsOne(family_, "SERIF"))
        printField(os, in, "family", family_);
    if (!horizontal_.get())
        printField(os, in, "horizontal", horizontal_);
    if (!IsOne(justify_, "BEGIN"))
        printField(os, in, "justify", justify_);
    if (language_.get() && *language_.get())
        printField(os, in, "language", language_);
    if (!leftToRight_.get())
        printField(os, in, "leftToRight", leftToRight_);
    if (!Near(size_.get(), 1))
        printField(os, in, "size", size_);
    if (!Near(spacing_.get(), 1))
        printField(os, in, "spacing", spacing_);
    if (style_.get() && std::strcmp(style_.get(), "PLAIN") != 0)
        printField(os, in, "style", style_);
    if (!topToBottom_.get())
        printField(os, in, "topToBottom", topToBottom_);
    return os;
}
void VrmlNodeFontStyle::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "family", family_) ||
        SetTyped(this, name, v, "horizontal", horizontal_) ||
        SetTyped(this, name, v, "justify", justify_) ||
        SetTyped(this, name, v, "language", language_) ||
        SetTyped(this, name, v, "leftToRight", leftToRight_) ||
        SetTyped(this, name, v, "size", size_) || SetTyped(this, name, v, "spacing", spacing_) ||
        SetTyped(this, name, v, "style", style_) ||
        SetTyped(this, name, v, "topToBottom", topToBottom_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeFontStyle::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "family", family_), Pick(name, "horizontal", horizontal_),
                               Pick(name, "justify", justify_), Pick(name, "language", language_),
                               Pick(name, "leftToRight", leftToRight_), Pick(name, "size", size_),
                               Pick(name, "spacing", spacing_), Pick(name, "style", style_),
                               Pick(name, "topToBottom", topToBottom_)})
        if (f)
            return f;
    return nullptr;
}
