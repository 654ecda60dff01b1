#pragma once
// Skins and buttons for the interface tests: quads written with the data
// writers into a temporary data root, a clock that moves only when told, and
// a UI texture loader that records which file of which folder it was asked
// for instead of reading it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/ui_art.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace ui_testing {

namespace dw = data_writers;

// "Data/<path>": a quad over `rect` naming `textures`, showing the whole of
// its texture; the quad's two faces use `slots` (default: both the first
// texture).
inline void WriteQuad(const testing_support::TempDir& dir, const std::string& path, const dw::ScreenRect& rect,
                      const std::vector<std::string>& textures, const std::vector<std::int32_t>& slots = {0, 0}) {
  dw::Blk blk = dw::ScreenQuad(rect, textures.at(0), rect.Width(), rect.Height());
  blk.textures = textures;
  blk.layers[0].slots = slots;
  const dw::Bytes bytes = dw::WriteBlk(blk);
  dir.Write("Data/" + path, std::string(bytes.begin(), bytes.end()));
}

// Starts the sound controller on a loopback device with a short tone for
// each interface sound named.
inline void StartToneSounds(const testing_support::TempDir& dir, const std::vector<std::string>& names) {
  plat::UseLoopbackAudio(true);
  for (const std::string& name : names)
    dir.Write("Data/Sound/" + name, ssx::Build(ssx::Tone(22050, 1, 16, 0.5, 440, 0.5)));
  gSoundCtrl::GetInstance().Init(0);
}
inline bool IsSoundPlaying(const std::string& name) {
  gSound* sound = gSoundCtrl::GetInstance().FindSound(name);
  return sound && sound->IsPlaying();
}

class UiTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    plat::SetClockSource(&clock_);
    gTimer::ResetFrameTime();
    Ctrl().SetUITextureLoader([this](gTex& tex, const std::string& file) {
      loads_.push_back(plat::CurrentDir() + "/" + file);
      tex.frameCount = frames_;
      tex.shortName = file;
    });
  }
  void TearDown() override {
    Ctrl().SetUITextureLoader({});
    Ctrl().ReleaseUITextures();
    plat::SetClockSource(nullptr);
    gSoundCtrl::GetInstance().Shutdown();
  }

  void StartSound(const std::vector<std::string>& names) { StartToneSounds(dir_, names); }
  static bool Playing(const std::string& name) { return IsSoundPlaying(name); }

  // Moves the clock and starts a frame there.
  void AdvanceFrame(std::uint32_t ms) {
    clock_.Advance(ms);
    gTimer::UpdateFrameTime();
  }
  // The folder a recorded load came from, below the data root.
  std::string Loaded(const std::string& folderAndFile) const { return plat::CurrentDir() + "/Data/" + folderAndFile; }

  static gUIWinCtrl& Ctrl() { return gUIWinCtrl::GetInstance(); }

  testing_support::TempDir dir_;
  plat::FakeClock clock_{50000};
  std::vector<std::string> loads_;
  int frames_ = 3;  // the frame count of recorded textures
};

}  // namespace ui_testing
