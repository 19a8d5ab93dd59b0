/*
 * Registers the control with the user's session bus by writing two files under the data home: an
 * interface description and a service file whose Exec line names the host program.
 * DllRegisterServer finds that program in the application's folder and hands it to
 * VgRegisterControl. DllUnregisterServer deletes the same two files, as both sides get the paths
 * from the same two functions. The result code tells which of the files failed.
 */
#include "dravelin_control/VcControlRegister.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlBus.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

namespace {

std::string DataHome() {
    // A relative XDG_DATA_HOME is invalid and is ignored, as the bus does.
    const char* xdg = getenv("XDG_DATA_HOME");
    // An empty value fails the slash test as an unset one does, and HOME is tried next.
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "") + "/.local/share";
}

// The Exec line is split by the bus as a shell would: a path of plain
// characters stands as it is, any other is quoted. One the quotes cannot
// hold is refused rather than written as something else.
bool ExecValue(const std::string& program, std::string* out) {
    if (program.empty() || program[0] != '/')
        return false;
    bool plain = true;
    for (char c : program) {
        // A single quote would end the quoting early and a line break would end the Exec line. So
        // /opt/my app/host is written as '/opt/my app/host', while /opt/it's/host is refused.
        if (c == '\'' || c == '\n' || c == '\r' || c == '\0')
            return false;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                        c == '+';
        plain = plain && ok;
    }
    *out = plain ? program : "'" + program + "'";
    return true;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!dvp::MakeDirectories(folder, 0700))
        return false;
    dvp::SafeFile file(path.c_str(), 0644);
    std::FILE* out = file.IsOpen() ? file.Stream() : nullptr;
    // A short write returns before Commit, so only the complete text is committed.
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size())
        return false;
    return file.Commit();
}

// A file that is already gone counts as removed, so unregistering twice succeeds.
bool RemoveIfThere(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

std::string VgControlServiceFile() {
    return DataHome() + "/dbus-1/services/" + kControlBusService + ".service";
}

std::string VgControlInterfaceFile() {
    return DataHome() + "/dbus-1/interfaces/" + kControlBusInterface + ".xml";
}

// Empty when the program is missing or not executable; ExecValue refuses an empty path, so no
// service file is written for it.
std::string VgControlHostProgram() {
    const std::string program = dvp::AppDirectory() + "/dvcontrolhost";
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
}

std::int32_t VgRegisterControl(const std::string& hostProgram) {
    const std::string description =
        std::string("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection "
                    "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/"
                    "introspect.dtd\">\n<node name=\"") +
        kControlBusPath + "\">\n" + VgControlBusInterface() + "</node>\n";
    if (!WriteWhole(VgControlInterfaceFile(), description))
        return DV_SELFREG_E_TYPELIB;
    std::string exec;
    if (!ExecValue(hostProgram, &exec))
        return DV_SELFREG_E_CLASS;
    const std::string service =
        std::string("[D-BUS Service]\nName=") + kControlBusService + "\nExec=" + exec + "\n";
    return WriteWhole(VgControlServiceFile(), service) ? DV_S_OK : DV_SELFREG_E_CLASS;
}

std::int32_t DllRegisterServer() {
    return VgRegisterControl(VgControlHostProgram());
}

std::int32_t DllUnregisterServer() {
    if (!RemoveIfThere(VgControlInterfaceFile()))
        return DV_SELFREG_E_TYPELIB;
    return RemoveIfThere(VgControlServiceFile()) ? DV_S_OK : DV_SELFREG_E_CLASS;
}
