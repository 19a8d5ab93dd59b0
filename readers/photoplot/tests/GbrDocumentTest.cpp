// The document and its load entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"
#include "dvplatform/DvEvent.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "photoplot/VcGBR.h"
#include "GbrPlotter.h"
#include "gbrfile/GbrTokenizer.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed before the path is returned. Binary
// mode keeps its size equal to the text's length, which the byte count of 20 further down relies
// on.
fs::path Scratch(const std::string& name, const std::string& text) {
    fs::path dir = fs::path(DV_TEST_TMP) / "photoplot doc"; // a blank in the path
    fs::create_directories(dir);
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// `opened` owns the document; `file` and `doc` only point at it and must not outlive this object.
// When a load fails `file` is null, and the dynamic_cast then makes `doc` null too.
struct Loaded {
    explicit Loaded(const fs::path& p) : opened(dvtest::Open(&::LoadGBR, p.string())) {
        result = opened.result;
        file = opened.doc.get();
        doc = dynamic_cast<VcGBR*>(file);
    }
    dvtest::Opened opened;
    short result = -1;
    VcFile* file = nullptr;
    VcGBR* doc = nullptr;
};

TEST(Document, MissingFile) {
    // Starts as a pointer that is not null, so the check below proves that a failed load clears
    // it.
    VcFile* out = reinterpret_cast<VcFile*>(&out);
    char path[] = "/nonexistent/photoplot/none.gbx";
    EXPECT_EQ(LoadGBR(path, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(LoadGBR(nullptr, &out), 1);
    // A folder is no file to read.
    std::string dir = fs::path(DV_TEST_TMP).string();
    EXPECT_EQ(LoadGBR(dir.data(), &out), 1);
}

// A file that draws nothing is read to its end, but the load fails and
// says why; the document read stays empty with an empty box.
TEST(Document, EmptyAndCommentsOnly) {
    for (const char* text : {"", "G04 nothing at all*\nG04 still nothing*\nM02*\n"}) {
        const fs::path file = Scratch("empty.gbx", text);
        dvtest::TraceCapture traces;
        Loaded l(file);
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.file, nullptr);
        EXPECT_TRUE(traces.Has("photoplot: " + file.string() + ": the file draws nothing"));

        // LoadFile itself returns 1 only when the path cannot be opened as a regular file, so the
        // same text gives 0 here: the refusal comes from the load entry.
        VcGBR doc;
        std::string path = file.string();
        ASSERT_EQ(doc.LoadFile(path.data()), 0);
        EXPECT_EQ(doc.GetFileType(), 16);
        EXPECT_EQ(doc.displayKind, 2);
        EXPECT_EQ(doc.entList->GetSize(), 0);
        EXPECT_EQ(doc.PlatformFlag(), 0);
        VcMinMax box;
        EXPECT_EQ(doc.GetMBox(&box), 0);
        // An empty box is inverted, its min above its max.
        EXPECT_EQ(box.min.x, 1e30);
        EXPECT_EQ(box.max.x, -1e30);
    }
}

// Counts the entities drawn.
struct Counting : Vc2DEntity {
    short Draw(VcGL*) override {
        ++drawn;
        return 0;
    }
    static int drawn;
};
int Counting::drawn = 0;

// Draw returns 0 whether it was aborted or not, so only the count tells. It asks DrawAborted
// before each entity, so an event set beforehand leaves even the first one undrawn.
TEST(Document, DrawStopsAtTheAbortEvent) {
    VcGBR doc;
    for (int i = 0; i < 3; ++i)
        doc.AddEntity(new Counting);
    VcGL gl;
    Counting::drawn = 0;
    EXPECT_EQ(doc.Draw(&gl), 0);
    EXPECT_EQ(Counting::drawn, 3);
    dvp::DvSetEvent(gl.abortEvent);
    Counting::drawn = 0;
    EXPECT_EQ(doc.Draw(&gl), 0);
    EXPECT_EQ(Counting::drawn, 0);
}

// The text selects D10 without defining it, so its size can only come from the global aperture
// list. 0.1 inch and 2.54 mm are the same width.
TEST(Document, SettingsApertureTen) {
    auto* a = new VS_GBR_APER{10, 0.1, 2.54};
    vgGVariable.apertureList.AddHead(a);
    Loaded l(Scratch("d10.gbx", "%FSLAX23Y23*%D10*X0Y0D03*M02*"));
    // The list is global: the entry goes before any assertion can leave the test, or later loads
    // would find it.
    vgGVariable.apertureList.RemoveHead();
    delete a;
    ASSERT_EQ(l.result, 0);
    VcMinMax box;
    l.doc->GetMBox(&box);
    EXPECT_NEAR(box.max.x - box.min.x, 2.54, 1e-9);
}

TEST(Document, SameFileSameDocument) {
    const fs::path p = fs::path(DV_DATA_DIR) / "gerber" / "test-layer-mode-1.gbx";
    Loaded a(p), b(p);
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(a.doc->entList->GetSize(), b.doc->entList->GetSize());
    VcMinMax ba, bb;
    a.doc->GetMBox(&ba);
    b.doc->GetMBox(&bb);
    EXPECT_EQ(ba.min.x, bb.min.x);
    EXPECT_EQ(ba.max.y, bb.max.y);
}

TEST(Document, NumbersWhateverTheLocale) {
    const fs::path p = Scratch("locale.gbx", "%MOIN*%%FSLAX23Y23*%%ADD10C,0.050*%D10*X0Y0D03*");
    // A later setlocale may overwrite the string this points to, hence the copy.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    Loaded l(p);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(l.result, 0);
    VcMinMax box;
    l.doc->GetMBox(&box);
    // 0.050 inch is 1.27 mm; a parser that followed the German locale would stop at the point and
    // read 0.
    EXPECT_NEAR(box.max.x - box.min.x, 1.27, 1e-9);
}

} // namespace

namespace {

struct CountingPieces : photoplot::detail::GbrPieceHandler {
    void Piece(std::string_view) override { ++pieces; }
    int pieces = 0;
};

} // namespace

// A read that fails before the end is an error, not the end of the file.
TEST(Document, ReadErrorIsNoEndOfFile) {
    CountingPieces counted;
    photoplot::detail::GbrTokenizer tokens(counted);
    long long bytes = -1;
    // A folder opens for reading but its read fails with EISDIR, which reaches the error path that
    // OpenRegular keeps LoadFile from.
    const int folder = open(DV_TEST_TMP, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(photoplot::detail::GbrFeedFile(folder, tokens, &bytes), EISDIR);
    close(folder);
    EXPECT_EQ(bytes, 0);

    const fs::path file = Scratch("whole.gbx", "%MOMM*%X0Y0D02*M02*\n");
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(photoplot::detail::GbrFeedFile(fd, tokens, &bytes), 0);
    close(fd);
    // 7 + 8 + 4 characters and the newline.
    EXPECT_EQ(bytes, 20);
    EXPECT_EQ(counted.pieces, 3);
}
