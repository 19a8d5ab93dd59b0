// Knot and degree operations on surfaces: random surfaces of degrees 1 to 7
// keep their shape through insertion, refinement, elevation, patch and
// iso-curve extraction in both directions; joins keep the common boundary
// and refuse boundaries that do not meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "curvanta/knot_ops.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using Knots = std::vector<double>;

const VK_ARRAY1D<double>* knotsIn(const VK_SURFACE* sf, short direction) {
    return direction == 1 ? sf->knotsU : sf->knotsV;
}

int degreeIn(const VK_SURFACE* sf, short direction) {
    return direction == 1 ? sf->degreeU : sf->degreeV;
}

int lastIn(const VK_SURFACE* sf, short direction) {
    return direction == 1 ? sf->net->lastRow : sf->net->lastCol;
}

double rangeStart(const VK_SURFACE* sf, short d) {
    return knotsIn(sf, d)->data[degreeIn(sf, d)];
}
double rangeEnd(const VK_SURFACE* sf, short d) {
    return knotsIn(sf, d)->data[knotsIn(sf, d)->last - degreeIn(sf, d)];
}

double gapOverRange(const VK_SURFACE* a, const VK_SURFACE* b) {
    return surfaceGap(a, b, rangeStart(a, 1), rangeEnd(a, 1), rangeStart(a, 2), rangeEnd(a, 2), 16);
}

// Sizes consistent in both directions, the other direction untouched.
void expectShape(const VK_SURFACE* r, const VK_SURFACE* sf, short d, int p, const Knots& knots) {
    const short o = d == 1 ? 2 : 1;
    EXPECT_EQ(degreeIn(r, d), p);
    EXPECT_EQ(knotsOf(knotsIn(r, d)), knots);
    EXPECT_EQ(lastIn(r, d), static_cast<int>(knots.size()) - p - 2);
    EXPECT_EQ(degreeIn(r, o), degreeIn(sf, o));
    EXPECT_EQ(knotsOf(knotsIn(r, o)), knotsOf(knotsIn(sf, o)));
    EXPECT_EQ(lastIn(r, o), lastIn(sf, o));
}

TEST(SurfaceKnotOps, RandomSurfacesKeepTheirShape) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int degrees[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 1}, {6, 2}, {7, 3}, {1, 7}};
    int trial = 0;
    for (const auto& deg : degrees) {
        for (bool rational : {false, true}) {
            const bool inPlace = trial++ % 3 == 0;
            SCOPED_TRACE(::testing::Message()
                         << deg[0] << " x " << deg[1] << (rational ? " rational" : "")
                         << (inPlace ? " in place" : ""));
            Pool pool;
            VK_SURFACE* sf =
                randomSurface(rng, deg[0], deg[1], deg[0] + 3, deg[1] + 4, rational, pool);
            const double tol = 1e-9 * modelSize(sf);
            auto target = [&](VK_SURFACE* source) {
                return inPlace ? source : AllocSfStruct(pool);
            };
            for (short d : {short(1), short(2)}) {
                const int p = degreeIn(sf, d);
                const Knots U = knotsOf(knotsIn(sf, d));
                const double a = rangeStart(sf, d);
                const double b = rangeEnd(sf, d);

                // Insertion of a new value as often as the degree allows.
                const double u = a + (0.05 + 0.9 * unit(rng)) * (b - a);
                const int r = 1 + static_cast<int>(unit(rng) * p);
                VK_SURFACE* src = copyOf(sf, pool);
                VK_SURFACE* ins = target(src);
                ASSERT_EQ(VK_NURB_InsertKntNurbSf(src, u, r, d, ins, pool, pool), 0);
                Knots expected = U;
                expected.insert(expected.end(), r, u);
                std::sort(expected.begin(), expected.end());
                expectShape(ins, sf, d, p, expected);
                EXPECT_LE(gapOverRange(sf, ins), tol);

                // Refinement with several values.
                Knots X;
                for (int k = 0; k < 3; ++k) {
                    X.push_back(a + unit(rng) * (b - a));
                }
                std::sort(X.begin(), X.end());
                const VK_ARRAY1D<double> list = {2, X.data()};
                src = copyOf(sf, pool);
                VK_SURFACE* ref = target(src);
                ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(src, &list, d, ref, pool, pool), 0);
                expected = U;
                expected.insert(expected.end(), X.begin(), X.end());
                std::sort(expected.begin(), expected.end());
                expectShape(ref, sf, d, p, expected);
                EXPECT_LE(gapOverRange(sf, ref), tol);

                // Elevation.
                const int t = 1 + static_cast<int>(unit(rng) * 2);
                src = copyOf(sf, pool);
                VK_SURFACE* up = target(src);
                ASSERT_EQ(VK_NURB_ElevateDegNurbSf(src, t, d, up, pool, pool), 0);
                expected.assign(p + t + 1, a);
                for (size_t i = p + 1; i + p + 1 < U.size(); ++i) {
                    expected.push_back(U[i]);
                    if (U[i] != U[i + 1]) {
                        expected.insert(expected.end(), t, U[i]);
                    }
                }
                expected.insert(expected.end(), p + t + 1, b);
                expectShape(up, sf, d, p + t, expected);
                EXPECT_LE(gapOverRange(sf, up), tol);

                // The iso-curve at a parameter of the other direction.
                const short o = d == 1 ? 2 : 1;
                const double at =
                    rangeStart(sf, o) + unit(rng) * (rangeEnd(sf, o) - rangeStart(sf, o));
                VK_CURVE* iso = AllocCvStruct(pool);
                ASSERT_EQ(VK_NURB_ExtractIsoCvNurbSf(sf, at, d, iso, pool), 0);
                EXPECT_EQ(knotsOf(iso->knots), U);
                EXPECT_EQ(iso->degree, p);
                double worst = 0.0;
                for (int s = 0; s <= 300; ++s) {
                    const double w = s == 300 ? b : a + s * (b - a) / 300;
                    VK_POINT c, pt;
                    ASSERT_EQ(VK_NURB_CvPoint(iso, w, sideFor(iso->knots, w), &c), 0);
                    const double su = d == 1 ? w : at;
                    const double sv = d == 1 ? at : w;
                    ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, su, sv, sideFor(sf->knotsU, su),
                                                   sideFor(sf->knotsV, sv), &pt),
                              0);
                    worst = std::max(worst, dist(c, pt));
                }
                EXPECT_LE(worst, tol);
            }

            // A patch.
            const double ua =
                rangeStart(sf, 1) + 0.4 * unit(rng) * (rangeEnd(sf, 1) - rangeStart(sf, 1));
            const double ub =
                rangeEnd(sf, 1) - 0.4 * unit(rng) * (rangeEnd(sf, 1) - rangeStart(sf, 1));
            const double va =
                rangeStart(sf, 2) + 0.4 * unit(rng) * (rangeEnd(sf, 2) - rangeStart(sf, 2));
            const double vb = rangeEnd(sf, 2);
            VK_SURFACE* src = copyOf(sf, pool);
            VK_SURFACE* patch = target(src);
            ASSERT_EQ(VK_NURB_ExtractSegNurbSf(src, ua, ub, va, vb, patch, pool, pool), 0);
            for (short d : {short(1), short(2)}) {
                const int p = degreeIn(sf, d);
                const double lo = d == 1 ? ua : va;
                const double hi = d == 1 ? ub : vb;
                Knots expected(p + 1, lo);
                for (double k : knotsOf(knotsIn(sf, d))) {
                    if (k > lo && k < hi) {
                        expected.push_back(k);
                    }
                }
                expected.insert(expected.end(), p + 1, hi);
                EXPECT_EQ(knotsOf(knotsIn(patch, d)), expected);
                EXPECT_EQ(lastIn(patch, d), static_cast<int>(expected.size()) - p - 2);
            }
            EXPECT_LE(surfaceGap(sf, patch, ua, ub, va, vb, 16), tol);
        }
    }
}

TEST(SurfaceKnotOps, EdgeCases) {
    Pool pool;
    std::mt19937 rng(12);
    VK_SURFACE* sf = randomSurface(rng, 3, 2, 5, 4, true, pool);
    const int nU = sf->net->lastRow;
    const int nV = sf->net->lastCol;
    // Iso-curves at the ends (and beyond them) copy a boundary line.
    VK_CURVE* iso = AllocCvStruct(pool);
    for (double v : {0.5, 1.5, -10.0, 10.0}) {
        ASSERT_EQ(VK_NURB_ExtractIsoCvNurbSf(sf, v, 1, iso, pool), 0);
        const int col = v < 1.0 ? 0 : nV;
        for (int i = 0; i <= nU; ++i) {
            EXPECT_EQ(iso->cpts->data[i].x, sf->net->rows[i][col].x);
            EXPECT_EQ(iso->cpts->data[i].w, sf->net->rows[i][col].w);
        }
    }
    EXPECT_EQ(VK_NURB_ExtractIsoCvNurbSf(sf, 0.7, 3, iso, pool), 1);
    EXPECT_EQ(VK_NURB_ExtractIsoCvNurbSf(sf, std::nan(""), 1, iso, pool), 1);

    // Insertion up to the degree; one more is refused, as are the ends.
    VK_SURFACE* out = AllocSfStruct(pool);
    const double u = 0.123;
    ASSERT_EQ(VK_NURB_InsertKntNurbSf(sf, u, 3, 1, out, pool, pool), 0);
    EXPECT_EQ(out->net->lastRow, nU + 3);
    EXPECT_EQ(VK_NURB_InsertKntNurbSf(out, u, 1, 1, AllocSfStruct(pool), pool, pool), 1);
    EXPECT_EQ(VK_NURB_InsertKntNurbSf(sf, 5.0, 1, 1, AllocSfStruct(pool), pool, pool), 1);
    EXPECT_EQ(VK_NURB_InsertKntNurbSf(sf, u, -1, 1, AllocSfStruct(pool), pool, pool), 1);
    EXPECT_EQ(VK_NURB_InsertKntNurbSf(sf, u, 1, 0, AllocSfStruct(pool), pool, pool), 1);
    EXPECT_EQ(VK_NURB_InsertKntNurbSf(sf, 0.4, INT_MAX, 1, AllocSfStruct(pool), pool, pool), 1);

    // Elevation by 0 in place: fresh arrays, same content, old ones released.
    VK_SURFACE* same = copyOf(sf, pool);
    VK_CPOINT** oldRows = same->net->rows;
    const int blocks = pool.count(VK_MEM_CPT);
    ASSERT_EQ(VK_NURB_ElevateDegNurbSf(same, 0, 2, same, pool, pool), 0);
    EXPECT_NE(same->net->rows, oldRows);
    EXPECT_EQ(pool.count(VK_MEM_CPT), blocks);
    EXPECT_EQ(gapOverRange(sf, same), 0.0);
    EXPECT_EQ(VK_NURB_ElevateDegNurbSf(sf, 26, 1, out, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ElevateDegNurbSf(sf, INT_MAX, 2, out, pool, pool), 1);

    // Patch bounds are taken into the range and must be ordered.
    ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, -9, 9, -9, 9, out, pool, pool), 0);
    EXPECT_EQ(knotsOf(out->knotsU), knotsOf(sf->knotsU));
    EXPECT_LE(gapOverRange(sf, out), 1e-12 * modelSize(sf));
    EXPECT_EQ(VK_NURB_ExtractSegNurbSf(sf, 0.5, 0.2, 0.6, 0.9, out, pool, pool), 1);
    EXPECT_EQ(VK_NURB_ExtractSegNurbSf(sf, 0.2, 0.5, 0.9, 0.9, out, pool, pool), 1);
}

// Two halves of one surface joined along u and along v give the surface back
// with the joint knot gone; so do halves of different degrees, and a plain
// half joined to a rational one. Halves that do not meet are refused.
TEST(SurfaceKnotOps, JoinAtCommonBoundary) {
    std::mt19937 rng(31);
    for (short d : {short(1), short(2)}) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(::testing::Message() << "direction " << d << " variant " << variant);
            Pool pool;
            VK_SURFACE* sf = randomSurface(rng, 3, 2, 6, 5, false, pool);
            const double tol = 1e-9 * modelSize(sf);
            const double u0 = rangeStart(sf, 1), u1 = rangeEnd(sf, 1);
            const double v0 = rangeStart(sf, 2), v1 = rangeEnd(sf, 2);
            // A cut that is not a knot of the surface.
            const double cut = d == 1 ? u0 + 0.437 * (u1 - u0) : v0 + 0.437 * (v1 - v0);
            VK_SURFACE* A = AllocSfStruct(pool);
            VK_SURFACE* B = AllocSfStruct(pool);
            if (d == 1) {
                ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, u0, cut, v0, v1, A, pool, pool), 0);
                ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, cut, u1, v0, v1, B, pool, pool), 0);
            } else {
                ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, u0, u1, v0, cut, A, pool, pool), 0);
                ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, u0, u1, cut, v1, B, pool, pool), 0);
            }
            VK_SURFACE* whole = sf;
            if (variant == 1) {
                // B one degree higher: the result takes the higher degree.
                ASSERT_EQ(VK_NURB_ElevateDegNurbSf(B, 1, d, B, pool, pool), 0);
                whole = AllocSfStruct(pool);
                ASSERT_EQ(VK_NURB_ElevateDegNurbSf(sf, 1, d, whole, pool, pool), 0);
            } else if (variant == 2) {
                VK_Util_SetSfWeightsOne(B);
            }
            VK_SURFACE* J = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_JoinSfAtCommon(A, B, d, tol, J, pool), 0);
            EXPECT_EQ(knotsOf(knotsIn(J, d)), knotsOf(knotsIn(whole, d)));
            // Joined into the first input itself, as closing a surface's seam
            // does: the same surface (the first's arrays are given back).
            VK_SURFACE* inA = copyOf(A, pool);
            ASSERT_EQ(VK_NURB_JoinSfAtCommon(inA, B, d, tol, inA, pool), 0);
            EXPECT_EQ(knotsOf(knotsIn(inA, d)), knotsOf(knotsIn(J, d)));
            EXPECT_LE(gapOverRange(J, inA), tol);
            EXPECT_EQ(degreeIn(J, d), degreeIn(whole, d));
            EXPECT_LE(gapOverRange(whole, J), tol);
            if (variant == 2) {
                EXPECT_NE(VK_Util_IsRationalSf(J), 0);
                for (int i = 0; i <= J->net->lastRow; ++i) {
                    for (int j = 0; j <= J->net->lastCol; ++j) {
                        EXPECT_NE(J->net->rows[i][j].w, VK_NO_WEIGHT);
                    }
                }
            }
            // The common boundary has not moved.
            VK_CURVE* seam = AllocCvStruct(pool);
            VK_CURVE* edge = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_ExtractIsoCvNurbSf(J, cut, d == 1 ? 2 : 1, seam, pool), 0);
            ASSERT_EQ(VK_NURB_ExtractIsoCvNurbSf(A, cut, d == 1 ? 2 : 1, edge, pool), 0);
            EXPECT_LE(curveGap(seam, edge, d == 1 ? v0 : u0, d == 1 ? v1 : u1, 200), tol);

            // Boundaries apart by more than the tolerance are refused.
            VK_SURFACE* moved = copyOf(B, pool);
            if (d == 1) {
                moved->net->rows[0][2].x += 1e-4;
            } else {
                moved->net->rows[2][0].x += 1e-4;
            }
            EXPECT_EQ(VK_NURB_JoinSfAtCommon(A, moved, d, 1e-6, AllocSfStruct(pool), pool), 1);
        }
    }
    Pool pool;
    VK_SURFACE* a = randomSurface(rng, 2, 2, 3, 3, false, pool);
    VK_SURFACE* b = randomSurface(rng, 2, 2, 3, 4, false, pool);
    EXPECT_EQ(VK_NURB_JoinSfAtCommon(a, b, 1, 1e9, AllocSfStruct(pool), pool), 1);
    VK_SURFACE* c = copyOf(a, pool);
    c->knotsV->data[3] += 0.01; // same points, other knots across the joint
    for (int j = 0; j <= 3; ++j) {
        c->net->rows[0][j] = a->net->rows[3][j];
    }
    EXPECT_EQ(VK_NURB_JoinSfAtCommon(a, c, 1, 1e-6, AllocSfStruct(pool), pool), 1);
    EXPECT_EQ(VK_NURB_JoinSfAtCommon(a, c, 3, 1e-6, AllocSfStruct(pool), pool), 1);
    // The result may be one of the two.
    c->knotsV->data[3] -= 0.01;
    VK_SURFACE* before = copyOf(a, pool);
    ASSERT_EQ(VK_NURB_JoinSfAtCommon(a, c, 1, 1e-6, a, pool), 0);
    EXPECT_EQ(a->net->lastRow, 6);
    EXPECT_LE(surfaceGap(before, a, rangeStart(before, 1), rangeEnd(before, 1),
                         rangeStart(before, 2), rangeEnd(before, 2), 8),
              1e-6);
}

TEST(SurfaceKnotOps, CompatibleSurfaces) {
    Pool pool;
    std::mt19937 rng(5);
    VK_SURFACE* a = randomSurface(rng, 2, 3, 4, 4, true, pool);
    VK_SURFACE* b = randomSurface(rng, 3, 1, 5, 3, false, pool);
    // Same v range, other u ranges: only u is mapped onto [0, 1].
    VK_Util_ReparamSfKnots(b, {3.0, 4.0, 0.5, 1.5}, 1);
    const VK_SURFACE* before[] = {copyOf(a, pool), copyOf(b, pool)};
    VK_SURFACE* sfs[] = {a, b};
    ASSERT_EQ(VK_NURB_MakeSfsCompatible(sfs, 1, pool), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sfs[i]->degreeU, 3);
        EXPECT_EQ(sfs[i]->degreeV, 3);
        EXPECT_EQ(rangeStart(sfs[i], 1), 0.0);
        EXPECT_EQ(rangeEnd(sfs[i], 1), 1.0);
        EXPECT_EQ(rangeStart(sfs[i], 2), 0.5);
        EXPECT_EQ(rangeEnd(sfs[i], 2), 1.5);
        EXPECT_NE(VK_Util_IsRationalSf(sfs[i]), 0);
        const double a0 = rangeStart(before[i], 1), a1 = rangeEnd(before[i], 1);
        for (int s = 0; s <= 12; ++s) {
            for (int t = 0; t <= 12; ++t) {
                const double u = s / 12.0;
                const double v = 0.5 + t / 12.0;
                const double uOld = a0 + u * (a1 - a0);
                VK_POINT x, y;
                ASSERT_EQ(VK_NURB_CalcPtNurbSf(before[i], uOld, v, sideFor(before[i]->knotsU, uOld),
                                               sideFor(before[i]->knotsV, v), &x),
                          0);
                ASSERT_EQ(VK_NURB_CalcPtNurbSf(sfs[i], u, v, sideFor(sfs[i]->knotsU, u),
                                               sideFor(sfs[i]->knotsV, v), &y),
                          0);
                expectNear(x, y, 1e-9 * modelSize(before[i]));
            }
        }
    }
    EXPECT_EQ(knotsOf(a->knotsU), knotsOf(b->knotsU));
    EXPECT_EQ(knotsOf(a->knotsV), knotsOf(b->knotsV));
}

} // namespace
