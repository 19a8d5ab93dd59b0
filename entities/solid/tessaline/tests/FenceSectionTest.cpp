// The fence section of facet lists: a box seen from above (its sides seen
// edge-on) and from aslant, cut by fences across its faces, along its edges
// and through its corners; single triangles against many fences, each cut
// and its opposite adding up to the whole; an STL mesh of the shared data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VgLinePlane.h"
#include "SectionTestSupport.h"
#include "TlFence.h"
#include "VgPlanar2D.h"
#include "TestSupport.h"

namespace {

// A closed fence of the view plane: the points, then the first again.
struct Fence {
    std::vector<VcPoint2D> points;
    explicit Fence(std::vector<VcPoint2D> p) : points(std::move(p)) { points.push_back(points[0]); }
    VS_POLYLINE Poly() { return VS_POLYLINE{int(points.size()), points.data()}; }
    Fence Reversed() const {
        std::vector<VcPoint2D> r(points.rbegin() + 1, points.rend());
        return Fence(r);
    }
};

// A view looking from the direction toward the origin.
struct View {
    VcGL gl;
    explicit View(VcPoint3D from) {
        gl.view.EYE = from;
        gl.view.ORG.Set(0, 0, 0);
    }
    VcPoint2D Image(VcPoint3D p) const { return tl::FenceView(const_cast<VcGL&>(gl)).Image(p); }
};

std::unique_ptr<VcFacetList> Box10() {
    return ft::SmoothList(ft::Box(VcPoint3D(0, 0, 0), VcPoint3D(10, 10, 10)));
}

// The outward normal of the box face a triangle lies on.
VcPoint3D FaceNormal(const st::Triangle& t) {
    for (int axis = 0; axis < 3; ++axis)
        for (double side : {0.0, 10.0}) {
            auto c = [&](const VcPoint3D& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
            if (std::fabs(c(t.p[0]) - side) < 1e-9 && std::fabs(c(t.p[1]) - side) < 1e-9 &&
                std::fabs(c(t.p[2]) - side) < 1e-9) {
                VcPoint3D n(0, 0, 0);
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side == 0.0 ? -1 : 1;
                return n;
            }
        }
    return VcPoint3D(0, 0, 0);
}

// What a cut kept lies on the fence's retained side and faces outward, as
// the box did.
void ExpectInsideAndFacingOut(const View& view, Fence& fence, const st::Cut& cut) {
    for (const st::Triangle& t : st::Triangles(cut.Result())) {
        if (t.Area() < 1e-9)
            continue;
        const VcPoint2D centre =
            (view.Image(t.p[0]) + view.Image(t.p[1]) + view.Image(t.p[2])) / 3.0;
        EXPECT_EQ(VgCheckSide(fence.Poly(), centre), -1);
        const VcPoint3D n = FaceNormal(t);
        ASSERT_GT(n.GetLength(), 0.0) << "a piece off the box";
        EXPECT_GT(t.Cross() * n, 0.0) << "a piece turned over";
        EXPECT_GT(t.normal * n, 0.99);
    }
}

} // namespace

// Seen from above, the image of a point is its (x, y); the four sides are
// seen edge-on. Fences turning clockwise keep what they enclose.
TEST(FenceSection, BoxFromAboveAcrossFacesAlongEdgesAndThroughCorners) {
    struct Row {
        const char* what;
        std::vector<VcPoint2D> fence;
        double keptArea;
        double lineLength;
    };
    const double r125 = std::sqrt(125.0);
    const std::vector<Row> rows = {
        {"a square across the top, the bottom and two sides",
         {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}},
         25 + 25 + 50 + 50,
         5 + 5 + 5 + 5 + 10 + 10},
        {"along the diagonal edges, through two corners",
         {{-20, -20}, {40, 40}, {40, -20}},
         50 + 50 + 100 + 100,
         0},
        {"through one corner and across an edge",
         {{-10, -5}, {30, 15}, {30, -40}, {-10, -40}},
         25 + 25 + 100 + 50,
         2 * r125 + 10},
        {"round the whole box", {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}, 600, 0},
        {"beside the box", {{20, 20}, {20, 30}, {30, 30}, {30, 20}}, 0, 0},
    };
    View view(VcPoint3D(0, 0, 100));
    auto box = Box10();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fence fence(row.fence);
        st::Cut cut;
        EXPECT_EQ(box->Multi_Intersect(&view.gl, fence.Poly(), &cut.kept, &cut.lines), 0);
        EXPECT_NEAR(st::Area(st::Triangles(cut.Result())), row.keptArea, 1e-9);
        EXPECT_EQ(cut.kept.IsEmpty(), row.keptArea == 0);
        EXPECT_NEAR(cut.LineLength(), row.lineLength, 1e-9);
        EXPECT_EQ(st::Join(cut.Segments()).doubled, 0);
        ExpectInsideAndFacingOut(view, fence, cut);
        // The other side keeps the rest, along the same lines.
        Fence other = fence.Reversed();
        st::Cut rest;
        box->Multi_Intersect(&view.gl, other.Poly(), &rest.kept, &rest.lines);
        EXPECT_NEAR(st::Area(st::Triangles(rest.Result())), 600 - row.keptArea, 1e-9);
        EXPECT_NEAR(rest.LineLength(), row.lineLength, 1e-9);
        ExpectInsideAndFacingOut(view, other, rest);
    }
    // Enclosing the box keeps every triangle as it was.
    Fence round({{-1, -1}, {-1, 11}, {11, 11}, {11, -1}});
    st::Cut all;
    box->Multi_Intersect(&view.gl, round.Poly(), &all.kept, &all.lines);
    const auto kept = st::Triangles(all.Result());
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_TRUE(all.lines.IsEmpty());
}

TEST(FenceSection, BoxSeenAslantSplitsIntoTheTwoSidesOfTheFence) {
    View view(VcPoint3D(30, 50, 70));
    auto box = Box10();
    // A pentagon across the box's picture, and a fence with a corner on the
    // picture of a corner of the box.
    const VcPoint2D corner = view.Image(VcPoint3D(10, 0, 10));
    const std::vector<std::vector<VcPoint2D>> fences = {
        {{-3, -9}, {-6, 4}, {2, 9}, {7, 3}, {5, -6}},
        {{corner.x - 12, corner.y + 12},
         corner,
         {corner.x + 12, corner.y + 2},
         {corner.x + 4, corner.y + 20}},
    };
    for (const auto& points : fences) {
        Fence fence(points), other = Fence(points).Reversed();
        st::Cut one, two;
        box->Multi_Intersect(&view.gl, fence.Poly(), &one.kept, &one.lines);
        box->Multi_Intersect(&view.gl, other.Poly(), &two.kept, &two.lines);
        const double a = st::Area(st::Triangles(one.Result())),
                     b = st::Area(st::Triangles(two.Result()));
        EXPECT_GT(a, 1.0);
        EXPECT_GT(b, 1.0);
        EXPECT_NEAR(a + b, 600, 1e-9);
        EXPECT_GT(one.LineLength(), 1.0);
        EXPECT_NEAR(one.LineLength(), two.LineLength(), 1e-9);
        // Every line lies on a wall of the fence: its picture on the fence.
        for (const st::Segment& s : one.Segments())
            for (const VcPoint3D& p : {s.a, s.b, (s.a + s.b) / 2.0}) {
                const VcPoint2D q = view.Image(p);
                double nearest = 1e300;
                for (size_t i = 0; i + 1 < fence.points.size(); ++i) {
                    const VcPoint2D &c = fence.points[i], d = fence.points[i + 1] - c;
                    const double t = std::clamp(((q - c) * d) / (d * d), 0.0, 1.0);
                    nearest = std::min(nearest, q || (c + d * t));
                }
                EXPECT_LT(nearest, 1e-7);
            }
        EXPECT_EQ(st::Join(one.Segments()).doubled, 0);
        ExpectInsideAndFacingOut(view, fence, one);
        ExpectInsideAndFacingOut(view, other, two);
    }
}

TEST(FenceSection, SmallFenceInsideOneTriangleKeepsOrDropsItWhole) {
    View view(VcPoint3D(0, 0, 100));
    VcFacetList list;
    VcTriSet* set = list.AddFirmTriSet(1);
    const VcPoint3D p[3] = {VcPoint3D(0, 0, 0), VcPoint3D(30, 0, 0), VcPoint3D(0, 30, 0)};
    for (int k = 0; k < 3; ++k) {
        int t = 0;
        set->FirmVertexAdd(t, k, p[k]);
    }
    short mode = 0;
    list.ReOrder(set, mode);
    // Around the centroid (10, 10), and beside it.
    for (const auto& [centre, kept] :
         {std::pair{VcPoint2D(10, 10), true}, {VcPoint2D(4, 4), false}}) {
        Fence fence({{centre.x - 1, centre.y - 1},
                     {centre.x - 1, centre.y + 1},
                     {centre.x + 1, centre.y + 1},
                     {centre.x + 1, centre.y - 1}});
        st::Cut cut;
        list.Multi_Intersect(&view.gl, fence.Poly(), &cut.kept, &cut.lines);
        EXPECT_NEAR(st::Area(st::Triangles(cut.Result())), kept ? 450 : 0, 1e-9);
        EXPECT_TRUE(cut.lines.IsEmpty());
    }
}

// One triangle against many fences, on a grid (fences through corners and
// along edges) and anywhere: what a fence keeps and what its reverse keeps
// add up to the triangle.
TEST(FenceSection, TriangleAndItsComplementAddUpWhateverTheFence) {
    View view(VcPoint3D(0, 0, 100));
    const tl::FenceView frame(view.gl);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(-10, 10);
    std::uniform_int_distribution<int> grid(-4, 4);
    auto area = [](const std::vector<VcPoint3D>& k) {
        double sum = 0;
        for (size_t i = 0; i + 2 < k.size(); i += 3)
            sum += ((k[i + 1] - k[i]) ^ (k[i + 2] - k[i])).GetLength() / 2;
        return sum;
    };
    int cut = 0;
    for (int round = 0; round < 6000; ++round) {
        auto value = [&] { return round % 2 ? grid(random) * 2.5 : anywhere(random); };
        VcPoint3D r[4] = {VcPoint3D(0, 0, 1), VcPoint3D(value(), value(), 0),
                          VcPoint3D(value(), value(), 0), VcPoint3D(value(), value(), 0)};
        const VcPoint3D turn = (r[2] - r[1]) ^ (r[3] - r[1]);
        if (turn.GetLength() < 1e-3)
            continue;
        if (turn.z < 0)
            std::swap(r[2], r[3]);
        const int n = 3 + round % 4;
        std::vector<VcPoint2D> points;
        for (int i = 0; i < n; ++i)
            points.push_back({value(), value()});
        Fence fence(points), other = Fence(points).Reversed();
        // Only fences the side test reads one way: simple, not thin, no
        // corner on another edge.
        bool plain = CheckSelfCross2D(int(fence.points.size()), fence.points.data()) == 0;
        for (int a = 0; plain && a < n; ++a)
            for (int b = a + 2; plain && b < n; ++b)
                if (!(a == 0 && b == n - 1)) {
                    const short c =
                        VgX2Lines2D(fence.points[size_t(a)], fence.points[size_t(a) + 1],
                                    fence.points[size_t(b)], fence.points[size_t(b) + 1]);
                    plain = c == 0 || c == 20;
                }
        for (int probe = 0; plain && probe < 20; ++probe) {
            const VcPoint2D q(anywhere(random), anywhere(random));
            plain = VgCheckSide(fence.Poly(), q) != VgCheckSide(other.Poly(), q);
        }
        if (!plain)
            continue;
        const tl::TriangleFence one(frame, fence.Poly(), r), two(frame, other.Poly(), r);
        const VcPoint2D centroid((r[1].x + r[2].x + r[3].x) / 3, (r[1].y + r[2].y + r[3].y) / 3);
        // A fence that does not divide the triangle leaves it to the
        // centroid, which may lie on the fence itself.
        if (!one.FenceRunsThrough() &&
            VgCheckSide(fence.Poly(), centroid) == VgCheckSide(other.Poly(), centroid))
            continue;
        std::vector<VcPoint3D> a, b;
        one.Cut(a, nullptr);
        two.Cut(b, nullptr);
        EXPECT_NEAR(area(a) + area(b), turn.GetLength() / 2,
                    1e-9 * std::max(1.0, turn.GetLength()));
        cut += one.FenceRunsThrough();
    }
    EXPECT_GT(cut, 1000);

    // The 2D routines keep too little of this triangle, whose corner the
    // fence starts from: the cut is the exact one all the same.
    VcPoint3D r[4] = {VcPoint3D(0, 0, 1), VcPoint3D(10, 5, 0), VcPoint3D(2.5, 7.5, 0),
                      VcPoint3D(2.5, -2.5, 0)};
    Fence wedge({{10, 5}, {-10, 5}, {-2.5, -5}}), other = wedge.Reversed();
    std::vector<VcPoint3D> a, b;
    st::Cut lines;
    tl::TriangleFence(frame, wedge.Poly(), r).Cut(a, &lines.lines);
    tl::TriangleFence(frame, other.Poly(), r).Cut(b, nullptr);
    EXPECT_NEAR(area(a), 15.0, 1e-9);
    EXPECT_NEAR(area(b), 22.5, 1e-9);
    EXPECT_NEAR(lines.LineLength(), 7.5 + std::sqrt(7.5 * 7.5 + 36), 1e-9);
}

TEST(FenceSection, OneTriangleHandsItsCornersToAList) {
    View view(VcPoint3D(0, 0, 100));
    VcPoint3D r[4] = {VcPoint3D(0, 0, 1), VcPoint3D(0, 0, 0), VcPoint3D(10, 0, 0),
                      VcPoint3D(0, 10, 0)};
    Fence fence({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});
    VcList points;
    EXPECT_EQ(VcFacetList::Multi_IntersectTri(&view.gl, fence.Poly(), r, &points, nullptr), 0);
    EXPECT_EQ(points.GetSize() % 3, 0);
    double sum = 0;
    std::vector<VcPoint3D> corners;
    unsigned int* pos = points.GetHeadPosition();
    while (pos) {
        auto* p = static_cast<VcPoint3D*>(points.GetNext(pos));
        corners.push_back(*p);
        delete p;
    }
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
        sum += ((corners[i + 1] - corners[i]) ^ (corners[i + 2] - corners[i])).GetLength() / 2;
    EXPECT_NEAR(sum, 25.0, 1e-9);
    EXPECT_EQ(VcFacetList::Multi_IntersectTri(nullptr, fence.Poly(), r, &points, nullptr), 1);
}

namespace {

// The STL mesh of the shared data seen aslant from above its centre, and
// its whole area.
struct StlScene {
    std::vector<StlTriangle> tris = ReadAsciiStl(DataFile("stl/sh1.stl"));
    std::unique_ptr<VcFacetList> list = ft::SmoothList(tris);
    double whole = 0;
    VcPoint3D centre;
    View view{VcPoint3D(0, 0, 0)};
    StlScene() {
        for (const StlTriangle& t : tris)
            whole += ((t.corner[1] - t.corner[0]) ^ (t.corner[2] - t.corner[0])).GetLength() / 2;
        VcMinMax box;
        list->SetMBox();
        list->GetMBox(&box);
        centre = (box.min + box.max) / 2.0;
        view.gl.view.EYE = centre + VcPoint3D(40, -70, 90);
        view.gl.view.ORG = centre;
    }
};

} // namespace

TEST(FenceSection, StlMeshSplitsIntoTheTwoSidesOfTheFence) {
    StlScene scene;
    ASSERT_FALSE(scene.tris.empty());
    auto& [tris, list, whole, centre, view] = scene;
    const VcPoint2D c = view.Image(centre);
    Fence fence(
        {{c.x - 20, c.y - 35}, {c.x - 30, c.y + 10}, {c.x + 5, c.y + 25}, {c.x + 25, c.y - 5}});
    Fence other = fence.Reversed();
    st::Cut one, two;
    list->Multi_Intersect(&view.gl, fence.Poly(), &one.kept, &one.lines);
    list->Multi_Intersect(&view.gl, other.Poly(), &two.kept, &two.lines);
    const double a = st::Area(st::Triangles(one.Result()));
    const double b = st::Area(st::Triangles(two.Result()));
    EXPECT_GT(a, 0.05 * whole);
    EXPECT_GT(b, 0.05 * whole);
    // Merged vertices lie on the 1e-7 grid.
    EXPECT_NEAR(a + b, whole, 1e-8 * whole);
    EXPECT_NEAR(one.LineLength(), two.LineLength(), 1e-9 * one.LineLength());
    // The colour of the cut mesh, one set per set that kept anything.
    uint32_t colour = 0, cutColour = 1;
    list->GetColor(&colour);
    one.Result()->GetColor(&cutColour);
    EXPECT_EQ(cutColour, colour);
    EXPECT_LE(ft::Sets(*one.Result()).size(), ft::Sets(*list).size());
}

// Fences of the STL mesh that bend on the picture of a triangle's edge,
// wide and sharp (hairpins), either way round: every one and its reverse
// share the mesh between them.
TEST(FenceSection, BentFencesOnAnStlMeshShareItBetweenTheirTwoSides) {
    StlScene scene;
    ASSERT_FALSE(scene.tris.empty());
    auto& [tris, list, whole, centre, view] = scene;
    std::mt19937 random(58);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 60; ++round) {
        const StlTriangle& t = tris[size_t(unit(random) * double(tris.size())) % tris.size()];
        const int k = round % 3;
        const VcPoint2D a = view.Image(t.corner[k]), b = view.Image(t.corner[(k + 1) % 3]);
        const VcPoint2D bend = a + (b - a) * (0.1 + 0.8 * unit(random));
        const double angle = unit(random) * 2 * std::numbers::pi;
        const double sharp = round % 2 ? 0.0005 + 0.02 * unit(random) : 0.5 + 2.0 * unit(random);
        const double spread = round % 4 < 2 ? sharp : -sharp;
        auto leg = [&](double towards) {
            return bend + VcPoint2D(std::cos(towards), std::sin(towards)) * 80.0;
        };
        Fence fence({bend, leg(angle), leg(angle + spread)});
        Fence other = fence.Reversed();
        st::Cut one, two;
        list->Multi_Intersect(&view.gl, fence.Poly(), &one.kept, &one.lines);
        list->Multi_Intersect(&view.gl, other.Poly(), &two.kept, &two.lines);
        const double kept = st::Area(st::Triangles(one.Result()));
        const double left = st::Area(st::Triangles(two.Result()));
        EXPECT_NEAR(kept + left, whole, 1e-8 * whole) << "round " << round << ", spread " << spread;
    }
}

namespace {

// What a document's fence cut keeps of its meshes on each side.
double KeptArea(const VcList* list) {
    double area = 0;
    for (unsigned int* pos = list ? list->GetHeadPosition() : nullptr; pos;)
        if (auto* mesh = dynamic_cast<VcFacetList*>(static_cast<VcEntity*>(list->GetNext(pos))))
            area += st::Area(st::Triangles(mesh));
    return area;
}

void Free(VcList* list) {
    for (unsigned int* pos = list ? list->GetHeadPosition() : nullptr; pos;)
        delete static_cast<VcEntity*>(list->GetNext(pos));
    delete list;
}

// The document's cut of one triangle (seen from above, so its picture is its
// (x, y)) by the fence as given: the areas kept on the two sides.
std::pair<double, double> DocumentCut(const VcPoint2D* tri, std::vector<VcPoint2D> fence) {
    std::vector<StlTriangle> one(1);
    for (int k = 0; k < 3; ++k)
        one[0].corner[k] = VcPoint3D(tri[k].x, tri[k].y, 0);
    VcFile doc;
    doc.entList->AddTail(ft::SmoothList(one).release());
    View view(VcPoint3D(0, 0, 100));
    const std::vector<VcPoint2D> given = fence;
    VcList* kept = doc.Multi_Intersect(&view.gl, VS_POLYLINE{int(fence.size()), fence.data()});
    EXPECT_TRUE(std::equal(fence.begin(), fence.end(), given.begin(), given.end(),
                           [](const VcPoint2D& a, const VcPoint2D& b) { return a == b; }))
        << "the caller's points changed";
    const std::pair<double, double> sides{KeptArea(kept), KeptArea(doc.reverseList)};
    Free(kept);
    return sides;
}

} // namespace

// A document cut by a fence given open (its last point not its first, as a
// caller may draw it) that bends on a triangle's border: the two sides share
// the triangle as they do for the fence closed, no piece left to neither
// side or kept by both.
TEST(FenceSection, AnOpenFenceBentOnABorderSharesTheTriangleBetweenItsSides) {
    struct Case {
        const char* name;
        VcPoint2D tri[3];
        std::vector<VcPoint2D> fence;
    };
    std::vector<Case> cases = {
        {"the triangle lost to both sides",
         {{9.8211874991012085, 7.824043706417255},
          {7.5290653038210973, 7.1045313380607622},
          {6.0489342788583977, 9.5351773198756824}},
         {{6.9837753566599368, 4.5593743305973202},
          {6.6143676637433408, 8.6066322371934021},
          {8.1844312547114999, 2.6603832241517775},
          {2.5790478205117431, -4.052092612469937}}},
        {"a piece kept by both sides",
         {{9.660372725306404, 1.4696067719536781},
          {7.3437400494035741, 5.3396649546241388},
          {6.2861413664502255, 9.3567399270219802}},
         {{7.2092380204761035, 5.470204137088718},
          {7.2601258643133466, 5.6572565474251375},
          {-1.8276233361879193, 0.41009058500699602},
          {14.312967614151802, -3.2348541518229874}}},
    };
    // Random triangles and fences that come to a border point and go on.
    std::mt19937_64 random(125);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto r = [&] { return unit(random); };
    while (cases.size() < 300) {
        Case c{"random", {{r() * 10, r() * 10}, {r() * 10, r() * 10}, {r() * 10, r() * 10}}, {}};
        if (std::fabs((c.tri[1] - c.tri[0]) ^ (c.tri[2] - c.tri[0])) < 2)
            continue;
        const int k = int(r() * 3) % 3;
        const VcPoint2D bend = c.tri[k] + (c.tri[(k + 1) % 3] - c.tri[k]) * (0.05 + 0.9 * r());
        auto far = [&] { return VcPoint2D(-10 + 30 * r(), -10 + 30 * r()); };
        c.fence = {far(), bend, VcPoint2D(-2 + 14 * r(), -2 + 14 * r()), far()};
        std::vector<VcPoint2D> closed = c.fence;
        closed.push_back(closed.front());
        if (CheckSelfCross2D(int(closed.size()), closed.data()) == 0)
            cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const double area = std::fabs((c.tri[1] - c.tri[0]) ^ (c.tri[2] - c.tri[0])) / 2;
        const auto [kept, other] = DocumentCut(c.tri, c.fence);
        // Within the rounding of the meshes' single-precision points.
        EXPECT_NEAR(kept + other, area, 1e-6 * area) << c.name << " " << i;
        std::vector<VcPoint2D> closed = c.fence;
        closed.push_back(closed.front());
        EXPECT_NEAR(kept, DocumentCut(c.tri, closed).first, 1e-9) << c.name << " " << i;
    }
}
