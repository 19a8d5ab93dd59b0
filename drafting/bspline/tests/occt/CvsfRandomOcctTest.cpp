// Curve/surface intersection beside Open CASCADE's GeomAPI_IntCS on 200
// random pairs: a bicubic sheet of 6 by 6 points and a cubic of 7 points
// that goes up and down through it, crossing it steeply one to five times,
// both turned at random. One bar for all: the peer's number of points, each
// of ours within the bar of one of the peer's. Then pairs that meet in no
// ordinary crossing, each with the answer it is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "CvsfPeer.h"
#include "RandomSheets.h"
#include "Shapes.h"

using namespace pncurves_occt;

namespace {

constexpr int kRandomPairs = 200;

std::pair<Curve, Surface> randomCrossing(int seed) {
    // Each pair has its own generator, so one pair run alone has the same shape as in the full
    // run. The draws are taken in a fixed order: one more or one fewer changes everything drawn
    // after it, and with it the pair.
    std::mt19937_64 rng(125000 + seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    SsPOINT f[3];
    randomFrame(rng, f);
    Surface s = randomSheet(rng, {0, 0, 0}, f[0], f[1], f[2], 0.6 + 0.3 * d(rng));
    // Over the sheet from one side to the other, each point 2 to 3 above
    // or below it, the sides taken at random but for the ends, which lie on
    // opposite sides.
    const SsPOINT from{0.5 + 0.4 * d(rng), 0.5 + 5 * (0.5 + 0.5 * d(rng)), 0};
    const SsPOINT to{5.5 + 0.4 * d(rng), 0.5 + 5 * (0.5 + 0.5 * d(rng)), 0};
    Curve c(bsp_cvnew(7, 4));
    // Seven control points of order 4 need 7 + 4 = 11 knots. The fourfold end knots make the curve
    // start and end on its first and last control points.
    const double K[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    std::copy(K, K + 11, c->knot);
    const double first = d(rng) < 0 ? -1 : 1;
    double side = first;
    for (int i = 0; i < 7; ++i) {
        // The last point goes opposite the first whatever the flips before it gave, so the curve
        // has to change sides at least once.
        if (i == 6)
            side = -first;
        const double t = i / 6.0;
        const double x = from.x + t * (to.x - from.x) + 0.2 * d(rng);
        const double y = from.y + t * (to.y - from.y) + 0.5 * d(rng);
        c->control[i] =
            makecon(along({0, 0, 0}, f[0], x, f[1], y, f[2], side * (2.5 + 0.5 * d(rng))));
        // The draw is uniform from -1 to 1, so the side flips with a chance of 1.2 / 2 = 0.6. It
        // takes effect from the next control point.
        if (d(rng) < 0.2)
            side = -side;
    }
    return {std::move(c), std::move(s)};
}

class OcctRandomCurveSurface : public ::testing::TestWithParam<int> {};

// The largest distance from one of mine to its nearest peer point: 0 when mine is empty, infinite
// when only peer is.
double farthest(const std::vector<SsPOINT>& mine, const std::vector<SsPOINT>& peer) {
    double worst = 0;
    for (const SsPOINT& p : mine) {
        double best = INFINITY;
        for (const SsPOINT& q : peer)
            best = std::min(best, distance(p, q));
        worst = std::max(worst, best);
    }
    return worst;
}

} // namespace

TEST_P(OcctRandomCurveSurface, GivesThePointsOpenCascadeGives) {
    auto [c, s] = randomCrossing(GetParam());
    const std::string name = "pair " + std::to_string(GetParam());
    short code = 0;
    const std::vector<SsPOINT> mine = ours(c.get(), s.get(), name, &code);
    const std::vector<SsPOINT> peer = theirs(c.get(), s.get());
    const double size = pairExtent(c.get(), s.get());
    // Printed before the assertion below, which ends the test, so a failing pair still leaves its
    // figures in the log.
    std::printf("pair %03d: result %d, %zu points (Open CASCADE %zu), farthest %.2e\n", GetParam(),
                code, mine.size(), peer.size(), farthest(mine, peer) / size);
    // Two empty lists would agree, so a pair the peer finds no crossing for must fail here.
    ASSERT_FALSE(peer.empty());
    EXPECT_EQ(code, 1);
    agree(mine, peer, size, name);
}

INSTANTIATE_TEST_SUITE_P(Random, OcctRandomCurveSurface, ::testing::Range(0, kRandomPairs),
                         [](const auto& info) {
                             // Padding to three digits keeps the names in numeric order, pair_000
                             // to pair_199, since the range leaves out its end.
                             char name[16];
                             std::snprintf(name, sizeof name, "pair_%03d", info.param);
                             return std::string(name);
                         });

namespace {

// One row of the table: how to build the pair, and the result code and number of points expected
// of our routine. Rows that leave out the last field are compared with the peer as well; those
// that set it false are held to the code and count alone.
struct Degenerate {
    std::string name;
    std::function<std::pair<Curve, Surface>()> make;
    short code;
    size_t points;
    // Open CASCADE gives the same points.
    bool asPeer = true;
};

// Lets GoogleTest show a row by its name; it is found through the namespace of its argument, so it
// must stay beside the struct.
void PrintTo(const Degenerate& d, std::ostream* os) {
    *os << d.name;
}

// The fixed seed gives the same sheet on every call, so a frame taken on one copy holds for the
// next.
Surface sheet() {
    std::mt19937_64 rng(7);
    return randomSheet(rng, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.6);
}

struct Frame {
    SsPOINT p, du, dv, n;
};
// The point, the two first derivatives at their own length, and the unit normal from their cross
// product. The derivatives must not be parallel or zero, or there is no normal to take.
Frame frameAt(const SURFACE* s, double u, double v) {
    SsPOINT D[20][20];
    bsp_sfdif(s, u, v, 1, 1, D);
    return {D[0][0], D[1][0], D[0][1], unitvec(cross(D[1][0], D[0][1]))};
}

std::vector<Degenerate> degenerates() {
    std::vector<Degenerate> c;
    c.push_back({"cubic_touching_sheet",
                 [] {
                     Surface s = sheet();
                     // Its middle on the sheet, bending away from it: the
                     // offsets (6, -2, -2, 6) along n give 0 at t = 0.5.
                     const Frame f = frameAt(s.get(), 0.4, 0.6);
                     // Along this tangent the control points lie at -2, -0.7, 0.7 and 2, which
                     // also cancel at t = 0.5, so the middle is exactly f.p. The height along n
                     // works out as 24 (t - 0.5)^2: it reaches 0 there with zero slope and is
                     // positive elsewhere, so the curve touches the tangent plane without crossing
                     // it.
                     const SsPOINT t = unitvec(f.du);
                     const SsPOINT o = subvec(f.p, mulvec(2, f.n));
                     Curve a = CubicThrough({addvec(o, addvec(mulvec(-2, t), mulvec(8, f.n))),
                                             addvec(o, mulvec(-0.7, t)), addvec(o, mulvec(0.7, t)),
                                             addvec(o, addvec(mulvec(2, t), mulvec(8, f.n)))});
                     return std::pair{std::move(a), std::move(s)};
                 },
                 1, 1});
    c.push_back({"line_ending_on_sheet",
                 [] {
                     Surface s = sheet();
                     const Frame f = frameAt(s.get(), 0.3, 0.7);
                     // The contact is the line's very last point, so a search that left out the
                     // end of the range would lose it.
                     Curve a(bsp_makeline(addvec(f.p, mulvec(2, f.n)), f.p));
                     return std::pair{std::move(a), std::move(s)};
                 },
                 1, 1});
    c.push_back({"line_through_sheet_corner",
                 [] {
                     Surface s = sheet();
                     const Frame f = frameAt(s.get(), 0, 0);
                     Curve a(bsp_makeline(subvec(f.p, f.n), addvec(f.p, f.n)));
                     return std::pair{std::move(a), std::move(s)};
                 },
                 1, 1});
    c.push_back({"line_through_sheet_border",
                 [] {
                     Surface s = sheet();
                     const Frame f = frameAt(s.get(), 0.55, 1);
                     Curve a(bsp_makeline(subvec(f.p, f.n), addvec(f.p, f.n)));
                     return std::pair{std::move(a), std::move(s)};
                 },
                 1, 1});
    c.push_back({"line_through_pole",
                 [] {
                     Surface s = sheet();
                     // Six control points in one place shrink a whole row of the net to a point.
                     // The line's middle is that place: (3.3 + 2.7) / 2 = 3, (-1.2 - 0.8) / 2 =
                     // -1, (-1 + 1.4) / 2 = 0.2. One point is expected there.
                     for (int i = 0; i < 6; ++i)
                         s->control[i] = makecon({3, -1, 0.2});
                     Curve a(bsp_makeline({3.3, -1.2, -1}, {2.7, -0.8, 1.4}));
                     return std::pair{std::move(a), std::move(s)};
                 },
                 1, 1});
    c.push_back({"curve_of_one_point_on_sheet",
                 [] {
                     Surface s = sheet();
                     const Frame f = frameAt(s.get(), 0.5, 0.5);
                     // All four control points coincide, so the curve has no length; the expected
                     // answer is code 0 and no points, although the place is on the sheet.
                     Curve a = CubicThrough({f.p, f.p, f.p, f.p});
                     return std::pair{std::move(a), std::move(s)};
                 },
                 0, 0, false});
    c.push_back({"line_in_a_plane",
                 [] {
                     // The whole line lies within the square, so there is no single crossing: code
                     // 2 and two points are expected.
                     return std::pair{Curve(bsp_makeline({1, 1, 0}, {3, 2, 0})),
                                      makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0})};
                 },
                 2, 2, false});
    c.push_back({"boxes_apart",
                 [] {
                     // Nothing meets here, and the peer must find nothing either.
                     return std::pair{Curve(bsp_makeline({0, 0, 5}, {6, 6, 5})), sheet()};
                 },
                 0, 0});
    return c;
}

class OcctDegenerateCurveSurface : public ::testing::TestWithParam<Degenerate> {};

} // namespace

TEST_P(OcctDegenerateCurveSurface, GivesItsAnswer) {
    const Degenerate& d = GetParam();
    auto [c, s] = d.make();
    short code = 0;
    const std::vector<SsPOINT> mine = ours(c.get(), s.get(), d.name, &code);
    // The peer refuses some of these outright (a curve of one point).
    std::vector<SsPOINT> peer;
    // If the peer throws, its list stays empty and the test goes on; a row compared with the peer
    // then still fails if we have points.
    try {
        peer = theirs(c.get(), s.get());
    } catch (const Standard_Failure& e) {
        std::printf("%s: Open CASCADE gives no answer: %s\n", d.name.c_str(), e.GetMessageString());
    }
    const double size = pairExtent(c.get(), s.get());
    std::printf("%s: result %d, %zu points (Open CASCADE %zu), farthest %.2e\n", d.name.c_str(),
                code, mine.size(), peer.size(), farthest(mine, peer) / size);
    // Our own answer is checked for each row, even where the peer gave none.
    EXPECT_EQ(code, d.code);
    EXPECT_EQ(mine.size(), d.points);
    if (d.asPeer)
        agree(mine, peer, size, d.name);
}

INSTANTIATE_TEST_SUITE_P(Table, OcctDegenerateCurveSurface, ::testing::ValuesIn(degenerates()),
                         [](const auto& info) { return info.param.name; });
