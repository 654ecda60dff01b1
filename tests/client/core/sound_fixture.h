#pragma once
// A data root with a "Sound" folder and the sound controller on an OpenAL
// Soft loopback device whose output the tests measure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "platform/audio.h"
#include "tests/support/temp_dir.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace sound_testing {

inline double Rms(const std::vector<float>& out, int channel, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(out[i * 2 + channel]) * out[i * 2 + channel];
  return std::sqrt(sum / double(to - from));
}

// Frames of `seconds` at the loopback rate.
inline std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * plat::LoopbackRate()); }

inline std::vector<float> Render(double seconds) { return plat::RenderLoopback(Frames(seconds)); }

// A stereo tone with a silent lead-in, for telling a restart from a resume.
inline ssx::Wave ToneAfterSilence(double silentSeconds, double toneSeconds, double amplitude) {
  ssx::Wave silence = ssx::Tone(22050, 2, 16, silentSeconds, 440, 0.0);
  const ssx::Wave tone = ssx::Tone(22050, 2, 16, toneSeconds, 440, amplitude);
  silence.data.insert(silence.data.end(), tone.data.begin(), tone.data.end());
  return silence;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    plat::UseLoopbackAudio(true);
    frameSeconds = 0;
  }

  void TearDown() override { gSoundCtrl::GetInstance().Shutdown(); }

  void WriteSound(const std::string& name, const ssx::Wave& wave) const {
    dir_.Write("Data/Sound/" + name, ssx::Build(wave));
  }

  // Makes the EFX reverb unavailable to the devices opened from now on.
  static void HideReverb() { plat::HideReverb(true); }

  static gSoundCtrl& Ctrl() { return gSoundCtrl::GetInstance(); }

  testing_support::TempDir dir_;
};

}  // namespace sound_testing
