// Registration as a script meets it: the service file it writes makes a
// session bus start the control's host program when the control's name is
// asked for, and unregistration leaves the name unknown again.
#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <unistd.h>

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
    // The folder counts for this process and for children it starts afterwards, so construct this
    // before asking for a registration path or starting a daemon that should read the folder.
    explicit DataHome(const fs::path& dir) {
        // The old value is copied into a string first, because the pointer from getenv may no
        // longer be good once setenv has changed the variable.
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
    // Empty when the variable was not set at all, which the destructor must tell apart from a set
    // one: it then unsets the variable instead of giving it a value.
    std::optional<std::string> saved_;
};

// Answers with what gdbus wrote to standard output followed by standard error, so a test can look
// for an error's name just as it compares a reply. The exit code is not looked at.
std::string Run(const QStringList& args) {
    QProcess p;
    p.start("gdbus", args);
    EXPECT_TRUE(p.waitForStarted(30000));
    // Longer than the 150 seconds CallBus gives gdbus for the reply, so a call that hangs ends
    // with gdbus's own timeout message and not with this wait.
    EXPECT_TRUE(p.waitForFinished(180000));
    return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
}

// gdbus reads each entry of args as a value in GVariant text, which is why callers write an array
// of variants as "[<'path'>]". The reply comes back in the same notation, as a tuple with a
// newline after it.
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

// These calls are answered by the bus daemon itself. Asking it NameHasOwner therefore never starts
// the control, which makes it fit for polling.
std::string CallDaemon(const std::string& address, const QString& method, const QStringList& args) {
    return CallBus(address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus." + method, args);
}

TEST(ControlRegistration, TheServiceFileStartsTheControlAndUnregisteringRemovesIt) {
    const fs::path data = at::Folder("register-data");
    // Must stand before the first path is asked for, since the service file is expected below this
    // folder. Declared before the daemon, it also outlives it.
    DataHome home(data);
    const std::string service = VgControlServiceFile();
    EXPECT_EQ(service, (data / "dbus-1/services/org.dravelin.DravelinX.service").string());
    const std::string host = VgControlHostProgram();
    ASSERT_FALSE(host.empty()) << "dvcontrolhost is not beside the library";

    // Registered before the daemon is started, so the service file is there when the daemon first
    // reads its folders.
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
    // No host runs yet: this call makes the daemon start one from the service file.
    EXPECT_EQ(CallControl(daemon.Address(), "GetIDOfName", {"SaveAsDVM"}), "(0, 76)\n");
    const std::string dgn = (fs::path(DV_DATA_DIR) / "dgn" / "gdal_lines_2d.dgn").string();
    EXPECT_EQ(CallControl(daemon.Address(), "Invoke",
                          {"LoadFile", "1", QString::fromStdString("[<'" + dgn + "'>]")}),
              "(<int16 0>, 0, [<'" + dgn + "'>])\n");

    // The started host ends with its bus's say-so.
    const std::string pid =
        CallDaemon(daemon.Address(), "GetConnectionUnixProcessID", {kControlBusService});
    // The prefix is 8 characters long, so for "(uint32 4242,)" the number is read from offset 8
    // and stops at the comma. The check must come before the kill: on an error text atoi could
    // give 0, and kill with 0 signals the test's own process group.
    ASSERT_EQ(pid.rfind("(uint32 ", 0), 0u) << pid;
    ASSERT_EQ(kill(std::atoi(pid.c_str() + 8), SIGTERM), 0);
    // The name has to be free before the last call below, or the host still running would answer
    // it even with its service file gone.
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
    // Has the daemon read its service folders again, so the call after it does not rest on an
    // entry from before the removal.
    CallDaemon(daemon.Address(), "ReloadConfig", {});
    EXPECT_NE(CallControl(daemon.Address(), "GetIDOfName", {"SaveAsDVM"}).find("ServiceUnknown"),
              std::string::npos);
}

TEST(ControlRegistration, AHostPathTheBusWouldSplitOtherwiseIsQuotedOrRefused) {
    const fs::path data = at::Folder("register-quoted");
    DataHome home(data);
    // A blank in the path is kept by single quotes. A path that holds a single quote itself, a
    // line break that would begin a second Exec line, and a relative path are refused. For refused
    // paths exec is not compared.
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
        // Each case starts without a file. Otherwise the one written for the first path would
        // still be there when a refused path is checked for having written none.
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

// The host program as a host starts it: on the bus it names, in a folder of
// its own, approving the folders its settings list.
TEST(ControlHost, ScriptsExportIntoApprovedFoldersAndADirectPrintReplacesNoFile) {
    // Three separate folders: the one scripts may export to, the host's current folder, and its
    // settings. Only the first is listed as approved, so an export into the second must fail.
    const fs::path approved = at::Folder("host-approved");
    const fs::path work = at::Folder("host-work");
    const fs::path config = at::Folder("host-config");
    fs::create_directories(config / "dravelin");
    at::Write(config / "dravelin" / "control-folders",
              "# the folders scripts may use\n" + approved.string() + "\n/no/such/folder\n");
    fs::copy_file(fs::path(DV_DATA_DIR) / "dgn" / "gdal_lines_2d.dgn", approved / "lines.dgn",
                  fs::copy_options::overwrite_existing);
    const std::string host = VgControlHostProgram();
    ASSERT_FALSE(host.empty()) << "dvcontrolhost is not beside the library";
    at::BusDaemon daemon;
    ASSERT_FALSE(daemon.Address().empty()) << "dbus-daemon did not start";

    QProcess started;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A bus daemon sets this variable for the programs it starts. Setting it by hand lets the host
    // be started directly, without a service file, and still join this test's bus.
    env.insert("DBUS_STARTER_ADDRESS", QString::fromStdString(daemon.Address()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(QString::fromStdString(work.string()));
    started.start(QString::fromStdString(host), {});
    ASSERT_TRUE(started.waitForStarted(30000));
    // A started process does not own the bus name at once; a call made before it does would not
    // reach this host.
    ASSERT_TRUE(at::PumpUntil(
        [&] {
            return CallDaemon(daemon.Address(), "NameHasOwner", {kControlBusService}) ==
                   "(true,)\n";
        },
        60000));
    auto invoke = [&](const char* member, const std::string& args) {
        return CallControl(daemon.Address(), "Invoke", {member, "1", QString::fromStdString(args)});
    };
    const std::string model = (approved / "lines.dgn").string();
    EXPECT_EQ(invoke("LoadFile", "[<'" + model + "'>]"), "(<int16 0>, 0, [<'" + model + "'>])\n");

    // With no file named, the print goes to the document's name in the
    // host's folder, and never over a file that is there.
    const fs::path pdf = work / "lines.pdf";
    at::Write(pdf, "kept");
    // An empty array has no element to take its type from, so GVariant text needs the "@av" in
    // front.
    EXPECT_EQ(invoke("DirectPrint", "@av []"), "(<false>, 0, @av [])\n");
    EXPECT_TRUE(at::Read(pdf) == "kept") << "the file that was there was replaced";
    // With only the file gone, the same call now succeeds, which shows that the file was the
    // reason for the refusal.
    fs::remove(pdf);
    EXPECT_EQ(invoke("DirectPrint", "@av []"), "(<true>, 0, @av [])\n");
    EXPECT_EQ(at::Read(pdf).rfind("%PDF-", 0), 0u) << "the print was written";

    // An export into the approved folder is written; one elsewhere is not.
    const std::string inside = (approved / "lines.dvm").string();
    const std::string outside = (work / "lines.dvm").string();
    invoke("SaveAsDVM", "[<'" + inside + "'>]");
    // file_size throws when the file is missing, so a missing file counts as 0 and fails with the
    // message.
    EXPECT_GT(fs::exists(inside) ? fs::file_size(inside) : 0, 0u) << "nothing exported";
    // The same folder took the default print a moment ago; an export to a named path there is
    // still refused.
    invoke("SaveAsDVM", "[<'" + outside + "'>]");
    EXPECT_FALSE(fs::exists(outside)) << "exported outside the approved folders";

    // A web page opens in the host as any document does.
    const std::string page = at::Write(approved / "page.html", "<html><body>A page</body></html>");
    EXPECT_EQ(invoke("LoadFile", "[<'" + page + "'>]"), "(<int16 0>, 0, [<'" + page + "'>])\n");
    EXPECT_EQ(started.state(), QProcess::Running) << "the host ended on a web page";

    // The messages are read after the host has ended, so that all it wrote is there to search.
    started.terminate();
    ASSERT_TRUE(started.waitForFinished(60000));
    const std::string said = started.readAllStandardError().toStdString();
    EXPECT_NE(said.find("/no/such/folder is not approved"), std::string::npos) << said;
    EXPECT_NE(said.find(pdf.string() + ", which already exists; it is not replaced"),
              std::string::npos)
        << said;
}
