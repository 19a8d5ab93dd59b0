#include "VcEntityIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"

namespace corvane::detail {

namespace {

// Children of a node.
constexpr std::size_t kFan = 16;
// Entities kept aside before the index is built again.
constexpr std::size_t kAsideLeast = 256;
constexpr uint8_t kFinite = 1, kAside = 2;

float Down(double v) {
    float f = float(v);
    return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float Up(double v) {
    float f = float(v);
    return double(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

bool Usable(const VcMinMax& b) {
    return b.IsFinite() && b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z &&
           std::fabs(b.min.x) < 1e37 && std::fabs(b.max.x) < 1e37 && std::fabs(b.min.y) < 1e37 &&
           std::fabs(b.max.y) < 1e37 && std::fabs(b.min.z) < 1e37 && std::fabs(b.max.z) < 1e37;
}

// The box under the projection reaches into the rectangle.
bool Reaches(const DeviceProjection& p, const double r[4], float x0, float y0, float z0, float x1,
             float y1, float z1) {
    const double mx = 0.5 * (double(x0) + x1), my = 0.5 * (double(y0) + y1),
                 mz = 0.5 * (double(z0) + z1);
    const double hx = 0.5 * (double(x1) - x0), hy = 0.5 * (double(y1) - y0),
                 hz = 0.5 * (double(z1) - z0);
    const double dx = p.cx + p.u.x * mx + p.u.y * my + p.u.z * mz;
    const double rx = std::fabs(p.u.x) * hx + std::fabs(p.u.y) * hy + std::fabs(p.u.z) * hz;
    if (dx - rx > r[2] || dx + rx < r[0])
        return false;
    const double dy = p.cy - (p.v.x * mx + p.v.y * my + p.v.z * mz);
    const double ry = std::fabs(p.v.x) * hx + std::fabs(p.v.y) * hy + std::fabs(p.v.z) * hz;
    return dy - ry <= r[3] && dy + ry >= r[1];
}

} // namespace

void VcEntityIndex::Clear() {
    *this = VcEntityIndex();
}

std::size_t VcEntityIndex::Bytes() const {
    return entities_.capacity() * sizeof(VcEntity*) + boxes_.capacity() * sizeof(Box) +
           z_.capacity() * sizeof(float) + finite_.capacity() + leaves_.capacity() * 4 +
           nodes_.capacity() * sizeof(Node) + aside_.capacity() * 4 + dense_.capacity() * 4 +
           (far_.size() + more_.size()) * 32;
}

bool VcEntityIndex::InSyncWith(const VcList* list) const {
    return list && list == list_ && list->GetReshapeCount() == reshapes_ &&
           list->GetSize() == count_ &&
           aside_.size() <= std::max(kAsideLeast, entities_.size() / 8);
}

bool VcEntityIndex::Sync(const VcList* list) {
    if (!list) {
        Clear();
        return false;
    }
    const bool sameShape =
        list == list_ && list->GetReshapeCount() == reshapes_ && list->GetSize() >= count_;
    if (!sameShape) {
        Build(list);
        return true;
    }
    if (list->GetSize() > count_) {
        unsigned int* pos = last_;
        if (pos)
            list->GetNext(pos);
        else
            pos = list->GetHeadPosition();
        while (pos)
            Append(static_cast<VcEntity*>(list->GetNext(pos)));
        count_ = list->GetSize();
        last_ = list->GetTailPosition();
    }
    if (aside_.size() > std::max(kAsideLeast, entities_.size() / 8))
        Build(list);
    return true;
}

// Stores the ordinal's box; false when it has none to index.
bool VcEntityIndex::Put(uint32_t o, const VcMinMax& b) {
    if (!Usable(b)) {
        finite_[o] &= uint8_t(~kFinite);
        return false;
    }
    finite_[o] |= kFinite;
    boxes_[o] = {Down(b.min.x), Down(b.min.y), Up(b.max.x), Up(b.max.y)};
    if (z_.empty() && (b.min.z != 0.0 || b.max.z != 0.0))
        z_.assign(2 * entities_.size(), 0.0f);
    if (!z_.empty()) {
        z_[2 * o] = Down(b.min.z);
        z_[2 * o + 1] = Up(b.max.z);
    }
    return true;
}

void VcEntityIndex::Index(uint32_t o) {
    VcEntity* e = entities_[o];
    VcMinMax b;
    e->GetMBox(&b);
    Put(o, b);
    const uint32_t id = e->id;
    uint32_t* first = nullptr;
    if (id >= base_ && id - base_ < dense_.size())
        first = &dense_[id - base_];
    else
        first = &far_[id];
    if (*first == 0)
        *first = o + 1;
    else
        more_.emplace(id, o);
}

void VcEntityIndex::Append(VcEntity* e) {
    const auto o = uint32_t(entities_.size());
    entities_.push_back(e);
    boxes_.push_back({});
    finite_.push_back(0);
    if (!z_.empty())
        z_.resize(z_.size() + 2, 0.0f);
    Index(o);
    if (finite_[o] & kFinite) {
        finite_[o] |= kAside;
        aside_.push_back(o);
    }
}

void VcEntityIndex::Build(const VcList* list) {
    Clear();
    list_ = list;
    reshapes_ = list->GetReshapeCount();
    count_ = list->GetSize();
    last_ = list->GetTailPosition();
    const auto n = std::size_t(count_);
    entities_.reserve(n);
    unsigned int* pos = list->GetHeadPosition();
    uint32_t low = std::numeric_limits<uint32_t>::max(), high = 0;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        entities_.push_back(e);
        low = std::min(low, e->id);
        high = std::max(high, e->id);
    }
    boxes_.assign(n, Box{});
    finite_.assign(n, 0);
    // Identifiers come from one counter per load: dense, as a rule.
    if (n && std::size_t(high - low) < 4 * n + 1024) {
        base_ = low;
        dense_.assign(std::size_t(high - low) + 1, 0);
    }
    for (uint32_t o = 0; o < n; ++o)
        Index(o);

    // Packed in slices across x, each slice's pages along y.
    std::vector<std::pair<float, uint32_t>> keyed;
    keyed.reserve(n);
    for (uint32_t o = 0; o < n; ++o)
        if (finite_[o] & kFinite)
            keyed.emplace_back(0.5f * (boxes_[o].x0 + boxes_[o].x1), o);
    std::sort(keyed.begin(), keyed.end());
    const std::size_t pages = (keyed.size() + kFan - 1) / kFan;
    const auto slices = std::size_t(std::ceil(std::sqrt(double(pages))));
    const std::size_t perSlice = std::max<std::size_t>(1, slices) * kFan;
    for (std::size_t s = 0; s < keyed.size(); s += perSlice) {
        const auto end = keyed.begin() + std::ptrdiff_t(std::min(keyed.size(), s + perSlice));
        for (auto it = keyed.begin() + std::ptrdiff_t(s); it != end; ++it)
            it->first = 0.5f * (boxes_[it->second].y0 + boxes_[it->second].y1);
        std::sort(keyed.begin() + std::ptrdiff_t(s), end);
    }
    leaves_.reserve(keyed.size());
    for (const auto& k : keyed)
        leaves_.push_back(k.second);
    std::vector<std::pair<float, uint32_t>>().swap(keyed);

    // Level 0 over the leaves, each level over the one below, up to one node.
    auto boxOfLeaf = [&](uint32_t o) {
        const Box& b = boxes_[o];
        const float z0 = z_.empty() ? 0.0f : z_[2 * o], z1 = z_.empty() ? 0.0f : z_[2 * o + 1];
        return Node{b.x0, b.y0, z0, b.x1, b.y1, z1};
    };
    auto join = [](Node& a, const Node& b) {
        a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::min(a.z0, b.z0),
             std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::max(a.z1, b.z1)};
    };
    nodes_.reserve(pages + pages / (kFan - 1) + 2);
    levels_.push_back(0);
    for (std::size_t i = 0; i < leaves_.size(); i += kFan) {
        Node node = boxOfLeaf(leaves_[i]);
        for (std::size_t j = i + 1; j < std::min(leaves_.size(), i + kFan); ++j)
            join(node, boxOfLeaf(leaves_[j]));
        nodes_.push_back(node);
    }
    levels_.push_back(nodes_.size());
    while (levels_.back() - levels_[levels_.size() - 2] > 1) {
        const std::size_t from = levels_[levels_.size() - 2], to = levels_.back();
        for (std::size_t i = from; i < to; i += kFan) {
            Node node = nodes_[i];
            for (std::size_t j = i + 1; j < std::min(to, i + kFan); ++j)
                join(node, nodes_[j]);
            nodes_.push_back(node);
        }
        levels_.push_back(nodes_.size());
    }
}

void VcEntityIndex::Near(const DeviceProjection& p, const double r[4],
                         std::vector<VcEntity*>& out) const {
    std::vector<uint32_t> found;
    auto reaches = [&](const Node& b) { return Reaches(p, r, b.x0, b.y0, b.z0, b.x1, b.y1, b.z1); };
    auto leafReaches = [&](uint32_t o) {
        const Box& b = boxes_[o];
        const float z0 = z_.empty() ? 0.0f : z_[2 * o], z1 = z_.empty() ? 0.0f : z_[2 * o + 1];
        return (finite_[o] & kFinite) && Reaches(p, r, b.x0, b.y0, z0, b.x1, b.y1, z1);
    };
    if (levels_.size() >= 2) {
        // (level, node) pairs still to open; level 0 nodes hold leaves.
        std::vector<std::pair<std::size_t, std::size_t>> open;
        const std::size_t top = levels_.size() - 2;
        for (std::size_t i = levels_[top]; i < levels_[top + 1]; ++i)
            open.emplace_back(top, i - levels_[top]);
        while (!open.empty()) {
            const auto [level, i] = open.back();
            open.pop_back();
            if (!reaches(nodes_[levels_[level] + i]))
                continue;
            if (level == 0) {
                for (std::size_t j = i * kFan; j < std::min(leaves_.size(), (i + 1) * kFan); ++j)
                    if (!(finite_[leaves_[j]] & kAside) && leafReaches(leaves_[j]))
                        found.push_back(leaves_[j]);
                continue;
            }
            const std::size_t below = levels_[level] - levels_[level - 1];
            for (std::size_t j = i * kFan; j < std::min(below, (i + 1) * kFan); ++j)
                open.emplace_back(level - 1, j);
        }
    }
    for (uint32_t o : aside_)
        if (leafReaches(o))
            found.push_back(o);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.clear();
    out.reserve(found.size());
    for (uint32_t o : found)
        out.push_back(entities_[o]);
}

VcEntity* VcEntityIndex::Find(uint32_t id) const {
    uint32_t first = 0;
    if (id >= base_ && id - base_ < dense_.size()) {
        first = dense_[id - base_];
    } else if (auto it = far_.find(id); it != far_.end()) {
        first = it->second;
    }
    if (first == 0)
        return nullptr;
    VcEntity* e = entities_[first - 1];
    if (e->visible == 1 && e->id == id)
        return e;
    // Later holders of the same identifier, first in the list's order.
    uint32_t best = std::numeric_limits<uint32_t>::max();
    const auto range = more_.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        const VcEntity* m = entities_[it->second];
        if (it->second < best && m->visible == 1 && m->id == id)
            best = it->second;
    }
    return best == std::numeric_limits<uint32_t>::max() ? nullptr : entities_[best];
}

void VcEntityIndex::Seen(uint32_t o, const VcEntity* e, const VcMinMax& b) {
    if (o >= entities_.size() || entities_[o] != e)
        return;
    if (Usable(b) && (finite_[o] & kFinite)) {
        const Box& k = boxes_[o];
        const bool inZ = z_.empty() ? b.min.z == 0.0 && b.max.z == 0.0
                                    : b.min.z >= z_[2 * o] && b.max.z <= z_[2 * o + 1];
        if (b.min.x >= k.x0 && b.min.y >= k.y0 && b.max.x <= k.x1 && b.max.y <= k.y1 && inZ)
            return;
    }
    Put(o, b);
    if ((finite_[o] & kFinite) && !(finite_[o] & kAside)) {
        finite_[o] |= kAside;
        aside_.push_back(o);
    }
}

} // namespace corvane::detail
