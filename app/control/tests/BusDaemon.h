#pragma once
// A session bus of the test's own, with the test process's environment
// (its data folder decides which service files it reads), listening in a
// folder of its own: killed, the daemon leaves its socket behind.
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <string>

namespace at {

class BusDaemon {
public:
    BusDaemon() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                      "--address=unix:dir=" + folder_.path()});
        if (daemon_.waitForStarted(30000) && daemon_.waitForReadyRead(30000))
            address_ = daemon_.readLine().trimmed().toStdString();
    }
    ~BusDaemon() {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;
    const std::string& Address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    std::string address_;
};

} // namespace at
