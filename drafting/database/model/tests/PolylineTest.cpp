// Polylines: widths kept only while they differ, repeated vertices dropped
// on read, hostile counts refused, transforms scaling widths, explode, trim
// and split, picks and snaps; and a table of polylines measured against the
// same geometry written as LWPOLYLINE by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"

namespace {

using pntest::RecordModel;

struct Vertex {
    double x, y, sw, ew, bulge;
};

struct Case {
    const char* name;
    std::vector<Vertex> v;
    bool closed;
};

// Bulges both ways, half and whole circles, widths tapering and constant,
// closed and open, one with a closing arc.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"open straight", {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 5, 0, 0, 0}}, false},
        {"closed square",
         {{0, 0, 1, 1, 0}, {4, 0, 1, 1, 0}, {4, 4, 1, 1, 0}, {0, 4, 1, 1, 0}},
         true},
        {"bulges both ways",
         {{0, 0, 0.5, 0.25, 0.5}, {6, 1, 0.25, 0.75, -0.3}, {9, 7, 0, 0, 0}, {3, 9, 2, 0, 1.2}},
         false},
        {"closing arc", {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 1}}, true},
        {"half circles", {{-5, 0, 0.1, 0.1, 1}, {5, 0, 0.1, 0.1, 1}}, true},
        {"far and small",
         {{1e4, 1e4, 0, 0, 0.01}, {1e4 + 0.5, 1e4 + 0.25, 0, 0, -2.5}, {1e4 + 1, 1e4, 0, 0, 0}},
         false},
    };
    return cases;
}

std::unique_ptr<PnDbPolyline> Make(const Case& c, RecordModel& m) {
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges, sw, ew;
    for (const Vertex& v : c.v) {
        pts.Add(PnGePoint(v.x, v.y, 0));
        bulges.Add(v.bulge);
        sw.Add(v.sw);
        ew.Add(v.ew);
    }
    PnGePolyline g(pts, bulges, c.closed ? 1 : 0);
    return std::make_unique<PnDbPolyline>(g, sw, ew, nullptr, 1, nullptr, 0.0, 1.0, m.Layer("0"),
                                          -1, -1);
}

// Adopts the vertices as given (no vertex dropped).
std::unique_ptr<PnDbPolyline> Raw(const std::vector<PnGePoint>& v, short closed, RecordModel& m) {
    const int n = static_cast<int>(v.size());
    auto* pts = new PnGePoint[n];
    auto* bulges = new double[n];
    auto* sw = new double[n];
    auto* ew = new double[n];
    for (int i = 0; i < n; ++i) {
        pts[i] = v[static_cast<std::size_t>(i)];
        bulges[i] = 0.1 * i;
        sw[i] = i;
        ew[i] = 2.0 * i;
    }
    return std::make_unique<PnDbPolyline>(new PnGePolyline(n, pts, bulges, closed), nullptr, 1,
                                          nullptr, 0.0, 1.0, m.Layer("0"), sw, ew, -1, -1);
}

std::string Vertices(const PnDbPolyline& p) {
    std::ostringstream s;
    for (int i = 0; i < p.GetCount(); ++i)
        s << p.GetVertexAt(i).x << "," << p.GetVertexAt(i).y << " b" << p.GetBulgeAt(i) << " "
          << p.GetStartWidthAt(i) << "/" << p.GetEndWidthAt(i) << ";";
    return s.str();
}

double Extent(const PnDbEntity& e) {
    PnGePoint lo, hi;
    e.GetMBox(lo, hi);
    return std::max(hi.x - lo.x, hi.y - lo.y);
}

// A record of the vertices as written (the entity part of an empty
// polyline, then the fields); bulge 0.1 i, widths i and 2 i at vertex i.
std::string RawRecord(const std::vector<PnGePoint>& v, short closed, bool mdb, RecordModel& m) {
    PnDbPolyline empty;
    std::string head = mdb ? pntest::WriteMdb(empty, &m.model) : pntest::WriteArchive(empty);
    head.resize(head.size() - 22);
    std::string body;
    const auto put = [&](const auto& value) {
        body.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(0.0);
    put(0.0);
    put(closed);
    put(static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
        put(v[i].x);
        put(v[i].y);
        if (mdb)
            put(v[i].z);
        put(0.1 * static_cast<double>(i));
        put(static_cast<double>(i));
        put(2.0 * static_cast<double>(i));
    }
    return head + body;
}

TEST(Polylines, RepeatedVerticesAreDroppedOnRead) {
    RecordModel m;
    const PnGePoint a(1, 1, 0), b(5, 2, 0);
    struct Row {
        std::vector<PnGePoint> written;
        short closed;
        const char* read;
    };
    // Each vertex is compared with the last one kept; the first stays with
    // its bulge and widths; a closed one loses a last vertex equal to the first.
    const Row rows[] = {
        {{a, a, b}, 0, "1,1 b0 0/0;5,2 b0.2 2/4;"},
        {{a, b, a}, 1, "1,1 b0 0/0;5,2 b0.1 1/2;"},
        {{a, a, b, b}, 0, "1,1 b0 0/0;5,2 b0.2 2/4;"},
    };
    for (const Row& r : rows) {
        for (bool mdb : {false, true}) {
            PnDbPolyline back;
            const std::string bytes = RawRecord(r.written, r.closed, mdb, m);
            if (mdb)
                pntest::ReadMdb(back, bytes, &m.model);
            else
                pntest::ReadArchive(back, bytes);
            EXPECT_EQ(Vertices(back), r.read) << mdb;
            EXPECT_EQ(back.IsClosed(), r.closed);
        }
    }
}

TEST(Polylines, VertexRecordsTakeFortyBytesOrFortyEightWithZ) {
    RecordModel m;
    auto two = Raw({{0, 0, 0}, {1, 0, 0}}, 0, m);
    auto three = Raw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, m);
    for (int flag : {0, 1}) {
        m.model.Set3DFlag(flag);
        EXPECT_EQ(pntest::WriteArchive(*three).size() - pntest::WriteArchive(*two).size(),
                  flag ? 48u : 40u);
    }
    m.model.Set3DFlag(0);
    EXPECT_EQ(pntest::WriteMdb(*three, &m.model).size() - pntest::WriteMdb(*two, &m.model).size(),
              48u);
}

TEST(Polylines, HostileRecordsAreRefused) {
    RecordModel m;
    auto p = Make(Cases()[2], m);
    pntest::ExpectCutsRefused<PnDbPolyline>(pntest::WriteMdb(*p, &m.model), true, &m.model, 7);
    pntest::ExpectCutsRefused<PnDbPolyline>(pntest::WriteArchive(*p), false, &m.model, 7);
    const std::string good = pntest::WriteArchive(*p);
    // The count sits before the four vertex records of 40 bytes.
    const std::size_t countAt = good.size() - 4 * 40 - 4;
    const auto withCount = [&](std::int32_t n) {
        std::string s = good;
        s.replace(countAt, 4, reinterpret_cast<const char*>(&n), 4);
        return s;
    };
    for (std::int32_t n : {5, 1 << 20, 0x7fffffff}) {
        PnDbPolyline back;
        EXPECT_THROW(pntest::ReadArchive(back, withCount(n)), PnArchiveException) << n;
    }
    // No vertices: safe to draw, ask and write.
    for (std::int32_t n : {0, -3}) {
        PnDbPolyline back;
        const std::string s = withCount(n).substr(0, countAt + 4);
        pntest::ReadArchive(back, s);
        EXPECT_EQ(back.GetCount(), 0);
        EXPECT_EQ(back.IsOn(PnGePoint(0, 0, 0), 1.0), 0);
        PnObList pieces;
        EXPECT_EQ(back.Explode(pieces, nullptr), 0);
        PnGePoint at(1, 1, 0);
        EXPECT_EQ(back._Trim(1, &at), 0);
        std::unique_ptr<PnDbCurve> rest(back._Split(0, &at));
        if (rest.get() == &back)
            rest.release();
        int count = 0;
        PnGePoint lo(-5, -5, 0), lr(5, -5, 0), ul(-5, 5, 0);
        EXPECT_EQ(back.RectPick(0x10, lo, lr, ul, count, nullptr), 0);
        PnDbPolyline again;
        pntest::ReadArchive(again, pntest::WriteArchive(back));
        EXPECT_EQ(again.GetCount(), 0);
    }
    // A NaN bulge.
    std::string s = good;
    const double nan = std::nan("");
    s.replace(countAt + 4 + 16, 8, reinterpret_cast<const char*>(&nan), 8);
    PnDbPolyline back;
    EXPECT_THROW(pntest::ReadArchive(back, s), PnArchiveException);
}

TEST(Polylines, WidthArraysLiveOnlyWhileTheyDiffer) {
    RecordModel m;
    auto p = Make(Cases()[1], m);
    // Every width 1: the defaults took it and no array is kept.
    EXPECT_EQ(p->StartWidths(), nullptr);
    EXPECT_EQ(p->DefStartWidth(), 1.0);
    p->SetStartWidthAt(2, 1.0);
    EXPECT_EQ(p->StartWidths(), nullptr);
    p->SetStartWidthAt(2, 3.0);
    ASSERT_NE(p->StartWidths(), nullptr);
    EXPECT_EQ(p->GetStartWidthAt(2), 3.0);
    EXPECT_EQ(p->GetStartWidthAt(1), 1.0);
    EXPECT_EQ(p->GetStartWidthAt(9), 0.0);
    EXPECT_EQ(p->GetVertexAt(-1), PnGePoint::kOrigin);
    p->SetStartWidthAt(2, 1.0);
    p->UpdateWidth();
    EXPECT_EQ(p->StartWidths(), nullptr);
    // Removing a vertex moves the later entries down.
    p->SetEndWidthAt(3, 5.0);
    p->RemoveAt(1);
    EXPECT_EQ(p->GetCount(), 3);
    EXPECT_EQ(p->GetEndWidthAt(2), 5.0);
}

TEST(Polylines, TransformsScaleWidthsByTheRootOfTheDeterminant) {
    RecordModel m;
    struct Row {
        PnGeMatrix matrix;
        double factor;
    };
    const Row rows[] = {
        {PnGeMatrix(2, 0, 0, 0, 2, 0), 2.0},
        {PnGeMatrix(-1, 0, 3, 0, 1, 0), 1.0},
        {PnGeMatrix(-3, 0, 0, 0, 3, 0), 3.0},
        {PnGeMatrix::Rotation(30, PnGePoint(1, 2, 0)), 1.0},
    };
    for (const Row& r : rows) {
        auto p = Make(Cases()[2], m);
        const std::vector<double> before = {p->GetStartWidthAt(0), p->GetEndWidthAt(2),
                                            p->GetStartWidthAt(3), p->DefStartWidth()};
        EXPECT_EQ(p->_Xform(r.matrix), nullptr);
        const std::vector<double> after = {p->GetStartWidthAt(0), p->GetEndWidthAt(2),
                                           p->GetStartWidthAt(3), p->DefStartWidth()};
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(after[i], before[i] * r.factor, 1e-12);
        // The box holds half the largest width around every vertex.
        PnGePoint lo, hi;
        p->GetMBox(lo, hi);
        for (int i = 0; i < p->GetCount(); ++i) {
            const PnGePoint v = p->GetVertexAt(i);
            EXPECT_LE(lo.x, v.x - r.factor + 1e-9);
            EXPECT_GE(hi.y, v.y + r.factor - 1e-9);
        }
    }
}

TEST(Polylines, ExplodeGivesOneArcOrLineASegmentWithoutWidth) {
    RecordModel m;
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges, none;
    for (const PnGePoint& p :
         {PnGePoint(0, 0, 0), PnGePoint(4, 0, 0), PnGePoint(4, 4, 0), PnGePoint(0, 4, 0)})
        pts.Add(p);
    for (double b : {1.0, 0.0, 0.0, 0.0})
        bulges.Add(b);
    PnGePolyline g(pts, bulges, 1);
    PnDbPolyline square(g, none, none, nullptr, 3, m.Linetype("DASHED"), 0.5, 2.0, m.Layer("Walls"),
                        1.0, 1.0);
    PnObList pieces;
    ASSERT_EQ(square.Explode(pieces, nullptr), 1);
    ASSERT_EQ(pieces.GetCount(), 4);
    auto* arc = dynamic_cast<PnDbArc*>(pieces.GetHead());
    ASSERT_NE(arc, nullptr);
    // A half circle below the chord from (0,0) to (4,0): counter-clockwise.
    EXPECT_NEAR(arc->Arc().Radius(), 2.0, 1e-12);
    EXPECT_NEAR(arc->CenterPt().x, 2.0, 1e-12);
    EXPECT_NEAR(arc->Arc().Sweep(), 180.0, 1e-9);
    EXPECT_NEAR(arc->Arc().GetPtFromAngle(270).y, -2.0, 1e-9);
    int lines = 0;
    for (POSITION p = pieces.GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(pieces.GetNext(p));
        lines += dynamic_cast<PnDbLine*>(e) ? 1 : 0;
        EXPECT_EQ(e->LineWidth(), 0.0);
        EXPECT_EQ(e->LineType(), m.Linetype("DASHED"));
        EXPECT_EQ(e->LineScale(), 2.0);
        EXPECT_EQ(e->Layer(), m.Layer("Walls"));
        delete e;
    }
    EXPECT_EQ(lines, 3);
    PnDbPolyline one(new PnGePolyline(1, new PnGePoint[1]{PnGePoint(1, 1, 0)}, nullptr, 0), nullptr,
                     1, nullptr, 0, 1, m.Layer("0"), nullptr, nullptr, 0, 0);
    PnObList nothing;
    EXPECT_EQ(one.Explode(nothing, nullptr), 0);
    EXPECT_EQ(nothing.GetCount(), 0);
}

TEST(Polylines, SplitsAndTrimsCarryTheWidths) {
    RecordModel m;
    auto p = Make(Cases()[0], m);
    p->SetStartWidthAt(1, 0.5);
    PnGePoint start(0, 0, 0), end(10, 5, 0), corner(10, 0, 0), mid(5, 0, 0);
    EXPECT_EQ(p->_Split(0, &start), p.get());
    EXPECT_EQ(p->_Split(0, &end), nullptr);
    std::unique_ptr<PnDbCurve> after(p->_Split(0, &mid));
    ASSERT_NE(after, nullptr);
    auto* rest = dynamic_cast<PnDbPolyline*>(after.get());
    ASSERT_NE(rest, nullptr);
    // The cut end keeps the entry of its place (its start width draws nothing).
    EXPECT_EQ(Vertices(*p), "0,0 b0 0/0;5,0 b0 0.5/0;");
    EXPECT_EQ(Vertices(*rest), "5,0 b0 0/0;10,0 b0 0.5/0;10,5 b0 0/0;");
    // Trimmed at the corner from the start: the corner's width comes first.
    EXPECT_EQ(rest->_Trim(1, &corner), 1);
    EXPECT_EQ(Vertices(*rest), "10,0 b0 0.5/0;10,5 b0 0/0;");
}

TEST(Polylines, PicksAndSnapsFollowTheSegments) {
    RecordModel m;
    auto p = Make(Cases()[3], m);
    // The closing arc from (10,10) back to (0,0), bulge 1: a half circle
    // whose far point lies at the centre minus r along the chord's normal.
    const PnGePoint c(5, 5, 0);
    const double r = std::sqrt(50.0);
    const PnGePoint far(c.x - r / std::sqrt(2.0), c.y + r / std::sqrt(2.0), 0);
    EXPECT_EQ(p->IsOn(far, 1e-6), 1);
    EXPECT_EQ(p->IsOn(PnGePoint(far.x - 0.01, far.y, 0), 1e-3), 0);
    EXPECT_EQ(p->IsOn(PnGePoint(10, 4, 0), 1e-9), 1);
    EXPECT_EQ(p->IsOn(PnGePoint(12, 5, 0), 1.0), 0);
    // A window around everything takes it; one around a part only does not.
    PnGePoint lo(-10, -10, 0), lr(20, -10, 0), ul(-10, 20, 0);
    int count = 0;
    EXPECT_NE(p->RectPick(0, lo, lr, ul, count, nullptr), 0);
    PnGePoint lo2(-1, -1, 0), lr2(11, -1, 0), ul2(-1, 11, 0);
    EXPECT_EQ(p->RectPick(0, lo2, lr2, ul2, count, nullptr), 0);
    PnGePoint near[2] = {PnGePoint(10.2, 0.1, 0), PnGePoint(10.2, 0.1, 0)};
    double dist = 1.0;
    int kind = 0;
    EXPECT_EQ(p->Osnap(PnGeMatrix(), near, 0x1, 0.5, dist, kind),
              p->Polyline().Osnap(PnGeMatrix(), near, 0x1, 0.5, dist, kind));
    PnGePoint away[2] = {PnGePoint(40, 40, 0), PnGePoint(40, 40, 0)};
    EXPECT_EQ(p->Osnap(PnGeMatrix(), away, 0xff, 0.5, dist, kind), 0);
}

// The table written as LWPOLYLINE by ezdxf and read back there: its pieces,
// length and area, against ours, within 1e-9 of the extent.
TEST(PolylinePeer, EzdxfMeasuresTheSameGeometry) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    std::ostringstream in;
    in.precision(17);
    for (const Case& c : Cases()) {
        in << (c.closed ? 1 : 0) << " " << c.v.size();
        for (const Vertex& v : c.v)
            in << " " << v.x << " " << v.y << " " << v.sw << " " << v.ew << " " << v.bulge;
        in << "\n";
    }
    const std::string dxf = (pntest::TestFolder() / "polylines.dxf").string();
    const char* script =
        "import sys, math, ezdxf\n"
        "from ezdxf.math import bulge_to_arc\n"
        "doc = ezdxf.new('R2000')\n"
        "msp = doc.modelspace()\n"
        "for line in sys.argv[2].strip().split('\\n'):\n"
        "    f = [float(x) for x in line.split()]\n"
        "    n = int(f[1]); v = [tuple(f[2 + 5 * i: 7 + 5 * i]) for i in range(n)]\n"
        "    msp.add_lwpolyline(v, format='xyseb', close=bool(f[0]))\n"
        "doc.saveas(sys.argv[1])\n"
        "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('LWPOLYLINE'):\n"
        "    pts = list(e.get_points('xyb'))\n"
        "    n = len(pts); segs = n if e.closed else n - 1\n"
        "    length = 0.0; area = 0.0; out = []\n"
        "    for i in range(segs):\n"
        "        x0, y0, b = pts[i]; x1, y1, _ = pts[(i + 1) % n]\n"
        "        area += (x0 * y1 - x1 * y0) / 2\n"
        "        if abs(b) < 1e-7:\n"
        "            length += math.hypot(x1 - x0, y1 - y0)\n"
        "            out.append('L %.17g %.17g %.17g %.17g' % (x0, y0, x1, y1))\n"
        "            continue\n"
        "        c, a0, a1, r = bulge_to_arc((x0, y0), (x1, y1), b)\n"
        "        t = 4 * math.atan(abs(b))\n"
        "        length += r * t\n"
        "        area += math.copysign(r * r / 2 * (t - math.sin(t)), b)\n"
        "        out.append('A %.17g %.17g %.17g %.17g %.17g' % (c.x, c.y, r, "
        "math.degrees(a0) % 360, math.degrees(a1) % 360))\n"
        "    print('P %d %.17g %.17g' % (len(out), length, abs(area) if e.closed else 0))\n"
        "    for o in out: print(o)\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, dxf, in.str()});
    ASSERT_TRUE(r.ran && r.status == 0);
    RecordModel m;
    std::istringstream out(r.out);
    for (const Case& c : Cases()) {
        auto p = Make(c, m);
        const double tol = 1e-9 * Extent(*p);
        std::string tag;
        int pieces = 0;
        double length = 0, area = 0;
        ASSERT_TRUE(out >> tag >> pieces >> length >> area) << c.name;
        EXPECT_NEAR(p->GeCurve()->Length(), length, tol) << c.name;
        if (c.closed) {
            double mx = 0, my = 0;
            EXPECT_NEAR(std::abs(p->Polyline().Area(&mx, &my, 1, 1.0)), area, tol * Extent(*p))
                << c.name;
        }
        PnObList ours;
        p->Explode(ours, nullptr);
        ASSERT_EQ(ours.GetCount(), pieces) << c.name;
        for (POSITION pos = ours.GetHeadPosition(); pos;) {
            std::unique_ptr<PnDbEntity> e(static_cast<PnDbEntity*>(ours.GetNext(pos)));
            ASSERT_TRUE(out >> tag) << c.name;
            if (tag == "L") {
                double x0, y0, x1, y1;
                out >> x0 >> y0 >> x1 >> y1;
                auto* l = dynamic_cast<PnDbLine*>(e.get());
                ASSERT_NE(l, nullptr) << c.name;
                EXPECT_NEAR(l->Line().StartPt().DistanceTo(PnGePoint(x0, y0, 0)), 0, tol);
                EXPECT_NEAR(l->Line().EndPt().DistanceTo(PnGePoint(x1, y1, 0)), 0, tol);
            } else {
                double cx, cy, rad, a0, a1;
                out >> cx >> cy >> rad >> a0 >> a1;
                auto* a = dynamic_cast<PnDbArc*>(e.get());
                ASSERT_NE(a, nullptr) << c.name;
                EXPECT_NEAR(a->CenterPt().DistanceTo(PnGePoint(cx, cy, 0)), 0, tol) << c.name;
                EXPECT_NEAR(a->Arc().Radius(), rad, tol) << c.name;
                // Angles as points on the circle, so 0 and 360 agree.
                EXPECT_NEAR(a->Arc()
                                .GetPtFromAngle(a->Arc().StartAngle())
                                .DistanceTo(a->Arc().GetPtFromAngle(a0)),
                            0, tol)
                    << c.name;
                EXPECT_NEAR(a->Arc()
                                .GetPtFromAngle(a->Arc().EndAngle())
                                .DistanceTo(a->Arc().GetPtFromAngle(a1)),
                            0, tol)
                    << c.name;
            }
        }
    }
}

} // namespace
