// The character renderer's textures of "sfx/sub": "level_effect.bmx" (the
// sphere-mapped glow of graded equipment and valuable ground items) and
// "ati_shadow.bmx" (the soft round shadow under characters).

#include <cmath>

#include "tools/data_writers/bmx_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {
namespace {

namespace dw = data_writers;

// 64 x 64 soft diagonal bands: the glow scrolls across them.
dw::Bytes LevelEffect() {
  constexpr int kSize = 64;
  dw::Image image = dw::SolidImage(kSize, kSize, 3, 0, 0, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float band = 0.5f + 0.5f * std::sin((x + y) * 6.2831853f / 16.0f);
      const float rim = 0.6f + 0.4f * std::sin(x * 6.2831853f / kSize) * std::sin(y * 6.2831853f / kSize);
      const auto v = static_cast<std::uint8_t>(255.0f * band * rim);
      std::uint8_t* p = image.At(x, y);
      p[0] = p[1] = p[2] = v;
    }
  }
  dw::Bmx bmx;
  bmx.repeat = true;  // scrolled by the texture matrix
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

// 64 x 64 white with a round alpha falling off toward the rim.
dw::Bytes Shadow() {
  constexpr int kSize = 64;
  dw::Image image = dw::SolidImage(kSize, kSize, 4, 255, 255, 255, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      image.At(x, y)[3] = static_cast<std::uint8_t>(r >= 1 ? 0 : 255.0f * (1 - r * r));
    }
  }
  dw::Bmx bmx;
  bmx.blendMode = 1;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

}  // namespace

bool WriteCharRenderTextures(const std::string& dataRoot) {
  const std::string sub = dataRoot + "/sfx/sub/";
  return Save(sub + "level_effect.bmx", LevelEffect()) && Save(sub + "ati_shadow.bmx", Shadow());
}

}  // namespace sample_data
