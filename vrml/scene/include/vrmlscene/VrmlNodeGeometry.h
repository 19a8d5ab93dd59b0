#pragma once
// Geometry nodes and the property nodes that feed them. A Shape holds one
// geometry node; the geometry holds its properties in SFNode fields.
#include <array>

#include "vrmlscene/VrmlNode.h"
#include "vrmlscene/VrmlViewer.h"

namespace vrmlscene::detail {
// The stored value of a declared field, by name, for tests and the scene
// converter's generic reads.
class VRMLSCENE_EXPORT FieldHolder {
public:
    virtual ~FieldHolder() = default;
    virtual const VrmlField* fieldValue(const char* name) const = 0;
};

// One declared field of a node class: its name and the member holding it.
struct FieldSlot {
    const char* name;
    VrmlField* value;
};
template <size_t N> using FieldSlots = std::array<FieldSlot, N>;
} // namespace vrmlscene::detail

class VRMLSCENE_EXPORT VrmlNodeGeometry : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeGeometry(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VrmlNodeGeometry* toGeometry() const override { return const_cast<VrmlNodeGeometry*>(this); }
    void render(VrmlViewer* viewer) override;
    virtual VrmlViewer::Object insertGeometry(VrmlViewer* viewer) = 0;
    virtual VrmlNodeColor* color();

protected:
    VrmlViewer::Object viewerObject_ = 0;
};

#define VRML_NODE_TYPE_MEMBERS(T)                                                                  \
    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);                                    \
    VrmlNodeType* nodeType() const override;                                                       \
    VrmlNode* duplicate() const override;                                                          \
    VrmlNode##T* to##T() const override {                                                          \
        return const_cast<VrmlNode##T*>(this);                                                     \
    }                                                                                              \
    std::ostream& printFields(std::ostream& os, int indent) const override;                        \
    void setField(const char* fieldName, const VrmlField& fieldValue) override;                    \
    const VrmlField* fieldValue(const char* name) const override;

#define VRML_NODE_RECURSIVE_MEMBERS                                                                \
    void cloneChildren(VrmlNameTable* table) override;                                             \
    void copyRoutes(VrmlNameTable* table) const override;                                          \
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;                           \
    bool isModified() const override;                                                              \
    void clearFlags() override;

class VRMLSCENE_EXPORT VrmlNodeIndexedSet : public VrmlNodeGeometry {
public:
    explicit VrmlNodeIndexedSet(VrmlScene* scene = nullptr);
    static VrmlNodeType* defineType(VrmlNodeType* t);
    VRML_NODE_RECURSIVE_MEMBERS
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    VrmlNodeColor* color() override;
    virtual VrmlNode* coord() { return coord_.get(); }
    virtual const VrmlMFInt32& getCoordIndex() const { return coordIndex_; }
    virtual bool getColorPerVertex() { return colorPerVertex_.get(); }
    virtual const VrmlMFInt32& getColorIndex() const { return colorIndex_; }

protected:
    VrmlSFNode color_;
    VrmlMFInt32 colorIndex_;
    VrmlSFBool colorPerVertex_{true};
    VrmlSFNode coord_;
    VrmlMFInt32 coordIndex_;
};

class VRMLSCENE_EXPORT VrmlNodeIndexedFaceSet : public VrmlNodeIndexedSet {
public:
    explicit VrmlNodeIndexedFaceSet(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(IndexedFaceSet)
    VRML_NODE_RECURSIVE_MEMBERS
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual VrmlNode* normal() { return normal_.get(); }
    virtual const VrmlMFInt32& getNormalIndex() const { return normalIndex_; }
    virtual VrmlNode* texCoord() { return texCoord_.get(); }
    virtual const VrmlMFInt32& getTexCoordIndex() const { return texCoordIndex_; }
    virtual bool getCcw() { return ccw_.get(); }
    virtual bool getConvex() { return convex_.get(); }
    virtual float getCreaseAngle() { return creaseAngle_.get(); }
    virtual bool getNormalPerVertex() { return normalPerVertex_.get(); }
    virtual bool getSolid() { return solid_.get(); }

private:
    VrmlSFBool ccw_{true};
    VrmlSFBool convex_{true};
    VrmlSFFloat creaseAngle_{0};
    VrmlSFNode normal_;
    VrmlMFInt32 normalIndex_;
    VrmlSFBool normalPerVertex_{true};
    VrmlSFBool solid_{true};
    VrmlSFNode texCoord_;
    VrmlMFInt32 texCoordIndex_;
};

class VRMLSCENE_EXPORT VrmlNodeIndexedLineSet : public VrmlNodeIndexedSet {
public:
    explicit VrmlNodeIndexedLineSet(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(IndexedLineSet)
    void cloneChildren(VrmlNameTable* table) override;
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
};

class VRMLSCENE_EXPORT VrmlNodePointSet : public VrmlNodeGeometry {
public:
    explicit VrmlNodePointSet(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(PointSet)
    VRML_NODE_RECURSIVE_MEMBERS
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    const VrmlSFNode& colorField() const { return color_; }
    const VrmlSFNode& coordField() const { return coord_; }

private:
    VrmlSFNode color_;
    VrmlSFNode coord_;
};

class VRMLSCENE_EXPORT VrmlNodeElevationGrid : public VrmlNodeGeometry {
public:
    explicit VrmlNodeElevationGrid(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(ElevationGrid)
    VRML_NODE_RECURSIVE_MEMBERS
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    VrmlNodeColor* color() override;
    virtual VrmlNode* normal() { return normal_.get(); }
    virtual VrmlNode* texCoord() { return texCoord_.get(); }
    virtual bool getCcw() { return ccw_.get(); }
    virtual bool getColorPerVertex() { return colorPerVertex_.get(); }
    virtual float getCreaseAngle() { return creaseAngle_.get(); }
    virtual const VrmlMFFloat& getHeight() const { return height_; }
    virtual bool getNormalPerVertex() { return normalPerVertex_.get(); }
    virtual bool getSolid() { return solid_.get(); }
    virtual int getXDimension() { return xDimension_.get(); }
    virtual float getXSpacing() { return xSpacing_.get(); }
    virtual int getZDimension() { return zDimension_.get(); }
    virtual float getZSpacing() { return zSpacing_.get(); }

private:
    VrmlSFNode color_;
    VrmlSFNode normal_;
    VrmlSFNode texCoord_;
    VrmlSFBool ccw_{true};
    VrmlSFBool colorPerVertex_{true};
    VrmlSFFloat creaseAngle_{0};
    VrmlMFFloat height_;
    VrmlSFBool normalPerVertex_{true};
    VrmlSFBool solid_{true};
    VrmlSFInt32 xDimension_{0};
    VrmlSFFloat xSpacing_{0};
    VrmlSFInt32 zDimension_{0};
    VrmlSFFloat zSpacing_{0};
};

class VRMLSCENE_EXPORT VrmlNodeExtrusion : public VrmlNodeGeometry {
public:
    explicit VrmlNodeExtrusion(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Extrusion)
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual bool getBeginCap() { return beginCap_.get(); }
    virtual bool getCcw() { return ccw_.get(); }
    virtual bool getConvex() { return convex_.get(); }
    virtual float getCreaseAngle() { return creaseAngle_.get(); }
    virtual const VrmlMFVec2f& getCrossSection() const { return crossSection_; }
    virtual bool getEndCap() { return endCap_.get(); }
    virtual const VrmlMFRotation& getOrientation() const { return orientation_; }
    virtual const VrmlMFVec2f& getScale() const { return scale_; }
    virtual bool getSolid() { return solid_.get(); }
    virtual const VrmlMFVec3f& getSpine() const { return spine_; }

private:
    VrmlSFBool beginCap_{true};
    VrmlSFBool ccw_{true};
    VrmlSFBool convex_{true};
    VrmlSFFloat creaseAngle_{0};
    VrmlMFVec2f crossSection_;
    VrmlSFBool endCap_{true};
    VrmlMFRotation orientation_{0, 0, 1, 0};
    VrmlMFVec2f scale_{1, 1};
    VrmlSFBool solid_{true};
    VrmlMFVec3f spine_;
};

class VRMLSCENE_EXPORT VrmlNodeBox : public VrmlNodeGeometry {
public:
    explicit VrmlNodeBox(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Box)
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual const VrmlSFVec3f& getSize() const { return size_; }

private:
    VrmlSFVec3f size_{2, 2, 2};
};

class VRMLSCENE_EXPORT VrmlNodeCone : public VrmlNodeGeometry {
public:
    explicit VrmlNodeCone(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Cone)
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual bool getBottom() { return bottom_.get(); }
    virtual bool getSide() { return side_.get(); }
    virtual float getBottomRadius() { return bottomRadius_.get(); }
    virtual float getHeight() { return height_.get(); }

private:
    VrmlSFBool bottom_{true};
    VrmlSFFloat bottomRadius_{1};
    VrmlSFFloat height_{2};
    VrmlSFBool side_{true};
};

class VRMLSCENE_EXPORT VrmlNodeCylinder : public VrmlNodeGeometry {
public:
    explicit VrmlNodeCylinder(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Cylinder)
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual bool getBottom() { return bottom_.get(); }
    virtual bool getSide() { return side_.get(); }
    virtual bool getTop() { return top_.get(); }
    virtual float getHeight() { return height_.get(); }
    virtual float getRadius() { return radius_.get(); }

private:
    VrmlSFBool bottom_{true};
    VrmlSFFloat height_{2};
    VrmlSFFloat radius_{1};
    VrmlSFBool side_{true};
    VrmlSFBool top_{true};
};

class VRMLSCENE_EXPORT VrmlNodeSphere : public VrmlNodeGeometry {
public:
    explicit VrmlNodeSphere(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Sphere)
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    virtual float getRadius() { return radius_.get(); }

private:
    VrmlSFFloat radius_{1};
};

class VRMLSCENE_EXPORT VrmlNodeText : public VrmlNodeGeometry {
public:
    explicit VrmlNodeText(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(Text)
    VRML_NODE_RECURSIVE_MEMBERS
    VrmlViewer::Object insertGeometry(VrmlViewer* viewer) override;
    const VrmlMFString& string() const { return string_; }
    const VrmlSFNode& fontStyle() const { return fontStyle_; }

private:
    VrmlMFString string_;
    VrmlSFNode fontStyle_;
    VrmlMFFloat length_;
    VrmlSFFloat maxExtent_{0};
};

// Property nodes: their lists are read directly, as contiguous floats.
class VRMLSCENE_EXPORT VrmlNodeCoordinate : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeCoordinate(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(Coordinate)
    VrmlMFVec3f& coordinate() { return point_; }

private:
    VrmlMFVec3f point_;
};

class VRMLSCENE_EXPORT VrmlNodeColor : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeColor(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(Color)
    VrmlMFColor& color() { return color_; }

private:
    VrmlMFColor color_;
};

class VRMLSCENE_EXPORT VrmlNodeNormal : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeNormal(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(Normal)
    VrmlMFVec3f& normal() { return vector_; }

private:
    VrmlMFVec3f vector_;
};

class VRMLSCENE_EXPORT VrmlNodeTextureCoordinate : public VrmlNode,
                                                   public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeTextureCoordinate(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(TextureCoordinate)
    VrmlMFVec2f& coordinate() { return point_; }

private:
    VrmlMFVec2f point_;
};
