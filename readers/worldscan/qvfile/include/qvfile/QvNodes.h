#pragma once
// The VRML 1.0 node tree: the node base, groups, nodes of classes the file
// declares itself, and the built-in classes with their fields and defaults.
// Nodes belong to the QvTree that read them; a node used again through
// "USE" stands in several child lists but exists once.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qvfile/QvFields.h"

namespace qv {

class QvInput;

enum class QvKind {
    Unknown,
    AsciiText,
    Cone,
    Coordinate3,
    Cube,
    Cylinder,
    DirectionalLight,
    FontStyle,
    Group,
    IndexedFaceSet,
    IndexedLineSet,
    Info,
    LevelOfDetail,
    Material,
    MaterialBinding,
    MatrixTransform,
    Normal,
    NormalBinding,
    OrthographicCamera,
    PerspectiveCamera,
    PointLight,
    PointSet,
    Rotation,
    Scale,
    Separator,
    ShapeHints,
    Sphere,
    SpotLight,
    Switch,
    Texture2,
    Texture2Transform,
    TextureCoordinate2,
    Transform,
    TransformSeparator,
    Translation,
    WWWAnchor,
    WWWInline,
};

class QvNode {
public:
    QvNode(QvKind kind, std::string className, bool builtIn = true);
    virtual ~QvNode() = default;
    QvNode(const QvNode&) = delete;
    QvNode& operator=(const QvNode&) = delete;

    const QvKind kind;
    const std::string className;
    const bool builtIn;
    const std::string& name() const { return name_; }
    // The name as given when it is a legal name, else cleaned of the
    // characters a name may not hold.
    void setName(const std::string& name);

    virtual bool isGroup() const { return false; }
    virtual bool readInstance(QvInput& in);

    QvField* findField(const std::string& name) const;

protected:
    void add(const char* name, QvField& field);
    // Fields; a name that is no field of the node is another browser's
    // field, passed over with its value, or, where children may follow
    // (not errorOnUnknownField), a name that starts a node ends the fields.
    bool readFields(QvInput& in, bool errorOnUnknownField);
    void skipUnknownValue(QvInput& in);
    // The declaration after "fields"; adds fields only to a node of a class
    // the file declares.
    bool readFieldTypes(QvInput& in);
    // Reads "fields [ ... ]" when it comes next.
    bool readDeclaration(QvInput& in);

    std::vector<std::pair<std::string, QvField*>> fields_;
    std::vector<std::unique_ptr<QvField>> declared_;

private:
    std::string name_;
};

class QvGroup : public QvNode {
public:
    QvGroup() : QvNode(QvKind::Group, "Group") {}
    QvGroup(QvKind kind, std::string className, bool builtIn = true)
        : QvNode(kind, std::move(className), builtIn) {}
    bool isGroup() const override { return true; }
    bool readInstance(QvInput& in) override;
    int getNumChildren() const { return int(children.size()); }
    QvNode* getChild(int i) const { return children[size_t(i)]; }
    // Read after the fields by the reader, which owns the nodes.
    std::vector<QvNode*> children;
};

// A class the file declares with "fields": read as a group, never shown.
class QvUnknownNode : public QvGroup {
public:
    explicit QvUnknownNode(std::string className)
        : QvGroup(QvKind::Unknown, std::move(className), false) {}
};

struct QvAsciiText : QvNode {
    QvAsciiText();
    QvMFString string; // one string, or a list as other browsers write
    QvSFFloat spacing{1};
    QvSFEnum justification;
    QvMFFloat width{0};
};

struct QvCone : QvNode {
    enum { SIDES = 1, BOTTOM = 2, ALL = 3 };
    QvCone();
    QvSFBitMask parts;
    QvSFFloat bottomRadius{1}, height{2};
};

struct QvCoordinate3 : QvNode {
    QvCoordinate3();
    QvMFVec3f point{0, 0, 0};
};

struct QvCube : QvNode {
    QvCube();
    QvSFFloat width{2}, height{2}, depth{2};
};

struct QvCylinder : QvNode {
    enum { SIDES = 1, TOP = 2, BOTTOM = 4, ALL = 7 };
    QvCylinder();
    QvSFBitMask parts;
    QvSFFloat radius{1}, height{2};
};

struct QvDirectionalLight : QvNode {
    QvDirectionalLight();
    QvSFBool on{true};
    QvSFFloat intensity{1};
    QvSFColor color{1, 1, 1};
    QvSFVec3f direction{0, 0, -1};
};

struct QvFontStyle : QvNode {
    QvFontStyle();
    QvSFFloat size{10};
    QvSFEnum family;
    QvSFBitMask style;
};

struct QvIndexedFaceSet : QvNode {
    QvIndexedFaceSet();
    QvMFLong coordIndex{0}, materialIndex{-1}, normalIndex{-1}, textureCoordIndex{-1};
    QvSFBool convex{true};
};

struct QvIndexedLineSet : QvNode {
    QvIndexedLineSet();
    QvMFLong coordIndex{0}, materialIndex{-1}, normalIndex{-1}, textureCoordIndex{-1};
};

struct QvInfo : QvNode {
    QvInfo();
    QvSFString string{"<Undefined info>"};
};

// "LevelOfDetail", and "LOD" as other writers name it (range and center).
struct QvLevelOfDetail : QvGroup {
    explicit QvLevelOfDetail(bool lod = false);
    QvMFFloat screenArea{0};
    QvMFFloat range;
    QvSFVec3f center;
};

struct QvMaterial : QvNode {
    QvMaterial();
    QvMFColor ambientColor{0.2, 0.2, 0.2}, diffuseColor{0.2, 0.2, 0.2}, specularColor{0, 0, 0},
        emissiveColor{0, 0, 0};
    QvMFFloat shininess{0.2}, transparency{0};
};

struct QvBinding : QvNode {
    enum {
        DEFAULT,
        NONE,
        OVERALL,
        PER_PART,
        PER_PART_INDEXED,
        PER_FACE,
        PER_FACE_INDEXED,
        PER_VERTEX,
        PER_VERTEX_INDEXED
    };
    QvBinding(QvKind kind, const char* className);
    QvSFEnum value;
};

struct QvMatrixTransform : QvNode {
    QvMatrixTransform();
    QvSFMatrix matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct QvNormal : QvNode {
    QvNormal();
    QvMFVec3f vector{0, 0, 1};
};

struct QvCamera : QvNode {
    explicit QvCamera(bool perspective);
    QvSFVec3f position{0, 0, 1};
    QvSFRotation orientation{0, 0, 1, 0};
    QvSFFloat focalDistance{5};
    QvSFFloat height{2};              // orthographic
    QvSFFloat heightAngle{0.785398f}; // perspective
};

struct QvPointLight : QvNode {
    QvPointLight();
    QvSFBool on{true};
    QvSFFloat intensity{1};
    QvSFColor color{1, 1, 1};
    QvSFVec3f location{0, 0, 1};
};

struct QvPointSet : QvNode {
    QvPointSet();
    QvSFLong startIndex{0}, numPoints{-1};
};

struct QvRotation : QvNode {
    QvRotation();
    QvSFRotation rotation{0, 0, 1, 0};
};

struct QvScale : QvNode {
    QvScale();
    QvSFVec3f scaleFactor{1, 1, 1};
};

struct QvSeparator : QvGroup {
    QvSeparator();
    QvSFEnum renderCulling;
};

struct QvShapeHints : QvNode {
    enum { UNKNOWN_ORDERING, CLOCKWISE, COUNTERCLOCKWISE };
    QvShapeHints();
    QvSFEnum vertexOrdering, shapeType, faceType;
    QvSFFloat creaseAngle{0.5};
};

struct QvSphere : QvNode {
    QvSphere();
    QvSFFloat radius{1};
};

struct QvSpotLight : QvNode {
    QvSpotLight();
    QvSFBool on{true};
    QvSFFloat intensity{1};
    QvSFColor color{1, 1, 1};
    QvSFVec3f location{0, 0, 1}, direction{0, 0, -1};
    QvSFFloat dropOffRate{0}, cutOffAngle{0.785398f};
};

struct QvSwitch : QvGroup {
    QvSwitch();
    QvSFLong whichChild{-1};
};

// The image a filename names is not loaded: with a filename the image
// counts as not given.
struct QvTexture2 : QvNode {
    QvTexture2();
    bool readInstance(QvInput& in) override;
    QvSFString filename;
    QvSFImage image;
    QvSFEnum wrapS, wrapT;
};

struct QvTexture2Transform : QvNode {
    QvTexture2Transform();
    QvSFVec2f translation{0, 0};
    QvSFFloat rotation{0};
    QvSFVec2f scaleFactor{1, 1}, center{0, 0};
};

struct QvTextureCoordinate2 : QvNode {
    QvTextureCoordinate2();
    QvMFVec2f point{0, 0};
};

struct QvTransform : QvNode {
    QvTransform();
    QvSFVec3f translation{0, 0, 0};
    QvSFRotation rotation{0, 0, 1, 0};
    QvSFVec3f scaleFactor{1, 1, 1};
    QvSFRotation scaleOrientation{0, 0, 1, 0};
    QvSFVec3f center{0, 0, 0};
};

struct QvTransformSeparator : QvGroup {
    QvTransformSeparator() : QvGroup(QvKind::TransformSeparator, "TransformSeparator") {}
};

struct QvTranslation : QvNode {
    QvTranslation();
    QvSFVec3f translation{0, 0, 0};
};

struct QvWWWAnchor : QvGroup {
    QvWWWAnchor();
    QvSFString name, description;
    QvSFEnum map;
};

struct QvWWWInline : QvGroup {
    QvWWWInline();
    QvSFString name;
    QvSFVec3f bboxSize{0, 0, 0}, bboxCenter{0, 0, 0};
};

// A new node of the built-in class of that name (exact, case-sensitive), or
// none.
std::unique_ptr<QvNode> createInstanceFromName(const std::string& className);

} // namespace qv
