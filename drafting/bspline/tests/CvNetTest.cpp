// Surfaces over curve networks, the point-grid interpolators, the moving of
// a cubic's ends and the multiple-knot test.
#include <gtest/gtest.h>

#include <functional>

#include "Captured.h"
#include "Fixtures.h"
#include "Shapes.h"
#include "pncurves/cvnet.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Appends one curve per value, in the order given, so a value's position in the list is the
// curve's index in its family.
void isoCurves(const SURFACE* s, std::initializer_list<double> at, bool alongU, CurveList* out) {
    for (double t : at) {
        // A curve along u takes its point count and order from the surface's u direction, the
        // other kind from v. The record has to have that size before the ray function fills it.
        CURVE* c = alongU ? bsp_cvnew(s->nu, s->ku) : bsp_cvnew(s->nv, s->kv);
        if (alongU)
            bsp_cvmake_uray(s, t, c);
        else
            bsp_cvmake_vray(s, t, c);
        out->curves.push_back(c);
    }
}

// A named pair of curve families. The curves are made when the test runs, so each run gets its own
// records, which it may reverse or change.
struct NetCase {
    std::string name;
    // Fills the first family and the second.
    std::function<void(CurveList*, CurveList*)> make;
};

std::vector<NetCase> netCases() {
    return {
        {"iso_curves_of_a_bicubic",
         [](CurveList* f, CurveList* s) {
             Surface w = makeWavy();
             isoCurves(w.get(), {0, 1.0 / 3, 2.0 / 3, 1}, true, f);
             isoCurves(w.get(), {0, 0.5, 1}, false, s);
         }},
        {"second_family_curve_backwards",
         [](CurveList* f, CurveList* s) {
             Surface w = makeWavy({1, 2, 0}, 0.7);
             isoCurves(w.get(), {0, 0.4, 1}, true, f);
             isoCurves(w.get(), {0, 0.3, 0.7, 1}, false, s);
             // Only this curve runs against its neighbours; the network has to be put together
             // although one family disagrees about its direction.
             bsp_cvreverse(s->curves[1]);
         }},
        {"first_family_reversed_and_longer",
         [](CurveList* f, CurveList* s) {
             Surface w = makeWavy();
             // The first family stops at 0.2 and 0.9 across the direction in which the second runs
             // from 0 to 1, so the second family's curves reach past the outermost first ones at
             // both ends.
             isoCurves(w.get(), {0.2, 0.5, 0.9}, true, f);
             isoCurves(w.get(), {0, 0.5, 1}, false, s);
             bsp_cvreverse(f->curves[0]);
             bsp_cvreverse(f->curves[2]);
         }},
        {"rows_and_columns_of_a_grid",
         [](CurveList* f, CurveList* s) {
             // Rows and columns are interpolated from the same points, so they meet at the grid
             // points. For example at(2, 1) is (2.2, 1.1, 0.7), with z = 0.2 * (4 - 1) + 0.1.
             auto at = [](int i, int j) {
                 return SsPOINT{1.1 * i, 0.9 * j + 0.1 * i, 0.2 * (i * i - j * j) + 0.05 * i * j};
             };
             std::vector<SsPOINT> row(5), column(4);
             for (int j = 0; j < 4; ++j) {
                 for (int i = 0; i < 5; ++i)
                     row[i] = at(i, j);
                 f->curves.push_back(bspcv_cubic_interpol(5, row.data()));
             }
             for (int i = 0; i < 5; ++i) {
                 for (int j = 0; j < 4; ++j)
                     column[j] = at(i, j);
                 s->curves.push_back(bspcv_cubic_interpol(4, column.data()));
             }
         }},
    };
}

// GoogleTest finds this through the namespace of NetCase, so it has to stay beside that type;
// without it a failing case would be printed as raw bytes.
void PrintTo(const NetCase& c, std::ostream* os) {
    *os << c.name;
}

// Carries only the parameter. The plain TEST cases below share the suite name but do not use this
// class.
class CurveNetwork : public ::testing::TestWithParam<NetCase> {};

} // namespace

TEST_P(CurveNetwork, PassesThroughItsCurves) {
    CurveList first, second;
    GetParam().make(&first, &second);
    // b counts the first family and a the second, while the call takes a before b and then the
    // first family's array before the second's. The first case has b = 4 and a = 3, so a swap
    // would matter there.
    const int b = static_cast<int>(first.curves.size()), a = static_cast<int>(second.curves.size());
    double size = 0;
    for (CURVE* c : first.curves)
        size = std::max(size, extent(c));
    for (CURVE* c : second.curves)
        size = std::max(size, extent(c));
    // Each type must give a bicubic surface that contains every curve of both families. The bound
    // grows with the largest curve: 4e-6 for an extent of 4.
    for (int type : {1, 2, 3}) {
        Surface s(bsp_sfgen_cvnet(type, a, b, 1, 1, first.curves.data(), second.curves.data()));
        ASSERT_TRUE(s) << GetParam().name << " type " << type;
        EXPECT_EQ(s->ku, 4);
        EXPECT_EQ(s->kv, 4);
        for (CURVE* c : first.curves)
            EXPECT_LT(SurfaceGap(s.get(), c), 1e-6 * size) << GetParam().name << " " << type;
        for (CURVE* c : second.curves)
            EXPECT_LT(SurfaceGap(s.get(), c), 1e-6 * size) << GetParam().name << " " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, CurveNetwork, ::testing::ValuesIn(netCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CurveNetwork, NearMissesWidenTheToleranceFarMissesFail) {
    // The second family is lifted by this much in z, so each pair of lines passes at exactly that
    // distance: 0.03 must still give a surface, 2.0 must not.
    for (double miss : {0.03, 2.0}) {
        CurveList first, second;
        first.curves.push_back(bsp_makeline({0, 0, 0}, {3, 0, 0}));
        first.curves.push_back(bsp_makeline({0, 3, 0}, {3, 3, 0}));
        // These lines overhang the first family by 0.5 at both ends. After the cut the surface's
        // corner at (1, 1) has y = 3; uncut it would have 3.5.
        second.curves.push_back(bsp_makeline({0, -0.5, miss}, {0, 3.5, miss}));
        second.curves.push_back(bsp_makeline({3, -0.5, miss}, {3, 3.5, miss}));
        std::string out;
        Surface s;
        out = Captured([&] {
            s.reset(bsp_sfgen_cvnet(3, 2, 2, 1, 1, first.curves.data(), second.curves.data()));
        });
        EXPECT_EQ(static_cast<bool>(s), miss < 1) << miss << out;
        if (!s) {
            EXPECT_NE(out.find("do not cross"), std::string::npos) << out;
        } else {
            // The second family was cut back to the crossings.
            EXPECT_NEAR(surfacePoint(s.get(), 1, 1).y, 3, 0.05);
        }
    }
}

TEST(CurveNetwork, GridThroughRowsAndColumns) {
    struct GridCase {
        int m, n;
        std::function<double(double, double)> z;
    };
    const GridCase cases[] = {{3, 3, [](double, double) { return 0.0; }},
                              {5, 4, [](double x, double y) { return 0.1 * (x * x + y * y); }},
                              {4, 6, [](double x, double y) { return std::sin(x) * y * 0.3; }}};
    for (const GridCase& g : cases) {
        std::vector<SsPOINT> grid;
        // Points go row by row, x fastest, so point (i, j) is grid[j * m + i], the order both
        // interpolators are given.
        for (int j = 0; j < g.n; ++j)
            for (int i = 0; i < g.m; ++i)
                grid.push_back({1.0 * i, 1.3 * j, g.z(i, 1.3 * j)});
        Surface s(bsp_sfinterpol_cvnet(g.m, g.n, grid.data()));
        ASSERT_TRUE(s) << g.m << "x" << g.n;
        for (const SsPOINT& p : grid) {
            EXPECT_LT(SurfaceGap(s.get(), p), 1e-6 * g.m) << g.m << "x" << g.n;
        }
        Surface c(bspsf_cubic_interpol(g.m, g.n, grid.data()));
        ASSERT_TRUE(c);
        // Cubic interpolation needs two control points more than data points in each direction:
        // the 5 by 4 grid gives 7 by 6.
        EXPECT_EQ(c->nu, g.m + 2);
        EXPECT_EQ(c->nv, g.n + 2);
        for (int j = 0; j < g.n; ++j)
            for (int i = 0; i < g.m; ++i) {
                // A clamped cubic with m + 2 control points has m + 6 knots, the first four equal,
                // so knot 3 + i is the parameter of data point i. For m = 5 these are knots 3 to 7
                // of 0 to 10.
                const SsPOINT q = surfacePoint(c.get(), c->uknot[3 + i], c->vknot[3 + j]);
                EXPECT_LT(distance(q, grid[j * g.m + i]), 1e-9);
            }
    }
}

TEST(CurveNetwork, ModifiedChordKnots) {
    // Collinear and evenly spaced: equal spans.
    const SsPOINT line[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    // A cubic through n points has n + 6 knots: 11 for five points, 9 for three.
    double k[11];
    bsp_param_modchord(5, line, 1, k);
    const double want[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(k[i], want[i], 1e-12) << i;
    // A right-angle corner widens both spans beside it; the stride walks a
    // column.
    const SsPOINT grid[6] = {{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {9, 9, 9}, {1, 1, 0}, {9, 9, 9}};
    double c[9];
    // Stride 2 reads points 0, 2 and 4. The (9, 9, 9) entries lie between them and would shift the
    // knots if they were read. Both spans widen alike at the corner, so the middle knot stays at
    // 0.5.
    bsp_param_modchord(3, grid, 2, c);
    EXPECT_NEAR(c[4], 0.5, 1e-12);
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(c[5], 1);
}

TEST(CurveNetwork, MovingEnds) {
    // A quadratic is left alone without a word.
    Curve q(bsp_cvnew(3, 3));
    const double U3[6] = {0, 0, 0, 1, 1, 1};
    std::copy(U3, U3 + 6, q->knot);
    for (int i = 0; i < 3; ++i)
        q->control[i] = makecon({1.0 * i, i * i * 0.5, 0});
    // The inner check tests the return value, the outer one that nothing was printed; a refusal
    // alone would not tell this case from the next.
    EXPECT_EQ(Captured([&] { EXPECT_EQ(bsp_cvmove_ends(q.get(), {0, 0, 0}, {5, 5, 5}), 0); }), "");
    // A double interior knot is refused with both lines.
    Curve d(bsp_cvnew(6, 4));
    // The value 0.5 stands twice between the clamped ends; six points of order 4 need these ten
    // knots.
    const double U[10] = {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1};
    std::copy(U, U + 10, d->knot);
    for (int i = 0; i < 6; ++i)
        d->control[i] = makecon({1.0 * i, std::sin(i * 1.0), 0});
    EXPECT_EQ(bsp_cvinq_multiknot(d.get()), 1);
    EXPECT_EQ(Captured([&] {
                  EXPECT_EQ(bsp_cvmove_ends(d.get(), {0, 0, 0}, {5, 5, 5}), 0);
              }),
              "> Curve has a multiple interior knot \n> Transform can't be performed \n");
    // A cubic runs exactly between the targets, whichever order they come in.
    for (bool swapped : {false, true}) {
        // bsp_cvmove_ends changes the curve in place, so each order of the targets gets a new one.
        Curve c = CubicThrough({{0, 0, 0}, {1, 1, 0}, {2, -1, 0.5}, {3, 0.5, 0}, {4, 0, 0}});
        EXPECT_EQ(bsp_cvinq_multiknot(c.get()), 0);
        const SsPOINT A{0.01, -0.02, 0.03}, B{4.05, 0.02, -0.01};
        // Swapped, the target near the curve's end is passed first, yet the start must still
        // arrive at A and the end at B.
        ASSERT_EQ(swapped ? bsp_cvmove_ends(c.get(), B, A) : bsp_cvmove_ends(c.get(), A, B), 1);
        EXPECT_LT(distance(curvePoint(c.get(), 0), A), 1e-12);
        EXPECT_LT(distance(curvePoint(c.get(), 1), B), 1e-12);
        // The shape stays: the middle moves about as much as the ends.
        EXPECT_LT(distance(curvePoint(c.get(), 0.5), {2, -0.25, 0.25}), 0.2);
    }
}

TEST(CurveNetwork, HostileInputEndsCleanly) {
    CurveList first, second;
    first.curves.push_back(bsp_makeline({0, 0, 0}, {3, 0, 0}));
    first.curves.push_back(bsp_makeline({0, 3, 0}, {3, 3, 0}));
    // These lines cross the first family exactly, so the network is sound as built and each
    // refusal below comes from the one argument or value that was changed.
    second.curves.push_back(bsp_makeline({0, -1, 0}, {0, 4, 0}));
    second.curves.push_back(bsp_makeline({3, -1, 0}, {3, 4, 0}));
    // Too few curves, missing arrays, a reference index outside the family:
    // refused, with a word.
    EXPECT_FALSE(
        Captured([&] {
            EXPECT_EQ(bsp_sfgen_cvnet(3, 1, 2, 1, 1, first.curves.data(), second.curves.data()),
                      nullptr);
            EXPECT_EQ(bsp_sfgen_cvnet(3, 2, 2, 1, 1, nullptr, second.curves.data()), nullptr);
            // With two curves in the family a reference index of 3 points past its end.
            EXPECT_EQ(bsp_sfgen_cvnet(3, 2, 2, 3, 1, first.curves.data(), second.curves.data()),
                      nullptr);
        }).empty());
    // A curve that cannot be evaluated.
    second.curves[1]->control[0].x = std::nan("");
    // One NaN coordinate is enough for a refusal. It stays in the family from here on, so the
    // cases that need good curves come first.
    EXPECT_EQ(bsp_sfgen_cvnet(3, 2, 2, 1, 1, first.curves.data(), second.curves.data()), nullptr);
    // Grids: too small, or every point the same.
    const SsPOINT same[9] = {};
    // A single row is refused even though the array holds all nine points the counts ask for.
    EXPECT_EQ(bspsf_cubic_interpol(1, 9, same), nullptr);
    EXPECT_EQ(bsp_sfinterpol_cvnet(3, 3, same), nullptr);
    double k[9];
    bsp_param_modchord(3, same, 1, k);
    // All chords are zero, so there are no lengths to divide in proportion; the one interior knot
    // still has to land halfway instead of becoming NaN.
    EXPECT_DOUBLE_EQ(k[4], 0.5);
}
