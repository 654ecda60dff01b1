/*
 * Works out the helper bot's answers to whispers, player searches and party messages and hands
 * them back as id and body pairs, in the order they are to be sent; it sends nothing itself. Two
 * flags hold the state between calls. A chat line sets invited_, the player's answer uses it up,
 * and inParty_ is set by either side's accepted invitation and cleared by a leave.
 */
#include "tools/local_servers/helper_bot.h"

#include <string>

#include "client/net/protocol_game.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers {
namespace {

using namespace gGameMsg;
namespace world = sample_world;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kName = 20;

// The body starts as zeros and `fill` writes only the fields that matter, so gaps and unused ends
// go out as zero.
template <typename Fill>
Bytes Body(std::size_t size, Fill fill) {
  Bytes b(size, 0);
  gBodyWriter w(b.data(), b.size());
  fill(w);
  return b;
}

}  // namespace

HelperBot::Replies HelperBot::OnMessage(std::uint16_t id, const gBodyReader& body, const Character& player) {
  switch (id) {
    case vp_whisper_ask: return OnWhisper(body);
    case vp_whispertarget_ask: return OnWhisperTarget(body);
    case VP_PARTYJOINREQ_ASK: return OnInvite(body, player);
    case VP_PARTYJOINANS_ASK: return OnAnswer(body, player);
    case VP_PARTYLEAVE_ASK: return OnLeave(body, player);
    case VP_PARTYLIST_ASK: return {{VP_PARTYLIST_REP, world::PartyList(player, inParty_)}};
    case VP_PARTYCHAT_ASK: return OnPartyChat(body, player);
    default: return {};
  }
}

HelperBot::Replies HelperBot::OnChatLine(const std::string& line, const Character& player) {
  // Inside a party the word is ignored. Outside one, each line holding it sends a new invitation,
  // even while an earlier one still waits.
  if (inParty_ || line.find("파티") == std::string::npos) return {};
  invited_ = true;
  // Two name fields of 20 bytes make up the 40: the inviter at 0, the invited at 20. OnInvite
  // reads the same layout from the player.
  return {{VP_PARTYJOINREQ_FOR, Body(40, [&](gBodyWriter& w) {
             w.Text(0, kName, world::HelperName());
             w.Text(20, kName, player.name);
           })}};
}

HelperBot::Replies HelperBot::OnWhisper(const gBodyReader& body) {
  if (body.Text(WhisperAsk::kTarget, kName) != world::HelperName()) return {};
  const std::string heard = body.Text(WhisperAsk::kText, WhisperAsk::kTextMax);
  return {{vp_whisper_rep, Body(140, [&](gBodyWriter& w) {
             w.Text(0, kName, world::HelperName());
             // The text may fill bytes 40 to 138, which leaves byte 139 of the 140 as the zero set
             // by Body.
             w.Chars(40, 99, "안녕하세요! \"" + heard + "\" 잘 들었어요.");
           })}};
}

// Unlike a whisper, a search is answered for any name, with the name repeated and a flag at byte
// 20 for found or not.
HelperBot::Replies HelperBot::OnWhisperTarget(const gBodyReader& body) {
  const std::string name = body.Text(0, kName);
  return {{vp_findplayer_rep, Body(21, [&](gBodyWriter& w) {
             w.Chars(0, kName, name);
             w.U8(20, world::IsSamplePlayer(name) ? 1 : 0);
           })}};
}

HelperBot::Replies HelperBot::OnInvite(const gBodyReader& body, const Character& player) {
  const std::string invited = body.Text(20, kName);
  const bool helper = invited == world::HelperName();
  // The name is tested first, so inviting someone else gives 2 even while the bot is in a party.
  // The answer goes out in all three cases; only 1 is followed by the party itself.
  const std::uint8_t result = !helper ? 2 : inParty_ ? 3 : 1;  // not found, already in a party, joins
  Replies out{{VP_PARTYJOINANS_FOR, Body(41, [&](gBodyWriter& w) {
                 w.Text(0, kName, player.name);
                 w.Chars(20, kName, invited);
                 w.U8(40, result);
               })}};
  if (result == 1) {
    inParty_ = true;
    out.push_back({VP_PARTYCREATE_REP, world::PartyCreate(player, false)});
  }
  return out;
}

HelperBot::Replies HelperBot::OnAnswer(const gBodyReader& body, const Character& player) {
  if (!invited_ || body.Text(0, kName) != world::HelperName()) return {};
  // The invitation is used up whether the answer is yes or no, so a repeated answer finds nothing
  // waiting.
  invited_ = false;
  // inParty_ can already be true here: the player may have invited the bot while the bot's own
  // invitation was waiting. Without this test the party would be created twice.
  if (body.U8(40) != 1 || inParty_) return {};
  inParty_ = true;
  return {{VP_PARTYCREATE_REP, world::PartyCreate(player, true)}};
}

// Whoever leaves, a party of two ends: the player's own leave, or the bot's
// followed by the dissolution.
HelperBot::Replies HelperBot::OnLeave(const gBodyReader& body, const Character& player) {
  const std::uint32_t handle = body.U32(4);
  // Only the two members can leave. Any other handle, or a leave without a party, gets no answer
  // and keeps the state.
  if (!inParty_ || (handle != player.handle && handle != world::kHelperHandle)) return {};
  inParty_ = false;
  Replies out{{VP_PARTYLEAVE_REP, Body(8, [&](gBodyWriter& w) {
                 w.U32(0, world::kPartyId);
                 w.U32(4, handle);
               })}};
  if (handle == world::kHelperHandle) out.push_back({VP_PARTYDESTROY_REP, {}});
  return out;
}

// The line comes back to the party with the player's name, its '!' at 26.
HelperBot::Replies HelperBot::OnPartyChat(const gBodyReader& body, const Character& player) {
  const std::string line = body.Text(PartyAsk::kChatText, PartyAsk::kChatTextMax);
  return {{VP_PARTYCHAT_REP, Body(PartyAsk::kChatSize, [&](gBodyWriter& w) {
             w.Text(0, kName, player.name);
             w.U32(PartyAsk::kChatParty, world::kPartyId);
             w.Chars(PartyAsk::kChatText, PartyAsk::kChatTextMax, line);
           })}};
}

}  // namespace local_servers
