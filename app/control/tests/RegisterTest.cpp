// Registration as a script meets it: the service file it writes makes a
// session bus start the control's host program when the control's name is
// asked for, and unregistration leaves the name unknown again.
#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlBus.h"
#include "dravelin_control/VcControlRegister.h"
#include "BusDaemon.h"
#include "ViewTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The process's data folder, for the test's life.
class DataHome {
public:
    explicit DataHome(const fs::path& dir) {
        if (const char* old = getenv("XDG_DATA_HOME"))
            saved_ = old;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~DataHome() {
        if (saved_)
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> saved_;
};

std::string Run(const QStringList& args) {
    QProcess p;
    p.start("gdbus", args);
    EXPECT_TRUE(p.waitForStarted(30000));
    EXPECT_TRUE(p.waitForFinished(180000));
    return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

std::string CallBus(const std::string& address, const QString& dest, const QString& path,
                    const QString& method, const QStringList& args) {
    return Run(QStringList{"call", "--address", QString::fromStdString(address), "--timeout", "150",
                           "--dest", dest, "--object-path", path, "--method", method} +
               args);
}

std::string CallControl(const std::string& address, const QString& method,
                        const QStringList& args) {
    return CallBus(address, kControlBusService, kControlBusPath,
                   QString(kControlBusInterface) + "." + method, args);
}

std::string CallDaemon(const std::string& address, const QString& method, const QStringList& args) {
    return CallBus(address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus." + method, args);
}

TEST(ControlRegistration, TheServiceFileStartsTheControlAndUnregisteringRemovesIt) {
    const fs::path data = at::Folder("register-data");
    DataHome home(data);
    const std::string service = VgControlServiceFile();
    EXPECT_EQ(service, (data / "dbus-1/services/org.dravelin.DravelinX.service").string());
    const std::string host = VgControlHostProgram();
    ASSERT_FALSE(host.empty()) << "dvcontrolhost is not beside the library";

    ASSERT_EQ(DllRegisterServer(), DV_S_OK);
    const std::string first = at::Read(service);
    EXPECT_EQ(first, "[D-BUS Service]\nName=org.dravelin.DravelinX\nExec=" + host + "\n");
    EXPECT_NE(at::Read(VgControlInterfaceFile()).find("<method name=\"InvokeById\">"),
              std::string::npos);
    // Twice leaves the same files.
    ASSERT_EQ(DllRegisterServer(), DV_S_OK);
    EXPECT_EQ(at::Read(service), first);

    // A daemon reading this data folder starts the host when the name is
    // called, and the host answers as a control does.
    at::BusDaemon daemon;
    ASSERT_FALSE(daemon.Address().empty()) << "dbus-daemon did not start";
    EXPECT_EQ(CallControl(daemon.Address(), "GetIDOfName", {"SaveAsDVM"}), "(0, 76)\n");
    const std::string dgn = (fs::path(DV_DATA_DIR) / "dgn" / "gdal_lines_2d.dgn").string();
    EXPECT_EQ(CallControl(daemon.Address(), "Invoke",
                          {"LoadFile", "1", QString::fromStdString("[<'" + dgn + "'>]")}),
              "(<int16 0>, 0, [<'" + dgn + "'>])\n");

    // The started host ends with its bus's say-so.
    const std::string pid =
        CallDaemon(daemon.Address(), "GetConnectionUnixProcessID", {kControlBusService});
    ASSERT_EQ(pid.rfind("(uint32 ", 0), 0u) << pid;
    ASSERT_EQ(kill(std::atoi(pid.c_str() + 8), SIGTERM), 0);
    ASSERT_TRUE(at::PumpUntil(
        [&] {
            return CallDaemon(daemon.Address(), "NameHasOwner", {kControlBusService}) ==
                   "(false,)\n";
        },
        60000));

    ASSERT_EQ(DllUnregisterServer(), DV_S_OK);
    EXPECT_FALSE(fs::exists(service));
    EXPECT_FALSE(fs::exists(VgControlInterfaceFile()));
    EXPECT_EQ(DllUnregisterServer(), DV_S_OK) << "nothing left to remove is no failure";
    CallDaemon(daemon.Address(), "ReloadConfig", {});
    EXPECT_NE(CallControl(daemon.Address(), "GetIDOfName", {"SaveAsDVM"}).find("ServiceUnknown"),
              std::string::npos);
}

TEST(ControlRegistration, AHostPathTheBusWouldSplitOtherwiseIsQuotedOrRefused) {
    const fs::path data = at::Folder("register-quoted");
    DataHome home(data);
    struct Case {
        std::string program;
        std::int32_t result;
        std::string exec;
    } cases[] = {
        {"/opt/dravelin 2/dvcontrolhost", DV_S_OK, "'/opt/dravelin 2/dvcontrolhost'"},
        {"/opt/it's/dvcontrolhost", DV_SELFREG_E_CLASS, ""},
        {"/opt/a\nExec=/bin/sh", DV_SELFREG_E_CLASS, ""},
        {"relative/dvcontrolhost", DV_SELFREG_E_CLASS, ""},
    };
    for (const Case& c : cases) {
        fs::remove(VgControlServiceFile());
        EXPECT_EQ(VgRegisterControl(c.program), c.result) << c.program;
        if (c.result == DV_S_OK)
            EXPECT_NE(at::Read(VgControlServiceFile()).find("\nExec=" + c.exec + "\n"),
                      std::string::npos);
        else
            EXPECT_FALSE(fs::exists(VgControlServiceFile())) << c.program;
    }
}

} // namespace
