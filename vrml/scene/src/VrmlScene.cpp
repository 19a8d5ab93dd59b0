#include "vrmlscene/VrmlScene.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include <zlib.h>

#include "DocTrust.h"
#include "Parser.h"
#include "SceneDetail.h"
#include "vrmlscene/VrmlNodeGroup.h"
#include "vrmlscene/VrmlNodeScript.h"
#include "vrmlscene/VrmlNodeSensors.h"

VrmlScene::VrmlScene(const char* url, const char* localCopy, bool runScripts)
    : runScripts_(runScripts) {
    nodes_ = new VrmlNodeGroup();
    nodes_->retain();
    nodes_->addToScene(this, url);
    if (url && !load(url, localCopy))
        theVrmlServices->reportError("Couldn't load '%s'.\n", url);
}

VrmlScene::~VrmlScene() {
    nodes_->addToScene(nullptr, nullptr);
    nodes_->removeChildren();
    // What the world's scripts held goes while the world's nodes may still
    // reach the world.
    VrmlScriptObject::collect();
    for (List* s : {&backgroundStack_, &fogStack_, &navigationStack_, &viewpointStack_})
        bindableRemoveAll(*s);
    flushEvents();
    delete url_;
    delete urlLocal_;
    delete pendingUrl_;
    delete pendingParameters_;
    delete pendingNodes_;
    delete pendingScope_;
    VrmlNameTable* table = namespace_;
    namespace_ = nullptr;
    delete table;
    nodes_->release();
    theVrmlServices->endStretch();
}

const char* VrmlScene::getName() {
    return "LibVRML97";
}
const char* VrmlScene::getVersion() {
    static char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", 0, 8, 0);
    return buf;
}

const char* VrmlScene::getWorldURL() const {
    return url_ ? url_->url() : nullptr;
}

bool VrmlScene::load(const char* url, const char* localCopy) {
    if (!url)
        return false;
    if (url[0] == '#') {
        if (namespace_)
            if (VrmlNode* n = namespace_->findNode(url + 1)) {
                VrmlSFBool on(true);
                n->eventIn(theVrmlServices->currentTime(), "set_bind", &on);
                setModified();
            }
        return true;
    }
    Doc* tryDoc = localCopy ? new Doc(localCopy) : new Doc(url, url_);
    vrmlscene::detail::LoadGuard guard(vrmlscene::detail::DocumentKey(tryDoc));
    auto* table = new VrmlNameTable();
    VrmlMFNode* nodes = guard.ok() ? readWRL(tryDoc, table) : nullptr;
    if (!nodes) {
        delete tryDoc;
        delete table;
        theVrmlServices->endStretch();
        return false;
    }
    Doc* urlDoc = tryDoc;
    Doc* local = nullptr;
    if (localCopy) {
        urlDoc = new Doc(url);
        local = tryDoc;
    }
    {
        // Inline worlds and EXTERNPROTO files are read while the world joins
        // the scene: they may come from the folder of the document opened.
        char name[4096];
        std::string path = (local ? local : urlDoc)->localName(name, sizeof name) ? name : "";
        vrmlscene::detail::TrustScope trust(path);
        replaceWorld(*nodes, table, urlDoc, local);
    }
    delete nodes;
    const char* mod = url_->urlModifier();
    if (*mod)
        if (VrmlNode* n = namespace_->findNode(mod + 1)) {
            VrmlSFBool on(true);
            n->eventIn(theVrmlServices->currentTime(), "set_bind", &on);
        }
    theVrmlServices->endStretch();
    return true;
}

void VrmlScene::replaceWorld(VrmlMFNode& nodes, VrmlNameTable* ns, Doc* url, Doc* urlLocal) {
    theVrmlServices->reportDebug("replaceWorld( url %s )\n", url && url->url() ? url->url() : "");
    VrmlNameTable* old = namespace_;
    namespace_ = ns;
    delete old;
    if (url_ != url)
        delete url_;
    if (urlLocal_ != urlLocal)
        delete urlLocal_;
    url_ = url;
    urlLocal_ = urlLocal;
    for (List* s : {&backgroundStack_, &fogStack_, &navigationStack_, &viewpointStack_})
        bindableRemoveAll(*s);
    flushEvents();
    nodes_->removeChildren();
    VrmlScriptObject::collect();
    scriptTurn_ = {};
    nodes_->addToScene(this, url_ ? url_->url() : nullptr);
    nodes_->addChildren(nodes);
    VrmlSFBool on(true);
    double now = theVrmlServices->currentTime();
    for (List* l : {&backgrounds_, &fogs_, &navigations_, &viewpoints_})
        if (!l->empty())
            l->front()->eventIn(now, "set_bind", &on);
    setModified();
    if (!runScripts_) {
        int programs = 0;
        for (VrmlNode* n : scripts_)
            if (VrmlNodeScript* s = n->toScript())
                for (int i = 0; i < s->url().size(); ++i)
                    if (const char* u = s->url().get(i);
                        u && (std::strncmp(u, "javascript:", 11) == 0 ||
                              std::strncmp(u, "vrmlscript:", 11) == 0)) {
                        ++programs;
                        break;
                    }
        if (programs)
            theVrmlServices->reportWarning(
                "%d Script node program(s) not run: the world is read without running its "
                "scripts.\n",
                programs);
    }
}

// ---------------------------------------------------------------- lists and stacks

namespace {
void Erase(std::vector<VrmlNode*>& l, VrmlNode* n) {
    l.erase(std::remove(l.begin(), l.end(), n), l.end());
}
} // namespace

void VrmlScene::bindableRemoveAll(List& stack) {
    List nodes;
    nodes.swap(stack);
    for (VrmlNode* n : nodes)
        n->release();
}

VrmlNode* VrmlScene::bindableTop(List& stack) {
    return stack.empty() ? nullptr : stack.front();
}

int VrmlScene::bindablePush(List& stack, VrmlNode* n) {
    auto it = std::find(stack.begin(), stack.end(), n);
    if (it != stack.end()) {
        stack.erase(it);
        n->release();
    }
    stack.insert(stack.begin(), n->retain());
    setModified();
    return int(stack.size());
}

void VrmlScene::bindableRemove(List& stack, VrmlNode* n) {
    auto it = std::find(stack.begin(), stack.end(), n);
    if (it != stack.end()) {
        stack.erase(it);
        n->release();
        setModified();
    }
}

#define VRML_BINDABLE(K, ALL, STACK, CAST, EXTRA)                                                  \
    void VrmlScene::add##K(VrmlNode* n) {                                                          \
        ALL.push_back(n);                                                                          \
    }                                                                                              \
    void VrmlScene::remove##K(VrmlNode* n) {                                                       \
        Erase(ALL, n);                                                                             \
    }                                                                                              \
    VrmlNode* VrmlScene::bindable##K##Top() {                                                      \
        VrmlNode* t = bindableTop(STACK);                                                          \
        return t && CAST ? t : nullptr;                                                            \
    }                                                                                              \
    int VrmlScene::bindablePush##K(VrmlNode* n) {                                                  \
        EXTRA;                                                                                     \
        return bindablePush(STACK, n);                                                             \
    }                                                                                              \
    void VrmlScene::bindableRemove##K(VrmlNode* n) {                                               \
        EXTRA;                                                                                     \
        bindableRemove(STACK, n);                                                                  \
    }
// Nodes of the kinds whose classes come later are kept as they are.
VRML_BINDABLE(Background, backgrounds_, backgroundStack_, true, (void)0)
VRML_BINDABLE(Fog, fogs_, fogStack_, true, (void)0)
VRML_BINDABLE(NavigationInfo, navigations_, navigationStack_, true, (void)0)
VRML_BINDABLE(Viewpoint, viewpoints_, viewpointStack_, true, newView_ = true)
#undef VRML_BINDABLE

#define VRML_KIND_LIST(K, ALL)                                                                     \
    void VrmlScene::add##K(VrmlNode* n) {                                                          \
        ALL.push_back(n);                                                                          \
    }                                                                                              \
    void VrmlScene::remove##K(VrmlNode* n) {                                                       \
        Erase(ALL, n);                                                                             \
    }
VRML_KIND_LIST(ScopedLight, scopedLights_)
VRML_KIND_LIST(Script, scripts_)
VRML_KIND_LIST(TimeSensor, timers_)
VRML_KIND_LIST(AudioClip, audioClips_)
VRML_KIND_LIST(Movie, movies_)
#undef VRML_KIND_LIST

// ---------------------------------------------------------------- events

void VrmlScene::dropEvent(VrmlEvent& e) {
    delete e.value;
    if (e.toNode)
        e.toNode->release();
    e = VrmlEvent{};
}

void VrmlScene::queueEvent(double timeStamp, VrmlField* value, VrmlNode* toNode,
                           const char* toEventIn) {
    VrmlEvent& e = events_[eventLast_];
    dropEvent(e);
    e.timeStamp = timeStamp;
    e.value = value;
    e.toNode = toNode ? toNode->retain() : nullptr;
    e.toEventInName = toEventIn ? toEventIn : "";
    e.toEventIn = e.toEventInName.c_str();
    eventLast_ = (eventLast_ + 1) % MAXEVENTS;
    if (eventLast_ == eventFirst_) {
        dropEvent(events_[eventFirst_]);
        eventFirst_ = (eventFirst_ + 1) % MAXEVENTS;
    }
}

void VrmlScene::flushEvents() {
    while (eventFirst_ != eventLast_) {
        dropEvent(events_[eventFirst_]);
        eventFirst_ = (eventFirst_ + 1) % MAXEVENTS;
    }
    eventFirst_ = eventLast_ = 0;
}

int VrmlScene::deliverEvents() {
    scriptTurn_.spent = 0;
    int delivered = 0;
    while (eventFirst_ != eventLast_) {
        if (delivered == kMaxCascade) {
            int left = queuedEvents();
            flushEvents();
            theVrmlServices->reportError(
                "Events still cause events after %d deliveries (routes in a circle?): %d queued "
                "events dropped.\n",
                kMaxCascade, left);
            break;
        }
        VrmlEvent e = std::move(events_[eventFirst_]);
        events_[eventFirst_] = VrmlEvent{};
        eventFirst_ = (eventFirst_ + 1) % MAXEVENTS;
        if (e.toNode)
            e.toNode->eventIn(e.timeStamp, e.toEventInName.c_str(), e.value);
        dropEvent(e);
        ++delivered;
    }
    theVrmlServices->endStretch();
    return delivered;
}

int VrmlScene::update(double now) {
    // A sensor may remove others (or itself) from the list while it ticks.
    List timers = timers_;
    for (VrmlNode* n : timers)
        if (std::find(timers_.begin(), timers_.end(), n) != timers_.end())
            if (VrmlNodeTimeSensor* t = n->toTimeSensor())
                t->update(now);
    return deliverEvents();
}

int VrmlScene::queuedEvents() const {
    return (eventLast_ - eventFirst_ + MAXEVENTS) % MAXEVENTS;
}
const VrmlEvent* VrmlScene::queuedEvent(int i) const {
    return i >= 0 && i < queuedEvents() ? &events_[(eventFirst_ + i) % MAXEVENTS] : nullptr;
}

void VrmlScene::queueLoadUrl(const VrmlMFString* url, const VrmlMFString* parameter) {
    if (pendingUrl_ || pendingNodes_)
        return;
    pendingUrl_ = url ? new VrmlMFString(*url) : nullptr;
    pendingParameters_ = parameter ? new VrmlMFString(*parameter) : nullptr;
}

void VrmlScene::queueReplaceNodes(const VrmlMFNode* nodes, VrmlNameTable* ns) {
    if (pendingUrl_ || pendingNodes_) {
        delete ns; // the table was handed over: one refused is not kept
        return;
    }
    pendingNodes_ = nodes ? new VrmlMFNode(*nodes) : nullptr;
    pendingScope_ = ns;
}

// ---------------------------------------------------------------- reading

namespace {
// Real worlds compress by a few times to a few tens; a bomb by a thousand.
constexpr size_t kInflateFloor = size_t(64) << 20;
constexpr double kInflateRatio = 100.0;
} // namespace

VrmlMFNode* readWRL(Doc* tryUrl, VrmlNameTable* ns) {
    if (!tryUrl)
        return nullptr;
    theVrmlServices->reportDebug("readWRL %s\n", tryUrl->url() ? tryUrl->url() : "");
    char name[4096];
    std::string path = tryUrl->localName(name, sizeof name) ? name : "";
    auto* gz = static_cast<gzFile>(tryUrl->gzopen("rb"));
    if (!gz)
        return nullptr;
    std::string text;
    // A plain file's text is its size: taken once, not grown to twice it.
    if (gzdirect(gz) && !path.empty()) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size < (std::uintmax_t(1) << 32))
            text.reserve(size_t(size));
    }
    char buf[8192];
    int n;
    bool tooLarge = false;
    while ((n = gzread(gz, buf, sizeof buf)) > 0) {
        text.append(buf, size_t(n));
        // A compressed file may inflate to any size: past a floor, the text
        // stays within a multiple of the compressed bytes read so far.
        const double read = double(std::max<z_off_t>(gzoffset(gz), 1));
        if (text.size() > kInflateFloor && double(text.size()) > kInflateRatio * read) {
            tooLarge = true;
            break;
        }
    }
    bool failed = n < 0;
    // A compressed file cut short reads as a shorter text; zlib tells it apart.
    int code = Z_OK;
    gzerror(gz, &code);
    const bool cut = !tooLarge && code == Z_BUF_ERROR;
    tryUrl->gzclose();
    if (cut) {
        theVrmlServices->reportError(
            "%s ends before its compressed stream does (%zu bytes of text read): not read\n",
            path.empty() ? "The world" : path.c_str(), text.size());
        return nullptr;
    }
    if (tooLarge) {
        theVrmlServices->reportError(
            "%s inflates to more than %.0f times its compressed size (%zu MB read): not read\n",
            path.empty() ? "The world" : path.c_str(), kInflateRatio, text.size() >> 20);
        return nullptr;
    }
    if (failed)
        std::fputs("gz input in flex scanner failed\n", stderr);
    std::unique_ptr<vrmlscene::detail::TrustScope> trust;
    if (!vrmlscene::detail::TrustScope::active())
        trust = std::make_unique<vrmlscene::detail::TrustScope>(path);
    VrmlNameTable own;
    return vrmlscene::detail::Parse(text, true, ns ? ns : &own, tryUrl);
}

VrmlMFNode* readString(const char* vrmlString, VrmlNameTable* ns) {
    if (!vrmlString)
        return nullptr;
    VrmlNameTable own;
    return vrmlscene::detail::Parse(vrmlString, false, ns ? ns : &own, nullptr);
}

VrmlMFNode* readUrl(const VrmlMFString* urls, const Doc* relative, VrmlNameTable* ns) {
    if (!urls)
        return nullptr;
    for (int i = 0; i < urls->size(); ++i) {
        const char* url = urls->get(i);
        if (!url)
            continue;
        Doc doc(url, relative);
        if (VrmlMFNode* kids = readWRL(&doc, ns))
            return kids;
        if (i + 1 < urls->size() && std::strncmp(url, "urn:", 4) != 0)
            theVrmlServices->reportWarning("Couldn't read url '%s': %s\n", url, std::strerror(0));
    }
    return nullptr;
}
