// The character manager's frame step around the draw passes, a frame at a
// time and without a GL context: a ground item's bounce, and what frames
// change in the near characters and items that the passes show.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/core/tex_list.h"
#include "tests/client/character/char_skeleton_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

using namespace char_skeleton_test;

TEST(DropItemBounce, RisesFallsAndLies) {
  frameSeconds = 0.02f;
  gameClockSeconds = 0.1f;
  gCharCtrl::GroundItem item;
  item.groundHeight = 100;
  item.y = 340;  // 240 over its ground
  item.state = 0;
  item.Step();
  EXPECT_FLOAT_EQ(item.Spin(), 50);  // spinning
  EXPECT_FLOAT_EQ(item.y, 360);
  EXPECT_EQ(item.state, 0);
  item.Step();
  EXPECT_EQ(item.state, 1);
  EXPECT_FLOAT_EQ(item.y, 360);
  for (int frame = 0; frame < 13; ++frame) item.Step();
  EXPECT_EQ(item.state, 1);
  EXPECT_NEAR(item.y, 100, 1e-3f);  // 13 steps of 20 from 360
  item.Step();
  EXPECT_EQ(item.state, 2);
  item.Step();
  EXPECT_FLOAT_EQ(item.Spin(), 0);
  EXPECT_FLOAT_EQ(item.y, 100);
}

// Frames of 50 ms over an area that holds the own character at 2000, a
// wolf beside it and a dropped item, but not a stranger 200 away.
class FrameStepTest : public NearLists<CharSkeletonTest> {
 protected:
  static constexpr gUtil::RectI kArea{0, 0, 2150, 10000};

  void SetUp() override {
    NearLists::SetUp();
    testing_support::UseDataRootIn(dir_);
    // A box without frames loads, and binds nothing, without GL.
    const data_writers::Bytes box = data_writers::WriteBmx(data_writers::Bmx{});
    dir_.Write("Data/Hero/item_box_01.bmx", std::string(box.begin(), box.end()));
    gTexList::GetInstance().Add("Hero", "item_box_01.bmx", 0);
    frameSeconds = 0.05f;
  }
  void TearDown() override {
    gTexList::GetInstance().ReleaseAll();
    NearLists::TearDown();
  }
  // An item of a boxed kind (a helm) just dropped at (x, z), on ground at 0.
  gCharCtrl::GroundItem* Dropped(std::int32_t handle, std::uint16_t x, std::uint16_t z) {
    gCharItem* helm = PointItem(2, kWarrior);
    helm->mesh->groundModel = std::make_unique<gCharItemModel>();
    helm->mesh->groundModel->vertexCount = 1;
    gCharCtrl::GroundItem* item = Ground(handle, x, z);
    item->item = helm;
    return item;
  }
  // Frames until `done` holds, at most 100; how many ran.
  template <class Done>
  int FramesUntil(Done done) {
    int frames = 0;
    for (; frames < 100 && !done(); ++frames) {
      lists_.StepFrame(kArea);
      lists_.EndFrame(kArea, nullptr);
      frameStartMs += 50;
    }
    return frames;
  }

  testing_support::TempDir dir_;
};

TEST_F(FrameStepTest, TheDamageTextExpiresTheDropLandsAndTheHitShakeEnds) {
  gCharInst* wolf = Char(2, CT_NPC, gVector3(2100, 0, 2000));
  gCharInst* stranger = Char(3, CT_NPC, gVector3(2200, 0, 2000));
  gCharCtrl::GroundItem* drop = Dropped(9, 2050, 2050);
  for (gCharInst* c : {wolf, stranger}) {
    c->m_hitShake = 10;
    c->AddDamageText(25, 0);
  }
  lists_.RefreshNear(1);
  ASSERT_TRUE(Listed(wolf) && Listed(stranger));

  // 2.5 degrees a frame: the tilt is gone after four.
  EXPECT_EQ(FramesUntil([&] { return wolf->Tilt() == 0; }), 4);
  EXPECT_FLOAT_EQ(stranger->m_hitShake, 10);  // not drawn, not shaken down
  // 13 a frame until 130; the frame after, the text goes, drawn or not.
  EXPECT_EQ(FramesUntil([&] { return wolf->m_damageTexts.empty(); }), 11 - 4);
  EXPECT_TRUE(stranger->m_damageTexts.empty());
  // Up 50 a frame to 250, then down again: lying from the twelfth frame.
  EXPECT_EQ(FramesUntil([&] { return drop->state == 2; }), 12 - 11);
  EXPECT_EQ(drop->y, drop->groundHeight);
  EXPECT_EQ(drop->Spin(), 0);
}

}  // namespace
