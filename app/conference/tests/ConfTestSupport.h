#pragma once
// Two (or more) viewers in one test process: each with its own settings
// folder, certificate and user, on the loopback, with ports the system
// chooses. Waits end on the event, with generous limits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QApplication>

#include "VcConference.h"
#include "dvplatform/DvProcess.h"
#include "dvui/DvMessageBox.h"

namespace ct {

namespace fs = std::filesystem;

inline fs::path Root() {
    static const fs::path root =
        fs::path(DV_TEST_TMP) / ("dvconference-" + std::to_string(::getpid()));
    return root;
}

inline fs::path Folder(const std::string& name) {
    fs::path p = Root() / name;
    fs::create_directories(p);
    return p;
}

// Waits for the event, handling the event loop meanwhile.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Lets the event loop run a while (for "nothing more happens" checks; the
// result never depends on how long).
inline void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// Runs a program through the platform's runner (no shell); its output is
// not shown. True when it exited with 0.
inline bool Run(const std::vector<std::string>& args) {
    dvp::RunOptions quiet;
    quiet.output = dvp::Stream::Discarded;
    quiet.errors = dvp::Stream::Discarded;
    return dvp::RunProgramWith(args, quiet).Succeeded();
}

// A certificate and key made by openssl: self-signed, or signed by the
// tests' authority.
struct Identity {
    std::string cert;
    std::string key;
};

inline Identity MakeIdentity(const std::string& name, bool byAuthority = false) {
    const fs::path dir = Folder("certs");
    Identity id{(dir / (name + ".crt")).string(), (dir / (name + ".key")).string()};
    if (fs::exists(id.cert))
        return id;
    // A new key and a request for it (self-signed with -x509).
    auto request = [](std::vector<std::string> args, const std::string& key, const std::string& out,
                      const std::string& cn) {
        args.insert(args.end(), {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes", "-keyout", key, "-out", out, "-subj", "/CN=" + cn});
        return args;
    };
    if (!byAuthority) {
        Run(request({"openssl", "req", "-x509", "-days", "30"}, id.key, id.cert, name));
        return id;
    }
    const std::string ca = (dir / "authority.crt").string(),
                      caKey = (dir / "authority.key").string();
    if (!fs::exists(ca))
        Run(request({"openssl", "req", "-x509", "-days", "30"}, caKey, ca, "authority"));
    const std::string csr = (dir / (name + ".csr")).string();
    Run(request({"openssl", "req", "-new"}, id.key, csr, name));
    Run({"openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", caKey, "-CAcreateserial",
         "-out", id.cert, "-days", "30"});
    return id;
}

inline std::string Authority() {
    return (Root() / "certs" / "authority.crt").string();
}

// The person at a viewer, as the test wants them to answer.
struct TestUser : vc::VcConferenceUser {
    bool takeCalls = true;
    bool takeCertificates = true;
    bool share = false;
    std::string saveTo; // empty refuses files
    int rings = 0;
    int certificateQuestions = 0;
    int shareQuestions = 0;
    int fileQuestions = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> lines;
    std::vector<std::string> texts;

    bool AcceptCall(const std::string&, const std::string&) override {
        ++rings;
        return takeCalls;
    }
    bool AcceptCertificate(const std::string&, const std::string&) override {
        ++certificateQuestions;
        return takeCertificates;
    }
    bool MayShare(const std::string&) override {
        ++shareQuestions;
        return share;
    }
    std::string SaveFileAs(const std::string&, const std::string&, std::uint64_t) override {
        ++fileQuestions;
        return saveTo;
    }
    void Status(const std::string& t) override { statuses.push_back(t); }
    void MarkupLine(const std::string&, const std::string& l) override { lines.push_back(l); }
    void Text(const std::string&, const std::string& t) override { texts.push_back(t); }
};

// One viewer: its options, user, conference and the trace lines it wrote.
struct Viewer {
    TestUser user;
    std::vector<std::pair<std::uint32_t, std::string>> traces;
    Identity id;
    std::unique_ptr<vc::VcConference> conference;

    explicit Viewer(const std::string& name, bool byAuthority = false,
                    bool trustAuthority = false) {
        nm::NmOptions o;
        static int serial = 0;
        o.folder = Folder(name + "-" + std::to_string(++serial)).string();
        o.name = name;
        o.port = 0;
        o.listenAddress = "127.0.0.1";
        id = MakeIdentity(name, byAuthority);
        o.certificate = id.cert;
        o.key = id.key;
        if (trustAuthority)
            o.authorities = Authority();
        o.greetingMs = 3000;
        o.stallMs = 3000;
        conference = std::make_unique<vc::VcConference>(o, &user);
        conference->trace.sink = [this](std::uint32_t c, const std::string& t) {
            traces.emplace_back(c, t);
        };
    }
    vc::VcConference& C() { return *conference; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(conference->Port()); }
    bool Traced(const std::string& text) const {
        for (const auto& t : traces)
            if (t.second == text)
                return true;
        return false;
    }
    bool TracedStart(const std::string& text) const {
        for (const auto& t : traces)
            if (t.second.rfind(text, 0) == 0)
                return true;
        return false;
    }
    size_t Remote() const {
        size_t n = 0;
        for (const auto& m : conference->Members())
            n += !m->local;
        return n;
    }
};

// Starts the viewer's service (it listens from then on).
inline void Listen(Viewer& v) {
    ASSERT_EQ(v.C().Start(), 0);
    ASSERT_NE(v.C().Manager(), nullptr) << v.C().StartFailure();
}

// Places a call from a to b and waits for both sides to hold it.
inline void Connect(Viewer& a, Viewer& b) {
    Listen(b);
    ASSERT_EQ(a.C().PlaceCall(nullptr, b.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil([&] { return a.Remote() == 1 && b.Remote() == 1; }));
}

inline bool Clean(Viewer& v) {
    return v.C().Members().empty() && !v.C().InConference() && v.C().ChannelCount() == 0;
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        fs::remove_all(Root());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Folder("config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Folder("runtime").c_str(), 1);
        ::chmod(Folder("runtime").c_str(), 0700);
        dvui::DvSetMessageBoxHook(
            [](const char*, unsigned type) { return dvui::DvDefaultAnswer(type); });
        static int argc = 1;
        static char name[] = "dvconference_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        if (::testing::UnitTest::GetInstance()->Passed())
            fs::remove_all(Root());
    }

private:
    QApplication* app_ = nullptr;
};

} // namespace ct
