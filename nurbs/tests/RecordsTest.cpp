#include "curvanta/records.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace curvanta_test;

namespace {

TEST(Records, InitCvKeepsFormPoints) {
    VK_CURVE cv;
    cv.form = VK_FORM_CIRCLE;
    cv.formCentre = {1, 2, 3};
    VK_Util_InitCv(&cv);
    EXPECT_EQ(cv.form, VK_FORM_GENERAL);
    EXPECT_EQ(cv.formCentre.y, 2.0);
    EXPECT_EQ(cv.degree, -1);
    EXPECT_EQ(VK_Util_IsCvEmpty(&cv), 1);
}

TEST(Records, RationalAnd3DAreDecidedByTheFirstPoint) {
    Pool pool;
    struct Case {
        VK_CPOINT first;
        short rational;
        short spatial;
    } cases[] = {
        {cpt(1, 2, 3), 0, 1},
        {cpt2d(1, 2), 0, 0},
        {wpt(1, 2, 3, 2), 1, 1},
        {{2, 4, VK_NO_Z, 2}, 1, 0},
    };
    for (const Case& c : cases) {
        VK_CURVE* cv = makeCurve(1, {c.first, cpt2d(5, 5)}, {0, 0, 1, 1}, pool);
        EXPECT_EQ(VK_Util_IsRationalCv(cv), c.rational);
        EXPECT_EQ(VK_Util_IsCv3D(cv), c.spatial);
    }
}

TEST(Records, SetupGrowsArraysThatAreTooSmall) {
    Pool pool;
    VK_CURVE* cv = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    const VK_CPOINT* oldPts = cv->cpts->data;
    ASSERT_EQ(VK_Util_SetupCv(cv, 1, 1, 3, "test", pool), 0);
    EXPECT_EQ(cv->cpts->data, oldPts); // same sizes: no new block
    ASSERT_EQ(VK_Util_SetupCv(cv, 6, 3, 10, "test", pool), 0);
    EXPECT_EQ(cv->cpts->last, 6);
    EXPECT_EQ(cv->knots->last, 10);
    EXPECT_EQ(cv->degree, 3);
    EXPECT_EQ(cv->cpts->data[1].x, 1.0); // the old points are kept
    EXPECT_EQ(cv->knots->data[2], 1.0);
    for (int i = 0; i <= 6; ++i) {
        cv->cpts->data[i] = cpt(i, 0, 0); // writable to the new size
    }
    for (int i = 0; i <= 10; ++i) {
        cv->knots->data[i] = i;
    }
    EXPECT_EQ(pool.count(VK_MEM_CPT), 1); // the old block went back to the pool
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
    // Shrinking only rewrites the sizes.
    const VK_CPOINT* bigPts = cv->cpts->data;
    ASSERT_EQ(VK_Util_SetupCv(cv, 2, 1, 4, pool), 0);
    EXPECT_EQ(cv->cpts->data, bigPts);
    EXPECT_EQ(cv->cpts->last, 2);

    VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, pool);
    sf->net->rows[1][1] = cpt(7, 8, 9);
    ASSERT_EQ(VK_Util_SetupSf(sf, 4, 5, 2, 3, 7, 9, pool), 0);
    EXPECT_EQ(sf->net->rows[1][1].y, 8.0);
    sf->net->rows[4][5] = cpt(1, 1, 1);
    sf->knotsU->data[7] = 1.0;
    sf->knotsV->data[9] = 1.0;
    EXPECT_EQ(sf->net->rows[1], sf->net->rows[0] + 6);

    VK_NURBFN* fn = AllocNurbFn(1, 1, 3, pool);
    ASSERT_EQ(VK_Util_SetupNurbFn(fn, 5, 2, 8, pool), 0);
    fn->coefs->data[5] = 1.0;
    fn->knots->data[8] = 1.0;
}

// A record from one pool set up larger with another pool, or with none, gets
// its larger arrays from its own pool and gives the old ones back to it: no
// block is freed twice when the pools are emptied.
TEST(Records, SetupGrowsWithinTheRecordsOwnPool) {
    for (bool heap : {true, false}) {
        Pool own;
        Pool other;
        vk_mem* passed = heap ? nullptr : other.get();
        VK_CURVE* cv = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, own);
        ASSERT_EQ(VK_Util_SetupCv(cv, 5, 2, 8, passed), 0);
        EXPECT_EQ(cv->cpts->data[1].x, 1.0);
        EXPECT_EQ(own.count(VK_MEM_CPT), 1);
        EXPECT_EQ(own.count(VK_MEM_REAL), 1);
        VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, own);
        ASSERT_EQ(VK_Util_SetupSf(sf, 3, 4, 2, 2, 6, 7, passed), 0);
        EXPECT_EQ(own.count(VK_MEM_PTCPT), 1);
        VK_NURBFN* fn = AllocNurbFn(1, 1, 3, own);
        ASSERT_EQ(VK_Util_SetupNurbFn(fn, 4, 2, 7, passed), 0);
        EXPECT_EQ(other.total(), 0);
        // Freeing through the wrong pool gives the arrays back to their own.
        VK_Util_FreeCvArrays(cv, passed);
        VK_Util_FreeSfArrays(sf, passed);
        VK_Util_FreeFnArrays(fn, passed);
        EXPECT_EQ(own.count(VK_MEM_CPT), 0);
        EXPECT_EQ(own.count(VK_MEM_REAL), 0);
        EXPECT_EQ(own.count(VK_MEM_CPTREC), 0);
    }
}

TEST(Records, SetupThatCannotGrowLeavesTheRecordAlone) {
    HugeAllocationsFail limit;
    Pool pool;
    VK_CURVE* cv = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(VK_Util_SetupCv(cv, 3, 1, HugeAllocationsFail::kHugeLast, pool), 1);
    EXPECT_EQ(cv->cpts->last, 1);
    EXPECT_EQ(cv->knots->last, 3);
    EXPECT_EQ(pool.count(VK_MEM_CPT), 1);
    VK_SURFACE* sf = AllocSfStruct(pool);
    EXPECT_EQ(VK_Util_SetupSf(sf, 100000, 100000, 1, 1, 3, 3, pool), 1);
    EXPECT_EQ(VK_Util_IsSfEmpty(sf), 1);
}

TEST(Records, CopyRenewAndFree) {
    Pool pool;
    VK_CURVE* src = makeCurve(2, {wpt(0, 0, 0, 1), wpt(1, 1, 0, 0.5), wpt(2, 0, 0, 1)},
                              {0, 0, 0, 1, 1, 1}, pool);
    src->form = VK_FORM_ARC;
    VK_CURVE dst;
    VK_Util_InitCv(&dst);
    ASSERT_EQ(VK_Util_CvCopy(src, &dst, pool), 0);
    EXPECT_EQ(dst.form, VK_FORM_GENERAL);
    EXPECT_EQ(dst.cpts->data[1].w, 0.5);
    EXPECT_EQ(dst.knots->data[3], 1.0);
    const VK_CPOINT* before = dst.cpts->data;
    ASSERT_EQ(VK_Util_RenewCvArrays(&dst, pool), 0);
    EXPECT_NE(dst.cpts->data, before);
    EXPECT_EQ(dst.cpts->data[1].x, 0.5);
    const int blocks = pool.total();
    VK_Util_FreeCvArrays(&dst, pool);
    EXPECT_EQ(pool.total(), blocks - 4);
    EXPECT_EQ(VK_Util_IsCvEmpty(&dst), 1);

    VK_SURFACE* sf = AllocNurbSf(1, 2, 1, 1, 3, 4, pool);
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 2; ++j) {
            sf->net->rows[i][j] = cpt(i, j, i * j);
        }
    }
    VK_SURFACE copy;
    VK_Util_InitSf(&copy);
    ASSERT_EQ(VK_UTIL_CopySf(sf, &copy, pool), 0);
    ASSERT_EQ(VK_Util_RenewSfArrays(&copy, pool), 0);
    EXPECT_EQ(copy.net->rows[1][2].z, 2.0);
    VK_Util_FreeSfArrays(&copy, pool);
    EXPECT_EQ(VK_Util_IsSfEmpty(&copy), 1);
}

TEST(Records, SubArraysAreCartesian) {
    Pool pool;
    VK_CURVE* cv = makeCurve(2, {wpt(0, 0, 0, 1), wpt(1, 2, 3, 2), {4, 6, VK_NO_Z, 2}},
                             {0, 0, 0, 1, 1, 1}, pool);
    VK_ARRAY1D<VK_POINT> sub;
    ASSERT_EQ(VK_Util_CvCPtSubArray(cv, 1, 2, &sub, pool), 0);
    EXPECT_EQ(sub.last, 1);
    EXPECT_DOUBLE_EQ(sub.data[0].z, 3.0);
    EXPECT_DOUBLE_EQ(sub.data[1].y, 3.0);
    EXPECT_EQ(sub.data[1].z, 0.0);
    EXPECT_EQ(VK_Util_CvCPtSubArray(cv, 2, 1, &sub, pool), 1);
    EXPECT_EQ(VK_Util_CvCPtSubArray(cv, 0, 3, &sub, pool), 1);

    VK_SURFACE* sf = AllocNurbSf(2, 2, 1, 1, 4, 4, pool);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) {
            sf->net->rows[i][j] = wpt(i, j, 0, 2);
        }
    }
    VK_ARRAY2D<VK_POINT> grid;
    ASSERT_EQ(VK_Util_SfCPtSubGrid(sf, 1, 2, 0, 1, &grid, pool), 0);
    EXPECT_EQ(grid.lastRow, 1);
    EXPECT_DOUBLE_EQ(grid.rows[1][1].x, 2.0);
    EXPECT_DOUBLE_EQ(grid.rows[1][1].y, 1.0);
    EXPECT_EQ(VK_Util_SfCPtSubGrid(sf, 0, 3, 0, 1, &grid, pool), 1);
}

TEST(Records, WeightAndZEdits) {
    Pool pool;
    VK_CURVE* plain = makeCurve(1, {cpt2d(1, 2), cpt2d(3, 4)}, {0, 0, 1, 1}, pool);
    VK_CURVE* rational = makeCurve(1, {wpt(1, 1, 1, 2), wpt(0, 0, 0, 1)}, {0, 0, 1, 1}, pool);
    VK_CURVE* curves[] = {plain, rational};
    VK_Util_UnifyCvKinds(curves, 1);
    EXPECT_EQ(VK_Util_IsRationalCv(plain), 1);
    EXPECT_EQ(plain->cpts->data[1].w, 1.0);
    EXPECT_EQ(plain->cpts->data[1].x, 3.0);
    EXPECT_EQ(VK_Util_IsCv3D(plain), 1);
    EXPECT_EQ(plain->cpts->data[0].z, 0.0);
    VK_Util_ClearCvWeights(rational);
    EXPECT_EQ(VK_Util_IsRationalCv(rational), 0);
    EXPECT_EQ(rational->cpts->data[0].x, 2.0); // coordinates not divided

    VK_SURFACE* a = AllocNurbSf(0, 0, 0, 0, 1, 1, pool);
    VK_SURFACE* b = AllocNurbSf(0, 0, 0, 0, 1, 1, pool);
    a->net->rows[0][0] = cpt(1, 1, 1);
    b->net->rows[0][0] = wpt(1, 1, 1, 3);
    VK_SURFACE* sfs[] = {a, b};
    VK_Util_UnifySfRational(sfs, 1);
    EXPECT_EQ(VK_Util_IsRationalSf(a), 1);
    EXPECT_EQ(a->net->rows[0][0].w, 1.0);
}

TEST(Records, ReparametrisationOfKnots) {
    Pool pool;
    VK_CURVE* cv = makeCurve(2, {cpt(0, 0, 0), cpt(1, 0, 0), cpt(2, 0, 0), cpt(3, 0, 0)},
                             {0.1, 0.1, 0.1, 0.7, 1.3, 1.3, 1.3}, pool);
    // Onto its own range: not even rounding changes.
    ASSERT_EQ(VK_Util_ReparamCvKnots(cv, {0.1, 1.3}), 0);
    EXPECT_EQ(cv->knots->data[3], 0.7);
    ASSERT_EQ(VK_Util_ReparamCvKnots(cv, {0.0, 2.0}), 0);
    EXPECT_EQ(cv->knots->data[0], 0.0);
    EXPECT_DOUBLE_EQ(cv->knots->data[3], 1.0);
    EXPECT_EQ(cv->knots->data[6], 2.0);
    // A vector without range cannot be mapped; it is left as it is.
    VK_CURVE* flat = makeCurve(1, {cpt(0, 0, 0), cpt(0, 0, 0)}, {1, 1, 1, 1}, pool);
    EXPECT_EQ(VK_Util_ReparamCvKnots(flat, {0.0, 1.0}), 1);
    EXPECT_EQ(flat->knots->data[0], 1.0);

    VK_SURFACE* sf = AllocNurbSf(1, 1, 1, 1, 3, 3, pool);
    const double K[] = {0, 0, 4, 4};
    for (int i = 0; i < 4; ++i) {
        sf->knotsU->data[i] = K[i];
        sf->knotsV->data[i] = K[i];
    }
    ASSERT_EQ(VK_Util_ReparamSfKnots(sf, {0, 1, 5, 6}, 2), 0);
    EXPECT_EQ(sf->knotsU->data[3], 4.0);
    EXPECT_EQ(sf->knotsV->data[0], 5.0);
    EXPECT_EQ(sf->knotsV->data[3], 6.0);
    double u = -1, v = 9;
    VK_Util_ClampToSfRange(sf, &u, &v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 6.0);
}

TEST(Records, SwapUVTransposesTheNet) {
    Pool pool;
    VK_SURFACE* sf = AllocNurbSf(1, 2, 1, 2, 3, 5, pool);
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 2; ++j) {
            sf->net->rows[i][j] = cpt(i, j, 10 * i + j);
        }
    }
    VK_ARRAY1D<double>* oldU = sf->knotsU;
    ASSERT_EQ(VK_Util_SwapSfUV(sf, pool), 0);
    EXPECT_EQ(sf->net->lastRow, 2);
    EXPECT_EQ(sf->net->lastCol, 1);
    EXPECT_EQ(sf->degreeU, 2);
    EXPECT_EQ(sf->degreeV, 1);
    EXPECT_EQ(sf->knotsV, oldU);
    EXPECT_EQ(sf->net->rows[2][1].z, 12.0);
    EXPECT_EQ(pool.count(VK_MEM_CPT), 1);
}

TEST(Records, NumeratorAndWeightsRoundTrip) {
    Pool pool;
    VK_CURVE* cv = makeCurve(2, {wpt(1, 0, 0, 1), wpt(1, 1, 0, 0.7071), wpt(0, 1, 0, 1)},
                             {0, 0, 0, 1, 1, 1}, pool);
    VK_CURVE num;
    VK_NURBFN w;
    VK_Util_InitCv(&num);
    VK_Util_InitNurbFn(&w);
    ASSERT_EQ(VK_Util_GetCvNum(cv, &num, &w, pool), 0);
    EXPECT_EQ(VK_Util_IsRationalCv(&num), 0);
    EXPECT_DOUBLE_EQ(num.cpts->data[1].x, 0.7071);
    EXPECT_EQ(w.coefs->data[1], 0.7071);
    VK_CURVE back;
    VK_Util_InitCv(&back);
    ASSERT_EQ(VK_Util_CvFromNumWeights(&num, &w, &back, pool), 0);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(back.cpts->data[i].x, cv->cpts->data[i].x);
        EXPECT_EQ(back.cpts->data[i].w, cv->cpts->data[i].w);
    }
    // A weight function of another degree is refused before the target is touched.
    VK_CURVE target;
    VK_Util_InitCv(&target);
    w.degree = 3;
    EXPECT_EQ(VK_Util_CvFromNumWeights(&num, &w, &target, pool), 14);
    EXPECT_EQ(VK_Util_IsCvEmpty(&target), 1);
    ASSERT_EQ(VK_Util_CvFromNumWeights(&num, nullptr, &target, pool), 0);
    EXPECT_EQ(VK_Util_IsRationalCv(&target), 0);

    // A plain curve leaves the weight function alone.
    VK_CURVE* plain = makeCurve(1, {cpt(0, 0, 0), cpt(1, 1, 1)}, {0, 0, 1, 1}, pool);
    VK_NURBFN untouched;
    VK_Util_InitNurbFn(&untouched);
    ASSERT_EQ(VK_Util_GetCvNum(plain, &num, &untouched, pool), 0);
    EXPECT_EQ(untouched.coefs, nullptr);
}

} // namespace
