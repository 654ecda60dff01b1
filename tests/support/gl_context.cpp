/*
 * Opens an offscreen window with a current GL context and reads its pixels back. Creation can fail
 * without throwing, so a test asks Ok() before it draws or reads.
 */
#include "tests/support/gl_context.h"

#include <GL/gl.h>
#include <stdlib.h>

#include "client/core/gl_state_cache.h"
#include "platform/message_queue.h"

namespace testing_support {
namespace {

constexpr const char* kTestClass = "GL_TEST_CONTEXT";

LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

GLContext::GLContext(int width, int height) : width_(width), height_(height) {
  // The last argument 0 keeps a driver already set in the environment. It has to come before the
  // window is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  plat::RegisterWindowClass(kTestClass, TestWindowProc);
  window_ = std::make_unique<plat::GLWindow>();
  // Each step needs the one before, and the first failure skips the rest.
  ok_ = window_->Create(kTestClass, "test", width, height, false, plat::PixelFormatRequest{}) &&
        window_->CreateContext() && window_->MakeCurrent();
  if (ok_) glViewport(0, 0, width, height);
  gGL::ForgetState();  // a new context starts from GL's defaults
}

GLContext::~GLContext() {
  // The window goes first, while its class is still registered.
  window_.reset();
  plat::UnregisterWindowClass(kTestClass);
}

std::vector<std::uint8_t> GLContext::ReadPixels() const {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::uint32_t GLContext::PixelAt(int x, int y) const {
  std::uint8_t p[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  // Red ends up in the top byte: opaque red reads as 0xFF0000FF.
  return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace testing_support
