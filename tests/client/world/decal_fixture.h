#pragma once
// What the decal queue and weather tests share: a 64 x 64 GL context with
// the game's projection and its camera at the default distance looking at
// the origin (a frame's view to match), a black
// frame, and textures of "sfx/sub" added to the texture list.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "client/core/frame_time.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/scene/draw_map.h"
#include "client/world/draw_decal.h"
#include "client/world/frame_view.h"
#include "client/world/view.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"

namespace decal_testing {

namespace dw = data_writers;

using Rgb = std::array<int, 3>;

struct Spot {
  int x, y;  // window pixels, y from the bottom
};

class DecalTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  static constexpr float kDistance = 1684.0f;

  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    gTex::ResetBoundCache();
    frameSeconds = 0;
    gameClockSeconds = 0;
    gVector3 direction(1, -2 * gView::GetInstance().GetPitchFactor(), -1);
    direction.Normalize();
    const gVector3 eye = gVector3(0, 0, 0) - direction * kDistance;
    view_.eye = eye;
    view_.direction = direction;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35, 1, 150, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override { gTexList::GetInstance().ReleaseAll(); }

  static gDrawDecal& Queue() { return gDrawDecal::GetInstance(); }

  // An 8 x 8 texture "sfx/sub/<name>" added to the list: its left half
  // (u below 0.5) `left`, its right half `right`.
  int AddTexture(const std::string& name, Rgb left, Rgb right, std::uint32_t blendMode = 0, float rotateSpeed = 0) {
    dw::Image image = dw::SolidImage(8, 8, 3, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const Rgb& c = x < 4 ? left : right;
        std::uint8_t* p = image.At(x, y);
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(c[static_cast<std::size_t>(i)]);
      }
    dw::Bmx bmx;
    bmx.blendMode = blendMode;
    bmx.rotate = rotateSpeed != 0;
    bmx.rotateSpeed = rotateSpeed;
    bmx.frames.push_back(dw::TgaFrame(image));
    const dw::Bytes bytes = dw::WriteBmx(bmx);
    dir_.Write("Data/sfx/sub/" + name, std::string(bytes.begin(), bytes.end()));
    return gTexList::GetInstance().Add("sfx/sub", name, 1);
  }
  int AddTexture(const std::string& name, Rgb colour, std::uint32_t blendMode = 0) {
    return AddTexture(name, colour, colour, blendMode);
  }

  // Where a world point lands in the window.
  static Spot Project(float x, float y, float z) {
    GLdouble model[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
  }
  Rgb At(Spot s) const {
    const std::uint32_t p = gl_.PixelAt(s.x, s.y);
    return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
  }

  static void Add(float x, float z, int texture, float half, std::uint8_t blendMode, float angle = 0) {
    const float at[3] = {x, 0, z};
    gDrawDecal::AddDecal(at, texture, half, half, angle, blendMode);
  }

  testing_support::GLContext gl_{kSize, kSize};
  testing_support::TempDir dir_;
  gFrameView view_;  // the camera's eye and direction
};

}  // namespace decal_testing
