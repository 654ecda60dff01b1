/*
 * Plays generated Ogg Vorbis tracks through the music player and compares the loopback output with
 * the same files decoded directly. Rendering moves the audio forward, while the end of a track and
 * the fades take effect when queued messages are dispatched, so the tests alternate between
 * rendering and pumping. Playing and fading are queried through static calls, and the fade tests
 * replace the clock so that time moves only by whole ticks.
 */
#include "client/core/sound_ogg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/music_stream.h"
#include "tests/client/core/sound_fixture.h"
#include "tests/support/log_lines.h"
#include "tools/data_writers/ogg_writer.h"

namespace {

using sound_testing::Rms;

// Equal to the device rate after a start with EAX, as SetUp asserts, so the output can be compared
// sample by sample without resampling.
constexpr long kRate = 44100;

// An Ogg Vorbis file of `seconds` of stereo: 440 Hz on the left, 660 Hz on the right.
std::vector<unsigned char> EncodeOgg(double seconds) {
  const long frames = static_cast<long>(seconds * kRate);
  std::vector<float> samples;
  samples.reserve(std::size_t(frames) * 2);
  for (long i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    // Different pitch and amplitude on the two channels make swapped channels visible in the
    // comparison.
    samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * t)));
    samples.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * 660 * t)));
  }
  return data_writers::WriteOggVorbis(samples, 2, kRate, 0.4f);
}

// The decoded track as the output should carry it: interleaved floats.
std::vector<float> Decode(const std::string& path) {
  auto stream = plat::MusicStream::Open(std::fopen(path.c_str(), "rb"));
  std::vector<float> pcm;
  std::int16_t chunk[2048];
  long n;
  // Read counts bytes, so n / 2 is the number of 16-bit samples. A negative result adds nothing
  // and reading goes on; only 0 ends the loop.
  while ((n = stream->Read(chunk, sizeof chunk)) != 0)
    for (long i = 0; n > 0 && i < n / 2; ++i) pcm.push_back(chunk[i] / 32768.0f);
  return pcm;
}

class SoundOggTest : public sound_testing::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    Ctrl().Init(1);
    ASSERT_EQ(plat::LoopbackRate(), static_cast<DWORD>(kRate));
  }
  void TearDown() override {
    // The fake clock is a member of this fixture, so the global source must stop pointing at it
    // before the object goes away.
    plat::SetClockSource(nullptr);
    SoundTest::TearDown();
  }

  std::string WriteTrack(const std::string& name, double seconds) {
    return dir_.Write("Data/Music/" + name, EncodeOgg(seconds));
  }

  // Runs the main loop's message handling until `done` holds (or 5 s pass).
  static void PumpUntil(bool (*done)()) {
    // Waits up to 2500 * 2 ms of real time and reports no timeout, so callers check the condition
    // themselves afterwards.
    for (int i = 0; i < 2500 && !done(); ++i) {
      MSG msg;
      while (plat::PeekMessage(&msg)) plat::DispatchMessage(msg);
      usleep(2000);
    }
  }
  static void PumpUntilStopped() {
    PumpUntil([] { return !CSoundOgg::IsPlaying(); });
  }

  // One 20 ms timer tick on the fake clock.
  void Tick() {
    // The clock moves first, so that the timer is due when the queue is emptied.
    clock_.Advance(CSoundOgg::kFadeIntervalMs);
    MSG msg;
    while (plat::PeekMessage(&msg)) plat::DispatchMessage(msg);
  }

  // The expected samples wrap around at their end, which lets one decoded pass stand for a looping
  // track. All mismatches are counted, but only the first five are printed.
  static void ExpectSameSamples(const std::vector<float>& out, const std::vector<float>& expected, std::size_t count,
                                std::size_t offset = 0) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (std::fabs(out[offset + i] - expected[i % expected.size()]) > 1e-4f && bad++ < 5)
        ADD_FAILURE() << "sample " << offset + i << ": " << out[offset + i] << " != " << expected[i % expected.size()];
    EXPECT_EQ(bad, 0u);
  }

  plat::FakeClock clock_{1000};
};

TEST_F(SoundOggTest, TrackStreamsThroughBothHalvesInOrderAndItsEndStopsThePlayer) {
  const std::string track = WriteTrack("track.ogg", 1.2);  // almost five halves
  const std::string other = WriteTrack("other.ogg", 0.2);
  const std::vector<float> expected = Decode(track);
  ASSERT_GT(expected.size() * sizeof(std::int16_t), 2 * CSoundOgg::kBufferBytes);  // bytes of PCM

  CSoundOgg music;
  music.Play(track.c_str(), 0);
  ASSERT_TRUE(CSoundOgg::IsPlaying());
  music.Play(other.c_str(), 0);  // ignored while a track plays

  const auto out = sound_testing::Render(1.5);
  ExpectSameSamples(out, expected, expected.size());
  // Starts 100 frames past the last decoded one; sizes are halved because the samples are
  // interleaved stereo.
  EXPECT_LT(Rms(out, 0, expected.size() / 2 + 100, out.size() / 2), 1e-5);  // nothing after the end

  PumpUntilStopped();
  EXPECT_FALSE(CSoundOgg::IsPlaying());
  // The same call was ignored while the first track played; now that the player is idle it starts.
  music.Play(other.c_str(), 0);
  EXPECT_TRUE(CSoundOgg::IsPlaying());
}

TEST_F(SoundOggTest, LoopingTrackStartsOverWhereverItEnds) {
  const std::string track = WriteTrack("loop.ogg", 0.3);  // shorter than the buffer
  const std::vector<float> expected = Decode(track);
  CSoundOgg music;
  music.Play(track.c_str(), 1);
  // One second holds three full passes of the 0.3 s track and part of a fourth, so several joins
  // are compared, none of them at a buffer boundary by design.
  const auto out = sound_testing::Render(1.0);
  ExpectSameSamples(out, expected, out.size());
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  music.StopMusic();
  EXPECT_FALSE(CSoundOgg::IsPlaying());
}

TEST_F(SoundOggTest, AnUnreadableTrackLeavesThePlayerIdle) {
  const std::string junk = dir_.Write("Data/Music/junk.ogg", std::string(5000, 'x'));
  CSoundOgg music;
  music.Play(junk.c_str(), 0);
  EXPECT_FALSE(CSoundOgg::IsPlaying());
  music.Play((dir_ / "Data/Music/missing.ogg").c_str(), 0);
  EXPECT_FALSE(CSoundOgg::IsPlaying());
}

TEST_F(SoundOggTest, ATrackThatCannotBePlayedIsLoggedByName) {
  const std::string junk = dir_.Write("Data/Music/junk.ogg", std::string(5000, 'x'));
  const std::string missing = dir_ / "Data/Music/missing.ogg";
  testing_support::LogLines log;
  CSoundOgg music;
  music.Play(junk.c_str(), 0);
  music.Play(missing.c_str(), 0);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[CSoundOgg::Play] " + junk + " is not an Ogg Vorbis stream",
                                                   "[CSoundOgg::Play] " + missing + " cannot be opened"}));
}

TEST_F(SoundOggTest, VolumeIsClampedToSilenceAndFull) {
  // The range is -10000 to 0; values outside it are moved to the nearer end, and -3500 passes
  // unchanged.
  const struct { int set, stored; } cases[] = {{-20000, -10000}, {-10001, -10000}, {-3500, -3500}, {5, 0}};
  CSoundOgg music;
  for (const auto& c : cases) {
    music.SetVolume(c.set);
    EXPECT_EQ(music.GetVolume(), c.stored) << c.set;
  }
}

TEST_F(SoundOggTest, FadeOutTakes350TicksAndAQueuedTrackFadesInIn175) {
  plat::SetClockSource(&clock_);
  const std::string first = WriteTrack("first.ogg", 1.0);
  const std::string next = WriteTrack("next.ogg", 1.0);
  const std::vector<float> expected = Decode(next);
  CSoundOgg music;
  music.Play(first.c_str(), 1);
  music.FadeOutAndPlay(next.c_str());
  ASSERT_TRUE(CSoundOgg::IsFading());

  // Each tick lowers the volume by 10, so -3500 is reached at tick 350, after 7 s of fake time.
  for (int i = 1; i < 350; ++i) {
    Tick();
    ASSERT_TRUE(CSoundOgg::IsFading()) << i;
    ASSERT_EQ(music.GetVolume(), -10 * i);
  }
  Tick();  // at -3500 the first track stops and the queued one starts quiet
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  EXPECT_TRUE(CSoundOgg::IsFading());
  EXPECT_EQ(music.GetVolume(), -3500);
  const auto quiet = sound_testing::Render(0.1);
  const double gain = plat::VolumeToGain(-3500);
  const std::size_t n = quiet.size() / 2;
  // -3500 is -35 dB, a gain of about 0.018. The output is measured against the opening of the
  // queued track scaled by that gain, within a tenth.
  EXPECT_NEAR(Rms(quiet, 0, 0, n), gain * Rms(expected, 0, 0, n), 0.1 * gain * Rms(expected, 0, 0, n));

  // Fading in is twice as fast, 20 per tick: tick 174 gives -20 and tick 175 reaches 0, where the
  // fade ends and the track plays on.
  for (int i = 1; i < 175; ++i) {
    Tick();
    ASSERT_TRUE(CSoundOgg::IsFading()) << i;
    ASSERT_EQ(music.GetVolume(), -3500 + 20 * i);
  }
  Tick();
  EXPECT_FALSE(CSoundOgg::IsFading());
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  EXPECT_EQ(music.GetVolume(), 0);
  music.StopMusic();
}

TEST_F(SoundOggTest, StopDuringAFadeWaitsButStopMusicEndsItAtOnce) {
  plat::SetClockSource(&clock_);
  const std::string track = WriteTrack("track.ogg", 1.0);
  CSoundOgg music;
  music.Play(track.c_str(), 1);
  music.FadeOut();
  Tick();
  // During a fade both Stop and Play are ignored. The volume of -10 checked below is that of the
  // single tick so far, so none of these calls restarted or advanced the fade.
  music.Stop();
  music.Play(track.c_str(), 0);
  music.FadeOut();  // already fading: nothing changes
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  EXPECT_TRUE(CSoundOgg::IsFading());
  EXPECT_EQ(music.GetVolume(), -10);

  music.StopMusic();
  EXPECT_FALSE(CSoundOgg::IsPlaying());
  EXPECT_FALSE(CSoundOgg::IsFading());
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(music.GetVolume(), -10);  // no tick ran afterwards
  EXPECT_LT(Rms(sound_testing::Render(0.1), 0, 0, 4410), 1e-5);
}

TEST_F(SoundOggTest, AFadeInFromSilenceIsNotInterruptedByTheEndOfAShortTrack) {
  plat::SetClockSource(&clock_);
  const std::string track = WriteTrack("short.ogg", 0.2);
  CSoundOgg music;
  // The fake clock stands still while the audio is rendered, so the fade is sure to be running
  // when the 0.2 s track ends.
  music.PlayFadeIn(track.c_str(), 0);
  ASSERT_TRUE(CSoundOgg::IsFading());
  sound_testing::Render(0.5);  // the track ends while fading
  PumpUntil(CSoundOgg::HasReachedTheEnd);
  ASSERT_TRUE(CSoundOgg::HasReachedTheEnd());
  MSG msg;
  while (plat::PeekMessage(&msg)) plat::DispatchMessage(msg);  // the end's pump runs once more
  EXPECT_TRUE(CSoundOgg::IsPlaying());
  // The end stays pending until the fade is complete; after the 175 ticks the next messages may
  // stop the player.
  for (int i = 0; i < 175; ++i) Tick();
  EXPECT_FALSE(CSoundOgg::IsFading());
  PumpUntilStopped();  // then the end stops it
  EXPECT_FALSE(CSoundOgg::IsPlaying());
}

}  // namespace
