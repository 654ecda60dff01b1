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
// False for a null pointer, damaged or truncated data, images beyond
// kMaxJpegPixels, and headers whose size the data after them cannot hold
// (refused before the image is allocated); the image is then empty. An
// image decoded into one of its size before keeps its buffer, unfilled.
bool DecodeJpeg(const std::uint8_t* data, std::size_t length, JpegImage* out);

// The most pixels of one image: 4096 x 4096, 48 MB of RGB.
constexpr std::size_t kMaxJpegPixels = std::size_t(4096) * 4096;

// RGB rows, top row first. Quality 1 to 100.
bool EncodeJpeg(const std::uint8_t* rgb, int width, int height, int quality, bool progressive,
                std::vector<std::uint8_t>* out);

}  // namespace plat
