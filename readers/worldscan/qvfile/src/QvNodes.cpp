/*
 * Defines the node classes and reads the inside of a node, from an optional "fields" declaration
 * through its field values. Each constructor registers its member fields by name with add;
 * readFields looks names up there and lets the field found read its own value. Names it does not
 * know are counted and their values skipped. Groups stop at their first child, which they leave
 * unread. createInstanceFromName maps a class name in the text to a new node, so a new built-in
 * class needs both a constructor that registers its fields and a registry entry.
 */
#include "qvfile/QvNodes.h"

#include <functional>
#include <map>

#include "qvfile/QvInput.h"
#include "qvfile/QvReader.h"

namespace qv {
namespace {

bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Bytes above 127 are accepted, which is why the comparison is made on the unsigned value.
bool Legal(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (Letter(c) || (c >= '0' && c <= '9'))
        return true;
    return u > ' ' && u != 127 && c != '+' && c != '\'' && c != '"' && c != '\\' && c != '{' &&
           c != '}';
}

// The fields hold pointers to these tables, so the tables live at namespace scope and outlast the
// nodes. Except for the two parts tables the numbers are plain choices, not bits: ITALIC is 3 but
// does not include BOLD.
const QvEnumTable kJust = {{"LEFT", 1}, {"CENTER", 2}, {"RIGHT", 3}};
// Bits that QvSFBitMask combines, with ALL as the union of the others. BOTTOM is 2 here but 4 for
// the cylinder, so a parts value means nothing without its node kind.
const QvEnumTable kConeParts = {{"SIDES", 1}, {"BOTTOM", 2}, {"ALL", 3}};
const QvEnumTable kCylinderParts = {{"SIDES", 1}, {"TOP", 2}, {"BOTTOM", 4}, {"ALL", 7}};
const QvEnumTable kStyle = {{"NONE", 1}, {"BOLD", 2}, {"ITALIC", 3}};
const QvEnumTable kFamily = {{"SERIF", 1}, {"SANS", 2}, {"TYPEWRITER", 3}};
const QvEnumTable kBinding = {
    {"DEFAULT", 0},           {"NONE", 1},     {"OVERALL", 2},          {"PER_PART", 3},
    {"PER_PART_INDEXED", 4},  {"PER_FACE", 5}, {"PER_FACE_INDEXED", 6}, {"PER_VERTEX", 7},
    {"PER_VERTEX_INDEXED", 8}};
const QvEnumTable kCull = {{"ON", 1}, {"OFF", 0}, {"AUTO", 2}};
const QvEnumTable kOrdering = {{"UNKNOWN_ORDERING", 0}, {"CLOCKWISE", 1}, {"COUNTERCLOCKWISE", 2}};
const QvEnumTable kShapeType = {{"UNKNOWN_SHAPE_TYPE", 0}, {"SOLID", 1}};
const QvEnumTable kFaceType = {{"UNKNOWN_FACE_TYPE", 0}, {"CONVEX", 1}};
const QvEnumTable kWrap = {{"REPEAT", 0}, {"CLAMP", 1}};
const QvEnumTable kMap = {{"NONE", 0}, {"POINT", 1}};

} // namespace

QvNode::QvNode(QvKind k, std::string c, bool b) : kind(k), className(std::move(c)), builtIn(b) {}

void QvNode::setName(const std::string& n) {
    // An empty name is legal and clears the name. It also guarantees that n[0] exists in the
    // repair below.
    bool legal = n.empty() || Letter(n[0]) || n[0] == '_';
    for (size_t i = 1; legal && i < n.size(); ++i)
        legal = Legal(n[i]);
    if (legal) {
        name_ = n;
        return;
    }
    name_.clear();
    // A bad first character gets an underscore in front and is then itself kept or replaced: "3
    // cars" becomes "_3_cars", and "a+b" becomes "a_b".
    if (!(Letter(n[0]) || n[0] == '_'))
        name_ += '_';
    for (char c : n)
        name_ += Legal(c) ? c : '_';
}

// Stores the address of a member of this very node. A copied or moved node would still point at
// the fields of the old one, so nodes have to stay where they were built.
void QvNode::add(const char* name, QvField& field) {
    fields_.emplace_back(name, &field);
}

// Compares case-sensitively and returns the first match. The field still belongs to the node; null
// means the class has no such field.
QvField* QvNode::findField(const std::string& name) const {
    for (const auto& [n, f] : fields_)
        if (n == name)
            return f;
    return nullptr;
}

namespace {

bool NameStart(int c) {
    return Letter(char(c)) || c == '_';
}

// The next token starts a node: "{" follows it, or it is a keyword.
bool StartsNode(QvInput& in, const std::string& word) {
    if (word == "DEF" || word == "USE" || word == "NULL")
        return true;
    // Looks one token ahead and puts it back. White space before that token stays consumed, so
    // callers that want the word again rewind to their own mark.
    int c;
    const bool brace = in.read(c) && c == '{';
    in.putBack(c);
    return brace;
}

// Uses get and not read, so that white space and "#" inside the value get no special treatment. A
// closing character within quotes does not count, and the end of the text also stops the skip.
void SkipTo(QvInput& in, int close) {
    int c;
    while (in.get(c) && c != close)
        if (c == '"')
            while (in.get(c) && c != '"')
                if (c == '\\')
                    in.get(c);
}

} // namespace

// The value of a field another browser added: its tokens up to the next
// field of the node, a child node or the closing brace.
void QvNode::skipUnknownValue(QvInput& in) {
    int c;
    for (;;) {
        // The mark is taken before the token, so that a token belonging to the node can be handed
        // back whole.
        const size_t at = in.mark();
        if (!in.read(c) || c == '}') {
            in.putBack(c);
            return;
        }
        if (c == '[') {
            SkipTo(in, ']');
        } else if (c == '(') {
            SkipTo(in, ')');
        } else if (c == '"') {
            // The quote goes back so that readString sees the complete string, including any
            // escaped quotes.
            in.putBack(c);
            std::string text;
            in.readString(text);
        } else if (NameStart(c)) {
            in.putBack(c);
            std::string word;
            in.readName(word);
            // In a Cube, "foo 1 2 width 3" skips 1 and 2 and stops before "width", which
            // readFields then reads as a normal field. A word that is neither a field nor the
            // start of a node is dropped as part of the value.
            if (findField(word) || StartsNode(in, word)) {
                in.rewind(at);
                return;
            }
        } else if (c == '{') {
            in.rewind(at);
            return;
        }
    }
}

// The flag raises no error here. It decides whether a name that starts a node ends the list, as in
// groups, or is passed over as an unknown field, as in other nodes.
bool QvNode::readFields(QvInput& in, bool errorOnUnknownField) {
    for (;;) {
        const size_t at = in.mark();
        std::string word;
        if (!in.readName(word))
            return false;
        // Something other than a name follows, normally the closing brace. It stays unread for the
        // caller, which has to check it.
        if (word.empty())
            return true;
        // Known fields are tried first, so a field name wins over a class of the same name. A
        // repeated field is read again and replaces the earlier value.
        if (QvField* f = findField(word)) {
            if (!f->read(in, word))
                return false;
            continue;
        }
        // In a group a name that starts a node is the first child.
        if (!errorOnUnknownField && StartsNode(in, word)) {
            in.rewind(at);
            return true;
        }
        // Other browsers' fields are passed over and counted.
        in.passOver("unknown field " + word + " of " + className);
        skipUnknownValue(in);
    }
}

// Reads a list such as "[ SFFloat a, MFLong b ]", with a comma allowed before the closing bracket.
// It posts no message itself; readDeclaration adds one.
bool QvNode::readFieldTypes(QvInput& in) {
    int c;
    if (!in.read(c) || c != '[')
        return false;
    if (in.read(c) && c == ']')
        return true;
    in.putBack(c);
    // Built-in classes know their fields: the declaration is read, not used.
    const bool adding = !builtIn && fields_.empty();
    for (;;) {
        std::string type, name;
        if (!in.readName(type) || !in.readName(name) || type.empty() || name.empty())
            return false;
        if (adding) {
            std::unique_ptr<QvField> f = createFieldInstance(type);
            if (!f)
                return false;
            // fields_ takes the bare pointer and declared_ the ownership. Moving the unique_ptr
            // does not move the field, so the pointer stays good.
            fields_.emplace_back(name, f.get());
            declared_.push_back(std::move(f));
        } else if (!createFieldInstance(type)) {
            return false;
        }
        if (!in.read(c))
            return false;
        if (c == ']')
            return true;
        if (c != ',')
            return false;
        if (in.read(c) && c == ']')
            return true;
        in.putBack(c);
    }
}

bool QvNode::readDeclaration(QvInput& in) {
    const size_t at = in.mark();
    std::string word;
    if (!in.readName(word))
        return false;
    if (word != "fields") {
        // The declaration is optional: any other word goes back to be read as the first field.
        in.rewind(at);
        return true;
    }
    if (!readFieldTypes(in)) {
        in.post("Bad field declarations for node");
        return false;
    }
    return true;
}

bool QvNode::readInstance(QvInput& in) {
    return readDeclaration(in) && readFields(in, true);
}

// A built-in group does not look for a declaration, so a "fields" list there is passed over by
// readFields as an unknown field. False makes the first child end the field list.
bool QvGroup::readInstance(QvInput& in) {
    if (!builtIn && !readDeclaration(in))
        return false;
    return readFields(in, false);
}

// Justification starts at 0, a value that no name in kJust gives.
QvAsciiText::QvAsciiText() : QvNode(QvKind::AsciiText, "AsciiText"), justification(&kJust, 0) {
    add("string", string);
    add("spacing", spacing);
    add("justification", justification);
    add("width", width);
}

QvCone::QvCone() : QvNode(QvKind::Cone, "Cone"), parts(&kConeParts, ALL) {
    add("parts", parts);
    add("bottomRadius", bottomRadius);
    add("height", height);
}

QvCoordinate3::QvCoordinate3() : QvNode(QvKind::Coordinate3, "Coordinate3") {
    add("point", point);
}

QvCube::QvCube() : QvNode(QvKind::Cube, "Cube") {
    add("width", width);
    add("height", height);
    add("depth", depth);
}

QvCylinder::QvCylinder() : QvNode(QvKind::Cylinder, "Cylinder"), parts(&kCylinderParts, ALL) {
    add("parts", parts);
    add("radius", radius);
    add("height", height);
}

QvDirectionalLight::QvDirectionalLight() : QvNode(QvKind::DirectionalLight, "DirectionalLight") {
    add("on", on);
    add("intensity", intensity);
    add("color", color);
    add("direction", direction);
}

// Family and style start at 0, which none of their names gives, so an unread field differs from
// one set to SERIF or NONE.
QvFontStyle::QvFontStyle()
    : QvNode(QvKind::FontStyle, "FontStyle"), family(&kFamily, 0), style(&kStyle, 0) {
    add("size", size);
    add("family", family);
    add("style", style);
}

QvIndexedFaceSet::QvIndexedFaceSet() : QvNode(QvKind::IndexedFaceSet, "IndexedFaceSet") {
    add("coordIndex", coordIndex);
    add("materialIndex", materialIndex);
    add("normalIndex", normalIndex);
    add("textureCoordIndex", textureCoordIndex);
    add("convex", convex);
}

QvIndexedLineSet::QvIndexedLineSet() : QvNode(QvKind::IndexedLineSet, "IndexedLineSet") {
    add("coordIndex", coordIndex);
    add("materialIndex", materialIndex);
    add("normalIndex", normalIndex);
    add("textureCoordIndex", textureCoordIndex);
}

QvInfo::QvInfo() : QvNode(QvKind::Info, "Info") {
    add("string", string);
}

// Both spellings share one kind; className and the registered fields tell them apart. "LOD" takes
// range and center, "LevelOfDetail" takes screenArea, and a field of the other form is passed over
// as unknown.
QvLevelOfDetail::QvLevelOfDetail(bool lod)
    : QvGroup(QvKind::LevelOfDetail, lod ? "LOD" : "LevelOfDetail") {
    if (lod) {
        add("range", range);
        add("center", center);
    } else {
        add("screenArea", screenArea);
    }
}

QvMaterial::QvMaterial() : QvNode(QvKind::Material, "Material") {
    add("ambientColor", ambientColor);
    add("diffuseColor", diffuseColor);
    add("specularColor", specularColor);
    add("emissiveColor", emissiveColor);
    add("shininess", shininess);
    add("transparency", transparency);
}

// One class serves material and normal bindings, so the kind passed in is what tells them apart.
QvBinding::QvBinding(QvKind k, const char* c) : QvNode(k, c), value(&kBinding, DEFAULT) {
    add("value", value);
}

QvMatrixTransform::QvMatrixTransform() : QvNode(QvKind::MatrixTransform, "MatrixTransform") {
    add("matrix", matrix);
}

QvNormal::QvNormal() : QvNode(QvKind::Normal, "Normal") {
    add("vector", vector);
}

// Only the height field that fits the projection is registered: "height" in a PerspectiveCamera is
// skipped as unknown and leaves heightAngle unchanged.
QvCamera::QvCamera(bool perspective)
    : QvNode(perspective ? QvKind::PerspectiveCamera : QvKind::OrthographicCamera,
             perspective ? "PerspectiveCamera" : "OrthographicCamera") {
    add("position", position);
    add("orientation", orientation);
    add("focalDistance", focalDistance);
    if (perspective)
        add("heightAngle", heightAngle);
    else
        add("height", height);
}

QvPointLight::QvPointLight() : QvNode(QvKind::PointLight, "PointLight") {
    add("on", on);
    add("intensity", intensity);
    add("color", color);
    add("location", location);
}

QvPointSet::QvPointSet() : QvNode(QvKind::PointSet, "PointSet") {
    add("startIndex", startIndex);
    add("numPoints", numPoints);
}

QvRotation::QvRotation() : QvNode(QvKind::Rotation, "Rotation") {
    add("rotation", rotation);
}

QvScale::QvScale() : QvNode(QvKind::Scale, "Scale") {
    add("scaleFactor", scaleFactor);
}

// The 2 is AUTO in kCull.
QvSeparator::QvSeparator() : QvGroup(QvKind::Separator, "Separator"), renderCulling(&kCull, 2) {
    add("renderCulling", renderCulling);
}

// The defaults are an unknown shape type, 0, and convex faces, 1, as numbered in kShapeType and
// kFaceType.
QvShapeHints::QvShapeHints()
    : QvNode(QvKind::ShapeHints, "ShapeHints"), vertexOrdering(&kOrdering, UNKNOWN_ORDERING),
      shapeType(&kShapeType, 0), faceType(&kFaceType, 1) {
    add("vertexOrdering", vertexOrdering);
    add("shapeType", shapeType);
    add("faceType", faceType);
    add("creaseAngle", creaseAngle);
}

QvSphere::QvSphere() : QvNode(QvKind::Sphere, "Sphere") {
    add("radius", radius);
}

QvSpotLight::QvSpotLight() : QvNode(QvKind::SpotLight, "SpotLight") {
    add("on", on);
    add("intensity", intensity);
    add("color", color);
    add("location", location);
    add("direction", direction);
    add("dropOffRate", dropOffRate);
    add("cutOffAngle", cutOffAngle);
}

QvSwitch::QvSwitch() : QvGroup(QvKind::Switch, "Switch") {
    add("whichChild", whichChild);
}

QvTexture2::QvTexture2()
    : QvNode(QvKind::Texture2, "Texture2"), wrapS(&kWrap, 0), wrapT(&kWrap, 0) {
    add("filename", filename);
    add("image", image);
    add("wrapS", wrapS);
    add("wrapT", wrapT);
}

// Runs after all fields are read, so the order of filename and image in the text does not matter.
// A filename that was given flags the image as default, though its pixels stay stored; "filename
// ~" counts as default and leaves the image flag alone.
bool QvTexture2::readInstance(QvInput& in) {
    if (!QvNode::readInstance(in))
        return false;
    if (!filename.isDefault())
        image.setDefault(true);
    return true;
}

QvTexture2Transform::QvTexture2Transform()
    : QvNode(QvKind::Texture2Transform, "Texture2Transform") {
    add("translation", translation);
    add("rotation", rotation);
    add("scaleFactor", scaleFactor);
    add("center", center);
}

QvTextureCoordinate2::QvTextureCoordinate2()
    : QvNode(QvKind::TextureCoordinate2, "TextureCoordinate2") {
    add("point", point);
}

QvTransform::QvTransform() : QvNode(QvKind::Transform, "Transform") {
    add("translation", translation);
    add("rotation", rotation);
    add("scaleFactor", scaleFactor);
    add("scaleOrientation", scaleOrientation);
    add("center", center);
}

QvTranslation::QvTranslation() : QvNode(QvKind::Translation, "Translation") {
    add("translation", translation);
}

// The map field starts at 0, which is NONE in kMap.
QvWWWAnchor::QvWWWAnchor() : QvGroup(QvKind::WWWAnchor, "WWWAnchor"), map(&kMap, 0) {
    add("name", name);
    add("description", description);
    add("map", map);
}

// Derives from QvGroup, so its field list ends at a child node just as in the other groups.
QvWWWInline::QvWWWInline() : QvGroup(QvKind::WWWInline, "WWWInline") {
    add("name", name);
    add("bboxSize", bboxSize);
    add("bboxCenter", bboxCenter);
}

// Gives a new node owned by the caller, or null for a class that is not built in. Names are
// case-sensitive.
std::unique_ptr<QvNode> createInstanceFromName(const std::string& c) {
    using Make = std::function<std::unique_ptr<QvNode>()>;
    // Built on the first call and constant afterwards; C++ guarantees that the first use from
    // several threads initializes it once.
    static const std::map<std::string, Make> registry = [] {
        std::map<std::string, Make> r;
        // The null pointer argument only carries the type T into the lambda and is not
        // dereferenced. T must have a constructor that can be called without arguments; classes
        // that need one get their own entry below.
        auto plain = [&r]<class T>(const char* name, T*) {
            r[name] = [] { return std::unique_ptr<QvNode>(new T()); };
        };
        plain("AsciiText", (QvAsciiText*)nullptr);
        plain("Cone", (QvCone*)nullptr);
        plain("Coordinate3", (QvCoordinate3*)nullptr);
        plain("Cube", (QvCube*)nullptr);
        plain("Cylinder", (QvCylinder*)nullptr);
        plain("DirectionalLight", (QvDirectionalLight*)nullptr);
        plain("FontStyle", (QvFontStyle*)nullptr);
        plain("Group", (QvGroup*)nullptr);
        plain("IndexedFaceSet", (QvIndexedFaceSet*)nullptr);
        plain("IndexedLineSet", (QvIndexedLineSet*)nullptr);
        plain("Info", (QvInfo*)nullptr);
        plain("LevelOfDetail", (QvLevelOfDetail*)nullptr);
        // The same class as the entry above, but with the argument that selects the "LOD" name and
        // its fields.
        r["LOD"] = [] { return std::unique_ptr<QvNode>(new QvLevelOfDetail(true)); };
        plain("Material", (QvMaterial*)nullptr);
        // QvBinding needs its kind and name passed in, so plain cannot build it.
        r["MaterialBinding"] = [] {
            return std::unique_ptr<QvNode>(
                new QvBinding(QvKind::MaterialBinding, "MaterialBinding"));
        };
        plain("MatrixTransform", (QvMatrixTransform*)nullptr);
        plain("Normal", (QvNormal*)nullptr);
        r["NormalBinding"] = [] {
            return std::unique_ptr<QvNode>(new QvBinding(QvKind::NormalBinding, "NormalBinding"));
        };
        r["OrthographicCamera"] = [] { return std::unique_ptr<QvNode>(new QvCamera(false)); };
        r["PerspectiveCamera"] = [] { return std::unique_ptr<QvNode>(new QvCamera(true)); };
        plain("PointLight", (QvPointLight*)nullptr);
        plain("PointSet", (QvPointSet*)nullptr);
        plain("Rotation", (QvRotation*)nullptr);
        plain("Scale", (QvScale*)nullptr);
        plain("Separator", (QvSeparator*)nullptr);
        plain("ShapeHints", (QvShapeHints*)nullptr);
        plain("Sphere", (QvSphere*)nullptr);
        plain("SpotLight", (QvSpotLight*)nullptr);
        plain("Switch", (QvSwitch*)nullptr);
        plain("Texture2", (QvTexture2*)nullptr);
        plain("Texture2Transform", (QvTexture2Transform*)nullptr);
        plain("TextureCoordinate2", (QvTextureCoordinate2*)nullptr);
        plain("Transform", (QvTransform*)nullptr);
        plain("TransformSeparator", (QvTransformSeparator*)nullptr);
        plain("Translation", (QvTranslation*)nullptr);
        plain("WWWAnchor", (QvWWWAnchor*)nullptr);
        plain("WWWInline", (QvWWWInline*)nullptr);
        return r;
    }();
    const auto it = registry.find(c);
    return it == registry.end() ? nullptr : it->second();
}

} // namespace qv
