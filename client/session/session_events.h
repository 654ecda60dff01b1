#pragma once
// What the player's dealings tell the game windows: the questions the
// player must answer and the changes a window shows at once. ui registers
// its listener once, at start-up; without one every event does nothing, so
// the dealings run alone in their tests.

#include <cstdint>
#include <string>

class gSessionEvents {
 public:
  virtual ~gSessionEvents() = default;
  // The registered listener, else one that does nothing.
  static gSessionEvents& Get();
  // Null goes back to none.
  static void SetListener(gSessionEvents* listener);

  // ---- The party ----
  // A player invited the player into a party: ask whether to join.
  virtual void PartyInvitation(const std::string& /*inviter*/) {}
  // The members or the party itself changed.
  virtual void PartyMembersChanged() {}
  // A member's chat line (the name and the text as received).
  virtual void PartyChat(const std::string& /*name*/, const std::string& /*text*/) {}

  // ---- The trade ----
  // A player asks for a trade outside the quiet period (190): the answer
  // depends on the windows shown.
  virtual void TradeRequested(std::uint32_t /*requester*/) {}
  // The trade began (193), was cancelled or was completed (201).
  virtual void TradeStarted() {}
  virtual void TradeEnded() {}
  virtual void TradeCompleted() {}
  // The partner confirmed (199).
  virtual void TradePartnerConfirmed() {}

  // ---- The chat ----
  // A chat line of the server's chat kind (159), a whisper (161), and a
  // notice for the chat lines (the search's result, 207).
  virtual void ChatReceived(std::uint8_t /*kind*/, const std::string& /*name*/, const std::string& /*message*/) {}
  virtual void WhisperReceived(const std::string& /*sender*/, const std::string& /*message*/) {}
  virtual void ChatNotice(const std::string& /*text*/) {}

  // ---- The inventory ----
  // An item came or a stack grew (164, 166): the sound of its kind.
  virtual void ItemGot(int /*kind*/) {}
};
