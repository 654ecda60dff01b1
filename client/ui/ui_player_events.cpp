#include "client/ui/ui_player_events.h"

#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_party.h"
#include "client/ui/ui_win_skill.h"
#include "client/ui/ui_win_vendor.h"

namespace {

template <typename Window>
bool OpenSite(Window* window, const gCharInst& keeper) {
  if (!window || window->IsShow()) return false;
  window->OpenAt(keeper);
  return true;
}

}  // namespace

gUIPlayerEvents& gUIPlayerEvents::GetInstance() {
  static gUIPlayerEvents events;
  return events;
}

void gUIPlayerEvents::ItemFreed(const gPlayerItem& item) { gUIWinInven::ForgetItem(&item); }

void gUIPlayerEvents::SkillFreed(const gSkillRecord& skill) {
  if (gUIWinSkill* window = gUIWinSkill::GetInstance()) window->ForgetSkill(&skill);
}

void gUIPlayerEvents::ItemUsed(gPlayerItem& item) {
  if (gUIWinInven* inventory = gUIWinInven::GetInstance()) inventory->UseItem(&item);
}

void gUIPlayerEvents::GoldChanged() {
  if (gUIWinInven::GetInstance()) gUIWinInven::PlaySound("ui_coin.ssx");
}

bool gUIPlayerEvents::VendorReached(const gCharInst& keeper) { return OpenSite(gUIWinVendor::GetInstance(), keeper); }

bool gUIPlayerEvents::BankerReached(const gCharInst& keeper) { return OpenSite(gUIWinBank::GetInstance(), keeper); }

bool gUIPlayerEvents::HasInventory() const { return gUIWinInven::GetInstance() != nullptr; }

int gUIPlayerEvents::FindFreeCell(int w, int h, int* column, int* row) const {
  const gUIWinInven* inventory = gUIWinInven::GetInstance();
  return inventory ? inventory->FindFreeCell(w, h, column, row) : 0;
}

std::string gUIPlayerEvents::PartyMemberName(std::int32_t handle) const {
  const gUIWinParty* party = gUIWinParty::GetInstance();
  if (!party || party->m_count == 0) return {};
  for (int row = 0; row < gUIWinParty::kRows; ++row)
    if (!party->RowFree(row) && static_cast<std::int32_t>(party->RowHandle(row)) == handle) return party->RowName(row);
  return {};
}
