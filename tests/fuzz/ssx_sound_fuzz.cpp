// The ".ssx" sound reader on any file, into a loopback sound device: the
// wave header, the data size, and the 2-D and 3-D samples made from it.

#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"
#include "platform/audio.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/ssx_writer/ssx_writer.h"

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "mono8.ssx", ssx::Build(ssx::Tone(22050, 1, 8, 0.01, 440, 0.5)));
  WriteSeed(dir, "stereo16.ssx", ssx::Build(ssx::Tone(44100, 2, 16, 0.01, 660, 0.3)));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    plat::UseLoopbackAudio(true);
    return gSoundCtrl::GetInstance().Init(0) == 1;
  }();
  (void)started;
  for (int is3D : {0, 1}) {
    gSound sound;
    if (sound.Load("fuzz.ssx", data, size, 2, is3D)) {
      sound.Play(0);
      sound.SetVolume(-100);
      sound.Stop();
    }
  }
  return 0;
}
