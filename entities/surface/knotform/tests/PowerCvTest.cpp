// The power-basis curve entity: conversion from a NURBS curve by a change
// of basis, its transform, comparison, property text, copies, and its
// NURBS form for the loops.
#include <gtest/gtest.h>

#include <string>

#include "dvtestkit/DrawScene.h"
#include "NurbsTestSupport.h"
#include "knotform/VcPowerCv.h"

using nt::P;

namespace {

[[maybe_unused]] ::testing::Environment* const kSettings =
    ::testing::AddGlobalTestEnvironment(new nt::Settings);

// The polynomial's point at t (Horner on the stored values, divided by the
// weight polynomial when the coefficients carry weights).
VK_POINT At(const VK_POWERFUNC& f, double t) {
    double x = 0, y = 0, z = 0, w = 0;
    for (int k = f.degree; k >= 0; --k) {
        const VK_CPOINT& c = f.coefs[k];
        x = x * t + c.x;
        y = y * t + c.y;
        z = z * t + (c.z == VK_NO_Z ? 0.0 : c.z);
        w = w * t + (c.w == VK_NO_WEIGHT ? (k == 0 ? 1.0 : 0.0) : c.w);
    }
    return {x / w, y / w, z / w};
}

double Distance(VK_POINT a, VK_POINT b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// A cubic polynomial 1 + t, 2 t^2, t^3 - t over [t0, t1].
VK_POWERFUNC* Cubic(double t0 = 0.0, double t1 = 2.0) {
    VK_POWERFUNC* f = bsp_pwcvnew(4);
    f->coefs[0] = {1, 0, 0, VK_NO_WEIGHT};
    f->coefs[1] = {1, 0, -1, VK_NO_WEIGHT};
    f->coefs[2] = {0, 2, 0, VK_NO_WEIGHT};
    f->coefs[3] = {0, 0, 1, VK_NO_WEIGHT};
    f->t0 = t0;
    f->t1 = t1;
    return f;
}

std::string Text(VcEntity& e) {
    VcString t;
    e.GetProperty(nullptr, &t);
    return t.GetString();
}

} // namespace

TEST(PowerCv, ConversionFromNurbsChangesTheBasis) {
    // A cubic on [2, 5] with its knots unevenly placed: the polynomial over
    // [0, 1] traces it at t = 2 + 3 s.
    VK_CURVE* cubic = bsp_cvnew(4, 4);
    const VK_CPOINT poles[4] = {{0, 0, 0, VK_NO_WEIGHT},
                                {1, 3, 0, VK_NO_WEIGHT},
                                {4, -1, 2, VK_NO_WEIGHT},
                                {6, 2, 1, VK_NO_WEIGHT}};
    std::copy(poles, poles + 4, cubic->cpts->data);
    for (int k = 0; k < 8; ++k)
        cubic->knots->data[k] = k < 4 ? 2.0 : 5.0;
    // A quarter of a circle, rational: the weights become the fourth values.
    VK_CURVE* arc = bsp_makearc(P(1, 1, 0), P(1, 0, 0), P(0, 1, 0), 3.0, 0.0, 90.0);
    for (VK_CURVE* cv : {cubic, arc}) {
        VK_POWERFUNC* f = nullptr;
        ASSERT_EQ(VcPowerCv::ConvertNurb2Pow(cv, &f), 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->degree, cv->degree);
        EXPECT_EQ(f->t0, 0.0);
        EXPECT_EQ(f->t1, 1.0);
        const double a = cv->knots->data[cv->degree], b = cv->knots->data[cv->cpts->last + 1];
        for (double s = 0; s <= 1.0; s += 0.125) {
            VK_POINT q;
            VK_NURB_CvPoint(cv, a + (b - a) * s, 1, &q);
            EXPECT_LT(Distance(At(*f, s), q), 1e-12) << s;
        }
        bsp_pwcvdel(f);
    }
    bsp_cvdel(cubic);
    bsp_cvdel(arc);

    // One polynomial cannot hold several spans.
    VK_CURVE* circle = bsp_makecircle(P(0, 0), P(1, 0, 0), P(0, 1, 0), 1.0);
    VK_POWERFUNC* f = reinterpret_cast<VK_POWERFUNC*>(&circle);
    EXPECT_EQ(VcPowerCv::ConvertNurb2Pow(circle, &f), 1);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(VcPowerCv::ConvertNurb2Pow(nullptr, &f), 1);
    bsp_cvdel(circle);
}

TEST(PowerCv, TransformMovesTheCoefficients) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational);
        VK_POWERFUNC* f = Cubic(0.5, 1.5);
        if (rational) // w(t) = 1 + t^2
            for (int k = 0; k <= 3; ++k) {
                const double w = k == 0 || k == 2 ? 1.0 : 0.0;
                f->coefs[k].w = w;
            }
        VcPowerCv e(f, 0, 0, 1.0);
        std::vector<VK_POINT> before;
        for (double t = 0.5; t <= 1.5; t += 0.25)
            before.push_back(At(*e.polynomial, t));
        VcTMat m;
        VcPoint3D centre(1, 0, 2), axis(0.3, 1, 0);
        m.Rotate(centre, axis, 1.1);
        VcTMat shift;
        shift.Translate(5, 6, -7);
        VcTMat all = m * shift;
        ASSERT_EQ(e.Transform(all), 0);
        size_t i = 0;
        for (double t = 0.5; t <= 1.5; t += 0.25, ++i) {
            VcPoint3D q = MakeClassPt(before[i]);
            all.TransformPoint(&q);
            EXPECT_LT(Distance(At(*e.polynomial, t), MakeStructPt(q)), 1e-9) << t;
        }
        // A polyline sampled again lies on the moved curve, within the box.
        ASSERT_EQ(e.MakeAproxPoly(0.01), 0);
        VcPoint3D first = MakeClassPt(before.front()), last = MakeClassPt(before.back());
        all.TransformPoint(&first);
        all.TransformPoint(&last);
        EXPECT_LT((e.poly.points[0] - first).GetLength(), 1e-9);
        EXPECT_LT((e.poly.points[e.poly.count - 1] - last).GetLength(), 1e-9);
        EXPECT_TRUE(e.mbox.min.x <= first.x + 1e-6 && first.x <= e.mbox.max.x + 1e-6);
        // And back.
        VcTMat back = all.Inverse();
        ASSERT_EQ(e.Transform(back), 0);
        VcPowerCv original(rational ? nullptr : Cubic(0.5, 1.5), 0, 0, 1.0);
        if (!rational) {
            EXPECT_EQ(e.IsSame(&original, nullptr, 1e-9, 1), 0);
        }
        for (i = 0; i < before.size(); ++i)
            EXPECT_LT(Distance(At(*e.polynomial, 0.5 + 0.25 * double(i)), before[i]), 1e-9);
    }
}

TEST(PowerCv, ComparisonAndPropertyText) {
    VcPowerCv a(Cubic(), 0, 0, 1.0);
    VcPowerCv same(Cubic(), 0, 0, 1.0);
    EXPECT_EQ(a.IsSame(&same, nullptr, 0, 0), 0);
    struct Row {
        const char* what;
        void (*change)(VK_POWERFUNC&);
        int32_t detailed;
    } rows[] = {
        {"start", [](VK_POWERFUNC& f) { f.t0 = 0.1; }, 2048},
        {"end", [](VK_POWERFUNC& f) { f.t1 = 2.5; }, 4096},
        {"coefficient", [](VK_POWERFUNC& f) { f.coefs[3].z = 1.5; }, 2097152},
        {"weight", [](VK_POWERFUNC& f) { f.coefs[0].w = 1.0; }, 2097152},
        {"interval and value",
         [](VK_POWERFUNC& f) {
             f.t0 = -1;
             f.coefs[1].x = 0;
         },
         2048 | 2097152},
    };
    for (const Row& r : rows) {
        VcPowerCv b(Cubic(), 0, 0, 1.0);
        r.change(*b.polynomial);
        EXPECT_EQ(a.IsSame(&b, nullptr, 0.01, 0), 1) << r.what;
        EXPECT_EQ(a.IsSame(&b, nullptr, 0.01, 1), r.detailed) << r.what;
    }
    VK_POWERFUNC* quad = bsp_pwcvnew(3);
    std::copy(a.polynomial->coefs, a.polynomial->coefs + 3, quad->coefs);
    quad->t0 = 0;
    quad->t1 = 2;
    VcPowerCv lower(quad, 0, 0, 1.0);
    EXPECT_EQ(a.IsSame(&lower, nullptr, 0.01, 1), 524288); // values not compared
    VcNurbCv nurbs(bsp_makeline(P(0, 0), P(1, 1)), 0, 0, 1.0);
    EXPECT_EQ(a.IsSame(&nurbs, nullptr, 0.01, 1), 1);
    VcPowerCv empty;
    EXPECT_EQ(a.IsSame(&empty, nullptr, 0.01, 0), 1);

    EXPECT_EQ(Text(a), "\r\nEntity Type: Power Curve\r\nEntity ID: " + std::to_string(a.GetID()) +
                           " \r\n    (U0, U1) :  0.000, 2.000\r\n"
                           "    Number of Points  :    4\r\n"
                           "    Control Points\r\n"
                           "      0: (1.000,0.000,0.000)\r\n"
                           "      1: (1.000,0.000,-1.000)\r\n"
                           "      2: (0.000,2.000,0.000)\r\n"
                           "      3: (0.000,0.000,1.000)\r\n");
}

TEST(PowerCv, DrawsCopiesAndConvertsForTheLoops) {
    VcPowerCv e(Cubic(), 0, pt::kRed, 1.0);
    ASSERT_TRUE(e.IsPolyExist());
    // Every polyline point lies on the polynomial, the ends at its ends.
    EXPECT_LT((e.poly.points[0] - VcPoint3D(1, 0, 0)).GetLength(), 1e-12);
    EXPECT_LT((e.poly.points[e.poly.count - 1] - VcPoint3D(3, 8, 6)).GetLength(), 1e-12);
    EXPECT_NEAR(e.mbox.max.y, 8.0, 1e-12);

    // Its NURBS form, as a loop takes it.
    std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)> cv(VcNurbSf::ConvertToNurbCv(&e), bsp_cvdel);
    ASSERT_TRUE(cv);
    for (double t = 0; t <= 2.0; t += 0.25) {
        VK_POINT q;
        VK_NURB_CvPoint(cv.get(), t, 1, &q);
        EXPECT_LT(Distance(q, At(*e.polynomial, t)), 1e-9) << t;
    }

    VcPowerCv copy(e);
    EXPECT_NE(copy.polynomial, e.polynomial);
    EXPECT_EQ(copy.IsSame(&e, nullptr, 0, 1), 0);
    VcPowerCv assigned;
    assigned = copy;
    assigned = assigned;
    EXPECT_EQ(assigned.IsSame(&e, nullptr, 0, 1), 0);

    kd::Scene scene(1, 200, 150, 4);
    VcPowerCv* drawn = scene.Add(new VcPowerCv(Cubic(), 0, pt::kRed, 1.0));
    drawn->FreePoly();
    drawn->poly.count = 0;
    scene.Draw();
    scene.gl.WaitUntilDrawThread();
    EXPECT_TRUE(drawn->IsPolyExist()); // made at the view's level of detail
    VcPowerCv none;
    EXPECT_EQ(none.Draw(&scene.gl), 1);
    EXPECT_EQ(none.MakeAproxPoly(1.0), 1);
}
