// The control's host program on a virtual X display, where a web page's
// engine draws with OpenGL of the window system: a model loaded after the
// page was shown and closed is drawn, and printed with its picture.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <filesystem>
#include <string>

#include "dravelin_control/VcControlBus.h"
#include "dravelin_control/VcControlRegister.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/Poppler.h"
#include "../../frames/tests/x/Xvfb.h"
#include "BusDaemon.h"
#include "ViewTestSupport.h"

namespace {

namespace fs = std::filesystem;

// One member of the control through the bus, as a script calls it; what
// gdbus printed.
std::string Invoke(const std::string& bus, const char* member, const std::string& args) {
    QProcess p;
    p.start("gdbus",
            {"call", "--address", QString::fromStdString(bus), "--timeout", "150", "--dest",
             kControlBusService, "--object-path", kControlBusPath, "--method",
             QString(kControlBusInterface) + ".Invoke", member, "1", QString::fromStdString(args)});
    if (!p.waitForStarted(30000) || !p.waitForFinished(180000))
        return "gdbus did not answer";
    return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

} // namespace

TEST(ControlHostOnADisplay, AModelAfterAWebPageIsPrintedWithItsPicture) {
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "poppler (pdftoppm)");
    DV_NEED_PEER(dvtest::HavePeer("Xvfb"), "Xvfb");
    const fs::path approved = at::Folder("display-host-approved");
    const fs::path work = at::Folder("display-host-work");
    const fs::path config = at::Folder("display-host-config");
    fs::create_directories(config / "dravelin");
    at::Write(config / "dravelin" / "control-folders", approved.string() + "\n");
    fs::copy_file(fs::path(DV_DATA_DIR) / "step" / "screw.step", approved / "screw.step",
                  fs::copy_options::overwrite_existing);
    const std::string page =
        at::Write(approved / "page.html", "<html><body><h1>A page</h1></body></html>");
    const std::string host = VgControlHostProgram();
    ASSERT_FALSE(host.empty()) << "dvcontrolhost is not beside the library";
    pid_t server = -1;
    const std::string display = xt::StartXvfb(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    at::BusDaemon daemon;
    ASSERT_FALSE(daemon.Address().empty()) << "dbus-daemon did not start";

    QProcess started;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_STARTER_ADDRESS", QString::fromStdString(daemon.Address()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("CUPS_SERVER", QString::fromStdString((work / "no-cups.sock").string()));
    // Sanitizer builds: as a page goes, the web engine deletes one of its own
    // objects through a type of another size; the engine's, not the host's.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "new_delete_type_mismatch=0");
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(QString::fromStdString(work.string()));
    started.setProcessChannelMode(QProcess::MergedChannels);
    started.start(QString::fromStdString(host), {});
    ASSERT_TRUE(started.waitForStarted(30000));
    // The first call waits for the host to take its name.
    const std::string model = (approved / "screw.step").string();
    ASSERT_TRUE(at::PumpUntil(
        [&] {
            return Invoke(daemon.Address(), "LoadFile", "[<'" + page + "'>]") ==
                   "(<int16 0>, 0, [<'" + page + "'>])\n";
        },
        60000));
    // The page closed, the model takes the control's window.
    EXPECT_EQ(Invoke(daemon.Address(), "CloseAllFile", "@av []"), "(<int16 0>, 0, @av [])\n");
    EXPECT_EQ(Invoke(daemon.Address(), "LoadFile", "[<'" + model + "'>]"),
              "(<int16 0>, 0, [<'" + model + "'>])\n");
    EXPECT_EQ(Invoke(daemon.Address(), "DirectPrint", "@av []"), "(<true>, 0, @av [])\n")
        << started.readAll().toStdString();

    const fs::path pdf = work / "screw.pdf";
    ASSERT_TRUE(dvtest::PdfPageToPng(pdf.string(), (work / "page").string(), 40));
    QImage picture(QString::fromStdString((work / "page.png").string()));
    ASSERT_FALSE(picture.isNull());
    long ink = 0, all = 0;
    for (int y = picture.height() / 5; y < picture.height() * 4 / 5; ++y)
        for (int x = 0; x < picture.width(); ++x, ++all) {
            const QRgb p = picture.pixel(x, y);
            ink += qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200;
        }
    EXPECT_GT(ink, all / 100) << "the printed page holds no picture of the screw";

    started.terminate();
    EXPECT_TRUE(started.waitForFinished(60000));
    xt::StopXvfb(server);
}
