#pragma once
// A real OpenGL context for tests: a hidden SDL window on the offscreen video
// driver (Mesa, no X server needed), made current on construction.

#include <cstdint>
#include <vector>

namespace testing_support {

class GLContext {
 public:
  explicit GLContext(int width = 64, int height = 64);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  bool Ok() const { return context_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA bytes of the whole back buffer, bottom row first.
  std::vector<std::uint8_t> ReadPixels() const;
  // RGBA of one pixel, x from the left and y from the bottom.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  int width_, height_;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace testing_support
