#pragma once
// One loaded VRML97 world, the documents it is read from and the reading
// entries between documents and the parser.
#include <cstdio>
#include <string>
#include <vector>

#include "vrmlscene/VrmlNode.h"
#include "vrmlscene/vrmlscene_export.h"

class VrmlNodeGroup;

// A url or file name, resolved against another document, opened plain or
// through the gzip reader (which reads plain files alike).
//
// Documents the user opened are trusted; a url resolved against another
// document (an Inline or EXTERNPROTO reference) must stay inside the folder
// of the document the user opened, and "-" (standard input) is refused.
class VRMLSCENE_EXPORT Doc {
public:
    explicit Doc(const char* url = nullptr, const Doc* relative = nullptr);
    explicit Doc(const Doc* other);
    ~Doc();
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;

    void setUrl(const char* url, const Doc* relative = nullptr);
    const char* url() const { return url_.empty() && !hasUrl_ ? nullptr : url_.c_str(); }
    const char* urlPath() const;
    const char* urlProtocol() const;
    const char* urlModifier() const;
    bool localName(char* buf, int size);
    std::FILE* fopen(const char* mode);
    void fclose();
    void* gzopen(const char* mode); // a zlib gzFile
    void gzclose();

    static const char* stripProtocol(const char* url);
    static bool isAbsolute(const char* url);

    // The folder that references may reach: the folder of the document the
    // user opened, handed on to every document resolved against it.
    const std::string& trustedFolder() const { return trusted_; }
    // Why the last open was refused, or empty.
    const std::string& refusal() const { return refusal_; }

private:
    bool allowed(const std::string& path);
    std::string url_;
    bool hasUrl_ = false;
    bool reference_ = false; // resolved against another document
    bool stdin_ = false;     // named "-", standard input
    std::string trusted_;
    std::string refusal_;
    std::FILE* fp_ = nullptr;
    void* gz_ = nullptr;
    std::string tmpfile_;
    mutable std::string buffer_;
};

// A queued event holds its destination node and its own copy of the eventIn
// name, so a node or route removed while the event waits leaves nothing
// dangling.
struct VrmlEvent {
    double timeStamp = 0;
    VrmlField* value = nullptr;
    VrmlNode* toNode = nullptr; // counted
    const char* toEventIn = nullptr;
    std::string toEventInName;
};

namespace vrmlscene::detail {

// What the scripts of one world ran for in its current turn (its load, or
// one delivery of events), and whether a turn's scripts ran for the world's
// budget: the scripts of such a world are not run again.
struct ScriptTurn {
    double spent = 0;
    bool refused = false;
};

} // namespace vrmlscene::detail

class VRMLSCENE_EXPORT VrmlScene {
public:
    // The programs of a world's Script nodes run only when runScripts is
    // given: a world that is only converted runs none (and says so).
    VrmlScene(const char* url = nullptr, const char* localCopy = nullptr, bool runScripts = false);
    virtual ~VrmlScene();
    VrmlScene(const VrmlScene&) = delete;
    VrmlScene& operator=(const VrmlScene&) = delete;
    virtual const char* getName();
    virtual const char* getVersion();

    bool load(const char* url, const char* localCopy = nullptr);
    void replaceWorld(VrmlMFNode& nodes, VrmlNameTable* ns, Doc* url = nullptr,
                      Doc* urlLocal = nullptr);
    const char* getWorldURL() const;
    double getFrameRate() const { return frameRate_; }
    VrmlNodeGroup* root() const { return nodes_; }
    VrmlNameTable* nameTable() const { return namespace_; }
    const Doc* urlDoc() const { return url_; }

#define VRML_BINDABLE(K)                                                                           \
    void add##K(VrmlNode* n);                                                                      \
    void remove##K(VrmlNode* n);                                                                   \
    VrmlNode* bindable##K##Top();                                                                  \
    int bindablePush##K(VrmlNode* n);                                                              \
    void bindableRemove##K(VrmlNode* n);
    VRML_BINDABLE(Background)
    VRML_BINDABLE(Fog)
    VRML_BINDABLE(NavigationInfo)
    VRML_BINDABLE(Viewpoint)
#undef VRML_BINDABLE
#define VRML_KIND_LIST(K)                                                                          \
    void add##K(VrmlNode* n);                                                                      \
    void remove##K(VrmlNode* n);
    VRML_KIND_LIST(ScopedLight)
    VRML_KIND_LIST(Script)
    VRML_KIND_LIST(TimeSensor)
    VRML_KIND_LIST(AudioClip)
    VRML_KIND_LIST(Movie)
#undef VRML_KIND_LIST

    void queueEvent(double timeStamp, VrmlField* value, VrmlNode* toNode, const char* toEventIn);
    void flushEvents();
    // Advances the world to the time now (seconds): ticks its time sensors
    // and delivers the queued events, and the events they cause, in order.
    // A load and each delivery of events is a turn of the world, whose
    // scripts together run within the world's budget (VrmlScriptObject).
    // A cascade that goes on past kMaxCascade deliveries (routes in a
    // circle) is cut off with a message. Answers the events delivered.
    int update(double now);
    int deliverEvents();
    static constexpr int kMaxCascade = 100000;
    int queuedEvents() const;
    const VrmlEvent* queuedEvent(int i) const;
    void queueLoadUrl(const VrmlMFString* url, const VrmlMFString* parameter);
    void queueReplaceNodes(const VrmlMFNode* nodes, VrmlNameTable* ns);

    void setModified() {
        modified_ = true;
    }
    void clearModified() {
        modified_ = false;
    }
    bool isModified() const {
        return modified_;
    }
    void setRunScripts(bool run) {
        runScripts_ = run;
    }
    bool runsScripts() const {
        return runScripts_;
    }
    bool newViewpoint() const {
        return newView_;
    }
    vrmlscene::detail::ScriptTurn& scriptTurn() {
        return scriptTurn_;
    }

    static const int MAXEVENTS = 400;

private:
    using List = std::vector<VrmlNode*>;
    void bindableRemoveAll(List& stack);
    VrmlNode* bindableTop(List& stack);
    int bindablePush(List& stack, VrmlNode* n);
    void bindableRemove(List& stack, VrmlNode* n);

    Doc* url_ = nullptr;
    Doc* urlLocal_ = nullptr;
    VrmlNodeGroup* nodes_;
    VrmlNameTable* namespace_ = nullptr;
    bool modified_ = false;
    bool newView_ = false;
    bool runScripts_ = false;
    vrmlscene::detail::ScriptTurn scriptTurn_;
    VrmlMFString* pendingUrl_ = nullptr;
    VrmlMFString* pendingParameters_ = nullptr;
    VrmlMFNode* pendingNodes_ = nullptr;
    VrmlNameTable* pendingScope_ = nullptr;
    double frameRate_ = 0;
    List backgrounds_, backgroundStack_, fogs_, fogStack_, navigations_, navigationStack_,
        viewpoints_, viewpointStack_;
    void dropEvent(VrmlEvent& e);
    VrmlEvent events_[MAXEVENTS];
    int eventFirst_ = 0, eventLast_ = 0;
    List scopedLights_, scripts_, timers_, audioClips_, movies_;
};

// The top-level nodes of a document, a text or the first readable url of a
// list, owned by the caller; none when nothing was read.
VRMLSCENE_EXPORT VrmlMFNode* readWRL(Doc* tryUrl, VrmlNameTable* ns);
VRMLSCENE_EXPORT VrmlMFNode* readString(const char* vrmlString, VrmlNameTable* ns);
VRMLSCENE_EXPORT VrmlMFNode* readUrl(const VrmlMFString* urls, const Doc* relative,
                                     VrmlNameTable* ns);
