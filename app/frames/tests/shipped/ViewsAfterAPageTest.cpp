// The program as it ships, on a virtual X display of the test's own, with
// models and web pages in one session: what its 3D windows show on the
// screen and on paper after a page was shown, and a long load the user
// stops with Esc. Files are handed over as a second start of the program
// hands them to the first.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

// The condition is tried at least once, and the clock is read only after it fails, so a slow
// condition can overrun ms. Running events between tries is what lets QProcess notice output and
// exits: without it, the waits on state() in this file would run to their end.
bool Until(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(20);
    }
    return true;
}

void Copy(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // copy_file carries the source's permission bits along, so a read-only original would give a
    // read-only copy. The copy is made readable and writable for its owner whatever the source
    // was.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

// One X server and one session bus for the test process.
class Session : public ::testing::Environment {
public:
    void SetUp() override {
        // QCoreApplication keeps references to argc and argv for as long as it lives, which is
        // longer than this call, hence the statics.
        static int argc = 1;
        static char name[] = "dravelin_shipped_views_tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        // The process id keeps test processes that run side by side apart; remove_all then clears
        // what an earlier process with the same id left.
        root = fs::path(DV_TEST_TMP).parent_path() / "shipped-views" / std::to_string(getpid());
        fs::remove_all(root);
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        display = xt::StartXvfb(&server_);
        // Leaving here keeps bus null, so Ready() is false and each test fails in its own SetUp
        // with a message.
        if (display.empty())
            return;
        // Both variables must be set before the bus daemon starts, because it and what it starts
        // take their environment from this process.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        bus = std::make_unique<at::BusDaemon>();
    }
    void TearDown() override {
        // The bus goes before the display it was started with. The folder is removed only if all
        // tests passed; after a failure its files stay for a look.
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

// Registered during static initialisation, because googletest must know its environments before
// the tests run. Googletest owns the object and deletes it, so this pointer must not be. The
// fields are filled only once SetUp has run.
Session* gSession = static_cast<Session*>(::testing::AddGlobalTestEnvironment(new Session));

// What a rectangle of the screen shows: its most common colour (the
// ground), how much of it is black, and how much is neither (the drawing).
struct Picture {
    long pixels = 0;
    long black = 0;
    long drawn = 0;
    QRgb ground = 0;
};
// Counts each colour, then makes two passes: the first finds the ground and the black, the second
// sums the rest, which needs the final ground. A null screenshot or a rectangle off the screen
// gives zero pixels, which callers have to test for.
Picture Look(const QImage& screen, const QRect& r) {
    Picture p;
    std::map<QRgb, long> counts;
    const QRect box = r.intersected(screen.rect());
    // Alpha is forced to opaque so that one colour has one key. It also keeps every counted key
    // different from the initial ground of 0.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[screen.pixel(x, y) | 0xFF000000u];
    for (const auto& [colour, n] : counts) {
        p.pixels += n;
        // On the first turn counts[0] adds an entry of zero, so the first colour becomes the
        // ground. Inserting into a std::map leaves the running iteration valid, and the added
        // entry contributes nothing to the sums. Of two equally common colours the one with the
        // lower value stays.
        if (n > counts[p.ground])
            p.ground = colour;
        if (qRed(colour) < 16 && qGreen(colour) < 16 && qBlue(colour) < 16)
            p.black += n;
    }
    for (const auto& [colour, n] : counts)
        if (colour != p.ground && !(qRed(colour) < 16 && qGreen(colour) < 16 && qBlue(colour) < 16))
            p.drawn += n;
    return p;
}
std::string Describe(const Picture& p) {
    return std::to_string(p.pixels) + " pixels, " + std::to_string(p.black) + " black, " +
           std::to_string(p.drawn) + " drawn over the ground " +
           QColor(p.ground).name().toStdString();
}

// Each test has its own folder, accessibility connection and program, while the display, the
// session bus and the runtime folder are shared through gSession. A test calls Start first;
// HandOver and StartSecond need that first program running. Helpers that use ASSERT macros must
// return void, and a failure in them leaves the helper, not the test.
class ShippedViews : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test's body, but TearDown still runs, which is why it
        // checks program_ before using it.
        if (!gSession->Ready())
            GTEST_FAIL() << "no X server (Xvfb) or no session bus (dbus-daemon) here";
        dir_ = gSession->root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "files");
        a11y_ = std::make_unique<xs::Atspi>(gSession->bus->Address());
        ASSERT_TRUE(a11y_->Connected()) << "no accessibility bus (at-spi2-core)";
    }
    void TearDown() override {
        if (program_) {
            if (program_->state() != QProcess::NotRunning) {
                // A message left open is answered first, as the user would.
                for (int i = 0; i < 3; ++i) {
                    std::vector<xs::Node> boxes;
                    a11y_->Walk(
                        App(), [&](const xs::Node& n) { return a11y_->Role(n) == "alert message"; },
                        boxes);
                    const xs::Node ok = boxes.empty()
                                            ? xs::Node{}
                                            : a11y_->Find(boxes.front(), "push button", "OK");
                    if (!ok.Valid() || !a11y_->Act(ok))
                        break;
                }
                const xs::Node exit = a11y_->Find(App(), "menu item", "Exit");
                if (exit.Valid())
                    a11y_->Act(exit);
                if (!Until([this] { return program_->state() == QProcess::NotRunning; }, 60000)) {
                    ADD_FAILURE() << "the program did not end by File > Exit; boxes:\n" << Boxes();
                    // A killed program has the exit status CrashExit, so the check below reports
                    // it as well.
                    program_->kill();
                    program_->waitForFinished(10000);
                }
            }
            // This also covers a program that ended by itself during the test. Output() reads from
            // program_, so it has to come before the delete.
            EXPECT_EQ(program_->exitStatus(), QProcess::NormalExit)
                << "the program crashed; its output:\n"
                << Output();
            delete program_;
        }
        a11y_.reset();
    }

    // The program's environment: the test's display, bus and folders, no
    // test switches, no print system.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With one of the last two set, Qt could choose another platform than the X display the
        // test looks at.
        for (const char* name : {"DRAVELIN_TEST_OPTIONS", "DRAVELIN_TEST_MODULES",
                                 "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("DISPLAY", QString::fromStdString(gSession->display));
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(gSession->bus->Address()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir_ / "config").string()));
        env.insert("XDG_RUNTIME_DIR",
                   QString::fromStdString((gSession->root / "runtime").string()));
        env.insert("TMPDIR", QString::fromStdString((dir_ / "tmp").string()));
        // Turns Qt's accessibility bridge on with no screen reader present; the tests find every
        // window and menu item through it.
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        // Nothing creates this socket, so no printer is found; the printing test relies on that to
        // get a PDF file.
        env.insert("CUPS_SERVER", QString::fromStdString((dir_ / "no-cups.sock").string()));
        return env;
    }
    void Start(const fs::path& file = {}) {
        program_ = new QProcess;
        program_->setProcessEnvironment(Environment());
        program_->setWorkingDirectory(QString::fromStdString(dir_.string()));
        program_->setProcessChannelMode(QProcess::MergedChannels);
        QStringList args;
        if (!file.empty())
            args << QString::fromStdString(file.string());
        program_->start(QString::fromUtf8(DV_APP_DIR "/dravelin"), args);
        ASSERT_TRUE(program_->waitForStarted(30000));
        // A started process is not yet one that can be asked anything: the main window in the
        // accessibility tree is the sign that it is up.
        ASSERT_TRUE(
            Until([this] { return a11y_->Find(App(), "frame", "Dravelin").Valid(); }, 60000))
            << "the main window never showed; the program said:\n"
            << Output();
    }
    // The file handed to the running program by a second start of it.
    void HandOver(const fs::path& file) {
        QProcess second;
        StartSecond(second, file);
        ASSERT_TRUE(Until([&] { return second.state() == QProcess::NotRunning; }, 120000))
            << "the second start did not hand the file over";
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    }
    // Uses the same environment and folders as Start, so that the second start meets the first.
    // The caller owns the process and may go on while it runs, as the Esc test does.
    void StartSecond(QProcess& second, const fs::path& file) {
        second.setProcessEnvironment(Environment());
        second.setWorkingDirectory(QString::fromStdString(dir_.string()));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QString::fromUtf8(DV_APP_DIR "/dravelin"),
                     {QString::fromStdString(file.string())});
        ASSERT_TRUE(second.waitForStarted(30000));
    }
    xs::Node App() { return a11y_->Application("dravelin"); }
    // readAll empties the process's buffer, so the text is gathered in output_ and each call
    // returns everything said so far.
    std::string Output() {
        if (program_)
            output_ += program_->readAll().toStdString();
        return output_;
    }
    // The document windows: the frames of the main window's layered pane.
    std::vector<xs::Node> Windows() {
        std::vector<xs::Node> out;
        const xs::Node main = a11y_->Find(App(), "frame", "Dravelin");
        for (const xs::Node& c : a11y_->Children(main))
            if (a11y_->Role(c) == "layered pane")
                for (const xs::Node& w : a11y_->Children(c))
                    if (a11y_->Role(w) == "frame")
                        out.push_back(w);
        return out;
    }
    // Matches part of a title, so a file name is enough; the first match wins. The tree is read
    // anew on each call, which lets WindowOpens poll it.
    xs::Node Window(const std::string& name) {
        for (const xs::Node& w : Windows())
            if (a11y_->Name(w).toStdString().find(name) != std::string::npos)
                return w;
        return {};
    }
    bool WindowOpens(const std::string& name, int ms) {
        return Until([&] { return Window(name).Valid(); }, ms);
    }
    // One line for each label with text, empty when there is none. The role "dialog" takes in a
    // progress window too, so text here does not by itself mean that a message was shown.
    std::string Boxes() {
        std::string out;
        for (const QString role : {"alert message", "alert", "dialog"}) {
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
    bool Menu(const QString& item) {
        const xs::Node n = a11y_->Find(App(), "menu item", item);
        return n.Valid() && a11y_->Act(n);
    }
    QImage Screen() {
        const fs::path shot = dir_ / "screen.png";
        // With the old file gone, a failed capture gives a null image and not the previous
        // picture. Look then counts no pixels, and a polling caller tries again.
        fs::remove(shot);
        QProcess p;
        p.start("import", {"-display", QString::fromStdString(gSession->display), "-window", "root",
                           QString::fromStdString(shot.string())});
        if (!p.waitForFinished(60000))
            return {};
        return QImage(QString::fromStdString(shot.string()));
    }
    // The drawing area of a document window: its largest part of nothing
    // else (the view; the bars, tabs and trees hold parts of their own).
    QRect ViewArea(const xs::Node& window) {
        QRect best;
        std::vector<xs::Node> parts;
        a11y_->Walk(
            window,
            [&](const xs::Node& n) {
                return a11y_->Role(n) == "filler" && a11y_->Children(n).empty();
            },
            parts);
        for (const xs::Node& n : parts) {
            const QRect r = a11y_->Extents(n);
            // Both sides must exceed 40 pixels, so a bar of 500 by 40 is passed over however long
            // it is. Without any candidate the result is an empty rectangle, which
            // ExpectModelsShown rejects.
            if (r.width() > 40 && r.height() > 40 &&
                r.width() * r.height() > best.width() * best.height())
                best = r;
        }
        return best;
    }
    // Each named window's drawing shows its model: drawn over a ground,
    // not black, within the time a draw takes.
    void ExpectModelsShown(const std::vector<std::string>& names, const char* when) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(when) + ": " + name);
            const xs::Node w = Window(name);
            ASSERT_TRUE(w.Valid()) << a11y_->Dump(App());
            const QRect area = ViewArea(w);
            ASSERT_GT(area.width(), 0) << a11y_->Dump(w);
            Picture seen;
            const bool shown = Until(
                [&] {
                    seen = Look(Screen(), area);
                    // For an area of 400 by 300, 120000 pixels, fewer than 60000 may be black and
                    // more than 6000 must be drawn. Until repeats the capture, as the first ones
                    // may precede the drawing.
                    return seen.pixels > 0 && seen.black < seen.pixels / 2 &&
                           seen.drawn > seen.pixels / 20;
                },
                60000);
            EXPECT_TRUE(shown) << Describe(seen) << "\nthe program said:\n" << Output();
        }
    }

    fs::path dir_;
    std::unique_ptr<xs::Atspi> a11y_;
    QProcess* program_ = nullptr;
    std::string output_;
};

// The ink of a printed page's middle (between its header and footer): the
// share of its pixels that are not white, read by poppler.
double MiddleInk(const fs::path& pdf, std::string* why) {
    const fs::path prefix = pdf.parent_path() / "page";
    dvtest::PeerResult r = dvtest::RunPeer(
        {"pdftoppm", "-r", "40", "-f", "1", "-l", "1", "-png", pdf.string(), prefix.string()});
    if (!r.ran || r.status != 0) {
        *why = "pdftoppm could not read it: " + r.out;
        return 0;
    }
    QImage page;
    // pdftoppm pads the page number with zeros to suit the document's page count, so the name
    // varies.
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png"})
        if (page.load(QString::fromStdString((pdf.parent_path() / name).string())))
            break;
    if (page.isNull()) {
        *why = "pdftoppm wrote no page";
        return 0;
    }
    long ink = 0, all = 0;
    // An A4 page is about 331 by 468 pixels here, so rows 93 to 373 count. A pixel is ink when any
    // channel is below 200, which leaves out white and light grey.
    for (int y = page.height() / 5; y < page.height() * 4 / 5; ++y)
        for (int x = 0; x < page.width(); ++x, ++all) {
            const QRgb p = page.pixel(x, y);
            if (qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200)
                ++ink;
        }
    return all ? double(ink) / double(all) : 0;
}

TEST_F(ShippedViews, ModelsBeforeAndAfterAPageAreDrawnAndPrinted) {
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "poppler (pdftoppm)");
    const fs::path files = dir_ / "files";
    Copy(DV_DATA_DIR "/sat/cube-v700.sat", files / "cube-v700.sat");
    Copy(DV_DATA_DIR "/step/screw.step", files / "screw.step");
    std::ofstream(files / "page.html")
        << "<html><head><title>A page</title></head><body><h1>A page</h1>"
           "<p>Between two models.</p></body></html>";

    Start(files / "cube-v700.sat");
    ASSERT_TRUE(WindowOpens("cube-v700.sat", 60000)) << Output();
    ExpectModelsShown({"cube-v700.sat"}, "before the page");

    HandOver(files / "page.html");
    ASSERT_TRUE(WindowOpens("page.html", 60000)) << Boxes() << Output();
    HandOver(files / "screw.step");
    ASSERT_TRUE(WindowOpens("screw.step", 60000)) << Boxes() << Output();
    ExpectModelsShown({"screw.step"}, "after the page");
    // Tiling puts the two windows side by side, so that both drawings can be judged from one
    // screen.
    ASSERT_TRUE(Menu("Tile"));
    ExpectModelsShown({"cube-v700.sat", "screw.step"}, "tiled after the page");

    // The screw's window is the active one: printed where no printer is, it
    // goes to a PDF file in the working folder.
    std::vector<fs::path> before;
    // Listed before printing, so that only a PDF that appears afterwards is taken for the printed
    // one.
    for (const auto& e : fs::directory_iterator(dir_))
        before.push_back(e.path());
    ASSERT_TRUE(Menu("Print Without Asking"));
    fs::path pdf;
    Until(
        [&] {
            // A file that exists but is still empty does not count yet. A box ends the wait early,
            // since the program is then telling or asking something; the assertion below decides
            // by the file alone.
            for (const auto& e : fs::directory_iterator(dir_))
                if (e.path().extension() == ".pdf" &&
                    std::find(before.begin(), before.end(), e.path()) == before.end() &&
                    fs::file_size(e.path()) > 0)
                    pdf = e.path();
            return !pdf.empty() || !Boxes().empty();
        },
        120000);
    ASSERT_FALSE(pdf.empty()) << "no PDF written; boxes:\n" << Boxes() << Output();
    std::string why;
    const double ink = MiddleInk(pdf, &why);
    EXPECT_GT(ink, 0.01) << pdf << " holds no picture of the part; " << why;
}

// A world whose every level uses the one below twice, side by side: 2^levels
// boxes, which take a while to mesh.
void WriteLevelledWorld(const fs::path& path, int levels) {
    std::ofstream out(path);
    out << "#VRML V2.0 utf8\nDEF L0 Shape { geometry Box { size 1 1 1 } }\n";
    for (int k = 1; k <= levels; ++k) {
        const int d = 1 << ((k + 1) / 2);
        out << "DEF L" << k << " Group { children [ USE L" << k - 1 << " Transform { translation "
            << (k % 2 ? d : 0) << " " << (k % 2 ? 0 : d) << " 0 children USE L" << k - 1
            << " } ] }\n";
    }
}

TEST_F(ShippedViews, EscStopsALongLoadAndTheLoadSaysWhatItLeftOut) {
    const fs::path world = dir_ / "files" / "levels.wrl";
    WriteLevelledWorld(world, 18);
    Start();
    QProcess second;
    // HandOver would wait for the second start to end, but this test has to act while the load is
    // still under way.
    StartSecond(second, world);

    // The progress window with its Cancel shows while the world loads; Esc
    // then. The program answers between steps of the load: few questions.
    auto loading = [&] {
        for (const xs::Node& w : a11y_->Children(App()))
            if (a11y_->Role(w) == "dialog") {
                const xs::Node cancel = a11y_->Find(w, "push button", "Cancel");
                // A node can be in the tree without showing; a width above zero tells that the
                // button is on the screen.
                if (cancel.Valid() && a11y_->Extents(cancel).width() > 0)
                    return true;
            }
        return false;
    };
    const bool seen = Until(loading, 120000);
    ASSERT_TRUE(seen) << "no progress window while the world loaded; windows and boxes:\n"
                      << a11y_->Dump(App()) << Boxes() << Output();
    // 0xff1b is the X keysym of Escape. It is sent as a key press, not as an action on the Cancel
    // button.
    ASSERT_TRUE(a11y_->Key(0xff1b));

    std::string said;
    ASSERT_TRUE(Until(
        [&] {
            said = Boxes();
            // Boxes() may still hold the progress window's own labels, so the wait is for the word
            // and not for any text.
            return said.find("stopped") != std::string::npos;
        },
        120000))
        << "the load was not stopped, or did not say so; boxes:\n"
        << said << Output();
    EXPECT_NE(said.find("left out"), std::string::npos) << said;
    EXPECT_NE(said.find("levels.wrl"), std::string::npos) << said;
    const xs::Node ok = a11y_->Find(App(), "push button", "OK");
    ASSERT_TRUE(ok.Valid()) << a11y_->Dump(App());
    ASSERT_TRUE(a11y_->Act(ok));
    EXPECT_FALSE(loading()) << "the progress window stays after the load";
    // Destroying a QProcess kills a process that still runs, so the second start gets time to end
    // by itself first.
    Until([&] { return second.state() == QProcess::NotRunning; }, 60000);
}

} // namespace
