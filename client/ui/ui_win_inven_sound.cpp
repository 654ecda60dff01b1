// The inventory window's sounds: each item kind's, and the interface's.

#include "client/core/sound_ctrl.h"
#include "client/ui/ui_win_inven.h"

namespace {

// Several kinds share one file, so a new kind needs its own case or it falls to the default: 28
// and above give "ui_get.ssx", and negative kinds give null. Kinds 0 and 19 are listed to be
// silent on purpose.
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

// A null name means the kind has no sound, so PlaySound is never reached with null from here.
void gUIWinInven::PlayItemSound(int kind) {
  if (const char* sound = ItemSound(kind)) PlaySound(sound);
}

void gUIWinInven::PlaySound(const char* file) { gSoundCtrl::GetInstance().Play(file, 0); }
