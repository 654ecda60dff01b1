// The inventory window's sounds and the server's item replies (164 to 167).

#include <memory>

#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_inven_rules.h"

namespace {

using inven_rules::Name;
using inven_rules::Player;

// Maps an item kind to the sound file played for it, or null for silence. Kinds 0 and 19 and
// negative kinds are silent, while kinds above 27 share one general sound: 30 gives "ui_get.ssx",
// -1 gives null.
const char* ItemSound(int kind) {
  switch (kind) {
    case 1: return "ui_coin.ssx";
    case 2:
    case 3:
    case 4: return "ui_potion.ssx";
    case 5:
    case 27: return "ui_scroll.ssx";
    case 6:
    case 7:
    case 23:
    case 24: return "ui_bow.ssx";
    case 8: return "ui_shield.ssx";
    case 9: return "ui_cap.ssx";
    case 10: return "ui_armor.ssx";
    case 11: return "ui_pants.ssx";
    case 12: return "ui_glove.ssx";
    case 13: return "ui_boots.ssx";
    case 14: return "ui_ring.ssx";
    case 15: return "ui_amulet.ssx";
    case 16:
    case 17:
    case 20: return "ui_sword.ssx";
    case 18: return "ui_book.ssx";
    case 21:
    case 22: return "ui_staff.ssx";
    case 25:
    case 26: return "ui_mace.ssx";
    case 0:
    case 19: return nullptr;
    default: return kind > 27 ? "ui_get.ssx" : nullptr;
  }
}

}  // namespace

void gUIWinInven::PlayItemSound(int kind) {
  if (const char* sound = ItemSound(kind)) PlaySound(sound);
}

void gUIWinInven::PlaySound(const char* file) { gSoundCtrl::GetInstance().Play(file, 0); }

// The name and kind are read before AddItem takes the record, because the move leaves copy null
// and the message and sound still need both.
int gUIWinInven::OnInventoryCreateRep(const gPlayerItem& item, LoginSocket&) {
  auto copy = std::make_unique<gPlayerItem>(item);
  const std::string name = Name(*copy);
  const int kind = copy->nKind;
  Player().AddItem(std::move(copy));
  gUtil::SystemMessage(0, "[%s]을 획득", name.c_str());
  PlayItemSound(kind);
  return 1;
}

int gUIWinInven::OnInventoryDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gGameMsg::InventoryDeleteRep rep(body, length);
  // An incomplete reply removes nothing but still returns 1, like a handled one.
  if (rep.Complete()) Player().RemoveItemByUID(rep.Handle());
  return 1;
}

int gUIWinInven::OnItemCountRep(const std::uint8_t* body, std::size_t length, LoginSocket&, int got) {
  const gGameMsg::ItemCountRep rep(body, length);
  if (!rep.Complete()) return 1;
  gPlayerItem* item = Player().FindItemByUID(rep.Handle());
  if (!item) return 1;
  // The wording compares the old count with the new one, so it must run before nCount is
  // overwritten. Going from 3 to 5 reads as gained; 5 to 3, or an unchanged count, reads as used.
  gUtil::SystemMessage(0, item->nCount < rep.Count() ? "[%s]을 획득" : "[%s]를 사용", Name(*item).c_str());
  item->nCount = rep.Count();
  item->dwPrice = rep.Price();
  // Follows the assignments above so that the refresh finds the record already updated.
  Player().RefreshPotionSlots();
  if (got) PlayItemSound(item->nKind);
  return 1;
}
