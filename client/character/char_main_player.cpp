#include "client/character/char_main_player.h"

#include <algorithm>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_skill.h"
#include "client/world/map_tile_prop.h"

namespace {
constexpr std::uint32_t kReturnAfterDeathMs = 3000;
}

gCharMainPlayer& gCharMainPlayer::GetInstance() {
  static gCharMainPlayer player;
  return player;
}

// Home: the status values of the base record that the windows show.
void gCharMainPlayer::SetPlayerBase(const BaseRecord& record) {
  m_base = record;
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  };
  m_class = record[4];
  m_strength = u16(6);
  m_dexterity = u16(8);
  m_intelligence = u16(10);
  m_luck = u16(12);
  m_level = u32(16);
  m_expLevelStart = u32(20);
  m_exp = u32(24);
  m_expNextLevel = u32(28);
  m_hp = u32(36);
  m_mp = u32(40);
  m_skillPoints = u32(44);
  m_statPoints = u32(48);
}

void gCharMainPlayer::ClearItems() {
  m_items.clear();
  gUIWinSkill* window = gUIWinSkill::GetInstance();
  for (const auto& skill : m_skills)
    if (window) window->ForgetSkill(skill.get());
  m_skills.clear();
}

void gCharMainPlayer::AddItem(std::unique_ptr<gPlayerItem> item) {
  if (item) m_items.push_back(std::move(item));
  RefreshPotionSlots();
}

void gCharMainPlayer::UseItemOfKind(int) {}
void gCharMainPlayer::RefreshPotionSlots() {}

void gCharMainPlayer::RequestMoveZone() {
  const gCharInst* own = GetCharInst();
  if (!own || frameClockMs - own->m_deathTime < kReturnAfterDeathMs) return;
  const std::uint8_t body[1] = {0};
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_movezone_ask, sizeof body, body);
}

void gCharMainPlayer::GetVisibleTileRect(gUtil::RectI& rect) const {
  const gMapTileProp& grid = gMapTileProp::GetInstance();
  int px = 0, pz = 0;
  if (const gCharInst* own = GetCharInst()) {
    gMapTileProp::GridIndex(own->m_pos.x, &px);
    gMapTileProp::GridIndex(own->m_pos.z, &pz);
  }
  auto clampTo = [](long long v, int size) { return static_cast<int>(std::clamp<long long>(v, 0, std::max(size - 1, 0))); };
  rect.left = clampTo(px - 14LL, grid.width);
  rect.right = clampTo(px + 22LL, grid.width);
  rect.top = clampTo(pz - 22LL, grid.height);
  rect.bottom = clampTo(pz + 14LL, grid.height);
}

void gCharMainPlayer::UpdateTurn() {
  gCharInst* own = GetCharInst();
  if (!own) return;
  const gCharInstAct act(own);
  if (act.IsStand() || act.IsWalk() || act.IsRun()) own->FacePoint(own->m_facingPoint);
}
