#pragma once
// PNG files of frames read back from OpenGL, for the screenshot tools.

#include <cstdint>
#include <string>
#include <vector>

namespace png_writer {

// An RGB PNG with stored (uncompressed) deflate blocks of an RGBA image
// whose bottom row comes first, as glReadPixels returns it.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgbaBottomUp, int width, int height);
// Writes EncodePng's bytes to `path`; false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgbaBottomUp, int width, int height);

}  // namespace png_writer
