#include "tools/data_writers/bmx_writer.h"
#include "tools/sample_data/login_panels.h"
#include "tools/sample_data/sample_data.h"

// The loading pictures of "ui/loading": the general one and the sample
// map's own ("field.blk" for "field.map"), and the texture of the box that
// marks items on the ground, which the game core keeps from its start.

namespace sample_data {
namespace {

using data_writers::Image;
using panels::Rgb;

// A landscape of bands under a sky, drawn at half size, with a title.
Image Landscape(const std::string& title, Rgb sky, Rgb land) {
  Image img = panels::Panel(400, 300, sky, sky, 0);
  for (int band = 0; band < 6; ++band) {
    const int y = 150 + band * 25;
    const Rgb shade{static_cast<std::uint8_t>(land.r * (10 - band) / 10),
                    static_cast<std::uint8_t>(land.g * (10 - band) / 10),
                    static_cast<std::uint8_t>(land.b * (10 - band) / 10)};
    panels::Fill(img, 0, y, 400, 25, shade);
  }
  panels::CentredCaption(img, title, 200, 60, 4, Rgb{255, 240, 200});
  panels::Fill(img, 100, 268, 200, 12, Rgb{0, 0, 0});  // behind the progress text
  return img;
}

}  // namespace

bool WriteLoadingScreens(const std::string& dataRoot) {
  const std::string folder = dataRoot + "/ui/loading";
  data_writers::Bmx box;
  box.frames.push_back(data_writers::TgaFrame(panels::Panel(32, 32, Rgb{150, 100, 50}, Rgb{230, 200, 120}, 3)));
  return panels::WriteSkin(folder, "loading", 0, 0, 800, 600,
                           Landscape("LOADING", Rgb{40, 60, 110}, Rgb{60, 110, 70})) &&
         panels::WriteSkin(folder, "field", 0, 0, 800, 600, Landscape("FIELD", Rgb{90, 140, 200}, Rgb{80, 150, 60})) &&
         Save(dataRoot + "/Hero/item_box_01.bmx", data_writers::WriteBmx(box));
}

}  // namespace sample_data
