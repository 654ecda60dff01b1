#pragma once
// The game windows' side of the events of the player's records and of the
// player's dealings: each event reaches the window (or the dealing) it
// concerns when that window exists.

#include "client/character/player_events.h"
#include "client/session/session_events.h"

class gUIPlayerEvents final : public gPlayerEvents, public gSessionEvents {
 public:
  // One for the process and without members: character and session keep
  // its address as their listener from app::WireSubsystems on, whether or
  // not the windows it hands the events to exist.
  static gUIPlayerEvents& GetInstance();

  // Every pointer to the record goes: the bottom bar's potion slot, the
  // pointer's item and the record's place among the dropped items.
  void ItemFreed(const gPlayerItem& item) override;
  // The pointer lets go of the skill.
  void SkillFreed(const gSkillRecord& skill) override;
  // The inventory uses the item.
  void ItemUsed(gPlayerItem& item) override;
  // The inventory plays the coin sound.
  void GoldChanged() override;
  // The window opens for the keeper unless the dealing is open already
  // (gSession::DealingOpen); then the own character stands.
  void VendorReached(const gCharInst& keeper) override;
  void BankerReached(const gCharInst& keeper) override;

  // The inventory grid picks the item up, leaving out the record on the
  // pointer.
  void GroundItemReached(const gGroundItemRecord& record) override;

  // The party window asks; it places its row buttons anew.
  void PartyInvitation(const std::string& inviter) override;
  void PartyMembersChanged() override;
  // "[name](파티): text" among the chat lines.
  void PartyChat(const std::string& name, const std::string& text) override;
  // The chat lines show them.
  void ChatReceived(std::uint8_t kind, const std::string& name, const std::string& message) override;
  void WhisperReceived(const std::string& sender, const std::string& message) override;
  void ChatNotice(const std::string& text) override;
  // The trade window answers, shows and hides.
  void TradeRequested(std::uint32_t requester) override;
  void TradeStarted() override;
  void TradeEnded() override;
  void TradeCompleted() override;
  void TradePartnerConfirmed() override;
  // The inventory's sound of the kind.
  void ItemGot(int kind) override;
};
