// Line, circle, closed, planar and common-plane tests and the Frenet frame.
#include <gtest/gtest.h>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// A clamped curve through the control points given (weights 1).
Curve polygon(std::initializer_list<SsPOINT> points, int k) {
    const int n = static_cast<int>(points.size());
    Curve c(bsp_cvnew(n, k));
    int i = 0;
    for (const SsPOINT& p : points)
        c->control[i++] = makecon(p);
    for (int j = 0; j < n + k; ++j)
        c->knot[j] = std::clamp(j - k + 1, 0, n - k + 1);
    return c;
}

} // namespace

TEST(Inquiry, LinesAndPlanes) {
    Curve straight = polygon({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, 4);
    EXPECT_EQ(bsp_cvinq_line(straight.get()), 1);
    Curve back = polygon({{0, 0, 0}, {2, 2, 0}, {1, 1, 0}, {3, 3, 0}}, 4);
    EXPECT_EQ(bsp_cvinq_line(back.get()), 0);
    SsPOINT o, x, y, n;
    EXPECT_EQ(bsp_cvinq_planar(back.get(), &o, &x, &y, &n), 2);
    EXPECT_NEAR(dot(n, unitvec({1, 1, 0})), 0.0, 1e-15);
    Curve point = polygon({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3);
    EXPECT_EQ(bsp_cvinq_line(point.get()), 0);
    EXPECT_EQ(bsp_cvinq_planar(point.get(), &o, &x, &y, &n), 0);
    EXPECT_EQ(bsp_cvinq_close(point.get()), 1);
    Curve two = polygon({{1, 1, 1}, {1, 1, 1}}, 2);
    EXPECT_EQ(bsp_cvinq_line(two.get()), 1);
    Curve flat = polygon({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 2, 5}, {-1, 1, 5}}, 3);
    ASSERT_EQ(bsp_cvinq_planar(flat.get(), &o, &x, &y, &n), 1);
    EXPECT_EQ(distance(o, {0, 0, 5}), 0.0);
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-15);
    EXPECT_NEAR(dot(x, y), 0.0, 1e-15);
    Curve twisted = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 3);
    EXPECT_EQ(bsp_cvinq_planar(twisted.get(), &o, &x, &y, &n), 0);
    // The tolerance floor: diagonal 1 over 4 points gives 0.0025, raised to
    // 0.005, which the wobble at the start stays within.
    Curve fine = polygon({{0, 0, 0}, {0.001, 0.003, 0}, {0.002, 0, 0}, {1, 0, 0}}, 3);
    EXPECT_EQ(bsp_cvinq_line(fine.get()), 1);
}

TEST(Inquiry, CommonPlanes) {
    SsPOINT o, x, y, n;
    Curve a(bsp_makeline({0, 0, 0}, {1, 0, 0}));
    Curve above(bsp_makeline({0, 0, 1}, {1, 0, 1}));
    EXPECT_EQ(bsp_cvinq_common_space(a.get(), above.get(), &o, &x, &y, &n), 0);
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-15);
    Curve beside(bsp_makeline({0, 1, 0}, {1, 1, 0}));
    EXPECT_EQ(bsp_cvinq_common_space(a.get(), beside.get(), &o, &x, &y, &n), 1);
    Curve crossing(bsp_makeline({0.5, -1, 0}, {0.5, 1, 0}));
    EXPECT_EQ(bsp_cvinq_common_space(a.get(), crossing.get(), &o, &x, &y, &n), 1);
    // Two planar curves in z = 0 turning opposite ways have opposite normals.
    Curve left = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3);
    Curve right = polygon({{0, 0, 0}, {1, 0, 0}, {1, -1, 0}}, 3);
    EXPECT_EQ(bsp_cvinq_common_space(left.get(), right.get(), &o, &x, &y, &n), 0);
    Curve same = polygon({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}}, 3);
    EXPECT_EQ(bsp_cvinq_common_space(left.get(), same.get(), &o, &x, &y, &n), 1);
    // A line in the plane of a curve, and one across it.
    EXPECT_EQ(bsp_cvinq_common_space(a.get(), left.get(), &o, &x, &y, &n), 1);
    Curve up(bsp_makeline({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(bsp_cvinq_common_space(up.get(), left.get(), &o, &x, &y, &n), 0);
    Curve twisted = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 3);
    EXPECT_EQ(bsp_cvinq_common_space(twisted.get(), twisted.get(), &o, &x, &y, &n), 0);
}

TEST(Inquiry, CirclesAndFrames) {
    Curve circle(bsp_makecircle({1, 2, 3}, {3, 2, 3}, {0, 0, 1}));
    SsPOINT p, t, nrm, b;
    double kappa = 0;
    ASSERT_EQ(bsp_cvgeometry(circle.get(), 0.7, &p, &t, &nrm, &b, &kappa), 1);
    EXPECT_NEAR(kappa, 0.5, 1e-14);
    EXPECT_LT(distance(addvec(p, mulvec(2.0, nrm)), {1, 2, 3}), 1e-13);
    SsPOINT centre, normal, start, end;
    double angle = 0;
    short closed = 0;
    ASSERT_EQ(bsp_cvinq_arc(circle.get(), &centre, &normal, &start, &end, &kappa, &angle, &closed),
              1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(angle, 6.283185307179586);
    EXPECT_LT(distance(centre, {1, 2, 3}), 1e-13);
    Curve quarter(bsp_makearc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    ASSERT_EQ(bsp_cvinq_arc(quarter.get(), &centre, &normal, &start, &end, &kappa, &angle, &closed),
              1);
    EXPECT_EQ(closed, 0);
    EXPECT_NEAR(angle, M_PI / 2, 1e-14);
    // A tiny circle still has its curvature (no absolute floor on D1 x D2).
    Curve tiny(bsp_makecircle({0, 0, 0}, {0.001, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(bsp_cvgeometry(tiny.get(), 1.3, &p, &t, &nrm, &b, &kappa), 1);
    EXPECT_NEAR(kappa, 1000.0, 1e-9);
    // A line has no frame; a free-form curve is not circular.
    Curve line(bsp_makeline({0, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(bsp_cvgeometry(line.get(), 0.5, &p, &t, &nrm, &b, &kappa), 0);
    EXPECT_EQ(kappa, 0.0);
    EXPECT_NEAR(t.x, std::sqrt(0.5), 1e-15);
    circle->form = BSP_FORM_FREE;
    EXPECT_EQ(bsp_cvinq_circular(circle.get()), 0);
    EXPECT_EQ(bsp_cvinq_arc(circle.get(), &centre, &normal, &start, &end, &kappa, &angle, &closed),
              0);
}
