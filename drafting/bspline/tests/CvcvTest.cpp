// Curve/curve intersection: the result lists and their merge, the closed
// forms for segments and coplanar arcs, Newton's closest points, the piece
// solvers and the driver on the cases its callers meet, near misses and
// hostile input included.
#include <gtest/gtest.h>

#include <functional>

#include "Captured.h"
#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

struct ListFree {
    void operator()(CVCVXP* l) const { del_cvcvxp(l); }
};
using List = std::unique_ptr<CVCVXP, ListFree>;

std::vector<CVCVXP> records(const CVCVXP* l) {
    std::vector<CVCVXP> out;
    for (; l; l = l->next)
        out.push_back(*l);
    return out;
}

struct Found {
    short code = 0;
    int count = 0;
    List list;
    std::vector<CVCVXP> all() const { return records(list.get()); }
};

Found intersect(const CURVE* a, const CURVE* b, double tol, bool planar = false) {
    Found f;
    CVCVXP* l = nullptr;
    f.code =
        planar ? bsp_int2d_cvcv(a, b, tol, &f.count, &l) : bsp_int3d_cvcv(a, b, tol, &f.count, &l);
    f.list.reset(l);
    return f;
}

// Every record lies on both curves at its parameters.
double onBoth(const CURVE* a, const CURVE* b, const std::vector<CVCVXP>& r) {
    double worst = 0;
    for (const CVCVXP& x : r)
        worst = std::max({worst, distance(curvePoint(a, x.t1), x.point),
                          distance(curvePoint(b, x.t2), x.point)});
    return worst;
}

} // namespace

TEST(CvcvRecords, PushAppendMergeAndOrder) {
    CVCVXP* list = nullptr;
    EXPECT_EQ(cvcvxp_push(1, 1, {5, 0, 0}, &list), 1);
    EXPECT_EQ(cvcvxp_push(2, 2, {1, 0, 0}, &list), 1);
    CVCVXP** tail = &list->next->next;
    EXPECT_EQ(AppendCvcvxp(3, 3, {3, 0, 0}, &tail), 1);
    EXPECT_EQ(AppendCvcvxp(4, 4, {1.0004, 0, 0}, &tail), 1); // near the second
    EXPECT_EQ(AppendCvcvxp(5, 5, {2, 0, 0}, &tail), 1);
    // Just behind its place in the order stands a near duplicate.
    EXPECT_EQ(AppendCvcvxp(6, 6, {3.0004, 0, 0.0001}, &tail), 1);
    EXPECT_EQ(AppendCvcvxp(7, 7, {0, 0, 0}, &tail), 1);
    int count = 7;
    MergeCvcvxp(&list, 0.001, &count);
    EXPECT_EQ(count, 5);
    std::vector<double> order;
    for (const CVCVXP& r : records(list))
        order.push_back(r.t1);
    EXPECT_EQ(order, (std::vector<double>{7, 2, 5, 3, 1}));
    EXPECT_EQ(del_cvcvxp(list), 1);
    EXPECT_EQ(del_cvcvxp(nullptr), 1);
}

TEST(CvcvLocal, LinesAndSegments) {
    double d = 0, s = 0, t = 0;
    SsPOINT A, B;
    // Skew lines: closest points at parameters 0.5 and 0.25.
    EXPECT_EQ(lnln_closest({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 3, 1}, &d, &s, &t, &A, &B), 1);
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_DOUBLE_EQ(d, 1.0);
    // Cosine squared above 0.999 counts as parallel: only d is set.
    const double a = 0.03; // cos^2 = 0.9991
    EXPECT_EQ(lnln_closest({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {std::cos(a), 1 + std::sin(a), 0}, &d,
                           &s, &t, &A, &B),
              0);
    EXPECT_DOUBLE_EQ(d, 1.0);

    // Crossing within the tolerance, parameters just outside [0, 1] kept.
    CVCVXP* raw = nullptr;
    EXPECT_EQ(
        int3d_lnln({0, 0, 0}, {1, 0, 0}, {1.0005, -1, 0.0001}, {1.0005, 1, 0.0001}, 0.001, &raw),
        1);
    List l(raw);
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->t1, 1.0005, 1e-12);
    EXPECT_NEAR(l->t2, 0.5, 1e-12);
    EXPECT_NEAR(l->point.z, 0.00005, 1e-12);
    EXPECT_EQ(l->next, nullptr);

    struct Collinear {
        const char* name;
        SsPOINT Q1, Q2;
        short result;
        std::vector<std::pair<double, double>> params; // in list order
    };
    // The first segment runs from (0,0,0) to (10,0,0).
    const Collinear cases[] = {
        {"contains_the_first", {-2, 0, 0}, {12, 0, 0}, 2, {{0, 2 / 14.0}, {1, 12 / 14.0}}},
        {"end_to_end", {10, 0, 0}, {15, 0, 0}, 1, {{1, 0}}},
        {"end_to_start", {-5, 0, 0}, {0, 0, 0}, 1, {{0, 1}}},
        {"inside", {2, 0, 0}, {6, 0, 0}, 2, {{0.2, 0}, {0.6, 1}}},
        {"inside_reversed", {6, 0, 0}, {2, 0, 0}, 2, {{0.2, 1}, {0.6, 0}}},
        {"over_the_end", {5, 0, 0}, {14, 0, 0}, 2, {{0.5, 0}, {1, 5 / 9.0}}},
        {"over_the_start", {-4, 0, 0}, {5, 0, 0}, 2, {{0, 4 / 9.0}, {0.5, 1}}},
        {"from_the_start", {0, 0, 0}, {5, 0, 0}, 2, {{0, 0}, {0.5, 1}}},
        {"apart", {11, 0, 0}, {14, 0, 0}, 0, {}},
        {"before", {-9, 0, 0}, {-1, 0, 0}, 0, {}},
        {"parallel_apart", {0, 1, 0}, {10, 1, 0}, 0, {}},
    };
    for (const Collinear& c : cases) {
        raw = nullptr;
        EXPECT_EQ(int3d_lnln({0, 0, 0}, {10, 0, 0}, c.Q1, c.Q2, 0.001, &raw), c.result) << c.name;
        List got(raw);
        const std::vector<CVCVXP> r = records(got.get());
        ASSERT_EQ(r.size(), c.params.size()) << c.name;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i].t1, c.params[i].first, 1e-12) << c.name;
            EXPECT_NEAR(r[i].t2, c.params[i].second, 1e-12) << c.name;
            EXPECT_NEAR(r[i].point.x, 10 * r[i].t1, 1e-9) << c.name;
        }
    }

    // Segments meeting end to end at an angle: the lines' own solution.
    EXPECT_EQ(segseg_closest({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1e-6, &d, &s, &t, &A, &B),
              1);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(t, 0.0);
    // Parallel segments with an end over the other: 2; far apart: 0.
    EXPECT_EQ(
        segseg_closest({0, 0, 0}, {4, 0, 0}, {3, 0.1, 0}, {8, 0.1, 0}, 0.5, &d, &s, &t, &A, &B), 2);
    EXPECT_NEAR(d, 0.1, 1e-15);
    EXPECT_EQ(segseg_closest({0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {5, 6, 1}, 0.1, &d, &s, &t, &A, &B),
              0);
    // A segment without length cannot be measured.
    EXPECT_EQ(segseg_closest({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0.1, &d, &s, &t, &A, &B),
              0);

    // The planar crossing lies on the first segment at its own parameter.
    double x = 0, y = 0;
    EXPECT_EQ(segseg_cross2d(0, 0, 4, 2, 0, 2, 4, 0, 1e-9, &s, &t, &x, &y), 1);
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    EXPECT_EQ(segseg_cross2d(0, 0, 4, 0, 1, 0.001, 5, 0.001, 0.01, &s, &t, &x, &y), 2);
    EXPECT_EQ(segseg_cross2d(0, 0, 4, 0, 1, 1, 5, 1, 0.01, &s, &t, &x, &y), 0);
}

TEST(CvcvLocal, NewtonClosestPoints) {
    // A crossing: found, the point on both curves.
    Curve a = CubicThrough({{0, 0, 0}, {3, 2, 0}, {6, -2, 0}, {9, 0, 0}});
    Curve b = CubicThrough({{4, -3, 0}, {5, -1, 0}, {4, 1, 0}, {5, 3, 0}});
    double s = 0.5, t = 0.5;
    SsPOINT p;
    ASSERT_EQ(bsp_tight_dist_cvcv(a.get(), b.get(), 1e-6, 1e-6, &s, &t, &p), 1);
    EXPECT_LT(distance(curvePoint(a.get(), s), curvePoint(b.get(), t)), 1e-9);
    // Lifted by 0.01 the curves pass each other: the closest approach is no
    // intersection.
    Curve lifted(bsp_cvcopy(b.get()));
    translate_control(0, 0, 0.01, lifted->n, lifted->control);
    s = 0.5, t = 0.5;
    EXPECT_EQ(bsp_tight_dist_cvcv(a.get(), lifted.get(), 1e-3, 1e-6, &s, &t, &p), 0);
    EXPECT_EQ(s, 0.5);
    // Far apart and parallel-ish: no convergence in 15 steps, nothing written.
    Curve far = CubicThrough({{0, 50, 0}, {3, 52, 0}, {6, 48, 0}, {9, 50, 0}});
    s = 0.1, t = 0.9;
    EXPECT_EQ(bsp_tight_dist_cvcv(a.get(), far.get(), 1e-6, 1e-6, &s, &t, &p), 0);
    EXPECT_EQ(t, 0.9);
    // Records that are not there, or not pieces, are refused by every solver.
    Curve broken(bsp_cvcopy(b.get()));
    broken->control[1].w = 0;
    int count = 7;
    CVCVXP* list = nullptr;
    CVCVXP** tail = &list;
    for (const CURVE* bad :
         {static_cast<const CURVE*>(nullptr), static_cast<const CURVE*>(broken.get())}) {
        Captured([&] {
            EXPECT_EQ(bsp_tight_dist_cvcv(a.get(), bad, 1e-6, 1e-6, &s, &t, &p), 0);
            EXPECT_EQ(bsp_tight_dist_cvcv(bad, a.get(), 1e-6, 1e-6, &s, &t, &p), 0);
            EXPECT_EQ(cvcv_piece_solve(bad, a.get(), 1e-6, 1e-6, &count, &tail), 0);
            EXPECT_EQ(cvcv_piece_solve2d(a.get(), bad, 1e-6, 1e-6, &count, &tail), 0);
            EXPECT_EQ(arc_arc_intersect(bad, a.get(), 1e-3, &count, &list), 0);
        });
        EXPECT_EQ(count, 0);
        EXPECT_EQ(list, nullptr);
    }
}

TEST(CvcvArcs, CirclesInOnePlane) {
    auto circle = [](SsPOINT c, double r) {
        return Curve(bsp_makecircle(c, addvec(c, {r, 0, 0}), {0, 0, 1}));
    };
    struct Row {
        const char* name;
        SsPOINT ca;
        double ra;
        SsPOINT cb;
        double rb;
        short code;
        int count;
    };
    const Row rows[] = {
        {"crossing", {0, 0, 0}, 1, {1, 0, 0}, 1, 1, 2},
        {"touching_outside", {0, 0, 0}, 1, {3, 0, 0}, 2, 1, 1},
        {"touching_inside", {0, 0, 0}, 3, {1, 0, 0}, 2, 1, 1},
        {"apart", {0, 0, 0}, 1, {3, 0, 0}, 1.5, 0, 0},
        {"inside", {0, 0, 0}, 3, {0.5, 0, 0}, 1, 0, 0},
        {"same_circle", {1, 1, 0}, 2, {1, 1, 0}, 2, 3, 0},
    };
    for (const Row& r : rows) {
        Curve a = circle(r.ca, r.ra), b = circle(r.cb, r.rb);
        int count = -1;
        CVCVXP* raw = nullptr;
        EXPECT_EQ(arc_arc_intersect(a.get(), b.get(), 1e-4, &count, &raw), r.code) << r.name;
        List l(raw);
        EXPECT_EQ(count, r.count) << r.name;
        const std::vector<CVCVXP> got = records(l.get());
        EXPECT_EQ(static_cast<int>(got.size()), r.count) << r.name;
        EXPECT_LT(onBoth(a.get(), b.get(), got), 1e-12) << r.name;
        if (std::string(r.name) == "crossing")
            for (const CVCVXP& x : got) {
                EXPECT_NEAR(x.point.x, 0.5, 1e-12);
                EXPECT_NEAR(std::fabs(x.point.y), std::sqrt(0.75), 1e-12);
            }
        if (std::string(r.name) == "touching_outside")
            EXPECT_NEAR(got[0].point.x, 1.0, 1e-12);
    }
    // Tolerances the routine does not take.
    Curve a = circle({0, 0, 0}, 1), b = circle({1, 0, 0}, 1);
    int count = -1;
    CVCVXP* raw = nullptr;
    for (double tol : {1e-6, 0.6, std::nan("")})
        EXPECT_EQ(arc_arc_intersect(a.get(), b.get(), tol, &count, &raw), 0) << tol;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(raw, nullptr);
}

TEST(CvcvArcs, ArcsOfOneCircle) {
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, down{0, 0, -1};
    auto at = [&](double deg) {
        return SsPOINT{2 * std::cos(deg * M_PI / 180), 2 * std::sin(deg * M_PI / 180), 0};
    };
    auto arc = [&](double from, double to, SsPOINT n) {
        return Curve(bsp_makearc(c, at(from), at(to), n));
    };
    struct Row {
        const char* name;
        double a0, a1, b0, b1;
        bool opposite;
        short code;
        std::vector<double> angles; // of the records' points
    };
    const Row rows[] = {
        {"overlap", 0, 120, 60, 200, false, 3, {60, 120}},
        {"overlap_opposite_sense", 0, 120, 200, 60, true, 3, {60, 120}},
        {"b_within_a", 0, 170, 30, 100, false, 3, {30, 100}},
        {"a_within_b", 30, 100, 0, 170, false, 3, {30, 100}},
        {"end_to_end", 0, 90, 90, 180, false, 1, {90}},
        {"apart", 0, 60, 100, 200, false, 0, {}},
        // A point on the circle outside the sweep by more than the
        // tolerance is not a meeting.
        {"just_apart", 0, 60, 61, 200, false, 0, {}},
    };
    for (const Row& r : rows) {
        Curve a = arc(r.a0, r.a1, up);
        Curve b = r.opposite ? arc(r.b0, r.b1, down) : arc(r.b0, r.b1, up);
        ASSERT_TRUE(a && b) << r.name;
        int count = -1;
        CVCVXP* raw = nullptr;
        EXPECT_EQ(arc_arc_intersect(a.get(), b.get(), 1e-4, &count, &raw), r.code) << r.name;
        List l(raw);
        const std::vector<CVCVXP> got = records(l.get());
        EXPECT_EQ(count, static_cast<int>(got.size())) << r.name;
        std::vector<double> angles;
        for (const CVCVXP& x : got)
            angles.push_back(std::round(std::atan2(x.point.y, x.point.x) * 180 / M_PI + 360) - 360);
        std::sort(angles.begin(), angles.end());
        EXPECT_EQ(angles, r.angles) << r.name;
        // Parameters are the curves' own at the points, b's in its own sense.
        EXPECT_LT(onBoth(a.get(), b.get(), got), 1e-12) << r.name;
    }
    // Whole circles: the same circle gives its code and no points; an arc
    // on a whole circle its own ends.
    Curve whole(bsp_makecircle(c, at(0), up)), piece = arc(10, 80, up);
    int count = -1;
    CVCVXP* raw = nullptr;
    EXPECT_EQ(arc_arc_intersect(whole.get(), piece.get(), 1e-4, &count, &raw), 3);
    List l(raw);
    EXPECT_EQ(count, 2);
    EXPECT_LT(onBoth(whole.get(), piece.get(), records(l.get())), 1e-12);
    double t = 0;
    EXPECT_EQ(arc_param_at(c, up, at(45), M_PI / 2, at(0), 0, 1, 1e-6, &t), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_EQ(arc_param_at(c, up, at(0), M_PI / 2, at(0), 0, 1, 1e-6, &t), 2);
    EXPECT_EQ(arc_param_at(c, up, at(90), M_PI / 2, at(0), 0, 1, 1e-6, &t), 3);
    // Just before the start (angles in degrees, the tolerance in radians).
    EXPECT_EQ(arc_param_at(c, up, at(-1e-3), M_PI / 2, at(0), 0, 1, 1e-6, &t), 0);
    EXPECT_EQ(arc_param_at(c, up, at(-1e-5), M_PI / 2, at(0), 0, 1, 1e-6, &t), 2);
}

TEST(CvcvDriver, StraightLines) {
    Curve a(bsp_makeline({0, 0, 0}, {10, 0, 0}));
    bsp_cvreparameter(a.get(), 2, 4);
    Curve b(bsp_makeline({4, -1, 0.00001}, {4, 3, 0.00001}));
    Found f = intersect(a.get(), b.get(), 1e-4);
    EXPECT_EQ(f.code, 1);
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.list->t1, 2.8, 1e-12);
    EXPECT_NEAR(f.list->t2, 0.25, 1e-12);
    EXPECT_NEAR(f.list->point.z, 0.000005, 1e-15);
    // Collinear and overlapping: the ends of the common stretch.
    Curve c(bsp_makeline({6, 0, 0}, {15, 0, 0}));
    f = intersect(a.get(), c.get(), 1e-4);
    EXPECT_EQ(f.code, 2);
    EXPECT_EQ(f.count, 2);
    EXPECT_LT(onBoth(a.get(), c.get(), f.all()), 1e-12);
    // A straight cubic whose polygon bunches up: the parameter is the
    // curve's own at the point.
    Curve bunched = CubicThrough({{4, -1, 0}, {4, -0.9, 0}, {4, -0.8, 0}, {4, 3, 0}});
    f = intersect(a.get(), bunched.get(), 1e-6);
    ASSERT_EQ(f.count, 1);
    EXPECT_LT(onBoth(a.get(), bunched.get(), f.all()), 1e-12);
}

TEST(CvcvDriver, CoplanarCirclesInATiltedPlane) {
    // Two circles crossing in the plane through the origin with normal
    // (1, 1, 1): the closed form in the plane's frame, points mapped back.
    const SsPOINT n = unitvec({1, 1, 1}), x = unitvec({1, -1, 0}), y = cross(n, x);
    const SsPOINT ca = {5, 5, 5}, cb = addvec(ca, mulvec(1.2, x));
    Curve a(bsp_makecircle(ca, addvec(ca, x), n));
    Curve b(bsp_makecircle(cb, addvec(cb, mulvec(0.8, y)), n));
    Found f = intersect(a.get(), b.get(), 1e-4);
    EXPECT_EQ(f.code, 1);
    ASSERT_EQ(f.count, 2);
    EXPECT_LT(onBoth(a.get(), b.get(), f.all()), 1e-12);
    // Below the arc routine's tolerances the circles are subdivided.
    Found g = intersect(a.get(), b.get(), 1e-7);
    EXPECT_EQ(g.code, 1);
    ASSERT_EQ(g.count, 2);
    EXPECT_LT(onBoth(a.get(), b.get(), g.all()), 1e-9);
    // Turning the other way their normals are opposite, and they are still
    // of one plane: a circle and itself reversed are one circle, an arc
    // reversed over part of it gives the ends of the shared stretch.
    Curve back(bsp_makecircle(ca, addvec(ca, x), mulvec(-1, n)));
    Found same = intersect(a.get(), back.get(), 1e-4);
    EXPECT_EQ(same.code, 3);
    EXPECT_EQ(same.count, 0);
    Curve arc(bsp_makearc(ca, addvec(ca, y), addvec(ca, mulvec(-1, y)), mulvec(-1, n)));
    Found part = intersect(a.get(), arc.get(), 1e-4);
    EXPECT_EQ(part.code, 3);
    EXPECT_EQ(part.count, 2);
    EXPECT_LT(onBoth(a.get(), arc.get(), part.all()), 1e-9);
}

TEST(CvcvDriver, GeneralCurves) {
    // Two cubics of two pieces each crossing three times, once at the
    // junction of two pieces.
    Curve a = CubicThrough({{0, 0, 0}, {2, 3, 0}, {4, -3, 0}, {6, 3, 0}, {8, 0, 0}});
    const SsPOINT junction = curvePoint(a.get(), 0.5);
    Curve b = CubicThrough({{-1, junction.y - 1, 0},
                            {3, junction.y - 0.5, 0},
                            {6, junction.y + 0.5, 0},
                            {9, junction.y + 1, 0}});
    // b passes the junction: shift it so that it does exactly.
    const double tb = 0.5;
    const SsPOINT q = curvePoint(b.get(), tb);
    translate_control(junction.x - q.x, junction.y - q.y, 0, b->n, b->control);
    Found f = intersect(a.get(), b.get(), 1e-6);
    EXPECT_EQ(f.code, 1);
    const std::vector<CVCVXP> got = f.all();
    EXPECT_EQ(f.count, static_cast<int>(got.size()));
    EXPECT_EQ(got.size(), 3u);
    EXPECT_LT(onBoth(a.get(), b.get(), got), 1e-9);
    int atJunction = 0;
    for (const CVCVXP& r : got)
        atJunction += distance(r.point, junction) < 1e-6 ? 1 : 0;
    EXPECT_EQ(atJunction, 1);
    // Ordered by distance from the working frame's origin.
    SsPOINT o, X, Y, Z;
    bsp_cvinq_common_space(a.get(), b.get(), &o, &X, &Y, &Z);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_LE(distance(got[i - 1].point, o), distance(got[i].point, o));
    // Boxes apart by more than the tolerance: nothing, at once.
    Curve far(bsp_cvcopy(b.get()));
    translate_control(0, 0, 1, far->n, far->control);
    f = intersect(a.get(), far.get(), 1e-6);
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.list, nullptr);
    // A line passing 0.002 over a point of a, rising across it so that the
    // boxes overlap: its closest approach, 0.0009, is no crossing.
    SsPOINT D[2];
    bsp_cvdif(a.get(), 0.3, 1, D);
    const SsPOINT across = mulvec(0.5, unitvec({-D[1].y, D[1].x, 0}));
    Curve pass(bsp_makeline(addvec(subvec(D[0], across), {0, 0, 0.002 - 1}),
                            addvec(addvec(D[0], across), {0, 0, 0.002 + 1})));
    f = intersect(a.get(), pass.get(), 1e-4);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.code, 0);
    // The planar twin takes their crossings in the xy plane.
    f = intersect(a.get(), far.get(), 1e-6, true);
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.count, 3);
    for (const CVCVXP& r : f.all()) {
        const SsPOINT pa = curvePoint(a.get(), r.t1), pb = curvePoint(far.get(), r.t2);
        EXPECT_LT(std::hypot(pa.x - pb.x, pa.y - pb.y), 1e-9);
        EXPECT_NEAR(r.point.z, 0.5, 1e-9);
    }
}

TEST(CvcvDriver, ToleranceFloorOverlapsAndHostileInput) {
    Curve a = CubicThrough({{0, 0, 0}, {2, 3, 1}, {4, -3, 0}, {6, 3, -1}, {8, 0, 0}});
    Curve b = CubicThrough({{4, -4, 0}, {3, 0, 2}, {5, 1, -2}, {4, 4, 0}});
    // Move b so that it passes through a point of a.
    const SsPOINT pa = curvePoint(a.get(), 0.37), pb = curvePoint(b.get(), 0.5);
    translate_control(pa.x - pb.x, pa.y - pb.y, pa.z - pb.z, b->n, b->control);
    for (double tol : {0.0, -1.0, 1e-15, std::nan("")}) {
        Found f = intersect(a.get(), b.get(), tol);
        EXPECT_GE(f.count, 1) << tol;
        EXPECT_LT(onBoth(a.get(), b.get(), f.all()), 1e-9) << tol;
    }
    // The same curve twice at the tolerance floor: its pieces would pair
    // along the whole curve before they are flat; the search stops, says so,
    // and what it gives lies on both.
    Found same;
    const std::string stopped = Captured([&] { same = intersect(a.get(), a.get(), 0.0); });
    EXPECT_EQ(same.code, 3);
    EXPECT_NE(stopped.find("> Error : bsp_int3d_cvcv: the curves run together: the search "
                           "stopped after 200000 pairs of pieces"),
              std::string::npos)
        << stopped;
    EXPECT_LT(onBoth(a.get(), a.get(), same.all()), 1e-9);
    // Records that cannot be evaluated.
    Curve broken(bsp_cvcopy(a.get()));
    broken->knot[5] = -3;
    const CURVE* bads[] = {nullptr, broken.get()};
    for (const CURVE* bad : bads) {
        Found f;
        const std::string said = Captured([&] { f = intersect(bad, b.get(), 1e-6); });
        EXPECT_EQ(f.code, 0);
        EXPECT_EQ(f.list, nullptr);
        EXPECT_EQ(said, "> Error : bsp_int3d_cvcv: a curve cannot be evaluated\n");
    }
}

TEST(CvcvDriver, SharedStretchesGiveTheirEnds) {
    Curve a = CubicThrough({{0, 0, 0}, {2, 3, 1}, {4, -3, 0}, {6, 3, -1}, {8, 0, 0}});
    auto split = [](const CURVE* c, double t, bool second) {
        CURVE *f = nullptr, *s = nullptr;
        EXPECT_EQ(bsp_cvsplit(c, t, &f, &s), 1);
        bsp_cvdel(second ? f : s);
        return Curve(second ? s : f);
    };
    Curve reversed(bsp_cvcopy(a.get()));
    bsp_cvreverse(reversed.get());
    const double lo = reversed->knot[3], hi = reversed->knot[reversed->n];
    Curve closed =
        CubicThrough({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {-1, 1, 0}, {0, 0, 0}});
    Curve shifted(bsp_cvcopy(a.get()));
    translate_control(1e-3, 0, 0, shifted->n, shifted->control);
    struct Case {
        const char* name;
        const CURVE* b;
        const CURVE* a; // the first curve, a when null
        short code;
        std::vector<std::pair<double, double>> ends; // (t1, t2) in list order
    };
    Curve tail = split(a.get(), 0.6, true), head = split(a.get(), 0.6, false);
    Curve late = split(a.get(), 0.3, true);
    const Case cases[] = {
        {"itself", a.get(), nullptr, 3, {{0, 0}, {1, 1}}},
        {"a piece of itself", tail.get(), nullptr, 3, {{0.6, 0.6}, {1, 1}}},
        {"itself reversed", reversed.get(), nullptr, 3, {{0, hi}, {1, lo}}},
        {"overlapping parts", late.get(), head.get(), 3, {{0.3, 0.3}, {0.6, 0.6}}},
        {"a closed curve and itself", closed.get(), closed.get(), 3, {{0, 0}}},
        // Moved by 1e-3 across: near along the whole curve, sharing nothing.
        {"moved off itself", shifted.get(), nullptr, 0, {}},
    };
    for (const Case& c : cases)
        for (bool planar : {false, true}) {
            const CURVE* first = c.a ? c.a : a.get();
            const std::string name = std::string(c.name) + (planar ? " 2d" : " 3d");
            Found f = intersect(first, c.b, 1e-6, planar);
            if (planar && c.code == 0) {
                // In the xy plane the moved copy crosses the curve.
                EXPECT_EQ(f.code, 1) << name;
                continue;
            }
            EXPECT_EQ(f.code, c.code) << name;
            ASSERT_EQ(f.count, static_cast<int>(c.ends.size())) << name;
            const std::vector<CVCVXP> r = f.all();
            for (size_t i = 0; i < r.size(); ++i) {
                EXPECT_NEAR(r[i].t1, c.ends[i].first, 1e-9) << name << " " << i;
                EXPECT_NEAR(r[i].t2, c.ends[i].second, 1e-9) << name << " " << i;
            }
            EXPECT_LT(onBoth(first, c.b, r), 1e-9) << name;
        }
    // A curve touching another is no stretch: one point.
    Curve arch = CubicThrough({{0, 0, 0}, {3, 4, 0}, {6, 4, 0}, {9, 0, 0}});
    Curve top(bsp_makeline({1, 3, 0}, {8, 3, 0}));
    Found touch = intersect(arch.get(), top.get(), 1e-6);
    EXPECT_EQ(touch.code, 1);
    EXPECT_EQ(touch.count, 1);
}
