#pragma once
// What the chat line and the party, help and option window tests share: a
// game server peer that reads what the client sends, the player's own
// character "Hero" (handle 1), the sample data's skins and buttons with a
// UI texture loader that reads nothing, and interface sounds on a loopback
// device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/registry.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/message_queue.h"
#include "tests/client/app/world_fixture.h"
#include "tests/client/ui/ui_fixture.h"
#include "tools/sample_data/sample_data.h"

namespace ui_world_test {

using world_test::Bytes;

constexpr std::uint32_t kOwn = 1;

class UiWorldFixture : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    peer_ = ConnectGame();
    ASSERT_EQ(Next(*peer_).id, gGameMsg::VP_PLAYERIN_ASK);
    ASSERT_TRUE(sample_data::WriteUi(dir_ / "Data"));
    ASSERT_TRUE(sample_data::WriteGameWindows(dir_ / "Data"));
    Ctrl().SetUITextureLoader([](gTex& tex, const std::string& file) {
      tex.frameCount = 3;
      tex.shortName = file;
    });
    Bytes record = world_test::PlayerRecord(kOwn, 1600, 1600);
    gBodyWriter(record.data() + 4, 20).Text(0, 20, "Hero");
    Chars().AddPlayer(Copied<gCharInst::PlayerRecord>(record));
    own_ = Chars().FindChar(kOwn);
    Player().SetCharInst(own_);
    Player().m_name = "Hero";
    Player().m_handle = kOwn;
    Player().m_chatBan = 0;
    Player().m_gameMaster = 0;
    saved_ = g_regSetting;
    g_regSetting.Whisper = g_regSetting.Community = 1;
    g_regSetting.AutoHelp = 0;
    gWinGL::GetInstance().SetState(APP_GAME);
  }
  void TearDown() override {
    Ctrl().DestroyWindows();
    Ctrl().SetUITextureLoader({});
    Ctrl().GetChatLines() = gUIStringList();
    Ctrl().GetSystemLines() = gUIStringList();
    gSoundCtrl::GetInstance().Shutdown();
    g_regSetting = saved_;
    Player().SetCharInst(nullptr);
    WorldFixture::TearDown();
  }

  static gUIWinCtrl& Ctrl() { return gUIWinCtrl::GetInstance(); }
  static std::uint32_t Sent() { return Hub().GameConnection().NextSequence(); }

  // The next message the server reads; id 0 when none comes.
  test_peer::Frame NextSent() { return Next(*peer_); }
  // The next message must be `id` with exactly `body`.
  void ExpectSent(std::uint16_t id, const Bytes& body) {
    const test_peer::Frame f = NextSent();
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.payload, body);
  }

  // The interface sounds named, as short tones on a loopback device.
  void StartSound(const std::vector<std::string>& names) { ui_testing::StartToneSounds(dir_, names); }
  static bool Playing(const std::string& name) { return ui_testing::IsSoundPlaying(name); }

  // The texts of a line list, oldest first.
  static std::vector<std::string> Texts(const gUIStringList& list) {
    std::vector<std::string> texts;
    for (const auto& line : list.Lines()) texts.push_back(line.text);
    return texts;
  }

  // Moves the clock and starts a frame there.
  void AdvanceFrame(std::uint32_t ms) {
    clock_.Advance(ms);
    gTimer::UpdateFrameTime();
  }

  std::unique_ptr<test_peer::Connection> peer_;
  gCharInst* own_ = nullptr;
  SRegSetValue saved_;
};

}  // namespace ui_world_test
