#include "client/ui/ui_win_inven.h"

#include <GL/gl.h>

#include <iterator>
#include <memory>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_trade.h"

namespace {
gUIWinInven* g_instance = nullptr;
}

gUIWinInven::gUIWinInven() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinInven::~gUIWinInven() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinInven* gUIWinInven::GetInstance() { return g_instance; }

bool gUIWinInven::HoldsItem() { return g_instance && g_instance->m_heldItem; }

int gUIWinInven::UseItem(gPlayerItem*) { return 0; }

int gUIWinInven::DropHeldItem(WPARAM, int, int) {
  const gUIWinTrade* trade = gUIWinTrade::GetInstance();
  if (!m_heldItem || (trade && trade->IsShow())) return 0;
  // The drop request (message 176 with the handle) is sent once items exist.
  m_heldItem = nullptr;
  m_heldTemplate = nullptr;
  return 1;
}

// Home: the record joins the player's items; no line or sound yet.
int gUIWinInven::OnInventoryCreateRep(const gPlayerItem& item, LoginSocket&) {
  gCharMainPlayer::GetInstance().AddItem(std::make_unique<gPlayerItem>(item));
  return 1;
}

// Home: the record leaves the player's items and is freed (the pointer lets it go first).
int gUIWinInven::OnInventoryDeleteRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  if (length < 4) return 1;
  gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  const std::uint32_t handle = gBodyReader(body, length).U32(0);
  ForgetItem(player.FindItemByUID(handle));
  player.RemoveItemByUID(handle);
  return 1;
}

int gUIWinInven::OnItemCountRep(const std::uint8_t*, std::size_t, LoginSocket&, int got) {
  m_lastCountFlag = got;
  return 1;
}

// ---- Home: the shared item operations of the trade, bank and vendor windows.
namespace {

// Whether the item lies on the grid with a model, so that its cells count as taken.
bool TakesCells(const gPlayerItem& item) {
  if (item.nWHERE != ITEM_WHERE_GRID) return false;
  const gCharItem* t = gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item.dwItemIDX));
  return t && t->mesh && t->mesh->interfaceModel;
}

bool CellsFree(int c0, int r0, int w, int h) {
  for (const auto& item : gCharMainPlayer::GetInstance().m_items) {
    if (!TakesCells(*item)) continue;
    const int x = item->nX, y = item->nY;
    if (c0 < x + item->nWidth && x < c0 + w && r0 < y + item->nHeight && y < r0 + h) return false;
  }
  return true;
}

}  // namespace

void gUIWinInven::ForgetItem(const gPlayerItem* item) {
  if (g_instance && g_instance->m_heldItem == item) {
    g_instance->m_heldItem = nullptr;
    g_instance->m_heldTemplate = nullptr;
  }
}

void gUIWinInven::PlaySound(const char* file) {
  if (gFeatureFlags & FEATURE_SOUND) gSoundCtrl::GetInstance().Play(file, 0);
}

void gUIWinInven::PlayItemSound(int kind) {
  static const char* const kSounds[] = {nullptr,         "ui_coin.ssx",   "ui_potion.ssx", "ui_potion.ssx",
                                        "ui_potion.ssx", "ui_scroll.ssx", "ui_bow.ssx",    "ui_bow.ssx",
                                        "ui_shield.ssx", "ui_cap.ssx",    "ui_armor.ssx",  "ui_pants.ssx",
                                        "ui_glove.ssx",  "ui_boots.ssx",  "ui_ring.ssx",   "ui_amulet.ssx",
                                        "ui_sword.ssx",  "ui_sword.ssx",  "ui_book.ssx",   nullptr,
                                        "ui_sword.ssx",  "ui_staff.ssx",  "ui_staff.ssx",  "ui_bow.ssx",
                                        "ui_bow.ssx",    "ui_mace.ssx",   "ui_mace.ssx",   "ui_scroll.ssx"};
  if (kind < 0) return;
  const char* sound = kind < static_cast<int>(std::size(kSounds)) ? kSounds[kind] : "ui_get.ssx";
  if (sound) PlaySound(sound);
}

int gUIWinInven::FindFreeCell(int w, int h, int* column, int* row) const {
  for (int r = 0; r + h <= kRows; ++r)
    for (int c = 0; c + w <= kColumns; ++c)
      if (CellsFree(c, r, w, h)) {
        *column = c;
        *row = r;
        return 1;
      }
  return 0;
}

int gUIWinInven::SendItemMove(const gPlayerItem* item, const gPlayerItem* second) {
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
    const auto body = gGameMsg::BuildItemMoveAsk(move);
    gServerMsg::GetInstance().SendGame(gGameMsg::vp_itemmove_ask, static_cast<int>(body.size()), body.data());
  }
  return 1;
}

void gUIWinInven::DrawItemModel(const gPlayerItem*, const gCharItem* tmpl, const gCharItemModel*) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  if (tmpl && tmpl->mesh) tmpl->mesh->DrawInterfaceModel();
  glDisable(GL_DEPTH_TEST);
}

void gUIWinInven::DrawCellQuad(const gPlayerItem& item) {
  const float w = 20.0f * item.nWidth, h = 20.1f * item.nHeight;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, -300);
  glVertex3f(w, 0, -300);
  glVertex3f(w, h, -300);
  glVertex3f(0, h, -300);
  glEnd();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
