/*
 * Loads small text files through VcModel with a test reader library and checks what the model, its
 * documents and the message log hold afterwards. A file's text is a script for the reader: lines
 * such as box, pages or result set the entities, the page count and the load result. The plug-in
 * id picks the library and the entry, and the model then appends the document handed back or
 * deletes it after a failure. Some tests skip the reader and append documents directly, so they
 * set the model's type, kind or page count by hand.
 */
#include "corvane/VcModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "dvplatform/DvModule.h"

#include "corvane/VcGL.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/DataFiles.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"

namespace {

namespace fs = std::filesystem;

using CountFunc = int (*)();

// The test reader under the ids these tests use; the module without entry
// points under id 13 (stereoport's id: LoadSTL is missing there).
constexpr short kReaderIds[] = {0, 2, 11, 14, 15, 21, 33, 34, 37, 41, 43, 55, 57, 58, 200};

// Registers the libraries before each test and keeps two counters exported by the reader. They
// count the documents and entities of the reader that are still alive, so a leak shows in
// TearDown; the models are local to the tests and are gone by then.
class Model : public kt::LoggedTest {
protected:
    void SetUp() override {
        kt::LoggedTest::SetUp();
        for (short id : kReaderIds)
            vgGVariable.library.AddDLL(id,
                                       const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_reader.dll"));
        vgGVariable.library.AddDLL(13, const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_noentry.dll"));
        dvp::DvModule reader = vgGVariable.library.GetInstance(11, 0);
        ASSERT_NE(reader, nullptr);
        documents_ =
            reinterpret_cast<CountFunc>(dvp::ModuleSymbol(reader, "DvTestReaderDocuments"));
        entities_ = reinterpret_cast<CountFunc>(dvp::ModuleSymbol(reader, "DvTestReaderEntities"));
        ASSERT_TRUE(documents_ && entities_);
    }
    void TearDown() override {
        EXPECT_EQ(documents_(), 0) << "documents outlived their model";
        EXPECT_EQ(entities_(), 0) << "entities outlived their documents";
        kt::LoggedTest::TearDown();
    }

    std::string Fixture(const std::string& name, const std::string& content) {
        fs::path p = dir_ / name;
        kt::WriteFile(p, content);
        return p.string();
    }
    // One load as the program does it: *out null and added 0 before the call.
    short Load(VcModel& model, const std::string& path, short type, short plugin,
               VcFile** out = nullptr, unsigned char* added = nullptr) {
        // Fresh locals are passed instead of the caller's variables, and their values are copied
        // out after success and failure alike. A variable can thus be reused from one load to the
        // next without being cleared.
        VcFile* doc = nullptr;
        unsigned char appended = 0;
        VcString p(path.c_str());
        short r = model.LoadFile(p, type, plugin, &doc, &appended, 0);
        if (out)
            *out = doc;
        if (added)
            *added = appended;
        return r;
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& e : kt::MessageLog::Entries())
            texts.push_back(e.text);
        return texts;
    }
    static VcFile* First(VcModel& m) { return static_cast<VcFile*>(m.files.GetHead()); }

    CountFunc documents_ = nullptr;
    CountFunc entities_ = nullptr;
};

TEST_F(Model, LoadsAFileThroughItsPlugin) {
    std::string igs = Fixture("part.igs", "pages 2\n"
                                          "box 0 0 0 1 1 1\n"
                                          "box 2 2 2 3 3 3\n"
                                          "hidden -50 -50 -50 50 50 50\n");
    VcString p(igs.c_str());
    short plugin = 0;
    short type = VgGetFileType(p, &plugin, 0);
    ASSERT_EQ(type, 1);
    ASSERT_EQ(plugin, 11);

    VcModel model;
    // A start value other than 1 shows that the load itself sets the counter back, as the entity
    // numbers checked below begin at 1.
    vgGVariable.nextEntityId = 500;
    VcFile* doc = nullptr;
    unsigned char added = 0;
    EXPECT_EQ(Load(model, igs, type, plugin, &doc, &added), 0);
    ASSERT_NE(doc, nullptr);
    // 0 means that the entry handed the document back and the model appended it; entries that
    // append for themselves report 1.
    EXPECT_EQ(added, 0);
    ASSERT_EQ(model.files.GetSize(), 1);
    EXPECT_EQ(First(model), doc);
    EXPECT_EQ(doc->GetFileType(), 1);
    EXPECT_EQ(model.fileType, 1);
    EXPECT_EQ(model.dimKind, 4);
    EXPECT_EQ(model.Is3DFile(), 1);
    EXPECT_EQ(model.pageCount, 2u);
    EXPECT_EQ(model.curPage, 1u);
    // The hidden box is counted here but stays out of the model's box: min.x is 0 below and not
    // -50.
    EXPECT_EQ(doc->entList->GetSize(), 3);
    EXPECT_EQ(doc->id, 1u);
    EXPECT_EQ(doc->deletePathFile, 0);
    VcMinMax box;
    model.GetMBox(&box);
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_EQ(box.max.z, 3.0);
    // Identifiers start at 1 for every load.
    unsigned int* pos = doc->entList->GetHeadPosition();
    for (unsigned want = 1; pos; ++want)
        EXPECT_EQ(static_cast<VcEntity*>(doc->entList->GetNext(pos))->GetID(), want);

    // A second file keeps the first one's type, kind and page and raises the
    // page count; its entities are numbered from 1 again.
    std::string stp = Fixture("other.stp", "type 2\npages 5\npage 3\nbox 10 10 10 20 20 20\n");
    VcFile* second = nullptr;
    // The script gives type 2, page 3 and 5 pages. Of these just the page count reaches the model,
    // as the larger of 2 and 5.
    EXPECT_EQ(Load(model, stp, 2, 15, &second), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(model.files.GetSize(), 2);
    EXPECT_EQ(second->id, 2u);
    EXPECT_EQ(static_cast<VcEntity*>(second->entList->GetHead())->GetID(), 1u);
    EXPECT_EQ(model.fileType, 1);
    EXPECT_EQ(model.dimKind, 4);
    EXPECT_EQ(model.curPage, 1u);
    EXPECT_EQ(model.pageCount, 5u);
    VcMinMax both;
    model.GetMBox(&both);
    EXPECT_EQ(both.max.x, 20.0);
    EXPECT_TRUE(Shown().empty());

    EXPECT_EQ(model.RemoveAllFile(), 0);
    EXPECT_EQ(model.files.GetSize(), 0);
    EXPECT_EQ(documents_(), 0);
    EXPECT_EQ(model.pageCount, 1u);
}

// One way for a load to end without a new document. A null content means that the file is not
// written, so the path leads nowhere. The message is matched as a part of the text, because the
// full text can hold the test folder's path.
struct FailureRoad {
    const char* name;
    const char* file;
    const char* content;
    short plugin;
    short result;
    const char* message; // part of the one message shown, or null for none
};

// Every road that ends a load short: the load result, the message, and the
// documents already open are untouched.
TEST_F(Model, FailedLoadsLeaveTheOpenDocumentsAlone) {
    // The result and the document are independent: the reader may fail and still hand a document
    // over, which must then be deleted, or return 0 with none, which adds nothing and shows
    // nothing. Result 6 comes with a message here, while the results 17 and 1 pass through in
    // silence.
    const FailureRoad roads[] = {
        {"no library", "a.dwg", "box 0 0 0 1 1 1\n", 31, 6,
         "a.dwg cannot be shown: this build of the program has no reader for files of its kind "
         "(AutoCAD drawing (DWG or DXF); its plug-in library, acadport.dll, is not part of this "
         "build). Open it"},
        {"unknown id", "a.mdv", "box 0 0 0 1 1 1\n", 39, 6,
         "has no reader for files of its kind (vector image). Open it"},
        {"no entry point", "a.stl", "box 0 0 0 1 1 1\n", 13, 6,
         "dvtest_noentry.dll] has no entry point LoadSTL"},
        {"error with a document", "a.stp", "result 17\nbox 0 0 0 9 9 9\n", 15, 17, nullptr},
        {"error without a document", "b.stp", "result 1\nnodoc\n", 15, 1, nullptr},
        {"success without a document", "c.stp", "nodoc\n", 15, 0, nullptr},
        {"unreadable file", "missing.stp", nullptr, 15, 1, nullptr},
        {"raw in capitals", "mesh.RAW", "box 0 0 0 9 9 9\n", 55, 6, "mesh.RAW"},
        {"neither part nor assembly", "model.asm", "something else\n", 57, 6, "model.asm"},
    };
    for (const FailureRoad& road : roads) {
        SCOPED_TRACE(road.name);
        VcModel model;
        std::string open = Fixture("open.igs", "pages 2\nbox 0 0 0 1 1 1\n");
        ASSERT_EQ(Load(model, open, 1, 11), 0);
        VcFile* before = First(model);
        int docs = documents_();
        kt::MessageLog::Entries().clear();

        std::string path =
            road.content ? Fixture(road.file, road.content) : (dir_ / road.file).string();
        // Starts as a value that is not null, so the null checked below cannot be a leftover.
        VcFile* doc = reinterpret_cast<VcFile*>(1);
        EXPECT_EQ(Load(model, path, 2, road.plugin, &doc), road.result);
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(documents_(), docs) << "a document handed back with the failure must go";
        ASSERT_EQ(model.files.GetSize(), 1);
        EXPECT_EQ(First(model), before);
        EXPECT_EQ(before->entList->GetSize(), 1);
        EXPECT_EQ(model.fileType, 1);
        EXPECT_EQ(model.pageCount, 2u);
        VcMinMax box;
        model.GetMBox(&box);
        // Some roads carry boxes up to 9, so a 1 shows that nothing of them was taken in.
        EXPECT_EQ(box.max.x, 1.0);
        if (road.message) {
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_NE(Shown()[0].find(road.message), std::string::npos) << Shown()[0];
        } else {
            EXPECT_TRUE(Shown().empty());
        }
    }
}

// Files of a kind whose reader this build has not (drill files that read as
// pen plots, HP-GL itself) are refused in words that name the file and its
// kind, never as a library that failed to load.
TEST_F(Model, AFileOfAKindThisBuildCannotReadNamesItsKind) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* kind;
    };
    const Case cases[] = {
        {"RoundHoles.drl",
         dvtest::ReadBytes(dvtest::DataPath("gerber/LimeSDR-QPCIe_1v2-RoundHoles.drl")),
         "(Excellon drill file, taken for an HP-GL pen plot; its plug-in library, penplot.dll,"},
        {"repeat.exc", dvtest::ReadBytes(dvtest::DataPath("gerber/test-drill-repeat-1.exc")),
         "(Excellon drill file, taken for an HP-GL pen plot; its plug-in library, penplot.dll,"},
        {"plot.plt", "IN;SP1;PU0,0;PD100,100;\n",
         "(HP-GL pen plot; its plug-in library, penplot.dll,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const fs::path path = dir_ / c.name;
        dvtest::WriteBytes(path, c.bytes);
        VcString text(path.c_str());
        short plugin = 0;
        // Type and plug-in id come from detection here, not from the table, so detection and
        // refusal are checked together: a drill file must be taken for a pen plot for its wording
        // to fit.
        const short type = VgGetFileType(text, &plugin, 0);
        kt::MessageLog::Entries().clear();
        VcModel model;
        EXPECT_EQ(Load(model, path.string(), type, plugin), VD_LOAD_NO_PLUGIN);
        EXPECT_EQ(model.files.GetSize(), 0);
        ASSERT_EQ(Shown().size(), 1u);
        const std::string said = Shown()[0];
        // rfind with start 0 can match at the beginning alone, so this asks whether the message
        // starts with the path and these words.
        EXPECT_EQ(said.rfind(path.string() + " cannot be shown: this build of the program has no "
                                             "reader for files of its kind ",
                             0),
                  0u)
            << said;
        EXPECT_NE(said.find(c.kind), std::string::npos) << said;
        EXPECT_EQ(said.find("Cannot load"), std::string::npos) << said;
    }
}

// A folder, a FIFO or a device reaches no plug-in (plug-in 31's library is
// missing, which would say so): opening the FIFO would wait for a writer.
TEST_F(Model, OnlyRegularFilesReachTheirPlugin) {
    const std::string fifo = (dir_ / "pipe.dwg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir_.string(), fifo, std::string("/dev/zero")}) {
        VcModel model;
        kt::MessageLog::Entries().clear();
        // Plug-in 31 would give result 6 and a message, so the cannot-open result in silence shows
        // that the load stopped before it asked for the library. Reading /dev/zero would have no
        // end.
        EXPECT_EQ(Load(model, path, 19, 31), VD_LOAD_CANNOT_OPEN) << path;
        EXPECT_EQ(model.files.GetSize(), 0);
        EXPECT_TRUE(Shown().empty()) << path << ": " << Shown()[0];
    }
}

// A model too far out for its size to draw is loaded, and says so.
TEST_F(Model, AModelTooFarOutForItsSizeSaysSo) {
    VcModel model;
    // The box is flat in x at 3e10 and 1000 long in y, which gives the two figures of the message:
    // the distance from the origin and the largest side.
    const std::string far = Fixture("far.igs", "box 3e10 0 0 3e10 1000 1\n");
    EXPECT_EQ(Load(model, far, 1, 11), 0);
    EXPECT_EQ(model.files.GetSize(), 1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], far + " lies 3e+10 from the origin but is only 1000 across: its "
                                "pictures are coarse or empty.");
    kt::MessageLog::Entries().clear();
    // The far document is still in the model, so the model as a whole spans 3e10 now. The silence
    // shows that the file just loaded is judged by itself.
    EXPECT_EQ(Load(model, Fixture("near.igs", "box 0 0 0 10 10 10\n"), 1, 11), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Model, PathsLongerThan259CharactersAreRefused) {
    VcModel model;
    std::string longPath = "/" + std::string(300, 'p') + ".igs";
    EXPECT_EQ(Load(model, longPath, 1, 11), 1);
    EXPECT_EQ(model.files.GetSize(), 0);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("259"), std::string::npos);

    // 259 characters still load.
    if (dir_.string().size() > 200)
        GTEST_SKIP() << "the test folder's path is too long to build a 259-character path in it";
    // The folder, one separator and the name add up to 259: with a folder path of 20 characters
    // the name gets 238 letters. It has no extension, which does not matter as type and plug-in id
    // are passed in.
    std::string name(259 - dir_.string().size() - 1, 'q');
    std::string atLimit = Fixture(name, "box 0 0 0 1 1 1\n");
    ASSERT_EQ(atLimit.size(), 259u);
    EXPECT_EQ(Load(model, atLimit, 1, 11), 0);
}

TEST_F(Model, EntriesThatFillTheModelThemselves) {
    std::string catia = Fixture("part.model", "box 0 0 0 1 1 1\n");
    VcModel a;
    unsigned char added = 0;
    VcFile* doc = nullptr;
    // This entry appends to the model itself: it makes two documents from one file, reports 1 and
    // hands no pointer back. A caller must therefore look at the model's list and not take a null
    // document for a failure.
    EXPECT_EQ(Load(a, catia, 4, 14, &doc, &added), 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(a.files.GetSize(), 2);

    std::string dvm = Fixture("scene.dvm", "box 0 0 0 1 1 1\n");
    VcModel b;
    EXPECT_EQ(Load(b, dvm, 95, 21, &doc, &added), 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(b.files.GetSize(), 1);

    std::string assembly = Fixture("engine.asm", "# ASSEMBLY engine\nbox 0 0 0 1 1 1\n");
    VcModel c;
    // The same type and plug-in id lead to two outcomes, chosen by the text in the file: #
    // ASSEMBLY fills the model, while # part below gives one document that the model appends. Text
    // with neither word ends in result 6, as in the failure table.
    EXPECT_EQ(Load(c, assembly, 88, 57, &doc, &added), 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(c.files.GetSize(), 2);
    EXPECT_EQ(c.fileType, 88);
    EXPECT_EQ(c.viewShorts[5], 1);

    std::string part = Fixture("piston.asm", "# part piston\nbox 0 0 0 1 1 1\n");
    VcModel d;
    EXPECT_EQ(Load(d, part, 88, 57, &doc, &added), 0);
    EXPECT_EQ(added, 0);
    EXPECT_NE(doc, nullptr);
    EXPECT_EQ(d.files.GetSize(), 1);
    EXPECT_EQ(std::string(d.path), part);
}

TEST_F(Model, EntriesByPluginId) {
    struct Row {
        const char* file;
        short plugin;
        short type; // the type the test reader gives through that entry
    };
    // The type passed in is 0 throughout, so the plug-in id decides, and for some ids the file
    // name too: id 34 gives type 5 for .mdr and 29 for .mdl. Ids 0, 2 and 200 all give 62.
    const Row rows[] = {
        {"board.gbx", 37, 16}, {"mesh.raw", 55, 52}, {"mesh.3DS", 55, 52},   {"mesh.obj", 55, 52},
        {"plan.mdr", 34, 5},   {"plan.mdl", 34, 29}, {"letter.doc", 43, 62}, {"odd.xyz", 0, 62},
        {"odd.xyz", 2, 62},    {"odd.xyz", 200, 62},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + std::to_string(row.plugin));
        VcModel model;
        VcFile* doc = nullptr;
        EXPECT_EQ(Load(model, Fixture(row.file, "box 0 0 0 1 1 1\n"), 0, row.plugin, &doc), 0);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetFileType(), row.type);
    }
    // A drafting plug-in id for a file detected as neither drafting kind
    // loads nothing.
    VcModel model;
    // The result is 0 with nothing appended, so a caller that needs a document has to check for
    // one besides the result.
    EXPECT_EQ(Load(model, Fixture("notes.txt", "box 0 0 0 1 1 1\n"), 0, 34), 0);
    EXPECT_EQ(model.files.GetSize(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Model, ConvertedDocumentsTakeTheirTemporaryFileAlong) {
    std::string hml = Fixture("report.hml", "box 0 0 0 1 1 1\n");
    VcModel model;
    VcFile* doc = nullptr;
    EXPECT_EQ(Load(model, hml, 33, 58, &doc), 0);
    ASSERT_NE(doc, nullptr);
    // The load leaves a converted copy in the temporary folder under the same stem. path keeps the
    // user's file and tempPath the copy, so removing the document deletes report.hwp and leaves
    // report.hml.
    fs::path converted = fs::path(vgGVariable.tempDirectory) / "report.hwp";
    EXPECT_EQ(std::string(doc->path.GetString()), hml);
    EXPECT_EQ(std::string(doc->tempPath.GetString()), converted.string());
    EXPECT_TRUE(fs::exists(converted));
    model.RemoveAllFile();
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_TRUE(fs::exists(hml));
}

// A restricted model marks its documents to remove their source file: only
// a copy the program itself made in its temporary folder goes. The user's
// own file stays, and so does one the program did not make, even there.
TEST_F(Model, RestrictedModelsKeepTheUsersFiles) {
    std::string user = Fixture("contract.doc", "box 0 0 0 1 1 1\n");
    std::string download = (fs::path(vgGVariable.tempDirectory) / "fetched.doc").string();
    kt::WriteFile(download, "box 0 0 0 1 1 1\n");
    VgAddOwnTemporaryFile(download.c_str()); // as the download does
    std::string planted = (fs::path(vgGVariable.tempDirectory) / "planted.doc").string();
    kt::WriteFile(planted, "box 0 0 0 1 1 1\n");
    {
        VcModel model;
        model.restricted = 1;
        VcFile* doc = nullptr;
        EXPECT_EQ(Load(model, user, 62, 43, &doc), 0);
        ASSERT_NE(doc, nullptr);
        // The mark is set even on the user's own file, so it does not decide alone: of the three
        // files just fetched.doc was entered with VgAddOwnTemporaryFile, and just that one goes.
        // The removal runs when the model is destroyed at the end of this block, which is why the
        // files are checked after it.
        EXPECT_EQ(doc->deletePathFile, 1);
        EXPECT_EQ(doc->pluginBytes[0], 1); // handed to the entry
        EXPECT_EQ(Load(model, download, 62, 43), 0);
        EXPECT_EQ(Load(model, planted, 62, 43), 0);
    }
    EXPECT_TRUE(fs::exists(user));
    EXPECT_FALSE(fs::exists(download));
    EXPECT_TRUE(fs::exists(planted));
}

TEST_F(Model, LoadsFromMemory) {
    VcModel model;
    std::string data = "type 62\npages 4\nbox 0 0 0 5 5 5\ntransparent 2\n";
    char name[] = "memo.doc";
    VcFile* doc = nullptr;
    EXPECT_EQ(
        model.LoadFile(data.data(), static_cast<unsigned>(data.size()), name, 62, 43, &doc, 0), 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(model.files.GetSize(), 1);
    EXPECT_EQ(model.pageCount, 4u);
    EXPECT_EQ(model.dimKind, 3);
    EXPECT_EQ(doc->transparent, 0); // 2 becomes 0 on appending
    EXPECT_EQ(doc->id, 1u);

    std::string bad = "result 3\nbox 0 0 0 5 5 5\n";
    // These calls do not go through the Load helper, so doc still points to the first document
    // here, and the null checked next was written by LoadFile itself.
    EXPECT_EQ(model.LoadFile(bad.data(), static_cast<unsigned>(bad.size()), name, 62, 43, &doc, 0),
              3);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(model.files.GetSize(), 1);
    EXPECT_EQ(model.LoadFile(bad.data(), 1, name, 62, 31, &doc, 0), 6);
}

TEST_F(Model, BoxOfAnEmptyModel) {
    VcModel model;
    VcMinMax box;
    // With no document the box is 100 by 100 and flat in z, so a caller gets an extent to work
    // with and not a box of zero size.
    EXPECT_EQ(model.GetMBox(&box), 0);
    EXPECT_EQ(box.min.x, 0.0);
    EXPECT_EQ(box.min.y, 0.0);
    EXPECT_EQ(box.max.x, 100.0);
    EXPECT_EQ(box.max.y, 100.0);
    EXPECT_EQ(box.max.z, 0.0);
}

TEST_F(Model, HiddenDocumentsLeaveTheBox) {
    VcModel model;
    Load(model, Fixture("a.igs", "box 0 0 0 1 1 1\n"), 1, 11);
    Load(model, Fixture("b.igs", "box 5 5 5 9 9 9\n"), 1, 11);
    static_cast<VcFile*>(model.files.GetTail())->shown = 0;
    EXPECT_EQ(model.SetMBox(), 0);
    EXPECT_EQ(model.mbox.max.x, 1.0);
    VcMinMax box;
    model.GetMBox(&box);
    EXPECT_EQ(box.max.x, 1.0);

    VcTMat move;
    move.Translate(10, 0, 0);
    EXPECT_EQ(model.Transform(move), 0);
    EXPECT_EQ(First(model)->mbox.min.x, 10.0);
}

TEST_F(Model, Pages) {
    VcModel empty;
    char sheet[32];
    EXPECT_EQ(empty.SetPage(1), 1);
    EXPECT_EQ(empty.GetSheetName(1, sheet), 1);

    VcModel model;
    Load(model, Fixture("pages.igs", "pages 3\nbox 0 0 0 1 1 1\n"), 1, 11);
    // 1 means that the page did not change. Valid pages run from 1 to the page count, 3 here, and
    // asking for the current page counts as no change as well.
    EXPECT_EQ(model.SetPage(1), 1); // the current page
    EXPECT_EQ(model.SetPage(0), 1);
    EXPECT_EQ(model.SetPage(4), 1); // past the last
    EXPECT_EQ(model.curPage, 1u);
    EXPECT_EQ(model.SetPage(3), 0);
    EXPECT_EQ(model.curPage, 3u);
    EXPECT_EQ(First(model)->curPage, 3);
    EXPECT_EQ(model.GetSheetName(2, sheet), 0);
    EXPECT_STREQ(sheet, "Sheet 2");
    EXPECT_EQ(model.GetSheetName(9, sheet), 1);
}

TEST_F(Model, PagedDocumentsGiveTheBoxOfTheCurrentPage) {
    VcModel model;
    auto* doc = new kt::TestDoc(60);
    // The document is appended by hand, so the page count that a load would raise is set on the
    // document and on the model; SetPage refuses pages beyond the last.
    doc->pageCount = 3;
    doc->pageBoxKind = VD_PAGEBOX_PER_PAGE;
    model.files.AddTail(doc);
    model.fileType = 60;
    model.dimKind = 3;
    model.pageCount = 3;
    EXPECT_EQ(model.SetPage(2), 0);
    EXPECT_EQ(model.mbox.max.x, 20.0);
    EXPECT_EQ(doc->mbox.max.x, 20.0);
}

TEST_F(Model, KindQueries) {
    struct Row {
        short fileType, dimKind;
        short doc, threeD, facet, image, twoD;
    };
    // Kind 3 is not enough for a document file: type 62 counts as one and type 66 does not. Type 3
    // with kind 5 answers yes twice, as 3D and as facets.
    const Row rows[] = {
        {1, 4, 0, 1, 0, 0, 0},  {3, 5, 0, 1, 1, 0, 0},  {80, 2, 0, 0, 0, 1, 0},
        {16, 1, 0, 0, 0, 0, 1}, {62, 3, 1, 0, 0, 0, 0}, {66, 3, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        VcModel m;
        m.fileType = r.fileType;
        m.dimKind = r.dimKind;
        EXPECT_EQ(m.IsDocFile(), r.doc) << r.fileType;
        EXPECT_EQ(m.Is3DFile(), r.threeD) << r.fileType;
        EXPECT_EQ(m.IsFacetFile(), r.facet) << r.fileType;
        EXPECT_EQ(m.IsImageFile(), r.image) << r.fileType;
        EXPECT_EQ(m.Is2DFile(), r.twoD) << r.fileType;
    }

    VcModel browser;
    auto* page = new kt::TestDoc(66);
    browser.files.AddTail(page);
    browser.fileType = 66;
    EXPECT_EQ(browser.IsOLE(), 0);
    page->kindText = "Document (MS Excel)";
    EXPECT_EQ(browser.IsOLE(), 1);
    browser.files.AddTail(new kt::TestDoc(66));
    // The first document still carries the Excel text, but with two documents in the model the
    // answer is 0.
    EXPECT_EQ(browser.IsOLE(), 0);
}

TEST_F(Model, UnigraphicsFilesAreRecognisedByTheirContent) {
    VcModel model;
    // The length 12 is given because the text starts with a zero byte; without it the string would
    // be empty. UGII stands at offset 2, and short.prt ends in the middle of it.
    std::string ug = Fixture("part.prt", std::string("\x00\x01UGII  rest", 12));
    std::string other = Fixture("other.prt", "ISO-10303-21;\n");
    std::string shortFile = Fixture("short.prt", "xxUG");
    EXPECT_EQ(model.IsUGFile(ug.data()), 1);
    EXPECT_EQ(model.IsUGFile(other.data()), 0);
    EXPECT_EQ(model.IsUGFile(shortFile.data()), 0);
    std::string gone = (dir_ / "gone.prt").string();
    EXPECT_EQ(model.IsUGFile(gone.data()), 0);
}

TEST_F(Model, MeshingAThreeDModel) {
    VcModel model;
    auto* part = new kt::TestDoc(1);
    auto* inventor = new kt::TestDoc(89);
    auto* box = new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 1));
    part->AddEntity(box);
    inventor->AddEntity(new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 1)));
    model.files.AddTail(part);
    model.files.AddTail(inventor);
    model.fileType = 1;
    model.dimKind = 4;
    EXPECT_EQ(model.MakeMesh(), 0);
    EXPECT_EQ(box->meshes, 1);
    EXPECT_EQ(part->meshed, 1);
    EXPECT_EQ(inventor->meshed, 1);
    auto* other = static_cast<kt::TestBox*>(inventor->entList->GetHead());
    EXPECT_EQ(other->meshes, 0); // only marked
    EXPECT_EQ(model.RegenView(), 0);
    // RegenView meshes again although the document is already marked as meshed, so the count goes
    // from 1 to 2.
    EXPECT_EQ(box->meshes, 2);

    model.fileType = 44; // an NC tool path is not meshed
    // Cleared so that the mark cannot be the reason why nothing is meshed now; that leaves the
    // type 44.
    part->meshed = 0;
    model.MakeMesh();
    EXPECT_EQ(box->meshes, 2);
}

TEST_F(Model, CompareColoursEntitiesByWhereTheyOccur) {
    VcFile a(1), b(1);
    auto box = [](double x) { return new kt::TestBox(VcPoint3D(x, 0, 0), VcPoint3D(x + 1, 1, 1)); };
    kt::TestBox* both = box(0);
    kt::TestBox* onlyA = box(5);
    // A separate object with the same coordinates as the first: the two count as the same entity
    // although their pointers differ.
    kt::TestBox* bothToo = box(0);
    kt::TestBox* onlyB = box(9);
    a.AddEntity(both);
    a.AddEntity(onlyA);
    b.AddEntity(bothToo);
    b.AddEntity(onlyB);
    VcFile* pa = &a;
    VcFile* pb = &b;
    EXPECT_EQ(VgCompare_Entity(&pa, &pb), 0);
    EXPECT_EQ(both->attrib.color, 0x00FFFFu);
    EXPECT_EQ(bothToo->attrib.color, 0x00FFFFu);
    EXPECT_EQ(onlyA->attrib.color, 0x0000FFu);
    EXPECT_EQ(onlyB->attrib.color, 0xFF0000u);
}

TEST_F(Model, CompareModelsLeaveTheDocumentsToTheirViews) {
    kt::TestDoc doc(1);
    {
        // The document lives on the stack, so the model must not delete it. compareMode is set
        // before the block ends, because the model's destructor is where a delete would happen.
        VcModel compare;
        compare.compareMode = 1;
        compare.files.AddTail(&doc);
    }
    EXPECT_EQ(doc.GetFileType(), 1); // still alive: the compare model did not delete it
}

// One coordinate that is not a finite number must not turn the camera into
// not-a-number: such entities stay out of the box and the user is told; a
// box of a single point still gives a camera that shows it.
TEST_F(Model, CoordinatesThatAreNotFiniteStayOutOfTheView) {
    // In the first case two of the three boxes hold inf or nan, which gives the 2 entities of the
    // message, and the finite box is left to shape the view. In the second the box has no size,
    // and the scale must still come out above 0.
    struct Case {
        const char* name;
        const char* content;
        size_t messages;
    } cases[] = {
        {"infinite", "box 0 0 0 10 10 10\nbox 0 0 0 inf 1 1\nbox nan 0 0 1 1 1\n", 1},
        {"a single point", "box 5 5 5 5 5 5\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kt::MessageLog::Entries().clear();
        VcModel model;
        VcGL gl;
        model.gl = &gl;
        gl.model = &model;
        gl.ReSize(200, 100);
        VcFile* doc = nullptr;
        ASSERT_EQ(Load(model, Fixture("part.igs", c.content), 1, 11, &doc), 0);
        ASSERT_EQ(Shown().size(), c.messages);
        if (c.messages) {
            EXPECT_NE(Shown()[0].find("2 entities"), std::string::npos) << Shown()[0];
        }
        EXPECT_TRUE(doc->mbox.IsFinite());
        EXPECT_TRUE(model.mbox.IsFinite());
        const VcWindowControl& v = gl.view;
        for (double x : {v.SCALE, v.CLIPDIST, v.EYE.x, v.EYE.y, v.EYE.z, v.ORG.x, v.ORG.y, v.ORG.z})
            EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT((v.EYE - v.ORG).GetLength(), 0.0);
        EXPECT_GT(v.SCALE, 0.0);
        // gl was declared after model and is destroyed first. Cutting both links here keeps the
        // model's clean-up from reaching a context that is gone.
        gl.model = nullptr;
        model.gl = nullptr;
        model.RemoveAllFile();
    }
}

} // namespace
