#pragma once
// What the game message, game core and world entry tests share: the hub
// fixture with a game server peer, records of the game protocol built
// field by field, and the game messages run through the dispatch.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "client/app/login_core.h"
#include "client/app/server_act.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_main_player.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_ctrl.h"
#include "tests/client/net/hub_fixture.h"
#include "tests/support/char_anims.h"
#include "tests/support/item_templates.h"

namespace world_test {

using Bytes = std::vector<std::uint8_t>;
using hub_test::Body;

inline Bytes PlayerRecord(std::uint32_t handle, std::uint16_t x, std::uint16_t z, std::uint8_t hitEffect = 0,
                          std::uint8_t state = 0) {
  return Body(84, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.Text(4, 20, "player");
    w.U8(24, 1);
    w.U16(26, x);
    w.U16(28, z);
    w.U8(61, state);
    w.U8(80, hitEffect);
  });
}

inline Bytes NpcRecord(std::uint32_t handle, std::uint16_t x, std::uint16_t z, std::uint8_t hitEffect = 0) {
  return Body(68, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.Text(4, 20, "npc");
    w.U16(28, x);
    w.U16(30, z);
    w.U8(65, hitEffect);
  });
}

inline Bytes GroundItemRecord(std::uint32_t handle, std::uint16_t x, std::uint16_t z) {
  return Body(20, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.U16(4, 30);
    w.U16(14, x);
    w.U16(16, z);
  });
}

inline Bytes BaseRecord(std::uint32_t handle) {
  return Body(128, [&](gBodyWriter& w) {
    w.U32(0, handle);
    w.Text(64, 52, "guild");
  });
}

// The visibility refresh of an inclusive tile rectangle.
inline Bytes Refresh(std::uint16_t x0, std::uint16_t z0, std::uint16_t x1, std::uint16_t z1) {
  return Body(8, [&](gBodyWriter& w) {
    w.U16(0, x0);
    w.U16(2, z0);
    w.U16(4, x1);
    w.U16(6, z1);
  });
}

// Login message 27: the game server on this port of 127.0.0.1.
inline Bytes GameServerRep(std::uint16_t port, const std::string& map, std::uint32_t code) {
  using R = gLoginMsg::GameServerRep;
  return Body(R::kSize, [&](gBodyWriter& w) {
    w.Text(R::kAddress, R::kAddressField, "127.0.0.1");
    w.U16(R::kPort, port);
    w.Text(R::kMapName, R::kMapNameField, map);
    w.U8(R::kOk, 1);
    w.U32(R::kServerCode, code);
  });
}

// A body of random bytes with, here and there, a handle or an item index
// that the client knows or one that names nothing.
inline Bytes RandomBody(std::mt19937& random, const std::vector<std::uint32_t>& values) {
  Bytes body(random() % 600);
  for (std::uint8_t& b : body) b = static_cast<std::uint8_t>(random());
  for (std::size_t at = 0; at + 4 <= body.size(); at += 2) {
    if (random() % 4) continue;
    const std::uint32_t v = values[random() % values.size()];
    const std::size_t width = random() % 2 ? 4 : 2;
    for (std::size_t b = 0; b < width; ++b) body[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
  }
  return body;
}

// The handled game messages but those whose meaning is to leave the world
// (the refused login, the server move, the disconnects).
inline std::vector<std::uint16_t> MessagesThatStayInTheWorld() {
  const std::uint16_t leaving[] = {gGameMsg::vp_playerin_rep, gGameMsg::vp_moveserver_rep, gGameMsg::vp_disconnect_rep,
                                   gGameMsg::vp_disconnect_rep_226};
  std::vector<std::uint16_t> ids;
  for (const gServerAct::Entry& e : gServerAct::Table())
    if (std::find(std::begin(leaving), std::end(leaving), e.id) == std::end(leaving)) ids.push_back(e.id);
  return ids;
}

class WorldFixture : public hub_test::HubFixture {
 protected:
  // Wire items become records only with their templates and name tables:
  // the sample set's, and plain ones for the indices the tests' servers use.
  void SetUp() override {
    HubFixture::SetUp();
    testing_support::UseDataRootIn(dir_);
    testing_support::UseSampleItemTemplates(dir_, {0, 1, 10, 20, 30, 31, 40});
    gWinGL::GetInstance().Resize(800, 600);  // a size the fonts know: the login screens reopen
  }
  void TearDown() override {
    gCharCtrl::GetInstance().Clear();
    Login().ClearPending();
    Queue().Clear();
    HubFixture::TearDown();
  }

  static gLoginCore& Login() { return gLoginCore::GetInstance(); }
  static gCharCtrl& Chars() { return gCharCtrl::GetInstance(); }
  static gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
  static gServerPost& Queue() { return gServerPost::GetInstance(); }

  // Runs one game message as the game connection's dispatch does.
  static int Dispatch(std::uint16_t id, Bytes body = {}) {
    return Hub().Handlers().Dispatch(id, body.data(), body.size(), Hub().GameConnection());
  }

  // A character made from its record, as the world entry makes it.
  static gCharInst& AddPlayer(std::uint32_t handle, std::uint16_t x, std::uint16_t z, std::uint8_t hitEffect = 0) {
    Chars().AddPlayer(Copied<gCharInst::PlayerRecord>(PlayerRecord(handle, x, z, hitEffect)));
    return Animated(*Chars().FindChar(handle));
  }
  static gCharInst& AddNpc(std::uint32_t handle, std::uint16_t x, std::uint16_t z, std::uint8_t hitEffect = 0) {
    Chars().AddNpc(Copied<gCharInst::NpcRecord>(NpcRecord(handle, x, z, hitEffect)));
    return Animated(*Chars().FindChar(handle));
  }
  // The records name no items: the character gets every animation and stands.
  static gCharInst& Animated(gCharInst& c) {
    testing_support::GiveEveryAnimation(c);
    c.SetAnimType(AT_STAND);
    return c;
  }
  // The bytes as a fixed-size record, zero-filled behind them.
  template <typename Record>
  static Record Copied(const Bytes& bytes) {
    Record record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return record;
  }
  // The next frame the game server peer reads, or id 0 when none comes in time.
  static test_peer::Frame Next(test_peer::Connection& peer, int timeoutMs = 2000) {
    auto frame = peer.ReadFrame(timeoutMs);
    return frame ? *frame : test_peer::Frame{};
  }
};

}  // namespace world_test
