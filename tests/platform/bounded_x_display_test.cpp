#include "platform/bounded_x_display.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "platform/display_loss.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr unsigned char kQueryExtension = 98, kGetProperty = 20;

void Put16(unsigned char* at, unsigned value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, unsigned value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

bool ReadAll(int fd, unsigned char* to, std::size_t size) {
  for (std::size_t got = 0; got < size;) {
    const ssize_t n = read(fd, to + got, size - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// An X server of one screen for one connection: it answers what opening a
// connection asks (no extension, no resources) and every other request
// while it is told to; then it reads on and answers nothing, as a peer
// reached through the X server (an input method's) does when it stopped.
class SilentXServer {
 public:
  SilentXServer() {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // An abstract socket under a display number no server here uses.
    for (number_ = 7000 + getpid() % 1000; number_ < 9000; ++number_) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number_);
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
    }
    listen(listener_, 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentXServer() {
    shutdown(listener_, SHUT_RDWR);
    if (const int peer = peer_.load(); peer >= 0) shutdown(peer, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  std::string Name() const { return ":" + std::to_string(number_); }
  void StopAnswering() { answering_ = false; }
  // Requests that came since it stopped answering.
  int Unanswered() const { return unanswered_; }

 private:
  void Serve() {
    const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;
    peer_ = peer;
    if (SetUp(peer)) Answer(peer);
    peer_ = -1;
    close(peer);
  }

  static bool SetUp(int peer) {
    unsigned char request[12];
    if (!ReadAll(peer, request, sizeof request)) return false;
    const auto padded = [](unsigned n) { return (n + 3) & ~3u; };
    unsigned char authorization[2048];
    const unsigned skip = padded(request[6] | request[7] << 8) + padded(request[8] | request[9] << 8);
    if (skip > sizeof authorization || !ReadAll(peer, authorization, skip)) return false;
    // The reply's header, its fixed part, one pixmap format, one screen
    // with one depth of one visual.
    unsigned char reply[8 + 32 + 8 + 40 + 8 + 24] = {};
    reply[0] = 1;
    Put16(reply + 2, 11);
    Put16(reply + 6, (sizeof reply - 8) / 4);
    unsigned char* fixed = reply + 8;
    Put32(fixed + 4, 0x00200000);  // resource id base and mask
    Put32(fixed + 8, 0x001FFFFF);
    Put16(fixed + 18, 0xFFFF);  // maximum request length
    fixed[20] = 1;              // screens
    fixed[21] = 1;              // pixmap formats
    fixed[26] = 8;              // key codes
    fixed[27] = 255;
    unsigned char* format = reply + 40;
    format[0] = 24;
    format[1] = 32;
    format[2] = 32;
    unsigned char* screen = reply + 48;
    Put32(screen, 0x100);     // root
    Put32(screen + 4, 0x20);  // colormap
    Put32(screen + 8, 0xFFFFFF);
    Put16(screen + 20, 800);
    Put16(screen + 22, 600);
    Put16(screen + 24, 200);
    Put16(screen + 26, 150);
    Put16(screen + 28, 1);
    Put16(screen + 30, 1);
    Put32(screen + 32, 0x21);  // root visual
    screen[38] = 24;
    screen[39] = 1;  // depths
    unsigned char* depth = reply + 88;
    depth[0] = 24;
    Put16(depth + 2, 1);
    unsigned char* visual = reply + 96;
    Put32(visual, 0x21);
    visual[4] = 4;  // TrueColor
    visual[5] = 8;
    Put16(visual + 6, 256);
    Put32(visual + 8, 0xFF0000);
    Put32(visual + 12, 0xFF00);
    Put32(visual + 16, 0xFF);
    return write(peer, reply, sizeof reply) == static_cast<ssize_t>(sizeof reply);
  }

  // Every request, each answered by a reply of zeros while answering (a
  // request without a reply takes none); the opening's always.
  void Answer(int peer) {
    unsigned sequence = 0;
    unsigned char request[1 << 16];
    for (;;) {
      if (!ReadAll(peer, request, 4)) return;
      const unsigned length = (request[2] | request[3] << 8) * 4u;
      if (length < 4 || !ReadAll(peer, request + 4, length - 4)) return;
      ++sequence;
      const bool opening = request[0] == kQueryExtension || request[0] == kGetProperty;
      if (!opening && !answering_) {
        ++unanswered_;
        continue;
      }
      unsigned char reply[32] = {};
      reply[0] = 1;
      Put16(reply + 2, sequence);
      if (write(peer, reply, sizeof reply) != sizeof reply) return;
    }
  }

  int listener_ = -1;
  int number_ = 0;
  std::atomic<int> peer_{-1};
  std::atomic<bool> answering_{true};
  std::atomic<int> unanswered_{0};
  std::thread thread_;
};

void Sync(plat::BoundedXDisplay& display) { XSync(display.Display(), False); }

// The game's handler for a lost display is in place (display_loss.h): it
// passes the bounded connection over, and the process goes on.
class BoundedXDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::TakeDisplayLoss(); }
};

TEST_F(BoundedXDisplayTest, ACallNeverAnsweredEndsAtTheBoundAndBreaksTheConnection) {
  SilentXServer server;
  plat::BoundedXDisplay display(server.Name().c_str(), 300);
  ASSERT_NE(display.Display(), nullptr);
  EXPECT_TRUE(display.Run([&] { Sync(display); }));
  server.StopAnswering();
  const auto start = Clock::now();
  EXPECT_FALSE(display.Run([&] { Sync(display); }));
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_GE(server.Unanswered(), 1);
  EXPECT_TRUE(display.Broken());
  bool ran = false;
  EXPECT_FALSE(display.Run([&] { ran = true; }));
  EXPECT_FALSE(ran) << "a call ran on the broken connection";
}

TEST_F(BoundedXDisplayTest, ShutFromAnotherThreadEndsTheWaitingCallAtOnce) {
  SilentXServer server;
  plat::BoundedXDisplay display(server.Name().c_str(), 600000);
  ASSERT_NE(display.Display(), nullptr);
  server.StopAnswering();
  std::thread shutter([&] {
    const auto until = Clock::now() + 30s;
    while (server.Unanswered() == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    display.Shut();
  });
  const auto start = Clock::now();
  EXPECT_FALSE(display.Run([&] { Sync(display); }));
  EXPECT_LT(Clock::now() - start, 30s);
  shutter.join();
  EXPECT_TRUE(display.Broken());
}

}  // namespace
