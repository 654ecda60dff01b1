#pragma once
// What the tests of skill use and of the character and skill messages
// share: the world fixture with a game server peer that has read the game
// login, a flat 100 x 100 tile grid out of town, the player's own archer,
// warrior or mage, the bottom bar and the inventory window, the interface
// sounds on the loopback device, and the requests the client sent, read
// back up to a marker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/character/char_act.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_skill_act.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/scene/draw_char.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_under.h"
#include "client/world/map_tile_prop.h"
#include "platform/keyboard_input.h"
#include "tests/client/app/world_fixture.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace char_messages_test {

using world_test::Body;
using world_test::Bytes;

constexpr std::uint32_t kOwn = 1;

class CharMessagesFixture : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    for (const char* name : {"ui_error.ssx", "ui_get.ssx", "ui_coin.ssx"})
      dir_.Write(std::string("Data/Sound/") + name, ssx::Build(ssx::Tone(22050, 1, 16, 0.5, 440, 0.5)));
    plat::UseLoopbackAudio(true);
    gSoundCtrl::GetInstance().Init(0);
    peer_ = ConnectGame();
    ASSERT_EQ(Next(*peer_).id, gGameMsg::VP_PLAYERIN_ASK);
    FlatGrid(100, 100);
    own_ = &AddPlayer(kOwn, 2000, 2000);
    Player().SetCharInst(own_);
    gWinGL::GetInstance().SetState(APP_GAME);
    frameStartMs = frameClockMs = skillTimeA = skillTimeB = 100000;
  }
  void TearDown() override {
    plat::ClearKeyStates();
    gWorldPick::GetInstance().SetPickChar(nullptr);
    gCharCtrl::GetInstance().ClearNear();
    gMouse::GetInstance().SetCursorKind(gMouse::CURSOR_NORMAL);
    Player().SetCharInst(nullptr);
    Player().m_items.clear();
    Player().m_skills.clear();
    gMapTileProp::GetInstance().Clear();
    gSoundCtrl::GetInstance().Shutdown();
    WorldFixture::TearDown();
  }

  static void FlatGrid(int w, int h) {
    gMapTileProp& t = gMapTileProp::GetInstance();
    t.Clear();
    t.width = w;
    t.height = h;
    t.heights.assign(static_cast<std::size_t>((w + 1) * (h + 1)), 128);
    t.tiles.assign(static_cast<std::size_t>(w * h), gMapTile{});
  }
  static gMapTile& TileAt(float x, float z) { return *gMapTileProp::GetInstance().GetTile(x, z); }

  static bool Playing(const std::string& name) {
    gSound* sound = gSoundCtrl::GetInstance().FindSound(name);
    return sound && sound->IsPlaying();
  }
  static void StopSounds() {
    for (gSound* s : gSoundCtrl::GetInstance().GetSounds()) s->Stop();
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> texts;
    for (const auto& line : gUIWinCtrl::GetInstance().GetSystemLines().Lines()) texts.push_back(line.text);
    return texts;
  }

  // Every request sent since the last call, in order (read up to a logout marker).
  std::vector<test_peer::Frame> Sent() {
    Hub().SendGame(gGameMsg::vp_logout_ask, 0, nullptr);
    std::vector<test_peer::Frame> frames;
    for (;;) {
      auto frame = peer_->ReadFrame(5000);
      if (!frame || frame->id == gGameMsg::vp_logout_ask) return frames;
      frames.push_back(*frame);
    }
  }
  // The one request sent since the last call; id 0 when none or several.
  test_peer::Frame SentOne() {
    auto frames = Sent();
    EXPECT_EQ(frames.size(), 1u);
    return frames.size() == 1 ? frames[0] : test_peer::Frame{};
  }

  static gCharInst& Monster(std::uint32_t handle, float x, float z, std::uint16_t kind = 1, float radius = 50) {
    gCharInst& c = AddNpc(handle, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(z));
    c.m_pos.x = x;
    c.m_pos.z = z;
    gBodyWriter w(c.m_npcRecord->data(), c.m_npcRecord->size());
    w.U32(0, handle);
    w.U16(26, kind);
    w.U16(28, static_cast<std::uint16_t>(x));
    w.U16(30, static_cast<std::uint16_t>(z));
    c.m_pickHalfWidth = radius;
    c.m_pickHeight = 200;
    return c;
  }

  // A skill record of the player: handle, skill id, record type and quick slot.
  static gSkillRecord* AddSkillRecord(std::uint32_t handle, std::uint16_t skillId, std::uint16_t type,
                                      std::uint8_t slot = gSkillRecord::kNoSlot) {
    auto r = std::make_unique<gSkillRecord>();
    gBodyWriter w(r->bytes.data(), r->bytes.size());
    w.U32(0, handle);
    w.U16(gSkillRecord::kSkillId, skillId);
    w.U8(gSkillRecord::kSlot, slot);
    w.U16(gSkillRecord::kType, type);
    Player().m_skills.push_back(std::move(r));
    return Player().m_skills.back().get();
  }
  // A skill table entry.
  static gCharSkill& AddEntry(int id, int type, float distance = 0, float width = 0, float span = 0) {
    auto s = std::make_unique<gCharSkill>();
    s->skillId = id;
    s->skillType = type;
    s->areaDistance = distance;
    s->areaWidth = width;
    s->areaSpan = span;
    gCharSkill& ref = *s;
    Chars().m_skills[id] = std::move(s);
    return ref;
  }

  std::unique_ptr<test_peer::Connection> peer_;
  gCharInst* own_ = nullptr;
  gUIWinUnder bar_;
  gUIWinInven inventory_;
};

}  // namespace char_messages_test
