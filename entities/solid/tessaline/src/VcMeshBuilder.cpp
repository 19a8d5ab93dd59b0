#include "tessaline/VcMeshBuilder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "TlMesh.h"
#include "tessaline/VcTriSet.h"
#include "tessaline/VcVtx.h"

namespace {

// The cells of the grid as VcVtx::Compare tells them apart: -0 is 0 and every
// not-a-number is one value.
uint64_t Key(double c) {
    if (std::isnan(c))
        return 0x7ff8000000000000ull;
    if (c == 0.0)
        return 0;
    uint64_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
}

bool SameKey(double a, double b) {
    return Key(a) == Key(b);
}

size_t Hash(double x, double y, double z) {
    uint64_t h = Key(x) * 0x9e3779b97f4a7c15ull;
    h ^= Key(y) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
    h ^= Key(z) + 0x94d049bb133111ebull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 29));
}

// Blocks of a hundred grid cells a side. A vertex the merge may take lies
// within a cell and a tolerance of the point on each axis, well inside the
// reach; past a million the tolerance's own slack grows too large, and
// every point is searched for in full. Vertices a little farther out are
// marked all the same, for the points near that bound.
constexpr double kBlock = 1e-5;
constexpr double kReach = 3e-7;
constexpr double kBlocked = 1e6;
constexpr double kMarked = 2e6;

uint64_t BlockKey(long long x, long long y, long long z) {
    // 21 bits an axis, wrapped: two far blocks may share a key, which only
    // costs a full search.
    const auto m = [](long long v) { return uint64_t(v) & 0x1FFFFFull; };
    return (1ull << 63) | (m(x) << 42) | (m(y) << 21) | m(z);
}

size_t BlockSlot(uint64_t key, size_t mask) {
    return size_t((key * 0x9e3779b97f4a7c15ull) >> 20) & mask;
}

bool Within(const VcPoint3D& p, double bound) {
    return std::fabs(p.x) <= bound && std::fabs(p.y) <= bound && std::fabs(p.z) <= bound;
}

} // namespace

bool VcMeshBuilder::MayHaveNear(const VcPoint3D& p) const {
    if (!Within(p, kBlocked))
        return true;
    if (blocks_.empty())
        return false;
    const size_t mask = blocks_.size() - 1;
    const double c[3] = {p.x, p.y, p.z};
    long long lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = (long long)std::floor((c[i] - kReach) / kBlock);
        hi[i] = (long long)std::floor((c[i] + kReach) / kBlock);
    }
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) {
                const uint64_t key = BlockKey(x, y, z);
                for (size_t at = BlockSlot(key, mask); blocks_[at] != 0; at = (at + 1) & mask)
                    if (blocks_[at] == key)
                        return true;
            }
    return false;
}

void VcMeshBuilder::RehashBlocks(size_t slots) {
    std::vector<unsigned long long> old(slots, 0);
    old.swap(blocks_);
    const size_t mask = blocks_.size() - 1;
    for (const uint64_t key : old)
        if (key != 0) {
            size_t at = BlockSlot(key, mask);
            while (blocks_[at] != 0)
                at = (at + 1) & mask;
            blocks_[at] = key;
        }
}

void VcMeshBuilder::Mark(const VcPoint3D& p) {
    if (!Within(p, kMarked))
        return;
    if (2 * (blockCount_ + 1) > blocks_.size())
        RehashBlocks(blocks_.empty() ? 32 : 2 * blocks_.size());
    const uint64_t key =
        BlockKey((long long)std::floor(p.x / kBlock), (long long)std::floor(p.y / kBlock),
                 (long long)std::floor(p.z / kBlock));
    const size_t mask = blocks_.size() - 1;
    size_t at = BlockSlot(key, mask);
    for (; blocks_[at] != 0; at = (at + 1) & mask)
        if (blocks_[at] == key)
            return;
    blocks_[at] = key;
    ++blockCount_;
}

void VcMeshBuilder::Reserve(size_t vertices, size_t triangles) {
    positions_.reserve(vertices);
    corners_.reserve(3 * triangles);
    size_t slots = 16;
    while (slots < 2 * vertices)
        slots *= 2;
    if (slots > table_.size()) {
        table_.assign(slots, 0);
        for (size_t i = 0; i < positions_.size(); ++i)
            Insert(int(i));
    }
    if (slots > blocks_.size())
        RehashBlocks(slots);
}

int VcMeshBuilder::Find(double x, double y, double z) const {
    if (table_.empty())
        return -1;
    const size_t mask = table_.size() - 1;
    for (size_t at = Hash(x, y, z) & mask;; at = (at + 1) & mask) {
        const int held = table_[at];
        if (held == 0)
            return -1;
        const VcPoint3D c = Cell(held - 1);
        if (SameKey(c.x, x) && SameKey(c.y, y) && SameKey(c.z, z))
            return held - 1;
    }
}

void VcMeshBuilder::Insert(int index) {
    const VcPoint3D c = Cell(index);
    const size_t mask = table_.size() - 1;
    size_t at = Hash(c.x, c.y, c.z) & mask;
    while (table_[at] != 0)
        at = (at + 1) & mask;
    table_[at] = index + 1;
}

VcPoint3D VcMeshBuilder::Cell(int index) const {
    if (size_t(index) < cells_.size())
        return cells_[size_t(index)];
    const VcPoint3D& p = positions_[size_t(index)];
    return {VcVtx::SnapToGrid(p.x), VcVtx::SnapToGrid(p.y), VcVtx::SnapToGrid(p.z)};
}

void VcMeshBuilder::Grow() {
    const size_t slots = table_.empty() ? 16 : 2 * table_.size();
    table_.assign(slots, 0);
    for (size_t i = 0; i < positions_.size(); ++i)
        Insert(int(i));
}

int VcMeshBuilder::Merge(const VcPoint3D& p) {
    // As the set's search tree merges: the vertex of the point's own cell;
    // else the nearest within the tolerance among the cells around it, met
    // in the tree's order (x, then y, then z), the first of equal distance.
    const double cx = VcVtx::SnapToGrid(p.x), cy = VcVtx::SnapToGrid(p.y),
                 cz = VcVtx::SnapToGrid(p.z);
    int found = Find(cx, cy, cz);
    if (found >= 0)
        return found;
    if (!MayHaveNear(p))
        return Append(p, cx, cy, cz);
    const double zs[3] = {VcVtx::SnapToGrid(cz - 1e-7), cz, VcVtx::SnapToGrid(cz + 1e-7)};
    double best = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const double x = VcVtx::SnapToGrid(cx + dx * 1e-7),
                         y = VcVtx::SnapToGrid(cy + dy * 1e-7);
            for (int k = 0; k < 3; ++k) {
                if (k > 0 && SameKey(zs[k], zs[k - 1]))
                    continue;
                const int at = Find(x, y, zs[k]);
                if (at < 0)
                    continue;
                const VcPoint3D& q = positions_[size_t(at)];
                if (!tl::WithinTolerance(p.x, q.x) || !tl::WithinTolerance(p.y, q.y) ||
                    !tl::WithinTolerance(p.z, q.z))
                    continue;
                const double distance = (q - p).GetLength();
                if (found < 0 || distance < best) {
                    found = at;
                    best = distance;
                }
            }
        }
    if (found >= 0)
        return found;
    return Append(p, cx, cy, cz);
}

int VcMeshBuilder::Append(const VcPoint3D& p, double cx, double cy, double cz) {
    if (2 * (positions_.size() + 1) > table_.size())
        Grow();
    if (exact_)
        cells_.emplace_back(cx, cy, cz);
    positions_.push_back(p);
    Mark(p);
    Insert(int(positions_.size() - 1));
    return int(positions_.size() - 1);
}

void VcMeshBuilder::Add(VcPoint3D a, VcPoint3D b, VcPoint3D c) {
    for (VcPoint3D* p : {&a, &b, &c}) {
        VcVtx::SnapToGrid(*p);
        corners_.push_back(Merge(*p));
    }
}

void VcMeshBuilder::AddExact(const VcPoint3D (&p)[3], const VcPoint3D (&n)[3]) {
    // The cells of positions kept as given are kept beside them: the table
    // would snap them again at every probe.
    if (!exact_ && positions_.empty())
        exact_ = true;
    for (int k = 0; k < 3; ++k) {
        const size_t before = positions_.size();
        corners_.push_back(Merge(p[k]));
        if (positions_.size() > before)
            normals_.push_back(n[k]);
    }
}

void VcMeshBuilder::MoveInto(VcTriSet& set) {
    std::vector<int>().swap(table_);
    const bool normals = !normals_.empty() && normals_.size() == positions_.size();
    set.TakeIndexed(std::move(positions_), std::move(corners_));
    if (normals)
        set.vertexNormals = std::move(normals_);
    positions_.clear();
    normals_.clear();
    corners_.clear();
    std::vector<VcPoint3D>().swap(cells_);
    std::vector<unsigned long long>().swap(blocks_);
    blockCount_ = 0;
    exact_ = false;
}
