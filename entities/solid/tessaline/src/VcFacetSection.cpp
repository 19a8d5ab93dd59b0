// The plane section of a facet list.
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "corvane/VcList.h"
#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"
#include "TlSection.h"

namespace {

constexpr double kOnPlane = 1e-8;

struct Values {
    double h[3];
    bool finite;
};

Values PlaneValues(const VcPoint3D* corner, const double* plane) {
    Values v{};
    v.finite = true;
    for (int i = 0; i < 3; ++i) {
        const VcPoint3D& p = corner[i];
        const double f = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
        v.finite = v.finite && std::isfinite(f);
        v.h[i] = std::fabs(f) < kOnPlane ? 0.0 : f;
    }
    return v;
}

int Sign(double v) {
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

short Classify(const VcPoint3D* triangle, const double* plane, const Values& v) {
    if (!v.finite)
        return 11; // nothing of it can be placed
    const double h0 = v.h[0], h1 = v.h[1], h2 = v.h[2];
    // Corners in the plane: whatever the rounding of the stored normal, the
    // triangle lies in it and borders no kept region of its own.
    if (h0 == 0.0 && h1 == 0.0 && h2 == 0.0)
        return 10;
    VcPoint3D n(plane[0], plane[1], plane[2]);
    const double length = n.GetLength();
    if (length > 0.0)
        n = n / length;
    const double along = triangle[0] * n;
    if (along == 1.0 || along == -1.0) {
        if (h0 == 0.0 || h1 == 0.0 || h2 == 0.0)
            return 10;
        return h0 > 0.0 ? 11 : 12;
    }
    // The sign of the product h0 h1 h2, without forming it.
    const int s0 = Sign(h0), s1 = Sign(h1), s2 = Sign(h2);
    const int product = s0 * s1 * s2;
    if (product > 0) {
        if (s0 * s1 <= 0)
            return 8;
        return h0 <= 0.0 ? 7 : 11;
    }
    if (product < 0) {
        if (s0 * s1 <= 0)
            return 6;
        return h0 > 0.0 ? 5 : 12;
    }
    if (s0 == 0) {
        if (s1 == 0)
            return h2 <= 0.0 ? 43 : 3;
        // The edge p0 p2 in the plane: kept with its line only when p1 lies
        // below, as for the other two edges.
        if (s2 == 0)
            return h1 < 0.0 ? 42 : 3;
        if (s1 * s2 <= 0)
            return 21;
        return h2 > 0.0 ? 1 : 2;
    }
    if (s1 == 0) {
        if (s2 == 0)
            return h0 <= 0.0 ? 41 : 3;
        if (s2 * s0 <= 0)
            return 22;
        return h0 > 0.0 ? 1 : 2;
    }
    if (s1 * s0 <= 0)
        return 23;
    return h1 > 0.0 ? 1 : 2;
}

// The cut of one triangle. Crossings are taken from the plane values of
// both ends, the lower end (by coordinates) first, so that the two
// triangles of an edge find the very same point.
struct PlaneCut {
    short code = 11;
    std::vector<VcPoint3D> kept; // three corners per piece
    bool hasLine = false;
    bool alongEdge = false; // the line is an edge of the triangle
    VcPoint3D lineStart, lineEnd;
};

PlaneCut CutTriangle(const VcPoint3D* triangle, const double* plane) {
    const VcPoint3D* p = triangle + 1;
    const Values v = PlaneValues(p, plane);
    PlaneCut cut;
    cut.code = Classify(triangle, plane, v);
    const double* h = v.h;
    auto X = [&](int i, int j) {
        if (tl::LexLess(p[j], p[i]))
            std::swap(i, j);
        const double t = h[i] / (h[i] - h[j]);
        return p[i] + (p[j] - p[i]) * t;
    };
    auto piece = [&](const VcPoint3D& a, const VcPoint3D& b, const VcPoint3D& c) {
        cut.kept.insert(cut.kept.end(), {a, b, c});
    };
    auto line = [&](const VcPoint3D& a, const VcPoint3D& b, bool edge = false) {
        cut.hasLine = true;
        cut.alongEdge = edge;
        cut.lineStart = a;
        cut.lineEnd = b;
    };
    switch (cut.code) {
    case 12:
    case 2:
        piece(p[0], p[1], p[2]);
        break;
    case 41:
        piece(p[0], p[1], p[2]);
        line(p[1], p[2], true);
        break;
    case 42:
        piece(p[0], p[1], p[2]);
        line(p[0], p[2], true);
        break;
    case 43:
        piece(p[0], p[1], p[2]);
        line(p[0], p[1], true);
        break;
    case 5: {
        const VcPoint3D x02 = X(0, 2), x12 = X(1, 2);
        piece(x02, x12, p[2]);
        line(x02, x12);
        break;
    }
    case 6:
        if (h[0] < 0.0) {
            const VcPoint3D x01 = X(0, 1), x02 = X(0, 2);
            piece(p[0], x01, x02);
            line(x01, x02);
        } else {
            const VcPoint3D x10 = X(1, 0), x12 = X(1, 2);
            piece(x10, p[1], x12);
            line(x10, x12);
        }
        break;
    case 7: {
        const VcPoint3D x12 = X(1, 2), x02 = X(0, 2);
        piece(p[0], x12, x02);
        piece(p[0], p[1], x12);
        line(x12, x02);
        break;
    }
    case 8:
        if (h[0] > 0.0) {
            const VcPoint3D x02 = X(0, 2), x01 = X(0, 1);
            piece(p[1], x02, x01);
            piece(p[1], p[2], x02);
            line(x02, x01);
        } else {
            const VcPoint3D x10 = X(1, 0), x12 = X(1, 2);
            piece(p[0], x10, x12);
            piece(p[0], x12, p[2]);
            line(x10, x12);
        }
        break;
    case 21: {
        const VcPoint3D x12 = X(1, 2);
        if (h[1] > 0.0)
            piece(p[0], x12, p[2]);
        else
            piece(p[0], p[1], x12);
        line(p[0], x12);
        break;
    }
    case 22: {
        const VcPoint3D x02 = X(0, 2);
        if (h[0] > 0.0) {
            piece(x02, p[1], p[2]);
            line(x02, p[1]);
        } else {
            piece(p[0], p[1], x02);
            line(p[1], x02);
        }
        break;
    }
    case 23: {
        const VcPoint3D x01 = X(0, 1);
        if (h[0] > 0.0)
            piece(x01, p[1], p[2]);
        else
            piece(p[0], x01, p[2]);
        line(x01, p[2]);
        break;
    }
    default: // 1, 3, 10, 11: nothing kept
        break;
    }
    return cut;
}

// An edge line, its ends in coordinate order, as one key.
std::array<double, 6> EdgeKey(const VcPoint3D& a, const VcPoint3D& b) {
    const bool swap = tl::LexLess(b, a);
    const VcPoint3D& s = swap ? b : a;
    const VcPoint3D& e = swap ? a : b;
    return {s.x, s.y, s.z, e.x, e.y, e.z};
}

} // namespace

short VcFacetList::CalX_Value(VcPoint3D triangle[4], double plane[4]) {
    return Classify(triangle, plane, PlaneValues(triangle + 1, plane));
}

short VcFacetList::IntersectTri(VcPoint3D triangle[4], double plane[4], VcPoint3D* buffer,
                                int* count, VcList* lines) {
    const PlaneCut cut = CutTriangle(triangle, plane);
    for (const VcPoint3D& c : cut.kept)
        buffer[(*count)++] = c;
    if (cut.hasLine)
        tl::AddSectionLine(lines, cut.lineStart, cut.lineEnd);
    return 0;
}

short VcFacetList::Intersect(VcGL*, double* plane, VcList* kept, VcList* lines) {
    if (!plane)
        return 0;
    tl::SectionResult result(*this);
    // A line along an edge borders what is kept only when one triangle of
    // the edge is kept with it and the other is not: between two kept
    // triangles it would be drawn twice, and it would end the crossing
    // lines that meet there with a spur. Vertices of the list are shared
    // exactly, so one key finds an edge again in any set.
    std::map<std::array<double, 6>, std::pair<int, tl::Segment3D>> edges;
    std::vector<std::array<double, 6>> edgeOrder;
    // Triangles lying in the plane and looking onto the kept side (a face of
    // a model, or in-plane faces of a whole solid in one list) border it by
    // their outline where the shell lies beyond the plane: no neighbour
    // below draws it then. Otherwise the neighbours below do (the edges
    // above), so a closed shell's outline comes once from either side. Each
    // connected region of such triangles gives the edges no other of them
    // shares, unless a neighbour below meets it: the section is drawn there.
    std::map<std::array<double, 6>, std::pair<int, tl::Segment3D>> flat;
    std::vector<std::array<double, 6>> flatOrder;
    std::vector<std::array<std::array<double, 6>, 3>> flatTriangles;
    const VcPoint3D planeNormal(plane[0], plane[1], plane[2]);
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& set) {
        std::vector<VcPoint3D> points;
        points.reserve(size_t(tl::Triangles(set)) * 6);
        for (unsigned t = 0; t < tl::Triangles(set); ++t) {
            VcPoint3D record[4];
            if (!tl::Corners(set, t, record + 1))
                continue;
            record[0] = set.triangles[t].normal;
            const PlaneCut cut = CutTriangle(record, plane);
            const VcPoint3D* c = record + 1;
            // A triangle of no area bounds nothing, and its stored normal
            // may look either way.
            if (cut.code == 10 && ((c[1] - c[0]) ^ (c[2] - c[0])) * planeNormal < 0.0) {
                std::array<std::array<double, 6>, 3> keys;
                for (int k = 0; k < 3; ++k) {
                    keys[size_t(k)] = EdgeKey(c[k], c[(k + 1) % 3]);
                    auto [it, fresh] =
                        flat.try_emplace(keys[size_t(k)], 0, tl::Segment3D{c[k], c[(k + 1) % 3]});
                    if (fresh)
                        flatOrder.push_back(keys[size_t(k)]);
                    ++it->second.first;
                }
                flatTriangles.push_back(keys);
            }
            points.insert(points.end(), cut.kept.begin(), cut.kept.end());
            if (!cut.hasLine)
                continue;
            if (!cut.alongEdge) {
                tl::AddSectionLine(lines, cut.lineStart, cut.lineEnd);
                continue;
            }
            const auto key = EdgeKey(cut.lineStart, cut.lineEnd);
            auto [it, fresh] = edges.try_emplace(key, 0, tl::Segment3D{cut.lineStart, cut.lineEnd});
            if (fresh)
                edgeOrder.push_back(key);
            ++it->second.first;
        }
        result.AddSet(set, points);
    });
    for (const auto& key : edgeOrder) {
        const auto& [count, segment] = edges[key];
        if (count % 2 == 1)
            tl::AddSectionLine(lines, segment.start, segment.end);
    }
    if (!flatTriangles.empty()) {
        // The regions: triangles joined through the edges they share.
        std::vector<size_t> root(flatTriangles.size());
        for (size_t i = 0; i < root.size(); ++i)
            root[i] = i;
        auto find = [&](size_t i) {
            while (root[i] != i)
                i = root[i] = root[root[i]];
            return i;
        };
        std::map<std::array<double, 6>, size_t> firstOf;
        for (size_t i = 0; i < flatTriangles.size(); ++i)
            for (const auto& key : flatTriangles[i]) {
                auto [it, fresh] = firstOf.try_emplace(key, i);
                if (!fresh)
                    root[find(i)] = find(it->second);
            }
        std::vector<char> met(flatTriangles.size(), 0);
        for (const auto& [key, i] : firstOf) {
            const auto drawn = edges.find(key);
            if (drawn != edges.end() && drawn->second.first % 2 == 1)
                met[find(i)] = 1;
        }
        for (const auto& key : flatOrder) {
            const auto& [count, segment] = flat[key];
            if (count == 1 && !met[find(firstOf[key])])
                tl::AddSectionLine(lines, segment.start, segment.end);
        }
    }
    result.HandOver(kept);
    return 0;
}
