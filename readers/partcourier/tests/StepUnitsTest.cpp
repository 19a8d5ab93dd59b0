// The file's length unit as a scale into millimetres, and its angle unit.
#include <gtest/gtest.h>

#include "StepTestSupport.h"
#include "StepUnits.h"

using namespace partcourier::detail;

namespace {

// A context naming unit #11 (and a radian angle unit), used by a B-rep.
std::string WithLengthUnit(const std::string& units) {
    return units +
           "#12=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
           "#20=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#11,#12)) "
           "REPRESENTATION_CONTEXT('',''));\n"
           "#21=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#20);\n";
}

} // namespace

TEST(StepUnits, LengthUnits) {
    struct Case {
        const char* what;
        const char* units;
        double scale;
        bool noted;
    };
    const Case cases[] = {
        {"millimetre", "#11=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n", 1.0, false},
        {"metre", "#11=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n", 1000.0, false},
        {"centimetre, lower case", "#11=(length_unit() named_unit(*) si_unit(.centi.,.metre.));\n",
         10.0, false},
        {"micrometre", "#11=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MICRO.,.METRE.));\n", 1e-3,
         false},
        {"kilometre", "#11=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.KILO.,.METRE.));\n", 1e6, false},
        {"inch over millimetres",
         "#11=(CONVERSION_BASED_UNIT('INCH',#13) LENGTH_UNIT() NAMED_UNIT(#14));\n"
         "#13=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#15);\n"
         "#14=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
         "#15=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n",
         25.4, false},
        {"foot over an inch over metres",
         "#11=(CONVERSION_BASED_UNIT('FOOT',#13) LENGTH_UNIT() NAMED_UNIT(*));\n"
         "#13=MEASURE_WITH_UNIT(LENGTH_MEASURE(12.),#16);\n"
         "#16=(CONVERSION_BASED_UNIT('INCH',#17) LENGTH_UNIT() NAMED_UNIT(*));\n"
         "#17=LENGTH_MEASURE_WITH_UNIT(0.0254,#15);\n"
         "#15=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n",
         304.8, false},
        {"a factor of no length",
         "#11=(CONVERSION_BASED_UNIT('ZERO',#13) LENGTH_UNIT() NAMED_UNIT(*));\n"
         "#13=LENGTH_MEASURE_WITH_UNIT(0.,#15);\n"
         "#15=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n",
         1.0, true},
        {"a unit that names itself",
         "#11=(CONVERSION_BASED_UNIT('LOOP',#13) LENGTH_UNIT() NAMED_UNIT(*));\n"
         "#13=LENGTH_MEASURE_WITH_UNIT(2.,#11);\n",
         1.0, true},
        {"a metre with an unknown prefix",
         "#11=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.HUGE.,.METRE.));\n", 1.0, true},
        {"no length unit", "#11=(NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT());\n", 1.0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steptest::Loaded f(WithLengthUnit(c.units));
        ASSERT_EQ(f.design->GetStatus(), partcourier::p21::Status::Ok) << f.design->Message();
        f.load.StepLengthScale = -1;
        StepReadLengthUnit(f.load);
        EXPECT_NEAR(f.load.StepLengthScale, c.scale, c.scale * 1e-12);
        EXPECT_EQ(!f.load.Notes().empty(), c.noted);
    }
}

TEST(StepUnits, TheBrepContextDecidesBetweenTwoUnits) {
    // The first context (metres) holds no shape; the B-rep's is in inches.
    steptest::Loaded f("#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n"
                       "#2=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1)) "
                       "REPRESENTATION_CONTEXT('',''));\n"
                       "#3=(CONVERSION_BASED_UNIT('INCH',#4) LENGTH_UNIT() NAMED_UNIT(*));\n"
                       "#4=LENGTH_MEASURE_WITH_UNIT(25.4,#5);\n"
                       "#5=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                       "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#3)) "
                       "REPRESENTATION_CONTEXT('',''));\n"
                       "#7=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#6);\n");
    StepReadLengthUnit(f.load);
    EXPECT_DOUBLE_EQ(f.load.StepLengthScale, 25.4);
    ASSERT_EQ(f.load.Notes().size(), 1u);
    EXPECT_NE(f.load.Notes()[0].find("different length units"), std::string::npos);
}

TEST(StepUnits, DegreesFromAConversionBasedUnit) {
    steptest::Loaded degrees(
        "#1=(CONVERSION_BASED_UNIT('DEGREE',#2) NAMED_UNIT(*) PLANE_ANGLE_UNIT());\n"
        "#2=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#3);\n"
        "#3=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n");
    StepReadAngleUnit(degrees.load);
    EXPECT_EQ(degrees.load.StepAnglesInDegrees, 1);

    steptest::Loaded radians("#3=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
                             "#4=(CONVERSION_BASED_UNIT('INCH',#5) LENGTH_UNIT() NAMED_UNIT(*));\n"
                             "#5=LENGTH_MEASURE_WITH_UNIT(25.4,#3);\n");
    radians.load.StepAnglesInDegrees = 1;
    StepReadAngleUnit(radians.load);
    EXPECT_EQ(radians.load.StepAnglesInDegrees, 0);
}

TEST(StepUnits, RealFiles) {
    // part-inch.step is written in inches; screw.step in millimetres.
    for (const auto& [file, scale] :
         {std::pair{"step/part-inch.step", 25.4}, std::pair{"step/screw.step", 1.0},
          std::pair{"step/as1-oc-214-mat.stp", 1.0}}) {
        SCOPED_TRACE(file);
        auto design = partcourier::p21::Design::Read(std::string(DV_DATA_DIR) + "/" + file);
        VcFile doc;
        StepLoad load(*design, &doc, nullptr);
        StepReadLengthUnit(load);
        EXPECT_DOUBLE_EQ(load.StepLengthScale, scale);
        EXPECT_TRUE(load.Notes().empty());
    }
}
