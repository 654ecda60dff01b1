#pragma once
// The game windows made from the sample data's skins by the window manager,
// on a real context, with the interface sounds on a loopback device, a game
// server peer that reads what the windows send, the main player's status
// and skills set by the tests, and a recorder for the texts a window queues.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/app/input_router.h"
#include "client/character/char_main_player.h"
#include "client/character/skill_record.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/audio.h"
#include "tests/client/net/hub_fixture.h"
#include "tools/sample_data/sample_data.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace game_window_test {

using Bytes = std::vector<std::uint8_t>;

// Keeps the texts a window queues.
class RecordingOut : public gUITextOut {
 public:
  struct Text {
    std::string text;
    std::array<float, 4> box;
    int align;
  };
  void AddText(const std::string& text, float box[4], const std::uint8_t*, const std::uint8_t*, int align, int,
               int) override {
    texts.push_back({text, {box[0], box[1], box[2], box[3]}, align});
  }
  void Flush() override {}
  int TextHeight(const std::string&) override { return 20; }
  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    for (const Text& t : texts) out.push_back(t.text);
    return out;
  }
  std::vector<Text> texts;
};

class GameWindowTest : public hub_test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    gl_ = std::make_unique<testing_support::GLContext>(800, 600);
    ASSERT_TRUE(gl_->Ok());
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteUi(dir_ / "Data"));
    ASSERT_TRUE(sample_data::WriteGameWindows(dir_ / "Data"));
    for (const char* name :
         {"ui_error.ssx", "ui_win.ssx", "ui_button7.ssx", "ui_button2.ssx", "ui_get.ssx", "ui_statup.ssx"})
      dir_.Write(std::string("Data/Sound/") + name, ssx::Build(ssx::Tone(22050, 1, 16, 0.5, 440, 0.5)));
    plat::UseLoopbackAudio(true);
    gSoundCtrl::GetInstance().Init(0);
    ASSERT_EQ(Ctrl().CreateWindows(), 1);
    peer_ = ConnectGame();
    ASSERT_EQ(Next().id, gGameMsg::VP_PLAYERIN_ASK);
    frameStartMs += 1000;  // past every window's first 200 ms
  }
  void TearDown() override {
    Ctrl().DestroyWindows();
    ResetPlayer();
    gSoundCtrl::GetInstance().Shutdown();
    HubFixture::TearDown();
  }
  static void ResetPlayer() {
    gCharMainPlayer& p = Player();
    p.m_skills.clear();
    p.m_items.clear();
    p.SetPlayerBase({});
    p.m_maxHp = p.m_maxMp = 0;
    p.m_attackMin = p.m_attackMax = 0;
    p.m_value151_10 = p.m_value151_16 = p.m_value151_20 = p.m_value151_22 = p.m_value151_24 = p.m_value151_26 = 0;
    p.m_value151_12 = 0;
    p.SetCharInst(nullptr);
  }

  static gUIWinCtrl& Ctrl() { return gUIWinCtrl::GetInstance(); }
  static gCharMainPlayer& Player() { return gCharMainPlayer::GetInstance(); }
  static bool Playing(const std::string& name) {
    gSound* sound = gSoundCtrl::GetInstance().FindSound(name);
    return sound && sound->IsPlaying();
  }
  static void Silence() {
    for (const char* name :
         {"ui_error.ssx", "ui_win.ssx", "ui_button7.ssx", "ui_button2.ssx", "ui_get.ssx", "ui_statup.ssx"})
      if (gSound* sound = gSoundCtrl::GetInstance().FindSound(name)) sound->Stop();
  }
  // The pointer at a layout point (recorded as in the login state).
  static void MoveMouse(int x, int y) {
    gMouse::GetInstance().SetClientSize(800, 600);
    gInputRouter::GetInstance().WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }
  // The sequence number the next message sent will carry.
  static std::uint32_t Sent() { return Hub().GameConnection().NextSequence(); }
  test_peer::Frame Next(int timeoutMs = 2000) {
    auto frame = peer_->ReadFrame(timeoutMs);
    return frame ? *frame : test_peer::Frame{};
  }
  // Expects the next message to be `id` with exactly `body`.
  void ExpectSent(std::uint16_t id, const Bytes& body) {
    const test_peer::Frame f = Next();
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.payload, body);
  }

  // A skill record of the main player: handle, skill id, level, slot, tab, type.
  gSkillRecord* AddSkill(std::uint32_t handle, std::uint16_t id, std::uint16_t level, std::uint8_t slot,
                         std::uint8_t tab, std::uint16_t type = 1) {
    auto skill = std::make_unique<gSkillRecord>();
    gBodyWriter w(skill->bytes.data(), skill->bytes.size());
    w.U32(0, handle);
    w.U16(4, id);
    w.U16(6, level);
    w.U8(8, slot);
    w.U8(10, tab);
    w.Text(11, 51, "skill " + std::to_string(id));
    w.U16(62, type);
    Player().m_skills.push_back(std::move(skill));
    return Player().m_skills.back().get();
  }

  std::unique_ptr<test_peer::Connection> peer_;
};

}  // namespace game_window_test
