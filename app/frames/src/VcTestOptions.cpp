#include "VcTestOptions.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "corvane/VgGVariable.h"
#include "dvplatform/DvModule.h"

#include "dvui/DvQt.h"
#include "VcApp.h"
#include "dravelin_docframe/VcChildFrame.h"
#include "VcMainFrame.h"

namespace {

bool Enabled() {
    const char* on = std::getenv("DRAVELIN_TEST_OPTIONS");
    return on && std::strcmp(on, "1") == 0;
}

// Named functions, so a crash report shows where the fault happened.
[[gnu::noinline]] void VgTestFaultWrite() {
    // The pointer is read at run time, so the compiler cannot drop the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[gnu::noinline]] void VgTestFaultDivide() {
    volatile int zero = 0;
    volatile int one = 1;
    std::printf("%d\n", one / zero);
}

} // namespace

VcTestOptions VgReadTestOptions(const VcCommandLine& cl) {
    VcTestOptions options;
    if (!Enabled())
        return options;
    for (const std::string& s : cl.testSwitches) {
        if (s.rfind("--test-plugin=", 0) == 0) {
            std::string spec = s.substr(14);
            size_t eq = spec.find('=');
            if (eq == std::string::npos || eq == 0 || spec.find('/') != std::string::npos)
                continue;
            options.plugins.emplace_back(static_cast<short>(std::atoi(spec.c_str())),
                                         spec.substr(eq + 1));
        } else if (s.rfind("--test-fault=", 0) == 0) {
            options.fault = s.substr(13);
        } else if (s.rfind("--test-screenshot=", 0) == 0) {
            options.screenshot = s.substr(18);
        } else if (s.rfind("--test-slow-start=", 0) == 0) {
            options.slowStartMs = std::atoi(s.c_str() + 18);
        }
    }
    return options;
}

void VgApplyTestPlugins(const VcTestOptions& options) {
    const char* modules = Enabled() ? std::getenv("DRAVELIN_TEST_MODULES") : nullptr;
    for (const auto& p : options.plugins) {
        std::string name = p.second;
        if (modules && *modules) {
            const std::string there = std::string(modules) + "/" + name;
            if (!dvp::ResolveModuleName(there.c_str()).empty())
                name = there;
        }
        vgGVariable.library.AddDLL(p.first, name.data());
    }
}

void VgScheduleTestFault(const VcTestOptions& options) {
    if (options.fault.empty())
        return;
    std::string kind = options.fault;
    QTimer::singleShot(0, [kind] {
        if (kind == "segv")
            VgTestFaultWrite();
        else if (kind == "intdiv")
            VgTestFaultDivide();
        else if (kind == "abort")
            std::abort();
    });
}

namespace {

// The main frame as the screen shows it: the display's own pixels where
// there is one (under X), else the widgets drawn into an image.
bool SaveFramePicture(VcMainFrame* frame, const std::string& file) {
    QWidget* w = dvui::DvFrameWidget(frame);
    if (!w)
        return false;
    QPixmap picture;
    QScreen* screen = w->screen();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && screen) {
        const QRect r = w->frameGeometry();
        picture = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    }
    if (picture.isNull())
        picture = w->grab();
    return !picture.isNull() && picture.toImage().save(QString::fromStdString(file), "PNG");
}

} // namespace

void VgScheduleTestScreenshot(const VcTestOptions& options) {
    if (options.screenshot.empty())
        return;
    std::string file = options.screenshot;
    // Polled: the frame must show, with a child whose view has drawn; a
    // while more lets the window system put the last picture on screen.
    auto* timer = new QTimer;
    auto settled = std::make_shared<int>(0);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, file, settled, tries] {
        VcApp* app = VcGetApp();
        VcMainFrame* frame = app ? app->MainFrame() : nullptr;
        VcChildFrame* child = frame ? frame->ActiveChild() : nullptr;
        const bool ready = frame && frame->IsWindowVisible() && child && child->view;
        // Once the frame has its size, the model is seen from the corner
        // and fitted to the view.
        if (ready && *settled == 5) {
            child->view->SendCommand(32799);
            child->view->SendCommand(32778);
        }
        if (++*tries < 200 && (!ready || ++*settled < 20))
            return;
        timer->stop();
        timer->deleteLater();
        const bool saved = ready && SaveFramePicture(frame, file);
        if (!saved)
            std::fprintf(stderr, "dravelin: no picture of the main frame was saved\n");
        if (app)
            app->SetExitCode(saved ? 0 : 3);
        if (frame)
            frame->PostMessage(dvui::WM_CLOSE);
    });
    timer->start(100);
}
