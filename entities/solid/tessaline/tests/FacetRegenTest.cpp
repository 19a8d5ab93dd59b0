// Smoothing of loose triangles into one set per smoothing group: merged
// corners, creases kept, vertex normals; and the real meshes of the shared
// data measured against admesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "dvtestkit/DataFiles.h"
#include "FacetSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcFacetUtil.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

using ft::Sets;

// Triangle A lies in z = 0 above the x axis; B shares A's edge on the x axis,
// run the other way, turned down by `fold` radians about it.
std::vector<StlTriangle> Fold(double fold, bool sameWinding = false) {
    StlTriangle a = ft::Tri(VcPoint3D(0, 0, 0), VcPoint3D(1, 0, 0), VcPoint3D(0.5, 1, 0));
    StlTriangle b = ft::Tri(VcPoint3D(1, 0, 0), VcPoint3D(0, 0, 0),
                            VcPoint3D(0.5, -std::cos(fold), std::sin(fold)));
    if (sameWinding)
        b = ft::Tri(VcPoint3D(0, 0, 0), VcPoint3D(1, 0, 0), VcPoint3D(0.5, 2, fold));
    return {a, b};
}

double Angle(VcPoint3D a, VcPoint3D b) {
    VcFacetUtil::Normalize(&a);
    VcFacetUtil::Normalize(&b);
    return VcFacetUtil::AngleVectors(a, b);
}

} // namespace

TEST(FacetRegen, CreaseAngleDecidesWhichNeighboursShareVertices) {
    struct Case {
        const char* name;
        std::vector<StlTriangle> tris;
        std::vector<unsigned> vertices; // per resulting set
    };
    const Case cases[] = {
        {"flat square", Fold(0.0), {4}},
        {"44 degrees", Fold(44 * M_PI / 180), {4}},
        {"46 degrees", Fold(46 * M_PI / 180), {3, 3}},
        // The limit is 0.785, not pi / 4 = 0.7854.
        {"0.7849 radians", Fold(0.7849), {4}},
        {"0.7852 radians", Fold(0.7852), {3, 3}},
        {"wound alike", Fold(0.1, true), {3, 3}},
    };
    for (const Case& c : cases) {
        auto list = ft::SmoothList(c.tris);
        EXPECT_EQ(list->orderFlag, 1);
        std::vector<VcTriSet*> sets = Sets(*list);
        ASSERT_EQ(sets.size(), c.vertices.size()) << c.name;
        for (size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i]->vertexCount, c.vertices[i]) << c.name;
            for (unsigned v = 0; v < sets[i]->vertexCount; ++v)
                EXPECT_NEAR(sets[i]->vertices[v].normal.GetLength(), 1.0, 1e-12) << c.name;
        }
    }
    // One group: every vertex normal of the flat square is the face normal.
    auto flat = ft::SmoothList(Fold(0.0));
    VcTriSet* s = Sets(*flat)[0];
    for (unsigned v = 0; v < 4; ++v)
        EXPECT_TRUE(s->vertices[v].normal == VcPoint3D(0, 0, 1));
}

TEST(FacetRegen, BoxGivesOneSetPerFaceInOrderOfItsFirstTriangle) {
    const std::vector<StlTriangle> box = ft::Box(VcPoint3D(0, 0, 0), VcPoint3D(1, 2, 3));
    auto list = ft::SmoothList(box);
    std::vector<VcTriSet*> sets = Sets(*list);
    ASSERT_EQ(sets.size(), 6u);
    for (size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i]->vertexCount, 4u);
        EXPECT_EQ(sets[i]->triangleCount, 2u);
        // Face i of the box holds input triangles 2i and 2i + 1.
        VcPoint3D face = (box[2 * i].corner[1] - box[2 * i].corner[0]) ^
                         (box[2 * i].corner[2] - box[2 * i].corner[0]);
        VcFacetUtil::Normalize(&face);
        for (unsigned v = 0; v < 4; ++v)
            EXPECT_TRUE(sets[i]->vertices[v].normal == face) << i;
        // Vertices come in ascending order of position and are unique.
        for (unsigned v = 1; v < 4; ++v) {
            VcVtx before(sets[i]->vertices[v - 1].position), after(sets[i]->vertices[v].position);
            EXPECT_EQ(before.Compare(after), -1);
        }
    }
    // A second smoothing finds nothing left to do.
    list->AfterRegen();
    EXPECT_EQ(Sets(*list).size(), 6u);
}

TEST(FacetRegen, SetsBuiltByVertexSearchAndOddInputSmoothToo) {
    // The way the CATIA reader hands a set over: corners merged on the way.
    const std::vector<StlTriangle> box = ft::Box(VcPoint3D(-1, -1, -1), VcPoint3D(1, 1, 1));
    VcFacetList list;
    VcTriSet* set = list.AddTriSet(int(box.size()), 1);
    set->attribute = 77;
    set->transparency = 0.5f;
    for (int t = 0; t < int(box.size()); ++t)
        for (int k = 0; k < 3; ++k)
            set->VertexAdd(t, k, box[size_t(t)].corner[k], 1);
    list.ReGenerator(set, 1);
    ASSERT_EQ(Sets(list).size(), 6u);
    for (VcTriSet* s : Sets(list)) {
        EXPECT_EQ(s->attribute, 77u);
        EXPECT_EQ(s->transparency, 0.5f);
    }

    // A set without triangles gives nothing; a triangle collapsed to a point,
    // one edge shared by three triangles and a corner never added give sets
    // whose corners all lie in their vertex arrays.
    VcFacetList empty;
    empty.ReGenerator(empty.AddTriSet(0, 1), 1);
    EXPECT_EQ(empty.triSets.GetSize(), 0);
    EXPECT_EQ(empty.orderFlag, 1);

    VcFacetList odd;
    VcTriSet* s = odd.AddTriSet(5, 1);
    const VcPoint3D p(1, 1, 1);
    const VcPoint3D fan[5][3] = {{p, p, p},
                                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                 {{1, 0, 0}, {0, 0, 0}, {0, -1, 0}},
                                 {{1, 0, 0}, {0, 0, 0}, {0, -1, 0.2}},
                                 {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}};
    for (int t = 0; t < 5; ++t)
        for (int k = 0; k < 3; ++k)
            if (t != 4 || k != 2)
                s->VertexAdd(t, k, fan[t][k], 1);
    odd.ReGenerator(s, 1);
    unsigned triangles = 0;
    for (VcTriSet* out : Sets(odd))
        for (unsigned t = 0; t < out->triangleCount; ++t, ++triangles) {
            VcPoint3D corners[3];
            EXPECT_TRUE(tl::Corners(*out, t, corners));
        }
    EXPECT_EQ(triangles, 4u);
}

TEST(FacetRegen, ListsWhoseNormalsTheReaderGaveKeepThem) {
    std::vector<StlTriangle> square = Fold(0.0);
    auto list = ft::LooseList(square);
    list->dvmFlag = 1;
    VcTriSet* set = Sets(*list)[0];
    // Both faces told to point along x: one group, vertex normals along x.
    for (unsigned t = 0; t < 2; ++t)
        set->triangles[t].normal.Set(1, 0, 0);
    list->AfterRegen();
    std::vector<VcTriSet*> sets = Sets(*list);
    ASSERT_EQ(sets.size(), 1u);
    for (unsigned v = 0; v < sets[0]->vertexCount; ++v)
        EXPECT_TRUE(sets[0]->vertices[v].normal == VcPoint3D(1, 0, 0));
}

// ---- the meshes of the shared data ----

class StlFacetList : public ::testing::TestWithParam<const char*> {};

namespace {

using Key = std::array<double, 9>;

// A triangle by its corner positions on the merging grid, in any order.
Key KeyOf(const VcPoint3D* corners) {
    std::array<VcPoint3D, 3> p = {corners[0], corners[1], corners[2]};
    for (VcPoint3D& q : p)
        VcVtx::SnapToGrid(q);
    std::sort(p.begin(), p.end(), [](const VcPoint3D& a, const VcPoint3D& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    return {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};
}

std::array<double, 6> EdgeOf(VcPoint3D a, VcPoint3D b) {
    VcVtx::SnapToGrid(a);
    VcVtx::SnapToGrid(b);
    if (std::tie(b.x, b.y, b.z) < std::tie(a.x, a.y, a.z))
        std::swap(a, b);
    return {a.x, a.y, a.z, b.x, b.y, b.z};
}

// Figures summed over the file's own triangles in long double.
struct Figures {
    long double volume = 0, area = 0;
};
Figures RawFigures(const std::vector<StlTriangle>& tris) {
    Figures f;
    for (const StlTriangle& t : tris) {
        const VcPoint3D &a = t.corner[0], &b = t.corner[1], &c = t.corner[2];
        const long double bc[3] = {(long double)b.y * c.z - (long double)b.z * c.y,
                                   (long double)b.z * c.x - (long double)b.x * c.z,
                                   (long double)b.x * c.y - (long double)b.y * c.x};
        f.volume += (a.x * bc[0] + a.y * bc[1] + a.z * bc[2]) / 6;
        const VcPoint3D u = b - a, v = c - a;
        const long double cr[3] = {(long double)u.y * v.z - (long double)u.z * v.y,
                                   (long double)u.z * v.x - (long double)u.x * v.z,
                                   (long double)u.x * v.y - (long double)u.y * v.x};
        f.area += std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]) / 2;
    }
    return f;
}

} // namespace

TEST_P(StlFacetList, AreaAndVolumeAgreeWithAdmeshAndTheFileItself) {
    const std::string path = DataFile(GetParam());
    const std::vector<StlTriangle> tris = ReadAsciiStl(path);
    ASSERT_FALSE(tris.empty());
    const Figures raw = RawFigures(tris);
    for (bool smooth : {false, true}) {
        auto list = smooth ? ft::SmoothList(tris) : ft::LooseList(tris);
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        list->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
        EXPECT_EQ(facets, int(tris.size()));
        // Smoothing moves corners onto the 1e-7 grid.
        const double tol = smooth ? 1e-8 : 1e-12;
        EXPECT_NEAR(volume / double(raw.volume), 1.0, tol) << (smooth ? "smooth" : "loose");
        EXPECT_NEAR(area / double(raw.area), 1.0, tol) << (smooth ? "smooth" : "loose");
        EXPECT_GT(volume, 0.0);
    }

    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/admesh"), "admesh");
    const dvtest::PeerResult r = dvtest::RunPeer({"admesh", path});
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(int(dvtest::NumberAfter(r.out, "Number of facets                 :")),
              int(tris.size()));
    const double admesh = dvtest::NumberAfter(r.out, "Volume   :");
    ASSERT_TRUE(std::isfinite(admesh)) << r.out;
    auto list = ft::SmoothList(tris);
    int surfaces = 0, facets = 0;
    double area = 0, volume = 0;
    list->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
    // admesh reads the corners as floats and sums the volume in single
    // precision: its figure is good to a few parts in a million.
    EXPECT_NEAR(volume / admesh, 1.0, 5e-6);
}

TEST_P(StlFacetList, SmoothNormalsAreUnitAndCreasesStaySharp) {
    const std::vector<StlTriangle> tris = ReadAsciiStl(DataFile(GetParam()));
    ASSERT_FALSE(tris.empty());
    auto list = ft::SmoothList(tris);

    // Every output triangle, found by its corners: the set it went to.
    std::map<Key, size_t> setOf;
    size_t index = 0, total = 0;
    for (VcTriSet* s : Sets(*list)) {
        for (unsigned v = 0; v < s->vertexCount; ++v)
            EXPECT_NEAR(s->vertices[v].normal.GetLength(), 1.0, 1e-9);
        for (unsigned t = 0; t < s->triangleCount; ++t, ++total) {
            VcPoint3D p[3];
            ASSERT_TRUE(tl::Corners(*s, t, p));
            setOf[KeyOf(p)] = index;
            for (int k = 0; k < 3; ++k)
                EXPECT_LT(Angle(s->vertices[s->triangles[t].vertexIndex[k]].normal,
                                s->triangles[t].normal),
                          M_PI / 2);
        }
        ++index;
    }
    EXPECT_EQ(total, tris.size());
    EXPECT_GT(index, 1u);

    // Each edge of the file with its two triangles: a crease parts them, a
    // smooth edge keeps them in one set.
    std::map<std::array<double, 6>, std::vector<size_t>> edges;
    for (size_t t = 0; t < tris.size(); ++t)
        for (int k = 0; k < 3; ++k)
            edges[EdgeOf(tris[t].corner[k], tris[t].corner[(k + 1) % 3])].push_back(t);
    size_t creases = 0, smooth = 0;
    for (const auto& [edge, users] : edges) {
        ASSERT_EQ(users.size(), 2u);
        const StlTriangle &a = tris[users[0]], &b = tris[users[1]];
        const double angle = Angle((a.corner[1] - a.corner[0]) ^ (a.corner[2] - a.corner[0]),
                                   (b.corner[1] - b.corner[0]) ^ (b.corner[2] - b.corner[0]));
        const size_t sa = setOf.at(KeyOf(a.corner)), sb = setOf.at(KeyOf(b.corner));
        if (angle >= 0.785 + 1e-9) {
            ++creases;
            EXPECT_NE(sa, sb);
        } else if (angle < 0.785 - 1e-9) {
            ++smooth;
            EXPECT_EQ(sa, sb);
        }
    }
    EXPECT_GT(creases, 0u);
    EXPECT_GT(smooth, 0u);
}

INSTANTIATE_TEST_SUITE_P(SharedData, StlFacetList,
                         ::testing::Values("stl/shape.stl", "stl/sh1.stl"), dvtest::PathName());
