// Trimming loops: (u, v) loops made from model-space loops on closed
// surfaces are closed, keep the face on their left and map back onto the
// model curves; chaining, orientation, repair and reversal of loops; the
// inquiry grid; model-space loops from (u, v) loops.
#include <gtest/gtest.h>

#include <cstdlib>

#include "curvanta/eval_exports.h"
#include "curvanta/projection.h"
#include "curvanta/surface_transforms.h"
#include "curvanta/trim_loops.h"
#include "LoopFixtures.h"
#include "RandomNurbs.h"

using namespace curvanta_test;

namespace {

// A heap loop made by MakeUVLoop or MakeModelLoop, released at the end.
struct HeapLoop {
    VK_CURVE** curves = nullptr;
    int last = -1;
    ~HeapLoop() {
        if (curves) {
            for (int k = 0; k <= last; ++k) {
                VK_Util_FreeCvArrays(curves[k], nullptr);
                std::free(curves[k]);
            }
            std::free(curves);
        }
    }
};

struct Grid {
    int nu = 0, nv = 0;
    double *u = nullptr, *v = nullptr;
    VK_POINT* pts = nullptr;
    explicit Grid(VK_SURFACE* sf, int k = 10) { SfGetPtforUvInq(sf, k, &nu, &nv, &u, &v, &pts); }
    ~Grid() {
        std::free(u);
        std::free(v);
        std::free(pts);
    }
};

short makeUvLoop(VK_SURFACE* sf, std::vector<VK_CURVE*>& curves, HeapLoop& out) {
    double tol, tolU, tolV;
    int flags[4];
    SfCheckBoundary(sf, tol, tolU, tolV, flags);
    Grid grid(sf);
    out.last = static_cast<int>(curves.size()) - 1;
    return MakeUVLoop(out.last, curves.data(), sf, &out.curves, flags, grid.nu, grid.nv, grid.u,
                      grid.v, grid.pts);
}

VK_POINT at(const VK_CURVE* cv, double f) {
    const double t0 = cv->knots->data[cv->degree];
    const double t1 = cv->knots->data[cv->cpts->last + 1];
    VK_POINT P;
    VK_NURB_CvPoint(cv, t0 + f * (t1 - t0), 1, &P);
    return P;
}

std::vector<VK_POINT> polyline(const VK_CURVE* cv, int count, const VK_SURFACE* sf = nullptr) {
    std::vector<VK_POINT> out;
    for (int k = 0; k <= count; ++k) {
        VK_POINT P = at(cv, static_cast<double>(k) / count);
        if (sf) {
            VK_POINT Q;
            double u = P.x, v = P.y;
            VK_Util_ClampToSfRange(sf, &u, &v);
            VK_NURB_CalcPtNurbSf(sf, u, v, 1, 1, &Q);
            P = Q;
        }
        out.push_back(P);
    }
    return out;
}

double distanceToPolyline(const VK_POINT& P, const std::vector<VK_POINT>& line) {
    double best = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        double d;
        VK_Util_DistPtSeg(P, line[k], line[k + 1], &d);
        best = std::min(best, d);
    }
    return best;
}

double controlPolygonLength(const VK_CURVE* cv) {
    double L = 0.0;
    for (int i = 1; i <= cv->cpts->last; ++i) {
        double d;
        VK_Util_DistCPtCPt(cv->cpts->data[i], cv->cpts->data[i - 1], &d);
        L += d;
    }
    return L;
}

class UvLoopTable : public ::testing::TestWithParam<size_t> {};

TEST_P(UvLoopTable, ClosedWithTheFaceOnTheLeftAndOnTheModelCurves) {
    Pool pool;
    std::vector<ModelLoop> loops = modelLoops(pool);
    ModelLoop& loop = loops[GetParam()];
    SCOPED_TRACE(loop.name);
    VK_SURFACE* sf = loop.sf;
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    HeapLoop uv;
    ASSERT_EQ(makeUvLoop(sf, loop.curves, uv), 0);
    const int n = uv.last;

    // Closed: every curve starts where the one before it ends.
    for (int k = 0; k <= n; ++k) {
        const VK_POINT e = at(uv.curves[k], 1.0);
        const VK_POINT s = at(uv.curves[(k + 1) % (n + 1)], 0.0);
        EXPECT_NEAR(e.x, s.x, 1e-9 * (u1 - u0)) << "after curve " << k;
        EXPECT_NEAR(e.y, s.y, 1e-9 * (v1 - v0)) << "after curve " << k;
    }
    // The face on the left: counter-clockwise, holes clockwise.
    VK_POINT up = {0, 0, 1};
    short orientation = -1;
    ASSERT_EQ(CheckOrder(n + 1, uv.curves, &up, orientation, nullptr), 0);
    EXPECT_EQ(orientation, loop.hole ? 1 : 0);
    if (loop.rectangleShare > 0.0) {
        double area = 0.0;
        for (int k = 0; k <= n; ++k) {
            const std::vector<VK_POINT> line = polyline(uv.curves[k], 400);
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                area += 0.5 * (line[i].x * line[i + 1].y - line[i + 1].x * line[i].y);
            }
        }
        EXPECT_NEAR(area, loop.rectangleShare * (u1 - u0) * (v1 - v0),
                    1e-3 * (u1 - u0) * (v1 - v0));
    }
    // Each (u, v) curve maps onto its model curve within the curve's chord
    // tolerance, both ways.
    for (int k = 0; k <= n; ++k) {
        const double tol = CalcCvTolerance(1.0, controlPolygonLength(loop.curves[k]));
        const std::vector<VK_POINT> image = polyline(uv.curves[k], 2000, sf);
        const std::vector<VK_POINT> model = polyline(loop.curves[k], 2000);
        double worst = 0.0;
        for (size_t i = 0; i < image.size(); i += 5) {
            worst = std::max(worst, distanceToPolyline(image[i], model));
            worst = std::max(worst, distanceToPolyline(model[i], image));
        }
        EXPECT_LE(worst, tol + 1e-9) << "curve " << k;
        for (const VK_POINT& c : polyline(uv.curves[k], 200)) {
            EXPECT_GE(c.x, u0 - 1e-9);
            EXPECT_LE(c.x, u1 + 1e-9);
            EXPECT_GE(c.y, v0 - 1e-9);
            EXPECT_LE(c.y, v1 + 1e-9);
        }
    }
    // The same loop gives the same curves again.
    HeapLoop again;
    ASSERT_EQ(makeUvLoop(sf, loop.curves, again), 0);
    for (int k = 0; k <= n; ++k) {
        ASSERT_EQ(again.curves[k]->cpts->last, uv.curves[k]->cpts->last);
        for (int i = 0; i <= uv.curves[k]->cpts->last; ++i) {
            EXPECT_EQ(again.curves[k]->cpts->data[i].x, uv.curves[k]->cpts->data[i].x);
            EXPECT_EQ(again.curves[k]->cpts->data[i].y, uv.curves[k]->cpts->data[i].y);
        }
    }
}

std::vector<size_t> loopIndexes() {
    Pool pool;
    std::vector<size_t> out(modelLoops(pool).size());
    for (size_t k = 0; k < out.size(); ++k) {
        out[k] = k;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Loops, UvLoopTable, ::testing::ValuesIn(loopIndexes()),
                         [](const auto& info) {
                             Pool pool;
                             return modelLoops(pool)[info.param].name;
                         });

TEST(UvLoop, CurveOnAPoleBecomesThePoleSide) {
    Pool pool;
    VK_SURFACE* sphere = surfaceNamed("sphere").make(pool);
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sphere, &u0, &u1, &v0, &v1);
    // A loop that is nothing but the south pole.
    std::vector<VK_CURVE*> curves = {makeLine({0, 0, -2.5}, {0, 0, -2.5}, pool)};
    HeapLoop uv;
    ASSERT_EQ(makeUvLoop(sphere, curves, uv), 0);
    expectNear(at(uv.curves[0], 0.0), {u0, v0, 0.0});
    expectNear(at(uv.curves[0], 1.0), {u1, v0, 0.0});
}

// A face whose edges lie a little outside its surface (as a trimmed face
// cut to the surface's boundary is written within a tolerance): the samples
// project onto the boundary, where their feet are, and none is lost.
TEST(UvLoop, EdgesJustOutsideTheSurfaceProjectOntoItsBoundary) {
    Pool pool;
    for (VK_SURFACE* sf : {surfaceNamed("bicubic").make(pool), makeSphereOctant(3.0, pool)}) {
        double u0, u1, v0, v1;
        VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
        const double size = modelSize(sf);
        // The four sides counter-clockwise, each as points of the surface moved
        // outwards across the side, square to it in the tangent plane.
        const double corner[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
        std::vector<VK_CURVE*> curves;
        for (int side = 0; side < 4; ++side) {
            std::vector<VK_POINT> pts;
            for (int k = 0; k <= 40; ++k) {
                const double f = k / 40.0;
                const double u = corner[side][0] + f * (corner[side + 1][0] - corner[side][0]);
                const double v = corner[side][1] + f * (corner[side + 1][1] - corner[side][1]);
                VK_POINT row0[2], row1[1];
                VK_POINT* SKL[2] = {row0, row1};
                VK_NURB_SfDerivs(sf, u, v, 1, 1, 1, 1, 1, SKL);
                const VK_POINT N = normalize(cross(row1[0], row0[1]));
                const VK_POINT along = side % 2 == 0 ? row1[0] : row0[1];
                VK_POINT out = normalize(cross(along, N));
                if (side == 2 || side == 3) {
                    out = mulvec(-1.0, out);
                }
                pts.push_back(addvec(row0[0], mulvec(1e-4 * size, out)));
            }
            curves.push_back(makePolyline(pts, pool));
        }
        HeapLoop uv;
        ASSERT_EQ(makeUvLoop(sf, curves, uv), 0);
        double tol, tolU, tolV;
        int flags[4];
        SfCheckBoundary(sf, tol, tolU, tolV, flags);
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(side);
            const VK_CURVE* c = uv.curves[side];
            // All the samples kept: a cubic through them, not a line between two
            // (but on a pole, which is its side whole).
            if (flags[side] != 1) {
                EXPECT_GT(c->cpts->last, 5);
            }
            for (double f : {0.0, 0.3, 0.7, 1.0}) {
                const VK_POINT p = at(c, f);
                const double off = side == 0   ? p.y - v0
                                   : side == 1 ? u1 - p.x
                                   : side == 2 ? v1 - p.y
                                               : p.x - u0;
                EXPECT_NEAR(off, 0.0, 1e-9) << f;
            }
        }
    }
}

TEST(UvLoop, RefusesWhatCannotBeProjected) {
    Pool pool;
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    std::vector<VK_CURVE*> curves = {makeLine({0.2, 0.2, 0}, {0.8, 0.3, 0}, pool)};
    Grid grid(plane);
    int flags[4] = {0, 0, 0, 0};
    VK_CURVE** out = reinterpret_cast<VK_CURVE**>(&flags);
    EXPECT_EQ(
        MakeUVLoop(0, curves.data(), plane, &out, flags, 0, grid.nv, grid.u, grid.v, grid.pts), 1);
    EXPECT_EQ(out, nullptr);
    VK_CURVE bad{};
    curves[0] = &bad;
    EXPECT_EQ(MakeUVLoop(0, curves.data(), plane, &out, flags, grid.nu, grid.nv, grid.u, grid.v,
                         grid.pts),
              1);
    EXPECT_EQ(out, nullptr);
}

TEST(InquiryGrid, ValuesPerSpan) {
    Pool pool;
    // One span in each direction: u0 and eleven steps.
    VK_SURFACE* plane = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 2, 3, 0, 1, pool);
    Grid g(plane);
    ASSERT_EQ(g.nu, 12);
    ASSERT_EQ(g.nv, 12);
    EXPECT_EQ(g.u[0], 2.0);
    EXPECT_EQ(g.u[11], 3.0);
    EXPECT_NEAR(g.u[5], 2.0 + 5.0 / 11.0, 1e-15);
    expectNear(g.pts[11 * 12 + 11], {1, 1, 0});
    expectNear(g.pts[11], {1, 0, 0});

    // A repeated inner knot gives no repeated value, and a v degree above
    // the u degree still reaches u1.
    VK_SURFACE* sf = AllocNurbSf(3, 3, 1, 3, 5, 7, pool);
    for (int i = 0; i <= 3; ++i) {
        for (int j = 0; j <= 3; ++j) {
            sf->net->rows[i][j] = cpt(i, j, 0.1 * i * j);
        }
    }
    setKnots(sf->knotsU, {0, 0, 0.5, 0.5, 1, 1});
    setKnots(sf->knotsV, {0, 0, 0, 0, 1, 1, 1, 1});
    Grid h(sf, 3);
    ASSERT_EQ(h.nu, 9);
    ASSERT_EQ(h.nv, 5);
    for (int i = 1; i < h.nu; ++i) {
        EXPECT_LT(h.u[i - 1], h.u[i]);
    }
    EXPECT_EQ(h.u[h.nu - 1], 1.0);
    EXPECT_EQ(h.v[h.nv - 1], 1.0);

    int nu = 5, nv = 5;
    double *u = nullptr, *v = nullptr;
    VK_POINT* pts = nullptr;
    VK_SURFACE empty{};
    SfGetPtforUvInq(&empty, 10, &nu, &nv, &u, &v, &pts);
    EXPECT_EQ(nu, 0);
    EXPECT_EQ(u, nullptr);
}

// The edges of the unit square as lines, counter-clockwise.
std::vector<VK_CURVE*> squareEdges(vk_mem* pool) {
    const VK_POINT c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<VK_CURVE*> out;
    for (int k = 0; k < 4; ++k) {
        out.push_back(makeLine(c[k], c[(k + 1) % 4], pool));
    }
    return out;
}

bool chained(const std::vector<VK_CURVE*>& loop) {
    for (size_t k = 0; k < loop.size(); ++k) {
        const VK_POINT e = at(loop[k], 1.0), s = at(loop[(k + 1) % loop.size()], 0.0);
        if (std::hypot(e.x - s.x, e.y - s.y) > 1e-12) {
            return false;
        }
    }
    return true;
}

TEST(LoopOrder, SortChainsAndReverses) {
    Pool pool;
    std::vector<VK_CURVE*> edges = squareEdges(pool);
    // Shuffled, two of them backwards, curve 0 among them.
    std::vector<VK_CURVE*> loop = {reversedCopy(edges[0], pool), edges[2],
                                   reversedCopy(edges[3], pool), edges[1]};
    EXPECT_EQ(SortCurveList(4, loop.data(), nullptr), 1);
    EXPECT_TRUE(chained(loop));
    // Two curves: the second must be reversed.
    std::vector<VK_CURVE*> two = {makeLine({0, 0, 0}, {1, 0, 0}, pool),
                                  makeLine({0, 0, 0}, {1, 0, 0}, pool)};
    SortCurveList(2, two.data(), nullptr);
    expectNear(at(two[1], 0.0), {1, 0, 0});
    // Curve 0 running backwards: only its start meets another curve.
    std::vector<VK_CURVE*> back = {makeLine({1, 0, 0}, {0, 0, 0}, pool),
                                   makeLine({1, 1, 0}, {0.5, 2, 0}, pool),
                                   makeLine({1, 0, 0}, {1, 1, 0}, pool)};
    SortCurveList(3, back.data(), nullptr);
    expectNear(at(back[0], 0.0), {0, 0, 0});
    expectNear(at(back[1], 0.0), {1, 0, 0});
    expectNear(at(back[2], 0.0), {1, 1, 0});
}

TEST(LoopOrder, OrientationOfTheLoop) {
    Pool pool;
    std::vector<VK_CURVE*> square = squareEdges(pool);
    VK_POINT up = {0, 0, 1}, down = {0, 0, -1};
    short o = -1;
    EXPECT_EQ(CheckOrder(4, square.data(), &up, o, nullptr), 0);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(CheckOrder(4, square.data(), &down, o, nullptr), 0);
    EXPECT_EQ(o, 1);
    MakeReverseLoop(4, square.data());
    EXPECT_TRUE(chained(square));
    EXPECT_EQ(CheckOrder(4, square.data(), &up, o, nullptr), 0);
    EXPECT_EQ(o, 1);
    // Two distinct samples: nothing to decide.
    std::vector<VK_CURVE*> there = {makeLine({0, 0, 0}, {1, 0, 0}, pool)};
    o = 7;
    EXPECT_EQ(CheckOrder(1, there.data(), &up, o, nullptr), 1);
    EXPECT_EQ(o, 7);
    // On a surface closed in u a step across most of the range jumps the
    // seam; a surface closed in one span has the same limit.
    VK_SURFACE* cylinder = surfaceNamed("cylinder").make(pool);
    std::vector<VK_CURVE*> jump = {makeLine({0.5, 1.2, 0}, {5.5, 1.2, 0}, pool),
                                   makeLine({5.5, 1.2, 0}, {5.5, 1.8, 0}, pool),
                                   makeLine({5.5, 1.8, 0}, {0.5, 1.2, 0}, pool)};
    EXPECT_EQ(CheckOrder(3, jump.data(), &up, o, cylinder), 1);
    std::vector<VK_CURVE*> small = {makeLine({0.5, 1.2, 0}, {2.5, 1.2, 0}, pool),
                                    makeLine({2.5, 1.2, 0}, {2.5, 1.8, 0}, pool),
                                    makeLine({2.5, 1.8, 0}, {0.5, 1.2, 0}, pool)};
    EXPECT_EQ(CheckOrder(3, small.data(), &up, o, cylinder), 0);
    EXPECT_EQ(o, 0);
}

TEST(LoopOrder, ReverseTwiceGivesTheLoopBack) {
    Pool pool;
    std::vector<VK_CURVE*> loop = squareEdges(pool);
    loop[1] = makeArc({1, 0.5, 0}, {0, -1, 0}, {1, 0, 0}, 0.5, 0, M_PI, pool);
    const std::vector<VK_CURVE*> before = loop;
    std::vector<std::vector<VK_CPOINT>> pts;
    for (VK_CURVE* cv : loop) {
        pts.emplace_back(cv->cpts->data, cv->cpts->data + cv->cpts->last + 1);
    }
    MakeReverseLoop(4, loop.data());
    EXPECT_EQ(loop[0], before[3]);
    expectNear(at(loop[2], 0.0), at(before[1], 0.0)); // the arc reversed in place
    MakeReverseLoop(4, loop.data());
    EXPECT_EQ(loop, before);
    for (size_t k = 0; k < loop.size(); ++k) {
        for (int i = 0; i <= loop[k]->cpts->last; ++i) {
            EXPECT_EQ(loop[k]->cpts->data[i].x, pts[k][i].x);
            EXPECT_EQ(loop[k]->cpts->data[i].w, pts[k][i].w);
        }
    }
}

TEST(LoopOrder, CorrectionClosesGapsAndSetsDirections) {
    Pool pool;
    // A gap of 1e-3 after curve 0, curve 2 backwards, and a rational curve
    // whose moved point gets weight 1.
    VK_CURVE* a = makeLine({0, 0, 0}, {1, 0, 0}, pool);
    VK_CURVE* b = makeCurve(2, {{1.001, 0, 0, 2.0}, {2.0, 1.0, 0, 2.0}, {1.0, 1.0, 0, 1.0}},
                            {0, 0, 0, 1, 1, 1}, pool);
    VK_CURVE* c = makeLine({0, 0, 0}, {1, 1, 0}, pool);
    std::vector<VK_CURVE*> loop = {a, b, c};
    short unused = 0;
    EXPECT_EQ(MakeCorrectionLoop(3, loop.data(), &unused), 0);
    EXPECT_EQ(loop[1]->cpts->data[0].x, 1.0);
    EXPECT_EQ(loop[1]->cpts->data[0].w, 1.0);
    expectNear(at(loop[2], 0.0), {1, 1, 0});
    expectNear(at(loop[2], 1.0), {0, 0, 0});
    EXPECT_TRUE(chained(loop));
}

// A full circle starts and ends at its joint either way round, so the
// correction must keep the direction it was read with: the loop of a
// cylinder's side (seam down, the circle, seam up) and a face with the
// circle first, each with a gap that makes the correction run.
TEST(LoopOrder, CorrectionKeepsTheDirectionOfAClosedCurve) {
    for (const double sweep : {2 * M_PI, -2 * M_PI}) {
        for (const bool circleFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sweep " << sweep << " first " << circleFirst);
            Pool pool;
            VK_CURVE* circle = makeArc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.0, sweep, pool);
            circle->cpts->data[circle->cpts->last] = circle->cpts->data[0];
            const VK_POINT quarter = at(circle, 0.25);
            VK_CURVE* down = makeLine({1, 0, 1}, {1, 0, 0}, pool);
            VK_CURVE* up = makeLine({1, 0, 0}, {1.001, 0, 1}, pool);
            VK_CURVE* top = makeLine({1, 0, 1}, {1, 0, 1}, pool);
            std::vector<VK_CURVE*> loop = circleFirst
                                              ? std::vector<VK_CURVE*>{circle, up, down}
                                              : std::vector<VK_CURVE*>{top, down, circle, up};
            short unused = 0;
            EXPECT_EQ(MakeCorrectionLoop(static_cast<short>(loop.size()), loop.data(), &unused), 0);
            expectNear(at(circle, 0.25), quarter);
            EXPECT_TRUE(chained(loop));
        }
    }
}

TEST(ModelLoop, MapsTheUvLoopOntoTheSurface) {
    Pool pool;
    for (const char* name : {"cylinder", "sphere", "torus"}) {
        SCOPED_TRACE(name);
        VK_SURFACE* sf = surfaceNamed(name).make(pool);
        double u0, u1, v0, v1;
        VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
        // A (u, v) quadrilateral and a circle inside the rectangle.
        auto P = [&](double a, double b) {
            return VK_POINT{u0 + a * (u1 - u0), v0 + b * (v1 - v0), 0};
        };
        std::vector<VK_CURVE*> uv = {
            makeLine(P(0.1, 0.2), P(0.8, 0.1), pool), makeLine(P(0.8, 0.1), P(0.9, 0.9), pool),
            makeLine(P(0.9, 0.9), P(0.1, 0.2), pool),
            makeArc(P(0.5, 0.5), {1, 0, 0}, {0, 1, 0}, 0.1 * (v1 - v0), 0, 2 * M_PI, pool)};
        HeapLoop model;
        model.last = 3;
        ASSERT_EQ(MakeModelLoop(3, uv.data(), sf, &model.curves), 0);
        double area, lu, lv;
        EstiMakeSfArea(sf, &area, &lu, &lv);
        const double tol = CalcCvTolerance(1.0, std::max(lu, lv));
        for (int k = 0; k <= 3; ++k) {
            const std::vector<VK_POINT> image = polyline(uv[k], 1000, sf);
            for (const VK_POINT& Q : polyline(model.curves[k], 300)) {
                EXPECT_LE(surfaceNamed(name).distance(Q), tol);
                EXPECT_LE(distanceToPolyline(Q, image), tol);
            }
            expectNear(at(model.curves[k], 0.0), image.front(), 1e-9);
            expectNear(at(model.curves[k], 1.0), image.back(), 1e-9);
        }
    }
}

// A (u, v) polyline that runs across the seam of a closed surface: its
// model curve follows the image on the surface a period on (where the
// mesher takes the loop) and turns its corners without swinging past them.
TEST(ModelLoop, CornersAndTheSeam) {
    Pool pool;
    VK_SURFACE* sf = surfaceNamed("cylinder").make(pool);
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    const double period = u1 - u0, du = 0.2 * period, dv = v1 - v0;
    const std::vector<VK_POINT> corners = {{u0 - du, v0 + 0.2 * dv, 0},
                                           {u0 + du, v0 + 0.2 * dv, 0},
                                           {u0 + du, v0 + 0.8 * dv, 0},
                                           {u0 - du, v0 + 0.8 * dv, 0},
                                           {u0 - du, v0 + 0.2 * dv, 0}};
    std::vector<VK_CURVE*> uv = {makePolyline(corners, pool)};
    HeapLoop model;
    model.last = 0;
    ASSERT_EQ(MakeModelLoop(0, uv.data(), sf, &model.curves), 0);
    std::vector<VK_POINT> image;
    for (const VK_POINT& c : polyline(uv[0], 4000)) {
        VK_POINT Q;
        VK_NURB_CalcPtNurbSf(sf, c.x < u0 ? c.x + period : c.x, c.y, 1, 1, &Q);
        image.push_back(Q);
    }
    double area, lu, lv;
    EstiMakeSfArea(sf, &area, &lu, &lv);
    const double tol = CalcCvTolerance(1.0, std::max(lu, lv));
    double off = 0.0, away = 0.0;
    for (const VK_POINT& Q : polyline(model.curves[0], 2000)) {
        off = std::max(off, surfaceNamed("cylinder").distance(Q));
        away = std::max(away, distanceToPolyline(Q, image));
    }
    EXPECT_LE(off, tol);
    EXPECT_LE(away, tol);
}

TEST(SurfaceMoves, RotateAndTranslateTheNet) {
    Pool pool;
    VK_SURFACE* sf = makeBilinear({2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}, 0, 1, 0, 1, pool);
    sf->net->rows[1][0] = {1.5, 0, 0, 0.5}; // (3, 0, 0) with weight 0.5
    ASSERT_EQ(RotateNurbSurf(sf, {1, 0, 0}, {0, 0, 1}, 90.0), 0);
    expectNear(toPt(sf->net->rows[0][0]), {1, 1, 0}, 1e-12);
    expectNear(toPt(sf->net->rows[1][0]), {1, 2, 0}, 1e-12);
    EXPECT_EQ(sf->net->rows[1][0].w, 0.5);
    EXPECT_EQ(RotateNurbSurf(sf, {1, 0, 0}, {0, 0, 0}, 90.0), 1);
    VK_SURFACE* flat = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    flat->net->rows[0][0].z = VK_NO_Z;
    ASSERT_EQ(TranslateNurbSf(flat, {1, 2, 3}), 0);
    EXPECT_EQ(flat->net->rows[0][0].z, VK_NO_Z);
    EXPECT_EQ(flat->net->rows[0][0].x, 1.0);
    EXPECT_EQ(flat->net->rows[1][1].z, 3.0);
    EXPECT_EQ(CheckSurfClosed(surfaceNamed("cylinder").make(pool), 1), 1);
    EXPECT_EQ(CheckSurfClosed(flat, 1), 0);
}

} // namespace
