// Draws the world from a Data folder on a real GL context and writes it as
// an 800 x 600 PNG: the game core started and the sample map
// ("map/field.map") loaded as the game does, a stand-in player at the map's
// start, and four seconds of the game core's update and draw passes, so the
// area's fog settles and the weather falls.
//   world_screenshot <Data folder> <out.png> [camera distance]

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/game_core.h"
#include "client/world/draw_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tools/png_writer/png_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

constexpr int kFrames = 80;
constexpr std::uint32_t kFrameMs = 50;

// One frame of the game core without the windows: the update, then the
// world passes.
void RunWorldFrame() {
  frameSeconds = kFrameMs / 1000.0f;
  frameClockMs += kFrameMs;
  gameClockSeconds += frameSeconds;
  gGameCore::GetInstance().UpdateWorld();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gGameCore::GetInstance().DrawWorldPasses();
}

// The map as the world entry loads it: from the folder "map".
void LoadSampleMap() {
  gUtil::PushFolder("map");
  gGameCore::GetInstance().LoadMap("field.map");
  gUtil::PopFolder();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <Data folder> <out.png> [camera distance]\n", argv[0]);
    return 2;
  }
  testing_support::GLContext gl(kWidth, kHeight);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(argv[1]);
  gWinGL::GetInstance().Resize(kWidth, kHeight);
  gDrawText::GetInstance().RecreateFonts();
  gTimer::ResetFrameTime();
  if (!gGameCore::GetInstance().Init()) {
    std::fprintf(stderr, "the game core did not start\n");
    return 1;
  }
  LoadSampleMap();

  // A stand-in for the player's character, standing at the start.
  gCharInst player;
  player.m_pos = gCharMainPlayer::GetInstance().m_startPos;
  player.UpdateGroundHeight();
  gCharMainPlayer::GetInstance().SetCharInst(&player);
  gDrawMap& renderer = gDrawMap::GetInstance();
  if (argc == 4) renderer.SetCameraDistance(static_cast<float>(std::atof(argv[3])));
  renderer.SetPitchFactor(std::sin(renderer.GetCameraDistance() / 2800.0f * 1.570796f));
  // As on arriving in the world: the objects near the start are found at once.
  renderer.UpdateVisibleObjects(1);
  for (int frame = 0; frame < kFrames; ++frame) RunWorldFrame();
  glFinish();
  const bool written = png_writer::WritePng(argv[2], gl.ReadPixels(), kWidth, kHeight);
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gGameCore::GetInstance().Shutdown();
  gMapCtrl::GetInstance().Unload();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
