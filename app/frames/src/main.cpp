// dravelin: the viewer program.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VcApp.h"
#include "VcCommandLine.h"
#include "VcCrashReporter.h"

namespace {

// The crash reporter comes first, the application object after it.
VcCrashReporter theCrashReporter;
VcApp theApp;

bool HasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s)
            return true;
    return false;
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
    if (!HasDisplay()) {
        std::vector<std::string> args(argv + 1, argv + argc);
        VcCommandLine cl = VgParseCommandLine(args);
        if (cl.shellCommand != VcShellCommand::FilePrint &&
            cl.shellCommand != VcShellCommand::FilePrintTo) {
            std::fprintf(stderr, "dravelin: no display to show the windows on (DISPLAY is not "
                                 "set); batch printing (-p) works without one\n");
            return 1;
        }
        // Printing in batch needs no screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return theApp.Run(argc, argv);
}
