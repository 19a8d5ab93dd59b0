// The reader against Open CASCADE's reading of the same files (test-only):
// every face occurrence reached, and every part placed where Open CASCADE
// places its solid.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>

#include "dvtestkit/OcctPeerShape.h"
#include "dvtestkit/DataFiles.h"

#include "StepFormatPass.h"
#include "StepPoints.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

// A placement as its 3 by 4 matrix, row-vector form (rows x, y, z axes,
// then the origin).
using Placement = std::array<double, 12>;

struct Reading {
    bool read = false;
    long faces = 0;
    std::vector<Placement> solids;
    double diagonal = 0.0;
    Bnd_Box vertices; // the box of the shape's vertices, placed
};

// Open CASCADE keeps blocks of its own to the end of the process: what it
// allocates here is not the reader's to free, so the leak check leaves it
// out.
class OcctAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    OcctAllocations() {
        __lsan_disable();
    }
    ~OcctAllocations() {
        __lsan_enable();
    }
#else
    OcctAllocations() = default;
#endif
    OcctAllocations(const OcctAllocations&) = delete;
    OcctAllocations& operator=(const OcctAllocations&) = delete;
};

Reading ReadWithOcct(const std::string& path) {
    [[maybe_unused]] const OcctAllocations untracked;
    Reading r;
    STEPControl_Reader reader;
    TopoDS_Shape shape;
    if (!occtpeer::ReadShape(reader, path, shape))
        return r;
    r.read = true;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++r.faces;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
        const gp_Trsf t = e.Current().Location().Transformation();
        Placement p{};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p[3 * row + col] = t.Value(col + 1, row + 1); // axis row = matrix column
        for (int col = 0; col < 3; ++col)
            p[9 + col] = t.Value(col + 1, 4);
        r.solids.push_back(p);
    }
    for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
        r.vertices.Add(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())));
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (!box.IsVoid())
        r.diagonal = std::sqrt(box.SquareExtent());
    return r;
}

void Leaves(VcEntity* e, const VcTMat& above, std::vector<Placement>& out) {
    const VcTMat world = e->tmat * above;
    bool inner = false;
    for (VcEntity* c : steptest::Children(e))
        if (dynamic_cast<VcGroup*>(c)) {
            inner = true;
            Leaves(c, world, out);
        }
    if (!inner) {
        Placement p{};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                p[3 * row + col] = world.m[4 * row + col];
        out.push_back(p);
    }
}

void Sort(std::vector<Placement>& v, double tol) {
    // Ordered by origin, rounded to the tolerance so near-equal ones sort
    // alike.
    std::sort(v.begin(), v.end(), [tol](const Placement& a, const Placement& b) {
        for (int i : {9, 10, 11, 0, 1, 2, 3, 4, 5}) {
            const double x = std::round(a[i] / tol), y = std::round(b[i] / tol);
            if (x != y)
                return x < y;
        }
        return false;
    });
}

void Compare(const std::string& relative) {
    SCOPED_TRACE(relative);
    const std::string path = dvtest::DataPath(relative).string();
    const Reading occt = ReadWithOcct(path);
    ASSERT_TRUE(occt.read);

    auto design = partcourier::p21::Design::Read(path);
    VcFile doc;
    StepLoad load(*design, &doc, nullptr);
    StepReadAP214(load);
    EXPECT_EQ(load.facesRead, occt.faces);

    if (design->CountOf(partcourier::p21::type::next_assembly_usage_occurrence) == 0) {
        // One part: its vertices, in the file's length unit scaled to
        // millimetres, span the box Open CASCADE's vertices span.
        ASSERT_FALSE(occt.vertices.IsVoid());
        Bnd_Box ours;
        for (const partcourier::p21::Instance* v :
             design->Instances(partcourier::p21::type::vertex_point)) {
            const VcPoint3D p = StepVertexPoint(load, v);
            ours.Add(gp_Pnt(p.x, p.y, p.z));
        }
        double a[6], b[6];
        ours.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
        occt.vertices.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
        const double tol = 1e-6 * std::max(std::sqrt(occt.vertices.SquareExtent()), 1.0);
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(a[k], b[k], tol) << k;
        return;
    }
    std::vector<Placement> ours;
    for (VcEntity* e : steptest::Entities(&doc))
        Leaves(e, VcTMat(), ours);
    std::vector<Placement> theirs = occt.solids;
    ASSERT_EQ(ours.size(), theirs.size());
    const double tol = 1e-6 * std::max(occt.diagonal, 1.0);
    Sort(ours, tol);
    Sort(theirs, tol);
    for (std::size_t i = 0; i < ours.size(); ++i)
        for (int k = 0; k < 12; ++k)
            EXPECT_NEAR(ours[i][k], theirs[i][k], k >= 9 ? tol : 1e-9) << i << " " << k;
}

} // namespace

class StepOcct : public ::testing::TestWithParam<std::string> {};

TEST_P(StepOcct, FacesAndPlacements) {
    Compare(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, StepOcct, ::testing::ValuesIn(dvtest::DataFiles("step")),
                         [](const auto& info) { return dvtest::Identifier(info.param); });

// The large files, run by hand (--gtest_also_run_disabled_tests): each
// takes Open CASCADE several seconds.
TEST(StepOcctBig, DISABLED_FacesAndPlacements) {
    for (const std::string& file : dvtest::DataFiles("big"))
        if (file.ends_with(".step"))
            Compare(file);
}
