/*
 * Drives client sockets against a local test peer and checks which notifications arrive, in what
 * order and with what error. A socket is tied to a window by AsyncSelect, and the window procedure
 * appends its notifications to a list while the test pumps the message queue. Tests therefore
 * alternate between an action on either end and some pumping. Waiting walks that list with a
 * cursor that never goes back, while counting looks at the whole list.
 */
#include "platform/async_socket.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "tools/test_peer/test_peer.h"

namespace {

constexpr UINT kNotify = 1026;
constexpr long kAll = plat::FD_READ | plat::FD_WRITE | plat::FD_CONNECT | plat::FD_CLOSE;

// Records the notifications without acting on them.
class AsyncSocketTest : public ::testing::Test {
 protected:
  struct Note {
    plat::SOCKET socket;
    WORD event;
    WORD error;
  };

  void SetUp() override {
    // Proc is static and gets no fixture pointer, so it finds the running test through self_.
    // TearDown clears it, and a message dispatched after that is ignored.
    self_ = this;
    window_ = plat::CreateWindowHandle(&AsyncSocketTest::Proc);
    ASSERT_TRUE(listener_.IsOpen());
  }
  void TearDown() override {
    // Zero means no socket is held; a test that closes s_ itself must reset it to 0.
    if (s_) plat::CloseSocket(s_);
    self_ = nullptr;
  }

  static LRESULT Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // The socket comes in wParam, the event in the low word of lParam and the error in the high
    // word.
    if (message == kNotify && self_)
      self_->notes_.push_back(
          {wParam, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))});
    return 0;
  }

  // Runs `passes` loop passes.
  void Pump(int passes = 1) {
    for (int i = 0; i < passes; ++i) {
      MSG m;
      while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
    }
  }
  // Handed to the peer's waiting calls so that the client side keeps being pumped while they wait.
  test_peer::Idle Idle() {
    return [this] { Pump(); };
  }
  // Pumps until a notification of `event` arrives; its error, or -1.
  int WaitFor(WORD event, int timeoutMs = 5000) {
    const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
    for (;;) {
      // Notes of other events are passed over for good, so a later wait cannot find them. The list
      // is searched before the deadline is checked, so a note already recorded counts even with no
      // time left.
      for (; cursor_ < notes_.size(); ++cursor_)
        if (notes_[cursor_].event == event) return notes_[cursor_++].error;
      // The signed difference stays right when the 32-bit clock wraps: a deadline of 5 seen from
      // 0xFFFFFFFB gives 10 ms left.
      if (static_cast<std::int32_t>(deadline - plat::TimeGetTime()) <= 0) return -1;
      Pump();
    }
  }
  int Count(WORD event) const {
    int n = 0;
    for (const Note& note : notes_) n += note.event == event;
    return n;
  }

  // Uses EXPECT because the ASSERT macros need a function returning void. The peer can therefore
  // be null, and callers check it first.
  std::unique_ptr<test_peer::Connection> Connect() {
    s_ = plat::CreateStreamSocket();
    EXPECT_NE(s_, 0u);
    EXPECT_TRUE(plat::AsyncSelect(s_, window_, kNotify, kAll));
    EXPECT_TRUE(plat::ConnectSocket(s_, "127.0.0.1", listener_.Port()));
    auto peer = listener_.Accept(5000, Idle());
    EXPECT_EQ(WaitFor(plat::FD_CONNECT), 0);
    return peer;
  }

  // Waits until some data or the end is readable, pumping meanwhile.
  void Settle() {
    Pump(20);
    // Gives traffic between the two ends time to arrive before the second round of pumping
    // collects it.
    plat::Sleep(20);
    Pump(20);
  }

  static inline AsyncSocketTest* self_ = nullptr;
  HWND window_ = nullptr;
  plat::SOCKET s_ = 0;
  test_peer::Listener listener_;
  std::vector<Note> notes_;
  std::size_t cursor_ = 0;
};

TEST_F(AsyncSocketTest, ConnectIsFollowedByOneWriteEvent) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  Pump(10);
  // Must be an ASSERT, since the lines below index the first two notes.
  ASSERT_GE(notes_.size(), 2u);
  EXPECT_EQ(notes_[0].event, plat::FD_CONNECT);
  EXPECT_EQ(notes_[0].socket, s_);
  EXPECT_EQ(notes_[1].event, plat::FD_WRITE);
  EXPECT_EQ(Count(plat::FD_WRITE), 1);
  EXPECT_EQ(notes_.size(), 2u);
}

TEST_F(AsyncSocketTest, AtMostOneReadPendingAndRepostedWhileDataRemains) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->Write("0123456789", 10));
  ASSERT_EQ(WaitFor(plat::FD_READ), 0);
  ASSERT_TRUE(peer->Write("abcdefghij", 10));
  Settle();
  EXPECT_EQ(Count(plat::FD_READ), 1);  // nothing read yet: no second one

  char buf[32];
  // Taking 5 of the 20 bytes leaves 15, and this read is what lets the next read event be posted.
  ASSERT_EQ(plat::RecvSocket(s_, buf, 5), 5);
  Pump(5);
  EXPECT_EQ(Count(plat::FD_READ), 2);  // 15 bytes still there

  ASSERT_EQ(plat::RecvSocket(s_, buf, sizeof buf), 15);
  Settle();
  EXPECT_EQ(Count(plat::FD_READ), 2);
  // An emptied but open connection gives -1 with WSAEWOULDBLOCK; 0 would mean the peer had ended
  // it.
  EXPECT_EQ(plat::RecvSocket(s_, buf, sizeof buf), -1);
  EXPECT_EQ(plat::LastSocketError(), plat::WSAEWOULDBLOCK);
}

TEST_F(AsyncSocketTest, CloseComesAfterTheDataBeforeItIsRead) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->Write("12345678", 8));
  peer->Close();
  ASSERT_EQ(WaitFor(plat::FD_READ), 0);
  Settle();
  // The close is held back while the 8 bytes are unread.
  EXPECT_EQ(Count(plat::FD_CLOSE), 0);

  char buf[16];
  ASSERT_EQ(plat::RecvSocket(s_, buf, sizeof buf), 8);
  EXPECT_EQ(WaitFor(plat::FD_CLOSE), 0);
  EXPECT_EQ(plat::RecvSocket(s_, buf, sizeof buf), 0);
  const std::size_t seen = notes_.size();
  Settle();
  EXPECT_EQ(notes_.size(), seen);  // reported once, then quiet
}

TEST_F(AsyncSocketTest, ResetByThePeerClosesWithAnError) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  peer->Close(true);
  EXPECT_EQ(WaitFor(plat::FD_CLOSE), plat::WSAECONNRESET);
}

TEST_F(AsyncSocketTest, WriteEventReturnsAfterASendWouldBlock) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  Pump(5);
  // Fill until the socket stays full: the peer reads nothing, so once its
  // window is closed no write event may come.
  std::vector<char> chunk(65536, 'x');
  std::size_t total = 0;
  bool stalled = false;
  // One refused send is not proof of a full connection, as buffered data may still move to the
  // peer and make room. Only a round whose settling brings no new write event counts as stalled.
  for (int round = 0; round < 100 && !stalled; ++round) {
    for (;;) {
      const long n = plat::SendSocket(s_, chunk.data(), chunk.size());
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(plat::LastSocketError(), plat::WSAEWOULDBLOCK);
    const int before = Count(plat::FD_WRITE);
    Settle();
    stalled = Count(plat::FD_WRITE) == before;
  }
  ASSERT_TRUE(stalled);
  const int writesBefore = Count(plat::FD_WRITE);

  // Reading everything that was sent reopens the peer's window, which must bring exactly one more
  // write event.
  ASSERT_TRUE(peer->Read(total, 10000, Idle()));
  EXPECT_EQ(WaitFor(plat::FD_WRITE), 0);
  Settle();
  EXPECT_EQ(Count(plat::FD_WRITE), writesBefore + 1);
}

TEST_F(AsyncSocketTest, FailedConnectsReportTheirError) {
  const struct {
    const char* address;
    std::uint16_t port;
    int error;
  } cases[] = {
      {"127.0.0.1", test_peer::UnusedPort(), plat::WSAECONNREFUSED},
      {"localhost", listener_.Port(), plat::WSAEADDRNOTAVAIL},
      {"127.0.0.256", listener_.Port(), plat::WSAEADDRNOTAVAIL},
  };
  for (const auto& c : cases) {
    const plat::SOCKET s = plat::CreateStreamSocket();
    ASSERT_TRUE(plat::AsyncSelect(s, window_, kNotify, kAll));
    // The call itself succeeds even for a bad address; the failure arrives with the connect
    // notification.
    ASSERT_TRUE(plat::ConnectSocket(s, c.address, c.port));
    EXPECT_EQ(WaitFor(plat::FD_CONNECT), c.error) << c.address;
    Settle();
    EXPECT_EQ(Count(plat::FD_WRITE), 0) << c.address;
    EXPECT_EQ(plat::SendSocket(s, "x", 1), -1);
    EXPECT_EQ(plat::LastSocketError(), plat::WSAENOTCONN);
    plat::CloseSocket(s);
  }
}

TEST_F(AsyncSocketTest, ClosedSocketsFallSilentAndHandlesAreNotReused) {
  auto peer = Connect();
  ASSERT_TRUE(peer);
  const plat::SOCKET old = s_;
  ASSERT_TRUE(peer->Write("data", 4));
  Settle();
  plat::CloseSocket(old);
  s_ = 0;
  const std::size_t seen = notes_.size();
  peer->Close();
  Settle();
  EXPECT_EQ(notes_.size(), seen);
  EXPECT_EQ(plat::OpenSocketCount(), 0u);

  const plat::SOCKET next = plat::CreateStreamSocket();
  // With a fresh handle value, a stale handle cannot reach a newer socket by mistake.
  EXPECT_NE(next, old);
  EXPECT_FALSE(plat::AsyncSelect(old, window_, kNotify, kAll));
  EXPECT_EQ(plat::LastSocketError(), plat::WSAENOTSOCK);
  plat::CloseSocket(next);
}

}  // namespace

// As a socket whose connect notification is not read yet may send: the
// send finds the connection complete, and the notifications still follow.
TEST_F(AsyncSocketTest, ASendBeforeTheConnectNotificationFindsTheConnection) {
  s_ = plat::CreateStreamSocket();
  ASSERT_TRUE(plat::AsyncSelect(s_, window_, kNotify, kAll));
  ASSERT_TRUE(plat::ConnectSocket(s_, "127.0.0.1", listener_.Port()));
  long sent = -1;
  // Early tries may fail while the connection is being made, so the send is repeated until it is
  // taken.
  for (int i = 0; i < 1000 && sent < 0; ++i) sent = plat::SendSocket(s_, "ping", 4);  // no pump in between
  EXPECT_EQ(sent, 4);
  auto peer = listener_.Accept(5000, Idle());
  ASSERT_TRUE(peer);
  EXPECT_EQ(WaitFor(plat::FD_CONNECT), 0);
  // The early send must neither swallow the connect notification nor cause a second one.
  EXPECT_EQ(Count(plat::FD_CONNECT), 1);
  const auto got = peer->Read(4, 5000, Idle());
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(got->begin(), got->end()), "ping");
}
