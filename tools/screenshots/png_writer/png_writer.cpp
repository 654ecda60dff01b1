/*
 * Turns a bottom-up RGBA image into the bytes of an RGB PNG and saves them. EncodePng flips the
 * rows, drops alpha, wraps the result as a zlib stream of stored blocks and passes it to Chunk,
 * which frames it with a length and a CRC. WritePng encodes everything in memory before it opens
 * the file.
 */
#include "tools/screenshots/png_writer/png_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace png_writer {
namespace {

// The inversions at entry and exit cancel between calls, so a result passed back as crc continues
// the same checksum over more bytes.
std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Put32(png, Crc(body.data(), body.size()));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgbaBottomUp, int w, int h) {
  std::vector<std::uint8_t> raw;
  for (int y = h - 1; y >= 0; --y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) raw.push_back(rgbaBottomUp[(static_cast<std::size_t>(y) * w + x) * 4 + c]);
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length has 16 bits, so long data is split: 800 x 600 gives 1,440,600 bytes,
  // which is 21 full blocks and a last one of 64,365. The pos == 0 test lets empty data still
  // produce one final block.
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (n == 0) break;
  }
  Put32(z, (b << 16) | a);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(w));
  Put32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgbaBottomUp, int width, int height) {
  const std::vector<std::uint8_t> png = EncodePng(rgbaBottomUp, width, height);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose runs first, so the file is closed even after a short write, and its own failure counts
  // too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace png_writer
