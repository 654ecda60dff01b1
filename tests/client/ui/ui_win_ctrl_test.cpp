/*
 * Creates the game windows from sample skins and checks how gUIWinCtrl lists, opens, closes,
 * routes input to and draws them. WindowManagerTest writes the skin files, lets the manager build
 * its list and then drives it by skin file name. The routing test goes without files: it puts
 * windows of its own into the list and reads back which handlers ran. WindowManagerDrawTest
 * repeats the file setup on an 800 x 600 GL context and judges the result by pixels and GL state.
 * The manager and the held item are singletons, so the tests empty the list and let go of what
 * they hold.
 */
#include "client/ui/ui_win_ctrl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/character/skill_record.h"
#include "client/core/mouse.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"
#include "client/ui/ui_win_hp.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_under.h"
#include "tests/client/ui/ui_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/sample_data/sample_data.h"

namespace {

// The game windows made from the sample data's skins.
class WindowManagerTest : public ui_testing::UiTest {
 protected:
  // The skins have to be on disk before a test calls CreateWindows. A failed ASSERT here makes
  // gtest skip the test body, though TearDown still runs.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(sample_data::WriteUi(dir_ / "Data"));
    ASSERT_TRUE(sample_data::WriteGameWindows(dir_ / "Data"));
  }
  // The windows go before the base fixture is taken down. This also runs after a test that has
  // already destroyed them, so DestroyWindows must accept an empty list.
  void TearDown() override {
    Ctrl().DestroyWindows();
    UiTest::TearDown();
  }

  gUIWin& Window(const std::string& skin) {
    gUIWin* w = Ctrl().FindWindow(skin);
    EXPECT_NE(w, nullptr) << skin;
    return *w;
  }
  // The skins of the shown windows, in list order.
  std::vector<std::string> ShownSkins() {
    std::vector<std::string> shown;
    for (gUIWin* w : Ctrl().Windows())
      if (w->IsShow()) shown.push_back(w->GetSkinFile());
    return shown;
  }
};

TEST_F(WindowManagerTest, CreatesTheFourteenWindowsInOrderAndDestroysThemAgain) {
  ASSERT_EQ(Ctrl().CreateWindows(), 1);
  const struct {
    const char* skin;
    // 1 is the left group and 2 the right one; windows of types 0 and 3 belong to neither.
    int side;
  } expected[] = {{"ui_under.blk", 3}, {"ui_hp.blk", 3},     {"ui_inventory.blk", 2}, {"ui_character.blk", 1},
                  {"ui_help.blk", 1},  {"ui_option.blk", 2}, {"ui_party.blk", 1},     {"ui_quest.blk", 1},
                  {"ui_skill.blk", 1}, {"ui_vendor.blk", 1}, {"ui_bank.blk", 1},      {"ui_trade.blk", 1},
                  {"ui_exit.blk", 0},  {"ui_popup.blk", 0}};
  const std::vector<gUIWin*>& windows = Ctrl().Windows();
  // Fatal on a mismatch, because the loop and the fixed indices up to 12 and 13 below rely on
  // fourteen entries.
  ASSERT_EQ(windows.size(), std::size(expected));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i]->GetSkinFile(), expected[i].skin);
    EXPECT_EQ(windows[i]->GetSideType(), expected[i].side) << expected[i].skin;
    EXPECT_EQ(windows[i]->GetTextureSource(), gUIWin::TEX_UI_LIST);
  }
  EXPECT_EQ(ShownSkins(), std::vector<std::string>{"ui_under.blk"});
  // The windows the manager reaches by their own accessors are the listed ones.
  EXPECT_EQ(gUIWinUnder::GetInstance(), windows[0]);
  EXPECT_EQ(gUIWinHP::GetInstance(), windows[1]);
  EXPECT_EQ(gUIWinInven::GetInstance(), windows[2]);
  EXPECT_EQ(gUIWinSkill::GetInstance(), windows[8]);
  EXPECT_EQ(gUIWinExit::GetInstance(), windows[12]);
  EXPECT_EQ(gUIWinDlg::GetInstance(), windows[13]);
  // Names are matched byte for byte.
  EXPECT_EQ(Ctrl().FindWindow("UI_SKILL.BLK"), nullptr);
  EXPECT_EQ(Ctrl().FindWindow("ui_skill"), nullptr);

  // The sample skins stand where their groups do: the left group's close
  // buttons near x 176, the right group's near x 778.
  for (gUIWin* w : windows) {
    // The bounds leave 16 units around the close buttons: a left window must reach 176 + 16 = 192,
    // and a right one must start no later than 778 - 16 = 762.
    const float minX = w->Skin().boxMin.x, maxX = w->Skin().boxMax.x;
    if (w->GetSideType() == gUIWinCtrl::SIDE_LEFT) {
      EXPECT_TRUE(minX == 0 && maxX >= 192) << w->GetSkinFile();
    } else if (w->GetSideType() == gUIWinCtrl::SIDE_RIGHT) {
      EXPECT_TRUE(minX <= 762 && maxX == 800) << w->GetSkinFile();
    }
  }

  // A second creation starts again from nothing, textures included.
  const std::size_t firstLoads = loads_.size();
  const int textures = Ctrl().UITextureCount();
  EXPECT_EQ(Ctrl().CreateWindows(), 1);
  // Twice the loads with an unchanged texture count means the first set was released, neither
  // reused nor kept beside the second.
  EXPECT_EQ(loads_.size(), 2 * firstLoads);
  EXPECT_EQ(Ctrl().UITextureCount(), textures);
  EXPECT_EQ(Ctrl().Windows().size(), 14u);

  Ctrl().DestroyWindows();
  EXPECT_TRUE(Ctrl().Windows().empty());
  EXPECT_EQ(Ctrl().UITextureCount(), 0);
  // The accessors turn null with the windows, so a pointer taken from them must not be kept across
  // DestroyWindows.
  EXPECT_EQ(gUIWinDlg::GetInstance(), nullptr);
  EXPECT_EQ(gUIWinInven::GetInstance(), nullptr);
  EXPECT_EQ(Ctrl().FindWindow("ui_hp.blk"), nullptr);
}

TEST_F(WindowManagerTest, OpeningAWindowClosesTheOthersOfItsGroupOnly) {
  Ctrl().CreateWindows();
  Ctrl().ToggleWindow("ui_character.blk");
  Ctrl().ToggleWindow("ui_inventory.blk");
  // The result follows list order, not opening order: the inventory was opened second but stands
  // before the character window.
  EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_inventory.blk", "ui_character.blk"}));
  // The skill window shares side 1 with the character window and replaces it; the inventory on
  // side 2 stays. Toggling the skill window again closes it without bringing the character window
  // back.
  Ctrl().ToggleWindow("ui_skill.blk");
  EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_inventory.blk", "ui_skill.blk"}));
  Ctrl().ToggleWindow("ui_skill.blk");
  EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_inventory.blk"}));
  Ctrl().ToggleWindow("ui_option.blk");
  EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_option.blk"}));

  // Free windows and unknown names change nothing.
  for (const char* skin : {"ui_hp.blk", "ui_under.blk", "ui_hp.blk", "no_such.blk"}) {
    Ctrl().ToggleWindow(skin);
    EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_option.blk"})) << skin;
  }
}

TEST_F(WindowManagerTest, ClosingTheSideWindowsCountsThemAndCancelsTheDialog) {
  Ctrl().CreateWindows();
  gUIWinDlg& dlg = *gUIWinDlg::GetInstance();
  gUIWinExit& exit = *gUIWinExit::GetInstance();
  int cancels = 0;
  // Puts up a fresh question whose cancel callback alone is set, so the counter moves for a cancel
  // and for no other outcome. It is called again for each round because an answered question has
  // no callbacks left.
  auto ask = [&] {
    dlg.Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "[상대]", "거래를 수락합니다.");
    dlg.SetAnswers({{}, [&](const std::string&) { ++cancels; }, {}});
    dlg.Show(1);
  };
  Ctrl().ToggleWindow("ui_character.blk");
  Ctrl().ToggleWindow("ui_inventory.blk");
  exit.Show(1);
  ask();
  // The two are the character and inventory windows. The dialog is closed by the same call but not
  // counted, which the later rounds confirm by returning 0.
  EXPECT_EQ(Ctrl().CloseSideWindows(), 2);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(dlg.IsShow(), 0);
  // The exit window and the free windows stay as they were.
  EXPECT_EQ(ShownSkins(), (std::vector<std::string>{"ui_under.blk", "ui_exit.blk"}));

  // CloseSideWindows leaves the exit window open, so it has to be hidden by hand.
  exit.Show(0);
  ask();
  EXPECT_EQ(Ctrl().CloseSideWindows(), 0);
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(dlg.IsShow(), 0);
  // A dialog hidden without an answer is not cancelled, only hidden.
  ask();
  dlg.Show(0);
  EXPECT_EQ(Ctrl().CloseSideWindows(), 0);
  EXPECT_EQ(cancels, 2);
}

TEST_F(WindowManagerTest, SideAndDragStates) {
  Ctrl().CreateWindows();
  struct Case {
    const char* open;  // toggled from all closed
    int left, right;
  } cases[] = {{"", 0, 0}, {"ui_party.blk", 1, 0}, {"ui_option.blk", 0, 1}, {"ui_exit.blk", 0, 0}};
  for (const Case& c : cases) {
    // Each case starts with both sides closed; without this the party window would still count as
    // left in the option case.
    Ctrl().CloseSideWindows();
    if (*c.open) Ctrl().ToggleWindow(c.open);
    // Starting at -1 shows that GetSideState writes both results, zeros included.
    int left = -1, right = -1;
    Ctrl().GetSideState(left, right);
    EXPECT_EQ(left, c.left) << c.open;
    EXPECT_EQ(right, c.right) << c.open;
  }
  // The bottom bar never counts, whatever its side type.
  Ctrl().CloseSideWindows();
  // The bar is created again as a left window, so its side type no longer explains a left state of
  // 0.
  gUIWinUnder::GetInstance()->Create("ui/main", "ui_under.blk", gUIWinCtrl::SIDE_LEFT, 1);
  int left = -1, right = -1;
  Ctrl().GetSideState(left, right);
  EXPECT_EQ(left, 0);

  gMouse& mouse = gMouse::GetInstance();
  int thing = 0;
  // The pointer is an int's address cast to gPlayerItem*, so code reached from here may compare it
  // but must not read an item through it.
  gUIHeld::GetInstance().HoldItem(reinterpret_cast<gPlayerItem*>(&thing), nullptr);
  EXPECT_EQ(Ctrl().UpdateDragState(), 1);
  // UpdateDragState both returns the state and hands it to the mouse, and the two have to agree.
  EXPECT_EQ(mouse.IsDragging(), 1);
  gUIHeld::GetInstance().DropItem();
  const gSkillRecord record;
  gUIHeld::GetInstance().HoldSkill(&record);
  EXPECT_EQ(Ctrl().UpdateDragState(), 1);
  // Holding null lets the skill go; with neither item nor skill held, the state falls back to 0.
  gUIHeld::GetInstance().HoldSkill(nullptr);
  EXPECT_EQ(Ctrl().UpdateDragState(), 0);
  EXPECT_EQ(mouse.IsDragging(), 0);
}

// A window that records what the routing hands it.
template <class Base>
class Recording : public Base {
 public:
  // None of these overrides calls its base, so a click recorded here cannot hide the exit window
  // or answer the dialog in the middle of a case.
  void OnLButtonUp(WPARAM, int, int) override { calls.push_back("lup"); }
  void OnLButtonDown(WPARAM, int, int) override { calls.push_back("ldown"); }
  int OnMouseMove(WPARAM, int, int) override {
    calls.push_back("move");
    return 1;
  }
  void OnRButtonUp(WPARAM, int, int) override { calls.push_back("rup"); }
  void OnRButtonDown(WPARAM, int, int) override { calls.push_back("rdown"); }
  std::vector<std::string> calls;
};

// Takes a rectangle with y counted down from the top and stores it as a skin box with y counted up
// from the bottom of a 600 high layout. Top 0 and bottom 200 become boxMin.y = 400 and boxMax.y =
// 600.
void SetScreenRect(gUIWin& w, float left, float top, float right, float bottom) {
  w.Skin().boxMin = {left, 600 - bottom, 0};
  w.Skin().boxMax = {right, 600 - top, 0};
}

TEST(WindowManagerRouting, TheExitWindowThenTheDialogTakeTheMouseAlone) {
  gUIWinCtrl& ctrl = gUIWinCtrl::GetInstance();
  Recording<gUIWin> panel, hidden;
  Recording<gUIWinExit> exit;
  Recording<gUIWinDlg> dlg;
  SetScreenRect(panel, 0, 0, 200, 200);
  SetScreenRect(hidden, 0, 0, 200, 200);
  SetScreenRect(exit, 300, 300, 500, 500);
  SetScreenRect(dlg, 300, 300, 500, 500);
  // A gUIWin starts out shown, as panel gets its input without a Show call, so this one must be
  // hidden explicitly. It covers the same area as panel.
  hidden.Show(0);
  // The list now holds addresses of locals. It must be cleared before the test returns, or the
  // singleton would keep dangling pointers.
  ctrl.Windows() = {&panel, &hidden, &exit, &dlg};

  struct Case {
    bool exitShown, dlgShown;
    int overOutside, overPanel;
    // Calls per window for move, left press, left release, right press, right release.
    std::vector<std::string> panel, exit, dlg;
  };
  // The same order as the five calls made in the loop below.
  const std::vector<std::string> all = {"move", "ldown", "lup", "rdown", "rup"};
  // The point used, (100, 100), lies outside the exit window and the dialog, yet whichever of them
  // is shown gets the move and the left release; presses and right clicks reach nobody. The exit
  // window also counts as being under the mouse everywhere, the dialog does not. With both shown,
  // the exit window wins.
  const Case cases[] = {
      {false, false, 0, 1, all, {}, {}},
      {true, false, 1, 1, {}, {"move", "lup"}, {}},
      {false, true, 0, 1, {}, {}, {"move", "lup"}},
      {true, true, 1, 1, {}, {"move", "lup"}, {}},
  };
  for (const Case& c : cases) {
    exit.Show(c.exitShown);
    dlg.Show(c.dlgShown);
    for (auto* w : std::vector<std::vector<std::string>*>{&panel.calls, &hidden.calls, &exit.calls, &dlg.calls})
      w->clear();
    // (600, 550) lies in none of the four rectangles, so a 1 here can come only from the exit
    // window being shown.
    EXPECT_EQ(ctrl.IsOverWindow(600, 550), c.overOutside);
    EXPECT_EQ(ctrl.IsOverWindow(100, 100), c.overPanel);
    ctrl.OnMouseMove(0, 100, 100);
    ctrl.OnLButtonDown(0, 100, 100);
    ctrl.OnLButtonUp(0, 100, 100);
    ctrl.OnRButtonDown(0, 100, 100);
    ctrl.OnRButtonUp(0, 100, 100);
    EXPECT_EQ(panel.calls, c.panel) << c.exitShown << c.dlgShown;
    EXPECT_EQ(exit.calls, c.exit) << c.exitShown << c.dlgShown;
    EXPECT_EQ(dlg.calls, c.dlg) << c.exitShown << c.dlgShown;
    EXPECT_TRUE(hidden.calls.empty());
  }
  ctrl.Windows().clear();
}

// The interface pass on a real context, from the sample data's textures.
class WindowManagerDrawTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    WindowManagerTest::SetUp();
    // An empty loader replaces the fixture's, so that windows created from here on get drawable
    // textures. It has to be set before CreateWindows.
    Ctrl().SetUITextureLoader({});
    gWinGL::GetInstance().Resize(800, 600);
    gMouse::GetInstance().SetClientSize(800, 600);
    // A new context has no texture bound; a remembered binding from an earlier context would not
    // match it.
    gTex::ResetBoundCache();
  }
  // Clears to red, runs the pass and reads layout points.
  void Pass() {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Ctrl().Draw();
  }
  // Layout rows count from the top and GL rows from the bottom, so layout y 40 is read at row 599
  // - 40 = 559.
  std::uint32_t At(int x, int y) const { return gl_.PixelAt(x, 599 - y); }

  // As a member it is built before SetUp and destroyed after TearDown, so the windows still have a
  // context when they are destroyed. Its size equals the layout's, one pixel to a unit.
  testing_support::GLContext gl_{800, 600};
};

TEST_F(WindowManagerDrawTest, TheHPWindowIsDrawnExactlyWhileNoLeftWindowIsShown) {
  Ctrl().CreateWindows();
  // The clear colour with red in the lowest byte and alpha in the highest; a pixel that still has
  // it was not drawn on.
  constexpr std::uint32_t kRed = 0xFF0000FFu;
  // (230, 40) lies in the HP window only; (100, 300) in the left windows only.
  struct Case {
    const char* toggle;
    bool hp, left;
  } cases[] = {{"", true, false},
               {"ui_character.blk", false, true},
               {"ui_inventory.blk", false, true},  // a right window changes nothing
               {"ui_character.blk", true, false}};
  // The cases build on each other, as nothing is closed between them: the third runs with
  // character and inventory open, the fourth with the inventory alone.
  for (const Case& c : cases) {
    if (*c.toggle) Ctrl().ToggleWindow(c.toggle);
    Pass();
    EXPECT_EQ(At(230, 40) != kRed, c.hp) << c.toggle;
    EXPECT_EQ(At(100, 300) != kRed, c.left) << c.toggle;
    EXPECT_NE(At(400, 590), kRed);  // the bottom bar, always
    // The HP window's own flag stays 0 even when it is drawn. Draw decides from the left side, so
    // IsShow does not tell whether it is visible.
    EXPECT_EQ(Ctrl().FindWindow("ui_hp.blk")->IsShow(), 0);
  }
}

TEST_F(WindowManagerDrawTest, TheWorldsMatricesAndStateComeBack) {
  Ctrl().CreateWindows();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Neither matrix is the identity, so a pass that merely reset them would fail the comparison.
  glFrustum(-1, 1, -1, 1, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  std::array<float, 16> projection{}, modelView{};
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
  glEnable(GL_FOG);
  Pass();
  std::array<float, 16> after{};
  glGetFloatv(GL_PROJECTION_MATRIX, after.data());
  EXPECT_EQ(after, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
  EXPECT_EQ(after, modelView);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  // Fog was on before the pass and is off after it: the pass restores the matrices but leaves
  // these switches at fixed values, not at the caller's.
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  // An unbalanced matrix push or pop could surface here as a stack error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
