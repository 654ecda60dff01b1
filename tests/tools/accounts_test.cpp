/*
 * Checks the account book the local servers read from plain text: the text goes through
 * AccountBook::Parse, and lookups by name or number show what was kept, cut or left out. Parse
 * reports a bad line through a callback and goes on with the next. The last test changes a parsed
 * book through AddCharacter and DeleteCharacter, where slots and names must stay unique as well.
 */
#include "tools/local_servers/accounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace local_servers {
namespace {

TEST(AccountBookTest, MalformedLinesAreSkippedAndReportedWithTheirNumbers) {
  const char* text =
      "# comment\n"
      "account hero pw 1\n"
      "account hero again 2\n"      // 3: the account exists
      "account broken pw\n"         // 4: no grade
      "account spare pw 1 extra\n"  // 5: a word too many
      "group 1 1 Main group\n"
      "group x 1 Bad\n"  // 7: not a number
      "server 1 11 50 1 0 First server\r\n"
      "server 9 12 50 1 0 Orphan\n"     // 9: no such group
      "server 1 13 101 1 0 Overfull\n"  // 10: load above 100
      "character hero 11 1 1 Alpha\n"
      "character hero 11 1 2 Beta\n"     // 12: slot taken
      "character hero 11 5 1 Gamma\n"    // 13: slot 5
      "character nobody 11 2 1 Delta\n"  // 14: no such account
      "character hero 11 2 1 Alpha\n"    // 15: name taken
      "\n"
      "wizard of oz\n";  // 17: unknown kind
  std::vector<std::string> warnings;
  const AccountBook book = AccountBook::Parse(text, [&](const std::string& w) { warnings.push_back(w); });
  std::vector<std::string> expected;
  for (int line : {3, 4, 5, 7, 9, 10, 12, 13, 14, 15, 17})
    expected.push_back("accounts line " + std::to_string(line) + " skipped: malformed");
  EXPECT_EQ(warnings, expected);

  ASSERT_TRUE(book.FindAccount("hero"));
  EXPECT_EQ(book.FindAccount("hero")->password, "pw");
  ASSERT_TRUE(book.FindGroup(1));
  EXPECT_EQ(book.FindGroup(1)->name, "Main group");
  ASSERT_TRUE(book.FindServer(11));
  EXPECT_EQ(book.FindServer(11)->name, "First server");
  EXPECT_EQ(book.CharactersOf("hero", 11).size(), 1u);
}

TEST(AccountBookTest, NamesBecomeCodePage949CutToTheirFields) {
  const std::string longName(30, 'a');
  const std::string korean = "가나다라마바사아자차카";  // 11 characters, 22 bytes in code page 949
  // The escapes spell the eleven characters of korean in UTF-8, three bytes each. Account names
  // are cut to 19 bytes, so the character line already names its account in the cut form.
  const std::string text = "account " + longName + " " + std::string(20, 'p') + " 0\n" + "group 1 1 " +
                           std::string(60, 'g') + "\nserver 1 5 0 1 0 s\ncharacter " + longName.substr(0, 19) +
                           " 5 1 1 " +
                           "\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4\xeb\x9d\xbc\xeb\xa7\x88\xeb\xb0\x94"
                           "\xec\x82\xac\xec\x95\x84\xec\x9e\x90\xec\xb0\xa8\xec\xb9\xb4\n";
  const AccountBook book = AccountBook::Parse(text, nullptr);
  const Account* a = book.FindAccount(std::string(19, 'a'));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->password.size(), 16u);
  EXPECT_EQ(book.FindGroup(1)->name.size(), 49u);
  const std::vector<const Character*> chars = book.CharactersOf(a->name, 5);
  ASSERT_EQ(chars.size(), 1u);
  // 18 bytes hold nine characters of two bytes; the tenth would end at byte 20.
  EXPECT_EQ(chars[0]->name, korean.substr(0, 18));  // nine whole characters, never half of one
}

TEST(AccountBookTest, CharactersAreCreatedInFreeSlotsWithUniqueNames) {
  AccountBook book = AccountBook::Parse(
      "account a p 0\naccount b p 0\ngroup 1 1 G\nserver 1 7 0 1 0 S\n"
      "character b 7 1 1 Taken\n",
      nullptr);
  // Success is an empty string, a refusal any other text. Slot 3 is still free at the last call,
  // so only the 17 letters can refuse it.
  EXPECT_EQ(book.AddCharacter("a", 7, 1, "One", 1), "");
  EXPECT_NE(book.AddCharacter("a", 7, 1, "Two", 1), "");      // slot used
  EXPECT_NE(book.AddCharacter("a", 7, 2, "Taken", 1), "");    // name used on another account
  EXPECT_NE(book.AddCharacter("a", 7, 2, "Cleric", 4), "");   // not a class to choose
  EXPECT_NE(book.AddCharacter("a", 8, 2, "Nowhere", 1), "");  // no such server
  EXPECT_EQ(book.AddCharacter("a", 7, 2, std::string(16, 'x'), 3), "");
  EXPECT_NE(book.AddCharacter("a", 7, 3, std::string(17, 'x'), 3), "");
  const std::uint32_t first = book.CharactersOf("a", 7)[0]->handle;
  EXPECT_NE(first, book.CharactersOf("a", 7)[1]->handle);
  // "Taken" stands on the same server but belongs to b, so a cannot delete it.
  EXPECT_FALSE(book.DeleteCharacter("a", 7, "Taken"));
  EXPECT_TRUE(book.DeleteCharacter("a", 7, "One"));
  EXPECT_EQ(book.CharactersOf("a", 7).size(), 1u);
}

}  // namespace
}  // namespace local_servers
