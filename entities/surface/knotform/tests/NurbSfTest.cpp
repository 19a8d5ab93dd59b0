// The NURBS face entity: the loops the constructor completes and orients,
// the natural boundary of a face without loops, the mesh inside its loops
// (also after a mirror), comparison, property text and curve conversion.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "dvtestkit/DrawScene.h"
#include "dvtestkit/TraceCapture.h"
#include "NurbsTestSupport.h"
#include "curvanta/trim_loops.h"
#include "knotform/VcPowerCv.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"

using nt::P;
using nt::UV;

namespace {

[[maybe_unused]] ::testing::Environment* const kSettings =
    ::testing::AddGlobalTestEnvironment(new nt::Settings);

VK_POINT Start(VcEntity* e) {
    VK_POINT p{};
    GetCptToPt(static_cast<VcNurbCv*>(e)->curve->cpts->data[0], p);
    return p;
}

VK_POINT End(VcEntity* e) {
    const VK_CURVE* cv = static_cast<VcNurbCv*>(e)->curve;
    VK_POINT p{};
    GetCptToPt(cv->cpts->data[cv->cpts->last], p);
    return p;
}

// The signed area of the polygon of the curves' start points in x, y:
// positive counter-clockwise.
double SignedArea(const VcList* list) {
    std::vector<VK_POINT> q;
    for (VcEntity* e : nt::Members(list))
        q.push_back(Start(e));
    double a = 0;
    for (size_t k = 0; k < q.size(); ++k) {
        const VK_POINT& p0 = q[k];
        const VK_POINT& p1 = q[(k + 1) % q.size()];
        a += p0.x * p1.y - p1.x * p0.y;
    }
    return a / 2;
}

// Every curve starts where the one before it ends.
bool Chained(const VcList* list, double tol) {
    const std::vector<VcEntity*> c = nt::Members(list);
    for (size_t k = 0; k < c.size(); ++k) {
        const VK_POINT e = End(c[k]), s = Start(c[(k + 1) % c.size()]);
        if (std::hypot(e.x - s.x, e.y - s.y) > tol)
            return false;
    }
    return !c.empty();
}

VcLoop** Holes(std::initializer_list<VcLoop*> loops) {
    auto** out = new VcLoop*[loops.size()];
    int i = 0;
    for (VcLoop* l : loops)
        out[i++] = l;
    return out;
}

// The 10 by 10 patch, flat or bumped, with the square hole [0.2, 0.8]^2 in
// (u, v), the outer loop given clockwise and the hole counter-clockwise.
std::unique_ptr<VcNurbSf> Holed(double bump = 0.0) {
    VcLoop* outer = nt::ParamLoop({UV(0, 0), UV(0, 1), UV(1, 1), UV(1, 0)});
    VcLoop* hole = nt::ParamLoop({UV(0.2, 0.2), UV(0.8, 0.2), UV(0.8, 0.8), UV(0.2, 0.8)});
    return std::make_unique<VcNurbSf>(nt::Patch(10, 10, bump), outer, Holes({hole}), 1);
}

double Det(const VcTMat& t) {
    const double* m = t.m;
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

std::vector<MeshTriangle> Mesh(VcNurbSf& f, double tol = 0.01) {
    pt::View view(tol);
    EXPECT_EQ(f.MakeMesh(&view.gl, 0), 0);
    return pt::MeshOf(f.GetMesh());
}

} // namespace

TEST(NurbSf, ParameterLoopsAreOrientedAndGainModelCurves) {
    auto face = Holed();
    VcLoop* outer = face->outerLoop;
    VcLoop* hole = face->innerLoops[0];
    // The outer loop given clockwise now runs counter-clockwise, in reverse
    // chain order, every curve turned: the last curve given, (1, 0) to
    // (0, 0), comes first and runs from (0, 0) to (1, 0).
    EXPECT_GT(SignedArea(outer->paramCurves), 0.99);
    EXPECT_TRUE(Chained(outer->paramCurves, 1e-12));
    VcEntity* first = nt::Members(outer->paramCurves)[0];
    EXPECT_NEAR(Start(first).x, 0.0, 1e-12);
    EXPECT_NEAR(Start(first).y, 0.0, 1e-12);
    EXPECT_NEAR(End(first).x, 1.0, 1e-12);
    EXPECT_NEAR(End(first).y, 0.0, 1e-12);
    // The hole, given counter-clockwise, is turned clockwise.
    EXPECT_LT(SignedArea(hole->paramCurves), -0.35);
    // Model-space curves on the patch follow the (u, v) ones: x = 10 u.
    for (VcLoop* loop : {outer, hole}) {
        const auto model = nt::Members(loop->modelCurves);
        const auto param = nt::Members(loop->paramCurves);
        ASSERT_EQ(model.size(), param.size());
        for (size_t k = 0; k < model.size(); ++k) {
            const VK_POINT m = Start(model[k]), p = Start(param[k]);
            EXPECT_NEAR(m.x, 10 * p.x, 1e-9);
            EXPECT_NEAR(m.y, 10 * p.y, 1e-9);
            EXPECT_NEAR(m.z, 0.0, 1e-9);
        }
    }
}

TEST(NurbSf, LoopsInTheirSenseKeepTheirCurves) {
    VcLoop* outer = nt::ParamLoop({UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)});
    VcLoop* hole = nt::ParamLoop({UV(0.2, 0.2), UV(0.2, 0.8), UV(0.8, 0.8), UV(0.8, 0.2)});
    const VcList* before = hole->paramCurves;
    std::vector<VK_POINT> starts;
    for (VcEntity* e : nt::Members(hole->paramCurves))
        starts.push_back(Start(e));
    VcNurbSf face(nt::Patch(10, 10), outer, Holes({hole}), 1);
    ASSERT_EQ(face.innerLoops[0]->paramCurves, before);
    const auto after = nt::Members(face.innerLoops[0]->paramCurves);
    ASSERT_EQ(after.size(), starts.size());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(Start(after[k]).x, starts[k].x);
        EXPECT_EQ(Start(after[k]).y, starts[k].y);
    }
    EXPECT_GT(SignedArea(face.outerLoop->paramCurves), 0.99);
}

TEST(NurbSf, ModelLoopsGainParameterCurvesAndMeshInside) {
    // A square of model-space lines on the flat patch, given clockwise.
    VcLoop* outer = nt::ModelLoop({P(2, 2), P(2, 8), P(8, 8), P(8, 2)});
    VcNurbSf face(nt::Patch(10, 10), outer, nullptr, 0);
    const VcList* uv = face.outerLoop->paramCurves;
    ASSERT_EQ(nt::Members(uv).size(), 4u);
    EXPECT_TRUE(Chained(uv, 1e-6));
    EXPECT_NEAR(SignedArea(uv), 0.36, 1e-6);
    // The model-space loop was turned with it on this open surface.
    const VK_POINT s = Start(nt::Members(face.outerLoop->modelCurves)[0]);
    const VK_POINT p = Start(nt::Members(uv)[0]);
    EXPECT_NEAR(s.x, 10 * p.x, 1e-6);
    EXPECT_NEAR(s.y, 10 * p.y, 1e-6);
    EXPECT_NEAR(nt::Area(Mesh(face)), 36.0, 1e-6);
}

TEST(NurbSf, AFaceWithoutLoopsGetsItsNaturalBoundary) {
    // Knots [0 0 0 0 1 1 1 1] in u (last control index 3) over [0, 1]; v on
    // [2, 5].
    VK_SURFACE* sf = nt::Patch(10, 6, 1.0);
    for (int k = 0; k < 8; ++k)
        sf->knotsV->data[k] = k < 4 ? 2.0 : 5.0;
    VcNurbSf face(sf, nullptr, nullptr, 0);
    ASSERT_NE(face.outerLoop, nullptr);
    const auto uv = nt::Members(face.outerLoop->paramCurves);
    const auto model = nt::Members(face.outerLoop->modelCurves);
    ASSERT_EQ(uv.size(), 4u);
    ASSERT_EQ(model.size(), 4u);
    const double corners[4][2] = {{0, 2}, {1, 2}, {1, 5}, {0, 5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Start(uv[k]).x, corners[k][0]);
        EXPECT_EQ(Start(uv[k]).y, corners[k][1]);
        EXPECT_EQ(static_cast<VcNurbCv*>(uv[k])->curve->cpts->data[0].z, VK_NO_Z);
    }
    // The iso-curves run along the boundary of the patch, chained.
    EXPECT_TRUE(Chained(face.outerLoop->modelCurves, 1e-9));
    EXPECT_NEAR(Start(model[1]).x, 10.0, 1e-9);
    EXPECT_NEAR(Start(model[2]).y, 6.0, 1e-9);
    // The whole patch meshes: its area exceeds the flat 60 by the bump.
    const double area = nt::Area(Mesh(face));
    EXPECT_GT(area, 60.0);
    EXPECT_LT(area, 62.0);
}

TEST(NurbSf, MeshLiesOnTheSurfaceInsideTheLoops) {
    auto face = Holed(2.0);
    const std::vector<MeshTriangle> mesh = Mesh(*face);
    ASSERT_FALSE(mesh.empty());
    auto flat = Holed();
    EXPECT_NEAR(nt::Area(Mesh(*flat)), 64.0, 1e-6);
    EXPECT_GT(nt::Area(mesh), 64.0);
    // No triangle inside the hole; every normal faces up (u x v is +z).
    for (const MeshTriangle& t : mesh) {
        const VcPoint3D c = (t.p[0] + t.p[1] + t.p[2]) / 3.0;
        EXPECT_FALSE(c.x > 2.01 && c.x < 7.99 && c.y > 2.01 && c.y < 7.99);
        for (const VcPoint3D& n : t.n)
            EXPECT_GT(n.z, 0.0);
    }
    uint32_t mine = 0, its = 1;
    face->GetColor(&mine);
    face->GetMesh()->GetColor(&its);
    EXPECT_EQ(its, mine);
}

// A whole sphere and a whole torus whose (u, v) loop runs over another period
// than the surface's range, as files written for periodic surfaces give it:
// the face meshes whole, not cut off at the end of the range.
TEST(NurbSf, ALoopOnAnotherPeriodMeshesTheWholeFace) {
    const VK_AXIS2PLACE place = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    struct Case {
        const char* name;
        VK_SURFACE* sf;
        double area;
    };
    for (const Case& c : {Case{"sphere", bsp_sfgen_sphere(&place, 2.0), 16.0 * M_PI},
                          Case{"torus", bsp_sfgen_torus(&place, 3.0, 1.0), 12.0 * M_PI * M_PI}}) {
        ASSERT_TRUE(c.sf) << c.name;
        double u0, u1, v0, v1;
        GetParamBnds(c.sf, &u0, &u1, &v0, &v1);
        const double du = CheckSurfClosed(c.sf, 1) ? (u1 - u0) / 3 : 0.0;
        const double dv = CheckSurfClosed(c.sf, 2) ? (v1 - v0) / 4 : 0.0;
        VcLoop* loop = nt::ParamLoop({UV(u0 + du, v0 + dv), UV(u1 + du, v0 + dv),
                                      UV(u1 + du, v1 + dv), UV(u0 + du, v1 + dv)});
        VcNurbSf face(c.sf, loop, nullptr, 0);
        const double area = nt::Area(Mesh(face, 0.005));
        EXPECT_NEAR(area, c.area, 0.01 * c.area) << c.name;
    }
}

// At a tolerance far below the face's size (a close zoom, or a tolerance
// typed small) the mesher's work is bounded: the face is meshed at the
// coarsest tolerance that keeps within the triangle bound, and a trace
// says so; the mesh still covers the whole face.
TEST(NurbSf, AFineToleranceIsBoundedAndSaysSo) {
    const VK_AXIS2PLACE place = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    VK_SURFACE* sf = bsp_sfgen_sphere(&place, 100.0);
    ASSERT_TRUE(sf);
    double u0, u1, v0, v1;
    GetParamBnds(sf, &u0, &u1, &v0, &v1);
    VcLoop* loop = nt::ParamLoop({UV(u0, v0), UV(u1, v0), UV(u1, v1), UV(u0, v1)});
    VcNurbSf face(sf, loop, nullptr, 0);
    dvtest::TraceCapture traces;
    const std::vector<MeshTriangle> mesh = Mesh(face, 1e-5);
    EXPECT_LE(mesh.size(), 300000u);
    EXPECT_NEAR(nt::Area(mesh), 4e4 * M_PI, 1e-3 * 4e4 * M_PI);
    EXPECT_TRUE(traces.Has("not 1e-05")) << traces.Text();
    // At a tolerance the bound allows, nothing is said.
    traces.Clear();
    Mesh(face, 1.0);
    EXPECT_FALSE(traces.Has("meshed at tolerance")) << traces.Text();
}

TEST(NurbSf, ToleranceFallsBackToTheSurfacesSizeAndRefusalsKeepTheMesh) {
    auto face = Holed(2.0);
    pt::View none(0.0);
    ASSERT_EQ(face->MakeMesh(&none.gl, 0), 0);
    VcFacetList* mesh = face->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(pt::MeshOf(mesh).empty());
    // Without a view nothing is meshed and the mesh stays.
    EXPECT_EQ(face->MakeMesh(nullptr, 0), 1);
    EXPECT_EQ(face->GetMesh(), mesh);
    // A degenerate surface of no size leaves no usable tolerance.
    VK_SURFACE* dot = nt::Patch(0, 0);
    VcNurbSf point(dot, nullptr, nullptr, 0);
    EXPECT_EQ(point.MakeMesh(&none.gl, 0), 1);
    EXPECT_EQ(point.GetMesh(), nullptr);
}

TEST(NurbSf, TransformsAndMirrorsKeepTheFaceAndItsOutside) {
    auto face = Holed(2.0);
    const double area = nt::Area(Mesh(*face));
    face->MakeAproxPoly(0.01);
    face->SetMBox();
    VcMinMax box;
    face->GetMBox(&box);
    VcPoint3D axis(1, 2, -1), centre(3, 1, 2), point(1, 1, 1), normal(0.3, -1, 0.2);
    VcTMat turn, scale, mirror;
    turn.Rotate(axis, 0.7);
    scale.Scale(centre, 2, 2, 2);
    mirror.Mirror(point, normal);
    for (const VcTMat& m : {turn * scale, turn * mirror}) {
        const bool mirrors = Det(m) < 0;
        SCOPED_TRACE(mirrors ? "mirror" : "turn and scale");
        VcTMat forward = m, back = m.Inverse();
        ASSERT_EQ(face->Transform(forward), 0);
        // The same face, moved: the area scales with the matrix, and the
        // normals point where the moved normals of the patch point.
        VcPoint3D up(0, 0, 1);
        forward.RotateVector(&up);
        const std::vector<MeshTriangle> moved = Mesh(*face);
        const double s = mirrors ? 1.0 : 4.0;
        EXPECT_NEAR(nt::Area(moved), s * area, 0.01 * s * area);
        int outward = 0;
        for (const MeshTriangle& t : moved)
            outward += (((t.p[1] - t.p[0]) ^ (t.p[2] - t.p[0])) * up) > 0.0 && t.n[0] * up > 0.0;
        EXPECT_EQ(outward, int(moved.size()));
        ASSERT_EQ(face->Transform(back), 0);
        VcMinMax again;
        face->MakeAproxPoly(0.01);
        face->SetMBox();
        face->GetMBox(&again);
        EXPECT_LT((again.min - box.min).GetLength(), 1e-9);
        EXPECT_LT((again.max - box.max).GetLength(), 1e-9);
        EXPECT_NEAR(nt::Area(Mesh(*face)), area, 1e-4 * area);
    }
}

TEST(NurbSf, ComparisonOfNetsKnotsAndLoops) {
    auto a = Holed(1.0);
    auto same = Holed(1.0);
    EXPECT_EQ(a->IsSame(same.get(), nullptr, 1e-9, 0), 0);
    EXPECT_EQ(a->IsSame(same.get(), nullptr, 1e-9, 1), 0);
    // Same net and knots, no hole: the loops differ.
    VcNurbSf noHole(nt::Patch(10, 10, 1.0), nt::ParamLoop({UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)}),
                    nullptr, 0);
    const int32_t outer = a->outerLoop->IsSame(noHole.outerLoop, nullptr, 1e-9, 0);
    EXPECT_EQ(a->IsSame(&noHole, nullptr, 1e-9, 0), 2);
    EXPECT_EQ(a->IsSame(&noHole, nullptr, 1e-9, 1), 4194304 | outer);
    // A control point moved beyond the tolerance, and a knot.
    auto moved = Holed(1.0);
    moved->surface->net->rows[1][2].z += 0.01;
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 0.001, 0), 1);
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 0.001, 1), 2097152);
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 0.1, 1), 0);
    // A degree mismatch alone, whatever else differs.
    VK_SURFACE* quad = bsp_sfnew(3, 3, 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            quad->net->rows[i][j] = {5.0 * i, 5.0 * j, 0.0, VK_NO_WEIGHT};
    for (int k = 0; k < 6; ++k)
        quad->knotsU->data[k] = quad->knotsV->data[k] = k < 3 ? 0.0 : 1.0;
    VcNurbSf other(quad, nullptr, nullptr, 0);
    EXPECT_EQ(a->IsSame(&other, nullptr, 1e-9, 1), 524288);
    EXPECT_EQ(a->IsSame(&other, nullptr, 1e-9, 0), 1);
    VcNurbCv curve(bsp_makeline(P(0, 0), P(1, 0)), 0, 0, 1.0);
    EXPECT_EQ(a->IsSame(&curve, nullptr, 1e-9, 1), 1);
    VcNurbSf empty;
    EXPECT_EQ(a->IsSame(&empty, nullptr, 1e-9, 0), 1);
}

TEST(NurbSf, PropertyTextAndSubEntities) {
    VK_SURFACE* sf = nt::Patch(10, 10);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            sf->net->rows[i][j].z = VK_NO_Z; // a 2D net
    VcNurbSf face(sf, nullptr, nullptr, 0);
    VcString t;
    ASSERT_EQ(face.GetProperty(nullptr, &t), 0);
    const std::string text = t.GetString();
    for (const char* line :
         {"Entity Type: Nurb Surface\r\n", "    DEGREE (U, V) :  3 , 3\r\n",
          "    Number of Points (Control, U Knot, V Knot) :    16, 8, 8\r\n",
          "    U Knot Points\r\n      0: 0.000\r\n", "      15: (10.000,10.000,0.000)\r\n",
          "    Number of Loop: 1\r\n    Outer Loop\r\n", "**** Outer XY Loop(3) : Begin****\r\n",
          "**** Outer UV Loop(0) : Begin****\r\n", "Entity Type: NURB Curve\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Sub-entities are the model-space curves only.
    VcEntity* model = nt::Members(face.outerLoop->modelCurves)[2];
    VcEntity* param = nt::Members(face.outerLoop->paramCurves)[1];
    EXPECT_EQ(face.GetSubEntity(model->GetID()), model);
    EXPECT_EQ(face.GetSubEntity(param->GetID()), nullptr);
    // Writers without a mesh write nothing.
    EXPECT_EQ(face.SaveAsSTL(nullptr), 0);
    int object = 0;
    EXPECT_EQ(face.SaveAs3DS(nullptr, 77, object), 77);
}

TEST(NurbSf, LoopCurvesOfEveryKindConvertToNurbs) {
    VcPoint3D a(1, 2, 3), b(4, 6, 3);
    Vc3DLine line(a, b, pt::Pen());
    Vc3DCircle circle(2.0, VcPoint3D(0, 0, 1), VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), pt::Pen());
    VK_POWERFUNC* pf = bsp_pwcvnew(3);
    pf->coefs[0] = {1, 0, 0, 1};
    pf->coefs[1] = {0, 2, 0, 1};
    pf->coefs[2] = {0, 0, 3, 1};
    pf->t0 = 0.0;
    pf->t1 = 1.0;
    VcPowerCv power(pf, 0, 0, 1.0);
    struct Case {
        const char* name;
        VcCurve* curve;
        VK_POINT at0, at1;
    } cases[] = {
        {"line", &line, P(1, 2, 3), P(4, 6, 3)},
        {"circle", &circle, P(2, 0, 1), P(2, 0, 1)},
        {"power", &power, P(1, 0, 0), P(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VK_CURVE* cv = VcNurbSf::ConvertToNurbCv(c.curve);
        ASSERT_NE(cv, nullptr);
        VK_POINT s{}, e{};
        GetCptToPt(cv->cpts->data[0], s);
        GetCptToPt(cv->cpts->data[cv->cpts->last], e);
        EXPECT_NEAR(s.x, c.at0.x, 1e-9);
        EXPECT_NEAR(s.y, c.at0.y, 1e-9);
        EXPECT_NEAR(s.z, c.at0.z, 1e-9);
        EXPECT_NEAR(e.x, c.at1.x, 1e-9);
        EXPECT_NEAR(e.y, c.at1.y, 1e-9);
        EXPECT_NEAR(e.z, c.at1.z, 1e-9);
        bsp_cvdel(cv);
    }
    VcNurbCv nurb(bsp_makeline(P(0, 0), P(1, 0)), 0, 0, 1.0);
    EXPECT_EQ(VcNurbSf::ConvertToNurbCv(&nurb), nullptr);
    EXPECT_EQ(VcNurbSf::ConvertToNurbCv(nullptr), nullptr);
}

TEST(NurbSf, WireDrawingEndsOnAnEmptyOrHugeRange) {
    pt::View view(0.1);
    for (double u0 : {1.0, 1e17}) {
        VK_SURFACE* sf = nt::Patch(10, 10);
        for (int k = 0; k < 8; ++k)
            sf->knotsU->data[k] = u0; // no u range
        VcNurbSf face(sf, nt::ParamLoop({UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)}), nullptr, 0);
        EXPECT_EQ(face.DrawWire(&view.gl), 0);
        EXPECT_EQ(face.DrawNet(&view.gl), 0);
    }
}

TEST(NurbSf, CurvesThatCannotBeConvertedAreLeftOut) {
    for (bool param : {true, false}) {
        SCOPED_TRACE(param ? "(u, v) loop" : "model-space loop");
        VcLoop* outer = param ? nt::ParamLoop({UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)})
                              : nt::ModelLoop({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
        VcPoint3D at[2] = {VcPoint3D(0, 0, 0), VcPoint3D(0, 0, 0)};
        (param ? outer->paramCurves : outer->modelCurves)
            ->AddTail(new Vc3DPolyline(2, at, pt::kRed));
        VcNurbSf face(nt::Patch(10, 10), outer, nullptr, 0);
        const auto uv = nt::Members(face.outerLoop->paramCurves);
        ASSERT_EQ(uv.size(), 4u);
        for (VcEntity* e : uv)
            EXPECT_NE(dynamic_cast<VcNurbCv*>(e), nullptr);
        EXPECT_NEAR(nt::Area(Mesh(face)), 100.0, 1e-6);
    }
}

TEST(NurbSf, AFaceWithoutMeshShowsItsLoopsWhenShaded) {
    kd::Scene s(1, 200, 150, 4);
    VcLoop* outer = nt::ParamLoop({UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)});
    VcNurbSf* face = s.Add(new VcNurbSf(nt::Patch(60, 45), outer, nullptr, 0));
    VcTMat move;
    move.Translate(20, 15, 0);
    face->Transform(move);
    face->SetColor(pt::kRed);
    s.doc->SetMBox();
    s.gl.renderMode = 3;
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(50, 15, pt::kRed));
    EXPECT_TRUE(s.Near(80, 37, pt::kRed));
    EXPECT_FALSE(s.Near(50, 37, pt::kRed, 3));
    ASSERT_EQ(face->MakeMesh(&s.gl, 0), 0);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_NE(s.At(50, 37), 0x000000u);
}

TEST(NurbSf, EmptyAndNonFiniteFacesAreRefusedNotCrashed) {
    pt::View view(0.01);
    VcNurbSf empty;
    VcTMat m;
    m.Translate(1, 2, 3);
    EXPECT_EQ(empty.Transform(m), 0);
    EXPECT_EQ(empty.MakeMesh(&view.gl, 0), 1);
    VcString t;
    EXPECT_EQ(empty.GetProperty(nullptr, &t), 1);
    EXPECT_EQ(empty.GetSubEntity(1), nullptr);
    EXPECT_EQ(empty.DrawWire(&view.gl), 0);
    VK_SURFACE* sf = nt::Patch(10, 10, 1.0);
    sf->net->rows[1][1].z = std::nan("");
    VcNurbSf bad(sf, nullptr, nullptr, 0);
    // A control point that is not a number gives no mesh at all, not a
    // mesh through points off the model.
    EXPECT_EQ(bad.MakeMesh(&view.gl, 0), 1);
    EXPECT_EQ(bad.GetMesh(), nullptr);
}
