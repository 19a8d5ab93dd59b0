// Sweeping sections along rails (placement, turning, twist alignment,
// blending, end derivatives) and the bicubic patches of a curve network.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Shifts a copy and leaves c as it was. The result owns the copy, so callers can keep using the
// curve they passed in.
Curve moved(const CURVE* c, SsPOINT d) {
    Curve m(bsp_cvcopy(c));
    translate_control(d.x, d.y, d.z, m->n, m->control);
    return m;
}

// Largest difference between matching control points: the length of the x, y, z difference plus
// the weight difference. The stored values are compared as they are, without dividing by the
// weight, so two nets that describe the same curve with differently scaled weights count as apart.
// Both arrays must hold at least n entries.
double controlGap(const SsCONTROL* a, const SsCONTROL* b, int n) {
    double g = 0;
    for (int i = 0; i < n; ++i)
        g = std::max(g, magvec({a[i].x - b[i].x, a[i].y - b[i].y, a[i].z - b[i].z}) +
                            std::fabs(a[i].w - b[i].w));
    return g;
}

// Unit direction of c where its parameter range begins. For order k that is knot[k - 1], not
// knot[0], which matters for curves that are not clamped. D needs two entries because the call
// writes the point to D[0] and the first derivative to D[1].
SsPOINT startTangent(const CURVE* c) {
    SsPOINT D[2];
    bsp_cvdif(c, c->knot[c->k - 1], 1, D);
    return unitvec(D[1]);
}

} // namespace

// The second section is the first shifted by (0, 1, 10), and each rail is the straight line
// joining matching ends. The section at t must therefore be the first one shifted by (0, t, 10t):
// at t = 0.3 by (0, 0.3, 3). With nothing to turn or stretch, the placement anchored at the start
// and the one anchored at the end have to agree, and so does their blend.
TEST(Sweep, TranslatedCopiesBetweenParallelRailsStayTranslatedCopies) {
    Curve s1 = CubicThrough({{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {10, 0, 0}, {12, 1, 0}});
    Curve s2 = moved(s1.get(), {0, 1, 10});
    Curve g1(bsp_makeline({0, 0, 0}, {0, 1, 10}));
    Curve g2(bsp_makeline({12, 1, 0}, {12, 2, 10}));
    for (double t : {0.0, 0.3, 1.0}) {
        // The outputs are copies of s1 so that they already have its size and knots when the call
        // writes its result into them. They stay owned by the test.
        Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
        ASSERT_EQ(
            bsp_sweep_place_section(s1.get(), s2.get(), g1.get(), g2.get(), t, o1.get(), o2.get()),
            1);
        Curve expect = moved(s1.get(), {0, t, 10 * t});
        EXPECT_LT(controlGap(o1->control, expect->control, s1->n), 1e-12) << t;
        EXPECT_LT(controlGap(o2->control, expect->control, s1->n), 1e-12) << t;
        // Parameters along the section, not along the rails. They include 0 and 1, so the ends of
        // the section are compared as well as its inside.
        const double w[5] = {0, 0.2, 0.5, 0.7, 1};
        SsCONTROL pts[5], d0, d1;
        ASSERT_EQ(
            bsp_sweep_blend_section(s1.get(), s2.get(), g1.get(), g2.get(), t, 5, w, pts, &d0, &d1),
            1);
        for (int i = 0; i < 5; ++i)
            EXPECT_LT(distance(makevec(pts[i]), curvePoint(expect.get(), w[i])), 1e-12);
        SsCONTROL e0, e1;
        // The end derivatives can be asked for without any points. They are held against the same
        // expected derivatives as d0 from the blend, so the two routes cannot drift apart
        // unnoticed.
        ASSERT_EQ(bsp_sweep_section_ends(s1.get(), s2.get(), g1.get(), g2.get(), t, &e0, &e1), 1);
        SsPOINT D[2];
        bsp_cvdif(expect.get(), 0, 1, D);
        EXPECT_LT(distance({e0.x, e0.y, e0.z}, D[1]), 1e-11);
        EXPECT_LT(distance({d0.x, d0.y, d0.z}, D[1]), 1e-11);
        bsp_cvdif(expect.get(), 1, 1, D);
        EXPECT_LT(distance({e1.x, e1.y, e1.z}, D[1]), 1e-11);
    }
}

// With start tangents +x and -x the cross product of the tangents is zero, so it gives no axis for
// turning one section towards the other. The axis has to come from the rail. The first half of the
// test uses a rail without one, the second half a rail that has one.
TEST(Sweep, OppositeTangentsTurnAboutTheRailsBinormal) {
    // Start tangents +x and -x.
    Curve s1 = CubicThrough({{0, 0, 0}, {3, 0, 0}, {3, 5, 0}, {0, 5, 0}});
    Curve s2 = CubicThrough({{0, 0, 4}, {-3, 0, 4}, {-3, 5, 4}, {0, 5, 4}});
    // Joins the far ends of the two sections, (0, 5, 0) and (0, 5, 4), and serves both halves of
    // the test.
    Curve g2(bsp_makeline({0, 5, 0}, {0, 5, 4}));
    // A straight rail has no binormal: nothing turns.
    Curve straight(bsp_makeline({0, 0, 0}, {0, 0, 4}));
    Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
    ASSERT_EQ(bsp_sweep_place_section(s1.get(), s2.get(), straight.get(), g2.get(), 0.5, o1.get(),
                                      o2.get()),
              1);
    for (int i = 0; i < 4; ++i) {
        // k is a control point of the first section and p its partner in the second with the lift
        // of 4 taken off. Without a turn the result is their mean, raised by the 2 that the rail
        // has climbed at t = 0.5. For the first point both k and p are (0, 0, 0), which gives (0,
        // 0, 2).
        const SsPOINT k = makevec(s1->control[i]), p = subvec(makevec(s2->control[i]), {0, 0, 4});
        const SsPOINT expect = addvec(mulvec(0.5, addvec(k, p)), {0, 0, 2});
        EXPECT_LT(distance(makevec(o1->control[i]), expect), 1e-12) << i;
    }
    // A rail bending in the xz plane turns both about its binormal: half way
    // along, the section leaves the rail at right angles to both tangents.
    Curve arc = CubicThrough({{0, 0, 0}, {1.5, 0, 1}, {1.5, 0, 3}, {0, 0, 4}});
    // This rail lies in the xz plane, so its binormal runs along y. Half of the half turn from +x
    // to -x about y is a quarter turn, which leaves the start tangent along z.
    ASSERT_EQ(
        bsp_sweep_place_section(s1.get(), s2.get(), arc.get(), g2.get(), 0.5, o1.get(), o2.get()),
        1);
    SsPOINT p, T, N, B;
    double kappa;
    // Only the point p is used below; the frame and the curvature come with the call. A return of
    // 1 also confirms that the rail is curved enough at its middle to have a binormal.
    ASSERT_EQ(bsp_cvgeometry(arc.get(), 0.5, &p, &T, &N, &B, &kappa), 1);
    // startTangent gives a unit vector, so the dot product is the cosine of the angle to x and the
    // cross product's length is the sine of the angle to z. Both must vanish. The cross product
    // accepts +z and -z alike, so the sense of the turn is left open.
    EXPECT_LT(std::fabs(dot(startTangent(o1.get()), {1, 0, 0})), 1e-9);
    EXPECT_LT(magvec(cross(startTangent(o1.get()), {0, 0, 1})), 1e-9);
    EXPECT_LT(distance(makevec(o1->control[0]), p), 1e-12);
}

// The end points of s1 lie on the x axis, so turning about that axis does not move them: (10, 0,
// 0) stays and is then lifted to (10, 0, 10). The straight rails therefore still meet both
// sections at every angle, and the twist is the only thing that varies.
TEST(Sweep, SmallTwistsAreLeftAlone) {
    // The second section is the first turned about the x axis and lifted.
    Curve s1 = CubicThrough({{0, 0, 0}, {3, 2, 0}, {7, 2, 0}, {10, 0, 0}});
    Curve g1(bsp_makeline({0, 0, 0}, {0, 0, 10}));
    Curve g2(bsp_makeline({10, 0, 0}, {10, 0, 10}));
    // One angle on each side of the limit below which a twist is ignored. The test does not pin
    // the limit itself, only that it lies between 0.3 and 25 degrees.
    for (double degrees : {0.3, 25.0}) {
        Curve s2(bsp_cvcopy(s1.get()));
        // Turn first, lift second. In the other order the lift of 10 would be turned as well, and
        // the section's ends would leave the rails.
        xyz_rotate_control({0, 0, 0}, 'x', degrees * M_PI / 180, s2->n, s2->control);
        translate_control(0, 0, 10, s2->n, s2->control);
        Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
        ASSERT_EQ(bsp_sweep_place_section(s1.get(), s2.get(), g1.get(), g2.get(), 0.5, o1.get(),
                                          o2.get()),
                  1);
        // The section that plain averaging gives: half of each control point, with the second
        // section's lift of 10 removed first, then raised by 5 for the middle of the rails.
        std::vector<SsCONTROL> plain(s1->n);
        for (int i = 0; i < s1->n; ++i) {
            const SsPOINT k = makevec(s1->control[i]);
            const SsPOINT q = subvec(makevec(s2->control[i]), {0, 0, 10});
            plain[i] = makecon(addvec(mulvec(0.5, addvec(k, q)), {0, 0, 5}));
        }
        // At 0.3 degrees the placement has to be the plain mean to rounding. At 25 degrees it has
        // to differ clearly from that mean, which shows that the alignment took part.
        const double gap = controlGap(o1->control, plain.data(), s1->n);
        if (degrees < 0.5)
            EXPECT_LT(gap, 1e-12);
        else
            EXPECT_GT(gap, 0.1);
    }
}

// Sections and rails are general here, but they still close up: g1 runs from the start of s1, (0,
// 0, 0), to the start of s2, (1, 1, 8), and g2 joins their ends, (10, 0, 0) and (9, 2, 8). New
// data for this test must keep those corners equal, or the check against the first section at t =
// 0 no longer holds.
TEST(Sweep, BlendMeetsTheRails) {
    std::mt19937_64 rng(130);
    Curve s1 = CubicThrough({{0, 0, 0}, {2, 3, 1}, {6, 2, -1}, {10, 0, 0}});
    Curve s2 = CubicThrough({{1, 1, 8}, {4, -2, 9}, {7, 1, 7}, {9, 2, 8}});
    Curve g1 = CubicThrough({{0, 0, 0}, {-1, 0.5, 3}, {1, 0.5, 6}, {1, 1, 8}});
    Curve g2 = CubicThrough({{10, 0, 0}, {11, 1, 3}, {10, 1, 6}, {9, 2, 8}});
    for (double t : {0.0, 0.4, 0.75, 1.0}) {
        // The first and last entries must be 0 and 1, because pts[0] and pts[5] are expected on
        // the rails.
        const double w[6] = {0, 0.1, 0.3, 0.6, 0.9, 1};
        SsCONTROL pts[6], d0, d1;
        ASSERT_EQ(
            bsp_sweep_blend_section(s1.get(), s2.get(), g1.get(), g2.get(), t, 6, w, pts, &d0, &d1),
            1);
        EXPECT_LT(distance(makevec(pts[0]), curvePoint(g1.get(), t)), 1e-12) << t;
        EXPECT_LT(distance(makevec(pts[5]), curvePoint(g2.get(), t)), 1e-12) << t;
        // The blend starts along the start-anchored placement and ends along
        // the end-anchored one.
        Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
        // o1 receives the placement anchored at the first rail and o2 the one anchored at the
        // second. d0 is compared with o1's derivative at 0 and d1 with o2's at 1. These are full
        // derivatives by the section parameter, so their lengths must match as well as their
        // directions.
        bsp_sweep_place_section(s1.get(), s2.get(), g1.get(), g2.get(), t, o1.get(), o2.get());
        SsPOINT D[2];
        bsp_cvdif(o1.get(), 0, 1, D);
        EXPECT_LT(distance({d0.x, d0.y, d0.z}, D[1]), 1e-11);
        bsp_cvdif(o2.get(), 1, 1, D);
        EXPECT_LT(distance({d1.x, d1.y, d1.z}, D[1]), 1e-11);
        if (t == 0.0) // at the first rail's start the sweep is the first section
            for (int i = 0; i < 6; ++i)
                EXPECT_LT(distance(makevec(pts[i]), curvePoint(s1.get(), w[i])), 1e-12);
    }
    // Sections of different sizes, or whose ends meet, cannot be placed.
    Curve five = CubicThrough({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}});
    // The ring passes through four points like s2, so its size is not what gets it refused: its
    // first and last points are both (0, 0, 0).
    Curve ring = CubicThrough({{0, 0, 0}, {3, 3, 0}, {-3, 3, 0}, {0, 0, 0}});
    Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
    EXPECT_EQ(
        bsp_sweep_place_section(s1.get(), five.get(), g1.get(), g2.get(), 0.5, o1.get(), o2.get()),
        0);
    EXPECT_EQ(
        bsp_sweep_place_section(ring.get(), s2.get(), g1.get(), g2.get(), 0.5, o1.get(), o2.get()),
        0);
}

namespace {

// A network cut from the iso-curves of a bicubic surface at its knots.
struct Network {
    // R values of u and C values of v. first holds R rows of C - 1 pieces that run in v, and
    // second holds C rows of R - 1 pieces that run in u. That makes (R - 1) by (C - 1) cells.
    int R, C;
    std::vector<std::vector<Curve>> first, second; // first[j][i], second[i][j]
    // Plain pointers to the curves that first and second own. They are good only as long as those
    // curves live, and a test may replace one to build a faulty network.
    std::vector<std::vector<CURVE*>> firstRaw, secondRaw;
    // Each entry points at the storage of a row in firstRaw or secondRaw. Returning the Network by
    // value keeps these pointers good, since moving a vector hands over its storage, but adding to
    // a raw row afterwards can leave them dangling.
    std::vector<CURVE*const*> firstRows, secondRows;
};

// Cuts the part from a to b out of a copy of c. The cut at b comes first and keeps the lower part
// x, then the cut at a keeps the upper part y. An end that coincides with the end of the range is
// not cut. For range 0 to 1 with a = 1/3 and b = 1, only the second cut is made. The unused half
// is deleted here, and reset frees the curve that was split.
Curve piece(const CURVE* c, double a, double b) {
    Curve cur(bsp_cvcopy(c));
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
    if (b < hi) {
        CURVE *x, *y;
        bsp_cvsplit(cur.get(), b, &x, &y);
        bsp_cvdel(y);
        cur.reset(x);
    }
    if (a > lo) {
        CURVE *x, *y;
        bsp_cvsplit(cur.get(), a, &x, &y);
        bsp_cvdel(x);
        cur.reset(y);
    }
    return cur;
}

// Both lists must ascend and lie within the surface's range, since each piece runs from one value
// to the next. Two values in each list give a single cell.
Network networkOf(const SURFACE* s, const std::vector<double>& us, const std::vector<double>& vs) {
    Network net;
    net.R = static_cast<int>(us.size());
    net.C = static_cast<int>(vs.size());
    net.first.resize(net.R);
    for (int j = 0; j < net.R; ++j) {
        Curve iso(bsp_cvnew(s->nv, s->kv));
        // Fills iso with the curve at fixed u, running in v. That is why it was created with the
        // surface's size and order in v.
        bsp_cvmake_vray(s, us[j], iso.get());
        for (int i = 0; i + 1 < net.C; ++i)
            net.first[j].push_back(piece(iso.get(), vs[i], vs[i + 1]));
    }
    net.second.resize(net.C);
    for (int i = 0; i < net.C; ++i) {
        // The same with the directions exchanged: v is fixed, so the curve takes its size and
        // order from u.
        Curve iso(bsp_cvnew(s->nu, s->ku));
        bsp_cvmake_uray(s, vs[i], iso.get());
        for (int j = 0; j + 1 < net.R; ++j)
            net.second[i].push_back(piece(iso.get(), us[j], us[j + 1]));
    }
    for (auto& row : net.first) {
        net.firstRaw.emplace_back();
        for (Curve& c : row)
            net.firstRaw.back().push_back(c.get());
    }
    for (auto& row : net.second) {
        net.secondRaw.emplace_back();
        for (Curve& c : row)
            net.secondRaw.back().push_back(c.get());
    }
    // The row pointers are taken only when all raw rows are complete, because push_back may move a
    // row's storage.
    for (auto& r : net.firstRaw)
        net.firstRows.push_back(r.data());
    for (auto& r : net.secondRaw)
        net.secondRows.push_back(r.data());
    return net;
}

// Makes a clamped cubic surface with a net of 7 by 6 control points. The function f gives the
// control points, not points of the surface, so the surface only follows the shape of f. The knot
// arrays need nu + 4 = 11 and nv + 4 = 10 entries.
Surface bicubic(std::function<SsPOINT(double, double)> f) {
    const int nu = 7, nv = 6;
    Surface s(bsp_sfnew(nu, 4, nv, 4));
    const double U[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    const double V[10] = {0, 0, 0, 0, 1 / 3.0, 2 / 3.0, 1, 1, 1, 1};
    std::copy(U, U + 11, s->uknot);
    std::copy(V, V + 10, s->vknot);
    // The net is stored with u running fastest. With nu = 7, the point i = 3 in row j = 2 has
    // index 17 and is taken at f(0.5, 0.4).
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            s->control[j * nu + i] = makecon(f(i / (nu - 1.0), j / (nv - 1.0)));
    return s;
}

} // namespace

// Compares each patch with the four curves around its cell and with the surface that the curves
// were cut from. Flat networks must also give flat patches.
TEST(Network, PatchesKeepTheirBoundaryCurves) {
    struct Shape {
        const char* name;
        std::function<SsPOINT(double, double)> f;
        bool planar;
    };
    const Shape shapes[] = {
        {"plane",
         [](double u, double v) {
             return SsPOINT{10 * u + v * v, 8 * v + u * u, 0};
         },
         true},
        // Opposite sides bend to opposite sides: no twist to align.
        {"pillow",
         [](double u, double v) {
             // In the middle of the net, at u = 0.5, the side v = 0 is pulled from 0 to -3 and the
             // side v = 1 from 8 to 11.
             return SsPOINT{10 * u, 8 * v + 3 * (2 * v - 1) * std::sin(M_PI * u), 0};
         },
         true},
        {"dome",
         [](double u, double v) {
             return SsPOINT{10 * u, 8 * v, 4 * std::sin(3 * u) * std::cos(2 * v)};
         },
         false},
    };
    for (const Shape& shape : shapes) {
        Surface s = bicubic(shape.f);
        // The cells hold different numbers of inner knots: both u spans have one (0.25 and 0.75),
        // the first v span has none and the second has 2/3.
        Network net = networkOf(s.get(), {0, 0.5, 1}, {0, 1 / 3.0, 1});
        const int rows = net.R - 1, cols = net.C - 1;
        // Three grids of patches, each with one slot for a cell. outRows points into the rows of
        // out, so out must not change its size after this loop.
        std::vector<std::vector<SURFACE*>> out[3];
        std::vector<SURFACE**> outRows[3];
        for (int p = 0; p < 3; ++p) {
            out[p].assign(rows, std::vector<SURFACE*>(cols, nullptr));
            for (auto& r : out[p])
                outRows[p].push_back(r.data());
        }
        ASSERT_EQ(bsp_sfgen_cvnet_patches(net.R, net.C, net.secondRows.data(), net.firstRows.data(),
                                          nullptr, nullptr, outRows[0].data(), outRows[1].data(),
                                          outRows[2].data()),
                  1)
            << shape.name;
        const double size = sizeOf(s.get());
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cols; ++i) {
                    // Takes over the patch, so it is freed at the end of the step.
                    Surface patch(out[p][j][i]);
                    ASSERT_TRUE(patch);
                    // eu0 and eu1 lie at fixed u and run in v; ev0 and ev1 lie at fixed v and run
                    // in u. Thus eu comes from net.first and ev from net.second with the indices
                    // exchanged.
                    const CURVE* eu0 = net.first[j][i].get();
                    const CURVE* eu1 = net.first[j + 1][i].get();
                    const CURVE* ev0 = net.second[i][j].get();
                    const CURVE* ev1 = net.second[i + 1][j].get();
                    const double u0 = patch->uknot[3], u1 = patch->uknot[patch->nu];
                    const double v0 = patch->vknot[3], v1 = patch->vknot[patch->nv];
                    double gap = 0, flat = 0, near = 0;
                    for (double f : params(0, 1, 12)) {
                        const double u = u0 + f * (u1 - u0), v = v0 + f * (v1 - v0);
                        // Patch and curve are evaluated at the same parameter instead of searching
                        // for the nearest point. A patch with the right edge but another
                        // parameterization would fail.
                        gap = std::max(
                            {gap, distance(surfacePoint(patch.get(), u, v0), curvePoint(ev0, u)),
                             distance(surfacePoint(patch.get(), u, v1), curvePoint(ev1, u)),
                             distance(surfacePoint(patch.get(), u0, v), curvePoint(eu0, v)),
                             distance(surfacePoint(patch.get(), u1, v), curvePoint(eu1, v))});
                        for (double g : params(0, 1, 6)) {
                            const SsPOINT q = surfacePoint(patch.get(), u, v0 + g * (v1 - v0));
                            flat = std::max(flat, std::fabs(q.z));
                            near = std::max(
                                near, distance(q, surfacePoint(s.get(), u, v0 + g * (v1 - v0))));
                        }
                    }
                    EXPECT_LT(gap, 1e-10 * size) << shape.name << " patch " << p;
                    if (shape.planar)
                        EXPECT_LT(flat, 1e-10 * size) << shape.name << " patch " << p;
                    // The sweeps stay near the surface the network was cut from.
                    EXPECT_LT(near, 0.05 * size) << shape.name << " patch " << p;
                }
    }
}

TEST(Network, CellsOfTheWrongFormAreRefused) {
    Surface s = bicubic([](double u, double v) { return SsPOINT{10 * u, 8 * v, u * v}; });
    Network net = networkOf(s.get(), {0, 1}, {0, 1});
    // A quadratic piece where a cubic belongs.
    Curve quad(bsp_cvnew(3, 3));
    const double U[6] = {0, 0, 0, 1, 1, 1};
    std::copy(U, U + 6, quad->knot);
    for (int i = 0; i < 3; ++i)
        quad->control[i] = makecon({0, 4.0 * i, 0});
    // The change reaches the call because firstRows points at this very storage. The cubic piece
    // stays owned by net.first, and quad must outlive the call.
    net.firstRaw[0][0] = quad.get();
    SURFACE *a = nullptr, *b = nullptr, *c = nullptr;
    SURFACE** ra = &a;
    SURFACE** rb = &b;
    SURFACE** rc = &c;
    // Errors are printed to standard output. The message counts cells from 1, so the cell at index
    // 0, 0 is reported as 1, 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_sfgen_cvnet_patches(2, 2, net.secondRows.data(), net.firstRows.data(), nullptr,
                                      nullptr, &ra, &rb, &rc),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "> Error : bsp_sfgen_cvnet_patches: cell 1, 1: a piece is not a clamped cubic with "
              "simple knots\n");
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(c, nullptr);
    // Rows that are not there.
    CURVE* const* noRows[2] = {nullptr, nullptr};
    // One capture spans two refused calls, the first without rows of curves and the second without
    // a row for the second set of patches. That is why the message is expected twice.
    testing::internal::CaptureStdout();
    EXPECT_EQ(bsp_sfgen_cvnet_patches(2, 2, net.secondRows.data(), noRows, nullptr, nullptr, &ra,
                                      &rb, &rc),
              0);
    EXPECT_EQ(bsp_sfgen_cvnet_patches(2, 2, net.secondRows.data(), net.firstRows.data(), nullptr,
                                      nullptr, &ra, nullptr, &rc),
              0);
    const std::string missing =
        "> Error : bsp_sfgen_cvnet_patches: a row of pieces or of patches is missing\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), missing + missing);
}

TEST(Sweep, MissingRecordsAndParametersWithoutSpreadAreRefused) {
    Curve s1 = CubicThrough({{0, 0, 0}, {2, 3, 1}, {6, 2, -1}, {10, 0, 0}});
    Curve g1 = CubicThrough({{0, 0, 0}, {-1, 0.5, 3}, {1, 0.5, 6}, {1, 1, 8}});
    Curve g2 = CubicThrough({{10, 0, 0}, {11, 1, 3}, {10, 1, 6}, {9, 2, 8}});
    Curve o1(bsp_cvcopy(s1.get())), o2(bsp_cvcopy(s1.get()));
    // One curve stands in for both sections, so that what is missing in a call is a single chosen
    // argument.
    const CURVE* S = s1.get();
    EXPECT_EQ(bsp_sweep_place_section(nullptr, S, g1.get(), g2.get(), 0.5, o1.get(), o2.get()), 0);
    EXPECT_EQ(bsp_sweep_place_section(S, S, g1.get(), nullptr, 0.5, o1.get(), o2.get()), 0);
    EXPECT_EQ(bsp_sweep_place_section(S, S, g1.get(), g2.get(), 0.5, nullptr, o2.get()), 0);
    SsCONTROL pts[3], d0, d1;
    // The first and last parameters are equal, so the points have no extent along the section to
    // blend over.
    const double w[3] = {0.5, 0.5, 0.5};
    EXPECT_EQ(bsp_sweep_blend_section(S, S, g1.get(), g2.get(), 0.5, 3, w, pts, &d0, &d1), 0);
    EXPECT_EQ(bsp_sweep_blend_section(S, nullptr, g1.get(), g2.get(), 0.5, 3, w, pts, &d0, &d1), 0);
    EXPECT_EQ(bsp_sweep_section_ends(nullptr, S, g1.get(), g2.get(), 0.5, &d0, &d1), 0);
    EXPECT_EQ(bsp_sweep_section_ends(S, S, nullptr, g2.get(), 0.5, &d0, &d1), 0);
}
