#pragma once
// What the renderer tests share: the skeleton fixture of the character
// tests (tests/client/character/char_skeleton_fixture.h) with the renderer
// and the pick put back after each case, and the skinned vertices of the
// scratch buffer.

#include <gtest/gtest.h>

#include <cmath>

#include "client/core/mouse.h"
#include "client/core/scratch_vertex_buffer.h"
#include "client/scene/draw_char.h"
#include "client/scene/world_pick.h"
#include "tests/client/character/char_skeleton_fixture.h"

namespace draw_char_test {

using namespace char_skeleton_test;

inline void ExpectPoint(const float* p, float x, float y, float z, float tolerance = 2e-3f) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

inline void ExpectPoint(const gVector3& p, float x, float y, float z, float tolerance = 2e-3f) {
  const float v[3] = {p.x, p.y, p.z};
  ExpectPoint(v, x, y, z, tolerance);
}

// Position of skinned vertex i in the scratch buffer.
inline const float* SkinnedPosition(std::size_t i) { return gScratchVertexBuffer + i * kScratchVertexFloats + 5; }
inline const float* SkinnedNormal(std::size_t i) { return gScratchVertexBuffer + i * kScratchVertexFloats + 2; }

class DrawCharTest : public CharSkeletonTest {
 protected:
  void TearDown() override {
    gWorldPick::GetInstance().SetPickChar(nullptr);
    gWorldPick::GetInstance().SetPickItem(nullptr);
    gDrawChar::GetInstance().m_oneHandCount = 0;
    CharSkeletonTest::TearDown();
  }

  gDrawChar& renderer_ = gDrawChar::GetInstance();
};

}  // namespace draw_char_test
