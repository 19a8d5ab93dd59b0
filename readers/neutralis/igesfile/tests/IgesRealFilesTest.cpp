// Real files written by other programs: every entry and parameter record
// reads, with the counts by type that Open CASCADE reports for the same
// files; stream and memory mode agree, two loads run at once, and damaged
// copies come back with a status and named problems, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "IgesTestSupport.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/DataFiles.h"
#include "igesfile/VcIgesSections.h"

using namespace neutralis::detail;
namespace fs = std::filesystem;

namespace {

struct Row {
    const char* path; // under the data folder
    const char* types;
    double unitScale;
};

// The counts are those tools/occt-peer prints (Open CASCADE 7.6's IGES reader);
// where the peer is built, the files of iges/ are also checked against it.
const Row kRows[] = {
    {"iges/asm-bolts.igs",
     "100:14,102:14,108:8,110:48,120:4,124:18,142:12,144:12,314:2,402:4,406:2", 1.0},
    {"iges/bearing.iges", "102:426,110:826,126:1040,128:213,142:213,144:213,402:1", 1.0},
    {"iges/blanked-bspline-face.igs", "128:1", 1.0},
    {"iges/closed-bspline-loop-across-seam.igs", "126:1,128:1,142:1,144:1", 1.0},
    {"iges/hammer.iges", "102:96,126:416,128:45,142:48,144:45,402:1", 1.0},
    {"iges/part-inch-brep.igs",
     "100:3,110:21,116:8,123:16,124:3,186:1,190:6,192:1,196:1,402:1,502:1,504:1,508:9,510:8,514:1",
     25.4},
    {"iges/part-mm-brep.igs",
     "100:3,110:21,116:8,123:16,124:3,186:1,190:6,192:1,196:1,402:1,502:1,504:1,508:9,510:8,514:1",
     1.0},
};

// Fast enough for the default run: the index pass takes well under a second.
const Row kBigRows[] = {
    {"big/nurbs2000.iges", "102:8000,126:33600,128:5600,142:5600,144:5600,402:1201", 1.0},
    {"big/prims500.iges",
     "100:1600,102:1400,108:1000,110:4800,120:400,124:2000,142:1400,144:1400,402:301", 1.0},
    {"big/prims5000.iges",
     "100:16000,102:14000,108:10000,110:48000,120:4000,124:20000,142:14000,144:14000,402:3001",
     1.0},
};

std::string Path(const char* file) {
    return std::string(DV_DATA_DIR) + "/" + file;
}

std::string Types(const VcIgesSections& s) {
    std::string out;
    for (const auto& [type, n] : s.CountByType())
        out += (out.empty() ? "" : ",") + std::to_string(type) + ":" + std::to_string(n);
    return out;
}

// Everything the model gives, as text: to compare two loads.
std::string Dump(VcIgesSections& s) {
    std::string out = Types(s) + " scale " + std::to_string(s.UnitScale()) + "\n";
    VcIgesParams p;
    double m[16];
    for (int i = 0; i < s.EntityCount(); ++i) {
        out += std::to_string(static_cast<int>(s.EntityMatrix(i, m))) + " " +
               std::to_string(m[12]) + ":";
        if (!s.GetParameters(i, p)) {
            out += " -\n";
            continue;
        }
        for (size_t k = 0; k < p.Count(); ++k)
            out += " " + (p.Kind(k) == IgesTokenKind::String ? std::string(p.String(k))
                                                             : std::to_string(p.Token(k).real));
        out += "\n";
    }
    return out;
}

class IgesRealFiles : public testing::TestWithParam<Row> {};

TEST_P(IgesRealFiles, EveryRecordReadsWithThePeersCounts) {
    const Row& row = GetParam();
    if (!fs::exists(Path(row.path)))
        GTEST_SKIP() << row.path << " is not at hand";
    VcIgesSections s;
    ASSERT_EQ(s.Load(Path(row.path), false), IgesStatus::Ok);
    EXPECT_EQ(Types(s), row.types);
    EXPECT_DOUBLE_EQ(s.UnitScale(), row.unitScale);
    VcIgesParams p;
    double m[16];
    for (int i = 0; i < s.EntityCount(); ++i) {
        ASSERT_TRUE(s.GetParameters(i, p)) << "DE " << 2 * i + 1;
        ASSERT_NE(s.EntityMatrix(i, m), IgesMatrixState::Bad) << "DE " << 2 * i + 1;
    }
    for (const VcIgesMessage& msg : s.Messages())
        ADD_FAILURE() << IgesProblemKey(msg.problem) << ": " << msg.text;

    if (std::string(row.path).rfind("iges/", 0) != 0)
        return; // big/ files take the peer tens of seconds
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    const dvtest::OcctPeerReport r = dvtest::RunOcctPeer(Path(row.path));
    ASSERT_EQ(r.status, 0) << r.text;
    ASSERT_FALSE(r.typeList.empty()) << r.text;
    EXPECT_EQ(Types(s), r.typeList);
}

INSTANTIATE_TEST_SUITE_P(Data, IgesRealFiles, testing::ValuesIn(kRows), dvtest::RowName<Row>);
INSTANTIATE_TEST_SUITE_P(Big, IgesRealFiles, testing::ValuesIn(kBigRows), dvtest::RowName<Row>);

TEST(IgesRealFiles, EveryIgesFileOfTheDataHasARow) {
    dvtest::ExpectRowsCover("iges", kRows);
    std::vector<std::string> big;
    for (const std::string& f : dvtest::DataFiles("big")) {
        const std::string ext = fs::path(f).extension().string();
        if (ext == ".igs" || ext == ".iges")
            big.push_back(f);
    }
    std::vector<std::string> rows;
    for (const Row& r : kBigRows)
        rows.push_back(r.path);
    EXPECT_EQ(big, rows);
}

TEST(IgesRealFiles, StreamAndMemoryModesAgreeAndTwoLoadsRunAtOnce) {
    const std::string a = Path("iges/bearing.iges"), b = Path("iges/asm-bolts.igs");
    if (!fs::exists(a) || !fs::exists(b))
        GTEST_SKIP();
    VcIgesSections memory, stream;
    ASSERT_EQ(memory.Load(a, false), IgesStatus::Ok);
    ASSERT_EQ(stream.Load(a, true), IgesStatus::Ok);
    const std::string expectA = Dump(memory);
    EXPECT_EQ(Dump(stream), expectA);
    VcIgesSections alone;
    ASSERT_EQ(alone.Load(b, false), IgesStatus::Ok);
    const std::string expectB = Dump(alone);

    std::string gotA, gotB;
    std::thread ta([&] {
        VcIgesSections s;
        if (s.Load(a, true) == IgesStatus::Ok)
            gotA = Dump(s);
    });
    std::thread tb([&] {
        VcIgesSections s;
        if (s.Load(b, false) == IgesStatus::Ok)
            gotB = Dump(s);
    });
    ta.join();
    tb.join();
    EXPECT_EQ(gotA, expectA);
    EXPECT_EQ(gotB, expectB);
}

TEST(IgesRealFiles, PathsWithBlanksOpenInBothModes) {
    const fs::path file = dvtest::FreshDir("iges reader folder") / "small part.igs";
    igestest::File f;
    f.entities.push_back({110, "110,0.,0.,0.,1.,1.,1.;"});
    dvtest::WriteBytes(file, igestest::Write(f));
    for (bool stream : {false, true}) {
        VcIgesSections s;
        ASSERT_EQ(s.Load(file.string(), stream), IgesStatus::Ok);
        EXPECT_EQ(s.EntityCount(), 1);
    }
}

// Every entry that does not read, and every record that does not, is named.
void ExpectEveryLossNamed(VcIgesSections& s, const std::string& what) {
    VcIgesParams p;
    double m[16];
    std::vector<int> lost;
    for (int i = 0; i < s.EntityCount(); ++i) {
        s.EntityMatrix(i, m);
        if (s.GetEntry(i).type == 0)
            continue; // the null entity has no record
        if (!s.GetParameters(i, p)) {
            lost.push_back(2 * i + 1);
            continue;
        }
        VcIgesParamCursor c(p);
        for (size_t k = 1; k < p.Count(); ++k) {
            c.Int();
            c.Pointer();
        }
    }
    if (s.Messages().size() > 10000)
        return; // too many to list them all
    std::set<int> named;
    for (const VcIgesMessage& msg : s.Messages())
        named.insert(msg.de);
    for (int de : lost)
        EXPECT_TRUE(named.count(de)) << what << ": DE " << de;
}

TEST(IgesRealFiles, DamagedCopiesComeBackWithAStatus) {
    std::mt19937 random(1234);
    for (const Row& row : kRows) {
        // Cut at sixteen lengths and single bytes inverted, through the file.
        dvtest::ExpectCleanOnDamage(
            dvtest::DataPath(row.path),
            [&](const std::string& path) {
                VcIgesSections s;
                const IgesStatus status = s.Load(path, false);
                EXPECT_TRUE(status == IgesStatus::Ok || status == IgesStatus::Empty) << path;
                ExpectEveryLossNamed(s, path);
                return static_cast<int>(status);
            },
            {}, 16);
        // Many bytes changed at once.
        const std::string bytes = dvtest::ReadBytes(dvtest::DataPath(row.path));
        for (int k = 0; k < 4 && !bytes.empty(); ++k) {
            std::string damaged = bytes;
            for (int flip = 0; flip < 40; ++flip)
                damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
            VcIgesSections s;
            s.LoadBytes(std::move(damaged));
            ExpectEveryLossNamed(s, std::string(row.path) + " flipped, copy " + std::to_string(k));
        }
    }
}

} // namespace
