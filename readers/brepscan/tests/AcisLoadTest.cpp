// The load entry as the viewer calls it: through the plug-in table and the
// model, and linked in directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"

namespace {

std::vector<std::string> gTraces;

class AcisLoad : public ::testing::Test {
protected:
    void SetUp() override {
        gTraces.clear();
        previous_ = VgTraceFunc;
        VgTraceFunc = [](char* text) { gTraces.push_back(text); };
    }
    void TearDown() override { VgTraceFunc = previous_; }

    static bool Traced(const std::string& part) {
        for (const std::string& t : gTraces)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

    VgTraceFuncType previous_ = nullptr;
};

// Until the bodies become entities, a SAT file is read and checked and
// refused with 1, nothing handed back, saying why.
TEST_F(AcisLoad, ReadsAndRefusesForNow) {
    for (const std::string& f : dvtest::DataFiles("sat")) {
        SCOPED_TRACE(f);
        const std::string path = dvtest::DataPath(f).string();
        VcFile* out = reinterpret_cast<VcFile*>(1);
        EXPECT_EQ(LoadACIS(path.c_str(), &out, nullptr), 1);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(Traced("brepscan: " + path + ": the SAT file is read"));
        dvtest::Loaded l = dvtest::LoadFile(path);
        EXPECT_EQ(l.pluginId, VD_PLUGIN_BREPSCAN);
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.Documents(), 0);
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
    EXPECT_EQ(dvtest::CallLoad(&::LoadACIS, dir.string()), 1);
    std::filesystem::remove_all(dir);
}

// Damaged copies through the model and the plug-in module: a status, no
// document, no crash.
TEST_F(AcisLoad, DamagedCopiesThroughTheModel) {
    for (const std::string& f : dvtest::DataFiles("sat"))
        dvtest::ExpectCleanOnDamage(dvtest::DataPath(f), [](const std::string& path) {
            dvtest::Loaded l = dvtest::LoadFile(path);
            EXPECT_EQ(l.result, 1);
            EXPECT_EQ(l.Documents(), 0);
            return int(l.result);
        });
}

} // namespace
