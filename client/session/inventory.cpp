#include "client/session/inventory.h"

#include "client/character/player_item.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"

namespace {

constexpr int kMaxStackPlusOne = 6;

gServerMsg& Hub() { return gServerMsg::GetInstance(); }

}  // namespace

int gInventory::SendItemMove(const gPlayerItem* item, const gPlayerItem* second) {
  for (const gPlayerItem* it : {item, second}) {
    if (!it) continue;
    gGameMsg::ItemMoveAsk move;
    move.handle = it->dwItemHandle;
    move.page = it->nPage;
    move.where = it->nWHERE;
    move.slotType = it->nSlotType;
    move.x = it->nX;
    move.y = it->nY;
    move.aux1 = it->nAux1;
    move.aux2 = it->nAux2;
    Hub().SendGameBody(gGameMsg::vp_itemmove_ask, gGameMsg::BuildItemMoveAsk(move));
  }
  return 1;
}

bool gInventory::Stackable(const gPlayerItem& held, const gPlayerItem& onto) {
  return onto.nKind == held.nKind && onto.dwItemIDX == held.dwItemIDX && onto.nKind >= 2 && onto.nKind <= 5 &&
         onto.nCount + held.nCount < kMaxStackPlusOne;
}

void gInventory::SendStackMerge(const gPlayerItem& onto, const gPlayerItem& held) {
  Hub().SendGameBody(gGameMsg::vp_bankitemmove_ask,
                     gGameMsg::BuildStackMergeAsk(onto.dwItemHandle, onto.nX, onto.nY, held.dwItemHandle));
}
