#pragma once
// Helpers of the facet list tests: meshes built the ways readers build
// them, records captured in memory, scratch folders and numbers found in a
// peer program's report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "TestSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace ft {

namespace fs = std::filesystem;

// The sets of a list, in order.
inline std::vector<VcTriSet*> Sets(VcFacetList& list) {
    std::vector<VcTriSet*> out;
    unsigned int* pos = list.triSets.GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcTriSet*>(list.triSets.GetNext(pos)));
    return out;
}

// A list holding one firm set of loose triangles (three vertices each), as
// a reader of triangle soup hands it over: not yet smoothed.
inline std::unique_ptr<VcFacetList> LooseList(const std::vector<StlTriangle>& tris) {
    auto list = std::make_unique<VcFacetList>();
    VcTriSet* set = list->AddTriSet(int(tris.size()), 0);
    for (int t = 0; t < int(tris.size()); ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(set->VertexAdd(t, k, tris[size_t(t)].corner[k], 0), 0);
    list->ReGenerator(set, 0);
    return list;
}

// The same, smoothed.
inline std::unique_ptr<VcFacetList> SmoothList(const std::vector<StlTriangle>& tris) {
    auto list = LooseList(tris);
    list->AfterRegen();
    return list;
}

inline StlTriangle Tri(VcPoint3D a, VcPoint3D b, VcPoint3D c) {
    StlTriangle t;
    t.corner[0] = a;
    t.corner[1] = b;
    t.corner[2] = c;
    return t;
}

// The twelve outward, counter-clockwise triangles of the box lo-hi.
inline std::vector<StlTriangle> Box(VcPoint3D lo, VcPoint3D hi) {
    auto P = [&](int i) {
        return VcPoint3D(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    // Each face as four corners counter-clockwise from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<StlTriangle> out;
    for (const auto& f : faces) {
        out.push_back(Tri(P(f[0]), P(f[1]), P(f[2])));
        out.push_back(Tri(P(f[0]), P(f[2]), P(f[3])));
    }
    return out;
}

// What a writer put into a C stream.
inline std::string Capture(const std::function<void(FILE*)>& write) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    write(f);
    std::fclose(f);
    std::string out(data, size);
    std::free(data);
    return out;
}

// A folder of the running test's own, made empty.
inline fs::path TestDir(const std::string& what) {
    return dvtest::FreshDir("tessaline " + what);
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets the C locale's numbers to a comma-decimal locale for a scope, when
// the machine has one.
class CommaLocale {
public:
    CommaLocale() {
        const char* was = std::setlocale(LC_NUMERIC, nullptr);
        old_ = was ? was : "C";
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, old_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string old_;
    bool active_ = false;
};

} // namespace ft
