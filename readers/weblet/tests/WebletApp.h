#pragma once
// One Qt application for the weblet's tests, on the offscreen platform, and
// the view window documents open in. Qt WebEngine's sandbox cannot run as
// root, as the tests do in CI: it is turned off here only, never in the
// program.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace webtest {

class App : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "weblet_tests";
        static char* argv[] = {name, nullptr};
        // Kept to the end of the process: the engine's threads outlive the tests.
        new QApplication(argc, argv);
        // Those threads also race the process's own teardown (the heap was
        // once found damaged after every test had passed): end the process
        // with the tests' result before the static objects go.
        std::atexit([] {
            std::fflush(nullptr);
            std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
        });
    }
};

// Runs events until done() holds or ms pass.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer limit, poll;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(ms);
    poll.start(20);
    if (!done())
        loop.exec();
    return done();
}

// The folder a test's pictures and printouts are kept in.
inline std::filesystem::path Artefacts() {
    const std::filesystem::path p = std::filesystem::path(DV_TEST_TMP) / "weblet-artefacts";
    std::filesystem::create_directories(p);
    return p;
}

} // namespace webtest
