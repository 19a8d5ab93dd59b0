#pragma once
// What the plane and the fence sections of a facet list share: the red
// section lines, and the result list that gathers the kept pieces of every
// set into one new facet list.
#include <vector>

#include "corvane/VcList.h"
#include "corvane/VcPoint3D.h"

class VcFacetList;
class VcTriSet;

namespace tl {

inline constexpr uint32_t kSectionLineColour = 255; // red

// Coordinate order (x, then y, then z).
inline bool LexLess(const VcPoint3D& a, const VcPoint3D& b) {
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

struct Segment3D {
    VcPoint3D start, end;
};

// A red Vc3DLine from a to b appended to lines (nothing when lines is null).
void AddSectionLine(VcList* lines, const VcPoint3D& a, const VcPoint3D& b);

class SectionResult {
public:
    explicit SectionResult(const VcFacetList& cut) : cut_(cut) {}
    ~SectionResult();
    SectionResult(const SectionResult&) = delete;
    SectionResult& operator=(const SectionResult&) = delete;

    // The kept corners of one cut set (three per triangle) as one new set
    // with the cut set's tag and transparency, its vertices merged by
    // position and its normals computed. Nothing for no points. The first
    // such set makes the result list, in the cut list's colour.
    void AddSet(const VcTriSet& from, const std::vector<VcPoint3D>& corners);
    // The result list, its box computed, appended to kept; nothing when no
    // set kept anything.
    void HandOver(VcList* kept);

private:
    const VcFacetList& cut_;
    VcFacetList* result_ = nullptr;
};

} // namespace tl
