// The plane section of facet lists: the position codes, the kept pieces
// and lines of single triangles, a box cut through faces, edges and
// corners, and the STL meshes of the shared data cut at a table of heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "dvtestkit/DataFiles.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VgLinePlane.h"
#include "massform/VcLoop.h"
#include "tessaline/VcSurface.h"
#include "SectionTestSupport.h"
#include "TestSupport.h"

namespace {

double Z0[4] = {0, 0, 1, 0}; // the plane z = 0

// The triangle (0,0,z0), (1,0,z1), (0,1,z2) with its face normal; a normal
// of (0, 0, 1) stands for one exactly parallel to the plane.
struct Tri {
    VcPoint3D r[4];
    Tri(double z0, double z1, double z2, bool flatNormal = false) {
        r[1].Set(0, 0, z0);
        r[2].Set(1, 0, z1);
        r[3].Set(0, 1, z2);
        VcPoint3D n = (r[2] - r[1]) ^ (r[3] - r[1]);
        r[0] = flatNormal ? VcPoint3D(0, 0, 1) : n / n.GetLength();
    }
};

// The part of a triangle where the plane value is at most 0, as a polygon,
// and its area.
double AreaBelow(const VcPoint3D* p, const double* plane) {
    auto h = [&](const VcPoint3D& q) {
        return plane[0] * q.x + plane[1] * q.y + plane[2] * q.z + plane[3];
    };
    std::vector<VcPoint3D> poly;
    for (int i = 0; i < 3; ++i) {
        const VcPoint3D &a = p[i], &b = p[(i + 1) % 3];
        const double ha = h(a), hb = h(b);
        if (ha <= 0)
            poly.push_back(a);
        if ((ha < 0 && hb > 0) || (ha > 0 && hb < 0))
            poly.push_back(a + (b - a) * (ha / (ha - hb)));
    }
    double area = 0;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        area += ((poly[i] - poly[0]) ^ (poly[i + 1] - poly[0])).GetLength() / 2.0;
    return area;
}

} // namespace

TEST(PlaneSection, PositionCodes) {
    struct Row {
        double z0, z1, z2;
        bool flatNormal;
        short code;
    };
    const Row rows[] = {
        {1, 1, 1, true, 11},      {-1, -1, -1, true, 12},
        {0, 0, 0, true, 10},      {0, 0, 0, false, 10},
        {1, 2, 3, false, 11},     {-1, -2, -3, false, 12},
        {1, 1, -1, false, 5},     {-1, 1, 1, false, 6},
        {1, -1, 1, false, 6},     {-1, -1, 1, false, 7},
        {1, -1, -1, false, 8},    {-1, 1, -1, false, 8},
        {0, 1, 1, false, 1},      {1, 0, 1, false, 1},
        {1, 1, 0, false, 1},      {0, -1, -1, false, 2},
        {-1, 0, -1, false, 2},    {-1, -1, 0, false, 2},
        {0, 0, 1, false, 3},      {1, 0, 0, false, 3},
        {0, 1, 0, false, 3},      {-1, 0, 0, false, 41},
        {0, -1, 0, false, 42},    {0, 0, -1, false, 43},
        {0, 1, -1, false, 21},    {0, -1, 1, false, 21},
        {1, 0, -1, false, 22},    {-1, 0, 1, false, 22},
        {1, -1, 0, false, 23},    {-1, 1, 0, false, 23},
        {5e-9, -1, -1, false, 2}, {1e300, 1e300, -1e300, false, 5},
    };
    for (const Row& row : rows) {
        Tri t(row.z0, row.z1, row.z2, row.flatNormal);
        EXPECT_EQ(VcFacetList::CalX_Value(t.r, Z0), row.code)
            << row.z0 << " " << row.z1 << " " << row.z2;
    }
}

TEST(PlaneSection, EveryCodeKeepsTheLowerPartFacingTheSameWay) {
    const double values[] = {-2, -1, 0, 1, 3};
    double tilted[4] = {0.3, -0.2, 1, -0.1};
    for (double* plane : {Z0, tilted})
        for (double z0 : values)
            for (double z1 : values)
                for (double z2 : values) {
                    Tri t(z0, z1, z2);
                    VcPoint3D buffer[6];
                    int count = 0;
                    VcList lines;
                    EXPECT_EQ(VcFacetList::IntersectTri(t.r, plane, buffer, &count, &lines), 0);
                    ASSERT_LE(count, 6);
                    ASSERT_EQ(count % 3, 0);
                    const VcPoint3D turn = (t.r[2] - t.r[1]) ^ (t.r[3] - t.r[1]);
                    double area = 0;
                    for (int i = 0; i < count; i += 3) {
                        const VcPoint3D c =
                            (buffer[i + 1] - buffer[i]) ^ (buffer[i + 2] - buffer[i]);
                        EXPECT_GT(c * turn, 0.0) << "a piece turned over";
                        area += c.GetLength() / 2.0;
                        for (int k = 0; k < 3; ++k)
                            EXPECT_LE(VgFunctionValue(plane, buffer[i + k]), 0.0);
                    }
                    const double below = AreaBelow(t.r + 1, plane);
                    const short code = VcFacetList::CalX_Value(t.r, plane);
                    if (code == 10)
                        EXPECT_EQ(count, 0);
                    else
                        EXPECT_NEAR(area, below, 1e-12) << z0 << " " << z1 << " " << z2;
                    // One line at most, in the plane.
                    st::Cut cut;
                    unsigned int* pos = lines.GetHeadPosition();
                    while (pos)
                        cut.lines.AddTail(lines.GetNext(pos));
                    lines.RemoveAll();
                    const std::vector<st::Segment> segments = cut.Segments();
                    EXPECT_LE(segments.size(), 1u);
                    for (const st::Segment& s : segments) {
                        EXPECT_EQ(VgFunctionValue(plane, s.a), 0.0);
                        EXPECT_EQ(VgFunctionValue(plane, s.b), 0.0);
                        EXPECT_GT(count, 0) << "a line of a dropped triangle";
                    }
                }
}

TEST(PlaneSection, TriangleCrossedAtTwoEdges) {
    VcPoint3D r[4] = {VcPoint3D(0, 0, 1), VcPoint3D(0, 0, 1), VcPoint3D(1, 0, 1),
                      VcPoint3D(0, 1, -1)};
    r[0] = ((r[2] - r[1]) ^ (r[3] - r[1])).UnitVec();
    EXPECT_EQ(VcFacetList::CalX_Value(r, Z0), 5);
    VcPoint3D buffer[6];
    int count = 0;
    st::Cut cut;
    VcFacetList::IntersectTri(r, Z0, buffer, &count, &cut.lines);
    ASSERT_EQ(count, 3);
    EXPECT_TRUE(buffer[0] == VcPoint3D(0, 0.5, 0));
    EXPECT_TRUE(buffer[1] == VcPoint3D(0.5, 0.5, 0));
    EXPECT_TRUE(buffer[2] == VcPoint3D(0, 1, -1));
    const auto segments = cut.Segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_TRUE(segments[0].a == VcPoint3D(0, 0.5, 0));
    EXPECT_TRUE(segments[0].b == VcPoint3D(0.5, 0.5, 0));
}

TEST(PlaneSection, ResultListKeepsColourTagsAndOneSetPerCutSet) {
    // Two sets: one below the plane, one above it.
    VcFacetList list;
    list.SetColor(0x123456);
    auto addSet = [&](double z, uint32_t tag) {
        VcTriSet* set = list.AddFirmTriSet(2);
        set->attribute = tag;
        const VcPoint3D p[4] = {VcPoint3D(0, 0, z), VcPoint3D(1, 0, z), VcPoint3D(1, 1, z + 1),
                                VcPoint3D(0, 1, z + 1)};
        const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k)
                set->FirmVertexAdd(t, k, p[corners[t][k]]);
        short mode = 0;
        list.ReOrder(set, mode);
    };
    addSet(-5, 7);
    addSet(5, 8);
    {
        st::Cut cut;
        EXPECT_EQ(list.Intersect(nullptr, Z0, &cut.kept, &cut.lines), 0);
        VcFacetList* result = cut.Result();
        ASSERT_NE(result, nullptr);
        uint32_t colour = 0;
        result->GetColor(&colour);
        EXPECT_EQ(colour, 0x123456u);
        const auto sets = ft::Sets(*result);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0]->attribute, 7u);
        EXPECT_EQ(sets[0]->triangleCount, 2u);
        EXPECT_EQ(sets[0]->vertexCount, 4u); // merged by position
        EXPECT_TRUE(cut.lines.IsEmpty());
        VcMinMax box;
        result->GetMBox(&box);
        EXPECT_NEAR(box.max.z, -4.0, 1e-12);
    }
    // Wholly above: nothing comes back and the lists are left alone.
    double under[4] = {0, 0, 1, 100}; // the plane z = -100
    double over[4] = {0, 0, 1, -100}; // the plane z = 100
    st::Cut none;
    list.Intersect(nullptr, under, &none.kept, &none.lines);
    EXPECT_TRUE(none.kept.IsEmpty());
    EXPECT_TRUE(none.lines.IsEmpty());
    st::Cut all;
    list.Intersect(nullptr, over, &all.kept, &all.lines);
    EXPECT_EQ(ft::Sets(*all.Result()).size(), 2u);
}

// A box cut in the plane of one face from either side, as six faces with a
// mesh each (a model's faces) and as one facet list (an STL part): the
// face's outline comes once, whether the box lies below the plane or beyond
// it. A cut that then finds nothing leaves no lines of the one before.
TEST(PlaneSection, FaceInThePlaneGivesItsOutlineOnceFromEitherSide) {
    const std::vector<StlTriangle> box = ft::Box(VcPoint3D(-10, -10, -10), VcPoint3D(10, 10, 10));
    for (const bool oneList : {false, true}) {
        SCOPED_TRACE(oneList ? "one facet list" : "six faces");
        VcFile doc(1);
        if (oneList) {
            doc.AddEntity(ft::SmoothList(box).release());
        } else {
            for (size_t f = 0; f < box.size(); f += 2) {
                auto* outline = new VcLoop; // the section cuts faces that have one
                outline->modelCurves = new VcList;
                auto* face = new VcSurface(outline, nullptr, 0);
                face->SetMesh(ft::SmoothList({box[f], box[f + 1]}).release());
                doc.AddEntity(face);
            }
        }
        const struct {
            const char* what;
            double plane[4];
        } rows[] = {
            {"x = 10, the box below", {1, 0, 0, -10}},
            {"x = -10, the box beyond", {1, 0, 0, 10}},
            {"x = -10 from the other side, the box below", {-1, 0, 0, -10}},
            {"x = 10 from the other side, the box beyond", {-1, 0, 0, 10}},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            double plane[4] = {row.plane[0], row.plane[1], row.plane[2], row.plane[3]};
            VcList* kept = doc.Intersect(nullptr, plane);
            double length = 0;
            VgForEach<VcEntity>(doc.intersectList, [&](VcEntity* e) {
                if (auto* line = dynamic_cast<Vc3DLine*>(e))
                    length += (line->endPt - line->startPt).GetLength();
            });
            EXPECT_NEAR(length, 80.0, 1e-9);
            VgForEach<VcEntity>(kept, [](VcEntity* e) { delete e; });
            delete kept;
        }
        double away[4] = {1, 0, 0, -50};
        VcList* kept = doc.Intersect(nullptr, away);
        EXPECT_EQ(doc.intersectList, nullptr);
        VgForEach<VcEntity>(kept, [](VcEntity* e) { delete e; });
        delete kept;
    }
}

TEST(PlaneSection, BoxThroughFacesEdgesAndCorners) {
    struct Row {
        const char* what;
        double plane[4];
        double keptArea;
        double lineLength;
    };
    const double r50 = std::sqrt(50.0);
    const Row rows[] = {
        {"across the side faces", {0, 0, 1, -5}, 300, 40},
        {"in the top face", {0, 0, 1, -10}, 500, 40},
        {"in the bottom face, which looks onto the kept side", {0, 0, 1, 0}, 0, 40},
        {"below the box", {0, 0, 1, 1}, 0, 0},
        {"along one edge, the box kept", {1, 0, 1, -20}, 600, 0},
        {"along one edge, the box dropped", {-1, 0, -1, 20}, 0, 0},
        {"through two vertical edges", {1, 1, 0, -10}, 300, 4 * r50 + 20},
        {"through three corners", {1, 1, 1, -10}, 150, 3 * std::sqrt(200.0)},
        {"through the far corner only", {1, 1, 1, -30}, 600, 0},
    };
    auto box = ft::SmoothList(ft::Box(VcPoint3D(0, 0, 0), VcPoint3D(10, 10, 10)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double plane[4] = {row.plane[0], row.plane[1], row.plane[2], row.plane[3]};
        st::Cut cut;
        box->Intersect(nullptr, plane, &cut.kept, &cut.lines);
        EXPECT_NEAR(st::Area(st::Triangles(cut.Result())), row.keptArea, 1e-9);
        const auto segments = cut.Segments();
        EXPECT_NEAR(cut.LineLength(), row.lineLength, 1e-9);
        const st::Joints joints = st::Join(segments);
        EXPECT_EQ(joints.doubled, 0);
        EXPECT_EQ(joints.degenerate, 0);
        EXPECT_TRUE(joints.AllTwo()) << "the lines do not close";
    }
    // The corner plane x + y + z = 10 crosses the box: a closed triangle of
    // lines through three corners, and the corner region below it kept.
    double corner[4] = {-1, -1, -1, 10};
    st::Cut cut;
    box->Intersect(nullptr, corner, &cut.kept, &cut.lines);
    EXPECT_NEAR(cut.LineLength(), 3 * std::sqrt(200.0), 1e-9);
    EXPECT_TRUE(st::Join(cut.Segments()).AllTwo());
    EXPECT_NEAR(st::Area(st::Triangles(cut.Result())), 600 - 3 * 50, 1e-9);
}

// ---- the meshes of the shared data ----

namespace {

class StlSection : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        tris_ = ReadAsciiStl(DataFile(GetParam()));
        ASSERT_FALSE(tris_.empty());
        list_ = ft::SmoothList(tris_);
        for (const StlTriangle& t : tris_)
            for (const VcPoint3D& p : t.corner) {
                low_ = std::min(low_, p.z);
                high_ = std::max(high_, p.z);
                heights_.insert(p.z);
            }
    }
    // A height between vertex heights near the fraction of the mesh's height.
    double HeightAt(double fraction) const {
        double h = low_ + (high_ - low_) * fraction;
        auto above = heights_.lower_bound(h);
        if (above != heights_.end() && *above - h < 1e-3) {
            auto next = std::next(above);
            h = next != heights_.end() ? (*above + *next) / 2 : *above - 1e-3;
        }
        return h;
    }
    std::vector<StlTriangle> tris_;
    std::unique_ptr<VcFacetList> list_;
    std::set<double> heights_;
    double low_ = 1e300, high_ = -1e300;
};

} // namespace

TEST_P(StlSection, HeightsGiveClosedLinesOfTheFilesOwnLength) {
    for (double fraction : {0.07, 0.25, 0.5, 0.62, 0.93}) {
        const double h = HeightAt(fraction);
        SCOPED_TRACE(h);
        double plane[4] = {0, 0, 1, -h};
        // The section straight from the file's triangles: each crossed
        // triangle gives one segment between its two crossed edges.
        double length = 0, below = 0;
        int crossed = 0;
        for (const StlTriangle& t : tris_) {
            std::vector<VcPoint3D> x;
            for (int i = 0; i < 3; ++i) {
                const VcPoint3D &a = t.corner[i], &b = t.corner[(i + 1) % 3];
                if ((a.z - h) * (b.z - h) < 0)
                    x.push_back(a + (b - a) * ((h - a.z) / (b.z - a.z)));
            }
            if (x.size() == 2) {
                length += x[0] || x[1];
                ++crossed;
            }
            below += AreaBelow(t.corner, plane);
        }
        ASSERT_GT(crossed, 0);
        st::Cut cut;
        list_->Intersect(nullptr, plane, &cut.kept, &cut.lines);
        const auto segments = cut.Segments();
        EXPECT_EQ(int(segments.size()), crossed);
        EXPECT_NEAR(cut.LineLength(), length, 1e-9 * length);
        const st::Joints joints = st::Join(segments);
        EXPECT_TRUE(joints.AllTwo()) << "the lines do not close";
        EXPECT_EQ(joints.doubled, 0);
        const auto kept = st::Triangles(cut.Result());
        // Merged vertices lie on the 1e-7 grid.
        EXPECT_NEAR(st::Area(kept), below, 1e-8 * below);
        for (const st::Triangle& t : kept)
            for (const VcPoint3D& p : t.p)
                EXPECT_LE(p.z, h + 1e-7);
    }
}

TEST_P(StlSection, PlanesThroughVerticesAndAlongEdgesLeaveNoGapsOrDoubles) {
    // The vertex heights that most vertices share (rims of flat faces),
    // and a few that only one vertex has.
    std::map<double, int> count;
    for (const StlTriangle& t : tris_)
        for (const VcPoint3D& p : t.corner)
            ++count[p.z];
    std::vector<std::pair<int, double>> byCount;
    for (const auto& [z, n] : count)
        byCount.push_back({n, z});
    std::sort(byCount.rbegin(), byCount.rend());
    std::vector<VcPoint3D> normals;
    std::vector<double> planes;
    for (size_t i = 0; i < 5 && i < byCount.size(); ++i)
        planes.insert(planes.end(), {0, 0, 1, -byCount[i].second});
    for (size_t i = byCount.size() - 3; i < byCount.size(); ++i)
        planes.insert(planes.end(), {0, 0, 1, -byCount[i].second});
    // Planes holding a triangle of the mesh, and planes through a vertex
    // and along one of its edges.
    for (size_t i = 0; i < tris_.size(); i += tris_.size() / 7) {
        const StlTriangle& t = tris_[i];
        VcPoint3D n = ((t.corner[1] - t.corner[0]) ^ (t.corner[2] - t.corner[0])).UnitVec();
        planes.insert(planes.end(), {n.x, n.y, n.z, -(n * t.corner[0])});
        VcPoint3D m = ((t.corner[1] - t.corner[0]) ^ VcPoint3D(0, 0, 1));
        if (m.GetLength() > 1e-9) {
            m = m.UnitVec();
            planes.insert(planes.end(), {m.x, m.y, m.z, -(m * t.corner[0])});
        }
    }
    for (size_t i = 0; i < planes.size(); i += 4) {
        double plane[4] = {planes[i], planes[i + 1], planes[i + 2], planes[i + 3]};
        SCOPED_TRACE(testing::Message()
                     << plane[0] << " " << plane[1] << " " << plane[2] << " " << plane[3]);
        st::Cut cut;
        list_->Intersect(nullptr, plane, &cut.kept, &cut.lines);
        const st::Joints joints = st::Join(cut.Segments());
        EXPECT_TRUE(joints.AllEven()) << "a line ends without a neighbour";
        EXPECT_EQ(joints.doubled, 0);
        EXPECT_EQ(joints.degenerate, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(SharedData, StlSection, ::testing::Values("stl/sh1.stl", "stl/shape.stl"),
                         dvtest::PathName());
