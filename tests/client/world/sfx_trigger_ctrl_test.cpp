// The area triggers on a real context, with sounds on OpenAL's loopback
// device and the game connection's messages read by a loopback peer: map
// jumps reported once per entry, the fog's steps on GL, and the ambient
// sounds started, held, faded and handed over.

#include "client/world/sfx_trigger_ctrl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/scramble.h"
#include "client/net/server_msg.h"
#include "client/world/map_ctrl.h"
#include "platform/audio.h"
#include "platform/message_queue.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/ssx_writer/ssx_writer.h"
#include "tools/test_peer/test_peer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseSettingsIn(dir_, false);
    ReloadScrambleTable();
    testing_support::UseDataRootIn(dir_);
    gCharMainPlayer::GetInstance().SetCharInst(&me_);
    frameSeconds = 0.05f;
  }
  void TearDown() override {
    Triggers().Clear();
    Areas().clear();
    gServerMsg::GetInstance().GameConnection().Close();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    gSoundCtrl::GetInstance().Shutdown();
  }

  static gSfxTriggerCtrl& Triggers() { return gSfxTriggerCtrl::GetInstance(); }
  static std::vector<gMapArea>& Areas() { return gMapCtrl::GetInstance().GetTileProp().areas; }
  // An area of the map over the inclusive tile rectangle, with its script.
  static void AddArea(int x0, int z0, int x1, int z1, const std::string& script) {
    gMapArea& a = Areas().emplace_back();
    a.x0 = x0, a.z0 = z0, a.x1 = x1, a.z1 = z1;
    a.Parse(script);
  }
  void StandAt(float x, float z) { me_.m_pos.Set(x, 0, z); }
  void StepAt(float x, float z) {
    StandAt(x, z);
    Triggers().Update();
  }

  // The game connection to a peer of our own, on a window that ignores its
  // notifications.
  void ConnectGame() {
    window_ = plat::CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    LoginSocket& game = gServerMsg::GetInstance().GameConnection();
    game.SetWindow(window_);
    ASSERT_EQ(game.Connect("127.0.0.1", server_.Port(), gServerMsg::kGameNotify), 1);
    peer_ = server_.Accept(5000, Pump);
    ASSERT_TRUE(peer_);
  }
  static void Pump() {
    MSG m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  }
  // The bodies of the 186 messages sent since the last call: a logout sent
  // after them marks where the read stops.
  std::vector<Bytes> SentJumps() {
    gServerMsg::GetInstance().SendGame(gGameMsg::vp_logout_ask, 0, nullptr);
    std::vector<Bytes> jumps;
    for (;;) {
      const auto frame = peer_->ReadFrame(5000, Pump);
      if (!frame || frame->id == gGameMsg::vp_logout_ask) return jumps;
      EXPECT_EQ(frame->id, gGameMsg::vp_triggerarea_ask);
      jumps.push_back(frame->payload);
    }
  }

  // Sound on, on the loopback device, with "amb.ssx" in the Sound folder.
  void UseSound() {
    plat::UseLoopbackAudio(true);
    gFeatureFlags |= FEATURE_SOUND;
    ASSERT_EQ(gSoundCtrl::GetInstance().Init(0), 1);
    dir_.Write("Data/Sound/amb.ssx", ssx::Build(ssx::Tone(22050, 1, 16, 1.0, 300, 0.3)));
  }
  static int Volume(gSound* sound) { return sound->AddVolume(0); }

  static std::vector<float> GetFloats(GLenum what, int n) {
    std::vector<float> v(4);
    glGetFloatv(what, v.data());
    v.resize(static_cast<std::size_t>(n));
    return v;
  }

  testing_support::GLContext gl_{16, 16};
  testing_support::TempDir dir_;
  gCharInst me_;
  HWND window_ = nullptr;
  test_peer::Listener server_;
  std::unique_ptr<test_peer::Connection> peer_;
};

TEST_F(TriggerTest, AMapJumpIsReportedOncePerEntryAndTheFirstAreaDecides) {
  ConnectGame();
  AddArea(0, 0, 1, 1, "mapjump 7");  // x 0 .. 200
  AddArea(0, 0, 3, 1, "mapjump 9");  // x 0 .. 400, under the first
  AddArea(6, 0, 7, 1, "fog 2500 4000 0.5 0 0 0");
  StepAt(100, 100);
  StepAt(150, 120);  // staying
  EXPECT_EQ(SentJumps(), (std::vector<Bytes>{{7, 0}}));
  StepAt(300, 100);  // only the second
  StepAt(700, 100);  // no jump area
  EXPECT_EQ(Triggers().LastMapJump(), 0);
  StepAt(100, 100);  // back in
  EXPECT_EQ(SentJumps(), (std::vector<Bytes>{{9, 0}, {7, 0}}));
}

TEST_F(TriggerTest, APlayerOnASharedBorderIsInBothAreasAndTheFirstSetsFogAndJump) {
  ConnectGame();
  AddArea(10, 0, 11, 1, "mapjump 3\nfog 2500 4000 0.5 255 0 0");
  AddArea(12, 0, 13, 1, "mapjump 70000\nfog 3000 5000 0.5 0 0 255");  // sent as its low 16 bits
  StepAt(1200.7f, 150);
  EXPECT_EQ(Triggers().CurrentAreas().size(), 2u);
  EXPECT_NEAR(Triggers().TargetFog().fogRed, 1.0f, 1e-6);
  EXPECT_EQ(Triggers().TargetFog().fogStart, 2500);
  StepAt(1250, 150);
  StepAt(1400, 200);  // the far corner is still inside
  EXPECT_EQ(Triggers().CurrentAreas().size(), 1u);
  StepAt(1400.9f, 200);  // truncated to 1400
  StepAt(1401, 200);
  EXPECT_TRUE(Triggers().CurrentAreas().empty());
  EXPECT_EQ(SentJumps(), (std::vector<Bytes>{{3, 0}, {0x70, 0x11}}));
}

TEST_F(TriggerTest, TheJumpTurnsTheFogOffAndClearsTheFrameToBlack) {
  ConnectGame();
  AddArea(0, 0, 1, 1, "mapjump 5");
  const auto redFrame = [] {
    glEnable(GL_FOG);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  redFrame();
  StepAt(100, 100);
  EXPECT_EQ(gl_.PixelAt(8, 8), 0x000000FFu);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(GetFloats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0, 0, 0, 1}));
  redFrame();
  StepAt(100, 100);  // reported already: the frame stays
  EXPECT_EQ(gl_.PixelAt(8, 8), 0xFF0000FFu);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_EQ(SentJumps().size(), 1u);
}

TEST_F(TriggerTest, AStepClosesItsShareOfTheGapAndNeverPassesTheTarget) {
  const struct {
    float c, t, rate, dt, want;
  } cases[] = {
      {3500, 3600, 0.5f, 0.05f, 3502.5f},                                 // 2.5 % of the gap
      {3600, 3500, 0.5f, 0.05f, 3597.5f},                                 // from above
      {3500, 3600, 2, 0.5f, 3600},                                        // the whole gap
      {3500, 3600, 5, 0.5f, 3600},                                        // lands instead of passing it
      {3600, 3500, 5, 0.5f, 3500},        {3500, 3600, -1, 0.05f, 3500},  // a negative rate holds still
      {0.2f, 0.2f, 0.5f, 0.05f, 0.2f},
  };
  for (const auto& c : cases) {
    frameSeconds = c.dt;
    EXPECT_FLOAT_EQ(gSfxTriggerCtrl::StepToward(c.c, c.t, c.rate), c.want) << c.c << " " << c.t << " " << c.rate;
  }
}

TEST_F(TriggerTest, WithoutFogAreasTheFirstUpdateResetsAndTheFogApproachesItsTargetInBlack) {
  AddArea(0, 0, 1, 1, "mapmark 1");
  StandAt(100, 100);
  Triggers().Update();
  EXPECT_EQ(GetFloats(GL_FOG_START, 1)[0], 3500);
  EXPECT_EQ(GetFloats(GL_FOG_END, 1)[0], 3700);
  Triggers().Update();  // GL has the previous frame's step
  EXPECT_FLOAT_EQ(GetFloats(GL_FOG_START, 1)[0], 3502.5f);
  EXPECT_FLOAT_EQ(GetFloats(GL_FOG_END, 1)[0], 3702.5f);
  for (int i = 0; i < 400; ++i) Triggers().Update();
  EXPECT_NEAR(GetFloats(GL_FOG_START, 1)[0], 3600, 0.5);
  EXPECT_NEAR(GetFloats(GL_FOG_END, 1)[0], 3800, 0.5);
  EXPECT_EQ(GetFloats(GL_FOG_COLOR, 4), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(GetFloats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(TriggerTest, AFogAreaSetsTheTargetWhichStaysAfterLeavingIt) {
  AddArea(0, 0, 1, 1, "fog 2500 4200 2 0 128 255");
  StepAt(100, 100);
  StepAt(900, 900);  // outside: the target stays
  for (int i = 0; i < 200; ++i) Triggers().Update();
  EXPECT_NEAR(GetFloats(GL_FOG_START, 1)[0], 2500, 0.5);
  EXPECT_NEAR(GetFloats(GL_FOG_END, 1)[0], 4200, 0.5);
  const std::vector<float> colour = GetFloats(GL_FOG_COLOR, 4);
  EXPECT_NEAR(colour[0], 0, 1e-3);
  EXPECT_NEAR(colour[1], 128 / 255.0, 1e-3);
  EXPECT_NEAR(colour[2], 1, 1e-3);
  EXPECT_NEAR(GetFloats(GL_COLOR_CLEAR_VALUE, 4)[2], 1, 1e-3);
  // Leaving the map resets both records; the next map starts from the reset fog.
  Triggers().Clear();
  EXPECT_EQ(Triggers().CurrentFog().fogStart, 3200);
  EXPECT_EQ(Triggers().TargetFog().fogOn, 0);
}

TEST_F(TriggerTest, AHoldingSoundStartsQuietAndStepsToWithinTwoStepsOfItsVolume) {
  UseSound();
  AddArea(0, 0, 1, 1, "sound_env amb.ssx 1 100 0.5 1.0");  // target -1000
  gSound* sound = Areas()[0].sound;
  ASSERT_TRUE(sound);
  frameSeconds = 0;  // steps of exactly 100
  std::vector<int> volumes;
  for (int i = 0; i < 8; ++i) {
    StepAt(100, 100);
    volumes.push_back(Volume(sound));
  }
  EXPECT_TRUE(sound->IsPlaying());
  // From -1800 up to within two steps of the target, the same frame it starts.
  EXPECT_EQ(volumes, (std::vector<int>{-1700, -1600, -1500, -1400, -1300, -1200, -1200, -1200}));
  // Out of the area it stays in the list and holds its volume.
  StepAt(900, 900);
  EXPECT_EQ(Triggers().SoundingAreas().size(), 1u);
  EXPECT_TRUE(sound->IsPlaying());

  Triggers().StopSounds();
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(Triggers().SoundingAreas().empty());
}

TEST_F(TriggerTest, APlayingSoundIsNotRestartedWhenItsAreaIsEntered) {
  UseSound();
  AddArea(0, 0, 1, 1, "sound_env amb.ssx 1 200 0.5 1.0");  // within two steps of -1000: -1400 .. -600
  gSound* sound = Areas()[0].sound;
  sound->SetVolume(-700);
  sound->Play(1);
  frameSeconds = 0;
  StepAt(100, 100);
  EXPECT_EQ(Volume(sound), -700);
  sound->SetVolume(-2500);
  StepAt(100, 100);
  EXPECT_EQ(Volume(sound), -2300);
}

TEST_F(TriggerTest, TwoAreasOfOneSoundHandItOverAndAFadingOneStopsBelowMinus2000) {
  UseSound();
  AddArea(0, 0, 1, 1, "sound_env amb.ssx 1 200 1.0 1.0");
  AddArea(4, 0, 5, 1, "sound_env amb.ssx 0 300 1.0 1.0");
  gSound* sound = Areas()[0].sound;
  ASSERT_EQ(Areas()[1].sound, sound);
  frameSeconds = 0;
  for (int i = 0; i < 12; ++i) StepAt(100, 100);
  EXPECT_EQ(Volume(sound), -400);  // within two steps of 0
  StepAt(500, 100);
  ASSERT_EQ(Triggers().SoundingAreas().size(), 1u);
  EXPECT_EQ(Triggers().SoundingAreas()[0], &Areas()[1]);
  EXPECT_EQ(Volume(sound), -700);
  for (int i = 0; i < 4; ++i) StepAt(500, 100);
  EXPECT_EQ(Volume(sound), -1900);
  EXPECT_TRUE(sound->IsPlaying());
  StepAt(500, 100);  // -2200: stopped and let go
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(Triggers().SoundingAreas().empty());
  // The fading area does not start it again.
  StepAt(500, 100);
  EXPECT_FALSE(sound->IsPlaying());
}

}  // namespace
