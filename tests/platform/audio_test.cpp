/*
 * Checks the platform audio layer by ear-free measurement: clips are synthesised in memory, played
 * through a loopback device and pulled back as interleaved stereo floats. Time moves in the device
 * tests by the frame counts given to RenderLoopback, so those counts decide where in a clip a
 * check lands. The fixture switches to loopback before opening the device, and the tests then
 * create samples or streams on it, change settings and compare levels per channel. Volume
 * conversion is tested alone, without a device.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRate = 44100;

// Root mean square of one channel over frames [from, to), where frame i of the stereo output sits
// at i * 2 and i * 2 + 1. The range must not be empty, or the mean is 0 / 0.
double Rms(const std::vector<float>& out, int channel, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(out[i * 2 + channel]) * out[i * 2 + channel];
  return std::sqrt(sum / double(to - from));
}

// Appends one little-endian 16-bit sample; v must lie in [-1, 1] to fit. For example 0.5 gives
// lround(16383.5) = 16384 = 0x4000, stored as 00 40.
void PutSample(std::vector<unsigned char>& pcm, double v) {
  const auto s = static_cast<std::int16_t>(std::lround(32767 * v));
  pcm.push_back(static_cast<unsigned char>(s & 0xFF));
  pcm.push_back(static_cast<unsigned char>((s >> 8) & 0xFF));
}

// 16-bit PCM: a 441 Hz sine of `amplitude` in the channels of `mask`
// (bit 0 left / mono, bit 1 right), silent for the first `silentFrames`.
std::vector<unsigned char> Tone(int channels, int mask, double amplitude, std::size_t frames,
                                std::size_t silentFrames = 0) {
  std::vector<unsigned char> pcm;
  for (std::size_t i = 0; i < frames; ++i) {
    // At 44100 Hz one period of 441 Hz is 100 frames, so a clip of one second holds 441 whole
    // periods and loops without a jump. The phase counts from frame 0, not from the end of the
    // silence.
    const double v = i < silentFrames ? 0.0 : amplitude * std::sin(2 * M_PI * 441.0 * double(i) / kRate);
    for (int c = 0; c < channels; ++c) PutSample(pcm, (mask >> c) & 1 ? v : 0.0);
  }
  return pcm;
}

plat::WaveFormat Pcm(WORD channels, WORD bits = 16, DWORD rate = kRate) {
  plat::WaveFormat f;
  f.formatTag = plat::WAVE_FORMAT_PCM;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  // Bytes in one frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
  f.blockAlign = static_cast<WORD>(channels * bits / 8);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

class AudioLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseLoopbackAudio(true);
    device_ = plat::AudioDevice::Open(nullptr, kRate, 16);
    ASSERT_NE(device_, nullptr);
    // The tests turn frame counts into time and clip positions on the basis that the output runs
    // at kRate; at another rate their windows would miss.
    ASSERT_EQ(plat::LoopbackRate(), kRate);
  }
  std::unique_ptr<plat::AudioDevice> device_;
};

TEST(AudioVolume, HundredthsOfADecibelBecomeGains) {
  const struct {
    int volume;
    float gain;
  } cases[] = {{0, 1.0f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
  // The gain is 10^(volume / 2000), so -2000 gives 0.1 and -6000 gives 0.001. At -10000 that
  // formula would give 0.00001, which the 1e-6 tolerance tells apart from the full silence
  // expected here. Values above 0 are held at 1.
  for (const auto& c : cases) EXPECT_NEAR(plat::VolumeToGain(c.volume), c.gain, 1e-6) << c.volume;
}

TEST_F(AudioLoopbackTest, RefusesWaveDataItCannotPlay) {
  const std::vector<unsigned char> pcm(400, 0x80);
  plat::WaveFormat adpcm = Pcm(1);
  // Only the tag differs from a playable format, so a refusal can come from nothing else.
  adpcm.formatTag = 2;
  plat::WaveFormat badAlign = Pcm(2);
  // 16-bit stereo needs 4 bytes a frame; 2 contradicts the other fields.
  badAlign.blockAlign = 2;
  const struct {
    const char* what;
    plat::WaveFormat format;
    DWORD flags;
    std::size_t size;
    bool accepted;
  } cases[] = {
      {"mono 3-D", Pcm(1), plat::DSBCAPS_CTRL3D, pcm.size(), true},
      {"8-bit stereo 2-D", Pcm(2, 8), plat::DSBCAPS_CTRLVOLUME, pcm.size(), true},
      {"stereo 3-D", Pcm(2), plat::DSBCAPS_CTRL3D, pcm.size(), false},
      {"24-bit", Pcm(1, 24), plat::DSBCAPS_CTRLVOLUME, pcm.size(), false},
      {"three channels", Pcm(3), plat::DSBCAPS_CTRLVOLUME, pcm.size(), false},
      {"not PCM", adpcm, plat::DSBCAPS_CTRLVOLUME, pcm.size(), false},
      {"block align", badAlign, plat::DSBCAPS_CTRLVOLUME, pcm.size(), false},
      {"rate 0", Pcm(1, 16, 0), plat::DSBCAPS_CTRLVOLUME, pcm.size(), false},
      {"less than one frame", Pcm(2), plat::DSBCAPS_CTRLVOLUME, 3, false},
  };
  for (const auto& c : cases) {
    auto sample = device_->CreateSample(pcm.data(), c.size, c.format, c.flags, 2);
    EXPECT_EQ(sample != nullptr, c.accepted) << c.what;
    if (sample) {
      EXPECT_EQ(sample->BufferCount(), 2);
    }
  }
}

TEST_F(AudioLoopbackTest, StereoBufferKeepsItsChannelsAndFollowsItsVolume) {
  const auto pcm = Tone(2, 1, 0.5, kRate);
  auto sample = device_->CreateSample(pcm.data(), pcm.size(), Pcm(2), plat::DSBCAPS_CTRLVOLUME, 1);
  ASSERT_NE(sample, nullptr);
  plat::SoundBuffer* b = sample->GetBuffer(0);
  b->Play(false);
  auto out = plat::RenderLoopback(4410);
  // A sine's RMS is its amplitude / √2, here about 0.354. The mask of 1 put the tone in the left
  // channel alone, so the right one must stay silent.
  EXPECT_NEAR(Rms(out, 0, 0, 4410), 0.5 / std::sqrt(2.0), 0.005);
  EXPECT_LT(Rms(out, 1, 0, 4410), 1e-4);

  ASSERT_TRUE(b->SetVolume(-2000));
  out = plat::RenderLoopback(4410);
  // Skipping the first 441 frames (10 ms) keeps the check independent of how the gain gets from
  // the old value to the new. -2000 is a tenth, so the amplitude falls from 0.5 to 0.05.
  EXPECT_NEAR(Rms(out, 0, 441, 4410), 0.05 / std::sqrt(2.0), 0.001);
  int volume = 0;
  ASSERT_TRUE(b->GetVolume(&volume));
  EXPECT_EQ(volume, -2000);
}

TEST_F(AudioLoopbackTest, StopKeepsThePositionAndRewindingStartsOver) {
  // 0.1 s of silence, then the tone.
  const auto pcm = Tone(2, 3, 0.5, kRate, 4410);
  auto sample = device_->CreateSample(pcm.data(), pcm.size(), Pcm(2), plat::DSBCAPS_CTRLVOLUME, 1);
  plat::SoundBuffer* b = sample->GetBuffer(0);
  b->Play(false);
  // Passes the 4410 silent frames and 4410 frames of tone, which leaves the position well inside
  // the tone.
  plat::RenderLoopback(8820);
  b->Stop();
  EXPECT_EQ(b->GetStatus(), 0u);
  EXPECT_LT(Rms(plat::RenderLoopback(2205), 0, 0, 2205), 1e-4);

  b->Play(false);  // goes on inside the tone
  // Had Stop rewound the buffer, these 2205 frames would all fall in the silent start and measure
  // near 0 instead of about 0.354.
  EXPECT_GT(Rms(plat::RenderLoopback(2205), 0, 0, 2205), 0.3);

  b->Stop();
  // Play resumes where Stop left off, so starting over takes an explicit rewind.
  b->SetCurrentPosition(0);
  b->Play(true);  // from the silent start again
  EXPECT_EQ(b->GetStatus(), plat::DSBSTATUS_PLAYING | plat::DSBSTATUS_LOOPING);
  EXPECT_LT(Rms(plat::RenderLoopback(2205), 0, 0, 2205), 1e-4);
}

TEST_F(AudioLoopbackTest, FreeBufferIsANonPlayingOneWhileThereIsOne) {
  const auto pcm = Tone(1, 1, 0.5, kRate);
  auto sample = device_->CreateSample(pcm.data(), pcm.size(), Pcm(1), plat::DSBCAPS_CTRL3D, 2);
  plat::SoundBuffer* first = sample->GetFreeBuffer();
  EXPECT_EQ(first, sample->GetBuffer(0));
  first->Play(false);
  plat::SoundBuffer* second = sample->GetFreeBuffer();
  EXPECT_EQ(second, sample->GetBuffer(1));
  second->Play(false);
  // With both buffers busy the call still returns one of them rather than null; which one is left
  // open.
  plat::SoundBuffer* any = sample->GetFreeBuffer();
  EXPECT_TRUE(any == first || any == second);

  // A buffer that has played to its end is free again.
  plat::RenderLoopback(kRate + 441);
  // The clip is 44100 frames long and was not looped, so rendering 441 frames more than that
  // carries it past its end.
  EXPECT_EQ(sample->GetBuffer(0)->GetStatus(), 0u);
  EXPECT_EQ(sample->GetFreeBuffer(), sample->GetBuffer(0));
}

TEST_F(AudioLoopbackTest, LeftAndRightFollowTheLeftHandedAxes) {
  const auto pcm = Tone(1, 1, 0.5, kRate);
  auto sample = device_->CreateSample(pcm.data(), pcm.size(), Pcm(1), plat::DSBCAPS_CTRL3D, 1);
  plat::SoundBuffer3D* b3 = sample->GetBuffer(0)->Get3DBuffer();
  ASSERT_NE(b3, nullptr);
  b3->SetMinDistance(100, plat::DS3D_IMMEDIATE);
  plat::Listener3D* listener = device_->GetListener();
  sample->GetBuffer(0)->Play(true);

  // Left-handed: facing +x with y up, the right-hand side is -z; facing +z, it is +x.
  const struct {
    float front[3];
    float x, z;
    bool rightLouder;
  } cases[] = {
      {{1, 0, 0}, 0, -500, true}, {{1, 0, 0}, 0, 500, false}, {{0, 0, 1}, 500, 0, true}, {{0, 0, 1}, -500, 0, false}};
  for (const auto& c : cases) {
    // Right is up × front: (0, 1, 0) × (1, 0, 0) = (0, 0, -1), which puts z = -500 on the right
    // when facing +x.
    listener->SetOrientation(c.front[0], c.front[1], c.front[2], 0, 1, 0, plat::DS3D_IMMEDIATE);
    b3->SetPosition(c.x, 0, c.z, plat::DS3D_IMMEDIATE);
    const auto out = plat::RenderLoopback(4410);
    const double left = Rms(out, 0, 441, 4410), right = Rms(out, 1, 441, 4410);
    const std::string where = std::to_string(c.x) + ", " + std::to_string(c.z);
    EXPECT_EQ(right > 2 * left, c.rightLouder) << where << ": " << left << " / " << right;
    // The two checks together demand a factor of two in the expected direction; a source heard
    // equally in both ears fails one of them in every case.
    EXPECT_EQ(left > 2 * right, !c.rightLouder) << where;
  }
}

TEST_F(AudioLoopbackTest, DeferredSettingsWaitForTheCommit) {
  const auto pcm = Tone(1, 1, 0.5, kRate);
  auto sample = device_->CreateSample(pcm.data(), pcm.size(), Pcm(1), plat::DSBCAPS_CTRL3D, 1);
  plat::SoundBuffer3D* b3 = sample->GetBuffer(0)->Get3DBuffer();
  plat::Listener3D* listener = device_->GetListener();
  b3->SetPosition(300, 0, 0, plat::DS3D_IMMEDIATE);
  sample->GetBuffer(0)->Play(true);

  // These three changes touch both the source and the listener, and none may be heard in the next
  // render: the sound must stay on the right.
  b3->SetPosition(-300, 0, 0, plat::DS3D_DEFERRED);
  b3->SetMinDistance(3000, plat::DS3D_DEFERRED);
  listener->SetRolloffFactor(0, plat::DS3D_DEFERRED);
  auto out = plat::RenderLoopback(4410);
  const double quietRight = Rms(out, 1, 441, 4410);
  EXPECT_GT(quietRight, 4 * Rms(out, 0, 441, 4410));

  // One commit on the listener also applies what was deferred on the 3-D buffer.
  listener->CommitDeferredSettings();
  out = plat::RenderLoopback(4410);
  const double left = Rms(out, 0, 882, 4410);
  EXPECT_GT(left, 4 * Rms(out, 1, 882, 4410));
  // At 300 away the source now lies inside the minimum distance of 3000, so distance no longer
  // weakens it.
  EXPECT_GT(left, 50 * quietRight);  // the nearer minimum distance took effect too
}

TEST_F(AudioLoopbackTest, StreamHalvesAreRewrittenOnlyAfterTheyPlayed) {
  constexpr DWORD kSize = 1600;  // two halves of 200 stereo frames
  auto stream = device_->CreateStreamBuffer(Pcm(2), kSize);
  ASSERT_NE(stream, nullptr);
  // Fills with a constant level instead of a tone, so a single output sample tells which half is
  // playing.
  auto fill = [](void* data, DWORD bytes, double level) {
    std::vector<unsigned char> pcm;
    for (DWORD i = 0; i < bytes / 2; ++i) PutSample(pcm, level);
    std::copy(pcm.begin(), pcm.end(), static_cast<unsigned char*>(data));
  };
  void* data = nullptr;
  ASSERT_TRUE(stream->Lock(0, kSize, &data));
  fill(data, kSize / 2, 0.25);
  fill(static_cast<unsigned char*>(data) + kSize / 2, kSize / 2, 0.5);
  stream->Unlock(kSize);
  EXPECT_FALSE(stream->Lock(0, kSize / 2, &data));  // waits to be played
  EXPECT_FALSE(stream->Lock(100, 50, &data));

  stream->Play();
  auto out = plat::RenderLoopback(200);
  // Each render of 200 frames plays exactly one half; frame 100 is its middle, away from the
  // boundaries.
  EXPECT_NEAR(out[2 * 100], 0.25, 1e-3);
  EXPECT_EQ(stream->PlayedHalf(), 0);
  // The second half is filled but not yet played, so it stays refused while the first, just
  // played, can be rewritten.
  EXPECT_FALSE(stream->Lock(kSize / 2, kSize / 2, &data));
  ASSERT_TRUE(stream->Lock(0, kSize / 2, &data));
  fill(data, kSize / 2, 0.75);
  stream->Unlock(kSize / 2);

  out = plat::RenderLoopback(200);
  EXPECT_NEAR(out[2 * 100], 0.5, 1e-3);
  EXPECT_EQ(stream->PlayedHalf(), 1);
  ASSERT_TRUE(stream->Lock(kSize / 2, kSize / 2, &data));
  stream->Unlock(0);  // nothing more: the half stays empty

  out = plat::RenderLoopback(200);
  EXPECT_NEAR(out[2 * 100 + 1], 0.75, 1e-3);
  // Both halves have been played out, but the first has not yet been handed back empty. The stream
  // counts as drained only after Unlock(0) on that one too.
  EXPECT_FALSE(stream->IsDrained());
  ASSERT_EQ(stream->PlayedHalf(), 0);
  ASSERT_TRUE(stream->Lock(0, kSize / 2, &data));
  stream->Unlock(0);
  EXPECT_TRUE(stream->IsDrained());
}

TEST_F(AudioLoopbackTest, OnePropertySetCarriesEveryListenerProperty) {
  const std::vector<unsigned char> silence(128, 0x80);
  // The sample is never played; it exists to supply a 3-D buffer, from which the property set is
  // obtained.
  auto probe = device_->CreateSample(silence.data(), silence.size(), Pcm(1, 8, 22050), plat::DSBCAPS_CTRL3D, 1);
  auto props = probe->GetBuffer(0)->Get3DBuffer()->QueryPropertySet();
  ASSERT_NE(props, nullptr);
  for (int id = 0; id <= 15; ++id)
    EXPECT_EQ(props->QuerySupport(id), plat::KSPROPERTY_SUPPORT_GET | plat::KSPROPERTY_SUPPORT_SET) << id;
  EXPECT_EQ(props->QuerySupport(16), 0u);
  EXPECT_TRUE(props->SetEnvironment(25));
  EXPECT_FALSE(props->SetEnvironment(26));
  // The refused 26 must leave the last accepted value in place.
  EXPECT_EQ(props->GetEnvironment(), 25);
  EXPECT_EQ(probe->GetBuffer(0)->Get3DBuffer()->QueryPropertySet(), nullptr);
  // Only one property set can be held at a time: a second query gives null until the first is
  // released.
  props.reset();
  EXPECT_NE(probe->GetBuffer(0)->Get3DBuffer()->QueryPropertySet(), nullptr);
}

}  // namespace
