#include "corvane/VgMail.h"
#include "corvane/VgZip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <random>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvPaths.h"

#include "dvtestkit/PeerProgram.h"
#include "WriterTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnzip = "/usr/bin/unzip";
constexpr const char* kPython = "/usr/bin/python3";

// The member name Info-ZIP gives an absolute path.
std::string Member(const std::string& path) {
    return path.substr(path.find_first_not_of('/'));
}

// Bytes that do not compress, so that archives are as large as their files.
std::string Binary(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(random() & 0xFF);
    return s;
}

class Zip : public kt::WriterTest {
protected:
    void SetUp() override {
        kt::WriterTest::SetUp();
        DV_NEED_PEER(dvtest::HavePeer(kUnzip), "Info-ZIP's unzip");
    }
    std::string File(const std::string& name, const std::string& bytes) {
        std::string p = Path(name);
        fs::create_directories(fs::path(p).parent_path());
        kt::WriteFile(p, bytes);
        return p;
    }
    static std::vector<std::string> Listed(const std::string& zip) {
        dvtest::PeerResult r = dvtest::RunPeer({kUnzip, "-Z1", zip});
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<std::string> names;
        std::istringstream in(r.out);
        for (std::string n; std::getline(in, n);)
            names.push_back(n);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Extracted(const std::string& zip, const std::string& member) {
        dvtest::PeerResult r = dvtest::RunPeer({kUnzip, "-p", zip, member});
        EXPECT_EQ(r.status, 0) << member;
        return r.out;
    }
    static int MakeMail(const std::string& zip, const std::string& a, const char* b, short append) {
        return VgMakeMail(const_cast<char*>(zip.c_str()), const_cast<char*>(a.c_str()),
                          const_cast<char*>(b), append);
    }
};

TEST_F(Zip, PackageOfTwoFilesThenOneMore) {
    const std::string a = File("docs/part.dwg", Binary(200000, 1));
    const std::string b = File("docs/part.mrk", "markup\r\nlayer 1\n");
    const std::string c = File("more/empty.txt", "");
    const std::string zip = Path("package.dvz");
    ASSERT_EQ(MakeMail(zip, a, b.c_str(), 0), 0);
    ASSERT_EQ(MakeMail(zip, c, nullptr, 1), 0);
    std::vector<std::string> expected = {Member(a), Member(b), Member(c)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listed(zip), expected);
    for (const std::string& f : {a, b, c})
        EXPECT_TRUE(Extracted(zip, Member(f)) == kt::ReadFile(f)) << f;
    EXPECT_EQ(dvtest::RunPeer({kUnzip, "-tq", zip}).status, 0);
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
}

TEST_F(Zip, MemberNamesFollowTheCurrentFolder) {
    File("rel/sub/x.txt", "x");
    File("rel/y.txt", "y");
    dvp::CurrentDirectoryGuard keep;
    ASSERT_TRUE(dvp::ChangeDirectory(Path("rel")));
    ASSERT_EQ(MakeMail("rel.zip", "sub/x.txt", "./y.txt", 0), 0);
    EXPECT_EQ(Listed("rel.zip"), (std::vector<std::string>{"sub/x.txt", "y.txt"}));
}

// A member named as the caller says, the file read from its own path.
TEST_F(Zip, AMemberNamedAsGiven) {
    const std::string zip = Path("named.zip");
    const std::string x = File("deep/sub/x.txt", "x");
    ASSERT_EQ(VgMakeMailAs(zip.c_str(), x.c_str(), "x.txt", 0), 0);
    ASSERT_EQ(VgMakeMailAs(zip.c_str(), x.c_str(), "/../copy/x.txt", 1), 0);
    EXPECT_EQ(Listed(zip), (std::vector<std::string>{"copy/x.txt", "x.txt"}));
    EXPECT_EQ(Extracted(zip, "x.txt"), "x");
    EXPECT_EQ(VgMakeMailAs(zip.c_str(), x.c_str(), "..", 1), 1);
    EXPECT_EQ(VgMakeMailAs(zip.c_str(), Path("missing.txt").c_str(), "m.txt", 1), 12);
}

TEST_F(Zip, NewPackageReplacesTheOldOne) {
    const std::string zip = Path("p.zip");
    const std::string a = File("a.txt", "first");
    const std::string b = File("b.txt", "second");
    ASSERT_EQ(MakeMail(zip, a, nullptr, 0), 0);
    ASSERT_EQ(MakeMail(zip, b, nullptr, 0), 0);
    EXPECT_EQ(Listed(zip), std::vector<std::string>{Member(b)});
    // The same name again replaces the member.
    kt::WriteFile(b, "changed");
    ASSERT_EQ(MakeMail(zip, b, nullptr, 1), 0);
    EXPECT_EQ(Listed(zip), std::vector<std::string>{Member(b)});
    EXPECT_EQ(Extracted(zip, Member(b)), "changed");
}

// Each failure gives its code, keeps an existing archive as it was and
// makes none where there was none.
TEST_F(Zip, FailuresLeaveTheArchiveAlone) {
    const std::string good = File("good.txt", "good");
    const std::string zip = Path("kept.zip");
    ASSERT_EQ(MakeMail(zip, good, nullptr, 0), 0);
    const std::string before = kt::ReadFile(zip);
    const std::string notZip = File("not.zip", "plain text, not an archive");

    struct Case {
        std::string zip;
        std::string file1;
        const char* file2;
        short append;
        int code;
        std::string message;
    };
    const std::string missing = Path("missing.txt");
    const std::string folder = dir_.string();
    const Case cases[] = {
        {zip, missing, nullptr, 1, 12, ""},
        {zip, good, missing.c_str(), 1, 12, ""},
        {zip, good, folder.c_str(), 0, 18, ""},
        {Path("fresh.zip"), missing, nullptr, 0, 12, ""},
        {Path("no-folder/x.zip"), good, nullptr, 0, 15, "The output file cannot be created."},
        {notZip, good, nullptr, 1, 3, "Error In Compressing[Error Code:3]"},
        // An archive that is one of its own inputs would replace it.
        {good, good, nullptr, 0, 15,
         "Cannot pack " + good + " into " + good +
             ": the archive would replace the file it holds."},
        {zip, good, zip.c_str(), 1, 15,
         "Cannot pack " + zip + " into " + zip + ": the archive would replace the file it holds."},
    };
    for (const Case& c : cases) {
        kt::MessageLog::Entries().clear();
        EXPECT_EQ(MakeMail(c.zip, c.file1, c.file2, c.append), c.code) << c.zip << " " << c.file1;
        EXPECT_EQ(Shown(), c.message.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(kt::ReadFile(zip) == before);
    EXPECT_EQ(kt::ReadFile(good), "good");
    EXPECT_EQ(kt::ReadFile(notZip), "plain text, not an archive");
    EXPECT_FALSE(fs::exists(Path("fresh.zip")));
    EXPECT_EQ(VgMakeMail(nullptr, const_cast<char*>(good.c_str()), nullptr, 0), 1);
    EXPECT_EQ(VgMakeMail(const_cast<char*>(zip.c_str()), nullptr, nullptr, 0), 1);
}

TEST_F(Zip, FullDiskIsReportedAndKeepsTheOldArchive) {
    fs::create_directories(dir_ / "out");
    const std::string zip = Path("out/p.zip");
    const std::string small = File("small.txt", "small");
    ASSERT_EQ(MakeMail(zip, small, nullptr, 0), 0);
    const std::string before = kt::ReadFile(zip);
    const std::string big = File("big.bin", Binary(300000, 7));
    int code;
    {
        kt::FileSizeLimit limit(65536);
        code = MakeMail(zip, big, nullptr, 0);
    }
    EXPECT_EQ(code, 14);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error In Compressing[Error Code:14]"});
    EXPECT_TRUE(kt::ReadFile(zip) == before);
    EXPECT_EQ(kt::Names(dir_ / "out"), std::vector<std::string>{"p.zip"});
}

TEST_F(Zip, FileCompressedInPlace) {
    for (unsigned short keepName : {0, 1}) {
        const std::string content = Binary(5000, keepName);
        const std::string path = File("inplace/part.dwg", content);
        ASSERT_EQ(VgMakeZip(const_cast<char*>(path.c_str()), keepName), 0);
        const std::string member = Member(Path("inplace/part_.dwg"));
        EXPECT_EQ(Listed(path), std::vector<std::string>{member});
        EXPECT_TRUE(Extracted(path, member) == content);
        const std::string bytes = kt::ReadFile(path);
        const std::string trailer = std::string("part.dwg") + '\x08' + "\x11\x01";
        EXPECT_EQ(bytes.size() > trailer.size() &&
                      bytes.compare(bytes.size() - trailer.size(), trailer.size(), trailer) == 0,
                  keepName == 1);
        EXPECT_EQ(kt::Names(dir_ / "inplace"), std::vector<std::string>{"part.dwg"});
        fs::remove_all(dir_ / "inplace");
    }
    const std::string plain = File("readme", "no extension");
    ASSERT_EQ(VgMakeZip(const_cast<char*>(plain.c_str()), 0), 0);
    EXPECT_EQ(Listed(plain), std::vector<std::string>{Member(Path("readme_."))});
}

// A failed packing keeps the user's file where and as it was.
TEST_F(Zip, FailedCompressionKeepsTheFile) {
    fs::create_directories(dir_ / "user");
    const std::string content = Binary(400000, 3);
    const std::string path = File("user/drawing.dwg", content);
    short code;
    {
        kt::FileSizeLimit limit(100000);
        code = VgMakeZip(const_cast<char*>(path.c_str()), 1);
    }
    EXPECT_EQ(code, 14);
    EXPECT_TRUE(kt::ReadFile(path) == content);
    EXPECT_EQ(kt::Names(dir_ / "user"), std::vector<std::string>{"drawing.dwg"});
    EXPECT_FALSE(Shown().empty());
    EXPECT_EQ(VgMakeZip(const_cast<char*>(Path("user/none.dwg").c_str()), 0), 12);
    EXPECT_EQ(VgMakeZip(nullptr, 0), 1);
}

// Mail goes to fake mail programs that keep what they were given.
class Mail : public kt::WriterTest {
protected:
    void SetUp() override {
        kt::WriterTest::SetUp();
        bin_ = dir_ / "bin";
        fs::create_directories(bin_);
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        setenv("PATH", bin_.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        kt::WriterTest::TearDown();
    }
    // A program that writes its arguments, one a line, and its input into
    // the test folder, and exits with `status`.
    void FakeProgram(const char* name, int status = 0) {
        fs::path p = bin_ / name;
        kt::WriteFile(p, "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                             (dir_ / "args").string() +
                             "'\n"
                             "/bin/cat > '" +
                             (dir_ / "input").string() + "'\nexit " + std::to_string(status) +
                             "\n");
        fs::permissions(p, fs::perms::owner_all);
    }
    std::vector<std::string> Args() {
        std::istringstream in(kt::ReadFile(dir_ / "args"));
        std::vector<std::string> args;
        for (std::string a; std::getline(in, a);)
            args.push_back(a);
        return args;
    }
    static bool Send(LHANDLE s, const std::string& attachment, const char* note, const char* to,
                     const char* subject) {
        return VgSendMail(nullptr, s, const_cast<char*>(attachment.c_str()),
                          const_cast<char*>(note), const_cast<char*>(to),
                          const_cast<char*>(subject));
    }
    static bool SystemSendmail() {
        return dvtest::HavePeer("/usr/sbin/sendmail") || dvtest::HavePeer("/usr/lib/sendmail");
    }

    fs::path bin_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Mail, SendmailGetsAMessageWithTheAttachment) {
    FakeProgram("sendmail");
    const std::string attachment = Path("pack age.dvz");
    const std::string bytes = Binary(10000, 5);
    kt::WriteFile(attachment, bytes);
    LHANDLE session = 0;
    ASSERT_EQ(VgOpenMail(nullptr, &session), 1u);
    ASSERT_NE(session, 0u);
    EXPECT_FALSE(Send(session, attachment, "Please look.\nLine two", "SMTP:someone@example.org",
                      "Drawing\r\nBcc: intruder@example.org"));
    EXPECT_EQ(VgCloseMail(nullptr, session), 1u);
    EXPECT_EQ(Args(), (std::vector<std::string>{"-i", "--", "someone@example.org"}));

    DV_NEED_PEER(dvtest::HavePeer(kPython), "python3");
    const char* script = "import sys, email, email.policy\n"
                         "m = email.message_from_binary_file(open(sys.argv[1], 'rb'),"
                         " policy=email.policy.default)\n"
                         "print('to', m['To'])\n"
                         "print('subject', m['Subject'])\n"
                         "print('bcc', m['Bcc'])\n"
                         "parts = list(m.iter_parts())\n"
                         "print('body', parts[0].get_content().replace('\\r\\n', '|'))\n"
                         "print('name', parts[1].get_filename())\n"
                         "sys.stdout.flush()\n"
                         "sys.stdout.buffer.write(parts[1].get_content())\n";
    dvtest::PeerResult r = dvtest::RunPeer({kPython, "-c", script, (dir_ / "input").string()});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string head = "to someone@example.org\n"
                             "subject Drawing  Bcc: intruder@example.org\n"
                             "bcc None\n"
                             "body Please look.|Line two\n"
                             "name pack age.dvz\n";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_TRUE(r.out.size() >= head.size() && r.out.substr(head.size()) == bytes);
}

TEST_F(Mail, DesktopMailClientThroughXdgEmail) {
    FakeProgram("xdg-email");
    FakeProgram("sendmail");
    setenv("DISPLAY", ":77", 1);
    const std::string attachment = Path("a.dvz");
    kt::WriteFile(attachment, "zip");
    LHANDLE session = 0;
    ASSERT_EQ(VgOpenMail(nullptr, &session), 1u);
    EXPECT_FALSE(Send(session, attachment, "note", "smtp:b@example.org", "Subject"));
    EXPECT_EQ(Args(), (std::vector<std::string>{"--utf8", "--subject", "Subject", "--body", "note",
                                                "--attach", attachment, "b@example.org"}));
    // Without an address the client asks for one.
    EXPECT_FALSE(Send(session, attachment, "", "", ""));
    EXPECT_EQ(Args(), (std::vector<std::string>{"--utf8", "--attach", attachment}));
    VgCloseMail(nullptr, session);
}

TEST_F(Mail, RefusedMessages) {
    FakeProgram("sendmail");
    const std::string attachment = Path("a.dvz");
    kt::WriteFile(attachment, "zip");
    LHANDLE session = 0;
    ASSERT_EQ(VgOpenMail(nullptr, &session), 1u);
    EXPECT_TRUE(Send(session, attachment, "n", "", "s"));          // sendmail needs an address
    EXPECT_TRUE(Send(session, attachment, "n", "-oQ/tmp x", "s")); // looks like an option
    EXPECT_TRUE(Send(session, Path("gone.dvz"), "n", "a@b.c", "s"));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
    EXPECT_TRUE(Send(0, attachment, "n", "a@b.c", "s"));
    EXPECT_EQ(VgCloseMail(nullptr, session), 1u);
    EXPECT_EQ(VgCloseMail(nullptr, session), 0u);
    EXPECT_TRUE(Send(session, attachment, "n", "a@b.c", "s"));
    EXPECT_EQ(VgCloseMail(nullptr, 0), 0u);

    // A mail program that fails.
    FakeProgram("sendmail", 75);
    ASSERT_EQ(VgOpenMail(nullptr, &session), 1u);
    EXPECT_TRUE(Send(session, attachment, "n", "a@b.c", "s"));
    VgCloseMail(nullptr, session);
}

TEST_F(Mail, NoMailProgramSaysSo) {
    if (SystemSendmail())
        GTEST_SKIP() << "this machine has a sendmail program of its own";
    LHANDLE session = 7;
    EXPECT_EQ(VgOpenMail(nullptr, &session), 0u);
    EXPECT_EQ(session, 0u);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("No mail program"), std::string::npos);
    EXPECT_EQ(VgOpenMail(nullptr, nullptr), 0u);
}

TEST_F(Mail, DeletesThePackage) {
    const std::string p = Path("old.dvz");
    kt::WriteFile(p, "x");
    EXPECT_EQ(VgDeleteMail(const_cast<char*>(p.c_str())), 1u);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(VgDeleteMail(const_cast<char*>(p.c_str())), 0u);
    EXPECT_EQ(VgDeleteMail(nullptr), 0u);
}

} // namespace
