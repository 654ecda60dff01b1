#include "client/app/app_shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/app/login_core.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/registry.h"
#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/net/server_msg.h"
#include "client/net/server_post.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/keyboard_input.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/system_info.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_data/sample_data.h"
#include "tools/ssx_writer/ssx_writer.h"
#include "updater/updater_names.h"

using testing_support::TempDir;

TEST(CommandLine, SwitchesJoinedOrSeparated) {
  struct {
    const char* line;
    const char* ip;
    int port;
  } cases[] = {
      {"-start -ip:10.0.0.5 -port:4000", "10.0.0.5", 4000},
      {"-start -ip 10.0.0.6 -port 4001", "10.0.0.6", 4001},
      {"-startX -port:12", "", 12},                 // "-start" inside a longer word counts
      {"x-start -ip:1.2.3.4 -port", "1.2.3.4", 0},  // a switch without a value keeps its default
      {"-start -IP:9.9.9.9 -Port:9", "", 0},        // switches are case-sensitive
      {"-start -port:abc", "", 0},
      // A port that is not a number of 1 to 65535 leaves the port as it was.
      {"-start -port:70000", "", 0},
      {"-start -port:65536", "", 0},
      {"-start -port:0", "", 0},
      {"-start -port:-1", "", 0},
      {"-start -port:12ab", "", 0},
      {"-start -port:+80 -ip:1.1.1.1", "1.1.1.1", 0},
      {"-start -port:65535", "", 65535},
      {"-start -port:1", "", 1},
  };
  for (auto c : cases) {
    gServerMsg& hub = gServerMsg::GetInstance();
    hub.SetLoginAddress("");
    hub.SetLoginPort(0);
    testing_support::LogLines log;
    EXPECT_EQ(gAppShell::GetInstance().ParseCommandLine(c.line), 1) << c.line;
    EXPECT_EQ(hub.LoginAddress(), c.ip) << c.line;
    EXPECT_EQ(hub.LoginPort(), c.port) << c.line;
    // A port switch that sets nothing says so; a port set, or none asked for, is quiet.
    const bool refused = std::strstr(c.line, "-port") && !c.port;
    EXPECT_EQ(log.Lines().size(), refused ? 1u : 0u) << c.line;
    if (refused && !log.Lines().empty()) {
      EXPECT_NE(log.Lines()[0].find("is not a port of 1 to 65535: the login port stays 0"), std::string::npos)
          << log.Lines()[0];
    }
  }
  gServerMsg::GetInstance().SetLoginPort(gServerMsg::kDefaultLoginPort);
}

// The updater beside it is taken, not started: under a display it would stay.
TEST(CommandLine, WithoutStartItHandsOverToTheUpdaterAndEnds) {
  std::vector<std::string> started;
  plat::SetProgramBesideHandler([&](const std::string& name, const std::vector<std::string>&) {
    started.push_back(name);
    return true;
  });
  EXPECT_EQ(gAppShell::GetInstance().ParseCommandLine("-ip:1.2.3.4"), 0);
  EXPECT_EQ(gAppShell::GetInstance().ParseCommandLine(""), 0);
  EXPECT_EQ(started, (std::vector<std::string>{updater_names::kUpdaterProgram, updater_names::kUpdaterProgram}));
}

TEST(CommandLine, AnOverlongLineIsCut) {
  std::string line = "-start " + std::string(1100, 'x') + " -port:77";
  EXPECT_EQ(gAppShell::GetInstance().ParseCommandLine(line.c_str()), 1);
  EXPECT_EQ(gServerMsg::GetInstance().LoginPort(), 2010);  // beyond the 1,024-byte copy: the default
}

TEST(DisplaySize, GraphicSetting) {
  struct {
    std::uint32_t graphic;
    int w, h;
  } cases[] = {{0, 640, 480}, {1, 800, 600}, {2, 1024, 768}, {3, 1280, 1024}, {4, 800, 600}, {0xFFFFFFFF, 800, 600}};
  for (auto c : cases) {
    int w = 0, h = 0;
    DisplaySizeForGraphic(c.graphic, &w, &h);
    EXPECT_EQ(w, c.w) << c.graphic;
    EXPECT_EQ(h, c.h) << c.graphic;
  }
}

TEST(Startup, OldGraphicsRuntimeIsRefused) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.caption + ":" + r.text);
    return IDOK;
  });
  plat::SetDirectXVersionProbe([] { return DWORD{0x700}; });
  TempDir dir;
  testing_support::UseSettingsIn(dir, false);
  EXPECT_EQ(gAppShell::GetInstance().Run(nullptr, nullptr, "-start", 1), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "ERROR:[E1150] 최신 버전의 다이렉트X 설치 필요 (8.0이상)");
  EXPECT_EQ(gWinGL::GetInstance().GetWindow(), nullptr);
}

TEST(Startup, SecondClientEndsSilently) {
  TempDir dir;
  testing_support::UseSettingsIn(dir, false);
  plat::InstanceLock running;
  ASSERT_TRUE(running.Acquire(kWindowClassName));
  int boxes = 0;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) { return ++boxes, IDOK; });
  EXPECT_EQ(gAppShell::GetInstance().Run(nullptr, nullptr, "-start", 1), 0);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(gWinGL::GetInstance().GetWindow(), nullptr);
}

// A whole run on the offscreen driver: settings during and after the run,
// the logo's last picture when the loop starts, and the shutdown on a
// window close. The logo waits on the fake clock.
TEST(Run, OpensTheWindowRunsTheLoopAndRestoresTheSettingsAtShutdown) {
  plat::FakeClock clock(1000);
  plat::SetClockSource(&clock);
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, true);
  testing_support::UseDataRootIn(dir);
  ASSERT_TRUE(sample_data::WriteSampleData(dir / "Data"));
  plat::SettingsStore store(path);
  store.SetDword("Graphic", 2);
  store.SetDword("BackMusic", 1);
  store.SetDword("EAX", 1);

  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  std::uint32_t firstPixel = 0xFFFFFFFF;
  std::optional<std::uint32_t> backMusicDuringRun, eaxDuringRun;
  int passes = 0;
  plat::AddMessagePump([&] {
    if (++passes != 3) return;
    backMusicDuringRun = store.QueryDword("BackMusic");
    eaxDuringRun = store.QueryDword("EAX");
    glReadBuffer(GL_FRONT);
    unsigned char p[4] = {1, 1, 1, 1};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    firstPixel = (p[0] << 16) | (p[1] << 8) | p[2];
    plat::PostMessage(app.GetWindow(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(shell.Run(nullptr, nullptr, "-start", 1), 0);
  EXPECT_EQ(app.GetWidth(), 1024);
  EXPECT_EQ(app.GetHeight(), 768);
  EXPECT_NE(firstPixel, 0xFFFFFFFFu);
  EXPECT_NE(firstPixel, 0u);  // the title picture, not the cleared frame
  EXPECT_EQ(backMusicDuringRun, 0u);
  EXPECT_EQ(eaxDuringRun, 0u);
  EXPECT_EQ(store.QueryDword("BackMusic"), 1u);
  EXPECT_EQ(store.QueryDword("EAX"), 1u);
  EXPECT_EQ(app.GetState(), APP_SHUTDOWN);
  EXPECT_EQ(app.GetWindow(), nullptr);
  EXPECT_EQ(CRegistry::GetInstance(), nullptr);

  store.SetDword("EAX", 5);
  app.KillGLWindow();  // a second shutdown does nothing
  EXPECT_EQ(store.QueryDword("EAX"), 5u);
  plat::SetClockSource(nullptr);
}

// The start's loading runs while the logo holds its picture, before the
// title: the game's windows are made, and nothing joins the process-wide
// texture list but the logo's two pictures, whose release compacts it. The
// login connection opens only after the title.
TEST(Startup, TheLogosHoldMakesTheWindowsAndLeavesTheTextureListToTheLogo) {
  struct HoldClock : plat::FakeClock {
    HoldClock() : plat::FakeClock(1000) {}
    void SleepMs(std::uint32_t ms) override {
      if (ms > 100) {  // the hold: the steps sleep 5 ms each
        windows = gUIWinCtrl::GetInstance().Windows().size();
        listed = gTexList::GetInstance().Count();
        connecting = gServerMsg::GetInstance().LoginConnection().GetSocket() != 0;
      }
      plat::FakeClock::SleepMs(ms);
    }
    std::size_t windows = 0;
    int listed = -1;
    bool connecting = true;
  } clock;
  plat::SetClockSource(&clock);
  TempDir dir;
  testing_support::UseSettingsIn(dir, false);
  testing_support::UseDataRootIn(dir);
  ASSERT_TRUE(sample_data::WriteSampleData(dir / "Data"));
  plat::UseLoopbackAudio(true);
  new CRegistry;
  ASSERT_EQ(gAppShell::GetInstance().CreateGLWindow(kWindowTitle, 800, 600, 32, 1), 1);
  EXPECT_GT(clock.windows, 0u);
  EXPECT_EQ(clock.listed, 2);
  EXPECT_FALSE(clock.connecting);
  EXPECT_NE(gServerMsg::GetInstance().LoginConnection().GetSocket(), 0);
  EXPECT_EQ(gUIWinCtrl::GetInstance().Windows().size(), clock.windows);  // not made again
  plat::SetClockSource(nullptr);
}

namespace {

// Starts the application on the offscreen driver without entering its loop.
class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetClockSource(&clock_);  // the logo's waits
    testing_support::UseSettingsIn(dir_, false);
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteSampleData(dir_ / "Data"));
    ASSERT_TRUE(ssx::Write(dir_ / "Data/Sound/ui_camera.ssx", ssx::Tone(22050, 2, 16, 0.5, 440, 0.5)));
    plat::UseLoopbackAudio(true);
    plat::SetWebAddressHandler([this](const std::string& address) {
      opened_.push_back(address);
      return true;
    });
    new CRegistry;
    ASSERT_EQ(gAppShell::GetInstance().CreateGLWindow(kWindowTitle, 800, 600, 32, 1), 1);
    MSG m;
    while (plat::PeekMessage(&m, true)) {
    }
  }
  void TearDown() override { plat::SetClockSource(nullptr); }
  plat::FakeClock clock_{1000};
  TempDir dir_;
  std::vector<std::string> opened_;
};

}  // namespace

TEST_F(Loop, OnePassHandlesOneMessageOrRunsOneFrame) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  std::vector<UINT> seen;
  shell.SetPreTranslateHook([&](const MSG& m) {
    seen.push_back(m.message);
    return 0;
  });
  plat::PostMessage(app.GetWindow(), WM_USER + 50, 0, 0);
  plat::PostMessage(app.GetWindow(), WM_USER + 51, 0, 0);
  EXPECT_TRUE(shell.LoopPass());
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 50});
  EXPECT_TRUE(shell.LoopPass());
  EXPECT_FALSE(shell.LoopPass());  // empty queue: a frame
  EXPECT_FALSE(shell.LoopPass());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Loop, ConsumedMessagesAreNotDispatched) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  shell.SetPreTranslateHook([](const MSG& m) { return m.message == WM_KEYDOWN ? 1 : 0; });
  plat::PostMessage(app.GetWindow(), WM_KEYDOWN, 'Q', 0);
  shell.LoopPass();
  EXPECT_EQ(shell.KeyStates()['Q'], 0u);
  plat::PostMessage(app.GetWindow(), WM_KEYUP, 'Q', 0);
  plat::PostMessage(app.GetWindow(), WM_SYSKEYUP, VK_MENU, 0);
  shell.LoopPass();
  shell.LoopPass();
  shell.SetPreTranslateHook(nullptr);
}

TEST_F(Loop, KeyStateTableFollowsPressAndRelease) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  plat::PostMessage(app.GetWindow(), WM_KEYDOWN, VK_LEFT, 0);
  shell.LoopPass();
  EXPECT_EQ(shell.KeyStates()[VK_LEFT], 1u);
  plat::PostMessage(app.GetWindow(), WM_KEYUP, VK_LEFT, 0);
  shell.LoopPass();
  EXPECT_EQ(shell.KeyStates()[VK_LEFT], 0u);
}

TEST_F(Loop, SystemKeyWhileF10OrF12IsHeldIsDropped) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  std::vector<WPARAM> reached;
  shell.SetPreTranslateHook([&](const MSG& m) {
    if (m.message == WM_SYSKEYDOWN) reached.push_back(m.wParam);
    return 0;
  });
  plat::SetKeyDown(VK_F12, true);
  plat::PostMessage(app.GetWindow(), WM_SYSKEYDOWN, 'X', 0);
  shell.LoopPass();
  plat::SetKeyDown(VK_F12, false);
  plat::PostMessage(app.GetWindow(), WM_SYSKEYDOWN, 'Y', 0);
  shell.LoopPass();
  EXPECT_EQ(reached, std::vector<WPARAM>{'Y'});
}

TEST_F(Loop, ZeroSizeIsStoredAsTen) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  plat::PostMessage(app.GetWindow(), WM_SIZE, SIZE_MINIMIZED, 0);
  shell.LoopPass();
  EXPECT_EQ(app.GetWidth(), 10);
  EXPECT_EQ(app.GetHeight(), 10);
}

TEST_F(Loop, WindowCloseShutsDownOnceAndLaterMessagesAreIgnored) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  plat::PostMessage(app.GetWindow(), WM_CLOSE, 0, 0);
  shell.LoopPass();
  EXPECT_EQ(app.IsRunning(), 0);
  EXPECT_EQ(app.GetState(), APP_SHUTDOWN);
  EXPECT_EQ(app.GetWindow(), nullptr);
  app.KillGLWindow();
  EXPECT_EQ(app.GetState(), APP_SHUTDOWN);
}

// The countdown's end shuts the game down inside the frame's update pass:
// the frame ends there, with no GL call left for a released context (debug
// builds would check the state cache against a GL that has none).
TEST_F(Loop, AFrameThatEndsTheGameAsksGLNothingAfterTheWindowsRelease) {
  gWinGL& app = gWinGL::GetInstance();
  gCharInst own;
  gCharMainPlayer::GetInstance().SetCharInst(&own);
  app.SetState(APP_GAME);
  gServerPost::GetInstance().Post(gServerPost::kQuitGame, nullptr, 0, 0);
  frameStartMs += 1;
  testing_support::LogLines log;
  gAppShell::GetInstance().Frame();
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  EXPECT_EQ(app.IsRunning(), 0);
  EXPECT_EQ(app.GetWindow(), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// Which rows of the window procedure hand a message on to the default one.
TEST_F(Loop, WindowProcedureRowsThatKeepMessagesFromTheDefaultProcedure) {
  gWinGL& app = gWinGL::GetInstance();
  std::vector<MSG> defaulted;
  plat::SetDefWindowProcObserver([&](const MSG& m) { defaulted.push_back(m); });
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    bool reachesDefault;
    LRESULT answer;
  } rows[] = {
      {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, false, 0},
      {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, false, 0},
      {"other system command", WM_SYSCOMMAND, 0xF100, true, 0},
      {"Alt release", WM_SYSKEYUP, VK_MENU, false, 1},
      {"left Alt release", WM_SYSKEYUP, VK_LMENU, false, 1},
      {"right Alt release", WM_SYSKEYUP, VK_RMENU, false, 1},
      {"left Windows key release", WM_SYSKEYUP, VK_LWIN, false, 1},
      {"right Windows key release", WM_SYSKEYUP, VK_RWIN, false, 1},
      {"menu key release", WM_SYSKEYUP, VK_APPS, false, 1},
      {"other system key release", WM_SYSKEYUP, 'A', true, 0},
      {"login socket notification", WM_USER + 1, 7, false, 0},
      {"game socket notification", WM_USER + 2, 8, false, 0},
      {"other user message", WM_USER + 3, 9, true, 0},
  };
  for (const auto& r : rows) {
    defaulted.clear();
    EXPECT_EQ(gAppShell::WndProc(app.GetWindow(), r.message, r.wParam, 0), r.answer) << r.what;
    EXPECT_EQ(defaulted.size(), r.reachesDefault ? 1u : 0u) << r.what;
  }
  plat::SetDefWindowProcObserver(nullptr);
}

// F11 through the window procedure: a screenshot beside the data root and
// the camera sound.
TEST_F(Loop, F11TakesAScreenshotAndPlaysTheCameraSound) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  gSound* camera = gSoundCtrl::GetInstance().FindSound("ui_camera.ssx");
  ASSERT_NE(camera, nullptr) << "interface sounds are loaded at start-up";
  EXPECT_EQ(camera->IsPlaying(), 0);
  EXPECT_EQ(gAppShell::WndProc(app.GetWindow(), WM_KEYDOWN, VK_F11, 0), 1);
  EXPECT_EQ(camera->IsPlaying(), 1);
  std::vector<std::string> shots;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "ScreenShot"))
    shots.push_back(e.path().filename().string());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rfind("ORLUNE_", 0), 0u) << shots[0];
  EXPECT_EQ(shell.KeyStates()[VK_F11], 1u);
}

// The shutdown opens the home page of the settings, once.
TEST_F(Loop, ShutdownOpensTheHomePage) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  plat::PostMessage(app.GetWindow(), WM_CLOSE, 0, 0);
  shell.LoopPass();
  EXPECT_EQ(opened_, std::vector<std::string>{updater_names::kDefaultHomePage});
  app.KillGLWindow();
  EXPECT_EQ(opened_.size(), 1u);
}

// A second start-up runs no step again (neither the login core's start nor
// the switch to the login screens), and a second shutdown finds nothing left.
TEST_F(Loop, ASecondStartUpOrShutdownIsHarmless) {
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  gLoginCore& login = gLoginCore::GetInstance();
  app.SetState(APP_GAME);
  login.SetState(gLoginCore::kServerGroups);
  EXPECT_EQ(shell.InitSubsystems(), 1);
  EXPECT_EQ(app.GetState(), APP_GAME);
  EXPECT_EQ(login.GetState(), gLoginCore::kServerGroups);

  shell.ShutdownSubsystems();
  shell.ShutdownSubsystems();
  EXPECT_TRUE(gSoundCtrl::GetInstance().GetSounds().empty());
  EXPECT_EQ(gTexList::GetInstance().Count(), 0);
}

// Debug builds log each GL error code a frame leaves, once, after it.
TEST_F(Loop, AFrameLogsTheGLErrorItLeavesOnce) {
#ifdef NDEBUG
  GTEST_SKIP() << "GL errors are gathered in debug builds only";
#endif
  gWinGL& app = gWinGL::GetInstance();
  gAppShell& shell = gAppShell::GetInstance();
  app.SetState(APP_NONE);  // a frame that only turns fog off
  testing_support::LogLines log;
  glEnable(0xFFFF);
  shell.Frame();
  shell.Frame();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"[gAppShell::Frame] GL error 0x0500"});
  app.SetState(APP_LOGIN);
}
