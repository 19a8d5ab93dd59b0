// Documents fetched by FTP from a server the test starts on the loopback:
// with a login and anonymously, a missing file and one past the limit.
#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include "dravelin_control/DravelinX.h"
#include "dvtestkit/PeerProgram.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace {

namespace fs = std::filesystem;

// Runs the control's two URL opens against a real FTP server in a child Python process, then
// checks that refused downloads leave the open frames alone. The fixture copies one model into the
// folder the server publishes, and the test compares what arrives with that copy. The server must
// be up before an address can be built, since its port is known only from a file read after the
// start. One control serves the whole test, so frame counts and download state carry over from
// step to step.
constexpr const char* kPython = "/usr/bin/python3";

class FtpUrl : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        dir_ = at::Folder("ftp");
        root_ = dir_ / "root";
        fs::create_directories(root_);
        // Without copy options this throws if the target exists, so the folder must hold no
        // earlier copy.
        fs::copy_file(fs::path(DV_DATA_DIR) / "step" / "screw.step", root_ / "screw.step");
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        x_.reset();
        // Serve can return before starting the process, or give up waiting while it still runs;
        // only a running one is killed and waited for.
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(30000);
        }
        ControlFixture::TearDown();
    }
    // The server's port; 0 when it could not be started.
    int Serve() {
        // Importing the module first makes a missing one return 0 at once instead of after the
        // two-minute wait below.
        dvtest::PeerResult probe = dvtest::RunPeer({kPython, "-c", "import pyftpdlib"});
        if (!probe.ran || probe.status != 0)
            return 0;
        const fs::path ready = dir_ / "port";
        server_.setStandardOutputFile(QString::fromStdString((dir_ / "server.log").string()));
        // Both streams share one log; appending keeps this open from truncating it.
        server_.setStandardErrorFile(QString::fromStdString((dir_ / "server.log").string()),
                                     QIODevice::Append);
        server_.start(kPython, {QString::fromUtf8(DV_SOURCE_DIR "/app/frames/tests/ftp/serve.py"),
                                QString::fromStdString(root_.string()), "plain",
                                QString::fromStdString(ready.string())});
        if (!at::PumpUntil([&] { return fs::exists(ready); }, 120000))
            return 0;
        return std::atoi(at::Read(ready).c_str());
    }

    fs::path dir_;
    fs::path root_;
    QProcess server_;
    std::unique_ptr<DravelinX> x_;
};

TEST_F(FtpUrl, ADocumentComesByFtpWithALoginOrAnonymously) {
    const int port = Serve();
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");
    const std::string server = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(x_->OpenURL(("ftp://user:secret@" + server + "/screw.step").c_str()))
        << x_->lastDownloadMessage;
    EXPECT_EQ(x_->lastDownloadResult, 1);
    std::vector<std::string> docs = x_->DocumentPaths(x_->CurrentFrame());
    // Fatal on a mismatch, because docs[0] is read next.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(fs::path(docs[0]).filename(), "screw.step");
    EXPECT_EQ(at::Read(docs[0]), at::Read(root_ / "screw.step"));
    // An FTP address is no document address for the markup fetch.
    EXPECT_TRUE(x_->documentURL.empty());

    ASSERT_TRUE(x_->OpenURLEx(("ftp://" + server + "/screw.step").c_str(), 0, 1, 0, 0))
        << x_->lastDownloadMessage;
    // One frame from each open; the failures below must leave this count at 2.
    EXPECT_EQ(x_->Frames().size(), 2u);

    // Failures are false, with the reason; nothing new is opened.
    struct Case {
        const char* name;
        std::string url;
        std::size_t limit;
        // An empty reason is found in any message, so those rows rely on the check that the
        // message is not empty.
        const char* reason;
    } cases[] = {
        {"missing", "ftp://" + server + "/none.step", 256u << 20, ""},
        {"wrong password", "ftp://user:wrong@" + server + "/screw.step", 256u << 20, ""},
        {"past the limit", "ftp://" + server + "/screw.step", 1000, "larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        // Set on every pass because the control is shared; 256u << 20 is 268435456 bytes, while
        // the last row allows 1000.
        x_->downloadLimit = c.limit;
        EXPECT_FALSE(x_->OpenURL(c.url.c_str())) << c.name;
        // The successful open left 1 here, so 0 shows that the failure was recorded.
        EXPECT_EQ(x_->lastDownloadResult, 0) << c.name;
        EXPECT_NE(x_->lastDownloadMessage.find(c.reason), std::string::npos)
            << c.name << ": " << x_->lastDownloadMessage;
        EXPECT_FALSE(x_->lastDownloadMessage.empty()) << c.name;
        EXPECT_EQ(x_->Frames().size(), 2u) << c.name;
    }
}

} // namespace
