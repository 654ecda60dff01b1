// The weather and flare textures of "sfx/sub": "wind_leaf.bmx" (the map's
// falling leaves and the weather's fallback), "rain.bmx" and "flare.bmx"
// (the map's light flare).

#include <cmath>

#include "tools/data_writers/bmx_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {
namespace {

namespace dw = data_writers;

// A 32 x 32 autumn leaf: an opaque pointed oval with a darker midrib on
// clear black, alpha-tested.
dw::Bytes Leaf() {
  constexpr int kSize = 32;
  dw::Image image = dw::SolidImage(kSize, kSize, 4, 0, 0, 0, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
      const float width = 0.55f * (1 - v * v);  // pointed at both ends
      if (std::fabs(u) > width) continue;
      std::uint8_t* p = image.At(x, y);
      const bool rib = std::fabs(u) < 0.08f;
      p[0] = rib ? 150 : static_cast<std::uint8_t>(220 - 40 * v);
      p[1] = rib ? 70 : static_cast<std::uint8_t>(120 + 30 * u);
      p[2] = 30;
      p[3] = 255;
    }
  }
  dw::Bmx bmx;
  bmx.blendMode = 1;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

// A faint blue-white vertical streak.
dw::Bytes Rain() {
  dw::Image image = dw::SolidImage(8, 32, 4, 0, 0, 0, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 3; x < 5; ++x) {
      std::uint8_t* p = image.At(x, y);
      p[0] = 200, p[1] = 210, p[2] = 255, p[3] = static_cast<std::uint8_t>(60 + 4 * y);
    }
  }
  dw::Bmx bmx;
  bmx.blendMode = 2;
  bmx.frames.push_back(dw::TgaFrame(image));
  return dw::WriteBmx(bmx);
}

dw::Bytes Flare() {
  dw::Bmx bmx;
  bmx.frames.push_back(dw::TgaFrame(dw::GlowImage(32, 255, 210, 140, 1.5f)));
  return dw::WriteBmx(bmx);
}

}  // namespace

bool WriteWeather(const std::string& dataRoot) {
  const std::string sub = dataRoot + "/sfx/sub/";
  return Save(sub + "wind_leaf.bmx", Leaf()) && Save(sub + "rain.bmx", Rain()) && Save(sub + "flare.bmx", Flare());
}

}  // namespace sample_data
