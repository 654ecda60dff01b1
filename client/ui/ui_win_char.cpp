/*
 * Shows the main player's status and asks the server to raise a base stat. Draw reads the player
 * anew each time and keeps no copy, so a change appears with the next frame. The plus buttons are
 * tied together by name: Create names them from one table, Draw finds them by that name to show or
 * hide them, and OnLButtonUp turns the name back into the stat number it sends.
 */
#include "client/ui/ui_win_char.h"

#include <cstdio>

#include "client/character/char_main_player.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_win_hp.h"

namespace {

// The plus buttons: name, stat number and position.
struct PlusRow {
  const char* name;
  std::uint8_t stat;
  float x, y;
};
// Each y matches the text row of its stat in Draw. Names must differ, since FindButton returns the
// first match, and no stat may be 0, which StatOf returns for other buttons.
constexpr PlusRow kPlus[] = {{"strong", 1, 91, 177}, {"dex", 2, 91, 225}, {"intel", 3, 91, 297}, {"luck", 4, 91, 345}};

std::string Int(long long value) { return std::to_string(value); }

}  // namespace

gUIWinChar::gUIWinChar() : m_out(&gUITextOut::Renderer()) {}

std::uint8_t gUIWinChar::StatOf(const std::string& name) {
  for (const PlusRow& row : kPlus)
    if (name == row.name) return row.stat;
  return 0;
}

int gUIWinChar::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  // The base Create has just set the position, so these offsets can only be added after it.
  close->m_x = m_x + 176;
  close->m_y = m_y + 3;
  m_buttons.push_back(std::move(close));
  for (const PlusRow& row : kPlus) {
    auto plus = std::make_unique<gUIButton>();
    plus->CreatePlus();
    plus->m_name = row.name;
    plus->m_x = m_x + row.x;
    plus->m_y = m_y + row.y;
    plus->m_visible = 0;
    m_buttons.push_back(std::move(plus));
  }
  return 1;
}

void gUIWinChar::Text(const std::string& text, int align, float left, float top, float right, float bottom) {
  float box[4] = {left, top, right, bottom};
  m_out->AddText(text, box, nullptr, nullptr, align, 0, 0);
}

void gUIWinChar::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  const gCharMainPlayer& p = gCharMainPlayer::GetInstance();
  for (const PlusRow& row : kPlus)
    if (gUIButton* plus = FindButton(row.name)) plus->m_visible = p.m_statPoints ? 1 : 0;

  char experience[32];
  std::snprintf(experience, sizeof experience, "%.2f %%",
                gUIWinHP::ExperienceRatio(p.m_expLevelStart, p.m_exp, p.m_expNext) * 100);
  char attack[48];
  // Two ints of at most 11 characters each, the separator and the final zero fit well within the
  // 48 bytes.
  std::snprintf(attack, sizeof attack, "%i ∼ %i", p.m_attackMin, p.m_attackMax);
  Text(p.m_name, 1, 46, 56, 150, 74);
  Text(Int(static_cast<int>(p.m_hp)), 2, 43, 87, 87, 105);
  Text(Int(static_cast<int>(p.m_mp)), 2, 142, 87, 188, 104);
  Text(Int(static_cast<int>(p.m_level)), 2, 42, 111, 72, 129);
  Text(experience, 2, 114, 111, 188, 129);
  Text(Int(static_cast<int>(p.m_statPoints)), 2, 75, 152, 109, 172);
  Text(Int(p.m_str), 2, 56, 177, 86, 195);
  Text(attack, 2, 98, 201, 188, 219);
  Text(Int(p.m_dex), 2, 56, 225, 86, 243);
  Text(Int(p.m_value151_10), 2, 98, 249, 188, 267);
  Text(Int(p.m_value151_12), 2, 98, 273, 188, 291);
  Text(Int(p.m_int), 2, 56, 297, 86, 315);
  Text(Int(p.m_value151_16), 2, 98, 321, 188, 340);
  Text(Int(p.m_luck), 2, 56, 345, 86, 363);
  Text(Int(p.m_value151_20), 2, 113, 388, 143, 407);
  Text(Int(p.m_value151_22), 2, 113, 412, 143, 431);
  Text(Int(p.m_value151_24), 2, 113, 436, 143, 455);
  Text(Int(p.m_value151_26), 2, 113, 460, 143, 479);
  // Draws the queued texts now, so that windows drawn later cover them.
  m_out->Flush();
}

void gUIWinChar::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  if (IsJustShown()) return;
  const gUIButton* button = GetButtonUnder(x, y);
  // GetButtonUnder also returns hidden buttons; without this test a plus button would still send
  // when no points are left.
  if (!button || !button->m_visible) return;
  const std::uint8_t stat = StatOf(button->m_name);
  if (!stat) return;
  const auto body = gGameMsg::BuildStatUpAsk(stat);
  // Only the request goes out; the player's stats and points are not changed here. The "dex"
  // button, for example, sends stat 2.
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_statup_ask, static_cast<int>(body.size()), body.data());
  gSoundCtrl::GetInstance().Play(button->m_sound, 0);
}
