// The exported point conversions, planes, matrices, reparametrisation,
// measures and the surface dump.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

VK_POINT cart(const VK_CPOINT& P) {
    VK_POINT X;
    VK_Util_CPtToPt(P, &X);
    return X;
}

TEST(InterfaceExports, PointConversions) {
    const VK_CPOINT flat = cpt2d(1, 2);
    VK_POINT P;
    EXPECT_EQ(GetCptToPt(flat, P), 0);
    expectNear(P, {1, 2, 0}, 0.0);
    const VK_CPOINT heavy = wpt(1, 2, 3, 4);
    expectNear(ConvertCptToPt(&heavy), {1, 2, 3}, 0.0);
    EXPECT_EQ(ConvertCptToPt(&flat).z, VK_NO_Z);
    const VK_CPOINT other = cpt(4, 6, 3);
    EXPECT_DOUBLE_EQ(CalcDistanceCPt(&heavy, &other), 5.0);
    const VcPoint3D C = MakeClassPt({1, 2, 3});
    EXPECT_EQ(C.z, 3.0);
    expectNear(MakeStructPt(C), {1, 2, 3}, 0.0);

    Pool pool;
    VK_CURVE* cv = makeCurve(1, {wpt(1, 1, 1, 2), wpt(3, 2, 1, 0.5)}, {0, 0, 1, 1}, pool);
    VK_POINT S, E;
    ASSERT_EQ(GetSPtEPtCv(cv, &S, &E), 0);
    expectNear(S, {1, 1, 1}, 1e-15);
    expectNear(E, {3, 2, 1}, 1e-15);
    EXPECT_EQ(CheckRational(cv), 1);
    VK_CURVE* plain = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(CheckRational(plain), 0);
    EXPECT_EQ(ConvertNRCv(plain), 0);
    EXPECT_EQ(plain->cpts->data[1].w, 1.0);
    EXPECT_EQ(plain->cpts->data[1].x, 1.0);

    VK_POINT foot;
    ASSERT_EQ(ProjectPtPln(0, 0, 2, 5, 5, 1, {3, 4, 7}, &foot), 0);
    expectNear(foot, {3, 4, 1}, 1e-15);
    EXPECT_EQ(ProjectPtPln(0, 0, 0, 0, 0, 0, {3, 4, 7}, &foot), 1);
}

TEST(InterfaceExports, Planes) {
    // Points given column by column.
    const VK_POINT P[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    const VK_POINT K[2] = {{2, 3, 0}, {4, 7, 0}};
    VK_SURFACE* sf = nullptr;
    ASSERT_EQ(MakePlaneWCptKnot(P, K, &sf), 0);
    expectNear(cart(sf->net->rows[1][0]), P[1], 0.0);
    expectNear(cart(sf->net->rows[0][1]), P[2], 0.0);
    EXPECT_EQ(sf->knotsU->data[1], 2.0);
    EXPECT_EQ(sf->knotsU->data[2], 4.0);
    EXPECT_EQ(sf->knotsV->data[3], 7.0);
    expectNear(pointAt(sf, 4, 3), P[1], 1e-15);
    bsp_sfdel(sf);

    // The exact square over the unit cube in z = 0.
    const VK_BOX cube = {0, 0, 0, 1, 1, 1};
    sf = bsp_sfnew();
    ASSERT_EQ(MakeExactPlaneWBox(0, 0, 1, 0, &cube, sf), 0);
    VK_POINT centre = {0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const VK_POINT X = cart(sf->net->rows[i][j]);
            EXPECT_EQ(X.z, 0.0);
            EXPECT_NEAR(dist_ptpt(X, {0.5, 0.5, 0}), std::sqrt(0.5), 1e-15);
            centre = addvec(centre, mulvec(0.25, X));
        }
    }
    expectNear(centre, {0.5, 0.5, 0}, 1e-15);
    expectNear(pointAt(sf, 0.5, 0.5), {0.5, 0.5, 0}, 1e-15);
    // A zero normal, and a box that the plane sees as one point, give 1.
    EXPECT_EQ(MakeExactPlaneWBox(0, 0, 0, 0, &cube, sf), 1);
    const VK_BOX stick = {2, 3, 0, 2, 3, 5};
    EXPECT_EQ(MakeExactPlaneWBox(0, 0, 1, 1, &stick, sf), 1);
    bsp_sfdel(sf);

    // The covering square: 1.02 times the farthest foot, normal along +z.
    const VK_BOX box = {0, 0, 0, 2, 2, 5};
    ASSERT_EQ(MakePlaneWBox(0, 0, 1, 0, &box, &sf, 0), 0);
    expectNear(cart(sf->net->rows[0][0]), {1, 3.04, 0}, 1e-14);
    expectNear(cart(sf->net->rows[1][0]), {-1.04, 1, 0}, 1e-14);
    expectNear(cart(sf->net->rows[0][1]), {3.04, 1, 0}, 1e-14);
    expectNear(cart(sf->net->rows[1][1]), {1, -1.04, 0}, 1e-14);
    bsp_sfdel(sf);
    EXPECT_EQ(MakePlaneWBox(0, 0, 1, 1, &stick, &sf, 0), 1);
    bsp_sfdel(sf);
    ASSERT_EQ(MakePlaneWBox(0, 0, 1, 0, &cube, &sf, 1), 0);
    EXPECT_NEAR(dist_ptpt(cart(sf->net->rows[0][0]), {0.5, 0.5, 0}), std::sqrt(0.5), 1e-15);
    bsp_sfdel(sf);
}

// The exact square holds the feet of every box corner, so that a face
// trimmed inside the box lies inside the plane's range: boxes that are not
// square in the plane (a flat rectangle, the box of a tilted circle, a box
// seen askew).
TEST(InterfaceExports, ExactPlaneHoldsEveryFootOfItsBox) {
    struct Case {
        const char* name;
        double n[3], d;
        VK_BOX box;
    };
    const Case cases[] = {
        {"rectangle", {0, 0, 1}, 0, {-2, -1, 0, 2, 1, 0}},
        {"tall rectangle", {0, 0, 1}, 3, {0, 0, 3, 1, 10, 3}},
        {"tilted circle", {0.4472136, 0.0, 0.8944272}, 0.0, {-4, -5, -2, 4, 5, 2}},
        {"box seen askew", {0.3, -0.5, 0.8}, 1.0, {-1, 0, 2, 3, 1, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VK_SURFACE* sf = nullptr;
        ASSERT_EQ(MakePlaneWBox(c.n[0], c.n[1], c.n[2], c.d, &c.box, &sf, 1), 0);
        // The square is a parallelogram: (s, t) from its two sides.
        const VK_POINT P00 = cart(sf->net->rows[0][0]);
        const VK_POINT Es = subvec(cart(sf->net->rows[1][0]), P00);
        const VK_POINT Et = subvec(cart(sf->net->rows[0][1]), P00);
        const VK_POINT N = {c.n[0], c.n[1], c.n[2]};
        const double nn = dot(N, N);
        for (double x : {c.box.xmin, c.box.xmax}) {
            for (double y : {c.box.ymin, c.box.ymax}) {
                for (double z : {c.box.zmin, c.box.zmax}) {
                    const VK_POINT P = {x, y, z};
                    const VK_POINT F = addvec(P, mulvec((c.d - dot(N, P)) / nn, N));
                    const VK_POINT D = subvec(F, P00);
                    const double s = dot(D, Es) / dot(Es, Es), t = dot(D, Et) / dot(Et, Et);
                    EXPECT_GE(s, -1e-12) << x << " " << y << " " << z;
                    EXPECT_LE(s, 1 + 1e-12) << x << " " << y << " " << z;
                    EXPECT_GE(t, -1e-12) << x << " " << y << " " << z;
                    EXPECT_LE(t, 1 + 1e-12) << x << " " << y << " " << z;
                }
            }
        }
        bsp_sfdel(sf);
    }
}

TEST(InterfaceExports, FrameMatricesAndTransforms) {
    const VK_POINT O = {1, 2, 3};
    const VK_POINT X = {0, 2, 0};
    const VK_POINT Y = {-3, 0, 0};
    const VK_POINT Z = {0, 0, 0.5};
    rmatrix* toFrame = mat_transform_space_xyz(O, X, Y, Z);
    rmatrix* toWorld = mat_transform_space_uvw(O, X, Y, Z);
    ASSERT_NE(toFrame, nullptr);
    ASSERT_NE(toWorld, nullptr);
    VK_POINT P[2] = {{2, 5, 7}, {1, 2, 3}};
    transform_point(toFrame, 2, P);
    expectNear(P[0], {3, -1, 4}, 1e-15);
    expectNear(P[1], {0, 0, 0}, 1e-15);
    transform_point(toWorld, 2, P);
    expectNear(P[0], {2, 5, 7}, 1e-15);
    rmatrix A = rmat_alloc1(4, 4);
    rmatrix B;
    VK_Util_InitRMat(&B);
    mat_transform_space(O, X, Y, Z, &A, &B);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(A.data[i][j], toFrame->data[i][j]);
            EXPECT_EQ(B.data[i][j], toWorld->data[i][j]);
        }
    }
    rmat_free1(A);
    rmat_free1(B);
    rmat_free(toFrame);
    rmat_free(toWorld);

    // The row-vector array of a move by (1, 2, 3) applied to a net.
    double a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    rmatrix* M = MakeRMatFromReal(a);
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->data[0][3], 1.0);
    EXPECT_EQ(M->data[3][0], 0.0);
    rmat_free(M);
    Pool pool;
    VK_SURFACE* sf = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    sf->net->rows[1][1] = wpt(1, 1, 0, 0.5);
    ASSERT_EQ(TransformSf(sf, a), 0);
    expectNear(cart(sf->net->rows[1][1]), {2, 3, 3}, 1e-15);
    EXPECT_EQ(sf->net->rows[1][1].w, 0.5);
    EXPECT_EQ(sf->net->rows[0][0].w, VK_NO_WEIGHT);

    double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    rmatrix* T = nullptr;
    ASSERT_EQ(TransMat(R, {1, 2, 3}, &T), 0);
    const double rows[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(T->data[i][j], rows[i][j]);
        }
    }
    rmat_free(T);
    rmatrix* Z0 = rmat_alloc(3, 5);
    ASSERT_NE(Z0, nullptr);
    EXPECT_EQ(Z0->rows, 2);
    EXPECT_EQ(Z0->cols, 4);
    EXPECT_EQ(Z0->data[2][4], 0.0);
    rmat_free(Z0);
    EXPECT_EQ(rmat_alloc(0, 3), nullptr);
}

TEST(InterfaceExports, ReparametrisationAndRecords) {
    Pool pool;
    VK_SURFACE* sf = makeSphereOctant(2.0, pool);
    VK_SURFACE* copy = bsp_sfcopy(sf);
    ASSERT_EQ(bsp_sfreparameter(copy, 0, 1, 0, 1), 0);
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(copy->knotsU->data[k], sf->knotsU->data[k]);
    }
    ASSERT_EQ(bsp_sfreparameter(copy, 2, 5, -1, 1), 0);
    expectNear(pointAt(copy, 2.75, 0.5), pointAt(sf, 0.25, 0.75), 1e-14);
    VK_SURFACE* rational = Convert2RSf(copy);
    ASSERT_NE(rational, nullptr);
    expectNear(pointAt(rational, 2, -1), pointAt(sf, 0, 0), 1e-14);
    for (int j = 0; j <= 2; ++j) {
        EXPECT_EQ(rational->net->rows[1][j].w, 1.0);
    }
    const VK_POINT before = pointAt(rational, 2.75, 0.5);
    ASSERT_EQ(SwapUVDir(rational, nullptr), 0);
    expectNear(pointAt(rational, 0.5, 2.75), before, 1e-15);
    EXPECT_EQ(rational->knotsU->data[0], -1.0);
    bsp_sfdel(rational);

    VK_CURVE* cv =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    bsp_cvreparameter(cv, 3, 5);
    EXPECT_EQ(cv->knots->data[0], 3.0);
    EXPECT_EQ(cv->knots->data[5], 5.0);

    VK_CURVE* iso = nullptr;
    ASSERT_EQ(MakeIsoCurve(sf, 0.5, 2, &iso), 0);
    VK_POINT P;
    VK_NURB_CvPoint(iso, 0.25, 1, &P);
    expectNear(P, pointAt(sf, 0.5, 0.25), 1e-14);
    bsp_cvdel(iso);
    ASSERT_EQ(MakeIsoCurve(sf, 0.5, 7, &iso), 1);
    ASSERT_NE(iso, nullptr); // the caller's, even when the work fails
    bsp_cvdel(iso);

    VK_CURVE* line = nullptr;
    ASSERT_EQ(MakeLineWParam(1, 2, 3, 4, 5, 6, &line), 0);
    VK_NURB_CvPoint(line, 1.0, 2, &P);
    expectNear(P, {4, 5, 6}, 0.0);
    bsp_cvdel(line);
}

TEST(InterfaceExports, Measures) {
    VK_POWERFUNC* pf = bsp_pwcvnew(3);
    pf->coefs[0] = cpt(0, 0, 0);
    pf->coefs[1] = cpt(1, 0, 0);
    pf->coefs[2] = cpt(0, 1, 0);
    pf->t0 = 0.0;
    pf->t1 = 2.0;
    // Through (0, 0), (1, 1), (2, 4).
    EXPECT_NEAR(bsp_EstiPCvLength(pf), std::sqrt(2.0) + std::sqrt(10.0), 1e-15);
    pf->degree = 0;
    EXPECT_EQ(bsp_EstiPCvLength(pf), 0.0);
    bsp_pwcvdel(pf);

    const VK_POINT A = {1, 0, 0}, B = {0, 1, 0}, O = {0, 0, 0};
    EXPECT_NEAR(angle_between_points(O, A, B, O, {0, 2, 5}), M_PI / 2, 1e-15);
    EXPECT_NEAR(angle_between_points(O, A, B, O, {0, -2, 0}), 3 * M_PI / 2, 1e-15);
    EXPECT_NEAR(angle_between_points({1, 1, 0}, A, B, O, {2, 1, 0}), 0.0, 1e-15);
}

TEST(InterfaceExports, SurfaceDumpIsTheSameUnderEveryLocale) {
    Pool pool;
    VK_SURFACE* sf =
        makeBilinear({0.5, -1.25, 3}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1e-3}, 0, 1, 0, 2, pool);
    sf->net->rows[0][0] = wpt(0.5, -1.25, 3, 2);
    sf->net->rows[1][0].w = 1;
    sf->net->rows[0][1].w = 1;
    sf->net->rows[1][1].w = 1;
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "surface dump";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "net.dat").string();
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string before = saved ? saved : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_TRUE(comma) << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    const short status = PrintSurface(sf, path.c_str());
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(status, 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = "1 1\n"
                                 "1 1\n"
                                 "1\n"
                                 "1.0000000000000000 -2.5000000000000000 6.0000000000000000 "
                                 "2.0000000000000000\n"
                                 "0.0000000000000000 1.0000000000000000 0.0000000000000000 "
                                 "1.0000000000000000\n"
                                 "1.0000000000000000 0.0000000000000000 0.0000000000000000 "
                                 "1.0000000000000000\n"
                                 "1.0000000000000000 1.0000000000000000 0.0010000000000000 "
                                 "1.0000000000000000\n"
                                 "0.0000000000000000\n0.0000000000000000\n"
                                 "1.0000000000000000\n1.0000000000000000\n"
                                 "0.0000000000000000\n0.0000000000000000\n"
                                 "2.0000000000000000\n2.0000000000000000\n";
    EXPECT_EQ(text.str(), expected);
    EXPECT_EQ(PrintSurface(sf, (dir / "missing" / "net.dat").string().c_str()), 1);
    EXPECT_EQ(PrintSurface(sf, nullptr), 1);
}

} // namespace
