#include "client/core/sound.h"

#include <gtest/gtest.h>

#include "client/core/sound_record.h"
#include "tests/client/core/sound_fixture.h"

namespace {

using sound_testing::Render;
using sound_testing::Rms;
using sound_testing::SoundTest;

TEST_F(SoundTest, PlayingSampleIsNotRestartedUntilStopped) {
  WriteSound("ui_beep.ssx", sound_testing::ToneAfterSilence(0.1, 1.0, 0.5));
  Ctrl().Init(0);
  gSound* beep = Ctrl().FindSound("ui_beep.ssx");
  ASSERT_NE(beep, nullptr);

  ASSERT_EQ(beep->Play(0), 1);
  Render(0.2);
  EXPECT_EQ(beep->Play(0), 0);
  EXPECT_EQ(beep->IsPlaying(), 1);
  EXPECT_GT(Rms(Render(0.05), 0, 0, sound_testing::Frames(0.05)), 0.3);  // still inside the tone

  beep->Stop();
  EXPECT_EQ(beep->IsPlaying(), 0);
  ASSERT_EQ(beep->Play(0), 1);
  EXPECT_LT(Rms(Render(0.05), 0, 0, sound_testing::Frames(0.05)), 1e-4);  // the silent start again
}

TEST_F(SoundTest, VoiceTakesAFreeBufferAndAPlayingOneOnlyWhenTakingOver) {
  WriteSound("tone.ssx", ssx::Tone(22050, 1, 16, 1.0, 440, 0.5));
  Ctrl().Init(0);
  gSound* tone = Ctrl().LoadSound("tone.ssx", 1, 1);  // one buffer
  ASSERT_NE(tone, nullptr);
  gSoundRecord first, second, third, empty;
  first.SetSound(tone);
  second.SetSound(tone);
  third.SetSound(tone);

  gSoundInst a;
  ASSERT_EQ(a.Attach(&first, 0), 1);
  a.Play(0);
  a.Play(1);  // a playing voice is left as it is
  EXPECT_EQ(a.IsPlaying(), 1);
  EXPECT_EQ(a.IsLooping(), 0);
  EXPECT_EQ(a.Attach(&first, 0), 1);  // already attached: untouched
  EXPECT_EQ(a.IsPlaying(), 1);

  gSoundInst b;
  EXPECT_EQ(b.Attach(&second, 0), 0);  // the only buffer plays
  EXPECT_EQ(b.GetRecord(), &second);
  EXPECT_EQ(b.Attach(&second, 1), 1);  // same record again: still without a buffer
  b.Play(0);
  EXPECT_EQ(b.IsPlaying(), 0);

  gSoundInst c;
  ASSERT_EQ(c.Attach(&third, 1), 1);  // takes the playing buffer over
  c.Play(1);
  EXPECT_EQ(c.IsLooping(), 1);

  gSoundInst idle;
  EXPECT_EQ(idle.Attach(&empty, 1), 1);
  EXPECT_EQ(idle.GetRecord(), nullptr);
  idle.Play(1);
  idle.Replay();
  idle.SetPosition(nullptr, nullptr, 1);
  EXPECT_EQ(idle.IsPlaying(), 0);
  EXPECT_EQ(idle.IsLooping(), 0);
}

}  // namespace
