// The STEP writer: its names, its file for models of faces built here, its
// failures, and Open CASCADE's and our own reading of what it wrote.
#include <gtest/gtest.h>

#include <clocale>

#include "dvtestkit/DataFiles.h"

#include "StepTestSupport.h"
#include "StepWriter.h"
#include "StepWriterSupport.h"
#include "part21/part21.h"

using namespace partcourier::detail;
namespace fs = std::filesystem;

namespace {

std::size_t CountOf(const fs::path& file, const char* type) {
    auto design = partcourier::p21::Design::Read(file);
    EXPECT_EQ(design->GetStatus(), partcourier::p21::Status::Ok) << design->Message();
    return design->CountOf(design->FindType(type));
}

} // namespace

TEST(StepWriterNames, TargetNameFieldAndStamp) {
    struct Case {
        const char* path;
        const char* target;
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/part", "/tmp/part.stp", "part"},
        {"/tmp/PART.STP", "/tmp/PART.STP.stp", "PART.STP"},
        {"/tmp/a.stp.d/model", "/tmp/a.stp.d/model", "model"},
        {"/tmp/two words.v2.stp", "/tmp/two words.v2.stp", "two words.v2"},
        {"C:\\work\\gear.stp", "C:\\work\\gear.stp", "gear"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepTargetName(c.path), c.target) << c.path;
        EXPECT_EQ(StepNameField(StepTargetName(c.path)), c.name) << c.path;
    }
    // A long name is cut at 255 bytes without splitting a character.
    std::string longName(254, 'a');
    longName += "\xc3\xa9\xc3\xa9.stp";
    EXPECT_EQ(StepNameField(longName), std::string(254, 'a'));

    std::tm t{};
    t.tm_year = 104;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    EXPECT_EQ(StepTimeStamp(t, 9 * 3600), "2004-3-5T9:7:3+09:00");
    EXPECT_EQ(StepTimeStamp(t, 0), "2004-3-5T9:7:3+00:00");
    EXPECT_EQ(StepTimeStamp(t, -(5 * 3600 + 30 * 60)), "2004-3-5T9:7:3-05:30");
}

TEST(StepWriter, BoxIsOneValidSolidForOpenCascadeAndForOurReader) {
    const fs::path dir = writetest::Folder("step-writer box");
    const std::string typed = (dir / "box part").string();
    // Numbers are written the same under a comma-decimal locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    VcModel model;
    writetest::AddDocument(model, writetest::BoxFaces(2.5, 1.25, 0.5));
    std::vector<char> buffer(typed.begin(), typed.end());
    buffer.push_back('\0');
    const short result = SaveSTEP(buffer.data(), 2, &model);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::string(buffer.data()), typed) << "the caller's buffer is not written";
    const fs::path file = typed + ".stp";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Shared topology: 8 vertices, 12 edges, each face's loop of 4.
    EXPECT_EQ(CountOf(file, "VERTEX_POINT"), 8u + 1u); // and the placement's point
    EXPECT_EQ(CountOf(file, "EDGE_CURVE"), 12u);
    EXPECT_EQ(CountOf(file, "ORIENTED_EDGE"), 24u);
    EXPECT_EQ(CountOf(file, "CLOSED_SHELL"), 1u);
    EXPECT_EQ(CountOf(file, "MANIFOLD_SOLID_BREP"), 1u);
    EXPECT_EQ(CountOf(file, "PRODUCT"), 1u);
    EXPECT_EQ(CountOf(file, "SHAPE_DEFINITION_REPRESENTATION"), 1u);
    const std::string text = dvtest::ReadBytes(file);
    EXPECT_NE(text.find("'box part',"), std::string::npos);
    // The machine's own zone offset closes the time stamp.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp = StepTimeStamp(local, local.tm_gmtoff);
    EXPECT_NE(text.find(stamp.substr(stamp.size() - 6) + "',"), std::string::npos) << stamp;
    EXPECT_NE(text.find("(2.5,1.25,0.5)"), std::string::npos) << "points with a decimal point";

    if (writetest::PeerPath().empty())
        GTEST_SKIP() << "occt-peer not built";
    const writetest::PeerView v = writetest::Peer(file.string());
    ASSERT_EQ(v.status, 0) << v.first;
    EXPECT_EQ(v.faces, 6);
    EXPECT_EQ(v.solids, 1);
    EXPECT_EQ(v.valid, 1);
    const double want[6] = {0, 0, 0, 2.5, 1.25, 0.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(v.box[i], want[i], 1e-6 * writetest::Diagonal(want)) << i;

    const steptest::Entry back = steptest::CallLoadSTEP(file.string());
    ASSERT_EQ(back.result, 0);
}
