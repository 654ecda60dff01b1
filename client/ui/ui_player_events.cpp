/*
 * Turns events about the player into calls on the windows, the pointer's held state and the
 * session, and keeps no state itself. Windows are looked up at each event, and one that does not
 * exist is passed over. The window manager and the session are used without such a check.
 * ItemFreed and SkillFreed clear pointers kept elsewhere, so they have to come before the record's
 * memory is reused.
 */
#include "client/ui/ui_player_events.h"

#include "client/character/char_main_player.h"
#include "client/session/session.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_win_bank.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_party.h"
#include "client/ui/ui_win_trade.h"
#include "client/ui/ui_win_under.h"
#include "client/ui/ui_win_vendor.h"

namespace {

constexpr std::uint8_t kPartyChatColor[3] = {200, 200, 255};

// The site's window opens for the keeper unless the dealing is open
// already; the own character then stands.
template <typename Window>
void OpenSite(Window* window, gDealing dealing, const gCharInst& keeper) {
  // With no window or with the dealing already open, the character is not made to stand either.
  if (!window || gSession::GetInstance().DealingOpen(dealing)) return;
  window->OpenAt(keeper);
  gCharMainPlayer::GetInstance().StandAtKeeper();
}

}  // namespace

gUIPlayerEvents& gUIPlayerEvents::GetInstance() {
  static gUIPlayerEvents events;
  return events;
}

void gUIPlayerEvents::ItemFreed(const gPlayerItem& item) {
  // The loop takes each slot by reference, so that the assignment clears the bar's own pointer,
  // and it runs on after a match because several slots may point to the same item.
  if (gUIWinUnder* bar = gUIWinUnder::GetInstance())
    for (gPlayerItem*& potion : bar->m_potionItems)
      if (potion == &item) potion = nullptr;
  gUIHeld::GetInstance().Forget(item);
  // The session's inventory is told as well, whether or not the bar exists.
  gSession::GetInstance().Inventory().Forget(item);
}

void gUIPlayerEvents::SkillFreed(const gSkillRecord& skill) { gUIHeld::GetInstance().Forget(skill); }

void gUIPlayerEvents::ItemUsed(gPlayerItem& item) {
  if (gUIWinInven* inventory = gUIWinInven::GetInstance()) inventory->UseItem(&item);
}

void gUIPlayerEvents::GoldChanged() {
  // PlaySound needs no window object; the check keeps the coin silent until the inventory window
  // exists.
  if (gUIWinInven::GetInstance()) gUIWinInven::PlaySound("ui_coin.ssx");
}

void gUIPlayerEvents::VendorReached(const gCharInst& keeper) {
  // Vendor and bank share OpenSite and differ only in the window and the dealing that is tested.
  OpenSite(gUIWinVendor::GetInstance(), gDealing::kVendor, keeper);
}

void gUIPlayerEvents::BankerReached(const gCharInst& keeper) {
  OpenSite(gUIWinBank::GetInstance(), gDealing::kBank, keeper);
}

void gUIPlayerEvents::GroundItemReached(const gGroundItemRecord& record) {
  // The item on the pointer goes along with the record, and is null when nothing is held.
  gSession::GetInstance().Inventory().PickUp(record, gUIHeld::GetInstance().Item());
}

void gUIPlayerEvents::PartyInvitation(const std::string& inviter) {
  if (gUIWinParty* party = gUIWinParty::GetInstance()) party->AskInvitation(inviter);
}

void gUIPlayerEvents::PartyMembersChanged() {
  if (gUIWinParty* party = gUIWinParty::GetInstance()) party->RefreshMembers();
}

void gUIPlayerEvents::PartyChat(const std::string& name, const std::string& text) {
  // A message "hello" from Ann becomes "[Ann](파티): hello", in the pale blue of party chat.
  gUIWinCtrl::GetInstance().GetChatLines().AddLine("[" + name + "](파티): " + text, kPartyChatColor, 0);
}

void gUIPlayerEvents::ChatReceived(std::uint8_t kind, const std::string& name, const std::string& message) {
  gUIWinCtrl::GetInstance().AddChatLine(kind, name, message);
}

void gUIPlayerEvents::WhisperReceived(const std::string& sender, const std::string& message) {
  gUIWinCtrl::GetInstance().AddWhisperLine(sender, message);
}

void gUIPlayerEvents::ChatNotice(const std::string& text) { gUIWinCtrl::GetInstance().AddNotice(text); }

void gUIPlayerEvents::TradeRequested(std::uint32_t requester) {
  // The trade events share one pattern: each is forwarded to the trade window, and lost if there
  // is none at that moment.
  if (gUIWinTrade* trade = gUIWinTrade::GetInstance()) trade->OnTradeRequested(requester);
}

void gUIPlayerEvents::TradeStarted() {
  if (gUIWinTrade* trade = gUIWinTrade::GetInstance()) trade->OnTradeStarted();
}

void gUIPlayerEvents::TradeEnded() {
  if (gUIWinTrade* trade = gUIWinTrade::GetInstance()) trade->OnTradeEnded();
}

void gUIPlayerEvents::TradeCompleted() {
  if (gUIWinTrade* trade = gUIWinTrade::GetInstance()) trade->OnTradeCompleted();
}

void gUIPlayerEvents::TradePartnerConfirmed() {
  if (gUIWinTrade* trade = gUIWinTrade::GetInstance()) trade->OnPartnerConfirmed();
}

// Unlike GoldChanged, this plays without asking whether the inventory window exists.
void gUIPlayerEvents::ItemGot(int kind) { gUIWinInven::PlayItemSound(kind); }
