/*
 * Turns the text of an accounts file into an in-memory book and answers lookups on it. Parse takes
 * a line's first word to learn how many words to expect, splits the line again, and lets ParseLine
 * check and store the entry. References are checked against what is already stored, so an account
 * must precede its characters and a group its servers. Lookups return pointers into the book's own
 * vectors, which adding or deleting entries can invalidate. Characters from the file and from
 * AddCharacter both get their handle in Adopt.
 */
#include "tools/local_servers/accounts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"

namespace local_servers {
namespace {

// Counting '\r' as blank lets files with Windows line ends parse like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first `count` words of the line and what follows them, trimmed.
bool SplitWords(std::string_view line, std::size_t count, std::vector<std::string>& words, std::string& rest) {
  // For "group 3 1 Old  Town " and a count of 3, the words are group, 3 and 1, and the rest is
  // "Old  Town" with its inner blanks kept.
  std::size_t i = 0;
  words.clear();
  while (words.size() < count) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return false;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    words.emplace_back(line.substr(start, i - start));
  }
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  rest = std::string(line.substr(i, end - i));
  return true;
}

// Accepts a word only if all of it is a decimal number up to `max`: "12a", "-1" and, for a max of
// 255, "256" fail. `out` changes only on success, and `max` must fit in T or the cast would cut
// the value.
template <typename T>
bool Number(const std::string& word, T& out, unsigned max) {
  unsigned value = 0;
  const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || p != word.data() + word.size() || value > max) return false;
  out = static_cast<T>(value);
  return true;
}

// Code page 949 bytes of a UTF-8 name, cut to `max` bytes without splitting
// a two-byte character.
std::string FieldName(const std::string& utf8, std::size_t max) {
  const std::string text = plat::Utf8ToCp949(utf8);
  std::size_t n = 0;
  while (n < text.size()) {
    const std::size_t step = plat::Cp949CharLength(text, n);
    // With a max of 19 and ten two-byte characters, n is 18 after nine of them; 18 + 2 exceeds 19,
    // so 18 bytes are kept.
    if (n + step > max) break;
    n += step;
  }
  return text.substr(0, n);
}

// Words each kind of line has before its name (or in all, for "account").
std::size_t WordsOf(const std::string& kind) {
  // The counts include the kind word itself, and 0 marks an unknown kind, which Parse reports as
  // malformed.
  if (kind == "account") return 4;
  if (kind == "character") return 5;
  if (kind == "group") return 3;
  if (kind == "server") return 6;
  return 0;
}

}  // namespace

AccountBook AccountBook::Parse(std::string_view text, const Warn& warn) {
  AccountBook book;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // The `<=` works with `start = end + 1`: after a last line without a newline, start is one past
  // the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    std::vector<std::string> words;
    std::string rest;
    // A blank line has no first word and is skipped without a warning. A word is never empty, so
    // its first character can be read.
    if (!SplitWords(line, 1, words, rest) || words[0][0] == '#') continue;
    const std::size_t count = WordsOf(words[0]);
    // The order of the tests guarantees ParseLine as many words as its kind indexes.
    const bool ok = count && SplitWords(line, count, words, rest) && book.ParseLine(words, rest);
    if (!ok && warn) warn("accounts line " + std::to_string(lineNumber) + " skipped: malformed");
  }
  return book;
}

std::optional<AccountBook> AccountBook::Load(const std::string& path, const Warn& warn) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty book; only a file that cannot be opened gives nullopt.
  text << in.rdbuf();
  return Parse(text.str(), warn);
}

// Every check comes before the push_back, so a refused line leaves the book as it was.
bool AccountBook::ParseLine(const std::vector<std::string>& w, const std::string& rest) {
  const std::string& kind = w[0];
  if (kind == "account") {
    Account a;
    // Names are cut before they are compared, so two accounts that differ only after byte 19 count
    // as duplicates and the second line is refused.
    a.name = FieldName(w[1], kAccountMax);
    a.password = FieldName(w[2], kPasswordMax);
    if (!rest.empty() || a.name.empty() || a.password.empty() || !Number(w[3], a.grade, 255) || FindAccount(a.name))
      return false;
    accounts_.push_back(a);
    return true;
  }
  if (kind == "character") {
    Character c;
    c.account = FieldName(w[1], kAccountMax);
    c.name = FieldName(rest, kCharacterMax);
    // Number checks only the upper bound, hence the separate tests for 0. The server id is checked
    // for range alone, so character lines may stand before the server lines.
    if (!Number(w[2], c.serverId, 65535) || !Number(w[3], c.slot, kMaxSlots) || c.slot == 0 ||
        !Number(w[4], c.classId, 4) || c.classId == 0 || c.name.empty() || !FindAccount(c.account) || NameTaken(c.name))
      return false;
    for (const Character* other : CharactersOf(c.account, c.serverId))
      if (other->slot == c.slot) return false;
    Adopt(c);
    return true;
  }
  if (kind == "group") {
    Group g;
    g.name = FieldName(rest, kListNameMax);
    if (!Number(w[1], g.id, 65535) || !Number(w[2], g.state, 255) || g.name.empty() || FindGroup(g.id)) return false;
    groups_.push_back(g);
    return true;
  }
  // WordsOf lets only four kinds through, so "server" is what remains here. Server ids must be
  // unique across all groups, because FindServer searches by id alone.
  Server s;  // "server"
  s.name = FieldName(rest, kListNameMax);
  if (!Number(w[1], s.groupId, 65535) || !Number(w[2], s.id, 65535) || !Number(w[3], s.load, 100) ||
      !Number(w[4], s.open, 255) || !Number(w[5], s.minGrade, 255) || s.name.empty() || !FindGroup(s.groupId) ||
      FindServer(s.id))
    return false;
  servers_.push_back(s);
  return true;
}

const Account* AccountBook::FindAccount(const std::string& name) const {
  for (const Account& a : accounts_)
    if (a.name == name) return &a;
  return nullptr;
}

const Group* AccountBook::FindGroup(std::uint16_t id) const {
  for (const Group& g : groups_)
    if (g.id == id) return &g;
  return nullptr;
}

const Server* AccountBook::FindServer(std::uint16_t id) const {
  for (const Server& s : servers_)
    if (s.id == id) return &s;
  return nullptr;
}

std::vector<const Server*> AccountBook::ServersOf(std::uint16_t groupId) const {
  std::vector<const Server*> out;
  for (const Server& s : servers_)
    if (s.groupId == groupId) out.push_back(&s);
  return out;
}

int AccountBook::ServerIndex(std::uint16_t serverId) const {
  const Server* server = FindServer(serverId);
  if (!server) return -1;
  const std::vector<const Server*> list = ServersOf(server->groupId);
  // Comparing addresses works because both pointers lead into servers_. The search cannot miss, as
  // the list is built from this server's own group.
  return static_cast<int>(std::find(list.begin(), list.end(), server) - list.begin());
}

// The pointers hold until a character is added or deleted.
std::vector<const Character*> AccountBook::CharactersOf(const std::string& account, std::uint16_t serverId) const {
  std::vector<const Character*> out;
  for (const Character& c : characters_)
    if (c.account == account && c.serverId == serverId) out.push_back(&c);
  return out;
}

Character* AccountBook::FindCharacter(const std::string& account, std::uint16_t serverId, const std::string& name) {
  for (Character& c : characters_)
    if (c.account == account && c.serverId == serverId && c.name == name) return &c;
  return nullptr;
}

const Character* AccountBook::FindCharacter(const std::string& account, std::uint16_t serverId,
                                            const std::string& name) const {
  // The cast is sound because the other overload only reads, and the result becomes const again on
  // return.
  return const_cast<AccountBook*>(this)->FindCharacter(account, serverId, name);
}

bool AccountBook::NameTaken(const std::string& name) const {
  // Looks through all accounts and servers, so a character name exists once in the whole book.
  return std::any_of(characters_.begin(), characters_.end(), [&](const Character& c) { return c.name == name; });
}

void AccountBook::Adopt(Character c) {
  // The counter only moves forward, so a deleted character's handle is not given to the next one
  // created.
  c.handle = nextHandle_++;
  characters_.push_back(std::move(c));
}

// The checks run in order and the first that fails supplies the text. The name has to arrive as
// code page 949 bytes, since NameTaken compares it with names stored that way.
std::string AccountBook::AddCharacter(const std::string& account, std::uint16_t serverId, std::uint16_t slot,
                                      const std::string& name, std::uint32_t classId) {
  if (!FindAccount(account) || !FindServer(serverId)) return "서버를 먼저 선택하세요.";
  // Counts bytes: 16 hold sixteen one-byte or eight two-byte characters. This is tighter than the
  // 19 that a name from the file may have.
  if (name.empty() || name.size() > 16) return "아이디는 영문 16이하, 한글 8이하입니다.";
  if (classId < 1 || classId > 3) return "선택할 수 없는 직업입니다.";
  const std::vector<const Character*> mine = CharactersOf(account, serverId);
  if (slot < 1 || slot > kMaxSlots || mine.size() >= kMaxSlots) return "캐릭터를 더 만들 수 없습니다.";
  for (const Character* c : mine)
    if (c->slot == slot) return "캐릭터를 더 만들 수 없습니다.";
  if (NameTaken(name)) return "이미 사용중인 이름입니다.";
  // The values follow the field order of Character; the position stays 0 and Adopt fills in the
  // handle.
  Adopt(Character{account, serverId, slot, classId, name});
  return "";
}

bool AccountBook::DeleteCharacter(const std::string& account, std::uint16_t serverId, const std::string& name) {
  const auto it = std::find_if(characters_.begin(), characters_.end(), [&](const Character& c) {
    return c.account == account && c.serverId == serverId && c.name == name;
  });
  if (it == characters_.end()) return false;
  // Later characters move up one place, so pointers obtained earlier must not be used after this.
  // The name and the slot are free again.
  characters_.erase(it);
  return true;
}

}  // namespace local_servers
