// Every plain function that the readers and the entities call by name,
// found in curvanta's exported symbol table (dlopen and dlsym by its linker
// name) and called through the pointer found there with its argument and
// result conventions.
#include <cxxabi.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "curvanta/analytic_makers.h"
#include "curvanta/blended_surfaces.h"
#include "curvanta/curve_equality.h"
#include "curvanta/flatness.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "curvanta/surface_grids.h"
#include "curvanta/swept_surfaces.h"
#include "curvanta/tessellate.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// Fixtures of the checks, heap records released by the caller.
VK_CURVE* quarterArc() {
    return bsp_makearc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.0, 90.0);
}
VK_CURVE* line(VK_POINT a, VK_POINT b) {
    return bsp_makeline(a, b);
}
VK_SURFACE* unitSquare() {
    return bsp_generate_bilinearsur({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
}
const VK_AXIS2PLACE kPlace = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};

struct CurveGuard {
    VK_CURVE* cv;
    ~CurveGuard() { bsp_cvdel(cv); }
};
struct SurfaceGuard {
    VK_SURFACE* sf;
    ~SurfaceGuard() { bsp_sfdel(sf); }
};

template <class F> F as(void* p) {
    return reinterpret_cast<F>(p);
}

struct Export {
    const char* symbol;    // the linker name a reader binds to
    const char* signature; // the declaration it stands for
    void (*check)(void* fn);
};

// clang-format off
const Export kExports[] = {
    // Records.
    {"_Z9bsp_cvnewii", "bsp_cvnew(int, int)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(int, int)>(p)(4, 3)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->knots->last, 6);
        EXPECT_EQ(as<VK_CURVE* (*)(int, int)>(p)(2, 3), nullptr);
    }},
    {"_Z9bsp_cvnewi", "bsp_cvnew(int)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(int)>(p)(3)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->knots->last, 5);
    }},
    {"_Z9bsp_cvnewv", "bsp_cvnew()", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)()>(p)()};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->cpts, nullptr);
    }},
    {"_Z9bsp_sfnewiiii", "bsp_sfnew(int, int, int, int)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(int, int, int, int)>(p)(3, 3, 2, 2)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->knotsU->last, 5);
    }},
    {"_Z9bsp_sfnewv", "bsp_sfnew()", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)()>(p)()};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net, nullptr);
    }},
    {"_Z10bsp_cvcopyPK8VK_CURVE", "bsp_cvcopy(VK_CURVE const*)", [](void* p) {
        CurveGuard a{bsp_makecircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1})};
        CurveGuard c{as<VK_CURVE* (*)(const VK_CURVE*)>(p)(a.cv)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_CIRCLE);
        EXPECT_EQ(as<VK_CURVE* (*)(const VK_CURVE*)>(p)(nullptr), nullptr);
    }},
    {"_Z10bsp_sfcopyPK10VK_SURFACE", "bsp_sfcopy(VK_SURFACE const*)", [](void* p) {
        SurfaceGuard a{unitSquare()};
        SurfaceGuard c{as<VK_SURFACE* (*)(const VK_SURFACE*)>(p)(a.sf)};
        ASSERT_NE(c.sf, nullptr);
        EXPECT_NE(c.sf->net->rows, a.sf->net->rows);
    }},
    {"_Z9bsp_cvdelP8VK_CURVE", "bsp_cvdel(VK_CURVE*)", [](void* p) {
        EXPECT_EQ(as<short (*)(VK_CURVE*)>(p)(quarterArc()), 0);
        EXPECT_EQ(as<short (*)(VK_CURVE*)>(p)(nullptr), 0);
    }},
    {"_Z9bsp_sfdelP10VK_SURFACE", "bsp_sfdel(VK_SURFACE*)", [](void* p) {
        EXPECT_EQ(as<short (*)(VK_SURFACE*)>(p)(unitSquare()), 0);
    }},
    {"_Z11bsp_pwcvnewi", "bsp_pwcvnew(int)", [](void* p) {
        VK_POWERFUNC* pf = as<VK_POWERFUNC* (*)(int)>(p)(3);
        ASSERT_NE(pf, nullptr);
        EXPECT_EQ(pf->degree, 2);
        bsp_pwcvdel(pf);
    }},
    {"_Z11bsp_pwcvdelP12VK_POWERFUNC", "bsp_pwcvdel(VK_POWERFUNC*)", [](void* p) {
        EXPECT_EQ(as<short (*)(VK_POWERFUNC*)>(p)(bsp_pwcvnew(2)), 0);
    }},
    {"_Z8Free1DPtP8VK_POINT", "Free1DPt(VK_POINT*)", [](void* p) {
        EXPECT_EQ(as<short (*)(VK_POINT*)>(p)(Alloc1DPt(4, nullptr)), 0);
    }},
    {"_Z13AssignNULLMemP6vk_mem", "AssignNULLMem(vk_mem*)", [](void* p) {
        vk_mem pool;
        EXPECT_EQ(as<short (*)(vk_mem*)>(p)(&pool), 0);
        EXPECT_EQ(pool.head[0], nullptr);
    }},
    {"_Z11EmptyMemoryP6vk_mem", "EmptyMemory(vk_mem*)", [](void* p) {
        vk_mem pool;
        AssignNULLMem(&pool);
        Alloc1DReal(9, &pool);
        EXPECT_EQ(as<short (*)(vk_mem*)>(p)(&pool), 0);
    }},
    // Evaluation and editing.
    {"_Z9bsp_cvdifP8VK_CURVEdiP8VK_POINT", "bsp_cvdif(VK_CURVE*, double, int, VK_POINT*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {2, 0, 0})};
        VK_POINT D[2];
        ASSERT_EQ(as<int (*)(VK_CURVE*, double, int, VK_POINT*)>(p)(c.cv, 1.0, 1, D), 0);
        EXPECT_EQ(D[0].x, 2.0);
        EXPECT_EQ(D[1].x, 2.0);
    }},
    {"_Z9bsp_sfdifP10VK_SURFACEddiiPP8VK_POINT", "bsp_sfdif(VK_SURFACE*, double, double, int, int, VK_POINT**)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        VK_POINT r0[1];
        VK_POINT* rows[1] = {r0};
        ASSERT_EQ(as<int (*)(VK_SURFACE*, double, double, int, int, VK_POINT**)>(p)(s.sf, 1, 0.5, 0, 0, rows), 0);
        expectNear(r0[0], {1, 0.5, 0});
    }},
    {"_Z13bsp_cvreversePP8VK_CURVE", "bsp_cvreverse(VK_CURVE**)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {2, 0, 0})};
        ASSERT_EQ(as<short (*)(VK_CURVE**)>(p)(&c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[0].x, 2.0);
        EXPECT_EQ(c.cv->form, VK_FORM_LINE);
    }},
    {"_Z11bsp_cvsplitPK8VK_CURVEdPPS_S3_", "bsp_cvsplit(VK_CURVE const*, double, VK_CURVE**, VK_CURVE**)", [](void* p) {
        CurveGuard c{quarterArc()};
        VK_CURVE* l = nullptr;
        VK_CURVE* r = nullptr;
        auto f = as<short (*)(const VK_CURVE*, double, VK_CURVE**, VK_CURVE**)>(p);
        ASSERT_EQ(f(c.cv, 0.5, &l, &r), 0);
        bsp_cvdel(l);
        bsp_cvdel(r);
        EXPECT_EQ(f(c.cv, 1.0, &l, &r), 1);
        EXPECT_EQ(l, nullptr);
    }},
    {"_Z16bsp_cvsplit_trimP8VK_CURVEddPS0_", "bsp_cvsplit_trim(VK_CURVE*, double, double, VK_CURVE**)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {4, 0, 0})};
        CurveGuard out{bsp_cvnew()};
        auto f = as<short (*)(VK_CURVE*, double, double, VK_CURVE**)>(p);
        ASSERT_EQ(f(c.cv, 0.75, 0.25, &out.cv), 0);
        EXPECT_EQ(out.cv->cpts->data[0].x, 1.0);
        EXPECT_EQ(out.cv->cpts->data[1].x, 3.0);
        EXPECT_EQ(f(c.cv, 0.5, 0.5, &out.cv), 1);
    }},
    {"_Z14bsp_bezcvsplitiPK9VK_CPOINTdPS_S2_", "bsp_bezcvsplit(int, VK_CPOINT const*, double, VK_CPOINT*, VK_CPOINT*)", [](void* p) {
        const VK_CPOINT P[2] = {cpt(0, 0, 0), cpt(2, 0, 0)};
        VK_CPOINT L[2], R[2];
        auto f = as<short (*)(int, const VK_CPOINT*, double, VK_CPOINT*, VK_CPOINT*)>(p);
        ASSERT_EQ(f(1, P, 0.25, L, R), 0);
        EXPECT_EQ(L[1].x, 0.5);
        EXPECT_EQ(f(1, P, 2.0, L, R), 1);
    }},
    {"_Z12bsp_cvlengthPK8VK_CURVEddd", "bsp_cvlength(VK_CURVE const*, double, double, double)", [](void* p) {
        CurveGuard c{quarterArc()};
        EXPECT_NEAR(as<double (*)(const VK_CURVE*, double, double, double)>(p)(c.cv, 0, 1, 1e-9), M_PI / 2, 1e-8);
    }},
    {"_Z15bsp_CvCptLengthPK8VK_CURVE", "bsp_CvCptLength(VK_CURVE const*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {3, 4, 0})};
        EXPECT_EQ(as<double (*)(const VK_CURVE*)>(p)(c.cv), 5.0);
    }},
    {"_Z12minmax_box3dPK8VK_CURVE", "minmax_box3d(VK_CURVE const*)", [](void* p) {
        CurveGuard c{line({0, 5, 0}, {3, 4, 1})};
        const VK_BOX b = as<VK_BOX (*)(const VK_CURVE*)>(p)(c.cv);
        EXPECT_EQ(b.ymin, 4.0);
        EXPECT_EQ(b.zmax, 1.0);
    }},
    {"_Z15bsp_cvpt_uv_valPK8VK_CURVE8VK_POINTddPdPS2_PKdi", "bsp_cvpt_uv_val(VK_CURVE const*, VK_POINT, double, double, double*, VK_POINT*, double const*, int)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {4, 0, 0})};
        double t = -1;
        VK_POINT foot;
        auto f = as<short (*)(const VK_CURVE*, VK_POINT, double, double, double*, VK_POINT*, const double*, int)>(p);
        ASSERT_EQ(f(c.cv, {1, 3, 0}, 1e-12, 1e-12, &t, &foot, nullptr, 0), 0);
        EXPECT_NEAR(t, 0.25, 1e-12);
        const double limit = 1.0;
        EXPECT_EQ(f(c.cv, {1, 3, 0}, 1e-12, 1e-12, &t, &foot, &limit, 0), 1);
    }},
    {"_Z15GetPtfromNurbCvP8VK_CURVEdsP8VK_POINT", "GetPtfromNurbCv(VK_CURVE*, double, short, VK_POINT*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {4, 0, 0})};
        VK_POINT P;
        ASSERT_EQ(as<short (*)(VK_CURVE*, double, short, VK_POINT*)>(p)(c.cv, 0.5, 1, &P), 0);
        EXPECT_EQ(P.x, 2.0);
    }},
    {"_Z15RotateNurbCurveP8VK_CURVE8VK_POINTS1_d", "RotateNurbCurve(VK_CURVE*, VK_POINT, VK_POINT, double)", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {2, 0, 0})};
        ASSERT_EQ(as<short (*)(VK_CURVE*, VK_POINT, VK_POINT, double)>(p)(c.cv, {0, 0, 0}, {0, 0, 1}, 90), 0);
        EXPECT_NEAR(c.cv->cpts->data[1].y, 2.0, 1e-15);
    }},
    {"_Z11TransformCvP8VK_CURVE8VK_POINT", "TransformCv(VK_CURVE*, VK_POINT)", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {2, 0, 0})};
        EXPECT_EQ(as<short (*)(VK_CURVE*, VK_POINT)>(p)(c.cv, {0, 1, 0}), 0);
        EXPECT_EQ(c.cv->cpts->data[0].y, 1.0);
    }},
    {"_Z11TransformCvP8VK_CURVEPA4_d", "TransformCv(VK_CURVE*, double (*) [4])", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {2, 0, 0})};
        double a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 3, 1}};
        EXPECT_EQ(as<short (*)(VK_CURVE*, double (*)[4])>(p)(c.cv, a), 0);
        EXPECT_EQ(c.cv->cpts->data[1].z, 3.0);
    }},
    {"_Z15SfCheckBoundaryP10VK_SURFACERdS1_S1_Pi", "SfCheckBoundary(VK_SURFACE*, double&, double&, double&, int*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        double tol, tu, tv;
        int flags[4] = {9, 9, 9, 9};
        as<void (*)(VK_SURFACE*, double&, double&, double&, int*)>(p)(s.sf, tol, tu, tv, flags);
        EXPECT_EQ(flags[0], 0);
        EXPECT_NEAR(tu, 1e-5, 1e-20);
    }},
    // Analytic makers.
    {"_Z12bsp_makeline8VK_POINTS_", "bsp_makeline(VK_POINT, VK_POINT)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT)>(p)({0, 0, 0}, {1, 1, 1})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_LINE);
    }},
    {"_Z16bsp_makePolylinePK8VK_POINTi", "bsp_makePolyline(VK_POINT const*, int)", [](void* p) {
        const VK_POINT P[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        CurveGuard c{as<VK_CURVE* (*)(const VK_POINT*, int)>(p)(P, 3)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->cpts->last, 2);
        EXPECT_EQ(as<VK_CURVE* (*)(const VK_POINT*, int)>(p)(P, 1), nullptr);
    }},
    {"_Z19bsp_makeCvcompositePP8VK_CURVEi", "bsp_makeCvcomposite(VK_CURVE**, int)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {1, 0, 0})}, b{line({1, 0, 0}, {1, 1, 0})};
        VK_CURVE* pair[2] = {a.cv, b.cv};
        CurveGuard c{as<VK_CURVE* (*)(VK_CURVE**, int)>(p)(pair, 2)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->knots->data[c.cv->knots->last], 2.0);
        EXPECT_EQ(as<VK_CURVE* (*)(VK_CURVE**, int)>(p)(pair, 0), nullptr);
    }},
    {"_Z14bsp_makecircle8VK_POINTS_S_", "bsp_makecircle(VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, {2, 0, 0}, {0, 0, 1})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_CIRCLE);
        EXPECT_EQ(c.cv->formRefDir.x, -1.0);
    }},
    {"_Z14bsp_makecircle8VK_POINTS_S_d", "bsp_makecircle(VK_POINT, VK_POINT, VK_POINT, double)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT, VK_POINT, double)>(p)({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_CIRCLE);
    }},
    {"_Z11bsp_makearc8VK_POINTS_S_S_", "bsp_makearc(VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_ARC);
        EXPECT_NEAR(c.cv->knots->data[c.cv->knots->last], M_PI / 2, 1e-15);
    }},
    {"_Z11bsp_makearc8VK_POINTS_S_ddd", "bsp_makearc(VK_POINT, VK_POINT, VK_POINT, double, double, double)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT, VK_POINT, double, double, double)>(p)({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 180)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->cpts->last, 4);
    }},
    {"_Z15bsp_makeEllipse8VK_POINTddddS_S_", "bsp_makeEllipse(VK_POINT, double, double, double, double, VK_POINT, VK_POINT)", [](void* p) {
        auto f = as<VK_CURVE* (*)(VK_POINT, double, double, double, double, VK_POINT, VK_POINT)>(p);
        CurveGuard c{f({0, 0, 0}, 2, 1, 0, 0, {1, 0, 0}, {0, 1, 0})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_ELLIPSE);
        EXPECT_EQ(f({0, 0, 0}, 2, 1, 0, 0, {0, 0, 0}, {0, 1, 0}), nullptr);
    }},
    {"_Z16bsp_makeEllipse28VK_POINTddS_S_S_S_", "bsp_makeEllipse2(VK_POINT, double, double, VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, double, double, VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, 2, 1, {2, 0, 0}, {-2, 0, 0}, {1, 0, 0}, {0, 1, 0})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->form, VK_FORM_ELLIPSE);
    }},
    {"_Z16bsp_makeParabola8VK_POINTS_S_dS_S_", "bsp_makeParabola(VK_POINT, VK_POINT, VK_POINT, double, VK_POINT, VK_POINT)", [](void* p) {
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, VK_POINT, VK_POINT, double, VK_POINT, VK_POINT)>(p)({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, {1, -2, 0}, {1, 2, 0})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->cpts->last, 2);
    }},
    {"_Z17bsp_makeHyperbola8VK_POINTddS_S_S_S_", "bsp_makeHyperbola(VK_POINT, double, double, VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        const double t = 1.0;
        CurveGuard c{as<VK_CURVE* (*)(VK_POINT, double, double, VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, 1, 1, {1, 0, 0}, {0, 1, 0}, {std::cosh(t), -std::sinh(t), 0}, {std::cosh(t), std::sinh(t), 0})};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_GT(c.cv->cpts->data[1].w, 1.0);
    }},
    {"_Z16bsp_makeCvconicsPKd8VK_POINTS1_PsPS1_PdS3_S4_", "bsp_makeCvconics(double const*, VK_POINT, VK_POINT, short*, VK_POINT*, double*, VK_POINT*, double*)", [](void* p) {
        const double coef[6] = {1, 0, 1, 0, 0, -1};
        short kind;
        VK_POINT P1, M;
        double w, s;
        auto f = as<short (*)(const double*, VK_POINT, VK_POINT, short*, VK_POINT*, double*, VK_POINT*, double*)>(p);
        ASSERT_EQ(f(coef, {-0.6, 0.8, 0}, {0.6, 0.8, 0}, &kind, &P1, &w, &M, &s), 0);
        EXPECT_NEAR(w, 0.8, 1e-15);
        EXPECT_EQ(f(coef, {-1, 0, 0}, {1, 0, 0}, &kind, &P1, &w, &M, &s), 1);
    }},
    {"_Z18bsp_sfgen_cylinderPK13VK_AXIS2PLACEddd", "bsp_sfgen_cylinder(VK_AXIS2PLACE const*, double, double, double)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(const VK_AXIS2PLACE*, double, double, double)>(p)(&kPlace, 1, 2, 360)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net->lastRow, 8);
    }},
    {"_Z16bsp_sfgen_spherePK13VK_AXIS2PLACEd", "bsp_sfgen_sphere(VK_AXIS2PLACE const*, double)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(const VK_AXIS2PLACE*, double)>(p)(&kPlace, 1)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net->lastCol, 4);
        EXPECT_EQ(as<VK_SURFACE* (*)(const VK_AXIS2PLACE*, double)>(p)(&kPlace, 0), nullptr);
    }},
    {"_Z15bsp_sfgen_torusPK13VK_AXIS2PLACEdd", "bsp_sfgen_torus(VK_AXIS2PLACE const*, double, double)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(const VK_AXIS2PLACE*, double, double)>(p)(&kPlace, 2, 0.5)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net->lastCol, 8);
    }},
    // Sampling and power-basis records.
    {"_Z21GetSamplingPtsInNurbsPK8VK_CURVEdPP8VK_POINTPisP6vk_mem", "GetSamplingPtsInNurbs(VK_CURVE const*, double, VK_POINT**, int*, short, vk_mem*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {1, 0, 0})};
        VK_POINT* pts = nullptr;
        int last = -1;
        ASSERT_EQ(as<short (*)(const VK_CURVE*, double, VK_POINT**, int*, short, vk_mem*)>(p)(c.cv, 1e-3, &pts, &last, 0, nullptr), 0);
        EXPECT_EQ(last, 1);
        Free1DPt(pts);
    }},
    {"_Z25GetSamplingPtsInPowerFuncPK12VK_POWERFUNCdPP8VK_POINTPi", "GetSamplingPtsInPowerFunc(VK_POWERFUNC const*, double, VK_POINT**, int*)", [](void* p) {
        VK_POWERFUNC* pf = bsp_pwcvnew(2);
        pf->coefs[0] = cpt(0, 0, 0);
        pf->coefs[1] = cpt(1, 0, 0);
        pf->t0 = 0;
        pf->t1 = 1;
        VK_POINT* pts = nullptr;
        int last = -1;
        ASSERT_EQ(as<short (*)(const VK_POWERFUNC*, double, VK_POINT**, int*)>(p)(pf, 1e-3, &pts, &last), 0);
        EXPECT_EQ(pts[last].x, 1.0);
        Free1DPt(pts);
        bsp_pwcvdel(pf);
    }},
    {"_Z23VK_NURB_ModelLoopSamplePK10VK_SURFACEPK8VK_CURVEdPP8VK_POINTPi", "VK_NURB_ModelLoopSample(VK_SURFACE const*, VK_CURVE const*, double, VK_POINT**, int*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        CurveGuard uv{line({0, 0.5, 0}, {1, 0.5, 0})};
        VK_POINT* pts = nullptr;
        int last = -1;
        ASSERT_EQ(as<short (*)(const VK_SURFACE*, const VK_CURVE*, double, VK_POINT**, int*)>(p)(s.sf, uv.cv, 1e-3, &pts, &last), 0);
        EXPECT_EQ(pts[0].y, 0.5);
        Free1DPt(pts);
    }},
    {"_Z20VK_NURB_Cvnpower2bspPKdS0_S0_idd", "VK_NURB_Cvnpower2bsp(double const*, double const*, double const*, int, double, double)", [](void* p) {
        const double x[2] = {1, 1}, y[2] = {0, 0}, z[2] = {0, 0};
        CurveGuard c{as<VK_CURVE* (*)(const double*, const double*, const double*, int, double, double)>(p)(x, y, z, 1, 0, 2)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(c.cv->cpts->data[1].x, 3.0);
    }},
    {"_Z20VK_NURB_Cvnpower2bspPKPKdS2_S2_iPKiS0_S0_", "VK_NURB_Cvnpower2bsp(double const* const*, double const* const*, double const* const*, int, int const*, double const*, double const*)", [](void* p) {
        const double x[2] = {0, 1}, y[2] = {0, 0}, z[2] = {0, 0};
        const double* xs[1] = {x};
        const double* ys[1] = {y};
        const double* zs[1] = {z};
        const int d[1] = {1};
        const double a[1] = {0}, b[1] = {1};
        auto f = as<VK_CURVE* (*)(const double* const*, const double* const*, const double* const*, int, const int*, const double*, const double*)>(p);
        CurveGuard c{f(xs, ys, zs, 1, d, a, b)};
        ASSERT_NE(c.cv, nullptr);
        EXPECT_EQ(f(xs, ys, zs, 0, d, a, b), nullptr);
    }},
    {"_Z20VK_NURB_Sfnpower2bspPPP10VK_SURFACEii", "VK_NURB_Sfnpower2bsp(VK_SURFACE***, int, int)", [](void* p) {
        EXPECT_EQ(as<VK_SURFACE* (*)(VK_SURFACE***, int, int)>(p)(nullptr, 1, 1), nullptr);
    }},
    // Points, planes, curves and surfaces.
    {"_Z11MakeClassPt8VK_POINT", "MakeClassPt(VK_POINT)", [](void* p) {
        EXPECT_EQ(as<VcPoint3D (*)(VK_POINT)>(p)({1, 2, 3}).y, 2.0);
    }},
    {"_Z12MakeStructPt9VcPoint3D", "MakeStructPt(VcPoint3D)", [](void* p) {
        EXPECT_EQ(as<VK_POINT (*)(VcPoint3D)>(p)(VcPoint3D(1, 2, 3)).z, 3.0);
    }},
    {"_Z10GetCptToPtRK9VK_CPOINTR8VK_POINT", "GetCptToPt(VK_CPOINT const&, VK_POINT&)", [](void* p) {
        VK_POINT P;
        EXPECT_EQ(as<short (*)(const VK_CPOINT&, VK_POINT&)>(p)(wpt(1, 2, 3, 2), P), 0);
        EXPECT_EQ(P.z, 3.0);
    }},
    {"_Z14ConvertCptToPtPK9VK_CPOINT", "ConvertCptToPt(VK_CPOINT const*)", [](void* p) {
        const VK_CPOINT c = wpt(1, 2, 3, 4);
        EXPECT_EQ(as<VK_POINT (*)(const VK_CPOINT*)>(p)(&c).x, 1.0);
    }},
    {"_Z15CalcDistanceCPtPK9VK_CPOINTS1_", "CalcDistanceCPt(VK_CPOINT const*, VK_CPOINT const*)", [](void* p) {
        const VK_CPOINT a = cpt(0, 0, 0), b = wpt(3, 4, 0, 0.5);
        EXPECT_EQ(as<double (*)(const VK_CPOINT*, const VK_CPOINT*)>(p)(&a, &b), 5.0);
    }},
    {"_Z11GetSPtEPtCvPK8VK_CURVEP8VK_POINTS3_", "GetSPtEPtCv(VK_CURVE const*, VK_POINT*, VK_POINT*)", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {2, 0, 0})};
        VK_POINT s, e;
        EXPECT_EQ(as<short (*)(const VK_CURVE*, VK_POINT*, VK_POINT*)>(p)(c.cv, &s, &e), 0);
        EXPECT_EQ(e.x, 2.0);
    }},
    {"_Z13CheckRationalPK8VK_CURVE", "CheckRational(VK_CURVE const*)", [](void* p) {
        CurveGuard a{quarterArc()}, b{line({0, 0, 0}, {1, 0, 0})};
        EXPECT_EQ(as<short (*)(const VK_CURVE*)>(p)(a.cv), 1);
        EXPECT_EQ(as<short (*)(const VK_CURVE*)>(p)(b.cv), 0);
    }},
    {"_Z11ConvertNRCvP8VK_CURVE", "ConvertNRCv(VK_CURVE*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {1, 0, 0})};
        EXPECT_EQ(as<short (*)(VK_CURVE*)>(p)(c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[0].w, 1.0);
    }},
    {"_Z12ProjectPtPlndddddd8VK_POINTPS_", "ProjectPtPln(double, double, double, double, double, double, VK_POINT, VK_POINT*)", [](void* p) {
        VK_POINT foot;
        EXPECT_EQ(as<short (*)(double, double, double, double, double, double, VK_POINT, VK_POINT*)>(p)(0, 0, 1, 0, 0, 2, {1, 1, 5}, &foot), 0);
        EXPECT_EQ(foot.z, 2.0);
    }},
    {"_Z17MakePlaneWCptKnotPK8VK_POINTS1_PP10VK_SURFACE", "MakePlaneWCptKnot(VK_POINT const*, VK_POINT const*, VK_SURFACE**)", [](void* p) {
        const VK_POINT P[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        const VK_POINT K[2] = {{0, 0, 0}, {2, 3, 0}};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(const VK_POINT*, const VK_POINT*, VK_SURFACE**)>(p)(P, K, &s.sf), 0);
        EXPECT_EQ(s.sf->knotsV->data[3], 3.0);
    }},
    {"_Z18MakeExactPlaneWBoxddddPK6VK_BOXP10VK_SURFACE", "MakeExactPlaneWBox(double, double, double, double, VK_BOX const*, VK_SURFACE*)", [](void* p) {
        const VK_BOX box = {0, 0, 0, 1, 1, 1};
        SurfaceGuard s{bsp_sfnew()};
        auto f = as<short (*)(double, double, double, double, const VK_BOX*, VK_SURFACE*)>(p);
        EXPECT_EQ(f(0, 0, 1, 0, &box, s.sf), 0);
        EXPECT_EQ(f(0, 0, 0, 0, &box, s.sf), 1);
    }},
    {"_Z13MakePlaneWBoxddddPK6VK_BOXPP10VK_SURFACEs", "MakePlaneWBox(double, double, double, double, VK_BOX const*, VK_SURFACE**, short)", [](void* p) {
        const VK_BOX box = {0, 0, 0, 2, 2, 5};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(double, double, double, double, const VK_BOX*, VK_SURFACE**, short)>(p)(0, 0, 1, 0, &box, &s.sf, 0), 0);
        EXPECT_NEAR(s.sf->net->rows[0][0].y, 3.04, 1e-14);
    }},
    {"_Z12MakeIsoCurvePK10VK_SURFACEdsPP8VK_CURVE", "MakeIsoCurve(VK_SURFACE const*, double, short, VK_CURVE**)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(const VK_SURFACE*, double, short, VK_CURVE**)>(p)(s.sf, 0.5, 1, &c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[0].y, 0.5);
    }},
    {"_Z14MakeLineWParamddddddPP8VK_CURVE", "MakeLineWParam(double, double, double, double, double, double, VK_CURVE**)", [](void* p) {
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(double, double, double, double, double, double, VK_CURVE**)>(p)(1, 2, 3, 4, 5, 6, &c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[1].z, 6.0);
    }},
    {"_Z11MakeRuledSfPK8VK_CURVES1_sPP10VK_SURFACE", "MakeRuledSf(VK_CURVE const*, VK_CURVE const*, short, VK_SURFACE**)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {1, 0, 0})}, b{quarterArc()};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(const VK_CURVE*, const VK_CURVE*, short, VK_SURFACE**)>(p)(a.cv, b.cv, 0, &s.sf), 0);
        EXPECT_EQ(s.sf->degreeV, 2);
    }},
    {"_Z13MakeRuledSurfPK8VK_CURVES1_s", "MakeRuledSurf(VK_CURVE const*, VK_CURVE const*, short)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {1, 0, 0})}, b{line({0, 1, 0}, {1, 1, 0})};
        SurfaceGuard s{as<VK_SURFACE* (*)(const VK_CURVE*, const VK_CURVE*, short)>(p)(a.cv, b.cv, 1)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(as<VK_SURFACE* (*)(const VK_CURVE*, const VK_CURVE*, short)>(p)(a.cv, nullptr, 1), nullptr);
    }},
    {"_Z12MakeExtrudSfPK8VK_CURVE8VK_POINTdPP10VK_SURFACE", "MakeExtrudSf(VK_CURVE const*, VK_POINT, double, VK_SURFACE**)", [](void* p) {
        CurveGuard c{quarterArc()};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(const VK_CURVE*, VK_POINT, double, VK_SURFACE**)>(p)(c.cv, {0, 0, 3}, 2, &s.sf), 0);
        EXPECT_EQ(s.sf->net->rows[0][1].z / s.sf->net->rows[0][1].w, 2.0);
    }},
    {"_Z22bsp_makeRevolutionSurfPK8VK_CURVE8VK_POINTS2_d", "bsp_makeRevolutionSurf(VK_CURVE const*, VK_POINT, VK_POINT, double)", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {1, 0, 1})};
        auto f = as<VK_SURFACE* (*)(const VK_CURVE*, VK_POINT, VK_POINT, double)>(p);
        SurfaceGuard s{f(c.cv, {0, 0, 0}, {0, 0, 1}, 360)};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(f(c.cv, {0, 0, 0}, {0, 0, 0}, 360), nullptr);
    }},
    {"_Z12MakeRevolvSf8VK_POINTS_PK8VK_CURVEddPP10VK_SURFACE", "MakeRevolvSf(VK_POINT, VK_POINT, VK_CURVE const*, double, double, VK_SURFACE**)", [](void* p) {
        CurveGuard c{line({1, 0, 0}, {1, 0, 1})};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(VK_POINT, VK_POINT, const VK_CURVE*, double, double, VK_SURFACE**)>(p)({0, 0, 0}, {0, 0, 1}, c.cv, 0, M_PI, &s.sf), 0);
        EXPECT_EQ(s.sf->knotsV->data[s.sf->knotsV->last], M_PI);
    }},
    {"_Z24bsp_generate_bilinearsur8VK_POINTS_S_S_", "bsp_generate_bilinearsur(VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0})};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net->rows[1][0].x, 2.0);
    }},
    {"_Z9SwapUVDirP10VK_SURFACEP6vk_mem", "SwapUVDir(VK_SURFACE*, vk_mem*)", [](void* p) {
        SurfaceGuard s{bsp_generate_bilinearsur({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0})};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, vk_mem*)>(p)(s.sf, nullptr), 0);
        EXPECT_EQ(s.sf->net->rows[0][1].x, 2.0);
    }},
    {"_Z13bsp_sfPtNNormPK10VK_SURFACEddP8VK_POINTS3_S3_S3_", "bsp_sfPtNNorm(VK_SURFACE const*, double, double, VK_POINT*, VK_POINT*, VK_POINT*, VK_POINT*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        VK_POINT P, du, dv, n;
        EXPECT_EQ(as<short (*)(const VK_SURFACE*, double, double, VK_POINT*, VK_POINT*, VK_POINT*, VK_POINT*)>(p)(s.sf, 0.5, 0.5, &P, &du, &dv, &n), 0);
        EXPECT_EQ(n.z, 1.0);
    }},
    {"_Z20Make1stDerivateCurvePK8VK_CURVE", "Make1stDerivateCurve(VK_CURVE const*)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {3, 0, 0})};
        CurveGuard d{as<VK_CURVE* (*)(const VK_CURVE*)>(p)(c.cv)};
        ASSERT_NE(d.cv, nullptr);
        EXPECT_EQ(d.cv->degree, 0);
        EXPECT_EQ(d.cv->cpts->data[0].x, 3.0);
    }},
    {"_Z17bsp_sfreparameterP10VK_SURFACEdddd", "bsp_sfreparameter(VK_SURFACE*, double, double, double, double)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, double, double, double, double)>(p)(s.sf, 0, 2, 5, 6), 0);
        EXPECT_EQ(s.sf->knotsV->data[0], 5.0);
    }},
    {"_Z17bsp_cvreparameterP8VK_CURVEdd", "bsp_cvreparameter(VK_CURVE*, double, double)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {3, 0, 0})};
        as<void (*)(VK_CURVE*, double, double)>(p)(c.cv, 1, 4);
        EXPECT_EQ(c.cv->knots->data[3], 4.0);
    }},
    {"_Z11Convert2RSfP10VK_SURFACE", "Convert2RSf(VK_SURFACE*)", [](void* p) {
        SurfaceGuard s{as<VK_SURFACE* (*)(VK_SURFACE*)>(p)(unitSquare())};
        ASSERT_NE(s.sf, nullptr);
        EXPECT_EQ(s.sf->net->rows[1][1].w, 1.0);
    }},
    {"_Z18ConvertPowerToNurbPK12VK_POWERFUNCPP8VK_CURVE", "ConvertPowerToNurb(VK_POWERFUNC const*, VK_CURVE**)", [](void* p) {
        VK_POWERFUNC* pf = bsp_pwcvnew(2);
        pf->coefs[0] = cpt(0, 0, 0);
        pf->coefs[1] = cpt(0, 1, 0);
        pf->t0 = 0;
        pf->t1 = 2;
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(const VK_POWERFUNC*, VK_CURVE**)>(p)(pf, &c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[1].y, 2.0);
        bsp_pwcvdel(pf);
    }},
    {"_Z17bsp_EstiPCvLengthPK12VK_POWERFUNC", "bsp_EstiPCvLength(VK_POWERFUNC const*)", [](void* p) {
        VK_POWERFUNC* pf = bsp_pwcvnew(2);
        pf->coefs[0] = cpt(0, 0, 0);
        pf->coefs[1] = cpt(3, 4, 0);
        pf->t0 = 0;
        pf->t1 = 1;
        EXPECT_EQ(as<double (*)(const VK_POWERFUNC*)>(p)(pf), 5.0);
        bsp_pwcvdel(pf);
    }},
    {"_Z17bsp_CalcCurvatureP8VK_CURVER9VcPoint3DS1_S1_S2_Rd", "bsp_CalcCurvature(VK_CURVE*, VcPoint3D&, VcPoint3D, VcPoint3D, VcPoint3D&, double&)", [](void* p) {
        CurveGuard c{bsp_makecircle({0, 0, 0}, {2, 0, 0}, {0, 0, 1})};
        VcPoint3D P(0, 5, 0), K;
        double r = 0;
        EXPECT_EQ(as<short (*)(VK_CURVE*, VcPoint3D&, VcPoint3D, VcPoint3D, VcPoint3D&, double&)>(p)(c.cv, P, VcPoint3D(), VcPoint3D(), K, r), 0);
        EXPECT_NEAR(r, 2.0, 1e-9);
    }},
    {"_Z20angle_between_points8VK_POINTS_S_S_S_", "angle_between_points(VK_POINT, VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        EXPECT_NEAR(as<double (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}), M_PI / 2, 1e-15);
    }},
    {"_Z12PrintSurfacePK10VK_SURFACEPKc", "PrintSurface(VK_SURFACE const*, char const*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        EXPECT_EQ(as<short (*)(const VK_SURFACE*, const char*)>(p)(s.sf, nullptr), 1);
    }},
    {"_Z10SimpleMeshP8VK_POINTiPS0_iPiPPdS4_S2_PS2_S5_S5_S2_P6vk_mem", "SimpleMesh(VK_POINT*, int, VK_POINT**, int, int*, double**, double**, int*, int**, int**, int**, int*, vk_mem*)", [](void* p) {
        VK_POINT square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        Pool pool;
        double *x, *y;
        int lastV, lastT;
        int *a, *b, *c;
        ASSERT_EQ(as<short (*)(VK_POINT*, int, VK_POINT**, int, int*, double**, double**, int*, int**, int**, int**, int*, vk_mem*)>(p)(square, 4, nullptr, 0, nullptr, &x, &y, &lastV, &a, &b, &c, &lastT, pool), 0);
        EXPECT_GE(lastT, 1);
    }},
    // Matrices and transforms.
    {"_Z16MakeRMatFromRealPA4_d", "MakeRMatFromReal(double (*) [4])", [](void* p) {
        double a[4][4] = {{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        rmatrix* M = as<rmatrix* (*)(double (*)[4])>(p)(a);
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(M->data[1][0], 2.0);
        rmat_free(M);
    }},
    {"_Z11TransformSfP10VK_SURFACEPA4_d", "TransformSf(VK_SURFACE*, double (*) [4])", [](void* p) {
        SurfaceGuard s{unitSquare()};
        double a[4][4] = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, double (*)[4])>(p)(s.sf, a), 0);
        EXPECT_EQ(s.sf->net->rows[1][1].x, 2.0);
    }},
    {"_Z23mat_transform_space_xyz8VK_POINTS_S_S_", "mat_transform_space_xyz(VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        rmatrix* M = as<rmatrix* (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(M->data[3][0], -1.0);
        rmat_free(M);
    }},
    {"_Z23mat_transform_space_uvw8VK_POINTS_S_S_", "mat_transform_space_uvw(VK_POINT, VK_POINT, VK_POINT, VK_POINT)", [](void* p) {
        rmatrix* M = as<rmatrix* (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT)>(p)({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(M->data[3][0], 1.0);
        rmat_free(M);
    }},
    {"_Z19mat_transform_space8VK_POINTS_S_S_P7rmatrixS1_", "mat_transform_space(VK_POINT, VK_POINT, VK_POINT, VK_POINT, rmatrix*, rmatrix*)", [](void* p) {
        rmatrix A = rmat_alloc1(4, 4), B = rmat_alloc1(4, 4);
        as<void (*)(VK_POINT, VK_POINT, VK_POINT, VK_POINT, rmatrix*, rmatrix*)>(p)({0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &A, &B);
        EXPECT_EQ(A.data[3][2], -2.0);
        EXPECT_EQ(B.data[3][2], 2.0);
        rmat_free1(A);
        rmat_free1(B);
    }},
    {"_Z15transform_pointPK7rmatrixiP8VK_POINT", "transform_point(rmatrix const*, int, VK_POINT*)", [](void* p) {
        rmatrix* M = mat_transform_space_xyz({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        VK_POINT P[1] = {{1, 2, 3}};
        as<void (*)(const rmatrix*, int, VK_POINT*)>(p)(M, 1, P);
        EXPECT_EQ(P[0].z, 2.0);
        rmat_free(M);
    }},
    {"_Z10rmat_allocii", "rmat_alloc(int, int)", [](void* p) {
        rmatrix* M = as<rmatrix* (*)(int, int)>(p)(2, 3);
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(M->cols, 2);
        rmat_free(M);
    }},
    {"_Z11rmat_alloc1ii", "rmat_alloc1(int, int)", [](void* p) {
        rmatrix M = as<rmatrix (*)(int, int)>(p)(3, 2);
        EXPECT_EQ(M.rows, 2);
        rmat_free1(M);
    }},
    {"_Z9rmat_freeP7rmatrix", "rmat_free(rmatrix*)", [](void* p) {
        as<void (*)(rmatrix*)>(p)(rmat_alloc(4, 4));
        as<void (*)(rmatrix*)>(p)(nullptr);
    }},
    {"_Z10rmat_free17rmatrix", "rmat_free1(rmatrix)", [](void* p) {
        as<void (*)(rmatrix)>(p)(rmat_alloc1(4, 4));
    }},
    {"_Z8TransMatPA3_d8VK_POINTPP7rmatrix", "TransMat(double (*) [3], VK_POINT, rmatrix**)", [](void* p) {
        double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        rmatrix* M = nullptr;
        EXPECT_EQ(as<short (*)(double (*)[3], VK_POINT, rmatrix**)>(p)(R, {1, 2, 3}, &M), 0);
        EXPECT_EQ(M->data[2][3], 3.0);
        rmat_free(M);
    }},
    // Exchange-file builders.
    {"_Z8MakeRBCviiPKdS0_PK8VK_POINTS0_P8VK_CURVE", "MakeRBCv(int, int, double const*, double const*, VK_POINT const*, double const*, VK_CURVE*)", [](void* p) {
        const double knots[6] = {0, 0, 0, 1, 1, 1}, weights[3] = {1, 2, 1}, range[2] = {0, 1};
        const VK_POINT points[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
        CurveGuard c{bsp_cvnew(3, 3)};
        auto f = as<short (*)(int, int, const double*, const double*, const VK_POINT*, const double*, VK_CURVE*)>(p);
        EXPECT_EQ(f(2, 2, knots, weights, points, range, c.cv), 0);
        EXPECT_EQ(c.cv->cpts->data[1].w, 2.0);
        EXPECT_EQ(f(2, 29, knots, weights, points, range, c.cv), 1);
    }},
    {"_Z8MakeRBSfiiiiPKdS0_PKS0_PKPK8VK_POINTS0_S0_P10VK_SURFACE", "MakeRBSf(int, int, int, int, double const*, double const*, double const* const*, VK_POINT const* const*, double const*, double const*, VK_SURFACE*)", [](void* p) {
        const double knots[4] = {0, 0, 1, 1}, w0[2] = {1, 1}, w1[2] = {1, 1}, range[2] = {0, 1};
        const VK_POINT p0[2] = {{0, 0, 0}, {0, 1, 0}}, p1[2] = {{1, 0, 0}, {1, 1, 1}};
        const double* W[2] = {w0, w1};
        const VK_POINT* P[2] = {p0, p1};
        SurfaceGuard s{bsp_sfnew()};
        EXPECT_EQ(as<short (*)(int, int, int, int, const double*, const double*, const double* const*, const VK_POINT* const*, const double*, const double*, VK_SURFACE*)>(p)(1, 1, 1, 1, knots, knots, W, P, range, range, s.sf), 0);
        EXPECT_EQ(s.sf->net->rows[1][1].z, 1.0);
    }},
    {"_Z15ClampCurveParamP8VK_CURVEPKdP6vk_mem", "ClampCurveParam(VK_CURVE*, double const*, vk_mem*)", [](void* p) {
        CurveGuard c{quarterArc()};
        const double range[2] = {0.25, 0.5};
        EXPECT_EQ(as<short (*)(VK_CURVE*, const double*, vk_mem*)>(p)(c.cv, range, nullptr), 0);
        EXPECT_EQ(c.cv->knots->data[0], 0.25);
    }},
    {"_Z16ClampSufaceParamP10VK_SURFACEPKdS2_P6vk_mem", "ClampSufaceParam(VK_SURFACE*, double const*, double const*, vk_mem*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        const double u[2] = {0.5, 1}, v[2] = {0, 0.5};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, const double*, const double*, vk_mem*)>(p)(s.sf, u, v, nullptr), 0);
        EXPECT_EQ(s.sf->net->rows[0][0].x, 0.5);
    }},
    {"_Z12MakeLinearCviPK8VK_POINTsPP8VK_CURVE", "MakeLinearCv(int, VK_POINT const*, short, VK_CURVE**)", [](void* p) {
        const VK_POINT points[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(int, const VK_POINT*, short, VK_CURVE**)>(p)(2, points, 6, &c.cv), 0);
        EXPECT_EQ(c.cv->knots->data[4], 2.0);
    }},
    {"_Z15MakeBsCvWPaSplniPKdPKPKS0_PP8VK_CURVE", "MakeBsCvWPaSpln(int, double const*, double const* const* const*, VK_CURVE**)", [](void* p) {
        const double T[2] = {0, 2}, x[4] = {0, 1, 0, 0}, y[4] = {0, 0, 1, 0}, z[4] = {0, 0, 0, 0};
        const double* axes[3] = {x, y, z};
        const double* const* segments[1] = {axes};
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(int, const double*, const double* const* const*, VK_CURVE**)>(p)(1, T, segments, &c.cv), 0);
        EXPECT_EQ(c.cv->degree, 2);
    }},
    {"_Z15MakeBsSfWPaSplniiPKdS0_PKPKS0_PP10VK_SURFACE", "MakeBsSfWPaSpln(int, int, double const*, double const*, double const* const* const*, VK_SURFACE**)", [](void* p) {
        const double T[2] = {0, 1};
        double c[48] = {};
        c[1] = 1;
        c[20] = 1;
        const double* row[1] = {c};
        const double* const* patches[1] = {row};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(int, int, const double*, const double*, const double* const* const*, VK_SURFACE**)>(p)(1, 1, T, T, patches, &s.sf), 0);
        EXPECT_EQ(s.sf->net->rows[1][1].y, 1.0);
    }},
    {"_Z8ConicArcdddddddddddsPP8VK_CURVE", "ConicArc(double, double, double, double, double, double, double, double, double, double, double, short, VK_CURVE**)", [](void* p) {
        CurveGuard c{nullptr};
        EXPECT_EQ(as<short (*)(double, double, double, double, double, double, double, double, double, double, double, short, VK_CURVE**)>(p)(1, 0, 1, 0, 0, -4, 0, 2, 0, 0, 2, 2, &c.cv), 0);
        EXPECT_EQ(c.cv->cpts->last, 2);
    }},
    {"_Z12MakeExtrudSfPK8VK_CURVE8VK_POINTPP10VK_SURFACE", "MakeExtrudSf(VK_CURVE const*, VK_POINT, VK_SURFACE**)", [](void* p) {
        CurveGuard c{quarterArc()};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(const VK_CURVE*, VK_POINT, VK_SURFACE**)>(p)(c.cv, {1, 0, 3}, &s.sf), 0);
        EXPECT_EQ(s.sf->net->rows[0][1].z / s.sf->net->rows[0][1].w, 3.0);
    }},
    {"_Z14RotateNurbSurfP10VK_SURFACE8VK_POINTS1_d", "RotateNurbSurf(VK_SURFACE*, VK_POINT, VK_POINT, double)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, VK_POINT, VK_POINT, double)>(p)(s.sf, {0, 0, 0}, {0, 0, 1}, 180), 0);
        EXPECT_NEAR(s.sf->net->rows[1][0].x, -1.0, 1e-15);
    }},
    {"_Z15TranslateNurbSfP10VK_SURFACE8VK_POINT", "TranslateNurbSf(VK_SURFACE*, VK_POINT)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, VK_POINT)>(p)(s.sf, {0, 0, 2}), 0);
        EXPECT_EQ(s.sf->net->rows[1][1].z, 2.0);
    }},
    // Grids.
    {"_Z15composite_patchiiPPP10VK_SURFACES1_", "composite_patch(int, int, VK_SURFACE***, VK_SURFACE**)", [](void* p) {
        VK_SURFACE* row[1] = {unitSquare()};
        VK_SURFACE** grid[1] = {row};
        SurfaceGuard out{nullptr};
        EXPECT_EQ(as<short (*)(int, int, VK_SURFACE***, VK_SURFACE**)>(p)(1, 1, grid, &out.sf), 0);
        EXPECT_NE(out.sf, row[0]);
        bsp_sfdel(row[0]);
    }},
    {"_Z16composite_patch2iiPPP10VK_SURFACES1_", "composite_patch2(int, int, VK_SURFACE***, VK_SURFACE**)", [](void* p) {
        VK_SURFACE* a = unitSquare();
        VK_SURFACE* b = bsp_generate_bilinearsur({1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0});
        bsp_sfreparameter(b, 1, 2, 0, 1);
        VK_SURFACE* r0[1] = {a};
        VK_SURFACE* r1[1] = {b};
        VK_SURFACE** grid[2] = {r0, r1};
        SurfaceGuard out{nullptr};
        as<void (*)(int, int, VK_SURFACE***, VK_SURFACE**)>(p)(2, 1, grid, &out.sf);
        ASSERT_NE(out.sf, nullptr);
        EXPECT_EQ(out.sf->net->lastRow, 2);
        bsp_sfdel(a);
        bsp_sfdel(b);
    }},
    {"_Z16ArrangeSfSameDegPK10VK_SURFACES1_", "ArrangeSfSameDeg(VK_SURFACE const*, VK_SURFACE const*)", [](void* p) {
        SurfaceGuard a{unitSquare()}, b{bsp_sfgen_sphere(&kPlace, 1)};
        VK_SURFACE** pair = as<VK_SURFACE** (*)(const VK_SURFACE*, const VK_SURFACE*)>(p)(a.sf, b.sf);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair[0]->degreeU, 2);
        EXPECT_EQ(a.sf->degreeU, 1);
        bsp_sfdel(pair[0]);
        bsp_sfdel(pair[1]);
        std::free(pair);
    }},
    {"_Z17ArrangeSfSameKnotP10VK_SURFACES0_", "ArrangeSfSameKnot(VK_SURFACE*, VK_SURFACE*)", [](void* p) {
        SurfaceGuard a{unitSquare()}, b{unitSquare()};
        EXPECT_EQ(as<short (*)(VK_SURFACE*, VK_SURFACE*)>(p)(a.sf, b.sf), 0);
    }},
    // Tests and blended surfaces.
    {"_Z19VK_NURB_CvsEqualTolPK8VK_CURVES1_dP6vk_mem", "VK_NURB_CvsEqualTol(VK_CURVE const*, VK_CURVE const*, double, vk_mem*)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {1, 0, 0})}, b{line({0, 0, 0}, {1, 0, 0})};
        EXPECT_EQ(as<short (*)(const VK_CURVE*, const VK_CURVE*, double, vk_mem*)>(p)(a.cv, b.cv, 1e-9, nullptr), 1);
    }},
    {"_Z20VK_NURB_CheckSfPolesPK10VK_SURFACEdPsS2_", "VK_NURB_CheckSfPoles(VK_SURFACE const*, double, short*, short*)", [](void* p) {
        SurfaceGuard s{unitSquare()};
        short accept = 0, direction = 0;
        EXPECT_EQ(as<short (*)(const VK_SURFACE*, double, short*, short*)>(p)(s.sf, 1e-6, &accept, &direction), 0);
        EXPECT_EQ(accept, 1);
    }},
    {"_Z25bsp_Bilinear_CoonsSurfaceP8VK_CURVES0_S0_S0_i", "bsp_Bilinear_CoonsSurface(VK_CURVE*, VK_CURVE*, VK_CURVE*, VK_CURVE*, int)", [](void* p) {
        CurveGuard c1{line({0, 0, 0}, {1, 0, 0})}, c2{line({0, 1, 0}, {1, 1, 0})};
        CurveGuard c3{line({0, 0, 0}, {0, 1, 0})}, c4{line({1, 0, 0}, {1, 1, 0})};
        SurfaceGuard s{as<VK_SURFACE* (*)(VK_CURVE*, VK_CURVE*, VK_CURVE*, VK_CURVE*, int)>(p)(c1.cv, c2.cv, c3.cv, c4.cv, 0)};
        EXPECT_NE(s.sf, nullptr);
    }},
    {"_Z17bsp_makeSweepSurfP8VK_CURVES0_", "bsp_makeSweepSurf(VK_CURVE*, VK_CURVE*)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {1, 0, 0})}, b{line({0, 0, 0}, {0, 1, 0})};
        SurfaceGuard s{as<VK_SURFACE* (*)(VK_CURVE*, VK_CURVE*)>(p)(a.cv, b.cv)};
        EXPECT_NE(s.sf, nullptr);
    }},
    {"_Z10MakePipeSfP8VK_CURVEdPP10VK_SURFACE", "MakePipeSf(VK_CURVE*, double, VK_SURFACE**)", [](void* p) {
        CurveGuard c{line({0, 0, 0}, {0, 0, 5})};
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(VK_CURVE*, double, VK_SURFACE**)>(p)(c.cv, -1, &s.sf), 1);
    }},
    {"_Z24FindCenterFromBoundaryCVPP8VK_CURVEi", "FindCenterFromBoundaryCV(VK_CURVE**, int)", [](void* p) {
        CurveGuard a{line({0, 0, 0}, {2, 0, 0})}, b{line({2, 2, 0}, {0, 2, 0})};
        VK_CURVE* loop[2] = {a.cv, b.cv};
        expectNear(as<VK_POINT (*)(VK_CURVE**, int)>(p)(loop, 2), {1, 1, 0});
    }},
    {"_Z14MakeCoonsPatchPP8VK_CURVEii", "MakeCoonsPatch(VK_CURVE**, int, int)", [](void* p) {
        EXPECT_EQ(as<VK_SURFACE** (*)(VK_CURVE**, int, int)>(p)(nullptr, 0, 0), nullptr);
    }},
    {"_Z20bsp_nth_CoonsSurfacePP8VK_CURVEii", "bsp_nth_CoonsSurface(VK_CURVE**, int, int)", [](void* p) {
        EXPECT_EQ(as<VK_SURFACE** (*)(VK_CURVE**, int, int)>(p)(nullptr, 0, 0), nullptr);
    }},
    {"_Z14MakeNsidePatchPP8VK_CURVEi", "MakeNsidePatch(VK_CURVE**, int)", [](void* p) {
        EXPECT_EQ(as<VK_SURFACE** (*)(VK_CURVE**, int)>(p)(nullptr, 0), nullptr);
    }},
    {"_Z11MakeSweepSfPK8VK_CURVES1_i8VK_POINTiS1_isdPP10VK_SURFACE", "MakeSweepSf(VK_CURVE const*, VK_CURVE const*, int, VK_POINT, int, VK_CURVE const*, int, short, double, VK_SURFACE**)", [](void* p) {
        SurfaceGuard s{nullptr};
        EXPECT_EQ(as<short (*)(const VK_CURVE*, const VK_CURVE*, int, VK_POINT, int, const VK_CURVE*, int, short, double, VK_SURFACE**)>(p)(nullptr, nullptr, 3, {0, 0, 1}, 1, nullptr, 0, 1, 0, &s.sf), 1);
        EXPECT_EQ(s.sf, nullptr);
    }},
};
// clang-format on

std::string demangled(const char* symbol) {
    int status = 0;
    char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : "";
    std::free(text);
    return out;
}

class ExportTable : public ::testing::TestWithParam<Export> {};

TEST_P(ExportTable, FoundByNameAndCalledThroughIt) {
    const Export& e = GetParam();
    const std::string path = std::string(DV_APP_DIR) + "/libcurvanta.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(demangled(e.symbol), e.signature);
    void* fn = dlsym(library, e.symbol);
    ASSERT_NE(fn, nullptr) << e.signature;
    e.check(fn);
    dlclose(library);
}

std::string rowName(const testing::TestParamInfo<Export>& info) {
    return std::string(info.param.symbol + 2);
}

INSTANTIATE_TEST_SUITE_P(Curvanta, ExportTable, ::testing::ValuesIn(kExports), rowName);

} // namespace
