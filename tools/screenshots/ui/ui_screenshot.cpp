// Draws the interface's base pieces from a Data folder on a real GL context
// and writes one 800 x 600 PNG each into the output folder: the quest panel
// with its close button, buttons in their three states with captions, check
// boxes off and on, the chat and system lines, the loading screen, and the
// window manager's pass: the bottom bar with the HP window, a left and a
// right window, the pop-up dialog asking for a number, and the bar with its
// quick slots beside the skill window, the character window with its plus
// buttons and the HP window's bars on their way to their values; then the
// trade request and the trade with the helper, the bank, both vendor pages
// and the exit window.
//   ui_screenshot <Data folder> <output folder>

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/app/app_wiring.h"
#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "client/net/protocol.h"
#include "client/ui/ui_string_list.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_hp.h"
#include "client/ui/ui_win_loading.h"
#include "client/ui/ui_win_under.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tools/screenshots/png_writer/png_writer.h"
#include "tools/screenshots/ui/item_windows_shots.h"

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

// The sample skills of a mage: two on the bar (the first selected), one on
// the second tab, their icons from "ui/skill".
void GiveSkills() {
  struct Sample {
    std::uint16_t id;
    const char* icon;
    const char* name;
    std::uint16_t level;
    std::uint8_t slot, tab, type;
  } samples[] = {{21, "skill_firebolt.blk", "파이어 볼트", 3, 0, 0, 5},
                 {23, "skill_inferno.blk", "인페르노", 1, 1, 0, 5},
                 {31, "skill_teleport.blk", "순간이동", 2, 8, 0, 3},
                 {25, "skill_meditation.blk", "명상", 1, 8, 1, 0}};
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  gUIWinUnder& bar = *gUIWinUnder::GetInstance();
  for (const Sample& s : samples) {
    auto entry = std::make_unique<gCharSkill>();
    entry->skillId = s.id;
    entry->icon.Create("ui/skill", s.icon, "ui_button2.ssx");
    gCharCtrl::GetInstance().m_skills[s.id] = std::move(entry);
    auto record = std::make_unique<gSkillRecord>();
    gBodyWriter w(record->bytes.data(), record->bytes.size());
    w.U32(0, 5000u + s.id);
    w.U16(4, s.id);
    w.U16(6, s.level);
    w.U8(8, s.slot);
    w.U8(10, s.tab);
    w.Text(11, 51, s.name);
    w.U16(62, s.type);
    if (s.slot < 8) bar.m_quickSlots[s.slot] = record.get();
    player.m_skills.push_back(std::move(record));
  }
  bar.m_selectedSkill = bar.m_quickSlots[0];
  player.m_class = 2;
  player.m_valueBase44 = 2;
  player.m_statPoints = 3;
}

void DrawSkillWindow() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  windows.ToggleWindow("ui_skill.blk");
  DrawInterface();
}

// Drawn twice: the plus buttons show from the frame after the points.
void DrawCharacterWindow() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  windows.ToggleWindow("ui_character.blk");
  gCharMainPlayer& p = gCharMainPlayer::GetInstance();
  p.m_name = "마법사";
  p.m_level = 7;
  p.m_str = 12, p.m_dex = 10, p.m_int = 18, p.m_luck = 6;
  p.m_attackMin = 24, p.m_attackMax = 30;
  p.m_value151_10 = 30, p.m_value151_12 = -2, p.m_value151_16 = 36;
  p.m_value151_20 = 10, p.m_value151_22 = 11, p.m_value151_24 = 12, p.m_value151_26 = 13;
  DrawInterface();
  DrawInterface();
}

// Three 0.1 s frames after the map's title: both bars on their way.
void DrawHPMoving() {
  gUIWinCtrl& windows = gUIWinCtrl::GetInstance();
  windows.CloseSideWindows();
  gMapCtrl::GetInstance().SetTitle("초원");
  gUIWinHP::GetInstance()->OnMapTitle();
  frameSeconds = 0.1f;
  for (int i = 0; i < 3; ++i) DrawInterface();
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
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapCtrl::GetInstance().SetDataRoot(argv[1]);
  gWinGL::GetInstance().Resize(kWidth, kHeight);
  gDrawText::GetInstance().RecreateFonts();
  gTimer::ResetFrameTime();
  gMouse::GetInstance().SetClientSize(kWidth, kHeight);
  gUIWinCtrl::GetInstance().CreateWindows();
  GiveSkills();
  gCharInst own;
  own.m_pos = {1634, 0, 1587};
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  player.SetCharInst(&own);
  player.m_hp = 90, player.m_maxHp = 120, player.m_mp = 45, player.m_maxMp = 60;
  player.m_expLevelStart = 0, player.m_exp = 40, player.m_expNext = 100;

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
               {"dialog.png", DrawDialog},
               {"skill_window.png", DrawSkillWindow},
               {"character_window.png", DrawCharacterWindow},
               {"hp_moving.png", DrawHPMoving}};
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
  player.SetCharInst(nullptr);
  player.ClearItems();
  return 0;
}
