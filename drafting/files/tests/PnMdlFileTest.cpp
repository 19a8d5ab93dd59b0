// Model files: the frame and table sections written byte for byte, models
// saved and read back table for table, hostile files refused cleanly, and a
// failed save that leaves the earlier file whole.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnVectorFont.h"

using mdltest::Be32;
using mdltest::PutBe32;
using mdltest::ReadBytes;
using mdltest::WriteBytes;

namespace {

// A host file interface that sees the outer load's tables while an
// external part is loaded from inside it.
class ProbeFileIO : public PnProxyFileIO {
public:
    std::function<void()> probe;
    void* LoadPart(const std::string& path, int) override {
        // The probe runs before the nested load begins, so what it reads are the tables of the
        // load that called LoadPart. With no probe set, the part is just loaded.
        if (probe)
            probe();
        return GfLoadExternalPart(path.c_str());
    }
};

// A host that notes the templates it is asked to load and the progress
// steps it is shown.
class TemplateFileIO : public PnProxyFileIO {
public:
    std::vector<std::string> templates;
    // Copies the path, so the entry stays valid after the caller's buffer is gone.
    int LoadTemplate(char* path) override {
        templates.emplace_back(path);
        return 1;
    }
};

class ProgressHost : public mdltest::Folders {
public:
    int steps = 0;
    int CanBeProgressing() override { return 1; }
    // A step at position 2 counts 1 and a step at another position counts 100. A total of 3
    // therefore proves both that three steps came and that none came with another position.
    void RunProgressing(int position) override { steps += position == 2 ? 1 : 100; }
};

// Places the model file at `path` as an external part of the model.
PnDbPart* PlaceExternal(PnDbModel& model, const std::string& path) {
    auto* part = new PnDbPart(nullptr, "ext");
    model.AddEntity(part);
    part->DeclareExternPart(path);
    return part;
}

// Gives one "name|property" string per layer in table order, so comparing two results catches a
// lost, renamed or reordered layer as well as a changed property. GetNext moves p on and leaves it
// null after the last record, which ends the loop.
std::vector<std::string> LayerNames(const PnDbModel& m) {
    std::vector<std::string> names;
    PnObList* list = m.LayerTable()->RecordList();
    for (POSITION p = list->GetHeadPosition(); p;) {
        auto* layer = static_cast<PnDbLayerTableRecord*>(list->GetNext(p));
        names.push_back(layer->Name() + "|" + layer->Property());
    }
    return names;
}

// Adds n layers, the first numbered `from`. A number divisible by 3 gets an empty property, so n =
// 5 gives L1 to L5 with L3 empty and both kinds of record are written. A second call on the same
// model passes a `from` beyond the first run, such as 6 after five layers, so that names do not
// repeat.
void AddLayers(PnDbModel& m, int n, int from = 1) {
    for (int i = from; i < from + n; ++i)
        m.LayerTable()->AddLayer(
            new PnDbLayerTableRecord(m.LayerTable(), "L" + std::to_string(i), 3, nullptr, 0.0,
                                     i % 3 ? "prop " + std::to_string(i) : std::string(), 7));
}

using mdltest::HasMessage;

// Saves a model of that many layers that lists one library which is not
// loaded, with curves in a part placed twice; the saved layers.
std::vector<std::string> SaveWithLibrary(const std::string& path, int layers,
                                         const std::string& library, short expected) {
    pntest::TestModel t;
    AddLayers(t.model, layers);
    auto* shared = new PnDbPart(nullptr, "bolt");
    t.model.AddEntity(shared);
    // Built on the first part's PartData and shifted by (5, 2). The line and the arc added to bolt
    // below therefore belong to both placements.
    t.model.AddEntity(new PnDbPart(nullptr, shared->PartData(), PnGeMatrix(1, 0, 5, 0, 1, 2)));
    PnDbPartData* bolt = shared->PartData();
    bolt->AddEntity(new PnDbLine(nullptr, 2, nullptr, 0.5, 1, t.Layer0(), PnGePoint(0, 0, 0),
                                 PnGePoint(3, 4, 0)));
    bolt->AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, t.Layer0(), kPeArc, PnGePoint(1, 1, 0),
                                2.0, 10.0, 80.0));
    PnArrayTemplate<PnGePoint> pts;
    for (double x : {0.0, 1.0, 2.0})
        pts.Add(PnGePoint(x, x * x, 0));
    PnGePolyline outline(pts, 1);
    PnArrayTemplate<double> none;
    t.model.AddEntity(
        new PnDbPolyline(outline, none, none, nullptr, 4, nullptr, 0, 1, t.Layer0(), 0, 0));
    t.model.AddEntity(
        new PnDbPosition(nullptr, 5, nullptr, 0, 1, t.Layer0(), PnGePoint(7, 7, 0), 2));
    // The library has a file name but is not registered with gpDbSystem. The save can list it,
    // while a later load has nothing to match the name with and ends partial.
    PnDbModel lib;
    lib.SetFileName(library);
    t.model.AddSymLibrary(&lib);
    EXPECT_EQ(GfSaveModel(path, &t.model), expected);
    // lib is declared after t and so is destroyed before it. Taking it off the list here keeps
    // t.model from holding a pointer to a dead object while it is torn down.
    t.model.RemoveSymLibrary(&lib);
    return LayerNames(t.model);
}

// Finds the sections from the six big-endian sizes at offsets 50, 54, 58, 62, 66 and 70. The
// sections follow at 74 in the same order and without gaps, so the bytes given must at least reach
// that offset.
struct Layout {
    std::uint32_t s[6];
    explicit Layout(const std::vector<std::uint8_t>& b) {
        for (int i = 0; i < 6; ++i)
            s[i] = Be32(b, 50 + 4 * static_cast<std::size_t>(i));
    }
    // Sections count from 0 here: At(0) is 74, and with 289 bytes in the first section At(1), the
    // layer table, is 363. The loader's messages count from 1, so its "section 1" is section 0
    // here.
    std::size_t At(int section) const {
        std::size_t at = 74;
        for (int i = 0; i < section; ++i)
            at += s[i];
        return at;
    }
};

} // namespace

TEST(MdlFrame, WritesTheHeaderAndEmptySectionsByteForByte) {
    mdltest::TempDir dir;
    pntest::TestModel t;
    t.model.SetDrawScale(2.5);
    t.Layer0()->SetProperty("pp");
    const std::string path = dir.File("empty.mdl");
    // Apart from the version text, the checks expect the same layout from both formats. saveFormat
    // belongs to the global host, so it goes back to 3 after the loop.
    for (std::int16_t format : {3, 2}) {
        GfMdlHost().saveFormat = format;
        ASSERT_NE(GfSaveModel(path, &t.model), kMdlFailed);
        const auto b = ReadBytes(path);
        ASSERT_GE(b.size(), 74u + 289u);
        // The header is 20 bytes of signature, 6 of version, 14 of date, 8 of draw scale, 2 zero
        // bytes and 24 of section sizes, 74 together. The explicit lengths keep the padding zeros
        // in the comparison.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 20),
                  std::string("pElOrIaN mDlFiLe\0\0\0\0", 20));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 20, 6),
                  std::string(format == 3 ? "3.00\0\0" : "2.00\0\0", 6));
        // yy/mm/dd hh:mm
        const std::string date(reinterpret_cast<const char*>(b.data()) + 26, 14);
        for (std::size_t i : {2u, 5u, 8u, 11u})
            EXPECT_EQ(date[i], i == 8 ? ' ' : i == 11 ? ':' : '/') << date;
        // As a double, 2.5 is 0x4004000000000000. The first four bytes carry the sign, the
        // exponent and the top of the fraction, and the lower four are not compared.
        EXPECT_EQ(Be32(b, 40), 0x40040000u); // 2.5, big-endian
        EXPECT_EQ(b[48] | b[49], 0);
        const Layout l(b);
        // The 289 bytes are 32 + 8 + 29 + 16, then 4 for the part count at offset 159 and 200 for
        // the extension area from offset 163. The offsets used below are built from these pieces.
        EXPECT_EQ(l.s[0], 289u);
        EXPECT_EQ(l.s[5], 92u);
        // Only layer "0": count, 12 fixed bytes, its name and property.
        EXPECT_EQ(l.s[1], 4u + 12u + 1u + 2u);
        EXPECT_EQ(l.s[3], 10u);
        EXPECT_EQ(l.s[4], 4u);
        // The length 8 belongs to "Untitled" and 0x15, which is 21, to the text after it: 29
        // characters in all. The 37 has to be given, because a string made from the literal alone
        // would end at its first zero byte.
        const std::string section1(reinterpret_cast<const char*>(b.data()) + 74 + 32, 8 + 29);
        EXPECT_EQ(section1, std::string("\0\x08\0\x15\0\0\0\0UntitledFrom Pelorian NT V1.0", 37));
        // One part, then the extension area all zero.
        EXPECT_EQ(Be32(b, 74 + 32 + 8 + 29 + 16), 1u);
        const std::size_t ext = 74 + 289 - 200;
        EXPECT_TRUE(std::all_of(b.begin() + ext, b.begin() + ext + 200, [](auto c) { return !c; }));
        const std::size_t layers = l.At(1);
        const std::vector<std::uint8_t> layer0 = {0, 0, 0, 1, 0, 0, 0,   0,   0,  0,
                                                  0, 0, 0, 1, 0, 2, '0', 'p', 'p'};
        EXPECT_TRUE(std::equal(layer0.begin(), layer0.end(), b.begin() + layers));
        // The count is 1 although the model has no library: six zero bytes, a number and the
        // length of an empty name, stand first. The entry of a real library therefore begins 10
        // bytes into the section, where the damage tests look for it.
        const std::vector<std::uint8_t> libs = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
        EXPECT_TRUE(std::equal(libs.begin(), libs.end(), b.begin() + l.At(3)));
    }
    GfMdlHost().saveFormat = 3;

    // The preview goes last: the picture, the tag, its size little-endian.
    const std::vector<std::uint8_t> picture = {'B', 'M', 9, 8, 7};
    // The callback refers to the local picture, so it is cleared right after the save and does not
    // stay in the global host once this test has ended.
    GfMdlHost().preview = [&] { return picture; };
    ASSERT_NE(GfSaveModel(path, &t.model), kMdlFailed);
    GfMdlHost().preview = nullptr;
    const auto b = ReadBytes(path);
    ASSERT_GT(b.size(), 39u);
    // The 39 bytes are 5 of picture, 30 of tag (28 characters and two zeros) and 4 of size. The
    // size is stored as 05 00 00 00, the reverse of the byte order used for the header's numbers.
    const std::string tail(reinterpret_cast<const char*>(b.data()) + b.size() - 39, 39);
    EXPECT_EQ(tail, std::string("BM\x09\x08\x07Pelorian MdL PreViEw for Win\0\0\x05\0\0\0", 39));
}

TEST(MdlFrame, NumbersPartsInPreOrderAndRingsSharedOnes) {
    pntest::TestModel t;
    auto* a = new PnDbPart(nullptr, "a");
    t.model.AddEntity(a);
    a->DeclareShare();
    auto* child = new PnDbPart(nullptr, "child");
    a->PartData()->AddEntity(child);
    auto* b = new PnDbPart(nullptr, a->PartData(), PnGeMatrix());
    t.model.AddEntity(b);
    auto* single = new PnDbPart(nullptr, "single");
    t.model.AddEntity(single);
    single->DeclareShare();

    PsMdlPartLinks links;
    links.Build(t.model.TopPart());
    // top, a, child, b, child (placed again through the shared data), single
    ASSERT_EQ(links.parts.size(), 6u);
    EXPECT_EQ(links.parts[1], a);
    EXPECT_EQ(links.parts[3], b);
    EXPECT_EQ(links.parts[5], single);
    // Links are indices into parts, with -1 for none. The top's children form the chain 1, 3, 5
    // through nextSibling, and the nested child at 2 names 1 as its parent.
    EXPECT_EQ(links.links[0].parent, -1);
    EXPECT_EQ(links.links[0].firstChild, 1);
    EXPECT_EQ(links.links[1].nextSibling, 3);
    EXPECT_EQ(links.links[3].nextSibling, 5);
    EXPECT_EQ(links.links[5].nextSibling, -1);
    EXPECT_EQ(links.links[2].parent, 1);
    EXPECT_EQ(links.links[5].firstChild, -1);
    // shareLink leads from one placement of shared data to the next and back to the first, here 1
    // to 3 to 1. A part declared shared but placed once links to itself, while the top, which is
    // not shared, has -1, so the two cases stay distinct.
    EXPECT_EQ(links.links[1].shareLink, 3);
    EXPECT_EQ(links.links[3].shareLink, 1);
    EXPECT_EQ(links.links[5].shareLink, 5);
    EXPECT_EQ(links.links[0].shareLink, -1);

    // A lone top part still gets an entry. Its firstChild has to be -1 and not 0, because 0 is the
    // index of the top part itself.
    PsMdlPartLinks alone;
    pntest::TestModel empty;
    alone.Build(empty.model.TopPart());
    ASSERT_EQ(alone.parts.size(), 1u);
    EXPECT_EQ(alone.links[0].firstChild, -1);
}

TEST(MdlFrame, SavesAndLoadsDraftingModelsTableForTable) {
    mdltest::TempDir dir;
    mdltest::Folders folders;
    folders.sym = dir.Path();
    // With 110, GfSymLibFile gives names ending in ".lib", as the libraries below are named; with
    // 0 it gives ".sym" names. The setting is global and goes back to 0 at the end.
    GfMdlHost().fileKind = 110;
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("KORgothic.vf", 1);
    struct Case {
        const char* name;
        int layers;
        int libraries;
        double scale;
    };
    // The scales are powers of two, which a double holds exactly, so the loaded scale can be
    // compared without a tolerance.
    for (const Case& c :
         {Case{"plain", 0, 0, 1.0}, Case{"many", 120, 2, 0.25}, Case{"some", 12, 1, 4.0}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".mdl");
        std::vector<std::string> saved;
        std::vector<PnDbModel*> libs;
        {
            pntest::TestModel t;
            AddLayers(t.model, c.layers);
            t.model.SetDrawScale(c.scale);
            for (int i = 0; i < c.libraries; ++i) {
                auto* lib = new PnDbModel;
                std::filesystem::create_directories(dir.File("elec"));
                lib->SetFileName(dir.File("elec/lib" + std::to_string(i) + ".lib"));
                // Registering the library lets the load find it by its path and hand back this
                // same object, which the pointer comparison below checks. Unregistered, it would
                // count as not found and the load would be partial.
                gpDbSystem->AddSymLib(lib);
                t.model.AddSymLibrary(lib);
                libs.push_back(lib);
            }
            auto* part = new PnDbPart(nullptr, "p");
            t.model.AddEntity(part);
            EXPECT_EQ(GfSaveModel(path, &t.model), kMdlDone);
            saved = LayerNames(t.model);
            // The libraries must outlive this block, since the loaded model has to find them, so
            // they leave t's list before t is destroyed.
            for (PnDbModel* lib : libs)
                t.model.RemoveSymLibrary(lib);
        }
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        // List 13 of the top part is the one that holds its placed parts.
        ASSERT_EQ(back.Top()->EntList(13)->GetCount(), 1);
        EXPECT_EQ(static_cast<PnDbPart*>(back.Top()->EntList(13)->GetHead())->Name(), "p");
        EXPECT_EQ(LayerNames(back.model), saved);
        EXPECT_EQ(back.model.DrawScale(), c.scale);
        EXPECT_EQ(back.model.FileName(), path);
        ASSERT_EQ(back.model.SymLibraryList().size(), libs.size());
        for (std::size_t i = 0; i < libs.size(); ++i)
            EXPECT_EQ(back.model.SymLibraryList()[i], libs[i]);
        // Each library leaves the loaded model's list before it is deleted, so that back is not
        // destroyed with a stale pointer in its list.
        for (PnDbModel* lib : libs) {
            back.model.RemoveSymLibrary(lib);
            gpDbSystem->DeleteSymLib(lib);
        }
    }
    GfMdlHost().fileKind = 0;
}

TEST(MdlFrame, ReadsDrawScalesAsTheyStandOrAsOne) {
    mdltest::TempDir dir;
    const std::string path = dir.File("scale.mdl");
    {
        pntest::TestModel t;
        ASSERT_NE(GfSaveModel(path, &t.model), kMdlFailed);
    }
    const auto original = ReadBytes(path);
    for (double scale : {0.0, -2.0, 1e-6, 1e-5, 7.5, std::nan("")}) {
        auto b = original;
        std::uint64_t raw = 0;
        std::memcpy(&raw, &scale, 8);
        // Stores the scale big-endian in bytes 40 to 47: i = 0 shifts by 56 and writes the top
        // byte, i = 7 shifts by 0 and writes the lowest.
        for (int i = 0; i < 8; ++i)
            b[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(raw >> (56 - 8 * i));
        WriteBytes(path, b);
        pntest::TestModel t;
        EXPECT_NE(GfLoadModel(path, &t.model), kMdlFailed);
        // Scales from 1e-5 up are kept, that limit included; 1e-6, 0 and -2 read as 1. NaN fails
        // the comparison as well and so expects 1. Turning the condition round to scale < 1e-5
        // would break that case.
        EXPECT_EQ(t.model.DrawScale(), scale >= 1e-5 ? scale : 1.0) << scale;
    }
}

TEST(MdlFrame, ALoadAsksTheHostForItsTemplateAndShowsItsProgress) {
    mdltest::TempDir dir;
    const std::string path = dir.File("plain.mdl");
    {
        pntest::TestModel t;
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    // Neither object is passed to GfLoadModel. Constructing them is all the test does to have the
    // load call them, so both must live through the loop.
    ProgressHost host;
    TemplateFileIO io;
    const struct {
        std::int16_t kind;
        std::int16_t on;
        const char* path;
        std::size_t loaded;
    } cases[] = {
        {110, 1, "/templates/a.mdl", 1}, // this format with the option on
        {99, 1, "/templates/a.mdl", 0},  // another format
        {110, 0, "/templates/a.mdl", 0}, // the option off
        {110, 1, "", 0},                 // no template
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.on) + " " + c.path);
        GfMdlHost().fileKind = c.kind;
        GfMdlHost().templateOn = c.on;
        GfMdlHost().templatePath = c.path;
        // The same io and host serve all four cases. Without the reset, the template noted in the
        // first case would be counted again in the second.
        io.templates.clear();
        host.steps = 0;
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        ASSERT_EQ(io.templates.size(), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(io.templates[0], c.path);
        }
        // The three steps are expected in all four cases, whether or not a template is loaded.
        EXPECT_EQ(host.steps, 3);
    }
    GfMdlHost().fileKind = 0;
    GfMdlHost().templateOn = 0;
    GfMdlHost().templatePath.clear();
}

TEST(MdlFrame, AFailedSaveLeavesTheEarlierFileWhole) {
    mdltest::TempDir dir;
    const std::string path = dir.File("keep.mdl");
    pntest::TestModel t;
    AddLayers(t.model, 5);
    ASSERT_NE(GfSaveModel(path, &t.model), kMdlFailed);
    const auto before = ReadBytes(path);
    // Adds L6 to L405. At 12 fixed bytes or more per layer they need at least 4800 bytes, so the
    // new file cannot fit under the 600-byte limit set below.
    AddLayers(t.model, 400, 6);
    // The disk is full after a few hundred bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Once ignored,
    // it leaves a failed write that the save can report, so this has to come before the limit is
    // lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The soft limit alone is lowered. The hard limit stays as it was, so the process is allowed
    // to raise the soft one again.
    small.rlim_cur = 600;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const short result = GfSaveModel(path, &t.model);
    // The limit and the signal handling hold for the whole process, so both are restored before
    // the results are checked. A failed check then cannot leave the other tests running under
    // them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, kMdlFailed);
    EXPECT_TRUE(HasMessage(t.messages, "cannot be written"));
    EXPECT_EQ(ReadBytes(path), before);
    // Nothing half-written stays beside it.
    int files = 0;
    // keep.mdl is the one file expected; a temporary file left by the failed save would make it
    // two.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    // A folder that is not there fails without a file.
    EXPECT_EQ(GfSaveModel(dir.File("no/such/folder.mdl"), &t.model), kMdlFailed);
}

TEST(MdlFrame, ASaveThroughALinkWritesWhereItPoints) {
    mdltest::TempDir dir;
    std::filesystem::create_directories(dir.File("real"));
    const std::string real = dir.File("real/a.mdl");
    const std::string link = dir.File("a.mdl");
    pntest::TestModel t;
    AddLayers(t.model, 2);
    ASSERT_NE(GfSaveModel(real, &t.model), kMdlFailed);
    // A relative target is resolved from the folder of the link itself, so it reaches real/a.mdl
    // whatever the working directory is.
    std::filesystem::create_symlink("real/a.mdl", link);
    const auto before = ReadBytes(real);
    // L3 to L5 make the model differ from the one in the file, so a save that reaches the target
    // must change its bytes.
    AddLayers(t.model, 3, 3);
    ASSERT_NE(GfSaveModel(link, &t.model), kMdlFailed);
    // Both checks are needed: a save that put a new file in place of the link would lose the link
    // and leave the real file as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(ReadBytes(real) != before) << "the linked file was not written";
}

TEST(MdlFrame, RefusesFilesThatAreNotModelFiles) {
    mdltest::TempDir dir;
    pntest::TestModel t;
    EXPECT_EQ(GfLoadModel(dir.File("missing.mdl"), &t.model), kMdlFailed);
    // The model takes the name it was asked to load even though the load failed.
    EXPECT_EQ(t.model.FileName(), dir.File("missing.mdl"));
    // A folder opens as a stream but is no file.
    EXPECT_EQ(GfLoadModel(dir.Path(), &t.model), kMdlFailed);
    // At 300 bytes the file is longer than the 74-byte header, so there is a full header to look
    // at and its content is what is wrong.
    WriteBytes(dir.File("other.mdl"), std::vector<std::uint8_t>(300, 'x'));
    EXPECT_EQ(GfLoadModel(dir.File("other.mdl"), &t.model), kMdlFailed);
}

// A saved model with layers, fonts and a library, then damaged in many ways.
class HostileFiles : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so bytes that one test writes over path do not
    // reach the next.
    void SetUp() override {
        folders.sym = dir.Path();
        GfEnterVectorFont("fastV.vf", 0);
        SaveWithLibrary(path, 6, dir.File("pipes.lib"), kMdlDone);
        good = ReadBytes(path);
    }

    // Overwrites the file and loads it into a new model, so earlier loads leave nothing in its
    // tables. The messages are copied out because t ends with the call.
    short Load(const std::vector<std::uint8_t>& bytes, pntest::Messages* shown = nullptr) {
        WriteBytes(path, bytes);
        pntest::TestModel t;
        const short result = GfLoadModel(path, &t.model);
        if (shown)
            *shown = t.messages;
        return result;
    }

    mdltest::TempDir dir;
    mdltest::Folders folders;
    // Initialised from dir, which therefore has to stay declared above it.
    std::string path = dir.File("hostile.mdl");
    std::vector<std::uint8_t> good;
};

TEST_F(HostileFiles, TruncatedFilesFailTheLoad) {
    ASSERT_GT(good.size(), 400u);
    // The library is not found (it is not loaded): that alone is partial.
    EXPECT_EQ(Load(good), kMdlPartial);
    for (int i = 1; i <= 16; ++i) {
        // Spreads 16 cuts from behind the 20-byte signature to short of the last byte. For a file
        // of 871 bytes, i = 1 keeps 20 + 850 / 17 = 70 bytes and i = 16 keeps 820.
        const std::size_t keep = 20 + (good.size() - 21) * static_cast<std::size_t>(i) / 17;
        pntest::Messages shown;
        EXPECT_EQ(Load({good.begin(), good.begin() + static_cast<long>(keep)}, &shown), kMdlFailed)
            << keep;
        EXPECT_TRUE(HasMessage(shown, "cannot be read")) << keep;
    }
}

TEST_F(HostileFiles, DamagedCountsAndNamesAreRefusedOrReported) {
    const Layout l(good);
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        short result;
        const char* message;
    };
    // Behind the 4-byte count stand the 12 fixed bytes of layer "0" and its one-character name,
    // with no property. The second record, which opens with its layer number, begins here.
    const std::size_t layer1 = l.At(1) + 4 + 12 + 1;
    // A count or section size that cannot be right fails the whole load, while one record whose
    // number lies outside its table makes it partial. 0xFFFFFFFF is -1 when read as a signed
    // 32-bit number.
    const Case cases[] = {
        {"huge layer count", l.At(1), 0x7FFFFFFF, kMdlFailed, "count of layers"},
        {"negative layer count", l.At(1), 0xFFFFFFFF, kMdlFailed, "count of layers"},
        {"huge font count", l.At(2), 100000, kMdlFailed, "count of fonts"},
        {"huge library count", l.At(3), 0x10000000, kMdlFailed, "count of symbol libraries"},
        {"huge definition count", l.At(4), 0x01000000, kMdlFailed, "count of symbol definitions"},
        {"section 1 past the end", 50, 0x7FFFFFF0, kMdlFailed, "section 1"},
        {"layer number past the table", layer1, 5000, kMdlPartial, "outside the layer table"},
        {"library number past the list", l.At(3) + 10, 9, kMdlPartial, "outside the list"},
        {"negative part count", 74 + 32 + 8 + 29 + 16, 0xFFFFFFFF, kMdlFailed, "negative part"},
    };
    for (const Case& c : cases) {
        auto b = good;
        PutBe32(b, c.at, c.value);
        pntest::Messages shown;
        EXPECT_EQ(Load(b, &shown), c.result) << c.name;
        EXPECT_TRUE(HasMessage(shown, c.message)) << c.name;
    }
    // A layer section that holds more than its records: the layers read
    // stay, the load says it is damaged.
    auto b = good;
    // Eight zero bytes go in at the end of the layer section, and its size at offset 54 grows by
    // the same 8. With the size left alone, the font section would be read 8 bytes too early and a
    // different error would be tested.
    b.insert(b.begin() + static_cast<long>(l.At(2)), 8, 0);
    PutBe32(b, 54, l.s[1] + 8);
    pntest::Messages shown;
    EXPECT_EQ(Load(b, &shown), kMdlPartial);
    EXPECT_TRUE(HasMessage(shown, "CheckSum error"));
}

TEST_F(HostileFiles, LibraryNamesThatLeaveTheFolderAreRefused) {
    const Layout l(good);
    // An entry is a 4-byte number, a 2-byte length and the name. The low byte of the length is at
    // length + 1 and holds 24 for the stored name checked below.
    const std::size_t entry = l.At(3) + 10;
    const std::size_t length = entry + 4;
    ASSERT_EQ(good[length + 1], std::string("/Pelorian2/lib/pipes.lib").size());
    // The first name climbs with "..", the second holds an empty folder name, and the third puts
    // its ".." behind a "." folder.
    for (const char* name : {"/Pelorian2/lib/../../etc/pipes.lib", "/Pelorian2/lib//etc/x.lib",
                             "/Pelorian2/lib/a/./../b.lib"}) {
        auto b = good;
        const std::string stored = name;
        // A name of another length needs three changes together: the characters, the low byte of
        // the length and the size of the library section at offset 62. The second name has 25
        // characters, so the section grows by 25 - 24 = 1. Names below 256 characters leave the
        // high byte at 0.
        b.erase(b.begin() + static_cast<long>(length + 2),
                b.begin() + static_cast<long>(length + 2 + good[length + 1]));
        b.insert(b.begin() + static_cast<long>(length + 2), stored.begin(), stored.end());
        b[length + 1] = static_cast<std::uint8_t>(stored.size());
        PutBe32(b, 62, l.s[3] - 24 + static_cast<std::uint32_t>(stored.size()));
        pntest::Messages shown;
        EXPECT_EQ(Load(b, &shown), kMdlPartial) << name;
        EXPECT_TRUE(HasMessage(shown, "refused")) << name;
    }
}

TEST_F(HostileFiles, ByteFlipsNeverCrashOrHang) {
    // The fixed seed gives the same 300 rounds in each run, so a failing one can be repeated. The
    // unsigned product below wraps at 32 bits by definition.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        auto b = good;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Starting at 20 keeps the signature, so the file is not turned away at once and the
            // flips reach the data behind it.
            const std::size_t at = 20 + (seed >> 8) % (b.size() - 20);
            b[at] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
        }
        (void)Load(b);
    }
}

TEST(MdlFrame, ANestedLoadLeavesTheOuterLoadWhole) {
    mdltest::TempDir dir;
    mdltest::Folders folders;
    folders.sym = dir.Path();
    folders.mdw = dir.Path();
    const std::string inner = dir.File("inner.mdl");
    const std::string outer = dir.File("outer.mdl");
    {
        pntest::TestModel t;
        AddLayers(t.model, 2);
        ASSERT_EQ(GfSaveModel(inner, &t.model), kMdlDone);
    }
    std::vector<std::string> outerLayers;
    {
        pntest::TestModel t;
        // Nine added layers against two in the inner file: if the nested load mixed up the tables,
        // the layer names compared below would differ.
        AddLayers(t.model, 9);
        PnDbModel lib;
        lib.SetFileName(dir.File("gone.lib"));
        t.model.AddSymLibrary(&lib);
        // The stored path keeps just the file name, which GfExternPartFile looks for in the mdw
        // folder. That is why folders.mdw points at the folder holding inner.mdl.
        PlaceExternal(t.model, inner);
        EXPECT_EQ(GfSaveModel(outer, &t.model), kMdlDone);
        t.model.RemoveSymLibrary(&lib);
        outerLayers = LayerNames(t.model);
    }
    pntest::TestModel back;
    // The outer file's missing library keeps it partial after a clean
    // nested load.
    EXPECT_EQ(GfLoadModel(outer, &back.model), kMdlPartial);
    EXPECT_TRUE(HasMessage(back.messages, "1 symbol library not found"));
    EXPECT_EQ(LayerNames(back.model), outerLayers);
    const PnDbModel* nested = back.model.ExternPartPtr(inner);
    ASSERT_NE(nested, nullptr);
    // Layer "0" and the two added ones.
    EXPECT_EQ(LayerNames(*nested).size(), 3u);
    EXPECT_EQ(gpDbSystem->CurModel(), &back.model);
}

TEST(MdlPaths, StoredFormsAndFilesOfPartsAndLibraries) {
    mdltest::Folders folders;
    folders.sym = "/sym";
    folders.mdw = "/models";
    struct Case {
        std::string in;
        std::string out;
    };
    // The folder is dropped, whether written with slashes or backslashes, and the ending becomes
    // ".mdl" even where there was none.
    for (const Case& c : {Case{"C:\\parts\\valve.mdw", "/Pelorian2/mdl/valve.mdl"},
                          Case{"D:\\x\\pump", "/Pelorian2/mdl/pump.mdl"},
                          Case{"/home/u/a.mdl", "/Pelorian2/mdl/a.mdl"}})
        EXPECT_EQ(GfExternPartStoredPath(c.in), c.out);
    EXPECT_EQ(GfExternPartFile("/Pelorian2/mdl/valve.mdl"), "/models/valve.mdl");
    EXPECT_EQ(GfExternPartFile("/Pelorian2/mdl/.."), "");
    // Without a model folder the bare file name is left.
    folders.mdw.clear();
    EXPECT_EQ(GfExternPartFile("/Pelorian2/mdl/valve.mdl"), "valve.mdl");

    // A library below the symbol folder keeps its subfolder, here elec; one from elsewhere keeps
    // its file name alone. The stored ending is ".lib" in both cases.
    for (const Case& c : {Case{"/sym/elec/relay.sym", "/Pelorian2/lib/elec/relay.lib"},
                          Case{"E:\\other\\pipes.lib", "/Pelorian2/lib/pipes.lib"},
                          Case{"/elsewhere/valves", "/Pelorian2/lib/valves.lib"}}) {
        std::string s = c.in;
        GfSymLibStoredName(s);
        EXPECT_EQ(s, c.out);
    }
    GfMdlHost().fileKind = 0;
    EXPECT_EQ(GfSymLibFile("/Pelorian2/lib/elec/relay.lib"), "/sym/elec/relay.sym");
    GfMdlHost().fileKind = 110;
    EXPECT_EQ(GfSymLibFile("/Pelorian2/lib/elec/relay.lib"), "/sym/elec/relay.lib");
    // Without the stored prefix, the last name alone is looked for in the symbol folder.
    EXPECT_EQ(GfSymLibFile("other/pipes.lib"), "/sym/pipes.lib");
    // Backslashes count as separators too, so ".." is found between them. The last entry is the
    // prefix with no file name behind it. An empty result stands for a refused name.
    for (const char* bad :
         {"/Pelorian2/lib/../x.lib", "/Pelorian2/lib/a\\..\\..\\x.lib", "..", "/Pelorian2/lib/"})
        EXPECT_EQ(GfSymLibFile(bad), "") << bad;
    GfMdlHost().fileKind = 0;

    // An external part's file that is not there gives an empty model; the
    // model current before is current after.
    pntest::TestModel t;
    PnDbModel* const before = gpDbSystem->CurModel();
    // The caller owns the returned model, so it is held in a unique_ptr. A missing file still
    // gives a model, which keeps the path it was asked for.
    const std::unique_ptr<PnDbModel> none(GfLoadExternalPart("/no/such/part.mdl"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->TopPart()->PartData()->EntityCount(), 0);
    EXPECT_EQ(none->TopPart()->PartData()->Path(), "/no/such/part.mdl");
    EXPECT_EQ(gpDbSystem->CurModel(), before);
}

TEST(MdlLinetypes, CodesByNameOrByDashCount) {
    pntest::TestModel t;
    PnDbLinetypeTable* table = t.model.LineTypeTable();
    ASSERT_NE(table, nullptr);
    // The table has no "SOLID" until one is added.
    EXPECT_EQ(GfLinetypeFromCode(0), nullptr);
    auto* solid = new PnDbLinetypeTableRecord(table, "SOLID");
    ASSERT_TRUE(table->Add(solid));
    // Codes 0 to 3 have names of their own; 4 and 9 fall back to "SOLID". The way back is not
    // exact for those two, since "SOLID" gives 0 again.
    for (std::int16_t code : {0, 1, 2, 3, 4, 9}) {
        const char* names[] = {"SOLID", "_DASH", "_DOTCENTER", "_PHANTOM", "SOLID"};
        PnDbLinetypeTableRecord* lt = GfLinetypeFromCode(code);
        ASSERT_NE(lt, nullptr) << code;
        EXPECT_EQ(lt->Name(), names[code > 4 ? 0 : code]);
        EXPECT_EQ(GfCodeFromLinetype(lt), code > 3 ? 0 : code);
    }
    auto* dashes = new PnArrayTemplate<double>;
    for (double d : {1.0, -0.5, 0.2, -0.5})
        dashes->Add(d);
    // The name is none of those above, so the code has to come from the pattern: these four
    // numbers give 2, the code of "_DOTCENTER".
    PnDbLinetypeTableRecord user(nullptr, "USER", dashes);
    EXPECT_EQ(GfCodeFromLinetype(&user), 2);
    EXPECT_EQ(GfCodeFromLinetype(nullptr), 0);
    // A pointer of -1 counts as no linetype, like null. It points to no record, so it has to be
    // recognised before it is followed.
    EXPECT_EQ(GfCodeFromLinetype(reinterpret_cast<PnDbLinetypeTableRecord*>(-1)), 0);
}

TEST(MdlTables, TranslationTablesServeTheEntityRecords) {
    mdltest::TempDir dir;
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("romans.shx", 0);
    mdltest::Folders folders;
    folders.mdw = dir.Path();
    // What the entity records see while the part table is read.
    std::vector<std::int16_t> fonts;
    std::vector<std::string> layers;
    ProbeFileIO io;
    // Runs inside the load of tables.mdl, when the external part is reached. It fills the two
    // vectors by reference, so they must outlive the load.
    io.probe = [&] {
        for (std::int32_t i = 0; i <= 30; ++i)
            fonts.push_back(GfFontFromFile(0, i));
        // The file holds three layers, numbered 0 to 2. So 3 is the first number past the end, and
        // -1 and 4000 lie further out on both sides.
        for (std::int32_t i : {0, 2, 3, -1, 4000}) {
            PnDbLayerTableRecord* layer = GfLayerFromIndex(i);
            layers.push_back(layer ? layer->Name() : "-");
        }
    };
    const std::string path = dir.File("tables.mdl");
    {
        pntest::TestModel other;
        ASSERT_EQ(GfSaveModel(dir.File("other.mdl"), &other.model), kMdlDone);
    }
    {
        pntest::TestModel t;
        AddLayers(t.model, 2);
        // The external part is what makes the load call LoadPart, and so the probe. Without it
        // fonts would stay empty and the indexing below would go wrong.
        PlaceExternal(t.model, dir.File("other.mdl"));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    pntest::TestModel back;
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "L2", "-", "-", "-"}));
    // Each font stands where it was loaded; names without ".vf" give 0;
    // numbers past the file's list give none.
    for (std::int32_t i = 0; i <= 30; ++i) {
        const std::string name = GfVectorFontName(0, i);
        // The length test comes first because size() - 3 wraps round for a shorter name, and
        // substr would then throw.
        const bool vf = name.size() > 3 && name.substr(name.size() - 3) == ".vf";
        EXPECT_EQ(fonts[static_cast<std::size_t>(i)], name.empty() ? -1
                                                      : vf         ? i
                                                                   : 0)
            << i << " " << name;
    }
    // Outside a load the tables are empty.
    EXPECT_EQ(GfLayerFromIndex(0), nullptr);
    EXPECT_EQ(GfFontFromFile(0, 0), -1);
}
