// Drawings, external parts and symbol libraries loaded and saved through
// the system object and the document: what each load leaves current, the
// host's messages of every failure, and files read where they are (packed
// ones unpacked privately, nothing written beside them).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DocumentFixture.h"
#include "dvplatform/DvProcess.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnSystem.h"

namespace fs = std::filesystem;
using pntest::Drawing;

namespace {

// Builds the message the host is expected to show: string n with its first %s replaced by the
// path. The string must hold a %s, or replace throws out_of_range.
std::string Msg(int n, const std::string& path) {
    std::string text = gp->GetString(n);
    text.replace(text.find("%s"), 2, path);
    return text;
}

// Gives a name inside the test folder. It creates nothing, so a path not written to yet can stand
// for a missing file.
std::string Path(const std::string& name) {
    return (pntest::TestFolder() / name).string();
}

// A filled drawing with one embedded object, saved as a compound file.
void SaveSample(const std::string& path, bool mdb = false) {
    // Declared ahead of the drawing so that it outlives it, locals being destroyed in reverse
    // order.
    PnOleDocument doc;
    Drawing d;
    pntest::Fill(d.model, false);
    d.model.SetDocument(&doc);
    pntest::AddObject(d.model, doc, "sample");
    // The flag chooses the writer: a model database or the compound file. A failed assertion
    // leaves this function alone and the calling test runs on.
    if (mdb)
        ASSERT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 1) << d.model.LastFileReport();
    else
        ASSERT_EQ(gpDbSystem->SaveFile(path.c_str(), &d.model), 1) << d.model.LastFileReport();
    // The entities go before the document that holds their items.
    d.model.SetDocument(nullptr);
}

// Looks for a part of the text, since messages carry more than the piece a test knows. With no
// messages at all the answer is false, even for an empty text.
bool Mentions(const std::vector<std::string>& shown, const std::string& what) {
    for (const std::string& s : shown)
        if (s.find(what) != std::string::npos)
            return true;
    return false;
}

// Puts a recorder in place of the host's messages for each test and checks afterwards that the
// system lists as many models as before. Tests that make a Drawing look for messages in that
// drawing's own recorder instead.
class LoadSave : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedMessage = gpMessage;
        gpMessage = &messages;
        m_before = gpDbSystem->ModelList().GetCount();
    }
    void TearDown() override {
        gpMessage = m_savedMessage;
        // The current model is cleared before the opened ones are deleted, so that it does not
        // point at a freed model.
        gpDbSystem->SetCurModel(nullptr);
        for (PnDbModel* m : opened)
            gpDbSystem->DeleteModel(m);
        // A model that a test loaded into the system's list and did not hand to opened shows up
        // here as a count too high.
        EXPECT_EQ(gpDbSystem->ModelList().GetCount(), m_before);
    }
    pntest::Messages messages;
    // Models a test has opened, deleted by TearDown. Tests add a model right after checking it is
    // not null, so a later assertion that ends the test still leaves it to be deleted.
    std::vector<PnDbModel*> opened;

private:
    PnMessage* m_savedMessage = nullptr;
    long m_before = 0;
};

// gzip run with the arguments, its output written to the file at out.
bool Gzip(std::vector<std::string> args, const std::string& out) {
    // The program's name goes first, as the argument list begins with the command itself.
    args.insert(args.begin(), "gzip");
    dvp::RunOptions collect;
    // The compressed bytes come back in the result's text and are written out below, after the run
    // is known to have succeeded, so a failed run leaves no file at out.
    collect.output = dvp::Stream::Collected;
    const dvp::RunResult r = dvp::RunProgramWith(args, collect);
    if (!r.Succeeded())
        return false;
    pntest::WriteBytes(out, r.text);
    return true;
}

} // namespace

TEST_F(LoadSave, ADrawingOpensAsTheCurrentModelWithItsObjectsAndSavesThemBack) {
    const std::string path = Path("drawing.mdw");
    SaveSample(path);
    PnDbModel* m = gpDbSystem->LoadFile(path.c_str());
    ASSERT_NE(m, nullptr);
    opened.push_back(m);
    EXPECT_EQ(gpDbSystem->CurModel(), m);
    EXPECT_TRUE(gpDbSystem->ModelList().Find(m));
    EXPECT_EQ(m->FileName(), path);
    // 8 sample entities and the object.
    EXPECT_EQ(m->TopPart()->PartData()->EntityCount(), 9);
    std::vector<PnDbOleEnt*> objects = pntest::Objects(*m);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_NE(objects[0]->ClientItem(), nullptr);
    // A copy, since it is compared below with the bytes of the second file and of the model read
    // from it.
    const std::vector<std::uint8_t> storage = objects[0]->ClientItem()->Storage();
    EXPECT_FALSE(storage.empty());

    // Saved again and reopened: the object's bytes are those read.
    const std::string again = Path("drawing-again.mdw");
    ASSERT_EQ(gpDbSystem->SaveFile(again.c_str(), m), 1);
    // Saving under another name does not change which model is current.
    EXPECT_EQ(gpDbSystem->CurModel(), m);
    const std::string contents = pntest::ContentsOf(again);
    // The embedded object's bytes must stand in the saved contents in one unbroken run.
    EXPECT_NE(contents.find(std::string(storage.begin(), storage.end())), std::string::npos);
    PnDbModel* back = gpDbSystem->LoadFile(again.c_str());
    ASSERT_NE(back, nullptr);
    opened.push_back(back);
    objects = pntest::Objects(*back);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->ClientItem()->Storage(), storage);
    // The item's id has to survive the save along with its bytes.
    EXPECT_EQ(objects[0]->ClientItem()->Id(), pntest::Objects(*m)[0]->ClientItem()->Id());
}

TEST_F(LoadSave, FailedLoadsSayWhyAndLeaveTheCurrentModel) {
    const std::string good = Path("good.mdw");
    SaveSample(good);
    const std::string whole = pntest::ContentsOf(good);
    // An item's type tag sits after the preview flag, the library flag,
    // the count and the item's class tag and name.
    std::string badTag = whole;
    const std::size_t tag = badTag.find("PnOleClientItem");
    ASSERT_NE(tag, std::string::npos);
    // The class name is 15 characters long, so this is the first byte after the first occurrence
    // of it. Changing that single byte leaves the rest of the contents as saved.
    badTag[tag + 15] = 1;
    const struct {
        const char* name;
        // The packer case passes a length because its bytes include zeros, at which a string made
        // from the bare literal would stop.
        std::string bytes; // empty: no file
        // True wraps the bytes as the contents of a compound file, so that the cut and the changed
        // tag are met while reading the contents. False writes the bytes as they are, and the file
        // fails as a container.
        bool compound;
        // Text that one of the messages must contain, which tells the reasons for failure apart.
        const char* why;
    } cases[] = {
        {"missing.mdw", "", false, ""},
        {"text.mdw", "just some words\n", false, "not a compound file"},
        {"cut.mdw", whole.substr(0, whole.size() / 2), true, "damaged"},
        {"badtag.mdw", badTag, true, "type tag 257"},
        // The family's packer signature: its library is not installed here.
        {"packed.mdw", std::string("\x07\x05\x00\x01\x01\x00\x02\x01\x05\x00", 10) + "rest", false,
         "pnpack"},
    };
    // Taken once before the loop: none of the failed loads may change it.
    PnDbModel* current = gpDbSystem->CurModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (c.compound)
            pntest::WriteContents(path, c.bytes);
        else if (!c.bytes.empty())
            pntest::WriteBytes(path, c.bytes);
        // Cleared for each case, so that a message from the one before cannot satisfy the checks.
        messages.shown.clear();
        EXPECT_EQ(gpDbSystem->LoadFile(path.c_str()), nullptr);
        EXPECT_EQ(gpDbSystem->CurModel(), current);
        EXPECT_TRUE(Mentions(messages.shown, path));
        EXPECT_TRUE(Mentions(messages.shown, c.why));
    }
}

TEST_F(LoadSave, AFailedSaveSaysWhyAndKeepsTheCurrentModel) {
    Drawing d;
    pntest::Fill(d.model, false);
    PnDbModel* current = gpDbSystem->CurModel();
    // The folder does not exist, so the file cannot be created.
    const std::string path = Path("no-such-folder/x.mdw");
    EXPECT_EQ(gpDbSystem->SaveFile(path.c_str(), &d.model), 0);
    EXPECT_EQ(gpDbSystem->CurModel(), current);
    // The failure is looked for in the drawing's own recorder, not in the fixture's.
    EXPECT_TRUE(Mentions(d.messages.shown, path));
}

TEST_F(LoadSave, PackedDrawingsAreReadWithoutTouchingTheFile) {
    const std::string plain = Path("packed-src.mdw");
    SaveSample(plain);
    // A folder holding nothing but the packed file, so that the count of its entries at the end
    // reveals anything written beside it.
    const fs::path folder = pntest::TestFolder() / "packed";
    fs::create_directories(folder);
    const std::string packed = (folder / "packed.mdw").string();
    // With -c gzip writes to its output and leaves the plain file where it is.
    ASSERT_TRUE(Gzip({"-c", plain}, packed));
    // Kept to compare byte for byte after the load, which must leave the packed file as it was.
    const std::string before = pntest::ReadBytes(packed);
    PnDbModel* m = gpDbSystem->LoadFile(packed.c_str());
    ASSERT_NE(m, nullptr) << (messages.shown.empty() ? "" : messages.shown.back());
    opened.push_back(m);
    EXPECT_EQ(m->TopPart()->PartData()->EntityCount(), 9);
    EXPECT_EQ(pntest::ReadBytes(packed), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(LoadSave, DatabaseFilesPackedByTheFamilysCompressorAreReadFromACopy) {
    const std::string plain = Path("packed-src.mdb");
    SaveSample(plain, true);
    const fs::path folder = pntest::TestFolder() / "packed-mdb";
    fs::create_directories(folder);
    const std::string packed = (folder / "packed.mdb").string();
    // The compressor's own header: no time stamp, system byte 11.
    ASSERT_TRUE(Gzip({"-n", "-c", plain}, packed));
    std::string bytes = pntest::ReadBytes(packed);
    // A gzip header takes 10 bytes, and index 9, its last, names the system. The check makes sure
    // that the byte changed below exists.
    ASSERT_GT(bytes.size(), 10u);
    bytes[9] = '\x0b';
    pntest::WriteBytes(packed, bytes);
    PnDbModel* m = gpDbSystem->LoadFile(packed.c_str());
    ASSERT_NE(m, nullptr) << (messages.shown.empty() ? "" : messages.shown.back());
    opened.push_back(m);
    EXPECT_EQ(m->TopPart()->PartData()->EntityCount(), 9);
    // The model is named after the packed file, not after the unpacked copy it was read from.
    EXPECT_EQ(m->FileName(), packed);
    // Compared with the bytes after the header was changed, as those are what the load was given.
    EXPECT_EQ(pntest::ReadBytes(packed), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

namespace {

// Counts the calls of both readers below. It is global because they are plain functions with no
// object to keep a count in.
int gReads = 0;

// Ignores the path and adds one line, so the model it is given ends up with something read.
void ReadsALine(const char*, PnDbModel* model) {
    ++gReads;
    model->AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, pntest::P(0, 0), pntest::P(1, 1)));
}

// Leaves the model empty but still counts the call, which tells a reader that found nothing from
// one that was not called.
void ReadsNothing(const char*, PnDbModel*) {
    ++gReads;
}

// Registered for a test, taken off after it.
class Registered {
public:
    Registered(int type, void (*load)(const char*, PnDbModel*)) {
        m_cb.fileType = type;
        m_cb.load = load;
        gpDbSystem->AddFtypeCallBack(&m_cb);
    }
    ~Registered() { gpDbSystem->SubractFtypeCallBack(&m_cb); }
    // Copying is ruled out because a copy would hold a callback at another address, which was not
    // registered, and would try to take it off.
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    // Registered and taken off by its address, so it has to live as long as the registration.
    PsFtypeCallBack m_cb;
};

} // namespace

TEST_F(LoadSave, PartsComeFromTheirFilesAndFailedReadsGiveNothing) {
    const std::string compound = Path("part.mdw");
    const std::string mdb = Path("part.mdb");
    SaveSample(compound);
    SaveSample(mdb, true);
    const std::string damaged = Path("damaged-part.mdb");
    const std::string bytes = pntest::ReadBytes(mdb);
    // The first third of a good database, so that reading it fails for want of the rest.
    pntest::WriteBytes(damaged, bytes.substr(0, bytes.size() / 3));
    const std::string other = Path("part.txt");
    pntest::WriteBytes(other, "a part of another kind");

    const std::string hostFile = Path("host.mdw");
    SaveSample(hostFile);
    Drawing host;
    host.model.InitModel(1, 1);
    // The drawing takes the name of a file that exists, which makes a request for that path a
    // request for itself.
    host.model.SetFileName(hostFile);
    // Its own file gives nothing unless reloading.
    EXPECT_EQ(gpDbSystem->LoadPart(hostFile.c_str(), 0), nullptr);
    // With 1 as the second argument the drawing's own file is read into a separate model: 8 sample
    // entities and the embedded object make 9.
    PnDbModel* reread = gpDbSystem->LoadPart(hostFile.c_str(), 1);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->TopPart()->PartData()->EntityCount(), 9);
    host.model.AddExternPart(reread);

    PnDbModel* part = gpDbSystem->LoadPart(compound.c_str(), 0);
    ASSERT_NE(part, nullptr);
    // Reading a part works on another model, yet the host drawing has to be current again
    // afterwards.
    EXPECT_EQ(gpDbSystem->CurModel(), &host.model);
    EXPECT_EQ(part->FileName(), compound);
    EXPECT_EQ(part->TopPart()->PartData()->EntityCount(), 9);
    // The part is not among the system's models, so it is handed to the host drawing and not to
    // opened.
    EXPECT_FALSE(gpDbSystem->ModelList().Find(part));
    // A part the drawing holds comes back without a read.
    host.model.AddExternPart(part);
    EXPECT_EQ(gpDbSystem->LoadPart(compound.c_str(), 0), part);

    // A model database needs its reader registered.
    host.messages.shown.clear();
    // The same file loads in the block below, so it is the lack of a registered reader that makes
    // this call fail.
    EXPECT_EQ(gpDbSystem->LoadPart(mdb.c_str(), 0), nullptr);
    EXPECT_TRUE(Mentions(host.messages.shown, mdb));
    {
        // The registration itself is what counts: with a null load function the database is still
        // read.
        Registered reader(112, nullptr);
        PnDbModel* fromMdb = gpDbSystem->LoadPart(mdb.c_str(), 0);
        ASSERT_NE(fromMdb, nullptr);
        EXPECT_EQ(fromMdb->TopPart()->PartData()->EntityCount(), 9);
        EXPECT_EQ(gpDbSystem->CurModel(), &host.model);
        host.model.AddExternPart(fromMdb);
        host.messages.shown.clear();
        // Done while the reader is registered, so that the damage and not a missing reader is what
        // stops it.
        EXPECT_EQ(gpDbSystem->LoadPart(damaged.c_str(), 0), nullptr);
        EXPECT_TRUE(Mentions(host.messages.shown, damaged));
        EXPECT_EQ(gpDbSystem->CurModel(), &host.model);
    }
    // Other kinds go to their registered readers; one that reads nothing
    // has failed.
    gReads = 0;
    {
        Registered reader(0, ReadsNothing);
        // The reader is called but adds no entities, and the caller gets null instead of an empty
        // model.
        EXPECT_EQ(gpDbSystem->LoadPart(other.c_str(), 0), nullptr);
    }
    {
        Registered reader(0, ReadsALine);
        PnDbModel* read = gpDbSystem->LoadExternalPart(other, 0);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->TopPart()->PartData()->EntityCount(), 1);
        host.model.AddExternPart(read);
    }
    // One call for each registered reader: the part that gave null was read too, and was not
    // turned away beforehand.
    EXPECT_EQ(gReads, 2);
    EXPECT_EQ(gpDbSystem->CurModel(), &host.model);
}

namespace {

int gBegun = 0;
int gEnded = 0;
// What ReadOld returns: 0 plays a failed read and 1 a successful one.
int gOldRead = 0;
void Begin() {
    ++gBegun;
}
void End() {
    ++gEnded;
}
// Reads nothing and takes no notice of its arguments; the test decides the outcome through
// gOldRead.
int ReadOld(const char*, int) {
    return gOldRead;
}

// The host's file interface, recording the libraries it is asked to save.
class RecordingFiles : public PnProxyFileIO {
public:
    std::vector<std::string> saved;
    int older = 0;
    void SaveSymLib(char* path, void*) override { saved.emplace_back(path); }
    void SaveUnixLib(void*) override { ++older; }
};

} // namespace

TEST_F(LoadSave, SymbolLibrariesLoadOnceWithTheirMessages) {
    const std::string mdbLib = Path("lib.mdb");
    const std::string mdwLib = Path("lib.mdw");
    const std::string oldLib = Path("lib.old");
    // The older signature ends with its NUL.
    pntest::WriteBytes(oldLib, std::string("pEloRiAn sYmLiB", 16) + " and the rest");
    const std::string cutLib = Path("cut-lib.mdb");
    // The file format is global state that this test changes several times, so the value found is
    // kept and put back.
    const std::int16_t savedFormat = gp->m_nModelFileFormat;
    {
        Drawing d;
        pntest::Fill(d.model, false);
        d.model.SetIsSymLib(3);
        // A path unlike either target, so that a save which overwrote it would be noticed.
        d.model.SymDefTable()->SetPath("where/it/was");
        gp->m_nModelFileFormat = 112;
        EXPECT_EQ(gpDbSystem->SaveSymLib(mdbLib.c_str(), &d.model), 1);
        gp->m_nModelFileFormat = 0;
        EXPECT_EQ(gpDbSystem->SaveSymLib(mdwLib.c_str(), &d.model), 1);
        // Compared whole, so order and number count too: each save shows message 64 first, then 65
        // for the database or 68 for the compound file.
        EXPECT_EQ(d.messages.shown, (std::vector<std::string>{Msg(64, mdbLib), Msg(65, mdbLib),
                                                              Msg(64, mdwLib), Msg(68, mdwLib)}));
        EXPECT_EQ(gpDbSystem->CurModel(), &d.model);
        // Failures say so and leave the current model.
        d.messages.shown.clear();
        const std::string nowhere = Path("no-folder/lib.mdb");
        gp->m_nModelFileFormat = 112;
        // Both formats are tried on a folder that does not exist. Each save must fail, and
        // messages 66 and 67 must both have been shown by the end.
        EXPECT_EQ(gpDbSystem->SaveSymLib(nowhere.c_str(), &d.model), 0);
        gp->m_nModelFileFormat = 0;
        EXPECT_EQ(gpDbSystem->SaveSymLib(nowhere.c_str(), &d.model), 0);
        EXPECT_TRUE(Mentions(d.messages.shown, Msg(66, nowhere)));
        EXPECT_TRUE(Mentions(d.messages.shown, Msg(67, nowhere)));
        EXPECT_EQ(gpDbSystem->CurModel(), &d.model);
        // Saved or not, the library's table keeps its path.
        EXPECT_EQ(d.model.SymDefTable()->Path(), "where/it/was");
    }
    gp->m_nModelFileFormat = savedFormat;
    const std::string bytes = pntest::ReadBytes(mdbLib);
    pntest::WriteBytes(cutLib, bytes.substr(0, bytes.size() / 2));

    PnDbModel* current = gpDbSystem->CurModel();
    const struct {
        // A reference member may be bound to the temporary path in the last case: brace
        // initialization of the array extends the temporary's life to that of cases.
        const std::string& path;
        bool loads;
        // Numbers of the messages that must appear. A whole database gives 57, 60 and 63, and a
        // cut one ends with 61 in place of 63.
        std::vector<int> said;
    } cases[] = {
        {mdbLib, true, {57, 60, 63}},
        {mdwLib, true, {57, 63}},
        {cutLib, false, {57, 60, 61}},
        // The file sniffer warns of a file it cannot open.
        {Path("no-lib.mdb"), false, {56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages.shown.clear();
        PnDbModel* lib = gpDbSystem->LoadSymLib(c.path.c_str());
        EXPECT_EQ(lib != nullptr, c.loads);
        // Loading a library, whether it works or not, leaves the current model alone, unlike
        // LoadFile, which makes the drawing it reads current.
        EXPECT_EQ(gpDbSystem->CurModel(), current);
        std::vector<std::string> expected;
        for (int n : c.said)
            expected.push_back(Msg(n, c.path));
        // The reader's own report may come between.
        for (const std::string& e : expected)
            EXPECT_TRUE(Mentions(messages.shown, e)) << e;
        if (!lib)
            continue;
        EXPECT_EQ(lib->FileName(), c.path);
        // The table's path is now the file it was loaded from, not the one it carried when saved.
        EXPECT_EQ(lib->SymDefTable()->Path(), c.path);
        EXPECT_NE(lib->IsSymLib(), 0);
        // 8 and not 9, since this drawing was filled without an embedded object.
        EXPECT_EQ(lib->TopPart()->PartData()->EntityCount(), 8);
        gpDbSystem->AddSymLib(lib);
        messages.shown.clear();
        // Once the library is listed, asking for its path again returns the same model, and the
        // silence shows that it was not read a second time.
        EXPECT_EQ(gpDbSystem->LoadSymLib(c.path.c_str()), lib);
        EXPECT_TRUE(messages.shown.empty());
    }

    // The older form needs the host's hooks; without them nothing is said.
    messages.shown.clear();
    EXPECT_EQ(gpDbSystem->LoadSymLib(oldLib.c_str()), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    gpDbSystem->m_pfnBeginOldLib = Begin;
    gpDbSystem->m_pfnReadOldLib = ReadOld;
    gpDbSystem->m_pfnEndOldLib = End;
    gOldRead = 0;
    // With the hooks set, a read that returns 0 still gives null, but now message 59 says so.
    EXPECT_EQ(gpDbSystem->LoadSymLib(oldLib.c_str()), nullptr);
    EXPECT_TRUE(Mentions(messages.shown, Msg(59, oldLib)));
    gOldRead = 1;
    PnDbModel* old = gpDbSystem->LoadSymLib(oldLib.c_str());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->IsSymLib(), 2);
    // Two loads ran with the hooks set, one failed and one successful. Both counts at 2 show that
    // End follows Begin even when the read fails.
    EXPECT_EQ(gBegun, 2);
    EXPECT_EQ(gEnded, 2);
    // The system object outlives the test, so the hooks are taken off again.
    gpDbSystem->m_pfnBeginOldLib = nullptr;
    gpDbSystem->m_pfnReadOldLib = nullptr;
    gpDbSystem->m_pfnEndOldLib = nullptr;
    gpDbSystem->AddSymLib(old);

    // Only modified libraries go to the host, which then has them saved.
    {
        // Creating the object is all the test does to put it in place, so it has to stay alive
        // through the saves in this block.
        RecordingFiles files;
        PnDbModel* changed = gpDbSystem->SymLibPtr(mdwLib);
        ASSERT_NE(changed, nullptr);
        changed->SetModifiedFlag(1);
        gpDbSystem->SaveSymLib();
        // Several libraries are listed here, but the flag was set on this one, and it alone is
        // saved.
        EXPECT_EQ(files.saved, std::vector<std::string>{mdwLib});
        // The flag is cleared once the host has been asked, which is why the next call finds
        // nothing to save.
        EXPECT_EQ(changed->IsModified(), 0);
        files.saved.clear();
        gpDbSystem->SaveSymLib();
        EXPECT_TRUE(files.saved.empty());
        // The older format goes to the host's writer of that format.
        changed->SetModifiedFlag(1);
        // Format 110 sends the save to SaveUnixLib, so the count goes up and no path is recorded.
        gp->m_nModelFileFormat = 110;
        gpDbSystem->SaveSymLib();
        gp->m_nModelFileFormat = savedFormat;
        EXPECT_EQ(files.older, 1);
        EXPECT_TRUE(files.saved.empty());
    }
    // Listed libraries are not in opened, so the test removes them by path and later tests do not
    // find them already loaded.
    for (const std::string& p : {mdbLib, mdwLib, oldLib})
        gpDbSystem->DeleteSymLib(p);
}

TEST_F(LoadSave, TheSaveModeReachesTheHostAndEveryOpenModel) {
    const std::int16_t saved = gp->m_nSaveMode;
    const std::string path = Path("mode.mdw");
    SaveSample(path);
    PnDbModel* m = gpDbSystem->LoadFile(path.c_str());
    ASSERT_NE(m, nullptr);
    opened.push_back(m);
    // Made after the load, so it is the current model when the mode is set.
    Drawing other;
    gpDbSystem->SetSaveMode(1);
    EXPECT_EQ(gp->m_nSaveMode, 1);
    // Two models are open at this point, and setting the mode for them must leave the same one
    // current as before.
    EXPECT_EQ(gpDbSystem->CurModel(), &other.model);
    gp->m_nSaveMode = saved;
}

namespace {

// Notes the progress display's calls and the host's load word.
class ProgressNoter : public PnProxyGUIManager {
public:
    // Notes the range along with the load word at that moment, so the test can see whether the
    // word was changed before the display opened.
    void SetRunProgressing(const char* text, int min, int max, int step) override {
        calls.push_back("open " + std::string(text) + " " + std::to_string(min) + " " +
                        std::to_string(max) + " " + std::to_string(step) + " idle " +
                        std::to_string(gp->m_bLoadIdle));
    }
    void RunProgressing(int at) override { calls.push_back("at " + std::to_string(at)); }
    void DeleteRunProgressing() override {
        calls.push_back("end idle " + std::to_string(gp->m_bLoadIdle));
    }
    std::vector<std::string> calls;
};

// A line noting the host's save word whenever it is drawn (the preview of
// a save draws it).
class SaveWordNoter : public PnDbLine {
public:
    // Keeps a reference to the caller's vector, which therefore has to outlive the line and the
    // model that holds it.
    SaveWordNoter(std::vector<int>& seen)
        : PnDbLine(nullptr, 3, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0), PnGePoint(9, 9, 0)),
          m_seen(seen) {}
    short Draw(PnGL* gl) override {
        // The word is read before the base class draws, at the moment the save asks for the line.
        m_seen.push_back(gp->m_bSaveIdle);
        return PnDbLine::Draw(gl);
    }

private:
    std::vector<int>& m_seen;
};

// Plays a document that is open in one view and takes no notice of the modified flag.
class ShownDocument : public PnHostDocument {
public:
    void SetModifiedFlag(bool) override {}
    int ViewCount() const override { return 1; }
};

} // namespace

TEST_F(LoadSave, TheHostKnowsWhileADrawingIsReadOrWritten) {
    PnGUIManager* savedGui = gpGUIManager;
    {
        ProgressNoter gui;
        gpGUIManager = &gui;
        const std::string path = Path("progress.mdw");
        SaveSample(path);
        // Drops whatever saving the sample reported, so that the first call noted below is from
        // the load.
        gui.calls.clear();
        PnDbModel* m = gpDbSystem->LoadFile(path.c_str());
        ASSERT_NE(m, nullptr);
        opened.push_back(m);
        // Guards the uses of front, the second entry and back below.
        ASSERT_GE(gui.calls.size(), 3u);
        // The word is already 0 when the display opens with its range of 0 to 10 in steps of 1.
        EXPECT_EQ(gui.calls.front(), "open " + gp->GetString(82) + " 0 10 1 idle 0");
        EXPECT_EQ(gui.calls[1], "at 2");
        // The word is back at 1 before the display is taken away, so the host is not left thinking
        // that a load is running.
        EXPECT_EQ(gui.calls.back(), "end idle 1");
        EXPECT_EQ(gp->m_bLoadIdle, 1);
        // A library's stream shows no load progress.
        const std::string lib = Path("progress-lib.mdw");
        ASSERT_EQ(gpDbSystem->SaveSymLib(lib.c_str(), m), 1);
        gui.calls.clear();
        PnDbModel* loaded = gpDbSystem->LoadSymLib(lib.c_str());
        ASSERT_NE(loaded, nullptr);
        // The first four characters are enough to recognise an opening call, whatever its text or
        // range.
        for (const std::string& call : gui.calls)
            EXPECT_NE(call.substr(0, 4), "open") << call;
        // A loaded library is the caller's until it is listed.
        gpDbSystem->AddSymLib(loaded);
        EXPECT_EQ(gpDbSystem->DeleteSymLib(loaded), 1);
        gpDbSystem->SetCurModel(m);
    }
    gpGUIManager = savedGui;

    // Declared before the drawing, because the noting line inside it writes here through a
    // reference.
    std::vector<int> seen;
    Drawing d;
    ShownDocument shown;
    pntest::Fill(d.model, false);
    d.model.SetDocument(&shown);
    d.model.AddEntity(new SaveWordNoter(seen));
    const std::string out = Path("save-word.mdw");
    ASSERT_EQ(gpDbSystem->SaveFile(out.c_str(), &d.model), 1) << d.model.LastFileReport();
    ASSERT_FALSE(seen.empty()) << "the preview draws the drawing";
    // The first drawing of the line found the word at 0, so it was changed before the preview was
    // made; after the save it is 1 again.
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(gp->m_bSaveIdle, 1);
    // shown is declared after d and so destroyed before it; the model has to let go of it first.
    d.model.SetDocument(nullptr);
}

TEST_F(LoadSave, AnEntityIsOwnedByThePartDataThatHoldsItWhateverTheFileNames) {
    // A part within a part whose line names, as its owner, the part data
    // the reader makes for a part before it reads the part's own: that one
    // is freed once the part's own is read, and the drawing is saved again.
    const std::string path = DV_SOURCE_DIR "/drafting/database/model/tests/data/"
                                           "nested-part-naming-its-first-part-data-as-owner.mdw";
    PnOleDocument doc;
    Drawing d;
    d.model.SetDocument(&doc);
    ASSERT_EQ(d.model.ReadMdwFile(path.c_str()), 1) << d.model.LastFileReport();
    int entities = 0;
    // A std::function, so that the lambda can call itself for nested parts.
    std::function<void(const PnDbPartData*)> walk = [&](const PnDbPartData* data) {
        const PnDbEntList* list = data->OrderList();
        for (POSITION p = list->GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
            ++entities;
            // Each entity must name the part data whose list holds it, also where the file names
            // another.
            EXPECT_EQ(e->Owner(), data) << e->EntType();
            // Type 13 is a part: its own part data, if it has any, is walked in the same way, to
            // any depth.
            if (e->EntType() == 13)
                if (const PnDbPartData* inner = static_cast<PnDbPart*>(e)->PartData())
                    walk(inner);
        }
    };
    ASSERT_NE(d.model.TopPart(), nullptr);
    walk(d.model.TopPart()->PartData());
    // Without this a drawing read as empty would pass, the walk having nothing to compare.
    EXPECT_GT(entities, 0);
    const std::string again = Path("owners-again.mdw");
    d.model.SetFileName(again);
    ASSERT_EQ(d.model.SaveMdwFile(again.c_str(), 0), 1) << d.model.LastFileReport();
    PnOleDocument againDoc;
    Drawing e;
    e.model.SetDocument(&againDoc);
    // Reading the saved file into a fresh drawing shows that the entities were written in a form
    // the reader accepts.
    EXPECT_EQ(e.model.ReadMdwFile(again.c_str()), 1) << e.model.LastFileReport();
    e.model.SetDocument(nullptr);
    // The entities are dropped while their document is still attached, and the document is
    // detached after that.
    d.model.ResetContent();
    d.model.SetDocument(nullptr);
}
