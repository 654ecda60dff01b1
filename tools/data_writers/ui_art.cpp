/*
 * Paints simple interface images pixel by pixel and builds the quad that shows them. The shapes
 * and letters all end in Put, which clips to the image, so callers may pass rectangles that reach
 * past its edge. Painting simply overwrites, so later calls cover earlier ones. ScreenQuad is
 * separate from the painting: it turns a layout rectangle into a mesh and fits the texture
 * coordinates to the used part of the texture.
 */
#include "tools/data_writers/ui_art.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/text_surface.h"

namespace data_writers {
namespace {

constexpr float kLayoutHeight = 600.0f;

// Takes an int so that sums can leave the byte range before they are limited; a plain cast would
// turn 260 into 4 instead of 255.
std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

void Put(Image& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* p = image.At(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  // Only four-channel images have an alpha byte; in an RGB image p[3] would be the next pixel's
  // red.
  if (image.channels == 4) p[3] = 255;
}

// The pixels that a text laid out on a surface of width x height lights.
bool LetterPixels(const std::string& text, int width, int height, int pixelHeight,
                  std::vector<std::pair<int, int>>* pixels) {
  // An empty rectangle also counts as failure, so Letter returns false for it before any font is
  // opened.
  if (width <= 0 || height <= 0) return false;
  auto font = plat::TextFont::Create("굴림", pixelHeight, plat::FW_BOLD);
  if (!font) return false;
  plat::TextSurface surface(width, height);
  surface.FillRect({0, 0, width, height}, false);
  surface.SelectFont(font.get());
  surface.SetTextColor(true);
  surface.DrawText(text, {0, 0, width, height}, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (surface.GetPixel(x, y)) pixels->emplace_back(x, y);
  return true;
}

}  // namespace

// Gives 8 for 5, 8 for 8, and 1 for zero or a negative n. Keep n at or below 2^30, the largest
// power an int can hold.
int PowerOfTwo(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

Image Canvas(int width, int height, Rgb fill) {
  Image image{width, height, 3, Bytes(std::size_t(width) * height * 3)};
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
    image.pixels[i] = fill.r;
    image.pixels[i + 1] = fill.g;
    image.pixels[i + 2] = fill.b;
  }
  return image;
}

// The sums are made as int, so 250 + 20 stops at 255 and 10 - 30 at 0.
Rgb Shade(Rgb c, int delta) { return {Clamp8(c.r + delta), Clamp8(c.g + delta), Clamp8(c.b + delta)}; }

void FillRect(Image& image, int x0, int y0, int x1, int y1, Rgb color) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(image, x, y, color);
}

void FillGradient(Image& image, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
  // Counts the steps between rows, so the last row reaches `bottom` exactly: five rows from 0 to
  // 100 give 0, 25, 50, 75, 100. The minimum of 1 avoids a division by zero for a single row,
  // which is painted in `top`.
  const int rows = std::max(1, y1 - y0 - 1);
  for (int y = y0; y < y1; ++y) {
    const int t = y - y0;
    const auto mix = [&](std::uint8_t a, std::uint8_t b) { return Clamp8(a + (int(b) - int(a)) * t / rows); };
    FillRect(image, x0, y, x1, y + 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
  }
}

// Draws one ring per step, each a pixel further in. The dark edges come last and so own the
// bottom-left and top-right corners.
void Bevel(Image& image, int x0, int y0, int x1, int y1, int width, Rgb light, Rgb dark) {
  for (int i = 0; i < width; ++i) {
    FillRect(image, x0 + i, y0 + i, x1 - i, y0 + i + 1, light);
    FillRect(image, x0 + i, y0 + i, x0 + i + 1, y1 - i, light);
    FillRect(image, x0 + i, y1 - i - 1, x1 - i, y1 - i, dark);
    FillRect(image, x1 - i - 1, y0 + i, x1 - i, y1 - i, dark);
  }
}

void Cross(Image& image, int x0, int y0, int x1, int y1, int thickness, Rgb color) {
  // The shorter side sets the size, so in an oblong rectangle the cross sits in the square at the
  // top left.
  const int size = std::min(x1 - x0, y1 - y0);
  for (int i = 0; i < size; ++i)
    for (int t = 0; t < thickness; ++t) {
      Put(image, x0 + i + t, y0 + i, color);
      Put(image, x0 + size - 1 - i - t, y0 + i, color);
    }
}

void Plus(Image& image, int x0, int y0, int x1, int y1, int thickness, Rgb color) {
  // Centres the bars: from 0 to 11 with thickness 3 the bar starts at 4 and leaves four pixels on
  // both sides.
  const int cx = (x0 + x1 - thickness) / 2, cy = (y0 + y1 - thickness) / 2;
  FillRect(image, x0, cy, x1, cy + thickness, color);
  FillRect(image, cx, y0, cx + thickness, y1, color);
}

bool Letter(Image& image, const std::string& textCp949, int x0, int y0, int x1, int y1, int pixelHeight, Rgb color,
            Rgb shadow) {
  std::vector<std::pair<int, int>> pixels;
  if (!LetterPixels(textCp949, x1 - x0, y1 - y0, pixelHeight, &pixels)) return false;
  // The shadow goes down first, so that the letters stand on top of it.
  for (const auto& [x, y] : pixels) Put(image, x0 + x + 1, y0 + y + 1, shadow);
  for (const auto& [x, y] : pixels) Put(image, x0 + x, y0 + y, color);
  return true;
}

Blk ScreenQuad(const ScreenRect& rect, const std::string& texture, int textureWidth, int textureHeight) {
  // Layout y runs down and file y runs up, so a rectangle from 100 to 130 gets its top at 500 and
  // its bottom at 470.
  const float top = kLayoutHeight - static_cast<float>(rect.top);
  const float bottom = kLayoutHeight - static_cast<float>(rect.bottom);
  Blk blk = QuadMesh(static_cast<float>(rect.left), bottom, static_cast<float>(rect.right), top, texture);
  // Limits the quad to the painted corner of the texture: a width of 22 on a 32-texel texture ends
  // at u = 0.6875.
  const float uMax = static_cast<float>(rect.Width()) / static_cast<float>(textureWidth);
  const float vMax = static_cast<float>(rect.Height()) / static_cast<float>(textureHeight);
  // QuadMesh's coordinates run 0 to 1 with v up; here v runs down from the top.
  std::vector<float>& uv = blk.layers[0].uv;
  for (std::size_t i = 0; i + 1 < uv.size(); i += 2) {
    uv[i] *= uMax;
    uv[i + 1] = (1.0f - uv[i + 1]) * vMax;
  }
  return blk;
}

}  // namespace data_writers
