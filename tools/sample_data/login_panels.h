#pragma once
// A small drawing kit for the readable stand-in pictures of the sample data:
// framed panels with captions in a built-in 5 x 7 letter font (capital
// letters, digits and a few signs), and the skin mesh that shows a picture
// in a rectangle of the 800 x 600 screen.

#include <cstdint>
#include <string>

#include "tools/data_writers/bmx_writer.h"

namespace sample_data::panels {

struct Rgb {
  std::uint8_t r, g, b;
};

// A picture filled with `fill`, with a `rim` border `border` pixels wide
// (none when 0); opaque unless `alpha` says otherwise.
data_writers::Image Panel(int width, int height, Rgb fill, Rgb rim, int border = 2, std::uint8_t alpha = 255);
// Fills a rectangle of the picture (clipped to it).
void Fill(data_writers::Image& image, int x, int y, int width, int height, Rgb colour, std::uint8_t alpha = 255);
// Draws text with its top-left corner at (x, y), each font pixel `scale`
// pixels square; letters outside the font are left blank.
void Caption(data_writers::Image& image, const std::string& text, int x, int y, int scale, Rgb colour);
// The width in pixels of a caption.
int CaptionWidth(const std::string& text, int scale);
// Draws text centred on the picture's column `centreX`, top at y.
void CentredCaption(data_writers::Image& image, const std::string& text, int centreX, int y, int scale, Rgb colour);
// The picture in grey (its luminance), alpha kept.
data_writers::Image Greyed(const data_writers::Image& image);

// Writes "<folder>/<name>.blk" showing "<name>.bmx" over the screen
// rectangle (x, y, width, height), y growing downwards; the picture is
// stretched to it, its top row at the top.
bool WriteSkin(const std::string& folder, const std::string& name, int x, int y, int width, int height,
               const data_writers::Image& picture);

}  // namespace sample_data::panels
