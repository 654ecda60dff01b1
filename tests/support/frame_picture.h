#pragma once
// Frames compared with reference pictures kept in tests/pictures as binary
// PPM files (top row first). With ORLUNE_WRITE_PICTURES=1 in the
// environment the frame is written as the new reference instead.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PictureDifference {
  bool readable = false;  // the reference exists and has the frame's size
  int worst = 0;          // the largest difference of one channel
  int pixelsOver = 0;     // pixels with a channel more than `tolerance` off
};

// Compares an RGBA frame, bottom row first as glReadPixels gives it, with
// the reference `name`.ppm; writes the reference when asked to (and then
// reports it equal).
PictureDifference CompareWithPicture(const std::string& name, const std::vector<std::uint8_t>& rgbaBottomUp, int width,
                                     int height, int tolerance);

}  // namespace testing_support
