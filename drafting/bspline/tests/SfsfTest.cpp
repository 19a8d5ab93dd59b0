// Surface/surface intersection: crossings of flat quadrilaterals, the
// tracer's edge order, thinning, and the driver on planes, closed and many
// branches and hostile surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Shapes.h"
#include "pncurves/construction.h"
#include "pncurves/matrix.h"
#include "pncurves/sfsf.h"

using namespace pncurves_test;

namespace {

struct Chains {
    short code = 0;
    std::vector<std::vector<XPOINT>> c;
};

Chains all(const SURFACE* a, const SURFACE* b) {
    XCURVE** raw = nullptr;
    int n = -1;
    Chains out;
    out.code = bsp_xintsfsf_all(a, b, &raw, &n);
    for (int i = 0; i < n; ++i) {
        out.c.emplace_back(raw[i]->point, raw[i]->point + raw[i]->n);
        FreeXcurve(raw[i]);
    }
    std::free(raw);
    return out;
}

void onBoth(const SURFACE* a, const SURFACE* b, const Chains& r, double bar) {
    for (const auto& chain : r.c)
        for (const XPOINT& p : chain) {
            EXPECT_LT(distance(surfacePoint(a, p.ua, p.va), p.p), bar);
            EXPECT_LT(distance(surfacePoint(b, p.ub, p.vb), p.p), bar);
        }
}

XCURVE* chainOf(const std::vector<SsPOINT>& pts) {
    auto* c = static_cast<XCURVE*>(std::calloc(1, sizeof(XCURVE)));
    for (const SsPOINT& p : pts) {
        const XPOINT x{p.x, p.y, 0, 0, p};
        xcurve_append(c, &x);
    }
    return c;
}

} // namespace

TEST(SfsfQuads, SegmentsAndQuadrilaterals) {
    const SsPOINT q[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    double s, t, l;
    SsPOINT P;
    EXPECT_EQ(quad_segment_cross({1.5, 1.5, -1}, {1.5, 1.5, 1}, q, 1e-8, 1e-8, &s, &t, &l, &P), 1);
    EXPECT_NEAR(s, 0.75, 1e-15);
    EXPECT_NEAR(t, 0.75, 1e-15);
    EXPECT_NEAR(l, 0.5, 1e-15);
    // In the plane: no crossing.
    EXPECT_EQ(quad_segment_cross({0.5, 0.5, 0}, {1, 1, 0}, q, 1e-8, 1e-8, &s, &t, &l, &P), 2);
    // The plane met just past the end of a short segment, within the
    // tolerance.
    EXPECT_EQ(quad_segment_cross({1, 1, -1e-4}, {1, 1, -5e-13}, q, 1e-8, 1e-8, &s, &t, &l, &P), 1);
    EXPECT_GT(l, 1.0);
    EXPECT_EQ(quad_segment_cross({1, 1, -1}, {1, 1, -0.1}, q, 1e-8, 1e-8, &s, &t, &l, &P), 0);

    // Two squares crossing through their middles.
    const SsPOINT r[4] = {{1, -1, -1}, {1, 3, -1}, {1, -1, 1}, {1, 3, 1}};
    XCROSS x[2];
    ASSERT_EQ(quad_quad_start(q, r, x), 1);
    for (const XCROSS& c : x) {
        EXPECT_NEAR(c.p.x, 1.0, 1e-15);
        EXPECT_NEAR(c.p.z, 0.0, 1e-15);
        int on[2], code[2];
        crossing_codes(&c, on, code);
        EXPECT_TRUE(on[0] || on[1]);
    }
    // Two edges of the second in the first's plane: no start.
    const SsPOINT same[4] = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {0.5, 1.5, 1e-12}, {1.5, 1.5, 0}};
    EXPECT_EQ(quad_quad_start(q, same, x), 2);
}

TEST(SfsfQuads, CrossingCodesTellCornersFromEdges) {
    struct Case {
        double s, t;
        int on, code;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 1, 7},
                                           {1, 0, 1, 5},
                                           {0, 0, 1, 4},
                                           {0, 1, 1, 6},
                                           {1, 0.5, 1, 1},
                                           {0, 0.5, 1, 0},
                                           {0.5, 1, 1, 3},
                                           {0.5, 1e-11, 1, 2},
                                           {0.5, 0.5, 0, -1}}) {
        const XCROSS x{{0, 0, 0}, c.s, c.t, 0.5, 0.5};
        int on[2], code[2];
        crossing_codes(&x, on, code);
        EXPECT_EQ(on[0], c.on) << c.s << " " << c.t;
        if (c.on)
            EXPECT_EQ(code[0], c.code) << c.s << " " << c.t;
        EXPECT_EQ(on[1], 0);
    }
}

TEST(SfsfQuads, CoplanarContact) {
    const SsPOINT big[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    const SsPOINT inner[4] = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}};
    const SsPOINT edge[4] = {{4, 1, 0}, {6, 1, 0}, {4, 3, 0}, {6, 3, 0}};
    const SsPOINT corner[4] = {{4, 4, 0}, {6, 4, 0}, {4, 6, 0}, {6, 6, 0}};
    const SsPOINT apart[4] = {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}, {6, 6, 0}};
    XCROSS x[2];
    int touches = 0;
    EXPECT_EQ(quad_quad_coplanar(big, inner, 1e-6, x, &touches), 2);
    EXPECT_EQ(quad_quad_coplanar(big, edge, 1e-6, x, &touches), 1);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(quad_quad_coplanar(big, corner, 1e-6, x, &touches), 1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(quad_quad_coplanar(big, apart, 1e-6, x, &touches), 0);
}

TEST(SfsfTrace, EdgePriority) {
    int order[4], number = 0;
    // Along u: the edge ahead first, the one behind last.
    ASSERT_EQ(edge_priority(0.2, 0.5, 0.4, 0.5, 0, 1, 0, 1, order, &number), 1);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(number, 2); // both points inside
    number = 0;
    ASSERT_EQ(edge_priority(0.5, 0.6, 0.5, 0.4, 0, 1, 0, 1, order, &number), 1);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{2, 0, 1, 3}));
    // Diagonally from the lower left corner to the middle of the upper edge.
    number = 0;
    ASSERT_EQ(edge_priority(0, 0, 0.5, 1, 0, 1, 0, 1, order, &number), 1);
    EXPECT_EQ(order[0], 3);
    // A line that misses the rectangle.
    number = 0;
    EXPECT_EQ(edge_priority(5, 5, 6, 7, 0, 1, 0, 1, order, &number), BSP_XINT_FAILED);
}

TEST(SfsfThinning, Cases) {
    struct Case {
        const char* name;
        std::vector<SsPOINT> pts;
        double tol;
        size_t kept;
    };
    std::vector<SsPOINT> bend;
    for (int i = 0; i <= 400; ++i) {
        const double a = 0.5 * i / 400.0; // half a radian of a circle of 100
        bend.push_back({100 * std::sin(a), 100 * (1 - std::cos(a)), 0});
    }
    const std::vector<Case> cases = {
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1e-6, 2},
        {"one_outlier", {{0, 0, 0}, {10, 0, 0}, {20, 0.5, 0}, {30, 0, 0}, {40, 0, 0}}, 0.3, 3},
        {"tol_zero_keeps_every_bend", {{0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}}, 0.0, 3},
        {"repeated_point", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1e-6, 2},
        {"two_points", {{0, 0, 0}, {5, 5, 5}}, 1e-6, 2},
        // Dense points of a gentle bend: each lies on its own short chord,
        // but the bend leaves a chord of the whole 3 off.
        {"dense_gentle_bend", bend, 0.01, 0},
    };
    for (const Case& c : cases) {
        XCURVE* x = chainOf(c.pts);
        ASSERT_EQ(bsp_xcvstpadj(x, c.tol), 1);
        if (c.kept)
            EXPECT_EQ(static_cast<size_t>(x->n), c.kept) << c.name;
        EXPECT_LT(distance(x->point[0].p, c.pts.front()), 1e-15) << c.name;
        EXPECT_LT(distance(x->point[x->n - 1].p, c.pts.back()), 1e-15) << c.name;
        // Every dropped point lies within tol of the thinned chain.
        for (const SsPOINT& p : c.pts) {
            double best = INFINITY;
            for (int i = 0; i + 1 < x->n; ++i) {
                double t;
                SsPOINT foot;
                const SsPOINT a = x->point[i].p, b = x->point[i + 1].p;
                best = std::min(best, magvec(subvec(b, a)) > 0 ? dist_ptln(p, a, b, &t, &foot)
                                                               : distance(p, a));
            }
            EXPECT_LE(best, c.tol + 1e-12) << c.name;
        }
        FreeXcurve(x);
    }
}

TEST(SfsfDriver, Planes) {
    Surface a = makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    // Crossing: one curve of two points; the curve form a straight line.
    Surface b = makePlaneAt({1, -1, -2}, {0.5, 6, 0}, {0, 0, 4});
    Chains r = all(a.get(), b.get());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.c.size(), 1u);
    EXPECT_EQ(r.c[0].size(), 2u);
    onBoth(a.get(), b.get(), r, 1e-12);
    CURVE* curves[BSP_MAX_XCURVES] = {};
    int count = 0;
    bsp_xintsfsf(a.get(), b.get(), 1e-6, &count, curves);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(curves[0]->k, 2);
    EXPECT_EQ(curves[0]->n, 2);
    bsp_cvdel(curves[0]);

    // One plane: overlapping gives 2 and no curve; touching along an edge
    // one curve; at a corner only, none.
    Surface over = makePlaneAt({1, 1, 0}, {4, 0, 0}, {0, 4, 0});
    r = all(a.get(), over.get());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.c.empty());
    Surface edge = makePlaneAt({4, 1, 0}, {2, 0, 0}, {0, 2, 0});
    r = all(a.get(), edge.get());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.c.size(), 1u);
    onBoth(a.get(), edge.get(), r, 1e-12);
    Surface corner = makePlaneAt({4, 4, 0}, {2, 0, 0}, {0, 2, 0});
    r = all(a.get(), corner.get());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.c.empty());

    Surface far = makePlaneAt({10, 10, 10}, {1, 0, 0}, {0, 1, 0});
    XCURVE* slots[BSP_MAX_XCURVES] = {};
    count = 7;
    EXPECT_EQ(bsp_xintsfsf(a.get(), far.get(), slots, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST(SfsfDriver, PlaneAcrossACurvedSurface) {
    // A tilted plane across a cylinder: one closed curve in the global
    // frame, ending where it began, on both surfaces.
    Surface plane = makePlaneAt({-3, -3, 1}, {6, 0, 0.5}, {0, 6, 0.3});
    Surface cyl = makeCylinder({0, 0, 0}, 1.5, -1, 4);
    Chains r = all(plane.get(), cyl.get());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.c.size(), 1u);
    EXPECT_LT(distance(r.c[0].front().p, r.c[0].back().p), 1e-12);
    onBoth(plane.get(), cyl.get(), r, 1e-9);
    // The same, the curve made a cubic through the thinned points.
    CURVE** cs = nullptr;
    int n = 0;
    bsp_xintsfsf_curves(plane.get(), cyl.get(), 1e-3, &n, &cs);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(cs[0]->k, 4);
    for (double t : params(0, 1, 50)) {
        const SsPOINT p = curvePoint(cs[0], t);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, 1e-3);
    }
    bsp_cvdel(cs[0]);
    std::free(cs);
}

TEST(SfsfDriver, MoreBranchesThanSlots) {
    Surface ridges = makeCorrugated(24, 10, 4.0, 1.0);
    Surface plane = makePlaneAt({-1, -1, 0.3}, {12, 0, 0}, {0, 12, 0});
    const Chains r = all(ridges.get(), plane.get());
    ASSERT_GT(r.c.size(), static_cast<size_t>(BSP_MAX_XCURVES));
    onBoth(ridges.get(), plane.get(), r, 1e-9);
    XCURVE* slots[BSP_MAX_XCURVES] = {};
    int count = 0;
    EXPECT_EQ(bsp_xintsfsf(ridges.get(), plane.get(), slots, &count), 1);
    EXPECT_EQ(count, BSP_MAX_XCURVES);
    for (int i = 0; i < count; ++i)
        FreeXcurve(slots[i]);
}

TEST(SfsfDriver, HostileSurfaces) {
    Surface sphere = makeSphere({0, 0, 0}, 2);
    Surface bad = makeSphere({0, 0, 0}, 2);
    bad->control[7].z = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(all(bad.get(), sphere.get()).code, 0);
    EXPECT_EQ(all(nullptr, sphere.get()).code, 0);
    // A surface against itself, and one folded over itself against a
    // plane through the fold: each ends, every point on both.
    Surface wavy = makeWavy();
    Chains r = all(wavy.get(), wavy.get());
    onBoth(wavy.get(), wavy.get(), r, 1e-9);
    Surface fold(bsp_sfnew(4, 4, 2, 2));
    for (int i = 0; i < 8; ++i)
        fold->uknot[i] = i < 4 ? 0.0 : 1.0;
    const double V[4] = {0, 0, 1, 1};
    std::copy(V, V + 4, fold->vknot);
    const SsPOINT loop[4] = {{0, 0, 0}, {4, 3, 0}, {4, -3, 0}, {0, 0.5, 0}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            fold->control[j * 4 + i] = makecon({loop[i].x, loop[i].y, j * 3.0 - 1.0});
    Surface cut = makePlaneAt({-1, -4, 0.5}, {6, 0, 0}, {0, 8, 0});
    r = all(fold.get(), cut.get());
    onBoth(fold.get(), cut.get(), r, 1e-9);
    // The highest order both ways.
    Surface high(bsp_sfnew(20, 20, 20, 20));
    for (int i = 0; i < 40; ++i)
        high->uknot[i] = high->vknot[i] = i < 20 ? 0.0 : 1.0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i)
            high->control[j * 20 + i] = makecon({i * 0.5, j * 0.5, 0.3 * std::sin(i + j)});
    Surface across = makePlaneAt({-1, 4.3, -2}, {12, 0, 0}, {0, 0.5, 4});
    r = all(high.get(), across.get());
    EXPECT_GE(r.c.size(), 1u);
    onBoth(high.get(), across.get(), r, 1e-9);
    // Thinning tolerances that are not numbers keep the points.
    CURVE** cs = nullptr;
    int n = 0;
    bsp_xintsfsf_curves(high.get(), across.get(), std::numeric_limits<double>::quiet_NaN(), &n,
                        &cs);
    EXPECT_EQ(static_cast<size_t>(n), r.c.size());
    for (int i = 0; i < n; ++i)
        bsp_cvdel(cs[i]);
    std::free(cs);
}
