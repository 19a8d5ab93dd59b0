// dvcontrolhost: a control in a window of its own on the session bus under
// the control's well-known name. The bus starts it when a script asks for
// that name (the service file registration writes); it ends when its
// window is closed or the bus goes away.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlBus.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_control/VcControlRegister.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!VcControlModule::Instance().InitInstance())
        return 1;
    int result = 1;
    {
        DravelinX control;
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
