/*
 * Checks the base window and its buttons: hit tests, mouse events, closing, placement, skin
 * loading and the shared texture list. The window tests write small skin files, build a panel from
 * them and call the mouse handlers directly, moving the frame clock by hand because a window
 * ignores presses and releases just after it is shown. A window passes an event on to its buttons,
 * and each button changes its own state. Skin boxes keep the y of the file, which runs up, while
 * hit tests use screen y, which runs down from 0 to 600.
 */
#include "client/ui/ui_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/core/draw_text.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_skin.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_inven.h"
#include "tests/client/ui/ui_fixture.h"

namespace {

namespace dw = data_writers;
using ui_testing::WriteQuad;

class WindowTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A panel over (100, 100)-(300, 300); buttons of 16 x 16 at the top-left.
    WriteQuad(dir_, "ui/main/panel.blk", {100, 100, 300, 300}, {"panel.bmx"});
    WriteQuad(dir_, "ui/main/btn_close.blk", {0, 0, 16, 16}, {"btn_close.bmx"});
    WriteQuad(dir_, "ui/main/btn_a.blk", {0, 0, 16, 16}, {"btn_a.bmx"});
  }

  // A shown panel with buttons of `files` stacked at (276, 103).
  std::unique_ptr<gUIWin> Panel(const std::vector<std::string>& files) {
    auto win = std::make_unique<gUIWin>();
    // The last two arguments are the side type and whether the window starts shown.
    win->Create("ui/main", "panel.blk", 1, 1);
    for (const std::string& file : files) {
      auto button = std::make_unique<gUIButton>();
      button->Create("ui/main", file, "ui_button2.ssx");
      // All buttons share the place 276..292 by 103..119, so the point (280, 105) is inside each
      // of them and their order in the list decides which comes first.
      button->m_x = 276;
      button->m_y = 103;
      win->Buttons().push_back(std::move(button));
    }
    return win;
  }
  // Marks every button pressed, so that a release shows as state 1.
  static void PressAll(gUIWin& win) {
    for (auto& b : win.Buttons()) b->m_state = gUIButton::STATE_PRESSED;
  }
};

TEST_F(WindowTest, RectanglesIncludeBothEnds) {
  auto win = Panel({"btn_a.blk"});
  // The window adds its position to the skin's box, while each button takes the position as its
  // own and loses the 276, 103 it had.
  win->SetPos(10, -20);  // screen 110..310 x 80..280; the button 10 + 0..16, -20 + 0..16
  const gUIButton& button = *win->Buttons()[0];
  struct Case {
    float x, y;
    bool window, button;
  } cases[] = {{110, 80, true, false}, {310, 280, true, false}, {109.9f, 80, false, false}, {110, 280.1f, false, false},
               {10, -20, false, true}, {26, -4, false, true},   {26.1f, -4, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(win->HitTest(c.x, c.y), c.window) << c.x << "," << c.y;
    EXPECT_EQ(button.HitTest(c.x, c.y), c.button) << c.x << "," << c.y;
  }
}

TEST_F(WindowTest, PressesAndReleasesWaitTwoHundredMillisecondsAfterShowing) {
  auto win = Panel({"btn_a.blk"});
  gUIButton& button = *win->Buttons()[0];
  // The wait runs from Create in the first pass and from Show in the second, where showing a
  // window that is already shown starts it again. At 199 ms events are still ignored, at 200 they
  // count.
  for (bool viaShow : {false, true}) {
    if (viaShow) win->Show(1);
    AdvanceFrame(199);
    EXPECT_TRUE(win->IsJustShown());
    win->OnLButtonDown(0, 280, 105);
    EXPECT_EQ(button.m_state, gUIButton::STATE_NORMAL);
    // Set by hand, since the press was ignored; a release that got through would turn it into
    // STATE_OVER.
    button.m_state = gUIButton::STATE_PRESSED;
    win->OnLButtonUp(0, 280, 105);
    EXPECT_EQ(button.m_state, gUIButton::STATE_PRESSED);

    AdvanceFrame(1);
    EXPECT_FALSE(win->IsJustShown());
    EXPECT_EQ(win->IsJustShownAt(0, 0, 0), 0);
    win->OnLButtonUp(0, 280, 105);
    EXPECT_EQ(button.m_state, gUIButton::STATE_OVER);
    win->OnLButtonDown(0, 280, 105);
    EXPECT_EQ(button.m_state, gUIButton::STATE_PRESSED);
    button.m_state = gUIButton::STATE_NORMAL;
  }
}

TEST_F(WindowTest, AHiddenWindowHitsNothingAndIgnoresTheMouse) {
  auto win = Panel({"btn_a.blk"});
  AdvanceFrame(500);
  win->Show(0);
  // Lets the 200 ms run out, so that being hidden is the only reason left for ignoring the mouse.
  AdvanceFrame(500);
  gUIButton& button = *win->Buttons()[0];
  EXPECT_FALSE(win->HitTest(280, 105));
  EXPECT_EQ(win->GetButtonUnder(280, 105), nullptr);
  EXPECT_EQ(win->OnMouseMove(0, 280, 105), 0);
  win->OnLButtonDown(0, 280, 105);
  EXPECT_EQ(button.m_state, gUIButton::STATE_NORMAL);
  PressAll(*win);
  win->OnLButtonUp(0, 280, 105);
  EXPECT_EQ(button.m_state, gUIButton::STATE_PRESSED);
  // Shown again, moves reach the button and the point counts.
  win->Show(1);
  // Moves do not wait for the 200 ms: the window was shown in this same frame. The point is in the
  // panel but off the button, which therefore falls back from pressed to normal.
  EXPECT_EQ(win->OnMouseMove(MK_LBUTTON, 150, 150), 1);
  EXPECT_EQ(button.m_state, gUIButton::STATE_NORMAL);
}

TEST_F(WindowTest, TheCloseButtonHidesTheWindowUnlessTheInventoryHoldsAnItem) {
  StartSound({"ui_error.ssx", "ui_button2.ssx"});
  auto win = Panel({"btn_close.blk", "btn_a.blk"});
  AdvanceFrame(500);
  gUIWinInven inven;
  int item = 0;
  // Only a non-null pointer is needed to count as holding an item. It points to an int, so nothing
  // on this path may read it as a gPlayerItem.
  gUIHeld::GetInstance().HoldItem(reinterpret_cast<gPlayerItem*>(&item), nullptr);
  PressAll(*win);
  win->OnLButtonUp(0, 280, 105);
  EXPECT_TRUE(Playing("ui_error.ssx"));
  EXPECT_FALSE(Playing("ui_button2.ssx"));
  EXPECT_EQ(win->IsShow(), 1);
  // A refused close stops the whole release: not even btn_a, which has nothing to do with closing,
  // gets it.
  for (auto& b : win->Buttons()) EXPECT_EQ(b->m_state, gUIButton::STATE_PRESSED);

  gUIHeld::GetInstance().DropItem();
  const std::uint32_t shownAt = win->GetShowTime();
  win->OnLButtonUp(0, 280, 105);
  EXPECT_TRUE(Playing("ui_button2.ssx"));
  EXPECT_EQ(win->IsShow(), 0);
  // Hiding leaves the show time as it was; only showing sets it.
  EXPECT_EQ(win->GetShowTime(), shownAt);
  // The release still reaches every button under the point.
  for (auto& b : win->Buttons()) EXPECT_EQ(b->m_state, gUIButton::STATE_OVER);
}

TEST_F(WindowTest, AnInvisibleButtonUnderThePointOnlyResetsOnRelease) {
  auto win = Panel({"btn_a.blk", "btn_close.blk"});
  AdvanceFrame(500);
  gUIButton& hidden = *win->Buttons()[0];
  gUIButton& close = *win->Buttons()[1];
  hidden.m_visible = 0;
  // GetButtonAt passes over invisible buttons, whereas GetButtonUnder returns the first one in the
  // list, visible or not. The close decision follows the second.
  EXPECT_EQ(win->GetButtonAt(280, 105), &close);
  EXPECT_EQ(win->GetButtonUnder(280, 105), &hidden);

  hidden.m_state = gUIButton::STATE_PRESSED;
  win->OnMouseMove(0, 280, 105);
  win->OnLButtonDown(0, 280, 105);
  EXPECT_EQ(hidden.m_state, gUIButton::STATE_PRESSED);
  EXPECT_EQ(close.m_state, gUIButton::STATE_PRESSED);
  // The invisible button comes first under the point, so the close button
  // below it does not close the window; both get the release.
  win->OnLButtonUp(0, 280, 105);
  EXPECT_EQ(hidden.m_state, gUIButton::STATE_NORMAL);
  EXPECT_EQ(close.m_state, gUIButton::STATE_OVER);
  EXPECT_EQ(win->IsShow(), 1);
}

TEST_F(WindowTest, CenterUsesOnlyTheSizeOfTheBoxAndSetPosMovesTheButtonsToo) {
  gUIWin win;
  // The box is 300 by 200 and the screen 800 by 600, so the corner goes to (800 - 300) / 2 = 250
  // and (600 - 200) / 2 = 200. In screen y this box starts at 600 - 600 = 0, so the window covers
  // 250..550 by 200..400.
  win.Skin().boxMin = {0, 400, 0};
  win.Skin().boxMax = {300, 600, 0};
  win.Center();
  EXPECT_FLOAT_EQ(win.GetX(), 250);
  EXPECT_FLOAT_EQ(win.GetY(), 200);
  EXPECT_TRUE(win.HitTest(250, 200));
  EXPECT_TRUE(win.HitTest(550, 400));
  EXPECT_FALSE(win.HitTest(551, 400));
  EXPECT_FALSE(win.HitTest(250, 401));

  auto moved = Panel({"btn_a.blk", "btn_close.blk"});
  moved->Buttons()[1]->m_name = "닫기";
  moved->Center();
  EXPECT_FLOAT_EQ(moved->Buttons()[0]->m_x, 276);  // Center leaves the buttons
  moved->SetPos(-5, 7);
  for (auto& b : moved->Buttons()) {
    EXPECT_FLOAT_EQ(b->m_x, -5);
    EXPECT_FLOAT_EQ(b->m_y, 7);
  }
  EXPECT_EQ(moved->FindButton("btn_a.blk"), moved->Buttons()[0].get());
  EXPECT_EQ(moved->FindButton("닫기"), moved->Buttons()[1].get());
  // A button's name starts as its file name, and FindButton compares the current name only, so a
  // renamed button is no longer found by its file.
  EXPECT_EQ(moved->FindButton("btn_close.blk"), nullptr);
}

TEST_F(WindowTest, CreatePutsTheSkinInScreenCoordinates) {
  auto win = Panel({});
  EXPECT_EQ(win->GetSkinFile(), "panel.blk");
  EXPECT_EQ(win->GetSideType(), 1);
  EXPECT_EQ(win->GetTextureSource(), gUIWin::TEX_UI_LIST);
  EXPECT_EQ(win->GetShowTime(), frameStartMs);
  win->Show(0);
  win->Create("ui/main", "panel.blk", 2, 0);
  EXPECT_EQ(win->IsShow(), 0);
  EXPECT_EQ(win->GetSideType(), 2);
  // The file's y runs up: the quad over screen y 100..300 is stored at 300..500.
  EXPECT_FLOAT_EQ(win->Skin().boxMin.y, 300);
  const gMapMeshPart& part = win->Skin().parts[0];
  // Positions are x, y, z triples. Create turns their y into screen y, 600 - y, and sets z to 0,
  // but leaves the box as in the file, so the two must not be compared directly.
  for (std::size_t i = 0; i < part.positions.size(); i += 3) {
    EXPECT_GE(part.positions[i + 1], 100);
    EXPECT_LE(part.positions[i + 1], 300);
    EXPECT_EQ(part.positions[i + 2], 0);
  }
}

// Only values less than 0.005 away from 0 or 1, on either side, are moved, to 0.002 or 0.998. So
// -0.004 becomes 0.002 and 1.0049 becomes 0.998, while 0.005 and 1.005, just at the limit, stay.
TEST(SkinPreparation, CoordinatesNearTheTextureEdgesArePulledInside) {
  struct Case {
    float in, out;
  } cases[] = {{0.003f, 0.002f},   {-0.004f, 0.002f}, {0.9951f, 0.998f}, {0.005f, 0.005f}, {0.995f, 0.995f},
               {-0.005f, -0.005f}, {1.0049f, 0.998f}, {1.005f, 1.005f},  {0.5f, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(gUISkin::ClampTexCoord(c.in), c.out) << c.in;
}

// The states are 0 normal, 1 over and 2 pressed. A plain button follows the pointer, and while
// invisible it reacts only to a release, which resets it to 0. A check button ignores moves and
// presses; a release inside switches it between 0 and 2 if it is visible, and leaves state 1
// alone.
TEST(ButtonStates, EventsMoveTheStateByTheTable) {
  enum Event { kMove, kDown, kUp };
  struct Case {
    bool check, visible;
    Event event;
    WPARAM flags;
    bool inside;
    int from, to;
  } cases[] = {
      {false, false, kMove, MK_LBUTTON, true, 1, 1},
      {false, true, kMove, MK_LBUTTON, true, 0, 2},
      {false, true, kMove, 0, true, 2, 1},
      {false, true, kMove, MK_LBUTTON, false, 2, 0},
      {false, true, kDown, 0, true, 0, 2},
      {false, true, kDown, 0, false, 1, 1},
      {false, false, kDown, 0, true, 1, 1},
      {false, false, kUp, 0, true, 2, 0},
      {false, true, kUp, 0, true, 2, 1},
      {false, true, kUp, 0, false, 2, 0},
      {true, true, kUp, 0, true, 0, 2},
      {true, true, kUp, 0, true, 2, 0},
      {true, true, kUp, 0, true, 1, 1},
      {true, true, kUp, 0, false, 2, 2},
      {true, false, kUp, 0, true, 2, 2},
      {true, true, kDown, 0, true, 0, 0},
      {true, true, kMove, MK_LBUTTON, true, 0, 0},
      {true, true, kMove, 0, false, 2, 2},
  };
  for (const Case& c : cases) {
    // Both kinds are held as gUIButton, so the check button's rules apply only because the
    // handlers are virtual.
    std::unique_ptr<gUIButton> b = c.check ? std::make_unique<gUIButtonCheck>() : std::make_unique<gUIButton>();
    b->m_quad.boxMin = {0, 580, 0};  // screen 0..20 x 0..20
    b->m_quad.boxMax = {20, 600, 0};
    b->m_visible = c.visible;
    b->m_state = c.from;
    const int at = c.inside ? 10 : 30;
    if (c.event == kMove) b->OnMouseMove(c.flags, at, at);
    if (c.event == kDown) b->OnLButtonDown(c.flags, at, at);
    if (c.event == kUp) b->OnLButtonUp(c.flags, at, at);
    EXPECT_EQ(b->m_state, c.to) << "check " << c.check << " visible " << c.visible << " event " << c.event << " inside "
                                << c.inside << " from " << c.from;
  }
}

// State 0 gives grey 192, 2 gives the darker 128, and 1 gives white, as does a value outside the
// three states such as 5.
TEST(ButtonCaption, WithoutAColourTheStatePicksIt) {
  struct Case {
    int state;
    float r, g, b;
  } cases[] = {{0, 192, 192, 192}, {1, 255, 255, 255}, {2, 128, 128, 128}, {5, 255, 255, 255}};
  gDrawText& text = gDrawText::GetInstance();
  gUIButton button;
  button.m_x = 340;
  button.m_y = 208;
  for (const Case& c : cases) {
    button.m_state = c.state;
    button.DrawCaption("서버선택", nullptr);
    const gTextItem& item = text.QueuedItem(text.QueuedCount() - 1);
    EXPECT_EQ(item.red, c.r) << c.state;
    EXPECT_EQ(item.green, c.g) << c.state;
    EXPECT_EQ(item.blue, c.b) << c.state;
  }
  const std::uint8_t gold[3] = {219, 200, 105};
  // The state is still 5 from the loop, which alone would give white, so the passed colour takes
  // precedence. The caption's box starts at the button's corner and is 122 by 24.
  button.DrawCaption("취소", gold);
  const gTextItem& item = text.QueuedItem(text.QueuedCount() - 1);
  EXPECT_EQ(item.red, 219);
  EXPECT_EQ(item.x1, 340);
  EXPECT_EQ(item.y1, 208);
  EXPECT_EQ(item.x2, 462);
  EXPECT_EQ(item.y2, 232);
  EXPECT_EQ(item.align, 1);
  EXPECT_EQ(item.frameRed, -1);
  EXPECT_EQ(item.outline, 0);
}

class UITextureTest : public ui_testing::UiTest {};

TEST_F(UITextureTest, SkinsShareTexturesByNameAndLoadThemAgainAfterTheRelease) {
  WriteQuad(dir_, "ui/main/one.blk", {0, 0, 50, 50}, {"shared.bmx", "unused.bmx"}, {0, -1});
  // The last list maps slots to this file's names: slot 0 uses name 1, shared.bmx, and slot 1 uses
  // name 0, own.bmx. In the common list shared.bmx is already entry 0 and own.bmx becomes entry 1,
  // so the slots end as {0, 1}.
  WriteQuad(dir_, "ui/skill/two.blk", {0, 0, 50, 50}, {"own.bmx", "shared.bmx"}, {1, 0});
  WriteQuad(dir_, "ui/skill/icon.blk", {0, 0, 20, 20}, {"shared.bmx"});
  const std::vector<std::string> expected = {Loaded("ui/main/shared.bmx"), Loaded("ui/skill/own.bmx")};
  // The second round must load the same files in the same order, which shows that the release
  // empties the list and numbering starts again at 0.
  for (int round = 0; round < 2; ++round) {
    loads_.clear();
    gUIWin one, two;
    one.Create("ui/main", "one.blk", 1, 0);
    two.Create("ui/skill", "two.blk", 1, 0);
    gUIButton icon;
    icon.Create("ui/skill", "icon.blk", "");
    // Two loads serve three skins. The lookup ignores the folder, so shared.bmx from ui/main also
    // serves the skins in ui/skill, and unused.bmx, which no slot refers to, is not loaded.
    EXPECT_EQ(loads_, expected) << "round " << round;
    EXPECT_EQ(Ctrl().UITextureCount(), 2);
    EXPECT_EQ(one.Skin().parts[0].slots[0], (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(two.Skin().parts[0].slots[0], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(icon.m_quad.parts[0].slots[0], (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(Ctrl().GetUITexture(1)->shortName, "own.bmx");
    EXPECT_EQ(Ctrl().GetUITexture(2), nullptr);
    Ctrl().ReleaseUITextures();
    EXPECT_EQ(Ctrl().UITextureCount(), 0);
  }
}

TEST_F(UITextureTest, ASlotPastTheMeshsNamesIsTheMeshLoadersFatalError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A negative slot means no texture and gives -1 without a load. Slot 1 with a single name is
  // past the end and terminates the program with code 3, naming the mesh.
  EXPECT_EQ(Ctrl().AddUITexture({"a.bmx"}, -3, "ui_quest.blk"), -1);
  EXPECT_EXIT(Ctrl().AddUITexture({"a.bmx"}, 1, "ui_quest.blk"), testing::ExitedWithCode(3),
              "\\[E1042\\].*ui_quest\\.blk");
  // The exit above happens in a child process, so this list can only show loads made by the call
  // with the negative slot.
  EXPECT_TRUE(loads_.empty());
}

}  // namespace
