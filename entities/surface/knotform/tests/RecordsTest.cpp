// The STEP and IGES records of the faces and curves: numbers in every
// locale, angles in radians, the real weights of rational curves and
// surfaces, shared edges with their senses, and the IGES line layout.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "NurbsTestSupport.h"
#include "corvane/VcList.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPowerCv.h"
#include "knotform/VcPrimSf.h"
#include "knotform/VcStepShell.h"
#include "massform/VcLoop.h"

namespace {

// What a writer put into a memory stream.
struct Captured {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    ~Captured() {
        if (f)
            std::fclose(f);
        std::free(data);
    }
    std::string Text() {
        std::fflush(f);
        return std::string(data, size);
    }
};

VcPrimSf* Cone(double semiAngle, short sense, VcLoop* outer) {
    VK_CONE* c = VcPrimSf::GetVK_CONE();
    *c = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, semiAngle, 2.0, sense};
    return new VcPrimSf(c, semiAngle == 0 ? VD_PRIM_CYLINDER : VD_PRIM_CONE, outer, nullptr, 0);
}

void FreeFaces(VcList& faces) {
    for (VcEntity* e : nt::Members(&faces))
        delete reinterpret_cast<int*>(e);
    faces.RemoveAll();
}

} // namespace

TEST(StepRecords, RealsAreTheSameInEveryLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.0, "0."},           {-0.0, "0."},     {1.0, "1."},
                 {0.5, "0.5"},          {-2.25, "-2.25"}, {1e-7, "1.E-07"},
                 {1.5e300, "1.5E+300"}, {0.1, "0.1"},     {1.0 / 3.0, "0.3333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(VcStepShell::Real(c.v), c.text) << c.v;
    EXPECT_EQ(VcStepShell::Triple(1.5, -2, 0), "(1.5,-2.,0.)");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(StepRecords, ConeInRadiansWithItsSenseAndCircleWeights) {
    // A band of the cone between two circles, written on its own.
    VK_CURVE* bottom = bsp_makecircle(nt::P(0, 0, 0), nt::P(2, 0, 0), nt::P(0, 0, 1));
    VcLoop* loop = new VcLoop;
    loop->modelCurves = new VcList;
    loop->modelCurves->AddTail(nt::Curve(bottom));
    std::unique_ptr<VcPrimSf> face(Cone(30.0, 0, loop));
    Captured out;
    VcList faces;
    int counter = 100;
    ASSERT_EQ(face->SaveAsSTEP(out.f, &faces, counter), 0);
    const std::string text = out.Text();
    EXPECT_NE(text.find("CONICAL_SURFACE('',#140,2.,0.5235987755982988);"), std::string::npos)
        << text;
    EXPECT_NE(text.find(",.F.);\n"), std::string::npos) << "the face's sense";
    // The circle is rational: its own weights, 1 and sqrt(1/2).
    EXPECT_NE(text.find("RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.,"), std::string::npos)
        << text;
    EXPECT_NE(text.find("B_SPLINE_CURVE_WITH_KNOTS((3,2,2,2,3),"), std::string::npos) << text;
    ASSERT_EQ(faces.GetSize(), 1);
    EXPECT_EQ(*static_cast<int*>(faces.GetHead()), counter);
    FreeFaces(faces);
}

TEST(StepRecords, WhatIsNotWritten) {
    Captured out;
    VcList faces;
    int counter = 100;
    // Elliptic kinds have no STEP surface: nothing, and no error.
    VK_ELLIPCONE* e = new VK_ELLIPCONE{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.0, 1.0, 2.0, 1};
    VcPrimSf elliptic(e, VD_PRIM_ELLIPCYLINDER,
                      nt::ModelLoop({nt::P(0, 0), nt::P(1, 0), nt::P(0, 1)}), nullptr, 0);
    EXPECT_EQ(elliptic.SaveAsSTEP(out.f, &faces, counter), 0);
    // A face without an outer loop, and one whose record is not finite.
    std::unique_ptr<VcPrimSf> bare(Cone(0.0, 1, nullptr));
    EXPECT_EQ(bare->SaveAsSTEP(out.f, &faces, counter), 1);
    std::unique_ptr<VcPrimSf> broken(
        Cone(std::nan(""), 1, nt::ModelLoop({nt::P(2, 0), nt::P(0, 2), nt::P(-2, 0)})));
    EXPECT_EQ(broken->SaveAsSTEP(out.f, &faces, counter), 1);
    EXPECT_EQ(counter, 100);
    EXPECT_TRUE(out.Text().empty());
    EXPECT_EQ(faces.GetSize(), 0);
}

TEST(StepRecords, FacesShareTheirEdgeInOppositeSenses) {
    // Two squares of z = 0 meeting along x = 1, both counter-clockwise.
    auto square = [](double x0) {
        VK_PRIMPLANE* p = VcPrimSf::GetVK_PRIMPLANE();
        *p = {{{x0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1};
        return std::make_unique<VcPrimSf>(
            p, VD_PRIM_PLANE,
            nt::ModelLoop({nt::P(x0, 0), nt::P(x0 + 1, 0), nt::P(x0 + 1, 1), nt::P(x0, 1)}),
            nullptr, 0);
    };
    auto a = square(0), b = square(1);
    Captured out;
    VcList faces;
    int counter = 0;
    VcStepShell shell(out.f);
    ASSERT_EQ(a->SaveAsSTEP(out.f, &faces, counter), 0);
    ASSERT_EQ(b->SaveAsSTEP(out.f, &faces, counter), 0);
    const std::string text = out.Text();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("=VERTEX_POINT("), 6u);
    EXPECT_EQ(count("=EDGE_CURVE("), 7u);
    EXPECT_EQ(count(",.F.);\n#"), 1u) << "the shared edge run backwards once";
    EXPECT_EQ(shell.EdgeCount(), 7);
    EXPECT_FALSE(shell.Closed());
    const std::vector<VcStepShell::Lump> lumps = shell.Lumps();
    ASSERT_EQ(lumps.size(), 1u);
    EXPECT_EQ(lumps[0].faces.size(), 2u);
    EXPECT_FALSE(lumps[0].closed);
    FreeFaces(faces);
}

TEST(StepRecords, RationalSurfaceKeepsItsWeights) {
    VK_AXIS2PLACE place{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VcNurbSf face(bsp_sfgen_sphere(&place, 3.0), nullptr, nullptr, 0);
    ASSERT_TRUE(face.outerLoop) << "the natural boundary";
    Captured out;
    VcList faces;
    int counter = 0;
    ASSERT_EQ(face.SaveAsSTEP(out.f, &faces, counter), 0);
    const std::string text = out.Text();
    EXPECT_NE(text.find("RATIONAL_B_SPLINE_SURFACE(("), std::string::npos);
    EXPECT_NE(text.find("0.7071067811865476"), std::string::npos) << "a weight of the sphere";
    EXPECT_EQ(faces.GetSize(), 1);
    FreeFaces(faces);
}

TEST(IgesRecords, LinesOfTheCurveSurfaceAndTrimmedSurface) {
    Captured dir, par;
    uint32_t d = 1, p = 1;
    // A 4 x 3 net: weights and points with the first index fastest.
    VK_SURFACE* sf = bsp_sfnew(4, 2, 3, 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            const double w = 1.0 + i + 10.0 * j; // stored multiplied by the weight
            sf->net->rows[i][j] = {i * w, j * w, 0.0, w};
        }
    const double ku[] = {0, 0, 1, 2, 3, 3}, kv[] = {0, 0, 1, 2, 2};
    for (int k = 0; k < 6; ++k)
        sf->knotsU->data[k] = ku[k];
    for (int k = 0; k < 5; ++k)
        sf->knotsV->data[k] = kv[k];
    EXPECT_EQ(WriteIgesBSplineSurface(dir.f, par.f, sf, nullptr, &d, &p), 1u);
    const std::string params = par.Text();
    std::string data;
    for (size_t at = 0; at < params.size(); at += 81) {
        const std::string line = params.substr(at, 81);
        ASSERT_EQ(line.size(), 81u) << "80 columns and the line end";
        EXPECT_EQ(line.substr(64, 8), "       1");
        const std::string text = line.substr(0, 64);
        EXPECT_LE(text.find_last_not_of(' ') + 1, 62u) << text;
        data += text.substr(0, text.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(data.rfind("128,3,2,1,1,0,0,0,0,0,", 0), 0u) << data;
    EXPECT_NE(data.find("1.000000000,2.000000000,3.000000000,4.000000000,11.000000000,"),
              std::string::npos)
        << "W(0,0) W(1,0) W(2,0) W(3,0) W(0,1): " << data;
    // The Cartesian points in the same order, then the ranges.
    EXPECT_NE(data.find("24.000000000,0.000000000,0.000000000,0.000000000,1.000000000,0.000000000,"
                        "0.000000000,2.000000000,0.000000000,0.000000000,"),
              std::string::npos)
        << data;
    EXPECT_NE(data.find(",0.000000000,3.000000000,0.000000000,2.000000000;"), std::string::npos)
        << data;
    EXPECT_NE(dir.Text().find("B-SSF"), std::string::npos);
    EXPECT_EQ(d, 3u);
    bsp_sfdel(sf);

    // A face: its 144 lists the 128 and the loop's 142.
    Captured dir2, par2;
    d = 1;
    p = 1;
    VcNurbSf face(nt::Patch(2, 1),
                  nt::ModelLoop({nt::P(0, 0), nt::P(2, 0), nt::P(2, 1), nt::P(0, 1)}), nullptr, 0);
    const uint32_t trimmed = face.ExportToIges(dir2.f, par2.f, d, p, nullptr, 0);
    ASSERT_GT(trimmed, 1u);
    const std::string directory = dir2.Text();
    EXPECT_NE(directory.find("TRIMSF"), std::string::npos);
    EXPECT_NE(directory.find("CVONPSF"), std::string::npos);
    EXPECT_NE(par2.Text().find("144,1,1,0,"), std::string::npos) << par2.Text();
    EXPECT_EQ(d, trimmed + 2);
}

TEST(IgesRecords, BandOfACylinderIsOneBoundaryAndTheFaceStaysAsItWas) {
    // A cylinder band between z = 0 and z = 3: outer loop the bottom
    // circle, inner loop the top one.
    auto circleLoop = [](double z, double nz) {
        VcLoop* loop = new VcLoop;
        loop->modelCurves = new VcList;
        loop->modelCurves->AddTail(
            nt::Curve(bsp_makecircle(nt::P(0, 0, z), nt::P(2, 0, z), nt::P(0, 0, nz))));
        return loop;
    };
    VcLoop** inner = new VcLoop* [1] { circleLoop(3, -1) };
    VK_CONE* c = VcPrimSf::GetVK_CONE();
    *c = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 0.0, 2.0, 1};
    VcPrimSf face(c, VD_PRIM_CYLINDER, circleLoop(0, 1), inner, 1);
    Captured dir, par;
    uint32_t d = 1, p = 1;
    const uint32_t trimmed = face.ExportToIges(dir.f, par.f, d, p, nullptr, 0);
    ASSERT_GT(trimmed, 0u);
    // One boundary holding both circles, no inner boundary.
    EXPECT_NE(par.Text().find("144,1,1,0,"), std::string::npos) << par.Text();
    EXPECT_EQ(face.innerCount, 1);
    EXPECT_EQ(face.outerLoop->modelCurves->GetSize(), 1);
    EXPECT_EQ(face.innerLoops[0]->modelCurves->GetSize(), 1);
    // And the NURBS cylinder lies on the cylinder and covers the band.
    VK_SURFACE* sf = face.ToNurbCone();
    ASSERT_TRUE(sf);
    const double u0 = sf->knotsU->data[sf->degreeU], u1 = sf->knotsU->data[sf->net->lastRow + 1];
    const double v0 = sf->knotsV->data[sf->degreeV], v1 = sf->knotsV->data[sf->net->lastCol + 1];
    double zMin = 1e300, zMax = -1e300;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            VK_POINT q{}, du{}, dv{}, n{};
            bsp_sfPtNNorm(sf, u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * j / 8, &q, &du, &dv, &n);
            EXPECT_NEAR(std::hypot(q.x, q.y), 2.0, 1e-9);
            zMin = std::min(zMin, q.z);
            zMax = std::max(zMax, q.z);
        }
    EXPECT_LT(zMin, 0.0);
    EXPECT_GT(zMax, 3.0);
    bsp_sfdel(sf);
}

TEST(IgesRecords, PowerBasisCurveIsItsBSpline) {
    // x = t, y = t^2 over [0, 2]: the quadratic through (0, 0), (1, 0), (2, 4).
    VK_POWERFUNC* segment = bsp_pwcvnew(3);
    segment->coefs[0] = {0, 0, 0, VK_NO_WEIGHT};
    segment->coefs[1] = {1, 0, 0, VK_NO_WEIGHT};
    segment->coefs[2] = {0, 1, 0, VK_NO_WEIGHT};
    segment->t0 = 0.0;
    segment->t1 = 2.0;
    VcPowerCv parabola(segment, 0, 0, 1.0);
    Captured dir, par;
    uint32_t d = 1, p = 1;
    ASSERT_EQ(parabola.ExportToIges(dir.f, par.f, d, p, nullptr, 0), 1u);
    EXPECT_EQ(d, 3u);
    EXPECT_NE(dir.Text().find("P-SCV"), std::string::npos) << dir.Text();
    std::string data;
    const std::string params = par.Text();
    for (size_t at = 0; at < params.size(); at += 81) {
        const std::string text = params.substr(at, 64);
        data += text.substr(0, text.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(data.rfind("126,2,2,", 0), 0u) << data;
    EXPECT_NE(data.find("0.000000000,0.000000000,0.000000000,1.000000000,0.000000000,0.000000000,"
                        "2.000000000,4.000000000,0.000000000,"),
              std::string::npos)
        << data;

    // Without a record nothing is written.
    VcPowerCv none;
    Captured dir2, par2;
    d = p = 1;
    EXPECT_EQ(none.ExportToIges(dir2.f, par2.f, d, p, nullptr, 0), 0u);
    EXPECT_EQ(d, 1u);
    EXPECT_TRUE(dir2.Text().empty());
}
