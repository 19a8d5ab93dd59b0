// The program as it ships (build/bin/dravelin, its own start-up, no test
// switches), started on a virtual X display of the test's own and used as
// assistive technology uses it: through the accessibility bus of a session
// bus the test starts, with the display's own mouse and keys. What opened is
// what the user sees: the document windows, the boxes, the screen's pixels.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Atspi.h"
#include "BusDaemon.h"
#include "x/Xvfb.h"
#include "dvtestkit/PeerProgram.h"

namespace {

namespace fs = std::filesystem;

bool Until(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void Pump(int ms) {
    Until([] { return false; }, ms);
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// One X server and one session bus for the test process; the program's
// folders (settings, instance socket, scratch) are the test's.
class Session : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "dravelin_shipped_tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        // A folder of its own beside the tests' common one, which other tests
        // fill with thousands of entries the file pane would list.
        root = fs::path(DV_TEST_TMP).parent_path() / "shipped-tests" / std::to_string(getpid());
        fs::remove_all(root);
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        display = xt::StartXvfb(&server_);
        if (display.empty())
            return;
        // The accessibility bus is started by the session bus and finds the
        // display and its folder in this environment.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        bus = std::make_unique<at::BusDaemon>();
    }
    void TearDown() override {
        bus.reset();
        xt::StopXvfb(server_);
        if (::testing::UnitTest::GetInstance()->Passed())
            fs::remove_all(root);
    }
    bool Ready() const { return !display.empty() && bus && !bus->Address().empty(); }

    fs::path root;
    std::string display;
    std::unique_ptr<at::BusDaemon> bus;

private:
    pid_t server_ = -1;
};

Session* gSession = static_cast<Session*>(::testing::AddGlobalTestEnvironment(new Session));

// Red and green pixels of a picture.
struct Colours {
    int red = 0;
    int green = 0;
};
Colours Count(const QImage& image) {
    Colours c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60)
                ++c.red;
            if (p.green() > 200 && p.red() < 60 && p.blue() < 60)
                ++c.green;
        }
    return c;
}

// A web page with a picture of its own (red), a picture and a style sheet
// of a server, and a script that would paint the page green and ask that
// server too.
void WritePage(const fs::path& folder, int port) {
    QImage red(240, 160, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(QString::fromStdString((folder / "red.png").string()));
    const std::string remote = "http://127.0.0.1:" + std::to_string(port);
    Write(folder / "page.html",
          "<html><head><title>A page</title><link rel=stylesheet href='" + remote +
              "/style.css'></head><body style='background:white'><h1>A page</h1>"
              "<img src='red.png'><img src='" +
              remote +
              "/remote.png'><script>document.body.style.background = 'rgb(0,255,0)';"
              "new Image().src = '" +
              remote + "/script.png';</script></body></html>");
}

class Shipped : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gSession->Ready())
            GTEST_FAIL() << "no X server (Xvfb) or no session bus (dbus-daemon) here";
        dir_ = gSession->root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "tmp");
        a11y_ = std::make_unique<xs::Atspi>(gSession->bus->Address());
        ASSERT_TRUE(a11y_->Connected()) << "no accessibility bus (at-spi2-core)";
        // Whatever asks a server on the loopback for a page's parts is seen.
        ASSERT_TRUE(watch_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&watch_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = watch_.nextPendingConnection()) {
                ++requests_;
                s->close();
                s->deleteLater();
            }
        });
    }
    void TearDown() override {
        if (program_) {
            if (program_->state() != QProcess::NotRunning) {
                // As the user ends it: File > Exit.
                const xs::Node exit = a11y_->Find(App(), "menu item", "Exit");
                if (exit.Valid())
                    a11y_->Act(exit);
                if (!Until([this] { return program_->state() == QProcess::NotRunning; }, 60000)) {
                    ADD_FAILURE() << "the program did not end by File > Exit; boxes:\n"
                                  << Boxes() << "\n"
                                  << Tree();
                    program_->kill();
                    program_->waitForFinished(10000);
                }
            }
            EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit)
                << "the program crashed; its output:\n"
                << Output();
            delete program_;
        }
        a11y_.reset();
    }

    // The program started with the arguments, up to its main window.
    void Start(const QStringList& args) {
        program_ = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DRAVELIN_TEST_OPTIONS", "DRAVELIN_TEST_MODULES",
                                 "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("DISPLAY", QString::fromStdString(gSession->display));
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(gSession->bus->Address()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir_ / "config").string()));
        env.insert("XDG_RUNTIME_DIR",
                   QString::fromStdString((gSession->root / "runtime").string()));
        env.insert("TMPDIR", QString::fromStdString((dir_ / "tmp").string()));
        // Qt's accessibility bridge on, as a screen reader turns it on.
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        // No print system: nothing reaches a printer of the machine.
        env.insert("CUPS_SERVER", QString::fromStdString((dir_ / "no-cups.sock").string()));
        program_->setProcessEnvironment(env);
        program_->setWorkingDirectory(QString::fromStdString(dir_.string()));
        program_->setProcessChannelMode(QProcess::MergedChannels);
        program_->start(QString::fromUtf8(DV_APP_DIR "/dravelin"), args);
        ASSERT_TRUE(program_->waitForStarted(30000));
        ASSERT_TRUE(Await("frame", "Dravelin", 60000).Valid())
            << "the main window never showed; the program said:\n"
            << Output();
    }
    xs::Node App() { return a11y_->Application("dravelin"); }
    std::string Output() {
        if (program_)
            output_ += program_->readAll().toStdString();
        return output_;
    }
    // The names of the document windows: the frames of the main window's
    // layered pane.
    std::vector<std::string> Windows() {
        std::vector<std::string> out;
        const xs::Node main = a11y_->Find(App(), "frame", "Dravelin");
        for (const xs::Node& c : a11y_->Children(main))
            if (a11y_->Role(c) == "layered pane")
                for (const xs::Node& w : a11y_->Children(c))
                    if (a11y_->Role(w) == "frame")
                        out.push_back(a11y_->Name(w).toStdString());
        return out;
    }
    bool WindowOpens(const std::string& name, int ms) {
        return Until(
            [&] {
                for (const std::string& w : Windows())
                    if (w.find(name) != std::string::npos)
                        return true;
                return false;
            },
            ms);
    }
    // The texts of the boxes that show; empty when none does.
    std::string Boxes() {
        std::string out;
        for (const QString role : {"alert", "dialog"}) {
            std::vector<xs::Node> boxes;
            a11y_->Walk(
                App(), [&](const xs::Node& n) { return a11y_->Role(n) == role; }, boxes);
            for (const xs::Node& box : boxes)
                for (const std::string& text : a11y_->Names(box, "label"))
                    if (!text.empty())
                        out += text + "\n";
        }
        return out;
    }
    // The screen as the user sees it.
    QImage Screen() {
        const fs::path shot = dir_ / "screen.png";
        fs::remove(shot);
        QProcess p;
        p.start("import", {"-display", QString::fromStdString(gSession->display), "-window", "root",
                           QString::fromStdString(shot.string())});
        if (!p.waitForFinished(60000))
            return {};
        return QImage(QString::fromStdString(shot.string()));
    }
    std::string Tree() { return a11y_->Dump(App()); }
    // Where the document window of that name shows; empty when it does not.
    QRect WindowArea(const std::string& name) {
        const xs::Node main = a11y_->Find(App(), "frame", "Dravelin");
        for (const xs::Node& c : a11y_->Children(main))
            if (a11y_->Role(c) == "layered pane")
                for (const xs::Node& w : a11y_->Children(c))
                    if (a11y_->Role(w) == "frame" &&
                        a11y_->Name(w).toStdString().find(name) != std::string::npos)
                        return a11y_->Extents(w);
        return {};
    }
    // How many pixels of the document window of that name are of a kind,
    // once at least that many show (or after a minute).
    int PixelsShown(const std::string& window, const std::function<bool(const QColor&)>& kind,
                    int atLeast) {
        int seen = 0;
        Until(
            [&] {
                const QImage screen = Screen();
                const QRect area = WindowArea(window).intersected(screen.rect());
                seen = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        seen += kind(screen.pixelColor(x, y)) ? 1 : 0;
                return seen >= atLeast;
            },
            60000);
        return seen;
    }
    // The page drawn with its own picture, its script not run and nothing
    // asked of a server.
    void ExpectThePageAsADocument() {
        Colours seen;
        Until(
            [&] {
                seen = Count(Screen());
                return seen.red >= 240 * 160 / 2;
            },
            60000);
        EXPECT_GE(seen.red, 240 * 160 / 2) << "the page's own picture is on the screen";
        EXPECT_EQ(seen.green, 0) << "the page's script ran";
        Pump(1000);
        EXPECT_EQ(requests_, 0) << "the page asked a server for its parts";
    }
    // The first node of that role and name once it shows (on the screen,
    // when onScreen), within ms; invalid when it never did.
    xs::Node Await(const QString& role, const QString& name, int ms, bool onScreen = false) {
        xs::Node found;
        Until(
            [&] {
                found = a11y_->Find(App(), role, name);
                return found.Valid() && (!onScreen || a11y_->Extents(found).width() > 0);
            },
            ms);
        return found;
    }

    // The folder chosen in the FILE pane's tree as a keyboard user does:
    // the root clicked, then each part typed and opened with the right
    // arrow key.
    bool ChooseFolder(const fs::path& folder) {
        std::vector<xs::Node> roots;
        a11y_->Walk(
            App(),
            [&](const xs::Node& n) {
                return a11y_->Role(n) == "tree item" && a11y_->Name(n) == "/";
            },
            roots);
        if (roots.empty() || !a11y_->Mouse(roots.front(), "b1c"))
            return false;
        Pump(500);
        for (const fs::path& part : folder.relative_path()) {
            a11y_->Key(0xff53); // Right: the folder opens
            Pump(700);
            for (const QChar c : QString::fromStdString(part.string()))
                a11y_->Key(int(c.unicode()));
            Pump(700);
        }
        return true;
    }
    // The file in the FILE pane's list, double-clicked.
    bool DoubleClickFile(const std::string& name) {
        xs::Node row;
        Until(
            [&] {
                std::vector<xs::Node> rows;
                a11y_->Walk(
                    App(),
                    [&](const xs::Node& n) {
                        return a11y_->Role(n) == "tree item" &&
                               a11y_->Name(n).toStdString() == name;
                    },
                    rows);
                row = rows.empty() ? xs::Node{} : rows.front();
                return row.Valid();
            },
            20000);
        return row.Valid() && a11y_->Mouse(row, "b1d");
    }

    fs::path dir_;
    std::unique_ptr<xs::Atspi> a11y_;
    QProcess* program_ = nullptr;
    std::string output_;
    QTcpServer watch_;
    int requests_ = 0;
};

// LibreOffice writes the office documents of the test.
bool WriteOfficeDocuments(const fs::path& folder) {
    Write(folder / "letter.txt", "A letter\n\nWritten by the office suite for the viewer.\n");
    for (const char* format : {"odt", "docx"}) {
        dvtest::PeerResult r = dvtest::RunPeer(
            {"soffice", "--headless", "--norestore",
             "-env:UserInstallation=file://" + (folder / "office-profile").string(), "--convert-to",
             format, "--outdir", folder.string(), (folder / "letter.txt").string()});
        if (!r.ran || r.status != 0)
            return false;
    }
    fs::remove(folder / "letter.txt");
    return fs::exists(folder / "letter.odt") && fs::exists(folder / "letter.docx");
}

TEST_F(Shipped, TheFilePaneOpensAModelAPageAndOfficeDocumentsByADoubleClick) {
    DV_NEED_PEER(dvtest::HavePeer("soffice"), "LibreOffice (soffice)");
    const fs::path folder = dir_ / "documents";
    fs::create_directories(folder);
    Write(folder / "model.stl", "solid part\n facet normal 0 0 1\n  outer loop\n"
                                "   vertex 0 0 0\n   vertex 40 0 0\n   vertex 0 30 0\n"
                                "  endloop\n endfacet\nendsolid part\n");
    WritePage(folder, watch_.serverPort());
    ASSERT_TRUE(WriteOfficeDocuments(folder));

    Start({});
    ASSERT_TRUE(ChooseFolder(folder)) << Tree();
    struct Step {
        const char* file;
        int ms;
    };
    for (const Step& step : {Step{"model.stl", 60000}, Step{"page.html", 60000},
                             Step{"letter.odt", 120000}, Step{"letter.docx", 120000}}) {
        SCOPED_TRACE(step.file);
        ASSERT_TRUE(DoubleClickFile(step.file)) << Tree();
        EXPECT_TRUE(WindowOpens(step.file, step.ms))
            << "no window for it; windows:\n"
            << ::testing::PrintToString(Windows()) << "\nboxes:\n"
            << Boxes() << "\nthe program said:\n"
            << Output();
        EXPECT_EQ(Boxes(), "");
        if (std::string(step.file) == "page.html")
            ExpectThePageAsADocument();
    }
}

// Tools > Scanner > Acquire opens the page of SANE's test scanner, the only
// device of a configuration of the test's, in a view; Help > Help Topics
// the help's contents page (its heading a blue band) in a window of its own.
TEST_F(Shipped, AScannedPageOpensInAViewAndHelpShowsItsPage) {
    fs::create_directories(dir_ / "sane");
    Write(dir_ / "sane" / "dll.conf", "test\n");
    // Its colour pattern: stripes of red, green, blue and their mixes.
    Write(dir_ / "sane" / "test.conf",
          "number_of_devices 1\nmode Color\ndepth 8\ntest-picture \"Color pattern\"\n");
    setenv("SANE_CONFIG_DIR", (dir_ / "sane").c_str(), 1);
    Start({});
    unsetenv("SANE_CONFIG_DIR");
    const xs::Node acquire = Await("menu item", "Acquire", 30000);
    ASSERT_TRUE(acquire.Valid()) << Tree();
    ASSERT_TRUE(a11y_->Act(acquire));
    EXPECT_TRUE(WindowOpens(".png", 60000)) << ::testing::PrintToString(Windows()) << "\nboxes:\n"
                                            << Boxes() << "\nthe program said:\n"
                                            << Output();
    EXPECT_EQ(Boxes(), "");
    // Its red and green stripes are on the screen.
    const int red = PixelsShown(
        ".png", [](const QColor& p) { return p.red() > 200 && p.green() < 60 && p.blue() < 60; },
        500);
    const int green = PixelsShown(
        ".png", [](const QColor& p) { return p.green() > 200 && p.red() < 60 && p.blue() < 60; },
        500);
    EXPECT_GE(red, 500) << "the scanned page is on the screen";
    EXPECT_GE(green, 500) << "the scanned page is on the screen";

    const xs::Node help = Await("menu item", "Help Topics", 30000);
    ASSERT_TRUE(help.Valid()) << Tree();
    ASSERT_TRUE(a11y_->Act(help));
    EXPECT_TRUE(WindowOpens("Dravelin.html", 60000))
        << ::testing::PrintToString(Windows()) << "\nboxes:\n"
        << Boxes() << "\nthe program said:\n"
        << Output();
    const int blue = PixelsShown(
        "Dravelin.html",
        [](const QColor& p) {
            return p.blue() > 170 && p.red() < 40 && p.green() > 50 && p.green() < 110;
        },
        2000);
    EXPECT_GE(blue, 2000) << "the contents page's heading is on the screen";
    EXPECT_EQ(Boxes(), "");
    // The scanned page is new: ending asks whether to keep it, and No
    // lets the program end.
    const xs::Node exit = a11y_->Find(App(), "menu item", "Exit");
    ASSERT_TRUE(exit.Valid());
    a11y_->Act(exit);
    const xs::Node no = Await("push button", "No", 30000, true);
    EXPECT_TRUE(no.Valid()) << Boxes();
    if (no.Valid())
        a11y_->Act(no);
}

// The tests' FTP server (plain) over the folder; its port, 0 when it
// cannot run here.
int ServeFtp(QProcess& server, const fs::path& root, const fs::path& dir) {
    dvtest::PeerResult probe = dvtest::RunPeer({"/usr/bin/python3", "-c", "import pyftpdlib"});
    if (!probe.ran || probe.status != 0)
        return 0;
    const fs::path ready = dir / "ftp-port";
    server.setStandardOutputFile(QString::fromStdString((dir / "ftp.log").string()));
    server.setStandardErrorFile(QString::fromStdString((dir / "ftp.log").string()),
                                QIODevice::Append);
    server.start("/usr/bin/python3",
                 {QString::fromUtf8(DV_SOURCE_DIR "/app/frames/tests/ftp/serve.py"),
                  QString::fromStdString(root.string()), "plain",
                  QString::fromStdString(ready.string())});
    if (!Until([&] { return fs::exists(ready) && fs::file_size(ready) > 0; }, 120000))
        return 0;
    return std::atoi(
        std::string(std::istreambuf_iterator<char>(std::ifstream(ready).rdbuf()), {}).c_str());
}

TEST_F(Shipped, TheFtpPaneOpensADownloadedModelWhenTheUserSaysYes) {
    const fs::path served = dir_ / "served";
    fs::create_directories(served);
    Write(served / "part.stl", "solid part\n facet normal 0 0 1\n  outer loop\n"
                               "   vertex 0 0 0\n   vertex 40 0 0\n   vertex 0 30 0\n"
                               "  endloop\n endfacet\nendsolid part\n");
    QProcess server;
    const int port = ServeFtp(server, served, dir_);
    DV_NEED_PEER(port > 0, "pyftpdlib (python3-pyftpdlib)");

    Start({});
    const xs::Node tab = a11y_->Find(App(), "page tab", "FTP");
    ASSERT_TRUE(tab.Valid()) << Tree();
    ASSERT_TRUE(a11y_->Mouse(tab, "b1c"));
    const xs::Node sites = Await("tree item", "Ftp", 20000, true);
    ASSERT_TRUE(sites.Valid()) << Tree();
    // A new site, as the empty list offers it on a double click.
    ASSERT_TRUE(a11y_->Mouse(sites, "b1d"));
    const xs::Node dialog = Await("dialog", "FTP Site", 20000);
    ASSERT_TRUE(dialog.Valid()) << Tree();
    ASSERT_TRUE(a11y_->Type(a11y_->Find(dialog, "text", "Name:"), "loopback"));
    ASSERT_TRUE(a11y_->Type(a11y_->Find(dialog, "text", "Host:"), "127.0.0.1"));
    ASSERT_TRUE(a11y_->Type(a11y_->Find(dialog, "text", "Port:"), QString::number(port)));
    ASSERT_TRUE(a11y_->Act(a11y_->Find(dialog, "check box", "Anonymous")));
    ASSERT_TRUE(a11y_->Act(a11y_->Find(dialog, "check box", "TLS")));
    ASSERT_TRUE(a11y_->Act(a11y_->Find(dialog, "push button", "OK")));

    // The file, double-clicked, comes down; the user is asked and says Yes.
    const xs::Node row = Await("cell", "part.stl", 60000, true);
    ASSERT_TRUE(row.Valid()) << Boxes() << Tree();
    ASSERT_TRUE(a11y_->Mouse(row, "b1d"));
    const xs::Node yes = Await("push button", "Yes", 60000);
    ASSERT_TRUE(yes.Valid()) << Boxes() << Tree();
    EXPECT_NE(Boxes().find("part.stl"), std::string::npos)
        << "the question names the file: " << Boxes();
    ASSERT_TRUE(a11y_->Act(yes));
    EXPECT_TRUE(WindowOpens("part.stl", 60000))
        << "no window for it; windows:\n"
        << ::testing::PrintToString(Windows()) << "\nboxes:\n"
        << Boxes() << "\nthe program said:\n"
        << Output();
    EXPECT_EQ(Boxes(), "");
    server.kill();
    server.waitForFinished(30000);
}

TEST_F(Shipped, APageNamedOnTheCommandLineIsDrawnWithoutItsScript) {
    WritePage(dir_, watch_.serverPort());
    Start({QString::fromStdString((dir_ / "page.html").string())});
    EXPECT_TRUE(WindowOpens("page.html", 60000)) << Tree() << Output();
    ExpectThePageAsADocument();
    EXPECT_EQ(Boxes(), "");
}

} // namespace
