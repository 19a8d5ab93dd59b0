// Polylines and poly-curves: records, point and region tests, picking,
// drawing, moving, copying and their IGES records.
#include "flatwork/VcPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "EntityTestUtil.h"
#include "dvtestkit/DrawScene.h"

namespace {

using P = VcPoint2D;
constexpr uint32_t kRed = 0x0000FF;

// The protected copy members, for the tests.
struct PolylineCopy : VcPolyline {
    explicit PolylineCopy(const VcPolyline& o) : VcPolyline(o) {}
};
struct PolyCurveCopy : VcPolyCurve {
    explicit PolyCurveCopy(const VcPolyCurve& o) : VcPolyCurve(o) {}
};

VcPolyline* MakePolyline(std::vector<P> pts, short fill = 0) {
    return new VcPolyline(int(pts.size()), pts.data(), fill);
}

VcPolyCurve* MakePolyCurve(std::vector<P> pts, std::vector<double> bulges, bool closed) {
    return new VcPolyCurve(G_NewPolyCurve(closed, int(pts.size()), pts.data(),
                                          bulges.empty() ? nullptr : bulges.data()));
}

TEST(Polyline, PointTestFindsTheNearestSegment) {
    // Two segments within the tolerance of (1, 0.4): the second is nearer.
    std::unique_ptr<VcPolyline> p(MakePolyline({P(0, 0), P(2, 0), P(2, 0.5), P(0, 0.5)}));
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(*p, 1, 0.4, 0.5, &best), FW_HIT);
    EXPECT_NEAR(best, 0.1, 1e-12);
    EXPECT_EQ(p->GetSelectLine().start.y, 0.5);
    EXPECT_EQ(p->GetSelectLine().end.x, 0.0);
    // Nothing nearer than the best so far: not found, best kept.
    EXPECT_EQ(fwtest::PointTest(*p, 1, 0.4, 0.5, &best), FW_MISS);
    best = 1e30;
    EXPECT_EQ(fwtest::PointTest(*p, 5, 5, 0.5, &best), FW_MISS);
    EXPECT_EQ(best, 1e30);
    // Region tests never find a polyline.
    EXPECT_EQ(fwtest::Region(*p, fwtest::kWindow, -1, -1, 3, 3), FW_MISS);
}

TEST(Polyline, RecordsAreOwnedOnce) {
    std::unique_ptr<VcPolyline> p(MakePolyline({P(0, 0), P(1, 0)}));
    std::vector<P> more{P(0, 0), P(1, 1), P(2, 0)};
    p->DataSet(3, more.data()); // the old points are freed (the sanitizer run tells)
    more[1] = P(9, 9);
    EXPECT_EQ(p->polyline.points[1].y, 1.0);
    p->SetArrowFlag(1);
    p->fillOption = 1;
    auto* copy = new PolylineCopy(*p);
    p.reset();
    ASSERT_EQ(copy->polyline.count, 3);
    EXPECT_EQ(copy->polyline.points[2].x, 2.0);
    EXPECT_EQ(copy->fillOption, 1);
    // The virtual copy keeps the fill and the arrow.
    double shift[3][3] = {{1, 0, 10}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> moved(copy->Copy(shift));
    auto* mp = dynamic_cast<VcPolyline*>(moved.get());
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->fillOption, 1);
    EXPECT_EQ(mp->GetArrowFlag(), 1);
    EXPECT_EQ(mp->polyline.points[1].x, 11.0);
    delete copy;

    VS_LINE wings;
    VcPolyline arrow;
    arrow.ArrowGet(VS_LINE{P(0, 0), P(10, 0), 151}, &wings);
    EXPECT_NEAR(wings.start.x, 5, 1e-12);
    EXPECT_NEAR(wings.start.y, -1, 1e-12);
    EXPECT_NEAR(wings.end.y, 1, 1e-12);
}

// A polyline whose points share its block (as the readers make them) is
// owned, replaced, copied and picked as one made by the constructor; each
// frees what it holds the right way (the sanitizer run tells).
TEST(Polyline, EitherMakerOwnsItsPointsAndSelection) {
    using Maker = VcPolyline* (*)(int, VcPoint2D*);
    const std::pair<const char*, Maker> makers[] = {
        {"constructor", [](int n, VcPoint2D* q) { return new VcPolyline(n, q, 0); }},
        {"one block", [](int n, VcPoint2D* q) { return VcPolyline::New(n, q, 0); }},
    };
    for (const auto& [what, make] : makers) {
        SCOPED_TRACE(what);
        std::vector<P> pts{P(0, 0), P(4, 0), P(4, 3)};
        std::unique_ptr<VcPolyline> p(make(3, pts.data()));
        pts[1] = P(9, 9);
        ASSERT_EQ(p->polyline.count, 3);
        EXPECT_EQ(p->polyline.points[1].x, 4.0);
        EXPECT_EQ(p->maxPt.y, 3.0);
        EXPECT_EQ(p->GetSelectLine().kind, 151);
        EXPECT_EQ(p->GetSelectLine().end.x, 0.0); // nothing picked yet

        double best = 1e30;
        ASSERT_EQ(fwtest::PointTest(*p, 4.1, 1, 0.5, &best), FW_HIT);
        PolylineCopy copy(*p);
        EXPECT_NE(copy.polyline.points, p->polyline.points);
        EXPECT_EQ(copy.GetSelectLine().end.y, 3.0);
        // Assigned from a polyline nobody picked: no selection left.
        copy = PolylineCopy(*std::unique_ptr<VcPolyline>(make(2, pts.data())));
        EXPECT_EQ(copy.GetSelectLine().end.y, 0.0);
        EXPECT_EQ(p->GetSelectLine().start.x, 4.0);

        std::vector<P> more{P(1, 1), P(2, 2), P(3, 1), P(4, 4)};
        p->DataSet(4, more.data());
        ASSERT_EQ(p->polyline.count, 4);
        EXPECT_EQ(p->polyline.points[3].y, 4.0);
        p->DataSet(0, nullptr);
        EXPECT_EQ(p->polyline.points, nullptr);
    }
    // No points: an empty polyline, as the constructor makes it.
    std::unique_ptr<VcPolyline> empty(VcPolyline::New(0, nullptr, 1));
    EXPECT_EQ(empty->polyline.count, 0);
    EXPECT_EQ(empty->fillOption, 1);
}

TEST(Polyline, LengthPropertyAndMove) {
    std::unique_ptr<VcPolyline> p(MakePolyline({P(0, 0), P(3, 4), P(3, 0)}));
    double length = 0;
    EXPECT_EQ(p->CalcLength(0, length), 0u);
    EXPECT_DOUBLE_EQ(length, 9);
    VcString text;
    p->SetArrowFlag(1);
    p->GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: POLYLINE\r\nArrow Size: 5.000000\r\n"
                                   "[P0th]:0.000000, 0.000000\r\n[P1th]:3.000000, 4.000000\r\n"
                                   "[P2th]:3.000000, 0.000000\r\n");
    p->attrib.width = 1.5;
    EXPECT_EQ(p->Move(fwtest::kMirrorY2), 0);
    EXPECT_DOUBLE_EQ(p->attrib.width, 3);
    EXPECT_EQ(p->minPt.x, -6.0);
    EXPECT_EQ(p->maxPt.y, 8.0);
    double bad[3][3] = {{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(p->Move(bad), 1);
    EXPECT_EQ(p->polyline.points[1].x, -6.0);
}

TEST(PolylineIges, LinesThenTheCompositeCurve) {
    std::unique_ptr<VcPolyline> p(MakePolyline({P(0, 0), P(1, 0), P(1, 1)}));
    const fwtest::IgesRecord r = fwtest::ExportIges(*p, 11, 5, "00010000");
    // Two lines of two directory lines each, then the composite.
    ASSERT_EQ(r.dir.size(), 6u);
    EXPECT_EQ(r.result, 15u);
    EXPECT_EQ(r.nextDir, 17u);
    EXPECT_EQ(r.dir[4].substr(0, 8), "     102");
    EXPECT_EQ(r.dir[4].substr(64, 8), "00010000");
    EXPECT_EQ(r.dir[0].substr(64, 8), "00000000");
    EXPECT_EQ(r.param.back().substr(0, 64).find("102,2,11,13;"), 0u);
    EXPECT_NE(r.dir[5].find("POLYLINE"), std::string::npos);

    // One point: no segment, nothing written.
    std::unique_ptr<VcPolyline> one(MakePolyline({P(3, 3)}));
    const fwtest::IgesRecord none = fwtest::ExportIges(*one, 11, 5);
    EXPECT_EQ(none.result, 0u);
    EXPECT_TRUE(none.dir.empty());
    EXPECT_TRUE(none.param.empty());
    EXPECT_EQ(none.nextDir, 11u);
}

TEST(PolylineIges, LongCompositesFillLinesBelowFiftyFiveColumns) {
    std::vector<P> pts;
    for (int i = 0; i < 400; ++i)
        pts.push_back(P(i, i % 3));
    std::unique_ptr<VcPolyline> p(MakePolyline(pts));
    const fwtest::IgesRecord r = fwtest::ExportIges(*p, 1, 1);
    const uint32_t composite = r.result;
    EXPECT_EQ(composite, 2u * 399 + 1);
    // The composite's lines: every member pointer once, in order.
    std::string text;
    for (const std::string& line : r.param) {
        if (std::stoul(line.substr(64, 8)) != composite)
            continue;
        std::string data = line.substr(0, 64);
        while (!data.empty() && data.back() == ' ')
            data.pop_back();
        // The numbers of a line take fewer than 55 columns.
        EXPECT_LT(data.size() - (text.empty() ? 8 : 0), 55u) << data;
        text += data;
    }
    std::string expected = "102,399,";
    for (int i = 0; i < 399; ++i)
        expected += std::to_string(2 * i + 1) + (i + 1 < 399 ? "," : ";");
    EXPECT_EQ(text, expected);
}

TEST(PolyCurve, SegmentsFromBulges) {
    std::unique_ptr<VcPolyCurve> c(MakePolyCurve({P(0, 0), P(2, 0), P(2, 2)}, {1, 0}, false));
    VS_LINE line;
    VS_ARC arc;
    ASSERT_EQ(c->Segment(0, &line, &arc), 1);
    // Bulge 1: the half circle counter-clockwise from the first point.
    EXPECT_NEAR(arc.center.x, 1, 1e-12);
    EXPECT_NEAR(arc.radius, 1, 1e-12);
    EXPECT_NEAR(G_ArcStartPoint(arc).x, 0, 1e-12);
    EXPECT_NEAR(G_CirclePointAtAngle(arc, (arc.startAngle + arc.endAngle) / 2).y, -1, 1e-12);
    EXPECT_EQ(c->Segment(1, &line, &arc), 0);
    EXPECT_EQ(c->Segment(2, &line, &arc), -1);
    EXPECT_EQ(c->minPt.y, -1.0);
    // A record without bulges is straight everywhere.
    std::unique_ptr<VcPolyCurve> straight(MakePolyCurve({P(0, 0), P(2, 0)}, {}, false));
    EXPECT_EQ(straight->Segment(0, &line, &arc), 0);
}

TEST(PolyCurve, ClosingSegmentIsDrawnAndPickedButNotBoxedOrHit) {
    std::unique_ptr<VcPolyCurve> c(MakePolyCurve({P(0, 0), P(10, 0), P(10, 10)}, {0, 0}, true));
    EXPECT_EQ(c->SegmentCount(), 3);
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(*c, 5, 5.05, 0.2, &best), FW_MISS);
    EXPECT_EQ(fwtest::PointTest(*c, 10, 5, 0.2, &best), FW_HIT);
    kd::Scene s(2);
    s.Draw();
    VcPoint2D d = s.Device(5, 5);
    VcPoint3D out[3];
    EXPECT_EQ(c->Pick(&s.gl, 1, &d, out), 0);
    EXPECT_NEAR(out[0].x, 5, 0.5);
    // Window: every segment inside; crossing: any.
    EXPECT_EQ(fwtest::Region(*c, fwtest::kWindow, -1, -1, 11, 11), FW_HIT);
    EXPECT_EQ(fwtest::Region(*c, fwtest::kWindow, -1, -1, 11, 5), FW_MISS);
    EXPECT_EQ(fwtest::Region(*c, fwtest::kCrossing, -1, -1, 11, 5), FW_HIT);
    EXPECT_EQ(fwtest::Region(*c, fwtest::kCrossing, 20, 20, 30, 30), FW_MISS);
}

TEST(PolyCurve, MirrorsTurnTheBulgesAndCopiesOwnTheirRecord) {
    std::unique_ptr<VcPolyCurve> c(MakePolyCurve({P(0, 0), P(2, 0)}, {1}, false));
    double mirror[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> m(c->Copy(mirror));
    auto* mc = dynamic_cast<VcPolyCurve*>(m.get());
    ASSERT_NE(mc, nullptr);
    // The lower half circle mirrored is the upper one.
    EXPECT_NEAR(mc->maxPt.y, 1, 1e-12);
    EXPECT_NEAR(mc->minPt.y, 0, 1e-12);
    EXPECT_EQ(c->minPt.y, -1.0);
    auto* copy = new PolyCurveCopy(*c);
    c.reset();
    ASSERT_NE(copy->curve, nullptr);
    EXPECT_EQ(copy->curve->points[1].x, 2.0);
    EXPECT_EQ(copy->Bulge(0), 1.0);
    delete copy;
    VcString text;
    mc->GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: POLYLINE\r\n[P0th]:0.000000, 0.000000\r\n"
                                   "[P1th]:2.000000, 0.000000 (Bulge : -1.000000)\r\n");
}

// Drawn headless: bulge 1 the lower half circle, -1 the upper; a closed
// record its closing chord; a filled polyline its inside.
TEST(PolyDraw, HalfCirclesChordsAndFills) {
    for (short backEnd : {short(2), short(1)}) {
        kd::Scene s(backEnd);
        s.Add(MakePolyCurve({P(10, 40), P(40, 40)}, {1}, false))->SetAttrib(0, 0, kRed);
        s.Add(MakePolyCurve({P(50, 40), P(80, 40)}, {-1}, true))->SetAttrib(0, 0, kRed);
        s.Add(MakePolyline({P(20, 5), P(40, 5), P(40, 20), P(20, 20)}, 1))->SetAttrib(0, 0, kRed);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        const std::string b = backEnd == 2 ? "GDI" : "OpenGL";
        EXPECT_TRUE(s.Near(25, 25, kRed)) << b;
        EXPECT_FALSE(s.Near(25, 55, kRed)) << b;
        EXPECT_FALSE(s.Near(25, 40, kRed, 1)) << b; // no chord on the open one
        EXPECT_TRUE(s.Near(65, 55, kRed)) << b;
        EXPECT_FALSE(s.Near(65, 25, kRed)) << b;
        EXPECT_TRUE(s.Near(65, 40, kRed)) << b;
        // Filled inside (OpenGL fills lit, in the material's colour).
        if (backEnd == 2) {
            EXPECT_TRUE(s.Near(30, 12, kRed, 0)) << b;
        }
    }
}

} // namespace
