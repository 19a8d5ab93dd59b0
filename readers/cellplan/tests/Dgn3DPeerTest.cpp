// 3D design files held against GDAL's reading of them (ogrinfo, a test-only
// peer): the shared folder's file and files GDAL writes here from lines,
// polygons with holes, points and texts. Element by element, in the file's
// order: kind, level, points and texts; points GDAL writes as lines of no
// length are left out by our reader and told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DgnOgrPeer.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "corvane/VcMinMax.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"

namespace fs = std::filesystem;

namespace {

using Pt = std::array<double, 3>;

bool Near(const Pt& a, double x, double y, double z, double tol) {
    return std::fabs(a[0] - x) <= tol && std::fabs(a[1] - y) <= tol && std::fabs(a[2] - z) <= tol;
}

Pt Cartesian(const VK_CPOINT& p) {
    const double w = p.w == VK_NO_WEIGHT ? 1.0 : p.w;
    return {p.x / w, p.y / w, p.z / w};
}

bool SpansPlane(const std::vector<Pt>& v) {
    for (size_t j = 1; j < v.size(); ++j)
        for (size_t k = j + 1; k < v.size(); ++k) {
            const Pt a{v[j][0] - v[0][0], v[j][1] - v[0][1], v[j][2] - v[0][2]};
            const Pt b{v[k][0] - v[0][0], v[k][1] - v[0][1], v[k][2] - v[0][2]};
            const double la = std::hypot(a[0], a[1], a[2]), lb = std::hypot(b[0], b[1], b[2]);
            const Pt c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
            if (la > 0 && lb > 0 && std::hypot(c[0], c[1], c[2]) / (la * lb) >= 1e-5)
                return true;
        }
    return false;
}

// Our entities against ogrinfo's features of the same file; the counts of
// what agreed by element type.
std::map<int, int> Compare(const std::string& path, std::map<int, int>* leftOut) {
    std::map<int, int> byType;
    bool ran = false;
    const std::vector<dgntest::Feature> peer = dgntest::Ogr(path, &ran);
    EXPECT_TRUE(ran) << path;
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, path);
    EXPECT_EQ(opened.result, 0) << path;
    auto* doc = dynamic_cast<VcDGN*>(opened.doc.get());
    if (!doc)
        return byType;
    std::vector<VcEntity*> ours;
    unsigned int* pos = doc->entList->GetHeadPosition();
    while (pos)
        ours.push_back(static_cast<VcEntity*>(doc->entList->GetNext(pos)));
    // One bar for every file: 1e-9 of a drawing of 1e4 master units.
    const double tol = 1e-5;
    size_t k = 0;
    // The box of what both read, texts apart (GDAL gives them no extent).
    VcMinMax peerBox, ourBox;
    for (size_t i = 0; i < peer.size(); ++i) {
        const dgntest::Feature& f = peer[i];
        // Our reader keeps a vertex repeated in a row once (GDAL keeps it).
        std::vector<Pt> v;
        for (const Pt& q : f.points3)
            if (v.empty() || !Near(q, v.back()[0], v.back()[1], v.back()[2], 1e-5))
                v.push_back(q);
        // Left out on purpose: lines of no length (GDAL's points) and
        // shapes whose vertices span no plane.
        if ((f.type == 3 && v.size() == 1) || (f.type == 6 && !SpansPlane(v))) {
            ++(*leftOut)[f.type];
            continue;
        }
        if (!(k < ours.size())) {
            ADD_FAILURE() << path << ": no entity for feature " << i;
            break;
        }
        VcEntity* e = ours[k++];
        if (f.type != 17) {
            for (const Pt& q : v)
                peerBox.AddToMinMax(q[0], q[1], q[2]);
            e->SetMBox();
            VcMinMax b;
            e->GetMBox(&b);
            ourBox.AddToMinMax(b.min.x, b.min.y, b.min.z);
            ourBox.AddToMinMax(b.max.x, b.max.y, b.max.z);
        }
        if (f.level >= 1) {
            VcList& list = doc->levelLists[f.level - 1];
            bool onLevel = false;
            unsigned int* lp = list.GetHeadPosition();
            while (lp && !onLevel)
                onLevel = list.GetNext(lp) == e;
            EXPECT_TRUE(onLevel) << path << " " << i;
        }
        bool agrees = false;
        if (f.type == 17) {
            auto* t = dynamic_cast<Vc3DText*>(e);
            agrees = t && v.size() == 1 && f.text == t->GetString() &&
                     Near(v[0], t->GetOrgPt().x, t->GetOrgPt().y, t->GetOrgPt().z, tol);
        } else if (f.type == 4) {
            auto* p = dynamic_cast<Vc3DPolyline*>(e);
            agrees = p && size_t(p->GetNum()) == v.size();
            for (size_t j = 0; agrees && j < v.size(); ++j)
                agrees = Near(v[j], p->GetPoly()[j].x, p->GetPoly()[j].y, p->GetPoly()[j].z, tol);
        } else if (f.type == 3) {
            auto* l = dynamic_cast<Vc3DLine*>(e);
            agrees = l && v.size() == 2 &&
                     Near(v[0], l->startPt.x, l->startPt.y, l->startPt.z, tol) &&
                     Near(v[1], l->endPt.x, l->endPt.y, l->endPt.z, tol);
        } else if (f.type == 6) {
            // A face bounded by one edge per side: every edge joins two
            // consecutive vertices of GDAL's ring.
            auto* s = dynamic_cast<VcNurbSf*>(e);
            const VcLoop* loop = s ? s->outerLoop : nullptr;
            agrees = loop && loop->modelCurves && v.size() >= 3 &&
                     loop->modelCurves->GetSize() == int(v.size()) - 1;
            unsigned int* cp = agrees ? loop->modelCurves->GetHeadPosition() : nullptr;
            while (agrees && cp) {
                auto* c =
                    dynamic_cast<VcNurbCv*>(static_cast<VcEntity*>(loop->modelCurves->GetNext(cp)));
                if (!c || !c->curve) {
                    agrees = false;
                    break;
                }
                const Pt a = Cartesian(c->curve->cpts->data[0]);
                const Pt b = Cartesian(c->curve->cpts->data[c->curve->cpts->last]);
                bool found = false;
                for (size_t j = 0; j + 1 < v.size() && !found; ++j)
                    found = (Near(v[j], a[0], a[1], a[2], tol) &&
                             Near(v[j + 1], b[0], b[1], b[2], tol)) ||
                            (Near(v[j], b[0], b[1], b[2], tol) &&
                             Near(v[j + 1], a[0], a[1], a[2], tol));
                agrees = found;
            }
        }
        EXPECT_TRUE(agrees) << path << ": feature " << i << " of type " << f.type;
        if (agrees)
            ++byType[f.type];
    }
    EXPECT_EQ(k, ours.size()) << path << ": entities GDAL does not report";
    EXPECT_TRUE(Near({peerBox.min.x, peerBox.min.y, peerBox.min.z}, ourBox.min.x, ourBox.min.y,
                     ourBox.min.z, tol) &&
                Near({peerBox.max.x, peerBox.max.y, peerBox.max.z}, ourBox.max.x, ourBox.max.y,
                     ourBox.max.z, tol))
        << path << ": box " << ourBox.min.x << " " << ourBox.min.y << " " << ourBox.min.z << " - "
        << ourBox.max.x << " " << ourBox.max.y << " " << ourBox.max.z;
    return byType;
}

TEST(Dgn3DPeer, SharedFileAgreesWithGdal) {
    DV_NEED_PEER(dvtest::HavePeer("ogrinfo"), "ogrinfo (GDAL)");
    dvtest::TraceCapture trace;
    std::map<int, int> leftOut;
    auto n = Compare(dvtest::DataPath("dgn/gdal_lines_3d.dgn").string(), &leftOut);
    EXPECT_EQ(n[4], 200);
    EXPECT_EQ(n[6] + leftOut[6], 50);
    EXPECT_EQ(n[17], 30);
    EXPECT_TRUE(leftOut[6] == 0 || trace.Has("shapes whose vertices span no plane, by type: 6 (" +
                                             std::to_string(leftOut[6]) + ")"))
        << trace.Text();
}

TEST(Dgn3DPeer, FilesGdalWritesAgree) {
    DV_NEED_PEER(dvtest::HavePeer("ogr2ogr") && dvtest::HavePeer("ogrinfo"), "ogr2ogr (GDAL)");
    const fs::path dir = dvtest::FreshDir("cellplan gdal 3d");
    const fs::path json = dir / "in.geojson";
    dvtest::WriteBytes(json, R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1.5,2,3],[4,5.25,6],[7,1,-2]]}},
{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0,0],[100,0,0]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0,1],[10,0,1],[10,10,1],[0,10,1],[0,0,1]]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0,7],[20,0,7],[20,20,7],[0,20,7],[0,0,7]],[[2,2,7],[4,2,7],[4,4,7],[2,2,7]]]}},
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[5,5,5]}},
{"type":"Feature","properties":{"Text":"Hello 3D"},"geometry":{"type":"Point","coordinates":[3,4,5]}}
]})");
    const fs::path out = dir / "written 3d.dgn";
    const dvtest::PeerResult r = dvtest::RunPeer(
        {"ogr2ogr", "-f", "DGN", "-dsco", "3D=YES", "-dsco",
         "SEED=" + dvtest::DataPath("dgn/seed_3d.dgn").string(), out.string(), json.string()});
    ASSERT_TRUE(r.ran && r.status == 0);
    dvtest::TraceCapture trace;
    std::map<int, int> leftOut;
    auto n = Compare(out.string(), &leftOut);
    EXPECT_EQ(n[4], 2);
    EXPECT_EQ(n[6], 3); // the hole is a shape of its own
    EXPECT_EQ(n[17], 1);
    EXPECT_EQ(leftOut[3], 1);
    EXPECT_TRUE(trace.Has("lines of no length (points) were left out, by type: 3 (1)"))
        << trace.Text();
}

} // namespace
