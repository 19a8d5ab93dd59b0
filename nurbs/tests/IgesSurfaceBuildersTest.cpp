// Surfaces from exchange-file surface data, and rigid motions of nets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interface_exports.h"
#include "curvanta/surface_transforms.h"

using namespace curvanta_test;

namespace {

struct OwnedSf {
    VK_SURFACE* sf = nullptr;
    ~OwnedSf() { freeHeapSurface(sf); }
};

// Patches of IGES 114: 48 coefficients each, x, y, z blocks of 16, the
// coefficient of s^k t^l at k + 4 l.
struct Patches {
    std::vector<double> TU, TV;
    std::vector<std::vector<std::vector<double>>> c;
    std::vector<std::vector<const double*>> rows;
    std::vector<const double* const*> table;

    Patches(std::vector<double> tu, std::vector<double> tv) : TU(std::move(tu)), TV(std::move(tv)) {
        c.assign(TU.size() - 1,
                 std::vector<std::vector<double>>(TV.size() - 1, std::vector<double>(48, 0.0)));
    }
    const double* const* const* coef() {
        rows.clear();
        table.clear();
        for (auto& row : c) {
            rows.emplace_back();
            for (auto& p : row) {
                rows.back().push_back(p.data());
            }
        }
        for (auto& r : rows) {
            table.push_back(r.data());
        }
        return table.data();
    }
    VK_POINT at(double u, double v) const {
        size_t i = 0, j = 0;
        while (i + 2 < TU.size() && u >= TU[i + 1]) {
            ++i;
        }
        while (j + 2 < TV.size() && v >= TV[j + 1]) {
            ++j;
        }
        const double s = u - TU[i], t = v - TV[j];
        double out[3] = {0, 0, 0};
        for (int a = 0; a < 3; ++a) {
            for (int k = 0; k < 4; ++k) {
                for (int l = 0; l < 4; ++l) {
                    out[a] += c[i][j][16 * a + k + 4 * l] * std::pow(s, k) * std::pow(t, l);
                }
            }
        }
        return {out[0], out[1], out[2]};
    }
};

} // namespace

TEST(IgesSurfaceBuilders, ParametricSplineSurfaces) {
    {
        // x = s, y = t on the unit square: the bilinear patch.
        Patches p({0, 1}, {0, 1});
        p.c[0][0][1] = 1;      // x: s
        p.c[0][0][16 + 4] = 1; // y: t
        OwnedSf out;
        ASSERT_EQ(MakeBsSfWPaSpln(1, 1, p.TU.data(), p.TV.data(), p.coef(), &out.sf), 0);
        EXPECT_EQ(out.sf->degreeU, 1);
        EXPECT_EQ(out.sf->degreeV, 1);
        expectNear(toPt(out.sf->net->rows[0][0]), {0, 0, 0});
        expectNear(toPt(out.sf->net->rows[1][0]), {1, 0, 0});
        expectNear(toPt(out.sf->net->rows[0][1]), {0, 1, 0});
        expectNear(toPt(out.sf->net->rows[1][1]), {1, 1, 0});
        EXPECT_EQ(out.sf->knotsU->data[2], 1.0);
        EXPECT_EQ(out.sf->knotsV->last, 3);
    }
    {
        // 3 x 2 patches of one bicubic-by-quadratic polynomial expanded about
        // each patch's corner: the surface is that polynomial everywhere.
        Patches p({-1, 0.5, 2, 2.25}, {0, 1.5, 4});
        auto poly = [](int a, double u, double v) {
            const double f[3] = {u + 0.5 * u * u * u - v * v, v + u * v, 0.25 * u * u * v * v - 1};
            return f[a];
        };
        // Taylor coefficients by exact polynomial differencing at the corner.
        for (size_t i = 0; i + 1 < p.TU.size(); ++i) {
            for (size_t j = 0; j + 1 < p.TV.size(); ++j) {
                const double u0 = p.TU[i], v0 = p.TV[j];
                for (int a = 0; a < 3; ++a) {
                    // Solve the 4 x 4 interpolation for each coefficient grid.
                    double F[4][4];
                    for (int k = 0; k < 4; ++k) {
                        for (int l = 0; l < 4; ++l) {
                            F[k][l] = poly(a, u0 + k, v0 + l);
                        }
                    }
                    // Newton forward differences give the power coefficients
                    // of a polynomial of degree <= 3 in each variable.
                    double D[4][4];
                    for (int k = 0; k < 4; ++k) {
                        for (int l = 0; l < 4; ++l) {
                            D[k][l] = F[k][l];
                        }
                    }
                    auto differences = [](double* x) {
                        // x[0..3] values at 0..3 -> power coefficients.
                        const double d1 = x[1] - x[0], d2 = x[2] - 2 * x[1] + x[0],
                                     d3 = x[3] - 3 * x[2] + 3 * x[1] - x[0];
                        const double c3 = d3 / 6, c2 = d2 / 2 - 3 * c3, c1 = d1 - c2 - c3;
                        x[1] = c1;
                        x[2] = c2;
                        x[3] = c3;
                    };
                    for (int k = 0; k < 4; ++k) {
                        differences(D[k]);
                    }
                    for (int l = 0; l < 4; ++l) {
                        double col[4] = {D[0][l], D[1][l], D[2][l], D[3][l]};
                        differences(col);
                        for (int k = 0; k < 4; ++k) {
                            p.c[i][j][16 * a + k + 4 * l] = col[k];
                        }
                    }
                }
            }
        }
        OwnedSf out;
        ASSERT_EQ(MakeBsSfWPaSpln(3, 2, p.TU.data(), p.TV.data(), p.coef(), &out.sf), 0);
        EXPECT_EQ(out.sf->degreeU, 3);
        EXPECT_EQ(out.sf->degreeV, 2);
        EXPECT_EQ(out.sf->net->lastRow, 9);
        EXPECT_EQ(out.sf->net->lastCol, 4);
        for (int a = 0; a <= 12; ++a) {
            for (int b = 0; b <= 12; ++b) {
                const double u = -1 + 3.25 * a / 12, v = 4.0 * b / 12;
                expectNear(pointAt(out.sf, u, v), p.at(u, v), 1e-11);
                expectNear(pointAt(out.sf, u, v), {poly(0, u, v), poly(1, u, v), poly(2, u, v)},
                           1e-11);
            }
        }
    }
    {
        // Breakpoints that do not increase make no knot vector.
        Patches p({0, 1, 1}, {0, 1});
        p.c[0][0][1] = p.c[1][0][1] = 1;
        OwnedSf out;
        EXPECT_EQ(MakeBsSfWPaSpln(2, 1, p.TU.data(), p.TV.data(), p.coef(), &out.sf), 1);
        EXPECT_NE(out.sf, nullptr);
    }
}

TEST(IgesSurfaceBuilders, RuledSurfacesLeaveTheirCurvesAlone) {
    Pool pool;
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(2, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* cubic = makeCurve(3, {cpt2d(0, 1), cpt2d(0.5, 2), cpt2d(1.5, 0), cpt2d(2, 1)},
                                {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    for (short kind : {0, 1}) {
        OwnedSf out;
        ASSERT_EQ(MakeRuledSf(line, cubic, kind, &out.sf), 0);
        const VK_SURFACE* sf = out.sf;
        // Kind 1 rules along v (the curves along u), any other kind along u.
        EXPECT_EQ(kind == 1 ? sf->degreeU : sf->degreeV, 3);
        EXPECT_EQ(kind == 1 ? sf->degreeV : sf->degreeU, 1);
        for (int a = 0; a <= 10; ++a) {
            for (int b = 0; b <= 10; ++b) {
                const double t = a / 10.0, s = b / 10.0;
                const VK_POINT P = pointAt(line, t), Q = pointAt(cubic, t);
                const VK_POINT R = kind == 1 ? pointAt(sf, t, s) : pointAt(sf, s, t);
                expectNear(R, {(1 - s) * P.x + s * Q.x, (1 - s) * P.y + s * Q.y, 0}, 1e-13);
            }
        }
    }
    EXPECT_EQ(line->degree, 1); // not elevated in the caller's record
    EXPECT_EQ(cubic->cpts->data[0].z, VK_NO_Z);
    VK_SURFACE* ruled = MakeRuledSurf(line, cubic, 0);
    ASSERT_NE(ruled, nullptr);
    freeHeapSurface(ruled);
    VK_CURVE* broken = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1}, pool);
    broken->knots->last = 2; // a knot short
    EXPECT_EQ(MakeRuledSurf(line, broken, 0), nullptr);
}

TEST(SurfaceTransforms, RotationsAndTranslations) {
    Pool pool;
    VK_SURFACE* sf = makeBilinear({2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 1}, 0, 1, 0, 1, pool);
    sf->net->rows[1][1] = wpt(3, 1, 1, 0.5);
    ASSERT_EQ(RotateNurbSurf(sf, {1, 0, 0}, {0, 0, 2}, 90), 0);
    expectNear(toPt(sf->net->rows[0][0]), {1, 1, 0}, 1e-15);
    expectNear(toPt(sf->net->rows[1][1]), {0, 2, 1}, 1e-15);
    EXPECT_EQ(sf->net->rows[1][1].w, 0.5);
    EXPECT_EQ(sf->net->rows[0][0].w, VK_NO_WEIGHT);
    EXPECT_EQ(RotateNurbSurf(sf, {1, 0, 0}, {0, 0, 0}, 90), 1);
    expectNear(toPt(sf->net->rows[0][0]), {1, 1, 0}, 1e-15);

    VK_SURFACE* flat = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            flat->net->rows[i][j].z = VK_NO_Z;
        }
    }
    ASSERT_EQ(TranslateNurbSf(flat, {1, 2, 3}), 0);
    EXPECT_EQ(flat->net->rows[1][1].z, VK_NO_Z);
    EXPECT_EQ(flat->net->rows[1][1].x, 2.0);
    EXPECT_EQ(flat->net->rows[1][1].y, 3.0);
    ASSERT_EQ(TranslateNurbSf(sf, {0, 0, 1}), 0);
    expectNear(toPt(sf->net->rows[1][1]), {0, 2, 2}, 1e-15);
    EXPECT_EQ(sf->net->rows[1][1].w, 0.5);
}

TEST(IgesSurfaceBuilders, PlanesOverABox) {
    // z = 0 over the box (0, 0, 0)-(2, 2, 5): the square about (1, 1, 0)
    // through the farthest foot (0, 0, 0), 1.02 times larger.
    const VK_BOX box = {0, 0, 0, 2, 2, 5};
    OwnedSf square;
    ASSERT_EQ(MakePlaneWBox(0, 0, 1, 0, &box, &square.sf, 0), 0);
    VK_CPOINT** N = square.sf->net->rows;
    expectNear(toPt(N[0][0]), {1, 3.04, 0}, 1e-14);
    expectNear(toPt(N[1][0]), {-1.04, 1, 0}, 1e-14);
    expectNear(toPt(N[0][1]), {3.04, 1, 0}, 1e-14);
    expectNear(toPt(N[1][1]), {1, -1.04, 0}, 1e-14);
    VK_POINT P, Du, Dv, Nrm;
    ASSERT_EQ(bsp_sfPtNNorm(square.sf, 0.5, 0.5, &P, &Du, &Dv, &Nrm), 0);
    expectNear(Nrm, {0, 0, 1}, 1e-15);

    // A tilted plane: every box corner's foot lies inside the square.
    const double n[3] = {1, -2, 0.5};
    const double d = 1.5;
    OwnedSf tilted;
    ASSERT_EQ(MakePlaneWBox(n[0], n[1], n[2], d, &box, &tilted.sf, 0), 0);
    ASSERT_EQ(bsp_sfPtNNorm(tilted.sf, 0.3, 0.6, &P, &Du, &Dv, &Nrm), 0);
    EXPECT_NEAR(n[0] * P.x + n[1] * P.y + n[2] * P.z, d, 1e-12);
    EXPECT_GT(Nrm.x * n[0] + Nrm.y * n[1] + Nrm.z * n[2], 0.0);
    VK_CPOINT** T = tilted.sf->net->rows;
    const VK_POINT c = mulvec(
        0.25, addvec(addvec(toPt(T[0][0]), toPt(T[1][0])), addvec(toPt(T[0][1]), toPt(T[1][1]))));
    const VK_POINT e1 = mulvec(0.5, subvec(toPt(T[1][0]), toPt(T[0][0])));
    const VK_POINT e2 = mulvec(0.5, subvec(toPt(T[0][1]), toPt(T[0][0])));
    const VK_POINT nv = {n[0], n[1], n[2]};
    for (double x : {box.xmin, box.xmax}) {
        for (double y : {box.ymin, box.ymax}) {
            for (double z : {box.zmin, box.zmax}) {
                const VK_POINT C = {x, y, z};
                const VK_POINT F = addvec(C, mulvec((d - dot(nv, C)) / dot(nv, nv), nv));
                EXPECT_LE(std::fabs(dot(subvec(F, c), e1) / dot(e1, e1)), 1.0);
                EXPECT_LE(std::fabs(dot(subvec(F, c), e2) / dot(e2, e2)), 1.0);
            }
        }
    }

    // A box seen edge-on down to a point, or a zero normal: no plane.
    const VK_BOX needle = {1, 1, 0, 1, 1, 5};
    OwnedSf none, zero;
    EXPECT_EQ(MakePlaneWBox(0, 0, 1, 0, &needle, &none.sf, 0), 1);
    EXPECT_EQ(MakePlaneWBox(0, 0, 0, 0, &box, &zero.sf, 0), 1);
    OwnedSf exact;
    EXPECT_EQ(MakePlaneWBox(0, 0, 1, 0, &box, &exact.sf, 1), 0);
}
