/*
 * Lets the player flip three stored settings through check boxes and reports two of them to the
 * game server. The settings in g_regSetting are the only state: a click changes one there, and
 * SendGameOption then copies all three back into the check marks before sending. The code ties
 * box, label, setting and height together by one index from 0 to 2, so the tables must keep the
 * same order.
 */
#include "client/ui/ui_win_option.h"

#include <cstdint>
#include <memory>

#include "client/core/draw_text.h"
#include "client/core/registry.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_help.h"

namespace {

constexpr const char* kFolder = "ui/main";
constexpr int kBoxX = 620;
constexpr int kBoxY[3] = {70, 100, 130};
const char* const kCheckNames[3] = {"0", "1", "2"};
const char* const kLabels[3] = {"귓말 거부", "커뮤니티 거부", "도움말 닫기"};

// The settings of the check boxes "0", "1" and "2".
std::uint32_t* Setting(int index) {
  // The index is not checked; callers pass 0 to 2.
  std::uint32_t* const settings[3] = {&g_regSetting.Whisper, &g_regSetting.Community, &g_regSetting.AutoHelp};
  return settings[index];
}

int CheckState(int index) { return *Setting(index) ? 2 : 0; }

}  // namespace

int gUIWinOption::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = 778;
  close->m_y = 3;
  // The close button must stay first: SendGameOption expects the check boxes at positions 1 to 3
  // of m_buttons.
  m_buttons.push_back(std::move(close));
  // The box pictures live in m_boxes, outside m_buttons, and share their coordinates with the
  // check buttons made below.
  for (int i = 0; i < 3; ++i) {
    gUIButton& box = m_boxes[static_cast<std::size_t>(i)];
    box.Create(kFolder, "btn_box.blk", "");
    box.m_x = kBoxX;
    box.m_y = static_cast<float>(kBoxY[i]);
  }
  for (int i = 0; i < 3; ++i) {
    auto check = std::make_unique<gUIButtonCheck>();
    check->Create(kFolder, "btn_check.blk", "ui_button7.ssx");
    check->m_x = kBoxX;
    check->m_y = static_cast<float>(kBoxY[i]);
    check->m_name = kCheckNames[i];
    check->m_state = CheckState(i);
    m_buttons.push_back(std::move(check));
  }
  return 1;
}

void gUIWinOption::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  for (gUIButton& box : m_boxes) box.Draw();
  gDrawText& text = gDrawText::GetInstance();
  for (int i = 0; i < 3; ++i) {
    const float top = static_cast<float>(kBoxY[i]);
    float box[4] = {650, top, 750, top + 20};
    text.AddText(kLabels[i], box, nullptr, nullptr, 0, gDrawText::FONT_NORMAL, 0);
  }
  text.Flush();
}

void gUIWinOption::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  if (IsJustShown()) return;
  const gUIButton* b = GetButtonUnder(x, y);
  if (!b || !b->m_visible) return;
  for (int i = 0; i < 3; ++i) {
    if (b->m_name != kCheckNames[i]) continue;
    std::uint32_t& setting = *Setting(i);
    // Any nonzero value counts as on, so a stored 5 becomes 0 and the next click makes it 1.
    setting = setting ? 0 : 1;
    if (i == 2) {
      // The cast gives null if the window is absent or of another type; the setting is flipped all
      // the same.
      if (auto* help = dynamic_cast<gUIWinHelp*>(gUIWinCtrl::GetInstance().FindWindow("ui_help.blk"))) {
        if (setting)
          help->LoadAutoHelp();
        else
          help->StopAutoHelp();
      }
    }
  }
  // Comes after the flip, so the check marks and the message both carry the new value.
  SendGameOption();
}

void gUIWinOption::SendGameOption() {
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) + 1;
    // The bounds test lets this run before Create has filled the list; the message is still sent.
    if (at < m_buttons.size()) m_buttons[at]->m_state = CheckState(i);
  }
  const auto body = gGameMsg::BuildGameOptionAsk(g_regSetting.Whisper != 0, g_regSetting.Community != 0);
  gServerMsg::GetInstance().SendGame(gGameMsg::VP_GAMEOPTION_ASK, static_cast<int>(body.size()), body.data());
}
