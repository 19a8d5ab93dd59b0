#include "dvplatform/DvStack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>

namespace {

// A reader's level: a kilobyte of locals, checked on the way in.
__attribute__((noinline)) int Descend(int depth, std::size_t* least) {
    if (!dvp::StackHasRoom()) {
        *least = dvp::Stack().left;
        return depth;
    }
    volatile char frame[1024];
    std::memset(const_cast<char*>(frame), depth & 0xff, sizeof frame);
    const int reached = Descend(depth + 1, least);
    return reached + (frame[depth % sizeof frame] & 0);
}

struct Descent {
    dvp::StackSpace top;
    int reached = 0;
    std::size_t least = 0;
};

void* OnSmallStack(void* arg) {
    auto* run = static_cast<Descent*>(arg);
    run->top = dvp::Stack();
    run->reached = Descend(0, &run->least);
    return nullptr;
}

} // namespace

TEST(Stack, LeftShrinksWithEveryFrameAndStaysWithinTheThreadsStack) {
    const dvp::StackSpace top = dvp::Stack();
    ASSERT_GT(top.size, 0u);
    EXPECT_LE(top.left, top.size);
    std::size_t least = 0;
    const int reached = Descend(0, &least);
    EXPECT_LT(least, top.left);
    // The main thread's stack is that of the process's limit: a reader gets
    // all but the margin of it.
    EXPECT_GT(reached * 1024.0, (top.left - dvp::kStackMargin) * 0.5);
}

TEST(Stack, AThreadOfASmallStackIsRefusedBeforeItsEndAndUsesMostOfIt) {
    for (const std::size_t size : {std::size_t(192) << 10, std::size_t(1) << 20}) {
        SCOPED_TRACE(size);
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, size), 0);
        Descent run;
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, OnSmallStack, &run), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        ASSERT_GT(run.top.size, size / 2);
        EXPECT_LE(run.top.size, size);
        // Refused with a quarter of the stack or the margin still left.
        EXPECT_GT(run.least, run.top.size / 8);
        EXPECT_GT(run.reached * 1024.0, run.top.left * 0.5);
    }
}
