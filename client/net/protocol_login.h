#pragma once
// The login server's messages (ids 10 to 40): ids, body layouts, builders
// of what the client sends and bounded readers of what it receives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/net/protocol.h"

namespace gLoginMsg {

enum : std::uint16_t {
  VP_PLAYERIN_ASK = 10,
  VP_PLAYERIN_REP = 11,
  VP_LOGOUT_ASK = 12,
  VP_DISCONNECTLOGIN_ASK = 14,
  VP_FATALMSG_REP = 15,
  VP_DBSERVERLIST_REP = 19,
  VP_SELECTDBSERVER_ASK = 20,
  VP_MAPSERVERLIST_REP = 23,
  VP_SELECTMAPSERVER_ASK = 24,
  VP_GAMESERVER_REP = 27,
  VP_CHARACTERLIST_ASK = 30,
  VP_CHARACTERLIST_REP = 31,
  VP_ADDCHARACTER_ASK = 32,
  VP_ADDCHARACTER_REP = 33,
  VP_DELETECHARACTER_ASK = 34,
  VP_DELETECHARACTER_REP = 35,
  VP_SELECTCHARACTER_ASK = 36,
  VP_SELECTCHARACTER_REP = 37,
  VP_MOVESERVER_ASK = 39,
  VP_ALIVE_ASK = 40,
};

// ---- Sent by the client ----

// 10: the login request.
struct PlayerInAsk {
  static constexpr std::size_t kSize = 68;
  static constexpr std::size_t kAccount = 0, kAccountField = 20;
  static constexpr std::size_t kCipherLength = 20;
  static constexpr std::size_t kCipher = 22, kCipherMax = 42;
  static constexpr std::size_t kTail = 64;  // u32 0
};
// None when the cipher text is longer than its 42 bytes.
std::optional<gBody<PlayerInAsk::kSize>> BuildPlayerInAsk(const std::string& account, const std::uint8_t* cipher,
                                                          std::size_t cipherLength);

// 12: two zero bytes.
gBody<2> BuildLogoutAsk();

// 14: end the other login of this account.
struct AccountAsk {
  static constexpr std::size_t kSize = 20, kAccount = 0, kAccountField = 20;
};
gBody<AccountAsk::kSize> BuildDisconnectLoginAsk(const std::string& account);

// 20, 24: a server group id or a server id.
gBody<2> BuildSelectDbServerAsk(std::uint16_t groupId);
gBody<2> BuildSelectMapServerAsk(std::uint16_t serverId);

// 30: u16 server id, 2 bytes 0.
gBody<4> BuildCharacterListAsk(std::uint16_t serverId);

// 32: create a character.
struct AddCharacterAsk {
  static constexpr std::size_t kSize = 24;
  static constexpr std::size_t kSlot = 0, kName = 2, kNameField = 20, kClass = 22;
};
gBody<AddCharacterAsk::kSize> BuildAddCharacterAsk(std::uint16_t slot, const std::string& name, std::uint16_t classId);

// 34: delete a character; 36: select one.
gBody<20> BuildDeleteCharacterAsk(const std::string& name);
gBody<21> BuildSelectCharacterAsk(const std::string& name);

// 39: the server code of game message 187; 40: the keep-alive time.
gBody<4> BuildMoveServerAsk(std::uint32_t serverCode);
gBody<4> BuildAliveAsk(std::uint32_t frameStartMs);

// ---- Received by the client ----

// 11: the answer to the login request.
class PlayerInRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = 110;
  static constexpr std::size_t kResult = 4, kText = 8, kTextField = 100, kAccountStatus = 108, kAccountGrade = 109;
  enum : std::uint32_t { kRefused = 0, kAccepted = 1, kAlreadyLoggedIn = 2 };
  static constexpr std::uint8_t kChatBanned = 11;

  using gBodyReader::gBodyReader;
  std::uint32_t Result() const { return U32(kResult); }
  std::string Message() const { return Text(kText, kTextField); }
  std::uint8_t AccountStatus() const { return U8(kAccountStatus); }
  std::uint8_t AccountGrade() const { return U8(kAccountGrade); }
};

// 15: a text shown as a fatal message.
class FatalMsgRep : public gBodyReader {
 public:
  using gBodyReader::gBodyReader;
  std::string Message() const { return Text(0); }
};

// 19: the server groups.
class DbServerListRep : public gBodyReader {
 public:
  static constexpr std::size_t kCount = 0, kRecords = 2, kRecordSize = 54;
  static constexpr std::size_t kGroupId = 0, kName = 2, kNameField = 50, kState = 52;
  struct Group {
    std::uint16_t groupId;
    std::string name;
    std::uint8_t state;
  };

  using gBodyReader::gBodyReader;
  std::uint16_t DeclaredCount() const { return U16(kCount); }
  std::size_t Count() const { return RecordCount(kRecords, kRecordSize, DeclaredCount()); }
  Group At(std::size_t i) const;
};

// 23: the servers of the chosen group.
class MapServerListRep : public gBodyReader {
 public:
  static constexpr std::size_t kCount = 0, kRecords = 2, kRecordSize = 56;
  static constexpr std::size_t kServerId = 0, kName = 2, kNameField = 50, kLoad = 52, kOpen = 54, kMinGrade = 55;
  static constexpr std::uint16_t kFullLoad = 100;
  struct Server {
    std::uint16_t serverId;
    std::string name;
    std::uint16_t load;
    std::uint8_t open;
    std::uint8_t minGrade;
  };

  using gBodyReader::gBodyReader;
  std::uint16_t DeclaredCount() const { return U16(kCount); }
  std::size_t Count() const { return RecordCount(kRecords, kRecordSize, DeclaredCount()); }
  Server At(std::size_t i) const;
};

// 27: the game server to connect to.
class GameServerRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = 128;
  static constexpr std::size_t kAddress = 0, kAddressField = 20, kPort = 20, kMapName = 22, kMapNameField = 100;
  static constexpr std::size_t kOk = 122, kServerCode = 124;

  using gBodyReader::gBodyReader;
  std::string Address() const { return Text(kAddress, kAddressField); }
  std::uint16_t Port() const { return U16(kPort); }
  std::string MapName() const { return Text(kMapName, kMapNameField); }
  std::uint8_t Ok() const { return U8(kOk); }
  std::uint32_t ServerCode() const { return U32(kServerCode); }
  // (code mod 10,000) / 100 - 1.
  int ServerIndex() const { return static_cast<int>((ServerCode() % 10000) / 100) - 1; }
};

// 31: the account's characters on the chosen server.
class CharacterListRep : public gBodyReader {
 public:
  static constexpr std::size_t kSize = 244;
  static constexpr std::size_t kCount = 0, kRecords = 4, kRecordSize = 60, kMaxRecords = 4;
  static constexpr std::size_t kSlot = 0, kName = 2, kNameField = 22, kClass = 24;
  struct Character {
    std::uint16_t slot;
    std::string name;
    std::uint32_t classId;  // 1 warrior, 2 mage, 3 archer, 4 cleric
  };

  using gBodyReader::gBodyReader;
  std::uint16_t DeclaredCount() const { return U16(kCount); }
  std::size_t Count() const;
  Character At(std::size_t i) const;
};

// 33, 35, 37: ok flag and the text shown when not ok.
class ResultRep : public gBodyReader {
 public:
  static constexpr std::size_t kOk = 0, kText = 1;

  using gBodyReader::gBodyReader;
  std::uint8_t Ok() const { return U8(kOk); }
  std::string Message() const { return Text(kText); }
};

}  // namespace gLoginMsg
