// The character manager's near lists: the characters and ground items near
// enough to the own character to update, pick and draw.

#include <algorithm>
#include <utility>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "client/world/view.h"

namespace {

// A frame longer than this, meaning fewer than five a second, switches both lists to their shorter
// reach.
constexpr float kNearFrameSeconds = 0.2f;
constexpr float kCharReachSq = 3240000.0f, kCharReachSlowSq = 1440000.0f;  // 1,800 and 1,200 units
constexpr float kItemReachSq = 2560000.0f, kItemReachSlowSq = 640000.0f;   // 1,600 and 800 units

// Left squared to spare the root; callers compare it with squared reaches, and sorting by it gives
// the same order as the distance itself.
float DistanceSq(const gVector3& a, float x, float y, float z) {
  const float dx = a.x - x, dy = a.y - y, dz = a.z - z;
  return dx * dx + dy * dy + dz * dz;
}

// Orders the entries by their key, nearest first; equal keys keep the
// table's (handle) order.
template <typename T>
void SortByKey(std::vector<std::pair<float, T*>>& keyed, std::vector<T*>& out, std::size_t keep) {
  // The sort comes before the cut, so the entries dropped are the ones farthest from the eye.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (keyed.size() > keep) keyed.resize(keep);
  for (const auto& [key, entry] : keyed) out.push_back(entry);
}

}  // namespace

void gCharCtrl::RefreshNear(int force) { RefreshNear(force, gView::GetInstance().GetCamera().eye); }

void gCharCtrl::RefreshNear(int force, const gVector3& eye) {
  if (gWinGL::GetInstance().GetState() != APP_GAME) ClearNear();
  // The countdown is tested before it is reduced: the call that takes it from 0.01 to below 0
  // still returns, and the next one rebuilds.
  if (!force && !(m_nearCountdown < 0)) {
    m_nearCountdown -= frameSeconds;
    return;
  }
  m_nearCountdown = kListInterval;
  BuildCharList(eye);
  BuildGroundItemList(eye);
}

void gCharCtrl::BuildCharList(const gVector3& eye) {
  m_nearChars.clear();
  // Reach is measured from the own character but order from the eye; without an own character the
  // list stays empty.
  const gCharInst* own = m_mainPlayer.GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kNearFrameSeconds ? kCharReachSq : kCharReachSlowSq;
  std::vector<std::pair<float, gCharInst*>> keyed;
  for (const auto& [handle, c] : m_chars) {
    // StepFrame moves the voices of listed characters only, so a voice out of reach is stopped
    // here rather than left behind at its last place.
    if (DistanceSq(own->m_pos, c->m_pos.x, c->m_pos.y, c->m_pos.z) < radiusSq)
      keyed.emplace_back(DistanceSq(eye, c->m_pos.x, c->m_pos.y, c->m_pos.z), c.get());
    else
      c->m_voice.Stop();
  }
  SortByKey(keyed, m_nearChars, kMaxListedChars);
}

void gCharCtrl::BuildGroundItemList(const gVector3& eye) {
  m_nearGroundItems.clear();
  const gCharInst* own = m_mainPlayer.GetCharInst();
  if (!own) return;
  const float radiusSq = frameSeconds <= kNearFrameSeconds ? kItemReachSq : kItemReachSlowSq;
  std::vector<std::pair<float, GroundItem*>> keyed;
  for (const auto& [handle, item] : m_groundItems) {
    // The reach test uses the record's little-endian x and z and ignores height (bytes 0x10, 0x27
    // give 10,000), while the sort key uses the item's placed position.
    const float wireX = static_cast<float>(item->record[14] | (item->record[15] << 8));
    const float wireZ = static_cast<float>(item->record[16] | (item->record[17] << 8));
    const float dx = own->m_pos.x - wireX, dz = own->m_pos.z - wireZ;
    if (dx * dx + dz * dz < radiusSq) keyed.emplace_back(DistanceSq(eye, item->x, item->y, item->z), item.get());
  }
  // Passing the full size as the limit means ground items are never cut.
  SortByKey(keyed, m_nearGroundItems, keyed.size());
}

void gCharCtrl::ClearNear() {
  m_nearChars.clear();
  m_nearGroundItems.clear();
}
