// The load entry as the viewer calls it: through the plug-in table and the
// model, and linked in directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

namespace {

class AcisLoad : public ::testing::Test {
protected:
    bool Traced(const std::string& part) const { return traces_.Has(part); }

    dvtest::TraceCapture traces_;
};

// Each shared file opens through the plug-in table and the model as a 3D
// document of the reader's kind, and every face of it meshes.
TEST_F(AcisLoad, SharedFilesOpenAndEveryFaceMeshes) {
    struct Row {
        const char* path;
        int groups, faces;
        double box[6];
    };
    const Row rows[] = {
        {"sat/cube-v700.sat", 1, 6, {-10, -10, -10, 10, 10, 10}},
        {"sat/cylinder24-v700.sat", 1, 26, {-10, -10, 0, 10, 10, 40}},
        {"sat/hexprism-v700.sat", 1, 6, {-15, -12.99, 0, 15, 12.99, 25}},
        {"sat/two-bodies-v700.sat", 2, 32, {-10, -10, -10, 60, 10, 40}},
    };
    ASSERT_EQ(dvtest::DataFiles("sat").size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        dvtest::Loaded l = dvtest::LoadFile(dvtest::DataPath(r.path).string());
        EXPECT_EQ(l.pluginId, VD_PLUGIN_BREPSCAN);
        ASSERT_EQ(l.result, 0);
        ASSERT_EQ(l.Documents(), 1);
        VcFile* doc = l.First();
        EXPECT_EQ(doc->GetFileType(), VD_DOC_SAT);
        EXPECT_STREQ(static_cast<const char*>(doc->kindText), "ACIS");
        EXPECT_STREQ(static_cast<const char*>(doc->versionText), "700");
        const VcMinMax& b = doc->mbox;
        const double got[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], r.box[i], 0.01) << i;
        EXPECT_EQ(doc->entList->GetSize(), r.groups);
        doc->MakeMesh(l.gl.get());
        int faces = 0, groups = 0;
        unsigned int* pos = doc->entList->GetHeadPosition();
        while (pos) {
            auto* group =
                dynamic_cast<VcGroup*>(static_cast<VcEntity*>(doc->entList->GetNext(pos)));
            ASSERT_NE(group, nullptr);
            char name[64] = {};
            group->GetEntName(name);
            EXPECT_EQ(std::string(name), "Body[" + std::to_string(++groups) + "]");
            unsigned int* child = group->children.GetHeadPosition();
            while (child) {
                auto* e = static_cast<VcEntity*>(group->children.GetNext(child));
                int surfaces = 0, facets = 0;
                double area = 0, volume = 0;
                e->GetSurfaceInfo(surfaces, facets, area, volume, nullptr);
                EXPECT_GT(facets, 0) << "face " << faces;
                ++faces;
            }
        }
        EXPECT_EQ(faces, r.faces);
        EXPECT_FALSE(Traced("left out"));
    }
}

TEST_F(AcisLoad, OtherFilesAreRefused) {
    VcFile* out = nullptr;
    EXPECT_EQ(LoadACIS(nullptr, &out, nullptr), 1);
    EXPECT_EQ(LoadACIS("/no/such/file.sat", &out, nullptr), 1);
    EXPECT_EQ(LoadACIS("/no/such/file.sat", nullptr, nullptr), 1);
    const std::filesystem::path dir = dvtest::FreshDir("other");
    const std::filesystem::path file = dir / "a name with blanks.sat";
    dvtest::WriteBytes(file, "ACIS\n700 0 1 0\n");
    EXPECT_EQ(LoadACIS(file.string().c_str(), &out, nullptr), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dvtest::Open(&::LoadACIS, dir.string()).result, 1);
    std::filesystem::remove_all(dir);
}

// Damaged copies through the model and the plug-in module: a status, and a
// document only with it, no crash.
TEST_F(AcisLoad, DamagedCopiesThroughTheModel) {
    for (const std::string& f : dvtest::DataFiles("sat"))
        dvtest::ExpectCleanOnDamage(dvtest::DataPath(f), [](const std::string& path) {
            dvtest::Loaded l = dvtest::LoadFile(path);
            EXPECT_EQ(l.Documents(), l.result == 0 ? 1 : 0);
            return int(l.result);
        });
}

} // namespace
