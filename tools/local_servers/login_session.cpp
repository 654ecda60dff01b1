/*
 * Takes one client through the login server's steps: account, server group, server, character, and
 * then the address of the game server. Each step leaves its result in the session and later steps
 * test it, so a request that comes too early is turned down. OnMessage routes the requests, and
 * Tick sends the one answer that is delayed. Sessions enter themselves in Shared, through which a
 * new login finds and ends an older one of the same account.
 */
#include "tools/local_servers/login_session.h"

#include <algorithm>
#include <memory>

#include "client/core/crypt.h"
#include "client/net/protocol_login.h"
#include "tools/local_servers/game_session.h"
#include "tools/local_servers/sample_world.h"

namespace local_servers {
namespace {

using namespace gLoginMsg;

constexpr std::size_t kResultTextField = 100;
const char* const kGameServerAddress = "127.0.0.1";

// The password of a login request, deciphered with the account as the key;
// none when the cipher text is longer than its field.
std::optional<std::string> Password(const std::string& account, const gBodyReader& body) {
  const std::size_t length = body.U16(PlayerInAsk::kCipherLength);
  // The array below has room for kCipherMax bytes, so the client's length must be checked before
  // CopyTo uses it.
  if (length > PlayerInAsk::kCipherMax) return std::nullopt;
  unsigned char cipher[PlayerInAsk::kCipherMax];
  body.CopyTo(PlayerInAsk::kCipher, cipher, length);
  unsigned char* plain = nullptr;
  std::size_t plainLength = 0;
  gCrypt().Decrypt(account, cipher, length, &plain, &plainLength);
  // Decrypt leaves its buffer to the caller. It is owned before the string is built, so it is
  // freed even if that copy throws.
  const std::unique_ptr<unsigned char[]> owned(plain);
  return std::string(reinterpret_cast<const char*>(plain), plainLength);
}

}  // namespace

// Shared keeps a plain pointer to the session, so the destructor has to take it out again, and
// Shared must live longer than the session.
LoginSession::LoginSession(Shared& shared, Outbox& outbox) : shared_(shared), outbox_(outbox) {
  shared_.logins.push_back(this);
}

LoginSession::~LoginSession() { std::erase(shared_.logins, this); }

bool LoginSession::Selected(const std::string& name, std::uint16_t* serverId) const {
  // The empty test keeps an empty name from matching a session that has selected nothing. serverId
  // is written only on success.
  if (selected_.empty() || selected_ != name) return false;
  *serverId = selectedServer_;
  return true;
}

// The state is wiped before the connection closes: from here on Selected is false, Tick has
// nothing left to send, and requests that need an account are refused.
void LoginSession::End(const std::string& why) {
  account_.clear();
  kickAllowed_.clear();
  selected_.clear();
  gameServerDue_.reset();
  outbox_.Close(why);
}

void LoginSession::Note(const std::string& text) { shared_.log.Note(outbox_.Name(), text); }

void LoginSession::OnMessage(std::uint16_t id, const gBodyReader& body) {
  // These four work without a login, so they come before the account test. Everything below needs
  // a known id first and then an account; an unknown id is only logged.
  if (id == VP_PLAYERIN_ASK) return OnLogin(body);
  if (id == VP_DISCONNECTLOGIN_ASK) return OnDisconnectOther(body);
  if (id == VP_LOGOUT_ASK) return End("logout");
  if (id == VP_ALIVE_ASK) return;  // never answered
  if (!FindMessage(id, gMsgDir::ClientToLogin)) return Note("ignored unknown message " + std::to_string(id));
  if (account_.empty()) return Note("refused " + std::to_string(id) + ": not logged in");
  switch (id) {
    case VP_SELECTDBSERVER_ASK: return OnSelectGroup(body);
    case VP_SELECTMAPSERVER_ASK: return OnSelectServer(body.U16(0));
    case VP_CHARACTERLIST_ASK: return OnCharacterList(body);
    case VP_ADDCHARACTER_ASK: return OnAddCharacter(body);
    case VP_DELETECHARACTER_ASK: return OnDeleteCharacter(body);
    case VP_SELECTCHARACTER_ASK: return OnSelectCharacter(body);
    case VP_MOVESERVER_ASK: return OnMoveServer();
    default: return;
  }
}

void LoginSession::Tick(std::uint32_t nowMs) {
  // The signed difference keeps the order right across the clock's wrap: due at 5 and now
  // 4294967290 gives -11, so it waits; due at 4294967290 and now 5 gives 11, so it sends.
  if (!gameServerDue_ || static_cast<std::int32_t>(nowMs - *gameServerDue_) < 0) return;
  // Cleared before sending, so each request for a move is answered once.
  gameServerDue_.reset();
  SendGameServer();
}

void LoginSession::OnLogin(const gBodyReader& body) {
  const std::string account = body.Text(PlayerInAsk::kAccount, PlayerInAsk::kAccountField);
  const local_servers::Account* known = shared_.book.FindAccount(account);
  const std::optional<std::string> password = Password(account, body);
  // The account and the password are tested for presence before they are read. An unknown account,
  // an overlong cipher text and a wrong password all end in the same refusal, so the client cannot
  // tell them apart.
  const bool matched = known && password && *password == known->password;
  Note("login \"" + ServerLog::Printable(account) + "\": password " + (matched ? "matched" : "did not match"));
  if (!matched) return SendLoginResult(PlayerInRep::kRefused, "계정 또는 비밀번호가 틀렸습니다.", 0);
  if (shared_.LoggedIn(account, this)) {
    // The password was right but the account is in use. The account is remembered so that
    // OnDisconnectOther may end the other login; account_ is not set, so this attempt does not
    // count as a login.
    kickAllowed_ = account;
    return SendLoginResult(PlayerInRep::kAlreadyLoggedIn, "이미 접속중인 계정입니다.", known->grade);
  }
  account_ = account;
  kickAllowed_.clear();
  // A new login on the same connection starts over: the server choice, the selected character and
  // a waiting game server answer belong to the earlier one.
  serverChosen_ = false;
  selected_.clear();
  gameServerDue_.reset();
  SendLoginResult(PlayerInRep::kAccepted, "", known->grade);
  SendGroups();
}

// Ends another login only for the account whose password this session has just proved in OnLogin.
// The client must send its login again afterwards, as no account is set here.
void LoginSession::OnDisconnectOther(const gBodyReader& body) {
  const std::string account = body.Text(0, AccountAsk::kAccountField);
  if (account.empty() || account != kickAllowed_) return Note("refused to end another login: no password given");
  Note("ends the other login of \"" + ServerLog::Printable(account) + "\"");
  shared_.EndAccount(account, this, "ended by a new login of its account");
}

void LoginSession::SendLoginResult(std::uint32_t result, const std::string& text, std::uint8_t grade) {
  std::vector<std::uint8_t> b(PlayerInRep::kSize);
  gBodyWriter w(b.data(), b.size());
  w.U32(PlayerInRep::kResult, result);
  w.Text(PlayerInRep::kText, PlayerInRep::kTextField, text);
  w.U8(PlayerInRep::kAccountStatus, 0);
  w.U8(PlayerInRep::kAccountGrade, grade);
  outbox_.Send(VP_PLAYERIN_REP, b);
}

void LoginSession::SendGroups() {
  const std::vector<Group>& groups = shared_.book.Groups();
  // The body is sized for exactly the groups there are, after the fixed part. Record i starts at
  // kRecords + i * kRecordSize, so the second one begins one record size after the first.
  std::vector<std::uint8_t> b(DbServerListRep::kRecords + DbServerListRep::kRecordSize * groups.size());
  gBodyWriter w(b.data(), b.size());
  w.U16(DbServerListRep::kCount, static_cast<std::uint16_t>(groups.size()));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::size_t at = DbServerListRep::kRecords + i * DbServerListRep::kRecordSize;
    w.U16(at + DbServerListRep::kGroupId, groups[i].id);
    w.Text(at + DbServerListRep::kName, DbServerListRep::kNameField, groups[i].name);
    w.U8(at + DbServerListRep::kState, groups[i].state);
  }
  outbox_.Send(VP_DBSERVERLIST_REP, b);
}

// An unknown group, or one in state 0, is answered with a list of no servers and does not become
// the session's group.
void LoginSession::OnSelectGroup(const gBodyReader& body) {
  const Group* group = shared_.book.FindGroup(body.U16(0));
  std::vector<const Server*> servers;
  if (group && group->state != 0) {
    groupId_ = group->id;
    servers = shared_.book.ServersOf(group->id);
  }
  using R = MapServerListRep;
  std::vector<std::uint8_t> b(R::kRecords + R::kRecordSize * servers.size());
  gBodyWriter w(b.data(), b.size());
  w.U16(R::kCount, static_cast<std::uint16_t>(servers.size()));
  for (std::size_t i = 0; i < servers.size(); ++i) {
    const std::size_t at = R::kRecords + i * R::kRecordSize;
    w.U16(at + R::kServerId, servers[i]->id);
    w.Text(at + R::kName, R::kNameField, servers[i]->name);
    w.U16(at + R::kLoad, servers[i]->load);
    w.U8(at + R::kOpen, servers[i]->open);
    w.U8(at + R::kMinGrade, servers[i]->minGrade);
  }
  outbox_.Send(VP_MAPSERVERLIST_REP, b);
}

// The server must lie in the group chosen before, be open, have a load below full, and ask for no
// higher grade than the account has: a minimum of 2 refuses grade 1 and admits grade 2. Both
// records are looked up at each call, so the current book decides.
bool LoginSession::MayEnter(std::uint16_t serverId) const {
  const Server* server = shared_.book.FindServer(serverId);
  const local_servers::Account* account = shared_.book.FindAccount(account_);
  return server && account && server->groupId == groupId_ && server->open &&
         server->load < MapServerListRep::kFullLoad && server->minGrade <= account->grade;
}

void LoginSession::OnSelectServer(std::uint16_t serverId) {
  // A refusal is only logged; the client gets no answer, and an earlier choice stays in force.
  if (!MayEnter(serverId)) return Note("refused server " + std::to_string(serverId));
  serverId_ = serverId;
  serverChosen_ = true;
}

void LoginSession::OnCharacterList(const gBodyReader& body) {
  OnSelectServer(body.U16(0));
  // Since a refused server leaves the earlier choice standing, serverChosen_ alone is not enough.
  // Comparing the ids keeps the client from getting the characters of a server it did not ask for.
  if (!serverChosen_ || serverId_ != body.U16(0)) return;
  using R = CharacterListRep;
  std::vector<std::uint8_t> b(R::kSize);
  gBodyWriter w(b.data(), b.size());
  const std::vector<const Character*> list = shared_.book.CharactersOf(account_, serverId_);
  // The body has a fixed size with room for kMaxRecords, so further characters are left out and
  // the count matches what is written. Unused records stay zero.
  const std::size_t n = std::min(list.size(), R::kMaxRecords);
  w.U16(R::kCount, static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = R::kRecords + i * R::kRecordSize;
    w.U16(at + R::kSlot, list[i]->slot);
    w.Text(at + R::kName, R::kNameField, list[i]->name);
    w.U32(at + R::kClass, list[i]->classId);
  }
  outbox_.Send(VP_CHARACTERLIST_REP, b);
}

// The shared answer to creating, deleting and selecting a character: one byte for the result and a
// text of 100 bytes, 101 in all. On success the text is empty.
void LoginSession::SendResult(std::uint16_t id, bool ok, const std::string& text) {
  std::vector<std::uint8_t> b(1 + kResultTextField);
  gBodyWriter w(b.data(), b.size());
  w.U8(ResultRep::kOk, ok ? 1 : 0);
  w.Text(ResultRep::kText, kResultTextField, text);
  outbox_.Send(id, b);
}

void LoginSession::OnAddCharacter(const gBodyReader& body) {
  const std::string name = body.Text(AddCharacterAsk::kName, AddCharacterAsk::kNameField);
  // An empty string means success here; otherwise it is the reason shown to the client. Without a
  // chosen server the book is not touched.
  const std::string refusal = serverChosen_
                                  ? shared_.book.AddCharacter(account_, serverId_, body.U16(AddCharacterAsk::kSlot),
                                                              name, body.U16(AddCharacterAsk::kClass))
                                  : "서버를 먼저 선택하세요.";
  Note("create \"" + ServerLog::Printable(name) + "\": " + (refusal.empty() ? "done" : "refused") + " (bytes " +
       ServerLog::Bytes(name) + ")");
  SendResult(VP_ADDCHARACTER_REP, refusal.empty(), refusal);
}

void LoginSession::OnDeleteCharacter(const gBodyReader& body) {
  const std::string name = body.Text(0, 20);
  // The server test comes first, so without a choice nothing is looked up or deleted.
  const bool done = serverChosen_ && shared_.book.DeleteCharacter(account_, serverId_, name);
  Note("delete \"" + ServerLog::Printable(name) + "\": " + (done ? "done" : "refused"));
  SendResult(VP_DELETECHARACTER_REP, done, done ? "" : "캐릭터를 찾을 수 없습니다.");
}

void LoginSession::OnSelectCharacter(const gBodyReader& body) {
  const std::string name = body.Text(0, 21);
  if (!serverChosen_ || !shared_.book.FindCharacter(account_, serverId_, name))
    return SendResult(VP_SELECTCHARACTER_REP, false, "캐릭터를 찾을 수 없습니다.");
  selected_ = name;
  // Kept apart from serverId_, which a later server choice may change, while the selected
  // character stays tied to the server it was found on.
  selectedServer_ = serverId_;
  SendResult(VP_SELECTCHARACTER_REP, true, "");
  SendGameServer();
}

// Only sets the time, and Tick sends the answer once moveServerDelayMs has passed. Another request
// before then replaces the time, so the wait starts again and one answer follows.
void LoginSession::OnMoveServer() {
  if (selected_.empty()) return Note("refused a server move: no character selected");
  gameServerDue_ = shared_.clock.NowMs() + shared_.config.moveServerDelayMs;
}

// Used right after a selection and again for a server move. Both need a selected character,
// because the server code comes from selectedServer_.
void LoginSession::SendGameServer() {
  using R = GameServerRep;
  std::vector<std::uint8_t> b(R::kSize);
  gBodyWriter w(b.data(), b.size());
  w.Text(R::kAddress, R::kAddressField, kGameServerAddress);
  w.U16(R::kPort, shared_.config.gamePort);
  w.Text(R::kMapName, R::kMapNameField, shared_.config.mapName);
  w.U8(R::kOk, 1);
  w.U32(R::kServerCode, ServerCode(shared_.book, selectedServer_));
  outbox_.Send(VP_GAMESERVER_REP, b);
}

}  // namespace local_servers
