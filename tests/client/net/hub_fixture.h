#pragma once
// What the hub and queue tests share: settings in a temporary folder (no
// home page, so ending the client opens nothing), the fake clock, recorded
// message boxes, a window whose procedure is the application's, loopback
// peers for the login and game servers, and pumping of the message loop.
// The peers' waits run on the fake clock, so a wait that finds nothing is
// cut short after five real seconds by moving the clock far ahead.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/app_shell.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/net/protocol.h"
#include "client/net/scramble.h"
#include "client/net/server_msg.h"
#include "platform/async_socket.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/settings_store.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_data/sample_data.h"
#include "tools/test_peer/test_peer.h"

namespace hub_test {

// A body of `size` zero bytes with fields written by `fill`.
template <typename Fill>
std::vector<std::uint8_t> Body(std::size_t size, Fill fill) {
  std::vector<std::uint8_t> body(size);
  gBodyWriter w(body.data(), body.size());
  fill(w);
  return body;
}

class HubFixture : public ::testing::Test {
 protected:
  static constexpr long kGuardMs = 5000;

  void SetUp() override {
    const std::string path = testing_support::UseSettingsIn(dir_, true);
    plat::SettingsStore(path).SetString("HomePage", "");
    ReloadScrambleTable();
    plat::SetClockSource(&clock_);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + ":" + r.text);
      return IDOK;
    });
    self_ = this;
    window_ = plat::CreateWindowHandle(&HubFixture::Proc);
    Hub().SetLoginPort(loginServer_.Port());
    gWinGL::GetInstance().SetState(APP_LOGIN);
    frameStartMs = frameClockMs = 1000;
  }

  void TearDown() override {
    Hub().LoginConnection().Close();
    Hub().GameConnection().Close();
    plat::SetMessageBoxHandler({});
    plat::SetClockSource(nullptr);
    self_ = nullptr;
  }

  // The application's window procedure, noting the connect event of each
  // connection's current socket.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (self_ && LOWORD(static_cast<std::uintptr_t>(lParam)) == plat::FD_CONNECT) {
      if (message == gServerMsg::kLoginNotify && wParam == Hub().LoginConnection().GetSocket())
        self_->loginConnected_ = true;
      if (message == gServerMsg::kGameNotify && wParam == Hub().GameConnection().GetSocket())
        self_->gameConnected_ = true;
    }
    return gAppShell::WndProc(hwnd, message, wParam, lParam);
  }

  static gServerMsg& Hub() { return gServerMsg::GetInstance(); }

  // The login screens' skins and sounds, a context for their textures and
  // the window size their fonts need, for the paths that (re)open the login
  // screens.
  void UseLoginScreens() {
    gl_ = std::make_unique<testing_support::GLContext>(800, 600);
    ASSERT_TRUE(gl_->Ok());
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteLoginScreens(dir_ / "Data"));
    ASSERT_TRUE(sample_data::WriteSounds(dir_ / "Data"));
    gWinGL::GetInstance().Resize(800, 600);
  }

  static long RealMs() {
    std::timespec t{};
    std::timespec_get(&t, TIME_UTC);
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  void Pump() {
    MSG m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
    if (alsoEachPump_) alsoEachPump_();
  }

  // Pumps between the peers' polls; past the guard it ends the wait.
  test_peer::Idle Idle() {
    const long start = RealMs();
    return [this, start] {
      Pump();
      if (RealMs() - start > kGuardMs) clock_.Advance(1u << 30);
    };
  }

  template <typename Done>
  bool PumpUntil(Done done) {
    const long start = RealMs();
    while (!done()) {
      if (RealMs() - start > kGuardMs) return false;
      Pump();
    }
    return true;
  }

  // The login connection opened on the test window and accepted by the peer.
  void ConnectLogin() {
    loginConnected_ = false;
    loginSequence_ = 0;
    ASSERT_EQ(Hub().ConnectLogin(window_), 1);
    AcceptLogin();
  }
  void AcceptLogin() {
    loginPeer_ = loginServer_.Accept(5000, Idle());
    ASSERT_TRUE(loginPeer_);
    ASSERT_TRUE(PumpUntil([this] { return loginConnected_; }));
  }

  // Sends a login message and pumps until the hub has run it.
  void SendToClient(std::uint16_t id, const std::vector<std::uint8_t>& body) {
    const std::uint32_t sequence = ++loginSequence_;
    ASSERT_TRUE(loginPeer_->WriteFrame(id, sequence, body.data(), body.size()));
    ASSERT_TRUE(PumpUntil([sequence] {
      const LoginSocket& s = Hub().LoginConnection();
      return s.ReceivedHeader().sequence == sequence && s.Received() == 0;
    }));
  }

  // A game connection opened on the test window and accepted by the peer,
  // once the hub has sent its game login (119) on it.
  std::unique_ptr<test_peer::Connection> ConnectGame() {
    LoginSocket& game = Hub().GameConnection();
    game.SetWindow(window_);
    gameConnected_ = false;
    EXPECT_EQ(game.Connect("127.0.0.1", gameServer_.Port(), gServerMsg::kGameNotify), 1);
    return AcceptGame();
  }
  // The game connection that the hub is opening, accepted by the peer.
  std::unique_ptr<test_peer::Connection> AcceptGame() {
    auto peer = gameServer_.Accept(5000, Idle());
    EXPECT_TRUE(peer);
    EXPECT_TRUE(PumpUntil([this] { return gameConnected_; }));
    return peer;
  }

  static inline HubFixture* self_ = nullptr;
  std::unique_ptr<testing_support::GLContext> gl_;
  testing_support::TempDir dir_;
  plat::FakeClock clock_{50000};
  std::vector<std::string> boxes_;
  HWND window_ = nullptr;
  test_peer::Listener loginServer_;
  test_peer::Listener gameServer_;
  std::unique_ptr<test_peer::Connection> loginPeer_;
  std::uint32_t loginSequence_ = 0;
  bool loginConnected_ = false;
  bool gameConnected_ = false;
  // Runs after each pump: servers that the test runs in process.
  std::function<void()> alsoEachPump_;
};

}  // namespace hub_test
