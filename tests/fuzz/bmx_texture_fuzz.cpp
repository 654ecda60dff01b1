// The ".bmx" texture reader on any file: header, animation values, TGA and
// JPEG frames, then binding and animating the result at several clock times.

#include <cmath>

#include "client/core/frame_time.h"
#include "client/core/tex.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/data_writers/bmx_writer.h"

namespace dw = data_writers;

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "tga24.bmx", dw::SolidBmx(4, 4, 3, 10, 20, 30));
  WriteSeed(dir, "tga32.bmx", dw::SolidBmx(3, 5, 4, 1, 2, 3, 4));
  dw::Bmx animated;
  animated.blendMode = 3;
  animated.scroll = animated.rotate = animated.repeat = true;
  animated.scrollU = 0.5f;
  animated.rotateSpeed = 2;
  animated.scaleWave = {true, 1, 0.5f, 0.25f, 2, 1};
  animated.alphaWave = {true, 3, 0.5f, 0, 1.5f, 0.5f};
  animated.frameRate = 4;
  animated.name = "sound step_grass.ssx";
  // The frames differ in size and format on purpose. 9 x 17 is no multiple of the 8-pixel JPEG
  // block, so its right and bottom blocks are only partly used.
  animated.frames.push_back(dw::TgaFrame(dw::SolidImage(2, 2, 4, 255, 0, 0, 128)));
  animated.frames.push_back(dw::JpegFrame(dw::SolidImage(16, 8, 3, 0, 255, 0)));
  animated.frames.push_back(dw::JpegFrame(dw::SolidImage(9, 17, 3, 0, 0, 255), 80, true));
  WriteSeed(dir, "animated.bmx", dw::WriteBmx(animated));
  dw::Bmx empty;
  Bytes zero = dw::WriteBmx(empty);
  // Patched into the finished bytes, so the file states zero frames whatever count the writer
  // stored.
  dw::PatchU32(zero, dw::BmxFrameCountOffset(empty), 0);
  WriteSeed(dir, "zero_frames.bmx", zero);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteDataFile("fuzz.bmx", data, size);
  gTex tex;
  if (fuzz::RefusedFatally([&] { tex.Load(path); })) return 0;
  // 1e30 lies far beyond the range of a 64-bit integer, so it tries the clock arithmetic at its
  // extreme.
  for (float clock : {0.0f, 0.75f, 99999.0f, 1e30f}) {
    gameClockSeconds = clock;
    gTex::ResetBoundCache();
    tex.Bind();
    tex.UpdateAnimation();
    float u = 0.25f, v = 0.75f;
    tex.AnimateTexCoord(u, v);
    (void)tex.ApplyBlendState();
    // Goes one index below and one past the frames: with 3 frames it binds -1 to 3.
    for (int i = -1; i <= tex.frameCount; ++i) tex.BindFrame(i);
  }
  // The clock is a global that outlives this input; without the reset the next Load would start at
  // 1e30.
  gameClockSeconds = 0;
  return 0;
}
