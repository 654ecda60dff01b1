// Draws one frame of the world from a Data folder on a real GL context and
// writes it as an 800 x 600 PNG: the sample map ("map/field.map") loaded as
// the game loads it, a stand-in player at the map's start, and the draw
// pass in the game core's order.
//   world_screenshot <Data folder> <out.png> [camera distance]

#include <GL/gl.h>

#include <cmath>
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

// The world passes of the game core's frame, without the windows.
void DrawWorldFrame() {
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
  gCharCtrl::GetInstance().Init();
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
  frameSeconds = 0.15f;  // the key-framed structures between two frames
  gameClockSeconds = 0.5f;

  DrawWorldFrame();
  glFinish();
  const bool written = png_writer::WritePng(argv[2], gl.ReadPixels(), kWidth, kHeight);
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  gMapCtrl::GetInstance().Unload();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
