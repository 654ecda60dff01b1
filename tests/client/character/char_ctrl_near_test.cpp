// The character manager's near lists: reach and rebuild, the order nearest
// the eye first, the countdown, and the lists emptied outside the game or
// without the own character.

#include <vector>

#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "tests/client/character/char_skeleton_fixture.h"

namespace {

using namespace char_skeleton_test;

using NearListTest = NearLists<CharSkeletonTest>;

// The own character stands at (2000, 2000), so both distances are measured from there. At 1/30 s a
// frame the lists reach past 1,700, and at 0.25 s they stop short of the item 1,000 away. The
// argument 1 forces a rebuild on the spot; without it the second call would wait for the
// countdown.
TEST_F(NearListTest, ReachShrinksWhenFramesAreSlow) {
  gCharInst* far = Char(2, CT_NPC, gVector3(3700, 0, 2000));  // 1,700 away
  gCharCtrl::GroundItem* item = Ground(9, 3000, 2000);        // 1,000 away on the ground
  frameSeconds = 1.0f / 30;
  lists_.RefreshNear(1);
  EXPECT_TRUE(Listed(far));
  EXPECT_EQ(lists_.m_nearGroundItems, (std::vector<gCharCtrl::GroundItem*>{item}));
  frameSeconds = 0.25f;
  lists_.RefreshNear(1);
  EXPECT_FALSE(Listed(far));
  EXPECT_TRUE(Listed(own_));
  EXPECT_TRUE(lists_.m_nearGroundItems.empty());  // beyond 800
}

TEST_F(NearListTest, ListsAreSortedNearestTheEyeFirst) {
  gCharInst* near = Char(2, CT_NPC, gVector3(2000, 0, 1500));
  gCharInst* behind = Char(3, CT_NPC, gVector3(2000, 0, 2500));
  gCharCtrl::GroundItem* a = Ground(8, 2000, 2400);
  gCharCtrl::GroundItem* b = Ground(9, 2000, 1800);
  a->y = b->y = 0;
  // From this eye the characters are 500, 1,000 and 1,500 away, and the items 800 (b) and 1,400
  // (a).
  lists_.RefreshNear(1, gVector3(2000, 0, 1000));
  EXPECT_EQ(lists_.m_nearChars, (std::vector<gCharInst*>{near, own_, behind}));
  EXPECT_EQ(lists_.m_nearGroundItems, (std::vector<gCharCtrl::GroundItem*>{b, a}));
}

TEST_F(NearListTest, TheCountdownRunsOutBeforeARebuild) {
  lists_.m_nearCountdown = 0.3f;
  frameSeconds = 0.5f;
  // This call only runs the countdown down, 0.3 - 0.5 = -0.2; the next one finds it spent and
  // rebuilds.
  lists_.RefreshNear(0);
  EXPECT_NEAR(lists_.m_nearCountdown, -0.2f, 1e-6f);
  EXPECT_TRUE(lists_.m_nearChars.empty());
  lists_.RefreshNear(0);
  EXPECT_FLOAT_EQ(lists_.m_nearCountdown, 1.5f);
  EXPECT_TRUE(Listed(own_));
}

TEST_F(NearListTest, OutsideTheGameTheListsAreEmptiedFirst) {
  lists_.RefreshNear(1);
  ASSERT_FALSE(lists_.m_nearChars.empty());
  gWinGL::GetInstance().SetState(APP_LOGIN);
  // With a second left and no forced rebuild, the emptying cannot depend on the countdown.
  lists_.m_nearCountdown = 1.0f;
  lists_.RefreshNear(0);
  EXPECT_TRUE(lists_.m_nearChars.empty());
  EXPECT_TRUE(lists_.m_nearGroundItems.empty());
}

TEST_F(NearListTest, WithoutTheOwnCharacterNothingIsListed) {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  lists_.RefreshNear(1);
  EXPECT_TRUE(lists_.m_nearChars.empty());
}

}  // namespace
