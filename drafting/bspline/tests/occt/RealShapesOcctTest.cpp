// The B-spline surfaces and curves of real files (as Open CASCADE reads
// them) through pncurves: evaluation, derivatives, curvatures, knot
// insertion, splitting and Bezier pieces against Open CASCADE, one bar for
// every record of every file.
#include <gtest/gtest.h>

#include "PeerChecks.h"

using namespace pncurves_occt;

namespace {

// Reads each listed file, turns every B-spline curve and surface into our form with fromOcct, and
// runs the gap functions of PeerChecks.h on it. The largest gap of each kind is kept over the
// whole file and compared with its bar once at the end. A failure therefore names the file and the
// kind of operation, not the record.
struct RealFile {
    const char* path;
    // At least this many B-spline surfaces and curves: the file is read whole.
    size_t surfaces, curves;
};

const RealFile kFiles[] = {
    {"iges/bearing.iges", 213, 913},
    {"iges/hammer.iges", 45, 208},
    {"step/linkrods.step", 18, 32},
    {"step/screw.step", 0, 7},
};

class RealShapes : public ::testing::TestWithParam<RealFile> {};

// Test names may hold only letters, digits and underscores, so "iges/bearing.iges" becomes
// "iges_bearing_iges". The cast matters because isalnum is undefined for negative char values.
std::string fileName(const RealFile& f) {
    std::string s = f.path;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

void PrintTo(const RealFile& f, std::ostream* os) {
    *os << f.path;
}

} // namespace

TEST_P(RealShapes, AgreeWithOpenCascade) {
    RealGeometry g;
    ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + GetParam().path, &g));
    EXPECT_GE(g.surfaces.size(), GetParam().surfaces);
    EXPECT_GE(g.curves.size(), GetParam().curves);
    double eval = 0, curv = 0, ins = 0, split = 0, bez = 0;
    for (const Handle(Geom_BSplineCurve) & occ : g.curves) {
        Curve c = fromOcct(occ);
        // An invalid record ends the test for the whole file, before the bars below are reached.
        ASSERT_EQ(bsp_cvcheck(c.get()), 1);
        // The peer is rebuilt from our copy rather than taken from the file, so whatever the
        // conversion changes reaches both sides and does not count as a gap.
        Handle(Geom_BSplineCurve) twin = toOcct(c.get());
        const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
        eval = std::max(eval, curveEvaluationGap(c.get(), twin));
        curv = std::max(curv, curveCurvatureGap(c.get(), twin));
        // These parameters may fall on a knot: a cubic with a simple knot at 0.5 gets it inserted
        // 3 - 1 = 2 more times.
        for (double f : {0.23, 0.5, 0.91}) {
            ins = std::max(ins, curveInsertionGap(c.get(), twin, lo + f * (hi - lo)));
            split = std::max(split, curveSplitGap(c.get(), twin, lo + f * (hi - lo)));
        }
        bez = std::max(bez, curveBezierGap(c.get(), twin));
    }
    for (const Handle(Geom_BSplineSurface) & occ : g.surfaces) {
        Surface s = fromOcct(occ);
        ASSERT_EQ(bsp_sfcheck(s.get()), 1);
        Handle(Geom_BSplineSurface) twin = toOcct(s.get());
        // Each call overwrites its curvature output, so it goes to a local first and is then
        // folded into the file's maximum.
        double c = 0;
        eval = std::max(eval, surfaceEvaluationGap(s.get(), twin, &c));
        curv = std::max(curv, c);
        for (bool inU : {true, false}) {
            const double* K = inU ? s->uknot : s->vknot;
            const int n = inU ? s->nu : s->nv, k = inU ? s->ku : s->kv;
            ins =
                std::max(ins, surfaceInsertionGap(s.get(), twin, inU, 0.4 * K[k - 1] + 0.6 * K[n]));
        }
        bez = std::max(bez, surfaceBezierGap(s.get(), twin));
    }
    EXPECT_LE(eval, kBar);
    EXPECT_LE(curv, kCurvatureBar);
    EXPECT_LE(ins, kBar);
    EXPECT_LE(split, kBar);
    EXPECT_LE(bez, kBar);
}

INSTANTIATE_TEST_SUITE_P(Files, RealShapes, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return fileName(info.param); });
