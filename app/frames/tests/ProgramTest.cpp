// The program as its users run it: start-up with a missing, damaged or
// absent settings file and without the resource library, printing in batch
// without a display, and the crash report.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "AppTestSupport.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/Poppler.h"

namespace {

using at::fs::path;

// The first page of a PDF file as an image (at 20 dots per inch).
QImage RenderPage(const path& pdf) {
    path png = pdf.parent_path() / "page";
    if (!dvtest::PdfPageToPng(pdf.string(), png.string(), 20))
        return {};
    return QImage(QString::fromStdString(png.string() + ".png"));
}

int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                ++n;
        }
    return n;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        config_ = dir_ / "config";
        at::fs::create_directories(config_);
        model_ = at::Write(dir_ / "model.igs", "line 0 0 0 100 0 0\nline 0 0 0 0 60 0\n");
    }
    // The program with its own settings folder; the tests' reader serves
    // the IGES id.
    at::Run Dravelin(const std::vector<std::string>& args, at::EnvChanges env = {}) {
        env.emplace_back("XDG_CONFIG_HOME", config_.string());
        return at::RunProgram(at::WithReader(args), dir_, env);
    }
    path dir_, config_;
    std::string model_;
};

TEST_F(Program, PrintsInBatchToAPdfWithoutADisplay) {
    at::Run r = Dravelin({"-p", model_},
                         {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.crashed);
    // The default printer writes the document's name as a PDF in the
    // current folder.
    QImage page = RenderPage(dir_ / "model.pdf");
    ASSERT_FALSE(page.isNull()) << "no PDF page";
    EXPECT_LT(page.width(), page.height()) << "portrait A4";
    EXPECT_GT(RedPixels(page), 20) << "the model's lines are on the page";
    EXPECT_GT(page.pixelColor(2, 2).lightness(), 250) << "paper is white";

    // A printer naming a PDF file; landscape, Letter.
    path named = dir_ / "out" / "named.pdf";
    at::fs::create_directories(named.parent_path());
    r = Dravelin({"-p", "-t" + named.string(), "-r2", "-aLETTER", model_});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    page = RenderPage(named);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 279.4 / 215.9, 0.02);
}

// A batch print that names no file writes the document's name as a PDF;
// a file of that name stays as it is and the print takes the next free one.
TEST_F(Program, ABatchPrintKeepsAFileOfItsName) {
    const path model = dir_ / "shape.stl";
    at::fs::copy_file(dvtest::DataPath("stl/shape.stl"), model);
    at::Write(dir_ / "shape.pdf", "old");
    at::Write(dir_ / "shape-2.pdf", "older");
    const at::Run r = Dravelin({"-p", model.string()}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(at::Read(dir_ / "shape.pdf"), "old");
    EXPECT_EQ(at::Read(dir_ / "shape-2.pdf"), "older");
    const QImage page = RenderPage(dir_ / "shape-3.pdf");
    ASSERT_FALSE(page.isNull()) << "no PDF page";
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += page.pixelColor(x, y).lightness() < 200 ? 1 : 0;
    EXPECT_GT(inked, 20) << "the model is on the page";
    EXPECT_NE(r.err.find((dir_ / "shape-3.pdf").string() + ", since " +
                         (dir_ / "shape.pdf").string() + " already exists"),
              std::string::npos)
        << r.err;
}

// A screen the environment names but the program cannot reach (xcb or
// wayland without their display, a display whose server has gone) is no
// reason for a batch print to stop: it prints off screen. Windows need it.
TEST_F(Program, PrintsInBatchWhateverDisplayTheEnvironmentNames) {
    const at::EnvChanges environments[] = {
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":64999"}, {"WAYLAND_DISPLAY", ""}},
        {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
    };
    for (const at::EnvChanges& env : environments) {
        const std::string says = env[0].second + " " + env[1].second;
        at::fs::remove(dir_ / "model.pdf");
        at::Run r = Dravelin({"-p", model_}, env);
        EXPECT_FALSE(r.crashed) << says;
        EXPECT_EQ(r.exitCode, 0) << says << ": " << r.err;
        EXPECT_GT(RedPixels(RenderPage(dir_ / "model.pdf")), 20) << says;

        r = Dravelin({model_}, env);
        EXPECT_FALSE(r.crashed) << says;
        EXPECT_EQ(r.exitCode, 1) << says;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << says << ": " << r.err;
    }
}

// A folder, a device or a FIFO is refused for what it is, before any
// reader is asked (so no plug-in library is named), and a FIFO is never
// opened (that would wait for a writer).
TEST_F(Program, PrintingWhatIsNoFileSaysWhatItIs) {
    const std::string fifo = (dir_ / "ff.igs").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "is a FIFO"}, {dir_.string(), "is a folder"}, {"/dev/zero", "is a device"}};
    for (const auto& [path, what] : cases) {
        at::Run r = Dravelin({"-p", path});
        EXPECT_EQ(r.exitCode, 1) << path << ": " << r.err;
        EXPECT_NE(r.err.find("The file cannot be opened. " + path + " " + what + "."),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("plug-in"), std::string::npos) << r.err;
    }
}

// Pictures that would come out blank say so, and a batch print of them
// fails: a 3D model far out for its size (OpenGL draws it in single
// precision), and assembly lists whose placements leave nothing to draw. A
// 2D drawing as far out prints: the drawing layer works in double.
TEST_F(Program, BlankPicturesAreSaidAndFailBatchPrinting) {
    const std::string far = at::Write(dir_ / "far.igs", "line 3e10 0 0 3e10 1000 0\n");
    at::Run r = Dravelin({"-p", far});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("far.igs lies 3e+10 from the origin but is only 1000 across: its "
                         "pictures are coarse or empty."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("far.igs is not printed"), std::string::npos) << r.err;
    EXPECT_FALSE(at::fs::exists(dir_ / "far.pdf"));
    const std::string drawing =
        at::Write(dir_ / "drawing.igs", "type 16\nline 3e10 0 0 3e10 1000 0\n");
    r = Dravelin({"-p", drawing});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("coarse"), std::string::npos) << r.err;
    EXPECT_GT(RedPixels(RenderPage(dir_ / "drawing.pdf")), 20) << "the line is on the page";

    const struct {
        const char* name;
        std::string matrix;
        const char* says;
    } lists[] = {
        {"zero", "0 0 0 0\n0 0 0 0\n0 0 0 0\n0 0 0 0\n",
         "(lines 5 to 8) takes every point of it to one point; it is left out."},
        {"inf", "inf 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n",
         "(lines 5 to 8) holds numbers that are not finite; it is left out."},
        // Every entity placed beyond any view is left out of it, by name.
        {"huge", "1e300 0 0 0\n0 1e300 0 0\n0 0 1 0\n0 0 0 1\n",
         "lie beyond what a view can be fitted to (4.29497e+08 across about the middle of the "
         "rest, within 1e+12 of the origin); they are left out of the view: "},
        {"huge", "1e300 0 0 0\n0 1e300 0 0\n0 0 1 0\n0 0 0 1\n",
         "is not printed: it holds nothing to draw"},
    };
    for (const auto& l : lists) {
        const std::string dvs =
            at::Write(dir_ / (std::string(l.name) + ".dvs"),
                      "ASSEMBLY_FILE VER 4.0\n[FILE]\n" + model_ + "\n1 0 0\n" + l.matrix);
        at::fs::remove(dir_ / "model.pdf");
        r = Dravelin({"-p", dvs});
        EXPECT_EQ(r.exitCode, 1) << l.name << ": " << r.err;
        EXPECT_NE(r.err.find(l.says), std::string::npos) << l.name << ": " << r.err;
        EXPECT_FALSE(at::fs::exists(dir_ / "model.pdf")) << l.name;
    }
}

TEST_F(Program, AFailedBatchPrintSaysSoAndFails) {
    at::Run r = Dravelin({"-p", (dir_ / "missing.igs").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.err.find("The file cannot be opened."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.igs"), std::string::npos) << r.err;

    r = Dravelin({"-p", "-t/no/such/folder/x.pdf", model_});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/no/such/folder/x.pdf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("printing"), std::string::npos) << r.err;

    // A load that fails (a damaged file) prints nothing either.
    std::string damaged = at::Write(dir_ / "damaged.igs", "result 23\n");
    r = Dravelin({"-p", damaged});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The file is damaged."), std::string::npos) << r.err;
    EXPECT_FALSE(at::fs::exists(dir_ / "damaged.pdf"));

    r = Dravelin({"-p"});
    EXPECT_EQ(r.exitCode, 1) << "nothing to print";
}

// The outputs of a batch run: never two inputs into one file, never a
// different file than the one named, and a file replaced whole.
TEST_F(Program, BatchOutputsAreWrittenAsNamedOnceAndReplacedWhole) {
    const std::string stp = at::Write(dir_ / "model.stp", "line 0 0 0 10 10 0\n");
    at::Run r = Dravelin({"-p", model_, stp});
    EXPECT_EQ(r.exitCode, 1) << "the second input would write the first's output";
    EXPECT_NE(r.err.find("model.stp is not printed"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("another file of this run"), std::string::npos) << r.err;
    EXPECT_FALSE(RenderPage(dir_ / "model.pdf").isNull()) << "the first one printed";

    // A -t name that cannot reach the printer whole is an error, never
    // the default file instead.
    at::fs::remove(dir_ / "model.pdf");
    const std::string longName = (dir_ / (std::string(250, 'n') + ".pdf")).string();
    r = Dravelin({"-p", "-t" + longName, model_});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("more than 255 characters"), std::string::npos) << r.err;
    EXPECT_FALSE(at::fs::exists(dir_ / "model.pdf"));

    // An existing output is replaced whole: same name, its permissions
    // kept, through a link to its file, nothing left beside it; one that
    // may not be written stays as it is.
    const path out = dir_ / "out";
    at::fs::create_directories(out);
    const path kept = out / "kept.pdf";
    at::Write(kept, "old");
    at::fs::permissions(kept, at::fs::perms::owner_read | at::fs::perms::owner_write |
                                  at::fs::perms::group_read);
    at::fs::create_symlink("kept.pdf", out / "link.pdf");
    for (const char* name : {"kept.pdf", "link.pdf"}) {
        at::Write(kept, "old");
        r = Dravelin({"-p", "-t" + (out / name).string(), model_});
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        EXPECT_FALSE(RenderPage(kept).isNull()) << name;
        EXPECT_EQ(at::fs::status(kept).permissions() & at::fs::perms::all,
                  at::fs::perms::owner_read | at::fs::perms::owner_write |
                      at::fs::perms::group_read)
            << name;
        EXPECT_TRUE(at::fs::is_symlink(out / "link.pdf")) << name;
    }
    at::fs::remove(out / "page.png");
    std::vector<std::string> left;
    for (const auto& e : at::fs::directory_iterator(out))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.pdf", "link.pdf"})) << "no file aside";
    at::Write(kept, "read only");
    at::fs::permissions(kept, at::fs::perms::owner_read);
    r = Dravelin({"-p", "-t" + kept.string(), model_});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
    EXPECT_EQ(at::Read(kept), "read only");
}

TEST_F(Program, StartsWithoutSettingsAndWithDamagedOnes) {
    path ini = config_ / "dravelin" / "dravelin.ini";
    ASSERT_FALSE(at::fs::exists(ini));
    at::Run r = Dravelin({"-p", model_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(ini)) << "the settings are written at the end";

    std::string garbage = "[BACK_COLOR]\nnot a colour\n[ZOOM_RATIO]\n\x01\x02\xff\xfe\n[PEN_SET]\n";
    garbage += std::string(5000, '9') + "\n[APERTURE_DEFINE]\n-7 x y\n[FTP_SESSION\n";
    at::Write(ini, garbage);
    at::fs::remove(dir_ / "model.pdf");
    r = Dravelin({"-p", model_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(at::fs::exists(dir_ / "model.pdf"));
}

TEST_F(Program, StopsWithItsMessageWithoutTheResourceLibrary) {
    at::Run r = Dravelin({"--test-plugin=1=nosuch.dll", model_});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.err.find("The resource library textpack cannot be loaded. Dravelin stops."),
              std::string::npos)
        << r.err;
}

TEST_F(Program, NeedsADisplayToShowItsWindows) {
    at::Run r =
        Dravelin({model_}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(Program, AFaultWritesACrashReportWithTheStack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers take the fault signals over";
#endif
    path report = config_ / "dravelin" / "dravelin.RPT";
    at::Run r = Dravelin({"--test-fault=intdiv"});
    EXPECT_TRUE(r.crashed || r.exitCode != 0);
    EXPECT_NE(r.err.find(report.string()), std::string::npos) << r.err;
    r = Dravelin({"--test-fault=segv"});
    EXPECT_TRUE(r.crashed || r.exitCode != 0);

    std::string text = at::Read(report);
    ASSERT_FALSE(text.empty()) << "no report at " << report;
    const std::string rule = "//=====================================================\n";
    size_t second = text.find(rule, rule.size());
    ASSERT_EQ(text.find(rule), 0u);
    ASSERT_NE(second, std::string::npos) << "two crashes, two reports";
    std::string first = text.substr(0, second);
    std::string other = text.substr(second);
    EXPECT_NE(first.find("Version Date : Aug 26 2002\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(first, std::regex("Exception Date/Time --> OS date : "
                                                    "\\d\\d/\\d\\d/\\d\\d , OS time : "
                                                    "\\d\\d:\\d\\d:\\d\\d\\n\\n")))
        << first;
    EXPECT_NE(first.find("Exception code: C0000094 INT_DIVIDE_BY_ZERO\n"), std::string::npos)
        << first;
    EXPECT_NE(other.find("Exception code: C0000005 ACCESS_VIOLATION\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(first, std::regex("Fault address:  [0-9A-F]{8,} [0-9A-F]{4}:"
                                                    "[0-9A-F]{8,} /\\S+dravelin\\n")))
        << first;
    EXPECT_NE(first.find("\nRegisters:\n"), std::string::npos);
    EXPECT_NE(first.find("\nCall stack:\n"), std::string::npos);
    // The stack names the function that failed and the loop below it.
    EXPECT_NE(first.find("VgTestFaultDivide"), std::string::npos) << first;
    EXPECT_NE(other.find("VgTestFaultWrite"), std::string::npos) << other;
    EXPECT_NE(first.find("DvWinApp3Run"), std::string::npos) << first;
    EXPECT_FALSE(at::fs::exists(dir_ / "dravelin.RPT"));
}

} // namespace
