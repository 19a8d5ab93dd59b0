// STL models read by our reader and saved as text and binary STL: admesh
// reads each file with the source's facet count and box, and our reader
// reads both back alike; damaged copies come back with a status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FacetCount.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "massform/Vc3DLine.h"

namespace {

namespace fs = std::filesystem;

// The directory's name holds a space, and so does every path built on it.
fs::path Scratch() {
    const fs::path dir = fs::path(DV_TEST_TMP) / "stereoport files";
    fs::create_directories(dir);
    return dir;
}

struct Box {
    double lo[3], hi[3];
};

// What admesh says of a file: facets and box.
struct Report {
    bool ok = false;
    int facets = 0;
    Box box{};
    std::string text;
};
Report Admesh(const fs::path& file) {
    Report r;
    const dvtest::PeerResult run = dvtest::RunPeer({"admesh", file.string()});
    r.text = run.out;
    r.ok = run.ran && run.status == 0;
    // Looks for the first colon after the label. If the label is missing, the inner find gives
    // npos, the outer one then finds nothing either, and facets becomes -1, which no real count
    // equals.
    const size_t facets = run.out.find(':', run.out.find("Number of facets"));
    r.facets =
        facets == std::string::npos ? -1 : int(dvtest::NumberAfter(run.out.substr(facets), ":"));
    const char* axes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        r.box.lo[k] = dvtest::NumberAfter(run.out, std::string("Min ") + axes[k] + " =");
        r.box.hi[k] = dvtest::NumberAfter(run.out, std::string("Max ") + axes[k] + " =");
    }
    return r;
}

struct Row {
    const char* path;
};

class StlFiles : public ::testing::TestWithParam<Row> {};

// Loads the source, saves it in both forms, reads both back through LoadSTL and then compares them
// with what admesh reports. The loaded document is the measure for our reader, admesh's report on
// the source the measure for its reports on the saved files.
TEST_P(StlFiles, SavedAsTextAndBinaryReadBackAlike) {
    const fs::path source = dvtest::DataPath(GetParam().path);
    dvtest::Opened read = dvtest::Open(&::LoadSTL, source.string());
    ASSERT_EQ(read.result, 0);
    ASSERT_TRUE(read.doc);
    EXPECT_EQ(read.doc->fileType, VD_DOC_STL);
    VcModel model;
    // The model's list takes a plain pointer, so the document is released from its holder; doc
    // stays in use for the comparisons below.
    VcFile* doc = read.doc.release();
    // The save entries visit shown documents only; without this they would find nothing to write
    // and return 1.
    doc->shown = 1;
    model.files.AddTail(doc);
    const fs::path text = Scratch() / (source.stem().string() + " text.stl");
    const fs::path binary = Scratch() / (source.stem().string() + " binary.stl");
    ASSERT_EQ(::SaveSTL(text.string().c_str(), 1, &model), 0);
    ASSERT_EQ(::SaveSTLB(binary.string().c_str(), 1, &model), 0);
    struct stat st {};
    ASSERT_EQ(::stat(binary.string().c_str(), &st), 0);
    // Header and count take 84 bytes and each facet 50, so 12 facets make 684 bytes.
    EXPECT_EQ(st.st_size, 84 + 50 * dvtest::FacetCount(*doc));

    for (const fs::path& saved : {text, binary}) {
        SCOPED_TRACE(saved.filename().string());
        dvtest::Opened back = dvtest::Open(&::LoadSTL, saved.string());
        ASSERT_EQ(back.result, 0);
        EXPECT_EQ(dvtest::FacetCount(*back.doc), dvtest::FacetCount(*doc));
        // Indexing from x reaches y and z, so the three must lie one after another in the point.
        // The tolerance leaves room for rounding on the way through the file: a binary record has
        // only 32-bit floats.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((&back.doc->mbox.min.x)[k], (&doc->mbox.min.x)[k], 1e-4);
            EXPECT_NEAR((&back.doc->mbox.max.x)[k], (&doc->mbox.max.x)[k], 1e-4);
        }
    }

    // Everything above needs only our own code, so the round trip is checked before admesh is
    // asked for.
    DV_NEED_PEER(dvtest::HavePeer("admesh"), "admesh");
    const Report want = Admesh(source);
    ASSERT_TRUE(want.ok) << want.text;
    EXPECT_EQ(dvtest::FacetCount(*doc), want.facets);
    for (const fs::path& saved : {text, binary}) {
        SCOPED_TRACE(saved.filename().string());
        const Report got = Admesh(saved);
        ASSERT_TRUE(got.ok) << got.text;
        // admesh names the form it recognised, which shows that each save entry wrote its own form
        // and not just something readable.
        EXPECT_NE(got.text.find(saved == text ? "ASCII STL file" : "Binary STL file"),
                  std::string::npos)
            << got.text;
        EXPECT_EQ(got.facets, want.facets);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got.box.lo[k], want.box.lo[k], 1e-3);
            EXPECT_NEAR(got.box.hi[k], want.box.hi[k], 1e-3);
        }
    }
}

TEST_P(StlFiles, DamagedCopiesComeBackWithAStatus) {
    // Only the entry's code is handed back for each damaged copy; facets are not compared here.
    dvtest::ExpectCleanOnDamage(dvtest::DataPath(GetParam().path), [](const std::string& path) {
        return dvtest::Open(&::LoadSTL, path).result;
    });
}

// A new file in the stl data needs a row here, which EveryFileHasARow checks.
const Row kFiles[] = {{"stl/shape.stl"}, {"stl/sh1.stl"}};
INSTANTIATE_TEST_SUITE_P(Data, StlFiles, ::testing::ValuesIn(kFiles), dvtest::RowName<Row>);

TEST(StlFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("stl", kFiles);
}

// What cannot be saved or read says so and leaves the target as it was.
TEST(StlSave, NothingToWriteFailsAndKeepsTheTarget) {
    const fs::path kept = Scratch() / "kept.stl";
    // The temporary stream closes at the end of the statement, so "old" is on disk before the
    // saves run.
    std::ofstream(kept) << "old";
    VcModel model;
    auto* doc = new VcFile(VD_DOC_STL);
    doc->shown = 1;
    VcPoint3D a(0, 0, 0), b(1, 1, 1);
    // A line has no triangles: the entity is visited and counted as left out, and with no record
    // written both saves must return 1.
    doc->AddEntity(new Vc3DLine(a, b, 0u));
    model.files.AddTail(doc);
    dvtest::TraceCapture trace;
    EXPECT_EQ(::SaveSTL(kept.string().c_str(), 1, &model), 1);
    EXPECT_EQ(::SaveSTLB(kept.string().c_str(), 1, &model), 1);
    EXPECT_TRUE(trace.Has("no triangles that can be saved as STL")) << trace.Text();
    EXPECT_TRUE(trace.Has("left out: 1 entity")) << trace.Text();
    // Read only after both saves, so it shows that neither touched the target.
    std::ifstream in(kept);
    std::string was((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(was, "old");
}

TEST(StlLoad, RefusalsSayWhy) {
    const fs::path cut = Scratch() / "cut.stl";
    std::ofstream(cut) << "solid\n facet normal 0 0 1\n outer loop\n vertex 0 0\n";
    const fs::path none = Scratch() / "none.stl";
    // Well-formed text without facets: the parser answers Ok, and the refusal with 2 comes from
    // the translator's NothingMade.
    std::ofstream(none) << "solid\nendsolid\n";
    struct Row {
        fs::path path;
        short result;
        const char* says;
    } rows[] = {{cut, 2, "line 5"}, {none, 2, "no facet"}, {Scratch(), 1, ""}};
    // The last row is a directory, which cannot be read as a file and so gives 1, not 2. Each row
    // has its own capture, so a message from one cannot satisfy the next.
    for (const Row& row : rows) {
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadSTL, row.path.string());
        EXPECT_EQ(o.result, row.result) << row.path;
        EXPECT_FALSE(o.doc);
        EXPECT_TRUE(trace.Has(row.says)) << trace.Text();
    }
}

} // namespace
