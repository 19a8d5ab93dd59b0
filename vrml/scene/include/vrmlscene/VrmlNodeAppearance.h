#pragma once
// How geometry looks: Appearance with its Material, TextureTransform and
// textures, and the FontStyle a Text reads.
#include "vrmlscene/VrmlNodeGeometry.h"

class VrmlImage;

class VRMLSCENE_EXPORT VrmlNodeAppearance : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeAppearance(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(Appearance)
    VRML_NODE_RECURSIVE_MEMBERS
    void render(VrmlViewer* viewer) override;
    VrmlNode* material() const { return material_.get(); }
    VrmlNode* texture() const { return texture_.get(); }
    VrmlNode* textureTransform() const { return textureTransform_.get(); }

private:
    VrmlSFNode material_;
    VrmlSFNode texture_;
    VrmlSFNode textureTransform_;
};

class VRMLSCENE_EXPORT VrmlNodeMaterial : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeMaterial(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(Material)
    void render(VrmlViewer* viewer) override;
    float ambientIntensity() const { return ambientIntensity_.get(); }
    const float* diffuseColor() const { return diffuseColor_.get(); }
    const float* emissiveColor() const { return emissiveColor_.get(); }
    float shininess() const { return shininess_.get(); }
    const float* specularColor() const { return specularColor_.get(); }
    float transparency() const { return transparency_.get(); }

private:
    VrmlSFFloat ambientIntensity_{0.2f};
    VrmlSFColor diffuseColor_{0.8f, 0.8f, 0.8f};
    VrmlSFColor emissiveColor_;
    VrmlSFFloat shininess_{0.2f};
    VrmlSFColor specularColor_;
    VrmlSFFloat transparency_{0};
};

class VRMLSCENE_EXPORT VrmlNodeTextureTransform : public VrmlNode,
                                                  public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeTextureTransform(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VRML_NODE_TYPE_MEMBERS(TextureTransform)
    void render(VrmlViewer* viewer) override;

private:
    VrmlSFVec2f center_;
    VrmlSFFloat rotation_{0};
    VrmlSFVec2f scale_{1, 1};
    VrmlSFVec2f translation_;
};

class VRMLSCENE_EXPORT VrmlNodeFontStyle : public VrmlNode, public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeFontStyle(VrmlScene* scene = nullptr);
    VRML_NODE_TYPE_MEMBERS(FontStyle)
    const VrmlMFString& justify() const { return justify_; }
    float size() const { return size_.get(); }

private:
    VrmlMFString family_;
    VrmlSFBool horizontal_{true};
    VrmlMFString justify_;
    VrmlSFString language_;
    VrmlSFBool leftToRight_{true};
    VrmlSFFloat size_{1};
    VrmlSFFloat spacing_{1};
    VrmlSFString style_;
    VrmlSFBool topToBottom_{true};
};

class VRMLSCENE_EXPORT VrmlNodeImageTexture : public VrmlNodeTexture,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeImageTexture(VrmlScene* scene = nullptr) : VrmlNodeTexture(scene) {}
    VrmlNodeImageTexture(const VrmlNodeImageTexture& o);
    ~VrmlNodeImageTexture() override;
    VRML_NODE_TYPE_MEMBERS(ImageTexture)
    void render(VrmlViewer* viewer) override;
    int nComponents() override;
    int width() override;
    int height() override;
    int nFrames() override { return 0; }
    const unsigned char* pixels() override;
    virtual const VrmlMFString& url() const { return url_; }
    virtual bool repeatS() const { return repeatS_.get(); }
    virtual bool repeatT() const { return repeatT_.get(); }

private:
    VrmlMFString url_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    VrmlImage* image_ = nullptr;
    VrmlViewer::TextureObject texObject_ = 0;
};

class VRMLSCENE_EXPORT VrmlNodePixelTexture : public VrmlNodeTexture,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodePixelTexture(VrmlScene* scene = nullptr) : VrmlNodeTexture(scene) {}
    VrmlNodePixelTexture(const VrmlNodePixelTexture& o);
    VRML_NODE_TYPE_MEMBERS(PixelTexture)
    void render(VrmlViewer* viewer) override;
    int nComponents() override { return image_.nComponents(); }
    int width() override { return image_.width(); }
    int height() override { return image_.height(); }
    int nFrames() override { return 0; }
    const unsigned char* pixels() override { return image_.pixels(); }
    virtual bool repeatS() const { return repeatS_.get(); }
    virtual bool repeatT() const { return repeatT_.get(); }

private:
    VrmlSFImage image_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    VrmlViewer::TextureObject texObject_ = 0;
};

class VRMLSCENE_EXPORT VrmlNodeMovieTexture : public VrmlNodeTexture,
                                              public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeMovieTexture(VrmlScene* scene = nullptr);
    VrmlNodeMovieTexture(const VrmlNodeMovieTexture& o);
    ~VrmlNodeMovieTexture() override;
    VRML_NODE_TYPE_MEMBERS(MovieTexture)
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void render(VrmlViewer* viewer) override;
    int nComponents() override;
    int width() override;
    int height() override;
    int nFrames() override;
    const unsigned char* pixels() override;

private:
    VrmlSFBool loop_{false};
    VrmlSFFloat speed_{1};
    VrmlSFTime startTime_{0};
    VrmlSFTime stopTime_{0};
    VrmlMFString url_;
    VrmlSFBool repeatS_{true};
    VrmlSFBool repeatT_{true};
    VrmlSFTime duration_{0};
    VrmlSFBool isActive_{false};
    VrmlImage* image_ = nullptr;
    int frame_ = 0;
    int lastFrame_ = -1;
    VrmlViewer::TextureObject texObject_ = 0;
};
