/*
 * Drives a LoginSocket against a loopback peer, both from the test itself. Socket notifications
 * arrive as window messages: Pump dispatches them to Proc, which hands them to the connection and
 * records the result with the connection's state, and the tests take these records in order
 * through NextEvent. Nothing on the client side moves unless messages are pumped, so the peer's
 * waits are given Idle, which pumps between polls.
 */
#include "client/net/login_socket.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/net/scramble.h"
#include "platform/async_socket.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "tests/support/temp_dir.h"
#include "tools/test_peer/test_peer.h"

namespace {

// The message number given to Connect; Proc ignores messages with another number, so both have to
// use this constant.
constexpr UINT kNotify = 1025;

// Byte i is seed + 13 * i modulo 256: seed 9 gives 9, 22, 35. As 13 is odd, no value returns
// within 256 bytes, so lost or shifted bytes show up in a comparison.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 13);
  return v;
}

class LoginSocketTest : public ::testing::Test {
 protected:
  // A handled notification with the connection's state right after it.
  struct Event {
    WORD code;
    // What OnSocketEvent returned, or -1 in the record that NextEvent makes up after a timeout.
    int result;
    std::uint32_t received;
    // The id and the body are filled only when the result is SOCK_MESSAGE.
    std::uint16_t id;
    std::vector<std::uint8_t> body;
  };

  void SetUp() override {
    testing_support::UseSettingsIn(dir_, false);
    ReloadScrambleTable();
    // Set before the window exists, because Proc is a static callback that finds the fixture
    // through this pointer and drops messages while it is null.
    self_ = this;
    window_ = plat::CreateWindowHandle(&LoginSocketTest::Proc);
    sock_.SetWindow(window_);
    ASSERT_TRUE(listener_.IsOpen());
  }

  void TearDown() override {
    sock_.Close();
    // A message still queued for the window now finds null and is ignored, instead of reaching a
    // fixture that is being destroyed.
    self_ = nullptr;
  }

  static LRESULT Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kNotify || !self_) return 0;
    LoginSocket& s = self_->sock_;
    // A braced list is evaluated from left to right, so the event is handled before Received() is
    // read. Moving the fields of Event would change that order.
    Event e{LOWORD(static_cast<std::uintptr_t>(lParam)), s.OnSocketEvent(wParam, lParam), s.Received(), 0, {}};
    if (e.result == SOCK_MESSAGE) {
      e.id = s.ReceivedHeader().id;
      // Copied, so that a test can compare the body after later messages have arrived on the same
      // connection.
      e.body.assign(s.ReceivedBody(), s.ReceivedBody() + s.ReceivedBodyLength());
    }
    self_->events_.push_back(e);
    return 0;
  }

  void Pump() {
    MSG m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  }
  test_peer::Idle Idle() {
    return [this] { Pump(); };
  }

  // The next notification with `code`; a result of -1 when none comes.
  Event NextEvent(WORD code, int timeoutMs = 5000) {
    // The wait runs on the platform's millisecond clock.
    const std::uint32_t deadline = plat::TimeGetTime() + static_cast<std::uint32_t>(timeoutMs);
    for (;;) {
      // Events with another code are skipped for good. A test has to ask for codes in their order
      // of arrival: asking for a read first loses a writable event that came before it.
      for (; cursor_ < events_.size(); ++cursor_)
        if (events_[cursor_].code == code) return events_[cursor_++];
      // The signed difference survives a wrap of the 32-bit clock: with a deadline of 100 and a
      // time of 0xFFFFFFF0, 116 ms remain.
      if (static_cast<std::int32_t>(deadline - plat::TimeGetTime()) <= 0) return Event{code, -1, 0, 0, {}};
      Pump();
    }
  }
  int Next(WORD code, int timeoutMs = 5000) { return NextEvent(code, timeoutMs).result; }

  // Uses EXPECT because an ASSERT cannot return from a function with a value; callers therefore
  // check the peer before using it. The connect event is consumed here, so a test starts with the
  // events after it.
  std::unique_ptr<test_peer::Connection> ConnectAndAccept() {
    EXPECT_EQ(sock_.Connect("127.0.0.1", listener_.Port(), kNotify), 1);
    auto peer = listener_.Accept(5000, Idle());
    EXPECT_NE(peer, nullptr);
    EXPECT_EQ(Next(plat::FD_CONNECT), SOCK_CONNECTED);
    return peer;
  }

  static inline LoginSocketTest* self_ = nullptr;
  testing_support::TempDir dir_;
  HWND window_ = nullptr;
  LoginSocket sock_;
  test_peer::Listener listener_;
  std::vector<Event> events_;
  // Index of the first recorded event that NextEvent has not passed yet.
  std::size_t cursor_ = 0;
};

TEST_F(LoginSocketTest, SequenceNumbersChooseTheScrambleRow) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  EXPECT_EQ(Next(plat::FD_WRITE), SOCK_WRITABLE);
  // Sends are numbered from 1 on a new connection, so 32 messages reach both row 1 and the wrap to
  // row 0.
  for (int i = 1; i <= 32; ++i) {
    const auto body = Pattern(40, static_cast<std::uint8_t>(i));
    ASSERT_EQ(sock_.Send(static_cast<std::uint16_t>(100 + i), 40, body.data()), 1);
  }
  std::vector<test_peer::Frame> frames;
  for (int i = 0; i < 32; ++i) {
    auto f = peer->ReadFrame(5000, Idle());
    ASSERT_TRUE(f);
    frames.push_back(*f);
  }
  // Sequence 1 uses row 1, sequence 32 row 0.
  for (auto [index, row] : {std::pair{0, 1}, std::pair{31, 0}}) {
    const test_peer::Frame& f = frames[index];
    EXPECT_EQ(f.sequence, static_cast<std::uint32_t>(index + 1));
    EXPECT_EQ(f.id, 101 + index);
    // Ten header bytes and 40 of body.
    EXPECT_EQ(f.length, 50);
    EXPECT_TRUE(f.checksumOk);
    auto expected = Pattern(40, static_cast<std::uint8_t>(index + 1));
    EXPECT_EQ(f.payload, expected);
    // Scrambles in place, so the comparison with the plain payload has to come before it.
    ScramblePayload(expected.data(), 40, row);
    EXPECT_EQ(std::vector<std::uint8_t>(f.raw.begin() + 10, f.raw.end()), expected);
  }
}

TEST_F(LoginSocketTest, EmptyBodyIsTenBytesWithChecksumZero) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  ASSERT_EQ(sock_.Send(117, 0, nullptr), 1);
  auto raw = peer->Read(10, 5000, Idle());
  ASSERT_TRUE(raw);
  // Low byte first: length 10, id 117, the four-byte sequence 1, then the checksum at offset 8.
  EXPECT_EQ(*raw, (std::vector<std::uint8_t>{10, 0, 117, 0, 1, 0, 0, 0, 0, 0}));

  ASSERT_TRUE(peer->WriteFrame(118, 7, nullptr, 0));
  const Event e = NextEvent(plat::FD_READ);
  EXPECT_EQ(e.result, SOCK_MESSAGE);
  EXPECT_EQ(e.id, 118);
  EXPECT_TRUE(e.body.empty());
}

TEST_F(LoginSocketTest, MessageSplitOverSegmentsCompletesWithTheLastPart) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const auto body = Pattern(60, 9);
  const auto frame = test_peer::BuildFrame(27, 3, body.data(), body.size());
  // One byte, then exactly the second length byte, then the rest in pieces.
  const std::size_t cuts[] = {1, 2, 7, 30, frame.size()};
  // Each cut is where a segment ends, so with the 70-byte frame the parts are 1, 1, 5, 23 and 40
  // bytes long.
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    ASSERT_TRUE(peer->Write(frame.data() + from, to - from));
    // Waiting for the notification before the next write keeps two parts from being read as one.
    const Event e = NextEvent(plat::FD_READ);
    if (to < frame.size()) {
      EXPECT_EQ(e.result, SOCK_INCOMPLETE) << to;
      EXPECT_EQ(e.received, to);
    } else {
      EXPECT_EQ(e.result, SOCK_MESSAGE);
      // The count of received bytes starts over once a message is complete.
      EXPECT_EQ(e.received, 0u);
      EXPECT_EQ(e.id, 27);
      EXPECT_EQ(e.body, body);
    }
    from = to;
  }
}

TEST_F(LoginSocketTest, TwoMessagesInOneSegmentComeWithTwoNotifications) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const auto a = Pattern(5, 1), b = Pattern(300, 2);
  auto bytes = test_peer::BuildFrame(31, 1, a.data(), a.size());
  const auto next = test_peer::BuildFrame(23, 2, b.data(), b.size());
  bytes.insert(bytes.end(), next.begin(), next.end());
  ASSERT_TRUE(peer->Write(bytes));

  // One notification yields one message although both arrived together; the second must not be
  // lost or run within the first.
  const Event first = NextEvent(plat::FD_READ);
  const Event second = NextEvent(plat::FD_READ);
  EXPECT_EQ(first.result, SOCK_MESSAGE);
  EXPECT_EQ(first.id, 31);
  EXPECT_EQ(first.body, a);
  EXPECT_EQ(second.result, SOCK_MESSAGE);
  EXPECT_EQ(second.id, 23);
  EXPECT_EQ(second.body, b);
}

TEST_F(LoginSocketTest, BadMessagesAreRejected) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto wrongSum = test_peer::BuildFrame(19, 1, "abcd", 4);
  // Offset 8 is in the checksum, so the body stays intact and only the sum disagrees.
  wrongSum[8] ^= 0x01;
  // 9 is less than the header's own ten bytes, and 0x1031 is 4,145. Both cases send a bare header,
  // so they have to be refused by the length, without waiting for a body.
  const Case cases[] = {
      {"length 9", {9, 0, 19, 0, 1, 0, 0, 0, 0, 0}},
      {"length 4,145", {0x31, 0x10, 19, 0, 1, 0, 0, 0, 0, 0}},
      {"wrong checksum", wrongSum},
  };
  for (const Case& c : cases) {
    // Each case gets a new connection; connecting again closes the one before.
    auto peer = ConnectAndAccept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->Write(c.bytes));
    const Event e = NextEvent(plat::FD_READ);
    EXPECT_EQ(e.result, SOCK_BAD_MESSAGE) << c.what;
    EXPECT_EQ(e.received, 0u) << c.what;
  }
}

TEST_F(LoginSocketTest, PeerThatClosesGivesOneCloseEventAndNoMoreWork) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const auto frame = test_peer::BuildFrame(40, 1, "xyz", 3);
  ASSERT_TRUE(peer->Write(frame.data(), 6));  // part of a message, then the end
  peer->Close();
  EXPECT_EQ(Next(plat::FD_CLOSE), SOCK_CLOSED);
  // The six bytes of the unfinished message are still counted after the close, and no message was
  // made of them.
  EXPECT_EQ(sock_.Received(), 6u);
  for (const Event& e : events_) EXPECT_NE(e.result, SOCK_ERROR);

  const std::size_t seen = events_.size();
  // Gives a repeated close notification many chances to appear.
  for (int i = 0; i < 200; ++i) Pump();
  EXPECT_EQ(events_.size(), seen);
  EXPECT_EQ(plat::PendingMessageCount(), 0u);
}

// A read that fails (the peer reset the connection mid-message) gives 106
// with the socket's error code.
TEST_F(LoginSocketTest, AFailingReadGives106WithItsError) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const auto frame = test_peer::BuildFrame(40, 1, "xyz", 3);
  ASSERT_TRUE(peer->Write(frame.data(), 6));
  EXPECT_EQ(Next(plat::FD_READ), SOCK_INCOMPLETE);
  // The reset reaches the socket at once over the loopback; the read comes
  // before the poller could report it as a close.
  peer->Close(/*reset=*/true);
  const int result = sock_.Receive();
  EXPECT_EQ(result, SOCK_ERROR);
  EXPECT_EQ(sock_.LastError(), static_cast<std::uint32_t>(plat::WSAECONNRESET));
}

TEST_F(LoginSocketTest, FailedAttemptsArriveAsConnectFailure) {
  const std::uint16_t refused = test_peer::UnusedPort();
  const std::pair<const char*, std::uint16_t> targets[] = {{"127.0.0.1", refused},
                                                           {"not an address", listener_.Port()},
                                                           {"", listener_.Port()},
                                                           {"127.1", listener_.Port()}};
  for (auto [address, port] : targets) {
    // Returns 1 even for these targets: the failure is reported by the connect event, in the same
    // way as a refusal by the network.
    ASSERT_EQ(sock_.Connect(address, port, kNotify), 1) << address;
    EXPECT_EQ(Next(plat::FD_CONNECT), SOCK_CONNECT_FAILED) << address;
  }
}

TEST_F(LoginSocketTest, SendIntoAStalledPeerCompletesInOrder) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  std::vector<std::uint32_t> accepted;
  bool queued = false;
  const auto body = Pattern(gPacketHeader::kMaxPayload, 0);
  // The peer reads nothing until the queue behind the full socket is full.
  for (int i = 0; i < 20000; ++i) {
    // Read before the send, which uses this number, and recorded only when the send was accepted.
    const std::uint32_t sequence = sock_.NextSequence();
    if (sock_.Send(200, static_cast<int>(body.size()), body.data()) != 1) break;
    accepted.push_back(sequence);
    queued = queued || sock_.PendingBytes() > 0;
  }
  ASSERT_TRUE(queued) << "the socket never blocked";
  // A refusal means that a whole message no longer fitted, so less than kMaxMessage bytes were
  // free.
  EXPECT_GT(sock_.PendingBytes(), LoginSocket::kPendingCapacity - gPacketHeader::kMaxMessage);  // refused when full

  for (std::uint32_t sequence : accepted) {
    // Idle pumps while the peer reads, which lets the connection move its queue into the socket as
    // room appears.
    auto f = peer->ReadFrame(5000, Idle());
    ASSERT_TRUE(f) << sequence;
    EXPECT_EQ(f->sequence, sequence);
    EXPECT_EQ(f->id, 200);
    EXPECT_TRUE(f->checksumOk);
    if (f->payload != body) {
      ADD_FAILURE() << "payload of " << sequence;
      // One wrong payload is enough; going on could repeat the failure for thousands of messages.
      break;
    }
  }
  EXPECT_EQ(sock_.PendingBytes(), 0u);
  EXPECT_EQ(sock_.Send(202, 2, "ok"), 1);
  auto last = peer->ReadFrame(5000, Idle());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id, 202);
}

TEST_F(LoginSocketTest, WritingToAClosedPeerFailsWithoutKillingTheProcess) {
  for (bool reset : {false, true}) {
    auto peer = ConnectAndAccept();
    ASSERT_TRUE(peer);
    peer->Close(reset);
    EXPECT_EQ(Next(plat::FD_CLOSE), SOCK_CLOSED);
    int result = 1;
    // The first sends after the peer's close may still be accepted by the system, so the loop goes
    // on until one fails.
    for (int i = 0; i < 100 && result == 1; ++i) {
      result = sock_.Send(158, 100, Pattern(100, 1).data());
      Pump();
    }
    EXPECT_EQ(result, 0) << reset;
  }
}

TEST_F(LoginSocketTest, ConnectOnAnOpenConnectionClosesTheOldSocket) {
  auto first = ConnectAndAccept();
  ASSERT_TRUE(first);
  ASSERT_EQ(sock_.Send(10, 3, "abc"), 1);
  ASSERT_EQ(sock_.Send(12, 2, "\0\0"), 1);
  const UINT_PTR old = sock_.GetSocket();

  auto second = ConnectAndAccept();
  ASSERT_TRUE(second);
  EXPECT_NE(sock_.GetSocket(), old);
  // Connecting again closed the old socket without a call to Close.
  EXPECT_EQ(plat::OpenSocketCount(), 1u);
  // Both messages sent before the reconnect still arrive, followed by the end of the stream: the
  // old socket is not cut off with data unsent.
  ASSERT_TRUE(first->ReadFrame(5000, Idle()));
  ASSERT_TRUE(first->ReadFrame(5000, Idle()));
  EXPECT_TRUE(first->WaitForEnd(5000, Idle()));
  // A late notification of the old socket is not this connection's.
  EXPECT_EQ(sock_.OnSocketEvent(old, MAKELPARAM(plat::FD_READ, 0)), SOCK_OTHER_SOCKET);

  ASSERT_EQ(sock_.Send(30, 4, "\1\0\0\0"), 1);
  auto f = second->ReadFrame(5000, Idle());
  ASSERT_TRUE(f);
  // Sequence numbers start at 1 again for the new connection.
  EXPECT_EQ(f->sequence, 1u);
}

TEST_F(LoginSocketTest, SendLimits) {
  EXPECT_EQ(sock_.Send(10, 0, nullptr), 0);  // no socket
  sock_.Close();                             // harmless without one
  EXPECT_EQ(sock_.GetSocket(), 0u);

  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const auto big = Pattern(gPacketHeader::kMaxPayload + 1, 4);
  EXPECT_EQ(sock_.Send(160, static_cast<int>(big.size()), big.data()), 0);
  EXPECT_EQ(sock_.NextSequence(), 1u);  // nothing sent, no number used
  // The same buffer with one byte less, which is exactly the limit.
  ASSERT_EQ(sock_.Send(160, static_cast<int>(gPacketHeader::kMaxPayload), big.data()), 1);
  auto f = peer->ReadFrame(5000, Idle());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->length, gPacketHeader::kMaxMessage);
  EXPECT_EQ(f->sequence, 1u);
  EXPECT_TRUE(f->checksumOk);
}

TEST_F(LoginSocketTest, EventCodesWithoutTraffic) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  const WPARAM s = sock_.GetSocket();
  EXPECT_EQ(sock_.OnSocketEvent(s + 1000, MAKELPARAM(plat::FD_READ, 0)), SOCK_OTHER_SOCKET);
  EXPECT_EQ(sock_.OnSocketEvent(s, MAKELPARAM(plat::FD_OOB, 0)), SOCK_UNHANDLED);
  EXPECT_EQ(sock_.OnSocketEvent(s, MAKELPARAM(plat::FD_ACCEPT, 0)), SOCK_UNHANDLED);
  // The low word is the event and the high word its error code; a nonzero error makes even a read
  // event fail, and LastError keeps the code.
  EXPECT_EQ(sock_.OnSocketEvent(s, MAKELPARAM(plat::FD_READ, plat::WSAECONNRESET)), SOCK_ERROR);
  EXPECT_EQ(sock_.LastError(), static_cast<std::uint32_t>(plat::WSAECONNRESET));
  EXPECT_EQ(sock_.LastEvent(), plat::FD_READ);
  EXPECT_EQ(sock_.OnSocketEvent(s, MAKELPARAM(plat::FD_CONNECT, plat::WSAETIMEDOUT)), SOCK_CONNECT_FAILED);
}

TEST_F(LoginSocketTest, NotificationSetUpFailureShowsABox) {
  std::vector<plat::MessageBoxRequest> boxes;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  HWND gone = plat::CreateWindowHandle(&LoginSocketTest::Proc);
  // With the window gone the notifications cannot be set up. Connect then returns 0 at once and
  // leaves no socket open, unlike an attempt that fails on the network.
  plat::DestroyWindowHandle(gone);
  sock_.SetWindow(gone);
  EXPECT_EQ(sock_.Connect("127.0.0.1", listener_.Port(), kNotify), 0);
  EXPECT_EQ(sock_.GetSocket(), 0u);
  EXPECT_EQ(plat::OpenSocketCount(), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "WSAAsyncSelect() failed: 10022");
  EXPECT_EQ(boxes[0].caption, "Error!");
  // The handler refers to the local list of boxes, so it has to be removed before the test
  // returns.
  plat::SetMessageBoxHandler({});
}

TEST_F(LoginSocketTest, TheCrashCloseEndsTheStream) {
  auto peer = ConnectAndAccept();
  ASSERT_TRUE(peer);
  sock_.CloseForCrash();
  EXPECT_TRUE(peer->WaitForEnd(5000, Idle()));
}

}  // namespace
