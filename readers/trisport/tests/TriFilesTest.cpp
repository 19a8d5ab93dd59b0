// Triangle files loaded by the mesh plug-in: a shared STL model saved as RAW
// and 3D Studio by our writers and written as OBJ and 3D Studio by assimp
// loads back with the model's facets and box; paths the plug-in does not
// serve and damaged files come back with a status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FacetCount.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"

namespace {

namespace fs = std::filesystem;

// The three coordinates are read by stepping on from x, so this relies on x, y and z lying next to
// each other in the point type. The 1e-3 leaves room for formats such as 3D Studio that hold
// 32-bit floats.
void ExpectBox(const VcFile& got, const VcFile& want, const std::string& what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((&got.mbox.min.x)[k], (&want.mbox.min.x)[k], 1e-3) << what;
        EXPECT_NEAR((&got.mbox.max.x)[k], (&want.mbox.max.x)[k], 1e-3) << what;
    }
}

TEST(TriFiles, SavedAndPeerWrittenFilesLoadWithTheModelsFacets) {
    const fs::path dir = dvtest::FreshDir("triangles");
    // The model as the viewer opens it (the STL plug-in from the table).
    dvtest::Loaded model = dvtest::LoadFile(dvtest::DataPath("stl/shape.stl").string());
    ASSERT_EQ(model.result, 0);
    VcFile* source = model.First();
    ASSERT_TRUE(source);
    source->shown = 1;
    ASSERT_EQ(::SaveRAW((dir / "ours.raw").string().c_str(), 1, model.model.get()), 0);
    ASSERT_EQ(::Save3DS((dir / "ours.3ds").string().c_str(), model.model.get()), 0);
    // The two files saved here are checked on every run; the assimp ones join the list only when
    // that program is present.
    std::vector<std::string> files = {"ours.raw", "ours.3ds"};
    const bool assimp = dvtest::HaveAssimp();
    DV_NEED_PEER(assimp, "assimp");
    if (assimp)
        for (const char* format : {"obj", "3ds"}) {
            const std::string name = std::string("assimp.") + format;
            const dvtest::PeerResult r =
                dvtest::RunPeer({"assimp", "export", dvtest::DataPath("stl/shape.stl").string(),
                                 (dir / name).string(), std::string("-f") + format});
            // The program's own output goes into the failure text, since a failed export leaves
            // nothing to load.
            ASSERT_TRUE(r.ran && r.status == 0) << r.out;
            files.push_back(name);
        }
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        // Set up before the load so that the messages of the load itself are caught; the last
        // check of the loop wants none at all.
        dvtest::TraceCapture trace;
        dvtest::Opened back = dvtest::Open(&::LoadRAW, (dir / name).string());
        ASSERT_EQ(back.result, 0) << trace.Text();
        EXPECT_EQ(dvtest::FacetCount(*back.doc), dvtest::FacetCount(*source));
        ExpectBox(*back.doc, *source, name);
        EXPECT_TRUE(trace.Lines().empty()) << trace.Text();
    }
}

TEST(TriFiles, PathsAndRefusals) {
    const fs::path dir = dvtest::FreshDir("refusals");
    // Writes the file and hands back its path, so each row of the table makes its own input. The
    // temporary stream closes at the end of its statement, so the bytes are on disk before the
    // load.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    // Status 6 is for an extension that is not served, matched with its case: mesh.OBJ gets 6,
    // while lines.obj is read and gets 2 for holding no triangle. Status 1 is for a file that
    // cannot be opened or is not of its format.
    struct Row {
        std::string path;
        short result;
        // Part of the expected trace text; an empty string skips that check.
        const char* says;
    } rows[] = {
        {write("mesh.txt", "0 0 0 1 0 0 0 1 0\n"), 6, ""},
        {write("mesh.OBJ", "v 0 0 0\n"), 6, ""},
        {write("empty.raw", "\n"), 2, "no triangle"},
        {write("binary.obj", std::string("\x7f"
                                         "ELF\0\0",
                                         6)),
         1, "not a readable OBJ file"},
        {write("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n"), 2, "1 \"l\" lines passed over"},
        {(dir / "none.raw").string(), 1, "cannot"},
        {dir.string() + "/.raw", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        dvtest::TraceCapture trace;
        dvtest::Opened o = dvtest::Open(&::LoadRAW, row.path);
        EXPECT_EQ(o.result, row.result);
        // No refusal may hand back a document, whatever its status.
        EXPECT_FALSE(o.doc);
        if (*row.says)
            EXPECT_TRUE(trace.Has(row.says)) << trace.Text();
    }
    // A 3D Studio file under the name of another format is read as one.
    const fs::path kept = fs::path(DV_SOURCE_DIR) / "readers/trisport/fuzz/seeds";
    // The content decides here: the same .obj ending that refuses the ELF bytes above must give 0
    // for 3D Studio bytes.
    fs::copy_file(kept / "assimp-shape-3ds.3ds", dir / "studio.obj");
    EXPECT_EQ(dvtest::Open(&::LoadRAW, (dir / "studio.obj").string()).result, 0);
}

TEST(TriFiles, DamagedCopiesComeBackWithAStatus) {
    const fs::path kept = fs::path(DV_SOURCE_DIR) / "readers/trisport/fuzz/seeds";
    for (const char* name : {"assimp-shape-3ds.3ds", "assimp-shape-obj.obj", "two-objects.raw"})
        dvtest::ExpectCleanOnDamage(kept / name, [](const std::string& path) {
            // Just the status is handed on; the opened document is a temporary that ends with this
            // statement.
            return dvtest::Open(&::LoadRAW, path).result;
        });
}

} // namespace
