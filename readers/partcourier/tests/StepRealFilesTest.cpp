// Every STEP file of the shared data folder through the entry: its result,
// schema, length unit, the faces its walk reaches and the top of its group
// tree.
#include <gtest/gtest.h>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FaceLoops.h"

#include "StepFormatPass.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

struct Row {
    const char* path;
    double lengthScale; // millimetres per unit of the file
    long faces;         // face occurrences the walk reaches
    long leaves;        // groups without groups inside
    const char* roots;  // the document's groups
};

const Row kRows[] = {
    {"step/as1-oc-214-mat.stp", 1.0, 160, 18, "as1"},
    {"step/asm-bolts.step", 1.0, 12, 3, "bracket-assembly"},
    {"step/asm-nested.step", 1.0, 18, 5, "bracket-assembly"},
    {"step/cdsr-component-as-rep2-items-standard.stp", 1.0, 1, 1, "A"},
    {"step/disc-hole-in-outer-sense.stp", 1.0, 1, 1, "Part"},
    {"step/disc-outer-bound-reversed.stp", 1.0, 1, 1, "Part"},
    {"step/hemisphere-great-circle-off-origin.stp", 1.0, 1, 1, "Part"},
    {"step/linkrods.step", 1.0, 37, 1, "Part"},
    {"step/part-inch.step", 25.4, 8, 1, "Part"},
    {"step/plane-sliver-annulus.stp", 1.0, 1, 1, "Part"},
    {"step/screw.step", 1.0, 10, 1, "Part"},
    {"step/sphere-octant-outer-bound-reversed.stp", 1.0, 1, 1, "Part"},
    {"step/torus-patch-bound-clockwise.stp", 1.0, 1, 1, "Part"},
};

long CountLeaves(VcEntity* e) {
    long leaves = 0;
    for (VcEntity* c : steptest::Children(e))
        if (dynamic_cast<VcGroup*>(c))
            leaves += CountLeaves(c);
    return leaves ? leaves : 1;
}

class StepFiles : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(StepFiles, Load) {
    const Row& row = GetParam();
    const std::string path = dvtest::DataPath(row.path).string();
    const dvtest::Opened e = dvtest::Open(&::LoadSTEP, path);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(e.doc->versionText, VcString("AP 214"));
    std::string roots;
    long leaves = 0;
    for (VcEntity* g : steptest::Entities(e.doc.get())) {
        roots += (roots.empty() ? "" : " ") + steptest::NameOf(g);
        leaves += CountLeaves(g);
    }
    EXPECT_EQ(roots, row.roots);
    EXPECT_EQ(leaves, row.leaves);

    auto design = partcourier::p21::Design::Read(path);
    VcFile doc;
    StepLoad load(*design, &doc, nullptr);
    StepReadAP214(load);
    EXPECT_DOUBLE_EQ(load.StepLengthScale, row.lengthScale);
    EXPECT_EQ(load.facesRead, row.faces);
}

// The (u, v) loops of the B-spline faces and of the tori trimmed on their
// NURBS form reach the mesher inside their surfaces' ranges (up to the
// little by which a file's curves may run past an edge).
TEST_P(StepFiles, FaceLoopsLieInTheirSurfacesRanges) {
    const dvtest::Opened e = dvtest::Open(&::LoadSTEP, dvtest::DataPath(GetParam().path).string());
    ASSERT_EQ(e.result, 0);
    const dvtest::LoopReach r = dvtest::LoopReachOutsideRange(e.doc.get());
    EXPECT_LE(r.worst, 1e-3) << r.where << " of " << r.faces;
}

INSTANTIATE_TEST_SUITE_P(Data, StepFiles, ::testing::ValuesIn(kRows), dvtest::RowName<Row>);

TEST(StepFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("step", kRows);
}
