#include "client/character/draw_char.h"

#include <algorithm>
#include <utility>

#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"

namespace {

constexpr float kListSeconds = 1.5f;
constexpr float kSlowFrame = 0.2f;
constexpr float kCharRadiusSq = 3240000.0f, kSlowCharRadiusSq = 1440000.0f;
constexpr float kItemRadiusSq = 2560000.0f, kSlowItemRadiusSq = 640000.0f;

float DistanceSq(const gVector3& a, float x, float y, float z) {
  const float dx = a.x - x, dy = a.y - y, dz = a.z - z;
  return dx * dx + dy * dy + dz * dz;
}

// Orders the entries by their key, nearest first; equal keys keep the
// table's (handle) order.
template <typename T>
void SortByKey(std::vector<std::pair<float, T*>>& keyed, std::vector<T*>& out, std::size_t keep) {
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (keyed.size() > keep) keyed.resize(keep);
  for (const auto& [key, entry] : keyed) out.push_back(entry);
}

}  // namespace

gDrawChar& gDrawChar::GetInstance() {
  static gDrawChar renderer;
  return renderer;
}

void gDrawChar::RefreshDrawLists(int force) {
  if (gWinGL::GetInstance().GetState() != APP_GAME) ClearDrawLists();
  if (!force && !(m_listCountdown < 0)) {
    m_listCountdown -= frameSeconds;
    return;
  }
  m_listCountdown = kListSeconds;
  BuildCharList();
  BuildGroundItemList();
}

void gDrawChar::BuildCharList() {
  m_visibleChars.clear();
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kSlowFrame ? kCharRadiusSq : kSlowCharRadiusSq;
  const gVector3& eye = gCharMainPlayer::GetInstance().m_cameraEye;
  std::vector<std::pair<float, gCharInst*>> keyed;
  for (const auto& [handle, c] : gCharCtrl::GetInstance().m_chars) {
    if (DistanceSq(own->m_pos, c->m_pos.x, c->m_pos.y, c->m_pos.z) < radiusSq)
      keyed.emplace_back(DistanceSq(eye, c->m_pos.x, c->m_pos.y, c->m_pos.z), c.get());
    else
      c->m_voice.Stop();
  }
  SortByKey(keyed, m_visibleChars, kMaxListedChars);
}

void gDrawChar::BuildGroundItemList() {
  m_visibleGroundItems.clear();
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kSlowFrame ? kItemRadiusSq : kSlowItemRadiusSq;
  const gVector3& eye = gCharMainPlayer::GetInstance().m_cameraEye;
  std::vector<std::pair<float, gCharCtrl::GroundItem*>> keyed;
  for (const auto& [handle, item] : gCharCtrl::GetInstance().m_groundItems) {
    const float wireX = static_cast<float>(item->record[14] | (item->record[15] << 8));
    const float wireZ = static_cast<float>(item->record[16] | (item->record[17] << 8));
    const float dx = own->m_pos.x - wireX, dz = own->m_pos.z - wireZ;
    if (dx * dx + dz * dz < radiusSq) keyed.emplace_back(DistanceSq(eye, item->x, item->y, item->z), item.get());
  }
  SortByKey(keyed, m_visibleGroundItems, keyed.size());
}

void gDrawChar::ClearDrawLists() {
  m_visibleChars.clear();
  m_visibleGroundItems.clear();
}

void gDrawChar::Render() { RefreshDrawLists(0); }

void gDrawChar::DrawOverlay() {}
