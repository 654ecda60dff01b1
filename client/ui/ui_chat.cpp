// The window manager's chat line: what Enter does with the typed line, the
// slash and game-master commands, and the chat lines of what the session's
// chat heard from the game server.

#include <cstdint>
#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/registry.h"
#include "client/core/script_base.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/session.h"
#include "client/session/trade.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_trade.h"
#include "platform/message_queue.h"

namespace {

using namespace gGameMsg;

constexpr std::uint8_t kNoticeColor[3] = {200, 255, 200};
constexpr std::uint8_t kWhisperColor[3] = {255, 255, 128};

void FocusMainWindow() { plat::SetFocus(gWinGL::GetInstance().GetWindow()); }

// The length comes from the body's type, so it cannot disagree with the bytes sent.
template <std::size_t N>
void Send(std::uint16_t id, const gBody<N>& body) {
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(N), body.data());
}

// The own character's name and handle; empty and 0 outside the world.
std::string OwnName() {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  return own ? gTrade::PlayerName(*own) : std::string();
}
std::uint32_t OwnHandle() {
  const gCharInst* own = gCharMainPlayer::GetInstance().GetCharInst();
  return own ? static_cast<std::uint32_t>(own->m_handle) : 0;
}

// Every argument of the one parsed line, quotes removed, joined by blanks.
std::string JoinedArgs(const gScriptBase& parsed) {
  // Needs a parsed line to exist, which OnSlashCommand checks before calling. A name typed as two
  // words is put together again with one blank, however many stood between them.
  std::string joined;
  for (std::size_t i = 0; i < parsed.lines[0].args.size(); ++i) {
    if (i) joined += ' ';
    joined += parsed.GetString(0, static_cast<int>(i));
  }
  return joined;
}

const std::uint8_t* ChatColor(std::uint8_t kind) {
  static const std::uint8_t kKind2[3] = {255, 255, 128}, kKind3[3] = {255, 200, 128}, kKind4[3] = {128, 255, 255},
                            kOther[3] = {255, 255, 255};
  switch (kind) {
    case 2: return kKind2;
    case 3: return kKind3;
    case 4: return kKind4;
    default: return kOther;
  }
}

// The notice text of the raw line: after `words` words and the one blank,
// tab or line feed that ends the last, up to the first line break.
std::string NoticeText(const std::string& line, int words) {
  // Works on the raw line because parsing would lose the notice's own spacing and quotes. For
  // "/notice 5 Hello all" and 2 words, the loop steps past "/notice" and "5" and leaves "Hello
  // all".
  constexpr const char* kBreaks = " \t\n\r";
  std::size_t at = 0;
  for (int w = 0; w < words; ++w) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    at = line.find_first_of(kBreaks, at);
    if (at == std::string::npos) return {};
    if (line[at] == '\r') return {};
    // Skips just one separator, so further blanks before the text belong to the notice.
    ++at;
  }
  const std::string rest = line.substr(at);
  return rest.substr(0, rest.find_first_of("\n\r"));
}

// The game-master commands: the argument counts allowed (bit n: n
// arguments; from `orMore` on any count) and what each sends.
enum class GMKind {
  kSilenceOn,
  kSilenceOff,
  kDisconnect,
  kFind,
  kMove,
  kMoveMap,
  kTeleport,
  kSummon,
  kNoticeAll,
  kNotice
};
struct GMCommand {
  const char* name;
  const char* shortName;
  unsigned counts;
  std::size_t orMore;
  GMKind kind;
};
constexpr unsigned kOne = 1u << 1;
// The bits make the counts: /movemap has 2 | 8 = 10 and so takes one or three arguments. The
// notices have no bits and rely on orMore, as their text may be any number of words.
const GMCommand kGMCommands[] = {
    {"/silenton", "/sf", kOne, 0, GMKind::kSilenceOn},    {"/silentoff", "/so", kOne, 0, GMKind::kSilenceOff},
    {"/disconnect", "/ds", kOne, 0, GMKind::kDisconnect}, {"/find", "/f", kOne, 0, GMKind::kFind},
    {"/move", "/mv", 1u << 2, 0, GMKind::kMove},          {"/movemap", "/mm", kOne | 1u << 3, 0, GMKind::kMoveMap},
    {"/teleport", "/tp", kOne, 0, GMKind::kTeleport},     {"/summonplayer", nullptr, kOne, 0, GMKind::kSummon},
    {"/noticeall", "/na", 0, 1, GMKind::kNoticeAll},      {"/notice", "/n", 0, 2, GMKind::kNotice},
};

const GMCommand* FindGMCommand(const std::string& word, std::size_t argCount) {
  for (const GMCommand& c : kGMCommands) {
    // The null test has to come first, since comparing a string with a null pointer is undefined.
    if (word != c.name && (!c.shortName || word != c.shortName)) continue;
    // The bound keeps the shift within the width of the mask. For /movemap, 10 >> 3 is 1 and three
    // arguments pass; 10 >> 2 is 2, whose lowest bit is 0, so two do not.
    const bool counted = argCount < 32 && (c.counts >> argCount & 1u);
    return counted || (c.orMore && argCount >= c.orMore) ? &c : nullptr;
  }
  return nullptr;
}

void SendNotice(std::uint16_t map, const std::string& text) {
  if (!text.empty()) Send(vp_gm_notice_ask, BuildGMNoticeAsk(map, text));
}

gChat& Chat() { return gSession::GetInstance().Chat(); }

}  // namespace

const std::string& gUIWinCtrl::GetWhisperTarget() const { return Chat().WhisperTarget(); }

void gUIWinCtrl::AddNotice(const std::string& text) { m_chatLines.AddLine(text, kNoticeColor, 0); }

void gUIWinCtrl::OnChatEnter(int prefix) {
  const HWND edit = m_chatEdit.GetWindow();
  if (!edit) return;
  // Enter has two roles: without the focus it only opens the edit field, and with it the typed
  // line is handled.
  if (!m_chatEdit.HasFocus()) {
    plat::SetFocus(edit);
    static const char kPrefixes[] = {0, '~', '!', '@'};
    // Posting the character lets the edit field receive it as if typed: prefix 2 starts the line
    // with '!'. A prefix of 0 adds nothing.
    if (prefix >= 1 && prefix <= 3) plat::PostMessage(edit, WM_CHAR, static_cast<WPARAM>(kPrefixes[prefix]), 0);
    return;
  }
  const std::string line = m_chatEdit.GetText();
  if (line.empty()) return FocusMainWindow();
  // Stands before the line is examined, so a ban also stops slash commands and throws the text
  // away.
  if (gCharMainPlayer::GetInstance().m_chatBan) {
    m_chatLines.AddLine("채팅금지!", kNoticeColor, 1);
    m_chatEdit.SetText("");
    return FocusMainWindow();
  }
  // A false result leaves the text in the field, so the player can change it and try again; the
  // method that returned it has already dealt with the focus.
  if (HandleTypedLine(line)) FinishChatLine();
}

void gUIWinCtrl::FinishChatLine() {
  m_chatEdit.SetText("");
  FocusMainWindow();
}

// Returns whether the line is finished with. Prefixes count only when something follows them:
// "!hi" goes to the party, while a lone "!" leaves the switch and is sent as ordinary chat. The
// first character is read directly, so callers rule out an empty line.
bool gUIWinCtrl::HandleTypedLine(const std::string& line) {
  const bool more = line.size() > 1;
  switch (line[0]) {
    case '/':
      if (more) OnSlashCommand(line);
      return true;
    case '~':
      if (more) return SendWhisper(line);
      break;
    case '!':
      if (more) return SendPartyLine(line);
      break;
    case '@':
      if (more) return true;
      break;
    default: break;
  }
  SendChat(line);
  return true;
}

bool gUIWinCtrl::SendWhisper(const std::string& line) {
  const std::string& target = Chat().WhisperTarget();
  if (target.empty()) {
    AddNotice("귓말 대상을 먼저 지정하세요. (/귓말 [이름])");
    // The focus stays in the edit field here, unlike in the refusal below.
    return false;
  }
  if (!g_regSetting.Whisper) {
    AddNotice("귓속말 거부 중 입니다.");
    FocusMainWindow();
    return false;
  }
  // The leading '~' is cut off, whereas SendPartyLine hands on its line with the '!'.
  Send(vp_whisper_ask, BuildWhisperAsk(OwnName(), target, line.substr(1)));
  return true;
}

bool gUIWinCtrl::SendPartyLine(const std::string& line) {
  if (!g_regSetting.Community) {
    gUtil::SystemMessage(0, "%s", "커뮤니티 거부 중 입니다.");
    FocusMainWindow();
    return false;
  }
  gSession::GetInstance().Party().SendChat(line);
  return true;
}

void gUIWinCtrl::SendChat(const std::string& line) {
  Send(vp_chatmsg_ask, BuildChatMsgAsk(OwnHandle(), OwnName(), line));
}

void gUIWinCtrl::OnSlashCommand(const std::string& line) {
  if (line.empty()) return;
  gScriptBase parsed;
  parsed.Parse(line);
  // Everything below reads lines[0], so a text that parses into no line or several is dropped.
  if (parsed.lines.size() != 1) return;
  const std::string& command = parsed.lines[0].keyword;
  if (command == "/귓말") return SetWhisperTarget(JoinedArgs(parsed));
  if (command == "/거래") return RequestTrade(parsed);
  if (command == "/hango") return gCharMainPlayer::GetInstance().ReturnToStart();
  if (command == "/초대") return InviteToParty(JoinedArgs(parsed));
  // A word that matched nothing above is tried as a game-master command. The raw line goes along
  // because notices take their text from it.
  OnGMCommand(line, parsed);
}

void gUIWinCtrl::SetWhisperTarget(const std::string& name) {
  // Handled before the whisper setting is checked, so a target can be cleared even while whispers
  // are refused.
  if (name.empty()) {
    Chat().SetWhisperTarget("");
    return FocusMainWindow();
  }
  if (!g_regSetting.Whisper) {
    AddNotice("귓속말 거부 중 입니다.");
    return FocusMainWindow();
  }
  // The target is stored at once, without waiting for an answer from the server.
  Chat().SetWhisperTarget(name);
  AddNotice("플레이어[" + name + "]에게 귓말을 신청하였습니다.");
  Send(vp_whispertarget_ask, BuildWhisperTargetAsk(name));
}

void gUIWinCtrl::RequestTrade(const gScriptBase& parsed) {
  if (parsed.lines[0].args.size() != 1) return;
  const std::string name = parsed.GetString(0, 0);
  gCharInst* c = gCharCtrl::GetInstance().FindCharByName(name);
  if (!c || !c->m_playerRecord) return AddNotice("플레이어 [" + name + "]를 찾을 수 없습니다.");
  // Asking oneself, like asking someone out of range below, ends without a message.
  if (c == gCharMainPlayer::GetInstance().GetCharInst()) return;
  gUIWinTrade* trade = gUIWinTrade::GetInstance();
  if (!trade || !trade->IsPartnerInRange(c)) return;
  gTrade::Ask(*c);
}

void gUIWinCtrl::InviteToParty(const std::string& name) {
  if (name.empty()) return FocusMainWindow();
  if (!g_regSetting.Community) {
    gUtil::SystemMessage(0, "%s", "커뮤니티 거부 중 입니다.");
    return FocusMainWindow();
  }
  if (gSession::GetInstance().Party().SendJoinRequest(name))
    gUtil::SystemMessage(0, "플레이어'%s'에게 파티를 신청하였습니다.", name.c_str());
}

void gUIWinCtrl::OnGMCommand(const std::string& line, const gScriptBase& parsed) {
  // The player's flag is checked before any lookup, so for others a game-master word does nothing.
  if (!gCharMainPlayer::GetInstance().m_gameMaster || parsed.lines.size() != 1) return;
  const gScriptLine& words = parsed.lines[0];
  // The argument count is matched here, so a known command with a wrong count is ignored in the
  // same way as an unknown word.
  const GMCommand* command = FindGMCommand(words.keyword, words.args.size());
  if (!command) return;
  const std::string name = parsed.GetString(0, 0);
  const std::string own = OwnName();
  switch (command->kind) {
    case GMKind::kSilenceOn: return Send(vp_gm_silence_ask, BuildGMSilenceAsk(name, 1));
    case GMKind::kSilenceOff: return Send(vp_gm_silence_ask, BuildGMSilenceAsk(name, 0));
    case GMKind::kDisconnect: return Send(vp_gm_disconnect_ask, BuildGMNameAsk(name));
    case GMKind::kFind: return Send(vp_gm_find_ask, BuildGMNameAsk(name));
    // The two move commands name the own character, while the others with a name act on the player
    // given as the argument.
    case GMKind::kMove: return Send(vp_gm_move_ask, BuildGMMoveAsk(own, parsed.GetInt(0, 0), parsed.GetInt(0, 1)));
    case GMKind::kMoveMap:
      return Send(vp_gm_movemap_ask,
                  BuildGMMoveMapAsk(own, parsed.GetInt(0, 0), parsed.GetInt(0, 1), parsed.GetInt(0, 2)));
    case GMKind::kTeleport: return Send(vp_gm_teleport_ask, BuildGMNameAsk(name));
    case GMKind::kSummon: return Send(vp_gm_summon_ask, BuildGMNameAsk(name));
    // Map 0 stands for all maps here: "/noticeall Hi" sends 0 and "Hi", while "/notice 5 Hi" sends
    // 5 and "Hi". The word counts 1 and 2 skip the command and, for the latter, the map number.
    case GMKind::kNoticeAll: return SendNotice(0, NoticeText(line, 1));
    case GMKind::kNotice: return SendNotice(static_cast<std::uint16_t>(parsed.GetInt(0, 0)), NoticeText(line, 2));
  }
}

void gUIWinCtrl::AddChatLine(std::uint8_t kind, const std::string& name, const std::string& message) {
  m_chatLines.AddLine("[" + name + "] " + message, ChatColor(kind), 0);
}

void gUIWinCtrl::AddWhisperLine(const std::string& sender, const std::string& message) {
  m_chatLines.AddLine("[" + sender + "](귓말): " + message, kWhisperColor, 0);
}
