/*
 * Implements the Group node, which keeps a list of children and passes scene membership, copying,
 * routes and parent transforms down to them. Children come in through addChildren, which filters
 * the list and connects what is new, or through setField, which stores the list whole. As a node
 * can be reached along several paths, the walks for joining, route copying, transforms and flags
 * each stop at a group they have already dealt with. That state is set before the children are
 * visited, and the order matters.
 */
#include "vrmlscene/VrmlNodeGroup.h"

#include <cstring>
#include <unordered_set>
#include <vector>
#include <ostream>

#include "SceneDetail.h"
#include "vrmlscene/VrmlNodeProto.h"
#include "vrmlscene/VrmlScene.h"

namespace {
VrmlNode* CreateGroup(VrmlScene* s) {
    return new VrmlNodeGroup(s);
}
} // namespace

// With null it returns the shared Group type, built on the first call. With a type passed in, it
// adds the group's interface to that one, so another node type can take it over.
VrmlNodeType* VrmlNodeGroup::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (!t) {
        if (st)
            return st;
        t = st = new VrmlNodeType("Group", CreateGroup);
    }
    VrmlNodeChild::defineType(t);
    t->addEventIn("addChildren", MFNODE);
    t->addEventIn("removeChildren", MFNODE);
    t->addExposedField("children", MFNODE);
    t->addField("bboxCenter", SFVEC3F);
    t->addField("bboxSize", SFVEC3F);
    return t;
}

VrmlNodeType* VrmlNodeGroup::nodeType() const {
    return defineType(nullptr);
}

// A size of -1 -1 -1 stands for "not given", and printFields leaves it out.
VrmlNodeGroup::VrmlNodeGroup(VrmlScene* scene) : VrmlNodeChild(scene), bboxSize_(-1, -1, -1) {}

// The copy first lists the same child nodes as the original; cloneChildren then swaps in their
// copies. Scene membership and the parent transform are not taken over.
VrmlNodeGroup::VrmlNodeGroup(const VrmlNodeGroup& o)
    : VrmlNodeChild(o), bboxCenter_(o.bboxCenter_), bboxSize_(o.bboxSize_), children_(o.children_),
      relative_(o.relative_) {}

VrmlNodeGroup::~VrmlNodeGroup() = default;

VrmlNode* VrmlNodeGroup::duplicate() const {
    return new VrmlNodeGroup(*this);
}

VrmlNode* VrmlNodeGroup::childAt(int index) const {
    return index >= 0 && index < children_.size() ? children_[index] : nullptr;
}

// Called on the copy, so the entries read here are still the original's children. Where clone
// returns null, the entry stays as it was.
void VrmlNodeGroup::cloneChildren(VrmlNameTable* table) {
    for (int i = 0; i < children_.size(); ++i)
        if (VrmlNode* c = children_[i])
            if (VrmlNode* copy = c->clone(table))
                children_.replace(i, copy);
}

void VrmlNodeGroup::copyRoutes(VrmlNameTable* table) const {
    // Asked before anything else, so a refused group copies neither its own routes nor those below
    // it.
    if (!vrmlscene::detail::FirstRouteCopy(this))
        return;
    VrmlNode::copyRoutes(table);
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i])
            children_[i]->copyRoutes(table);
}

// Tells whether addToScene would change nothing. joined_ is needed beside scene_ because the
// constructor already sets scene_, at a time when the children have not been told. A null URL and
// an empty one count as equal.
bool VrmlNodeGroup::joinedAgain(VrmlScene* scene, const char* relativeUrl) const {
    const char* mine = relative_.get();
    if (!scene)
        return !scene_ && !joined_; // detached already
    return joined_ && scene == scene_ &&
           std::strcmp(mine ? mine : "", relativeUrl ? relativeUrl : "") == 0;
}

void VrmlNodeGroup::addToScene(VrmlScene* scene, const char* relativeUrl) {
    if (joinedAgain(scene, relativeUrl))
        return;
    // Set, like scene_ and relative_, before the loop over the children, so a path leading back to
    // this group is stopped by joinedAgain. A null scene detaches the group and everything below
    // it.
    joined_ = scene != nullptr;
    scene_ = scene;
    theVrmlServices->reportDebug("VrmlNodeGroup::addToScene( %s )\n",
                                 relativeUrl ? relativeUrl : "<null>");
    relative_.set(relativeUrl);
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i])
            children_[i]->addToScene(scene, relative_.get());
}

std::ostream& VrmlNodeGroup::printFields(std::ostream& os, int indent) const {
    const float* c = bboxCenter_.get();
    if (c[0] != 0 || c[1] != 0 || c[2] != 0)
        printField(os, indent + 4, "bboxCenter", bboxCenter_);
    const float* s = bboxSize_.get();
    if (s[0] != -1 || s[1] != -1 || s[2] != -1)
        printField(os, indent + 4, "bboxSize", bboxSize_);
    if (children_.size() > 0)
        printField(os, indent + 4, "children", children_);
    return os;
}

// A change anywhere below counts as a change of the group; the search ends at the first one found.
bool VrmlNodeGroup::isModified() const {
    if (modified_)
        return true;
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i] && children_[i]->isModified())
            return true;
    return false;
}

// Only nodes a copying pass went through are marked, and their marked
// children with them: nodes left unmarked end the walk.
void VrmlNodeGroup::clearFlags() {
    if (!visited_)
        return;
    // Cleared before going down, so a group reached again through another path returns at once.
    visited_ = false;
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i])
            children_[i]->clearFlags();
}

// With children A, B and the list B, C, C, only C is new: the result is A, B, C, and only C is
// connected to the scene. A refused entry is reported and skipped, and the rest of the list still
// goes in.
void VrmlNodeGroup::addChildren(const VrmlMFNode& children) {
    // Whole lists are added at once: a world of many top-level nodes must
    // not cost a search of the children per node.
    std::vector<VrmlNode*> all(children_.get(), children_.get() + children_.size());
    std::unordered_set<const VrmlNode*> present(all.begin(), all.end());
    std::vector<VrmlNode*> added;
    vrmlscene::detail::CycleProbe cycle(this);
    for (int i = 0; i < children.size(); ++i) {
        VrmlNode* child = children[i];
        VrmlNodeProto* p = child ? child->toProto() : nullptr;
        // Null entries pass. A PROTO instance of size 0 passes as well, though it does not present
        // itself as a child node.
        bool accepted = !child || child->toChild() || (p && p->size() == 0);
        if (!accepted) {
            VrmlNodeType* t = child->nodeType();
            theVrmlServices->reportError(
                "Error: Attempt to add a %s node as a child of a %s node.\n", t ? t->getName() : "",
                nodeType()->getName());
            continue;
        }
        if (child && cycle.closes(child)) {
            theVrmlServices->reportError("Error: %s node %s cannot be a child of itself.\n",
                                         nodeType()->getName(), name());
            continue;
        }
        if (!present.insert(child).second)
            continue;
        all.push_back(child);
        added.push_back(child);
    }
    if (added.empty())
        return;
    // The list is stored before the new children are connected, so they already belong to the
    // group when their addToScene runs. Only the added ones are told, as the others were connected
    // earlier.
    children_ = VrmlMFNode(int(all.size()), all.data());
    for (VrmlNode* child : added)
        if (child) {
            child->addToScene(scene_, relative_.get());
            child->accumulateTransform(parentTransform_);
        }
    setModified();
}

// Entries that are not children change nothing, and the group is marked modified only if its size
// really changed.
void VrmlNodeGroup::removeChildren(const VrmlMFNode& children) {
    int before = children_.size();
    for (int i = 0; i < children.size(); ++i)
        children_.removeNode(children[i]);
    if (children_.size() != before)
        setModified();
}

void VrmlNodeGroup::removeChildren() {
    // All at once (released from the last), not a search of the list per
    // child.
    children_ = VrmlMFNode();
    setModified();
}

void VrmlNodeGroup::eventIn(double timeStamp, const char* eventName, const VrmlField* value) {
    if (!value)
        return;
    // These two events have no field behind them, so the base class would report them as
    // unhandled. Other names, "set_children" among them, go on to it.
    bool add = std::strcmp(eventName, "addChildren") == 0;
    bool remove = std::strcmp(eventName, "removeChildren") == 0;
    if (add || remove) {
        const VrmlMFNode* list = value->toMFNode();
        if (!list)
            theVrmlServices->reportError("VrmlNodeGroup.%s %s eventIn invalid field type.\n",
                                         name(), eventName);
        else if (add)
            addChildren(*list);
        else
            removeChildren(*list);
        return;
    }
    VrmlNode::eventIn(timeStamp, eventName, value);
}

void VrmlNodeGroup::setField(const char* fieldName, const VrmlField& v) {
    const char* expected = nullptr;
    if (std::strcmp(fieldName, "bboxCenter") == 0 || std::strcmp(fieldName, "bboxSize") == 0) {
        if (const VrmlSFVec3f* f = v.toSFVec3f()) {
            (fieldName[4] == 'C' ? bboxCenter_ : bboxSize_) = *f;
            return;
        }
        expected = "SFVec3f";
    } else if (std::strcmp(fieldName, "children") == 0) {
        if (const VrmlMFNode* f = v.toMFNode()) {
            // One child that would close a cycle refuses the whole list, and the old children
            // stay. addChildren differs in skipping just the offending entry.
            if (vrmlscene::detail::CycleProbe(this).closes(*f)) {
                theVrmlServices->reportError("Error: %s node %s cannot be a child of itself.\n",
                                             nodeType()->getName(), name());
                return;
            }
            children_ = *f;
            return;
        }
        expected = "MFNode";
    } else {
        VrmlNode::setField(fieldName, v);
        return;
    }
    theVrmlServices->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n",
                                 v.fieldTypeName(), fieldName, nodeType()->getName(), expected);
}

void VrmlNodeGroup::render(VrmlViewer*) {
    // Drawing goes through the viewer interface, which nothing implements
    // yet; the group keeps no viewer object.
    viewerObject_ = 0;
    modified_ = false;
}

void VrmlNodeGroup::accumulateTransform(VrmlNode* parent) {
    // The flag is needed because parentTransform_ may be null before the first pass: a first call
    // with a null parent would otherwise look finished and never reach the children.
    if (accumulated_ && parent == parentTransform_)
        return; // reached again through another path
    accumulated_ = true;
    parentTransform_ = parent;
    // A group adds no transform of its own, so its children get the same parent it was given.
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i])
            children_[i]->accumulateTransform(parent);
}

VrmlNode* VrmlNodeGroup::getParentTransform() {
    return parentTransform_;
}
