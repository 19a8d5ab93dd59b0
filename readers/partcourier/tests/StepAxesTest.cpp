// The placement functions: the axes the standard's functions give, their
// indeterminate cases, and placement matrices read from a file.
#include <gtest/gtest.h>

#include <cmath>

#include "StepAxes.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

constexpr double kTol = 1e-12;

void ExpectDirection(const OptDirection& d, double x, double y, double z) {
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->count, 3);
    EXPECT_NEAR(d->ratios[0], x, kTol);
    EXPECT_NEAR(d->ratios[1], y, kTol);
    EXPECT_NEAR(d->ratios[2], z, kTol);
}

OptDirection D(double x, double y, double z) {
    return MakeDirection(x, y, z);
}
OptDirection D(double x, double y) {
    return MakeDirection(x, y);
}

} // namespace

TEST(StepAxes, BuildAxes) {
    struct Case {
        const char* what;
        OptDirection axis, ref;
        double x[3], y[3], z[3];
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"no axis, no reference", std::nullopt, std::nullopt, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"axis along x", D(2, 0, 0), std::nullopt, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"axis along -x", D(-1, 0, 0), std::nullopt, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        {"reference made square", D(0, 0, 3), D(1, 1, 1), {s, s, 0}, {-s, s, 0}, {0, 0, 1}},
        {"turned 30 degrees",
         D(0, 0, 1),
         D(std::cos(M_PI / 6), std::sin(M_PI / 6), 0),
         {std::cos(M_PI / 6), std::sin(M_PI / 6), 0},
         {-std::sin(M_PI / 6), std::cos(M_PI / 6), 0},
         {0, 0, 1}},
        {"zero axis counts as none", D(0, 0, 0), std::nullopt, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StepAxisList axes = build_axes(c.axis, c.ref);
        ASSERT_EQ(axes.count, 3);
        ExpectDirection(axes.axes[0], c.x[0], c.x[1], c.x[2]);
        ExpectDirection(axes.axes[1], c.y[0], c.y[1], c.y[2]);
        ExpectDirection(axes.axes[2], c.z[0], c.z[1], c.z[2]);
    }
}

TEST(StepAxes, IndeterminateResults) {
    // A reference parallel to the axis gives no x axis, and so no y axis.
    const StepAxisList parallel = build_axes(D(0, 0, 1), D(0, 0, -5));
    EXPECT_FALSE(parallel.axes[0].has_value());
    EXPECT_FALSE(parallel.axes[1].has_value());
    ExpectDirection(parallel.axes[2], 0, 0, 1);
    EXPECT_FALSE(first_proj_axis(D(0, 0, 1), D(0, 0, 2)).has_value());
    EXPECT_FALSE(first_proj_axis(D(0, 0, 1), D(1, 0)).has_value());
    EXPECT_FALSE(first_proj_axis(std::nullopt, D(1, 0, 0)).has_value());

    EXPECT_EQ(dot_product(D(1, 0), D(1, 0, 0)), 0.0);
    EXPECT_EQ(dot_product(std::nullopt, D(1, 0, 0)), 0.0);
    EXPECT_FALSE(cross_product(D(1, 0), D(0, 1)).has_value());
    EXPECT_FALSE(normalise(D(0, 0, 0)).has_value());
    EXPECT_FALSE(normalise(OptDirection(StepDirection{})).has_value());
    EXPECT_FALSE(normalise(OptVector(StepVector{MakeDirection(1, 0, 0), 0.0})).has_value());
    EXPECT_FALSE(vector_difference(D(1, 0), scalar_times_vector(1.0, D(1, 0, 0))).has_value());
    EXPECT_FALSE(orthogonal_complement(D(1, 0, 0)).has_value());
}

TEST(StepAxes, VectorFunctions) {
    EXPECT_NEAR(dot_product(D(2, 0, 0), D(1, 1, 0)), std::sqrt(0.5), kTol);

    const OptVector c = cross_product(D(2, 0, 0), D(0, 3, 0));
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->magnitude, 1.0, kTol);
    ExpectDirection(c->orientation, 0, 0, 1);
    // Parallel arguments: the first argument with magnitude 0.
    const OptVector p = cross_product(D(2, 0, 0), D(-1, 0, 0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->magnitude, 0.0);
    ExpectDirection(p->orientation, 2, 0, 0);

    const OptVector negative = scalar_times_vector(-2.0, D(0, 4, 0));
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->magnitude, 2.0);
    ExpectDirection(negative->orientation, 0, -1, 0);

    // A direction counts as a unit vector, a vector as its magnitude.
    const OptVector d = vector_difference(D(3, 0, 0), scalar_times_vector(0.5, D(1, 0, 0)));
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->magnitude, 0.5, kTol);
    ExpectDirection(d->orientation, 0.5, 0, 0);

    const double a[3] = {1, 2, 3};
    const double b[3] = {4, 6, 3};
    EXPECT_EQ(StepPointDistance(a, b), 5.0);
}

TEST(StepAxes, TwoDimensionalAxes) {
    const StepAxisList none = build_2axes(std::nullopt);
    ASSERT_EQ(none.count, 2);
    EXPECT_EQ(none.axes[0]->ratios[0], 1.0);
    EXPECT_EQ(none.axes[1]->ratios[1], 1.0);
    const StepAxisList turned = build_2axes(D(0, 2));
    EXPECT_NEAR(turned.axes[0]->ratios[1], 1.0, kTol);
    EXPECT_NEAR(turned.axes[1]->ratios[0], -1.0, kTol);

    // base_axis in 2D: axis2 turns the second axis to its side; axis2
    // alone gives the first axis as its complement turned round.
    const StepAxisList flipped = base_axis(2, D(1, 0), D(0, -1), std::nullopt);
    EXPECT_NEAR(flipped.axes[1]->ratios[1], -1.0, kTol);
    const StepAxisList second = base_axis(2, std::nullopt, D(0, 1), std::nullopt);
    EXPECT_NEAR(second.axes[0]->ratios[0], 1.0, kTol);
    EXPECT_NEAR(second.axes[1]->ratios[1], 1.0, kTol);
    // In 3D the y axis is axis2 made square to z and x.
    const StepAxisList three = base_axis(3, D(1, 0, 0), D(1, 1, 1), D(0, 0, 2));
    ExpectDirection(three.axes[0], 1, 0, 0);
    ExpectDirection(three.axes[1], 0, 1, 0);
    ExpectDirection(three.axes[2], 0, 0, 1);
}

TEST(StepAxes, PlacementMatrixFromTheFile) {
    steptest::Loaded f("#1=CARTESIAN_POINT('',(10.,20.,30.));\n"
                       "#2=DIRECTION('',(0.,0.,2.));\n"
                       "#3=DIRECTION('',(0.,1.,0.));\n"
                       "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
                       "#5=AXIS2_PLACEMENT_3D('',#1,#2,#2);\n"
                       "#6=AXIS2_PLACEMENT_2D('',#1,#3);\n"
                       "#7=CARTESIAN_POINT('',(1.E308,0.,0.));\n"
                       "#8=AXIS2_PLACEMENT_3D('',#7,#2,#3);\n");
    f.load.StepLengthScale = 25.4;
    const VcTMat m = StepPlacementMatrix(f.load, f.At(4));
    const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 254, 508, 762, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected[i], 1e-9) << i;
    // The file's own directions stay as they are.
    EXPECT_EQ(f.At(2)->GetList("direction_ratios").GetReal(2), 2.0);

    // A reference parallel to the axis: the axes of a placement without one.
    const VcTMat parallel = StepPlacementMatrix(f.load, f.At(5));
    EXPECT_EQ(parallel.m[0], 1.0);
    EXPECT_EQ(parallel.m[5], 1.0);
    EXPECT_EQ(parallel.m[12], 254.0);
    // Anything else is the identity.
    EXPECT_EQ(StepPlacementMatrix(f.load, f.At(6)).IsIdentity(), 1);
    EXPECT_EQ(StepPlacementMatrix(f.load, nullptr).IsIdentity(), 1);
    // A location that is no number in millimetres moves nothing.
    EXPECT_TRUE(f.load.Notes().empty());
    EXPECT_EQ(StepPlacementMatrix(f.load, f.At(8)).IsIdentity(), 1);
    EXPECT_EQ(f.load.Notes().size(), 1u);
}
