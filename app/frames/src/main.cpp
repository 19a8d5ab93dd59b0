// dravelin: the viewer program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dvui/DvInstance.h"

#include "VcApp.h"
#include "VcCommandLine.h"
#include "VcCrashReporter.h"

namespace {

// The crash reporter comes first, the application object after it.
VcCrashReporter theCrashReporter;
VcApp theApp;

bool Set(const char* name) {
    const char* s = std::getenv(name);
    return s && *s;
}

bool HasDisplay() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

// The platforms Qt is to try, in order: the one asked for (or the one Qt
// would choose), then the off-screen one, so that a screen that cannot be
// reached (no DISPLAY for xcb, a server that has gone) never stops the
// program inside Qt.
std::string PlatformsToTry() {
    std::string asked = Set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    if (asked.empty()) {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        if (Set("WAYLAND_DISPLAY") && session && std::strcmp(session, "wayland") == 0)
            asked = "wayland;xcb";
        else if (Set("DISPLAY"))
            asked = "xcb";
        else if (Set("WAYLAND_DISPLAY"))
            asked = "wayland";
    }
    return asked.empty() ? "offscreen" : asked + ";offscreen";
}

bool OffScreen(const std::string& platform) {
    return platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0;
}

} // namespace

// Sanitizer builds: fontconfig and, on a desktop, D-Bus keep their caches
// until the process ends, and Mesa's driver leaks the selection stage of
// every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:_dri.so\n";
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--crash-report") == 0)
        return VgRunCrashReportDialog(1, argv, argv[2]);
    std::vector<std::string> args(argv + 1, argv + argc);
    VcCommandLine cl = VgParseCommandLine(args);
    const bool printing = cl.shellCommand == VcShellCommand::FilePrint ||
                          cl.shellCommand == VcShellCommand::FilePrintTo;
    if (!HasDisplay() && !printing) {
        std::fprintf(stderr, "dravelin: no display to show the windows on (DISPLAY is not "
                             "set); batch printing (-p) works without one\n");
        return 1;
    }
    // Printing in batch needs no screen; windows need the one asked for.
    const std::string platforms = PlatformsToTry();
    theApp.screenRequired = !printing && !OffScreen(platforms);
    setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    // SIGTERM and SIGINT end the program as they always do, but take the
    // instance's socket with them.
    dvui::DvRemoveInstanceSocketOnSignals();
    // The driver's leaks are suppressed above by its name.
    dvui::DvWinApp::KeepGLDriverLoaded();
    return theApp.Run(argc, argv);
}
