#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "VgPlanar2D.h"
#include "VgTriangleCut.h"
#include "corvane/VgLinePlane.h"

namespace {
double Area2D(const VS_POLYLINE& t) {
    double sum = 0;
    for (int i = 0; i + 2 < t.count; i += 3)
        sum += std::fabs((t.points[i + 1] - t.points[i]) ^ (t.points[i + 2] - t.points[i])) / 2;
    return sum;
}

// Split and triangulate the kept side of one projected triangle.
struct Cut2D {
    short split = 0, triangulate = 0;
    CutSegmentList2D pieces{0, nullptr}, chords{0, nullptr};
    VS_POLYLINE out{0, nullptr};
    Cut2D(std::vector<VcPoint2D> polyline, VcPoint2D* tri) {
        split =
            SplitTriangleByPolyline(int(polyline.size()), polyline.data(), tri, &pieces, &chords);
        VS_POLYLINE pl{int(polyline.size()), polyline.data()};
        triangulate = TriangulateCutSide(pl, pieces.count, pieces.segments, chords.count,
                                         chords.segments, &out);
    }
    ~Cut2D() {
        std::free(pieces.segments);
        std::free(chords.segments);
        std::free(out.points);
    }
};

bool HasPoint(const VS_POLYLINE& t, const VcPoint2D& p) {
    for (int i = 0; i < t.count; ++i)
        if (t.points[i] == p)
            return true;
    return false;
}

VcPoint2D kTri[3] = {{0, 0}, {4, 0}, {0, 4}};
} // namespace

TEST(TriangleCut, PolylineThroughTwoEdges) {
    // Enters e0 at (1, 0), leaves e1 at (1, 3): the kept side (right of the
    // polyline's direction) is the corner at (4, 0), or the other part when
    // the polyline runs the other way.
    Cut2D right({{1, -1}, {1, 5}}, kTri);
    ASSERT_EQ(right.split, 0);
    EXPECT_EQ(right.pieces.count, 5);
    ASSERT_EQ(right.chords.count, 1);
    EXPECT_EQ(right.chords.segments[0].start == VcPoint2D(1, 0), 1);
    EXPECT_EQ(right.chords.segments[0].end == VcPoint2D(1, 3), 1);
    ASSERT_EQ(right.triangulate, 1);
    EXPECT_EQ(right.out.count, 3);
    EXPECT_NEAR(Area2D(right.out), 4.5, 1e-12);
    EXPECT_TRUE(HasPoint(right.out, VcPoint2D(4, 0)));

    Cut2D left({{1, 5}, {1, -1}}, kTri);
    ASSERT_EQ(left.triangulate, 1);
    EXPECT_EQ(left.out.count, 6);
    EXPECT_NEAR(Area2D(left.out), 8 - 4.5, 1e-12);
}

TEST(TriangleCut, BendInsideTheTriangle) {
    Cut2D cut({{1, -1}, {1.5, 1}, {2, -1}}, kTri);
    ASSERT_EQ(cut.split, 0);
    ASSERT_EQ(cut.chords.count, 2);
    EXPECT_EQ(cut.chords.segments[0].end == cut.chords.segments[1].start, 1);
    Cut2D other({{2, -1}, {1.5, 1}, {1, -1}}, kTri);
    ASSERT_EQ(cut.triangulate, 1);
    ASSERT_EQ(other.triangulate, 1);
    EXPECT_TRUE(HasPoint(cut.out, VcPoint2D(1.5, 1)) || HasPoint(other.out, VcPoint2D(1.5, 1)));
    EXPECT_NEAR(Area2D(cut.out) + Area2D(other.out), 8, 1e-12);
    EXPECT_NEAR(std::fmin(Area2D(cut.out), Area2D(other.out)), 0.25, 1e-12);
}

TEST(TriangleCut, LooseEndsAndEdges) {
    // Starting inside, the kept side cannot close through the loose end.
    Cut2D loose({{1, 1}, {1, -1}}, kTri);
    ASSERT_EQ(loose.split, 0);
    ASSERT_EQ(loose.chords.count, 1);
    EXPECT_EQ(loose.chords.segments[0].start == VcPoint2D(1, 1), 1);
    EXPECT_EQ(loose.chords.segments[0].end == VcPoint2D(1, 0), 1);

    // Running along an edge makes no chord.
    Cut2D along({{-1, 0}, {5, 0}}, kTri);
    EXPECT_EQ(along.split, 0);
    EXPECT_EQ(along.chords.count, 0);
    EXPECT_EQ(along.pieces.count, 3);

    // Ending on the border and going on from there records the point once.
    Cut2D onBorder({{1, -1}, {1, 0}, {1, 5}}, kTri);
    ASSERT_EQ(onBorder.split, 0);
    EXPECT_EQ(onBorder.pieces.count, 5);
    EXPECT_EQ(onBorder.chords.count, 1);
    EXPECT_EQ(onBorder.triangulate, 1);
    EXPECT_NEAR(Area2D(onBorder.out), 4.5, 1e-12);
}

TEST(TriangleCut, PolylineThroughACornerKeepsBothParts) {
    // Through the corner (0, 0) and across e1 at (2, 2).
    Cut2D one({{-1, -1}, {3, 3}}, kTri), two({{3, 3}, {-1, -1}}, kTri);
    ASSERT_EQ(one.split, 0);
    ASSERT_EQ(one.chords.count, 1);
    EXPECT_EQ(one.pieces.count, 4);
    ASSERT_EQ(one.triangulate, 1);
    ASSERT_EQ(two.triangulate, 1);
    EXPECT_NEAR(Area2D(one.out), 4, 1e-12);
    EXPECT_NEAR(Area2D(two.out), 4, 1e-12);

    // Through (4, 0) and (0, 4) at once: along e1, nothing to cut.
    Cut2D edge({{5, -1}, {-1, 5}}, kTri);
    EXPECT_EQ(edge.split, 0);
    EXPECT_EQ(edge.chords.count, 0);

    // Touching a corner from outside cuts nothing either.
    Cut2D touch({{-1, 1}, {1, -1}}, kTri);
    EXPECT_EQ(touch.split, 0);
    EXPECT_EQ(touch.chords.count, 0);
}

TEST(TriangleCut, ChordsSharedByTwoRegionsFitTheOutput) {
    // Two kept pieces, (0,0)-(4,0) and (0,3)-(4,3), and a zigzag of chords
    // from (4,0) back to (0,0) that bounds both regions: the one below it
    // and, through the chords (4,3)-(4,0) and (0,0)-(0,3), the one above.
    // Every zigzag chord serves two polygons, so the triangles need more
    // room than three points per piece and chord.
    const VcPoint2D zigzag[9] = {{4, 0},   {3.5, 1}, {3, 0.6}, {2.5, 1}, {2, 0.6},
                                 {1.5, 1}, {1, 0.6}, {0.5, 1}, {0, 0}};
    std::vector<CutSegment2D> chords;
    for (int i = 0; i < 8; ++i)
        chords.push_back({zigzag[i], zigzag[i + 1]});
    chords.push_back({{4, 3}, {4, 0}});
    chords.push_back({{0, 0}, {0, 3}});
    CutSegment2D pieces[2] = {{{0, 0}, {4, 0}}, {{0, 3}, {4, 3}}};
    VcPoint2D far[2] = {{100, 101}, {100, 100}}; // everything here lies on its kept side
    VS_POLYLINE out{0, nullptr};
    ASSERT_EQ(
        TriangulateCutSide(VS_POLYLINE{2, far}, 2, pieces, int(chords.size()), chords.data(), &out),
        1);
    EXPECT_EQ(out.count, 3 * (7 + 9));
    EXPECT_GT(out.count, 3 * (2 + int(chords.size())));
    EXPECT_NEAR(Area2D(out), 12, 1e-12);
    std::free(out.points);
}

TEST(TriangleCut, LiftingSnapsToCorners) {
    const VcPoint3D D(0, 0, 1), U(1, 0, 0), V(0, 1, 0), O;
    VcPoint3D tri[4] = {{0, 0, 1}, {-1234.5, 2, 7}, {0.5, 3, 7}, {0, 9, 7}};
    double plane[4] = {0, 0, 2, 7}; // z = 7, normal not unit
    // The projection of a corner, a little off by rounding, lifts onto it.
    const VcPoint3D a = UVToTrianglePlane({-1234.5 + 4e-8, 2 - 4e-8}, O, plane, D, U, V, tri);
    EXPECT_EQ(a.x, -1234.5);
    EXPECT_EQ(a.y, 2.0);
    EXPECT_EQ(a.z, 7.0);
    const VcPoint3D b = UVToTrianglePlane({0.5 + 4e-10, 3}, O, plane, D, U, V, tri);
    EXPECT_EQ(b.x, 0.5);
    // x exactly 0 is never snapped.
    const VcPoint3D c = UVToTrianglePlane({0, 9 + 1e-12}, O, plane, D, U, V, tri);
    EXPECT_EQ(c.y, 9 + 1e-12);
    const VcPoint3D d = UVToTrianglePlane({2, 2}, O, plane, D, U, V, tri);
    EXPECT_DOUBLE_EQ(d.z, 7.0);
}

namespace {
double Area3D(const VcPoint3D& a, const VcPoint3D& b, const VcPoint3D& c) {
    return ((b - a) ^ (c - a)).GetLength() / 2;
}

// The unit cube as twelve outward triangles.
std::vector<std::array<VcPoint3D, 3>> Cube() {
    std::vector<std::array<VcPoint3D, 3>> out;
    auto quad = [&](VcPoint3D a, VcPoint3D b, VcPoint3D c, VcPoint3D d) {
        out.push_back({a, b, c});
        out.push_back({a, c, d});
    };
    quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    quad({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1});
    quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1});
    quad({0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0});
    quad({0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0});
    quad({1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1});
    return out;
}

// A view along D and a straight section line in its projection plane.
struct Section {
    VcPoint3D D, U, V;
    Section(VcPoint3D d) : D(d) {
        D.UnitVec();
        VgGetUvUnitVecOfPlane(D.x, D.y, D.z, &U, &V);
    }
    VcPoint2D Project(const VcPoint3D& p) const { return VcPoint2D(p * U, p * V); }

    // The facet entity's use of the cut for one triangle: the area it keeps.
    double Keep(const std::array<VcPoint3D, 3>& c, std::vector<VcPoint2D> polyline) const {
        VcPoint3D tri[4] = {{}, c[0], c[1], c[2]};
        VcPoint3D n = (c[1] - c[0]) ^ (c[2] - c[0]);
        n.UnitVec();
        tri[0] = n;
        double plane[4] = {n.x, n.y, n.z, n * c[0]};
        VcPoint2D t[3] = {Project(c[0]), Project(c[1]), Project(c[2])};
        VS_POLYLINE pl{int(polyline.size()), polyline.data()};
        if (CheckPolylineCrossTri2D(pl.count, pl.points, t) != 1)
            return VgCheckSide(pl, (t[0] + t[1] + t[2]) / 3.0) == -1 ? Area3D(c[0], c[1], c[2]) : 0;
        CutSegmentList2D pieces, chords;
        SplitTriangleByPolyline(pl.count, pl.points, t, &pieces, &chords);
        VS_POLYLINE out{0, nullptr};
        const short r = TriangulateCutSide(pl, pieces.count, pieces.segments, chords.count,
                                           chords.segments, &out);
        for (int i = 0; i < chords.count; ++i) {
            // Section lines lie on the triangle's plane.
            const VcPoint3D a =
                UVToTrianglePlane(chords.segments[i].start, VcPoint3D(), plane, D, U, V, tri);
            EXPECT_NEAR(n * a, plane[3], 1e-9);
        }
        std::free(pieces.segments);
        std::free(chords.segments);
        double area = 0;
        if (r != 1000)
            for (int i = 0; i + 2 < out.count; i += 3) {
                VcPoint3D p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = UVToTrianglePlane(out.points[i + k], VcPoint3D(), plane, D, U, V, tri);
                area += Area3D(p[0], p[1], p[2]);
            }
        std::free(out.points);
        return area;
    }

    // The area of the triangle's part on the kept side of the line from a to
    // b: right of its direction in the projection plane, found by clipping.
    double Expected(const std::array<VcPoint3D, 3>& c, VcPoint2D a, VcPoint2D b) const {
        const VcPoint2D d = b - a;
        auto f = [&](const VcPoint3D& p) { return (Project(p) - a) * VcPoint2D(d.y, -d.x); };
        std::vector<VcPoint3D> poly;
        for (int i = 0; i < 3; ++i) {
            const VcPoint3D &p = c[i], &q = c[(i + 1) % 3];
            const double fp = f(p), fq = f(q);
            if (fp >= 0)
                poly.push_back(p);
            if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0))
                poly.push_back(p + (q - p) * (fp / (fp - fq)));
        }
        double area = 0;
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            area += Area3D(poly[0], poly[i], poly[i + 1]);
        return area;
    }
};
} // namespace

TEST(TriangleCut, CubeSectionsKeepTheAreaOnEachSide) {
    const Section view(VcPoint3D(1, 2, 3));
    const auto cube = Cube();
    auto P = [&](double x, double y, double z) { return view.Project(VcPoint3D(x, y, z)); };
    struct Line {
        const char* name;
        VcPoint2D through, toward;
    } lines[] = {
        {"across faces", P(0.5, 0.5, 0.5), P(0.5, 0.5, 0.5) + VcPoint2D(0.3, 1)},
        {"along an edge", P(0, 0, 0), P(1, 0, 0)},
        {"along another edge", P(1, 1, 0), P(1, 1, 1)},
        {"through a corner", P(1, 0, 0), P(1, 0, 0) + VcPoint2D(1, 0.2)},
        {"through two corners", P(0, 0, 0), P(1, 1, 1)},
        {"through opposite corners", P(1, 0, 0), P(0, 1, 1)},
        {"through a face diagonal", P(0, 0, 1), P(1, 1, 1)},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        VcPoint2D dir = line.toward - line.through;
        dir = dir / dir.GetLength();
        const VcPoint2D a = line.through - dir * 100, b = line.through + dir * 100;
        double kept = 0, other = 0, expected = 0;
        for (size_t t = 0; t < cube.size(); ++t) {
            const double k = view.Keep(cube[t], {a, b});
            const double o = view.Keep(cube[t], {b, a});
            // No triangle or part of one is lost, whatever the line meets.
            EXPECT_NEAR(k + o, 0.5, 1e-9) << "triangle " << t;
            EXPECT_NEAR(k, view.Expected(cube[t], a, b), 1e-9) << "triangle " << t;
            kept += k;
            other += o;
            expected += view.Expected(cube[t], a, b);
        }
        EXPECT_NEAR(kept + other, 6.0, 1e-9);
        EXPECT_NEAR(kept, expected, 1e-9);
        EXPECT_GT(kept, 0.1);
        EXPECT_GT(other, 0.1);
    }
}

namespace {
// Area of the closed polyline's inside within the counter-clockwise triangle:
// the polygon clipped by each edge of the triangle in turn.
double AreaInside(std::vector<VcPoint2D> polygon, const VcPoint2D* tri) {
    for (int e = 0; e < 3 && !polygon.empty(); ++e) {
        const VcPoint2D a = tri[e], d = tri[(e + 1) % 3] - a;
        auto f = [&](const VcPoint2D& p) { return d ^ (p - a); };
        std::vector<VcPoint2D> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const VcPoint2D &p = polygon[i], &q = polygon[(i + 1) % polygon.size()];
            const double fp = f(p), fq = f(q);
            if (fp >= 0)
                kept.push_back(p);
            if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0))
                kept.push_back(p + (q - p) * (fp / (fp - fq)));
        }
        polygon = kept;
    }
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        area += polygon[i] ^ polygon[(i + 1) % polygon.size()];
    return std::fabs(area) / 2;
}

double SignedArea(const std::vector<VcPoint2D>& polygon) {
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        area += polygon[i] ^ polygon[(i + 1) % polygon.size()];
    return area / 2;
}

// What the facet entity keeps of one projected triangle: the cut's triangles,
// or the whole triangle when no segment crosses it and its centroid lies on
// the kept side.
double Kept2D(std::vector<VcPoint2D> polyline, VcPoint2D* tri) {
    VS_POLYLINE pl{int(polyline.size()), polyline.data()};
    if (CheckPolylineCrossTri2D(pl.count, pl.points, tri) != 1)
        return VgCheckSide(pl, (tri[0] + tri[1] + tri[2]) / 3.0) == -1
                   ? std::fabs((tri[1] - tri[0]) ^ (tri[2] - tri[0])) / 2
                   : 0;
    Cut2D cut(polyline, tri);
    return cut.triangulate == 1 ? Area2D(cut.out) : 0;
}
} // namespace

TEST(TriangleCut, BendsOnTheBorderKeepTheirSide) {
    VcPoint2D tri[3] = {{0, 0}, {8, 0}, {0, 8}};
    struct Case {
        const char* name;
        std::vector<VcPoint2D> polyline;
    } cases[] = {
        {"bend inside e0", {{-10, 2}, {4, 0}, {-10, 4}}},
        {"bend inside e1", {{-10, 2}, {4, 4}, {-10, 6}}},
        {"bend inside e2", {{10, 1}, {0, 3}, {10, 5}}},
        {"bend at t0", {{10, 2}, {0, 0}, {10, 4}}},
        {"bend at t1", {{-10, 2}, {8, 0}, {-10, 4}}},
        {"bend at t2", {{2, -10}, {0, 8}, {4, -10}}},
        {"two bends on e0", {{-10, 2}, {2, 0}, {6, 0}, {-10, 4}}},
        {"bend on e0 then across", {{-10, 2}, {4, 0}, {-10, 9}}},
        {"touching e0 from outside", {{-10, -2}, {4, 0}, {10, -2}}},
        {"along e0, then up across e1", {{-5, 0}, {4, 0}, {4, 10}, {-5, 10}}},
        {"in at t0, along e2, out at t2", {{-3, -3}, {0, 0}, {0, 8}, {3, 11}, {-10, 11}}},
        {"bends on e0 and e1", {{-10, 1}, {4, 0}, {4, 4}, {-10, 7}}},
    };
    for (const Case& c : cases) {
        // The kept side lies right of the first segment: outside a
        // counter-clockwise closed polyline, inside a clockwise one (each
        // polyline here closes outside the triangle).
        const double inside = AreaInside(c.polyline, tri);
        const double expected = SignedArea(c.polyline) > 0 ? 32 - inside : inside;
        std::vector<VcPoint2D> reversed(c.polyline.rbegin(), c.polyline.rend());
        EXPECT_NEAR(Kept2D(c.polyline, tri), expected, 1e-9) << c.name;
        EXPECT_NEAR(Kept2D(reversed, tri), 32 - expected, 1e-9) << c.name << ", reversed";
    }
}

// What a closed polyline keeps of a triangle and what its reverse keeps add
// up to the triangle, but for slivers thinner than the points' equality.
bool SidesSumToTheTriangle(const std::vector<VcPoint2D>& polyline, VcPoint2D* tri) {
    const double area = std::fabs((tri[1] - tri[0]) ^ (tri[2] - tri[0])) / 2;
    const double perimeter = (tri[0] || tri[1]) + (tri[1] || tri[2]) + (tri[2] || tri[0]);
    const std::vector<VcPoint2D> reversed(polyline.rbegin(), polyline.rend());
    return std::fabs(Kept2D(polyline, tri) + Kept2D(reversed, tri) - area) <= 1e-7 * perimeter;
}

// Bends whose legs run along an edge or pass a vertex within the rounding:
// a leg beside the edge it bends on (the piece under it lies on the
// polyline for the side test), a leg that comes to the border along an edge
// (it meets the edge's line next to its end), and a bend whose side test
// passes next to another bend.
TEST(TriangleCut, BendsAlongAnEdgeKeepEachPartOnOneSide) {
    struct Case {
        const char* name;
        VcPoint2D tri[3];
        std::vector<VcPoint2D> polyline;
    } cases[] = {
        {"leg beside the edge",
         {{7.810029158280245, 5.4184123107317896},
          {0.47055933646418124, 9.1999738473445056},
          {6.5954445333198848, 2.6647919009741354}},
         {{-20.974683900656984, 20.249390259108832},
          {1.043706074843743, 8.904667822071568},
          {22.990078736352803, -2.5798299161402425},
          {41.969923223355515, 34.25733232131374},
          {-20.974683900656984, 20.249390259108832}}},
        {"leg coming along the edge",
         {{0.14100928331772297, 3.9252155897790635},
          {7.4929306458183245, 5.6964022273646675},
          {2.1061512232321085, 5.616649033323232}},
         {{27.87313361994342, 10.606651351691379},
          {5.8174507472449735, 5.2927543288666019},
          {-16.238313340660994, -0.020805582212602744},
          {-7.3823801523288139, -36.780412396393217},
          {27.87313361994342, 10.606651351691379}}},
        {"side test next to a bend",
         {{1.9537363257043698, 7.0596006498949606},
          {7.523976661043231, 1.0219775098478316},
          {3.2395697539856516, 7.5408006075493992}},
         {{-0.53068613658225416, 1.8104054740678546},
          {2.0355881256184816, 7.0902322089960936},
          {3.8096402836077106, 7.3093913082542787},
          {2.6784139508517257, 7.3307981742898107},
          {19.964509136026962, 18.654979550584677},
          {-0.53068613658225416, 1.8104054740678546}}},
    };
    for (Case& c : cases)
        EXPECT_TRUE(SidesSumToTheTriangle(c.polyline, c.tri)) << c.name;
}

// Random closed polylines with bends on a triangle's border: out, a bend,
// out (sharp ones are hairpins); in and out round a bend; two bends; bends
// on two edges; legs that graze the edge of their bend.
TEST(TriangleCut, RandomBorderBendsSplitTheTriangleBetweenTheTwoSides) {
    std::mt19937_64 random(58);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto r = [&] { return unit(random); };
    int judged = 0;
    for (int i = 0; i < 40000; ++i) {
        VcPoint2D tri[3] = {{r() * 10, r() * 10}, {r() * 10, r() * 10}, {r() * 10, r() * 10}};
        if (std::fabs((tri[1] - tri[0]) ^ (tri[2] - tri[0])) < 2)
            continue;
        auto border = [&] {
            const int k = int(r() * 3) % 3;
            const double t = r() < 0.2 ? double(r() < 0.5) : 0.05 + 0.9 * r();
            return tri[k] + (tri[(k + 1) % 3] - tri[k]) * t;
        };
        auto outside = [&] {
            for (;;) {
                const VcPoint2D p(-10 + 30 * r(), -10 + 30 * r());
                if (CheckInTriangle2D(tri[0], tri[1], tri[2], p) == 1)
                    return p;
            }
        };
        auto anywhere = [&] { return VcPoint2D(-2 + 14 * r(), -2 + 14 * r()); };
        std::vector<VcPoint2D> pl;
        switch (i % 5) {
        case 0:
            pl = {outside(), border(), outside()};
            break;
        case 1:
            pl = {outside(), anywhere(), border(), anywhere(), outside()};
            break;
        case 2:
            pl = {outside(), border(), anywhere(), border(), outside()};
            break;
        case 3:
            pl = {outside(), border(), border(), outside()};
            break;
        default: {
            const int k = int(r() * 3) % 3;
            const VcPoint2D e = tri[(k + 1) % 3] - tri[k];
            const VcPoint2D B = tri[k] + e * (0.05 + 0.9 * r());
            const VcPoint2D n(-e.y, e.x);
            auto graze = [&] { return std::pow(10.0, -1 - 9 * r()) * (r() < 0.5 ? 1 : -1); };
            pl = {B + e * 3.0 + n * graze(), B, B - e * 3.0 + n * graze(), B - e * 3.0 - n * 5.0};
        }
        }
        pl.push_back(pl[0]);
        if (CheckSelfCross2D(int(pl.size()), pl.data()) != 0)
            continue;
        ++judged;
        if (!SidesSumToTheTriangle(pl, tri)) {
            testing::Message points;
            for (const VcPoint2D& p : pl)
                points << " (" << p.x << ", " << p.y << ")";
            ADD_FAILURE() << "round " << i << ", polyline" << points;
            break;
        }
    }
    EXPECT_GT(judged, 20000);
}
