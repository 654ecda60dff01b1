// The weather line and an area script on any text: the text is read as the
// map script's weather and as the script of one area around the player, and
// a few capped frames of weather and triggers run on what they give. The
// weather texture is in the texture list with a frame that decodes to
// nothing, so nothing is uploaded; the GL calls of the decal queue and the
// fog are the fuzz fakes', and without a game connection nothing is sent.

#include <GL/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/world/draw_decal.h"
#include "client/world/map_ctrl.h"
#include "client/world/sfx_particle_ctrl.h"
#include "client/world/sfx_trigger_ctrl.h"
#include "client/world/view.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace fs = std::filesystem;
namespace dw = data_writers;

// The data root with "sfx/sub/wind_leaf.bmx", made on first use and removed
// at exit; the texture is in the list from then on.
struct DataRoot {
  fs::path top = fs::temp_directory_path() / ("weather_fuzz_" + std::to_string(getpid()));
  DataRoot() {
    const fs::path data = top / "Data";
    fs::create_directories(data / "sfx/sub");
    dw::Bmx bmx;
    bmx.rotate = true;
    bmx.rotateSpeed = 3;
    bmx.frames.push_back({'n', 'o', 'n', 'e'});
    const dw::Bytes bytes = dw::WriteBmx(bmx);
    std::ofstream(data / "sfx/sub/wind_leaf.bmx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    gMapCtrl::GetInstance().SetDataRoot(data.string());
    gFeatureFlags &= ~FEATURE_SOUND;
    gTexList::GetInstance().Add("sfx/sub", "wind_leaf.bmx", 1);
  }
  ~DataRoot() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
};

void Frames() {
  static gCharInst me;
  me.m_pos.Set(150, 0, 150);
  gCharMainPlayer::GetInstance().SetCharInst(&me);
  frameSeconds = 0.5f;
  const gFrameView& view = gView::GetInstance().GetCamera();  // the eye on the map's start
  for (int i = 0; i < 4; ++i) {
    frameClockMs += 250;
    gameClockSeconds += frameSeconds;
    gSfxParticleCtrl::GetInstance().Update(view);
    gDrawDecal::GetInstance().BeginFrame(view);
    gSfxTriggerCtrl::GetInstance().Update();
  }
  gSfxParticleCtrl::GetInstance().Clear();
  gSfxTriggerCtrl::GetInstance().Clear();
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  const std::string seeds[] = {
      "weather SFXC_WIND_CENTER 4096 128 1e30 wind_leaf.bmx\nfog 1000 5000 9 255 128 0\nmapjump 70000\n",
      "weather SFXC_RAIN 50 -3 -7.5 none.bmx\nweather SFXC_WIND_SIDE4 40 20 0.5 x\nfog 3000 2000 -1 0 0 0\n",
      "weather SFXC_WIND_DOWN 10 10 99999999999 wind_leaf.bmx\nmapjump -1\nsound_env a.ssx 0 -2147483648 1 1\n",
  };
  int n = 0;
  for (const std::string& s : seeds) WriteSeed(dir, "seed" + std::to_string(n++) + ".txt", Bytes(s.begin(), s.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DataRoot root;
  const std::string text(reinterpret_cast<const char*>(data), size);
  gSfxParticleCtrl::GetInstance().ParseWeather(text);
  std::vector<gMapArea>& areas = gMapCtrl::GetInstance().GetTileProp().areas;
  areas.assign(1, gMapArea());
  areas[0].x1 = areas[0].z1 = 2;
  areas[0].Parse(text);
  Frames();
  areas.clear();
  return 0;
}
