// The explorer and FTP panes of the control's frames: the explorer form's
// own layout, and a file picked in the explorer or fetched from an FTP
// server on the loopback opening in a tab of the control.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "VcExplorer1.h"
#include "dravelin_docframe/VcFtp.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the explorer and FTP panes of a control's current frame by messages, key strokes and
// commands, and checks the result by the file names each tab shows and by the message boxes kept.
// The fixture makes a fresh control for each test and, where a test asks for it, starts a local
// FTP server and one site record that panes connect to. Picking or fetching a file is expected to
// leave the tabs as they were, so the tests take a snapshot of them first and compare it
// afterwards. The control has to go before the site and the server, since its panes may still hold
// a connection to them.
const fs::path kData = DV_DATA_DIR;

// A missing server module fails where peers are required, else skips.
#define DV_NEED_FTP(present)                                                                       \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            const char* required = std::getenv("DV_REQUIRE_PEERS");                                \
            if (required && std::string(required) == "1")                                          \
                FAIL() << "pyftpdlib (python3-pyftpdlib) is missing, and DV_REQUIRE_PEERS=1 "      \
                          "requires it";                                                           \
            GTEST_SKIP() << "pyftpdlib (python3-pyftpdlib) is not installed";                      \
        }                                                                                          \
    } while (0)

class FilePanes : public at::ControlFixture {
protected:
    void SetUp() override {
        dir_ = at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ControlFixture::SetUp();
        fs::create_directories(dir_ / "tmp");
        // Points the program's temporary directory into the test's own folder. The path ends in a
        // slash, and snprintf cuts it to the buffer's size instead of writing past it.
        std::snprintf(vgGVariable.tempDirectory, sizeof vgGVariable.tempDirectory, "%s/",
                      (dir_ / "tmp").c_str());
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        ASSERT_NE(x_->CurrentFrame(), nullptr);
    }
    void TearDown() override {
        // The control goes first, while the site its panes may be connected to still exists. A
        // failed SetUp or a skipped test also ends here, so each pointer may be null.
        x_.reset();
        dvui::DvSetModalHook(nullptr);
        if (site_) {
            unsigned int* pos = vgGVariable.ftpSessions.GetHeadPosition();
            while (pos) {
                // GetNext moves pos on to the following node, so the position of the node being
                // looked at is kept for RemoveAt. The site must leave the shared list before it is
                // deleted, or the list would hold a dangling pointer.
                unsigned int* at = pos;
                if (vgGVariable.ftpSessions.GetNext(pos) == site_) {
                    vgGVariable.ftpSessions.RemoveAt(at);
                    break;
                }
            }
            delete site_;
        }
        if (server_) {
            server_->kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while its
            // child still runs.
            server_->waitForFinished(30000);
            delete server_;
        }
        ControlFixture::TearDown();
    }
    // The file names the frames show, tab by tab.
    std::vector<std::vector<std::string>> Shown() const {
        std::vector<std::vector<std::string>> out;
        // The loop ends at the first index without a frame. A frame without documents still adds
        // an empty list, so a comparison also notices an added or closed tab: one empty tab gives
        // one empty list, not an empty result.
        for (int i = 0; VcControlFrame* frame = x_->GetTabFrame(i); ++i) {
            out.emplace_back();
            for (const std::string& path : x_->DocumentPaths(frame))
                out.back().push_back(fs::path(path).filename().string());
        }
        return out;
    }
    // A plain FTP server on the loopback serving the folder; its port, 0
    // without pyftpdlib.
    int Serve(const fs::path& root) {
        // Keeps loopback connections away from any configured proxy. Both spellings are set
        // because programs differ in which they read; the server process inherits them, and they
        // stay set for later tests in this process.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        const fs::path ready = dir_ / "port";
        server_ = new QProcess;
        server_->setStandardOutputFile(QString::fromStdString((dir_ / "server.log").string()));
        server_->setStandardErrorFile(QString::fromStdString((dir_ / "server.log").string()),
                                      QIODevice::Append);
        // The system's python holds the Debian module.
        server_->start("/usr/bin/python3",
                       {QString::fromUtf8(DV_SOURCE_DIR "/app/frames/tests/ftp/serve.py"),
                        QString::fromStdString(root.string()), "plain",
                        QString::fromStdString(ready.string())});
        // The server signals readiness through the port file. Watching the process state too ends
        // the wait early when Python cannot start or the script exits, for example without the
        // module.
        at::PumpUntil([&] { return fs::exists(ready) || server_->state() == QProcess::NotRunning; },
                      120000);
        if (!fs::exists(ready))
            return 0;
        return std::atoi(at::Read(ready).c_str());
    }

    // The anonymous site of the server, known to every pane; false when
    // the server could not be started (the test then ends as a missing peer
    // does).
    bool ServeSite(const fs::path& root) {
        const int port = Serve(root);
        if (port <= 0)
            return false;
        // The braces zero the fields not set below. The fixture owns the record and TearDown
        // deletes it; when no server started, site_ stays null and there is nothing to take out of
        // the list.
        site_ = new VcFtpSite{};
        std::strcpy(site_->name, "loopback");
        std::strcpy(site_->host, "127.0.0.1");
        site_->anonymous = 1;
        site_->port = port;
        // The site is passed by name, so the name has to be copied in before this call.
        VgSetFtpSitePlain(site_->name, true);
        return true;
    }

    fs::path dir_;
    std::unique_ptr<DravelinX> x_;
    VcFtpSite* site_ = nullptr;
    QProcess* server_ = nullptr;
};

TEST_F(FilePanes, TheExplorerFormLaysOutItsControls) {
    VcExplorer1* e = x_->CurrentFrame()->Explorer();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(x_->CurrentFrame()->Ftp(), nullptr);
    // In a pane of 300 by 500 the upper controls are 300 - 65 - 5 = 230 wide, and the list below
    // gets 300 - 10 = 290 by 500 - 200 - 5 = 295. QRect takes x, y, width and height.
    e->OnSize(0, 300, 500);
    const struct {
        unsigned id;
        QRect rect;
    } cases[] = {{1017, {65, 5, 230, 20}},
                 {1022, {5, 10, 60, 20}},
                 {1018, {65, 35, 230, 160}},
                 {1026, {5, 40, 60, 20}},
                 {1016, {5, 200, 290, 295}}};
    for (const auto& c : cases) {
        QWidget* w = vk::Item<QWidget>(e, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.rect) << c.id;
    }
    EXPECT_EQ(vk::Item<QTreeWidget>(e, 1018), e->folderTree.tree) << "the folder tree";
    // Too small a pane gives empty controls, not negative ones.
    e->OnSize(0, 40, 100);
    // The width is 40 - 10 = 30; the height would be 100 - 205 = -105 and is held at 0.
    EXPECT_EQ(e->fileList->geometry(), QRect(5, 200, 30, 0));
}

TEST_F(FilePanes, AFilePickedInTheExplorerOpensNothing) {
    const fs::path folder = dir_ / "files";
    fs::create_directories(folder);
    for (const char* name : {"a.step", "b.step"})
        fs::copy_file(kData / "step" / "screw.step", folder / name);
    VcExplorer1* e = x_->CurrentFrame()->Explorer();
    ASSERT_NE(e, nullptr);
    VcFolderSelection chosen{folder.string(), VD_FOLDER_TAG};
    // The message carries the address of a local variable, which has to live until SendMessage
    // returns.
    e->SendMessage(VD_WM_FOLDER_SELECTED, reinterpret_cast<dvui::WPARAM>(&chosen), 0);
    EXPECT_EQ(e->folderEdit->text().toStdString(), folder.string());
    auto row = [&](const char* name) {
        const auto found = e->fileList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    };
    ASSERT_NE(row("a.step"), nullptr);
    ASSERT_NE(row("b.step"), nullptr);

    // A double click and Enter are taken, and open nothing, silently.
    const auto before = Shown();
    // The key press further down acts on the current item, so each row is made current before it
    // is used.
    e->fileList->setCurrentItem(row("a.step"));
    emit e->fileList->itemDoubleClicked(row("a.step"), 0);
    EXPECT_EQ(Shown(), before);
    e->fileList->setCurrentItem(row("b.step"));
    QTest::keyClick(e->fileList, Qt::Key_Return);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(x_->Frames().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{});
}

TEST_F(FilePanes, AFileFetchedByFtpIsDownloadedAndOpensNothing) {
    const fs::path root = dir_ / "site";
    fs::create_directories(root);
    fs::copy_file(kData / "step" / "screw.step", root / "screw.step");
    fs::copy_file(kData / "step" / "screw.step", root / "gone.step");
    // Has to stand in the test body itself: FAIL and GTEST_SKIP return only from the function they
    // are written in.
    DV_NEED_FTP(ServeSite(root));
    VcFtpView* f = x_->CurrentFrame()->Ftp();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Connect(site_), 1) << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen().back());
    // The download dialogs run to their end as the user watches them.
    dvui::DvSetModalHook([](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcFtpDownloadDlg*>(d);
        if (!dialog)
            return false;
        dvui::DvFrameWidget(d)->show();
        EXPECT_TRUE(at::PumpUntil([dialog] { return dialog->ended; }, 300000));
        return true;
    });
    // The open command works on the selected row, so a name missing from the listing is reported
    // as false before any command is sent.
    auto select = [&](const char* name) {
        const auto found = f->FileList()->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        f->FileList()->selectRow(found.front()->row());
        return true;
    };
    // The file comes down whole; nothing opens and nothing asks to.
    const auto before = Shown();
    ASSERT_TRUE(select("screw.step"));
    // Drops whatever connecting may have reported, so that the check below sees the download's
    // messages alone.
    at::Boxes::Seen().clear();
    f->SendCommand(ID_FTP_OPEN);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{});
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(f->downloadFolders.empty());
    EXPECT_EQ(at::Read(fs::path(f->downloadFolders.back()) / "screw.step"),
              at::Read(root / "screw.step"));

    // The file goes from the server after it was listed: the fetch fails
    // and says so.
    ASSERT_TRUE(select("gone.step"));
    // Removed only after its row is selected: the pane still lists the file while the server no
    // longer has it.
    fs::remove(root / "gone.step");
    at::Boxes::Seen().clear();
    f->SendCommand(ID_FTP_OPEN);
    EXPECT_EQ(Shown(), before);
    ASSERT_FALSE(at::Boxes::Seen().empty()) << "the failure is told";
    for (const std::string& text : at::Boxes::Seen())
        EXPECT_NE(text.rfind("Open ", 0), 0u) << text;
    // Looks through every download folder, since a failed fetch must not leave a partial file in
    // one of them.
    for (const std::string& folder : f->downloadFolders)
        EXPECT_FALSE(fs::exists(fs::path(folder) / "gone.step")) << folder;
}

// Each frame has its own FTP pane: both reach one site, and one frame's
// pane going leaves the other connected and the site undeletable.
TEST_F(FilePanes, EachFramesFtpPaneHasItsOwnConnection) {
    const fs::path root = dir_ / "site";
    fs::create_directories(root);
    at::Write(root / "a.txt", "hello\n");
    DV_NEED_FTP(ServeSite(root));
    const std::string step = (kData / "step" / "screw.step").string();
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    VcControlFrame* first = x_->CurrentFrame();
    ASSERT_EQ(first->Ftp()->Connect(site_), 1);
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    VcControlFrame* second = x_->CurrentFrame();
    ASSERT_NE(second, first);
    VcFtpView* other = second->Ftp();
    // The site's count goes up by one for each pane that connects: 1 here, 2 once the second pane
    // joins, 1 after the first frame is destroyed and 0 after the disconnect.
    EXPECT_EQ(site_->connected, 1) << "a new pane leaves the others' connections alone";
    EXPECT_FALSE(other->ConnectedTo(*site_));
    ASSERT_EQ(other->Connect(site_), 1);
    EXPECT_TRUE(other->ConnectedTo(*site_));
    EXPECT_FALSE(other->FileList()->findItems("a.txt", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(site_->connected, 2);

    // The first frame's pointer is not used after this. Messages are pumped before the count is
    // read, so that any cleanup still queued has run.
    first->DestroyWindow();
    dvui::DvPumpMessages();
    EXPECT_EQ(site_->connected, 1);
    EXPECT_TRUE(other->ConnectedTo(*site_));
    other->SendCommand(ID_FTP_DISCONNECT);
    EXPECT_EQ(site_->connected, 0);
    EXPECT_FALSE(other->ConnectedTo(*site_));
}

} // namespace
