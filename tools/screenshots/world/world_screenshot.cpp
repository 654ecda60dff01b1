// Draws the world from a Data folder on a real GL context and writes it as
// an 800 x 600 PNG: the game core started and the sample map
// ("map/field.map") loaded as the game does, the sample figures on the
// town's paving (the player's warrior with a sword and a shield, a mage,
// an archer, the wolf and the vendor, and ground items) with Alt held, and
// four seconds of the game core's update and draw passes, so the area's fog
// settles and the weather falls.
//   world_screenshot <Data folder> <out.png> [camera distance]

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/app/app_wiring.h"
#include "client/app/game_core.h"
#include "client/world/view.h"
#include "tests/support/gl_context.h"
#include "tests/support/sample_world.h"
#include "tools/screenshots/png_writer/png_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

constexpr int kFrames = 80;
constexpr std::uint32_t kFrameMs = 50;

}  // namespace

int main(int argc, char** argv) {
  app::WireSubsystems();
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <Data folder> <out.png> [camera distance]\n", argv[0]);
    return 2;
  }
  testing_support::GLContext gl(kWidth, kHeight);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  if (!testing_support::StartSampleWorld(argv[1], kWidth, kHeight)) {
    std::fprintf(stderr, "the game core did not start\n");
    return 1;
  }
  gCharInst* player = testing_support::PlaceSampleFigures();
  gView& camera = gView::GetInstance();
  if (argc == 4) camera.SetCameraDistance(static_cast<float>(std::atof(argv[3])));
  camera.SetPitchFactor(std::sin(camera.GetCameraDistance() / 2800.0f * 1.570796f));
  testing_support::EnterWorld(player);
  for (int frame = 0; frame < kFrames; ++frame) testing_support::RunWorldFrame(kFrameMs);
  glFinish();
  const bool written = png_writer::WritePng(argv[2], gl.ReadPixels(), kWidth, kHeight);
  testing_support::StopSampleWorld();
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s\n", argv[2]);
  return 0;
}
