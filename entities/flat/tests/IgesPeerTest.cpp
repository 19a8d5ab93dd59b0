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
#include "corvane/VcModel.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcSpline.h"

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
    PeerReport r;
    FILE* out = popen(("'" + peer + "' '" + file + "' 2>/dev/null").c_str(), "r");
    if (!out)
        return r;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out))
        r.text += buffer;
    const int status = pclose(out);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(r.text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("entities=", 0) == 0) {
            std::sscanf(line.c_str(), "entities=%d", &r.entities);
            const size_t t = line.find("types="), b = line.find(" box=");
            std::istringstream types(line.substr(t + 6, b - t - 6));
            std::string item;
            while (std::getline(types, item, ','))
                r.types[item.substr(0, item.find(':'))] =
                    std::stoi(item.substr(item.find(':') + 1));
            std::sscanf(line.c_str() + b, " box=%lf %lf %lf %lf %lf %lf", &r.box[0], &r.box[1],
                        &r.box[2], &r.box[3], &r.box[4], &r.box[5]);
        } else if (line.rfind("edge=", 0) == 0) {
            VcPoint3D a, b;
            std::sscanf(line.c_str(), "edge=%lf %lf %lf %lf %lf %lf", &a.x, &a.y, &a.z, &b.x, &b.y,
                        &b.z);
            r.edges.emplace_back(a, b);
        }
    }
    return r;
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
    const std::string peer = std::string(DV_APP_DIR) + "/occt-peer";
    if (access(peer.c_str(), X_OK) != 0)
        GTEST_SKIP() << "occt-peer was not built (no Open CASCADE)";
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "flatwork_iges_peer";
    std::filesystem::create_directories(dir);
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

    {
        // Written as a German user's program writes it: a comma for the
        // decimal mark would split every real in two parameters.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
        const short written = model.ExportToIges(const_cast<char*>(path.c_str()));
        std::setlocale(LC_ALL, saved.c_str());
        ASSERT_EQ(written, 0);
    }
    const PeerReport r = RunPeer(peer, path);
    ASSERT_EQ(r.status, 0) << r.text;
    // Seven curves and the ellipse's matrix.
    EXPECT_EQ(r.entities, 8) << r.text;
    const std::map<std::string, int> types{
        {"100", 3}, {"104", 2}, {"110", 1}, {"124", 1}, {"126", 1}};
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

} // namespace
