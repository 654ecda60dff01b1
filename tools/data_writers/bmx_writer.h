#pragma once
// Writer of ".bmx" textures: the animation header, the name (for terrain
// textures their sound script) and frames of TGA or JPEG image data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_writers/byte_writer.h"

namespace data_writers {

// An image with its top row first; 3 (RGB) or 4 (RGBA) bytes a pixel.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;
  Bytes pixels;

  std::uint8_t* At(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * channels; }
};

Image SolidImage(int width, int height, int channels, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a = 255);

// A size x size RGBA disc fading from (r, g, b) in the middle to clear black
// at the rim; a higher sharpness narrows the bright middle.
Image GlowImage(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, float sharpness);

// Uncompressed true-colour TGA (image type 2), 24 or 32 bits after the
// image's channels, rows bottom-up in B, G, R(, A) order.
Bytes TgaFrame(const Image& image);
// A JPEG of the image's colour (alpha is dropped). Empty when encoding fails.
Bytes JpegFrame(const Image& image, int quality = 95, bool progressive = false);

struct BmxWave {
  bool on = false;
  std::uint32_t type = 0;  // 0 sine, 1 step, 2 saw, 3 step-saw
  float amplitude = 0;
  float phase = 0;
  float frequency = 0;
  float offset = 0;
};

struct Bmx {
  std::uint32_t blendMode = 0;
  bool scroll = false;
  float scrollU = 0;
  float scrollV = 0;
  bool rotate = false;
  float rotateSpeed = 0;
  BmxWave scaleWave;
  BmxWave alphaWave;
  float frameRate = 0;
  bool lit = false;
  bool reserved = false;
  bool repeat = false;
  std::string name;
  std::vector<Bytes> frames;  // TgaFrame or JpegFrame data, or anything
};

constexpr std::size_t kBmxNameOffset = 143;

Bytes WriteBmx(const Bmx& bmx);
// Where the frame count of WriteBmx(bmx) stands.
std::size_t BmxFrameCountOffset(const Bmx& bmx);

// A one-frame texture of one colour, TGA framed.
Bytes SolidBmx(int width, int height, int channels, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a = 255);

}  // namespace data_writers
