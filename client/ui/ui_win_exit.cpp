/*
 * Offers the ways out of the world as text buttons built from one table. Create stores each
 * caption as its button's name, and OnLButtonUp uses that name to find the table row again. A row
 * with a countdown line posts the line at once and its leaving event with a delay, then the window
 * hides; Cancel's row only hides it.
 */
#include "client/ui/ui_win_exit.h"

#include <cstdio>
#include <memory>

#include "client/core/draw_text.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_post.h"
#include "client/session/session.h"

namespace {

constexpr std::uint32_t kLeaveDelayMs = 5000;
// Must match kLeaveDelayMs: 5,000 ms is announced as 5 seconds.
constexpr int kCountdownSeconds = 5;
constexpr const char* kCancel = "취소";

// The choices: caption, position, countdown line and the event that leaves.
struct Choice {
  const char* caption;
  int x, y;
  // Null marks the choice that posts nothing; otherwise a format with one %i for the seconds.
  const char* line;
  std::uint32_t event;
};
// Captions have to differ, since a click is matched to the first row with the same caption.
constexpr Choice kChoices[] = {
    {"서버선택", 340, 208, "%i초 후에 서버를 선택", gServerPost::kBackToServerSelect},
    {"캐릭터선택", 340, 245, "%i초 후에 캐릭터를 선택", gServerPost::kBackToCharacterSelect},
    {"게임종료", 340, 282, "%i초 후에 게임을 종료", gServerPost::kQuitGame},
    {kCancel, 340, 319, nullptr, 0},
};

}  // namespace

template <>
gUIWinOfKind<gUIWinExit>* gUIWinOfKind<gUIWinExit>::s_first = nullptr;

gUIWinExit::gUIWinExit() { Show(0); }

int gUIWinExit::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  for (const Choice& choice : kChoices) {
    auto button = std::make_unique<gUIButton>();
    button->Create("ui/main", "btn_string.blk", "ui_button2.ssx");
    button->m_name = choice.caption;
    button->m_x = static_cast<float>(choice.x);
    button->m_y = static_cast<float>(choice.y);
    m_buttons.push_back(std::move(button));
  }
  return 1;
}

void gUIWinExit::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  for (const auto& button : m_buttons) button->DrawCaption(button->m_name, nullptr);
  gUtil::RectF box = {338, 369, 463, 392};
  gDrawText& text = gDrawText::GetInstance();
  text.AddText(gSession::GetInstance().ServerName(), box, nullptr, nullptr, 1, gDrawText::FONT_NORMAL, 0);
  text.Flush();
}

void gUIWinExit::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  const gUIButton* button = GetButtonUnder(x, y);
  // A click beside the buttons leaves the window open.
  if (!button) return;
  gSoundCtrl::GetInstance().Play(button->m_sound, 0);
  for (const Choice& choice : kChoices) {
    if (button->m_name != choice.caption) continue;
    if (choice.line) {
      char line[64];
      // A line longer than 63 bytes would be cut to fit the buffer.
      std::snprintf(line, sizeof line, choice.line, kCountdownSeconds);
      const auto body = gGameMsg::BuildLogMsg(0, line);
      gServerPost& queue = gServerPost::GetInstance();
      queue.Post(gGameMsg::vp_logmsg_rep, body.data(), body.size(), 0);
      queue.Post(choice.event, nullptr, 0, kLeaveDelayMs);
    }
    Show(0);
    return;
  }
}
