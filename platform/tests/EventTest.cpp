/*
 * Checks that a manual-reset event stays set, an auto-reset event serves one wait, a set from
 * another thread ends a wait, and null handles fail.
 */
#include "dvplatform/DvEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace dvp;

TEST(Event, ManualResetStaysSignalledUntilReset) {
    DvEvent e = DvCreateEvent(true, false);
    EXPECT_EQ(DvWaitForEvent(e, 0), DV_WAIT_TIMEOUT);
    DvSetEvent(e);
    EXPECT_EQ(DvWaitForEvent(e, 0), DV_WAIT_OBJECT_0);
    // This wait has no time limit, so the test would hang here if the wait before it had used up
    // the signal.
    EXPECT_EQ(DvWaitForEvent(e, DV_INFINITE), DV_WAIT_OBJECT_0);
    DvResetEvent(e);
    EXPECT_EQ(DvWaitForEvent(e, 1), DV_WAIT_TIMEOUT);
    DvCloseEvent(e);
}

TEST(Event, AutoResetReleasesOneWait) {
    DvEvent e = DvCreateEvent(false, true);
    EXPECT_EQ(DvWaitForEvent(e, 0), DV_WAIT_OBJECT_0);
    EXPECT_EQ(DvWaitForEvent(e, 0), DV_WAIT_TIMEOUT);
    DvCloseEvent(e);
}

TEST(Event, WaitWakesWhenAnotherThreadSets) {
    DvEvent e = DvCreateEvent(true, false);
    std::thread t([e] { DvSetEvent(e); });
    // Either order of the threads passes: a set that comes before the wait is kept.
    EXPECT_EQ(DvWaitForEvent(e, DV_INFINITE), DV_WAIT_OBJECT_0);
    t.join();
    DvCloseEvent(e);
}

TEST(Event, NullEventFails) {
    EXPECT_EQ(DvWaitForEvent(nullptr, 0), DV_WAIT_FAILED);
    EXPECT_FALSE(DvSetEvent(nullptr));
    EXPECT_FALSE(DvCloseEvent(nullptr));
}
