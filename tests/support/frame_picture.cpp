/*
 * Compares a rendered frame with a stored PPM picture, or stores the frame as that picture when
 * the environment asks for it. CompareWithPicture first turns the frame into top-down RGB, the
 * layout of the file, so the written and the read path share one form and bytes can be compared by
 * index.
 */
#include "tests/support/frame_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

std::string PicturePath(const std::string& name) { return std::string(ORLUNE_PICTURES_DIR) + "/" + name + ".ppm"; }

// RGB rows, top row first, of an RGBA frame whose bottom row comes first.
std::vector<std::uint8_t> TopDownRgb(const std::vector<std::uint8_t>& rgba, int width, int height) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      // Four bytes a pixel: at width 4, pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24. The
      // insert below takes three of them and leaves alpha out, so alpha is never compared.
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      rgb.insert(rgb.end(), p, p + 3);
    }
  return rgb;
}

bool WritePpm(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

// The pixels of a PPM of exactly width x height; empty otherwise.
std::vector<std::uint8_t> ReadPpm(const std::string& path, int width, int height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();  // the one white space before the pixels
  // The size is checked before the buffer is allocated, so a picture of another size counts as
  // unreadable and is never compared in part.
  if (!in || magic != "P6" || w != width || h != height || max != 255) return {};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  // A file cut short gives fewer bytes than asked for and is refused as a whole.
  return in.gcount() == static_cast<std::streamsize>(rgb.size()) ? rgb : std::vector<std::uint8_t>{};
}

}  // namespace

PictureDifference CompareWithPicture(const std::string& name, const std::vector<std::uint8_t>& rgbaBottomUp, int width,
                                     int height, int tolerance) {
  const std::vector<std::uint8_t> frame = TopDownRgb(rgbaBottomUp, width, height);
  PictureDifference difference;
  const char* write = std::getenv("ORLUNE_WRITE_PICTURES");
  // Only the exact value 1 writes. The differences stay 0 in this mode, so a caller sees a match
  // unless the file could not be written.
  if (write && std::strcmp(write, "1") == 0) {
    difference.readable = WritePpm(PicturePath(name), frame, width, height);
    return difference;
  }
  const std::vector<std::uint8_t> reference = ReadPpm(PicturePath(name), width, height);
  // Here readable is still false, which a caller must check, because the zero differences alone
  // would look like a match.
  if (reference.empty()) return difference;
  difference.readable = true;
  for (std::size_t p = 0; p < frame.size(); p += 3) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(frame[p + c]) - int(reference[p + c])));
    difference.worst = std::max(difference.worst, worst);
    // A pixel counts once, by its worst channel: with tolerance 2, channels off by 1, 3 and 0 add
    // one pixel.
    if (worst > tolerance) ++difference.pixelsOver;
  }
  return difference;
}

}  // namespace testing_support
