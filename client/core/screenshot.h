#pragma once
// The F11 screenshot: the frame buffer as an uncompressed 24-bit BMP file
// "ORLUNE_<frame clock ms>.bmp" in the folder "ScreenShot" beside the data
// root.

#include <cstddef>
#include <cstdint>
#include <string>

// The 40-byte bitmap information header, in file order.
struct gBitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows bottom-up
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;  // 0: computed from the size
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

class gScreenShot {
 public:
  virtual ~gScreenShot() = default;

  // Saves the viewport's pixels; returns 1 (a file that cannot be written
  // is skipped). The current folder is the same afterwards.
  int Capture();
  // 0 on success, -1 when the file cannot be created or a write is short.
  static int WriteBmp(const std::string& fileName, const gBitmapInfoHeader& info, const unsigned char* pixels);
  // Bytes of one pixel row, padded to a multiple of 4 as the format requires.
  static std::size_t RowBytes(int width, int bitsPerPixel);
};
