// The exported record makers, copies and the split, trim and reverse
// wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "curvanta/record_exports.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using CurvePtr = std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)>;

CurvePtr owned(VK_CURVE* cv) {
    return CurvePtr(cv, bsp_cvdel);
}

// A clamped cubic on [0, 2] with one interior knot, in a heap record.
VK_CURVE* heapCubic() {
    VK_CURVE* cv = bsp_cvnew(5, 4);
    const VK_CPOINT P[5] = {cpt(0, 0, 0), cpt(1, 2, 0), cpt(2, -1, 1), cpt(3, 2, 0), cpt(4, 0, 0)};
    const double U[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    std::copy(P, P + 5, cv->cpts->data);
    std::copy(U, U + 9, cv->knots->data);
    return cv;
}

TEST(RecordExports, MakersSizeRecordsByCountsAndOrders) {
    struct Case {
        int count, order;
        bool made;
    };
    for (const Case& c : {Case{4, 4, true}, Case{1, 1, true}, Case{10, 3, true}, Case{3, 4, false},
                          Case{40, 30, false}, Case{0, 1, false}, Case{5, 0, false}}) {
        const CurvePtr cv = owned(bsp_cvnew(c.count, c.order));
        ASSERT_EQ(cv != nullptr, c.made) << c.count << " " << c.order;
        if (cv) {
            EXPECT_EQ(cv->cpts->last, c.count - 1);
            EXPECT_EQ(cv->degree, c.order - 1);
            EXPECT_EQ(cv->knots->last, c.count + c.order - 1);
        }
    }
    // The degree-1 maker sized by its order: n + 1 points need n + 3 knots.
    for (int n : {1, 2, 7, 100}) {
        const CurvePtr cv = owned(bsp_cvnew(n));
        ASSERT_NE(cv, nullptr);
        EXPECT_EQ(cv->degree, 1);
        EXPECT_EQ(cv->cpts->last, n);
        EXPECT_EQ(cv->knots->last, n + 2);
        for (int k = 0; k <= n + 2; ++k) {
            cv->knots->data[k] = k; // the whole array is there to be written
        }
    }
    EXPECT_EQ(owned(bsp_cvnew(0)), nullptr);
    const CurvePtr empty = owned(bsp_cvnew());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(VK_Util_IsCvEmpty(empty.get()), 1);

    VK_SURFACE* sf = bsp_sfnew(5, 3, 2, 2);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(sf->net->lastRow, 4);
    EXPECT_EQ(sf->net->lastCol, 1);
    EXPECT_EQ(sf->degreeU, 2);
    EXPECT_EQ(sf->degreeV, 1);
    EXPECT_EQ(sf->knotsU->last, 7);
    EXPECT_EQ(sf->knotsV->last, 3);
    bsp_sfdel(sf);
    EXPECT_EQ(bsp_sfnew(2, 3, 2, 2), nullptr);

    VK_POWERFUNC* pf = bsp_pwcvnew(4);
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(pf->degree, 3);
    EXPECT_EQ(bsp_pwcvdel(pf), 0);
    EXPECT_EQ(bsp_pwcvnew(0), nullptr);
    EXPECT_EQ(bsp_cvdel(nullptr), 0);
    EXPECT_EQ(bsp_sfdel(nullptr), 0);

    HugeAllocationsFail limit;
    EXPECT_EQ(bsp_cvnew(HugeAllocationsFail::kHugeLast, 2), nullptr);
    EXPECT_EQ(bsp_pwcvnew(HugeAllocationsFail::kHugeLast), nullptr);
}

TEST(RecordExports, CopyAndReverseKeepTheForm) {
    CurvePtr cv = owned(heapCubic());
    cv->form = VK_FORM_CIRCLE;
    cv->formCentre = {1, 2, 3};
    cv->formAxis = {0, 0, 1};
    cv->formRefDir = {1, 0, 0};
    const CurvePtr copy = owned(bsp_cvcopy(cv.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->form, VK_FORM_CIRCLE);
    expectNear(copy->formCentre, {1, 2, 3}, 0.0);
    expectNear(copy->formAxis, {0, 0, 1}, 0.0);
    expectNear(copy->formRefDir, {1, 0, 0}, 0.0);
    EXPECT_NE(copy->cpts->data, cv->cpts->data);
    EXPECT_EQ(copy->cpts->data[2].z, 1.0);

    VK_CURVE* raw = cv.release();
    ASSERT_EQ(bsp_cvreverse(&raw), 0);
    cv.reset(raw);
    EXPECT_EQ(cv->form, VK_FORM_CIRCLE);
    expectNear(cv->formCentre, {1, 2, 3}, 0.0);
    for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
        VK_POINT a, b;
        ASSERT_EQ(VK_NURB_CvPoint(cv.get(), t, t == 2.0 ? 2 : 1, &a), 0);
        ASSERT_EQ(VK_NURB_CvPoint(copy.get(), 2.0 - t, t == 0.0 ? 2 : 1, &b), 0);
        expectNear(a, b, 1e-14);
    }
    // A record the reversal cannot read stays where it was.
    VK_CURVE* empty = bsp_cvnew();
    const VK_CURVE* before = empty;
    EXPECT_EQ(bsp_cvreverse(&empty), 1);
    EXPECT_EQ(empty, before);
    bsp_cvdel(empty);

    EXPECT_EQ(bsp_cvcopy(nullptr), nullptr);
    const CurvePtr blank = owned(bsp_cvnew());
    const CurvePtr blankCopy = owned(bsp_cvcopy(blank.get()));
    ASSERT_NE(blankCopy, nullptr);
    EXPECT_EQ(VK_Util_IsCvEmpty(blankCopy.get()), 1);
    VK_SURFACE* sf = bsp_sfnew(2, 2, 3, 3);
    VK_SURFACE* sfCopy = bsp_sfcopy(sf);
    ASSERT_NE(sfCopy, nullptr);
    EXPECT_EQ(sfCopy->net->lastCol, 2);
    bsp_sfdel(sf);
    bsp_sfdel(sfCopy);
}

TEST(RecordExports, SplitAndTrim) {
    const CurvePtr cv = owned(heapCubic());
    VK_CURVE* left = nullptr;
    VK_CURVE* right = nullptr;
    ASSERT_EQ(bsp_cvsplit(cv.get(), 0.5, &left, &right), 0);
    const CurvePtr l = owned(left), r = owned(right);
    VK_POINT a, b;
    VK_NURB_CvPoint(cv.get(), 0.25, 1, &a);
    VK_NURB_CvPoint(l.get(), 0.25, 1, &b);
    expectNear(a, b, 1e-14);
    VK_NURB_CvPoint(cv.get(), 1.5, 1, &a);
    VK_NURB_CvPoint(r.get(), 1.5, 1, &b);
    expectNear(a, b, 1e-14);
    // A failed split leaves nothing behind.
    EXPECT_EQ(bsp_cvsplit(cv.get(), 2.0, &left, &right), 1);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(right, nullptr);

    // The trim is the part between the two parameters, in either order.
    for (const auto& [p, q] : {std::pair{0.4, 1.6}, std::pair{1.6, 0.4}}) {
        CurvePtr out = owned(bsp_cvnew());
        VK_CURVE* target = out.get();
        ASSERT_EQ(bsp_cvsplit_trim(cv.get(), p, q, &target), 0);
        EXPECT_EQ(target, out.get());
        double t0, t1;
        VK_Util_GetCvParamRange(out.get(), &t0, &t1);
        EXPECT_DOUBLE_EQ(t0, 0.4);
        EXPECT_DOUBLE_EQ(t1, 1.6);
        for (double t : {0.4, 1.0, 1.6}) {
            VK_NURB_CvPoint(cv.get(), t, 1, &a);
            VK_NURB_CvPoint(out.get(), t, t == 1.6 ? 2 : 1, &b);
            expectNear(a, b, 1e-13);
        }
    }
    // Parameters that coincide, or lie outside, give 1 and leave the record.
    CurvePtr out = owned(heapCubic());
    VK_CURVE* target = out.get();
    EXPECT_EQ(bsp_cvsplit_trim(cv.get(), 1.0, 1.0 + 5e-8, &target), 1);
    EXPECT_EQ(bsp_cvsplit_trim(cv.get(), -1.0, 1.0, &target), 1);
    EXPECT_EQ(bsp_cvsplit_trim(cv.get(), 0.5, NAN, &target), 1);
    EXPECT_EQ(target, out.get());
    EXPECT_EQ(out->knots->last, 8);
    VK_CURVE* none = nullptr;
    EXPECT_EQ(bsp_cvsplit_trim(cv.get(), 0.5, 1.0, &none), 1);
}

TEST(RecordExports, MeasuresAndBezierSplit) {
    const CurvePtr cv = owned(heapCubic());
    EXPECT_NEAR(bsp_CvCptLength(cv.get()),
                std::sqrt(5.0) + std::sqrt(11.0) + std::sqrt(11.0) + std::sqrt(5.0), 1e-14);
    const CurvePtr single = owned(bsp_cvnew(1, 1));
    single->cpts->data[0] = cpt(3, 4, 5);
    EXPECT_EQ(bsp_CvCptLength(single.get()), 0.0);
    const CurvePtr empty = owned(bsp_cvnew());
    EXPECT_EQ(bsp_CvCptLength(empty.get()), -1.0);

    const VK_BOX box = minmax_box3d(cv.get());
    EXPECT_EQ(box.xmin, 0.0);
    EXPECT_EQ(box.xmax, 4.0);
    EXPECT_EQ(box.ymin, -1.0);
    EXPECT_EQ(box.ymax, 2.0);
    EXPECT_EQ(box.zmax, 1.0);
    EXPECT_GT(minmax_box3d(empty.get()).xmin, minmax_box3d(empty.get()).xmax);

    const VK_CPOINT P[3] = {wpt(0, 0, 0, 1), wpt(1, 1, 0, 0.5), wpt(2, 0, 0, 1)};
    VK_CPOINT L[3], R[3];
    ASSERT_EQ(bsp_bezcvsplit(2, P, 0.5, L, R), 0);
    EXPECT_EQ(L[0].x, 0.0);
    EXPECT_EQ(R[2].x, 2.0);
    EXPECT_DOUBLE_EQ(L[2].x / L[2].w, 1.0);
    EXPECT_EQ(bsp_bezcvsplit(2, P, 1.5, L, R), 1);
}

} // namespace
