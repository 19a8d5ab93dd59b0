// The draw thread's protocol: when a pass runs on a thread, how "abort"
// stops it within one entity, that "done" is set on every road (a thread
// that cannot start included), that starting and stopping leaves no thread
// behind, and that messages and reports raised on the draw thread reach the
// user-interface thread without anyone waiting. These tests also run under
// ThreadSanitizer (scripts/test.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "corvane/VgMessage.h"
#include "DrawThreadTestSupport.h"

namespace {

using kdt::Counted;
using kdt::Gate;
using kdt::ThreadScene;

bool NoThread(VgThreadProc, void*, void** handle) {
    *handle = nullptr;
    return false;
}

// Counts the threads the model starts, and those that have ended.
std::atomic<int> gStarts{0};
std::atomic<int> gEnds{0};
struct Trip {
    VgThreadProc proc;
    void* model;
};
uint32_t CountedRun(void* data) {
    auto* trip = static_cast<Trip*>(data);
    const uint32_t result = trip->proc(trip->model);
    delete trip;
    ++gEnds;
    return result;
}
bool CountedStart(VgThreadProc proc, void* model, void** handle) {
    ++gStarts;
    auto* trip = new Trip{proc, model};
    if (VgStartThread(CountedRun, trip, handle))
        return true;
    delete trip;
    return false;
}

} // namespace

TEST(DrawThread, WaitAndKillReturnAtOnceWhenNothingRuns) {
    ThreadScene s;
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(s.gl.KillDrawThread(), 0);
    EXPECT_FALSE(s.AbortSet());

    // After a pass in line, and after a threaded pass that has ended.
    int drawn = 0;
    s.AddDoc(1)->Add(new Counted(&drawn));
    EXPECT_EQ(s.model.Draw(0), 0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(s.model.Draw(2), 0);
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(drawn, 2);
}

TEST(DrawThread, KillStopsAPassOverALargeModelEarly) {
    constexpr int kEntities = 100000;
    ThreadScene s;
    int drawn = 0;
    kdt::Doc* doc = s.AddDoc(1);
    Gate* gate = nullptr;
    for (int i = 0; i < kEntities; ++i) {
        if (i == 10)
            gate = doc->Add(new Gate);
        doc->Add(new Counted(&drawn));
    }
    int late = 0;
    s.AddDoc(2)->Add(new Counted(&late));

    ASSERT_EQ(s.model.Draw(2), 0);
    EXPECT_NE(s.model.drawThread, nullptr);
    ASSERT_TRUE(gate->Reached());
    EXPECT_FALSE(s.Done()) << "the pass holds at the gate";
    EXPECT_EQ(s.gl.KillDrawThread(), 0);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(s.AbortSet());
    EXPECT_EQ(drawn, 10) << "the pass stops at the next entity";
    EXPECT_EQ(late, 0) << "and draws no further document";

    // "abort" was cleared: the next pass starts afresh and reaches the gate.
    gate->Rearm();
    std::thread release([&] {
        if (gate->Reached())
            dvp::DvSetEvent(s.gl.abortEvent);
    });
    drawn = 0;
    EXPECT_EQ(s.model.Draw(2), 0);
    release.join();
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(drawn, 10);
    EXPECT_FALSE(s.AbortSet());
}

TEST(DrawThread, AHundredStartsAndStopsLeaveNoThreadBehind) {
    kdt::StarterScope counting(CountedStart);
    gStarts = 0;
    gEnds = 0;
    ThreadScene s;
    int drawn = 0;
    kdt::Doc* doc = s.AddDoc(1);
    doc->Add(new Counted(&drawn));
    Gate* gate = doc->Add(new Gate);
    doc->Add(new Counted(&drawn));

    for (int i = 0; i < 100; ++i) {
        gate->Rearm();
        ASSERT_EQ(s.model.Draw(2), 0);
        // The previous pass's thread was waited for before this one began.
        ASSERT_EQ(gEnds.load(), i);
        ASSERT_TRUE(gate->Reached());
        s.gl.KillDrawThread();
        ASSERT_TRUE(s.Done());
    }
    EXPECT_EQ(gStarts.load(), 100);
    EXPECT_EQ(drawn, 100) << "each pass stopped at the gate";
    s.model.RemoveAllFile();
    EXPECT_EQ(s.model.drawThread, nullptr);
    EXPECT_EQ(gEnds.load(), 100) << "the last pass's thread is gone too";
}

TEST(DrawThread, AThreadThatCannotStartLeavesNoViewWaiting) {
    kdt::StarterScope failing(NoThread);
    ThreadScene s;
    int drawn = 0;
    s.AddDoc(1, 1)->Add(new Counted(&drawn));
    EXPECT_EQ(s.model.Draw(2), 0);
    EXPECT_EQ(s.model.drawThread, nullptr);
    ASSERT_TRUE(s.Done()) << "a wait now would never end";
    EXPECT_EQ(s.gl.WaitUntilDrawThread(), 0);
    EXPECT_EQ(drawn, 1) << "the pass runs in line instead";
}

TEST(DrawThread, WhenAPassRunsOnAThread) {
    struct Row {
        short threaded;
        uint8_t docThreaded;
        short syncDraw;
        short compareMode;
        short outputKind;
        bool onThread;
    };
    const Row rows[] = {
        {0, 1, 0, 0, 1, false},
        {1, 0, 0, 0, 1, false}, // the first document asks for a pass in
                                // line
        {1, 1, 0, 0, 1, true},
        {1, 1, 1, 0, 1, false},
        {1, 1, 0, 1, 1, false},
        {2, 0, 1, 1, 1, true},  // whatever the document and the modes say
        {2, 1, 0, 0, 3, false}, // an off-screen image
        {2, 1, 0, 0, 2, true},
    };
    for (const Row& r : rows) {
        ThreadScene s;
        bool seenOnThread = false;
        std::thread::id seenBy;
        kdt::Doc* doc = s.AddDoc(1, r.docThreaded);
        doc->Add(new kdt::Action([&](VcGL*) {
            seenOnThread = VgOnDrawThread();
            seenBy = std::this_thread::get_id();
        }));
        s.AddDoc(2);
        s.gl.syncDraw = r.syncDraw;
        s.model.compareMode = r.compareMode;
        s.gl.outputKind = r.outputKind;
        EXPECT_EQ(s.model.Draw(r.threaded), 0);
        s.gl.WaitUntilDrawThread();
        const std::string row =
            "threaded " + std::to_string(r.threaded) + " byte " + std::to_string(r.docThreaded) +
            " sync " + std::to_string(r.syncDraw) + " compare " + std::to_string(r.compareMode) +
            " output " + std::to_string(r.outputKind);
        EXPECT_EQ(seenOnThread, r.onThread) << row;
        EXPECT_EQ(seenBy != std::this_thread::get_id(), r.onThread) << row;
        EXPECT_EQ(s.model.drawThread != nullptr, r.onThread) << row;
        EXPECT_TRUE(s.Done()) << row;
    }
}

TEST(DrawThread, WithoutADeviceContextNothingStarts) {
    ThreadScene s;
    int drawn = 0;
    s.AddDoc(1, 1)->Add(new Counted(&drawn));
    s.gl.SetHDC(nullptr);
    EXPECT_EQ(s.model.Draw(2), 1);
    EXPECT_EQ(s.model.drawThread, nullptr);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(drawn, 0);
    VcModel alone;
    EXPECT_EQ(alone.Draw(2), 1);
}

TEST(DrawThread, ViewCommandsStopThePassBeforeTheyChangeTheView) {
    ThreadScene s;
    kdt::Doc* doc = s.AddDoc(1, 1);
    Gate* gate = doc->Add(new Gate);
    ASSERT_EQ(s.model.Draw(1), 0);
    ASSERT_TRUE(gate->Reached());
    // The zoom stops the pass, then draws again on a thread (GDI), which
    // the gate holds once more.
    gate->Rearm();
    s.gl.Zoom(2, 1);
    ASSERT_TRUE(gate->Reached());
    s.gl.ReSize(300, 200);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.gl.view.WIDTH, 300);
}

TEST(DrawThread, ContextAndModelMayGoInEitherOrderWhileAPassRuns) {
    for (bool contextFirst : {true, false}) {
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateMemoryDC());
        auto gl = std::make_unique<VcGL>();
        auto model = std::make_unique<VcModel>();
        model->gl = gl.get();
        gl->model = model.get();
        gl->SetHDC(dc.get());
        auto* doc = new kdt::Doc(1);
        Gate* gate = doc->Add(new Gate);
        model->files.AddTail(doc);
        ASSERT_EQ(model->Draw(2), 0);
        ASSERT_TRUE(gate->Reached());
        if (contextFirst) {
            gl.reset(); // stops the pass
            EXPECT_EQ(model->gl, nullptr);
            model.reset();
        } else {
            model.reset(); // stops the pass and closes its thread
            EXPECT_EQ(gl->model, nullptr);
            gl.reset();
        }
    }
}

// ---- hand-over to the user-interface thread ---------------------------------

namespace {

// The program's side: tasks queued for its loop, and what its message box
// and report functions were called with.
struct Program {
    static Program& Get() {
        static Program p;
        return p;
    }
    static void Post(VgUiTask task, void* data) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        Get().tasks.emplace_back(task, data);
    }
    static int Box(const char* text, unsigned, unsigned type) {
        Get().Note("box " + std::string(text) + " " + std::to_string(type));
        return 1;
    }
    static void Title(void*, VcString& title, int32_t n) {
        Get().Note("title " + std::string(title.GetString()) + " " + std::to_string(n));
    }
    static void Status(int pane, const char* text, void*) {
        Get().Note("status " + std::to_string(pane) + " " + text);
    }
    static void Output(void*, VcString& text, short kind, int32_t, int32_t, const char* s1,
                       const char* s2) {
        Get().Note("output " + std::string(text.GetString()) + " " + std::to_string(kind) + " " +
                   (s1 ? s1 : "(null)") + " " + (s2 ? s2 : "(null)"));
    }
    static void Progress(void*, short mode, int32_t a, int32_t, int32_t, int32_t) {
        Get().Note("progress " + std::to_string(mode) + " " + std::to_string(a));
    }
    void Note(std::string text) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.emplace_back(std::move(text), std::this_thread::get_id());
    }
    // Runs what was queued, as the program's loop does.
    void RunTasks() {
        std::vector<std::pair<VgUiTask, void*>> now;
        {
            std::lock_guard<std::mutex> lock(mutex);
            now.swap(tasks);
        }
        for (auto& t : now)
            t.first(t.second);
    }
    std::mutex mutex;
    std::vector<std::pair<VgUiTask, void*>> tasks;
    std::vector<std::pair<std::string, std::thread::id>> calls;
};

class DrawHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        Program::Get().tasks.clear();
        Program::Get().calls.clear();
        VgAfxMessageBoxFunc = Program::Box;
        VgPostToUiFunc = Program::Post;
        s.gl.titleCallback = Program::Title;
        s.gl.statusCallback = Program::Status;
        s.gl.outputCallback = Program::Output;
        s.gl.progressCallback = Program::Progress;
    }
    void TearDown() override {
        Program::Get().RunTasks(); // nothing is left behind
        VgAfxMessageBoxFunc = nullptr;
        VgPostToUiFunc = nullptr;
    }
    // One threaded pass whose entity raises what f raises.
    void DrawRaising(std::function<void(VcGL*)> f) {
        s.AddDoc(1)->Add(new kdt::Action(std::move(f)));
        ASSERT_EQ(s.model.Draw(2), 0);
        s.gl.WaitUntilDrawThread();
    }
    ThreadScene s;
};

void RaiseEverything(VcGL* gl) {
    std::string text = "cannot read part 7";
    VgAfxMessageBox(text.c_str(), 0x30);
    text = "overwritten";
    VcString title("Drawing"), status("Ready"), line("3 faces");
    EXPECT_EQ(gl->PrintTitleOnProgressDlg(title, 4), 0);
    EXPECT_EQ(gl->PrintOnStatusBar(2, status), 0);
    EXPECT_EQ(gl->PrintOnOutPutWnd(line, 1, 0, 0, "a", nullptr), 0);
    EXPECT_EQ(gl->PrintOnProgressDlg(3, 50, 0, 0, 0), 0);
}

} // namespace

TEST_F(DrawHandOver, MessagesAndReportsOfTheDrawThreadRunOnTheUserInterfaceThread) {
    DrawRaising(RaiseEverything);
    Program& p = Program::Get();
    EXPECT_TRUE(p.calls.empty()) << "the draw thread called the program directly";
    EXPECT_EQ(p.tasks.size(), 5u);
    p.RunTasks();
    const std::vector<std::string> expected = {"box cannot read part 7 48", "title Drawing 4",
                                               "status 2 Ready", "output 3 faces 1 a (null)",
                                               "progress 3 50"};
    ASSERT_EQ(p.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p.calls[i].first, expected[i]);
        EXPECT_EQ(p.calls[i].second, std::this_thread::get_id());
    }
}

TEST_F(DrawHandOver, WithoutAHandOverMessagesGoToStderrAndReportsRunInLine) {
    VgPostToUiFunc = nullptr;
    testing::internal::CaptureStderr();
    DrawRaising(RaiseEverything);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read part 7\n"), std::string::npos) << err;
    Program& p = Program::Get();
    ASSERT_EQ(p.calls.size(), 4u) << "the reports, not the box";
    EXPECT_EQ(p.calls[0].first, "title Drawing 4");
    EXPECT_NE(p.calls[0].second, std::this_thread::get_id());
}

TEST_F(DrawHandOver, OtherThreadsCallTheProgramDirectly) {
    EXPECT_EQ(VgAfxMessageBox("asked here", 0), 1);
    VcString title("Loading");
    EXPECT_EQ(s.gl.PrintTitleOnProgressDlg(title, 1), 0);
    Program& p = Program::Get();
    EXPECT_TRUE(p.tasks.empty());
    ASSERT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(p.calls[0].first, "box asked here 0");
    // A pass in line is on this thread too.
    DrawRaising([](VcGL*) { VgAfxMessageBox("in line", 0); });
    s.model.Draw(0);
    EXPECT_TRUE(p.tasks.size() == 1u) << "only the threaded pass handed its box over";
    EXPECT_EQ(p.calls.back().first, "box in line 0");
}
