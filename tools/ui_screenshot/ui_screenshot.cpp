// Draws the interface's base pieces from a Data folder on a real GL context
// and writes one 800 x 600 PNG each into the output folder: the quest panel
// with its close button, buttons in their three states with captions, check
// boxes off and on, the chat and system lines, the loading screen, and the
// window manager's pass: the bottom bar with the HP window, a left and a
// right window, and the pop-up dialog asking for a number; then the trade
// request and the trade with the helper, the bank, both vendor pages and
// the exit window.
//   ui_screenshot <Data folder> <output folder>

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_string_list.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_loading.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tools/png_writer/png_writer.h"
#include "tools/ui_screenshot/item_windows_shots.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The window manager's pass: 2-D projection, blending, texturing, white.
void BeginPass(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gMouse::GetInstance().Set2DProjection();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
}

void Label(const std::string& text, float left, float top, float right, float bottom) {
  float box[4] = {left, top, right, bottom};
  gDrawText::GetInstance().AddText(text, box, nullptr, nullptr, 0, gDrawText::FONT_NORMAL, 0);
}

std::unique_ptr<gUIButton> PlacedButton(const std::string& file, float x, float y, int state) {
  auto button = std::make_unique<gUIButton>();
  button->Create("ui/main", file, "ui_button2.ssx");
  button->m_x = x;
  button->m_y = y;
  button->m_state = state;
  return button;
}

void DrawPanel() {
  BeginPass(0.18f, 0.3f, 0.22f);
  gUIWin quest;
  quest.Create("ui/main", "ui_quest.blk", 1, 1);
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  quest.Buttons().push_back(std::move(close));
  quest.SetPos(0, 0);
  quest.Buttons()[0]->m_x = 176;
  quest.Buttons()[0]->m_y = 3;
  quest.Draw();
  Label("닫기 단추는 (176, 3)", 220, 3, 420, 19);
  gDrawText::GetInstance().Flush();
}

// The exit window's text buttons in states 0, 1 and 2 with their captions
// coloured by state, beside the close and plus buttons in the same states.
void DrawButtons() {
  BeginPass(0.12f, 0.12f, 0.16f);
  const char* captions[] = {"서버선택", "캐릭터선택", "게임종료"};
  for (int state = 0; state < 3; ++state) {
    const float y = 208.0f + 37.0f * state;
    auto text = PlacedButton("btn_string.blk", 340, y, state);
    text->Draw();
    text->DrawCaption(captions[state], nullptr);
    PlacedButton("btn_close.blk", 480, y + 4, state)->Draw();
    PlacedButton("btn_plus.blk", 510, y + 5, state)->Draw();
    Label("상태 " + std::to_string(state), 230, y, 330, y + 24);
  }
  gDrawText::GetInstance().Flush();
}

// The option window's boxes: one left as created, one clicked on.
void DrawCheckBoxes() {
  BeginPass(0.12f, 0.12f, 0.16f);
  gUIButtonCheck off, on;
  off.Create("ui/main", "btn_check.blk", "ui_button7.ssx");
  on.Create("ui/main", "btn_check.blk", "ui_button7.ssx");
  off.m_x = on.m_x = 620;
  off.m_y = 70;
  on.m_y = 100;
  on.OnLButtonUp(0, 630, 110);
  off.Draw();
  on.Draw();
  Label("귓말 거부 (꺼짐)", 650, 70, 790, 90);
  Label("커뮤니티 거부 (켜짐)", 650, 100, 790, 120);
  gDrawText::GetInstance().Flush();
}

void DrawLines() {
  BeginPass(0.3f, 0.36f, 0.42f);
  gUIStringList chat, system;
  const std::uint8_t whisper[3] = {255, 160, 255}, party[3] = {120, 220, 255}, shout[3] = {255, 230, 120};
  chat.AddLine("용사: 안녕하세요, 같이 사냥하실 분?", nullptr, 0);
  chat.AddLine("[귓속말] 마법사: 잠시만 기다려 주세요", whisper, 0);
  chat.AddLine("[파티] 궁수: 북쪽 숲에서 만나요", party, 0);
  chat.AddLine("[외침] 성직자: 치료 필요하신 분 오세요!", shout, 0);
  chat.AddLine("아주 긴 대화 줄은 상자 폭 451에 다 들어가지 않으므로 렌더러가 끝을 말줄임표로 줄입니다", nullptr, 0);
  system.AddText("커뮤니티 거부 중 입니다.", 0);
  system.AddText("경험치 120 감소", 1);
  system.AddText("아이템을 획득하였습니다.", 2);
  system.AddText("도움말: I 키로 가방을 엽니다.", 3);
  chat.Draw(8, 20, 540, 0, 12000);
  system.Draw(8, 20, 280, 0, 12000);
}

void DrawLoading() {
  glClearColor(0, 0, 0, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gUIWinLoading loading;
  loading.Load("loading.blk", "ui/loading");
  loading.Draw("Now Loading : sample.map");
}

// The window manager's pass over a plain background, as the world would be.
void DrawInterface() {
  glClearColor(0.18f, 0.3f, 0.22f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gUIWinCtrl::GetInstance().Draw();
}

void DrawBarAndHP() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  windows.GetSystemLines().AddText("I 키로 가방을, C 키로 캐릭터 창을 엽니다.", 3);
  DrawInterface();
}

// C then I: the character window on the left hides the HP window.
void DrawSideWindows() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  windows.ToggleWindow("ui_character.blk");
  windows.ToggleWindow("ui_inventory.blk");
  DrawInterface();
}

void DrawDialog() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  gUIWinDlg& dlg = *gUIWinDlg::GetInstance();
  dlg.Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NUMBER, "거래할 금액을 입력하세요", "");
  dlg.NumberEdit().SetText("500");
  dlg.Show(1);
  DrawInterface();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <Data folder> <output folder>\n", argv[0]);
    return 2;
  }
  testing_support::GLContext gl(kWidth, kHeight);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(argv[1]);
  gWinGL::GetInstance().Resize(kWidth, kHeight);
  gDrawText::GetInstance().RecreateFonts();
  gTimer::ResetFrameTime();
  gMouse::GetInstance().SetClientSize(kWidth, kHeight);
  gUIWinCtrl::GetInstance().CreateWindows();

  const std::string out = argv[2];
  struct Shot {
    const char* name;
    void (*draw)();
  } shots[] = {{"panel.png", DrawPanel},
               {"buttons.png", DrawButtons},
               {"check_box.png", DrawCheckBoxes},
               {"lines.png", DrawLines},
               {"loading.png", DrawLoading},
               {"bar_and_hp.png", DrawBarAndHP},
               {"side_windows.png", DrawSideWindows},
               {"dialog.png", DrawDialog}};
  auto save = [&](const std::string& name) {
    const std::string path = out + "/" + name;
    if (!png_writer::WritePng(path, gl.ReadPixels(), kWidth, kHeight)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  };
  for (const Shot& shot : shots) {
    shot.draw();
    if (!save(shot.name)) return 1;
  }
  for (const auto& shot : ui_screenshot::ItemWindowShots(DrawInterface)) {
    shot.draw();
    if (!save(shot.name)) return 1;
  }
  gUIWinCtrl::GetInstance().DestroyWindows();
  return 0;
}
