// Draws the logo and the login screens from a Data folder through the login
// core on a real GL context, one 800 x 600 PNG each, into the output folder:
// the logo fading in and the title after it, the login panel fading in on
// its first visit and at full brightness on the second, the server groups
// and servers, character selection waiting for the game server, and
// character creation refusing a long name.
//   login_screenshot <Data folder> <output folder>

#include <GL/gl.h>

#include <cstdio>
#include <functional>
#include <string>

#include "client/app/app_wiring.h"
#include "client/app/input_router.h"
#include "client/app/login_core.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_login.h"
#include "client/world/map_ctrl.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "tests/support/gl_context.h"
#include "tools/screenshots/png_writer/png_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr std::uint32_t kFrameMs = 16;

testing_support::GLContext* g_gl = nullptr;
std::string g_out;

bool Save(const std::string& name) {
  const std::string path = g_out + "/" + name;
  if (!png_writer::WritePng(path, g_gl->ReadPixels(), kWidth, kHeight)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// The fake clock; on one chosen sleep of the logo it takes a picture.
class ShotClock : public plat::FakeClock {
 public:
  ShotClock() : plat::FakeClock(100000) {}
  void SleepMs(std::uint32_t ms) override {
    if (++sleeps_ == shotAt && onShot) onShot();
    plat::FakeClock::SleepMs(ms);
  }
  int shotAt = 0;
  std::function<void()> onShot;

 private:
  int sleeps_ = 0;
};

ShotClock g_clock;

gLoginCore& Login() { return gLoginCore::GetInstance(); }

// A message as the main loop hands it over: the login core looks first, then
// the window procedure (the mouse stores the pointer).
void Send(UINT message, int x, int y) {
  const MSG msg{gWinGL::GetInstance().GetWindow(), message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)),
                0};
  gInputRouter::GetInstance().WndProc(WM_MOUSEMOVE, 0, msg.lParam);
  Login().PreTransMsg(msg);
}

void Frame() {
  g_clock.Advance(kFrameMs);
  Login().Process();
  gTimer::UpdateFrameTime();
}

std::string Cp949(const char* text) { return text; }

void FillLists() {
  gLoginCore& l = Login();
  l.m_accountGrade = 1;
  l.m_groupNames = {Cp949("오르룬"), Cp949("점검중")};
  l.m_groupIds = {1, 2};
  l.m_groupStates = {1, 0};
  l.m_serverNames = {Cp949("바람의 들판"), Cp949("푸른 언덕"), Cp949("붉은 계곡"), Cp949("운영자 서버")};
  l.m_serverIds = {101, 102, 103, 104};
  l.m_serverLoads = {20, 70, 100, 10};
  l.m_serverOpen = {1, 1, 1, 1};
  l.m_serverMinGrades = {0, 0, 0, 5};
  l.m_serverCount = 4;

  using R = gLoginMsg::CharacterListRep;
  gLoginCore::CharacterList block{};
  gBodyWriter w(block.data(), block.size());
  const struct {
    std::uint16_t slot;
    const char* name;
    std::uint32_t classId;
  } characters[] = {{1, "용사", 1}, {2, "마법사", 2}, {4, "궁수", 3}};
  w.U16(R::kCount, 3);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t at = R::kRecords + k * R::kRecordSize;
    w.U16(at + R::kSlot, characters[k].slot);
    w.Text(at + R::kName, R::kNameField, characters[k].name);
    w.U32(at + R::kClass, characters[k].classId);
  }
  l.SetCharacterList(block);
}

bool ShotLogo() {
  // Step 100 of 128: the logo at colour 198 of 255.
  g_clock.shotAt = 100;
  bool ok = true;
  g_clock.onShot = [&ok] { ok = Save("logo_fading.png"); };
  Login().ShowLogo();
  return ok && Save("logo_title.png");
}

bool ShotLoginPanel() {
  gLoginCore& l = Login();
  l.Start();
  l.m_accountField.SetText("tester");
  l.m_passwordField.SetText("test1234");
  plat::SetFocus(l.m_passwordField.m_hWnd);
  Send(WM_MOUSEMOVE, 700, 540);  // over the ok button
  for (int i = 0; i < 3; ++i) Frame();
  if (!Save("login_first_visit.png")) return false;
  while (gLoginFadeLevel < 1.0f) Frame();
  l.ReleaseUI();
  l.Start();  // the second visit
  l.m_accountField.SetText("tester");
  Frame();
  return Save("login_second_visit.png");
}

bool ShotServers() {
  gLoginCore& l = Login();
  l.SetState(gLoginCore::kServers);
  l.m_selectedGroup = 0;
  l.m_selectedServer = 0;
  Send(WM_MOUSEMOVE, 540, 230);  // over the second server
  Frame();
  return Save("servers.png");
}

bool ShotCharacters() {
  gLoginCore& l = Login();
  l.SetState(gLoginCore::kCharacterSelect);
  l.m_selectedCard = 0;
  Send(WM_MOUSEMOVE, 300, 300);  // over the second card
  l.m_waitingForGameServer = 1;
  Send(WM_MOUSEMOVE, 400, 310);  // over the connecting box's button
  Frame();
  return Save("characters.png");
}

bool ShotCreate() {
  gLoginCore& l = Login();
  l.m_waitingForGameServer = 0;
  l.SetState(gLoginCore::kCharacterCreate);
  Send(WM_LBUTTONDOWN, 300, 300);  // the mage card
  Send(WM_LBUTTONUP, 300, 300);
  Send(WM_MOUSEMOVE, 130, 300);  // over the warrior card
  l.m_nameField.SetText(Cp949("가나다라마바사아자"));
  plat::SetFocus(l.m_nameField.m_hWnd);
  l.SendAddCharacter();  // 18 bytes: refused with the message
  Frame();
  return Save("create.png");
}

}  // namespace

int main(int argc, char** argv) {
  app::WireSubsystems();
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <Data folder> <output folder>\n", argv[0]);
    return 2;
  }
  app::WireSubsystems();
  testing_support::GLContext gl(kWidth, kHeight);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  g_gl = &gl;
  g_out = argv[2];
  plat::SetClockSource(&g_clock);
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(argv[1]);
  gWinGL& app = gWinGL::GetInstance();
  app.Resize(kWidth, kHeight);
  app.SetState(APP_LOGIN);
  gTimer::ResetFrameTime();
  gTexList::GetInstance().CreateDefault();
  gMouse::GetInstance().LoadCursors();
  FillLists();

  const bool ok = ShotLogo() && ShotLoginPanel() && ShotServers() && ShotCharacters() && ShotCreate();
  Login().ReleaseUI();
  return ok ? 0 : 1;
}
