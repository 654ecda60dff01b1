/*
 * Draws panels and captions straight into pixel images and writes a finished picture as a mesh
 * file with its texture file. Shapes and letters alike are built from Fill, which sets pixels
 * through Put. The drawing functions change the image they are given, while Panel and Greyed
 * return a new one. Picture coordinates run downwards from the top-left corner, and only WriteSkin
 * converts to the upward axis of the skin files.
 */
#include "tools/sample_data/login_panels.h"

#include <algorithm>

#include "tools/data_writers/blk_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data::panels {
namespace {

using data_writers::Image;

struct Glyph {
  char c;
  std::uint8_t rows[7];  // five bits a row, the leftmost pixel highest
};

// Lower-case letters and the space have no entry, so captions need capitals to be readable.
constexpr Glyph kFont[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'/', {0b00001, 0b00010, 0b00010, 0b00100, 0b01000, 0b01000, 0b10000}},
};
// The advance is one more than the glyph width, which leaves a blank column between letters.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6;

// Null means the font lacks the character; Caption tests for it before reading the rows.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

void Put(Image& image, int x, int y, Rgb colour, std::uint8_t alpha) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* p = image.At(x, y);
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  // A three-channel pixel has no fourth byte, and writing one would spill into the next pixel.
  if (image.channels == 4) p[3] = alpha;
}

}  // namespace

Image Panel(int width, int height, Rgb fill, Rgb rim, int border, std::uint8_t alpha) {
  Image image = data_writers::SolidImage(width, height, 4, fill.r, fill.g, fill.b, alpha);
  // The four strips overlap at the corners, which does no harm because Fill overwrites and does
  // not blend. A border of 0 makes each strip empty.
  Fill(image, 0, 0, width, border, rim, alpha);
  Fill(image, 0, height - border, width, border, rim, alpha);
  Fill(image, 0, 0, border, height, rim, alpha);
  Fill(image, width - border, 0, border, height, rim, alpha);
  return image;
}

void Fill(Image& image, int x, int y, int width, int height, Rgb colour, std::uint8_t alpha) {
  // Clipping both ends lets callers draw partly outside: x = -3 with width 10 paints columns 0 to
  // 6. A zero or negative size paints nothing.
  for (int j = std::max(0, y); j < std::min(image.height, y + height); ++j)
    for (int i = std::max(0, x); i < std::min(image.width, x + width); ++i) Put(image, i, j, colour, alpha);
}

void Caption(Image& image, const std::string& text, int x, int y, int scale, Rgb colour) {
  for (std::size_t n = 0; n < text.size(); ++n) {
    const Glyph* g = Find(text[n]);
    // The skipped character still counts in n, so it leaves a gap as wide as a letter.
    if (!g) continue;
    // At scale 2 the third letter starts 2 * 6 * 2 = 24 pixels right of x.
    const int left = x + static_cast<int>(n) * kAdvance * scale;
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (g->rows[row] & (1 << (kGlyphWidth - 1 - col)))
          Fill(image, left + col * scale, y + row * scale, scale, scale, colour);
  }
}

// The blank column after the last letter is not counted: three letters at scale 2 take (18 - 1) *
// 2 = 34 pixels. Empty text is handled apart, since the formula would give a negative width.
// Characters without a glyph count in full, as they do in Caption.
int CaptionWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

// The halving rounds down, so a caption 17 pixels wide starts 8 left of the centre column.
void CentredCaption(Image& image, const std::string& text, int centreX, int y, int scale, Rgb colour) {
  Caption(image, text, centreX - CaptionWidth(text, scale) / 2, y, scale, colour);
}

Image Greyed(const Image& image) {
  Image out = image;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      std::uint8_t* p = out.At(x, y);
      // The weights add up to 100, so white stays 255 and the result fits a byte. The grey is
      // worked out before any channel is overwritten, and a fourth channel is left alone.
      const auto grey = static_cast<std::uint8_t>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
      p[0] = p[1] = p[2] = grey;
    }
  }
  return out;
}

bool WriteSkin(const std::string& folder, const std::string& name, int x, int y, int width, int height,
               const Image& picture) {
  // Skin files count y upwards from the screen's bottom edge.
  const auto left = static_cast<float>(x), right = static_cast<float>(x + width);
  // The flip also swaps the edges: a picture at y = 100 and 50 high gets bottom 450 and top 500.
  const auto bottom = static_cast<float>(600 - y - height), top = static_cast<float>(600 - y);
  // The mesh refers to its texture by bare file name, so this name must match the .bmx saved
  // below.
  data_writers::Blk blk = data_writers::QuadMesh(left, bottom, right, top, name + ".bmx");
  // Texture row 0 is the picture's top row: v runs down from the top edge.
  blk.layers[0].uv = {0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0};
  data_writers::Bmx bmx;
  // Blending is turned on only for a picture that carries an alpha channel.
  bmx.blendMode = picture.channels == 4 ? 1 : 0;
  bmx.frames.push_back(data_writers::TgaFrame(picture));
  // The mesh is saved first, and if that fails the texture is not tried. If only the texture
  // fails, the result is false but the .blk stays on disk.
  return Save(folder + "/" + name + ".blk", data_writers::WriteBlk(blk)) &&
         Save(folder + "/" + name + ".bmx", data_writers::WriteBmx(bmx));
}

}  // namespace sample_data::panels
