// The program as shipped (build/bin/dravelin, its own main) on the tests'
// virtual X display, as a desktop and its scripts meet it: the window keeps
// answering while a damaged model is shown and while a face that crosses
// itself at every turn is cut; of many starts at once one
// serves; a batch print never waits for the instance's user; the instance's
// socket goes with the program however it ends; a print removes what
// killed prints left beside its output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../AppTestSupport.h"
#include "VcApp.h"
#include "XClient.h"
#include "XDisplay.h"

namespace {

using namespace std::chrono_literals;

std::string ReadData(const char* name) {
    std::ifstream in(at::fs::path(DV_DATA_DIR) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramOnX : public testing::Test {
protected:
    void SetUp() override {
        if (!xt::XDisplay::Ready() || !x_.Ready())
            GTEST_SKIP() << "no X server here";
        dir_ = at::Folder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // A runtime folder of the test's own, so no other instance is found;
        // a short one, as a socket's address holds few bytes and a deep
        // checkout would send the program to another folder.
        char runtime[] = "/tmp/dvrt-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
    }
    void TearDown() override {
        if (!runtime_.empty())
            at::fs::remove_all(runtime_);
    }

    QProcess* Start(const std::vector<std::string>& args) {
        return at::Start(args, dir_, {{"XDG_RUNTIME_DIR", runtime_.string()}});
    }
    // A model of the tests' reader in the test's folder.
    void Model(const std::string& name) { at::Write(dir_ / name, "line 0 0 0 100 50 0\n"); }
    at::fs::path Socket() const { return runtime_ / (std::string(VD_INSTANCE_NAME) + ".sock"); }

    // Waits up to ms for the process's main window (its largest).
    xcb_window_t MainWindow(QProcess* p, int ms = 30000) {
        xcb_window_t w = 0;
        at::PumpUntil(
            [&] {
                const auto shown = x_.Windows(long(p->processId()));
                w = shown.empty() ? 0 : shown.front();
                return w != 0;
            },
            ms);
        return w;
    }

    // Closes the boxes the program shows over its main window, as the user
    // would, until none has come for a while; the number closed.
    int CloseBoxes(QProcess* p, xcb_window_t main, int ms = 30000) {
        int closed = 0;
        int quiet = 0;
        at::PumpUntil(
            [&] {
                const auto shown = x_.Windows(long(p->processId()));
                const xcb_window_t focus = x_.Focus();
                if (focus != main && std::find(shown.begin(), shown.end(), focus) != shown.end()) {
                    x_.Close(focus);
                    ++closed;
                    quiet = 0;
                    std::this_thread::sleep_for(200ms);
                    return false;
                }
                std::this_thread::sleep_for(100ms);
                return closed > 0 && ++quiet > 20;
            },
            ms);
        return closed;
    }

    xt::XClient x_;
    at::fs::path dir_;
    at::fs::path runtime_;
};

// One coordinate of a STEP model changed to 1e13: after the box that names
// the faces left out, the model is drawn and the window keeps answering (it
// once clipped a boundary of 230,000 points into triangles for minutes).
TEST_F(ProgramOnX, AModelWithAFarPointLeavesTheWindowAnswering) {
    std::string text = ReadData("step/screw.step");
    const std::string point = "#20 = CARTESIAN_POINT('',(-27.8196811084,";
    const size_t at = text.find(point);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, point.size(), "#20 = CARTESIAN_POINT('',(1E13,");
    at::Write(dir_ / "far.stp", text);

    QProcess* p = Start({"far.stp"});
    const xcb_window_t main = MainWindow(p);
    ASSERT_NE(main, 0u) << "no window";
    EXPECT_GE(CloseBoxes(p, main), 1) << "the faces left out are named in a box";
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(x_.Answers(main, 5000)) << "round " << round;
        std::this_thread::sleep_for(500ms);
    }
    p->terminate();
    at::Finish(p, 20000);
}

// One VRML face of 100,000 corners at random, which crosses itself at about
// every pair of its edges: while it is cut the window keeps answering, and
// a second start hands its file over and ends (the face once held the
// program for minutes and gigabytes).
TEST_F(ProgramOnX, AFaceThatCrossesItselfLeavesTheWindowAnswering) {
    {
        std::ofstream out(dir_ / "scribble.wrl");
        out.imbue(std::locale::classic());
        out << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [\n";
        unsigned seed = 11;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) & 0xFFFF) / 65536.0;
        };
        constexpr int kCorners = 100000;
        for (int i = 0; i < kCorners; ++i) {
            const double x = next();
            out << x << ' ' << next() << " 0,\n";
        }
        out << "] }\ncoordIndex [";
        for (int i = 0; i < kCorners; ++i)
            out << i << (i % 16 == 15 ? "\n" : " ");
        out << "-1 ] } }\n";
    }
    Model("m.igs");
    QProcess* p = Start(at::WithReader({"scribble.wrl"}));
    const xcb_window_t main = MainWindow(p);
    ASSERT_NE(main, 0u) << "no window";
    ASSERT_TRUE(at::PumpUntil([&] { return at::fs::exists(Socket()); }));
    const at::Run handed = at::Finish(Start(at::WithReader({"m.igs"})), 30000);
    EXPECT_EQ(handed.exitCode, 0) << handed.err;
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(x_.Answers(main, 5000)) << "round " << round;
        std::this_thread::sleep_for(500ms);
    }
    p->terminate();
    at::Finish(p, 20000);
}

// Eight starts at the same moment, each with a file, each as slow as on a
// loaded machine (five and a half seconds before its window): one serves,
// the others hand their files to it, waiting while it starts however long
// that takes, and end; ten seconds on, one viewer runs.
TEST_F(ProgramOnX, EightStartsAtOnceLeaveOneViewer) {
    constexpr int kStarts = 8;
    std::vector<QProcess*> starts;
    for (int i = 0; i < kStarts; ++i)
        Model("m" + std::to_string(i) + ".igs");
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(
            Start(at::WithReader({"--test-slow-start=5500", "m" + std::to_string(i) + ".igs"})));
    at::PumpUntil([] { return false; }, 10000);
    QProcess* viewer = nullptr;
    int running = 0;
    for (QProcess* p : starts)
        if (p->state() != QProcess::NotRunning) {
            ++running;
            viewer = p;
        }
    EXPECT_EQ(running, 1);
    if (viewer) {
        const xcb_window_t main = MainWindow(viewer, 5000);
        EXPECT_TRUE(main != 0 && x_.Answers(main, 5000));
    }
    for (QProcess* p : starts) {
        const bool serving = p == viewer;
        if (serving)
            p->terminate();
        const at::Run r = at::Finish(p, 20000);
        if (!serving) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
    }
}

// While the instance shows a box (a pipe handed to it), a direct batch print
// handed to it is printed at once, in the caller's own process, and the box
// still waits for its user.
TEST_F(ProgramOnX, ABatchPrintNeverWaitsForTheInstancesUser) {
    Model("shown.igs");
    Model("m.igs");
    ASSERT_EQ(mkfifo((dir_ / "pipe.igs").c_str(), 0600), 0);
    QProcess* instance = Start(at::WithReader({"shown.igs"}));
    const xcb_window_t main = MainWindow(instance);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(at::PumpUntil([&] { return at::fs::exists(Socket()); }));
    const at::Run handed = at::Finish(Start(at::WithReader({"pipe.igs"})), 30000);
    EXPECT_EQ(handed.exitCode, 0) << handed.err;
    xcb_window_t box = 0;
    at::PumpUntil(
        [&] {
            const auto shown = x_.Windows(long(instance->processId()));
            box = x_.Focus();
            return box != main && std::find(shown.begin(), shown.end(), box) != shown.end();
        },
        20000);
    ASSERT_NE(box, main) << "no box for the pipe";

    const at::Run r = at::Finish(Start(at::WithReader({"-p", "-tok.pdf", "m.igs"})), 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(at::fs::exists(dir_ / "ok.pdf") ? at::fs::file_size(dir_ / "ok.pdf") : 0u, 0u);
    EXPECT_EQ(x_.Focus(), box) << "the box was answered for its user";
    x_.Close(box);
    EXPECT_TRUE(x_.Answers(main, 5000));
    instance->terminate();
    at::Finish(instance, 20000);
}

// A batch print removes the scratch files that prints killed on the way
// left beside its output, at once: the process each names has ended.
TEST_F(ProgramOnX, ABatchPrintRemovesWhatKilledPrintsLeftBesideItsOutput) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const at::fs::path left = dir_ / (".dvsave-" + std::to_string(ended) + "-Ab12Cd");
    at::Write(left, "");
    Model("m.igs");
    const at::Run r = at::Finish(Start(at::WithReader({"-p", "-tout.pdf", "m.igs"})), 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(dir_ / "out.pdf"));
    EXPECT_FALSE(at::fs::exists(left));
}

// However the program ends, by SIGTERM, by SIGINT or with its window closed,
// its instance socket goes with it.
struct End {
    const char* name;
    int signal; // 0: the window closed
};

class ProgramEnd : public ProgramOnX, public testing::WithParamInterface<End> {};

TEST_P(ProgramEnd, TakesTheInstanceSocketAlong) {
    Model("m.igs");
    QProcess* p = Start(at::WithReader({"m.igs"}));
    const xcb_window_t main = MainWindow(p);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(at::PumpUntil([&] { return at::fs::exists(Socket()); }));
    if (GetParam().signal)
        kill(pid_t(p->processId()), GetParam().signal);
    else
        x_.Close(main);
    const at::Run r = at::Finish(p, 30000);
    EXPECT_FALSE(at::fs::exists(Socket()));
    if (!GetParam().signal) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEnd,
                         testing::Values(End{"sigterm", SIGTERM}, End{"sigint", SIGINT},
                                         End{"window_closed", 0}),
                         [](const testing::TestParamInfo<End>& i) { return i.param.name; });

} // namespace
