#pragma once
// A document's index of one entity list: where each entity lies (a packed
// tree of boxes, the entities in the list's order) and which entity has which
// identifier. Built in one go; entities added at the list's tail are taken in
// as they come, entities seen moving (their box reported outside the one
// indexed) are kept aside and tested one by one, and any other change of the
// list builds it again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "corvane/VcMinMax.h"
#include "corvane/VcPoint3D.h"

class VcEntity;
class VcFile;
class VcGL;
class VcList;

namespace corvane::detail {

// Model to device: x = cx + ux . p, y = cy - vy . p (orthographic views).
struct DeviceProjection {
    VcPoint3D u, v; // the view's axes over the size of a pixel
    double cx = 0.0, cy = 0.0;
};

class VcEntityIndex {
public:
    // The index up to date with list: taken in when only appends happened
    // since, built again otherwise. False for a null list.
    bool Sync(const VcList* list);
    // The entities whose indexed box may reach into the device rectangle
    // (left, top, right, bottom) under the projection, in list order.
    void Near(const DeviceProjection& p, const double rect[4], std::vector<VcEntity*>& out) const;
    // The first visible entity with the identifier, or null. The index must
    // be in sync.
    VcEntity* Find(uint32_t id) const;
    // The box of the entity at position `ordinal` of the list as a walk over
    // the list sees it: an entity that left its indexed box is kept aside.
    void Seen(uint32_t ordinal, const VcEntity* entity, const VcMinMax& box);
    // The next walk over the list may tell positions to Seen.
    bool InSyncWith(const VcList* list) const;
    void Clear();
    // Bytes held, for the index's own accounting.
    std::size_t Bytes() const;

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Node {
        float x0, y0, z0, x1, y1, z1;
    };
    void Build(const VcList* list);
    void Append(VcEntity* entity);
    void Index(uint32_t ordinal);
    bool Put(uint32_t ordinal, const VcMinMax& box);

    const VcList* list_ = nullptr;
    unsigned long long reshapes_ = 0;
    int count_ = 0;
    unsigned int* last_ = nullptr; // the list's last node indexed
    std::vector<VcEntity*> entities_;
    std::vector<Box> boxes_; // by ordinal; empty for an entity without a finite box
    std::vector<float> z_;   // z0, z1 by ordinal, once an entity leaves z = 0
    std::vector<uint8_t> finite_;
    // The tree: leaf ordinals in the packed order, then the nodes level by
    // level (each node over kFan of the level below), the root level last.
    std::vector<uint32_t> leaves_;
    std::vector<Node> nodes_;
    std::vector<std::size_t> levels_; // first node of each level, and the end
    std::vector<uint32_t> aside_;     // ordinals appended or moved since the build
    // Identifiers: the first ordinal (plus one) of each, densely from base_
    // where they are dense, in far_ otherwise; later holders in more_.
    uint32_t base_ = 0;
    std::vector<uint32_t> dense_;
    std::unordered_map<uint32_t, uint32_t> far_;
    std::unordered_multimap<uint32_t, uint32_t> more_;
};

// The view's orthographic projection; false for a perspective view.
bool ProjectionOf(VcGL& gl, DeviceProjection* p);
// In a selection pass that InitDisplayForPicking began: the entities of the
// document's draw list near its rectangle, in list order; false (out
// untouched) outside such a pass or where the index cannot tell.
bool NearPick(VcGL* gl, VcFile* doc, std::vector<VcEntity*>& out);

} // namespace corvane::detail
