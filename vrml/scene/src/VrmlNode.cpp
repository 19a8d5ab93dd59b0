/*
 * Holds the base behaviour of scene nodes, the type descriptions they are made from, the name
 * tables that find both, and the reporting service they share. A type found through a table makes
 * a node with newNode, and a node named with a table is registered there, which holds a reference
 * to it. Events leave through eventOut into the scene's queue, and eventIn turns them into
 * setField calls according to what the type declares. Copying needs clone first and copyRoutes
 * after it, because routes are rebuilt by looking up the copies by name. The visited marks left by
 * clone must be cleared before the next copying pass.
 */
#include "vrmlscene/VrmlNode.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <unordered_set>

#include "SceneDetail.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlScene.h"

// ---------------------------------------------------------------- services

namespace {
// Built on the first call, so services can be reached even while other static objects are still
// being constructed.
VrmlServices& DefaultServices() {
    static VrmlServices s;
    return s;
}
VrmlServices* gServices = nullptr;
} // namespace

VrmlServices::~VrmlServices() = default;
VrmlServices* VrmlServices::instance() {
    return gServices ? gServices : &DefaultServices();
}
// Returns what instance() answered before the change, so with nothing installed the caller gets
// the default object, not null. Passing null brings the default back. The pointer is stored as
// given and is not deleted here, so an installed object has to outlive its use.
VrmlServices* VrmlServices::install(VrmlServices* s) {
    VrmlServices* old = instance();
    gServices = s;
    return old;
}

// Formats into a stack buffer first and allocates only when the text does not fit. The first pass
// works on a copy of ap because vsnprintf uses up the list it reads, and the second pass still
// needs the original. A formatting failure gives an empty string.
std::string VrmlServices::format(const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminator, so 1023 characters still fit the buffer, while a text of 1024
    // goes to the second pass. That pass needs room for the terminator, which the resize then cuts
    // off again.
    if (size_t(n) < sizeof buf)
        return std::string(buf, size_t(n));
    std::string s(size_t(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(size_t(n));
    return s;
}

void VrmlServices::write(const char* text) {
    std::fputs(text, stderr);
}

// Seconds since the clock's epoch, cut to whole milliseconds. Whole seconds and the rest are
// converted apart: 1500 ms gives 1 + 500 * 0.001 = 1.5.
double VrmlServices::currentTime() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return double(ms / 1000) + double(ms % 1000) * 0.001;
}

// A message's kind: its first line, each run of digits one mark.
void VrmlServices::emit(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    std::string kind;
    for (size_t i = 0; i < line.size() && kind.size() < 200; ++i)
        if (line[i] < '0' || line[i] > '9')
            kind += line[i];
        else if (kind.empty() || kind.back() != '#')
            kind += '#';
    Kind& k = kinds_[kind];
    // The first kShownOfAKind messages of a kind are written in full, later ones are only counted.
    // The equality test below holds once per kind, so a kind enters held_ a single time, with the
    // first suppressed line as its sample.
    if (++k.met <= kShownOfAKind) {
        write(text.c_str());
        return;
    }
    if (k.met == kShownOfAKind + 1) {
        k.first = line;
        held_.push_back(kind);
    }
}

// Writes one summary line for each kind that had messages held back, in the order in which the
// kinds first passed the limit. The number given is what was suppressed, the count met less those
// already shown.
void VrmlServices::endStretch() {
    std::vector<std::string> held;
    held.swap(held_);
    for (const std::string& kind : held) {
        const Kind& k = kinds_[kind];
        write(("(" + std::to_string(k.met - kShownOfAKind) + " more like this: " + k.first + ")\n")
                  .c_str());
    }
    // Cleared only after the loop, which still reads counts and sample lines from it. From here
    // each kind is again shown in full up to the limit.
    kinds_.clear();
}

void VrmlServices::reportError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(format(fmt, ap));
    va_end(ap);
}
void VrmlServices::reportWarning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit("Warning: " + format(fmt, ap));
    va_end(ap);
}
// Drops a notice equal to the one just before it: A, A, B, A passes on A, B, A. The comparison is
// made on the text cut to 1023 characters, and the newline is added here, so callers leave it out.
void VrmlServices::reportNotice(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = format(fmt, ap).substr(0, 1023);
    va_end(ap);
    if (s != lastNotice_)
        emit(s + "\n");
    lastNotice_ = s;
}
// Debug messages are discarded without being formatted, though callers still evaluate the
// arguments they pass.
void VrmlServices::reportDebug(const char*, ...) {}
const char* VrmlServices::fetchUrl(const char*) {
    return nullptr;
}
void VrmlServices::deleteFile(const char* path) {
    if (path)
        std::remove(path);
}

// ---------------------------------------------------------------- nodes

VrmlNode::VrmlNode(VrmlScene* scene) : scene_(scene), modified_(true) {}
// A copy starts outside any scene and marked modified. Name and routes are not taken over: clone
// sets the name and copyRoutes rebuilds the routes against the copied nodes.
VrmlNode::VrmlNode(const VrmlNode&) : scene_(nullptr), modified_(true) {}

VrmlNode::~VrmlNode() {
    // The table looks the node up by its name, so this has to come before the name is freed.
    if (name_ && scene_ && scene_->nameTable())
        scene_->nameTable()->removeNodeName(this);
    delete[] name_;
}

// May delete the node, so the caller must not touch it afterwards unless it holds another
// reference.
void VrmlNode::release() {
    if (--refCount_ == 0)
        delete this;
}

VrmlNodeType* VrmlNode::nodeType() const {
    return nullptr;
}
void VrmlNode::cloneChildren(VrmlNameTable*) {}

// Stores its own copy of the text. Null and "" both leave the node unnamed and unregistered. The
// name is set before addNodeName is called, since the table files the node under what name()
// returns.
void VrmlNode::setName(const char* name, VrmlNameTable* table) {
    delete[] name_;
    name_ = nullptr;
    if (name && *name) {
        size_t n = std::strlen(name) + 1;
        name_ = new char[n];
        std::memcpy(name_, name, n);
        if (table)
            table->addNodeName(this);
    }
}

// Marks the scene as well, so a change in one node can be noticed without walking the tree.
void VrmlNode::setModified() {
    modified_ = true;
    if (scene_)
        scene_->setModified();
}

// Copies the node and then, through cloneChildren, what lies below it. A named node met a second
// time in the same pass is answered with the copy already filed in the table, so two uses of one
// node stay two uses of one copy. Returns null if duplicate() yields nothing.
VrmlNode* VrmlNode::clone(VrmlNameTable* table) {
    if (visited_)
        return table->findNode(name());
    VrmlNode* copy = duplicate();
    if (!copy)
        return nullptr;
    if (name_)
        copy->setName(name_, table);
    // The mark goes on the original, and both it and the copy's table entry are in place before
    // the children are cloned. A path leading back here then finds the copy instead of recursing
    // without end.
    visited_ = true;
    copy->cloneChildren(table);
    return copy;
}

// Runs on the original and adds the routes to its copy, found by name in the table. A route is
// carried over only if both ends are named and their copies are found, so this has to wait until
// the whole body is cloned.
void VrmlNode::copyRoutes(VrmlNameTable* table) const {
    VrmlNode* copy = name_ ? table->findNode(name_) : nullptr;
    if (!copy)
        return;
    for (const VrmlRoute& r : routes()) {
        const char* to = r.toNode->name();
        if (*to)
            if (VrmlNode* dest = table->findNode(to))
                copy->addRoute(r.fromEventOut.c_str(), dest, r.toEventIn.c_str());
    }
}

namespace {

// Below this many routes a search of them is cheaper than their keys.
constexpr size_t kRoutesSearched = 16;

// The newline between the parts keeps them from running together: without it, parts such as "a"
// and "bc" could give the same text as "ab" and "c". The node counts by its address, not by its
// name.
std::string RouteKey(const std::string& from, const VrmlNode* to, const std::string& toEventIn) {
    return from + '\n' + std::to_string(reinterpret_cast<std::uintptr_t>(to)) + '\n' + toEventIn;
}

} // namespace

// Adds a route unless the same three parts are already present, and keeps routes in the order they
// were added. toNode is stored as a plain pointer.
void VrmlNode::addRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn) {
    if (routeKeys_) {
        if (!routeKeys_->insert(RouteKey(fromEventOut, toNode, toEventIn)).second)
            return;
    } else {
        for (const VrmlRoute& r : routes_)
            if (r.toNode == toNode && r.fromEventOut == fromEventOut && r.toEventIn == toEventIn)
                return;
        // Reached when the 16th route is about to be added: the 15 present are keyed, then the new
        // one. From then on routeKeys_ must mirror routes_ exactly, and it stays in use even if
        // deletions bring the count back down.
        if (routes_.size() + 1 >= kRoutesSearched) {
            routeKeys_ = std::make_unique<std::unordered_set<std::string>>();
            for (const VrmlRoute& r : routes_)
                routeKeys_->insert(RouteKey(r.fromEventOut, r.toNode, r.toEventIn));
            routeKeys_->insert(RouteKey(fromEventOut, toNode, toEventIn));
        }
    }
    routes_.push_back(VrmlRoute{fromEventOut, toNode, toEventIn});
}

// Removes the one match, if there is one; addRoute lets no second copy in, so the search can stop
// there.
void VrmlNode::deleteRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn) {
    for (auto it = routes_.begin(); it != routes_.end(); ++it)
        if (it->toNode == toNode && it->fromEventOut == fromEventOut &&
            it->toEventIn == toEventIn) {
            // Without this a deleted route could not be added again, because its key would still
            // count as a duplicate. It must come before the erase below, which ends the strings it
            // reads.
            if (routeKeys_)
                routeKeys_->erase(RouteKey(it->fromEventOut, toNode, it->toEventIn));
            routes_.erase(it);
            return;
        }
}

// Queues one event per matching route, each with its own clone of the value, instead of calling
// the target here. A node that is in no scene sends nothing.
void VrmlNode::eventOut(double timeStamp, const char* eventOut, const VrmlField& value) {
    for (const VrmlRoute& r : routes())
        if (r.fromEventOut == eventOut && scene_)
            scene_->queueEvent(timeStamp, value.clone(), r.toNode, r.toEventIn.c_str());
}

void VrmlNode::addToScene(VrmlScene* scene, const char*) {
    scene_ = scene;
}

std::ostream& VrmlNode::printFields(std::ostream& os, int) const {
    VrmlNodeType* t = nodeType();
    // The text starts with # and so is a comment in the written file. The newline ends that
    // comment before print adds the closing brace.
    return os << "# Error: " << (t ? t->getName() : "") << "::printFields unimplemented.\n";
}

bool VrmlNode::isModified() const {
    return modified_;
}
void VrmlNode::clearFlags() {
    visited_ = false;
}

// For an exposed field "set_translation" and "translation" both lead to base "translation": the
// field is set, then "translation_changed" is sent on. A plain field with a matching eventIn is
// set without sending anything. A null value, an absent type or an undeclared name ends in the
// error report.
void VrmlNode::eventIn(double timeStamp, const char* eventName, const VrmlField* value) {
    VrmlNodeType* t = nodeType();
    const char* base = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;
    if (t && value && t->hasExposedField(base)) {
        setField(base, *value);
        eventOut(timeStamp, (std::string(base) + "_changed").c_str(), *value);
        setModified();
    } else if (t && value && t->hasEventIn(eventName) && t->hasField(base)) {
        setField(base, *value);
        setModified();
    } else {
        theVrmlServices->reportError("Error: unhandled eventIn %s::%s.%s\n", t ? t->getName() : "",
                                     name(), eventName);
    }
}

void VrmlNode::setField(const char* fieldName, const VrmlField&) {
    VrmlNodeType* t = nodeType();
    theVrmlServices->reportError("%s::setField: no such field (%s)", t ? t->getName() : "",
                                 fieldName);
}

const VrmlField* VrmlNode::getField(const char* fieldName) const {
    VrmlNodeType* t = nodeType();
    theVrmlServices->reportError("%s::getField: no such field (%s)", t ? t->getName() : "",
                                 fieldName);
    return nullptr;
}

// Reads the current value behind an eventOut. For "translation_changed" the suffix is taken off
// and an exposed field "translation" is read; failing that, the full name is tried as a declared
// eventOut. Names are examined up to 255 characters, and an unknown one gives null without a
// report.
const VrmlField* VrmlNode::getEventOut(const char* eventOutName) const {
    VrmlNodeType* t = nodeType();
    if (!t || !eventOutName)
        return nullptr;
    std::string b(eventOutName, strnlen(eventOutName, 255));
    if (b.size() > 8 && b.compare(b.size() - 8, 8, "_changed") == 0)
        b.resize(b.size() - 8);
    if (t->hasExposedField(b.c_str()))
        return getField(b.c_str());
    if (t->hasEventOut(eventOutName))
        return getField(eventOutName);
    return nullptr;
}

void VrmlNode::render(VrmlViewer*) {
    modified_ = false;
}
void VrmlNode::accumulateTransform(VrmlNode*) {}
VrmlNode* VrmlNode::getParentTransform() {
    return nullptr;
}
// Passes the request up the parent transforms. A node without a parent ends the climb by writing
// the identity matrix, so m is filled even outside any transform.
void VrmlNode::inverseTransform(double m[4][4]) {
    if (VrmlNode* p = getParentTransform())
        p->inverseTransform(m);
    else
        VrmlMatIdentity(m);
}
void VrmlNode::inverseTransform(VrmlViewer* v) {
    if (VrmlNode* p = getParentTransform())
        p->inverseTransform(v);
}

std::ostream& VrmlNode::print(std::ostream& os, int indent) const {
    // A node reached again while it is printed (a USE inside its own body)
    // is written by name only.
    if (vrmlscene::detail::PrintGuard guard(this); !guard.first()) {
        return os << std::string(size_t(indent), ' ') << "USE " << name();
    }
    VrmlNodeType* t = nodeType();
    os << std::string(size_t(indent), ' ');
    if (name_)
        os << "DEF " << name_ << ' ';
    os << (t ? t->getName() : "") << " { ";
    printFields(os, indent + 4);
    return os << " }";
}

std::ostream& VrmlNode::printField(std::ostream& os, int indent, const char* name,
                                   const VrmlField& f) const {
    os << '\n' << std::string(size_t(indent), ' ') << name << ' ';
    return f.print(os);
}

std::ostream& operator<<(std::ostream& os, const VrmlNode& n) {
    return n.print(os, 0);
}

VrmlNodeType* VrmlNodeChild::defineType(VrmlNodeType* t) {
    return t;
}
VrmlNodeType* VrmlNodeTexture::defineType(VrmlNodeType* t) {
    return t;
}
void VrmlNodeTexture::addToScene(VrmlScene* scene, const char* relativeUrl) {
    scene_ = scene;
    relativeUrl_.set(relativeUrl);
}

// ---------------------------------------------------------------- node types

VrmlNodeType::VrmlNodeType(const char* name, VrmlNodeCreator creator)
    : name_(name ? name : "<unnamed type>"), creator_(creator) {}

// The type owns these objects and the default values, which setFieldDefault made as clones.
VrmlNodeType::~VrmlNodeType() {
    delete scope_;
    delete urls_;
    delete actualUrl_;
    delete relative_;
    delete implementation_;
    for (auto* list : {&eventIns_, &eventOuts_, &fields_})
        for (VrmlInterfaceEntry& e : *list)
            delete e.defaultValue;
}

void VrmlNodeType::release() {
    if (--refCount_ == 0)
        delete this;
}

namespace {
void Add(std::vector<VrmlInterfaceEntry>& list, const char* name, int type) {
    VrmlInterfaceEntry e;
    e.name = name;
    e.type = type;
    list.push_back(std::move(e));
}
// The answer serves both as a yes and as the field type, so 0 means absent and no entry may be
// declared with type 0.
int Has(const std::vector<VrmlInterfaceEntry>& list, const char* name) {
    for (const VrmlInterfaceEntry& e : list)
        if (e.name == name)
            return e.type;
    return 0;
}
} // namespace

void VrmlNodeType::addEventIn(const char* name, int type) {
    Add(eventIns_, name, type);
}
void VrmlNodeType::addEventOut(const char* name, int type) {
    Add(eventOuts_, name, type);
}
void VrmlNodeType::addField(const char* name, int type, const VrmlField* dflt) {
    Add(fields_, name, type);
    if (dflt)
        setFieldDefault(name, dflt);
}
// An exposed field is stored as three entries of one type: "children" gives the field "children",
// the eventIn "set_children" and the eventOut "children_changed". hasExposedField recognises it by
// these three, as no separate flag is kept.
void VrmlNodeType::addExposedField(const char* name, int type, const VrmlField* dflt) {
    addField(name, type, dflt);
    addEventIn(("set_" + std::string(name)).c_str(), type);
    addEventOut((std::string(name) + "_changed").c_str(), type);
}

// Stores a clone, so the caller keeps its value. A second default is reported but still replaces
// the first, and null leaves the field without one. The field must have been added before.
void VrmlNodeType::setFieldDefault(const char* name, const VrmlField* value) {
    for (VrmlInterfaceEntry& e : fields_)
        if (e.name == name) {
            if (e.defaultValue) {
                theVrmlServices->reportError("Default for field %s of %s already set.", name,
                                             name_.c_str());
                delete e.defaultValue;
            }
            e.defaultValue = value ? value->clone() : nullptr;
            return;
        }
    theVrmlServices->reportError("setFieldDefault for field %s of %s failed: no such field.", name,
                                 name_.c_str());
}

// Null means either that there is no such field or that it has no default; hasField tells the two
// apart.
const VrmlField* VrmlNodeType::fieldDefault(const char* name) const {
    for (const VrmlInterfaceEntry& e : fields_)
        if (e.name == name)
            return e.defaultValue;
    return nullptr;
}

int VrmlNodeType::hasEventIn(const char* name) const {
    return Has(eventIns_, name);
}
int VrmlNodeType::hasEventOut(const char* name) const {
    return Has(eventOuts_, name);
}
int VrmlNodeType::hasField(const char* name) const {
    return Has(fields_, name);
}
// All three entries must be present with the same type. A field whose "set_" eventIn has another
// type is therefore treated as not exposed.
int VrmlNodeType::hasExposedField(const char* name) const {
    int t = hasField(name);
    if (t && hasEventIn(("set_" + std::string(name)).c_str()) == t &&
        hasEventOut((std::string(name) + "_changed").c_str()) == t)
        return t;
    return 0;
}

// A type with a creator function makes its own class of node; one without is instanced as a
// VrmlNodeProto that refers back to this type.
VrmlNode* VrmlNodeType::newNode(VrmlScene* scene) {
    if (creator_)
        return creator_(scene);
    return new VrmlNodeProto(this, scene);
}

void VrmlNodeType::addNodes(const std::vector<VrmlNode*>& nodes) {
    // A body of many nodes is taken whole: no search of the list per node.
    std::vector<VrmlNode*> all;
    if (implementation_)
        all.assign(implementation_->get(), implementation_->get() + implementation_->size());
    // Seeded with the nodes already held, so duplicates are dropped both against those and within
    // the new list. Nulls are skipped and the order of first appearance is kept.
    std::unordered_set<const VrmlNode*> present(all.begin(), all.end());
    for (VrmlNode* n : nodes)
        if (n && present.insert(n).second)
            all.push_back(n);
    if (all.empty())
        return;
    delete implementation_;
    implementation_ = new VrmlMFNode(int(all.size()), all.data());
}

// Records that an interface name stands for a field of a node in the body. The break leaves only
// the inner loop, so a name declared in several of the lists gets a mapping in each; an undeclared
// name is ignored.
void VrmlNodeType::addIS(const char* isFieldName, VrmlNode* implNode, const char* implFieldName) {
    VrmlNodeType* t = implNode ? implNode->nodeType() : nullptr;
    theVrmlServices->reportDebug("%s::addIS(%s, %s::%s.%s)\n", name_.c_str(), isFieldName,
                                 t ? t->getName() : "", implNode ? implNode->name() : "",
                                 implFieldName);
    for (auto* list : {&fields_, &eventIns_, &eventOuts_})
        for (VrmlInterfaceEntry& e : *list)
            if (e.name == isFieldName) {
                e.thisIS.push_back(VrmlISMapping{implNode, implFieldName});
                break;
            }
}

// The result points into the entry itself, so adding another field may move the entries and leave
// the pointer dangling.
const std::vector<VrmlISMapping>* VrmlNodeType::fieldIS(const char* fieldName) const {
    for (const VrmlInterfaceEntry& e : fields_)
        if (e.name == fieldName)
            return &e.thisIS;
    return nullptr;
}

VrmlNode* VrmlNodeType::firstNode() {
    return implementation_ && implementation_->size() ? (*implementation_)[0] : nullptr;
}

// The new table hangs below parent, so type lookups go on outward from it, while findNode looks
// only in the table it is called on.
void VrmlNodeType::setScope(VrmlNameTable* parent) {
    delete scope_;
    scope_ = new VrmlNameTable(parent);
}

// Has no effect once the type has an implementation. Otherwise both arguments are copied, and null
// clears the stored one.
void VrmlNodeType::setUrl(VrmlMFString* url, const Doc* relative) {
    if (implementation_)
        return;
    delete urls_;
    urls_ = url ? static_cast<VrmlMFString*>(url->clone()) : nullptr;
    delete relative_;
    relative_ = relative ? new Doc(relative) : nullptr;
}

void VrmlNodeType::setActualUrl(const char* url) {
    delete actualUrl_;
    actualUrl_ = url ? new VrmlSFString(url) : nullptr;
}

// ---------------------------------------------------------------- name tables

VrmlNameTable::VrmlNameTable(VrmlNameTable* parent) : parent_(parent) {
    vrmlscene::detail::LiveTables(+1);
    // Makes the built-in types with the first table, ahead of any lookup.
    builtins();
}

VrmlNameTable::~VrmlNameTable() {
    // Taken out first: a node destroyed here removes its name from the
    // table it belongs to, which may be this one.
    std::vector<VrmlNode*> nodes;
    nodes.swap(nodes_);
    // With this empty, a removeNodeName call from a node dying below returns at its first lookup
    // and does not touch the containers being taken down.
    named_.clear();
    // From the last: as read, a node holds only nodes named before it,
    // which are still held here, so a long chain of USEs ends a link at a
    // time rather than in a recursion as deep as the chain.
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n)
        (*n)->release();
    for (VrmlNodeType* t : types_)
        t->release();
    vrmlscene::detail::LiveTables(-1);
}

// The first definition wins. findType also searches the parents and the built-in types, so a name
// taken there is refused here too. The table keeps its own reference to an accepted type.
void VrmlNameTable::addNodeType(VrmlNodeType* t) {
    if (findType(t->getName())) {
        theVrmlServices->reportWarning("PROTO %s already defined\n", t->getName());
        return;
    }
    types_.push_back(t->retain());
    typeNamed_.emplace(t->getName(), t);
}

// Searches this table, then each parent outward, then the built-in types. No reference is added
// for the caller.
VrmlNodeType* VrmlNameTable::findType(const char* name) const {
    if (!name)
        return nullptr;
    for (const VrmlNameTable* s = this; s; s = s->parent_)
        if (auto it = s->typeNamed_.find(name); it != s->typeNamed_.end())
            return it->second;
    for (VrmlNodeType* t : builtins())
        if (std::strcmp(t->getName(), name) == 0)
            return t;
    return nullptr;
}

// Unlike findType, this returns an added reference, which the caller has to release.
VrmlNodeType* VrmlNameTable::firstType() {
    return types_.empty() ? nullptr : types_.front()->retain();
}

// Several nodes may share a name: nodes_ holds the reference to each, while named_ lists them in
// order of arrival, and findNode returns the earliest still listed.
void VrmlNameTable::addNodeName(VrmlNode* n) {
    nodes_.push_back(n->retain());
    named_[n->name()].push_back(n);
}

void VrmlNameTable::removeNodeName(VrmlNode* n) {
    // Most nodes that end are of another table: they cost no search here.
    auto named = named_.find(n->name());
    if (named == named_.end() || !std::erase(named->second, n))
        return;
    if (named->second.empty())
        named_.erase(named);
    int count = 0;
    for (auto it = nodes_.begin(); it != nodes_.end();)
        if (*it == n) {
            it = nodes_.erase(it);
            ++count;
        } else {
            ++it;
        }
    // The node may be in its own destructor (its count is 0 then): only a
    // live node is released.
    if (count && n->refCount() > 0)
        n->release();
}

VrmlNode* VrmlNameTable::findNode(const char* name) const {
    if (!name)
        return nullptr;
    auto named = named_.find(name);
    return named == named_.end() ? nullptr : named->second.front();
}

const std::vector<VrmlNodeType*>& VrmlNameTable::builtins() {
    // Made once and kept for the life of the process: every later table and
    // node of every load reaches them.
    static std::vector<VrmlNodeType*>* list = [] {
        auto* l = new std::vector<VrmlNodeType*>;
        // Must not construct a VrmlNameTable: its constructor calls builtins() and would enter
        // this initialisation again before it is finished.
        vrmlscene::detail::RegisterBuiltins(*l);
        for (VrmlNodeType* t : *l)
            t->retain();
        return l;
    }();
    return *list;
}
