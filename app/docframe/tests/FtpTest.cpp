// The FTP pane against a real FTP server on the loopback (pyftpdlib, plain
// and with explicit TLS, on a port of the system's choice): sites made in
// the site dialog, listing, sorting, folders, downloads with their
// progress, stops, hostile names, and no password in any file the program
// writes.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <cstdlib>
#include <fstream>

#include "corvane/VgSettingsSave.h"

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvMessageBox.h"

#include "dvui/DvDraw.h"
#include "dvtestkit/PeerProgram.h"
#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcFtp.h"

namespace {

using dd::Child;
namespace fs = at::fs;

// Serve probes for pyftpdlib and starts the server with this same interpreter, so what the probe
// finds holds for the server too.
constexpr const char* kPython = "/usr/bin/python3";

// The message boxes' answers: "No" to the question whether to open what
// came down while `refuseOpen` is set.
bool refuseOpen = false;
// Each text is recorded before it is answered, so a test finds a question in Boxes::Seen() even
// when the answer was No. The flag sits at file scope because the function receives nothing but
// the text and the type.
int Answer(const char* text, unsigned type) {
    at::Boxes::Seen().push_back(text);
    // rfind with position 0 can match only at the very start, so a text with "Open " further in
    // still gets the default answer.
    if (refuseOpen && std::string(text).rfind("Open ", 0) == 0)
        return dvp::IDNO;
    return dvui::DvDefaultAnswer(type);
}

class FtpPane : public at::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        dvui::DvSetMessageBoxHook(Answer);
        // The flag outlives a test, and HostileNamesStayInThePrivateFolder leaves it true. Without
        // this reset, later tests in the process would refuse to open their files.
        refuseOpen = false;
        // The server is on this machine: no proxy of the environment stands
        // between.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        root_ = dir_ / "site";
        fs::create_directories(root_ / "sub" / "deeper");
        Write(root_ / "part.stp", "line 0 0 0 10 10 0\n");
        Write(root_ / "a.txt", "hello\n");
        // Written here under a plain name, but the tests look for it in the listing as
        // "../../escape.stp".
        Write(root_ / "escape.stp", "line 0 0 0 1 1 0\n");
        Write(root_ / "sub" / "inner.txt", std::string(3000, 'x'));
        // The hex escape ends at the n, which is no hex digit, so the name holds a single byte of
        // value 1 between "bad" and "name".
        Write(root_ / std::string("bad\x01name.stp"), "x\n");
    }
    void TearDown() override {
        // The pointer is null when the test ended before Serve came to start a process. Otherwise
        // the server is killed and waited for before its object goes, and before the base class's
        // TearDown runs.
        if (server_) {
            server_->kill();
            server_->waitForFinished(30000);
            delete server_;
        }
        // The environment belongs to the whole process, so a TLS run would otherwise leave the
        // next test with the path of this test's certificate. Unsetting a variable that was not
        // set does nothing.
        unsetenv("CURL_CA_BUNDLE");
        FrameFixture::TearDown();
    }
    // Binary mode keeps the byte counts exact, which the size and progress checks rely on. The
    // stream is a temporary, so the file is flushed and closed when the statement ends.
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // The server in the mode (plain, tls, slow); its port.
    int Serve(const std::string& mode) {
        // Serve returns 0 when pyftpdlib is absent, when openssl fails or when the server does not
        // report in time. Callers hand port > 0 to DV_NEED_PEER before they use the port.
        dvtest::PeerResult probe = dvtest::RunPeer({kPython, "-c", "import pyftpdlib"});
        if (!probe.ran || probe.status != 0)
            return 0;
        // This file is the server's way of reporting its port. The path is an argument of the
        // script, and the wait below ends as soon as the file exists, so the number has to be in
        // it by the time its name appears.
        const fs::path ready = dir_ / ("port-" + mode);
        QStringList args{QString::fromUtf8(DV_SOURCE_DIR "/app/frames/tests/ftp/serve.py"),
                         QString::fromStdString(root_.string()), QString::fromStdString(mode),
                         QString::fromStdString(ready.string())};
        if (mode == "tls") {
            const fs::path key = dir_ / "key.pem", cert = dir_ / "cert.pem";
            dvtest::PeerResult r =
                dvtest::RunPeer({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                 "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string(),
                                 "-out", cert.string(), "-days", "2", "-subj", "/CN=127.0.0.1",
                                 "-addext", "subjectAltName=IP:127.0.0.1"});
            if (!r.ran || r.status != 0)
                return 0;
            // Key and certificate go into one PEM file, whose path becomes the script's last
            // argument in this mode only.
            Write(dir_ / "both.pem", dd::ReadFile(key.string()) + dd::ReadFile(cert.string()));
            args << QString::fromStdString((dir_ / "both.pem").string());
            // A self-signed certificate is its own issuer, so the bundle is the certificate
            // itself. It has to be set before NewSite connects; the 1 replaces a value already in
            // the environment.
            setenv("CURL_CA_BUNDLE", cert.c_str(), 1);
        }
        // Held in the member before the wait, so that TearDown ends the process even when Serve
        // gives up and returns 0.
        server_ = new QProcess;
        // Its log goes to a file: a pipe nobody reads would stop it when full.
        server_->setStandardOutputFile(QString::fromStdString((dir_ / "server.log").string()));
        // Both streams share one file; Append keeps the opening for errors from truncating what
        // standard output has written.
        server_->setStandardErrorFile(QString::fromStdString((dir_ / "server.log").string()),
                                      QIODevice::Append);
        server_->start(QString::fromUtf8(kPython), args);
        if (!at::PumpUntil([&] { return fs::exists(ready); }, 120000))
            return 0;
        // atoi gives 0 for text that does not begin with a number, which callers treat like any
        // other failed start.
        return std::atoi(dd::ReadFile(ready.string()).c_str());
    }
    VcFtpView* Pane() const { return Frame()->explorerBar.GetView<VcFtpView>(); }
    // A new site made in the site dialog, connected.
    short NewSite(int port, bool tls, bool anonymous = false) {
        // The drive has to exist before RunSiteDialog is called, since its function fills in the
        // dialog while that call is running. Callers take a result of 1 as connected; 0 also
        // stands for a missing pane.
        dd::Drive<VcFtpSiteDlg> drive([&](VcFtpSiteDlg* d) {
            dd::Type(Child<QLineEdit>(d, 1002), "test");
            dd::Type(Child<QLineEdit>(d, 1003), "127.0.0.1");
            if (anonymous) {
                Child<QCheckBox>(d, 1004)->click();
            } else {
                dd::Type(Child<QLineEdit>(d, 1006), "user");
                dd::Type(Child<QLineEdit>(d, 1008), "secret");
            }
            dd::Type(Child<QLineEdit>(d, 1280), std::to_string(port));
            // The click toggles the box and does not set it. The dialog is expected to open with
            // encryption ticked, so only a site without TLS clicks here.
            if (!tls)
                Child<QCheckBox>(d, 1009)->click();
            dd::Click(Child<QPushButton>(d, 1));
            return true;
        });
        VcFtpView* p = Pane();
        // The 21 is just the port the dialog starts with; the port typed into field 1280 replaces
        // it.
        return p ? p->RunSiteDialog(0, "", "", "", "", 21, false) : 0;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        QTableWidget* list = Pane()->FileList();
        for (int r = 0; r < list->rowCount(); ++r)
            out.push_back(list->item(r, 0)->text().toStdString());
        return out;
    }
    // Gives the first row with exactly this text in column 0, or -1 when there is none.
    int RowOf(const std::string& name) const {
        const auto rows = Rows();
        auto it = std::find(rows.begin(), rows.end(), name);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    // A failed ASSERT returns from this helper only, not from the test that called it, so the test
    // goes on with the selection it had before.
    void Select(const std::string& name) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        Pane()->FileList()->selectRow(row);
    }
    // Runs the download dialogs to their end, as the user watches them.
    struct Watch {
        // Has to be set before the command that opens the dialog is sent. The drive's function
        // holds `this`, so a Watch must stay at its address and in scope until that command
        // returns.
        std::function<void(VcFtpDownloadDlg*)> during;
        dd::Drive<VcFtpDownloadDlg> drive{[this](VcFtpDownloadDlg* d) {
            if (during)
                during(d);
            // `ended` is awaited for finished and stopped transfers alike, and the text and
            // percentage are read only after it, so they are the final values.
            EXPECT_TRUE(at::PumpUntil([d] { return d->ended; }, 300000));
            last = d->ProgressText();
            percent = d->Percent();
            return true;
        }};
        std::string last;
        // Stays -1 when no download dialog came.
        int percent = -1;
    };
    // Every file under the folder whose bytes hold the text.
    static std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
        std::vector<std::string> out;
        // With an error code in place of exceptions, a folder that cannot be opened gives the end
        // iterator at once. An empty result therefore also covers a missing folder.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() &&
                dd::ReadFile(it->path().string()).find(text) != std::string::npos)
                out.push_back(it->path().string());
        return out;
    }

    fs::path root_;
    // Owned by the fixture: made in Serve, deleted in TearDown.
    QProcess* server_ = nullptr;
};

// The parameter is the server's mode, and it also decides whether the site asks for TLS.
class FtpLogins : public FtpPane, public ::testing::WithParamInterface<const char*> {};

// One session runs through all the steps, and each step needs the state left by the one before:
// connect, sort, walk the folders, open a file, disconnect, then search what was written.
TEST_P(FtpLogins, ListSortEnterFoldersDownloadAndOpen) {
    const std::string mode = GetParam();
    ASSERT_TRUE(Start());
    const int port = Serve(mode);
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib) and openssl");
    // The dialog starts with port 21, so a connection to any other port shows that the typed
    // number was used.
    ASSERT_NE(port, 21);
    ASSERT_EQ(NewSite(port, mode == "tls"), 1) << at::Boxes::Seen().back();
    // Both sides must agree. For "plain" the left side is false, so question 61598 must be among
    // the texts seen; for "tls" it is true, so the question must be absent.
    EXPECT_EQ(mode == "tls", std::find(at::Boxes::Seen().begin(), at::Boxes::Seen().end(),
                                       dvui::DvLoadString(61598)) == at::Boxes::Seen().end())
        << "a plain login with a password asks first";
    VcFtpView* p = Pane();
    ASSERT_TRUE(p->wrapper && p->wrapper->IsConnected());
    ASSERT_NE(p->connectedItem, nullptr);
    EXPECT_TRUE(p->connectedItem->font(0).bold()) << "the connected site stands out";
    EXPECT_EQ(vgGVariable.ftpSessions.GetSize(), 1);
    // A second double click on the connected site does nothing.
    p->OnSiteTreeNotify(p->connectedItem, 1327);
    EXPECT_TRUE(p->wrapper && p->wrapper->IsConnected());
    std::vector<std::string> rows = Rows();
    // Six rows are the ".." row, the three plain files part.stp, a.txt and escape.stp, the folder
    // sub, and the name with the control character.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], "..");
    for (const char* name : {"part.stp", "a.txt", "sub", "../../escape.stp"})
        EXPECT_GE(RowOf(name), 0) << name;

    // Sorting: by size, then by name; row i is entry i.
    p->SortByColumn(1);
    // Adding 1 to i, not taking 1 from size(), keeps the loop from running on an empty list, where
    // the unsigned difference would wrap around.
    for (size_t i = 0; i + 1 < p->entries.size(); ++i)
        EXPECT_LE(p->entries[i]->size, p->entries[i + 1]->size);
    p->SortByColumn(0);
    EXPECT_EQ(Rows()[0], "..");
    // For the name holding byte 1 the row is compared with itself, so the test asks nothing about
    // how such a name is displayed.
    for (size_t i = 0; i < p->entries.size(); ++i)
        EXPECT_EQ(Rows()[i], p->entries[i]->name.find('\x01') == std::string::npos
                                 ? p->entries[i]->name
                                 : Rows()[i]);

    // Into sub/deeper and back up to the root.
    p->OnFileListNotify(RowOf("sub"), 1375);
    EXPECT_EQ(p->currentDirectory, "/sub");
    EXPECT_GE(RowOf("inner.txt"), 0);
    p->OnFileListNotify(RowOf("deeper"), 1375);
    EXPECT_EQ(p->currentDirectory, "/sub/deeper");
    // Row 0 is "..", so the same notification that entered a folder now leaves it.
    p->OnFileListNotify(0, 1375);
    EXPECT_EQ(p->currentDirectory, "/sub");
    p->OnFileListNotify(0, 1375);
    EXPECT_EQ(p->currentDirectory, "/");
    EXPECT_EQ(p->wrapper->ChangeDirectory(".."), 0) << "nothing above the root";

    // A STEP file comes down and opens, after the question.
    Select("part.stp");
    {
        Watch watch;
        p->SendCommand(ID_FTP_OPEN);
        EXPECT_EQ(watch.percent, 100);
        EXPECT_EQ(watch.last, "19 of 19 Bytes(100%)");
    }
    ASSERT_EQ(Children().size(), 1u);
    const std::string opened = Paths(Children()[0]).at(0);
    EXPECT_EQ(fs::path(opened).filename(), "part.stp");
    EXPECT_EQ(dd::ReadFile(opened), "line 0 0 0 10 10 0\n");

    // The password is in no file the program writes.
    p->SendCommand(ID_FTP_DISCONNECT);
    VgSaveInitFile();
    // Shows that the session really was saved; without it, the search for the password below could
    // succeed merely because nothing had been written.
    EXPECT_NE(dd::ReadFile(VgInitFilePath().GetString()).find("[FTP_SESSION]"), std::string::npos);
    EXPECT_EQ(FilesHolding(dir_ / "config", "secret"), std::vector<std::string>{});
    for (const std::string& folder : p->downloadFolders)
        EXPECT_EQ(FilesHolding(folder, "secret"), std::vector<std::string>{});
}

// The mode becomes the last part of the test's name, as in
// Modes/FtpLogins.ListSortEnterFoldersDownloadAndOpen/plain.
INSTANTIATE_TEST_SUITE_P(Modes, FtpLogins, ::testing::Values("plain", "tls"),
                         [](const auto& info) { return std::string(info.param); });

// With one site in the tree, the site's own menu makes a second one, which
// connects to the same server.
TEST_F(FtpPane, ASitesMenuMakesASecondSite) {
    ASSERT_TRUE(Start());
    const int port = Serve("plain");
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    ASSERT_EQ(NewSite(port, false, true), 1) << at::Boxes::Seen().back();
    VcFtpView* p = Pane();
    // Looks only at the children of the first top-level item, and gives null for an empty tree.
    // Items are found by name again after the second site is made, so `first` is not used past
    // that point.
    auto itemOf = [p](const char* name) -> QTreeWidgetItem* {
        QTreeWidgetItem* root = p->SiteTree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).toStdString() == name)
                return root->child(i);
        return nullptr;
    };
    QTreeWidgetItem* first = itemOf("test");
    ASSERT_NE(first, nullptr);
    p->SiteTree()->setCurrentItem(first);
    // Stays 0 when the row is missing or disabled, so the one assertion below covers both cases.
    unsigned newSite = 0;
    for (const VcFtpView::MenuRow& row : p->SiteMenu(first))
        if (row.id == ID_FTP_NEW_SITE && row.enabled)
            newSite = row.id;
    ASSERT_EQ(newSite, unsigned(ID_FTP_NEW_SITE)) << "the connected site's menu offers a new site";
    {
        dd::Drive<VcFtpSiteDlg> drive([&](VcFtpSiteDlg* d) {
            dd::Type(Child<QLineEdit>(d, 1002), "second");
            dd::Type(Child<QLineEdit>(d, 1003), "127.0.0.1");
            Child<QCheckBox>(d, 1004)->click();
            dd::Type(Child<QLineEdit>(d, 1280), std::to_string(port));
            Child<QCheckBox>(d, 1009)->click();
            dd::Click(Child<QPushButton>(d, 1));
            return true;
        });
        p->SendCommand(newSite);
    }
    EXPECT_EQ(vgGVariable.ftpSessions.GetSize(), 2);
    EXPECT_NE(itemOf("test"), nullptr);
    ASSERT_NE(itemOf("second"), nullptr);
    ASSERT_TRUE(p->wrapper && p->wrapper->IsConnected());
    // The pane has one wrapper, which now has to stand for the new site and no longer for "test".
    EXPECT_EQ(p->wrapper->siteName, "second");
    EXPECT_GE(RowOf("part.stp"), 0) << "the second site lists the server's files";
}

// A site that asks for TLS of a server that offers none is told so, with
// the server's address and what to do.
TEST_F(FtpPane, EncryptionAskedOfAPlainServerSaysWhatIsMissing) {
    ASSERT_TRUE(Start());
    const int port = Serve("plain");
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    EXPECT_NE(NewSite(port, true, true), 1);
    const std::string expected = "The FTP server 127.0.0.1:" + std::to_string(port) +
                                 " offers no encrypted (TLS) connection. Turn encryption off "
                                 "for this site to connect without it.";
    // The whole text must match, port included, but other boxes may come before or after it.
    EXPECT_NE(std::find(at::Boxes::Seen().begin(), at::Boxes::Seen().end(), expected),
              at::Boxes::Seen().end())
        << ::testing::PrintToString(at::Boxes::Seen());
}

TEST_F(FtpPane, ALargeFileComesDownWhole) {
    ASSERT_TRUE(Start());
    std::string big(50 * 1024 * 1024, '\0');
    // The odd factor and the shift bring up every byte value, zeros and line ends included, in a
    // mixed order that repeats only after 2097152 bytes. A transfer that translates line ends
    // changes the content and fails the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char((i * 2654435761u) >> 13);
    // Written before the site connects, so that the file is in the listing Select searches.
    Write(root_ / "big.bin", big);
    const int port = Serve("plain");
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    ASSERT_EQ(NewSite(port, false, true), 1);
    VcFtpView* p = Pane();
    const fs::path folder = dir_ / "down";
    fs::create_directories(folder);
    // Stands in for the folder question. It refers to the local `folder`, so it may be called only
    // while this test's body runs.
    p->askFolder = [&] { return folder.string(); };
    Select("big.bin");
    Watch watch;
    p->SendCommand(ID_FTP_DOWNLOAD);
    EXPECT_EQ(watch.percent, 100);
    ASSERT_TRUE(fs::exists(folder / "big.bin"));
    EXPECT_EQ(fs::file_size(folder / "big.bin"), big.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 50 MB strings on a failure.
    EXPECT_TRUE(dd::ReadFile((folder / "big.bin").string()) == big) << "the bytes are the same";
    // Exactly one entry also means that no temporary file is left beside the download.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(Children().empty()) << "a download without opening opens nothing";
}

TEST_F(FtpPane, AStoppedDownloadLeavesNoFile) {
    ASSERT_TRUE(Start());
    Write(root_ / "big.bin", std::string(50 * 1024 * 1024, 'b'));
    // The transfer must still be running when the stop arrives, hence the large file and the
    // server's slow mode.
    const int port = Serve("slow");
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    ASSERT_EQ(NewSite(port, false, true), 1);
    VcFtpView* p = Pane();
    const fs::path folder = dir_ / "down";
    fs::create_directories(folder);
    p->askFolder = [&] { return folder.string(); };
    // The stop button, then Esc: each ends a transfer under way.
    for (int way = 0; way < 2; ++way) {
        Select("big.bin");
        Watch watch;
        watch.during = [way](VcFtpDownloadDlg* d) {
            // Waiting for progress makes the stop fall after data has arrived, when there is
            // something to clean up. `ended` lets the wait finish early if the transfer is over
            // already.
            EXPECT_TRUE(at::PumpUntil([d] { return d->Percent() > 0 || d->ended; }, 300000));
            if (way == 0)
                dd::Click(Child<QPushButton>(d, 1285));
            else
                QTest::keyClick(dvui::DvFrameWidget(d), Qt::Key_Escape);
        };
        // The command that also opens the file is used, so the empty Children() below shows that a
        // stopped download is not opened.
        p->SendCommand(ID_FTP_DOWNLOAD_OPEN);
        EXPECT_LT(watch.percent, 100) << way;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0)
            << "no partial file, way " << way;
    }
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(p->wrapper && p->wrapper->IsConnected()) << "the site stays connected";
}

TEST_F(FtpPane, HostileNamesStayInThePrivateFolder) {
    ASSERT_TRUE(Start());
    const int port = Serve("plain");
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    ASSERT_EQ(NewSite(port, false, true), 1);
    VcFtpView* p = Pane();
    // The download itself goes ahead; only the question whether to open the file gets No. That
    // leaves the file in its folder to be examined, with no frame opened.
    refuseOpen = true;
    Select("../../escape.stp");
    {
        Watch watch;
        p->SendCommand(ID_FTP_OPEN);
    }
    ASSERT_EQ(p->downloadFolders.size(), 1u);
    const fs::path privateFolder = p->downloadFolders[0];
    EXPECT_TRUE(fs::exists(privateFolder / "escape.stp"));
    // The mask leaves the nine permission bits, which must equal 0700: everything for the owner,
    // nothing for group and others.
    EXPECT_EQ(fs::status(privateFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Taken literally, "../../escape.stp" would land two levels above the private folder. Both
    // levels are checked.
    EXPECT_FALSE(fs::exists(privateFolder.parent_path() / "escape.stp"));
    EXPECT_FALSE(fs::exists(privateFolder.parent_path().parent_path() / "escape.stp"));
    EXPECT_TRUE(Children().empty()) << "the user said no";

    // A name with a control character is never a local file name.
    const size_t before = at::Boxes::Seen().size();
    // Searches the entries and not the rows, since the list may show this name differently. The
    // index serves as a row number because row i is entry i.
    const int row = [&] {
        for (size_t i = 0; i < p->entries.size(); ++i)
            if (p->entries[i]->name.find('\x01') != std::string::npos)
                return int(i);
        return -1;
    }();
    ASSERT_GE(row, 0);
    p->FileList()->selectRow(row);
    p->SendCommand(ID_FTP_OPEN);
    // One more box is the refusal, and it comes without a download folder being added.
    EXPECT_EQ(at::Boxes::Seen().size(), before + 1);
    EXPECT_EQ(p->downloadFolders.size(), 1u) << "nothing was fetched";
}

// `name` becomes part of the test's name, so it must be unique within the list and hold only
// letters, digits and underscores.
struct SiteRefusal {
    const char* name;
    std::string site, host, user, password, port;
    unsigned message; // 0: a text of its own
};

// These cases start no server, so they run without pyftpdlib.
class FtpSiteChecks : public FtpPane, public ::testing::WithParamInterface<SiteRefusal> {};

TEST_P(FtpSiteChecks, TheSiteDialogRefuses) {
    const SiteRefusal& r = GetParam();
    ASSERT_TRUE(Start());
    bool stayed = false;
    dd::Drive<VcFtpSiteDlg> drive([&](VcFtpSiteDlg* d) {
        dd::Type(Child<QLineEdit>(d, 1002), r.site);
        dd::Type(Child<QLineEdit>(d, 1003), r.host);
        dd::Type(Child<QLineEdit>(d, 1006), r.user);
        dd::Type(Child<QLineEdit>(d, 1008), r.password);
        dd::Type(Child<QLineEdit>(d, 1280), r.port);
        dd::Click(Child<QPushButton>(d, 1));
        // Read between the two clicks: a dialog that accepted the fields would be gone by now,
        // while button 2 closes it in any case.
        stayed = d->IsWindowVisible();
        dd::Click(Child<QPushButton>(d, 2));
        return true;
    });
    // The result is 2, the id of the button that cancelled the dialog, and not the 1 of a
    // connected site.
    EXPECT_EQ(Pane()->RunSiteDialog(0, "", "", "", "", 21, false), 2);
    EXPECT_TRUE(stayed);
    // Pressing the button once must bring one message, even though the dialog has several fields
    // to check.
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    if (r.message) {
        EXPECT_EQ(at::Boxes::Seen()[0], dvui::DvLoadString(r.message));
    }
    EXPECT_EQ(vgGVariable.ftpSessions.GetSize(), 0);
}

// Each case spoils one field and keeps the others acceptable, so the message can be traced to that
// field. 70000 exceeds the highest port, 65535; cut to 16 bits it would pass as 4464.
INSTANTIATE_TEST_SUITE_P(
    Fields, FtpSiteChecks,
    ::testing::Values(SiteRefusal{"LongName", std::string(21, 'n'), "h", "u", "p", "21", 62866},
                      SiteRefusal{"BlankInName", "a b", "h", "u", "p", "21", 62866},
                      SiteRefusal{"LongHost", "s", std::string(26, 'h'), "u", "p", "21", 62868},
                      SiteRefusal{"LongUser", "s", "h", std::string(26, 'u'), "p", "21", 62869},
                      SiteRefusal{"LongPassword", "s", "h", "u", std::string(24, 'p'), "21", 62867},
                      SiteRefusal{"NoPassword", "s", "h", "u", "", "21", 61606},
                      SiteRefusal{"PortZero", "s", "h", "u", "p", "0", 0},
                      SiteRefusal{"PortTooBig", "s", "h", "u", "p", "70000", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FtpNames, LocalNamesAndExtensions) {
    EXPECT_EQ(VgFtpLocalName("../../escape.stp"), "escape.stp");
    EXPECT_EQ(VgFtpLocalName("a\\b\\c.igs"), "c.igs");
    // The last part of the path decides: "dir/.." ends in ".." and "x/" in nothing, so both give
    // an empty name, which stands for refusal.
    for (const char* refused : {"", ".", "..", "dir/..", "x/", "bad\x01.stp"})
        EXPECT_EQ(VgFtpLocalName(refused), "") << refused;
    EXPECT_EQ(VgFtpExtension("noext"), "");
    EXPECT_EQ(VgFtpExtension("two.dots.step"), "step");
    // Four lines give three entries, because the cdir line describes the listed folder itself. A
    // name runs from the blank after the facts to the line end, so "sub dir" keeps its own blank.
    const auto entries = VgParseMlsd("type=cdir;modify=20200101000000; .\r\n"
                                     "type=dir;modify=20200102030405; sub dir\r\n"
                                     "type=file;size=3000;modify=20200101000000; a.b.txt\r\n"
                                     "type=OS.unix=symlink;size=1; link\r\n",
                                     "/x");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "sub dir");
    EXPECT_EQ(entries[0].isDirectory, 1);
    // 2020-01-02 03:04:05 read as UTC: 1577923200 for midnight plus 11045 seconds. A conversion in
    // local time would fail wherever the zone is not UTC.
    EXPECT_EQ(entries[0].written, 1577934245);
    EXPECT_EQ(entries[1].size, 3000u);
    EXPECT_EQ(entries[1].extension, "txt");
    // A type that is neither file nor folder is kept in the list and marked, not dropped.
    EXPECT_EQ(entries[2].special, 1);
}

} // namespace
