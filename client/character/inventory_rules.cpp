/*
 * Decides whether the main player may equip or use an item, by checks that end in 0 at the first
 * unmet need.
 */
#include "client/character/inventory_rules.h"

#include <cstdint>

#include "client/character/char_inst.h"
#include "client/character/char_inst_act.h"
#include "client/character/char_item.h"
#include "client/character/char_main_player.h"
#include "client/character/char_mesh.h"
#include "client/character/player_item.h"

namespace {

// The mesh kinds of an archer's two launchers.
constexpr int kBowMesh = 12, kCrossbowMesh = 13;
// The ammunition kinds neither launcher takes: bolts for a bow, arrows for a crossbow.
constexpr int kBoltKind = 7, kArrowKind = 6;

}  // namespace

int gInventoryRules::CheckRequirements(const gPlayerItem& item) {
  const gCharMainPlayer& p = gCharMainPlayer::GetInstance();
  // A needed class of 0 suits every class.
  if (item.nNeedClass != 0 && item.nNeedClass != p.m_class) return 0;
  if (item.nNeedStr > p.m_str || item.nNeedDex > p.m_dex || item.nNeedInt > p.m_int || item.nNeedLuck > p.m_luck)
    return 0;
  if (item.nNeedLevel > p.m_level) return 0;
  gCharInst* own = p.GetCharInst();
  // Only the handle's low 16 bits count, as nNameIdx has no more: handle 0x00051234 matches
  // 0x1234. Without an own character a grade-13 item is refused.
  if (item.nGrade == 13 && (!own || item.nNameIdx != (static_cast<std::uint32_t>(own->m_handle) & 0xFFFF))) return 0;
  if (own && own->m_type == CT_PLAYER_ARCHER) {
    const gCharItem* first = nullptr;
    // Without a first weapon that has a mesh, the ammunition's kind is not checked.
    if (gCharInstAct(own).GetWeapons(&first, nullptr) > 0 && first && first->mesh) {
      if (first->mesh->kind == kBowMesh && item.nKind == kBoltKind) return 0;
      if (first->mesh->kind == kCrossbowMesh && item.nKind == kArrowKind) return 0;
    }
  }
  return 1;
}
