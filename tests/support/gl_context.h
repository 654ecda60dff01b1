#pragma once
// A real OpenGL context for tests: a hidden window of the platform layer on
// SDL's offscreen video driver (Mesa, no X server needed), made current on
// construction.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl_window.h"

namespace testing_support {

class GLContext {
 public:
  explicit GLContext(int width = 64, int height = 64);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  bool Ok() const { return ok_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA bytes of the whole back buffer, bottom row first.
  std::vector<std::uint8_t> ReadPixels() const;
  // RGBA of one pixel, x from the left and y from the bottom.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  int width_, height_;
  std::unique_ptr<plat::GLWindow> window_;
  bool ok_ = false;
};

}  // namespace testing_support
