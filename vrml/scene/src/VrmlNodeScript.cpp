// The Script node and the choice of its script object.
#include "vrmlscene/VrmlNodeScript.h"

#include <cstring>
#include <memory>

#include "NodeClasses.h"
#include "SceneDetail.h"
#include "js/ScriptJS.h"
#include "vrmlscene/VrmlScene.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateScript(VrmlScene* s) {
    return new VrmlNodeScript(s);
}

const VrmlNodeScript::ScriptField* Find(const VrmlNodeScript::FieldList& l, const char* name) {
    for (const auto& f : l)
        if (f.name == name)
            return &f;
    return nullptr;
}
VrmlNodeScript::ScriptField* Find(VrmlNodeScript::FieldList& l, const char* name) {
    for (auto& f : l)
        if (f.name == name)
            return &f;
    return nullptr;
}

void Store(VrmlNodeScript::ScriptField& f, const VrmlField* value) {
    delete f.value;
    f.value = value ? value->clone() : nullptr;
    f.modified = true;
}

void Clear(VrmlNodeScript::FieldList& l) {
    for (auto& f : l)
        delete f.value;
    l.clear();
}

// Each node of an SFNode or MFNode value.
template <class F> void EachNode(VrmlField* v, F f) {
    if (!v)
        return;
    if (VrmlSFNode* sf = v->toSFNode()) {
        if (sf->get())
            if (VrmlNode* n = f(sf->get()); n != sf->get())
                sf->set(n);
    } else if (VrmlMFNode* mf = v->toMFNode()) {
        for (int i = 0; i < mf->size(); ++i)
            if ((*mf)[i])
                if (VrmlNode* n = f((*mf)[i]); n != (*mf)[i])
                    mf->replace(i, n);
    }
}

} // namespace

// ---------------------------------------------------------------- script objects

VrmlScriptObject::~VrmlScriptObject() = default;

VrmlScriptObject* VrmlScriptObject::create(VrmlNodeScript* node, const VrmlMFString& url) {
    for (int i = 0; i < url.size(); ++i) {
        const char* u = url.get(i);
        if (!u)
            continue;
        if (std::strncmp(u, "javascript:", 11) == 0 || std::strncmp(u, "vrmlscript:", 11) == 0)
            return vrmlscene::jsb::NewScript(node, u + 11);
    }
    return nullptr;
}

// ---------------------------------------------------------------- the node

VrmlNodeScript::VrmlNodeScript(VrmlScene* scene) : VrmlNodeChild(scene) {
    if (scene)
        scene->addScript(this);
}

VrmlNodeScript::VrmlNodeScript(const VrmlNodeScript& o)
    : VrmlNodeChild(o), FieldHolder(o), directOutput_(o.directOutput_),
      mustEvaluate_(o.mustEvaluate_), url_(o.url_) {
    scene_ = nullptr; // a copy joins its scene when added
    for (const auto& f : o.eventIns_)
        eventIns_.push_back({f.name, nullptr, f.type, false});
    for (const auto& f : o.eventOuts_)
        eventOuts_.push_back({f.name, nullptr, f.type, false});
    for (const auto& f : o.fields_)
        fields_.push_back({f.name, f.value ? f.value->clone() : nullptr, f.type, false});
}

VrmlNodeScript::~VrmlNodeScript() {
    shutdown(theVrmlServices->currentTime());
    if (scene_)
        scene_->removeScript(this);
    delete script_;
    script_ = nullptr;
    Clear(eventIns_);
    Clear(eventOuts_);
    Clear(fields_);
}

VrmlNodeType* VrmlNodeScript::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "Script", CreateScript))
        return done;
    VrmlNodeChild::defineType(t);
    t->addExposedField("url", MFSTRING);
    t->addField("directOutput", SFBOOL);
    t->addField("mustEvaluate", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeScript::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeScript::duplicate() const {
    return new VrmlNodeScript(*this);
}

void VrmlNodeScript::cloneChildren(VrmlNameTable* table) {
    for (auto& f : fields_)
        EachNode(f.value, [table](VrmlNode* n) {
            VrmlNode* c = n->clone(table);
            return c ? c : n;
        });
}

void VrmlNodeScript::copyRoutes(VrmlNameTable* table) const {
    if (!FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(table);
    for (const auto& f : fields_)
        EachNode(f.value, [table](VrmlNode* n) {
            n->copyRoutes(table);
            return n;
        });
}

void VrmlNodeScript::addToScene(VrmlScene* scene, const char* relativeUrl) {
    theVrmlServices->reportDebug("VrmlNodeScript::%s 0x%x addToScene 0x%x\n", name(),
                                 unsigned(reinterpret_cast<std::uintptr_t>(this)),
                                 unsigned(reinterpret_cast<std::uintptr_t>(scene)));
    relativeUrl_.set(relativeUrl);
    if (scene == scene_)
        return;
    if (scene_)
        scene_->removeScript(this);
    scene_ = scene;
    // Nodes only a field of the script refers to join with it.
    for (auto& f : fields_)
        EachNode(f.value, [&](VrmlNode* n) {
            n->addToScene(scene, relativeUrl);
            return n;
        });
    if (!scene)
        return;
    initialize(theVrmlServices->currentTime());
    if (scene_ == scene)
        scene->addScript(this);
}

std::ostream& VrmlNodeScript::printFields(std::ostream& os, int indent) const {
    if (url_.size() > 0)
        printField(os, indent + 4, "url", url_);
    if (directOutput_.get())
        printField(os, indent + 4, "directOutput", directOutput_);
    if (mustEvaluate_.get())
        printField(os, indent + 4, "mustEvaluate", mustEvaluate_);
    return os;
}

void VrmlNodeScript::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "url", url_) ||
        SetTyped(this, name, v, "directOutput", directOutput_) ||
        SetTyped(this, name, v, "mustEvaluate", mustEvaluate_))
        return;
    if (ScriptField* f = Find(fields_, name)) {
        if (v.fieldType() == f->type)
            Store(*f, &v);
        else
            theVrmlServices->reportError("Invalid type (%s) for %s field of Script node.\n",
                                         v.fieldTypeName(), name);
        return;
    }
    VrmlNode::setField(name, v);
}

const VrmlField* VrmlNodeScript::fieldValue(const char* name) const {
    if (const VrmlField* f =
            First(Pick(name, "url", url_), Pick(name, "directOutput", directOutput_),
                  Pick(name, "mustEvaluate", mustEvaluate_)))
        return f;
    if (const ScriptField* f = Find(fields_, name))
        return f->value;
    if (const ScriptField* f = Find(eventOuts_, name))
        return f->value;
    return nullptr;
}

void VrmlNodeScript::addEventIn(const char* name, int type) {
    eventIns_.push_back({name, nullptr, type, false});
}
void VrmlNodeScript::addEventOut(const char* name, int type) {
    eventOuts_.push_back({name, nullptr, type, false});
}
void VrmlNodeScript::addField(const char* name, int type, const VrmlField* value) {
    fields_.push_back(
        {name, value && value->fieldType() == type ? value->clone() : nullptr, type, false});
}
int VrmlNodeScript::hasEventIn(const char* name) const {
    const ScriptField* f = Find(eventIns_, name);
    return f ? f->type : 0;
}
int VrmlNodeScript::hasEventOut(const char* name) const {
    const ScriptField* f = Find(eventOuts_, name);
    return f ? f->type : 0;
}
int VrmlNodeScript::hasField(const char* name) const {
    const ScriptField* f = Find(fields_, name);
    return f ? f->type : 0;
}
void VrmlNodeScript::setEventIn(const char* name, const VrmlField* value) {
    if (ScriptField* f = Find(eventIns_, name))
        Store(*f, value);
}
void VrmlNodeScript::setEventOut(const char* name, const VrmlField* value) {
    if (ScriptField* f = Find(eventOuts_, name))
        Store(*f, value);
}

bool VrmlNodeScript::mayRun() const {
    return scene_ && scene_->runsScripts();
}

void VrmlNodeScript::initialize(double) {
    theVrmlServices->reportDebug("Script.%s::initialize\n", name());
    if (script_)
        return;
    eventsReceived_ = 0;
    if (url_.size() == 0 || !mayRun())
        return;
    script_ = VrmlScriptObject::create(this, url_);
    if (script_)
        script_->activate(theVrmlServices->currentTime(), "initialize", 0, nullptr);
}

void VrmlNodeScript::shutdown(double timeStamp) {
    if (script_)
        script_->activate(timeStamp, "shutdown", 0, nullptr);
}

void VrmlNodeScript::eventIn(double ts, const char* eventName, const VrmlField* value) {
    if (!script_)
        initialize(ts);
    if (!script_)
        return;
    const char* name = eventName;
    if (!hasEventIn(name)) {
        if (std::strncmp(name, "set_", 4) != 0 || !hasEventIn(name + 4)) {
            VrmlNode::eventIn(ts, eventName, value);
            clearModified();
            return;
        }
        name += 4;
    }
    // What the program sends on may let this node's last holder go while
    // it runs: a hold of its own keeps it until the event is done.
    const bool held = refCount() > 0;
    if (held)
        retain();
    setEventIn(name, value);
    for (auto& f : eventOuts_)
        f.modified = false;
    VrmlSFTime stamp(ts);
    const VrmlField* args[] = {value, &stamp};
    script_->activate(ts, name, 2, args);
    // The program may have set eventOuts, each sent once with its last value.
    for (size_t i = 0; i < eventOuts_.size(); ++i)
        if (eventOuts_[i].modified && eventOuts_[i].value) {
            std::unique_ptr<VrmlField> v(eventOuts_[i].value->clone());
            std::string out = eventOuts_[i].name;
            eventOut(ts, out.c_str(), *v);
        }
    ++eventsReceived_;
    clearModified();
    if (held)
        release(); // last: it may destroy the node
}
