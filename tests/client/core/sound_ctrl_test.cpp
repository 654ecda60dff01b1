/*
 * Exercises the sound controller and its samples, voices and records on a loopback OpenAL device,
 * judging them by return values, by the state they leave and by the level of the rendered output.
 * Most tests write sample files into a temporary data root, call Init, which preloads the files
 * with known prefixes, and then play, render and measure. Files must therefore be in place before
 * Init unless a test loads them by hand. The controller is a singleton shared by all tests, so the
 * fixture shuts it down after each one. Further tests cover starts that fail, with no reverb or no
 * device at all, and the release of local sounds.
 */
#include "client/core/sound_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/registry.h"
#include "client/core/sound_ogg.h"
#include "client/core/util.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "tests/client/core/sound_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using sound_testing::Render;
using sound_testing::Rms;
using sound_testing::SoundTest;

// Keeps the order of the list, so comparing the result also checks the order in which sounds were
// loaded.
std::vector<std::string> Names(const std::vector<gSound*>& sounds) {
  std::vector<std::string> names;
  for (const gSound* s : sounds) names.push_back(s->GetName());
  return names;
}

// Installs its own character as the main player for the length of one test. The pointer is cleared
// in TearDown because the main player singleton outlives player_.
class SoundCtrlTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Lies about 2236 units from the origin, beyond the 1600 unit hearing range, so a distance
    // measured from the origin instead of from the player would silence the voices.
    player_.m_pos = gVector3(1000, 0, 2000);
    gCharMainPlayer::GetInstance().m_pCharInst = &player_;
  }
  void TearDown() override {
    gCharMainPlayer::GetInstance().m_pCharInst = nullptr;
    SoundTest::TearDown();
  }

  // The listener stands at the player with the controller's own orientation,
  // as the character code places it every frame.
  void ListenAtPlayer() {
    Ctrl().SetListener(&player_.m_pos, Ctrl().GetListenerOrientation(), nullptr);
    Ctrl().CommitListener();
  }

  gVector3 FromPlayer(float dx, float dy, float dz) const {
    return gVector3(player_.m_pos.x + dx, player_.m_pos.y + dy, player_.m_pos.z + dz);
  }

  gCharInst player_;
};

TEST_F(SoundCtrlTest, StartsWithEaxAndPreloadsTheSoundFolderByLowerCaseName) {
  // The names mix cases to show that both prefix and extension match regardless of case. The
  // "ambient" file has no preload prefix and the text file has the wrong extension, so neither may
  // appear in the list.
  WriteSound("UI_Click.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  WriteSound("sfx_hit.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  WriteSound("cs_step.SSX", ssx::Tone(22050, 1, 8, 0.1, 440, 0.5));
  WriteSound("ambient.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  dir_.Write("Data/Sound/ui_notes.txt", "not a sound");

  EXPECT_EQ(Ctrl().Init(1), 1);
  EXPECT_TRUE(gFeatureFlags & FEATURE_SOUND);
  EXPECT_EQ(Ctrl().IsEaxInUse(), 1);
  EXPECT_EQ(plat::LoopbackRate(), 44100u);

  // 2-D "ui_" samples first, then the positioned ones, all kept.
  EXPECT_EQ(Names(Ctrl().GetSounds()), (std::vector<std::string>{"ui_click.ssx", "cs_step.ssx", "sfx_hit.ssx"}));
  for (const gSound* s : Ctrl().GetSounds()) EXPECT_EQ(s->GetKeep(), 1) << s->GetName();
  gSound* click = Ctrl().FindSound("ui_click.ssx");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Is3D(), 0);
  // A 2-D sample gets a single buffer, while a preloaded positioned one gets five.
  EXPECT_EQ(click->GetSample()->BufferCount(), 1);
  gSound* hit = Ctrl().FindSound("sfx_hit.ssx");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Is3D(), 1);
  EXPECT_EQ(hit->GetSample()->BufferCount(), 5);
  // Names are stored in lower case and looked up exactly, so the spelling used on disk does not
  // find the sound.
  EXPECT_EQ(Ctrl().FindSound("UI_Click.ssx"), nullptr);
}

TEST_F(SoundCtrlTest, WithoutEaxTheDeviceRunsAt22050AndEnvironmentsAreIgnored) {
  EXPECT_EQ(Ctrl().Init(0), 1);
  EXPECT_EQ(Ctrl().IsEaxInUse(), 0);
  EXPECT_EQ(plat::LoopbackRate(), 22050u);
  Ctrl().eax_SetListenerEnv("cave");
  // With EAX off the environment stays at -1, which sets it apart from 0, the value after a start
  // with EAX.
  EXPECT_EQ(Ctrl().GetEaxEnvironment(), -1);
}

TEST_F(SoundCtrlTest, MissingReverbSwitchesEaxOffInTheSettingsAndStartsAgainWithoutIt) {
  // Must come before Init, since it only affects devices opened from now on.
  HideReverb();
  testing_support::UseSettingsIn(dir_, true);
  CRegistry registry;
  ASSERT_EQ(registry.Open(), 1);
  g_regSetting.SetDefaults();
  // The setting has to be on beforehand, or the zero expected below would not prove that Init
  // switched it off.
  ASSERT_EQ(g_regSetting.EAX, 1u);

  EXPECT_EQ(Ctrl().Init(1), 1);
  EXPECT_TRUE(gFeatureFlags & FEATURE_SOUND);
  EXPECT_EQ(Ctrl().IsEaxInUse(), 0);
  EXPECT_EQ(g_regSetting.EAX, 0u);
  EXPECT_EQ(plat::LoopbackRate(), 22050u);
  // Looks in the settings store as well as in the structure in memory, so the next run of the
  // client also starts without EAX.
  EXPECT_EQ(plat::SettingsStore().QueryDword("EAX"), std::optional<std::uint32_t>(0));
}

// A device without reverb that cannot be opened again for the start without
// EAX: the error is shown and the client runs on without sound. The pause
// before that start takes the device away.
TEST_F(SoundCtrlTest, WhenTheStartWithoutEaxFailsTooSoundIsOffAndTheErrorShown) {
  HideReverb();
  testing_support::UseSettingsIn(dir_, true);
  // Lets the first open succeed and makes the following ones fail: the refusals are set up only
  // when Init sleeps between its two starts.
  struct DeviceLosingClock : plat::FakeClock {
    void SleepMs(std::uint32_t ms) override {
      plat::RefuseAudioOpens(100);
      plat::FakeClock::SleepMs(ms);
    }
  } clock;
  plat::SetClockSource(&clock);
  std::vector<std::string> shown;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  // Init returns 1 even when sound could not be started; the outcome shows in FEATURE_SOUND and in
  // the missing sound manager.
  EXPECT_EQ(Ctrl().Init(1), 1);
  // The handler and the clock refer to locals of this test and the refusals are global, so all
  // three are reset before the first ASSERT, which could leave the function early.
  plat::SetMessageBoxHandler(nullptr);
  plat::SetClockSource(nullptr);
  plat::RefuseAudioOpens(0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("[E1047]"), std::string::npos);
  EXPECT_FALSE(gFeatureFlags & FEATURE_SOUND);
  EXPECT_EQ(Ctrl().GetSoundManager(), nullptr);
  // No such file was written, yet the result is 1: without a sound manager Play reports success
  // before any lookup matters. With a device an unknown name gives 0.
  EXPECT_EQ(Ctrl().Play("ui_click.ssx", 0), 1);  // and every call does nothing
}

// Shutdown releases the samples, the voices and the device; a second one
// and a start after it work.
TEST_F(SoundCtrlTest, ShutdownReleasesEverythingAndCanBeRepeated) {
  WriteSound("ui_click.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  WriteSound("sfx_hit.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  ASSERT_EQ(Ctrl().Init(1), 1);
  // Leaves a record and a looping voice alive, so that Shutdown has more to release than the
  // preloaded samples.
  ASSERT_NE(Ctrl().AddSoundRecord(nullptr, "step", 1, 1, 0), nullptr);
  ASSERT_NE(Ctrl().Play3D("sfx_hit.ssx", player_.m_pos, 1), nullptr);
  Ctrl().Shutdown();
  EXPECT_EQ(Ctrl().GetSoundManager(), nullptr);
  EXPECT_TRUE(Ctrl().GetSounds().empty());
  EXPECT_EQ(Ctrl().FindSound("ui_click.ssx"), nullptr);
  EXPECT_EQ(Ctrl().IsEaxInUse(), 0);
  Ctrl().Shutdown();
  // Starts again in the other EAX mode; the samples must be read from the folder afresh, as the
  // list was emptied.
  ASSERT_EQ(Ctrl().Init(0), 1);
  EXPECT_NE(Ctrl().FindSound("ui_click.ssx"), nullptr);
  EXPECT_EQ(Ctrl().Play("ui_click.ssx", 0), 1);
}

TEST_F(SoundCtrlTest, WithoutADeviceSoundIsOffAndEveryCallDoesNothing) {
  // Names a backend that does not exist, so with loopback off as well OpenAL finds no device to
  // open.
  setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
  plat::UseLoopbackAudio(false);
  WriteSound("ui_click.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));

  EXPECT_EQ(Ctrl().Init(1), 1);
  EXPECT_FALSE(gFeatureFlags & FEATURE_SOUND);
  EXPECT_EQ(Ctrl().GetSoundManager(), nullptr);
  EXPECT_TRUE(Ctrl().GetSounds().empty());
  EXPECT_EQ(Ctrl().Play("ui_click.ssx", 0), 1);
  EXPECT_EQ(Ctrl().LoadSound("ui_click.ssx", 1, 0), nullptr);
  EXPECT_EQ(Ctrl().AddSoundRecord(nullptr, "step", 1, 1, 0), nullptr);
  EXPECT_EQ(Ctrl().Play3D("ui_click.ssx", player_.m_pos, 0), nullptr);
  Ctrl().SetListener(&player_.m_pos, Ctrl().GetListenerOrientation(), nullptr);
  EXPECT_EQ(Ctrl().CommitListener(), 1);
  Ctrl().eax_SetListenerEnv("room");
  Ctrl().ReleaseLocal();

  // The login screens load their click sound directly, also without sound.
  const auto file = ssx::Build(ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  // This sample is built from bytes in memory and never enters the controller's list, so it has to
  // cope with the missing device by itself: Load and Play give 0, and AddVolume gives -1 for no
  // volume control.
  gSound click;
  EXPECT_EQ(click.Load("click.ssx", file.data(), file.size(), 1, 0), 0);
  EXPECT_EQ(click.Play(0), 0);
  EXPECT_EQ(click.AddVolume(-100), -1);

  dir_.Write("Data/Music/title.ogg", "OggS");
  CSoundOgg music;
  music.Play((dir_ / "Data/Music/title.ogg").c_str(), 0);
  EXPECT_FALSE(CSoundOgg::IsPlaying());
}

// OpenAL tries ALSA's device, which does not exist: the libraries' own
// complaints stay quiet and the program says once that sound is off.
TEST_F(SoundCtrlTest, WithoutADeviceOneLineSaysSoundIsOff) {
  setenv("ALSOFT_DRIVERS", "alsa", 1);
  setenv("ALSOFT_CONF", dir_.Write("alsoft.conf", "[alsa]\ndevice = no_such_device\n").c_str(), 1);
  // A log level inherited from the environment could add library output to the text compared
  // below.
  unsetenv("ALSOFT_LOGLEVEL");
  plat::UseLoopbackAudio(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Ctrl().Init(1), 1);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(gFeatureFlags & FEATURE_SOUND);
  // Compares the whole captured text, so a single extra line from a library fails the test too.
  EXPECT_EQ(printed, "sound is off: no sound device\n");
}

TEST_F(SoundCtrlTest, TwoDimensionalSoundIsHeardAtItsLevelAndRestartsWhenPlayedAgain) {
  WriteSound("ui_beep.ssx", sound_testing::ToneAfterSilence(0.1, 1.0, 0.5));
  WriteSound("sfx_boom.ssx", ssx::Tone(22050, 1, 16, 1.0, 440, 0.5));
  Ctrl().Init(1);

  EXPECT_EQ(Ctrl().Play("sfx_boom.ssx", 0), 0);  // positioned samples play only as voices
  EXPECT_EQ(Ctrl().Play("ui_nothing.ssx", 0), 0);
  EXPECT_LT(Rms(Render(0.1), 0, 0, sound_testing::Frames(0.1)), 1e-4);

  ASSERT_EQ(Ctrl().Play("ui_beep.ssx", 0), 1);
  auto out = Render(0.3);
  const std::size_t from = sound_testing::Frames(0.15), to = sound_testing::Frames(0.3);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The window opens at 0.15 s,
  // after the 0.1 s of silence at the start of the sample.
  EXPECT_NEAR(Rms(out, 0, from, to), 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(Rms(out, 1, from, to), 0.5 / std::sqrt(2.0), 0.01);

  // Only 0.3 s of the 1.1 s have been heard, so the sample is still playing here. A resume would
  // give the tone at once, while a restart gives the silent lead-in, which covers the whole 0.05 s
  // rendered next.
  ASSERT_EQ(Ctrl().Play("ui_beep.ssx", 0), 1);  // from the silent start again
  out = Render(0.05);
  EXPECT_LT(Rms(out, 0, 0, out.size() / 2), 1e-4);
}

TEST_F(SoundCtrlTest, PositionedVoiceIsHeardOnItsSideAndNotAtAllBeyond1600Units) {
  WriteSound("sfx_tone.ssx", ssx::Tone(22050, 1, 16, 2.0, 440, 0.5));
  Ctrl().Init(0);  // no reverb tail from one case into the next
  ListenAtPlayer();

  // Front (1, 0, -1) with the top turned down puts the listener's right along (1, 0, 1).
  const float d = 500 / std::sqrt(2.0f);
  // With d about 353.6 on two axes the side cases lie 500 units away. The limit itself is
  // included: a voice at exactly 1600 units starts, one at 1600.01 is refused with a null result.
  // A louderChannel of -1 means that only the total level is checked.
  const struct {
    const char* where;
    gVector3 at;
    bool plays;
    int louderChannel;  // 0 left, 1 right
  } cases[] = {
      {"right", FromPlayer(d, 0, d), true, 1},
      {"left", FromPlayer(-d, 0, -d), true, 0},
      {"at 1600 units", FromPlayer(1600, 0, 0), true, -1},
      {"beyond 1600 units", FromPlayer(0, 0, 1600.01f), false, -1},
  };
  for (const auto& c : cases) {
    gSoundInst* voice = Ctrl().Play3D("sfx_tone.ssx", c.at, 0);
    ASSERT_EQ(voice != nullptr, c.plays) << c.where;
    Ctrl().CommitListener();
    const auto out = Render(0.2);
    // Skips the first 0.05 s so that the onset of the voice does not enter the measurement.
    const std::size_t from = sound_testing::Frames(0.05), to = sound_testing::Frames(0.2);
    const double left = Rms(out, 0, from, to), right = Rms(out, 1, from, to);
    if (!c.plays) {
      EXPECT_LT(left + right, 1e-5) << c.where;
    } else if (c.louderChannel >= 0) {
      const double louder = c.louderChannel ? right : left, other = c.louderChannel ? left : right;
      EXPECT_GT(louder, 2 * other) << c.where << ": " << left << " / " << right;
      EXPECT_GT(louder, 0.05) << c.where;
    } else {
      EXPECT_GT(left + right, 0.01) << c.where;
    }
    // The tone lasts 2 s but each case renders just 0.2 s, so a voice left running would be heard
    // in the next case.
    if (voice) voice->Stop();
  }
}

TEST_F(SoundCtrlTest, ThirtyTwoVoicesAtMostAndAFinishedOneIsReusedLowestFirst) {
  WriteSound("tone.ssx", ssx::Tone(22050, 1, 16, 0.2, 440, 0.1));
  Ctrl().Init(1);
  // The name has no preload prefix, so it is loaded by hand, with one buffer for each voice. With
  // fewer buffers the sample could run out before the voices do.
  ASSERT_NE(Ctrl().LoadSound("tone.ssx", gSoundCtrl::kVoiceCount, 1), nullptr);

  // Voice 0 loops; the others play once.
  for (int i = 0; i < gSoundCtrl::kVoiceCount; ++i)
    ASSERT_EQ(Ctrl().Play3D("tone.ssx", player_.m_pos, i == 0), &Ctrl().GetVoice(i)) << i;
  // Every voice is busy, and a further request is refused instead of cutting off one that is
  // playing.
  EXPECT_EQ(Ctrl().Play3D("tone.ssx", player_.m_pos, 0), nullptr);

  // Outlasts the 0.2 s tone, so the voices that play once finish while voice 0 loops on.
  Render(0.3);
  EXPECT_EQ(Ctrl().GetVoice(0).IsLooping(), 1);
  EXPECT_EQ(Ctrl().GetVoice(1).IsPlaying(), 0);
  // Voice 0 still loops, so 1 is the lowest free voice; once it is taken again the next request
  // gets 2.
  EXPECT_EQ(Ctrl().Play3D("tone.ssx", player_.m_pos, 0), &Ctrl().GetVoice(1));
  EXPECT_EQ(Ctrl().Play3D("tone.ssx", player_.m_pos, 0), &Ctrl().GetVoice(2));
  // Free voices remain, so the null result comes from the name: Play3D does not try to read the
  // file, which would end the program.
  EXPECT_EQ(Ctrl().Play3D("unknown.ssx", player_.m_pos, 0), nullptr);
}

TEST_F(SoundCtrlTest, VolumeStepsScaleWithTheFrameAndStayBetweenMinus5000AndZero) {
  WriteSound("ui_beep.ssx", ssx::Tone(22050, 2, 16, 2.0, 440, 0.5));
  WriteSound("sfx_boom.ssx", ssx::Tone(22050, 1, 16, 0.5, 440, 0.5));
  Ctrl().Init(1);
  gSound* beep = Ctrl().FindSound("ui_beep.ssx");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(Ctrl().FindSound("sfx_boom.ssx")->AddVolume(-100), -1);  // no volume control

  // The step is multiplied by 1 + frame and the sum is clamped: 0 - 100 * 1.05 = -105, and -1000 -
  // 1000 * 1.5 = -2500. From -4950 the sum would be -5055 and stops at -5000; -50 + 100 stops at
  // 0.
  const struct {
    int start;
    float frame;
    int step;
    int result;
  } cases[] = {{0, 0.05f, -100, -105}, {-300, 0.05f, 0, -300}, {-4950, 0.05f, -100, -5000},
               {-50, 0.0f, 100, 0},    {-100, 0.0f, 100, 0},   {-1000, 0.5f, -1000, -2500}};
  for (const auto& c : cases) {
    beep->SetVolume(c.start);
    frameSeconds = c.frame;
    EXPECT_EQ(beep->AddVolume(c.step), c.result) << c.start << " " << c.step;
    // A step of zero returns the stored level, which shows that the clamped result was kept and
    // not merely returned.
    EXPECT_EQ(beep->AddVolume(0), c.result);
  }

  // The level follows: two steps of -1000 are -20 dB.
  beep->SetVolume(0);
  // A frame time of zero leaves the steps unscaled, so two of them give exactly -2000.
  frameSeconds = 0;
  beep->AddVolume(-1000);
  ASSERT_EQ(beep->AddVolume(-1000), -2000);
  ASSERT_EQ(Ctrl().Play("ui_beep.ssx", 0), 1);
  const auto out = Render(0.2);
  // Levels are in hundredths of a decibel: -2000 is -20 dB, a gain of 0.1, which turns amplitude
  // 0.5 into 0.05. The level was set before Play and must survive it.
  EXPECT_NEAR(Rms(out, 0, sound_testing::Frames(0.05), sound_testing::Frames(0.2)), 0.05 / std::sqrt(2.0), 0.002);
}

TEST_F(SoundCtrlTest, EnvironmentNamesMatchExactlyAndAnythingElseIsThePaddedCell) {
  Ctrl().Init(1);
  EXPECT_EQ(Ctrl().GetEaxEnvironment(), 0);
  // Id 1 is the fallback for a wrong case, an unknown name and an empty one. "generic" follows
  // "psychotic", so its 0 has to come from the lookup and cannot be left over from the start.
  const struct {
    const char* name;
    int id;
  } cases[] = {{"room", 2},    {"psychotic", 25}, {"generic", 0}, {"Room", 1},
               {"nowhere", 1}, {"", 1},           {"hangar", 10}, {"underwater", 22}};
  for (const auto& c : cases) {
    Ctrl().eax_SetListenerEnv(c.name);
    EXPECT_EQ(Ctrl().GetEaxEnvironment(), c.id) << '"' << c.name << '"';
  }
}

// Energy left 0.3 s to 0.8 s after a 0.05 s burst from a voice near the listener.
class ReverbTailTest : public SoundCtrlTest {
 protected:
  // The burst is over after 0.05 s, so whatever sounds from 0.3 s on is reverb. Rendering 2.5 s,
  // far past the window, lets the tail die away before the next call measures. The voice is
  // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  double Tail(const char* environment) {
    Ctrl().eax_SetListenerEnv(environment);
    EXPECT_NE(Ctrl().Play3D("sfx_burst.ssx", FromPlayer(0, 0, 200), 0), nullptr);
    Ctrl().CommitListener();
    const auto out = Render(2.5);
    const std::size_t from = sound_testing::Frames(0.3), to = sound_testing::Frames(0.8);
    return Rms(out, 0, from, to) + Rms(out, 1, from, to);
  }
  // Call it before Init: the "sfx_" prefix gets the burst preloaded, and Play3D finds only loaded
  // samples.
  void WriteBurst() { WriteSound("sfx_burst.ssx", ssx::Tone(22050, 1, 16, 0.05, 440, 0.8)); }
};

TEST_F(ReverbTailTest, TheEnvironmentSwitchesTheReverb) {
  WriteBurst();
  Ctrl().Init(1);
  ListenAtPlayer();
  const double hangar = Tail("hangar");
  const double padded = Tail("paddedcell");
  const double unknown = Tail("nowhere");
  EXPECT_GT(hangar, 0.01);
  EXPECT_GT(hangar, 20 * padded) << hangar << " / " << padded;
  // An unknown name must sound like the padded cell. The tolerance is a tenth of the hangar's
  // tail, since the padded tail itself is close to nothing.
  EXPECT_NEAR(unknown, padded, 0.1 * hangar);
}

TEST_F(ReverbTailTest, NoReverbWithoutEfx) {
  HideReverb();
  WriteBurst();
  Ctrl().Init(1);
  ListenAtPlayer();
  ASSERT_EQ(Ctrl().IsEaxInUse(), 0);
  // EAX was requested, but with the reverb hidden the controller runs without it and the
  // environment name has no effect on the output.
  EXPECT_LT(Tail("hangar"), 1e-5);
}

TEST_F(SoundCtrlTest, RecordsMatchOnNameSoundKindAndFactorsWithinOneHundredth) {
  WriteSound("ui_a.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  Ctrl().Init(0);
  gSound* a = Ctrl().FindSound("ui_a.ssx");
  gSoundRecord* first = Ctrl().AddSoundRecord(a, "step", 1.0f, 2.0f, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->firstFactor, 1.0f);
  EXPECT_EQ(first->secondFactor, 2.0f);

  // A match returns the existing record, and any difference adds a new one. Factors match when
  // they differ by no more than 0.01, so 1.01 still finds the first record and 1.02 does not.
  // Name, sound and kind must be equal, the name including its case.
  const struct {
    const char* name;
    gSound* sound;
    float f1, f2;
    int kind;
    bool same;
  } cases[] = {{"step", a, 1.005f, 2.0f, 0, true}, {"step", a, 1.01f, 2.0f, 0, true},
               {"step", a, 1.0f, 1.995f, 0, true}, {"step", a, 1.02f, 2.0f, 0, false},
               {"step", a, 1.0f, 2.0f, 1, false},  {"step", nullptr, 1.0f, 2.0f, 0, false},
               {"Step", a, 1.0f, 2.0f, 0, false}};
  for (const auto& c : cases) {
    gSoundRecord* r = Ctrl().AddSoundRecord(c.sound, c.name, c.f1, c.f2, c.kind);
    EXPECT_EQ(r == first, c.same) << c.name << " " << c.f1 << " " << c.f2 << " " << c.kind;
  }
  // By now several records are called "step"; the lookup by name returns the one added first.
  EXPECT_EQ(Ctrl().FindSoundRecord("step"), first);
  EXPECT_EQ(Ctrl().FindSoundRecord("run"), nullptr);
}

TEST_F(SoundCtrlTest, LoadSoundKeepsTheFirstLoadAndRefusesDataTheDeviceCannotPlay) {
  WriteSound("hit.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  WriteSound("wide.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  auto truncated = ssx::Build(ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  truncated.resize(truncated.size() - 2);  // the header promises two bytes more
  dir_.Write("Data/Sound/short.ssx", truncated);
  dir_.Write("Data/Sound/tiny.ssx", std::string(43, 'R'));
  Ctrl().Init(0);

  gSound* hit = Ctrl().LoadSound("hit.ssx", 2, 1);
  ASSERT_NE(hit, nullptr);
  // With the file gone a second read would end the program, so getting the same pointer back
  // proves that the loaded sound is reused. The other buffer count and 2-D flag of the second call
  // are ignored.
  std::remove((dir_ / "Data/Sound/hit.ssx").c_str());
  EXPECT_EQ(Ctrl().LoadSound("hit.ssx", 5, 0), hit);
  EXPECT_EQ(hit->Is3D(), 1);
  EXPECT_EQ(hit->GetSample()->BufferCount(), 2);
  EXPECT_EQ(hit->GetFormat().samplesPerSec, 22050u);

  EXPECT_EQ(Ctrl().LoadSound("wide.ssx", 1, 1), nullptr);  // stereo cannot be positioned
  // The same file loads as a 2-D sound, so the refusal before it left nothing behind under that
  // name.
  EXPECT_NE(Ctrl().LoadSound("wide.ssx", 1, 0), nullptr);
  EXPECT_EQ(Ctrl().LoadSound("short.ssx", 1, 0), nullptr);
  EXPECT_EQ(Ctrl().LoadSound("tiny.ssx", 1, 0), nullptr);
  EXPECT_EQ(Names(Ctrl().GetSounds()), (std::vector<std::string>{"hit.ssx", "wide.ssx"}));
  // Loading enters a folder and has to leave it again on the failing paths too, or the depth would
  // grow with each refused file.
  EXPECT_EQ(gUtil::FolderDepth(), 0u);
}

// Each file that gives no sample is logged with its name and why; a good one is not.
TEST_F(SoundCtrlTest, SamplesThatCannotBeCreatedAreLoggedByNameAndReason) {
  WriteSound("hit.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  WriteSound("wide.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  auto truncated = ssx::Build(ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  truncated.resize(truncated.size() - 2);
  dir_.Write("Data/Sound/short.ssx", truncated);
  dir_.Write("Data/Sound/tiny.ssx", std::string(43, 'R'));
  Ctrl().Init(0);
  // Starts collecting after Init, so only the lines from the loads below are compared.
  testing_support::LogLines log;
  for (const char* name : {"hit.ssx", "wide.ssx", "short.ssx", "tiny.ssx"}) Ctrl().LoadSound(name, 1, 1);
  // The lines come in load order and "hit.ssx" adds none. 4410 bytes is 22050 samples/s * 0.1 s *
  // 2 bytes for one channel; the shortened file holds two bytes fewer.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "[gSound::Load] wide.ssx: the device cannot create a 3-D sample of 2 channels, 16 bits "
                             "at 22050 Hz",
                             "[gSound::Load] short.ssx: its 4410 sample bytes run past the file's end",
                             "[gSound::Load] tiny.ssx: 43 bytes hold no sample header",
                         }));
}

TEST_F(SoundCtrlTest, AMissingSoundFileEndsTheProgram) {
  // Makes the death test run the test binary anew for the child process instead of only forking,
  // which matters when audio threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Ctrl().Init(0);
  // A missing file is fatal, unlike a file whose data cannot be played, for which LoadSound
  // returns null.
  EXPECT_EXIT(Ctrl().LoadSound("missing.ssx", 1, 0), ::testing::ExitedWithCode(3), "E1049");
}

TEST_F(SoundCtrlTest, APreloadedSoundThatCannotBeCreatedEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Stereo data cannot be positioned. LoadSound answers that with null, but for a file in the
  // preload set Init ends the program.
  WriteSound("sfx_wide.ssx", ssx::Tone(22050, 2, 16, 0.1, 440, 0.5));
  EXPECT_EXIT(Ctrl().Init(1), ::testing::ExitedWithCode(3), "E1034");
}

TEST_F(SoundCtrlTest, LeavingTheWorldReleasesLocalSoundsAndEveryVoiceOnThem) {
  WriteSound("ui_click.ssx", ssx::Tone(22050, 1, 16, 0.5, 440, 0.5));
  WriteSound("area.ssx", ssx::Tone(22050, 1, 16, 0.5, 440, 0.5));
  Ctrl().Init(1);
  gSound* area = Ctrl().LoadSound("area.ssx", 2, 1);
  ASSERT_NE(area, nullptr);
  gSoundRecord* kept = Ctrl().AddSoundRecord(area, "kept", 1, 1, 0);
  // Marks this record to outlive ReleaseLocal; the other record on the same sample is left
  // unmarked and must go.
  kept->keep = 1;
  Ctrl().AddSoundRecord(area, "local", 1, 1, 0);
  gSoundInst* voice = Ctrl().Play3D("area.ssx", player_.m_pos, 1);
  ASSERT_NE(voice, nullptr);

  // A voice of the character code on the same local sample.
  gSoundRecord footstep;
  footstep.SetSound(area);
  // Does not belong to the controller's voices, so ReleaseLocal cannot find it by going through
  // those alone; it must be detached as well because it uses the released sample.
  gSoundInst own;
  ASSERT_EQ(own.Attach(&footstep, 1), 1);
  own.Play(1);
  ASSERT_EQ(own.IsPlaying(), 1);

  Ctrl().ReleaseLocal();
  EXPECT_EQ(voice->GetRecord(), nullptr);
  EXPECT_EQ(own.GetRecord(), nullptr);
  EXPECT_EQ(own.IsPlaying(), 0);
  own.Play(1);  // an idle voice does nothing
  EXPECT_EQ(Names(Ctrl().GetSounds()), (std::vector<std::string>{"ui_click.ssx"}));
  ASSERT_EQ(Ctrl().GetRecords().size(), 1u);
  EXPECT_EQ(Ctrl().GetRecords()[0], kept);
  // The kept record stays in the list, but its sample was local and is gone, so its pointer must
  // be cleared and not left dangling.
  EXPECT_EQ(kept->sound, nullptr);
}

}  // namespace
