// Drawings saved as MDB and MDW files and opened again: equal object for
// object, the compound file as libgsf's own tool lists it, saves that are
// interrupted, external parts in other folders and in cycles, and damaged
// files refused without harm to them.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include "PnModelText.h"
#include "PnRecordSet.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnUndo.h"

namespace fs = std::filesystem;

using pntest::Drawing;
using pntest::Fill;
using pntest::Layer;
using pntest::P;
using pntest::ReadBytes;
using pntest::WriteBytes;

namespace {

// The packed form exists only for the test that gzips its file after saving. Save and Read test
// for mdb alone, so mdwPacked goes down the same path as mdw in both.
enum class Form { mdb, mdw, mdwPacked };

// Returns what the model's save returns. The tests take 1 as written and 0 as refused, with the
// reason in LastFileReport().
short Save(PnDbModel& m, Form form, const std::string& path) {
    if (form == Form::mdb)
        return m.SaveMdbFile(path.c_str(), 0);
    return m.SaveMdwFile(path.c_str(), 0);
}

// A packed file goes to ReadMdwFile like a plain one and nothing here unpacks it, so the packed
// case passes only if the reader recognises gzip data by itself.
short Read(PnDbModel& m, Form form, const std::string& path) {
    return form == Form::mdb ? m.ReadMdbFile(path.c_str()) : m.ReadMdwFile(path.c_str());
}

// Packs a file as gzip, in place of itself.
void Pack(const std::string& path) {
    // The whole file has to be in memory before gzopen, because opening the same path with "wb9"
    // empties it.
    const std::string bytes = ReadBytes(path);
    gzFile out = gzopen(path.c_str(), "wb9");
    // A failed ASSERT in a helper returns from the helper only. The calling test goes on, and
    // would then read the file in whatever state it was left.
    ASSERT_TRUE(out);
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    // Closing writes out the buffered data and the gzip trailer. Before this the file on disk is
    // not a complete gzip file.
    gzclose(out);
}

} // namespace

// Each case saves a filled drawing, describes it as text, reads the file into a fresh drawing and
// compares the two texts. The saved drawing is destroyed before the read, so the reopened one
// cannot lean on any of its objects.
TEST(ModelFiles, DrawingsReopenEqualObjectForObject) {
    struct Case {
        const char* name;
        Form form;
        bool threeD;
    } cases[] = {
        {"mdb", Form::mdb, false},  {"mdb3d", Form::mdb, true},         {"mdw", Form::mdw, false},
        {"mdw3d", Form::mdw, true}, {"packed", Form::mdwPacked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            (pntest::TestFolder() / (std::string(c.name) + (c.form == Form::mdb ? ".mdb" : ".mdw")))
                .string();
        std::string before;
        {
            Drawing d;
            Fill(d.model, c.threeD);
            ASSERT_EQ(Save(d.model, c.form, path), 1) << d.model.LastFileReport();
            EXPECT_EQ(d.model.LastFileReport(), "");
            // Described after the save and not before it, so that what a save leaves in the model,
            // such as the date it shares with the file, is in the expected text too.
            before = pntest::DescribeModel(d.model);
        }
        if (c.form == Form::mdwPacked)
            Pack(path);
        // Taken after packing, so for the packed case these are the gzip bytes. The read below
        // must leave exactly these on disk.
        const std::string packed = ReadBytes(path);
        Drawing d;
        // The MDB file carries no 3D flag: the model keeps its own.
        d.model.Set3DFlag(c.threeD ? 1 : 0);
        ASSERT_EQ(Read(d.model, c.form, path), 1) << d.model.LastFileReport();
        EXPECT_EQ(d.model.LastFileReport(), "");
        EXPECT_EQ(pntest::DescribeModel(d.model), before);
        // Unpacking happened elsewhere: the user's file is as it was.
        EXPECT_EQ(ReadBytes(path), packed);
        EXPECT_EQ(d.model.CurPart(), d.model.TopPart());
    }
}

// A line type without dashes does not outlive a read: its lines draw solid
// and the read says how many went.
TEST(ModelFiles, LineTypesWithoutDashesGoOnReadingAndAreTold) {
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        const std::string path =
            (pntest::TestFolder() / (form == Form::mdb ? "hollow.mdb" : "hollow.mdw")).string();
        {
            Drawing d;
            d.model.InitModel(0, 1);
            auto* hollow = new PnDbLinetypeTableRecord(d.model.LineTypeTable(), "HOLLOW",
                                                       new PnArrayTemplate<double>(4));
            ASSERT_EQ(d.model.LineTypeTable()->Add(hollow), 1);
            d.model.AddEntity(
                new PnDbLine(nullptr, 1, hollow, 0, 1, Layer(d.model, "0"), P(0, 0), P(1, 1)));
            ASSERT_EQ(Save(d.model, form, path), 1) << d.model.LastFileReport();
        }
        Drawing d;
        ASSERT_EQ(Read(d.model, form, path), 1) << d.model.LastFileReport();
        // The report must hold the kDashlessLinetypes text followed by a count. One such line type
        // was added above, hence ": 1".
        EXPECT_NE(d.model.LastFileReport().find(std::string(PnDbModel::kDashlessLinetypes) + ": 1"),
                  std::string::npos)
            << d.model.LastFileReport();
        EXPECT_EQ(d.model.LineTypeTable()->GetAt("HOLLOW"), nullptr);
        EXPECT_NE(d.model.LineTypeTable()->GetAt("_DASH"), nullptr) << "the others stay";
        // The saved drawing held a single entity, so the head of list 100 is that line. It must
        // survive the loss of its line type, with a null pointer in its place and not one to the
        // removed record.
        const auto* line =
            static_cast<const PnDbEntity*>(d.model.TopPart()->PartData()->EntList(100)->GetHead());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->LineType(), nullptr) << "drawn solid";
    }
}

// Pins the fixed offsets at the head of an MDB file: 16 bytes of signature, 10 more bytes, a u16
// length at 26 with the date at 28, then a u16 length at 44 with the version at 46. Other tests
// here patch or search files by these offsets, so a change of layout reaches them as well.
TEST(ModelFiles, MdbStartsWithItsHeader) {
    const std::string path = (pntest::TestFolder() / "new.mdb").string();
    Drawing d;
    d.model.InitModel(0, 1);
    ASSERT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 1);
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 48u);
    // The length 16 is given explicitly because the signature is 15 characters and a zero byte.
    // Built from the literal alone, the string would stop before the zero and the comparison would
    // fail.
    EXPECT_EQ(bytes.substr(0, 16), std::string("Tarnel-Win File\0", 16));
    EXPECT_EQ(pntest::Hex(bytes.substr(16, 10)), "000000000000f03f0000");
    // The date: u16 16, then "yyyy/mm/dd hh:mm"; then "3.00".
    EXPECT_EQ(pntest::Hex(bytes.substr(26, 2)), "1000");
    // The date text starts at 28 and its year takes four characters, so the first slash stands at
    // 28 + 4 = 32.
    EXPECT_EQ(bytes[32], '/');
    EXPECT_EQ(pntest::Hex(bytes.substr(44, 2)), "0400");
    EXPECT_EQ(bytes.substr(46, 4), "3.00");
    EXPECT_EQ(d.model.Date(), bytes.substr(28, 16));
}

// A drawing read from one file and saved as another: the file names
// itself, and the drawing keeps its name.
TEST(ModelFiles, ASavedFileNamesItself) {
    // The model is named after one file and saved to another. The path given to the save must be
    // in the file and the old name nowhere in it, while FileName() in memory stays unchanged.
    for (Form form : {Form::mdb, Form::mdw}) {
        const std::string path =
            (pntest::TestFolder() / (form == Form::mdb ? "copy.mdb" : "copy.mdw")).string();
        Drawing d;
        Fill(d.model, false);
        d.model.SetFileName("/elsewhere/first.mdb");
        ASSERT_EQ(Save(d.model, form, path), 1);
        EXPECT_EQ(d.model.FileName(), "/elsewhere/first.mdb");
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.find("first.mdb"), std::string::npos);
        if (form == Form::mdb) {
            // The file name follows the four version characters at 46, so its u16 length lies at
            // 50, low byte first, and its text at 52. The casts stop bytes of 0x80 and above from
            // turning negative: 0x2C and 0x01 give 44 + 256 = 300.
            const auto length =
                static_cast<unsigned char>(bytes[50]) | static_cast<unsigned char>(bytes[51]) << 8;
            EXPECT_EQ(bytes.substr(52, static_cast<std::size_t>(length)), path);
        } else {
            EXPECT_NE(bytes.find(path), std::string::npos);
        }
    }
}

TEST(ModelFiles, CompoundFileListsItsStream) {
    DV_NEED_PEER(dvtest::HavePeer("gsf"), "gsf (libgsf-bin)");
    const std::string path = (pntest::TestFolder() / "listed.mdw").string();
    Drawing d;
    Fill(d.model, false);
    ASSERT_EQ(d.model.SaveMdwFile(path.c_str(), 0), 1);
    const dvtest::PeerResult r = dvtest::RunPeer({"gsf", "list", path});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Contents"), std::string::npos) << r.out;
    // The stream starts: no preview, not a library, no embedded items, then
    // the handle table's size.
    const dvtest::PeerResult cat = dvtest::RunPeer({"gsf", "cat", path, "Contents"});
    ASSERT_EQ(cat.status, 0);
    ASSERT_GT(cat.out.size(), 12u);
    EXPECT_EQ(pntest::Hex(cat.out.substr(0, 8)), "0000000000000000");
    // The bytes 00 08 00 00 are little-endian for 0x800, which is 2048. The damaged MDB test
    // expects the same table size after its own header.
    EXPECT_EQ(pntest::Hex(cat.out.substr(8, 4)), "00080000");
}

// Each version is tried in both forms, and the read member is the result expected from Read. A
// refused read must name the newer version, show one message and leave an empty drawing that still
// has its top part.
TEST(ModelFiles, VersionsAboveThreeAreRefused) {
    struct Case {
        const char* version;
        short read;
    } cases[] = {{"3.01", 0}, {"9.99", 0}, {"3.00", 1}, {"2.6", 1}, {"1.5", 1}, {"1.0", 1}};
    for (const Case& c : cases)
        for (Form form : {Form::mdb, Form::mdw}) {
            SCOPED_TRACE(std::string(c.version) + (form == Form::mdb ? " mdb" : " mdw"));
            // Both forms use the same path, so the MDW pass overwrites the MDB file and the
            // extension tells the reader nothing. The version is part of the name too, but in an
            // MDB file the header's version at 46 comes before the name at 52, so the search below
            // meets the header first.
            const std::string path =
                (pntest::TestFolder() / (std::string("v") + c.version + ".file")).string();
            {
                Drawing d;
                d.model.InitModel(0, 1);
                d.model.AddEntity(
                    new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(0, 0), P(1, 1)));
                d.model.SetVersion(c.version);
                // The two forms get a newer version in different ways. An MDB file is saved with
                // it directly, while an MDW file is saved as 3.00 and has its bytes changed
                // afterwards.
                if (form == Form::mdw && c.read == 0) {
                    // Written as 3.00, then marked newer in place.
                    d.model.SetVersion("3.00");
                    ASSERT_EQ(Save(d.model, form, path), 1);
                } else {
                    ASSERT_EQ(Save(d.model, form, path), 1);
                }
            }
            // For MDB this only confirms that the version reached the file; the bytes are changed
            // for the refused MDW cases alone. The replacement is four characters for four, so
            // nothing else in the compound file moves.
            if (form == Form::mdb || c.read == 0) {
                std::string bytes = ReadBytes(path);
                const std::size_t at = bytes.find(form == Form::mdb ? c.version : "3.00");
                ASSERT_NE(at, std::string::npos);
                if (form == Form::mdw && c.read == 0) {
                    // The version lies inside the compound file's stream.
                    bytes.replace(at, 4, std::string(c.version).substr(0, 4));
                    WriteBytes(path, bytes);
                }
            }
            Drawing d;
            EXPECT_EQ(Read(d.model, form, path), c.read) << d.model.LastFileReport();
            if (!c.read) {
                EXPECT_NE(d.model.LastFileReport().find("newer version"), std::string::npos)
                    << d.model.LastFileReport();
                EXPECT_EQ(d.messages.shown.size(), 1u);
            }
            ASSERT_NE(d.model.TopPart(), nullptr);
            EXPECT_EQ(d.model.TopPart()->PartData()->EntityCount(), c.read ? 1 : 0);
        }
}

namespace {

// The host's progress display that stops the process at the given step.
class KillingProgress : public PnProxyGUIManager {
public:
    // SIGKILL cannot be caught, so no destructor or cleanup code runs after it. The process stops
    // in the middle of the save as it would in a crash.
    explicit KillingProgress(int at) : m_at(at) {}
    void RunProgressing(int position) override {
        if (position == m_at)
            ::raise(SIGKILL);
    }

private:
    int m_at;
};

} // namespace

// A forked child starts to save a different drawing over an existing file and is killed on the
// way. The parent then checks that the earlier file is unchanged byte for byte and still opens.
TEST(ModelFiles, ASaveKilledMidwayLeavesTheEarlierFileWhole) {
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        const std::string path =
            (pntest::TestFolder() / (form == Form::mdb ? "kept.mdb" : "kept.mdw")).string();
        std::string earlier;
        {
            Drawing d;
            Fill(d.model, false);
            ASSERT_EQ(Save(d.model, form, path), 1);
            earlier = ReadBytes(path);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Drawing d;
            // The child's drawing is 3D and has 2000 extra lines, so it differs from the earlier
            // file and anything written over that file would show in the comparison.
            Fill(d.model, true);
            for (int i = 0; i < 2000; ++i)
                d.model.AddEntity(
                    new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(i, 0), P(i, 1)));
            // The object is not passed to Save, so it has to be alive before the call. The save
            // must reach step 5 for the test to mean anything, which the WIFSIGNALED check below
            // confirms.
            KillingProgress killer(5);
            // If the save runs to its end, the child leaves through _exit, which skips the exit
            // handlers and buffered output inherited from the parent. The parent then sees a
            // normal exit and reports that nothing was interrupted.
            Save(d.model, form, path);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(ReadBytes(path), earlier);
        Drawing d;
        EXPECT_EQ(Read(d.model, form, path), 1) << d.model.LastFileReport();
    }
}

// Covers a folder that does not exist, a model that was never initialised and a directory standing
// where the file should go. Each save must return 0 and leave the disk as it was.
TEST(ModelFiles, FailedSavesSayWhyAndKeepTheFile) {
    const std::string path = (pntest::TestFolder() / "nofolder" / "x.mdb").string();
    Drawing d;
    d.model.InitModel(0, 1);
    EXPECT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 0);
    EXPECT_EQ(d.model.SaveMdwFile(path.c_str(), 0), 0);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(d.messages.shown.size(), 2u);
    EXPECT_NE(d.messages.shown[0].find("no file can be created in its folder"), std::string::npos);
    PnDbModel empty;
    EXPECT_EQ(empty.SaveMdbFile(path.c_str(), 0), 0);

    // A folder of the drawing's name is neither replaced nor read as a
    // damaged drawing.
    const fs::path folder = pntest::TestFolder() / "folder.mdb";
    // The inner folder gives the directory some content. Finding it afterwards shows that the
    // failed save neither removed nor replaced the directory.
    fs::create_directories(folder / "inside");
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        d.model.InitModel(0, 1);
        EXPECT_EQ(Save(d.model, form, folder.string()), 0);
        EXPECT_NE(d.model.LastFileReport().find("not a regular file"), std::string::npos)
            << d.model.LastFileReport();
        EXPECT_TRUE(fs::is_directory(folder / "inside"));
        Drawing back;
        EXPECT_EQ(Read(back.model, form, folder.string()), 0);
        EXPECT_EQ(back.model.LastFileReport().find("damaged"), std::string::npos)
            << back.model.LastFileReport();
    }
}

namespace {

// The host's configured folders for the scope.
class PartFolders {
public:
    // The old list is copied into m_saved before the body overwrites it, and the destructor puts
    // it back. Scopes can therefore nest as long as the inner one ends first, which block scope
    // ensures.
    explicit PartFolders(std::vector<std::string> folders) : m_saved(gp->m_partFolders) {
        gp->m_partFolders = std::move(folders);
    }
    ~PartFolders() { gp->m_partFolders = m_saved; }
    // A copy would restore its saved list a second time at its own end, perhaps over folders set
    // in between, so copying is ruled out.
    PartFolders(const PartFolders&) = delete;
    PartFolders& operator=(const PartFolders&) = delete;

private:
    std::vector<std::string> m_saved;
};

// A small drawing with a line and a circle, saved at path.
void SaveSmall(const std::string& path, Form form, double at) {
    // The parameter at shifts both entities, so calls with different values give files with
    // different bytes. Tests also count on exactly two entities being in the file.
    Drawing d;
    d.model.InitModel(0, 1);
    d.model.SetFileName(path);
    d.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(at, 0), P(at + 5, 5)));
    d.model.AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, Layer(d.model, "0"), kPeCircle,
                                  P(at, at), 2, 0, 360));
    ASSERT_EQ(Save(d.model, form, path), 1);
}

// Places the drawing at stored path as an external part of m.
PnDbPart* PlaceExternal(PnDbModel& m, const std::string& stored, const PnGeMatrix& at) {
    // Callers name the model first, because a stored name such as "bolt.mdb" is looked up in the
    // drawing's own folder or the configured ones. A failed load is reported here and gives null,
    // so a caller that uses the result must check it.
    std::string why;
    PnDbPartData* data = m.LoadExternPart(stored, &why);
    EXPECT_NE(data, nullptr) << why;
    if (!data)
        return nullptr;
    auto* part = new PnDbPart(nullptr, data, at);
    m.AddEntity(part);
    return part;
}

} // namespace

// A save through a link writes the file it points to; a write-protected or
// hard-linked drawing is refused and left as it was.
TEST(ModelFiles, SavesWriteWhereLinksPointAndSpareProtectedFiles) {
    for (Form form : {Form::mdb, Form::mdw}) {
        const std::string ext = form == Form::mdb ? ".mdb" : ".mdw";
        SCOPED_TRACE(ext);
        const fs::path folder = pntest::TestFolder() / ("linked" + ext.substr(1));
        // Links left by an earlier run would make create_symlink and create_hard_link throw, so
        // the folder starts empty.
        fs::remove_all(folder);
        fs::create_directories(folder / "real");
        const std::string real = (folder / "real" / ("a" + ext)).string();
        const std::string link = (folder / ("a" + ext)).string();
        SaveSmall(real, form, 0);
        // The target is relative and is resolved from the folder that holds the link, so
        // "real/a.mdb" leads to the file saved above.
        fs::create_symlink(fs::path("real") / ("a" + ext), link);
        const std::string first = ReadBytes(real);
        SaveSmall(link, form, 7);
        // A save that replaced the path it was given would leave a regular file here and the old
        // content in the real one. This check and the byte comparison below tell the two outcomes
        // apart.
        EXPECT_TRUE(fs::is_symlink(link));
        const std::string second = ReadBytes(real);
        EXPECT_TRUE(second != first) << "the linked file was not written";
        {
            Drawing d;
            EXPECT_EQ(Read(d.model, form, link), 1) << d.model.LastFileReport();
        }

        const std::string twin = (folder / ("twin" + ext)).string();
        struct Refusal {
            const char* name;
            const char* why;
        };
        // Both cases change the real file but save through the link, so the refusal has to come
        // from looking at the target. The second member is text that the report must contain.
        for (const Refusal& r : {Refusal{"write-protected", "write-protected"},
                                 Refusal{"hard-linked", "other hard links"}}) {
            SCOPED_TRACE(r.name);
            const bool protect = std::string(r.name) == "write-protected";
            if (protect)
                fs::permissions(
                    real, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
            else
                fs::create_hard_link(real, twin);
            Drawing d;
            d.model.InitModel(0, 1);
            d.model.AddEntity(
                new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(1, 1), P(2, 2)));
            EXPECT_EQ(Save(d.model, form, link), 0);
            EXPECT_NE(d.model.LastFileReport().find(r.why), std::string::npos)
                << d.model.LastFileReport();
            EXPECT_TRUE(ReadBytes(real) == second) << "the refused save changed the file";
            // Undone before the next case, or the hard-link case would meet a write-protected file
            // as well and might report the wrong reason. The checks above are EXPECTs, so a
            // failure among them does not skip this.
            if (protect)
                fs::permissions(real, fs::perms::owner_write, fs::perm_options::add);
            else
                fs::remove(twin);
        }
    }
}

// The part lies in a folder of its own, so only the configured list can lead to it. Each form is
// read once with that list and once without, and the missing part must not make the read fail.
TEST(ExternalParts, AreReadFromConfiguredFoldersAndNotWrittenIn) {
    const fs::path here = pntest::TestFolder() / "drawings";
    const fs::path parts = pntest::TestFolder() / "parts";
    fs::create_directories(here);
    fs::create_directories(parts);
    const std::string bolt = (parts / "bolt.mdb").string();
    SaveSmall(bolt, Form::mdb, 0);
    PartFolders folders({parts.string()});
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        const std::string path = (here / (form == Form::mdb ? "a.mdb" : "a.mdw")).string();
        std::string before;
        {
            Drawing d;
            d.model.InitModel(0, 1);
            d.model.SetFileName(path);
            PnDbPart* placed =
                PlaceExternal(d.model, "bolt.mdb", PnGeMatrix::Translation(PnGeVector(50, 0, 0)));
            ASSERT_NE(placed, nullptr);
            // A second placing shares the loaded drawing.
            PlaceExternal(d.model, "bolt.mdb", PnGeMatrix::Rotation(45, P(0, 0)));
            // Two placings of the same stored name give one loaded drawing. The count is of loaded
            // files, not of placed parts.
            EXPECT_EQ(d.model.ExternParts().size(), 1u);
            EXPECT_TRUE(placed->IsExternal());
            d.model.SetMBoxAll();
            ASSERT_EQ(Save(d.model, form, path), 1) << d.model.LastFileReport();
            before = pntest::DescribeModel(d.model);
        }
        // The part's content stays in its own file.
        EXPECT_EQ(ReadBytes(path).find(
                      std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40", 12)),
                  std::string::npos);
        {
            Drawing d;
            ASSERT_EQ(Read(d.model, form, path), 1) << d.model.LastFileReport();
            EXPECT_EQ(pntest::DescribeModel(d.model), before);
            ASSERT_EQ(d.model.ExternParts().size(), 1u);
            // The two entities are the line and the circle that SaveSmall wrote, so the part was
            // really loaded from its own file.
            EXPECT_EQ(d.model.ExternParts()[0]->TopPart()->PartData()->EntityCount(), 2);
        }
        // Without the folder configured the part is not found: it stays,
        // empty, and the read says so.
        PartFolders none({});
        // The empty folder list set just above lasts to the end of this loop pass. Its destructor
        // then brings back the outer list, without which the second form could not find the part.
        Drawing d;
        ASSERT_EQ(Read(d.model, form, path), 1);
        EXPECT_NE(d.model.LastFileReport().find("external parts not loaded"), std::string::npos)
            << d.model.LastFileReport();
        PnDbPart* part =
            static_cast<PnDbPart*>(d.model.TopPart()->PartData()->EntList(13)->GetHead());
        EXPECT_TRUE(part->IsExternal());
        EXPECT_EQ(part->PartData()->EntityCount(), 0);
        EXPECT_EQ(d.messages.shown.size(), 1u);
    }
}

// The target file exists and is a good drawing, so a null result comes from where it lies and not
// from its content. The stored paths include an absolute one, one that climbs out with "..", one
// that begins in the allowed folder but leaves it, a bare ".." and an empty one.
TEST(ExternalParts, PathsOutsideTheAllowedFoldersAreNotOpened) {
    const fs::path here = pntest::TestFolder() / "drawings";
    const fs::path elsewhere = pntest::TestFolder() / "elsewhere";
    // A secret.mdb left here by an earlier run would lie inside the allowed folder, and copy_file
    // below throws when its target exists.
    fs::remove_all(here);
    fs::create_directories(here);
    fs::create_directories(elsewhere);
    const std::string secret = (elsewhere / "secret.mdb").string();
    SaveSmall(secret, Form::mdb, 0);
    Drawing d;
    d.model.InitModel(0, 1);
    d.model.SetFileName((here / "a.mdb").string());
    for (const std::string& stored :
         {secret, std::string("../elsewhere/secret.mdb"),
          (here / ".." / "elsewhere" / "secret.mdb").string(), std::string("/etc/passwd"),
          std::string(".."), std::string("")}) {
        SCOPED_TRACE(stored);
        std::string why;
        EXPECT_EQ(d.model.LoadExternPart(stored, &why), nullptr);
        EXPECT_NE(why.find("not in the drawing's folder"), std::string::npos) << why;
        EXPECT_EQ(d.model.StoredFilePath(stored), "");
    }
    // A folder path written the other system's way names a file here.
    fs::copy_file(secret, here / "secret.mdb");
    // Only the last name of the backslash path counts: the drive and folder are dropped and
    // secret.mdb is found beside the drawing. The answer comes back in canonical form, so the
    // expected path is made canonical too.
    EXPECT_EQ(d.model.StoredFilePath("D:\\elsewhere\\secret.mdb"),
              fs::weakly_canonical(here / "secret.mdb").string());
}

// Built in three steps, since a file must exist before it can be placed: a plain a, then b placing
// a, then a new a placing b and saved over the first. Reading a loads b, and b's reference back to
// a stays as an external part with no content.
TEST(ExternalParts, ACycleIsRefused) {
    const fs::path folder = pntest::TestFolder();
    const std::string a = (folder / "a.mdw").string();
    const std::string b = (folder / "b.mdw").string();
    SaveSmall(a, Form::mdw, 0);
    {
        // b places a.
        Drawing d;
        d.model.InitModel(0, 1);
        d.model.SetFileName(b);
        PlaceExternal(d.model, "a.mdw", PnGeMatrix());
        ASSERT_EQ(d.model.SaveMdwFile(b.c_str(), 0), 1);
    }
    {
        // a places b, which places a: while a is open, b's a is refused.
        Drawing d;
        d.model.InitModel(0, 1);
        d.model.SetFileName(a);
        PnDbPart* part = PlaceExternal(d.model, "b.mdw", PnGeMatrix());
        ASSERT_NE(part, nullptr);
        // A drawing that places itself is refused too.
        std::string why;
        EXPECT_EQ(d.model.LoadExternPart("a.mdw", &why), nullptr);
        EXPECT_NE(why.find("cycle"), std::string::npos) << why;
        ASSERT_EQ(d.model.SaveMdwFile(a.c_str(), 0), 1);
    }
    Drawing d;
    ASSERT_EQ(d.model.ReadMdwFile(a.c_str()), 1);
    ASSERT_EQ(d.model.ExternParts().size(), 1u);
    PnDbModel* inner = d.model.ExternParts()[0];
    // The refused drawing is not in b's list of loaded ones, though b still holds the part that
    // names it.
    EXPECT_EQ(inner->ExternParts().size(), 0u);
    auto* back = static_cast<PnDbPart*>(inner->TopPart()->PartData()->EntList(13)->GetHead());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsExternal());
    EXPECT_EQ(back->PartData()->EntityCount(), 0);
}

namespace {

// memcpy is used because the offset need not be a multiple of 4. The value is read in the
// machine's own byte order, which matches the file only on a little-endian machine, and the caller
// must ensure that four bytes exist at the offset.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never changes the length, so every other offset taken from
// the undamaged file stays valid.
void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

struct Damage {
    std::string name;
    std::string bytes;
};

// Cuts at 16 points and byte flips spread over the file.
std::vector<Damage> CutsAndFlips(const std::string& clean) {
    std::vector<Damage> out;
    for (int i = 0; i < 16; ++i) {
        // Runs from an empty file at i = 0 to fifteen sixteenths of it at i = 15, so the full file
        // is never among the cuts. For 1600 bytes the cuts fall at 0, 100, and so on up to 1500.
        const std::size_t at = clean.size() * static_cast<std::size_t>(i) / 16;
        out.push_back({"cut at " + std::to_string(at), clean.substr(0, at)});
    }
    // The seed is fixed, so the same file always gets the same flips and a failure can be
    // repeated. The first step gives 3554416254; shifted right by 8 that is 13884438, which in a
    // file of 10000 bytes is offset 4438.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 48; ++i) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t at = (seed >> 8) % clean.size();
        std::string b = clean;
        // The mask lies between 1 and 128 and is never 0, so the chosen byte always changes. For
        // the first seed the low seven bits are 126, which makes the mask 127.
        b[at] = static_cast<char>(b[at] ^ (1 + (seed & 0x7F)));
        out.push_back({"flip at " + std::to_string(at), b});
    }
    return out;
}

// The compound file's parts: sector size, the directory's first sector,
// the first sector of the FAT and the "Contents" stream's first sector.
struct Compound {
    std::size_t sector = 512;
    std::uint32_t dir = 0;
    std::uint32_t fat = 0;
    std::uint32_t contents = 0;
    bool found = false;
    // The header takes up the first sector's worth of bytes, so sector 0 starts one sector in.
    // With 512-byte sectors, sector 3 begins at (3 + 1) * 512 = 2048.
    std::size_t At(std::uint32_t s) const { return (s + 1) * sector; }
};

Compound Parse(const std::string& b) {
    Compound c;
    // The header stores the sector size as a power of two in a little-endian u16: 9 gives 512
    // bytes and 12 gives 4096.
    c.sector = std::size_t(1) << (static_cast<unsigned char>(b[0x1E]) |
                                  static_cast<unsigned char>(b[0x1F]) << 8);
    c.dir = U32(b, 0x30);
    c.fat = U32(b, 0x4C);
    // Directory entries of 128 bytes; the stream's name is UTF-16.
    for (std::size_t e = c.At(c.dir); e + 128 <= c.At(c.dir) + c.sector; e += 128)
        if (b[e] == 'C' && b[e + 2] == 'o') {
            // The name test compares bytes 0 and 2 because each UTF-16 unit takes two bytes. Only
            // the directory's first sector is searched, and found stays false if the stream is not
            // there. The number is an ordinary FAT sector only for streams too large for the
            // format's mini stream, so the sample drawing must stay big enough.
            c.contents = U32(b, e + 0x74);
            c.found = true;
        }
    return c;
}

// With mustRefuse false the read may succeed, since a flipped byte can land where any value is
// acceptable. The conditions after the read hold in both cases: a top part and layer table exist,
// an entity can be added and the file is unchanged.
void ExpectRefusedCleanly(Form form, const Damage& damage, const std::string& path,
                          bool mustRefuse) {
    SCOPED_TRACE(damage.name);
    WriteBytes(path, damage.bytes);
    Drawing d;
    const short read = Read(d.model, form, path);
    if (mustRefuse) {
        EXPECT_EQ(read, 0);
        EXPECT_FALSE(d.model.LastFileReport().empty());
    }
    // Whatever happened, the drawing is usable and the file as it was.
    ASSERT_NE(d.model.TopPart(), nullptr);
    ASSERT_NE(d.model.LayerTable(), nullptr);
    d.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(0, 0), P(1, 1)));
    EXPECT_EQ(ReadBytes(path), damage.bytes);
}

} // namespace

TEST(ModelFiles, DamagedMdbFilesAreRefusedCleanly) {
    const std::string clean = (pntest::TestFolder() / "clean.mdb").string();
    {
        Drawing d;
        Fill(d.model, false);
        ASSERT_EQ(d.model.SaveMdbFile(clean.c_str(), 0), 1);
    }
    const std::string bytes = ReadBytes(clean);
    const std::string path = (pntest::TestFolder() / "damaged.mdb").string();
    // Cuts must be refused and flips need not be. The test on the name is a starts-with check, so
    // the names given in CutsAndFlips decide which rule applies.
    for (const Damage& damage : CutsAndFlips(bytes))
        ExpectRefusedCleanly(Form::mdb, damage, path, damage.name.rfind("cut", 0) == 0);
    // Counts far beyond the file: the handle table's size (after the
    // header) and the class-name count.
    // After the description: colour, width, scale, background, line type
    // scale, four points, the host values and the OLE counter.
    const std::string description = "A drawing of every kind";
    // The offset is counted from the end of the description text: 28 bytes of settings, 96 for the
    // four points at 24 each, and 14 for the remaining values. A description found at 200 with its
    // 23 characters puts the table size at 200 + 23 + 138 = 361.
    const std::size_t sizeAt = bytes.find(description) + description.size() + 28 + 96 + 14;
    // Guards the sum above. If the layout or the sample drawing changes, the test stops here and
    // does not go on to damage some unrelated field.
    ASSERT_EQ(U32(bytes, sizeAt), 2048u);
    // The values are all bits set, which is -1 when taken as signed, the largest signed 32-bit
    // number, and the first size above the handle limit.
    for (std::uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, PnDbStubManager::kMaxHandles + 1}) {
        std::string b = bytes;
        PutU32(b, sizeAt, huge);
        ExpectRefusedCleanly(Form::mdb, {"handles " + std::to_string(huge), b}, path, true);
    }
    std::string b = bytes;
    // The class-name count comes after the four bytes of the table size and five more bytes.
    PutU32(b, sizeAt + 4 + 5, 0x7FFFFFFF);
    ExpectRefusedCleanly(Form::mdb, {"class names", b}, path, true);
    b = bytes;
    b.replace(46, 4, "9.99");
    ExpectRefusedCleanly(Form::mdb, {"version 9.99", b}, path, true);
}

TEST(ModelFiles, DamagedMdwFilesAreRefusedCleanly) {
    const std::string clean = (pntest::TestFolder() / "clean.mdw").string();
    {
        Drawing d;
        Fill(d.model, true);
        ASSERT_EQ(d.model.SaveMdwFile(clean.c_str(), 0), 1);
    }
    const std::string bytes = ReadBytes(clean);
    const std::string path = (pntest::TestFolder() / "damaged.mdw").string();
    for (const Damage& damage : CutsAndFlips(bytes))
        ExpectRefusedCleanly(Form::mdw, damage, path, damage.name.rfind("cut", 0) == 0);
    const Compound c = Parse(bytes);
    ASSERT_TRUE(c.found);
    // The FAT is an array of u32 in which entry s names the sector that follows s, so the entry of
    // a sector lies at fat + 4 * s. This reaches only the sectors covered by the first FAT sector,
    // 128 of them at 512 bytes.
    const std::size_t fat = c.At(c.fat);
    std::vector<Damage> hostile;
    // Sector chains that run in circles. The directory fits its first
    // sector, so its loop may go unnoticed; the stream's may not.
    {
        std::string b = bytes;
        PutU32(b, fat + 4 * c.dir, c.dir);
        ExpectRefusedCleanly(Form::mdw, {"directory chain cycle", b}, path, false);
        b = bytes;
        // The stream's first sector now names itself as the next one, so a reader that follows the
        // chain without a limit would never come to its end.
        PutU32(b, fat + 4 * c.contents, c.contents);
        hostile.push_back({"stream chain cycle", b});
    }
    {
        std::string b = bytes;
        PutU32(b, fat + 4 * c.contents, c.contents + 1000000);
        hostile.push_back({"chain beyond the file", b});
    }
    // Counts in the stream: embedded items and the handle table's size.
    for (std::size_t at : {std::size_t(4), std::size_t(8)}) {
        std::string b = bytes;
        // Offsets 4 and 8 in the stream are the embedded-item count and the handle table's size,
        // the fields whose normal values the stream listing test checks.
        PutU32(b, c.At(c.contents) + at, 0xFFFFFFF0u);
        hostile.push_back({"count at " + std::to_string(at), b});
    }
    {
        std::string b = bytes;
        // The search starts at the stream's first sector, so a match in the header or an earlier
        // sector is passed over.
        const std::size_t at = b.find("3.00", c.At(c.contents));
        ASSERT_NE(at, std::string::npos);
        b.replace(at, 4, "9.99");
        hostile.push_back({"version 9.99", b});
    }
    hostile.push_back({"not a compound file", std::string(2048, 'x')});
    // Starts with gzip's signature and deflate method byte, so it looks packed but cannot be
    // unpacked. The length is explicit because of the zero byte before the text; 12 takes in the
    // four leading bytes, the seven letters and the literal's closing zero.
    hostile.push_back({"packed garbage", std::string("\x1f\x8b\x08\x00garbage", 12)});
    for (const Damage& damage : hostile)
        ExpectRefusedCleanly(Form::mdw, damage, path, true);
}
