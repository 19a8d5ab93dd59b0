// Opening files: the command line's files in child frames, a file that is
// already shown, failed loads, files added to the active view, zip packages
// and assembly lists.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "dvplatform/DvPaths.h"

#include "AppFixture.h"
#include "dvtestkit/DataFiles.h"
#include "AssemblyListText.h"
#include "DialogDrive.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcCompareView.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_docframe/VgUnzip.h"

namespace {

using at::AppFixture;

using Opening = AppFixture;

// Files are opened in the order given, and Children() lists the front frame first, so b.stp is
// children[0] and a.igs is children[1]. The recent file list also has the newest first.
TEST_F(Opening, EveryFileOfTheCommandLineGetsAChildFrame) {
    std::string a = Model("a.igs"), b = Model("b.stp");
    ASSERT_TRUE(Start({a, b}));
    std::vector<VcChildFrame*> children = Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{"a.igs", "b.stp"}));
    EXPECT_EQ(Paths(children[0]), (std::vector<std::string>{b})) << "the last opened is in front";
    EXPECT_EQ(Paths(children[1]), (std::vector<std::string>{a}));
    // A 3D model: the workspace bar lists it, the right column holds the
    // view buttons.
    VcChildFrame* child = children[1];
    EXPECT_EQ(child->workspaceShown, 1);
    EXPECT_EQ(child->FileView()->Files(), (std::vector<std::string>{"a.igs"}));
    ASSERT_EQ(child->workspaceBar.TabCount(), 4);
    EXPECT_EQ(child->workspaceBar.TabLabel(0), "Workspace");
    EXPECT_EQ(child->workspaceBar.TabLabel(1), "Markup");
    EXPECT_EQ(child->workspaceBar.TabLabel(2), "View");
    EXPECT_EQ(child->workspaceBar.TabLabel(3), "Class");
    EXPECT_EQ(child->rightButtons.GetSize(), 11);
    EXPECT_EQ(child->bottomButtons.GetSize(), 1) << "the workspace toggle";
    EXPECT_EQ(app_->m_pRecentFileList->Entries(), (std::vector<std::string>{b, a}));
    EXPECT_TRUE(at::Boxes::Seen().empty());
}

TEST_F(Opening, NoArgumentsOpenNothing) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(Frame()->IsWindowVisible());
}

// The second argument of OpenFile() decides: 0 reuses the frame that shows the file, 1 makes
// another. With 0 the reload flag chooses between bringing the frame to the front and loading its
// file again.
TEST_F(Opening, AShownFileIsActivatedOrReloadedNotOpenedTwice) {
    std::string a = Model("a.igs"), b = Model("b.igs");
    ASSERT_TRUE(Start({a, b}));
    VcChildFrame* first = Children()[1];
    // Kept to tell activation from reloading: the same VcFile pointer afterwards means that the
    // document was not replaced.
    VcFile* before = static_cast<VcFile*>(first->view->model.files.GetHead());
    EXPECT_EQ(app_->OpenFile(VcString(a.c_str()), 0), first);
    EXPECT_EQ(Frame()->MDIGetActive(), first);
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(first->view->model.files.GetHead(), before) << "nothing loaded again";

    vgGVariable.reloadFlag = 1;
    EXPECT_EQ(app_->OpenFile(VcString(a.c_str()), 0), first);
    EXPECT_EQ(vgGVariable.reloadFlag, 0) << "the reload flag is one-shot";
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(Paths(first), (std::vector<std::string>{a}));

    EXPECT_NE(app_->OpenFile(VcString(a.c_str()), 1), first) << "a new window when asked";
    EXPECT_EQ(Children().size(), 3u);
}

TEST_F(Opening, AFailedLoadShowsItsMessageAndLeavesNoFrame) {
    ASSERT_TRUE(Start());
    struct Row {
        int result;
        const char* message;
    };
    const Row rows[] = {{12, "The file format is not recognised."},
                        {13, "The file is cut short."},
                        {23, "The file is damaged."},
                        {19, "The file cannot be opened."}};
    for (const Row& r : rows) {
        at::Boxes::Seen().clear();
        // The text of the model picks the outcome: "result 12" makes the load end with 12, which
        // has to give the first row's message.
        std::string f = Model("bad" + std::to_string(r.result) + ".igs",
                              "result " + std::to_string(r.result) + "\n");
        EXPECT_EQ(app_->OpenDocumentFile(f.c_str()), nullptr);
        // The condition is never true, so this pumps messages up to its limit. A frame left behind
        // or a second box that comes late is then seen by the checks below.
        at::PumpUntil([] { return false; }, 20);
        EXPECT_TRUE(Children().empty()) << r.result;
        EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{r.message})) << r.result;
    }
    at::Boxes::Seen().clear();
    const std::string none = (dir_ / "none.igs").string();
    EXPECT_EQ(app_->OpenDocumentFile(none.c_str()), nullptr);
    // A missing file gets a longer message with its path, unlike result 19, whose box has the
    // first sentence alone.
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{"The file cannot be opened. " + none +
                                                           " does not exist."}));
}

// A load that fails for a reason the reader gives says which file and why,
// in the compare as everywhere; one without a reason says so.
TEST_F(Opening, AFailedLoadNamesTheFileAndTheReadersReason) {
    ASSERT_TRUE(Start());
    const std::string good =
        at::Write(dir_ / "good.stl", "solid a\n facet normal 0 0 1\n  outer loop\n"
                                     "   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                                     "  endloop\n endfacet\nendsolid a\n");
    const std::string bad =
        at::Write(dir_ / "bad.stl", "solid x\n facet normal a b c\nendsolid x\n");
    {
        // The drive lives only in this block, around the command that opens the dialog. The first
        // file loads and the second does not, so the compare has to give up a document it already
        // has.
        dd::Drive<VcCompareDlg> drive([&](VcCompareDlg* d) {
            d->SetFields(good, bad);
            d->OnOK();
            return true;
        });
        Frame()->SendMessage(dvui::WM_COMMAND, ID_COMPARE, 0);
    }
    dvui::DvPumpMessages();
    EXPECT_EQ(at::Boxes::Seen(),
              (std::vector<std::string>{"The file " + bad +
                                        " cannot be opened: line 2: the facet cannot be read."}));
    EXPECT_TRUE(Children().empty()) << "no compare frame is left";

    at::Boxes::Seen().clear();
    const std::string silent = Model("silent.igs", "result 2\n");
    EXPECT_EQ(app_->OpenDocumentFile(silent.c_str()), nullptr);
    EXPECT_EQ(at::Boxes::Seen(),
              (std::vector<std::string>{"The file " + silent +
                                        " cannot be opened: its reader gave no reason."}));
}

// A STEP file cut short, or gone, in the compare: the message names the file
// and the STEP reader's own reason, not a schema it never reached.
TEST_F(Opening, ACompareOfAStepFileCutShortOrGoneSaysWhichAndWhy) {
    ASSERT_TRUE(Start({"--test-plugin=15=partcourier.dll"}));
    const std::string whole = dvtest::ReadBytes(dvtest::DataPath("step/screw.step"));
    ASSERT_FALSE(whole.empty());
    const std::string good = at::Write(dir_ / "good.step", whole);
    // Only the first fortieth of the bytes is kept, so 40,000 bytes would become 1,000.
    const std::string cut = at::Write(dir_ / "cut.step", whole.substr(0, whole.size() / 40));
    const std::string gone = (dir_ / "gone.step").string();
    for (const std::string& second : {cut, gone}) {
        SCOPED_TRACE(second);
        at::Boxes::Seen().clear();
        {
            dd::Drive<VcCompareDlg> drive([&](VcCompareDlg* d) {
                d->SetFields(good, second);
                d->OnOK();
                return true;
            });
            Frame()->SendMessage(dvui::WM_COMMAND, ID_COMPARE, 0);
        }
        dvui::DvPumpMessages();
        ASSERT_EQ(at::Boxes::Seen().size(), 1u);
        const std::string& said = at::Boxes::Seen()[0];
        EXPECT_NE(said.find(second), std::string::npos) << said;
        // Neither file gets as far as a readable schema, so a message that blames the schema would
        // give the wrong reason.
        EXPECT_EQ(said.find("schema that cannot be read"), std::string::npos) << said;
        EXPECT_TRUE(Children().empty()) << "no compare frame is left";
    }
}

TEST_F(Opening, ChosenFilesJoinTheActiveViewWhenTheyShareItsKind) {
    std::string first = Model("first.igs"), second = Model("second.igs");
    std::string drawing = Model("plan.dxf"), image = Model("photo.bmp"), step = Model("part.stp");
    ASSERT_TRUE(Start({first}));
    // A global that outlives the test, so it is set back to 1 straight after the call and before
    // any ASSERT can leave the test.
    openInNewWindow = 0;
    // Traced through: second.igs replaces first.igs, plan.dxf and photo.bmp are each refused with
    // a message of their own, and part.stp is still added after them. A refusal does not end the
    // run through the list.
    app_->OpenChosenFiles({second, drawing, image, step});
    openInNewWindow = 1;
    std::vector<VcChildFrame*> children = Children();
    ASSERT_EQ(children.size(), 1u);
    // The first choice replaces the view's content, the others are added.
    EXPECT_EQ(Paths(children[0]), (std::vector<std::string>{second, step}));
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{
                                     "This file is of another kind than the open drawing.",
                                     "This file can never share a view with the open drawing."}));
    EXPECT_EQ(children[0]->GetTitle(), "second.igs + part.stp");

    struct Row {
        const char* file;
        short kind;
        short verdict;
    };
    // 0 means that the file fits the kind. 2 is a mismatch with this kind only: x.dxf gets 2
    // against kind 4 but 0 against kind 1. 1 is for files that join no view, as x.bmp against both
    // 4 and 2.
    const Row rows[] = {{"x.igs", 4, 0}, {"x.igs", 5, 0}, {"x.igs", 1, 2}, {"x.dxf", 1, 0},
                        {"x.dxf", 4, 2}, {"x.bmp", 4, 1}, {"x.bmp", 2, 1}, {"x.pdf", 3, 1}};
    for (const Row& r : rows) {
        VcString path((dir_ / r.file).c_str());
        EXPECT_EQ(app_->CheckCompareDimension(path, r.kind), r.verdict) << r.file << " " << r.kind;
    }
}

// A zip package made with the given members (name, content).
std::string MakePackage(const at::fs::path& file,
                        const std::vector<std::pair<std::string, std::string>>& members,
                        bool stored = false) {
    int err = 0;
    // ZIP_TRUNCATE drops what the file held before, which callers rely on when they build several
    // packages under one path.
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, text] : members) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them only in
        // zip_close(), so the members must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        const zip_int64_t at = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (stored)
            zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
    }
    zip_close(z);
    return file.string();
}

// Two of the three members are markup, one with its extension in capitals, so a single path also
// shows that the extension's case does not matter.
TEST_F(Opening, AZipPackageOpensItsDrawingsFromAPrivateFolder) {
    std::string pkg = MakePackage(dir_ / "job.dvz", {{"parts/gear.igs", "line 0 0 0 5 5 0\n"},
                                                     {"gear.mrk", "markup"},
                                                     {"NOTES.MRK", "markup"}});
    ASSERT_TRUE(Start({pkg}));
    std::vector<VcChildFrame*> children = Children();
    ASSERT_EQ(children.size(), 1u);
    std::vector<std::string> paths = Paths(children[0]);
    ASSERT_EQ(paths.size(), 1u) << "markup members are not opened";
    EXPECT_EQ(children[0]->view->model.viewShorts[4], 1) << "marked as packaged input";
    at::fs::path member(paths[0]);
    EXPECT_EQ(member.filename(), "gear.igs");
    struct stat st {};
    // The member lies in "parts" inside the package's folder, so two steps up from gear.igs give
    // the folder itself.
    ASSERT_EQ(stat(member.parent_path().parent_path().c_str(), &st), 0);
    // The mask leaves the permission bits: 0700 is full access for the owner and none for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the package's folder is private";
    // rfind() with position 0 looks only at the start, so this says that the path begins with
    // TMPDIR.
    EXPECT_EQ(member.string().rfind(getenv("TMPDIR"), 0), 0u) << member;

    // A second package with the same member names lands in its own folder.
    std::string again = MakePackage(dir_ / "again.dvz", {{"parts/gear.igs", "line 0 0 0 1 1 0\n"}});
    auto* other = static_cast<VcChildFrame*>(app_->OpenDocumentFile(again.c_str()));
    ASSERT_TRUE(other);
    // Both packages hold parts/gear.igs, so a shared folder would give the same path twice and the
    // second would overwrite the first.
    EXPECT_NE(Paths(other)[0], paths[0]);
}

// The package folders the temporary folder holds now.
std::vector<std::string> PackageFolders() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a folder that cannot be read gives an empty list and throws nothing.
    for (const auto& e : at::fs::directory_iterator(dvp::TempDirectory(), ec))
        if (e.path().filename().string().rfind("dvz-", 0) == 0)
            out.push_back(e.path().string());
    return out;
}

// A package of one member whose central directory claims `expanded` bytes
// (a deflated empty block is all it holds).
std::string ClaimingPackage(const at::fs::path& file, std::uint32_t expanded) {
    std::string z;
    // Zip numbers are stored low byte first: u32(0x04034b50) appends 50 4b 03 04, which is "PK"
    // and two more bytes.
    auto u16 = [&z](unsigned v) {
        z += char(v & 0xFF);
        z += char((v >> 8) & 0xFF);
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::string name = "huge.igs";
    // The length is given because the second byte is zero and would otherwise end the string after
    // one byte.
    const std::string data("\x03\x00", 2);
    // The local and the central header share most fields in the same order, so one lambda writes
    // both. The central one has an extra version field in front, and the comment length, disk,
    // attributes and header offset before the name. That offset is 0 because the local header
    // starts the file.
    auto header = [&](bool central) {
        u32(central ? 0x02014b50 : 0x04034b50);
        if (central)
            u16(20);
        u16(20), u16(0), u16(8), u16(0), u16(0);
        u32(0), u32(std::uint32_t(data.size())), u32(expanded);
        u16(unsigned(name.size())), u16(0);
        if (central)
            u16(0), u16(0), u16(0), u32(0), u32(0);
        z += name;
    };
    header(false);
    z += data;
    // The directory starts after the 30 byte local header, the 8 byte name and the 2 data bytes,
    // so at 40. Its one entry is 46 + 8 = 54 bytes long. The end record has to give both numbers
    // correctly, or the package would be refused as damaged and not for its size.
    const std::uint32_t directory = std::uint32_t(z.size());
    header(true);
    const std::uint32_t length = std::uint32_t(z.size()) - directory;
    u32(0x06054b50), u16(0), u16(0), u16(1), u16(1), u32(length), u32(directory), u16(0);
    return at::Write(file, z);
}

TEST_F(Opening, APackageThatWouldFillTheDiskIsRefusedWithAMessage) {
    ASSERT_TRUE(Start());
    // 16 MB of zeros pack into a few kilobytes: no drawing does that.
    const std::string zeros(16u << 20, '\0');
    const std::string bomb = MakePackage(dir_ / "zeros.dvz", {{"zeros.igs", zeros}});
    // Checks the premise: the zeros really were deflated, so the refusal is about how far a small
    // file expands.
    ASSERT_LT(at::fs::file_size(bomb), 1u << 20);
    // One whose directory claims more than the bound, whatever it holds.
    const std::string claim = ClaimingPackage(dir_ / "claim.dvz", 0xF0000000u);
    for (const std::string& pkg : {bomb, claim}) {
        at::Boxes::Seen().clear();
        EXPECT_EQ(app_->OpenDocumentFile(pkg.c_str()), nullptr) << pkg;
        ASSERT_EQ(at::Boxes::Seen().size(), 1u) << pkg;
        EXPECT_NE(at::Boxes::Seen()[0].find(pkg), std::string::npos) << at::Boxes::Seen()[0];
        EXPECT_NE(at::Boxes::Seen()[0].find("it is not opened"), std::string::npos);
        EXPECT_TRUE(Children().empty());
        // For the second package this means that the claim alone is enough to refuse it.
        EXPECT_TRUE(PackageFolders().empty()) << "nothing unpacked";
    }
    // A package of that size that packs as files do opens (its markup
    // member is unpacked, not opened).
    std::string text(12u << 20, ' ');
    // A fixed seed gives the same text on every run.
    std::uint32_t seed = 1;
    // A small generator picks one of 64 characters from '0' to 'o'. The unsigned product wraps by
    // design, and the upper bits are used: the first step gives 1103527590, shifted 16838, modulo
    // 64 is 6, so the text starts with '6'.
    for (char& c : text)
        c = char('0' + ((seed = seed * 1103515245u + 12345u) >> 16) % 64);
    // Stored without compression, so the 12 MB member takes 12 MB in the package and its size
    // alone must not get it refused.
    const std::string fine = MakePackage(
        dir_ / "fine.dvz", {{"fine.igs", "line 0 0 0 1 1 0\n"}, {"fine.mrk", text}}, true);
    at::Boxes::Seen().clear();
    EXPECT_NE(app_->OpenDocumentFile(fine.c_str()), nullptr);
    EXPECT_TRUE(at::Boxes::Seen().empty());
}

// The folder belongs to all the documents opened from it. It has to stay while one of them is
// still shown, go with the last one, and go at ExitInstance() even if a document is still open.
TEST_F(Opening, APackagesFolderGoesWhenItsDocumentsCloseAndAtTheEnd) {
    const std::string pkg = MakePackage(
        dir_ / "two.dvz", {{"a.igs", "line 0 0 0 5 5 0\n"}, {"b.igs", "line 0 0 0 1 1 0\n"}});
    ASSERT_TRUE(Start({pkg}));
    ASSERT_EQ(Children().size(), 1u);
    ASSERT_EQ(PackageFolders().size(), 1u);
    const std::string folder = PackageFolders()[0];
    EXPECT_EQ(Paths(Children()[0]).size(), 2u) << "both members in one view";
    // Another view of a file of the package keeps the folder.
    auto* second = static_cast<VcChildFrame*>(app_->OpenFile((folder + "/b.igs").c_str(), 1));
    ASSERT_TRUE(second);
    // The last of Children() is the older frame, the one that opened the package; the new one is
    // in front.
    Children().back()->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    EXPECT_TRUE(at::fs::exists(folder + "/b.igs"));
    second->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    EXPECT_TRUE(Children().empty());
    EXPECT_FALSE(at::fs::exists(folder)) << "the last document closed";
    // At the end of the program whatever is open goes too.
    ASSERT_TRUE(app_->OpenDocumentFile(pkg.c_str()));
    ASSERT_EQ(PackageFolders().size(), 1u);
    // No frame is closed first, so the removal has to come from the end of the program.
    app_->ExitInstance();
    app_.reset();
    EXPECT_TRUE(PackageFolders().empty());
}

TEST_F(Opening, APackageWhoseMembersLeaveTheirFolderIsRefused) {
    ASSERT_TRUE(Start());
    // The process id keeps the name apart from a file that another run may have left.
    const std::string escape = "../../escaped-" + std::to_string(getpid()) + ".igs";
    // The four ways out of a folder: climbing with "..", an absolute path, backslashes as
    // separators, and a drive letter.
    for (const std::string& bad : {escape, std::string("/tmp/absolute.igs"),
                                   std::string("sub\\..\\..\\x.igs"), std::string("C:/x.igs")}) {
        // A good member comes first in each package, so the empty child list shows that the whole
        // package is refused and not just the bad member.
        std::string pkg =
            MakePackage(dir_ / "bad.dvz", {{"fine.igs", "line 0 0 0 1 1 0\n"}, {bad, "line\n"}});
        EXPECT_EQ(app_->OpenDocumentFile(pkg.c_str()), nullptr) << bad;
        EXPECT_TRUE(Children().empty()) << bad;
    }
    // Two steps up from a package folder in TMPDIR lead to the parent of TMPDIR, which is where
    // the file would have landed.
    EXPECT_FALSE(at::fs::exists(at::fs::path(getenv("TMPDIR")).parent_path() /
                                ("escaped-" + std::to_string(getpid()) + ".igs")));
    EXPECT_TRUE(VgIsSafeMemberName("a/b/c.igs"));
    // Two dots inside a name are plain characters; only a part that is ".." as a whole climbs.
    EXPECT_TRUE(VgIsSafeMemberName("a..b.igs"));
    EXPECT_FALSE(VgIsSafeMemberName("a/../../b.igs"));
    EXPECT_FALSE(VgIsSafeMemberName(""));
}

// The package with every occurrence of `from` in its bytes made `to` (of
// the same length): names libzip would not write, sizes that lie.
std::string Patched(const std::string& pkg, const std::string& from, const std::string& to) {
    std::string bytes = dd::ReadFile(pkg);
    // A name or size stands in both the local and the central header, so every occurrence is
    // changed. The lengths must match because the directory holds byte offsets, which a longer or
    // shorter text would shift.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, to.size(), to);
    return at::Write(pkg, bytes);
}

TEST_F(Opening, HostilePackagesUnpackNothingAndNameEachRefusal) {
    ASSERT_TRUE(Start());
    const std::string pid = std::to_string(getpid());
    const at::fs::path outside = at::fs::path(getenv("TMPDIR")).parent_path();
    const std::string line = "line 0 0 0 1 1 0\n";
    // Each row builds one package at the path it is given and names the text that its refusal must
    // contain, so that a package refused for another reason fails the test.
    struct Row {
        const char* what;
        std::function<std::string(const at::fs::path&)> make;
        std::string named; // in the message
    };
    // 300 + 4 = 304 bytes, over the 259 that the message gives as the limit.
    const std::string longName = std::string(300, 'n') + ".igs";
    const Row rows[] = {
        {"traversal",
         [&](const at::fs::path& f) {
             return MakePackage(f, {{"fine.igs", line}, {"../../esc-" + pid + ".igs", line}});
         },
         "esc-" + pid + ".igs\": outside"},
        {"absolute",
         [&](const at::fs::path& f) {
             return MakePackage(
                 f, {{"fine.igs", line}, {(outside / ("abs-" + pid + ".igs")).string(), line}});
         },
         "abs-" + pid + ".igs\": outside"},
        {"link",
         [&](const at::fs::path& f) {
             int err = 0;
             zip_t* z = zip_open(f.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
             const std::string target = "/etc/passwd";
             zip_file_add(z, "fine.igs", zip_source_buffer(z, line.data(), line.size(), 0), 0);
             const zip_int64_t at = zip_file_add(
                 z, "link.igs", zip_source_buffer(z, target.data(), target.size(), 0), 0);
             // A zip marks a symbolic link by its Unix mode, held in the upper 16 bits of the
             // external attributes, hence the shift. The member's content is then the path the
             // link points to.
             zip_file_set_external_attributes(z, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX,
                                              zip_uint32_t(S_IFLNK | 0777) << 16);
             // The sources refer to line and target without copying them, so the package must be
             // closed before target goes out of scope.
             zip_close(z);
             return f.string();
         },
         "\"link.igs\": a link"},
        {"too many members",
         [&](const at::fs::path& f) {
             int err = 0;
             // The 100,000 members are empty and have different names, so neither size nor
             // duplicates can be the reason for the refusal. The count is above the 65,535 that a
             // plain zip end record can hold.
             zip_t* z = zip_open(f.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
             for (int i = 0; i < 100000; ++i)
                 zip_file_add(z, ("m" + std::to_string(i)).c_str(),
                              zip_source_buffer(z, nullptr, 0, 0), 0);
             zip_close(z);
             return f.string();
         },
         "holds 100000 members"},
        {"expands past its claim",
         [&](const at::fs::path& f) {
             // 1 MB of zeros whose headers claim 1,000 bytes.
             const std::string zeros(1u << 20, '\0');
             const std::string pkg = MakePackage(f, {{"fine.igs", line}, {"zeros.igs", zeros}});
             // 1 MB is 0x00100000, low byte first 00 00 10 00; 1,000 is 0x3E8, so E8 03 00 00.
             // Both need the explicit length because they contain zero bytes.
             const std::string real("\x00\x00\x10\x00", 4), claim("\xE8\x03\x00\x00", 4);
             // With the headers claiming so little, a check of the claimed sizes lets the package
             // through, and the excess can only be noticed while the member is being unpacked.
             return Patched(pkg, real, claim);
         },
         "zeros.igs of"},
        {"duplicate names",
         [&](const at::fs::path& f) {
             // libzip does not add a second member of the same name, so the package is made with
             // dup.igx and the name is changed in the finished bytes.
             return Patched(MakePackage(f, {{"dup.igs", line}, {"dup.igx", line}}), "dup.igx",
                            "dup.igs");
         },
         "\"dup.igs\": given twice"},
        {"file and folder of one name",
         [&](const at::fs::path& f) {
             // "a" would have to be a file and a folder at once.
             return MakePackage(f, {{"a", line}, {"a/b.igs", line}});
         },
         "\"a/b.igs\": inside a file"},
        {"long name",
         [&](const at::fs::path& f) {
             return MakePackage(f, {{"fine.igs", line}, {longName, line}});
         },
         "a name longer than 259 bytes"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // All rows use the same path, each package replacing the one before.
        const std::string pkg = r.make(dir_ / "hostile.dvz");
        at::Boxes::Seen().clear();
        EXPECT_EQ(app_->OpenDocumentFile(pkg.c_str()), nullptr);
        EXPECT_TRUE(Children().empty());
        ASSERT_EQ(at::Boxes::Seen().size(), 1u);
        EXPECT_NE(at::Boxes::Seen()[0].find(r.named), std::string::npos) << at::Boxes::Seen()[0];
        // In most rows a good member precedes the bad one and may be on disk already when the
        // refusal comes, so its folder has to be removed again.
        EXPECT_TRUE(PackageFolders().empty()) << "what was unpacked is gone";
    }
    // Looked for once after all rows: neither the climbing name nor the absolute one may have made
    // a file beside TMPDIR.
    for (const char* escaped : {"esc-", "abs-"})
        EXPECT_FALSE(at::fs::exists(outside / (escaped + pid + ".igs")));

    // A member of the name of a file beside the package leaves that file as
    // it was: the package opens from its own folder.
    const std::string mine = at::Write(dir_ / "gear.igs", "line 0 0 0 9 9 0\n");
    const std::string pkg = MakePackage(dir_ / "clash.dvz", {{"gear.igs", line}});
    at::Boxes::Seen().clear();
    auto* child = static_cast<VcChildFrame*>(app_->OpenDocumentFile(pkg.c_str()));
    ASSERT_TRUE(child);
    EXPECT_TRUE(at::Boxes::Seen().empty());
    EXPECT_NE(Paths(child)[0], mine);
    EXPECT_EQ(dd::ReadFile(mine), "line 0 0 0 9 9 0\n");
}

TEST_F(Opening, AnAssemblyListOpensItsFilesInOneViewAtTheirPlaces) {
    std::string a = Model("base plate.igs", "line 0 0 0 10 0 0\n");
    std::string b = Model("bolt.igs", "line 0 0 0 1 0 0\n");
    // A block is a [FILE] line, the path, a line of three numbers and a matrix of four rows with
    // the shift in the last row. Text after a comma on the path line is dropped, so ",ignored"
    // must not become part of the second name.
    std::string list = "ASSEMBLY_FILE VER 3.3\n[FILE]\n" + a +
                       "\n1 0 255\n1.000000 0.000000 0.000000 0.000000\n"
                       "0.000000 1.000000 0.000000 0.000000\n0.000000 0.000000 1.000000 0.000000\n"
                       "0.000000 0.000000 0.000000 1.000000\n[FILE]\n" +
                       b +
                       ",ignored\n1 0 0\n1.000000 0.000000 0.000000 0.000000\n"
                       "0.000000 1.000000 0.000000 0.000000\n0.000000 0.000000 1.000000 0.000000\n"
                       "50.000000 20.000000 0.000000 1.000000\n\n";
    std::string dvs = Model("assembly.DVS", list);
    ASSERT_TRUE(Start({dvs}));
    std::vector<VcChildFrame*> children = Children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Paths(children[0]), (std::vector<std::string>{a, b}));
    auto* bolt = static_cast<VcFile*>(children[0]->view->model.files.GetTail());
    // The bolt's own line runs from x 0 to 1 at y 0. Its matrix shifts it by 50 and 20, so the box
    // starts at x 50 and ends at y 20.
    EXPECT_DOUBLE_EQ(bolt->mbox.min.x, 50.0) << "the second entry is moved by its matrix";
    EXPECT_DOUBLE_EQ(bolt->mbox.max.y, 20.0);

    // A list of no known version, one cut short and one that is not there
    // each say so; the cut one still opens the whole blocks before the cut.
    std::string unknown = Model("old.dvs", "ASSEMBLY_FILE VER 2.0\n[FILE]\n" + a + "\n");
    at::Boxes::Seen().clear();
    EXPECT_EQ(app_->OpenDocumentFile(unknown.c_str()), nullptr);
    // The one child is the assembly opened at the start.
    EXPECT_EQ(Children().size(), 1u) << "a list without a known version opens nothing";
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_NE(at::Boxes::Seen()[0].find("names no version"), std::string::npos);
    // The 20 characters are ",ignored" with its line end (9), "1 0 0" with its line end (6) and
    // "1.000", so the cut falls inside the second block's first matrix row. Only the first block
    // is whole, and only its file opens.
    std::string cut = Model("cut.dvs", list.substr(0, list.find(",ignored") + 20));
    at::Boxes::Seen().clear();
    auto* part = static_cast<VcChildFrame*>(app_->OpenDocumentFile(cut.c_str()));
    ASSERT_TRUE(part);
    EXPECT_EQ(Paths(part), (std::vector<std::string>{a}));
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_NE(at::Boxes::Seen()[0].find("the rest of the list are not read"), std::string::npos);
    at::Boxes::Seen().clear();
    // Model() makes the file "gone"; the path with ".dvs" added names one that was never written.
    EXPECT_EQ(app_->OpenDocumentFile(Model("gone", "").append(".dvs").c_str()), nullptr);
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_NE(at::Boxes::Seen()[0].find("cannot be opened"), std::string::npos);

    // Relative entries name files beside the list, not in the current
    // folder.
    const std::string nested =
        Model("lists/sub/near.dvs", "ASSEMBLY_FILE VER 4.0\n[FILE]\n../../bolt.igs\n1 0 0\n"
                                    "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n[FILE]\n"
                                    "base plate.igs\n1 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n");
    const std::string beside = Model("lists/sub/base plate.igs", "line 0 0 0 3 0 0\n");
    const std::string cwd = dvp::CurrentDirectory();
    dvp::ChangeDirectory(at::Folder("elsewhere").c_str());
    auto* near = static_cast<VcChildFrame*>(app_->OpenDocumentFile(nested.c_str()));
    // Changed back before the ASSERT, which could otherwise leave later tests in the other folder.
    dvp::ChangeDirectory(cwd.c_str());
    ASSERT_TRUE(near);
    EXPECT_EQ(Paths(near), (std::vector<std::string>{b, beside}));

    EXPECT_EQ(VgIsAssemblyListFile("/d/assembly.dvs"), 1);
    EXPECT_EQ(VgIsAssemblyListFile("/d/ASSEMBLY.DVS"), 1);
    EXPECT_EQ(VgIsAssemblyListFile("/d/x.dvs.igs"), 0) << "only the extension counts";
    // A ".dvs" in a folder's name does not count either.
    EXPECT_EQ(VgIsAssemblyListFile("/d.dvs/x"), 0);
}

// The list the view writes (the view's tests pin its text) opens again,
// from another folder and in the comma locale, with the same documents at
// the same places; a list saved from there is the same, with every document
// shown once opened.
TEST_F(Opening, AnAssemblyListTheViewSavedOpensAgainWithTheSameDocuments) {
    const std::string a = Model("a.igs", "line 0 0 0 10 0 0\n");
    const std::string b = Model("sub folder/b.igs", "line 0 0 0 0 10 0\n");
    const std::string saved = at::TwoDocumentAssemblyList(a, b);
    const std::string list = Model("parts.dvs", saved);
    ASSERT_TRUE(Start());
    // Puts the current directory back when the test ends, also after a failed ASSERT.
    dvp::CurrentDirectoryGuard keep;
    ASSERT_TRUE(dvp::ChangeDirectory("/"));
    // Stays in force to the end of the test, so both reading the list and writing it again have to
    // use a point as the decimal sign.
    at::CommaLocale comma;
    auto* again = static_cast<VcChildFrame*>(app_->OpenDocumentFile(list.c_str()));
    ASSERT_TRUE(again && again->view);
    EXPECT_EQ(Paths(again), (std::vector<std::string>{a, b}));
    auto* second = static_cast<VcFile*>(again->view->model.files.GetTail());
    VcMinMax box;
    second->GetMBox(&box);
    EXPECT_NEAR(box.min.x, 5, 1e-9);
    EXPECT_NEAR(box.max.y, 16, 1e-9);
    // The fraction matters here: a reader that followed the locale would stop at the point and get
    // 7.
    EXPECT_NEAR(box.max.z, 7.5, 1e-9);
    second->overrideColor = 0xFF00FF00u;
    std::string shownAll = saved;
    // The first number of that line says whether the document is shown. The one saved as hidden is
    // shown once opened, so its 0 is expected back as 1. The 7 is the length of the searched text,
    // line ends included; if the text were not found, replace() would throw.
    shownAll.replace(shownAll.find("\n0 0 0\n"), 7, "\n1 0 0\n");
    EXPECT_EQ(again->view->AssemblyListText(), shownAll);
}

} // namespace
