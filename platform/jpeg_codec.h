#pragma once
// JPEG decoding from memory to 8-bit RGB rows, and encoding for the data
// tools. Library errors return to the caller; nothing ends the process.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct JpegImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3, top row first
};

// Baseline or progressive JPEG, colour or grey (grey is widened to RGB).
// False for a null pointer, damaged or truncated data, and images beyond
// kMaxJpegPixels.
bool DecodeJpeg(const std::uint8_t* data, std::size_t length, JpegImage* out);

constexpr std::size_t kMaxJpegPixels = std::size_t(8192) * 8192;

// RGB rows, top row first. Quality 1 to 100.
bool EncodeJpeg(const std::uint8_t* rgb, int width, int height, int quality, bool progressive,
                std::vector<std::uint8_t>* out);

}  // namespace plat
