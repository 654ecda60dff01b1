/*
 * Sends mouse, wheel and arrow-key input straight to the input router and checks its return value,
 * the stored pointer and who received the message. The first fixture works without a drawing
 * context: its windows have just a rectangle in memory, and one of them records its calls. The
 * second draws the cursor on a real context and reads pixels back. Mouse, router, view and window
 * manager are singletons shared by the tests, so the fixtures set the screen size, the state and
 * the windows again. Button messages act at the position left by the last move, so a test moves
 * first and presses afterwards.
 */
#include "client/app/input_router.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/scene/draw_map.h"
#include "client/scene/world_pick.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_trade.h"
#include "platform/clock.h"
#include "tests/support/gl_context.h"

namespace {

// A window that records what the window manager hands it.
class FakeWindow : public gUIWin {
 public:
  struct Call {
    std::string what;
    int x, y;
  };
  // The calls are kept in order of arrival, so a test can compare the sequence as well as the
  // coordinates passed on.
  void OnLButtonUp(WPARAM, int x, int y) override { calls.push_back({"lup", x, y}); }
  void OnLButtonDown(WPARAM, int x, int y) override { calls.push_back({"ldown", x, y}); }
  int OnMouseMove(WPARAM, int x, int y) override {
    calls.push_back({"move", x, y});
    // This 1 is not what the router hands back: a move over this window still gives 0 from
    // WndProc.
    return 1;
  }
  void OnRButtonUp(WPARAM, int x, int y) override { calls.push_back({"rup", x, y}); }
  void OnRButtonDown(WPARAM, int x, int y) override { calls.push_back({"rdown", x, y}); }
  std::vector<Call> calls;
};

// Gives the window a skin in memory whose bounding box covers the screen
// rectangle (files count y upward from the bottom).
void SetScreenRect(gUIWin& w, float left, float top, float right, float bottom) {
  // Top and bottom swap roles in the flip: the screen rectangle 0, 0, 200, 200 becomes a box from
  // (0, 400) to (200, 600), so boxMin stays below boxMax.
  w.Skin().boxMin = {left, 600 - bottom, 0};
  w.Skin().boxMax = {right, 600 - top, 0};
}

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWinGL::GetInstance().Resize(800, 600);
    // With a client area as large as the 800 by 600 virtual screen, message coordinates map one to
    // one.
    mouse.SetClientSize(800, 600);
    gWinGL::GetInstance().SetState(APP_GAME);
    gCharMainPlayer::GetInstance().SetCharInst(&own);
    // A shown window over the top-left corner; the modal windows hidden.
    SetScreenRect(panel, 0, 0, 200, 200);
    gUIWinCtrl::GetInstance().Windows() = {&panel, &inven, &skill, &trade, &exit, &dlg};
    // These five lie between 300 and 500, clear of the panel and of the points such as (600, 550)
    // that the tests use as open world.
    for (gUIWin* w : std::vector<gUIWin*>{&exit, &dlg, &trade, &inven, &skill}) SetScreenRect(*w, 300, 300, 500, 500);
  }
  void TearDown() override {
    // The list holds plain pointers to members of this fixture, so it has to be emptied before
    // they are destroyed.
    gUIWinCtrl::GetInstance().Windows().clear();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  }
  LRESULT Send(UINT message, int x = 0, int y = 0, WPARAM wParam = 0) {
    // A negative coordinate is packed as its 16-bit pattern, -8 as 0xFFF8, so the router has to
    // read the words back as signed.
    return router.WndProc(
        message, wParam,
        MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)), static_cast<WORD>(static_cast<std::int16_t>(y))));
  }
  void MoveTo(int x, int y) { Send(WM_MOUSEMOVE, x, y); }

  gMouse& mouse = gMouse::GetInstance();
  gInputRouter& router = gInputRouter::GetInstance();
  gCharInst own;
  FakeWindow panel;
  gUIWinExit exit;
  gUIWinDlg dlg;
  gUIWinTrade trade;
  gUIWinInven inven;
  gUIWinSkill skill;
};

// Each axis is scaled by itself: 1023 of 1024 gives 1023 * 800 / 1024 = 799.2, stored as 799, and
// -8 of 1280 gives -5.
TEST_F(MouseTest, ClientPointsMapToTheVirtualScreen) {
  struct Case {
    int clientWidth, clientHeight, px, py, x, y;
  } cases[] = {{1024, 768, 512, 384, 400, 300},
               {1024, 768, 1023, 767, 799, 599},
               {640, 480, 1, 1, 1, 1},
               {1280, 1024, -8, 4, -5, 2}};  // lParam words are signed; truncation toward zero
  gWinGL::GetInstance().SetState(APP_LOGIN);
  for (const Case& c : cases) {
    mouse.SetClientSize(c.clientWidth, c.clientHeight);
    EXPECT_EQ(Send(WM_MOUSEMOVE, c.px, c.py), 0);
    EXPECT_EQ(mouse.GetX(), c.x);
    EXPECT_EQ(mouse.GetY(), c.y);
  }
  // In the login state button messages only pass through.
  EXPECT_EQ(Send(WM_LBUTTONDOWN, 10, 10), 0);
  EXPECT_EQ(router.WorldPressCount(), 0);
}

TEST_F(MouseTest, NothingBeforeTheOwnCharacterExistsAndEverythingUsedAfterShutdown) {
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  EXPECT_EQ(Send(WM_MOUSEMOVE, 600, 500), 0);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, 600, 500), 0);
  // With equal client and screen sizes an accepted move would have stored 600, so 400 shows that
  // the pointer was left alone.
  EXPECT_EQ(mouse.GetX(), 400);
  EXPECT_EQ(router.WorldPressCount(), 0);
  gWinGL::GetInstance().SetState(APP_NONE);
  EXPECT_EQ(Send(WM_MOUSEMOVE, 600, 500), 0);
}

TEST_F(MouseTest, OverAWindowTheWindowManagerGetsTheMessage) {
  EXPECT_EQ(Send(WM_MOUSEMOVE, 50, 60), 0);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, 999, 999), 0);  // buttons use the stored position
  EXPECT_EQ(Send(WM_LBUTTONUP), 0);
  EXPECT_EQ(Send(WM_RBUTTONDOWN), 0);
  mouse.SetCursorKind(gMouse::CURSOR_SKILL);
  EXPECT_EQ(Send(WM_RBUTTONUP), 0);
  // The release of the right button puts the skill cursor back to normal even when a window takes
  // the message.
  EXPECT_EQ(mouse.GetCursorKind(), gMouse::CURSOR_NORMAL);
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK), 0);
  // The last entry is the double click, which the window receives as an ordinary left press.
  const std::vector<std::string> expected = {"move", "ldown", "lup", "rdown", "rup", "ldown"};
  ASSERT_EQ(panel.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(panel.calls[i].what, expected[i]);
    EXPECT_EQ(panel.calls[i].x, 50);
    EXPECT_EQ(panel.calls[i].y, 60);
  }
  // Presses that a window takes neither count as world presses nor start the held state that
  // repeats a click.
  EXPECT_EQ(router.WorldPressCount(), 0);
  EXPECT_EQ(mouse.IsHeldInWorld(), 0);
}

TEST_F(MouseTest, InTheWorldPressesAndReleasesAreUsed) {
  EXPECT_EQ(Send(WM_MOUSEMOVE, 600, 500), 1);
  EXPECT_EQ(Send(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(mouse.IsHeldInWorld(), 1);
  EXPECT_EQ(router.WorldPressCount(), 1);
  EXPECT_EQ(Send(WM_LBUTTONUP), 1);
  EXPECT_EQ(mouse.IsHeldInWorld(), 0);

  EXPECT_EQ(Send(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Send(WM_RBUTTONDOWN), 1);
  // A right press ends the hold of the left button, although no left release has arrived.
  EXPECT_EQ(mouse.IsHeldInWorld(), 0);
  mouse.SetCursorKind(gMouse::CURSOR_SKILL);
  EXPECT_EQ(Send(WM_RBUTTONUP), 1);
  EXPECT_EQ(mouse.GetCursorKind(), gMouse::CURSOR_NORMAL);
  for (UINT other : {WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP}) EXPECT_EQ(Send(other), 0);
  EXPECT_TRUE(panel.calls.empty());
}

TEST_F(MouseTest, ModalWindowsStopClicksInTheWorld) {
  for (gUIWin* modal : std::vector<gUIWin*>{&trade, &dlg, &exit}) {
    modal->Show(1);
    MoveTo(600, 550);  // outside every rectangle
    mouse.SetCursorKind(gMouse::CURSOR_SKILL);
    const bool overAll = modal == &exit;  // the exit window counts as everywhere
    // The same press at this point gives 1 when no modal window is shown.
    EXPECT_EQ(Send(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Send(WM_LBUTTONUP), 0);
    EXPECT_EQ(Send(WM_RBUTTONDOWN), 0);
    EXPECT_EQ(Send(WM_RBUTTONUP), 0);
    // The cursor is reset although the release itself was stopped.
    EXPECT_EQ(mouse.GetCursorKind(), gMouse::CURSOR_NORMAL);
    EXPECT_EQ(router.WorldPressCount(), 0);
    EXPECT_EQ(mouse.IsHeldInWorld(), 0);
    // A move with only the middle button held is ignored while modal.
    Send(WM_MOUSEMOVE, 700, 580, MK_MBUTTON);
    // The move to 700 was not stored, so the pointer is still where MoveTo left it.
    EXPECT_EQ(mouse.GetX(), 600);
    if (overAll) {
      EXPECT_EQ(Send(WM_MOUSEMOVE, 610, 550), 0);
    }
    // Each window is hidden again so that the next round tests one modal window by itself.
    modal->Show(0);
  }
  EXPECT_TRUE(panel.calls.empty());  // the exit window took the mouse alone
}

TEST_F(MouseTest, AHeldItemOrSkillIsDroppedBeforeTheWorldGetsAClick) {
  MoveTo(600, 550);
  gPlayerItem held{};
  gUIHeld::GetInstance().HoldItem(&held, nullptr);
  const gSkillRecord record;
  gUIHeld::GetInstance().HoldSkill(&record);
  // One press drops one thing, the item before the skill, so with both held it is the third press
  // that reaches the world.
  EXPECT_EQ(Send(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(gUIHeld::GetInstance().Item(), nullptr);
  EXPECT_NE(gUIHeld::GetInstance().Skill(), nullptr);
  EXPECT_EQ(Send(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(gUIHeld::GetInstance().Skill(), nullptr);
  EXPECT_EQ(router.WorldPressCount(), 0);
  EXPECT_EQ(Send(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(router.WorldPressCount(), 1);
}

TEST_F(MouseTest, WheelZoomsWithinItsLimits) {
  struct Case {
    float from;
    short delta;
    float to;
  } cases[] = {{2790, 120, 2800}, {1684, -120, 1564}, {750, -120, 700}, {700, -240, 700}};
  gView& map = gView::GetInstance();
  for (const Case& c : cases) {
    map.SetCameraDistance(c.from);
    // The delta travels in the high word of wParam. Going through WORD first keeps a negative
    // delta from spreading its sign into the bits above.
    EXPECT_EQ(router.WndProc(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(c.delta)) << 16, 0), 0);
    EXPECT_FLOAT_EQ(map.GetCameraDistance(), c.to);
    // The pitch follows the distance as a quarter sine wave: 2800 gives the sine of a right angle,
    // 1, and 700 the sine of a quarter of that, about 0.38.
    EXPECT_FLOAT_EQ(map.GetPitchFactor(), std::sin(c.to / 2800.0f * 1.570796f));
  }
  EXPECT_FLOAT_EQ(map.GetPitchFactor(), std::sin(700.0f / 2800.0f * 1.570796f));
  map.SetCameraDistance(2790);
  router.WndProc(WM_MOUSEWHEEL, WPARAM{120} << 16, 0);
  EXPECT_FLOAT_EQ(map.GetPitchFactor(), std::sin(1.570796f));
}

TEST_F(MouseTest, ArrowKeysMoveTheCameraOncePerFrame) {
  struct Case {
    int key;
    // Down and up move at 3200 units a second within the same limits: 1000 + 0.5 * 3200 = 2600,
    // while 2500 + 1600 stops at 2800. Left and right jump to the far and near limit whatever the
    // frame time.
    float seconds, from, to;
  } cases[] = {{VK_LEFT, 0.01f, 1000, 2800}, {VK_RIGHT, 0.01f, 2000, 700}, {VK_DOWN, 0.5f, 1000, 2600},
               {VK_UP, 0.25f, 2000, 1200},   {VK_DOWN, 0.0f, 1000, 1000},  {VK_DOWN, 0.5f, 2500, 2800}};
  gView& map = gView::GetInstance();
  for (const Case& c : cases) {
    std::uint32_t keys[256] = {};
    keys[c.key] = 1;
    frameSeconds = c.seconds;
    map.SetCameraDistance(c.from);
    router.KeyCamera(keys);
    EXPECT_FLOAT_EQ(map.GetCameraDistance(), c.to) << c.key;
  }
  // Down wins over the others; nothing while the exit window or the dialog is shown.
  std::uint32_t keys[256] = {};
  keys[VK_DOWN] = keys[VK_LEFT] = 1;
  frameSeconds = 0.1f;
  map.SetCameraDistance(1000);
  router.KeyCamera(keys);
  // 1000 + 0.1 * 3200 = 1320; had left won, the distance would be 2800.
  EXPECT_FLOAT_EQ(map.GetCameraDistance(), 1320);
  for (gUIWin* w : std::vector<gUIWin*>{&exit, &dlg}) {
    w->Show(1);
    router.KeyCamera(keys);
    EXPECT_FLOAT_EQ(map.GetCameraDistance(), 1320);
    w->Show(0);
  }
}

TEST_F(MouseTest, HeldClickRepeatsEveryFifthOfASecond) {
  plat::FakeClock clock(5000);
  plat::SetClockSource(&clock);
  // The reset comes after the clock is swapped, so that frame times are measured on the fake
  // clock.
  gTimer::ResetFrameTime();
  mouse.SetDragging(1);  // no cursor drawing without a context
  auto frame = [&](std::uint32_t ms) {
    // The order matters: the clock moves, the frame time is taken from it, and then the router
    // counts that time down.
    clock.Advance(ms);
    gTimer::UpdateFrameTime();
    router.Update();
  };
  // Idle frames leave the countdown at its full length.
  for (int i = 0; i < 5; ++i) frame(70);
  MoveTo(600, 550);
  ASSERT_EQ(Send(WM_LBUTTONDOWN), 1);
  frame(70);
  frame(70);
  // The press itself counts as the first, and 140 ms of holding is still short of the 200 ms a
  // repeat needs.
  EXPECT_EQ(router.WorldPressCount(), 1);
  frame(70);  // 210 ms held
  EXPECT_EQ(router.WorldPressCount(), 2);
  for (int i = 0; i < 3; ++i) frame(70);
  EXPECT_EQ(router.WorldPressCount(), 3);
  Send(WM_LBUTTONUP);
  // 700 ms would be enough for three more repeats if the release had not ended the hold.
  for (int i = 0; i < 10; ++i) frame(70);
  EXPECT_EQ(router.WorldPressCount(), 3);
  // The clock is a local variable, so the global source must let go of it before the test returns.
  plat::SetClockSource(nullptr);
}

// The four middle cases each put one edge exactly at the pointer's 100, which counts as outside;
// the last one shows that a rectangle one unit wide still works.
TEST_F(MouseTest, PointInRectIsStrict) {
  MoveTo(100, 100);
  struct Case {
    gUtil::RectF r;
    int inside;
  } cases[] = {{{50, 50, 150, 150}, 1},  {{100, 50, 150, 150}, 0}, {{50, 50, 100, 150}, 0},
               {{50, 100, 150, 150}, 0}, {{50, 50, 150, 100}, 0},  {{99.5f, 99.5f, 100.5f, 100.5f}, 1}};
  for (const Case& c : cases) EXPECT_EQ(mouse.PtInRect(c.r), c.inside) << c.r.left << "," << c.r.top;
}

class MouseCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    gWinGL::GetInstance().Resize(800, 600);
    mouse.SetClientSize(800, 600);
    gWinGL::GetInstance().SetState(APP_LOGIN);
    router.WndProc(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    glClearColor(0, 0, 0, 1);
  }
  std::uint32_t DrawAndRead(int x, int y) {
    glClear(GL_COLOR_BUFFER_BIT);
    router.Update();
    // OpenGL counts rows from the bottom, so screen row 110 is read as row 489.
    return gl.PixelAt(x, 599 - y);
  }
  testing_support::GLContext gl{800, 600};
  gMouse& mouse = gMouse::GetInstance();
  gInputRouter& router = gInputRouter::GetInstance();
};

TEST_F(MouseCursorTest, CursorIsA32PixelQuadTintedOverBlockedTilesAndHiddenWhileDragging) {
  EXPECT_EQ(DrawAndRead(110, 110), 0xFFFFFFFFu);
  EXPECT_EQ(DrawAndRead(100, 100), 0xFFFFFFFFu);
  EXPECT_EQ(DrawAndRead(131, 131), 0xFFFFFFFFu);
  // The shift drops the alpha byte, which stays set on the cleared background. Columns 100 to 131
  // are covered, 99 and 132 are not, which makes 32 pixels.
  EXPECT_EQ(DrawAndRead(132, 110) >> 8, 0u);
  EXPECT_EQ(DrawAndRead(99, 110) >> 8, 0u);

  gWorldPick::GetInstance().SetGroundState(gWorldPick::GROUND_BLOCKED);
  const std::uint32_t tinted = DrawAndRead(110, 110);
  EXPECT_EQ(tinted >> 24, 255u);
  // Over blocked ground red stays full while green and blue drop to half.
  EXPECT_NEAR(static_cast<int>((tinted >> 16) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>((tinted >> 8) & 0xFF), 128, 1);

  mouse.SetDragging(1);
  EXPECT_EQ(DrawAndRead(110, 110) >> 8, 0u);
  // Blending and the alpha test are off again; the matrices are as before.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(MouseCursorTest, TwoDimensionalProjectionCoversTheClientArea) {
  mouse.SetClientSize(640, 480);
  mouse.Set2DProjection();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The viewport follows the client size, while the matrix below still works in 800 by 600 units.
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // (800, 600) maps to the bottom-right corner (1, -1).
  EXPECT_FLOAT_EQ(m[0] * 800 + m[12], 1.0f);
  // The y axis is turned over: row 600 lands at -1, the bottom in OpenGL's coordinates.
  EXPECT_FLOAT_EQ(m[5] * 600 + m[13], -1.0f);
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  // The projection adds no scale or shift in x, so the whole mapping sits in the modelview matrix.
  EXPECT_FLOAT_EQ(m[0], 1.0f);
  EXPECT_FLOAT_EQ(m[12], 0.0f);
}

}  // namespace
