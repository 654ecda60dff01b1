#pragma once
// The local servers in process on a fake clock, with test_peer connections
// as the client: helpers that speak the client's side of both servers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/crypt.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/scramble.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tools/local_servers/local_servers.h"
#include "tools/test_peer/test_peer.h"

namespace local_servers_test {

constexpr const char* kAccounts =
    "account tester secret77 1\n"
    "account other other 0\n"
    "group 1 1 Main\n"
    "group 2 0 Closed\n"
    "server 1 101 20 1 0 Field\n"
    "server 1 102 30 1 0 Hills\n"
    "server 1 103 100 1 0 Full\n"
    "character tester 101 1 1 Hero\n"
    "character tester 101 3 2 Wizard\n"
    "character other 101 1 3 Bowman\n";

// One client connection with its own sequence numbers.
struct Peer {
  std::unique_ptr<test_peer::Connection> conn;
  std::uint32_t sequence = 1;
};

class LocalServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseSettingsIn(dir_, false);
    ReloadScrambleTable();
    log_ = std::make_unique<local_servers::ServerLog>(LogPath(), clock_);
    local_servers::Config config;
    config.battle = WithBattle();
    config.hpSwingMs = HpSwingMs();
    servers_ = std::make_unique<local_servers::LocalServers>(
        config, local_servers::AccountBook::Parse(kAccounts, nullptr), *log_, clock_);
    ASSERT_TRUE(servers_->Start());
  }

  // The fights after the ready send frames of their own.
  virtual bool WithBattle() const { return false; }
  // How often HP and MP swing in the world; 0: never.
  virtual std::uint32_t HpSwingMs() const { return 0; }

  std::string LogPath() const { return dir_ / "servers.log"; }
  std::string LogText() const { return dir_.Read("servers.log"); }

  test_peer::Idle Idle() {
    return [this] { servers_->Poll(0); };
  }
  // Lets the servers see the fake clock's new time.
  void Advance(std::uint32_t ms) {
    clock_.Advance(ms);
    servers_->Poll(0);
  }

  Peer Open(std::uint16_t port) {
    Peer p;
    p.conn = test_peer::Connect(port, 5000, Idle());
    EXPECT_TRUE(p.conn);
    return p;
  }
  Peer OpenLogin() { return Open(servers_->LoginPort()); }
  Peer OpenGame() { return Open(servers_->GamePort()); }

  template <typename Body>
  void Send(Peer& p, std::uint16_t id, const Body& body) {
    ASSERT_TRUE(p.conn->Write(test_peer::BuildFrame(id, p.sequence++, body.data(), body.size()), 5000, Idle()));
  }
  void SendEmpty(Peer& p, std::uint16_t id) {
    ASSERT_TRUE(p.conn->Write(test_peer::BuildFrame(id, p.sequence++, nullptr, 0), 5000, Idle()));
  }

  // The next frame; one with id 0 and no payload when none comes in time.
  test_peer::Frame Next(Peer& p, int timeoutMs = 3000) {
    std::optional<test_peer::Frame> f = p.conn->ReadFrame(timeoutMs, Idle());
    if (!f) return test_peer::Frame{};
    EXPECT_TRUE(f->checksumOk) << "frame " << f->id;
    return *f;
  }
  // The ids of the next `n` frames.
  std::vector<std::uint16_t> NextIds(Peer& p, std::size_t n) {
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < n; ++i) ids.push_back(Next(p).id);
    return ids;
  }
  // The frames up to and including the next one of `lastId`; they end early
  // with an id-0 frame when none comes in time.
  std::vector<test_peer::Frame> ReadThrough(Peer& p, std::uint16_t lastId) {
    std::vector<test_peer::Frame> frames;
    do frames.push_back(Next(p));
    while (frames.back().id != lastId && frames.back().id != 0);
    return frames;
  }
  // A gold message (154) as the client reads it: its gold and change, or
  // nothing when the client would skip it.
  static std::optional<std::pair<std::uint32_t, std::int32_t>> GoldOf(const test_peer::Frame& f) {
    const gGameMsg::ChangeRep gold(f.payload.data(), f.payload.size());
    if (f.id != gGameMsg::vp_change_gold_rep || !gold.Complete()) return std::nullopt;
    return std::pair(gold.Value(), gold.Change());
  }

  bool Ended(Peer& p, int timeoutMs = 3000) { return p.conn->WaitForEnd(timeoutMs, Idle()); }
  // Nothing arrives within a short real-time wait.
  bool Quiet(Peer& p) { return Next(p, 150).id == 0; }

  void SendLogin(Peer& p, const std::string& account, const std::string& password) {
    unsigned char* cipher = nullptr;
    std::size_t length = 0;
    gCrypt().Encrypt(account, reinterpret_cast<const unsigned char*>(password.data()), password.size(), &cipher,
                     &length);
    const auto body = gLoginMsg::BuildPlayerInAsk(account, cipher, length);
    delete[] cipher;
    ASSERT_TRUE(body);
    Send(p, gLoginMsg::VP_PLAYERIN_ASK, *body);
  }

  // A login connection that has logged in, chosen the first group and server
  // 101, read its character list and selected `character`: its last frame
  // read is 27.
  Peer SelectCharacter(const std::string& character, test_peer::Frame* gameServer = nullptr) {
    Peer p = OpenLogin();
    SendLogin(p, "tester", "secret77");
    EXPECT_EQ(Next(p).id, 11);
    EXPECT_EQ(Next(p).id, 19);
    Send(p, gLoginMsg::VP_SELECTDBSERVER_ASK, gLoginMsg::BuildSelectDbServerAsk(1));
    EXPECT_EQ(Next(p).id, 23);
    Send(p, gLoginMsg::VP_SELECTMAPSERVER_ASK, gLoginMsg::BuildSelectMapServerAsk(101));
    Send(p, gLoginMsg::VP_CHARACTERLIST_ASK, gLoginMsg::BuildCharacterListAsk(101));
    EXPECT_EQ(Next(p).id, 31);
    Send(p, gLoginMsg::VP_SELECTCHARACTER_ASK, gLoginMsg::BuildSelectCharacterAsk(character));
    EXPECT_EQ(Next(p).id, 37);
    test_peer::Frame f = Next(p);
    EXPECT_EQ(f.id, 27);
    if (gameServer) *gameServer = f;
    return p;
  }

  // A game connection whose 119 was answered, with the entry records read
  // up to and including 118; their ids go to `ids`.
  Peer EnterGame(const std::string& character, std::uint8_t reentry, std::vector<std::uint16_t>* ids = nullptr) {
    Peer g = OpenGame();
    Send(g, gGameMsg::VP_PLAYERIN_ASK, gGameMsg::BuildPlayerInAsk("tester", character, reentry));
    for (;;) {
      const test_peer::Frame f = Next(g);
      if (ids) ids->push_back(f.id);
      if (f.id == gGameMsg::vp_start || f.id == 0 || (f.id == gGameMsg::vp_playerin_rep && f.payload[0] != 1)) break;
    }
    return g;
  }

  testing_support::TempDir dir_;
  plat::FakeClock clock_{5000};
  std::unique_ptr<local_servers::ServerLog> log_;
  std::unique_ptr<local_servers::LocalServers> servers_;
};

}  // namespace local_servers_test
