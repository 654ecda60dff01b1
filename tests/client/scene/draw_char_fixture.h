#pragma once
// What the renderer tests share: the skeleton fixture of the character
// tests (tests/client/character/char_skeleton_fixture.h) with the renderer
// and the pick put back after each case, a frame of the character pass with
// the character manager's step around it, and the skinned vertices of the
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

  // A frame of the character pass over the renderer's visible rectangle,
  // as the game core runs it: the character manager's step, the pass, the
  // frame's end.
  void DrawCharFrame() {
    const gUtil::RectI drawn = renderer_.m_visibleRect;
    lists_.StepFrame(drawn);
    renderer_.DrawChar();
    lists_.EndFrame(drawn, gWorldPick::GetInstance().GetPickChar());
  }

  gDrawChar& renderer_ = gDrawChar::GetInstance();
};

}  // namespace draw_char_test
