/*
 * Checks how simulated keyboard, text, mouse and window events turn into Win32-style messages. A
 * test feeds events in through the Simulate functions, reads the queue until it is empty, and
 * compares the message, window, wParam and lParam of what came out, in order. The queue, key
 * states, focus, keyboard hook and screen fit belong to the process rather than to a test object,
 * so what one test leaves there can reach the next. The scaled tests put a screen fit in between:
 * positions go in as screen pixels and must come out as picture pixels.
 */
#include "platform/input_translation.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/edit_control.h"
#include "platform/gl_window.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"
#include "platform/picture_fit.h"
#include "platform/pointer.h"

namespace {

// The tests look at messages as they leave the queue and do not dispatch them, so the window
// procedure only has to exist.
LRESULT NullProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

class InputTranslation : public ::testing::Test {
 protected:
  // The order counts: the window class has to be registered before Create names it, and the queue
  // is emptied last so that messages from creating the window do not shift the indexes the tests
  // use.
  void SetUp() override {
    plat::ResetMessageQueue();
    plat::ClearKeyStates();
    ASSERT_TRUE(plat::RegisterWindowClass("test", NullProc));
    hwnd_ = window_.Create("test", "t", 320, 240, false, {});
    ASSERT_NE(hwnd_, nullptr);
    Drain();
  }
  // Undoes SetUp in reverse, so the window is gone before the class it was made from.
  void TearDown() override {
    window_.DestroyWindow();
    plat::UnregisterWindowClass("test");
  }
  // Removes and returns what is waiting, in queue order. Key messages get their window as they are
  // read, so with Drain they go to whatever has the focus at that moment; a test that moves the
  // focus between two messages needs its own loop.
  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG m;
    while (plat::PeekMessage(&m, true)) out.push_back(m);
    return out;
  }
  plat::GLWindow window_;
  HWND hwnd_ = nullptr;
};

}  // namespace

TEST_F(InputTranslation, KeysBecomeKeyMessagesWithVirtualKeyCodes) {
  plat::SimulateKey(VK_F11, true);
  plat::SimulateKey(VK_F11, false);
  plat::SimulateKey('A', true);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
  EXPECT_EQ(msgs[0].wParam, static_cast<WPARAM>(VK_F11));
  EXPECT_EQ(msgs[0].hwnd, hwnd_);
  EXPECT_EQ(msgs[1].message, WM_KEYUP);
  EXPECT_TRUE(static_cast<std::uint32_t>(msgs[1].lParam) & KF_UP_LPARAM);
  EXPECT_EQ(msgs[2].wParam, static_cast<WPARAM>('A'));
  // The high bit means the key is down. 'A' was pressed and not released, while F11 went down and
  // up again.
  EXPECT_TRUE(plat::GetKeyState('A') & 0x8000);
  EXPECT_FALSE(plat::GetKeyState(VK_F11) & 0x8000);
}

TEST_F(InputTranslation, AltCombinationsAndF10AreSystemKeys) {
  // The event names the left Alt key, but the message carries the general VK_MENU. Tab's press and
  // release both fall while Alt is held, which makes them system keys; F10 comes after Alt's
  // release and is one by itself.
  plat::SimulateKey(VK_LMENU, true);
  plat::SimulateKey(VK_TAB, true);
  plat::SimulateKey(VK_TAB, false);
  plat::SimulateKey(VK_LMENU, false);
  plat::SimulateKey(VK_F10, true);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(msgs[0].wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ(msgs[1].message, WM_SYSKEYDOWN);
  EXPECT_TRUE(msgs[1].lParam & KF_ALTDOWN_LPARAM);
  EXPECT_EQ(msgs[2].message, WM_SYSKEYUP);
  EXPECT_EQ(msgs[3].message, WM_SYSKEYUP);
  EXPECT_EQ(msgs[4].message, WM_SYSKEYDOWN);
  EXPECT_EQ(msgs[4].wParam, static_cast<WPARAM>(VK_F10));
}

TEST_F(InputTranslation, TypedKoreanArrivesAsCodePageBytesAtTheFocusWindow) {
  HWND edit = plat::CreateEditControl(hwnd_, false, 800);
  plat::SetFocus(edit);
  // The literal is split because a hex escape takes in as many hex digits as follow: written
  // together, \x9Ca would be read as one escape.
  plat::SimulateText(
      "\xED\x95\x9C"
      "a");  // one Hangul syllable and a Latin letter
  auto msgs = Drain();
  const std::string expected = "한a";
  // There is one WM_CHAR for each byte, so the syllable is spread over several messages and a
  // receiver has to put it together again.
  ASSERT_EQ(msgs.size(), expected.size());
  for (std::size_t i = 0; i < msgs.size(); ++i) {
    EXPECT_EQ(msgs[i].message, WM_CHAR);
    EXPECT_EQ(msgs[i].hwnd, edit);
    // Without the cast, a byte above 127 would be negative where char is signed and would widen to
    // a huge WPARAM.
    EXPECT_EQ(msgs[i].wParam, static_cast<unsigned char>(expected[i]));
  }
}

TEST_F(InputTranslation, MouseMessagesPackTheirPosition) {
  plat::SimulateMouseMove(300, 200);
  plat::SimulateMouseButton(1, true, 10, 20);
  plat::SimulateMouseButton(1, false, 10, 20);
  // The last argument is the click count: 2 turns the press into a WM_LBUTTONDBLCLK in place of a
  // second WM_LBUTTONDOWN. This press is not released, so the right button's message below reports
  // both buttons as held.
  plat::SimulateMouseButton(1, true, 10, 20, 2);
  plat::SimulateMouseButton(3, true, 11, 21);
  plat::SimulateWheel(-2);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 6u);
  EXPECT_EQ(msgs[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), 300);
  EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), 200);
  EXPECT_EQ(msgs[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(msgs[1].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(msgs[2].message, WM_LBUTTONUP);
  EXPECT_EQ(msgs[3].message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(msgs[4].message, WM_RBUTTONDOWN);
  EXPECT_EQ(msgs[4].wParam & (MK_LBUTTON | MK_RBUTTON), MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(msgs[5].message, WM_MOUSEWHEEL);
  // One wheel notch counts 120, so -2 notches give -240. The delta is signed and sits in the high
  // word of wParam.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msgs[5].wParam), -240);
}

TEST_F(InputTranslation, WindowEventsBecomeSizeAndClose) {
  plat::SimulateResize(1024, 768);
  plat::SimulateMinimize();
  plat::SimulateClose();
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].message, WM_SIZE);
  EXPECT_EQ(LOWORD(msgs[0].lParam), 1024);
  EXPECT_EQ(HIWORD(msgs[0].lParam), 768);
  EXPECT_EQ(msgs[1].message, WM_SIZE);
  // Minimising reports a size of 0 x 0, so code that handles WM_SIZE has to cope with a zero width
  // and height.
  EXPECT_EQ(msgs[1].lParam, 0);
  EXPECT_EQ(msgs[2].message, WM_CLOSE);
}

// Windows sends the size again when a minimised window comes back.
TEST_F(InputTranslation, ComingBackFromAMinimiseTellsTheSizeAgain) {
  plat::SimulateMinimize();
  plat::SimulateRestore();
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1].message, WM_SIZE);
  EXPECT_EQ(msgs[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  // The size is that of the window made in SetUp, not the 0 x 0 that the minimise reported just
  // before.
  EXPECT_EQ(LOWORD(msgs[1].lParam), 320);
  EXPECT_EQ(HIWORD(msgs[1].lParam), 240);
}

// Full screen on the desktop's own mode, whatever its size, shows a 1280 x
// 1024 picture scaled (a 1024 x 768 one on a screen of exactly 1280 x
// 1024); the game sees only its own size and positions on its picture.
TEST(ScaledWindow, TheGameSeesItsOwnSizeAndPointerPositions) {
  plat::ResetMessageQueue();
  plat::ClearKeyStates();
  ASSERT_TRUE(plat::RegisterWindowClass("scaled", NullProc));
  plat::GLWindow window;
  int pictureWidth = 0, pictureHeight = 0;
  // A desktop of exactly 1280 x 1024 would show the first picture unscaled, so the second, smaller
  // one is tried there. The break leaves the window and its current context alive for the rest of
  // the test; a failed try is taken down in full first.
  for (const auto& [w, h] : {std::pair(1280, 1024), std::pair(1024, 768)}) {
    ASSERT_TRUE(window.UseDesktopMode());
    ASSERT_NE(window.Create("scaled", "t", w, h, true, {}), nullptr);
    ASSERT_TRUE(window.CreateContext() && window.MakeCurrent());
    window.Show();
    pictureWidth = w;
    pictureHeight = h;
    if (window.ShowsPictureScaled()) break;
    window.MakeNoneCurrent();
    window.DeleteContext();
    window.DestroyWindow();
  }
  ASSERT_TRUE(window.ShowsPictureScaled());
  // This points at the fit in force, which is gone once the context is deleted below, so fit may
  // be used only before that.
  const plat::PictureFit* fit = plat::ScreenFit();
  ASSERT_NE(fit, nullptr);
  int screenWidth = 0, screenHeight = 0;
  window.DrawableSize(&screenWidth, &screenHeight);
  const plat::PictureFit expected = plat::FitPicture(pictureWidth, pictureHeight, screenWidth, screenHeight);
  EXPECT_EQ(std::tie(fit->x, fit->y, fit->width, fit->height),
            std::tie(expected.x, expected.y, expected.width, expected.height));
  int width = 0, height = 0;
  window.ClientSize(&width, &height);
  EXPECT_EQ(width, pictureWidth);
  EXPECT_EQ(height, pictureHeight);
  window.SwapBuffers();
  MSG m;
  // Drops what creating and showing the window queued, so that msgs[0] is the mouse move below.
  while (plat::PeekMessage(&m, true)) {
  }

  int middleX = 0, middleY = 0;
  // Goes from picture to screen so that the simulated move, which takes screen pixels, has to be
  // translated back to the same middle point.
  plat::PictureToScreen(*fit, pictureWidth / 2, pictureHeight / 2, &middleX, &middleY);
  plat::SimulateMouseMove(middleX, middleY);
  plat::SimulateMouseButton(1, true, fit->x, fit->y + fit->height - 1);  // the picture's first column, last row
  // The event carries the screen's size, yet the WM_SIZE it causes must name the picture's.
  plat::SimulateResize(screenWidth, screenHeight);
  plat::SimulateMinimize();
  plat::SimulateRestore();
  // Unlike the simulated events, a warp takes picture positions. Column 1000 exists in both
  // candidate pictures, as the narrower one is 1024 wide.
  plat::WarpPointer(1000, 100);
  std::vector<MSG> msgs;
  while (plat::PeekMessage(&m, true)) msgs.push_back(m);
  ASSERT_EQ(msgs.size(), 6u);
  EXPECT_EQ(msgs[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), pictureWidth / 2);
  EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), pictureHeight / 2);
  EXPECT_EQ(msgs[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(msgs[1].lParam), 0);
  EXPECT_EQ(GET_Y_LPARAM(msgs[1].lParam), pictureHeight - 1);
  // Index 2 is the resize and 4 the restore; 3 is the minimise between them.
  for (int i : {2, 4}) {
    EXPECT_EQ(msgs[i].message, WM_SIZE);
    EXPECT_EQ(LOWORD(msgs[i].lParam), pictureWidth);
    EXPECT_EQ(HIWORD(msgs[i].lParam), pictureHeight);
  }
  EXPECT_EQ(msgs[5].message, WM_MOUSEMOVE);  // the warp, seen where it was sent
  EXPECT_EQ(GET_X_LPARAM(msgs[5].lParam), 1000);
  EXPECT_EQ(GET_Y_LPARAM(msgs[5].lParam), 100);

  window.MakeNoneCurrent();
  window.DeleteContext();
  EXPECT_EQ(plat::ScreenFit(), nullptr);
  window.DestroyWindow();
  plat::UnregisterWindowClass("scaled");
}

// The fixture's window as a screen of 320 x 240 that shows a 200 x 240
// picture at x = 60, unscaled: bars at x < 60 and x >= 260.
class BarsBesideThePicture : public InputTranslation {
 protected:
  void SetUp() override {
    InputTranslation::SetUp();
    plat::SetScreenFit(plat::FitPicture(200, 240, 320, 240));
  }
  void TearDown() override {
    // The fit is shared by the whole process and would go on shifting positions in later tests.
    plat::ClearScreenFit();
    InputTranslation::TearDown();
  }
};

// A slipped hand in a bar does nothing: a press there goes nowhere with its
// release, and so do motion and the wheel; a button held from the picture
// follows the pointer to the picture's edge.
TEST_F(BarsBesideThePicture, PointerEventsInTheBarsGoNowhereUnlessAPressOnThePictureHolds) {
  // The steps run as one sequence, and each relies on what the earlier ones left: which buttons
  // are held, whether their press was taken, and where the pointer is. Adding or moving a row can
  // change what later rows should expect.
  enum Kind { Move, Down, Up, Wheel };
  constexpr WPARAM kLeft = MK_LBUTTON, kNone = 0;
  struct Step {
    Kind kind;
    // Positions are screen pixels. A move uses only x and y, and a wheel step uses none of these
    // four, since the wheel acts where the pointer last was.
    int button, x, y, clicks;
    UINT message;  // 0: nothing arrives
    // The expected position is the screen's less the 60-pixel bar, held to the picture: x = 100
    // gives 40, and x = 5 during a drag gives 0 instead of -55.
    int pictureX, pictureY;
    // A button pressed in a bar does not count here: when the left button's drag ends, the right
    // one is physically down but the message reports none.
    WPARAM held;  // the buttons the message says are down
  } steps[] = {
      {Down, 1, 20, 100, 1, 0, 0, 0, 0},  // a press in the left bar
      {Move, 0, 100, 100, 1, WM_MOUSEMOVE, 40, 100, kNone},
      {Up, 1, 100, 100, 1, 0, 0, 0, 0},                        // its release on the picture
      {Down, 1, 101, 100, 2, WM_LBUTTONDOWN, 41, 100, kLeft},  // the pair's first press went nowhere
      {Up, 1, 101, 100, 1, WM_LBUTTONUP, 41, 100, kNone},
      {Down, 1, 101, 100, 2, WM_LBUTTONDBLCLK, 41, 100, kLeft},
      {Up, 1, 101, 100, 1, WM_LBUTTONUP, 41, 100, kNone},
      {Move, 0, 300, 50, 1, 0, 0, 0, 0},  // the right bar
      {Wheel, 0, 0, 0, 1, 0, 0, 0, 0},
      {Down, 3, 300, 50, 1, 0, 0, 0, 0},
      {Up, 3, 300, 50, 1, 0, 0, 0, 0},
      {Move, 0, 259, 239, 1, WM_MOUSEMOVE, 199, 239, kNone},  // the picture's last pixel
      {Wheel, 0, 0, 0, 1, WM_MOUSEWHEEL, 199, 239, kNone},
      {Down, 1, 150, 120, 1, WM_LBUTTONDOWN, 90, 120, kLeft},  // a drag from the picture into a bar
      {Move, 0, 5, 130, 1, WM_MOUSEMOVE, 0, 130, kLeft},
      {Wheel, 0, 0, 0, 1, WM_MOUSEWHEEL, 0, 130, kLeft},
      {Down, 3, 5, 130, 1, 0, 0, 0, 0},  // still a press in the bar
      {Up, 1, 5, 140, 1, WM_LBUTTONUP, 0, 140, kNone},
      {Up, 3, 5, 140, 1, 0, 0, 0, 0},
      {Move, 0, 6, 140, 1, 0, 0, 0, 0},  // nothing holds it any more
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    if (s.kind == Move) plat::SimulateMouseMove(s.x, s.y);
    if (s.kind == Down || s.kind == Up) plat::SimulateMouseButton(s.button, s.kind == Down, s.x, s.y, s.clicks);
    if (s.kind == Wheel) plat::SimulateWheel(1);
    const std::vector<MSG> msgs = Drain();
    if (!s.message) {
      // The streamed front() is evaluated only when the check fails, which is when msgs has a
      // first element.
      EXPECT_TRUE(msgs.empty()) << msgs.front().message;
      continue;
    }
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, s.message);
    EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), s.pictureX);
    EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), s.pictureY);
    // The mask leaves out the wheel delta, which shares wParam with the button flags.
    EXPECT_EQ(msgs[0].wParam & (MK_LBUTTON | MK_RBUTTON), s.held);
  }
}

namespace {
// A nonzero result swallows the key. The code is tested first because lParam is taken as a pointer
// to the key's data only for HC_ACTION.
LRESULT SwallowF12(int code, WPARAM, LPARAM lParam) {
  return code == HC_ACTION && reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == VK_F12;
}
}  // namespace

TEST_F(InputTranslation, HookSwallowsBeforeTheMessageAndTheKeyState) {
  HHOOK hook = plat::SetWindowsHookEx(SwallowF12);
  ASSERT_NE(hook, nullptr);
  // There is room for one hook at a time, so a second one is refused while the first is in place.
  EXPECT_EQ(plat::SetWindowsHookEx(SwallowF12), nullptr);
  plat::SimulateKey(VK_F12, true);
  plat::SimulateKey(VK_F11, true);
  auto msgs = Drain();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].wParam, static_cast<WPARAM>(VK_F11));
  EXPECT_FALSE(plat::GetKeyState(VK_F12) & 0x8000);
  // A hook left in place would swallow F12 in later tests and make their own SetWindowsHookEx
  // fail.
  EXPECT_TRUE(plat::UnhookWindowsHookEx(hook));
}

// A key that moves the focus decides where the keys queued behind it go.
TEST_F(InputTranslation, KeysBehindAFocusChangeReachTheNewFocus) {
  HWND first = plat::CreateEditControl(hwnd_, false, 800);
  HWND second = plat::CreateEditControl(hwnd_, false, 800);
  plat::SetFocus(first);
  plat::SimulateKey(VK_TAB, true);
  plat::SimulateKey('T', true);
  plat::SimulateText("t");
  std::vector<MSG> msgs;
  MSG m;
  // Drain would read the three messages with the focus still on first. Here the focus moves as
  // soon as Tab is read, while 'T' and the text are still waiting.
  while (plat::PeekMessage(&m, true)) {
    msgs.push_back(m);
    if (m.message == WM_KEYDOWN && m.wParam == VK_TAB) plat::SetFocus(second);
  }
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0].hwnd, first);
  EXPECT_EQ(msgs[1].hwnd, second);
  EXPECT_EQ(msgs[2].message, WM_CHAR);
  EXPECT_EQ(msgs[2].hwnd, second);
}
