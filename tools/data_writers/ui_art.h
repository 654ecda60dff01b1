#pragma once
// Shared by the panel and button writers: rectangles of the 800 x 600
// layout, painting on RGBA images (fills, bevelled borders, marks, letters
// drawn with the platform's text surface, so Korean reads) and the quad that
// shows an image upright and one texel per layout unit.

#include <cstdint>
#include <string>

#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"

namespace data_writers {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Layout coordinates, y down: the rectangle covers left..right and
// top..bottom, as the client's hit tests do.
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A skin or a button: the mesh file, the name of its one texture and the
// texture file.
struct UiFiles {
  Bytes blk;
  std::string texture;
  Bytes bmx;
};

// The smallest power of two not below n (at least 1).
int PowerOfTwo(int n);
// An opaque RGB image of w x h in `fill`.
Image Canvas(int width, int height, Rgb fill);
// `color` brightened (positive) or darkened (negative) by `delta`, clamped.
Rgb Shade(Rgb color, int delta);

// Pixels inside the rectangle (x0, y0)-(x1, y1), x1 and y1 excluded, and
// inside the image.
void FillRect(Image& image, int x0, int y0, int x1, int y1, Rgb color);
// A vertical blend from `top` at row y0 to `bottom` at row y1 - 1.
void FillGradient(Image& image, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
// A border `width` pixels wide: `light` on the top and left edges, `dark`
// on the bottom and right ones (swap them for a sunken look).
void Bevel(Image& image, int x0, int y0, int x1, int y1, int width, Rgb light, Rgb dark);
// Two diagonals (a cross) or a horizontal and a vertical bar (a plus),
// `thickness` pixels wide, inside the rectangle.
void Cross(Image& image, int x0, int y0, int x1, int y1, int thickness, Rgb color);
void Plus(Image& image, int x0, int y0, int x1, int y1, int thickness, Rgb color);
// Letters a code page 949 text centred in the rectangle with the client's
// font face at `pixelHeight`, with a one-pixel shadow in `shadow`. False
// (and nothing drawn) when no font can be opened.
bool Letter(Image& image, const std::string& textCp949, int x0, int y0, int x1, int y1, int pixelHeight, Rgb color,
            Rgb shadow);

// The rectangle as a two-face quad in file coordinates (y up, z 0) whose
// one layer shows the top-left rect.Width() x rect.Height() texels of a
// texture of textureWidth x textureHeight upright: u grows to the right and
// v downward from the top edge.
Blk ScreenQuad(const ScreenRect& rect, const std::string& texture, int textureWidth, int textureHeight);

}  // namespace data_writers
