// A second start while the program runs: the request reaches the running
// instance, which opens (and prints) the file; the second process ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "dvui/DvInstance.h"

#include "AppFixture.h"

namespace {

using HandOver = at::AppFixture;

at::fs::path TmpFile() {
    std::string socket = dvui::DvInstanceSocketPath(VD_INSTANCE_NAME);
    return at::fs::path(socket).parent_path() / "dravelin.tmp";
}

TEST_F(HandOver, ASecondStartHandsItsFileToTheRunningInstanceAndEnds) {
    ASSERT_TRUE(Start());
    // A name with a blank, a ";" and option letters, given relative to the
    // second start's folder.
    std::string name = "c; -p v2.igs";
    std::string c = Model(name);
    QProcess* second = at::Start(at::WithReader({"--", name}), dir_);
    at::Run r = at::Finish(second);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Taken at once, opened from the loop.
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 1; }));
    ASSERT_EQ(Children().size(), 1u) << r.err;
    EXPECT_EQ(Paths(Children()[0]), (std::vector<std::string>{c}));
    EXPECT_EQ(WindowTitles(), (std::vector<std::string>{name}));
    // dravelin.tmp holds the file name and the command line.
    std::string tmp = at::Read(TmpFile());
    EXPECT_EQ(tmp.substr(0, tmp.find('\n')), c);
    EXPECT_NE(tmp.find(" -- \"" + c + "\"\n"), std::string::npos) << tmp;
}

TEST_F(HandOver, APrintRequestPrintsInTheRunningInstanceAndClosesItsFrame) {
    ASSERT_TRUE(Start());
    std::string c = Model("print me.igs", "line 0 0 0 100 100 0\n");
    at::fs::path pdf = dir_ / "handed.pdf";
    at::Run r = at::RunProgram(at::WithReader({"-p", "-t" + pdf.string(), c}), dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(pdf));
    EXPECT_TRUE(at::PumpUntil([this] { return Children().empty(); }))
        << "printing directly closes the frame";
    EXPECT_TRUE(Frame()->IsWindowVisible()) << "the running window stays";
}

// The caller's folder, options and outcome travel with the request; the
// running instance's own folder, windows and screen stay as they were.
TEST_F(HandOver, ABatchPrintIsTheCallersJobWhereverTheRunningInstanceRuns) {
    ASSERT_TRUE(Start());
    const at::fs::path caller = at::Folder("caller");
    const std::string shown = Model("shown.igs", "line 0 0 0 100 100 0\n");
    auto* users = static_cast<VcChildFrame*>(app_->OpenDocumentFile(shown.c_str()));
    ASSERT_TRUE(users);
    // A file of the running instance's folder that a wrong folder would
    // replace.
    const at::fs::path theirs = at::fs::current_path() / "shown.pdf";
    at::Write(theirs, "the user's own file");
    struct Remove {
        at::fs::path p;
        ~Remove() { at::fs::remove(p); }
    } remove{theirs};

    // The document the user is looking at prints in a frame of its own; the
    // user's frame stays. Outputs land where the caller stands.
    at::fs::create_directories(caller / "out");
    at::Run r = at::RunProgram(at::WithReader({"-p", shown, "-tout/named.pdf"}), caller);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(caller / "out" / "named.pdf")) << "-t relative to the caller";
    r = at::RunProgram(at::WithReader({"-p", shown}), caller);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::fs::exists(caller / "shown.pdf"))
        << "the default output, in the caller's folder";
    EXPECT_EQ(at::Read(theirs), "the user's own file");
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 1; }));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0], users) << "the user's window is still there";

    // Failures are the caller's: a missing file, an output that cannot be
    // written; the exit status says it, the reason is on the caller's
    // standard error, and no box waits on this screen.
    at::Boxes::Seen().clear();
    r = at::RunProgram(at::WithReader({"-p", (caller / "missing.igs").string()}), caller);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The file cannot be opened."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.igs"), std::string::npos) << r.err;
    r = at::RunProgram(at::WithReader({"-p", "-t/no/such/folder/x.pdf", shown}), caller);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/no/such/folder/x.pdf"), std::string::npos) << r.err;
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    EXPECT_EQ(Children().size(), 1u);
}

// A message box of the running instance runs a loop of its own, like a
// user who takes a while to answer it.
struct UserBoxes {
    static inline std::function<void()> whileShown;
    static inline int depth = 0, deepest = 0;
    static inline std::vector<std::string> seen;
    static int Hook(const char* text, unsigned type) {
        seen.push_back(text);
        deepest = std::max(deepest, ++depth);
        if (whileShown)
            whileShown();
        --depth;
        return dvui::DvDefaultAnswer(type);
    }
    UserBoxes() {
        seen.clear();
        depth = deepest = 0;
        dvui::DvSetMessageBoxHook(Hook);
    }
    ~UserBoxes() {
        whileShown = nullptr;
        dvui::DvSetMessageBoxHook(at::Boxes::Hook);
    }
};

// The caller of a file whose load shows a box is answered at once; the box
// stays with the running instance, whose user answers it later.
TEST_F(HandOver, TheCallerIsAnsweredWhileTheInstanceShowsItsBox) {
    ASSERT_TRUE(Start());
    const std::string damaged = Model("damaged.igs", "result 23\n");
    UserBoxes boxes;
    QProcess* second = at::Start(at::WithReader({damaged}), dir_);
    bool endedWhileShown = false;
    UserBoxes::whileShown = [&] {
        endedWhileShown =
            at::PumpUntil([second] { return second->state() == QProcess::NotRunning; }, 20000);
    };
    at::Run r = at::Finish(second);
    EXPECT_TRUE(at::PumpUntil([] { return !UserBoxes::seen.empty() && UserBoxes::depth == 0; }));
    EXPECT_TRUE(endedWhileShown) << "the caller waited for the box";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(UserBoxes::seen.size(), 1u);
    EXPECT_EQ(UserBoxes::seen[0], "The file is damaged.");
    EXPECT_TRUE(Children().empty());
}

// Many requests while the instance shows boxes, from a user with two models
// open and tiled: files whose plug-in library is missing (a box each), good
// files, and senders that give up at once. Each is taken at once and done
// in its turn, never inside another's box; the instance stays up.
TEST_F(HandOver, ManyRequestsWhileBoxesShowAreDoneOneAtATime) {
    ASSERT_TRUE(Start({"--test-plugin=13=nosuch.dll"}));
    for (const char* name : {"left.igs", "right.igs"})
        ASSERT_TRUE(app_->OpenDocumentFile(Model(name).c_str()));
    Frame()->SendCommand(dvui::ID_WINDOW_TILE_HORZ);
    UserBoxes boxes;
    UserBoxes::whileShown = [] { at::PumpUntil([] { return false; }, 15); };
    constexpr int kRequests = 100;
    std::vector<std::string> files;
    for (int i = 0; i < kRequests; ++i)
        files.push_back(i % 10 == 0 ? Model("good" + std::to_string(i) + ".igs")
                                    : Model("shape" + std::to_string(i) + ".stl", "solid\n"));
    // Senders that give up before any answer can come.
    std::atomic<bool> done{false};
    std::thread impatient([&] {
        const std::string cwd = dir_.string();
        for (int i = 0; i < 50 && !done; ++i) {
            std::string block = files[1] + '\0' + cwd + '\0' + files[1] + '\0';
            dvui::DvCopyData data;
            data.dwData = VD_HANDOVER_CODE;
            data.cbData = static_cast<std::uint32_t>(block.size());
            data.lpData = block.data();
            dvui::DvSendToRunningInstance(VD_INSTANCE_NAME, data, 1);
        }
    });
    std::vector<at::Run> runs;
    constexpr size_t kAtOnce = 8;
    for (size_t first = 0; first < files.size(); first += kAtOnce) {
        std::vector<QProcess*> wave;
        for (size_t i = first; i < std::min(files.size(), first + kAtOnce); ++i)
            wave.push_back(at::Start(at::WithReader({files[i]}), dir_));
        for (QProcess* p : wave)
            runs.push_back(at::Finish(p));
    }
    done = true;
    impatient.join();
    for (const at::Run& r : runs) {
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    ASSERT_TRUE(at::PumpUntil(
        [this] { return app_->HandOversWaiting() == 0 && UserBoxes::depth == 0; }, 60000));
    at::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(UserBoxes::deepest, 1) << "a request was done inside another's box";
    size_t missing = 0;
    for (const std::string& text : UserBoxes::seen)
        missing += text.find("has no reader for files of its kind (STL mesh;") != std::string::npos;
    EXPECT_GE(missing, size_t(kRequests - kRequests / 10));
    EXPECT_EQ(Children().size(), 2u + kRequests / 10);
    // Still taking requests.
    at::Run r = at::RunProgram(at::WithReader({Model("after.igs")}), dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 3u + kRequests / 10; }));
}

// A FIFO handed over is refused by what it is, never opened: the running
// instance does not wait for a writer, and the caller hears why.
TEST_F(HandOver, AFifoIsRefusedWithoutBlockingTheInstance) {
    ASSERT_TRUE(Start());
    const std::string fifo = (dir_ / "ff.igs").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    at::Boxes::Seen().clear();
    at::Run r = at::RunProgram(at::WithReader({"-p", fifo}), dir_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(fifo + " is a FIFO"), std::string::npos) << r.err;
    r = at::RunProgram(at::WithReader({fifo}), dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::PumpUntil([] { return !at::Boxes::Seen().empty(); }));
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen()[0], "The file cannot be opened. " + fifo + " is a FIFO.");
    // The next request is taken as ever.
    r = at::RunProgram(at::WithReader({Model("next.igs")}), dir_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 1; }));
}

TEST_F(HandOver, TheRequestFileIsReadOnceByItsMessage) {
    ASSERT_TRUE(Start());
    std::string c = Model("from file.igs");
    at::Write(TmpFile(), c + "\n" + VgJoinCommandLine({c}) + "\n");
    EXPECT_EQ(Frame()->SendMessage(VD_WM_HANDOVER_FILE), 1);
    EXPECT_FALSE(at::fs::exists(TmpFile()));
    EXPECT_TRUE(at::PumpUntil([this] { return Children().size() == 1; }));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Paths(Children()[0]), (std::vector<std::string>{c}));
    EXPECT_EQ(Frame()->SendMessage(VD_WM_HANDOVER_FILE), 0) << "nothing to read any more";
}

TEST_F(HandOver, WithoutARunningInstanceTheSecondStartRunsOnItsOwn) {
    EXPECT_EQ(VgHandOverToRunningInstance(Model("alone.igs"), {"alone.igs"}), 1);
    EXPECT_FALSE(at::fs::exists(TmpFile()));
}

} // namespace
