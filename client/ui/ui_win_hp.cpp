/*
 * Turns the main player's numbers into black quads over the unreached right part of each bar, and
 * into texts. Draw carries two eased lengths, m_hpShown and m_mpShown, from frame to frame through
 * StepLength; the experience bar keeps no such state and follows its ratio directly. OnMapTitle
 * zeroes both lengths, so after a new title the two bars start again from empty.
 */
#include "client/ui/ui_win_hp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/util.h"
#include "client/ui/ui_text_out.h"
#include "client/world/map_ctrl.h"

namespace {

const std::uint8_t kWhite[3] = {255, 255, 255};

// Darkens (left + reached, top) to (right, bottom).
void DarkenFrom(float left, float top, float right, float bottom, float reached) {
  glBegin(GL_QUADS);
  glVertex2f(left + reached, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glVertex2f(left + reached, bottom);
  glEnd();
}

std::string Pair(std::uint32_t value, std::uint32_t maximum) {
  char text[32];
  std::snprintf(text, sizeof text, "%i/%i", static_cast<int>(value), static_cast<int>(maximum));
  return text;
}

}  // namespace

template <>
gUIWinOfKind<gUIWinHP>* gUIWinOfKind<gUIWinHP>::s_first = nullptr;

gUIWinHP::gUIWinHP() : m_out(&gUITextOut::Renderer()) {}

void gUIWinHP::OnMapTitle() {
  m_hpShown = 0;
  m_mpShown = 0;
}

void gUIWinHP::ShowMapTitle() {
  if (gUIWinHP* hp = GetInstance()) hp->OnMapTitle();
}

const std::string& gUIWinHP::MapTitle() const { return gMapCtrl::GetInstance().GetTitle(); }

float gUIWinHP::StepLength(float length, std::uint32_t value, std::uint32_t maximum, float width, float seconds) {
  // A value of 30 out of 120 on a bar 125 wide gives a target of 31.25; the test for 0 keeps the
  // division defined.
  const float target = maximum ? width * static_cast<float>(value) / static_cast<float>(maximum) : 0;
  if (seconds > kJumpSeconds) {
    length = target;
  } else {
    // At 140 units per second a frame of 0.05 s moves the bar 7 units, and min or max stops it on
    // the target instead of beyond it.
    const float step = kEaseSpeed * seconds;
    length = length < target ? std::min(length + step, target) : std::max(length - step, target);
  }
  // A value above its maximum puts the target past the bar's end; the clamp keeps the dark quad
  // from starting right of the bar.
  return std::clamp(length, 0.0f, width);
}

double gUIWinHP::ExperienceRatio(std::uint32_t levelStart, std::uint32_t experience, std::uint32_t nextLevel) {
  // Both tests come before the unsigned subtractions, which would wrap round, and rule out a zero
  // divisor. With start 1000, experience 1500 and next 3000 the result is 500 / 2000 = 0.25.
  if (nextLevel <= levelStart || experience < levelStart) return 0;
  const double r = static_cast<double>(experience - levelStart) / static_cast<double>(nextLevel - levelStart);
  return std::clamp(r, 0.0, 1.0);
}

std::string gUIWinHP::MapLine(const std::string& title, float x, float z) {
  char tile[48];
  // A tile is 100 world units wide, so x = 1250 shows as column 12.
  std::snprintf(tile, sizeof tile, " [%i, %i]", gMath::TruncToInt(x * 0.01f), gMath::TruncToInt(z * 0.01f));
  return title + tile;
}

void gUIWinHP::Text(const std::string& text, float left, float top, float right, float bottom) {
  float box[4] = {left, top, right, bottom};
  m_out->AddText(text, box, kWhite, nullptr, 0, 0, 0);
}

void gUIWinHP::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  const float ox = m_x, oy = m_y;
  gGL::Disable(GL_TEXTURE_2D);
  glColor4f(0, 0, 0, 0.7f);

  const gCharInst* own = player.GetCharInst();
  Text(MapLine(MapTitle(), own ? own->m_pos.x : 0, own ? own->m_pos.z : 0), ox + 22, oy + 9, ox + 174, oy + 26);

  m_hpShown = StepLength(m_hpShown, player.m_hp, player.m_maxHp, kBarWidth, frameSeconds);
  DarkenFrom(ox + 16, oy + 38, ox + 141, oy + 46, m_hpShown);
  m_mpShown = StepLength(m_mpShown, player.m_mp, player.m_maxMp, kBarWidth, frameSeconds);
  DarkenFrom(ox + 16, oy + 48, ox + 141, oy + 56, m_mpShown);
  const double ratio = ExperienceRatio(player.m_expLevelStart, player.m_exp, player.m_expNext);
  // This bar is 124 wide, one less than the others: a ratio of 0.25 leaves 31 units bright and
  // darkens 93.
  DarkenFrom(ox + 16, oy + 64, ox + 140, oy + 67, static_cast<float>(ratio * 124));

  gGL::Enable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  Text(Pair(player.m_hp, player.m_maxHp), 143, 29, 255, 47);
  Text(Pair(player.m_mp, player.m_maxMp), 143, 44, 255, 62);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f%%", ratio * 100);
  Text(percent, 143, 59, 255, 77);
}
