// The assembly list file, the zip package and the mail commands of the
// view: a list holds the documents with their places, shown states and
// colours (the program's tests open the same list again); a package holds the shown files and their
// markup under their own names and leaves the user's files and an earlier package alone when it
// fails; mail hands the package to the mail program.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <set>
#include <thread>

#include "dvplatform/DvPaths.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcTMat.h"
#include "AssemblyListText.h"
#include "ExportFixture.h"
#include "VcViewDialogs.h"

namespace {

namespace fs = std::filesystem;
using et::Answers;

using at::CommaLocale;

class Packages : public et::ExportFixture {
protected:
    static std::set<std::string> Members(const fs::path& zip) {
        const dvtest::PeerResult r = dvtest::RunPeer({"unzip", "-Z1", zip.string()});
        std::set<std::string> out;
        std::istringstream in(r.out);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                out.insert(line);
        return out;
    }
};

TEST_F(Packages, AnAssemblyListHoldsTheDocumentsWithTheirPlacesStatesAndColours) {
    const std::string a = Instructions("a.igs", "line 0 0 0 10 0 0\n");
    const std::string b = Instructions("sub folder/b.igs", "line 0 0 0 0 10 0\n");
    VcView* v = OpenTogether({a, b});
    ASSERT_TRUE(v);
    std::vector<VcFile*> docs = Docs(v);
    ASSERT_EQ(docs.size(), 2u);
    docs[0]->shown = 0;
    docs[1]->overrideColor = 0xFF00FF00u;
    VcTMat m;
    m.Translate(5, 6, 7.5);
    m.m[0] = 1e-7;
    docs[1]->Transform(m);
    docs[1]->tmat = m;

    {
        CommaLocale comma;
        Run(v, ID_SAVE_ASSEMBLY_LIST, (dir_ / "parts").string());
    }
    const std::string expected = at::TwoDocumentAssemblyList(a, b);
    EXPECT_EQ(at::Read(dir_ / "parts.dvs"), expected);
    EXPECT_EQ(v->AssemblyListText(), expected);
}

TEST_F(Packages, AnAssemblyListNeedsTwoDocumentsAndKeepsATypedExtension) {
    const std::string a = Instructions("a.igs", "line 0 0 0 10 0 0\n");
    VcView* one = OpenFile(a);
    ASSERT_TRUE(one);
    EXPECT_FALSE(Enabled(one, ID_SAVE_ASSEMBLY_LIST));
    Run(one, ID_SAVE_ASSEMBLY_LIST, (dir_ / "x").string());
    // Why, not a missing export entry.
    EXPECT_TRUE(Answers::SawPart("saved from a view of two or more 3D models"));
    EXPECT_FALSE(Answers::Saw(62707));
    EXPECT_EQ(asked, 0);

    VcView* two = OpenTogether({Instructions("b.igs", "line 0 0 0 1 1 1\n"), a});
    ASSERT_TRUE(two && Enabled(two, ID_SAVE_ASSEMBLY_LIST));
    Run(two, ID_SAVE_ASSEMBLY_LIST, (dir_ / "list.DVS").string());
    EXPECT_TRUE(fs::exists(dir_ / "list.DVS"));
    EXPECT_FALSE(fs::exists(dir_ / "list.DVS.dvs"));
}

TEST_F(Packages, APackageHoldsTheShownFilesAndTheirMarkupUnderTheirOwnNames) {
    const std::string a = Instructions("one/a.igs", "line 0 0 0 10 0 0\n");
    const std::string b = Instructions("two/b.igs", "line 0 0 0 0 10 0\n");
    const std::string c = Instructions("three/c.igs", "line 0 0 0 0 0 10\n");
    at::Write(dir_ / "one/a.mrk", "markup of a\n");
    at::Write(dir_ / "two/b.mrk", "markup of b\n");
    VcView* v = OpenTogether({a, b, c});
    ASSERT_TRUE(v);
    Docs(v)[1]->shown = 0;
    const std::string folder = dvp::CurrentDirectory();

    // The packer never moves the process's current folder, not for a
    // moment: other threads resolve relative paths against it meanwhile.
    std::atomic<bool> packing{true}, moved{false};
    std::thread watcher([&] {
        while (packing)
            if (dvp::CurrentDirectory() != folder)
                moved = true;
    });
    Run(v, ID_SAVE_ZIP_PACKAGE, (dir_ / "pack").string(), 1);
    packing = false;
    watcher.join();
    EXPECT_FALSE(moved);
    const fs::path pack = dir_ / "pack.dvz";
    ASSERT_TRUE(fs::exists(pack));
    EXPECT_EQ(dvtest::RunPeer({"unzip", "-tq", pack.string()}).status, 0);
    EXPECT_EQ(Members(pack), (std::set<std::string>{"a.igs", "a.mrk", "c.igs"}));
    EXPECT_EQ(dvtest::RunPeer({"unzip", "-p", pack.string(), "a.mrk"}).out, "markup of a\n");
    EXPECT_EQ(dvp::CurrentDirectory(), folder);

    // ".zip" typed with the first filter stays.
    Run(v, ID_SAVE_ZIP_PACKAGE, (dir_ / "other.zip").string(), 1);
    EXPECT_TRUE(fs::exists(dir_ / "other.zip"));
    EXPECT_FALSE(fs::exists(dir_ / "other.zip.dvz"));

    // A file that went away: the package is not made, the earlier package
    // and the user's files stay as they were.
    const std::string before = at::Read(pack);
    fs::rename(c, dir_ / "three/moved.igs");
    Answers::Seen().clear();
    Run(v, ID_SAVE_ZIP_PACKAGE, pack.string(), 1);
    EXPECT_TRUE(Answers::SawPart(c)) << "the message names the file";
    EXPECT_EQ(at::Read(pack), before);
    EXPECT_EQ(at::Read(a), "line 0 0 0 10 0 0\n");
    EXPECT_EQ(at::Read(dir_ / "one/a.mrk"), "markup of a\n");
    EXPECT_TRUE(fs::exists(b));
    for (const std::string& name : Listing(dir_))
        EXPECT_EQ(name.find(".~dvx"), std::string::npos) << name;
}

// Changed markup is offered for saving first: Cancel there makes no
// package; Yes saves the markup, which goes into the package.
TEST_F(Packages, CancelAtTheMarkupPromptMakesNoPackage) {
    const std::string a = Instructions("a.igs", "line 0 0 0 10 0 0\n");
    VcView* v = OpenFile(a);
    ASSERT_TRUE(v);
    v->model.markup->LoadMarkupFile(Docs(v)[0], &v->gl);
    VcMarkupFile* file = v->model.markup->GetCurMarkupFile();
    ASSERT_TRUE(file);
    file->GetCurLayer();
    file->changed = 1;

    const fs::path pack = dir_ / "pack.dvz";
    Answers::Queue() = {dvp::IDCANCEL};
    Run(v, ID_SAVE_ZIP_PACKAGE, (dir_ / "pack").string(), 1);
    EXPECT_FALSE(fs::exists(pack));
    EXPECT_EQ(file->changed, 1);

    Answers::Queue() = {dvp::IDYES};
    Run(v, ID_SAVE_ZIP_PACKAGE, (dir_ / "pack").string(), 1);
    ASSERT_TRUE(fs::exists(pack));
    EXPECT_EQ(file->changed, 0);
    EXPECT_EQ(Members(pack), (std::set<std::string>{"a.igs", "a.mrk"}));
}

TEST_F(Packages, TwoFilesOfOneNameAreRefusedAsAPackage) {
    VcView* v = OpenTogether({Instructions("one/same.igs", "line 0 0 0 1 0 0\n"),
                              Instructions("two/same.igs", "line 0 0 0 0 1 0\n")});
    ASSERT_TRUE(v);
    Run(v, ID_SAVE_ZIP_PACKAGE, (dir_ / "pack.dvz").string(), 1);
    EXPECT_TRUE(Answers::SawPart("cannot hold both"));
    EXPECT_FALSE(fs::exists(dir_ / "pack.dvz"));
}

// The base64 body of the attachment of a MIME message, decoded.
std::string Attachment(const std::string& message) {
    size_t at = message.find("Content-Disposition: attachment");
    at = message.find("\r\n\r\n", at);
    const size_t end = message.find("--", at + 4);
    std::string out;
    uint32_t bits = 0;
    int have = 0;
    for (size_t i = at + 4; i < end; ++i) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* d = std::strchr(digits, message[i]);
        if (!d || !message[i])
            continue;
        bits = (bits << 6) | uint32_t(d - digits);
        have += 6;
        if (have >= 8) {
            have -= 8;
            out += char((bits >> have) & 0xFF);
        }
    }
    return out;
}

TEST_F(Packages, MailHandsThePackageToTheMailProgram) {
    // A sendmail of the test's own, first on the PATH, without a desktop.
    const fs::path bin = dir_ / "bin";
    const fs::path got = dir_ / "got";
    fs::create_directories(got);
    at::Write(bin / "sendmail", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (got / "args").string() +
                                    "\"\ncat > \"" + (got / "message").string() + "\"\n");
    fs::permissions(bin / "sendmail", fs::perms::owner_all);
    std::map<std::string, std::string> saved;
    for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name))
            saved[name] = value;
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    const std::string a = Instructions("one/a.igs", "line 0 0 0 10 0 0\n");
    at::Write(dir_ / "one/a.mrk", "markup of a\n");
    VcView* v = OpenFile(a);
    ASSERT_TRUE(v);
    dvui::DvSetModalHook([](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcMailAddressDlg*>(d);
        if (!dialog)
            return false;
        dialog->SetFields("someone@example.org");
        dialog->OnOK();
        return true;
    });
    // The markup question is answered Yes (its default).
    Run(v, ID_SEND_MAIL);
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    if (!saved.count("DISPLAY"))
        unsetenv("DISPLAY");

    EXPECT_TRUE(Answers::Saw(62729));
    EXPECT_EQ(at::Read(got / "args"), "-i\n--\nsomeone@example.org\n");
    const std::string message = at::Read(got / "message");
    EXPECT_NE(message.find("filename=\"a.dvz\""), std::string::npos) << message.substr(0, 400);
    const fs::path received = dir_ / "received.dvz";
    at::Write(received, Attachment(message));
    EXPECT_EQ(dvtest::RunPeer({"unzip", "-tq", received.string()}).status, 0);
    EXPECT_EQ(Members(received), (std::set<std::string>{"a.igs", "a.mrk"}));
    EXPECT_FALSE(fs::exists(std::string(vgGVariable.tempDirectory) + "a.dvz"))
        << "the mailed package is removed";
}

} // namespace
