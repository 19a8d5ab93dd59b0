#pragma once
// Helpers of the section tests: what a section left in its two lists, read
// back as plain triangles and segments, and the figures the tests compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "corvane/VcList.h"
#include "FacetSupport.h"
#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace st {

struct Segment {
    VcPoint3D a, b;
    double Length() const { return a || b; }
};

// Owns what a section appended to its two lists.
struct Cut {
    VcList kept;
    VcList lines;
    ~Cut() {
        for (VcList* list : {&kept, &lines}) {
            unsigned int* pos = list->GetHeadPosition();
            while (pos)
                delete static_cast<VcEntity*>(list->GetNext(pos));
            list->RemoveAll();
        }
    }
    // The one facet list kept, or null.
    VcFacetList* Result() const {
        return kept.GetSize() == 1
                   ? dynamic_cast<VcFacetList*>(static_cast<VcEntity*>(kept.GetHead()))
                   : nullptr;
    }
    std::vector<Segment> Segments() const {
        std::vector<Segment> out;
        unsigned int* pos = lines.GetHeadPosition();
        while (pos) {
            auto* line = dynamic_cast<Vc3DLine*>(static_cast<VcEntity*>(lines.GetNext(pos)));
            EXPECT_NE(line, nullptr);
            if (!line)
                continue;
            uint32_t colour = 0;
            line->GetColor(&colour);
            EXPECT_EQ(colour, 255u);
            out.push_back({line->startPt, line->endPt});
        }
        return out;
    }
    double LineLength() const {
        double sum = 0;
        for (const Segment& s : Segments())
            sum += s.Length();
        return sum;
    }
};

struct Triangle {
    VcPoint3D p[3];
    VcPoint3D normal; // the stored face normal
    double Area() const { return ((p[1] - p[0]) ^ (p[2] - p[0])).GetLength() / 2.0; }
    VcPoint3D Cross() const { return (p[1] - p[0]) ^ (p[2] - p[0]); }
};

inline std::vector<Triangle> Triangles(const VcFacetList* list) {
    std::vector<Triangle> out;
    if (!list)
        return out;
    for (VcTriSet* set : ft::Sets(const_cast<VcFacetList&>(*list)))
        for (unsigned t = 0; t < set->triangleCount; ++t) {
            Triangle tri;
            for (int k = 0; k < 3; ++k)
                tri.p[k] = set->vertices[set->triangles[t].vertexIndex[k]].position;
            tri.normal = set->triangles[t].normal;
            out.push_back(tri);
        }
    return out;
}

inline double Area(const std::vector<Triangle>& tris) {
    double sum = 0;
    for (const Triangle& t : tris)
        sum += t.Area();
    return sum;
}

// How the segments meet: the number of segment ends at each point (points
// equal within 1e-7 are one), and the segments found twice.
struct Joints {
    std::vector<std::pair<VcPoint3D, int>> ends;
    int doubled = 0;
    int degenerate = 0;
    bool AllEven() const {
        return std::all_of(ends.begin(), ends.end(),
                           [](const auto& e) { return e.second % 2 == 0; });
    }
    bool AllTwo() const {
        return std::all_of(ends.begin(), ends.end(), [](const auto& e) { return e.second == 2; });
    }
};

inline Joints Join(const std::vector<Segment>& segments) {
    Joints j;
    auto key = [](const VcPoint3D& p) {
        return std::array<long long, 3>{std::llround(p.x * 1e6), std::llround(p.y * 1e6),
                                        std::llround(p.z * 1e6)};
    };
    std::map<std::array<long long, 3>, size_t> index;
    auto add = [&](const VcPoint3D& p) {
        auto [it, fresh] = index.emplace(key(p), j.ends.size());
        if (fresh)
            j.ends.push_back({p, 0});
        EXPECT_TRUE(j.ends[it->second].first == p) << "two ends less than 1e-6 apart";
        ++j.ends[it->second].second;
    };
    std::map<std::array<long long, 6>, int> seen;
    for (const Segment& s : segments) {
        if (s.a == s.b) {
            ++j.degenerate;
            continue;
        }
        add(s.a);
        add(s.b);
        auto ka = key(s.a), kb = key(s.b);
        if (kb < ka)
            std::swap(ka, kb);
        if (++seen[{ka[0], ka[1], ka[2], kb[0], kb[1], kb[2]}] == 2)
            ++j.doubled;
    }
    return j;
}

} // namespace st
