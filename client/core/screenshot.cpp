/*
 * Reads the GL viewport back and writes it as a BMP file. Capture gathers the pixels, steps into
 * the screenshot folder and hands a relative file name to WriteBmp, which puts the packed headers
 * before the rows; so the folder has to be entered first and left again afterwards. RowBytes sizes
 * both the read buffer and the image in the file, which keeps the two in step.
 */
#include "client/core/screenshot.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client/core/frame_time.h"
#include "client/core/log.h"
#include "client/core/util.h"
#include "platform/paths.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;

// Low byte first, as BMP stores its numbers, whatever the machine's own order: 0x1234 goes out as
// 34 12.
void Put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Packs the headers field by field, so that no struct padding reaches the file. The pixels start
// at 14 + 40 = 54.
std::vector<unsigned char> Headers(const gBitmapInfoHeader& info, std::uint32_t imageSize) {
  std::vector<unsigned char> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, kFileHeaderSize + info.size + imageSize);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, kFileHeaderSize + info.size);
  Put32(out, info.size);
  Put32(out, static_cast<std::uint32_t>(info.width));
  Put32(out, static_cast<std::uint32_t>(info.height));
  Put16(out, info.planes);
  Put16(out, info.bitCount);
  Put32(out, info.compression);
  Put32(out, info.sizeImage);
  Put32(out, static_cast<std::uint32_t>(info.xPelsPerMeter));
  Put32(out, static_cast<std::uint32_t>(info.yPelsPerMeter));
  Put32(out, info.clrUsed);
  Put32(out, info.clrImportant);
  return out;
}

// Enters the folder "ScreenShot" beside the data root, making it when needed.
bool EnterScreenShotFolder() {
  const std::string folder = plat::AbsolutePath(gUtil::DataRoot() + "/../ScreenShot");
  if (plat::ChangeDir(folder)) return true;
  return plat::MakeDir(folder) && plat::ChangeDir(folder);
}

}  // namespace

// Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes with one of padding.
std::size_t gScreenShot::RowBytes(int width, int bitsPerPixel) {
  return (std::size_t(std::abs(width)) * bitsPerPixel + 31) / 32 * 4;
}

int gScreenShot::Capture() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2];
  const int height = viewport[3];

  // Rows padded to 4 bytes both in GL's pack alignment and in the file, so
  // that any width keeps its rows apart.
  std::vector<unsigned char> pixels(RowBytes(width, 24) * std::size_t(height > 0 ? height : 0));
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  if (!pixels.empty()) glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
  // The alignment is GL state shared with other reads, so the value found before goes back.
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);

  gBitmapInfoHeader info;
  info.width = width;
  info.height = height;

  const std::string before = plat::CurrentDir();
  if (EnterScreenShotFolder()) {
    char name[64];
    std::snprintf(name, sizeof name, "ORLUNE_%u.bmp", static_cast<unsigned>(frameClockMs));
    if (WriteBmp(name, info, pixels.data()) != 0) gLog::Failure("gScreenShot::Capture", "%s cannot be written", name);
  } else {
    gLog::Failure("gScreenShot::Capture", "no folder ScreenShot beside %s: the shot is not saved",
                  gUtil::DataRoot().c_str());
  }
  plat::ChangeDir(before);
  return 1;
}

int gScreenShot::WriteBmp(const std::string& fileName, const gBitmapInfoHeader& info, const unsigned char* pixels) {
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return -1;
  const std::uint32_t imageSize =
      info.sizeImage
          ? info.sizeImage
          : static_cast<std::uint32_t>(std::size_t(std::abs(info.height)) * RowBytes(info.width, info.bitCount));
  const std::vector<unsigned char> headers = Headers(info, imageSize);
  const bool ok = std::fwrite(headers.data(), 1, headers.size(), f) == headers.size() &&
                  (imageSize == 0 || std::fwrite(pixels, 1, imageSize, f) == imageSize);
  // The close counts as well, since buffered bytes may reach the disk only then.
  const bool closed = std::fclose(f) == 0;
  return ok && closed ? 0 : -1;
}
