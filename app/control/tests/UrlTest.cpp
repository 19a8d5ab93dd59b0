// Documents fetched from a web server the test starts on the loopback:
// redirects, missing files, names that try to leave the download folder,
// an announced length of 0 and bodies past the limit, and the markup file
// that belongs to a document.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <QtTest/QTest>

#include <csignal>
#include <cstdio>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>

#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_control/VcUrlDownload.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "VcUrlDownloadDlg.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = DV_DATA_DIR;

// One server process; its port, and the paths it was asked for.
class WebServer {
public:
    // Starts the Python server on the given root and takes its port from the first line it prints.
    // Each wait lasts at most 30 seconds; if the start fails or nothing is printed, port_ stays 0,
    // which is why the fixture requires a port above 0. An otherPort of 0 passes no extra
    // argument.
    WebServer(const fs::path& root, const fs::path& log, int otherPort = 0) : log_(log) {
        QStringList args{QString::fromUtf8(DV_SOURCE_DIR "/app/control/tests/webserver.py"),
                         QString::fromStdString(root.string()),
                         QString::fromStdString(log.string())};
        if (otherPort)
            args << QString::number(otherPort);
        process_.start("python3", args);
        if (process_.waitForStarted(30000) && process_.waitForReadyRead(30000))
            port_ = process_.readLine().trimmed().toInt();
    }
    // The wait, bounded at ten seconds, lets the killed process end before its QProcess object
    // goes away.
    ~WebServer() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Reads the log anew on each call, so it holds what has been asked since the server started,
    // not just the last request.
    std::string Asked() const { return at::Read(log_); }

private:
    QProcess process_;
    fs::path log_;
    int port_ = 0;
};

// Two servers share one root but keep separate logs. The second is started with the first one's
// port so that it can redirect there, which fixes the order: other_ must be running before server_
// is made. The control is made last and goes first in TearDown, while both servers still run.
// Tests pass server_'s addresses to the control and use other_ only to see whether anything
// arrived there.
class Url : public at::ControlFixture {
protected:
    void SetUp() override {
        // The folder takes the running test's name, and the site, both logs and the temp folder
        // lie below it.
        dir_ = at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        root_ = dir_ / "site";
        fs::create_directories(root_);
        fs::copy_file(kData / "dgn" / "gdal_lines_2d.dgn", root_ / "lines.dgn");
        fs::copy_file(kData / "step" / "screw.step", root_ / "screw.step");
        // The markup sits beside its document under the same base name; the markup test depends on
        // this pairing.
        at::Write(root_ / "lines.mrk", "the markup of lines.dgn");
        ControlFixture::SetUp();
        // The control's folder is made here, the only thing in it.
        fs::create_directories(dir_ / "tmp");
        // The global is a fixed char array, so the path is written with its size as the bound, and
        // with a closing slash. It is set before the control is made, so the control's download
        // folder goes below this test's own folder.
        std::snprintf(vgGVariable.tempDirectory, sizeof vgGVariable.tempDirectory, "%s/",
                      (dir_ / "tmp").c_str());
        other_ = std::make_unique<WebServer>(root_, dir_ / "other.log");
        ASSERT_GT(other_->Port(), 0);
        server_ = std::make_unique<WebServer>(root_, dir_ / "asked.log", other_->Port());
        ASSERT_GT(server_->Port(), 0);
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        x_.reset();
        server_.reset();
        other_.reset();
        ControlFixture::TearDown();
    }
    std::vector<std::string> Shown() const { return x_->DocumentPaths(x_->CurrentFrame()); }

    fs::path dir_;
    fs::path root_;
    std::unique_ptr<WebServer> other_;
    std::unique_ptr<WebServer> server_;
    std::unique_ptr<DravelinX> x_;
};

// One row of the download table. The name becomes part of the test's name, so it must be unique
// and use only letters, digits or underscores. savedAs is read only when opens is true, why only
// when it is false.
struct UrlCase {
    const char* name;
    const char* path;
    bool opens;
    const char* savedAs; // the copy's name in the download folder
    const char* why;     // part of the failure's message
};

// Joins the server fixture with a table row, so each row runs as its own test with fresh servers,
// a fresh control and a fresh folder.
class UrlCases : public Url, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlCases, FetchesIntoTheControlsOwnFolder) {
    const UrlCase& c = GetParam();
    // 1 << 20 is 1048576. The limit must be set before OpenURL, and the case past the limit relies
    // on it.
    x_->downloadLimit = 1 << 20;
    const bool opened = x_->OpenURL(server_->Url(c.path).c_str());
    EXPECT_EQ(opened, c.opens) << x_->lastDownloadMessage;
    // 1 stands for an opened document and 0 for a failed fetch. A cancelled one gives 3, as the
    // cancel tests check.
    EXPECT_EQ(x_->lastDownloadResult, c.opens ? 1 : 0);
    const fs::path folder = x_->DownloadFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits. 0700 means
    // that the owner alone can list, read or write the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (c.opens) {
        // Comparing the whole list shows both that the local copy is what was opened and that
        // nothing else is open in the frame.
        EXPECT_EQ(Shown(), std::vector<std::string>{(folder / c.savedAs).string()});
        EXPECT_TRUE(fs::exists(folder / c.savedAs));
    } else {
        EXPECT_TRUE(Shown().empty());
        EXPECT_NE(x_->lastDownloadMessage.find(c.why), std::string::npos)
            << x_->lastDownloadMessage;
        // Nothing of a failed download is kept.
        EXPECT_TRUE(fs::is_empty(folder));
    }
    // Nothing lands outside the folder, whatever name the server gave.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), fs::directory_iterator{}),
              1);
    // The download folder lies at dir_/tmp/folder, so a name starting with two parent steps would
    // land here. The fixture puts lines.dgn only into the site folder, so a file found here could
    // only have come from the download.
    EXPECT_FALSE(fs::exists(dir_ / "lines.dgn"));
}

INSTANTIATE_TEST_SUITE_P(
    , UrlCases,
    ::testing::Values(UrlCase{"Plain", "/doc/screw.step", true, "screw.step", ""},
                      UrlCase{"Redirected", "/redirect/lines.dgn", true, "lines.dgn", ""},
                      UrlCase{"NameWithFolders", "/named/lines.dgn", true, "lines.dgn", ""},
                      UrlCase{"Missing", "/doc/none.dgn", false, "", "404"},
                      UrlCase{"ZeroLength", "/zero/lines.dgn", false, "", "nothing"},
                      UrlCase{"PastTheLimit", "/big/lines.dgn", false, "", "limit"},
                      UrlCase{"UnknownLength", "/nolength/lines.dgn", true, "lines.dgn", ""},
                      // The server stops mid-body: nothing is opened as whole.
                      UrlCase{"CutShort", "/cut/lines.dgn", false, "", "partial"},
                      UrlCase{"LastChunkMissing", "/chunkcut/lines.dgn", false, "", ""},
                      UrlCase{"ErrorPageAsSuccess", "/errorpage/lines.dgn", false, "",
                              "error page"}),
    [](const auto& info) { return std::string(info.param.name); });

// The control asks for the markup by the document's address with the extension changed to .mrk and
// stores it beside the local copy. The server's log and the folder are both checked, so a markup
// that was requested but not kept would show too.
TEST_F(Url, TheMarkupComesFromTheSameServerOnly) {
    ASSERT_TRUE(x_->OpenURL(server_->Url("/doc/lines.dgn").c_str())) << x_->lastDownloadMessage;
    const fs::path folder = x_->DownloadFolder();
    EXPECT_EQ(at::Read(folder / "lines.mrk"), "the markup of lines.dgn");
    EXPECT_NE(server_->Asked().find("/doc/lines.mrk"), std::string::npos);
    // A second copy of the same name stands apart, with its own markup.
    ASSERT_TRUE(x_->OpenURL(server_->Url("/doc/lines.dgn").c_str()));
    // The first copy still occupies lines.dgn, so the second becomes lines-2.dgn. The list holds
    // just that one, because the second open replaces the first document in the frame.
    EXPECT_EQ(Shown(), std::vector<std::string>{(folder / "lines-2.dgn").string()});
    // The markup is named after the local copy, not after the address: the server's lines.mrk is
    // stored as lines-2.mrk to match lines-2.dgn.
    EXPECT_EQ(at::Read(folder / "lines-2.mrk"), "the markup of lines.dgn");
    // A markup redirected to another server is not fetched from there.
    at::Write(root_ / "screw.mrk", "elsewhere");
    // The document itself still opens; a markup that cannot be had does not fail the call.
    ASSERT_TRUE(x_->OpenURL(server_->Url("/away/screw.step").c_str()));
    // Proves that the markup was requested from the first server. Without this, the checks on the
    // other server's log and on the folder would also pass if no request had been made.
    EXPECT_NE(server_->Asked().find("/away/screw.mrk"), std::string::npos);
    EXPECT_EQ(other_->Asked(), "");
    EXPECT_FALSE(fs::exists(folder / "screw.mrk"));
}

TEST_F(Url, ASecuredDocumentLeavesNoCopyBehind) {
    // The second argument is 2 here where the cancel tests pass 0, and it shows up as protection
    // level 1 on the frame.
    ASSERT_TRUE(x_->OpenURLEx(server_->Url("/doc/screw.step").c_str(), 2, 1, 0, 0))
        << x_->lastDownloadMessage;
    // Must hold before the lines below index the first path.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(x_->CurrentFrame()->protectionLevel, 1);
    // The frame still lists the document under its path although the file is gone, so that path
    // cannot be used to read it again.
    EXPECT_FALSE(fs::exists(Shown()[0]));
    EXPECT_FALSE(x_->IsLocked(Shown()[0].c_str()));
}

TEST_F(Url, ACancelledDownloadIsNoSuccess) {
    // 8 << 20 is 8388608, raised so that the cancel and not the limit ends the download.
    x_->downloadLimit = 8 << 20;
    // The host cancels from its own loop while the body comes in.
    QTimer::singleShot(0, [this] { x_->CancelDownload(); });
    // The zero timer can fire only once events are processed, which happens inside this call while
    // it waits for the body.
    EXPECT_FALSE(x_->OpenURLEx(server_->Url("/slow/lines.dgn").c_str(), 0, 1, 0, 0));
    EXPECT_EQ(x_->lastDownloadResult, 3);
    EXPECT_TRUE(Shown().empty());
}

// The user or the host stops the download at any moment: before the body,
// in it, or as it ends. Nothing is opened and nothing of it is kept.
TEST_F(Url, CancelledAtRandomMomentsLeavesNothing) {
    x_->downloadLimit = 8 << 20;
    // The fixed seed gives the generator the same sequence on each run, so a failing round can be
    // run again with the same delays.
    std::mt19937 random(20261220);
    // The folder is known before any download and stays the same for all rounds, so anything a
    // round leaves would still be seen in the next.
    const fs::path folder = x_->DownloadFolder();
    for (int round = 0; round < 12; ++round) {
        // Twelve rounds give each of the three ways four tries: the control's cancel, the window's
        // stop, and the Escape key.
        const int way = round % 3;
        const int after = std::uniform_int_distribution<int>(0, 600)(random);
        QTimer::singleShot(after, [this, way] {
            // Looked up when the timer fires, since the window does not exist yet when the timer
            // is set. The control's cancel needs no window; the other two ways return if there is
            // none.
            VcUrlDownloadDlg* d = VcUrlDownloadDlg::Running();
            if (way == 0)
                x_->CancelDownload();
            else if (!d)
                return;
            else if (way == 1)
                d->OnStop();
            else
                QTest::keyClick(dvui::DvFrameWidget(d), Qt::Key_Escape);
        });
        const bool opened = x_->OpenURLEx(server_->Url("/slow/lines.dgn").c_str(), 0, 1, 0, 0);
        // Pumps the timer of a download that ended before it fired.
        at::PumpUntil([] { return false; }, after + 50);
        // Checked only after the pump, which waits its full time because its condition is never
        // true. By then the timer has fired and cannot reach into the next round.
        EXPECT_FALSE(opened) << round;
        EXPECT_EQ(x_->lastDownloadResult, 3) << round << " " << x_->lastDownloadMessage;
        EXPECT_TRUE(Shown().empty()) << round;
        EXPECT_TRUE(fs::is_empty(folder)) << round;
        EXPECT_EQ(VcUrlDownloadDlg::Running(), nullptr);
    }
}

// The progress window by itself: what it shows and where the body goes.
TEST_F(Url, TheProgressWindowStoresOnlyAWholeBody) {
    const std::string body = at::Read(root_ / "lines.dgn");
    // Runs one download without the control's open logic and hands back the finished window, so
    // its result, text and buffer can be read afterwards. A memory value of 0 stores the body at
    // target, 1 keeps it in the window's memory member.
    auto run = [&](const std::string& path, short memory, const fs::path& target) {
        auto d = std::make_unique<VcUrlDownloadDlg>();
        d->url = server_->Url(path);
        d->memoryMode = memory;
        d->targetPath = target.string();
        d->options.limit = 1 << 20;
        d->Run(x_.get());
        return d;
    };
    const fs::path target = dir_ / "target.dgn";
    at::Write(target, std::string(100000, 'x')); // overwritten from its start
    auto whole = run("/doc/lines.dgn", 0, target);
    EXPECT_EQ(whole->Result(), VcUrlDownloadDlg::Outcome::Done);
    EXPECT_EQ(whole->cancelled, 0);
    // Equality over the whole file shows that no x from the old 100000 bytes remains after the
    // body.
    EXPECT_EQ(at::Read(target), body);
    EXPECT_EQ(whole->ProgressText(),
              std::to_string(body.size()) + " of " + std::to_string(body.size()) + " Bytes(100%)");
    EXPECT_EQ(whole->Percent(), 100);

    // Without a length the count stands against 1.
    auto unknown = run("/nolength/lines.dgn", 1, target);
    EXPECT_EQ(unknown->Result(), VcUrlDownloadDlg::Outcome::Done);
    EXPECT_EQ(unknown->memory, body);
    // The percentage is the count times 100 over 1: a body of 500 bytes would read "500 of 1
    // Bytes(50000%)".
    EXPECT_EQ(unknown->ProgressText(), std::to_string(body.size()) + " of 1 Bytes(" +
                                           std::to_string(body.size() * 100) + "%)");
    // In memory the body never passes the bound.
    auto bounded = [&] {
        auto d = std::make_unique<VcUrlDownloadDlg>();
        d->url = server_->Url("/nolength/lines.dgn");
        d->memoryMode = 1;
        // One byte less than the body needs. As the server announces no length, the excess can be
        // noticed only while the bytes come in.
        d->options.limit = body.size() - 1;
        d->Run(x_.get());
        return d;
    }();
    EXPECT_EQ(bounded->Result(), VcUrlDownloadDlg::Outcome::Failed);
    EXPECT_EQ(bounded->cancelled, 1);
    // The part that had arrived within the limit is dropped too, so a caller cannot take it for a
    // document.
    EXPECT_TRUE(bounded->memory.empty());

    struct Fails {
        const char* path;
        short memory;
        const char* why;
    } fails[] = {
        {"/cut/lines.dgn", 0, "partial"},
        {"/chunkcut/lines.dgn", 1, ""},
        {"/errorpage/lines.dgn", 0, "error page"},
        {"/doc/none.dgn", 0, "404"},
    };
    // The rows mix file and memory mode, and both must end alike: failed, marked cancelled, with
    // neither a file nor a buffer left.
    for (const Fails& f : fails) {
        auto d = run(f.path, f.memory, target);
        EXPECT_EQ(d->Result(), VcUrlDownloadDlg::Outcome::Failed) << f.path;
        EXPECT_EQ(d->cancelled, 1) << f.path;
        EXPECT_NE(d->result.message.find(f.why), std::string::npos) << d->result.message;
        // The first run had stored a whole body here, so a failed download must leave neither its
        // own bytes nor that older file.
        EXPECT_FALSE(fs::exists(target)) << f.path;
        EXPECT_TRUE(d->memory.empty()) << f.path;
    }
    // A target that cannot be made, and one that stops taking bytes.
    auto nowhere = run("/doc/lines.dgn", 0, dir_ / "no" / "such" / "folder.dgn");
    // The parent folders are not there, so the file cannot be created; the window reports a
    // failure even though the server has the document.
    EXPECT_EQ(nowhere->Result(), VcUrlDownloadDlg::Outcome::Failed);
    EXPECT_EQ(nowhere->cancelled, 1);
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    // A write past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write return an error instead, so this must come before the limit is lowered,
    // and the handler goes back only after the limit does.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered, so the process may raise it again without privileges. The
    // servers started earlier keep their own limits, and their logs can still grow.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    auto full = run("/doc/lines.dgn", 0, target);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(full->Result(), VcUrlDownloadDlg::Outcome::Failed);
    EXPECT_NE(full->result.message.find("could not be written"), std::string::npos)
        << full->result.message;
    EXPECT_FALSE(fs::exists(target));
}

// Needs neither server nor control: both functions work on plain text. The length reader returns 1
// and sets n when it finds a usable number, or returns 0 and leaves n as it was.
TEST(UrlHeaders, ContentLengthAndDownloadNames) {
    unsigned n = 7;
    EXPECT_EQ(VgGetContentLength("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n", &n), 1);
    EXPECT_EQ(n, 1234u);
    // The header's name matches in another case, a tab may follow the colon, and 0 counts as a
    // length that was found.
    EXPECT_EQ(VgGetContentLength("Content-length:\t0\r\n", &n), 1);
    EXPECT_EQ(n, 0u);
    // Set to a value that neither header contains, so the check after the two failing calls shows
    // that n was not touched.
    n = 7;
    // The 55 belongs to the next header; the search for digits must not run on past the end of the
    // line.
    EXPECT_EQ(VgGetContentLength("Content-Length: none\r\nX-Count: 55\r\n", &n), 0);
    // 99999999999 is above 4294967295, the largest 32-bit unsigned value, and is refused rather
    // than wrapped.
    EXPECT_EQ(VgGetContentLength("Content-Length: 99999999999\r\n", &n), 0);
    EXPECT_EQ(n, 7u);

    // A filename in the headers wins over the address, and an unquoted one ends at the semicolon.
    // Folder parts go at either kind of slash, then leading dots; if nothing is left, the name is
    // "download". In the last row the query must go before the last slash is sought, or
    // "a.dgn?x=1/2" would give "2".
    struct Row {
        const char* url;
        const char* headers;
        const char* name;
    } rows[] = {
        {"http://h/x/part.dwg", "", "part.dwg"},
        {"http://h/x/y", "Content-Disposition: attachment; filename=\"a b.dwg\"\r\n", "a b.dwg"},
        {"http://h/x/y", "Content-Disposition: attachment; filename=plan.dgn; size=3\r\n",
         "plan.dgn"},
        {"http://h/x/y", "filename=\"../../etc/passwd\"\r\n", "passwd"},
        {"http://h/x/y", "filename=\"..\\\\..\\\\boot.ini\"\r\n", "boot.ini"},
        {"http://h/x/y", "filename=\"..\"\r\n", "download"},
        {"http://h/x/.hidden", "", "hidden"},
        {"http://h/x/", "", "download"},
        {"http://h/x/a.dgn?x=1/2", "", "a.dgn"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VgGetDownloadFileName(r.url, r.headers), r.name) << r.url << " " << r.headers;
    // A long name is cut before its leading dots go: none comes back.
    const std::string longName = std::string(300, 'a') + std::string(199, '.') + "x";
    // The name has 300 + 199 + 1 = 500 characters, and its last 200 are the dots and the x. A cut
    // that keeps the end would therefore start with a dot if the dots had been stripped first.
    const std::string cut = VgGetDownloadFileName("http://h/" + longName, "");
    EXPECT_LE(cut.size(), 200u);
    EXPECT_NE(cut.front(), '.');
}

} // namespace
