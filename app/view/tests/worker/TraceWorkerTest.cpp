// The trace worker on its own, with pauses, resumes and stops at random
// moments: every dot in order, none after a stop, and no wait that hangs.
// It also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "VcTraceWorker.h"

namespace {

using namespace std::chrono_literals;

// What the worker gave, as the dialog's thread would see it.
struct Seen {
    std::mutex lock;
    std::vector<size_t> dots;
    std::atomic<bool> finished{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> afterStop{0};
    void Dot(size_t i) {
        if (stopped.load())
            ++afterStop;
        std::lock_guard<std::mutex> hold(lock);
        dots.push_back(i);
    }
};

bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(TraceWorker, GivesEveryDotInOrderThenSaysItIsDone) {
    Seen seen;
    VcTraceWorker worker(
        50, [&](size_t i) { seen.Dot(i); }, [] { return 0; }, [&] { seen.finished = true; });
    worker.Start();
    ASSERT_TRUE(WaitFor([&] { return seen.finished.load(); }));
    std::lock_guard<std::mutex> hold(seen.lock);
    ASSERT_EQ(seen.dots.size(), 50u);
    for (size_t i = 0; i < seen.dots.size(); ++i)
        EXPECT_EQ(seen.dots[i], i);
}

TEST(TraceWorker, APausedWorkerGivesNothingUntilResumed) {
    Seen seen;
    std::atomic<int> delay{1};
    VcTraceWorker worker(
        100000, [&](size_t i) { seen.Dot(i); }, [&] { return delay.load(); }, {});
    worker.Start();
    ASSERT_TRUE(WaitFor([&] { return worker.Given() >= 3; }));
    worker.Pause();
    // At most the dot under way when the pause came.
    std::this_thread::sleep_for(20ms);
    const size_t held = worker.Given();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(worker.Given(), held);
    EXPECT_TRUE(worker.Paused());
    worker.Resume();
    ASSERT_TRUE(WaitFor([&] { return worker.Given() > held + 2; }));
    // A long pause between dots does not hold up a stop.
    delay = 100000;
    worker.Stop();
    EXPECT_FALSE(seen.finished.load());
}

TEST(TraceWorker, PausesResumesAndStopsAtRandomMomentsWithoutARaceOrAHang) {
    std::mt19937 random(71);
    std::uniform_int_distribution<int> pick(0, 3), wait(0, 3);
    for (int run = 0; run < 30; ++run) {
        Seen seen;
        std::atomic<int> delay{1};
        auto worker = std::make_unique<VcTraceWorker>(
            500, [&](size_t i) { seen.Dot(i); }, [&] { return delay.load(); },
            [&] { seen.finished = true; });
        worker->Start();
        for (int step = 0; step < 8; ++step) {
            switch (pick(random)) {
            case 0:
                worker->Pause();
                break;
            case 1:
                worker->Resume();
                break;
            case 2:
                delay = wait(random);
                break;
            default:
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        }
        // Stopping a paused worker ends it too.
        if (run % 2)
            worker->Pause();
        worker->Stop();
        seen.stopped = true;
        const size_t given = worker->Given();
        worker.reset();
        EXPECT_EQ(seen.afterStop.load(), 0) << run;
        std::lock_guard<std::mutex> hold(seen.lock);
        EXPECT_EQ(seen.dots.size(), given) << run;
        for (size_t i = 0; i < seen.dots.size(); ++i)
            ASSERT_EQ(seen.dots[i], i) << run;
    }
}

} // namespace
