/*
 * Tests the message-pump helpers DelayPumping, PumpMessages and QuitIsQueued against a
 * RecordingWindow that keeps, in order, the IDs of the messages it receives. DelayPumping is
 * checked both for how long it waits and for dispatching messages posted before and during the
 * wait. A posted WM_QUIT must never be consumed: both helpers must leave it queued with its exit
 * code. The fixture empties the thread's queue before and after each test, so a quit message left
 * behind on purpose cannot reach the next test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/toolkit/recording_window.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

namespace {

// Two private IDs in the WM_APP range, so the recorded order shows exactly which posts were
// dispatched and in what sequence.
constexpr UINT kFirst = WM_APP + 1;
constexpr UINT kSecond = WM_APP + 2;

// Counter ticks become milliseconds: 30000 ticks at a frequency of 3000000 per second give 1000 *
// 30000 / 3000000 = 10.0.
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds one DelayPumping call takes.
double TimedDelay(int milliseconds) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    // DelayPumping is expected to return true in every test that times it, including the one where
    // a quit message is already queued.
    EXPECT_TRUE(DelayPumping(milliseconds));
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

class Pumping : public testing::Test {
protected:
    // The queue belongs to the test thread, so a WM_QUIT one test leaves behind would otherwise be
    // seen by whichever test runs next.
    void SetUp() override { DiscardQueuedMessages(); }
    void TearDown() override { DiscardQueuedMessages(); }
    RecordingWindow window_;
};

TEST_F(Pumping, DelayWaitsAboutTheGivenTime) {
    const double elapsed = TimedDelay(10);
    // The lower bound allows a millisecond of timer granularity; the upper bound only rules out a
    // wait that runs away.
    EXPECT_GE(elapsed, 9.0);
    EXPECT_LT(elapsed, 500.0);
}

TEST_F(Pumping, DelayDispatchesMessagesQueuedBeforeIt) {
    PostMessageA(window_.Handle(), kFirst, 0, 0);
    PostMessageA(window_.Handle(), kSecond, 0, 0);
    DelayPumping(10);
    EXPECT_EQ(window_.Received(), (std::vector<UINT>{kFirst, kSecond}));
}

// Posts one message to the window from the timer-queue thread.
void CALLBACK PostFromTimer(void* window, BOOLEAN) { PostMessageA(static_cast<HWND>(window), kFirst, 0, 0); }

TEST_F(Pumping, DelayDispatchesMessagesArrivingDuringTheWait) {
    HANDLE timer = nullptr;
    // The timer fires once, 5 ms in, on another thread, so the message lands while
    // DelayPumping(200) is already waiting.
    ASSERT_TRUE(CreateTimerQueueTimer(&timer, nullptr, PostFromTimer, window_.Handle(), 5, 0, WT_EXECUTEONLYONCE));
    DelayPumping(200);
    // INVALID_HANDLE_VALUE makes the deletion wait for a running callback, so nothing is posted
    // after the test ends.
    DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(window_.Received(), (std::vector<UINT>{kFirst}));
}

TEST_F(Pumping, DelayLeavesAQuitMessageQueuedAndStillWaits) {
    // The quit is posted ahead of the window message: the delay must dispatch the window message
    // past it and still wait its full time.
    PostQuitMessage(7);
    PostMessageA(window_.Handle(), kFirst, 0, 0);
    const double elapsed = TimedDelay(10);
    EXPECT_GE(elapsed, 9.0);
    EXPECT_EQ(window_.Received(), (std::vector<UINT>{kFirst}));
    WPARAM exitCode = 0;
    ASSERT_TRUE(QuitIsQueued(exitCode));
    EXPECT_EQ(exitCode, 7u);
}

TEST_F(Pumping, PumpDispatchesEverythingQueued) {
    PostMessageA(window_.Handle(), kFirst, 0, 0);
    PostMessageA(window_.Handle(), kSecond, 0, 0);
    PumpMessages();
    EXPECT_EQ(window_.Received(), (std::vector<UINT>{kFirst, kSecond}));
    MSG message;
    // A peek with no filter that finds nothing shows the pump left the queue completely empty.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Pumping, PumpPostsATakenQuitMessageAgain) {
    PostQuitMessage(3);
    // The window message follows the quit, so the pump takes the quit, dispatches what follows and
    // must post the quit again.
    PostMessageA(window_.Handle(), kFirst, 0, 0);
    PumpMessages();
    EXPECT_EQ(window_.Received(), (std::vector<UINT>{kFirst}));
    WPARAM exitCode = 0;
    ASSERT_TRUE(QuitIsQueued(exitCode));
    EXPECT_EQ(exitCode, 3u);
    PumpMessages();  // a second pump neither loops nor loses it
    EXPECT_TRUE(QuitIsQueued(exitCode));
}

}  // namespace
