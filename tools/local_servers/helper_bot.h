#pragma once
// The helper bot "도우미" of one game connection: a player standing by the
// start point that answers the player's whispers (161), whisper-target
// searches (207) and party requests (211, 213, 215, 217, 221), and invites
// the player (209) when a chat line holds "파티". It keeps the party of the
// two.

#include <cstdint>
#include <utility>
#include <vector>

#include "client/net/protocol.h"
#include "tools/local_servers/accounts.h"

namespace local_servers {

class HelperBot {
 public:
  using Reply = std::pair<std::uint16_t, std::vector<std::uint8_t>>;
  using Replies = std::vector<Reply>;

  // The answers to one message of the player; nothing for a message the bot
  // does not take part in.
  Replies OnMessage(std::uint16_t id, const gBodyReader& body, const Character& player);
  // The player said `line` in ordinary chat.
  Replies OnChatLine(const std::string& line, const Character& player);
  bool InParty() const { return inParty_; }

 private:
  Replies OnWhisper(const gBodyReader& body);
  Replies OnWhisperTarget(const gBodyReader& body);
  Replies OnInvite(const gBodyReader& body, const Character& player);
  Replies OnAnswer(const gBodyReader& body, const Character& player);
  Replies OnLeave(const gBodyReader& body, const Character& player);
  Replies OnPartyChat(const gBodyReader& body, const Character& player);

  bool inParty_ = false;
  bool invited_ = false;  // the bot's invitation waits for the player's answer
};

}  // namespace local_servers
