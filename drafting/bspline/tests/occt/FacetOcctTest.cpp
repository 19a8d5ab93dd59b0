// Trimmed faces of real files meshed by pncurves against Open CASCADE's
// exact areas of the same faces, and nearest points on surfaces against
// GeomAPI_ProjectPointOnSurf: one bar for every face and every point.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CurvantaTwin.h"
#include "OcctFaces.h"
#include "PeerChecks.h"
#include "TrimShapes.h"

using namespace pncurves_occt;

namespace {

// Every face's mesh covers Open CASCADE's area of it within this share.
constexpr double kAreaBar = 0.005;
// The chord tolerance, as a share of the face's size: fine enough that the
// chords' shortfall on the smallest fillets stays far below the bar.
constexpr double kChord = 1e-4;

struct RealFile {
    const char* path;
    size_t faces; // at least this many B-spline faces: the file is read whole
};

const RealFile kFiles[] = {
    {"iges/bearing.iges", 200},
    {"iges/hammer.iges", 40},
    {"step/linkrods.step", 18},
};

void PrintTo(const RealFile& f, std::ostream* os) {
    *os << f.path;
}

std::string fileName(const RealFile& f) {
    std::string s = f.path;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

CVSEQ* sequenceOf(const std::vector<VK_CURVE*>& curves) {
    CVSEQ* seq = bsp_cvseq_new(static_cast<int>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i)
        seq->curves[i] = fromCurvanta(curves[i]).release();
    return seq;
}

// The face as our record: its surface, and per loop the (u, v) and the
// model-space curves.
Trimmed toTrimmed(const curvanta_occt::Face& f) {
    Trimmed t(bsp_trimsf_new(static_cast<int>(f.loops.size())));
    t->sf = fromCurvanta(f.surface).release();
    for (size_t i = 0; i < f.loops.size(); ++i) {
        t->loops[i] = bsp_trimloop_new(0, 0);
        t->loops[i]->uvcurves = sequenceOf(f.loops[i]);
        t->loops[i]->xyzcurves = sequenceOf(f.modelLoops[i]);
    }
    return t;
}

class RealFaces : public ::testing::TestWithParam<RealFile> {};

} // namespace

TEST_P(RealFaces, MeshesCoverOpenCascadesAreas) {
    curvanta_occt::Model model;
    ASSERT_TRUE(model.Read(std::string(DV_DATA_DIR) + "/" + GetParam().path));
    ASSERT_GE(model.faces.size(), GetParam().faces);
    const std::vector<double> areas = model.ExactAreas();
    ASSERT_EQ(areas.size(), model.faces.size());
    double worst = 0;
    size_t worstFace = 0, failed = 0;
    for (size_t i = 0; i < model.faces.size(); ++i) {
        Trimmed t = toTrimmed(model.faces[i]);
        ASSERT_EQ(bsp_cvcheck(t->loops[0]->uvcurves->curves[0]), 1) << i;
        const BOX box = bsp_trimsf_loopbox(t.get());
        const double size =
            pncurves::dist_ptpt({box.xmin, box.ymin, box.zmin}, {box.xmax, box.ymax, box.zmax});
        TRIMMESH* m = nullptr;
        if (!bsp_trimsf_facet(t.get(), kChord * size, &m)) {
            ++failed;
            ADD_FAILURE() << "face " << i << " was not meshed";
            continue;
        }
        const double gap = std::fabs(meshArea(m) - areas[i]) / areas[i];
        if (gap > worst) {
            worst = gap;
            worstFace = i;
        }
        bsp_trimmesh_del(&m);
    }
    std::printf("%s: %zu faces, worst area gap %.3g %% (face %zu)\n", GetParam().path,
                model.faces.size(), 100 * worst, worstFace);
    EXPECT_EQ(failed, 0u);
    EXPECT_LE(worst, kAreaBar) << "face " << worstFace;
}

INSTANTIATE_TEST_SUITE_P(Files, RealFaces, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return fileName(info.param); });

namespace {

// Points a little off the surface above a grid of its parameters: both
// searches must come down on the same foot.
double projectionGap(const SURFACE* s, Handle(Geom_BSplineSurface) twin, int* compared) {
    const double size = sizeOf(s);
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    double worst = 0;
    for (double fu : {0.17, 0.5, 0.83})
        for (double fv : {0.23, 0.61, 0.89}) {
            const double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
            SsPOINT D[20][20];
            bsp_sfdif(s, u, v, 1, 1, D);
            const SsPOINT n = cross(D[1][0], D[0][1]);
            if (!(magvec(n) > 0))
                continue;
            const SsPOINT p = addvec(D[0][0], mulvec(1e-3 * size, unitvec(n)));
            GeomAPI_ProjectPointOnSurf peer(gp_Pnt(p.x, p.y, p.z), twin);
            if (!peer.IsDone() || peer.NbPoints() == 0)
                continue;
            double pu = 0, pv = 0, dist = 0;
            SsPOINT foot;
            EXPECT_EQ(bsp_sfpt_mindistance(s, p, 1e-9, 1e-9, &pu, &pv, &foot, &dist), 1);
            const gp_Pnt q = peer.NearestPoint();
            // Open CASCADE searches the inside only: a foot we find nearer
            // on the boundary is no disagreement.
            if (dist < peer.LowerDistance() - 1e-9 * size)
                continue;
            worst = std::max(worst, gapTo(foot, q.XYZ()) / size);
            ++*compared;
        }
    return worst;
}

} // namespace

TEST(Projection, NearestPointsAgreeWithOpenCascade) {
    std::vector<Surface> table;
    const SsPOINT c{1, -2, 0.5}, axis{0.3, 0.2, 1}, q{4, -2, 0.5};
    table.emplace_back(bsp_sfgen_sphere(&c, &axis, 3, &q));
    table.emplace_back(bsp_sfgen_torus(&c, &axis, 5, 1.2, &q));
    table.emplace_back(bsp_sfgen_cylinder(c, axis, {1, 0, -0.3}, 2, 6, 4.0));
    table.emplace_back(bsp_sfgen_cone(&c, &axis, 5, 0, &q));
    std::mt19937_64 rng(105);
    for (int d = 1; d <= 4; ++d)
        table.push_back(
            randomSurface(rng, d, std::max(1, 4 - d), d % 2 == 0, Knots::Clamped, Knots::Multiple));
    for (const char* file : {"iges/bearing.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + file, &g)) << file;
        for (size_t i = 0; i < g.surfaces.size(); i += 7)
            table.push_back(fromOcct(g.surfaces[i]));
    }
    double worst = 0;
    int compared = 0;
    for (const Surface& s : table) {
        ASSERT_TRUE(s);
        worst = std::max(worst, projectionGap(s.get(), toOcct(s.get()), &compared));
    }
    std::printf("%d feet compared, worst gap %.3g of the size\n", compared, worst);
    EXPECT_GE(compared, 100);
    EXPECT_LE(worst, 1e-9);
}
