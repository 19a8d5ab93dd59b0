// Web pages and PDF files in the document view: local pages show their own
// files and run no script and load nothing remote (a loopback server
// counts what reaches it), back and forward follow the history, PDF pages
// turn and print, and failures say why and hand nothing back.
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebEngineWidgets/QWebEngineView>

#include <fstream>

#include "WebletApp.h"
#include "corvane/VcPluginContract.h"
#include "dvbrowser/DvBrowser.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/Poppler.h"
#include "dvtestkit/TraceCapture.h"
#include "weblet/VcHTML.h"

namespace {

namespace fs = std::filesystem;

// Registered while static objects are built, so the QApplication is there before the first test's
// fixture makes its window; a QWidget built without one ends the program. Google Test owns the
// environment, and nothing reads the pointer.
[[maybe_unused]] auto* gApp = ::testing::AddGlobalTestEnvironment(new webtest::App);

// Two minutes in the milliseconds RunUntil takes. It is a ceiling, not a delay: RunUntil checks
// every 20 ms and returns once its condition holds.
constexpr int kWait = 120000;

// Each test gets a fresh fixture. The window is a member, so a document held in a local of the
// test body is destroyed before the window it was opened in.
class Weblet : public ::testing::Test {
protected:
    fs::path dir;
    QWidget window;
    void SetUp() override {
        // The test's own name goes into the folder's, so tests do not meet each other's files.
        dir = fs::path(DV_TEST_TMP) /
              ("weblet-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        window.resize(640, 480);
        window.show();
    }
    // Opens a file through the plug-in's load entry and hands the document to the caller. A status
    // other than the wanted one is only noted, since ASSERT cannot be used in a function that
    // returns a value; callers check the pointer themselves.
    std::unique_ptr<VcHTML> Load(const fs::path& p, short want = 0) {
        VcFile* out = nullptr;
        EXPECT_EQ(::LoadHTML(&window, &out, p.c_str(), nullptr), want) << p;
        // A null out stays null through the cast, so a refused load gives an empty pointer.
        return std::unique_ptr<VcHTML>(dynamic_cast<VcHTML*>(out));
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load reads it.
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

TEST_F(Weblet, LocalPagesShowTheirOwnImagesAndRunNothing) {
    // A server on the loopback: a request reaching it would be a remote load.
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() gives below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    int requests = 0;
    // Runs on the test's own thread, while one of the waits below handles events, so the count
    // needs no lock.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, [&requests, s] {
                // Counts arrivals of data, not whole requests: one request in two pieces counts
                // twice. That is enough, as the test accepts only 0.
                ++requests;
                s->readAll();
            });
    });
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "local.png").string())));
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.serverPort());
    // The script stands after the title, so if it ran it would replace "static" with "script ran".
    // The stylesheet and the hidden picture are two separate ways to reach the server.
    Write(dir / "page.html", "<html><head><title>static</title>"
                             "<script>document.title = 'script ran';</script>"
                             "<link rel=stylesheet href='" +
                                 remote +
                                 "/style.css'></head>"
                                 "<body><p>A local page</p><img src='local.png'>"
                                 // Fetched though not shown: a broken picture would print as one.
                                 "<img style='display:none' src='" +
                                 remote + "/remote.png'></body></html>");
    auto doc = Load(dir / "page.html");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->fileType, VD_DOC_HTML);
    EXPECT_EQ(doc->kindText, VcString("HTML"));
    EXPECT_EQ(doc->displayKind, 2);
    EXPECT_EQ(doc->mbox.min.x, 0);
    EXPECT_EQ(doc->mbox.max.x, 0);
    ASSERT_TRUE(doc->view->WaitLoaded(kWait));
    // The title is waited for by itself, not taken to be there as soon as the page has loaded.
    ASSERT_TRUE(webtest::RunUntil([&] { return !doc->view->Title().empty(); }, kWait));
    const fs::path pdf = webtest::Artefacts() / "local-page.pdf";
    // Printing comes before the title and the request count are checked, which gives a late script
    // or fetch more time to show itself.
    ASSERT_TRUE(doc->view->PrintToPdf(pdf.string(), kWait));
    // A script would have renamed the page by now.
    EXPECT_EQ(doc->view->Title(), "static");
    EXPECT_EQ(requests, 0);
    // The printout holds the one local image; its picture is kept.
    if (dvtest::PeerAtHand(dvtest::HavePeer("pdfimages"), "pdfimages")) {
        const dvtest::PeerResult images = dvtest::RunPeer({"pdfimages", "-list", pdf.string()});
        ASSERT_TRUE(images.ran);
        int rows = 0;
        // Counts line ends. The ++at steps past the one just found, or find would return the same
        // place forever. One image gives three lines, and 3 - 2 = 1.
        for (std::size_t at = 0; (at = images.out.find('\n', at)) != std::string::npos; ++at)
            ++rows;
        EXPECT_EQ(rows - 2, 1) << images.out; // two heading lines
        EXPECT_TRUE(
            dvtest::PdfPageToPng(pdf.string(), (webtest::Artefacts() / "local-page").string(), 50));
    }
}

TEST_F(Weblet, BackAndForwardFollowTheHistory) {
    Write(dir / "a.html", "<html><head><title>A</title></head><body>a</body></html>");
    Write(dir / "b.html", "<html><head><title>B</title></head><body>b</body></html>");
    auto doc = Load(dir / "a.html");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->view->WaitLoaded(kWait));
    // The cast is unchecked: it relies on the window of an HTML document being the web view
    // itself.
    auto* view = static_cast<QWebEngineView*>(doc->GetHWnd());
    // Loading through the widget adds b.html to the history after a.html, as following a link
    // would.
    view->load(QUrl::fromLocalFile(QString::fromStdString((dir / "b.html").string())));
    ASSERT_TRUE(webtest::RunUntil([&] { return doc->view->Title() == "B"; }, kWait));
    // Undo and redo serve as back and forward here. The page changes later, in the event loop, so
    // the title is polled.
    doc->OnEditUndo();
    EXPECT_TRUE(webtest::RunUntil([&] { return doc->view->Title() == "A"; }, kWait));
    doc->OnEditRedo();
    EXPECT_TRUE(webtest::RunUntil([&] { return doc->view->Title() == "B"; }, kWait));
    // Printing with another mode does nothing.
    EXPECT_EQ(::HTMLPrintFile(doc.get(), 2), 0);
    EXPECT_EQ(::HTMLPrintFile(nullptr, 0), 0);
    // Closing the document closes its window; the view's window stays.
    QWidget* child = view;
    // Checked before the reset, as view and child point to a destroyed widget after it.
    EXPECT_EQ(child->parentWidget(), &window);
    doc.reset();
    EXPECT_TRUE(window.findChildren<QWebEngineView*>().isEmpty());
}

TEST_F(Weblet, FilesThatCannotBeShownSayWhy) {
    Write(dir / "broken.pdf", "%PDF-1.4 this is not a PDF file at all");
    Write(dir / "letter.doc", "not really a document");
    struct Row {
        fs::path path;
        const char* trace;
        bool noConverter;
    };
    const Row rows[] = {
        {dir / "absent.html", "the file cannot be opened", false},
        {dir / "broken.pdf", "the PDF file cannot be read: the document is not shown", false},
        {dir / "letter.doc", "LibreOffice (soffice) is not installed: the document is not shown",
         true},
    };
    for (const Row& r : rows) {
        // Copied into a string, because setenv may overwrite what getenv points to.
        const std::string path = getenv("PATH") ? getenv("PATH") : "";
        // With only the test's folder on the PATH, soffice cannot be found even where it is
        // installed.
        if (r.noConverter)
            setenv("PATH", dir.c_str(), 1);
        dvtest::TraceCapture traces;
        auto doc = Load(r.path, 18);
        // Put back before the checks, so the next row and later tests find their programs again.
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(doc, nullptr);
        EXPECT_TRUE(traces.Has(r.trace)) << r.path;
    }
    // A failed load must not leave a half-made view in the window.
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

// Needs no fixture, as only the names are looked at and none of these files exists. "report.PDF"
// covers letter case, "README" a name without extension.
TEST(WebletKind, TheFileTypeComesFromTheExtension) {
    const std::pair<const char*, const char*> rows[] = {
        {"report.PDF", "Acrobat"}, {"a.doc", "MS Word"},       {"a.DOCX", "MS Word"},
        {"a.xlsx", "MS Excel"},    {"a.ppt", "MS PowerPoint"}, {"a.rtf", "RTF"},
        {"index.htm", "HTML"},     {"index.html", "HTML"},     {"README", "HTML"},
    };
    for (const auto& [path, text] : rows)
        EXPECT_STREQ(VgWebletKindText(path), text) << path;
}

} // namespace

// A page may claim any size: without a window to fit, its picture is drawn
// within what the viewer holds (64 Mi pixels), not at twice the size it
// claims.
TEST_F(Weblet, AHugePageIsSavedAsAPictureOfBoundedSize) {
    // The page is 14400 by 9000 points. At twice that size it would take 28800 × 18000, about 518
    // million pixels, against a bound of 67,108,864.
    Write(dir / "huge.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                            "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                            "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 9000] >> "
                            "endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    // A parent of no size replaces the fixture's 640 by 480 window, so there is nothing to fit the
    // page to.
    QWidget none;
    none.resize(0, 0);
    VcFile* out = nullptr;
    ASSERT_EQ(::LoadHTML(&none, &out, (dir / "huge.pdf").c_str(), nullptr), 0);
    std::unique_ptr<VcHTML> doc(dynamic_cast<VcHTML*>(out));
    ASSERT_TRUE(doc && doc->view);
    const fs::path png = dir / "huge.png";
    ASSERT_TRUE(doc->view->SavePicture(png.string()));
    // Takes the size from the file's header, without decoding the whole picture.
    const QSize picture = QImageReader(QString::fromStdString(png.string())).size();
    ASSERT_TRUE(picture.isValid());
    EXPECT_LE(double(picture.width()) * picture.height(), 64.0 * 1024 * 1024);
    // Keeps the bound from being met by a tiny picture: at the page's ratio of 1.6, 64 Mi pixels
    // allow a width of about 10,362.
    EXPECT_GT(picture.width(), 4000);
    EXPECT_NEAR(double(picture.width()) / picture.height(), 14400.0 / 9000, 0.01);
}
