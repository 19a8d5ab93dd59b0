// 3D design files held against GDAL's reading of them (ogrinfo, a test-only
// peer): the shared folder's file and files GDAL writes here from lines,
// polygons with holes, points and texts. Element by element, in the file's
// order: kind, level, points and texts; points GDAL writes as lines of no
// length are left out by our reader and told. What the test host draws of
// files GDAL writes: a polygon's hole shows through its face, texts read.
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
#include "corvane/VgOutlineFont.h"
#include "dvtestkit/HostPicture.h"
#include "dvtestkit/HostRun.h"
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

// Whether the loop has one edge per side of GDAL's ring: every edge joins
// two consecutive vertices of it.
bool RingIsLoop(const std::vector<Pt>& ring, const VcLoop* loop, double tol) {
    std::vector<Pt> v;
    for (const Pt& q : ring)
        if (v.empty() || !Near(q, v.back()[0], v.back()[1], v.back()[2], 1e-5))
            v.push_back(q);
    if (!loop || !loop->modelCurves || v.size() < 3 ||
        loop->modelCurves->GetSize() != int(v.size()) - 1)
        return false;
    unsigned int* cp = loop->modelCurves->GetHeadPosition();
    while (cp) {
        auto* c = dynamic_cast<VcNurbCv*>(static_cast<VcEntity*>(loop->modelCurves->GetNext(cp)));
        if (!c || !c->curve)
            return false;
        const Pt a = Cartesian(c->curve->cpts->data[0]);
        const Pt b = Cartesian(c->curve->cpts->data[c->curve->cpts->last]);
        bool found = false;
        for (size_t j = 0; j + 1 < v.size() && !found; ++j)
            found = (Near(v[j], a[0], a[1], a[2], tol) && Near(v[j + 1], b[0], b[1], b[2], tol)) ||
                    (Near(v[j], b[0], b[1], b[2], tol) && Near(v[j + 1], a[0], a[1], a[2], tol));
        if (!found)
            return false;
    }
    return true;
}

// Our entities against ogrinfo's features of the same file; the counts of
// what agreed by element type (a hole shape that agreed as an inner loop of
// its face counts in holes, not in its type).
std::map<int, int> Compare(const std::string& path, std::map<int, int>* leftOut,
                           int* holes = nullptr) {
    int ignored = 0;
    if (!holes)
        holes = &ignored;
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
            // A face bounded by one edge per side; the hole shapes after it
            // (GDAL writes a polygon's rings as a cell of shapes, the inner
            // ones flagged as holes) are its inner loops, in their order.
            auto* s = dynamic_cast<VcNurbSf*>(e);
            agrees = s && RingIsLoop(v, s->outerLoop, tol);
            for (int h = 0; agrees && h < s->innerCount; ++h) {
                if (!(i + 1 < peer.size() && peer[i + 1].type == 6)) {
                    agrees = false;
                    break;
                }
                const dgntest::Feature& hole = peer[++i];
                agrees = RingIsLoop(hole.points3, s->innerLoops[h], tol);
                if (agrees)
                    ++(*holes);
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
    int holes = 0;
    auto n = Compare(out.string(), &leftOut, &holes);
    EXPECT_EQ(n[4], 2);
    EXPECT_EQ(n[6], 2);
    EXPECT_EQ(holes, 1); // the inner ring cuts its face
    EXPECT_EQ(n[17], 1);
    EXPECT_EQ(leftOut[3], 1);
    EXPECT_TRUE(trace.Has("lines of no length (points) were left out, by type: 3 (1)"))
        << trace.Text();
}

// GDAL's DGN writer, without a seed of ours: the file ogr2ogr makes of the
// GeoJSON features.
fs::path WrittenByGdal(const fs::path& dir, const std::string& features) {
    const fs::path json = dir / "in.geojson";
    dvtest::WriteBytes(json, R"({"type":"FeatureCollection","features":[)" + features + "]}");
    const fs::path out = dir / "written.dgn";
    const dvtest::PeerResult r =
        dvtest::RunPeer({"ogr2ogr", "-f", "DGN", "-dsco", "3D=YES", out.string(), json.string()});
    EXPECT_TRUE(r.ran && r.status == 0) << r.out;
    return out;
}

// A square with a square hole shades as a face the hole cuts: the middle of
// the picture shows the background, the ring the face.
TEST(Dgn3DPeer, AHoleShowsThroughItsFace) {
    DV_NEED_PEER(dvtest::HavePeer("ogr2ogr"), "ogr2ogr (GDAL)");
    const fs::path dir = dvtest::FreshDir("cellplan gdal hole");
    const fs::path file = WrittenByGdal(
        dir, R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[
[[0,0,0],[100,0,0],[100,100,0],[0,100,0],[0,0,0]],
[[30,30,0],[70,30,0],[70,70,0],[30,70,0],[30,30,0]]]}})");
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, file.string());
    ASSERT_EQ(opened.result, 0);
    ASSERT_EQ(opened.doc->entList->GetSize(), 1);
    auto* face = dynamic_cast<VcNurbSf*>(static_cast<VcEntity*>(opened.doc->entList->GetHead()));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->innerCount, 1);

    const fs::path png = dir / "hole.png";
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", file.string(), png.string(), "--gl", "--mode", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(image);
    const int w = image->Width(), h = image->Height();
    const dvp::DvColorRef back = image->Pixel(w - 1, 0);
    EXPECT_EQ(image->Pixel(w / 2, h / 2), back) << "the hole is filled";
    // Halfway between the hole's side and the square's (the square fills
    // most of the picture's height), left of the middle.
    const int ring = w / 2 - int(0.35 * std::min(w, h));
    EXPECT_NE(image->Pixel(ring, h / 2), back) << "the face is not drawn";
}

// The texts of a 3D file GDAL writes read as the fallback face's outlines in
// what the test host draws: the same pixels as each string's glyph outlines
// laid out here from the face itself.
TEST(Dgn3DPeer, TextsReadAsTheFallbackFace) {
    DV_NEED_PEER(dvtest::HavePeer("ogr2ogr"), "ogr2ogr (GDAL)");
    const std::string face = VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(face, U'8').empty())
        << "the fallback face " << face << " is missing: run scripts/setup.sh";
    const fs::path dir = dvtest::FreshDir("cellplan gdal texts");
    std::string features;
    const char* texts[] = {"Hello 3D", "LABEL 12", "Dravelin"};
    for (int i = 0; i < 3; ++i)
        features += std::string(i ? "," : "") + R"({"type":"Feature","properties":{"Text":")" +
                    texts[i] + R"("},"geometry":{"type":"Point","coordinates":[0,)" +
                    std::to_string(12 * i) + ",0]}}";
    // A line fixes the drawing's extent.
    features += R"(,{"type":"Feature","properties":{},"geometry":{"type":"LineString",)"
                R"("coordinates":[[-5,-5,0],[60,40,0]]}})";
    const fs::path file = WrittenByGdal(dir, features);
    const dvtest::HostView view{1000, 700, 1, 1};
    const fs::path png = dir / "host.png";
    const dvtest::HostRun run =
        dvtest::RunHost(dvtest::DrawArgs(file.string(), png.string(), view));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> host(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(host);

    dvtest::Loaded l = dvtest::LoadForView(file.string(), view, *host);
    ASSERT_EQ(l.result, 0);
    int replaced = 0;
    unsigned int* at = l.First()->entList->GetHeadPosition();
    while (at) {
        auto* t = dynamic_cast<Vc3DText*>(static_cast<VcEntity*>(l.First()->entList->GetNext(at)));
        if (!t)
            continue;
        // The glyphs' outlines along the text's axes, its box's bottom on the
        // origin.
        std::vector<std::pair<VcPoint2D, VcPoint2D>> local;
        double pen = 0.0, bottom = 0.0;
        for (const char* c = t->GetString(); *c; ++c) {
            const VS_OUTLINE_GLYPH* g = VgGetOutlineGlyph(face, char32_t(*c));
            ASSERT_TRUE(g) << *c;
            for (const auto& contour : g->contours)
                for (size_t k = 0; k < contour.size(); ++k) {
                    const VcPoint2D a = contour[k], b = contour[(k + 1) % contour.size()];
                    local.push_back({VcPoint2D(pen + a.x * t->GetWidth(), a.y * t->GetHeight()),
                                     VcPoint2D(pen + b.x * t->GetWidth(), b.y * t->GetHeight())});
                    bottom = std::min({bottom, local.back().first.y, local.back().second.y});
                }
            pen += g->advance * t->GetWidth();
        }
        VcPoint3D u, v;
        t->GetUV(&u, &v);
        auto place = [&](VcPoint2D p) { return t->GetOrgPt() + u * p.x + v * (p.y - bottom); };
        unsigned int* sp = t->segments.GetHeadPosition();
        while (sp)
            delete static_cast<VS_3DSEGMENT*>(t->segments.GetNext(sp));
        t->segments.RemoveAll();
        for (const auto& [a, b] : local)
            t->segments.AddTail(new VS_3DSEGMENT{place(a), place(b)});
        ++replaced;
    }
    EXPECT_EQ(replaced, 3);
    const std::unique_ptr<dvp::DvImage> here = dvtest::DrawForView(l, view);
    EXPECT_EQ(dvtest::InkNotIn(*host, *here, 1), 0) << "drawn by the host only";
    EXPECT_EQ(dvtest::InkNotIn(*here, *host, 1), 0) << "drawn from the face only";
}

} // namespace
