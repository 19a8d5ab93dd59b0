// The trimming loops of real files from their model-space edge curves: the
// faces of IGES files, read by Open CASCADE, get (u, v) loops made from
// their edges' 3D curves, which the trimmed-surface mesher meshes, with the
// closed-surface mesher on the model-space loops where it fails; and the
// closed-surface mesher alone on every face covers the face's area as Open
// CASCADE integrates it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dvtestkit/DataFiles.h"
#include "OcctFaces.h"
#include "curvanta/closed_mesh.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "curvanta/tessellate.h"
#include "curvanta/trim_loops.h"

namespace {

struct HeapLoops {
    std::vector<VK_CURVE**> loops;
    std::vector<int> last;
    ~HeapLoops() {
        for (size_t l = 0; l < loops.size(); ++l) {
            for (int k = 0; loops[l] && k <= last[l]; ++k) {
                VK_Util_FreeCvArrays(loops[l][k], nullptr);
                std::free(loops[l][k]);
            }
            std::free(loops[l]);
        }
    }
};

// The (u, v) loops of the face from its model-space loops, chained and
// turned as the surface entity does: outer loop counter-clockwise, holes
// clockwise. False unless every loop is made and closed.
// Every curve of the loop starts where the one before it ends.
bool closedLoop(VK_CURVE** loop, int last, const VK_SURFACE* sf) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    for (int k = 0; k <= last; ++k) {
        const VK_CPOINT& e = loop[k]->cpts->data[loop[k]->cpts->last];
        const VK_CPOINT& s = loop[(k + 1) % (last + 1)]->cpts->data[0];
        if (std::fabs(e.x - s.x) > 1e-9 * (u1 - u0) || std::fabs(e.y - s.y) > 1e-9 * (v1 - v0)) {
            return false;
        }
    }
    return true;
}

bool uvLoops(const curvanta_occt::Face& face, VK_SURFACE* sf, HeapLoops& out) {
    double tol, tolU, tolV;
    int flags[4];
    SfCheckBoundary(sf, tol, tolU, tolV, flags);
    int nu, nv;
    double *u, *v;
    VK_POINT* grid;
    SfGetPtforUvInq(sf, 10, &nu, &nv, &u, &v, &grid);
    bool ok = nu > 0;
    for (size_t l = 0; ok && l < face.modelLoops.size(); ++l) {
        std::vector<VK_CURVE*> model = face.modelLoops[l];
        VK_CURVE** loop = nullptr;
        const int last = static_cast<int>(model.size()) - 1;
        ok = MakeUVLoop(last, model.data(), sf, &loop, flags, nu, nv, u, v, grid) == 0;
        out.loops.push_back(loop);
        out.last.push_back(last);
        ok = ok && closedLoop(loop, last, sf);
        if (ok) {
            SortCurveList(last + 1, loop, sf);
            VK_POINT up = {0, 0, 1};
            short orientation = -1;
            if (CheckOrder(last + 1, loop, &up, orientation, nullptr) == 0 &&
                orientation == (l == 0 ? 1 : 0)) {
                MakeReverseLoop(static_cast<short>(last + 1), loop);
            }
        }
    }
    std::free(u);
    std::free(v);
    std::free(grid);
    return ok;
}

// The area of the face's mesh, or -1 when meshing fails.
double mesh(curvanta_occt::Mesher mesher, VK_SURFACE* sf, const std::vector<VK_CURVE**>& loops,
            const std::vector<int>& last, double chordTol, double cellTol, vk_mem* pool) {
    long triangles = 0;
    double area = 0.0;
    return curvanta_occt::MeshLoops(mesher, sf, loops, last, chordTol, cellTol, pool, &triangles,
                                    &area) == 0
               ? area
               : -1.0;
}

class RealLoops : public ::testing::TestWithParam<const char*> {};

TEST_P(RealLoops, ModelSpaceLoopsMesh) {
    curvanta_occt::Model model;
    ASSERT_TRUE(model.Read(std::string(DV_DATA_DIR) + "/" + GetParam()));
    ASSERT_EQ(model.skipped, 0);
    const double deflection = 0.001 * model.diagonal;
    const std::vector<double> theirAreas = model.ExactAreas();
    ASSERT_EQ(theirAreas.size(), model.faces.size());
    int loopsMade = 0, trimmed = 0, fallback = 0, closedAlone = 0, closedSurfaces = 0;
    double ours = 0.0, theirs = 0.0;
    for (size_t f = 0; f < model.faces.size(); ++f) {
        vk_mem pool;
        AssignNULLMem(&pool);
        HeapLoops uv;
        VK_SURFACE* sf = model.CopySurface(f, &pool);
        closedSurfaces += VK_Util_IsSfClosed(sf, 1) || VK_Util_IsSfClosed(sf, 2);
        const bool made = uvLoops(model.faces[f], sf, uv);
        loopsMade += made;
        // A mesh within the deflection of the face may miss the face's area
        // by up to its boundary's length times the deflection.
        double boundary = 0.0;
        for (const auto& l : model.faces[f].modelLoops) {
            for (const VK_CURVE* cv : l) {
                for (int i = 1; i <= cv->cpts->last; ++i) {
                    double d;
                    VK_Util_DistCPtCPt(cv->cpts->data[i], cv->cpts->data[i - 1], &d);
                    boundary += d;
                }
            }
        }
        const double slack = 0.01 * theirAreas[f] + boundary * deflection;
        bool meshed = false;
        if (made) {
            const double area = mesh(TessTrimNurbSf, model.CopySurface(f, &pool), uv.loops, uv.last,
                                     deflection, deflection / 2, &pool);
            meshed = area >= 0.0;
            trimmed += meshed;
            if (meshed) {
                EXPECT_NEAR(area, theirAreas[f], slack)
                    << GetParam() << " face " << f << " from its (u, v) loops";
            }
        }
        std::vector<VK_CURVE**> modelLoops;
        std::vector<int> modelLast;
        for (auto& l : model.faces[f].modelLoops) {
            modelLoops.push_back(l.data());
            modelLast.push_back(static_cast<int>(l.size()) - 1);
        }
        const double area = mesh(TessTrimClosedNurbSf, model.CopySurface(f, &pool), modelLoops,
                                 modelLast, deflection, deflection / 2, &pool);
        if (area >= 0.0) {
            ++closedAlone;
            fallback += !meshed;
            ours += area;
            theirs += theirAreas[f];
            EXPECT_NEAR(area, theirAreas[f], slack) << GetParam() << " face " << f;
        }
        EmptyMemory(&pool);
    }
    const int n = static_cast<int>(model.faces.size());
    std::printf("%s: %d faces (%d on closed surfaces); (u, v) loops from the model-space edges on "
                "%d; the trimmed mesher "
                "meshes %d of them with status 0, the closed-surface mesher %d of the rest; the "
                "closed-surface mesher alone meshes %d faces, area %g against Open CASCADE's %g\n",
                GetParam(), n, closedSurfaces, loopsMade, trimmed, fallback, closedAlone, ours,
                theirs);
    RecordProperty("faces", n);
    RecordProperty("trimmed_status_0", trimmed);
    RecordProperty("closed_fallback_status_0", fallback);
    RecordProperty("closed_alone_status_0", closedAlone);
    EXPECT_EQ(loopsMade, n);
    EXPECT_EQ(trimmed + fallback, n);
    EXPECT_EQ(closedAlone, n);
}

INSTANTIATE_TEST_SUITE_P(Files, RealLoops,
                         ::testing::Values("iges/bearing.iges", "iges/hammer.iges"),
                         dvtest::PathName());

} // namespace
