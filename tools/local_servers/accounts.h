#pragma once
// The accounts file of the local servers: accounts with their plain test
// passwords, their characters, the server groups and the servers. One entry
// a line, words separated by blanks; the last field of a line with a name
// runs to the line's end:
//   account <name> <password> <grade>
//   character <account> <server id> <slot> <class> <name>
//   group <id> <state> <name>
//   server <group id> <server id> <load> <open> <minimum grade> <name>
// Lines that are empty or start with '#' are ignored. The file is UTF-8;
// names become code page 949 bytes, cut to the fields they travel in.
// Characters created and deleted by the client are kept in memory only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace local_servers {

struct Account {
  std::string name;
  std::string password;
  std::uint8_t grade = 0;
};

struct Character {
  std::string account;
  std::uint16_t serverId = 0;
  std::uint16_t slot = 0;     // 1 to 4
  std::uint32_t classId = 0;  // 1 warrior, 2 mage, 3 archer, 4 cleric
  std::string name;
  std::uint32_t handle = 0;    // given when it is read or created
  std::uint16_t x = 0, z = 0;  // last position in the world; 0 until it entered
};

struct Group {
  std::uint16_t id = 0;
  std::uint8_t state = 0;  // 0: cannot be chosen
  std::string name;
};

struct Server {
  std::uint16_t groupId = 0;
  std::uint16_t id = 0;
  std::uint16_t load = 0;  // 100 = full
  std::uint8_t open = 0;
  std::uint8_t minGrade = 0;
  std::string name;
};

// Field limits: the longest text that each name may keep.
constexpr std::size_t kAccountMax = 19;    // char[20] fields
constexpr std::size_t kPasswordMax = 16;   // what the client can encipher
constexpr std::size_t kCharacterMax = 19;  // char[20] in 32, 34 and 119
constexpr std::size_t kListNameMax = 49;   // char[50] in 19 and 23
constexpr std::size_t kMaxSlots = 4;

class AccountBook {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Reads the text of an accounts file; a malformed line is skipped and
  // reported through `warn` with its number.
  static AccountBook Parse(std::string_view text, const Warn& warn);
  // None when the file cannot be read.
  static std::optional<AccountBook> Load(const std::string& path, const Warn& warn);

  const std::vector<Group>& Groups() const { return groups_; }
  const Account* FindAccount(const std::string& name) const;
  const Group* FindGroup(std::uint16_t id) const;
  const Server* FindServer(std::uint16_t id) const;
  std::vector<const Server*> ServersOf(std::uint16_t groupId) const;
  // The server's place in its group's list (0 first), -1 when unknown.
  int ServerIndex(std::uint16_t serverId) const;

  // The account's characters on a server, in file and creation order.
  std::vector<const Character*> CharactersOf(const std::string& account, std::uint16_t serverId) const;
  Character* FindCharacter(const std::string& account, std::uint16_t serverId, const std::string& name);
  const Character* FindCharacter(const std::string& account, std::uint16_t serverId, const std::string& name) const;

  // Creates a character; an empty text on success, else the refusal shown
  // to the player.
  std::string AddCharacter(const std::string& account, std::uint16_t serverId, std::uint16_t slot,
                           const std::string& name, std::uint32_t classId);
  bool DeleteCharacter(const std::string& account, std::uint16_t serverId, const std::string& name);

 private:
  bool ParseLine(const std::vector<std::string>& words, const std::string& rest);
  bool NameTaken(const std::string& name) const;
  void Adopt(Character c);

  std::vector<Account> accounts_;
  std::vector<Character> characters_;
  std::vector<Group> groups_;
  std::vector<Server> servers_;
  std::uint32_t nextHandle_ = 1001;
};

}  // namespace local_servers
