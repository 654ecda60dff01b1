/*
 * Tells whether a character stands within a range of the player's own by comparing squared
 * distances, so a range of 10 is passed as 100.
 */
#include "client/ui/ui_reach.h"

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"

namespace gUIReach {

bool Within(const gCharInst* other, float limitSq) {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  if (!own || !other) return false;
  const float dx = other->m_pos.x - own->m_pos.x;
  const float dy = other->m_pos.y - own->m_pos.y;
  const float dz = other->m_pos.z - own->m_pos.z;
  return dx * dx + dy * dy + dz * dz <= limitSq;
}

}  // namespace gUIReach
