/*
 * Makes simple images, encodes them as TGA or JPEG frames and packs such frames into the .bmx
 * layout. An Image holds its top row first, and the encoders turn it into plain bytes that a
 * caller pushes into Bmx::frames. WriteBmx stores those bytes untouched behind an animation header
 * and the name, each with its length, so it neither checks nor depends on the image format.
 */
#include "tools/data_writers/bmx_writer.h"

#include <algorithm>
#include <cmath>

#include "platform/jpeg_codec.h"

namespace data_writers {
namespace {

// A wave takes 24 bytes, its flag widened to a full u32; the header offsets in WriteBmx rely on
// that size.
void WriteWave(ByteWriter& out, const BmxWave& w) {
  out.U32(w.on ? 1 : 0);
  out.U32(w.type);
  out.F32(w.amplitude);
  out.F32(w.phase);
  out.F32(w.frequency);
  out.F32(w.offset);
}

}  // namespace

Image SolidImage(int width, int height, int channels, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Image image{width, height, channels, {}};
  image.pixels.reserve(std::size_t(width) * height * channels);
  for (int i = 0; i < width * height; ++i) {
    image.pixels.insert(image.pixels.end(), {r, g, b});
    if (channels == 4) image.pixels.push_back(a);
  }
  return image;
}

Image GlowImage(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, float sharpness) {
  // Four channels are needed because the loop below writes alpha through p[3].
  Image image = SolidImage(size, size, 4, 0, 0, 0, 0);
  const float half = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance is measured from the pixel's middle and scaled so that the rim is 1. For size 4,
      // pixel (1, 1) has d = 0.35 and, at sharpness 1, k = 0.65 and alpha 164.
      const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
      // Corner pixels lie beyond the rim (d = 1.06 at size 4); without the clamp, pow would get a
      // negative base and could return NaN.
      const float k = std::pow(std::max(0.0f, 1.0f - d), sharpness);
      std::uint8_t* p = image.At(x, y);
      p[0] = static_cast<std::uint8_t>(r * k);
      p[1] = static_cast<std::uint8_t>(g * k);
      p[2] = static_cast<std::uint8_t>(b * k);
      p[3] = static_cast<std::uint8_t>(255 * k);
    }
  return image;
}

Bytes TgaFrame(const Image& image) {
  ByteWriter out;
  out.U8(0);  // no image identifier
  out.U8(0);  // no colour map
  out.U8(2);  // uncompressed true colour
  // The five bytes of the colour map specification, unused here; the header comes to 18 bytes in
  // all.
  out.Zeros(5);
  out.U16(0);  // x origin
  out.U16(0);  // y origin
  out.U16(static_cast<std::uint16_t>(image.width));
  out.U16(static_cast<std::uint16_t>(image.height));
  out.U8(static_cast<std::uint8_t>(image.channels * 8));
  out.U8(image.channels == 4 ? 8 : 0);  // alpha bits, bottom-left origin
  const int c = image.channels;
  // The rows are walked backwards because the descriptor above declares a bottom-left origin while
  // Image keeps its top row first.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row = image.pixels.data() + std::size_t(y) * image.width * c;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = row + std::size_t(x) * c;
      out.U8(p[2]);
      out.U8(p[1]);
      out.U8(p[0]);
      if (c == 4) out.U8(p[3]);
    }
  }
  return out.Take();
}

Bytes JpegFrame(const Image& image, int quality, bool progressive) {
  Bytes rgb;
  if (image.channels != 3) {
    rgb.reserve(std::size_t(image.width) * image.height * 3);
    for (std::size_t i = 0; i + image.channels <= image.pixels.size(); i += image.channels)
      rgb.insert(rgb.end(), image.pixels.begin() + i, image.pixels.begin() + i + 3);
  }
  // An RGB image is encoded as it stands.
  const std::uint8_t* pixels = image.channels == 3 ? image.pixels.data() : rgb.data();
  Bytes out;
  // A failed encoding discards whatever was put in out, so an empty result is the caller's only
  // sign of failure.
  if (!plat::EncodeJpeg(pixels, image.width, image.height, quality, progressive, &out)) out.clear();
  return out;
}

Bytes WriteBmx(const Bmx& bmx) {
  ByteWriter out;
  out.Zeros(3);
  out.U32(bmx.blendMode);
  out.U32(bmx.scroll ? 1 : 0);
  out.F32(bmx.scrollU);
  out.F32(bmx.scrollV);
  out.U32(bmx.rotate ? 1 : 0);
  out.F32(bmx.rotateSpeed);
  WriteWave(out, bmx.scaleWave);
  WriteWave(out, bmx.alphaWave);
  out.F32(bmx.frameRate);
  out.U32(bmx.lit ? 1 : 0);
  out.U32(bmx.reserved ? 1 : 0);
  out.U32(bmx.repeat ? 1 : 0);
  // The fields so far end at byte 91, so 52 zeros follow to place the name at byte 143. As the
  // offset counts from the start of the writer, nothing may be written ahead of the header.
  out.Zeros(kBmxNameOffset - out.Size());
  out.String(bmx.name);
  out.U32(static_cast<std::uint32_t>(bmx.frames.size()));
  for (const Bytes& frame : bmx.frames) {
    // The size goes before each frame, and an empty frame still takes its four bytes, so the frame
    // count above stays right.
    out.U32(static_cast<std::uint32_t>(frame.size()));
    out.Raw(frame);
  }
  return out.Take();
}

std::size_t BmxFrameCountOffset(const Bmx& bmx) { return kBmxNameOffset + 4 + bmx.name.size(); }

Bytes SolidBmx(int width, int height, int channels, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Bmx bmx;
  bmx.frames.push_back(TgaFrame(SolidImage(width, height, channels, r, g, b, a)));
  return WriteBmx(bmx);
}

}  // namespace data_writers
