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

} // namespace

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
    if (2 * (positions_.size() + 1) > table_.size())
        Grow();
    if (exact_)
        cells_.emplace_back(cx, cy, cz);
    positions_.push_back(p);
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
    exact_ = false;
}
