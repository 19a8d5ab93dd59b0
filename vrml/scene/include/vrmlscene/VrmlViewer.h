#pragma once
// The abstract viewer the nodes draw themselves through. Handles name viewer
// objects and textures; 0 means none. Points, vectors and colours are
// contiguous floats, rotations axis and angle; a null pointer is an absent
// list. A viewer must tolerate index lists that reach outside the arrays.
#include "vrmlscene/vrmlscene_export.h"

class VrmlNode;

class VRMLSCENE_EXPORT VrmlViewer {
public:
    using Object = long;
    using TextureObject = long;

    // Geometry flags.
    enum {
        MASK_CCW = 0x01,
        MASK_CONVEX = 0x02,
        MASK_SOLID = 0x04,
        MASK_BOTTOM = 0x08, // beginCap
        MASK_TOP = 0x10,    // endCap
        MASK_COLOR_PER_VERTEX = 0x40,
        MASK_NORMAL_PER_VERTEX = 0x80,
    };

    virtual ~VrmlViewer();

    virtual void getPosition(float* x, float* y, float* z) = 0;
    virtual void getOrientation(float* orientation) = 0;
    virtual int drawingMode() = 0;

    virtual Object openObject(const char* name, int flag) = 0;
    virtual void closeObject() = 0;

    virtual Object addBox(float x, float y, float z) = 0;
    virtual Object addCone(float height, float bottomRadius, bool bottom, bool side) = 0;
    virtual Object addCylinder(float height, float radius, bool bottom, bool side, bool top) = 0;
    virtual Object addElevationGrid(unsigned int flags, int xDimension, int zDimension,
                                    const float* height, float xSpacing, float zSpacing,
                                    const float* texCoords, const float* normals,
                                    const float* colors) = 0;
    virtual Object addExtrusion(unsigned int flags, int nOrientation, const float* orientation,
                                int nScale, const float* scale, int nCrossSection,
                                const float* crossSection, int nSpine, const float* spine) = 0;
    virtual Object addLineSet(int nCoords, const float* coords, int nCoordIndex,
                              const int* coordIndex, bool colorPerVertex, const float* colors,
                              int nColorIndex, const int* colorIndex) = 0;
    virtual Object addPointSet(int nPoints, const float* points, const float* colors) = 0;
    virtual Object addFaceSet(unsigned int flags, int nCoords, const float* coords, int nCoordIndex,
                              const int* coordIndex, const float* texCoords, int nTexCoordIndex,
                              const int* texCoordIndex, const float* normals, int nNormalIndex,
                              const int* normalIndex, const float* colors, int nColorIndex,
                              const int* colorIndex) = 0;
    virtual Object addSphere(float radius) = 0;
    virtual Object addText(const int* justify, float size, int nStrings,
                           const char* const* strings) = 0;

    virtual Object addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                                       const float* direction) = 0;
    virtual Object addPointLight(float ambientIntensity, const float* attenuation,
                                 const float* color, float intensity, const float* location,
                                 float radius) = 0;
    virtual Object addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth,
                                const float* color, float cutOffAngle, const float* direction,
                                float intensity, const float* location, float radius) = 0;

    virtual void reuseObject(Object object) = 0;
    virtual void dropObject(Object object) = 0;

    virtual void setLighting(int on) = 0;
    virtual void setPlainColor(float r, float g, float b, float a) = 0;
    virtual void setMaterial(float ambientIntensity, const float* diffuseColor,
                             const float* emissiveColor, float shininess,
                             const float* specularColor, float transparency) = 0;
    virtual void setColorMode(int textureComponents, bool geometryColor) = 0;
    virtual void setPointerTarget(VrmlNode* node) = 0;

    virtual void resizeTexture(int w, int h, int newW, int newH, int nc, unsigned char* pixels) = 0;
    virtual TextureObject addTexture(int w, int h, int nc, bool repeatS, bool repeatT,
                                     const unsigned char* pixels, bool retain) = 0;
    virtual void reuseTexture(TextureObject texture, int nc) = 0;
    virtual void dropTexture(TextureObject texture) = 0;
    virtual void setTextureTransform(const float* center, float rotation, const float* scale,
                                     const float* translation) = 0;

    virtual void pushTransform(const float* center, const float* rotation, const float* scale,
                               const float* scaleOrientation, const float* translation) = 0;
    virtual void popTransform(const float* center, const float* rotation, const float* scale,
                              const float* scaleOrientation, const float* translation) = 0;
    virtual void pushBillboard(const float* axisOfRotation) = 0;
    virtual void popBillboard(const float* axisOfRotation) = 0;

    virtual void mapPoints(int count, float* points) = 0;
};
