// The whole road: the trimmed B-spline faces of real files as the viewer's
// own IGES and STEP readers build them, converted to pncurves' records and
// meshed, against Open CASCADE's exact areas of the same faces (found by
// their centres): one bar for every face of every file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CurvantaTwin.h"
#include "PeerChecks.h"
#include "TrimShapes.h"
#include "corvane/VcGroup.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

using namespace pncurves_occt;

namespace {

constexpr double kAreaBar = 0.005;
constexpr double kChord = 1e-4;

struct RealFile {
    const char* path;
    // At least this many B-spline faces (0: the file has none of the
    // reader's B-spline face entities): the file is read whole.
    size_t faces;
};

const RealFile kFiles[] = {
    {"iges/asm-bolts.igs", 4},
    {"iges/bearing.iges", 213},
    {"iges/blanked-bspline-face.igs", 1},
    {"iges/closed-bspline-loop-across-seam.igs", 1},
    {"iges/hammer.iges", 45},
    {"iges/part-inch-brep.igs", 0},
    {"iges/part-mm-brep.igs", 0},
    {"step/as1-oc-214-mat.stp", 70},
    {"step/asm-bolts.step", 0},
    {"step/asm-nested.step", 0},
    {"step/cdsr-component-as-rep2-items-standard.stp", 0},
    {"step/disc-hole-in-outer-sense.stp", 0},
    {"step/disc-outer-bound-reversed.stp", 0},
    {"step/hemisphere-great-circle-off-origin.stp", 0},
    {"step/linkrods.step", 18},
    {"step/part-inch.step", 0},
    {"step/plane-sliver-annulus.stp", 0},
    {"step/screw.step", 3},
    {"step/sphere-octant-outer-bound-reversed.stp", 0},
    {"step/torus-patch-bound-clockwise.stp", 0},
};

void PrintTo(const RealFile& f, std::ostream* os) {
    *os << f.path;
}

void collectFaces(VcList* list, std::vector<VcNurbSf*>& out) {
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (auto* face = dynamic_cast<VcNurbSf*>(e); face && face->surface)
            out.push_back(face);
        else if (e)
            collectFaces(e->GetEntList(), out);
    }
}

// The loop's curves of one list as ours; null when a curve cannot be had.
CVSEQ* sequenceOf(VcList* list) {
    std::vector<Curve> curves;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        VK_CURVE* cv = nullptr;
        if (auto* n = dynamic_cast<VcNurbCv*>(e))
            cv = n->curve ? ::bsp_cvcopy(n->curve) : nullptr;
        else
            cv = VcNurbSf::ConvertToNurbCv(dynamic_cast<VcCurve*>(e));
        if (!cv)
            return nullptr;
        curves.push_back(fromCurvanta(cv));
        ::bsp_cvdel(cv);
    }
    if (curves.empty())
        return nullptr;
    CVSEQ* seq = bsp_cvseq_new(static_cast<int>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i)
        seq->curves[i] = curves[i].release();
    return seq;
}

TRIMLOOP* loopOf(const VcLoop* l) {
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    loop->uvcurves = sequenceOf(l ? l->paramCurves : nullptr);
    loop->xyzcurves = sequenceOf(l ? l->modelCurves : nullptr);
    return loop;
}

Trimmed toTrimmed(const VcNurbSf* f) {
    Trimmed t(bsp_trimsf_new(1 + f->innerCount));
    t->sf = fromCurvanta(f->surface).release();
    t->loops[0] = loopOf(f->outerLoop);
    for (int i = 0; i < f->innerCount; ++i)
        t->loops[1 + i] = loopOf(f->innerLoops[i]);
    return t;
}

// The mesh's area and centre.
double meshCentre(const TRIMMESH* m, SsPOINT* centre) {
    double area = 0;
    SsPOINT sum{0, 0, 0};
    for (int i = 0; i < m->ntri; ++i) {
        SsPOINT p[3];
        for (int c = 0; c < 3; ++c) {
            const double* x = m->xyzpt + 3 * m->tri[3 * i + c];
            p[c] = {x[0], x[1], x[2]};
        }
        const double a = 0.5 * magvec(cross(subvec(p[1], p[0]), subvec(p[2], p[0])));
        area += a;
        sum = addvec(sum, mulvec(a / 3, addvec(addvec(p[0], p[1]), p[2])));
    }
    *centre = mulvec(1 / area, sum);
    return area;
}

class ReaderFaces : public ::testing::TestWithParam<RealFile> {};

} // namespace

TEST_P(ReaderFaces, MeshesCoverOpenCascadesAreas) {
    const std::string path = dvtest::DataPath(GetParam().path).string();
    std::vector<FaceMass> peer;
    double diagonal = 0;
    ASSERT_TRUE(readFaceMasses(path, &peer, &diagonal));
    const dvtest::Loaded l = dvtest::LoadFile(path);
    ASSERT_EQ(l.result, 0);
    std::vector<VcNurbSf*> faces;
    collectFaces(l.First()->entList, faces);
    ASSERT_GE(faces.size(), GetParam().faces);
    double worst = 0;
    size_t worstFace = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
        Trimmed t = toTrimmed(faces[i]);
        ASSERT_TRUE(t->loops[0]->uvcurves) << "face " << i << " has no (u, v) loop";
        const BOX box = bsp_trimsf_loopbox(t.get());
        const double size =
            pncurves::dist_ptpt({box.xmin, box.ymin, box.zmin}, {box.xmax, box.ymax, box.zmax});
        TRIMMESH* m = nullptr;
        if (!bsp_trimsf_facet(t.get(), kChord * size, &m)) {
            ADD_FAILURE() << "face " << i << " was not meshed";
            continue;
        }
        SsPOINT centre;
        const double area = meshCentre(m, &centre);
        bsp_trimmesh_del(&m);
        // The same face of Open CASCADE's reading: the one whose centre lies
        // nearest (faces of one surface lie apart).
        size_t match = 0;
        double nearest = 1e300;
        for (size_t j = 0; j < peer.size(); ++j) {
            const double d = pncurves::dist_ptpt(centre, peer[j].centre);
            if (d < nearest) {
                nearest = d;
                match = j;
            }
        }
        EXPECT_LE(nearest, 1e-3 * diagonal) << "face " << i << ": no face of Open CASCADE's there";
        const double gap = std::fabs(area - peer[match].area) / peer[match].area;
        if (gap > worst) {
            worst = gap;
            worstFace = i;
        }
    }
    std::printf("%s: %zu faces, worst area gap %.3g %% (face %zu)\n", GetParam().path, faces.size(),
                100 * worst, worstFace);
    EXPECT_LE(worst, kAreaBar) << "face " << worstFace;
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderFaces, ::testing::ValuesIn(kFiles),
                         dvtest::RowName<RealFile>);

TEST(ReaderFaces, EveryFileHasARow) {
    for (const std::string folder : {"iges", "step"}) {
        std::vector<std::string> paths;
        for (const RealFile& f : kFiles)
            if (std::string(f.path).rfind(folder + "/", 0) == 0)
                paths.push_back(f.path);
        dvtest::ExpectPathsCover(folder, paths);
    }
}

// Trimmed faces made here: a torus face with a hole, with a hundred holes,
// with a hole whose box diagonal runs along its side (no seed from it), and
// an untrimmed sphere; each against Open CASCADE's area of the same face.
TEST(TrimmedFaces, MeshesCoverOpenCascadesAreas) {
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, q{1, 0, 0};
    auto torus = [&] { return bsp_sfgen_torus(&c, &up, 4, 1.5, &q); };
    const std::vector<SsPOINT> outer{{0.1, 0.2, 0}, {0.6, 0.2, 0}, {0.6, 0.7, 0}, {0.1, 0.7, 0}};
    std::vector<std::array<double, 3>> hundred;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            hundred.push_back({0.14 + 0.036 * i, 0.24 + 0.036 * j, 0.012});
    std::vector<Trimmed> faces;
    faces.push_back(trimmedFace(torus(), outer, {{0.35, 0.45, 0.12}}));
    faces.push_back(trimmedFace(torus(), outer, hundred));
    faces.push_back(trimmedFace(torus(), outer));
    bsp_trimsf_insert_innerloop(
        faces.back().get(),
        polygonLoop(faces.back()->sf, {{0.2, 0.3, 0}, {0.5, 0.3, 0}, {0.5, 0.6, 0}}));
    SURFACE* sphere = bsp_sfgen_sphere(&c, &up, 2, &q);
    faces.push_back(trimmedFace(sphere, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    for (size_t i = 0; i < faces.size(); ++i) {
        const double exact = occtFaceArea(faces[i].get());
        ASSERT_GT(exact, 0) << "face " << i;
        const BOX box = bsp_trimsf_loopbox(faces[i].get());
        TRIMMESH* m = nullptr;
        ASSERT_EQ(bsp_trimsf_facet(faces[i].get(),
                                   kChord * pncurves::dist_ptpt({box.xmin, box.ymin, box.zmin},
                                                                {box.xmax, box.ymax, box.zmax}),
                                   &m),
                  1)
            << "face " << i;
        EXPECT_NEAR(meshArea(m), exact, kAreaBar * exact) << "face " << i;
        bsp_trimmesh_del(&m);
    }
    // The sphere's whole area, for the peer's face too.
    EXPECT_NEAR(occtFaceArea(faces.back().get()), 16 * 3.14159265358979324, 1e-6);
}
