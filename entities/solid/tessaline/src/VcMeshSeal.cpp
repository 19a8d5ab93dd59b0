#include "tessaline/VcMeshSeal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcList.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcSurface.h"
#include "tessaline/VcTriSet.h"

namespace {

// A boundary side of a triangle: corner side of triangle tri to the next.
struct Side {
    int set, tri, side, a, b;
};

// A boundary vertex of a set, with its boundary neighbours.
struct Rim {
    int set, index;
    // The vertices its boundary sides lead to and come from (two but where
    // boundaries meet; past four the rest are not kept).
    int next[4] = {-1, -1, -1, -1};
    void Add(int v) {
        for (int& n : next)
            if (n < 0) {
                n = v;
                return;
            }
    }
};

// A point put on a side, at its share t of the way from a to b.
struct Insert {
    double t;
    VcPoint3D p;
    int vertex = -1; // the set's own vertex at p, if it has one
};

using Cell = std::int64_t;

Cell CellKey(long long x, long long y, long long z) {
    // 21 bits a coordinate, wrapped: two far cells may share a key, which
    // only costs a distance test.
    const auto m = [](long long v) { return static_cast<Cell>(v & 0x1FFFFF); };
    return (m(x) << 42) | (m(y) << 21) | m(z);
}

bool Indexed(const VcTriSet* s) {
    return s && s->triangleCount > 0 && s->corners.size() == 3 * size_t(s->triangleCount) &&
           s->positions.size() == size_t(s->vertexCount) && s->vertexCount > 0;
}

bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

VcPoint3D Unit(const VcPoint3D& v) {
    const double n = v.GetLength();
    return n > 0 ? v / n : v;
}

// A side by its two ends, either way round.
std::uint64_t SideKey(int a, int b) {
    return (std::uint64_t(unsigned(std::min(a, b))) << 32) | unsigned(std::max(a, b));
}

// The sides of the set's triangles that no other triangle of it shares, in
// the order of the triangles. The sides are sorted by their ends rather than
// hashed: a face's few hundred sides sort in one buffer, kept across faces.
void BoundarySides(const VcTriSet& s, int set, std::vector<Side>& out,
                   std::vector<std::pair<std::uint64_t, unsigned>>& scratch) {
    auto valid = [&](unsigned t) {
        const int* c = &s.corners[3 * size_t(t)];
        for (int k = 0; k < 3; ++k)
            if (c[k] < 0 || unsigned(c[k]) >= s.vertexCount)
                return false;
        return c[0] != c[1] && c[1] != c[2] && c[2] != c[0];
    };
    scratch.clear();
    for (unsigned t = 0; t < s.triangleCount; ++t)
        if (valid(t))
            for (unsigned k = 0; k < 3; ++k)
                scratch.emplace_back(SideKey(s.corners[3 * t + k], s.corners[3 * t + (k + 1) % 3]),
                                     3 * t + k);
    std::sort(scratch.begin(), scratch.end());
    // The lone sides, by their place among the corners.
    size_t lone = 0;
    for (size_t i = 0, j = 0; i < scratch.size(); i = j) {
        for (j = i + 1; j < scratch.size() && scratch[j].first == scratch[i].first;)
            ++j;
        if (j == i + 1)
            scratch[lone++].second = scratch[i].second;
    }
    std::sort(scratch.begin(), scratch.begin() + std::ptrdiff_t(lone),
              [](const auto& x, const auto& y) { return x.second < y.second; });
    for (size_t i = 0; i < lone; ++i) {
        const unsigned e = scratch[i].second, t = e / 3, k = e % 3;
        out.push_back({set, int(t), int(k), s.corners[e], s.corners[3 * t + (k + 1) % 3]});
    }
}

// The triangles of the set rebuilt with the points put on their sides:
// a triangle with points on one side is fanned from the corner opposite;
// with points on more, from a new vertex at its middle.
// Each insert's vertex is set to the one it became.
void Rebuild(VcTriSet& s, std::map<std::pair<int, int>, std::vector<Insert>>& on) {
    std::vector<int> corners;
    std::vector<unsigned char> marks;
    corners.reserve(s.corners.size() + 6 * on.size());
    std::map<std::tuple<double, double, double>, int> added;
    auto vertexAt = [&](const VcPoint3D& p, const VcPoint3D& n) {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        if (const auto it = added.find(key); it != added.end())
            return it->second;
        s.positions.push_back(p);
        s.vertexNormals.push_back(Unit(n));
        const int index = int(s.positions.size()) - 1;
        added.emplace(key, index);
        return index;
    };
    auto normalOf = [&](int v) {
        return size_t(v) < s.vertexNormals.size() ? s.vertexNormals[size_t(v)] : VcPoint3D();
    };
    for (unsigned t = 0; t < s.triangleCount; ++t) {
        const int c[3] = {s.corners[3 * t], s.corners[3 * t + 1], s.corners[3 * t + 2]};
        const unsigned char mark = t < s.marks.size() ? s.marks[t] : 0;
        // The polygon round the triangle, the points of each side in order.
        std::vector<int> ring;
        int sides = 0, lastSide = -1;
        for (int k = 0; k < 3; ++k) {
            ring.push_back(c[k]);
            const auto it = on.find({int(t), k});
            if (it == on.end())
                continue;
            ++sides;
            lastSide = k;
            const VcPoint3D na = normalOf(c[k]), nb = normalOf(c[(k + 1) % 3]);
            for (Insert& in : it->second) {
                if (in.vertex < 0)
                    in.vertex = vertexAt(in.p, na * (1 - in.t) + nb * in.t);
                ring.push_back(in.vertex);
            }
        }
        auto emit = [&](int a, int b, int d) {
            corners.insert(corners.end(), {a, b, d});
            marks.push_back(mark);
        };
        if (sides == 0) {
            emit(c[0], c[1], c[2]);
            continue;
        }
        if (sides == 1) {
            // Fan from the corner opposite the side, starting at the side's
            // first corner.
            const int opposite = c[(lastSide + 2) % 3];
            const auto start = std::find(ring.begin(), ring.end(), c[lastSide]) - ring.begin();
            const size_t n = ring.size();
            for (size_t i = 0; i + 1 < n; ++i) {
                const int a = ring[(size_t(start) + i) % n], b = ring[(size_t(start) + i + 1) % n];
                if (a != opposite && b != opposite)
                    emit(a, b, opposite);
            }
            continue;
        }
        const VcPoint3D& p0 = s.positions[size_t(c[0])];
        const VcPoint3D& p1 = s.positions[size_t(c[1])];
        const VcPoint3D& p2 = s.positions[size_t(c[2])];
        const int middle =
            vertexAt((p0 + p1 + p2) / 3.0, normalOf(c[0]) + normalOf(c[1]) + normalOf(c[2]));
        for (size_t i = 0; i < ring.size(); ++i)
            emit(ring[i], ring[(i + 1) % ring.size()], middle);
    }
    s.corners = std::move(corners);
    s.marks = std::move(marks);
    s.triangleCount = unsigned(s.marks.size());
    s.vertexCount = unsigned(s.positions.size());
    s.faceNormals.assign(s.triangleCount, VcPoint3D());
    s.vertexNormals.resize(s.positions.size());
    s.CalcFaceNormal(1);
}

// The triangles of a small polygon whose diagonals are the shortest in
// sum, each as three corners in the polygon's order: across a narrow band
// (a crack along a curved edge) they run from side to side, where a fan
// from one corner would cut across the curve.
std::vector<std::array<size_t, 3>> ShortestDiagonals(const std::vector<VcPoint3D>& p) {
    const size_t n = p.size();
    std::vector<std::array<size_t, 3>> out;
    if (n < 3)
        return out;
    std::vector<double> cost(n * n, 0.0);
    std::vector<size_t> pick(n * n, 0);
    for (size_t span = 2; span < n; ++span)
        for (size_t i = 0; i + span < n; ++i) {
            const size_t j = i + span;
            double best = 1e300;
            for (size_t k = i + 1; k < j; ++k) {
                const double c = cost[i * n + k] + cost[k * n + j] + (p[i] - p[k]).GetLength() +
                                 (p[k] - p[j]).GetLength();
                if (c < best) {
                    best = c;
                    pick[i * n + j] = k;
                }
            }
            cost[i * n + j] = best;
        }
    std::vector<std::pair<size_t, size_t>> todo{{0, n - 1}};
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        if (j < i + 2)
            continue;
        const size_t k = pick[i * n + j];
        out.push_back({i, k, j});
        todo.emplace_back(i, k);
        todo.emplace_back(k, j);
    }
    return out;
}

// Points by their coordinates (a zero of either sign is one).
struct Bits {
    std::uint64_t x, y, z;
    bool operator==(const Bits&) const = default;
};
struct BitsHash {
    size_t operator()(const Bits& b) const {
        return size_t(b.x * 0x9E3779B97F4A7C15ULL ^ (b.y + 0x632BE59BD9B4E019ULL) * 31 ^
                      b.z * 0xC2B2AE3D27D4EB4FULL);
    }
};
Bits BitsOf(const VcPoint3D& p) {
    auto one = [](double c) {
        std::uint64_t u = 0;
        c = c == 0.0 ? 0.0 : c;
        std::memcpy(&u, &c, sizeof u);
        return u;
    };
    return Bits{one(p.x), one(p.y), one(p.z)};
}

// A boundary side after the join: from vertex a to b of a set.
struct Piece {
    int set, a, b;
};

// Cracks the join leaves where faces sample an edge apart at a kink of it
// (a point of one face beside its neighbour's side, but with its own sides
// turned across it): a loop of at most six boundary sides of two faces or
// more that no other side meets, all within twice the tolerance of each
// other or a sliver no wider than the tolerance between two faces, is
// filled with triangles in the set of its first side. Returns the loops
// filled.
int FillCracks(const std::vector<VcTriSet*>& sets, const std::vector<Piece>& pieces, double tol) {
    constexpr size_t kMostSides = 6;
    std::unordered_map<Bits, int, BitsHash> ids;
    ids.reserve(2 * pieces.size());
    std::vector<VcPoint3D> where;
    auto idOf = [&](int set, int v) {
        const VcPoint3D& p = sets[size_t(set)]->positions[size_t(v)];
        const auto [it, fresh] = ids.emplace(BitsOf(p), int(where.size()));
        if (fresh)
            where.push_back(p);
        return it->second;
    };
    struct Ends {
        int a, b;
    };
    std::vector<Ends> ends;
    ends.reserve(pieces.size());
    std::unordered_map<std::uint64_t, int> uses;
    uses.reserve(pieces.size());
    for (const Piece& p : pieces) {
        const Ends e{idOf(p.set, p.a), idOf(p.set, p.b)};
        ends.push_back(e);
        if (e.a != e.b)
            ++uses[SideKey(e.a, e.b)];
    }
    // The sides no other side meets, by the point they leave. A crack's
    // loop runs head to tail where its faces turn alike; where they do not,
    // the walk below finds no loop, and nothing is filled.
    std::unordered_multimap<int, size_t> leaving;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (ends[i].a != ends[i].b && uses[SideKey(ends[i].a, ends[i].b)] == 1)
            leaving.emplace(ends[i].a, i);
    if (leaving.empty())
        return 0;
    std::vector<bool> used(pieces.size(), false);
    std::map<int, std::vector<std::vector<size_t>>> fills; // by set: loops of pieces
    int filled = 0;
    // A crack is small (its points within twice the tolerance of each
    // other) or narrow: between its two points farthest apart, each of its
    // two ways lies within the tolerance of the other.
    auto narrow = [&](const std::vector<size_t>& loop, double width) {
        const size_t n = loop.size();
        auto at = [&](size_t k) { return where[size_t(ends[loop[k % n]].a)]; };
        size_t i0 = 0, j0 = 1;
        double far = -1;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (const double d = (at(i) - at(j)).GetLength(); d > far) {
                    far = d;
                    i0 = i;
                    j0 = j;
                }
        auto toSide = [](const VcPoint3D& p, const VcPoint3D& a, const VcPoint3D& b) {
            const VcPoint3D d = b - a;
            const double l = d * d, t = l > 0 ? std::clamp(((p - a) * d) / l, 0.0, 1.0) : 0.0;
            return (a + d * t - p).GetLength();
        };
        // Points from `from` to `to` (loop order) near the way from `to` on
        // to `from`.
        auto near = [&](size_t from, size_t to) {
            for (size_t k = from + 1; k < to; ++k) {
                double best = 1e300;
                for (size_t m = to; m < from + n; ++m)
                    best = std::min(best, toSide(at(k), at(m), at(m + 1)));
                if (!(best <= width))
                    return false;
            }
            return true;
        };
        if (far <= 2 * width)
            return true;
        // A longer one is a sliver between two faces: one face's sides on
        // either way, each near the other's; a way out and back along one
        // face's side is a slit, not a crack.
        auto oneSet = [&](size_t from, size_t to) {
            for (size_t k = from + 1; k < to; ++k)
                if (pieces[loop[k % n]].set != pieces[loop[from % n]].set)
                    return -1;
            return pieces[loop[from % n]].set;
        };
        const int one = oneSet(i0, j0), other = oneSet(j0, i0 + n);
        return one >= 0 && other >= 0 && one != other && near(i0, j0) && near(j0, i0 + n);
    };
    for (const auto& [from, start] : leaving) {
        if (used[start])
            continue;
        std::vector<size_t> loop{start};
        bool closed = false;
        while (loop.size() <= kMostSides) {
            const int at = ends[loop.back()].b;
            if (at == ends[start].a) {
                closed = true;
                break;
            }
            const auto [lo, hi] = leaving.equal_range(at);
            size_t next = pieces.size();
            int choices = 0;
            for (auto it = lo; it != hi; ++it)
                if (!used[it->second]) {
                    next = it->second;
                    ++choices;
                }
            if (choices != 1)
                break;
            loop.push_back(next);
        }
        if (!closed || loop.size() < 3)
            continue;
        bool mixed = false;
        for (size_t i : loop)
            mixed = mixed || pieces[i].set != pieces[loop[0]].set;
        if (!mixed || !narrow(loop, tol))
            continue;
        for (size_t i : loop)
            used[i] = true;
        fills[pieces[loop[0]].set].push_back(loop);
        ++filled;
    }
    for (auto& [set, loops] : fills) {
        VcTriSet& s = *sets[size_t(set)];
        s.marks.resize(s.triangleCount, 0);
        for (const auto& loop : loops) {
            // Each corner as a vertex of this set: its own, or a copy of
            // the neighbour's.
            std::vector<int> corner;
            for (size_t i : loop) {
                const Piece& p = pieces[i];
                if (p.set == set) {
                    corner.push_back(p.a);
                    continue;
                }
                const VcTriSet& other = *sets[size_t(p.set)];
                s.positions.push_back(other.positions[size_t(p.a)]);
                s.vertexNormals.push_back(size_t(p.a) < other.vertexNormals.size()
                                              ? other.vertexNormals[size_t(p.a)]
                                              : VcPoint3D());
                corner.push_back(int(s.positions.size()) - 1);
            }
            // The loop runs the way of its faces' boundaries; the fill
            // runs against it, across the crack.
            std::vector<VcPoint3D> at;
            for (int c : corner)
                at.push_back(s.positions[size_t(c)]);
            for (const auto& [first, middle, last] : ShortestDiagonals(at)) {
                s.corners.insert(s.corners.end(), {corner[first], corner[last], corner[middle]});
                s.marks.push_back(0);
            }
        }
        s.triangleCount = unsigned(s.marks.size());
        s.vertexCount = unsigned(s.positions.size());
        s.faceNormals.assign(s.triangleCount, VcPoint3D());
        s.vertexNormals.resize(s.positions.size());
        s.CalcFaceNormal(1);
    }
    return filled;
}

// A set the join rebuilt: its first new vertex, and its triangles (those
// past them are the crack fills').
struct Rebuilt {
    int set;
    int firstNew;
    unsigned triangles;
};

// Where a face narrows to a sliver thinner than the tolerance, both its
// sides take the neighbours' points, and the triangles between them lie
// folded onto the edge the neighbours share, using each of its sides three
// times or more. Such a face's triangles thinner than the tolerance are
// dropped, a group of them beside each other at a time, where that leaves
// every side they touch used twice (or, in between them or open before,
// not at all). Returns the triangles dropped.
int DropFolds(const std::vector<VcTriSet*>& sets, const std::vector<Rebuilt>& rebuilt, double tol) {
    constexpr size_t kMostUnits = 16;
    constexpr int kMostTries = 512;
    auto corner = [&](const VcTriSet& s, unsigned t, int k) -> const VcPoint3D& {
        return s.positions[size_t(s.corners[3 * size_t(t) + size_t(k)])];
    };
    auto thin = [&](const VcTriSet& s, unsigned t) {
        const VcPoint3D &a = corner(s, t, 0), &b = corner(s, t, 1), &c = corner(s, t, 2);
        const double longest =
            std::max({(b - a).GetLength(), (c - b).GetLength(), (a - c).GetLength()});
        const double twiceArea = ((b - a) ^ (c - a)).GetLength();
        return !(longest > 0) || twiceArea < tol * longest;
    };
    // The thin triangles of the rebuilt sets, and whether they have a
    // corner the join put there.
    struct Unit {
        size_t rebuilt;
        unsigned tri;
        bool fresh;
    };
    std::vector<Unit> units;
    std::vector<std::vector<int>> unitOf(rebuilt.size());
    for (size_t r = 0; r < rebuilt.size(); ++r) {
        const VcTriSet& s = *sets[size_t(rebuilt[r].set)];
        unitOf[r].assign(rebuilt[r].triangles, -1);
        for (unsigned t = 0; t < rebuilt[r].triangles; ++t) {
            if (!Finite(corner(s, t, 0)) || !Finite(corner(s, t, 1)) || !Finite(corner(s, t, 2)) ||
                !thin(s, t))
                continue;
            bool fresh = false;
            for (int c = 0; c < 3; ++c)
                fresh = fresh || s.corners[3 * size_t(t) + size_t(c)] >= rebuilt[r].firstNew;
            unitOf[r][t] = int(units.size());
            units.push_back({r, t, fresh});
        }
    }
    if (std::none_of(units.begin(), units.end(), [](const Unit& u) { return u.fresh; }))
        return 0;

    // The corners of thin units, and the uses of the sides between them by
    // every triangle of every set.
    std::unordered_map<Bits, int, BitsHash> ids;
    VcPoint3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const Unit& u : units) {
        const VcTriSet& s = *sets[size_t(rebuilt[u.rebuilt].set)];
        for (int k = 0; k < 3; ++k) {
            const VcPoint3D& p = corner(s, u.tri, k);
            ids.emplace(BitsOf(p), int(ids.size()));
            lo = VcPoint3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = VcPoint3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    struct Use {
        int set;
        unsigned tri;
    };
    std::unordered_map<std::uint64_t, std::vector<Use>> users;
    std::vector<int> idOf;
    for (size_t i = 0; i < sets.size(); ++i) {
        if (!Indexed(sets[i]))
            continue;
        const VcTriSet& s = *sets[i];
        idOf.assign(s.positions.size(), -1);
        bool any = false;
        for (size_t v = 0; v < s.positions.size(); ++v) {
            const VcPoint3D& p = s.positions[v];
            if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
                continue;
            if (const auto it = ids.find(BitsOf(p)); it != ids.end()) {
                idOf[v] = it->second;
                any = true;
            }
        }
        if (!any)
            continue;
        for (unsigned t = 0; t < s.triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const int a = idOf[size_t(s.corners[3 * size_t(t) + size_t(k)])];
                const int b = idOf[size_t(s.corners[3 * size_t(t) + size_t((k + 1) % 3)])];
                if (a >= 0 && b >= 0 && a != b)
                    users[SideKey(a, b)].push_back({int(i), t});
            }
    }
    auto sidesOf = [&](const Unit& u, std::vector<std::uint64_t>& out) {
        const VcTriSet& s = *sets[size_t(rebuilt[u.rebuilt].set)];
        for (int k = 0; k < 3; ++k) {
            const int a = ids.at(BitsOf(corner(s, u.tri, k)));
            const int b = ids.at(BitsOf(corner(s, u.tri, (k + 1) % 3)));
            if (a != b)
                out.push_back(SideKey(a, b));
        }
    };

    std::vector<bool> dropped(units.size(), false);
    std::map<int, std::vector<bool>> gone; // by set: its triangles dropped
    int count = 0;
    for (size_t first = 0; first < units.size(); ++first) {
        if (!units[first].fresh || dropped[first])
            continue;
        const int set = rebuilt[units[first].rebuilt].set;
        const size_t r = units[first].rebuilt;
        auto unitAt = [&](const Use& use) {
            return use.set == set && use.tri < unitOf[r].size() ? unitOf[r][use.tri] : -1;
        };
        // The first side the group would leave used other than twice or not
        // at all (inside the group, or open before), and whether any is used
        // more than twice now; none when the group may go.
        auto wrongSide = [&](const std::vector<size_t>& group, bool& over) -> std::uint64_t {
            std::vector<std::uint64_t> sides;
            for (size_t g : group)
                sidesOf(units[g], sides);
            std::sort(sides.begin(), sides.end());
            over = false;
            for (size_t i = 0, j = 0; i < sides.size(); i = j) {
                for (j = i + 1; j < sides.size() && sides[j] == sides[i];)
                    ++j;
                const size_t mine = j - i, all = users[sides[i]].size(), left = all - mine;
                over = over || all > 2;
                if (left != 2 && left != 0)
                    return sides[i];
            }
            return 0;
        };
        // The units beside the first taken in, depth first, until a group
        // may go: across a side left with a use too few or too many, one
        // of this face's thin units that uses it. The tries are counted.
        int tries = 0;
        std::vector<size_t> group{first};
        std::function<bool()> search = [&]() {
            if (++tries > kMostTries)
                return false;
            bool over = false;
            const std::uint64_t side = wrongSide(group, over);
            if (side == 0)
                return over;
            if (group.size() >= kMostUnits)
                return false;
            for (const Use& use : users[side]) {
                const int u = unitAt(use);
                if (u < 0 || dropped[size_t(u)] ||
                    std::find(group.begin(), group.end(), size_t(u)) != group.end())
                    continue;
                group.push_back(size_t(u));
                if (search())
                    return true;
                group.pop_back();
            }
            return false;
        };
        const bool ok = search();
        if (!ok)
            continue;
        std::vector<bool>& mark = gone[set];
        mark.resize(sets[size_t(set)]->triangleCount, false);
        for (size_t g : group) {
            dropped[g] = true;
            mark[units[g].tri] = true;
            ++count;
            std::vector<std::uint64_t> sides;
            sidesOf(units[g], sides);
            for (std::uint64_t key : sides) {
                std::vector<Use>& all = users[key];
                for (size_t k = 0; k < all.size(); ++k)
                    if (all[k].set == set && all[k].tri == units[g].tri) {
                        all.erase(all.begin() + std::ptrdiff_t(k));
                        break;
                    }
            }
        }
    }
    for (auto& [set, mark] : gone) {
        VcTriSet& s = *sets[size_t(set)];
        std::vector<int> corners;
        std::vector<unsigned char> marks;
        corners.reserve(s.corners.size());
        for (unsigned t = 0; t < s.triangleCount; ++t)
            if (!mark[t]) {
                corners.insert(corners.end(), s.corners.begin() + std::ptrdiff_t(3 * t),
                               s.corners.begin() + std::ptrdiff_t(3 * t + 3));
                marks.push_back(t < s.marks.size() ? s.marks[t] : 0);
            }
        s.corners = std::move(corners);
        s.marks = std::move(marks);
        s.triangleCount = unsigned(s.marks.size());
        s.faceNormals.assign(s.triangleCount, VcPoint3D());
        s.CalcFaceNormal(1);
    }
    return count;
}

} // namespace

VsSealCount VgSealMeshes(const std::vector<VcTriSet*>& sets, double tol) {
    VsSealCount count;
    if (!(tol > 0.0) || !std::isfinite(tol) || sets.empty())
        return count;
    // Two points of different faces this near are one: the corners of the
    // faces round a vertex of the file, and the points of faces that sample
    // an edge alike, come within the file's rounding of each other.
    const double weld = 0.01 * tol;
    // Points that were not welded (two of one face near one of another's)
    // are apart from a corner when they are apart at all.
    const double apart = 1e-7 * tol;
    std::vector<Side> sides;
    {
        std::vector<std::pair<std::uint64_t, unsigned>> scratch;
        for (size_t i = 0; i < sets.size(); ++i)
            if (Indexed(sets[i]))
                BoundarySides(*sets[i], int(i), sides, scratch);
    }
    if (sides.empty())
        return count;
    auto at = [&](int set, int v) -> VcPoint3D& { return sets[size_t(set)]->positions[size_t(v)]; };

    // The boundary vertices and the ways their boundaries run.
    std::vector<Rim> rims;
    std::unordered_map<std::uint64_t, size_t> rimOf;
    rimOf.reserve(2 * sides.size());
    auto rim = [&](int set, int v) -> Rim& {
        const std::uint64_t key = (std::uint64_t(unsigned(set)) << 32) | unsigned(v);
        const auto [it, fresh] = rimOf.emplace(key, rims.size());
        if (fresh)
            rims.push_back({set, v});
        return rims[it->second];
    };
    for (const Side& s : sides) {
        rim(s.set, s.a).Add(s.b);
        rim(s.set, s.b).Add(s.a);
    }

    // Points of different faces within the weld distance become one: each
    // takes the position of the first met.
    {
        const double h = 4 * weld;
        // Each cell's points as a list through `after`, first to last.
        constexpr size_t kNone = ~size_t(0);
        std::unordered_map<Cell, std::pair<size_t, size_t>> grid; // first, last
        grid.reserve(rims.size());
        std::vector<size_t> after(rims.size(), kNone);
        // (point, face) pairs welded, as point * faces + face.
        std::unordered_set<std::uint64_t> taken;
        taken.reserve(rims.size());
        auto pair = [&](size_t q, int face) {
            return std::uint64_t(q) * std::uint64_t(sets.size()) + std::uint64_t(unsigned(face));
        };
        for (size_t r = 0; r < rims.size(); ++r) {
            VcPoint3D& p = at(rims[r].set, rims[r].index);
            if (!Finite(p))
                continue;
            const long long x = std::llround(p.x / h), y = std::llround(p.y / h),
                            z = std::llround(p.z / h);
            // The nearest point of another face; one that a point of this
            // face already went to is not taken again (the face would lose a
            // side of its own).
            size_t target = rims.size();
            double best = weld;
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy)
                    for (long long dz = -1; dz <= 1; ++dz) {
                        const auto it = grid.find(CellKey(x + dx, y + dy, z + dz));
                        if (it == grid.end())
                            continue;
                        for (size_t q = it->second.first; q != kNone; q = after[q]) {
                            const VcPoint3D& o = at(rims[q].set, rims[q].index);
                            const double d = (o - p).GetLength();
                            if (rims[q].set != rims[r].set && d <= best &&
                                !taken.count(pair(q, rims[r].set))) {
                                best = d;
                                target = q;
                            }
                        }
                    }
            if (target < rims.size()) {
                const VcPoint3D& o = at(rims[target].set, rims[target].index);
                // Bit for bit: a zero of either sign is one point as well.
                count.welded += std::memcmp(&p, &o, sizeof p) != 0 ? 1 : 0;
                p = o;
                taken.insert(pair(target, rims[r].set));
                continue;
            }
            const auto [it, fresh] = grid.emplace(CellKey(x, y, z), std::make_pair(r, r));
            if (!fresh) {
                after[it->second.second] = r;
                it->second.second = r;
            }
        }
    }

    // The sides in cells of about their own length, padded by the tolerance.
    std::vector<double> lengths;
    lengths.reserve(sides.size());
    for (const Side& s : sides)
        lengths.push_back((at(s.set, s.b) - at(s.set, s.a)).GetLength());
    std::nth_element(lengths.begin(), lengths.begin() + long(lengths.size() / 2), lengths.end());
    const double h = std::max({lengths[lengths.size() / 2], 2 * tol, 1e-12});
    // The cells each side reaches, padded by the tolerance, as (cell, side)
    // pairs in order: a side of a few cells by its box, a long one by the
    // cells round points a cell apart along it.
    std::vector<std::pair<Cell, std::uint32_t>> grid;
    grid.reserve(8 * sides.size());
    auto cellOf = [&](double c) { return std::llround(std::floor(c / h)); };
    for (size_t i = 0; i < sides.size(); ++i) {
        const VcPoint3D &a = at(sides[i].set, sides[i].a), &b = at(sides[i].set, sides[i].b);
        if (!Finite(a) || !Finite(b))
            continue;
        const size_t from = grid.size();
        const double length = (b - a).GetLength();
        if (length <= 2 * h) {
            const long long x0 = cellOf(std::min(a.x, b.x) - tol),
                            x1 = cellOf(std::max(a.x, b.x) + tol);
            const long long y0 = cellOf(std::min(a.y, b.y) - tol),
                            y1 = cellOf(std::max(a.y, b.y) + tol);
            const long long z0 = cellOf(std::min(a.z, b.z) - tol),
                            z1 = cellOf(std::max(a.z, b.z) + tol);
            for (long long x = x0; x <= x1; ++x)
                for (long long y = y0; y <= y1; ++y)
                    for (long long z = z0; z <= z1; ++z)
                        grid.emplace_back(CellKey(x, y, z), std::uint32_t(i));
        } else {
            const long long steps =
                std::min<long long>(std::llround(std::ceil(length / h)), 1 << 16);
            for (long long k = 0; k <= steps; ++k) {
                const VcPoint3D q = a + (b - a) * (double(k) / double(steps));
                const long long x = cellOf(q.x), y = cellOf(q.y), z = cellOf(q.z);
                for (long long dx = -1; dx <= 1; ++dx)
                    for (long long dy = -1; dy <= 1; ++dy)
                        for (long long dz = -1; dz <= 1; ++dz)
                            grid.emplace_back(CellKey(x + dx, y + dy, z + dz), std::uint32_t(i));
            }
        }
        // A side meets each of its cells once (its box's cells are).
        if (length > 2 * h) {
            std::sort(grid.begin() + long(from), grid.end());
            grid.erase(std::unique(grid.begin() + long(from), grid.end()), grid.end());
        }
    }
    std::sort(grid.begin(), grid.end());

    // Whether the boundary of rim point r runs the way of d there (a point
    // of an edge that only meets a side at a corner does not).
    auto runsAlong = [&](const Rim& r, const VcPoint3D& p, const VcPoint3D& d, double length) {
        for (int n : r.next) {
            if (n < 0)
                break;
            const VcPoint3D e = at(r.set, n) - p;
            const double el = e.GetLength();
            if (el > 0 && std::fabs((e * d) / (el * length)) >= 0.9)
                return true;
        }
        return false;
    };
    // Where rim point r lies beside side s, along it: its share t of the way
    // from the side's first corner, and the side's length. A neighbour's
    // side within the tolerance; the face's own side that does not end at
    // the point within the weld distance (a joint of the face's cells: a
    // cut through a hole ends on a side it does not split).
    auto beside = [&](const Rim& r, const Side& s, double& t, double& length) {
        const bool own = s.set == r.set;
        if (own && (s.a == r.index || s.b == r.index))
            return false;
        const VcPoint3D& p = at(r.set, r.index);
        const VcPoint3D &a = at(s.set, s.a), &b = at(s.set, s.b);
        const VcPoint3D d = b - a;
        length = d.GetLength();
        if (!(length > 2 * apart))
            return false;
        t = ((p - a) * d) / (length * length);
        return t >= 0 && t <= 1 && (a + d * t - p).GetLength() <= (own ? weld : tol) &&
               runsAlong(r, p, d, length);
    };
    // The sides each rim point lies beside, in the order of the points: the
    // point's pairs start at first[r].
    std::vector<std::uint32_t> near;
    std::vector<size_t> first(rims.size() + 1, 0);
    for (size_t ri = 0; ri < rims.size(); ++ri) {
        first[ri] = near.size();
        const Rim& r = rims[ri];
        const VcPoint3D& p = at(r.set, r.index);
        if (!Finite(p))
            continue;
        const Cell here = CellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z));
        const auto from = std::lower_bound(grid.begin(), grid.end(), std::make_pair(here, 0u));
        for (auto g = from; g != grid.end() && g->first == here; ++g) {
            double t = 0, length = 0;
            if (beside(r, sides[g->second], t, length))
                near.push_back(g->second);
        }
    }
    first[rims.size()] = near.size();

    // The points each side of each set takes.
    std::vector<std::map<std::pair<int, int>, std::vector<Insert>>> on(sets.size());
    auto putOn = [&](size_t ri, bool own) {
        const Rim& r = rims[ri];
        const VcPoint3D p = at(r.set, r.index);
        for (size_t k = first[ri]; k < first[ri + 1]; ++k) {
            const Side& s = sides[near[k]];
            double t = 0, length = 0;
            if ((s.set == r.set) != own || !beside(r, s, t, length) || t * length <= apart ||
                (1 - t) * length <= apart)
                continue;
            auto& list = on[size_t(s.set)][{s.tri, s.side}];
            const bool known = std::any_of(list.begin(), list.end(), [&](const Insert& in) {
                return (in.p - p).GetLength() <= apart;
            });
            if (!known)
                list.push_back({t, p, own ? r.index : -1});
        }
    };
    // The faces' own joints first, while they lie on their sides: the
    // point keeps its vertex, wherever it moves next.
    for (size_t ri = 0; ri < rims.size(); ++ri)
        putOn(ri, true);

    // Two faces that sample an edge apart may each hold a point just past
    // the other's along it (a point of one face's chord a hair from the
    // other's vertex, a chord's sagitta across): put on each other's sides,
    // the two would run in opposite orders and leave a crack. A point that
    // near a neighbour's vertex along the way, within the tolerance across,
    // is that vertex.
    {
        const double hair = 0.05 * tol;
        std::set<std::pair<std::pair<int, int>, int>> taken; // (vertex, face) pairs
        std::set<std::pair<int, int>> targets;               // (face, vertex)
        for (size_t ri = 0; ri < rims.size(); ++ri) {
            const Rim& r = rims[ri];
            const Side* best = nullptr;
            bool toB = false;
            double closest = hair;
            for (size_t k = first[ri]; k < first[ri + 1]; ++k) {
                const Side& s = sides[near[k]];
                double t = 0, length = 0;
                if (s.set == r.set || !beside(r, s, t, length))
                    continue;
                // On a side not much longer than that, the point is no
                // nearer one end than the other.
                const double along = std::min(t, 1 - t) * length;
                if (along > apart && along <= closest && along <= 0.25 * length) {
                    closest = along;
                    best = &s;
                    toB = t > 0.5;
                }
            }
            if (!best)
                continue;
            const int v = toB ? best->b : best->a;
            // A point others were moved onto stays where it is: moved on
            // in turn, the points round a short edge would change places.
            if (targets.count({r.set, r.index}) || !taken.insert({{best->set, v}, r.set}).second)
                continue;
            targets.insert({best->set, v});
            at(r.set, r.index) = at(best->set, v);
            ++count.welded;
        }
    }

    // Every boundary point of a face that lies on a neighbour's side, along
    // it, goes onto it.
    for (size_t ri = 0; ri < rims.size(); ++ri)
        putOn(ri, false);
    std::vector<Rebuilt> rebuilt;
    for (size_t i = 0; i < sets.size(); ++i) {
        if (on[i].empty())
            continue;
        for (auto& [where, list] : on[i]) {
            std::sort(list.begin(), list.end(),
                      [](const Insert& x, const Insert& y) { return x.t < y.t; });
            count.inserted += int(list.size());
        }
        const int firstNew = int(sets[i]->positions.size());
        Rebuild(*sets[i], on[i]);
        rebuilt.push_back({int(i), firstNew, sets[i]->triangleCount});
    }

    // The boundary as the join left it: each side split at the points it
    // took.
    std::vector<Piece> pieces;
    pieces.reserve(sides.size() + size_t(count.inserted));
    for (const Side& s : sides) {
        const auto& taken = on[size_t(s.set)];
        const auto it = taken.find({s.tri, s.side});
        if (it == taken.end()) {
            pieces.push_back({s.set, s.a, s.b});
            continue;
        }
        int from = s.a;
        for (const Insert& in : it->second) {
            pieces.push_back({s.set, from, in.vertex});
            from = in.vertex;
        }
        pieces.push_back({s.set, from, s.b});
    }
    count.filled = FillCracks(sets, pieces, tol);
    count.dropped = DropFolds(sets, rebuilt, tol);
    return count;
}

namespace {

void SealList(VcList* entities, double tol, VsSealCount& total) {
    if (!entities)
        return;
    std::vector<VcTriSet*> sets;
    unsigned int* pos = entities->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(entities->GetNext(pos));
        if (!e || e->visible != 1)
            continue;
        if (auto* face = dynamic_cast<VcSurface*>(e)) {
            for (int i = 0; VcFacetList* mesh = face->GetMesh(i); ++i) {
                unsigned int* t = mesh->triSets.GetHeadPosition();
                while (t)
                    sets.push_back(static_cast<VcTriSet*>(mesh->triSets.GetNext(t)));
            }
            continue;
        }
        SealList(e->GetEntList(), tol, total);
    }
    const VsSealCount c = VgSealMeshes(sets, tol);
    total.inserted += c.inserted;
    total.welded += c.welded;
    total.filled += c.filled;
    total.dropped += c.dropped;
}

} // namespace

VsSealCount VgSealListMeshes(VcList* entities, VcGL* gl) {
    VsSealCount total;
    if (gl)
        SealList(entities, gl->GetCurWinDrawTol(), total);
    return total;
}

namespace {

// The document's meshing pass ends with its faces closed along their edges.
void SealDocument(VcFile* document, VcGL* gl) {
    if (document)
        VgSealListMeshes(document->entList, gl);
}

// Set while this library is loaded: a plug-in that brought it in may be
// unloaded, and the kernel must not call into what is gone.
struct SealsMeshPasses {
    SealsMeshPasses() { VgSetMeshPassHook(&SealDocument); }
    ~SealsMeshPasses() { VgSetMeshPassHook(nullptr); }
    SealsMeshPasses(const SealsMeshPasses&) = delete;
    SealsMeshPasses& operator=(const SealsMeshPasses&) = delete;
};
const SealsMeshPasses kSealsMeshPasses;

} // namespace
