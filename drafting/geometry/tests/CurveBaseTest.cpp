#include "GeTestUtil.h"

#include <memory>
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"

namespace {

// Deletes the pieces a split added (pieces[0] is the curve split).
void FreePieces(PnGeCurve** pieces, int count) {
    for (int i = 1; i < count; ++i)
        delete pieces[i];
}

TEST(PnGeCurve, BaseDefaults) {
    PnGeCurve c;
    const PnGeCurve other;
    PnGePoint p(1, 2, 3), q(4, 5, 6);
    double d = 7.0;
    PnGeVector v;
    EXPECT_EQ(c.IsKindOf(kPeUndefinedEnt), 0);
    EXPECT_EQ(c.EntType(), kPeUndefinedEnt);
    EXPECT_EQ(c._EntType(), -1);
    EXPECT_EQ(c == other, 0);
    EXPECT_EQ(c != other, 0);
    EXPECT_EQ(c.IsEqualTo(other, 1.0), 0);
    EXPECT_EQ(c.Xform(PnGeMatrix()), nullptr);
    EXPECT_PT_NEAR(c.StartPt(), PnGePoint::kOrigin, 0.0);
    EXPECT_PT_NEAR(c.PointAtParam(0.5), PnGePoint::kOrigin, 0.0);
    EXPECT_EQ(c.GetStartTangent(v), 0);
    EXPECT_EQ(c.ParamAtPoint(p, d, 1e-7), -1);
    EXPECT_DOUBLE_EQ(c.DistanceTo(p, 1e-7), -1.0);
    EXPECT_DOUBLE_EQ(c.DistanceTo(other, 1e-7), -1.0);
    EXPECT_DOUBLE_EQ(c.DistanceTo(p, q, 1e-7), -1.0);
    EXPECT_DOUBLE_EQ(c.Length(), 1.0);
    EXPECT_DOUBLE_EQ(c.Area(&d, &d, 1, 1.0), 0.0);
    EXPECT_EQ(c.ToUVCurve(v, v, p), nullptr);
    c.GetMBox(p, q);
    EXPECT_PT_NEAR(p, PnGePoint(1, 2, 3), 0.0);
    EXPECT_PT_NEAR(q, PnGePoint(4, 5, 6), 0.0);
}

// Copy hands out an object the caller may delete; the base classes used to
// return the object itself, so deleting the "copy" freed the original.
TEST(PnGeEntity, CopyIsARealCopy) {
    const PnGeLine line(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0));
    const PnGePointOnCurve onCurve(&line, 0.25);
    const PnGeCurve plain;
    const PnGeEntity root;
    const PnGeEntity* originals[] = {&onCurve, &plain, &root};
    for (const PnGeEntity* e : originals) {
        std::unique_ptr<PnGeEntity> copy(e->Copy());
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_NE(copy.get(), e);
        EXPECT_EQ(copy->EntType(), e->EntType());
    }
    std::unique_ptr<PnGeEntity> copy(onCurve.Copy());
    const auto* c = static_cast<const PnGePointOnCurve*>(copy.get());
    EXPECT_EQ(c->Curve(), &line);
    EXPECT_DOUBLE_EQ(c->Parameter(), 0.25);
    EXPECT_PT_NEAR(c->Point(), PnGePoint(0.25, 0, 0), 1e-15);
}

TEST(PnGePosition, ComparesOnlyWithPositions) {
    PnGePosition pos(PnGePoint(1, 2, 3), 4);
    const PnGeLine line(PnGePoint(1, 2, 3), PnGePoint(1, 2, 3));
    EXPECT_EQ(pos != line, 1);
    EXPECT_EQ(pos == line, 0);
    pos = static_cast<const PnGeEntity&>(line);
    EXPECT_PT_NEAR(pos.Point(), PnGePoint(1, 2, 3), 0.0);
    EXPECT_EQ(pos.Type(), 4);

    const PnGePosition same(PnGePoint(1, 2, 3 + 5e-8), 4);
    EXPECT_EQ(pos == same, 1);
    EXPECT_EQ(pos == PnGePosition(PnGePoint(1, 2, 3), 5), 0);
    EXPECT_EQ(pos.IsKindOf(kPePositionEnt), 1);
    EXPECT_EQ(pos.EntType(), kPePositionEnt);
    EXPECT_EQ(pos.Xform(PnGeMatrix::Translation(PnGeVector(1, 0, 0))), &pos);
    pos.RotateBy(90.0, PnGePoint::kOrigin);
    EXPECT_PT_NEAR(PnGePoint(pos), PnGePoint(-2, 2, 3), 1e-15);
    PnGePosition xy(7, 8, 1);
    EXPECT_PT_NEAR(xy.Point(), PnGePoint(7, 8, 0), 0.0);
}

TEST(PnGePointOnCurve, FollowsItsCurve) {
    const PnGeLine a(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine b(PnGePoint(0, 0, 0), PnGePoint(0, 10, 0));
    PnGePointOnCurve p(&a, 0.5);
    EXPECT_PT_NEAR(p.Point(), PnGePoint(5, 0, 0), 1e-14);
    p.SetCurve(&b);
    EXPECT_PT_NEAR(p.Point(), PnGePoint(0, 5, 0), 1e-14);
    EXPECT_PT_NEAR(p.Point(0.2), PnGePoint(0, 2, 0), 1e-14);
    EXPECT_EQ(p.GetDeriv(1) == PnGeVector::kIdentity, 1);
    // Without a curve the point is left alone.
    PnGePointOnCurve none;
    none.SetParameter(0.7);
    EXPECT_PT_NEAR(none.Point(), PnGePoint::kOrigin, 0.0);
}

TEST(PnGeCurveSplit, SplitLineAtEndsAndInside) {
    PnGeLine line(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGePoint start(0, 0, 0), end(10, 0, 0), inside(4, 0, 0);
    EXPECT_EQ(line.Split(&start), &line);
    EXPECT_EQ(line.Split(&end), nullptr);
    std::unique_ptr<PnGeCurve> second(line.Split(&inside));
    ASSERT_NE(second, nullptr);
    EXPECT_PT_NEAR(line.EndPt(), inside, 1e-15);
    EXPECT_PT_NEAR(second->StartPt(), inside, 1e-15);
    EXPECT_PT_NEAR(second->EndPt(), end, 1e-15);
}

TEST(PnGeCurveSplit, SplitOpensFullCircle) {
    PnGeArc circle;
    const PnGePoint at(0, 1, 0);
    EXPECT_EQ(circle.SameOfEnd(&at, 1e-7), 0);
    EXPECT_EQ(circle.Split(&at), &circle);
    EXPECT_EQ(circle.ArcType(), kPeArc);
    EXPECT_DOUBLE_EQ(circle.StartAngle(), 90.0);
    EXPECT_DOUBLE_EQ(circle.EndAngle(), 90.0);
    EXPECT_NEAR(circle.Length(), 2.0 * 3.14159265358979323846, 1e-12);
}

// A class that cannot trim would return a duplicate of the whole curve.
TEST(PnGeCurveSplit, CurveWithoutTrimGivesNoPiece) {
    PnGeEllipse e(PnGePoint::kOrigin, 0.0, 2.0, 1.0, 0.0, 180.0);
    const PnGePoint at = e.PointAtParam(0.5);
    EXPECT_EQ(e.Split(&at), nullptr);
    EXPECT_DOUBLE_EQ(e.EndAngle(), 180.0);
}

TEST(PnGeCurveSplit, SplitByPointsSortsAlongTheCurve) {
    PnGeLine line(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGePoint pts[] = {{7, 0, 0}, {3, 1, 0}, {2, 0, 0}, {0, 0, 0}};
    PnGeCurve* pieces[5];
    int count = 0;
    ASSERT_EQ(line.SplitByPts(4, pts, &count, pieces, 1e-7), 1);
    ASSERT_EQ(count, 2 + 1);
    EXPECT_EQ(pieces[0], &line);
    EXPECT_PT_NEAR(pieces[0]->EndPt(), PnGePoint(2, 0, 0), 1e-14);
    EXPECT_PT_NEAR(pieces[1]->StartPt(), PnGePoint(2, 0, 0), 1e-14);
    EXPECT_PT_NEAR(pieces[1]->EndPt(), PnGePoint(7, 0, 0), 1e-14);
    EXPECT_PT_NEAR(pieces[2]->EndPt(), PnGePoint(10, 0, 0), 1e-14);
    FreePieces(pieces, count);

    std::vector<PnGePoint> many(101, PnGePoint(5, 0, 0));
    std::vector<PnGeCurve*> room(102);
    EXPECT_EQ(line.SplitByPts(101, many.data(), &count, room.data(), 1e-7), 0);
    EXPECT_EQ(count, 1);
    const PnGePoint off[] = {{5, 3, 0}, {20, 0, 0}};
    EXPECT_EQ(line.SplitByPts(2, off, &count, pieces, 1e-7), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pieces[0], &line);
}

TEST(PnGeCurveSplit, SplitByNumber) {
    PnGeLine line(PnGePoint(0, 0, 0), PnGePoint(8, 0, 0));
    PnGeCurve* pieces[100];
    int count = 0;
    ASSERT_EQ(line.SplitByNumber(4, &count, pieces), 1);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(pieces[i]->Length(), 2.0, 1e-14) << i;
    FreePieces(pieces, count);

    PnGeLine other(PnGePoint(0, 0, 0), PnGePoint(8, 0, 0));
    EXPECT_EQ(other.SplitByNumber(0, &count, pieces), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(pieces[0], &other);
    ASSERT_EQ(other.SplitByNumber(250, &count, pieces), 1);
    EXPECT_EQ(count, 99);
    FreePieces(pieces, count);
}

TEST(PnGeCurveSplit, SplitByGentUsesInnerCrossings) {
    PnGeLine line(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine cutter(PnGePoint(6, -1, 0), PnGePoint(6, 1, 0));
    PnGeCurve* pieces[101];
    int count = 0;
    ASSERT_EQ(line.SplitByGent(&cutter, &count, pieces), 1);
    ASSERT_EQ(count, 2);
    EXPECT_PT_NEAR(line.EndPt(), PnGePoint(6, 0, 0), 1e-14);
    FreePieces(pieces, count);

    PnGeLine touched(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine atEnd(PnGePoint(10, -1, 0), PnGePoint(10, 1, 0));
    EXPECT_EQ(touched.SplitByGent(&atEnd, &count, pieces), 0);
    EXPECT_EQ(count, 1);
}

TEST(PnGeCurve, IntersectionParameters) {
    const PnGeLine a(PnGePoint(0, 0, 0), PnGePoint(10, 0, 0));
    const PnGeLine b(PnGePoint(2, -2, 0), PnGePoint(2, 2, 0));
    PnGePoint pts[2];
    int count = 0;
    PnArrayTemplate<double> ta, tb;
    a.IntersectWith(b, count, pts, ta, tb, 1e-7);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(ta.GetSize(), 1);
    EXPECT_NEAR(ta[0], 0.2, 1e-14);
    EXPECT_NEAR(tb[0], 0.5, 1e-14);
}

TEST(PnGeCurve, BaseRectPickTestsEndPoints) {
    PnGeLine line(PnGePoint(1, 1, 0), PnGePoint(10, 1, 0));
    PnGePoint p1(0, 0, 0), p2(5, 0, 0), p3(0, 5, 0);
    unsigned short marker = 0;
    unsigned short* hits = &marker;
    int flags = 0;
    EXPECT_EQ(line.PnGeCurve::RectPick(0, p1, p2, p3, flags, &hits), 1);
    EXPECT_EQ(hits, nullptr);
    flags = 4; // not cleared first
    EXPECT_EQ(line.PnGeCurve::RectPick(0, p1, p2, p3, flags, nullptr), 5);
    PnGePoint f1(10, 0, 0), f2(10, 5, 0);
    flags = 0;
    EXPECT_EQ(line.PnGeCurve::RectPick(0x20, f1, f2, p3, flags, nullptr), 2);
}

TEST(PnGeBezier, AnswersThroughEntTypeOnly) {
    const PnGeBezier a(3), b(3);
    EXPECT_EQ(a.IsKindOf(kPeBezierEnt), 0);
    EXPECT_EQ(a.EntType(), kPeBezierEnt);
    EXPECT_EQ(a == b, 0);
    EXPECT_DOUBLE_EQ(a.Length(), 1.0);
    EXPECT_PT_NEAR(a.MidPt(), PnGePoint::kOrigin, 0.0);
}

} // namespace
