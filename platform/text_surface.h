#pragma once
// A one-bit drawing surface with fonts, standing in for a memory device
// context: fill, DrawText with its DT_ layout flags, text extents and pixel
// reads. Texts are code page 949. Fonts are found through fontconfig and
// rendered by FreeType without antialiasing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace plat {

// DrawText format flags, with their Windows values.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

constexpr int FW_THIN = 100;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct TextSize {
  int cx = 0;
  int cy = 0;
};

struct TextRect {
  int left, top, right, bottom;
};

class TextFont {
 public:
  // `faceCp949` is tried first, then the Korean stand-in face; the printable
  // ASCII characters but the blank come from a Latin face whose look-alikes
  // stay apart, in a cell of the same height. `height` is the cell height in
  // pixels (ascent plus descent); weights from 600 up are bold. Null when no
  // font can be opened.
  static std::unique_ptr<TextFont> Create(std::string_view faceCp949, int height, int weight);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  int Height() const;
  int Ascent() const;
  // The file that fontconfig chose for the Korean face.
  const std::string& File() const;

  struct Impl;

 private:
  explicit TextFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend class TextSurface;
};

class TextSurface {
 public:
  TextSurface(int width, int height);
  ~TextSurface();

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The font used by DrawText and GetTextExtent; borrowed, may be null.
  void SelectFont(TextFont* font) { font_ = font; }
  TextFont* SelectedFont() const { return font_; }
  // Pixels drawn by DrawText get this value (true: white, false: black).
  void SetTextColor(bool white) { textWhite_ = white; }

  void FillRect(const TextRect& rect, bool white);
  // Lays the text out in `rect` by `format` and draws it clipped to the
  // rectangle; returns the height of the drawn text.
  int DrawText(std::string_view textCp949, const TextRect& rect, UINT format);
  // The lines that DT_WORDBREAK makes of the text in `width` pixels.
  std::vector<std::string> WrapText(std::string_view textCp949, int width) const;
  // Width of the text on one line and the font's cell height.
  TextSize GetTextExtent(std::string_view textCp949) const;
  // Row y (0 <= y < Height()), a byte a pixel, non-zero for white.
  const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  // True for a white pixel; points outside the surface read as black.
  bool GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return pixels_[static_cast<std::size_t>(y) * width_ + x] != 0;
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  TextFont* font_ = nullptr;
  bool textWhite_ = false;
};

}  // namespace plat
