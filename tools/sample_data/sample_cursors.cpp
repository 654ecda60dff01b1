/*
 * Draws one arrow shape in three colours and saves each as a single-frame bmx in ui/mouse. A
 * failed save skips the cursors after it.
 */
#include "tools/data_writers/bmx_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {
namespace {

using data_writers::Image;

// A 32 x 32 arrow pointing up-left, white with a black rim, in `tint`.
Image ArrowImage(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // All four channels start at zero, so pixels the loops never reach keep alpha 0.
  Image img = data_writers::SolidImage(32, 32, 4, 0, 0, 0, 0);
  for (int y = 0; y < 20; ++y) {
    // Both divisions truncate: row 10 ends at x = 5 + 2 = 7, and the last row, 19, at 9 + 4 = 13.
    for (int x = 0; x <= y / 2 + y / 4 && x < 14; ++x) {
      const bool rim = x == 0 || x == y / 2 + y / 4 || y == 19;
      std::uint8_t* p = img.At(x, y);
      p[0] = rim ? 0 : r;
      p[1] = rim ? 0 : g;
      p[2] = rim ? 0 : b;
      p[3] = 255;
    }
  }
  return img;
}

bool WriteCursor(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  data_writers::Bmx bmx;
  bmx.blendMode = 1;
  bmx.frames.push_back(data_writers::TgaFrame(ArrowImage(r, g, b)));
  return Save(path, data_writers::WriteBmx(bmx));
}

}  // namespace

bool WriteCursors(const std::string& dataRoot) {
  const std::string folder = dataRoot + "/ui/mouse/";
  return WriteCursor(folder + "mp_normal.bmx", 255, 255, 255) && WriteCursor(folder + "mp_skill.bmx", 120, 200, 255) &&
         WriteCursor(folder + "mp_item.bmx", 255, 220, 120);
}

}  // namespace sample_data
