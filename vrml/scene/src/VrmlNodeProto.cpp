#include "vrmlscene/VrmlNodeProto.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "SceneDetail.h"
#include "vrmlscene/VrmlScene.h"

// ---------------------------------------------------------------- PROTO parts of node types

VrmlNodeType* readPROTO(const VrmlMFString* urls, const Doc* relative) {
    theVrmlServices->reportDebug("readPROTO\n");
    if (!urls)
        return nullptr;
    VrmlNameTable table;
    VrmlNodeType* found = nullptr;
    for (int i = 0; i < urls->size() && !found; ++i) {
        const char* url = urls->get(i);
        if (!url)
            continue;
        Doc doc(url, relative);
        vrmlscene::detail::LoadGuard guard(vrmlscene::detail::DocumentKey(&doc));
        if (!guard.ok())
            theVrmlServices->reportError("Refused to read '%s': it is already being read.\n",
                                         doc.url() ? doc.url() : "");
        else if (VrmlMFNode* nodes = readWRL(&doc, &table))
            delete nodes;
        const char* hash = std::strrchr(url, '#');
        found = hash ? table.findType(hash + 1) : table.firstType();
        if (found && hash)
            found->retain();
        if (found)
            found->setActualUrl(doc.url());
        else if (i + 1 < urls->size() && std::strncmp(url, "urn:", 4) != 0)
            theVrmlServices->reportWarning("Couldn't read EXTERNPROTO url '%s': %s\n", url,
                                           std::strerror(0));
    }
    return found;
}

void VrmlNodeType::fetchImplementation() {
    // An EXTERNPROTO whose body leads back to itself is read once.
    if (fetching_)
        return;
    fetching_ = true;
    VrmlNodeType* t = readPROTO(urls_, relative_);
    fetching_ = false;
    if (!t)
        return;
    delete implementation_;
    implementation_ = t->implementation_;
    t->implementation_ = nullptr;
    for (auto* list : {&eventIns_, &eventOuts_, &fields_})
        for (VrmlInterfaceEntry& e : *list)
            delete e.defaultValue;
    eventIns_ = std::move(t->eventIns_);
    eventOuts_ = std::move(t->eventOuts_);
    fields_ = std::move(t->fields_);
    t->eventIns_.clear();
    t->eventOuts_.clear();
    t->fields_.clear();
    setActualUrl(t->actualUrl());
    t->release();
}

namespace {
void NameUnnamed(std::vector<VrmlInterfaceEntry>& list, bool defaults) {
    for (VrmlInterfaceEntry& e : list)
        for (VrmlISMapping& m : e.thisIS) {
            if (!m.node)
                continue;
            if (!*m.node->name()) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "#%lx", (unsigned long)(uintptr_t)m.node);
                m.node->setName(buf);
            }
            if (defaults && e.defaultValue)
                m.node->setField(m.fieldName.c_str(), *e.defaultValue);
        }
}
} // namespace

VrmlMFNode* VrmlNodeType::getImplementationNodes() {
    if (!implementation_ && urls_)
        fetchImplementation();
    if (prepared_)
        return implementation_;
    NameUnnamed(fields_, true);
    NameUnnamed(eventIns_, false);
    NameUnnamed(eventOuts_, false);
    prepared_ = true;
    return implementation_;
}

// ---------------------------------------------------------------- instances

VrmlNodeProto::VrmlNodeProto(VrmlNodeType* nodeDef, VrmlScene* scene)
    : VrmlNode(scene), nodeType_(nodeDef->retain()) {}

VrmlNodeProto::VrmlNodeProto(const VrmlNodeProto& o)
    : VrmlNode(o), nodeType_(o.nodeType_->retain()) {
    for (const auto& f : o.fields_)
        setField(f.first.c_str(), *f.second);
}

VrmlNodeProto::~VrmlNodeProto() {
    for (auto& f : fields_)
        delete f.second;
    delete nodes_;
    delete scope_;
    nodeType_->release();
}

VrmlNode* VrmlNodeProto::duplicate() const {
    return new VrmlNodeProto(*this);
}

VrmlNode* VrmlNodeProto::firstNode() const {
    if (nodes_ && nodes_->size())
        return (*nodes_)[0];
    return nodeType_->firstNode();
}

#define VRML_PROTO_PASS(T)                                                                         \
    VrmlNode##T* VrmlNodeProto::to##T() const {                                                    \
        VrmlNode* n = firstNode();                                                                 \
        return n ? n->to##T() : nullptr;                                                           \
    }
VRML_NODE_CLASSES(VRML_PROTO_PASS)
#undef VRML_PROTO_PASS

void VrmlNodeProto::instantiate() {
    theVrmlServices->reportDebug("%s::%s instantiate\n", nodeType_->getName(), name());
    if (!nodes_) {
        VrmlMFNode* impl = nodeType_->getImplementationNodes();
        int n = impl ? impl->size() : 0;
        scope_ = new VrmlNameTable();
        for (int j = 0; j < n; ++j)
            if ((*impl)[j])
                (*impl)[j]->clearFlags();
        nodes_ = new VrmlMFNode(n, nullptr);
        for (int j = 0; j < n; ++j)
            if (VrmlNode* src = (*impl)[j])
                nodes_->replace(j, src->clone(scope_));
        {
            vrmlscene::detail::RouteCopyPass pass;
            for (int j = 0; j < n; ++j)
                if ((*impl)[j])
                    (*impl)[j]->copyRoutes(scope_);
        }
        // The copying pass marked the body's nodes: unmark them for the next.
        for (int j = 0; j < n; ++j)
            if ((*impl)[j])
                (*impl)[j]->clearFlags();
        for (const VrmlInterfaceEntry& e : nodeType_->eventIns()) {
            EventDispatch d;
            d.name = e.name;
            for (const VrmlISMapping& m : e.thisIS)
                d.targets.emplace_back(m.node ? scope_->findNode(m.node->name()) : nullptr,
                                       m.fieldName);
            eventDispatch_.push_back(std::move(d));
        }
        for (const VrmlRoute& r : routes())
            for (const VrmlInterfaceEntry& e : nodeType_->eventOuts())
                if (e.name == r.fromEventOut)
                    for (const VrmlISMapping& m : e.thisIS)
                        if (VrmlNode* copy = m.node ? scope_->findNode(m.node->name()) : nullptr)
                            copy->addRoute(m.fieldName.c_str(), r.toNode, r.toEventIn.c_str());
        for (const auto& f : fields_)
            if (const auto* is = nodeType_->fieldIS(f.first.c_str()))
                for (const VrmlISMapping& m : *is)
                    if (VrmlNode* copy = m.node ? scope_->findNode(m.node->name()) : nullptr)
                        copy->setField(m.fieldName.c_str(), *f.second);
    }
    instantiated_ = true;
}

void VrmlNodeProto::addToScene(VrmlScene* scene, const char* relativeUrl) {
    theVrmlServices->reportDebug("VrmlNodeProto::%s addToScene\n", name());
    if (instantiated_ && scene == scene_ && (scene || !joined_))
        return; // reached again through another path
    joined_ = scene != nullptr;
    scene_ = scene;
    // Instances inside instances are bounded: a PROTO whose body leads back
    // to itself (through EXTERNPROTO files) stops here.
    vrmlscene::detail::LoadGuard guard("");
    if (!guard.ok()) {
        theVrmlServices->reportError("PROTO %s nested too deeply; its body is left out.\n",
                                     nodeType_->getName());
        return;
    }
    if (!instantiated_)
        instantiate();
    theVrmlServices->reportDebug("VrmlNodeProto::%s addToScene(%d nodes)\n", name(), size());
    const char* url = nodeType_->actualUrl() ? nodeType_->actualUrl() : relativeUrl;
    for (int i = 0; i < size(); ++i)
        if (VrmlNode* n = (*nodes_)[i])
            n->addToScene(scene, url);
}

void VrmlNodeProto::accumulateTransform(VrmlNode* parent) {
    if (!instantiated_) {
        theVrmlServices->reportDebug("VrmlNodeProto::%s accumTrans before instantiation\n", name());
        instantiate();
    }
    for (int i = 0; i < size(); ++i)
        if (VrmlNode* n = (*nodes_)[i])
            n->accumulateTransform(parent);
}

void VrmlNodeProto::eventIn(double timeStamp, const char* eventName, const VrmlField* value) {
    if (!instantiated_) {
        theVrmlServices->reportDebug("VrmlNodeProto::%s eventIn before instantiation\n", name());
        instantiate();
    }
    const char* base = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;
    for (const EventDispatch& d : eventDispatch_)
        if (d.name == base || d.name == eventName) {
            for (const auto& t : d.targets)
                if (t.first)
                    t.first->eventIn(timeStamp, t.second.c_str(), value);
            return;
        }
    VrmlNode::eventIn(timeStamp, eventName, value);
}

void VrmlNodeProto::setField(const char* fieldName, const VrmlField& value) {
    for (auto& f : fields_)
        if (f.first == fieldName) {
            delete f.second;
            f.second = value.clone();
            return;
        }
    fields_.emplace_back(fieldName, value.clone());
}

const VrmlField* VrmlNodeProto::getField(const char* fieldName) const {
    for (const auto& f : fields_)
        if (f.first == fieldName)
            return f.second;
    return nullptr;
}

std::ostream& VrmlNodeProto::printFields(std::ostream& os, int) const {
    return os << "#VrmlNodeProto::printFields not implemented yet...\n";
}

void VrmlNodeProto::render(VrmlViewer* viewer) {
    if (!instantiated_) {
        theVrmlServices->reportDebug("VrmlNodeProto::%s render before instantiation\n", name());
        instantiate();
    }
    for (int i = 0; i < size(); ++i)
        if (VrmlNode* n = (*nodes_)[i])
            n->render(viewer);
    viewerObject_ = 0;
    modified_ = false;
}
