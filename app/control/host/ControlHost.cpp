// dvcontrolhost: a control in a window of its own on the session bus under
// the control's well-known name. The bus starts it when a script asks for
// that name (the service file registration writes); it ends when its
// window is closed or the bus goes away.
//
// Scripts open files from, export into and print into only the folders the
// host approves: those named by --folder DIR on its command line and those
// listed one a line in the file control-folders of the program's settings
// folder (lines starting with # are notes).
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlBus.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_control/VcControlRegister.h"
#include "dvplatform/DvPaths.h"

namespace {

// The folders of the command line, then those of the settings file.
std::vector<std::string> FoldersToApprove(int argc, char** argv) {
    std::vector<std::string> folders;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--folder") == 0)
            folders.emplace_back(argv[++i]);
    std::ifstream list(dvp::ConfigDirectory() + "/control-folders");
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            folders.push_back(line);
    }
    return folders;
}

} // namespace

int main(int argc, char** argv) {
    // Web pages share OpenGL contexts with the windows: set before the
    // application object, or the first page crashes the host.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!VcControlModule::Instance().InitInstance())
        return 1;
    int result = 1;
    {
        DravelinX control;
        for (const std::string& folder : FoldersToApprove(argc, argv))
            if (!control.filesAndPrint.ApproveFolder(folder))
                std::fprintf(stderr, "dvcontrolhost: %s is not approved: it is no folder\n",
                             folder.c_str());
        if (control.Create(nullptr, {0, 0, 900, 700})) {
            VcControlBus bus(control);
            // Started by the bus: the bus that started it, not the one the
            // user's session may name.
            const char* starter = std::getenv("DBUS_STARTER_ADDRESS");
            if (bus.Start(starter ? starter : "", kControlBusService)) {
                control.Widget()->show();
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&bus] {
                    if (!bus.Connected())
                        QApplication::quit();
                });
                watch.start(1000);
                QApplication::setQuitOnLastWindowClosed(true);
                result = QApplication::exec();
            } else {
                std::fprintf(stderr, "dvcontrolhost: %s\n", bus.Error().c_str());
            }
        } else {
            std::fprintf(stderr, "dvcontrolhost: the control's window could not be made\n");
        }
    }
    VcControlModule::Instance().ExitInstance();
    return result;
}
