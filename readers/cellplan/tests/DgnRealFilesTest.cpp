// Every design file of the shared folder: what the kernel takes it for and
// what its load gives, what the reader makes of it, damaged copies of it,
// and the line strings and texts held against GDAL's reading of the same
// file (ogrinfo, a test-only peer).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "DgnOgrPeer.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"

namespace {

// The kernel's plug-in and load result; then the polylines, texts and
// planar faces the load makes (2D or 3D entities as the file is; a seed
// file of no element fails: it draws nothing). Ten of the 50 shapes of
// gdal_lines_3d.dgn have all their vertices on one point or one line: they
// span no plane and are left out, and the load says so.
struct Row {
    const char* path;
    short plugin, result;
    int polylines, texts, faces;
    bool threeD;
};

const Row kRows[] = {
    {"dgn/gdal_lines_2d.dgn", 35, 0, 250, 30, 0, false},
    {"dgn/gdal_lines_3d.dgn", 35, 0, 200, 30, 40, true},
    {"dgn/round-hole-3d.dgn", 35, 0, 0, 0, 1, true},
    {"dgn/seed_2d.dgn", 35, 1, 0, 0, 0, false},
    {"dgn/seed_3d.dgn", 35, 1, 0, 0, 0, true},
};

std::vector<VcEntity*> Entities(VcFile* doc) {
    std::vector<VcEntity*> v;
    unsigned int* pos = doc->entList->GetHeadPosition();
    while (pos)
        v.push_back(static_cast<VcEntity*>(doc->entList->GetNext(pos)));
    return v;
}

class DesignFiles : public testing::TestWithParam<Row> {};

TEST_P(DesignFiles, ThroughTheKernel) {
    const Row& r = GetParam();
    dvtest::Loaded k = dvtest::LoadFile(dvtest::DataPath(r.path).string());
    EXPECT_EQ(k.pluginId, r.plugin);
    EXPECT_EQ(k.result, r.result);
    EXPECT_EQ(k.Documents(), r.result == 0 ? 1 : 0);
}

TEST_P(DesignFiles, Entities) {
    const Row& r = GetParam();
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, dvtest::DataPath(r.path).string());
    ASSERT_EQ(opened.result, r.result);
    VcFile* doc = opened.doc.get();
    if (r.result != 0) {
        EXPECT_EQ(doc, nullptr);
        return;
    }
    std::map<short, int> n;
    for (VcEntity* e : Entities(doc))
        ++n[e->GetEntType()];
    EXPECT_EQ(n[r.threeD ? 315 : 18], r.polylines);
    EXPECT_EQ(n[r.threeD ? 318 : 6], r.texts);
    EXPECT_EQ(n[332], r.faces);
    EXPECT_EQ(doc->entList->GetSize(), r.polylines + r.texts + r.faces);
    EXPECT_EQ(doc->GetFileType(), r.threeD ? VD_DOC_DGN_3D : VD_DOC_DGN_2D);
}

TEST_P(DesignFiles, DamagedCopies) {
    // Cut at 16 points and with bytes flipped at 16: no crash, no hang, no
    // sanitizer report; a cut header is refused, anything else loads.
    dvtest::ExpectCleanOnDamage(
        dvtest::DataPath(GetParam().path),
        [](const std::string& path) {
            const dvtest::Opened o = dvtest::Open(&::LoadDGN, path);
            return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
        },
        [](const dvtest::Damage& d, int status) { EXPECT_LE(status, 1) << d.label; }, 16);
}

INSTANTIATE_TEST_SUITE_P(Data, DesignFiles, testing::ValuesIn(kRows), dvtest::RowName<Row>);

TEST(DesignFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("dgn", kRows);
}

TEST(DesignFiles, AgreesWithGdal) {
    const std::string path = dvtest::DataPath("dgn/gdal_lines_2d.dgn").string();
    DV_NEED_PEER(dvtest::HavePeer("ogrinfo"), "ogrinfo (GDAL)");
    bool ran = false;
    const std::vector<dgntest::Feature> peer = dgntest::Ogr(path, &ran);
    ASSERT_TRUE(ran);
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, path);
    ASSERT_EQ(opened.result, 0);
    auto* doc = dynamic_cast<VcDGN*>(opened.doc.get());
    ASSERT_NE(doc, nullptr);
    const std::vector<VcEntity*> ours = Entities(doc);
    ASSERT_EQ(ours.size(), peer.size());
    // Within 1e-9 of the drawing's extent.
    const double tol = 1e-9 * 2000.0;
    std::map<int, int> byType;
    for (size_t i = 0; i < ours.size(); ++i) {
        const dgntest::Feature& f = peer[i];
        ++byType[f.type];
        bool onLevel = false;
        VcList& list = doc->levelLists[f.level - 1];
        unsigned int* pos = list.GetHeadPosition();
        while (pos && !onLevel)
            onLevel = list.GetNext(pos) == ours[i];
        EXPECT_TRUE(onLevel) << i << " level " << f.level;
        if (f.type == 17) {
            auto* t = dynamic_cast<VcText*>(ours[i]);
            ASSERT_NE(t, nullptr) << i;
            EXPECT_EQ(std::string(t->GetText()->text), f.text) << i;
            ASSERT_EQ(f.points.size(), 1u);
            EXPECT_NEAR(t->GetText()->insertPoint.x, f.points[0].first, tol) << i;
            EXPECT_NEAR(t->GetText()->insertPoint.y, f.points[0].second, tol) << i;
            continue;
        }
        auto* p = dynamic_cast<VcPolyline*>(ours[i]);
        ASSERT_NE(p, nullptr) << i;
        int n = 0;
        p->DataGet(&n, nullptr);
        std::vector<VcPoint2D> v(static_cast<size_t>(n));
        p->DataGet(&n, v.data());
        ASSERT_EQ(v.size(), f.points.size()) << i;
        for (size_t k = 0; k < v.size(); ++k) {
            EXPECT_NEAR(v[k].x, f.points[k].first, tol) << i << " " << k;
            EXPECT_NEAR(v[k].y, f.points[k].second, tol) << i << " " << k;
        }
    }
    EXPECT_EQ(byType[4], 200);
    EXPECT_EQ(byType[6], 50);
    EXPECT_EQ(byType[17], 30);
}

} // namespace
