// Model-space elements through the seam: each kind converts into the
// entity, box and values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "CatTestModel.h"
#include "corvane/VcGroup.h"
#include "curvanta/types.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPowerCv.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"

using namespace aerofold::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

VcMinMax Box(VcEntity* e) {
    VcMinMax b;
    e->GetMBox(&b);
    return b;
}

void ExpectBox(VcEntity* e, VcPoint3D lo, VcPoint3D hi, double tol = 1e-6) {
    const VcMinMax b = Box(e);
    EXPECT_NEAR(b.min.x, lo.x, tol);
    EXPECT_NEAR(b.min.y, lo.y, tol);
    EXPECT_NEAR(b.min.z, lo.z, tol);
    EXPECT_NEAR(b.max.x, hi.x, tol);
    EXPECT_NEAR(b.max.y, hi.y, tol);
    EXPECT_NEAR(b.max.z, hi.z, tol);
}

} // namespace

// Six elements go in and four entities come out: the conic of value 1.5 is reported as a
// hyperbola, and the parabola of size 0 cannot be built. The order of the list follows the order
// of the elements, which the indexes below rely on.
TEST(Cat3D, LinesAndConics) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // The values after the data are layer 3, colour index 4 and line type code 0x20; the checks
    // below expect them as layer 3, 0xFF0000 and line type 1.
    a->Element({2, Line3DData(*a, 1, 0, 0, 2, 0, 0), 3, 4, 0x20, 0, 0, 1, "axis"});
    a->Element({3, ConicData(*a, 0, 2, kPi / 2, 0, kPi / 2)});
    a->Element({3, ConicData(*a, 0.6, 5, kPi / 2, 0, 2 * kPi)});
    a->Element({3, ConicData(*a, 1.0, 1, 0, -1, 1)});
    a->Element({3, ConicData(*a, 1.5, 1, 0, -1, 1)});
    a->Element({3, ConicData(*a, 1.0, 0, 0, -1, 1)}); // a parabola of no size
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    // The size is asserted, not just expected, because the entries are indexed right after it.
    ASSERT_EQ(e.size(), 4u);

    // An inch model: (1, 0, 0)-(2, 0, 0) inches in millimetres.
    auto* line = dynamic_cast<Vc3DLine*>(e[0]);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->startPt.x, 25.4);
    EXPECT_DOUBLE_EQ(line->endPt.x, 50.8);
    EXPECT_EQ(line->layer, 3);
    EXPECT_EQ(line->attrib.color, 0xFF0000u) << "colour index 4 is blue (red in the low byte)";
    EXPECT_EQ(line->attrib.lineType, 1);
    char name[256] = {};
    line->GetEntName(name);
    EXPECT_STREQ(name, "axis");

    // The quarter circle from the direction v to -u, radius 2 inches.
    auto* arc = dynamic_cast<Vc3DArc*>(e[1]);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius, 50.8, 1e-9);
    // Rotation pi/2 shifts the range 0 to pi/2 by a quarter turn, so the arc starts at (0, 50.8)
    // and ends at (-50.8, 0), with 2 * 25.4 = 50.8.
    const VcPoint3D s = arc->PointAt(arc->startAngle), t = arc->PointAt(arc->endAngle);
    EXPECT_NEAR(s.y, 50.8, 1e-9);
    EXPECT_NEAR(t.x, -50.8, 1e-9);

    // rotation pi/2 lays the major axis along v.
    auto* ellipse = dynamic_cast<Vc3DEllipse*>(e[2]);
    ASSERT_TRUE(ellipse);
    // The major radius is 5 * 25.4 = 127. With eccentricity 0.6 the minor one is 127 * sqrt(1 -
    // 0.36) = 127 * 0.8 = 101.6.
    EXPECT_NEAR(ellipse->majorRadius, 127, 1e-9);
    EXPECT_NEAR(ellipse->minorRadius, 127 * 0.8, 1e-9);
    EXPECT_NEAR(ellipse->xAxis.y, 1, 1e-12);

    EXPECT_TRUE(dynamic_cast<VcNurbCv*>(e[3])) << "a parabola";
    EXPECT_NE(l.trace.find("hyperbolas"), std::string::npos) << l.trace;
    // The count of 1 also shows that the parabola of size 1 was not reported.
    EXPECT_NE(l.trace.find("parabolic 3D conics the NURBS kernel cannot build: 1"),
              std::string::npos)
        << l.trace;
}

// The start parameter cuts only the first segment and the end parameter only the last; segments
// between them keep 0 to 1. A single segment is both first and last and so takes both cuts. One
// segment record is used three times, so only the ranges can differ.
TEST(Cat3D, CompositeCurveSegmentRanges) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    const CatAddress seg = Segment3D(*a, {0, 1}, {0, 0}, {0, 0});
    a->Element({4, CompositeData(*a, 0.25, 0.75, {seg, seg, seg})});
    a->Element({4, CompositeData(*a, 0.25, 0.75, {seg})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    ASSERT_EQ(e.size(), 2u);
    // Collects the parameter range of each child in list order, so a wrong order fails the
    // comparison as well as a wrong cut.
    auto ranges = [](VcEntity* g) {
        std::vector<std::pair<double, double>> r;
        VgForEach<VcPowerCv>(static_cast<VcGroup*>(g)->children, [&](VcPowerCv* c) {
            r.emplace_back(c->polynomial->t0, c->polynomial->t1);
        });
        return r;
    };
    using R = std::vector<std::pair<double, double>>;
    EXPECT_EQ(ranges(e[0]), (R{{0.25, 1}, {0, 1}, {0, 0.75}}));
    EXPECT_EQ(ranges(e[1]), (R{{0.25, 0.75}}));
}

// Covers a grid of polynomial patches joined into one surface, a plane cut by an outer loop, and a
// plane without a loop that has to be left out. The model is not in inches, so the expected values
// are the record values.
TEST(Cat3D, PowerPatchGridAndTrimmedPlane) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // 2 by 3 bilinear patches of the plane z = 0: x = i + s, y = j + t.
    std::vector<CatAddress> patches;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            // Only the constant and the two linear coefficients are set. For x they are i, 1, 0,
            // giving i + s; for y they are j, 0, 1, giving j + t; for z all are 0.
            auto table = [&](double c00, double c10, double c01) {
                // Rows b (v power), positions a (u power).
                return a->Addresses({a->Doubles({c00, c10}), a->Doubles({c01, 0})});
            };
            // j runs fastest, so the patches lie in the list row by row: (0, 0), (0, 1), (0, 2),
            // (1, 0) and so on.
            patches.push_back(a->Add(Rec(20)
                                         .I16(2, 2)
                                         .I16(4, 2)
                                         .Ptr(8, table(i, 1, 0))
                                         .Ptr(12, table(j, 0, 1))
                                         .Ptr(16, table(0, 0, 0))));
        }
    a->Element({5, a->Add(Rec(12).I16(2, 2).I16(4, 3).Ptr(8, a->Addresses(patches)))});
    // The outer loop spans u 0..10 and v 0..5.
    a->Element({6, TrimmedPlaneData(*a, {RectangleGroup(*a, 0, 0, 10, 5)})});
    // A trimmed plane without outer groups is left out with a message.
    a->Element({6, TrimmedPlaneData(*a, {})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    ASSERT_EQ(e.size(), 2u) << l.trace;
    auto* patch = dynamic_cast<VcNurbSf*>(e[0]);
    ASSERT_TRUE(patch && patch->surface);
    const VK_SURFACE* s = patch->surface;
    EXPECT_DOUBLE_EQ(s->knotsU->data[0], 0);
    // Each patch adds one unit to the knot range, so 2 patches along u end at 2 and 3 along v end
    // at 3.
    EXPECT_DOUBLE_EQ(s->knotsU->data[s->knotsU->last], 2);
    EXPECT_DOUBLE_EQ(s->knotsV->data[0], 0);
    EXPECT_DOUBLE_EQ(s->knotsV->data[s->knotsV->last], 3);

    auto* plane = dynamic_cast<VcNurbSf*>(e[1]);
    ASSERT_TRUE(plane && plane->surface);
    const VK_SURFACE* p = plane->surface;
    // The plane reaches past the loop by a fifth of its span on each side: 10 / 5 = 2 gives -2 to
    // 12 in u, and 5 / 5 = 1 gives -1 to 6 in v.
    EXPECT_DOUBLE_EQ(p->knotsU->data[0], -2);
    EXPECT_DOUBLE_EQ(p->knotsU->data[p->knotsU->last], 12);
    EXPECT_DOUBLE_EQ(p->knotsV->data[0], -1);
    EXPECT_DOUBLE_EQ(p->knotsV->data[p->knotsV->last], 6);
    ASSERT_TRUE(plane->outerLoop && plane->outerLoop->paramCurves);
    // One parameter curve is expected for each side of the rectangle.
    EXPECT_EQ(plane->outerLoop->paramCurves->GetSize(), 4);
    EXPECT_NE(l.trace.find("trimmed planes without an outer loop: 1"), std::string::npos)
        << l.trace;
}

// The segment's own polynomials start at 0 in both directions, and its record names patch 1, 2.
// The first control point must therefore be (1, 2): the patch numbers are added to the local
// values.
TEST(Cat3D, TrimSegmentsMoveIntoTheirPatch) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    const CatAddress seg = TrimSegment(*a, 1, 2, 0, 1, 0, 0);
    a->Element({6, TrimmedPlaneData(*a, {TrimGroup(*a, {seg})})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    // at(0) throws when the load made no entity, so the test fails there instead of reading past
    // an empty vector.
    auto* sf = dynamic_cast<VcNurbSf*>(Entities(l.doc->list3D).at(0));
    ASSERT_TRUE(sf && sf->outerLoop);
    auto* cv = static_cast<VcNurbCv*>(sf->outerLoop->paramCurves->GetHead());
    const VK_CPOINT& first = cv->curve->cpts->data[0];
    EXPECT_DOUBLE_EQ(first.x, 1);
    EXPECT_DOUBLE_EQ(first.y, 2);
}

// Checks a 3D text and a member group in an inch model. The text record holds three doubles, its
// position, in bytes 0 to 23 and the address of its string at 24.
TEST(Cat3D, TextsAndCurveGroups) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    a->Element({41, a->Add(Rec(28).P3(0, 1, 2, 3).Ptr(24, a->Text("DATUM A")))});
    // A CCV of a line and a curve of one segment.
    const CatAddress curve = CompositeData(*a, 0, 1, {Segment3D(*a, {0, 1}, {0, 0}, {0, 0})});
    // The second list gives the type of each member, 2 for the line and 4 for the curve; the 5 at
    // the end is the element's colour index.
    a->Element({44, MemberTable(*a, {Line3DData(*a, 0, 0, 0, 0, 1, 0), curve}, {2, 4}), 0, 5});
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    ASSERT_EQ(e.size(), 2u);
    auto* text = dynamic_cast<Vc3DText*>(e[0]);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->GetString(), "DATUM A");
    EXPECT_DOUBLE_EQ(text->GetOrgPt().z, 3 * 25.4) << "placed at the position in millimetres";
    // Element type 44 takes the third of the consecutive group types that start at type 42.
    EXPECT_EQ(e[1]->GetEntType(), 342);
    // Both members must arrive; if either were dropped the group would hold fewer than 2.
    EXPECT_EQ(static_cast<VcGroup*>(e[1])->GetNum(), 2);
    EXPECT_EQ(e[1]->attrib.color, 0x00FFFFu) << "colour index 5 is yellow";
}
