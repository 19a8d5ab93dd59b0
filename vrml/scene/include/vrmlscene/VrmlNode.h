#pragma once
// Nodes, node types, name tables and the services every part of the scene
// library reports through.
#include <cstdarg>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vrmlscene/VrmlField.h"
#include "vrmlscene/vrmlscene_export.h"

class VrmlScene;
class VrmlViewer;
class VrmlNameTable;
class VrmlNodeType;
class Doc;

// Message and host services, one process-wide object.
class VRMLSCENE_EXPORT VrmlServices {
public:
    virtual ~VrmlServices();
    virtual double currentTime();
    virtual void reportError(const char* fmt, ...);
    virtual void reportWarning(const char* fmt, ...);
    virtual void reportNotice(const char* fmt, ...);
    virtual void reportDebug(const char* fmt, ...);
    virtual const char* fetchUrl(const char* url);
    virtual void deleteFile(const char* path);

    static VrmlServices* instance();
    // Installs another services object (tests capture messages); none
    // restores the default. Answers the previous one.
    static VrmlServices* install(VrmlServices* s);

    // Of the messages of one kind (alike but for their numbers) only the
    // first kShownOfAKind of a stretch are written; the others are counted,
    // and when the stretch ends (a load, a delivery of events) how many more
    // there were of each such kind is told, once.
    static constexpr int kShownOfAKind = 10;
    void endStretch();

protected:
    // Where messages go; the default writes them to the error stream.
    virtual void write(const char* text);
    static std::string format(const char* fmt, va_list ap);

private:
    void emit(const std::string& text);
    struct Kind {
        int met = 0;
        std::string first; // its first line, as met first
    };
    std::unordered_map<std::string, Kind> kinds_;
    std::vector<std::string> held_; // the kinds held back, in the order they were
    std::string lastNotice_;
};

#define theVrmlServices (VrmlServices::instance())

#define VRML_NODE_CLASSES(X)                                                                       \
    X(Anchor)                                                                                      \
    X(Appearance)                                                                                  \
    X(AudioClip)                                                                                   \
    X(Background)                                                                                  \
    X(Box)                                                                                         \
    X(Child)                                                                                       \
    X(Color)                                                                                       \
    X(Cone)                                                                                        \
    X(Coordinate)                                                                                  \
    X(Cylinder)                                                                                    \
    X(DirectionalLight)                                                                            \
    X(ElevationGrid)                                                                               \
    X(Extrusion)                                                                                   \
    X(Fog)                                                                                         \
    X(FontStyle)                                                                                   \
    X(Geometry)                                                                                    \
    X(Group)                                                                                       \
    X(IndexedFaceSet)                                                                              \
    X(IndexedLineSet)                                                                              \
    X(ImageTexture)                                                                                \
    X(PixelTexture)                                                                                \
    X(Inline)                                                                                      \
    X(Light)                                                                                       \
    X(Material)                                                                                    \
    X(MovieTexture)                                                                                \
    X(NavigationInfo)                                                                              \
    X(Normal)                                                                                      \
    X(PlaneSensor)                                                                                 \
    X(PointLight)                                                                                  \
    X(PointSet)                                                                                    \
    X(Script)                                                                                      \
    X(Shape)                                                                                       \
    X(Sphere)                                                                                      \
    X(Sound)                                                                                       \
    X(SpotLight)                                                                                   \
    X(Switch)                                                                                      \
    X(Text)                                                                                        \
    X(Texture)                                                                                     \
    X(TextureCoordinate)                                                                           \
    X(TextureTransform)                                                                            \
    X(TimeSensor)                                                                                  \
    X(TouchSensor)                                                                                 \
    X(Transform)                                                                                   \
    X(Viewpoint)                                                                                   \
    X(LOD)                                                                                         \
    X(ScalarInterpolator)                                                                          \
    X(OrientationInterpolator)                                                                     \
    X(PositionInterpolator)

#define VRML_NODE_FORWARD(T) class VrmlNode##T;
VRML_NODE_CLASSES(VRML_NODE_FORWARD)
#undef VRML_NODE_FORWARD
class VrmlNodeProto;

struct VrmlRoute {
    std::string fromEventOut;
    VrmlNode* toNode; // not counted
    std::string toEventIn;
};

class VRMLSCENE_EXPORT VrmlNode {
public:
    explicit VrmlNode(VrmlScene* scene = nullptr);
    VrmlNode(const VrmlNode& o);
    VrmlNode& operator=(const VrmlNode&) = delete;

    virtual VrmlNodeType* nodeType() const;
    virtual ~VrmlNode();
    virtual VrmlNode* duplicate() const = 0;
    virtual void cloneChildren(VrmlNameTable* table);
    virtual void copyRoutes(VrmlNameTable* table) const;
#define VRML_NODE_DOWNCAST(T)                                                                      \
    virtual VrmlNode##T* to##T() const {                                                           \
        return nullptr;                                                                            \
    }
    VRML_NODE_CLASSES(VRML_NODE_DOWNCAST)
#undef VRML_NODE_DOWNCAST
    virtual VrmlNodeProto* toProto() const {
        return nullptr;
    }
    virtual void addToScene(VrmlScene* scene, const char* relativeUrl);
    virtual std::ostream& printFields(std::ostream& os, int indent) const;
    virtual bool isModified() const;
    virtual void clearFlags();
    virtual void eventIn(double timeStamp, const char* eventName, const VrmlField* value);
    virtual void setField(const char* fieldName, const VrmlField& fieldValue);
    virtual const VrmlField* getField(const char* fieldName) const;
    virtual void render(VrmlViewer* viewer);
    virtual void accumulateTransform(VrmlNode* parent);
    virtual VrmlNode* getParentTransform();
    virtual void inverseTransform(double m[4][4]);
    virtual void inverseTransform(VrmlViewer* viewer);

    VrmlNode* retain() {
        ++refCount_;
        return this;
    }
    void release();
    int refCount() const {
        return refCount_;
    }

    // Set once the node is a value of a node-valued field (SFNode, MFNode):
    // only such a node can be met below another.
    void markHeld() {
        held_ = true;
    }
    bool wasHeld() const {
        return held_;
    }

    const char* name() const {
        return name_ ? name_ : "";
    }
    void setName(const char* name, VrmlNameTable* table = nullptr);
    void setModified();
    void clearModified() {
        modified_ = false;
    }
    bool modified() const {
        return modified_;
    }
    VrmlScene* scene() const {
        return scene_;
    }
    VrmlNode* clone(VrmlNameTable* table);

    void addRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn);
    void deleteRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn);
    // The routes newest first (they are kept oldest first).
    struct Routes {
        const std::vector<VrmlRoute>* held;
        auto begin() const { return held->rbegin(); }
        auto end() const { return held->rend(); }
        std::size_t size() const { return held->size(); }
        bool empty() const { return held->empty(); }
        const VrmlRoute& operator[](std::size_t i) const { return (*held)[held->size() - 1 - i]; }
    };
    Routes routes() const {
        return {&routes_};
    }
    void eventOut(double timeStamp, const char* eventOut, const VrmlField& fieldValue);
    const VrmlField* getEventOut(const char* eventOutName) const;

    std::ostream& print(std::ostream& os, int indent) const;
    std::ostream& printField(std::ostream& os, int indent, const char* name,
                             const VrmlField& f) const;

protected:
    VrmlScene* scene_ = nullptr;
    bool modified_ = false;
    bool visited_ = false;

private:
    std::vector<VrmlRoute> routes_; // oldest first
    // The routes by their ends once there are many: a node that sends to
    // many others takes each route without a search of those before.
    std::unique_ptr<std::unordered_set<std::string>> routeKeys_;
    int refCount_ = 0;
    bool held_ = false;
    char* name_ = nullptr;
};

VRMLSCENE_EXPORT std::ostream& operator<<(std::ostream& os, const VrmlNode& n);

class VRMLSCENE_EXPORT VrmlNodeChild : public VrmlNode {
public:
    explicit VrmlNodeChild(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VrmlNodeChild* toChild() const override { return const_cast<VrmlNodeChild*>(this); }
    static VrmlNodeType* defineType(VrmlNodeType* t);
};

class VRMLSCENE_EXPORT VrmlNodeTexture : public VrmlNode {
public:
    explicit VrmlNodeTexture(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
    VrmlNodeTexture* toTexture() const override { return const_cast<VrmlNodeTexture*>(this); }
    VrmlNodeImageTexture* toImageTexture() const override { return nullptr; }
    VrmlNodePixelTexture* toPixelTexture() const override { return nullptr; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    virtual int nComponents() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int nFrames() = 0;
    virtual const unsigned char* pixels() = 0;
    static VrmlNodeType* defineType(VrmlNodeType* t);

protected:
    VrmlSFString relativeUrl_;
};

struct VrmlISMapping {
    VrmlNode* node; // not counted
    std::string fieldName;
};

struct VRMLSCENE_EXPORT VrmlInterfaceEntry {
    std::string name;
    int type = NO_FIELD;
    VrmlField* defaultValue = nullptr; // owned
    std::vector<VrmlISMapping> thisIS;
};

using VrmlNodeCreator = VrmlNode* (*)(VrmlScene*);

class VRMLSCENE_EXPORT VrmlNodeType {
public:
    VrmlNodeType(const char* name, VrmlNodeCreator creator);
    ~VrmlNodeType();
    VrmlNodeType(const VrmlNodeType&) = delete;
    VrmlNodeType& operator=(const VrmlNodeType&) = delete;

    VrmlNodeType* retain() {
        ++refCount_;
        return this;
    }
    void release();
    int refCount() const { return refCount_; }

    void addEventIn(const char* name, int type);
    void addEventOut(const char* name, int type);
    void addField(const char* name, int type, const VrmlField* defaultValue = nullptr);
    void addExposedField(const char* name, int type, const VrmlField* defaultValue = nullptr);
    void setFieldDefault(const char* name, const VrmlField* value);
    const VrmlField* fieldDefault(const char* name) const;
    int hasEventIn(const char* name) const;
    int hasEventOut(const char* name) const;
    int hasField(const char* name) const;
    int hasExposedField(const char* name) const;

    VrmlNode* newNode(VrmlScene* scene = nullptr);
    const char* getName() const { return name_.c_str(); }

    // PROTO parts.
    // The nodes of the body, each once, after those it has.
    void addNodes(const std::vector<VrmlNode*>& nodes);
    void addIS(const char* isFieldName, VrmlNode* implNode, const char* implFieldName);
    const std::vector<VrmlISMapping>* fieldIS(const char* fieldName) const;
    VrmlNode* firstNode();
    void setScope(VrmlNameTable* parent);
    VrmlNameTable* scope() const { return scope_; }
    void setUrl(VrmlMFString* url, const Doc* relative = nullptr);
    void setActualUrl(const char* url);
    const char* actualUrl() const { return actualUrl_ ? actualUrl_->get() : nullptr; }
    const VrmlMFString* urls() const { return urls_; }
    void fetchImplementation();
    VrmlMFNode* getImplementationNodes();
    bool isProto() const { return creator_ == nullptr; }

    const std::vector<VrmlInterfaceEntry>& eventIns() const { return eventIns_; }
    const std::vector<VrmlInterfaceEntry>& eventOuts() const { return eventOuts_; }
    const std::vector<VrmlInterfaceEntry>& fields() const { return fields_; }

private:
    VrmlNameTable* scope_ = nullptr;
    int refCount_ = 0;
    std::string name_;
    VrmlMFString* urls_ = nullptr;
    VrmlSFString* actualUrl_ = nullptr;
    Doc* relative_ = nullptr;
    VrmlMFNode* implementation_ = nullptr;
    VrmlNodeCreator creator_;
    std::vector<VrmlInterfaceEntry> eventIns_, eventOuts_, fields_;
    bool prepared_ = false;
    bool fetching_ = false;
};

class VRMLSCENE_EXPORT VrmlNameTable {
public:
    explicit VrmlNameTable(VrmlNameTable* parent = nullptr);
    ~VrmlNameTable();
    VrmlNameTable(const VrmlNameTable&) = delete;
    VrmlNameTable& operator=(const VrmlNameTable&) = delete;

    void addNodeType(VrmlNodeType* t);
    VrmlNodeType* findType(const char* name) const;
    VrmlNodeType* firstType(); // counted for the caller
    void addNodeName(VrmlNode* n);
    void removeNodeName(VrmlNode* n);
    VrmlNode* findNode(const char* name) const;
    VrmlNameTable* parent() const { return parent_; }
    const std::vector<VrmlNodeType*>& types() const { return types_; }
    const std::vector<VrmlNode*>& nodes() const { return nodes_; }

    // The built-in VRML97 node types, in alphabetical order.
    static const std::vector<VrmlNodeType*>& builtins();

private:
    std::vector<VrmlNodeType*> types_;
    std::vector<VrmlNode*> nodes_;
    // The same by name (nodes in the order of nodes_): a world of many
    // names and prototypes is read without a search of them all per name.
    std::unordered_map<std::string, VrmlNodeType*> typeNamed_;
    std::unordered_map<std::string, std::vector<VrmlNode*>> named_;
    VrmlNameTable* parent_;
};
