/*
 * Checks the message queue: posting, reading, dispatching, timers, pumps and the translation of
 * keys to characters. Messages go in by PostMessage, by a timer falling due or from a pump, come
 * out through PeekMessage, and reach a window procedure or timer callback only when
 * DispatchMessage is called. A fake clock stands in for time, so timers move only when a test
 * advances it. The procedure and the callback are plain functions and record into globals, which
 * the fixture clears before each test.
 */
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace {

std::vector<MSG> g_seen;
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(MSG{hwnd, message, wParam, lParam, 0});
  // An unusual value, so that the test can tell DispatchMessage hands back the procedure's own
  // result.
  return 42;
}

std::vector<UINT_PTR> g_timerCalls;
void TimerCallback(HWND, UINT, UINT_PTR id, DWORD) { g_timerCalls.push_back(id); }

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetMessageQueue();
    plat::SetClockSource(&clock_);
    g_seen.clear();
    g_timerCalls.clear();
  }
  // The clock is a member of the fixture, so it must be unhooked before the fixture is destroyed.
  void TearDown() override { plat::SetClockSource(nullptr); }
  plat::FakeClock clock_{1000};
};

}  // namespace

TEST_F(MessageQueue, PostedMessagesComeOutInOrderAndDispatchToTheirWindow) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  plat::PostMessage(w, WM_USER + 1, 1, 2);
  plat::PostMessage(w, WM_USER + 2, 3, 4);
  MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(plat::DispatchMessage(msg), 42);
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  // Two messages were read but only the first was dispatched, so reading alone does not call the
  // procedure.
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].lParam, 2);
}

TEST_F(MessageQueue, DestroyedWindowLosesItsMessagesAndTimers) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  plat::PostMessage(w, WM_USER, 0, 0);
  plat::SetTimer(w, 5, 10, nullptr);
  plat::DestroyWindowHandle(w);
  // Well past the timer's 10 ms, so a timer that outlived its window would show up here.
  clock_.Advance(100);
  MSG msg;
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  EXPECT_FALSE(plat::PostMessage(w, WM_USER, 0, 0));
}

// No flood grows the queue without end: past 10,000 waiting messages a post
// is refused, a key's WM_CHAR too, and the queue takes posts again once it
// is read.
TEST_F(MessageQueue, APostPastTenThousandWaitingIsRefused) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(plat::PostMessage(w, WM_CHAR, 'a', 1));
  EXPECT_FALSE(plat::PostMessage(w, WM_CHAR, 'b', 1));
  // Return would normally add a WM_CHAR, but the queue is full and the count stays at 10,000.
  // Reading one message then makes room for one post.
  plat::TranslateMessage(MSG{w, WM_KEYDOWN, VK_RETURN, 1, 0});
  EXPECT_EQ(plat::PendingMessageCount(), 10000u);
  MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_TRUE(plat::PostMessage(w, WM_CHAR, 'c', 1));
}

TEST_F(MessageQueue, TimersFireWhenDueAndRunTheirCallback) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  plat::SetTimer(w, 2003, 30000, TimerCallback);
  MSG msg;
  // One millisecond short of the period, to pin down the exact moment at which the timer falls
  // due.
  clock_.Advance(29999);
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  clock_.Advance(1);
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_TIMER);
  plat::DispatchMessage(msg);
  EXPECT_EQ(g_timerCalls, std::vector<UINT_PTR>{2003});
  EXPECT_FALSE(plat::PeekMessage(&msg, true));  // next one 30 s later
  EXPECT_TRUE(plat::KillTimer(w, 2003));
  clock_.Advance(60000);
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
}

TEST_F(MessageQueue, TimerOfNoWindowGetsAnIdAndPostedMessagesGoFirst) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  // With no window and an id of 0 the queue picks the id itself; the caller needs the returned
  // value to recognise the WM_TIMER, which carries it in wParam.
  const UINT_PTR id = plat::SetTimer(nullptr, 0, 20, TimerCallback);
  EXPECT_NE(id, 0u);
  clock_.Advance(20);
  // Posted after the timer fell due, yet it is read first.
  plat::PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, id);
}

TEST_F(MessageQueue, PumpsRunOnEveryPeekAndMayPost) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  int runs = 0;
  // A pump runs before the queue is looked at, so what the second run posts is returned by that
  // same peek. The lambda holds references to locals and has to be removed before they go out of
  // scope.
  const int pump = plat::AddMessagePump([&] {
    if (++runs == 2) plat::PostMessage(w, WM_USER + 9, 0, 0);
  });
  MSG msg;
  EXPECT_FALSE(plat::PeekMessage(&msg, true));
  ASSERT_TRUE(plat::PeekMessage(&msg, true));
  EXPECT_EQ(msg.message, WM_USER + 9);
  plat::RemoveMessagePump(pump);
  plat::PeekMessage(&msg, true);
  EXPECT_EQ(runs, 2);
}

TEST_F(MessageQueue, TranslationAddsControlCharacters) {
  HWND w = plat::CreateWindowHandle(RecordingProc);
  // For these four keys the virtual key code equals the control character, such as 13 for Return,
  // so one value serves for both. 'A' adds nothing here, as printable text arrives separately.
  struct Case {
    int vk;
    bool makesChar;
  } cases[] = {{VK_RETURN, true}, {VK_BACK, true}, {VK_ESCAPE, true}, {VK_TAB, true}, {'A', false}, {VK_F11, false}};
  for (const Case& c : cases) {
    plat::TranslateMessage(MSG{w, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 0, 0});
    MSG msg;
    const bool got = plat::PeekMessage(&msg, true);
    EXPECT_EQ(got, c.makesChar) << c.vk;
    if (got) {
      EXPECT_EQ(msg.message, WM_CHAR);
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.vk));
    }
  }
}
