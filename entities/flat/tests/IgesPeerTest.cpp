// The IGES file of a document holding every 2D entity kind, read back by
// Open CASCADE (the occt-peer test helper).
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "corvane/VcModel.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcFloatPoly.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"

namespace {

struct PeerReport {
    int status = -1;
    int entities = -1;
    std::map<std::string, int> types;
    double box[6] = {};
    std::vector<std::pair<VcPoint3D, VcPoint3D>> edges;
    std::string text;
};

PeerReport RunPeer(const std::string& peer, const std::string& file) {
    const dvtest::OcctPeerReport o = dvtest::RunOcctPeer(file);
    PeerReport r;
    r.status = o.status;
    r.entities = o.entities;
    r.types = o.types;
    std::copy(o.box, o.box + 6, r.box);
    for (const auto& e : o.edges)
        r.edges.emplace_back(VcPoint3D(e[0], e[1], e[2]), VcPoint3D(e[3], e[4], e[5]));
    r.text = o.text;
    return r;
}

// The peer program; empty when it was not built.
std::string Peer() {
    return dvtest::OcctPeerPath();
}

std::filesystem::path PeerFolder() {
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "flatwork_iges_peer";
    std::filesystem::create_directories(dir);
    return dir;
}

// The model's IGES file written under de_DE.UTF-8: the writer's result, -1
// without that locale.
short ExportGerman(VcModel& model, const std::string& path) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return -1;
    const short written = model.ExportToIges(const_cast<char*>(path.c_str()));
    std::setlocale(LC_ALL, saved.c_str());
    return written;
}

bool Near(const VcPoint3D& p, const VcPoint2D& q, double tol) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z) <= tol;
}

VS_SPLINE* RationalArch() {
    VS_SPLINE* s = VgNewCurve(4, 5);
    const double knots[9] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const double points[5][3] = {{10, 40, 1}, {14, 52, 2}, {20, 55, 0.5}, {26, 52, 1}, {30, 40, 1}};
    std::copy(knots, knots + 9, s->knots);
    for (int i = 0; i < 5; ++i) {
        const double w = points[i][2];
        s->ctrlPts[3 * i] = points[i][0] * w;
        s->ctrlPts[3 * i + 1] = points[i][1] * w;
        s->ctrlPts[3 * i + 2] = w;
    }
    return s;
}

TEST(IgesPeer, OpenCascadeReadsEveryKind) {
    const std::string peer = Peer();
    DV_NEED_PEER(!peer.empty(), "occt-peer (Open CASCADE)");
    const std::filesystem::path dir = PeerFolder();
    const std::string path = (dir / "every_kind.igs").string();

    VcModel model;
    auto* doc = new VcFile(1);
    model.files.AddTail(doc);
    struct Expected {
        Vc2DEntity* entity;
        VcPoint2D start, end;
    };
    std::vector<Expected> curves;
    auto add = [&](Vc2DEntity* e, bool curve = true) {
        doc->AddEntity(e);
        if (curve)
            curves.push_back({e, G_EntityStartPoint(e), G_EntityEndPoint(e)});
    };
    add(new VcLine(VcPoint2D(-5, 2), VcPoint2D(35.5, 12.25), VS_ATTRIB{1, 0.0, 0x0000FF}));
    add(new VcArc(2, VcPoint2D(10, 10), 6.0, 30.0, 200.0));
    add(new VcArc(3, VcPoint2D(40, 5), 3.5, 0.0, 360.0));
    add(new VcFillArc(2, VcPoint2D(-10, -10), 2.0, 300.0, 60.0));
    add(new VcSpline(RationalArch()));
    add(new VcPnt(VcPoint2D(1, 1), 0), false); // points write no record
    // Ellipses: their ends by the entity's own point rule.
    auto* turned = new VcEllipse(VcPoint2D(20, -15), 30.0, 8.0, 3.0, 20.0, 250.0);
    doc->AddEntity(turned);
    curves.push_back({turned, turned->PointAt(20.0), turned->PointAt(250.0)});
    auto* whole = new VcEllipse(VcPoint2D(-20, 20), 0.0, 5.0, 2.5, 0.0, 360.0);
    doc->AddEntity(whole);
    curves.push_back({whole, whole->PointAt(0.0), whole->PointAt(0.0)});
    doc->SetMBox();
    model.mbox = doc->mbox;

    // Written as a German user's program writes it: a comma for the decimal
    // mark would split every real in two parameters.
    ASSERT_EQ(ExportGerman(model, path), 0)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    const PeerReport r = RunPeer(peer, path);
    ASSERT_EQ(r.status, 0) << r.text;
    // Seven curves and the ellipses' matrices (each conic is written centred
    // on the origin and placed by its matrix).
    EXPECT_EQ(r.entities, 9) << r.text;
    const std::map<std::string, int> types{
        {"100", 3}, {"104", 2}, {"110", 1}, {"124", 2}, {"126", 1}};
    EXPECT_EQ(r.types, types) << r.text;
    ASSERT_EQ(r.edges.size(), curves.size()) << r.text;

    for (const Expected& c : curves) {
        bool found = false;
        for (const auto& [a, b] : r.edges)
            found = found || (Near(a, c.start, 1e-6) && Near(b, c.end, 1e-6));
        EXPECT_TRUE(found) << "type " << c.entity->GetEntType() << " from " << c.start.x << ","
                           << c.start.y << " to " << c.end.x << "," << c.end.y << "\n"
                           << r.text;
    }

    VcMinMax ours;
    doc->GetMBox(&ours);
    const double expected[6] = {ours.min.x, ours.min.y, 0.0, ours.max.x, ours.max.y, 0.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(r.box[i], expected[i], 1e-6) << "coordinate " << i << "\n" << r.text;
}

// Ellipses whose minor semi-axis is the longer one, turned, and far from
// the origin, each in a file of its own: Open CASCADE gives back the same
// curve (its box and its ends) to the digits the coordinates allow.
TEST(IgesPeer, OpenCascadeKeepsEllipseAxesAndPlaces) {
    const std::string peer = Peer();
    DV_NEED_PEER(!peer.empty(), "occt-peer (Open CASCADE)");
    const std::filesystem::path dir = PeerFolder();
    struct Case {
        VcPoint2D centre;
        double rotation, major, minor, start, end;
    } cases[] = {
        {{3, -30}, 15.0, 2.0, 7.0, 10.0, 300.0},
        {{0, 0}, 0.0, 1.0, 4.0, 0.0, 360.0},
        {{-40, 12}, 120.0, 9.0, 3.0, 200.0, 30.0},
        {{1.2e7, -3.4e6}, 247.0, 3.5, 12.25, 300.0, 100.0},
        {{-8.5e6, 9.1e6}, 33.0, 40.0, 15.0, 45.0, 315.0},
    };
    int index = 0;
    for (const Case& c : cases) {
        VcModel model;
        auto* doc = new VcFile(1);
        model.files.AddTail(doc);
        auto* e = new VcEllipse(c.centre, c.rotation, c.major, c.minor, c.start, c.end);
        doc->AddEntity(e);
        doc->SetMBox();
        model.mbox = doc->mbox;
        const std::string path = (dir / ("ellipse " + std::to_string(index++) + ".igs")).string();
        ASSERT_EQ(model.ExportToIges(const_cast<char*>(path.c_str())), 0);
        const PeerReport r = RunPeer(peer, path);
        ASSERT_EQ(r.status, 0) << r.text;
        ASSERT_EQ(r.edges.size(), 1u) << r.text;
        const double tol = 1e-10 * (1.0 + std::fmax(std::fabs(c.centre.x), std::fabs(c.centre.y)));
        if (e->Sweep() < 360.0) {
            EXPECT_TRUE(Near(r.edges[0].first, e->PointAt(c.start), tol)) << r.text;
            EXPECT_TRUE(Near(r.edges[0].second, e->PointAt(c.end), tol)) << r.text;
        } else {
            // A closed curve may start anywhere on itself; the box tells.
            const VcPoint3D& a = r.edges[0].first;
            EXPECT_TRUE(Near(r.edges[0].second, VcPoint2D(a.x, a.y), tol)) << r.text;
        }
        const double expected[6] = {e->minPt.x, e->minPt.y, 0.0, e->maxPt.x, e->maxPt.y, 0.0};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(r.box[i], expected[i], tol) << "coordinate " << i << "\n" << r.text;
    }
}

// Polylines, a stroke with two runs and a hatch's boundary, written as a
// German user's program writes them: Open CASCADE finds every segment and
// curve with the same points.
TEST(IgesPeer, OpenCascadeReadsPolylinesAndHatches) {
    const std::string peer = Peer();
    DV_NEED_PEER(!peer.empty(), "occt-peer (Open CASCADE)");
    const std::filesystem::path dir = PeerFolder();
    const std::string path = (dir / "polylines and hatches.igs").string();

    VcModel model;
    auto* doc = new VcFile(1);
    model.files.AddTail(doc);
    std::vector<std::pair<VcPoint2D, VcPoint2D>> segments;
    auto polyline = [&](std::vector<VcPoint2D> pts) {
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            segments.push_back({pts[i], pts[i + 1]});
        return new VcPolyline(int(pts.size()), pts.data(), 0);
    };
    doc->AddEntity(polyline({VcPoint2D(0, 0), VcPoint2D(3, 4), VcPoint2D(6, 0), VcPoint2D(9, 4),
                             VcPoint2D(12.125, -0.5)}));
    // Sixty points round a circle far from the origin: a composite curve of
    // many parameter lines.
    std::vector<VcPoint2D> ring;
    for (int i = 0; i <= 60; ++i)
        ring.push_back(
            VcPoint2D(1.5e5 + 20 * std::cos(i * M_PI / 30), -2.5e4 + 20 * std::sin(i * M_PI / 30)));
    ring.back() = ring.front();
    doc->AddEntity(polyline(ring));
    const std::vector<VcPoint2D> lone{VcPoint2D(5, 1)};
    doc->AddEntity(new VcPolyline(1, const_cast<VcPoint2D*>(lone.data()), 0)); // writes nothing
    VS_FLOAT_PNT stroke[5] = {{20, 0, 1}, {22, 1, 1}, {24, 0, 0}, {26, 1, 1}, {28, 0, 1}};
    doc->AddEntity(new VcFloatPolyLine(stroke, 5));
    for (int i : {0, 2, 3})
        segments.push_back(
            {VcPoint2D(stroke[i].x, stroke[i].y), VcPoint2D(stroke[i + 1].x, stroke[i + 1].y)});
    // A hatch: a square polyline round an ellipse hole and a circle hole.
    _HATCH* h = NewHatch(VcPoint2D(0, 0), 45, 1, 0);
    _HATCH_LOOP* outer = GetHatchLoop();
    AddEntityToHatchEdge(outer,
                         polyline({VcPoint2D(-50, -50), VcPoint2D(-10, -50), VcPoint2D(-10, -10),
                                   VcPoint2D(-50, -10), VcPoint2D(-50, -50)}),
                         0);
    AddLoopAt(h, 1, outer);
    _HATCH_LOOP* hole = GetHatchLoop();
    AddEntityToHatchEdge(hole, new VcEllipse(VcPoint2D(-30, -30), 20, 6, 3, 0, 360), 0);
    AddLoopAt(h, 0, hole);
    _HATCH_LOOP* round = GetHatchLoop();
    AddEntityToHatchEdge(round, new VcArc(3, VcPoint2D(-18, -42), 4, 0, 360), 0);
    AddLoopAt(h, 0, round);
    doc->AddEntity(new VcHatch(h));
    doc->SetMBox();
    model.mbox = doc->mbox;
    ASSERT_EQ(ExportGerman(model, path), 0)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    const PeerReport r = RunPeer(peer, path);
    ASSERT_EQ(r.status, 0) << r.text;
    const std::map<std::string, int> types{
        {"100", 1}, {"102", 5}, {"104", 1}, {"110", 71}, {"124", 1}};
    EXPECT_EQ(r.types, types) << r.text;
    for (const auto& [a, b] : segments) {
        const double tol = 1e-9 * (1 + std::fmax(std::fabs(a.x), std::fabs(a.y)));
        int found = 0;
        for (const auto& [p, q] : r.edges)
            found += (Near(p, a, tol) && Near(q, b, tol)) || (Near(p, b, tol) && Near(q, a, tol));
        EXPECT_EQ(found, 1) << a.x << "," << a.y << " - " << b.x << "," << b.y << "\n" << r.text;
    }
    // The two closed curves of the holes, and the box of everything.
    EXPECT_EQ(r.edges.size(), segments.size() + 2) << r.text;
    VcMinMax ours;
    doc->GetMBox(&ours);
    EXPECT_NEAR(r.box[0], ours.min.x, 1e-6) << r.text;
    EXPECT_NEAR(r.box[1], ours.min.y, 1e-6) << r.text;
    EXPECT_NEAR(r.box[3], ours.max.x, 1e-6) << r.text;
    EXPECT_NEAR(r.box[4], ours.max.y, 1e-6) << r.text;
}

// The records read the same under a locale that writes decimal commas.
TEST(IgesRecords, DoNotDependOnTheLocale) {
    VcLine line(VcPoint2D(-5, 2), VcPoint2D(35.5, 12.25));
    VcArc arc(2, VcPoint2D(10, 10), 6.0, 30.0, 200.0);
    VcEllipse ellipse(VcPoint2D(1.2e7, -3.4e6), 247.0, 3.5, 12.25, 300.0, 100.0);
    VcSpline spline(RationalArch());
    std::vector<fwtest::IgesRecord> plain;
    for (VcEntity* e : std::initializer_list<VcEntity*>{&line, &arc, &ellipse, &spline})
        plain.push_back(fwtest::ExportIges(*e));
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    size_t i = 0;
    for (VcEntity* e : std::initializer_list<VcEntity*>{&line, &arc, &ellipse, &spline}) {
        const fwtest::IgesRecord r = fwtest::ExportIges(*e);
        EXPECT_EQ(r.param, plain[i].param);
        EXPECT_EQ(r.dir, plain[i].dir);
        ++i;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
